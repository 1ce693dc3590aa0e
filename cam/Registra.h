// The lead-in, rapid and cutting-program commands of the engine.
#pragma once

void RegistraTaglio();
