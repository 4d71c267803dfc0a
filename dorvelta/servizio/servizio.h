// The setter's page: a local web server where a puzzle is made from a form,
// each one by a worker that runs the program as its command line would.
#pragma once

// Serves the page on indirizzo_servi:porta_servi until SIGINT, SIGTERM or SIGHUP;
// argv[1], when there is one, is the dictionary. `corsa` is the whole
// program, which each puzzle's worker runs. Returns the exit status.
int avvia_servizio(int argc, char** argv, int (*corsa)(int argc, char** argv));
