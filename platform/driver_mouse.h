// The emulated mouse driver (interrupt 33h).
#pragma once
#include "platform/pc.h"

extern int mouse_presente;   // 1 when a mouse is installed; 0 on a plain terminal
extern int mouse_x;          // pointer position, horizontal, in driver units
extern int mouse_y;          // pointer position, vertical, in driver units
extern int mouse_pulsanti;   // button bits: 1 left, 2 right, 4 middle
extern int mouse_visibile;   // 1 while the pointer is shown

// One call of the driver as the call log records it.
struct chiamata_mouse {
    int funzione;     // AX on entry
    int modo;         // video mode in force at the call
    int azzeramenti;  // framebuffer clears so far (vga_azzeramenti)
};

const int MAX_CHIAMATE_MOUSE = 32;
extern chiamata_mouse mouse_chiamate[MAX_CHIAMATE_MOUSE];  // the first calls since the log was emptied
extern int mouse_numero_chiamate;                          // calls since the log was emptied, all counted

// Serves functions 0 to 3; any other function changes nothing. Without a mouse
// only function 0 answers (AX = 0). Every call is logged.
void driver_mouse(registri* r);

// Empties the call log.
void mouse_azzera_chiamate();

// No mouse, pointer hidden at 0,0, empty log: as at start.
void azzera_driver_mouse();
