// Where an installed program finds its data: beside its own executable.
#include "dorvelta/riga/installazione.h"
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <string>

std::string eseguibile_proprio()
{
    char eseguibile[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", eseguibile, sizeof eseguibile - 1);
    return n > 0 ? std::string(eseguibile, static_cast<size_t>(n)) : std::string();
}

// DORVELTA_DIZIONARIO_INSTALLATO, the data's path from the program's folder,
// comes from the build; DORVELTA_DIZIONARIO_DAL_SERVIZIO is the same path
// from the folder of the page's program (dorvelta-servizio), installed apart.
const char* dizionario_installato()
{
    static std::string percorso;
    std::string cartella = eseguibile_proprio();
    if (cartella.empty())
        return nullptr;
    const size_t barra = cartella.rfind('/') + 1;
    const bool servizio = cartella.compare(barra, std::string::npos, "dorvelta-servizio") == 0;
    cartella.erase(barra);
    percorso = cartella + (servizio ? DORVELTA_DIZIONARIO_DAL_SERVIZIO : DORVELTA_DIZIONARIO_INSTALLATO);
    struct stat st;
    if (stat(percorso.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    return percorso.c_str();
}
