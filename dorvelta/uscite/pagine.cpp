// The printable puzzle: the grid with its word list, and the answer key, drawn with cairo.
#include "dorvelta/uscite/pagine.h"
#include <algorithm>
#include <cmath>
#include "dorvelta/regole/frase.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/uscite/uscite.h"
#include "dorvelta/vocabolario/utf8.h"
#include "platform/file_sicuri.h"
#include "platform/terminale.h"
#ifdef DORVELTA_CAIRO
#include <dlfcn.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#endif

std::vector<parola_stampata> parole_stampate;

void raccogli_parole()
{
    parole_stampate.clear();
    for (const parola_gioco& p : gioco.parole) {
        int d = std::max(p.direzione, 0), n = p.direzione < 0 ? 0 : p.lunghezza - 1;
        int x0 = p.colonna + 1, y0 = p.riga + 1;
        parole_stampate.push_back(
            {p.parola, p.chiave, x0, y0, x0 + passo_x[d] * n, y0 + passo_y[d] * n, p.tema});
    }
}

std::string nome_seconda_pagina(const std::string& nome)
{
    size_t barra = nome.find_last_of('/');
    size_t punto = nome.find_last_of('.');
    if (punto == std::string::npos || (barra != std::string::npos && punto < barra) ||
        punto == (barra == std::string::npos ? 0 : barra + 1))
        return nome + "-soluzione";
    return nome.substr(0, punto) + "-soluzione" + nome.substr(punto);
}

#ifndef DORVELTA_CAIRO

int scrivi_pagine()
{
    return 1;
}

#else

// The printing libraries are loaded only when a page is asked for: a run
// without pages starts without them. Each function is taken by name.
#define FUNZIONI_CAIRO(F) \
    F(cairo_arc) \
    F(cairo_close_path) \
    F(cairo_create) \
    F(cairo_debug_reset_static_data) \
    F(cairo_destroy) \
    F(cairo_fill) \
    F(cairo_fill_preserve) \
    F(cairo_image_surface_create) \
    F(cairo_line_to) \
    F(cairo_move_to) \
    F(cairo_new_path) \
    F(cairo_paint) \
    F(cairo_pdf_surface_create_for_stream) \
    F(cairo_pdf_surface_set_metadata) \
    F(cairo_rectangle) \
    F(cairo_rel_line_to) \
    F(cairo_scale) \
    F(cairo_select_font_face) \
    F(cairo_set_font_size) \
    F(cairo_set_line_width) \
    F(cairo_set_source_rgb) \
    F(cairo_set_source_rgba) \
    F(cairo_show_page) \
    F(cairo_show_text) \
    F(cairo_status) \
    F(cairo_stroke) \
    F(cairo_surface_destroy) \
    F(cairo_surface_finish) \
    F(cairo_surface_status) \
    F(cairo_surface_write_to_png_stream) \
    F(cairo_svg_surface_create_for_stream) \
    F(cairo_text_extents)

static struct {
#define DICHIARA(nome) decltype(&::nome) nome;
    FUNZIONI_CAIRO(DICHIARA)
#undef DICHIARA
    decltype(&::FcFini) FcFini;
} lib;

// 1 when every function was found; 0 after telling the user what is missing.
static int carica_librerie()
{
    static int esito = -1;
    if (esito >= 0)
        return esito;
    void* cairo = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    void* fc = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    esito = cairo && fc;
#define TROVA(nome) esito = esito && (*reinterpret_cast<void**>(&lib.nome) = dlsym(cairo, #nome));
    FUNZIONI_CAIRO(TROVA)
#undef TROVA
    esito = esito && (*reinterpret_cast<void**>(&lib.FcFini) = dlsym(fc, "FcFini"));
    if (!esito)
        scrivi_console("\nNon riesco a caricare le librerie di stampa (libcairo2, libfontconfig1):"
                       " installale per avere PDF, SVG e PNG.\n");
    return esito;
}

const double LARGHEZZA_A4 = 595.28, ALTEZZA_A4 = 841.89;  // points
const double MARGINE = 42;
const double PUNTI_PNG = 150;  // dots per inch of the PNG pages
const char* const CARATTERE = "DejaVu Sans";
const double CASELLA_MASSIMA = 64;  // a small grid grows up to this cell side
const double LETTERA_PER_CASELLA = 0.55;  // a grid letter's type for the cell side
const double RIGA_ELENCO = 1.4;   // a list line's height for its type
const double RIGA_ISTRUZIONI = 13;
const double DISTANZA_ELENCO = 26;  // from the grid's foot to the list's heading
const double TESTA_ELENCO = 18;     // from the heading to the first word
const double CORPO_ISTRUZIONI = 10;

// Where things go on both pages.
static double casella, griglia_x, griglia_y;  // cell side and the grid's corner
static double corpo_elenco, colonna_elenco;   // word-list font size and column width
static int colonne_elenco;
static std::vector<std::string> istruzioni;  // the solver's page's instructions, line by line

static void carattere(cairo_t* cr, double corpo, bool neretto)
{
    lib.cairo_select_font_face(cr, CARATTERE, CAIRO_FONT_SLANT_NORMAL,
                           neretto ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    lib.cairo_set_font_size(cr, corpo);
}

static double larghezza_testo(cairo_t* cr, const std::string& s)
{
    cairo_text_extents_t e;
    lib.cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

static void testo_centrato(cairo_t* cr, double cx, double y, const std::string& s)
{
    lib.cairo_move_to(cr, cx - larghezza_testo(cr, s) / 2, y);
    lib.cairo_show_text(cr, s.c_str());
}

static void testo_a(cairo_t* cr, double x, double y, const std::string& s)
{
    lib.cairo_move_to(cr, x, y);
    lib.cairo_show_text(cr, s.c_str());
}

// "1 parola", "5 parole": the count with the singular or the plural.
static std::string quante(size_t n, const char* una, const char* tante)
{
    return std::to_string(n) + " " + (n == 1 ? una : tante);
}

// The text cut into lines no wider than `larghezza` in the current type.
static std::vector<std::string> a_capo(cairo_t* cr, const std::string& testo, double larghezza)
{
    std::vector<std::string> righe;
    std::string riga;
    for (size_t da = 0; da < testo.size();) {
        size_t a = testo.find(' ', da);
        std::string parola_testo = testo.substr(da, a == std::string::npos ? std::string::npos : a - da);
        da = a == std::string::npos ? testo.size() : a + 1;
        std::string prova = riga.empty() ? parola_testo : riga + " " + parola_testo;
        if (!riga.empty() && larghezza_testo(cr, prova) > larghezza) {
            righe.push_back(riga);
            prova = parola_testo;
        }
        riga = prova;
    }
    if (!riga.empty())
        righe.push_back(riga);
    return righe;
}

static std::string testo_istruzioni()
{
    std::string s = "Cerca nella griglia le parole dell'elenco: si leggono " + gioco.versi +
                    ", e possono incrociarsi.";
    if (gioco.frase.empty())
        return s;
    size_t n = gioco.soluzione.size();
    return s + " Cancellate tutte, " + (n == 1 ? "la lettera rimasta" : "le " + std::to_string(n) +
           " lettere rimaste, lette riga per riga da sinistra a destra,") + " " +
           (n == 1 ? "d\xc3\xa0" : "danno") + " la soluzione: " + lunghezze_frase(gioco.frase) + ".";
}

// The list's lines: the theme words' heading and words first, when there are any, then the others.
static std::vector<std::pair<std::string, bool>> righe_elenco()
{
    std::vector<std::pair<std::string, bool>> righe;  // text, heading
    size_t tema = 0;
    for (const parola_stampata& p : parole_stampate)
        tema += p.tema;
    for (size_t i = 0; i < parole_stampate.size(); i++) {
        if (tema > 0 && (i == 0 || i == tema))
            righe.push_back({i == 0 ? "Tema" : "Altre parole", true});
        righe.push_back({parole_stampate[i].lettere, false});
    }
    return righe;
}

static int righe_per_colonna()
{
    int n = static_cast<int>(righe_elenco().size());
    return (n + colonne_elenco - 1) / colonne_elenco;
}

// From the grid's foot to the list's last line: the gap and heading, then the lines.
static double altezza_elenco()
{
    return DISTANZA_ELENCO + TESTA_ELENCO + righe_per_colonna() * corpo_elenco * RIGA_ELENCO;
}

// The list's columns in the current type: as many as the widest word lets fit.
static void colonne(cairo_t* cr, double larghezza)
{
    double piu_larga = 0;
    for (const auto& r : righe_elenco())
        piu_larga = std::max(piu_larga, larghezza_testo(cr, r.first));
    colonna_elenco = piu_larga + 2 * corpo_elenco;
    colonne_elenco = std::max(1, std::min(8, static_cast<int>((larghezza + 2 * corpo_elenco) / colonna_elenco)));
}

// Picks the cell size and the word list's type so that both fit one page, a
// grid letter never smaller than the list's type.
static void impagina(cairo_t* cr)
{
    const double larghezza = LARGHEZZA_A4 - 2 * MARGINE;
    carattere(cr, CORPO_ISTRUZIONI, false);
    istruzioni = a_capo(cr, testo_istruzioni(), larghezza);
    griglia_y = 100 + istruzioni.size() * RIGA_ISTRUZIONI + 8;
    const double spazio = ALTEZZA_A4 - MARGINE - griglia_y;
    for (corpo_elenco = 11; corpo_elenco >= 7; corpo_elenco -= 0.5) {
        carattere(cr, corpo_elenco, false);
        colonne(cr, larghezza);
        casella = std::min({CASELLA_MASSIMA, larghezza / dimensione, (spazio - altezza_elenco()) / dimensione});
        if (casella * LETTERA_PER_CASELLA >= corpo_elenco)
            break;
    }
    corpo_elenco = std::min(corpo_elenco, 11.0);
    casella = std::max(casella, corpo_elenco / LETTERA_PER_CASELLA);
    griglia_x = (LARGHEZZA_A4 - casella * dimensione) / 2;
}

// The key has no list: its grid takes the room the phrase's lines leave.
static void impagina_chiave()
{
    const double larghezza = LARGHEZZA_A4 - 2 * MARGINE;
    griglia_y = 104;
    casella = std::min({CASELLA_MASSIMA, larghezza / dimensione, (ALTEZZA_A4 - 2 * MARGINE - 80 - griglia_y) / dimensione});
    griglia_x = (LARGHEZZA_A4 - casella * dimensione) / 2;
}

static double centro_x(int colonna)
{
    return griglia_x + (colonna + 0.5) * casella;
}

static double centro_y(int riga)
{
    return griglia_y + (riga + 0.5) * casella;
}

static void intestazione(cairo_t* cr, const std::string& testo)
{
    lib.cairo_set_source_rgb(cr, 0, 0, 0);
    // A long title gets smaller type, down to a size that still heads the page.
    double corpo = 24;
    for (carattere(cr, corpo, true); corpo > 12 && larghezza_testo(cr, testo) > LARGHEZZA_A4 - 2 * MARGINE;)
        carattere(cr, corpo -= 1, true);
    testo_centrato(cr, LARGHEZZA_A4 / 2, 70, testo);
    lib.cairo_set_line_width(cr, 0.8);
    lib.cairo_move_to(cr, MARGINE, 84);
    lib.cairo_line_to(cr, LARGHEZZA_A4 - MARGINE, 84);
    lib.cairo_stroke(cr);
}

// Fills the solution cells: a soft yellow on the key, nothing on the solver's page.
static void caselle_soluzione(cairo_t* cr)
{
    lib.cairo_set_source_rgb(cr, 1.0, 0.90, 0.45);
    for (const casella_gioco& c : gioco.soluzione)
        lib.cairo_rectangle(cr, griglia_x + c.colonna * casella, griglia_y + c.riga * casella, casella, casella);
    lib.cairo_fill(cr);
}

static void reticolo(cairo_t* cr)
{
    lib.cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    lib.cairo_set_line_width(cr, 0.5);
    for (int i = 1; i < dimensione; i++) {
        lib.cairo_move_to(cr, griglia_x + i * casella, griglia_y);
        lib.cairo_rel_line_to(cr, 0, dimensione * casella);
        lib.cairo_move_to(cr, griglia_x, griglia_y + i * casella);
        lib.cairo_rel_line_to(cr, dimensione * casella, 0);
    }
    lib.cairo_stroke(cr);
    lib.cairo_set_source_rgb(cr, 0, 0, 0);
    lib.cairo_set_line_width(cr, 1.6);
    lib.cairo_rectangle(cr, griglia_x, griglia_y, dimensione * casella, dimensione * casella);
    lib.cairo_stroke(cr);
}

static bool di_soluzione(int riga, int colonna)
{
    for (const casella_gioco& c : gioco.soluzione)
        if (c.riga == riga && c.colonna == colonna)
            return true;
    return false;
}

// The letters as the solver sees them; on the key the phrase's are bold and red.
static void lettere_griglia(cairo_t* cr, bool chiave)
{
    cairo_text_extents_t e;
    for (int r = 0; r < dimensione; r++)
        for (int k = 0; k < dimensione; k++) {
            bool evidente = chiave && di_soluzione(r, k);
            carattere(cr, casella * LETTERA_PER_CASELLA, evidente);
            lib.cairo_text_extents(cr, "H", &e);
            if (evidente)
                lib.cairo_set_source_rgb(cr, 0.70, 0.05, 0.05);
            else
                lib.cairo_set_source_rgb(cr, 0, 0, 0);
            testo_centrato(cr, centro_x(k), centro_y(r) - e.y_bearing / 2, gioco.griglia[r][k]);
        }
}

static void elenco(cairo_t* cr)
{
    double y = griglia_y + dimensione * casella + DISTANZA_ELENCO;
    std::vector<std::pair<std::string, bool>> righe = righe_elenco();
    int per_colonna = righe_per_colonna();
    int usate = (static_cast<int>(righe.size()) + per_colonna - 1) / per_colonna;
    double larghezza = usate * colonna_elenco - 2 * corpo_elenco;
    double x0 = std::max(MARGINE, (LARGHEZZA_A4 - larghezza) / 2);
    lib.cairo_set_source_rgb(cr, 0, 0, 0);
    carattere(cr, 11, true);
    testo_a(cr, x0, y, "Parole da trovare: " + std::to_string(parole_stampate.size()));
    for (size_t i = 0; i < righe.size(); i++) {
        carattere(cr, corpo_elenco, righe[i].second);
        testo_a(cr, x0 + static_cast<double>(static_cast<int>(i) / per_colonna) * colonna_elenco,
                y + TESTA_ELENCO + static_cast<double>(static_cast<int>(i) % per_colonna) * corpo_elenco * RIGA_ELENCO,
                righe[i].first);
    }
}

// Each word's path on the key: a thin outline round its cells, each in its own colour.
static void percorsi(cairo_t* cr)
{
    static const double colori[8][3] = {{0.85, 0.20, 0.15}, {0.10, 0.40, 0.80}, {0.15, 0.55, 0.20},
                                        {0.80, 0.50, 0.00}, {0.55, 0.25, 0.70}, {0.00, 0.55, 0.60},
                                        {0.75, 0.15, 0.50}, {0.35, 0.35, 0.35}};
    const double raggio = casella * 0.36;
    lib.cairo_set_line_width(cr, std::max(0.6, casella * 0.05));
    for (size_t i = 0; i < parole_stampate.size(); i++) {
        const parola_stampata& p = parole_stampate[i];
        const double* c = colori[i % 8];
        double x0 = centro_x(p.x0 - 1), y0 = centro_y(p.y0 - 1), x1 = centro_x(p.x1 - 1), y1 = centro_y(p.y1 - 1);
        double angolo = std::atan2(y1 - y0, x1 - x0);
        lib.cairo_new_path(cr);
        lib.cairo_arc(cr, x1, y1, raggio, angolo - M_PI / 2, angolo + M_PI / 2);
        lib.cairo_arc(cr, x0, y0, raggio, angolo + M_PI / 2, angolo + 3 * M_PI / 2);
        lib.cairo_close_path(cr);
        lib.cairo_set_source_rgba(cr, c[0], c[1], c[2], 0.10);
        lib.cairo_fill_preserve(cr);
        lib.cairo_set_source_rgb(cr, c[0], c[1], c[2]);
        lib.cairo_stroke(cr);
    }
}

static void pagina_gioco(cairo_t* cr)
{
    intestazione(cr, gioco.titolo);
    carattere(cr, CORPO_ISTRUZIONI, false);
    for (size_t i = 0; i < istruzioni.size(); i++)
        testo_a(cr, MARGINE, 104 + i * RIGA_ISTRUZIONI, istruzioni[i]);
    reticolo(cr);
    lettere_griglia(cr, false);
    elenco(cr);
}

// Under the key's grid: the phrase as written, or what the empty cells are for.
static void sotto_la_chiave(cairo_t* cr)
{
    double y = griglia_y + dimensione * casella + 34;
    lib.cairo_set_source_rgb(cr, 0, 0, 0);
    size_t n = gioco.soluzione.size();
    if (!gioco.frase.empty()) {
        carattere(cr, 16, true);
        testo_centrato(cr, LARGHEZZA_A4 / 2, y, "Soluzione: " + maiuscole(gioco.frase));
        carattere(cr, 10, false);
        testo_centrato(cr, LARGHEZZA_A4 / 2, y + 18,
                       quante(n, "lettera", "lettere") + " " + lunghezze_frase(gioco.frase) + ", " +
                           (n == 1 ? "evidenziata" : "evidenziate") + " nella griglia");
        return;
    }
    carattere(cr, 11, false);
    std::string testo = n == 1 ? "La casella evidenziata \xc3\xa8 vuota: va riempita a mano con la lettera della soluzione."
                               : "Le " + std::to_string(n) + " caselle evidenziate sono vuote: vanno riempite a mano "
                                 "con le lettere della soluzione, nell'ordine di lettura.";
    std::vector<std::string> righe = a_capo(cr, testo, LARGHEZZA_A4 - 2 * MARGINE);
    for (size_t i = 0; i < righe.size(); i++)
        testo_centrato(cr, LARGHEZZA_A4 / 2, y + i * 15, righe[i]);
}

static void pagina_soluzione(cairo_t* cr)
{
    intestazione(cr, gioco.titolo + " \xe2\x80\x94 soluzione");
    caselle_soluzione(cr);
    percorsi(cr);
    reticolo(cr);
    lettere_griglia(cr, true);
    sotto_la_chiave(cr);
    lib.cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    carattere(cr, 7.5, false);
    testo_a(cr, MARGINE, ALTEZZA_A4 - MARGINE / 2,
            "Lato " + std::to_string(dimensione) + " \xc2\xb7 " + quante(parole_stampate.size(), "parola", "parole") +
                " \xc2\xb7 seme " + std::to_string(gioco.seme) +
                (gioco.vocabolario.empty() ? "" : " \xc2\xb7 vocabolario " + gioco.vocabolario));
}

static void pagina(cairo_t* cr, int numero)
{
    impagina(cr);
    if (numero == 1) {
        pagina_gioco(cr);
        return;
    }
    impagina_chiave();
    pagina_soluzione(cr);
}

// A page's temporary file as cairo writes it. cairo does not always report
// a failed write in the surface's status, so the writer keeps its own note.
struct flusso_pagina {
    int fd;
    bool fallito;
};

static cairo_status_t scrivi_flusso(void* chiusura, const unsigned char* dati, unsigned int n)
{
    flusso_pagina* f = static_cast<flusso_pagina*>(chiusura);
    if (!f->fallito && !scrivi_tutto(f->fd, dati, n))
        f->fallito = true;
    return f->fallito ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

// Finishes a vector surface; 1 when it and every write it made succeeded.
static int finisci(cairo_surface_t* s, const flusso_pagina& f)
{
    lib.cairo_surface_finish(s);
    int esito = lib.cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && !f.fallito;
    lib.cairo_surface_destroy(s);
    return esito;
}

static int scrivi_pdf(const char* nome)
{
    flusso_pagina f = {inizia_uscita(nome), false};
    if (f.fd < 0)
        return 0;
    cairo_surface_t* s = lib.cairo_pdf_surface_create_for_stream(scrivi_flusso, &f, LARGHEZZA_A4, ALTEZZA_A4);
    lib.cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, gioco.titolo.c_str());
    lib.cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "dorvelta");
    cairo_t* cr = lib.cairo_create(s);
    pagina(cr, 1);
    lib.cairo_show_page(cr);
    pagina(cr, 2);
    lib.cairo_show_page(cr);
    int esito = lib.cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    lib.cairo_destroy(cr);
    return finisci(s, f) && esito;
}

static int scrivi_svg(const char* nome, int numero)
{
    flusso_pagina f = {inizia_uscita(nome), false};
    if (f.fd < 0)
        return 0;
    cairo_surface_t* s = lib.cairo_svg_surface_create_for_stream(scrivi_flusso, &f, LARGHEZZA_A4, ALTEZZA_A4);
    cairo_t* cr = lib.cairo_create(s);
    pagina(cr, numero);
    int esito = lib.cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    lib.cairo_destroy(cr);
    return finisci(s, f) && esito;
}

static int scrivi_png(const char* nome, int numero)
{
    flusso_pagina f = {inizia_uscita(nome), false};
    if (f.fd < 0)
        return 0;
    const double scala = PUNTI_PNG / 72;
    cairo_surface_t* s = lib.cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(LARGHEZZA_A4 * scala)),
        static_cast<int>(std::lround(ALTEZZA_A4 * scala)));
    cairo_t* cr = lib.cairo_create(s);
    lib.cairo_set_source_rgb(cr, 1, 1, 1);
    lib.cairo_paint(cr);
    lib.cairo_scale(cr, scala, scala);
    pagina(cr, numero);
    int esito = lib.cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    lib.cairo_destroy(cr);
    esito = lib.cairo_surface_write_to_png_stream(s, scrivi_flusso, &f) == CAIRO_STATUS_SUCCESS &&
            !f.fallito && esito;
    lib.cairo_surface_destroy(s);
    return esito;
}

static int riuscito(int esito, const std::string& nome)
{
    if (!esito)
        scrivi_console("\nNon riesco a scrivere il file \"%s\".\n", nome.c_str());
    return esito;
}

// One-page formats: the puzzle under the given name, the answer key beside it.
static int scrivi_due(const char* nome, int (*scrivi)(const char*, int))
{
    std::string seconda = nome_seconda_pagina(nome);
    if (!riuscito(scrivi(nome, 1), nome) || !riuscito(scrivi(seconda.c_str(), 2), seconda))
        return 0;
    annuncia_dopo("\nIl gioco da stampare è nei file: " + std::string(nome) + " e " + seconda + "\n");
    return 1;
}

int scrivi_pagine()
{
    if (!file_pdf && !file_svg && !file_png)
        return 1;
    if (!carica_librerie())
        return 0;
    int esito = 1;
    if (file_pdf && (esito = riuscito(scrivi_pdf(file_pdf), file_pdf)))
        annuncia_dopo("\nIl gioco da stampare è nel file: " + std::string(file_pdf) + "\n");
    if (esito && file_svg)
        esito = scrivi_due(file_svg, scrivi_svg);
    if (esito && file_png)
        esito = scrivi_due(file_png, scrivi_png);
    // Hands back the font caches so that leak checkers see a clean exit.
    lib.cairo_debug_reset_static_data();
    lib.FcFini();
    return esito;
}

#endif

void azzera_pagine()
{
    parole_stampate.clear();
}
