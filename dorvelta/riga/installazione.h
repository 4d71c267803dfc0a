// Where an installed program finds its data: beside its own executable.
#pragma once

// The default dictionary installed with the program, found from the folder
// of the running executable; null when there is none (as in a build folder).
const char* dizionario_installato();
