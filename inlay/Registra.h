// The inlay's registration at start-up: its file section, the document's hooks and its commands.
#pragma once

void RegistraIntarsio();
// The commands 33631 to 33633 with the engine (part of RegistraIntarsio).
void RegistraComandiIntarsio();
