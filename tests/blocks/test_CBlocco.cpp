// The block entity: members, extents, distances, copies, colours, search by path, archive form
// and library reference.
#include <gtest/gtest.h>

#include <cmath>

#include "SupportoBlocchi.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"

namespace {

// Extents are compared with a small tolerance because they may come from computed shapes such as
// circles, where an exact match of doubles is not a sound demand.
void AspettaQuadrotto(const CQuadrotto& q, double x1, double y1, double x2, double y2)
{
    EXPECT_NEAR(q.xmin, x1, 1e-9);
    EXPECT_NEAR(q.ymin, y1, 1e-9);
    EXPECT_NEAR(q.xmax, x2, 1e-9);
    EXPECT_NEAR(q.ymax, y2, 1e-9);
}

// A block with a segment and a nested block holding a circle.
std::unique_ptr<CBlocco> BloccoConAnnidato()
{
    auto esterno = std::make_unique<CBlocco>("esterno", 1, 2);
    esterno->AggiungiEnte(Segmento(0, 0, 10, 0));
    auto* interno = new CBlocco("interno", 20, 0);
    interno->AggiungiEnte(new CCerchio(CPuntoXYZ(20, 0), 5));
    interno->Ricalcola();
    // Members go in as raw pointers and nothing here deletes them afterwards; the tests keep such
    // pointers only to look at the members while the block is alive.
    esterno->AggiungiEnte(interno);
    esterno->Ricalcola();
    return esterno;
}

} // namespace

TEST(CBlocco, UnBloccoNuovoEVuotoEValido)
{
    CBlocco b("nome", 3.25, -4);
    EXPECT_EQ(b.Tipo(), ENTE_BLOCCO);
    EXPECT_TRUE(b.haSottoEnti);
    EXPECT_EQ(b.ScalaX(), 1.0);
    EXPECT_EQ(b.ScalaY(), 1.0);
    // 3.25 is exact in binary, so the expected "3.3" means a half is rounded away from zero; a
    // plain "%.1f" would normally round to even and give "3.2". A whole number such as −4 shows no
    // decimals.
    EXPECT_STREQ(b.testoX, "3.3");
    EXPECT_STREQ(b.testoY, "-4");
    EXPECT_TRUE(b.Estensione().Vuoto());
    // With no members the distance stays at the huge start value 1e30, so an empty block loses to
    // anything real in a nearest-entity search.
    EXPECT_EQ(b.DistanzaDaPunto(CPuntoXYZ(1, 1)), 1e30);
    CPuntoXYZ p;
    EXPECT_FALSE(b.PuntoSuEnte(p));
    EXPECT_FALSE(b.PuntoIniziale(p));
    EXPECT_FALSE(b.AngoloTangente(0.5, b.geometria.angolo2));
    // The centre is the one query here that still succeeds without members: its x is the 3.25
    // given to the constructor.
    EXPECT_TRUE(b.Centro(p));
    EXPECT_EQ(p.x, 3.25);
    EXPECT_EQ(b.ContaEnti(), 0);
}

TEST(CBlocco, RicalcolaUnisceGliIngombriELeLunghezzeELegaIMembri)
{
    auto b = BloccoConAnnidato();
    auto* interno = static_cast<CBlocco*>(b->enti[1]);
    // The circle at (20, 0) with radius 5 covers 15..25 by −5..5 and the segment 0..10 at y = 0,
    // so the union is 0..25 by −5..5.
    AspettaQuadrotto(b->Estensione(), 0, -5, 25, 5);
    AspettaQuadrotto(b->ingombro, 0, -5, 25, 5);
    // Lengths add up through the nesting: 10 for the segment plus 2π·5 = 10π for the circle inside
    // the nested block.
    EXPECT_NEAR(b->geometria.lunghezza, 10 + 10 * PI_GRECO, 1e-9);
    EXPECT_EQ(b->geometria.xmax, 25);
    EXPECT_TRUE(interno->annidato);
    EXPECT_FALSE(b->annidato);
    // Each member points to the block that holds it directly, so the circle's owner is the nested
    // block and not the outer one.
    EXPECT_EQ(b->enti[0]->proprietario, b.get());
    EXPECT_EQ(interno->proprietario, b.get());
    EXPECT_EQ(interno->enti[0]->proprietario, interno);
    // Counting the nested block as well as its circle would give 3; the expected count is 2.
    EXPECT_EQ(b->ContaEnti(), 2);

    // An unbounded member does not widen the union.
    b->AggiungiEnte(new EnteDiTipo(ENTE_SEGMENTO, -1e301, 0, 1e301, 0, 0));
    b->Ricalcola();
    AspettaQuadrotto(b->Estensione(), 0, -5, 25, 5);
}

TEST(CBlocco, DistanzaEMembroPiuVicinoAncheNegliAnnidati)
{
    auto b = BloccoConAnnidato();
    auto* interno = static_cast<CBlocco*>(b->enti[1]);
    CPunto vicinoAlSegmento(5, 1);
    CEnte* membro = nullptr;
    CBlocco* fuori = nullptr;
    // The point (5, 1) is 1 above the segment and about 10 from the circle. The comparison goes
    // through fabs because the sign of an entity distance is not part of what is tested. The last
    // argument receives the block that directly holds the nearest member, here the outer one.
    EXPECT_NEAR(std::fabs(b->DistanzaMinimaDaEnte(&vicinoAlSegmento, &membro, &fuori)), 1, 1e-9);
    EXPECT_EQ(membro, b->enti[0]);
    EXPECT_EQ(fuori, b.get());

    // The circle reaches x = 25, so (26, 0) is 1 away from it and 16 from the segment's end. The
    // member reported is the circle itself, not the nested block around it, while the holder
    // reported below is the nested block.
    CPunto vicinoAlCerchio(26, 0);
    EXPECT_NEAR(std::fabs(b->DistanzaDaEnte(&vicinoAlCerchio, &membro)), 1, 1e-9);
    EXPECT_EQ(membro, interno->enti[0]);
    b->DistanzaMinimaDaEnte(&vicinoAlCerchio, &membro, &fuori);
    EXPECT_EQ(fuori, interno);
    EXPECT_NEAR(b->DistanzaDaPunto(CPuntoXYZ(5, 3)), 3, 1e-9);
}

TEST(CBlocco, IPezziNonMisuranoLeCampitureMaIBlocchiSemplici)
{
    struct Caso
    {
        int tipo;
        bool campituraVicina;
    } casi[] = {{BLOCCO_SEMPLICE, true}, {BLOCCO_PEZZO, false}, {BLOCCO_PEZZO_QUANTITA, false}, {BLOCCO_VENTOSA, true}};
    for (const Caso& c : casi) {
        CBlocco b("pezzo", 0, 0);
        b.tipoBlocco = c.tipo;
        b.AggiungiEnte(Segmento(0, 0, 10, 0));
        auto* campitura = new EnteDiTipo(ENTE_CAMPITURA, 0, 0, 10, 10, 0.5);
        b.AggiungiEnte(campitura);
        b.Ricalcola();
        CPunto p(5, 5);
        CEnte* membro = nullptr;
        const double d = b.DistanzaDaEnte(&p, &membro);
        EXPECT_EQ(membro == campitura, c.campituraVicina) << c.tipo;
        EXPECT_NEAR(std::fabs(d), c.campituraVicina ? 0.5 : 5, 1e-9) << c.tipo;
    }
}

TEST(CBlocco, ClonaFaUnaCopiaProfonda)
{
    auto b = BloccoConAnnidato();
    b->tipoBlocco = BLOCCO_PEZZO_QUANTITA;
    b->codice = "COD";
    b->nomeTipo = "Pezzo";
    b->fileLibreria = "/x/lib.qdx";
    b->tempoLibreria = CTime(1234567);
    b->enti.NumeroProfilo = 7;
    b->ImpostaAttributoIntero(ATTRIBUTO_QUANTITA, 3);
    std::unique_ptr<CBlocco> copia(static_cast<CBlocco*>(b->Clona()));
    ASSERT_TRUE(copia);
    EXPECT_EQ(copia->nome, "esterno");
    EXPECT_EQ(copia->tipoBlocco, BLOCCO_PEZZO_QUANTITA);
    EXPECT_EQ(copia->codice, "COD");
    EXPECT_EQ(copia->nomeTipo, "Pezzo");
    EXPECT_EQ(copia->fileLibreria, "/x/lib.qdx");
    EXPECT_EQ(copia->tempoLibreria.GetTime(), 1234567);
    EXPECT_EQ(copia->enti.NumeroProfilo, 7);
    // Starting from 0 makes sure that the 3 was read from the copied attribute; a non-negative
    // return means that the attribute was found.
    int quantita = 0;
    EXPECT_GE(copia->LeggiAttributoIntero(ATTRIBUTO_QUANTITA, quantita), 0);
    EXPECT_EQ(quantita, 3);
    ASSERT_EQ(copia->enti.GetSize(), 2);
    EXPECT_NE(copia->enti[0], b->enti[0]);
    EXPECT_NE(copia->enti[1], b->enti[1]);
    EXPECT_EQ(copia->enti[0]->proprietario, copia.get());
    auto* internoCopia = static_cast<CBlocco*>(copia->enti[1]);
    // The pointers are compared at both depths, since a copy that cloned only the direct members
    // would still share the circle. The owners must also lead to the copies, or they would dangle
    // once the original is gone.
    EXPECT_NE(internoCopia->enti[0], static_cast<CBlocco*>(b->enti[1])->enti[0]);
    EXPECT_EQ(internoCopia->enti[0]->proprietario, internoCopia);
    // The copy outlives the original.
    b.reset();
    copia->Ricalcola();
    AspettaQuadrotto(copia->Estensione(), 0, -5, 25, 5);
}

TEST(CBlocco, RaccoglieMembriBlocchiEdEstremi)
{
    // The type argument is a bit mask and the flag decides whether nested blocks are entered. The
    // circle is found only with the flag set, and then together with the segment it makes 2.
    auto b = BloccoConAnnidato();
    CArrayEnti lista;
    EXPECT_EQ(b->RaccogliEnti(ENTE_CERCHIO, lista, false), 0);
    EXPECT_EQ(b->RaccogliEnti(ENTE_CERCHIO | ENTE_SEGMENTO, lista, true), 2);
    lista.RemoveAll();
    EXPECT_EQ(b->RaccogliEnti(ENTE_BLOCCO, lista, false), 1);
    lista.RemoveAll();
    // A nested block that matches the mask is collected and still entered: the block and its
    // circle make 2.
    EXPECT_EQ(b->RaccogliEnti(ENTE_BLOCCO | ENTE_CERCHIO, lista, true), 2);
    CArrayBlocchi blocchi;
    EXPECT_EQ(b->RaccogliBlocchiAnnidati(blocchi), 1);
    CArrayPunti punti;
    // The two ends are those of the segment; the circle adds none.
    EXPECT_EQ(b->RaccogliEstremi(punti), 2);
}

TEST(CBlocco, CercaBloccoPerPercorsoSenzaBadareAlleMaiuscole)
{
    auto b = BloccoConAnnidato();
    CBlocco* interno = static_cast<CBlocco*>(b->enti[1]);
    // The path starts with the name of the block that is asked, and either slash separates the
    // parts. A nested name alone, a leading separator or a wrong first name finds nothing, even
    // though the last part would match.
    EXPECT_EQ(b->CercaBlocco("ESTERNO\\INTERNO"), interno);
    EXPECT_EQ(b->CercaBlocco("ESTERNO/INTERNO"), interno);
    EXPECT_EQ(b->CercaBlocco("Esterno"), b.get());
    EXPECT_EQ(b->CercaBlocco("interno"), nullptr);
    EXPECT_EQ(b->CercaBlocco("\\interno"), nullptr);
    EXPECT_EQ(b->CercaBlocco("altro\\interno"), nullptr);
    // Setting the library file on the outer block also reaches the nested one.
    b->ImpostaFileLibreria("/lib/a.qdx");
    EXPECT_EQ(interno->fileLibreria, "/lib/a.qdx");
}

TEST(CBlocco, ColoriDelBloccoEDeiMembri)
{
    auto b = BloccoConAnnidato();
    b->ImpostaAttributoIntero(ATTRIBUTO_INDICE_COLORE, 12);
    const COLORREF vecchio = b->colore;
    // A colour index stored as an attribute beats the colour passed in: the block and its members
    // take table entry 12, and the previous colour is returned. The attribute is used up by this,
    // so the next call with 0x0000FF takes effect as given.
    EXPECT_EQ(b->ImpostaColore(0x123456), vecchio);
    EXPECT_EQ(b->colore, TabellaColori16[12]);
    EXPECT_EQ(b->TipoAttributo(ATTRIBUTO_INDICE_COLORE), ATTRIBUTO_LIBERO);
    EXPECT_EQ(b->enti[0]->colore, TabellaColori16[12]);
    b->ImpostaColore(0x0000FF);
    EXPECT_EQ(b->colore, 0x0000FFu);
    EXPECT_EQ(static_cast<CBlocco*>(b->enti[1])->enti[0]->colore, 0x0000FFu);

    // A width of 0 is raised to 1, for the members as well.
    b->ImpostaSpessore(0);
    EXPECT_EQ(b->spessore, 1);
    EXPECT_EQ(b->enti[0]->spessore, 1);
    b->ImpostaStile(3);
    EXPECT_EQ(b->enti[0]->stile, 3);
}

TEST(CBlocco, ColoreDalBloccoSoloAiMembriCheLoChiedono)
{
    CBlocco b("b", 0, 0);
    auto* segue = Segmento(0, 0, 1, 0);
    // The attribute has three cases: 1 takes the block's colour, −1 refuses it, and no attribute
    // leaves the member's own colour alone. A nested block must carry 1 itself here before its
    // members are reached, and they are asked in their turn.
    segue->ImpostaAttributoIntero(ATTRIBUTO_COLORE_DA_BLOCCO, 1);
    auto* rifiuta = Segmento(0, 0, 1, 0);
    rifiuta->ImpostaAttributoIntero(ATTRIBUTO_COLORE_DA_BLOCCO, -1);
    auto* libero = Segmento(0, 0, 1, 0);
    libero->colore = 0x111111;
    auto* annidato = new CBlocco("n", 0, 0);
    annidato->ImpostaAttributoIntero(ATTRIBUTO_COLORE_DA_BLOCCO, 1);
    auto* interno = Segmento(0, 0, 1, 0);
    interno->ImpostaAttributoIntero(ATTRIBUTO_COLORE_DA_BLOCCO, 1);
    annidato->AggiungiEnte(interno);
    b.AggiungiEnte(segue);
    b.AggiungiEnte(rifiuta);
    b.AggiungiEnte(libero);
    b.AggiungiEnte(annidato);
    b.Ricalcola();
    b.ImpostaColoreDaBlocco(0x00FF00);
    EXPECT_EQ(b.colore, 0x00FF00u);
    EXPECT_EQ(segue->colore, 0x00FF00u);
    EXPECT_NE(rifiuta->colore, 0x00FF00u);
    EXPECT_EQ(libero->colore, 0x111111u);
    EXPECT_EQ(interno->colore, 0x00FF00u);
    // −1 keeps the block's colour and still passes it on.
    b.colore = 0x0000FF;
    b.ImpostaColoreDaBlocco(COLORE_INVARIATO);
    EXPECT_EQ(b.colore, 0x0000FFu);
    EXPECT_EQ(segue->colore, 0x0000FFu);
}

TEST(CBlocco, LaFormaDArchivioRiportaIMembri)
{
    auto b = BloccoConAnnidato();
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        b->Serialize(ar);
    }
    file.SeekToBegin();
    CBlocco letto;
    {
        CArchive ar(&file, CArchive::load);
        letto.Serialize(ar);
    }
    EXPECT_EQ(letto.nome, "esterno");
    ASSERT_EQ(letto.enti.GetSize(), 2);
    // The nested member must come back with its real class, not just as an entity. No Ricalcola
    // follows the load, so owners and extents have to be right as soon as Serialize returns.
    ASSERT_NE(dynamic_cast<CBlocco*>(letto.enti[1]), nullptr);
    EXPECT_EQ(letto.enti[0]->proprietario, &letto);
    AspettaQuadrotto(letto.Estensione(), 0, -5, 25, 5);
}

TEST(CBlocco, UnFileDiLibreriaIllegibileLasciaIlBloccoComEra)
{
    CBlocco b("b", 0, 0);
    b.AggiungiEnte(Segmento(0, 0, 1, 0));
    b.Ricalcola();
    EXPECT_EQ(b.AggiornaDaLibreria(false), 0);
    b.fileLibreria = "/prima.qdx";
    // A failed load returns 0 and keeps both the earlier library path and the members.
    EXPECT_EQ(b.CaricaDaFile("/non/esiste.qdx", ENTE_SEGMENTO), 0);
    EXPECT_EQ(b.fileLibreria, "/prima.qdx");
    EXPECT_EQ(b.enti.GetSize(), 1);
    b.fileLibreria = "/non/esiste.qdx";
    // A library that is named but cannot be read gives 3, unlike the 0 above for a block without
    // one; the members stay as they were.
    EXPECT_EQ(b.AggiornaDaLibreria(true), 3);
    EXPECT_EQ(b.enti.GetSize(), 1);
    EXPECT_EQ(b.LeggiDaLibreria(""), nullptr);
}

TEST(CBlocco, AccorciaTieneIlLatoDelPuntoDiRiferimento)
{
    CSegmento taglio(CPuntoXYZ(4, -10), CPuntoXYZ(4, 10));
    struct Caso
    {
        // The cut runs along x = 4. A reference at x = 1 keeps 0..4 of the long segment, one at x
        // = 8 keeps 4..10. The short segment on the other side is dropped whole, so two of three
        // members remain.
        double xRiferimento;
        double xmin, xmax;
    } casi[] = {{1, 0, 4}, {8, 4, 10}};
    for (const Caso& c : casi) {
        CBlocco b("b", 0, 0);
        b.AggiungiEnte(Segmento(0, 0, 10, 0));
        b.AggiungiEnte(Segmento(0, 5, 2, 5));  // wholly left of the cut
        b.AggiungiEnte(Segmento(6, 6, 9, 6));  // wholly right of the cut
        b.Ricalcola();
        b.AccorciaOAllunga(&taglio, CPuntoXYZ(c.xRiferimento, 1));
        ASSERT_EQ(b.enti.GetSize(), 2) << c.xRiferimento;
        // The trimmed segment keeps index 0, so trimming must not move it behind the others.
        EXPECT_NEAR(b.enti[0]->ingombro.xmin, c.xmin, 1e-9);
        EXPECT_NEAR(b.enti[0]->ingombro.xmax, c.xmax, 1e-9);
        EXPECT_EQ(b.enti[0]->proprietario, &b);
    }
}

TEST(CBlocco, UnArchivioGuastoDaUnEccezioneSenzaMembriPendenti)
{
    // A block whose member count claims far more than the stream holds, then one whose member
    // is not an entity.
    auto b = BloccoConAnnidato();
    CMemFile completo;
    {
        CArchive ar(&completo, CArchive::store);
        b->Serialize(ar);
    }
    const ULONGLONG lunghezza = completo.GetLength();
    std::vector<BYTE> byte(static_cast<size_t>(lunghezza));
    completo.SeekToBegin();
    completo.Read(byte.data(), static_cast<UINT>(byte.size()));
    // The stream is cut one byte short, at half and near its start, so that loading breaks off at
    // different depths; each cut must throw.
    for (size_t taglio : {byte.size() - 1, byte.size() / 2, size_t{40}}) {
        CMemFile f;
        f.Write(byte.data(), static_cast<UINT>(taglio));
        f.SeekToBegin();
        CBlocco letto;
        bool eccezione = false;
        try {
            CArchive ar(&f, CArchive::load);
            letto.Serialize(ar);
        } catch (CException* e) {
            // Exceptions of this kind are thrown by pointer, so the handler has to release them.
            e->Delete();
            eccezione = true;
        }
        EXPECT_TRUE(eccezione) << taglio;
        // The half-loaded block is still destroyed at the end of the round, so its list must not
        // hold null entries.
        for (INT_PTR i = 0; i < letto.enti.GetSize(); ++i) EXPECT_NE(letto.enti[i], nullptr);
    }

    // A count beyond any stream is refused before anything is allocated.
    CBlocco vuoto("v", 0, 0);
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        vuoto.Serialize(ar);
    }
    std::vector<BYTE> corto(static_cast<size_t>(f.GetLength()));
    f.SeekToBegin();
    f.Read(corto.data(), static_cast<UINT>(corto.size()));
    ASSERT_GE(corto.size(), 4u);
    // With no members to follow it, the count stands at the end of the stored block; filling the
    // last four bytes with 0xFF turns it into an impossible one.
    for (size_t i = corto.size() - 4; i < corto.size(); ++i) corto[i] = 0xFF;
    CMemFile g;
    g.Write(corto.data(), static_cast<UINT>(corto.size()));
    g.SeekToBegin();
    // The start value −1 tells "nothing was thrown" apart from a wrong cause.
    int causa = -1;
    try {
        CArchive ar(&g, CArchive::load);
        vuoto.Serialize(ar);
    } catch (CArchiveException* e) {
        causa = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(causa, CArchiveException::badIndex);
}

TEST(CBlocco, MoltiMembriRestanoLineari)
{
    // No time is measured: work growing with the square of n would mean some 4·10¹⁰ steps and show
    // as a run that hardly ends.
    constexpr int n = 200000;
    CBlocco b("grande", 0, 0);
    for (int i = 0; i < n; ++i) b.AggiungiEnte(Segmento(i, 0, i + 0.5, 0));
    b.Ricalcola();
    EXPECT_EQ(b.ContaEnti(), n);
    EXPECT_NEAR(b.geometria.lunghezza, n * 0.5, 1e-6);
    // The point is 1 above the middle of segment n / 2, which runs from 100000 to 100000.5. The
    // neighbours are 0.75 further along x, at distance 1.25, so the nearest member is unique.
    CPunto p(n / 2 + 0.25, 1);
    CEnte* membro = nullptr;
    EXPECT_NEAR(std::fabs(b.DistanzaDaEnte(&p, &membro)), 1, 1e-9);
    EXPECT_EQ(membro, b.enti[n / 2]);
    std::unique_ptr<CEnte> copia(b.Clona());
    CArrayEnti lista;
    EXPECT_EQ(static_cast<CBlocco*>(copia.get())->RaccogliEnti(ENTE_SEGMENTO, lista, true), n);
}
