// The command line's options.
#include "dorvelta/riga/opzioni.h"
#include <getopt.h>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <ctime>
#include "dorvelta/vocabolario/codifiche.h"
#include "dorvelta/vocabolario/livelli.h"
#include "dorvelta/regole/frase.h"
#include "dorvelta/riga/forme.h"
#include "dorvelta/riga/limiti.h"
#include "dorvelta/ricerca/forma.h"
#include "dorvelta/ricerca/massimi.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/vocabolario/utf8.h"
#include "dorvelta/regole/vincoli.h"
#include "dorvelta/uscite/formati.h"

// Turns the command line into the globals that hold a run's settings. leggi_opzioni resets them,
// passes most options one at a time to applica, which checks each value alone, and then has
// accorda and accorda_servi check the options against one another, since their order on the line
// is free. Helpers share one convention: -1 means go on, while 0 or more is the exit status to
// return at once. On success argc and argv are left with the program's name and at most a
// dictionary.
const char* output = "output.txt";
// titolo_dal_tema compares titolo with this by address, not by text, so a user who writes --titolo
// Crucipuzzle still counts as having chosen a title.
static const char* const TITOLO_PREDEFINITO = "Crucipuzzle";

int opzioni_date = 0;
// For a rectangle this holds the longer side, and 0 means that no side is known. accorda_forma may
// also fill it from a text drawing when --lato is missing.
int lato_dato = 0;
// Width and height stay 0 for a square given with --lato, while a text drawing read at its own
// size sets both even when they are equal.
int larghezza_data = 0;
int altezza_data = 0;
const char* forma_data = nullptr;
int soluzione_data = 0;
int seme_dato = 0;
unsigned int seme = 0;
// Null means the output was not asked for. These pointers refer to the words of argv or to the
// strings handed to cambia_corsa, and nothing here copies them, so those strings must outlive
// their use.
const char* file_pdf = nullptr;
const char* file_svg = nullptr;
const char* file_png = nullptr;
const char* file_json = nullptr;
const char* file_html = nullptr;
const char* titolo = TITOLO_PREDEFINITO;
const char* file_tema = nullptr;
const char* file_escludi = nullptr;
const char* file_preferite = nullptr;
// The phrase is kept twice: frase has just the letters that fill the solution's cells,
// frase_scritta the text as the user wrote it.
std::string frase;
std::string frase_scritta;
int senza_cache = 0;
long quanti = 0;
const char* file_frasi = nullptr;
long processi = 0;
int riempimento_classico = 0;
int formato_pagine = 0;
int file_separati = 0;
int titolo_dato = 0;
int senza_accenti = 0;
int servi = 0;
long porta_servi = 8080;
const char* indirizzo_servi = "127.0.0.1";
static int opzioni_servi = 0;  // of the options given, those that go with --servi
static int uscita_data = 0;  // 1 when -o was given

static int minima_data = 0, massima_data = 0;  // word lengths given, 0 when not

// The version from the build's project version, the copyright and the licence.
const char* const VERSIONE =
    "dorvelta " DORVELTA_VERSIONE "\n"
    "Copyright (c) 2026 the dorvelta authors\n"
    "Licenza MIT: puoi usarlo, copiarlo, modificarlo e ridistribuirlo liberamente,\n"
    "purché con questo avviso; è dato così com'è, senza alcuna garanzia. Il testo\n"
    "della licenza è nel file LICENSE dei sorgenti e in\n"
    "/usr/share/doc/dorvelta/copyright nel pacchetto Debian.\n"
#ifdef DORVELTA_DIZIONARIO_RIDOTTO
    "Attenzione: compilato senza mythes-it e witalian, ha come dizionario\n"
    "predefinito il piccolo dizio.txt di poche centinaia di parole.\n"
#endif
    ;

// Codes start at 256, above the value of every plain option letter, so long and short options
// share one int and one switch without clashing.
enum {
    OPZ_SEME = 256, OPZ_TENTATIVI, OPZ_SECONDI, OPZ_PDF, OPZ_SVG, OPZ_PNG, OPZ_JSON, OPZ_HTML,
    OPZ_TITOLO, OPZ_TEMA, OPZ_ESCLUDI, OPZ_MINIMA, OPZ_MASSIMA, OPZ_DIREZIONI, OPZ_CODIFICA,
    OPZ_SENZA_CACHE, OPZ_QUANTI, OPZ_FRASI, OPZ_PROCESSI, OPZ_RIEMPIMENTO, OPZ_VOCABOLARIO, OPZ_PREFERITE,
    OPZ_FORMATO, OPZ_FILE_SEPARATI, OPZ_SENZA_ACCENTI, OPZ_FORMA, OPZ_SERVI, OPZ_INDIRIZZO
};

// An entry that has a short form carries its letter as code, so --lato and -l follow the same
// path. The closing null entry stops getopt_long as well as the loops of nome_opzione and
// nome_lungo. --servi has an optional value, which getopt_long takes only when attached, as in
// --servi=8080; a detached number is left for accorda_servi.
static const option opzioni_lunghe[] = {
    {"lato", required_argument, nullptr, 'l'},
    {"soluzione", required_argument, nullptr, 's'},
    {"frase", required_argument, nullptr, 'f'},
    {"seme", required_argument, nullptr, OPZ_SEME},
    {"tentativi", required_argument, nullptr, OPZ_TENTATIVI},
    {"secondi", required_argument, nullptr, OPZ_SECONDI},
    {"uscita", required_argument, nullptr, 'o'},
    {"pdf", required_argument, nullptr, OPZ_PDF},
    {"svg", required_argument, nullptr, OPZ_SVG},
    {"png", required_argument, nullptr, OPZ_PNG},
    {"json", required_argument, nullptr, OPZ_JSON},
    {"html", required_argument, nullptr, OPZ_HTML},
    {"titolo", required_argument, nullptr, OPZ_TITOLO},
    {"tema", required_argument, nullptr, OPZ_TEMA},
    {"escludi", required_argument, nullptr, OPZ_ESCLUDI},
    {"preferite", required_argument, nullptr, OPZ_PREFERITE},
    {"minima", required_argument, nullptr, OPZ_MINIMA},
    {"massima", required_argument, nullptr, OPZ_MASSIMA},
    {"direzioni", required_argument, nullptr, OPZ_DIREZIONI},
    {"codifica", required_argument, nullptr, OPZ_CODIFICA},
    {"senza-cache", no_argument, nullptr, OPZ_SENZA_CACHE},
    {"quanti", required_argument, nullptr, OPZ_QUANTI},
    {"frasi", required_argument, nullptr, OPZ_FRASI},
    {"processi", required_argument, nullptr, OPZ_PROCESSI},
    {"riempimento", required_argument, nullptr, OPZ_RIEMPIMENTO},
    {"vocabolario", required_argument, nullptr, OPZ_VOCABOLARIO},
    {"formato", required_argument, nullptr, OPZ_FORMATO},
    {"file-separati", no_argument, nullptr, OPZ_FILE_SEPARATI},
    {"senza-accenti", no_argument, nullptr, OPZ_SENZA_ACCENTI},
    {"forma", required_argument, nullptr, OPZ_FORMA},
    {"servi", optional_argument, nullptr, OPZ_SERVI},
    {"indirizzo", required_argument, nullptr, OPZ_INDIRIZZO},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0}};

// A printf format: the side bounds, the largest seed, the limit without a terminal.
static const char* const AIUTO =
    "Uso: dorvelta [opzioni] [dizionario]\n"
    "Compone un dorvelta: un quadrato riempito di parole del dizionario (se non\n"
    "indicato, \"dizio.txt\"), in otto direzioni, con alcune caselle \"=\" riservate\n"
    "alla soluzione. Il risultato va in un file di testo: la griglia e le righe\n"
    "del dizionario delle parole usate.\n"
    "\n"
    "  -l, --lato N          lato del quadrato, da %d a %d (allora non viene chiesto);\n"
    "                        per un gioco fino a 30, o LxA (come 20x12) per un\n"
    "                        rettangolo di L colonne e A righe, ognuna da 5 a 30\n"
    "      --forma F         per un gioco, la griglia a forma di cerchio, cuore,\n"
    "                        stella, rombo, croce, triangolo, ovale o albero, grande\n"
    "                        quanto il lato; o la forma di un file: di testo, righe\n"
    "                        con # (o una lettera) per una casella e . o spazio per\n"
    "                        nessuna, oppure un PNG in bianco e nero (il nero sono\n"
    "                        le caselle) portato alla misura del lato\n"
    "  -s, --soluzione N     caselle della soluzione, da 1 al massimo del lato (allora\n"
    "                        non viene chiesto); i massimi sono nel manuale\n"
    "  -f, --frase TESTO     la frase della soluzione: le sue lettere (spazi,\n"
    "                        apostrofi, punteggiatura e cifre esclusi) danno il\n"
    "                        numero di caselle e riempiono le caselle \"=\"\n"
    "                        nell'ordine di lettura nelle pagine stampate, nel\n"
    "                        JSON e nella pagina HTML (il risultato tiene gli \"=\")\n"
    "      --seme N          seme dei numeri casuali, da 0 a %u, al posto\n"
    "                        dell'ora: lo stesso seme rifà lo stesso gioco\n"
    "      --tentativi N     rinuncia dopo N tentativi falliti (stato 1)\n"
    "      --secondi N       rinuncia dopo N secondi di ricerca (stato 1); 0 per nessun\n"
    "                        limite. Se lo standard input non è un terminale, il\n"
    "                        limite è di %ld secondi\n"
    "  -o, --uscita FILE     file del risultato (se non indicato, \"output.txt\");\n"
    "                        \"-\" manda il risultato, il PDF, il JSON o la pagina\n"
    "                        HTML (uno solo) sull'uscita standard, e i messaggi\n"
    "                        sullo standard error\n"
    "      --pdf FILE        il gioco da stampare in PDF: due pagine, il gioco\n"
    "                        con l'elenco delle parole e la soluzione (tre se\n"
    "                        l'elenco non sta leggibile con la griglia); per un\n"
    "                        libro, un PDF solo con tutti i giochi numerati e le\n"
    "                        soluzioni in fondo\n"
    "      --formato F       misura delle pagine: A4 (il solito), A5, lettera o 6x9\n"
    "                        (pollici)\n"
    "      --file-separati   in un libro con --pdf, anche il PDF di ogni gioco\n"
    "                        nella cartella (puzzle-001.pdf, ...)\n"
    "      --senza-accenti   le lettere della griglia senza accenti (È come E) nelle\n"
    "                        pagine, nel JSON e nella pagina HTML; l'elenco li tiene,\n"
    "                        e nessuna parola si legge due volte anche senza accenti\n"
    "      --svg FILE        le stesse due pagine in SVG: FILE e FILE-soluzione\n"
    "      --png FILE        le stesse due pagine in PNG a 150 punti per pollice:\n"
    "                        FILE e FILE-soluzione\n"
    "      --json FILE       il gioco in JSON, per altri programmi: griglia, caselle\n"
    "                        della soluzione, frase e parole con posizione e verso\n"
    "      --html FILE       il gioco da risolvere nel browser: una pagina sola,\n"
    "                        senza collegamenti; FILE#soluzione mostra la soluzione\n"
    "      --titolo TESTO    titolo del gioco (se non indicato, \"Crucipuzzle\"); in\n"
    "                        un libro con --pdf, anche il titolo del frontespizio\n"
    "      --tema FILE       parole del tema, una per riga: entrano tutte per prime,\n"
    "                        una volta ciascuna, e il resto viene dal dizionario\n"
    "      --escludi FILE    parole da non usare mai, una per riga\n"
    "      --preferite FILE  parole da mettere per prime dove c'è posto, una per\n"
    "                        riga: a differenza del tema non sono obbligatorie\n"
    "      --vocabolario V   le parole del dizionario che il gioco usa: facile (le\n"
    "                        più comuni, per bambini), normale (quelle che un\n"
    "                        lettore conosce; il solito per i giochi) o ampio\n"
    "                        (tutte); le parole del tema entrano sempre\n"
    "      --minima N        lunghezza minima delle parole del dizionario (4)\n"
    "      --massima N       lunghezza massima delle parole del dizionario (il lato)\n"
    "      --direzioni D     le direzioni delle parole: facile (E,S), medio\n"
    "                        (E,S,SE,NE), difficile (tutte, il solito) o un elenco\n"
    "                        tra N, NE, E, SE, S, SO, O, NO; E va da sinistra a\n"
    "                        destra, S dall'alto in basso\n"
    "      --codifica C      come leggere i file di parole: utf8, latin1 o cp437\n"
    "                        (se non indicato, lo capisce dai byte di ogni file)\n"
    "      --quanti N        un libro di N giochi, con i semi da S a S+N-1 (S da\n"
    "                        --seme, altrimenti dall'ora), su tutti i processori;\n"
    "                        con il riempimento lungo nessuna parola fuori tema\n"
    "                        torna in più di un decimo dei giochi (in uno solo,\n"
    "                        sotto i 10), se no ognuno è il gioco di una corsa\n"
    "                        con quel seme: i risultati puzzle-001.txt, ... (e\n"
    "                        le pagine e i file puzzle-001.pdf, .json, ... se\n"
    "                        chiesti) vanno nella cartella data con -o (se non\n"
    "                        indicata, \"libro\")\n"
    "      --frasi FILE      una frase per riga: il gioco i-esimo del libro ha la\n"
    "                        frase della riga i-esima (senza --quanti, un gioco\n"
    "                        per riga)\n"
    "      --processi N      giochi del libro composti insieme (se non indicato,\n"
    "                        uno per processore)\n"
    "      --riempimento R   come si riempie un gioco (frase, pagine, JSON, HTML,\n"
    "                        libro): lungo (il solito) preferisce parole lunghe,\n"
    "                        classico usa la ricerca della corsa semplice\n"
    "      --senza-cache     non usa e non scrive le tabelle del dizionario tenute\n"
    "                        fra una corsa e l'altra (in $XDG_CACHE_HOME/dorvelta,\n"
    "                        altrimenti ~/.cache/dorvelta)\n"
    "      --servi [PORTA]   apre la pagina per comporre i giochi nel browser\n"
    "                        all'indirizzo http://127.0.0.1:PORTA/ (8080 se non\n"
    "                        indicata); Ctrl-C la chiude. Con --secondi N, il tempo\n"
    "                        massimo di ogni gioco (5 secondi se non indicato)\n"
    "      --indirizzo A     con --servi, l'indirizzo su cui ascoltare (127.0.0.1)\n"
    "  -h, --help            mostra questo aiuto ed esce\n"
    "  -V, --version         mostra la versione ed esce\n"
    "\n"
    "Durante la ricerca: Esc rinuncia, Invio ricomincia da capo. Alla fine di ogni\n"
    "corsa riuscita viene mostrato il seme usato.\n"
    "Stato d'uscita: 0 risultato scritto o Esc premuto; 1 errore, risposta\n"
    "rifiutata o limite raggiunto; 2 opzione sconosciuta o valore errato.\n"
    "Un dizionario in UTF-8 è letto per caratteri (\"città\" ha cinque\n"
    "lettere), uno in Latin-1 o in code page 437 byte per byte. Manuale:\n"
    "man dorvelta\n";

// Returns the usage status 2 so that a caller can report and leave in one statement. The format
// needs no final newline, since the usage lines that follow begin with one.
int uso_errato(const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    fprintf(stderr, "dorvelta: ");
    vfprintf(stderr, formato, ap);
    va_end(ap);
    fprintf(stderr, "\nUso: dorvelta [opzioni] [dizionario]\n"
                    "Prova \"dorvelta --help\" per l'elenco delle opzioni.\n");
    return 2;
}

// A whole decimal number from `minimo` to `massimo`, else 0 (and *valore unchanged).
static int numero(const char* testo, long minimo, long massimo, long* valore)
{
    // strtoll would skip leading spaces and take a plus sign; testing the first character refuses
    // " 5" and "+5", and the empty text too.
    if (!(testo[0] >= '0' && testo[0] <= '9') && testo[0] != '-')
        return 0;
    char* fine;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good number fail.
    errno = 0;
    long long n = strtoll(testo, &fine, 10);
    // The text must end where the number does: "12a" stops at the a, and a lone "-" converts
    // nothing and stops at itself, so both are refused. The range is tested on the long long,
    // before it is narrowed to long.
    if (*fine != 0 || errno != 0 || n < minimo || n > massimo)
        return 0;
    *valore = static_cast<long>(n);
    return 1;
}

// Keeps the phrase and its letters; their count, -1 when it is not valid UTF-8.
static int lettere_della_frase(const std::string& testo)
{
    // frase_scritta is replaced before the text is checked, so it holds the new text even when the
    // count that comes back is 0 or -1.
    frase_scritta = testo;
    return lettere_frase(frase_scritta, &frase);
}

int usa_frase(const std::string& testo)
{
    // The number of solution cells follows the phrase only when it has letters; with 0 or -1
    // soluzione_data keeps its earlier value, and the caller must look at the result before going
    // on.
    int n = lettere_della_frase(testo);
    if (n > 0)
        soluzione_data = n;
    return n;
}

void cambia_corsa(unsigned int seme_nuovo, const char* risultato, const char* pdf, const char* svg,
                  const char* png, const char* json, const char* html)
{
    // Changes just the seed and the outputs, so the other options stay as they were read. Marking
    // the seed as given makes scegli_seme return it instead of the time. The paths are kept as
    // pointers and must stay valid while the run uses them.
    seme = seme_nuovo;
    seme_dato = 1;
    output = risultato;
    file_pdf = pdf;
    file_svg = svg;
    file_png = png;
    file_json = json;
    file_html = html;
}

static const char* nome_opzione(int c)
{
    // Lets options that share a branch of applica, such as --minima and --massima, name themselves
    // in one common message.
    for (const option* o = opzioni_lunghe; o->name; o++)
        if (o->val == c)
            return o->name;
    return "?";
}

static int applica_codifica(const char* valore)
{
    static const struct {
        const char* nome;
        int codifica;
    } nomi[] = {{"utf8", CODIFICA_UTF8}, {"utf-8", CODIFICA_UTF8}, {"latin1", CODIFICA_LATIN1},
                {"latin-1", CODIFICA_LATIN1}, {"cp437", CODIFICA_CP437}};
    // Case is ignored, so UTF8 and Utf-8 both match. The names accepted here and those listed in
    // the message below have to be kept in step.
    for (const auto& n : nomi)
        if (strcasecmp(valore, n.nome) == 0) {
            imposta_codifica_forzata(n.codifica);
            return -1;
        }
    return uso_errato("--codifica vuole utf8, latin1 o cp437, non \"%s\".", valore);
}

// The word lengths given, checked against each other and against the side.
static int accorda_lunghezze()
{
    // With neither length given the constraints stay as azzera_vincoli left them at the start of
    // the reading.
    if (!minima_data && !massima_data)
        return -1;
    // A missing minimum takes the default, so that --massima alone is still compared with
    // something; a missing maximum stays 0 and is passed on as such.
    int minima = minima_data ? minima_data : LUNGHEZZA_MINIMA;
    if (massima_data && minima > massima_data)
        return uso_errato("--minima %d è più di --massima %d.", minima, massima_data);
    // lato_dato is the longer side, so for 20x12 a minimum of 15 passes, because a row can still
    // hold such a word, while with --lato 12 it is refused.
    if (lato_dato && minima > lato_dato)
        return uso_errato("--minima %d è più del lato, %d: nessuna parola ci starebbe.", minima,
                          lato_dato);
    imposta_lunghezze(minima, massima_data);
    return -1;
}

// --servi and its port, when one is given; -1 to go on, else the exit status.
static int porta_data(const char* valore)
{
    // The value is null when --servi stands alone, and porta_servi then keeps its default. The
    // same function serves a port attached to the option and one found later among the plain
    // arguments.
    servi = 1;
    if (valore && !numero(valore, 0, 65535, &porta_servi))
        return uso_errato("--servi vuole una porta da 1 a 65535, non \"%s\".", valore);
    return -1;
}

// With --servi the puzzle's options are chosen in the page: only the
// address, the seconds and the dictionary go with it. A number first among
// the other arguments is the port (--servi 8080).
static int accorda_servi(int argc, char** argv)
{
    if (!servi)
        return -1;
    // opzioni_servi counts the options allowed here and opzioni_date all those read, so a
    // difference means some other option was given. "--servi --secondi 10" counts 2 and 2 and
    // passes; adding --lato 12 makes it 3 against 2.
    if (opzioni_date > opzioni_servi)
        return uso_errato("con --servi le opzioni del gioco si scelgono nella pagina: valgono solo "
                          "--indirizzo, --secondi e il dizionario.");
    // In "--servi 8080" getopt_long leaves 8080 among the plain arguments. Moving optind past it
    // keeps leggi_opzioni from counting the port as a dictionary.
    if (argc > optind && argv[optind][0] >= '0' && argv[optind][0] <= '9') {
        if (porta_data(argv[optind]) >= 0)
            return 2;
        optind++;
    }
    // 0 would mean no limit. A limit not given is still -1 at this point and passes.
    if (limite_secondi == 0)
        return uso_errato("con --servi, --secondi vuole un numero da 1 in su: ogni gioco ha un tempo massimo.");
    return -1;
}

int leggi_lato(const char* testo, int* larghezza, int* altezza)
{
    long n = 0, a = 0;
    // Splits at the first x: "20x12" gives "20" and "12", and "12" alone a square. "20x" leaves an
    // empty second number and "20x12x3" one with trailing text, and numero refuses both. The two
    // results are written only after both numbers are accepted, so a refusal leaves the caller's
    // values alone.
    const char* per = strpbrk(testo, "xX");
    const std::string prima = per ? std::string(testo, static_cast<size_t>(per - testo)) : testo;
    if (!numero(prima.c_str(), LATO_MINIMO, LATO_MASSIMO_GIOCO, &n))
        return 0;
    a = n;
    if (per && !numero(per + 1, LATO_MINIMO, LATO_MASSIMO_GIOCO, &a))
        return 0;
    *larghezza = static_cast<int>(n);
    *altezza = static_cast<int>(a);
    return 1;
}

// --lato: a side, or a rectangle's width and height.
static int applica_lato(const char* valore)
{
    int larga = 0, alta = 0;
    if (!leggi_lato(valore, &larga, &alta)) {
        // The presence of an x tells which form the user was trying to write, and so which message
        // helps.
        if (!strpbrk(valore, "xX"))
            return uso_errato("--lato vuole un numero da %d a %d (fino a %d per un gioco), non \"%s\".", LATO_MINIMO,
                              LATO_MASSIMO, LATO_MASSIMO_GIOCO, valore);
        return uso_errato("--lato vuole larghezza per altezza, ognuna da %d a %d, come 20x12, non \"%s\".",
                          LATO_MINIMO, LATO_MASSIMO_GIOCO, valore);
    }
    // 20x12 sets 20, 20 and 12; 12x12 sets 12, 0 and 0 and is the same as --lato 12. All three are
    // assigned each time, so a repeated --lato leaves nothing of the one before.
    lato_dato = larga > alta ? larga : alta;
    larghezza_data = larga != alta ? larga : 0;
    altezza_data = larga != alta ? alta : 0;
    return -1;
}

// One option with its value; -1 to go on, else the exit status.
static int applica(int c, const char* valore)
{
    long n = 0;
    // Options whose value is a number, a known word or an address are settled and return inside
    // the switch; the title, the shape and the file names drop out of it to the checks they share
    // below.
    switch (c) {
    case 'l':
        return applica_lato(valore);
    case 's':
        // The side may come later on the line, so the bound here is the one for LATO_MASSIMO;
        // accorda compares the number with the side really given.
        if (!numero(valore, 1, massimo_pratico(LATO_MASSIMO), &n))
            return uso_errato("--soluzione vuole un numero da 1 a %d, non \"%s\".",
                              massimo_pratico(LATO_MASSIMO), valore);
        soluzione_data = static_cast<int>(n);
        return -1;
    case OPZ_SEME:
        if (!numero(valore, 0, UINT_MAX, &n))
            return uso_errato("--seme vuole un numero da 0 a %u, non \"%s\".", UINT_MAX, valore);
        seme = static_cast<unsigned int>(n);
        seme_dato = 1;
        return -1;
    case OPZ_MINIMA:
    case OPZ_MASSIMA:
        // Each length is checked alone here; whether they agree with each other and with the side
        // is left to accorda_lunghezze, once both can be known.
        if (!numero(valore, LUNGHEZZA_MINIMA, LATO_MASSIMO, &n))
            return uso_errato("--%s vuole un numero da %d a %d, non \"%s\".", nome_opzione(c),
                              LUNGHEZZA_MINIMA, LATO_MASSIMO, valore);
        (c == OPZ_MINIMA ? minima_data : massima_data) = static_cast<int>(n);
        return -1;
    case OPZ_DIREZIONI:
        // A result of 0 means the text could not be read, so it is tested before the directions
        // are put in force.
        if (!leggi_direzioni(valore))
            return uso_errato("--direzioni vuole facile, medio, difficile o direzioni tra N, NE, "
                              "E, SE, S, SO, O, NO separate da virgole, non \"%s\".",
                              valore);
        imposta_direzioni(leggi_direzioni(valore));
        return -1;
    case OPZ_CODIFICA:
        return applica_codifica(valore);
    case OPZ_RIEMPIMENTO:
        if (strcmp(valore, "classico") != 0 && strcmp(valore, "lungo") != 0)
            return uso_errato("--riempimento vuole lungo o classico, non \"%s\".", valore);
        riempimento_classico = strcmp(valore, "classico") == 0;
        return -1;
    case OPZ_VOCABOLARIO:
        livello_dato = livello_di_nome(valore);
        if (livello_dato == LIVELLO_NESSUNO)
            return uso_errato("--vocabolario vuole facile, normale o ampio, non \"%s\".", valore);
        return -1;
    case OPZ_FORMATO:
        // A negative result marks an unknown name. It is stored before the test, but the status
        // returned then ends the reading of the options.
        formato_pagine = formato_per_nome(valore);
        if (formato_pagine < 0)
            return uso_errato("--formato vuole A4, A5, lettera o 6x9, non \"%s\".", valore);
        return -1;
    case OPZ_SECONDI:
        if (!numero(valore, 0, INT_MAX, &n))
            return uso_errato("--secondi vuole un numero intero da 0 in su, non \"%s\".", valore);
        // imposta_limiti sets both limits together, so the other one is handed back unchanged;
        // this is what lets --secondi and --tentativi come in either order. The case of
        // --tentativi does the same.
        imposta_limiti(limite_tentativi, n);
        return -1;
    case OPZ_QUANTI:
    case OPZ_PROCESSI:
        if (!numero(valore, 1, 1000000, &n))
            return uso_errato("--%s vuole un numero da 1 a 1000000, non \"%s\".", nome_opzione(c),
                              valore);
        if (c == OPZ_QUANTI)
            quanti = n;
        else
            processi = n;
        return -1;
    case OPZ_SERVI:
        return porta_data(valore);
    case OPZ_INDIRIZZO:
        // Here the address is only tested as text, not parsed as an address.
        if (valore[0] == 0 || !testo_valido(valore))
            return uso_errato("--indirizzo vuole un indirizzo, come 127.0.0.1 o 0.0.0.0.");
        indirizzo_servi = valore;
        return -1;
    case OPZ_TENTATIVI:
        if (!numero(valore, 1, INT_MAX, &n))
            return uso_errato("--tentativi vuole un numero intero da 1 in su, non \"%s\".", valore);
        imposta_limiti(n, limite_secondi);
        return -1;
    }
    // The title is tested before the general check for an empty value, which would otherwise ask
    // for a file name.
    if (c == OPZ_TITOLO && (valore[0] == 0 || !testo_valido(valore)))
        return uso_errato("--titolo vuole un testo in UTF-8 senza caratteri di controllo.");
    if (valore[0] == 0)
        return uso_errato("--%s vuole il nome di un file.", nome_opzione(c));
    if (c == OPZ_TITOLO) {
        titolo = valore;
        titolo_dato = 1;
    }
    else if (c == OPZ_FRASI)
        file_frasi = valore;
    else if (c == 'o') {
        // uscita_data tells an -o given by the user from the default, even when the name is the
        // same, so that accorda replaces only the default with a book's folder.
        output = valore;
        uscita_data = 1;
    } else if (c == OPZ_PDF)
        file_pdf = valore;
    else if (c == OPZ_SVG)
        file_svg = valore;
    else if (c == OPZ_PNG)
        file_png = valore;
    else if (c == OPZ_JSON)
        file_json = valore;
    else if (c == OPZ_HTML)
        file_html = valore;
    else if (c == OPZ_TEMA)
        file_tema = valore;
    else if (c == OPZ_ESCLUDI)
        file_escludi = valore;
    else if (c == OPZ_PREFERITE)
        file_preferite = valore;
    else if (c == OPZ_FORMA)
        forma_data = forma_scritta(valore) ? forma_scritta(valore) : valore;  // "Cuore" as cuore
    return -1;
}

static bool trattino(const char* nome)
{
    // The null test is needed because an output that was not asked for is a null pointer, which
    // strcmp must not receive.
    return nome && strcmp(nome, "-") == 0;
}

int su_uscita_standard()
{
    // The SVG and PNG names are left out because uscite_standard refuses "-" for them.
    return trattino(output) || trattino(file_pdf) || trattino(file_json) || trattino(file_html);
}

// "-" names standard output: for one output at most, a single file, in a single run.
static int uscite_standard()
{
    // Comes first because these two are not among the names counted below, so a "-" given to them
    // would otherwise pass unnoticed.
    if (trattino(file_svg) || trattino(file_png))
        return uso_errato("--%s non va sull'uscita standard (\"-\"): le pagine sono due file, scegli un nome.",
                          trattino(file_svg) ? "svg" : "png");
    const char* nomi[] = {output, file_pdf, file_json, file_html};
    int quante = 0;
    // Each "-" adds 1. Since output is in the list, "-o - --pdf -" counts 2 and is refused; with
    // --pdf - alone the count is 1, because output still has its default name.
    for (const char* n : nomi)
        quante += trattino(n);
    if (quante > 1)
        return uso_errato("solo un'uscita per volta può andare sull'uscita standard (\"-\").");
    if (quante && (quanti || file_frasi))
        return uso_errato("un libro va in una cartella di file: \"-\" (l'uscita standard) non vale.");
    return -1;
}

// 1 when writing an output named `scritto` would replace the file `letto`:
// the same name, or another name for it ("./", a link to it given as
// `letto`). An output that is itself a link is replaced, not followed.
static bool e_lo_stesso(const char* scritto, const char* letto)
{
    struct stat a, b;
    // When the output does not exist yet lstat fails and the names alone decide. Otherwise the
    // device and inode together identify the file, whatever path led to it.
    return strcmp(scritto, letto) == 0 ||
           (lstat(scritto, &a) == 0 && stat(letto, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino);
}

// Two output options naming the same file would overwrite one another, and
// an output named as a word list would overwrite it: a usage error naming
// them, else -1.
static int file_distinti()
{
    // The files written, then the word lists read: one of those would be lost.
    const char* nomi[] = {output,    file_pdf,  file_svg,     file_png,       file_json,
                          file_html, file_tema, file_escludi, file_preferite,
                          forma_data && !forma_per_nome(forma_data) ? forma_data : nullptr};
    // Runs parallel to nomi: position i in both must speak of the same option, or the message
    // names the wrong one.
    const char* opzioni[] = {"uscita", "pdf", "svg", "png", "json", "html", "tema", "escludi", "preferite", "forma"};
    // The first six entries are written and the rest are only read; a new entry must go in its own
    // part of both arrays, and these counts must follow.
    const int scritti = 6, tutti = 10;
    // The first index stops at the written files, so two word lists may be the same file, which
    // costs nothing. Starting j at i + 1 compares each pair once. Two outputs are compared by name
    // alone, an output and a list by e_lo_stesso. Two outputs both named "-" do not get here, as
    // uscite_standard has already refused them.
    for (int i = 0; i < scritti; i++)
        for (int j = i + 1; j < tutti; j++)
            if (nomi[i] && nomi[j] && (j < scritti ? strcmp(nomi[i], nomi[j]) == 0 : e_lo_stesso(nomi[i], nomi[j])))
                return uso_errato("--%s e --%s indicano lo stesso file \"%s\".", opzioni[i],
                                  opzioni[j], nomi[i]);
    return -1;
}

// A theme without --titolo gives the puzzle its name: the file's, without
// folders and extension, with a capital first letter.
static void titolo_dal_tema()
{
    // Static because titolo keeps a pointer to its characters after the return; the next call that
    // reaches the assignment below reuses the same string.
    static std::string nome;
    if (!file_tema || titolo != TITOLO_PREDEFINITO)
        return;
    nome = file_tema;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    // "temi/mare.txt" becomes "mare.txt", then "mare", and at last "Mare".
    nome = nome.substr(nome.find_last_of('/') + 1);
    size_t punto = nome.find_last_of('.');
    // A dot in first place is part of the name, not the start of an extension: ".mare" stays whole
    // instead of becoming empty.
    if (punto != std::string::npos && punto > 0)
        nome.erase(punto);
    if (nome.empty() || !testo_valido(nome))  // a name with control characters is no title
        return;
    // Only the plain letters a to z are raised. A name that begins with an accented letter in
    // UTF-8 starts with a byte outside that range and is left as it is.
    if (nome[0] >= 'a' && nome[0] <= 'z')
        nome[0] = static_cast<char>(nome[0] - 'a' + 'A');
    titolo = nome.c_str();
}

// A shape, a rectangle or a side above LATO_MASSIMO make a puzzle: a run
// that makes none is told so. A shape's file is read here. -1 to go on,
// else the exit status.
static int accorda_forma()
{
    if (!forma_data && !larghezza_data && lato_dato <= LATO_MASSIMO)
        return -1;
    // Relies on accorda having already stored the phrase's letters: called earlier, a run with
    // --frase as its only sign of a puzzle would be refused here.
    const bool gioco = !frase.empty() || file_pdf || file_svg || file_png || file_json || file_html;
    if (!gioco && !quanti && !file_frasi) {
        const char* cosa = forma_data ? "--forma" : larghezza_data ? "un rettangolo" : "un lato oltre 20";
        return uso_errato("%s vale per i giochi: chiedi anche --frase, --pdf, --svg, --png, --json o --html, "
                          "o un libro con --quanti o --frasi.", cosa);
    }
    std::string errore;
    int uso = 0;
    // errore is worded in two ways: with uso set it is a whole usage message and the status is 2,
    // otherwise it completes a sentence that begins with the file's name and the status is 1.
    if (forma_data && !leggi_forma_data(forma_data, &errore, &uso)) {
        if (uso)
            return uso_errato("%s", errore.c_str());
        fprintf(stderr, "dorvelta: la forma \"%s\" %s.\n", forma_data, errore.c_str());
        return 1;
    }
    int larga, alta;
    // A side given by the user wins over the drawing's own size. Otherwise misura_del_disegno
    // returns 0 for a named shape or a PNG, and only past this test do larga and alta hold values.
    if (lato_dato || !misura_del_disegno(&larga, &alta))
        return -1;
    // A text file is drawn cell by cell: its size is the grid's.
    if (larga < LATO_MINIMO || alta < LATO_MINIMO || larga > LATO_MASSIMO_GIOCO || alta > LATO_MASSIMO_GIOCO) {
        fprintf(stderr, "dorvelta: la forma \"%s\" \xc3\xa8 di %d %s per %d %s: ognuna va da %d a %d "
                        "(con --lato la forma viene portata a quella misura).\n",
                forma_data, larga, larga == 1 ? "colonna" : "colonne", alta, alta == 1 ? "riga" : "righe",
                LATO_MINIMO, LATO_MASSIMO_GIOCO);
        return 1;
    }
    // From here on the drawing counts as if its size had been given: one of 14 columns by 9 rows
    // sets 14, 14 and 9. Setting the width also leads accorda into its branch for shapes and
    // rectangles.
    lato_dato = larga > alta ? larga : alta;
    larghezza_data = larga;
    altezza_data = alta;
    return -1;
}

// Pages asked of a build that cannot draw them: the exit status, else -1.
static int stampa_mancante()
{
    // JSON and HTML are not tested, as they do not need the drawing library. accorda comes here
    // last, so errors in the options are reported before this one.
    if ((file_pdf || file_svg || file_png) && !stampa_disponibile()) {
        fprintf(stderr, "dorvelta: compilato senza cairo, non sa scrivere PDF, SVG e PNG.\n");
        return 1;
    }
    return -1;
}

// Checks the options against one another once all are read.
static int accorda(const char* testo_frase)
{
    // The two checks return either -1 or 2, so their result can be reduced to the one usage
    // status.
    if (uscite_standard() >= 0 || file_distinti() >= 0)
        return 2;
    titolo_dal_tema();
    // The phrase is tested as a pointer, so even an empty --frase "" counts as given and conflicts
    // with the file.
    if (file_frasi && testo_frase)
        return uso_errato("--frase e --frasi non vanno insieme: la frase di ogni gioco viene dal file.");
    // At this point soluzione_data can come only from --soluzione, since the phrase's count is
    // stored further down; moving that block up would blur the two.
    if (file_frasi && soluzione_data)
        return uso_errato("--soluzione e --frasi non vanno insieme: le caselle di ogni gioco sono "
                          "le lettere della sua frase.");
    if (file_preferite && riempimento_classico)
        return uso_errato("--preferite vale solo con il riempimento lungo, non con --riempimento classico.");
    if (processi && !quanti && !file_frasi)
        return uso_errato("--processi vale solo per un libro (--quanti o --frasi).");
    if (file_separati && (!file_pdf || (!quanti && !file_frasi)))
        return uso_errato("--file-separati vale solo per un libro con --pdf.");
    // A book writes many files, so without -o the default text file name gives way to a folder
    // name.
    if ((quanti || file_frasi) && !uscita_data)
        output = "libro";
    // The puzzles' seeds run from S to S+N-1, all of them seeds a single run takes.
    if (quanti && seme_dato && quanti - 1 > static_cast<long>(UINT_MAX - seme))
        return uso_errato("con --seme %u un libro di %ld giochi passerebbe il seme più grande, %u: "
                          "al massimo --quanti %lu.",
                          seme, quanti, UINT_MAX, static_cast<unsigned long>(UINT_MAX - seme) + 1);
    // The phrase waits until here so that --soluzione may stand before or after it. "Buon Natale"
    // has 10 letters: with --soluzione 10 it passes, with 8 it is refused, and without the option
    // soluzione_data becomes 10.
    if (testo_frase) {
        int n = lettere_della_frase(testo_frase);
        if (n < 0)
            return uso_errato("--frase vuole un testo in UTF-8 senza caratteri di controllo.");
        if (n == 0)
            return uso_errato("--frase \"%s\" non ha lettere.", testo_frase);
        if (soluzione_data && soluzione_data != n)
            return uso_errato("--soluzione %d non è il numero di lettere della frase \"%s\" (%d).",
                              soluzione_data, testo_frase, n);
        soluzione_data = n;
    }
    // Must follow the phrase, which it needs to recognise a puzzle, and precede the tests below,
    // because a text drawing may set lato_dato and larghezza_data, which they read.
    int stato_forma = accorda_forma();
    if (stato_forma >= 0)
        return stato_forma;
    // A shape's or a larger grid's room is known once its cells are: chiedi_parametri checks it.
    if (forma_data || larghezza_data || lato_dato > LATO_MASSIMO) {
        // The lengths are compared with the side only now, when one taken from a drawing is known
        // as well.
        int stato = accorda_lunghezze();
        return stato >= 0 ? stato : stampa_mancante();
    }
    // Without a side the largest plain square stands in for it, so what is refused here is just
    // what would be too much for that one too. The advice to take a larger side is left out when
    // the side is already at that maximum.
    const int lato = lato_dato ? lato_dato : LATO_MASSIMO;
    const int massimo = massimo_pratico(lato);
    const char* piu_grande = lato < LATO_MASSIMO ? " o un lato più grande" : "";
    if (soluzione_data > massimo && testo_frase)
        return uso_errato("la frase ha %d lettere, troppe per il lato %d: al massimo %d si "
                          "trovano in tempi ragionevoli.\nUsa una frase più corta%s.",
                          soluzione_data, lato, massimo, piu_grande);
    if (soluzione_data > massimo)
        return uso_errato("%d caselle della soluzione sono troppe per il lato %d: al massimo %d "
                          "si trovano in tempi ragionevoli.\nUsa meno caselle%s.",
                          soluzione_data, lato, massimo, piu_grande);
    int stato = accorda_lunghezze();
    return stato >= 0 ? stato : stampa_mancante();
}

// The answer is fixed when the program is built: DORVELTA_CAIRO must be defined for the pages to
// count as available.
int stampa_disponibile()
{
#ifdef DORVELTA_CAIRO
    return 1;
#else
    return 0;
#endif
}

// Makes a second reading in the same process start like the first. Besides the globals here it
// resets the state that options leave in other modules: shapes, limits, constraints, encodings and
// vocabulary levels. A new option needs its default restored here too, or its value would carry
// over.
void azzera_opzioni()
{
    opzioni_date = 0;
    lato_dato = soluzione_data = seme_dato = 0;
    larghezza_data = altezza_data = 0;
    forma_data = nullptr;
    azzera_forme();
    seme = 0;
    file_pdf = file_svg = file_png = file_json = file_html = nullptr;
    titolo = TITOLO_PREDEFINITO;
    file_tema = file_escludi = file_preferite = nullptr;
    minima_data = massima_data = 0;
    frase.clear();
    frase_scritta.clear();
    senza_cache = 0;
    quanti = processi = 0;
    riempimento_classico = 0;
    formato_pagine = file_separati = titolo_dato = senza_accenti = 0;
    servi = opzioni_servi = 0;
    porta_servi = 8080;
    indirizzo_servi = "127.0.0.1";
    file_frasi = nullptr;
    uscita_data = 0;
    output = "output.txt";
    azzera_limiti();
    azzera_vincoli();
    azzera_codifiche();
    azzera_livelli();
}

// The long name of the option whose code is `codice`.
static const char* nome_lungo(int codice)
{
    // The loop stops at the null entry when no code matches, and "?" then stands for the name.
    const option* o = opzioni_lunghe;
    while (o->name && o->val != codice)
        o++;
    return o->name ? o->name : "?";
}

int leggi_opzioni(int* argc, char*** argv)
{
    azzera_opzioni();
    // Held back until the loop ends, because its letter count has to be compared with --soluzione,
    // which may come after it.
    const char* testo_frase = nullptr;
    // With glibc an optind of 0 makes getopt start afresh and forget where an earlier reading
    // stopped, which 1 would not fully do.
    optind = 0;
    // Silences getopt's own messages, as the ones written below take their place.
    opterr = 0;
    int c;
    // The colon that opens the short options makes a missing value come back as ':' instead of
    // '?', so it can have a message of its own.
    while ((c = getopt_long(*argc, *argv, ":l:s:f:o:hV", opzioni_lunghe, nullptr)) != -1) {
        // optind already points past the word just read, so the one before it is what the user
        // typed; it is quoted in the messages for unknown long options and missing values.
        const char* scritta = (*argv)[optind - 1];
        opzioni_date++;
        opzioni_servi += c == OPZ_SERVI || c == OPZ_INDIRIZZO || c == OPZ_SECONDI;
        // A long option without a value given one ("--help=x") comes back as its own letter.
        if (c == '?' && optopt && strncmp(scritta, "--", 2) == 0)
            return uso_errato("l'opzione \"--%s\" non vuole un valore.", nome_lungo(optopt));
        // optopt holds the letter of an unknown short option and is 0 for an unknown long one,
        // which the next test reports with the whole word.
        if (c == '?' && optopt)
            return uso_errato("opzione sconosciuta \"-%c\".", optopt);
        if (c == '?')
            return uso_errato("opzione sconosciuta \"%s\".", scritta);
        if (c == ':')
            return uso_errato("all'opzione \"%s\" manca il valore.", scritta);
        // Help and version end the reading at once: options further on are not looked at and the
        // checks between options are skipped, though a wrong value earlier on the line has already
        // been reported.
        if (c == 'h') {
            // The arguments must match AIUTO's conversions in order and type: %d, %d, %u and %ld.
            // Since the text is a format, a percent sign added to it has to be doubled.
            printf(AIUTO, LATO_MINIMO, LATO_MASSIMO, UINT_MAX, SECONDI_SENZA_TERMINALE);
            return 0;
        }
        if (c == 'V') {
            fputs(VERSIONE, stdout);
            return 0;
        }
        if (c == 'f') {
            testo_frase = optarg;
            continue;
        }
        // These options carry no value, so optarg is null; they must be handled before applica,
        // which reads the first character of the value of whatever its switch does not settle.
        if (c == OPZ_SENZA_CACHE || c == OPZ_FILE_SEPARATI || c == OPZ_SENZA_ACCENTI) {
            (c == OPZ_SENZA_CACHE ? senza_cache : c == OPZ_FILE_SEPARATI ? file_separati : senza_accenti) = 1;
            continue;
        }
        int stato = applica(c, optarg);
        if (stato >= 0)
            return stato;
    }
    // Checks between options wait for the end of the loop, so they do not depend on the order of
    // the words. accorda_servi comes after and may move optind past a port, so it has to run
    // before the leftover arguments are counted.
    int stato = accorda(testo_frase);
    if (stato < 0)
        stato = accorda_servi(*argc, *argv);
    if (stato >= 0)
        return stato;
    // The options' order left the other arguments at the end: one dictionary at most.
    if (*argc - optind > 1)
        return uso_errato("un dizionario solo: \"%s\" e \"%s\" sono due.", (*argv)[optind],
                          (*argv)[optind + 1]);
    // Saved because the shift leaves argv[0] on the last word consumed. For "dorvelta -l 12
    // mio.txt" argc is 4 and optind 3: argc becomes 2, argv moves to "12", and that slot takes the
    // program's name, leaving "dorvelta mio.txt". Only the slot changes, so pointers already taken
    // to the option values stay good.
    char* programma = (*argv)[0];
    *argc -= optind - 1;
    *argv += optind - 1;
    (*argv)[0] = programma;
    return -1;
}

unsigned int scegli_seme()
{
    // The time is stored in seme, but seme_dato stays 0, so without a given seed every call reads
    // the clock again; whoever needs the seed in use should read seme, not call this twice.
    if (!seme_dato)
        seme = static_cast<unsigned int>(time(nullptr));
    return seme;
}
