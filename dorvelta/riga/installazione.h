// Where an installed program finds its data: beside its own executable.
#pragma once
#include <string>

// The running executable's own path, as the system tells it (never from the
// environment or the search path); "" when it cannot be told.
std::string eseguibile_proprio();

// The default dictionary installed with the program, found from the folder
// of the running executable; null when there is none (as in a build folder).
const char* dizionario_installato();
