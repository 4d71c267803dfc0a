// The practical maximum of solution cells per side: the table and its refusals.
#include <gtest/gtest.h>
#include <string>
#include "dorvelta/massimi.h"
#include "dorvelta/opzioni.h"
#include "dorvelta/programma.h"
#include "tests/aiuto.h"

TEST(Massimi, TableWithinWhatTheSquareHolds)
{
    EXPECT_EQ(massimo_pratico(LATO_MINIMO - 1), 0);
    EXPECT_EQ(massimo_pratico(LATO_MASSIMO + 1), 0);
    // Counts whose seeded runs existed before the table keep being accepted.
    EXPECT_EQ(massimo_pratico(5), 5);
    int prima = 0;
    for (int lato = LATO_MINIMO; lato <= LATO_MASSIMO; lato++) {
        EXPECT_GE(massimo_pratico(lato), 5) << lato;
        EXPECT_LE(massimo_pratico(lato), massimo_soluzione(lato)) << lato;
        EXPECT_GE(massimo_pratico(lato), prima) << lato;
        prima = massimo_pratico(lato);
    }
}

// leggi_opzioni on a command line; its standard error into *errori.
static int opzioni(std::string riga, std::string* errori)
{
    std::vector<std::string> parole = {"dorvelta"};
    for (size_t p = 0; p < riga.size();) {
        size_t fine = riga.find(' ', p);
        if (fine == std::string::npos)
            fine = riga.size();
        parole.push_back(riga.substr(p, fine - p));
        p = fine + 1;
    }
    std::vector<char*> argv;
    for (std::string& s : parole)
        argv.push_back(&s[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(parole.size());
    char** v = argv.data();
    testing::internal::CaptureStderr();
    int stato = leggi_opzioni(&argc, &v);
    *errori = testing::internal::GetCapturedStderr();
    azzera_opzioni();
    return stato;
}

TEST(Massimi, OptionsTakeTheMaximumAndRefuseOneMore)
{
    for (int lato = LATO_MINIMO; lato <= LATO_MASSIMO; lato++) {
        const int m = massimo_pratico(lato);
        const std::string l = "-l " + std::to_string(lato);
        std::string errori;
        EXPECT_EQ(opzioni(l + " -s " + std::to_string(m), &errori), -1) << lato << errori;
        EXPECT_EQ(opzioni(l + " --frase " + std::string(m, 'a'), &errori), -1) << lato << errori;
        if (m == massimo_soluzione(LATO_MASSIMO))
            continue;
        const std::string massimo = ": al massimo " + std::to_string(m) + " ";
        ASSERT_EQ(opzioni(l + " -s " + std::to_string(m + 1), &errori), 2) << lato;
        EXPECT_NE(errori.find("sono troppe per il lato " + std::to_string(lato) + massimo),
                  std::string::npos) << errori;
        ASSERT_EQ(opzioni(l + " --frase " + std::string(m + 1, 'a'), &errori), 2) << lato;
        EXPECT_NE(errori.find("lettere, troppe per il lato " + std::to_string(lato) + massimo),
                  std::string::npos) << errori;
    }
}

TEST(Massimi, TheLargestCountIsRefusedBeforeAnythingStarts)
{
    std::string cartella = cartella_temporanea();
    scrivi_file(cartella + "/dizio.txt", "CASA\r\nPANE\r\n");
    std::string uscita, errori;
    EXPECT_EQ(esegui_programma(cartella, "--lato 20 --soluzione 80", "", &uscita, 5, &errori), 2);
    EXPECT_EQ(uscita, "");
    EXPECT_NE(errori.find("al massimo " + std::to_string(massimo_pratico(20))), std::string::npos)
        << errori;
}

TEST(Massimi, TheDialogueRefusesOneMoreAndSaysWhy)
{
    for (int lato : {8, 12, 20}) {
        const int m = massimo_pratico(lato);
        std::string cartella = cartella_temporanea();
        scrivi_file(cartella + "/dizio.txt", "CASA\r\nPANE\r\n");
        std::string uscita;
        const std::string risposte = std::to_string(lato) + "\n" + std::to_string(m + 1) + "\n";
        EXPECT_EQ(esegui_programma(cartella, "", risposte, &uscita, 20), 1);
        EXPECT_NE(uscita.find("\nLunghezza soluzione errata: deve essere da 1 a " +
                              std::to_string(m) + ".\n"),
                  std::string::npos)
            << uscita;
        if (m < massimo_soluzione(lato)) {
            EXPECT_NE(uscita.find("Con lato " + std::to_string(lato) + " e pi"), std::string::npos)
                << uscita;
        }
    }
}
