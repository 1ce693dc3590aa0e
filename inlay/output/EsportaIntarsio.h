// The inlay export: the temporary files of one export, the native drawing of one piece, and the
// drawings of the pieces written into a folder.
#pragma once

#include <functional>
#include <vector>

#include "document/CDatiIntarsio.h"
#include "geometry/Trasformazione.h"
#include "platform/core/CString.h"

class CBlocco;
class CDialogoAvanzamento;
class CDialogoIntarsio;
class CLivello;
class CProfilo;
class CVantrelDoc;
class CScrittoreTesto;

// Files made for one output's own use, deleted (errors ignored) when the list ends.
class CListaFileTemporanei
{
public:
    CListaFileTemporanei() = default;
    ~CListaFileTemporanei();
    CListaFileTemporanei(const CListaFileTemporanei&) = delete;
    CListaFileTemporanei& operator=(const CListaFileTemporanei&) = delete;

    void Aggiungi(CString percorso) { m_file.push_back(percorso); }
    const std::vector<CString>& File() const { return m_file; }

private:
    std::vector<CString> m_file;
};

// The piece's native drawing: the header; a whole tile without islands as four tile-coloured sides
// a joint inside its extents and nothing more; otherwise in strip mode the four magenta strip
// edges, then the members (in strip mode in the marking colour) and the islands of the piece
// (contours of isole whose container is pezzo) turned by giro; the end record. copia is the piece
// as written (turned by giro). With a block, what is written goes into it too as piece blocks
// "Prof1", "Prof2"... (the islands marked by 1 in the first field of their record 70); intera
// tells whether the piece was written as a whole tile.
bool ScriviDisegnoPezzoIntarsio(CScrittoreTesto& file, const CDatiIntarsio& dati, CProfilo& pezzo, CProfilo& copia,
                                const Trasformazione& giro, const std::vector<CProfilo*>& isole,
                                CBlocco* blocco = nullptr, bool* intera = nullptr);

// "<label>.qdx", the label made one safe file name.
CString NomeFileDisegnoPezzo(const CString& etichetta);

struct EsitoEsportaPezzi
{
    int scritti = 0;
    bool fermato = false; // Esc and Yes, a white piece or a file that failed
};

// One exported piece, after its drawing was written to the temporary folder.
struct PezzoEsportato
{
    CProfilo& pezzo;     // the head among the scaled copies
    CProfilo& copia;     // its working copy (turned with the parquet joints)
    CBlocco& blocco;     // the piece block filled while the drawing was written
    CString disegno;     // the temporary drawing
    CString etichetta;   // "<name> (<mark>)"
    bool intera;         // written as a whole tile
    bool primo;          // the first piece of the export
};

// One drawing a piece (the heads to export, in tree order) written to the temporary folder (kept in
// temporanei) and then, with a folder, into it as "<name> (<mark>).qdx", an existing file
// replaced; another piece of a label already used (the second tile of a pair) as
// "<name> (<mark>)_2.qdx". Then the action, whose false stops the loop. With the parquet joints
// the piece is turned with its longest side level and the head's rotation set from it. The
// progress window, when given, shows each label.
EsitoEsportaPezzi EsportaDisegniPezzi(CDatiIntarsio& dati, const std::vector<CProfilo*>& pezzi,
                                      const std::vector<CProfilo*>& isole, const char* cartella,
                                      CListaFileTemporanei& temporanei, CDialogoAvanzamento* avanzamento = nullptr,
                                      const std::function<bool(PezzoEsportato&)>& azione = {});

// The heads of the workbench's tree items among its scaled copies (made before), in tree order:
// with the equal-pieces option one of each set of equal pieces, with soloSpuntati only ticked items.
std::vector<CProfilo*> TesteDaEsportare(CDialogoIntarsio& banco, bool soloSpuntati);

// The workbench's "Esporta": dialog 693, then the tile program, the parquet programs, the copy
// into the drawing, or the drawings, DFF icons or job order of the pieces. The temporary files
// go when it ends.
void EsportaIntarsio(CDialogoIntarsio& banco);

// The pieces (all of them, in list order) put back into the drawing as piece blocks on a new layer
// "Intarsio" above the highest layer in use, in one undo step; overlaps are looked for only among
// the new blocks, inside that step. "Operazione completata" shown. The new layer.
CLivello* CopiaIntarsioNelDisegno(CVantrelDoc& doc, const std::vector<CProfilo*>& pezzi);

struct VistaProgrammaPiastrelle;
// The export's tile choice: QDX2.CLF in the cutting programs' folder, then, when it was written
// and the folder holds the post-processor list "procqdxw.mac", the post-processor run or chosen
// from it. False when no program was written.
bool EsportaPiastrelle(CVantrelDoc& doc, const std::vector<CProfilo*>& pezzi, const std::vector<CProfilo*>& isole,
                       const VistaProgrammaPiastrelle* vista = nullptr);
