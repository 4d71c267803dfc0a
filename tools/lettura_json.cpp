// A small JSON reader for the checker.
#include "tools/lettura_json.h"
#include <cstdlib>

// Parses JSON text by recursive descent into a tree of valore_json. leggi_json sets up one
// lettore, and valore looks at the first byte of each value to choose the routine that reads it;
// lista and oggetto call valore again for what they contain. All of them share the position p,
// which a successful routine leaves just past what it read. A failure returns false through every
// level, while errore keeps the message. The text is held by reference, so it must outlive the
// lettore.
struct lettore {
    const std::string& t;
    size_t p;
    std::string errore;
};

const int PROFONDITA_MASSIMA = 64;  // nesting the reader follows

static void spazi(lettore* l)
{
    while (l->p < l->t.size() && (l->t[l->p] == ' ' || l->t[l->p] == '\n' || l->t[l->p] == '\r' ||
                                  l->t[l->p] == '\t'))
        l->p++;
}

// Steps over the next byte when it is c.
static bool prendi(lettore* l, char c)
{
    if (l->p >= l->t.size() || l->t[l->p] != c)
        return false;
    l->p++;
    return true;
}

// Only the first failure is recorded, so the innermost and most precise message survives when
// outer levels report their own on the way out. The constant false lets callers fail in a single
// return.
static bool sbaglia(lettore* l, const std::string& cosa)
{
    if (l->errore.empty())
        l->errore = cosa + " al byte " + std::to_string(l->p);
    return false;
}

// Appends code point u as UTF-8 in one to four bytes; 0xE9, for example, becomes 0xC3 0xA9.
static void accoda(std::string* s, unsigned long u)
{
    if (u < 0x80) {
        *s += static_cast<char>(u);
    } else if (u < 0x800) {
        *s += static_cast<char>(0xC0 | u >> 6);
        *s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        *s += static_cast<char>(0xE0 | u >> 12);
        *s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        *s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *s += static_cast<char>(0xF0 | u >> 18);
        *s += static_cast<char>(0x80 | (u >> 12 & 0x3F));
        *s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        *s += static_cast<char>(0x80 | (u & 0x3F));
    }
}

static bool quattro_cifre(lettore* l, unsigned long* u)
{
    if (l->p + 4 > l->t.size())
        return sbaglia(l, "\\u troncato");
    std::string cifre = l->t.substr(l->p, 4);
    char* fine;
    *u = strtoul(cifre.c_str(), &fine, 16);
    // A stop before the end means a character that is not a hex digit. strtoul itself takes a
    // leading sign or space, hence the checks on the first character.
    if (*fine != 0 || cifre[0] == '-' || cifre[0] == '+' || cifre[0] == ' ')
        return sbaglia(l, "\\u non esadecimale");
    l->p += 4;
    return true;
}

// Expects p just past the backslash and still inside the text. The strings da and a run in
// parallel: the index found in one picks the replacement in the other.
static bool escape(lettore* l, std::string* s)
{
    static const std::string da = "\"\\/bfnrt", a = "\"\\/\b\f\n\r\t";
    char c = l->t[l->p++];
    size_t k = da.find(c);
    if (k != std::string::npos) {
        *s += a[k];
        return true;
    }
    unsigned long u, basso;
    if (c != 'u' || !quattro_cifre(l, &u))
        return sbaglia(l, "escape sconosciuto");
    if (u >= 0xD800 && u < 0xDC00) {
        if (l->t.compare(l->p, 2, "\\u") != 0)
            return sbaglia(l, "surrogato spaiato");
        l->p += 2;
        if (!quattro_cifre(l, &basso) || basso < 0xDC00 || basso > 0xDFFF)
            return sbaglia(l, "surrogato spaiato");
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        u = 0x10000 + ((u - 0xD800) << 10) + (basso - 0xDC00);
    } else if (u >= 0xDC00 && u < 0xE000) {
        return sbaglia(l, "surrogato spaiato");
    }
    accoda(s, u);
    return true;
}

static bool stringa(lettore* l, std::string* s)
{
    l->p++;  // the opening quote
    while (l->p < l->t.size()) {
        // Unsigned, so that bytes from 0x80 up pass the control character test below and are
        // copied unchanged.
        unsigned char c = static_cast<unsigned char>(l->t[l->p]);
        if (c == '"') {
            l->p++;
            return true;
        }
        if (c < 0x20)
            return sbaglia(l, "carattere di controllo in una stringa");
        l->p++;
        if (c != '\\')
            *s += static_cast<char>(c);
        else if (l->p >= l->t.size() || !escape(l, s))
            return sbaglia(l, "escape troncato");
    }
    return sbaglia(l, "stringa non chiusa");
}

static bool valore(lettore* l, valore_json* v, int profondita);

static bool lista(lettore* l, valore_json* v, int profondita)
{
    v->tipo = JSON_LISTA;
    l->p++;
    spazi(l);
    if (prendi(l, ']'))
        return true;
    for (;;) {
        v->lista.emplace_back();
        // The element is filled in place. A comma must be followed by another value, so "[1,]"
        // fails here.
        if (!valore(l, &v->lista.back(), profondita + 1))
            return false;
        spazi(l);
        if (prendi(l, ','))
            continue;
        if (prendi(l, ']'))
            return true;
        return sbaglia(l, "attesa \",\" o \"]\"");
    }
}

static bool oggetto(lettore* l, valore_json* v, int profondita)
{
    v->tipo = JSON_OGGETTO;
    l->p++;
    spazi(l);
    if (prendi(l, '}'))
        return true;
    for (;;) {
        std::string nome;
        spazi(l);
        if (l->p >= l->t.size() || l->t[l->p] != '"' || !stringa(l, &nome))
            return sbaglia(l, "atteso il nome di un campo");
        spazi(l);
        if (l->p >= l->t.size() || l->t[l->p++] != ':')
            return sbaglia(l, "atteso \":\"");
        if (!valore(l, &v->campi[nome], profondita + 1))
            return false;
        spazi(l);
        if (prendi(l, ','))
            continue;
        if (prendi(l, '}'))
            return true;
        return sbaglia(l, "attesa \",\" o \"}\"");
    }
}

static bool numero(lettore* l, valore_json* v)
{
    const char* inizio = l->t.c_str() + l->p;
    char* fine;
    v->tipo = JSON_NUMERO;
    v->numero = strtod(inizio, &fine);
    // strtod decides where the number ends; having consumed nothing, it means that no known value
    // starts here.
    if (fine == inizio)
        return sbaglia(l, "valore sconosciuto");
    l->p += static_cast<size_t>(fine - inizio);
    return true;
}

// Compares only the word's own length: in "truex" the word is accepted and the caller then stops
// at the x.
static bool parola_chiave(lettore* l, const char* nome, tipo_json tipo, valore_json* v)
{
    std::string n = nome;
    if (l->t.compare(l->p, n.size(), n) != 0)
        return sbaglia(l, "valore sconosciuto");
    l->p += n.size();
    v->tipo = tipo;
    return true;
}

static bool valore(lettore* l, valore_json* v, int profondita)
{
    // Bounds the recursion. The outermost value has depth 0, so 65 nested lists are read and a
    // value inside the 65th is refused.
    if (profondita > PROFONDITA_MASSIMA)
        return sbaglia(l, "troppi livelli annidati");
    spazi(l);
    if (l->p >= l->t.size())
        return sbaglia(l, "testo finito");
    switch (l->t[l->p]) {
    case '{':
        return oggetto(l, v, profondita);
    case '[':
        return lista(l, v, profondita);
    case '"':
        v->tipo = JSON_TESTO;
        return stringa(l, &v->testo);
    case 't':
        return parola_chiave(l, "true", JSON_VERO, v);
    case 'f':
        return parola_chiave(l, "false", JSON_FALSO, v);
    case 'n':
        return parola_chiave(l, "null", JSON_NULLO, v);
    default:
        return numero(l, v);
    }
}

bool leggi_json(const std::string& testo, valore_json* v, std::string* errore)
{
    lettore l = {testo, 0, ""};
    *v = valore_json();
    bool ok = valore(&l, v, 0);
    spazi(&l);
    // One value must fill the whole text apart from blanks. After a failure v may hold the part
    // already read.
    if (ok && l.p != testo.size())
        ok = sbaglia(&l, "testo dopo il valore");
    *errore = l.errore;
    return ok;
}
