// The option dialogs the frame and the views open: the layer editor, the lead colours and colour
// values, the statistics and the times and costs.
#pragma once

// Fills the frame's and the views' dialog slots; called once at start-up.
void RegistraDialoghiCornice();
