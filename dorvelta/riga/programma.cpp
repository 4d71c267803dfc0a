// The generator's front end: start-up, dialogue and generation run.
#include "dorvelta/riga/programma.h"
#include <cstdio>
#include <unistd.h>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>
#include "dorvelta/vocabolario/apertura.h"
#include "dorvelta/vocabolario/cache.h"
#include "dorvelta/vocabolario/codifiche.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/vocabolario/livelli.h"
#include "dorvelta/vocabolario/elenchi.h"
#include "dorvelta/uscite/esporta.h"
#include "dorvelta/regole/frase.h"
#include "dorvelta/regole/gioco.h"
#include "dorvelta/ricerca/forma.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/riga/forme.h"
#include "dorvelta/riga/installazione.h"
#include "dorvelta/libro/libro.h"
#include "dorvelta/riga/limiti.h"
#include "dorvelta/ricerca/massimi.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/uscite/pagine.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/regole/rifinitura.h"
#include "dorvelta/riempimento/riempimento.h"
#include "dorvelta/vocabolario/scelte.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/regole/tema.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/uscite/uscite.h"
#include "dorvelta/regole/vincoli.h"
#include "platform/file_sicuri.h"
#include "platform/terminale.h"
#include "platform/video.h"
#include "textout/textout.h"
#include "platform/casuale.h"

const char* const INDIRIZZO_CONTATTO = "dorvelta@pelunex.example";

const char* const DIZIONARIO_PREDEFINITO = "dizio.txt";
const long SPAZZATE_CON_SCELTE = 60;  // see troppe_spazzate
const int TASTO_TEMA = -1;  // what an attempt returns when the theme words found no room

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

// The dictionary when the command line names none: DORVELTA_DIZIONARIO (as
// scripts/run sets it) or, when that is unset or empty, DIZIONARIO_PREDEFINITO.
static const char* dizionario_senza_nome()
{
    const char* ambiente = getenv("DORVELTA_DIZIONARIO");
    return ambiente && ambiente[0] ? ambiente : nullptr;
}

static FILE* apri_dizionario(int argc, char** argv, const char** nome)
{
    const char* dall_ambiente = argc > 1 ? nullptr : dizionario_senza_nome();
    *nome = argc > 1 ? argv[1] : dall_ambiente ? dall_ambiente : DIZIONARIO_PREDEFINITO;
    int motivo;
    FILE* f = apri_regolare(*nome, &motivo);
    // An installed program with no "dizio.txt" at hand takes the dictionary installed with it.
    const char* installato = !f && motivo == APERTURA_NON_ESISTE && argc <= 1 && !dall_ambiente
                                 ? dizionario_installato()
                                 : nullptr;
    if (installato) {
        *nome = installato;
        f = apri_regolare(*nome, &motivo);
    }
    if (f)
        return f;
    scrivi_apertura_fallita(*nome, motivo);
    if (motivo == APERTURA_NON_ESISTE && argc <= 1)
        scrivi_console("Per usare un altro file:\n\n\tdorvelta nomefile.ext\n");
    return nullptr;
}

// Every file the run is to write, for the checks before the search.
static void dichiara_uscite()
{
    azzera_uscite();
    dichiara_uscita(output, "il file del risultato");
    if (file_pdf)
        dichiara_uscita(file_pdf, "il PDF");
    if (file_svg) {
        dichiara_uscita(file_svg, "l'SVG");
        dichiara_uscita(nome_seconda_pagina(file_svg), "l'SVG della soluzione");
        dichiara_uscita(nome_pagina_elenco(file_svg), "l'SVG dell'elenco");
    }
    if (file_png) {
        dichiara_uscita(file_png, "il PNG");
        dichiara_uscita(nome_seconda_pagina(file_png), "il PNG della soluzione");
        dichiara_uscita(nome_pagina_elenco(file_png), "il PNG dell'elenco");
    }
    if (file_json)
        dichiara_uscita(file_json, "il JSON");
    if (file_html)
        dichiara_uscita(file_html, "la pagina HTML");
}

// 1 when some word has from 4 letters to the side, so that a cell can start
// one; else the search could only retry for ever, and the user is told why.
static int parole_adatte()
{
    for (unsigned int i = 0; i < numeroparole; i++)
        if (lunghezza[i] >= 4 && lunghezza[i] <= dimensione)
            return 1;
    scrivi_console("\nNel dizionario non c'è nessuna parola da 4 a %d lettere: "
                   "non posso riempire il quadrato.\n"
                   "Usa un dizionario con parole più corte o un quadrato più grande.\n",
                   dimensione);
    return 0;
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
    // A side above LATO_MASSIMO comes only from the command line, which checked it is for a puzzle.
    if (dimensione < LATO_MINIMO || dimensione > (lato_dato ? LATO_MASSIMO_GIOCO : LATO_MASSIMO)) {
        scrivi_console("\nMisura errata!\n");
        return 0;
    }
    if (!prepara_forma(forma_data, larghezza_data, altezza_data))
        return 0;
    chiedi("\nLunghezza soluzione?\n", soluzione_data, &caselle);
    imposta_soluzione(caselle);
    scrivi_console("Lunghezza soluzione gioco -> %d\n", soluzione);
    const int massimo = massimo_della_griglia();
    if (soluzione < 1 || soluzione > massimo) {
        scrivi_console("\nLunghezza soluzione errata: deve essere da 1 a %d.\n", massimo);
        if (soluzione > massimo && forma_attiva)
            scrivi_console("La griglia ha %d caselle: ne tiene al massimo una ogni %d per la soluzione. "
                           "%s o un lato più grande.\n",
                           celle_della_maschera(forma), PRESENTI_PER_CASELLA,
                           frase.empty() ? "Scegli meno caselle" : "Usa una frase più corta");
        else if (soluzione > massimo && soluzione <= massimo_soluzione(dimensione))
            scrivi_console("Con lato %d e più di %d caselle la ricerca non finisce in tempi "
                           "ragionevoli: scegli meno caselle%s.\n",
                           dimensione, massimo, dimensione < LATO_MASSIMO ? " o un lato più grande" : "");
        return 0;
    }
    return 1;
}

// Dead ends of this run. Past INCARTAMENTI_SCRITTI the attempts go on
// without a word, so that a log stays short; a terminal instead sees their
// running count on one line rewritten in place, so that the lines above it
// (the hint of a slow search) stay on screen.
static long incartamenti = 0;
const long INCARTAMENTI_SCRITTI = 100;
const double SECONDI_TRA_CONTI = 0.1;  // the count is rewritten at most this often
static double conto_scritto = -1;      // when it last was, -1 not yet

static int in_silenzio()
{
    return incartamenti > INCARTAMENTI_SCRITTI;
}

// On a terminal past the dead ends written: their count, in place of the last
// one shown, unless that is too recent (`sempre`: the final count).
static void riscrivi_conto(bool sempre)
{
    const double ora = secondi_passati();
    if (!uscita_terminale || (!sempre && conto_scritto >= 0 && ora - conto_scritto < SECONDI_TRA_CONTI))
        return;
    conto_scritto = ora;
    scrivi_console("\rMi sono incartato %ld volte. Riprovo da capo...", incartamenti);
}

// Tells of one more dead end: in words up to the ones written, then by its count.
static void incartato()
{
    incartamenti++;
    if (!in_silenzio())
        scrivi_console_differita("\nMi sono incartato. Riprovo da capo...\n");
    else
        riscrivi_conto(false);
}

int spazzata()
{
    int riuscita = 1;
    int x0 = casuale() % dimensione;
    int y0 = casuale() % dimensione;
    // Every cell once, from (x0 + 1, y0 + 1) on, going round at the side:
    // the cells' places counted on without a division for each.
    for (int i = 0, x = x0 + 1; i < dimensione; i++, x = x == dimensione ? 1 : x + 1)
        for (int j = 0, y = y0 + 1; j < dimensione; j++, y = y == dimensione ? 1 : y + 1) {
            if (griglia[x][y] == 0 && !inserisci_parola(x, y)) {
                incartato();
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

// With theme words or restricted words the rip-ups may go round for ever
// around the cells the theme holds: such an attempt gives up after this many
// sweeps (a full one seldom needs ten).
static int troppe_spazzate(long fatte)
{
    return (tema_presente() || vincoli_dati) && fatte >= SPAZZATE_CON_SCELTE;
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
    if (tema_presente() && !posa_tema()) {
        *pieno = 0;
        return TASTO_TEMA;
    }
    if (!in_silenzio())
        scrivi_console_differita("\nSto cercando un dorvelta");
    for (long spazzate = 1; blocchi_vuoti() && prosegui; spazzate++) {
        if (tempo_scaduto())
            return TASTO_ESC;
        avvisa_se_lenta();
        if (!in_silenzio())
            scrivi_console_differita(".");
        if (kbhit())
            tasto = static_cast<unsigned char>(getch());
        if (tasto == TASTO_ESC || tasto == TASTO_INVIO)
            prosegui = 0;
        if (!spazzata())
            prosegui = 0;
        else if (troppe_spazzate(spazzate)) {
            incartato();
            prosegui = 0;
        }
    }
    *pieno = prosegui && rifinisci();
    if (prosegui && !*pieno)
        scrivi_console_differita("\nQualche parola si legge in due punti. Riprovo da capo...\n");
    return tasto;
}

const int DISPOSIZIONI_PROVATE = 200;  // draws of the solution cells before an attempt gives up on them

// The key read by the long fill's poll: 0 while none ended the attempt.
static int tasto_lungo = 0;

// The long fill's poll: 1 when Escape or Enter was pressed or the time is up.
static int interrompi_lungo()
{
    if (kbhit()) {
        int t = getch();
        if (t == TASTO_ESC || t == TASTO_INVIO)
            tasto_lungo = t;
    }
    if (tempo_scaduto())
        tasto_lungo = TASTO_ESC;
    return tasto_lungo != 0;
}

// Solution cells drawn until every other cell can be covered by some word;
// 0 when stopped, or when no draw of many gave such a layout.
static int soluzione_coperibile()
{
    for (int prove = 0; prove < DISPOSIZIONI_PROVATE; prove++) {
        inizializza();
        if (!inserisci_soluzione(interrompi_generazione))
            return 0;
        if (caselle_coperibili())
            return 1;
    }
    return 0;
}

// One attempt of the long fill; returns the key that ended it (0 when none
// did) and sets *pieno when the square is full and its list holds.
static int tentativo_lungo(int* pieno)
{
    *pieno = 0;
    tasto_lungo = 0;
    azzera_usate();
    // A shape no draw leaves coverable comes back here at once, attempt after
    // attempt: the keys and the clock are looked at each time.
    if (!soluzione_coperibile()) {
        avvisa_se_lenta();
        return interrompi_generazione() ? TASTO_ESC : 0;
    }
    if (tema_presente() && !posa_tema())
        return TASTO_TEMA;
    if (!in_silenzio())
        scrivi_console("\nSto cercando un dorvelta.");
    if (!riempi_lungo(interrompi_lungo)) {
        if (!tasto_lungo)
            incartato();
        return tasto_lungo;
    }
    *pieno = elenca_senza_riparare();
    if (!*pieno)
        scrivi_console("\nQualche parola si legge in due punti. Riprovo da capo...\n");
    return 0;
}

// 1 when this run's puzzle is filled by the long fill.
static int riempimento_lungo()
{
    return (gioco_chiesto() || file_preferite) && !riempimento_classico;
}

static int generazione(long* fatti)
{
    long senza_tema = 0;  // attempts in a row where the theme found no room
    for (*fatti = 1;; ++*fatti) {
        int pieno = 0;
        int tasto = riempimento_lungo() ? tentativo_lungo(&pieno) : tentativo(&pieno);
        if (tasto == TASTO_ESC)
            return 0;
        senza_tema = tasto == TASTO_TEMA ? senza_tema + 1 : 0;
        if (tema_rifiutato(senza_tema))
            return 0;
        if (pieno)
            return 1;
        if (tentativi_esauriti(*fatti))
            return 0;
    }
}

int esegui_generazione()
{
    avviso_dato = 0;
    incartamenti = 0;
    conto_scritto = -1;
    long fatti = 0;
    int esito = generazione(&fatti);
    if (in_silenzio())
        riscrivi_conto(true);
    if (in_silenzio())
        scrivi_console("\nIn tutto %ld tentativi, con %ld vicoli ciechi: oltre i primi %ld "
                       "non li ho scritti.\n", fatti, incartamenti, INCARTAMENTI_SCRITTI);
    return esito;
}

static int prepara_tabella()
{
    if (prepara_ricerca())
        return 1;
    scrivi_memoria_insufficiente();
    return 0;
}

// The search of one puzzle, from a loaded dictionary and the parameters
// asked, and the puzzle's content once found: 1 when found. The tables it
// built are kept for the next run only once the puzzle's outputs are
// written (salva_tabelle), so that the user never waits for them.
static int cerca_gioco()
{
    avvia_limiti();
    int riuscita = esegui_generazione();
    if (riuscita) {
        componi_gioco();
        raccogli_parole();
    }
    return riuscita;
}

// The exit status of a search that found nothing, after telling why.
static int senza_gioco()
{
    if (motivo_rinuncia) {
        scrivi_rinuncia();
        return 1;
    }
    scrivi_console("\nInterruzione! Non ho fatto in tempo...\n");
    return 0;
}

// The puzzle found: the result file, the pages, every output put in place
// together; 1 when all were written.
// How many of the preferred words the puzzle holds, when there are some.
static void conta_preferite()
{
    if (parole_preferite.empty())
        return;
    size_t dentro = 0;
    for (unsigned int w : parole_preferite)
        dentro += parolausata[w] != 0;
    scrivi_console("\nParole preferite nel gioco: %zu su %zu.\n", dentro, parole_preferite.size());
}

static int scrivi_gioco(const char* nome)
{
    scrivi_console("\nTrovato!\n");
    conta_preferite();
    // The text read stays until the copy, which checks the file still holds it.
    int scritto = componi_risultato(nome);
    if (scritto)
        annuncia_dopo("\nLa soluzione è " + luogo_uscita(output) + "\n");
    scritto = scritto && scrivi_pagine() && scrivi_esportazioni() && conferma_uscite();
    annulla_uscite();
    return scritto;
}

// The exit status of a puzzle found, its outputs written or not.
static int gioco_scritto(int scritto)
{
    if (!scritto)
        return 1;
    scrivi_console("\nSeme usato: %u\n", seme);
    return 0;
}

// One puzzle: its outputs written and the run's end told, then the tables
// kept for the next run. Returns the exit status. The run ends with it: the
// dictionary and the index go with the process (which the cache's writer,
// left to a process of its own, shares until it is done).
static int una_corsa(const char* nome)
{
    int riuscita = cerca_gioco();
    int stato = riuscita ? gioco_scritto(scrivi_gioco(nome)) : senza_gioco();
    if (riuscita)
        libera_pagine();
    salva_tabelle();
    return stato;
}

// The dictionary as opened, for each puzzle of a book to check its outputs against.
static FILE* dizionario_aperto = nullptr;

// A puzzle of a book: its outputs are checked before its search, as a single
// run's are, and what it used stays for the next puzzle of the same process.
static int un_gioco(const char* nome)
{
    dichiara_uscite();
    if (controlla_uscite(fileno(dizionario_aperto), nome))
        return 2;
    int stato = cerca_gioco() ? gioco_scritto(scrivi_gioco(nome)) : senza_gioco();
    salva_tabelle();
    return stato;
}

// A phrase's digits and symbols hold no cell: the setter is told, as the
// solver will only count its letters.
static void avvisa_simboli()
{
    std::string simboli = simboli_frase(frase_scritta);
    if (!simboli.empty() && !file_frasi)
        scrivi_console("\nLa frase ha cifre o simboli (%s) che non entrano nella griglia: le "
                       "caselle hanno solo le sue %d lettere.\n",
                       simboli.c_str(), soluzione_data);
}

// Memory run out where no caller tells it (the dictionary's load does): the
// run ends at once, saying so, its temporary files removed.
[[noreturn]] static void memoria_finita()
{
    static const char testo[] = "\ndorvelta: la memoria è finita: chiudi qualche programma e riprova.\n";
    ssize_t scritti = write(STDERR_FILENO, testo, sizeof testo - 1);
    (void)scritti;
    rimuovi_provvisori();
    exit(1);
}

static servizio_pagina servizio_interno = nullptr;

void serve_con(servizio_pagina servizio)
{
    servizio_interno = servizio;
}

// Starts the program that serves the page, with this run's own arguments:
// the one beside this executable (a build folder), else the one installed
// with it. Both are found from this executable's own place, never from the
// environment or the search path.
static int passa_al_servizio(char** argv)
{
    std::string cartella = eseguibile_proprio();
    if (!cartella.empty()) {
        cartella.resize(cartella.rfind('/') + 1);
        for (std::string dove : {std::string("dorvelta-servizio"),
#ifdef DORVELTA_SERVIZIO_INSTALLATO
                                 std::string(DORVELTA_SERVIZIO_INSTALLATO)
#endif
             }) {
            dove = cartella + dove;
            if (access(dove.c_str(), X_OK) == 0)
                execv(dove.c_str(), argv);
        }
    }
    fprintf(stderr, "dorvelta: la pagina per comporre i giochi (--servi) non è installata con "
                    "questo programma.\nCompila dorvelta con libcpp-httplib-dev installato, o "
                    "installa il pacchetto intero.\n");
    return 1;
}

int dorvelta_main(int argc, char** argv)
{
    std::set_new_handler(memoria_finita);
    std::vector<char*> tutti(argv, argv + argc + 1);  // the parse below reorders argv
    int stato = leggi_opzioni(&argc, &argv);
    if (stato >= 0)
        return stato;
    if (servi)
        return servizio_interno ? servizio_interno(argc, argv, dorvelta_main) : passa_al_servizio(tutti.data());
    semina(scegli_seme());
    if (su_uscita_standard())
        console_su_errori();
    // Tables changed by the setter's word choices, the vocabulary level, or
    // read another way, are not the file's own.
    const bool libro = quanti || file_frasi;
    const int per_gioco = gioco_chiesto() || libro;
    usa_cache(!senza_cache && !file_tema && !file_preferite && !file_escludi && codifica_forzata < 0 &&
              !livello_toglie(livello_della_corsa(per_gioco)));
    // A single run keeps its tables at its end: the cache file is written
    // once the run is over, by a process of its own that the setter does not wait for.
    indice_salva_in_disparte = !libro;
    avvia_terminale();
    pulisci_testo();
    disegna_intestazione();
    avvisa_simboli();
    const char* nome;
    FILE* f = apri_dizionario(argc, argv, &nome);
    if (!f)
        return 1;
    // A book's outputs lie in its folder, made later: each puzzle checks its
    // own. Its one PDF is checked here.
    if (!libro || file_pdf) {
        if (libro) {
            azzera_uscite();
            dichiara_uscita(file_pdf, "il PDF del libro");
        } else {
            dichiara_uscite();
        }
        stato = controlla_uscite(fileno(f), nome);
        if (stato) {
            fclose(f);
            return stato;
        }
    }
    dizionario_aperto = f;
    for (const char* elenco : {file_tema, file_escludi, file_preferite})
        if (elenco && !elenco_apribile(elenco))
            return 1;
    if (!carica_dizionario(nome, f) || !prepara_scelte() || !applica_vocabolario(nome, per_gioco))
        return 1;
    // The theme words go into the word table once the side tells which fit.
    const bool prima = !file_tema && !file_preferite;
    if (prima && !prepara_tabella())
        return 1;
    if (libro && !prepara_libro())
        return 1;
    if (!chiedi_parametri() || !parole_adatte() || !scelte_per_lato() ||
        (!prima && !prepara_tabella()))
        return 1;
    while (kbhit())
        getch();
    if (libro)
        return scrivi_libro(un_gioco, nome);
    return una_corsa(nome);
}
