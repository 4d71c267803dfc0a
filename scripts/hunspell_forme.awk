# Tells, for each word read after the affix and the word files of a hunspell
# dictionary, how hunspell knows it: as a stem of its own, and/or as a form
# that a suffix rule makes from another stem. Prints "parola<TAB>radice<TAB>da",
# where radice is 1 or 0 and da lists "stem/flag" (empty when none).
# Usage: awk -f hunspell_forme.awk it_IT.aff it_IT.dic parole.txt
# Works byte by byte (any POSIX awk): flags may be multi-byte UTF-8 letters.
function flag_lista(s,    out, i, c, n) {
  # Splits a flag string into UTF-8 characters, joined by SUBSEP.
  out = ""; n = 0
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c in continua) { out = out c; continue }
    out = (n++ ? out SUBSEP : out) c
  }
  return out
}
BEGIN {
  for (i = 128; i < 192; i++) continua[sprintf("%c", i)] = 1
}
FILENAME == ARGV[1] {
  if ($1 == "SFX" && NF >= 5) {
    n_regole++
    r_flag[n_regole] = $2
    r_via[n_regole] = ($3 == "0") ? "" : $3
    r_add[n_regole] = ($4 == "0") ? "" : $4
    r_cond[n_regole] = ($5 == ".") ? "" : $5 "$"
  }
  next
}
FILENAME == ARGV[2] {
  if (FNR == 1 || substr($0, 1, 1) == "/") next
  sub(/\r$/, "")
  parola = $0; flags = ""
  if ((p = index(parola, "/")) > 0) { flags = substr(parola, p + 1); parola = substr(parola, 1, p - 1) }
  radice[parola] = 1
  m = split(flag_lista(flags), f, SUBSEP)
  for (i = 1; i <= m; i++) ha[parola, f[i]] = 1
  next
}
{
  sub(/\r$/, "")
  w = $0; da = ""
  for (i = 1; i <= n_regole; i++) {
    a = r_add[i]; la = length(a)
    if (la > length(w) || substr(w, length(w) - la + 1) != a) continue
    s = substr(w, 1, length(w) - la) r_via[i]
    if (s == w || !((s, r_flag[i]) in ha)) continue
    if (r_cond[i] != "" && s !~ r_cond[i]) continue
    voce = s "/" r_flag[i]
    if (index(" " da " ", " " voce " ") == 0) da = (da == "") ? voce : da " " voce
  }
  print w "\t" ((w in radice) ? 1 : 0) "\t" da
}
