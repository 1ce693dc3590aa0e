/*
 * Answers screen, metric and cursor queries from Qt unless a replacement source has been
 * installed. The screen list is the base: the desktop rectangle, the screen sizes, the monitor
 * count and the virtual-screen metrics all derive from it, so one installed source changes them
 * together. Each source lives in a function-local static; the Imposta functions swap it and hand
 * back the previous one, so the caller can restore it.
 */
#include "platform/ui/MetricheSistema.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

FornitoreSchermi& Fornitore()
{
    static FornitoreSchermi f;
    return f;
}

FornitoreCursore& Cursore()
{
    static FornitoreCursore f;
    return f;
}

// QRect::right() is left + width - 1, so the far edges are computed from the size: a screen at 0
// that is 1920 wide gives right 1920, not 1919.
CRect DaQRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

} // namespace

std::vector<CRect> RettangoliSchermi()
{
    if (Fornitore()) {
        // A source that answers an empty list is passed over and the real screens are used.
        std::vector<CRect> s = Fornitore()();
        if (!s.empty()) return s;
    }
    std::vector<CRect> s;
    // Screens can be asked only of a GUI application; with none, or with a plain QCoreApplication,
    // the list stays empty here.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QScreen* primario = QGuiApplication::primaryScreen();
        if (primario) s.push_back(DaQRect(primario->geometry()));
        for (QScreen* schermo : QGuiApplication::screens())
            if (schermo && schermo != primario) s.push_back(DaQRect(schermo->geometry()));
    }
    // The list is never empty on return; RettangoloDesktop and the virtual-screen metrics call
    // front() unchecked.
    if (s.empty()) s.push_back(CRect(0, 0, 1920, 1080));
    return s;
}

CRect RettangoloDesktop() { return RettangoliSchermi().front(); }

std::vector<CRect> AreeLibereSchermi()
{
    if (Fornitore()) {
        std::vector<CRect> s = Fornitore()();
        if (!s.empty()) return s;
    }
    std::vector<CRect> s;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QScreen* primario = QGuiApplication::primaryScreen();
        if (primario) s.push_back(DaQRect(primario->availableGeometry()));
        for (QScreen* schermo : QGuiApplication::screens())
            if (schermo && schermo != primario) s.push_back(DaQRect(schermo->availableGeometry()));
    }
    if (s.empty()) return RettangoliSchermi();
    return s;
}

FornitoreSchermi ImpostaFornitoreSchermi(FornitoreSchermi fornitore)
{
    FornitoreSchermi prima = std::move(Fornitore());
    Fornitore() = std::move(fornitore);
    return prima;
}

int GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return RettangoloDesktop().Width();
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN: return RettangoloDesktop().Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CYMENU: return 20;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CMONITORS: return static_cast<int>(RettangoliSchermi().size());
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN: {
        const std::vector<CRect> s = RettangoliSchermi();
        // With 1920 × 1080 screens at x 0 and x 1920 the union is 3840 wide; a screen left of the
        // primary one makes its left edge negative.
        CRect u = s.front();
        for (const CRect& r : s) u.UnionRect(&u, &r);
        if (nIndex == SM_XVIRTUALSCREEN) return u.left;
        if (nIndex == SM_YVIRTUALSCREEN) return u.top;
        if (nIndex == SM_CXVIRTUALSCREEN) return u.Width();
        return u.Height();
    }
    default: return 0;
    }
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint) return FALSE;
    if (Cursore()) {
        const CPoint p = Cursore()();
        lpPoint->x = p.x;
        lpPoint->y = p.y;
        return TRUE;
    }
    const QPoint p = QCursor::pos();
    lpPoint->x = p.x();
    lpPoint->y = p.y();
    return TRUE;
}

FornitoreCursore ImpostaFornitoreCursore(FornitoreCursore fornitore)
{
    FornitoreCursore prima = std::move(Cursore());
    Cursore() = std::move(fornitore);
    return prima;
}
