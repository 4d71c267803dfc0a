// The solution phrase: which of its characters are letters, their upper case, its word lengths and shape.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// 1 when code point u is a letter: A to Z, a to z, and the letters of
// Latin-1 and of the Latin Extended blocks (U+00C0 to U+024F, × and ÷ apart).
bool lettera_frase(uint32_t u);

// 1 when `testo` is valid UTF-8 with no control character.
bool testo_valido(const std::string& testo);

// The upper case of a letter of Latin-1 or Latin Extended-A; any other code
// point as it is (ß stays ß).
uint32_t maiuscola(uint32_t u);

// The letters of `testo`, in order, each as one code point: spaces,
// punctuation, digits and symbols are dropped, and a combining accent is
// joined to the letter before it where Latin-1 has the accented letter
// (otherwise dropped). Returns how many, or -1 (and *lettere empty) when the
// text is not valid UTF-8 or holds a control character.
int lettere_frase(const std::string& testo, std::string* lettere);

// The digits and symbols of `testo` that no cell will hold, each once, in
// the order they come, a space between them: what is neither a letter, a
// space, a combining accent nor the punctuation of ordinary writing ("2 0 6 %"
// for "nel 2026, al 100%!"). "" when there are none.
std::string simboli_frase(const std::string& testo);

// The letter without its accent (E for È, c for ç, S for Š): the base of a
// Latin-1 or Latin Extended-A letter that is a base letter with marks; a
// stroked letter too (D for Đ, L for Ł); any other code point as it is (Æ,
// Ø, ß, Ŋ).
uint32_t lettera_piana(uint32_t u);

// The same text with every letter in upper case.
std::string maiuscole(const std::string& testo);

// The letter counts of the phrase's words, as the instructions print them:
// "(2, 5, 1, 5)" for "la città è bella".
std::string lunghezze_frase(const std::string& testo);

// The phrase's shape without its letters: for each run of letters its count,
// for each run of other characters the characters (combining accents left
// out). "L'amore è cieco!" gives 1 "'" 5 " " 1 " " 5 "!". A piece with
// `lettere` above 0 is a run of letters, else `testo` holds the others.
struct pezzo_frase {
    int lettere;
    std::string testo;
};
std::vector<pezzo_frase> forma_frase(const std::string& testo);
