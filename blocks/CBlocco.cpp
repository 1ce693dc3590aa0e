/*
 * Keeps a group of drawing entities that acts as one: the block owns its members, clones and
 * deletes them with itself, and passes levels, colours, transforms and trims down through nested
 * blocks. Its own geometria holds the placement: insertion in xc and yc, scales in x1 and y1, turn
 * in angolo1. Ricalcola derives owners, boxes, length and insertion texts from the members, so
 * code that changes enti directly must finish with it. TrasformaBlocco moves members and placement
 * together, and AggiornaDaLibreria replays that placement on a copy read from the library file.
 */
#include "blocks/CBlocco.h"
#include "blocks/CordeEllisse.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"

IMPLEMENT_SERIAL(CBlocco, CEnte, 2)

namespace {
// Members decoded from a stream or a list: anything claiming more is a bad record.
constexpr unsigned MAX_MEMBRI_ARCHIVIO = 10000000;
// Upper bound on the chords of one turn, whatever the settings read in CostruisciEllisse ask for.
constexpr int MAX_PEZZI_ELLISSE = 100000;

// Gives null for a null entity as well as for one that is not a block, so loops may pass a member
// without testing it first.
CBlocco* ComeBlocco(CEnte* e) { return dynamic_cast<CBlocco*>(e); }

// Writes ora only on success. The file is opened without denying access to others, so a library
// that is open elsewhere can still be timed.
bool OraFile(const char* percorso, CTime& ora)
{
    CFile f;
    if (!f.Open(percorso, CFile::modeRead | CFile::shareDenyNone)) return false;
    CFileStatus stato;
    if (!f.GetStatus(stato)) return false;
    ora = stato.m_mtime;
    return true;
}

// Chords of an ellipse (centre, semi-axes, rotation) between two polar angles measured on the
// ellipse's own axes, swept counter-clockwise; a full turn when they coincide.
bool CordeEllisse(CPuntoXYZ centro, double semiX, double semiY, double rotazione, double inizio, double fine,
                  int pezziGiro, CArrayEnti& lista)
{
    // The negated comparisons also reject NaN, which a plain test for zero or less would let
    // through.
    if (!(semiX > 0) || !(semiY > 0) || !std::isfinite(semiX) || !std::isfinite(semiY) || pezziGiro < 4 ||
        !std::isfinite(inizio) || !std::isfinite(fine) || !std::isfinite(rotazione))
        return false;
    // Turns a polar angle into the ellipse parameter, since the two differ away from the axes.
    // With half axes 2 and 1, polar 45 degrees gives atan2(2, 1), about 63.4 degrees, and the
    // point there is (0.894, 0.894), which does lie at 45 degrees.
    auto parametrico = [&](double polare) { return std::atan2(semiX * std::sin(polare), semiY * std::cos(polare)); };
    const double t0 = parametrico(inizio);
    // The arc tangent folds both ends into one turn, so an end at or before the start is raised by
    // a turn. Ends at 0 and 360 degrees fold together and come out as a full ellipse.
    double t1 = parametrico(fine);
    while (t1 <= t0 + 1e-12) t1 += DUE_PI;
    const double ampiezza = t1 - t0;
    // The chords of a whole turn are shared out by the sweep and rounded up: 32 to the turn over a
    // parameter sweep of 100 degrees gives 8.89, so 9.
    const int n = std::clamp(static_cast<int>(std::ceil(pezziGiro * ampiezza / DUE_PI)), 1, MAX_PEZZI_ELLISSE);
    const double co = std::cos(rotazione), si = std::sin(rotazione);
    auto punto = [&](double t) {
        const double x = semiX * std::cos(t), y = semiY * std::sin(t);
        return CPuntoXYZ(centro.x + x * co - y * si, centro.y + x * si + y * co, centro.z);
    };
    CPuntoXYZ precedente = punto(t0);
    for (int i = 1; i <= n; ++i) {
        const CPuntoXYZ p = punto(t0 + ampiezza * i / n);
        CSegmento* s = new (std::nothrow) CSegmento(precedente, p);
        // The chords made so far stay in lista, and the caller has to free them, as
        // TrasformaBlocco does.
        if (!s) return false;
        lista.Add(s);
        precedente = p;
    }
    return true;
}

// The ellipse attributes (whole axes, turn and polar end angles in degrees) of an ellipse centred
// at centro carried through the transform, as its chords are: the record and the DXF export are
// written from them, so a turned, scaled or mirrored ellipse must not come back as it was.
void TrasformaAttributiEllisse(CEnte& ellisse, CPuntoXYZ centro, const Trasformazione& t)
{
    double v[5] = {};
    // The attribute numbers run downwards from the X axis: v holds the X axis, Y axis, rotation,
    // start and end in that order. If one is absent, nothing is changed.
    for (int i = 0; i < 5; ++i)
        if (ellisse.LeggiAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X - i, v[i]) < 0) return;
    const double a = std::fabs(v[0]) / 2, b = std::fabs(v[1]) / 2, rho = v[2] * PI_GRECO / 180;
    if (!(a > 0) || !(b > 0) || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(rho)) return;
    const double cr = std::cos(rho), sr = std::sin(rho);
    // The images of the two half axes.
    const double ux = t.a11 * a * cr + t.a12 * a * sr, uy = t.a21 * a * cr + t.a22 * a * sr;
    const double wx = -t.a11 * b * sr + t.a12 * b * cr, wy = -t.a21 * b * sr + t.a22 * b * cr;
    const double lu = Ipotenusa(ux, uy), lw = Ipotenusa(wx, wy);
    if (!(lu > 0) || !(lw > 0)) return;
    double nuovaRotazione, nuovoA, nuovoB;
    // The axes stay axes when their images are still perpendicular, as after a turn, a mirror or
    // an equal scaling. The limit is relative to the lengths, so the size of the ellipse does not
    // matter.
    if (std::fabs(ux * wx + uy * wy) <= 1e-9 * lu * lw) {
        nuovaRotazione = std::atan2(uy, ux);
        nuovoA = lu;
        nuovoB = lw;
    } else {
        // Unequal scaling across the axes: the new axes are the principal ones of the image.
        const double s11 = ux * ux + wx * wx, s12 = ux * uy + wx * wy, s22 = uy * uy + wy * wy;
        nuovaRotazione = 0.5 * std::atan2(2 * s12, s11 - s22);
        const double c = std::cos(nuovaRotazione), s = std::sin(nuovaRotazione);
        const double lungo = s11 * c * c + 2 * s12 * s * c + s22 * s * s;
        nuovoA = std::sqrt(std::max(lungo, 0.0));
        nuovoB = std::sqrt(std::max(s11 + s22 - lungo, 0.0));
    }
    // Half a turn gives the same ellipse: the turn is kept below it.
    nuovaRotazione = NormalizzaAngolo(nuovaRotazione);
    if (nuovaRotazione >= PI_GRECO - 1e-12) nuovaRotazione -= PI_GRECO;
    double cx = centro.x, cy = centro.y;
    TrasformaXY(t, &cx, &cy);
    const double cn = std::cos(nuovaRotazione), sn = std::sin(nuovaRotazione);
    // The new polar angle of the point at a polar angle of the old ellipse.
    auto polare = [&](double gradi) {
        const double f = gradi * PI_GRECO / 180;
        // Goes through the parameter to find the point on the old ellipse, carries that point
        // through the transform, then measures it from the new centre.
        const double p = std::atan2(a * std::sin(f), b * std::cos(f));
        double x = centro.x + a * std::cos(p) * cr - b * std::sin(p) * sr;
        double y = centro.y + a * std::cos(p) * sr + b * std::sin(p) * cr;
        TrasformaXY(t, &x, &y);
        // Turning the offset back by the new rotation gives coordinates on the new axes, which is
        // where polar angles are measured.
        const double lx = (x - cx) * cn + (y - cy) * sn, ly = -(x - cx) * sn + (y - cy) * cn;
        return NormalizzaAngolo(std::atan2(ly, lx)) * 180 / PI_GRECO;
    };
    // A sweep of 0 or 360 degrees is a whole ellipse. Its end angles are left alone, because
    // converting them separately could let rounding turn the full sweep into a sliver.
    const double ampiezza = std::fabs(v[4] - v[3]);
    const bool intera = ampiezza < 1e-9 || std::fabs(ampiezza - 360) < 1e-9;
    if (!intera) {
        double inizio = polare(v[3]), fine = polare(v[4]);
        // A mirror turns the sweep round: the arc still runs counter-clockwise from its start.
        if (t.a11 * t.a22 - t.a12 * t.a21 < 0) std::swap(inizio, fine);
        ellisse.ImpostaAttributoReale(ATTRIBUTO_ELLISSE_INIZIO, inizio, "");
        ellisse.ImpostaAttributoReale(ATTRIBUTO_ELLISSE_FINE, fine, "");
    }
    ellisse.ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X, 2 * nuovoA, "");
    ellisse.ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_Y, 2 * nuovoB, "");
    ellisse.ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ROTAZIONE, nuovaRotazione * 180 / PI_GRECO, "");
}
} // namespace

// Returns a reference so that other code can assign a builder. While it is empty,
// CostruisciEllisse uses its own chords.
CostruttoreEllisseFn& CostruttoreEllisse()
{
    static CostruttoreEllisseFn costruttore;
    return costruttore;
}

// Takes whole axes and angles in radians, and ignores the signs of the axes. Entities are appended
// to lista and belong to the caller, also when the result is false, since a failure can come after
// some were added.
bool CostruisciEllisse(CPuntoXYZ centro, double asseX, double asseY, double rotazione, double inizio, double fine,
                       CArrayEnti& lista)
{
    if (CostruttoreEllisse())
        return CostruttoreEllisse()(centro, std::fabs(asseX), std::fabs(asseY), rotazione, inizio, fine, lista);
    // The chord builder works with half axes, whereas the hook above receives whole ones.
    const double a = std::fabs(asseX) / 2, b = std::fabs(asseY) / 2;
    switch (LeggiProfiloIntero("", "TipoEllisse", 0)) {
    case 0:
        // Eight chords for each configured arc: the default of 4 gives 32 to the turn.
        return CordeEllisse(centro, a, b, rotazione, inizio, fine,
                            8 * std::clamp(LeggiProfiloIntero("", "ArchiEllisse", 4), 1, 1000), lista);
    case 1: {
        // The setting is the parameter step of one chord in radians. The default 0.01 gives 629
        // chords to the turn, and the floor of 0.0001 gives 62832, still under the cap.
        const double alfa = std::max(LeggiNumeroC(LeggiProfiloStringa("Tolleranze", "AlfaMin", "0.01")), 0.0001);
        return CordeEllisse(centro, a, b, rotazione, inizio, fine,
                            std::clamp(static_cast<int>(std::ceil(DUE_PI / alfa)), 4, MAX_PEZZI_ELLISSE), lista);
    }
    case 2: {
        const int divisioni = std::clamp(LeggiProfiloIntero("", "NumDivisioni", 5), 1, 1000);
        const double r = std::max(a, b), tolleranza = 0.01;
        // A chord spanning twice the angle acos(1 - tolleranza / r) strays from a circle of radius
        // r by exactly the tolerance. With r 10 that angle is about 0.0447, so 71 chords are
        // needed, more than the 20 that 5 divisions ask for. A radius no larger than the tolerance
        // takes 4.
        const int perTolleranza =
            tolleranza < r ? static_cast<int>(std::ceil(PI_GRECO / std::acos(1 - tolleranza / r))) : 4;
        return CordeEllisse(centro, a, b, rotazione, inizio, fine,
                            std::clamp(std::max(perTolleranza, 4 * divisioni), 4, MAX_PEZZI_ELLISSE), lista);
    }
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Construction and copying.

CBlocco::CBlocco()
{
    // For a block, x1 and y1 are the placement scales. They start at 1 because TrasformaBlocco
    // multiplies them.
    geometria.x1 = 1.0;
    geometria.y1 = 1.0;
    Ricalcola();
}

CBlocco::CBlocco(const char* nomeBlocco, double x, double y) : nome(nomeBlocco ? nomeBlocco : "")
{
    geometria.x1 = 1.0;
    geometria.y1 = 1.0;
    // The insertion point has to be set before Ricalcola, which writes testoX and testoY from it.
    geometria.xc = x;
    geometria.yc = y;
    Ricalcola();
}

CBlocco::~CBlocco()
{
    EliminaMembri();
}

// Deletes the members and resets both boxes, but leaves the length and limits in geometria as they
// were. Those are right again only after Ricalcola.
void CBlocco::EliminaMembri()
{
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) delete enti[i];
    enti.RemoveAll();
    ingombro.Azzera();
    ingombroEnti.Azzera();
}

void CBlocco::SvuotaEnti()
{
    EliminaMembri();
}

void CBlocco::Copia(const CBlocco& altro)
{
    // Copying a block onto itself would delete the members before they could be cloned.
    if (&altro == this) return;
    EliminaMembri();
    CEnte::operator=(altro);
    tempoLibreria = altro.tempoLibreria;
    disposizione = altro.disposizione;
    enti.CopiaCampi(altro.enti);
    // Leaves the array empty with a growth step of the source's size, so the additions below need
    // not reallocate one by one.
    enti.SetSize(0, altro.enti.GetSize());
    for (INT_PTR i = 0; i < altro.enti.GetSize(); ++i) {
        CEnte* e = altro.enti[i];
        CEnte* copia = e ? e->Clona() : nullptr;
        // A null member, or one that cannot be cloned, is dropped, so an index in the copy need
        // not match the same index in the source.
        if (!copia) continue;
        copia->proprietario = this;
        enti.Add(copia);
    }
    nome = altro.nome;
    fileLibreria = altro.fileLibreria;
    modoProfilo = altro.modoProfilo;
    ingombroEnti = altro.ingombroEnti;
    codice = altro.codice;
    annidato = altro.annidato;
    tipoBlocco = altro.tipoBlocco;
    nomeTipo = altro.nomeTipo;
    scriviComeRiferimento = altro.scriviComeRiferimento;
    std::copy(std::begin(altro.testoX), std::end(altro.testoX), testoX);
    std::copy(std::begin(altro.testoY), std::end(altro.testoY), testoY);
}

// The caller owns the copy. Members are cloned too, so nothing in enti is shared between the two
// blocks.
CEnte* CBlocco::Clona()
{
    CBlocco* nuovo = new (std::nothrow) CBlocco;
    if (!nuovo) return nullptr;
    nuovo->Copia(*this);
    return nuovo;
}

// True only when all the ellipse attributes are present; their numbers are consecutive from the
// end angle up to the X axis. TrasformaBlocco then keeps them in step with the chords.
bool CBlocco::BloccoEllisse() const
{
    for (int id = ATTRIBUTO_ELLISSE_FINE; id <= ATTRIBUTO_ELLISSE_ASSE_X; ++id)
        if (TipoAttributo(id) == ATTRIBUTO_LIBERO) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Archive form: the members travel as objects, so that a block read back is whole.

void CBlocco::Serialize(CArchive& ar)
{
    CEnte::Serialize(ar);
    if (ar.IsStoring()) {
        ar << nome;
        // The count goes before the members because reading relies on it. Any change to this order
        // has to be made in the reading half as well.
        ar << static_cast<UINT>(enti.GetSize());
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) ar << static_cast<const CObject*>(enti[i]);
        return;
    }
    EliminaMembri();
    UINT n = 0;
    ar >> nome;
    ar >> n;
    // Checked before the loop, so a damaged count cannot drive millions of reads.
    if (n > MAX_MEMBRI_ARCHIVIO) AfxThrowArchiveException(CArchiveException::badIndex);
    for (UINT i = 0; i < n; ++i) {
        CObject* o = nullptr;
        ar >> o;
        CEnte* e = dynamic_cast<CEnte*>(o);
        if (!e) {
            // An object of another class has no owner yet, so it is deleted before the throw.
            // Members already added stay in enti and go with the block.
            delete o;
            AfxThrowArchiveException(CArchiveException::badClass);
        }
        enti.Add(e);
    }
    // Owners and nesting flags are not read here; this call sets them again from the members.
    Ricalcola();
}

// ---------------------------------------------------------------------------------------------
// Derived values.

void CBlocco::Ricalcola()
{
    ImpostaTipo(ENTE_BLOCCO);
    haSottoEnti = true;
    // Nested blocks are brought up to date first, because the boxes and lengths joined further
    // down are read from them.
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!e) continue;
        e->proprietario = this;
        if (CBlocco* b = ComeBlocco(e)) {
            b->annidato = true;
            b->Ricalcola();
        }
    }
    // In profile mode the members form a chain, so length and box come from the profile. Otherwise
    // they are loose, and the values they already hold are summed and joined.
    if (modoProfilo) {
        enti.Ricalcola(TOLLERANZA_BLOCCO);
        geometria.lunghezza = enti.Perimetro;
        ingombroEnti = enti.Ingombro;
        ingombro = enti.Ingombro;
    } else {
        ingombro.Azzera();
        ingombroEnti.Azzera();
        geometria.lunghezza = 0;
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
            CEnte* e = enti[i];
            if (!e) continue;
            ingombroEnti.Unisci(ComeBlocco(e) ? e->Estensione() : e->ingombro);
            ingombro.Unisci(e->ingombro);
            geometria.lunghezza += e->geometria.lunghezza;
        }
    }
    // The texts follow the insertion point only through this method, so moving xc or yc without
    // calling it leaves them showing the old position.
    CopiaTestoLimitato(testoX, FormattaNumeroDecimali(geometria.xc, 1, true, false), sizeof testoX);
    CopiaTestoLimitato(testoY, FormattaNumeroDecimali(geometria.yc, 1, true, false), sizeof testoY);
    geometria.xmin = ingombro.xmin;
    geometria.ymin = ingombro.ymin;
    geometria.xmax = ingombro.xmax;
    geometria.ymax = ingombro.ymax;
}

// Takes ownership of the entity and ignores null. The box and length grow in place, but
// ingombroEnti, the chain data and the members of a nested block are not refreshed, so a series of
// additions should end with Ricalcola.
void CBlocco::AggiungiEnte(CEnte* ente)
{
    if (!ente) return;
    enti.Add(ente);
    ente->proprietario = this;
    ingombro.Unisci(ente->ingombro);
    geometria.xmin = ingombro.xmin;
    geometria.ymin = ingombro.ymin;
    geometria.xmax = ingombro.xmax;
    geometria.ymax = ingombro.ymax;
    geometria.lunghezza += ente->geometria.lunghezza;
    if (CBlocco* b = ComeBlocco(ente)) b->annidato = true;
}

// With ricorsivo, a nested block is listed ahead of its own members if the mask includes blocks;
// without it, the block is tested by type like any other member. The result is the size of lista,
// so entries present before the call are counted too. The pointers remain the block's.
int CBlocco::RaccogliEnti(int maschera, CArrayEnti& lista, bool ricorsivo)
{
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!e) continue;
        CBlocco* b = ComeBlocco(e);
        if (b && ricorsivo) {
            if (maschera & ENTE_BLOCCO) lista.Add(b);
            b->RaccogliEnti(maschera, lista, true);
        } else if (e->Tipo() & maschera) {
            lista.Add(e);
        }
    }
    return static_cast<int>(lista.GetSize());
}

// Lists a nested block before the blocks inside it. The total returned includes whatever lista
// held on entry.
int CBlocco::RaccogliBlocchiAnnidati(CArrayBlocchi& lista)
{
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        if (CBlocco* b = ComeBlocco(enti[i])) {
            lista.Add(b);
            b->RaccogliBlocchiAnnidati(lista);
        }
    }
    return static_cast<int>(lista.GetSize());
}

// Collects ends from the innermost entities and not from nested blocks as wholes. Points are not
// merged: two segments that meet give four points, with the joint twice.
int CBlocco::RaccogliEstremi(CArrayPunti& punti)
{
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!e) continue;
        if (CBlocco* b = ComeBlocco(e)) {
            b->RaccogliEstremi(punti);
            continue;
        }
        CPuntoXYZ p;
        if (e->HaPuntoIniziale() && e->PuntoIniziale(p)) punti.Add(p);
        if (e->HaPuntoFinale() && e->PuntoFinale(p)) punti.Add(p);
    }
    return static_cast<int>(punti.GetSize());
}

void CBlocco::ImpostaLivello(CLivello* livello)
{
    CEnte::ImpostaLivello(livello);
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!e) continue;
        if (CBlocco* b = ComeBlocco(e))
            b->ImpostaLivello(livello);
        else
            e->ImpostaLivello(livello);
    }
}

// ---------------------------------------------------------------------------------------------
// Points, distances and attributes.

double CBlocco::DistanzaDaPunto(CPuntoXYZ p)
{
    // An empty block reports 1e30, and signs are dropped because some entities return a signed
    // distance.
    double migliore = 1e30;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (CEnte* e = enti[i]) migliore = std::min(migliore, std::fabs(e->DistanzaDaPunto(p)));
    return migliore;
}

bool CBlocco::HaPuntoIniziale()
{
    // Only an open chain has ends. Loose members have no order to take a first or last point from,
    // and a closed chain has no place where it starts.
    return modoProfilo && !enti.Chiuso;
}

bool CBlocco::PuntoIniziale(CPuntoXYZ& p)
{
    return HaPuntoIniziale() && enti.GetSize() > 0 && enti.PuntoIniziale(p);
}

bool CBlocco::HaPuntoMedio()
{
    return modoProfilo && !enti.Chiuso;
}

bool CBlocco::PuntoMedio(CPuntoXYZ& p)
{
    return HaPuntoMedio() && enti.GetSize() > 0 && enti.PuntoMedio(p);
}

// The centre of a block is its insertion point, which need not be the middle of its box.
bool CBlocco::Centro(CPuntoXYZ& p)
{
    p = Inserimento();
    return true;
}

bool CBlocco::HaPuntoFinale()
{
    return modoProfilo && !enti.Chiuso;
}

bool CBlocco::PuntoFinale(CPuntoXYZ& p)
{
    return HaPuntoFinale() && enti.GetSize() > 0 && enti.PuntoFinale(p);
}

bool CBlocco::PuntoSuEnte(CPuntoXYZ& p)
{
    return enti.GetSize() > 0 && enti[0] && enti[0]->PuntoSuEnte(p);
}

bool CBlocco::AngoloTangente(double t, double& angolo)
{
    return modoProfilo && enti.GetSize() > 0 && enti.AngoloAFrazione(t, &angolo);
}

int CBlocco::ImpostaStile(int s)
{
    const int vecchio = CEnte::ImpostaStile(s);
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (enti[i]) enti[i]->ImpostaStile(s);
    return vecchio;
}

int CBlocco::ImpostaSpessore(int s)
{
    const int vecchio = CEnte::ImpostaSpessore(s);
    // Members receive the thickness as the base class has stored it, not the raw argument.
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (enti[i]) enti[i]->ImpostaSpessore(spessore);
    return vecchio;
}

// Keeps the low eight bits of each component, so 300 becomes 44 rather than being limited to 255.
COLORREF CBlocco::ImpostaColoreRGB(int rosso, int verde, int blu)
{
    return ImpostaColore(RGB(rosso & 0xFF, verde & 0xFF, blu & 0xFF));
}

COLORREF CBlocco::ImpostaColore(COLORREF c)
{
    const COLORREF vecchio = colore;
    ImpostaColoreSalvato(vecchio);
    int indice = 0;
    // A stored colour index from 0 to 15 overrides the requested colour once and is then removed,
    // so the next call takes its argument. An index outside that range is removed without effect.
    if (LeggiAttributoIntero(ATTRIBUTO_INDICE_COLORE, indice) >= 0) {
        if (indice >= 0 && indice < 16) c = TabellaColori16[indice];
        RimuoviAttributo(ATTRIBUTO_INDICE_COLORE);
    }
    colore = c;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (enti[i]) enti[i]->ImpostaColore(c);
    return vecchio;
}

// Recolours only members marked as following the block. COLORE_INVARIATO keeps the block's own
// colour and still passes it on to those members.
void CBlocco::ImpostaColoreDaBlocco(COLORREF c)
{
    if (c != COLORE_INVARIATO) {
        int indice = 0;
        if (LeggiAttributoIntero(ATTRIBUTO_INDICE_COLORE, indice) >= 0 && indice >= 0 && indice < 16)
            c = TabellaColori16[indice];
        colore = c;
    }
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!e) continue;
        int valore = -1;
        bool segue = false;
        // The colour-from-block attribute decides alone when it is present, even with -1; the
        // colour index is consulted only in its absence.
        if (e->LeggiAttributoIntero(ATTRIBUTO_COLORE_DA_BLOCCO, valore) >= 0)
            segue = valore != -1;
        else if (e->LeggiAttributoIntero(ATTRIBUTO_INDICE_COLORE, valore) >= 0)
            segue = valore != -1;
        if (!segue) continue;
        // A nested block receives c and not colore, so COLORE_INVARIATO lets it keep and spread
        // its own colour.
        if (CBlocco* b = ComeBlocco(e))
            b->ImpostaColoreDaBlocco(c);
        else
            e->CEnte::ImpostaColore(colore);
    }
}

// Counts through nested blocks by asking each member for its own count, so a nested block adds
// what it contains, and an empty one adds nothing.
int CBlocco::ContaEnti()
{
    int n = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (enti[i]) n += enti[i]->ContaEnti();
    return n;
}

double CBlocco::DistanzaDaEnte(CEnte* altro, CEnte** vicino)
{
    return DistanzaMinimaDaEnte(altro, vicino, nullptr);
}

// Returns the distance with its sign while comparing by size. When nothing is found the result is
// 1e30 and the outputs stay null. bloccoFuori receives the innermost block that holds the nearest
// member.
double CBlocco::DistanzaMinimaDaEnte(CEnte* ente, CEnte** vicino, CBlocco** bloccoFuori)
{
    double migliore = 1e30, risultato = 1e30;
    if (vicino) *vicino = nullptr;
    if (bloccoFuori) *bloccoFuori = nullptr;
    if (!ente) return risultato;
    const GeometriaEnte& q = ente->geometria;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!e) continue;
        if (Pezzo() && e->Tipo() == ENTE_CAMPITURA) continue;
        const GeometriaEnte& g = e->geometria;
        // Skips members whose box is already farther away than the best distance. With a best of 5
        // and the entity's xmax at 10, a member starting at x 16 cannot win. The initial 1e30 lets
        // the first ones through.
        if (g.xmin > q.xmax + migliore || g.xmax < q.xmin - migliore || g.ymin > q.ymax + migliore ||
            g.ymax < q.ymin - migliore)
            continue;
        CEnte* membro = e;
        CBlocco* fuori = this;
        double d;
        if (CBlocco* b = ComeBlocco(e)) {
            CBlocco* interno = nullptr;
            d = b->DistanzaMinimaDaEnte(ente, &membro, &interno);
            fuori = interno ? interno : b;
        } else {
            d = e->DistanzaDaEnte(ente, &membro);
            // The entity's own search may leave no nearest part, and then the member itself stands
            // for it.
            if (!membro) membro = e;
        }
        if (std::fabs(d) < migliore) {
            migliore = std::fabs(d);
            risultato = d;
            if (vicino) *vicino = membro;
            if (bloccoFuori) *bloccoFuori = fuori;
        }
    }
    return risultato;
}

void CBlocco::ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio)
{
    ScriviRecordGruppo(file, livello, segnoRaggio, -1);
}

// ---------------------------------------------------------------------------------------------
// Transforms.

bool CBlocco::TrasformaBlocco(Trasformazione t, bool nonRicalcolare)
{
    // Signs are ignored, since a mirror keeps circles and arcs what they are. Only scales of
    // different size need the ellipse path below.
    const bool scalaUniforme = std::fabs(std::fabs(t.scalaX) - std::fabs(t.scalaY)) <= TOLLERANZA_BLOCCO;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!e) continue;
        const int tipo = e->Tipo();
        if (scalaUniforme || (tipo != ENTE_CERCHIO && tipo != ENTE_ARCO)) {
            if (CBlocco* b = ComeBlocco(e))
                b->TrasformaBlocco(t, nonRicalcolare);
            else
                e->Trasforma(t);
            continue;
        }
        // Unequal scaling turns a circle or an arc into an ellipse. The turn of the transform
        // moves the arc's angles before the scaling, as the whole transform does.
        const ElementoGeometrico g = e->geometria;
        const double diametro = 2 * std::fabs(g.raggio);
        double inizio = 0, fine = 360;
        const double k = t.scalaX != 0 ? t.scalaY / t.scalaX : 0;
        if (tipo == ENTE_ARCO) {
            // Scaling moves a point at angle a to the polar angle atan2(k sin a, cos a). With
            // scales 2 and 1, k is 0.5 and 45 degrees becomes about 26.6. Results are in degrees,
            // as the attributes want them.
            auto converti = [&](double a) {
                a += t.angolo;
                return NormalizzaAngolo(std::atan2(k * std::sin(a), std::cos(a))) * 180 / PI_GRECO;
            };
            inizio = converti(g.angolo1);
            fine = converti(g.angolo2);
        }
        const double asseX = diametro * t.scalaX, asseY = diametro * t.scalaY;
        const CPuntoXYZ centroScalato(g.xc * t.scalaX, g.yc * t.scalaY, g.zc);
        CArrayEnti pezzi;
        if (!CostruisciEllisse(centroScalato, asseX, asseY, 0, inizio * PI_GRECO / 180, fine * PI_GRECO / 180,
                               pezzi)) {
            EliminaTuttiEnti(pezzi);
            continue;
        }
        // Mirrored about the origin, then carried to where the transform puts the member's centre.
        Trasformazione specchio;
        InizializzaTrasformazione(&specchio);
        ImpostaSpecchioTrasformazione(&specchio, static_cast<short>(t.specchioX < 0 ? -1 : 1),
                                      static_cast<short>(t.specchioY < 0 ? -1 : 1));
        // The shift is the gap between the member's centre under the whole transform and the
        // scaled centre after the mirror, so pivot and destination are both accounted for.
        double cx = g.xc, cy = g.yc;
        TrasformaXY(t, &cx, &cy);
        double sx = centroScalato.x, sy = centroScalato.y;
        TrasformaXY(specchio, &sx, &sy);
        Trasformazione sposta;
        InizializzaTrasformazione(&sposta);
        ImpostaDestinazioneTrasformazione(&sposta, cx - sx, cy - sy);
        for (INT_PTR j = 0; j < pezzi.GetSize(); ++j) {
            pezzi[j]->Trasforma(specchio);
            pezzi[j]->Trasforma(sposta);
        }
        // With this setting the chords take the member's place directly in the block; otherwise
        // they are wrapped in a nested ellipse block.
        if (LeggiProfiloIntero("", "EspBlocchiDWGDXF", 0)) {
            for (INT_PTR j = 0; j < pezzi.GetSize(); ++j) {
                pezzi[j]->colore = e->colore;
                pezzi[j]->stile = e->stile;
                pezzi[j]->spessore = e->spessore;
                pezzi[j]->proprietario = this;
            }
            enti.RemoveAt(i);
            for (INT_PTR j = 0; j < pezzi.GetSize(); ++j) enti.InsertAt(i + j, pezzi[j]);
            // Steps over the chords just inserted, which are already transformed. Three pieces
            // placed at 4 fill 4 to 6, so i becomes 6 and the loop goes on at 7.
            i += pezzi.GetSize() - 1;
            delete e;
            continue;
        }
        CBlocco* ellisse = new (std::nothrow) CBlocco(TraduciTesto("Ellisse"), cx, cy);
        if (!ellisse) {
            EliminaTuttiEnti(pezzi);
            continue;
        }
        ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X, asseX, "");
        ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_Y, asseY, "");
        ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ROTAZIONE, 0, "");
        ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_INIZIO, inizio, "");
        ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_FINE, fine, "");
        // The axes above already contain the scales, so only the mirror remains to be applied to
        // the attributes.
        TrasformaAttributiEllisse(*ellisse, centroScalato, specchio);
        for (INT_PTR j = 0; j < pezzi.GetSize(); ++j) ellisse->AggiungiEnte(pezzi[j]);
        ellisse->Ricalcola();
        ellisse->ImpostaColore(e->colore);
        ellisse->ImpostaStile(e->stile);
        ellisse->ImpostaSpessore(e->spessore);
        ellisse->numeroLivello = e->numeroLivello;
        ellisse->annidato = true;
        ellisse->proprietario = this;
        // The new block takes the same position, so the order of the members holds and the loop
        // does not transform it again.
        enti[i] = ellisse;
        delete e;
    }
    // Has to run before xc and yc change below, because it needs the old centre and carries it
    // through the transform itself.
    if (BloccoEllisse()) TrasformaAttributiEllisse(*this, Inserimento(), t);
    double x = geometria.xc, y = geometria.yc;
    TrasformaXY(t, &x, &y);
    geometria.xc = x;
    geometria.yc = y;
    // The placement turns by angle after its scales: a mirror either way turns it back by the
    // angle and keeps the mirror in the scale, as the insertion record and the update read it.
    double angolo = geometria.angolo1 + t.angolo;
    // A block at 30 degrees, turned by 10 and mirrored one way, is kept at -40 with one scale
    // negated. Mirrored both ways, the angle flips twice and stays at 40, with both scales
    // negated.
    if (t.specchioX < 0) angolo = -angolo;
    if (t.specchioY < 0) angolo = -angolo;
    geometria.angolo1 = angolo;
    geometria.x1 = (t.specchioX < 0 ? -1 : 1) * t.scalaX * geometria.x1;
    geometria.y1 = (t.specchioY < 0 ? -1 : 1) * t.scalaY * geometria.y1;
    // With nonRicalcolare the boxes and insertion texts stay as they were, in nested blocks too,
    // until the caller runs Ricalcola.
    if (!nonRicalcolare) Ricalcola();
    return true;
}

// Measures the box the block has when turned by AngoloIngombroMinimo about the middle of its box.
// The turn is made on a clone so that the members do not move; if no clone can be made, the
// earlier auxiliary box stays.
void CBlocco::CalcolaIngombroInserito()
{
    const double angolo = enti.AngoloIngombroMinimo;
    if (std::fabs(angolo) <= 0.0001) {
        enti.IngombroAusiliario = ingombro;
        return;
    }
    CBlocco* copia = static_cast<CBlocco*>(Clona());
    if (!copia) return;
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, ingombro.CentroX(), ingombro.CentroY());
    ImpostaAngoloTrasformazione(&t, angolo);
    copia->Trasforma(t);
    enti.IngombroAusiliario = copia->ingombro;
    delete copia;
}

namespace {
// The side of a point against the boundary's whole line or circle. A segment's distance is signed
// only beside the segment: past its ends it is a length, always positive, which put members
// wholly on the picked side on the other one.
int LatoDelConfineBlocco(CEnte* confine, CPuntoXYZ p)
{
    const GeometriaEnte& g = confine->geometria;
    switch (g.tipo) {
    case ELEMENTO_SEGMENTO:
    case ELEMENTO_SEMIRETTA: {
        const double dx = g.x2 - g.x1, dy = g.y2 - g.y1, lunghezza = Ipotenusa(dx, dy);
        if (!(lunghezza > 0)) break;
        // The cross product over the length is the signed distance from the endless line. For a
        // segment from (0, 0) to (10, 0), the point (20, 3) gives 3, although it lies past the
        // end.
        return Segno((dx * (p.y - g.y1) - dy * (p.x - g.x1)) / lunghezza);
    }
    case ELEMENTO_ARCO:
    // Positive inside the circle and negative outside: radius 5 and a point 3 from the centre give
    // 2. An arc is judged by its whole circle.
    case ELEMENTO_CERCHIO: return Segno(std::fabs(g.raggio) - Ipotenusa(p.x - g.xc, p.y - g.yc));
    default: break;
    }
    return Segno(confine->DistanzaDaPunto(p));
}
} // namespace

void CBlocco::AccorciaOAllunga(CEnte* taglio, CPuntoXYZ riferimento)
{
    if (!taglio) return;
    const int lato = LatoDelConfineBlocco(taglio, riferimento);
    // A piece is placed by the centre of its box, so one point decides for the whole piece.
    auto tieni = [&](CEnte* e) { return LatoDelConfineBlocco(taglio, e->ingombro.Centro()) == lato; };
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!e) continue;
        if (CBlocco* b = ComeBlocco(e)) {
            b->AccorciaOAllunga(taglio, riferimento);
            continue;
        }
        CEnte* pezzo = nullptr;
        const bool cerchio = e->Tipo() == ENTE_CERCHIO;
        bool spezzato = e->SpezzaInIntersezione(taglio, pezzo, 0, 0, 0, TOLLERANZA_BLOCCO);
        if (spezzato && cerchio) {
            // The full arc from the crossing stands for the circle and is split in its turn.
            CEnte* arco = pezzo;
            pezzo = nullptr;
            delete e;
            enti[i] = e = arco;
            e->proprietario = this;
            spezzato = e->SpezzaInIntersezione(taglio, pezzo, 0, 0, 0, TOLLERANZA_BLOCCO);
        }
        // After a split, e is one piece and pezzo the other. Exactly one stays in the block and
        // the other is deleted.
        if (spezzato && pezzo) {
            pezzo->proprietario = this;
            if (tieni(e)) {
                delete pezzo;
            } else {
                enti[i] = pezzo;
                delete e;
            }
        } else if (!spezzato && !tieni(e)) {
            delete e;
            enti.RemoveAt(i);
            // Removal shifts the next member into this position, so the index steps back to avoid
            // missing it.
            --i;
        }
    }
    Ricalcola();
}

// ---------------------------------------------------------------------------------------------
// Library reference.

int CBlocco::CaricaDaFile(const char* percorso, int maschera)
{
    if (!percorso) return 0;
    CTime ora;
    // A file that cannot be read leaves the block as it was, library reference included.
    if (!OraFile(percorso, ora)) return 0;
    CVantrelDoc documento(false, false, false, false, false, false);
    if (!documento.LeggiDisegno(percorso)) return 0;
    // Set only after the drawing has been read. The time was taken before the reading, so a file
    // rewritten meanwhile will still show a different time later.
    fileLibreria = percorso;
    tempoLibreria = ora;
    int aggiunti = 0;
    for (INT_PTR l = 0; l < documento.livelli.GetSize(); ++l) {
        CLivello* livello = documento.livelli[l];
        if (!livello || livello->numero < 0) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CEnte* e = livello->enti[i];
            if (!e || e->Cancellato() || !(e->Tipo() & maschera)) continue;
            // The document owns its entities and is destroyed on return, so the block needs
            // copies. They join the members already present, and the Ricalcola below gives them
            // their owner.
            CEnte* copia = e->Clona();
            if (!copia) continue;
            enti.Add(copia);
            ++aggiunti;
        }
    }
    Ricalcola();
    return aggiunti;
}

// A null or empty name searches for the block's own name. The result is a clone owned by the
// caller, because the block found belongs to a document that ends here. Null means no library set,
// an unreadable drawing or no match.
CBlocco* CBlocco::LeggiDaLibreria(const char* nomeCercato)
{
    if (fileLibreria.IsEmpty()) return nullptr;
    CString cercato = nomeCercato && *nomeCercato ? CString(nomeCercato) : nome;
    CVantrelDoc documento(false, false, false, false, false, false);
    if (!documento.LeggiDisegno(fileLibreria)) return nullptr;
    for (INT_PTR l = 0; l < documento.livelli.GetSize(); ++l) {
        CLivello* livello = documento.livelli[l];
        if (!livello || !livello->Modificabile(documento.livelloCorrente)) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CBlocco* b = ComeBlocco(livello->enti[i]);
            if (!b || b->Cancellato()) continue;
            if (CBlocco* trovato = b->CercaBlocco(cercato)) return static_cast<CBlocco*>(trovato->Clona());
        }
    }
    return nullptr;
}

// Follows a path of names, ignoring case. For "Base/Foro" this block must be called Base, and Foro
// is then looked for among its direct nested blocks. A bare name is compared with this block
// alone. The slash is tried only when there is no backslash.
CBlocco* CBlocco::CercaBlocco(const char* percorso)
{
    if (!percorso) return nullptr;
    CString testo(percorso);
    int separatore = testo.Find('\\');
    if (separatore < 0) separatore = testo.Find('/');
    if (separatore <= 0) return nome.CompareNoCase(testo) == 0 ? this : nullptr;
    if (nome.CompareNoCase(testo.Left(separatore)) != 0) return nullptr;
    const CString resto = testo.Mid(separatore + 1);
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (CBlocco* b = ComeBlocco(enti[i]))
            if (CBlocco* trovato = b->CercaBlocco(resto)) return trovato;
    return nullptr;
}

// Null clears the reference, after which LeggiDaLibreria and AggiornaDaLibreria return at once.
// Nested blocks get the same path.
void CBlocco::ImpostaFileLibreria(const char* percorso)
{
    fileLibreria = percorso ? percorso : "";
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (CBlocco* b = ComeBlocco(enti[i])) b->ImpostaFileLibreria(percorso);
}

// Returns 0 with no library, 3 if the file's time cannot be read, 4 if the block is not found, 1
// if the times agree and 2 if they differ. Without sostituisci it only checks.
int CBlocco::AggiornaDaLibreria(bool sostituisci)
{
    if (fileLibreria.IsEmpty()) return 0;
    CTime ora;
    if (!OraFile(fileLibreria, ora)) return 3;
    CBlocco* trovato = LeggiDaLibreria("");
    if (!trovato) return 4;
    const int risultato = ora.GetTime() != tempoLibreria.GetTime() ? 2 : 1;
    if (sostituisci) {
        tempoLibreria = ora;
        // The old members go only once the replacement has been found, so results 3 and 4 leave
        // the block untouched.
        EliminaMembri();
        // Scaled and mirrored about the library block's insertion point, then turned onto this
        // one's: the order the placement is kept in.
        Trasformazione t;
        InizializzaTrasformazione(&t);
        ImpostaPernoTrasformazione(&t, trovato->geometria.xc, trovato->geometria.yc);
        // The stored scales carry the mirror in their sign, so they are split here: an x1 of -2
        // becomes scale 2 with a mirror.
        ImpostaScalaTrasformazione(&t, std::fabs(geometria.x1), std::fabs(geometria.y1));
        ImpostaSpecchioTrasformazione(&t, static_cast<short>(geometria.x1 < 0 ? -1 : 1),
                                      static_cast<short>(geometria.y1 < 0 ? -1 : 1));
        trovato->Trasforma(t);
        InizializzaTrasformazione(&t);
        ImpostaPernoTrasformazione(&t, trovato->geometria.xc, trovato->geometria.yc);
        ImpostaDestinazioneTrasformazione(&t, geometria.xc, geometria.yc);
        ImpostaAngoloTrasformazione(&t, geometria.angolo1);
        trovato->Trasforma(t);
        for (INT_PTR i = 0; i < trovato->enti.GetSize(); ++i)
            if (CEnte* e = trovato->enti[i])
                if (CEnte* copia = e->Clona()) AggiungiEnte(copia);
        // Needed even though AggiungiEnte keeps totals, since the length still contains that of
        // the deleted members.
        Ricalcola();
    }
    delete trovato;
    return risultato;
}
