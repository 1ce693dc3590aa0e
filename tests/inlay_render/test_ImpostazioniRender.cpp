// Dialog 647: the size arithmetic, the opacity's steps, the label shapes, the area without a
// selection.
#include "inlay/AmbienteIntarsio.h"
#include "inlay/render/DialogoImpostazioniRender.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {
class ImpostazioniRenderProva : public AmbienteIntarsio
{
protected:
    void SetUp() override
    {
        AmbienteIntarsio::SetUp();
        ProfiloIntarsio().WriteProfileString("Render", nullptr, nullptr);
    }
    DialoghiRegistrati dialoghi;
};
} // namespace

TEST_F(ImpostazioniRenderProva, MisureDellImmagine)
{
    EXPECT_EQ(MisureRender::AltezzaDaLarghezza(1000, 2), 500);
    EXPECT_EQ(MisureRender::LarghezzaDaAltezza(333, 2), 666);
    EXPECT_EQ(MisureRender::PuntiPerMillimetro(1000, 500), 2);
    EXPECT_EQ(MisureRender::PuntiPerPollice(1000, 500), 51);
    EXPECT_EQ(MisureRender::AltezzaDaLarghezza(0, 2), 1);
    struct Caso
    {
        int w, h;
        const char* testo;
    };
    for (const Caso& c : {Caso{1000, 500, "1.43 MB"}, Caso{10, 10, "300 byte"}, Caso{100, 100, "29 KB"}})
        EXPECT_EQ(MisureRender::TestoMemoria(c.w, c.h), c.testo) << c.w;
}

TEST_F(ImpostazioniRenderProva, DialogoAreaOpacitaEForme)
{
    ProfiloIntarsio().WriteProfileInt("Render", "Dimensioni", 2);
    ProfiloIntarsio().WriteProfileInt("Render", "TextAlfa", 127);
    ProfiloIntarsio().WriteProfileInt("Render", "TextBordo", 3);
    dialoghi.Registra(IDD_IMPOSTAZIONI_RENDER, [&](CWnd& w) {
        auto& d = static_cast<CDialogoImpostazioniRender&>(w);
        // No ticked piece: the saved area 2 falls back to 0, whose 500 x 250 halves the height.
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_IR_AREA_0), BST_CHECKED);
        EXPECT_FALSE(d.GetDlgItem(IDC_IR_AREA_2)->IsWindowEnabled());
        ImpostaTestoControllo(w, IDC_IR_LARGHEZZA, "1000");
        EXPECT_EQ(TestoControllo(w, IDC_IR_ALTEZZA), "500");
        EXPECT_EQ(TestoControllo(w, IDC_IR_DPMM), "2");
        EXPECT_EQ(TestoControllo(w, IDC_IR_DPI), "51");
        ImpostaTestoControllo(w, IDC_IR_ALTEZZA, "333");
        EXPECT_EQ(TestoControllo(w, IDC_IR_LARGHEZZA), "666");
        // Six clicks on the preview bring the shape back.
        for (int i = 0; i < 6; ++i) ClicMouse(*d.GetDlgItem(IDC_IR_ANTEPRIMA), CPoint(5, 5));
        EXPECT_EQ(d.s.textBordo, 3);
        CliccaControllo(w, IDC_IR_TEXT_MATERIALE);
        SalvaImmagineFinestra(w, CString(VANTREL_CARTELLA_BUILD) + "/inlay_impostazioni_render.png");
        CliccaControllo(w, IDC_IR_SCHERMO);
    });
    CDialogoImpostazioniRender d;
    d.aree[0][0] = 500;
    d.aree[0][1] = 250;
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_TRUE(d.s.schermo);
    EXPECT_EQ(d.s.dimensioni, 0);
    EXPECT_EQ(ProfiloIntarsio().GetProfileInt("Render", "TextAlfa", 0), 112u);
    EXPECT_EQ(ProfiloIntarsio().GetProfileString("Render", "ImmagineX", ""), "666");
}
