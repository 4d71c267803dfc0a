// Mouse pointer over the mouse driver's interrupt 33h.
#include "toolkit/mouse.h"
#include "platform/pc.h"

// Every request goes through the shared regs: the function number goes in, the driver's answer
// comes back in the same registers. infomouse copies its answer into these four variables, so they
// are a snapshot that ages until it runs again.
uint8_t mouseb1 = 0;
uint8_t mouseb2 = 0;
uint16_t mousex = 0;
uint16_t mousey = 0;

static void chiama_driver(uint16_t funzione)
{
    regs.x.ax = funzione;
    int86(0x33, &regs, &regs);
}

int rilevamouse()
{
    chiama_driver(0);
    return regs.x.ax == 0 ? 1 : 0;
}

void accendim()
{
    chiama_driver(1);
}

void spegnim()
{
    chiama_driver(2);
}

void infomouse()
{
    chiama_driver(3);
    mouseb1 = regs.h.bl & 1;
    mouseb2 = regs.h.bl & 2;
    mousex = regs.x.cx;
    mousey = regs.x.dx;
}

void puliscischermomouse()
{
    spegnim();
    regs.h.ah = 0x00;
    regs.h.al = 0x13;
    int86(0x10, &regs, &regs);
    accendim();
}

void azzera_mouse()
{
    mouseb1 = mouseb2 = 0;
    mousex = mousey = 0;
}
