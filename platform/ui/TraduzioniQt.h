// Qt's own windows (the print dialog, the colour, font and folder choosers, the edit menus of
// text fields) speak Italian as the program does: Qt's Italian catalogue, and the few texts it
// lacks from a table of our own.
#pragma once

// Installed once on the running application; false when there is none or the catalogue is missing
// (the table still serves).
bool InstallaTraduzioniQt();
// The Italian our own table gives for one of Qt's texts (nullptr: none; Qt's catalogue then).
const char* TraduzioneQtMancante(const char* contesto, const char* testo);
