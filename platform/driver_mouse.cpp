// The emulated mouse driver (placeholder until the toolkit lands).
#include "platform/driver_mouse.h"

int mouse_presente = 0;
int mouse_x = 0;
int mouse_y = 0;
int mouse_pulsanti = 0;
int mouse_visibile = 0;

void driver_mouse(registri*)
{
}
