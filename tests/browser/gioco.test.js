// The playable page in Debian's Chromium: solved with the mouse and with the keyboard, a wrong
// selection forgotten, progress kept across a reload, the answer key, and no request at all.
// Run with `node --test` once `npm ci` has installed puppeteer-core; DORVELTA_BIN names the
// program, DORVELTA_SCHERMATE the folder that keeps the screenshots.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const puppeteer = require("puppeteer-core");

const radice = path.resolve(__dirname, "../..");
const programma = process.env.DORVELTA_BIN || path.join(radice, "build-test/dorvelta");
const schermate = process.env.DORVELTA_SCHERMATE || path.join(radice, "build-test/schermate");
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const FRASE = "la città è bella";
const FRASE_MOSTRATA = "LA CITTÀ È BELLA";
const PASSI = { N: [-1, 0], NE: [-1, 1], E: [0, 1], SE: [1, 1], S: [1, 0], SO: [1, -1], O: [0, -1], NO: [-1, -1] };

let cartella, indirizzo, dati, browser;

function ultima(p) {
  const s = PASSI[p.direzione];
  return { r: p.riga + s[0] * (p.lunghezza - 1), c: p.colonna + s[1] * (p.lunghezza - 1) };
}

before(async () => {
  cartella = fs.mkdtempSync(path.join(os.tmpdir(), "dorvelta-browser-"));
  fs.copyFileSync(path.join(radice, "dizio.txt"), path.join(cartella, "dizio.txt"));
  execFileSync(programma, ["--lato", "12", "--frase", FRASE, "--seme", "7", "--html", "gioco.html",
                           "--json", "gioco.json"],
               { cwd: cartella, stdio: ["ignore", "ignore", "inherit"] });
  dati = JSON.parse(fs.readFileSync(path.join(cartella, "gioco.json"), "utf8"));
  indirizzo = "file://" + path.join(cartella, "gioco.html");
  fs.mkdirSync(schermate, { recursive: true });
  const root = typeof process.getuid === "function" && process.getuid() === 0;
  browser = await puppeteer.launch({ executablePath: chromium, headless: true,
                                     args: root ? ["--no-sandbox"] : [] });
});

after(async () => {
  if (browser) await browser.close();
  if (cartella) fs.rmSync(cartella, { recursive: true, force: true });
});

// A page of its own (own storage) at the given width, recording every request but the file's
// (the puzzle's page, or `pagina` when given).
async function apri(larghezza, contesto, consentita) {
  contesto = contesto || (await browser.createBrowserContext());
  const pagina = await contesto.newPage();
  await pagina.setViewport({ width: larghezza, height: 900 });
  const altre = [], errori = [];
  await pagina.setRequestInterception(true);
  pagina.on("request", (r) => {
    if (r.url().split("#")[0] === (consentita || indirizzo)) return r.continue();
    altre.push(r.url());
    return r.abort();
  });
  pagina.on("pageerror", (e) => errori.push(e.message));
  return { pagina, contesto, altre, errori };
}

async function centro(pagina, k) {
  const q = await pagina.$eval(`.cella[data-r="${k.r}"][data-c="${k.c}"]`, (d) => {
    const b = d.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  });
  return q;
}

async function trascina(pagina, a, b) {
  const pa = await centro(pagina, a), pb = await centro(pagina, b);
  await pagina.mouse.move(pa.x, pa.y);
  await pagina.mouse.down();
  await pagina.mouse.move(pb.x, pb.y, { steps: 6 });
  await pagina.mouse.up();
}

async function trovate(pagina) {
  return pagina.$$eval("#parole li", (v) => v.map((li) => li.classList.contains("trovata")));
}

async function frase(pagina) {
  return pagina.$eval("#fine", (f) => (f.hidden ? null : document.getElementById("frase").textContent));
}

async function avanzi(pagina) {
  return pagina.$$eval(".cella.avanzo", (v) => v.map((d) => [+d.dataset.r, +d.dataset.c]));
}

// A selection whose ends are no listed word's: a word's first letter to its second-last.
function selezioneSbagliata() {
  const p = dati.parole.find((w) => w.lunghezza >= 4);
  const s = PASSI[p.direzione];
  const b = { r: p.riga + s[0] * (p.lunghezza - 2), c: p.colonna + s[1] * (p.lunghezza - 2) };
  const a = { r: p.riga, c: p.colonna };
  for (const w of dati.parole) {
    const f = ultima(w);
    assert.ok(!(w.riga === a.r && w.colonna === a.c && f.r === b.r && f.c === b.c));
  }
  return [a, b];
}

test("the page holds the grid and the list but not the phrase", () => {
  const testo = fs.readFileSync(path.join(cartella, "gioco.html"), "utf8");
  for (const segreto of [FRASE, FRASE_MOSTRATA, "LACITTÀÈBELLA", "lacittàèbella"])
    assert.ok(!testo.includes(segreto), segreto);
  assert.ok(!/\s(src|href)="(?!data:|#)/.test(testo), "no outside resource");
});

test("solved with the mouse: each word crossed out, a wrong drag forgotten, progress kept", async () => {
  const { pagina, contesto, altre, errori } = await apri(1280);
  await pagina.goto(indirizzo);
  assert.equal(await pagina.$$eval(".cella", (v) => v.length), 144);
  assert.equal(await pagina.$eval("#istruzioni", (p) => p.textContent.includes("(2, 5, 1, 5)")), true);
  await pagina.screenshot({ path: path.join(schermate, "gioco-1280.png"), fullPage: true });

  const [a, b] = selezioneSbagliata();
  await trascina(pagina, a, b);
  assert.deepEqual(await trovate(pagina), dati.parole.map(() => false));
  assert.equal(await pagina.evaluate(() => localStorage.length), 0);

  for (let i = 0; i < dati.parole.length; i++) {
    const p = dati.parole[i];
    await trascina(pagina, { r: p.riga, c: p.colonna }, ultima(p));
    assert.equal((await trovate(pagina))[i], true, p.parola);
    assert.equal(await frase(pagina), i + 1 < dati.parole.length ? null : FRASE_MOSTRATA);
  }
  assert.deepEqual(await avanzi(pagina), dati.soluzione);
  await pagina.screenshot({ path: path.join(schermate, "risolto-1280.png"), fullPage: true });

  await pagina.reload();
  assert.deepEqual(await trovate(pagina), dati.parole.map(() => true));
  assert.equal(await frase(pagina), FRASE_MOSTRATA);

  await pagina.click("#ricomincia");
  assert.deepEqual(await trovate(pagina), dati.parole.map(() => false));
  await pagina.reload();
  assert.deepEqual(await trovate(pagina), dati.parole.map(() => false));
  assert.equal(await frase(pagina), null);

  assert.deepEqual(altre, []);
  assert.deepEqual(errori, []);
  await contesto.close();
});

test("solved with the keyboard alone, on a phone's width", async () => {
  const { pagina, contesto, altre, errori } = await apri(360);
  await pagina.goto(indirizzo);
  await pagina.screenshot({ path: path.join(schermate, "gioco-360.png"), fullPage: true });
  const larghezza = await pagina.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(larghezza <= 360, `the page is ${larghezza} px wide`);
  await pagina.focus('.cella[data-r="0"][data-c="0"]');
  let qui = { r: 0, c: 0 };
  async function vai(k) {
    for (; qui.r < k.r; qui.r++) await pagina.keyboard.press("ArrowDown");
    for (; qui.r > k.r; qui.r--) await pagina.keyboard.press("ArrowUp");
    for (; qui.c < k.c; qui.c++) await pagina.keyboard.press("ArrowRight");
    for (; qui.c > k.c; qui.c--) await pagina.keyboard.press("ArrowLeft");
  }
  const etichetta = await pagina.$eval('.cella[data-r="0"][data-c="0"]', (d) => d.getAttribute("aria-label"));
  assert.equal(etichetta, `${dati.griglia[0][0]}, riga 1, colonna 1`);

  // A start then an end off every line of eight is forgotten.
  await pagina.keyboard.press("Enter");
  await vai({ r: 1, c: 2 });
  await pagina.keyboard.press("Enter");
  assert.deepEqual(await trovate(pagina), dati.parole.map(() => false));

  for (let i = 0; i < dati.parole.length; i++) {
    const p = dati.parole[i];
    await vai({ r: p.riga, c: p.colonna });
    await pagina.keyboard.press(i % 2 ? "Enter" : "Space");
    await vai(ultima(p));
    await pagina.keyboard.press("Enter");
    assert.equal((await trovate(pagina))[i], true, p.parola);
  }
  assert.equal(await frase(pagina), FRASE_MOSTRATA);
  const stato = await pagina.$eval('.cella[data-r="0"][data-c="0"]', (d) => d.getAttribute("aria-label"));
  assert.match(stato, /, presa$/);
  await pagina.screenshot({ path: path.join(schermate, "risolto-360.png"), fullPage: true });
  assert.deepEqual(altre, []);
  assert.deepEqual(errori, []);
  await contesto.close();
});

test("#soluzione shows the key without playing", async () => {
  const { pagina, contesto, altre, errori } = await apri(360);
  await pagina.goto(indirizzo + "#soluzione");
  assert.deepEqual(await trovate(pagina), dati.parole.map(() => true));
  assert.equal(await frase(pagina), FRASE_MOSTRATA);
  assert.deepEqual(await avanzi(pagina), dati.soluzione);
  const p = dati.parole[0];
  await trascina(pagina, { r: p.riga, c: p.colonna }, ultima(p));
  assert.equal(await pagina.evaluate(() => localStorage.length), 0, "the key keeps no progress");
  await pagina.screenshot({ path: path.join(schermate, "soluzione-360.png"), fullPage: true });

  await pagina.goto(indirizzo);
  assert.deepEqual(await trovate(pagina), dati.parole.map(() => false));
  assert.deepEqual(altre, []);
  assert.deepEqual(errori, []);
  await contesto.close();
});

test("a large grid keeps letters of 14 px on a phone, and no listed word breaks", async () => {
  fs.writeFileSync(path.join(cartella, "strumenti.txt"), "fisarmonica\nvioloncello\nclarinetto\n");
  execFileSync(programma, ["--lato", "20", "-s", "5", "--seme", "3", "--tema", "strumenti.txt",
                           "--html", "grande.html", "-o", "grande.txt", "dizio.txt"],
               { cwd: cartella, stdio: ["ignore", "ignore", "inherit"] });
  for (const larghezza of [320, 1280]) {
    const contesto = await browser.createBrowserContext();
    const pagina = await contesto.newPage();
    await pagina.setViewport({ width: larghezza, height: 900 });
    await pagina.goto("file://" + path.join(cartella, "grande.html"));
    await pagina.screenshot({ path: path.join(schermate, `grande-${larghezza}.png`), fullPage: true });
    const misure = await pagina.evaluate(() => {
      const scorri = document.getElementById("scorri");
      const cella = document.querySelector(".cella");
      // A word broken inside the list takes two lines: its box is taller than one.
      const alte = [...document.querySelectorAll("#parole li")].filter((li) => li.getClientRects().length > 1 ||
        li.getBoundingClientRect().height > 1.9 * parseFloat(getComputedStyle(li).fontSize));
      return { lettera: parseFloat(getComputedStyle(cella).fontSize), pagina: document.documentElement.scrollWidth,
               scorre: scorri.scrollWidth > scorri.clientWidth, avviso: !document.getElementById("scorrimento").hidden,
               rotte: alte.map((li) => li.textContent) };
    });
    assert.ok(misure.lettera >= 14, `letters of ${misure.lettera} px at ${larghezza}`);
    assert.deepEqual(misure.rotte, [], `at ${larghezza}`);
    assert.ok(misure.pagina <= larghezza, `the page is ${misure.pagina} px wide at ${larghezza}`);
    // On the phone the grid scrolls sideways inside its own box, and the page says how.
    assert.equal(misure.scorre, larghezza < 600);
    assert.equal(misure.avviso, larghezza < 600);
    await contesto.close();
  }
});

test("a shaped grid: the cells outside it are blank, cannot be selected and the keys pass over them", async () => {
  const anello = "##########\n##########\n##########\n###....###\n###....###\n###....###\n###....###\n" +
                 "##########\n##########\n##########\n";
  fs.writeFileSync(path.join(cartella, "anello.txt"), anello);
  execFileSync(programma, ["--forma", "anello.txt", "--frase", "la città", "--seme", "7", "--html", "anello.html",
                           "--json", "anello.json", "-o", "anello-risultato.txt", "dizio.txt"],
               { cwd: cartella, stdio: ["ignore", "ignore", "inherit"] });
  const forma = JSON.parse(fs.readFileSync(path.join(cartella, "anello.json"), "utf8"));
  assert.deepEqual(forma.forma, { nome: "anello", larghezza: 10, altezza: 10 });
  const pagina_anello = "file://" + path.join(cartella, "anello.html");
  const { pagina, contesto, altre, errori } = await apri(1280, null, pagina_anello);
  await pagina.goto(pagina_anello);
  await pagina.screenshot({ path: path.join(schermate, "anello-1280.png"), fullPage: true });
  const fuori = await pagina.$$eval(".cella.fuori", (v) => v.map((d) => [+d.dataset.r, +d.dataset.c, d.textContent,
                                                                      d.hasAttribute("tabindex")]));
  assert.equal(fuori.length, 16);
  for (const [r, c, testo, tab] of fuori) {
    assert.ok(r >= 3 && r <= 6 && c >= 3 && c <= 6, `${r},${c}`);
    assert.equal(testo, "");
    assert.equal(tab, false, "a cell outside takes no focus");
  }

  // A press on a cell outside selects nothing, and a drag from it finds nothing.
  const scelte = () => pagina.$$eval(".cella.scelta", (v) => v.length);
  const q = await centro(pagina, { r: 4, c: 4 });
  await pagina.mouse.move(q.x, q.y);
  await pagina.mouse.down();
  assert.equal(await scelte(), 0);
  await pagina.mouse.up();
  assert.equal(await pagina.$eval("#avviso", (a) => a.textContent), "");
  const p = forma.parole[0];
  await trascina(pagina, { r: 4, c: 4 }, ultima(p));
  assert.deepEqual(await trovate(pagina), forma.parole.map(() => false));

  // Right from the ring's left side, and down from its top, the focus lands beyond the hole.
  await pagina.focus('.cella[data-r="4"][data-c="2"]');
  await pagina.keyboard.press("ArrowRight");
  assert.deepEqual(await pagina.evaluate(() => [+document.activeElement.dataset.r, +document.activeElement.dataset.c]), [4, 7]);
  await pagina.focus('.cella[data-r="2"][data-c="5"]');
  await pagina.keyboard.press("ArrowDown");
  assert.deepEqual(await pagina.evaluate(() => [+document.activeElement.dataset.r, +document.activeElement.dataset.c]), [7, 5]);

  // Solved: the phrase is the letters left inside the shape, none from outside it.
  for (const w of forma.parole) await trascina(pagina, { r: w.riga, c: w.colonna }, ultima(w));
  assert.deepEqual(await trovate(pagina), forma.parole.map(() => true));
  assert.equal(await frase(pagina), "LA CITTÀ");
  assert.deepEqual(await avanzi(pagina), forma.soluzione);
  await pagina.screenshot({ path: path.join(schermate, "anello-risolto-1280.png"), fullPage: true });
  assert.deepEqual(altre, []);
  assert.deepEqual(errori, []);
  await contesto.close();
});
