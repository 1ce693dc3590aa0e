// The drawing's wire sequence: the ordered steps and the sequence-wide settings that the
// [EROSIONE] section carries, with the reader and writer of that section.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/CObject.h"
#include "platform/ui/CFrameWnd.h"
#include "wire/CFiloStep.h"

class CVantrelDoc;
class CLivello;
class CLettoreTesto;
class CScrittoreTesto;

// A Step or SubStep line parsed, with the entities of the lines after it; type -1: none pending.
struct RecordSezioneFilo
{
    int tipo = -1;
    int flagVelocita = 0;
    int intero = 0;
    double reali[3] = {};
    double x = 0, y = 0;
    CArrayEnti entiXY;
    CArrayEnti entiUV;
    CString nome;
    void Svuota()
    {
        tipo = -1;
        flagVelocita = intero = 0;
        reali[0] = reali[1] = reali[2] = x = y = 0;
        entiXY.RemoveAll();
        entiUV.RemoveAll();
        nome.Empty();
    }
};

class CDialogoSequenzaFilo : public CObject
{
public:
    explicit CDialogoSequenzaFilo(CVantrelDoc* documento);
    // The steps and their sub-steps go; the entities they point at are the drawing's.
    ~CDialogoSequenzaFilo() override;
    CDialogoSequenzaFilo(const CDialogoSequenzaFilo&) = delete;
    CDialogoSequenzaFilo& operator=(const CDialogoSequenzaFilo&) = delete;

    // Nothing written for a sequence without steps.
    bool ScriviSezione(CScrittoreTesto& file);
    void ScriviPosizioneFinestra(CScrittoreTesto& file);
    // From the line after "[EROSIONE]" to its end line or "[FINE]"; false when the user cancels.
    bool LeggiSezione(CLettoreTesto& file, int& contatore);
    // The step of a parsed record, or null.
    static CFiloStep* CostruisciPasso(RecordSezioneFilo& record);

    void AggiungiPasso(CFiloStep* passo);
    bool EsistePassoUguale(CFiloStep* passo);
    // Steps (and their sub-steps) deleted, each once.
    void EliminaPassi();

    // Sorts by position (a stable selection sort); controllo warns of steps at the same position.
    void OrdinaPassi(bool controllo);
    // A step made by a wire command enters the sequence inside the caller's undo step: what it
    // replaced is recorded as deleted, what it made as new, divided members leave the drawing and
    // new pieces join the wire layer.
    bool InserisciPasso(CFiloStep* passo, CQuadrotto& area);
    // The undo journal's replay: a step leaves (rimuovi) or comes back.
    void AggiornaPasso(bool rimuovi, CFiloStep* passo, CQuadrotto& area);
    void DisegnaPassi(CDC* dc, const CScala& scala);
    void TrasformaPassi(const Trasformazione& t);
    bool NessunPasso() const { return passi.GetSize() == 0; }
    bool HaPassoTipo4() const;
    CFiloStep* CercaPassoTipo(INT_PTR indice, int tipo, int verso) const;
    INT_PTR IndicePasso(const CFiloStep* passo) const;
    void AreaPasso(INT_PTR indice, CQuadrotto& area);
    bool FineCoincide(CFiloStep* vai);
    // Independent copies of the steps, copy blocks unrolled at their points; released with
    // RilasciaSequenzaEspansa.
    CArrayPassi* EspandiPassi();
    static void RilasciaSequenzaEspansa(CArrayPassi* passi);
    void ImpostaQuotaUVPassi(CArrayPassi& lista, double quota);
    // Grows the rectangle by the extents of every step.
    void EstensionePassi(CQuadrotto& area) const;
    // The machinings of the wire job, one per go-to and contour step of the expanded sequence;
    // false after the warning about a contour step without a machining.
    // The steps held now copied n times, copy i moved by i times the steps, with their entities
    // on the wire layer; inside the caller's undo step.
    void RipetiPassi(int n, double passoX, double passoY);
    // 33183: the wire job writes the program, then the machine's post-processor runs on it;
    // false when the job did not end with its files written.
    bool GeneraFilePostProcessor();
    // 33184: the contour pairs of the expanded sequence prepared and released; false, after its
    // message, with no thickness or nothing to show.
    bool VisualizzazioneDinamica();
    bool PreparaLavorazioni(std::vector<std::unique_ptr<CLavorazioneFilo>>& lavorazioni);
    // Draws the angles with the thickness.
    bool visualizzaAngoli = false;

    CVantrelDoc* documento = nullptr;
    CArrayPassi passi;
    int prossimaPosizione = 0;
    CQuadrotto ingombro;

    int livelliDefiniti = 0;
    // The layers by number: the document's layers may be replaced while the sequence lives.
    int numeroSuperiore = 0;
    int numeroInferiore = 0;
    CLivello* LivelloSuperiore() const;
    CLivello* LivelloInferiore() const;
    double spessore = 0;
    bool offsetAbilitato = false;
    double distanzaOffset = 0;
    bool opzioneOffset = false;
    int divisioneProporzionale = 0;
    int attacchiOffset = 0;
    double lunghezzaAttacco = 0;
    // 0 none, 1 piece, 2 piece with retakes, 3 technology, 4 finishing at the end.
    int strategia = 0;
    CMacchinaFilo macchina;

    WINDOWPLACEMENT posizioneFinestra{};
    bool finestraVisibile = false;
    bool posizioneLetta = false;
    // Whether the window exists: only then is its placement written.
    bool finestraCreata = false;

private:
    bool Chiedi(CString citato, int contatore);
};

// The document's sequence, or null.
CDialogoSequenzaFilo* SequenzaDi(CVantrelDoc& documento);

// The undo journal's release of the steps it recorded: each object deleted once, never the
// entities (the layers own them) nor the sub-steps (recorded on their own when deleted).
void EliminaOggettiUnaVolta(CObArray& oggetti, bool eliminaPassi);
bool PassoInUnaSequenza(const CFiloStep* passo);
void SvuotaOggettiEliminati();

// The section hooks of the native file.
bool LeggiSezioneErosioneFile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore);
bool ScriviSezioneErosioneFile(CVantrelDoc& documento, CScrittoreTesto* file);
