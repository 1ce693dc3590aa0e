// Times and costs: the worked example, the tool per minute, the settings saved on either close,
// a zero speed refused, and the one-page report.
#include <gtest/gtest.h>

#include <map>

#include <QProcess>
#include <QRegularExpression>

#include "geometry/RegoleNumeriche.h"
#include "options/TempiCosti.h"
#include "platform/core/Valuta.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

class TempiCosti : public ::testing::Test
{
protected:
    TempiCosti()
    {
        SvuotaRegistroSoftware();
        app.SetRegistryKey("Fendra");
    }
    ~TempiCosti() override { ImpostaSeparatori('.', ','); }
    CProfiloApplicazione app{"Vantrel"};
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
};

LunghezzeTempiCosti Esempio()
{
    LunghezzeTempiCosti l;
    l.modo2D = true;
    l.lavoro = 2000;
    l.rapido = 8000;
    l.sfondamenti = 3;
    return l;
}

int PaginePdf(const CString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QString::fromLocal8Bit(pdf.GetString())});
    if (!p.waitForFinished(20000)) return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

TEST_F(TempiCosti, EsempioETabellaDeiCasi)
{
    const struct
    {
        bool metro;
        double velocitaLavoro;
        bool valido;
        int lavoro, macchina, totale;
        double utensile;
    } casi[] = {
        {true, 200, true, 630, 690, 1290, 2},
        {false, 200, true, 630, 690, 1290, 10}, // whole minutes of cut
        {true, 0, false, 0, 0, 0, 0},          // no division by a zero speed
    };
    for (const auto& c : casi) {
        ImpostazioniTempiCosti s;
        s.utensileMetro = c.metro;
        s.velocitaLavoro = c.velocitaLavoro;
        const RisultatoTempiCosti r = CalcolaTempiCosti(Esempio(), s);
        EXPECT_EQ(r.valido, c.valido);
        if (!c.valido) continue;
        EXPECT_EQ(r.secondiLavoro, c.lavoro);
        EXPECT_EQ(r.secondiMacchina, c.macchina);
        EXPECT_EQ(r.secondiTotali, c.totale);
        EXPECT_DOUBLE_EQ(r.macchina, 690.0 / 3600);
        EXPECT_DOUBLE_EQ(r.operatore, 1290.0 / 3600);
        EXPECT_DOUBLE_EQ(r.utensile, c.utensile);
        EXPECT_DOUBLE_EQ(r.materiale, 1);
    }
    EXPECT_EQ(FormattaDurata(1290), CString("00:21:30"));
}

TEST_F(TempiCosti, OkSalvaEVelocitaZeroRifiutata)
{
    ImpostaSeparatori(',', '.');
    CTempiCosti dlg;
    dlg.m_lunghezze = Esempio();
    dlg.m_sezione = "TempiCosti2D";
    dialoghi.Registra(872, [&](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, 1031), CString("00:21:30"));
        EXPECT_EQ(TestoControllo(w, 1340), FormattaValuta(1 + 690.0 / 3600 + 2 + 1290.0 / 3600));
        ImpostaTestoControllo(w, 1010, "0");
        EXPECT_EQ(TestoControllo(w, 1031), CString("---"));
        CliccaControllo(w, IDOK);
        EXPECT_TRUE(w.IsWindowVisible());
        ImpostaTestoControllo(w, 1010, "250");
        ImpostaTestoControllo(w, 1003, "2,5");
        SalvaImmagineFinestra(w, "tempi_costi.png");
        PremiTasto(*w.GetDlgItem(1003), VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(app.GetProfileString("TempiCosti2D", "VelocitaLavoro", ""), CString("250"));
    EXPECT_EQ(app.GetProfileString("TempiCosti2D", "CostoMateriale", ""), CString("2.5"));
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("TempiCosti2D", "UtensileMetro", -1)), 1);
}

TEST_F(TempiCosti, RapportoDiUnaPagina)
{
    CTempiCosti dlg;
    dlg.m_lunghezze = Esempio();
    const CString pdf = PercorsoTest("tempi_costi.pdf");
    dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
        auto& p = dynamic_cast<CPrintDialog&>(w);
        p.StampaSuPdf(pdf);
        p.EndDialog(IDOK);
    });
    dialoghi.Registra(872, [](CWnd& w) {
        CliccaControllo(w, 1022);
        CliccaControllo(w, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(PaginePdf(pdf), 1);
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                   QStringLiteral("-singlefile"), QString::fromLocal8Bit(pdf.GetString()),
                                                   QStringLiteral("tempi_costi_stampa")});
}

TEST_F(TempiCosti, FuoriDal2DIlVuotoSiChiude)
{
    // Outside 2-D mode the speeds and pierce rows stay hidden; the set-up field and the tool group
    // move up over them and the frame of the inputs closes the gap.
    std::map<int, CRect> posti[2];
    for (bool modo2D : {true, false}) {
        CTempiCosti dlg;
        dlg.m_lunghezze = Esempio();
        dlg.m_lunghezze.modo2D = modo2D;
        dlg.m_sezione = "TempiCosti3D";
        dialoghi.Registra(872, [&](CWnd& w) {
            for (int id : {1008, 1394, 1395, 1297, 1298, 1009, 1010, 1011}) {
                CRect r;
                w.GetDlgItem(id)->GetWindowRect(&r);
                w.ScreenToClient(&r);
                posti[modo2D][id] = r;
            }
            for (int id : {1009, 1010, 1011, 1385, 1387, 1398})
                EXPECT_EQ(w.GetDlgItem(id)->IsWindowVisible() != FALSE, modo2D) << id;
            if (!modo2D) SalvaImmagineFinestra(w, "tempi_costi_3d.png");
            CliccaControllo(w, IDCANCEL);
        });
        dlg.DoModal();
    }
    // The set-up field takes the place of the first 2-D row; the rest moves with it.
    const int salto = posti[1][1008].top - posti[1][1009].top;
    EXPECT_GT(salto, 0);
    EXPECT_EQ(posti[0][1008].top, posti[1][1009].top);
    for (int id : {1008, 1394, 1297, 1298}) {
        EXPECT_EQ(posti[0][id].top, posti[1][id].top - salto) << id;
        EXPECT_EQ(posti[0][id].Height(), posti[1][id].Height()) << id;
    }
    EXPECT_EQ(posti[0][1395].top, posti[1][1395].top);
    EXPECT_EQ(posti[0][1395].bottom, posti[1][1395].bottom - salto);
    // In 2-D the set-up field lies under the pierce time.
    EXPECT_GT(posti[1][1008].top, posti[1][1011].top);
}
