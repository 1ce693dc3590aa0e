// DXF into the native drawing: the file is checked and normalised, dxflib reads it, and each
// entity becomes the program's entity in a document that the native writer saves.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <system_error>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include "blocks/CBlocco.h"
#include "blocks/CordeEllisse.h"
#include "blocks/hatch/CCampitura.h"
#include "dimensions/CQuota.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "platform/core/RegistriVettoriali.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "text/entity/CTestoDWG.h"
#include "text/entity/GlifiTesto.h"
#include "text/entity/RecordTesto.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "pathmorph/Pathmorph.h"
#include "pathmorph/detail/Geometria.h"
#include "pathmorph/detail/Importazione.h"
#include "pathmorph/detail/LetturaDxflib.h"
#include "platform/core/InfoFile.h"
#include "platform/core/Utf8.h"

namespace pathmorph {
namespace {

// Bounds on what an outside file may ask for.
// Points taken on one spline (past the curve's nodes it comes as segments).
constexpr std::size_t kPuntiSplineMassimi = std::size_t(1) << 18;
// Layer and block names: their records in the program's own file are read as lines of at most
// 511 characters.
constexpr int kLunghezzaMassimaNome = 255;
constexpr int kLunghezzaMassimaNota = 500;
constexpr int kProfonditaMassimaBlocchi = 16;
constexpr long long kEntiMassimi = 20'000'000;
constexpr long long kRipetizioniMassimeInserto = 10'000;
// Placements of blocks in the whole drawing: nested arrays multiply without end otherwise.
constexpr long long kPosizionamentiMassimi = 1'000'000;
constexpr int kLivelliMassimi = 30'000;
constexpr int kPrimoNumeroLivello = 16;
constexpr std::size_t kTipiLineaMassimi = 10'000;
constexpr std::size_t kTrattiniMassimi = 64;
constexpr int kGradoMassimoSpline = 25;
constexpr int kPassiAvanzamento = 100;
constexpr std::size_t kAnelliMassimi = 10'000;
// An arc's angle in degrees: beyond this its rounding passes a ten-millionth of a degree, and far
// beyond it whole turns, so that no sweep can be told.
constexpr double kAngoloArcoMassimo = 1e9;
bool AngoloArcoLeggibile(double gradi) { return std::isfinite(gradi) && std::fabs(gradi) <= kAngoloArcoMassimo; }
// The largest radius an arc or circle of the drawing takes.
constexpr double kRaggioMassimo = 5e8;
constexpr std::size_t kBordiMassimiAnello = 100'000;
constexpr double kTolleranzaAnelli = 0.001;

std::vector<Primitiva::Vertice> PuntiQuota(const DL_DimensionData& q, std::initializer_list<std::pair<double, double>> altri)
{
    std::vector<Primitiva::Vertice> r{{q.dpx, q.dpy, 0}, {q.mpx, q.mpy, 0}};
    for (const auto& [x, y] : altri) r.push_back({x, y, 0});
    return r;
}

} // namespace

DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimLinearData& d)
{
    return {0, d.angle, PuntiQuota(q, {{d.dpx1, d.dpy1}, {d.dpx2, d.dpy2}})};
}
DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimAlignedData& d)
{
    return {1, 0, PuntiQuota(q, {{d.epx1, d.epy1}, {d.epx2, d.epy2}})};
}
DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimAngular2LData& d)
{
    return {2, 0, PuntiQuota(q, {{d.dpx1, d.dpy1}, {d.dpx2, d.dpy2}, {d.dpx3, d.dpy3}, {d.dpx4, d.dpy4}})};
}
DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimDiametricData& d) { return {3, 0, PuntiQuota(q, {{d.dpx, d.dpy}})}; }
DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimRadialData& d) { return {4, 0, PuntiQuota(q, {{d.dpx, d.dpy}})}; }
DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimAngular3PData& d)
{
    return {5, 0, PuntiQuota(q, {{d.dpx1, d.dpy1}, {d.dpx2, d.dpy2}, {d.dpx3, d.dpy3}})};
}
DatiQuota DatiDi(const DL_DimensionData& q, const DL_DimOrdinateData& d)
{
    return {6, 0, PuntiQuota(q, {{d.dpx1, d.dpy1}, {d.dpx2, d.dpy2}})};
}

// Whether each of the codes the entity holds is a finite number as written. dxflib reads a value
// that is none ("nan", "inf", letters) as 0 and one beyond the doubles as the largest: a circle
// or an arc so given is no entity of the file, to be told in the note rather than lost or bent.
bool NumeriFinitiDxf(DL_Dxf* dxf, std::initializer_list<int> codici)
{
    if (!dxf) return true;
    static const std::string kAssente("\n");
    for (const int codice : codici) {
        std::string valore = dxf->getStringValue(codice, kAssente);
        if (valore == kAssente) continue;
        std::replace(valore.begin(), valore.end(), ',', '.');
        std::string_view v = SpuntaTutto(valore);
        if (!v.empty() && v.front() == '+') v.remove_prefix(1);
        double reale = 0;
        const auto [fine, errore] = std::from_chars(v.data(), v.data() + v.size(), reale);
        if (v.empty() || errore != std::errc() || fine != v.data() + v.size() || !std::isfinite(reale)) return false;
    }
    return true;
}

// The block a dimension names (group 2), which dxflib keeps among the entity's values.
std::string BloccoQuota(DL_Dxf* dxf)
{
    return dxf ? dxf->getStringValue(2, "").substr(0, kLunghezzaMassimaValore) : std::string();
}

namespace {

struct Blocco
{
    double bx = 0, by = 0;
    std::vector<Primitiva> enti;
};

class Lettore final : public LettoreDxf
{
public:
    Lettore(int opzioni, FunzioneProgressoPathmorph progresso, void* contesto, long entiStimati)
        : m_opzioni(opzioni), m_progresso(progresso), m_contesto(contesto)
    {
        m_passo = std::max(1L, entiStimati / kPassiAvanzamento);
        if (m_progresso) m_fermato = m_progresso(-std::max(1L, std::min<long>(entiStimati / m_passo, kPassiAvanzamento) + 1), m_contesto) == 0;
        m_doc.disegnoModello = false;
        m_doc.creaSistema = false;
        m_doc.avvisaErroriLettura = false;
        m_doc.stato = false;
        m_doc.aggiornaBlocchi = false;
        m_doc.OnNewDocument();
        for (INT_PTR i = 0; i < m_doc.livelli.GetSize(); ++i) {
            CLivello* l = m_doc.livelli[i];
            if (l->numero == 0) {
                l->nome = "0";
                l->colore = ColoreDaAci(7);
                m_livelli["0"] = {l, 7};
            }
        }
        m_tipoCurva = static_cast<int>(LeggiProfiloIntero("", "TipoCurva", 0));
        if (m_tipoCurva < 0 || m_tipoCurva > 2) m_tipoCurva = 0;
        const CString tolleranza = LeggiProfiloStringa("", "TolleranzaDWGDXF", "0.01");
        m_tolleranza = std::atof(tolleranza);
        if (!(m_tolleranza >= 1e-6 && m_tolleranza <= 1e3)) m_tolleranza = 0.01;
    }

    bool Fermato() const override { return m_fermato; }
    // While pieces are read elsewhere: asks the caller whether to go on, moving nothing.
    bool Interroga() override
    {
        if (m_progresso && !m_fermato && m_progresso(0, m_contesto) == 0) m_fermato = true;
        return m_fermato;
    }
    CVantrelDoc& Documento() { return m_doc; }
    long long Enti() const { return m_enti; }
    bool Scartati3D() const { return m_scartati3D > 0; }

    // Block inserts of model space wait for every block; then the drawing is complete.
    void Completa()
    {
        Chiudi();
        for (const Primitiva& p : m_insertiModello) {
            if (m_fermato) return;
            Emetti(p, Affine{}, std::string(), 7, 0, 0);
        }
        m_insertiModello.clear();
        SaldaEstremi();
        if (!(m_opzioni & (PATHMORPH_NO_DEFINIZIONI_BLOCCHI | PATHMORPH_NO_BLOCCHI))) DefinizioniInTabella();
    }

    // A drawing in units larger than the millimetre (inches) closes its contours within its own
    // precision, a thousandth of its unit: made millimetres, such ends lie farther apart than the
    // program's chaining tolerance. The ends of lines and arcs that close within it are made one
    // point (a line's end goes to the arc's, so that the arc stays on its circle).
    void SaldaEstremi()
    {
        if (!(m_unita > 1)) return;
        const double tolleranza = 1e-3 * std::min(m_unita, 25.4);
        struct Estremo
        {
            CEnte* ente;
            bool fine;
            double x, y;
        };
        std::vector<Estremo> ancore;
        std::unordered_map<long long, std::vector<size_t>> griglia;
        auto cella = [&](double v) { return static_cast<long long>(std::floor(v / tolleranza)); };
        auto chiave = [](long long i, long long j) { return i * 73856093LL ^ j * 19349663LL; };
        auto estremo = [](CEnte* e, bool fine, double& x, double& y) {
            CPuntoXYZ p;
            if (!(fine ? e->PuntoFinale(p) : e->PuntoIniziale(p))) return false;
            x = p.x, y = p.y;
            return true;
        };
        for (int giro = 0; giro < 2; ++giro) // arcs first: they are the anchors
            for (INT_PTR l = 0; l < m_doc.livelli.GetSize(); ++l) {
                CArrayEnti& enti = m_doc.livelli[l]->enti;
                for (INT_PTR k = 0; k < enti.GetSize(); ++k) {
                    CEnte* e = enti[k];
                    if (e->Tipo() != (giro == 0 ? ENTE_ARCO : ENTE_SEGMENTO)) continue;
                    for (bool fine : {false, true}) {
                        double x = 0, y = 0;
                        if (!estremo(e, fine, x, y)) continue;
                        const Estremo* vicino = nullptr;
                        double migliore = tolleranza;
                        for (long long i = cella(x) - 1; i <= cella(x) + 1; ++i)
                            for (long long j = cella(y) - 1; j <= cella(y) + 1; ++j) {
                                auto it = griglia.find(chiave(i, j));
                                if (it == griglia.end()) continue;
                                for (size_t a : it->second) {
                                    const Estremo& q = ancore[a];
                                    const double d = std::hypot(q.x - x, q.y - y);
                                    if (q.ente != e && d <= migliore) migliore = d, vicino = &q;
                                }
                            }
                        if (vicino && migliore > 0) {
                            const double qx = vicino->x, qy = vicino->y;
                            e->geometria.Modifica([&](auto& g) {
                                if (g.tipo == ENTE_SEGMENTO) (fine ? g.x2 : g.x1) = qx, (fine ? g.y2 : g.y1) = qy;
                                else
                                    ((g.raggio > 0) == fine ? g.angolo2 : g.angolo1) = std::atan2(qy - g.yc, qx - g.xc);
                            });
                            e->Ricalcola();
                            continue;
                        }
                        if (vicino) continue;
                        griglia[chiave(cella(x), cella(y))].push_back(ancore.size());
                        ancore.push_back({e, fine, x, y});
                    }
                }
            }
    }

    // The file's named block definitions, inserted or not, as plain blocks at their own place on
    // the drawing's block table (layer -3, hidden), in the file's order; anonymous ones (views,
    // dimensions, hatches) stay out.
    void DefinizioniInTabella()
    {
        CLivello* tabella = m_doc.TrovaLivello(LIVELLO_BLOCCHI);
        CBlocco contenitore;
        // The note tells what the drawing lost; the table's copies would count it again.
        const auto scartati = m_scartati;
        const long long scartati3D = m_scartati3D;
        const int opzioni = m_opzioni;
        m_opzioni &= ~PATHMORPH_ESPLODI_BLOCCHI;
        m_destinazione = &contenitore;
        for (const std::string& nome : m_ordineBlocchi) {
            if (m_fermato) break;
            if (nome.empty() || nome[0] == '*' || !m_blocchi.count(nome)) continue;
            const Blocco& b = m_blocchi.at(nome);
            Primitiva p;
            p.tipo = Primitiva::Inserto;
            p.testo = nome;
            p.livello = "0";
            p.v[0] = b.bx, p.v[1] = b.by, p.v[2] = p.v[3] = 1, p.v[5] = p.v[6] = 1;
            Emetti(p, Affine{}, std::string(), 7, 0, 0);
        }
        m_destinazione = nullptr;
        m_opzioni = opzioni;
        m_scartati = scartati;
        m_scartati3D = scartati3D;
        CArrayEnti& fatti = contenitore.enti;
        if (fatti.GetSize() > 0 && !tabella) {
            tabella = new CLivello(LIVELLO_BLOCCHI, "Blocchi", 0, 1, 0, 0);
            m_doc.livelli.InsertAt(0, tabella);
            m_doc.livelloBlocchi = tabella;
            m_doc.numeroLivelloBlocchi = LIVELLO_BLOCCHI;
        }
        for (INT_PTR i = 0; i < fatti.GetSize(); ++i) {
            CEnte* e = fatti[i];
            e->proprietario = nullptr;
            if (!tabella->Aggiungi(e, true)) delete e;
        }
        fatti.RemoveAll();
    }

    // What the check of the file set right before reading.
    void ContaCorretti(const char* voce, long n)
    {
        if (n > 0) m_corretti[voce] += n;
    }

    // What could not be carried, for the drawing's note.
    CString Resoconto() const
    {
        CString testo;
        for (const auto& [nome, conta] : m_scartati) {
            CString riga;
            riga.Format("%s%s: %lld", testo.IsEmpty() ? "" : ", ", nome.c_str(), conta);
            testo += riga;
        }
        for (const auto& [riferimento, conta] : m_immagini) {
            const auto file = m_fileImmagini.find(riferimento);
            CString riga;
            riga.Format("%sIMAGE %s: %lld", testo.IsEmpty() ? "" : ", ",
                        file != m_fileImmagini.end() ? Testo(file->second).GetString() : "?", conta);
            testo += riga;
        }
        for (const auto& [nome, conta] : m_tipiNonResi) {
            CString riga;
            riga.Format("%sLTYPE %s (solid): %lld", testo.IsEmpty() ? "" : ", ", Testo(nome).GetString(), conta);
            testo += riga;
        }
        CString corretti;
        for (const auto& [voce, conta] : m_corretti) {
            CString riga;
            riga.Format("%s%s: %lld", corretti.IsEmpty() ? "" : ", ", voce.c_str(), conta);
            corretti += riga;
        }
        if (!corretti.IsEmpty()) corretti = "corretti " + corretti;
        if (testo.IsEmpty() && corretti.IsEmpty()) return testo;
        CString nota = testo.IsEmpty() ? "DXF: " + corretti
                                       : "DXF: non importati " + testo + (corretti.IsEmpty() ? CString() : "; " + corretti);
        // The note is one record of the drawing's file, read as a line of at most 511 characters.
        if (nota.GetLength() > kLunghezzaMassimaNota) nota = nota.Left(kLunghezzaMassimaNota - 3) + "...";
        return nota;
    }

    void setVariableInt(const std::string& chiave, int valore, int) override
    {
        if (chiave != "$INSUNITS") return;
        // Drawings are kept in millimetres.
        switch (valore) {
        case 1: m_unita = 25.4; break;
        case 2: m_unita = 304.8; break;
        case 3: m_unita = 1609344; break;
        case 5: m_unita = 10; break;
        case 6: m_unita = 1000; break;
        case 7: m_unita = 1e6; break;
        case 8: m_unita = 25.4e-6; break;
        case 9: m_unita = 25.4e-3; break;
        case 10: m_unita = 914.4; break;
        case 11: m_unita = 1e-7; break;
        case 12: m_unita = 1e-6; break;
        case 13: m_unita = 1e-3; break;
        case 14: m_unita = 100; break;
        default: m_unita = 1; break;
        }
    }
    void setVariableString(const std::string& chiave, const std::string& valore, int) override
    {
        if (chiave == "$ACADVER") m_utf8 = valore >= "AC1021";
    }

    // dxflib gives a line type's dashes before the line type itself.
    void addLinetypeDash(double lunghezza) override
    {
        if (m_trattini.size() < kTrattiniMassimi) m_trattini.push_back(lunghezza);
    }
    void addLinetype(const DL_LinetypeData& d) override
    {
        Chiudi();
        if (m_tipiLinea.size() < kTipiLineaMassimi || m_tipiLinea.count(Maiuscolo(d.name)))
            m_tipiLinea[Maiuscolo(d.name)] = m_trattini;
        m_trattini.clear();
        m_ultimoTipo.clear();
    }

    void addLayer(const DL_LayerData& d) override
    {
        Chiudi();
        const int colore = attributes.getColor();
        const int stile = Stile(attributes.getLinetype());
        InfoLivello& info = Livello(d.name);
        if (!info.livello) return;
        info.stile = std::max(0, stile);
        info.livello->stile = info.stile;
        const int aci = std::abs(colore);
        info.aci = aci >= 1 && aci <= 255 ? aci : 7;
        info.livello->colore = ColoreDaAci(info.aci);
        if (colore < 0 || (d.flags & 1) || d.off) info.livello->flag &= ~LIVELLO_VISIBILE;
    }

    void addBlock(const DL_BlockData& d) override
    {
        Chiudi();
        m_bloccoCorrente = nullptr;
        m_spazio = 0;
        if (strncasecmp(d.name.c_str(), "*Model_Space", 12) == 0) m_spazio = 1;
        else if (strncasecmp(d.name.c_str(), "*Paper_Space", 12) == 0) m_spazio = 2;
        if (m_spazio) return;
        if (m_blocchi.size() >= 100000 && !m_blocchi.count(d.name)) {
            Scarta("BLOCK");
            m_bloccoScartato = true;
            return;
        }
        if (!m_blocchi.count(d.name)) m_ordineBlocchi.push_back(d.name);
        Blocco& b = m_blocchi[d.name];
        b.enti.clear();
        b.bx = d.bpx;
        b.by = d.bpy;
        m_bloccoCorrente = &b;
    }
    void endBlock() override
    {
        Chiudi();
        m_bloccoCorrente = nullptr;
        m_bloccoScartato = false;
        m_spazio = 0;
    }
    void endSequence() override { Chiudi(); }

    void addPoint(const DL_PointData& d) override
    {
        Primitiva p = Nuova(Primitiva::Punto);
        p.v[0] = d.x, p.v[1] = d.y, p.v[2] = d.z;
        Aggiungi(std::move(p));
    }
    void addLine(const DL_LineData& d) override
    {
        Primitiva p = Nuova(Primitiva::Linea);
        p.v[0] = d.x1, p.v[1] = d.y1, p.v[2] = d.z1, p.v[3] = d.x2, p.v[4] = d.y2, p.v[5] = d.z2;
        Aggiungi(std::move(p));
    }
    void addArc(const DL_ArcData& d) override { AggiungiArco(d, NumeriFinitiDxf(m_dxf, {40, 50, 51})); }
    void addCircle(const DL_CircleData& d) override { AggiungiCerchio(d, NumeriFinitiDxf(m_dxf, {40})); }
    // Valid: the radius and the angles as written are finite numbers, the angles small enough
    // that their rounding still places a point on the circle.
    void AggiungiArco(const DL_ArcData& d, bool valido) override
    {
        if (!valido || !std::isfinite(d.radius) || d.radius < 0 || !AngoloArcoLeggibile(d.angle1) ||
            !AngoloArcoLeggibile(d.angle2)) {
            Scarta("ARC (invalid)");
            return;
        }
        Primitiva p = Nuova(Primitiva::Arco);
        p.v[0] = d.cx, p.v[1] = d.cy, p.v[2] = d.radius;
        p.v[3] = d.angle1 * kPi / 180, p.v[4] = d.angle2 * kPi / 180;
        if (!Piano(p)) return;
        Aggiungi(std::move(p));
    }
    void AggiungiCerchio(const DL_CircleData& d, bool valido) override
    {
        if (!valido || !std::isfinite(d.radius) || d.radius < 0) {
            Scarta("CIRCLE (invalid)");
            return;
        }
        Primitiva p = Nuova(Primitiva::Cerchio);
        p.v[0] = d.cx, p.v[1] = d.cy, p.v[2] = d.radius;
        if (!Piano(p)) return;
        Aggiungi(std::move(p));
    }
    void addEllipse(const DL_EllipseData& d) override
    {
        Primitiva p = Nuova(Primitiva::Ellisse);
        p.v[0] = d.cx, p.v[1] = d.cy, p.v[2] = d.mx, p.v[3] = d.my, p.v[4] = d.ratio;
        p.v[5] = d.angle1, p.v[6] = d.angle2;
        // Its centre and axis are in world coordinates; seen from below its minor axis points
        // the other way, so its parameters run the other way round.
        const DL_Extrusion* e = getExtrusion();
        const double* dir = e ? e->getDirection() : nullptr;
        if (dir && std::fabs(dir[0]) < 1e-9 && std::fabs(dir[1]) < 1e-9 && dir[2] < 0) p.v[5] = -d.angle2, p.v[6] = -d.angle1;
        Aggiungi(std::move(p));
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        Primitiva p = Nuova(Primitiva::Polilinea);
        // Meshes and polyface meshes are 3-D.
        if (d.flags & (16 | 64)) {
            ++m_scartati3D;
            Scarta("POLYLINE 3D");
            Chiudi();
            return;
        }
        p.chiusa = (d.flags & 1) != 0;
        if (!Piano(p)) return;
        Inizia(std::move(p));
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (!m_inCorso || m_inCorso->tipo != Primitiva::Polilinea) return;
        m_inCorso->vertici.push_back({d.x, d.y, std::isfinite(d.bulge) ? d.bulge : 0});
    }
    void addSpline(const DL_SplineData& d) override
    {
        if (m_opzioni & PATHMORPH_NO_SPLINE) {
            Chiudi();
            return;
        }
        Primitiva p = Nuova(Primitiva::Spline);
        p.grado = static_cast<int>(d.degree);
        p.chiusa = (d.flags & 1) != 0;
        Inizia(std::move(p));
    }
    void addControlPoint(const DL_ControlPointData& d) override
    {
        if (!m_inCorso || m_inCorso->tipo != Primitiva::Spline) return;
        (m_inCorso->puntiPassaggio ? m_inCorso->controllo : m_inCorso->vertici).push_back({d.x, d.y, d.w > 0 ? d.w : 1});
    }
    void addFitPoint(const DL_FitPointData& d) override
    {
        if (!m_inCorso || m_inCorso->tipo != Primitiva::Spline) return;
        if (!m_inCorso->puntiPassaggio) {
            m_inCorso->controllo.swap(m_inCorso->vertici);
            m_inCorso->vertici.clear();
        }
        m_inCorso->puntiPassaggio = true;
        m_inCorso->vertici.push_back({d.x, d.y, 1});
    }
    void addKnot(const DL_KnotData& d) override
    {
        if (!m_inCorso || m_inCorso->tipo != Primitiva::Spline) return;
        m_inCorso->nodi.push_back(d.k);
    }
    void addText(const DL_TextData& d) override
    {
        if (m_opzioni & PATHMORPH_NO_TESTI) {
            Chiudi();
            return;
        }
        Primitiva p = Nuova(Primitiva::Testo);
        const int oriz = d.hJustification >= 0 && d.hJustification <= 5 ? d.hJustification : 0;
        const int vert = d.vJustification >= 0 && d.vJustification <= 3 ? d.vJustification : 0;
        // Left on the base line stands at the first point; every other alignment at the second,
        // except "aligned" and "fit", which lie between both.
        const bool primo = oriz == 0 && vert == 0;
        p.v[0] = primo ? d.ipx : d.apx, p.v[1] = primo ? d.ipy : d.apy, p.v[2] = d.height;
        p.v[3] = d.ipx, p.v[4] = d.ipy;
        p.v[5] = d.xScaleFactor;
        // "Middle" centres both ways.
        p.v[6] = oriz == 4 ? 1 : oriz, p.v[7] = oriz == 4 ? 2 : vert;
        // dxflib gives the angle in radians.
        p.v[8] = d.angle;
        if (oriz == 3 || oriz == 5) p.v[8] = std::atan2(d.apy - d.ipy, d.apx - d.ipx);
        // Backward (2) and upside down (4): mirrored about the insertion point.
        p.v[9] = d.textGenerationFlags & 6;
        p.testo = Testo(d.text);
        Aggiungi(std::move(p));
    }
    void addComment(const std::string& commento) override
    {
        // dxflib signs its files "dxflib 2.0.2.0" and so on; from after 2.0.2.0 its readers
        // convert the multi-line text's angle.
        int v[4] = {};
        if (std::sscanf(commento.c_str(), "dxflib %d.%d.%d.%d", &v[0], &v[1], &v[2], &v[3]) >= 1) {
            const long versione = (static_cast<long>(v[0] & 0xFF) << 24) | ((v[1] & 0xFF) << 16) | ((v[2] & 0xFF) << 8) | (v[3] & 0xFF);
            m_angoloMTextInRadianti = versione > 0x02000200;
        }
    }
    void addMTextChunk(const std::string& testo) override { m_pezziMText += testo; }
    void addMText(const DL_MTextData& d) override
    {
        if (m_opzioni & PATHMORPH_NO_TESTI) {
            m_pezziMText.clear();
            Chiudi();
            return;
        }
        Primitiva p = Nuova(Primitiva::Testo);
        p.attacco = d.attachmentPoint >= 1 && d.attachmentPoint <= 9 ? d.attachmentPoint : 1;
        p.v[0] = d.ipx, p.v[1] = d.ipy, p.v[2] = d.height, p.v[5] = 1;
        p.v[6] = (p.attacco - 1) % 3, p.v[7] = p.attacco <= 3 ? 3 : p.attacco <= 6 ? 2 : 0;
        // Files write the angle in degrees; dxflib turns it into radians only in files its own
        // newer writers signed, and hands it over as it stands in all others.
        p.v[8] = (d.dirx != 0 || d.diry != 0) ? std::atan2(d.diry, d.dirx) : m_angoloMTextInRadianti ? d.angle : d.angle * kPi / 180;
        p.testo = CodiciDaMText(Testo(m_pezziMText + d.text));
        m_pezziMText.clear();
        Aggiungi(std::move(p));
    }
    void addInsert(const DL_InsertData& d) override
    {
        if (m_opzioni & PATHMORPH_NO_BLOCCHI) {
            Chiudi();
            return;
        }
        Primitiva p = Nuova(Primitiva::Inserto);
        p.testo = d.name;
        p.v[0] = d.ipx, p.v[1] = d.ipy, p.v[2] = d.sx, p.v[3] = d.sy, p.v[4] = d.angle * kPi / 180;
        p.v[5] = std::max(1, d.cols), p.v[6] = std::max(1, d.rows), p.v[7] = d.colSp, p.v[8] = d.rowSp;
        if (p.v[2] == 0) p.v[2] = 1;
        if (p.v[3] == 0) p.v[3] = p.v[2];
        if (!Piano(p)) return;
        Chiudi();
        if (m_bloccoCorrente) m_bloccoCorrente->enti.push_back(std::move(p));
        else if (!m_bloccoScartato && InSpazioScelto()) m_insertiModello.push_back(std::move(p));
        Avanza();
    }

    void addXLine(const DL_XLineData&) override { Scarta("XLINE"); }
    void addRay(const DL_RayData&) override { Scarta("RAY"); }
    // A filled outline keeps its outline; the fill is counted. Corners come 1, 2, 4, 3.
    void addTrace(const DL_TraceData& d) override { Contorno(d, "TRACE (fill)"); }
    void addSolid(const DL_SolidData& d) override { Contorno(d, "SOLID (fill)"); }
    void Contorno(const DL_TraceData& d, const char* riempimento)
    {
        Primitiva p = Nuova(Primitiva::Polilinea);
        p.chiusa = true;
        for (int i : {0, 1, 3, 2})
            if (std::isfinite(d.x[i]) && std::isfinite(d.y[i])) p.vertici.push_back({d.x[i], d.y[i], 0});
        if (!Piano(p)) return;
        ++m_scartati[riempimento];
        Aggiungi(std::move(p));
    }
    void add3dFace(const DL_3dFaceData&) override
    {
        ++m_scartati3D;
        Scarta("3DFACE");
    }
    // A hatch brings its boundary: each edge becomes the entity it is; the fill becomes the
    // program's hatch over those loops once its last edge is in.
    void addHatch(const DL_HatchData& d) override
    {
        Chiudi();
        if (m_opzioni & PATHMORPH_NO_CAMPITURE) return;
        Primitiva h = Nuova(Primitiva::Campitura);
        m_campitura = true;
        m_livelloCampitura = attributes.getLayer();
        m_coloreCampitura = attributes.getColor();
        h.chiusa = d.solid;
        h.testo = d.pattern.substr(0, 64);
        h.v[0] = std::isfinite(d.scale) && d.scale > 0 ? d.scale : 1;
        h.v[1] = std::isfinite(d.angle) ? d.angle : 0;
        m_specchioCampitura = 0;
        if (!Piano(h)) return;
        m_specchioCampitura = h.v[11];
        Inizia(std::move(h));
    }
    void addHatchLoop(const DL_HatchLoopData&) override
    {
        if (m_inCorso && m_inCorso->tipo == Primitiva::Campitura && m_inCorso->anelli.size() < kAnelliMassimi)
            m_inCorso->anelli.emplace_back();
    }
    void addHatchEdge(const DL_HatchEdgeData& d) override
    {
        if (!m_campitura || !d.defined) return;
        Primitiva p;
        p.livello = m_livelloCampitura;
        p.colore = m_coloreCampitura;
        // Clockwise edges keep their angles as seen in the mirrored plane (dxflib leaves the
        // turn unset on other edges).
        double a1 = 0, a2 = 0;
        if (d.type == 2 || d.type == 3) {
            const bool antiorario = d.ccw;
            a1 = antiorario ? d.angle1 : -d.angle2;
            a2 = antiorario ? d.angle2 : -d.angle1;
        }
        if (!d.vertices.empty()) {
            p.tipo = Primitiva::Polilinea;
            p.chiusa = true;
            for (const std::vector<double>& v : d.vertices)
                if (v.size() >= 2) p.vertici.push_back({v[0], v[1], v.size() >= 3 && std::isfinite(v[2]) ? v[2] : 0});
        } else if (d.type == 1) {
            p.tipo = Primitiva::Linea;
            p.v[0] = d.x1, p.v[1] = d.y1, p.v[3] = d.x2, p.v[4] = d.y2;
        } else if (d.type == 2) {
            p.tipo = Primitiva::Arco;
            p.v[0] = d.cx, p.v[1] = d.cy, p.v[2] = d.radius, p.v[3] = a1, p.v[4] = a2;
        } else if (d.type == 3) {
            p.tipo = Primitiva::Ellisse;
            p.v[0] = d.cx, p.v[1] = d.cy, p.v[2] = d.mx, p.v[3] = d.my, p.v[4] = d.ratio, p.v[5] = a1, p.v[6] = a2;
        } else if (d.type == 4) {
            p.tipo = Primitiva::Spline;
            p.grado = static_cast<int>(d.degree);
            p.nodi = d.knots;
            for (std::size_t i = 0; i < d.controlPoints.size(); ++i)
                if (d.controlPoints[i].size() >= 2)
                    p.vertici.push_back({d.controlPoints[i][0], d.controlPoints[i][1],
                                         i < d.weights.size() && d.weights[i] > 0 ? d.weights[i] : 1});
            if (p.vertici.empty())
                for (const std::vector<double>& f : d.fitPoints)
                    if (f.size() >= 2) p.vertici.push_back({f[0], f[1], 1}), p.puntiPassaggio = true;
        } else {
            return;
        }
        // The edges are in the hatch's plane, also where they are drawn as outlines.
        p.v[11] = m_specchioCampitura;
        if (m_inCorso && m_inCorso->tipo == Primitiva::Campitura && !m_inCorso->anelli.empty() &&
            m_inCorso->anelli.back().size() < kBordiMassimiAnello)
            m_inCorso->anelli.back().push_back(p);
        Aggiungi(std::move(p));
    }
    // The program has no image entity: pictures are counted under their file's name, which the
    // image's definition gives later in the file.
    void addImage(const DL_ImageData& d) override
    {
        Chiudi();
        if (m_immagini.size() < 1000 || m_immagini.count(d.ref)) ++m_immagini[d.ref];
        else ++m_scartati["IMAGE"];
    }
    void linkImage(const DL_ImageDefData& d) override
    {
        if (m_immagini.count(d.ref)) m_fileImmagini[d.ref] = d.file.substr(0, 260);
    }
    // A leader is its path; its arrow head is counted.
    void addLeader(const DL_LeaderData& d) override
    {
        Primitiva p = Nuova(Primitiva::Polilinea);
        if (!Piano(p)) return;
        if (d.arrowHeadFlag) ++m_scartati["LEADER (arrow)"];
        Inizia(std::move(p));
    }
    void addLeaderVertex(const DL_LeaderVertexData& d) override
    {
        if (!m_inCorso || m_inCorso->tipo != Primitiva::Polilinea || !std::isfinite(d.x) || !std::isfinite(d.y)) return;
        m_inCorso->vertici.push_back({d.x, d.y, 0});
    }
    // A dimension's own style settings come as extended data of "ACAD" before the entity's
    // end: "DSTYLE", then pairs of a setting's number and its value. Only the measure's factor
    // (144) is read.
    void addXDataApp(const std::string& app) override
    {
        m_datiAcad = Uguale(app, "ACAD");
        m_prossimoFattore = false;
    }
    void addXDataInt(int codice, int valore) override
    {
        if (m_datiAcad && codice == 1070) m_prossimoFattore = valore == 144;
    }
    void addXDataReal(int codice, double valore) override
    {
        if (m_datiAcad && m_prossimoFattore && codice == 1040) m_fattoreQuota = valore;
        m_prossimoFattore = false;
    }

    // The reader whose values name a dimension's block.
    void ImpostaDxf(DL_Dxf* dxf) { m_dxf = dxf; }
    void addDimAlign(const DL_DimensionData& q, const DL_DimAlignedData& d) override { AggiungiQuota(q, DatiDi(q, d), BloccoQuota(m_dxf)); }
    void addDimLinear(const DL_DimensionData& q, const DL_DimLinearData& d) override { AggiungiQuota(q, DatiDi(q, d), BloccoQuota(m_dxf)); }
    void addDimRadial(const DL_DimensionData& q, const DL_DimRadialData& d) override { AggiungiQuota(q, DatiDi(q, d), BloccoQuota(m_dxf)); }
    void addDimDiametric(const DL_DimensionData& q, const DL_DimDiametricData& d) override { AggiungiQuota(q, DatiDi(q, d), BloccoQuota(m_dxf)); }
    void addDimAngular(const DL_DimensionData& q, const DL_DimAngular2LData& d) override { AggiungiQuota(q, DatiDi(q, d), BloccoQuota(m_dxf)); }
    void addDimAngular3P(const DL_DimensionData& q, const DL_DimAngular3PData& d) override { AggiungiQuota(q, DatiDi(q, d), BloccoQuota(m_dxf)); }
    void addDimOrdinate(const DL_DimensionData& q, const DL_DimOrdinateData& d) override { AggiungiQuota(q, DatiDi(q, d), BloccoQuota(m_dxf)); }

    // A dimension: the program's dimension of its kind where one can stand for it, else the
    // lines of its block on its own layer.
    void AggiungiQuota(const DL_DimensionData& q, const DatiQuota& dati, const std::string& blocco) override
    {
        if (m_opzioni & PATHMORPH_NO_QUOTE) {
            Chiudi();
            return;
        }
        const double fattore = m_fattoreQuota != 1 ? m_fattoreQuota : q.linearFactor;
        Primitiva p = Nuova(Primitiva::Quota);
        p.v[0] = dati.genere;
        p.v[1] = std::isfinite(dati.angolo) ? dati.angolo * kPi / 180 : 0;
        p.vertici = dati.punti;
        for (const Primitiva::Vertice& v : p.vertici)
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) p.v[0] = 6;
        p.testo = Testo(q.text);
        p.blocco = blocco;
        // The measure's factor (DIMLFAC) where the file gives one.
        p.v[2] = std::isfinite(fattore) && fattore > 0 && fattore < 1e6 ? fattore : 1;
        if (!Piano(p)) return;
        Aggiungi(std::move(p));
    }

private:
    struct InfoLivello
    {
        CLivello* livello = nullptr;
        int aci = 7;
        int stile = 0;
    };

    // The program's style of a line type by its name: the table's pattern, else what the usual
    // names say; a type that maps to none is drawn solid and counted once per use.
    int Stile(const std::string& nome)
    {
        if (nome.empty() || strcasecmp(nome.c_str(), "BYLAYER") == 0) return -1;
        if (strcasecmp(nome.c_str(), "BYBLOCK") == 0) return -2;
        // Entities in a row mostly share their type.
        if (nome == m_ultimoTipo) return m_ultimoStile;
        const std::string chiave = Maiuscolo(nome);
        auto it = m_tipiLinea.find(chiave);
        int stile = -1;
        if (it != m_tipiLinea.end()) {
            stile = StileDaTratteggio(it->second.data(), static_cast<int>(it->second.size()));
        } else {
            const std::pair<const char*, int> nomi[] = {{"CONTINUOUS", 0}, {"DASHDOTDOT", 4}, {"DIVIDE", 4}, {"PHANTOM", 4},
                                                        {"DASHDOT", 3},    {"CENTER", 3},     {"DOT", 2},     {"DASH", 1},
                                                        {"HIDDEN", 1}};
            for (const auto& [parte, s] : nomi)
                if (chiave.find(parte) != std::string::npos) {
                    stile = s;
                    break;
                }
        }
        if (stile >= 0) {
            m_ultimoTipo = nome, m_ultimoStile = stile;
            return stile;
        }
        if (m_tipiNonResi.size() < 1000 || m_tipiNonResi.count(chiave)) ++m_tipiNonResi[chiave];
        return 0;
    }

    static std::string Maiuscolo(std::string s)
    {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    void Scarta(const char* tipo)
    {
        Chiudi();
        ++m_scartati[tipo];
    }

    // Entities of one view only when the options ask for one.
    bool InSpazioScelto() const
    {
        const bool carta = m_spazio == 2 || (m_spazio == 0 && attributes.isInPaperSpace());
        if ((m_opzioni & PATHMORPH_SOLO_MODELLO) && carta) return false;
        if ((m_opzioni & PATHMORPH_SOLO_CARTA) && !carta) return false;
        return true;
    }

    Primitiva Nuova(Primitiva::Tipo tipo)
    {
        Chiudi();
        m_fattoreQuota = 1; // extended data is read before its entity, and is its own
        m_campitura = false;
        Primitiva p;
        p.tipo = tipo;
        p.livello = attributes.getLayer();
        p.colore = attributes.getColor();
        p.stile = Stile(attributes.getLinetype());
        return p;
    }

    // Arcs, circles and polylines in their own plane: a plane seen from below is mirrored,
    // any other plane is 3-D and not carried.
    bool Piano(Primitiva& p)
    {
        const DL_Extrusion* e = getExtrusion();
        const double* dir = e ? e->getDirection() : nullptr;
        if (!dir || (std::fabs(dir[0]) < 1e-9 && std::fabs(dir[1]) < 1e-9 && dir[2] > 0)) return true;
        if (std::fabs(dir[0]) < 1e-9 && std::fabs(dir[1]) < 1e-9 && dir[2] < 0) {
            p.v[11] = 1; // mirrored in x
            return true;
        }
        ++m_scartati3D;
        Scarta("3D");
        return false;
    }

    void Inizia(Primitiva&& p)
    {
        m_inCorso = std::make_unique<Primitiva>(std::move(p));
    }

    void Chiudi()
    {
        if (!m_inCorso) return;
        std::unique_ptr<Primitiva> p = std::move(m_inCorso);
        Aggiungi(std::move(*p));
    }

    void Aggiungi(Primitiva&& p)
    {
        if (m_fermato) return;
        if (m_bloccoCorrente) m_bloccoCorrente->enti.push_back(std::move(p));
        else if (!m_bloccoScartato && InSpazioScelto()) Emetti(p, Affine{}, std::string(), 7, 0, 0);
        Avanza();
    }

    void Avanza()
    {
        if (++m_letti % m_passo != 0 || !m_progresso || m_fermato) return;
        if (m_progresso(1, m_contesto) == 0) m_fermato = true;
        // The caller's bar is drawn through the GUI library, which may leave the vector registers'
        // upper halves in use: the numbers' reads and the math calls after it would run slowed.
        PulisciRegistriVettoriali();
    }

    CString Testo(const std::string& s) const { return m_utf8 ? CP1252DaUtf8(s) : CString(s.c_str()); }
    // A layer's or a block's name as the drawing keeps it: cut to what its record carries, each
    // name cut told once in the note.
    CString NomeNelDisegno(const std::string& nome, const char* tipo)
    {
        CString t = Testo(nome);
        if (t.GetLength() <= kLunghezzaMassimaNome) return t;
        if (m_nomiAccorciati.insert(std::string(tipo) + '\n' + nome).second) {
            char voce[64];
            std::snprintf(voce, sizeof voce, "%s (name cut to %d characters)", tipo, kLunghezzaMassimaNome);
            ++m_corretti[voce];
        }
        return t.Left(kLunghezzaMassimaNome);
    }

    // A multi-line text's codes as the formatted text reads them: colours by index become
    // colours, paragraph settings and strike-through go, Unicode characters come in the code page.
    static std::string CodiciDaMText(const CString& testo)
    {
        const std::string s(testo.GetString(), static_cast<std::size_t>(testo.GetLength()));
        std::string r;
        r.reserve(s.size());
        auto valore = [&](std::size_t& i) {
            const std::size_t fine = s.find(';', i);
            std::string v = s.substr(i, fine == std::string::npos ? std::string::npos : fine - i);
            i = fine == std::string::npos ? s.size() : fine + 1;
            return v;
        };
        // The formatted text has no groups: the codes in force (font, height, colour, width,
        // alignment, under- and overline) are written again where a group ends. "\C*;" stands
        // for the entity's own colour until it is known.
        using Stato = std::array<std::string, 7>;
        static const Stato kIniziale = {"\\fArial|b0|i0;", "\\H1x;", "\\C*;", "\\W1;", "\\A0;", "\\l", "\\o"};
        Stato stato;
        std::vector<Stato> gruppi;
        std::size_t oltre = 0;
        auto emetti = [&](int tipo, std::string codice) {
            r += codice;
            if (tipo >= 0) stato[static_cast<std::size_t>(tipo)] = std::move(codice);
        };
        for (std::size_t i = 0; i < s.size();) {
            const char c = s[i];
            if (c == '{') {
                if (gruppi.size() < 256) gruppi.push_back(stato);
                else ++oltre;
                ++i;
                continue;
            }
            if (c == '}') {
                if (oltre > 0) {
                    --oltre;
                } else if (!gruppi.empty()) {
                    const Stato prima = gruppi.back();
                    gruppi.pop_back();
                    for (std::size_t k = 0; k < stato.size(); ++k)
                        if (stato[k] != prima[k]) emetti(static_cast<int>(k), prima[k].empty() ? kIniziale[k] : prima[k]);
                }
                ++i;
                continue;
            }
            if (c != '\\' || i + 1 >= s.size()) {
                r.push_back(c);
                ++i;
                continue;
            }
            const char k = s[i + 1];
            i += 2;
            switch (k) {
            case 'P':
            case 'N':
            case 'X': r += "\\P"; break;
            case 'p': valore(i); break;
            case 'K':
            case 'k': break;
            case 'f':
            case 'F': emetti(0, std::string("\\") + k + valore(i) + ";"); break;
            case 'H': emetti(1, "\\H" + valore(i) + ";"); break;
            case 'W': emetti(3, "\\W" + valore(i) + ";"); break;
            case 'A': emetti(4, "\\A" + valore(i) + ";"); break;
            case 'Q':
            case 'T': r += std::string("\\") + k + valore(i) + ";"; break;
            case 'L':
            case 'l': emetti(5, std::string("\\") + k); break;
            case 'O':
            case 'o': emetti(6, std::string("\\") + k); break;
            case 'C': {
                const long aci = std::strtol(valore(i).c_str(), nullptr, 10);
                emetti(2, "\\C" + std::to_string(static_cast<unsigned long>(ColoreDaAci(aci >= 1 && aci <= 255 ? static_cast<int>(aci) : 7))) + ";");
                break;
            }
            case 'c': {
                // A true colour as 0xRRGGBB.
                const unsigned long rgb = std::strtoul(valore(i).c_str(), nullptr, 10) & 0xFFFFFFul;
                emetti(2, "\\C" + std::to_string(static_cast<unsigned long>(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF))) + ";");
                break;
            }
            case 'U': {
                // \U+XXXX: the character in the code page, "?" where it has none.
                unsigned long cp = 0;
                std::size_t j = i;
                if (j < s.size() && s[j] == '+') ++j;
                const std::size_t inizio = j;
                while (j < s.size() && j - inizio < 6 && std::isxdigit(static_cast<unsigned char>(s[j])))
                    cp = cp * 16 + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(s[j])) ? s[j] - '0' : (std::toupper(static_cast<unsigned char>(s[j])) - 'A' + 10)), ++j;
                if (j == inizio) {
                    r += "U";
                    break;
                }
                i = j;
                std::string utf8;
                if (cp < 0x80) utf8.push_back(static_cast<char>(cp));
                else if (cp < 0x800) utf8 += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
                else if (cp < 0x10000 && (cp < 0xD800 || cp > 0xDFFF))
                    utf8 += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
                const CString uno = utf8.empty() ? CString() : CP1252DaUtf8(utf8);
                if (uno.GetLength() == 1 && uno[0] != '\0' && uno[0] != '\\' && uno[0] != '{' && uno[0] != '}') r += uno.GetString();
                else if (uno.GetLength() == 1 && uno[0] != '\0') r += std::string("\\") + uno[0];
                else r += "?";
                break;
            }
            default:
                r.push_back('\\');
                r.push_back(k);
                break;
            }
        }
        return r;
    }

    InfoLivello& Livello(const std::string& nome)
    {
        auto it = m_livelli.find(nome);
        if (it != m_livelli.end()) return it->second;
        InfoLivello& info = m_livelli[nome];
        if (m_prossimoLivello - kPrimoNumeroLivello >= kLivelliMassimi) {
            info = m_livelli["0"];
            return info;
        }
        CString nomeLivello = NomeNelDisegno(nome, "LAYER");
        if (nomeLivello.IsEmpty()) nomeLivello = "0";
        CLivello* l = new CLivello(m_prossimoLivello++, nomeLivello, ColoreDaAci(7), 1, 0, LIVELLO_STANDARD);
        m_doc.livelli.Add(l);
        info.livello = l;
        info.aci = 7;
        return info;
    }

    // One entity of the file, placed by the inserts above it, into the drawing.
    void Emetti(const Primitiva& p, const Affine& t, const std::string& livelloInserto, int coloreInserto, int stileInserto,
                int profondita)
    {
        if (m_fermato) return;
        // A dimension's lines stand on its layer, never on the layers of the part they measure;
        // its definition points are not drawn.
        if (!m_livelloQuota.empty() && p.tipo == Primitiva::Punto && Uguale(p.livello, "DEFPOINTS")) return;
        const std::string& nomeLivello = !m_livelloQuota.empty() ? m_livelloQuota
                                         : (!livelloInserto.empty() && p.livello == "0") ? livelloInserto
                                                                                         : p.livello;
        InfoLivello& info = Livello(nomeLivello);
        int aci = p.colore;
        if (aci == 0) aci = coloreInserto;
        if (aci == 256 || aci < 0 || aci > 255) aci = info.aci;
        if (aci == 0) aci = 7;
        const int stile = p.stile == -2 ? stileInserto : p.stile == -1 ? info.stile : p.stile;
        // Units and the OCS mirror go before the inserts' own placement.
        Affine m = t;
        if (profondita == 0) {
            Affine u;
            u.a = u.d = m_unita;
            m = u;
        }
        if (p.v[11] != 0) {
            Affine specchio;
            specchio.a = -1;
            m = m.Dopo(specchio);
        }
        const COLORREF colore = ColoreDaAci(aci);
        m_coloreTesto = colore;
        auto metti = [&](CEnte* e) {
            if (!e) return;
            // Coordinates that overflowed on the way (a huge value in inches made millimetres):
            // no drawing holds them, and the native file would carry "inf".
            if (!CoordinateFinite(e)) {
                delete e;
                ++m_scartati["ENTITY (coordinates beyond range)"];
                return;
            }
            // An entity the program refuses (beyond its range, or of no size) is no entity of the
            // drawing, in a block as on a layer; those beyond range, which a drawing in survey
            // coordinates can lose whole, are told in the note.
            if (e->Tipo() == 0) {
                if (OltreIlCampo(e->geometria)) ++m_scartati["ENTITY (coordinates beyond range)"];
                delete e;
                return;
            }
            if (m_enti >= kEntiMassimi) {
                delete e;
                ++m_scartati["LIMIT"];
                return;
            }
            e->colore = colore;
            e->stile = stile;
            if (m_destinazione) m_destinazione->AggiungiEnte(e);
            else info.livello->Aggiungi(e, true);
            ++m_enti;
        };

        switch (p.tipo) {
        case Primitiva::Punto: {
            double x, y;
            m.Applica(p.v[0], p.v[1], x, y);
            metti(new CPunto(x, y, p.v[2] * m_unita));
            break;
        }
        case Primitiva::Linea: {
            double x1, y1, x2, y2;
            m.Applica(p.v[0], p.v[1], x1, y1);
            m.Applica(p.v[3], p.v[4], x2, y2);
            metti(new CSegmento(x1, y1, p.v[2] * m_unita, x2, y2, p.v[5] * m_unita));
            break;
        }
        case Primitiva::Cerchio:
            if (!(p.v[2] > 0) || !std::isfinite(p.v[2])) break;
            // A radius past the drawing's range would make no circle, unsaid.
            if (m.Similitudine() && !(p.v[2] * m.Scala() <= kRaggioMassimo)) {
                ++m_scartati["CIRCLE (invalid)"];
                break;
            }
            if (m.Similitudine()) {
                double x, y;
                m.Applica(p.v[0], p.v[1], x, y);
                metti(new CCerchio(x, y, 0, p.v[2] * m.Scala()));
            } else {
                EmettiArcoDeformato(p.v[0], p.v[1], p.v[2], 0, 2 * kPi, m, metti);
            }
            break;
        case Primitiva::Arco:
            if (m.Similitudine() && p.v[2] > 0 && !(p.v[2] * m.Scala() <= kRaggioMassimo)) {
                ++m_scartati["ARC (invalid)"];
                break;
            }
            EmettiArco(p.v[0], p.v[1], p.v[2], p.v[3], p.v[4], m, metti);
            break;
        case Primitiva::Polilinea: EmettiPolilinea(p, m, metti); break;
        case Primitiva::Ellisse: EmettiEllisse(p, m, metti); break;
        case Primitiva::Spline: EmettiSpline(p, m, metti); break;
        case Primitiva::Testo: EmettiTesto(p, m, metti); break;
        case Primitiva::Inserto: EmettiInserto(p, m, nomeLivello, aci, stile, profondita, metti); break;
        case Primitiva::Quota: EmettiQuota(p, m, nomeLivello, aci, stile, profondita, metti); break;
        case Primitiva::Campitura:
            // A block's members are outlines and texts here; its hatches keep their boundary only.
            if (m_destinazione) ++m_scartati["HATCH (fill in a block)"];
            else EmettiCampitura(p, m, colore, stile, metti);
            break;
        }
    }

    // A dimension of the file as the program's dimension: rotated and aligned as linear ones,
    // radius and diameter over their circle, angular ones between their two lines; its text of
    // its own where the file gives one; a mirrored placement mirrors its points, its text stays
    // readable. Inside a block kept as a block, under a placement that bends it, of a kind the
    // program has not (ordinate) or where the program cannot build it, its block's lines come
    // instead, on the dimension's layer, and are counted.
    template <class Metti>
    void EmettiQuota(const Primitiva& p, const Affine& m, const std::string& livello, int aci, int stile, int profondita,
                     Metti& metti)
    {
        if (!m_destinazione && m.Similitudine()) {
            if (CQuota* q = CostruisciQuota(p, m)) {
                q->ImpostaColore(ColoreDaAci(aci));
                metti(q);
                return;
            }
        }
        if (p.blocco.empty() || !m_blocchi.count(p.blocco)) {
            ++m_scartati["DIMENSION"];
            return;
        }
        ++m_scartati["DIMENSION (as lines)"];
        Primitiva inserto;
        inserto.tipo = Primitiva::Inserto;
        inserto.livello = p.livello;
        inserto.colore = p.colore;
        inserto.stile = p.stile;
        inserto.testo = p.blocco;
        inserto.v[2] = inserto.v[3] = inserto.v[5] = inserto.v[6] = 1;
        const std::string prima = m_livelloQuota;
        m_livelloQuota = livello;
        EmettiInserto(inserto, m, livello, aci, stile, profondita, metti);
        m_livelloQuota = prima;
    }

    // The dimension built from the file's points placed by m, null where none is valid.
    CQuota* CostruisciQuota(const Primitiva& p, const Affine& m)
    {
        const int genere = static_cast<int>(p.v[0]);
        const std::size_t servono = genere == 0 || genere == 1 ? 4 : genere == 2 ? 6 : genere == 5 ? 5 : 3;
        if (genere < 0 || genere > 5 || p.vertici.size() < servono) return nullptr;
        std::vector<CPuntoXYZ> w;
        for (const Primitiva::Vertice& v : p.vertici) {
            double x, y;
            m.Applica(v.x, v.y, x, y);
            if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > LIMITE_INGOMBRO_QUOTA || std::fabs(y) > LIMITE_INGOMBRO_QUOTA)
                return nullptr;
            w.emplace_back(x, y, 0);
        }
        // The text's height as the block draws it; the style's where the block has no text.
        double altezza = 0;
        if (auto it = m_blocchi.find(p.blocco); it != m_blocchi.end())
            for (const Primitiva& e : it->second.enti)
                if (e.tipo == Primitiva::Testo && e.v[2] > 0 && std::isfinite(e.v[2])) {
                    altezza = e.v[2] * m.Scala();
                    break;
                }
        // " " hides the text; "<>" stands for the measure.
        const bool senzaTesto = p.testo == " ";
        const CStileQuota* stileQuota = StileQuotaCorrente();
        std::unique_ptr<CStileQuota> scalato;
        if (p.v[2] != 1 && p.v[2] > 0 && genere != 2 && genere != 5 && stileQuota->scalaMisure > 0) {
            scalato = std::make_unique<CStileQuota>(*stileQuota);
            scalato->scalaMisure *= p.v[2];
            stileQuota = scalato.get();
        }
        std::unique_ptr<CQuota> q;
        const CPuntoXYZ& testo = w[1];
        switch (genere) {
        case 0:
        case 1: {
            // The dimension line runs through 10 at the turn (rotated) or along the points
            // (aligned); the text's middle is taken onto it.
            const CPuntoXYZ& a = w[2];
            const CPuntoXYZ& b = w[3];
            // The turn's direction placed as the points are (a mirror turns it the other way).
            const double c1 = std::cos(p.v[1]), s1 = std::sin(p.v[1]);
            const double angolo = genere == 0 ? std::atan2(m.c * c1 + m.d * s1, m.a * c1 + m.b * s1) : std::atan2(b.y - a.y, b.x - a.x);
            const double ux = std::cos(angolo), uy = std::sin(angolo);
            const double t = (testo.x - w[0].x) * ux + (testo.y - w[0].y) * uy;
            const CPuntoXYZ posizione(w[0].x + t * ux, w[0].y + t * uy, 0);
            int orientamento = 0;
            q.reset(CQuota::CQuotaDueEnti(stileQuota, nullptr, a, nullptr, b, posizione,
                                          genere == 0 ? QUOTA_INCLINATA : QUOTA_ALLINEATA, &orientamento, 0, false, false,
                                          angolo, senzaTesto, altezza, 0));
            break;
        }
        case 3:
        case 4: {
            // Radius: 10 the centre, 15 on the circle; diameter: 15 and 10 across it.
            const CPuntoXYZ centro = genere == 4 ? w[0] : CPuntoXYZ((w[0].x + w[2].x) / 2, (w[0].y + w[2].y) / 2, 0);
            const double raggio = std::hypot(w[2].x - centro.x, w[2].y - centro.y);
            if (!(raggio > 0)) return nullptr;
            CCerchio cerchio(centro.x, centro.y, 0, raggio);
            // The position on the ray through the marked point nearer the text, as far out as
            // the text, so that the leader marks the file's point.
            const CPuntoXYZ& segnato = genere == 3 && std::hypot(w[0].x - testo.x, w[0].y - testo.y) <
                                                          std::hypot(w[2].x - testo.x, w[2].y - testo.y)
                                           ? w[0]
                                           : w[2];
            const double fuori = std::max(std::hypot(testo.x - centro.x, testo.y - centro.y), raggio * 1e-3);
            const CPuntoXYZ posizione(centro.x + (segnato.x - centro.x) / raggio * fuori,
                                      centro.y + (segnato.y - centro.y) / raggio * fuori, 0);
            int orientamento = 0;
            q.reset(CQuota::CQuotaRaggio(stileQuota, &cerchio, posizione, genere == 3, QUOTA_ALLINEATA, &orientamento, 0,
                                         false, false, 0, senzaTesto, altezza, 0));
            break;
        }
        case 2:
        case 5: {
            // Two lines: 13-14 and 15-10; three points: 15 the vertex, 13 and 14 on the sides.
            // The arc passes through 16 (two lines) or 10 (three points).
            // The angle runs from the first side's direction to the second's, the shorter way;
            // the arc point gives only the arc's radius.
            CPuntoXYZ a1, b1, a2, b2, arco;
            if (genere == 2) a1 = w[2], b1 = w[3], a2 = w[4], b2 = w[0], arco = w[5];
            else a1 = a2 = w[4], b1 = w[2], b2 = w[3], arco = w[0];
            const double d1x = b1.x - a1.x, d1y = b1.y - a1.y, d2x = b2.x - a2.x, d2y = b2.y - a2.y;
            const double croce = d1x * d2y - d1y * d2x;
            if (!(std::fabs(croce) > 1e-12 * std::hypot(d1x, d1y) * std::hypot(d2x, d2y))) return nullptr;
            const double t = ((a2.x - a1.x) * d2y - (a2.y - a1.y) * d2x) / croce;
            const CPuntoXYZ vertice(a1.x + t * d1x, a1.y + t * d1y, 0);
            double inizio = std::atan2(d1y, d1x), ampiezza = std::atan2(d2y, d2x) - inizio;
            while (ampiezza < 0) ampiezza += 2 * kPi;
            while (ampiezza >= 2 * kPi) ampiezza -= 2 * kPi;
            if (ampiezza > kPi) inizio += ampiezza, ampiezza = 2 * kPi - ampiezza;
            const double raggio = std::hypot(arco.x - vertice.x, arco.y - vertice.y);
            if (!(raggio > 0)) return nullptr;
            const double medio = inizio + ampiezza / 2;
            const CPuntoXYZ posizione(vertice.x + raggio * std::cos(medio), vertice.y + raggio * std::sin(medio), 0);
            CSegmento s1(a1.x, a1.y, 0, b1.x, b1.y, 0), s2(a2.x, a2.y, 0, b2.x, b2.y, 0);
            q.reset(CQuota::CQuotaAngolare(stileQuota, &s1, &s2, posizione, 0, false, false, senzaTesto, altezza, 0));
            break;
        }
        default: return nullptr;
        }
        if (!q || q->Tipo() != ENTE_QUOTA) return nullptr;
        if (!senzaTesto && !p.testo.empty() && p.testo != "<>" && p.testo.size() < 256) {
            // The file's own text; "<>" in it is the measure the program wrote.
            std::string proprio = p.testo;
            const std::string misura(q->testo.GetString(), static_cast<std::size_t>(q->testo.GetLength()));
            if (const std::size_t k = proprio.find("<>"); k != std::string::npos) proprio.replace(k, 2, misura);
            CPuntoXYZ vicino = q->Posizione();
            if (q->testi.Carica(0)) vicino = CPuntoXYZ(q->testi.corrente.x, q->testi.corrente.y, 0);
            q->ModificaTestoVicino(vicino, CString(proprio.c_str()), false);
            if (q->Tipo() != ENTE_QUOTA) return nullptr;
        }
        return q.release();
    }

    // The program's hatch over the loops: solid as a full fill, a pattern as lines at its angle
    // (the usual 45-degree family, 3.175 units apart at scale 1; patterns other than that are
    // named in the note). Edges are placed as the boundary entities are.
    template <class Metti>
    void EmettiCampitura(const Primitiva& p, const Affine& m, COLORREF colore, int stile, Metti& metti)
    {
        auto h = std::make_unique<CCampitura>();
        h->ImpostaInInserimento(true);
        h->conSottoprogrammi = false;
        h->tolleranzaChiusura = kTolleranzaAnelli;
        for (const std::vector<Primitiva>& anello : p.anelli) {
            std::vector<CEnte*> pezzi;
            auto raccogli = [&](CEnte* e) {
                if (e) pezzi.push_back(e);
            };
            for (const Primitiva& bordo : anello) {
                switch (bordo.tipo) {
                case Primitiva::Linea: {
                    double x1, y1, x2, y2;
                    m.Applica(bordo.v[0], bordo.v[1], x1, y1);
                    m.Applica(bordo.v[3], bordo.v[4], x2, y2);
                    raccogli(new CSegmento(x1, y1, 0, x2, y2, 0));
                    break;
                }
                case Primitiva::Arco: EmettiArco(bordo.v[0], bordo.v[1], bordo.v[2], bordo.v[3], bordo.v[4], m, raccogli); break;
                case Primitiva::Polilinea: EmettiPolilinea(bordo, m, raccogli); break;
                case Primitiva::Ellisse: EmettiEllisse(bordo, m, raccogli); break;
                case Primitiva::Spline: EmettiSpline(bordo, m, raccogli); break;
                default: break;
                }
            }
            if (pezzi.empty()) continue;
            auto profilo = std::make_unique<CProfilo>();
            for (CEnte* e : pezzi) profilo->Add(e);
            profilo->Concatena(nullptr, kTolleranzaAnelli);
            profilo->Ricalcola(kTolleranzaAnelli);
            h->contorni.Add(profilo.release());
        }
        if (h->contorni.GetSize() == 0) return;
        CStileCampitura& s = h->stileCampitura;
        if (p.chiusa) {
            s.tipoCampitura = CAMPITURA_PIENA;
        } else {
            // The pattern's angle turns with the placement; its spacing grows with its scale.
            const double giro = std::atan2(m.c, m.a) * 180 / kPi;
            s.tipoCampitura = CAMPITURA_LINEE;
            s.angolo1 = std::fmod(45 + p.v[1] + giro + 720, 360);
            s.distanza1 = 3.175 * p.v[0] * m.Scala();
            if (!(s.distanza1 > 0) || !std::isfinite(s.distanza1)) s.distanza1 = 3.175;
            if (!Uguale(p.testo, "ANSI31")) {
                const std::string nome = "HATCH " + (p.testo.empty() ? std::string("?") : p.testo) + " (as lines)";
                if (m_scartati.size() < 1000 || m_scartati.count(nome)) ++m_scartati[nome];
            }
        }
        h->ImpostaColore(colore);
        h->ImpostaStile(stile);
        h->AnnidaProfili();
        h->Calcola();
        h->Ricalcola();
        CCampitura* fatta = h.release();
        fatta->ImpostaInInserimento(false);
        metti(fatta);
    }

    // A level text with its own proportions is the simple text, placed so that its own alignment
    // point falls on the file's; a turned or stretched one and every multi-line text are
    // formatted texts standing on that point by their alignment.
    template <class Metti>
    void EmettiTesto(const Primitiva& p, const Affine& m, Metti& metti)
    {
        double x, y;
        m.Applica(p.v[0], p.v[1], x, y);
        double h = std::fabs(p.v[2]) * m.Scala();
        if (!std::isfinite(h) || !std::isfinite(x) || !std::isfinite(y)) {
            ++m_scartati["TEXT (invalid)"];
            return;
        }
        const double angolo = std::isfinite(p.v[8]) ? p.v[8] : 0;
        const double cx = std::cos(angolo), sy = std::sin(angolo);
        // A backward text runs the other way; backward or upside down, each mirrors it once more
        // than its placement does.
        const int generazione = static_cast<int>(p.v[9]);
        const double indietro = (generazione & 2) ? -1 : 1, capovolto = (generazione & 4) ? -1 : 1;
        const double dirx = indietro * (m.a * cx + m.b * sy), diry = indietro * (m.c * cx + m.d * sy);
        const bool specchiato = m.Determinante() * indietro * capovolto < 0;
        // Always the formatted text: its record keeps the text's layer (the simple text's record
        // lands on layer 13 whatever it says).
        EmettiTestoFormattato(p, m, x, y, h, std::atan2(diry, dirx), specchiato, metti);
    }

    // A formatted text: its box's corner, side or middle (the alignment) on the file's point,
    // turned by the angle; base-line texts stand by the bottom of their box, which is the base
    // line, and "bottom" a tenth of the height lower.
    template <class Metti>
    void EmettiTestoFormattato(const Primitiva& p, const Affine& m, double x, double y, double h, double angolo,
                               bool specchiato, Metti& metti)
    {
        const int oriz = static_cast<int>(p.v[6]), vert = static_cast<int>(p.v[7]);
        int allineamento = p.attacco;
        if (allineamento == 0) {
            const int colonna = oriz == 1 || oriz >= 3 ? 1 : oriz == 2 ? 2 : 0;
            const int riga = vert == 3 ? 0 : vert == 2 ? 1 : 2;
            allineamento = riga * 3 + colonna + 1;
        }
        if (!std::isfinite(angolo)) angolo = 0;
        // The native record holds a coded text up to a bound; no drawing has texts of zero or
        // astronomical height.
        if (!(h > 0) || h > 1e9 || p.testo.size() >= static_cast<std::size_t>(MASSIMA_LUNGHEZZA_TESTO_DWG)) {
            ++m_scartati["TEXT (invalid)"];
            return;
        }
        const double ux = std::cos(angolo), uy = std::sin(angolo);
        double x1 = x, y1 = y;
        const bool traDuePunti = p.attacco == 0 && (oriz == 3 || oriz == 5);
        if (traDuePunti) {
            m.Applica(p.v[3], p.v[4], x1, y1);
            if (std::isfinite(x1) && std::isfinite(y1)) x = (x + x1) / 2, y = (y + y1) / 2;
        }
        // "Up" is on the base line's left, on its right when mirrored.
        const double su = specchiato ? -1 : 1;
        if (p.attacco == 0 && vert == 1) x -= su * uy * h / 10, y += su * ux * h / 10;
        std::string codici = p.attacco > 0 ? p.testo : CodificaTestoSemplice(p.testo);
        const std::string coloreProprio = "\\C" + std::to_string(static_cast<unsigned long>(m_coloreTesto)) + ";";
        for (std::size_t k = codici.find("\\C*;"); k != std::string::npos; k = codici.find("\\C*;", k + coloreProprio.size()))
            codici.replace(k, 4, coloreProprio);
        auto* t = new CTestoDWG(codici.c_str());
        t->nomeFont = "Arial";
        t->altezzaTesto = h;
        t->allineamento = allineamento;
        if (p.attacco == 0 && oriz != 3 && oriz != 5 && std::isfinite(p.v[5]) && p.v[5] > 0 && p.v[5] <= 100) t->scalaOrizzontale = p.v[5];
        t->ImpostaInserimento(x, y);
        // Mirrored: the glyphs are turned, then mirrored across the vertical through the
        // insertion point, so the turn is the base line's direction reflected across it.
        if (specchiato) {
            t->segnoDirezione = -1;
            angolo = kPi - angolo;
        }
        double gradi = angolo * 180 / kPi;
        if (gradi < 0) gradi += 360;
        t->ImpostaAngoloGradi(gradi);
        t->Ricalcola();
        if (traDuePunti && t->Tipo() == ENTE_TESTODWG) {
            // "Aligned" takes the height, "fit" the width that makes the text as long as the two
            // points are apart.
            const double lungo = std::hypot(x1 - x, y1 - y) * 2;
            if (t->larghezza > 0 && lungo > 0 && std::isfinite(lungo)) {
                if (oriz == 3) t->altezzaTesto *= lungo / t->larghezza;
                else t->scalaOrizzontale *= lungo / t->larghezza;
                t->Ricalcola();
            }
        }
        if (t->Tipo() != ENTE_TESTODWG) {
            delete t;
            ++m_scartati["TEXT (invalid)"];
            return;
        }
        metti(t);
    }

    // Every coordinate of the entity and of its members a number.
    static bool CoordinateFinite(CEnte* e, int profondita = 0)
    {
        const GeometriaEnte& g = e->geometria;
        for (const double v : {g.x1, g.y1, g.Z1(), g.x2, g.y2, g.Z2(), g.xc, g.yc, g.Zc(), g.raggio})
            if (!std::isfinite(v)) return false;
        if (profondita < kProfonditaMassimaBlocchi)
            if (CArrayEnti* membri = e->SottoEnti())
                for (INT_PTR i = 0; i < membri->GetSize(); ++i)
                    if (CEnte* m = membri->GetAt(i); m && !CoordinateFinite(m, profondita + 1)) return false;
        return true;
    }

    // Beyond the coordinates the program's entities accept.
    static bool OltreIlCampo(const GeometriaEnte& g)
    {
        for (const double v : {g.x1, g.y1, g.x2, g.y2, g.xc, g.yc})
            if (std::fabs(v) > 1e9) return true;
        return std::fabs(g.raggio) > kRaggioMassimo;
    }

    // A single-line text's characters, those that would start a code written as codes.
    static std::string CodificaTestoSemplice(const std::string& s)
    {
        std::string r;
        r.reserve(s.size());
        for (const char c : s) {
            if (c == '\\' || c == '{' || c == '}') r.push_back('\\');
            r.push_back(c);
        }
        return r;
    }

    template <class Metti>
    void EmettiArco(double cx, double cy, double r, double a1, double a2, const Affine& m, Metti& metti)
    {
        if (!(r > 0) || !std::isfinite(r) || !std::isfinite(a1) || !std::isfinite(a2)) return;
        a2 = AngoloDopo(a1, a2);
        // Angles so large that a turn is lost in their rounding: no sweep can be told.
        if (!(a2 > a1)) return;
        if (a2 - a1 > 2 * kPi) a2 = a1 + 2 * kPi;
        if (!m.Similitudine()) {
            EmettiArcoDeformato(cx, cy, r, a1, a2, m, metti);
            return;
        }
        double x, y;
        m.Applica(cx, cy, x, y);
        double b1 = std::atan2(m.c * std::cos(a1) + m.d * std::sin(a1), m.a * std::cos(a1) + m.b * std::sin(a1));
        double b2 = std::atan2(m.c * std::cos(a2) + m.d * std::sin(a2), m.a * std::cos(a2) + m.b * std::sin(a2));
        // A reflection turns the arc round.
        if (m.Determinante() < 0) std::swap(b1, b2);
        while (b2 <= b1) b2 += 2 * kPi;
        metti(new CArco(x, y, 0, r * m.Scala(), b1, b2));
    }

    // An arc under a transform that does not keep circles: chords within the tolerance.
    template <class Metti>
    void EmettiArcoDeformato(double cx, double cy, double r, double a1, double a2, const Affine& m, Metti& metti)
    {
        const int n = std::max(2, static_cast<int>(std::ceil(CordePerGiro(r * m.ScalaMassima(), m_tolleranza) * (a2 - a1) / (2 * kPi))));
        double px = 0, py = 0;
        for (int i = 0; i <= n; ++i) {
            const double a = a1 + (a2 - a1) * i / n;
            double x, y;
            m.Applica(cx + r * std::cos(a), cy + r * std::sin(a), x, y);
            if (i > 0) metti(new CSegmento(px, py, 0, x, y, 0));
            px = x, py = y;
        }
    }

    template <class Metti>
    void EmettiPolilinea(const Primitiva& p, const Affine& m, Metti& metti)
    {
        const std::size_t n = p.vertici.size();
        if (n < 2) return;
        const std::size_t lati = p.chiusa ? n : n - 1;
        for (std::size_t i = 0; i < lati; ++i) {
            const Primitiva::Vertice& a = p.vertici[i];
            const Primitiva::Vertice& b = p.vertici[(i + 1) % n];
            const double dx = b.x - a.x, dy = b.y - a.y, corda = std::hypot(dx, dy);
            if (corda == 0) continue;
            if (std::fabs(a.bulge) < 1e-12) {
                double x1, y1, x2, y2;
                m.Applica(a.x, a.y, x1, y1);
                m.Applica(b.x, b.y, x2, y2);
                metti(new CSegmento(x1, y1, 0, x2, y2, 0));
                continue;
            }
            // The bulge is tan(θ/4), θ the arc's sweep, negative clockwise.
            const double theta = 4 * std::atan(a.bulge);
            const double r = corda / (2 * std::sin(std::fabs(theta) / 2));
            const double h = (a.bulge > 0 ? 1 : -1) * r * std::cos(theta / 2);
            const double cx = (a.x + b.x) / 2 - dy / corda * h, cy = (a.y + b.y) / 2 + dx / corda * h;
            double sa = std::atan2(a.y - cy, a.x - cx), sb = std::atan2(b.y - cy, b.x - cx);
            if (a.bulge < 0) std::swap(sa, sb);
            EmettiArco(cx, cy, std::fabs(r), sa, sb, m, metti);
        }
    }

    template <class Metti>
    void EmettiEllisse(const Primitiva& p, const Affine& m, Metti& metti)
    {
        const double mx = p.v[2], my = p.v[3], ratio = p.v[4];
        const double R = std::hypot(mx, my);
        if (!(R > 0) || !std::isfinite(R) || !(ratio > 0) || ratio > 1 + 1e-9) return;
        double t1 = p.v[5], t2 = p.v[6];
        if (!std::isfinite(t1) || !std::isfinite(t2)) return;
        t2 = AngoloDopo(t1, t2);
        if (!(t2 > t1)) return;
        if (t2 - t1 > 2 * kPi + 1e-12) t2 = t1 + 2 * kPi;
        // Chords sized for the sharpest bend, radius b²/a at the ends of the major axis.
        const double curvatura = R * ratio * ratio;
        if (m.Similitudine() && m.Determinante() > 0 && EmettiEllisseBlocco(p, m, R, ratio, t1, t2, metti)) return;
        const int perGiro = CordePerGiro(curvatura * m.ScalaMassima(), m_tolleranza);
        const int giro = std::max(perGiro, CordePerGiro(R * m.ScalaMassima(), m_tolleranza));
        const int n = std::max(4, static_cast<int>(std::ceil(giro * (t2 - t1) / (2 * kPi))));
        const double ux = mx, uy = my, vx = -my * ratio, vy = mx * ratio;
        double px = 0, py = 0;
        for (int i = 0; i <= n; ++i) {
            const double t = t1 + (t2 - t1) * i / n;
            double x, y;
            m.Applica(p.v[0] + ux * std::cos(t) + vx * std::sin(t), p.v[1] + uy * std::cos(t) + vy * std::sin(t), x, y);
            if (i > 0) metti(new CSegmento(px, py, 0, x, y, 0));
            px = x, py = y;
        }
    }

    // The program's ellipse: a block of its pieces that keeps its axes, turn and polar end angles,
    // where no mirror or unequal scale bends it.
    template <class Metti>
    bool EmettiEllisseBlocco(const Primitiva& p, const Affine& m, double R, double ratio, double t1, double t2, Metti& metti)
    {
        double cx, cy;
        m.Applica(p.v[0], p.v[1], cx, cy);
        const double ax = m.a * p.v[2] + m.b * p.v[3], ay = m.c * p.v[2] + m.d * p.v[3];
        const double asseX = 2 * R * m.Scala(), asseY = asseX * ratio;
        if (!std::isfinite(cx) || !std::isfinite(cy) || !(asseY > 0) || !std::isfinite(asseX)) return false;
        const double rotazione = std::atan2(ay, ax);
        // Parameters to polar angles on the ellipse's own axes; a whole turn has equal ends.
        auto polare = [&](double t) { return std::atan2(ratio * std::sin(t), std::cos(t)); };
        const bool intera = t2 - t1 >= 2 * kPi - 1e-12;
        const double inizio = intera ? 0 : polare(t1), fine = intera ? 0 : polare(t2);
        CArrayEnti pezzi;
        if (!CostruisciEllisse(CPuntoXYZ(cx, cy, 0), asseX, asseY, rotazione, inizio, fine, pezzi) || pezzi.GetSize() == 0) {
            EliminaTuttiEnti(pezzi);
            return false;
        }
        auto* ellisse = new CBlocco("Ellisse", cx, cy);
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) ellisse->AggiungiEnte(pezzi[i]);
        pezzi.RemoveAll();
        const double gradi = 180 / kPi;
        ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X, asseX);
        ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_Y, asseY);
        ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ROTAZIONE, rotazione * gradi);
        ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_INIZIO, inizio * gradi);
        ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_FINE, fine * gradi);
        ellisse->Ricalcola();
        metti(ellisse);
        return true;
    }

    // The distance of (x, y) from the chord between two points.
    static double DistanzaDallaCorda(double x, double y, double x0, double y0, double x1, double y1)
    {
        const double dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
    }

    // A point of the rational B-spline of these control points at u (de Boor).
    static void PuntoSpline(const Primitiva& p, const std::vector<Primitiva::Vertice>& vertici, double u, double& x, double& y)
    {
        const int k = p.grado;
        const int n = static_cast<int>(vertici.size());
        const std::vector<double>& t = p.nodi;
        // The span holding u, found by halves: a spline may have very many control points.
        int s = static_cast<int>(std::upper_bound(t.begin() + k, t.begin() + n, u) - t.begin()) - 1;
        s = std::clamp(s, k, n - 1);
        double dx[kGradoMassimoSpline + 1], dy[kGradoMassimoSpline + 1], dw[kGradoMassimoSpline + 1];
        for (int j = 0; j <= k; ++j) {
            const Primitiva::Vertice& v = vertici[j + s - k];
            dw[j] = v.bulge;
            dx[j] = v.x * v.bulge;
            dy[j] = v.y * v.bulge;
        }
        for (int r = 1; r <= k; ++r)
            for (int j = k; j >= r; --j) {
                const double den = t[j + 1 + s - r] - t[j + s - k];
                const double alfa = den != 0 ? (u - t[j + s - k]) / den : 0;
                dx[j] = (1 - alfa) * dx[j - 1] + alfa * dx[j];
                dy[j] = (1 - alfa) * dy[j - 1] + alfa * dy[j];
                dw[j] = (1 - alfa) * dw[j - 1] + alfa * dw[j];
            }
        x = dw[k] != 0 ? dx[k] / dw[k] : dx[k];
        y = dw[k] != 0 ? dy[k] / dw[k] : dy[k];
    }

    static bool NodiValidi(const Primitiva& p, const std::vector<Primitiva::Vertice>& vertici)
    {
        const std::size_t n = vertici.size();
        if (p.grado < 1 || p.grado > kGradoMassimoSpline || n < static_cast<std::size_t>(p.grado) + 1) return false;
        if (p.nodi.size() != n + static_cast<std::size_t>(p.grado) + 1) return false;
        for (std::size_t i = 0; i < p.nodi.size(); ++i)
            if (!std::isfinite(p.nodi[i]) || (i > 0 && p.nodi[i] < p.nodi[i - 1])) return false;
        return p.nodi[p.grado] < p.nodi[n];
    }

    // Whether the curve built through the points keeps near the chords between them: a curve
    // through a spline's sharp corners swings past them, where the chords are the spline.
    bool SeguePunti(const CCurva& c, const std::vector<CPuntoXYZ>& punti, bool chiusa) const
    {
        const CArray<PuntoTabulato>& tab = c.PuntiTabulati();
        const int n = static_cast<int>(punti.size()), corde = chiusa ? n : n - 1;
        if (tab.GetSize() == 0 || corde < 1) return true;
        const double limite = 3 * m_tolleranza;
        auto distanza = [&](const PuntoTabulato& q, int j) {
            const CPuntoXYZ &a = punti[j], &b = punti[(j + 1) % n];
            return DistanzaDallaCorda(q.x, q.y, a.x, a.y, b.x, b.y);
        };
        // The tabulated points run along the chords: each is looked for near the last one's
        // chord, and over all of them only where it is not there.
        int j = 0;
        for (INT_PTR i = 0; i < tab.GetSize(); ++i) {
            double migliore = std::numeric_limits<double>::infinity();
            int dove = j;
            for (int d = -8; d <= 8; ++d) {
                int k = j + d;
                if (chiusa) k = ((k % corde) + corde) % corde;
                else if (k < 0 || k >= corde) continue;
                const double v = distanza(tab[i], k);
                if (v < migliore) migliore = v, dove = k;
            }
            if (migliore > limite)
                for (int k = 0; k < corde; ++k) {
                    const double v = distanza(tab[i], k);
                    if (v < migliore) migliore = v, dove = k;
                }
            if (!(migliore <= limite)) return false;
            j = dove;
        }
        return true;
    }

    // The points lying on the line of their neighbours (within a hair: no tolerance spent) left out.
    static void TogliPuntiAllineati(std::vector<CPuntoXYZ>& punti, bool chiusa)
    {
        auto allineato = [](const CPuntoXYZ& a, const CPuntoXYZ& p, const CPuntoXYZ& b) {
            const double lato = std::hypot(b.x - a.x, b.y - a.y);
            return lato > 0 && DistanzaDallaCorda(p.x, p.y, a.x, a.y, b.x, b.y) <= 1e-9 * std::max(1.0, lato) &&
                   (p.x - a.x) * (b.x - p.x) + (p.y - a.y) * (b.y - p.y) > 0;
        };
        std::vector<CPuntoXYZ> tenuti;
        for (const CPuntoXYZ& p : punti) {
            while (tenuti.size() >= 2 && allineato(tenuti[tenuti.size() - 2], tenuti.back(), p)) tenuti.pop_back();
            tenuti.push_back(p);
        }
        if (chiusa)
            while (tenuti.size() > 3) {
                if (allineato(tenuti[tenuti.size() - 2], tenuti.back(), tenuti.front())) tenuti.pop_back();
                else if (allineato(tenuti.back(), tenuti.front(), tenuti[1])) tenuti.erase(tenuti.begin());
                else break;
            }
        punti.swap(tenuti);
    }

    // A spline becomes the program's curve through its fit points, or through points taken on
    // it; a curve that cannot be built, or a closed one that strays from the points taken on the
    // spline (past its sharp corners), falls back to segments through the same points.
    template <class Metti>
    void EmettiSpline(const Primitiva& p, const Affine& m, Metti& metti)
    {
        std::vector<CPuntoXYZ> punti;
        auto aggiungi = [&](double x, double y) {
            double xo, yo;
            m.Applica(x, y, xo, yo);
            if (!std::isfinite(xo) || !std::isfinite(yo)) return;
            if (!punti.empty() && std::fabs(punti.back().x - xo) < 1e-12 && std::fabs(punti.back().y - yo) < 1e-12) return;
            punti.emplace_back(xo, yo, 0);
        };
        // The control points and knots, where the file gives them, are the spline itself; its fit
        // points only where they are all it has.
        const bool controllo = !p.controllo.empty() && NodiValidi(p, p.controllo);
        const bool suSpline = controllo || (!p.puntiPassaggio && NodiValidi(p, p.vertici));
        if (!suSpline) {
            for (const auto& v : p.vertici) aggiungi(v.x, v.y);
            if (!p.puntiPassaggio && !p.vertici.empty()) ++m_scartati["SPLINE (control polygon)"];
        } else {
            const std::vector<Primitiva::Vertice>& poli = controllo ? p.controllo : p.vertici;
            // Points on every knot span, its ends included, so that corners at knots are kept;
            // each span cut until every chord keeps within the tolerance of the spline.
            const int n = static_cast<int>(poli.size());
            auto punto = [&](double u, double& xo, double& yo) {
                double x, y;
                PuntoSpline(p, poli, u, x, y);
                m.Applica(x, y, xo, yo);
            };
            auto tieni = [&](double xo, double yo) {
                if (!std::isfinite(xo) || !std::isfinite(yo)) return;
                if (!punti.empty() && std::fabs(punti.back().x - xo) < 1e-12 && std::fabs(punti.back().y - yo) < 1e-12) return;
                punti.emplace_back(xo, yo, 0);
            };
            struct Tratto
            {
                double u0, x0, y0, u1, x1, y1;
                int profondita;
            };
            std::vector<Tratto> pila;
            for (int j = p.grado; j < n && punti.size() < kPuntiSplineMassimi; ++j) {
                const double a = p.nodi[j], b = p.nodi[j + 1];
                if (!(b > a)) continue;
                // Four pieces to start with, so that no turn hides between the points looked at.
                double x0, y0;
                punto(a, x0, y0);
                tieni(x0, y0);
                for (int i = 4; i >= 1; --i) {
                    const double u0 = a + (b - a) * (i - 1) / 4, u1 = i == 4 ? b : a + (b - a) * i / 4;
                    double xa, ya, xb, yb;
                    punto(u0, xa, ya);
                    punto(u1, xb, yb);
                    pila.push_back({u0, xa, ya, u1, xb, yb, 0});
                }
                while (!pila.empty() && punti.size() < kPuntiSplineMassimi) {
                    const Tratto t = pila.back();
                    pila.pop_back();
                    double scarto = 0;
                    double xm = 0, ym = 0;
                    for (const double f : {0.5, 0.25, 0.75}) {
                        double x, y;
                        punto(t.u0 + (t.u1 - t.u0) * f, x, y);
                        if (f == 0.5) xm = x, ym = y;
                        scarto = std::max(scarto, DistanzaDallaCorda(x, y, t.x0, t.y0, t.x1, t.y1));
                    }
                    if (scarto > m_tolleranza && t.profondita < 30 && std::isfinite(scarto)) {
                        const double um = (t.u0 + t.u1) / 2;
                        pila.push_back({um, xm, ym, t.u1, t.x1, t.y1, t.profondita + 1});
                        pila.push_back({t.u0, t.x0, t.y0, um, xm, ym, t.profondita + 1});
                        continue;
                    }
                    tieni(t.x1, t.y1);
                }
                pila.clear();
            }
        }
        bool chiusa = p.chiusa;
        if (punti.size() > 2 && std::fabs(punti.front().x - punti.back().x) < 1e-9 &&
            std::fabs(punti.front().y - punti.back().y) < 1e-9) {
            punti.pop_back();
            chiusa = true;
        }
        if (punti.size() < 2) return;
        if (punti.size() < static_cast<std::size_t>(MAX_NODI_CURVA)) {
            // The curve takes its nodes last first.
            std::reverse(punti.begin(), punti.end());
            auto* c = new CCurva(punti.data(), static_cast<int>(punti.size()), m_tipoCurva, chiusa, m_tolleranza, 0.01, 5, true);
            // A closed spline is an outline to cut: taken as the file draws it, not swung past it.
            const bool costruita = c->Tipo() == ENTE_CURVA;
            if (costruita && (!chiusa || !suSpline || SeguePunti(*c, punti, chiusa))) {
                metti(c);
                return;
            }
            delete c;
            // Its straight runs as one segment each, as a drawn outline has them.
            if (costruita) TogliPuntiAllineati(punti, chiusa);
        }
        std::reverse(punti.begin(), punti.end());
        for (std::size_t i = 0; i + 1 < punti.size(); ++i)
            metti(new CSegmento(punti[i].x, punti[i].y, 0, punti[i + 1].x, punti[i + 1].y, 0));
        if (chiusa) metti(new CSegmento(punti.back().x, punti.back().y, 0, punti[0].x, punti[0].y, 0));
    }

    // An insert becomes a block of the program holding its members where they stand, or, when
    // blocks are exploded, the members themselves.
    template <class Metti>
    void EmettiInserto(const Primitiva& p, const Affine& m, const std::string& livello, int aci, int stile, int profondita,
                       Metti& metti)
    {
        auto it = m_blocchi.find(p.testo);
        if (it == m_blocchi.end()) {
            ++m_scartati["INSERT (no block)"];
            return;
        }
        // A block met again below itself would insert itself without end.
        if (profondita >= kProfonditaMassimaBlocchi || m_attivi.count(p.testo)) {
            ++m_scartati["INSERT (recursive)"];
            return;
        }
        const double colonne = p.v[5], righe = p.v[6];
        if (colonne * righe > kRipetizioniMassimeInserto) {
            ++m_scartati["INSERT (array)"];
            return;
        }
        const Blocco& b = it->second;
        m_attivi.insert(p.testo);
        const double cs = std::cos(p.v[4]), sn = std::sin(p.v[4]);
        const bool esplodi = (m_opzioni & PATHMORPH_ESPLODI_BLOCCHI) != 0;
        const CString nome = NomeNelDisegno(p.testo, "BLOCK");
        for (int r = 0; r < static_cast<int>(righe) && !m_fermato; ++r)
            for (int c = 0; c < static_cast<int>(colonne) && !m_fermato; ++c) {
                if (++m_posizionamenti > kPosizionamentiMassimi || m_enti >= kEntiMassimi) {
                    ++m_scartati["INSERT (limit)"];
                    m_attivi.erase(p.testo);
                    return;
                }
                // Array offsets run along the insert's rotated axes.
                const double ox = c * p.v[7], oy = r * p.v[8];
                Affine locale;
                locale.a = cs * p.v[2];
                locale.b = -sn * p.v[3];
                locale.c = sn * p.v[2];
                locale.d = cs * p.v[3];
                locale.tx = p.v[0] + cs * ox - sn * oy - (locale.a * b.bx + locale.b * b.by);
                locale.ty = p.v[1] + sn * ox + cs * oy - (locale.c * b.bx + locale.d * b.by);
                const Affine totale = m.Dopo(locale);
                CBlocco* blocco = nullptr;
                CBlocco* fuori = m_destinazione;
                if (!esplodi) {
                    double x, y;
                    totale.Applica(b.bx, b.by, x, y);
                    blocco = new CBlocco(nome, x, y);
                    m_destinazione = blocco;
                }
                for (const Primitiva& q : b.enti) Emetti(q, totale, livello, aci, stile, profondita + 1);
                m_destinazione = fuori;
                if (!blocco) continue;
                if (blocco->SottoEnti()->GetSize() == 0) {
                    delete blocco;
                    continue;
                }
                blocco->Ricalcola();
                metti(blocco);
            }
        m_attivi.erase(p.testo);
    }

    int m_opzioni;
    FunzioneProgressoPathmorph m_progresso;
    void* m_contesto;
    long m_passo = 1;
    long m_letti = 0;
    bool m_fermato = false;
    CVantrelDoc m_doc;
    std::unordered_map<std::string, InfoLivello> m_livelli;
    int m_prossimoLivello = kPrimoNumeroLivello;
    std::unordered_map<std::string, Blocco> m_blocchi;
    std::vector<std::string> m_ordineBlocchi;
    Blocco* m_bloccoCorrente = nullptr;
    bool m_bloccoScartato = false;
    int m_spazio = 0; // 1 inside *Model_Space, 2 inside *Paper_Space
    std::vector<Primitiva> m_insertiModello;
    std::unique_ptr<Primitiva> m_inCorso;
    std::unordered_set<std::string> m_attivi;
    CBlocco* m_destinazione = nullptr; // the block being filled, none for the layers
    std::string m_livelloQuota;        // while a dimension's lines are placed: its layer
    DL_Dxf* m_dxf = nullptr;
    bool m_datiAcad = false, m_prossimoFattore = false;
    double m_fattoreQuota = 1;
    std::string m_pezziMText;
    bool m_campitura = false;
    std::string m_livelloCampitura;
    int m_coloreCampitura = 256;
    double m_specchioCampitura = 0; // the hatch's plane seen from below
    std::map<std::string, long long> m_scartati;
    std::map<std::string, std::vector<double>> m_tipiLinea;   // by upper-case name: the pattern
    std::vector<double> m_trattini;
    std::string m_ultimoTipo;
    int m_ultimoStile = 0;
    std::map<std::string, long long> m_tipiNonResi;
    std::map<std::string, long long> m_corretti;            // carried, but set right on the way
    std::set<std::string> m_nomiAccorciati;
    std::map<std::string, long long> m_immagini;           // by the definition's handle
    std::map<std::string, std::string> m_fileImmagini;
    long long m_scartati3D = 0;
    long long m_enti = 0;
    long long m_posizionamenti = 0;
    double m_unita = 1;
    bool m_utf8 = false;
    int m_tipoCurva = 0;
    double m_tolleranza = 0.01;
    COLORREF m_coloreTesto = 0;       // the colour of the entity being placed
    bool m_angoloMTextInRadianti = false;
};

} // namespace

} // namespace pathmorph

int ImportaDXF(const char* sorgente, const char* destinazione, int opzioni, FunzioneProgressoPathmorph progresso,
               void* contesto)
{
    using namespace pathmorph;
    if (!sorgente || !*sorgente) return PATHMORPH_INGRESSO_MANCANTE;
    if (!destinazione || !*destinazione || std::strlen(destinazione) >= PATHMORPH_LUNGHEZZA_PERCORSO)
        return PATHMORPH_USCITA_NON_SCRITTA;
    if (std::strlen(sorgente) >= PATHMORPH_LUNGHEZZA_PERCORSO) return PATHMORPH_INGRESSO_ILLEGGIBILE;
    // The paths are the program's Windows-1252 text; the file system holds its own names.
    const std::string nativo = NomeNelFileSystem(sorgente), nativoDestinazione = NomeNelFileSystem(destinazione);
    struct stat info{};
    if (::stat(nativo.c_str(), &info) != 0) return errno == ENOENT ? PATHMORPH_INGRESSO_MANCANTE : PATHMORPH_INGRESSO_ILLEGGIBILE;
    if (!S_ISREG(info.st_mode)) return PATHMORPH_INGRESSO_ILLEGGIBILE;
    // No DWG reader here: such drawings have to be saved as DXF first.
    if (FiniscePerDwg(sorgente)) return PATHMORPH_INGRESSO_ILLEGGIBILE;
    // Texts could not be measured: the fonts would abort the process.
    if (!GraficaPresente()) return PATHMORPH_SERVE_GRAFICA;
    try {
        // The conversion runs after the caller's GUI code: see Avanza.
        PulisciRegistriVettoriali();
        std::string dati;
        if (!LeggiTutto(nativo.c_str(), dati)) return PATHMORPH_INGRESSO_ILLEGGIBILE;
        Controllo controllo = ControllaFile(dati);
        if (controllo.esito != PATHMORPH_OK) return controllo.esito;
        dati.clear();
        dati.shrink_to_fit();

        // Every text of the drawing is made with the fonts of one folder: its setting is read
        // once, not once a text (the reading was a fifth of a text's making).
        struct CartellaFontImportazione
        {
            const CString prima = CartellaFontImpostata();
            CartellaFontImportazione()
            {
                if (prima.IsEmpty()) ImpostaCartellaFont(LeggiPercorsoFont());
            }
            ~CartellaFontImportazione() { ImpostaCartellaFont(prima); }
        } cartellaFont;
        const SessioneTesti sessioneTesti;
        auto lettore = std::make_unique<Lettore>(opzioni, progresso, contesto, controllo.entiStimati);
        lettore->ContaCorretti("LWPOLYLINE (vertex count)", controllo.polilineeCorrette);
        {
            DxfAzzerato dxf;
            lettore->ImpostaDxf(dxf.dxf);
            if (!LeggiAPezzi(controllo, *dxf.dxf, *lettore)) LeggiConDxflib(*dxf.dxf, std::move(controllo.testo), lettore.get());
        }
        if (!lettore->Fermato()) lettore->Completa();
        if (lettore->Fermato()) {
            std::remove(nativoDestinazione.c_str());
            return PATHMORPH_INTERROTTO;
        }
        CVantrelDoc& doc = lettore->Documento();
        doc.nota = lettore->Resoconto();
        if (!doc.ScriviDisegno(destinazione, 0, false)) {
            std::remove(nativoDestinazione.c_str());
            return PATHMORPH_USCITA_NON_SCRITTA;
        }
        if (lettore->Enti() == 0) return PATHMORPH_NESSUN_ENTE;
        if (!controllo.fineFile) return PATHMORPH_FILE_RECUPERATO;
        if (lettore->Scartati3D()) return PATHMORPH_ENTI_3D_SCARTATI;
        return PATHMORPH_OK;
    } catch (...) {
        std::remove(nativoDestinazione.c_str());
        return PATHMORPH_FILE_CORROTTO;
    }
}
