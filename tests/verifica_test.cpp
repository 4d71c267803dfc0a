// The independent result checker on a hand-made puzzle and its corruptions, and on the program's own output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "tests/aiuto.h"

static const std::string DIZIONARIO =
    "ALBA\r\nMELMA\r\nNRTA\r\nORSO\r\nPIANO\r\nSERRA\r\nTORTA\r\nZEBRA\r\n";

static std::string griglia(const std::vector<std::string>& righe)
{
    std::string g;
    for (const std::string& r : righe) {
        for (char c : r)
            g += std::string(" ") + c + " ";
        g += "\r\n";
    }
    return g + "\r\n";
}

// Every word is a row, PIANO backwards; ALBA leaves the last cell to the solution.
static const std::vector<std::string> RIGHE = {"ONAIP", "SERRA", "TORTA", "MELMA", "ALBA="};
static const std::string PAROLE = "ALBA\r\nMELMA\r\nPIANO\r\nSERRA\r\nTORTA\r\n";

static int verifica(const std::string& risultato, const std::string& celle, std::string* messaggi)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", DIZIONARIO);
    scrivi_file(cartella + "/output.txt", risultato);
    std::string comando = std::string(VERIFICA_PUZZLE_BIN) + " '" + cartella + "/dizio.txt' '" + cartella +
                          "/output.txt' " + celle + " 2>'" + cartella + "/errori'";
    int stato = system(comando.c_str());
    *messaggi = leggi_file(cartella + "/errori");
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

TEST(VerificaPuzzle, GoodAndCorruptedResults)
{
    std::vector<std::string> vicine = {"ONAIP", "SERRA", "TORTA", "ORSO=", "=ALBA"};
    std::vector<std::string> lontane = {"ONAIP", "SERRA", "TORTA", "=ORSO", "ALBA="};
    std::vector<std::string> cifra = RIGHE, senza_uguale = RIGHE;
    cifra[2][2] = '1';
    senza_uguale[4][4] = 'Z';
    const std::string buono = griglia(RIGHE) + PAROLE;
    const std::string cr_lf = "\r\n";
    struct caso {
        const char* descrizione;
        std::string risultato, celle;
        bool valido;
        const char* messaggio;  // part of the complaint
    } casi[] = {
        {"good", buono, "1", true, ""},
        {"solution cells far apart", griglia(lontane) + "ALBA\r\nORSO\r\nPIANO\r\nSERRA\r\nTORTA\r\n", "2", true, ""},
        {"wrong solution count", buono, "2", false, "1 invece di 2"},
        {"solution cells too close", griglia(vicine) + "ALBA\r\nORSO\r\nPIANO\r\nSERRA\r\nTORTA\r\n", "2", false,
         "troppo vicina"},
        {"word not listed, row uncovered", griglia(RIGHE) + "ALBA\r\nMELMA\r\nPIANO\r\nSERRA\r\n", "1", false,
         "non e' su nessuna parola"},
        {"listed word not in the grid", griglia(RIGHE) + PAROLE + "ZEBRA\r\n", "1", false, "non compare"},
        {"line not in the dictionary", griglia(RIGHE) + PAROLE + "ZAINO\r\n", "1", false, "non e' una riga"},
        {"dictionary order broken", griglia(RIGHE) + "MELMA\r\nALBA\r\nPIANO\r\nSERRA\r\nTORTA\r\n", "1", false,
         "non e' una riga"},
        {"line ending changed", griglia(RIGHE) + "ALBA\nMELMA\r\nPIANO\r\nSERRA\r\nTORTA\r\n", "1", false,
         "non e' una riga"},
        {"trailing bytes", buono + "ZEB", "1", false, "senza a capo"},
        {"cell without a letter", griglia(cifra) + PAROLE, "1", false, "senza lettera"},
        {"solution cell lost", griglia(senza_uguale) + PAROLE, "1", false, "0 invece di 1"},
        {"grid line with LF only", buono.substr(0, 32) + "\n" + buono.substr(34), "1", false, "malformata"},
        {"grid line one cell short", buono.substr(0, 29) + buono.substr(32), "1", false, "malformata"},
        {"no empty line", griglia(RIGHE).substr(0, 85) + PAROLE, "1", false, "riga vuota"},
        {"empty file", "", "1", false, "prima riga"},
        {"square of side 4", griglia({"CASA", "CASA", "CASA", "CASA"}), "0", false, "prima riga"},
    };
    for (const caso& c : casi) {
        std::string messaggi;
        EXPECT_EQ(verifica(c.risultato, c.celle, &messaggi), c.valido ? 0 : 1) << c.descrizione << messaggi;
        EXPECT_NE(messaggi.find(c.messaggio), std::string::npos) << c.descrizione << ": " << messaggi;
        if (c.valido) {
            EXPECT_EQ(messaggi, "") << c.descrizione;
        }
    }
}

// Square k (0..7) of the eight symmetries of `righe`: transposed if bit 2, columns then rows flipped by bits 0 and 1.
static std::vector<std::string> simmetrica(const std::vector<std::string>& righe, int k)
{
    int n = static_cast<int>(righe.size());
    std::vector<std::string> s = righe;
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            int sx = k & 1 ? n - 1 - x : x, sy = k & 2 ? n - 1 - y : y;
            s[y][x] = k & 4 ? righe[sx][sy] : righe[sy][sx];
        }
    return s;
}

TEST(VerificaPuzzle, WordsAreFoundInEveryDirection)
{
    // The rows take the four straight directions and NRTA, on a diagonal of
    // the square, the four slanting ones, as the square is turned and mirrored.
    for (int k = 0; k < 8; k++) {
        std::string messaggi;
        std::string risultato = griglia(simmetrica(RIGHE, k)) + "ALBA\r\nMELMA\r\nNRTA\r\nPIANO\r\nSERRA\r\nTORTA\r\n";
        EXPECT_EQ(verifica(risultato, "1", &messaggi), 0) << k << messaggi;
    }
}

TEST(VerificaPuzzle, TheProgramsOwnResultPasses)
{
    // The bundled dictionary is read byte for byte; the same words with
    // accented ones added make a UTF-8 dictionary, whose grid is UTF-8 too.
    const std::string dizionario = leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt");
    const std::string accentate = "citt\xc3\xa0\r\nperch\xc3\xa9\r\nvirt\xc3\xb9\r\nper\xc3\xb2\r\n"
                                  "caff\xc3\xa8\r\nl\xc3\xacmite\r\n";
    for (const std::string& d : {dizionario, accentate + dizionario}) {
        cartella_provvisoria provvisoria;
        std::string cartella = provvisoria.percorso;
        scrivi_file(cartella + "/dizio.txt", d);
        // Seed 4 lays an accented word on this dictionary.
        ASSERT_EQ(esegui_programma(cartella, "--seme 4", "7\n4\n", nullptr), 0);
        std::string comando = std::string(VERIFICA_PUZZLE_BIN) + " '" + cartella + "/dizio.txt' '" +
                              cartella + "/output.txt' 4";
        EXPECT_EQ(system(comando.c_str()), 0) << leggi_file(cartella + "/output.txt");
    }
}

TEST(VerificaPuzzle, AnAccentedGridCellIsOneCharacter)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", "CITT\xc3\x80\r\nALBA\r\n");
    // CITTÀ on row 1 counts five cells though it takes six bytes; a cut byte is malformed.
    std::string riga = " C  I  T  T  \xc3\x80 \r\n", piena;
    for (int i = 0; i < 5; i++)
        piena += riga;
    for (const auto& [risultato, atteso] :
         {std::pair<std::string, int>{piena + "\r\nCITT\xc3\x80\r\n", 0},
          {riga + riga + riga + riga + " C  I  T  T  \xc3 \r\n\r\nCITT\xc3\x80\r\n", 1}}) {
        scrivi_file(cartella + "/output.txt", risultato);
        std::string comando = std::string(VERIFICA_PUZZLE_BIN) + " '" + cartella + "/dizio.txt' '" +
                              cartella + "/output.txt' 0 2>'" + cartella + "/errori'";
        int stato = system(comando.c_str());
        EXPECT_EQ(WEXITSTATUS(stato), atteso) << leggi_file(cartella + "/errori");
    }
}
