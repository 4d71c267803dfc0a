// The result file's stream: the descriptor itself, or one that runs out of room after limite_scrittura bytes.
#include "dorvelta/scrittura.h"
#include <cerrno>
#include <unistd.h>

long limite_scrittura = -1;

struct uscita_limitata {
    int fd;
    long scritti;
};
static uscita_limitata limitata;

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
    limitata.fd = fd;
    limitata.scritti = 0;
    cookie_io_functions_t funzioni = {nullptr, scrivi_limitata, nullptr, chiudi_limitata};
    return fopencookie(&limitata, "wb", funzioni);
}
