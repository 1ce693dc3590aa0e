// The file dialogs' drawing preview and the merge of another drawing into this one.
#include <sys/stat.h>

#include <memory>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/detail/PartiPercorso.h"
#include "document/MessaggiDocumento.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "ui/filedialogs/ZevOpenDialog.h"

// When set, IntegraDisegno calls this hook in place of the file dialog. It fills in the path it is
// passed; returning false or leaving the path empty ends the merge before anything is opened.
std::function<bool(CString&)> CVantrelDoc::scegliFileIntegra;

namespace {

constexpr UINT IDS_IMPORT = 61679;

// Only plain native files are previewed: a preview reads them as they are, without the opener's
// path markers or converters, and never blocks on a pipe or device.
bool FileNativoLeggibile(const char* percorso, long long& dimensione)
{
    struct stat info{};
    // S_ISREG is what turns pipes, devices and folders away before an open could wait on them.
    // dimensione is written only once this test has passed, so on a false result the caller must
    // not use it.
    if (!percorso || !*percorso || ::stat(percorso, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    dimensione = static_cast<long long>(info.st_size);
    // Mid(1) drops the leading dot and the upper case makes the test case-blind: "a.qdx" gives
    // ".qdx", then "QDX". A name without extension gives an empty text and is refused.
    CString estensione = DividiPercorso(percorso).estensione.Mid(1);
    estensione.MakeUpper();
    return estensione == "QDX";
}

// The dialog starts from the extension and folder that IntegraDisegno stored after the last
// choice, and gets AnteprimaFile as the callback that paints its preview.
bool SceltaConDialogo(CString& percorso)
{
    const CString estensione = LeggiProfiloStringa("", "FileOpenExt", "qdx");
    const CString filtro = CComponentiEsterni::FiltroImporta();
    CZevOpenDialog dialogo(TRUE, estensione, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filtro);
    return dialogo.Esegui(TraduciTesto(TestoDaId(IDS_IMPORT, "Import")), LeggiPercorso("Disegni"), filtro, estensione,
                          &CVantrelDoc::AnteprimaFile, percorso);
}

// Copies the layer's entities that are not erased into this document's layer with that number.
void CopiaEnti(CVantrelDoc& doc, const CLivello& sorgente, int numero, bool seleziona)
{
    for (INT_PTR j = 0; j < sorgente.enti.GetSize(); ++j) {
        CEnte* e = sorgente.enti[j];
        // Erased entities stay in the layer's array with a flag, so they are filtered here; the
        // source layer itself is never changed.
        if (!e || e->Cancellato()) continue;
        CEnte* copia = e->Clona();
        if (!copia) continue;
        // The layer number must be set before the add at the end of the loop, which is handed only
        // the entity and no number.
        copia->numeroLivello = numero;
        if (seleziona) {
            copia->Evidenzia(true);
            ++doc.contaSelezionati;
            doc.ingombroSelezione.Unisci(copia->Estensione());
        }
        doc.AggiungiEnteNelSuoLivello(copia);
    }
}

} // namespace

// The information pane is painted first, so the file's name is visible while the file is being
// read; then a temporary document reads the file and draws itself into rettangolo. A file that is
// refused or fails to read gives a plain gray rectangle. pDCInfo may be null, which skips the
// pane.
void CVantrelDoc::AnteprimaFile(CDC* pDC, LPCTSTR percorso, const CRect& rettangolo, CDC* pDCInfo,
                                const CRect& rettangoloInfo)
{
    if (!pDC) return;
    if (pDCInfo) {
        CRect r = rettangoloInfo;
        pDCInfo->FillRect(&r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        CString testo;
        testo.Format("%s\n%s", static_cast<const char*>(TraduciTesto("Lettura di")),
                     static_cast<const char*>(DividiPercorso(percorso ? percorso : "").nome));
        // The context belongs to the caller, so its background mode and text colour are kept here
        // and put back after the text.
        const int modo = pDCInfo->SetBkMode(TRANSPARENT);
        const COLORREF colore = pDCInfo->SetTextColor(RGB(255, 255, 255));
        pDCInfo->DrawText(testo, &r, DT_CENTER | DT_WORDBREAK);
        pDCInfo->SetTextColor(colore);
        pDCInfo->SetBkMode(modo);
    }
    bool letto = false;
    long long dimensione = 0;
    std::unique_ptr<CVantrelDoc> temporaneo;
    if (FileNativoLeggibile(percorso, dimensione)) {
        temporaneo = std::make_unique<CVantrelDoc>(false, false, false, false, false, true);
        // With the journal suspended New refuses to open steps, so reading the file builds no undo
        // history for a document that lives only for this call.
        temporaneo->annulla.Suspend();
        const CString chiave = RadiceRegistro() + "\\Vantrel";
        temporaneo->anteprimaGrafica = LeggiRegistroIntero(chiave, 1, "GraphicPreview", nullptr, false) == 1;
        temporaneo->dcAnteprima = pDCInfo;
        temporaneo->rettangoloAnteprima = rettangoloInfo;
        // The size in units of 256 bytes, held between 1 and the largest int: 10000 bytes give 39,
        // while 100 bytes give 0 and are raised to 1, so the total is never zero.
        const long long blocchi = dimensione / 256;
        temporaneo->dimensioneBlocchi = blocchi > 0 ? (blocchi > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(blocchi)) : 1;
        temporaneo->ultimoAvanzamento = 0;
        letto = temporaneo->LeggiDisegno(percorso);
        // The context was only borrowed for the reading; the document must not keep it into the
        // drawing below.
        temporaneo->dcAnteprima = nullptr;
    }
    // letto can be true only after temporaneo was created, so no null test is needed.
    if (letto) {
        temporaneo->DisegnaTutto(pDC, &rettangolo, true, false, true, false);
    } else {
        CRect r = rettangolo;
        pDC->FillRect(&r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
}

// The path is taken by value, so a caller that passes an empty one does not learn which file was
// chosen. Only a path picked here updates the remembered extension and folder.
bool CVantrelDoc::IntegraDisegno(CString percorso, int livelloDestinazione, bool seleziona)
{
    if (percorso.IsEmpty()) {
        const bool scelto = scegliFileIntegra ? scegliFileIntegra(percorso) : SceltaConDialogo(percorso);
        if (!scelto || percorso.IsEmpty()) return false;
        if (CProfiloApplicazione* p = ProfiloApplicazione())
            p->WriteProfileString("", "FileOpenExt", DividiPercorso(percorso).estensione.Mid(1));
        SalvaPercorso("Disegni", percorso);
    }
    auto sorgente = std::make_unique<CVantrelDoc>(false, true, true, false, false, true);
    if (!sorgente->OnOpenDocument(percorso)) return false;
    sorgente->percorsoFile = percorso;
    IntegraDocumento(*sorgente, livelloDestinazione, seleziona);
    // The merge took clones and newly built layers, never the source's own objects, so the source
    // can be emptied at once.
    sorgente->DeleteContents();
    return true;
}

// All layers are merged inside one undo step, opened before the first copy and closed after the
// last.
bool CVantrelDoc::IntegraDocumento(CVantrelDoc& sorgente, int livelloDestinazione, bool seleziona)
{
    if (seleziona) {
        SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
        // CopiaEnti joins each copy's extents to this box, so it has to start empty to end up
        // covering the merged entities alone.
        ingombroSelezione = CQuadrotto();
    }
    annulla.New(this, this);
    CLivello* corrente = livelloCorrente;
    bool livelloAggiunto = false;
    for (INT_PTR i = 0; i < sorgente.livelli.GetSize(); ++i) {
        CLivello* l = sorgente.livelli[i];
        // The block layer is taken even when it is not modifiable, unless it is suspended. Empty
        // layers are passed over, so they add no layer here.
        const bool preso = l->Modificabile(sorgente.livelloCorrente) || (!l->Sospeso() && l->numero == LIVELLO_BLOCCHI);
        if (!preso || l->enti.GetSize() == 0) continue;
        int numero = l->numero;
        // Several source layers may fall onto one: if 12 is above TUTTI_I_LIVELLI, layers 3 and 7
        // both go to 12, while a layer numbered -2 keeps its number.
        if (livelloDestinazione > TUTTI_I_LIVELLI && numero >= 0) numero = livelloDestinazione;
        CLivello* destinazione = TrovaLivello(numero);
        if (!destinazione) {
            destinazione = new CLivello(*l, false);
            // The number is set before the layer joins the list, so a later source layer sent to
            // the same number finds this one instead of making a second.
            destinazione->numero = numero;
            livelli.Add(destinazione);
            annulla.InsertNew(destinazione);
            livelloAggiunto = true;
        }
        // The current layer follows the destination during the copy; the original one is restored
        // after the loop.
        livelloCorrente = destinazione;
        CopiaEnti(*this, *l, numero, seleziona);
    }
    // These entities are left out of a selecting merge, and need such a layer in both documents.
    // They take this document's number for it, whatever the source calls it.
    if (!seleziona && LeggiProfiloIntero("", "IntegraTecnologia", 1) != 0 && livelloAttacchi &&
        sorgente.livelloAttacchi && sorgente.livelloAttacchi != livelloAttacchi)
        CopiaEnti(*this, *sorgente.livelloAttacchi, livelloAttacchi->numero, false);
    livelloCorrente = corrente;
    annulla.Close();
    if (livelloAggiunto && EntiComposti().riempiComboLivelli) EntiComposti().riempiComboLivelli(this);
    return true;
}
