// The inlay export: the piece drawings (goldens, read back by the native reader), the loop into a
// folder with its stops, and the temporary files deleted on every way out.
#include <filesystem>
#include <memory>
#include <vector>

#include "SupportoUscite.h"
#include <algorithm>

#include "blocks/CBlocco.h"
#include "document/EntiComposti.h"
#include "document/ImpostazioniGriglia.h"
#include "inlay/output/EsportaIntarsio.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/ui/VirtualKeys.h"

namespace {

constexpr COLORREF ESP_TILE = 0x00FFFF;
constexpr COLORREF ESP_ROSSO = 0x0000FF;

class EsportaIntarsio : public AmbienteIntarsio
{
protected:
    void SetUp() override
    {
        AmbienteIntarsio::SetUp();
        dati.ColorePiastrella = static_cast<int>(ESP_TILE);
        dati.PiastrellaX = dati.PiastrellaY = 100;
        dati.FugaPiastrella = 2;
        cartella = CartellaTest() + "/disegni/";
    }
    void TearDown() override
    {
        for (CProfilo* p : pezzi) {
            p->EliminaEnti();
            delete p;
        }
    }
    CProfilo* Pezzo(CProfilo* p, const char* nome, int marca)
    {
        p->NomeProfilo = nome;
        p->NumeroProfilo = marca;
        pezzi.push_back(p);
        return p;
    }
    // The piece's drawing text and the drawing read back.
    std::string Disegno(CProfilo& p, const std::vector<CProfilo*>& isole, const char* nome, CVantrelDoc& letto)
    {
        Trasformazione identita;
        InizializzaTrasformazione(&identita);
        std::unique_ptr<CProfilo> copia(p.Clona());
        const CString percorso = CartellaTest() + "/" + nome;
        {
            CScrittoreTesto f;
            EXPECT_TRUE(f.Apri(percorso) && ScriviDisegnoPezzoIntarsio(f, dati, p, *copia, identita, isole) &&
                        f.Chiudi());
        }
        copia->EliminaEnti();
        NuovoDocumentoIntarsio(letto);
        EXPECT_TRUE(letto.LeggiDisegno(percorso));
        return LeggiFileUscita(percorso);
    }
    // The drawing's own entities (the system layers left out).
    static std::vector<CEnte*> Enti(CVantrelDoc& doc)
    {
        std::vector<CEnte*> v;
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
            if (doc.livelli[i]->numero >= 0)
                for (INT_PTR k = 0; k < doc.livelli[i]->enti.GetSize(); ++k)
                    if (CEnte* e = doc.livelli[i]->enti[k]; e && !e->Cancellato()) v.push_back(e);
        return v;
    }

    CDatiIntarsio dati;
    CString cartella;
    std::vector<CProfilo*> pezzi;
};

// A whole tile is four tile-coloured sides a joint inside its extents, from the top-left corner
// counter-clockwise; in strip mode the members come in the marking colour inside four magenta edges
// of thickness 3, and the piece's island follows them.
TEST_F(EsportaIntarsio, DisegniDeiPezzi)
{
    dati.Parametri = INTARSIO_PIASTRELLE;
    CProfilo* tile = Pezzo(PezzoColorato({{CPuntoXYZ(0, 0, 0), ESP_TILE},
                                          {CPuntoXYZ(100, 0, 0), ESP_TILE},
                                          {CPuntoXYZ(100, 100, 0), ESP_TILE},
                                          {CPuntoXYZ(0, 100, 0), ESP_TILE}}),
                           "T", 1);
    CVantrelDoc letto;
    const std::string testo = Disegno(*tile, {}, "tile.qdx", letto);
    EXPECT_EQ(testo, GoldenUscita("tile.qdx", testo));
    std::vector<CEnte*> enti = Enti(letto);
    ASSERT_EQ(enti.size(), 4u);
    CPuntoXYZ a;
    enti[0]->PuntoIniziale(a);
    EXPECT_NEAR(a.x, 1, 1e-9);
    EXPECT_NEAR(a.y, 99, 1e-9);
    for (CEnte* e : enti) EXPECT_EQ(e->Colore(), ESP_TILE);

    dati.Parametri = INTARSIO_MASCHIO_FEMMINA;
    dati.LarghezzaListelli = 20;
    CProfilo* listello = Pezzo(PezzoColorato({{CPuntoXYZ(0, 0, 0), ESP_ROSSO},
                                              {CPuntoXYZ(200, 0, 0), ESP_ROSSO},
                                              {CPuntoXYZ(200, 20, 0), ESP_ROSSO},
                                              {CPuntoXYZ(0, 20, 0), ESP_ROSSO}}),
                               "L", 2);
    CProfilo* isola = ProfiloRettangolo(90, 5, 110, 15);
    isola->Contenitore = listello;
    pezzi.push_back(isola);
    CVantrelDoc letto2;
    const std::string testo2 = Disegno(*listello, {isola}, "listello.qdx", letto2);
    EXPECT_EQ(testo2, GoldenUscita("listello.qdx", testo2));
    enti = Enti(letto2);
    ASSERT_EQ(enti.size(), 12u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(enti[i]->Colore(), 0xFF00FFu);
        EXPECT_EQ(enti[i]->Spessore(), 3);
    }
    for (size_t i = 4; i < 12; ++i) EXPECT_EQ(enti[i]->Colore(), Visualizzazione().coloriAttacchi[3]);
    // The piece keeps its own colours.
    EXPECT_EQ(listello->GetAt(0)->Colore(), ESP_ROSSO);
}

// The loop: "<name> (<mark>).qdx" in the folder, a name with separators kept inside it, an older
// file replaced; the temporary drawings go when the list ends.
TEST_F(EsportaIntarsio, DisegniNellaCartella)
{
    Pezzo(ProfiloRettangolo(0, 0, 10, 10), "Rosa", 7);
    Pezzo(ProfiloRettangolo(0, 0, 20, 10), "../su", 8);
    ::CreateDirectory(cartella, nullptr);
    {
        CScrittoreTesto vecchio;
        ASSERT_TRUE(vecchio.Apri(cartella + "Rosa (7).qdx") && vecchio.ScriviTesto("vecchio") && vecchio.Chiudi());
    }
    std::vector<CString> provvisori;
    {
        CListaFileTemporanei temporanei;
        const EsitoEsportaPezzi esito = EsportaDisegniPezzi(dati, pezzi, {}, cartella, temporanei);
        EXPECT_EQ(esito.scritti, 2);
        EXPECT_FALSE(esito.fermato);
        provvisori = temporanei.File();
        ASSERT_EQ(provvisori.size(), 2u);
        for (const CString& f : provvisori) EXPECT_TRUE(EsisteFileUscita(f));
    }
    for (const CString& f : provvisori) EXPECT_FALSE(EsisteFileUscita(f));
    EXPECT_EQ(LeggiFileUscita(cartella + "Rosa (7).qdx").rfind("*** MIRKOL v 2.0/1998 ***\r\n", 0), 0u);
    EXPECT_TRUE(EsisteFileUscita(cartella + "_su (8).qdx"));
}

// Every piece its own file: the second tile of a pair (the same label) gets "_2" and the first
// keeps its name; a piece met again is written over its own file.
TEST_F(EsportaIntarsio, CoppiaDiPiastrelleDueFile)
{
    CProfilo* a = Pezzo(ProfiloRettangolo(0, 0, 10, 10), "Rosa", 7);
    CProfilo* b = Pezzo(ProfiloRettangolo(0, 0, 30, 10), "Rosa", 7);
    CProfilo* c = Pezzo(ProfiloRettangolo(0, 0, 10, 10), "Rosa", 8);
    cartella = CartellaTest() + "/coppia/";
    CListaFileTemporanei temporanei;
    const EsitoEsportaPezzi esito = EsportaDisegniPezzi(dati, {a, b, a, c}, {}, cartella, temporanei);
    EXPECT_EQ(esito.scritti, 4);
    EXPECT_FALSE(esito.fermato);
    std::vector<std::string> nomi;
    for (const auto& f : std::filesystem::directory_iterator(cartella.GetString()))
        nomi.push_back(f.path().filename().string());
    std::sort(nomi.begin(), nomi.end());
    EXPECT_EQ(nomi, (std::vector<std::string>{"Rosa (7).qdx", "Rosa (7)_2.qdx", "Rosa (8).qdx"}));
    EXPECT_EQ(LeggiFileUscita(cartella + "Rosa (7).qdx").find(",30,"), std::string::npos);
    EXPECT_NE(LeggiFileUscita(cartella + "Rosa (7)_2.qdx").find(",30,"), std::string::npos);
}

// A white member stops the loop with the refusal; Esc and Yes stop it before the next piece; the
// temporary files go either way.
TEST_F(EsportaIntarsio, FermiDelCiclo)
{
    Pezzo(ProfiloRettangolo(0, 0, 10, 10), "A", 1);
    CProfilo* bianco = Pezzo(ProfiloRettangolo(0, 0, 10, 10), "B", 2);
    bianco->GetAt(2)->ImpostaColore(0xFFFFFF);
    Pezzo(ProfiloRettangolo(0, 0, 10, 10), "C", 3);
    std::vector<CString> provvisori;
    {
        CListaFileTemporanei temporanei;
        const EsitoEsportaPezzi esito = EsportaDisegniPezzi(dati, pezzi, {}, cartella, temporanei);
        EXPECT_EQ(esito.scritti, 1);
        EXPECT_TRUE(esito.fermato);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_EQ(messaggi.Testi()[0].Left(7), "ERRORE ");
        provvisori = temporanei.File();
    }
    for (const CString& f : provvisori) EXPECT_FALSE(EsisteFileUscita(f));

    ImpostaStatoTasto(VK_ESCAPE, true);
    messaggi.Rispondi(IDYES);
    CListaFileTemporanei temporanei;
    const EsitoEsportaPezzi esito = EsportaDisegniPezzi(dati, pezzi, {}, cartella, temporanei);
    ImpostaStatoTasto(VK_ESCAPE, false);
    EXPECT_EQ(esito.scritti, 0);
    EXPECT_TRUE(esito.fermato);
}

} // namespace

namespace {

// The copy into the drawing: every piece one piece block on a new layer above the highest, the
// repetition number from the label; the user's own overlapping lines stay; one undo takes it all
// back.
TEST_F(EsportaIntarsio, CopiaNelDisegno)
{
    CVantrelDoc doc;
    NuovoDocumentoIntarsio(doc);
    doc.annulla.SetEnabled(true);
    AggiungiRettangolo(doc, 3, 0, 0, 10, 10);
    AggiungiRettangolo(doc, 3, 0, 0, 10, 10);
    int alto = 0;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) alto = std::max(alto, doc.livelli[i]->numero);
    CProfilo* a = Pezzo(ProfiloRettangolo(0, 0, 10, 20), "Rosa", 4);
    a->TestoEtichetta = "4.12";
    Pezzo(ProfiloRettangolo(20, 0, 30, 20), "Viola", 5);

    auto vivi = [&] {
        int n = 0;
        CLivello* l = LivelloIntarsio(doc, 3);
        for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) n += l->enti[i] && !l->enti[i]->Cancellato();
        return n;
    };
    CLivello* livello = CopiaIntarsioNelDisegno(doc, pezzi);
    ASSERT_TRUE(livello);
    EXPECT_EQ(livello->numero, alto + 1);
    EXPECT_EQ(livello->flag, 0x8B);
    ASSERT_EQ(livello->enti.GetSize(), 2);
    auto* b = dynamic_cast<CBlocco*>(livello->enti[0]);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->nome, "Rosa");
    EXPECT_EQ(b->tipoBlocco, BLOCCO_PEZZO);
    EXPECT_EQ(b->enti.NumeroProfilo, 4);
    EXPECT_EQ(b->enti.GetSize(), 4);
    int ripetizione = 0;
    EXPECT_GE(b->LeggiAttributoIntero(ATTRIBUTO_NUMERO_RIPETIZIONI, ripetizione), 0);
    EXPECT_EQ(ripetizione, 12);
    EXPECT_NEAR(b->Inserimento().x, 5, 1e-9);
    EXPECT_NEAR(b->Inserimento().y, 10, 1e-9);
    EXPECT_EQ(vivi(), 8);
    ASSERT_FALSE(messaggi.Testi().empty());
    EXPECT_EQ(messaggi.Testi().back(), "Operazione completata");

    EXPECT_TRUE(doc.Annulla());
    EXPECT_TRUE(livello->Sospeso());
    EXPECT_EQ(doc.TrovaLivello(alto + 1), nullptr);
    EXPECT_EQ(vivi(), 8);
}

} // namespace
