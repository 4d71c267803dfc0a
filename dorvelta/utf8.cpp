// UTF-8 dictionaries: detection over the file, and grid letters written back as UTF-8.
#include "dorvelta/utf8.h"
#include <cstring>
#include "platform/codifica.h"

int dizionario_utf8 = 0;

static int continuazioni_attese = 0;
static unsigned char minimo = 0x80, massimo = 0xBF;  // range of the next continuation byte
static bool valido = true, multibyte = false;

void inizia_utf8()
{
    continuazioni_attese = 0;
    valido = true;
    multibyte = false;
}

// 1 when the 16 bytes at p are all ASCII.
static bool sedici_ascii(const unsigned char* p)
{
    uint64_t v[2];
    memcpy(v, p, sizeof v);
    return ((v[0] | v[1]) & 0x8080808080808080ull) == 0;
}

void osserva_utf8(const unsigned char* byte, size_t n)
{
    for (size_t i = 0; i < n && valido; i++) {
        // Runs of ASCII between sequences go sixteen bytes at a time.
        while (continuazioni_attese == 0 && i + 16 <= n && sedici_ascii(byte + i))
            i += 16;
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
        continuazioni_attese = sequenza_utf8(c, &minimo, &massimo);
        valido = continuazioni_attese >= 0;
        multibyte |= continuazioni_attese > 0;
    }
}

int esito_utf8()
{
    return valido && multibyte && continuazioni_attese == 0;
}

void adotta_utf8()
{
    dizionario_utf8 = esito_utf8();
}

void imposta_utf8(int si)
{
    dizionario_utf8 = si;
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

void azzera_utf8()
{
    dizionario_utf8 = 0;
    inizia_utf8();
}
