// The hide elaboration: the exchange files the vision product leaves in the temporary folder
// become a hide drawing (quality layers, the photograph behind, outline and holes, defect signs,
// direction marks).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/hatch/CCampitura.h"
#include "construction/Figure.h"
#include "dimensions/CStileCampitura.h"
#include "document/CVantrelDoc.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "imaging/hide/ElaborazionePelle.h"
#include "imaging/raster/CTracciatore.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"

namespace {

// A tracer output that cannot be read is said as such (not as a failed write).
constexpr UINT IDS_FILE_PELLE_ILLEGGIBILE = 61637;
// Closing tolerance for each recalculation of an outline here. The hatch in CampituraPelle gets
// its own, wider value of 0.01.
constexpr double CHIUSURA_PELLE = 0.001;

struct LivelloPelle
{
    int numero;
    const char* nome;
    COLORREF colore;
};
// The order of the rows matters: ElaboraPelle appends them as they stand and makes the last but
// one (98) the current layer, so a row added at the end would change the starting layer. Colours
// are COLORREF, with red in the low byte: 0x00FFFF is yellow and 0xFF0000 is blue.
constexpr LivelloPelle LIVELLI_PELLE[] = {
    {0, "A", 0xFF00FF},      {1, "X", 0xFFFFFF},     {2, "B", 0x00FFFF},       {3, "C", 0x00FF00},
    {4, "D", 0xFF0000},      {5, "E", 0x0000FF},     {6, "Errori", 0x0000FF},  {98, "Mediana", 0x008080},
    {99, "Aree", 0x800080},
};

bool LeggibilePelle(const CString& percorso) { return ::access(percorso, R_OK) == 0; }

// One line of at most 1023 characters, as the vision product's files were always read.
bool RigaPelle(std::FILE* f, char (&riga)[1024]) { return std::fgets(riga, sizeof riga, f) != nullptr; }

// Writes the four end coordinates straight into the geometry, so Ricalcola must follow to bring
// the derived values into line. The profile holding the segment is not told: callers recalculate
// it after moving all its members.
void SpostaSegmentoPelle(CEnte* e, double dx, double dy)
{
    e->geometria.x1 += dx;
    e->geometria.y1 += dy;
    e->geometria.x2 += dx;
    e->geometria.y2 += dy;
    e->Ricalcola();
}

void RiordinaProfiloPelle(CProfilo& p)
{
    p.MakeUp(false, true, false, 1.0, false, 2e-6, true);
}

// The segments through the parsed points (a repeated point adds none); false below three points.
bool ProfiloDaPuntiPelle(const std::vector<POINT>& punti, CProfilo& p, bool chiudi)
{
    if (punti.size() < 3) return false;
    for (size_t i = 1; i < punti.size(); ++i) {
        const POINT a = punti[i - 1], b = punti[i];
        if (a.x == b.x && a.y == b.y) continue;
        p.Add(new CSegmento(a.x, a.y, 0, b.x, b.y, 0));
    }
    // The closing side is added only when the last point differs from the first. (0,0), (10,0),
    // (10,10) gives two segments plus the closing one; with (0,0) repeated as a fourth point the
    // loop has already closed the chain, and a side of zero length is avoided.
    const POINT primo = punti.front(), ultimo = punti.back();
    if (chiudi && (primo.x != ultimo.x || primo.y != ultimo.y))
        p.Add(new CSegmento(ultimo.x, ultimo.y, 0, primo.x, primo.y, 0));
    // Three or more equal points pass the count test above but yield no segment, so they are
    // refused here.
    return p.GetSize() > 0;
}

// ESC while reading: asked, and Yes stops the whole elaboration.
bool InterrottaPelle()
{
    // The high bit says the key is down at this moment. A No lets the reading go on, and the
    // question returns if the key is still down at the next point.
    if (!(GetAsyncKeyState(VK_ESCAPE) & 0x8000)) return false;
    return AfxMessageBox("Interruzione forzata?", MB_YESNO) == IDYES;
}

} // namespace

// Takes ownership of the outline on every path, so the caller must not use or delete it
// afterwards. The block is touched only after the fill has been calculated and found not empty:
// false means nothing was added.
bool CampituraPelle(CBlocco& blocco, CProfilo* contorno, bool comeMembro)
{
    std::unique_ptr<CProfilo> q(contorno);
    if (!q || q->GetSize() == 0) return false;
    auto* c = new CCampitura;
    c->tolleranzaChiusura = 0.01;
    q->Ricalcola(CHIUSURA_PELLE);
    c->contorni.Add(q.release());
    CStileCampitura stile;
    stile.tipoCampitura = CAMPITURA_LINEE;
    stile.angolo1 = 45.0;
    stile.distanza1 = 10.0;
    c->stileCampitura.Applica(stile);
    if (!c->Calcola() || c->riempimento.GetSize() == 0) {
        delete c;
        return false;
    }
    // As a member the hatch itself passes to the block and stays a single entity; otherwise only
    // its lines go in.
    if (comeMembro) {
        c->geometria.flag |= FLAG_DECORO_PELLE;
        blocco.AggiungiEnte(c);
        return true;
    }
    // The fill lines themselves join the block; the hatch is not kept.
    for (INT_PTR i = 0; i < c->riempimento.GetSize(); ++i)
        if (CEnte* copia = c->riempimento[i]->Clona()) {
            // Clones go into the block because the hatch they come from is deleted just below.
            copia->geometria.flag |= FLAG_DECORO_PELLE;
            blocco.AggiungiEnte(copia);
        }
    delete c;
    return true;
}

// Builds a slot around the segment p0-p1 and adds it to the given layer as one block. From (0,0)
// to (30,40) the centre is (15,20), the length 50 and the angle about 0.927 radians. False means
// the slot could not be built or the block was not added.
bool AsolaPelle(CVantrelDoc& doc, CPuntoXYZ p0, CPuntoXYZ p1, double larghezza, int livello)
{
    const CPuntoXYZ centro((p0.x + p1.x) / 2, (p0.y + p1.y) / 2, 0);
    const double lunghezza = Distanza3D(p0, p1);
    const double angolo = std::atan2(p1.y - p0.y, p1.x - p0.x);
    CEnte* pezzi[100] = {};
    int conta = 0;
    if (!CreaAsola(centro, lunghezza, larghezza, angolo, conta, pezzi)) return false;
    auto* s = new CBlocco(TraduciTesto("Asola"), centro);
    for (int i = 0; i < conta; ++i) {
        CEnte* e = pezzi[i];
        if (e->Tipo() == ENTE_SEGMENTO) {
            // A side shorter than the tolerance is left out.
            if (e->geometria.lunghezza < 0.0002) delete e;
            else s->AggiungiEnte(e);
            continue;
        }
        // Pieces that are not segments are cut into chords with step 0.1. The chords pass to the
        // block and the original piece is freed, so the block holds straight segments only.
        CArrayEnti corde;
        e->DividiInSegmentiPasso(corde, 0.1);
        for (INT_PTR k = 0; k < corde.GetSize(); ++k) s->AggiungiEnte(corde[k]);
        delete e;
    }
    s->Ricalcola();
    // With both -21 and -22 present, BloccoPelleScelto recognises the slot as a zone. -22 is the
    // quality that CambiaQualitaPelle compares with the current layer: from 5 the next step up
    // wraps to 2.
    s->ImpostaAttributoIntero(-21, -1);
    s->ImpostaAttributoIntero(-22, 5);
    return doc.AggiungiEnteAlNumero(s, livello, false);
}

// Reads records made of a count line followed by that many "x,y" lines, and adds one closed
// profile for each usable record. False means only that the user stopped the reading: a file that
// cannot be opened is reported and returns true with no profile added. Profiles added before a
// stop stay in the list for the caller to free.
bool LeggiContorniPelle(const CString& testo, std::vector<std::unique_ptr<CProfilo>>& profili)
{
    std::FILE* f = std::fopen(testo, "r");
    if (!f) {
        MostraFileIlleggibilePelle(testo);
        return true;
    }
    char riga[1024];
    bool interrotta = false;
    while (!interrotta && RigaPelle(f, riga)) {
        const int n = std::atoi(riga);
        // A blank line or plain text gives 0 from atoi and is skipped, so reading picks up again
        // at the next line that starts with a positive number.
        if (n < 1) continue;
        std::vector<POINT> punti;
        for (int k = 0; k < n && RigaPelle(f, riga); ++k) {
            int x = 0, y = 0;
            // A line that does not parse still uses up one of the n turns, which keeps the next
            // count line in step.
            if (std::sscanf(riga, "%i,%i", &x, &y) != 2) continue;
            if (InterrottaPelle()) {
                interrotta = true;
                break;
            }
            punti.push_back(POINT{x, y});
        }
        if (interrotta) break;
        auto p = std::make_unique<CProfilo>();
        if (!ProfiloDaPuntiPelle(punti, *p, true)) {
            p->EliminaEnti();
            continue;
        }
        // Closure is judged only after the segments have been reordered and recalculated, since
        // Chiuso must describe the final chain.
        p->Ricalcola(CHIUSURA_PELLE);
        RiordinaProfiloPelle(*p);
        p->Ricalcola(CHIUSURA_PELLE);
        // A record whose points fold back on themselves (a damaged file) encloses nothing: no outline.
        if (!p->Chiuso) {
            p->EliminaEnti();
            continue;
        }
        profili.push_back(std::move(p));
    }
    std::fclose(f);
    // The text file is removed only after a full reading; a stopped one leaves it on disk until
    // the next elaboration deletes it in stage 0.
    if (interrotta) return false;
    ::unlink(testo);
    return true;
}

// Returns 1 only when all the stages have run, and 0 when the user stops the outline reading, no
// outline is valid or the defect stage fails. The guards declared along the way close the progress
// dialog, restore the modified flag and free leftover profiles on each return. Later stages need
// the layers made in stage 0, and the defect stage needs the height measured in stage 1.
int CVantrelDoc::ElaboraPelle()
{
    const CString T = LeggiPercorsoTemporaneo();
    avanzamento.Apri(15, "Elaborazione pelle. Premere esc per terminare...", 644);
    GetAsyncKeyState(VK_ESCAPE);
    struct ChiudiAvanzamento
    {
        CDialogoAvanzamento& d;
        ~ChiudiAvanzamento() { d.Chiudi(); }
    } chiudi{avanzamento};

    // Stage 0: a new drawing with the hide's layers and the photograph behind.
    OnNewDocument();
    AzzeraFileCollegato();
    // A stopped run keeps what it added but not as a change of the user's: adding marks the
    // drawing modified, so the flag of the new drawing comes back on every early return.
    struct RipristinaModificato
    {
        CVantrelDoc& d;
        const BOOL prima;
        bool finito = false;
        ~RipristinaModificato()
        {
            if (!finito) d.SetModifiedFlag(prima);
        }
    } ripristina{*this, IsModified()};
    // Goes backwards because RemoveAt shifts the later entries. The current layer pointer is
    // cleared before its layer is deleted, so it never points to freed memory. Layers with
    // negative numbers stay; except for -4, their two lowest flag bits are flipped.
    for (INT_PTR i = livelli.GetSize() - 1; i >= 0; --i) {
        CLivello* l = livelli[i];
        if (l->numero >= 0) {
            if (livelloCorrente == l) livelloCorrente = nullptr;
            livelli.RemoveAt(i);
            delete l;
        } else if (l->numero != -4) {
            l->flag ^= 3;
        }
    }
    for (const LivelloPelle& l : LIVELLI_PELLE) livelli.Add(new CLivello(l.numero, l.nome, l.colore, 2, 0, 0x8B));
    livelloCorrente = livelli[livelli.GetSize() - 2];

    CString foto = T + "SLPelle.jpg";
    if (::access(foto, F_OK) != 0) foto = T + "SLPelle.bmp";
    if (::access(foto, F_OK) != 0) foto = T + "SLPelle.tif";
    // Output of an earlier run goes first, so that it cannot be taken for this run's. SLBordo.kvr
    // is not in the list because stage 1 reads it as the confirmed outline.
    for (const char* nome : {"SLPelle.kvr", "SLBordo.txt", "SLDifetti.txt", "SLDifetti2aQ.txt"}) ::unlink(T + nome);
    if (::access(foto, F_OK) == 0) {
        sfondo.Presente = true;
        sfondo.DaDispositivo = false;
        sfondo.StampaBitmap = true;
        sfondo.Percorso = foto;
        sfondo.DimensionePixelX = sfondo.DimensionePixelY = 1.0;
        sfondo.Trasparente = false;
        sfondo.Opacita = 10;
        sfondo.ColoreChiaveAttivo = false;
        sfondo.ColoreChiave = 0xFFFFFF;
        CaricaSfondo("");
    } else {
        sfondo.Presente = false;
        sfondo.DaDispositivo = false;
    }

    // Stage 1: the hide outline, confirmed earlier or traced now.
    std::vector<std::unique_ptr<CProfilo>> profili;
    // Frees the segments first, then leaves a null entry for the erase below to remove.
    auto libera = [](std::unique_ptr<CProfilo>& p) {
        if (p) p->EliminaEnti();
        p.reset();
    };
    // Declared after the vector, so it runs while the vector still exists. Profiles moved
    // elsewhere leave null entries, hence the test.
    struct LiberaProfili
    {
        std::vector<std::unique_ptr<CProfilo>>& v;
        ~LiberaProfili()
        {
            for (auto& p : v)
                if (p) p->EliminaEnti();
        }
    } liberaProfili{profili};

    // An outline closed along the photograph's edge is told once it is kept.
    bool sulBordo = false;
    const CString bordoKvr = T + "SLBordo.kvr";
    if (LeggibilePelle(bordoKvr)) {
        avanzamento.Avanza(1);
        ImpostaLivelloCorrente(0);
        ImportaContorni(bordoKvr);
        avanzamento.Avanza(2);
        for (CEnte* b = EnteSelezionato(true, ENTE_BLOCCO, false, -1); b; b = EnteSelezionato(false, 0, false, 0)) {
            CArrayEnti* membri = b->SottoEnti();
            auto p = std::make_unique<CProfilo>();
            for (INT_PTR i = 0; i < membri->GetSize(); ++i) p->Add((*membri)[i]);
            // The segments now belong to the profile. Emptying the block keeps them alive when the
            // imported blocks are deleted below.
            membri->RemoveAll();
            RiordinaProfiloPelle(*p);
            // Only confirmed outlines get this shift; the half unit added later applies to both
            // kinds. A confirmed point (100,200) ends at (100.5,197.5), a traced one at
            // (100.5,200.5).
            for (INT_PTR i = 0; i < p->GetSize(); ++i) SpostaSegmentoPelle((*p)[i], 0, -3);
            p->Ricalcola(CHIUSURA_PELLE);
            if (!p->Chiuso) {
                CPuntoXYZ a, z;
                if (p->PuntoFinale(z) && p->PuntoIniziale(a)) p->Add(new CSegmento(z, a));
                p->Ricalcola(CHIUSURA_PELLE);
            }
            profili.push_back(std::move(p));
        }
        const bool prima = annulla.Suspend();
        SelezionaEnti(true, false, false, 0xFFFF, false, false, 0, 0);
        EliminaSelezione(false);
        annulla.SetEnabled(prima);
        ImpostaLivelloCorrente(4);
    } else {
        avanzamento.Avanza(1);
        const CString testo = T + "SLBordo.txt";
        {
            CTracciatore tracciatore;
            tracciatore.LunghezzaMinimaSegno = MinSignLength;
            tracciatore.LunghezzaMinimaRamo = MinBranchLength;
            tracciatore.RapportoChiusura = ClosedRatio;
            tracciatore.ChiudiSulBordo = true;
            tracciatore.TracciaFile(T + "SLBordo.bmp", testo, 200000, TollLinkPelle, "TraceHide");
            sulBordo = tracciatore.ChiusoSulBordo;
        }
        avanzamento.Avanza(2);
        if (!LeggiContorniPelle(testo, profili)) return 0;
    }

    double altezzaPelle = 0;
    // With no outline at all this part is skipped without a message, and the later stages run with
    // a height of 0.
    if (!profili.empty()) {
        const bool prima = annulla.Suspend();
        for (auto& p : profili)
            if (p && !p->Chiuso) libera(p);
        profili.erase(std::remove(profili.begin(), profili.end(), nullptr), profili.end());
        // Largest first; the first of the largest comes forward.
        std::stable_sort(profili.begin(), profili.end(), [](const auto& a, const auto& b) { return a->Area > b->Area; });
        std::vector<int> livelliAnnidamento;
        std::vector<std::unique_ptr<CProfilo>> tenuti;
        for (auto& p : profili) {
            // Each kept outline that contains the start point adds its own level plus one, and the
            // sort ensures larger ones are already there. A hide gets 0, a hole in it 0+1 = 1, and
            // a piece inside that hole (0+1)+(1+1) = 3, which is dropped. The minimum area and
            // side apply to level 0 only, so small holes stay.
            int livello = 0;
            CPuntoXYZ inizio;
            p->PuntoIniziale(inizio);
            for (size_t k = 0; k < tenuti.size(); ++k)
                if (tenuti[k]->ContienePunto(inizio)) livello += livelliAnnidamento[k] + 1;
            const double latoCorto = std::min(p->Ingombro.xmax - p->Ingombro.xmin, p->Ingombro.ymax - p->Ingombro.ymin);
            if (livello > 1 || (livello == 0 && (p->Area < HideMinArea || latoCorto < HideMinSize))) {
                libera(p);
                continue;
            }
            livelliAnnidamento.push_back(livello);
            tenuti.push_back(std::move(p));
        }
        profili.clear();
        int fatti = 0;
        for (size_t k = 0; k < tenuti.size(); ++k) {
            CProfilo& p = *tenuti[k];
            const CPuntoXYZ baricentro = p.Baricentro;
            for (INT_PTR i = 0; i < p.GetSize(); ++i) SpostaSegmentoPelle(p[i], 0.5, 0.5);
            p.Ricalcola(CHIUSURA_PELLE);
            // Gives every outline the same running direction; the second recalculation refreshes
            // the values after the reversal.
            if (p.Verso > 0) p.Inverti(false);
            p.Ricalcola(CHIUSURA_PELLE);
            const bool pelle = livelliAnnidamento[k] == 0;
            auto* b = new CBlocco(TraduciTesto(pelle ? "Pelle" : "Buco"), baricentro);
            for (INT_PTR i = 0; i < p.GetSize(); ++i) b->AggiungiEnte(p[i]);
            // The block owns the segments from here on, so the profile must let go of them before
            // it is destroyed.
            p.RemoveAll();
            b->Ricalcola();
            // -20 is what "Crea bordo" looks for: 1 for the hide, 2 for a hole. No -22 is set, so
            // the quality and direction commands pass these blocks over.
            b->ImpostaAttributoIntero(-20, pelle ? 1 : 2);
            if (p.Chiuso) b->ImpostaAttributoIntero(-21, -1);
            b->ImpostaAttributoIntero(-24, static_cast<int>(p.Area));
            // Measured before the block is handed to the drawing, which may refuse it; only
            // accepted blocks count towards the height.
            const CQuadrotto q = b->Estensione();
            if (AggiungiEnteAlNumero(b, 0, false)) {
                ++fatti;
                altezzaPelle = std::max(altezzaPelle, q.ymax - q.ymin);
            }
        }
        tenuti.clear();
        annulla.SetEnabled(prima);
        if (fatti == 0) {
            AfxMessageBox("Nessun profilo di pelle valido!", MB_ICONHAND);
            return 0;
        }
        if (sulBordo)
            AfxMessageBox(TraduciTesto("La pelle tocca il bordo della fotografia: il suo contorno \xE8 stato chiuso "
                                       "lungo il bordo."),
                          MB_OK | MB_ICONINFORMATION);
    }

    // Stage 2: the second-quality boundary.
    ElaboraSecondaQualitaPelle(*this, T);

    // Stage 3: the defect signs.
    if (!ElaboraSegniPelle(*this, T, altezzaPelle)) return 0;

    // Stage 4: the direction marks, on the integer coordinates.
    const CString direzioni = T + "SLDirezioni.txt";
    if (std::FILE* f = LeggibilePelle(direzioni) ? std::fopen(direzioni, "r") : nullptr) {
        const bool prima = annulla.Suspend();
        char riga[1024];
        const int conta = RigaPelle(f, riga) ? std::atoi(riga) : 0;
        // Past the end every line is missing: a count far too large ends there.
        for (int i = 0; i < conta; ++i) {
            if (!RigaPelle(f, riga)) break;
            // Each line is "x y": "120 340" gives 120 from the start, where atoi stops at the
            // space, and 340 from after it. A line without a space is skipped but still counts as
            // one of the turns.
            const char* spazio = std::strchr(riga, ' ');
            if (!spazio) continue;
            const CPuntoXYZ p(std::atoi(riga), std::atoi(spazio + 1), 0);
            auto* b = new CBlocco(TraduciTesto("Riferimento"), p);
            auto* punto = new CPunto(p);
            auto* cerchio = new CCerchio(p, 1.0);
            punto->geometria.flag |= FLAG_DECORO_PELLE;
            cerchio->geometria.flag |= FLAG_DECORO_PELLE;
            b->AggiungiEnte(punto);
            b->AggiungiEnte(cerchio);
            // A value of -21 other than 0 lets DirezioneAreaPelle accept the mark. The integer -23
            // is the angle it first proposes, until the user's answer replaces it with a real.
            b->ImpostaAttributoIntero(-21, 1);
            b->ImpostaAttributoIntero(-22, 80);
            b->ImpostaAttributoIntero(-23, 0);
            b->ImpostaColore(0xFF00FF);
            b->Ricalcola();
            AggiungiEnteAlLivello(b, 1);
        }
        std::fclose(f);
        annulla.SetEnabled(prima);
    }

    // Must be set before returning, or the guard would put the old modified flag back over the
    // TRUE set below. With documentoPelle also set, RicalcolaPelle asks before discarding this
    // drawing.
    ripristina.finito = true;
    SetModifiedFlag(TRUE);
    documentoPelle = true;
    return 1;
}

void MostraFileIlleggibilePelle(const CString& percorso)
{
    AfxMessageBox(TraduciStringa(IDS_FILE_PELLE_ILLEGGIBILE) + "\n" + percorso, MB_ICONHAND);
}
