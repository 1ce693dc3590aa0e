// Painting: WM_PAINT through CPaintDC on the window's back-buffer, WM_ERASEBKGND, drawing
// outside WM_PAINT, and owner-drawn combo items and buttons through WM_DRAWITEM.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DCRegistratore.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ScriptProva.h"
#include "platform/gdi/detail/BitmapQt.h"
#include "platform/ui/detail/FontQt.h"

namespace {

class CComboColore : public CComboBox
{
public:
    void DrawItem(LPDRAWITEMSTRUCT d) override
    {
        CDC* dc = CDC::FromHandle(d->hDC);
        ASSERT_NE(dc, nullptr);
        dc->FillSolidRect(&d->rcItem, static_cast<COLORREF>(d->itemData));
        CString t;
        GetLBText(static_cast<int>(d->itemID), t);
        if (d->itemState & ODS_SELECTED) t = "[" + t + "]";
        dc->TextOut(d->rcItem.left + 2, d->rcItem.top, t);
    }
};

class CDialogoDisegni : public CDialog
{
public:
    CDialogoDisegni() : CDialog(IDD_PROVA) {}
    CComboColore m_colori;
    std::vector<int> disegniGenitore;

    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_COMBO_DISEGNATO, m_colori); }

protected:
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT d)
    {
        disegniGenitore.push_back(id);
        CDialog::OnDrawItem(id, d);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDialogoDisegni, CDialog)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

class CTela : public CWnd
{
public:
    int paint = 0;
    int cancellazioni = 0;
    bool dcCancellazione = false;

protected:
    afx_msg void OnPaint()
    {
        ++paint;
        CPaintDC dc(this);
        dc.FillSolidRect(10, 10, 30, 20, RGB(255, 0, 0));
    }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        ++cancellazioni;
        dcCancellazione = pDC != nullptr;
        if (pDC) pDC->FillSolidRect(0, 0, 200, 200, RGB(0, 0, 255));
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTela, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class CPulsanteDisegnato : public CButton
{
public:
    int disegni = 0;
    void DrawItem(LPDRAWITEMSTRUCT d) override
    {
        ++disegni;
        EXPECT_EQ(d->CtlType, ODT_BUTTON);
        CDC::FromHandle(d->hDC)->FillSolidRect(&d->rcItem, RGB(0, 128, 0));
    }
};

QRgb Pixel(CWnd& w, int x, int y) { return w.Widget()->grab().toImage().pixel(x, y); }

} // namespace

TEST(Pittura, VociDelComboDisegnateInUnDCRegistratore)
{
    CaricaScriptProva();
    CDialogoDisegni d;
    ASSERT_TRUE(d.Create(IDD_PROVA));
    const COLORREF colori[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    const char* nomi[] = {"Rosso", "Verde", "Blu"};
    for (int i = 0; i < 3; ++i) d.m_colori.SetItemData(d.m_colori.AddString(nomi[i]), colori[i]);
    d.m_colori.SetItemHeight(-1, 18);
    d.m_colori.SetCurSel(1);
    CDCRegistratore dc;
    DisegnaVociSuDC(d.m_colori, dc.GetSafeHdc(), 90);
    const auto riempimenti = dc.DiTipo(TipoRecordDC::Riempimento);
    const auto testi = dc.DiTipo(TipoRecordDC::Testo);
    ASSERT_EQ(riempimenti.size(), 3u);
    ASSERT_EQ(testi.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(riempimenti[i]->colore, colori[i]);
        EXPECT_EQ(riempimenti[i]->rettangolo, CRect(0, 18 * i, 90, 18 * (i + 1)));
    }
    EXPECT_EQ(testi[0]->testo, "Rosso");
    EXPECT_EQ(testi[1]->testo, "[Verde]");
    // The owner hears every item first and hands it to the control.
    EXPECT_EQ(d.disegniGenitore, std::vector<int>(3, IDC_COMBO_DISEGNATO));
    d.DestroyWindow();
}

TEST(Pittura, PaintSulBackBufferECancellazione)
{
    CTela t;
    ASSERT_TRUE(t.CreateEx(0, "Tela", "Tela", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 80), nullptr, 0));
    t.UpdateWindow();
    const QImage img = t.Widget()->grab().toImage();
    EXPECT_GE(t.paint, 1);
    EXPECT_GE(t.cancellazioni, 1);
    EXPECT_TRUE(t.dcCancellazione);
    EXPECT_EQ(QColor(img.pixel(15, 15)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(100, 60)), QColor(0, 0, 255));

    // Drawing outside WM_PAINT shows without painting the window again.
    const int prima = t.paint;
    {
        CClientDC dc(&t);
        dc.FillSolidRect(60, 40, 10, 10, RGB(0, 255, 0));
    }
    EXPECT_EQ(QColor(Pixel(t, 65, 45)), QColor(0, 255, 0));
    EXPECT_EQ(t.paint, prima);
    t.Invalidate();
    EXPECT_EQ(QColor(Pixel(t, 65, 45)), QColor(0, 0, 255));
    EXPECT_EQ(t.paint, prima + 1);
    t.DestroyWindow();
}

TEST(Pittura, PulsanteDisegnatoDalProprietario)
{
    CWnd genitore;
    ASSERT_TRUE(genitore.CreateEx(0, "Genitore", "G", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 60), nullptr, 0));
    CPulsanteDisegnato b;
    ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(5, 5, 65, 35), &genitore, 77));
    EXPECT_EQ(QColor(Pixel(b, 30, 15)), QColor(0, 128, 0));
    EXPECT_GE(b.disegni, 1);
    genitore.DestroyWindow();
}

namespace {

class CColoriFigli : public CWnd
{
public:
    CBrush m_giallo;
    // When created, selected for the children's text.
    CFont m_font;
    int richieste = 0;
    std::vector<CString> file;
    CPoint punto;

protected:
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        ++richieste;
        EXPECT_EQ(nCtlColor, static_cast<UINT>(CTLCOLOR_STATIC));
        EXPECT_NE(pWnd, nullptr);
        if (!m_giallo.GetSafeHandle()) m_giallo.CreateSolidBrush(RGB(255, 255, 0));
        pDC->SetTextColor(RGB(200, 0, 0));
        if (m_font.GetSafeHandle()) pDC->SelectObject(&m_font);
        return static_cast<HBRUSH>(m_giallo.GetSafeHandle());
    }
    afx_msg void OnDropFiles(HDROP h)
    {
        const UINT n = DragQueryFile(h, 0xFFFFFFFFu, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            char buffer[MAX_PATH];
            DragQueryFile(h, i, buffer, sizeof(buffer));
            file.push_back(buffer);
        }
        DragQueryPoint(h, &punto);
        DragFinish(h);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColoriFigli, CWnd)
    ON_WM_CTLCOLOR()
    ON_WM_DROPFILES()
END_MESSAGE_MAP()

} // namespace

TEST(Pittura, ColoriChiestiAlGenitoreEFileTrascinati)
{
    CColoriFigli g;
    ASSERT_TRUE(g.CreateEx(0, "Genitore", "G", WS_POPUP | WS_VISIBLE, CRect(0, 0, 160, 80), nullptr, 0));
    CStatic etichetta;
    ASSERT_TRUE(etichetta.Create("Testo", WS_CHILD | WS_VISIBLE, CRect(5, 5, 105, 35), &g, 50));
    const QImage img = etichetta.Widget()->grab().toImage();
    EXPECT_GE(g.richieste, 1);
    EXPECT_EQ(QColor(img.pixel(95, 25)), QColor(255, 255, 0));

    // A bitmap shown by a static control.
    QImage rosso(8, 6, QImage::Format_RGB32);
    rosso.fill(Qt::red);
    CBitmap b;
    ASSERT_TRUE(b.Attach(CreaBitmapDaImmagine(rosso)));
    CStatic immagine;
    ASSERT_TRUE(immagine.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(110, 5, 130, 25), &g, 51));
    immagine.SetBitmap(static_cast<HBITMAP>(b));
    EXPECT_EQ(immagine.GetBitmap(), static_cast<HBITMAP>(b));
    EXPECT_EQ(QColor(immagine.Widget()->grab().toImage().pixel(2, 2)), QColor(Qt::red));

    g.DragAcceptFiles(TRUE);
    QMimeData dati;
    dati.setUrls({QUrl::fromLocalFile("/tmp/uno.qdx"), QUrl::fromLocalFile("/tmp/due.dxf")});
    QDragEnterEvent entra(QPoint(30, 40), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g.Widget(), &entra);
    EXPECT_TRUE(entra.isAccepted());
    QDropEvent lascia(QPointF(30, 40), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g.Widget(), &lascia);
    EXPECT_EQ(g.file, (std::vector<CString>{"/tmp/uno.qdx", "/tmp/due.dxf"}));
    EXPECT_EQ(g.punto, CPoint(30, 40));
    g.DestroyWindow();
}

TEST(Pittura, FontSceltoDalGenitoreNelTestoDelControllo)
{
    CColoriFigli g;
    ASSERT_TRUE(g.m_font.CreateFont(20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                                    CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif"));
    ASSERT_TRUE(g.CreateEx(0, "Genitore", "G", WS_POPUP | WS_VISIBLE, CRect(0, 0, 160, 80), nullptr, 0));
    CStatic etichetta;
    ASSERT_TRUE(etichetta.Create("B", WS_CHILD | WS_VISIBLE, CRect(5, 5, 105, 35), &g, 50));
    (void)etichetta.Widget()->grab();
    EXPECT_GE(g.richieste, 1);
    EXPECT_TRUE(etichetta.Widget()->font().bold());
    EXPECT_EQ(etichetta.Widget()->font(), ui::FontQtDa(static_cast<HFONT>(g.m_font.GetSafeHandle())));
    g.DestroyWindow();
}

TEST(Pittura, ListaImmaginiConMaschera)
{
    // A strip of three 4x4 pictures; magenta is the mask colour.
    QImage striscia(12, 4, QImage::Format_RGB32);
    striscia.fill(QColor(255, 0, 255));
    for (int i = 0; i < 3; ++i) striscia.setPixel(i * 4 + 1, 1, qRgb(10 * (i + 1), 0, 0));
    CBitmap b;
    ASSERT_TRUE(b.Attach(CreaBitmapDaImmagine(striscia)));
    CImageList lista;
    ASSERT_TRUE(lista.Create(4, 4, ILC_COLOR24 | ILC_MASK, 3, 1));
    EXPECT_EQ(lista.Add(&b, RGB(255, 0, 255)), 0);
    ASSERT_EQ(lista.GetImageCount(), 3);
    EXPECT_EQ(qAlpha(lista.Immagine(2).pixel(0, 0)), 0);
    EXPECT_EQ(QColor(lista.Immagine(2).pixel(1, 1)), QColor(30, 0, 0));
    EXPECT_EQ(CImageList::FromHandle(lista.GetSafeHandle()), &lista);

    CDCRegistratore dc(64, 64, true);
    EXPECT_TRUE(lista.Draw(&dc, 1, CPoint(8, 8), ILD_TRANSPARENT));
    // Drawn over what is there: the mask, then the colours.
    const auto blt = dc.DiTipo(TipoRecordDC::Blt);
    ASSERT_EQ(blt.size(), 2u);
    EXPECT_EQ(blt[0]->rop3, SRCAND);
    EXPECT_EQ(blt[1]->rop3, SRCPAINT);
    EXPECT_EQ(QColor(dc.Immagine()->pixel(9, 9)), QColor(20, 0, 0));
    EXPECT_FALSE(lista.Draw(&dc, 3, CPoint(0, 0), ILD_NORMAL));
    HIMAGELIST h = lista.GetSafeHandle();
    lista.DeleteImageList();
    EXPECT_EQ(CImageList::FromHandle(h), nullptr);
}

#include "platform/ui/DCSopraFigli.h"

// A DC over a window's children inverts what the window and its children show where it draws,
// and drawing the same again gives the window back as it was.
TEST(Pittura, DCSopraIFigliInverteEPoiRende)
{
    CTela t;
    ASSERT_TRUE(t.CreateEx(0, "Tela", "Tela", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 80), nullptr, 0));
    ASSERT_TRUE(::CreateWindowEx(0, "Edit", "figlio", WS_CHILD | WS_VISIBLE | WS_BORDER, 40, 10, 60, 30, t.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(5)), nullptr, nullptr));
    t.UpdateWindow();
    const QImage prima = t.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const CRect striscia(30, 0, 50, 80); // over the window and the child
    {
        CDCSopraFigli dc(&t);
        dc.InvertRect(&striscia);
    }
    const QImage invertita = t.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QPoint p : {QPoint(35, 60), QPoint(45, 20), QPoint(49, 79), QPoint(30, 0)})
        EXPECT_EQ(invertita.pixel(p) & 0xFFFFFF, ~prima.pixel(p) & 0xFFFFFF) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(29, 60), QPoint(50, 20), QPoint(60, 20)})
        EXPECT_EQ(invertita.pixel(p), prima.pixel(p)) << p.x() << "," << p.y();
    {
        CDCSopraFigli dc(&t);
        dc.InvertRect(&striscia);
    }
    EXPECT_EQ(t.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32), prima);
    t.DestroyWindow();
}
