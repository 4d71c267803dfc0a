// Test harness: runs a program on a pseudo-terminal, types keys, reads its output, every wait bounded.
#pragma once
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

// Where the child's standard input comes from.
enum ingresso_pty { INGRESSO_PTY, INGRESSO_NULLO, INGRESSO_TESTO };

struct opzioni_pty {
    int righe = 25, colonne = 80;      // window size of the pty
    std::vector<std::string> ambiente; // "NOME=valore" added to the parent's environment minus LANG,
                                       // LANGUAGE, LC_*, NO_COLOR and TERM (TERM=xterm unless given)
    std::string cartella;              // working directory of the child, empty for the parent's
    ingresso_pty ingresso = INGRESSO_PTY;
    std::string testo_ingresso;        // the whole standard input with INGRESSO_TESTO (a pipe, then end of file)
    bool uscita_su_pipe = false;       // standard output to a pipe (read into `uscita_pipe`), stderr stays on the pty
};

struct processo_pty {
    pid_t pid = -1;
    int master = -1;       // the pty's master side
    int slave = -1;        // kept open by the harness so the pty's settings outlive the child
    int pipe_uscita = -1;  // read end of the stdout pipe, or -1
    std::string letto;     // everything read so far from the master
    std::string uscita_pipe; // everything read so far from the stdout pipe
    termios prima;         // the pty's settings before the child started
    bool finito = false;   // the child has been reaped
    int stato = 0;         // its wait status once finito
};

// Starts `programma` with `argomenti` (argv[1..]) on a new pty; false if it could not.
bool pty_avvia(processo_pty* p, const std::string& programma, const std::vector<std::string>& argomenti,
               const opzioni_pty& opzioni);

// Types `tasti` on the terminal (writes them to the master); false on a write error.
bool pty_scrivi(processo_pty* p, const std::string& tasti);

// Reads whatever output arrives within `ms` milliseconds into letto / uscita_pipe.
void pty_leggi(processo_pty* p, int ms);

// Reads until `testo` appears in letto at or after byte `da`, at most `ms` milliseconds; true if it did.
bool pty_attendi_testo(processo_pty* p, const std::string& testo, int ms, size_t da = 0);

// Same, on the stdout pipe's output.
bool pty_attendi_pipe(processo_pty* p, const std::string& testo, int ms);

// Polls the pty's settings (seen from the master) until `condizione` holds, at most `ms` milliseconds.
bool pty_attendi_termios(processo_pty* p, bool (*condizione)(const termios&), int ms);

// Sends `segnale` to the child; false if it could not.
bool pty_segnale(processo_pty* p, int segnale);

// Waits at most `ms` milliseconds for the child to end, reading its output meanwhile; true once reaped.
bool pty_attendi_fine(processo_pty* p, int ms);

// The pty's current settings, read on the master side (Linux gives the slave's); false on error.
bool pty_termios(const processo_pty* p, termios* t);

// True if the two settings agree in every flag and control character.
bool termios_uguali(const termios& a, const termios& b);

// Kills the child if it still runs, reaps it and closes every descriptor.
void pty_chiudi(processo_pty* p);
