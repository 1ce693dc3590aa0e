// Cursors: the system's shapes, resource cursors with their hot spots, and the cursor a window
// shows as the mouse moves over it (its WM_SETCURSOR answer, or its own one back).
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <vector>

#include "platform/gdi/GdiApi.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Cursori.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/ui/detail/IconeQt.h"

namespace {

constexpr UINT IDC_PROVA_CUR = 150, IDC_PROVA_PNG = 152;

QImage PuntaCursore(int lato)
{
    QImage img(lato, lato, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < lato / 2; ++y)
        for (int x = 0; x <= y; ++x) img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

struct VoceCursore
{
    QImage immagine;
    int caldoX, caldoY;
};

// A cursor file: an icon directory of type 2 whose entries carry their hot spots, each a 32-bit
// picture with an empty AND mask.
QByteArray FileCursore(const std::vector<VoceCursore>& voci)
{
    QByteArray f;
    auto u16 = [&](int v) { f.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) f.append(char((v >> (8 * i)) & 0xFF)); };
    u16(0);
    u16(2);
    u16(static_cast<int>(voci.size()));
    quint32 posizione = 6 + 16 * static_cast<quint32>(voci.size());
    auto dimensione = [](const QImage& i) { return 40u + 4u * i.width() * i.height() + ((i.width() + 31) / 32) * 4u * i.height(); };
    for (const VoceCursore& v : voci) {
        f.append(char(v.immagine.width())).append(char(v.immagine.height())).append(char(0)).append(char(0));
        u16(v.caldoX);
        u16(v.caldoY);
        u32(dimensione(v.immagine));
        u32(posizione);
        posizione += dimensione(v.immagine);
    }
    for (const VoceCursore& v : voci) {
        const QImage i = v.immagine.convertToFormat(QImage::Format_ARGB32);
        u32(40);
        u32(i.width());
        u32(2 * i.height());
        u16(1);
        u16(32);
        for (int k = 0; k < 6; ++k) u32(0);
        for (int y = i.height() - 1; y >= 0; --y)
            for (int x = 0; x < i.width(); ++x) u32(i.pixel(x, y));
        f.append(QByteArray(((i.width() + 31) / 32) * 4 * i.height(), '\0'));
    }
    return f;
}

// The program's resources: a cursor file with a 32 and a 64 pixel entry, and a plain picture.
void CaricaCursori()
{
    static QByteArray cur, png;
    cur = FileCursore({{PuntaCursore(32), 3, 5}, {PuntaCursore(64), 6, 10}});
    png.clear();
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    PuntaCursore(32).save(&b, "PNG");
    TabellaRisorse t;
    for (const auto& [id, byte, percorso] : {std::tuple{IDC_PROVA_CUR, &cur, "immagini/prova.cur"},
                                             std::tuple{IDC_PROVA_PNG, &png, "immagini/prova.png"}}) {
        ImmagineRisorsa r;
        r.id.numero = id;
        r.tipo = TipoImmagine::Cursore;
        r.percorso = percorso;
        r.dati = std::string_view(byte->constData(), static_cast<size_t>(byte->size()));
        ASSERT_TRUE(t.AggiungiImmagine(r));
    }
    ImpostaRisorseProgramma(std::move(t));
}

// A window that answers WM_SETCURSOR for some of its children with a chosen cursor.
class CGenitoreCursori : public CWnd
{
public:
    std::vector<std::pair<HWND, HCURSOR>> risposte;
    int domande = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETCURSOR) {
            ++domande;
            EXPECT_EQ(LOWORD(lParam), static_cast<WORD>(HTCLIENT));
            EXPECT_EQ(HIWORD(lParam), static_cast<WORD>(WM_MOUSEMOVE));
            for (const auto& [figlio, cursore] : risposte)
                if (reinterpret_cast<HWND>(wParam) == figlio) {
                    SetCursor(cursore);
                    return TRUE;
                }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct FinestreCursori
{
    CGenitoreCursori genitore;
    CWnd area, testo, etichetta;
    FinestreCursori()
    {
        genitore.CreateEx(0, nullptr, "Cursori", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 440, 330), nullptr, 0);
        area.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 200), &genitore, 101);
        testo.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(210, 10, 380, 40), &genitore, 102);
        etichetta.CreateEx(0, "Static", "Etichetta", WS_CHILD | WS_VISIBLE, CRect(210, 50, 380, 70), &genitore, 103);
    }
    ~FinestreCursori() { genitore.DestroyWindow(); }
};

} // namespace

TEST(Cursori, DiSistemaCondivisiConLaLoroForma)
{
    const struct
    {
        LPCSTR id;
        Qt::CursorShape forma;
    } casi[] = {
        {IDC_ARROW, Qt::ArrowCursor},       {IDC_IBEAM, Qt::IBeamCursor},         {IDC_WAIT, Qt::WaitCursor},
        {IDC_CROSS, Qt::CrossCursor},       {IDC_UPARROW, Qt::UpArrowCursor},     {IDC_SIZENWSE, Qt::SizeFDiagCursor},
        {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},     {IDC_SIZENS, Qt::SizeVerCursor},
        {IDC_SIZEALL, Qt::SizeAllCursor},   {IDC_NO, Qt::ForbiddenCursor},        {IDC_HAND, Qt::PointingHandCursor},
        {IDC_APPSTARTING, Qt::BusyCursor},  {IDC_HELP, Qt::WhatsThisCursor},
    };
    std::vector<HCURSOR> visti;
    for (const auto& c : casi) {
        SCOPED_TRACE(reinterpret_cast<ULONG_PTR>(c.id));
        const HCURSOR h = LoadCursor(nullptr, c.id);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(LoadCursor(nullptr, c.id), h);
        EXPECT_EQ(CursoreQt(h).shape(), c.forma);
        // Shared: destroying leaves it usable.
        EXPECT_TRUE(DestroyCursor(h));
        EXPECT_EQ(CursoreQt(h).shape(), c.forma);
        EXPECT_EQ(std::count(visti.begin(), visti.end(), h), 0);
        visti.push_back(h);
    }
    ImpostaRisorseProgramma(TabellaRisorse());
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(4321)), nullptr);
    EXPECT_EQ(CursoreQt(nullptr).shape(), Qt::BlankCursor);
}

TEST(Cursori, DalleRisorseConIlPuntoCaldoDelFile)
{
    CaricaCursori();
    HCURSOR h = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_PROVA_CUR));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_PROVA_CUR)), h);
    const QCursor q = CursoreQt(h);
    EXPECT_EQ(q.shape(), Qt::BitmapCursor);
    EXPECT_EQ(q.hotSpot(), QPoint(3, 5));
    EXPECT_EQ(q.pixmap().size(), QSize(32, 32));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(h, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 5u);
    ::DeleteObject(info.hbmMask);
    ::DeleteObject(info.hbmColor);

    // Each size from its own entry, or the nearest entry resized with its hot spot.
    const struct
    {
        int lato;
        QPoint caldo;
    } misure[] = {{64, QPoint(6, 10)}, {16, QPoint(1, 2)}, {128, QPoint(12, 20)}};
    for (const auto& m : misure) {
        SCOPED_TRACE(m.lato);
        HCURSOR c = static_cast<HCURSOR>(LoadImage(nullptr, MAKEINTRESOURCE(IDC_PROVA_CUR), IMAGE_CURSOR, m.lato, m.lato, 0));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(CursoreQt(c).hotSpot(), m.caldo);
        EXPECT_EQ(CursoreQt(c).pixmap().size(), QSize(m.lato, m.lato));
        EXPECT_TRUE(DestroyCursor(c));
    }

    // A plain picture has no hot spot of its own: its middle.
    HCURSOR p = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_PROVA_PNG));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, h);
    EXPECT_EQ(CursoreQt(p).hotSpot(), QPoint(16, 16));
    // The icon of the same number is another resource.
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(IDC_PROVA_CUR)), nullptr);
}

TEST(Cursori, LaRispostaAWmSetCursorEIlCursoreProprioRestituito)
{
    FinestreCursori f;
    QWidget* area = f.area.Widget();
    QWidget* testo = f.testo.Widget();
    ASSERT_TRUE(area && testo);
    const Qt::CursorShape proprioDelTesto = testo->cursor().shape();
    const HCURSOR croce = LoadCursor(nullptr, IDC_CROSS), mano = LoadCursor(nullptr, IDC_HAND);

    // Children hand the question to their parent; nobody answers: nothing changes.
    MuoviMouse(f.area, CPoint(20, 20));
    EXPECT_EQ(f.genitore.domande, 1);
    EXPECT_FALSE(area->testAttribute(Qt::WA_SetCursor));

    f.genitore.risposte = {{f.area.m_hWnd, croce}, {f.testo.m_hWnd, mano}};
    MuoviMouse(f.area, CPoint(21, 20));
    EXPECT_EQ(area->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(GetCursor(), croce);
    MuoviMouse(f.testo, CPoint(5, 5));
    EXPECT_EQ(testo->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(GetCursor(), mano);

    // Answering no more gives each window its own cursor back: none, or the edit's I-beam.
    f.genitore.risposte.clear();
    MuoviMouse(f.area, CPoint(22, 20));
    MuoviMouse(f.testo, CPoint(6, 5));
    EXPECT_FALSE(area->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(testo->cursor().shape(), proprioDelTesto);

    // A label takes no plain moves of its own in Qt: it is asked all the same, as the window
    // under the mouse.
    f.genitore.risposte = {{f.etichetta.m_hWnd, mano}};
    MuoviMouse(f.etichetta, CPoint(8, 8));
    EXPECT_EQ(f.etichetta.Widget()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(f.genitore.Widget()->testAttribute(Qt::WA_SetCursor));

    // A null cursor hides it.
    f.genitore.risposte = {{f.area.m_hWnd, nullptr}};
    MuoviMouse(f.area, CPoint(23, 20));
    EXPECT_EQ(area->cursor().shape(), Qt::BlankCursor);
}

TEST(Cursori, FuoriDallaDomandaAllaCatturaOSottoIlMouse)
{
    FinestreCursori f;
    QWidget* area = f.area.Widget();
    QWidget* testo = f.testo.Widget();
    const HCURSOR freccia = LoadCursor(nullptr, IDC_ARROW), tutte = LoadCursor(nullptr, IDC_SIZEALL),
                  attesa = LoadCursor(nullptr, IDC_WAIT);
    SetCursor(freccia);
    // The window holding the capture takes it, wherever the mouse last was.
    MuoviMouse(f.testo, CPoint(4, 4));
    f.area.SetCapture();
    EXPECT_EQ(SetCursor(tutte), freccia);
    EXPECT_EQ(area->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_NE(testo->cursor().shape(), Qt::SizeAllCursor);
    ReleaseCapture();
    // Without a capture, the window the mouse moved over last.
    EXPECT_EQ(SetCursor(attesa), tutte);
    EXPECT_EQ(testo->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(GetCursor(), attesa);
}
