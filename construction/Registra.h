// Fills the hooks through which lower layers reach the constructions.
#pragma once

void RegistraCostruzioni();
