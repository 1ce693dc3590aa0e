// The linked file: a change by another program seen once, a gone file no longer watched, the
// reload asking before unsaved edits are lost and keeping the drawing when the file is unreadable.
#include <cstdio>
#include <filesystem>

#include "../construction/SupportoCostruzioni.h"
#include "entities/CSegmento.h"
#include "support/Messaggi.h"

namespace {

size_t SegmentiPresenti(CVantrelDoc& doc)
{
    size_t n = 0;
    for (CEnte* e : Presenti(doc)) n += e->geometria.tipo == ELEMENTO_SEGMENTO;
    return n;
}

class FileCollegato : public Costruzioni
{
protected:
    void SetUp() override
    {
        Costruzioni::SetUp();
        doc.annulla.Close();
        percorso = CartellaTest() + "/collegato.qdx";
        CVantrelDoc altro;
        PreparaLivelli(altro, 1);
        altro.AggiungiEnte(new CSegmento(0, 0, 0, 10, 0, 0));
        ASSERT_TRUE(altro.ScriviDisegno(percorso, 0, true));
        ASSERT_TRUE(doc.LeggiDisegno(percorso));
        doc.VerificaFileCollegato();
        doc.SetModifiedFlag(FALSE);
    }
    // Another program writes the file: two segments now.
    void Riscrivi()
    {
        CVantrelDoc altro;
        PreparaLivelli(altro, 1);
        altro.AggiungiEnte(new CSegmento(0, 0, 0, 20, 0, 0));
        altro.AggiungiEnte(new CSegmento(0, 5, 0, 20, 5, 0));
        ASSERT_TRUE(altro.ScriviDisegno(percorso, 0, true));
    }
    CString percorso;
};

} // namespace

TEST_F(FileCollegato, CambioVistoUnaVoltaERiletto)
{
    EXPECT_FALSE(doc.FileCollegatoCambiato());
    doc.SetPathName(percorso, FALSE);
    Riscrivi();
    ASSERT_TRUE(doc.FileCollegatoCambiato());
    ASSERT_TRUE(doc.RicaricaFileCollegato());
    EXPECT_EQ(SegmentiPresenti(doc), 2u);
    // Still the drawing of that file, as read.
    EXPECT_EQ(CString(doc.GetPathName()), percorso);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_STREQ(doc.percorsoFile, percorso);
    EXPECT_FALSE(doc.FileCollegatoCambiato());
    // A deleted file is no longer watched and nothing is asked.
    MessaggiRegistrati messaggi;
    ASSERT_EQ(std::remove(percorso), 0);
    EXPECT_FALSE(doc.FileCollegatoCambiato());
    EXPECT_TRUE(doc.percorsoFile.IsEmpty());
    EXPECT_FALSE(doc.RicaricaFileCollegato());
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

// Reading records the file's state: only a later change counts.
TEST_F(FileCollegato, LetturaRegistraLoStato)
{
    CVantrelDoc letto;
    ASSERT_TRUE(letto.LeggiDisegno(percorso));
    EXPECT_STREQ(letto.percorsoFile, percorso);
    EXPECT_FALSE(letto.FileCollegatoCambiato());
    Riscrivi();
    EXPECT_TRUE(letto.FileCollegatoCambiato());
}

// A name with accents is watched like any other: the change is seen and the file read again.
TEST_F(FileCollegato, NomeConAccentiSorvegliato)
{
    const CString primo = percorso;
    percorso = CartellaTest() + "/collegato \xE0.qdx";
    {
        CVantrelDoc altro;
        PreparaLivelli(altro, 1);
        altro.AggiungiEnte(new CSegmento(0, 0, 0, 10, 0, 0));
        ASSERT_TRUE(altro.ScriviDisegno(percorso, 0, true));
    }
    CVantrelDoc letto;
    ASSERT_TRUE(letto.LeggiDisegno(percorso));
    EXPECT_STREQ(letto.percorsoFile, percorso);
    EXPECT_FALSE(letto.FileCollegatoCambiato());
    Riscrivi();
    EXPECT_TRUE(letto.FileCollegatoCambiato());
    ASSERT_TRUE(letto.RicaricaFileCollegato());
    EXPECT_EQ(SegmentiPresenti(letto), 2u);
    percorso = primo;
}

TEST_F(FileCollegato, ModificheNonSalvateChiedono)
{
    Riscrivi();
    doc.AggiungiEnte(new CSegmento(0, 0, 0, 0, 50, 0));
    doc.SetModifiedFlag(TRUE);
    const std::string prima = Dump(doc);
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDNO);
    EXPECT_FALSE(doc.RicaricaFileCollegato());
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_TRUE(doc.IsModified());
    messaggi.Rispondi(IDYES);
    EXPECT_TRUE(doc.RicaricaFileCollegato());
    EXPECT_EQ(SegmentiPresenti(doc), 2u);
}

TEST_F(FileCollegato, FileIlleggibileTieneIlDisegno)
{
    doc.AggiungiEnte(new CSegmento(0, 0, 0, 0, 50, 0));
    const std::string prima = Dump(doc);
    // Where the file was, a folder that cannot be read as a drawing.
    ASSERT_EQ(std::remove(percorso), 0);
    ASSERT_TRUE(std::filesystem::create_directory(static_cast<const char*>(percorso)));
    MessaggiRegistrati messaggi;
    EXPECT_FALSE(doc.RicaricaFileCollegato());
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_STREQ(doc.percorsoFile, percorso);
    std::filesystem::remove(static_cast<const char*>(percorso));
}
