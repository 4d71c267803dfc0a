# Picks the default dictionary's words out of a thesaurus in the MyThes
# format ("word|N" heads, each followed by N "(pos)|synonym|..." lines).
# Files, in order: exclusion lists (one word a line, anything after a # a
# note; a word ended by * stands for every word it begins), the Italian word list, the
# thesaurus. Words of at most `corte` letters are kept
# only when the word list has them too: that drops the rare and literary
# short heads (isba, uadi, aedo) a solver would not know.
# Byte by byte, so any POSIX awk runs it.
function lettere(s) {
  # UTF-8 characters, not bytes: continuation bytes are not counted.
  gsub(/[\200-\277]/, "", s)
  return length(s)
}
BEGIN {
  # Lower-case a to z and the accented lower-case letters code page 437 holds.
  ammesse = "^([a-z]|à|á|â|ä|å|æ|ç|è|é|ê|ë|ì|í|î|ï|ñ|ò|ó|ô|ö|ù|ú|û|ü|ÿ|ß)+$"
  vocale_finale = "([aeiou]|à|á|â|è|é|ê|ì|í|î|ò|ó|ô|ù|ú|û)$"
  n_file = 0
}
FNR == 1 { n_file++ }
{ sub(/\r$/, "") }
FILENAME != ARGV[ARGC - 1] && FILENAME != ARGV[ARGC - 2] {
  sub(/[ \t]*#.*$/, "")
  if ($0 == "") next
  if ($0 ~ /\*$/) radici[substr($0, 1, length($0) - 1)] = 1
  else escluse[$0] = 1
  next
}
FILENAME == ARGV[ARGC - 2] { nota[$0] = 1; next }
# The thesaurus: its first line names the encoding; then heads and senses.
FNR == 1 { next }
restano > 0 { restano--; next }
{
  split($0, campo, "|")
  restano = campo[2] + 0
  w = campo[1]
  # Italian words end in a vowel and have no j k w y, nor the loans' sh th ph ck ou.
  if (w !~ ammesse || w !~ vocale_finale || w ~ /[jkwy]|sh|th|ph|ck|ou/) next
  if (w ~ /(rsi|rsene|rsela)$/) next
  n = lettere(w)
  if (n < 4 || n > 20 || (n <= corte && !(w in nota)) || (w in escluse)) next
  for (r in radici) if (substr(w, 1, length(r)) == r) next
  print w
}
