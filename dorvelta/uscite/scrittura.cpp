// Output files: the result file (the grid and the used words' lines) and whole files, each
// begun in the outputs' transaction, on a stream that may run out of room after limite_scrittura bytes.
#include "dorvelta/uscite/scrittura.h"
#include <unistd.h>
#include <cerrno>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/forma.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/regole/tema.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/uscite/uscite.h"
#include "dorvelta/vocabolario/utf8.h"
#include "platform/terminale.h"

long limite_scrittura = -1;

struct uscita_limitata {
    int fd;
    long scritti;
    int errore;  // the error given, which stdio does not always leave in errno
};
static uscita_limitata limitata;

static ssize_t scrivi_limitata(void* cookie, const char* dati, size_t n)
{
    uscita_limitata* u = static_cast<uscita_limitata*>(cookie);
    long spazio = limite_scrittura - u->scritti;
    if (spazio <= 0) {
        errno = u->errore = ENOSPC;
        return -1;
    }
    if (n > static_cast<size_t>(spazio)) {
        n = static_cast<size_t>(spazio);
        u->errore = ENOSPC;  // stdio takes a short write for a failed one
    }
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
    limitata.fd = fd;
    limitata.scritti = 0;
    limitata.errore = 0;
    cookie_io_functions_t funzioni = {nullptr, scrivi_limitata, nullptr, chiudi_limitata};
    return fopencookie(&limitata, "wb", funzioni);
}

int copia_usate(FILE* uscita)
{
    return copia_righe(parolausata, uscita);
}

int scrivi_griglia(FILE* f)
{
    // A shape's rows and columns; its cells left out are blank.
    for (int y = 1; y <= righe_gioco(dimensione); y++) {
        for (int x = 1; x <= colonne_gioco(dimensione); x++) {
            putc(' ', f);
            if (forma_attiva && !casella_presente(x, y))
                putc(' ', f);
            else
                scrivi_lettera(griglia[x][y], f);
            putc(' ', f);
        }
        fputs("\r\n", f);
    }
    fputs("\r\n", f);
    return !ferror(f);
}

// The theme words, one a line, before the dictionary's lines.
static int scrivi_tema(FILE* f)
{
    for (const std::string& p : lettere_tema) {
        for (char c : p)
            scrivi_lettera(static_cast<unsigned char>(c), f);
        fputs("\r\n", f);
    }
    return !ferror(f);
}

static int scrivi_temporaneo(FILE* f, const char* dizionario)
{
    if (!scrivi_griglia(f) || !scrivi_tema(f))
        return 0;
    int copia = copia_usate(f);
    if (copia == COPIA_CAMBIATO) {
        scrivi_console("\nIl dizionario \"%s\" è cambiato durante la ricerca: le sue righe non "
                       "sono più quelle caricate.\nNon scrivo il risultato: rifai la corsa a "
                       "dizionario fermo.\n", dizionario);
        return -1;
    }
    if (copia != COPIA_RIUSCITA) {
        scrivi_console("\nNon riesco a rileggere il file \"%s\".\n", dizionario);
        return -1;
    }
    return fflush(f) == 0 && !ferror(f);
}

// A stream on the temporary file of output `nome`, begun in the outputs'
// transaction; null when it cannot be made.
static FILE* flusso_nuovo(const char* nome)
{
    int fd = inizia_uscita(nome);
    int copia = fd >= 0 ? dup(fd) : -1;
    FILE* f = copia >= 0 ? apri_uscita(copia) : nullptr;
    if (!f && copia >= 0)
        close(copia);
    return f;
}

int componi_risultato(const char* dizionario)
{
    errno = 0;
    FILE* f = flusso_nuovo(output);
    int esito = 0, errore = errno;
    if (f) {
        esito = scrivi_temporaneo(f, dizionario);
        errore = errno;
        if (fclose(f) != 0 && esito > 0) {
            esito = 0;
            errore = errno;
        }
    }
    if (esito == 0 && limite_scrittura >= 0 && limitata.errore)
        errore = limitata.errore;
    if (esito == 0)
        scrivi_non_scritto(output, errore);
    return esito > 0;
}

int scrivi_risultato(const char* dizionario)
{
    if (!componi_risultato(dizionario)) {
        annulla_uscite();
        return 0;
    }
    return conferma_uscite();
}

int scrivi_file_intero(const char* nome, const std::string& contenuto)
{
    FILE* f = flusso_nuovo(nome);
    if (!f)
        return 0;
    int esito = fwrite(contenuto.data(), 1, contenuto.size(), f) == contenuto.size() &&
                fflush(f) == 0 && !ferror(f);
    return fclose(f) == 0 && esito;
}

void azzera_scrittura()
{
    limite_scrittura = -1;
}
