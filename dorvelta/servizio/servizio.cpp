// The setter's page: routes, bounds and the workers' folders, on cpp-httplib.
#include "dorvelta/servizio/servizio.h"
#include <cstdio>
#include "dorvelta/riga/opzioni.h"
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <httplib.h>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <list>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include "dorvelta/riga/limiti.h"
#include "dorvelta/servizio/forno.h"
#include "dorvelta/servizio/richiesta.h"
#include "dorvelta/uscite/esporta.h"
#include "platform/fili.h"

extern const char* const PAGINA_HTML;
extern const char* const PAGINA_JS;
extern const char* const PAGINA_CSS;

const long SECONDI_GIOCO = 5;         // each puzzle's time limit, unless --secondi says otherwise
const size_t BYTE_RICHIESTA = 32768;  // a request's body, at most
const int SECONDI_RETE = 5;           // reading or writing a request, at most this between bytes
// An idle connection is kept open this long for the page's next request: a
// stop waits for the idle ones to close.
const int SECONDI_TRA_RICHIESTE = 1;
// A request waits this long in line for a worker, then is turned away: long
// enough for a line as long as it may be (4 a processor) to go through.
const double SECONDI_IN_CODA = 10;
const size_t BYTE_FILE = 16 << 20;    // a worker's file read back, at most

// Every answer's headers: nothing runs or loads but the page's own script and style.
static const httplib::Headers INTESTAZIONI = {
    {"Content-Security-Policy",
     "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
     "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "no-referrer"},
    {"Cache-Control", "no-store"},
};

static std::string pagina;           // the page, its shapes in place
static std::string dizionario;       // the dictionary the workers get, "" for the program's own
static long secondi_gioco = SECONDI_GIOCO;
static int porta_aperta = 0;         // the port listened on

// Each puzzle's time limit as a message says it.
static std::string secondi_scritti()
{
    return std::to_string(secondi_gioco) + (secondi_gioco == 1 ? " secondo" : " secondi");
}

// The puzzles made at once, no more than the processors; the others wait in
// line, first come first served, a little, and past that (or when the line
// is long) are turned away.
static std::mutex banco;
static std::condition_variable banco_libero;
static int in_lavoro = 0, posti = 1;
static std::list<bool*> fila;  // those waiting, each told here when its turn comes
static std::atomic<bool> chiuso(false);  // set once asked to stop: no puzzle is made after

static bool prendi_posto()
{
    std::unique_lock<std::mutex> l(banco);
    if (chiuso)
        return false;
    if (in_lavoro < posti && fila.empty()) {
        in_lavoro++;
        return true;
    }
    if (fila.size() >= static_cast<size_t>(4 * posti))
        return false;
    bool turno = false;
    auto io = fila.insert(fila.end(), &turno);
    banco_libero.wait_for(l, std::chrono::duration<double>(SECONDI_IN_CODA), [&] { return turno || chiuso; });
    if (!turno)
        fila.erase(io);
    return turno;
}

// The place goes to the first in line, if any.
static void lascia_posto()
{
    {
        std::lock_guard<std::mutex> l(banco);
        if (fila.empty()) {
            in_lavoro--;
        } else {
            *fila.front() = true;
            fila.pop_front();
        }
    }
    banco_libero.notify_all();
}

// Those in line are turned away, the puzzles running ended: the server can stop at once.
static void chiudi_banco()
{
    {
        std::lock_guard<std::mutex> l(banco);
        chiuso = true;
    }
    banco_libero.notify_all();
    ferma_lavori();
}

static const char* const SERVIZIO_CHIUSO =
    "Il servizio è stato chiuso: avvialo di nuovo (dorvelta --servi) e riprova.";
static const char* const SERVIZIO_GUASTO =
    "Il servizio si è fermato per un guasto: avvialo di nuovo (dorvelta --servi) e riprova.";

static std::atomic<bool> forno_perso(false);  // set once the forking process is found gone

// The forking process gone (killed from outside): no puzzle can be made any
// more, so the server tells its console once and stops as on SIGTERM,
// ending with status 1, rather than answering every request with a fault.
static void forno_finito()
{
    if (forno_perso.exchange(true))
        return;
    fprintf(stderr, "dorvelta: il processo che avvia i giochi si è fermato: chiudo il servizio. "
                    "Avvialo di nuovo (dorvelta --servi).\n");
    kill(getpid(), SIGTERM);  // taken by the thread that waits for the signals
}

// The page with the shapes' list in its place.
static std::string componi_pagina()
{
    std::string forme;
    for (int i = 0; i < NUMERO_FORME; i++)
        forme += std::string("<option value=\"") + FORME_PAGINA[i].nome + "\">" + FORME_PAGINA[i].scritta +
                 "</option>";
    std::string p = PAGINA_HTML;
    const std::string segno = "<!-- forme -->";
    size_t dove = p.find(segno);
    if (dove != std::string::npos)
        p.replace(dove, segno.size(), forme);
    return p;
}

// Text for the page's JSON, the characters of markup escaped as well.
static std::string testo_json(const std::string& testo)
{
    return stringa_json(testo, true);
}

// The notices of a run as a JSON array.
static std::string avvisi_json(const std::string& console)
{
    std::string avvisi;
    for (const messaggio_campo& a : avvisi_della_corsa(console))
        avvisi += std::string(avvisi.empty() ? "" : ",") + "{\"campo\":" + testo_json(a.campo) +
                  ",\"testo\":" + testo_json(a.testo) + "}";
    return "[" + avvisi + "]";
}

static void errore_json(httplib::Response& res, int stato, const messaggio_campo& e,
                        const std::string& altro = "")
{
    res.status = stato;
    res.set_content("{\"errori\":[{\"campo\":" + testo_json(e.campo) + ",\"testo\":" + testo_json(e.testo) +
                        "}]" + altro + "}",
                    "application/json; charset=utf-8");
}

// A worker's folder, private to this request; "" when it cannot be made.
static std::string nuova_cartella()
{
    const char* base = getenv("TMPDIR");
    std::string modello = std::string(base && base[0] == '/' ? base : "/tmp") + "/dorvelta-servi-XXXXXX";
    return mkdtemp(&modello[0]) ? modello : "";
}

static void togli_cartella(const std::string& cartella)
{
    DIR* d = opendir(cartella.c_str());
    if (d) {
        for (dirent* e; (e = readdir(d));)
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                unlinkat(dirfd(d), e->d_name, 0);
        closedir(d);
    }
    rmdir(cartella.c_str());
}

// A file of the folder, up to BYTE_FILE; 0 when it cannot be read.
static int leggi_file(const std::string& nome, std::string* testo)
{
    int fd = open(nome.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    testo->clear();
    char blocco[65536];
    ssize_t n;
    while ((n = read(fd, blocco, sizeof blocco)) > 0 && testo->size() < BYTE_FILE)
        testo->append(blocco, static_cast<size_t>(n));
    close(fd);
    return n == 0;
}

static int scrivi_file(const std::string& nome, const std::string& testo)
{
    int fd = open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    bool scritto = write(fd, testo.data(), testo.size()) == static_cast<ssize_t>(testo.size());
    return close(fd) == 0 && scritto;
}

// What a worker gave back.
struct gioco_fatto {
    int riuscito = 0;
    int guasto = 0;  // 1 when the worker broke or could not start: the server's fault, not the request's
    int fermato = 0;  // 1 when the worker was ended as the server stops
    std::string file, console, errori;
    messaggio_campo errore;  // why not, when not
};

// The puzzle of `r` made by a worker in a folder of its own, removed after.
static gioco_fatto fai_gioco(const richiesta_gioco& r)
{
    gioco_fatto e;
    std::string cartella = nuova_cartella();
    if (cartella.empty() || (!r.tema.empty() && !scrivi_file(cartella + "/tema.txt", r.tema))) {
        if (!cartella.empty())
            togli_cartella(cartella);
        e.errore = {"", "Non riesco a preparare il gioco: lo spazio per i file provvisori manca o è pieno."};
        return e;
    }
    std::vector<std::string> argomenti = {"dorvelta"};
    argomenti.insert(argomenti.end(), r.opzioni.begin(), r.opzioni.end());
    argomenti.insert(argomenti.end(), r.uscite.begin(), r.uscite.end());
    argomenti.insert(argomenti.end(), {"-o", "gioco.txt"});
    if (!dizionario.empty())
        argomenti.push_back(dizionario);
    int stato = 1;
    fine_lavoro fine = lavora_nel_forno(cartella, argomenti, &stato);
    leggi_file(cartella + "/console.txt", &e.console);
    leggi_file(cartella + "/errori.txt", &e.errori);
    if (fine == LAVORO_FINITO && stato == 0)
        e.riuscito = leggi_file(cartella + "/" + r.file, &e.file);
    togli_cartella(cartella);
    // Asked to stop first: the forking process's end is then shut on purpose.
    if (fine != LAVORO_FINITO && chiuso && !forno_perso) {
        e.fermato = 1;
        e.errore = {"", SERVIZIO_CHIUSO};
    }
    else if (fine == LAVORO_FORNO_PERSO || (fine != LAVORO_FINITO && forno_perso)) {
        forno_finito();
        e.fermato = 1;
        e.errore = {"", SERVIZIO_GUASTO};
    }
    else if (fine == LAVORO_SCADUTO)
        e.errore = {"", "Tempo scaduto: nessun dorvelta trovato in " + secondi_scritti() +
                            ". Prova con una frase più corta, meno parole del tema o un lato più grande."};
    else if (fine == LAVORO_INTERROTTO || fine == LAVORO_NON_AVVIATO) {
        e.guasto = 1;
        e.errore = {"", "Il gioco non è riuscito per un guasto del programma: riprova."};
    }
    else if (!e.riuscito)
        e.errore = errore_della_corsa(e.errori, e.console);
    return e;
}

// The form of a POST as its fields; 0 (and the answer set) when it is not a form.
static int campi_del_modulo(const httplib::Request& req, httplib::Response& res)
{
    if (req.get_header_value("Content-Type").compare(0, 33, "application/x-www-form-urlencoded") != 0) {
        errore_json(res, 415, {"", "La richiesta deve essere un modulo (application/x-www-form-urlencoded)."});
        return 0;
    }
    return 1;
}

// A request from another site's page is refused: only this page may ask for puzzles.
static int stessa_origine(const httplib::Request& req, httplib::Response& res)
{
    std::string origine = req.get_header_value("Origin");
    if (origine.empty() || origine == "http://" + req.get_header_value("Host"))
        return 1;
    errore_json(res, 403, {"", "Le richieste vengono solo dalla pagina di questo servizio."});
    return 0;
}

static unsigned int seme_a_caso()
{
    static std::mutex m;
    static std::mt19937 generatore(std::random_device{}());
    std::lock_guard<std::mutex> l(m);
    return static_cast<unsigned int>(generatore());
}

// A puzzle for the page or for a download: the request read, a worker's
// place taken, the puzzle made; 1 with *e and *r set when made, else 0
// with the answer set.
static int gioco_chiesto(const httplib::Request& req, httplib::Response& res, uscita_richiesta uscita,
                         richiesta_gioco* r, gioco_fatto* e)
{
    if (!stessa_origine(req, res) || !campi_del_modulo(req, res))
        return 0;
    messaggio_campo sbaglio;
    if (!leggi_richiesta(req.params, uscita, seme_a_caso(), r, &sbaglio)) {
        errore_json(res, 422, sbaglio);
        return 0;
    }
    const std::string altro = ",\"seme\":" + std::to_string(r->seme) + ",\"comando\":" +
                              testo_json(riga_di_comando(*r, dizionario));
    if (!prendi_posto()) {
        if (!chiuso)
            res.set_header("Retry-After", "1");
        errore_json(res, 503, {"", forno_perso ? SERVIZIO_GUASTO : chiuso ? SERVIZIO_CHIUSO : "troppe richieste, riprova"},
                    altro);
        return 0;
    }
    *e = fai_gioco(*r);
    lascia_posto();
    if (!e->riuscito) {
        errore_json(res, e->fermato ? 503 : e->guasto ? 500 : 422, e->errore,
                    altro + ",\"avvisi\":" + avvisi_json(e->console));
        return 0;
    }
    return 1;
}

static void crea(const httplib::Request& req, httplib::Response& res)
{
    richiesta_gioco r;
    gioco_fatto e;
    if (!gioco_chiesto(req, res, USCITA_VISTA, &r, &e))
        return;
    res.set_content("{\"seme\":" + std::to_string(r.seme) + ",\"comando\":" +
                        testo_json(riga_di_comando(r, dizionario)) + ",\"avvisi\":" + avvisi_json(e.console) +
                        ",\"gioco\":" + e.file + "}",
                    "application/json; charset=utf-8");
}

static void scarica(const httplib::Request& req, httplib::Response& res)
{
    static const char* const tipi[] = {"application/json", "application/pdf", "text/html; charset=utf-8",
                                       "application/json", "image/svg+xml"};
    static const char* const estensioni[] = {"json", "pdf", "html", "json", "svg"};
    uscita_richiesta uscita;
    if (!uscita_di_nome(req.get_param_value("uscita"), &uscita)) {
        errore_json(res, 422, {"uscita", "Scegli il file da scaricare: pdf, html, json o svg."});
        return;
    }
    richiesta_gioco r;
    gioco_fatto e;
    if (!gioco_chiesto(req, res, uscita, &r, &e))
        return;
    res.set_header("Content-Disposition", "attachment; filename=\"dorvelta-" + std::to_string(r.seme) + "." +
                                              estensioni[uscita] + "\"");
    res.set_content(e.file, tipi[uscita]);
}

// On a loopback address a request must name this server in its Host: the
// page of a site whose name was made to point here is turned away.
static bool nome_ammesso(const std::string& host)
{
    const std::string a = indirizzo_servi, porta = ":" + std::to_string(porta_aperta);
    const bool locale = a.compare(0, 4, "127.") == 0 || a == "::1" || a == "localhost";
    if (!locale)
        return true;
    for (const std::string& nome : {std::string("127.0.0.1"), std::string("localhost"), std::string("[::1]"),
                                    a.find(':') != std::string::npos ? "[" + a + "]" : a})
        if (host == nome + porta || (porta_aperta == 80 && host == nome))
            return true;
    return false;
}

static httplib::Server::HandlerResponse prima_di_tutto(const httplib::Request& req, httplib::Response& res)
{
    if (nome_ammesso(req.get_header_value("Host")))
        return httplib::Server::HandlerResponse::Unhandled;
    errore_json(res, 403, {"", "Apri la pagina dall'indirizzo che il servizio ha scritto all'avvio."});
    return httplib::Server::HandlerResponse::Handled;
}

static void metodo_errato(const httplib::Request&, httplib::Response& res)
{
    res.status = 405;
    res.set_content("Metodo non ammesso.\n", "text/plain; charset=utf-8");
}

static void instrada(httplib::Server& s)
{
    s.set_pre_routing_handler(prima_di_tutto);
    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(pagina, "text/html; charset=utf-8");
    });
    s.Get("/pagina.js", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(PAGINA_JS, "text/javascript; charset=utf-8");
    });
    s.Get("/pagina.css", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(PAGINA_CSS, "text/css; charset=utf-8");
    });
    s.Post("/crea", crea);
    s.Post("/scarica", scarica);
    for (const char* p : {"/", "/pagina.js", "/pagina.css"})
        s.Post(p, metodo_errato);
    for (const char* p : {"/crea", "/scarica"})
        s.Get(p, metodo_errato);
    s.Put(".*", metodo_errato);
    s.Delete(".*", metodo_errato);
    s.Patch(".*", metodo_errato);
    s.Options(".*", metodo_errato);
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Of the page's fields only the theme words' box has no length of its own.
        if (res.status == 413)
            errore_json(res, 413, {"parole", "Le parole del tema sono troppe: al massimo " +
                                                 std::to_string(BYTE_TEMA) + " caratteri in tutto."});
        else if (res.body.empty())
            res.set_content(res.status == 404 ? "Pagina non trovata.\n" : "Richiesta non valida.\n",
                            "text/plain; charset=utf-8");
    });
}

static void regola(httplib::Server& s)
{
    s.set_default_headers(INTESTAZIONI);
    s.set_payload_max_length(BYTE_RICHIESTA);
    s.set_read_timeout(SECONDI_RETE, 0);
    s.set_write_timeout(SECONDI_RETE, 0);
    s.set_keep_alive_timeout(SECONDI_TRA_RICHIESTE);
    s.set_keep_alive_max_count(1000);
    // Enough threads for the puzzles made, those waiting in line and a few idle connections.
    const size_t fili = static_cast<size_t>(6 * posti + 16);
    s.new_task_queue = [fili] { return new httplib::ThreadPool(fili); };
}

// The dictionary as the workers will find it from their own folders: a name
// given (or the one of DORVELTA_DIZIONARIO, or dizio.txt here) made absolute.
// 0 after telling when a name given cannot be read.
static int trova_dizionario(int argc, char** argv)
{
    const char* ambiente = getenv("DORVELTA_DIZIONARIO");
    const char* nome = argc > 1 ? argv[1] : ambiente && ambiente[0] ? ambiente : nullptr;
    if (!nome && access("dizio.txt", R_OK) == 0)
        nome = "dizio.txt";
    if (!nome)
        return 1;
    char* assoluto = realpath(nome, nullptr);
    if (!assoluto || access(assoluto, R_OK) != 0) {
        fprintf(stderr, "dorvelta: non riesco a leggere il dizionario \"%s\".\n", nome);
        free(assoluto);
        return 0;
    }
    dizionario = assoluto;
    free(assoluto);
    return 1;
}

static std::atomic<bool> ascolto_finito(false);  // set once the server has stopped listening

// Waits for SIGINT, SIGTERM or SIGHUP (blocked in every thread), then
// stops the server, once it listens: a stop asked before would be lost.
static void attendi_segnale(httplib::Server* s, const sigset_t* segnali)
{
    int preso;
    sigwait(segnali, &preso);
    chiudi_banco();
    while (!s->is_running() && !ascolto_finito)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    s->stop();
}

static std::string indirizzo_da_aprire(int porta)
{
    std::string a = indirizzo_servi;
    if (a == "0.0.0.0" || a == "::")
        a = "127.0.0.1";
    if (a.find(':') != std::string::npos)
        a = "[" + a + "]";
    return "http://" + a + ":" + std::to_string(porta) + "/";
}

// Binds the server to its address and port: 1 when it can listen, else 0 after telling.
static int lega(httplib::Server& s)
{
    int porta = static_cast<int>(porta_servi);
    bool legato = porta == 0 ? (porta = s.bind_to_any_port(indirizzo_servi)) > 0
                             : s.bind_to_port(indirizzo_servi, porta);
    porta_aperta = porta;
    if (legato)
        return 1;
    fprintf(stderr, "dorvelta: non riesco ad ascoltare su %s porta %ld: forse è già in uso. "
                    "Prova un'altra porta (dorvelta --servi 8081).\n",
            indirizzo_servi, porta_servi);
    return 0;
}

// Listens until SIGINT, SIGTERM or SIGHUP, which the thread of attendi_segnale alone takes.
static void ascolta(httplib::Server& s, const sigset_t* segnali)
{
    printf("Pagina per comporre i giochi: apri %s nel browser.\n"
           "Ogni gioco ha al massimo %s, %d alla volta. Ctrl-C chiude il servizio.\n",
           indirizzo_da_aprire(porta_aperta).c_str(), secondi_scritti().c_str(), posti);
    fflush(stdout);
    std::thread guardia(attendi_segnale, &s, segnali);
    s.listen_after_bind();
    ascolto_finito = true;
    // The guard may still be waiting, when the server stopped by itself.
    pthread_kill(guardia.native_handle(), SIGTERM);
    guardia.join();
}

int avvia_servizio(int argc, char** argv, int (*corsa)(int, char**))
{
    if (!trova_dizionario(argc, argv))
        return 1;
    secondi_gioco = limite_secondi > 0 ? limite_secondi : SECONDI_GIOCO;
    posti = static_cast<int>(processori());
    pagina = componi_pagina();
    signal(SIGPIPE, SIG_IGN);
    // The forking process first, while this one has no thread.
    if (!avvia_forno(corsa, secondi_gioco)) {
        fprintf(stderr, "dorvelta: non riesco ad avviare i processi che fanno i giochi.\n");
        return 1;
    }
    sigset_t segnali;
    sigemptyset(&segnali);
    sigaddset(&segnali, SIGINT);
    sigaddset(&segnali, SIGTERM);
    // The terminal closed, unless under nohup: the workers' folders go all the same.
    struct sigaction hup;
    if (sigaction(SIGHUP, nullptr, &hup) != 0 || hup.sa_handler != SIG_IGN)
        sigaddset(&segnali, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &segnali, nullptr);
    httplib::Server s;
    regola(s);
    instrada(s);
    int legato = lega(s);
    if (legato)
        ascolta(s, &segnali);
    ferma_forno();
    if (legato)
        printf("Servizio chiuso.\n");
    return legato && !forno_perso ? 0 : 1;
}
