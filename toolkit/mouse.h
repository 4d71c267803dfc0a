// Mouse pointer through the mouse driver: detection, showing, hiding and reading.
#pragma once
#include <cstdint>

extern uint8_t mouseb1;   // 1 while the left button was down at the latest infomouse, else 0
extern uint8_t mouseb2;   // 2 while the right button was down at the latest infomouse, else 0
extern uint16_t mousex;   // horizontal pointer position in driver units
extern uint16_t mousey;   // vertical pointer position in driver units

// Resets the driver; 1 when it reports no mouse, 0 when it reports one.
int rilevamouse();

// Shows the pointer.
void accendim();

// Hides the pointer.
void spegnim();

// Reads the position and the left and right buttons into the four variables.
void infomouse();

// Hides the pointer, sets mode 13h (which clears the screen), shows the pointer.
void puliscischermomouse();

// The four variables back to zero, as at start.
void azzera_mouse();
