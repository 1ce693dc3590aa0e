// The camera calibration dialog on a synthetic frame (a picture file through the "File Image"
// entry): its points' limits, the scale of the rectified rectangle, the processing toggles, and
// the values written back for the device by dialog 891.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "document/CVantrelDoc.h"
#include "imaging/acquisition/CAcquisizione.h"
#include "imaging/acquisition/DialogoConfigurazioneWebCam.h"
#include "imaging/calibration/DialogoCalibrazione.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// A 160 x 120 frame: a white rectangle with a dark border on a grey table, a red mark at the
// bottom left.
CString FotogrammaSintetico()
{
    CxImageZev im;
    im.Create(160, 120, 24);
    for (long x = 0; x < 160; ++x)
        for (long y = 0; y < 120; ++y) {
            const bool dentro = x >= 20 && x < 140 && y >= 15 && y < 105;
            const bool bordo = dentro && (x < 23 || x >= 137 || y < 18 || y >= 102);
            COLORREF c = dentro ? (bordo ? RGB(20, 20, 20) : RGB(250, 250, 250)) : RGB(120, 120, 120);
            if (x < 10 && y < 10) c = RGB(255, 0, 0);
            im.SetPixelColor(x, y, c);
        }
    const CString percorso = CartellaTest() + "fotogramma.bmp";
    im.Save(percorso, CXIMAGE_FORMAT_BMP);
    return percorso;
}

void Pompa()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

} // namespace

TEST(PuntiCalibrazione, LimitiDeiPunti)
{
    struct Caso
    {
        int punto, h, v;
        int x, y;
    };
    const Caso casi[] = {
        {0, 12000, 12000, 8192, 8192}, {1, 100, 100, 8192, 100}, {2, 100, 100, 8192, 8192},
        {3, 12000, 100, 8192, 8192},   {0, -50, 20000, 0, 8192},
        // Border points: only their own coordinate, never across the opposite edge.
        {4, 3000, 20000, 8192, 16384}, {5, 3000, 200, 8192, 200}, {6, 20000, 100, 16384, 8192},
        {7, 100, 9000, 100, 8192},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.punto);
        PuntiCalibrazione p;
        p.Trascina(c.punto, c.h, c.v);
        EXPECT_EQ(p.x[c.punto], c.x);
        EXPECT_EQ(p.y[c.punto], c.y);
    }
    // The other border points stay centred between the moved edges.
    PuntiCalibrazione p;
    p.Trascina(4, 0, 4000);
    EXPECT_EQ(p.y[6], (4000 + 16384) / 2);
    EXPECT_EQ(p.y[7], p.y[6]);
    p.Trascina(7, 10000, 0);
    EXPECT_EQ(p.x[4], (10000 + 0) / 2);
    // SHIFT on corner 2: corner 3 takes its y, corner 1 its x.
    p.Trascina(2, 15000, 14000);
    int h = 0, v = 0;
    p.AllineaVicini(2, h, v);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(p.y[3], 14000);
    EXPECT_EQ(p.x[1], 15000);
    p.AllineaVicini(5, h, v);
    EXPECT_EQ(h, -1);
}

TEST(PuntiCalibrazione, ScalaDelRettangolo)
{
    // Rectified corners spanning 400 x 100 pixels for 200 x 100 mm: 0.5 and 1.0.
    const int xr[4] = {0, 0, 400, 400}, yr[4] = {0, 100, 0, 100};
    double sx = 0, sy = 0;
    ASSERT_TRUE(ScalaCalibrazione(xr, yr, true, 200, 100, sx, sy));
    EXPECT_DOUBLE_EQ(sx, 0.5);
    EXPECT_DOUBLE_EQ(sy, 1.0);
    // Unchanged corners in the order bottom left, bottom right, top right, top left.
    const int xu[4] = {0, 400, 400, 0}, yu[4] = {0, 0, 100, 100};
    ASSERT_TRUE(ScalaCalibrazione(xu, yu, false, 200, 100, sx, sy));
    EXPECT_DOUBLE_EQ(sx, 0.5);
    // Coincident corners: no scale, no division by zero.
    const int zero[4] = {5, 5, 5, 5};
    EXPECT_FALSE(ScalaCalibrazione(zero, zero, false, 200, 100, sx, sy));
}

TEST(DialogoCalibrazione, FotogrammaSinteticoEValoriDelDispositivo)
{
    CWinApp app{"ProvaCalibrazione"};
    app.SetRegistryKey("Prove");
    MessaggiRegistrati messaggi;
    const CString fotogramma = FotogrammaSintetico();
    CVantrelDoc::Apertura().scegliFileImmagine = [&](CString& percorso) {
        percorso = fotogramma;
        return true;
    };
    RegistraCalibrazioneDispositivo();
    app.WriteProfileString("WebCam", "Device", "File Image");
    app.WriteProfileInt("WebCam\\File Image", "MirX", 0);
    app.WriteProfileString("WebCam\\File Image", "PLarghezza", "0");
    CAcquisizione acq;
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_CONFIGURAZIONE_WEBCAM, [&](CWnd& w) {
        ASSERT_TRUE(w.GetDlgItem(IDC_WEBCAM_CALIBRAZIONE)->IsWindowEnabled());
        CliccaControllo(w, IDC_WEBCAM_CALIBRAZIONE);
        // The calibration's scales in the scale formulas.
        EXPECT_STREQ(TestoControllo(w, IDC_WEBCAM_TESTI[0]), TestoControllo(w, IDC_WEBCAM_TESTI[2]));
        CliccaControllo(w, IDOK);
    });
    dialoghi.Registra(IDD_CALIBRAZIONE, [&](CWnd& w) {
        auto& d = dynamic_cast<CDialogoCalibrazione&>(w);
        Pompa();
        ASSERT_TRUE(d.HaImmagine());
        EXPECT_EQ(d.Elaborata().GetWidth(), 160u);
        // The red mark at the bottom left; mirrored it goes to the bottom right.
        EXPECT_EQ(RGBQuadInColorref(d.Elaborata().GetPixelColor(2, 2, false)), RGB(255, 0, 0));
        CliccaControllo(w, IDC_CAL_MIRROR_X);
        EXPECT_EQ(RGBQuadInColorref(d.Elaborata().GetPixelColor(157, 2, false)), RGB(255, 0, 0));
        CliccaControllo(w, IDC_CAL_MIRROR_X);
        // The corners on the rectangle's corners, its real size, then the perspective applied.
        const int xs[4] = {20, 140, 140, 20}, ys[4] = {15, 15, 105, 105};
        for (int i = 0; i < 4; ++i) {
            d.Punti.x[i] = xs[i] * 16384 / 160;
            d.Punti.y[i] = ys[i] * 16384 / 120;
        }
        ImpostaTestoControllo(w, IDC_CAL_LARGHEZZA, "240");
        ImpostaTestoControllo(w, IDC_CAL_ALTEZZA, "180");
        CliccaControllo(w, IDC_CAL_PROSPETTIVA);
        EXPECT_FALSE(w.GetDlgItem(IDC_CAL_LARGHEZZA)->IsWindowEnabled());
        EXPECT_NEAR(d.ScalaX, 2.0, 0.05);
        EXPECT_DOUBLE_EQ(d.ScalaX, d.ScalaY);
        // A hover next to a border point picks it (the corners are fixed now).
        const CPoint p4 = d.PuntoFinestra(d.Punti.x[4], d.Punti.y[4]);
        MuoviMouse(w, CPoint(p4.x + 3, p4.y - 2));
        EXPECT_EQ(d.Selezionato(), 4);
        SalvaImmagineFinestra(w, VANTREL_CARTELLA_BUILD "/calibrazione.png");
        CliccaControllo(w, IDOK);
    });
    CDialogoConfigurazioneWebCam configurazione;
    configurazione.Acquisizione = &acq;
    ASSERT_EQ(configurazione.DoModal(), IDOK);
    EXPECT_EQ(app.GetProfileInt("WebCam\\File Image", "Prospettiva", 0), 1u);
    EXPECT_EQ(app.GetProfileInt("WebCam\\File Image", "X1", 0), 140u * 16384 / 160);
    EXPECT_EQ(app.GetProfileString("WebCam\\File Image", "PLarghezza", ""), "240");
    EXPECT_EQ(app.GetProfileString("WebCam\\File Image", "TestFile", ""), fotogramma);
    EXPECT_NEAR(std::atof(app.GetProfileString("WebCam\\File Image", "ScalaX", "0")), 2.0, 0.05);
    CVantrelDoc::Apertura().scegliFileImmagine = nullptr;
    CalibrazioneDispositivo() = nullptr;
}

TEST(DialogoCalibrazioneEstesa, LatoOmbraECompensazione)
{
    CWinApp app{"ProvaCalibrazioneEstesa"};
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    CDialogoCalibrazioneEstesa d;
    d.OmbraLato = 2;
    d.FilePar = "/cartella/Luce.par";
    dialoghi.Registra(IDD_CALIBRAZIONE_ESTESA, [&](CWnd& w) {
        EXPECT_STREQ(TestoControllo(w, IDC_EST_FILE), "Luce");
        EXPECT_EQ(w.IsDlgButtonChecked(IDC_EST_SUD), 1u);
        // The side already chosen switches the shadow off, nothing asked.
        CliccaControllo(w, IDC_EST_SUD);
        EXPECT_EQ(d.OmbraLato, 0);
        EXPECT_EQ(w.IsDlgButtonChecked(IDC_EST_SUD), 0u);
        CliccaControllo(w, IDC_EST_TOGLI);
        EXPECT_TRUE(d.FilePar.IsEmpty());
        EXPECT_FALSE(w.GetDlgItem(IDC_EST_TOGLI)->IsWindowEnabled());
        CliccaControllo(w, IDOK);
    });
    d.DoModal();
    EXPECT_TRUE(d.FilePar.IsEmpty());
    // "Annulla" gives the opening values back.
    d.FilePar = "/cartella/Ombra.par";
    dialoghi.Registra(IDD_CALIBRAZIONE_ESTESA, [&](CWnd& w) {
        CliccaControllo(w, IDC_EST_TOGLI);
        EXPECT_TRUE(d.FilePar.IsEmpty());
        CliccaControllo(w, IDCANCEL);
    });
    d.DoModal();
    EXPECT_EQ(d.FilePar, "/cartella/Ombra.par");
    // Another side: the form asked; 40.6 becomes 41. Cancelled: the previous side stays.
    d.OmbraLato = 1;
    dialoghi.RegistraProssimo([](CWnd& w) { w.SendMessage(WM_COMMAND, IDCANCEL); });
    d.ScegliLatoOmbra(3);
    EXPECT_EQ(d.OmbraLato, 1);
}

// The inclination buttons are light green while their inclination is set: 0.01 is not, 0.011 is;
// the form sets and clears it.
TEST(DialogoCalibrazioneEstesa, PulsantiDiInclinazioneVerdi)
{
    CWinApp app{"ProvaInclinazione"};
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    const COLORREF verde = RGB(128, 255, 128), faccia = ::GetSysColor(COLOR_BTNFACE);
    CDialogoCalibrazioneEstesa d;
    d.Piano1 = 0.01;
    d.Piano2 = -0.011;
    dialoghi.Registra(IDD_CALIBRAZIONE_ESTESA, [&](CWnd& w) {
        EXPECT_EQ(d.ColoreInclinazione(IDC_EST_INCLINAZIONE_X), faccia);
        EXPECT_EQ(d.ColoreInclinazione(IDC_EST_INCLINAZIONE_Y), verde);
        dialoghi.RegistraProssimo([](CWnd& f) {
            ImpostaTestoControllo(f, kRigheDescrizioneFinestra[0].formula, "0.5");
            CliccaControllo(f, IDOK);
        });
        CliccaControllo(w, IDC_EST_INCLINAZIONE_X);
        EXPECT_DOUBLE_EQ(d.Piano1, 0.5);
        EXPECT_EQ(d.ColoreInclinazione(IDC_EST_INCLINAZIONE_X), verde);
        dialoghi.RegistraProssimo([](CWnd& f) {
            ImpostaTestoControllo(f, kRigheDescrizioneFinestra[0].formula, "0");
            CliccaControllo(f, IDOK);
        });
        CliccaControllo(w, IDC_EST_INCLINAZIONE_Y);
        EXPECT_EQ(d.ColoreInclinazione(IDC_EST_INCLINAZIONE_Y), faccia);
        SalvaImmagineFinestra(w, VANTREL_CARTELLA_BUILD "/calibrazione_estesa.png");
        CliccaControllo(w, IDOK);
    });
    d.DoModal();
    EXPECT_DOUBLE_EQ(d.Piano2, 0);
}

// Dialog 926 resized: the start buttons follow the bottom, OK the bottom right, the processed
// picture grows and the grip sits in the corner; the crosshair follows the pointer over the
// picture away from the points; the placement comes back the next time ("CameraPar").
TEST(DialogoCalibrazione, DimensioniMirinoEPosizione)
{
    CWinApp app{"ProvaCalibrazioneLayout"};
    app.SetRegistryKey("Prove");
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    CRect posto;
    const auto rettangolo = [](CWnd& w, int id) {
        CRect r;
        w.GetDlgItem(id)->GetWindowRect(&r);
        w.ScreenToClient(&r);
        return r;
    };
    dialoghi.Registra(IDD_CALIBRAZIONE, [&](CWnd& w) {
        auto& d = dynamic_cast<CDialogoCalibrazione&>(w);
        Pompa();
        const CRect ok = rettangolo(w, IDOK), avvio = rettangolo(w, IDC_CAL_AVVIO), area = rettangolo(w, IDC_CAL_ELABORATA);
        const CRect mirror = rettangolo(w, IDC_CAL_MIRROR_X);
        CRect finestra;
        w.GetWindowRect(&finestra);
        CRect c0;
        w.GetClientRect(&c0);
        w.MoveWindow(finestra.left, finestra.top, finestra.Width() + 100, finestra.Height() + 60);
        Pompa();
        CRect c1;
        w.GetClientRect(&c1);
        const CSize delta(c1.Width() - c0.Width(), c1.Height() - c0.Height());
        ASSERT_GT(delta.cx, 50);
        EXPECT_EQ(rettangolo(w, IDOK).TopLeft(), ok.TopLeft() + CPoint(delta.cx, delta.cy));
        EXPECT_EQ(rettangolo(w, IDC_CAL_AVVIO).TopLeft(), avvio.TopLeft() + CPoint(0, delta.cy));
        EXPECT_EQ(rettangolo(w, IDC_CAL_ELABORATA).Size(), area.Size() + delta);
        EXPECT_EQ(rettangolo(w, IDC_CAL_MIRROR_X), mirror);
        CRect c;
        w.GetClientRect(&c);
        EXPECT_TRUE(d.PresaVisibile());
        EXPECT_EQ(d.Presa().BottomRight(), c.BottomRight());
        // The crosshair: over the picture, away from the points; on a point it goes.
        const CRect nuova = rettangolo(w, IDC_CAL_ELABORATA);
        const CPoint libero(nuova.left + nuova.Width() / 3, nuova.top + nuova.Height() / 3);
        MuoviMouse(w, libero);
        EXPECT_TRUE(d.MirinoVisibile());
        EXPECT_EQ(d.Mirino(), libero);
        SalvaImmagineFinestra(w, VANTREL_CARTELLA_BUILD "/calibrazione_ridimensionata.png");
        const CPoint angolo = d.PuntoFinestra(d.Punti.x[0], d.Punti.y[0]);
        MuoviMouse(w, CPoint(angolo.x + 2, angolo.y - 1));
        EXPECT_EQ(d.Selezionato(), 0);
        EXPECT_FALSE(d.MirinoVisibile());
        MuoviMouse(w, CPoint(2, 2));
        EXPECT_FALSE(d.MirinoVisibile());
        // The user cannot make it smaller than it opened (its frame aside).
        MINMAXINFO minimo{};
        w.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&minimo));
        EXPECT_NEAR(minimo.ptMinTrackSize.x, finestra.Width(), 8);
        EXPECT_NEAR(minimo.ptMinTrackSize.y, finestra.Height(), 8);
        // Left smaller than it came (a placement is restored as saved).
        w.MoveWindow(40, 30, finestra.Width() - 150, finestra.Height() - 40);
        Pompa();
        w.GetWindowRect(&posto);
        CliccaControllo(w, IDCANCEL);
    });
    {
        CDialogoCalibrazione d;
        d.DoModal();
    }
    // Opened again: as large as it was left.
    dialoghi.Registra(IDD_CALIBRAZIONE, [&](CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        EXPECT_EQ(r.Size(), posto.Size()) << r.Width() << "x" << r.Height() << " " << posto.Width() << "x" << posto.Height();
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoCalibrazione d;
    d.DoModal();
}
