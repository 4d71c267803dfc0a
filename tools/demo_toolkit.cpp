// Toolkit demo: draws lines, rectangles and the whole font in mode 13h and saves the screen as a PNG.
// Usage: demo_toolkit [file.png]   (default "toolkit_demo.png")
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <string>
#include "platform/vga.h"
#include "platform/vga_png.h"
#include "toolkit/carattere.h"
#include "toolkit/grafica.h"

// Palette indexes of the default VGA palette.
const int BIANCO = 15;
const int GIALLO = 14;
const int AZZURRO = 11;
const int VERDE = 10;
const int ROSSO = 12;
const int GRIGIO = 24;
const int ARANCIO = 42;

// The name as seen from the starting directory, before any chdir.
static std::string percorso_assoluto(const char* nome)
{
    if (nome[0] == '/')
        return nome;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return nome;
    return std::string(cwd) + "/" + nome;
}

// "pefont.dat" in the current directory first, then in the build directory.
static bool carica_font()
{
    if (carica_carattere())
        return true;
    return chdir(DORVELTA_FONT_DIR) == 0 && carica_carattere();
}

static void disegna_linee()
{
    for (int i = 0; i <= 8; i++) {
        linea(250, 130, static_cast<float>(250 + 8 * i), 190, 32 + 3 * i);
        linea(250, 130, 314, static_cast<float>(190 - 8 * i), 32 + 3 * i);
    }
    linea(200, 190, 240, 130, ROSSO);
    linea(200, 130, 240, 190, VERDE);
}

static void disegna_rettangoli()
{
    rettangolo(0, 0, 319, 198, GRIGIO);
    for (int i = 0; i < 5; i++)
        rettangolo(8 + 6 * i, 130 + 6 * i, 180 - 6 * i, 190 - 6 * i, 40 + 4 * i);
}

static void disegna_testo()
{
    locc(6, 4, "dorvelta: toolkit 320x200, 256 colori\n", BIANCO);
    locc(6, 18, " !\"#$%&'()*+,-./0123456789:;<=>?\n", GIALLO);
    locc(6, 30, "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_\n", AZZURRO);
    locc(6, 42, "`abcdefghijklmnopqrstuvwxyz{|}~\x7f\n", VERDE);
    locc(6, 54, "\x85 \x8a \x82 \x8d \x95 \x97   (a\\ e\\ e/ i\\ o\\ u\\)\n", ARANCIO);
    locc(6, 70, "Perch\x82 \x8a gi\x85 cos\x8d: pi\x97 qualit\x85, meno fatica.\n", BIANCO);
    locc(6, 82, "Il vecchio gatto jazzista gioca; poi pappa yogurt.\n", GIALLO);
    locc(6, 94, "IL RE PUNTA 4 CAVALLI E 27 TORRI ALLA CIOTOLA.\n", AZZURRO);
    locc(6, 106, "Le caselle \"=\" sono la soluzione; 5 <= lato <= 20.\n", 13);
}

int main(int argc, char** argv)
{
    std::string uscita = percorso_assoluto(argc > 1 ? argv[1] : "toolkit_demo.png");
    if (!carica_font()) {
        std::fprintf(stderr, "demo_toolkit: cannot load the font named in pefont.dat\n");
        return 1;
    }
    risoluzione320();
    disegna_rettangoli();
    disegna_linee();
    disegna_testo();
    int ok = vga_salva_png(uscita.c_str());
    ripristina();
    if (!ok) {
        std::fprintf(stderr, "demo_toolkit: cannot write %s\n", uscita.c_str());
        return 1;
    }
    std::printf("%s\n", uscita.c_str());
    return 0;
}
