// The command line's options: values, errors, the seed and the run limits, through the program.
#include <gtest/gtest.h>
#include <string>
#include "tests/aiuto.h"

// Runs the whole program on small dictionaries and checks what it leaves: exit status, the two
// output streams and the result file. lancia gathers these into an esito, using a fresh folder for
// each run so that no result can be left over from an earlier one. In these tests status 2 is a
// command line refused before anything starts, 1 a refused typed answer or a search that ran out
// of its limit, and 0 success. Tests that compare puzzles fix the seed, which otherwise comes from
// the clock.
static const std::string PAROLE =
    "CASA\r\nALBERO\r\nPANE\r\nLUNA\r\nSOLE\r\nMARE\r\nORSO\r\nRANA\r\nARCO\r\nNASO\r\n"
    "SALE\r\nLANA\r\nCANE\r\nOCA\r\nRAME\r\nREMO\r\nNOTA\r\nROSA\r\nMELA\r\nPERA\r\n"
    "ANCORA\nSERA\r\nTANA\r\nCENA\r\nMANO\r\nMORA\r\nLAMA\r\nNAVE\r\nVELA\r\nORTO\r\n";

// risultato is empty when the run wrote no result file, which is how the tests for refused and
// fruitless runs tell that nothing was saved.
struct esito {
    int stato;
    std::string uscita, errori, risultato;
};

// Runs the program in a fresh folder holding dizio.txt; the result file is
// read from `risultato`.
static esito lancia(const std::string& argomenti, const std::string& ingresso = "",
                    const std::string& dizionario = PAROLE,
                    const std::string& risultato = "output.txt")
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", dizionario);
    esito e;
    e.stato = esegui_programma(cartella, argomenti, ingresso, &e.uscita, 60, &e.errori);
    // Read while provvisoria is still alive; callers get the contents and never need the folder.
    e.risultato = leggi_file(cartella + "/" + risultato);
    return e;
}

TEST(Opzioni, BadOptionsGiveUsageAndStatus2)
{
    // Several cases sit one step past a limit: side 4 or 21, 81 cells, and seed 4294967296, which
    // no longer fits 32 unsigned bits. Others are wrong only in combination: "-l 5 -s 6" is tried
    // in both orders, since the check must not depend on which option comes first, and "--json
    // output.txt" clashes with the default result name.
    const char* casi[] = {
        "--lato 4", "--lato 21", "--lato 12x", "--lato ''", "--lato ' 12'", "--lato",
        "-l 0x10", "--soluzione 0", "--soluzione 81", "-l 5 -s 6", "-s 6 -l 5",
        "--seme -1", "--seme 4294967296", "--seme 1.5", "--tentativi 0",
        "--tentativi -3", "--secondi abc", "--secondi -1", "--secondi 99999999999", "--frase '   '",
        "--frase ab --soluzione 3", "--frase abcdef --lato 5", "--frase 'a\x01b'",
        "--frase 'citt\xc3'", "--uscita ''", "--pdf ''", "--json ''", "--html ''", "--titolo ''",
        "--frase '!?, 42'", "--titolo 'a\x01'", "--json g --html g", "--json output.txt",
        "-o r.txt --html r.txt", "--sconosciuta", "-x", "--lat=5x",
        // A second dictionary would be ignored.
        "dizio.txt dizio.txt", "dizio.txt -l 6 altro.txt", "-- dizio.txt altro.txt",
    };
    for (const char* c : casi) {
        // Valid answers wait on the input, so a bad option wrongly let through would start a real
        // run and show up in the checks below.
        esito e = lancia(c, "6\n2\n");
        EXPECT_EQ(e.stato, 2) << c;
        EXPECT_EQ(e.uscita, "") << c;  // nothing was started
        // rfind with position 0 matches only at the very start, so this asks whether the text
        // begins with the program's name.
        EXPECT_EQ(e.errori.rfind("dorvelta: ", 0), 0u) << c << e.errori;
        EXPECT_NE(e.errori.find("\nUso: dorvelta [opzioni] [dizionario]\n"), std::string::npos)
            << c << e.errori;
        EXPECT_EQ(e.risultato, "") << c;
    }
}

TEST(Opzioni, HelpAndVersion)
{
    esito e = lancia("--help");
    EXPECT_EQ(e.stato, 0);
    EXPECT_EQ(e.errori, "");
    for (const char* nome : {"--lato", "--soluzione", "--frase", "--seme", "--tentativi",
                             "--secondi", "--uscita", "--pdf", "--svg", "--png", "--json", "--html",
                             "--titolo", "--help",
                             "--version", "Uso: dorvelta [opzioni] [dizionario]"})
        EXPECT_NE(e.uscita.find(nome), std::string::npos) << nome;
    // The installed manual page, not the source tree's.
    const std::string manuale = "Manuale:\nman dorvelta\n";
    // The manual lines must be the last thing printed, so text added to the help belongs above
    // them.
    EXPECT_EQ(e.uscita.substr(e.uscita.size() - manuale.size()), manuale) << e.uscita;
    EXPECT_EQ(lancia("-h").uscita, e.uscita);
    e = lancia("-V");
    EXPECT_EQ(e.stato, 0);
    EXPECT_EQ(e.uscita.rfind("dorvelta ", 0), 0u);
    EXPECT_NE(e.uscita.find("\nCopyright (c) 2026 the dorvelta authors\nLicenza MIT"), std::string::npos)
        << e.uscita;
    EXPECT_EQ(e.uscita.find("dizio.txt"), std::string::npos) << "built with the full default dictionary";
    EXPECT_EQ(lancia("--version").uscita, e.uscita);
}

// getopt gives back a long option that takes no value, given one, as its letter:
// the message names the option as written in full.
TEST(Opzioni, ValueGivenToAnOptionThatTakesNone)
{
    // The last case is an abbreviation: getopt accepts --hel as --help because no other option
    // begins that way, and the message must still give the full name.
    const struct {
        const char *argomenti, *nome;
    } casi[] = {{"--help=x", "--help"}, {"--version=1", "--version"},
                {"--senza-cache=no", "--senza-cache"}, {"--hel=x", "--help"}};
    for (const auto& c : casi) {
        esito e = lancia(c.argomenti);
        EXPECT_EQ(e.stato, 2) << c.argomenti;
        EXPECT_EQ(e.uscita, "") << c.argomenti;
        EXPECT_EQ(e.errori.rfind(std::string("dorvelta: l'opzione \"") + c.nome + "\" non vuole un valore.\n", 0),
                  0u)
            << c.argomenti << "\n" << e.errori;
    }
}

TEST(Opzioni, GivenParametersAreEchoedNotAsked)
{
    esito e = lancia("--lato 6 --soluzione 2 --seme 5");
    ASSERT_EQ(e.stato, 0) << e.uscita;
    // The 29 is the count the program reports for PAROLE, which has thirty lines; changing that
    // list means checking this number again.
    const std::string inizio =
        "\n\n\nNel file del dizionario ho trovato 29 parole.\n\nDimensione inserita -> 6\n"
        "\nLunghezza soluzione gioco -> 2\n\nSto cercando un dorvelta.";
    EXPECT_EQ(e.uscita.substr(0, inizio.size()), inizio);
    const std::string fine = "\nLa soluzione \xc3\xa8 nel file: output.txt\n\nSeme usato: 5\n";
    ASSERT_GE(e.uscita.size(), fine.size());
    EXPECT_EQ(e.uscita.substr(e.uscita.size() - fine.size()), fine);
    ASSERT_GT(e.risultato.size(), 6u * 20);
    std::string griglia = e.risultato.substr(0, 6 * 20);
    // Looks for a third " = " after the second and expects none; the next line makes sure the
    // second exists. Together they ask for exactly two in the first 120 characters, matching
    // --soluzione 2.
    EXPECT_EQ(griglia.find(" = ", griglia.find(" = ", griglia.find(" = ") + 1) + 1), std::string::npos);
    EXPECT_NE(griglia.find(" = ", griglia.find(" = ") + 1), std::string::npos);

    // Only the side given: the count is asked; the phrase gives the count.
    e = lancia("-l 6", "2\n", leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt"));
    // No seed was given, so a failure prints the one used and the run can be repeated.
    EXPECT_EQ(e.stato, 0) << seme_della_corsa(e.uscita);
    EXPECT_NE(e.uscita.find("\nDimensione inserita -> 6\n\nLunghezza soluzione?\n"), std::string::npos);
    // "Ro ma" counts as 4, not 5, because the space is left out; only the side remains to be
    // asked, hence the single answer.
    e = lancia("--frase 'Ro ma' --seme 5", "6\n");
    EXPECT_EQ(e.stato, 0);
    EXPECT_NE(e.uscita.find("Dimensione del quadrato?\nDimensione inserita -> 6\n\n"
                            "Lunghezza soluzione gioco -> 4\n"),
              std::string::npos)
        << e.uscita;
}

TEST(Opzioni, TypedAnswersKeepTheirChecks)
{
    // A phrase too long for the side typed later: refused as a typed count is.
    esito e = lancia("--frase abcdefg", "5\n");
    // Seven letters against side 5. The conflict appears only once the side is typed, so it ends
    // with status 1 and not with the usage text.
    EXPECT_EQ(e.stato, 1);
    EXPECT_NE(e.uscita.find("\nLunghezza soluzione errata: deve essere da 1 a 5.\n"), std::string::npos);
    e = lancia("-s 3", "21\n");
    EXPECT_EQ(e.stato, 1);
    EXPECT_NE(e.uscita.find("\nMisura errata!\n"), std::string::npos);
}

TEST(Opzioni, SameSeedSamePuzzle)
{
    esito a = lancia("--seme 314 -l 7 -s 4");
    // The same request in another order and spelling, with = after the long name and the value
    // joined to the short one.
    esito b = lancia("-l 7 --seme=314 -s4");
    ASSERT_EQ(a.stato, 0);
    ASSERT_EQ(b.stato, 0);
    EXPECT_EQ(a.uscita, b.uscita);
    EXPECT_EQ(a.risultato, b.risultato);
    EXPECT_FALSE(a.risultato.empty());
    esito c = lancia("--seme 315 -l 7 -s 4");
    EXPECT_NE(c.risultato, a.risultato);
    // The seed taken from the clock is shown too, and makes the same puzzle again.
    // A clock seed can be any: take a dictionary that fills the square for every seed.
    const std::string grande = leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt");
    esito d = lancia("-l 7 -s 4", "", grande);
    SCOPED_TRACE(seme_della_corsa(d.uscita));
    size_t p = d.uscita.rfind("Seme usato: ");
    ASSERT_NE(p, std::string::npos);
    // The label is 12 characters and the final newline is dropped too, hence 13: for "Seme usato:
    // 5\n" at p = 0 the length is 14 - 0 - 13 = 1, giving "5". This relies on the seed line being
    // the last one printed.
    std::string seme = d.uscita.substr(p + 12, d.uscita.size() - p - 13);
    EXPECT_EQ(lancia("--seme " + seme + " -l 7 -s 4", "", grande).risultato, d.risultato);
}

TEST(Opzioni, ResultFileNameAndOptionsAfterTheDictionary)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/parole.txt", PAROLE);
    std::string uscita;
    ASSERT_EQ(esegui_programma(cartella, "parole.txt --seme 9 -o altro.txt -l 6 -s 2", "",
                               &uscita),
              0)
        << uscita;
    EXPECT_NE(uscita.find("\nLa soluzione \xc3\xa8 nel file: altro.txt\n"), std::string::npos);
    EXPECT_GT(leggi_file(cartella + "/altro.txt").size(), 6u * 20);
    // With -o nothing may be written under the default name as well.
    EXPECT_EQ(leggi_file(cartella + "/output.txt"), "");
    // The same seed, side and count through the default names: neither the file names nor the
    // place of the options may alter the puzzle.
    EXPECT_EQ(leggi_file(cartella + "/altro.txt"), lancia("--seme 9 -l 6 -s 2").risultato);
}

TEST(Opzioni, LimitsEndARunThatCannotSucceed)
{
    // Two words can never fill a 5 by 5 square.
    const std::string poche = "CASA\r\nRAME\r\n";
    esito e = lancia("-l 5 -s 1 --tentativi 3", "", poche);
    EXPECT_EQ(e.stato, 1);
    EXPECT_EQ(e.risultato, "");
    const std::string fine = "\nTentativi esauriti: nessun dorvelta trovato in 3 tentativi.\n";
    ASSERT_GE(e.uscita.size(), fine.size());
    EXPECT_EQ(e.uscita.substr(e.uscita.size() - fine.size()), fine);
    size_t volte = 0;
    // Each attempt announces itself once, so counting the announcements shows that exactly three
    // were made, not just that the closing message says so.
    for (size_t p = e.uscita.find("Sto cercando"); p != std::string::npos;
         p = e.uscita.find("Sto cercando", p + 1))
        volte++;
    EXPECT_EQ(volte, 3u);

    e = lancia("-l 5 -s 1 --secondi 1", "", poche);
    EXPECT_EQ(e.stato, 1);
    EXPECT_EQ(e.risultato, "");
    // Also pins the singular: "1 secondo", where larger limits say "secondi".
    const std::string tempo = "\nTempo scaduto: nessun dorvelta trovato in 1 secondo.\n";
    ASSERT_GE(e.uscita.size(), tempo.size());
    EXPECT_EQ(e.uscita.substr(e.uscita.size() - tempo.size()), tempo);

    // A limit that is not reached changes nothing.
    EXPECT_EQ(lancia("--seme 4 -l 6 -s 2 --tentativi 1000 --secondi 600").uscita,
              lancia("--seme 4 -l 6 -s 2").uscita);
}

// The run ended by the default limit is Limiti.WithoutATerminalTheDefaultLimitEndsARunThatCannotSucceed.
TEST(Opzioni, TheHelpTellsTheLimitWithoutATerminal)
{
    // The figure is written out here and in the limit tests, so a new default must be changed in
    // both places and in the help.
    EXPECT_NE(lancia("--help").uscita.find("limite è di 60 secondi"), std::string::npos);
}
