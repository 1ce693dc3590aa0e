// The drawing's wire sequence: the ordered steps and the sequence-wide settings that the
// [EROSIONE] section carries, with the reader and writer of that section.
#pragma once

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

// The section hooks of the native file.
bool LeggiSezioneErosioneFile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore);
bool ScriviSezioneErosioneFile(CVantrelDoc& documento, CScrittoreTesto* file);
