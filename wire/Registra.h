// Fills the hooks the lower layers leave for wire machining; called once at start-up.
#pragma once

void RegistraFilo();

// The wire commands of the command engine (point steps).
void RegistraComandiFilo();
