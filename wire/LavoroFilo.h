// The wire job: the drawing's wire sequence turned into the wire cutting program "Vishel.clf" and
// the threading-points drawing, in six phases. The logic lives here, without a window; the job
// dialog shows its phases and lets Escape stop it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ScrittoreBinario.h"
#include "platform/core/ScrittoreTesto.h"
#include "wire/EsecuzioneLavorazione.h"

class CVantrelDoc;
class CDialogoSequenzaFilo;

class CLavoroFilo
{
public:
    explicit CLavoroFilo(CVantrelDoc* documento);
    ~CLavoroFilo();
    CLavoroFilo(const CLavoroFilo&) = delete;
    CLavoroFilo& operator=(const CLavoroFilo&) = delete;

    // The whole job: IDOK when both files were written, IDCANCEL after a refusal, an error or
    // Escape, with nothing left behind.
    int EseguiLavorazione();

    // The steps of the job, each usable alone.
    bool PreparaElementi();
    bool ApriFileUscita();
    // Keeps (conferma) or drops both files.
    bool ChiudiFileUscita(bool conferma);
    int CalcolaPassate();
    int SincronizzaPassate();
    void OrdinaLavorazioni();
    int ScriviUscita();
    // Both working contours of the item divided pair by pair by the CLF tolerance.
    static void DividiPerTolleranza(CEsecuzioneLavorazione& e, double tolleranza);
    // The text of the header: the drawing's title without folder and extension, blanks as "_".
    static CString TestoTappo(const CString& percorso);

    // The folders of the two files; the declared ones unless set.
    CString cartellaCLF;
    CString cartellaTemporanea;
    CString percorsoProgramma;
    CString percorsoPunti;
    // Phase shown (1-6) with its text; Escape asked after and inside the long phases.
    std::function<void(int, const char*)> mostraFase;
    std::function<bool()> interrompi;
    bool interrotto = false;

    double primoSpessore = 100.0;
    int tipoUscita = 1;
    double valoreIntestazione = 1.0;
    double valorePassata1 = 0.1;
    double valorePassata2 = 0.02;
    int sceltaLavorazione = 0;
    std::vector<std::unique_ptr<CEsecuzioneLavorazione>> lavorazioni;
    std::vector<CEsecuzioneLavorazione*> ordinate;

private:
    bool Interrotto();
    int SincronizzaContorni(CEsecuzioneLavorazione& e);

    CVantrelDoc* m_documento = nullptr;
    CDialogoSequenzaFilo* m_sequenza = nullptr;
    CScrittoreBinario m_programma;
    CScrittoreTesto m_punti;
    bool m_aperti = false;
    // Pass numbers remembered from one machining to the next.
    int m_contatore = 0;
    int m_R = 0, m_F = 0, m_T1 = 0, m_T2 = 0, m_T3 = 0;
};

// The message of a phase that stopped the job, by its code.
CString MessaggioErroreLavoroFilo(int fase, int codice);
