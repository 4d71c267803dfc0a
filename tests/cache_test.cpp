// The tables kept between runs: the same puzzles with and without them, and
// damaged, truncated, foreign, forged or stale cache files found out and
// rebuilt, and the cache folder kept within bounds.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/time.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "dorvelta/vocabolario/cache.h"
#include "platform/file_sicuri.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/vocabolario/lettura.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/uscite/scrittura.h"
#include "tests/aiuto.h"
#include "platform/casuale.h"

static std::string piccolo()
{
    return leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt");
}

// Words with accents in UTF-8, one line too long, unplaceable lines, mixed line ends.
static std::string accentato()
{
    std::string t;
    const char* parole[] = {"città", "perché", "caffè", "però", "virtù", "gioventù", "ancora",
                            "mare", "sale", "rosa", "pane", "luna", "sole", "nave", "vela"};
    for (int giro = 0; giro < 6; giro++)
        for (const char* p : parole)
            t += std::string(p) + (giro % 2 ? "\n" : "\r\n");
    return t + std::string(200, 'x') + "\r\n1234\r\n ca sa\r\n\r\nfine";
}

// The same in single bytes above 0x7F (not UTF-8).
static std::string alto()
{
    std::string t;
    for (int i = 0; i < 400; i++) {
        for (int k = 0; k < 4 + i % 6; k++)
            t += static_cast<char>(k % 3 == 0 ? 0x80 + (i * 7 + k) % 90 : 'A' + (i * 13 + k) % 26);
        t += "\r\n";
    }
    return t;
}

static std::vector<std::string> file_in_cache()
{
    std::vector<std::string> nomi;
    std::string c = cartella_cache_dei_test() + "/dorvelta";
    if (DIR* d = opendir(c.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                nomi.push_back(c + "/" + e->d_name);
        closedir(d);
    }
    return nomi;
}

// The writers' temporary files in the cache folder.
static std::vector<std::string> provvisori_in_cache()
{
    std::vector<std::string> lasciati;
    for (const std::string& f : file_in_cache())
        if (f.find(".indice.") != std::string::npos)
            lasciati.push_back(f);
    return lasciati;
}

namespace {
struct corsa {
    int stato;
    std::string console, risultato;
};
}  // namespace

static corsa esegui(const std::string& cartella, const std::string& opzioni)
{
    corsa c;
    c.stato = esegui_programma(cartella, opzioni + " -o risultato.txt dizio.txt", "", &c.console);
    c.risultato = leggi_file(cartella + "/risultato.txt");
    unlink((cartella + "/risultato.txt").c_str());
    return c;
}

TEST(Cache, TheSameResultsWithoutTheCacheWritingItAndReadingIt)
{
    struct caso {
        const char* nome;
        std::string testo;
        const char* opzioni;
    } casi[] = {
        {"dizio.txt", piccolo(), "--seme 7 -l 9 -s 5"},
        {"accenti UTF-8", accentato(), "--seme 3 -l 6 -s 2"},
        {"byte alti", alto(), "--seme 11 -l 8 -s 4"},
        {"predefinito", leggi_file(DORVELTA_BUILD_DIR "/" DIZIONARIO_DATI), "--seme 5 -l 20 -s 20"},
    };
    for (const caso& c : casi) {
        ASSERT_FALSE(c.testo.empty()) << c.nome;
        cartella_provvisoria provvisoria;
        scrivi_file(provvisoria.percorso + "/dizio.txt", c.testo);
        for (const std::string& f : file_in_cache())
            unlink(f.c_str());
        corsa senza = esegui(provvisoria.percorso, std::string("--senza-cache ") + c.opzioni);
        EXPECT_EQ(file_in_cache().size(), 0u) << c.nome << ": --senza-cache wrote a cache file";
        corsa scrive = esegui(provvisoria.percorso, c.opzioni);
        EXPECT_EQ(file_in_cache().size(), 1u) << c.nome;
        // The letter bitsets kept compressed: no bigger than half as much again
        // as the dictionary (but for a small one, where the header's few kB weigh).
        if (c.testo.size() > 100000 && file_in_cache().size() == 1) {
            EXPECT_LE(leggi_file(file_in_cache()[0]).size(), c.testo.size() * 3 / 2) << c.nome;
        }
        corsa legge = esegui(provvisoria.percorso, c.opzioni);
        EXPECT_EQ(senza.stato, 0) << c.nome << "\n" << senza.console;
        EXPECT_FALSE(senza.risultato.empty()) << c.nome;
        for (const corsa* altra : {&scrive, &legge}) {
            EXPECT_EQ(altra->stato, senza.stato) << c.nome;
            EXPECT_EQ(altra->console, senza.console) << c.nome;
            EXPECT_EQ(altra->risultato, senza.risultato) << c.nome;
        }
    }
}

TEST(Cache, AFolderThatCannotBeWrittenIsPassedOverInSilence)
{
    cartella_provvisoria provvisoria;
    scrivi_file(provvisoria.percorso + "/dizio.txt", piccolo());
    scrivi_file(provvisoria.percorso + "/file", "x");
    corsa senza = esegui(provvisoria.percorso, "--senza-cache --seme 2 -l 7 -s 3");
    for (std::string cartella : {provvisoria.percorso + "/file", std::string("relativa"), std::string("")}) {
        setenv("XDG_CACHE_HOME", cartella.c_str(), 1);
        std::string casa = getenv("HOME") ? getenv("HOME") : "";
        setenv("HOME", (provvisoria.percorso + "/file").c_str(), 1);  // ~/.cache cannot be made either
        corsa c = esegui(provvisoria.percorso, "--seme 2 -l 7 -s 3");
        setenv("HOME", casa.c_str(), 1);
        EXPECT_EQ(c.stato, senza.stato) << cartella;
        EXPECT_EQ(c.console, senza.console) << cartella;
        EXPECT_EQ(c.risultato, senza.risultato) << cartella;
    }
    setenv("XDG_CACHE_HOME", cartella_cache_dei_test().c_str(), 1);
}

// A first run leaves its cache file to a process of its own, which holds the
// folder with a shared lock while it writes: a folder held exclusively (being
// cleared) gets nothing and the run does not wait for it; once free, the next
// run's file is there when the lock is.
TEST(Cache, AFolderBeingClearedGetsNoFileAndHoldsNoRunUp)
{
    cartella_provvisoria provvisoria;
    scrivi_file(provvisoria.percorso + "/dizio.txt", piccolo());
    const std::string xdg = provvisoria.percorso + "/xdg", cartella = xdg + "/dorvelta";
    ASSERT_EQ(mkdir(xdg.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(cartella.c_str(), 0700), 0);
    auto in_cartella = [&cartella] {
        size_t n = 0;
        if (DIR* d = opendir(cartella.c_str())) {
            while (dirent* e = readdir(d))
                n += e->d_name[0] != '.';
            closedir(d);
        }
        return n;
    };
    setenv("XDG_CACHE_HOME", xdg.c_str(), 1);
    const int chiave = open(cartella.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(chiave, 0);
    ASSERT_EQ(flock(chiave, LOCK_EX), 0);
    // Run by hand: the tests' own runner would wait for the lock held here.
    const std::string comando = "cd '" + provvisoria.percorso + "' && timeout -s KILL 30 " DORVELTA_BIN
                                " --seme 2 -l 7 -s 3 -o risultato.txt dizio.txt < /dev/null > .uscita 2>&1";
    const int stato = system(comando.c_str());
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << leggi_file(provvisoria.percorso + "/.uscita");
    EXPECT_EQ(in_cartella(), 0u);
    close(chiave);
    corsa dopo = esegui(provvisoria.percorso, "--seme 2 -l 7 -s 3");
    EXPECT_EQ(dopo.stato, 0);
    EXPECT_EQ(in_cartella(), 1u);
    setenv("XDG_CACHE_HOME", cartella_cache_dei_test().c_str(), 1);
}

// Whether any of the index's lengths was taken from the cache.
static int indice_tavole_prese_da(int n)
{
    const uint32_t* t;
    const uint64_t* bit;
    size_t blocchi;
    return indice_tavole(n, &t, &bit, &blocchi) == 2;
}

static int indice_tavole_prese()
{
    for (int n = 1; n <= LETTERE_MASSIME; n++)
        if (indice_tavole_prese_da(n))
            return 1;
    return 0;
}

// In this process: the dictionary in a scratch folder, loaded with the cache
// on, one 7 by 7 puzzle for seed 9, its result file.
struct banco {
    cartella_provvisoria provvisoria;
    std::string dizionario = provvisoria.percorso + "/dizio.txt";

    std::string carica_e_genera(int* dalla_cache, int lato = 7, int celle = 3, unsigned int seme_prova = 9)
    {
        usa_cache(1);
        FILE* f = fopen(dizionario.c_str(), "rb");
        testing::internal::CaptureStdout();
        int caricato = carica_dizionario(dizionario.c_str(), f) && prepara_ricerca();
        *dalla_cache = tabelle_da_cache();
        imposta_dimensione(lato);
        imposta_soluzione(celle);
        semina(seme_prova);
        int riuscita = caricato && esegui_generazione();
        salva_tabelle();
        std::string risultato = provvisoria.percorso + "/risultato.txt";
        output = risultato.c_str();
        int scritto = riuscita && scrivi_risultato(dizionario.c_str());
        output = "output.txt";
        testing::internal::GetCapturedStdout();
        usa_cache(0);
        std::string r = scritto ? leggi_file(risultato) : "";
        unlink(risultato.c_str());
        return r;
    }

    // Only loads the dictionary and readies the search, with the cache on:
    // 1 when both the tables and the index came from it.
    int carica()
    {
        usa_cache(1);
        FILE* f = fopen(dizionario.c_str(), "rb");
        testing::internal::CaptureStdout();
        int caricato = carica_dizionario(dizionario.c_str(), f) && prepara_ricerca();
        testing::internal::GetCapturedStdout();
        int da_cache = caricato && tabelle_da_cache() && indice_tavole_prese();
        usa_cache(0);
        return da_cache;
    }

    // The key the cache file of this dictionary is looked up by: 1 when told.
    int chiave(chiave_cache* k)
    {
        int fd = open(dizionario.c_str(), O_RDONLY);
        int detta = fd >= 0 && chiave_tabelle(fd, k);
        if (fd >= 0)
            close(fd);
        return detta;
    }

    // The cache file of this dictionary.
    std::string file_cache()
    {
        struct stat st;
        stat(dizionario.c_str(), &st);
        char coda[64];
        snprintf(coda, sizeof coda, "-%llx.indice", static_cast<unsigned long long>(st.st_ino));
        for (const std::string& f : file_in_cache())
            if (f.size() > strlen(coda) && f.compare(f.size() - strlen(coda), strlen(coda), coda) == 0)
                return f;
        return "";
    }
};

TEST(Cache, DamagedTruncatedOrForeignFilesAreFoundOutAndRebuilt)
{
    banco b;
    scrivi_file(b.dizionario, piccolo());
    int da_cache;
    const std::string atteso = b.carica_e_genera(&da_cache);
    ASSERT_FALSE(atteso.empty());
    EXPECT_EQ(da_cache, 0);
    const std::string nome = b.file_cache();
    ASSERT_FALSE(nome.empty());
    EXPECT_EQ(b.carica_e_genera(&da_cache), atteso);
    EXPECT_EQ(da_cache, 1);
    const std::string buono = leggi_file(nome);
    const size_t n = buono.size();

    banco altro;  // a sound cache file, but of another dictionary
    scrivi_file(altro.dizionario, alto());
    altro.carica_e_genera(&da_cache);
    const std::string straniero = leggi_file(altro.file_cache());
    ASSERT_FALSE(straniero.empty());

    struct caso {
        std::string descrizione, contenuto;
    };
    std::vector<caso> casi = {{"empty", ""},
                              {"foreign", straniero},
                              {"text instead", piccolo()},
                              {"one byte short", buono.substr(0, n - 1)},
                              {"header only", buono.substr(0, 6400)},
                              {"half", buono.substr(0, n / 2)},
                              {"ten bytes", buono.substr(0, 10)}};
    for (size_t dove : {size_t(0), size_t(9), size_t(17), size_t(40), size_t(3000), n / 3, n / 2,
                        n - 9, n - 1}) {
        std::string guasto = buono;
        guasto[dove] = static_cast<char>(guasto[dove] ^ 0x10);
        casi.push_back({"byte " + std::to_string(dove) + " changed", guasto});
    }
    for (const caso& c : casi) {
        scrivi_file(nome, c.contenuto);
        EXPECT_EQ(b.carica_e_genera(&da_cache), atteso) << c.descrizione;
        EXPECT_EQ(da_cache, 0) << c.descrizione;
        EXPECT_EQ(leggi_file(nome), buono) << c.descrizione << ": not rebuilt";
    }
    // Neither a link to a sound file nor a folder in its place is followed.
    unlink(nome.c_str());
    scrivi_file(nome + ".vero", buono);
    ASSERT_EQ(symlink((nome + ".vero").c_str(), nome.c_str()), 0);
    EXPECT_EQ(b.carica_e_genera(&da_cache), atteso);
    EXPECT_EQ(da_cache, 0) << "link followed";
    unlink((nome + ".vero").c_str());
    unlink(nome.c_str());
    ASSERT_EQ(mkdir(nome.c_str(), 0700), 0);
    EXPECT_EQ(b.carica_e_genera(&da_cache), atteso);
    EXPECT_EQ(da_cache, 0);
    rmdir(nome.c_str());
    unlink(altro.file_cache().c_str());
    unlink(nome.c_str());
    azzera_dizionario();
}

TEST(Cache, TheFixtureResultFromTablesReadBackFromTheCache)
{
    banco b;
    scrivi_file(b.dizionario, DIZIONARIO_PICCOLO);
    const std::string atteso = leggi_file(DORVELTA_FIXTURES "/risultato-6x6-seme-1234.txt");
    int da_cache;
    EXPECT_EQ(b.carica_e_genera(&da_cache, 6, 3, 1234), atteso);
    EXPECT_EQ(b.carica_e_genera(&da_cache, 6, 3, 1234), atteso);
    EXPECT_EQ(da_cache, 1);
    unlink(b.file_cache().c_str());
    azzera_dizionario();
}

TEST(Cache, ADictionaryChangedUnderTheSameSizeAndTimeIsReadAfresh)
{
    banco b;
    std::string testo = piccolo();
    scrivi_file(b.dizionario, testo);
    int da_cache;
    b.carica_e_genera(&da_cache);
    struct stat st;
    ASSERT_EQ(stat(b.dizionario.c_str(), &st), 0);
    // Two words swapped: the same bytes in another order, then the old time put back.
    size_t a = testo.find("\n") + 1, c = testo.find("\n", a) + 1;
    std::string cambiato = testo.substr(a, c - a) + testo.substr(0, a) + testo.substr(c);
    ASSERT_EQ(cambiato.size(), testo.size());
    scrivi_file(b.dizionario, cambiato);
    timespec tempi[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, b.dizionario.c_str(), tempi, 0), 0);
    std::string con_cache = b.carica_e_genera(&da_cache);
    EXPECT_EQ(da_cache, 0);
    unlink(b.file_cache().c_str());
    std::string senza = b.carica_e_genera(&da_cache);
    EXPECT_EQ(con_cache, senza);
    unlink(b.file_cache().c_str());
    azzera_dizionario();
}

// Checked on several threads, as a big dictionary's cache is: the file's
// bytes compared in slices, the fingerprints summed in pieces, the tables
// in shares. A sound file is taken; damage anywhere, or a dictionary changed
// in its last slice under the same size and time, is found out.
TEST(Cache, ReadOnSeveralThreadsAsOnOne)
{
    banco b;
    std::string testo = piccolo();
    scrivi_file(b.dizionario, testo);
    int da_cache;
    const std::string atteso = b.carica_e_genera(&da_cache);
    ASSERT_FALSE(atteso.empty());
    const std::string nome = b.file_cache();
    const std::string buono = leggi_file(nome);
    lettura_fetta_minima = testo.size() / 5;
    impronta_pezzo = 96;
    dizionario_byte_per_tratto = testo.size() / 6;
    indice_fili = 6;
    indice_parole_per_filo = 40;
    EXPECT_EQ(b.carica_e_genera(&da_cache), atteso);
    EXPECT_EQ(da_cache, 1);
    for (size_t dove : {size_t(5000), buono.size() / 3, buono.size() / 2, buono.size() - 40}) {
        std::string guasto = buono;
        guasto[dove] = static_cast<char>(guasto[dove] ^ 0x01);
        scrivi_file(nome, guasto);
        EXPECT_EQ(b.carica_e_genera(&da_cache), atteso) << dove;
        EXPECT_EQ(da_cache, 0) << dove;
    }
    struct stat st;
    ASSERT_EQ(stat(b.dizionario.c_str(), &st), 0);
    size_t ultima = testo.rfind('\n', testo.size() - 2) + 1;
    testo[ultima] = testo[ultima] == 'A' ? 'B' : 'A';
    scrivi_file(b.dizionario, testo);
    timespec tempi[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, b.dizionario.c_str(), tempi, 0), 0);
    b.carica_e_genera(&da_cache);
    EXPECT_EQ(da_cache, 0) << "a changed last line was taken from the cache";
    unlink(b.file_cache().c_str());
    azzera_dizionario();
}

// Section i of a cache file image, to be forged in place.
static char* in_sezione(std::string* immagine, int i, size_t* byte)
{
    size_t da = posto_sezione(reinterpret_cast<const unsigned char*>(immagine->data()), immagine->size(), i, byte);
    return da ? &(*immagine)[da] : nullptr;
}

// The compressed bitsets of the shortest length a cache file image keeps, as
// 64-bit words: the count of blocks, a flag for each telling those kept, then
// the kept blocks; *parole is set to how many words.
static uint64_t* bit_compressi(std::string* immagine, size_t* parole)
{
    for (int n = 1; n <= LETTERE_MASSIME; n++) {
        size_t byte;
        if (char* bit = in_sezione(immagine, SEZ_LUNGHEZZA_1 + 2 * (n - 1) + 1, &byte)) {
            *parole = byte / sizeof(uint64_t);
            return reinterpret_cast<uint64_t*>(bit);
        }
    }
    *parole = 0;
    return nullptr;
}

// The entries of every length's compressed position table in a cache file
// image that give a letter its bitsets, each as its length and position (one
// number) and where its four bytes are kept.
static std::vector<std::pair<size_t, char*>> voci_con_bit(std::string* immagine)
{
    std::vector<std::pair<size_t, char*>> voci;
    for (int n = 1; n <= LETTERE_MASSIME; n++) {
        size_t byte;
        char* t = in_sezione(immagine, SEZ_LUNGHEZZA_1 + 2 * (n - 1), &byte);
        if (!t)
            continue;
        uint64_t blocchi, tenuti;
        memcpy(&blocchi, t, sizeof blocchi);
        const size_t gruppi = static_cast<size_t>((blocchi + 63) / 64);
        char* dato = t + sizeof(uint64_t) * (1 + gruppi);
        for (size_t g = 0; g < gruppi; g++) {
            memcpy(&tenuti, t + sizeof(uint64_t) * (1 + g), sizeof tenuti);
            for (; tenuti; tenuti &= tenuti - 1, dato += sizeof(uint64_t))
                for (size_t meta = 0; meta < 2; meta++) {
                    const size_t voce_n = 2 * (64 * g + static_cast<size_t>(__builtin_ctzll(tenuti))) + meta;
                    uint32_t voce;
                    memcpy(&voce, dato + 4 * meta, sizeof voce);
                    if (voce < 0xFFFFFFFEu)  // neither absent nor left to the letters' comparison
                        voci.push_back({static_cast<size_t>(n) * 256 + voce_n / 256, dato + 4 * meta});
                }
        }
    }
    return voci;
}

// Where the kept blocks of bit_compressi start.
static size_t primo_tenuto(const uint64_t* bit)
{
    return 1 + static_cast<size_t>((bit[0] + 63) / 64);
}

// Every letter bitset of the index zeroed.
static void azzera_bit(std::string* immagine)
{
    for (int n = 1; n <= LETTERE_MASSIME; n++) {
        size_t byte;
        if (char* bit = in_sezione(immagine, SEZ_LUNGHEZZA_1 + 2 * (n - 1) + 1, &byte))
            memset(bit, 0, byte);
    }
}

// Files forged to get past every fingerprint (put right after the change),
// each a fault that went through or could: two letters' bitsets mixed up,
// blocks put back in the wrong places or past the end, a file of another
// text, bitsets zeroed (every later search failed, and the file was kept),
// bytes after the last section, a file from another build.
// Each is refused as soon as the dictionary is loaded, its file removed
// there and then, and the run gives what it gives without the cache and
// writes the sound file again.
static void prova_file_falsi(const std::string& testo)
{
    banco b;
    scrivi_file(b.dizionario, testo);
    int da_cache;
    const std::string atteso = b.carica_e_genera(&da_cache);
    ASSERT_FALSE(atteso.empty());
    const std::string nome = b.file_cache();
    const std::string buono = leggi_file(nome);
    ASSERT_EQ(b.carica(), 1);
    struct caso {
        const char* descrizione;
        std::function<void(std::string*)> guasta;
        uint64_t identita;  // the build that seals it: 0 for this one
    } casi[] = {
        {"two kept blocks swapped", [](std::string* f) {
             size_t parole;
             uint64_t* bit = bit_compressi(f, &parole);
             size_t k = primo_tenuto(bit);
             while (k + 1 < parole && bit[k] == bit[k + 1])
                 k++;
             std::swap(bit[k], bit[k + 1]);
         }, 0},
        {"the first block's flag moved to the next", [](std::string* f) {
             size_t parole;
             uint64_t* bit = bit_compressi(f, &parole);
             bit[1] = (bit[1] & ~uint64_t(3)) | ((bit[1] & 1) << 1) | ((bit[1] >> 1) & 1);
             if ((bit[1] & 3) == 3 || (bit[1] & 3) == 0)
                 bit[1] ^= 1;  // both or neither kept: one now, and a word too many or too few
         }, 0},
        {"the count of blocks cut to one", [](std::string* f) {
             size_t parole;
             uint64_t* bit = bit_compressi(f, &parole);
             bit[0] = 1;  // the blocks kept after the first lie past the end
         }, 0},
        {"the words of another text", [](std::string* f) {
             size_t byte;
             char* dati = in_sezione(f, SEZ_DATI, &byte);
             dati[5 * sizeof(uint64_t) - 1] ^= 0x40;  // the text's fingerprint, the fifth of the data
         }, 0},
        {"two lines' lengths swapped", [](std::string* f) {
             size_t byte;
             char* righe = in_sezione(f, SEZ_RIGHE, &byte);
             size_t k = 0;
             while (k + 2 < byte && righe[k] == righe[k + 1])
                 k++;
             std::swap(righe[k], righe[k + 1]);  // each still a line's length, but not its own
         }, 0},
        {"a word one letter shorter", [](std::string* f) {
             size_t byte;
             char* l = in_sezione(f, SEZ_LUNGHEZZE, &byte);
             size_t k = 0;
             while (k + 1 < byte && l[k] < 2)
                 k++;
             l[k]--;  // still within its line, and not the longest
         }, 0},
        {"a word longer than its line", [](std::string* f) {
             size_t byte;
             in_sezione(f, SEZ_LUNGHEZZE, &byte)[0] = in_sezione(f, SEZ_RIGHE, &byte)[0];
         }, 0},
        {"a letter's bitsets past the end", [](std::string* f) {
             std::vector<std::pair<size_t, char*>> voci = voci_con_bit(f);
             ASSERT_FALSE(voci.empty());
             const uint32_t lontano = 0x7FFFFFF0u;
             memcpy(voci[0].second, &lontano, sizeof lontano);
         }, 0},
        {"two letters at a position given each other's bitsets", [](std::string* f) {
             std::vector<std::pair<size_t, char*>> voci = voci_con_bit(f);
             for (size_t i = 0; i + 1 < voci.size(); i++)
                 if (voci[i].first == voci[i + 1].first && memcmp(voci[i].second, voci[i + 1].second, 4)) {
                     char a[4];
                     memcpy(a, voci[i].second, 4);
                     memcpy(voci[i].second, voci[i + 1].second, 4);
                     memcpy(voci[i + 1].second, a, 4);
                     return;
                 }
         }, 0},
        {"bitsets zeroed", azzera_bit, 0},
        {"bytes after the last section", [](std::string* f) { f->append(64, '\0'); }, 0},
        {"another build", [](std::string*) {}, 0x5eed},
    };
    chiave_cache chiave;
    ASSERT_TRUE(b.chiave(&chiave));
    for (const caso& c : casi) {
        std::string falso = buono;
        c.guasta(&falso);
        identita_cache = c.identita;
        sigilla_cache(reinterpret_cast<unsigned char*>(&falso[0]), falso.size(), &chiave, 1);
        identita_cache = 0;  // this build's again
        ASSERT_NE(falso, buono) << c.descrizione;
        scrivi_file(nome, falso);
        EXPECT_EQ(b.carica(), 0) << c.descrizione;
        EXPECT_TRUE(leggi_file(nome) != falso) << c.descrizione << ": kept after it failed";
        EXPECT_TRUE(b.carica_e_genera(&da_cache) == atteso) << c.descrizione;
        EXPECT_TRUE(leggi_file(nome) == buono) << c.descrizione << ": not rebuilt";
        EXPECT_EQ(b.carica(), 1) << c.descrizione;
    }
    // A huge sparse file that starts as the sound one: not read through, and replaced.
    scrivi_file(nome, buono);
    ASSERT_EQ(truncate(nome.c_str(), off_t(100) << 30), 0);
    EXPECT_EQ(b.carica(), 0);
    struct stat st;
    EXPECT_TRUE(stat(nome.c_str(), &st) != 0 || st.st_size < off_t(1) << 30) << "the sparse file was kept";
    EXPECT_TRUE(b.carica_e_genera(&da_cache) == atteso);
    EXPECT_EQ(stat(nome.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, static_cast<off_t>(buono.size())) << "not rebuilt";
    unlink(nome.c_str());
    azzera_dizionario();
}

// Ten thousand words of 5 to 12 letters: a table big enough for only one
// word in three to be checked in full, the others by their lines' bounds.
static std::string diecimila()
{
    std::string t;
    for (unsigned int i = 0; i < 10000; i++) {
        for (unsigned int k = 0, x = i; k < 5 + i % 8; k++, x = x * 7 + k)
            t += static_cast<char>('A' + x % 26);
        t += "\r\n";
    }
    return t;
}

// Checked on one thread, and in shares (each word's line then also told
// apart from the ones at the shares' edges).
TEST(Cache, ForgedFilesWithSoundFingerprintsAreRefusedAndReplaced)
{
    for (bool a_parti : {false, true})
        for (const std::string& testo : {piccolo(), diecimila()}) {
            SCOPED_TRACE(std::to_string(testo.size()) + (a_parti ? " in shares" : ""));
            if (a_parti)
                dizionario_byte_per_tratto = testo.size() / 7;
            prova_file_falsi(testo);
        }
}

// The word table as loaded: the count and what the load told, then each
// word's letters and line.
static std::string tabella_caricata(const std::string& dizionario, int* da_cache)
{
    usa_cache(1);
    FILE* f = fopen(dizionario.c_str(), "rb");
    testing::internal::CaptureStdout();
    const int caricato = carica_dizionario(dizionario.c_str(), f);
    std::string t = testing::internal::GetCapturedStdout() + "|" + std::to_string(caricato) + " " +
                    std::to_string(numeroparole) + " " + std::to_string(maxlung) + "\n";
    *da_cache = tabelle_da_cache();
    for (unsigned int w = 0; caricato && w < numeroparole; w++)
        t += std::to_string(inizio_riga(w)) + " " + std::string(lettere_di(w), lunghezza[w]) + "\n";
    usa_cache(0);
    return t;
}

// The cache file of a dictionary written as a run writes it, with every
// length's index, without a search (a small list may fill no grid).
static void scrivi_la_cache(const std::string& dizionario)
{
    usa_cache(1);
    FILE* f = fopen(dizionario.c_str(), "rb");
    testing::internal::CaptureStdout();
    if (carica_dizionario(dizionario.c_str(), f) && prepara_ricerca()) {
        for (unsigned int n = 1; n <= maxlung; n++)
            indice_prepara(static_cast<int>(n));
        salva_tabelle();
    }
    testing::internal::GetCapturedStdout();
    usa_cache(0);
}

// Lines of 255 bytes and more, and words read as UTF-8, beside plain ones.
static std::string con_righe_lunghe()
{
    return accentato() + "\r\n" + std::string(300, 'a') + "\r\nparola\r\n" + std::string(700, ' ') + "\n" +
           std::string(255, 'b') + "\n" + std::string(254, 'c') + "\r\ncolore\n";
}

// The table a warm run takes from the cache file, without a scan, is the
// one the scan made: on words read as UTF-8, single bytes above 0x7F, long
// lines, control characters, a last line with no line feed.
TEST(Cache, TheTableTakenFromTheCacheIsTheOneTheScanMade)
{
    const std::string testi[] = {piccolo(), accentato(), alto(), con_righe_lunghe(),
                                 "primo\r\nsec\x7fondo\r\nterzo\r\nquarto\r\nquinto\r\nsesto"};
    for (const std::string& testo : testi) {
        SCOPED_TRACE(testo.substr(0, 20));
        banco b;
        scrivi_file(b.dizionario, testo);
        int da_cache;
        const std::string scandita = tabella_caricata(b.dizionario, &da_cache);
        EXPECT_EQ(da_cache, 0);
        scrivi_la_cache(b.dizionario);
        ASSERT_FALSE(b.file_cache().empty());
        EXPECT_EQ(tabella_caricata(b.dizionario, &da_cache), scandita);
        EXPECT_EQ(da_cache, 1);
        unlink(b.file_cache().c_str());
        azzera_dizionario();
    }
}

// A cache file whose long lines or converted letters were forged past the
// fingerprints is refused at load, removed, and the scan's table used.
TEST(Cache, ForgedLongLinesOrConvertedLettersAreRefused)
{
    banco b;
    scrivi_file(b.dizionario, con_righe_lunghe());
    int da_cache;
    const std::string scandita = tabella_caricata(b.dizionario, &da_cache);
    scrivi_la_cache(b.dizionario);
    const std::string nome = b.file_cache();
    const std::string buono = leggi_file(nome);
    chiave_cache chiave;
    ASSERT_TRUE(b.chiave(&chiave));
    struct caso {
        int sezione;
        size_t parola;  // the 64-bit word of the section changed
        uint64_t di;    // what is added to it
    } casi[] = {{SEZ_RIGHE_LUNGHE, 1, 2}, {SEZ_RIGHE_LUNGHE, 0, 1}, {SEZ_ALTE, 1, 1},
                {SEZ_ALTE, 1, uint64_t(1) << 40}, {SEZ_ALTE, 0, 1000}};
    for (const caso& c : casi) {
        SCOPED_TRACE(std::to_string(c.sezione) + " " + std::to_string(c.parola));
        std::string falso = buono;
        size_t byte;
        uint64_t* v = reinterpret_cast<uint64_t*>(in_sezione(&falso, c.sezione, &byte));
        ASSERT_TRUE(v != nullptr && byte >= (c.parola + 1) * sizeof(uint64_t));
        v[c.parola] += c.di;
        sigilla_cache(reinterpret_cast<unsigned char*>(&falso[0]), falso.size(), &chiave, 1);
        scrivi_file(nome, falso);
        EXPECT_EQ(tabella_caricata(b.dizionario, &da_cache), scandita);
        EXPECT_EQ(da_cache, 0);
        EXPECT_TRUE(leggi_file(nome) != falso) << "kept after it failed";
    }
    unlink(nome.c_str());
    azzera_dizionario();
}

// A file last used `giorni` days ago.
static void usato(const std::string& nome, double giorni)
{
    timespec tempo = {time(nullptr) - static_cast<time_t>(giorni * 24 * 3600), 0};
    timespec tempi[2] = {tempo, tempo};
    ASSERT_EQ(utimensat(AT_FDCWD, nome.c_str(), tempi, 0), 0);
}

// A file in the cache folder, `byte` long (sparse), last used `giorni` days ago.
static void file_usato(const std::string& nome, off_t byte, double giorni)
{
    scrivi_file(nome, "");
    ASSERT_EQ(truncate(nome.c_str(), byte), 0);
    usato(nome, giorni);
}

static bool esiste(const std::string& nome)
{
    struct stat st;
    return lstat(nome.c_str(), &st) == 0;
}

// The folder is pruned when a cache file is written, and when one is used
// after an hour or more: files unused for 30 days go, then the least
// recently used beyond 64 MB in all, never the one in use; a writer's
// temporary goes only once it is an hour old, and names not ours stay.
TEST(Cache, TheFolderIsPrunedByAgeAndSizeLeastRecentlyUsedFirst)
{
    const std::string c = cartella_cache_dei_test() + "/dorvelta/";
    mkdir(c.c_str(), 0700);
    const off_t mega = off_t(1) << 20;
    struct file_prova {
        const char* nome;
        off_t byte;
        double giorni;
        bool resta;
    } file[] = {
        {"dizionario-ff-1.indice", 40 * mega, 1, true},
        {"dizionario-ff-2.indice", 20 * mega, 2, true},
        {"dizionario-ff-3.indice", 10 * mega, 3, false},  // 70 MB with the two more recent
        {"dizionario-ff-4.indice", 1024, 3.5, false},     // older than the one beyond the bound
        {"dizionario-ff-5.indice.Ab12Cd", 1024, 0.5, false},
        {"dizionario-ff-6.indice.Xy34Zw", 1024, 0.01, true},
        {"appunti.txt", 1024, 40, true},
    };
    banco b;
    scrivi_file(b.dizionario, piccolo());
    for (const file_prova& f : file)
        file_usato(c + f.nome, f.byte, f.giorni);
    int da_cache;
    b.carica_e_genera(&da_cache);
    const std::string nome = b.file_cache();
    ASSERT_FALSE(nome.empty());
    for (const file_prova& f : file)
        EXPECT_EQ(esiste(c + f.nome), f.resta) << f.nome;
    for (const file_prova& f : file)
        unlink((c + f.nome).c_str());

    // Used again after two hours: marked used, and a file unused for 31 days
    // goes while one of 29 stays.
    usato(nome, 2.0 / 24);
    file_usato(c + "dizionario-ff-7.indice", 1024, 31);
    file_usato(c + "dizionario-ff-8.indice", 1024, 29);
    EXPECT_EQ(b.carica(), 1);
    EXPECT_FALSE(esiste(c + "dizionario-ff-7.indice"));
    EXPECT_TRUE(esiste(c + "dizionario-ff-8.indice"));
    struct stat st;
    ASSERT_EQ(stat(nome.c_str(), &st), 0);
    EXPECT_LT(time(nullptr) - st.st_mtime, 60) << "not marked used";
    unlink((c + "dizionario-ff-8.indice").c_str());
    unlink(nome.c_str());
    azzera_dizionario();
}

// What the checks must let through: the sound file of every kind of
// dictionary, its lines read a byte at a time or as UTF-8, with CR LF or LF,
// unplaceable lines and a last line without a line feed, read on one thread
// or on several.
TEST(Cache, SoundFilesOfEveryKindOfDictionaryAreTaken)
{
    for (bool a_parti : {false, true})
        for (const std::string& testo : {piccolo(), accentato(), alto(), diecimila()}) {
            SCOPED_TRACE(testo.size());
            banco b;
            scrivi_file(b.dizionario, testo);
            if (a_parti) {
                dizionario_byte_per_tratto = testo.size() / 7;
                indice_fili = 5;
                indice_parole_per_filo = 40;
            }
            int da_cache;
            const std::string atteso = b.carica_e_genera(&da_cache);
            EXPECT_EQ(da_cache, 0);
            EXPECT_EQ(b.carica(), 1);
            EXPECT_TRUE(b.carica_e_genera(&da_cache) == atteso);
            EXPECT_EQ(da_cache, 1);
            unlink(b.file_cache().c_str());
            azzera_dizionario();
            azzera_indice();
        }
}

// The file is the same byte for byte whatever block it goes out through:
// sections copied into it, made in it, going out on their own, or made in
// it grown; and a file opened ahead and let go leaves nothing behind.
TEST(Cache, TheSameFileThroughAWriteBlockOfAnySize)
{
    for (const std::string& testo : {piccolo(), accentato(), diecimila()}) {
        SCOPED_TRACE(testo.size());
        banco b;
        scrivi_file(b.dizionario, testo);
        int da_cache;
        const std::string atteso = b.carica_e_genera(&da_cache);
        const std::string intero = leggi_file(b.file_cache());
        ASSERT_GT(intero.size(), 0u);
        for (size_t blocco : {size_t(8), size_t(100), size_t(4096), intero.size() / 3}) {
            SCOPED_TRACE(blocco);
            cache_blocco_scrittura = blocco;
            unlink(b.file_cache().c_str());
            EXPECT_EQ(b.carica_e_genera(&da_cache), atteso);
            EXPECT_EQ(da_cache, 0);
            EXPECT_TRUE(leggi_file(b.file_cache()) == intero);
        }
        chiave_cache chiave;
        ASSERT_TRUE(b.chiave(&chiave));
        usa_cache(1);
        EXPECT_EQ(apri_scrittura_cache(&chiave), 1);
        lascia_scrittura_cache();
        usa_cache(0);
        EXPECT_EQ(provvisori_in_cache(), std::vector<std::string>()) << "left behind";
        unlink(b.file_cache().c_str());
        azzera_dizionario();
        azzera_indice();
        azzera_cache();
    }
}

// A file that has come to stand at the cache file's name while it was
// written is replaced by it, whether it was written without a name or
// under a temporary one, and no temporary is left.
TEST(Cache, AFileThatCameToStandThereIsReplaced)
{
    for (int anonimi : {1, 0}) {
        SCOPED_TRACE(anonimi);
        banco b;
        scrivi_file(b.dizionario, piccolo());
        chiave_cache chiave;
        ASSERT_TRUE(b.chiave(&chiave));
        provvisori_anonimi = anonimi;
        usa_cache(1);
        ASSERT_EQ(apri_scrittura_cache(&chiave), 1);
        const std::string nome = nome_file_cache(&chiave);
        scrivi_file(nome, "un altro file");
        static const char dati[] = "qualcosa da tenere";
        std::vector<sezione_cache> sezioni(SEZIONI_CACHE, sezione_cache{nullptr, 0});
        sezioni[SEZ_DATI] = {dati, sizeof dati};
        scrivi_cache(&chiave, sezioni.data());
        usa_cache(0);
        const std::string scritto = leggi_file(nome);
        EXPECT_EQ(scritto.substr(0, 8), "DORVCAC3");
        EXPECT_NE(scritto.find(dati), std::string::npos);
        EXPECT_EQ(provvisori_in_cache(), std::vector<std::string>()) << "left behind";
        unlink(nome.c_str());
        azzera_cache();
        provvisori_anonimi = 1;
    }
}
