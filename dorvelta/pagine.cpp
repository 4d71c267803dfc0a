// The printable puzzle: the grid with its word list, and the answer key, drawn with cairo.
#include "dorvelta/pagine.h"
#include <algorithm>
#include <cmath>
#include "dorvelta/frase.h"
#include "dorvelta/griglia.h"
#include "dorvelta/opzioni.h"
#include "dorvelta/parametri.h"
#include "dorvelta/usate.h"
#include "dorvelta/utf8.h"
#include "platform/terminale.h"
#ifdef DORVELTA_CAIRO
#include <dlfcn.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#endif

// Turns the finished game into A4 pages: the puzzle with its word list, and the answer key.
// raccogli_parole must fill parole_stampate first, since layout, word list and coloured paths all
// read it. scrivi_pagine then loads the libraries and opens a cairo surface for each file asked
// for, and pagina lays out and draws one page on it. The layout lives in file statics that
// impagina sets and the drawing functions share, all in points. In a build without cairo,
// scrivi_pagine draws nothing and returns 1.
std::vector<parola_stampata> parole_stampate;

void raccogli_parole()
{
    parole_stampate.clear();
    for (const parola_gioco& p : gioco.parole) {
        // A negative direction becomes step 0 with length 0, so the word starts and ends on the
        // same cell and passo_x is never read at a negative index.
        int d = std::max(p.direzione, 0), n = p.direzione < 0 ? 0 : p.lunghezza - 1;
        int x0 = p.colonna + 1, y0 = p.riga + 1;
        // Cells count from 1 here and from 0 in gioco: colonna 2, lunghezza 5 and a step of +1 in
        // x give x0 = 3 and x1 = 3 + 4 = 7.
        parole_stampate.push_back(
            {p.parola, p.chiave, x0, y0, x0 + passo_x[d] * n, y0 + passo_y[d] * n});
    }
}

std::string nome_seconda_pagina(const std::string& nome)
{
    size_t barra = nome.find_last_of('/');
    size_t punto = nome.find_last_of('.');
    // A dot starts an extension only after the last slash and not as the name's first character:
    // "a/g.pdf" gives "a/g-soluzione.pdf", while "a.b/g" gives "a.b/g-soluzione" and ".pdf" gives
    // ".pdf-soluzione".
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
    F(cairo_create) \
    F(cairo_debug_reset_static_data) \
    F(cairo_destroy) \
    F(cairo_fill) \
    F(cairo_image_surface_create) \
    F(cairo_line_to) \
    F(cairo_move_to) \
    F(cairo_paint) \
    F(cairo_pdf_surface_create) \
    F(cairo_rectangle) \
    F(cairo_rel_line_to) \
    F(cairo_scale) \
    F(cairo_select_font_face) \
    F(cairo_set_font_size) \
    F(cairo_set_line_cap) \
    F(cairo_set_line_width) \
    F(cairo_set_source_rgb) \
    F(cairo_set_source_rgba) \
    F(cairo_show_page) \
    F(cairo_show_text) \
    F(cairo_stroke) \
    F(cairo_surface_destroy) \
    F(cairo_surface_finish) \
    F(cairo_surface_status) \
    F(cairo_surface_write_to_png) \
    F(cairo_svg_surface_create) \
    F(cairo_text_extents)

// Each pointer takes its type from the library's own header, so calls through lib are checked like
// direct ones. The pointers are null until carica_librerie fills them, so nothing may draw before
// it has returned 1.
static struct {
#define DICHIARA(nome) decltype(&::nome) nome;
    FUNZIONI_CAIRO(DICHIARA)
#undef DICHIARA
    decltype(&::FcFini) FcFini;
} lib;

// 1 when every function was found; 0 after telling the user what is missing.
static int carica_librerie()
{
    // -1 means not tried yet. The outcome is kept, so a later call neither loads again nor repeats
    // the message.
    static int esito = -1;
    if (esito >= 0)
        return esito;
    void* cairo = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    void* fc = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    esito = cairo && fc;
// Once esito is 0, && skips the remaining dlsym calls, so a null handle from a failed dlopen is
// never searched. The cast lets the void* that dlsym returns be stored in a typed function
// pointer.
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
const double MARGINE = 48;
const double PUNTI_PNG = 150;  // dots per inch of the PNG pages
const char* const CARATTERE = "DejaVu Sans";

// Where things go on both pages.
static double casella, griglia_x, griglia_y;  // cell side and the grid's corner
static double corpo_elenco, colonna_elenco;   // word-list font size and column width
static int colonne_elenco;

static void carattere(cairo_t* cr, double corpo, bool neretto)
{
    lib.cairo_select_font_face(cr, CARATTERE, CAIRO_FONT_SLANT_NORMAL,
                           neretto ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    lib.cairo_set_font_size(cr, corpo);
}

static double larghezza_testo(cairo_t* cr, const std::string& s)
{
    // Measures with the font now set on cr, so carattere must be called first. The advance, unlike
    // the ink width, also counts the space around the letters.
    cairo_text_extents_t e;
    lib.cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

static void testo_centrato(cairo_t* cr, double cx, double y, const std::string& s)
{
    lib.cairo_move_to(cr, cx - larghezza_testo(cr, s) / 2, y);
    lib.cairo_show_text(cr, s.c_str());
}

static double altezza_elenco(int righe)
{
    // Depends on the current corpo_elenco, so impagina must ask again for each size it tries: 5
    // rows at size 11 take 28 + 5 * 15.95 = 107.75 points.
    return 28 + righe * corpo_elenco * 1.45;
}

// Picks the cell size and the word list's font so that both fit one page.
static void impagina(cairo_t* cr)
{
    const double larghezza = LARGHEZZA_A4 - 2 * MARGINE;
    const double sotto = ALTEZZA_A4 - MARGINE;
    griglia_y = 150;
    // Tries sizes from 11 down in half points and stops at the first that leaves cells of at least
    // 17 points. With a widest word of 60 points, 23 words and side 15, size 11 gives columns of
    // 84.2, so 5 columns and 5 rows; 518.14 points of height remain, the width of 499.28 decides,
    // and cells are 33.29.
    for (corpo_elenco = 11; corpo_elenco > 5; corpo_elenco -= 0.5) {
        carattere(cr, corpo_elenco, false);
        double piu_larga = 0;
        for (const parola_stampata& p : parole_stampate)
            piu_larga = std::max(piu_larga, larghezza_testo(cr, p.lettere));
        colonna_elenco = piu_larga + 2.2 * corpo_elenco;
        colonne_elenco = std::max(1, std::min(6, static_cast<int>(larghezza / colonna_elenco)));
        // Rounds up, so a last partial row still gets its space: (23 + 4) / 5 = 5. elenco must
        // compute the same number.
        int righe = (static_cast<int>(parole_stampate.size()) + colonne_elenco - 1) / colonne_elenco;
        double lato = std::min(larghezza, sotto - griglia_y - 18 - altezza_elenco(righe));
        // The cap keeps small grids from filling the page: side 10 would get cells of 49.9 and
        // gets 36, and the grid is then centred with griglia_x = 117.64.
        casella = std::min(36.0, lato / dimensione);
        if (casella >= 17)
            break;
    }
    griglia_x = (LARGHEZZA_A4 - casella * dimensione) / 2;
}

static double centro_x(int x)
{
    // Cells are numbered from 1, so cell 1 has its centre half a cell inside the grid's corner.
    return griglia_x + (x - 0.5) * casella;
}

static double centro_y(int y)
{
    return griglia_y + (y - 0.5) * casella;
}

static void intestazione(cairo_t* cr, const std::string& testo, const std::string& sotto)
{
    lib.cairo_set_source_rgb(cr, 0, 0, 0);
    carattere(cr, 26, true);
    testo_centrato(cr, LARGHEZZA_A4 / 2, 80, testo);
    // This small regular font and the black colour stay set on return; pagina_gioco relies on the
    // colour for its instructions.
    carattere(cr, 10, false);
    testo_centrato(cr, LARGHEZZA_A4 / 2, 104, sotto);
}

static void caselle_soluzione(cairo_t* cr)
{
    lib.cairo_set_source_rgb(cr, 0.78, 0.78, 0.78);
    for (int y = 1; y <= dimensione; y++)
        for (int x = 1; x <= dimensione; x++)
            if (griglia[x][y] == BLOCCATA)
                lib.cairo_rectangle(cr, griglia_x + (x - 1) * casella, griglia_y + (y - 1) * casella,
                                casella, casella);
    // The rectangles gather in one path and are filled together. The fill is opaque, so it has to
    // come before paths, lines and letters.
    lib.cairo_fill(cr);
}

static void reticolo(cairo_t* cr)
{
    lib.cairo_set_source_rgb(cr, 0, 0, 0);
    lib.cairo_set_line_width(cr, 0.6);
    for (int i = 1; i < dimensione; i++) {
        lib.cairo_move_to(cr, griglia_x + i * casella, griglia_y);
        lib.cairo_rel_line_to(cr, 0, dimensione * casella);
        lib.cairo_move_to(cr, griglia_x, griglia_y + i * casella);
        lib.cairo_rel_line_to(cr, dimensione * casella, 0);
    }
    // cairo reads the line width when it strokes, so the thin inner lines must be drawn before the
    // width changes for the frame.
    lib.cairo_stroke(cr);
    lib.cairo_set_line_width(cr, 1.8);
    lib.cairo_rectangle(cr, griglia_x, griglia_y, dimensione * casella, dimensione * casella);
    lib.cairo_stroke(cr);
}

// The letters of the grid; on the answer key the phrase fills the "=" cells.
static void lettere_griglia(cairo_t* cr, bool con_frase)
{
    carattere(cr, casella * 0.56, false);
    cairo_text_extents_t e;
    lib.cairo_text_extents(cr, "H", &e);
    // y_bearing is negative for ink above the baseline, so this is half the height of an H.
    // Lowering the baseline by it centres capitals in their cells, and one shift for all letters
    // keeps each row level.
    const double scarto = -e.y_bearing / 2;
    // Byte offset into frase, moved on by decodifica_utf8. Rows must stay the outer loop: the
    // phrase's letters go into the BLOCCATA cells left to right and top to bottom, the order the
    // puzzle page tells the reader.
    size_t p = 0;
    for (int y = 1; y <= dimensione; y++)
        for (int x = 1; x <= dimensione; x++) {
            std::string s;
            if (griglia[x][y] != BLOCCATA) {
                s = lettera_stampata(griglia[x][y]);
                lib.cairo_set_source_rgb(cr, 0, 0, 0);
            } else if (con_frase && p < frase.size()) {
                uint32_t u = static_cast<uint32_t>(decodifica_utf8(frase, &p));
                accoda_utf8(&s, maiuscola(u));
                lib.cairo_set_source_rgb(cr, 0.65, 0.05, 0.05);
            }
            testo_centrato(cr, centro_x(x), centro_y(y) + scarto, s);
        }
}

static void elenco(cairo_t* cr)
{
    double y = griglia_y + dimensione * casella + 34;
    lib.cairo_set_source_rgb(cr, 0, 0, 0);
    carattere(cr, 12, true);
    lib.cairo_move_to(cr, MARGINE, y);
    lib.cairo_show_text(cr, "Parole da trovare");
    carattere(cr, corpo_elenco, false);
    int righe = (static_cast<int>(parole_stampate.size()) + colonne_elenco - 1) / colonne_elenco;
    double x0 = (LARGHEZZA_A4 - colonne_elenco * colonna_elenco) / 2 + corpo_elenco;
    // Never starts right of the margin, where the heading stands: 5 columns of 84.2 would give
    // 98.14, which becomes 48.
    x0 = std::min(x0, static_cast<double>(MARGINE));
    for (size_t i = 0; i < parole_stampate.size(); i++) {
        // Fills column by column: with 5 rows, word i = 7 goes to column 1, row 2, both from 0.
        // With no words righe is 0, but the loop then never divides by it.
        lib.cairo_move_to(cr, x0 + static_cast<double>(i / righe) * colonna_elenco,
                      y + 20 + static_cast<double>(i % righe) * corpo_elenco * 1.45);
        lib.cairo_show_text(cr, parole_stampate[i].lettere.c_str());
    }
}

static void percorsi(cairo_t* cr)
{
    static const double colori[6][3] = {{0.90, 0.30, 0.25}, {0.20, 0.50, 0.85}, {0.25, 0.65, 0.30},
                                        {0.85, 0.60, 0.10}, {0.60, 0.35, 0.75}, {0.10, 0.65, 0.65}};
    // Round caps also make a line of no length visible, as a dot, which is what a word without a
    // direction gets.
    lib.cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    lib.cairo_set_line_width(cr, casella * 0.62);
    for (size_t i = 0; i < parole_stampate.size(); i++) {
        const parola_stampata& p = parole_stampate[i];
        const double* c = colori[i % 6];
        // The colour is translucent and each word is stroked on its own, so crossing words and the
        // grey cells beneath stay visible. The seventh word takes the first colour again.
        lib.cairo_set_source_rgba(cr, c[0], c[1], c[2], 0.38);
        lib.cairo_move_to(cr, centro_x(p.x0), centro_y(p.y0));
        lib.cairo_line_to(cr, centro_x(p.x1), centro_y(p.y1));
        lib.cairo_stroke(cr);
    }
}

static std::string riassunto()
{
    return "Lato " + std::to_string(dimensione) + " \xc2\xb7 " + std::to_string(parole_stampate.size()) +
           " parole \xc2\xb7 soluzione di " + std::to_string(soluzione) + " lettere \xc2\xb7 seme " +
           std::to_string(seme);
}

static void pagina_gioco(cairo_t* cr)
{
    intestazione(cr, gioco.titolo, riassunto());
    carattere(cr, 10, false);
    testo_centrato(cr, LARGHEZZA_A4 / 2, 124,
                   "Trova le parole nella griglia: in orizzontale, in verticale e in diagonale, "
                   "nei due versi.");
    testo_centrato(cr, LARGHEZZA_A4 / 2, 138,
                   "Le caselle grigie, lette da sinistra a destra e dall'alto in basso, "
                   "danno la soluzione.");
    caselle_soluzione(cr);
    reticolo(cr);
    // Leaves the BLOCCATA cells without letters, so the puzzle page does not give the phrase away.
    lettere_griglia(cr, false);
    elenco(cr);
}

static void pagina_soluzione(cairo_t* cr)
{
    intestazione(cr, gioco.titolo + " \xe2\x80\x94 soluzione", riassunto());
    caselle_soluzione(cr);
    // Between the grey cells and the grid, so that lines and letters stay sharp on top of the
    // colours.
    percorsi(cr);
    reticolo(cr);
    lettere_griglia(cr, true);
    if (!frase.empty()) {
        std::string maiuscole;
        // The loop has no step of its own: decodifica_utf8 advances p by a whole character, so
        // accented letters are capitalised as one.
        for (size_t p = 0; p < frase.size();)
            accoda_utf8(&maiuscole, maiuscola(static_cast<uint32_t>(decodifica_utf8(frase, &p))));
        lib.cairo_set_source_rgb(cr, 0, 0, 0);
        carattere(cr, 14, true);
        testo_centrato(cr, LARGHEZZA_A4 / 2, griglia_y + dimensione * casella + 40,
                       "Soluzione: " + maiuscole);
    }
}

static void pagina(cairo_t* cr, int numero)
{
    // Done again for every page because text is measured on that page's own context.
    impagina(cr);
    if (numero == 1)
        pagina_gioco(cr);
    else
        pagina_soluzione(cr);
}

static int scrivi_pdf(const char* nome)
{
    cairo_surface_t* s = lib.cairo_pdf_surface_create(nome, LARGHEZZA_A4, ALTEZZA_A4);
    // A surface that could not be opened still gives a context, on which drawing does nothing; the
    // failure shows in the status read below.
    cairo_t* cr = lib.cairo_create(s);
    pagina(cr, 1);
    lib.cairo_show_page(cr);
    pagina(cr, 2);
    lib.cairo_show_page(cr);
    lib.cairo_destroy(cr);
    // Finishing writes out what is still pending, so the status is read after it to catch write
    // errors, and before the surface is destroyed.
    lib.cairo_surface_finish(s);
    int esito = lib.cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    lib.cairo_surface_destroy(s);
    return esito;
}

static int scrivi_svg(const char* nome, int numero)
{
    cairo_surface_t* s = lib.cairo_svg_surface_create(nome, LARGHEZZA_A4, ALTEZZA_A4);
    cairo_t* cr = lib.cairo_create(s);
    pagina(cr, numero);
    lib.cairo_destroy(cr);
    lib.cairo_surface_finish(s);
    int esito = lib.cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    lib.cairo_surface_destroy(s);
    return esito;
}

static int scrivi_png(const char* nome, int numero)
{
    // A point is 1/72 inch, so the scale is 150 / 72 = 2.083 and the page becomes 1240 by 1754
    // pixels.
    const double scala = PUNTI_PNG / 72;
    cairo_surface_t* s = lib.cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(LARGHEZZA_A4 * scala)),
        static_cast<int>(std::lround(ALTEZZA_A4 * scala)));
    cairo_t* cr = lib.cairo_create(s);
    // A new RGB24 image is black, so the paper is painted white before anything else. The scale
    // then lets pagina draw in points as for the other formats.
    lib.cairo_set_source_rgb(cr, 1, 1, 1);
    lib.cairo_paint(cr);
    lib.cairo_scale(cr, scala, scala);
    pagina(cr, numero);
    lib.cairo_destroy(cr);
    int esito = lib.cairo_surface_write_to_png(s, nome) == CAIRO_STATUS_SUCCESS;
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
    // Stops at the first failure: the answer key is not tried after a failed puzzle, and a puzzle
    // already written stays when the key fails.
    if (!riuscito(scrivi(nome, 1), nome) || !riuscito(scrivi(seconda.c_str(), 2), seconda))
        return 0;
    scrivi_console("\nIl gioco da stampare è nei file: %s e %s\n", nome, seconda.c_str());
    return 1;
}

int scrivi_pagine()
{
    // Tested before loading, so a run that asked for no pages succeeds even where the libraries
    // are not installed.
    if (!file_pdf && !file_svg && !file_png)
        return 1;
    if (!carica_librerie())
        return 0;
    int esito = 1;
    if (file_pdf && (esito = riuscito(scrivi_pdf(file_pdf), file_pdf)))
        scrivi_console("\nIl gioco da stampare è nel file: %s\n", file_pdf);
    // A failed format skips those after it, so only one error is told, but control still reaches
    // the cleanup below.
    if (esito && file_svg)
        esito = scrivi_due(file_svg, scrivi_svg);
    if (esito && file_png)
        esito = scrivi_due(file_png, scrivi_png);
    // Hands back the font caches so that leak checkers see a clean exit.
    lib.cairo_debug_reset_static_data();
    // Must follow cairo's reset, because cairo's font caches hold fontconfig objects.
    lib.FcFini();
    return esito;
}

#endif

void azzera_pagine()
{
    parole_stampate.clear();
}
