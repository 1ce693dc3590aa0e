#include "geometry/CScala.h"

#include <cmath>

#include "geometry/CPenna.h"
#include "geometry/DisegnoClippato.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"

IMPLEMENT_DYNAMIC(CScala, CObject)

namespace {
void BeepLimite() { Beep(1500, 100); }
bool ScalaValida(double s) { return s >= SCALA_MINIMA && s <= SCALA_MASSIMA; }
}

CScala::CScala() = default;

CScala::CScala(double ox, double oy, double s)
    : m_salvataOrigineX(ox), m_salvataOrigineY(oy), m_salvataScala(s), m_origineX(ox), m_origineY(oy), m_scala(s)
{
}

CScala::CScala(const CScala& s)
    : CObject(), m_origineX(s.m_origineX), m_origineY(s.m_origineY), m_scala(s.m_scala), m_fattorePenna(s.m_fattorePenna),
      m_client(s.m_client), m_finestra(s.m_finestra), m_visibile(s.m_visibile)
{
}

void CScala::CopiaVista(const CScala& s)
{
    m_origineX = s.m_origineX;
    m_origineY = s.m_origineY;
    m_scala = s.m_scala;
    m_client = s.m_client;
    m_finestra = s.m_finestra;
}

void CScala::Reimposta()
{
    m_origineX = m_origineY = m_salvataOrigineX = m_salvataOrigineY = 0;
    m_scala = m_salvataScala = 1;
}

void CScala::MondoASchermo(double x, double y, double* sx, double* sy) const
{
    *sx = x * m_scala + m_origineX;
    *sy = m_origineY - y * m_scala;
}

void CScala::MondoASchermoIntero(double x, double y, int* sx, int* sy) const
{
    double dx, dy;
    MondoASchermo(x, y, &dx, &dy);
    *sx = Arrotonda(dx);
    *sy = Arrotonda(dy);
}

void CScala::MondoASchermoDaPunto(const CPuntoXYZ& p, double* sx, double* sy) const { MondoASchermo(p.x, p.y, sx, sy); }

void CScala::MondoASchermoInteroDaPunto(const CPuntoXYZ& p, int* sx, int* sy) const
{
    MondoASchermoIntero(p.x, p.y, sx, sy);
}

CPuntoXYZ CScala::MondoASchermoInPunto(double x, double y) const
{
    CPuntoXYZ r;
    MondoASchermo(x, y, &r.x, &r.y);
    return r;
}

CPuntoXYZ CScala::PuntoMondoASchermo(const CPuntoXYZ& p) const { return MondoASchermoInPunto(p.x, p.y); }

void CScala::SchermoAMondo(int sx, int sy, double* x, double* y) const
{
    *x = (sx - m_origineX) / m_scala;
    *y = (m_origineY - sy) / m_scala;
}

CPuntoXYZ CScala::SchermoAMondoInPunto(int sx, int sy) const
{
    CPuntoXYZ r;
    SchermoAMondo(sx, sy, &r.x, &r.y);
    return r;
}

void CScala::CentroClient(int* cx, int* cy) const
{
    *cx = static_cast<int>((static_cast<long long>(m_client.left) + m_client.right) / 2);
    *cy = static_cast<int>((static_cast<long long>(m_client.top) + m_client.bottom) / 2);
}

void CScala::AggiornaAreaVisibile()
{
    double x1, y1, x2, y2;
    SchermoAMondo(m_client.left, m_client.top, &x1, &y1);
    SchermoAMondo(m_client.right, m_client.bottom, &x2, &y2);
    m_finestra.Imposta(x1, y1, x2, y2);
}

void CScala::Trasla(const CPuntoXYZ& da, const CPuntoXYZ& a)
{
    double s1x, s1y, s2x, s2y;
    MondoASchermo(da.x, da.y, &s1x, &s1y);
    MondoASchermo(a.x, a.y, &s2x, &s2y);
    m_origineX += s2x - s1x;
    m_origineY += s2y - s1y;
    m_finestra.Trasla((s1x - s2x) / m_scala, (s2y - s1y) / m_scala);
}

void CScala::TraslaSchermo(int x1, int y1, int x2, int y2)
{
    m_origineX += static_cast<double>(x2) - x1;
    m_origineY += static_cast<double>(y2) - y1;
    m_finestra.Trasla((static_cast<double>(x1) - x2) / m_scala, (static_cast<double>(y2) - y1) / m_scala);
}

void CScala::TraslaMondo(double dx, double dy)
{
    m_origineX += dx * m_scala;
    m_origineY += dy * m_scala;
    m_finestra.Trasla(-dx, dy);
}

void CScala::CentraSu(const CPuntoXYZ& p)
{
    int cx, cy;
    CentroClient(&cx, &cy);
    m_origineX = cx + (m_origineX - p.x);
    m_origineY = cy + (m_origineY - p.y);
    AggiornaAreaVisibile();
}

BOOL CScala::Zoom(double f)
{
    const double s = f * m_scala;
    if (s > SCALA_MASSIMA || !(s >= SCALA_MINIMA)) {
        BeepLimite();
        return FALSE;
    }
    m_scala = s;
    int cx, cy;
    CentroClient(&cx, &cy);
    m_origineX = cx + (m_origineX - cx) * f;
    m_origineY = cy + (m_origineY - cy) * f;
    AggiornaAreaVisibile();
    return TRUE;
}

void CScala::ZoomFinestraSchermo(int x1, int y1, int x2, int y2)
{
    const double w = static_cast<double>(x1) - x2, h = static_cast<double>(y1) - y2;
    // A side of zero length does not limit the factor.
    const double fx = w != 0 ? std::fabs(m_client.Width() / w) : DISTANZA_NESSUNA;
    const double fy = h != 0 ? std::fabs(m_client.Height() / h) : DISTANZA_NESSUNA;
    double f = fx <= fy ? fx : fy;
    if (!ScalaValida(f * m_scala)) {
        f = 1;
        BeepLimite();
    }
    m_scala = f * m_scala;
    int cx, cy;
    CentroClient(&cx, &cy);
    m_origineX = cx + (m_origineX - (static_cast<double>(x1) + x2) / 2) * f;
    m_origineY = cy + (m_origineY - (static_cast<double>(y1) + y2) / 2) * f;
    AggiornaAreaVisibile();
}

void CScala::ZoomFinestra(const CPuntoXYZ& p1, const CPuntoXYZ& p2)
{
    const CQuadrotto r(p1, p2);
    double f = 2;
    if (r.Larghezza() > 2 && r.Altezza() > 2) {
        const double fx = m_client.Width() / r.Larghezza();
        const double fy = m_client.Height() / r.Altezza();
        f = fx <= fy ? fx : fy;
    }
    if (!ScalaValida(f * m_scala)) {
        f = 1;
        BeepLimite();
    }
    m_scala = f * m_scala;
    int cx, cy;
    CentroClient(&cx, &cy);
    m_origineX = cx + (m_origineX - r.CentroX()) * f;
    m_origineY = cy + (m_origineY - r.CentroY()) * f;
    AggiornaAreaVisibile();
}

BOOL CScala::RiduciSuPunto(const CPuntoXYZ& p)
{
    if (0.5 * m_scala < SCALA_MINIMA) {
        BeepLimite();
        return FALSE;
    }
    m_scala *= 0.5;
    int cx, cy;
    CentroClient(&cx, &cy);
    m_origineX = cx + (m_origineX - p.x) * 0.5;
    m_origineY = cy + (m_origineY - p.y) * 0.5;
    AggiornaAreaVisibile();
    return TRUE;
}

BOOL CScala::RiduciSuPuntoIntero(int x, int y) { return RiduciSuPunto(CPuntoXYZ(x, y)); }

void CScala::ImpostaScala(double s)
{
    m_scala = s;
    AggiornaAreaVisibile();
}

void CScala::ImpostaEstensione(const CQuadrotto& r)
{
    m_finestra = r;
    m_finestra.Allarga(m_margine * r.Larghezza(), m_margine * r.Altezza());
    m_client = CRect(0, 0, 0, 0);
}

void CScala::RicentraSuFinestra()
{
    int cx, cy;
    CentroClient(&cx, &cy);
    m_origineX = cx - m_finestra.CentroX() * m_scala;
    m_origineY = cy + m_finestra.CentroY() * m_scala;
}

void CScala::ImpostaFinestra(const CRect& r, BOOL adatta)
{
    if (!(adatta & 0xFF)) {
        m_client = r;
        return;
    }
    if (m_client.IsRectEmpty()) {
        m_client = r;
        const double fx = m_finestra.Larghezza() != 0 ? m_client.Width() / m_finestra.Larghezza() : DISTANZA_NESSUNA;
        const double fy = m_finestra.Altezza() != 0 ? m_client.Height() / m_finestra.Altezza() : DISTANZA_NESSUNA;
        const double f = fx < fy ? fx : fy;
        if (ScalaValida(f)) m_scala = f;
        RicentraSuFinestra();
    } else if (!m_finestra.Vuoto() && !(r == m_client)) {
        m_client = r;
        const double fx = r.Width() / (m_finestra.Larghezza() * m_scala);
        const double fy = r.Height() / (m_finestra.Altezza() * m_scala);
        const double f = fx < fy ? fx : fy;
        if (f * m_scala < SCALA_MASSIMA && f * m_scala > SCALA_MINIMA) {
            m_scala = f * m_scala;
            RicentraSuFinestra();
        }
    }
    double x1, y1, x2, y2;
    SchermoAMondo(m_client.left, m_client.top, &x1, &y1);
    SchermoAMondo(m_client.right, m_client.bottom, &x2, &y2);
    m_visibile.Imposta(x1, y1, x2, y2);
}

void CScala::CalcolaMarcatore(const CRect& r)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    int m = w < h ? w / 90 : h / 90;
    if (m < 2) m = 2;
    if (m > 10) m = 10;
    m_marcatore = m;
}

void CScala::SalvaVista()
{
    m_salvataOrigineX = m_origineX;
    m_salvataOrigineY = m_origineY;
    m_salvataScala = m_scala;
    m_salvataFinestra = m_finestra;
    m_salvataVisibile = m_visibile;
    m_salvataClient = m_client;
    m_salvatoMarcatore = m_marcatore;
}

void CScala::ScambiaVista()
{
    std::swap(m_origineX, m_salvataOrigineX);
    std::swap(m_origineY, m_salvataOrigineY);
    std::swap(m_scala, m_salvataScala);
    std::swap(m_finestra, m_salvataFinestra);
    std::swap(m_visibile, m_salvataVisibile);
    std::swap(m_client, m_salvataClient);
    std::swap(m_marcatore, m_salvatoMarcatore);
    AggiornaAreaVisibile();
}

void CQuadrotto::Disegna(CDC* dc, const CScala& scala) const
{
    double x1, y1, x2, y2;
    scala.MondoASchermo(xmin, ymin, &x1, &y1);
    scala.MondoASchermo(xmax, ymax, &x2, &y2);
    DisegnaLatiClippati(x1, y1, x2, y2, &scala.Client(), dc);
}

void CQuadrotto::DisegnaColore(CDC* dc, const CScala& scala, COLORREF colore) const
{
    if (!dc) return;
    // A lent pen: boxes drawn by the thousand (text boxes of a preview) make and delete none.
    const HPEN prestata = PennaStilePrestata(STILE_CONTINUO, 1, colore);
    const HGDIOBJ penna = prestata ? prestata : ::CreatePen(PS_SOLID, 1, colore);
    const HGDIOBJ precedente = penna ? dc->SelectObject(penna) : nullptr;
    Disegna(dc, scala);
    if (precedente) dc->SelectObject(precedente);
    if (penna && !prestata) ::DeleteObject(penna);
}
