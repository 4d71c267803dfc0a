// The solver's list: words read at one place only, and the cover of every unreserved cell.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "dorvelta/regole/unicita.h"

// A square from rows of capital letters, "=" marking the reserved cells,
// which take the phrase's letters in reading order ('.' for none).
static quadro da_righe(const std::vector<std::string>& righe, const std::string& frase)
{
    quadro q = {static_cast<int>(righe.size()), {}, {}};
    size_t p = 0;
    for (const std::string& r : righe)
        for (char c : r) {
            bool riservata = c == '=';
            char lettera = riservata ? (p < frase.size() ? frase[p++] : '.') : c;
            q.celle.push_back(lettera == '.' ? 0 : static_cast<uint32_t>(lettera));
            q.riservate.push_back(riservata);
        }
    return q;
}

static parola_posata posata(const std::string& lettere, int colonna, int riga, int direzione)
{
    return {std::vector<uint32_t>(lettere.begin(), lettere.end()), {colonna, riga, direzione}};
}

// Only the letters matter here: CATAB down the first column, OOIL down the last.
static const std::vector<std::string> RIGHE = {"CORSO", "AMENO", "TELAI", "ANNAL", "BORS="};

static std::vector<parola_posata> posate_base()
{
    return {posata("ORSO", 1, 0, 2),  posata("AMENO", 0, 1, 2), posata("TELAI", 0, 2, 2),
            posata("ANNA", 0, 3, 2),  posata("BORS", 0, 4, 2),  posata("OOIL", 4, 0, 4)};
}

TEST(Unicita, PlacesInEveryDirectionPalindromesOnce)
{
    quadro q = da_righe(RIGHE, "");
    auto luoghi = [&](const std::string& w) {
        return luoghi_di(q, std::vector<uint32_t>(w.begin(), w.end()));
    };
    // ANNA reads both ways over the same cells: one place, from its left end.
    ASSERT_EQ(luoghi("ANNA").size(), 1u);
    EXPECT_EQ(luoghi("ANNA")[0].direzione, 2);
    // Backwards, upwards and on the diagonals, each from the end first in reading order.
    struct caso {
        const char* parola;
        int colonna, riga, direzione;
    } casi[] = {{"OSROC", 0, 0, 2}, {"LIOO", 4, 0, 4}, {"CMLA", 0, 0, 3}, {"ONLN", 4, 0, 5}, {"RNT", 0, 2, 3}};
    for (const caso& c : casi) {
        std::vector<luogo> l = luoghi(c.parola);
        ASSERT_EQ(l.size(), 1u) << c.parola;
        EXPECT_EQ(l[0].colonna, c.colonna) << c.parola;
        EXPECT_EQ(l[0].riga, c.riga) << c.parola;
        EXPECT_EQ(l[0].direzione, c.direzione) << c.parola;
    }
    EXPECT_EQ(luoghi("ORSO").size(), 1u);
    EXPECT_EQ(luoghi("ZEBRA").size(), 0u);
    // The phrase's letter in the reserved cell makes BORSO, with ORSO inside.
    EXPECT_EQ(luoghi_di(da_righe(RIGHE, "O"), {'O', 'R', 'S', 'O'}).size(), 2u);
}

TEST(Unicita, TheListTakesTheWordsReadOnceAndCoversTheRest)
{
    std::vector<parola_posata> base = posate_base();
    base.push_back(posata("CATAB", 0, 0, 4));
    const int ORSO = 0;
    auto con = [&](std::vector<parola_posata> piu) {
        std::vector<parola_posata> v = base;
        v.insert(v.end(), piu.begin(), piu.end());
        return v;
    };
    auto senza_ooil = base;
    senza_ooil.erase(senza_ooil.begin() + 5);
    struct caso {
        const char* descrizione;
        std::string frase;
        std::vector<parola_posata> posate;
        int riuscita;
        std::vector<char> elencata;
        std::vector<int> da_rifare;
    } casi[] = {
        {"every word once", "", base, 1, {1, 1, 1, 1, 1, 1, 1}, {}},
        {"ORSO again through the phrase, its cells only its own", "O", base, 0, {0, 1, 1, 1, 1, 1, 1}, {ORSO}},
        {"ORSO again, spared: CORSO covers it", "O", con({posata("CORSO", 0, 0, 2)}), 1,
         {0, 1, 1, 1, 1, 1, 1, 1}, {}},
        {"the same letters laid twice at one place are listed once", "",
         con({posata("AMENO", 0, 1, 2)}), 1, {1, 1, 1, 1, 1, 1, 1, 0}, {}},
        {"a word that does not read at its place", "", con({posata("ZEBRA", 0, 1, 2)}), 0,
         {1, 1, 1, 1, 1, 1, 1, 0}, {7}},
        {"a word over a reserved cell is never listed", "O", con({posata("BORSO", 0, 4, 2)}), 0,
         {0, 1, 1, 1, 1, 1, 1, 0}, {ORSO}},
        {"a cell no word covers", "", senza_ooil, 0, {1, 1, 1, 1, 1, 1}, {}},
    };
    for (const caso& c : casi) {
        scelta_elenco scelta;
        EXPECT_EQ(scegli_elenco(da_righe(RIGHE, c.frase), c.posate, &scelta), c.riuscita) << c.descrizione;
        EXPECT_EQ(scelta.elencata, c.elencata) << c.descrizione;
        EXPECT_EQ(scelta.da_rifare, c.da_rifare) << c.descrizione;
    }
}

// A small generator of the test's own, for the random squares.
static uint32_t estrai(uint64_t* stato, uint32_t quanti)
{
    *stato = *stato * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(*stato >> 33) % quanti;
}

// The places found through the pairs are those read cell by cell, in the
// same order, on squares of few letters (so words repeat, cross themselves
// and read as palindromes), with cells showing none, over words read off
// the square along a path, cut short by its edge, or drawn at random.
TEST(Unicita, PlacesThroughThePairsAreThoseReadCellByCell)
{
    const uint32_t alfabeto[] = {0, 'A', 'B', 0xE0, 0xFFFFFFFFu};
    const int passo_colonna[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    const int passo_riga[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    uint64_t stato = 2026;
    long confronti = 0, trovati = 0;
    for (int prova = 0; prova < 300; prova++) {
        quadro q = {1 + static_cast<int>(estrai(&stato, 12)), {}, {}};
        const uint32_t lettere = 2 + estrai(&stato, 4), vuote = estrai(&stato, 3);
        for (int k = 0; k < q.lato * q.lato; k++) {
            uint32_t u = estrai(&stato, 20) < vuote ? 0 : alfabeto[1 + estrai(&stato, lettere - 1)];
            q.celle.push_back(u);
            q.riservate.push_back(0);
        }
        const coppie_quadro coppie = coppie_di(q);
        for (int w = 0; w < 20; w++) {
            std::vector<uint32_t> parola;
            int c = static_cast<int>(estrai(&stato, static_cast<uint32_t>(q.lato))),
                r = static_cast<int>(estrai(&stato, static_cast<uint32_t>(q.lato)));
            int d = static_cast<int>(estrai(&stato, 8)), n = static_cast<int>(estrai(&stato, 9));
            bool a_caso = estrai(&stato, 4) == 0;
            for (int i = 0; i < n; i++, c += passo_colonna[d], r += passo_riga[d]) {
                bool fuori = c < 0 || r < 0 || c >= q.lato || r >= q.lato;
                if (fuori && !a_caso)
                    break;
                parola.push_back(a_caso || fuori ? alfabeto[estrai(&stato, lettere)]
                                                 : q.celle[static_cast<size_t>(r * q.lato + c)]);
            }
            std::vector<luogo> attesi = luoghi_di(q, parola), veloci = luoghi_di(q, coppie, parola);
            ASSERT_EQ(veloci.size(), attesi.size()) << "prova " << prova << " parola " << w;
            for (size_t i = 0; i < attesi.size(); i++) {
                EXPECT_EQ(veloci[i].colonna, attesi[i].colonna) << prova;
                EXPECT_EQ(veloci[i].riga, attesi[i].riga) << prova;
                EXPECT_EQ(veloci[i].direzione, attesi[i].direzione) << prova;
            }
            confronti++;
            trovati += attesi.size() > 1;
        }
    }
    // The squares gave words read at more than one place, which is what is compared.
    EXPECT_GT(trovati, confronti / 10);
}
