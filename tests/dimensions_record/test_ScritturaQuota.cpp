// The dimension's records as written: exact lines, kind numbers, member order and headers, quoted
// texts, and the dimension left as it was; the archive form.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "QuoteProva.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CMemFile.h"

// The application travels as an untyped pointer, so the function that destroys it must cast back
// to the same class for the destructor to run.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

TEST(ScritturaQuota, RigheEsatteConMembriPerGruppo)
{
    std::unique_ptr<CQuota> q(QuotaProva());
    // One attribute gives the "98,1" line before the group and the "97" line after its end record.
    q->ImpostaAttributoIntero(5, 42, "peso");
    // COL stands for the members' colour code, filled in below. The dimension's pen line gives the
    // colour by bytes, high one first, so 0x0000FF becomes 0,0,255, and its line style as 2. The
    // member lines write that same style as 3. Pi is cut to fifteen significant digits.
    const std::string atteso =
        "98,1\n"
        "19,INIZIO QUOTA\n"
        "20,2,0,0,10,0,5,3,0\n"
        "20,\"10\",35,33,0.25,5,12.5,10\n"
        "20,0,0,255,2,3,7\n"
        "20,1,5,2.5,1,0\n"
        "20,\"\"\n"
        "20,\"\"\n"
        "20,\"\"\n"
        "21,\"10\",\"10\",5,3,0,0,10,0,12.5,5,10\n"
        "22,0,3,3.14159265358979\n"
        "22,10,3,0\n"
        "23,1,Enti principale\n"
        "2,0,3,10,3,COL,3,3,7\n"
        "23,3,Enti linea\n"
        "2,0,0,0,3,COL,3,3,7\n"
        "2,10,0,10,3,COL,3,3,7\n"
        "23,4,Enti freccia\n"
        "2,0,3,1,3.5,COL,3,3,7\n"
        "23,9,Enti Etichetta\n"
        "2,4,4,6,4,COL,3,3,7\n"
        "29,FINE QUOTA\n"
        "97,5,1,\"peso\",42\n";
    std::string attesoColore = atteso;
    const std::string codice = std::to_string(CodiceColore16(0x0000FF));
    // The loop ends because the code is made of digits and cannot bring the placeholder back.
    for (size_t p; (p = attesoColore.find("COL")) != std::string::npos;) attesoColore.replace(p, 3, codice);
    // The layer passed here, 7, is the last number of the pen line and of the member lines.
    EXPECT_EQ(RecordDi(*q, 7), attesoColore);

    // Writing leaves the dimension as it was: member order, groups and attributes.
    const int gruppi[] = {MEMBRO_LINEA, MEMBRO_PRINCIPALE, MEMBRO_FRECCIA, MEMBRO_LINEA};
    // The records came out as groups 1, 3, 3, 4 while the array keeps its own order 3, 1, 4, 3, so
    // the writer must not sort it in place.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q->membri[i]->geometria.flag, gruppi[i]);
    // The label went out under group 9, but its flag in memory is still zero.
    EXPECT_EQ(q->etichetta[0]->geometria.flag, 0);
}

TEST(ScritturaQuota, MembriConAltraPennaScrittiConQuellaDellaQuota)
{
    std::unique_ptr<CQuota> q(QuotaProva());
    // Member 1 of QuotaProva is the principal one, the first to be written.
    CEnte* m = q->membri[1];
    m->colore = 0x00FF00;
    m->stile = 0;
    m->ImpostaAttributoReale(3, 1.5);
    const std::string testo = RecordDi(*q, 1);
    const std::string codice = std::to_string(CodiceColore16(0x0000FF));
    // The match runs on to the next group's header, which proves that nothing was written between
    // the member and that header.
    EXPECT_NE(testo.find("23,1,Enti principale\n2,0,3,10,3," + codice + ",3,3,1\n23,3"), std::string::npos) << testo;
    // No attribute lines of members.
    EXPECT_EQ(testo.find("99,3"), std::string::npos);
    // The member in memory keeps its own pen and attributes.
    EXPECT_EQ(m->colore, 0x00FF00u);
    EXPECT_EQ(m->stile, 0);
    double v = 0;
    EXPECT_GE(m->LeggiAttributoReale(3, v), 0);
}

TEST(ScritturaQuota, NumeroDelGenerePerOgniTipo)
{
    struct Caso
    {
        int tipo;
        // The number expected in the geometry record. It is the high digit of the type's low byte
        // when that digit is 1 to 9, otherwise 0: 0x95 gives 9, 0xA3 gives 0. Bits above the byte
        // do not count, so 0x123 gives 2 just as 0x23 does.
        int numero;
    } casi[] = {{0x10, 1}, {0x23, 2}, {0x34, 3}, {0x45, 4}, {0x50, 5}, {0x63, 6}, {0x74, 7},
                {0x84, 8}, {0x95, 9}, {0x00, 0}, {0x03, 0}, {0xA3, 0}, {0xF0, 0}, {0x123, 2}};
    for (const Caso& c : casi) {
        std::unique_ptr<CQuota> q(QuotaProva());
        q->tipo = c.tipo;
        const std::string testo = RecordDi(*q, 1);
        const std::string riga2 = "19,INIZIO QUOTA\n20," + std::to_string(c.numero) + ",0,0,10,0,5,3,0\n";
        // The text record still carries the full type in decimal, 291 for 0x123, so the reduced
        // number loses nothing.
        const std::string riga3 = "20,\"10\"," + std::to_string(c.tipo) + ",33,";
        EXPECT_EQ(testo.compare(0, riga2.size(), riga2), 0) << std::hex << c.tipo << "\n" << testo;
        EXPECT_NE(testo.find(riga3), std::string::npos) << std::hex << c.tipo;
    }
}

TEST(ScritturaQuota, VirgoletteRaddoppiateEFineRigaTolte)
{
    std::unique_ptr<CQuota> q(QuotaProva());
    q->testo = "Nota \"A\", 3";
    q->stile.fileFont = "C:\\Font \"x\".f2d";
    // A line break inside a text would end the record early, so it goes out as a blank. Only the
    // visible text changes; the automatic one stays "10".
    q->testi.ImpostaTestoVisibile(0, "due\nrighe", 1, 1);
    const std::string testo = RecordDi(*q, 1);
    EXPECT_NE(testo.find("20,\"Nota \"\"A\"\", 3\",35,"), std::string::npos) << testo;
    EXPECT_NE(testo.find("20,\"C:\\Font \"\"x\"\".f2d\"\n"), std::string::npos) << testo;
    EXPECT_NE(testo.find("21,\"10\",\"due righe\","), std::string::npos) << testo;
}

TEST(ArchivioQuota, SoloPuntiEVariante)
{
    std::unique_ptr<CQuota> q(QuotaProva());
    q->ImpostaVariante(2);
    q->ImpostaPosizione(-7.5, 1e-3);
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        q->Serialize(ar);
        // Closing flushes what the archive still buffers, so the length below counts all of it.
        ar.Close();
    }
    // CEnte part (4 doubles, 3 ints) + 6 doubles + 1 int.
    EXPECT_EQ(f.GetLength(), 4u * 8 + 3 * 4 + 6 * 8 + 4);
    f.SeekToBegin();
    CQuota letta;
    {
        CArchive ar(&f, CArchive::load);
        letta.Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(letta.Punto1().x, 0);
    EXPECT_EQ(letta.Punto2().x, 10);
    EXPECT_EQ(letta.Posizione().x, -7.5);
    EXPECT_EQ(letta.Posizione().y, 1e-3);
    EXPECT_EQ(letta.Variante(), 2);
    EXPECT_EQ(letta.colore, q->colore);
    // The lists are not part of the archive form, so a loaded dimension has its points and variant
    // but no members, texts or arrow points.
    EXPECT_EQ(letta.membri.GetSize(), 0);
    EXPECT_EQ(letta.testi.Conta(), 0);
    EXPECT_EQ(letta.punti.Conta(), 0);
    EXPECT_EQ(letta.Tipo(), ENTE_QUOTA);

    // A short archive is the class library's error, not a half-read dimension.
    CMemFile corto;
    {
        CArchive ar(&corto, CArchive::store);
        // Sixteen bytes, half of the four doubles with which the entity's part begins.
        ar << 1.0 << 2.0;
        ar.Close();
    }
    corto.SeekToBegin();
    CQuota rotta;
    CArchive ar(&corto, CArchive::load);
    bool lanciata = false;
    try {
        rotta.Serialize(ar);
    } catch (CArchiveException* e) {
        // The cause is copied first, because the exception is caught by pointer and Delete may
        // free it.
        lanciata = e->m_cause == CArchiveException::endOfFile;
        e->Delete();
    }
    EXPECT_TRUE(lanciata);
}
