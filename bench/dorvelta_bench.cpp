// Benchmarks: the indexed search against the plain scan, and dictionary loading.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "dorvelta/dizionario.h"
#include "dorvelta/griglia.h"
#include "dorvelta/indice.h"
#include "dorvelta/parametri.h"
#include "dorvelta/programma.h"
#include "dorvelta/ricerca.h"
#include "dorvelta/usate.h"

const unsigned int SEMI[] = {1, 2, 3, 4, 5};
const int SPAZZATE = 2000;

// Fingerprint of the state each search left, by benchmark and mode, to check they agree.
static std::map<std::string, unsigned long long> impronte[2];

static unsigned long long impronta(unsigned long long h, const void* dati, size_t quanti)
{
    const unsigned char* b = static_cast<const unsigned char*>(dati);
    for (size_t i = 0; i < quanti; i++)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

static unsigned long long impronta_griglia(unsigned long long h)
{
    h = impronta(h, griglia, sizeof griglia);
    h = impronta(h, griglia_parole, sizeof griglia_parole);
    return impronta(h, parolausata, numeroparole);
}

static int carica(const char* variabile)
{
    static std::string caricato;
    const char* nome = getenv(variabile);
    if (!nome)
        return 0;
    if (caricato == nome && indice_pronto())
        return 1;
    FILE* f = fopen(nome, "rb");
    if (!f || !carica_dizionario(nome, f) || !prepara_ricerca())
        return 0;
    caricato = nome;
    return 1;
}

static void corsa(benchmark::State& state, int lineare)
{
    if (!carica("DORVELTA_DIZIONARIO")) {
        state.SkipWithError("DORVELTA_DIZIONARIO missing");
        return;
    }
    unsigned long long h = 14695981039346656037ull;
    for (auto _ : state) {
        ricerca_lineare = lineare;
        h = 14695981039346656037ull;
        for (unsigned int seme : SEMI) {
            dimensione = 20;
            soluzione = 20;
            srand(seme);
            esegui_generazione();
            h = impronta_griglia(h);
        }
        ricerca_lineare = 0;
    }
    impronte[lineare]["corsa"] = h;
}
BENCHMARK_CAPTURE(corsa, lineare, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(corsa, indice, 0)->Unit(benchmark::kMillisecond)->Iterations(10);

// SPAZZATE sweeps over as many attempts as they take.
static unsigned long long spazzate(unsigned long long h)
{
    dimensione = 12;
    soluzione = 10;
    srand(1);
    bool nuovo = true;
    for (int s = 0; s < SPAZZATE; s++) {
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
    if (!carica("DORVELTA_DIZIONARIO_3000")) {
        state.SkipWithError("DORVELTA_DIZIONARIO_3000 missing");
        return;
    }
    unsigned long long h = 0;
    for (auto _ : state) {
        ricerca_lineare = lineare;
        h = spazzate(14695981039346656037ull);
        ricerca_lineare = 0;
    }
    impronte[lineare]["spazzate"] = h;
    state.counters["spazzate_al_s"] =
        benchmark::Counter(SPAZZATE, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(sweep, lineare, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(sweep, indice, 0)->Unit(benchmark::kMillisecond)->Iterations(10);

// Loading as a plain transcription does it: one byte per call, four openings
// counted as three here (the copy into the result file is not timed).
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

static double picco_mb()
{
    rusage uso;
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

static void caricamento(benchmark::State& state, int piano)
{
    const char* nome = getenv("DORVELTA_DIZIONARIO_MILIONE");
    if (!nome) {
        state.SkipWithError("DORVELTA_DIZIONARIO_MILIONE missing");
        return;
    }
    tabella_piana t;
    double occupati = 0;
    for (auto _ : state) {
        if (piano) {
            carica_a_byte(nome, &t);
            continue;
        }
        FILE* f = fopen(nome, "rb");
        if (!carica_dizionario(nome, f) || !prepara_ricerca() || !indice_pronto())
            state.SkipWithError("loading failed");
        occupati = mallinfo2().uordblks / 1048576.0;
    }
    state.counters["picco_MB"] = picco_mb();
    if (!piano)
        state.counters["tabella_indice_MB"] = occupati;
}
BENCHMARK_CAPTURE(caricamento, indice, 0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(caricamento, lineare, 1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The index alone, built again over the table just loaded.
static void indice(benchmark::State& state)
{
    if (!carica("DORVELTA_DIZIONARIO_MILIONE")) {
        state.SkipWithError("DORVELTA_DIZIONARIO_MILIONE missing");
        return;
    }
    for (auto _ : state)
        costruisci_indice();
}
BENCHMARK(indice)->Unit(benchmark::kMillisecond)->Iterations(5);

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

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return stessi_risultati();
}
