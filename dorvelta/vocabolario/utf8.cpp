// UTF-8 dictionaries: detection over the file, and grid letters written back as UTF-8.
#include "dorvelta/vocabolario/utf8.h"
#include <cstring>
#include "platform/codifica.h"

// A running exam judges the file's bytes, and its verdict changes what scrivi_lettera writes only
// once adotta_utf8 copies it into dizionario_utf8, which imposta_utf8 sets directly.
int dizionario_utf8 = 0;

// Starts zeroed, with utf8_valido false, so bytes fed before inizia_utf8 can never be judged
// UTF-8.
static esame_codifica esame;  // of the file being counted

void inizia_utf8()
{
    inizia_esame(&esame);
}

void osserva_utf8(const unsigned char* byte, size_t n)
{
    esamina(&esame, byte, n);
}

void unisci_utf8(const esame_codifica* parte)
{
    unisci_esame(&esame, parte);
}

int esito_utf8()
{
    return codifica_esaminata(&esame) == CODIFICA_UTF8;
}

int codifica_osservata()
{
    return codifica_esaminata(&esame);
}

void imposta_utf8(int utf8)
{
    dizionario_utf8 = utf8;
}

void adotta_utf8()
{
    dizionario_utf8 = esito_utf8();
}

void scrivi_lettera(unsigned char c, FILE* f)
{
    if (!dizionario_utf8 || c < 0x80) {
        putc(c, f);
        return;
    }
    std::string s;
    // Byte 0x85 gives U+00E0, written as the two bytes C3 A0.
    accoda_utf8(&s, cp437_unicode(c));
    fputs(s.c_str(), f);
}

void azzera_utf8()
{
    dizionario_utf8 = 0;
    inizia_utf8();
}
