// What the options subsystem offers the layers below it: the frame calls this once at start-up.
#pragma once

// Fills the block list's block-type hooks (list and editor) and the engine's entity properties dialog.
void RegistraDialoghiOpzioni();
