// Mode-13h screen over the video BIOS, drawing straight into the framebuffer.
#include "toolkit/grafica.h"
#include "platform/pc.h"
#include "platform/vga.h"

uint8_t* schermo = vga_memoria;
uint8_t resol = 0;

static void imposta_modo(uint8_t modo)
{
    regs.h.ah = 0x00;
    regs.h.al = modo;
    int86(0x10, &regs, &regs);
}

void risoluzione320()
{
    regs.h.ah = 0x0F;
    int86(0x10, &regs, &regs);
    resol = regs.h.al;
    imposta_modo(0x13);
}

void ripristina()
{
    imposta_modo(resol);
}

void puliscischermo()
{
    imposta_modo(0x13);
}

void punto(int x, int y, int colore)
{
    if (x < 0 || x >= VGA_LARGHEZZA || y < 0 || y >= VGA_ALTEZZA)
        return;
    schermo[x + VGA_LARGHEZZA * y] = static_cast<uint8_t>(colore);
}

// Direction of the walk from one coordinate to the other.
static float passo(float da, float a)
{
    return a > da ? 1.0f : -1.0f;
}

// True while the running coordinate has not reached the end. It also stops a
// walk that would pass the end (a difference that is not whole) or that a step
// of 1.0 no longer moves, far off the screen.
static bool prima_della_fine(float c, float fine, float d)
{
    return (d > 0 ? c < fine : c > fine) && c + d != c;
}

// Truncation toward zero; a value beyond int lands off the screen.
static int tronca(long double v)
{
    if (!(v > -2147483648.0L && v < 2147483648.0L))
        return -1;
    return static_cast<int>(v);
}

static void linea_verticale(float x, float y1, float y2, int colore)
{
    float d = passo(y1, y2);
    for (float y = y1; prima_della_fine(y, y2, d); y += d)
        punto(tronca(x), tronca(y), colore);
}

void linea(float x1, float y1, float x2, float y2, int colore)
{
    if (x1 == x2) {
        linea_verticale(x1, y1, y2, colore);
    } else {
        // Only the slope and the intercept are rounded to float.
        float m = static_cast<float>((static_cast<long double>(y2) - y1) / (static_cast<long double>(x2) - x1));
        float q = static_cast<float>(y1 - static_cast<long double>(m) * x1);
        if (m >= -1 && m <= 1) {
            float d = passo(x1, x2);
            for (float x = x1; prima_della_fine(x, x2, d); x += d)
                punto(tronca(x), tronca(static_cast<long double>(m) * x + q), colore);
        } else {
            float d = passo(y1, y2);
            for (float y = y1; prima_della_fine(y, y2, d); y += d)
                punto(tronca((y - static_cast<long double>(q)) / m), tronca(y), colore);
        }
    }
    punto(tronca(x2), tronca(y2), colore);
}

void rettangolo(int x1, int y1, int x2, int y2, int colore)
{
    float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
    float fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
    linea(fx1, fy1, fx2, fy1, colore);
    linea(fx1, fy1, fx1, fy2, colore);
    linea(fx1, fy2, fx2, fy2, colore);
    linea(fx2, fy1, fx2, static_cast<float>(y2 + 1), colore);
}

void azzera_grafica()
{
    schermo = vga_memoria;
    resol = 0;
}
