// Slab export to a DFF file. The drawing is only read: the slab block is a copy, and all output
// (the DFF file, the cut photograph, the icon files) is made in a folder of its own in the
// temporary folder and moved beside the target at the end, so that a failure leaves nothing.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/format/Dff.h"
#include "entities/CSegmento.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "profiles/slab/ServiziLastra.h"

namespace fs = std::filesystem;

namespace {

constexpr int MASCHERA_BLOCCHI_ESPORTA = 0x200;
constexpr int MASCHERA_TUTTI_ESPORTA = 0xFFF;
// Codes handed to CaricaFile to tell the outline, the trims and the placed blocks apart.
constexpr int ICONA_BORDO = 1, ICONA_RIFILI = 2, ICONA_BLOCCO = 128;
// The block with this name holds the trims. It is never chosen as the slab.
constexpr const char* NOME_MINIMO = "Min";

// A folder of its own below the temporary folder, removed with everything in it at the end.
struct CartellaLavoroLastra
{
    // Ends with a slash, so file names are appended directly. It stays empty if the folder could
    // not be made, and the export then writes nothing.
    std::string percorso;
    CartellaLavoroLastra()
    {
        std::string modello = std::string(CartellaDiSistema(CartellaSistema::Temporanea)) + "LastraDffXXXXXX";
        // mkdtemp replaces the six X in the buffer itself, hence the writable data().
        if (mkdtemp(modello.data())) percorso = modello + "/";
    }
    ~CartellaLavoroLastra()
    {
        std::error_code ec;
        // The error-code form keeps the destructor from throwing.
        if (!percorso.empty()) fs::remove_all(percorso, ec);
    }
};

Trasformazione PosaIconaLastra(double px, double py, double tx, double ty, double angolo, int sx, int sy)
{
    // The pose carries the pivot (px, py) to (tx, ty), with a turn and mirror flags. Callers that
    // want neither pass zeros.
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, px, py);
    ImpostaDestinazioneTrasformazione(&t, tx, ty);
    if (angolo != 0) ImpostaAngoloTrasformazione(&t, angolo);
    ImpostaSpecchioTrasformazione(&t, short(sx), short(sy));
    return t;
}

void MessaggioLastra(const char* formato, const char* a, const char* b, const char* c, UINT icona)
{
    CString testo;
    // The first two texts are translated, while the third, a path or a block name, is shown as it
    // is.
    testo.Format(formato, static_cast<const char*>(TraduciTesto(a)), static_cast<const char*>(TraduciTesto(b)), c);
    AfxMessageBox(testo, MB_OK | icona);
}

bool SpostaFileLastra(const std::string& da, const std::string& a)
{
    std::error_code ec;
    // Within one file system rename replaces an existing target in a single step. It fails between
    // two, as may happen when the temporary folder is on another disk.
    fs::rename(da, a, ec);
    if (!ec) return true;
    // Another file system: copy, then remove the source.
    if (!fs::copy_file(da, a, fs::copy_options::overwrite_existing, ec)) return false;
    // A source that cannot be removed is no failure, since the target is complete and the work
    // folder is deleted later.
    fs::remove(da, ec);
    return true;
}

} // namespace

// Writes the slab, trims, photograph and icons of the selection to a DFF file. It returns false
// when the option is off, a needed service is missing, or writing or moving a file fails. An icon
// that cannot be inserted only raises a message.
bool EsportaLastraDFF(CVantrelDoc* doc, const char* percorso, bool tieniIntermedi)
{
    if (!doc || !percorso || !*percorso) return false;
    // The default is 0, so the export stays off unless the setting is exactly 1.
    if (LeggiStileLastra("EsportaLastraDFF", 0) != 1) {
        MessaggioLastra("%s: %s", "ATTENZIONE", "Esportazione lastre DFF non attivata", "", MB_ICONINFORMATION);
        return false;
    }
    ServiziLastra& servizi = Lastra();
    const auto& nomeBlocco = EntiComposti().nomeBlocco;
    const auto& tipoBlocco = EntiComposti().tipoBlocco;
    // These services are function slots that may be empty. sorgenteBlocco is optional and is
    // tested where it is used.
    if (!servizi.creaBloccoNominato || !servizi.esportaDffBlocco || !nomeBlocco || !tipoBlocco) {
        MessaggioLastra("%s: %s\n%s", "ERRORE", "Scrittura lastra", percorso, MB_ICONSTOP);
        return false;
    }

    std::vector<CEnte*> blocchi;
    // The first argument starts the walk through the selection when true and continues it when
    // false. The blocks are listed first, because the walk is started again below.
    for (CEnte* e = doc->EnteSelezionato(true, MASCHERA_BLOCCHI_ESPORTA, false, -1); e;
         e = doc->EnteSelezionato(false, MASCHERA_BLOCCHI_ESPORTA, false, -1))
        blocchi.push_back(e);
    // Three steps beyond the blocks: slab, trims and photograph.
    doc->avanzamento.Apri(int(blocchi.size()) + 3, TraduciTesto("Esportazione"));
    struct ChiudiAvanzamento
    {
        CVantrelDoc* d;
        // Closes the progress display on every way out of the function.
        ~ChiudiAvanzamento() { d->avanzamento.Chiudi(); }
    } chiudi{doc};
    CTabelleDff tabelle;
    CartellaLavoroLastra lavoro;

    // The slab: a copy of the first block not named "Min", or a block of copies of every entity,
    // or the background's rectangle.
    std::unique_ptr<CEnte> lastra;
    for (CEnte* b : blocchi)
        if (nomeBlocco(b) != NOME_MINIMO) {
            lastra.reset(b->Clona());
            break;
        }
    if (!lastra) {
        std::vector<CEnte*> copie;
        for (CEnte* e = doc->EnteSelezionato(true, MASCHERA_TUTTI_ESPORTA, false, -1); e;
             e = doc->EnteSelezionato(false, MASCHERA_TUTTI_ESPORTA, false, -1))
            if (CEnte* c = e->Clona()) copie.push_back(c);
        // The background is used only when the selection gave no copies.
        if (copie.empty() && doc->sfondo.HaImmagine()) {
            const CQuadrotto r = doc->sfondo.Rettangolo();
            // The four sides run counter-clockwise from the lower left corner, each starting where
            // the last one ends.
            copie = {new CSegmento(r.xmin, r.ymin, 0, r.xmax, r.ymin, 0), new CSegmento(r.xmax, r.ymin, 0, r.xmax, r.ymax, 0),
                     new CSegmento(r.xmax, r.ymax, 0, r.xmin, r.ymax, 0), new CSegmento(r.xmin, r.ymax, 0, r.xmin, r.ymin, 0)};
        }
        if (!copie.empty()) lastra.reset(servizi.creaBloccoNominato(copie, TraduciTesto("Lastra")));
    }
    if (lastra) lastra->Ricalcola();

    const std::string nomeDff = lavoro.percorso + fs::path(percorso).filename().string();
    bool scritto = false;
    CQuadrotto q, rifili;
    if (lastra && !lavoro.percorso.empty()) {
        // Taken before the slab moves to the origin. Later placements subtract this corner to pass
        // from drawing to slab coordinates.
        q = lastra->Estensione();
        std::unique_ptr<CEnte> minimo;
        for (CEnte* b : blocchi)
            if (nomeBlocco(b) == NOME_MINIMO) {
                minimo.reset(b->Clona());
                break;
            }
        // Without a trims block the slab stands in for it, so the margins come out as zero. The
        // clone must be made before the slab is moved, to stay in the same coordinates as q.
        if (!minimo) minimo.reset(lastra->Clona());
        if (minimo) minimo->Ricalcola();
        rifili = minimo ? minimo->Estensione() : q;
        // Puts the slab's lower left corner at the origin: extents (100,50)-(400,250) become
        // (0,0)-(300,200).
        Trasformazione sposta = PosaIconaLastra(q.xmin, q.ymin, 0, 0, 0, 0, 0);
        lastra->Trasforma(sposta);
        const std::string fileLastra = lavoro.percorso + std::string(TraduciTesto("Lastra")) + ".dff";
        const std::string fileRifili = lavoro.percorso + std::string(TraduciTesto("Rifili")) + ".dff";
        bool lastraScritta = false;
        if (servizi.esportaDffBlocco(lastra.get(), fileLastra.c_str())) {
            lastraScritta = true;
            doc->avanzamento.Avanza(1);
            if (minimo && servizi.esportaDffBlocco(minimo.get(), fileRifili.c_str())) {
                doc->avanzamento.Avanza(2);
                if (tabelle.CreaDff(nomeDff.c_str(), 0, 0, 0, 0, 0, 0, 0, "", 0, 0)) {
                    const CQuadrotto m = lastra->Estensione();
                    Trasformazione t = PosaIconaLastra(m.xmin, m.ymin, m.CentroX(), m.CentroY(), 0, 0, 0);
                    tabelle.CaricaFile(fileLastra.c_str(), "0", &t, ICONA_BORDO);
                    // The trims are still in drawing coordinates, so q's corner is subtracted.
                    // With the slab above and trims (110,60)-(390,240), the pivot (110,60) goes to
                    // (250+110-100, 150+60-50) = (260,160).
                    Trasformazione u = PosaIconaLastra(rifili.xmin, rifili.ymin, rifili.CentroX() + rifili.xmin - q.xmin,
                                                       rifili.CentroY() + rifili.ymin - q.ymin, 0, 0, 0);
                    tabelle.CaricaFile(fileRifili.c_str(), "0", &u, ICONA_RIFILI);
                    scritto = true;
                }
            }
        }
        // Used only when the slab block itself could not be written: the file is then created from
        // sizes and margins. With q (100,50)-(400,250) and trims (110,60)-(395,230) these are 300
        // by 200, with 10 below, 20 above, 10 left and 5 right.
        if (!lastraScritta)
            scritto = tabelle.CreaDff(nomeDff.c_str(), q.Larghezza(), q.Altezza(), rifili.ymin - q.ymin,
                                      q.ymax - rifili.ymax, rifili.xmin - q.xmin, q.xmax - rifili.xmax, 0, "", 0, 0);
    }

    std::vector<std::pair<std::string, std::string>> daSpostare; // made in the work folder → beside the target
    bool riuscito = scritto;
    if (scritto) {
        const fs::path destinazione(percorso);
        // Stays empty for a bare file name, so that the companions get a relative path too and not
        // one in the root folder.
        const std::string cartella = destinazione.parent_path().empty() ? std::string() : destinazione.parent_path().string() + "/";
        daSpostare.push_back({nomeDff, percorso});
        if (doc->sfondo.HaImmagine()) {
            // Cropping acts on a copy, so the drawing's background keeps its full picture.
            CxImageZev copia(doc->sfondo.Immagine);
            const CQuadrotto I = copia.Posizionamento;
            const double W = copia.GetWidth(), H = copia.GetHeight();
            if (I.Larghezza() > 0 && I.Altezza() > 0 &&
                copia.Crop(long((q.xmin - I.xmin) / I.Larghezza() * W), long(H - (q.ymax - I.ymin) / I.Altezza() * H),
                           long((q.xmax - I.xmin) / I.Larghezza() * W), long(H - (q.ymin - I.ymin) / I.Altezza() * H))) {
                copia.Posizionamento = q;
                const std::string nome = destinazione.stem().string() + "_sht.jpg";
                if (copia.Save((lavoro.percorso + nome).c_str(), CXIMAGE_FORMAT_JPG)) {
                    // The DFF file records the final path, not the one in the work folder, because
                    // the photograph is moved there afterwards.
                    tabelle.ScriviImmagineSfondo((cartella + nome).c_str());
                    daSpostare.push_back({lavoro.percorso + nome, cartella + nome});
                }
            }
            doc->avanzamento.Avanza(3);
        }
        // Icon files already written, so that blocks sharing a name share one file and are only
        // placed again.
        std::set<std::string> scritti;
        bool nonEsportati = false;
        for (size_t k = 0; k < blocchi.size() && riuscito; ++k) {
            doc->avanzamento.Avanza(int(k) + 3);
            CEnte* b = blocchi[k];
            const int tipo = tipoBlocco(b);
            if (tipo != -1 && tipo != -7) {
                // Skipped blocks on layers 0 and 1 raise no warning.
                if (b->numeroLivello >= 2) nonEsportati = true;
                continue;
            }
            const GeometriaEnte& g = b->geometria;
            const CString sorgente = servizi.sorgenteBlocco ? servizi.sorgenteBlocco(b) : CString();
            // A block that comes from a DFF file is loaded from that file, with no icon file
            // written. The length test rules out a name that is nothing but the extension.
            if (sorgente.GetLength() > 4 && sorgente.Right(4).CompareNoCase(".dff") == 0) {
                Trasformazione t = PosaIconaLastra(0, 0, g.xc - q.xmin, g.yc - q.ymin, g.angolo1, int(g.x1), int(g.y1));
                tabelle.CaricaFile(sorgente, nomeBlocco(b), &t, ICONA_BLOCCO);
                continue;
            }
            // A block that has another block as owner is written through the owner and placed with
            // its own angle and mirroring. One without is written itself and placed with no turn.
            CEnte* icona = b->proprietario && b->proprietario != b ? b->proprietario : b;
            const CString nome = nomeBlocco(icona);
            const std::string file = lavoro.percorso + std::string(nome) + ".dff";
            Trasformazione t = icona != b ? PosaIconaLastra(0, 0, g.xc - q.xmin, g.yc - q.ymin, g.angolo1, int(g.x1), int(g.y1))
                                          : PosaIconaLastra(0, 0, g.xc - q.xmin, g.yc - q.ymin, 0, 0, 0);
            if (!scritti.count(file)) {
                if (!servizi.esportaDffBlocco(icona, file.c_str())) {
                    MessaggioLastra("%s:%s\n%s", "ERRORE", "Scrittura icona", file.c_str(), MB_ICONSTOP);
                    // Stopping here also prevents the moves below, so the target is left
                    // untouched.
                    riuscito = false;
                    break;
                }
                scritti.insert(file);
                // Icon files are kept beside the target only on request. Otherwise they vanish
                // with the work folder, after CaricaFile has read them.
                if (tieniIntermedi) daSpostare.push_back({file, cartella + std::string(nome) + ".dff"});
            }
            if (tabelle.CaricaFile(file.c_str(), nome, &t, ICONA_BLOCCO) == 0)
                MessaggioLastra("%s: %s\n%s", "ERRORE", "Inserimento icona da nome", nome, MB_ICONSTOP);
        }
        // The tables are closed before the moves, so that the DFF file is finished when it reaches
        // its target.
        tabelle.ChiudiTabelle();
        if (riuscito) {
            for (const auto& [da, a] : daSpostare)
                if (!SpostaFileLastra(da, a)) riuscito = false;
            if (nonEsportati)
                MessaggioLastra("%s: %s%s", "ATTENZIONE",
                                "Alcuni dei blocchi non sono stati esportati perch{e} non sono icone", "",
                                MB_ICONINFORMATION);
        }
    } else {
        MessaggioLastra("%s: %s\n%s", "ERRORE", "Scrittura lastra", percorso, MB_ICONSTOP);
    }
    return riuscito;
}
