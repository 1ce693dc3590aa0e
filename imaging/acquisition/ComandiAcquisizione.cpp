// The camera commands of the drawing: start, stop, photo, the device's settings and dialog 891.
#include <cmath>
#include <cstdlib>

#include "commands/view/CVantrelView.h"
#include "document/CVantrelDoc.h"
#include "document/ImmagineSfondo.h"
#include "geometry/Trasformazione.h"
#include "imaging/acquisition/CAcquisizione.h"
#include "imaging/acquisition/CScannerTwain.h"
#include "imaging/acquisition/DialogoConfigurazioneWebCam.h"
#include "imaging/acquisition/Registra.h"
#include "imaging/image/CxImageZev.h"
#include "integration/Traduzione.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CWinApp.h"
#include "ui/ListaPulsanti.h"

namespace {

constexpr UINT IDD_LISTA_DISPOSITIVI = 948;

// Walks the documents of every template, skipping other document types. GetNextDoc moves the
// position on, so the loop has no step of its own.
void FermaTutteLeAcquisizioni()
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;)
            if (auto* d = dynamic_cast<CVantrelDoc*>(t->GetNextDoc(p))) d->FermaAcquisizione();
}

// The given window is used when it is a drawing view; otherwise the document's first view is
// tried. The result may be null, so callers must test it.
CVantrelView* PrimaVistaAcquisizione(CVantrelDoc& doc, CWnd* vista)
{
    if (auto* v = dynamic_cast<CVantrelView*>(vista)) return v;
    POSITION p = doc.GetFirstViewPosition();
    return p ? dynamic_cast<CVantrelView*>(doc.GetNextView(p)) : nullptr;
}

// The choice among the enabled devices: none says so, one is taken, more are asked.
bool ScegliDispositivo(CAcquisizione& acq, CString& scelto)
{
    // scelto is read as well as written: the name passed in is the one preselected in the list. It
    // changes only when the function returns true.
    std::vector<CString> elenco;
    acq.ElencoDispositivi(elenco, false);
    if (elenco.empty()) {
        AfxMessageBox("No camera found!", MB_ICONERROR);
        return false;
    }
    if (elenco.size() == 1) {
        scelto = elenco.front();
        return true;
    }
    CListaPulsanti lista(AfxGetMainWnd());
    for (const CString& d : elenco) lista.AggiungiPulsante(d, 0);
    lista.m_strTitolo = TraduciTesto("Elenco risorse");
    lista.m_strPreselezionato = scelto;
    if (lista.DoModal() != IDOK || lista.m_nScelto < 0 || lista.m_nScelto >= static_cast<int>(elenco.size())) return false;
    scelto = elenco[static_cast<size_t>(lista.m_nScelto)];
    return true;
}

} // namespace

// Creates the acquisition on first use and keeps it with the document. Code that only wants to
// look should test the pointer, as StatoAcquisizione does, so that asking does not create one.
CAcquisizione& AcquisizioneDocumento(CVantrelDoc& documento)
{
    if (!documento.sfondo.Acquisizione) documento.sfondo.Acquisizione = std::make_shared<CAcquisizione>();
    return *documento.sfondo.Acquisizione;
}

int StatoAcquisizione(CVantrelDoc& documento)
{
    return documento.sfondo.Acquisizione ? documento.sfondo.Acquisizione->StatoGrafo() : 0;
}

std::vector<CString> DispositiviDisponibili(CVantrelDoc* documento)
{
    std::vector<CString> elenco;
    if (documento) {
        AcquisizioneDocumento(*documento).ElencoDispositivi(elenco, false);
    } else {
        // Without a document the list comes from a throwaway object, so nothing is left behind.
        CAcquisizione temporanea;
        temporanea.ElencoDispositivi(elenco, false);
    }
    return elenco;
}

// A slot for a callback, empty until someone assigns it; the commands test it before calling.
std::function<void(CVantrelDoc*)>& RilegaDopoAcquisizione()
{
    static std::function<void(CVantrelDoc*)> rilega;
    return rilega;
}

bool& ConfigurazioneAcquisizioneAperta()
{
    // Raised around both DoModal calls of the configuration dialog and lowered as soon as they
    // return, whatever the result.
    static bool aperta = false;
    return aperta;
}

// Starts the camera, or resumes it when it is paused (state 1; 2 is running). The order is device,
// resolution, start, and only then the background, so a cancelled dialog or a device that fails to
// start leaves the old picture in place.
bool CVantrelDoc::ElencoDispositivi(CWnd* vista)
{
    CAcquisizione& acq = AcquisizioneDocumento(*this);
    if (acq.StatoGrafo() == 1) {
        acq.Avvia();
        return true;
    }
    // Covers this document too, so its own running device is closed before one is opened.
    if (AfxGetMainWnd()) FermaTutteLeAcquisizioni();
    acq.Twain = &ScannerCornice();
    CWinApp* app = AfxGetApp();
    CString nome = app ? app->GetProfileString("WebCam", "Device", "") : CString();
    int posizione = nome.IsEmpty() ? -1 : acq.IndiceDispositivo(nome);
    // Reached when no device is stored or the stored one is not listed now. The new choice is
    // stored at once, before its resolution is known.
    if (posizione < 0) {
        if (!ScegliDispositivo(acq, nome)) return false;
        if (app) app->WriteProfileString("WebCam", "Device", nome);
        posizione = acq.IndiceDispositivo(nome);
        if (posizione < 0) return false;
    }
    const CString sezione = "WebCam\\" + nome;
    // -1 means the value was never stored for this device. Without an application object the
    // result is 0, which skips the dialog loop.
    const auto risoluzione = [&](const char* k) { return app ? static_cast<int>(app->GetProfileInt(sezione, k, -1)) : 0; };
    int rx = risoluzione("RisoluzioneX"), ry = risoluzione("RisoluzioneY");
    // Each device has its own settings, so a first use asks for them. OK alone does not end the
    // loop: both values must be found in the profile afterwards. If the dialog changed device, the
    // whole start is run again from the stored name.
    while (rx == -1 || ry == -1) {
        CDialogoConfigurazioneWebCam dialogo(AfxGetMainWnd());
        dialogo.Acquisizione = &acq;
        dialogo.Salva = true;
        ConfigurazioneAcquisizioneAperta() = true;
        const INT_PTR esito = dialogo.DoModal();
        ConfigurazioneAcquisizioneAperta() = false;
        if (esito != IDOK) return false;
        // The dialog may have moved to another device.
        if (!dialogo.NomeDispositivo.IsEmpty() && dialogo.NomeDispositivo != nome) return ElencoDispositivi(vista);
        rx = risoluzione("RisoluzioneX");
        ry = risoluzione("RisoluzioneY");
    }
    // The dialog built the full list again: the position is taken afresh by name.
    posizione = acq.IndiceDispositivo(nome);
    if (posizione < 0) return false;
    sfondo.NomeDispositivo = nome;
    if (acq.Acquisisci(posizione, vista, rx, ry) < 0) return false;

    // Comes after the last return that reports failure.
    AzzeraSfondo(true);
    // ScalaX and ScalaY fall back to the common Scala, and that to 1: with only Scala stored as
    // 0.5, both pixels measure 0.5. Missing origins are read from an empty text, which atof turns
    // into 0.
    const CString scala = app ? app->GetProfileString(sezione, "Scala", "1") : CString("1");
    sfondo.DimensionePixelX = std::atof(app ? app->GetProfileString(sezione, "ScalaX", scala) : scala);
    sfondo.DimensionePixelY = std::atof(app ? app->GetProfileString(sezione, "ScalaY", scala) : scala);
    const double ox = std::atof(app ? app->GetProfileString(sezione, "OrigineX", "") : CString());
    const double oy = std::atof(app ? app->GetProfileString(sezione, "OrigineY", "") : CString());
    // The background counts as present only once AcquisisciSfondo has copied a frame into it.
    sfondo.Presente = false;
    sfondo.DaDispositivo = true;
    sfondo.Percorso.Empty();
    // The place covers the frame at its pixel size: 640 pixels of 0.5 starting at 10 end at 330. A
    // scanner is left out, since its pages arrive later, through the posted command.
    if (!acq.TwainScelto()) {
        sfondo.Immagine.Posizionamento.Imposta(ox, oy, ox + acq.LarghezzaImmagine() * sfondo.DimensionePixelX,
                                               oy + acq.AltezzaImmagine() * sfondo.DimensionePixelY);
        // A picture file or a capture program has no running video to wait for, so its picture
        // becomes the background at once.
        if (acq.FileImmagineScelto() || acq.ProgrammaCatturaScelto()) AcquisisciSfondo();
        if (CVantrelView* v = PrimaVistaAcquisizione(*this, vista)) v->Autoscala(0);
    }
    UpdateAllViews(nullptr, 0);
    return true;
}

void CVantrelDoc::FermaAcquisizione()
{
    // Tests the pointer directly so that stopping never creates an acquisition. In any state but 1
    // or 2 nothing is closed and the views are not redrawn.
    if (!sfondo.Acquisizione) return;
    const int stato = sfondo.Acquisizione->StatoGrafo();
    if (stato != 1 && stato != 2) return;
    sfondo.Acquisizione->Chiudi();
    UpdateAllViews(nullptr, 0);
}

void CVantrelDoc::ConfiguraDispositivo(CWnd* vista)
{
    CWinApp* app = AfxGetApp();
    const CString nome = app ? app->GetProfileString("WebCam", "Device", "") : CString();
    AcquisizioneDocumento(*this).Configura(vista, nome);
}

// Copies the current frame into the background and marks the document changed. Returns false, with
// the background untouched, when there is no valid frame.
bool CVantrelDoc::AcquisisciSfondo()
{
    CAcquisizione& acq = AcquisizioneDocumento(*this);
    // A running camera is paused first, so that the frame stands still while it is copied.
    if (acq.StatoGrafo() == 2) acq.Pausa();
    const CxImageZev* immagine = acq.Immagine();
    if (!immagine || !immagine->IsValid()) return false;
    // The frame belongs to the acquisition, so the background needs its own copy to outlive it.
    // The camera processing on the next line then works on that copy.
    sfondo.Immagine.Copy(*immagine);
    ElaboraImmagineCamera(true, sfondo.NomeDispositivo, spessoreMateriale, true);
    sfondo.DaDispositivo = true;
    sfondo.Presente = true;
    sfondo.Visibile = true;
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr, 0);
    return true;
}

bool ParametriCamera(CVantrelDoc& doc)
{
    // Without a picture the dialog opens on the stored device, and nothing is moved afterwards.
    const bool conImmagine = doc.sfondo.HaImmagine();
    const CString dispositivo = conImmagine ? doc.sfondo.NomeDispositivo : CString();
    // Scale and place are noted before the dialog opens; the change is measured against them
    // afterwards.
    const double pixelX = doc.sfondo.DimensionePixelX, pixelY = doc.sfondo.DimensionePixelY;
    const CQuadrotto posto = doc.sfondo.Immagine.Posizionamento;
    CDialogoConfigurazioneWebCam dialogo(AfxGetMainWnd());
    dialogo.NomeDispositivo = dispositivo;
    if (conImmagine) {
        dialogo.ScalaX = pixelX;
        dialogo.ScalaY = pixelY;
        dialogo.OrigineX = posto.xmin;
        dialogo.OrigineY = posto.ymin;
    }
    dialogo.Acquisizione = &AcquisizioneDocumento(doc);
    dialogo.Acquisizione->Twain = &ScannerCornice();
    dialogo.Salva = true;
    ConfigurazioneAcquisizioneAperta() = true;
    const INT_PTR esito = dialogo.DoModal();
    ConfigurazioneAcquisizioneAperta() = false;
    if (esito != IDOK) return false;
    // Settings of another device say nothing about the picture shown, so it is not moved.
    if (!conImmagine || dispositivo.IsEmpty() || dialogo.NomeDispositivo != dispositivo) return true;
    // A scale that did not evaluate leaves the picture as it is.
    if (!(dialogo.ScalaX > 0) || !(dialogo.ScalaY > 0) || !(pixelX > 0) || !(pixelY > 0)) return true;
    // Going from 0.5 to 0.25 a pixel gives a ratio of 0.5, so the picture shrinks to half. The
    // test above also rejects NaN, since no comparison with it is true.
    const double rx = dialogo.ScalaX / pixelX, ry = dialogo.ScalaY / pixelY;
    // Tiny differences count as no change and leave no undo step: 0.5 against 0.50004 is a ratio
    // of 1.00008, within the limit.
    if (std::fabs(rx - 1) <= 0.0001 && std::fabs(ry - 1) <= 0.0001 && std::fabs(dialogo.OrigineX - posto.xmin) <= 0.00001 &&
        std::fabs(dialogo.OrigineY - posto.ymin) <= 0.00001)
        return true;
    Trasformazione t;
    InizializzaTrasformazione(&t);
    // The corner at the old minimum is the fixed point of the scaling and is then carried to the
    // new origin, so scale and shift do not disturb each other.
    ImpostaPernoTrasformazione(&t, posto.xmin, posto.ymin);
    ImpostaScalaTrasformazione(&t, rx, ry);
    ImpostaDestinazioneTrasformazione(&t, dialogo.OrigineX, dialogo.OrigineY);
    // Inside an undo step already open the change joins that step, and only a step opened here is
    // closed here.
    const bool apri = doc.annulla.Abilitato() && !doc.annulla.IsOpen();
    if (apri) doc.annulla.New(&doc, nullptr);
    doc.TrasformaSfondo(t);
    if (apri) doc.annulla.Close();
    return true;
}

// The commands keep copies of the two functions and call them when they run, so they act on the
// document and view current at that moment.
void RegistraComandiAcquisizione(std::map<UINT, std::function<void()>>& comandi, std::function<CVantrelDoc*()> documento,
                                 std::function<CWnd*()> vista)
{
    comandi[33846] = [documento, vista] {
        CVantrelDoc* doc = documento();
        if (!doc) return;
        // One command serves as a switch: a running camera is stopped, while a paused or closed
        // one is started. The callback runs after a start even if it was cancelled or failed, but
        // not after a stop.
        if (StatoAcquisizione(*doc) == 2) {
            doc->FermaAcquisizione();
        } else {
            doc->ElencoDispositivi(vista());
            if (RilegaDopoAcquisizione()) RilegaDopoAcquisizione()(doc);
        }
    };
    comandi[33851] = [documento] {
        CVantrelDoc* doc = documento();
        if (!doc) return;
        // The picture is taken before the device is closed, and the device is closed even when no
        // picture could be taken.
        doc->AcquisisciSfondo();
        doc->FermaAcquisizione();
        if (RilegaDopoAcquisizione()) RilegaDopoAcquisizione()(doc);
    };
    // The running camera's frame shown in the background's place.
    FotogrammaDalVivo() = [](CVantrelDoc& doc) -> const CxImageZev* {
        // Looks without creating an acquisition. The returned frame still belongs to it, and null
        // means there is no live picture to show.
        CAcquisizione* acq = doc.sfondo.Acquisizione.get();
        return acq && acq->StatoGrafo() != 0 ? acq->Immagine() : nullptr;
    };
    comandi[33940] = [documento] {
        if (CVantrelDoc* doc = documento()) ParametriCamera(*doc);
    };
    comandi[33939] = [documento, vista] {
        if (CVantrelDoc* doc = documento()) doc->ConfiguraDispositivo(vista());
    };
}
