// What a block (an arrangement too) writes for itself, through the program's own writer.
#pragma once

#include <string>

#include "blocks/CBlocco.h"
#include "platform/core/ScrittoreTesto.h"
#include "support/File.h"

// The block's record group as text, with "\n" line ends.
inline std::string TestoRecord(CBlocco& b, int livello, int gruppo)
{
    const CString p = PercorsoTest("record.txt");
    {
        CScrittoreTesto f;
        if (!f.Apri(p)) return "";
        b.ScriviRecordGruppo(&f, livello, -1, gruppo);
        f.Chiudi();
    }
    return SenzaCR(LeggiFile(p));
}
