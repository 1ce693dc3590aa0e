// The trailing sections the document reads and writes itself: soles, engraving and the empty staircase.
#pragma once

class CVantrelDoc;
class CLettoreTesto;
class CScrittoreTesto;

bool LeggiSezioneSuoleFile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore);
bool ScriviSezioneSuoleFile(CVantrelDoc& documento, CScrittoreTesto* file);
bool LeggiSezioneScalinataFile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore);
bool ScriviSezioneScalinataFile(CVantrelDoc& documento, CScrittoreTesto* file);
bool LeggiSezioneIncisioneFile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore);
bool ScriviSezioneIncisioneFile(CVantrelDoc& documento, CScrittoreTesto* file);
