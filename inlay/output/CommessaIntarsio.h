// The job order of an inlay and its DFF icons: the ".int" job file and the inlay block appended
// to a DFF file.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/CDatiIntarsio.h"
#include "platform/core/CString.h"

class CProfilo;
class CScrittoreTesto;

// A material key's parts for the job: the name ("(Trasparente)" when empty), the key, the text.
struct MaterialeCommessa
{
    CString nome, chiave, testo;
};
MaterialeCommessa ScomponiMaterialeCommessa(const CString& materiale);

// Where the job bitmap is: with keepBitmap (Parametri 0x1000) and a "<drawing>.bmp" beside the
// drawing, that file (kept: temporanea false); otherwise a new one in the temporary folder, named
// by the project ("Intarsio" when it has none), never the user's own bitmap (temporanea true).
CString PercorsoBitmapCommessa(const CDatiIntarsio& dati, const char* percorsoDisegno, const char* cartellaTemporanea,
                               const std::function<bool(const CString&)>& esiste, bool& temporanea);

// Records 1, 2 (each distinct material once, in order), 3 and, with the parquet joints, 5.
void ScriviTestaCommessa(CScrittoreTesto& file, const CDatiIntarsio& dati, const char* percorsoBitmap,
                         const std::vector<CString>& materiali);
// The shape class of record 4: from the copy's figure code and whether the piece has islands.
int ClasseFormaCommessa(int codiceFigura, bool isole, bool piastrellaIntera);
// Record 4 of a piece: pezzo the head, copia its working copy, larghezzaBlocco and altezzaBlocco
// the placed extents of its block, the islands of the piece.
// The first field names the piece's job DFF: its mark number, or the name given (the second
// tile of a pair, sharing the mark, "<mark>_2").
void ScriviRecordPezzoCommessa(CScrittoreTesto& file, CProfilo& pezzo, CProfilo& copia, double spessore,
                               double larghezzaBlocco, double altezzaBlocco, const std::vector<CProfilo*>& isole,
                               bool piastrellaIntera, const char* nomeDff = nullptr);

// One placement of the appended inlay block.
struct PosaDffIntarsio
{
    double x = 0, y = 0, angoloGradi = 0;
};
// The placements of the pieces equal to the head (equali says which), in list order: the centre
// of each one's extents and its turn from the head in degrees (0 for the head itself).
std::vector<PosaDffIntarsio> PoseDffIntarsio(CProfilo& testa, const std::vector<CProfilo*>& pezzi,
                                             const std::function<bool(CProfilo&, CProfilo&)>& uguali);

enum class EsitoBloccoDff
{
    NonDff,      // no "DFF6.0" at the start, or too short for the block's field: left alone
    GiaPresente, // the field at 442 was not 0: no second block (the area still written)
    Aggiunto,
    Fallito, // could not be read or written back; the file as it was
};
// The inlay block appended (quantity, then three doubles a placement) and its offset written at
// 442, when that field reads 0; with area, the area written at 474 when the file reaches that far.
// The file is rewritten whole or not at all.
EsitoBloccoDff AggiungiBloccoIntarsioDff(const char* percorso, int quantita, const std::vector<PosaDffIntarsio>& pose,
                                         const double* area);

// What the DFF icons need from the outside components; empty parts reach the integration object.
struct ServiziIconeDff
{
    std::function<bool(const char* valore, const char* nome, const char* sottochiave)> scriviRegistro;
    std::function<CString(const char* predefinito, const char* nome, const char* sottochiave)> leggiRegistro;
    std::function<int(const char* percorso, bool primo, bool secondo)> generaIcona;
    // The folder of the DFF files, ending with a separator.
    std::function<CString()> cartellaDff;
};

// The DFF icon of a piece from its native drawing (already written): its description, material
// and thickness for the component, the icon made, and the inlay block appended to the icon file
// named by the code the component stored (one file name inside the DFF folder). False, with
// "impossibile esportare il file" shown, when the component made no icon.
bool IconaDffPezzo(CProfilo& pezzo, double spessore, const char* disegno, const CString& etichetta, bool primo,
                   const std::vector<PosaDffIntarsio>& pose, const ServiziIconeDff& servizi = {});

class CBlocco;
class CListaFileTemporanei;
struct PezzoEsportato;

// The job order of one export: the head of the ".int" file (record 1 naming the job bitmap), a
// job DFF and a record 4 for each piece, and at the end the hand-over to the management component
// when no piece was stopped. Its files go into the export's temporary list.
class CCommessaIntarsio
{
public:
    CCommessaIntarsio(CDatiIntarsio& dati, CListaFileTemporanei& temporanei, const char* cartellaTemporanea);
    ~CCommessaIntarsio();
    CCommessaIntarsio(const CCommessaIntarsio&) = delete;
    CCommessaIntarsio& operator=(const CCommessaIntarsio&) = delete;

    // Opens "<temporary folder><project>.int" and writes its head; when it cannot be opened the
    // failure is shown and the job goes on without its file (no records 4, no hand-over).
    void Inizia(const char* percorsoBitmap, const std::vector<CString>& materiali);
    // The piece's job DFF ("<temporary folder><mark>.DFF" from its block, centred on the origin,
    // "Riprovare?" while the export fails) with the inlay block and the area, then its record 4.
    // A mark another piece of this job already took (the two tiles of a pair) gives
    // "<mark>_2.DFF", "<mark>_3.DFF"..., and record 4 names that file.
    void Pezzo(PezzoEsportato& pezzo, double spessore, const std::vector<PosaDffIntarsio>& pose,
               const std::vector<CProfilo*>& isole);
    // Closes the file; when the loop ran to its end, the job name the component gave back (empty:
    // none); a stopped loop shows "Intarsio non esportato" and hands nothing over.
    CString Fine(bool fermato);
    bool FileAperto() const;

    // The block's DFF through the component (CBlocco::EsportaDff unless set); non-zero when made.
    std::function<int(CBlocco&, const char*)> esportaDff;
    // The job handed over (CComponentiEsterni::AggiornaAssiemi unless set): the job's name.
    std::function<CString(const char*)> aggiornaAssiemi;

private:
    CDatiIntarsio& m_dati;
    CListaFileTemporanei& m_temporanei;
    CString m_cartella;
    CString m_percorsoInt;
    std::unique_ptr<CScrittoreTesto> m_file;
    // The DFF names given in this job and their pieces.
    std::vector<std::pair<CString, const CProfilo*>> m_nomiDff;
};
