// The letters as the solver reads them, as code points: of grid bytes and of text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The code point of a grid byte as printed: ASCII as it is, the rest read as
// code page 437 (Latin-1 for a Latin-1 dictionary), upper case.
uint32_t lettera_griglia(unsigned char c);

// The code points of UTF-8 text, upper case; an invalid byte is skipped.
std::vector<uint32_t> lettere_del_testo(const std::string& testo);
