// Painting: each window paints on a back-buffer picture through CPaintDC and CClientDC
// (WM_ERASEBKGND, WM_PAINT); owner-drawn buttons, combos and list boxes draw through WM_DRAWITEM.
#include <QComboBox>
#include <QCoreApplication>
#include <QLayout>
#include <QListWidget>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/detail/Controlli.h"
#include "platform/ui/detail/Pittura.h"

namespace ui {
namespace {

struct SuperficieQt
{
    QImage immagine;
    QRect invalida;
    bool inPaint = false;
    bool cancella = true;
};

SuperficieQt& Superficie(HWND h)
{
    if (!h->pittura) h->pittura = std::make_shared<SuperficieQt>();
    return *static_cast<SuperficieQt*>(h->pittura.get());
}

bool PreparaSuperficie(HWND h, SuperficieQt& s)
{
    QWidget* w = WidgetDi(h);
    if (!w) return false;
    const QSize dim(std::max(w->width(), 1), std::max(w->height(), 1));
    if (s.immagine.size() != dim) {
        s.immagine = QImage(dim, QImage::Format_RGB32);
        s.immagine.fill(w->palette().color(QPalette::Window));
    }
    return true;
}

// Draws one owner-drawn item into a picture through the owner's WM_DRAWITEM.
QImage DisegnaSuImmagine(HWND h, UINT tipo, int indice, UINT stato, QSize dim, QColor sfondo)
{
    QImage img(dim.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(sfondo);
    CDC dc;
    if (dc.CreaSuImmagine(&img)) {
        DisegnaVoce(h, tipo, indice, stato, dc.GetSafeHdc(), RECT{0, 0, img.width(), img.height()});
        dc.DeleteDC();
    }
    return img;
}

class DelegatoDisegnato : public QStyledItemDelegate
{
public:
    DelegatoDisegnato(HWND h, QObject* genitore) : QStyledItemDelegate(genitore), m_h(h) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override
    {
        if (!Valida(m_h)) return;
        UINT stato = 0;
        if (opzione.state & QStyle::State_Selected) stato |= ODS_SELECTED;
        if (opzione.state & QStyle::State_HasFocus) stato |= ODS_FOCUS;
        if (!(opzione.state & QStyle::State_Enabled)) stato |= ODS_DISABLED;
        const UINT tipo = NomeClasse(m_h).CompareNoCase("ComboBox") == 0 ? ODT_COMBOBOX : ODT_LISTBOX;
        p->drawImage(opzione.rect.topLeft(),
                     DisegnaSuImmagine(m_h, tipo, indice.row(), stato, opzione.rect.size(), opzione.palette.color(QPalette::Base)));
    }

    QSize sizeHint(const QStyleOptionViewItem& opzione, const QModelIndex& indice) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(opzione, indice);
        if (Valida(m_h)) {
            const bool combo = NomeClasse(m_h).CompareNoCase("ComboBox") == 0;
            const int alto = static_cast<int>(::SendMessage(m_h, combo ? CB_GETITEMHEIGHT : LB_GETITEMHEIGHT, static_cast<WPARAM>(indice.row()), 0));
            if (alto > 0) s.setHeight(alto);
        }
        return s;
    }

private:
    HWND m_h;
};

} // namespace

bool ApriSuperficie(CWnd* finestra, bool perPaint, SuperficieFinestra& sf)
{
    HWND h = finestra ? finestra->m_hWnd : nullptr;
    if (!Valida(h)) return false;
    SuperficieQt& s = Superficie(h);
    if (!PreparaSuperficie(h, s)) return false;
    sf.immagine = &s.immagine;
    if (perPaint) {
        const QRect r = s.inPaint && !s.invalida.isEmpty() ? s.invalida : s.immagine.rect();
        sf.invalida = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        // BeginPaint: the background first, unless the window paints it itself.
        BOOL cancella = TRUE;
        if (s.cancella) {
            CDC dc;
            if (dc.CreaSuImmagine(&s.immagine)) {
                cancella = ::SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0) ? FALSE : TRUE;
                dc.DeleteDC();
            }
            s.cancella = false;
        }
        sf.cancella = cancella;
    }
    return true;
}

void ChiudiSuperficie(CWnd* finestra, bool perPaint, const RECT& disegnato)
{
    HWND h = finestra ? finestra->m_hWnd : nullptr;
    if (!Valida(h)) return;
    SuperficieQt& s = Superficie(h);
    // Drawing outside WM_PAINT shows at once, without painting the window again: only what
    // was drawn is shown anew.
    if (!s.inPaint && disegnato.right > disegnato.left && disegnato.bottom > disegnato.top)
        if (QWidget* w = WidgetDi(h))
            w->update(QRect(disegnato.left, disegnato.top, disegnato.right - disegnato.left, disegnato.bottom - disegnato.top));
    (void)perPaint;
}

void MostraSuperficie(CWnd* finestra, const RECT& disegnato)
{
    HWND h = finestra ? finestra->m_hWnd : nullptr;
    if (!Valida(h)) return;
    SuperficieQt& s = Superficie(h);
    if (s.inPaint || disegnato.right <= disegnato.left || disegnato.bottom <= disegnato.top) return;
    // At once: the work that drew goes on without returning to the event loop.
    if (QWidget* w = WidgetDi(h); w && w->isVisible())
        w->repaint(QRect(disegnato.left, disegnato.top, disegnato.right - disegnato.left, disegnato.bottom - disegnato.top));
}

void DipingiFinestra(HWND h, QWidget* w, const QRect& zona)
{
    SuperficieQt& s = Superficie(h);
    if (!PreparaSuperficie(h, s)) return;
    if (Invalidata(h)) {
        s.inPaint = true;
        s.invalida = zona;
        s.cancella = true;
        ::SendMessage(h, WM_PAINT, 0, 0);
        if (!Valida(h)) return;
        s.inPaint = false;
        s.invalida = QRect();
        ImpostaInvalidata(h, false);
    }
    QPainter p(w);
    p.drawImage(QPoint(0, 0), s.immagine);
}

bool Invalidata(HWND h) { return Valida(h) && h->invalidata; }
void ImpostaInvalidata(HWND h, bool invalidata)
{
    if (Valida(h)) h->invalidata = invalidata;
}

void CancellaSfondoPredefinito(HWND h, HDC hdc)
{
    CDC* dc = CDC::FromHandle(hdc);
    QWidget* w = WidgetDi(h);
    if (!dc || !w) return;
    const QColor c = w->palette().color(QPalette::Window);
    dc->FillSolidRect(0, 0, w->width(), w->height(), RGB(c.red(), c.green(), c.blue()));
}

void PaintPredefinito(HWND h)
{
    // BeginPaint and EndPaint: the background is erased, nothing else.
    CPaintDC dc(CWnd::FromHandle(h));
}

CDC* DCDaHandle(WPARAM w) { return CDC::FromHandle(reinterpret_cast<HDC>(w)); }

void ImpostaDisegnoVoci(HWND h, QWidget* w)
{
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setItemDelegate(new DelegatoDisegnato(h, c));
    if (auto* l = qobject_cast<QListWidget*>(w)) l->setItemDelegate(new DelegatoDisegnato(h, l));
}

// Owner-drawn push buttons ask their owner to draw them.
class PulsanteDisegnato : public QPushButton
{
public:
    PulsanteDisegnato(HWND h, QWidget* genitore) : QPushButton(genitore), m_h(h) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!Valida(m_h)) return;
        UINT stato = 0;
        if (isDown() || isChecked()) stato |= ODS_SELECTED;
        if (hasFocus()) stato |= ODS_FOCUS;
        if (!isEnabled()) stato |= ODS_DISABLED;
        QPainter p(this);
        p.drawImage(QPoint(0, 0), DisegnaSuImmagine(m_h, ODT_BUTTON, 0, stato, size(), palette().color(QPalette::Button)));
    }

private:
    HWND m_h;
};

QWidget* CreaPulsanteDisegnato(HWND h, QWidget* genitore) { return new PulsanteDisegnato(h, genitore); }

bool DipingiCampoCombo(HWND h, QWidget* w)
{
    auto* c = qobject_cast<QComboBox*>(w);
    if (!c || !Valida(h)) return false;
    QStyleOptionComboBox opzione;
    opzione.initFrom(c);
    opzione.editable = false;
    opzione.frame = c->hasFrame();
    opzione.subControls = QStyle::SC_All;
    QStylePainter p(c);
    p.drawComplexControl(QStyle::CC_ComboBox, opzione);
    const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opzione, QStyle::SC_ComboBoxEditField, c);
    const int indice = c->currentIndex();
    if (indice < 0 || campo.isEmpty()) return true;
    UINT stato = ODS_COMBOBOXEDIT;
    if (c->hasFocus()) stato |= ODS_SELECTED | ODS_FOCUS;
    if (!c->isEnabled()) stato |= ODS_DISABLED;
    const QImage voce = DisegnaSuImmagine(h, ODT_COMBOBOX, indice, stato, campo.size(), c->palette().color(QPalette::Base));
    if (Valida(h)) p.drawImage(campo.topLeft(), voce);
    return true;
}

void InstallaPittura()
{
    static const bool fatto = [] {
        ImpostaGestoreDCFinestra(&ApriSuperficie, &ChiudiSuperficie, &MostraSuperficie);
        return true;
    }();
    (void)fatto;
}

} // namespace ui

// ---- colours asked of the parent (WM_CTLCOLOR*) and pictures of statics and buttons ----

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "platform/gdi/CBitmap.h"
#include "platform/ui/Icone.h"
#include "platform/gdi/detail/BitmapQt.h"
#include "platform/ui/detail/FontQt.h"
#include "platform/ui/detail/IconeQt.h"

namespace ui {

void ChiediColori(HWND h, QWidget* w)
{
    if (!Valida(h) || !Valida(h->genitore) || !w) return;
    const CString classe = NomeClasse(h);
    UINT messaggio = 0;
    if (classe.CompareNoCase("Static") == 0)
        messaggio = WM_CTLCOLORSTATIC;
    else if (classe.CompareNoCase("Edit") == 0)
        messaggio = (h->stile & ES_READONLY) || (h->stile & WS_DISABLED) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    else if (classe.CompareNoCase("Button") == 0)
        messaggio = (h->stile & BS_TYPEMASK) <= BS_DEFPUSHBUTTON ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
    else if (classe.CompareNoCase("ListBox") == 0)
        messaggio = WM_CTLCOLORLISTBOX;
    else
        return;
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDC dc;
    if (!dc.CreaSuImmagine(&scratch)) return;
    const QPalette naturale = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
    const QColor testo = naturale.color(QPalette::WindowText);
    dc.SetTextColor(RGB(testo.red(), testo.green(), testo.blue()));
    const CFont* fontPrima = dc.GetCurrentFont();
    const HGDIOBJ primo = fontPrima ? fontPrima->GetSafeHandle() : nullptr;
    const HBRUSH pennello = reinterpret_cast<HBRUSH>(
        ::SendMessage(h->genitore, messaggio, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(h)));
    if (!Valida(h)) return;
    // A font the parent selected is the one the control's text is drawn in.
    if (const CFont* f = dc.GetCurrentFont(); f && f->GetSafeHandle() && f->GetSafeHandle() != primo) {
        const QFont scelto = FontQtDa(static_cast<HFONT>(f->GetSafeHandle()));
        if (w->font() != scelto) w->setFont(scelto);
    }
    // Only an answer that names a brush changes the control's colours, as the default colours stay.
    QPalette p = w->palette();
    if (pennello) {
        const COLORREF t = dc.GetTextColor();
        const QColor colTesto(GetRValue(t), GetGValue(t), GetBValue(t));
        p.setColor(QPalette::WindowText, colTesto);
        p.setColor(QPalette::Text, colTesto);
        p.setColor(QPalette::ButtonText, colTesto);
        LOGBRUSH lb{};
        if (::GetObject(pennello, sizeof(lb), &lb) == static_cast<int>(sizeof(lb)) && lb.lbStyle == BS_SOLID &&
            dc.GetBkMode() != TRANSPARENT) {
            const QColor sfondo(GetRValue(lb.lbColor), GetGValue(lb.lbColor), GetBValue(lb.lbColor));
            p.setColor(QPalette::Window, sfondo);
            p.setColor(QPalette::Base, sfondo);
            p.setColor(QPalette::Button, sfondo);
            // Called as the widget starts painting: the background goes under what it paints now.
            QPainter pittore(w);
            pittore.fillRect(w->rect(), sfondo);
        }
    }
    if (p != w->palette()) w->setPalette(p);
    dc.DeleteDC();
}

void MostraImmagine(HWND h, HANDLE immagine, UINT tipo)
{
    QWidget* w = WidgetDi(h);
    if (!w || (tipo != IMAGE_BITMAP && tipo != IMAGE_ICON && tipo != IMAGE_CURSOR)) return;
    QImage img;
    if (immagine)
        img = tipo == IMAGE_BITMAP ? ImmagineDaBitmap(static_cast<HBITMAP>(immagine)) : ImmagineDaIcona(static_cast<HICON>(immagine));
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (img.isNull()) l->clear(); else l->setPixmap(QPixmap::fromImage(img));
        // An icon or picture static takes the picture's size.
        const DWORD tipoStatico = h->stile & SS_TYPEMASK;
        if (!img.isNull() && !(h->stile & (SS_CENTERIMAGE | SS_REALSIZECONTROL)) &&
            ((tipo != IMAGE_BITMAP && tipoStatico == SS_ICON) || (tipo == IMAGE_BITMAP && tipoStatico == SS_BITMAP)))
            l->resize(img.size());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        QIcon icona;
        if (!img.isNull()) {
            icona.addPixmap(QPixmap::fromImage(img));
            // The icon's double-size picture, for dense screens.
            if (tipo != IMAGE_BITMAP) {
                const QImage doppia = ImmagineDoppiaIcona(static_cast<HICON>(immagine));
                if (!doppia.isNull()) icona.addPixmap(QPixmap::fromImage(doppia));
            }
        }
        b->setIcon(icona);
        if (!img.isNull()) b->setIconSize(img.size());
    }
}

void StampaFinestra(HWND h, HDC dc, LPARAM opzioni)
{
    QWidget* w = WidgetDi(h);
    if (!w || !dc || !(opzioni & (PRF_CLIENT | PRF_NONCLIENT))) return;
    if ((opzioni & PRF_CHECKVISIBLE) && !w->isVisible()) return;
    // What the window shows now: layouts still pending (buttons just added) are done first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* l = w->layout()) l->activate();
    // Rendered at one pixel a unit: the DC counts logical pixels whatever the screen's ratio.
    QImage img(w->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(w->palette().color(QPalette::Window));
    QWidget::RenderFlags modo = (opzioni & PRF_ERASEBKGND) ? QWidget::DrawWindowBackground : QWidget::RenderFlags();
    if (opzioni & PRF_CHILDREN) modo |= QWidget::DrawChildren;
    img.setDevicePixelRatio(1.0);
    w->render(&img, QPoint(), QRegion(), modo);
    CDC sorgente;
    if (!sorgente.CreaSuImmagine(&img)) return;
    ::BitBlt(dc, 0, 0, img.width(), img.height(), sorgente.GetSafeHdc(), 0, 0, SRCCOPY);
    sorgente.DeleteDC();
}

} // namespace ui
