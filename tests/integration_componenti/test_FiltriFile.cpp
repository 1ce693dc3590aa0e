// The file kinds of the dialogs and the calls into the converter.
#include "Ambiente.h"

// Fixes the exact filter texts for the file dialogs and the way the converter's methods are called
// and their results read. A filter is a row of label and pattern pairs separated by bars, with one
// more bar to close it. The converter tests script the fake's answers, call LeggiFile or
// GeneraIcona on the object and compare the recorded arguments with the values returned.
TEST_F(AmbienteComponenti, FiltriNellOrdineFisso)
{
    Crea();
    // With true only the program's own format is offered, without even the entry for all files.
    EXPECT_EQ(oggetto->FiltroApri(true), "Vantrel (*.qdx)|*.qdx||");
    EXPECT_EQ(oggetto->FiltroApri(false),
              "Vantrel (*.qdx)|*.qdx|Autocad (dwg,dxf)|*.dxf;*.dwg|Icone (def,dff)|*.def;*.dff|"
              "Postscript (*.eps)|*.eps|Formato HPGL (*.plt)|*.plt|Iges 2D (*.igs)|*.igs|"
              "File DSTV (*.cnp)|*.cnp;*.nc;*.nc1|Punti scansione (*.pnt)|*.pnt|Punti scansione (*.shp)|*.shp|"
              "Punti scansione (csv,dat)|*.csv;*.dat|Saberline (*.kvr)|*.kvr|"
              "Windows Meta File (wmf,emf)|*.wmf;*.emf|Tutti i file (*.*)|*.*||");
    // Shorter than the list for opening: DSTV, Saberline and the metafiles are left out here.
    EXPECT_EQ(oggetto->FiltroImporta(),
              "Vantrel (*.qdx)|*.qdx|Autocad (dwg,dxf)|*.dxf;*.dwg|Icone (def,dff)|*.def;*.dff|"
              "Postscript (*.eps)|*.eps|Formato HPGL (*.plt)|*.plt|Iges 2D (*.igs)|*.igs|"
              "Punti scansione (*.pnt)|*.pnt|Punti scansione (*.shp)|*.shp|"
              "Punti scansione (csv,dat)|*.csv;*.dat|Tutti i file (*.*)|*.*||");
    // The six versions share the pattern *.dxf, so the extension cannot tell them apart; only the
    // chosen entry can, which makes their order matter.
    const CString versioni =
        "Autocad 12 (R) (*.dxf)|*.dxf|Autocad 14 (R) (*.dxf)|*.dxf|Autocad 2000 (R) (*.dxf)|*.dxf|"
        "Autocad 2004 (R) (*.dxf)|*.dxf|Autocad 2007 (R) (*.dxf)|*.dxf|Autocad 2010 (R) (*.dxf)|*.dxf|";
    // No DWG type is offered to write: there is no writer for it.
    EXPECT_EQ(oggetto->FiltroSalvaDXFDWG(false), "|");
    EXPECT_EQ(oggetto->FiltroSalvaDXFDWG(true), versioni + "|");
    EXPECT_EQ(oggetto->FiltroEsporta(), versioni + "|");
    const CString ridotto = "Tutti i file (*.*)|*.*|Bitmap Windows (*.bmp)|*.bmp|Bitmap Jpeg (*.jpg)|*.jpg|"
                            "Bitmap TIFF (*.tif)|*.tif|Portable Network Graphcis (*.png)|*.png|"
                            "Bitmap TARGA (*.tga)|*.tga|";
    EXPECT_EQ(oggetto->FiltroImmagini(true), ridotto + "|");
    // The full list begins with the reduced one, so the first six entries keep their positions in
    // both.
    EXPECT_EQ(oggetto->FiltroImmagini(false), ridotto + "Bitmap Compuserve (*.gif)|*.gif|Paintbrush (*.pcx)|*.pcx|"
                                                        "Multi-image Network Graphic (*.mng)|*.mng|"
                                                        "Windows Metafile (*.wmf)|*.wmf||");
}

TEST_F(AmbienteComponenti, LeggiFileSorgenteConCancellettoERisultato16Bit)
{
    RegistraConvertitore();
    VARIANT vero;
    VariantInit(&vero);
    // VARIANT_TRUE is -1 as a 16-bit number, and LeggiFile is expected to return exactly that.
    vero.vt = VT_BOOL;
    vero.boolVal = VARIANT_TRUE;
    convertitore.MembroValore("LeggiFile", vero);
    CreaApp();
    Crea();
    messaggi.Svuota(); // the parameters component is not registered here
    bool sospeso = false;
    convertitore.allaChiamata = [&](const ChiamataFinta&) { sospeso = AggiornamentiSospesi(); };
    EXPECT_EQ(oggetto->LeggiFile("/a/pezzo.dxf", "/tmp/pezzo.qdx", true), -1);
    EXPECT_TRUE(sospeso);
    const ChiamataFinta c = convertitore.Di("LeggiFile").at(0);
    EXPECT_EQ(c.Tipi(), (std::vector<VARTYPE>{VT_BSTR, VT_BSTR}));
    // The third argument set to true puts a # before the source path; with false the path goes out
    // unchanged, as checked further down.
    EXPECT_EQ(c.Testo(0), "#/a/pezzo.dxf");
    EXPECT_EQ(c.Testo(1), "/tmp/pezzo.qdx");
    // The wait level is back at zero, so whatever raised it during the call has been undone.
    EXPECT_EQ(app->LivelloAttesa(), 0);

    // Only the low 16 bits are kept: 0x10005 is 65541 and comes back as 5. Setting the answer anew
    // keeps the member's id, so the bound object goes on working.
    convertitore.MembroValore("LeggiFile", CVariant::Lungo(0x10005));
    EXPECT_EQ(oggetto->LeggiFile("/a.dxf", "/b.qdx", false), 5);
    EXPECT_EQ(convertitore.Di("LeggiFile").at(1).Testo(0), "/a.dxf");

    convertitore.MembroErrore("LeggiFile", DISP_E_TYPEMISMATCH);
    // A failed call returns 0, which the caller cannot tell from a converter answering 0 except by
    // the message.
    EXPECT_EQ(oggetto->LeggiFile("/a.dxf", "/b.qdx", false), 0);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    // Ten characters: the eight of the label and the two line breaks before the error text.
    EXPECT_EQ(messaggi.Testi()[0].Left(10), "FILE2QDX\n\n");
}

TEST_F(AmbienteComponenti, GeneraIconaFlagInvertitiOVetro)
{
    RegistraConvertitore();
    // The two methods answer 1 and 2, so the returned number reveals which of them ran.
    convertitore.MembroValore("GeneraIconaVantrel", CVariant::Intero(1));
    convertitore.MembroValore("GeneraIconaVetro", CVariant::Intero(2));
    CreaApp();
    Crea();
    messaggi.Svuota(); // the parameters component is not registered here
    struct Caso
    {
        // Each short is the opposite of its flag: true and false are sent as 0 and 1. The long
        // between them stays 0 in all four combinations.
        bool primo, secondo;
        SHORT i2a, i2b;
    } casi[] = {{true, false, 0, 1}, {false, true, 1, 0}, {false, false, 1, 1}, {true, true, 0, 0}};
    for (const Caso& caso : casi) {
        // Emptied in each round so that the first record is the call just made.
        convertitore.chiamate.clear();
        EXPECT_EQ(oggetto->GeneraIcona("/d/p.qdx", caso.primo, caso.secondo), 1);
        const ChiamataFinta c = convertitore.chiamate.at(0);
        ASSERT_EQ(c.Tipi(), (std::vector<VARTYPE>{VT_BSTR, VT_I2, VT_I4, VT_I2}));
        EXPECT_EQ(c.Testo(0), "/d/p.qdx");
        EXPECT_EQ(c.argomenti[1].iVal, caso.i2a);
        EXPECT_EQ(c.argomenti[2].lVal, 0);
        EXPECT_EQ(c.argomenti[3].iVal, caso.i2b);
    }
    // Written after the object was created and still effective, so the setting is not fixed at
    // construction.
    app->WriteProfileInt("", "GeneraDFFVetro", 1);
    convertitore.chiamate.clear();
    EXPECT_EQ(oggetto->GeneraIcona("/d/p.qdx", true, false), 2);
    ASSERT_EQ(convertitore.chiamate.size(), 1u);
    EXPECT_EQ(convertitore.chiamate[0].nome, "GeneraIconaVetro");
    // This method gets the path alone; the two flags are not passed on.
    EXPECT_EQ(convertitore.chiamate[0].Tipi(), (std::vector<VARTYPE>{VT_BSTR}));

    // An unavailable converter gives 0 without a message.
    oggetto->m_bFile2QDX = false;
    EXPECT_EQ(oggetto->GeneraIcona("/d/p.qdx", true, false), 0);
    EXPECT_TRUE(messaggi.Mostrati().empty());
}
