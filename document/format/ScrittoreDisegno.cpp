// The writer of the native drawing file: header, document records, pictures, layers, the end
// record and the trailing sections; the layer writer and the backup copy.
#include <sys/stat.h>

#include <cmath>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/MessaggiDocumento.h"
#include "document/detail/VisitaLivello.h"
#include "document/format/RecordDocumento.h"
#include "document/format/RegistroFormato.h"
#include "document/format/ScritturaParallela.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"

namespace {
const char INTESTAZIONE[] = "*** MIRKOL v 2.0/1998 ***";
constexpr int LARGHEZZA_ANTEPRIMA = 373;
constexpr int ALTEZZA_ANTEPRIMA = 280;
constexpr INT_PTR DISTANZA_PRECARICA = 12;

bool PosizioneIdentica(const CLivello& l, double tolleranza)
{
    static const double identita[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 12; ++i)
        if (std::fabs(l.posizione[i] - identita[i]) > tolleranza) return false;
    return true;
}
} // namespace

bool ScriviAnteprimaFile(CVantrelDoc* doc, CScrittoreTesto* file, const CQuadrotto* ingombroNoto)
{
    if (!doc || !file) return false;
    CxImageZev immagine;
    if (!immagine.Create(LARGHEZZA_ANTEPRIMA, ALTEZZA_ANTEPRIMA, 24)) return false;
    if (DisegnatoreAnteprima d = DisegnoAnteprima()) d(*doc, immagine);
    else DisegnaAnteprimaDocumento(*doc, immagine, ingombroNoto);
    return immagine.ScriviRecordImmagine(*file, 2, 100);
}

void CLivello::Scrivi(CScrittoreTesto* file, bool soloSelezionati, int gruppo, bool posizione, CQuadrotto* ingombro)
{
    const bool scriveEnti = file && !Sospeso() && !(flag & LIVELLO_NON_SCRITTO);
    if (ingombro) {
        ingombro->Azzera();
        if (!scriveEnti) CalcolaIngombro(*ingombro, false, false);
    }
    if (!file || Sospeso()) return;
    if (gruppo == -1) ScriviRecordLivello(*this, *file, posizione);
    if (!scriveEnti) return;
    const INT_PTR n = enti.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        // The entities of a layer lie scattered in memory: ask for the next ones early, whole,
        // since a record reads the geometry at the start and the attribute table at the end.
        if (i + DISTANZA_PRECARICA < n) PrecaricaEnte(enti[i + DISTANZA_PRECARICA]);
        CEnte* e = enti[i];
        if (e->Cancellato()) continue;
        if (ingombro) UnisciIngombroEnte(*ingombro, e);
        if (soloSelezionati && !e->Evidenziato()) continue;
        if (gruppo == -1) {
            e->ScriviRecord(file, numero, -1);
        } else {
            const int t = e->Tipo();
            if (t == ENTE_PUNTO || t == ENTE_SEGMENTO || t == ENTE_ARCO || t == ENTE_CERCHIO) e->ScriviRecord(file, numero, gruppo);
        }
    }
}

bool CVantrelDoc::ScriviDisegno(const char* percorso, WORD maschera, bool fileCompleto)
{
    int gruppo = -1;
    if (indiceTipoFile == 14) {
        AfxMessageBox("Salvando il file in questo formato alcune informazioni non verranno registrate.",
                      MB_OK | MB_ICONWARNING);
        gruppo = 0;
    }
    CScrittoreTesto file;
    if (!percorso || !file.Apri(percorso)) return false;
    file.Scrivi("%s\n", INTESTAZIONE);
    const bool completo = gruppo == -1;
    const bool conImmagini = completo && fileCompleto && !scriviSoloSelezionati;
    bool posizione = false;
    for (INT_PTR i = 0; i < livelli.GetSize() && !posizione; ++i)
        if (livelli[i]->numero >= 0 && !PosizioneIdentica(*livelli[i], 0.0002)) posizione = true;
    // The usual way: one walk over the layers, writing them and gathering the extents.
    auto scriviInSerie = [&]() -> bool {
        // Records 1100 to 1102 need the drawing's extents. Once the work field has its size they are
        // written last, at their place, from extents taken while the layers are written; a first
        // save fills the size from the extents before the preview is drawn, so it takes them first.
        const bool ingombroRinviato =
            completo && !(std::fabs(larghezzaLavoro) < 0.0002 && std::fabs(altezzaLavoro) < 0.0002);
        // The preview picture follows them; when they wait, it waits too and is drawn from the
        // extents the same pass gathers, instead of a pass of its own over the drawing.
        const bool anteprimaRinviata = ingombroRinviato && conImmagini && !DisegnoAnteprima();
        if (ingombroRinviato) {
            // Room for the records held, at a generous size per entity.
            size_t enti = 0;
            for (INT_PTR i = 0; i < livelli.GetSize(); ++i) enti += static_cast<size_t>(livelli[i]->enti.GetSize());
            file.Segna((enti + livelli.GetSize()) * 128 + (1u << 20));
            if (!anteprimaRinviata) ScriviRecordIngombri(*this, file);
        }
        // A first save takes the extents for its records and for the picture (system layers too)
        // from one walk.
        CQuadrotto disegnoPrima, anteprimaPrima;
        if (completo && !ingombroRinviato) {
            for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
                CLivello* l = livelli[i];
                const bool contato = LivelloNellIngombro(l, false), nellAnteprima = LivelloNellIngombro(l, true);
                if (!contato && !nellAnteprima) continue;
                CQuadrotto q;
                l->CalcolaIngombro(q, false, false);
                if (contato) disegnoPrima.Unisci(q, false);
                if (nellAnteprima) anteprimaPrima.Unisci(q, false);
            }
            ScriviRecordIngombroDisegno(*this, file, disegnoPrima);
            ScriviRecordIngombri(*this, file);
        }
        // A picture that cannot be encoded fails the save: the file would otherwise be misread.
        if (conImmagini && !anteprimaRinviata &&
            !ScriviAnteprimaFile(this, &file, completo && !ingombroRinviato ? &anteprimaPrima : nullptr))
            return false;
        if (conImmagini && SfondoPresente(sfondo) && !ScriviRecordSfondo(*this, file, percorso))
            return false;
        if (completo) ScriviRecordImpostazioni(*this, file);
        CQuadrotto disegno, anteprima;
        for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
            CLivello* l = livelli[i];
            const bool scritto = l->numero == -1 || maschera == 0 || (l->flag & maschera);
            const bool contato = ingombroRinviato && LivelloNellIngombro(l, false);
            // What IngombroTotale(false) would take for the picture: system layers too.
            const bool nellAnteprima = anteprimaRinviata && LivelloNellIngombro(l, true);
            CQuadrotto q;
            if (scritto)
                l->Scrivi(&file, scriviSoloSelezionati, gruppo, posizione, contato || nellAnteprima ? &q : nullptr);
            else if (contato || nellAnteprima)
                l->CalcolaIngombro(q, false, false);
            if (contato) disegno.Unisci(q, false);
            if (nellAnteprima) anteprima.Unisci(q, false);
        }
        if (ingombroRinviato) {
            file.TornaAlSegno();
            ScriviRecordIngombroDisegno(*this, file, disegno);
            if (anteprimaRinviata) {
                ScriviRecordIngombri(*this, file);
                if (!ScriviAnteprimaFile(this, &file, &anteprima)) return false;
            }
            file.RiprendiDopoSegno();
        }
        return true;
    };
    // A large drawing's layers are written by helpers while the records before them and the
    // picture are written here; the extents come first, from the same walk that checks them.
    // A preview drawer of the caller's own might touch anything: then the usual way.
    ScritturaParallela parallela;
    if (completo && !(conImmagini && DisegnoAnteprima()) &&
        parallela.Avvia(*this, maschera, scriviSoloSelezionati, posizione, conImmagini)) {
        ScriviRecordIngombroDisegno(*this, file, parallela.disegno);
        ScriviRecordIngombri(*this, file);
        if (conImmagini && !ScriviAnteprimaFile(this, &file, &parallela.anteprima)) return false;
        if (conImmagini && SfondoPresente(sfondo) && !ScriviRecordSfondo(*this, file, percorso))
            return false;
        ScriviRecordImpostazioni(*this, file);
        if (!parallela.Accoda(file)) return false;
    } else if (!scriviInSerie()) {
        return false;
    }
    file.Scrivi("0\n");
    if (completo && !scriviSoloSelezionati) {
        for (int s = 0; s < static_cast<int>(SezioneFile::Numero); ++s)
            if (ScrittoreSezione scrittore = TrovaScrittoreSezione(static_cast<SezioneFile>(s))) scrittore(*this, &file);
    }
    // A failed write keeps the previous file and is reported to the caller.
    if (!file.Chiudi()) return false;
    if (EntiComposti().verificaFileCollegato) {
        EntiComposti().verificaFileCollegato(this);
    } else {
        struct stat stato{};
        if (!percorsoFile.IsEmpty() && ::stat(percorsoFile, &stato) != 0) percorsoFile.Empty();
    }
    if (!percorsoGestionale.IsEmpty() && EntiComposti().comunicaDatiLastra) EntiComposti().comunicaDatiLastra(this);
    return true;
}

void CVantrelDoc::SalvaCopia(const char* percorso)
{
    if (!copiaModificato) return;
    MostraStato(TestoDaId(61634, "Scrittura di") + " " + GetTitle());
    // Cleared only once the copy is written, so that a failed backup is tried again.
    if (ScriviDisegno(percorso, 0, true)) copiaModificato = false;
    MostraStato("Ok.");
}
