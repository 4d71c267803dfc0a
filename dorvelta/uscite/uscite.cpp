// The run's output files: checked before the search, written beside their targets, put in place all together.
#include "dorvelta/uscite/uscite.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "dorvelta/riga/opzioni.h"
#include "platform/file_sicuri.h"
#include "platform/terminale.h"

// A file as the checks see it: the entry its name stands for.
struct voce_uscita {
    std::string nome;
    std::string descrizione;
    std::string percorso;  // the entry's folder resolved, then its own name
    bool esiste = false;
    dev_t dispositivo = 0;
    ino_t inode = 0;
};

static std::vector<voce_uscita> dichiarate;
static std::vector<file_nuovo> in_corso;
static std::vector<std::string> annunci;
static int fd_standard = -1;  // the content bound for standard output, held in memory until the end

bool uscita_standard(const std::string& nome)
{
    return nome == "-";
}

std::string luogo_uscita(const std::string& nome)
{
    return uscita_standard(nome) ? "sull'uscita standard" : "nel file: " + nome;
}

void azzera_uscite()
{
    annulla_uscite();
    dichiarate.clear();
}

void dichiara_uscita(const std::string& nome, const char* descrizione)
{
    voce_uscita v;
    v.nome = nome;
    v.descrizione = descrizione;
    dichiarate.push_back(v);
}

static std::string ultimo_nome(const std::string& nome)
{
    size_t barra = nome.find_last_of('/');
    return barra == std::string::npos ? nome : nome.substr(barra + 1);
}

void scrivi_non_scritto(const std::string& nome, int errore)
{
    const std::string perche = spiega_errore(errore);
    const std::string dove = uscita_standard(nome) ? "sull'uscita standard" : "il file \"" + nome + "\"";
    scrivi_console("\nNon riesco a scrivere %s%s.\n", dove.c_str(), perche.empty() ? "" : (": " + perche).c_str());
}

// What is wrong with the folder of output v, "" when nothing; *del_sistema
// is set when it is no mistake of the name but the folder cannot take files.
static std::string difetto_cartella(const voce_uscita& v, bool* del_sistema)
{
    const std::string cartella = cartella_del_file(v.nome);
    struct stat st;
    int esito = stat(cartella.c_str(), &st), errore = errno;
    *del_sistema = true;
    if (esito != 0 && errore == EACCES)
        return "non ho il permesso di entrare nella cartella \"" + cartella + "\"";
    *del_sistema = false;
    if (esito != 0 && errore == ELOOP)
        return "la cartella \"" + cartella + "\" passa per troppi collegamenti simbolici";
    if (esito == 0 && !S_ISDIR(st.st_mode))
        return "\"" + cartella + "\" non è una cartella";
    if (esito != 0 || st.st_nlink == 0)  // nlink 0: removed while we stand in it
        return "la cartella \"" + cartella + "\" non esiste: creala prima";
    *del_sistema = true;
    if (access(cartella.c_str(), W_OK | X_OK) != 0)
        return errno == EROFS ? "la cartella \"" + cartella + "\" è su un file system di sola lettura"
                              : "non ho il permesso di scrivere nella cartella \"" + cartella + "\"";
    // The permission bits do not tell everything (a read-only file system, a
    // full one): a temporary file, dropped at once, does.
    file_nuovo prova;
    if (!crea_provvisorio(v.nome.c_str(), &prova)) {
        const std::string perche = spiega_errore(errno);
        return "non riesco a creare file nella cartella \"" + cartella + "\"" +
               (perche.empty() ? "" : ": " + perche);
    }
    scarta_provvisorio(&prova);
    *del_sistema = false;
    return "";
}

// The entry's resolved path and, when it exists, its device and inode
// (of the entry itself: a symbolic link is not followed).
static void risolvi(voce_uscita* v)
{
    char risolta[PATH_MAX];
    const std::string cartella = cartella_del_file(v->nome);
    v->percorso = (realpath(cartella.c_str(), risolta) ? std::string(risolta) : cartella) + "/" +
                  ultimo_nome(v->nome);
    struct stat st;
    v->esiste = lstat(v->nome.c_str(), &st) == 0;
    v->dispositivo = v->esiste ? st.st_dev : 0;
    v->inode = v->esiste ? st.st_ino : 0;
}

// Fills in the entry of output v; what is wrong with it, "" when nothing
// (*del_sistema as difetto_cartella sets it).
static std::string esamina(voce_uscita* v, bool* del_sistema)
{
    const std::string nome = ultimo_nome(v->nome);
    *del_sistema = false;
    if (nome.empty() || nome == "." || nome == "..")
        return "\"" + v->nome + "\" è una cartella, non un file";
    std::string difetto = difetto_cartella(*v, del_sistema);
    if (!difetto.empty())
        return difetto;
    risolvi(v);
    struct stat st;
    if (lstat(v->nome.c_str(), &st) != 0)
        return errno == ENOENT ? "" : "non riesco a esaminare \"" + v->nome + "\"";
    if (S_ISDIR(st.st_mode))
        return "\"" + v->nome + "\" è una cartella, non un file";
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return "\"" + v->nome + "\" non è un file regolare (è un dispositivo, una FIFO o un socket)";
    // A link is replaced, never followed: so only one to a regular file (or
    // to nothing), lest a name like /dev/stdout become a plain file.
    if (S_ISLNK(st.st_mode) && stat(v->nome.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return "\"" + v->nome + "\" è un collegamento simbolico a qualcosa che non è un file "
               "regolare (una cartella, un dispositivo, una FIFO o un socket): non lo sostituisco";
    return "";
}

static bool stessa_voce(const voce_uscita& a, const voce_uscita& b)
{
    if (a.percorso == b.percorso)
        return true;
    return a.esiste && b.esiste && a.dispositivo == b.dispositivo && a.inode == b.inode;
}

// The dictionary as an entry (the name it was given) and as the file read.
static bool e_il_dizionario(const voce_uscita& v, const voce_uscita& voce_dizionario,
                            const struct stat& letto, const std::string& risolto)
{
    if (stessa_voce(v, voce_dizionario) || v.percorso == risolto)
        return true;
    return v.esiste && v.dispositivo == letto.st_dev && v.inode == letto.st_ino;
}

// A mistake on the command line: the usage exit status, after the message and the usage.
static int rifiuta(const std::string& testo)
{
    return uso_errato("%s.", testo.c_str());
}

int controlla_uscite(int dizionario, const char* nome_dizionario)
{
    voce_uscita voce_dizionario;
    voce_dizionario.nome = nome_dizionario;
    risolvi(&voce_dizionario);
    struct stat letto;
    fstat(dizionario, &letto);
    char risolta[PATH_MAX];
    std::string risolto = realpath(nome_dizionario, risolta) ? risolta : voce_dizionario.percorso;
    for (size_t i = 0; i < dichiarate.size(); i++) {
        voce_uscita& v = dichiarate[i];
        if (uscita_standard(v.nome))
            continue;
        bool del_sistema;
        std::string difetto = esamina(&v, &del_sistema);
        const std::string messaggio = "non posso scrivere " + v.descrizione + " \"" + v.nome + "\": " + difetto;
        // The folder cannot take files: no mistake of the command line's.
        if (!difetto.empty() && del_sistema) {
            fprintf(stderr, "dorvelta: %s.\n", messaggio.c_str());
            return 1;
        }
        if (!difetto.empty())
            return rifiuta(messaggio);
        if (e_il_dizionario(v, voce_dizionario, letto, risolto))
            return rifiuta(v.descrizione + " \"" + v.nome + "\" è il dizionario \"" +
                           nome_dizionario + "\": lo cancellerebbe. Scegli un altro nome");
        for (size_t j = 0; j < i; j++)
            if (stessa_voce(v, dichiarate[j]))
                return rifiuta(dichiarate[j].descrizione + " \"" + dichiarate[j].nome + "\" e " +
                               v.descrizione + " \"" + v.nome +
                               "\" sono lo stesso file: l'uno cancellerebbe l'altro. "
                               "Dai loro nomi diversi");
    }
    return 0;
}

int inizia_uscita(const std::string& nome)
{
    if (uscita_standard(nome)) {
        if (fd_standard < 0)
            fd_standard = provvisorio_in_memoria();
        return fd_standard;
    }
    file_nuovo f;
    if (!crea_provvisorio(nome.c_str(), &f))
        return -1;
    in_corso.push_back(f);
    return f.fd;
}

void annuncia_dopo(const std::string& testo)
{
    annunci.push_back(testo);
}

// Every temporary complete on the disk and, where something stands at its
// destination, under a name of its own, so that only a link or a rename is
// left for each; the destination that failed, or "".
static std::string prepara_tutte()
{
    for (file_nuovo& f : in_corso)
        if (!completa_provvisorio(&f) || !nomina_se_serve(&f))
            return f.destinazione;
    return "";
}

static void lascia_standard()
{
    if (fd_standard >= 0)
        close(fd_standard);
    fd_standard = -1;
}

// Standard output gets its content before any file is put in place, so
// that a closed pipe leaves every file as it was; 1 on success.
static int riversa_standard()
{
    if (fd_standard < 0)
        return 1;
    if (riversa(fd_standard, STDOUT_FILENO))
        return 1;
    scrivi_non_scritto("-", errno);
    return 0;
}

int conferma_uscite()
{
    std::string fallita = prepara_tutte();
    int errore = errno;
    if (fallita.empty() && !riversa_standard()) {
        annulla_uscite();
        return 0;
    }
    for (size_t i = 0; fallita.empty() && i < in_corso.size(); i++)
        if (!sostituisci_destinazione(&in_corso[i])) {
            fallita = in_corso[i].destinazione;
            errore = errno;
        }
    if (!fallita.empty()) {
        scrivi_non_scritto(fallita, errore);
        annulla_uscite();
        return 0;
    }
    in_corso.clear();
    lascia_standard();
    for (const std::string& testo : annunci)
        scrivi_console("%s", testo.c_str());
    annunci.clear();
    return 1;
}

void annulla_uscite()
{
    for (file_nuovo& f : in_corso)
        scarta_provvisorio(&f);
    in_corso.clear();
    annunci.clear();
    lascia_standard();
}
