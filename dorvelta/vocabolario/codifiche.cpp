// The word lists' encodings and the grid's letters.
#include "dorvelta/vocabolario/codifiche.h"
#include "dorvelta/vocabolario/utf8.h"

// Chooses the encoding word lists are read in and converts between code points and the grid's
// one-byte letters. A codifica_forzata of 0 or more overrides the guess. codifica_dizionario
// decides what grid bytes above 0x7F mean, so one of the adotta functions must run before the
// conversions.
int codifica_forzata = -1;
int codifica_dizionario = CODIFICA_ASCII;

void imposta_codifica_forzata(int codifica)
{
    codifica_forzata = codifica;
}

void adotta_codifica()
{
    // The guess draws on bytes already examined, so the text must be scanned first.
    codifica_dizionario = codifica_forzata >= 0 ? codifica_forzata : codifica_osservata();
    imposta_utf8(codifica_dizionario == CODIFICA_UTF8);
}

void adotta_codifica_data(int codifica)
{
    codifica_dizionario = codifica;
    imposta_utf8(codifica == CODIFICA_UTF8);
}

int codifica_elenco(const unsigned char* byte, size_t n)
{
    return codifica_forzata >= 0 ? codifica_forzata : indovina_codifica(byte, n);
}

static bool griglia_latina()
{
    // ASCII and UTF-8 dictionaries both leave the grid in code page 437.
    return codifica_dizionario == CODIFICA_LATIN1;
}

int byte_griglia(uint32_t u)
{
    if (u < 0x80)
        return static_cast<int>(u);
    if (griglia_latina())
        return lettera_latina(u) ? static_cast<int>(u) : CARATTERE_ASSENTE;
    // Lowering comes first: È (U+00C8) is looked up as è (U+00E8) and gives 0x8A.
    return cp437_di_lettera(minuscola(u));
}

uint32_t unicode_griglia(unsigned char c)
{
    return c < 0x80 || griglia_latina() ? c : cp437_unicode(c);
}

unsigned char nel_caso(unsigned char c, int maiuscole)
{
    uint32_t u = unicode_griglia(c);
    int b = byte_griglia(maiuscole ? maiuscola_latina(u) : minuscola(u));
    // A letter whose other case has no grid byte stays as it was.
    return b == CARATTERE_ASSENTE ? c : static_cast<unsigned char>(b);
}

bool stessa_lettera(unsigned char a, unsigned char b)
{
    return minuscola(unicode_griglia(a)) == minuscola(unicode_griglia(b));
}

std::vector<long> caratteri_riga(const unsigned char* byte, size_t n, int codifica)
{
    std::vector<long> caratteri;
    if (codifica != CODIFICA_UTF8) {
        // Here one byte gives one code point: 0x82 becomes U+00E9 in code page 437 but stays 0x82
        // in Latin-1.
        for (size_t i = 0; i < n; i++)
            caratteri.push_back(codifica == CODIFICA_CP437 && byte[i] >= 0x80 ? cp437_unicode(byte[i])
                                                                               : byte[i]);
        return caratteri;
    }
    std::string s(reinterpret_cast<const char*>(byte), n);
    s += '\n';  // decodifica_utf8 wants a byte after the character
    for (size_t p = 0; p < n;) {
        long u = decodifica_utf8(s, &p);
        caratteri.push_back(u);
        // Stepping on after a bad byte keeps the loop from stalling there.
        if (u < 0)
            p++;
    }
    return caratteri;
}

std::string testo_console(const std::vector<long>& caratteri)
{
    std::string s;
    // The -1 of invalid bytes is below 0x20, so the control-character test catches it too.
    for (long u : caratteri)
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            s += '?';
        else
            accoda_utf8(&s, static_cast<uint32_t>(u));
    return s;
}

const char* nome_codifica(int codifica)
{
    switch (codifica) {
    case CODIFICA_UTF8:
        return "UTF-8";
    case CODIFICA_LATIN1:
        return "Latin-1 (ISO 8859-1)";
    case CODIFICA_CP437:
        return "code page 437";
    }
    return "ASCII";
}

void azzera_codifiche()
{
    codifica_forzata = -1;
    codifica_dizionario = CODIFICA_ASCII;
}
