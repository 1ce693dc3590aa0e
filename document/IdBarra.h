// The ids of the main frame's property-bar combos, which the document reads too.
#pragma once

constexpr int ID_COMBO_COLORE = 33145;
constexpr int ID_COMBO_STILE = 33146;
constexpr int ID_COMBO_SPESSORE = 33147;
constexpr int ID_COMBO_LIVELLO = 32148;
