// The most solution cells each side takes in practice: measured, not computed.
#pragma once

// The largest count of solution cells for which a square of side `lato`
// (5 to 20) is found in under ten seconds for 19 seeds in 20 on the default
// dictionary (scripts/misura_limiti measures it); never above
// massimo_soluzione(lato). 0 for a side out of range.
int massimo_pratico(int lato);
