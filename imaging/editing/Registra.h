// The background picture's commands and the hooks through which moves and turns of the drawing
// carry the picture along.
#pragma once

void RegistraModificaSfondo();
