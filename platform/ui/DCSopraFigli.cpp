/*
 * Gives a DC whose drawing inverts a window together with its child windows. The constructor finds
 * or creates one layer widget per window and points the DC at that layer's picture; the destructor
 * closes the DC, then shows or hides the layer by what the picture now holds. The picture belongs
 * to the layer and not to the DC, so a later DC can draw the same inverted shape again and cancel
 * it.
 */
#include "platform/ui/DCSopraFigli.h"

#include <QBitmap>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include "platform/gdi/detail/ContestoDC.h"
#include "platform/ui/CWnd.h"

namespace {

// The layer: a picture as large as the window, shown by inverting the window under its white.
class StratoInversioneSopraFigli : public QWidget
{
public:
    explicit StratoInversioneSopraFigli(QWidget* genitore) : QWidget(genitore)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a background of its own the layer leaves the pixels beneath it in place, and
        // paintEvent needs them to invert.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(Nome());
        hide();
    }

    static QString Nome() { return QStringLiteral("vantrelStratoInversioneSopraFigli"); }

    // Black again, as large as the window, when the window's size changed.
    void Adatta()
    {
        QWidget* g = parentWidget();
        if (geometry() != g->rect()) setGeometry(g->rect());
        const QSize dimensione = g->size().expandedTo(QSize(1, 1));
        // A new size throws away the inverted shapes. The size is at least 1 x 1, so an empty
        // window still gives a valid picture to draw on.
        if (immagine.size() != dimensione) {
            immagine = QImage(dimensione, QImage::Format_RGB32);
            immagine.fill(Qt::black);
        }
    }

    // Shown over the children while something is inverted, hidden once all is black again.
    void Mostra(const QRect& disegnato)
    {
        bool vuota = true;
        // The whole picture is searched, not just the rectangle drawn now: an earlier DC may have
        // left white elsewhere.
        for (int y = 0; y < immagine.height() && vuota; ++y) {
            const auto* riga = reinterpret_cast<const QRgb*>(immagine.constScanLine(y));
            for (int x = 0; x < immagine.width(); ++x)
                if (qGray(riga[x]) != 0) {
                    vuota = false;
                    break;
                }
        }
        if (vuota) {
            hide();
            parentWidget()->update(disegnato);
            return;
        }
        if (!isVisible()) show();
        // Children created or raised since the last time would otherwise cover the layer.
        raise();
        update(disegnato);
    }

    QImage immagine;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        const QRect zona = e->rect() & immagine.rect();
        if (zona.isEmpty()) return;
        const QImage maschera = immagine.copy(zona).createMaskFromColor(qRgb(0, 0, 0), Qt::MaskInColor);
        // The mask counts from its own corner, so the region is moved back: with a zone starting
        // at (40, 10), mask pixel (0, 0) becomes (40, 10).
        const QRegion bianco = QRegion(QBitmap::fromImage(maschera)).translated(zona.topLeft());
        if (bianco.isEmpty()) return;
        QPainter p(this);
        p.setClipRegion(bianco);
        // This mode inverts what is already painted and ignores the fill colour; the clip alone
        // decides which pixels change.
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.fillRect(zona, Qt::white);
    }
};

// The layer is a Qt child of the window's widget, which owns and deletes it. Answers null without
// a widget, or when there is no layer and crea is false.
StratoInversioneSopraFigli* StratoDi(CWnd* finestra, bool crea)
{
    QWidget* w = finestra ? finestra->Widget() : nullptr;
    if (!w) return nullptr;
    // Found by name: without its own meta-object a cast by type would take any child widget.
    auto* s = dynamic_cast<StratoInversioneSopraFigli*>(
        w->findChild<QWidget*>(StratoInversioneSopraFigli::Nome(), Qt::FindDirectChildrenOnly));
    if (!s && crea) s = new StratoInversioneSopraFigli(w);
    return s;
}

} // namespace

CDCSopraFigli::CDCSopraFigli(CWnd* finestra) : m_finestra(finestra)
{
    if (StratoInversioneSopraFigli* s = StratoDi(finestra, true)) {
        // Adatta may replace the picture, so it has to run before the DC takes hold of it.
        s->Adatta();
        CreaSuImmagine(&s->immagine);
    }
    // No widget, hence no layer: the DC falls back to a screen one.
    if (!GetSafeHdc()) CreaSchermo();
}

// The window must still exist here, as its layer is looked up again. The drawn rectangle is copied
// before DeleteDC, since it lives in the DC's context.
CDCSopraFigli::~CDCSopraFigli()
{
    QRect disegnato;
    if (const gdi::ContestoDC* c = Contesto()) disegnato = c->disegnato;
    DeleteDC();
    if (StratoInversioneSopraFigli* s = StratoDi(m_finestra, false)) s->Mostra(disegnato);
}
