// The hide's commands and the hooks of the open, the frame and the engine that reach it.
#pragma once

void RegistraPelle();
