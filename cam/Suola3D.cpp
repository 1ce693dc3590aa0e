// The shoe-sole 3D generator.
#include "cam/Suola3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "blocks/CBlocco.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "entities/EstremiEnte.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/CArchive.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/filedialogs/DialogoFile.h"

// Builds a 3D shoe sole from flat curves kept on numbered layers of a source drawing, and writes
// the results as a new drawing and as a triangle mesh. Genera reads the curves through
// ProfiloDaLivello, bends the plan onto the upper seating, stands a cutter section on each plan
// vertex and collects from those sections the loops, the tool path and the wall points. Esporta
// and the STL export only use what Genera left in generato and triangoli, so it has to run first.
// Importa goes the other way: it takes two blocks of a drawing and lays them out flat on the
// source layers. SviluppaSegmenti does the unrolling for both directions.
std::function<bool(double&, double&)> CSuola3D::chiediTolleranze;

namespace {

// Passed to each chaining and recalculation of a profile here, so all profiles are joined with the
// same tolerance.
constexpr double kTolleranzaSuola = 0.001;
// Offsets up to this size count as zero: a curve this close to its reference position is not
// moved, and Importa treats two x values closer than this as one.
constexpr double kScartoSuola = 0.0002;
// More points than this on the plan is a tabulation value too small to be meant.
constexpr double kMassimiPuntiSuola = 100000;

void ErroreSuola(const char* testo) { AfxMessageBox(testo, MB_OK | MB_ICONSTOP); }

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
// The members are deleted first because deleting a profile alone leaves them alive;
// ProfiloDaLivello relies on exactly that.
void LiberaProfiloSuola(CProfilo*& p)
{
    if (!p) return;
    p->EliminaEnti();
    delete p;
    p = nullptr;
}

// Deletes a profile and its members when it goes out of scope.
struct ProfiloTemporaneoSuola
{
    CProfilo* p = nullptr;
    ~ProfiloTemporaneoSuola() { LiberaProfiloSuola(p); }
};

// The caller owns the segment until it hands it to a drawing, block or profile.
CSegmento* SegmentoSuola(const CPuntoXYZ& a, const CPuntoXYZ& b, COLORREF colore)
{
    auto* s = new CSegmento(a.x, a.y, a.z, b.x, b.y, b.z);
    s->colore = colore;
    s->Ricalcola();
    return s;
}

// A clone of the member with y and z exchanged at both ends: a curve of the plane stood upright.
CSegmento* ScambiaYZSuola(CEnte* e)
{
    const CPuntoXYZ a = PuntoInizialeDi(e), b = PuntoFinaleDi(e);
    auto* s = new CSegmento(a.x, a.z, a.y, b.x, b.z, b.y);
    s->CopiaAttributi(e);
    s->Ricalcola();
    return s;
}

// A profile of segments through the points given by a function of each member.
template <class F>
CProfilo* ProfiloMappatoSuola(CProfilo& origine, F mappa)
{
    auto* p = new CProfilo;
    for (INT_PTR i = 0; i < origine.GetSize(); ++i) {
        CEnte* e = origine.GetAt(i);
        if (!e) continue;
        auto* s = new CSegmento(mappa(PuntoInizialeDi(e)), mappa(PuntoFinaleDi(e)));
        s->Ricalcola();
        p->Add(s);
    }
    p->Ricalcola(kTolleranzaSuola);
    return p;
}

// The new layer goes both into the drawing's list and into its undo record, so Genera opens the
// undo step before the first call. A null model gives a default layer.
CLivello* AccodaLivelloSuola(CVantrelDoc& doc, CLivello* modello, int numero, const CString& nome)
{
    auto* l = modello ? new CLivello(*modello, false) : new CLivello;
    l->numero = numero;
    l->nome = nome;
    doc.livelli.Add(l);
    doc.annulla.InsertNew(l);
    return l;
}

CString NomeSuola(const char* parola)
{
    CString s;
    s.Format("%s", TraduciTesto(parola).GetString());
    return s;
}

void TrasformaProfiloSuola(CProfilo& p, double dx, double dy)
{
    p.Trasforma(TraslazioneTrasformazione(0, 0, dx, dy));
}

} // namespace

CSuola3D::CSuola3D(CVantrelDoc* documento) : sorgente(documento) {}

CSuola3D::~CSuola3D() { Svuota(); }

// Returns the object to its empty state, so that Genera can be run again on it. The source drawing
// is not released, since this class only borrows it.
void CSuola3D::Svuota()
{
    LiberaProfiloSuola(sezione);
    LiberaProfiloSuola(pianta);
    LiberaProfiloSuola(pianta3D);
    LiberaProfiloSuola(supporto);
    LiberaProfiloSuola(superiore);
    LiberaProfiloSuola(inferiore);
    generato.reset();
    triangoli.clear();
}

// Only an extension of exactly three characters is dropped: "sole.abc" has 8 characters with the
// dot at 4, and 8 - 4 - 1 = 3, so it gives "sole_3D", while "sole.ab" gives "sole.ab_3D". An empty
// title gives "_3D".
CString CSuola3D::TitoloGenerato(const CString& titolo)
{
    CString t = titolo;
    const int punto = t.ReverseFind('.');
    if (punto >= 0 && t.GetLength() - punto - 1 == 3) t = t.Left(punto);
    return t + "_3D";
}

// Unrolls a chain along x, in place: each member's run in x is replaced by its length in the xz
// plane, and y is left alone. The members must come in chain order, because each one starts at the
// x where the one before it ended. The first keeps its own start.
void CSuola3D::SviluppaSegmenti(std::vector<CEnte*>& segmenti)
{
    double xPrecedente = 0;
    for (size_t i = 0; i < segmenti.size(); ++i) {
        GeometriaEnte& g = segmenti[i]->geometria;
        // Both differences are read before anything is written, since the lines below flatten z
        // and overwrite x1. With dx = 3 and dz = 4 the length is 5, so a member starting at x = 10
        // ends at 15; with dx = -3 it ends at 5.
        const double dx = g.x2 - g.x1, dz = g.Z2() - g.Z1();
        // The length in the unrolled plane, with the sign of the run in x: a member running
        // back in x develops back, a vertical one stays where it is.
        const double verso = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
        const double lunghezza = std::sqrt(dx * dx + dz * dz);
        g.ImpostaZ(0, 0, g.Zc());
        if (i > 0) g.x1 = xPrecedente;
        g.x2 = g.x1 + verso * lunghezza;
        xPrecedente = g.x2;
        segmenti[i]->Ricalcola();
    }
}

// Writes or reads a count followed by nine doubles per triangle. Both branches must keep the same
// order of vertices and coordinates, or stored meshes can no longer be read back.
void CSuola3D::SerializzaTriangoli(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(triangoli.size());
        for (const Triangolo3D& t : triangoli)
            for (const auto& v : t.v)
                for (double c : v) ar << c;
    } else {
        const DWORD_PTR n = ar.ReadCount();
        // The count comes from the stream, so it is checked against what is left to read before
        // the vector is sized by it. The product is taken in 64 bits so that a large count does
        // not wrap.
        ar.VerificaRestanti(static_cast<ULONGLONG>(n) * sizeof(Triangolo3D));
        triangoli.assign(n, Triangolo3D());
        for (Triangolo3D& t : triangoli)
            for (auto& v : t.v)
                for (double& c : v) ar >> c;
    }
}

void CSuola3D::Esporta()
{
    if (!generato) return;
    CWaitCursor attesa;
    generato->EsportaDisegno();
}

// Writes the mesh as ASCII STL and returns false when the file can't be opened or when closing it
// reports a failure.
bool CSuola3D::ScriviMagliaSTL(const char* percorso) const
{
    CScrittoreTesto f;
    if (!f.Apri(percorso)) return false;
    CString nome = TitoloGenerato(sorgente ? sorgente->GetTitle() : CString());
    // The solid's name is one word of printable characters.
    for (int i = 0; i < nome.GetLength(); ++i)
        if (static_cast<unsigned char>(nome[i]) <= ' ' || static_cast<unsigned char>(nome[i]) > '~') nome.SetAt(i, '_');
    if (nome.IsEmpty()) nome = "suola_3D";
    f.Scrivi("solid %s\n", nome.GetString());
    for (const Triangolo3D& t : triangoli) {
        const double u[3] = {t.v[1][0] - t.v[0][0], t.v[1][1] - t.v[0][1], t.v[1][2] - t.v[0][2]};
        const double w[3] = {t.v[2][0] - t.v[0][0], t.v[2][1] - t.v[0][1], t.v[2][2] - t.v[0][2]};
        // The cross product of two edges gives the normal, so its side follows the order of the
        // vertices: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
        double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area has no direction and gets a zero normal instead of a division by
        // zero. Such triangles do occur, because Genera repeats points where a wall is too short.
        for (double& c : n) c = l > 0 ? c / l : 0;
        f.Scrivi("  facet normal %.9g %.9g %.9g\n    outer loop\n", n[0], n[1], n[2]);
        for (const auto& v : t.v) f.Scrivi("      vertex %.9g %.9g %.9g\n", v[0], v[1], v[2]);
        f.Scrivi("    endloop\n  endfacet\n");
    }
    f.Scrivi("endsolid %s\n", nome.GetString());
    return f.Chiudi();
}

// Returns true only when the file was written. An empty mesh and a cancelled dialog return false
// silently; a failed write also shows a message with the path.
bool CSuola3D::EsportaMaglia()
{
    if (triangoli.empty()) return false;
    const CString nome = TitoloGenerato(sorgente ? sorgente->GetTitle() : CString()) + ".stl";
    CDialogoFile dialogo(FALSE, "stl", nome, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "STL (*.stl)|*.stl||", nullptr);
    // The dialog keeps only a pointer to this text, so the string must be a named variable that
    // lives until DoModal returns.
    const CString titolo = TraduciTesto("Salva la superficie laterale della suola");
    dialogo.m_ofn.lpstrTitle = titolo.GetString();
    if (dialogo.DoModal() != IDOK) return false;
    const CString percorso = dialogo.GetPathName();
    CWaitCursor attesa;
    if (ScriviMagliaSTL(percorso)) return true;
    AfxMessageBox(TraduciStringa(62815) + "\n" + percorso, MB_OK | MB_ICONSTOP);
    return false;
}

// Extracts the one profile of a layer that is open or closed as asked, and hands the caller a
// clone to own. The work is done on copies in a temporary drawing, so exploding blocks and cutting
// curves never touches the source. When the layer holds nothing usable it returns false without a
// message; the wrong kind or too many profiles are reported here, and Genera then adds its own
// message.
bool CSuola3D::ProfiloDaLivello(CProfilo** profilo, CLivello* livello, bool chiuso)
{
    if (!profilo || !livello) return false;
    CVantrelDoc temporaneo(false, true, true, false, false, true);
    temporaneo.OnNewDocument();
    // The new temporary drawing may already have a layer with this number; one is added only when
    // it does not.
    CLivello* destinazione = temporaneo.TrovaLivello(livello->numero);
    if (!destinazione) {
        destinazione = new CLivello(*livello, false);
        temporaneo.livelli.Add(destinazione);
    }
    temporaneo.annulla.New(&temporaneo, nullptr);
    for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
        CEnte* e = livello->enti[i];
        if (!e || e->Cancellato()) continue;
        if (CEnte* c = e->Clona()) {
            c->numeroLivello = destinazione->numero;
            temporaneo.AggiungiEnteAlLivello(c, destinazione->numero);
        }
    }
    temporaneo.EsplodiBlocchi(nullptr, false, false, true);
    // Arcs and curves are followed through chords of length 0.01.
    const INT_PTR conta = destinazione->enti.GetSize();
    for (INT_PTR i = 0; i < conta; ++i) {
        CEnte* e = destinazione->enti[i];
        if (!e || e->Cancellato() || e->Tipo() == ENTE_SEGMENTO || e->Tipo() == ENTE_PUNTO) continue;
        CArrayEnti corde;
        // The count is rounded up, so no chord exceeds 0.01: a length of 12.345 gives 1235 pieces.
        const double pezzi = std::ceil(e->geometria.lunghezza / 0.01);
        // Written as a negated range so that a NaN length fails it too. Curves of zero length, or
        // needing more than a million pieces, stay in the layer undivided, as do those that can't
        // be divided.
        if (!(pezzi >= 1 && pezzi <= 1e6) || !e->DividiInSegmenti(corde, static_cast<int>(pezzi)) ||
            corde.GetSize() == 0) {
            EliminaTuttiEnti(corde);
            continue;
        }
        for (INT_PTR k = 0; k < corde.GetSize(); ++k) {
            corde[k]->numeroLivello = destinazione->numero;
            temporaneo.AggiungiEnteAlLivello(corde[k], destinazione->numero);
        }
        // The chords now belong to the temporary drawing, so the array only lets go of its
        // pointers.
        corde.RemoveAll();
        temporaneo.EliminaEnte(e);
    }
    temporaneo.annulla.Close();

    CArrayProfili profili;
    const double tolleranza = kTolleranzaSuola;
    temporaneo.OrdinaProfili(profili, false, destinazione, &tolleranza, true);
    int scartati = 0;
    CArrayProfili rimasti;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        // Profiles of the other kind are counted rather than just dropped, so that a layer with
        // only wrong ones gets a precise message. If one right profile is present, the wrong ones
        // are ignored.
        if (profili[i]->Chiuso != chiuso) {
            ++scartati;
            delete profili[i];
        } else {
            rimasti.Add(profili[i]);
        }
    }
    bool fatto = false;
    if (rimasti.GetSize() == 1) {
        *profilo = rimasti[0]->Clona();
        fatto = *profilo != nullptr;
    } else if (rimasti.GetSize() == 0 && scartati > 0) {
        ErroreSuola(TraduciTesto(chiuso ? "Il profilo risulta aperto, mentre dovrebbe essere chiuso."
                                        : "Il profilo risulta chiuso, mentre dovrebbe essere aperto."));
    } else if (rimasti.GetSize() > 1) {
        ErroreSuola(TraduciTesto("Troppi profili!"));
    }
    // The built profiles point at the temporary drawing's entities, which it frees.
    for (INT_PTR i = 0; i < rimasti.GetSize(); ++i) delete rimasti[i];
    return fatto;
}

// Length along the section from its start up to a point on it, used as the position at which to
// split. It adds whole members until one ends at or above the point's z, then the straight
// distance from that member's start. With ends at z = 2, 5 and 9 and a point at z = 6, it adds the
// first two lengths and part of the third. This needs a section that starts at its lower end. If
// no member reaches that height, the full length comes back.
double CSuola3D::LunghezzaFinoAQuota(CProfilo& sezione, const CPuntoXYZ& punto)
{
    double somma = 0;
    for (INT_PTR i = 0; i < sezione.GetSize(); ++i) {
        CEnte* e = sezione.GetAt(i);
        if (!e) continue;
        const CPuntoXYZ fine = PuntoFinaleDi(e);
        if (fine.z >= punto.z) {
            somma += Distanza3D(PuntoInizialeDi(e), punto);
            break;
        }
        somma += e->geometria.lunghezza;
    }
    return somma;
}

// The first hit in the order of the members of a, then of b, which need not be the nearest one.
// Only x and y of the point are set; on false it is left untouched, and it may be null when just
// the answer matters.
bool CSuola3D::PrimaIntersezione(CProfilo& a, CProfilo& b, CPuntoXYZ* punto)
{
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        CEnte* e = a.GetAt(i);
        if (!e) continue;
        for (INT_PTR k = 0; k < b.GetSize(); ++k) {
            CEnte* f = b.GetAt(k);
            if (!f) continue;
            double x = 0, y = 0;
            if (e->Interseca(&x, &y, f, 1)) {
                if (punto) {
                    punto->x = x;
                    punto->y = y;
                }
                return true;
            }
        }
    }
    return false;
}

// Every early return of false leaves what was built so far in the members; the next call or the
// destructor clears it. The source drawing is not changed until the developed support is added
// near the end.
bool CSuola3D::Genera()
{
    CWaitCursor attesa;
    Svuota();
    if (!sorgente) return false;
    generato = std::make_unique<CVantrelDoc>();
    generato->SetTitle(TitoloGenerato(sorgente->GetTitle()));

    CLivello* l10 = sorgente->TrovaLivello(10);
    if (!l10 || !ProfiloDaLivello(&pianta, l10, true)) {
        ErroreSuola("Nessun profilo di pianta");
        return false;
    }
    // P is the spacing of points along the plan, S the distance walked on the raised plan between
    // sections that are kept in the drawing.
    double P = LeggiNumeroC(LeggiProfiloStringa("Suole", "TabulazioneProfilo", "10"));
    double S = LeggiNumeroC(LeggiProfiloStringa("Suole", "TabulazioneSezioni", "20"));
    // When this hook is set it replaces the dialog, and its false counts as a cancel. It receives
    // the stored values by reference and may change them.
    if (chiediTolleranze) {
        if (!chiediTolleranze(P, S)) return false;
    } else {
        CDescrizioneFinestra modulo;
        const CString etichette[2] = {TraduciTesto("Tolleranza di tabulazione profilo"),
                                      TraduciTesto("Tolleranza di tabulazione sezioni")};
        double valori[2] = {P, S};
        if (!modulo.Chiedi(TraduciTesto("Water-Jet"), 0, 0, etichette, valori, 2)) return false;
        P = valori[0];
        S = valori[1];
    }
    // A tabulation of zero or less (or so small that the plan would take millions of points) is
    // refused before anything is kept.
    if (!(P > 0) || !(S > 0) || !std::isfinite(P) || !std::isfinite(S)) {
        ErroreSuola(TraduciTesto("Le tolleranze di tabulazione devono essere maggiori di zero"));
        return false;
    }
    if (CProfiloApplicazione* profilo = ProfiloApplicazione()) {
        profilo->WriteProfileString("Suole", "TabulazioneProfilo", FormattaC("%.15g", P).c_str());
        profilo->WriteProfileString("Suole", "TabulazioneSezioni", FormattaC("%.15g", S).c_str());
    }

    CLivello* l11 = sorgente->TrovaLivello(11);
    if (!l11 || !ProfiloDaLivello(&superiore, l11, false)) {
        ErroreSuola("Nessun profilo di insellatura superiore");
        return false;
    }
    CLivello* l12 = sorgente->TrovaLivello(12);
    if (!l12 || !ProfiloDaLivello(&inferiore, l12, false)) {
        ErroreSuola("Nessun profilo di insellatura inferiore");
        return false;
    }
    CLivello* l13 = sorgente->TrovaLivello(13);
    if (!l13 || !ProfiloDaLivello(&sezione, l13, true)) {
        ErroreSuola("Nessun profilo di fresa");
        return false;
    }
    // Members drawn in another line style are construction lines. What is left runs on from the
    // last of them round the outline, so that it stays one chain whichever member the outline was
    // found from.
    {
        const INT_PTR n = sezione->GetSize();
        // With members 2 and 3 of five removed, the last removed is 3 and the walk goes 4, 0, 1,
        // 2, 3, so 4, 0, 1 remain in chain order. Starting from -1 makes the walk begin at member
        // 0 when nothing is removed.
        INT_PTR ultimoTolto = -1;
        for (INT_PTR i = 0; i < n; ++i)
            if (sezione->GetAt(i)->Stile() != 0) ultimoTolto = i;
        std::vector<CEnte*> catena;
        for (INT_PTR k = 1; k <= n; ++k) {
            CEnte* e = sezione->GetAt((ultimoTolto + k) % n);
            if (e->Stile() != 0) {
                delete e;
            } else {
                e->colore = l10->colore;
                catena.push_back(e);
            }
        }
        // The array is emptied only after the walk, as the walk reads from it. It still holds
        // pointers to the deleted members until this line.
        sezione->RemoveAll();
        for (CEnte* e : catena) sezione->Add(e);
    }
    if (sezione->GetSize() == 0) {
        ErroreSuola("Nessun profilo di fresa");
        return false;
    }
    {
        // The chain left starts at its lower end.
        const CQuadrotto ingombro = sezione->Ingombro;
        CPuntoXYZ a, b;
        sezione->Ricalcola(kTolleranzaSuola);
        sezione->PuntoIniziale(a);
        sezione->PuntoFinale(b);
        // The direction matters later: LunghezzaFinoAQuota walks upwards from the start, and the
        // start and end of each section feed the lower and the upper loop respectively.
        if (a.y > b.y) sezione->Concatena(&b, kTolleranzaSuola);
        sezione->Ingombro = ingombro;
    }
    ProfiloTemporaneoSuola rondella;
    CLivello* l14 = sorgente->TrovaLivello(14);
    if (!l14 || !ProfiloDaLivello(&rondella.p, l14, true)) {
        ErroreSuola("Nessun profilo di rondella");
        return false;
    }

    // Step 8: the seating curves from x = 0, the upper one starting there.
    superiore->Ricalcola(kTolleranzaSuola);
    inferiore->Ricalcola(kTolleranzaSuola);
    const double xmin = superiore->Ingombro.xmin;
    if (std::fabs(xmin) > kScartoSuola) {
        TrasformaProfiloSuola(*superiore, -xmin, 0);
        // The lower curve moves by the upper one's offset, not by its own, so that the two keep
        // their position relative to each other.
        TrasformaProfiloSuola(*inferiore, -xmin, 0);
    }
    {
        CPuntoXYZ a, b;
        superiore->PuntoIniziale(a);
        superiore->PuntoFinale(b);
        if (std::fabs(a.x) > kScartoSuola) superiore->Concatena(&b, kTolleranzaSuola);
    }
    superiore->Ricalcola(kTolleranzaSuola);
    // Taken after the last recalculation. This is the developed length of the seating, to which
    // the plan is stretched below.
    const double L = superiore->Perimetro;

    CVantrelDoc& gen = *generato;
    gen.annulla.New(&gen, nullptr);
    // Closes the undo step of the generated drawing on every way out, including the early returns
    // inside the section loop.
    struct ChiudiPassoSuola
    {
        CVantrelDoc& d;
        ~ChiudiPassoSuola()
        {
            if (d.annulla.IsOpen()) d.annulla.Close();
        }
    } chiudi{gen};

    CLivello* g1 = AccodaLivelloSuola(gen, l11, 1, NomeSuola("Insellatura superiore"));
    for (INT_PTR i = 0; i < superiore->GetSize(); ++i) gen.AggiungiEnteAlLivello(ScambiaYZSuola(superiore->GetAt(i)), 1);
    (void)g1;

    // Step 10.
    inferiore->Ricalcola(kTolleranzaSuola);
    {
        CPuntoXYZ a, b;
        inferiore->PuntoIniziale(a);
        inferiore->PuntoFinale(b);
        // Both seating curves now run towards larger x, so their starts and ends can be paired
        // when the wall height is measured.
        if (a.x > b.x) inferiore->Concatena(&b, kTolleranzaSuola);
        inferiore->Ricalcola(kTolleranzaSuola);
    }

    // Step 11: the plan as long as the seating, from x = 0, clockwise, tabulated.
    pianta->Ricalcola(kTolleranzaSuola);
    const double W = pianta->Ingombro.Larghezza();
    if (std::fabs(W - L) > kScartoSuola && W > 0) {
        Trasformazione t;
        InizializzaTrasformazione(&t);
        // Only x is scaled, y keeps its size. From here on the plan's x is read as a length along
        // the upper curve: a plan 280 wide on a curve 287 long is scaled by 1.025, and its middle
        // at 143.5 falls halfway along the curve.
        ImpostaScalaTrasformazione(&t, L / W, 1);
        pianta->Trasforma(t);
        pianta->Ricalcola(kTolleranzaSuola);
    }
    // Done after the scaling, because scaling also moves the left edge whenever it is not at zero.
    if (std::fabs(pianta->Ingombro.xmin) > kScartoSuola) {
        TrasformaProfiloSuola(*pianta, -pianta->Ingombro.xmin, 0);
        pianta->Ricalcola(kTolleranzaSuola);
    }
    // The inward normal in the section loop is found by turning right from the direction of
    // travel, which points inside only for a clockwise plan.
    if (pianta->Verso == VERSO_ANTIORARIO) {
        pianta->Inverti(true);
        pianta->Ricalcola(kTolleranzaSuola);
    }
    // Checked on the double, before the conversion to int below, where a huge quotient would not
    // fit.
    if (pianta->Perimetro / P > kMassimiPuntiSuola) {
        ErroreSuola(TraduciTesto("Le tolleranze di tabulazione devono essere maggiori di zero"));
        return false;
    }
    const int n = static_cast<int>(pianta->Perimetro / P);
    CArrayPunti puntiPianta;
    const int nPunti = pianta->TabulaPunti(puntiPianta, n);
    LiberaProfiloSuola(pianta);
    pianta = new CProfilo;
    for (int i = 0; i < nPunti; ++i)
        pianta->Add(SegmentoSuola(puntiPianta[i], puntiPianta[(i + 1) % nPunti], l10->colore));
    for (INT_PTR i = 0; i < pianta->GetSize(); ++i) pianta->GetAt(i)->Ricalcola();
    pianta->Ricalcola(kTolleranzaSuola);

    // Step 12: the edge section and the washer with their outer side at x = 0.
    sezione->Ricalcola(kTolleranzaSuola);
    // With the right side at x = 0 the whole section lies at negative x, so the absolute x of a
    // point on it is directly its distance from that side.
    if (std::fabs(sezione->Ingombro.xmax) > kScartoSuola) {
        TrasformaProfiloSuola(*sezione, -sezione->Ingombro.xmax, 0);
        sezione->Ricalcola(kTolleranzaSuola);
    }
    rondella.p->Ricalcola(kTolleranzaSuola);
    if (std::fabs(rondella.p->Ingombro.xmax) > kScartoSuola) {
        TrasformaProfiloSuola(*rondella.p, -rondella.p->Ingombro.xmax, 0);
        rondella.p->Ricalcola(kTolleranzaSuola);
    }
    // The right side is at zero, so this is the washer's full width.
    const double Wr = std::fabs(rondella.p->Ingombro.xmin);
    ProfiloTemporaneoSuola E;
    // The section stood upright once, its drawn y becoming z. Each vertex then clones this instead
    // of converting the flat section again.
    E.p = ProfiloMappatoSuola(*sezione, [](const CPuntoXYZ& p) { return CPuntoXYZ(p.x, p.z, p.y); });

    // Step 13: the plan raised onto the upper seating.
    AccodaLivelloSuola(gen, l10, 6, NomeSuola("Pianta") + " 3D");
    auto* b6 = new CBlocco(gen.TrovaLivello(6)->nome, 0, 0);
    pianta3D = new CProfilo;
    // Maps a plan point (s, y) to the upper curve: s is the length walked along it, and the
    // curve's own x and y give the new x and the height. It returns false when no point lies at
    // that length.
    auto alzato = [&](const CPuntoXYZ& p, CPuntoXYZ& q) {
        // Within rounding of its ends the plan's length is the seating's.
        double s = p.x;
        if (s < 0 && s > -1e-6) s = 0;
        if (s > L && s < L + 1e-6) s = L;
        CPuntoXYZ c;
        if (!superiore->PuntoAdAscissa(s, &c, nullptr)) return false;
        q = CPuntoXYZ(c.x, p.y, c.y);
        return true;
    };
    {
        CPuntoXYZ precedente;
        bool haPrecedente = false;
        for (INT_PTR i = 0; i < pianta->GetSize(); ++i) {
            CEnte* e = pianta->GetAt(i);
            if (i == 0) haPrecedente = alzato(PuntoInizialeDi(e), precedente);
            CPuntoXYZ q;
            if (!alzato(PuntoFinaleDi(e), q)) {
                // Breaks the chain, so that no segment jumps across the point that could not be
                // raised. The next good point only restarts it.
                haPrecedente = false;
                continue;
            }
            if (haPrecedente) {
                CSegmento* s = SegmentoSuola(precedente, q, l11->colore);
                s->Ricalcola();
                // The block gets a clone and pianta3D keeps the segment itself, because each of
                // them frees its own members.
                b6->AggiungiEnte(s->Clona());
                pianta3D->Add(s);
            }
            precedente = q;
            haPrecedente = true;
        }
    }
    b6->Ricalcola();
    gen.AggiungiEnteAlLivello(b6, 6);
    pianta3D->Ricalcola(kTolleranzaSuola);

    // Step 14: a section at every vertex.
    AccodaLivelloSuola(gen, l13, 7, NomeSuola("Dima"));
    CLivello* g100 = AccodaLivelloSuola(gen, l13, 100, NomeSuola("Sezioni"));
    g100->colore = l10->colore;
    gen.livelloCorrente = g100;
    auto bloccoSuperiore = std::make_unique<CBlocco>(NomeSuola("Superiore"), 0, 0);
    auto bloccoInferiore = std::make_unique<CBlocco>(NomeSuola("Inferiore"), 0, 0);
    auto bloccoAppoggio = std::make_unique<CBlocco>(NomeSuola("Appoggio"), 0, 0);
    CPuntoXYZ U1, U2, L1, L2;
    superiore->PuntoIniziale(U1);
    superiore->PuntoFinale(U2);
    inferiore->PuntoIniziale(L1);
    inferiore->PuntoFinale(L2);
    // The number of mesh points per section: the larger gap between the two seating curves at
    // their ends, cut to a whole number. Gaps of 12.7 and 9.2 give 12 points, about one per unit
    // of height.
    const int m = static_cast<int>(std::max(U1.y - L1.y, U2.y - L2.y));
    double a = 0;
    std::vector<CPuntoXYZ> percorso, puntiMesh;
    CPuntoXYZ primoD, precedenteD, primoG, precedenteG, primoS0, precedenteS0, primoS1, precedenteS1;
    const INT_PTR vertici = pianta3D->GetSize();
    const CString nomeSezione = [&] {
        CString s;
        s.Format("%s %d", TraduciTesto("Sezione").GetString(), 100);
        return s;
    }();
    for (INT_PTR i = 0; i < vertici; ++i) {
        CEnte* corrente = pianta3D->GetAt(i);
        // The plan is a closed loop, so the member before the first vertex is the last one.
        CEnte* precedente = pianta3D->GetAt(i == 0 ? vertici - 1 : i - 1);
        const CPuntoXYZ V = PuntoInizialeDi(corrente);
        const double h = V.z;
        // 1: the edge's inset at the vertex's height.
        CPuntoXYZ Y;
        {
            // A horizontal line in the flat section's own plane, where y is height, from the
            // vertex's x, which is not left of the section, to its far side. A vertex higher or
            // lower than the section has no crossing, and generation stops.
            CSegmento linea(CPuntoXYZ(V.x, h), CPuntoXYZ(sezione->Ingombro.xmin, h));
            linea.Ricalcola();
            if (!sezione->PrimaIntersezione(&linea, &Y)) {
                ErroreSuola("Intersezione non trovata");
                return false;
            }
        }
        const double d = std::fabs(Y.x);
        // 2: the normal to the inside of the clockwise plan, halfway between the members.
        double a1 = 0, a2 = 0;
        {
            const CPuntoXYZ p1 = PuntoInizialeDi(precedente), p2 = PuntoFinaleDi(precedente);
            const CPuntoXYZ c1 = PuntoInizialeDi(corrente), c2 = PuntoFinaleDi(corrente);
            // The members are flattened first, because the normal is wanted in the horizontal
            // plane and the slope of the seating must not affect it.
            CSegmento piatto1(CPuntoXYZ(p1.x, p1.y), CPuntoXYZ(p2.x, p2.y));
            CSegmento piatto2(CPuntoXYZ(c1.x, c1.y), CPuntoXYZ(c2.x, c2.y));
            piatto1.Ricalcola();
            piatto2.Ricalcola();
            // The tangent at the end of the member arriving and at the start of the one leaving,
            // so both are taken at the vertex itself.
            piatto1.AngoloTangente(1, a1);
            piatto2.AngoloTangente(0, a2);
        }
        const double meta = DifferenzaAngoli(a1, a2, 0) / 2;
        // Turning right by a quarter turn from the mean direction: where both members head along
        // +x, theta is -90 degrees and points to -y, the inside of a clockwise loop.
        const double theta = a1 + meta - MEZZO_PI;
        const double thetaOpposto = theta + PI_GRECO;
        // 3: tool path and template points.
        const CPuntoXYZ T(V.x + d * std::cos(theta), V.y + d * std::sin(theta), 0);
        percorso.push_back(T);
        // Goes back outwards by the washer's width. With d = 5 and Wr = 12 the template point ends
        // 7 outside the vertex.
        const CPuntoXYZ D(T.x + Wr * std::cos(thetaOpposto), T.y + Wr * std::sin(thetaOpposto), 0);
        // 4: the template.
        if (i == 0) primoD = D;
        else gen.AggiungiEnteAlLivello(SegmentoSuola(precedenteD, D, l13->colore), 7);
        if (i == vertici - 1 && i > 0) gen.AggiungiEnteAlLivello(SegmentoSuola(D, primoD, l13->colore), 7);
        precedenteD = D;
        // 5: the section stood on the vertex along the normal.
        ProfiloTemporaneoSuola sez;
        sez.p = E.p->Clona();
        // Brings the crossing point Y onto the vertex before turning. The rotation pivots on the
        // vertex, so that point stays there and the x = 0 side swings to the inside.
        TrasformaProfiloSuola(*sez.p, V.x - Y.x, V.y);
        {
            Trasformazione r;
            InizializzaTrasformazione(&r);
            ImpostaPernoTrasformazione(&r, V.x, V.y);
            ImpostaAngoloTrasformazione(&r, theta);
            sez.p->Trasforma(r);
        }
        sez.p->Ricalcola(kTolleranzaSuola);
        auto blocco = std::make_unique<CBlocco>(nomeSezione, 0, 0);
        blocco->modoProfilo = true;
        for (INT_PTR k = 0; k < sez.p->GetSize(); ++k) blocco->AggiungiEnte(sez.p->GetAt(k)->Clona());
        const CPuntoXYZ S0 = PuntoInizialeDi(sez.p->GetAt(0)), S1 = PuntoFinaleDi(sez.p->GetAt(sez.p->GetSize() - 1));
        blocco->enti.Ricalcola(kTolleranzaSuola);
        // 6: retained every S of plan walked.
        a += corrente->geometria.lunghezza;
        // The first section is always kept, without resetting the distance. With S = 20 and
        // members of length 10, vertices 0, 1, 3 and 5 keep theirs. Blocks that are not kept are
        // freed by their unique_ptr, while the section still serves the steps below.
        if (i == 0 || a >= S) {
            blocco->ImpostaColore(l10->colore);
            blocco->Ricalcola();
            gen.AggiungiEnteAlLivello(blocco.release(), 100);
            if (i >= 1) a = 0;
        }
        // 7: the support point where the section meets the lower seating.
        CPuntoXYZ G;
        {
            ProfiloTemporaneoSuola lato;
            // Seen from the side, as (x, z), to match the lower seating, which is drawn with
            // height as its y. The crossing therefore gives x and height but no depth.
            lato.p = ProfiloMappatoSuola(*sez.p, [](const CPuntoXYZ& p) { return CPuntoXYZ(p.x, p.z, 0); });
            CPuntoXYZ basso;
            if (!PrimaIntersezione(*lato.p, *inferiore, &basso)) {
                ErroreSuola("Intersezione non trovata");
                return false;
            }
            ProfiloTemporaneoSuola fronte;
            // The same section seen along x, as (y, z). Cutting it at the height just found
            // supplies the missing y, and G joins the two results. The cutting line spans y from
            // -1000 to 1000, so a section beyond that is not found.
            fronte.p = ProfiloMappatoSuola(*sez.p, [](const CPuntoXYZ& p) { return CPuntoXYZ(p.y, p.z, 0); });
            CSegmento orizzontale(CPuntoXYZ(-1000, basso.y), CPuntoXYZ(1000, basso.y));
            orizzontale.Ricalcola();
            CPuntoXYZ davanti;
            if (!fronte.p->PrimaIntersezione(&orizzontale, &davanti)) {
                ErroreSuola("Intersezione non trovata");
                return false;
            }
            G = CPuntoXYZ(basso.x, davanti.x, basso.y);
        }
        // 8: the support loop.
        if (i == 0) primoG = G;
        else bloccoAppoggio->AggiungiEnte(SegmentoSuola(precedenteG, G, l12->colore));
        if (i == vertici - 1 && i > 0) bloccoAppoggio->AggiungiEnte(SegmentoSuola(G, primoG, l12->colore));
        precedenteG = G;
        // 9: m wall points from G up to the vertex.
        {
            const size_t prima = puntiMesh.size();
            CProfilo* parte1 = nullptr;
            CProfilo* parte2 = nullptr;
            ProfiloTemporaneoSuola dopoG, primaG;
            // Two splits isolate the wall: the first cuts at G and keeps the part above it, the
            // second cuts that part at V. The second length is measured on the upper part, which
            // starts at G. The holders free all the pieces.
            if (sez.p->DividiAdAscissa(LunghezzaFinoAQuota(*sez.p, G), &parte1, &parte2, nullptr, nullptr, 0)) {
                primaG.p = parte1;
                dopoG.p = parte2;
                if (dopoG.p) {
                    CProfilo* muro = nullptr;
                    CProfilo* sopra = nullptr;
                    ProfiloTemporaneoSuola tieniMuro, tieniSopra;
                    if (dopoG.p->DividiAdAscissa(LunghezzaFinoAQuota(*dopoG.p, V), &muro, &sopra, nullptr, nullptr,
                                                 0)) {
                        tieniMuro.p = muro;
                        tieniSopra.p = sopra;
                        if (muro) {
                            CArrayPunti punti;
                            muro->TabulaPunti(punti, m);
                            // Stops at m even if the tabulation returns more points, because the
                            // mesh finds its columns by counting in steps of m.
                            for (INT_PTR k = 0; k < punti.GetSize() && static_cast<int>(k) < m; ++k)
                                puntiMesh.push_back(punti[k]);
                        }
                    }
                }
            }
            // Every vertex gives exactly m points, so the mesh columns stay aligned: a wall too
            // short to tabulate repeats its last point (G when it gave none).
            while (m > 0 && puntiMesh.size() < prima + static_cast<size_t>(m))
                puntiMesh.push_back(puntiMesh.size() > prima ? puntiMesh.back() : G);
        }
        // 10: the lower and upper loops.
        if (i == 0) {
            primoS0 = S0;
            primoS1 = S1;
        } else {
            bloccoInferiore->AggiungiEnte(SegmentoSuola(precedenteS0, S0, l13->colore));
            bloccoSuperiore->AggiungiEnte(SegmentoSuola(precedenteS1, S1, l13->colore));
        }
        if (i == vertici - 1 && i > 0) {
            bloccoInferiore->AggiungiEnte(SegmentoSuola(S0, primoS0, l13->colore));
            bloccoSuperiore->AggiungiEnte(SegmentoSuola(S1, primoS1, l13->colore));
        }
        precedenteS0 = S0;
        precedenteS1 = S1;
    }

    // Step 15: the mesh, the last column closing onto the first.
    const size_t w = puntiMesh.size();
    // With fewer than two points per column there is no strip to fill, and the mesh stays empty.
    if (m >= 2 && w >= static_cast<size_t>(m)) {
        auto vertice = [](Triangolo3D& t, int k, const CPuntoXYZ& p) {
            t.v[k][0] = p.x;
            t.v[k][1] = p.y;
            t.v[k][2] = p.z;
        };
        for (size_t u = 0; u + 1 < w; u += static_cast<size_t>(m)) {
            // With m = 3 and four sections there are 12 points. Columns at 0, 3 and 6 connect to
            // the next one; at 9 the sum 12 passes the limit of 11, so the last column connects to
            // the one at 0.
            const size_t c0 = u + m >= w - 1 ? 0 : u + m;
            for (int j = 0; j + 1 < m; ++j) {
                const CPuntoXYZ& pa = puntiMesh[u + j];
                const CPuntoXYZ& pb = puntiMesh[u + j + 1];
                const CPuntoXYZ& pc = puntiMesh[c0 + j];
                const CPuntoXYZ& pd = puntiMesh[c0 + j + 1];
                // Each cell is split along the diagonal from pa to pd. The two triangles run along
                // it in opposite directions, which keeps their normals on the same side of the
                // wall.
                Triangolo3D t1, t2;
                vertice(t1, 0, pa);
                vertice(t1, 1, pc);
                vertice(t1, 2, pd);
                vertice(t2, 0, pa);
                vertice(t2, 1, pd);
                vertice(t2, 2, pb);
                triangoli.push_back(t1);
                triangoli.push_back(t2);
            }
        }
    }

    // Step 16.
    AccodaLivelloSuola(gen, l12, 2, NomeSuola("Insellatura inferiore"));
    for (INT_PTR i = 0; i < inferiore->GetSize(); ++i) gen.AggiungiEnteAlLivello(ScambiaYZSuola(inferiore->GetAt(i)), 2);
    CString nome;
    nome.Format("%s %d", TraduciTesto("Livello").GetString(), 5);
    AccodaLivelloSuola(gen, l13, 5, nome);
    bloccoSuperiore->Ricalcola();
    gen.AggiungiEnteAlLivello(bloccoSuperiore.release(), 5);
    nome.Format("%s %d", TraduciTesto("Livello").GetString(), 4);
    AccodaLivelloSuola(gen, l13, 4, nome);
    bloccoInferiore->Ricalcola();
    gen.AggiungiEnteAlLivello(bloccoInferiore.release(), 4);
    AccodaLivelloSuola(gen, l10, 3, NomeSuola("Appoggio"));
    bloccoAppoggio->enti.Ricalcola(kTolleranzaSuola);
    // The loop is cloned before the block is handed to the drawing, so supporto belongs to this
    // object. The development works on a second set of clones, since unrolling changes them in
    // place.
    supporto = bloccoAppoggio->enti.Clona();
    std::vector<CEnte*> sviluppo;
    if (supporto)
        for (INT_PTR i = 0; i < supporto->GetSize(); ++i)
            if (CEnte* c = supporto->GetAt(i)->Clona()) sviluppo.push_back(c);
    bloccoAppoggio->Ricalcola();
    gen.AggiungiEnteAlLivello(bloccoAppoggio.release(), 3);

    // Step 17: the developed support on the source drawing's layer 9.
    if (CLivello* l9 = sorgente->TrovaLivello(9)) {
        SviluppaSegmenti(sviluppo);
        // The source drawing gets its own undo step, separate from the generated drawing's, so the
        // user can take back the added support.
        sorgente->annulla.New(sorgente, nullptr);
        for (CEnte* c : sviluppo) {
            c->ImpostaLivello(l9);
            c->colore = l9->colore;
            sorgente->AggiungiEnteAlLivello(c, 9);
        }
        sorgente->annulla.Close();
        sorgente->UpdateAllViews(nullptr);
    } else {
        // Without layer 9 nobody takes over the clones, so they are deleted here. The user is
        // told, but generation goes on and still succeeds.
        for (CEnte* c : sviluppo) delete c;
        ErroreSuola("Manca il livello 9");
    }

    // Step 18: the tool path.
    gen.livelloCorrente = AccodaLivelloSuola(gen, l13, 8, NomeSuola("Percorso utensile"));
    // A closed loop through the tool points. The size test prevents a single point from giving a
    // segment that joins it to itself.
    for (size_t i = 0; i < percorso.size() && percorso.size() > 1; ++i)
        gen.AggiungiEnteAlLivello(SegmentoSuola(percorso[i], percorso[(i + 1) % percorso.size()], l13->colore), 8);
    return true;
}

// Everything is checked before the source drawing is modified, so a return of false leaves it as
// it was.
bool CSuola3D::Importa()
{
    if (!sorgente) return false;
    CVantrelDoc temporaneo(false, true, true, false, false, true);
    temporaneo.OnNewDocument();
    if (!temporaneo.IntegraDisegno(CString(), TUTTI_I_LIVELLI, false)) return false;
    CBlocco* A = nullptr;
    CBlocco* B = nullptr;
    // Takes the first two blocks and ignores further ones. Both still belong to the temporary
    // drawing, so only new segments built from them may go to the source.
    for (CEnte* e = temporaneo.EnteSelezionato(true, ENTE_BLOCCO, false, -1); e && !B;
         e = temporaneo.EnteSelezionato(false, ENTE_BLOCCO, false, -1)) {
        if (!A) A = static_cast<CBlocco*>(e);
        else B = static_cast<CBlocco*>(e);
    }
    if (!A) {
        ErroreSuola("Nessun profilo di pianta");
        return false;
    }
    if (!B) {
        ErroreSuola("Nessun profilo di appoggio");
        return false;
    }
    A->enti.Ricalcola(kTolleranzaSuola);
    B->enti.Ricalcola(kTolleranzaSuola);
    // The plan is the block that reaches higher; it must be closed, whichever came first.
    if (B->Estensione().ymax > A->Estensione().ymax) std::swap(A, B);
    if (!A->enti.Chiuso) {
        ErroreSuola("Profilo di pianta aperto");
        return false;
    }
    CLivello* l11 = sorgente->TrovaLivello(11);
    if (!l11) {
        ErroreSuola("Manca il livello 11");
        return false;
    }
    CLivello* l12 = sorgente->TrovaLivello(12);
    if (!l12) {
        ErroreSuola("Manca il livello 12");
        return false;
    }
    CLivello* l10 = sorgente->TrovaLivello(10);
    if (!l10) {
        ErroreSuola("Manca il livello 10");
        return false;
    }

    // The side view: the plan's start points by x, one per x within 0.0002.
    std::vector<CPuntoXYZ> lato;
    for (INT_PTR i = 0; i < A->enti.GetSize(); ++i)
        if (CEnte* e = A->enti.GetAt(i)) {
            const CPuntoXYZ p = PuntoInizialeDi(e);
            lato.emplace_back(p.x, p.y, 0);
        }
    // The stable sort keeps points with equal x in the plan's order, so the filter below keeps the
    // one met first on the outline.
    std::stable_sort(lato.begin(), lato.end(), [](const CPuntoXYZ& a, const CPuntoXYZ& b) { return a.x < b.x; });
    std::vector<CPuntoXYZ> unici;
    for (const CPuntoXYZ& p : lato)
        if (unici.empty() || std::fabs(p.x - unici.back().x) >= kScartoSuola) unici.push_back(p);
    const double X0 = unici.empty() ? 0 : unici.front().x;
    // One shift, taken from the side view, is used for both the upper curve and the support, so
    // they stay aligned with each other.
    const bool spostaLato = std::fabs(X0) > kScartoSuola;
    const Trasformazione T1 = TraslazioneTrasformazione(0, 0, -X0, 0);

    // Passes the entity to the source drawing with the target layer's number and colour. It is
    // used only between opening and closing the undo step below.
    auto aggiungi = [&](CEnte* e, CLivello* l) {
        e->ImpostaLivello(l);
        e->colore = l->colore;
        sorgente->AggiungiEnteAlLivello(e, l->numero);
    };
    sorgente->annulla.New(sorgente, nullptr);
    for (size_t i = 0; i + 1 < unici.size(); ++i) {
        CSegmento* s = SegmentoSuola(unici[i], unici[i + 1], l11->colore);
        if (spostaLato) s->Trasforma(T1);
        s->Ricalcola();
        aggiungi(s, l11);
    }
    for (INT_PTR i = 0; i < B->enti.GetSize(); ++i)
        if (CEnte* e = B->enti.GetAt(i)) {
            CPuntoXYZ a = PuntoInizialeDi(e), b = PuntoFinaleDi(e);
            // The support is flattened to its side view; its depth is not needed on layer 12.
            a.z = b.z = 0;
            CSegmento* s = SegmentoSuola(a, b, l12->colore);
            if (spostaLato) s->Trasforma(T1);
            s->Ricalcola();
            aggiungi(s, l12);
        }
    // The plan developed along its length: y and z exchanged (the new y is minus the old z).
    std::vector<CEnte*> sviluppo;
    for (INT_PTR i = 0; i < A->enti.GetSize(); ++i)
        if (CEnte* e = A->enti.GetAt(i)) {
            const CPuntoXYZ a = PuntoInizialeDi(e), b = PuntoFinaleDi(e);
            // After the exchange z holds the height, which is what SviluppaSegmenti combines with
            // x. A point (50, 8, -30) becomes (50, 30, 8).
            sviluppo.push_back(SegmentoSuola(CPuntoXYZ(a.x, -a.z, a.y), CPuntoXYZ(b.x, -b.z, b.y), l10->colore));
        }
    // Relies on the block's members being in outline order, as each one is attached to the end of
    // the one before.
    SviluppaSegmenti(sviluppo);
    CQuadrotto ingombro;
    bool primo = true;
    for (CEnte* c : sviluppo) {
        const CQuadrotto q = c->Estensione();
        // The first extent seeds the box, so the default bounds of an empty box never take part in
        // the minimum and maximum.
        if (primo) ingombro = q;
        else {
            ingombro.xmin = std::min(ingombro.xmin, q.xmin);
            ingombro.ymax = std::max(ingombro.ymax, q.ymax);
        }
        primo = false;
    }
    const bool spostaPianta =
        !sviluppo.empty() && (std::fabs(ingombro.xmin) > kScartoSuola || std::fabs(ingombro.ymax) > kScartoSuola);
    // Puts the left edge at x = 0 and the top edge at y = 0, so the plan lies below the axis. With
    // xmin = 12 and ymax = 40 everything moves by (-12, -40).
    const Trasformazione T2 = TraslazioneTrasformazione(0, 0, -ingombro.xmin, -ingombro.ymax);
    for (CEnte* c : sviluppo) {
        if (spostaPianta) {
            c->Trasforma(T2);
            c->Ricalcola();
        }
        aggiungi(c, l10);
    }
    sorgente->annulla.Close();
    sorgente->UpdateAllViews(nullptr);
    return true;
}
