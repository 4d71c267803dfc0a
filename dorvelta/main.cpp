// Entry point of dorvelta.
#include "dorvelta/riga/programma.h"

int main(int argc, char** argv)
{
    return dorvelta_main(argc, argv);
}
