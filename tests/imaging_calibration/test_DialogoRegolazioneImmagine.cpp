// The histogram dialog bound to a drawing: its means, aligning and applying as one undo step,
// the binarise threshold picked on the histogram, the compensation saved as a ".par" file.
#include <gtest/gtest.h>

#include <QApplication>

#include "document/CVantrelDoc.h"
#include "imaging/calibration/DialogoRegolazioneImmagine.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

// A picture of 64 x 32 with channel levels 100, 120, 140, a white band along its bottom rows.
void PosaSfondoIstogramma(CVantrelDoc& d)
{
    CxImageZev& im = d.sfondo.Immagine;
    im.Create(64, 32, 24);
    for (long x = 0; x < 64; ++x)
        for (long y = 0; y < 32; ++y) im.SetPixelColor(x, y, RGBQUAD{140, 120, 100, 0});
    im.Posizionamento.Imposta(0, 0, 64, 32);
    d.sfondo.Presente = true;
    d.SetModifiedFlag(false);
}

} // namespace

TEST(DialogoRegolazioneImmagine, AllineaApplicaBinarizzaESalva)
{
    CWinApp app{"ProvaRegolazioneImmagine"};
    app.SetRegistryKey("Prove");
    CVantrelDoc doc;
    doc.SetTitle("Lastra");
    PosaSfondoIstogramma(doc);
    CDialogoRegolazioneImmagine dialogo;
    dialogo.Commuta(&doc);
    ASSERT_NE(dialogo.m_hWnd, nullptr);
    EXPECT_TRUE(dialogo.IsWindowVisible());
    EXPECT_EQ(dialogo.Documento(), &doc);
    CString titolo;
    dialogo.GetWindowText(titolo);
    EXPECT_STREQ(titolo, "Lastra");
    EXPECT_EQ(dialogo.Media(0), 100);
    EXPECT_EQ(dialogo.Media(1), 120);
    EXPECT_EQ(dialogo.Media(2), 140);
    SalvaImmagineFinestra(dialogo, VANTREL_CARTELLA_BUILD "/istogramma.png");

    // "Allinea": the offsets bring the means to the middle one; "Applica" is one undo step.
    CliccaControllo(dialogo, IDC_ISTO_ALLINEA);
    EXPECT_EQ(dialogo.Valori().offset[0], 20);
    EXPECT_EQ(dialogo.Valori().offset[2], -20);
    EXPECT_STREQ(TestoControllo(dialogo, IDC_ISTO_VALORI[3]), "20");
    const int passi = doc.annulla.IndiceAnnulla();
    CliccaControllo(dialogo, IDC_ISTO_APPLICA);
    EXPECT_EQ(doc.annulla.IndiceAnnulla(), passi + 1);
    EXPECT_EQ(dialogo.Media(0), 120);
    EXPECT_EQ(dialogo.Media(2), 120);
    EXPECT_TRUE(doc.IsModified());
    CliccaControllo(dialogo, IDC_ISTO_AZZERA);
    EXPECT_EQ(dialogo.Valori().offset[0], 0);

    // Binarise: the threshold from the histogram's left edge is 0 and becomes the tracing one.
    CliccaControllo(dialogo, IDC_ISTO_BINARIZZA);
    EXPECT_EQ(dialogo.Soglia(), 128);
    CRect area;
    dialogo.GetDlgItem(IDC_AREA_ISTOGRAMMA)->GetWindowRect(&area);
    dialogo.ScreenToClient(&area);
    dialogo.SogliaDalPunto(CPoint(area.left + 1, area.top + 5));
    EXPECT_EQ(dialogo.Soglia(), 0);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("Trace", "Binary", -1), 0u);
    CliccaControllo(dialogo, IDC_ISTO_BINARIZZA);

    // The compensation of an even picture: factors 1, saved through the file dialog.
    CliccaControllo(dialogo, IDC_ISTO_COMPENSAZIONE);
    ASSERT_EQ(dialogo.Compensazione().terne.size(), 64u * 3);
    const CString percorso = CartellaTest() + "/lastra.par";
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
            auto& f = dynamic_cast<CFileDialog&>(w);
            f.ScegliFile(percorso);
            EXPECT_TRUE(f.Conferma());
        });
        CliccaControllo(dialogo, IDC_ISTO_SALVA);
    }
    CxImageZev prova(doc.sfondo.Immagine);
    EXPECT_TRUE(prova.CaricaCompensazione(percorso));

    // "Colori" again: hidden and unbound.
    dialogo.Commuta(&doc);
    EXPECT_FALSE(dialogo.IsWindowVisible());
    EXPECT_EQ(dialogo.Documento(), nullptr);
}

TEST(DialogoRegolazioneImmagine, RigheColorateELineaDelLivello)
{
    // Each channel's labels and bars in its colour; other controls keep the dialog's.
    const std::pair<int, COLORREF> righe[] = {{1338, RGB(255, 200, 200)}, {1392, RGB(255, 200, 200)},
                                              {1036, RGB(200, 255, 200)}, {1390, RGB(200, 255, 200)},
                                              {1034, RGB(200, 200, 255)}, {1394, RGB(200, 200, 255)},
                                              {IDC_ISTO_LOG, CLR_INVALID}};
    for (const auto& [id, colore] : righe) EXPECT_EQ(CDialogoRegolazioneImmagine::ColoreRiga(id), colore) << id;
    CWinApp app{"ProvaRigheIstogramma"};
    CVantrelDoc doc;
    PosaSfondoIstogramma(doc);
    CDialogoRegolazioneImmagine dialogo;
    dialogo.Commuta(&doc);
    ASSERT_NE(dialogo.m_hWnd, nullptr);
    CRect area;
    dialogo.GetDlgItem(IDC_AREA_ISTOGRAMMA)->GetWindowRect(&area);
    dialogo.ScreenToClient(&area);
    // Over the histogram the level line follows the pointer; outside it goes.
    const CPoint mezzo(area.left + area.Width() / 2, area.top + area.Height() / 2);
    MuoviMouse(dialogo, mezzo);
    EXPECT_EQ(dialogo.LineaCursore(), dialogo.LivelloDalPunto(mezzo));
    EXPECT_GE(dialogo.LineaCursore(), 120);
    MuoviMouse(dialogo, CPoint(area.left - 5, area.top - 5));
    EXPECT_EQ(dialogo.LineaCursore(), -1);
    SalvaImmagineFinestra(dialogo, VANTREL_CARTELLA_BUILD "/istogramma_righe.png");
}
