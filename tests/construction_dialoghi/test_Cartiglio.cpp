// The title block scaled and centred over the drawing; empty drawing, unreadable file and sheets
// without area refused with their messages.
#include "../construction/SupportoCostruzioni.h"
#include "../support/Messaggi.h"

namespace {

// Builds small sheet files on disk and feeds them to the document's title block insertion. The
// helper draws a rectangle in a separate document, records a sheet extent next to it, writes the
// file and returns its path. The test goes through the refusals first, comparing the dump with the
// one taken before them, so the accepted insertion starts from the same drawing. That insertion is
// then measured through the boxes of the added lines, and the earlier dump is handed to
// AnnullaRipristina.
CString ScriviCartiglio(const char* nome, CQuadrotto lastra)
{
    CVantrelDoc d(false, false, false, false, false, true);
    PreparaLivelli(d, 2);
    // The fifth point repeats the first, so the segment for i = 3 can read i + 1 = 4 and close the
    // outline from (0, 210) back to (0, 0).
    const double x[5] = {0, 297, 297, 0, 0}, y[5] = {0, 0, 210, 210, 0};
    for (int i = 0; i < 4; ++i) d.AggiungiEnteAlNumero(new CSegmento(x[i], y[i], 0, x[i + 1], y[i + 1], 0), 1, false);
    CIngombro campo;
    campo.rettangolo = lastra;
    campo.nome = "A4";
    // The extent is independent of the outline: with a flat lastra the file still holds four good
    // lines, and just the sheet's area is missing.
    d.ingombroCorrente = static_cast<int>(d.ingombri.Add(campo));
    const CString percorso = CartellaTest() + nome;
    EXPECT_TRUE(d.ScriviDisegno(percorso, 0xFFFF, true));
    d.DeleteContents();
    return percorso;
}

} // namespace

TEST_F(Costruzioni, CartiglioAttornoAlDisegno)
{
    MessaggiRegistrati messaggi;
    // Empty drawing, no rectangle.
    EXPECT_FALSE(doc.InserisciCartiglio("nessuno.qdx", CQuadrotto()));
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    messaggi.Svuota();

    CEnte* disegno = new CSegmento(0, 0, 0, 400, 100, 0);
    ASSERT_TRUE(doc.AggiungiEnte(disegno));
    // A fresh undo step keeps the segment out of what the insertion records, so prima is the state
    // to come back to.
    doc.annulla.Close();
    doc.annulla.New(&doc, nullptr);
    const std::string prima = Dump(doc);
    // A file that cannot be read says so.
    EXPECT_FALSE(doc.InserisciCartiglio((CartellaTest() + "manca.qdx"), CQuadrotto()));
    ASSERT_FALSE(messaggi.Mostrati().empty());
    EXPECT_NE(messaggi.Testi().back().Find("manca.qdx"), -1);
    messaggi.Svuota();
    // A sheet without height is refused.
    EXPECT_FALSE(doc.InserisciCartiglio(ScriviCartiglio("piatto.qdx", CQuadrotto(0, 0, 297, 0)), CQuadrotto()));
    ASSERT_FALSE(messaggi.Mostrati().empty());
    // This file can be read, so the message must be a different one from the unreadable case,
    // which names its file.
    EXPECT_EQ(messaggi.Testi().back().Find("piatto.qdx"), -1);
    EXPECT_EQ(Dump(doc), prima);
    // No file chosen: nothing.
    CVantrelDoc::scegliFileCartiglio = [](CString&) { return false; };
    EXPECT_FALSE(doc.InserisciCartiglio("", CQuadrotto()));
    // The hook is static and would otherwise stay in place for later tests.
    CVantrelDoc::scegliFileCartiglio = nullptr;

    ASSERT_TRUE(doc.InserisciCartiglio(ScriviCartiglio("a4.qdx", CQuadrotto(0, 0, 297, 210)), CQuadrotto()));
    CQuadrotto cornice;
    bool primo = true;
    int lati = 0;
    for (CEnte* e : Presenti(doc)) {
        if (e == disegno) continue;
        ++lati;
        EXPECT_EQ(e->numeroLivello, 1);
        const CQuadrotto q = e->Estensione();
        // The first box replaces the default one, which would otherwise count in the union.
        if (primo) cornice = q;
        cornice.Unisci(q);
        primo = false;
    }
    EXPECT_EQ(lati, 4);
    // The drawing is 400 x 100: the width ratio 400 / 297 = 1.347 exceeds 100 / 210 = 0.476 and is
    // the one used. The height becomes 282.8, centred on y = 50, so the frame runs from about
    // -91.4 to 191.4.
    const double s = 400.0 / 297;
    EXPECT_NEAR(cornice.xmin, 0, 1e-6);
    EXPECT_NEAR(cornice.xmax, 400, 1e-6);
    EXPECT_NEAR(cornice.ymax - cornice.ymin, 210 * s, 1e-6);
    EXPECT_NEAR((cornice.ymax + cornice.ymin) / 2, 50, 1e-6);
    AnnullaRipristina(prima);
}
