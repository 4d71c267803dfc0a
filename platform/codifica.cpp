// Code page 437 and UTF-8: the glyphs of the bytes, and text encoded and decoded.
#include "platform/codifica.h"
#include <cstring>

// Unicode code points of the code-page-437 glyphs; 0x20..0x7E are ASCII.
static const uint16_t cp437_basso[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
static const uint16_t cp437_alto[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
const uint16_t CP437_CANC = 0x2302;  // the glyph of byte 0x7F

// The letters of code page 437 beyond ASCII: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
// É æ Æ ô ö ò û ù ÿ Ö Ü, then á í ó ú ñ Ñ, then ß. Currency signs, ƒ, the
// ordinal indicators and the Greek letters of the maths block are left out.
static const unsigned char lettere_cp437[] = {
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B,
    0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9A, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xE1};

uint16_t cp437_unicode(uint8_t c)
{
    if (c < 0x20)
        return cp437_basso[c];
    if (c == 0x7F)
        return CP437_CANC;
    if (c >= 0x80)
        return cp437_alto[c - 0x80];
    return c;
}

void accoda_utf8(std::string* s, uint32_t u)
{
    if (u < 0x80) {
        *s += static_cast<char>(u);
        return;
    }
    static const unsigned char prefisso[4] = {0, 0xC0, 0xE0, 0xF0};
    int n = u < 0x800 ? 1 : u < 0x10000 ? 2 : 3;
    *s += static_cast<char>(prefisso[n] | (u >> (6 * n)));
    for (int k = n - 1; k >= 0; k--)
        *s += static_cast<char>(0x80 | ((u >> (6 * k)) & 0x3F));
}

// Continuation count after lead c and the range of the byte that follows it
// (narrower after E0, ED, F0 and F4, which rules out overlong forms,
// surrogates and code points above U+10FFFF).
int sequenza_utf8(unsigned char c, unsigned char* basso, unsigned char* alto)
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

int continuazioni_utf8(unsigned char c)
{
    unsigned char basso, alto;
    return sequenza_utf8(c, &basso, &alto);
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
    int n = sequenza_utf8(c, &basso, &alto);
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


void inizia_esame(esame_codifica* e)
{
    *e = esame_codifica{0, 0x80, 0xBF, true, false, false, false, false};
}

// The ASCII bytes from i on, up to the last eight before n: how many to skip.
static size_t ascii_da_saltare(const unsigned char* byte, size_t i, size_t n)
{
    size_t da = i;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        memcpy(&v, byte + i, sizeof v);
        v &= 0x8080808080808080ull;
        if (v == 0)
            continue;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        i += static_cast<size_t>(__builtin_ctzll(v)) / 8;
#else
        while (byte[i] < 0x80)
            i++;
#endif
        break;
    }
    return i - da;
}

void esamina(esame_codifica* e, const unsigned char* byte, size_t n)
{
    esame_codifica s = *e;  // held: the bytes read could be anything to the compiler
    for (size_t i = 0; i < n; i++) {
        // Runs of ASCII between sequences change nothing: eight bytes at a time.
        if (s.continuazioni == 0)
            i += ascii_da_saltare(byte, i, n);
        if (i == n)
            break;
        unsigned char c = byte[i];
        // A whole two-byte character (an Italian list's accented letters) at once.
        if (s.continuazioni == 0 && s.utf8_valido && c >= 0xC2 && c <= 0xDF && i + 1 < n &&
            (byte[i + 1] & 0xC0) == 0x80) {
            s.alti = s.medi = s.latini = s.multibyte = true;
            s.basso = 0x80;
            s.alto = 0xBF;
            i++;
            continue;
        }
        s.alti |= c >= 0x80;
        s.medi |= c >= 0x80 && c < 0xC0;
        s.latini |= c >= 0xC0;
        if (!s.utf8_valido)
            continue;
        if (s.continuazioni > 0) {
            s.utf8_valido = c >= s.basso && c <= s.alto;
            s.continuazioni--;
            s.basso = 0x80;
            s.alto = 0xBF;
            continue;
        }
        s.continuazioni = sequenza_utf8(c, &s.basso, &s.alto);
        s.utf8_valido = s.continuazioni >= 0;
        s.multibyte |= s.continuazioni > 0;
    }
    *e = s;
}

bool esame_saturo(const esame_codifica* e)
{
    return e->utf8_valido && e->continuazioni == 0 && e->multibyte && e->alti && e->medi && e->latini;
}

void unisci_esame(esame_codifica* e, const esame_codifica* dopo)
{
    if (e->utf8_valido) {
        e->utf8_valido = e->continuazioni == 0 && dopo->utf8_valido;
        e->continuazioni = dopo->continuazioni;
        e->basso = dopo->basso;
        e->alto = dopo->alto;
        e->multibyte |= dopo->multibyte;
    }
    e->alti |= dopo->alti;
    e->medi |= dopo->medi;
    e->latini |= dopo->latini;
}

int codifica_esaminata(const esame_codifica* e)
{
    if (!e->alti)
        return CODIFICA_ASCII;
    if (e->utf8_valido && e->multibyte && e->continuazioni == 0)
        return CODIFICA_UTF8;
    if (!e->medi)
        return CODIFICA_LATIN1;
    return CODIFICA_CP437;
}

int indovina_codifica(const unsigned char* byte, size_t n)
{
    esame_codifica e;
    inizia_esame(&e);
    esamina(&e, byte, n);
    return codifica_esaminata(&e);
}

bool lettera_latina(uint32_t u)
{
    return u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7;
}

uint32_t minuscola(uint32_t u)
{
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
        return u + 0x20;
    return u;
}

uint32_t maiuscola_latina(uint32_t u)
{
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return u - 0x20;
    return u;
}
