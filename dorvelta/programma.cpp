// The generator's front end: start-up, dialogue, generation run and result file.
#include "dorvelta/programma.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include "dorvelta/apertura.h"
#include "dorvelta/cache.h"
#include "dorvelta/dizionario.h"
#include "dorvelta/griglia.h"
#include "dorvelta/opzioni.h"
#include "dorvelta/pagine.h"
#include "dorvelta/ricerca.h"
#include "dorvelta/scrittura.h"
#include "dorvelta/utf8.h"
#include "platform/terminale.h"
#include "platform/video.h"
#include "textout/textout.h"

int dimensione = 0;
int soluzione = 0;
const char* output = "output.txt";
const char* const INDIRIZZO_CONTATTO = "dorvelta@pelunex.example";

const char* const DIZIONARIO_PREDEFINITO = "dizio.txt";
const int TASTO_ESC = 27;
const int TASTO_INVIO = 13;

// Writes each character of `testo` from (riga, colonna) as a one-character string.
static void scrivi_lettere(int colonna, int riga, const char* testo, int attributo)
{
    for (int i = 0; testo[i] != 0; i++) {
        const char carattere[2] = {testo[i], '\n'};
        locpr(colonna + i, riga, carattere, attributo);
    }
}

void disegna_intestazione()
{
    scrivi_lettere(6, 2, "Pelunex", 2);
    scrivi_lettere(14, 2, "-", 2);
    scrivi_lettere(16, 2, "Dorvelta", 2);
    scrivi_lettere(6, 4, INDIRIZZO_CONTATTO, 3);
    scrivi_console("\n\n");
}

static FILE* apri_dizionario(int argc, char** argv, const char** nome)
{
    *nome = argc > 1 ? argv[1] : DIZIONARIO_PREDEFINITO;
    int non_regolare;
    FILE* f = apri_regolare(*nome, &non_regolare);
    if (f)
        return f;
    if (non_regolare) {
        scrivi_console("\nIl file \"%s\" non \x8a un file regolare.\n", *nome);
        return nullptr;
    }
    scrivi_console("\nNon esiste il file \"%s\".\n", *nome);
    if (argc <= 1)
        scrivi_console("Per usare un altro file:\n\n\tdorvelta nomefile.ext\n");
    return nullptr;
}

// Asks for an integer, unless the command line gave it (dato not 0).
static void chiedi(const char* domanda, int dato, int* valore)
{
    if (dato) {
        *valore = dato;
        scrivi_console("\n");
        return;
    }
    scrivi_console("%s", domanda);
    leggi_intero(valore);
}

int massimo_soluzione(int lato)
{
    return (lato * lato + 4) / 5;
}

int chiedi_parametri()
{
    chiedi("\nDimensione del quadrato?\n", lato_dato, &dimensione);
    scrivi_console("Dimensione inserita -> %d\n", dimensione);
    if (dimensione < LATO_MINIMO || dimensione > LATO_MASSIMO) {
        scrivi_console("\nMisura errata!\n");
        return 0;
    }
    chiedi("\nLunghezza soluzione?\n", soluzione_data, &soluzione);
    scrivi_console("Lunghezza soluzione gioco -> %d\n", soluzione);
    const int massimo = massimo_soluzione(dimensione);
    if (soluzione < 1 || soluzione > massimo) {
        scrivi_console("\nLunghezza soluzione errata: deve essere da 1 a %d.\n", massimo);
        return 0;
    }
    return 1;
}

int spazzata()
{
    int riuscita = 1;
    int x0 = rand() % dimensione;
    int y0 = rand() % dimensione;
    for (int i = x0; i < x0 + dimensione; i++)
        for (int j = y0; j < y0 + dimensione; j++) {
            int x = i % dimensione + 1, y = j % dimensione + 1;
            if (griglia[x][y] == 0 && !inserisci_parola(x, y)) {
                scrivi_console("\nMi sono incartato. Riprovo da capo...\n");
                riuscita = 0;
            }
        }
    return riuscita;
}

// One attempt; returns the key that ended it (0 when none did) and sets
// *pieno when the attempt may count as a full square.
static int tentativo(int* pieno)
{
    unsigned char tasto = 0;
    int prosegui = 1;
    inizializza();
    if (!inserisci_soluzione())
        return TASTO_ESC;
    scrivi_console("\nSto cercando un dorvelta");
    while (blocchi_vuoti() && prosegui) {
        if (tempo_scaduto())
            return TASTO_ESC;
        scrivi_console(".");
        if (kbhit())
            tasto = static_cast<unsigned char>(getch());
        if (tasto == TASTO_ESC || tasto == TASTO_INVIO)
            prosegui = 0;
        if (!spazzata())
            prosegui = 0;
    }
    *pieno = prosegui;
    return tasto;
}

int esegui_generazione()
{
    for (long fatti = 1;; fatti++) {
        int pieno = 0;
        int tasto = tentativo(&pieno);
        if (tasto == TASTO_ESC)
            return 0;
        if (pieno)
            return 1;
        if (tentativi_esauriti(fatti))
            return 0;
    }
}

static int scrivi_griglia(FILE* f)
{
    for (int y = 1; y <= dimensione; y++) {
        for (int x = 1; x <= dimensione; x++) {
            putc(' ', f);
            scrivi_lettera(griglia[x][y], f);
            putc(' ', f);
        }
        fputs("\r\n", f);
    }
    fputs("\r\n", f);
    return !ferror(f);
}

// Gives the new file the permissions a plain creation would have had.
static void permessi_normali(int fd)
{
    mode_t maschera = umask(0);
    umask(maschera);
    fchmod(fd, 0666 & ~maschera);
}

static int scrivi_temporaneo(FILE* f, int fd)
{
    if (!scrivi_griglia(f) || !copia_usate(f))
        return 0;
    return fflush(f) == 0 && !ferror(f) && fsync(fd) == 0;
}

int scrivi_risultato(const char*)
{
    std::string temporaneo = std::string(output) + ".XXXXXX";
    int fd = mkstemp(&temporaneo[0]);
    FILE* f = fd >= 0 ? apri_uscita(fd) : nullptr;
    int esito = 0;
    if (f) {
        file_temporaneo(temporaneo.c_str());
        permessi_normali(fd);
        esito = scrivi_temporaneo(f, fd);
        if (fclose(f) != 0 && esito > 0)
            esito = 0;
        if (esito > 0 && rename(temporaneo.c_str(), output) != 0)
            esito = 0;
        if (esito <= 0)
            unlink(temporaneo.c_str());
        file_temporaneo(nullptr);
    } else if (fd >= 0) {
        close(fd);
        unlink(temporaneo.c_str());
    }
    if (esito == 0)
        scrivi_console("\nNon riesco a scrivere il file \"%s\".\n", output);
    return esito > 0;
}

int dorvelta_main(int argc, char** argv)
{
    int stato = leggi_opzioni(&argc, &argv);
    if (stato >= 0)
        return stato;
    srand(scegli_seme());
    usa_cache(!senza_cache);
    avvia_terminale();
    pulisci_testo();
    disegna_intestazione();
    const char* nome;
    FILE* f = apri_dizionario(argc, argv, &nome);
    if (!f || !carica_dizionario(nome, f) || !chiedi_parametri())
        return 1;
    while (kbhit())
        getch();
    avvia_limiti();
    int riuscita = esegui_generazione();
    salva_tabelle();
    if (riuscita)
        raccogli_parole();
    libera_parole();
    if (!riuscita && motivo_rinuncia) {
        scrivi_rinuncia();
        return 1;
    }
    if (!riuscita) {
        scrivi_console("\nInterruzione! Non ho fatto in tempo...\n");
        return 0;
    }
    scrivi_console("\nTrovato!\n");
    int scritto = scrivi_risultato(nome);
    libera_usate();
    if (!scritto)
        return 1;
    scrivi_console("\nLa soluzione \x8a nel file: %s\n", output);
    if (!scrivi_pagine())
        return 1;
    scrivi_console("\nSeme usato: %u\n", seme);
    return 0;
}
