// PNG snapshots of the emulated VGA's framebuffer (library dorvelta_png, where libpng is found).
#pragma once

// Saves the framebuffer through the palette as an RGB PNG; 1 on success, 0 on failure.
int vga_salva_png(const char* nome);
