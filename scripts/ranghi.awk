# Gives each word of a dictionary the rank it has in word frequency lists.
# Files, in order: the spoken list (film subtitles) and the written one
# (Wikipedia), one word a line, the most frequent first, the line number
# the rank; then the dictionary. A word's rank is its best in either list,
# its spoken rank its rank in the first (0 when it has none); each is the
# best of its own and of its commonest inflected forms' (plurals,
# feminines, the usual tenses and participles of a verb), since the lists
# count forms as written and the dictionary holds base forms: "affilare"
# is seldom written, "affilato" often. Short words keep their own rank
# only: their forms too often spell another, commoner word (saio, sai;
# varo, vari; orare, ora). Prints "word rank spoken" for every ranked
# word, in the dictionary's order; unranked words are left out.
# Byte by byte, so any POSIX awk runs it.
function metti(f, r) { if (!(f in rango) || r < rango[f]) rango[f] = r }
function prova(f) {
  if ((f in rango) && rango[f] < migliore) migliore = rango[f]
  if ((f in parlato) && parlato[f] < migliore_parlato) migliore_parlato = parlato[f]
}
# Tries each suffix of the space-separated list `finali` after `radice`.
function prova_finali(radice, finali,   v, n, i) {
  n = split(finali, v, " ")
  for (i = 1; i <= n; i++) prova(radice v[i])
}
function rango_di(w,   r, dura) {
  migliore = migliore_parlato = 1e9
  prova(w)
  if (length(w) < 7) return migliore
  r = substr(w, 1, length(w) - 3)
  if (w ~ /are$/) {
    # cercare: cerchi, cerchiamo; mangiare: mangi, mangiamo.
    dura = r ~ /[cg]$/ ? r "h" : (r ~ /i$/ ? substr(r, 1, length(r) - 1) : r)
    prova_finali(r, "o a ano ato ata ati ate ando ava avo avano ai ò")
    prova_finali(dura, "i iamo erà erò eranno")
    return migliore
  }
  if (w ~ /ere$/) {
    prova_finali(r, "o e i iamo ete ono uto uta uti ute endo eva evo evano erà erò")
    return migliore
  }
  if (w ~ /ire$/) {
    prova_finali(r, "o e i iamo ite ono ito ita iti ite endo iva ivo ivano irà irò isco isce iscono isci")
    return migliore
  }
  r = substr(w, 1, length(w) - 1)
  if (w ~ /io$/) { prova(r); prova_finali(r, "a e") }
  else if (w ~ /[cg]o$/) prova_finali(r, "hi i a he")
  else if (w ~ /o$/) prova_finali(r, "i a e")
  else if (w ~ /[cg]ia$/) { prova(r "e"); prova(substr(r, 1, length(r) - 1) "e") }
  else if (w ~ /[cg]a$/) prova_finali(r, "he hi")
  else if (w ~ /a$/) prova_finali(r, "e i")
  else if (w ~ /e$/) prova(r "i")
  return migliore
}
{ sub(/\r$/, "") }
FILENAME == ARGV[1] { if ($0 != "") { metti($0, FNR); if (!($0 in parlato)) parlato[$0] = FNR }; next }
FILENAME != ARGV[ARGC - 1] { if ($0 != "") metti($0, FNR); next }
{ r = rango_di($0); if (r < 1e9) print $0, r, migliore_parlato < 1e9 ? migliore_parlato : 0 }
