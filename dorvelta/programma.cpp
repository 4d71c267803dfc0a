// The generator's front end (placeholder).
#include "dorvelta/programma.h"

int dimensione = 0;
int soluzione = 0;
const char* output = "output.txt";

int dorvelta_main(int, char**)
{
    return 0;
}
