// The whole program: the dialogue through piped input, the run and the result file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/riga/limiti.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/ricerca/usate.h"
#include "platform/terminale.h"
#include "tests/aiuto.h"
#include "platform/casuale.h"


// The Dialogo tests start the built program in a temporary directory, feed its questions through a
// pipe and compare its output and exit status. The Generazione tests call the same steps in
// process, where a fixed seed, simulated keys or a simulated clock make a run repeatable. These
// share global state (dimensione, soluzione, output, uscita_terminale, the grid), so the order
// matters: load the dictionary, set side and cell count, seed where the result counts, generate,
// then write. A test that changes a setting for the whole process puts it back before it ends.
static int conta(const std::string& testo, const std::string& pezzo)
{
    int n = 0;
    // The search resumes one character after each match starts, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (size_t p = testo.find(pezzo); p != std::string::npos; p = testo.find(pezzo, p + 1))
        n++;
    return n;
}

// Gives each run a directory of its own, so no output.txt or dictionary carries over from another.
// Only the output and the status come back; a test that needs the result file makes its own
// directory and calls esegui_programma itself.
static std::string prova(const std::string& argomenti, const std::string& ingresso, int* stato,
                         const std::string& dizionario = DIZIONARIO_PICCOLO)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    // An empty text means no dizio.txt at all, which is how the missing dictionary is tested; a
    // file without words needs at least a line end.
    if (!dizionario.empty())
        scrivi_file(cartella + "/dizio.txt", dizionario);
    std::string uscita;
    *stato = esegui_programma(cartella, argomenti, ingresso, &uscita);
    return uscita;
}

TEST(Dialogo, MissingDictionary)
{
    int stato;
    std::string uscita = prova("", "", &stato, "");
    EXPECT_EQ(stato, 1);
    EXPECT_EQ(uscita, "\n\n\nNon esiste il file \"dizio.txt\".\nPer usare un altro file:\n\n\tdorvelta "
                      "nomefile.ext\n");
    // Here dizio.txt does exist, so the run also shows that a missing named file is not replaced
    // by the default one. The advice on naming another file is absent, as the user has just done
    // that.
    uscita = prova("manca.txt", "", &stato);
    EXPECT_EQ(stato, 1);
    EXPECT_EQ(uscita, "\n\n\nNon esiste il file \"manca.txt\".\n");
}

TEST(Dialogo, SideOutOfRangeOrNotANumber)
{
    // 4 and 21 lie just outside the accepted sides, 5 to 20. Text that is no number and input that
    // ends at once are both echoed as 0, which the same range check then refuses.
    struct caso {
        const char* ingresso;
        const char* eco;
    } casi[] = {{"4\n", "4"}, {"21\n", "21"}, {"-3\n", "-3"}, {"dodici\n", "0"}, {"", "0"}};
    for (const auto& c : casi) {
        int stato;
        std::string uscita = prova("", c.ingresso, &stato);
        EXPECT_EQ(stato, 1) << c.ingresso;
        EXPECT_EQ(uscita, "\n\n\nNel file del dizionario ho trovato 29 parole.\n\nDimensione del "
                          "quadrato?\nDimensione inserita -> " +
                              std::string(c.eco) + "\n\nMisura errata!\n")
            << c.ingresso;
    }
}

TEST(Dialogo, SolutionCountBounds)
{
    // The upper bound depends on the side: side 5 takes at most 5 solution cells, so 6 is refused,
    // and side 20 at most 80, so 81 is refused. The last two cases go on to a whole search and
    // must end with status 0.
    struct caso {
        const char* ingresso;
        bool accettato;
    } casi[] = {{"5\n0\n", false}, {"5\n-1\n", false}, {"5\n6\n", false}, {"5\nx\n", false},
                {"20\n81\n", false}, {"5\n1\n", true}, {"6\n2\n", true}};
    // A fixed seed: the bundled dictionary fills these squares for nearly
    // every seed, but a clock seed now and then meets one that never does.
    const std::string dizionario = leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt");
    for (const auto& c : casi) {
        int stato;
        std::string uscita = prova("--seme 7", c.ingresso, &stato, dizionario);
        bool rifiutato = uscita.find("\nLunghezza soluzione errata: deve essere da 1 a ") !=
                         std::string::npos;
        EXPECT_EQ(rifiutato, !c.accettato) << c.ingresso << uscita;
        EXPECT_EQ(stato, c.accettato ? 0 : 1) << c.ingresso;
    }
}

TEST(Dialogo, BadDictionariesStopBeforeTheQuestions)
{
    // A word without a line end, a list with a two-letter word, and empty lines alone. Valid
    // answers are piped in all the same, so a question left unasked comes from the dictionary and
    // not from input running out.
    for (const std::string dizionario : {"CASA", "RE\r\nOCA\r\n", "\r\n\r\n"}) {
        int stato;
        std::string uscita = prova("", "12\n10\n", &stato, dizionario);
        EXPECT_EQ(stato, 1);
        EXPECT_EQ(uscita.find("Dimensione del quadrato?"), std::string::npos) << uscita;
        EXPECT_NE(uscita.find("Nel file del dizionario ho trovato"), std::string::npos);
    }
}

TEST(Dialogo, WholeRunMessagesAndResultFile)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/parole.txt", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    std::string uscita;
    int stato = esegui_programma(cartella, "parole.txt", "6\n2\n", &uscita);
    // No seed is passed, so each run may differ; the trace attaches the seed information taken
    // from the output to every later failure, to let the run be repeated.
    SCOPED_TRACE(seme_della_corsa(uscita));
    ASSERT_EQ(stato, 0);
    const std::string inizio =
        "\n\n\nNel file del dizionario ho trovato 311 parole.\n\nDimensione del quadrato?\n"
        "Dimensione inserita -> 6\n\nLunghezza soluzione?\nLunghezza soluzione gioco -> 2\n"
        "\nSto cercando un dorvelta.";
    // Only the beginning is compared, because the number of dots and of new attempts after it
    // depends on the seed.
    EXPECT_EQ(uscita.substr(0, inizio.size()), inizio);
    const std::string fine = "\nTrovato!\n\nLa soluzione \xc3\xa8 nel file: output.txt\n\nSeme usato: ";
    size_t dove = uscita.rfind(fine);
    ASSERT_NE(dove, std::string::npos) << uscita;
    std::string seme_letto = uscita.substr(dove + fine.size());
    ASSERT_GE(seme_letto.size(), 2u);
    // The first character that is not a digit must be the last one: for "42\n" the search gives 2,
    // and the size less one is 2. With the size of at least 2 checked above, this means one or
    // more digits and then a single line end.
    EXPECT_EQ(seme_letto.find_first_not_of("0123456789"), seme_letto.size() - 1) << seme_letto;
    EXPECT_EQ(seme_letto.back(), '\n');
    std::string risultato = leggi_file(cartella + "/output.txt");
    ASSERT_GT(risultato.size(), 6u * 20 + 2);
    for (int r = 0; r < 6; r++)
        EXPECT_EQ(risultato.substr(r * 20 + 18, 2), "\r\n");
    EXPECT_EQ(risultato.substr(120, 2), "\r\n");
    // A solution cell is written as " = ", so the count must equal the 2 given as an answer. Only
    // the grid's 120 bytes are searched, to leave the word list out.
    EXPECT_EQ(conta(risultato.substr(0, 120), " = "), 2);
}

// ---- the run in process, with a fixed seed ----

// Every used word lies on a straight path of cells that list it, spelling it.
static bool parola_in_griglia(unsigned int w)
{
    // Rows and columns count from 1. A word that would leave the square makes the walk read index
    // 0 or dimensione + 1, and it relies on those cells failing the letter or list test to stop
    // there.
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            for (int d = 0; d < 8; d++) {
                int cx = x, cy = y, i = 0;
                for (; i < lunghezza[w]; i++, avanza(&cx, &cy, d)) {
                    // The cast keeps a letter above 127 from becoming negative where char is
                    // signed, which would make an accented letter differ from its cell.
                    if (griglia[cx][cy] != static_cast<unsigned char>(lettere_di(w)[i]))
                        break;
                    // Equal letters are not enough, since crossing words can spell another word by
                    // chance. The cell must also name w among its first griglia_numero entries.
                    bool elencata = false;
                    for (int k = 0; k < griglia_numero[cx][cy]; k++)
                        elencata |= griglia_parole[cx][cy][k] == static_cast<int>(w);
                    if (!elencata)
                        break;
                }
                // Both breaks leave i below the length, so equality means that every letter passed
                // both tests.
                if (i == lunghezza[w])
                    return true;
            }
    return false;
}

// Checks the grid against the word lists in both directions: a cell may list only words marked as
// used, and a used word must be found in the grid. Run it after a successful generation and before
// anything reloads the dictionary. A failed ASSERT leaves only this function, so the caller goes
// on.
static void verifica_griglia()
{
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++) {
            // No cell may still be empty after a success. BLOCCATA cells pass this test but are
            // exempt from the listing checks below.
            ASSERT_NE(griglia[x][y], 0);
            if (griglia[x][y] == BLOCCATA)
                continue;
            ASSERT_GE(griglia_numero[x][y], 1);
            for (int k = 0; k < griglia_numero[x][y]; k++)
                ASSERT_TRUE(parolausata[griglia_parole[x][y][k]]);
        }
    for (unsigned int w = 0; w < numeroparole; w++)
        ASSERT_TRUE(!parolausata[w] || parola_in_griglia(w)) << w;
}

// Runs the whole chain in process and returns the bytes of the result file, checking the grid on
// the way. It uses EXPECT because the ASSERT macros return without a value and do not compile in a
// function that returns a string.
static std::string genera_con_seme(unsigned int seme_prova, int lato, int celle,
                                   const std::string& dizionario = DIZIONARIO_PICCOLO)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    std::string nome = cartella + "/dizio.txt", risultato = cartella + "/output.txt";
    scrivi_file(nome, dizionario);
    FILE* f = fopen(nome.c_str(), "rb");
    EXPECT_EQ(carica_dizionario(nome.c_str(), f), 1);
    prepara_ricerca();
    dimensione = lato;
    soluzione = celle;
    // Seeding comes right before the search, so the draws start from the same point whatever
    // earlier tests consumed.
    semina(seme_prova);
    testing::internal::CaptureStdout();
    int esito = esegui_generazione();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(esito, 1);
    verifica_griglia();
    // output borrows the characters of a local string, so it must point back to the literal before
    // this function returns, or it would dangle for the next test.
    output = risultato.c_str();
    EXPECT_EQ(scrivi_risultato(nome.c_str()), 1);
    output = "output.txt";
    return leggi_file(risultato);
}

TEST(Generazione, ResultFileBytesForAFixedSeed)
{
    std::string atteso = leggi_file(DORVELTA_FIXTURES "/risultato-6x6-seme-1234.txt");
    // Stops at an unreadable or empty fixture, so that it is not mistaken for a change in the
    // generator. The comparison below is byte for byte: a change in the order of the random draws
    // is enough to break it.
    ASSERT_FALSE(atteso.empty());
    EXPECT_EQ(genera_con_seme(1234, 6, 3), atteso);
}

TEST(Generazione, SameSeedSameResultAndUsedLinesInDictionaryOrder)
{
    for (unsigned int seme_prova : {1u, 2u, 3u, 99u}) {
        std::string a = genera_con_seme(seme_prova, 7, 4);
        // The second call reloads and searches again in the same process, so state left over from
        // the first would show as a difference.
        EXPECT_EQ(a, genera_con_seme(seme_prova, 7, 4)) << seme_prova;
        // After the grid and its empty line come the used lines, each as in the
        // dictionary, in its order.
        size_t dopo = 7 * 23 + 2;
        // Seven cells of three characters and CR LF make 23 bytes a row; seven rows and the empty
        // line make 7 * 23 + 2 = 163.
        ASSERT_GT(a.size(), dopo);
        std::string righe = a.substr(dopo);
        size_t da = 0;
        for (size_t p = righe.find('\n'); p != std::string::npos; p = righe.find('\n', da)) {
            std::string riga = righe.substr(da, p + 1 - da);
            size_t dove = DIZIONARIO_PICCOLO.find(riga);
            ASSERT_NE(dove, std::string::npos) << riga;
            da = p + 1;
        }
        // The last line end must also be the last byte, so no unfinished line trails the list.
        EXPECT_EQ(da, righe.size());
    }
}

TEST(Generazione, WordZeroTakesPartAndIsCopied)
{
    // Word 0 is laid, listed in its cells (checked by the grid check, so
    // removals find it) and written first among the used lines.
    const std::string prima = "ALBA\r\n";
    const std::string dizionario = prima + leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt");
    int volte = 0;
    // Whether ALBA is laid depends on the seed, so many seeds are tried and one hit is enough. The
    // pattern starts with the end of the last row and the empty line, so ALBA counts only as the
    // first used line.
    for (unsigned int seme_prova = 1; seme_prova <= 40; seme_prova++) {
        std::string r = genera_con_seme(seme_prova, 6, 2, dizionario);
        volte += r.find("\r\n\r\n" + prima) != std::string::npos;
    }
    EXPECT_GT(volte, 0);
}

TEST(Generazione, KeysDuringTheSearch)
{
    std::string base = genera_con_seme(42, 6, 3);

    tasti_simulati("x", 1);  // any other key is read and has no effect
    // Equal bytes show that the key neither restarts the search nor shifts its random draws.
    EXPECT_EQ(genera_con_seme(42, 6, 3), base);

    ASSERT_EQ(carica_testo(DIZIONARIO_PICCOLO), 1);
    dimensione = 6;
    soluzione = 3;
    tasti_simulati("\x1b", 1);  // Escape at the first poll ends the run
    testing::internal::CaptureStdout();
    // Zero is the return of a run given up, one that of a filled grid. No seed is needed here,
    // since the run ends before its outcome can matter.
    EXPECT_EQ(esegui_generazione(), 0);
    std::string uscita = testing::internal::GetCapturedStdout();
    EXPECT_EQ(uscita, "\nSto cercando un dorvelta.");

    tasti_simulati("\r", 1);  // Enter at the first poll starts a new attempt
    testing::internal::CaptureStdout();
    // Runs on the state that the interrupted search left, with no reload: each run has to clear
    // the grid and the marks for itself. One announcement belongs to the first attempt and at
    // least one more to the attempt Enter starts.
    EXPECT_EQ(esegui_generazione(), 1);
    uscita = testing::internal::GetCapturedStdout();
    EXPECT_EQ(uscita.find("\nSto cercando un dorvelta."), 0u);
    EXPECT_GE(conta(uscita, "Sto cercando"), 2);
    // Takes the simulated keys away, or the searches of later tests would go on reading from them.
    tasti_simulati(nullptr, 0);
}

TEST(Generazione, ASlowSearchOnATerminalSaysWhyOnce)
{
    // Words that never cross, under a clock that runs half a second a reading:
    // the hint comes once the search has taken eight seconds, and only to a terminal.
    struct caso {
        // With a limit of 30 seconds the search passes the eighth second and gives the hint once;
        // with 7 it ends too early. The third case has the time but no terminal.
        int terminale;
        long secondi;  // the run's limit
        int volte;
    } casi[] = {{1, 30, 1}, {1, 7, 0}, {0, 30, 0}};
    const std::string avviso = "La ricerca va per le lunghe: con lato 6 e 2 caselle della soluzione "
                               "le parole si incastrano a fatica. Aiutano meno caselle, un lato "
                               "pi\xc3\xb9 grande o un dizionario con pi\xc3\xb9 parole. Esc rinuncia.";
    ASSERT_EQ(carica_testo("ABCD\r\nEFGH\r\nIJKL\r\nMNOP\r\nQRST\r\nUVWX\r\n"), 1);
    dimensione = 6;
    soluzione = 2;
    // Saved here and restored at the end, because the flag is global and later tests would
    // otherwise print as if to a terminal.
    const int uscita = uscita_terminale;
    for (const caso& c : casi) {
        uscita_terminale = c.terminale;
        imposta_limiti(0, c.secondi);
        // The clock is replaced before avvia_limiti, so that the start of the run and the later
        // readings come from the same clock. At half a second a reading, eight seconds take about
        // 16 readings.
        orologio_simulato(0.5);
        testing::internal::CaptureStdout();
        avvia_limiti();
        EXPECT_EQ(esegui_generazione(), 0);
        const std::string detto = testing::internal::GetCapturedStdout();
        EXPECT_EQ(conta(detto, avviso), c.volte) << c.terminale << " " << c.secondi;
    }
    uscita_terminale = uscita;
    azzera_limiti();
}

// A terminal past the first hundred dead ends: their count is rewritten on
// one line, so the hint of a slow search, once given, stays right above it.
TEST(Generazione, TheHintOfASlowSearchStaysAboveTheCountOfDeadEnds)
{
    ASSERT_EQ(carica_testo("CASA\r\nPANE\r\n"), 1);  // no two words fill a side of 20
    dimensione = 20;
    soluzione = 4;
    const int uscita = uscita_terminale;
    uscita_terminale = 1;
    // Twelve seconds leave room for the hint at eight. At 0.01 a reading that is some 800
    // readings, enough for the hundred full lines to be used up first.
    imposta_limiti(0, 12);
    orologio_simulato(0.01);
    testing::internal::CaptureStdout();
    avvia_limiti();
    EXPECT_EQ(esegui_generazione(), 0);
    const std::string detto = testing::internal::GetCapturedStdout();
    uscita_terminale = uscita;
    azzera_limiti();
    EXPECT_EQ(conta(detto, "\nMi sono incartato. Riprovo da capo...\n"), 100);
    const size_t avviso = detto.find("\nLa ricerca va per le lunghe: con lato 20 e 4 caselle");
    ASSERT_NE(avviso, std::string::npos) << detto.substr(detto.size() > 2000 ? detto.size() - 2000 : 0);
    // avviso stands on the line end before the hint, so the search starts one further on and finds
    // the end of the hint itself. What lies between there and the summary must be counts alone.
    const size_t dopo = detto.find('\n', avviso + 1) + 1, fine = detto.find("\nIn tutto ", dopo);
    ASSERT_NE(fine, std::string::npos);
    const std::string conti = detto.substr(dopo, fine - dopo);
    EXPECT_EQ(conti.rfind("\rMi sono incartato ", 0), 0u) << conti;
    EXPECT_EQ(conti.find('\n'), std::string::npos) << conti;
    // One rewrite with a three-digit count takes 48 characters, so the limit allows roughly 830 of
    // them.
    EXPECT_LT(conti.size(), 40000u);
}

TEST(Generazione, TheUsedLinesComeFromWhatWasReadNotFromTheFileNow)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    std::string nome = cartella + "/dizio.txt";
    scrivi_file(nome, DIZIONARIO_PICCOLO);
    FILE* f = fopen(nome.c_str(), "rb");
    testing::internal::CaptureStdout();
    ASSERT_EQ(carica_dizionario(nome.c_str(), f), 1);
    ASSERT_EQ(prepara_ricerca(), 1);
    dimensione = 5;
    soluzione = 1;
    semina(8);
    ASSERT_EQ(esegui_generazione(), 1);
    std::string risultati[3];
    // One generated grid is written three times: with the dictionary in place, with another file
    // under its name, and with no file there.
    for (int passo = 0; passo < 3; passo++) {
        if (passo == 1) {
            // Another file put under the name: the one read stays open and unchanged.
            scrivi_file(nome + ".nuovo", std::string(5000, 'Z') + "\n");
            // rename puts a new file under the name and leaves the old one intact for whoever
            // holds it open. Writing over dizio.txt directly would change the very file that was
            // read.
            ASSERT_EQ(rename((nome + ".nuovo").c_str(), nome.c_str()), 0);
        }
        if (passo == 2)
            unlink(nome.c_str());  // and then gone
        std::string risultato = cartella + "/output" + std::to_string(passo) + ".txt";
        output = risultato.c_str();
        EXPECT_EQ(scrivi_risultato(nome.c_str()), 1) << passo;
        risultati[passo] = leggi_file(risultato);
    }
    testing::internal::GetCapturedStdout();
    output = "output.txt";
    size_t righe = risultati[0].find("\r\n\r\n");
    ASSERT_NE(righe, std::string::npos);
    // Shows that the first result holds real dictionary text; the two equalities below extend this
    // to the other results, which could otherwise agree on an empty list.
    EXPECT_NE(DIZIONARIO_PICCOLO.find(risultati[0].substr(righe + 4, 6)), std::string::npos);
    EXPECT_EQ(risultati[1], risultati[0]);
    EXPECT_EQ(risultati[2], risultati[0]);
    // The words and the open dictionary are released only after the last writing, which still
    // needs them.
    libera_parole();
    libera_usate();
    chiudi_dizionario();
}
