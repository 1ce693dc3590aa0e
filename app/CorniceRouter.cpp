// The frame's command router over its ranges and the command-state router of its items: engine
// commands, switches, forms, view and drawing operations, and the handler slots of other parts.
#include "app/CMainFrame.h"

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include "app/CVantrelApp.h"
#include "app/Distinta.h"
#include "app/EditLivelli.h"
#include "options/Parametri.h"
#include "app/FinestraAvvio.h"
#include "app/Stili.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "ui/filedialogs/XFileDialog.h"
#include "ui/filedialogs/ZevOpenDialog.h"
#include "document/CLivello.h"
#include "app/TestiCornice.h"
#include "dimensions/CStileCampitura.h"
#include "dimensions/CStileQuota.h"
#include "dimensions/CQuota.h"
#include "blocks/hatch/CCampitura.h"
#include "blocks/styles/DialogoFileLibreria.h"
#include "blocks/styles/FoglioStiliCampitura.h"
#include "blocks/CBlocco.h"
#include "blocks/LibrerieDialogo.h"
#include "commands/digitizer/CDialogoDigitizer.h"
#include "commands/digitizer/LetturaDigitizer.h"
#include "platform/core/FileSystem.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/TestiPulsanti.h"
#include "commands/ServiziCornice.h"
#include "commands/view/CVantrelView.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "text/dialogs/DialoghiCarattere.h"
#include "text/dialogs/DialogoImportaTTF.h"
#include "text/dialogs/DialogoTesto.h"
#include "document/CVantrelDoc.h"
#include "entities/CCurva.h"
#include "profiles/edit/MakeUpDisegno.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/core/Programmi.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/InserimentoTesto.h"
#include "ui/DescrizioneValore.h"
#include "ui/barre/BarraProprieta.h"

// Serves ids the router has no code for. A handler installed in ComandiEsterni runs if there is
// one; an entry holding an empty function counts as absent. Otherwise a message names the command
// by its description, or by its number when the description is empty.
void CMainFrame::FunzioneMancante(UINT id)
{
    auto it = ComandiEsterni().find(id);
    if (it != ComandiEsterni().end() && it->second) {
        it->second();
        return;
    }
    CString testo = CaricaDescrizione(static_cast<int>(id));
    if (testo.IsEmpty()) testo.Format("%u", id);
    AfxMessageBox(TraduciTesto("Funzione non disponibile in questa versione:") + "\n" + testo, MB_ICONINFORMATION);
}

// ClassificaComando sorts the id into a family, and each case carries out one family and returns.
// Commands that need a view or a drawing do nothing without one, while engine commands and
// settings act on the frame's own engine and can run with no drawing open.
void CMainFrame::OnComando(UINT id)
{
    CVantrelView* vista = VistaAttiva();
    CVantrelDoc* doc = DocumentoAttivo();
    CGestoreComandi& m = GestoreComandi;
    switch (ClassificaComando(id)) {
    case AzioneComando::Fuori:
    case AzioneComando::Nulla: return;
    case AzioneComando::Motore: m.AvviaComando(static_cast<int>(id)); return;
    case AzioneComando::Impostazione: {
        bool riavvia = false;
        // Without a drawing the selection count passed is 0. The call reports through riavvia
        // whether the engine must go back to command 1 after the change.
        ApplicaImpostazione(m, id, doc ? doc->contaSelezionati : 0, riavvia);
        if (riavvia) m.AvviaComando(1);
        return;
    }
    case AzioneComando::Dialogo:
        if (id == 33026 || id == 33779) ChiediRipetizioni(id);
        else if (id == 32893) ChiediRaggioSelezione();
        else ChiediLaccio(id);
        return;
    case AzioneComando::Cianfrino: ChiediCianfrino(id); return;
    case AzioneComando::Vista:
        if (!vista) return;
        switch (id) {
        case 32842: vista->VistaPrecedente(); break;
        case 32844: vista->Autoscala(0); break;
        case 32845: vista->LimitiCampoLavoro(); break;
        case 32847: vista->ScalaMonitor(); break;
        case 32848: vista->ZoomDoppio(); break;
        case 32849: vista->ZoomMeta(); break;
        case 32850: vista->MarcaEstremi(false); break;
        case 32851: vista->MarcaVersi(); break;
        case 32852: vista->OnDivideIntersezioni(false); break;
        case 32853: vista->MarcaLivelliSistema(m.FiltroTipi, false); break;
        case 32854: {
            vista->RaccordiAutomatici(m.AlfaMin, m.AlfaMax, m.DistMin, m.DistMax, false);
            break;
        }
        case 32855: vista->VerificaContinuita(); break;
        case 32856: vista->MarcaPerDimensione(m.SogliePiccoli[0], m.SogliePiccoli[1]); break;
        case 32916: vista->SpecchioOrizzontale(); break;
        case 32917: vista->SpecchioVerticale(); break;
        case 33964: vista->MarcaDirezioni(); break;
        case 33938: vista->MostraScrollBar(!vista->m_VisualizzaScrollBar); break;
        default: break;
        }
        return;
    case AzioneComando::Disegno:
        if (!doc) return;
        if (id == 32933) {
            if (vista) doc->LimitiCampoLavoro();
        } else if (id >= 33650 && id <= 33665) {
            if (BarraLivelli) {
                // Ids 33650 to 33665 stand for combo entries 0 to 15, so 33653 selects entry 3.
                // Command 33145 then goes to the document; without the layer bar neither step
                // happens.
                BarraLivelli->ComboColore().SetCurSel(static_cast<int>(id - 33650));
                doc->OnCmdMsg(33145, CN_COMMAND, nullptr, nullptr);
            }
        } else if (id == 33853) {
            doc->Simulazione3D(true);
        } else if (id == 33295 || id == 33296) {
            // The attribute buttons act on the active drawing's selection.
            if (doc->contaSelezionati > 0) catalogo::AttributiSelezione(m, doc, id == 33295);
        } else if (id == 33727 || id == 33755) {
            DialogoEnteSelezionato(*doc, id);
        } else if (id == 33962) {
            // The current extents entry, after the question.
            doc->EliminaIngombroCorrente();
        } else {
            FunzioneMancante(id);
        }
        return;
    case AzioneComando::Cornice:
        if (id == 33297) {
            if (CBarraStrumenti* b = Barra(704)) ShowControlBar(b, !b->IsWindowVisible(), FALSE);
        } else if (id == 32839) {
            CommutaDigitizer();
        } else if (id == 33738) {
            // The open dialog with the drawing preview; the chosen file is not used further.
            CXFileDialog d(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
            d.ImpostaAnteprima(CVantrelDoc::AnteprimaFile);
            d.DoModal();
        } else if (id == 33635) {
            if (doc) MacchineSuole(*doc);
        } else if (id == 33920) {
            if (vista && doc) RiparaDisegno(*doc);
        } else if (id == 33927 || id == 33928 || id == 33929 || id == 33936) {
            ComponenteEsterno(id);
        } else {
            FunzioneMancante(id);
        }
        return;
    case AzioneComando::FullEdit:
        if (!vista || !doc) return;
        if (id == 34021) {
            // Leaving without saving: the flag is cleared so that closing has no changes to ask
            // about, and the temporary file is deleted so that no earlier result remains under
            // that name.
            doc->SetModifiedFlag(FALSE);
            char cartella[300] = {};
            GetTempPath(sizeof cartella, cartella);
            CString file;
            file.Format("%s%s", cartella, "ProfiliTemp.qdx");
            DeleteFile(file);
            // Posted rather than sent, so this handler returns before the frame starts to close.
            PostMessage(WM_CLOSE);
        } else if (id == 34022) {
            ConfermaESalvaProfili(*doc);
        } else {
            FunzioneMancante(id);
        }
        return;
    case AzioneComando::Mancante:
        // The camera parameters first stop the acquisition of every open drawing.
        if (id == 33940) FermaAcquisizioni();
        FunzioneMancante(id);
        return;
    }
}

// Reduces the drawing to its selected profiles, wraps each in a numbered block, saves the result
// to ProfiliTemp.qdx in the temporary folder and closes the frame. The order matters: the
// unselected entities must be gone and the curves split before OrdinaProfili gathers what is left,
// and the blocks are added only after the loose selection has been deleted.
void CMainFrame::ConfermaESalvaProfili(CVantrelDoc& doc)
{
    // The selection stays (its curves as their elements), everything else on the drawing's layers goes.
    std::vector<CEnte*> curve, togli;
    // Entities are only sorted into the two lists here and acted on afterwards, so the layer
    // arrays do not change while they are being walked.
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
        CLivello* livello = doc.livelli[l];
        // Layers with a negative number and layers that cannot be selected are passed over: their
        // entities are neither removed nor split.
        if (livello->numero < 0 || !livello->Selezionabile(doc.livelloCorrente)) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CEnte* e = livello->enti[i];
            if (!e || e->Cancellato()) continue;
            // A selected entity that is not a curve enters neither list and stays as it is.
            if (!e->Evidenziato()) togli.push_back(e);
            else if (e->Tipo() == ENTE_CURVA) curve.push_back(e);
        }
    }
    for (CEnte* c : curve) doc.EsplodiCurve(c, false, true);
    for (CEnte* e : togli) doc.EliminaEnte(e);
    CArray<CProfilo*, CProfilo*> profili;
    doc.OrdinaProfili(profili, false, nullptr, nullptr, true);
    // The profiles still point at the deleted entities and are cloned below, so this call must
    // leave those entities in memory.
    doc.EliminaSelezione(true);
    // Each profile, numbered from 1, as a block of its own holding a copy of it.
    const CString parola = TraduciTesto("Profilo");
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CString nome;
        nome.Format("%s%d", parola.GetString(), static_cast<int>(i + 1));
        auto* blocco = new CBlocco(nome, 0, 0);
        if (CProfilo* copia = profili[i]->Clona()) {
            // The block takes over the copy's elements. RemoveAll then empties the copy, so
            // deleting it cannot take along elements the block now holds.
            for (INT_PTR k = 0; k < copia->GetSize(); ++k) blocco->AggiungiEnte(copia->GetAt(k));
            copia->RemoveAll();
            delete copia;
        }
        // The profile's own fields are copied besides its elements, and the extents are
        // recalculated only once both are in place.
        blocco->enti.CopiaCampi(*profili[i]);
        blocco->Ricalcola();
        doc.AggiungiEnte(blocco);
    }
    // The profiles only point at the drawing's entities.
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        profili[i]->RemoveAll();
        delete profili[i];
    }
    char cartella[300] = {};
    GetTempPath(sizeof cartella, cartella);
    CString file;
    file.Format("%s%s", cartella, "ProfiliTemp.qdx");
    doc.OnSaveDocument(file);
    PostMessage(WM_CLOSE);
}

// Opens the form that another part has installed in the DialogoMacchineSuole slot; with the slot
// empty the command ends like any other without a handler.
void CMainFrame::MacchineSuole(CVantrelDoc& doc)
{
    if (!DialogoMacchineSuole()) {
        FunzioneMancante(33635);
        return;
    }
    CWinApp* app = AfxGetApp();
    // The access code is a setting, seeded at the first start from the program's defaults file.
    CString codice = app->GetProfileString("Suole", "CodiceAccesso", "");
    if (codice.IsEmpty()) {
        codice = ValorePredefinito("Suole", "CodiceAccesso");
        if (!codice.IsEmpty()) app->WriteProfileString("Suole", "CodiceAccesso", codice);
    }
    CString digitato;
    bool fatto = false;
    // A function set here replaces the masked input box. With either one, a false result ends the
    // command before the form opens.
    if (chiediParolaChiave) {
        fatto = chiediParolaChiave(digitato);
    } else {
        CInserimentoTesto d;
        d.m_bNascosto = true;
        fatto = d.ChiediConId(62942, digitato, 62943);
    }
    if (!fatto) return;
    // The typed text is compared and forgotten: never shown, logged or kept.
    const bool modificabile = CodiceUguale(digitato, codice);
    digitato.Empty();
    // A code that does not match does not stop the command: the form opens either way and receives
    // the outcome as its second argument.
    DialogoMacchineSuole()(doc, modificabile);
}

// Asks for two thresholds and corrects the drawing between them. The array carries the starting
// values into the dialog and the typed ones back; the lower starts from the engine's DistMin, the
// upper from the setting or 1.0. Cancelling leaves both settings and the drawing unchanged.
void CMainFrame::RiparaDisegno(CVantrelDoc& doc)
{
    CWinApp* app = AfxGetApp();
    double valori[2] = {GestoreComandi.DistMin, std::atof(app->GetProfileString("", "MakeUpMax", "1.0"))};
    const CString etichette[2] = {TraduciTesto("Soglia minima di modifica"), TraduciTesto("Soglia massima di modifica")};
    CDescrizioneFinestra d;
    if (!d.Chiedi(TraduciTesto("MakeUp"), 33920, 0, etichette, valori, 2)) return;
    CString testo;
    testo.Format("%f", valori[0]);
    app->WriteProfileString("", "MakeUpMin", testo);
    testo.Format("%f", valori[1]);
    app->WriteProfileString("", "MakeUpMax", testo);
    CMakeUp::CorreggiDisegno(doc, valori[0], valori[1], true);
}

// Works as a switch: when the tablet is on, this stops the reading and asks nothing. The dialog
// object is kept between uses because it also runs the reading after its window has closed.
void CMainFrame::CommutaDigitizer()
{
    if (DigitizerAttivo) {
        if (DialogoDigitizer) DialogoDigitizer->FermaLettura();
        DigitizerAttivo = false;
        return;
    }
    if (!DialogoDigitizer) DialogoDigitizer = std::make_unique<CDialogoDigitizer>(this);
    // The flag takes the result of AvviaLettura, so a reading that fails to start leaves the
    // switch off, as does cancelling.
    if (DialogoDigitizer->DoModal() == IDOK) DigitizerAttivo = DialogoDigitizer->AvviaLettura();
}

// Edits the parameters of the selected entity for 33727 and its properties for the other id. The
// entity is fetched before SelezionaEnti changes the selection, so the pointer is already in hand
// when the properties open.
void CMainFrame::DialogoEnteSelezionato(CVantrelDoc& doc, UINT id)
{
    CEnte* ente = doc.EnteSelezionato(true, 0xFFF, true, -1);
    if (!ente) return;
    if (id == 33727) {
        doc.UpdateAllViews(nullptr, 1, ente->Estensione());
        GestoreComandi.ModificaParametriEnte(ente);
        return;
    }
    doc.SelezionaEnti(false, false, false, 4095, false, false, 0, 0);
    GestoreComandi.ModificaProprietaEnte(ente);
}

void CMainFrame::ComponenteEsterno(UINT id)
{
    // Without the integration object these commands do nothing and show no message.
    CComponentiEsterni* c = g_pComponentiEsterni;
    if (!c) return;
    switch (id) {
    case 33936: c->GestioneTabelle(); return;
    case 33928: c->GestioneUtensili(""); return;
    case 33929: c->GestioneSequenze(""); return;
    default: break;
    }
    // The slab store: the chosen slab's drawing opens; a bare name lies in the returned folder
    // (joined with this system's separator: the drawing's open takes the path as it is).
    CString lastra, cartella;
    if (!c->MagazzinoLastre(&lastra, &cartella) || lastra.IsEmpty()) return;
    // A name that contains a separator is already a path and is opened as it stands. A bare name
    // such as L12 with folder /dati/lastre becomes /dati/lastre/L12.QDX.
    if (lastra.FindOneOf("\\/") < 0) {
        char percorso[_MAX_PATH] = {};
        _makepath(percorso, "", cartella, lastra, ".QDX");
        lastra = percorso;
    }
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(lastra);
}

void CMainFrame::Gestisci34004(UINT id)
{
    if (!VistaAttiva()) return;
    if (id == 34005) GestoreComandi.AvviaComando(33963);
    else FunzioneMancante(id);
}

// The dialog edits a copy, so cancelling keeps the old count. A confirmed 0 or negative number
// becomes 1, which keeps the count at one repetition or more.
void CMainFrame::ChiediRipetizioni(UINT)
{
    CDescrizioneValore d;
    int n = GestoreComandi.Ripetizioni;
    if (!d.ChiediInteroConId(32947, 33026, &n, 128)) return;
    GestoreComandi.Ripetizioni = n < 1 ? 1 : n;
}

// The command flips the filter: switching off needs no question, switching on asks for the two
// radii. Cancelling that question switches the filter off again and keeps the previous radii.
void CMainFrame::ChiediRaggioSelezione()
{
    CGestoreComandi& m = GestoreComandi;
    m.FiltroRaggio = !m.FiltroRaggio;
    if (!m.FiltroRaggio) return;
    CDescrizioneFinestra d;
    const UINT etichette[2] = {62928, 62929};
    double v[2] = {m.RaggioMinimoFiltro, m.RaggioMassimoFiltro};
    if (d.ChiediConId(62814, 32893, 0, etichette, v, 2)) {
        m.RaggioMinimoFiltro = v[0];
        m.RaggioMassimoFiltro = v[1];
    } else {
        m.FiltroRaggio = 0;
    }
}

void CMainFrame::ChiediLaccio(UINT id)
{
    CGestoreComandi& r = GestoreComandi;
    bool riavvia = false;
    // Ids that are plain settings end here; only the ones the engine does not take go on to ask
    // for measures.
    if (ApplicaImpostazione(r, id, 0, riavvia)) return;
    if (id == 33867) {
        CDescrizioneValore d;
        double v = r.RaggioLaccio;
        if (d.ChiediReale(TraduciTesto("Raggio minimo"), 991, &v, TraduciTesto("Laccio"))) {
            r.RaggioLaccio = v;
            // The lasso mode changes together with its measures and only after OK: 1 goes with the
            // radius, 2 with the two sides. Cancelling leaves the current mode in force.
            r.ModoLaccio = 1;
        }
    } else {
        CDescrizioneFinestra d;
        const CString etichette[2] = {TraduciTesto("Lato (A)"), TraduciTesto("Lato (B)")};
        double v[2] = {r.LatoLaccioA, r.LatoLaccioB};
        if (d.Chiedi(TraduciTesto("Laccio"), 991, 0, etichette, v, 2)) {
            r.LatoLaccioA = v[0];
            r.LatoLaccioB = v[1];
            r.ModoLaccio = 2;
        }
    }
}

// Choosing the type that is already active switches the bevel off; any other choice asks for its
// values. The type is stored before the question, so it stays changed even if the user cancels,
// but the bevel becomes active only when the values pass the check.
void CMainFrame::ChiediCianfrino(UINT id)
{
    CGestoreComandi& r = GestoreComandi;
    // The type is the distance from 33853, so 33855 gives 2.
    const int tipo = static_cast<int>(id) - 33853;
    if (tipo == r.TipoCianfrino && r.CianfrinoAttivo) {
        r.CianfrinoAttivo = false;
        return;
    }
    r.TipoCianfrino = tipo;
    CVantrelDoc* doc = DocumentoAttivo();
    if (!doc) return;
    const ModuloCianfrino modulo = ModuloDelCianfrino(id);
    CString etichette[5];
    double valori[5] = {};
    double* campi[5] = {};
    for (int i = 0; i < modulo.valori; ++i) {
        etichette[i] = TraduciTesto(modulo.etichette[i]);
        const CString e(modulo.etichette[i]);
        // Each label decides which engine field its value belongs to, and the order of the tests
        // counts: the two exact angle labels must come before the "Angolo" prefix, which would
        // otherwise send both to AngoloA1. The comparison uses the untranslated label, so the
        // user's language has no effect. A label that fits no test goes to Tallone1.
        if (e.Find("Spessore") == 0) campi[i] = &r.SpessoreCianfrino;
        else if (e == "Angolo (A2)") campi[i] = &r.AngoloA2;
        else if (e == "Angolo di arrivo (A1)") campi[i] = &r.AngoloFinale;
        else if (e.Find("Angolo") == 0) campi[i] = &r.AngoloA1;
        else if (e == "Tallone (T2)") campi[i] = &r.Tallone2;
        else campi[i] = &r.Tallone1;
        valori[i] = *campi[i];
    }
    int fuoco = -1;
    // Repeats until the values are accepted. VerificaCianfrino returns the index of the field to
    // correct, or a negative number when all is well, and the next round opens on that field with
    // the typed values still in the array.
    for (;;) {
        CDescrizioneFinestra d;
        d.ImpostaFuoco(fuoco);
        if (!d.Chiedi(TraduciTesto("Cianfrino"), modulo.aiuto, 0, etichette, valori, modulo.valori)) {
            r.CianfrinoAttivo = false;
            return;
        }
        bool nullo = false;
        fuoco = VerificaCianfrino(id, valori, nullo);
        if (nullo) AfxMessageBox(TraduciTesto("ERRORE: Spessore nullo"), MB_ICONERROR);
        if (fuoco < 0) break;
    }
    // The engine's fields are written only here, after the check, so cancelling at any round
    // leaves them as they were.
    for (int i = 0; i < modulo.valori; ++i) *campi[i] = valori[i];
    r.CianfrinoAttivo = true;
}

// Gathers the state of frame, engine and drawing into one context, lets StatoComando decide from
// it, and applies the answer to the item. It runs for each item being updated, so the costlier
// questions are asked just for the ids that need them.
void CMainFrame::OnAggiornaComando(CCmdUI* pCmdUI)
{
    const UINT id = pCmdUI->m_nID;
    // These two are answered before the router: both need a view, and 33110 also needs a current
    // dimension style.
    if (id == 33110 || id == 33532) {
        const bool stile = id == 33110 ? StileQuotaCorrente() != nullptr : true;
        pCmdUI->Enable(stile && VistaAttiva() != nullptr);
        return;
    }
    if (!NelRouter(id) && id != 33110 && id != 33532 && id != 33145 && id != 33146 && id != 33147 && id != 33170 &&
        id != 33523 && id != 33592 && id != 33593 && id != 33679 && id != 33763 && id != 33809 && id != 32148) {
        // Ids that belong neither to the router nor to this list are passed on, so that another
        // handler can set their state.
        pCmdUI->ContinueRouting();
        return;
    }
    CVantrelView* vista = VistaAttiva();
    CVantrelDoc* doc = DocumentoAttivo();
    CGestoreComandi& m = GestoreComandi;
    // Those snaps do not serve a tangent circle's point: back to the cursor.
    if ((id == 32829 || id == 32830) && m.Comando == 32819 && m.BasePunto == static_cast<int>(id) &&
        m.IndicePasso >= 0 && (m.Passi[m.IndicePasso] & PASSO_PUNTO))
        m.ImpostaBasePunto(BP_CURSORE);
    ContestoStato c;
    c.motore = &m;
    c.vista = vista != nullptr;
    c.scrollBar = vista && vista->m_VisualizzaScrollBar;
    c.disegno = doc != nullptr && doc->livelloCorrente != nullptr;
    c.selezionati = doc ? doc->contaSelezionati : 0;
    c.immagine = doc && doc->sfondo.HaImmagine();
    c.figlioAttivo = MDIGetActive() != nullptr;
    c.digitizerAttivo = DigitizerAttivo;
    // The current styles are made on first use: the dimension one exists once asked for, the
    // hatch one always.
    if (id >= 33072 && id <= 33081) c.stileQuota = StileQuotaCorrente() != nullptr;
    c.stileCampitura = true;
    CBarraStrumenti* colori = Barra(704);
    c.barraColoriVisibile = colori && colori->IsWindowVisible();
    c.percorso = doc && !CString(doc->GetPathName()).IsEmpty();
    c.numeroLivello = doc && doc->livelloCorrente ? doc->livelloCorrente->numero : 0;
    c.intarsio = doc && doc->HaIntarsio();
    // The document is asked about its acquisition for these two ids only; for the others the field
    // is false.
    c.acquisizioneAttiva = doc && (id == 33846 || id == 33851) && doc->AcquisizioneAttiva();
    c.gestionale = g_pComponentiEsterni && g_pComponentiEsterni->m_bTornex;
    c.strumenti = g_pComponentiEsterni && g_pComponentiEsterni->m_bStrumenti;
    c.apertoDaGestionale = CVantrelDoc::avviatoDaGestionale;
    c.modoFullEdit = ModoFullEdit;
    // Four ids depend on the kind of the selected curve. An entity that passes the mask but is not
    // a CCurva still counts as selected, with the kind left at its default.
    if (id >= 32984 && id <= 32987 && doc && doc->contaSelezionati > 0) {
        if (CEnte* e = doc->EnteSelezionato(true, 32, true, -1)) {
            c.curvaSelezionata = true;
            if (auto* curva = dynamic_cast<CCurva*>(e)) c.tipoCurvaSelezionata = curva->TipoCurva();
        }
    }
    const StatoVoce s = StatoComando(c, id);
    // When the item is left to the library, an enabled answer is not applied and the library's own
    // choice stands; a disabled answer is applied in every case.
    if (!s.lasciaAllaLibreria || s.abilitato == false) pCmdUI->Enable(s.abilitato);
    if (s.spunta >= 0) pCmdUI->SetCheck(s.spunta);
    if (s.conTesto) {
        if (id == 33026 || id == 33779) {
            // The count is shown by the embedded control; the menu item keeps its own text.
            if (id == 33026 && PulsanteRipetizioni.GetSafeHwnd()) {
                CString attuale;
                PulsanteRipetizioni.GetWindowText(attuale);
                // The text is written only when it differs, because this runs at every update and
                // rewriting the same text would repaint the control each time.
                if (attuale != s.testo) PulsanteRipetizioni.SetWindowText(s.testo);
            }
            // The tabbed bar's counter sits over the hidden button 33026 and follows either update.
            if (BarraSchede.GetSafeHwnd())
                if (CWnd* c = BarraSchede.TrovaControllo(33779)) {
                    CString attuale;
                    c->GetWindowText(attuale);
                    if (attuale != s.testo) c->SetWindowText(s.testo);
                }
        } else {
            pCmdUI->SetText(s.testo);
        }
    }
}
