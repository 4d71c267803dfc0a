// The independent result checker on a hand-made puzzle and its corruptions, and on the program's own output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "tests/aiuto.h"

// The words stay in alphabetical order because the checker expects a result to list them in
// dictionary order. NRTA can be read in the good square without being listed, and that result
// still has to pass. ZEBRA is known here but stands nowhere in the square, while ORSO serves the
// squares with two empty cells.
static const std::string DIZIONARIO =
    "ALBA\r\nMELMA\r\nNRTA\r\nORSO\r\nPIANO\r\nSERRA\r\nTORTA\r\nZEBRA\r\n";

// Lays the square out as output.txt holds it: three bytes a cell, CR LF after each row, then an
// empty line. The word list is appended by the caller. A cell is one char here, so an accented
// UTF-8 letter cannot go through this function.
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
// Dictionary order and the dictionary's own CR LF endings both matter: the cases below swap two
// words or drop a CR and expect a refusal.
static const std::string PAROLE = "ALBA\r\nMELMA\r\nPIANO\r\nSERRA\r\nTORTA\r\n";

// Runs the checker with `argomenti` in a scratch folder holding the files given; returns its status.
static int verifica_con(const std::vector<std::pair<std::string, std::string>>& file, const std::string& argomenti,
                        std::string* uscita, std::string* messaggi)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    for (const auto& [nome, contenuto] : file)
        scrivi_file(cartella + "/" + nome, contenuto);
    // The `cd` lets `argomenti` name files by their bare names and makes both redirections land in
    // the scratch folder. It happens in the shell started by system(), so the test's own working
    // directory does not change.
    std::string comando = "cd '" + cartella + "' && " + VERIFICA_PUZZLE_BIN + " " + argomenti +
                          " >uscita 2>errori";
    int stato = system(comando.c_str());
    *uscita = leggi_file(cartella + "/uscita");
    *messaggi = leggi_file(cartella + "/errori");
    // system() returns a packed wait status, not the exit code. The -1 for a shell that did not
    // exit normally equals none of the 0, 1 and 2 the tests expect, so such a run fails the
    // comparison.
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

// Shorthand for the plain check of a result against DIZIONARIO; `celle` is the number of solution
// cells asked for, passed as text. Standard output is dropped, since the callers judge by status
// and complaints.
static int verifica(const std::string& risultato, const std::string& celle, std::string* messaggi)
{
    std::string uscita;
    return verifica_con({{"dizio.txt", DIZIONARIO}, {"output.txt", risultato}}, "dizio.txt output.txt " + celle,
                        &uscita, messaggi);
}

TEST(VerificaPuzzle, GoodAndCorruptedResults)
{
    // Both squares have their two empty cells one row and four columns apart; what differs is the
    // distance in reading order. In `vicine` they are cells 3*5+4 = 19 and 4*5+0 = 20, next to
    // each other, while in `lontane` they are cells 15 and 24.
    std::vector<std::string> vicine = {"ONAIP", "SERRA", "TORTA", "ORSO=", "=ALBA"};
    std::vector<std::string> lontane = {"ONAIP", "SERRA", "TORTA", "=ORSO", "ALBA="};
    std::vector<std::string> cifra = RIGHE, senza_uguale = RIGHE;
    // Puts a digit in the middle of TORTA, which stays in the word list.
    cifra[2][2] = '1';
    // Fills the one empty cell with a letter, so the checker counts 0 solution cells where 1 is
    // asked for.
    senza_uguale[4][4] = 'Z';
    // Some cases cut this text by byte offset. A row takes 5*3+2 = 17 bytes, so the second row's
    // last cell starts at 29 and its CR LF at 32, and the empty line after the five rows starts at
    // 85. A change to the layout or side in griglia() moves these offsets.
    const std::string buono = griglia(RIGHE) + PAROLE;
    const std::string cr_lf = "\r\n";
    // `risultato` is the whole text of output.txt. An empty `messaggio` is found in any string, so
    // for the good cases the real test of the complaints is the separate comparison with "" in the
    // loop.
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
        // A search, not an equality, because one corruption may draw several complaints and the
        // case cares about one of them.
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
    // The copy just gives `s` its size, as the loops overwrite all n by n cells. `righe` must be
    // square, because n bounds both rows and columns and the transposed read swaps them.
    std::vector<std::string> s = righe;
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            // The flips are applied to the source coordinates first, and the transposition then
            // swaps the flipped pair. With k = 1 and n = 5, cell (0,0) takes column 4 of row 0,
            // the P of ONAIP, so PIANO reads forwards; with k = 4 the row ONAIP becomes the first
            // column.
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
        // NRTA goes between MELMA and PIANO to keep dictionary order. The empty cell moves from
        // corner to corner but stays a single one, so the count of 1 holds for all eight squares.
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
    // The accented words are put in front of the bundled ones, so both rounds share the same base
    // list and differ in how the file is read.
    for (const std::string& d : {dizionario, accentate + dizionario}) {
        cartella_provvisoria provvisoria;
        std::string cartella = provvisoria.percorso;
        scrivi_file(cartella + "/dizio.txt", d);
        // Seed 4 lays an accented word on this dictionary.
        ASSERT_EQ(esegui_programma(cartella, "--seme 4", "7\n4\n", nullptr), 0);
        // The final 4 repeats the second line of input given to the program above; the two have to
        // change together.
        std::string comando = std::string(VERIFICA_PUZZLE_BIN) + " '" + cartella + "/dizio.txt' '" +
                              cartella + "/output.txt' 4";
        // The raw status is zero just when the shell exited normally with code 0, so no unpacking
        // is needed to test for success.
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
    // CITTÀ fills all five rows yet is listed once, and the plain check has to accept that.
    // Reading each word in a single place is asked for with --elenco and --json.
    for (int i = 0; i < 5; i++)
        piena += riga;
    // The second result differs from the first in one byte: the last cell of the last row keeps
    // the lead byte 0xC3 and loses its continuation byte. The word list stays whole, so the
    // complaint can come from the grid alone.
    for (const auto& [risultato, atteso] :
         {std::pair<std::string, int>{piena + "\r\nCITT\xc3\x80\r\n", 0},
          {riga + riga + riga + riga + " C  I  T  T  \xc3 \r\n\r\nCITT\xc3\x80\r\n", 1}}) {
        scrivi_file(cartella + "/output.txt", risultato);
        std::string comando = std::string(VERIFICA_PUZZLE_BIN) + " '" + cartella + "/dizio.txt' '" +
                              cartella + "/output.txt' 0 2>'" + cartella + "/errori'";
        int stato = system(comando.c_str());
        // The exit code must be unpacked here because one case expects 1, which the raw status
        // does not hold as 1.
        EXPECT_EQ(WEXITSTATUS(stato), atteso) << leggi_file(cartella + "/errori");
    }
}

TEST(VerificaPuzzle, TheSolversListReadsOnceAndLeavesThePhrase)
{
    const std::string risultato = griglia(RIGHE) + PAROLE;
    // Mixes LF with CR LF, a lower-case word and an empty line, all of which the checker has to
    // accept in a solver's list.
    const std::string elenco = "ALBA\nmelma\r\nPIANO\nSERRA\n\nTORTA\n";
    // Rows and columns in the expected texts count from 1. TA starts at the T of TORTA in row 3,
    // column 4, and finds an A to the north-east, east and south-east, hence three places. With
    // TORTA unlisted its five letters stay uncovered and precede the phrase letter: TORTAZ. ALBAZ
    // reads only because the phrase's Z stands in the empty cell, which no listed word may cover.
    struct caso {
        const char* descrizione;
        std::string elenco, argomenti;
        int stato;
        const char* uscita;     // part of standard output
        const char* messaggio;  // part of the complaint
    } casi[] = {
        {"the phrase left over", elenco, "--frase 'z!'", 0, "Lettere rimaste: Z\n", ""},
        {"where each word reads", elenco, "--frase z", 0, "PIANO: riga 1, colonna 5, verso O\n", ""},
        {"no phrase: the cell stays empty", elenco, "", 0, "Lettere rimaste: _\n", ""},
        {"a listed word read more than once", elenco + "TA\n", "--frase z", 1, "TA: riga 3, colonna 4, verso NE; ",
         "TA si legge in 3 punti: riga 3, colonna 4, verso NE; riga 3, colonna 4, verso E; riga 3, colonna 4, verso SE"},
        {"a word missing leaves its row", "ALBA\nMELMA\nPIANO\nSERRA\n", "--frase z", 1, "Lettere rimaste: TORTAZ",
         "invece di Z"},
        {"a listed word not in the grid", elenco + "ZEBRA\n", "--frase z", 1, "", "ZEBRA non si legge"},
        {"a listed word over the phrase cell", elenco + "ALBAZ\n", "--frase z", 1, "", "e' coperta"},
    };
    for (const caso& c : casi) {
        std::string uscita, messaggi;
        int stato = verifica_con({{"dizio.txt", DIZIONARIO}, {"output.txt", risultato}, {"elenco", c.elenco}},
                                 "dizio.txt output.txt 1 --elenco elenco " + c.argomenti, &uscita, &messaggi);
        EXPECT_EQ(stato, c.stato) << c.descrizione << "\n" << messaggi;
        // An empty expected text matches anything, so each case checks just the stream it fills
        // in.
        EXPECT_NE(uscita.find(c.uscita), std::string::npos) << c.descrizione << ": " << uscita;
        EXPECT_NE(messaggi.find(c.messaggio), std::string::npos) << c.descrizione << ": " << messaggi;
    }
    std::string uscita, messaggi;
    // Neither a nor b exists in the empty folder. Status 2 with the usage line keeps a refused
    // command line apart from status 1, a check that failed.
    EXPECT_EQ(verifica_con({}, "a b 1 --frase z", &uscita, &messaggi), 2);
    EXPECT_NE(messaggi.find("uso: verifica_puzzle"), std::string::npos);
}

// The JSON export of the hand-made puzzle, its phrase "z" in the last cell.
static std::string esportato(const std::string& frase, const std::string& parole)
{
    // `frase` and `parole` are pasted in as raw JSON: the caller supplies the quotes and escapes
    // of the phrase and the commas between word entries. That also lets a case pass in faulty
    // values.
    std::string g = "{\"lato\": 5, \"seme\": 1, \"griglia\": [";
    for (size_t r = 0; r < RIGHE.size(); r++) {
        g += r ? ", [" : "[";
        // The empty cell is exported as a capital Z, the letter the phrase "z" puts there, so the
        // last row becomes A, L, B, A, Z. The separator goes before each cell but the first, as
        // JSON allows no trailing comma.
        for (size_t k = 0; k < 5; k++)
            g += std::string(k ? ", " : "") + "\"" + (RIGHE[r][k] == '=' ? "Z" : std::string(1, RIGHE[r][k])) + "\"";
        g += "]";
    }
    return g + "], \"soluzione\": [[4, 4]], \"frase\": " + frase + ", \"parole\": [" + parole + "]}";
}

// `riga` and `colonna` count from 0, unlike the checker's messages. The length comes from strlen,
// which counts bytes, so this suits plain ASCII words; an accented entry has to be written out by
// hand.
static std::string voce(const char* parola, int riga, int colonna, const char* verso)
{
    return std::string("{\"parola\": \"") + parola + "\", \"riga\": " + std::to_string(riga) +
           ", \"colonna\": " + std::to_string(colonna) + ", \"direzione\": \"" + verso +
           "\", \"lunghezza\": " + std::to_string(strlen(parola)) + ", \"tema\": false}";
}

TEST(VerificaPuzzle, AJsonExportIsCheckedAgainstTheRules)
{
    // PIANO starts at column 4 and runs west ("O"), because its row holds it backwards.
    const std::string buone = voce("ALBA", 4, 0, "E") + ", " + voce("MELMA", 3, 0, "E") + ", " +
                              voce("PIANO", 0, 4, "O") + ", " + voce("SERRA", 1, 0, "E") + ", " +
                              voce("TORTA", 2, 0, "E");
    // The good case ends its phrase with an escaped "!", which must be decoded and then ignored.
    // For the misplaced ALBA, row 4 and column 3 are reported as row 5 and column 4. The
    // substr(buone.find("{", 1)) there drops the first entry, so ALBA is not given twice.
    struct caso {
        const char* descrizione;
        std::string json;
        int stato;
        const char* messaggio;
    } casi[] = {
        {"good", esportato("\"z\\u0021\"", buone), 0, ""},
        {"a word read twice", esportato("\"z\"", buone + ", " + voce("TA", 2, 3, "E")), 1, "TA si legge in 3 punti"},
        {"a stated place that is not the word's", esportato("\"z\"", voce("ALBA", 4, 3, "O") + ", " +
                                                                        buone.substr(buone.find("{", 1))),
         1, "ALBA e' data a riga 5, colonna 4, verso O ma si legge a riga 5, colonna 1, verso E"},
        {"a length that is not the word's", esportato("\"z\"", buone + ", {\"parola\": \"ORSO\", \"riga\": 0, "
                                                                         "\"colonna\": 0, \"direzione\": \"E\", "
                                                                         "\"lunghezza\": 3, \"tema\": false}"),
         1, "ORSO ha lunghezza 3 invece di 4"},
        {"the wrong phrase", esportato("\"y\"", buone), 1, "invece di Y"},
        {"a direction unknown", esportato("\"z\"", voce("ALBA", 4, 0, "W")), 1, "non sono come devono"},
        {"not JSON", esportato("\"z\"", buone).substr(10), 1, "non e' un oggetto JSON"},
    };
    for (const caso& c : casi) {
        std::string uscita, messaggi;
        // The folder holds the export alone: --json needs neither the dictionary nor output.txt.
        EXPECT_EQ(verifica_con({{"gioco.json", c.json}}, "--json gioco.json", &uscita, &messaggi), c.stato)
            << c.descrizione << "\n" << messaggi;
        EXPECT_NE(messaggi.find(c.messaggio), std::string::npos) << c.descrizione << ": " << messaggi;
    }
}

TEST(VerificaPuzzle, TheProgramsPuzzleKeepsBothRules)
{
    for (int lato : {12, 15, 20}) {
        cartella_provvisoria provvisoria;
        std::string cartella = provvisoria.percorso;
        scrivi_file(cartella + "/dizio.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
        // Double quotes surround the phrase because it contains an apostrophe, which would end a
        // single-quoted shell word. The side doubles as the seed, so each size has a fixed puzzle.
        std::string argomenti = "--seme " + std::to_string(lato) + " --lato " + std::to_string(lato) +
                                " --frase \"L'amore \xc3\xa8 cieco!\" --json gioco.json";
        ASSERT_EQ(esegui_programma(cartella, argomenti, "", nullptr), 0) << lato;
        // Checks the same puzzle twice, first through its JSON and then through output.txt. The 12
        // is the number of letters in the phrase once the apostrophe, spaces and "!" are gone:
        // LAMORE, È, CIECO make 6+1+5.
        std::string comando = "cd '" + cartella + "' && " + VERIFICA_PUZZLE_BIN +
                              " --json gioco.json >uscita && " + VERIFICA_PUZZLE_BIN +
                              " dizio.txt output.txt 12";
        EXPECT_EQ(system(comando.c_str()), 0) << lato;
        // The literal is split after \x88 because the C that follows is a hexadecimal digit and
        // would be taken into the escape.
        EXPECT_NE(leggi_file(cartella + "/uscita").find("\nLettere rimaste: LAMORE\xc3\x88" "CIECO\n"),
                  std::string::npos)
            << lato;
    }
}

// A grid printed without accents: a listed word is read without its accents,
// the phrase too, and a cell that still shows one is a fault.
TEST(VerificaPuzzle, AGridWithoutAccentsIsReadWithoutThem)
{
    const std::string altre = voce("MELMA", 3, 0, "E") + ", " + voce("PIANO", 0, 4, "O") + ", " +
                              voce("SERRA", 1, 0, "E") + ", " + voce("TORTA", 2, 0, "E");
    // ÀLBA, four letters, where the grid reads ALBA.
    const std::string alba = "{\"parola\": \"\xc3\x80LBA\", \"riga\": 4, \"colonna\": 0, \"direzione\": \"E\", "
                             "\"lunghezza\": 4, \"tema\": false}, ";
    std::string accentata = esportato("\"z\"", alba + altre);
    // The first "M" with quotes on both sides is a grid cell, as the rows above MELMA have no M
    // and the word entries never quote a lone letter. The 3 covers the letter and its two quotes.
    accentata.replace(accentata.find("\"M\""), 3, "\"\xc3\x88\"");  // MELMA's M shown as È
    // `opzioni` starts with a space because it is appended straight to the file name. The second
    // case keeps the same words and grid without the option, so ÀLBA no longer matches ALBA.
    struct caso {
        const char* descrizione;
        std::string json, opzioni;
        int stato;
        const char* messaggio;
    } casi[] = {
        {"read without accents", esportato("\"\xc5\xba\"", alba + altre), " --senza-accenti", 0, "Lettere rimaste: Z"},
        {"read as it is", esportato("\"z\"", alba + altre), "", 1, "\xc3\x80LBA non si legge nella griglia"},
        {"a cell with an accent", accentata, " --senza-accenti", 1, "ha un accento: \xc3\x88"},
    };
    for (const caso& c : casi) {
        std::string uscita, messaggi;
        EXPECT_EQ(verifica_con({{"gioco.json", c.json}}, "--json gioco.json" + c.opzioni, &uscita, &messaggi),
                  c.stato)
            << c.descrizione << "\n" << messaggi;
        // Both streams are searched together, since the expected text is a normal output line in
        // the first case and a complaint in the others.
        EXPECT_NE((uscita + messaggi).find(c.messaggio), std::string::npos) << c.descrizione << ": " << uscita << messaggi;
    }
}

// --senza-accenti: the grid shows no accent in the JSON, the list keeps
// them, and each listed word reads once when accents are ignored, though
// the dictionary holds words that differ only by one (PERO and PERÒ).
TEST(VerificaPuzzle, TheProgramsPuzzleWithoutAccentsKeepsBothRulesReadSo)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    std::string dizionario = leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt");
    // The last four words are però, papà, metà and cioè without their accents. They give the
    // program pairs that become the same word once accents are ignored.
    for (const char* w : {"citt\xc3\xa0", "perch\xc3\xa9", "caff\xc3\xa8", "virt\xc3\xb9", "per\xc3\xb2", "pap\xc3\xa0",
                          "met\xc3\xa0", "cio\xc3\xa8", "pero", "papa", "meta", "cioe"})
        dizionario += std::string(w) + "\r\n";
    scrivi_file(cartella + "/dizio.txt", dizionario);
    int accentate = 0;
    for (int s = 1; s <= 12; s++) {
        std::string argomenti = "--seme " + std::to_string(s) + " --lato 9 --frase 'pi\xc3\xb9 caff\xc3\xa8' "
                                "--senza-accenti --json gioco.json";
        ASSERT_EQ(esegui_programma(cartella, argomenti, "", nullptr), 0) << s;
        std::string json = leggi_file(cartella + "/gioco.json");
        // Cuts out the text between the two keys, because accents are allowed in the phrase and
        // word list that the export also carries. This relies on "griglia" coming before
        // "soluzione".
        std::string griglia = json.substr(json.find("\"griglia\""), json.find("\"soluzione\"") - json.find("\"griglia\""));
        // In UTF-8 each byte of a non-ASCII character is 0x80 or more, so this finds any accent.
        // The loop variable must be unsigned: as a signed char such a byte would be negative and
        // pass the comparison.
        for (unsigned char c : griglia)
            ASSERT_LT(c, 0x80) << s << ": " << griglia;
        accentate += json.find("\xc3\xa0\"") != std::string::npos || json.find("\xc3\xa8\"") != std::string::npos ||
                     json.find("\xc3\xb2\"") != std::string::npos;
        // Standard error follows standard output into `uscita`, so a failed run shows its
        // complaints in the assertion message.
        std::string comando = "cd '" + cartella + "' && " + VERIFICA_PUZZLE_BIN + " --json gioco.json --senza-accenti "
                              ">uscita 2>&1";
        EXPECT_EQ(system(comando.c_str()), 0) << s << "\n" << leggi_file(cartella + "/uscita");
        // The phrase loses its accents as well: "più caffè" has to come back as PIUCAFFE.
        EXPECT_NE(leggi_file(cartella + "/uscita").find("Lettere rimaste: PIUCAFFE\n"), std::string::npos) << s;
    }
    EXPECT_GT(accentate, 0) << "no listed word with an accent: the fixture shows nothing";
}
