// Benchmarks: whole runs, sweeps and ten million lines, against the plain transcription kept in the code.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "dorvelta/vocabolario/cache.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/ricerca/usate.h"
#include "platform/terminale.h"
#include "platform/casuale.h"

const unsigned int SEMI[] = {1, 2, 3, 4, 5};
const int SPAZZATE = 2000;

// Fingerprint of what each search left, by benchmark and mode (0 plain), to check they agree.
static std::map<std::string, unsigned long long> impronte[2];

static unsigned long long impronta(unsigned long long h, const void* dati, size_t n)
{
    const unsigned char* b = static_cast<const unsigned char*>(dati);
    for (size_t i = 0; i < n; i++)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

static unsigned long long impronta_griglia(unsigned long long h)
{
    h = impronta(h, griglia, sizeof griglia);
    h = impronta(h, griglia_parole, sizeof griglia_parole);
    return impronta(h, parolausata, numeroparole);
}

static const char* dizionario(const char* variabile)
{
    const char* nome = getenv(variabile);
    return nome ? nome : "";
}

// The result files go to a memory-backed folder: the disk is not what is measured.
static std::string risultato(const char* modo)
{
    const char* cartella = getenv("DORVELTA_RISULTATI");
    return std::string(cartella ? cartella : "/tmp") + "/risultato-" + modo + ".txt";
}

static std::string leggi(const std::string& nome)
{
    std::string s;
    if (FILE* f = fopen(nome.c_str(), "rb")) {
        for (int c; (c = getc(f)) != EOF;)
            s += static_cast<char>(c);
        fclose(f);
    }
    return s;
}

// ---- the plain transcription: a byte per call, three openings to load and one to copy ----

struct tabella_piana {
    unsigned int parole = 0, massimo = 0;
    std::vector<signed char> lunghezze;
    std::vector<char> lettere;
};

static void carica_a_byte(const char* nome, tabella_piana* t)
{
    FILE* f = fopen(nome, "rb");
    int c;
    t->parole = 0;
    while ((c = getc(f)) != EOF)
        t->parole += c == '\n';
    fclose(f);
    t->lunghezze.assign(t->parole, 0);
    t->massimo = 0;
    f = fopen(nome, "rb");
    for (unsigned int i = 0; i < t->parole; i++) {
        int n = 0, dopo = 0, valida = 1;
        while ((c = getc(f)) != '\n') {
            if (c <= 0x40)
                dopo = 1;
            else if (dopo)
                valida = 0;
            else
                n++;
        }
        t->lunghezze[i] = static_cast<signed char>(valida && n <= LETTERE_MASSIME ? n : 0);
        t->massimo = std::max(t->massimo, static_cast<unsigned int>(t->lunghezze[i]));
    }
    fclose(f);
    t->lettere.assign(static_cast<size_t>(t->parole) * t->massimo, 0);
    f = fopen(nome, "rb");
    for (unsigned int i = 0; i < t->parole; i++) {
        for (int k = 0; k < t->lunghezze[i]; k++)
            t->lettere[static_cast<size_t>(i) * t->massimo + k] = static_cast<char>(getc(f));
        while ((c = getc(f)) != '\n') {
        }
    }
    fclose(f);
}

// The grid and the used lines, the file read again a byte at a time for them.
static void scrivi_a_byte(const char* nome, const char* uscita)
{
    FILE* o = fopen(uscita, "wb");
    scrivi_griglia(o);
    FILE* f = fopen(nome, "rb");
    int c = 0;
    for (unsigned int i = 0; i < numeroparole && c != EOF; i++)
        while ((c = getc(f)) != EOF) {
            if (parolausata[i])
                putc(c, o);
            if (c == '\n')
                break;
        }
    fclose(f);
    fclose(o);
}

// ---- whole runs ----

// Not inlined: callgrind counts it apart in the plain process (--toggle-collect).
__attribute__((noinline)) static void carica_programma(const char* nome)
{
    FILE* f = fopen(nome, "rb");
    if (!f || !carica_dizionario(nome, f) || !prepara_ricerca())
        abort();
}

static void genera(unsigned int seme_corsa, int lato, int celle)
{
    imposta_dimensione(lato);
    imposta_soluzione(celle);
    semina(seme_corsa);
    esegui_generazione();
}

// One whole run as the program makes it: load, search, result file. modo 0
// is the plain transcription; 1 without the cache, 2 with it. Returns the
// seconds that count (the plain run's table for the search is loaded off the clock).
static double una_corsa(int modo, unsigned int seme_corsa, std::string* uscita)
{
    const char* nome = dizionario("DORVELTA_DIZIONARIO");
    std::string file = risultato(modo == 0 ? "piana" : modo == 1 ? "fredda" : "calda");
    auto inizio = std::chrono::steady_clock::now();
    double fuori = 0;
    if (modo == 0) {
        tabella_piana t;
        carica_a_byte(nome, &t);
        auto pausa = std::chrono::steady_clock::now();
        usa_cache(0);
        carica_programma(nome);
        fuori = std::chrono::duration<double>(std::chrono::steady_clock::now() - pausa).count();
        ricerca_lineare = casuale_della_libreria = 1;  // the original's scan and generator
        genera(seme_corsa, 20, 20);
        ricerca_lineare = casuale_della_libreria = 0;
        scrivi_a_byte(nome, file.c_str());
    } else {
        usa_cache(modo == 2);
        carica_programma(nome);
        genera(seme_corsa, 20, 20);
        salva_tabelle();
        output = file.c_str();
        scrivi_risultato(nome);
        output = "output.txt";
    }
    libera_indice();
    libera_parole();
    libera_usate();
    chiudi_dizionario();
    usa_cache(0);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count() - fuori;
    *uscita = leggi(file);
    return s;
}

static void corsa(benchmark::State& state, int modo)
{
    if (!*dizionario("DORVELTA_DIZIONARIO")) {
        state.SkipWithError("DORVELTA_DIZIONARIO missing");
        return;
    }
    std::string uscita;
    if (modo == 2)
        una_corsa(2, SEMI[0], &uscita);  // the cache is there before the clock starts
    unsigned long long h = 0;
    for (auto _ : state) {
        double secondi = 0;
        h = 14695981039346656037ull;
        for (unsigned int s : SEMI) {
            secondi += una_corsa(modo, s, &uscita);
            h = impronta(h, uscita.data(), uscita.size());
        }
        state.SetIterationTime(secondi / (sizeof SEMI / sizeof SEMI[0]));
    }
    impronte[modo == 0]["corsa " + std::string(modo == 2 ? "calda" : "fredda")] = h;
    if (modo == 0)
        impronte[1]["corsa calda"] = h;
}
BENCHMARK_CAPTURE(corsa, piana, 0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(corsa, fredda, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(corsa, calda, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Whole runs that make a puzzle for a solver: 20 by 20 with a phrase, the
// list of words read once chosen and the grid mended where it needs it.
static void corsa_gioco(benchmark::State& state)
{
    const char* nome = dizionario("DORVELTA_DIZIONARIO");
    if (!*nome) {
        state.SkipWithError("DORVELTA_DIZIONARIO missing");
        return;
    }
    usa_cache(0);
    carica_programma(nome);
    char programma[] = "dorvelta", opzione[] = "--frase", scritta[] = "L'amore \xc3\xa8 cieco!";
    char* argomenti[] = {programma, opzione, scritta, nullptr};
    for (auto _ : state)
        for (unsigned int s : SEMI) {
            int n = 3;
            char** v = argomenti;
            leggi_opzioni(&n, &v);
            imposta_dimensione(20);
            imposta_soluzione(12);
            semina(s);
            esegui_generazione();
        }
    azzera_opzioni();
    libera_indice();
    libera_parole();
    libera_usate();
    chiudi_dizionario();
}
BENCHMARK(corsa_gioco)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- placing the solution cells ----

// Placing the solution cells once: by the passes, where about as many are
// expected as the bound allows (side 20, 53 cells: 8.4e5), and by the direct
// draw just beyond it (side 20, 54 cells: 4.1e6 passes would be expected).
static void celle_soluzione(benchmark::State& state, int celle)
{
    dimensione = 20;
    soluzione = celle;
    semina(1);
    for (auto _ : state) {
        inizializza();
        benchmark::DoNotOptimize(inserisci_soluzione());
    }
}
BENCHMARK_CAPTURE(celle_soluzione, passate_53, 53)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(celle_soluzione, diretta_54, 54)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// ---- sweeps ----

// `quante` sweeps over as many attempts as they take.
static unsigned long long spazzate(unsigned long long h, int quante = SPAZZATE)
{
    imposta_dimensione(12);
    imposta_soluzione(10);
    semina(1);
    bool nuovo = true;
    for (int s = 0; s < quante; s++) {
        if (nuovo) {
            inizializza();
            azzera_usate();
            inserisci_soluzione();
        }
        nuovo = !spazzata() || !blocchi_vuoti();
        if (nuovo)
            h = impronta_griglia(h);
    }
    return impronta_griglia(h);
}

static void sweep(benchmark::State& state, int lineare)
{
    const char* nome = dizionario("DORVELTA_DIZIONARIO_3000");
    if (!*nome) {
        state.SkipWithError("DORVELTA_DIZIONARIO_3000 missing");
        return;
    }
    carica_programma(nome);
    imposta_dimensione(12);
    indice_prepara(4);  // built before the clock, as a run's first search would
    unsigned long long h = 0;
    for (auto _ : state) {
        ricerca_lineare = casuale_della_libreria = lineare;
        h = spazzate(14695981039346656037ull);
        ricerca_lineare = casuale_della_libreria = 0;
    }
    impronte[!lineare]["spazzate"] = h;
    state.counters["spazzate_al_s"] =
        benchmark::Counter(SPAZZATE, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(sweep, lineare, 1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(sweep, indice, 0)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- ten million lines ----

static double picco_mb()
{
    rusage uso;
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

// Loading and one 20 by 20 search, without the cache (which is then written)
// and with it; each in a process of its own, so that the peak is its own.
static void dieci_milioni(benchmark::State& state, int con_cache)
{
    const char* nome = dizionario("DORVELTA_DIZIONARIO_DIECI");
    if (!*nome) {
        state.SkipWithError("DORVELTA_DIZIONARIO_DIECI missing");
        return;
    }
    double carica = 0, cerca = 0;
    for (auto _ : state) {
        usa_cache(con_cache);
        auto a = std::chrono::steady_clock::now();
        carica_programma(nome);
        auto b = std::chrono::steady_clock::now();
        genera(1, 20, 20);
        auto c = std::chrono::steady_clock::now();
        salva_tabelle();
        carica = std::chrono::duration<double, std::milli>(b - a).count();
        cerca = std::chrono::duration<double, std::milli>(c - b).count();
        state.SetIterationTime((carica + cerca) / 1000);
        usa_cache(0);
    }
    state.counters["caricamento_ms"] = carica;
    state.counters["ricerca_ms"] = cerca;
    state.counters["picco_MB"] = picco_mb();
}
BENCHMARK_CAPTURE(dieci_milioni, fredda, 0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(dieci_milioni, calda, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Tells on the standard error whether both searches left the same states.
static int stessi_risultati()
{
    int esito = 0;
    for (const auto& voce : impronte[0]) {
        auto altra = impronte[1].find(voce.first);
        if (altra == impronte[1].end())
            continue;
        bool uguali = altra->second == voce.second;
        fprintf(stderr, "%s: %s\n", voce.first.c_str(),
                uguali ? "stessi risultati" : "RISULTATI DIVERSI");
        esito |= !uguali;
    }
    return esito;
}

// One whole run for seed 1 alone (--una-corsa=piana|fredda|calda), for
// counting its instructions under callgrind with --toggle-collect=*misura_una_corsa*.
__attribute__((noinline)) static void misura_una_corsa(int modo)
{
    std::string uscita;
    una_corsa(modo, SEMI[0], &uscita);
}

// The first SPAZZATE_CONTATE sweeps alone (--spazzate=lineare|indice),
// counted the same way with --toggle-collect=*misura_spazzate*; the
// dictionary is loaded before.
const int SPAZZATE_CONTATE = 200;
__attribute__((noinline)) static void misura_spazzate()
{
    spazzate(0, SPAZZATE_CONTATE);
}

static int misura_da_sola(const char* richiesta)
{
    const char* modi[] = {"--una-corsa=piana", "--una-corsa=fredda", "--una-corsa=calda"};
    for (int m = 0; m < 3; m++)
        if (strcmp(richiesta, modi[m]) == 0) {
            misura_una_corsa(m);
            return 1;
        }
    if (strcmp(richiesta, "--spazzate=lineare") != 0 && strcmp(richiesta, "--spazzate=indice") != 0)
        return 0;
    carica_programma(dizionario("DORVELTA_DIZIONARIO_3000"));
    imposta_dimensione(12);
    indice_prepara(4);
    ricerca_lineare = casuale_della_libreria = strcmp(richiesta, "--spazzate=lineare") == 0;
    misura_spazzate();
    return 1;
}

// The plain transcription as a process of its own (--processo-piano=SEME),
// run as the program is: the side and the cells read from standard input,
// the console on standard output, the result file at `uscita` (the file
// DORVELTA_USCITA names). The program's own word table, which the plain
// scan reads, is loaded too, and its milliseconds go to standard error
// ("fuori N") for the caller to take off the process's time, as the
// in-process figure keeps it off the clock; callgrind counts it apart
// through --toggle-collect=*carica_programma*.
static int processo_piano(unsigned int seme_corsa)
{
    // The original's generator and console: glibc's rand, every dot written at once.
    casuale_della_libreria = 1;
    console_immediata = 1;
    avvia_terminale();
    const char* nome = dizionario("DORVELTA_DIZIONARIO");
    const char* uscita = getenv("DORVELTA_USCITA");
    tabella_piana t;
    carica_a_byte(nome, &t);
    auto pausa = std::chrono::steady_clock::now();
    usa_cache(0);
    carica_programma(nome);
    double fuori = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pausa).count();
    int lato = 0, celle = 0;
    scrivi_console("\nDimensione del quadrato?\n");
    leggi_intero(&lato);
    scrivi_console("\nLunghezza soluzione?\n");
    leggi_intero(&celle);
    ricerca_lineare = 1;
    genera(seme_corsa, lato, celle);
    scrivi_a_byte(nome, uscita ? uscita : risultato("processo-piano").c_str());
    scrivi_console("\nTrovato!\n");
    fprintf(stderr, "fuori %.3f\n", fuori);
    return 0;
}

int main(int argc, char** argv)
{
    const char piano[] = "--processo-piano=";
    if (argc == 2 && strncmp(argv[1], piano, sizeof piano - 1) == 0)
        return processo_piano(static_cast<unsigned int>(strtoul(argv[1] + sizeof piano - 1, nullptr, 10)));
    freopen("/dev/null", "w", stdout);  // the program's console
    if (argc == 2 && misura_da_sola(argv[1]))
        return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return stessi_risultati();
}
