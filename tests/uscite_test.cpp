// The run's files under hostile names: outputs that coincide, that cannot be
// written or are no regular files, a dictionary changed during the search,
// squares no word fits, and what a failure leaves behind.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/uscite/pagine.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/uscite/uscite.h"
#include "platform/file_sicuri.h"
#include "platform/terminale.h"
#include "tests/aiuto.h"
#include "tests/cartella.h"

static const std::string PAROLE =
    "CASA\r\nALBERO\r\nPANE\r\nLUNA\r\nSOLE\r\nMARE\r\nORSO\r\nRANA\r\nARCO\r\nNASO\r\n"
    "SALE\r\nLANA\r\nCANE\r\nOCA\r\nRAME\r\nREMO\r\nNOTA\r\nROSA\r\nMELA\r\nPERA\r\n";

// What a folder holds: each name with its content (a link's target, a
// special file's type) and its permission bits.
static std::map<std::string, std::string> fotografia(const std::string& cartella)
{
    std::map<std::string, std::string> voci;
    DIR* d = opendir(cartella.c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::string nome = e->d_name;
        if (nome == "." || nome == "..")
            continue;
        std::string percorso = cartella + "/" + nome;
        struct stat st;
        lstat(percorso.c_str(), &st);
        std::string contenuto = std::to_string(st.st_mode) + ":";
        char destinazione[4096];
        ssize_t n;
        if (S_ISLNK(st.st_mode) && (n = readlink(percorso.c_str(), destinazione, sizeof destinazione)) > 0)
            contenuto += std::string(destinazione, static_cast<size_t>(n));
        else if (S_ISREG(st.st_mode))
            contenuto += leggi_file(percorso);
        voci[nome] = contenuto;
    }
    if (d)
        closedir(d);
    return voci;
}

struct caso_uso {
    const char* descrizione;
    const char* preparazione;  // shell commands run in the folder first
    const char* argomenti;
    bool stampa;               // needs the printable formats
};

// Two outputs, or an output and the dictionary, that are the same file, and
// outputs that cannot be written: refused at once, every file as it was.
TEST(UsciteOstili, CoincidingOrUnwritableOutputsAreUsageErrorsBeforeTheSearch)
{
    const caso_uso casi[] = {
        {"result over the default dictionary", "", "-o dizio.txt", false},
        {"PDF over the dictionary", "", "--pdf dizio.txt", true},
        {"dictionary named output.txt", "cp dizio.txt output.txt", "output.txt", false},
        {"result and PDF", "", "-o r.txt --pdf r.txt", true},
        {"SVG and PNG", "", "--svg x --png x", true},
        {"answer key of the SVG and the PDF", "", "--svg a.svg --pdf a-soluzione.svg", true},
        {"same file through another folder", "mkdir sotto", "-o sotto/../r.txt --pdf r.txt", true},
        {"hard link to the dictionary", "ln dizio.txt doppio.txt", "-o doppio.txt", false},
        {"dictionary through a symbolic link", "ln -s dizio.txt via.txt", "-o dizio.txt via.txt",
         false},
        {"missing folder", "", "-o manca/r.txt", false},
        {"PDF in a missing folder", "", "--pdf manca/p.pdf", true},
        {"parent is a regular file", "touch file", "-o file/r.txt", false},
        {"a folder", "mkdir cartella", "-o cartella", false},
        {"a name ending in a slash", "", "-o r.txt/", false},
        {"a FIFO", "mkfifo tubo", "-o tubo", false},
        {"a device node", "mknod nulla c 1 3", "-o nulla", false},
        {"a FIFO as the answer key", "mkfifo p-soluzione.png", "--png p.png", true},
        {"JSON over the dictionary", "", "--json dizio.txt", false},
        {"JSON and result through another folder", "mkdir sotto", "--json sotto/../r.txt -o r.txt",
         false},
        {"page and the SVG's answer key", "", "--html a-soluzione.svg --svg a.svg", true},
    };
    for (const caso_uso& c : casi) {
        if (c.stampa && !stampa_disponibile())
            continue;
        cartella_provvisoria cartella;
        scrivi_file(cartella.percorso + "/dizio.txt", PAROLE);
        scrivi_file(cartella.percorso + "/r.txt", "vecchio r\n");
        std::string comando = std::string("cd '") + cartella.percorso + "' && " +
                              (c.preparazione[0] ? c.preparazione : "true");
        ASSERT_EQ(system(comando.c_str()), 0) << c.descrizione;
        const auto prima = fotografia(cartella.percorso);
        std::string uscita, errori;
        int stato = esegui_programma(cartella.percorso, std::string(c.argomenti) + " --seme 1",
                                     "6\n2\n", &uscita, 20, &errori);
        EXPECT_EQ(stato, 2) << c.descrizione << "\n" << uscita << errori;
        EXPECT_EQ(errori.rfind("dorvelta: ", 0), 0u) << c.descrizione << ": " << errori;
        EXPECT_EQ(uscita.find("Dimensione del quadrato"), std::string::npos) << c.descrizione;
        EXPECT_EQ(fotografia(cartella.percorso), prima) << c.descrizione;
    }
}

// The program in `cartella` with `argomenti` (split at spaces) and the
// resource limit `risorsa` at `quanto` (0: the usual limit), nothing
// inherited past standard error; standard output and error into *uscita and
// *errori. Returns the wait status; the run is killed after 20 seconds.
static int con_limite(const std::string& cartella, const std::string& argomenti, int risorsa,
                      long quanto, std::string* uscita, std::string* errori)
{
    std::vector<std::string> parole = {DORVELTA_BIN};
    for (size_t da = 0; da < argomenti.size();) {
        size_t a = argomenti.find(' ', da);
        a = a == std::string::npos ? argomenti.size() : a;
        if (a > da)
            parole.push_back(argomenti.substr(da, a - da));
        da = a + 1;
    }
    std::vector<char*> argv;
    for (std::string& p : parole)
        argv.push_back(&p[0]);
    argv.push_back(nullptr);
    const std::string out = cartella + "/../" + std::to_string(getpid()) + ".uscita",
                      err = cartella + "/../" + std::to_string(getpid()) + ".errori";
    pid_t figlio = fork();
    if (figlio == 0) {
        if (chdir(cartella.c_str()) != 0)
            _exit(126);
        dup2(open("/dev/null", O_RDONLY), 0);
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        for (int fd = 3; fd < 1024; fd++)
            close(fd);
        rlimit limite = {static_cast<rlim_t>(quanto), static_cast<rlim_t>(quanto)};
        if (quanto > 0)
            setrlimit(static_cast<__rlimit_resource>(risorsa), &limite);
        alarm(20);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int stato = -1;
    waitpid(figlio, &stato, 0);
    *uscita = leggi_file(out);
    *errori = leggi_file(err);
    remove(out.c_str());
    remove(err.c_str());
    return stato;
}

// A folder that cannot take files is no mistake of the command line: exit 1
// with the reason, without the usage, before the dialogue.
TEST(UsciteOstili, AFolderThatCannotTakeFilesIsExit1WithoutTheUsage)
{
    struct caso {
        const char* descrizione;
        int descrittori;
        const char* argomenti;
        const char* perche;
    } casi[] = {
        {"a file system that takes no files", 0, "-o /proc/r.txt",
         "non riesco a creare file nella cartella \"/proc\""},
        {"no descriptor left", 4, "", "sono finiti i descrittori di file"},
    };
    for (const caso& c : casi) {
        cartella_provvisoria cartella;
        scrivi_file(cartella.percorso + "/dizio.txt", PAROLE);
        const auto prima = fotografia(cartella.percorso);
        std::string uscita, errori;
        int grezzo = con_limite(cartella.percorso, std::string("--senza-cache --seme 1 ") + c.argomenti,
                                RLIMIT_NOFILE, c.descrittori, &uscita, &errori);
        ASSERT_TRUE(WIFEXITED(grezzo)) << c.descrizione;
        EXPECT_EQ(WEXITSTATUS(grezzo), 1) << c.descrizione << "\n" << uscita << errori;
        EXPECT_EQ(errori.rfind("dorvelta: non posso scrivere ", 0), 0u) << c.descrizione << errori;
        EXPECT_NE(errori.find(c.perche), std::string::npos) << c.descrizione << errori;
        EXPECT_EQ(errori.find("Uso:"), std::string::npos) << c.descrizione << errori;
        EXPECT_EQ(uscita.find("Dimensione del quadrato"), std::string::npos) << c.descrizione;
        EXPECT_EQ(fotografia(cartella.percorso), prima) << c.descrizione;
    }
}

// Descriptors running out while the files are written, at whichever file
// that happens: exit 1 saying so, nothing replaced and nothing left; with
// enough of them the run succeeds.
TEST(UsciteOstili, DescriptorsRunningOutWhileWritingAreToldAndReplaceNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
#endif
    cartella_provvisoria cartella;
    scrivi_file(cartella.percorso + "/dizio.txt", PAROLE);
    scrivi_file(cartella.percorso + "/g.json", "vecchio\n");
    const auto prima = fotografia(cartella.percorso);
    bool detto = false;
    for (int n = 5; n <= 12; n++) {
        std::string uscita, errori;
        int grezzo = con_limite(cartella.percorso,
                                "--senza-cache --seme 1 -l 6 -s 3 --json g.json --html g.html",
                                RLIMIT_NOFILE, n, &uscita, &errori);
        ASSERT_TRUE(WIFEXITED(grezzo)) << n;
        if (WEXITSTATUS(grezzo) == 0) {
            EXPECT_TRUE(detto) << "no limit low enough was told";
            EXPECT_NE(leggi_file(cartella.percorso + "/g.json"), "vecchio\n");
            return;
        }
        EXPECT_EQ(WEXITSTATUS(grezzo), 1) << n << uscita << errori;
        EXPECT_NE((uscita + errori).find("sono finiti i descrittori di file"), std::string::npos)
            << n << uscita << errori;
        EXPECT_EQ(fotografia(cartella.percorso), prima) << n;
        detto = detto || uscita.find("Non riesco a scrivere il file") != std::string::npos;
    }
    ADD_FAILURE() << "twelve descriptors were not enough";
}

// Memory running out, wherever it does: exit 1 saying so in Italian, never
// an abort; with enough of it the run succeeds.
TEST(UsciteOstili, MemoryRunningOutIsToldInItalian)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than any limit here";
#endif
    cartella_provvisoria cartella;
    std::string dizionario;
    unsigned int s = 1;
    for (int i = 0; i < 300000; i++) {  // about 2.5 MB of words from 4 to 12 letters
        s = s * 1103515245u + 12345u;
        for (unsigned int k = 0; k < 4 + (s >> 16) % 9; k++)
            dizionario += static_cast<char>('A' + (s >> (k + 8)) % 26);
        dizionario += "\n";
    }
    scrivi_file(cartella.percorso + "/dizio.txt", dizionario);
    bool detto = false;
    for (long kb = 4096; kb <= 65536; kb += 1024) {
        std::string uscita, errori;
        int grezzo = con_limite(cartella.percorso, "--senza-cache --seme 1 -l 12 -s 3 --tentativi 3 --secondi 5",
                                RLIMIT_AS, kb * 1024, &uscita, &errori);
        ASSERT_TRUE(WIFEXITED(grezzo)) << kb << " KB: " << uscita << errori;
        if (WEXITSTATUS(grezzo) == 0) {
            EXPECT_TRUE(detto) << "no limit low enough was told";
            return;
        }
        if (WEXITSTATUS(grezzo) == 127)  // too little even to start the program
            continue;
        EXPECT_EQ(WEXITSTATUS(grezzo), 1) << kb << " KB: " << uscita << errori;
        const bool memoria = (uscita + errori).find("Memoria insufficiente") != std::string::npos ||
                             errori.find("la memoria è finita") != std::string::npos;
        // A search made slower by a smaller index may also run out of its limits.
        const bool limite = uscita.find("Tentativi esauriti") != std::string::npos ||
                            uscita.find("Tempo scaduto") != std::string::npos;
        EXPECT_TRUE(memoria || limite) << kb << " KB: " << uscita << errori;
        detto = detto || memoria;
    }
    ADD_FAILURE() << "64 MB were not enough";
}

// Sound outputs pass the checks: a new file in a subfolder, a symbolic link
// (replaced by the new file, its target untouched), an existing file (which
// keeps its permission bits).
TEST(UsciteOstili, SoundOutputsPassAndKeepTheirPermissions)
{
    cartella_provvisoria cartella;
    const std::string& c = cartella.percorso;
    scrivi_file(c + "/dizio.txt", PAROLE);
    std::string comando = "cd '" + c + "' && mkdir sotto && echo altro > altrove.txt && "
                          "ln -s altrove.txt link.txt && touch privato.txt && chmod 600 privato.txt";
    ASSERT_EQ(system(comando.c_str()), 0);
    std::string uscita;
    for (const char* nome : {"sotto/r.txt", "link.txt", "privato.txt"})
        EXPECT_EQ(esegui_programma(c, std::string("-o ") + nome + " --seme 3 -l 6 -s 2", "", &uscita), 0)
            << nome << "\n" << uscita;
    const std::string atteso = leggi_file(c + "/sotto/r.txt");
    EXPECT_GT(atteso.size(), 100u);
    struct stat st;
    ASSERT_EQ(lstat((c + "/link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(leggi_file(c + "/link.txt"), atteso);
    EXPECT_EQ(leggi_file(c + "/altrove.txt"), "altro\n");
    ASSERT_EQ(stat((c + "/privato.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(leggi_file(c + "/privato.txt"), atteso);
}

// A file-size limit (a disk that fills up) in the middle of the printable
// files: the write fails instead of killing the program, and then nothing is
// replaced, nothing left, exit 1.
TEST(UsciteOstili, AFailureInAnyOutputReplacesNone)
{
    if (!stampa_disponibile())
        GTEST_SKIP() << "built without cairo";
    for (const char* formato :
         {"--pdf p.pdf", "--svg p.svg", "--png p.png", "--json g.json --html g.html --pdf p.pdf"}) {
        cartella_provvisoria cartella;
        scrivi_file(cartella.percorso + "/dizio.txt", PAROLE);
        for (const char* nome : {"output.txt", "p.pdf", "p.svg", "p-soluzione.svg", "p.png",
                                 "p-soluzione.png", "g.json", "g.html"})
            scrivi_file(cartella.percorso + "/" + nome, std::string("vecchio ") + nome);
        const auto prima = fotografia(cartella.percorso);
        // 8 KiB: room for the result file, not for a page.
        std::string comando = "cd '" + cartella.percorso + "' && (ulimit -f 8; exec " DORVELTA_BIN
                              " --seme 5 -l 6 -s 2 " + formato + " </dev/null >../.uscita-$PPID 2>&1)";
        std::string registro = cartella.percorso + "/../.uscita-" + std::to_string(getpid());
        int stato = system(comando.c_str());
        std::string uscita = leggi_file(registro);
        remove(registro.c_str());
        ASSERT_TRUE(WIFEXITED(stato)) << formato << ": ended by signal " << WTERMSIG(stato);
        EXPECT_EQ(WEXITSTATUS(stato), 1) << formato << "\n" << uscita;
        EXPECT_NE(uscita.find("Non riesco a scrivere il file \"p"), std::string::npos) << uscita;
        EXPECT_EQ(uscita.find("La soluzione"), std::string::npos) << uscita;
        EXPECT_EQ(fotografia(cartella.percorso), prima) << formato;
    }
}

struct caso_rifiuto {
    const char* descrizione;
    std::string dizionario;
    const char* argomenti;
    const char* messaggio;
};

// Dictionaries no square can be filled from are refused after the count, at
// once, instead of retrying for ever.
TEST(DizionariSenzaParoleAdatte, AreRefusedWithTheReason)
{
    const caso_rifiuto casi[] = {
        {"every word longer than the side", "LAMPONE\r\nCAROTA\r\nPATATA\r\n", "-l 5 -s 1",
         "nessuna parola da 4 a 5 lettere"},
        {"short words and long ones", "OCA\r\nRE\r\nPOMODORO\r\n", "-l 7 -s 1",
         "nessuna parola da 4 a 7 lettere"},
        {"side asked at the console", "ALBICOCCA\r\n", "", "nessuna parola da 4 a 6 lettere"},
    };
    for (const caso_rifiuto& c : casi) {
        cartella_provvisoria cartella;
        scrivi_file(cartella.percorso + "/dizio.txt", c.dizionario);
        std::string uscita;
        EXPECT_EQ(esegui_programma(cartella.percorso, c.argomenti, "6\n1\n", &uscita, 10), 1)
            << c.descrizione;
        size_t conteggio = uscita.find("Nel file del dizionario ho trovato");
        size_t motivo = uscita.find(c.messaggio);
        EXPECT_NE(conteggio, std::string::npos) << uscita;
        EXPECT_NE(motivo, std::string::npos) << c.descrizione << "\n" << uscita;
        EXPECT_LT(conteggio, motivo);
        EXPECT_EQ(uscita.find("Sto cercando"), std::string::npos) << c.descrizione;
        EXPECT_FALSE(leggi_file(cartella.percorso + "/output.txt").size()) << c.descrizione;
    }
}

// A search that can only hit dead ends, its output in a file: the log stays
// short and says how many it did not write.
TEST(DizionariSenzaParoleAdatte, DeadEndsAreCountedNotWrittenIntoALog)
{
    cartella_provvisoria cartella;
    scrivi_file(cartella.percorso + "/dizio.txt", "CASA\r\nPANE\r\n");
    std::string uscita;
    EXPECT_EQ(esegui_programma(cartella.percorso, "-l 20 -s 4 --secondi 2", "", &uscita, 20), 1);
    EXPECT_LT(uscita.size(), 20000u);
    EXPECT_EQ(std::count(uscita.begin(), uscita.end(), '\n') < 1000, true);
    EXPECT_NE(uscita.find("vicoli ciechi: oltre i primi 100 non li ho scritti."), std::string::npos)
        << uscita.substr(uscita.size() > 2000 ? uscita.size() - 2000 : 0);
    EXPECT_NE(uscita.find("Tempo scaduto"), std::string::npos);
}

// Each reason a dictionary does not open has its own message.
TEST(DizionariSenzaParoleAdatte, EachReasonADictionaryDoesNotOpenIsTold)
{
    struct caso {
        const char* preparazione;
        const char* messaggio;
        bool da_utente;  // run as an unprivileged user, for whom permissions count
    } casi[] = {
        {"true", "Non esiste il file \"d.txt\"", false},
        {"ln -s d.txt e.txt && ln -s e.txt d.txt", "troppi collegamenti simbolici", false},
        {"mkfifo d.txt", "non è un file regolare", false},
        {"mkdir d.txt", "non è un file regolare", false},
        {"echo CASA > d.txt && chmod 000 d.txt", "Non ho il permesso di leggere il file \"d.txt\"", true},
    };
    for (const caso& c : casi) {
        cartella_provvisoria cartella;
        chmod(cartella.percorso.c_str(), 0755);
        std::string comando = "cd '" + cartella.percorso + "' && " + c.preparazione;
        ASSERT_EQ(system(comando.c_str()), 0);
        std::string uscita;
        std::string prima = c.da_utente && geteuid() == 0 ? "" : "";
        int stato;
        if (c.da_utente && geteuid() == 0) {
            if (system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0)
                continue;
            std::string via = "cd '" + cartella.percorso +
                              "' && setpriv --reuid=65534 --regid=65534 --clear-groups " DORVELTA_BIN
                              " d.txt </dev/null >../.uscita-" + std::to_string(getpid()) + " 2>&1";
            std::string registro = cartella.percorso + "/../.uscita-" + std::to_string(getpid());
            int grezzo = system(via.c_str());
            stato = WIFEXITED(grezzo) ? WEXITSTATUS(grezzo) : -1;
            uscita = leggi_file(registro);
            remove(registro.c_str());
        } else {
            stato = esegui_programma(cartella.percorso, "d.txt", "", &uscita, 10);
        }
        EXPECT_EQ(stato, 1) << c.preparazione;
        EXPECT_NE(uscita.find(c.messaggio), std::string::npos) << c.preparazione << "\n" << uscita;
    }
}

// A reader gone from the other end of the pipe ends the run with status 1,
// not by SIGPIPE, and leaves no file.
TEST(UsciteOstili, AClosedPipeEndsTheRunAsAFailure)
{
    cartella_provvisoria cartella;
    scrivi_file(cartella.percorso + "/dizio.txt", PAROLE);
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    close(tubo[0]);  // nobody will ever read
    pid_t figlio = fork();
    if (figlio == 0) {
        dup2(tubo[1], STDOUT_FILENO);
        int nulla = open("/dev/null", O_RDWR);
        dup2(nulla, STDIN_FILENO);
        dup2(nulla, STDERR_FILENO);
        if (chdir(cartella.percorso.c_str()) == 0)
            execl(DORVELTA_BIN, DORVELTA_BIN, "-l", "6", "-s", "2", "--seme", "3", nullptr);
        _exit(127);
    }
    close(tubo[1]);
    int stato;
    ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFEXITED(stato)) << "ended by signal " << WTERMSIG(stato);
    EXPECT_EQ(WEXITSTATUS(stato), 1);
    EXPECT_EQ(fotografia(cartella.percorso).size(), 1u) << "only the dictionary";
}

// A temporary being written when the process is killed outright leaves nothing.
TEST(UsciteOstili, SigkillDuringAWriteLeavesNoTemporary)
{
    cartella_provvisoria cartella;
    const std::string destinazione = cartella.percorso + "/risultato.txt";
    pid_t figlio = fork();
    if (figlio == 0) {
        file_nuovo f;
        if (crea_provvisorio(destinazione.c_str(), &f))
            scrivi_tutto(f.fd, "mezzo", 5);
        raise(SIGKILL);
        _exit(3);
    }
    int stato;
    ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
    EXPECT_TRUE(WIFSIGNALED(stato));
    EXPECT_TRUE(fotografia(cartella.percorso).empty());
}

// The outputs of one run as a whole, with anonymous temporaries and with
// named ones (as where the file system lacks O_TMPFILE): all in place, or,
// when any fails, none replaced and none left.
TEST(Transazione, AllOutputsOrNone)
{
    struct caso {
        const char* descrizione;
        long limite;         // bytes each temporary may take, -1 for no limit
        const char* terza;   // name of the third output
        bool riesce;
    } casi[] = {
        {"all written", -1, "c.json", true},
        {"exactly enough room", 7, "c.json", true},
        {"disk full in the last", 6, "c.json", false},
        {"a missing folder", -1, "manca/c.json", false},
    };
    for (int anonimi = 0; anonimi <= 1; anonimi++)
        for (const caso& c : casi) {
            cartella_provvisoria cartella;
            const std::string& d = cartella.percorso;
            scrivi_file(d + "/a.txt", "vecchio a");
            chmod((d + "/a.txt").c_str(), 0640);
            scrivi_file(d + "/c.json", "vecchio c");
            const auto prima = fotografia(d);
            provvisori_anonimi = anonimi;
            limite_scrittura = c.limite;
            testing::internal::CaptureStdout();
            annuncia_dopo("fatto\n");
            int esito = scrivi_file_intero((d + "/a.txt").c_str(), "nuovo a") &&
                        scrivi_file_intero((d + "/b.html").c_str(), "nuovo b") &&
                        scrivi_file_intero((d + "/" + c.terza).c_str(), "nuovo c") &&
                        conferma_uscite();
            annulla_uscite();
            std::string uscita = testing::internal::GetCapturedStdout();
            limite_scrittura = -1;
            provvisori_anonimi = 1;
            const std::string chi = std::string(c.descrizione) + (anonimi ? ", anonymous" : ", named");
            EXPECT_EQ(esito, c.riesce) << chi;
            if (c.riesce) {
                EXPECT_EQ(uscita, "fatto\n") << chi;
                EXPECT_EQ(leggi_file(d + "/a.txt"), "nuovo a") << chi;
                EXPECT_EQ(leggi_file(d + "/b.html"), "nuovo b") << chi;
                EXPECT_EQ(leggi_file(d + "/c.json"), "nuovo c") << chi;
                struct stat st;
                ASSERT_EQ(stat((d + "/a.txt").c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 0777, 0640u) << chi;
                EXPECT_EQ(fotografia(d).size(), 3u) << chi;
            } else {
                EXPECT_EQ(uscita, "") << chi;
                EXPECT_EQ(fotografia(d), prima) << chi;
            }
        }
}

// A named temporary goes with the signal that ends the program.
TEST(Transazione, ANamedTemporaryGoesWithATerminatingSignal)
{
    for (int segnale : {SIGTERM, SIGUSR1, SIGALRM}) {
        cartella_provvisoria cartella;
        pid_t figlio = fork();
        if (figlio == 0) {
            avvia_terminale();
            provvisori_anonimi = 0;
            file_nuovo f;
            if (crea_provvisorio((cartella.percorso + "/r.txt").c_str(), &f))
                scrivi_tutto(f.fd, "mezzo", 5);
            raise(segnale);
            _exit(3);
        }
        int stato;
        ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
        EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == segnale) << segnale;
        EXPECT_TRUE(fotografia(cartella.percorso).empty()) << segnale;
    }
}

// A destination that nothing stands at is linked in whole; whatever comes to
// stand there between the check and the last step (a file, a link to
// another file) is replaced, the link's target untouched.
TEST(Transazione, ADestinationThatAppearsMeanwhileIsReplaced)
{
    for (std::string caso : {"nothing", "a file", "a link"}) {
        cartella_provvisoria cartella;
        const std::string& d = cartella.percorso;
        const std::string r = d + "/r.txt", altro = d + "/altro.txt";
        scrivi_file(altro, "altro");
        file_nuovo f;
        ASSERT_TRUE(crea_provvisorio(r.c_str(), &f)) << caso;
        ASSERT_TRUE(scrivi_tutto(f.fd, "nuovo", 5) && completa_provvisorio(&f) && nomina_se_serve(&f));
        if (caso == "a file")
            scrivi_file(r, "vecchio");
        if (caso == "a link") {
            ASSERT_EQ(symlink(altro.c_str(), r.c_str()), 0);
        }
        EXPECT_TRUE(sostituisci_destinazione(&f)) << caso;
        struct stat st;
        ASSERT_EQ(lstat(r.c_str(), &st), 0) << caso;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << caso;
        EXPECT_EQ(leggi_file(r), "nuovo") << caso;
        EXPECT_EQ(leggi_file(altro), "altro") << caso;
        EXPECT_EQ(fotografia(d).size(), 2u) << caso;  // no temporary left behind
    }
}
