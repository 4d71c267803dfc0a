// A book of puzzles: worker processes forked once, each taking puzzle after puzzle, their
// files numbered in one folder.
#include "dorvelta/libro/libro.h"
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <new>
#include <string>
#include <vector>
#include "dorvelta/vocabolario/cache.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/riga/limiti.h"
#include "dorvelta/ricerca/massimi.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/regole/frase.h"
#include "dorvelta/regole/gioco.h"
#include "dorvelta/riempimento/riempimento.h"
#include "dorvelta/uscite/pagine.h"
#include "dorvelta/uscite/uscite.h"
#include "platform/file_sicuri.h"
#include "platform/fili.h"
#include "platform/terminale.h"
#include "platform/casuale.h"

const int ESCE_FRASE = 3;    // a puzzle's exit status: its phrase does not fit the square
const int ESCE_MOTIVO = 10;  // plus motivo_rinuncia: the limits ran out
const int ESCE_USCITE = 2;   // one of its outputs cannot be written (told on standard error)
const int ESCE_DISCO = 4;    // its files were not written: the disk is full
const int ESCE_DESCRITTORI = 5;  // nor for want of file descriptors
const int ESCE_MEMORIA = 6;      // nor for want of memory

static std::vector<std::string> frasi;  // the phrases of the book, one a puzzle
static std::vector<size_t> righe_frasi;  // the phrase file's line of each
static long totale = 0;                 // puzzles in the book
static std::string cartella;            // the book's folder, as -o named it
static int registro = -1;  // the puzzles' records for the book's PDF (a file in memory), -1 when none

// The phrase file's lines as they are, line breaks ("\n" or "\r\n") off; 0
// when it cannot be read.
static int righe_del_file(std::vector<std::string>* righe)
{
    FILE* f = fopen(file_frasi, "rb");
    if (!f) {
        scrivi_console("\nNon riesco a leggere il file delle frasi \"%s\".\n", file_frasi);
        return 0;
    }
    std::string riga;
    for (int c; (c = getc(f)) != EOF;) {
        if (c != '\n') {
            riga += static_cast<char>(c);
            continue;
        }
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        righe->push_back(riga);
        riga.clear();
    }
    if (!riga.empty())
        righe->push_back(riga);
    fclose(f);
    return 1;
}

static bool vuota(const std::string& riga)
{
    return riga.find_first_not_of(" \t") == std::string::npos;
}

// Takes line `numero` as a puzzle's phrase, or tells why it is left out; 1 when taken.
static int prendi_frase(const std::string& riga, size_t numero)
{
    int n = usa_frase(riga);
    if (n <= 0) {
        scrivi_console("\nLa riga %zu del file delle frasi %s: la salto.\n", numero,
                       n == 0 ? "non ha lettere" : "non è UTF-8 o ha caratteri di controllo");
        return 0;
    }
    std::string simboli = simboli_frase(riga);
    if (!simboli.empty())
        scrivi_console("\nLa frase della riga %zu ha cifre o simboli (%s) che non entrano nella "
                       "griglia: le caselle hanno solo le sue %d lettere.\n",
                       numero, simboli.c_str(), n);
    frasi.push_back(riga);
    righe_frasi.push_back(numero);
    return 1;
}

// The phrases, one a puzzle: blank lines (or of spaces only) skipped without
// a word, a line that cannot be a phrase told and skipped.
static int leggi_frasi()
{
    std::vector<std::string> righe;
    if (!righe_del_file(&righe))
        return 0;
    frasi.clear();
    righe_frasi.clear();
    size_t scartate = 0, vuote = 0;
    for (size_t i = 0; i < righe.size(); i++) {
        if (vuota(righe[i]))
            vuote++;
        else if (!prendi_frase(righe[i], i + 1))
            scartate++;
    }
    if (frasi.empty()) {
        scrivi_console("\nIl file delle frasi \"%s\" non ha nessuna frase da usare.\n", file_frasi);
        return 0;
    }
    if (vuote || scartate)
        scrivi_console("\nDal file delle frasi: %zu frasi (%zu righe vuote e %zu errate saltate).\n",
                       frasi.size(), vuote, scartate);
    return 1;
}

int prepara_libro()
{
    totale = quanti;
    cartella = output;
    if (file_frasi) {
        if (!leggi_frasi())
            return 0;
        if (totale > static_cast<long>(frasi.size())) {
            scrivi_console("\nIl file delle frasi ha %zu frasi: non bastano per %ld giochi.\n",
                           frasi.size(), totale);
            return 0;
        }
        totale = totale ? totale : static_cast<long>(frasi.size());
        usa_frase(frasi[0]);  // the dialogue shows the first one's cells
    }
    if (totale - 1 > static_cast<long>(UINT_MAX - seme)) {
        scrivi_console("\nDal seme %u i semi di %ld giochi passerebbero il più grande, %u: il "
                       "libro può averne al massimo %lu.\n",
                       seme, totale, UINT_MAX, static_cast<unsigned long>(UINT_MAX - seme) + 1);
        return 0;
    }
    struct stat st;
    if (mkdir(output, 0777) != 0 && (errno != EEXIST || stat(output, &st) != 0 || !S_ISDIR(st.st_mode))) {
        scrivi_console("\nNon riesco a fare la cartella \"%s\" per il libro.\n", output);
        return 0;
    }
    return 1;
}

// A file of puzzle i in the folder: puzzle-NNN.ext.
static std::string nome_numerato(long i, const char* estensione)
{
    std::string numero = std::to_string(i + 1);
    size_t cifre = std::max<size_t>(3, std::to_string(totale).size());
    numero.insert(0, cifre - numero.size(), '0');
    return cartella + "/puzzle-" + numero + estensione;
}

// A worker's heap: what a puzzle frees stays for the next one (never given
// back, big blocks not mapped apart), so that the pages it touched are there
// for the next. They stay small pages: a puzzle writes a few hundred KB, and
// a fresh 2 MB page is zeroed whole (a millisecond or more on a machine that
// backs fresh memory slowly).
static void memoria_operaio()
{
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// A worker's start: the keyboard stays with the book, the cache is the book's
// to write, and so is the flush of the output folder, once at the end. Its
// console goes to a file in memory, for the book to learn from it why a
// puzzle failed.
static void avvia_operaio()
{
    int nulla = open("/dev/null", O_RDWR);
    int console = memfd_create("dorvelta-console", 0);
    if (nulla >= 0) {
        dup2(nulla, STDIN_FILENO);
        dup2(console >= 0 ? console : nulla, STDOUT_FILENO);
        close(nulla);
    }
    if (console >= 0)
        close(console);
    usa_cache(0);
    cartelle_subito(0);
    memoria_operaio();
}

// A worker's console from the start of its next puzzle.
static void console_da_capo()
{
    fflush(stdout);
    if (ftruncate(STDOUT_FILENO, 0) == 0)
        lseek(STDOUT_FILENO, 0, SEEK_SET);
}

// The last thing a worker's puzzle told its console, as a reason: its last
// line that is not the search's progress, first letter small, no full stop.
static std::string ultimo_messaggio()
{
    fflush(stdout);
    char testo[8192];
    off_t fine = lseek(STDOUT_FILENO, 0, SEEK_END);
    off_t da = std::max<off_t>(0, fine - static_cast<off_t>(sizeof testo));
    ssize_t n = fine > 0 ? pread(STDOUT_FILENO, testo, static_cast<size_t>(fine - da), da) : 0;
    std::string righe(testo, static_cast<size_t>(std::max<ssize_t>(n, 0))), ultima;
    for (size_t p = 0; p < righe.size();) {
        size_t a = std::min(righe.find('\n', p), righe.size());
        std::string r = righe.substr(p, a - p);
        if (!r.empty() && r.compare(0, 12, "Sto cercando") != 0 && r != "Trovato!" && r[0] != '.')
            ultima = r;
        p = a + 1;
    }
    if (!ultima.empty() && ultima.back() == '.')
        ultima.pop_back();
    if (!ultima.empty() && ultima[0] >= 'A' && ultima[0] <= 'Z')
        ultima[0] = static_cast<char>(ultima[0] - 'A' + 'a');
    return ultima;
}

// A puzzle's record: its content as the book's PDF draws it, numbers and
// strings (their length first) one after the other.
static void metti(std::string* r, long n)
{
    r->append(reinterpret_cast<const char*>(&n), sizeof n);
}

static void metti(std::string* r, const std::string& t)
{
    metti(r, static_cast<long>(t.size()));
    r->append(t);
}

std::string registra_gioco(long numero, const contenuto_gioco& g)
{
    std::string r;
    metti(&r, numero);
    metti(&r, g.lato);
    metti(&r, static_cast<long>(g.seme));
    metti(&r, g.titolo);
    metti(&r, static_cast<long>(g.griglia.size()));
    metti(&r, static_cast<long>(g.griglia.empty() ? 0 : g.griglia[0].size()));
    for (const auto& riga : g.griglia)
        for (const std::string& lettera : riga)
            metti(&r, lettera);
    metti(&r, g.forma);
    std::string assenti;  // one byte a cell, none without a shape
    for (const auto& riga : g.assente)
        assenti.append(riga.begin(), riga.end());
    metti(&r, assenti);
    metti(&r, static_cast<long>(g.soluzione.size()));
    for (const casella_gioco& c : g.soluzione) {
        metti(&r, c.riga);
        metti(&r, c.colonna);
    }
    metti(&r, g.frase);
    metti(&r, static_cast<long>(g.parole.size()));
    for (const parola_gioco& p : g.parole) {
        metti(&r, p.parola);
        metti(&r, p.chiave);
        for (long n : {p.riga, p.colonna, p.direzione, p.lunghezza, static_cast<int>(p.tema)})
            metti(&r, n);
    }
    metti(&r, g.versi);
    std::string intero;
    metti(&intero, static_cast<long>(r.size()));
    return intero + r;
}

// Reading a record back: where it is and whether it still holds.
struct lettura_registro {
    const std::string* testo;
    size_t p, fine;
    bool buona;
};

static long prendi_numero(lettura_registro* l)
{
    long n = 0;
    if (l->buona && l->fine - l->p >= sizeof n)
        memcpy(&n, l->testo->data() + l->p, sizeof n);
    else
        l->buona = false;
    l->p += l->buona ? sizeof n : 0;
    return n;
}

static std::string prendi_testo(lettura_registro* l)
{
    long n = prendi_numero(l);
    if (n < 0 || static_cast<size_t>(n) > l->fine - l->p)
        l->buona = false;
    if (!l->buona)
        return "";
    l->p += static_cast<size_t>(n);
    return l->testo->substr(l->p - static_cast<size_t>(n), static_cast<size_t>(n));
}

// A count from a record, no more than its bytes left could hold.
static size_t prendi_quanti(lettura_registro* l)
{
    long n = prendi_numero(l);
    if (n < 0 || static_cast<size_t>(n) > l->fine - l->p)
        l->buona = false;
    return l->buona ? static_cast<size_t>(n) : 0;
}

static void prendi_parole(lettura_registro* l, contenuto_gioco* g)
{
    g->parole.resize(prendi_quanti(l));
    for (parola_gioco& p : g->parole) {
        p.parola = prendi_testo(l);
        p.chiave = prendi_testo(l);
        p.riga = static_cast<int>(prendi_numero(l));
        p.colonna = static_cast<int>(prendi_numero(l));
        p.direzione = static_cast<int>(prendi_numero(l));
        p.lunghezza = static_cast<int>(prendi_numero(l));
        p.tema = prendi_numero(l) != 0;
    }
}

int rileggi_gioco(const std::string& testo, size_t* p, long* numero, contenuto_gioco* g)
{
    lettura_registro l = {&testo, *p, testo.size(), true};
    size_t lungo = static_cast<size_t>(prendi_numero(&l));
    if (!l.buona || lungo > l.fine - l.p)
        return 0;
    l.fine = l.p + lungo;
    *numero = prendi_numero(&l);
    g->lato = static_cast<int>(prendi_numero(&l));
    g->seme = static_cast<unsigned int>(prendi_numero(&l));
    g->titolo = prendi_testo(&l);
    g->altezza = static_cast<int>(prendi_numero(&l));
    g->larghezza = static_cast<int>(prendi_numero(&l));
    if (g->lato < 1 || g->lato > 1000 || g->altezza < 0 || g->altezza > g->lato || g->larghezza < 0 ||
        g->larghezza > g->lato)
        return 0;
    g->griglia.assign(static_cast<size_t>(g->altezza), std::vector<std::string>(static_cast<size_t>(g->larghezza)));
    for (auto& riga : g->griglia)
        for (std::string& lettera : riga)
            lettera = prendi_testo(&l);
    g->forma = prendi_testo(&l);
    const std::string assenti = prendi_testo(&l);
    g->assente.clear();
    if (assenti.size() == static_cast<size_t>(g->altezza * g->larghezza) && !assenti.empty())
        for (int r = 0; r < g->altezza; r++)
            g->assente.emplace_back(assenti.begin() + r * g->larghezza, assenti.begin() + (r + 1) * g->larghezza);
    g->soluzione.resize(prendi_quanti(&l));
    for (casella_gioco& c : g->soluzione) {
        c.riga = static_cast<int>(prendi_numero(&l));
        c.colonna = static_cast<int>(prendi_numero(&l));
    }
    g->frase = prendi_testo(&l);
    prendi_parole(&l, g);
    g->versi = prendi_testo(&l);
    *p = l.fine;
    return l.buona && l.p == l.fine;
}

// In a worker, once puzzle i is made: its record for the book's PDF, in one
// write, which the records of other workers cannot split.
static void registra(long i)
{
    std::string r = registra_gioco(i, gioco);
    // Should it fail, the book finds the puzzle missing from the records and says so.
    if (registro >= 0 && write(registro, r.data(), r.size()) != static_cast<ssize_t>(r.size())) {
    }
}

// In a worker: puzzle i, made as a single run with its seed would make it;
// returns its exit status.
static int fai_gioco(int (*una_corsa)(const char*), const char* nome, long i, unsigned int primo)
{
    std::string risultato = nome_numerato(i, ".txt"), pdf = nome_numerato(i, ".pdf"),
                svg = nome_numerato(i, ".svg"), png = nome_numerato(i, ".png"),
                json = nome_numerato(i, ".json"), html = nome_numerato(i, ".html");
    unsigned int seme_gioco = primo + static_cast<unsigned int>(i);
    cambia_corsa(seme_gioco, risultato.c_str(), file_separati ? pdf.c_str() : nullptr,
                 file_svg ? svg.c_str() : nullptr, file_png ? png.c_str() : nullptr,
                 file_json ? json.c_str() : nullptr, file_html ? html.c_str() : nullptr);
    if (!frasi.empty()) {
        int n = usa_frase(frasi[i]);
        if (n > massimo_della_griglia())
            return ESCE_FRASE;
        imposta_soluzione(n);
    }
    // The long fill lays only this puzzle's share of the words, so that none comes back too often.
    dividi_parole(primo, totale, i);
    semina(seme_gioco);
    errno = 0;
    int esito = una_corsa(nome);
    if (esito == 0)
        registra(i);
    if (esito == 0 || esito == ESCE_USCITE)
        return esito;
    if (motivo_rinuncia)
        return ESCE_MOTIVO + motivo_rinuncia;
    // A failed write leaves its cause in errno: the cleaning after it does not touch it.
    return errno == ENOSPC || errno == EDQUOT ? ESCE_DISCO
           : errno == EMFILE || errno == ENFILE ? ESCE_DESCRITTORI
           : errno == ENOMEM                    ? ESCE_MEMORIA
                                                : 1;
}

// The drawing library keeps counters of its own from page to page (an SVG
// names its surfaces by them): a puzzle with pages is made in a process of
// its own, forked from the worker, as a single run would draw them afresh.
static bool pagine_chieste()
{
    return (file_pdf && file_separati) || file_svg || file_png;
}

// The status of child `pid` once it ends, as waitpid gives it; that of an
// exit with 1 when there is no such child (its fork failed).
static int attendi(pid_t pid)
{
    int stato = 1 << 8;
    while (pid > 0 && waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
    }
    return stato;
}

// Puzzle i in a process of its own; its status as waitpid gives it.
static int gioco_a_parte(int (*una_corsa)(const char*), const char* nome, long i, unsigned int primo)
{
    svuota_console();
    pid_t pid = fork();
    if (pid == 0)
        _exit(fai_gioco(una_corsa, nome, i, primo));
    return attendi(pid);
}

// The reason in words of a puzzle's status; `detto` is what the puzzle
// itself told (see motivo_scrittura), for a status with no code of its own.
static std::string perche(int stato, const char* detto = "")
{
    if (WIFSIGNALED(stato))
        return "interrotto dal segnale " + std::to_string(WTERMSIG(stato));
    int codice = WEXITSTATUS(stato);
    if (codice == ESCE_FRASE)
        return "la frase ha troppe lettere per il quadrato";
    if (codice == ESCE_USCITE)
        return "uno dei suoi file non si può scrivere";
    if (codice == ESCE_MOTIVO + RINUNCIA_TENTATIVI)
        return "tentativi esauriti";
    if (codice == ESCE_MOTIVO + RINUNCIA_SECONDI)
        return "tempo scaduto";
    if (codice == ESCE_MOTIVO + RINUNCIA_TEMA)
        return "le parole del tema non trovano posto";
    static const char* const mancanze[] = {"il disco è pieno", "non ci sono più descrittori di file",
                                           "la memoria non basta"};
    if (codice >= ESCE_DISCO && codice <= ESCE_MEMORIA)
        return detto[0] ? std::string(detto) + ": " + mancanze[codice - ESCE_DISCO]
                        : mancanze[codice - ESCE_DISCO];
    if (codice == 1 && detto[0])
        return detto;
    return "non riuscito (stato " + std::to_string(codice) + ")";
}

static void barra(long fatti)
{
    const int LARGA = 40;
    std::string pieno(static_cast<size_t>(LARGA * fatti / totale), '#');
    pieno.resize(LARGA, '.');
    scrivi_console("\r%*ld/%ld [%s]", static_cast<int>(std::to_string(totale).size()), fatti, totale,
                   pieno.c_str());
}

static timespec ora()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

static double secondi_tra(const timespec& inizio, const timespec& fine)
{
    return static_cast<double>(fine.tv_sec - inizio.tv_sec) +
           static_cast<double>(fine.tv_nsec - inizio.tv_nsec) / 1e9;
}

// Every length a path of the square can have, built once here rather than in every worker.
static void prepara_indice()
{
    for (int n = 4; n <= dimensione && n <= static_cast<int>(maxlung); n++) {
        indice_prepara(n);  // the first one builds them all
        indice_prepara_posizioni(n);
    }
    salva_tabelle();
}

// What a worker tells the book of each puzzle it made.
struct esito_gioco {
    long gioco;
    int stato;       // as waitpid would give it for a process of its own
    timespec fine;   // when it was done
    char motivo[160];  // why it failed, as it told, when its status does not say
};

// Shared by the book and its workers: the next puzzle to take, and the one
// each worker has in hand (-1 when none), told of a worker that stops halfway.
struct banco {
    std::atomic<long> prossimo;
    std::atomic<long> in_mano[1];  // one per worker, as many as were mapped
};

static size_t byte_banco(long insieme)
{
    return sizeof(banco) + sizeof(std::atomic<long>) * static_cast<size_t>(insieme);
}

// `testo` in `destinazione`, cut where a character ends if it is too long.
static void copia_motivo(const std::string& testo, char* destinazione, size_t spazio)
{
    size_t n = std::min(testo.size(), spazio - 1);
    while (n > 0 && n < testo.size() && (static_cast<unsigned char>(testo[n]) & 0xC0) == 0x80)
        n--;
    testo.copy(destinazione, n);
    destinazione[n] = 0;
}

// In worker k: puzzle after puzzle in this one process, each taken as the
// previous is done, its outcome written to `uscita`.
static void lavora(int (*una_corsa)(const char*), const char* nome, long k, banco* b,
                   unsigned int primo, int uscita)
{
    avvia_operaio();
    for (long i; (i = b->prossimo.fetch_add(1)) < totale;) {
        b->in_mano[k] = i;
        console_da_capo();
        esito_gioco e = {i,
                         pagine_chieste() ? gioco_a_parte(una_corsa, nome, i, primo)
                                          : fai_gioco(una_corsa, nome, i, primo) << 8,
                         ora(), ""};
        int codice = WIFEXITED(e.stato) ? WEXITSTATUS(e.stato) : 0;
        if (codice == 1 || (codice >= ESCE_DISCO && codice <= ESCE_MEMORIA))
            copia_motivo(ultimo_messaggio(), e.motivo, sizeof e.motivo);
        if (write(uscita, &e, sizeof e) != static_cast<ssize_t>(sizeof e))
            _exit(1);
        b->in_mano[k] = -1;
    }
    _exit(0);
}

// What the book knows of its puzzles: which were told, how many, why some failed.
struct conto_libro {
    std::vector<bool> finiti;
    long fatti;
    std::map<long, std::string> falliti;  // in seed order
    bool terminale;                       // with a progress bar
    timespec ultimo;                      // when the last puzzle told was done
};

// Puzzle i is told: made, or failed for `motivo`.
static void segna(conto_libro* c, long i, const std::string& motivo)
{
    if (i < 0 || i >= totale || c->finiti[static_cast<size_t>(i)])
        return;
    c->finiti[static_cast<size_t>(i)] = true;
    if (!motivo.empty())
        c->falliti[i] = motivo;
    c->fatti++;
    if (c->terminale)
        barra(c->fatti);
}

// Forks the workers of a round: as many as `insieme`, no more than the
// puzzles left; the pid of each (-1 when its fork failed).
static std::vector<pid_t> avvia_operai(int (*una_corsa)(const char*), const char* nome, long insieme,
                                       banco* b, unsigned int primo, int tubo[2])
{
    std::vector<pid_t> operai(static_cast<size_t>(std::min(insieme, totale - b->prossimo)), -1);
    svuota_console();
    fflush(stdout);
    for (size_t k = 0; k < operai.size(); k++) {
        b->in_mano[k] = -1;
        operai[k] = fork();
        if (operai[k] == 0) {
            close(tubo[0]);
            lavora(una_corsa, nome, static_cast<long>(k), b, primo, tubo[1]);
        }
    }
    close(tubo[1]);
    return operai;
}

static bool prima_di(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The outcomes as the workers write them, until every puzzle is told or
// every worker has stopped. They are taken a handful at a time: woken for
// each one, the book would take a processor from the workers thousands of
// times a second.
static void leggi_esiti(int entrata, conto_libro* c)
{
    const timespec PAUSA = {0, 5 * 1000 * 1000};
    esito_gioco e[64];
    while (c->fatti < totale) {
        ssize_t letti = read(entrata, e, sizeof e);
        if (letti < 0 && errno == EINTR)
            continue;
        // A worker writes each outcome whole, in one write no longer than the pipe's atomic size.
        if (letti <= 0 || letti % static_cast<ssize_t>(sizeof e[0]) != 0)
            break;
        for (size_t k = 0; k < static_cast<size_t>(letti) / sizeof e[0]; k++) {
            segna(c, e[k].gioco,
                  WIFEXITED(e[k].stato) && WEXITSTATUS(e[k].stato) == 0
                      ? ""
                      : perche(e[k].stato, e[k].motivo));
            if (prima_di(c->ultimo, e[k].fine))
                c->ultimo = e[k].fine;
        }
        if (c->fatti < totale)
            nanosleep(&PAUSA, nullptr);
    }
}

// Waits for the workers of a round; a puzzle one of them left halfway is
// told with the reason it stopped. Returns how many were running.
static long attendi_operai(const std::vector<pid_t>& operai, const banco* b, conto_libro* c)
{
    long avviati = 0;
    for (size_t k = 0; k < operai.size(); k++) {
        if (operai[k] < 0)
            continue;
        avviati++;
        int stato = attendi(operai[k]);
        long i = b->in_mano[k];
        segna(c, i, perche(WIFSIGNALED(stato) || WEXITSTATUS(stato) != 0 ? stato : 1 << 8));
    }
    return avviati;
}

// The file in memory the workers append their records to, one write each.
static int apri_registro()
{
    registro = memfd_create("dorvelta-libro", 0);
    if (registro >= 0 && fcntl(registro, F_SETFL, O_APPEND) == 0)
        return 1;
    scrivi_console("\nNon riesco a preparare il PDF del libro: manca la memoria.\n");
    if (registro >= 0)
        close(registro);
    registro = -1;
    return 0;
}

// The records the workers wrote, read back in the puzzles' order: their
// contents and numbers in the book (from 1).
static void rileggi_registro(std::vector<contenuto_gioco>* giochi, std::vector<long>* numeri)
{
    std::string testo;
    char blocco[65536];
    for (off_t da = 0;;) {
        ssize_t n = pread(registro, blocco, sizeof blocco, da);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        testo.append(blocco, static_cast<size_t>(n));
        da += n;
    }
    std::map<long, contenuto_gioco> letti;
    contenuto_gioco g;
    long i;
    for (size_t p = 0; p < testo.size() && rileggi_gioco(testo, &p, &i, &g);)
        letti[i] = g;
    for (auto& l : letti) {
        numeri->push_back(l.first + 1);
        giochi->push_back(std::move(l.second));
    }
}

// The book's one PDF from the records, after the puzzles; 1 when written.
// A puzzle made whose record is missing is told as missing from it.
static int pdf_del_libro(conto_libro* c)
{
    std::vector<contenuto_gioco> giochi;
    std::vector<long> numeri;
    rileggi_registro(&giochi, &numeri);
    std::vector<bool> dentro(static_cast<size_t>(totale), false);
    for (long n : numeri)
        dentro[static_cast<size_t>(n - 1)] = true;
    for (long i = 0; i < totale; i++)
        if (!dentro[static_cast<size_t>(i)] && !c->falliti.count(i))
            c->falliti[i] = "fatto, ma manca nel PDF del libro";
    azzera_uscite();
    if (giochi.empty()) {
        scrivi_console("\nNessun gioco riuscito: non scrivo il PDF del libro \"%s\".\n", file_pdf);
        return 0;
    }
    annuncia_dopo("\nIl libro da stampare è nel file: " + std::string(file_pdf) + "\n");
    int esito = scrivi_libro_pdf(file_pdf, giochi, numeri, titolo, titolo_dato != 0) && conferma_uscite();
    annulla_uscite();
    return esito;
}

int scrivi_libro(int (*una_corsa)(const char* nome), const char* nome)
{
    const long insieme = std::min(processi ? processi : static_cast<long>(processori()), totale);
    const unsigned int primo = seme;
    prepara_indice();
    if (!prepara_pagine())
        return 1;
    scrivi_console("\nLibro di %ld giochi nella cartella \"%s\", semi da %u, %ld alla volta.\n",
                   totale, output, primo, insieme);
    const timespec inizio = ora();
    timespec fine = inizio;
    void* mappa = mmap(nullptr, byte_banco(insieme), PROT_READ | PROT_WRITE,
                       MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mappa == MAP_FAILED) {
        scrivi_console("\nNon riesco ad avviare i processi del libro.\n");
        return 1;
    }
    if (file_pdf && !apri_registro()) {
        munmap(mappa, byte_banco(insieme));
        return 1;
    }
    banco* b = new (mappa) banco;
    b->prossimo = 0;
    conto_libro c = {std::vector<bool>(static_cast<size_t>(totale), false), 0, {},
                     isatty(STDOUT_FILENO) != 0, inizio};
    if (c.terminale)
        barra(0);
    // The workers are forked once the dictionary is loaded and the index
    // built, and share them; each keeps its own search state. Should all of
    // them stop with puzzles not yet taken, a new round takes those.
    for (int tubo[2]; b->prossimo < totale && pipe(tubo) == 0;) {
        std::vector<pid_t> operai = avvia_operai(una_corsa, nome, insieme, b, primo, tubo);
        leggi_esiti(tubo[0], &c);
        fine = c.ultimo;
        close(tubo[0]);
        if (attendi_operai(operai, b, &c) == 0)
            break;
    }
    munmap(mappa, byte_banco(insieme));
    sincronizza_cartella(cartella);  // the puzzles' names last once the book says it is done
    for (long i = 0; i < totale; i++)
        if (!c.finiti[static_cast<size_t>(i)])
            c.falliti[i] = "non fatto: il suo processo si è fermato prima";
    int pdf_scritto = registro < 0 || pdf_del_libro(&c);
    if (registro >= 0)
        close(registro);
    registro = -1;
    double durata = secondi_tra(inizio, fine);
    long riusciti = totale - static_cast<long>(c.falliti.size());
    scrivi_console("\n\nFatti %ld giochi su %ld in %.2f secondi (%.1f al secondo).\n", riusciti,
                   totale, durata, durata > 0 ? riusciti / durata : 0.0);
    // With phrases, each failed puzzle's line in their file, which blank lines left out may set apart.
    for (const auto& f : c.falliti)
        scrivi_console("Gioco %ld (seme %u%s): %s.\n", f.first + 1, primo + static_cast<unsigned int>(f.first),
                       frasi.empty() ? ""
                                     : (", riga " + std::to_string(righe_frasi[static_cast<size_t>(f.first)])).c_str(),
                       f.second.c_str());
    return c.falliti.empty() && pdf_scritto ? 0 : 1;
}

void azzera_libro()
{
    frasi.clear();
    righe_frasi.clear();
    totale = 0;
    cartella.clear();
    dividi_parole(0, 0, 0);
}
