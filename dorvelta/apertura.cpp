// Opening the dictionary for reading: regular files only, with no wait on FIFOs.
#include "dorvelta/apertura.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* apri_regolare(const char* nome, int* non_regolare)
{
    *non_regolare = 0;
    // O_NONBLOCK so that a FIFO opens at once instead of waiting for a writer.
    int fd = open(nome, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *non_regolare = 1;
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "rb");
    if (!f)
        close(fd);
    return f;
}
