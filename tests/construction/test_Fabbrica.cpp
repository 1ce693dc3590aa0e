// The factory: what is added where, what the views are told, and that a refusal or a failure
// leaves drawing and journal as they were.
#include "SupportoCostruzioni.h"
#include "entities/CArco.h"
#include "support/AllocatoreGuasto.h"
#include "support/Messaggi.h"

// Each row sets up the setting, the clipping function and the current layer, then checks either a
// complete addition with one notice, or a refusal that leaves no trace in drawing, journal or
// views.
TEST_F(Costruzioni, AggiungiEMostraCasi)
{
    struct Caso
    {
        const char* nome;
        int lineeInfinite;
        bool conTaglio;
        bool conLivello;
        int tipo;  // 0: a segment of no length, 2 a segment, 16 a line at y = 7
        int atteso;  // kind added, 0 none
    };
    const Caso casi[] = {
        {"segmento", 0, false, true, 2, ENTE_SEGMENTO},
        {"invalido", 0, false, true, 0, 0},
        {"senza livello", 0, false, false, 2, 0},
        {"retta infinita", 1, false, true, 16, ENTE_RETTA},
        {"retta senza vista", 0, false, true, 16, 0},
        {"retta tagliata", 0, true, true, 16, ENTE_SEGMENTO},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        profilo.WriteProfileInt("", "LineeInfinite", c.lineeInfinite);
        // The clipping function is a static member shared by all documents, so every row sets it,
        // to null as well; otherwise it would carry over from the row before.
        CVantrelDoc::segmentoDaRetta = c.conTaglio ? TagliaNellaVista : nullptr;
        if (!c.conLivello) doc.livelloCorrente = nullptr;
        std::vector<std::pair<LPARAM, CObject*>> avvisi;
        // Records each notice with its hint and object, so that the number of notices can be
        // checked as well as their content.
        const int chiave = doc.AggiungiOsservatore([&](LPARAM h, CObject* o) { avvisi.emplace_back(h, o); });
        const std::string prima = Dump(doc);
        // The cast gives both branches a common pointer type. Kind 0 makes both ends (0, 0), a
        // segment of no length that must be refused.
        CEnte* e = c.tipo == 16 ? static_cast<CEnte*>(new CRetta(CPuntoXYZ(0, 7, 0), CPuntoXYZ(1, 7, 0)))
                                : new CSegmento(0, 0, 0, c.tipo == 0 ? 0 : 5, 0, 0);
        // The result is what entered the drawing and may be another object than e: the clipped
        // line comes back as a segment. The test does not touch e again, even after a refusal.
        CEnte* r = doc.AggiungiEMostra(e);
        // The observer holds a reference to avvisi, which ends with the row, so it has to be
        // removed before then.
        doc.TogliOsservatore(chiave);
        if (c.atteso == 0) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(Dump(doc), prima);
            EXPECT_TRUE(doc.annulla.PassoVuoto());
            EXPECT_TRUE(avvisi.empty());
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Tipo(), c.atteso);
        EXPECT_EQ(Presenti(doc), std::vector<CEnte*>{r});
        ASSERT_EQ(avvisi.size(), 1u);
        // Hint -1 with the entity itself as object is the notice for a single addition.
        EXPECT_EQ(avvisi[0].first, -1);
        EXPECT_EQ(avvisi[0].second, r);
        // The layer's attributes.
        EXPECT_EQ(r->colore, doc.livelli[0]->colore);
        if (c.conTaglio) {
            // The horizontal line through y = 7 is cut to the stretch from x = -50 to x = 50.
            EXPECT_NEAR(r->geometria.x1, -50, 1e-9);
            EXPECT_NEAR(r->geometria.x2, 50, 1e-9);
            EXPECT_NEAR(r->geometria.y1, 7, 1e-9);
        }
        AnnullaRipristina(prima);
    }
}

// Checks that an entity goes to the layer asked for, whichever layer is current, and that null and
// an unknown last argument give null.
TEST_F(Costruzioni, AggiungiEMostraNelLivello)
{
    EXPECT_EQ(doc.AggiungiEMostraNelLivello(nullptr, 1, 1), nullptr);
    CEnte* a = doc.AggiungiEMostraNelLivello(new CSegmento(0, 0, 0, 1, 0, 0), 1, 1);
    CEnte* b = doc.AggiungiEMostraNelLivello(new CSegmento(0, 0, 0, 2, 0, 0), 0, 1);
    // Infinite lines are not clipped here, whatever the setting.
    profilo.WriteProfileInt("", "LineeInfinite", 0);
    CEnte* c = doc.AggiungiEMostraNelLivello(new CRetta(CPuntoXYZ(0, 0, 0), CPuntoXYZ(1, 1, 0)), 2, 0);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->numeroLivello, 1);
    EXPECT_EQ(b->numeroLivello, 0);
    EXPECT_EQ(c->Tipo(), ENTE_RETTA);
    // Adding to other layers must leave the current layer where it was.
    EXPECT_EQ(doc.livelloCorrente, doc.livelli[0]);
    EXPECT_EQ(doc.AggiungiEMostraNelLivello(new CSegmento(0, 0, 0, 1, 0, 0), 1, 7), nullptr);
}

namespace {

// Makes n unit segments end to end along the X axis, from (0, 0) to (n, 0). The caller deletes the
// array; deleting it does not delete the segments, which pass to the document through
// SostituisciConLista.
CArrayEnti* Pezzi(int n)
{
    auto* lista = new CArrayEnti;
    for (int i = 0; i < n; ++i) lista->Add(new CSegmento(i, 0, 0, i + 1, 0, 0));
    return lista;
}

} // namespace

TEST_F(Costruzioni, SostituisciConListaRiesce)
{
    CSegmento* originale = new CSegmento(0, 0, 0, 3, 0, 0);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(originale, 1));
    originale->colore = RGB(1, 2, 3);
    doc.annulla.Close();
    doc.annulla.New(&doc, nullptr);
    const std::string prima = Dump(doc);
    // One pass puts the pieces on the original's layer 1, the other on the current layer 0. Both
    // start from the same drawing, since the first pass is undone at its end.
    for (bool nelSuo : {true, false}) {
        SCOPED_TRACE(nelSuo);
        CArrayEnti* lista = Pezzi(3);
        for (INT_PTR i = 0; i < 3; ++i) lista->GetAt(i)->colore = RGB(9, 9, 9);
        std::vector<std::pair<LPARAM, CObject*>> avvisi;
        const int chiave = doc.AggiungiOsservatore([&](LPARAM h, CObject* o) { avvisi.emplace_back(h, o); });
        // Returns the number of pieces added.
        EXPECT_EQ(doc.SostituisciConLista(lista, originale, nelSuo), 3);
        doc.TogliOsservatore(chiave);
        EXPECT_TRUE(originale->Cancellato());
        // After a success the list still holds the pointers, so the pieces can be examined through
        // it.
        for (INT_PTR i = 0; i < 3; ++i) {
            // On its layer the pieces keep their attributes; otherwise the current layer's.
            EXPECT_EQ(lista->GetAt(i)->numeroLivello, nelSuo ? 1 : 0);
            EXPECT_EQ(lista->GetAt(i)->colore, nelSuo ? RGB(9, 9, 9) : doc.livelli[0]->colore);
        }
        // One notice for the whole replacement, with hint 1, and not one per piece.
        ASSERT_EQ(avvisi.size(), 1u);
        EXPECT_EQ(avvisi[0].first, 1);
        delete lista;
        AnnullaRipristina(prima);
        // The undo check ends with the replacement undone, so the original is back and can be
        // replaced again in the next pass.
        EXPECT_FALSE(originale->Cancellato());
        // The second pass needs an open step of its own to record in.
        doc.annulla.New(&doc, nullptr);
    }
}

// Makes the replacement fail in several ways and checks after each that no piece stayed behind and
// the original is still there.
TEST_F(Costruzioni, SostituisciConListaTuttoONiente)
{
    MessaggiRegistrati messaggi;
    CSegmento* originale = new CSegmento(0, 0, 0, 3, 0, 0);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(originale, 1));
    // An unrelated addition in the same open step. A failed replacement must take back its own
    // additions and leave these in the journal, which is why the count is compared and not just an
    // empty step.
    ASSERT_TRUE(doc.AggiungiEnte(new CSegmento(0, 5, 0, 3, 5, 0)));
    const std::string prima = Dump(doc);
    const INT_PTR aggiunti = doc.annulla.AggiuntiNelPasso();
    // A piece without geometry, the replaced entity's layer missing, then memory running out at
    // every allocation in turn until the replacement goes through.
    auto controlla = [&](int risultato) {
        EXPECT_EQ(risultato, 0);
        EXPECT_EQ(Dump(doc), prima);
        EXPECT_FALSE(originale->Cancellato());
        EXPECT_EQ(doc.annulla.AggiuntiNelPasso(), aggiunti);
    };
    {
        CArrayEnti* lista = Pezzi(3);
        delete lista->GetAt(1);
        // The bad piece is in the middle, so a good one comes before it and has to be taken back
        // too. Its two ends coincide, which leaves it without geometry.
        lista->SetAt(1, new CSegmento(2, 0, 0, 2, 0, 0));
        controlla(doc.SostituisciConLista(lista, originale, true));
        // After the refusal the list is empty, so the caller has no pieces left to free and
        // deletes the array alone.
        EXPECT_EQ(lista->GetSize(), 0);
        delete lista;
    }
    {
        CSegmento estraneo(0, 0, 0, 1, 0, 0);
        // No layer has the number 42, so there is no layer on which the pieces could replace this
        // entity.
        estraneo.numeroLivello = 42;
        CArrayEnti* lista = Pezzi(2);
        controlla(doc.SostituisciConLista(lista, &estraneo, true));
        delete lista;
    }
    int fallimenti = 0;
    for (int k = 1; k < 50; ++k) {
        SCOPED_TRACE(k);
        // Room for a few pieces only: growing the layer's array fails part-way.
        CArrayEnti* lista = Pezzi(40);
        // The failure is armed after the list is built and disarmed right after the call, so the
        // test's own allocations are not hit.
        allocazioniPrimaDelGuasto = k;
        const int r = doc.SostituisciConLista(lista, originale, true);
        allocazioniPrimaDelGuasto = 0;
        delete lista;
        // Once k is beyond the allocations the call needs, nothing fails and all 40 pieces go in.
        if (r != 0) {
            EXPECT_EQ(r, 40);
            break;
        }
        ++fallimenti;
        controlla(r);
    }
    // Shows that at least one failure was really provoked. The next check shows that the loop
    // ended with a success and did not just run out of values of k.
    EXPECT_GT(fallimenti, 0);
    EXPECT_TRUE(originale->Cancellato());
}

TEST_F(Costruzioni, ArcoInCerchioTieneGliAttributi)
{
    CArco* arco = new CArco(CPuntoXYZ(1, 2, 3), -4, 0.5, 2);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(arco, 1));
    arco->colore = RGB(7, 8, 9);
    arco->stile = 2;
    arco->spessore = 3;
    doc.annulla.Close();
    doc.annulla.New(&doc, nullptr);
    const std::string prima = Dump(doc);
    CEnte* cerchio = doc.ArcoInCerchio(arco);
    ASSERT_NE(cerchio, nullptr);
    EXPECT_EQ(cerchio->Tipo(), ENTE_CERCHIO);
    // The circle keeps the sign of the arc's radius: -4 stays -4.
    EXPECT_DOUBLE_EQ(cerchio->geometria.raggio, -4);
    EXPECT_DOUBLE_EQ(cerchio->geometria.xc, 1);
    EXPECT_EQ(cerchio->numeroLivello, 1);
    EXPECT_EQ(cerchio->colore, RGB(7, 8, 9));
    EXPECT_EQ(cerchio->stile, 2);
    EXPECT_EQ(cerchio->spessore, 3);
    EXPECT_TRUE(arco->Cancellato());
    // A circle is not an arc, so a second conversion is refused. It must also add nothing to the
    // step, which is undone next.
    EXPECT_EQ(doc.ArcoInCerchio(cerchio), nullptr);
    AnnullaRipristina(prima);
}

// The circle has nowhere to go, so the arc must not be cancelled either: the drawing would
// otherwise lose it without a replacement.
TEST_F(Costruzioni, ArcoInCerchioRifiutatoLasciaLArco)
{
    CArco* arco = new CArco(CPuntoXYZ(1, 2, 3), 4, 0.5, 2);
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(arco, 1));
    doc.annulla.Close();
    doc.annulla.New(&doc, nullptr);
    // No layer with the arc's number and no current layer to take the circle.
    arco->numeroLivello = 9;
    doc.livelloCorrente = nullptr;
    EXPECT_EQ(doc.ArcoInCerchio(arco), nullptr);
    EXPECT_FALSE(arco->Cancellato());
    EXPECT_EQ(Presenti(doc), std::vector<CEnte*>{arco});
    EXPECT_TRUE(doc.annulla.PassoVuoto());
}

TEST_F(Costruzioni, AzzeraBitEntiSaltaSospesiECancellati)
{
    for (int i = 0; i < 3; ++i) {
        auto* s = new CSegmento(i, 0, 0, i + 1, 0, 0);
        // Segments 0 and 2 go to layer 0 and segment 1 to layer 1.
        ASSERT_TRUE(doc.AggiungiEnteAlLivello(s, i % 2));
        s->geometria.flag = FLAG_AUSILIARIO | FLAG_GRUPPO | FLAG_FASCIA;
    }
    doc.livelli[0]->enti[1]->Cancella(true);
    doc.livelli[1]->Sospendi(true);
    // Segment 2 is cancelled and segment 1 is on a suspended layer, so just segment 0 is changed
    // and counted.
    EXPECT_EQ(doc.AzzeraBitEnti(FLAG_GRUPPO | FLAG_FASCIA), 1);
    // Bits outside the mask stay: the auxiliary flag survives while the other two are cleared.
    EXPECT_EQ(doc.livelli[0]->enti[0]->geometria.flag, FLAG_AUSILIARIO);
    EXPECT_EQ(doc.livelli[0]->enti[1]->geometria.flag, FLAG_AUSILIARIO | FLAG_GRUPPO | FLAG_FASCIA);
    EXPECT_EQ(doc.livelli[1]->enti[0]->geometria.flag, FLAG_AUSILIARIO | FLAG_GRUPPO | FLAG_FASCIA);
}
