// Test harness: a program on a pseudo-terminal, driven and watched with bounded waits.
#include "tests/pty_util.h"
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

// Runs a program on a new pseudo-terminal and lets a test type to it, read it and wait for it
// within a time limit. pty_avvia prepares everything, forks, and keeps both ends of the terminal
// in the processo_pty; what the child writes then piles up in letto, or in uscita_pipe when
// standard output is a pipe. The waits keep reading while they check their condition, since a
// child facing a full terminal buffer would block. pty_chiudi ends a run, finished or not.
extern char** environ;

// The steady clock does not jump when the system time is set, so deadlines computed from it hold.
static long long adesso_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

static bool variabile_di_locale(const std::string& voce)
{
    // LC_ matches as a prefix and so covers LC_ALL, LC_CTYPE and the rest. The parent's language
    // must not decide the child's messages.
    return voce.rfind("LANG=", 0) == 0 || voce.rfind("LANGUAGE=", 0) == 0 || voce.rfind("LC_", 0) == 0;
}

static std::string nome_variabile(const std::string& voce)
{
    return voce.substr(0, voce.find('='));
}

// The parent's terminal and colour wishes are not the test's: TERM is xterm
// and NO_COLOR unset unless the test says otherwise.
static std::vector<std::string> ambiente_figlio(const std::vector<std::string>& aggiunte)
{
    std::vector<std::string> voci;
    std::vector<std::string> date = aggiunte;
    bool term_dato = false;
    // "TERM=" counts as given, which lets a test run with an empty TERM instead of the default.
    for (const std::string& a : aggiunte)
        term_dato = term_dato || nome_variabile(a) == "TERM";
    if (!term_dato)
        date.push_back("TERM=xterm");
    for (char** e = environ; *e; e++) {
        std::string voce = *e;
        const std::string nome = nome_variabile(voce);
        // An inherited variable gives way to one of the same name from the test, so no name
        // reaches the child with two values. TERM and NO_COLOR are dropped in every case.
        bool sostituita = nome == "TERM" || nome == "NO_COLOR";
        for (const std::string& a : date)
            sostituita = sostituita || nome_variabile(a) == nome;
        if (!variabile_di_locale(voce) && !sostituita)
            voci.push_back(voce);
    }
    voci.insert(voci.end(), date.begin(), date.end());
    return voci;
}

// The pointers lead into the strings of voci, which must outlive the result and stay unchanged.
// The closing null is how execve finds the end.
static std::vector<char*> puntatori(std::vector<std::string>* voci)
{
    std::vector<char*> v;
    for (std::string& s : *voci)
        v.push_back(&s[0]);
    v.push_back(nullptr);
    return v;
}

static void senza_eredita(int fd)
{
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] static void esegui_figlio(int slave, int pipe_scrittura, int pipe_ingresso,
                                      const opzioni_pty& o, char* const* argv, char* const* envp)
{
    // Starts a new session with the slave as controlling terminal and as descriptors 0, 1 and 2.
    // Without it Ctrl-C would not become SIGINT for the child. The redirections must come after
    // it, or it would overwrite them.
    if (login_tty(slave) != 0)
        _exit(126);
    if (o.ingresso == INGRESSO_NULLO) {
        int nullo = open("/dev/null", O_RDONLY);
        dup2(nullo, STDIN_FILENO);
    } else if (o.ingresso == INGRESSO_TESTO) {
        dup2(pipe_ingresso, STDIN_FILENO);
    }
    if (o.uscita_su_pipe)
        dup2(pipe_scrittura, STDOUT_FILENO);
    int segnali[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
    for (int s : segnali)
        signal(s, SIG_DFL);  // the test runner may ignore some; the child must not inherit that
    // A blocked signal stays blocked across exec, so the mask is emptied as well.
    sigset_t vuoto;
    sigemptyset(&vuoto);
    sigprocmask(SIG_SETMASK, &vuoto, nullptr);
    if (!o.cartella.empty() && chdir(o.cartella.c_str()) != 0)
        _exit(126);
    // Returns only on failure; the child then leaves with 127, while 126 means that its terminal
    // or directory could not be set up.
    execve(argv[0], argv, envp);
    _exit(127);
}

// The stdin pipe is filled before the child starts; the text must fit in the pipe's buffer.
static bool prepara_ingresso(const opzioni_pty& o, int tubo[2])
{
    tubo[0] = tubo[1] = -1;
    if (o.ingresso != INGRESSO_TESTO)
        return true;
    if (pipe2(tubo, O_CLOEXEC) != 0)
        return false;
    ssize_t n = write(tubo[1], o.testo_ingresso.data(), o.testo_ingresso.size());
    // With the write end closed, the child meets the end of input right after the text instead of
    // waiting for more.
    close(tubo[1]);
    tubo[1] = -1;
    return n == static_cast<ssize_t>(o.testo_ingresso.size());
}

bool pty_avvia(processo_pty* p, const std::string& programma, const std::vector<std::string>& argomenti,
               const opzioni_pty& opzioni)
{
    std::vector<std::string> args = {programma};
    args.insert(args.end(), argomenti.begin(), argomenti.end());
    std::vector<std::string> env = ambiente_figlio(opzioni.ambiente);
    // Built before the fork because allocating memory is not async-signal-safe, and the child may
    // only use what is ready.
    std::vector<char*> argv = puntatori(&args), envp = puntatori(&env);

    winsize ws = {};
    ws.ws_row = static_cast<unsigned short>(opzioni.righe);
    ws.ws_col = static_cast<unsigned short>(opzioni.colonne);
    if (openpty(&p->master, &p->slave, nullptr, nullptr, &ws) != 0)
        return false;
    senza_eredita(p->master);
    // Recorded before the child exists, so a test can later compare the terminal with how the
    // program found it.
    tcgetattr(p->master, &p->prima);
    int uscita[2] = {-1, -1}, ingresso[2];
    if (opzioni.uscita_su_pipe && pipe2(uscita, O_CLOEXEC) != 0)
        return false;
    if (!prepara_ingresso(opzioni, ingresso))
        return false;
    p->pid = fork();
    if (p->pid == 0)
        esegui_figlio(p->slave, uscita[1], ingresso[0], opzioni, argv.data(), envp.data());
    // The parent's copy of the write end has to go, or the pipe would never report its end after
    // the child exits.
    if (uscita[1] >= 0)
        close(uscita[1]);
    if (ingresso[0] >= 0)
        close(ingresso[0]);
    p->pipe_uscita = uscita[0];
    // The slave stays open here on purpose: with no slave open, reading the master on Linux fails
    // with EIO once the child is gone, and the final settings could not be checked. The flag keeps
    // it from programs started later.
    senza_eredita(p->slave);
    return p->pid > 0;
}

bool pty_scrivi(processo_pty* p, const std::string& tasti)
{
    size_t fatti = 0;
    // A write may take only part of the keys or be interrupted by a signal; the loop resumes from
    // the first byte not yet taken.
    while (fatti < tasti.size()) {
        ssize_t n = write(p->master, tasti.data() + fatti, tasti.size() - fatti);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        fatti += static_cast<size_t>(n);
    }
    return true;
}

// Appends what one ready descriptor holds; a pipe is closed at its end, the master never.
static void svuota(int* fd, std::string* dove, bool chiudi_alla_fine)
{
    char buf[4096];
    // One read for each ready report, as a second could block. What exceeds 4096 bytes waits for
    // the next round.
    ssize_t n = read(*fd, buf, sizeof buf);
    if (n > 0) {
        dove->append(buf, static_cast<size_t>(n));
    } else if (chiudi_alla_fine && (n == 0 || errno != EINTR)) {
        close(*fd);
        *fd = -1;
    }
}

// One poll round of at most `ms`; returns false when nothing is left to read from.
static bool leggi_una_volta(processo_pty* p, int ms)
{
    pollfd fds[2];
    int quanti = 0;
    if (p->master >= 0)
        fds[quanti++] = {p->master, POLLIN, 0};
    if (p->pipe_uscita >= 0)
        fds[quanti++] = {p->pipe_uscita, POLLIN, 0};
    if (quanti == 0)
        return false;
    // A timeout or an interrupted poll counts as true: nothing came this time, but there is still
    // something to read from.
    if (poll(fds, static_cast<nfds_t>(quanti), ms) <= 0)
        return true;
    for (int i = 0; i < quanti; i++) {
        // A closed pipe may report POLLHUP without POLLIN; it must still be read so that svuota
        // sees the end and closes it.
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        if (fds[i].fd == p->master)
            svuota(&p->master, &p->letto, false);
        else
            svuota(&p->pipe_uscita, &p->uscita_pipe, true);
    }
    return true;
}

void pty_leggi(processo_pty* p, int ms)
{
    long long fine = adesso_ms() + ms;
    // The test is resto >= 0, so a time of 0 still makes one round that does not wait.
    for (long long resto = ms; resto >= 0; resto = fine - adesso_ms())
        if (!leggi_una_volta(p, static_cast<int>(resto)))
            return;
}

// Reads until `trovato` holds or `ms` pass.
static bool attendi(processo_pty* p, int ms, bool (*trovato)(const processo_pty*, const void*), const void* dato)
{
    long long fine = adesso_ms() + ms;
    while (!trovato(p, dato)) {
        // Waits at most 20 ms at a time, or less near the deadline: with 5 ms left it waits 5. The
        // condition is tested once more at the end, so text from the last round still counts.
        long long resto = fine - adesso_ms();
        if (resto <= 0 || !leggi_una_volta(p, static_cast<int>(resto < 20 ? resto : 20)))
            return trovato(p, dato);
    }
    return true;
}

// Carries the search through the untyped pointer of attendi. It borrows the text, so it must not
// outlive the call that fills it.
struct ricerca {
    const std::string* testo;
    size_t da;
    bool nella_pipe;
};

static bool testo_presente(const processo_pty* p, const void* dato)
{
    const ricerca* r = static_cast<const ricerca*>(dato);
    const std::string& dove = r->nella_pipe ? p->uscita_pipe : p->letto;
    // A start beyond the text read so far simply finds nothing, so a test may pass the current
    // size to wait for new output only.
    return dove.find(*r->testo, r->da) != std::string::npos;
}

bool pty_attendi_testo(processo_pty* p, const std::string& testo, int ms, size_t da)
{
    ricerca r = {&testo, da, false};
    return attendi(p, ms, testo_presente, &r);
}

bool pty_attendi_pipe(processo_pty* p, const std::string& testo, int ms)
{
    ricerca r = {&testo, 0, true};
    return attendi(p, ms, testo_presente, &r);
}

bool pty_attendi_termios(processo_pty* p, bool (*condizione)(const termios&), int ms)
{
    long long fine = adesso_ms() + ms;
    termios t;
    // A change of terminal settings wakes no poll, so they are asked for again about every 5 ms,
    // with the output drained in between.
    while (!(pty_termios(p, &t) && condizione(t))) {
        if (adesso_ms() >= fine)
            return false;
        pty_leggi(p, 5);
    }
    return true;
}

bool pty_segnale(processo_pty* p, int segnale)
{
    // After the child has been reaped its number may belong to another process, so no signal is
    // sent then.
    return p->pid > 0 && !p->finito && kill(p->pid, segnale) == 0;
}

static bool raccogli(processo_pty* p, int opzioni)
{
    if (p->finito)
        return true;
    if (p->pid <= 0)
        return false;
    int stato;
    // With WNOHANG this gives 0 while the child runs; with 0 as option it blocks until the end. A
    // child can be reaped only once, so finito remembers it and stato is valid from then on.
    pid_t r = waitpid(p->pid, &stato, opzioni);
    if (r == p->pid) {
        p->finito = true;
        p->stato = stato;
    }
    return p->finito;
}

bool pty_attendi_fine(processo_pty* p, int ms)
{
    long long fine = adesso_ms() + ms;
    while (!raccogli(p, WNOHANG)) {
        if (adesso_ms() >= fine)
            return false;
        pty_leggi(p, 10);
    }
    // Collects what the child wrote between the last reading and its end.
    pty_leggi(p, 0);
    return true;
}

bool pty_termios(const processo_pty* p, termios* t)
{
    return p->master >= 0 && tcgetattr(p->master, t) == 0;
}

bool termios_uguali(const termios& a, const termios& b)
{
    // Compares the flags and control characters one by one; comparing the whole structures would
    // include padding bytes, whose values mean nothing.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void pty_chiudi(processo_pty* p)
{
    if (p->pid > 0 && !p->finito) {
        // SIGKILL cannot be caught or ignored, so the blocking wait that follows comes to an end
        // and leaves no zombie.
        kill(p->pid, SIGKILL);
        raccogli(p, 0);
    }
    int* fds[] = {&p->master, &p->slave, &p->pipe_uscita};
    // Each descriptor becomes -1 once closed, so a second call does not close a number that has
    // since been given to something else.
    for (int* fd : fds) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}
