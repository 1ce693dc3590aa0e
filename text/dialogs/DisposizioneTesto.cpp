/*
 * Lays a line of stroke-font characters along a straight, inclined or circular baseline and draws
 * it. CaricaFont reads the unscaled glyphs of m_strTesto with their advances and boxes;
 * DisponiSuArco clones them, scales them to m_dAltezza, moves and turns them and gathers their
 * extents; DisegnaTesto fits those extents into a rectangle. The order is load, lay out, draw,
 * because the layout reads the index and advance arrays that the load fills. A new angle, radius
 * or height needs only a new layout, while a new text or spacing needs a new load.
 */
#include "text/dialogs/DisposizioneTesto.h"

#include <cmath>
#include <new>

#include "geometry/CScala.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "text/fonts/CFileFont.h"

namespace {
constexpr double RADIANTI_PER_GRADO_TESTO = 0.017453292519943295;
constexpr double GIRO = 6.283185307179586;

CQuadrotto UnioneEstensioni(const CArrayEnti& enti, INT_PTR fino)
{
    CQuadrotto q;
    // The first box seeds the union, so the coordinates q is constructed with do not stretch it;
    // an empty range returns q as constructed.
    bool vuoto = true;
    for (INT_PTR i = 0; i < fino && i < enti.GetSize(); ++i) {
        const CQuadrotto r = enti[i]->Estensione();
        if (vuoto) q = r, vuoto = false;
        q.xmin = std::min(q.xmin, r.xmin), q.ymin = std::min(q.ymin, r.ymin);
        q.xmax = std::max(q.xmax, r.xmax), q.ymax = std::max(q.ymax, r.ymax);
    }
    return q;
}
} // namespace

CDisposizioneTesto::~CDisposizioneTesto()
{
    SvuotaGlifi();
    SvuotaDisposti();
}

// m_PrimoEnte and m_nCaratteri keep their old values here, so CaricaFont must run again before the
// next DisponiSuArco.
void CDisposizioneTesto::SvuotaGlifi() { EliminaTuttiEnti(m_Glifi); }

void CDisposizioneTesto::SvuotaDisposti()
{
    EliminaTuttiEnti(m_Disposti);
    m_IngombroDisposti.Azzera();
}

bool CDisposizioneTesto::CaricaFont(const char* percorso, bool chiediConversione)
{
    SvuotaGlifi();
    CFileFont font(percorso, chiediConversione);
    m_bPassoFisso = font.PassoFisso();
    m_dPasso = font.Passo();
    const int n = m_strTesto.GetLength();
    m_nCaratteri = n;
    // One entry more than the characters: the strokes of character i run from m_PrimoEnte[i] up
    // to, but not including, m_PrimoEnte[i + 1], and DisponiSuArco may read a zero advance one
    // place past the last character.
    m_PrimoEnte.assign(static_cast<size_t>(n) + 1, 0);
    m_Avanzamento.assign(static_cast<size_t>(n) + 1, 0.0);
    m_LarghezzaBox.assign(static_cast<size_t>(n) + 1, 0.0);
    m_AltoBox.assign(static_cast<size_t>(n) + 1, 0.0);
    m_dAvanzamentoTotale = 0;
    for (int i = 0; i < n; ++i) {
        // Through unsigned char, because a signed code above 127 would be a negative index into
        // tabella.
        const int c = static_cast<unsigned char>(m_strTesto[i]);
        m_PrimoEnte[static_cast<size_t>(i)] = static_cast<int>(m_Glifi.GetSize());
        double a = 0, tabella[FONT_CODICI];
        font.LeggiCarattere(c, &a, &m_Glifi, nullptr, tabella);
        if (i + 1 < n) {
            const int prossimo = static_cast<unsigned char>(m_strTesto[i + 1]);
            // A positive entry for the following character replaces the glyph's own advance, which
            // gives pair kerning.
            if (prossimo != 0 && tabella[prossimo] > 0) a = tabella[prossimo];
        }
        // Half of the extra spacing goes before the character and half after it. With an advance
        // of 0.8 and a spacing of 150, e is 0.2: the previous advance grows by 0.2 and this one
        // becomes 1.0.
        const double e = (m_dSpaziatura / 100 * a - a) / 2;
        if (i > 0) m_Avanzamento[static_cast<size_t>(i) - 1] += e;
        m_Avanzamento[static_cast<size_t>(i)] = a + e;
        m_dAvanzamentoTotale += a;
        const CQuadrotto box = UnioneEstensioni(m_Glifi, m_Glifi.GetSize());
        m_LarghezzaBox[static_cast<size_t>(i)] = box.Larghezza();
        m_AltoBox[static_cast<size_t>(i)] = box.ymax;
    }
    m_PrimoEnte[static_cast<size_t>(n)] = static_cast<int>(m_Glifi.GetSize());
    return true;
}

double CDisposizioneTesto::RaggioMinimo() const
{
    // The radius whose circumference equals the line's length: a total advance of 10 at height 2
    // gives 20 / 6.283 = 3.18, and 3.68 goes to Arrotonda.
    return Arrotonda(m_dAvanzamentoTotale * m_dAltezza / GIRO + 0.5);
}

bool CDisposizioneTesto::DisponiSuArco()
{
    SvuotaDisposti();
    const double H = m_dAltezza, R = m_dRaggio;
    const double alfa = m_dAngolo * RADIANTI_PER_GRADO_TESTO;
    double px = 0, py = 0, rho = 0, teta = alfa;
    double angoloRidotto = std::fmod(m_dAngolo, 360.0);
    if (angoloRidotto < 0) angoloRidotto += 360;
    const bool versoDestra = angoloRidotto <= 90 || angoloRidotto >= 270;
    const double s = Segno(std::sin(alfa)), c = Segno(std::cos(alfa));
    // At 0 degrees the sine is 0 and k is not finite; the rise is 0 too, so the branch that uses k
    // is not taken for a box top of 0 or more.
    const double t = std::fabs(std::sin(alfa) / std::cos(alfa)), k = std::fabs(std::cos(alfa) / std::sin(alfa));
    bool vuoto = true;
    double ai = 0;
    for (int i = 0; i < m_nCaratteri; ++i) {
        const size_t u = static_cast<size_t>(i);
        if (R != 0) {
            // Half the angle the character takes on the arc. With radius 10 and a scaled advance
            // of 2 it is atan(1 / 10) = 0.0997, so teta falls by 0.199 radians, clockwise, for the
            // next character.
            ai = std::atan2(m_Avanzamento[u] * H / 2, R);
            const double bi = std::atan2(m_LarghezzaBox[u] * H / 2, R);
            const double di = R + (R - R * std::cos(bi));
            px = di * std::cos(teta);
            py = di * std::sin(teta);
            // Square to the radius, then tilted by half the box's angle. On a straight line rho
            // stays 0, so the letters remain upright even when the line is inclined.
            rho = teta - M_PI / 2 - std::fabs(bi);
        }
        Trasformazione primo;
        InizializzaTrasformazione(&primo);
        ImpostaScalaTrasformazione(&primo, H, H);
        ImpostaDestinazioneTrasformazione(&primo, px, py);
        Trasformazione secondo;
        InizializzaTrasformazione(&secondo);
        // The turn pivots on the place the first transformation moved the glyph to, hence two
        // steps in this order.
        ImpostaPernoTrasformazione(&secondo, px, py);
        ImpostaAngoloTrasformazione(&secondo, rho);
        for (int e = m_PrimoEnte[u]; e < m_PrimoEnte[u + 1]; ++e) {
            CEnte* copia = m_Glifi[e]->Clona();
            if (!copia) {
                AfxMessageBox(TraduciTesto("ERRORE DI SISTEMA: memoria insufficiente!"), MB_OK | MB_ICONSTOP);
                SvuotaGlifi();
                SvuotaDisposti();
                return false;
            }
            if (!copia->Trasforma(primo) || !copia->Trasforma(secondo)) {
                delete copia;
                continue;
            }
            m_Disposti.Add(copia);
            const CQuadrotto r = copia->Estensione();
            if (vuoto) m_IngombroDisposti = r, vuoto = false;
            else {
                m_IngombroDisposti.xmin = std::min(m_IngombroDisposti.xmin, r.xmin);
                m_IngombroDisposti.ymin = std::min(m_IngombroDisposti.ymin, r.ymin);
                m_IngombroDisposti.xmax = std::max(m_IngombroDisposti.xmax, r.xmax);
                m_IngombroDisposti.ymax = std::max(m_IngombroDisposti.ymax, r.ymax);
            }
        }
        if (R != 0) {
            teta -= 2 * ai;
            continue;
        }
        const double salita = t * m_Avanzamento[u] * s * H;
        // Leftward text steps by the advance of the next character, which has to fit between its
        // own origin and this one.
        const size_t j = versoDestra ? u : u + 1;
        // A gentle slope steps by the full advance, a steep one by the box top so that letters do
        // not overlap vertically. With advance 0.8, top 1 and height 10, 45 degrees rises 8 and
        // moves (8, 8); 60 degrees would rise 13.9, so it moves (5.8, 10).
        if (std::fabs(salita) <= m_AltoBox[u] * H) {
            px += c * m_Avanzamento[j] * H;
            py += salita;
        } else {
            px += k * m_AltoBox[j] * c * H;
            py += s * m_AltoBox[u] * H;
        }
    }
    return true;
}

void CDisposizioneTesto::DisegnaTesto(CDC* pDC, const CRect& rettangolo) const
{
    if (!pDC) return;
    DisegnaSfondo(pDC, rettangolo, FALSE);
    if (m_Disposti.GetSize() == 0) return;
    CScala scala;
    scala.ImpostaEstensione(m_IngombroDisposti);
    scala.ImpostaFinestra(rettangolo, TRUE);
    scala.CalcolaMarcatore(rettangolo);
    for (INT_PTR i = 0; i < m_Disposti.GetSize(); ++i) {
        m_Disposti[i]->ImpostaColore(ColorePrincipale());
        m_Disposti[i]->Disegna(pDC, scala);
    }
}

void AnteprimaFontTesto(CDC* pDC, const char* percorso, const CRect& rettangolo)
{
    // The default height, angle and radius are enough, since DisegnaTesto scales the line to the
    // rectangle.
    CDisposizioneTesto testo;
    if (percorso && *percorso) {
        testo.m_strTesto = "Abc";
        testo.CaricaFont(percorso, false);
        testo.DisponiSuArco();
    }
    testo.DisegnaTesto(pDC, rettangolo);
}
