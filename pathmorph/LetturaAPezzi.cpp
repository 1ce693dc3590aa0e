// A large entities section read by dxflib in pieces on several threads, the calls of each piece
// made again on the drawing's reader in the file's order.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include "platform/core/Parallelo.h"
#include "platform/core/RegistriVettoriali.h"
#include "pathmorph/detail/Importazione.h"
#include "pathmorph/detail/Lettura.h"
#include "pathmorph/detail/LetturaDxflib.h"

namespace pathmorph {
namespace {

// One call dxflib made while reading a piece, kept to be made again on the drawing's reader in
// the file's order. Attributes and extrusion dxflib had not set within the piece stay as the
// reader has them from the piece before.
struct EventoDXF
{
    DL_Attributes attributi;
    double estrusione[4];
    std::function<void(LettoreDxf&)> azione;
};

const char* const kAttributiNonDati = "\x01\x02pathmorph\x03";

// An edge's fields but its flags.
template <class Da, class A>
void CopiaCampiBordo(const Da& d, A& a)
{
    a.type = d.type;
    a.x1 = d.x1, a.y1 = d.y1, a.x2 = d.x2, a.y2 = d.y2, a.cx = d.cx, a.cy = d.cy, a.radius = d.radius;
    a.angle1 = d.angle1, a.angle2 = d.angle2, a.mx = d.mx, a.my = d.my, a.ratio = d.ratio;
    a.degree = d.degree, a.nKnots = d.nKnots, a.nControl = d.nControl, a.nFit = d.nFit;
    a.controlPoints = d.controlPoints, a.fitPoints = d.fitPoints, a.vertices = d.vertices;
    a.knots = d.knots, a.weights = d.weights;
    a.startTangentX = d.startTangentX, a.startTangentY = d.startTangentY;
    a.endTangentX = d.endTangentX, a.endTangentY = d.endTangentY;
}

class Registratore final : public DL_CreationAdapter
{
public:
    Registratore(std::vector<EventoDXF>& eventi, int commentiDaSaltare) : m_eventi(eventi), m_saltaCommenti(commentiDaSaltare)
    {
        setAttributes(DL_Attributes(kAttributiNonDati, 0, 0, "", 1.0));
        const double nan = std::numeric_limits<double>::quiet_NaN();
        setExtrusion(nan, nan, nan, nan);
    }

#define PATHMORPH_REGISTRA(nome, Tipo) \
    void nome(const Tipo& d) override { Registra([d](LettoreDxf& l) { l.nome(d); }); }
// A dimension's block is named among dxflib's values of the piece, gone when the call is made again.
#define PATHMORPH_REGISTRA_QUOTA(nome, Tipo) \
    void nome(const DL_DimensionData& q, const Tipo& d) override \
    { \
        Registra([q, dati = DatiDi(q, d), blocco = BloccoQuota(m_dxf)](LettoreDxf& l) { l.AggiungiQuota(q, dati, blocco); }); \
    }
    PATHMORPH_REGISTRA(addLayer, DL_LayerData)
    PATHMORPH_REGISTRA(addLinetype, DL_LinetypeData)
    PATHMORPH_REGISTRA(addBlock, DL_BlockData)
    PATHMORPH_REGISTRA(addPoint, DL_PointData)
    PATHMORPH_REGISTRA(addLine, DL_LineData)
    // Their values are judged as written while dxflib holds them.
    void addArc(const DL_ArcData& d) override
    {
        Registra([d, valido = NumeriFinitiDxf(m_dxf, {40, 50, 51})](LettoreDxf& l) { l.AggiungiArco(d, valido); });
    }
    void addCircle(const DL_CircleData& d) override
    {
        Registra([d, valido = NumeriFinitiDxf(m_dxf, {40})](LettoreDxf& l) { l.AggiungiCerchio(d, valido); });
    }
    PATHMORPH_REGISTRA(addEllipse, DL_EllipseData)
    PATHMORPH_REGISTRA(addPolyline, DL_PolylineData)
    PATHMORPH_REGISTRA(addVertex, DL_VertexData)
    PATHMORPH_REGISTRA(addSpline, DL_SplineData)
    PATHMORPH_REGISTRA(addControlPoint, DL_ControlPointData)
    PATHMORPH_REGISTRA(addFitPoint, DL_FitPointData)
    PATHMORPH_REGISTRA(addKnot, DL_KnotData)
    PATHMORPH_REGISTRA(addText, DL_TextData)
    PATHMORPH_REGISTRA(addMText, DL_MTextData)
    PATHMORPH_REGISTRA(addInsert, DL_InsertData)
    PATHMORPH_REGISTRA(addXLine, DL_XLineData)
    PATHMORPH_REGISTRA(addRay, DL_RayData)
    PATHMORPH_REGISTRA(addTrace, DL_TraceData)
    PATHMORPH_REGISTRA(addSolid, DL_SolidData)
    PATHMORPH_REGISTRA(add3dFace, DL_3dFaceData)
    PATHMORPH_REGISTRA(addHatch, DL_HatchData)
    PATHMORPH_REGISTRA(addHatchLoop, DL_HatchLoopData)
    PATHMORPH_REGISTRA(addImage, DL_ImageData)
    PATHMORPH_REGISTRA(linkImage, DL_ImageDefData)
    PATHMORPH_REGISTRA(addLeader, DL_LeaderData)
    PATHMORPH_REGISTRA(addLeaderVertex, DL_LeaderVertexData)
    PATHMORPH_REGISTRA_QUOTA(addDimAlign, DL_DimAlignedData)
    PATHMORPH_REGISTRA_QUOTA(addDimLinear, DL_DimLinearData)
    PATHMORPH_REGISTRA_QUOTA(addDimRadial, DL_DimRadialData)
    PATHMORPH_REGISTRA_QUOTA(addDimDiametric, DL_DimDiametricData)
    PATHMORPH_REGISTRA_QUOTA(addDimAngular, DL_DimAngular2LData)
    PATHMORPH_REGISTRA_QUOTA(addDimAngular3P, DL_DimAngular3PData)
    PATHMORPH_REGISTRA_QUOTA(addDimOrdinate, DL_DimOrdinateData)
#undef PATHMORPH_REGISTRA
#undef PATHMORPH_REGISTRA_QUOTA
    void addLinetypeDash(double lunghezza) override { Registra([lunghezza](LettoreDxf& l) { l.addLinetypeDash(lunghezza); }); }
    void ImpostaDxf(DL_Dxf* dxf) { m_dxf = dxf; }
    void addXDataApp(const std::string& app) override { Registra([app](LettoreDxf& l) { l.addXDataApp(app); }); }
    void addXDataInt(int codice, int valore) override { Registra([codice, valore](LettoreDxf& l) { l.addXDataInt(codice, valore); }); }
    void addXDataReal(int codice, double valore) override
    {
        Registra([codice, valore](LettoreDxf& l) { l.addXDataReal(codice, valore); });
    }
    // dxflib leaves the flags an edge does not use unset: they are kept as bytes, never by a copy
    // of dxflib's own type, which would load them as flags.
    void addHatchEdge(const DL_HatchEdgeData& d) override
    {
        struct Bordo
        {
            unsigned char defined, ccw, rational, periodic;
            int type;
            double x1, y1, x2, y2, cx, cy, radius, angle1, angle2, mx, my, ratio;
            unsigned int degree, nKnots, nControl, nFit;
            std::vector<std::vector<double>> controlPoints, fitPoints, vertices;
            std::vector<double> knots, weights;
            double startTangentX, startTangentY, endTangentX, endTangentY;
        } b{};
        std::memcpy(&b.defined, &d.defined, 1);
        std::memcpy(&b.ccw, &d.ccw, 1);
        std::memcpy(&b.rational, &d.rational, 1);
        std::memcpy(&b.periodic, &d.periodic, 1);
        CopiaCampiBordo(d, b);
        Registra([b = std::move(b)](LettoreDxf& l) {
            DL_HatchEdgeData e;
            e.defined = b.defined != 0, e.ccw = b.ccw != 0, e.rational = b.rational != 0, e.periodic = b.periodic != 0;
            CopiaCampiBordo(b, e);
            l.addHatchEdge(e);
        });
    }
    void endBlock() override { Registra([](LettoreDxf& l) { l.endBlock(); }); }
    void endSequence() override { Registra([](LettoreDxf& l) { l.endSequence(); }); }
    void addMTextChunk(const std::string& testo) override { Registra([testo](LettoreDxf& l) { l.addMTextChunk(testo); }); }
    // The piece's own copy of the comments before the section was read once already.
    void addComment(const std::string& commento) override
    {
        if (m_saltaCommenti > 0) {
            --m_saltaCommenti;
            return;
        }
        Registra([commento](LettoreDxf& l) { l.addComment(commento); });
    }

private:
    template <class F>
    void Registra(F&& azione)
    {
        EventoDXF e{attributes, {}, std::forward<F>(azione)};
        const DL_Extrusion* estrusione = getExtrusion();
        estrusione->getDirection(e.estrusione);
        e.estrusione[3] = estrusione->getElevation();
        m_eventi.push_back(std::move(e));
    }

    std::vector<EventoDXF>& m_eventi;
    int m_saltaCommenti;
    DL_Dxf* m_dxf = nullptr;
};

void Riproduci(EventoDXF& e, LettoreDxf& lettore)
{
    if (e.attributi.getLayer() != kAttributiNonDati) lettore.setAttributes(e.attributi);
    if (!std::isnan(e.estrusione[0]))
        lettore.setExtrusion(e.estrusione[0], e.estrusione[1], e.estrusione[2], e.estrusione[3]);
    e.azione(lettore);
}

int g_filiLettura = 0;
long g_entiPerPezzo = 0;
std::atomic<long> g_lettureAPezzi{0};

void LeggiPezzo(const Controllo& c, std::size_t da, std::size_t a, std::vector<EventoDXF>& eventi)
{
    // A helper thread starts with its creator's registers, upper halves in use after GUI code.
    PulisciRegistriVettoriali();
    std::string testo;
    testo.reserve(c.premessa.size() + (a - da) + 24);
    testo.append(c.premessa).append(c.testo, da, a - da).append("0\nENDSEC\n0\nEOF\n");
    Registratore registratore(eventi, c.commentiPremessa);
    DxfAzzerato lettore;
    registratore.ImpostaDxf(lettore.dxf);
    LeggiConDxflib(*lettore.dxf, std::move(testo), &registratore);
}

} // namespace

// A large entities section is read by dxflib in pieces on several threads, each piece's calls
// kept and made again on the drawing's reader in the file's order, as soon as the piece is
// there; the rest of the file is read here. False: the file is not read this way.
bool LeggiAPezzi(const Controllo& c, DL_Dxf& dxf, LettoreDxf& lettore)
{
    // The processors this process may use: pinned to one core, the file is read in one go (the
    // pieces' calls, kept and made again, cost more than they save there).
    const unsigned fili = g_filiLettura > 0 ? static_cast<unsigned>(g_filiLettura)
                                            : static_cast<unsigned>(std::clamp(parallelo::FiliMassimi(), 1, 8));
    const std::size_t perPezzo = g_entiPerPezzo > 0 ? static_cast<std::size_t>(g_entiPerPezzo) : 2000;
    if (c.inizi.empty() || fili < 2 || (g_entiPerPezzo <= 0 && c.inizi.size() < 4 * perPezzo)) return false;
    std::vector<std::pair<std::size_t, std::size_t>> pezzi;
    for (std::size_t i = 0; i < c.inizi.size(); i += perPezzo)
        pezzi.emplace_back(c.inizi[i], i + perPezzo < c.inizi.size() ? c.inizi[i + perPezzo] : c.chiusura);
    ++g_lettureAPezzi;
    LeggiConDxflib(dxf, c.testo.substr(0, c.dopoApertura), &lettore);
    const std::size_t n = pezzi.size();
    std::vector<std::vector<EventoDXF>> eventi(n);
    std::vector<char> pronti(n, 0);
    std::vector<std::exception_ptr> errori(n);
    std::mutex mutex;
    std::condition_variable cambiato;
    std::size_t prossimo = 0, riprodotti = 0;
    bool basta = false;
    const std::size_t finestra = 3 * static_cast<std::size_t>(fili);
    auto lavora = [&] {
        for (;;) {
            std::size_t k;
            {
                std::unique_lock<std::mutex> blocco(mutex);
                cambiato.wait(blocco, [&] { return basta || prossimo >= n || prossimo < riprodotti + finestra; });
                if (basta || prossimo >= n) return;
                k = prossimo++;
            }
            try {
                LeggiPezzo(c, pezzi[k].first, pezzi[k].second, eventi[k]);
            } catch (...) {
                errori[k] = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> blocco(mutex);
                pronti[k] = 1;
            }
            cambiato.notify_all();
        }
    };
    std::vector<std::thread> lavoratori;
    struct Congedo
    {
        std::mutex& mutex;
        std::condition_variable& cambiato;
        bool& basta;
        std::vector<std::thread>& lavoratori;
        ~Congedo()
        {
            {
                std::lock_guard<std::mutex> blocco(mutex);
                basta = true;
            }
            cambiato.notify_all();
            for (std::thread& t : lavoratori) t.join();
        }
    } congedo{mutex, cambiato, basta, lavoratori};
    try {
        for (unsigned i = 0; i < fili; ++i) lavoratori.emplace_back(lavora);
    } catch (const std::system_error&) {
        // Fewer threads than asked: those started do the work, or this one alone.
    }
    for (std::size_t k = 0; k < n && !lettore.Fermato(); ++k) {
        if (lavoratori.empty()) {
            LeggiPezzo(c, pezzi[k].first, pezzi[k].second, eventi[k]);
        } else {
            std::unique_lock<std::mutex> blocco(mutex);
            while (!pronti[k]) {
                if (cambiato.wait_for(blocco, std::chrono::milliseconds(100)) != std::cv_status::timeout) continue;
                blocco.unlock();
                const bool fermo = lettore.Interroga();
                blocco.lock();
                if (fermo) break;
            }
            if (lettore.Fermato()) break;
        }
        if (errori[k]) std::rethrow_exception(errori[k]);
        for (EventoDXF& e : eventi[k]) {
            if (lettore.Fermato()) break;
            Riproduci(e, lettore);
        }
        std::vector<EventoDXF>().swap(eventi[k]);
        {
            std::lock_guard<std::mutex> blocco(mutex);
            ++riprodotti;
        }
        cambiato.notify_all();
    }
    if (!lettore.Fermato()) LeggiConDxflib(dxf, c.testo.substr(c.chiusura), &lettore);
    return true;
}

void ImpostaLetturaAPezzi(int fili, long entiPerPezzo)
{
    g_filiLettura = fili;
    g_entiPerPezzo = entiPerPezzo;
}

long LettureAPezzi() { return g_lettureAPezzi; }

} // namespace pathmorph
