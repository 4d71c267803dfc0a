// Standard output as an output ("-"), and names that link to something no
// file can replace: through the program, in scratch folders only.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>
#include <string>
#include "dorvelta/riga/opzioni.h"
#include "tests/aiuto.h"

static const std::string PAROLE =
    "CASA\r\nALBERO\r\nPANE\r\nLUNA\r\nSOLE\r\nMARE\r\nORSO\r\nRANA\r\nARCO\r\nNASO\r\n"
    "SALE\r\nLANA\r\nCANE\r\nOCA\r\nRAME\r\nREMO\r\nNOTA\r\nROSA\r\nMELA\r\nPERA\r\n";
static const std::string CORSA = "-l 6 -s 3 --seme 1 --tentativi 50 ";

struct corsa_flussi {
    int stato;
    std::string uscita, errori;
};

static corsa_flussi lancia(const std::string& cartella, const std::string& argomenti)
{
    corsa_flussi c;
    c.stato = esegui_programma(cartella, argomenti, "", &c.uscita, 60, &c.errori);
    return c;
}

// Each output named "-" is the same bytes on standard output as the file a
// run with the same seed writes, and the console moves to standard error.
TEST(UscitaStandard, EachOutputGoesThereWithTheConsoleOnStandardError)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", PAROLE);
    struct caso {
        const char* opzione;
        const char* file;  // the file the same run writes instead of "-"
        const char* annuncio;
    } casi[] = {
        {"-o", "output.txt", "La soluzione è sull'uscita standard"},
        {"--uscita", "output.txt", "La soluzione è sull'uscita standard"},
        {"--json", "g.json", "Il gioco in JSON è sull'uscita standard"},
        {"--html", "g.html", "Il gioco da risolvere nel browser è sull'uscita standard"},
    };
    for (const caso& c : casi) {
        SCOPED_TRACE(c.opzione);
        const bool risultato = std::string(c.file) == "output.txt";
        corsa_flussi su_file = lancia(cartella, CORSA + c.opzione + " " + c.file);
        ASSERT_EQ(su_file.stato, 0) << su_file.uscita << su_file.errori;
        const std::string atteso = leggi_file(cartella + "/" + c.file);
        std::remove((cartella + "/" + c.file).c_str());
        corsa_flussi su_standard = lancia(cartella, CORSA + c.opzione + " -");
        ASSERT_EQ(su_standard.stato, 0) << su_standard.errori;
        EXPECT_FALSE(atteso.empty());
        EXPECT_EQ(su_standard.uscita, atteso);
        EXPECT_NE(su_standard.errori.find("Trovato!"), std::string::npos) << su_standard.errori;
        EXPECT_NE(su_standard.errori.find(c.annuncio), std::string::npos) << su_standard.errori;
        EXPECT_NE(su_standard.errori.find("Seme usato: 1"), std::string::npos);
        EXPECT_EQ(leggi_file(cartella + "/-"), "");
        // The result file still goes where it would when another output takes standard output.
        EXPECT_EQ(access((cartella + "/output.txt").c_str(), F_OK) == 0, !risultato);
        std::remove((cartella + "/output.txt").c_str());
    }
}

// The PDF on standard output is a whole PDF, and the only output besides the result file.
TEST(UscitaStandard, ThePdfGoesThereWhole)
{
    if (!stampa_disponibile())
        GTEST_SKIP() << "built without cairo";
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", PAROLE);
    corsa_flussi r = lancia(cartella, CORSA + "--pdf -");
    ASSERT_EQ(r.stato, 0) << r.errori;
    EXPECT_EQ(r.uscita.rfind("%PDF-", 0), 0u);
    EXPECT_NE(r.uscita.find("%%EOF", r.uscita.size() - 8), std::string::npos);
    EXPECT_NE(r.errori.find("Il gioco da stampare è sull'uscita standard"), std::string::npos) << r.errori;
    EXPECT_GT(leggi_file(cartella + "/output.txt").size(), 100u);
}

// Two outputs on standard output, pages that are two files, a book: usage
// errors before anything is read or written.
TEST(UscitaStandard, WhatCannotGoThereIsAUsageError)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", PAROLE);
    const char* casi[] = {
        "-o - --json -", "--json - --html -", "-o - --html -", "--svg -", "--png -",
        "--quanti 2 -o -", "--quanti 2 --json -",
    };
    for (const char* c : casi) {
        corsa_flussi r = lancia(cartella, CORSA + c);
        EXPECT_EQ(r.stato, 2) << c;
        EXPECT_EQ(r.uscita, "") << c;
        EXPECT_NE(r.errori.find("Uso: dorvelta"), std::string::npos) << c << r.errori;
        EXPECT_NE(r.errori.find("\"-\""), std::string::npos) << c << r.errori;
    }
    EXPECT_EQ(access((cartella + "/output.txt").c_str(), F_OK), -1);
    EXPECT_EQ(access((cartella + "/libro").c_str(), F_OK), -1);
}

// A closed pipe on standard output fails the run and leaves the other files as they were.
TEST(UscitaStandard, AClosedPipeKeepsTheOtherFiles)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", PAROLE);
    scrivi_file(cartella + "/output.txt", "prima\n");
    std::string comando = "cd '" + cartella + "' && (timeout -s KILL 60 " DORVELTA_BIN " " + CORSA +
                          "--json - </dev/null 2>.errori; echo $? >.stato) | true";
    ASSERT_EQ(system(comando.c_str()), 0);
    EXPECT_EQ(leggi_file(cartella + "/.stato"), "1\n") << leggi_file(cartella + "/.errori");
    EXPECT_NE(leggi_file(cartella + "/.errori").find("Non riesco a scrivere sull'uscita standard"),
              std::string::npos) << leggi_file(cartella + "/.errori");
    EXPECT_EQ(leggi_file(cartella + "/output.txt"), "prima\n");
}

static void presa_unix(const std::string& percorso)
{
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un indirizzo = {};
    indirizzo.sun_family = AF_UNIX;
    ASSERT_LT(percorso.size(), sizeof indirizzo.sun_path);
    strcpy(indirizzo.sun_path, percorso.c_str());
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo), 0);
    close(s);
}

// An output named by a link to a device, a FIFO, a socket or a folder is
// refused and the link kept; one to a regular file, or to nothing, is
// replaced by the new file, the file it pointed at left alone.
TEST(UscitaStandard, LinksToWhatIsNoRegularFileAreRefusedAndKept)
{
    cartella_provvisoria provvisoria;
    const std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", PAROLE);
    ASSERT_EQ(mkfifo((cartella + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((cartella + "/cartella").c_str(), 0700), 0);
    presa_unix(cartella + "/presa");
    scrivi_file(cartella + "/vero.txt", "vero\n");
    struct caso {
        const char* nome;
        const char* punta_a;
        bool rifiutato;
    } casi[] = {
        {"nullo", "/dev/null", true},        {"alla-fifo", "fifo", true},
        {"alla-cartella", "cartella", true}, {"alla-presa", "presa", true},
        {"al-file", "vero.txt", false},      {"a-niente", "manca.txt", false},
    };
    for (const caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const std::string link = cartella + "/" + c.nome;
        ASSERT_EQ(symlink(c.punta_a, link.c_str()), 0);
        for (const char* opzione : {"-o ", "--json "}) {
            corsa_flussi r = lancia(cartella, CORSA + opzione + c.nome);
            struct stat st;
            ASSERT_EQ(lstat(link.c_str(), &st), 0);
            if (c.rifiutato) {
                EXPECT_EQ(r.stato, 2) << opzione << r.uscita << r.errori;
                EXPECT_NE(r.errori.find("non è un file regolare"), std::string::npos) << r.errori;
                EXPECT_TRUE(S_ISLNK(st.st_mode)) << opzione;
            } else {
                EXPECT_EQ(r.stato, 0) << opzione << r.uscita << r.errori;
                EXPECT_TRUE(S_ISREG(st.st_mode)) << opzione;
                std::remove(link.c_str());
                ASSERT_EQ(symlink(c.punta_a, link.c_str()), 0);
            }
        }
    }
    EXPECT_EQ(leggi_file(cartella + "/vero.txt"), "vero\n");
    EXPECT_EQ(access((cartella + "/manca.txt").c_str(), F_OK), -1);
}
