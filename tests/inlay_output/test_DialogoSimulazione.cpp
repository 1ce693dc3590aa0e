// The progress window of the inlay programs: QDX2.CLF written through it (label, bar, preview and
// the simulation), the same file as without it; a picture of the preview kept in the build folder.
#include <QApplication>

#include "SupportoUscite.h"
#include "inlay/output/DialogoSimulazione.h"
#include "platform/core/FileSystem.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

constexpr COLORREF SIM_TILE = 0x00FFFF;
constexpr COLORREF SIM_VERDE = 0x00FF00;

class DialogoSimulazione : public AmbienteIntarsio
{
};

TEST_F(DialogoSimulazione, ProgrammaConLaFinestra)
{
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    AggiungiRettangolo(doc, 0, 0, 0, 100, 100);
    CDatiIntarsio& d = doc.datiIntarsio;
    d.Parametri = INTARSIO_PIASTRELLE;
    d.ColorePiastrella = static_cast<int>(SIM_TILE);
    d.PiastrellaX = d.PiastrellaY = 100;
    d.FugaPiastrella = 2;
    d.NomeProgetto = "Prova";
    CProfilo* p = PezzoColorato({{CPuntoXYZ(0, 0, 0), SIM_TILE},
                                 {CPuntoXYZ(100, 0, 0), SIM_VERDE},
                                 {CPuntoXYZ(0, 100, 0), SIM_TILE}});
    p->NomeProfilo = "Triangolo";
    p->NumeroProfilo = 4;
    p->NumeroCopie = 1;
    d.Pezzi.Add(p);
    const CString cartella = CartellaTest() + "/sim/";
    ::CreateDirectory(cartella, nullptr);

    ASSERT_TRUE(ScriviCLFIntarsio(doc, {p}, {}, cartella));
    ASSERT_NE(LeggiFileUscita(cartella + NOME_PROGRAMMA_PIASTRELLE).find("2,LINE"), std::string::npos);
    const std::string senza = LeggiFileUscita(cartella + NOME_PROGRAMMA_PIASTRELLE);

    CDialogoSimulazione finestra;
    ASSERT_TRUE(finestra.Apri(d.NomeProgetto, 1));
    EXPECT_TRUE(finestra.Simulazione());
    finestra.CheckDlgButton(IDC_CASELLA_SIMULAZIONE, BST_UNCHECKED);
    const VistaProgrammaPiastrelle vista = finestra.VistaPiastrelle(d);
    ASSERT_TRUE(ScriviCLFIntarsio(doc, {p}, {}, cartella, &vista));
    EXPECT_EQ(LeggiFileUscita(cartella + NOME_PROGRAMMA_PIASTRELLE), senza);
    CString etichetta;
    finestra.GetDlgItemText(IDC_ETICHETTA_SIMULAZIONE, etichetta);
    EXPECT_EQ(etichetta, "Triangolo (4)");
    CString titolo;
    finestra.GetWindowText(titolo);
    EXPECT_EQ(titolo, "Prova");
#ifdef VANTREL_CARTELLA_BUILD
    EXPECT_TRUE(SalvaImmagineFinestra(finestra, VANTREL_CARTELLA_BUILD "/simulazione_intarsio.png"));
#endif
    finestra.Chiudi();
}

} // namespace
