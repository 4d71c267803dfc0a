// The scratch folder of a test or fuzz target, removed when it goes out of scope.
#pragma once
#include <stdlib.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <system_error>

// A fresh empty folder under `base` (the system's temporary folder unless
// given), removed with everything in it when the holder goes out of scope.
// `percorso` is empty when the folder could not be made.
// Only the process that made it removes it: a child forked by a test that
// ends through exit runs the same destructors, and must leave the folder to
// the tests still running in its parent.
struct cartella_provvisoria {
    std::string percorso;
    pid_t di = getpid();
    explicit cartella_provvisoria(const std::string& base = "/tmp")
    {
        std::string modello = base + "/dorvelta-test-XXXXXX";
        if (mkdtemp(&modello[0]))
            percorso = modello;
    }
    ~cartella_provvisoria()
    {
        std::error_code errore;  // nothing to do about a folder that will not go
        if (!percorso.empty() && getpid() == di)
            std::filesystem::remove_all(percorso, errore);
    }
    cartella_provvisoria(const cartella_provvisoria&) = delete;
    cartella_provvisoria& operator=(const cartella_provvisoria&) = delete;
};
