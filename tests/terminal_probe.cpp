// Test-only program that drives the terminal layer the way the generator does, for the pty tests.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include "platform/file_sicuri.h"
#include "platform/pc.h"
#include "platform/terminale.h"
#include "platform/video.h"

static void cella(int riga, int colonna, uint8_t carattere, uint8_t attributo)
{
    regs.h.ah = 0x02;
    regs.h.bh = 0;
    regs.h.dh = static_cast<uint8_t>(riga);
    regs.h.dl = static_cast<uint8_t>(colonna);
    int86(0x10, &regs, &regs);
    regs.h.ah = 0x09;
    regs.h.al = carattere;
    regs.h.bl = attributo;
    regs.x.cx = 1;
    int86(0x10, &regs, &regs);
}

// Row 5 holds the sixteen foreground colours, each on the background 15 - i.
static int schermo()
{
    pulisci_testo();
    cella(2, 5, 'A', 0x1E);
    for (int i = 0; i < 16; i++)
        cella(5, i, static_cast<uint8_t>('a' + i), static_cast<uint8_t>((15 - i) << 4 | i));
    const uint8_t speciali[] = {0x8A, 0x01, 0x7F, 0x1B, 0x00};
    for (int i = 0; i < 5; i++)
        cella(0, i, speciali[i], 0x07);
    cella(24, 79, 'Z', 0x70);
    cella(10, 20, 'Q', 0x02);
    scrivi_console("x\xc3\xa8y\n");
    scrivi_console("FINE\n");
    return 0;
}

// Bytes 0x80 to 0xFF in reading order from the top left cell.
static int tabella()
{
    pulisci_testo();
    for (int i = 0; i < 128; i++)
        cella(i / COLONNE_TESTO, i % COLONNE_TESTO, static_cast<uint8_t>(0x80 + i), 0x07);
    scrivi_console("\nFINE\n");
    return 0;
}

static void pausa_breve()
{
    timespec t = {0, 1000000};
    nanosleep(&t, nullptr);
}

// Waits up to ten seconds for a key to be reported by kbhit.
static bool attendi_tasto()
{
    for (int i = 0; i < 10000; i++) {
        if (kbhit())
            return true;
        pausa_breve();
    }
    return false;
}

static int riporta_tasti(int quanti)
{
    for (int i = 0; i < quanti; i++) {
        if (!attendi_tasto()) {
            scrivi_console("NESSUNO\n");
            return 2;
        }
        scrivi_console("TASTO %d\n", getch());
    }
    return 0;
}

static int tasti(int quanti)
{
    if (!ingresso_terminale) {
        int k = kbhit();
        scrivi_console("KBHIT %d GETCH %d\n", k, getch());
        return 0;
    }
    scrivi_console("PRONTO\n");
    return riporta_tasti(quanti);
}

static int intero(int dopo)
{
    if (!ingresso_terminale) {
        int k = kbhit();
        scrivi_console("KBHIT %d GETCH %d\n", k, getch());
    } else {
        scrivi_console("DOMANDA\n");
    }
    int valore = -7;
    int letti = leggi_intero(&valore);
    scrivi_console("LETTO %d %d\n", letti, valore);
    return riporta_tasti(dopo);
}

// Registers a temporary file, then blocks on a key so that a signal can end it.
static int attendi(const char* percorso)
{
    avvia_terminale();  // a second start must change nothing
    FILE* f = fopen(percorso, "wb");
    if (!f)
        return 3;
    fclose(f);
    int segno = segna_provvisorio(percorso);
    cella(3, 3, 'W', 0x4E);
    scrivi_console("PRONTO\n");
    int c = getch();
    togli_provvisorio(segno);
    scrivi_console("FINE %d\n", c);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 64;
    avvia_terminale();
    const char* modo = argv[1];
    int n = argc > 2 ? atoi(argv[2]) : 0;
    if (strcmp(modo, "schermo") == 0)
        return schermo();
    if (strcmp(modo, "tabella") == 0)
        return tabella();
    if (strcmp(modo, "tasti") == 0)
        return tasti(n);
    if (strcmp(modo, "intero") == 0)
        return intero(n);
    if (strcmp(modo, "attendi") == 0 && argc > 2)
        return attendi(argv[2]);
    return 64;
}
