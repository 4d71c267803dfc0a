// The setter's page: sends the form, shows the puzzle made, downloads its files.
"use strict";

(function () {
  const modulo = document.getElementById("modulo");
  const creaBottone = document.getElementById("crea");
  const altroBottone = document.getElementById("altro");
  let ultimo = null; // the fields of the puzzle shown, its seed fixed

  function $(id) {
    return document.getElementById(id);
  }

  function pulisciErrori() {
    for (const p of document.querySelectorAll(".errore")) p.textContent = "";
    for (const p of document.querySelectorAll(".nota")) svuota(p);
    for (const c of document.querySelectorAll(".sbagliato")) c.classList.remove("sbagliato");
  }

  // The run's notices (theme words left out, a phrase's symbols) under their field.
  function mostraAvvisi(avvisi) {
    for (const a of avvisi || []) {
      const posto = $("nota-" + a.campo) || $("nota-");
      const p = document.createElement("p");
      p.textContent = a.testo;
      posto.appendChild(p);
    }
  }

  // A message beside its field (or below the buttons when it concerns none).
  function mostraErrore(campo, testo) {
    const posto = $("errore-" + campo) || $("errore-");
    posto.textContent = testo;
    const controllo = $(campo);
    if (controllo && posto.id !== "errore-") {
      controllo.classList.add("sbagliato");
      controllo.setAttribute("aria-describedby", posto.id);
    }
  }

  function campi() {
    const dati = new URLSearchParams();
    for (const [nome, valore] of new FormData(modulo)) dati.append(nome, valore);
    return dati;
  }

  async function chiedi(percorso, dati) {
    let risposta;
    try {
      risposta = await fetch(percorso, {
        method: "POST",
        headers: { "Content-Type": "application/x-www-form-urlencoded" },
        body: dati.toString(),
      });
    } catch (e) {
      return { errori: [{ campo: "", testo: "Il servizio non risponde: è ancora aperto?" }] };
    }
    const tipo = risposta.headers.get("Content-Type") || "";
    if (!risposta.ok || tipo.startsWith("application/json") && percorso === "/crea") {
      try {
        const j = await risposta.json();
        return j;
      } catch (e) {
        return { errori: [{ campo: "", testo: "Risposta non valida dal servizio (" + risposta.status + ")." }] };
      }
    }
    return { file: await risposta.blob(), nome: nomeDaRisposta(risposta) };
  }

  function nomeDaRisposta(risposta) {
    const d = risposta.headers.get("Content-Disposition") || "";
    const m = /filename="([^"]+)"/.exec(d);
    return m ? m[1] : "dorvelta";
  }

  function svuota(elemento) {
    while (elemento.firstChild) elemento.removeChild(elemento.firstChild);
  }

  function mostraGriglia(gioco) {
    const griglia = $("griglia");
    svuota(griglia);
    const soluzione = new Set((gioco.soluzione || []).map((c) => c[0] + "," + c[1]));
    const tabella = document.createElement("table");
    tabella.className = "caselle";
    gioco.griglia.forEach((riga, r) => {
      const tr = document.createElement("tr");
      riga.forEach((lettera, c) => {
        const td = document.createElement("td");
        if (lettera === null) td.className = "assente";
        else {
          td.textContent = lettera;
          if (soluzione.has(r + "," + c)) td.className = "soluzione";
        }
        tr.appendChild(td);
      });
      tabella.appendChild(tr);
    });
    griglia.appendChild(tabella);
  }

  function mostraParole(gioco) {
    const elenco = $("parole-gioco");
    svuota(elenco);
    const parole = (gioco.parole || []).map((p) => p.parola).sort((a, b) => a.localeCompare(b, "it"));
    for (const p of parole) {
      const li = document.createElement("li");
      li.textContent = p;
      elenco.appendChild(li);
    }
    $("titolo-parole").hidden = parole.length === 0;
    $("titolo-parole").textContent = "Parole da trovare (" + parole.length + ")";
  }

  function mostraGioco(r, dati) {
    $("titolo-gioco").textContent = r.gioco.titolo || "Crucipuzzle";
    $("attesa").hidden = true;
    mostraGriglia(r.gioco);
    mostraParole(r.gioco);
    mostraAvvisi(r.avvisi);
    $("seme-usato").textContent = String(r.seme);
    $("comando").textContent = r.comando;
    $("scarica").hidden = false;
    dati.set("seme", String(r.seme));
    ultimo = dati;
    altroBottone.disabled = false;
  }

  function occupato(si) {
    creaBottone.disabled = si;
    altroBottone.disabled = si || !ultimo;
    document.body.classList.toggle("occupato", si);
  }

  async function crea(dati) {
    pulisciErrori();
    occupato(true);
    $("attesa").hidden = false;
    $("attesa").textContent = "Sto cercando un dorvelta...";
    const r = await chiedi("/crea", dati);
    occupato(false);
    if (r.errori) {
      $("attesa").textContent = "Il gioco non è stato fatto: correggi quanto indicato e premi di nuovo Crea.";
      for (const e of r.errori) mostraErrore(e.campo, e.testo);
      mostraAvvisi(r.avvisi);
      return;
    }
    mostraGioco(r, dati);
  }

  modulo.addEventListener("submit", (evento) => {
    evento.preventDefault();
    crea(campi());
  });

  altroBottone.addEventListener("click", () => {
    if (!ultimo) return;
    const seme = (Number(ultimo.get("seme")) + 1) % 4294967296;
    $("seme").value = String(seme);
    const dati = campi();
    crea(dati);
  });

  async function scarica(uscita) {
    pulisciErrori();
    const dati = new URLSearchParams(ultimo);
    dati.set("uscita", uscita);
    dati.set("formato", $("formato").value);
    for (const b of document.querySelectorAll("button.scarica")) b.disabled = true;
    const r = await chiedi("/scarica", dati);
    for (const b of document.querySelectorAll("button.scarica")) b.disabled = false;
    if (r.errori) {
      for (const e of r.errori) mostraErrore(e.campo === "" ? "uscita" : e.campo, e.testo);
      return;
    }
    const indirizzo = URL.createObjectURL(r.file);
    const a = document.createElement("a");
    a.href = indirizzo;
    a.download = r.nome;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(indirizzo), 60000);
  }

  for (const b of document.querySelectorAll("button.scarica"))
    b.addEventListener("click", () => scarica(b.dataset.uscita));
})();
