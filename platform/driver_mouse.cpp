// The emulated mouse driver: scripted pointer state and a log of the calls it serves.
#include "platform/driver_mouse.h"
#include "platform/vga.h"
#include "platform/video.h"

// Answers mouse calls through the caller's registers, using global state that other code can
// script. driver_mouse logs each call, then resets, shows, hides or reads the pointer; position
// and buttons are only reported, never changed, by those calls.
int mouse_presente = 0;
int mouse_x = 0;
int mouse_y = 0;
int mouse_pulsanti = 0;
int mouse_visibile = 0;
chiamata_mouse mouse_chiamate[MAX_CHIAMATE_MOUSE];
int mouse_numero_chiamate = 0;

const int PULSANTI_MOUSE = 2;

static void registra(int funzione)
{
    // Past the limit only the count grows: 40 calls leave 32 entries and a count of 40, so readers
    // must cap their index.
    if (mouse_numero_chiamate < MAX_CHIAMATE_MOUSE)
        mouse_chiamate[mouse_numero_chiamate] = {funzione, modo_video, vga_azzeramenti};
    mouse_numero_chiamate++;
}

static void azzera_driver(registri* r)
{
    r->x.ax = mouse_presente ? 0xFFFF : 0;
    // BX and the visible flag stay untouched here.
    if (!mouse_presente)
        return;
    r->x.bx = PULSANTI_MOUSE;
    mouse_visibile = 0;  // a reset leaves the pointer hidden
}

static void leggi_puntatore(registri* r)
{
    // The casts keep the low 16 bits, so -1 reads as 65535.
    r->x.bx = static_cast<uint16_t>(mouse_pulsanti);
    r->x.cx = static_cast<uint16_t>(mouse_x);
    r->x.dx = static_cast<uint16_t>(mouse_y);
}

void driver_mouse(registri* r)
{
    // Logged first, because a reset overwrites AX with its answer.
    registra(r->x.ax);
    if (r->x.ax == 0) {
        azzera_driver(r);
        return;
    }
    if (!mouse_presente)
        return;
    switch (r->x.ax) {
    case 1: mouse_visibile = 1; break;
    case 2: mouse_visibile = 0; break;
    case 3: leggi_puntatore(r); break;
    default: break;
    }
}

void mouse_azzera_chiamate()
{
    // Old entries stay in the array until overwritten; only the count marks them stale.
    mouse_numero_chiamate = 0;
}

void azzera_driver_mouse()
{
    mouse_presente = mouse_x = mouse_y = mouse_pulsanti = mouse_visibile = 0;
    mouse_azzera_chiamate();
}
