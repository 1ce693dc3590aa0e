// The ISO (G-code) part programs of the inlay pieces: one file a piece, cut along the runs of its
// outline drawn in the three marking colours (green tool 1, blue tool 2, red tool 3), after an
// optional short milling pass at the end of each run.
#pragma once

#include <functional>
#include <vector>

#include "document/CDatiIntarsio.h"
#include "platform/core/CString.h"

class CEnte;
class CProfilo;

// The tool (1 to 3) a member is cut with, 0 when it is not cut: solid line, colour nearest to
// green, blue or red of the sixteen.
int UtensileMembroISO(CEnte* membro);
// The cut runs of the outline, new profiles pointing to its members (the caller deletes the
// profiles only): from the first change of colour or style on, cyclically; a member without a
// tool ends a run.
std::vector<CProfilo*> CorseTaglioISO(CProfilo& profilo, double tolleranza);
// The program's file name of a mark: "%08i.iso".
CString NomeFileISO(int marca);
// The folder of the programs: the jobs' folder and the project name as one path component.
CString CartellaProgrammiISO(const CDatiIntarsio& dati, const char* cartellaCommesse = nullptr);
// A cut shown as it is written (the first pass's milled element, a contour with its leads): false
// when the user abandoned, after which no further cut is shown and the program is still completed.
struct TaglioISO : std::function<bool(CProfilo&)>
{
    using std::function<bool(CProfilo&)>::function;
    using std::function<bool(CProfilo&)>::operator=;
    bool abbandonato = false;
};
// The program text of one piece (already turned and moved to its machine position); empty when
// it has no cut run.
CString TestoProgrammaISO(const CDatiIntarsio& dati, CProfilo& pezzo, const TaglioISO* mostra = nullptr);

// What a window shows while the programs are written; every part optional.
struct VistaProgrammiISO
{
    std::function<void(int)> inizia;
    // Before piece k, with its label and its turned copy.
    std::function<void(int, const CString&, CProfilo&)> pezzo;
    // Each cut of the piece in its program's order; false: abandoned.
    std::function<bool(CProfilo&)> taglio;
    // After piece k.
    std::function<void()> chiudi;
};

struct EsitoProgrammiISO
{
    int presi = 0;     // pieces taken
    int scritti = 0;   // programs written
    bool fallito = false;     // a file could not be written (shown; the operation stopped)
    bool abbandonato = false; // Esc and Yes, or a quit request
};

// One program for each piece (the workbench's scaled copies in tree order), each turned with its
// longest straight side horizontal and its extents' lower-left corner at the origin, in
// "<jobs folder><project>/". Between pieces Esc is polled and pending messages handled.
EsitoProgrammiISO ScriviISOIntarsio(const CDatiIntarsio& dati, const std::vector<CProfilo*>& pezzi,
                                    const char* cartellaCommesse = nullptr, const VistaProgrammiISO* vista = nullptr);
