// The puzzle's shape as asked: a name, a text file or a PNG, made into the mask in force.
#include "dorvelta/riga/forme.h"
#include <dlfcn.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#if __has_include(<png.h>)
#include <png.h>
#define FORME_PNG 1
#endif
#include "dorvelta/regole/vincoli.h"
#include "dorvelta/ricerca/parametri.h"
#include "platform/terminale.h"

// Turns the setter's shape into the mask that confines the grid. leggi_forma_data comes first: a
// known name passes unread, while a file is told apart as text or PNG by its first bytes and its
// trimmed mask is kept in `letta`, with da_file and di_testo recording where it came from. Once
// `dimensione` and the word limits are set, prepara_forma scales or draws the mask at the grid's
// size, checks that words fit and only then puts it in force.
const size_t TESTO_MASSIMO = 1 << 20;  // a shape's text file is a few hundred bytes; more is no shape
const long PIXEL_MASSIMI = 4096L * 4096;  // a larger picture is no drawing of a grid

static maschera letta;          // the mask of the file given, at its own size
static bool da_file = false;    // 1 when --forma named a file
static bool di_testo = false;   // ... a text file, whose size is the grid's unless --lato says otherwise

int maschera_da_testo(const std::string& testo, maschera* m, std::string* errore)
{
    // Starting with one row makes righe.size() the number, from 1, of the row being read, as the
    // error message needs it; a final newline just adds an empty row, which the trimming takes
    // off.
    std::vector<std::vector<char>> righe(1);
    int colonna = 0;
    for (size_t i = 0; i < testo.size(); i++) {
        unsigned char c = static_cast<unsigned char>(testo[i]);
        if (c == '\n') {
            righe.emplace_back();
            colonna = 0;
            continue;
        }
        // These bytes do not move the column on, so it counts characters: in "È#" (C3 88 23) C3 is
        // column 1 and a cell, 88 is skipped and # is column 2.
        if (c == '\r' || (c >= 0x80 && c < 0xC0))  // a line's end, or the rest of a UTF-8 letter
            continue;
        colonna++;
        bool casella = c == '#' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
        if (!casella && c != '.' && c != ' ') {
            *errore = "alla riga " + std::to_string(righe.size()) + ", colonna " + std::to_string(colonna) +
                      " c'\xc3\xa8 \"" + (c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "?") +
                      "\": per una casella usa # o una lettera, per nessuna . o lo spazio";
            return 0;
        }
        righe.back().push_back(casella);
    }
    maschera intera;
    intera.altezza = static_cast<int>(righe.size());
    for (const auto& r : righe)
        intera.larghezza = std::max(intera.larghezza, static_cast<int>(r.size()));
    // celle runs row by row at one width, so shorter rows are filled out with empty cells: "#.#"
    // over "#" gives 1 0 1, 1 0 0.
    for (const auto& r : righe)
        for (int k = 0; k < intera.larghezza; k++)
            intera.celle.push_back(k < static_cast<int>(r.size()) && r[static_cast<size_t>(k)]);
    *m = ritaglia_maschera(intera);
    if (celle_della_maschera(*m) == 0) {
        *errore = "non ha nessuna casella: segnale con # o con una lettera";
        return 0;
    }
    return 1;
}

#ifdef FORME_PNG
// libpng's reading functions, opened only when a PNG shape is asked for.
struct libreria_png {
    int (*inizia)(png_imagep, const char*);
    int (*finisci)(png_imagep, png_const_colorp, void*, png_int_32, void*);
    void (*libera)(png_imagep);
};

static bool apri_png(libreria_png* l)
{
    // Opened at run time, so that a system without libpng can still use every other shape; the
    // handle stays open because the three pointers are called after this returns.
    void* h = dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL);
    if (!h)
        return false;
    l->inizia = reinterpret_cast<int (*)(png_imagep, const char*)>(dlsym(h, "png_image_begin_read_from_file"));
    l->finisci = reinterpret_cast<int (*)(png_imagep, png_const_colorp, void*, png_int_32, void*)>(
        dlsym(h, "png_image_finish_read"));
    l->libera = reinterpret_cast<void (*)(png_imagep)>(dlsym(h, "png_image_free"));
    return l->inizia && l->finisci && l->libera;
}

int maschera_da_png(const char* nome, maschera* m, std::string* errore)
{
    libreria_png l;
    if (!apri_png(&l)) {
        *errore = "per leggere un PNG serve libpng (il pacchetto libpng16-16), che non trovo";
        return 0;
    }
    png_image immagine;
    // libpng wants the structure zeroed and its version set before the first call, or it refuses
    // the image.
    memset(&immagine, 0, sizeof immagine);
    immagine.version = PNG_IMAGE_VERSION;
    if (!l.inizia(&immagine, nome)) {
        *errore = "non \xc3\xa8 un PNG che riesco a leggere";
        return 0;
    }
    // Checked on the header's sizes, before room is made for the pixels. The cast comes first so
    // that the product is not taken in 32 bits, where 65536 by 65536 would wrap to 0.
    if (static_cast<long>(immagine.width) * immagine.height > PIXEL_MASSIMI) {
        l.libera(&immagine);
        *errore = "\xc3\xa8 troppo grande: basta un disegno di qualche centinaio di punti per lato";
        return 0;
    }
    // Set after the begin call, which writes the file's own format there, and before
    // PNG_IMAGE_SIZE, which depends on it: two bytes a pixel, grey then alpha, so 100 by 50 pixels
    // take 10000 bytes.
    immagine.format = PNG_FORMAT_GA;
    std::vector<unsigned char> punti(PNG_IMAGE_SIZE(immagine));
    if (!l.finisci(&immagine, nullptr, punti.data(), 0, nullptr)) {
        l.libera(&immagine);
        *errore = "non riesco a leggerne i punti";
        return 0;
    }
    // Each pair of bytes becomes one cell, in the same row order: grey 0 with alpha 255 is a cell,
    // while 0 with 0 (see-through) and 200 with 255 (light) are not.
    maschera intera;
    intera.larghezza = static_cast<int>(immagine.width);
    intera.altezza = static_cast<int>(immagine.height);
    // A cell where the picture is dark and not see-through.
    for (size_t k = 0; k + 1 < punti.size(); k += 2)
        intera.celle.push_back(punti[k] < 128 && punti[k + 1] >= 128);
    *m = ritaglia_maschera(intera);
    if (celle_della_maschera(*m) == 0) {
        *errore = "non ha punti neri: le caselle sono il nero del disegno";
        return 0;
    }
    return 1;
}
#else
int maschera_da_png(const char*, maschera*, std::string* errore)
{
    *errore = "questo dorvelta \xc3\xa8 compilato senza libpng: usa una forma di testo";
    return 0;
}
#endif

// The file's bytes, at most TESTO_MASSIMO; 0 when it cannot be read.
static int leggi_tutto(const char* nome, std::string* testo)
{
    FILE* f = fopen(nome, "rb");
    if (!f)
        return 0;
    char blocco[4096];
    size_t n;
    // Stops after the block that takes the text past the limit, so a file too long comes back
    // longer than TESTO_MASSIMO, which is how leggi_forma_data knows it, without being read whole.
    while ((n = fread(blocco, 1, sizeof blocco, f)) > 0 && testo->size() <= TESTO_MASSIMO)
        testo->append(blocco, n);
    // Asked before fclose, after which the stream is gone; a folder, for one, opens on Linux and
    // fails only when read.
    bool buono = !ferror(f);
    fclose(f);
    return buono;
}

static std::string nomi_delle_forme()
{
    std::string s;
    // The name after the current one chooses the separator, so the last is joined with " o ": a,
    // b, c gives "a, b o c".
    for (int i = 0; NOMI_FORME[i]; i++)
        s += std::string(i == 0 ? "" : NOMI_FORME[i + 1] ? ", " : " o ") + NOMI_FORME[i];
    return s;
}

// The shape's name for the outputs: the file's, without folders and extension.
static std::string nome_del_file(const char* nome)
{
    std::string s = nome;
    s = s.substr(s.find_last_of('/') + 1);
    size_t punto = s.find_last_of('.');
    // A dot in first place is part of the name, not the start of an extension:
    // "disegni/gatto.v2.txt" gives "gatto.v2", but ".gatto" stays whole.
    return punto != std::string::npos && punto > 0 ? s.substr(0, punto) : s;
}

int leggi_forma_data(const char* valore, std::string* errore, int* uso)
{
    *uso = 0;
    // A known name wins over a file called the same, which is then not opened.
    if (forma_per_nome(valore))
        return 1;
    std::string testo;
    if (!leggi_tutto(valore, &testo)) {
        *uso = !strchr(valore, '/') && !strchr(valore, '.');
        *errore = *uso ? "--forma vuole " + nomi_delle_forme() + ", o il nome di un file di testo o PNG, non \"" +
                             valore + "\"."
                       : std::string("non si legge: ") + strerror(errno);
        return 0;
    }
    if (testo.size() > TESTO_MASSIMO) {
        *errore = "\xc3\xa8 troppo lunga per essere una forma";
        return 0;
    }
    da_file = true;
    // Only the eight signature bytes decide, whatever the extension. A PNG is then read again from
    // its path by libpng, while a text uses the bytes already here.
    di_testo = testo.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0;
    if (di_testo ? !maschera_da_testo(testo, &letta, errore) : !maschera_da_png(valore, &letta, errore))
        return 0;
    // Set last, because both readers replace the whole mask, name included.
    letta.nome = nome_del_file(valore);
    return 1;
}

int misura_del_disegno(int* larga, int* alta)
{
    // A PNG has no size to offer here: its pixels are not meant one for one as cells.
    if (!da_file || !di_testo)
        return 0;
    *larga = letta.larghezza;
    *alta = letta.altezza;
    return 1;
}

std::string perche_forma_inadatta(const maschera& m, int minima, unsigned int direzioni)
{
    const difetto_forma d = controlla_maschera(m, minima, direzioni);
    const std::string dove = "alla riga " + std::to_string(d.riga + 1) + ", colonna " + std::to_string(d.colonna + 1);
    const std::string lettere = std::to_string(minima) + " lettere";
    if (d.tipo == FORMA_VUOTA)
        return "La forma non ha nessuna casella a questa misura: scegli un lato più grande.";
    if (d.tipo == FORMA_PEZZO_PICCOLO)
        return "La forma è fatta di pezzi staccati, e quello che comincia " + dove + " ha solo " +
               std::to_string(d.celle) + (d.celle == 1 ? " casella" : " caselle") +
               ": nessuna parola di " + lettere + " ci sta.\nUnisci quel pezzo al resto, toglilo, "
               "o scegli una --minima più corta.";
    if (d.tipo == FORMA_CASELLA_ISOLATA)
        return "Nella forma, dalla casella " + dove + " non passa nessuna fila di " + lettere +
               " nelle direzioni permesse: nessuna parola la coprirebbe.\nAllarga la forma lì, "
               "scegli un lato più grande, una --minima più corta o più --direzioni.";
    return "";
}

// The grid's columns and rows: the rectangle asked; else, for a file drawn
// to a square side, the side for its longer way and its proportions for the
// other; else the square.
static void misura(int larghezza, int altezza, int* larga, int* alta)
{
    *larga = larghezza ? larghezza : dimensione;
    *alta = altezza ? altezza : dimensione;
    if (larghezza || !da_file || letta.larghezza == letta.altezza)
        return;
    const int lungo = std::max(letta.larghezza, letta.altezza);
    // Adding half of `lungo` rounds to the nearest: a drawing 30 by 13 on side 20 gives (260 + 15)
    // / 30 = 9 rows. LATO_MINIMO keeps a thin drawing from going below the smallest side.
    const int corto = std::max(LATO_MINIMO, (dimensione * std::min(letta.larghezza, letta.altezza) + lungo / 2) / lungo);
    (letta.larghezza > letta.altezza ? *alta : *larga) = corto;
}

int prepara_forma(const char* nome, int larghezza, int altezza)
{
    azzera_forma();
    if (!nome && !larghezza)
        return 1;
    int larga, alta;
    misura(larghezza, altezza, &larga, &alta);
    maschera m = !nome     ? rettangolo(larga, alta)
                 : da_file ? scala_maschera(letta, larga, alta)
                           : disegna_forma(nome, larga, alta);
    // Checked at the final size, since scaling changes which cells exist; the shortest length and
    // the directions must already be set.
    const std::string perche = perche_forma_inadatta(m, lunghezza_minima, direzioni_permesse);
    if (!perche.empty()) {
        scrivi_console("\n%s\n", perche.c_str());
        return 0;
    }
    imposta_forma(m);
    // After misura, which reads the old `dimensione` as the side asked for: a 20 by 12 grid has
    // side 20.
    imposta_dimensione(std::max(larga, alta));
    scrivi_console("Griglia: %s, %d colonne per %d righe, %d caselle\n", m.nome.c_str(), larga, alta,
                   celle_della_maschera(m));
    return 1;
}

void azzera_forme()
{
    letta = maschera();
    da_file = di_testo = false;
    azzera_forma();
}
