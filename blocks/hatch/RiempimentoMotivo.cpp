// The repeated-pattern fill is built apart; until it is linked in, a pattern hatch gets no fill.
#include "blocks/hatch/CCampitura.h"

__attribute__((weak)) void CCampitura::CalcolaRiempimento() {}
