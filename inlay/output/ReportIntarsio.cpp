/*
 * Prints the piece report: a grid of cells, each with a drawing, its dimensions and its values,
 * followed by an optional page of totals per material. Prepara filters and sorts the pieces and
 * sets the totals to zero, so it must run before each print. StampaPagineReport then walks the
 * list, and each piece adds its values to the totals as its cell is made. The materials page only
 * reads those totals and therefore has to come last. PaginaReport holds the fonts, pens and
 * measures that the pages of one print share.
 */
#include "inlay/output/ReportIntarsio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "blocks/hatch/CCampitura.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "entities/CEnte.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Testi.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"
#include "inlay/output/ProgrammaPiastrelle.h"
#include "inlay/workbench/AiutiUscite.h"
#include "inlay/workbench/BancoIntarsio.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "profiles/CProfilo.h"

namespace {

constexpr double PI_REPORT = 3.14159265358979323846;
constexpr UINT IDS_REPORT_TRASPARENTE = 62740;
constexpr UINT IDS_REPORT_NESSUN_MATERIALE = 62845;
constexpr UINT IDS_REPORT_QUANTITA = 61597;
constexpr UINT IDS_REPORT_MATERIALE = 62838;
constexpr UINT IDS_REPORT_LUNGHEZZA = 62786;
constexpr UINT IDS_REPORT_NETTO = 62833;
constexpr UINT IDS_REPORT_LORDO = 62834;
constexpr UINT IDS_REPORT_MARCA = 62830;
constexpr UINT IDS_REPORT_NOME_DISEGNO = 62839;
constexpr UINT IDS_REPORT_AREA_NETTO = 62837;
constexpr UINT IDS_REPORT_AREA_LORDO = 62841;
constexpr UINT IDS_REPORT_ERRORE_STAMPA = 62828;

CString NomeVisibileReport(const CString& chiave)
{
    CString nome = NomeDaChiave(chiave);
    nome.Trim();
    return nome;
}

// For clones that own their members. A profile that merely points to another's members must not
// come here, as they would be deleted with it. Null is accepted.
void EliminaCopiaReport(CProfilo* p)
{
    if (!p) return;
    p->EliminaEnti();
    delete p;
}

// The equality filter: a piece is refused when it equals (with the material test) one accepted
// before; the candidates are found through the model links, never by a scan.
class FiltroUgualiReport
{
public:
    FiltroUgualiReport(const CBancoIntarsio& banco, bool abilitato) : m_banco(banco), m_abilitato(abilitato) {}
    // Suppose B and C have A as their model. B is compared with A; if it differs it is accepted
    // and filed under A, and C is then compared with both A and B. When B comes first, A still
    // finds it, because A itself is looked up as a key.
    bool Accetta(CProfilo* r)
    {
        if (!m_abilitato) return true;
        auto uguale = [&](CProfilo* c) { return c && m_banco.PezziEquivalenti(r, c, true, false); };
        // Several tree entries can lead to the same representative; the second one is refused
        // without any comparison.
        if (m_accettati.count(r)) return false;
        if (r->Modello && m_accettati.count(r->Modello) && uguale(r->Modello)) return false;
        for (CProfilo* chiave : {r, r->Modello}) {
            if (!chiave) continue;
            auto it = m_perModello.find(chiave);
            if (it == m_perModello.end()) continue;
            for (CProfilo* c : it->second)
                if (uguale(c)) return false;
        }
        // Recorded only once all comparisons have failed, so refused pieces are never compared
        // against. A piece without a model is kept in this set alone, where the pieces modelled on
        // it find it.
        m_accettati.insert(r);
        if (r->Modello) m_perModello[r->Modello].push_back(r);
        return true;
    }

private:
    const CBancoIntarsio& m_banco;
    bool m_abilitato;
    std::set<CProfilo*> m_accettati;
    // The key is the model of the accepted pieces, which need not have been accepted itself.
    std::map<CProfilo*, std::vector<CProfilo*>> m_perModello;
};

} // namespace

// The format must take exactly one double. When the decimal separator isn't a dot, every dot in
// the result is replaced, so the unit text should contain none.
CString NumeroReport(const char* formato, double valore)
{
    CString s;
    s.Format(formato, valore);
    const char separatore = SeparatoreDecimale();
    if (separatore != '.') s.Replace('.', separatore);
    return s;
}

CString QuotaReport(double valore)
{
    // Rounds to thousandths, prints one decimal and drops a useless zero: 120.04 gives "120.0" and
    // then "120", while 35.27 gives "35.3".
    const double v = Arrotonda(valore * 1000) / 1000.0;
    CString s;
    s.Format("%.1f", v);
    while (s.GetLength() > 0 && s.Right(1) == "0") s = s.Left(s.GetLength() - 1);
    // The dot stops the loop above, so the zeros of a whole number survive: "100.0" becomes "100."
    // and then "100".
    if (s.GetLength() > 0 && s.Right(1) == ".") s = s.Left(s.GetLength() - 1);
    const char separatore = SeparatoreDecimale();
    if (separatore != '.') s.Replace('.', separatore);
    return s;
}

// Codes not listed give an empty name, and Righe then prints the quantity without brackets.
CString NomeFormaReport(const CProfilo& p, bool piastrella)
{
    if (piastrella) return TraduciTesto("Piastrella");
    const char* nome = nullptr;
    switch (p.CodiceFigura) {
    case 0: nome = "Profilo aperto"; break;
    case 2: nome = "Cerchio"; break;
    case 3: {
        // The member access isn't const, hence the cast; the profile is only read.
        CProfilo& q = const_cast<CProfilo&>(p);
        // Squares and rectangles share code 3 and are told apart by their first two sides: 100 and
        // 100.0001 make a square, 100 and 100.001 a rectangle. With fewer than two members the
        // name is the rectangle's.
        const bool uguali = q.GetSize() >= 2 && q[0] && q[1] &&
                            std::fabs(q[0]->geometria.lunghezza - q[1]->geometria.lunghezza) < 0.0002;
        nome = uguali ? "Quadrato" : "Rettangolo";
        break;
    }
    case 4: nome = "Piastrella"; break;
    case 6: nome = "Triangolo isoscele"; break;
    case 7: nome = "Triangolo rettangolo"; break;
    case 8: nome = "Parallelogramma"; break;
    case 9: nome = "Rombo"; break;
    case 10: nome = "Trapezio rettangolo"; break;
    case 11: nome = "Trapezio"; break;
    case 13: nome = "Triangolo scaleno"; break;
    default: break;
    }
    return nome ? TraduciTesto(nome) : CString();
}

// Groups the islands by container once, so that values, drawing and hatch can fetch a piece's
// holes without a search. Islands without a container belong to no piece and are left out.
CReportIntarsio::CReportIntarsio(const CDatiIntarsio& dati, const CBancoIntarsio& banco, const CCopieScalate& copie)
    : m_dati(dati), m_banco(banco), m_copie(copie)
{
    for (CProfilo* isola : m_copie.isole)
        if (isola && isola->Contenitore) m_isole[isola->Contenitore].push_back(isola);
}

const std::vector<CProfilo*>& CReportIntarsio::Isole(const CProfilo* p) const
{
    // One shared empty list, so a reference can be returned for pieces without islands too.
    static const std::vector<CProfilo*> nessuna;
    auto it = m_isole.find(p);
    return it != m_isole.end() ? it->second : nessuna;
}

bool CReportIntarsio::PezzoPiastrellaReport(const CProfilo& p) const { return PezzoPiastrella(m_dati, p); }

// Each visit gets a new filter, so counting the pieces doesn't affect a later Prepara. The filter
// is handed to the caller instead of being applied here, because acceptance is recorded and must
// come after the caller's own conditions.
template <class F> void CReportIntarsio::VisitaVoci(F&& f) const
{
    FiltroUgualiReport filtro(m_banco, (m_dati.Parametri & INTARSIO_RIPETIZIONI) != 0);
    for (const VoceAlberoIntarsio& v : m_banco.voci) {
        // Entries whose index is no piece of the scaled copies are passed over.
        if (v.indice < 0 || v.indice >= static_cast<int>(m_copie.pezzi.size())) continue;
        CProfilo* r = m_copie.Rappresentante(m_copie.pezzi[static_cast<size_t>(v.indice)]);
        f(v, r, filtro);
    }
}

// Counts after the equality filter only. Options, ticks and zero quantities are not considered, so
// the number can be higher than the length of the prepared list.
int CReportIntarsio::PezziDaStampare() const
{
    int n = 0;
    VisitaVoci([&](const VoceAlberoIntarsio&, CProfilo* r, FiltroUgualiReport& filtro) {
        if (filtro.Accetta(r)) ++n;
    });
    return n;
}

int CReportIntarsio::MaterialiDelBanco() const
{
    // Pieces with an empty material count together as one. The set covers the whole bench and not
    // the prepared list, and the result is used to estimate how many heading cells the pages need.
    std::set<CString> testi;
    const CString trasparente = TestoDaId(IDS_REPORT_TRASPARENTE, "(Trasparente)");
    for (const VoceAlberoIntarsio& v : m_banco.voci)
        if (CProfilo* p = m_banco.Pezzo(v.indice)) testi.insert(p->TestoAggiuntivo.IsEmpty() ? trasparente : p->TestoAggiuntivo);
    return static_cast<int>(testi.size());
}

void CReportIntarsio::Prepara(const OpzioniReport& opzioni)
{
    m_opzioni = opzioni;
    m_lista.clear();
    VisitaVoci([&](const VoceAlberoIntarsio& v, CProfilo* r, FiltroUgualiReport& filtro) {
        // The options are tested before the filter. The other way round, an unticked piece would
        // be recorded as accepted and would shut out its ticked equal.
        if (opzioni.soloSpuntati && !v.spuntata) return;
        if (opzioni.soloPiastrelle && !PezzoPiastrellaReport(*r)) return;
        if (!filtro.Accetta(r)) return;
        // Tested after the filter, so a piece with no copies is already recorded and its later
        // equals are refused too. The value -1 of a unique piece passes.
        if (r->NumeroCopie == 0) return;
        m_lista.push_back(r);
    });
    // Inserting before the first greater entry is a stable sort.
    if (opzioni.ordinaMateriale) {
        // The material text is built once per piece and kept beside it, so the sort doesn't
        // rebuild it at each comparison. The order is by bytes, then by mark: marks 9 and 4 of one
        // material come out as 4, 9.
        std::vector<std::pair<CString, CProfilo*>> chiavi;
        chiavi.reserve(m_lista.size());
        for (CProfilo* p : m_lista) chiavi.emplace_back(TestoMaterialePezzo(*p), p);
        std::stable_sort(chiavi.begin(), chiavi.end(), [](const auto& a, const auto& b) {
            const int c = std::strcmp(a.first.GetString(), b.first.GetString());
            return c != 0 ? c < 0 : a.second->NumeroProfilo < b.second->NumeroProfilo;
        });
        for (size_t i = 0; i < chiavi.size(); ++i) m_lista[i] = chiavi[i].second;
    } else {
        std::stable_sort(m_lista.begin(), m_lista.end(),
                         [](CProfilo* a, CProfilo* b) { return a->NumeroProfilo < b->NumeroProfilo; });
    }
    m_materiali = m_banco.MaterialiDistinti(true);
    // The last entry collects what has no listed material. It also ensures the list is never
    // empty, which the size() - 1 in the totals relies on.
    m_materiali.push_back(TestoDaId(IDS_REPORT_NESSUN_MATERIALE, "Nessun materiale"));
    // The three totals run parallel to m_materiali, one entry for each material, and start from
    // zero here.
    m_lunghezza.assign(m_materiali.size(), 0.0);
    m_netta.assign(m_materiali.size(), 0.0);
    m_lorda.assign(m_materiali.size(), 0.0);
    m_senzaMateriale = false;
}

// Gives the turn to apply before drawing or measuring; false means the piece stays as it is and
// angolo is untouched. In tile mode the angle is read from the figure's parameters, otherwise it
// comes from the smallest box around the piece.
bool CReportIntarsio::AngoloOrientamento(CProfilo& p, double& angolo) const
{
    if (!Orientato()) return false;
    if (Piastrelle()) {
        angolo = p.ParametriFigura[5];
        return true;
    }
    // The smallest box may rewrite the figure: it is kept as it was.
    const int codice = p.CodiceFigura;
    // This buffer must have room for all the values of ParametriFigura.
    double parametri[6];
    std::copy(std::begin(p.ParametriFigura), std::end(p.ParametriFigura), parametri);
    // A quarter turn is taken off the box's angle, so a box reported at 90 degrees needs no turn.
    angolo = p.AngoloMinimoIngombro(true, 0.001, nullptr) - PI_REPORT / 2;
    p.CodiceFigura = codice;
    std::copy(std::begin(parametri), std::end(parametri), p.ParametriFigura);
    return true;
}

// Returns a new clone that the caller must free with EliminaCopiaReport, or null when cloning
// fails. The pivot is the centre of the original's extents; DisegnaPezzo builds the same
// transformation for the islands, and the two must stay alike.
CProfilo* CReportIntarsio::CopiaOrientata(CProfilo& p, double angolo) const
{
    CProfilo* c = p.Clona();
    if (!c) return nullptr;
    c->CopiaCampi(p);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, p.Ingombro.CentroX(), p.Ingombro.CentroY());
    ImpostaAngoloTrasformazione(&t, angolo);
    c->Trasforma(t);
    // The extents must follow the turn, since callers read the width and height from the copy.
    c->Ricalcola(m_dati.Tolleranza > 0 ? m_dati.Tolleranza : TOLLERANZA_GEOMETRICA);
    return c;
}

// Millimetres become metres and square metres. A 400 x 300 piece with a 100 x 100 island has
// length 1.4 + 0.4 = 1.8, net area 0.12 - 0.01 = 0.11 and gross area 0.12. These are values for
// one copy; the quantity is applied later.
ValoriPezzoReport CReportIntarsio::Valori(CProfilo& p, const CQuadrotto* ingombroDisegnato) const
{
    ValoriPezzoReport v;
    // A unique piece stored as -1 counts as one.
    v.quantita = std::abs(p.NumeroCopie);
    v.lunghezza = p.Perimetro / 1000;
    v.netta = std::fabs(p.Area) / 1000000;
    for (CProfilo* isola : Isole(&p)) {
        // The edge of an island has to be cut as well, so its length is added while its area is
        // taken away.
        v.lunghezza += isola->Perimetro / 1000;
        v.netta -= std::fabs(isola->Area) / 1000000;
    }
    // The gross area uses the drawn extents when the caller passes them, a tile piece's own
    // extents when it doesn't, and otherwise those of the turned copy. Without a turn the piece's
    // own extents remain.
    CQuadrotto ingombro = p.Ingombro;
    if (ingombroDisegnato) {
        ingombro = *ingombroDisegnato;
    } else if (!(Piastrelle() && PezzoPiastrellaReport(p))) {
        double angolo = 0;
        if (AngoloOrientamento(p, angolo)) {
            if (CProfilo* c = CopiaOrientata(p, angolo)) {
                ingombro = c->Ingombro;
                EliminaCopiaReport(c);
            }
        }
    }
    // The gross area is that of the whole rectangle around the piece, so islands don't reduce it.
    v.lorda = ingombro.Larghezza() * ingombro.Altezza() / 1000000;
    v.forma = NomeFormaReport(p, Piastrelle() && PezzoPiastrellaReport(p));
    v.materiale = TestoMaterialePezzo(p);
    v.marca = p.NumeroProfilo;
    return v;
}

CString CReportIntarsio::Lettera(const CString& chiave) const { return LetteraMaterialeReport(m_materiali, chiave); }

CString CReportIntarsio::RigaMateriale(const CProfilo& p) const
{
    const CString testo = TestoMaterialePezzo(p);
    CString riga;
    // Two joined materials take one line each. EtichettaMarca looks for this line break, and
    // CellaPezzo splits the text at it.
    if (testo.Find(" & ") >= 0 && p.Modello) {
        CString a = p.TestoAggiuntivo, b = p.Modello->TestoAggiuntivo;
        // The smaller key goes first, so a pair reads the same whichever of its two pieces is
        // printed.
        if (b < a) std::swap(a, b);
        riga.Format("%s) %s\n%s) %s", Lettera(a).GetString(), NomeVisibileReport(a).GetString(),
                    Lettera(b).GetString(), NomeVisibileReport(b).GetString());
    } else {
        riga.Format("%s) %s", Lettera(p.TestoAggiuntivo).GetString(), NomeVisibileReport(p.TestoAggiuntivo).GetString());
    }
    return riga;
}

// The order of the rows is fixed, because CellaPezzo goes by position: row 0 is the centred title,
// 1 and 2 are bold, 2 takes the height of two lines and the last uses the fixed font.
std::vector<RigaCellaReport> CReportIntarsio::Righe(const CProfilo& p, const ValoriPezzoReport& v) const
{
    std::vector<RigaCellaReport> righe;
    CString titolo;
    if (m_opzioni.marca) titolo.Format("%s (%i)", p.NomeProfilo.GetString(), v.marca);
    else titolo = p.NomeProfilo;
    righe.push_back({CString(), titolo});
    CString quantita;
    if (v.forma.IsEmpty()) quantita.Format("%i", v.quantita);
    else quantita.Format("%i (%s)", v.quantita, v.forma.GetString());
    righe.push_back({TestoDaId(IDS_REPORT_QUANTITA, "Quantit{a}"), quantita});
    righe.push_back({TestoDaId(IDS_REPORT_MATERIALE, "Materiale"), RigaMateriale(p)});
    auto misura = [&](double valore, const char* unita) {
        CString f1, f2;
        // Formats a format: the doubled percent sign leaves "%.3f u", which then takes the value.
        // With quantity 3 and value 1.8 the row reads "1.800 u (5.400 u)"; below 2 only the single
        // value appears.
        f1.Format("%%.3f %s", unita);
        if (v.quantita < 2) return NumeroReport(f1, valore);
        f2.Format("%%.3f %s (%%.3f %s)", unita, unita);
        CString s;
        s.Format(f2, valore, v.quantita * valore);
        const char separatore = SeparatoreDecimale();
        if (separatore != '.') s.Replace('.', separatore);
        return s;
    };
    righe.push_back({TestoDaId(IDS_REPORT_LUNGHEZZA, "Lunghezza"), misura(v.lunghezza, "u")});
    if (m_opzioni.aree) {
        righe.push_back({TestoDaId(IDS_REPORT_NETTO, "Netto"), misura(v.netta, "u\xB2")});
        righe.push_back({TestoDaId(IDS_REPORT_LORDO, "Lordo"), misura(v.lorda, "u\xB2")});
    }
    CString marca;
    marca.Format("%s: %i", TestoDaId(IDS_REPORT_MARCA, "N\xB0 Marca").GetString(), v.marca);
    righe.push_back({CString(), marca});
    return righe;
}

CString CReportIntarsio::EtichettaMarca(const CProfilo& p, const ValoriPezzoReport& v) const
{
    // A pair of materials gets no label in the drawing, since one letter could not stand for both.
    if (!m_opzioni.marca || !m_opzioni.profili || RigaMateriale(p).Find('\n') >= 0) return CString();
    CString s;
    if (m_opzioni.ordinaMateriale) s.Format("%s%i", Lettera(p.TestoAggiuntivo).GetString(), v.marca);
    else s.Format("%i", v.marca);
    // A unique piece is bracketed: mark 12 under letter B gives "[B12]" when sorted by material
    // and "[12]" otherwise.
    if (p.NumeroCopie == -1) s = "[" + s + "]";
    return s;
}

// Called once for each printed piece, as a second call would count it twice. Three copies with a
// length of 1.8 add 5.4 to their material.
void CReportIntarsio::AggiungiTotali(const CProfilo& p, const ValoriPezzoReport& v)
{
    int i = IndiceTesto(m_materiali, p.TestoAggiuntivo);
    // An unknown material and the closing entry itself both end up in the last slot, and the flag
    // makes its row appear on the materials page.
    if (i < 0 || i == static_cast<int>(m_materiali.size()) - 1) {
        i = static_cast<int>(m_materiali.size()) - 1;
        m_senzaMateriale = true;
    }
    const size_t k = static_cast<size_t>(i);
    m_lunghezza[k] += v.quantita * v.lunghezza;
    m_netta[k] += v.quantita * v.netta;
    m_lorda[k] += v.quantita * v.lorda;
    // The material of a pair's other piece is credited too, with the perimeter, area and extents
    // of the model. A model whose material isn't listed adds nothing.
    if (v.materiale.Find(" & ") >= 0 && p.Modello) {
        const int j = IndiceTesto(m_materiali, p.Modello->TestoAggiuntivo);
        if (j >= 0 && j < static_cast<int>(m_materiali.size()) - 1) {
            const CProfilo& m = *p.Modello;
            m_lunghezza[static_cast<size_t>(j)] += m.Perimetro / 1000;
            m_netta[static_cast<size_t>(j)] += std::fabs(m.Area) / 1000000;
            m_lorda[static_cast<size_t>(j)] += m.Ingombro.Larghezza() * m.Ingombro.Altezza() / 1000000;
        }
    }
}

std::vector<RigaMaterialiReport> CReportIntarsio::RigheMateriali() const
{
    std::vector<RigaMaterialiReport> righe;
    int lettera = 0;
    // The closing entry is recognised by its position, not by its text, which is translated.
    const size_t ultimo = m_materiali.size() - 1;
    for (size_t i = 0; i < m_materiali.size(); ++i) {
        const CString& k = m_materiali[i];
        // A combined key takes neither a row nor a letter. With a plain, a combined and another
        // plain key, the two rows are lettered one after the other.
        if (k.Find('&') >= 0) continue;
        // The row for pieces without a material appears only when AggiungiTotali has met one.
        if (i == ultimo && !m_senzaMateriale) continue;
        RigaMaterialiReport r;
        if (i != ultimo) {
            r.lettera.Format("%s)", CodiceLettera(lettera++).GetString());
            r.nome = NomeVisibileReport(k);
        } else {
            r.nome = k;
        }
        r.lunghezza = NumeroReport("%9.3f m", m_lunghezza[i]);
        if (m_opzioni.aree) {
            r.netta = NumeroReport("%9.3f m\xB2", m_netta[i]);
            r.lorda = NumeroReport("%9.3f m\xB2", m_lorda[i]);
        }
        righe.push_back(r);
    }
    return righe;
}

RigaMaterialiReport CReportIntarsio::RigaTotali() const
{
    double l = 0, n = 0, g = 0;
    const size_t ultimo = m_materiali.size() - 1;
    for (size_t i = 0; i < m_materiali.size(); ++i) {
        // Leaves out the same entries as RigheMateriali, so the sum covers exactly the rows
        // printed above it. It adds unrounded values and may differ in the last decimal from the
        // sum of the printed ones.
        if (m_materiali[i].Find('&') >= 0 || (i == ultimo && !m_senzaMateriale)) continue;
        l += m_lunghezza[i];
        n += m_netta[i];
        g += m_lorda[i];
    }
    RigaMaterialiReport r;
    r.lunghezza = NumeroReport("%9.3f m ", l);
    if (m_opzioni.aree) {
        r.netta = NumeroReport("%9.3f m\xB2 ", n);
        r.lorda = NumeroReport("%9.3f m\xB2 ", g);
    }
    return r;
}

MetricheReport CalcolaMetricheReport(int rx, int ry, int mmx, int mmy, const OpzioniReport& o)
{
    MetricheReport m;
    // Pixels per millimetre: 4800 pixels on 200 mm give 24. A device that reports no size in
    // millimetres falls back to 1.
    m.kx = mmx > 0 ? static_cast<double>(rx) / mmx : 1;
    m.ky = mmy > 0 ? static_cast<double>(ry) / mmy : 1;
    m.k = m.kx > m.ky ? m.kx : m.ky;
    // The margins are kept in hundredths of a millimetre: 1000 is 10 mm, or 240 pixels at 24 per
    // millimetre.
    m.ml = o.margineSinistro / 100;
    m.mt = o.margineAlto / 100;
    m.mr = o.margineDestro / 100;
    m.mb = o.margineBasso / 100;
    m.left = static_cast<int>(m.ml * m.kx);
    m.top = static_cast<int>(m.mt * m.ky);
    const int s = std::clamp(o.testo, 0, 2);
    // Text sizes 0, 1 and 2 are 2, 3 and 4 mm high, so 48, 72 and 96 pixels at 24 per millimetre.
    // Other sizes are clamped, and the height never drops to zero.
    m.w = std::max(static_cast<int>((s + 2) * m.k), 1);
    // Two columns on 4800 pixels with 10 mm margins are (4800 - 20 * 24) / 2 = 2160 wide. No
    // columns give 0 instead of a division by zero.
    m.cw = o.colonne > 0 ? static_cast<int>((rx - (m.ml + m.mr) * m.kx) / o.colonne) : 0;
    // Two text heights are held back for the title line at the top of each page.
    m.ch = o.righe > 0 ? static_cast<int>((ry - (m.mt + m.mb) * m.ky - 2 * m.w) / o.righe) : 0;
    // The cell's height turned into horizontal pixels, which makes the drawing area square on
    // paper even when the two resolutions differ.
    m.d = static_cast<int>(m.kx * m.ch / m.ky);
    m.e = std::max(static_cast<int>(m.k * 0.2), 1);
    // Widths in millimetres that grow with the text size: 12, 17 or 22 for the row labels and 20,
    // 25 or 30 for a column of the materials page.
    m.lw = s * 5 + 12;
    m.tw = s * 5 + 20;
    return m;
}

int PagineReport(int pezzi, int materiali, const OpzioniReport& o)
{
    int n = 0;
    const int perPagina = o.righe * o.colonne;
    if (o.profili && perPagina > 0) {
        // Sorted by material, each material takes one more cell for its heading. Ten pieces and
        // three materials on 2 x 2 cells make 13 cells, so (13 + 3) / 4 = 4 pages, plus one for
        // the materials.
        const int celle = pezzi + (o.ordinaMateriale ? materiali : 0);
        n = (celle + perPagina - 1) / perPagina;
    }
    return n + (o.materiali ? 1 : 0);
}

CString TestoPagineReport(int pezzi, int materiali, const OpzioniReport& o)
{
    // Counts cells and pages as PagineReport does, so a change to one belongs in the other too.
    // The same example reads "4 + 1" here.
    const int perPagina = o.righe * o.colonne;
    CString s;
    if (perPagina <= 0) return s;
    const int celle = pezzi + (o.ordinaMateriale ? materiali : 0);
    const int pagine = (celle + perPagina - 1) / perPagina;
    if (o.materiali && o.profili) s.Format("%i + 1", pagine);
    else if (o.profili) s.Format("%i", pagine);
    else if (o.materiali) s = "1";
    return s;
}

bool AvvisoAdattamentoReport(int mmX, int mmY, int righe, int colonne)
{
    if (righe <= 0 || colonne <= 0) return false;
    // The drawing is a square as high as the cell, so a cell narrower than twice its height leaves
    // the text less room than the drawing. On 210 x 297 mm with 4 rows, one column gives 210
    // against 148 and no warning; two columns give 105 and a warning.
    return mmX / colonne < 2 * (mmY / righe);
}

// ---- Pages ----

namespace {

// The state of one print. The device context and the report are borrowed; rx, ry, m, nome and
// totale must be filled in before Prepara, which sizes the fonts and pens from m, and before the
// first Inizia.
struct PaginaReport
{
    CDC& dc;
    CReportIntarsio& report;
    const OpzioniReport& o;
    MetricheReport m;
    int rx = 0, ry = 0;
    CString nome;
    int totale = 0, numero = 0;
    CFont normale, grassetto, fisso, verticale, grande;
    CPen spessa, sottile, tratteggiata;
    CBrush bianco;
    // The gap from the drawing area to the text column. CellaPezzo widens it when it narrows the
    // area on its right side.
    int offsetColonna = 0;
    bool aperta = false, errore = false;

    PaginaReport(CDC& d, CReportIntarsio& r) : dc(d), report(r), o(r.Opzioni()) {}

    void CreaFont(CFont& f, int peso, int altezza, int inclinazione, const char* faccia)
    {
        f.CreateFont(altezza, 0, inclinazione, inclinazione, peso, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, faccia);
    }

    void Prepara()
    {
        CreaFont(normale, 400, m.w, 0, "MS Sans Serif");
        CreaFont(grassetto, 700, m.w, 0, "MS Sans Serif");
        CreaFont(fisso, 400, m.w, 0, "Lucida Console");
        // Font angles are in tenths of a degree, so -900 makes the text of the vertical dimensions
        // read downwards.
        CreaFont(verticale, 400, m.w, -900, "Lucida Console");
        CreaFont(grande, 700, 2 * m.w, 0, "MS Sans Serif");
        spessa.Attach(CreaPennaStile(0, 2 * m.e, RGB(0, 0, 0)));
        sottile.Attach(CreaPennaStile(0, m.e, RGB(0, 0, 0)));
        tratteggiata.Attach(CreaPennaStile(1, m.e / 2, RGB(0, 0, 0)));
        bianco.CreateSolidBrush(RGB(255, 255, 255));
        dc.SelectObject(&spessa);
        dc.SelectObject(&bianco);
        dc.SelectObject(&normale);
        dc.SetBkMode(TRANSPARENT);
        offsetColonna = static_cast<int>(m.kx);
    }

    bool Inizia()
    {
        // A page that won't start sets errore, which ends the loop over the pieces. The message is
        // shown here, so callers just leave.
        if (dc.StartPage() <= 0) {
            MessaggioDaId(IDS_REPORT_ERRORE_STAMPA, MB_OK | MB_ICONEXCLAMATION);
            errore = true;
            return false;
        }
        aperta = true;
        ++numero;
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SelectObject(&grassetto);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        CString titolo;
        titolo.Format("%s: %s", TestoDaId(IDS_REPORT_NOME_DISEGNO, "Nome disegno").GetString(), nome.GetString());
        dc.TextOut(m.left, m.top, titolo);
        if (totale > 1) {
            dc.SelectObject(&normale);
            dc.SetTextAlign(TA_RIGHT | TA_TOP);
            CString p;
            p.Format("(%i/%i)", numero, totale);
            dc.TextOut(rx - m.left, m.top, p);
            // The alignment stays set in the device context, and the other text output expects
            // left and top.
            dc.SetTextAlign(TA_LEFT | TA_TOP);
        }
        dc.SelectObject(&normale);
        return true;
    }

    void Termina()
    {
        // Does nothing when no page is open. The print loop can therefore close a full page and
        // still call this once more at the end.
        if (aperta) dc.EndPage();
        aperta = false;
    }

    void Linea(int x1, int y1, int x2, int y2)
    {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    }

    void Cornice(int x1, int y1, int x2, int y2)
    {
        Linea(x1, y1, x2, y1);
        Linea(x2, y1, x2, y2);
        Linea(x2, y2, x1, y2);
        Linea(x1, y2, x1, y1);
    }

    void CellaIntestazione(const CRect& r, const CString& testo)
    {
        dc.SelectObject(&sottile);
        dc.Rectangle(&r);
        dc.SelectObject(&grande);
        CRect t = r;
        t.InflateRect(static_cast<int>(m.kx), static_cast<int>(m.ky));
        // The text is measured first and then placed by hand, because DrawText centres vertically
        // only a single line and a pair of materials has two.
        CRect misura = t;
        dc.DrawText(testo, &misura, DT_CENTER | DT_CALCRECT | DT_NOPREFIX);
        const int alto = t.top + (t.Height() - misura.Height()) / 2;
        CRect scritta(t.left, alto, t.right, alto + misura.Height());
        dc.DrawText(testo, &scritta, DT_CENTER | DT_NOPREFIX);
        dc.SelectObject(&normale);
    }

    void TestoCentrato(CFont& f, int x, int y, const CString& testo, bool opaco)
    {
        dc.SelectObject(&f);
        // The white background interrupts the dimension line behind the number. The mode goes back
        // to transparent afterwards, or later texts would blot out the drawing.
        if (opaco) {
            dc.SetBkMode(OPAQUE);
            dc.SetBkColor(RGB(255, 255, 255));
        }
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.TextOut(x, y, testo);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(&normale);
    }

    // The piece in its drawing area; the drawn extents on the page.
    CRect DisegnaPezzo(CProfilo& p, const CRect& area, const ValoriPezzoReport& v, CQuadrotto& ingombro)
    {
        CScala vista;
        CProfilo* disegnato = nullptr;
        Trasformazione rotazione;
        InizializzaTrasformazione(&rotazione);
        double angolo = 0;
        // One answer decides for the piece, its islands and its hatch, so that all three are
        // either turned or left alone.
        const bool orientato = report.AngoloOrientamento(p, angolo);
        if (orientato) {
            disegnato = report.CopiaOrientata(p, angolo);
            // Set up with the pivot and angle of CopiaOrientata; any difference would shift the
            // islands against their piece.
            ImpostaPernoTrasformazione(&rotazione, p.Ingombro.CentroX(), p.Ingombro.CentroY());
            ImpostaAngoloTrasformazione(&rotazione, angolo);
        } else {
            disegnato = p.Clona();
            if (disegnato) disegnato->CopiaCampi(p);
        }
        if (!disegnato) return CRect();
        disegnato->Evidenzia(false);
        ingombro = disegnato->Ingombro;
        // Either branch fits vista to the area, and the islands, the hatch and the returned
        // rectangle all depend on that view.
        if (o.quotaAutomatica && orientato && report.Quotatura()) {
            QuotaAutomatica(*disegnato, area, vista);
        } else {
            vista.ImpostaEstensione(ingombro);
            vista.ImpostaFinestra(area, TRUE);
            vista.CalcolaMarcatore(area);
            vista.ImpostaFattorePenna(m.e);
            if (o.biancoNero) disegnato->DisegnaColorato(&dc, vista, RGB(0, 0, 0));
            else disegnato->Disegna(&dc, vista, false);
        }
        vista.ImpostaFattorePenna(std::max(1, m.e / 2));
        for (CProfilo* isola : report.Isole(&p)) {
            CProfilo* c = isola->Clona();
            if (!c) continue;
            c->CopiaCampi(*isola);
            c->Evidenzia(false);
            // Turned around the centre of the piece, not of the island, to keep its place inside
            // the outline.
            if (orientato) c->Trasforma(rotazione);
            if (o.biancoNero) c->DisegnaColorato(&dc, vista, RGB(0, 0, 0));
            else c->Disegna(&dc, vista, false);
            EliminaCopiaReport(c);
        }
        // The hatch receives the original piece with the transformation, not the turned copy,
        // which would otherwise be turned twice.
        DisegnaPezzoCampitura(&dc, vista, o.biancoNero, p, report.Isole(&p), orientato ? &rotazione : nullptr);
        int x1, y1, x2, y2;
        vista.MondoASchermoIntero(ingombro.xmin, ingombro.ymax, &x1, &y1);
        vista.MondoASchermoIntero(ingombro.xmax, ingombro.ymin, &x2, &y2);
        EliminaCopiaReport(disegnato);
        (void)v;
        // World y grows upwards and screen y downwards, so the corners are put in order before the
        // rectangle is made.
        return CRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    }

    // The turned piece dimensioned in a document of its own, fitted to what the dimensioning made.
    void QuotaAutomatica(CProfilo& girato, const CRect& area, CScala& vista)
    {
        CVantrelDoc temporaneo;
        PreparaDocumentoQuotaturaReport(temporaneo, girato);
        // Changes are made to a copy of the options, so the report's own settings hold for the
        // next piece.
        OpzioniQuotatura q = *report.Quotatura();
        q.Applica = 0;
        q.CheckCartiglio = 0;
        temporaneo.QuotaturaAutomatica(q, false, 0.0002);
        // Measured after dimensioning, so that the dimension lines and texts fit into the area
        // together with the piece.
        vista.ImpostaEstensione(temporaneo.IngombroTotale(false));
        vista.ImpostaFinestra(area, TRUE);
        vista.CalcolaMarcatore(area);
        vista.ImpostaFattorePenna(m.e);
        if (o.biancoNero) temporaneo.DisegnaLivelliConColore(&dc, vista, RGB(0, 0, 0));
        else temporaneo.DisegnaLivelli(&dc, vista);
    }

    // A tile piece through its cutting path, with its dimension arrows at the origin corner.
    CRect DisegnaPiastrella(CProfilo& p, const CRect& area, CQuadrotto& ingombro)
    {
        const CDatiIntarsio& d = report.Dati();
        // The path is built from the piece itself so that its islands are found.
        PercorsoPiastrella percorso;
        CostruisciPercorsoPiastrella(d, p, report.Isole(&p), percorso);
        CScala vista;
        CRect r = area;
        // This also fits vista to the tile, so it must run before the cuts are drawn with that
        // view.
        DisegnaAnteprimaPiastrella(dc, d, percorso, r, vista, o.biancoNero, false, nullptr, CString(), 0);
        for (CProfilo* q : percorso.profili) {
            if (o.biancoNero) q->DisegnaColorato(&dc, vista, RGB(0, 0, 0));
            else q->Disegna(&dc, vista, true);
        }
        // The turned copy belongs to percorso and lives as long as it does. Without one, the
        // piece's own extents are used.
        ingombro = percorso.copia ? percorso.copia->Ingombro : p.Ingombro;
        int x1, y1, x2, y2;
        vista.MondoASchermoIntero(ingombro.xmin, ingombro.ymax, &x1, &y1);
        vista.MondoASchermoIntero(ingombro.xmax, ingombro.ymin, &x2, &y2);
        const CRect e(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
        // Dimension lines one text height outside the two sides that meet at the origin corner.
        const int angolo = d.OriginePiastrella;
        // By these tests corner 1 is top left, 2 bottom left, 3 bottom right and 4 top right.
        const bool sopra = angolo == 1 || angolo == 4, sinistra = angolo == 1 || angolo == 2;
        const int yl = sopra ? e.top - m.w : e.bottom + m.w;
        const int xl = sinistra ? e.left - m.w : e.right + m.w;
        dc.SelectObject(&sottile);
        // Both arrows start at the origin corner and point away from it, in the direction in which
        // the measures grow.
        Freccia(sinistra ? e.left : e.right, yl, sinistra ? e.right : e.left, yl);
        Freccia(xl, sopra ? e.top : e.bottom, xl, sopra ? e.bottom : e.top);
        const int yt = sopra ? e.top - m.w - static_cast<int>(m.ky) : e.bottom + static_cast<int>(m.kx);
        TestoCentrato(fisso, e.CenterPoint().x, yt, QuotaReport(ingombro.Larghezza()), true);
        const int xt = sinistra ? e.left - static_cast<int>(m.kx) : e.right + m.w + static_cast<int>(m.kx);
        TestoCentrato(verticale, xt, e.CenterPoint().y, QuotaReport(ingombro.Altezza()), true);
        return e;
    }

    // Draws the thin line with the pen now selected, goes over its last stretch with a thicker one
    // and adds a filled head at (x2, y2).
    void Freccia(int x1, int y1, int x2, int y2)
    {
        Linea(x1, y1, x2, y2);
        const double a = std::atan2(static_cast<double>(y2 - y1), static_cast<double>(x2 - x1));
        CPen due(PS_SOLID, 2, RGB(0, 0, 0));
        CPen* prima = dc.SelectObject(&due);
        const int x0 = x2 - static_cast<int>(m.w * std::cos(a)), y0 = y2 - static_cast<int>(m.w * std::sin(a));
        Linea(x0, y0, x2, y2);
        const double lato = 2.0 * m.w / 3;
        // 2.5 radians are about 143 degrees, so the two rear corners lie behind the tip on either
        // side. For an arrow to the right with side 48 they are 38 pixels back and 28 above and
        // below.
        POINT testa[3] = {{x2, y2},
                          {x2 + static_cast<int>(lato * std::cos(a + 2.5)), y2 + static_cast<int>(lato * std::sin(a + 2.5))},
                          {x2 + static_cast<int>(lato * std::cos(a - 2.5)), y2 + static_cast<int>(lato * std::sin(a - 2.5))}};
        CBrush nero(RGB(0, 0, 0));
        CBrush* pennello = dc.SelectObject(&nero);
        dc.Polygon(testa, 3);
        // The previous brush and pen are selected again before the local ones are destroyed, since
        // GDI objects must not be deleted while selected.
        dc.SelectObject(pennello);
        dc.SelectObject(prima);
    }

    void CellaPezzo(const CRect& r, CProfilo& p)
    {
        const bool piastrella = report.Piastrelle() && report.PezzoPiastrellaReport(p);
        const int w = m.w;
        const double P = m.kx, Q = m.ky;
        const int x0 = r.left, y0 = r.top, y1 = r.bottom;
        CRect area;
        // With automatic dimensions the square is used in full, because the dimensions are fitted
        // inside it. The other cases give up a strip one text height wide on two sides for the
        // dimensions drawn here.
        if (o.quotaAutomatica) {
            area = CRect(static_cast<int>(x0 + P), static_cast<int>(y0 + Q), static_cast<int>(x0 - P + m.d),
                         static_cast<int>(y1 - Q));
        } else if (report.Piastrelle()) {
            area = CRect(static_cast<int>(x0 + P), static_cast<int>(y0 + Q), static_cast<int>(x0 - P + m.d),
                         static_cast<int>(y1 - Q));
            // The strip is taken from the two sides that meet at the origin corner, where
            // DisegnaPiastrella puts its arrows. When the right side gives way by w, offsetColonna
            // grows by w, so the text column stays where it was.
            switch (report.Dati().OriginePiastrella) {
            case 1: area.left += w; area.top += w; break;
            case 3: area.right -= w; area.bottom -= w; offsetColonna = static_cast<int>(P + w); break;
            case 4: area.right -= w; area.top += w; offsetColonna = static_cast<int>(P + w); break;
            default: area.left += w; area.bottom -= w; break;
            }
        } else {
            area = CRect(static_cast<int>(x0 + P + w), static_cast<int>(y0 + Q), static_cast<int>(x0 - P + m.d),
                         static_cast<int>(y1 - Q - w));
        }
        dc.SelectObject(&spessa);
        Cornice(r.left, r.top, r.right, r.bottom);
        // Saved after the frame is drawn, so the clipping doesn't cut its thick lines.
        // RestoreDC(-1) below removes the clipping again.
        dc.SaveDC();
        dc.IntersectClipRect(&r);
        const int xc = area.right + offsetColonna;
        const int riga = static_cast<int>(w + Q);
        dc.SelectObject(&sottile);
        Linea(xc, y0, xc, y1);
        Linea(xc, y0 + riga, r.right, y0 + riga);
        dc.SelectObject(&tratteggiata);
        // Dashed lines in units of one text row: quantity ends at 2, material at 4 because it has
        // two lines, length at 5, then the net and gross areas at 6 and 7. These numbers must
        // match the rows of Righe.
        std::vector<int> linee = {2, 4, 5};
        if (o.aree) {
            linee.push_back(6);
            linee.push_back(7);
        }
        for (int k : linee) Linea(xc, y0 + k * riga, r.right, y0 + k * riga);
        const int xv = xc + static_cast<int>(m.lw * m.kx);
        Linea(xv, y0 + riga, xv, y0 + (o.aree ? 7 : 5) * riga);

        CQuadrotto ingombro;
        ValoriPezzoReport v;
        CRect disegno;
        if (o.profili) {
            disegno = piastrella ? DisegnaPiastrella(p, area, ingombro) : DisegnaPezzo(p, area, v, ingombro);
            // For a tile the drawn extents are passed on, so the gross area agrees with the
            // dimensions beside the drawing. Other pieces work out the same turn again inside
            // Valori.
            v = report.Valori(p, piastrella ? &ingombro : nullptr);
        } else {
            v = report.Valori(p);
        }
        if (o.profili && !piastrella && !o.quotaAutomatica) {
            dc.SelectObject(&sottile);
            // Dimension lines run one text height left of and below the area. Their end ticks go
            // from half to one and a half text heights away, so each is w long and centred on its
            // line. Tiles and automatic dimensioning have already drawn their own.
            const int xq = area.left - w;
            Linea(xq, disegno.top, xq, disegno.bottom);
            Linea(area.left - 3 * w / 2, disegno.top, area.left - w / 2, disegno.top);
            Linea(area.left - 3 * w / 2, disegno.bottom, area.left - w / 2, disegno.bottom);
            const int yq = area.bottom + w;
            Linea(disegno.left, yq, disegno.right, yq);
            Linea(disegno.left, area.bottom + w / 2, disegno.left, area.bottom + 3 * w / 2);
            Linea(disegno.right, area.bottom + w / 2, disegno.right, area.bottom + 3 * w / 2);
            TestoCentrato(fisso, disegno.CenterPoint().x, static_cast<int>(area.bottom + Q / 2),
                          QuotaReport(ingombro.Larghezza()), true);
            TestoCentrato(verticale, static_cast<int>(area.left - P / 2), disegno.CenterPoint().y,
                          QuotaReport(ingombro.Altezza()), true);
        }
        // Text rows.
        const std::vector<RigaCellaReport> righe = report.Righe(p, v);
        const int xe = xc + static_cast<int>(P / 2), xval = xe + static_cast<int>(m.lw * m.kx);
        int y = static_cast<int>(y0 + Q);
        dc.SetTextColor(RGB(0, 0, 0));
        for (size_t i = 0; i < righe.size(); ++i) {
            const RigaCellaReport& rr = righe[i];
            if (i == 0) {
                // The title is centred in the text column, whose width is what the cell has left
                // beside the drawing area.
                TestoCentrato(normale, xe + (r.Width() - area.Width()) / 2, y, rr.valore, false);
                y += riga;
                continue;
            }
            if (i + 1 == righe.size()) {
                dc.SelectObject(&fisso);
                dc.TextOut(xe, y, rr.valore);
                dc.SelectObject(&normale);
                y += w;
                continue;
            }
            dc.SelectObject(&normale);
            dc.TextOut(xe, y, rr.etichetta);
            const bool forte = i == 1 || i == 2;
            dc.SelectObject(forte ? &grassetto : &normale);
            const int capo = rr.valore.Find('\n');
            if (capo >= 0) {
                dc.TextOut(xval, y, rr.valore.Left(capo));
                dc.TextOut(xval, y + riga, rr.valore.Mid(capo + 1));
            } else {
                dc.TextOut(xval, y, rr.valore);
            }
            // The material row moves down two lines even when it holds one, to stay in step with
            // the fixed lines of the grid.
            y += i == 2 ? 2 * riga : riga;
            dc.SelectObject(&normale);
        }
        const CString marca = report.EtichettaMarca(p, v);
        if (!marca.IsEmpty()) {
            dc.SetTextColor(RGB(0, 0, 0));
            TestoCentrato(grande, area.CenterPoint().x, area.CenterPoint().y - w, marca, false);
        }
        dc.RestoreDC(-1);
        dc.SelectObject(&normale);
        // Printing the cell is what counts the piece; StampaPagineReport adds the totals itself
        // only when no cells are drawn.
        report.AggiungiTotali(p, v);
    }

    void PaginaMateriali()
    {
        if (!Inizia()) return;
        const double P = m.kx, Q = m.ky;
        const int riga = static_cast<int>(m.w + Q);
        const int xl = static_cast<int>(m.left + P), xn = static_cast<int>(xl + 8 * m.kx);
        const int xr = rx - m.left;
        // The columns are laid out from the right edge, each tw wide, and the material name gets
        // what is left. Without areas the length column keeps its place.
        const int xt3 = static_cast<int>(xr - m.tw * m.kx), xt2 = static_cast<int>(xt3 - m.tw * m.kx),
                  xt1 = static_cast<int>(xt2 - m.tw * m.kx);
        const int yt = m.top + riga, yh = m.top + 3 * riga;
        dc.SelectObject(&grassetto);
        auto titolo = [&](UINT id, const char* testo, int x) {
            CString s = TestoDaId(id, testo);
            s.MakeUpper();
            dc.TextOut(x, m.top + 2 * riga, s);
        };
        titolo(IDS_REPORT_MATERIALE, "Materiale", xn);
        titolo(IDS_REPORT_LUNGHEZZA, "Lunghezza", xt1);
        if (o.aree) {
            titolo(IDS_REPORT_AREA_NETTO, "Area Netto", xt2);
            titolo(IDS_REPORT_AREA_LORDO, "Area Lordo", xt3);
        }
        dc.SelectObject(&normale);
        int y = m.top + 4 * riga;
        for (const RigaMaterialiReport& r : report.RigheMateriali()) {
            dc.TextOut(xl, y, r.lettera);
            dc.TextOut(xn, y, r.nome);
            dc.TextOut(xt1, y, r.lunghezza);
            if (o.aree) {
                dc.TextOut(xt2, y, r.netta);
                dc.TextOut(xt3, y, r.lorda);
            }
            y += riga;
        }
        // The rows end here; the frames are drawn afterwards because their height depends on the
        // number of rows.
        const int yb = y;
        const RigaMaterialiReport t = report.RigaTotali();
        dc.SelectObject(&grassetto);
        dc.TextOut(xt1, yb + riga, t.lunghezza);
        if (o.aree) {
            dc.TextOut(xt2, yb + riga, t.netta);
            dc.TextOut(xt3, yb + riga, t.lorda);
        }
        dc.SelectObject(&normale);
        const int fine = yb + 2 * riga;
        const int p = static_cast<int>(P), q = static_cast<int>(Q);
        dc.SelectObject(&spessa);
        Cornice(xl - p, yt, xt1 - p, yh + q);
        Cornice(xl - p, yh + q, xt1 - p, yb);
        // Each figure column gets three boxes, for the heading, the rows and the total. The
        // material column has no total, so it has only the first two.
        auto colonna = [&](int a, int b) {
            Cornice(a - p, yt, b - p, yh + q);
            Cornice(a - p, yh + q, b - p, yb);
            Cornice(a - p, yb + q, b - p, fine);
        };
        colonna(xt1, xt2);
        if (o.aree) {
            colonna(xt2, xt3);
            colonna(xt3, xr);
        }
        Termina();
    }
};

} // namespace

// Fills the temporary document with clones of the turned piece's members, so the dimensioning
// can't touch the piece on the bench.
void PreparaDocumentoQuotaturaReport(CVantrelDoc& temporaneo, CProfilo& girato)
{
    temporaneo.disegnoModello = false;
    temporaneo.OnNewDocument();
    // Suspended before the members are added, so that filling this short-lived document leaves no
    // undo steps.
    temporaneo.annulla.Suspend();
    // The first system layer (the lead-ins and rapids) stays hidden.
    for (INT_PTR i = 0; i < temporaneo.livelli.GetSize(); ++i) {
        CLivello* l = temporaneo.livelli[i];
        if (l && l->numero < 0) {
            l->flag &= static_cast<WORD>(~LIVELLO_VISIBILE);
            break;
        }
    }
    CProfilo* copia = girato.Clona();
    if (!copia) return;
    for (INT_PTR i = 0; i < copia->GetSize(); ++i)
        if (CEnte* e = copia->GetAt(i)) {
            // The clones drop the mark they took over from the piece before they join the
            // document.
            e->marca = 0;
            temporaneo.AggiungiEnte(e);
        }
    // The document now holds the members, so the clone is emptied and only its shell is deleted.
    copia->RemoveAll();
    delete copia;
}

// Returns false when the document can't be started or when avanza stops the print. Prepara of the
// report must have run before, as it fills the list, the materials and the options read here.
bool StampaPagineReport(CDC& dc, CReportIntarsio& report, const CString& nomeDisegno,
                        const std::function<bool(int)>& avanza)
{
    const OpzioniReport& o = report.Opzioni();
    PaginaReport pagina(dc, report);
    pagina.rx = dc.GetDeviceCaps(HORZRES);
    pagina.ry = dc.GetDeviceCaps(VERTRES);
    // The measures come first, since Prepara builds fonts and pens from them. The page total is
    // needed before the first page too, because the page number is printed as part of the total.
    pagina.m = CalcolaMetricheReport(pagina.rx, pagina.ry, dc.GetDeviceCaps(HORZSIZE), dc.GetDeviceCaps(VERTSIZE), o);
    pagina.nome = nomeDisegno;
    pagina.totale = PagineReport(static_cast<int>(report.Lista().size()), report.MaterialiDelBanco(), o);
    pagina.Prepara();
    DOCINFO di{};
    di.cbSize = sizeof di;
    di.lpszDocName = nomeDisegno;
    if (dc.StartDoc(&di) <= 0) {
        MessaggioDaId(IDS_REPORT_ERRORE_STAMPA, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const MetricheReport& m = pagina.m;
    // Used as a divisor below, so a list with pieces needs at least one row and one column.
    const int perPagina = o.righe * o.colonne;
    const std::vector<CProfilo*>& lista = report.Lista();
    size_t indice = 0;
    int cella = 0;
    // The previous material starts empty: pieces without one get no header.
    CString materialePrecedente;
    bool fermato = false;
    while (indice < lista.size() && !pagina.errore) {
        CProfilo& p = *lista[indice];
        // Cells fill a row from left to right: with 2 rows and 3 columns, cell 7 falls on the
        // second page at row 0, column 1.
        const int r = (cella % perPagina) / o.colonne, c = cella % o.colonne;
        const int x0 = static_cast<int>(m.left + c * m.cw + m.kx), y0 = static_cast<int>(m.top + 2 * m.w + r * m.ch + m.ky);
        const CRect rect(x0, y0, static_cast<int>(x0 + m.cw - m.kx), static_cast<int>(y0 + m.ch - m.ky));
        if (o.profili && cella % perPagina == 0 && !pagina.Inizia()) break;
        // Receives the piece's number counted from 1, and receives it twice when a heading cell
        // comes before the piece.
        if (avanza && !avanza(static_cast<int>(indice) + 1)) {
            fermato = true;
            break;
        }
        const CString testo = TestoMaterialePezzo(p);
        // A heading uses up a cell but not a piece: indice stays put, and on the next turn the
        // material equals the previous one, so the piece itself is printed. Headings are counted
        // even when cells aren't drawn.
        if (o.ordinaMateriale && testo != materialePrecedente) {
            if (o.profili) pagina.CellaIntestazione(rect, report.RigaMateriale(p));
        } else {
            if (o.profili) pagina.CellaPezzo(rect, p);
            else report.AggiungiTotali(p, report.Valori(p));
            ++indice;
        }
        materialePrecedente = testo;
        ++cella;
        if (o.profili && cella % perPagina == 0) pagina.Termina();
    }
    // Closes a last page that isn't full; after a full one there is nothing left to close.
    pagina.Termina();
    // A failed piece page ends the piece pages; the materials page is still attempted.
    pagina.errore = false;
    // Skipped when the user stopped, as the totals would then cover only some of the pieces.
    if (o.materiali && !fermato) pagina.PaginaMateriali();
    // Also reached after a stop, so the document opened by StartDoc is properly ended with the
    // pages made so far.
    dc.EndDoc();
    return !fermato;
}
