// The emulated VGA's mode-13h framebuffer and its default 256-colour palette.
#pragma once
#include <cstdint>

const int VGA_LARGHEZZA = 320;
const int VGA_ALTEZZA = 200;

extern uint8_t vga_memoria[VGA_LARGHEZZA * VGA_ALTEZZA];  // one palette index per pixel, row by row
extern const uint8_t vga_tavolozza[256][3];               // default palette as 8-bit RGB
extern int vga_azzeramenti;                               // framebuffer clears since start, for tests

// Clears the framebuffer to colour 0.
void vga_azzera();

// The framebuffer all colour 0 and no clears counted, as at start.
void azzera_vga();
