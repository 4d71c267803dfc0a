// The emulated video BIOS over the text screen model, mirrored to the terminal.
#include "platform/video.h"
#include "platform/terminale.h"
#include "platform/vga.h"

// Takes the register block of a video interrupt, picks the function by AH and changes a shared
// character grid, a cursor and a mode number. Text changes are repeated on the terminal as they
// happen. Mode 13h clears the framebuffer instead, and character writes are ignored until another
// mode is set.
uint8_t testo_carattere[RIGHE_TESTO][COLONNE_TESTO];
uint8_t testo_attributo[RIGHE_TESTO][COLONNE_TESTO];
int cursore_riga = 0;
int cursore_colonna = 0;
int modo_video = MODO_TESTO;

static bool sullo_schermo(int riga, int colonna)
{
    return riga >= 0 && riga < RIGHE_TESTO && colonna >= 0 && colonna < COLONNE_TESTO;
}

void pulisci_testo()
{
    for (int r = 0; r < RIGHE_TESTO; r++)
        for (int c = 0; c < COLONNE_TESTO; c++) {
            testo_carattere[r][c] = ' ';
            testo_attributo[r][c] = 0x07;
        }
    cursore_riga = 0;
    cursore_colonna = 0;
    terminale_pulisci();
}

static void imposta_modo(uint8_t modo)
{
    modo_video = modo;
    if (modo == MODO_GRAFICO)
        vga_azzera();
    else
        pulisci_testo();
}

static void sposta_cursore(const registri* r)
{
    if (r->h.bh != 0)
        return;  // only display page 0 is modelled
    // Stored even when off the screen, as row 30 would be; scrivi_carattere then draws nothing
    // until the cursor is moved back.
    cursore_riga = r->h.dh;
    cursore_colonna = r->h.dl;
    if (sullo_schermo(cursore_riga, cursore_colonna))
        terminale_cursore(cursore_riga, cursore_colonna);
}

static void scrivi_carattere(const registri* r)
{
    if (r->h.bh != 0 || modo_video == MODO_GRAFICO)
        return;
    if (!sullo_schermo(cursore_riga, cursore_colonna))
        return;  // the cursor sits off the 80 by 25 screen: nothing to show
    int cella = cursore_riga * COLONNE_TESTO + cursore_colonna;
    // CX is a repeat count. The run wraps to the next row and stops at the last cell: from row 24,
    // column 78 (cell 1998), CX = 5 fills two cells.
    for (int i = 0; i < r->x.cx && cella + i < RIGHE_TESTO * COLONNE_TESTO; i++) {
        int riga = (cella + i) / COLONNE_TESTO, colonna = (cella + i) % COLONNE_TESTO;
        testo_carattere[riga][colonna] = r->h.al;
        testo_attributo[riga][colonna] = r->h.bl;
        terminale_cella(riga, colonna, r->h.al, r->h.bl);
    }
    // Drawing moved the terminal's cursor; the model's has not advanced.
    terminale_cursore(cursore_riga, cursore_colonna);
}

static void leggi_modo(registri* r)
{
    r->h.al = static_cast<uint8_t>(modo_video);
    r->h.ah = (modo_video == 2 || modo_video == 3 || modo_video == 7) ? 80 : 40;
    r->h.bh = 0;
}

void bios_video(registri* r)
{
    switch (r->h.ah) {
    case 0x00: imposta_modo(r->h.al); break;
    case 0x02: sposta_cursore(r); break;
    case 0x09: scrivi_carattere(r); break;
    case 0x0F: leggi_modo(r); break;
    default: break;
    }
}

void azzera_pc()
{
    regs = registri{};
    modo_video = MODO_TESTO;
    pulisci_testo();
    // Counts as a clear too: vga_azzeramenti grows by one.
    vga_azzera();
}
