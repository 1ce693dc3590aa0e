// The text commands: an old text edited in one step (cancel changes nothing, an empty string
// removes it), a formatted text placed with its own attributes, the bulk conversion in one step.
#include "SupportoCatalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "support/Messaggi.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

class Testi : public ConCatalogo
{
protected:
    void TearDown() override
    {
        OperazioniCatalogo() = ServiziCatalogo();
        ConCatalogo::TearDown();
    }
    CTesto* Testo(double x, double y, const char* s)
    {
        return Aggiungi(new CTesto(x, y, s, "Arial", 400, 0, 10));
    }
    void Clicca(CPuntoXYZ p)
    {
        Muovi(p);
        Clic(p);
    }
    // The middle of the extents falls on the text whatever size the font gives it.
    CPuntoXYZ Dentro(CEnte* e)
    {
        const CQuadrotto q = e->Estensione();
        return CPuntoXYZ((q.xmin + q.xmax) / 2, (q.ymin + q.ymax) / 2);
    }
};

TEST_F(Testi, ModificaDiUnVecchioTesto)
{
    CTesto* t = Testo(50, 50, "abc");
    doc->annulla.Close();
    // Taken once, before any edit; it stays valid because each case is undone and the text returns
    // to the same place.
    const CPuntoXYZ dentro = Dentro(t);
    struct Caso
    {
        const char* nome;
        const char* risposta; // none: Cancel
        bool rimane;
        int passi;
        const char* testo;
    };
    // The step count also says how many undos bring the drawing back, so each case starts from the
    // same text.
    const Caso casi[] = {
        {"Annulla", nullptr, true, 0, "abc"},
        {"Nuovo testo", "xyz", false, 1, "xyz"},
        {"Testo vuoto", "", false, 1, nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const std::vector<CEnte*> prima = Presenti(doc);
        const int passi = doc->annulla.IndiceAnnulla();
        Avvia(33404);
        {
            DialoghiRegistrati dialoghi;
            const char* r = c.risposta;
            // The handler is registered ahead of the click that opens the dialog. A null answer
            // presses Cancel, while an empty string is typed and confirmed, which is a different
            // case.
            dialoghi.RegistraProssimo([r](CWnd& w) {
                if (!r) {
                    CliccaControllo(w, IDCANCEL);
                    return;
                }
                ImpostaTestoControllo(w, IDC_FORMULA, r);
                CliccaControllo(w, IDOK);
            });
            Clicca(dentro);
        }
        EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, c.passi);
        EXPECT_EQ(!t->Cancellato(), c.rimane);
        const std::vector<CEnte*> nuovi = Nuovi(prima);
        // Only a confirmed, non-empty answer leaves a replacement. After Cancel the old text is
        // still there, and after an empty one it is gone with nothing in its place.
        if (c.testo && !c.rimane) {
            ASSERT_EQ(nuovi.size(), 1u);
            EXPECT_EQ(static_cast<CTesto*>(nuovi[0])->testo, c.testo);
        } else {
            EXPECT_TRUE(nuovi.empty());
        }
        EXPECT_FALSE(doc->annulla.IsOpen());
        for (int i = 0; i < c.passi; ++i) EXPECT_TRUE(doc->Annulla());
        EXPECT_EQ(Presenti(doc), prima);
        G().Esc();
        G().Esc();
    }
}

TEST_F(Testi, TestoNelRiquadroConIPropriAttributi)
{
    const COLORREF rosso = RGB(255, 0, 0);
    OperazioniCatalogo().nuovoTestoDWG = [](CPuntoXYZ a, CPuntoXYZ b) -> CEnte* { return new CSegmento(a, b); };
    OperazioniCatalogo().dialogoTestoDWG = [rosso](CEnte* e) {
        e->ImpostaColore(rosso);
        return true;
    };
    const std::vector<CEnte*> prima = Presenti(doc);
    Avvia(33403);
    Clicca(CPuntoXYZ(10, 10));
    Clicca(CPuntoXYZ(90, 40));
    const std::vector<CEnte*> nuovi = Nuovi(prima);
    ASSERT_EQ(nuovi.size(), 1u);
    // Adding the entity to the drawing must not overwrite the colour chosen in the dialog with
    // that of the layer.
    EXPECT_EQ(nuovi[0]->Colore(), rosso);
    EXPECT_NE(doc->livelloCorrente->colore, rosso);
    // Cancelled: nothing.
    OperazioniCatalogo().dialogoTestoDWG = [](CEnte*) { return false; };
    Clicca(CPuntoXYZ(10, 100));
    Clicca(CPuntoXYZ(90, 140));
    // The one new entity is still the earlier one; the cancelled placing added nothing.
    EXPECT_EQ(Nuovi(prima).size(), 1u);
}

TEST_F(Testi, ConvertiTuttiISelezionatiInUnPasso)
{
    for (int i = 0; i < 3; ++i) Testo(50, 30 + 60 * i, "t")->Evidenzia(true);
    doc->AggiornaSelezione(false);
    doc->annulla.Close();
    int convertiti = 0;
    // Each conversion deletes its text and returns null, so the count of three also shows that a
    // null result does not stop the run.
    OperazioniCatalogo().aggiornaTesto = [&](CVantrelDoc* d, CEnte* e) -> CEnte* {
        ++convertiti;
        d->EliminaEnte(e);
        return nullptr;
    };
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDYES);
    const int passi = doc->annulla.IndiceAnnulla();
    // The cursor is moved well away from the texts at x 50, so none lies under it when the command
    // starts.
    Muovi(CPuntoXYZ(300, 250));
    Avvia(33405);
    EXPECT_EQ(convertiti, 3);
    EXPECT_EQ(doc->annulla.IndiceAnnulla() - passi, 1);
    EXPECT_EQ(G().Comando, 33405);
    EXPECT_EQ(G().PassiDati(), 0);
}

} // namespace
