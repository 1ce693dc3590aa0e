// The document's entity API, extents, selection count, new documents, settings and system layers.
#include <gtest/gtest.h>

#include "SupportoDocumento.h"
#include "entities/CRetta.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CMemFile.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "support/Messaggi.h"

namespace {
// A profile of its own for each test, so values never leak between tests.
struct ProfiloProva
{
    // Documents are never handed this object, yet the tests expect its values in them, so it is
    // built and filled before the document that reads it.
    explicit ProfiloProva(const char* chiave) : profilo("Vantrel") { profilo.SetRegistryKey(chiave); }
    CProfiloApplicazione profilo;
};

// Both ends lie at z = 0. The caller gets a raw pointer to pass on to a layer or a list; two equal
// end points give the degenerate geometry that the add methods refuse.
CSegmento* Segmento(double x1, double y1, double x2, double y2)
{
    return new CSegmento(x1, y1, 0, x2, y2, 0);
}
} // namespace

TEST(CVantrelDoc, OperazioniDiAggiunta)
{
    CVantrelDoc doc;
    // Layers 0 to 3, each at the index equal to its number, which is what lets the test compare
    // indices with numeroLivello.
    PreparaLivelli(doc, 4);
    doc.livelli[3]->Sospendi(true);
    // Without a current layer AggiungiEnte has no destination: it returns false and leaves the
    // document unmodified.
    doc.livelloCorrente = nullptr;
    EXPECT_FALSE(doc.AggiungiEnte(Segmento(0, 0, 1, 0)));
    EXPECT_FALSE(doc.IsModified());

    // Unknown number: the last non-suspended layer, own attributes kept.
    CSegmento* s = Segmento(0, 0, 1, 0);
    s->colore = 0x123456;
    // Layer 3 exists but is suspended, so the entity lands in layer 2, the last one still active.
    // Its numeroLivello is rewritten to 2, while its colour stays as set.
    ASSERT_TRUE(doc.AggiungiEnteAlLivello(s, 3));
    EXPECT_EQ(doc.livelli[2]->enti.GetSize(), 1);
    EXPECT_EQ(s->colore, 0x123456u);
    EXPECT_EQ(s->numeroLivello, 2);
    EXPECT_TRUE(doc.IsModified());

    // By number with the layer's attributes; make current.
    CSegmento* t = Segmento(0, 0, 2, 0);
    t->colore = 0x123456;
    // Here the layer's colour replaces the entity's own, and the last argument makes layer 1
    // current. The later fallback for v depends on that.
    ASSERT_TRUE(doc.AggiungiEnteAlNumero(t, 1, true));
    EXPECT_EQ(t->colore, doc.livelli[1]->colore);
    EXPECT_EQ(doc.livelloCorrente, doc.livelli[1]);
    // A number that no layer has is refused here, not redirected to another layer.
    EXPECT_FALSE(doc.AggiungiEnteAlNumero(Segmento(0, 0, 1, 1), 77, false));

    // Into its own layer, else the current one.
    CSegmento* u = Segmento(0, 0, 3, 0);
    u->numeroLivello = 0;
    // The entity's own layer 0 wins although layer 1 is current.
    ASSERT_TRUE(doc.AggiungiEnteNelSuoLivello(u));
    EXPECT_EQ(doc.livelli[0]->enti[0], u);
    CSegmento* v = Segmento(0, 0, 4, 0);
    v->numeroLivello = 3; // suspended
    // Layer 3 is suspended, so v goes to the current layer, number 1, and its numeroLivello
    // changes from 3 to 1.
    ASSERT_TRUE(doc.AggiungiEnteNelSuoLivello(v));
    EXPECT_EQ(v->numeroLivello, 1);

    // An entity of invalid geometry is refused.
    EXPECT_FALSE(doc.AggiungiEnte(Segmento(5, 5, 5, 5)));

    CArrayEnti lista;
    lista.Add(Segmento(0, 0, 1, 1));
    lista.Add(Segmento(1, 1, 1, 1));
    lista.Add(Segmento(0, 0, 2, 2));
    // False means that not every entity went in, not that none did. The second segment has no
    // length and is skipped, while the other two join u in layer 0, which makes 3.
    EXPECT_FALSE(doc.AggiungiEnti(&lista, doc.livelli[0]));
    EXPECT_EQ(doc.livelli[0]->enti.GetSize(), 3);
    EXPECT_FALSE(doc.AggiungiEnti(nullptr, doc.livelli[0]));
}

TEST(CVantrelDoc, LivelloTecnologiaSegnaModificaDiSistema)
{
    CVantrelDoc doc;
    PreparaLivelli(doc, 4);
    // The system layers must exist before an add by number can reach LIVELLO_ATTACCHI. Creating
    // them does not set modificaSistema, as the check after the first add shows.
    doc.CreaLivelliSistema();
    doc.AggiungiEnteAlNumero(Segmento(0, 0, 1, 0), 3, false);
    EXPECT_FALSE(doc.modificaSistema);
    doc.AggiungiEnteAlNumero(Segmento(0, 0, 1, 0), LIVELLO_ATTACCHI, false);
    EXPECT_TRUE(doc.modificaSistema);
}

TEST(CVantrelDoc, ProvvisorioNonEntraNelRegistro)
{
    CVantrelDoc doc;
    PreparaLivelli(doc, 2);
    doc.CreaLivelliSistema();
    // An undo step is opened first, so that an entity wrongly recorded would end up in it.
    doc.annulla.New(&doc, nullptr);
    ASSERT_TRUE(doc.AggiungiProvvisorio(Segmento(0, 0, 1, 0), nullptr));
    // Adding a provisional entity leaves undo recording enabled for whatever follows in the same
    // step.
    EXPECT_TRUE(doc.annulla.Abilitato());
    doc.annulla.Close();
    // The step closed empty, so there is nothing to undo and the provisional entity stays in its
    // layer, not erased.
    EXPECT_FALSE(doc.Annulla());
    EXPECT_EQ(doc.livelloVerifiche->enti.GetSize(), 1);
    EXPECT_FALSE(doc.livelloVerifiche->enti[0]->Cancellato());
}

TEST(CVantrelDoc, IngombroConESenzaLivelliDiSistema)
{
    CVantrelDoc doc;
    PreparaLivelli(doc, 2);
    doc.CreaLivelliSistema();
    doc.AggiungiEnteAlNumero(Segmento(0, 0, 10, 5), 1, false);
    // The lead-in layer is visible but not selectable.
    doc.AggiungiEnteAlNumero(Segmento(-50, -50, -40, -40), LIVELLO_ATTACCHI, false);
    // This is the test's premise: the layer is not selectable and yet counts below once the last
    // argument is true.
    ASSERT_FALSE(doc.livelloAttacchi->Selezionabile(doc.livelloCorrente));
    CQuadrotto q;
    // With the last argument false only the segment in layer 1 counts, giving 0..10 by 0..5. With
    // true the lead-in segment joins in and xmin drops to -50.
    doc.CalcolaIngombro(q, false, false, false);
    EXPECT_EQ(q.xmin, 0);
    EXPECT_EQ(q.ymax, 5);
    doc.CalcolaIngombro(q, false, false, true);
    EXPECT_EQ(q.xmin, -50);
    // The axes' infinite lines never widen the drawing's extents.
    EXPECT_EQ(q.xmax, 10);
}

TEST(CVantrelDoc, CalcolaIngombroDelLivelloPerTipo)
{
    CLivello l;
    l.Aggiungi(new CRetta(0, 0, 0, 1, 1, 0), true);
    l.Aggiungi(new CSemiRetta(CPuntoXYZ(3, 4, 0), 0.5), true);
    l.Aggiungi(Segmento(1, 1, 2, 2), true);
    CQuadrotto q;
    // With the last argument false the infinite line is ignored and the ray counts only by its
    // origin (3, 4). Joined with the segment from (1, 1) to (2, 2), this gives 1..3 by 1..4.
    l.CalcolaIngombro(q, false, false);
    EXPECT_EQ(q.xmin, 1);
    EXPECT_EQ(q.ymin, 1);
    EXPECT_EQ(q.xmax, 3);
    EXPECT_EQ(q.ymax, 4);
    // With true the unbounded entities count at full length, hence the enormous width.
    l.CalcolaIngombro(q, false, true);
    EXPECT_GT(q.Larghezza(), 1e10);
}

TEST(CVantrelDoc, AggiornaSelezioneInterrompibile)
{
    CVantrelDoc doc;
    PreparaLivelli(doc, 2);
    // Segment i runs from x = i to i + 1, so the five together reach x = 5, the xmax expected of
    // the selection.
    for (int i = 0; i < 5; ++i) doc.AggiungiEnte(Segmento(i, 0, i + 1, 1));
    doc.SelezionaEnti(true, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    ASSERT_TRUE(doc.AggiornaSelezione(true));
    EXPECT_EQ(doc.contaSelezionati, 5);
    EXPECT_EQ(doc.ingombroSelezione.xmax, 5);
    // Changing the highlight directly on the entity does not touch contaSelezionati. The count
    // stays at 5 until AggiornaSelezione runs to its end.
    doc.livelli[0]->enti[0]->Evidenzia(false);
    // The hook is static, so it acts on every document until it is cleared; this one reports input
    // waiting each time it is asked.
    CVantrelDoc::inputInAttesa = [] { return true; };
    // An interrupted count returns false and keeps the previous total instead of publishing a
    // partial one.
    EXPECT_FALSE(doc.AggiornaSelezione(true));
    EXPECT_EQ(doc.contaSelezionati, 5);
    // With false the pending input does not stop the count, which now finds 4.
    EXPECT_TRUE(doc.AggiornaSelezione(false));
    EXPECT_EQ(doc.contaSelezionati, 4);
    // Cleared because the hook outlives this document and would interrupt counts in later tests.
    CVantrelDoc::inputInAttesa = nullptr;
}

TEST(CVantrelDoc, RegoleDeiFlagDelLivello)
{
    struct Caso
    {
        WORD flag;
        int corrente; // 0 none, 1 itself, 2 another layer
        bool visibile, selezionabile, modificabile;
    };
    // Each right rests on the one before: selectable needs visible, and modifiable needs both.
    // LIVELLO_MODIFICABILE without LIVELLO_SELEZIONABILE therefore gives nothing.
    // LIVELLO_SOLO_CORRENTE hides the layer only when another layer is current, not when there is
    // none, and LIVELLO_SOSPESO overrides the other flags.
    const Caso casi[] = {
        {0x8B, 2, true, true, true},
        {0x8B | LIVELLO_SOLO_CORRENTE, 2, false, false, false},
        {0x8B | LIVELLO_SOLO_CORRENTE, 1, true, true, true},
        {0x8B | LIVELLO_SOLO_CORRENTE, 0, true, true, true},
        {0x8B | LIVELLO_SOSPESO, 0, false, false, false},
        {LIVELLO_VISIBILE, 0, true, false, false},
        {LIVELLO_VISIBILE | LIVELLO_MODIFICABILE, 0, true, false, false},
        {LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE, 0, true, true, false},
        {LIVELLO_SELEZIONABILE | LIVELLO_MODIFICABILE, 0, false, false, false},
    };
    CLivello altro;
    for (const Caso& c : casi) {
        CLivello l(5, "x", 0, 1, 0, c.flag);
        const CLivello* corrente = c.corrente == 0 ? nullptr : c.corrente == 1 ? &l : &altro;
        EXPECT_EQ(l.Visibile(corrente), c.visibile) << std::hex << c.flag << " " << c.corrente;
        EXPECT_EQ(l.Selezionabile(corrente), c.selezionabile) << std::hex << c.flag << " " << c.corrente;
        EXPECT_EQ(l.Modificabile(corrente), c.modificabile) << std::hex << c.flag << " " << c.corrente;
    }
}

TEST(CVantrelDoc, SospendereERipristinareUnLivello)
{
    CLivello l(4, "x", 0, 1, 0, LIVELLO_STANDARD);
    CSegmento* s = Segmento(0, 0, 1, 0);
    l.Aggiungi(s, true);
    l.Sospendi(true);
    // The number changes while the layer is suspended; resuming it stamps the new one on its
    // entities, so s goes from 4 to 9.
    l.numero = 9;
    l.Sospendi(false);
    EXPECT_EQ(s->numeroLivello, 9);
    EXPECT_FALSE(l.Sospeso());
    // A copy that takes the entities alone deletes them.
    CLivello* copia = new CLivello(l, true);
    EXPECT_EQ(copia->enti.GetSize(), 1);
    // Ownership moved to the copy. Were the flag still set, l would delete the same entities again
    // at the end of the scope.
    EXPECT_FALSE(l.possiedeEnti);
    delete copia;
}

TEST(CVantrelDoc, NuovoDocumentoSenzaApplicazione)
{
    CVantrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // Five system layers followed by sixteen ordinary ones.
    ASSERT_EQ(doc.livelli.GetSize(), 21);
    // The system layers come first and not in numeric order. Ordinary layer i therefore sits at
    // index 5 + i.
    const int ordine[5] = {-3, -5, -4, -2, -1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(doc.livelli[i]->numero, ordine[i]);
    for (int i = 0; i < 16; ++i) {
        CLivello* l = doc.livelli[5 + i];
        EXPECT_EQ(l->numero, i);
        EXPECT_EQ(l->colore, TabellaColori16[i]);
        EXPECT_EQ(l->flag, LIVELLO_STANDARD);
        CString nome;
        nome.Format("Livello %i", i);
        EXPECT_EQ(l->nome, nome);
    }
    ASSERT_NE(doc.livelloCorrente, nullptr);
    EXPECT_EQ(doc.livelloCorrente->numero, 13);
    EXPECT_EQ(doc.livelloCorrente->colore, 0xFF00FFu);
    // Creating layers and axes does not count as a change by the user, so a new document starts
    // unmodified.
    EXPECT_FALSE(doc.IsModified());

    // The system layers.
    EXPECT_EQ(doc.livelloAssi->enti.GetSize(), 2);
    EXPECT_EQ(doc.livelloAssi->enti[0]->Tipo(), ENTE_RETTA);
    EXPECT_EQ(doc.livelloAssi->colore, 0xFFFFFFu);
    EXPECT_EQ(doc.livelloAssi->stile, 3);
    EXPECT_EQ(doc.livelloAssi->enti[0]->stile, 3);
    EXPECT_EQ(doc.livelloAssi->flag, LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE | LIVELLO_STAMPATO);
    EXPECT_EQ(doc.livelloBlocchi->flag, 0);
    EXPECT_EQ(doc.livelloBlocchi->colore, 0u);
    EXPECT_FALSE(doc.livelloBlocchi->Visibile(nullptr));
    EXPECT_EQ(doc.livelloFilo->flag, LIVELLO_VISIBILE | LIVELLO_NON_SCRITTO);
    EXPECT_EQ(doc.livelloFilo->colore, TabellaColori16[11]);
    EXPECT_EQ(doc.livelloFilo->spessore, 3);
    EXPECT_EQ(doc.livelloVerifiche->colore, 0x00FFFFu);
    EXPECT_EQ(doc.livelloVerifiche->flag, LIVELLO_VISIBILE | LIVELLO_NON_SCRITTO);
    EXPECT_EQ(doc.livelloAttacchi->colore, TabellaColori16[13]);
    EXPECT_EQ(doc.livelloAttacchi->spessore, 4);
    EXPECT_EQ(doc.numeroLivelloFilo, -2);
    EXPECT_EQ(doc.numeroLivelloAttacchi, -5);
    EXPECT_EQ(doc.numeroLivelloBlocchi, -3);
    // Created again, nothing changes.
    EXPECT_FALSE(doc.CreaLivelliSistema());
    EXPECT_EQ(doc.livelli.GetSize(), 21);

    // Soles defaults.
    EXPECT_EQ(doc.datiSuole.livelloScalate, 100);
    EXPECT_EQ(doc.datiSuole.livelloGrezzo, -1);
    EXPECT_STREQ(doc.datiSuole.macchine[0].codice, "CN1");
    EXPECT_STREQ(doc.datiSuole.macchine[1].codice, "CN2");
    EXPECT_TRUE(doc.datiSuole.macchine[0].abilitata);
    EXPECT_FALSE(doc.datiSuole.macchine[1].abilitata);
    EXPECT_DOUBLE_EQ(doc.datiSuole.macchine[0].l[0], 134.55030434748);
    EXPECT_DOUBLE_EQ(doc.datiSuole.macchine[1].minZ, -200);
}

TEST(CVantrelDoc, LivelloPreferitoDalProfilo)
{
    ProfiloProva p("ProvaPreferito");
    {
        p.profilo.WriteProfileInt("Livelli", "Livello", 40);
        CVantrelDoc doc;
        doc.OnNewDocument();
        // No layer 40: the layer at index 13.
        EXPECT_EQ(doc.livelloCorrente, doc.livelli[13]);
        EXPECT_EQ(doc.livelloCorrente->numero, 8);
    }
    {
        // With the fixed preferred layer off, the last layer used is the next start.
        p.profilo.WriteProfileInt("Livelli", "LivelloPreferenziale", 0);
        CVantrelDoc doc;
        doc.OnNewDocument();
        doc.livelloCorrente = doc.TrovaLivello(7);
        // DeleteContents stores the number of the current layer in the profile. The next document
        // is created while doc is still alive, so the value cannot come from its destructor.
        doc.DeleteContents();
        CVantrelDoc altro;
        altro.OnNewDocument();
        EXPECT_EQ(altro.livelloCorrente->numero, 7);
    }
}

TEST(CVantrelDoc, ImpostazioniDalProfilo)
{
    ProfiloProva p("ProvaImpostazioni");
    CProfiloApplicazione& pr = p.profilo;
    // Sizes, feeds and speeds are stored as text and converted on reading, while colours, styles
    // and switches are stored as integers.
    pr.WriteProfileString("Suole", "LivelloScalate", "120");
    pr.WriteProfileString("Suole", "DistanzaAttacco", "2.5");
    pr.WriteProfileString("Suole\\Macchina0", "Codice", "MACCHINA-LUNGA");
    // Profile keys count from 1 and the arrays from 0: DT2 fills dt[1], FT3 fills ft[2] and ST2
    // fills st[1].
    pr.WriteProfileString("Intarsio", "DT2", "6.5");
    pr.WriteProfileString("Intarsio", "FT3", "1200");
    pr.WriteProfileString("Intarsio", "FT1", "1234.5678");
    pr.WriteProfileString("Intarsio", "ST2", "2500.25");
    pr.WriteProfileString("Intarsio", "FresAvanzamento", "800.5");
    // The profile holds an index into TabellaColori16, not a colour value.
    pr.WriteProfileInt("Assi", "Colore", 12);
    // Zero is a valid style and must not be taken for a missing value, which would bring back the
    // default 3.
    pr.WriteProfileInt("Assi", "Stile", 0);
    pr.WriteProfileInt("Filo", "Colore", 99);  // outside the table: default
    pr.WriteProfileInt("Filo", "Spessore", 0); // outside 1..20: default
    pr.WriteProfileInt("Attacchi", "Attivo", 1);

    // Each pair is the stored value and the one the document uses. The two scales differ in the
    // middle (2 becomes 4, 3 becomes 2, 4 becomes 3), and values outside 1..5 give 0.
    const int lavorazioni[][2] = {{1, 1}, {2, 4}, {3, 2}, {4, 3}, {5, 5}, {7, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : lavorazioni) {
        pr.WriteProfileInt("Suole", "Lavorazione", c[0]);
        // A fresh document for each row, because the constructor alone reads this setting;
        // OnNewDocument is not needed.
        CVantrelDoc doc;
        EXPECT_EQ(doc.datiSuole.lavorazione, c[1]) << c[0];
    }
    CVantrelDoc doc;
    doc.OnNewDocument();
    EXPECT_EQ(doc.datiSuole.livelloScalate, 120);
    EXPECT_DOUBLE_EQ(doc.datiSuole.distanzaAttacco, 2.5);
    // A machine code keeps its first 8 characters.
    EXPECT_STREQ(doc.datiSuole.macchine[0].codice, "MACCHINA");
    EXPECT_DOUBLE_EQ(doc.datiIntarsio.dt[1], 6.5);
    EXPECT_EQ(doc.datiIntarsio.ft[2], 1200);
    // Feeds and speeds keep their decimals.
    EXPECT_EQ(doc.datiIntarsio.ft[0], 1234.5678f);
    EXPECT_EQ(doc.datiIntarsio.st[1], 2500.25f);
    EXPECT_EQ(doc.datiIntarsio.fresAvanzamento, 800.5f);
    EXPECT_EQ(doc.datiIntarsio.fresD, 0);
    EXPECT_EQ(doc.livelloAssi->colore, TabellaColori16[12]);
    EXPECT_EQ(doc.livelloAssi->stile, 0);
    EXPECT_EQ(doc.livelloFilo->colore, TabellaColori16[11]);
    EXPECT_EQ(doc.livelloFilo->spessore, 3);
    // The Attivo value written above makes this layer selectable, which it is not by default.
    EXPECT_TRUE(doc.livelloAttacchi->flag & LIVELLO_SELEZIONABILE);
}

TEST(CVantrelDoc, LivelloDiSistemaGiaPresenteNonSiDuplica)
{
    CVantrelDoc doc;
    PreparaLivelli(doc, 2);
    // The layer is in place before CreaLivelliSistema runs, which must adopt it: livelloAttacchi
    // points to it and its name is kept.
    doc.livelli.Add(new CLivello(LIVELLO_ATTACCHI, "Mio", 0x111111, 2, 0, LIVELLO_STANDARD));
    doc.CreaLivelliSistema();
    int quanti = 0;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        if (doc.livelli[i]->numero == LIVELLO_ATTACCHI) ++quanti;
    EXPECT_EQ(quanti, 1);
    EXPECT_EQ(doc.livelloAttacchi->nome, CString("Mio"));
}

TEST(CVantrelDoc, OsservatoriEFlagDiModifica)
{
    CVantrelDoc doc;
    PreparaLivelli(doc, 2);
    std::vector<std::pair<LPARAM, CObject*>> avvisi;
    std::vector<CQuadrotto> aree;
    const int chiave = doc.AggiungiOsservatore([&](LPARAM h, CObject* o) {
        // The hint's area is copied during the call. Of the object itself only the pointer is
        // kept, and it is not dereferenced later.
        avvisi.emplace_back(h, o);
        if (auto* a = dynamic_cast<CAreaAggiornata*>(o)) aree.push_back(a->area);
    });
    CSegmento* s = Segmento(0, 0, 1, 0);
    doc.AggiungiEnte(s);
    s->Evidenzia(true);
    doc.AggiornaSelezione(false);
    // The result is the number of entities changed. This is the only call so far that notifies
    // observers: adding, highlighting and counting sent nothing.
    EXPECT_EQ(doc.CambiaAttributiSelezione(4, 0, 0, 0x0000FF, true, true, TUTTI_I_LIVELLI), 1);
    ASSERT_EQ(avvisi.size(), 1u);
    EXPECT_EQ(avvisi[0].first, 1);
    ASSERT_EQ(aree.size(), 1u) << "the area to redraw comes as its hint";
    const CQuadrotto& q = doc.ingombroSelezione;
    EXPECT_EQ(std::vector<double>({aree[0].xmin, aree[0].ymin, aree[0].xmax, aree[0].ymax}),
              std::vector<double>({q.xmin, q.ymin, q.xmax, q.ymax}));
    // The observer captures the vectors by reference, and doc, declared before them, outlives
    // them. Removing it keeps a late notification from reaching destroyed vectors.
    doc.TogliOsservatore(chiave);
    doc.UpdateAllViews(nullptr, 0, nullptr);
    EXPECT_EQ(avvisi.size(), 1u);
    // Clearing the modified flag clears copiaModificato as well.
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.copiaModificato);
}

TEST(CVantrelDoc, ArchivioDeiLivelli)
{
    CVantrelDoc doc;
    PreparaLivelli(doc, 3);
    doc.AggiungiEnteAlNumero(Segmento(0, 0, 10, 0), 0, false);
    doc.AggiungiEnteAlNumero(new CCerchio(1, 2, 0, 3), 2, false);
    doc.AggiungiEnteAlNumero(new CArco(1, 2, 0, 3, 0.5, 2), 2, false);
    // A suspended layer is left out of the archive, so only layers 0 and 2 are written.
    doc.livelli[1]->Sospendi(true);
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        doc.Serialize(ar);
        ar.Close();
    }
    // Dropping the suspended layer after saving makes doc match what the archive holds. RemoveAt
    // only removes the pointer, so the layer is deleted by hand first.
    delete doc.livelli[1];
    doc.livelli.RemoveAt(1);
    f.SeekToBegin();
    CVantrelDoc letto;
    // The reader starts with no layers, so everything in its dump comes from the archive.
    PreparaLivelli(letto, 0);
    {
        CArchive ar(&f, CArchive::load);
        letto.Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(Dump(letto), Dump(doc));

    // A cut archive throws and leaves only whole layers behind.
    const ULONGLONG lunghezza = f.GetLength();
    // The missing 10 bytes belong to the second stored layer. Reading it throws, and only the
    // first, already complete, stays in the document.
    f.SetLength(lunghezza - 10);
    f.SeekToBegin();
    CVantrelDoc tagliato;
    PreparaLivelli(tagliato, 0);
    bool eccezione = false;
    try {
        CArchive ar(&f, CArchive::load);
        tagliato.Serialize(ar);
    } catch (CArchiveException* e) {
        // Framework exceptions are thrown by pointer, and whoever catches one must free it with
        // Delete.
        e->Delete();
        eccezione = true;
    }
    EXPECT_TRUE(eccezione);
    EXPECT_EQ(tagliato.livelli.GetSize(), 1);
}
