// Record 16 of the native drawing file: formatted texts.
#pragma once

struct ContestoRecord;
class CEnte;

// The longest coded text a record may announce.
constexpr int MASSIMA_LUNGHEZZA_TESTO_DWG = 1 << 20;

CEnte* LeggiRecordTestoDWG(ContestoRecord& contesto);
// Registers the reader of record 16; the application and the tests call it once.
void RegistraTesti();
