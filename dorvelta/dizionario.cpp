// The word table: three passes over the dictionary file (count, lengths, letters).
#include "dorvelta/dizionario.h"
#include <cstdlib>
#include <cstring>
#include "dorvelta/utf8.h"
#include "platform/terminale.h"

unsigned int numeroparole = 0;
signed char* lunghezza = nullptr;
unsigned int maxlung = 0;
char** parola = nullptr;

static char* lettere = nullptr;  // one block holding every word's letters, one after another

// Large block reads over one open file, handed out a byte at a time.
struct lettore {
    FILE* f;
    size_t pos, len;
};
static unsigned char blocco[1 << 16];

static int prossimo(lettore* l)
{
    if (l->pos == l->len) {
        l->len = fread(blocco, 1, sizeof blocco, l->f);
        l->pos = 0;
        if (l->len == 0)
            return EOF;
    }
    return blocco[l->pos++];
}

// The byte that prossimo would give next, left in place.
static int guarda(lettore* l)
{
    int c = prossimo(l);
    if (c != EOF)
        l->pos--;
    return c;
}

// The next character: a byte, or in a UTF-8 dictionary the code-page-437
// letter of a multi-byte character (CARATTERE_ASSENTE when it has none).
static int prossimo_carattere(lettore* l)
{
    int c = prossimo(l);
    if (!dizionario_utf8 || c == EOF || c < 0x80)
        return c;
    int n = continuazioni_utf8(static_cast<unsigned char>(c));
    if (n <= 0)
        return CARATTERE_ASSENTE;
    uint32_t u = c & (0x3F >> n);
    for (int k = 0; k < n; k++) {
        int d = guarda(l);
        if (d == EOF || (d & 0xC0) != 0x80)  // the file changed under us
            return CARATTERE_ASSENTE;
        u = u << 6 | (prossimo(l) & 0x3F);
    }
    return cp437_di_lettera(u);
}

static unsigned int conta_righe(FILE* f)
{
    unsigned int n = 0;
    size_t letti;
    inizia_utf8();
    while ((letti = fread(blocco, 1, sizeof blocco, f)) > 0) {
        osserva_utf8(blocco, letti);
        for (const unsigned char* p = blocco; (p = static_cast<const unsigned char*>(
                                                   memchr(p, '\n', letti - (p - blocco)))) != nullptr;
             p++)
            n++;
    }
    return n;
}

// Letters of the line under the reader, consumed up to and including its line
// feed; 0 when the line can never be placed (too long, a non-letter before its
// last letter, or a character code page 437 lacks). Returns -1 at the end of the file.
static int misura_riga(lettore* l)
{
    int lettere_viste = 0, c;
    bool dopo_non_lettera = false, valida = true;
    while ((c = prossimo_carattere(l)) != EOF && c != '\n') {
        if (c == CARATTERE_ASSENTE)
            valida = false;
        if (!lettera(c))
            dopo_non_lettera = true;
        else if (dopo_non_lettera)
            valida = false;
        else
            lettere_viste++;
    }
    if (c == EOF)
        return -1;
    return (valida && lettere_viste <= LETTERE_MASSIME) ? lettere_viste : 0;
}

void scrivi_memoria_insufficiente()
{
    scrivi_console("\nMemoria insufficiente per caricare il dizionario.\n");
}

static FILE* riapri(const char* nome)
{
    FILE* f = fopen(nome, "rb");
    if (!f)
        scrivi_console("\nNon riesco a riaprire il file \"%s\".\n", nome);
    return f;
}

static int pass_lunghezze(const char* nome)
{
    FILE* f = riapri(nome);
    if (!f)
        return 0;
    lettore l = {f, 0, 0};
    for (unsigned int i = 0; i < numeroparole; i++) {
        int n = misura_riga(&l);
        lunghezza[i] = static_cast<signed char>(n > 0 ? n : 0);
        if (n > 0 && static_cast<unsigned int>(n) > maxlung)
            maxlung = n;
    }
    fclose(f);
    return 1;
}

// Copies the letters of word i; a line that no longer holds them (the file
// changed under us) is made unplaceable instead.
static int copia_riga(lettore* l, unsigned int i)
{
    int c = 0;
    for (int k = 0; k < lunghezza[i]; k++) {
        c = prossimo_carattere(l);
        if (c == EOF || c == CARATTERE_ASSENTE || !lettera(c)) {
            lunghezza[i] = 0;
            break;
        }
        parola[i][k] = static_cast<char>(c);
    }
    while (c != '\n' && c != EOF)
        c = prossimo(l);
    return c;
}

static int pass_lettere(const char* nome)
{
    FILE* f = riapri(nome);
    if (!f)
        return 0;
    lettore l = {f, 0, 0};
    unsigned int i = 0;
    for (; i < numeroparole && copia_riga(&l, i) != EOF; i++) {
    }
    for (; i < numeroparole; i++)
        lunghezza[i] = 0;
    fclose(f);
    return 1;
}

static int alloca_tabella()
{
    lunghezza = static_cast<signed char*>(calloc(numeroparole, 1));
    parola = static_cast<char**>(calloc(numeroparole, sizeof(char*)));
    if (!lunghezza || !parola) {
        scrivi_memoria_insufficiente();
        return 0;
    }
    return 1;
}

static int alloca_lettere()
{
    // Each word gets just its own letters, so memory follows the file's size
    // even when one long word sits among millions of short ones.
    size_t totale = 0;
    for (unsigned int i = 0; i < numeroparole; i++)
        totale += static_cast<size_t>(lunghezza[i]);
    lettere = static_cast<char*>(calloc(totale + 1, 1));
    if (!lettere) {
        scrivi_memoria_insufficiente();
        return 0;
    }
    for (size_t i = 0, da = 0; i < numeroparole; da += static_cast<size_t>(lunghezza[i]), i++)
        parola[i] = lettere + da;
    return 1;
}

int carica_dizionario(const char* nome, FILE* flusso)
{
    libera_parole();
    numeroparole = conta_righe(flusso);
    fclose(flusso);
    adotta_utf8();
    maxlung = 0;
    // The figure has always been one less than the lines; an empty file has none.
    scrivi_console("\nNel file del dizionario ho trovato %u parole.\n",
                   numeroparole > 0 ? numeroparole - 1 : 0);
    if (numeroparole == 0) {
        scrivi_console("\nIl dizionario non contiene nessuna riga terminata da un a capo.\n");
        return 0;
    }
    if (!alloca_tabella() || !pass_lunghezze(nome))
        return 0;
    if (maxlung < 4) {
        scrivi_console("\nIl dizionario non ha parole di almeno quattro lettere.\n");
        return 0;
    }
    if (!alloca_lettere() || !pass_lettere(nome))
        return 0;
    return 1;
}

int copia_righe(const char* nome, const unsigned char* scelte, FILE* uscita)
{
    FILE* f = fopen(nome, "rb");
    if (!f)
        return 0;
    lettore l = {f, 0, 0};
    int c = 0;
    for (unsigned int i = 0; i < numeroparole && c != EOF; i++) {
        bool copia = scelte[i] != 0;
        while ((c = prossimo(&l)) != EOF) {
            if (copia)
                putc(c, uscita);
            if (c == '\n')
                break;
        }
    }
    fclose(f);
    return 1;
}

void preleva(char* buffer, int n, unsigned int w)
{
    memcpy(buffer, parola[w], n);
}

void libera_parole()
{
    free(lettere);
    free(parola);
    free(lunghezza);
    lettere = nullptr;
    parola = nullptr;
    lunghezza = nullptr;
}

void azzera_dizionario()
{
    libera_parole();
    numeroparole = 0;
    maxlung = 0;
}
