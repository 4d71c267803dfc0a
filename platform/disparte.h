// Work left to a process of its own once the caller is done with it.
#pragma once

// Runs lavoro(dati) in a child process that does not hold up the caller's
// end: in a session of its own, its standard streams on /dev/null, every
// other descriptor closed but the `quanti` in `tenuti`, the working folder
// the root, the signals as a new program has them. The child ends when the
// work does. For a caller about to end: the child is not waited for here.
// Returns 1 once it started, 0 when it could not (the caller then does the
// work itself).
int in_disparte(void (*lavoro)(void* dati), void* dati, const int* tenuti, int quanti);
