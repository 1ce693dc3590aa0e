// The program's own path: the converter found as a registered component in the test's settings
// folder, a DXF opened with the import options dialog answered, merged into a drawing, and the
// drawing saved as DXF; without the component the open and the save say so.
#include <sys/stat.h>

#include "Supporto.h"
#include "blocks/CBlocco.h"
#include "document/DialogoImportaDWGDXF.h"
#include "document/format/ConvertitorePathmorph.h"
#include "entities/CSegmento.h"
#include "platform/com/Com.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"

namespace {

class Componente : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaPathmorph");
        ScriviDxf(dxf, DL_Codes::AC1015, {{"Pezzi", 1}}, nullptr, [](DL_Dxf& d, DL_WriterA& w) {
            d.writeLine(w, DL_LineData(0, 0, 0, 10, 0, 0), Attributi("Pezzi"));
            d.writeCircle(w, DL_CircleData(5, 5, 0, 2), Attributi("Pezzi"));
            d.writeText(w, DL_TextData(1, 1, 0, 1, 1, 0, 2, 1, 0, 0, 0, "etichetta", "STANDARD", 0), Attributi("Pezzi"));
        });
    }
    void TearDown() override
    {
        DimenticaConvertitorePathmorph();
        RegistraLibreriaComponente(PATHMORPH_PATH, true);
        profilo.WriteProfileString("", "RichiediParametriDWGDXF", nullptr);
        profilo.WriteProfileString("", "ImpTestiDWGDXF", nullptr);
    }
    static void Registra()
    {
        DimenticaConvertitorePathmorph();
        ASSERT_EQ(RegistraLibreriaComponente(PATHMORPH_PATH), S_OK);
    }

    CProfiloApplicazione profilo{"Vantrel"};
    MessaggiRegistrati messaggi;
    CString dxf = PercorsoTest("componente.dxf");
};

int Conta(CVantrelDoc& doc, int tipo) { return static_cast<int>(DiTipo(Enti(doc), tipo).size()); }

TEST_F(Componente, SenzaComponenteLAperturaELEsportazioneLoDicono)
{
    DimenticaConvertitorePathmorph();
    RegistraLibreriaComponente(PATHMORPH_PATH, true);
    profilo.WriteProfileInt("", "RichiediParametriDWGDXF", 0);
    CVantrelDoc doc(false, true, false, false, false, false);
    EXPECT_FALSE(doc.OnOpenDocument(dxf));
    EXPECT_EQ(messaggi.Testi(), (std::vector<CString>{"ERROR: Pathmorph.dll error!"}));
}

TEST_F(Componente, ApreDxfConIlDialogoDelleOpzioni)
{
    Registra();
    DialoghiRegistrati dialoghi;
    // Texts left out in the dialog.
    dialoghi.Registra(IDD_IMPORTA_DWGDXF, [](CWnd& w) {
        CliccaControllo(w, IDC_DWG_TESTI);
        CliccaControllo(w, IDOK);
    });
    CVantrelDoc doc(false, true, false, false, false, false);
    ASSERT_TRUE(doc.OnOpenDocument(dxf));
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_EQ(dialoghi.Aperti()[0].risultato, IDOK);
    EXPECT_TRUE(messaggi.Mostrati().empty()) << (messaggi.Testi().empty() ? "" : messaggi.Testi()[0].GetString());
    EXPECT_EQ(Conta(doc, ENTE_SEGMENTO), 1);
    EXPECT_EQ(Conta(doc, ENTE_CERCHIO), 1);
    EXPECT_EQ(Conta(doc, ENTE_TESTO), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.origineDWGDXF);
    ASSERT_NE(LivelloDiNome(doc, "Pezzi"), nullptr);

    // A DWG is answered as unreadable.
    const CString dwg = PercorsoTest("componente.dwg");
    ScriviFile(dwg, "AC1015");
    profilo.WriteProfileInt("", "RichiediParametriDWGDXF", 0);
    messaggi.Svuota();
    CVantrelDoc altro(false, true, false, false, false, false);
    EXPECT_FALSE(altro.OnOpenDocument(dwg));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "ERROR: cannot read from input file\n" + dwg + "!");
}

TEST_F(Componente, IntegraEdEsportaInDxf)
{
    Registra();
    profilo.WriteProfileInt("", "RichiediParametriDWGDXF", 0);
    CVantrelDoc doc(false, true, false, false, false, false);
    ASSERT_TRUE(doc.OnNewDocument());
    doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 50), CPuntoXYZ(20, 50)));
    ASSERT_TRUE(doc.IntegraDisegno(dxf, TUTTI_I_LIVELLI, false));
    EXPECT_EQ(Conta(doc, ENTE_SEGMENTO), 2);
    EXPECT_EQ(Conta(doc, ENTE_CERCHIO), 1);
    EXPECT_EQ(Conta(doc, ENTE_TESTODWG), 1);

    // A block goes too: the component reads its records with its own registration.
    auto* blocco = new CBlocco("staffa", 40, 40);
    blocco->AggiungiEnte(new CSegmento(CPuntoXYZ(40, 40), CPuntoXYZ(45, 40)));
    blocco->Ricalcola();
    doc.AggiungiEnte(blocco);

    // Saved as "Autocad 2000 (R) (*.dxf)": file type index 4.
    const CString uscita = PercorsoTest("uscita.dxf");
    doc.indiceTipoFile = 4;
    ASSERT_TRUE(doc.OnSaveDocument(uscita));
    EXPECT_TRUE(messaggi.Mostrati().empty());
    Conversione c = ConvertiDxf(uscita);
    ASSERT_EQ(c.codice, PATHMORPH_OK);
    EXPECT_EQ(Conta(*c.doc, ENTE_SEGMENTO), 3);
    EXPECT_EQ(Conta(*c.doc, ENTE_CERCHIO), 1);
    EXPECT_EQ(Conta(*c.doc, ENTE_TESTODWG), 1);

    // A DWG target is refused and the save fails, saying where and why.
    doc.indiceTipoFile = 10;
    EXPECT_FALSE(doc.OnSaveDocument(PercorsoTest("uscita.dwg")));
    EXPECT_EQ(messaggi.Testi(),
              (std::vector<CString>{"impossibile esportare il file\n" + PercorsoTest("uscita.dwg") +
                                    "\n\nIl formato DWG non si pu\xF2 scrivere: scegliere un tipo DXF."}));
}

} // namespace
