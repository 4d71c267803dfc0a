// PNG snapshots of the emulated VGA's framebuffer, for the toolkit demo; built only where libpng is.
#include "platform/vga_png.h"
#include <unistd.h>
#include <png.h>
#include <cstdio>
#include <cstring>
#include "platform/file_sicuri.h"
#include "platform/vga.h"

// Rows of RGB triples, one per pixel, through the palette.
static void righe_rgb(uint8_t* rgb)
{
    for (int i = 0; i < VGA_LARGHEZZA * VGA_ALTEZZA; i++)
        std::memcpy(rgb + 3 * i, vga_tavolozza[vga_memoria[i]], 3);
}

// libpng reports errors by longjmp; nothing with a destructor lives in this frame.
static int scrivi_png(FILE* f, uint8_t* rgb)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return 0;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, VGA_LARGHEZZA, VGA_ALTEZZA, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < VGA_ALTEZZA; y++)
        png_write_row(png, rgb + 3 * VGA_LARGHEZZA * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 1;
}

int vga_salva_png(const char* nome)
{
    static uint8_t rgb[3 * VGA_LARGHEZZA * VGA_ALTEZZA];
    if (!nome || !*nome)
        return 0;
    // Written beside the target and renamed over it, so a failure leaves no partial file.
    file_nuovo nuovo;
    if (!crea_provvisorio(nome, &nuovo))
        return 0;
    int copia = dup(nuovo.fd);
    FILE* f = copia >= 0 ? fdopen(copia, "wb") : nullptr;
    int ok = f != nullptr;
    if (f) {
        righe_rgb(rgb);
        ok = scrivi_png(f, rgb);
        if (std::fclose(f) != 0)
            ok = 0;
    } else if (copia >= 0) {
        close(copia);
    }
    return metti_al_posto(&nuovo, ok);
}
