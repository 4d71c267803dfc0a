// The printable puzzle: the grid with its word list, and the answer key, drawn with cairo.
#include "dorvelta/uscite/pagine.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <strings.h>
#include <unordered_map>
#include "dorvelta/regole/frase.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/uscite/uscite.h"
#include "dorvelta/vocabolario/utf8.h"
#include "platform/codifica.h"
#include "platform/file_sicuri.h"
#include "platform/terminale.h"
#ifdef DORVELTA_CAIRO
#include <dlfcn.h>
#include <unistd.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#endif

std::vector<parola_stampata> parole_stampate;

std::vector<pagina_libro> piano_libro(const std::vector<bool>& elenco_a_parte, int chiavi_per_pagina,
                                      bool frontespizio)
{
    std::vector<pagina_libro> piano;
    if (frontespizio) {
        piano.push_back({PAGINA_FRONTESPIZIO, {}});
        piano.push_back({PAGINA_BIANCA, {}});  // the title page's back
    }
    for (size_t i = 0; i < elenco_a_parte.size(); i++) {
        // A grid whose list is apart goes on a left-hand page, even, its list facing it.
        if (elenco_a_parte[i] && piano.size() % 2 == 0)
            piano.push_back({PAGINA_BIANCA, {}});
        piano.push_back({PAGINA_GIOCO, {i}});
        if (elenco_a_parte[i])
            piano.push_back({PAGINA_ELENCO, {i}});
    }
    for (size_t i = 0; i < elenco_a_parte.size(); i++) {
        if (i % static_cast<size_t>(chiavi_per_pagina) == 0)
            piano.push_back({PAGINA_SOLUZIONI, {}});
        piano.back().giochi.push_back(i);
    }
    return piano;
}

void raccogli_parole()
{
    raccogli_parole_di(gioco);
}

void raccogli_parole_di(const contenuto_gioco& g)
{
    parole_stampate.clear();
    for (const parola_gioco& p : g.parole) {
        int d = std::max(p.direzione, 0), n = p.direzione < 0 ? 0 : p.lunghezza - 1;
        int x0 = p.colonna + 1, y0 = p.riga + 1;
        parole_stampate.push_back(
            {p.parola, p.chiave, x0, y0, x0 + passo_x[d] * n, y0 + passo_y[d] * n, p.tema});
    }
}

// `nome` with `aggiunta` before its extension, if it has one.
static std::string con_aggiunta(const std::string& nome, const char* aggiunta)
{
    size_t barra = nome.find_last_of('/');
    size_t punto = nome.find_last_of('.');
    if (punto == std::string::npos || (barra != std::string::npos && punto < barra) ||
        punto == (barra == std::string::npos ? 0 : barra + 1))
        return nome + aggiunta;
    return nome.substr(0, punto) + aggiunta + nome.substr(punto);
}

std::string nome_seconda_pagina(const std::string& nome)
{
    return con_aggiunta(nome, "-soluzione");
}

std::string nome_pagina_elenco(const std::string& nome)
{
    return con_aggiunta(nome, "-parole");
}

std::vector<posto_riga> posti_elenco(const std::vector<std::pair<std::string, bool>>& righe,
                                     int per_colonna)
{
    std::vector<posto_riga> posti;
    int colonna = 0, riga = 0;
    for (size_t i = 0; i < righe.size(); i++) {
        if (riga == per_colonna || (righe[i].second && riga == per_colonna - 1 && riga > 0)) {
            colonna++;
            riga = 0;
        }
        posti.push_back({colonna, riga++});
    }
    return posti;
}

#ifndef DORVELTA_CAIRO

int scrivi_pagine()
{
    return 1;
}

int scrivi_libro_pdf(const std::string&, const std::vector<contenuto_gioco>&, const std::vector<long>&,
                     const std::string&, bool)
{
    return 1;
}

int prepara_pagine()
{
    return 1;
}

void libera_pagine()
{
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
    F(cairo_font_face_destroy) \
    F(cairo_font_options_create) \
    F(cairo_font_options_destroy) \
    F(cairo_font_options_set_hint_metrics) \
    F(cairo_font_options_set_hint_style) \
    F(cairo_get_current_point) \
    F(cairo_get_target) \
    F(cairo_get_tolerance) \
    F(cairo_get_scaled_font) \
    F(cairo_glyph_free) \
    F(cairo_image_surface_create) \
    F(cairo_line_to) \
    F(cairo_matrix_init_identity) \
    F(cairo_move_to) \
    F(cairo_new_path) \
    F(cairo_paint) \
    F(cairo_pdf_surface_add_outline) \
    F(cairo_pdf_surface_create_for_stream) \
    F(cairo_pdf_surface_set_metadata) \
    F(cairo_rectangle) \
    F(cairo_rel_line_to) \
    F(cairo_scale) \
    F(cairo_scaled_font_create) \
    F(cairo_scaled_font_destroy) \
    F(cairo_scaled_font_reference) \
    F(cairo_scaled_font_text_extents) \
    F(cairo_scaled_font_text_to_glyphs) \
    F(cairo_select_font_face) \
    F(cairo_set_font_size) \
    F(cairo_set_line_cap) \
    F(cairo_set_line_width) \
    F(cairo_set_source_rgb) \
    F(cairo_set_source_rgba) \
    F(cairo_set_tolerance) \
    F(cairo_show_page) \
    F(cairo_show_text) \
    F(cairo_show_text_glyphs) \
    F(cairo_status) \
    F(cairo_stroke) \
    F(cairo_surface_destroy) \
    F(cairo_surface_finish) \
    F(cairo_surface_get_type) \
    F(cairo_surface_status) \
    F(cairo_surface_write_to_png_stream) \
    F(cairo_svg_surface_create_for_stream) \
    F(cairo_text_cluster_free) \
    F(cairo_text_extents) \
    F(cairo_toy_font_face_create)

#define FUNZIONI_FONTCONFIG(F) \
    F(FcConfigBuildFonts) \
    F(FcConfigCreate) \
    F(FcConfigDestroy) \
    F(FcConfigGetFonts) \
    F(FcConfigSetCurrent) \
    F(FcFini) \
    F(FcFontSetAdd) \
    F(FcPatternAddBool) \
    F(FcPatternAddDouble) \
    F(FcPatternAddInteger) \
    F(FcPatternAddString) \
    F(FcPatternCreate) \
    F(FcPatternDestroy)

static struct {
#define DICHIARA(nome) decltype(&::nome) nome;
    FUNZIONI_CAIRO(DICHIARA)
    FUNZIONI_FONTCONFIG(DICHIARA)
#undef DICHIARA
    // The maths library's, which cairo brings along: the program itself is
    // linked without it, as loading it took every run a tenth of a millisecond.
    double (*atan2)(double, double);
} lib;

// As lround: the nearest integer, halves away from zero (x well within a long).
static long arrotondato(double x)
{
    const long troncato = static_cast<long>(x);
    const double resto = x - static_cast<double>(troncato);  // exact
    return troncato + (resto >= 0.5 ? 1 : resto <= -0.5 ? -1 : 0);
}

// 1 when every function was found; 0 after telling the user what is missing.
static int carica_librerie()
{
    static int esito = -1;
    if (esito >= 0)
        return esito;
    // Bound lazily: of the libraries they bring along (X11's among them) only
    // what is called is looked up, some 0.4 ms less for a run with pages.
    void* cairo = dlopen("libcairo.so.2", RTLD_LAZY | RTLD_LOCAL);
    void* fc = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
    void* m = dlopen("libm.so.6", RTLD_LAZY | RTLD_LOCAL);
    esito = cairo && fc && m;
    esito = esito && (*reinterpret_cast<void**>(&lib.atan2) = dlsym(m, "atan2"));
#define TROVA(nome) esito = esito && (*reinterpret_cast<void**>(&lib.nome) = dlsym(cairo, #nome));
    FUNZIONI_CAIRO(TROVA)
#undef TROVA
#define TROVA(nome) esito = esito && (*reinterpret_cast<void**>(&lib.nome) = dlsym(fc, #nome));
    FUNZIONI_FONTCONFIG(TROVA)
#undef TROVA
    if (!esito)
        scrivi_console("\nNon riesco a caricare le librerie di stampa (libcairo2, libfontconfig1):"
                       " installale per avere PDF, SVG e PNG.\n");
    return esito;
}

const double PUNTI_PNG = 150;  // dots per inch of the PNG pages
const char* const CARATTERE = "DejaVu Sans";
const double CASELLA_MASSIMA = 64;  // a small grid grows up to this cell side
const double LETTERA_PER_CASELLA = 0.55;  // a grid letter's type for the cell side
const double CORPO_MINIMO = 8;    // no type is smaller, on any page
const double RIGA_ELENCO = 1.4;   // a list line's height for its type
const double RIGA_ISTRUZIONI = 13;
const double DISTANZA_ELENCO = 26;  // from the grid's foot to the list's heading
const double TESTA_ELENCO = 18;     // from the heading to the first word
const double CORPO_ISTRUZIONI = 10;
const double CORPO_TITOLO = 24, TITOLO_MINIMO = 14;  // a long title shrinks to this, then wraps
const double SPAZIO_CHIAVI = 18;   // between the keys of a solutions page
const double ETICHETTA_CHIAVE = 30;  // a key's label above its grid
// A key's letters, for checking rather than reading, may be smaller than any other type, down to this.
const double LETTERA_CHIAVE_MINIMA = 6;

// Where things go on the page being drawn.
static const formato_carta* carta = &formati[0];
static double sinistra, destra;  // the text block's edges
static double pie;               // the text block's foot
static double testata;           // the heading's rule, under the title
static const contenuto_gioco* disegnato = &gioco;  // the puzzle drawn
static double casella, griglia_x, griglia_y;  // cell side and the grid's corner
static double corpo_elenco, colonna_elenco;   // word-list font size and column width
static int colonne_elenco;
static std::vector<std::string> istruzioni;  // the solver's page's instructions, line by line

static int lato()
{
    return disegnato->lato;
}

// The grid's columns and rows: a rectangle's or a shape's, else the square's side.
static int colonne()
{
    return disegnato->griglia.empty() ? lato() : static_cast<int>(disegnato->griglia[0].size());
}

static int righe()
{
    return disegnato->griglia.empty() ? lato() : static_cast<int>(disegnato->griglia.size());
}

static double centro_pagina()
{
    return (sinistra + destra) / 2;
}

// The page of the size asked: a loose page (`numero` 0) has even margins; a
// book's page has the wider inner margin on the side of the binding, left
// on an odd (right-hand) page, right on an even one.
static void imposta_pagina(int numero)
{
    carta = &formati[formato_pagine];
    double interno = carta->margine + (numero ? carta->rilegatura : 0);
    bool destra_del_libro = numero % 2 == 1;
    sinistra = destra_del_libro ? interno : carta->margine;
    destra = carta->larga - (destra_del_libro || numero == 0 ? carta->margine : interno);
    pie = carta->alta - carta->margine;
}

// An SVG page's text, kept as text for a layout program to edit: while
// `testi_svg` is set, each string drawn becomes a <text> element there, in
// the type and colour last chosen, instead of glyph outlines.
static std::string* testi_svg = nullptr;
static double corpo_scelto = 10;
static bool neretto_scelto = false;
static double colore_scelto[3] = {0, 0, 0};

static void colore(cairo_t* cr, double r, double g, double b)
{
    colore_scelto[0] = r;
    colore_scelto[1] = g;
    colore_scelto[2] = b;
    lib.cairo_set_source_rgb(cr, r, g, b);
}

static std::string testo_xml(const std::string& s)
{
    std::string t;
    for (char c : s)
        t += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : std::string(1, c);
    return t;
}

// A <text> element at (x, y), its baseline; `centrato` when x is its middle.
static void testo_svg(double x, double y, const std::string& s, bool centrato)
{
    char apertura[320];
    snprintf(apertura, sizeof apertura,
             "<text x=\"%.2f\" y=\"%.2f\" font-family=\"%s, sans-serif\" font-size=\"%.2f\"%s%s "
             "fill=\"#%02x%02x%02x\">",
             x, y, CARATTERE, corpo_scelto, neretto_scelto ? " font-weight=\"bold\"" : "",
             centrato ? " text-anchor=\"middle\"" : "", static_cast<int>(arrotondato(colore_scelto[0] * 255)),
             static_cast<int>(arrotondato(colore_scelto[1] * 255)), static_cast<int>(arrotondato(colore_scelto[2] * 255)));
    *testi_svg += apertura + testo_xml(s) + "</text>\n";
}

static void carattere(cairo_t* cr, double corpo, bool neretto)
{
    corpo_scelto = corpo;
    neretto_scelto = neretto;
    lib.cairo_select_font_face(cr, CARATTERE, CAIRO_FONT_SLANT_NORMAL,
                           neretto ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    lib.cairo_set_font_size(cr, corpo);
}

// The advances of each type measured, by character. cairo's width of a
// string is its glyphs' advances added up from the current point, a glyph
// for each character (the toy text calls neither kern nor shape): added up
// here from these, in the same order, it comes out the same to the last
// bit, without cairo converting the string and looking each glyph up again
// (a list is measured whole at each size tried). Each type is held by a
// reference, so that its address names no other while here.
struct avanzi_carattere {
    cairo_scaled_font_t* font;
    std::unordered_map<uint32_t, double> avanzo;
};
static std::vector<avanzi_carattere> avanzi;

static void dimentica_avanzi()
{
    for (avanzi_carattere& a : avanzi)
        lib.cairo_scaled_font_destroy(a.font);
    avanzi.clear();
}

static double larghezza_testo(cairo_t* cr, const std::string& s)
{
    cairo_scaled_font_t* f = lib.cairo_get_scaled_font(cr);
    size_t i = 0;
    while (i < avanzi.size() && avanzi[i].font != f)
        i++;
    if (i == avanzi.size())
        avanzi.push_back({lib.cairo_scaled_font_reference(f), {}});
    std::unordered_map<uint32_t, double>& avanzo = avanzi[i].avanzo;
    double x, y;
    lib.cairo_get_current_point(cr, &x, &y);
    double fine = x;
    for (size_t da = 0, dopo = 0; da < s.size(); da = dopo) {
        const long c = decodifica_utf8(s, &dopo);
        if (c <= 0) {  // bytes that are no character are cairo's to judge
            cairo_text_extents_t e;
            lib.cairo_text_extents(cr, s.c_str(), &e);
            return e.x_advance;
        }
        auto a = avanzo.find(static_cast<uint32_t>(c));
        if (a == avanzo.end()) {
            cairo_text_extents_t e;
            lib.cairo_scaled_font_text_extents(f, s.substr(da, dopo - da).c_str(), &e);
            a = avanzo.emplace(static_cast<uint32_t>(c), e.x_advance).first;
        }
        fine += a->second;
    }
    return fine - x;
}

static void testo_centrato(cairo_t* cr, double cx, double y, const std::string& s)
{
    if (testi_svg) {
        testo_svg(cx, y, s, true);
        return;
    }
    lib.cairo_move_to(cr, cx - larghezza_testo(cr, s) / 2, y);
    lib.cairo_show_text(cr, s.c_str());
}

static void testo_a(cairo_t* cr, double x, double y, const std::string& s)
{
    if (testi_svg) {
        testo_svg(x, y, s, false);
        return;
    }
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
    const contenuto_gioco& g = *disegnato;
    std::string s = "Cerca nella griglia le parole dell'elenco: si leggono " + g.versi +
                    ", e possono incrociarsi.";
    if (g.frase.empty())
        return s;
    size_t n = g.soluzione.size();
    return s + " Cancellate tutte, " + (n == 1 ? "la lettera rimasta" : "le " + std::to_string(n) +
           " lettere rimaste, lette riga per riga da sinistra a destra,") + " " +
           (n == 1 ? "d\xc3\xa0" : "danno") + " la soluzione: " + lunghezze_frase(g.frase) + ".";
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

// The rows of the tallest column once the list is in `colonne_elenco` columns.
static int righe_per_colonna()
{
    std::vector<std::pair<std::string, bool>> righe = righe_elenco();
    int n = static_cast<int>(righe.size());
    for (int per = (n + colonne_elenco - 1) / colonne_elenco;; per++)
        if (posti_elenco(righe, per).back().colonna < colonne_elenco)
            return per;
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

static void centra_griglia()
{
    griglia_x = centro_pagina() - casella * colonne() / 2;
}

// Picks the cell side and the list's type so that both fit under the
// heading, a grid letter no smaller than the list's type and no type under
// CORPO_MINIMO. 0 when they cannot: the grid then takes the page alone, and
// the list a page of its own (see impagina_elenco).
static int impagina(cairo_t* cr)
{
    const double larghezza = destra - sinistra;
    carattere(cr, CORPO_ISTRUZIONI, false);
    istruzioni = a_capo(cr, testo_istruzioni(), larghezza);
    griglia_y = testata + 16 + istruzioni.size() * RIGA_ISTRUZIONI + 8;
    const double spazio = pie - griglia_y;
    for (corpo_elenco = 11; corpo_elenco >= CORPO_MINIMO; corpo_elenco -= 0.5) {
        carattere(cr, corpo_elenco, false);
        colonne(cr, larghezza);
        casella = std::min({CASELLA_MASSIMA, larghezza / colonne(), (spazio - altezza_elenco()) / righe()});
        if (casella * LETTERA_PER_CASELLA >= corpo_elenco) {
            centra_griglia();
            return 1;
        }
    }
    casella = std::min({CASELLA_MASSIMA, larghezza / colonne(), spazio / righe()});
    centra_griglia();
    return 0;
}

// The list alone under the heading: the largest type from 11 points that
// lets it fit, not under CORPO_MINIMO. Where the list starts.
static double impagina_elenco(cairo_t* cr)
{
    const double larghezza = destra - sinistra, y = testata + 8;
    for (corpo_elenco = 11; corpo_elenco > CORPO_MINIMO; corpo_elenco -= 0.5) {
        carattere(cr, corpo_elenco, false);
        colonne(cr, larghezza);
        if (y + altezza_elenco() <= pie)
            break;
    }
    carattere(cr, corpo_elenco, false);
    colonne(cr, larghezza);
    return y + DISTANZA_ELENCO;
}

static double centro_x(int colonna)
{
    return griglia_x + (colonna + 0.5) * casella;
}

static double centro_y(int riga)
{
    return griglia_y + (riga + 0.5) * casella;
}

// The title's lines as the heading sets them: a long one gets smaller type
// down to TITOLO_MINIMO, then goes on as many lines as it needs. Leaves its
// type set, its size in *corpo, and `testata` where its rule goes.
static std::vector<std::string> righe_titolo(cairo_t* cr, const std::string& testo, double* corpo)
{
    const double larghezza = destra - sinistra;
    *corpo = CORPO_TITOLO;
    for (carattere(cr, *corpo, true); *corpo > TITOLO_MINIMO && larghezza_testo(cr, testo) > larghezza;)
        carattere(cr, *corpo -= 1, true);
    std::vector<std::string> righe = a_capo(cr, testo, larghezza);
    testata = carta->margine + *corpo * 1.15 + (righe.size() - 1) * *corpo * 1.2 + 14;
    return righe;
}

// The title centred above a rule; sets `testata`.
static void intestazione(cairo_t* cr, const std::string& testo)
{
    colore(cr, 0, 0, 0);
    double corpo;
    std::vector<std::string> righe = righe_titolo(cr, testo, &corpo);
    for (size_t i = 0; i < righe.size(); i++)
        testo_centrato(cr, centro_pagina(), carta->margine + corpo * (1.15 + 1.2 * i), righe[i]);
    lib.cairo_set_line_width(cr, 0.8);
    lib.cairo_move_to(cr, sinistra, testata);
    lib.cairo_line_to(cr, destra, testata);
    lib.cairo_stroke(cr);
}

// Fills the solution cells: a soft yellow on the key, nothing on the solver's page.
static void caselle_soluzione(cairo_t* cr)
{
    colore(cr, 1.0, 0.90, 0.45);
    for (const casella_gioco& c : disegnato->soluzione)
        lib.cairo_rectangle(cr, griglia_x + c.colonna * casella, griglia_y + c.riga * casella, casella, casella);
    lib.cairo_fill(cr);
}

// A shaped grid's lines: each cell of the shape's own sides, then its outline
// in the frame's line, wherever a cell of it faces none.
static void reticolo_sagomato(cairo_t* cr)
{
    const contenuto_gioco& g = *disegnato;
    auto dentro = [&](int r, int k) {
        return r >= 0 && k >= 0 && r < righe() && k < colonne() && !fuori_forma(g, r, k);
    };
    colore(cr, 0.45, 0.45, 0.45);
    lib.cairo_set_line_width(cr, 0.5);
    for (int r = 0; r < righe(); r++)
        for (int k = 0; k < colonne(); k++)
            if (dentro(r, k))
                lib.cairo_rectangle(cr, griglia_x + k * casella, griglia_y + r * casella, casella, casella);
    lib.cairo_stroke(cr);
    colore(cr, 0, 0, 0);
    lib.cairo_set_line_width(cr, std::min(1.6, casella * 0.1));
    lib.cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    for (int r = 0; r < righe(); r++)
        for (int k = 0; k < colonne(); k++) {
            if (!dentro(r, k))
                continue;
            const double x = griglia_x + k * casella, y = griglia_y + r * casella;
            const int lati[4][4] = {{-1, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {0, -1, 0, 0}};  // N, E, S, O
            for (const auto& l : lati) {
                if (dentro(r + l[0], k + l[1]))
                    continue;
                const bool verticale = l[1] != 0;
                lib.cairo_move_to(cr, x + l[2] * casella, y + l[3] * casella);
                lib.cairo_rel_line_to(cr, verticale ? 0 : casella, verticale ? casella : 0);
            }
        }
    lib.cairo_stroke(cr);
    lib.cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

static void reticolo(cairo_t* cr)
{
    if (!disegnato->assente.empty())
        return reticolo_sagomato(cr);
    const int larga = colonne(), alta = righe();
    colore(cr, 0.45, 0.45, 0.45);
    lib.cairo_set_line_width(cr, 0.5);
    for (int i = 1; i < std::max(larga, alta); i++) {
        if (i < larga) {
            lib.cairo_move_to(cr, griglia_x + i * casella, griglia_y);
            lib.cairo_rel_line_to(cr, 0, alta * casella);
        }
        if (i < alta) {
            lib.cairo_move_to(cr, griglia_x, griglia_y + i * casella);
            lib.cairo_rel_line_to(cr, larga * casella, 0);
        }
    }
    lib.cairo_stroke(cr);
    colore(cr, 0, 0, 0);
    lib.cairo_set_line_width(cr, std::min(1.6, casella * 0.1));
    lib.cairo_rectangle(cr, griglia_x, griglia_y, larga * casella, alta * casella);
    lib.cairo_stroke(cr);
}

static bool di_soluzione(int riga, int colonna)
{
    for (const casella_gioco& c : disegnato->soluzione)
        if (c.riga == riga && c.colonna == colonna)
            return true;
    return false;
}

// Sets a grid letter's type and colour: on the key the phrase's are bold and red.
static void stile_lettera(cairo_t* cr, bool evidente)
{
    carattere(cr, casella * LETTERA_PER_CASELLA, evidente);
    if (evidente)
        colore(cr, 0.70, 0.05, 0.05);
    else
        colore(cr, 0, 0, 0);
}

// Grid letters in one type and colour, drawn by one call: glyph for glyph
// what a call for each would draw, without a command (and its type looked
// up again) for every cell.
struct fila_lettere {
    std::string testo;
    std::vector<cairo_glyph_t> glifi;
    std::vector<cairo_text_cluster_t> gruppi;
};

// Adds `s` with its first glyph at (x, y), as cairo_show_text would place
// it: from the current point, which cairo keeps in fixed point.
static void in_fila(cairo_t* cr, double x, double y, const std::string& s, fila_lettere* fila)
{
    lib.cairo_move_to(cr, x, y);
    lib.cairo_get_current_point(cr, &x, &y);
    cairo_scaled_font_t* f = lib.cairo_get_scaled_font(cr);
    cairo_glyph_t* glifi = nullptr;
    cairo_text_cluster_t* gruppi = nullptr;
    int n = 0, m = 0;
    cairo_text_cluster_flags_t verso;
    if (lib.cairo_scaled_font_text_to_glyphs(f, x, y, s.data(), static_cast<int>(s.size()), &glifi, &n,
                                             &gruppi, &m, &verso) == CAIRO_STATUS_SUCCESS) {
        fila->testo += s;
        fila->glifi.insert(fila->glifi.end(), glifi, glifi + n);
        fila->gruppi.insert(fila->gruppi.end(), gruppi, gruppi + m);
    }
    lib.cairo_glyph_free(glifi);
    lib.cairo_text_cluster_free(gruppi);
}

static void disegna_fila(cairo_t* cr, fila_lettere* fila)
{
    if (!fila->glifi.empty())
        lib.cairo_show_text_glyphs(cr, fila->testo.data(), static_cast<int>(fila->testo.size()), fila->glifi.data(),
                                   static_cast<int>(fila->glifi.size()), fila->gruppi.data(),
                                   static_cast<int>(fila->gruppi.size()), static_cast<cairo_text_cluster_flags_t>(0));
    *fila = fila_lettere();
}

// The letters as the solver sees them, centred in their cells, a run of
// cells in the same type drawn at once; on the key the phrase's stand out.
static void lettere_griglia(cairo_t* cr, bool chiave)
{
    cairo_text_extents_t e;
    fila_lettere fila;
    int stile = -1;  // of the run
    for (int r = 0; r < righe(); r++)
        for (int k = 0; k < colonne(); k++) {
            if (fuori_forma(*disegnato, r, k))
                continue;
            int evidente = chiave && di_soluzione(r, k);
            if (evidente != stile || testi_svg) {
                disegna_fila(cr, &fila);
                stile_lettera(cr, evidente);
                lib.cairo_text_extents(cr, "H", &e);
                stile = evidente;
            }
            const std::string& s = disegnato->griglia[r][k];
            double y = centro_y(r) - e.y_bearing / 2;
            if (testi_svg)
                testo_centrato(cr, centro_x(k), y, s);
            else
                in_fila(cr, centro_x(k) - larghezza_testo(cr, s) / 2, y, s, &fila);
        }
    disegna_fila(cr, &fila);
}

// The list from `y`: its heading, then its lines in columns.
static void elenco(cairo_t* cr, double y)
{
    std::vector<std::pair<std::string, bool>> righe = righe_elenco();
    std::vector<posto_riga> posti = posti_elenco(righe, righe_per_colonna());
    int usate = posti.empty() ? 1 : posti.back().colonna + 1;
    double larghezza = usate * colonna_elenco - 2 * corpo_elenco;
    double x0 = std::max(sinistra, centro_pagina() - larghezza / 2);
    colore(cr, 0, 0, 0);
    carattere(cr, 11, true);
    testo_a(cr, x0, y, "Parole da trovare: " + std::to_string(parole_stampate.size()));
    for (size_t i = 0; i < righe.size(); i++) {
        carattere(cr, corpo_elenco, righe[i].second);
        testo_a(cr, x0 + posti[i].colonna * colonna_elenco,
                y + TESTA_ELENCO + posti[i].riga * corpo_elenco * RIGA_ELENCO, righe[i].first);
    }
}

// A stroke of the current path. On a vector page the tolerance only sizes
// the stroke's bounds, which cairo works out by flattening the stroke (most
// of what a curved stroke costs it): `tolleranza` as coarse as keeps those
// bounds from being empty, the path's own curves built before at the fine
// default, so the page's bytes are those of the default. An image page is
// drawn with the default.
static void tratto(cairo_t* cr, double tolleranza)
{
    bool vettoriale = lib.cairo_surface_get_type(lib.cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE;
    double fine = lib.cairo_get_tolerance(cr);
    if (vettoriale)
        lib.cairo_set_tolerance(cr, tolleranza);
    lib.cairo_stroke(cr);
    lib.cairo_set_tolerance(cr, fine);
}

// Each word's path on the key, in its own colour: a soft band over its
// cells, then a thin outline round them. A band is one round-capped line
// (a path of two points where its outline takes some thirty numbers); the
// bands are translucent, each its own stroke, so that overlaps show darker;
// their order does not show, and one colour's go together. The outlines,
// opaque, over every band, in the words' order as before: where two meet,
// the later word's is on top.
static void percorsi(cairo_t* cr)
{
    static const double colori[8][3] = {{0.85, 0.20, 0.15}, {0.10, 0.40, 0.80}, {0.15, 0.55, 0.20},
                                        {0.80, 0.50, 0.00}, {0.55, 0.25, 0.70}, {0.00, 0.55, 0.60},
                                        {0.75, 0.15, 0.50}, {0.35, 0.35, 0.35}};
    const double raggio = casella * 0.36, filo = std::max(0.6, casella * 0.05);
    const size_t n = parole_stampate.size();
    lib.cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    lib.cairo_set_line_width(cr, 2 * raggio);
    for (size_t k = 0; k < 8; k++)
        for (size_t i = k; i < n; i += 8) {
            const parola_stampata& p = parole_stampate[i];
            lib.cairo_move_to(cr, centro_x(p.x0 - 1), centro_y(p.y0 - 1));
            lib.cairo_line_to(cr, centro_x(p.x1 - 1), centro_y(p.y1 - 1));
            lib.cairo_set_source_rgba(cr, colori[k][0], colori[k][1], colori[k][2], 0.10);
            tratto(cr, raggio);
        }
    lib.cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    lib.cairo_set_line_width(cr, filo);
    for (size_t i = 0; i < n; i++) {
        const parola_stampata& p = parole_stampate[i];
        double x0 = centro_x(p.x0 - 1), y0 = centro_y(p.y0 - 1), x1 = centro_x(p.x1 - 1), y1 = centro_y(p.y1 - 1);
        double angolo = lib.atan2(y1 - y0, x1 - x0);
        lib.cairo_arc(cr, x1, y1, raggio, angolo - M_PI / 2, angolo + M_PI / 2);
        lib.cairo_arc(cr, x0, y0, raggio, angolo + M_PI / 2, angolo + 3 * M_PI / 2);
        lib.cairo_close_path(cr);
        colore(cr, colori[i % 8][0], colori[i % 8][1], colori[i % 8][2]);
        tratto(cr, filo / 2);
    }
}

// The key's grid in a box, as large as it fits, centred across it, from its top.
static void chiave_in(cairo_t* cr, double x, double y, double larga, double alta)
{
    casella = std::min({CASELLA_MASSIMA, larga / colonne(), alta / righe()});
    griglia_x = x + (larga - casella * colonne()) / 2;
    griglia_y = y;
    caselle_soluzione(cr);
    percorsi(cr);
    reticolo(cr);
    lettere_griglia(cr, true);
}

// The solver's page under `titolo`: instructions, grid and, unless it goes
// on a page of its own, the list. 1 when the list is on it.
static int pagina_gioco(cairo_t* cr, const std::string& testa)
{
    intestazione(cr, testa);
    int con_elenco = impagina(cr);
    colore(cr, 0, 0, 0);
    carattere(cr, CORPO_ISTRUZIONI, false);
    for (size_t i = 0; i < istruzioni.size(); i++)
        testo_a(cr, sinistra, testata + 20 + i * RIGA_ISTRUZIONI, istruzioni[i]);
    reticolo(cr);
    lettere_griglia(cr, false);
    if (con_elenco)
        elenco(cr, griglia_y + righe() * casella + DISTANZA_ELENCO);
    return con_elenco;
}

// The list's own page, facing its grid.
static void pagina_elenco(cairo_t* cr, const std::string& testa)
{
    intestazione(cr, testa);
    elenco(cr, impagina_elenco(cr));
}

// Under the key's grid: the phrase as written, or what the empty cells are for.
static void sotto_la_chiave(cairo_t* cr)
{
    const contenuto_gioco& g = *disegnato;
    double y = griglia_y + righe() * casella + 34;
    colore(cr, 0, 0, 0);
    size_t n = g.soluzione.size();
    if (!g.frase.empty()) {
        carattere(cr, 16, true);
        testo_centrato(cr, centro_pagina(), y, "Soluzione: " + maiuscole(g.frase));
        carattere(cr, 10, false);
        testo_centrato(cr, centro_pagina(), y + 18,
                       quante(n, "lettera", "lettere") + " " + lunghezze_frase(g.frase) + ", " +
                           (n == 1 ? "evidenziata" : "evidenziate") + " nella griglia");
        return;
    }
    carattere(cr, 11, false);
    std::string testo = n == 1 ? "La casella evidenziata \xc3\xa8 vuota: va riempita a mano con la lettera della soluzione."
                               : "Le " + std::to_string(n) + " caselle evidenziate sono vuote: vanno riempite a mano "
                                 "con le lettere della soluzione, nell'ordine di lettura.";
    std::vector<std::string> righe = a_capo(cr, testo, destra - sinistra);
    for (size_t i = 0; i < righe.size(); i++)
        testo_centrato(cr, centro_pagina(), y + i * 15, righe[i]);
}

// The grid's size as the key's foot gives it: the side, or columns by rows and the shape's name.
static std::string misura_griglia()
{
    const contenuto_gioco& g = *disegnato;
    if (g.forma.empty())
        return std::to_string(lato());
    std::string s = std::to_string(colonne()) + "\xc3\x97" + std::to_string(righe());
    return g.forma == "rettangolo" ? s : s + ", forma " + g.forma;
}

static void pagina_soluzione(cairo_t* cr)
{
    intestazione(cr, disegnato->titolo + " \xe2\x80\x94 soluzione");
    chiave_in(cr, sinistra, testata + 20, destra - sinistra, pie - 80 - testata - 20);
    sotto_la_chiave(cr);
    colore(cr, 0.4, 0.4, 0.4);
    carattere(cr, CORPO_MINIMO, false);
    testo_a(cr, sinistra, carta->alta - carta->margine / 2,
            "Lato " + misura_griglia() + " \xc2\xb7 " + quante(parole_stampate.size(), "parola", "parole") +
                " \xc2\xb7 seme " + std::to_string(disegnato->seme) +
                (disegnato->vocabolario.empty() ? "" : " \xc2\xb7 vocabolario " + disegnato->vocabolario));
}

static int elenco_con_griglia = 1;  // 0 when the last solver's page drawn left its list apart

// A loose puzzle's page: 1 the solver's (with its list when it fits), 2 the
// key, 3 the list on a page of its own.
static void pagina(cairo_t* cr, int numero)
{
    disegnato = &gioco;
    imposta_pagina(0);
    if (numero == 1)
        elenco_con_griglia = pagina_gioco(cr, gioco.titolo);
    else if (numero == 3)
        pagina_elenco(cr, gioco.titolo + " \xe2\x80\x94 parole");
    else
        pagina_soluzione(cr);
}

// 1 when the grid and its list fit one page of the size asked, each legible.
static int elenco_nella_pagina(cairo_t* cr, const std::string& testa)
{
    imposta_pagina(1);
    double corpo;
    righe_titolo(cr, testa, &corpo);
    return impagina(cr);
}

// A page's file as cairo writes it: cairo hands its bytes over a few at a
// time (some six hundred writes for a puzzle's PDF), so they are kept here
// and the temporary file written at once, when complete.
struct flusso_pagina {
    int fd;
    std::string dati;
};

static cairo_status_t scrivi_flusso(void* chiusura, const unsigned char* dati, unsigned int n)
{
    static_cast<flusso_pagina*>(chiusura)->dati.append(reinterpret_cast<const char*>(dati), n);
    return CAIRO_STATUS_SUCCESS;
}

// Finishes a vector surface; 1 when it succeeded.
static int finisci(cairo_surface_t* s)
{
    dimentica_avanzi();
    lib.cairo_surface_finish(s);
    int esito = lib.cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    lib.cairo_surface_destroy(s);
    return esito;
}

static int scrivi_file_pagina(const flusso_pagina& f)
{
    return scrivi_tutto(f.fd, f.dati.data(), f.dati.size());
}

static void avvisa_elenco_a_parte(size_t quanti_giochi)
{
    scrivi_console("\nIn una pagina %s la griglia e l'elenco delle parole non stanno insieme "
                   "leggibili%s: l'elenco va nella pagina a fianco.\n",
                   formati[formato_pagine].nome,
                   quanti_giochi > 1 ? (" (" + std::to_string(quanti_giochi) + " giochi)").c_str() : "");
}

static int scrivi_pdf(const char* nome)
{
    errno = 0;  // for the reason of a failed write
    flusso_pagina f = {inizia_uscita(nome), {}};
    if (f.fd < 0)
        return 0;
    imposta_pagina(0);
    cairo_surface_t* s = lib.cairo_pdf_surface_create_for_stream(scrivi_flusso, &f, carta->larga, carta->alta);
    lib.cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, gioco.titolo.c_str());
    lib.cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "dorvelta");
    cairo_t* cr = lib.cairo_create(s);
    disegnato = &gioco;
    imposta_pagina(0);
    int con_elenco = pagina_gioco(cr, gioco.titolo);
    lib.cairo_show_page(cr);
    if (!con_elenco) {
        avvisa_elenco_a_parte(1);
        pagina(cr, 3);
        lib.cairo_show_page(cr);
    }
    pagina(cr, 2);
    lib.cairo_show_page(cr);
    int esito = lib.cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    lib.cairo_destroy(cr);
    return finisci(s) && esito && scrivi_file_pagina(f);
}

// An SVG page, its text as <text> elements over cairo's drawing: cairo's
// file is kept in memory, the text put in before its end, then written.
static int scrivi_svg(const char* nome, int numero)
{
    errno = 0;  // for the reason of a failed write
    flusso_pagina f = {inizia_uscita(nome), {}};
    if (f.fd < 0)
        return 0;
    std::string testi;
    imposta_pagina(0);
    cairo_surface_t* s = lib.cairo_svg_surface_create_for_stream(scrivi_flusso, &f, carta->larga, carta->alta);
    cairo_t* cr = lib.cairo_create(s);
    testi_svg = &testi;
    pagina(cr, numero);
    testi_svg = nullptr;
    int esito = lib.cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    lib.cairo_destroy(cr);
    esito = finisci(s) && esito;
    size_t fine = f.dati.rfind("</svg>");
    if (fine == std::string::npos)
        return 0;
    f.dati.insert(fine, "<g id=\"testo\">\n" + testi + "</g>\n");
    return esito && scrivi_file_pagina(f);
}

static int scrivi_png(const char* nome, int numero)
{
    errno = 0;  // for the reason of a failed write
    flusso_pagina f = {inizia_uscita(nome), {}};
    if (f.fd < 0)
        return 0;
    const double scala = PUNTI_PNG / 72;
    imposta_pagina(0);
    cairo_surface_t* s = lib.cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(arrotondato(carta->larga * scala)),
        static_cast<int>(arrotondato(carta->alta * scala)));
    cairo_t* cr = lib.cairo_create(s);
    colore(cr, 1, 1, 1);
    lib.cairo_paint(cr);
    lib.cairo_scale(cr, scala, scala);
    pagina(cr, numero);
    int esito = lib.cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    lib.cairo_destroy(cr);
    dimentica_avanzi();
    esito = lib.cairo_surface_write_to_png_stream(s, scrivi_flusso, &f) == CAIRO_STATUS_SUCCESS && esito;
    lib.cairo_surface_destroy(s);
    return esito && scrivi_file_pagina(f);
}

static int riuscito(int esito, const std::string& nome)
{
    if (!esito)
        scrivi_non_scritto(nome, errno);
    return esito;
}

// One-page formats: the puzzle under the given name, the answer key beside it.
// When the list cannot stand beside the grid, it is a third page, in a file of its own.
static int scrivi_due(const char* nome, int (*scrivi)(const char*, int))
{
    std::string seconda = nome_seconda_pagina(nome), terza = nome_pagina_elenco(nome);
    if (!riuscito(scrivi(nome, 1), nome) || !riuscito(scrivi(seconda.c_str(), 2), seconda))
        return 0;
    if (!elenco_con_griglia) {
        avvisa_elenco_a_parte(1);
        if (!riuscito(scrivi(terza.c_str(), 3), terza))
            return 0;
        annuncia_dopo("\nIl gioco da stampare è nei file: " + std::string(nome) + ", " + terza + " e " +
                      seconda + "\n");
        return 1;
    }
    annuncia_dopo("\nIl gioco da stampare è nei file: " + std::string(nome) + " e " + seconda + "\n");
    return 1;
}

// The title page: the book's title large in the upper third, what it holds under it.
static void frontespizio(cairo_t* cr, const std::string& testa, size_t giochi)
{
    colore(cr, 0, 0, 0);
    carattere(cr, 30, true);
    double y = carta->alta / 3;
    for (const std::string& riga : a_capo(cr, testa, destra - sinistra)) {
        testo_centrato(cr, centro_pagina(), y, riga);
        y += 36;
    }
    carattere(cr, 14, false);
    testo_centrato(cr, centro_pagina(), y + 20, quante(giochi, "gioco", "giochi") + " con le soluzioni");
}

static void numero_pagina(cairo_t* cr, int numero)
{
    colore(cr, 0.3, 0.3, 0.3);
    carattere(cr, 9, false);
    testo_centrato(cr, centro_pagina(), carta->alta - carta->margine / 2, std::to_string(numero));
}

static std::string titolo_numerato(long numero, const contenuto_gioco& g)
{
    return std::to_string(numero) + ". " + g.titolo;
}

// A solutions page's boxes: columns and rows for `chiavi` keys, and each
// box's size, its label included, under the heading set by righe_titolo.
struct scatole_chiavi {
    int colonne, righe;
    double larga, alta;
};
static scatole_chiavi scatole(int chiavi)
{
    scatole_chiavi s;
    s.colonne = chiavi >= 4 ? 2 : 1;
    s.righe = (chiavi + s.colonne - 1) / s.colonne;
    s.larga = (destra - sinistra - SPAZIO_CHIAVI * (s.colonne - 1)) / s.colonne;
    s.alta = (pie - testata - 16 - SPAZIO_CHIAVI * (s.righe - 1)) / s.righe;
    return s;
}

// The keys a solutions page holds for grids of side `n`: as many as the
// page size asks, fewer when their letters would be under LETTERA_CHIAVE_MINIMA.
static int chiavi_per_pagina(int n)
{
    for (int k = carta->chiavi; k > 1; k /= 2) {
        scatole_chiavi s = scatole(k);
        if (std::min(s.larga, s.alta - ETICHETTA_CHIAVE) / n * LETTERA_PER_CASELLA >= LETTERA_CHIAVE_MINIMA)
            return k;
    }
    return 1;
}

// A key's label: its puzzle's number and phrase, or what its cells are for.
static std::string etichetta_chiave(long numero, const contenuto_gioco& g)
{
    return std::to_string(numero) + ". " +
           (g.frase.empty() ? quante(g.soluzione.size(), "casella vuota", "caselle vuote") +
                                  " da riempire"
                            : maiuscole(g.frase));
}

static void pagina_soluzioni(cairo_t* cr, const pagina_libro& p, const std::vector<contenuto_gioco>& giochi,
                             const std::vector<long>& numeri, int chiavi)
{
    intestazione(cr, "Soluzioni");
    scatole_chiavi s = scatole(chiavi);
    for (size_t j = 0; j < p.giochi.size(); j++) {
        size_t i = p.giochi[j];
        double x = sinistra + static_cast<double>(j % s.colonne) * (s.larga + SPAZIO_CHIAVI);
        double y = testata + 16 + static_cast<double>(j / s.colonne) * (s.alta + SPAZIO_CHIAVI);
        disegnato = &giochi[i];
        raccogli_parole_di(giochi[i]);
        colore(cr, 0, 0, 0);
        carattere(cr, 10, true);
        std::vector<std::string> righe = a_capo(cr, etichetta_chiave(numeri[i], giochi[i]), s.larga);
        for (size_t r = 0; r < righe.size(); r++)
            testo_centrato(cr, x + s.larga / 2, y + 10 + r * 12, righe[r]);
        double sotto = std::max(ETICHETTA_CHIAVE, righe.size() * 12.0 + 6);
        chiave_in(cr, x, y + sotto, s.larga, s.alta - sotto);
    }
}

// A page of the book's outline, pointing at page `numero`; its id.
static int voce_indice(cairo_surface_t* s, int sopra, const std::string& testo, int numero, bool aperta)
{
    std::string destinazione = "page=" + std::to_string(numero);
    return lib.cairo_pdf_surface_add_outline(s, sopra, testo.c_str(), destinazione.c_str(),
                                             aperta ? CAIRO_PDF_OUTLINE_FLAG_OPEN
                                                    : static_cast<cairo_pdf_outline_flags_t>(0));
}

// Draws page `numero` of the book as the plan has it, with its outline entries.
static void pagina_del_libro(cairo_t* cr, cairo_surface_t* s, const pagina_libro& p, int numero,
                             const std::vector<contenuto_gioco>& giochi, const std::vector<long>& numeri,
                             const std::string& titolo_libro, int chiavi, int* soluzioni)
{
    imposta_pagina(numero);
    if (p.tipo == PAGINA_FRONTESPIZIO) {
        frontespizio(cr, titolo_libro, giochi.size());
        voce_indice(s, CAIRO_PDF_OUTLINE_ROOT, titolo_libro, numero, false);
        return;
    }
    if (p.tipo == PAGINA_BIANCA)
        return;
    if (p.tipo == PAGINA_SOLUZIONI) {
        if (*soluzioni < 0)
            *soluzioni = voce_indice(s, CAIRO_PDF_OUTLINE_ROOT, "Soluzioni", numero, false);
        for (size_t i : p.giochi)
            voce_indice(s, *soluzioni, "Soluzione " + std::to_string(numeri[i]), numero, false);
        pagina_soluzioni(cr, p, giochi, numeri, chiavi);
    } else {
        size_t i = p.giochi[0];
        disegnato = &giochi[i];
        raccogli_parole_di(giochi[i]);
        std::string testa = titolo_numerato(numeri[i], giochi[i]);
        if (p.tipo == PAGINA_GIOCO) {
            voce_indice(s, CAIRO_PDF_OUTLINE_ROOT, testa, numero, false);
            pagina_gioco(cr, testa);
        } else {
            pagina_elenco(cr, testa + " \xe2\x80\x94 parole");
        }
    }
    numero_pagina(cr, numero);
}

// Which of the book's puzzles have their list on a page of their own.
static std::vector<bool> elenchi_a_parte(cairo_t* cr, const std::vector<contenuto_gioco>& giochi,
                                         const std::vector<long>& numeri)
{
    std::vector<bool> a_parte;
    for (size_t i = 0; i < giochi.size(); i++) {
        disegnato = &giochi[i];
        raccogli_parole_di(giochi[i]);
        a_parte.push_back(!elenco_nella_pagina(cr, titolo_numerato(numeri[i], giochi[i])));
    }
    return a_parte;
}

// The font configuration read and both weights of the page font opened, as
// the first measure of a text would otherwise do on the first page. No
// surface is made for it: the SVG pages name theirs by a count of surfaces.
// Measured unhinted, as on a vector page: the font's hinting program is not
// run for a measure that only opens the font (1.2 M instructions).
static void apri_carattere()
{
    cairo_matrix_t unita;
    lib.cairo_matrix_init_identity(&unita);
    cairo_font_options_t* opzioni = lib.cairo_font_options_create();
    lib.cairo_font_options_set_hint_style(opzioni, CAIRO_HINT_STYLE_NONE);
    lib.cairo_font_options_set_hint_metrics(opzioni, CAIRO_HINT_METRICS_OFF);
    for (bool neretto : {false, true}) {
        cairo_font_face_t* faccia = lib.cairo_toy_font_face_create(
            CARATTERE, CAIRO_FONT_SLANT_NORMAL, neretto ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_scaled_font_t* f = lib.cairo_scaled_font_create(faccia, &unita, &unita, opzioni);
        cairo_text_extents_t e;
        lib.cairo_scaled_font_text_extents(f, "Aa", &e);
        lib.cairo_scaled_font_destroy(f);
        lib.cairo_font_face_destroy(faccia);
    }
    lib.cairo_font_options_destroy(opzioni);
}

// The page font's files, where Debian's fonts-dejavu-core puts them, and
// what fontconfig would read of each to match it.
static const struct {
    const char* file;
    const char* stile;
    double peso;
} FILE_CARATTERE[] = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Book", FC_WEIGHT_BOOK},
                      {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "Bold", FC_WEIGHT_BOLD}};

// A font of the configuration, described as fontconfig would find it in
// the file, less the characters it covers: reading those from the file is
// what made adding it cost (4 M instructions for the two), and a match by
// family, weight and slant among these two needs none.
static FcPattern* descrizione(const char* file, const char* stile, double peso)
{
    FcPattern* p = lib.FcPatternCreate();
    if (p && lib.FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(CARATTERE)) &&
        lib.FcPatternAddString(p, FC_STYLE, reinterpret_cast<const FcChar8*>(stile)) &&
        lib.FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN) && lib.FcPatternAddDouble(p, FC_WEIGHT, peso) &&
        lib.FcPatternAddDouble(p, FC_WIDTH, FC_WIDTH_NORMAL) &&
        lib.FcPatternAddString(p, FC_FILE, reinterpret_cast<const FcChar8*>(file)) &&
        lib.FcPatternAddInteger(p, FC_INDEX, 0) && lib.FcPatternAddBool(p, FC_OUTLINE, FcTrue) &&
        lib.FcPatternAddBool(p, FC_SCALABLE, FcTrue) &&
        lib.FcPatternAddString(p, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType")))
        return p;
    if (p)
        lib.FcPatternDestroy(p);
    return nullptr;
}

// Makes the font configuration hold the page font's two files and nothing
// else, instead of reading the system's XML files (some 6 ms a process).
// Vector pages take neither hinting nor antialiasing from it, only the
// files matched, so they come out the same. The PNG pages are drawn with
// the system's hinting, and without these files the system's configuration
// finds another font: both keep it.
static void configura_caratteri()
{
    if (file_png)
        return;
    for (const auto& f : FILE_CARATTERE)
        if (access(f.file, R_OK) != 0)
            return;
    FcConfig* propria = lib.FcConfigCreate();
    bool pronta = propria && lib.FcConfigBuildFonts(propria);  // an empty set of the system's fonts
    FcFontSet* caratteri = pronta ? lib.FcConfigGetFonts(propria, FcSetSystem) : nullptr;
    for (const auto& f : FILE_CARATTERE) {
        FcPattern* p = caratteri ? descrizione(f.file, f.stile, f.peso) : nullptr;
        pronta = pronta && p && lib.FcFontSetAdd(caratteri, p);  // which then owns it
    }
    if (pronta)
        lib.FcConfigSetCurrent(propria);  // takes a reference of its own
    if (propria)
        lib.FcConfigDestroy(propria);
}

static bool carattere_aperto = false;

// The libraries loaded, the font configuration made and the page font
// opened, unless already; 1 when ready, 0 after a message.
static int apri_pagine()
{
    if (carattere_aperto)
        return 1;
    if (!carica_librerie())
        return 0;
    configura_caratteri();
    apri_carattere();
    carattere_aperto = true;
    return 1;
}

int prepara_pagine()
{
    if (!file_pdf && !file_svg && !file_png)
        return 1;
    return apri_pagine();
}

static void rilascia_librerie()
{
    // Hands back the font caches so that leak checkers see a clean exit.
    dimentica_avanzi();
    lib.cairo_debug_reset_static_data();
    lib.FcFini();
    carattere_aperto = false;
}

void libera_pagine()
{
    if (carattere_aperto)
        rilascia_librerie();
}

static int disegna_libro(const std::string& nome, const std::vector<contenuto_gioco>& giochi,
                         const std::vector<long>& numeri, const std::string& titolo_libro,
                         bool frontespizio)
{
    flusso_pagina f = {inizia_uscita(nome), {}};
    if (f.fd < 0)
        return 0;
    imposta_pagina(1);
    cairo_surface_t* s = lib.cairo_pdf_surface_create_for_stream(scrivi_flusso, &f, carta->larga, carta->alta);
    lib.cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, titolo_libro.c_str());
    lib.cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "dorvelta");
    cairo_t* cr = lib.cairo_create(s);
    std::vector<bool> a_parte = elenchi_a_parte(cr, giochi, numeri);
    imposta_pagina(1);
    double corpo;
    righe_titolo(cr, "Soluzioni", &corpo);
    int chiavi = chiavi_per_pagina(giochi.empty() ? 1 : giochi[0].lato);
    std::vector<pagina_libro> piano = piano_libro(a_parte, chiavi, frontespizio);
    int soluzioni = -1;
    for (size_t j = 0; j < piano.size(); j++) {
        pagina_del_libro(cr, s, piano[j], static_cast<int>(j + 1), giochi, numeri, titolo_libro, chiavi,
                         &soluzioni);
        lib.cairo_show_page(cr);
    }
    size_t separati = static_cast<size_t>(std::count(a_parte.begin(), a_parte.end(), true));
    if (separati)
        avvisa_elenco_a_parte(separati);
    int esito = lib.cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    lib.cairo_destroy(cr);
    return finisci(s) && esito && scrivi_file_pagina(f);
}

int scrivi_libro_pdf(const std::string& nome, const std::vector<contenuto_gioco>& giochi,
                     const std::vector<long>& numeri, const std::string& titolo_libro,
                     bool frontespizio)
{
    if (!apri_pagine())
        return 0;
    int esito = riuscito(disegna_libro(nome, giochi, numeri, titolo_libro, frontespizio), nome);
    rilascia_librerie();
    disegnato = &gioco;
    return esito;
}

int scrivi_pagine()
{
    if (!file_pdf && !file_svg && !file_png)
        return 1;
    if (!prepara_pagine())
        return 0;
    int esito = 1;
    if (file_pdf && (esito = riuscito(scrivi_pdf(file_pdf), file_pdf)))
        annuncia_dopo("\nIl gioco da stampare è " + luogo_uscita(file_pdf) + "\n");
    if (esito && file_svg)
        esito = scrivi_due(file_svg, scrivi_svg);
    if (esito && file_png)
        esito = scrivi_due(file_png, scrivi_png);
    return esito;
}

#endif

void azzera_pagine()
{
    parole_stampate.clear();
}
