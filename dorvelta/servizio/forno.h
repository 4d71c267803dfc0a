// The page's puzzles are made each in a process of its own, forked from a
// single-threaded process started before the server's threads: the
// program's state is per process, so each one starts as a single run does.
#pragma once
#include <string>
#include <vector>

// The whole program, as the worker runs it with a command line.
typedef int (*corsa_programma)(int argc, char** argv);

// Starts the process that forks the workers; each runs `corsa` and is
// stopped after `secondi`. 1 when it runs; to be called before any thread.
int avvia_forno(corsa_programma corsa, long secondi);

// How a worker's run ended; LAVORO_FORNO_PERSO when the forking process is
// gone (killed from outside), so that no worker can start any more.
enum fine_lavoro { LAVORO_FINITO, LAVORO_SCADUTO, LAVORO_INTERROTTO, LAVORO_NON_AVVIATO, LAVORO_FORNO_PERSO };

// Runs `argomenti` (the program's name first) as a command line in a worker,
// in the folder `cartella`, which gets its console (console.txt, errori.txt).
// Returns how it ended, and its exit status in *stato when it finished.
// Safe to call from many threads at once.
fine_lavoro lavora_nel_forno(const std::string& cartella, const std::vector<std::string>& argomenti,
                             int* stato);

// Ends the workers running, each at once as a run ends on SIGTERM; no
// other starts after. Safe while other threads are in lavora_nel_forno,
// whose workers then end LAVORO_INTERROTTO (or LAVORO_NON_AVVIATO).
void ferma_lavori();

// Lets the process go, once no thread is in lavora_nel_forno (the workers
// still running, if ferma_lavori was not called, end by themselves).
void ferma_forno();
