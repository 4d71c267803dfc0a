// Big blocks of memory: filled through pages of 2 MB where the system has them.
#pragma once
#include <cstddef>

// Asks the system to back the n bytes at p with large pages where whole ones
// fit, when the block is big enough for that to pay: a big dictionary's
// tables then take a fault for every 2 MB instead of every 4 KB. The block
// is otherwise unchanged; systems without large pages ignore the request.
void pagine_grandi(void* p, size_t n);

// A zeroed block of n bytes (n > 0) for a table the caller fills at once.
// From BLOCCO_MEDIO bytes up it is on large pages: one fault then serves
// 2 MB (a fresh 4 KB page costs about as much as 30 KB of a large one's
// zeroing), and its zeros are the fresh pages' own. Such blocks are cut one
// after the other from one reservation of CAVA_BYTE, aligned to 4 KB, so
// that a run's few big tables share the large pages they fault in instead
// of each zeroing whole ones of its own. A block that does not fit there
// (or with the address space limited) is, from BLOCCO_GRANDE bytes up, a
// mapping of its own, aligned to and rounded up to whole large pages, and
// below it comes from the heap, as smaller blocks always do. Null when
// memory runs out. Safe from any thread.
const size_t BLOCCO_MEDIO = size_t(64) << 10;
const size_t BLOCCO_GRANDE = size_t(256) << 10;
const size_t CAVA_BYTE = size_t(128) << 20;
void* blocco_nuovo(size_t n);

// Block p of `vecchi` bytes (from blocco_nuovo, or null with vecchi 0) made
// `nuovi` bytes long, its first min(vecchi, nuovi) bytes kept and any new
// ones zero; null, with p left as it was, when memory runs out.
void* blocco_ridimensionato(void* p, size_t vecchi, size_t nuovi);

// Block p of n bytes kept only in its first `tenuti` (not above n): the
// large pages past them are given back (in the reservation, the room past
// them when p is the last block cut). Returns the size to give rendi_blocco
// for it from now on.
size_t accorcia_blocco(void* p, size_t n, size_t tenuti);

// Gives back block p of n bytes (null is ignored).
void rendi_blocco(void* p, size_t n);
