// Mode-13h screen: mode switching, screen clearing, pixels, lines and rectangle outlines.
#pragma once
#include <cstdint>

extern uint8_t* schermo;  // first byte of the framebuffer that punto writes into
extern uint8_t resol;     // video mode in force when risoluzione320 last ran, 0 before

// Saves the current video mode in resol, then sets mode 13h.
void risoluzione320();

// Sets the video mode held in resol.
void ripristina();

// Sets mode 13h again, which clears the screen; resol is not touched.
void puliscischermo();

// Writes the colour's low byte at (x, y); a pixel off the 320 by 200 screen is not written.
void punto(int x, int y, int colore);

// The line from (x1, y1) to (x2, y2) computed from its equation in floating point:
// slope and intercept rounded to float, one pixel per whole step of the major
// coordinate, truncated toward zero, and the end point last.
void linea(float x1, float y1, float x2, float y2, int colore);

// The outline of the rectangle with corners (x1, y1) and (x2, y2): top, left and
// bottom edges, then the right edge from (x2, y1) down to (x2, y2 + 1).
void rettangolo(int x1, int y1, int x2, int y2, int colore);

// Drawing into the emulated framebuffer, no mode saved: as at start.
void azzera_grafica();
