// The generator's front end: start-up, dialogue, generation run and result file.
#pragma once

extern int dimensione;  // side of the square, read at the console
extern int soluzione;   // number of solution cells, read at the console
extern const char* output;  // the result file's name

// The whole program; returns the exit status (0 as the user asked, 1 on failure).
int dorvelta_main(int argc, char** argv);
