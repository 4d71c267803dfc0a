// The software-interrupt call service: routes each interrupt to its emulated handler.
#include "platform/pc.h"
#include "platform/driver_mouse.h"
#include "platform/video.h"

registri regs;

void int86(int numero, registri* in, registri* out)
{
    registri r = *in;
    switch (numero) {
    case 0x10: bios_video(&r); break;
    case 0x33: driver_mouse(&r); break;
    default: break;
    }
    *out = r;
}
