// Big blocks of memory: filled through pages of 2 MB where the system has them.
#pragma once
#include <cstddef>

// Asks the system to back the n bytes at p with large pages where whole ones
// fit, when the block is big enough for that to pay: a big dictionary's
// tables then take a fault for every 2 MB instead of every 4 KB. The block
// is otherwise unchanged; systems without large pages ignore the request.
void pagine_grandi(void* p, size_t n);
