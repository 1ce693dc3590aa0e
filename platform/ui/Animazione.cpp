#include "platform/ui/Animazione.h"

#include <QProgressBar>

#include "platform/ui/detail/Finestra.h"

namespace ui {
namespace {

struct StatoAnimazione
{
    UINT clip = 0;
    bool suona = false;
};

// The activity shows as a busy bar: Qt animates a progress bar whose range is empty.
class ClasseAnimazione : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT&) override
    {
        Dati<StatoAnimazione>(h);
        auto* p = new QProgressBar(genitore);
        p->setTextVisible(false);
        Ferma(p);
        return p;
    }

    CWnd* CreaOggetto() override { return new CAnimateCtrl; }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        auto* p = qobject_cast<QProgressBar*>(WidgetDi(h));
        if (!p) return ClasseFinestra::Procedura(h, message, wParam, lParam);
        StatoAnimazione& s = Dati<StatoAnimazione>(h);
        switch (message) {
        case ACM_OPEN:
            s.clip = static_cast<UINT>(lParam);
            s.suona = false;
            Ferma(p);
            if (s.clip != 0 && (h->stile & ACS_AUTOPLAY)) {
                s.suona = true;
                p->setRange(0, 0);
            }
            return s.clip != 0;
        case ACM_PLAY:
            if (s.clip == 0) return FALSE;
            s.suona = true;
            p->setRange(0, 0);
            return TRUE;
        case ACM_STOP:
            s.suona = false;
            Ferma(p);
            return TRUE;
        case ACM_ISPLAYING: return s.suona;
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }

private:
    static void Ferma(QProgressBar* p)
    {
        p->setRange(0, 1);
        p->setValue(0);
    }
};

} // namespace
} // namespace ui

void RegistraClasseAnimazione()
{
    static ui::ClasseAnimazione classe;
    static const bool fatto = [] {
        ui::TrovaClasse(""); // the built-in classes first, so this one is not overwritten
        ui::RegistraClasse("SysAnimate32", &classe);
        return true;
    }();
    (void)fatto;
}

IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)

CAnimateCtrl::CAnimateCtrl() { RegistraClasseAnimazione(); }

BOOL CAnimateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysAnimate32", nullptr, dwStyle, rect, pParentWnd, nID);
}
