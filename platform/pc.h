// The emulated PC's processor registers and its software-interrupt call service.
#pragma once
#include <cstdint>

// The general registers as 16-bit words, plus index registers and flags.
struct registri_parole {
    uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};

// The same general registers as their low and high bytes (little-endian).
struct registri_byte {
    uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};

union registri {
    registri_parole x;
    registri_byte h;
};

extern registri regs;  // the one program-wide register block, all zero at start

// Loads the registers from `in`, raises interrupt `numero` and stores them into `out`.
// Interrupts without an emulated handler change nothing.
void int86(int numero, registri* in, registri* out);
