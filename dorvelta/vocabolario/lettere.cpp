// The letters as the solver reads them, as code points: of grid bytes and of text.
#include "dorvelta/vocabolario/lettere.h"
#include "dorvelta/vocabolario/codifiche.h"
#include "dorvelta/regole/frase.h"
#include "dorvelta/vocabolario/utf8.h"
#include "platform/terminale.h"

uint32_t lettera_griglia(unsigned char c)
{
    return maiuscola(unicode_griglia(c));
}

std::vector<uint32_t> lettere_del_testo(const std::string& testo)
{
    std::vector<uint32_t> lettere;
    for (size_t p = 0; p < testo.size();) {
        long u = decodifica_utf8(testo, &p);
        if (u < 0)
            p++;
        else
            lettere.push_back(maiuscola(static_cast<uint32_t>(u)));
    }
    return lettere;
}
