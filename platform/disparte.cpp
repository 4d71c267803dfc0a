// Work left to a process of its own: forked, detached, and on its way.
#include "platform/disparte.h"
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <vector>

// Every descriptor from `da` up closed but those in `tenuti` (sorted).
static void chiudi_altri(int da, const std::vector<int>& tenuti)
{
    for (int t : tenuti) {
        if (t < da)
            continue;
        if (t > da && close_range(static_cast<unsigned int>(da), static_cast<unsigned int>(t - 1), 0) != 0)
            for (int fd = da; fd < t; fd++)
                close(fd);
        da = t + 1;
    }
    if (close_range(static_cast<unsigned int>(da), UINT_MAX, 0) != 0)
        for (long fd = da, fine = sysconf(_SC_OPEN_MAX); fd < fine; fd++)
            close(static_cast<int>(fd));
}

// The child's start: no terminal, no inherited pipes, default signals.
static void stacca(const int* tenuti, int quanti)
{
    setsid();
    if (chdir("/") != 0) {
        // The work uses whole paths: the folder it started in merely stays in use.
    }
    const int nulla = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int fd = 0; fd <= 2; fd++)
        if (nulla >= 0 && nulla != fd)
            dup2(nulla, fd);
    std::vector<int> tieni(tenuti, tenuti + quanti);
    std::sort(tieni.begin(), tieni.end());
    chiudi_altri(3, tieni);
    sigset_t tutti;
    sigfillset(&tutti);
    sigprocmask(SIG_UNBLOCK, &tutti, nullptr);
    for (int s = 1; s < NSIG; s++)
        if (s != SIGKILL && s != SIGSTOP)
            signal(s, SIG_DFL);
}

// The child kept off the caller's processor: left to itself the system
// often starts it there, where it holds up the caller's last steps and end.
static void altrove(pid_t figlio)
{
    cpu_set_t insieme;
    const int qui = sched_getcpu();
    if (qui < 0 || sched_getaffinity(0, sizeof insieme, &insieme) != 0 || !CPU_ISSET(qui, &insieme) ||
        CPU_COUNT(&insieme) < 2)
        return;
    CPU_CLR(qui, &insieme);
    sched_setaffinity(figlio, sizeof insieme, &insieme);
}

int in_disparte(void (*lavoro)(void* dati), void* dati, const int* tenuti, int quanti)
{
    const pid_t figlio = fork();
    if (figlio < 0)
        return 0;
    if (figlio == 0) {
        stacca(tenuti, quanti);
        lavoro(dati);
        _exit(0);
    }
    altrove(figlio);
    return 1;
}
