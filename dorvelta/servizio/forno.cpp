// The process that forks a worker for each of the page's puzzles.
#include "dorvelta/servizio/forno.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

static int controllo = -1;   // the server's end of the socket to the forking process
static pid_t forno = -1;     // that process
static long secondi_lavoro = 5;  // each worker's time limit
const int STATO_NON_AVVIATO = -1000;  // told instead of a status when the fork failed
const size_t BYTE_MESSAGGIO = 65536;  // a request's folder and arguments, at most

// In the worker: its folder, its console there, its time limit, then the
// program as the command line asks.
[[noreturn]] static void lavoratore(corsa_programma corsa, char* messaggio, size_t lungo, int risposta)
{
    // A run's own signals, as from the command line: a SIGTERM sent since the fork goes through here.
    signal(SIGCHLD, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t termina;
    sigemptyset(&termina);
    sigaddset(&termina, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &termina, nullptr);
    std::vector<char*> argomenti;
    for (size_t p = 0; p < lungo; p += strlen(messaggio + p) + 1)
        argomenti.push_back(messaggio + p);
    int nulla = open("/dev/null", O_RDONLY);
    if (argomenti.size() < 2 || chdir(argomenti[0]) != 0 || nulla < 0)
        _exit(127);
    int console = open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int errori = open("errori.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (console < 0 || errori < 0)
        _exit(127);
    dup2(nulla, STDIN_FILENO);
    dup2(console, STDOUT_FILENO);
    dup2(errori, STDERR_FILENO);
    close(nulla);
    close(console);
    close(errori);
    // Past its time the kernel ends it: the program's handler removes its temporary files.
    alarm(static_cast<unsigned int>(secondi_lavoro));
    argomenti.push_back(nullptr);
    int stato = corsa(static_cast<int>(argomenti.size()) - 2, argomenti.data() + 1);
    fflush(nullptr);
    ssize_t scritti = write(risposta, &stato, sizeof stato);
    (void)scritti;
    _exit(stato & 0xFF);
}

// The fd passed with a message, -1 when none.
static int fd_ricevuto(msghdr* m)
{
    for (cmsghdr* c = CMSG_FIRSTHDR(m); c; c = CMSG_NXTHDR(m, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
            int fd;
            memcpy(&fd, CMSG_DATA(c), sizeof fd);
            return fd;
        }
    return -1;
}

// The forking process: one message a puzzle, until the server closes or
// shuts its end; then its workers, in its own process group, are ended.
[[noreturn]] static void cuoci(corsa_programma corsa, int entrata)
{
    // The server alone decides when to stop: Ctrl-C and the terminal's signals
    // go to its process group, not this one.
    const bool gruppo_proprio = setpgid(0, 0) == 0;
    signal(SIGINT, SIG_IGN);
    sigset_t termina;
    sigemptyset(&termina);
    sigaddset(&termina, SIGTERM);
    sigprocmask(SIG_BLOCK, &termina, nullptr);  // blocked, not ignored: a worker takes it back
    signal(SIGCHLD, SIG_IGN);  // the workers are reaped by the kernel
    static char messaggio[BYTE_MESSAGGIO];
    for (;;) {
        alignas(cmsghdr) char spazio[CMSG_SPACE(sizeof(int))];
        iovec v = {messaggio, sizeof messaggio - 1};
        msghdr m = {};
        m.msg_iov = &v;
        m.msg_iovlen = 1;
        m.msg_control = spazio;
        m.msg_controllen = sizeof spazio;
        ssize_t n = recvmsg(entrata, &m, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Each worker removes its temporary files as a single run would.
            if (gruppo_proprio)
                kill(0, SIGTERM);
            _exit(0);
        }
        int risposta = fd_ricevuto(&m);
        if (risposta < 0)
            continue;
        messaggio[n] = 0;
        pid_t pid = fork();
        if (pid == 0) {
            close(entrata);
            lavoratore(corsa, messaggio, static_cast<size_t>(n), risposta);
        }
        if (pid < 0) {
            int stato = STATO_NON_AVVIATO;
            ssize_t scritti = write(risposta, &stato, sizeof stato);
            (void)scritti;
        }
        close(risposta);
    }
}

int avvia_forno(corsa_programma corsa, long secondi)
{
    int coppia[2];
    secondi_lavoro = secondi;
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, coppia) != 0)
        return 0;
    fflush(nullptr);
    forno = fork();
    if (forno == 0) {
        close(coppia[0]);
        cuoci(corsa, coppia[1]);
    }
    close(coppia[1]);
    if (forno < 0) {
        close(coppia[0]);
        return 0;
    }
    controllo = coppia[0];
    return 1;
}

static double adesso()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Sends the request with the end its worker answers on.
static int manda(const std::string& testo, int risposta)
{
    alignas(cmsghdr) char spazio[CMSG_SPACE(sizeof(int))] = {};
    iovec v = {const_cast<char*>(testo.data()), testo.size()};
    msghdr m = {};
    m.msg_iov = &v;
    m.msg_iovlen = 1;
    m.msg_control = spazio;
    m.msg_controllen = sizeof spazio;
    cmsghdr* c = CMSG_FIRSTHDR(&m);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    memcpy(CMSG_DATA(c), &risposta, sizeof risposta);
    ssize_t n;
    while ((n = sendmsg(controllo, &m, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return n == static_cast<ssize_t>(testo.size());
}

fine_lavoro lavora_nel_forno(const std::string& cartella, const std::vector<std::string>& argomenti,
                             int* stato)
{
    std::string testo = cartella + '\0';
    for (const std::string& a : argomenti)
        testo += a + '\0';
    int coppia[2];
    if (controllo < 0 || testo.size() >= BYTE_MESSAGGIO ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, coppia) != 0)
        return LAVORO_NON_AVVIATO;
    const double inizio = adesso();
    int mandato = manda(testo, coppia[1]);
    const int perche = errno;
    close(coppia[1]);
    if (!mandato) {
        close(coppia[0]);
        // Its end of the socket closed: the forking process is no more.
        return perche == EPIPE || perche == ECONNRESET ? LAVORO_FORNO_PERSO : LAVORO_NON_AVVIATO;
    }
    // The kernel ends the worker at its time; the wait here only guards against one that never ends.
    const double limite = inizio + static_cast<double>(secondi_lavoro) + 3;
    int letto = 0;
    char* dove = reinterpret_cast<char*>(stato);
    while (letto < static_cast<int>(sizeof *stato)) {
        pollfd p = {coppia[0], POLLIN, 0};
        int resta = static_cast<int>((limite - adesso()) * 1000);
        int pronti = resta > 0 ? poll(&p, 1, resta) : 0;
        if (pronti < 0 && errno == EINTR)
            continue;
        ssize_t n = pronti > 0 ? read(coppia[0], dove + letto, sizeof *stato - static_cast<size_t>(letto)) : 0;
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        letto += static_cast<int>(n);
    }
    close(coppia[0]);
    if (letto == static_cast<int>(sizeof *stato))
        return *stato == STATO_NON_AVVIATO ? LAVORO_NON_AVVIATO : LAVORO_FINITO;
    return adesso() - inizio >= static_cast<double>(secondi_lavoro) - 0.2 ? LAVORO_SCADUTO : LAVORO_INTERROTTO;
}

void ferma_lavori()
{
    if (controllo >= 0)
        shutdown(controllo, SHUT_WR);
}

void ferma_forno()
{
    if (controllo >= 0)
        close(controllo);
    controllo = -1;
    while (forno > 0 && waitpid(forno, nullptr, 0) < 0 && errno == EINTR) {
    }
    forno = -1;
}
