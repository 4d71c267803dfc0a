// Work left to a process of its own: the caller goes on at once, the child
// holds nothing of the caller's but what it was given.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include "platform/disparte.h"

namespace {
// What the child finds, sent back through a pipe it was given.
struct rapporto {
    int nuova_sessione;  // leads a session of its own
    int flussi_nulli;    // standard input, output and error all /dev/null
    int altro_chiuso;    // a pipe end of the caller's, not given, is closed
    int segnale_predefinito;
    int processori;  // those it may run on
    char cartella[8];
};

struct canali {
    int via[2];       // the caller's go-ahead, so that it is shown not to wait
    int ritorno[2];   // the report
    int trattenuto;   // a descriptor the child must not keep
};

bool nullo(int fd)
{
    struct stat a, b;
    return fstat(fd, &a) == 0 && stat("/dev/null", &b) == 0 && a.st_rdev == b.st_rdev && S_ISCHR(a.st_mode);
}

void lavoro(void* d)
{
    const canali* c = static_cast<const canali*>(d);
    char b;
    if (read(c->via[0], &b, 1) != 1)
        return;
    rapporto r = {};
    r.nuova_sessione = getsid(0) == getpid();
    r.flussi_nulli = nullo(0) && nullo(1) && nullo(2);
    r.altro_chiuso = fcntl(c->trattenuto, F_GETFD) == -1 && errno == EBADF;
    struct sigaction ora;
    r.segnale_predefinito = sigaction(SIGINT, nullptr, &ora) == 0 && ora.sa_handler == SIG_DFL;
    cpu_set_t insieme;
    r.processori = sched_getaffinity(0, sizeof insieme, &insieme) == 0 ? CPU_COUNT(&insieme) : -1;
    if (!getcwd(r.cartella, sizeof r.cartella))
        r.cartella[0] = 0;
    if (write(c->ritorno[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r))
        _exit(1);
}

void gestore(int) {}
}  // namespace

TEST(InDisparte, TheCallerGoesOnAndTheChildKeepsOnlyWhatItIsGiven)
{
    canali c;
    int tenuto[2];
    ASSERT_EQ(pipe(c.via), 0);
    ASSERT_EQ(pipe(c.ritorno), 0);
    ASSERT_EQ(pipe(tenuto), 0);
    c.trattenuto = tenuto[1];
    struct sigaction proprio = {}, prima;
    proprio.sa_handler = gestore;
    sigaction(SIGINT, &proprio, &prima);
    const int dati[2] = {c.via[0], c.ritorno[1]};
    // The child waits for the go-ahead: a call that waited for it would never return.
    ASSERT_EQ(in_disparte(lavoro, &c, dati, 2), 1);
    sigaction(SIGINT, &prima, nullptr);
    ASSERT_EQ(write(c.via[1], "x", 1), 1);
    rapporto r = {};
    ASSERT_EQ(read(c.ritorno[0], &r, sizeof r), static_cast<ssize_t>(sizeof r));
    EXPECT_TRUE(r.nuova_sessione);
    EXPECT_TRUE(r.flussi_nulli);
    EXPECT_TRUE(r.altro_chiuso);
    EXPECT_TRUE(r.segnale_predefinito);
    EXPECT_STREQ(r.cartella, "/");
    // Off the caller's processor, where there is another.
    cpu_set_t insieme;
    ASSERT_EQ(sched_getaffinity(0, sizeof insieme, &insieme), 0);
    EXPECT_EQ(r.processori, CPU_COUNT(&insieme) > 1 ? CPU_COUNT(&insieme) - 1 : CPU_COUNT(&insieme));
    // Its end read through the pipe: once the child has gone, no one else holds its write end.
    close(c.ritorno[1]);
    char resto;
    EXPECT_EQ(read(c.ritorno[0], &resto, 1), 0);
    int stato = 0;
    while (waitpid(-1, &stato, 0) > 0) {
    }
    for (int fd : {c.via[0], c.via[1], c.ritorno[0], tenuto[0], tenuto[1]})
        close(fd);
}
