// The finished puzzle as a solver meets it: crossing out every listed word leaves the phrase.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/riga/programma.h"
#include "dorvelta/regole/rifinitura.h"
#include "dorvelta/ricerca/usate.h"
#include "tests/aiuto.h"
#include "platform/casuale.h"

// Plays a generated puzzle as a solver would. The first test runs the generator with a phrase,
// writes the phrase into the reserved cells, then uses letture to find each listed word and
// crosses out its cells; what remains, read row by row, must be the phrase. The second test checks
// that without a phrase the generator leaves the word list empty. Options, dictionary and grid are
// globals, so they are set before each generation.
static const int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Pairs with DX by direction: 0 is up and the numbers run clockwise, so 2 steps (1, 0) to the
// right and 4 steps (0, 1) down, y growing downwards.
static const int DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The cells (x + lato * y, 0-based) of every path reading w; a palindrome's two readings are one.
static std::vector<std::vector<int>> letture(const std::vector<std::u32string::value_type>& celle, int lato,
                                             const std::u32string& w)
{
    std::vector<std::vector<int>> trovate;
    for (int y = 0; y < lato; y++)
        for (int x = 0; x < lato; x++)
            for (int d = 0; d < 8; d++) {
                std::vector<int> cammino;
                for (size_t i = 0; i < w.size(); i++) {
                    int cx = x + DX[d] * static_cast<int>(i), cy = y + DY[d] * static_cast<int>(i);
                    // The bounds come first, since a column past the edge would otherwise index a
                    // cell of the next row.
                    if (cx < 0 || cy < 0 || cx >= lato || cy >= lato || celle[cy * lato + cx] != w[i])
                        break;
                    cammino.push_back(cy * lato + cx);
                }
                if (cammino.size() != w.size())
                    continue;
                // ANNA read rightwards over cells 0 to 3 is met again leftwards as 3, 2, 1, 0;
                // reversed, that is the path already kept, so it is dropped.
                std::vector<int> rovescio(cammino.rbegin(), cammino.rend());
                bool nuova = true;
                for (const auto& t : trovate)
                    nuova = nuova && t != rovescio && t != cammino;
                if (nuova)
                    trovate.push_back(cammino);
            }
    return trovate;
}

static char32_t maiuscola(unsigned char c)
{
    // Bytes outside a to z keep their number as the code point. The parameter is unsigned so that
    // bytes above 127 do not turn negative when widened.
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

TEST(Rifinitura, CrossingOutEveryListedWordLeavesThePhrase)
{
    // "L'amore è cieco!": its letters, as the solver reads them.
    const std::u32string attesa = U"LAMORE\u00c8CIECO";
    for (int lato : {12, 15, 20})
        for (unsigned int s : {1u, 2u}) {
            ASSERT_EQ(carica_testo(leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt")), 1);
            char nome[] = "dorvelta", opzione[] = "--frase", scritta[] = "L'amore \xc3\xa8 cieco!";
            char* argomenti[] = {nome, opzione, scritta, nullptr};
            int n = 3;
            char** v = argomenti;
            ASSERT_EQ(leggi_opzioni(&n, &v), -1);
            imposta_dimensione(lato);
            // Only letters take a cell: the apostrophe, the spaces and the exclamation mark drop
            // out, which leaves 12.
            imposta_soluzione(static_cast<int>(attesa.size()));
            semina(s);
            testing::internal::CaptureStdout();
            ASSERT_EQ(esegui_generazione(), 1);
            testing::internal::GetCapturedStdout();
            std::vector<char32_t> celle;
            std::vector<bool> riservata;
            size_t p = 0;
            for (int y = 1; y <= lato; y++)
                for (int x = 1; x <= lato; x++) {
                    riservata.push_back(griglia[x][y] == BLOCCATA);
                    // Reserved cells take the phrase's letters in reading order, so a listed word
                    // that could also be read through them counts as a second reading below.
                    celle.push_back(riservata.back() ? attesa[p++] : maiuscola(griglia[x][y]));
                }
            ASSERT_EQ(p, attesa.size());
            std::vector<bool> barrata(celle.size(), false);
            ASSERT_EQ(elencata.size(), numeroparole);
            for (unsigned int w = 0; w < numeroparole; w++) {
                if (!elencata[w])
                    continue;
                EXPECT_TRUE(parolausata[w]);
                std::u32string testo;
                for (int i = 0; i < lunghezza[w]; i++)
                    testo += maiuscola(static_cast<unsigned char>(lettere_di(w)[i]));
                auto l = letture(celle, lato, testo);
                // Must stop the test on failure, because l[0] is used next and is the word's only
                // place just when there is one reading.
                ASSERT_EQ(l.size(), 1u) << lato << " " << s << " " << std::string(lettere_di(w), lunghezza[w]);
                for (int k : l[0])
                    barrata[k] = true;
            }
            std::u32string resto;
            for (size_t k = 0; k < celle.size(); k++) {
                // Holds both ways: each ordinary cell is crossed out by some listed word, and no
                // reserved cell is.
                EXPECT_EQ(barrata[k], !riservata[k]) << k;
                if (!barrata[k])
                    resto += celle[k];
            }
            EXPECT_TRUE(resto == attesa) << lato << " " << s;
        }
    azzera_opzioni();
}

TEST(Rifinitura, WithoutAGameAskedForNoListIsMade)
{
    ASSERT_EQ(carica_testo(leggi_file(DORVELTA_SOURCE_DIR "/dizio.txt")), 1);
    // Clears the phrase even when the test above stopped at a failed assertion before its own
    // reset.
    azzera_opzioni();
    imposta_dimensione(8);
    imposta_soluzione(4);
    semina(7);
    testing::internal::CaptureStdout();
    ASSERT_EQ(esegui_generazione(), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(elencata.empty());
}
