// Slab files: the outline and trims as blocks on layer 0, the icons as piece blocks placed on the
// slab, the photograph as the background fitted to the slab. Names read from the slab file never
// make the import overwrite or remove a file that was there.
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/format/Dff.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "profiles/slab/ServiziLastra.h"

namespace fs = std::filesystem;

namespace {

constexpr double TOLLERANZA_IMPORTA_LASTRA = 0.001;
// Largest difference at which the trims still count as the same shape as the outline.
constexpr double TOLLERANZA_FORMA_LASTRA = 0.01;
constexpr WORD FLAG_LIVELLO_LASTRA = 0x8B;
// The entry with this name gives the place of the slab itself, not of an icon.
constexpr const char* ICONA_LASTRA = "***";

// The entity of a DFF record: segment, arc or circle; none for any other kind.
CEnte* EnteDaRecordLastra(const RecordEntitaDff& r)
{
    // Stays null if memory runs out, and callers skip null results. The caller owns the entity,
    // which is flat, with z at 0.
    CEnte* e = nullptr;
    switch (r.Tipo()) {
    case RecordEntitaDff::ENTE_SEGMENTO:
        e = new (std::nothrow) CSegmento(r.Segmento(0), r.Segmento(1), 0, r.Segmento(2), r.Segmento(3), 0);
        break;
    case RecordEntitaDff::ENTE_ARCO:
        e = new (std::nothrow) CArco(r.Arco(0), r.Arco(1), 0, r.Arco(2), r.Arco(3), r.Arco(4));
        break;
    case RecordEntitaDff::ENTE_CERCHIO: e = new (std::nothrow) CCerchio(r.Arco(0), r.Arco(1), 0, r.Arco(2)); break;
    default: return nullptr;
    }
    if (e) e->Ricalcola();
    return e;
}

bool EsisteFileLastra(const std::string& p)
{
    // The error code turns an unreadable path into false instead of an exception.
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

// A name for the copy of the photograph: "A12_SHT.jpg" gives "A12.jpg"; any other name keeps its
// own. A name that is taken (or is the photograph itself) gets " (1)", " (2)", … before the
// extension, so that nothing there is overwritten.
std::string NomeCopiaFoto(const std::string& foto)
{
    const fs::path p(foto);
    std::string base = p.stem().string();
    const std::string estensione = p.extension().string();
    if (base.size() >= 4) {
        std::string coda = base.substr(base.size() - 4);
        // The cast matters because toupper is undefined for negative values, which accented
        // letters can have as plain char.
        for (char& c : coda) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (coda == "_SHT") base.resize(base.size() - 4);
    }
    const fs::path cartella = p.parent_path();
    std::error_code ec;
    for (int n = 0; n < 10000; ++n) {
        const std::string nome = n == 0 ? base : base + " (" + std::to_string(n) + ")";
        const fs::path candidato = cartella / (nome + estensione);
        // The second test keeps the photograph's own path out even if exists() cannot see it.
        // "A12.jpg" therefore gives "A12 (1).jpg".
        if (!fs::exists(candidato, ec) && candidato != p) return candidato.string();
    }
    // An empty name tells the caller to go on without the photograph.
    return std::string();
}

// "<folder><name>_sht.jpg" beside the copy, or the first free name after it.
std::string NomeFotoTagliata(const std::string& copia)
{
    const fs::path p(copia);
    std::error_code ec;
    for (int n = 0; n < 10000; ++n) {
        // For the copy "A12.jpg" the first try is "A12_sht.jpg", then "A12_sht (1).jpg".
        const std::string nome = p.stem().string() + "_sht" + (n ? " (" + std::to_string(n) + ")" : "") + ".jpg";
        const fs::path candidato = p.parent_path() / nome;
        if (!fs::exists(candidato, ec)) return candidato.string();
    }
    return std::string();
}

Trasformazione NuovaTrasformazioneLastra(double px, double py, double tx, double ty, double angolo)
{
    // The pose carries (px, py) to (tx, ty) and turns by the angle when it is not zero.
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, px, py);
    ImpostaDestinazioneTrasformazione(&t, tx, ty);
    if (angolo != 0) ImpostaAngoloTrasformazione(&t, angolo);
    return t;
}

// The background moved onto the slab's extents; when its size differs by more than one unit the
// picture is cut to the slab and saved beside the copy as a new file.
void AdattaFotoLastra(CVantrelDoc& doc, const CQuadrotto& r, double offsetX, double offsetY)
{
    // A reference, so the placement set below changes the document's background directly.
    CxImageZev& img = doc.sfondo.Immagine;
    if (!img.IsValid() || img.GetWidth() == 0 || img.GetHeight() == 0) return;
    const double larghezza = img.Posizionamento.Larghezza(), altezza = img.Posizionamento.Altezza();
    // Centres the picture on the slab at its present size, then shifts it back by the offsets.
    const double x0 = r.CentroX() - larghezza / 2 - offsetX, y0 = r.CentroY() - altezza / 2 - offsetY;
    img.Posizionamento = CQuadrotto(x0, y0, x0 + larghezza, y0 + altezza);
    const double W = img.GetWidth(), H = img.GetHeight();
    doc.sfondo.DimensionePixelX = r.Larghezza() / W;
    doc.sfondo.DimensionePixelY = r.Altezza() / H;
    if (std::fabs(larghezza - r.Larghezza()) <= 1 && std::fabs(altezza - r.Altezza()) <= 1) return;
    // Guards the divisions below.
    if (larghezza <= 0 || altezza <= 0) return;
    const CQuadrotto I = img.Posizionamento;
    const long sinistra = long((r.xmin - I.xmin) / I.Larghezza() * W);
    const long destra = long((r.xmax - I.xmin) / I.Larghezza() * W);
    // Rows count down from the top, so ymax gives the upper edge. A photograph of 400 by 200 units
    // and 800 by 400 pixels, centred on a slab of 300 by 100, is cut to columns 100-700 and rows
    // 100-300.
    const long alto = long(H) - long((r.ymax - I.ymin) / I.Altezza() * H);
    const long basso = long(H) - long((r.ymin - I.ymin) / I.Altezza() * H);
    // Cut on a copy: if the crop or the save fails, the background keeps the whole picture.
    CxImageZev tagliata(img);
    if (!tagliata.Crop(sinistra, alto, destra, basso)) return;
    tagliata.Posizionamento = r;
    const std::string nome = NomeFotoTagliata(std::string(doc.sfondo.Percorso));
    if (nome.empty() || !tagliata.Save(nome.c_str(), CXIMAGE_FORMAT_JPG)) return;
    img = tagliata;
}

} // namespace

// Starts a new document and fills it from the slab file. A false result after that point means the
// file could not be read, a service is missing or a block could not be made. A missing photograph
// or icon does not stop the import.
bool CVantrelDoc::ImportaLastra(const char* percorso, double offsetFotoX, double offsetFotoY)
{
    if (!OnNewDocument()) return false;
    CLivello* zero = TrovaLivello(0);
    if (!zero) {
        zero = new CLivello(0, "", 0xFFFF, 1, 0, FLAG_LIVELLO_LASTRA);
        livelli.Add(zero);
    }
    // Set for an existing layer 0 too, so the slab's settings apply in both cases.
    zero->nome = TraduciTesto("Bordo lastra");
    zero->colore = COLORREF(LeggiStileLastra("LayerCol0", 0xFFFF));
    zero->spessore = LeggiStileLastra("LayerWidth0", 1);
    zero->stile = LeggiStileLastra("LayerStyle0", 0);

    // Undo recording is off during the import. The guard below puts back the earlier state on
    // every return, whether it was on or off.
    const bool registrava = annulla.Suspend();
    struct RiprendiAnnulla
    {
        CAnnullaRipeti& a;
        bool prima;
        ~RiprendiAnnulla() { a.SetEnabled(prima); }
    } riprendi{annulla, registrava};

    CTabelleDff tabelle;
    if (!percorso || !tabelle.ApriTabelle(percorso)) return false;
    CArrayRecordDff record;
    std::vector<CString> icone;
    // Parallel to icone: index i gives the position and angle of icon i.
    std::vector<double> xs, ys, angoli;
    double lunghezza = 0, altro = 0;
    CString foto;
    if (!tabelle.LeggiLastra(record, icone, xs, ys, angoli, lunghezza, altro, foto)) return false;
    ServiziLastra& servizi = Lastra();
    if (!servizi.creaBloccoNominato || !servizi.profiloBlocco) return false;

    std::vector<CEnte*> bordo, rifili;
    // Records on layer 1 form the outline and those on other layers the trims. Kinds that give no
    // entity are dropped.
    for (const RecordEntitaDff& r : record)
        if (CEnte* e = EnteDaRecordLastra(r)) (r.Livello() == 1 ? bordo : rifili).push_back(e);
    std::unique_ptr<CEnte> lastra(servizi.creaBloccoNominato(bordo, TraduciTesto("Lastra")));
    std::unique_ptr<CEnte> minimo(servizi.creaBloccoNominato(rifili, "Min"));
    if (!lastra || !minimo) return false;

    foto.TrimRight(' ');
    bool fotoCaricata = false;
    if (!foto.IsEmpty() && EsisteFileLastra(std::string(foto))) {
        const std::string copia = NomeCopiaFoto(std::string(foto));
        std::error_code ec;
        // With copy_options::none the copy fails if the target has appeared since the name was
        // chosen, so nothing is overwritten. The import then goes on without a photograph.
        if (!copia.empty() && fs::copy_file(std::string(foto), copia, fs::copy_options::none, ec)) {
            sfondo.Presente = true;
            sfondo.DaDispositivo = false;
            // The background refers to the copy, not to the photograph named by the slab file. The
            // path is set before CaricaSfondo is called.
            sfondo.Percorso = copia.c_str();
            sfondo.DimensionePixelX = sfondo.DimensionePixelY = 1;
            sfondo.Immagine.Posizionamento = CQuadrotto();
            CaricaSfondo("");
            fotoCaricata = true;
        }
    }

    const int numeroCorrente = livelloCorrente ? livelloCorrente->numero : 0;
    for (size_t i = 0; i < icone.size(); ++i) {
        CString nome = icone[i];
        if (nome == ICONA_LASTRA) {
            const CQuadrotto q = lastra->Estensione();
            // Brings the centre of the slab's extents to the given point. The trims use the same
            // transformation and keep their place on the slab: with extents (0,0)-(300,200) and
            // the point (200,120), both move by (50,20).
            const Trasformazione t = NuovaTrasformazioneLastra(q.CentroX(), q.CentroY(), xs[i], ys[i], 0);
            lastra->Trasforma(t);
            minimo->Trasforma(t);
            // Done after the move, so that the photograph is fitted to the slab's final extents.
            if (fotoCaricata) AdattaFotoLastra(*this, lastra->Estensione(), offsetFotoX, offsetFotoY);
            continue;
        }
        // The file system tells letter cases apart: the path is used as the slab file gives it.
        const std::string file(nome);
        if (!EsisteFileLastra(file)) {
            AfxMessageBox(TraduciTesto("Impossibile aprire il file") + "\n" + nome, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        // The upper-case copy serves only to recognise the extension. Opening a file needs the
        // original spelling.
        CString maiuscolo = nome;
        maiuscolo.MakeUpper();
        std::vector<CEnte*> membri;
        const bool dff = maiuscolo.Right(4) == ".DFF";
        if (dff) {
            CArrayRecordDff enti;
            tabelle.LeggiEntita(file.c_str(), enti);
            for (const RecordEntitaDff& r : enti)
                if (CEnte* e = EnteDaRecordLastra(r)) {
                    e->ImpostaColore(r.Colore());
                    membri.push_back(e);
                }
        }
        const std::string titolo = fs::path(file).stem().string();
        if (!servizi.creaPezzoIcona) {
            // No service takes these entities, so they are freed here. After creaPezzoIcona is
            // called they are not touched again.
            for (CEnte* e : membri) delete e;
            continue;
        }
        // A file that is not a DFF still gives a piece, with no members and an empty file name.
        CEnte* pezzo = servizi.creaPezzoIcona(membri, titolo.c_str(), dff ? file.c_str() : "", lunghezza / 2);
        if (!pezzo) continue;
        // The origin of the icon's own coordinates goes to its position measured from the slab's
        // reference point. An entry (40,30) with that point at (200,120) lands on (240,150). The
        // slab's place at this moment is used, so the order of the entries counts.
        pezzo->Trasforma(NuovaTrasformazioneLastra(0, 0, xs[i] + lastra->geometria.xc, ys[i] + lastra->geometria.yc,
                                                   angoli[i]));
        // Must come before the next call, which chooses the layer by the entity's own number.
        pezzo->numeroLivello = numeroCorrente;
        AggiungiEnteNelSuoLivello(pezzo);
    }

    CProfilo* profiloLastra = servizi.profiloBlocco(lastra.get());
    CProfilo* profiloMinimo = servizi.profiloBlocco(minimo.get());
    // Read before the release below, which empties the pointer.
    const bool lastraVuota = lastra->Estensione().Vuoto(), minimoVuoto = minimo->Estensione().Vuoto();
    // Trims that match the outline within the tolerance would only double it, so they are left
    // out. If either profile is missing, the shapes count as different.
    const bool stessaForma = !lastraVuota && !minimoVuoto && profiloLastra && profiloMinimo &&
                             profiloMinimo->StessaForma(*profiloLastra, TOLLERANZA_FORMA_LASTRA, TOLLERANZA_FORMA_LASTRA,
                                                        false, false, false, false, false, nullptr);
    if (!lastraVuota) AggiungiEnteAlNumero(lastra.release(), 0, false);
    // A block that is not added stays with its smart pointer and is freed on return.
    if (!minimoVuoto && !stessaForma) AggiungiEnteAlNumero(minimo.release(), 0, false);
    SetTitle(fs::path(percorso).stem().string().c_str());
    return true;
}
