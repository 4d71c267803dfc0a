// The generator's front end: start-up, dialogue and generation run.
#include "dorvelta/programma.h"
#include <errno.h>
#include <cstdio>
#include <cstdlib>
#include "dorvelta/apertura.h"
#include "dorvelta/cache.h"
#include "dorvelta/dizionario.h"
#include "dorvelta/esporta.h"
#include "dorvelta/gioco.h"
#include "dorvelta/griglia.h"
#include "dorvelta/indice.h"
#include "dorvelta/installazione.h"
#include "dorvelta/libro.h"
#include "dorvelta/limiti.h"
#include "dorvelta/massimi.h"
#include "dorvelta/opzioni.h"
#include "dorvelta/pagine.h"
#include "dorvelta/parametri.h"
#include "dorvelta/ricerca.h"
#include "dorvelta/scrittura.h"
#include "dorvelta/usate.h"
#include "platform/terminale.h"
#include "platform/video.h"
#include "textout/textout.h"

const char* const INDIRIZZO_CONTATTO = "dorvelta@pelunex.example";

const char* const DIZIONARIO_PREDEFINITO = "dizio.txt";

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
    // An installed program with no "dizio.txt" at hand takes the dictionary installed with it.
    const char* installato =
        !f && !non_regolare && errno == ENOENT && argc <= 1 ? dizionario_installato() : nullptr;
    if (installato) {
        *nome = installato;
        f = apri_regolare(*nome, &non_regolare);
    }
    if (f)
        return f;
    if (non_regolare) {
        scrivi_console("\nIl file \"%s\" non è un file regolare.\n", *nome);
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

int chiedi_parametri()
{
    int lato = dimensione, caselle = soluzione;  // kept when no answer comes
    chiedi("\nDimensione del quadrato?\n", lato_dato, &lato);
    imposta_dimensione(lato);
    scrivi_console("Dimensione inserita -> %d\n", dimensione);
    if (dimensione < LATO_MINIMO || dimensione > LATO_MASSIMO) {
        scrivi_console("\nMisura errata!\n");
        return 0;
    }
    chiedi("\nLunghezza soluzione?\n", soluzione_data, &caselle);
    imposta_soluzione(caselle);
    scrivi_console("Lunghezza soluzione gioco -> %d\n", soluzione);
    const int massimo = massimo_pratico(dimensione);
    if (soluzione < 1 || soluzione > massimo) {
        scrivi_console("\nLunghezza soluzione errata: deve essere da 1 a %d.\n", massimo);
        if (soluzione > massimo && soluzione <= massimo_soluzione(dimensione))
            scrivi_console("Con lato %d e più di %d caselle la ricerca non finisce in tempi "
                           "ragionevoli: scegli meno caselle%s.\n",
                           dimensione, massimo, dimensione < LATO_MASSIMO ? " o un lato più grande" : "");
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

const double SECONDI_AVVISO = 8;  // search time after which a terminal is told why it is slow
static int avviso_dato = 0;

// Once per run, on a terminal: what makes the search slow and what would help.
static void avvisa_se_lenta()
{
    if (avviso_dato || !uscita_terminale || secondi_passati() < SECONDI_AVVISO)
        return;
    avviso_dato = 1;
    scrivi_console("\nLa ricerca va per le lunghe: con lato %d e %d caselle della soluzione le "
                   "parole si incastrano a fatica. Aiutano meno caselle, un lato più grande o "
                   "un dizionario con più parole. Esc rinuncia.\n",
                   dimensione, soluzione);
}

// The poll that may stop the solution cells' placement: takes one waiting
// key, if any; 1 when it was Escape or the time is up.
static int interrompi_generazione()
{
    return (kbhit() && getch() == TASTO_ESC) || tempo_scaduto();
}

// One attempt; returns the key that ended it (0 when none did) and sets
// *pieno when the attempt may count as a full square.
static int tentativo(int* pieno)
{
    unsigned char tasto = 0;
    int prosegui = 1;
    inizializza();
    azzera_usate();
    if (!inserisci_soluzione(interrompi_generazione))
        return TASTO_ESC;
    scrivi_console("\nSto cercando un dorvelta");
    while (blocchi_vuoti() && prosegui) {
        if (tempo_scaduto())
            return TASTO_ESC;
        avvisa_se_lenta();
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
    avviso_dato = 0;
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

// One puzzle from a loaded dictionary and the parameters asked: the search,
// the result file, the pages, the seed. Returns the exit status.
static int una_corsa(const char* nome)
{
    avvia_limiti();
    int riuscita = esegui_generazione();
    salva_tabelle();
    if (riuscita) {
        componi_gioco();
        raccogli_parole();
    }
    libera_indice();
    if (!riuscita)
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
    libera_parole();  // the used lines were copied from it
    libera_usate();
    if (!scritto)
        return 1;
    scrivi_console("\nLa soluzione è nel file: %s\n", output);
    if (!scrivi_pagine() || !scrivi_esportazioni())
        return 1;
    scrivi_console("\nSeme usato: %u\n", seme);
    return 0;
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
    if (!f || !carica_dizionario(nome, f))
        return 1;
    if (!prepara_ricerca()) {
        scrivi_memoria_insufficiente();
        return 1;
    }
    if ((quanti || file_frasi) && !prepara_libro())
        return 1;
    if (!chiedi_parametri())
        return 1;
    while (kbhit())
        getch();
    if (quanti || file_frasi)
        return scrivi_libro(una_corsa, nome);
    return una_corsa(nome);
}
