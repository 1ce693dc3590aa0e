// The dimension's records read back through the document's own reader: byte-identical round
// trips, the fields read, and damaged groups refused with the reader's question.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "QuoteProva.h"
#include "dimensions/RecordQuota.h"
#include "support/LocaleVirgola.h"

namespace {
// Writes a document holding the dimensions; answers the file's text.
std::string ScriviDocumento(CVantrelDoc& d, const char* nome)
{
    // An empty answer means that the write failed, which callers must tell apart from a real text
    // before comparing.
    const CString p = PercorsoTest(nome);
    if (!d.ScriviDisegno(p, 0, false)) return {};
    return LeggiFile(p);
}

// From the first dimension's attribute header to the last end record.
std::string RecordQuote(const std::string& file)
{
    // The count in the header must be 2, so the first dimension needs exactly two attributes, as
    // the round-trip test gives it: one integer and one real. With another count the answer is
    // empty.
    const size_t inizio = file.find("98,2\r\n19,INIZIO QUOTA");
    const size_t fine = file.rfind("29,FINE QUOTA\r\n");
    if (inizio == std::string::npos || fine == std::string::npos || fine < inizio) return {};
    // The last end line and whatever follows it stay out, while the first dimension's attribute
    // lines stay in because the second dimension comes after them.
    return file.substr(inizio, fine - inizio);
}

// The single string attribute makes the header "98,1", which the case with missing attributes
// raises to "98,2". Its comma and quotes put a quoted text in the base file too.
std::string BaseConQuota()
{
    CVantrelDoc d;
    PreparaDocumento(d);
    CQuota* q = QuotaProva();
    q->ImpostaAttributoStringa(8, "nota, \"x\"");
    d.livelli[0]->Aggiungi(q, true);
    return ScriviDocumento(d, "base.qdx");
}

// Replaces the first occurrence only. The assertion leaves just this function: a missing pattern
// marks the test as failed, but the caller goes on with the text unchanged.
void Sostituisci(std::string& s, const std::string& da, const std::string& a)
{
    const size_t p = s.find(da);
    ASSERT_NE(p, std::string::npos) << da;
    s.replace(p, da.size(), a);
}

const char* const DOMANDA = "Errore di lettura alla linea";

// The question is matched by a fragment, so the line number in the message does not matter.
bool HaDomanda(const MessaggiRegistrati& m)
{
    for (const CString& t : m.Testi())
        if (std::string(static_cast<const char*>(t)).find(DOMANDA) != std::string::npos) return true;
    return false;
}
} // namespace

TEST(LetturaQuota, ScritturaLetturaScritturaStessiByte)
{
    CVantrelDoc d;
    PreparaDocumento(d);
    CQuota* q = QuotaProva();
    // The comma and the quotes would break the record into wrong fields if the writer did not
    // quote the text and double its inner quotes.
    q->testo = "Ø \"10\", %33%";
    q->ImpostaAttributoIntero(-17, 3, "gruppo");
    q->ImpostaAttributoReale(4, -2.5e-7);
    q->membri.Add(new CArco(5, 0, 0, 2, 0.5, 2.5));
    // The arc is added before the circle, yet its group comes back after the circle's, which shows
    // that the file order follows groups and not insertion.
    q->membri[4]->geometria.flag = MEMBRO_RACCORDO;
    q->membri.Add(new CCerchio(5, 5, 0, 0.5));
    q->membri[5]->geometria.flag = MEMBRO_BASE;
    q->testi.AggiungiTesto(1, 2, 3, 4, 5, 6, 7, 8, 9, "seconda \"voce\"");
    q->Ricalcola();
    d.livelli[0]->Aggiungi(q, true);
    CQuota* altra = QuotaProva();
    // A second dimension of another kind shows that the reader finds the end of the first group
    // and starts the next one cleanly.
    altra->tipo = 0x95;
    altra->ImpostaVariante(3);
    d.livelli[0]->Aggiungi(altra, true);
    const std::string primo = ScriviDocumento(d, "primo.qdx");
    ASSERT_FALSE(primo.empty());

    MessaggiRegistrati messaggi;
    CVantrelDoc letto;
    // The classes are registered and a current layer exists before reading starts.
    PreparaDocumento(letto);
    ASSERT_TRUE(letto.LeggiDisegno(PercorsoTest("primo.qdx")));
    EXPECT_TRUE(messaggi.Testi().empty());
    CQuota* r = nullptr;
    ASSERT_EQ(ContaQuote(letto, &r), 2);
    EXPECT_EQ(r->testo, CString("Ø \"10\", %33%"));
    // 0x23 is the 35 of the text record: the linear kind in the high digit, the alignment in the
    // low one.
    EXPECT_EQ(r->tipo, 0x23);
    EXPECT_EQ(r->allineamento, 0x21);
    EXPECT_EQ(r->Posizione().y, 3);
    EXPECT_EQ(r->colore, 0x0000FFu);
    EXPECT_EQ(r->Stile(), 2);
    EXPECT_EQ(r->Spessore(), 3);
    EXPECT_EQ(r->stile.altezzaFreccia, 2.5);
    EXPECT_EQ(r->stile.raddrizza, 0);
    ASSERT_EQ(r->testi.Conta(), 2);
    // Carica brings the chosen item into the list's current fields, so it must come before the two
    // checks that read them.
    ASSERT_TRUE(r->testi.Carica(1));
    EXPECT_EQ(r->testi.visibileCorrente, CString("seconda \"voce\""));
    EXPECT_EQ(r->testi.corrente.valore, 9);
    EXPECT_EQ(r->punti.Conta(), 2);
    // Members by group, the principal first.
    const int gruppi[] = {MEMBRO_PRINCIPALE, MEMBRO_BASE, MEMBRO_LINEA, MEMBRO_LINEA, MEMBRO_FRECCIA, MEMBRO_RACCORDO};
    // The four members of QuotaProva plus the arc and the circle.
    ASSERT_EQ(r->membri.GetSize(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r->membri[i]->geometria.flag, gruppi[i]) << i;
    EXPECT_EQ(r->membri[5]->Tipo(), ENTE_ARCO);
    ASSERT_EQ(r->etichetta.GetSize(), 1);
    EXPECT_EQ(r->etichetta[0]->geometria.flag, 0);
    int valore = 0;
    // A result of zero or more means that the attribute was found; the value comes back through
    // the second argument.
    EXPECT_GE(r->LeggiAttributoIntero(-17, valore), 0);
    EXPECT_EQ(valore, 3);

    // The dimensions' records come back byte for byte (the layers around them are the document's).
    const std::string secondo = ScriviDocumento(letto, "secondo.qdx");
    // Two empty extracts would compare equal, so the first one is checked for content before the
    // comparison.
    EXPECT_FALSE(RecordQuote(primo).empty());
    EXPECT_EQ(RecordQuote(secondo), RecordQuote(primo));

    // The same on a desktop whose decimal mark is the comma.
    LocaleVirgola virgola;
    // The rest of the test is skipped where no such locale is available, so this part has to stay
    // last. A number written with the desktop's mark, 0.25 as 0,25, would add a field to its
    // record.
    SALTA_SENZA_LOCALE_VIRGOLA(virgola);
    CVantrelDoc ancora;
    PreparaDocumento(ancora);
    ASSERT_TRUE(ancora.LeggiDisegno(PercorsoTest("primo.qdx")));
    // The recorder is still the one from the first reading, so this covers both.
    EXPECT_TRUE(messaggi.Testi().empty());
    ASSERT_EQ(ContaQuote(ancora), 2);
    EXPECT_EQ(RecordQuote(ScriviDocumento(ancora, "terzo.qdx")), RecordQuote(primo));
}

TEST(LetturaQuota, RecordDanneggiati)
{
    const std::string base = BaseConQuota();
    ASSERT_FALSE(base.empty());
    struct Caso
    {
        // Shown in the trace when a case fails.
        const char* nome;
        std::function<void(std::string&)> danno;
        // Whether the reader is expected to ask its question.
        bool errore;
        // Dimensions expected in the document after the reading, also when the question was asked.
        int quote;
        // Extra checks on the first dimension; null where none survives or nothing more is to be
        // checked.
        std::function<void(CQuota&)> verifica;
    };
    // Ten characters past the bound, before the record's own prefix and quotes are counted.
    const std::string lunga(MAX_RIGA_QUOTA + 10, 'x');
    // The style record shows where tolerance ends: with five fields the missing last one reads as
    // 1, with four the group is refused. An integer too large for its field is held at 2147483647
    // without a question, while nan is refused. Two cases ask the question and still keep the
    // dimension: the attribute count that is too high, and the file that ends before the label
    // group, where the four members already read remain.
    const Caso casi[] = {
        {"intatto", [](std::string&) {}, false, 1, [](CQuota& q) { EXPECT_EQ(q.stile.raddrizza, 0); }},
        {"stile con cinque campi", [](std::string& s) { Sostituisci(s, "20,1,5,2.5,1,0\r\n", "20,1,5,2.5,1\r\n"); },
         false, 1, [](CQuota& q) { EXPECT_EQ(q.stile.raddrizza, 1); }},
        {"stile con quattro campi", [](std::string& s) { Sostituisci(s, "20,1,5,2.5,1,0\r\n", "20,1,5,2.5\r\n"); },
         true, 0, nullptr},
        {"21 con otto numeri", [](std::string& s) { Sostituisci(s, ",12.5,5,10\r\n22,", ",12.5,5\r\n22,"); }, true,
         0, nullptr},
        {"22 con due numeri", [](std::string& s) { Sostituisci(s, "22,10,3,0\r\n", "22,10,3\r\n"); }, true, 0,
         nullptr},
        {"geometria corta", [](std::string& s) { Sostituisci(s, "20,2,0,0,10,0,5,3,0\r\n", "20,2,0,0,10,0,5,3\r\n"); },
         true, 0, nullptr},
        {"penna corta", [](std::string& s) { Sostituisci(s, ",2,3,1\r\n20,1,5", ",2,3\r\n20,1,5"); }, true, 0,
         nullptr},
        {"20 senza 19", [](std::string& s) { Sostituisci(s, "19,INIZIO QUOTA\r\n", ""); }, false, 1, nullptr},
        {"testo 30 e tipo 2", [](std::string& s) { Sostituisci(s, "20,\"10\",35,", "20,\"30\",2,"); }, false, 1,
         [](CQuota& q) {
             // Digits inside quotes stay text, and the type 2 is kept as read although its high
             // digit is zero.
             EXPECT_EQ(q.testo, CString("30"));
             EXPECT_EQ(q.tipo, 2);
         }},
        {"virgolette non chiuse", [](std::string& s) { Sostituisci(s, "20,\"10\",35,", "20,\"10,35,"); }, true, 0,
         nullptr},
        {"riga troppo lunga", [&](std::string& s) { Sostituisci(s, "20,\"\"\r\n", "20,\"" + lunga + "\"\r\n"); },
         true, 0, nullptr},
        {"attributi mancanti", [](std::string& s) { Sostituisci(s, "98,1\r\n19,", "98,2\r\n19,"); }, true, 1,
         nullptr},
        {"fine del file prima di 29",
         [](std::string& s) { s.resize(s.find("23,9,Enti Etichetta")); }, true, 1,
         [](CQuota& q) { EXPECT_EQ(q.membri.GetSize(), 4); }},
        {"intero enorme", [](std::string& s) { Sostituisci(s, "20,1,5,2.5,1,0\r\n", "20,99999999999999,5,2.5,1,0\r\n"); },
         false, 1, [](CQuota& q) { EXPECT_EQ(q.stile.allineamentoVerticale, 2147483647); }},
        {"stile di linea sconosciuto", [](std::string& s) { Sostituisci(s, ",2,3,1\r\n20,1,5", ",2147483647,3,1\r\n20,1,5"); },
         true, 0, nullptr},
        {"numero non finito", [](std::string& s) { Sostituisci(s, "20,1,5,2.5,1,0\r\n", "20,1,nan,2.5,1,0\r\n"); },
         true, 0, nullptr},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // The damage is done in place, so each case starts from its own copy of the intact text.
        std::string testo = base;
        caso.danno(testo);
        const CString p = PercorsoTest("danno.qdx");
        ScriviFile(p, testo);
        MessaggiRegistrati messaggi;
        // The answers must be queued before the reading, because the question comes up inside
        // LeggiDisegno. There are many because one damaged group can leave further lines that
        // raise it again.
        for (int i = 0; i < 50; ++i) messaggi.Rispondi(IDNO);
        CVantrelDoc d;
        PreparaDocumento(d);
        // A refused group does not make the whole reading fail: the answer is true in the damaged
        // cases as well.
        EXPECT_TRUE(d.LeggiDisegno(p));
        EXPECT_EQ(HaDomanda(messaggi), caso.errore);
        CQuota* q = nullptr;
        EXPECT_EQ(ContaQuote(d, &q), caso.quote);
        // The pointer stays null when no dimension was kept, so the checks are skipped then.
        if (q && caso.verifica) caso.verifica(*q);
    }
}

TEST(LetturaQuota, QuoteAnnidateLimitate)
{
    // Dimensions nested in the members of dimensions, deeper than any drawing holds.
    std::string testa = "*** MIRKOL v 2.0/1998 ***\n";
    // The group stops right after the header of the principal member and has no end record.
    // Whatever is appended next, another copy or a segment, is therefore read as that member, and
    // the end records are added separately.
    std::string gruppo = "19,INIZIO QUOTA\n20,2,0,0,10,0,5,3,0\n20,\"\",35,0,0,0,0,0\n20,0,0,0,0,1,1\n"
                         "20,1,5,5,1,1\n20,\"\"\n20,\"\"\n20,\"\"\n23,1,Enti principale\n";
    std::string testo = testa;
    for (int i = 0; i < 5000; ++i) testo += gruppo;
    // As many end records as groups, so the text is balanced and only its depth is out of the
    // ordinary.
    for (int i = 0; i < 5000; ++i) testo += "29,FINE QUOTA\n";
    testo += "0\n";
    const CString p = PercorsoTest("annidate.qdx");
    ScriviFile(p, testo);
    MessaggiRegistrati messaggi;
    for (int i = 0; i < 4; ++i) messaggi.Rispondi(IDYES);
    CVantrelDoc d;
    PreparaDocumento(d);
    // The result is not checked: what matters is that the reading comes back and that the question
    // was asked.
    d.LeggiDisegno(p);
    EXPECT_TRUE(HaDomanda(messaggi));

    // Nesting within the bound reads: each level holds the next as its principal member.
    testo = testa;
    for (int i = 0; i < 3; ++i) testo += gruppo;
    // A segment for the innermost dimension, so that the principal group opened last is not empty.
    testo += "2,0,0,1,1,16,1,1,1\n";
    for (int i = 0; i < 3; ++i) testo += "29,FINE QUOTA\n";
    testo += "0\n";
    ScriviFile(p, testo);
    // A new recorder, since the first one already holds the question from the deep file.
    MessaggiRegistrati altri;
    CVantrelDoc d2;
    PreparaDocumento(d2);
    ASSERT_TRUE(d2.LeggiDisegno(p));
    EXPECT_FALSE(HaDomanda(altri));
    CQuota* q = nullptr;
    // ContaQuote looks at the layer's own entities and not into their members, so three nested
    // dimensions count as one.
    ASSERT_EQ(ContaQuote(d2, &q), 1);
    // The outer dimension holds just the next one, not the members of the levels below.
    ASSERT_EQ(q->membri.GetSize(), 1);
    EXPECT_TRUE(q->membri[0]->IsKindOf(RUNTIME_CLASS(CQuota)));
}

TEST(LetturaQuota, FileFrecciaCheNominaSeStesso)
{
    // The arrow file holds a dimension whose arrow file is the arrow file itself.
    const CString freccia = PercorsoTest("freccia.qdx");
    {
        CVantrelDoc d;
        PreparaDocumento(d);
        d.livelli[0]->Aggiungi(new CSegmento(0, 0, 0, -1, 0.3, 0), true);
        CQuota* q = QuotaProva();
        // The path is set before the file is written, so the file names itself. A reader that
        // loaded arrow files without keeping track of those in progress would not come to an end
        // here.
        q->stile.fileFreccia = freccia;
        d.livelli[0]->Aggiungi(q, true);
        ASSERT_FALSE(ScriviDocumento(d, "freccia.qdx").empty());
    }
    MessaggiRegistrati messaggi;
    CVantrelDoc d;
    PreparaDocumento(d);
    ASSERT_TRUE(d.LeggiDisegno(freccia));
    CQuota* q = nullptr;
    // The dimension inside the arrow block belongs to the block and must not show up on the layer
    // as a second one.
    ASSERT_EQ(ContaQuote(d, &q), 1);
    EXPECT_EQ(q->stile.fileFreccia, freccia);
    // The arrow block holds the file's drawing: the segment and the dimension.
    EXPECT_GE(q->stile.bloccoFreccia.SottoEnti()->GetSize(), 1);
    // Read again: the block comes from what was read before and is the same.
    CVantrelDoc d2;
    PreparaDocumento(d2);
    ASSERT_TRUE(d2.LeggiDisegno(freccia));
    CQuota* q2 = nullptr;
    ASSERT_EQ(ContaQuote(d2, &q2), 1);
    // A block that depended on how deep the first reading had gone would differ in size here.
    EXPECT_EQ(q2->stile.bloccoFreccia.SottoEnti()->GetSize(), q->stile.bloccoFreccia.SottoEnti()->GetSize());
}
