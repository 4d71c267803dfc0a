// The emulated mouse driver (interrupt 33h).
#pragma once
#include "platform/pc.h"

extern int mouse_presente;   // 1 when a mouse is installed; 0 on a plain terminal
extern int mouse_x;          // pointer position, horizontal, in driver units
extern int mouse_y;          // pointer position, vertical, in driver units
extern int mouse_pulsanti;   // button bits: 1 left, 2 right, 4 middle
extern int mouse_visibile;   // 1 while the pointer is shown

// Serves functions 0 to 3; any other function changes nothing.
void driver_mouse(registri* r);
