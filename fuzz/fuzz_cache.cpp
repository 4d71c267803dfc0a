// Fuzz target: the cache file reader. The input (after a first byte choosing
// the mode) becomes the cache file of a fixed dictionary, its key, build,
// size and header fingerprint put right; in mode 1 the sections'
// fingerprints too, so that the checks behind them are reached (a forged
// file); with bit 2 of that byte the file is read and checked on several
// threads, as a big dictionary's is. Loading must never fail or crash, and
// in every mode the search must find exactly what it finds without a cache:
// a file is either refused or as good as the sound one (this dictionary is
// small enough for every word and bitset to be checked in full).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "dorvelta/vocabolario/cache.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/vocabolario/lettura.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/ricerca/usate.h"
#include "fuzz/ricerca_breve.h"
#include "tests/cartella.h"

// Run with FUZZ_CACHE_SEME=prefix to write seeds for the corpus: the sound
// cache file of the fixed dictionary in mode 0 and 1, and in mode 1 forged
// ones that once got through or could (two letters' bitsets swapped, the
// bitsets zeroed, bytes after the last section, a word's letters one fewer).

static cartella_provvisoria cartella(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
static const std::string dizionario = cartella.percorso + "/dizio.txt";

static const char* const PAROLE =
    "CASA\r\nALBERO\r\nPANE\r\nLUNA\r\nSOLE\r\nMARE\r\nORSO\r\nRANA\r\nARCO\r\nNASO\r\n"
    "SALE\r\nLANA\r\nCANE\r\nOCA\r\nRAME\r\nREMO\r\nNOTA\r\nROSA\r\nMELA\r\nPERA\r\n"
    "ANCORA\nSERA\r\nTANA\r\nCENA\r\nMANO\r\nMORA\r\nLAMA\r\nNAVE\r\nVELA\r\nORTO\r\n"
    "citt\xc3\xa0\r\nperch\xc3\xa9\r\n";

// Two sweeps over a 6 by 6 square; the grid and the used flags they leave.
static std::string stato_dopo_la_ricerca()
{
    cerca_un_poco(6, 2, 2);
    std::string stato(reinterpret_cast<const char*>(griglia), sizeof griglia);
    return stato + std::string(reinterpret_cast<const char*>(parolausata), numeroparole);
}

// Loads the dictionary (with the cache when asked) and searches a little.
static std::string corsa(int con_cache, int salva)
{
    usa_cache(con_cache);
    FILE* f = fopen(dizionario.c_str(), "rb");
    if (!f || !carica_dizionario(dizionario.c_str(), f) || !prepara_ricerca())
        abort();
    std::string stato = stato_dopo_la_ricerca();
    if (salva)
        salva_tabelle();
    copia_e_libera(true);
    usa_cache(0);
    return stato;
}

// The shares of the reading and its checks: small enough, when asked, for
// this dictionary to be cut into several, each on a thread of its own.
static void a_parti(bool si)
{
    static const size_t fetta = lettura_fetta_minima, pezzo = impronta_pezzo,
                        tratto = dizionario_byte_per_tratto;
    static const int fili = indice_fili;
    static const unsigned int per_filo = indice_parole_per_filo;
    lettura_fetta_minima = si ? 60 : fetta;
    impronta_pezzo = si ? 64 : pezzo;
    dizionario_byte_per_tratto = si ? 50 : tratto;
    indice_fili = si ? 4 : fili;
    indice_parole_per_filo = si ? 6 : per_filo;
}

static std::string atteso;
static chiave_cache chiave;
static std::string file;

// A seed: the mode byte, then the image.
static void scrivi_seme(const std::string& nome, int modo, const std::vector<unsigned char>& immagine)
{
    FILE* a = fopen(nome.c_str(), "wb");
    if (!a || putc(modo, a) == EOF || fwrite(immagine.data(), 1, immagine.size(), a) != immagine.size() ||
        fclose(a) != 0)
        abort();
}

// Section i of the image.
static unsigned char* in_sezione(std::vector<unsigned char>* immagine, int i, size_t* byte)
{
    size_t da = posto_sezione(immagine->data(), immagine->size(), i, byte);
    return da ? immagine->data() + da : nullptr;
}

static void scrivi_semi(const std::string& prefisso)
{
    corsa(1, 1);
    FILE* da = fopen(file.c_str(), "rb");
    if (!da)
        abort();
    std::vector<unsigned char> buona;
    for (int c; (c = getc(da)) != EOF;)
        buona.push_back(static_cast<unsigned char>(c));
    fclose(da);
    scrivi_seme(prefisso + "valida.bin", 0, buona);
    scrivi_seme(prefisso + "valida-sigillata.bin", 1, buona);
    size_t byte;
    std::vector<unsigned char> f = buona;
    // Four letters: the count of blocks, the flags of those kept, then the
    // kept blocks, two of which (two letters' words) are swapped.
    uint64_t* quattro = reinterpret_cast<uint64_t*>(in_sezione(&f, SEZ_LUNGHEZZA_1 + 2 * 3 + 1, &byte));
    std::swap(quattro[2], quattro[3]);
    scrivi_seme(prefisso + "blocchi-scambiati.bin", 1, f);
    f = buona;
    for (int n = 1; n <= LETTERE_MASSIME; n++)
        if (unsigned char* bit = in_sezione(&f, SEZ_LUNGHEZZA_1 + 2 * (n - 1) + 1, &byte))
            memset(bit, 0, byte);
    scrivi_seme(prefisso + "bit-azzerati.bin", 1, f);
    f = buona;
    f.resize(f.size() + 64);
    scrivi_seme(prefisso + "byte-in-coda.bin", 1, f);
    // A word's letters one fewer: within its line, the table otherwise sound.
    f = buona;
    in_sezione(&f, SEZ_LUNGHEZZE, &byte)[0]--;
    scrivi_seme(prefisso + "parola-accorciata.bin", 1, f);
}

static void prepara()
{
    setenv("XDG_CACHE_HOME", cartella.percorso.c_str(), 1);
    mkdir((cartella.percorso + "/dorvelta").c_str(), 0700);
    FILE* f = fopen(dizionario.c_str(), "wb");
    if (!f || fputs(PAROLE, f) < 0 || fclose(f) != 0)
        abort();
    int fd = open(dizionario.c_str(), O_RDONLY);
    if (fd < 0 || !chiave_tabelle(fd, &chiave))
        abort();
    close(fd);
    usa_cache(1);
    file = nome_file_cache(&chiave);
    usa_cache(0);
    atteso = corsa(0, 0);
    if (const char* prefisso = getenv("FUZZ_CACHE_SEME"))
        scrivi_semi(prefisso);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    if (atteso.empty())
        prepara();
    if (n == 0)
        return 0;
    std::vector<unsigned char> immagine(dati + 1, dati + n);
    sigilla_cache(immagine.data(), immagine.size(), &chiave, dati[0] & 1);
    FILE* f = fopen(file.c_str(), "wb");
    if (!f || (!immagine.empty() && fwrite(immagine.data(), 1, immagine.size(), f) != immagine.size()))
        abort();
    fclose(f);
    a_parti(dati[0] & 2);
    std::string stato = corsa(1, 0);
    a_parti(false);
    if (stato != atteso)
        abort();
    return 0;
}
