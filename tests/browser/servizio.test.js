// The setter's page (dorvelta --servi) in Debian's Chromium: the form filled and a puzzle made,
// another one, a shape chosen, each file downloaded and checked, an error shown beside its
// field, and the page at a phone's and a desktop's width for the screenshots.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawn, execFileSync } = require("node:child_process");
const puppeteer = require("puppeteer-core");

const radice = path.resolve(__dirname, "../..");
const programma = process.env.DORVELTA_BIN || path.join(radice, "build-test/dorvelta");
const schermate = process.env.DORVELTA_SCHERMATE || path.join(radice, "build-test/schermate");
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const verifica = path.join(path.dirname(programma), "tools/verifica_puzzle");
const predefinito = path.join(path.dirname(programma), "dizio-lemmi-utf8.txt");
const dizionario = fs.existsSync(predefinito) ? predefinito : path.join(radice, "dizio.txt");

let cartella, servizio, indirizzo, browser;

// Starts the server on a free port and waits for the address it tells.
function avviaServizio() {
  return new Promise((fatto, fallito) => {
    servizio = spawn(programma, ["--servi", "0", "--secondi", "120", dizionario], { cwd: cartella, stdio: ["ignore", "pipe", "inherit"] });
    let detto = "";
    servizio.stdout.on("data", (d) => {
      detto += d;
      const m = /apri (http:\/\/\S+) nel browser/.exec(detto);
      if (m) fatto(m[1]);
    });
    servizio.on("exit", (c) => fallito(new Error("il servizio è uscito con " + c)));
  });
}

before(async () => {
  cartella = fs.mkdtempSync(path.join(os.tmpdir(), "dorvelta-servizio-"));
  indirizzo = await avviaServizio();
  fs.mkdirSync(schermate, { recursive: true });
  const root = typeof process.getuid === "function" && process.getuid() === 0;
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: root ? ["--no-sandbox"] : [] });
});

after(async () => {
  if (browser) await browser.close();
  if (servizio && servizio.exitCode === null) {
    const uscito = new Promise((r) => servizio.once("exit", r));
    servizio.kill("SIGTERM");
    await uscito;
  }
  if (cartella) fs.rmSync(cartella, { recursive: true, force: true });
});

// A page of its own at `larghezza`, its downloads going to a folder of its own.
async function apri(larghezza) {
  const scaricati = fs.mkdtempSync(path.join(cartella, "scaricati-"));
  const contesto = await browser.createBrowserContext({ downloadBehavior: { policy: "allow", downloadPath: scaricati } });
  const pagina = await contesto.newPage();
  await pagina.setViewport({ width: larghezza, height: 900 });
  const errori = [], violazioni = [];
  pagina.on("pageerror", (e) => errori.push(e.message));
  pagina.on("console", (m) => {
    if (/Content Security Policy/.test(m.text())) violazioni.push(m.text());
  });
  await pagina.goto(indirizzo, { waitUntil: "networkidle0" });
  return { pagina, contesto, errori, violazioni, scaricati };
}

async function compila(pagina, campi) {
  for (const [nome, valore] of Object.entries(campi)) {
    const tipo = await pagina.$eval("#" + nome, (e) => e.tagName);
    if (tipo === "SELECT") await pagina.select("#" + nome, valore);
    else {
      await pagina.$eval("#" + nome, (e) => { e.value = ""; });
      await pagina.type("#" + nome, valore);
    }
  }
}

// Presses Crea (or another button) and waits for the puzzle or an error.
async function premi(pagina, bottone) {
  const prima = await pagina.$eval("#seme-usato", (e) => e.textContent);
  await pagina.click(bottone);
  await pagina.waitForFunction(
    (p) => !document.body.classList.contains("occupato") &&
      (document.querySelector("#seme-usato").textContent !== p ||
       [...document.querySelectorAll(".errore")].some((e) => e.textContent !== "")),
    { timeout: 15000 }, prima);
}

async function mostrato(pagina) {
  return pagina.evaluate(() => ({
    righe: [...document.querySelectorAll("#griglia tr")].map((tr) => [...tr.children].map((td) => td.textContent)),
    parole: [...document.querySelectorAll("#parole-gioco li")].map((li) => li.textContent),
    seme: document.querySelector("#seme-usato").textContent,
    comando: document.querySelector("#comando").textContent,
    errori: Object.fromEntries([...document.querySelectorAll(".errore")].filter((e) => e.textContent)
      .map((e) => [e.id.replace("errore-", ""), e.textContent])),
  }));
}

// Clicks a download button and waits for its file in the download folder.
async function scarica(p, uscita) {
  const prima = new Set(fs.readdirSync(p.scaricati));
  await p.pagina.click(`button[data-uscita="${uscita}"]`);
  for (let i = 0; i < 150; i++) {
    const nuovi = fs.readdirSync(p.scaricati).filter((f) => !prima.has(f) && !f.endsWith(".crdownload"));
    if (nuovi.length) return path.join(p.scaricati, nuovi[0]);
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("nessun file scaricato per " + uscita);
}

const TEMA = { titolo: "Al mare <b>", parole: "ombrellone, sabbia\nconchiglia\nonda, precipitevolissimevolmente",
               frase: "buone vacanze", lato: "15" };

test("a themed puzzle with a phrase, shown with its words, seed and command line; then another", async () => {
  const p = await apri(1280);
  await compila(p.pagina, { ...TEMA, seme: "41" });
  await premi(p.pagina, "#crea");
  const m = await mostrato(p.pagina);
  assert.deepEqual(m.errori, {});
  assert.equal(m.righe.length, 15);
  assert.ok(m.righe.every((r) => r.length === 15 && r.every((l) => l.length === 1)));
  for (const t of ["OMBRELLONE", "SABBIA", "CONCHIGLIA", "ONDA"]) assert.ok(m.parole.includes(t), t);
  assert.equal(m.seme, "41");
  // The word too long for the side is left out, and the page says so under the theme words.
  assert.match(await p.pagina.$eval("#nota-parole", (e) => e.textContent),
               /^Parola del tema lasciata fuori: "precipitevolissimevolmente" \(è più lunga del lato, 15\)\.$/);
  assert.equal(m.comando, "dorvelta --titolo 'Al mare <b>' --lato 15 --frase 'buone vacanze' --tema tema.txt --seme 41 --pdf gioco.pdf " +
                         dizionario);
  // The title is text, not markup.
  assert.equal(await p.pagina.$eval("#titolo-gioco", (e) => e.textContent), "Al mare <b>");
  assert.equal(await p.pagina.$$eval("#titolo-gioco b", (b) => b.length), 0);
  // The same puzzle as the command line makes.
  fs.writeFileSync(path.join(cartella, "tema.txt"), "ombrellone\nsabbia\nconchiglia\nonda\nprecipitevolissimevolmente\n");
  execFileSync(programma, ["--titolo", "Al mare <b>", "--lato", "15", "--frase", "buone vacanze", "--tema", "tema.txt",
                           "--seme", "41", "--json", "cli.json", dizionario],
               { cwd: cartella, stdio: ["ignore", "ignore", "ignore"] });
  const cli = JSON.parse(fs.readFileSync(path.join(cartella, "cli.json"), "utf8"));
  assert.deepEqual(m.righe, cli.griglia);
  await p.pagina.screenshot({ path: path.join(schermate, "servizio-1280.png"), fullPage: true });

  await premi(p.pagina, "#altro");
  const altro = await mostrato(p.pagina);
  assert.equal(altro.seme, "42");
  assert.notDeepEqual(altro.righe, m.righe);
  assert.deepEqual(p.errori, []);
  assert.deepEqual(p.violazioni, []);
  await p.contesto.close();
});

test("each file downloaded is the puzzle shown: PDF, playable page, JSON, SVG", async () => {
  const p = await apri(1280);
  await compila(p.pagina, { ...TEMA, seme: "7" });
  await premi(p.pagina, "#crea");
  const m = await mostrato(p.pagina);
  await p.pagina.select("#formato", "A5");
  const pdf = await scarica(p, "pdf");
  const info = execFileSync("pdfinfo", [pdf], { encoding: "utf8" });
  assert.match(info, /Pages:\s+[23]\b/);
  assert.match(info, /Page size:\s+419\.\d+ x 595\.\d+ pts/);
  const json = await scarica(p, "json");
  execFileSync(verifica, ["--json", json], { stdio: ["ignore", "pipe", "pipe"] });
  assert.deepEqual(JSON.parse(fs.readFileSync(json, "utf8")).griglia, m.righe);
  const html = fs.readFileSync(await scarica(p, "html"), "utf8");
  assert.match(html, /^<!DOCTYPE html>/i);
  assert.ok(html.includes("Al mare &lt;b&gt;"));
  const svg = fs.readFileSync(await scarica(p, "svg"), "utf8");
  assert.match(svg, /<svg[\s>]/);
  assert.deepEqual(p.errori, []);
  await p.contesto.close();
});

test("an error is shown beside the field it concerns, in the console's words", async () => {
  const p = await apri(1280);
  await compila(p.pagina, { frase: "una frase troppo lunga per un lato così piccolo davvero", lato: "6" });
  await premi(p.pagina, "#crea");
  const m = await mostrato(p.pagina);
  assert.match(m.errori.frase, /^la frase ha \d+ lettere, troppe per il lato 6/);
  assert.equal(await p.pagina.$eval("#frase", (e) => e.classList.contains("sbagliato")), true);
  await compila(p.pagina, { frase: "ciao", lato: "50" });
  await premi(p.pagina, "#crea");
  // The page's own words for a side: every request is a puzzle, 5 to 30.
  assert.equal((await mostrato(p.pagina)).errori.lato, "Il lato va da 5 a 30, non 50.");
  await p.contesto.close();
});

test("a shape changes the puzzle: its cells outside are blank, and the command line names it", async () => {
  const p = await apri(1280);
  await compila(p.pagina, { frase: "buon natale", lato: "15", forma: "albero", seme: "3" });
  await premi(p.pagina, "#crea");
  const m = await mostrato(p.pagina);
  assert.deepEqual(m.errori, {});
  const assenti = await p.pagina.$$eval("#griglia td.assente", (t) => t.map((c) => c.textContent));
  assert.ok(assenti.length > 0);
  assert.ok(assenti.every((t) => t === ""));
  assert.match(m.comando, /--forma albero/);
  await p.pagina.screenshot({ path: path.join(schermate, "servizio-forma-1280.png"), fullPage: true });
  await p.contesto.close();
});

test("the page at a phone's width: one column, nothing wider than the screen", async () => {
  const p = await apri(360);
  await compila(p.pagina, { ...TEMA, seme: "41" });
  await premi(p.pagina, "#crea");
  const larga = await p.pagina.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(larga <= 360, "la pagina è larga " + larga);
  await p.pagina.screenshot({ path: path.join(schermate, "servizio-360.png"), fullPage: true });
  await p.contesto.close();
});
