// UTF-8 dictionaries: detection, their characters as code-page-437 letters, and back.
#include "dorvelta/utf8.h"
#include <cstring>
#include "platform/terminale.h"

int dizionario_utf8 = 0;

// The letters of code page 437 beyond ASCII: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
// É æ Æ ô ö ò û ù ÿ Ö Ü, then á í ó ú ñ Ñ, then ß. Currency signs, ƒ, the
// ordinal indicators and the Greek letters of the maths block are left out.
static const unsigned char lettere_cp437[] = {
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B,
    0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9A, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xE1};

static int continuazioni_attese = 0;
static unsigned char minimo = 0x80, massimo = 0xBF;  // range of the next continuation byte
static bool valido = true, multibyte = false;

// Continuation count after lead c and the range of the byte that follows it
// (narrower after E0, ED, F0 and F4, which rules out overlong forms,
// surrogates and code points above U+10FFFF).
static int sequenza(unsigned char c, unsigned char* basso, unsigned char* alto)
{
    *basso = 0x80;
    *alto = 0xBF;
    if (c < 0x80)
        return 0;
    if (c >= 0xC2 && c <= 0xDF)
        return 1;
    if (c >= 0xE0 && c <= 0xEF) {
        if (c == 0xE0)
            *basso = 0xA0;
        if (c == 0xED)
            *alto = 0x9F;
        return 2;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (c == 0xF0)
            *basso = 0x90;
        if (c == 0xF4)
            *alto = 0x8F;
        return 3;
    }
    return -1;
}

void inizia_utf8()
{
    continuazioni_attese = 0;
    valido = true;
    multibyte = false;
}

// 1 when the 8 bytes at p are all ASCII.
static bool otto_ascii(const unsigned char* p)
{
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return (v & 0x8080808080808080ull) == 0;
}

void osserva_utf8(const unsigned char* byte, size_t n)
{
    for (size_t i = 0; i < n && valido; i++) {
        // Runs of ASCII between sequences go eight bytes at a time.
        while (continuazioni_attese == 0 && i + 8 <= n && otto_ascii(byte + i))
            i += 8;
        if (i == n)
            break;
        unsigned char c = byte[i];
        if (continuazioni_attese > 0) {
            valido = c >= minimo && c <= massimo;
            continuazioni_attese--;
            minimo = 0x80;
            massimo = 0xBF;
            continue;
        }
        continuazioni_attese = sequenza(c, &minimo, &massimo);
        valido = continuazioni_attese >= 0;
        multibyte |= continuazioni_attese > 0;
    }
}

int esito_utf8()
{
    return valido && multibyte && continuazioni_attese == 0;
}

int continuazioni_utf8(unsigned char c)
{
    unsigned char basso, alto;
    return sequenza(c, &basso, &alto);
}

int cp437_di_lettera(uint32_t u)
{
    // Looked up by code point below U+0100, where all of them are.
    static int inverso[256];
    static bool pronto = false;
    if (!pronto) {
        for (int& b : inverso)
            b = CARATTERE_ASSENTE;
        for (unsigned char b : lettere_cp437)
            if (cp437_unicode(b) < 256)
                inverso[cp437_unicode(b)] = b;
        pronto = true;
    }
    if (u < 256)
        return inverso[u];
    for (unsigned char b : lettere_cp437)
        if (cp437_unicode(b) == u)
            return b;
    return CARATTERE_ASSENTE;
}

long decodifica_utf8(const std::string& s, size_t* pos)
{
    unsigned char basso, alto;
    unsigned char c = static_cast<unsigned char>(s[*pos]);
    int n = sequenza(c, &basso, &alto);
    if (n < 0 || *pos + n >= s.size())
        return -1;
    long u = c & (0x7F >> (n + (n > 0)));
    for (int k = 1; k <= n; k++) {
        unsigned char d = static_cast<unsigned char>(s[*pos + k]);
        if (d < basso || d > alto)
            return -1;
        u = u << 6 | (d & 0x3F);
        basso = 0x80;
        alto = 0xBF;
    }
    *pos += n + 1;
    return u;
}

void scrivi_lettera(unsigned char c, FILE* f)
{
    if (!dizionario_utf8 || c < 0x80) {
        putc(c, f);
        return;
    }
    std::string s;
    accoda_utf8(&s, cp437_unicode(c));
    fputs(s.c_str(), f);
}
