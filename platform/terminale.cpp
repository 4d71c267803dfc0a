// The terminal behind the emulated PC (minimal form: no mirroring, no raw mode yet).
#include "platform/terminale.h"
#include <cstdarg>
#include <cstdio>
#include <string>

int uscita_terminale = 0;
int ingresso_terminale = 0;

static std::string script_tasti;
static bool script_attivo = false;
static size_t script_pos = 0;

void avvia_terminale()
{
    setvbuf(stdout, nullptr, _IONBF, 0);
}

void ripristina_terminale() {}
void terminale_cella(int, int, uint8_t, uint8_t) {}
void terminale_cursore(int, int) {}
void terminale_pulisci() {}

void scrivi_console(const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    vfprintf(stdout, formato, ap);
    va_end(ap);
    fflush(stdout);
}

int leggi_intero(int* valore)
{
    return scanf("%d", valore);
}

void tasti_simulati(const char* tasti, int n)
{
    script_attivo = tasti != nullptr;
    script_tasti = tasti ? std::string(tasti, n) : std::string();
    script_pos = 0;
}

int kbhit()
{
    if (!script_attivo)
        return 0;
    if (script_pos >= script_tasti.size())
        return 0;
    if (script_tasti[script_pos] != 0)
        return 1;
    script_pos++;
    return 0;
}

int getch()
{
    if (script_attivo && script_pos < script_tasti.size() && script_tasti[script_pos] != 0)
        return static_cast<unsigned char>(script_tasti[script_pos++]);
    return 0;
}

void file_temporaneo(const char*) {}
