// The emulated VGA's mode-13h framebuffer and its power-on palette.
#include "platform/vga.h"
#include <cstring>

uint8_t vga_memoria[VGA_LARGHEZZA * VGA_ALTEZZA];
int vga_azzeramenti = 0;

// The DAC holds 6-bit values; v<<2 | v>>4 spreads them over 0..255 exactly (63 -> 255).
static constexpr uint8_t otto_bit(int v)
{
    return static_cast<uint8_t>(v << 2 | v >> 4);
}

// The 16 EGA colours, then the 16 greys.
static constexpr uint8_t ega[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F}};
static constexpr uint8_t grigi[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                      0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

// Nine hue ramps of 24 entries: high, medium and low intensity, each at high,
// medium and low saturation; each ramp walks five component levels.
static constexpr uint8_t livelli[9][5] = {
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10}};

// Level of the red component at step p of a ramp (blue, magenta, red, yellow,
// green, cyan, back to blue); green lags it by 8 steps and blue leads it by 8.
static constexpr int rampa(int p)
{
    p %= 24;
    if (p <= 4) return p;
    if (p <= 12) return 4;
    if (p <= 16) return 16 - p;
    return 0;
}

struct tavolozza_vga {
    uint8_t c[256][3];
};

static constexpr tavolozza_vga componi_tavolozza()
{
    tavolozza_vga t{};
    for (int i = 0; i < 16; i++)
        for (int k = 0; k < 3; k++) {
            t.c[i][k] = otto_bit(ega[i][k]);
            t.c[16 + i][k] = otto_bit(grigi[i]);
        }
    for (int r = 0; r < 9; r++)
        for (int p = 0; p < 24; p++) {
            uint8_t* e = t.c[32 + 24 * r + p];
            e[0] = otto_bit(livelli[r][rampa(p)]);
            e[1] = otto_bit(livelli[r][rampa(p + 16)]);
            e[2] = otto_bit(livelli[r][rampa(p + 8)]);
        }
    return t;  // entries 248..255 stay black
}

static constexpr tavolozza_vga iniziale = componi_tavolozza();

// Spelled out entry by entry so that the table is constant-initialised.
#define VOCE(i) {iniziale.c[i][0], iniziale.c[i][1], iniziale.c[i][2]}
#define VOCI4(i) VOCE(i), VOCE(i + 1), VOCE(i + 2), VOCE(i + 3)
#define VOCI16(i) VOCI4(i), VOCI4(i + 4), VOCI4(i + 8), VOCI4(i + 12)
#define VOCI64(i) VOCI16(i), VOCI16(i + 16), VOCI16(i + 32), VOCI16(i + 48)
const uint8_t vga_tavolozza[256][3] = {VOCI64(0), VOCI64(64), VOCI64(128), VOCI64(192)};
#undef VOCI64
#undef VOCI16
#undef VOCI4
#undef VOCE

void vga_azzera()
{
    std::memset(vga_memoria, 0, sizeof vga_memoria);
    vga_azzeramenti++;
}

void azzera_vga()
{
    memset(vga_memoria, 0, sizeof vga_memoria);
    vga_azzeramenti = 0;
}
