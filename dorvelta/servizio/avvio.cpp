// Entry point of dorvelta-servizio: the whole program, with the setter's page
// that `dorvelta --servi` starts.
#include "dorvelta/riga/programma.h"
#include "dorvelta/servizio/servizio.h"

int main(int argc, char** argv)
{
    serve_con(avvia_servizio);
    return dorvelta_main(argc, argv);
}
