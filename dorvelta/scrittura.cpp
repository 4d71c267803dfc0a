// Output files: the result file (the grid and the used words' lines) and whole files, each
// written through a temporary, on a stream that may run out of room after limite_scrittura bytes.
#include "dorvelta/scrittura.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include "dorvelta/dizionario.h"
#include "dorvelta/griglia.h"
#include "dorvelta/opzioni.h"
#include "dorvelta/usate.h"
#include "dorvelta/utf8.h"
#include "platform/terminale.h"

// Keeps a target file whole by filling a temporary beside it and renaming that over the target
// only after the data is flushed, synced and closed without error. Both writers follow this path,
// and on failure they unlink the temporary and leave the old target as it was. Their stream comes
// from apri_uscita: a plain one while the limit is negative, otherwise one whose writes pass
// through a byte count.
long limite_scrittura = -1;

struct uscita_limitata {
    int fd;
    long scritti;
};
static uscita_limitata limitata;

// Cuts a write to the room left: with a limit of 10 and 8 bytes written, a request for 5 writes 2,
// and the next call fails with ENOSPC, as on a full disk.
static ssize_t scrivi_limitata(void* cookie, const char* dati, size_t n)
{
    uscita_limitata* u = static_cast<uscita_limitata*>(cookie);
    long spazio = limite_scrittura - u->scritti;
    if (spazio <= 0) {
        errno = ENOSPC;
        return -1;
    }
    if (n > static_cast<size_t>(spazio))
        n = static_cast<size_t>(spazio);
    ssize_t fatti = write(u->fd, dati, n);
    if (fatti > 0)
        u->scritti += fatti;
    return fatti;
}

static int chiudi_limitata(void* cookie)
{
    return close(static_cast<uscita_limitata*>(cookie)->fd);
}

FILE* apri_uscita(int fd)
{
    if (limite_scrittura < 0)
        return fdopen(fd, "wb");
    // The cookie is the one static record, so only one limited stream may be open at a time.
    limitata.fd = fd;
    limitata.scritti = 0;
    cookie_io_functions_t funzioni = {nullptr, scrivi_limitata, nullptr, chiudi_limitata};
    return fopencookie(&limitata, "wb", funzioni);
}

int copia_usate(FILE* uscita)
{
    return copia_righe(parolausata, uscita);
}

int scrivi_griglia(FILE* f)
{
    for (int y = 1; y <= dimensione; y++) {
        for (int x = 1; x <= dimensione; x++) {
            putc(' ', f);
            scrivi_lettera(griglia[x][y], f);
            putc(' ', f);
        }
        fputs("\r\n", f);
    }
    fputs("\r\n", f);
    // The stream's error flag stays set after a failed putc, so one check here covers the whole
    // grid.
    return !ferror(f);
}

void permessi_normali(int fd)
{
    // umask can be read only by setting it, hence the second call to put it back. mkstemp creates
    // files as 0600; with a mask of 022 this gives 0644.
    mode_t maschera = umask(0);
    umask(maschera);
    fchmod(fd, 0666 & ~maschera);
}

static int scrivi_temporaneo(FILE* f, int fd)
{
    if (!scrivi_griglia(f) || !copia_usate(f))
        return 0;
    // fflush must precede fsync, which sees only what has left the stream's buffer.
    return fflush(f) == 0 && !ferror(f) && fsync(fd) == 0;
}

int scrivi_risultato(const char*)
{
    std::string temporaneo = std::string(output) + ".XXXXXX";
    // mkstemp replaces the six X in place, so the string then holds the real name.
    int fd = mkstemp(&temporaneo[0]);
    FILE* f = fd >= 0 ? apri_uscita(fd) : nullptr;
    int esito = 0;
    if (f) {
        file_temporaneo(temporaneo.c_str());
        permessi_normali(fd);
        esito = scrivi_temporaneo(f, fd);
        // Closing can still report a write error, so it comes before the rename.
        if (fclose(f) != 0 && esito > 0)
            esito = 0;
        if (esito > 0 && rename(temporaneo.c_str(), output) != 0)
            esito = 0;
        if (esito <= 0)
            unlink(temporaneo.c_str());
        file_temporaneo(nullptr);
    } else if (fd >= 0) {
        close(fd);
        unlink(temporaneo.c_str());
    }
    if (esito == 0)
        scrivi_console("\nNon riesco a scrivere il file \"%s\".\n", output);
    return esito > 0;
}

static int scrivi_tutto(FILE* f, int fd, const std::string& contenuto)
{
    size_t scritti = fwrite(contenuto.data(), 1, contenuto.size(), f);
    // Empty content passes: 0 bytes written equals size 0.
    return scritti == contenuto.size() && fflush(f) == 0 && !ferror(f) && fsync(fd) == 0;
}

int scrivi_file_intero(const char* nome, const std::string& contenuto)
{
    std::string temporaneo = std::string(nome) + ".XXXXXX";
    int fd = mkstemp(&temporaneo[0]);
    if (fd < 0)
        return 0;
    FILE* f = apri_uscita(fd);
    if (!f) {
        close(fd);
        unlink(temporaneo.c_str());
        return 0;
    }
    file_temporaneo(temporaneo.c_str());
    permessi_normali(fd);
    int esito = scrivi_tutto(f, fd, contenuto);
    if (fclose(f) != 0)
        esito = 0;
    if (esito && rename(temporaneo.c_str(), nome) != 0)
        esito = 0;
    if (!esito)
        unlink(temporaneo.c_str());
    file_temporaneo(nullptr);
    return esito;
}

void azzera_scrittura()
{
    limite_scrittura = -1;
}
