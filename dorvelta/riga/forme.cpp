// The puzzle's shape as asked: a name, a text file or a PNG, made into the mask in force.
#include "dorvelta/riga/forme.h"
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#if __has_include(<png.h>)
#include <png.h>
#define FORME_PNG 1
#endif
#include "dorvelta/regole/frase.h"
#include "dorvelta/regole/vincoli.h"
#include "dorvelta/ricerca/parametri.h"
#include "platform/terminale.h"

const size_t TESTO_MASSIMO = 1 << 20;  // a shape's text file is a few hundred bytes; more is no shape
const size_t PNG_MASSIMO = 32 << 20;   // a PNG of PIXEL_MASSIMI points, even of noise, takes less
const long PIXEL_MASSIMI = 4096L * 4096;  // a larger picture is no drawing of a grid
const char FIRMA_PNG[] = "\x89PNG\r\n\x1a\n";

static maschera letta;          // the mask of the file given, at its own size
static bool da_file = false;    // 1 when --forma named a file
static bool di_testo = false;   // ... a text file, whose size is the grid's unless --lato says otherwise
static int margine_riga = 0, margine_colonna = 0;  // the text's lines and columns before its box

// What a character that is neither a cell nor none is, for the message.
static std::string mostra_carattere(unsigned char c)
{
    if (c == '\t')
        return "una tabulazione";
    if (c >= 0x20 && c < 0x7F)
        return "\"" + std::string(1, static_cast<char>(c)) + "\"";
    return "il carattere di codice " + std::to_string(c);
}

int maschera_da_testo(const std::string& testo, maschera* m, std::string* errore, int* prima_riga, int* prima_colonna)
{
    std::vector<std::vector<char>> righe(1);
    int colonna = 0;
    int seguono = 0;  // the bytes still to come of a UTF-8 letter under way
    // The box round the cells, as they come: only that is drawn, however far apart the file puts them.
    long r0 = -1, r1 = -1, c0 = -1, c1 = -1;
    const size_t inizio = testo.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;  // an editor's UTF-8 mark
    for (size_t i = inizio; i < testo.size(); i++) {
        unsigned char c = static_cast<unsigned char>(testo[i]);
        // A line ends at a line feed, or at a carriage return not followed by one (as old Macs wrote).
        if (c == '\n' || (c == '\r' && (i + 1 == testo.size() || testo[i + 1] != '\n'))) {
            righe.emplace_back();
            colonna = 0;
            continue;
        }
        // A line's end, or the rest of a UTF-8 letter: a byte of 0x80 to 0xBF
        // on its own (no UTF-8) is a character, refused below.
        const bool resto = c >= 0x80 && c < 0xC0 && seguono > 0;
        seguono = resto ? seguono - 1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c == '\r' || resto)
            continue;
        colonna++;
        bool casella = c == '#' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
        if (!casella && c != '.' && c != ' ') {
            *errore = "alla riga " + std::to_string(righe.size()) + ", colonna " + std::to_string(colonna) +
                      " c'\xc3\xa8 " + mostra_carattere(c) + ": per una casella usa # o una lettera, per nessuna . o lo spazio";
            return 0;
        }
        if (casella) {
            const long r = static_cast<long>(righe.size()) - 1, k = colonna - 1;
            r0 = r0 < 0 ? r : r0;
            r1 = r;
            c0 = c0 < 0 ? k : std::min(c0, k);
            c1 = std::max(c1, k);
        }
        righe.back().push_back(casella);
    }
    if (r0 < 0) {
        *errore = "non ha nessuna casella: segnale con # o con una lettera";
        return 0;
    }
    if ((r1 - r0 + 1) * (c1 - c0 + 1) > PIXEL_MASSIMI) {
        *errore = "\xc3\xa8 troppo grande: le sue caselle vanno da un angolo all'altro di " + std::to_string(c1 - c0 + 1) +
                  " colonne per " + std::to_string(r1 - r0 + 1) + " righe; basta un disegno di qualche decina per lato";
        return 0;
    }
    *m = maschera();
    m->larghezza = static_cast<int>(c1 - c0 + 1);
    m->altezza = static_cast<int>(r1 - r0 + 1);
    for (long r = r0; r <= r1; r++)
        for (long k = c0; k <= c1; k++) {
            const std::vector<char>& riga = righe[static_cast<size_t>(r)];
            m->celle.push_back(k < static_cast<long>(riga.size()) && riga[static_cast<size_t>(k)]);
        }
    if (prima_riga && prima_colonna) {
        *prima_riga = static_cast<int>(r0);
        *prima_colonna = static_cast<int>(c0);
    }
    return 1;
}

#ifdef FORME_PNG
// libpng's reading functions, opened only when a PNG shape is asked for.
struct libreria_png {
    int (*inizia)(png_imagep, png_const_voidp, size_t);
    int (*finisci)(png_imagep, png_const_colorp, void*, png_int_32, void*);
    void (*libera)(png_imagep);
};

static bool apri_png(libreria_png* l)
{
    static void* h = dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL);  // opened once, kept for the run
    if (!h)
        return false;
    l->inizia = reinterpret_cast<int (*)(png_imagep, png_const_voidp, size_t)>(dlsym(h, "png_image_begin_read_from_memory"));
    l->finisci = reinterpret_cast<int (*)(png_imagep, png_const_colorp, void*, png_int_32, void*)>(
        dlsym(h, "png_image_finish_read"));
    l->libera = reinterpret_cast<void (*)(png_imagep)>(dlsym(h, "png_image_free"));
    return l->inizia && l->finisci && l->libera;
}

int maschera_da_png(const std::string& dati, maschera* m, std::string* errore)
{
    libreria_png l;
    if (!apri_png(&l)) {
        *errore = "per leggere un PNG serve libpng (il pacchetto libpng16-16), che non trovo";
        return 0;
    }
    png_image immagine;
    memset(&immagine, 0, sizeof immagine);
    immagine.version = PNG_IMAGE_VERSION;
    if (!l.inizia(&immagine, dati.data(), dati.size())) {
        *errore = "non \xc3\xa8 un PNG che riesco a leggere: rifallo o salvalo di nuovo";
        return 0;
    }
    if (static_cast<long>(immagine.width) * immagine.height > PIXEL_MASSIMI) {
        l.libera(&immagine);
        *errore = "\xc3\xa8 troppo grande: basta un disegno di qualche centinaio di punti per lato";
        return 0;
    }
    immagine.format = PNG_FORMAT_GA;
    std::vector<unsigned char> punti(PNG_IMAGE_SIZE(immagine));
    if (!l.finisci(&immagine, nullptr, punti.data(), 0, nullptr)) {
        l.libera(&immagine);
        *errore = "\xc3\xa8 un PNG troncato o rovinato, di cui non riesco a leggere i punti: rifallo o salvalo di nuovo";
        return 0;
    }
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
int maschera_da_png(const std::string&, maschera*, std::string* errore)
{
    *errore = "questo dorvelta \xc3\xa8 compilato senza libpng: usa una forma di testo";
    return 0;
}
#endif

// Why a file cannot be opened, from the errno open left.
static std::string perche_non_si_apre()
{
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
        return "non esiste: controlla il nome";
    case EACCES:
    case EPERM:
        return "non si legge: non ho il permesso di aprirla";
    case ELOOP:
        return "passa per troppi collegamenti simbolici";
    case ENAMETOOLONG:
        return "ha un nome troppo lungo";
    default:
        return "non si legge (errore " + std::to_string(errno) + " del sistema)";
    }
}

// The regular file's bytes, at most TESTO_MASSIMO (PNG_MASSIMO for a PNG) and
// one block more; 0 with *errore when it is no regular file or cannot be read.
static int leggi_tutto(const char* nome, std::string* testo, std::string* errore)
{
    // Opened without waiting: a FIFO nobody writes to would block a plain open for ever.
    int fd = open(nome, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *errore = perche_non_si_apre();
        return 0;
    }
    struct stat st;
    memset(&st, 0, sizeof st);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *errore = S_ISDIR(st.st_mode) ? "\xc3\xa8 una cartella: dai il nome di un file di testo o PNG"
                                      : "non \xc3\xa8 un file regolare: dai il nome di un file di testo o PNG";
        return 0;
    }
    char blocco[4096];
    ssize_t n = 0;
    while (testo->size() <= (testo->compare(0, 8, FIRMA_PNG) == 0 ? PNG_MASSIMO : TESTO_MASSIMO) &&
           ((n = read(fd, blocco, sizeof blocco)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0)
            testo->append(blocco, static_cast<size_t>(n));
    const int perche = errno;
    close(fd);
    if (n < 0)
        *errore = "non si legge: " + std::string(perche == EIO ? "errore del disco" : "errore " + std::to_string(perche));
    return n >= 0;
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

// The shape's name for the outputs: the file's, without folders and extension;
// "disegno" for a name that is no text the outputs could show (bytes not UTF-8, control characters).
static std::string nome_del_file(const char* nome)
{
    std::string s = nome;
    s = s.substr(s.find_last_of('/') + 1);
    size_t punto = s.find_last_of('.');
    s = punto != std::string::npos && punto > 0 ? s.substr(0, punto) : s;
    return s.empty() || !testo_valido(s) ? "disegno" : s;
}

int leggi_forma_data(const char* valore, std::string* errore, int* uso)
{
    *uso = 0;
    if (forma_per_nome(valore))
        return 1;
    std::string testo;
    if (!leggi_tutto(valore, &testo, errore)) {
        // A word that is no file is more likely a shape's name mistyped.
        struct stat st;
        *uso = lstat(valore, &st) != 0 && !strchr(valore, '/') && !strchr(valore, '.');
        if (*uso)
            *errore = "--forma vuole " + nomi_delle_forme() + ", o il nome di un file di testo o PNG, non \"" +
                      valore + "\".";
        return 0;
    }
    const bool png = testo.compare(0, 8, FIRMA_PNG) == 0;
    if (testo.size() > (png ? PNG_MASSIMO : TESTO_MASSIMO)) {
        *errore = png ? "\xc3\xa8 un PNG troppo grande: basta un disegno di qualche centinaio di punti per lato"
                      : "\xc3\xa8 troppo lunga per essere una forma: basta un disegno di qualche decina di righe";
        return 0;
    }
    da_file = true;
    di_testo = !png;
    if (di_testo ? !maschera_da_testo(testo, &letta, errore, &margine_riga, &margine_colonna)
                 : !maschera_da_png(testo, &letta, errore))
        return 0;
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

std::string perche_forma_inadatta(const maschera& m, int minima, unsigned int direzioni, int righe_prima,
                                  int colonne_prima)
{
    const difetto_forma d = controlla_maschera(m, minima, direzioni);
    const std::string dove = "alla riga " + std::to_string(righe_prima + d.riga + 1) + ", colonna " +
                             std::to_string(colonne_prima + d.colonna + 1);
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
    // A text drawn at its own size is told of by its own lines and columns, where it is mended.
    const bool al_naturale = da_file && di_testo && larga == letta.larghezza && alta == letta.altezza;
    const std::string perche = perche_forma_inadatta(m, lunghezza_minima, direzioni_permesse,
                                                     al_naturale ? margine_riga : 0, al_naturale ? margine_colonna : 0);
    if (!perche.empty()) {
        scrivi_console("\n%s\n", perche.c_str());
        return 0;
    }
    imposta_forma(m);
    imposta_dimensione(std::max(larga, alta));
    scrivi_console("Griglia: %s, %d colonne per %d righe, %d caselle\n", m.nome.c_str(), larga, alta,
                   celle_della_maschera(m));
    return 1;
}

void azzera_forme()
{
    letta = maschera();
    da_file = di_testo = false;
    margine_riga = margine_colonna = 0;
    azzera_forma();
}
