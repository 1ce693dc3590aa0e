// Curve edits: every edit works on a copy that replaces the curve, so the journal records a plain
// replacement.
#include <cmath>
#include <functional>
#include <memory>

#include "construction/Supporto.h"
#include "document/CVantrelDoc.h"
#include "entities/CCurva.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/gdi/CDC.h"
#include "geometry/CPenna.h"
#include "platform/ui/CWinApp.h"

namespace {

// Null, an entity of another type and an erased one all give null; the type is tested before the
// cast, so the cast is applied to curves alone.
CCurva* ComeCurva(CEnte* e)
{
    return e && e->Tipo() == ENTE_CURVA && !e->Cancellato() ? static_cast<CCurva*>(e) : nullptr;
}

// The common replacement: the change applied to a copy; the copy added to the curve's layer
// before the curve is erased, so a refused copy leaves the curve.
CCurva* SostituisciConCopia(CVantrelDoc& doc, CEnte* ente, bool ricostruisci,
                            const std::function<bool(CCurva&)>& modifica)
{
    CCurva* curva = ComeCurva(ente);
    // Without its layer (suspended) the copy would land on the current one.
    if (!curva || !doc.TrovaLivello(curva->numeroLivello)) return nullptr;
    CWaitCursor attesa;
    // The old extents are taken while the curve is still in the document; joined below with the
    // copy's, they make the views repaint both where the curve was and where it now lies.
    CQuadrotto area = curva->Estensione();
    std::unique_ptr<CCurva> copia(curva->Duplica(ricostruisci));
    // An edit that returns false, for example on a pole index out of range, drops the copy here,
    // before the document has been touched.
    if (!copia || !modifica(*copia)) return nullptr;
    // A change too small to rebuild leaves a copy without its chain.
    if (copia->pezzi.IsEmpty() && !copia->Ricostruisci()) return nullptr;
    // A copy that is no longer a curve after the edit or the rebuild is dropped as well, so a
    // non-null result can be used as a CCurva.
    if (copia->Tipo() != ENTE_CURVA) return nullptr;
    CCurva* nuova = copia.release();
    if (!doc.AggiungiEnteNelSuoLivello(nuova)) return nullptr;
    doc.EliminaEnte(curva);
    area.Unisci(nuova->Estensione());
    doc.UpdateAllViews(nullptr, 1, area);
    return nuova;
}

} // namespace

CCurva* CVantrelDoc::MuoviPoli(CEnte* curva, int polo, CPuntoXYZ punto)
{
    return SostituisciConCopia(*this, curva, false, [&](CCurva& c) {
        // The index is tested inside the edit because the number of poles can be asked only once
        // ComeCurva has accepted the entity.
        if (polo < 0 || polo >= c.NumeroPoli()) return false;
        c.SpostaPolo(polo, punto);
        return true;
    });
}

CCurva* CVantrelDoc::AggiungiPoli(CEnte* curva, CPuntoXYZ punto, int inserisci)
{
    return SostituisciConCopia(*this, curva, true, [&](CCurva& c) {
        // Only the value 1 sets the flag; any other value of inserisci passes false.
        c.AggiungiPolo(punto, inserisci == 1);
        return true;
    });
}

CCurva* CVantrelDoc::CancellaPoli(CEnte* curva, int polo)
{
    return SostituisciConCopia(*this, curva, false, [&](CCurva& c) { return c.CancellaPolo(polo); });
}

CCurva* CVantrelDoc::InverteTangenza(CEnte* curva, int polo)
{
    return SostituisciConCopia(*this, curva, false, [&](CCurva& c) { return c.InvertiTangenza(polo); });
}

// The result is 0 whether or not the curve was replaced, so a caller can't learn from it that the
// edit was refused.
int CVantrelDoc::VettoreCurva(CEnte* curva, int polo, CPuntoXYZ punto)
{
    SostituisciConCopia(*this, curva, false, [&](CCurva& c) {
        if (polo < 0 || polo >= c.NumeroPoli()) return false;
        const CPuntoXYZ n = c.PuntoPolo(polo);
        // The vector runs from the pole to the point: with the pole at (10, 10) and the point at
        // (13, 14) the angle is atan2(4, 3), about 0.927 rad, and the length is 5.
        return c.ImpostaPolo(polo, std::atan2(punto.y - n.y, punto.x - n.x), Ipotenusa(punto.x - n.x, punto.y - n.y),
                             true);
    });
    return 0;
}

CCurva* CVantrelDoc::TangenzaPolo(CEnte* curva, int polo, CEnte* ente)
{
    if (!ente) return nullptr;
    const int t = ente->Tipo();
    if (t != ENTE_SEGMENTO && t != ENTE_ARCO && t != ENTE_CERCHIO && t != ENTE_RETTA) return nullptr;
    return SostituisciConCopia(*this, curva, false, [&](CCurva& c) {
        if (polo < 0 || polo >= c.NumeroPoli()) return false;
        double presente = 0, a = 0;
        c.TangentiPolo(polo, &presente, nullptr);
        ente->AngoloTangente(0, a);
        const double scarto = NormalizzaAngolo(a - presente);
        // A tangent line has two opposite directions; the one nearer the pole's present direction
        // is kept, so the curve doesn't fold back. With the present one at 0° and the entity at
        // 170°, the gap lies between 90° and 270° and the angle becomes 350°, only 10° away.
        if (scarto > MEZZO_PI && scarto < 3 * MEZZO_PI) a = NormalizzaAngolo(a + PI_GRECO);
        return c.ImpostaPolo(polo, a, -1, true);
    });
}

CCurva* CVantrelDoc::ApriChiudiCurva(CEnte* curva)
{
    return SostituisciConCopia(*this, curva, false, [](CCurva& c) { return c.ApriChiudi(); });
}

CCurva* CVantrelDoc::TolleranzaCurva(CEnte* curva, int tipo, bool chiusa, double tolleranza)
{
    tolleranza = std::fabs(tolleranza);
    // Written as a negated comparison so that NaN fails too; infinity is caught by the second
    // test. The sign was already removed, so -0.5 works as 0.5.
    if (!(tolleranza > 0) || !std::isfinite(tolleranza)) return nullptr;
    CCurva* nuova = SostituisciConCopia(*this, curva, false, [&](CCurva& c) {
        return c.ImpostaTipoChiusura(tipo, tolleranza, chiusa);
    });
    if (!nuova) return nullptr;
    // The nodes stand out until the next repaint.
    DisegnaSuOgniVista(*this, [nuova](CDC& dc, const CScala& scala) {
        CPenna penna(&dc, PS_SOLID, 1, RGB(255, 255, 255));
        // R2_NOT inverts the pixels under the pen, so its colour has no effect; the previous mode
        // is put back for whatever draws next on this context.
        const int rop = dc.SetROP2(R2_NOT);
        nuova->DisegnaPoli(&dc, scala);
        dc.SetROP2(rop);
    });
    return nuova;
}

bool CVantrelDoc::DividiCurva(CEnte* curva, CEnte* ente, CPuntoXYZ punto)
{
    CCurva* originale = ComeCurva(curva);
    if (!originale || !ente) return false;
    CWaitCursor attesa;
    std::unique_ptr<CCurva> copia(originale->Duplica(true));
    if (!copia || !copia->DividiConEnte(punto, ente)) return false;
    // The copy keeps one part and the call hands back the other; when it is null, the list below
    // holds the copy alone.
    std::unique_ptr<CCurva> seconda(copia->DividiInPunto(punto));
    // Both parts go in, or neither and the curve stays.
    CArrayEnti parti;
    AggiungiAllaLista(parti, std::move(copia));
    if (seconda) AggiungiAllaLista(parti, std::move(seconda));
    return SostituisciConLista(&parti, originale, true) > 0;
}
