// Files opened without being fooled by what a name points at, and files written whole or not at all.
#pragma once
#include <sys/types.h>
#include <cstddef>
#include <cstdio>
#include <string>

// Why a file did not open for reading.
const int APERTURA_RIUSCITA = 0;
const int APERTURA_NON_ESISTE = 1;     // no such file (or a folder on the way is missing)
const int APERTURA_PERMESSO = 2;       // permission denied
const int APERTURA_COLLEGAMENTI = 3;   // too many symbolic links, a loop
const int APERTURA_NON_REGOLARE = 4;   // a folder, FIFO, device or socket
const int APERTURA_ALTRO = 5;          // any other error
const int APERTURA_DESCRITTORI = 6;    // the process or the system has no descriptor left
const int APERTURA_MEMORIA = 7;        // the kernel had no memory for it

// The shortage or the refusal of the system an errno stands for, in words
// for a message ("il disco è pieno"); "" for any other error.
std::string spiega_errore(int errore);

// Opens `nome` read-only if it is a regular file, never blocking (not even on
// a FIFO without a writer) and never taking a terminal. Returns the
// descriptor (blocking again, close-on-exec), or -1 with *motivo telling why.
int apri_lettura(const char* nome, int* motivo);

// apri_lettura as a binary read stream; null when either step fails
// (*motivo, when given, says why).
FILE* apri_flusso_lettura(const char* nome, int* motivo = nullptr);

// The folder holding file `nome`: what comes before its last slash, "." when none.
std::string cartella_del_file(const std::string& nome);

extern int provvisori_anonimi;  // test seam: 0 to give every temporary a name, as where O_TMPFILE is missing

// A file being written beside the one it is to replace.
struct file_nuovo {
    std::string destinazione;  // the name it takes once complete
    std::string nome;          // its own name while it has one ("" for an anonymous temporary)
    int fd = -1;
    int segno = -1;            // its slot among the names a signal removes
};

// Starts the new content of `destinazione` in a temporary file in the same
// folder: anonymous (O_TMPFILE) where the file system allows, else a unique
// name removed on any signal. It gets the permission bits (rwx) of the regular file
// it replaces, or those a plain creation would give. 1 on success.
int crea_provvisorio(const char* destinazione, file_nuovo* f);

// An anonymous temporary (O_TMPFILE) in folder `cartella`, open for
// writing: its descriptor, or -1 with errno set, EOPNOTSUPP where the file
// system (or provvisori_anonimi) allows none, so that a named one must do.
// Nothing to remove on a signal: it has no name until linked in.
int crea_anonimo(const std::string& cartella);

// A name no file in the folder of `destinazione` has yet, made of its own,
// the process, the clock and the try `prova`.
std::string nome_provvisorio(const std::string& destinazione, int prova);

// Links the anonymous temporary open at fd (O_TMPFILE) in under `nome`,
// which must not exist; 1 on success, 0 with errno set (EEXIST when it does).
int collega_anonimo(int fd, const char* nome);

// Writes all n bytes, retrying short writes; 1 on success, 0 with errno set.
int scrivi_tutto(int fd, const void* dati, size_t n);

// Flushes the content to the disk; 1 on success.
int completa_provvisorio(file_nuovo* f);

// Gives a complete anonymous temporary a unique name in its folder, so that
// renaming it is all that is left; 1 on success.
int nomina_provvisorio(file_nuovo* f);

// nomina_provvisorio, but only when something stands at the destination,
// which only a rename can replace: a new destination is linked to the
// anonymous temporary directly when it is put in place (one change to the
// folder instead of two). 1 on success.
int nomina_se_serve(file_nuovo* f);

// Puts the temporary in place: a named one is renamed over its destination
// (a symbolic link there is replaced, not followed); an anonymous one is
// linked in under the destination's name, or named and renamed over whatever
// has come to stand there since. Flushes the folder, unless that is left for
// later; 1 on success.
int sostituisci_destinazione(file_nuovo* f);

// 0: files put in place leave their folder's flush for one
// sincronizza_cartella later (hundreds of files going into one folder would
// each wait for it); 1, the default: each flushes it at once. The content is
// on the disk before the rename either way.
void cartelle_subito(int si);

// Flushes the folder `cartella` to the disk, so that the renames into it
// last; 1 on success.
int sincronizza_cartella(const std::string& cartella);

// A single file's last step: completa, nomina_se_serve and sostituisci; on a failure,
// or when `riuscito` is 0, the temporary is dropped and the destination kept.
// 1 when the destination has the new content.
int metti_al_posto(file_nuovo* f, int riuscito = 1);

// A file that lives in memory only, for content bound for a stream rather
// than a folder; its descriptor (close-on-exec), or -1.
int provvisorio_in_memoria();

// Writes everything descriptor `da` holds, from its start, to descriptor
// `a`; 1 on success, 0 with errno set.
int riversa(int da, int a);

// Closes the temporary and removes its name, if it has one.
void scarta_provvisorio(file_nuovo* f);

// Remembers a file that a terminating signal must remove; the path is copied.
// Returns its slot, or -1 when the path is too long or every slot is taken.
int segna_provvisorio(const char* percorso);

// Forgets the file of a slot (a negative slot is ignored).
void togli_provvisorio(int segno);

// Removes every remembered file. Async-signal-safe: for the signal handler.
void rimuovi_provvisori();

// The seams as at start, and no file remembered.
void azzera_file_sicuri();
