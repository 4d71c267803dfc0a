// The word table: three passes over the dictionary file (count, lengths, letters).
#include "dorvelta/dizionario.h"
#include <sys/stat.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "dorvelta/codifiche.h"
#include "dorvelta/utf8.h"
#include "platform/terminale.h"

unsigned int numeroparole = 0;
signed char* lunghezza = nullptr;
unsigned int maxlung = 0;
char** parola = nullptr;

static char* lettere = nullptr;  // one block holding every word's letters, one after another
static char* lettere_aggiunte = nullptr;  // the same for the words added after the file's
static unsigned int righe_del_file = 0;   // the words that are lines of the file

// The dictionary's one opening, kept for every pass and the copy into the
// result, with its size and modification time when it was opened.
static FILE* flusso_dizionario = nullptr;
static struct stat stato_caricato;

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

// The next character: a byte, or in a UTF-8 dictionary the grid letter of a
// multi-byte character (CARATTERE_ASSENTE when the grid has none).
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
    return byte_griglia(u);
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

// The dictionary again from its first byte, through the same descriptor.
static FILE* riapri(const char* nome)
{
    if (fseek(flusso_dizionario, 0, SEEK_SET) == 0)
        return flusso_dizionario;
    scrivi_console("\nNon riesco a rileggere il file \"%s\".\n", nome);
    return nullptr;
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
    chiudi_dizionario();
    flusso_dizionario = flusso;
    fstat(fileno(flusso), &stato_caricato);
    numeroparole = righe_del_file = conta_righe(flusso);
    adotta_codifica();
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

// 1 when the file still has the size and modification time it was loaded with.
static int dizionario_invariato()
{
    struct stat ora;
    return fstat(fileno(flusso_dizionario), &ora) == 0 && ora.st_size == stato_caricato.st_size &&
           ora.st_mtim.tv_sec == stato_caricato.st_mtim.tv_sec &&
           ora.st_mtim.tv_nsec == stato_caricato.st_mtim.tv_nsec;
}

// 1 when the line (without its line feed) starts with the letters loaded for
// word w, followed by no further letter.
static int riga_come_caricata(const std::string& riga, unsigned int w)
{
    size_t p = 0;
    for (int k = 0; k <= lunghezza[w]; k++) {
        int c = p < riga.size() ? static_cast<unsigned char>(riga[p++]) : -1;
        if (c >= 0x80 && dizionario_utf8) {
            p--;
            long u = decodifica_utf8(riga, &p);
            c = u < 0 ? CARATTERE_ASSENTE : byte_griglia(static_cast<uint32_t>(u));
        }
        if (k == lunghezza[w])
            return c < 0 || c == CARATTERE_ASSENTE || !lettera(static_cast<unsigned char>(c));
        if (c != static_cast<unsigned char>(parola[w][k]))
            return 0;
    }
    return 1;
}

int copia_righe(const unsigned char* scelte, FILE* uscita)
{
    if (!flusso_dizionario || !dizionario_invariato() || fseek(flusso_dizionario, 0, SEEK_SET) != 0)
        return COPIA_CAMBIATO;
    lettore l = {flusso_dizionario, 0, 0};
    int c = 0;
    std::string riga;
    for (unsigned int i = 0; i < righe_del_file && c != EOF; i++) {
        riga.clear();
        while ((c = prossimo(&l)) != EOF && c != '\n')
            riga += static_cast<char>(c);
        if (!scelte[i])
            continue;
        if (c == EOF || !riga_come_caricata(riga, i))
            return COPIA_CAMBIATO;
        fwrite(riga.data(), 1, riga.size(), uscita);
        putc('\n', uscita);
    }
    return ferror(flusso_dizionario) ? COPIA_ILLEGGIBILE : COPIA_RIUSCITA;
}

void chiudi_dizionario()
{
    if (flusso_dizionario)
        fclose(flusso_dizionario);
    flusso_dizionario = nullptr;
}

void preleva(char* buffer, int n, unsigned int w)
{
    memcpy(buffer, parola[w], n);
}

int aggiungi_parole(const std::vector<std::string>& nuove)
{
    size_t totale = 0;
    for (const std::string& p : nuove)
        totale += p.size();
    unsigned int n = numeroparole + static_cast<unsigned int>(nuove.size());
    void* l = realloc(lunghezza, n);
    if (l)
        lunghezza = static_cast<signed char*>(l);
    void* p = l ? realloc(parola, n * sizeof(char*)) : nullptr;
    if (p)
        parola = static_cast<char**>(p);
    free(lettere_aggiunte);
    lettere_aggiunte = p ? static_cast<char*>(malloc(totale + 1)) : nullptr;
    if (!lettere_aggiunte)
        return 0;
    char* da = lettere_aggiunte;
    for (const std::string& nuova : nuove) {
        memcpy(da, nuova.data(), nuova.size());
        lunghezza[numeroparole] = static_cast<signed char>(nuova.size());
        parola[numeroparole++] = da;
        da += nuova.size();
    }
    return 1;
}

void escludi_parola(unsigned int w)
{
    lunghezza[w] = 0;
}

void libera_parole()
{
    free(lettere_aggiunte);
    lettere_aggiunte = nullptr;
    free(lettere);
    free(parola);
    free(lunghezza);
    lettere = nullptr;
    parola = nullptr;
    lunghezza = nullptr;
}

void azzera_dizionario()
{
    righe_del_file = 0;
    libera_parole();
    chiudi_dizionario();
    numeroparole = 0;
    maxlung = 0;
}
