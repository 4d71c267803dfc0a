// The solution phrase: which of its characters are letters, their upper case, its word lengths and shape.
#include "dorvelta/regole/frase.h"
#include "dorvelta/vocabolario/utf8.h"

// Latin-1's accented capitals U+00C0..U+00DD as base letter and combining
// accent; a space where the letter has no such pair.
static const char basi_accentate[] = "AAAAAA CEEEEIIII NOOOOO  UUUUY";
static const uint16_t accenti[] = {0x300, 0x301, 0x302, 0x303, 0x308, 0x30A, 0,     0x327,
                                   0x300, 0x301, 0x302, 0x308, 0x300, 0x301, 0x302, 0x308,
                                   0,     0x303, 0x300, 0x301, 0x302, 0x303, 0x308, 0,
                                   0,     0x300, 0x301, 0x302, 0x308, 0x301};

// The base letters of U+0100..U+017F, a space where the letter is no base letter with a mark.
static const char piane_estese[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi  JjKk LlLlLlLlLlNnNnNn   OoOoOo  RrRrRrSsSsSsSsTt"
    "TtTtUuUuUuUuUuUuWwYyYZzZzZzs";

uint32_t lettera_piana(uint32_t u)
{
    if (u >= 0xC0 && u <= 0xDD && basi_accentate[u - 0xC0] != ' ')
        return static_cast<unsigned char>(basi_accentate[u - 0xC0]);
    if (u >= 0xE0 && u <= 0xFD && basi_accentate[u - 0xE0] != ' ')
        return static_cast<unsigned char>(basi_accentate[u - 0xE0]) + 0x20u;
    if (u == 0xFF)
        return 'y';
    if (u >= 0x100 && u <= 0x17F && piane_estese[u - 0x100] != ' ')
        return static_cast<unsigned char>(piane_estese[u - 0x100]);
    return u;
}

bool lettera_frase(uint32_t u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
           (u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7);
}

static bool accento_combinante(uint32_t u)
{
    return u >= 0x300 && u <= 0x36F;
}

uint32_t maiuscola(uint32_t u)
{
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return u - 0x20;
    if (u == 0xFF)
        return 0x178;
    if (u == 0x131)
        return 'I';
    if (u == 0x17F)
        return 'S';
    // Latin Extended-A pairs capital and small: odd small from U+0100 and
    // from U+014A, even small from U+0139 and from U+0179.
    bool dispari = (u >= 0x100 && u <= 0x137 && u != 0x130 && u != 0x131) ||
                   (u >= 0x14A && u <= 0x177);
    bool pari = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
    if ((dispari && u % 2 == 1) || (pari && u % 2 == 0))
        return u - 1;
    return u;
}

// Letter u with combining accent a, when Latin-1 has it; 0 otherwise.
static uint32_t componi(uint32_t u, uint32_t a)
{
    if ((u == 'y' || u == 'Y') && a == 0x308)
        return u == 'y' ? 0xFF : 0x178;
    for (uint32_t i = 0; i < sizeof accenti / sizeof accenti[0]; i++) {
        if (accenti[i] != a)
            continue;
        if (u == static_cast<unsigned char>(basi_accentate[i]))
            return 0xC0 + i;
        if (u == static_cast<unsigned char>(basi_accentate[i]) + 0x20u)
            return 0xE0 + i;
    }
    return 0;
}

// The text's code points, -1 ending the list early where it is not valid
// UTF-8 or holds a control character.
static std::vector<long> punti(const std::string& testo)
{
    std::vector<long> v;
    for (size_t p = 0; p < testo.size();) {
        long u = decodifica_utf8(testo, &p);
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) {
            v.push_back(-1);
            break;
        }
        v.push_back(u);
    }
    return v;
}

bool testo_valido(const std::string& testo)
{
    std::vector<long> v = punti(testo);
    return v.empty() || v.back() >= 0;
}

int lettere_frase(const std::string& testo, std::string* lettere)
{
    std::vector<uint32_t> scelte;
    for (long u : punti(testo)) {
        if (u < 0) {
            lettere->clear();
            return -1;
        }
        uint32_t c = static_cast<uint32_t>(u);
        if (accento_combinante(c) && !scelte.empty() && componi(scelte.back(), c))
            scelte.back() = componi(scelte.back(), c);
        else if (lettera_frase(c))
            scelte.push_back(c);
    }
    lettere->clear();
    for (uint32_t c : scelte)
        accoda_utf8(lettere, c);
    return static_cast<int>(scelte.size());
}

// Punctuation a phrase is written with, which nobody expects in a grid.
static bool punteggiatura(uint32_t u)
{
    static const uint32_t segni[] = {' ', '.', ',', ';', ':', '!', '?', '\'', '"', '(', ')', '-',
                                     0xA0, 0xAB, 0xBB, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C,
                                     0x201D, 0x2026};
    for (uint32_t s : segni)
        if (u == s)
            return true;
    return false;
}

std::string simboli_frase(const std::string& testo)
{
    std::string trovati;
    std::vector<uint32_t> visti;
    for (long u : punti(testo)) {
        if (u < 0)
            break;
        uint32_t c = static_cast<uint32_t>(u);
        if (lettera_frase(c) || accento_combinante(c) || punteggiatura(c))
            continue;
        bool gia = false;
        for (uint32_t v : visti)
            gia = gia || v == c;
        if (!gia) {
            visti.push_back(c);
            if (!trovati.empty())
                trovati += ' ';
            accoda_utf8(&trovati, c);
        }
    }
    return trovati;
}

std::string maiuscole(const std::string& testo)
{
    std::string s;
    for (size_t p = 0; p < testo.size();) {
        long u = decodifica_utf8(testo, &p);
        if (u < 0)
            return s;
        accoda_utf8(&s, maiuscola(static_cast<uint32_t>(u)));
    }
    return s;
}

std::vector<pezzo_frase> forma_frase(const std::string& testo)
{
    std::vector<pezzo_frase> forma;
    for (long u : punti(testo)) {
        if (u < 0)
            break;
        uint32_t c = static_cast<uint32_t>(u);
        if (accento_combinante(c))
            continue;  // joined to its letter, or dropped
        bool e_lettera = lettera_frase(c);
        if (forma.empty() || (forma.back().lettere > 0) != e_lettera)
            forma.push_back({0, ""});
        if (e_lettera)
            forma.back().lettere++;
        else
            accoda_utf8(&forma.back().testo, c);
    }
    return forma;
}

std::string lunghezze_frase(const std::string& testo)
{
    std::string s;
    for (const pezzo_frase& p : forma_frase(testo))
        if (p.lettere > 0)
            s += (s.empty() ? "(" : ", ") + std::to_string(p.lettere);
    return s.empty() ? s : s + ")";
}
