// The real terminal behind the emulated PC: screen mirroring, console output, keyboard.
#pragma once
#include <cstdint>
#include <string>

const int TASTO_ESC = 27;    // the byte getch gives for Escape
const int TASTO_INVIO = 13;  // the byte getch gives for Enter

extern int uscita_terminale;    // 1 while the console (standard output, see console_su_errori) is a terminal the screen model is mirrored to
extern int ingresso_terminale;  // 1 when standard input is a terminal read in raw mode

// Looks at standard input and output, puts a terminal input into raw mode
// (no echo, no line buffering, signals kept, Enter read as 13) and arranges
// for its settings to be restored, and the temporary files removed, on every
// exit and on every catchable signal that ends the program (which then ends
// by that signal); while Ctrl-Z keeps the program stopped the terminal has
// them too. SIGPIPE and SIGXFSZ are ignored, so that the write fails instead,
// and a failed write to standard output ends the program with status 1.
// Makes standard output unbuffered. A second call changes nothing.
void avvia_terminale();

// Before avvia_terminale: the console (and the screen mirror) goes to
// standard error, leaving standard output to a file's content.
void console_su_errori();

// Gives the terminal back the settings it had before avvia_terminale.
void ripristina_terminale();

// Screen mirroring; each does nothing unless uscita_terminale is 1. A terminal
// TERM names as one that takes ANSI sequences gets the cells at their place,
// in their colours unless NO_COLOR is set (the BIOS's black background is the
// terminal's own); any other gets plain text, line by line.
void terminale_cella(int riga, int colonna, uint8_t carattere, uint8_t attributo);
void terminale_cursore(int riga, int colonna);
void terminale_pulisci();

// printf to the console, shown at once. The text is UTF-8 and goes out as it
// stands, on a terminal or not, so names keep the bytes they were typed with.
void scrivi_console(const char* formato, ...) __attribute__((format(printf, 1, 2)));

// printf to the console for the search's frequent text (the dots, the dead
// ends). On a terminal, or before avvia_terminale, as scrivi_console; else
// held back, the same bytes, until other console text or screen output,
// input read, a fork (svuota_console), exit, a signal that ends the program,
// or a tenth of a second since the last write.
void scrivi_console_differita(const char* formato, ...) __attribute__((format(printf, 1, 2)));

// 1: scrivi_console_differita writes at once even off a terminal, as the
// original program did; only the benchmarks' plain transcription sets it.
extern int console_immediata;

// Writes out the console text held back, if any (before a fork, say, so
// that the children do not hold a copy of it).
void svuota_console();

// scanf("%d") on standard input read as normal lines, an out-of-range number
// saturated (see leggi_numero); returns what scanf returns.
int leggi_intero(int* valore);

// 1 if a key is waiting, without consuming it; always 0 when standard input is
// not a terminal (and no keys are scripted).
int kbhit();
// The next key's byte, unechoed (Escape 27, Enter 13); waits for one.
int getch();

// Test seam: from now on the keyboard is this script instead of the terminal.
// Each kbhit() poll either finds the next byte waiting (a non-zero byte, which
// getch() then takes) or consumes one 0 byte and reports no key. Past the end
// no key is ever waiting. A null script returns to the real keyboard.
void tasti_simulati(const char* tasti, int n);

// The real keyboard again, with nothing held back from it.
void azzera_tasti();
