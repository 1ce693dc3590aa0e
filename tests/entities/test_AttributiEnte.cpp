#include <gtest/gtest.h>

#include <memory>

#include "Supporto.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"

TEST(AttributiEnte, TabellaSlot)
{
    CSegmento e(0, 0, 0, 1, 0, 0);
    EXPECT_GE(e.ImpostaAttributoIntero(5, 1), 0);
    EXPECT_EQ(e.ImpostaAttributoIntero(5, 2), 0);
    EXPECT_EQ(e.NumeroAttributi(), 1u);
    int v = 0;
    e.LeggiAttributoIntero(5, v);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(e.ImpostaAttributoReale(5, 1.5), -2);
    EXPECT_EQ(e.TipoAttributo(5), ATTRIBUTO_INTERO);

    e.ImpostaAttributoIntero(6, 1);
    e.ImpostaAttributoIntero(7, 1);
    e.RimuoviAttributo(5);
    EXPECT_EQ(e.ImpostaAttributoReale(8, 2.5), 0);
    EXPECT_EQ(e.NumeroAttributi(), 3u);
    EXPECT_EQ(e.ImpostaAttributoIntero(7, 9), 2);
    EXPECT_EQ(e.CapacitaAttributi(), 10);

    CSegmento f(0, 0, 0, 1, 0, 0);
    f.ImpostaAttributoIntero(3, 1);
    f.ImpostaAttributoIntero(-43, 2);
    f.ImpostaAttributoIntero(7, 3);
    f.SvuotaAttributi(true);
    EXPECT_EQ(f.NumeroAttributi(), 3u);
    EXPECT_EQ(f.TipoAttributo(3), 0);
    EXPECT_EQ(f.TipoAttributo(-43), ATTRIBUTO_INTERO);
    EXPECT_EQ(f.TipoAttributo(7), 0);

    CString lungo(' ', 300);
    for (int i = 0; i < 300; ++i) lungo.SetAt(i, static_cast<char>('a' + i % 26));
    f.ImpostaAttributoStringa(11, "x", lungo);
    EXPECT_EQ(f.NomeAttributo(11).GetLength(), 255);
}

TEST(AttributiEnte, RigheScritteERilette)
{
    CSegmento e(0, 0, 0, 1, 0, 0);
    e.ImpostaAttributoIntero(5, -12);
    e.ImpostaAttributoReale(-17, 0.1);
    e.ImpostaAttributoStringa(9, "dice \"ciao\"", "ti\"tolo");
    e.ImpostaAttributoStringa(10, "");
    e.ImpostaAttributoIntero(ATTRIBUTO_RIFERIMENTO_ENTE, RiferimentoEnte(&e));
    CString testo = ScriviInFile([&](CScrittoreTesto* w) {
        e.ScriviIntestazioneAttributi(w, -1);
        e.ScriviAttributi(w, -1);
    });
    EXPECT_EQ(testo, CString("98,5\r\n"
                             "99,5,1,-12\r\n"
                             "99,-17,2,0.1\r\n"
                             "97,9,3,\"ti\"\"tolo\",\"dice \"\"ciao\"\"\"\r\n"
                             "99,10,3,\"\"\r\n"
                             "99,0,0,\r\n"));
    CLettoreTesto f;
    ASSERT_TRUE(f.Apri(PercorsoTest("record.qdx")));
    char riga[512];
    f.LeggiRiga(riga, sizeof riga);
    CSegmento r(0, 0, 0, 1, 0, 0);
    int contatore = 0;
    EXPECT_EQ(r.LeggiAttributi(&f, contatore, 5, false), 5);
    EXPECT_EQ(contatore, 5);
    CString t;
    r.LeggiAttributoStringa(9, t);
    EXPECT_EQ(t, CString("dice \"ciao\""));
    EXPECT_EQ(r.NomeAttributo(9), CString("ti\"tolo"));
    r.LeggiAttributoStringa(10, t);
    EXPECT_EQ(t, CString(""));
    EXPECT_EQ(r.TipoAttributo(ATTRIBUTO_RIFERIMENTO_ENTE), 0);
    // Written again, the lines are the same.
    CString ancora = ScriviInFile([&](CScrittoreTesto* w) {
        r.ScriviIntestazioneAttributi(w, -1);
        r.ScriviAttributi(w, -1);
    }, "ancora.qdx");
    EXPECT_EQ(ancora, testo);

    CSegmento vuoto(0, 0, 0, 1, 0, 0);
    EXPECT_EQ(ScriviInFile([&](CScrittoreTesto* w) {
                  EXPECT_FALSE(vuoto.ScriviIntestazioneAttributi(w, -1));
                  EXPECT_FALSE(vuoto.ScriviAttributi(w, -1));
              }, "vuoto.qdx"),
              CString(""));
}

TEST(AttributiEnte, RigheMalformate)
{
    struct Caso
    {
        const char* righe;
        unsigned n;
        bool prefisso;
        int letti;
    };
    const Caso casi[] = {
        {"99,1,1,5\n96,2,1,6\n99,3,1,7\n", 3, false, 1},
        {"99,1,1,5\n99,2,3,\"aperto\n", 2, false, 1},
        {"97,1,1,\"nome,5\n", 1, false, 0},
        {"99,x,1,5\n", 1, false, 0},
        {"4,99,1,1,5\n4,97,2,2,\"n\",2.5\n", 2, true, 2},
        {"99,1,1,5\n", 3, false, 1},
        {"99,1,1,5\n99,1,1,6\n", 2, false, 2},
    };
    for (const Caso& c : casi) {
        ScriviFile(PercorsoTest("attr.txt"), c.righe);
        CLettoreTesto f;
        ASSERT_TRUE(f.Apri(PercorsoTest("attr.txt")));
        CSegmento e(0, 0, 0, 1, 0, 0);
        int contatore = 0;
        EXPECT_EQ(e.LeggiAttributi(&f, contatore, c.n, c.prefisso), c.letti) << c.righe;
        EXPECT_EQ(e.NumeroAttributi(), c.n) << c.righe;
    }
    // A repeated id keeps only its first slot.
    ScriviFile(PercorsoTest("attr.txt"), "99,1,1,5\n99,1,1,6\n");
    CLettoreTesto f;
    f.Apri(PercorsoTest("attr.txt"));
    CSegmento e(0, 0, 0, 1, 0, 0);
    int contatore = 0, v = 0;
    e.LeggiAttributi(&f, contatore, 2, false);
    e.LeggiAttributoIntero(1, v);
    EXPECT_EQ(v, 5);
    // A huge declared count allocates nothing.
    EXPECT_EQ(e.LeggiAttributi(&f, contatore, 4000000000u, false), 0);
    EXPECT_EQ(e.NumeroAttributi(), 0u);
}

// The integers of an attribute line read as strtol reads them in base 0: octal after a leading
// zero, hexadecimal, signs and blanks, numbers of ten digits; a bad one stops the block.
TEST(AttributiEnte, InteriComeLiLeggeStrtol)
{
    ScriviFile(PercorsoTest("attr.txt"),
               "99,010,1,5\n99,0x10,1,6\n99,1234567890,1,7\n99,+3,1,8\n99, 4,1,9\n099,12,1,10\n99,0,1,11\n99,08,1,12\n");
    CLettoreTesto f;
    ASSERT_TRUE(f.Apri(PercorsoTest("attr.txt")));
    CSegmento e(0, 0, 0, 1, 0, 0);
    int contatore = 0;
    // "099" is octal 0 then '9': the sixth line is not a record; "08" stops the same way.
    EXPECT_EQ(e.LeggiAttributi(&f, contatore, 8, false), 5);
    const int attesi[][2] = {{8, 5}, {16, 6}, {1234567890, 7}, {3, 8}, {4, 9}};
    for (const auto& a : attesi) {
        int v = 0;
        EXPECT_GE(e.LeggiAttributoIntero(a[0], v), 0) << a[0];
        EXPECT_EQ(v, a[1]) << a[0];
    }
}

TEST(AttributiEnte, ColoriSedici)
{
    EXPECT_EQ(IndiceColore16(0x00FF0000), 9);
    EXPECT_EQ(IndiceColore16(0x00C8C8C8), 7);
    EXPECT_EQ(IndiceColore16(0x00000040), 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(IndiceColore16(TabellaColori16[i]), i);
        EXPECT_EQ(ColoreDaCodice(16 - i), TabellaColori16[i]);
    }
    EXPECT_EQ(ColoreDaCodice(255), 255u);
}

TEST(AttributiEnte, RiferimentoAEnteDistrutto)
{
    CSegmento* s = new CSegmento(0, 0, 0, 1, 0, 0);
    int r = RiferimentoEnte(s);
    EXPECT_EQ(EnteDaRiferimento(r), s);
    EXPECT_EQ(RiferimentoEnte(s), r);
    delete s;
    EXPECT_EQ(EnteDaRiferimento(r), nullptr);
}

// Copies share nothing with their source: the attribute table is copied whole (and emptied by a
// source without one), and the point's own fields (display word, label texts, label) go along
// through the copy constructor, assignment and Clona.
TEST(AttributiEnte, CopieIndipendenti)
{
    CSegmento a(0, 0, 0, 1, 0, 0);
    a.ImpostaAttributoIntero(5, 1, "uno");
    a.ImpostaAttributoReale(6, 2.5);
    a.ImpostaAttributoStringa(7, "testo");
    std::unique_ptr<CEnte> copia(a.Clona());
    ASSERT_TRUE(copia);
    CSegmento b(0, 0, 0, 2, 0, 0);
    b.ImpostaAttributoIntero(9, 9);
    b = a;
    for (CEnte* e : {copia.get(), static_cast<CEnte*>(&b)}) {
        EXPECT_EQ(e->NumeroAttributi(), 3u);
        EXPECT_EQ(e->TipoAttributo(9), ATTRIBUTO_LIBERO);
        e->ImpostaAttributoIntero(5, 40);
        e->RimuoviAttributo(7);
    }
    int v = 0;
    CString t;
    EXPECT_GE(a.LeggiAttributoIntero(5, v), 0);
    EXPECT_EQ(v, 1);
    EXPECT_STREQ(a.NomeAttributo(5), "uno");
    EXPECT_GE(a.LeggiAttributoStringa(7, t), 0);
    EXPECT_STREQ(t, "testo");
    const CSegmento vuoto(0, 0, 0, 3, 0, 0);
    b = vuoto;
    EXPECT_EQ(b.NumeroAttributi(), 0u);
    EXPECT_EQ(b.CapacitaAttributi(), 0);
    EXPECT_EQ(b.TipoAttributo(5), ATTRIBUTO_LIBERO);

    CPunto p(1.25, -3.5);
    p.parolaPunto = 0x70001;
    p.etichetta = "P1";
    p.ImpostaAttributoIntero(3, 7);
    CPunto q(p);
    CPunto r(0, 0);
    r = p;
    std::unique_ptr<CEnte> s(p.Clona());
    for (CPunto* c : {&q, &r, static_cast<CPunto*>(s.get())}) {
        EXPECT_EQ(c->parolaPunto, 0x70001);
        EXPECT_STREQ(c->TestoX(), p.TestoX());
        EXPECT_STREQ(c->TestoY(), p.TestoY());
        EXPECT_STREQ(c->etichetta, "P1");
        EXPECT_EQ(c->NumeroAttributi(), 1u);
    }
    EXPECT_STRNE(p.TestoX(), "");
}

// Past its first ten slots the table grows by ten, the slots already set (long texts too) moved
// over intact; a copy keeps the capacity and the values.
TEST(AttributiEnte, TabellaCresceADieci)
{
    CSegmento e(0, 0, 0, 1, 0, 0);
    const CString lungo("un testo abbastanza lungo da non stare nella stringa stessa");
    for (int id = 1; id <= 25; ++id) {
        if (id % 3 == 0) e.ImpostaAttributoStringa(id, lungo, lungo);
        else e.ImpostaAttributoIntero(id, 100 + id, "n");
        EXPECT_EQ(e.CapacitaAttributi(), (id + 9) / 10 * 10) << id;
    }
    CSegmento copia(0, 0, 0, 2, 0, 0);
    copia = e;
    for (const CEnte* c : {static_cast<const CEnte*>(&e), static_cast<const CEnte*>(&copia)}) {
        EXPECT_EQ(c->NumeroAttributi(), 25u);
        EXPECT_EQ(c->CapacitaAttributi(), 30);
        for (int id = 1; id <= 25; ++id) {
            int v = 0;
            CString t;
            if (id % 3 == 0) {
                EXPECT_GE(c->LeggiAttributoStringa(id, t), 0);
                EXPECT_STREQ(t, lungo);
                EXPECT_STREQ(c->NomeAttributo(id), lungo);
            } else {
                EXPECT_EQ(c->LeggiAttributoIntero(id, v), id - 1);
                EXPECT_EQ(v, 100 + id);
            }
        }
    }
}
