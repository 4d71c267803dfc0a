// The emulated VGA's mode-13h framebuffer (placeholder until the toolkit lands).
#include "platform/vga.h"
#include <cstring>

uint8_t vga_memoria[VGA_LARGHEZZA * VGA_ALTEZZA];
const uint8_t vga_tavolozza[256][3] = {};

void vga_azzera()
{
    std::memset(vga_memoria, 0, sizeof vga_memoria);
}

int vga_salva_png(const char*)
{
    return 0;
}
