// The model drawing a new document starts from: read when the profile names a readable file,
// left alone otherwise, and never leaving the new document modified or its undo journal off.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "SupportoDocumento.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "support/Messaggi.h"

namespace {
class DisegnoModello : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaDisegnoModello");
        modello = CartellaTest() + "modello.qdx";
        // The model: an entity on a standard layer and a layer of its own.
        CVantrelDoc d;
        PreparaLivelli(d, 4);
        d.livelli.Add(new CLivello(30, "Dal_modello", 0x123456, 2, 1, LIVELLO_STANDARD | LIVELLO_DEFINITO_DA_FILE));
        d.livelli[3]->Aggiungi(new CSegmento(1, 2, 0, 30, 40, 0), true);
        d.livelli[4]->Aggiungi(new CCerchio(5, 5, 0, 2.5), true);
        ASSERT_TRUE(d.ScriviDisegno(modello, 0, false));
    }
    void TearDown() override
    {
        ::chmod(modello, 0644);
        profilo.WriteProfileString("Sfondo", nullptr, nullptr);
    }
    void Imposta(int abilitato, const char* file)
    {
        profilo.WriteProfileInt("Sfondo", "ModelEnable", abilitato);
        profilo.WriteProfileString("Sfondo", "ModelFile", file);
    }
    // A new document as the program makes one, with the state the model read must leave.
    static int EntiDelModello(CVantrelDoc& doc)
    {
        EXPECT_TRUE(doc.OnNewDocument());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(doc.annulla.Abilitato());
        EXPECT_FALSE(doc.annulla.CanUndo());
        const CLivello* l3 = doc.TrovaLivello(3);
        const CLivello* l30 = doc.TrovaLivello(30);
        const int n = (l3 ? static_cast<int>(l3->enti.GetSize()) : 0) + (l30 ? static_cast<int>(l30->enti.GetSize()) : 0);
        return n;
    }
    CProfiloApplicazione profilo{"Vantrel"};
    MessaggiRegistrati messaggi;
    CString modello;
};
} // namespace

TEST_F(DisegnoModello, LettoQuandoAbilitatoEPresente)
{
    Imposta(1, modello);
    CVantrelDoc doc;
    EXPECT_EQ(EntiDelModello(doc), 2);
    const CLivello* l30 = doc.TrovaLivello(30);
    ASSERT_NE(l30, nullptr);
    EXPECT_STREQ(l30->nome, "Dal modello");
    EXPECT_DOUBLE_EQ(doc.TrovaLivello(3)->enti[0]->geometria.x2, 30);
    EXPECT_TRUE(messaggi.Mostrati().empty());

    // Documents that are not new drawings (opening, previews) do not read it.
    CVantrelDoc senza;
    senza.disegnoModello = false;
    EXPECT_EQ(EntiDelModello(senza), 0);
}

TEST_F(DisegnoModello, NonLettoSenzaOpzioneONomeOFile)
{
    const struct
    {
        int abilitato;
        CString file;
    } casi[] = {
        {0, modello},
        {1, ""},
        {1, CartellaTest() + "manca.qdx"},
        {1, CartellaTest() + "cartella_manca/modello.qdx"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(static_cast<const char*>(c.file));
        Imposta(c.abilitato, c.file);
        CVantrelDoc doc;
        EXPECT_EQ(EntiDelModello(doc), 0);
        EXPECT_EQ(doc.TrovaLivello(30), nullptr);
        EXPECT_EQ(doc.livelli.GetSize(), 16 + 5); // the standard and the system layers
    }
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST_F(DisegnoModello, ProtettoInScritturaServeAncora)
{
    // Reading a model needs only read access.
    ASSERT_EQ(::chmod(modello, 0444), 0);
    Imposta(1, modello);
    CVantrelDoc doc;
    EXPECT_EQ(EntiDelModello(doc), 2);
}

TEST_F(DisegnoModello, IlleggibileODannegiatoLasciaUnDocumentoNuovo)
{
    if (::geteuid() != 0) {
        // Without read permission nothing is read and nothing is asked.
        ASSERT_EQ(::chmod(modello, 0), 0);
        Imposta(1, modello);
        CVantrelDoc doc;
        EXPECT_EQ(EntiDelModello(doc), 0);
        EXPECT_TRUE(messaggi.Mostrati().empty());
        ::chmod(modello, 0644);
    }
    {
        // A folder under the model's name reads as nothing.
        const CString cartella = CartellaTest() + "modello_cartella.qdx";
        ASSERT_EQ(::mkdir(cartella, 0755), 0);
        Imposta(1, cartella);
        CVantrelDoc doc;
        EXPECT_EQ(EntiDelModello(doc), 0);
    }
    {
        // A damaged record inside the model: the question is asked once, No reads on past it, and
        // the new document is still unmodified with its journal on.
        std::string testo;
        std::FILE* f = std::fopen(modello, "rb");
        ASSERT_NE(f, nullptr);
        char blocco[4096];
        size_t n;
        while ((n = std::fread(blocco, 1, sizeof blocco, f)) > 0) testo.append(blocco, n);
        std::fclose(f);
        const size_t fine = testo.find("\r\n0\r\n");
        ASSERT_NE(fine, std::string::npos);
        testo = testo.substr(0, fine + 2) + "8,\r\n1,9,9,16,3\r\n0\r\n";
        f = std::fopen(modello, "wb");
        std::fwrite(testo.data(), 1, testo.size(), f);
        std::fclose(f);
        Imposta(1, modello);
        messaggi.Rispondi(IDNO);
        CVantrelDoc doc;
        EXPECT_EQ(EntiDelModello(doc), 3);
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    }
}
