#include "app/DialoghiCornice.h"

#include "app/CMainFrame.h"
#include "app/EditLivelli.h"
#include "app/CVantrelApp.h"
#include "app/Instradamento.h"
#include "app/ServiziProgramma.h"
#include "cam/DialogoCianfrino.h"
#include "cam/DialogoMacchineSuole.h"
#include "cam/DialogoScalaturaSuole.h"
#include "cam/Suola3D.h"
#include "cam/DialogoTabellaCianfrini.h"
#include "cam/Tervado.h"
#include "commands/CGestoreComandi.h"
#include "commands/view/CVantrelView.h"
#include "commands/view/Riepiloghi.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "imaging/acquisition/Camere.h"
#include "imaging/acquisition/Registra.h"
#include "imaging/calibration/DialogoCalibrazione.h"
#include "imaging/editing/Registra.h"
#include "options/DialoghiColori.h"
#include "options/EditLivelli.h"
#include "options/Statistiche.h"
#include "options/TempiCosti.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CWinApp.h"

namespace {

CVantrelDoc* DocumentoAttivoCornice()
{
    auto* cornice = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* figlio = cornice ? cornice->MDIGetActive() : nullptr;
    CView* vista = figlio ? figlio->GetActiveView() : nullptr;
    return vista ? dynamic_cast<CVantrelDoc*>(vista->GetDocument()) : nullptr;
}

bool EseguiEditLivelli(CVantrelDoc& doc, CopieLivelli& copie, int& corrente)
{
    CEditLivelli d(AfxGetMainWnd());
    d.m_pLivelli = &doc.livelli;
    d.m_pLivelloSelezionato = doc.livelloCorrente;
    if (d.DoModal() != IDOK) {
        d.LiberaRisultato();
        return false;
    }
    corrente = d.m_pLivelloSelezionato ? d.m_pLivelloSelezionato->numero : -1;
    // The result's copies pass to the merge, which owns them from here.
    copie.clear();
    for (CLivello* l : d.m_aRisultato) copie.emplace_back(l);
    d.m_aRisultato.clear();
    d.LiberaRisultato();
    return true;
}

void MostraStatisticheCornice(CVantrelDoc& doc, const TestiStatistiche& t)
{
    CStatistiche d(AfxGetMainWnd());
    d.m_pDocumento = &doc;
    static constexpr int idRighe[RIGA_TESTI] = {1049, 1050, 1051, 1052, 1053, 1054, 1059, 1060, 1062};
    for (int r = 0; r < RIGA_TESTI; ++r) d.m_testi[idRighe[r]] = t.righe[r];
    d.m_testi[1063] = t.testi;
    d.m_testi[1064] = t.lunghezze;
    d.m_testi[1033] = t.latoX;
    d.m_testi[1034] = t.latoY;
    d.DoModal();
}

void MostraTempiCostiCornice(CVantrelDoc& doc, const SommeTempiCosti& s)
{
    CTempiCosti d(AfxGetMainWnd());
    d.m_sezione = "TempiCosti2D";
    d.m_lunghezze = {s.rapidi, s.marcatura, s.taglio, s.sfondamenti, 0, 0, true};
    d.m_pDocumento = &doc;
    d.DoModal();
}

// The sole model in a new drawing window: the generated layers in place of the new drawing's
// empty standard ones, its title, layer 8 current, not yet saved.
bool ApriDisegnoSuola(CVantrelDoc& generato)
{
    auto* app = dynamic_cast<CVantrelApp*>(AfxGetApp());
    auto* doc = dynamic_cast<CVantrelDoc*>(app && app->Modello ? app->Modello->OpenDocumentFile(nullptr) : nullptr);
    if (!doc) return false;
    doc->livelloCorrente = nullptr;
    for (INT_PTR i = doc->livelli.GetSize() - 1; i >= 0; --i) {
        CLivello* l = doc->livelli[i];
        if (l->numero >= 0 && l->enti.GetSize() == 0) {
            delete l;
            doc->livelli.RemoveAt(i);
        }
    }
    doc->IntegraDocumento(generato, TUTTI_I_LIVELLI, false);
    doc->livelloCorrente = doc->TrovaLivello(8);
    doc->SetTitle(generato.GetTitle());
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(nullptr);
    return true;
}

} // namespace

void RegistraDialoghiCornice()
{
    DialogoEditLivelli() = EseguiEditLivelli;
    ServiziDellaVista().mostraStatistiche = MostraStatisticheCornice;
    ServiziDellaVista().mostraTempiCosti = MostraTempiCostiCornice;
    // A drawing that asks for its inlay window gets it once the view has drawn it.
    ServiziDellaVista().apriIntarsio = [](CVantrelDoc& doc) { doc.ApriIntarsio(); };
    ComandiEsterni()[62831] = [] {
        if (CVantrelDoc* doc = DocumentoAttivoCornice()) doc->ModificaValoriColori();
    };
    ComandiEsterni()[62930] = [] {
        if (CVantrelDoc* doc = DocumentoAttivoCornice()) doc->ModificaColoriAttacchi();
    };
    // "Parametri tecnologici per il cianfrino": the engine's bevel settings and the drawing's thickness.
    ComandiEsterni()[33869] = [] {
        CGestoreComandi* motore = GestoreComandi();
        if (!motore) return;
        CVantrelDoc* doc = DocumentoAttivoCornice();
        double spessore = doc ? doc->spessoreMateriale : 0;
        CDialogoCianfrino dialogo(AfxGetMainWnd());
        if (dialogo.Modifica(motore->Attacchi.CianfrinoPar, motore->Attacchi.CianfrinoInt, spessore) != IDOK) return;
        // The bevel lead-ins made from now on use what was chosen, not what the program started with.
        motore->ScriviImpostazioniCianfrino();
        if (!doc) return;
        if (spessore != doc->spessoreMateriale) {
            doc->spessoreMateriale = spessore;
            doc->SetModifiedFlag(TRUE);
        }
    };
    // "Parametri macchina": the drawing's two sole machines, saved to the registry on OK.
    DialogoMacchineSuole() = [](CVantrelDoc& doc, bool modificabile) {
        CDialogoMacchineSuole dialogo(AfxGetMainWnd());
        dialogo.Esegui(doc.datiSuole, modificabile);
    };
    // "Suola 3D": the sole model from the active drawing's layers, opened as a new drawing.
    ComandiEsterni()[34034] = [] {
        CVantrelDoc* doc = DocumentoAttivoCornice();
        if (!doc) return;
        CSuola3D suola(doc);
        if (!suola.Esegui() || !suola.DocumentoGenerato()) return;
        // The sole in space opens as a new drawing; where none can open, it goes to the export.
        if (!ApriDisegnoSuola(*suola.DocumentoGenerato())) suola.Esporta();
        // The side-wall mesh lives only in the generator: offered as an STL file before it goes.
        suola.EsportaMaglia();
    };
    // "Importa suola 3D": a sole in space into the active drawing's layers 11, 12 and 10.
    ComandiEsterni()[34037] = [] {
        CVantrelDoc* doc = DocumentoAttivoCornice();
        if (!doc) return;
        CSuola3D suola(doc);
        suola.Importa();
    };
    // "Scalatura delle suole": the grading dialog; afterwards the drawing redrawn, nothing highlighted.
    ComandiEsterni()[33636] = [] {
        CVantrelDoc* doc = DocumentoAttivoCornice();
        if (!doc) return;
        CDialogoScalaturaSuole dialogo(AfxGetMainWnd());
        dialogo.Esegui(*doc);
        doc->SelezionaEnti(false, false, false, 4095, false, false, 0, 0);
        doc->UpdateAllViews(nullptr);
    };
    // The sail path strategy on the active view's drawing.
    ComandiEsterni()[34004] = [] {
        auto* cornice = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        CMDIChildWnd* figlio = cornice ? cornice->MDIGetActive() : nullptr;
        auto* vista = figlio ? dynamic_cast<CVantrelView*>(figlio->GetActiveView()) : nullptr;
        CVantrelDoc* doc = vista ? dynamic_cast<CVantrelDoc*>(vista->GetDocument()) : nullptr;
        if (!doc) return;
        CTervado tervado(doc, vista);
        tervado.Esegui();
    };
    // The image toolbar's commands on the active drawing's background picture.
    RegistraComandiImmagine(ComandiEsterni(), DocumentoAttivoCornice);
    // The system's cameras, unless another list was set (tests).
    if (!EnumeratoreCamere()) EnumeratoreCamere() = EnumeratoreCamereSistema();
    // The camera commands and the acquisition's services of the frame.
    RegistraComandiAcquisizione(ComandiEsterni(), DocumentoAttivoCornice, [] {
        auto* cornice = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        CMDIChildWnd* figlio = cornice ? cornice->MDIGetActive() : nullptr;
        return figlio ? static_cast<CWnd*>(figlio->GetActiveView()) : nullptr;
    });
    // "Parametri": after OK the device lists show the device the dialog stored.
    ComandiEsterni()[33940] = [] {
        CVantrelDoc* doc = DocumentoAttivoCornice();
        if (!doc || !ParametriCamera(*doc)) return;
        auto* cornice = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        if (!cornice) return;
        cornice->RiempiComboDispositivi(&cornice->ComboDispositivi);
        cornice->RiempiComboDispositivi(dynamic_cast<CComboBox*>(cornice->BarraSchede.TrovaControllo(33967)));
    };
    RilegaDopoAcquisizione() = [](CVantrelDoc* doc) {
        if (RilegaRegolazioneImmagine()) RilegaRegolazioneImmagine()(doc);
    };
    ElencoDispositivi() = [] { return DispositiviDisponibili(DocumentoAttivoCornice()); };
    DispositivoDocumento() = [](const CVantrelDoc& doc) {
        return doc.sfondo.DaDispositivo ? doc.sfondo.NomeDispositivo : CString();
    };
    FermaAcquisizioneDocumento() = [](CVantrelDoc& doc) { doc.FermaAcquisizione(); };
    StatoAcquisizioneDocumento() = [](CVantrelDoc& doc) { return StatoAcquisizione(doc); };
    AcquisisciSfondoDocumento() = [](CVantrelDoc& doc) { return doc.AcquisisciSfondo(); };
    RegistraCalibrazioneDispositivo();
    FotogrammaCalibrazione() = FotogrammaAllaCalibrazione;
    // "Colori": the histogram dialog shown on the active drawing, or hidden.
    ComandiEsterni()[33944] = [] {
        auto* cornice = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        if (!cornice) return;
        if (!cornice->RegolazioneImmagine) {
            cornice->RegolazioneImmagine = std::make_unique<CDialogoRegolazioneImmagine>();
            RegistraRegolazioneImmagine(cornice->RegolazioneImmagine.get());
        }
        cornice->RegolazioneImmagine->Commuta(DocumentoAttivoCornice());
    };
    // "Tabella parametri": the bevel table, its file written on OK.
    ComandiEsterni()[33870] = [] {
        CDialogoTabellaCianfrini dialogo(AfxGetMainWnd());
        dialogo.DoModal();
    };
}
