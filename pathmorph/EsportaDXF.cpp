// The native drawing into DXF: the document's reader reads the file, dxflib writes each layer
// and entity in R12 or 2000 form through one buffered writer.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include "blocks/CBlocco.h"
#include "blocks/hatch/CCampitura.h"
#include "blocks/Registra.h"
#include "dimensions/CQuota.h"
#include "dimensions/Registra.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CCurva.h"
#include "entities/CTesto.h"
#include "text/entity/CTestoDWG.h"
#include "text/entity/GlifiTesto.h"
#include "text/entity/RecordTesto.h"
#include "pathmorph/Pathmorph.h"
#include "pathmorph/detail/Geometria.h"
#include "pathmorph/detail/ScrittoreDxf.h"
#include "platform/core/InfoFile.h"

namespace pathmorph {

namespace {
bool g_scriviConDxflib = false;
} // namespace

void ImpostaScrittoreDxflib(bool dxflib) { g_scriviConDxflib = dxflib; }
bool ScriviConDxflib() { return g_scriviConDxflib; }

namespace {

bool FiniscePer(const char* percorso, const char* estensione)
{
    const std::size_t n = std::strlen(percorso), e = std::strlen(estensione);
    return n >= e && strncasecmp(percorso + n - e, estensione, e) == 0;
}

double Gradi(double radianti) { return radianti * 180 / kPi; }

// Layer and block names hold none of the characters DXF keeps for itself, and each is unique.
std::string NomeUnico(std::string nome, const std::string& seVuoto, std::set<std::string>& usati)
{
    for (char& c : nome)
        if (std::strchr("<>/\\\":;?*|=`", c) || static_cast<unsigned char>(c) < 32) c = '_';
    if (nome.empty()) nome = seVuoto;
    std::string unico = nome;
    for (int i = 2; !usati.insert(unico).second; ++i) unico = nome + "_" + std::to_string(i);
    return unico;
}

// The program's line styles 1-4 as DXF line types, in millimetres and in the program's proportions.
struct TipoLinea
{
    const char* nome;
    const char* descrizione;
    std::vector<double> trattini;
};
const TipoLinea kTipiLinea[] = {{"DASHED", "__ __ __", {6, -3}},
                                {"DOT", ". . . .", {0, -2}},
                                {"DASHDOT", "__ . __ .", {6, -3, 0, -3}},
                                {"DIVIDE", "__ . . __", {6, -3, 0, -3, 0, -3}}};

std::string NomeTipoLinea(int stile)
{
    if (stile >= 1 && stile <= 4) return kTipiLinea[stile - 1].nome;
    // Sparse dots are dots in DXF.
    return stile == 10 ? "DOT" : "CONTINUOUS";
}

std::string NomeLivello(const CLivello& l, std::set<std::string>& usati)
{
    return NomeUnico(l.numero == 0 && l.nome == "0" ? "0" : std::string(static_cast<const char*>(l.nome)),
                     "L" + std::to_string(l.numero), usati);
}

// Each block of the drawing is one BLOCK, its members moved so that its insertion point is the
// base point, and one INSERT there; nested blocks are inserts inside their parent's BLOCK.
// Blocks deeper than the nesting limit go as their members.
constexpr int kProfonditaBlocchi = 16;

struct BloccoScritto
{
    CBlocco* blocco;
    std::string nome;
};

// The drawing's block definitions by name (the first of each name), which references copy.
using DefinizioniBlocchi = std::unordered_map<std::string, CBlocco*>;

DefinizioniBlocchi Definizioni(CVantrelDoc& doc)
{
    DefinizioniBlocchi r;
    if (CLivello* l = doc.TrovaLivello(LIVELLO_BLOCCHI))
        for (INT_PTR i = 0; i < l->enti.GetSize(); ++i)
            if (auto* b = dynamic_cast<CBlocco*>(l->enti[i]); b && !b->cancellato)
                r.emplace(std::string(b->nome.GetString(), static_cast<std::size_t>(b->nome.GetLength())), b);
    return r;
}

// The definition a block placed as a reference copies, or null.
CBlocco* DefinizioneDi(const CBlocco* b, const DefinizioniBlocchi& definizioni)
{
    if (b->codice.IsEmpty() || (b->tipoBlocco != BLOCCO_RIFERIMENTO && !b->scriviComeRiferimento)) return nullptr;
    const auto it = definizioni.find(std::string(b->codice.GetString(), static_cast<std::size_t>(b->codice.GetLength())));
    return it == definizioni.end() || it->second == b ? nullptr : it->second;
}

void RaccogliBlocchi(CEnte* e, int profondita, std::set<std::string>& usati, std::vector<BloccoScritto>& ordine,
                     std::unordered_map<const CEnte*, std::string>& nomi, const DefinizioniBlocchi& definizioni,
                     std::unordered_map<const CEnte*, const CEnte*>& riferimenti)
{
    if (e->Tipo() != ENTE_BLOCCO || profondita >= kProfonditaBlocchi || nomi.count(e) || riferimenti.count(e)) return;
    auto* b = static_cast<CBlocco*>(e);
    // An ellipse is an entity of its own in DXF.
    if (b->BloccoEllisse()) return;
    // A reference is an INSERT of its definition's one BLOCK, with its own placement.
    if (CBlocco* d = DefinizioneDi(b, definizioni)) {
        RaccogliBlocchi(d, profondita + 1, usati, ordine, nomi, definizioni, riferimenti);
        if (nomi.count(d)) {
            riferimenti[e] = d;
            return;
        }
    }
    CArrayEnti* membri = b->SottoEnti();
    // Children first, so that every BLOCK an insert names stands above it.
    for (INT_PTR i = 0; i < membri->GetSize(); ++i)
        if (CEnte* m = membri->GetAt(i); m && !m->cancellato)
            RaccogliBlocchi(m, profondita + 1, usati, ordine, nomi, definizioni, riferimenti);
    std::string nome = NomeUnico(std::string(static_cast<const char*>(b->nome)), "BLOCCO", usati);
    nomi[e] = nome;
    ordine.push_back({b, nome});
}

// Dimensions go as DIMENSION entities over an anonymous block of their lines and text (2000 on);
// each gets its block's name here.
void RaccogliQuote(CEnte* e, std::vector<std::pair<CQuota*, std::string>>& ordine,
                   std::unordered_map<const CEnte*, std::string>& nomi, std::set<std::string>& usati)
{
    auto* q = dynamic_cast<CQuota*>(e);
    if (!q || nomi.count(e)) return;
    const int genere = q->Genere();
    if (genere != QUOTA_LINEARE && genere != QUOTA_RAGGIO && genere != QUOTA_DIAMETRO && genere != QUOTA_ANGOLARE) return;
    std::size_t n = ordine.size() + 1;
    while (usati.count("*D" + std::to_string(n))) ++n;
    std::string nome = "*D" + std::to_string(n);
    usati.insert(nome);
    nomi[e] = nome;
    ordine.emplace_back(q, std::move(nome));
}

class Scrittore
{
public:
    Scrittore(DL_Dxf& dxf, DL_WriterA& dw, bool r12, const std::unordered_map<const CEnte*, std::string>& blocchi,
              const std::unordered_map<const CEnte*, const CEnte*>& riferimenti)
        : m_dxf(dxf), m_dw(dw), m_r12(r12), m_blocchi(blocchi), m_riferimenti(riferimenti)
    {
    }

    long Scartati() const { return m_scartati; }
    // Entities of the layer's own style go "by layer"; -1 names every style.
    void StileLivello(int stile) { m_stileLivello = stile; }

    // A block's definition: its members on layer "0", which takes the insert's layer.
    void Definizione(CBlocco* b, const std::string& nome)
    {
        const CPuntoXYZ base = b->Inserimento();
        m_dxf.writeBlock(m_dw, DL_BlockData(nome, 0, 0.0, 0.0, 0.0));
        m_ox = base.x, m_oy = base.y;
        const int stileLivello = m_stileLivello;
        m_stileLivello = -1;
        CArrayEnti* membri = b->SottoEnti();
        for (INT_PTR i = 0; i < membri->GetSize(); ++i)
            if (CEnte* m = membri->GetAt(i); m && !m->cancellato) Ente(m, "0");
        m_ox = m_oy = 0;
        m_stileLivello = stileLivello;
        m_dxf.writeEndBlock(m_dw, nome);
    }

    // A dimension's block: its lines, arrows and text where they stand, coloured by the dimension;
    // its label as the R12 file has it, one text, not a text a letter.
    void DefinizioneQuota(CQuota* q, const std::string& nome)
    {
        m_dxf.writeBlock(m_dw, DL_BlockData(nome, 1, 0.0, 0.0, 0.0));
        const int stileLivello = m_stileLivello;
        m_stileLivello = -1;
        m_perBlocco = true;
        for (INT_PTR i = 0; i < q->membri.GetSize(); ++i)
            if (CEnte* m = q->membri.GetAt(i); m && !m->cancellato) Ente(m, "0");
        Etichetta(q->etichetta, "0");
        m_perBlocco = false;
        m_stileLivello = stileLivello;
        m_dxf.writeEndBlock(m_dw, nome);
    }

    void Quote(const std::unordered_map<const CEnte*, std::string>* quote) { m_quote = quote; }

    void Ente(CEnte* e, const std::string& livello)
    {
        if (auto it = m_quote ? m_quote->find(e) : std::unordered_map<const CEnte*, std::string>::const_iterator();
            m_quote && it != m_quote->end()) {
            Quota(static_cast<CQuota*>(e), it->second, livello);
            return;
        }
        if (auto r = m_riferimenti.find(e); r != m_riferimenti.end()) {
            // Mirrored references keep the sign of their scales.
            const auto* b = static_cast<const CBlocco*>(e);
            const CPuntoXYZ p = b->Inserimento();
            m_dxf.writeInsert(m_dw,
                              DL_InsertData(m_blocchi.at(r->second), p.x - m_ox, p.y - m_oy, 0, b->ScalaX(), b->ScalaY(), 1,
                                            Gradi(b->Angolo()), 1, 1, 0, 0),
                              DL_Attributes(livello, 256, -1, "BYLAYER", 1.0));
            return;
        }
        if (auto it = m_blocchi.find(e); it != m_blocchi.end()) {
            const CPuntoXYZ p = static_cast<CBlocco*>(e)->Inserimento();
            m_dxf.writeInsert(m_dw, DL_InsertData(it->second, p.x - m_ox, p.y - m_oy, 0, 1, 1, 1, 0, 1, 1, 0, 0),
                              DL_Attributes(livello, 256, -1, "BYLAYER", 1.0));
            return;
        }
        if (e->Tipo() == ENTE_BLOCCO && static_cast<CBlocco*>(e)->BloccoEllisse() && Ellisse(static_cast<CBlocco*>(e), livello))
            return;
        ElementoGeometrico g = e->geometria;
        // Inside a BLOCK the members stand relative to its base point.
        g.xc -= m_ox, g.x1 -= m_ox, g.x2 -= m_ox;
        g.yc -= m_oy, g.y1 -= m_oy, g.y2 -= m_oy;
        const DL_Attributes a(livello, m_perBlocco ? 0 : AciDaColore(e->colore), -1,
                              e->stile == m_stileLivello ? std::string("BYLAYER") : NomeTipoLinea(e->stile), 1.0);
        switch (e->Tipo()) {
        case ENTE_PUNTO:
            m_dxf.writePoint(m_dw, DL_PointData(g.xc, g.yc, g.zc), a);
            TipoLineaR12(a);
            break;
        case ENTE_SEGMENTO:
            m_dxf.writeLine(m_dw, DL_LineData(g.x1, g.y1, g.z1, g.x2, g.y2, g.z2), a);
            TipoLineaR12(a);
            break;
        case ENTE_CERCHIO:
            m_dxf.writeCircle(m_dw, DL_CircleData(g.xc, g.yc, 0, std::fabs(g.raggio)), a);
            TipoLineaR12(a);
            break;
        case ENTE_ARCO: {
            // An arc covers its angles counter-clockwise; a negative radius only says it is run
            // the other way.
            m_dxf.writeArc(m_dw, DL_ArcData(g.xc, g.yc, 0, std::fabs(g.raggio), Gradi(g.angolo1), Gradi(g.angolo2)), a);
            TipoLineaR12(a);
            break;
        }
        case ENTE_TESTO: {
            const CTesto* t = static_cast<const CTesto*>(e);
            const double h = t->altezza * 3 / 4;
            // Lifted a tenth of the height off its base line, across the line where it is turned.
            const double x = g.xc - std::sin(m_angoloTesto) * h / 10, y = g.yc + std::cos(m_angoloTesto) * h / 10;
            m_dxf.writeText(m_dw,
                            DL_TextData(x, y, 0, x, y, 0, h, 1, 0, 0, 0,
                                        // R12 and 2000 files are in the drawing's code page, Windows-1252 here.
                                        std::string(static_cast<const char*>(t->testo)),
                                        "Standard", m_angoloTesto),
                            a);
            break;
        }
        case ENTE_CURVA: Curva(static_cast<CCurva*>(e), livello, a); break;
        case ENTE_TESTODWG: TestoFormattato(static_cast<CTestoDWG*>(e), a); break;
        case ENTE_CAMPITURA:
            if (!m_r12 && Campitura(static_cast<CCampitura*>(e), a)) break;
            [[fallthrough]];
        default:
            // Blocks and other compound entities go as their members, placed where they stand;
            // a dimension also with its text.
            if (CArrayEnti* membri = e->SottoEnti(); membri && m_profondita < 16) {
                ++m_profondita;
                for (INT_PTR i = 0; i < membri->GetSize(); ++i)
                    if (CEnte* m = membri->GetAt(i); m && !m->cancellato) Ente(m, livello);
                if (auto* q = dynamic_cast<CQuota*>(e)) Etichetta(q->etichetta, livello);
                --m_profondita;
            } else {
                ++m_scartati;
            }
            break;
        }
    }

private:
    // A dimension's label: the one-character texts its letters may be, each after the one before
    // on its line, go out as one text (a word is not read as letters apart), turned along that
    // line where the label is turned; its other pieces as they are.
    void Etichetta(CArrayEnti& pezzi, const std::string& livello)
    {
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
            CEnte* m = pezzi.GetAt(i);
            if (!m || m->cancellato) continue;
            if (m->Tipo() != ENTE_TESTO) {
                Ente(m, livello);
                continue;
            }
            auto* primo = static_cast<CTesto*>(m);
            const CString proprio = primo->testo;
            CString riga = proprio;
            // A letter's box is narrower than its advance: a gap up to a third of the height is
            // the next letter's, up to a height a blank's (0.6 of the height) that has no piece.
            const double h = primo->altezza, vicino = std::fabs(h) * 0.3 + 1e-9, spazio = std::fabs(h) * 1.2;
            const double x0 = primo->geometria.xc, y0 = primo->geometria.yc;
            // The line's way: from the first letter to the second where that is a letter of the
            // same height across the line; along x otherwise.
            double ux = 1, uy = 0;
            if (i + 1 < pezzi.GetSize())
                if (CEnte* n = pezzi.GetAt(i + 1); n && !n->cancellato && n->Tipo() == ENTE_TESTO) {
                    const auto* t = static_cast<const CTesto*>(n);
                    const double dx = t->geometria.xc - x0, dy = t->geometria.yc - y0, lungo = std::hypot(dx, dy);
                    const double salto = lungo - primo->ingombro.Larghezza();
                    if (t->altezza == h && std::fabs(dy) > vicino && salto >= -vicino && salto <= spazio)
                        ux = dx / lungo, uy = dy / lungo;
                }
            double seguente = primo->ingombro.Larghezza();
            INT_PTR j = i + 1;
            for (; j < pezzi.GetSize(); ++j) {
                CEnte* n = pezzi.GetAt(j);
                if (!n || n->cancellato || n->Tipo() != ENTE_TESTO) break;
                const auto* t = static_cast<const CTesto*>(n);
                const double rx = t->geometria.xc - x0, ry = t->geometria.yc - y0;
                const double lungo = rx * ux + ry * uy, salto = lungo - seguente;
                if (t->altezza != h || std::fabs(ry * ux - rx * uy) > vicino || salto < -vicino || salto > spazio) break;
                if (salto > vicino) riga += ' ';
                riga += t->testo;
                seguente = lungo + t->ingombro.Larghezza();
            }
            primo->testo = riga;
            m_angoloTesto = std::atan2(uy, ux);
            Ente(primo, livello);
            m_angoloTesto = 0;
            primo->testo = proprio;
            i = j - 1;
        }
    }

    // The point an extension line of a linear dimension starts from: the far end of the
    // extension line that reaches the dimension line's end, before the style's gap from the
    // object was cut from it; the end itself where there is none (a line crossed square,
    // measured where the dimension line meets it).
    static CPuntoXYZ OrigineEstensione(const CQuota* q, const CPuntoXYZ& fine)
    {
        const double stacco = q->stile.accorciaLinee != 0 && q->stile.distanzaAccorcia > 0 ? q->stile.distanzaAccorcia : 0;
        auto origine = [&](double x, double y) {
            const double lungo = std::hypot(fine.x - x, fine.y - y);
            if (!(lungo > 0)) return CPuntoXYZ(x, y, 0);
            return CPuntoXYZ(x - (fine.x - x) / lungo * stacco, y - (fine.y - y) / lungo * stacco, 0);
        };
        const double tolleranza = 1e-9 * (1 + std::fabs(fine.x) + std::fabs(fine.y));
        auto vicino = [&](double x, double y) { return std::fabs(x - fine.x) <= tolleranza && std::fabs(y - fine.y) <= tolleranza; };
        for (INT_PTR i = 0; i < q->membri.GetSize(); ++i) {
            const CEnte* m = q->membri[i];
            if (!m || m->Tipo() != ENTE_SEGMENTO || CQuota::GruppoMembro(m) != MEMBRO_LINEA) continue;
            const GeometriaEnte& g = m->geometria;
            if (vicino(g.x2, g.y2)) return origine(g.x1, g.y1);
            if (vicino(g.x1, g.y1)) return origine(g.x2, g.y2);
        }
        return fine;
    }

    // The DIMENSION entity, written group by group since dxflib's own writer names no block:
    // its kind, defining points, text middle, the file's text where the user changed it ("<>"
    // the measure), and the measure.
    void Quota(CQuota* q, const std::string& blocco, const std::string& livello)
    {
        const int genere = q->Genere();
        const CPuntoXYZ p1 = q->Punto1(), p2 = q->Punto2(), pos = q->Posizione();
        CPuntoXYZ testo = pos;
        std::string proprio = "<>";
        if (q->testi.Carica(0)) {
            testo = CPuntoXYZ(q->testi.corrente.x, q->testi.corrente.y, 0);
            if (q->testi.visibileCorrente != q->testi.automaticoCorrente)
                proprio = std::string(static_cast<const char*>(q->testi.visibileCorrente));
        }
        int tipo = 0;
        CPuntoXYZ d10 = p2;
        std::vector<std::pair<int, CPuntoXYZ>> altri;
        double angolo = 0;
        if (genere == QUOTA_LINEARE) {
            // The arrows' points lie on the dimension line (10 is one of them); the extension
            // lines start at the measured points.
            tipo = q->SottoTipo() == QUOTA_ALLINEATA ? 1 : 0;
            angolo = Gradi(std::atan2(p2.y - p1.y, p2.x - p1.x));
            altri = {{13, OrigineEstensione(q, p1)}, {14, OrigineEstensione(q, p2)}};
        } else if (genere == QUOTA_RAGGIO || genere == QUOTA_DIAMETRO) {
            // The dimension keeps the centre as its position and the marked point as its first.
            tipo = genere == QUOTA_RAGGIO ? 4 : 3;
            d10 = genere == QUOTA_RAGGIO ? pos : CPuntoXYZ(2 * pos.x - p1.x, 2 * pos.y - p1.y, 0);
            altri = {{15, p1}};
        } else {
            // Three points: the vertex (the arc's centre), the arc's ends, its middle.
            const CEnte* arco = nullptr;
            for (INT_PTR i = 0; i < q->membri.GetSize() && !arco; ++i)
                if (CQuota::GruppoMembro(q->membri[i]) == MEMBRO_PRINCIPALE && q->membri[i]->Tipo() == ENTE_ARCO) arco = q->membri[i];
            if (!arco) {
                ++m_scartati;
                return;
            }
            tipo = 5;
            d10 = pos;
            altri = {{13, p1}, {14, p2}, {15, CPuntoXYZ(arco->geometria.xc, arco->geometria.yc, 0)}};
        }
        auto punto = [&](int codice, const CPuntoXYZ& p) {
            m_dw.dxfReal(codice, p.x - m_ox);
            m_dw.dxfReal(codice + 10, p.y - m_oy);
            m_dw.dxfReal(codice + 20, 0.0);
        };
        m_dw.entity("DIMENSION");
        m_dw.dxfString(100, "AcDbEntity");
        m_dw.entityAttributes(DL_Attributes(livello, AciDaColore(q->colore), -1,
                                            q->CEnte::stile == m_stileLivello ? std::string("BYLAYER") : NomeTipoLinea(q->CEnte::stile), 1.0));
        m_dw.dxfString(100, "AcDbDimension");
        m_dw.dxfString(2, blocco);
        punto(10, d10);
        punto(11, testo);
        m_dw.dxfInt(70, tipo | 32);
        m_dw.dxfInt(71, 5);
        m_dw.dxfReal(42, q->misura);
        m_dw.dxfString(1, proprio);
        m_dw.dxfString(3, "Standard");
        if (tipo <= 1) {
            m_dw.dxfString(100, "AcDbAlignedDimension");
            punto(13, altri[0].second);
            punto(14, altri[1].second);
            if (tipo == 0) {
                m_dw.dxfReal(50, angolo);
                m_dw.dxfString(100, "AcDbRotatedDimension");
            }
        } else if (tipo == 3 || tipo == 4) {
            m_dw.dxfString(100, tipo == 4 ? "AcDbRadialDimension" : "AcDbDiametricDimension");
            punto(15, altri[0].second);
            m_dw.dxfReal(40, 0.0);
        } else {
            m_dw.dxfString(100, "AcDb3PointAngularDimension");
            for (const auto& [codice, p] : altri) punto(codice, p);
        }
    }

    // A full or line hatch as a HATCH over its outlines (lines as the usual 45-degree family at
    // the hatch's angle and spacing); false, and nothing written, for other fills and for
    // outlines with members other than segments, arcs and circles.
    bool Campitura(CCampitura* h, const DL_Attributes& a)
    {
        const CStileCampitura& s = h->stileCampitura;
        const bool piena = s.tipoCampitura == CAMPITURA_PIENA;
        if (!piena && s.tipoCampitura != CAMPITURA_LINEE) return false;
        std::vector<std::vector<DL_HatchEdgeData>> anelli;
        for (INT_PTR i = 0; i < h->contorni.GetSize(); ++i) {
            CProfilo* profilo = h->contorni[i];
            if (!profilo) continue;
            std::vector<DL_HatchEdgeData> bordi;
            for (INT_PTR k = 0; k < profilo->GetSize(); ++k) {
                CEnte* m = profilo->GetAt(k);
                if (!m || m->cancellato) continue;
                ElementoGeometrico g = m->geometria;
                g.xc -= m_ox, g.x1 -= m_ox, g.x2 -= m_ox;
                g.yc -= m_oy, g.y1 -= m_oy, g.y2 -= m_oy;
                switch (m->Tipo()) {
                case ENTE_SEGMENTO: bordi.emplace_back(g.x1, g.y1, g.x2, g.y2); break;
                case ENTE_CERCHIO: bordi.emplace_back(g.xc, g.yc, std::fabs(g.raggio), 0.0, 2 * kPi, true); break;
                // An arc run clockwise (negative radius) goes from its second angle to its first;
                // a clockwise edge keeps its angles as seen in the mirrored plane.
                case ENTE_ARCO:
                    if (g.raggio > 0) bordi.emplace_back(g.xc, g.yc, g.raggio, g.angolo1, g.angolo2, true);
                    else bordi.emplace_back(g.xc, g.yc, -g.raggio, -g.angolo2, -g.angolo1, false);
                    break;
                default: return false;
                }
                // dxflib's constructors leave the flags an edge does not use unset.
                DL_HatchEdgeData& b = bordi.back();
                if (b.type == 1) b.ccw = true;
                b.rational = b.periodic = false;
            }
            if (!bordi.empty()) anelli.push_back(std::move(bordi));
        }
        if (anelli.empty()) return false;
        const double scala = piena ? 1.0 : s.distanza1 / 3.175;
        const double angolo = piena ? 0.0 : std::fmod(s.angolo1 - 45 + 360, 360);
        const DL_HatchData dati(static_cast<int>(anelli.size()), piena, scala > 0 && std::isfinite(scala) ? scala : 1.0,
                                std::isfinite(angolo) ? angolo : 0.0, piena ? "SOLID" : "ANSI31");
        m_dxf.writeHatch1(m_dw, dati, a);
        for (const std::vector<DL_HatchEdgeData>& bordi : anelli) {
            const DL_HatchLoopData anello(static_cast<int>(bordi.size()));
            m_dxf.writeHatchLoop1(m_dw, anello);
            for (const DL_HatchEdgeData& b : bordi) m_dxf.writeHatchEdge(m_dw, b);
            m_dxf.writeHatchLoop2(m_dw, anello);
        }
        m_dxf.writeHatch2(m_dw, dati, a);
        return true;
    }

    // The program's ellipse (whole axes, turn, polar end angles in degrees) as an ELLIPSE: half
    // its longer axis as the major axis, end angles as the ellipse's parameters.
    bool Ellisse(CBlocco* b, const std::string& livello)
    {
        double v[5] = {};
        for (int i = 0; i < 5; ++i)
            if (b->LeggiAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X - i, v[i]) < 0) return false;
        double asseX = std::fabs(v[0]), asseY = std::fabs(v[1]), rot = v[2] * kPi / 180;
        double inizio = v[3] * kPi / 180, fine = v[4] * kPi / 180;
        if (!(asseX > 0) || !(asseY > 0) || !std::isfinite(asseX) || !std::isfinite(asseY) || !std::isfinite(rot)) return false;
        const bool intera = !std::isfinite(inizio) || !std::isfinite(fine) || std::fabs(fine - inizio) < 1e-12;
        if (asseY > asseX) {
            std::swap(asseX, asseY);
            rot += kPi / 2;
            inizio -= kPi / 2, fine -= kPi / 2;
        }
        const double ratio = asseY / asseX, R = asseX / 2;
        auto parametro = [&](double polare) { return std::atan2(std::sin(polare), ratio * std::cos(polare)); };
        double t1 = intera ? 0 : parametro(inizio), t2 = intera ? 2 * kPi : parametro(fine);
        if (!intera && t2 <= t1) t2 += 2 * kPi;
        const CPuntoXYZ c = b->Inserimento();
        const DL_Attributes a(livello, AciDaColore(b->colore), -1,
                              b->stile == m_stileLivello ? std::string("BYLAYER") : NomeTipoLinea(b->stile), 1.0);
        if (m_r12) return CordeEllisse(c.x - m_ox, c.y - m_oy, R, ratio, rot, t1, t2, a);
        m_dxf.writeEllipse(m_dw, DL_EllipseData(c.x - m_ox, c.y - m_oy, 0, R * std::cos(rot), R * std::sin(rot), 0, ratio, t1, t2), a);
        return true;
    }

    // R12 has no ELLIPSE: chords whose ends lie on it and whose middles stay within the tolerance
    // of the reading (the ellipse is its circle of radius R squeezed across, which brings no
    // point farther from a chord than on the circle).
    bool CordeEllisse(double cx, double cy, double R, double ratio, double rot, double t1, double t2, const DL_Attributes& a)
    {
        constexpr double kTolleranzaCorde = 0.01;
        constexpr double kCordeMassime = 1 << 20;
        const double passo = R > kTolleranzaCorde ? 2 * std::acos(1 - kTolleranzaCorde / R) : kPi / 2;
        const double pezzi = std::ceil((t2 - t1) / passo);
        if (!(pezzi >= 1) || pezzi > kCordeMassime) return false;
        const int n = static_cast<int>(pezzi);
        const double ux = std::cos(rot), uy = std::sin(rot);
        auto punto = [&](double t, double& x, double& y) {
            const double u = R * std::cos(t), w = R * ratio * std::sin(t);
            x = cx + u * ux - w * uy;
            y = cy + u * uy + w * ux;
        };
        double x0, y0;
        punto(t1, x0, y0);
        for (int i = 1; i <= n; ++i) {
            double x1, y1;
            punto(i == n ? t2 : t1 + (t2 - t1) * i / n, x1, y1);
            m_dxf.writeLine(m_dw, DL_LineData(x0, y0, 0, x1, y1, 0), a);
            TipoLineaR12(a);
            x0 = x1, y0 = y1;
        }
        return true;
    }

    // A formatted text is an MTEXT with its codes from 2000 on; R12 has none, so there each of its
    // lines is a TEXT on its base line.
    void TestoFormattato(CTestoDWG* t, const DL_Attributes& a)
    {
        if (!t->geometriaValida || t->caratteri.empty()) t->Ricalcola();
        const double teta = t->AngoloGradi() * kPi / 180;
        const double x = t->InserimentoX() - m_ox, y = t->InserimentoY() - m_oy;
        const double stiramento = t->scalaVerticale != 0 ? t->scalaOrizzontale / t->scalaVerticale : 1;
        if (!m_r12) {
            std::string codici = CodiciMText(t->testoCodificato);
            if (std::fabs(stiramento - 1) > 1e-12 && std::isfinite(stiramento)) {
                char w[64];
                std::snprintf(w, sizeof w, "\\W%.15g;", stiramento);
                codici = w + codici;
            }
            const int attacco = t->allineamento >= 1 && t->allineamento <= 9 ? t->allineamento : 1;
            m_dxf.writeMText(m_dw,
                             DL_MTextData(x, y, 0, std::cos(teta), std::sin(teta), 0, t->altezzaTesto * t->scalaVerticale,
                                          0, attacco, 1, 1, t->interlinea * 3 / 5, codici, "Standard", teta),
                             a);
            return;
        }
        const int dir = t->segnoDirezione < 0 ? -1 : 1;
        std::string riga;
        const CCarattereTesto* primo = nullptr;
        auto scrivi = [&]() {
            if (!primo || riga.empty()) return;
            const double h = primo->altezza * t->scalaVerticale;
            const double bx = x + primo->x + h * std::sin(teta) * dir, by = y + primo->y - h * std::cos(teta);
            m_dxf.writeText(m_dw,
                            // dxflib takes the angle in radians.
                            DL_TextData(bx, by, 0, bx, by, 0, h, stiramento * primo->fattoreLarghezza, 0, 0, 0, riga, "Standard",
                                        teta),
                            a);
            TipoLineaR12(a);
        };
        for (const CCarattereTesto& c : t->caratteri) {
            if (primo && c.riga != primo->riga) {
                scrivi();
                riga.clear();
                primo = nullptr;
            }
            if (!primo) primo = &c;
            riga.push_back(static_cast<char>(c.carattere));
        }
        scrivi();
    }

    // The formatted text's colour codes, which hold colours, as colour indexes.
    static std::string CodiciMText(const CString& testo)
    {
        const std::string s(testo.GetString(), static_cast<std::size_t>(testo.GetLength()));
        std::string r;
        r.reserve(s.size());
        for (std::size_t i = 0; i < s.size();) {
            if (s[i] != '\\' || i + 1 >= s.size()) {
                r.push_back(s[i++]);
                continue;
            }
            const char k = s[i + 1];
            if (k != 'C' && k != 'c') {
                r.append(s, i, 2);
                i += 2;
                continue;
            }
            const std::size_t fine = s.find(';', i + 2);
            const std::string v = s.substr(i + 2, fine == std::string::npos ? std::string::npos : fine - i - 2);
            i = fine == std::string::npos ? s.size() : fine + 1;
            r += "\\C" + std::to_string(AciDaColore(static_cast<COLORREF>(std::strtoul(v.c_str(), nullptr, 10)))) + ";";
        }
        return r;
    }

    // dxflib names an entity's line type only from 2000 on; in R12 the code goes at the entity's end.
    void TipoLineaR12(const DL_Attributes& a)
    {
        if (m_r12 && a.getLinetype() != "BYLAYER") m_dw.dxfString(6, a.getLinetype());
    }

    // A curve is a SPLINE through its nodes; R12 has no SPLINE, so there it is its pieces.
    void Curva(CCurva* c, const std::string& livello, const DL_Attributes& a)
    {
        const int n = c->NumeroPoli();
        if (m_r12 || n < 2) {
            CArrayEnti pezzi;
            c->EsplodiInEnti(pezzi);
            for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
                CEnte* p = pezzi[i];
                p->colore = c->colore;
                p->stile = c->stile;
                if (p->Tipo() != ENTE_CURVA) Ente(p, livello);
                delete p;
            }
            return;
        }
        const bool chiusa = c->Chiusa();
        // A closed curve ends at its start once: a point repeated there leaves a span of no length,
        // which no reader can fit.
        std::vector<CPuntoXYZ> punti;
        for (int i = 0; i < n; ++i) {
            const CPuntoXYZ p = c->PuntoPolo(i);
            if (punti.empty() || p.DistanzaPiana(punti.back()) > 0) punti.push_back(p);
        }
        if (chiusa && punti.size() > 1 && punti.back().DistanzaPiana(punti.front()) > 0) punti.push_back(punti.front());
        DL_SplineData s(3, 0, 0, static_cast<unsigned>(punti.size()), chiusa ? 8 | 1 : 8);
        m_dxf.writeSpline(m_dw, s, a);
        for (const CPuntoXYZ& p : punti) m_dxf.writeFitPoint(m_dw, DL_FitPointData(p.x - m_ox, p.y - m_oy, 0));
    }

    DL_Dxf& m_dxf;
    DL_WriterA& m_dw;
    bool m_r12;
    const std::unordered_map<const CEnte*, std::string>& m_blocchi;
    const std::unordered_map<const CEnte*, const CEnte*>& m_riferimenti;
    double m_ox = 0, m_oy = 0;
    int m_stileLivello = 0;
    long m_scartati = 0;
    int m_profondita = 0;
    bool m_perBlocco = false;
    // The turn of the text Ente writes, in radians: a dimension label's line.
    double m_angoloTesto = 0;
    const std::unordered_map<const CEnte*, std::string>* m_quote = nullptr;
};

} // namespace
} // namespace pathmorph

int EsportaDXF(const char* sorgente, const char* destinazione, int versione)
{
    using namespace pathmorph;
    if (!sorgente || !*sorgente) return PATHMORPH_INGRESSO_MANCANTE;
    if (!destinazione || !*destinazione || std::strlen(destinazione) >= PATHMORPH_LUNGHEZZA_PERCORSO)
        return PATHMORPH_USCITA_NON_SCRITTA;
    if (std::strlen(sorgente) >= PATHMORPH_LUNGHEZZA_PERCORSO) return PATHMORPH_INGRESSO_ILLEGGIBILE;
    // No DWG writer here.
    if (FiniscePer(destinazione, ".dwg")) return PATHMORPH_FORMATO_SBAGLIATO;
    DL_Codes::version formato;
    switch (versione) {
    case 5: formato = DL_Codes::AC1009; break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: formato = DL_Codes::AC1015; break;
    default: return PATHMORPH_VERSIONE_NON_GESTITA;
    }
    const bool r12 = formato == DL_Codes::AC1009;
    // The paths are the program's Windows-1252 text; the file system holds its own names.
    const std::string nativoDestinazione = NomeNelFileSystem(destinazione);
    struct stat info{};
    if (::stat(NomeNelFileSystem(sorgente).c_str(), &info) != 0)
        return errno == ENOENT ? PATHMORPH_INGRESSO_MANCANTE : PATHMORPH_INGRESSO_ILLEGGIBILE;
    // The drawing's texts could not be measured: the fonts would abort the process.
    if (!GraficaPresente()) return PATHMORPH_SERVE_GRAFICA;
    // Written beside the target and renamed over it: a failed export leaves the old file.
    const std::string temporaneo = nativoDestinazione + ".pathmorph~";
    try {
        // Drawings with blocks or formatted texts hold records their libraries read.
        static const bool registrati = (RegistraBlocchi(), RegistraTesti(), RegistraQuote(), true);
        (void)registrati;
        auto doc = std::make_unique<CVantrelDoc>();
        doc->disegnoModello = false;
        doc->creaSistema = false;
        doc->avvisaErroriLettura = false;
        doc->stato = false;
        doc->aggiornaBlocchi = false;
        if (!doc->OnNewDocument()) return PATHMORPH_INGRESSO_ILLEGGIBILE;
        {
            // The drawing's texts are laid out again as they are read: one session for them all.
            const SessioneTesti sessioneTesti;
            if (!doc->LeggiDisegno(sorgente)) return PATHMORPH_INGRESSO_ILLEGGIBILE;
        }

        DL_Dxf dxf;
        // dxflib's entity writers follow the version its own writer is made for, here, which
        // also tells whether the file can be made.
        std::unique_ptr<DL_WriterA> dw(dxf.out(temporaneo.c_str(), formato));
        if (!dw) return PATHMORPH_USCITA_NON_SCRITTA;
        ScrittoreDxf* buffer = nullptr;
        if (!ScriviConDxflib()) {
            dw = std::make_unique<ScrittoreDxf>(temporaneo.c_str(), formato);
            buffer = static_cast<ScrittoreDxf*>(dw.get());
            if (!buffer->Aperto()) {
                std::remove(temporaneo.c_str());
                return PATHMORPH_USCITA_NON_SCRITTA;
            }
        }

        std::vector<CLivello*> livelli;
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i) {
            CLivello* l = doc->livelli[i];
            if (l->numero >= 0 && !(l->flag & LIVELLO_NON_SCRITTO)) livelli.push_back(l);
        }
        std::set<std::string> usati;
        std::vector<std::string> nomi;
        bool zero = false;
        for (CLivello* l : livelli) {
            nomi.push_back(NomeLivello(*l, usati));
            zero = zero || nomi.back() == "0";
        }
        // The names DXF keeps for the two spaces are taken.
        std::set<std::string> nomiBlocchi = {"*Model_Space", "*Paper_Space", "*Paper_Space0"};
        std::vector<BloccoScritto> blocchi;
        std::unordered_map<const CEnte*, std::string> nomiDiBlocco;
        std::unordered_map<const CEnte*, const CEnte*> riferimenti;
        const DefinizioniBlocchi definizioni = Definizioni(*doc);
        for (CLivello* l : livelli)
            for (INT_PTR k = 0; k < l->enti.GetSize(); ++k)
                if (CEnte* e = l->enti[k]; e && !e->cancellato)
                    RaccogliBlocchi(e, 0, nomiBlocchi, blocchi, nomiDiBlocco, definizioni, riferimenti);
        std::vector<std::pair<CQuota*, std::string>> quote;
        std::unordered_map<const CEnte*, std::string> nomiDiQuota;
        if (!r12) {
            // Anonymous names no block of the drawing already has.
            for (CLivello* l : livelli)
                for (INT_PTR k = 0; k < l->enti.GetSize(); ++k)
                    if (CEnte* e = l->enti[k]; e && !e->cancellato) RaccogliQuote(e, quote, nomiDiQuota, nomiBlocchi);
        }

        dxf.writeHeader(*dw);
        dw->dxfString(9, "$INSUNITS");
        dw->dxfInt(70, 4);
        dw->sectionEnd();
        dw->sectionTables();
        dxf.writeVPort(*dw);
        dw->tableLinetypes(3 + static_cast<int>(std::size(kTipiLinea)));
        dxf.writeLinetype(*dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
        dxf.writeLinetype(*dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
        dxf.writeLinetype(*dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
        for (const TipoLinea& t : kTipiLinea) {
            std::vector<double> trattini = t.trattini;
            double lungo = 0;
            for (double x : trattini) lungo += std::fabs(x);
            dxf.writeLinetype(*dw, DL_LinetypeData(t.nome, t.descrizione, 0, static_cast<int>(trattini.size()), lungo,
                                                   trattini.data()));
        }
        dw->tableEnd();
        dw->tableLayers(static_cast<int>(livelli.size()) + (zero ? 0 : 1));
        if (!zero) dxf.writeLayer(*dw, DL_LayerData("0", 0), DL_Attributes("", 7, -1, "CONTINUOUS", 1.0));
        for (std::size_t i = 0; i < livelli.size(); ++i) {
            const CLivello* l = livelli[i];
            const int aci = AciDaColore(l->colore);
            const bool visibile = (l->flag & LIVELLO_VISIBILE) != 0;
            dxf.writeLayer(*dw, DL_LayerData(nomi[i], 0),
                           DL_Attributes("", visibile ? aci : -aci, -1, NomeTipoLinea(l->stile), 1.0));
        }
        dw->tableEnd();
        dw->tableStyle(1);
        // Named so, in this case: dxflib keeps the handle the dimension style names as its text style
        // only for a style called "Standard", and otherwise writes a number it never set.
        dxf.writeStyle(*dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
        dw->tableEnd();
        dxf.writeView(*dw);
        dxf.writeUcs(*dw);
        dw->tableAppid(1);
        dxf.writeAppid(*dw, "ACAD");
        dw->tableEnd();
        dxf.writeDimStyle(*dw, 1, 1, 1, 1, 1);
        if (!r12) {
            dxf.writeBlockRecord(*dw);
            for (const BloccoScritto& b : blocchi) dxf.writeBlockRecord(*dw, b.nome);
            for (const auto& q : quote) dxf.writeBlockRecord(*dw, q.second);
            dw->tableEnd();
        }
        dw->sectionEnd();
        dw->sectionBlocks();
        dxf.writeBlock(*dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(*dw, "*Model_Space");
        dxf.writeBlock(*dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(*dw, "*Paper_Space");
        dxf.writeBlock(*dw, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(*dw, "*Paper_Space0");
        Scrittore scrittore(dxf, *dw, r12, nomiDiBlocco, riferimenti);
        for (const BloccoScritto& b : blocchi) scrittore.Definizione(b.blocco, b.nome);
        for (const auto& [q, nome] : quote) scrittore.DefinizioneQuota(q, nome);
        scrittore.Quote(&nomiDiQuota);
        dw->sectionEnd();
        dw->sectionEntities();
        for (std::size_t i = 0; i < livelli.size(); ++i) {
            CLivello* l = livelli[i];
            scrittore.StileLivello(NomeTipoLinea(l->stile) == "CONTINUOUS" ? 0 : l->stile);
            for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
                CEnte* e = l->enti[k];
                if (e && !e->cancellato) scrittore.Ente(e, nomi[i]);
            }
        }
        dw->sectionEnd();
        if (!r12) {
            dxf.writeObjects(*dw);
            dxf.writeObjectsEnd(*dw);
        }
        if (scrittore.Scartati() > 0)
            dxf.writeComment(*dw, "Pathmorph: " + std::to_string(scrittore.Scartati()) + " entities not exported");
        dw->dxfEOF();
        // A full disk or a failed write is no file written.
        if (!buffer) dw->close();
        const bool scritto = (!buffer || buffer->Chiudi()) && std::rename(temporaneo.c_str(), nativoDestinazione.c_str()) == 0;
        if (!scritto) {
            std::remove(temporaneo.c_str());
            return PATHMORPH_USCITA_NON_SCRITTA;
        }
        return PATHMORPH_OK;
    } catch (...) {
        std::remove(temporaneo.c_str());
        return PATHMORPH_USCITA_NON_SCRITTA;
    }
}
