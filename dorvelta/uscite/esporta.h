// The puzzle for other programs and for the browser: the JSON export and the playable page.
#pragma once
#include <string>
#include "dorvelta/regole/gioco.h"

// The JSON export: titolo, lato, seme, griglia, soluzione, frase (null when
// none) and parole, each with parola, riga, colonna, direzione, lunghezza and tema.
std::string testo_json(const contenuto_gioco& g);

// The page to play in a browser: one HTML file with its style and script,
// holding the grid, the words' places and the phrase's shape but not the
// phrase's letters apart from the grid's.
std::string testo_html(const contenuto_gioco& g);

// `testo` as a JSON string, quotes included; with `in_html` the characters
// that could end a script element are escaped too.
std::string stringa_json(const std::string& testo, bool in_html);

// Writes the files asked for with --json and --html from `gioco`; 1 on
// success (or when none was asked), 0 after a message.
int scrivi_esportazioni();
