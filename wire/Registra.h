// Fills the hooks the lower layers leave for wire machining; called once at start-up.
#pragma once

void RegistraFilo();
