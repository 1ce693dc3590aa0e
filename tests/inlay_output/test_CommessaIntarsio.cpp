// The job order: the ".int" records (golden), the shape classes, and the inlay block of DFF files
// patched on synthetic files.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "SupportoUscite.h"
#include "blocks/CBlocco.h"
#include "inlay/output/CommessaIntarsio.h"
#include "inlay/output/EsportaIntarsio.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ScrittoreBinario.h"
#include "platform/core/ScrittoreTesto.h"

namespace {

std::vector<unsigned char> BytesDff(const CString& percorso)
{
    const std::string s = LeggiFileUscita(percorso);
    return std::vector<unsigned char>(s.begin(), s.end());
}

void ScriviBytesDff(const CString& percorso, const std::vector<unsigned char>& b)
{
    CScrittoreBinario w;
    ASSERT_TRUE(w.Apri(percorso) && w.Scrivi(b.data(), b.size()) && w.Chiudi());
}

std::vector<unsigned char> FileDff(size_t dimensione, bool firma, int32_t campo)
{
    std::vector<unsigned char> b(dimensione, 0xAB);
    if (firma && dimensione >= 6) std::memcpy(b.data(), "DFF6.0", 6);
    if (dimensione >= 446)
        for (int i = 0; i < 4; ++i) b[442 + i] = static_cast<unsigned char>(static_cast<uint32_t>(campo) >> (8 * i));
    return b;
}

int32_t I32(const std::vector<unsigned char>& b, size_t a)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(b[a + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

double F64(const std::vector<unsigned char>& b, size_t a)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(b[a + i]) << (8 * i);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

class CommessaIntarsio : public AmbienteIntarsio
{
};

// A profile that frees its members with it.
struct LiberaProfiloCommessa
{
    void operator()(CProfilo* p) const
    {
        p->EliminaEnti();
        delete p;
    }
};
using ProfiloCommessa = std::unique_ptr<CProfilo, LiberaProfiloCommessa>;

// The block appended once (quantity and two placements), its offset at 442, the area at 474 of a
// job DFF; a second run adds nothing; files without the signature, or too short for the field,
// are left as they were, and the area is never written into the block of a short file.
TEST_F(CommessaIntarsio, BloccoDff)
{
    const CString percorso = CartellaTest() + "/pezzo.dff";
    const std::vector<PosaDffIntarsio> pose = {{10, 20, 0}, {30, 40, 90}};
    const double area = 123.5;
    struct Caso
    {
        size_t dimensione;
        bool firma;
        int32_t campo;
        bool conArea;
        EsitoBloccoDff atteso;
        size_t dimensioneDopo;
    };
    const Caso casi[] = {
        {600, true, 0, true, EsitoBloccoDff::Aggiunto, 600 + 4 + 48},
        {600, true, 77, true, EsitoBloccoDff::GiaPresente, 600},
        {600, true, 77, false, EsitoBloccoDff::GiaPresente, 600},
        {600, false, 0, true, EsitoBloccoDff::NonDff, 600},
        {300, true, 0, true, EsitoBloccoDff::NonDff, 300},
        {450, true, 0, true, EsitoBloccoDff::Aggiunto, 450 + 4 + 48},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.dimensione << " " << c.firma << " " << c.campo);
        const std::vector<unsigned char> prima = FileDff(c.dimensione, c.firma, c.campo);
        ScriviBytesDff(percorso, prima);
        EXPECT_EQ(AggiungiBloccoIntarsioDff(percorso, 3, pose, c.conArea ? &area : nullptr), c.atteso);
        const std::vector<unsigned char> dopo = BytesDff(percorso);
        ASSERT_EQ(dopo.size(), c.dimensioneDopo);
        if (c.atteso == EsitoBloccoDff::NonDff) {
            EXPECT_EQ(dopo, prima);
            continue;
        }
        EXPECT_EQ(I32(dopo, 442), c.atteso == EsitoBloccoDff::Aggiunto ? int32_t(c.dimensione) : c.campo);
        if (c.dimensione >= 482) {
            EXPECT_EQ(F64(dopo, 474), c.conArea ? area : F64(prima, 474));
        }
        if (c.atteso == EsitoBloccoDff::Aggiunto) {
            EXPECT_EQ(I32(dopo, c.dimensione), 3);
            EXPECT_EQ(F64(dopo, c.dimensione + 4), 10);
            EXPECT_EQ(F64(dopo, c.dimensione + 36), 40);
            EXPECT_EQ(F64(dopo, c.dimensione + 44), 90);
            // Nothing else moved.
            EXPECT_TRUE(std::equal(prima.begin() + 446, prima.begin() + std::min<size_t>(474, c.dimensione),
                                   dopo.begin() + 446));
        }
    }
    // Run twice: one block only.
    ScriviBytesDff(percorso, FileDff(600, true, 0));
    EXPECT_EQ(AggiungiBloccoIntarsioDff(percorso, 1, pose, nullptr), EsitoBloccoDff::Aggiunto);
    EXPECT_EQ(AggiungiBloccoIntarsioDff(percorso, 1, pose, nullptr), EsitoBloccoDff::GiaPresente);
    EXPECT_EQ(BytesDff(percorso).size(), 600u + 52u);
}

// The job file of two materials and two pieces: record order 1, 2..., 3, 5, 4...; a colour key
// and a key with a text part; lengths per colour index with the island's.
TEST_F(CommessaIntarsio, FileCommessa)
{
    CDatiIntarsio d;
    d.Parametri = INTARSIO_MASCHIO_FEMMINA;
    d.FugaPiastrella = 1.5;
    d.Incastro = 0.2;
    ProfiloCommessa a(ProfiloRettangolo(0, 0, 100, 20));
    a->TestoAggiuntivo = "Rovere<RGB(10,20,30)>";
    a->NomeProfilo = "Rovere";
    a->NumeroProfilo = 1;
    a->NumeroCopie = 4;
    a->GetAt(0)->ImpostaColore(0x0000FF);
    ProfiloCommessa isola(ProfiloRettangolo(40, 5, 60, 15));
    isola->Contenitore = a.get();
    ProfiloCommessa b(ProfiloRettangolo(0, 0, 50, 50));
    b->TestoAggiuntivo = "Noce<LIB(legni/noce.bmp)><Noce nazionale>";
    b->NumeroProfilo = 2;
    b->NumeroCopie = 1;
    b->CodiceFigura = 4;

    const CString percorso = CartellaTest() + "/lavoro.int";
    {
        CScrittoreTesto f;
        ASSERT_TRUE(f.Apri(percorso));
        ScriviTestaCommessa(f, d, "/tmp/lavoro.bmp", {a->TestoAggiuntivo, b->TestoAggiuntivo, a->TestoAggiuntivo, ""});
        ScriviRecordPezzoCommessa(f, *a, *a, 12, 100, 20, {isola.get()}, false);
        ScriviRecordPezzoCommessa(f, *b, *b, 8, 50, 50, {isola.get()}, false);
        ASSERT_TRUE(f.Chiudi());
    }
    const std::string testo = LeggiFileUscita(percorso);
    EXPECT_EQ(testo, GoldenUscita("lavoro.int", testo));
    EXPECT_NE(testo.find("2,\"Rovere\",\"RGB(10,20,30)\"\r\n"), std::string::npos);
    EXPECT_NE(testo.find("2,\"Noce\",\"LIB(legni/noce.bmp)<Noce nazionale>\"\r\n"), std::string::npos);
    EXPECT_NE(testo.find("2,\"(Trasparente)\",\"\"\r\n"), std::string::npos);
    EXPECT_LT(testo.find("3,1.500000\r\n5,0.200000,45.000000\r\n4,\"1\",1,4,12,\"Rovere\",1,1,"), std::string::npos);
}

// The job bitmap: the user's own "<drawing>.bmp" is used only with the keep bit and when it
// exists, and then never drawn over or deleted; otherwise a fresh one in the temporary folder.
TEST_F(CommessaIntarsio, BitmapDellaCommessa)
{
    struct Caso
    {
        int parametri;
        const char* disegno;
        const char* progetto;
        bool esiste;
        const char* atteso;
        bool temporanea;
    };
    const Caso casi[] = {
        {INTARSIO_TIENI_BITMAP, "/d/pavimento.qdx", "P", true, "/d/pavimento.bmp", false},
        {INTARSIO_TIENI_BITMAP, "/d/pavimento.qdx", "P", false, "/t/P.bmp", true},
        {0, "/d/pavimento.qdx", "P", true, "/t/P.bmp", true},
        {INTARSIO_TIENI_BITMAP, "/d/v1.2/pavimento", "", true, "/t/Intarsio.bmp", true},
        {0, "", "../su", false, "/t/_su.bmp", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.atteso);
        CDatiIntarsio d;
        d.Parametri = c.parametri;
        d.NomeProgetto = c.progetto;
        bool temporanea = false;
        const CString p = PercorsoBitmapCommessa(d, c.disegno, "/t", [&](const CString&) { return c.esiste; }, temporanea);
        EXPECT_EQ(p, c.atteso);
        EXPECT_EQ(temporanea, c.temporanea);
    }
}

// The DFF icon: the component is told the description (30 characters), material and thickness,
// makes the icon, and the icon file it names (kept inside the DFF folder) gets the inlay block; a
// failing component stops with its message.
TEST_F(CommessaIntarsio, IconaDff)
{
    ProfiloCommessa p(ProfiloRettangolo(0, 0, 10, 10));
    p->TestoAggiuntivo = "Marmo bianco di Carrara statuario extra<RGB(1,2,3)><Carrara>";
    p->NumeroCopie = 2;
    std::vector<CString> scritti;
    std::vector<CString> icone;
    int risposta = 1;
    ServiziIconeDff servizi;
    servizi.scriviRegistro = [&](const char* v, const char* n, const char* k) {
        scritti.push_back(CString(k) + "|" + n + "=" + v);
        return true;
    };
    servizi.leggiRegistro = [](const char*, const char*, const char*) { return CString("../Icona"); };
    servizi.generaIcona = [&](const char* percorso, bool primo, bool) {
        icone.push_back(CString(percorso) + (primo ? " primo" : ""));
        return risposta;
    };
    const CString cartella = CartellaTest() + "/dff/";
    ::CreateDirectory(cartella, nullptr);
    servizi.cartellaDff = [&] { return cartella; };
    ScriviBytesDff(cartella + "_Icona.dff", FileDff(500, true, 0));

    ASSERT_TRUE(IconaDffPezzo(*p, 12.5, "/tmp/p.qdx", "P (1)", true, {{5, 5, 0}}, servizi));
    EXPECT_EQ(scritti, (std::vector<CString>{"File2QDX\\1.0|Descrizione=Marmo bianco di Carrara statua",
                                             "File2QDX|Materiale=Carrara", "File2QDX|Spessore=12.5"}));
    EXPECT_EQ(icone, (std::vector<CString>{"/tmp/p.qdx primo"}));
    const std::vector<unsigned char> b = BytesDff(cartella + "_Icona.dff");
    ASSERT_EQ(b.size(), 500u + 4u + 24u);
    EXPECT_EQ(I32(b, 442), 500);
    EXPECT_EQ(I32(b, 500), 2);

    risposta = 0;
    messaggi.Svuota();
    EXPECT_FALSE(IconaDffPezzo(*p, 12.5, "/tmp/p.qdx", "P (1)", false, {}, servizi));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(BytesDff(cartella + "_Icona.dff").size(), 528u);
}

TEST_F(CommessaIntarsio, ClassiDiForma)
{
    struct Caso
    {
        int codice;
        bool isole, intera;
        int classe;
    };
    const Caso casi[] = {{3, true, true, 2}, {3, false, true, 3}, {3, false, false, 0}, {4, false, false, 2},
                         {7, true, false, 2}, {7, false, false, 4}, {1, true, true, 1}};
    for (const Caso& c : casi) EXPECT_EQ(ClasseFormaCommessa(c.codice, c.isole, c.intera), c.classe) << c.codice;
}

} // namespace

// The job of one export: the piece's drawing fills its block ("Prof1" with the members, "Prof2"
// the island), the component's scratch database is cleared, a failed DFF is retried on Yes, the
// DFF gets the block and the area, the record 4 follows; at the end the job goes to the component
// only when nothing stopped, and every file of the job goes with the temporary list.
TEST_F(CommessaIntarsio, LavoroDaUnEsportazione)
{
    CDatiIntarsio d;
    d.NomeProgetto = "Lavoro";
    d.Tolleranza = 0.001;
    ProfiloCommessa p(ProfiloRettangolo(100, 100, 200, 150));
    p->TestoAggiuntivo = "Acero<RGB(240,220,170)>";
    p->NumeroProfilo = 3;
    p->NumeroCopie = 2;
    ProfiloCommessa isola(ProfiloRettangolo(140, 110, 160, 140));
    isola->Contenitore = p.get();
    ProfiloCommessa q(p->Clona());
    const CString cartella = CartellaTest() + "/lavoro/";
    ::CreateDirectory(cartella, nullptr);
    const CString mdb = cartella + "Temporary.MDB", dff = cartella + "3.DFF";
    {
        CScrittoreTesto f;
        ASSERT_TRUE(f.Apri(mdb) && f.Chiudi());
    }
    CString intPath;
    {
        CListaFileTemporanei temporanei;
        CBlocco blocco;
        Trasformazione identita;
        InizializzaTrasformazione(&identita);
        {
            CScrittoreTesto f;
            ASSERT_TRUE(f.Apri(cartella + "pezzo.qdx") &&
                        ScriviDisegnoPezzoIntarsio(f, d, *p, *q, identita, {isola.get()}, &blocco) && f.Chiudi());
        }
        ASSERT_EQ(blocco.enti.GetSize(), 2);
        auto* prof1 = dynamic_cast<CBlocco*>(blocco.enti[0]);
        auto* prof2 = dynamic_cast<CBlocco*>(blocco.enti[1]);
        ASSERT_TRUE(prof1 && prof2);
        EXPECT_EQ(prof1->nome, "Prof1");
        EXPECT_EQ(prof2->nome, "Prof2");
        EXPECT_TRUE(prof1->Pezzo() && prof2->Pezzo());
        EXPECT_EQ(prof1->enti.GetSize(), 4);
        EXPECT_EQ(prof1->enti.Profondita, 0);
        EXPECT_EQ(prof2->enti.Profondita, 1);

        CCommessaIntarsio lavoro(d, temporanei, cartella);
        int tentativi = 0;
        bool mdbPresente = true;
        lavoro.esportaDff = [&](CBlocco& b, const char* percorso) {
            mdbPresente = EsisteFileUscita(mdb);
            // Centred on the origin before it goes out.
            EXPECT_NEAR(b.ingombro.CentroX(), 0, 1e-9);
            EXPECT_NEAR(b.ingombro.CentroY(), 0, 1e-9);
            if (++tentativi == 1) return 0;
            ScriviBytesDff(percorso, FileDff(500, true, 0));
            return 1;
        };
        CString consegnato;
        lavoro.aggiornaAssiemi = [&](const char* percorso) {
            consegnato = percorso;
            return CString("C-0042");
        };
        lavoro.Inizia("/tmp/lavoro.bmp", {p->TestoAggiuntivo});
        ASSERT_TRUE(lavoro.FileAperto());
        messaggi.Rispondi(IDYES);
        PezzoEsportato e{*p, *q, blocco, cartella + "pezzo.qdx", "Acero (3)", false, true};
        lavoro.Pezzo(e, 18, {{150, 125, 0}, {400, 125, 90}}, {isola.get()});
        EXPECT_FALSE(mdbPresente);
        EXPECT_EQ(tentativi, 2);
        ASSERT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_NE(messaggi.Testi()[0].Find("Riprovare?"), -1);
        EXPECT_NE(messaggi.Testi()[0].Find(dff), -1);
        const std::vector<unsigned char> b = BytesDff(dff);
        ASSERT_EQ(b.size(), 500u + 4 + 2 * 24);
        EXPECT_EQ(I32(b, 442), 500);
        EXPECT_EQ(I32(b, 500), 2);
        // The piece's own area, its islands not taken off.
        EXPECT_NEAR(F64(b, 474), 100 * 50, 1e-6);
        intPath = cartella + "Lavoro.int";
        EXPECT_EQ(lavoro.Fine(false), "C-0042");
        EXPECT_EQ(consegnato, intPath);
        const std::string testo = LeggiFileUscita(intPath);
        EXPECT_EQ(testo.rfind("1,/tmp/lavoro.bmp\r\n2,\"Acero\",\"RGB(240,220,170)\"\r\n3,", 0), 0u) << testo;
        EXPECT_NE(testo.find("\r\n4,\"3\",3,2,18,\"Acero\",1,"), std::string::npos) << testo;
        EXPECT_TRUE(EsisteFileUscita(dff));
    }
    // The temporary list took the job file and the DFF with it.
    EXPECT_FALSE(EsisteFileUscita(intPath));
    EXPECT_FALSE(EsisteFileUscita(dff));

    // No to "Riprovare?" leaves the piece without its DFF but with its record; a stopped loop
    // hands nothing over.
    messaggi.Svuota();
    {
        CListaFileTemporanei temporanei;
        CBlocco blocco;
        CCommessaIntarsio lavoro(d, temporanei, cartella);
        lavoro.esportaDff = [](CBlocco&, const char*) { return 0; };
        bool chiesto = false;
        lavoro.aggiornaAssiemi = [&](const char*) {
            chiesto = true;
            return CString("X");
        };
        lavoro.Inizia("b.bmp", {});
        messaggi.Rispondi(IDNO);
        PezzoEsportato e{*p, *q, blocco, cartella + "pezzo.qdx", "Acero (3)", false, true};
        lavoro.Pezzo(e, 18, {}, {});
        EXPECT_FALSE(EsisteFileUscita(dff));
        EXPECT_EQ(lavoro.Fine(true), "");
        EXPECT_NE(LeggiFileUscita(intPath).find("4,\"3\""), std::string::npos);
        EXPECT_FALSE(chiesto);
        ASSERT_EQ(messaggi.Testi().size(), 2u);
        EXPECT_EQ(messaggi.Testi()[1], "Intarsio non esportato");
    }
}

// The two tiles of a pair share their mark: each gets its own job DFF ("5.DFF", "5_2.DFF") and
// its record 4 names it, so neither overwrites the other; the same piece again keeps its name.
TEST_F(CommessaIntarsio, CoppiaDiPiastrelleDueFileDff)
{
    CDatiIntarsio d;
    d.NomeProgetto = "Coppia";
    d.Tolleranza = 0.001;
    ProfiloCommessa a(ProfiloRettangolo(0, 0, 10, 10));
    ProfiloCommessa b(ProfiloRettangolo(20, 0, 30, 10));
    a->TestoAggiuntivo = "Nero<RGB(0,0,0)>";
    b->TestoAggiuntivo = "Bianco<RGB(255,255,255)>";
    a->NumeroProfilo = b->NumeroProfilo = 5;
    a->NumeroCopie = b->NumeroCopie = 1;
    const CString cartella = CartellaTest() + "/coppia/";
    ::CreateDirectory(cartella, nullptr);
    CListaFileTemporanei temporanei;
    CCommessaIntarsio lavoro(d, temporanei, cartella);
    std::vector<std::pair<CString, size_t>> fatti;
    lavoro.esportaDff = [&](CBlocco&, const char* percorso) {
        // Each file made tells its size, so an overwritten one would show.
        const size_t dimensione = 500 + 10 * fatti.size();
        ScriviBytesDff(percorso, FileDff(dimensione, true, 0));
        fatti.emplace_back(percorso, dimensione);
        return 1;
    };
    lavoro.aggiornaAssiemi = [](const char*) { return CString(); };
    lavoro.Inizia("c.bmp", {a->TestoAggiuntivo, b->TestoAggiuntivo});
    ASSERT_TRUE(lavoro.FileAperto());
    for (CProfilo* p : {a.get(), b.get(), a.get()}) {
        CBlocco blocco;
        blocco.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0, 0), CPuntoXYZ(1, 1, 0)));
        PezzoEsportato e{*p, *p, blocco, cartella + "pezzo.qdx", "P (5)", false, p == a.get()};
        lavoro.Pezzo(e, 10, {}, {});
    }
    ASSERT_EQ(fatti.size(), 3u);
    EXPECT_EQ(fatti[0].first, cartella + "5.DFF");
    EXPECT_EQ(fatti[1].first, cartella + "5_2.DFF");
    EXPECT_EQ(fatti[2].first, cartella + "5.DFF");
    EXPECT_EQ(BytesDff(cartella + "5_2.DFF").size(), 510u + 4);
    lavoro.Fine(false);
    const std::string testo = LeggiFileUscita(cartella + "Coppia.int");
    EXPECT_NE(testo.find("\r\n4,\"5\",5,1,"), std::string::npos) << testo;
    EXPECT_NE(testo.find("\r\n4,\"5_2\",5,1,"), std::string::npos) << testo;
}
