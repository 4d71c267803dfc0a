// The real terminal behind the emulated PC: raw keyboard, ANSI screen mirror, console output.
#include "platform/terminale.h"
#include "platform/codifica.h"
#include "platform/file_sicuri.h"
#include "platform/numero.h"
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <time.h>
#include <unistd.h>

int uscita_terminale = 0;
int ingresso_terminale = 0;
int console_immediata = 0;


static std::string script_tasti;
static bool script_attivo = false;
static size_t script_pos = 0;

static bool avviato = false;
static int fd_console = STDOUT_FILENO;  // standard error once standard output carries a file
static FILE* flusso_console = stdout;
static bool terminale_utf8 = false;
static bool terminale_ansi = false;  // cursor moves by escape sequences; else plain text
static bool con_colori = false;      // colours too (not under NO_COLOR)
// Plain text: where the last cell shown left the cursor; riga -1 when console
// text has moved it somewhere unknown.
static int semplice_riga = 0, semplice_colonna = 0;
static termios termios_originale;
static volatile sig_atomic_t termios_salvato = 0;

// A byte read from the terminal but not yet handed out (the one after a lone Escape).
static int tasto_in_attesa = -1;
static bool ingresso_chiuso = false;

// ANSI colour number of each of the BIOS's eight base colours.
static const int ansi_di_bios[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Terminals that take the ANSI cursor and colour sequences, by the start of TERM.
static bool terminale_conosciuto(const char* term)
{
    static const char* const noti[] = {"xterm", "screen", "tmux", "vt1", "vt2", "linux", "rxvt",
                                       "konsole", "gnome", "alacritty", "kitty", "foot", "st-",
                                       "putty", "cygwin", "ansi", "wezterm", "iterm", "eterm",
                                       "contour", "ghostty", "mintty"};
    if (term == nullptr)
        return false;
    for (const char* n : noti)
        if (strncmp(term, n, strlen(n)) == 0)
            return true;
    return strcmp(term, "st") == 0;
}

// The byte as the terminal can show it: ASCII as is, the rest as CP437 in UTF-8 or '?'.
static void aggiungi_visibile(std::string* s, uint8_t c)
{
    if (c >= 0x20 && c < 0x7F)
        *s += static_cast<char>(c);
    else if (terminale_utf8)
        accoda_utf8(s, cp437_unicode(c));
    else
        *s += '?';
}

// Console text held back while standard output is no terminal (see
// scrivi_console_differita). A signal handler writes out what is here, so
// the length grows only once the bytes are in place.
const size_t DIFFERITA_MASSIMA = 8192;
const long NANOSECONDI_DIFFERITA = 100 * 1000 * 1000;  // the longest a text is held back
static char differita[DIFFERITA_MASSIMA];
static volatile sig_atomic_t differiti = 0;
static timespec ultimo_svuotamento = {0, 0};

// Standard output is gone (a closed pipe, a full disk): nobody can follow
// the run any more, so it ends as a failure, the terminal and the disk tidy.
static void avvisa_uscita_perduta()
{
    differiti = 0;  // nowhere to go now
    fprintf(stderr, "dorvelta: non riesco più a scrivere sull'uscita standard: mi fermo.\n");
    rimuovi_provvisori();
}

static void uscita_perduta()
{
    avvisa_uscita_perduta();
    exit(1);
}

// Writes out n bytes on the console's stream; 0 when it is gone.
static bool scrivi_byte(const char* dati, size_t n)
{
    return n == 0 || (fwrite(dati, 1, n, flusso_console) == n && fflush(flusso_console) == 0);
}

static void adesso(timespec* t)
{
    clock_gettime(CLOCK_MONOTONIC_COARSE, t);
}

// The held-back text goes out first, then s: one write for both when they fit.
static void scrivi_uscita(const char* s, size_t n)
{
    size_t tenuti = static_cast<size_t>(differiti);
    if (tenuti > 0 && n <= DIFFERITA_MASSIMA - tenuti) {
        memcpy(differita + tenuti, s, n);
        tenuti += n;
        n = 0;
    }
    differiti = 0;
    adesso(&ultimo_svuotamento);
    if (!scrivi_byte(differita, tenuti) || !scrivi_byte(s, n))
        uscita_perduta();
}

static void scrivi_uscita(const std::string& s)
{
    scrivi_uscita(s.data(), s.size());
}

void svuota_console()
{
    scrivi_uscita("", 0);
}

// At exit: the text held back, if any. A failed write ends the program
// with status 1 as it would have during the run, the terminal and the disk
// tidy, without calling exit again from inside it.
static void svuota_all_uscita()
{
    size_t tenuti = static_cast<size_t>(differiti);
    differiti = 0;
    if (scrivi_byte(differita, tenuti))
        return;
    avvisa_uscita_perduta();
    ripristina_terminale();
    _exit(1);
}

// Async-signal-safe: what is held back, written as it stands.
static void svuota_da_segnale()
{
    size_t tenuti = static_cast<size_t>(differiti);
    differiti = 0;
    for (size_t fatti = 0; fatti < tenuti;) {
        ssize_t r = write(fd_console, differita + fatti, tenuti - fatti);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return;
        fatti += static_cast<size_t>(r);
    }
}

// Looks at the user's LC_CTYPE without touching the program's own locale.
static bool locale_utf8()
{
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        return false;
    const char* codifica = nl_langinfo_l(CODESET, loc);
    bool utf8 = codifica && (strcmp(codifica, "UTF-8") == 0 || strcmp(codifica, "utf8") == 0);
    freelocale(loc);
    return utf8;
}

static void imposta_termios(const termios* t)
{
    while (tcsetattr(STDIN_FILENO, TCSANOW, t) != 0 && errno == EINTR) {
    }
}

static void modo_grezzo()
{
    termios t = termios_originale;
    t.c_lflag &= ~(ECHO | ICANON);
    t.c_lflag |= ISIG;
    t.c_iflag &= ~(ICRNL | INLCR | IGNCR);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    imposta_termios(&t);
}

static void modo_righe()
{
    termios t = termios_originale;
    t.c_lflag |= ECHO | ICANON | ISIG;
    t.c_iflag |= ICRNL;
    t.c_iflag &= ~(INLCR | IGNCR);
    imposta_termios(&t);
}

// Async-signal-safe: only tcsetattr, write and unlink.
static void pulizia_da_segnale()
{
    svuota_da_segnale();
    if (termios_salvato)
        tcsetattr(STDIN_FILENO, TCSANOW, &termios_originale);
    if (con_colori) {
        static const char reset[] = "\x1b[0m";
        ssize_t scritti = write(fd_console, reset, sizeof reset - 1);
        (void)scritti;
    }
    rimuovi_provvisori();
}

static void gestore_segnale(int segnale)
{
    int errno_salvato = errno;
    pulizia_da_segnale();
    signal(segnale, SIG_DFL);
    sigset_t insieme;
    sigemptyset(&insieme);
    sigaddset(&insieme, segnale);
    sigprocmask(SIG_UNBLOCK, &insieme, nullptr);
    raise(segnale);
    errno = errno_salvato;
}

// Ctrl-Z: the shell gets its own settings back while we are stopped, and
// ours are put back when we go on.
static void gestore_sospensione(int)
{
    int errno_salvato = errno;
    termios in_uso;
    bool salvato = termios_salvato && tcgetattr(STDIN_FILENO, &in_uso) == 0;
    if (salvato)
        tcsetattr(STDIN_FILENO, TCSANOW, &termios_originale);
    raise(SIGSTOP);
    if (salvato)
        tcsetattr(STDIN_FILENO, TCSANOW, &in_uso);
    errno = errno_salvato;
}

// Every signal whose default action ends the process and that can be caught.
static const int segnali_terminanti[] = {
    SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF,
    SIGXCPU, SIGABRT, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,    SIGTRAP, SIGSYS,    SIGIO,
    SIGPWR,  SIGSTKFLT};

static void installa_gestore(int segnale, void (*gestore)(int) = gestore_segnale)
{
    struct sigaction prima;
    if (sigaction(segnale, nullptr, &prima) == 0 && prima.sa_handler == SIG_IGN)
        return;  // e.g. SIGHUP under nohup: leave it ignored
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = gestore;
    sigemptyset(&sa.sa_mask);
    sigaction(segnale, &sa, nullptr);
}

void avvia_terminale()
{
    if (avviato)
        return;
    avviato = true;
    setvbuf(flusso_console, nullptr, _IONBF, 0);
    uscita_terminale = isatty(fd_console) ? 1 : 0;
    ingresso_terminale = isatty(STDIN_FILENO) ? 1 : 0;
    terminale_utf8 = uscita_terminale && locale_utf8();
    terminale_ansi = uscita_terminale && terminale_conosciuto(getenv("TERM"));
    const char* nessun_colore = getenv("NO_COLOR");
    con_colori = terminale_ansi && !(nessun_colore && nessun_colore[0]);
    if (ingresso_terminale && tcgetattr(STDIN_FILENO, &termios_originale) == 0)
        termios_salvato = 1;
    else
        ingresso_terminale = 0;
    atexit(ripristina_terminale);
    atexit(svuota_all_uscita);  // run before the line above: the text, then the settings
    adesso(&ultimo_svuotamento);
    // A closed pipe or a file grown past its limit then fails the write
    // itself, and the program takes its ordinary path for a failed write.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    for (int segnale : segnali_terminanti)
        installa_gestore(segnale);
    installa_gestore(SIGTSTP, gestore_sospensione);
    if (ingresso_terminale)
        modo_grezzo();
}

void console_su_errori()
{
    if (avviato)
        return;
    fd_console = STDERR_FILENO;
    flusso_console = stderr;
}

void ripristina_terminale()
{
    if (termios_salvato)
        imposta_termios(&termios_originale);
}

// The BIOS's black background is the terminal's own (49), so no box shows on a light one.
static void aggiungi_colori(std::string* s, uint8_t attributo)
{
    int primo = attributo & 0x0F, sfondo = attributo >> 4;
    char sgr[32];
    snprintf(sgr, sizeof sgr, "\x1b[%d;%dm", (primo & 8 ? 90 : 30) + ansi_di_bios[primo & 7],
             sfondo == 0 ? 49 : (sfondo & 8 ? 100 : 40) + ansi_di_bios[sfondo & 7]);
    *s += sgr;
}

static void aggiungi_posizione(std::string* s, int riga, int colonna)
{
    char cup[32];
    snprintf(cup, sizeof cup, "\x1b[%d;%dH", riga + 1, colonna + 1);
    *s += cup;
}

// Plain text reaches a cell only going down or right: line feeds, then spaces.
static void cella_semplice(int riga, int colonna, uint8_t carattere)
{
    std::string s;
    if (semplice_riga < 0 || riga > semplice_riga) {
        s.append(semplice_riga < 0 ? 1 : static_cast<size_t>(riga - semplice_riga), '\n');
        semplice_colonna = 0;
    } else if (riga < semplice_riga || colonna < semplice_colonna) {
        return;  // a dumb terminal cannot go back there
    }
    s.append(static_cast<size_t>(colonna - semplice_colonna), ' ');
    aggiungi_visibile(&s, carattere);
    semplice_riga = riga;
    semplice_colonna = colonna + 1;
    scrivi_uscita(s);
}

void terminale_cella(int riga, int colonna, uint8_t carattere, uint8_t attributo)
{
    if (!uscita_terminale || riga < 0 || colonna < 0)
        return;
    if (!terminale_ansi) {
        cella_semplice(riga, colonna, carattere);
        return;
    }
    std::string s;
    aggiungi_posizione(&s, riga, colonna);
    if (con_colori)
        aggiungi_colori(&s, attributo);
    aggiungi_visibile(&s, carattere);
    if (con_colori)
        s += "\x1b[0m";
    scrivi_uscita(s);
}

void terminale_cursore(int riga, int colonna)
{
    if (!terminale_ansi || riga < 0 || colonna < 0)
        return;
    std::string s;
    aggiungi_posizione(&s, riga, colonna);
    scrivi_uscita(s);
}

void terminale_pulisci()
{
    semplice_riga = semplice_colonna = 0;
    if (terminale_ansi)
        scrivi_uscita(con_colori ? "\x1b[0m\x1b[2J\x1b[H" : "\x1b[2J\x1b[H");
}

static std::string formatta(const char* formato, va_list ap)
{
    va_list copia;
    va_copy(copia, ap);
    char breve[512];
    int n = vsnprintf(breve, sizeof breve, formato, ap);
    std::string testo;
    if (n >= static_cast<int>(sizeof breve)) {
        testo.resize(static_cast<size_t>(n) + 1);
        vsnprintf(&testo[0], testo.size(), formato, copia);
        testo.resize(static_cast<size_t>(n));
    } else if (n > 0) {
        testo.assign(breve, static_cast<size_t>(n));
    }
    va_end(copia);
    return testo;
}

void scrivi_console(const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    std::string testo = formatta(formato, ap);
    va_end(ap);
    if (!testo.empty())
        semplice_riga = -1;
    scrivi_uscita(testo);
}

void scrivi_console_differita(const char* formato, ...)
{
    va_list ap;
    va_start(ap, formato);
    std::string testo = formatta(formato, ap);
    va_end(ap);
    if (!avviato || uscita_terminale || console_immediata) {
        scrivi_console("%s", testo.c_str());
        return;
    }
    size_t tenuti = static_cast<size_t>(differiti);
    timespec ora;
    adesso(&ora);
    long passati = (ora.tv_sec - ultimo_svuotamento.tv_sec) * 1000000000L +
                   (ora.tv_nsec - ultimo_svuotamento.tv_nsec);
    if (testo.size() > DIFFERITA_MASSIMA - tenuti || passati >= NANOSECONDI_DIFFERITA) {
        scrivi_uscita(testo);
        return;
    }
    memcpy(differita + tenuti, testo.data(), testo.size());
    differiti = static_cast<sig_atomic_t>(tenuti + testo.size());
}

int leggi_intero(int* valore)
{
    svuota_console();
    if (!ingresso_terminale)
        return leggi_numero(stdin, valore);
    if (tasto_in_attesa >= 0) {
        ungetc(tasto_in_attesa, stdin);
        tasto_in_attesa = -1;
    }
    modo_righe();
    int letti = leggi_numero(stdin, valore);
    modo_grezzo();
    return letti;
}

void tasti_simulati(const char* tasti, int n)
{
    script_attivo = tasti != nullptr;
    script_tasti = tasti ? std::string(tasti, n) : std::string();
    script_pos = 0;
}

static int kbhit_script()
{
    if (script_pos >= script_tasti.size())
        return 0;
    if (script_tasti[script_pos] != 0)
        return 1;
    script_pos++;
    return 0;
}

static int getch_script()
{
    if (script_pos < script_tasti.size() && script_tasti[script_pos] != 0)
        return static_cast<unsigned char>(script_tasti[script_pos++]);
    return 0;
}

static bool byte_pronto()
{
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    int r;
    while ((r = poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    return r > 0 && (p.revents & POLLIN);
}

// One byte from the terminal, waiting for it; -1 at end of input or on error.
static int leggi_byte()
{
    unsigned char c;
    ssize_t r;
    while ((r = read(STDIN_FILENO, &c, 1)) < 0 && errno == EINTR) {
    }
    if (r == 1)
        return c;
    ingresso_chiuso = true;  // a hung-up terminal would otherwise poll ready for ever
    return -1;
}

// One byte only if it is already there.
static int byte_se_pronto()
{
    return byte_pronto() ? leggi_byte() : -1;
}

// Drops the rest of a CSI (ESC [ params final) or SS3 (ESC O final) sequence.
static void scarta_sequenza(int introduttore)
{
    if (introduttore == 'O') {
        byte_se_pronto();
        return;
    }
    int c;
    while ((c = byte_se_pronto()) >= 0)
        if (c >= 0x40 && c <= 0x7E)
            return;
}

static int prossimo_byte()
{
    if (tasto_in_attesa < 0)
        return leggi_byte();
    int c = tasto_in_attesa;
    tasto_in_attesa = -1;
    return c;
}

static int getch_terminale()
{
    int c = prossimo_byte();
    if (c < 0)
        return 0;
    if (c != TASTO_ESC)
        return c;
    int dopo = byte_se_pronto();
    if (dopo == '[' || dopo == 'O') {
        scarta_sequenza(dopo);
        return 0;  // an arrow or function key, not Escape
    }
    tasto_in_attesa = dopo;
    return TASTO_ESC;
}

int kbhit()
{
    if (script_attivo)
        return kbhit_script();
    if (!ingresso_terminale || ingresso_chiuso)
        return 0;
    return tasto_in_attesa >= 0 || byte_pronto() ? 1 : 0;
}

int getch()
{
    svuota_console();
    if (script_attivo)
        return getch_script();
    if (!ingresso_terminale || ingresso_chiuso)
        return 0;
    return getch_terminale();
}

void azzera_tasti()
{
    tasti_simulati(nullptr, 0);
    tasto_in_attesa = -1;
}
