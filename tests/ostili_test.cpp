// Hostile input: answers that are no numbers or too big, dictionaries that are
// no regular files or are huge, result files that cannot be written.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/ricerca/massimi.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/ricerca/usate.h"
#include "platform/numero.h"
#include "tests/aiuto.h"
#include "tests/cartella.h"
#include "platform/casuale.h"

// Twenty lines ending in CR LF. OCA has three letters, the others four or more, and ALBERO is the
// longest with six. Tests depend on the order: CASA and its line end fill bytes 0 to 5, so ALBERO
// starts at byte 6.
static const std::string PAROLE =
    "CASA\r\nALBERO\r\nPANE\r\nLUNA\r\nSOLE\r\nMARE\r\nORSO\r\nRANA\r\nARCO\r\nNASO\r\n"
    "SALE\r\nLANA\r\nCANE\r\nOCA\r\nRAME\r\nREMO\r\nNOTA\r\nROSA\r\nMELA\r\nPERA\r\n";
// 19 and not 20, because the three letters of OCA are too few for the count shown to the user.
// numeroparole counts its line all the same.
static const std::string CONTEGGIO = "\nNel file del dizionario ho trovato 19 parole.\n";

TEST(Numero, ReadsLikeScanfAndSaturatesOutOfRange)
{
    // esito follows scanf: 1 for a number, 0 when the first non-blank text is no number, EOF when
    // nothing but blanks came before the end. A lone "-" gives 0 and not EOF, since the sign was
    // already taken.
    struct caso {
        const char* testo;
        int esito, valore;
        int seguente;  // the next byte left in the stream
    } casi[] = {
        {"42\n", 1, 42, '\n'},
        {"  \t\r\n-7x", 1, -7, 'x'},
        {"+5", 1, 5, EOF},
        {"0012 9", 1, 12, ' '},
        {"dodici", 0, -1, 'd'},
        {"-x", 0, -1, 'x'},
        {"-", 0, -1, EOF},
        {"", EOF, -1, EOF},
        {" \n ", EOF, -1, EOF},
        {"2147483647", 1, INT_MAX, EOF},
        {"2147483648", 1, INT_MAX, EOF},
        {"-2147483648", 1, INT_MIN, EOF},
        {"-2147483649", 1, INT_MIN, EOF},
        {"99999999999\n", 1, INT_MAX, '\n'},
        {"-99999999999999999999999999999", 1, INT_MIN, EOF},
    };
    for (const caso& c : casi) {
        std::string testo = c.testo;
        // An empty text gets a length of 1 because some C libraries refuse a buffer of size zero.
        // That stream would yield the string's NUL byte, so it is closed at once and /dev/null
        // stands in as the truly empty input.
        FILE* f = fmemopen(&testo[0], testo.size() + (testo.empty() ? 1 : 0), "r");
        if (testo.empty()) {
            fclose(f);
            f = fopen("/dev/null", "r");
        }
        ASSERT_NE(f, nullptr);
        // The start value doubles as a check: the rows with esito 0 or EOF expect -1, so a failed
        // read must leave the variable untouched.
        int valore = -1;
        EXPECT_EQ(leggi_numero(f, &valore), c.esito) << c.testo;
        EXPECT_EQ(valore, c.valore) << c.testo;
        // A number out of range must still be consumed to its last digit: after 99999999999 the
        // next byte is the newline, not a leftover digit that the next question would take as its
        // answer.
        EXPECT_EQ(getc(f), c.seguente) << c.testo;
        fclose(f);
    }
}

// Runs the program in a fresh folder where PAROLE is the default dictionary dizio.txt, with
// `ingresso` as its standard input. `secondi` bounds the run, so a program that waits or loops
// fails the test instead of hanging it.
static std::string con_parole(const std::string& ingresso, int* stato, int secondi = 60)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", PAROLE);
    std::string uscita;
    *stato = esegui_programma(cartella, "", ingresso, &uscita, secondi);
    return uscita;
}

// Each expected text is the whole transcript. The program echoes the number it understood after
// the arrow, so saturated values show as INT_MAX or INT_MIN, and words or a missing answer show as
// 0.
TEST(RisposteOstili, OverflowNonNumbersAndEndOfInputAreRefused)
{
    const std::string lato = "\nDimensione del quadrato?\nDimensione inserita -> ";
    const std::string conteggio = "\nLunghezza soluzione?\nLunghezza soluzione gioco -> ";
    const std::string misura = "\n\nMisura errata!\n";
    // The upper limit comes from massimo_pratico itself, so the expected message follows the
    // function if its table or formula changes.
    const std::string celle = "\n\nLunghezza soluzione errata: deve essere da 1 a " +
                              std::to_string(massimo_pratico(12)) + ".\n";
    // A row with one number stops at the first question. The rows starting with 12 pass it and
    // fail at the second: 4294967306 is 2^32 + 10 and must arrive as 2147483647, not as a
    // plausible 10.
    struct caso {
        const char* ingresso;
        std::string dopo_conteggio;
    } casi[] = {
        {"99999999999\n", lato + "2147483647" + misura},
        {"-99999999999\n", lato + "-2147483648" + misura},
        {"4294967308\n", lato + "2147483647" + misura},  // 2^32 + 12 must not wrap to 12
        {"12\n99999999999\n", lato + "12\n" + conteggio + "2147483647" + celle},
        {"12\n4294967306\n", lato + "12\n" + conteggio + "2147483647" + celle},
        {"12\ndieci\n", lato + "12\n" + conteggio + "0" + celle},
        {"12\n", lato + "12\n" + conteggio + "0" + celle},
        {"\xff\xfe\x00\x01", lato + "0" + misura},
    };
    for (const caso& c : casi) {
        int stato;
        std::string uscita = con_parole(c.ingresso, &stato, 20);
        EXPECT_EQ(stato, 1) << c.ingresso;
        // Equality, not a search for the message: a question asked again or any output after the
        // refusal would fail here.
        EXPECT_EQ(uscita, "\n\n" + CONTEGGIO + c.dopo_conteggio) << c.ingresso;
    }
}

TEST(RisposteOstili, ClosedStandardInput)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", PAROLE);
    // `<&-` closes descriptor 0, which is not the same as an empty input: the next file opened
    // takes the lowest free number, so the dictionary itself could become standard input and its
    // lines be read as answers.
    std::string comando = "cd '" + cartella + "' && timeout -s KILL 20 " DORVELTA_BIN
                          " <&- > .uscita 2>&1";
    int stato = system(comando.c_str());
    // system returns a wait status, and WEXITSTATUS has a meaning only once WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), 1);
    EXPECT_EQ(leggi_file(cartella + "/.uscita"),
              "\n\n" + CONTEGGIO + "\nDimensione del quadrato?\nDimensione inserita -> 0\n\nMisura errata!\n");
}

TEST(DizionariOstili, WhatIsNoRegularFileIsRefusedAtOnce)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    ASSERT_EQ(mkdir((cartella + "/cartella").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((cartella + "/fifo").c_str(), 0600), 0);
    // dizio.txt is made a folder so that the empty name in the list below, which selects the
    // default dictionary, meets a non-regular file too.
    ASSERT_EQ(mkdir((cartella + "/dizio.txt").c_str(), 0700), 0);
    // The target is relative to the link's own folder. A link is judged by what it leads to, so
    // this one must be refused like the FIFO.
    ASSERT_EQ(symlink("fifo", (cartella + "/al_fifo").c_str()), 0);
    for (std::string nome : {"cartella", "fifo", "al_fifo", "/dev/zero", "/dev/null", ""}) {
        std::string uscita;
        // A FIFO with no writer would block a plain open for ever; the bound turns that into a failure.
        int stato = esegui_programma(cartella, nome, "12\n10\n", &uscita, 10);
        std::string mostrato = nome.empty() ? "dizio.txt" : nome;
        EXPECT_EQ(stato, 1) << mostrato;
        // The message is the entire output: the refusal comes before the word count and the first
        // question, although the answers 12 and 10 are waiting on the input.
        EXPECT_EQ(uscita, "\n\n\nIl file \"" + mostrato + "\" non \xc3\xa8 un file regolare.\n") << mostrato;
    }
}

TEST(DizionariOstili, EmptyAndBinaryFilesStopWithAMessage)
{
    std::string binario;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps without undefined behaviour, and the top eight bits are taken because the
    // low bits of such a generator repeat quickly.
    unsigned int stato_lcg = 12345;
    for (int i = 0; i < 200000; i++) {
        stato_lcg = stato_lcg * 1103515245u + 12345u;
        binario += static_cast<char>(stato_lcg >> 24);
    }
    // The first two rows have no newline at all, the third has a line that is too short. The
    // random bytes do load, so that run gets as far as the size question; its count is not
    // predicted, hence the bare space.
    struct caso {
        std::string testo;
        const char* messaggio;
        const char* conteggio;  // never a negative count
    } casi[] = {
        {"", "Il dizionario non contiene nessuna riga terminata da un a capo.", " 0 parole."},
        {std::string(1000, '\0'), "Il dizionario non contiene nessuna riga terminata da un a capo.",
         " 0 parole."},
        {"RE\n", "Il dizionario non ha parole di almeno quattro", " 0 parole."},
        {binario, "Misura errata!", " "},
    };
    for (const caso& c : casi) {
        cartella_provvisoria provvisoria;
        std::string cartella = provvisoria.percorso;
        scrivi_file(cartella + "/dizio.txt", c.testo);
        std::string uscita;
        // The input is empty, so even a dictionary that loads ends with status 1, at the
        // unanswered size question.
        EXPECT_EQ(esegui_programma(cartella, "", "", &uscita, 30), 1);
        EXPECT_NE(uscita.find(std::string("Nel file del dizionario ho trovato") + c.conteggio),
                  std::string::npos) << uscita;
        EXPECT_EQ(uscita.find("trovato -"), std::string::npos) << uscita;
        EXPECT_NE(uscita.find(c.messaggio), std::string::npos) << uscita;
    }
}

TEST(DizionariOstili, BinaryWordsAreLettersAndTheSearchRunsOnThem)
{
    std::string testo;
    unsigned int s = 777;
    for (int i = 0; i < 50000; i++) {
        s = s * 1103515245u + 12345u;
        unsigned char c = static_cast<unsigned char>(s >> 23);
        // Multiples of 7 become newlines, about one byte in seven, which cuts the noise into lines
        // of roughly six bytes, short enough to be tried as words in the grid of 8.
        testo += static_cast<char>(c % 7 == 0 ? '\n' : c);
    }
    testing::internal::CaptureStdout();
    // Three plain words close the noise, so the search has something ordinary to place whatever
    // the random lines turn into.
    ASSERT_EQ(carica_testo(testo + "CASA\nPANE\nLUNA\n"), 1);
    for (unsigned int w = 0; w < numeroparole; w++) {
        // Zero is allowed: it marks a line that is kept in the table but cannot be placed.
        ASSERT_GE(lunghezza[w], 0);
        for (int k = 0; k < lunghezza[w]; k++)
            ASSERT_TRUE(lettera(static_cast<unsigned char>(lettere_di(w)[k]))) << w;
    }
    // The search reads its settings from globals. They are set by hand here in place of the two
    // answers, before inizializza and the placing of the solution, and the seed makes the run
    // repeatable.
    dimensione = 8;
    soluzione = 3;
    semina(5);
    inizializza();
    azzera_usate();
    ASSERT_EQ(inserisci_soluzione(), 1);
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            if (griglia[x][y] == 0)
                inserisci_parola(x, y);
    testing::internal::GetCapturedStdout();
    // Cells run from 1 to dimensione. Each must end up empty (0), BLOCCATA or a letter; anything
    // else would be a raw dictionary byte that reached the grid.
    for (int x = 1; x <= dimensione; x++)
        for (int y = 1; y <= dimensione; y++)
            EXPECT_TRUE(griglia[x][y] == 0 || griglia[x][y] == BLOCCATA || lettera(griglia[x][y]));
}

TEST(DizionariOstili, ALineOfTenMillionBytesLoadsAsAnUnplaceableWord)
{
    std::string testo(10000000, 'A');
    testo += "\r\n" + PAROLE;
    testing::internal::CaptureStdout();
    ASSERT_EQ(carica_testo(testo), 1);
    testing::internal::GetCapturedStdout();
    // The long line plus the 20 of PAROLE. The long one keeps index 0 with length 0, so CASA is 1
    // and ALBERO 2, and maxlung stays at the six letters of ALBERO instead of ten million.
    EXPECT_EQ(numeroparole, 21u);
    EXPECT_EQ(lunghezza[0], 0);
    EXPECT_EQ(maxlung, 6u);
    EXPECT_EQ(std::string(lettere_di(2), lunghezza[2]), "ALBERO");
}

// Peak resident memory, in kilobytes, of the program loading `nome` and then
// finding no answer on its standard input.
static long memoria_del_caricamento(const std::string& cartella, const std::string& nome)
{
    // A process of its own lets wait4 report the usage of this one run, apart from the test
    // program and earlier children.
    pid_t pid = fork();
    if (pid == 0) {
        int nullo = open("/dev/null", O_RDWR);
        dup2(nullo, 0);
        dup2(nullo, 1);
        if (chdir(cartella.c_str()) != 0)
            _exit(126);
        execl(DORVELTA_BIN, DORVELTA_BIN, nome.c_str(), static_cast<char*>(nullptr));
        // _exit, not exit: the child shares copies of the parent's stdio buffers and exit
        // handlers, which must not run twice. 126 and 127 differ from the expected 1, so a failed
        // start is not measured.
        _exit(127);
    }
    int stato;
    struct rusage uso;
    // Status 1 proves that the dictionary loaded and the program then stopped at the missing
    // answer. Any other end, a signal included, gives -1, which the caller's ASSERT_GT rejects.
    if (pid < 0 || wait4(pid, &stato, 0, &uso) != pid || !WIFEXITED(stato) || WEXITSTATUS(stato) != 1)
        return -1;
    return uso.ru_maxrss;
}

TEST(DizionariOstili, TenMillionLinesLoadInMemoryLinearInTheFile)
{
    // One long word among ten million short ones: a table sized by the
    // longest word would take over a gigabyte.
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    {
        // The inner block frees this text of some 20 MB before the forks below. On Linux the peak
        // survives exec, so memory the parent still held could count towards the child's figure.
        std::string testo(LETTERE_MASSIME, 'L');
        testo += "\n";
        testo.reserve(testo.size() + 20000000);
        for (int i = 0; i < 10000000; i++)
            testo += "A\n";
        scrivi_file(cartella + "/grande.txt", testo);
    }
    scrivi_file(cartella + "/piccolo.txt", PAROLE);
    // The small dictionary measures the fixed cost of the program and its libraries; subtracting
    // it leaves what the ten million lines add.
    long base = memoria_del_caricamento(cartella, "piccolo.txt");
    long grande = memoria_del_caricamento(cartella, "grande.txt");
    // Removed before the assertions, which may leave the test early.
    unlink((cartella + "/grande.txt").c_str());
    ASSERT_GT(base, 0);
    ASSERT_GT(grande, 0);
    // Per line: a pointer, a length, a used flag and a letter.
    const long kb_per_riga_massimi = 20;
    // The factor works as bytes per line, whatever its name says: 10000000 * 20 / 1024 allows
    // 195312 kB, since ru_maxrss counts kilobytes on Linux.
    EXPECT_LT(grande - base, 10000000L * kb_per_riga_massimi / 1024) << base << " kB at rest";
}

// ---- the result file ----

static int voci(const std::string& cartella)
{
    int n = 0;
    DIR* d = opendir(cartella.c_str());
    if (!d)
        return -1;
    while (dirent* e = readdir(d))
        n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    closedir(d);
    return n;
}

// A finished 6 by 6 grid over the dictionary `nome` in `cartella`.
static void griglia_pronta(const std::string& cartella, std::string* nome)
{
    *nome = cartella + "/dizio.txt";
    scrivi_file(*nome, PAROLE);
    // The stream is still open on return. scrivi_risultato must succeed after the name is removed
    // or swapped, so it cannot rely on opening the name again.
    FILE* f = fopen(nome->c_str(), "rb");
    testing::internal::CaptureStdout();
    ASSERT_EQ(carica_dizionario(nome->c_str(), f), 1);
    prepara_ricerca();
    dimensione = 6;
    soluzione = 2;
    semina(3);
    ASSERT_EQ(esegui_generazione(), 1);
    testing::internal::GetCapturedStdout();
}

// The dictionary is read through its first opening only: a name swapped for
// something else changes nothing, a file changed in place is caught before
// the copy and the earlier result is kept.
TEST(DizionarioAperto, ChangesDuringTheSearchAreCaughtSwapsOfTheNameAreHarmless)
{
    // What counts is the opened file, not its name. sed -i writes a new file and renames it,
    // leaving the opened one intact, so the result is still good. `: >`, truncate, >> and dd with
    // notrunc alter the opened file itself. dd seeks to byte 6, where ALBERO starts; touch -r then
    // restores the time, so size and modification time alone would not reveal that change.
    struct caso {
        const char* descrizione;
        const char* comando;  // run in the folder after the search
        bool cambiato;        // the copy must be refused
    } casi[] = {
        {"nothing happens", "true", false},
        {"renamed away", "mv dizio.txt altro.txt", false},
        {"removed", "rm dizio.txt", false},
        {"name swapped for a FIFO", "mv dizio.txt altro.txt && mkfifo dizio.txt", false},
        {"name swapped for /dev/zero", "rm dizio.txt && ln -s /dev/zero dizio.txt", false},
        {"emptied", ": > dizio.txt", true},
        {"truncated", "truncate -s 40 dizio.txt", true},
        {"replaced by an edited copy", "sed -i 's/ALBERO/ALBARO/' dizio.txt", false},
        {"a used line changed in place", "printf ALBARO | dd of=dizio.txt bs=1 seek=6 conv=notrunc status=none",
         true},
        {"changed in place, same size and time",
         "cp -p dizio.txt copia && printf ALBARO | dd of=dizio.txt bs=1 seek=6 conv=notrunc "
         "status=none && touch -r copia dizio.txt && rm copia",
         true},
        {"lines appended", "echo PIPPO >> dizio.txt", true},
    };
    std::string atteso;
    for (const caso& c : casi) {
        cartella_provvisoria cartella;
        std::string dizionario;
        griglia_pronta(cartella.percorso, &dizionario);
        const std::string risultato = cartella.percorso + "/output.txt";
        scrivi_file(risultato, "vecchio");
        std::string comando = "cd '" + cartella.percorso + "' && " + c.comando;
        ASSERT_EQ(system(comando.c_str()), 0) << c.descrizione;
        // `output` is a global pointer into this string's buffer, so it goes back to the literal
        // before the string dies at the end of the round.
        output = risultato.c_str();
        testing::internal::CaptureStdout();
        int esito = scrivi_risultato(dizionario.c_str());
        std::string uscita = testing::internal::GetCapturedStdout();
        output = "output.txt";
        // The word table, the used flags and the open dictionary are global; releasing them lets
        // the next round load its own copy from a new folder.
        libera_parole();
        libera_usate();
        chiudi_dizionario();
        if (c.cambiato) {
            EXPECT_EQ(esito, 0) << c.descrizione;
            EXPECT_NE(uscita.find("è cambiato durante la ricerca"), std::string::npos) << uscita;
            EXPECT_EQ(leggi_file(risultato), "vecchio") << c.descrizione;
        } else {
            EXPECT_EQ(esito, 1) << c.descrizione << uscita;
            // The first row, where nothing happens, supplies the reference; each later harmless
            // change must produce the same bytes.
            if (atteso.empty())
                atteso = leggi_file(risultato);
            EXPECT_EQ(leggi_file(risultato), atteso) << c.descrizione;
        }
        DIR* d = opendir(cartella.percorso.c_str());
        int temporanei = 0;
        // Counts names that begin with "output.txt." including the final dot, so the result itself
        // is not counted, only temporaries made beside it.
        while (dirent* e = d ? readdir(d) : nullptr)
            temporanei += std::string(e->d_name).rfind("output.txt.", 0) == 0;
        closedir(d);
        EXPECT_EQ(temporanei, 0) << c.descrizione;
    }
}

// Points the global `output` at `percorso` for one call and then back to the default. The caller's
// string outlives the call, so a temporary may be passed. Returns the writer's outcome, with its
// console text in *uscita.
static int scrivi_in(const std::string& percorso, const std::string& dizionario, std::string* uscita)
{
    output = percorso.c_str();
    testing::internal::CaptureStdout();
    int esito = scrivi_risultato(dizionario.c_str());
    *uscita = testing::internal::GetCapturedStdout();
    output = "output.txt";
    return esito;
}

TEST(RisultatoOstile, UnwritableFolderOrFullDiskKeepTheEarlierFileAndLeaveNoTemporary)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso, dizionario;
    griglia_pronta(cartella, &dizionario);
    std::string buono;
    ASSERT_EQ(scrivi_in(cartella + "/buono.txt", dizionario, &buono), 1);
    // The size of a complete result sets the edge cases: one byte less must fail on the very last
    // byte, exactly this much must succeed.
    const long dimensione_buona = static_cast<long>(leggi_file(cartella + "/buono.txt").size());
    scrivi_file(cartella + "/file", "x");
    struct caso {
        const char* descrizione;
        std::string percorso;
        long limite;  // bytes the disk takes, -1 for no limit
    } casi[] = {
        {"missing folder", cartella + "/manca/output.txt", -1},
        {"parent is a regular file", cartella + "/file/output.txt", -1},
        {"disk full at once", cartella + "/output.txt", 0},
        {"disk full inside the grid", cartella + "/output.txt", 50},
        {"disk full one byte short", cartella + "/output.txt", dimensione_buona - 1},
    };
    for (const caso& c : casi) {
        scrivi_file(cartella + "/output.txt", "vecchio");
        limite_scrittura = c.limite;
        std::string uscita;
        int esito = scrivi_in(c.percorso, dizionario, &uscita);
        // Reset at once, because the limit is global and would also cut short the writes that
        // follow.
        limite_scrittura = -1;
        EXPECT_EQ(esito, 0) << c.descrizione;
        // A full disk says so; a missing folder has no more to say than the name.
        const std::string perche = c.limite >= 0 ? ": il disco è pieno: fai spazio" : "";
        EXPECT_EQ(uscita, "\nNon riesco a scrivere il file \"" + c.percorso + "\"" + perche + ".\n")
            << c.descrizione;
        EXPECT_EQ(leggi_file(cartella + "/output.txt"), "vecchio") << c.descrizione;
        // The four are dizio.txt, buono.txt, file and output.txt; a fifth would be a temporary
        // that the failed write left behind.
        EXPECT_EQ(voci(cartella), 4) << c.descrizione << ": a temporary file is left";
    }
    limite_scrittura = dimensione_buona;  // exactly enough room
    std::string uscita;
    EXPECT_EQ(scrivi_in(cartella + "/output.txt", dizionario, &uscita), 1);
    limite_scrittura = -1;
    EXPECT_EQ(leggi_file(cartella + "/output.txt"), leggi_file(cartella + "/buono.txt"));
    libera_indice();
    libera_parole();
}

TEST(RisultatoOstile, ReadOnlyFolder)
{
    // Root passes permission checks, so the write would succeed and the test would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso, dizionario;
    griglia_pronta(cartella, &dizionario);
    std::string sola_lettura = cartella + "/chiusa";
    ASSERT_EQ(mkdir(sola_lettura.c_str(), 0700), 0);
    scrivi_file(sola_lettura + "/output.txt", "vecchio");
    // Read and search stay allowed, but no entry can be created, renamed or removed in the folder.
    // The old file could still be opened by name, so only its contents show that it was left
    // alone.
    ASSERT_EQ(chmod(sola_lettura.c_str(), 0500), 0);
    std::string uscita;
    EXPECT_EQ(scrivi_in(sola_lettura + "/output.txt", dizionario, &uscita), 0);
    EXPECT_NE(uscita.find("Non riesco a scrivere il file"), std::string::npos);
    EXPECT_EQ(leggi_file(sola_lettura + "/output.txt"), "vecchio");
    EXPECT_EQ(voci(sola_lettura), 1);
    // Write permission comes back so that the file inside can be deleted when the scratch folder
    // is cleared.
    chmod(sola_lettura.c_str(), 0700);
    libera_indice();
    libera_parole();
}

TEST(RisultatoOstile, ASymbolicLinkIsReplacedNotFollowed)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso, dizionario;
    griglia_pronta(cartella, &dizionario);
    const std::string risultato = cartella + "/output.txt";
    // An existing file, a missing one and a device: following the link would overwrite the first,
    // create the second and lose the result in the third.
    for (const char* bersaglio : {"bersaglio.txt", "manca.txt", "/dev/null"}) {
        std::string completo = bersaglio[0] == '/' ? bersaglio : cartella + "/" + bersaglio;
        if (std::string(bersaglio) == "bersaglio.txt")
            scrivi_file(completo, "da non toccare");
        // symlink fails if the name exists, and the round before left a regular file there. In the
        // first round there is nothing to remove and the failure is ignored.
        unlink(risultato.c_str());
        ASSERT_EQ(symlink(bersaglio, risultato.c_str()), 0);
        std::string uscita;
        EXPECT_EQ(scrivi_in(risultato, dizionario, &uscita), 1) << bersaglio;
        struct stat st;
        // lstat looks at the name itself; stat would follow a link and could report its target as
        // a regular file.
        ASSERT_EQ(lstat(risultato.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << bersaglio;
        // More than 120 bytes shows that a grid was written, not just an empty file put in place
        // of the link.
        EXPECT_GT(st.st_size, 6 * 20) << bersaglio;
    }
    EXPECT_EQ(leggi_file(cartella + "/bersaglio.txt"), "da non toccare");
    EXPECT_NE(access((cartella + "/manca.txt").c_str(), F_OK), 0) << "a dangling link is not followed";
    libera_indice();
    libera_parole();
}

TEST(RisultatoOstile, WholeProgramInAFolderThatNoLongerExists)
{
    cartella_provvisoria provvisoria;
    std::string cartella = provvisoria.percorso;
    scrivi_file(cartella + "/dizio.txt", PAROLE);
    std::string lavoro = cartella + "/sparita";
    ASSERT_EQ(mkdir(lavoro.c_str(), 0700), 0);
    // The shell enters the folder and then removes it, so the program starts in a directory where
    // nothing can be created. Dictionary and console file have absolute paths, leaving the result
    // as the only file that fails. The pipeline's status is that of its last command, the program
    // under timeout.
    std::string comando = "cd '" + lavoro + "' && rmdir '" + lavoro + "' && printf '6\\n2\\n' | timeout -s KILL 60 " +
                          DORVELTA_BIN + " '" + cartella + "/dizio.txt' > '" + cartella + "/uscita' 2>&1";
    int stato = system(comando.c_str());
    ASSERT_TRUE(WIFEXITED(stato));
    // Found out before the dialogue, not after the search.
    EXPECT_EQ(WEXITSTATUS(stato), 2);
    std::string uscita = leggi_file(cartella + "/uscita");
    EXPECT_NE(uscita.find("dorvelta: non posso scrivere il file del risultato \"output.txt\""),
              std::string::npos) << uscita;
    // With no question in the output, the user is not led through the dialogue and a search whose
    // result could not be saved.
    EXPECT_EQ(uscita.find("Dimensione del quadrato"), std::string::npos) << uscita;
}
