// The running program's own identity, as its linker stamped it.
#pragma once
#include <cstddef>

// Copies up to `massimo` bytes of the build identity the linker wrote into
// the running program (its GNU build-id note) to `dove`; returns how many,
// 0 when it has none.
size_t identita_eseguibile(unsigned char* dove, size_t massimo);
