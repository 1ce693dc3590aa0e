// The inlay block and its "[INTARSIO]" section: round trips, links, the old format, the reader's
// faults, and mutated files.
#include <algorithm>
#include <cmath>
#include <string>

#include "AmbienteIntarsio.h"
#include "document/CDatiSuole.h"
#include "support/DisegniMutati.h"

namespace {
class SezioneIntarsio : public AmbienteIntarsio
{
};

// Three pieces side by side (the third repeats the first), one contour round them, an island.
void CreaIntarsio(CVantrelDoc& doc)
{
    NuovoDocumentoIntarsio(doc);
    AggiungiRettangolo(doc, 1, 0, 0, 30, 10);
    CDatiIntarsio& d = doc.datiIntarsio;
    d.NomeProgetto = "Progetto di prova";
    d.Parametri = INTARSIO_NORMALIZZA | INTARSIO_ORDINA | INTARSIO_RIPETIZIONI;
    d.FugaPiastrella = 1.5;
    d.AngoloPiastrella = 30;
    d.LivelloDisegno = 3;
    CProfilo* contorno = ProfiloRettangolo(0, 0, 30, 10);
    d.Contorni.Add(contorno);
    const char* materiali[3] = {"Noce<RGB(120,60,10)>", "Acero \"chiaro\"<RGB(250,240,200)>", "Noce<RGB(120,60,10)>"};
    for (int i = 0; i < 3; ++i) {
        CProfilo* p = ProfiloRettangolo(10.0 * i, 0, 10.0 * i + 10, 10);
        p->NomeProfilo = "disegno";
        p->TestoAggiuntivo = materiali[i];
        p->Contenitore = contorno;
        p->GetAt(0)->ImpostaAttributoIntero(ATTRIBUTO_DISEGNO_INTARSIO, 7 + i);
        d.Pezzi.Add(p);
    }
    d.Pezzi[2]->Modello = d.Pezzi[0];
    d.Pezzi[2]->AngoloModello = 3.14159;
    // An island inside the second piece.
    CProfilo* isola = ProfiloRettangolo(12, 2, 18, 8);
    isola->Contenitore = d.Pezzi[1];
    d.Contorni.Add(isola);
}

// The piece of the list whose extents start at x (the numbering reorders the list).
CProfilo* PezzoA(CDatiIntarsio& d, double x)
{
    for (INT_PTR i = 0; i < d.Pezzi.GetSize(); ++i)
        if (std::fabs(d.Pezzi[i]->Ingombro.xmin - x) < 1e-6) return d.Pezzi[i];
    return nullptr;
}

std::string ScriviELeggiTesto(CVantrelDoc& doc, const char* nome)
{
    const CString p = PercorsoTest(nome);
    EXPECT_TRUE(doc.ScriviDisegno(p, 0, true));
    // Lines end in "\r\n" on disk; the reader takes either.
    std::string testo = LeggiFile(p);
    testo.erase(std::remove(testo.begin(), testo.end(), '\r'), testo.end());
    return testo;
}

bool LeggiTestoIntarsio(CVantrelDoc& doc, const std::string& testo, const char* nome = "letto.qdx")
{
    const CString p = PercorsoTest(nome);
    ScriviFile(p, testo);
    return doc.LeggiDisegno(p);
}

// The text with the first occurrence of a replaced.
std::string Sostituisci(std::string testo, const std::string& a, const std::string& b)
{
    const size_t k = testo.find(a);
    EXPECT_NE(k, std::string::npos) << a;
    if (k != std::string::npos) testo.replace(k, a.size(), b);
    return testo;
}
} // namespace

TEST_F(SezioneIntarsio, GiroCompletoConLegamiMaterialiEDisegni)
{
    CVantrelDoc a;
    CreaIntarsio(a);
    const std::string testo = ScriviELeggiTesto(a, "giro.qdx");
    ASSERT_NE(testo.find("\n[INTARSIO]\nNomeProgetto=Progetto di prova\nParametri=168\n"), std::string::npos);
    EXPECT_NE(testo.find("FugaPiastrella=1.500000\n"), std::string::npos);
    EXPECT_NE(testo.find("VersioneIntarsio=2\n"), std::string::npos);
    EXPECT_NE(testo.find("10200,7\n"), std::string::npos);
    // A quote inside a text is written as an apostrophe, so the header stays readable.
    EXPECT_NE(testo.find("\"Acero 'chiaro'<RGB(250,240,200)>\""), std::string::npos);

    CVantrelDoc b;
    ASSERT_TRUE(b.LeggiDisegno(PercorsoTest("giro.qdx")));
    CDatiIntarsio& d = b.datiIntarsio;
    ASSERT_EQ(d.Pezzi.GetSize(), 3);
    ASSERT_EQ(d.Contorni.GetSize(), 2);
    EXPECT_EQ(d.NomeProgetto, "Progetto di prova");
    EXPECT_EQ(d.Parametri, a.datiIntarsio.Parametri);
    EXPECT_DOUBLE_EQ(d.FugaPiastrella, 1.5);
    EXPECT_DOUBLE_EQ(d.AngoloPiastrella, 30);
    EXPECT_EQ(d.LivelloDisegno, 3);
    CProfilo* primo = PezzoA(d, 0);
    CProfilo* secondo = PezzoA(d, 10);
    CProfilo* terzo = PezzoA(d, 20);
    ASSERT_TRUE(primo && secondo && terzo);
    EXPECT_EQ(terzo->Modello, primo);
    EXPECT_NEAR(terzo->AngoloModello, 3.14159, 1e-12);
    EXPECT_EQ(primo->Contenitore, d.Contorni[0]);
    EXPECT_EQ(d.Contorni[1]->Contenitore, secondo);
    EXPECT_EQ(d.Contorni[0]->Contenitore, nullptr);
    EXPECT_EQ(secondo->TestoAggiuntivo, "Acero 'chiaro'<RGB(250,240,200)>");
    EXPECT_EQ(primo->NomeProfilo, "disegno");
    for (CProfilo* p : {primo, secondo, terzo}) {
        ASSERT_EQ(p->GetSize(), 4);
        EXPECT_TRUE(p->Chiuso);
        EXPECT_NEAR(std::fabs(p->Area), 100, 1e-9);
        // The group mark written with the members is taken off again.
        EXPECT_EQ(p->GetAt(0)->geometria.flag & FLAG_GRUPPO, 0);
    }
    int valore = 0;
    ASSERT_GE(secondo->GetAt(0)->LeggiAttributoIntero(ATTRIBUTO_DISEGNO_INTARSIO, valore), 0);
    EXPECT_EQ(valore, 8);
    EXPECT_LT(secondo->GetAt(1)->LeggiAttributoIntero(ATTRIBUTO_DISEGNO_INTARSIO, valore), 0);
    // The numbering ran: materials in order, the first piece heads a group of two of one material.
    EXPECT_EQ(d.Pezzi[0], secondo);
    EXPECT_EQ(primo->NumeroCopie, 2);
    EXPECT_EQ(terzo->NumeroCopie, 0);
    EXPECT_EQ(secondo->TestoEtichetta, "1");
    EXPECT_EQ(primo->TestoEtichetta, "2.1");
    EXPECT_EQ(terzo->TestoEtichetta, "2.2");
    // Once numbered (the pieces ordered by material), writing and reading again changes nothing.
    const std::string ancora = ScriviELeggiTesto(b, "giro2.qdx");
    CVantrelDoc c;
    ASSERT_TRUE(c.LeggiDisegno(PercorsoTest("giro2.qdx")));
    const std::string terza = ScriviELeggiTesto(c, "giro3.qdx");
    EXPECT_EQ(terza.substr(terza.find("[INTARSIO]")), ancora.substr(ancora.find("[INTARSIO]")));
}

TEST_F(SezioneIntarsio, LegamiGiustiDopoUnPezzoEliminato)
{
    CVantrelDoc a;
    CreaIntarsio(a);
    CDatiIntarsio& d = a.datiIntarsio;
    // The second piece goes (its island's link with it): the third's model keeps pointing right.
    CProfilo* via = d.Pezzi[1];
    d.Contorni[1]->Contenitore = nullptr;
    d.Pezzi.RemoveAt(1);
    via->EliminaEnti();
    delete via;
    ScriviELeggiTesto(a, "eliminato.qdx");
    CVantrelDoc b;
    ASSERT_TRUE(b.LeggiDisegno(PercorsoTest("eliminato.qdx")));
    ASSERT_EQ(b.datiIntarsio.Pezzi.GetSize(), 2);
    CProfilo* primo = PezzoA(b.datiIntarsio, 0);
    CProfilo* terzo = PezzoA(b.datiIntarsio, 20);
    ASSERT_TRUE(primo && terzo);
    EXPECT_EQ(terzo->Modello, primo);
    EXPECT_EQ(b.datiIntarsio.Contorni[1]->Contenitore, nullptr);
}

TEST_F(SezioneIntarsio, CasiDelLettore)
{
    CVantrelDoc a;
    CreaIntarsio(a);
    const std::string base = ScriviELeggiTesto(a, "base.qdx");
    struct Caso
    {
        const char* nome;
        std::string testo;
        int pezzi;
        int contorni;
    };
    const std::string testata2 = "\"disegno\",\"Noce<RGB(120,60,10)>\",3,10000,1,";
    const Caso casi[] = {
        // A section read under its other name.
        {"mosaico", Sostituisci(base, "[INTARSIO]", "[MOSAICO]"), 3, 2},
        // Links to profiles that do not exist read as none.
        {"legame inesistente", Sostituisci(base, testata2, "\"disegno\",\"Noce<RGB(120,60,10)>\",3,10077,99,"), 3, 2},
        // A key named inside a header's texts: still a header, and the value untouched.
        {"chiave nel testo", Sostituisci(base, "\"disegno\",\"Noce", "\"Parametri=5\",\"Noce"), 3, 2},
    };
    for (const Caso& c : casi) {
        CVantrelDoc b;
        EXPECT_TRUE(LeggiTestoIntarsio(b, c.testo)) << c.nome;
        EXPECT_EQ(b.datiIntarsio.Pezzi.GetSize(), c.pezzi) << c.nome;
        EXPECT_EQ(b.datiIntarsio.Contorni.GetSize(), c.contorni) << c.nome;
        EXPECT_EQ(b.datiIntarsio.Parametri, a.datiIntarsio.Parametri) << c.nome;
        EXPECT_TRUE(messaggi.Mostrati().empty()) << c.nome;
    }
    {
        CVantrelDoc b;
        LeggiTestoIntarsio(b, casi[1].testo);
        CProfilo* terzo = PezzoA(b.datiIntarsio, 20);
        ASSERT_TRUE(terzo);
        EXPECT_EQ(terzo->Modello, nullptr);
        EXPECT_EQ(terzo->Contenitore, nullptr);
        LeggiTestoIntarsio(b, casi[2].testo);
        EXPECT_EQ(PezzoA(b.datiIntarsio, 0)->NomeProfilo, "Parametri=5");
    }
}

TEST_F(SezioneIntarsio, VecchioFormatoRicalcolaLeFigure)
{
    CVantrelDoc a;
    CreaIntarsio(a);
    a.datiIntarsio.Parametri = INTARSIO_RIPETIZIONI;
    for (INT_PTR i = 0; i < a.datiIntarsio.Pezzi.GetSize(); ++i) a.datiIntarsio.Pezzi[i]->CodiceFigura = 1;
    std::string testo = ScriviELeggiTesto(a, "vecchio.qdx");
    {
        // Version 2: the codes are kept as written.
        CVantrelDoc b;
        ASSERT_TRUE(LeggiTestoIntarsio(b, testo));
        EXPECT_EQ(PezzoA(b.datiIntarsio, 0)->CodiceFigura, 1);
    }
    // The old header: six numbers, no version line.
    testo = Sostituisci(testo, "VersioneIntarsio=2\n", "");
    std::string vecchio;
    size_t inizio = 0;
    while (inizio < testo.size()) {
        size_t fine = testo.find('\n', inizio);
        std::string riga = testo.substr(inizio, fine - inizio);
        if (std::count(riga.begin(), riga.end(), '"') == 4) {
            // Name, material and the first six numbers.
            size_t k = riga.find('"', riga.find('"', riga.find('"', riga.find('"') + 1) + 1) + 1) + 2;
            for (int n = 0; n < 6; ++n) k = riga.find(',', k) + 1;
            riga = riga.substr(0, k - 1);
        }
        vecchio += riga + "\n";
        inizio = fine + 1;
    }
    CVantrelDoc b;
    ASSERT_TRUE(LeggiTestoIntarsio(b, vecchio));
    ASSERT_EQ(b.datiIntarsio.Pezzi.GetSize(), 3);
    // A square is a rectangle; the repetition's angle is found again (unturned).
    EXPECT_EQ(PezzoA(b.datiIntarsio, 0)->CodiceFigura, 3);
    EXPECT_NEAR(std::fmod(PezzoA(b.datiIntarsio, 20)->AngoloModello + 1e-9, 3.141592653589793), 0, 1e-6);
}

TEST_F(SezioneIntarsio, MembroErratoSvuotaMaLeggeLeSezioniSeguenti)
{
    CVantrelDoc a;
    CreaIntarsio(a);
    a.datiSuole.livelloProfilo = 4;
    a.datiSuole.cliente = "Cliente dopo l'intarsio";
    const std::string base = ScriviELeggiTesto(a, "errato.qdx");
    ASSERT_LT(base.find("[INTARSIO]"), base.find("[SUOLE]"));
    const size_t membro = base.find("10200,8\n") + 8;
    const std::string rotto = base.substr(0, membro) + "2,x,y,z\n" + base.substr(base.find('\n', membro) + 1);
    CVantrelDoc b;
    messaggi.Rispondi(IDNO);
    EXPECT_TRUE(LeggiTestoIntarsio(b, rotto));
    EXPECT_TRUE(b.datiIntarsio.Vuoto());
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(b.datiSuole.livelloProfilo, 4);
    EXPECT_EQ(b.datiSuole.cliente, "Cliente dopo l'intarsio");
    // A section cut short inside a piece: the same, and no wait for lines that never come.
    CVantrelDoc c;
    c.avvisaErroriLettura = false;
    EXPECT_TRUE(LeggiTestoIntarsio(c, base.substr(0, membro)));
    EXPECT_TRUE(c.datiIntarsio.Vuoto());
}

TEST_F(SezioneIntarsio, SenzaPezziNessunaSezioneEAzzeramento)
{
    CVantrelDoc a;
    NuovoDocumentoIntarsio(a);
    a.datiIntarsio.ScalaX = 3;
    const std::string testo = ScriviELeggiTesto(a, "vuoto.qdx");
    EXPECT_EQ(testo.find("[INTARSIO]"), std::string::npos);
    CVantrelDoc b;
    b.datiIntarsio.ScalaX = b.datiIntarsio.ScalaY = 4;
    b.datiIntarsio.AngoloPiastrella = 12;
    // As the opening does: the reset, then the reader.
    b.DeleteContents();
    ASSERT_TRUE(b.LeggiDisegno(PercorsoTest("vuoto.qdx")));
    EXPECT_DOUBLE_EQ(b.datiIntarsio.ScalaX, 1);
    EXPECT_DOUBLE_EQ(b.datiIntarsio.ScalaY, 1);
    EXPECT_DOUBLE_EQ(b.datiIntarsio.AngoloPiastrella, 0);
    // Clearing a full block frees its pieces (the sanitizer sees a leak otherwise) and says so.
    CVantrelDoc c;
    CreaIntarsio(c);
    c.SetModifiedFlag(FALSE);
    c.AzzeraIntarsio();
    EXPECT_TRUE(c.datiIntarsio.Vuoto());
    EXPECT_TRUE(c.datiIntarsio.NomeProgetto.IsEmpty());
    EXPECT_TRUE(c.IsModified());
    // The destructor of a document holding an inlay frees it too.
    CVantrelDoc* d = new CVantrelDoc;
    CreaIntarsio(*d);
    delete d;
}

TEST_F(SezioneIntarsio, FileMutatiNonRomponoIlLettore)
{
    CVantrelDoc a;
    CreaIntarsio(a);
    a.datiSuole.livelloProfilo = 4;
    const std::string base = ScriviELeggiTesto(a, "fuzz.qdx");
    // Only the section and what follows is mutated, so most mutants reach the inlay's reader.
    const size_t inizio = base.find("[INTARSIO]");
    static std::string testa;
    testa = base.substr(0, inizio);
    const std::string coda = base.substr(inizio);
    auto muta = [](const std::string& b, std::mt19937& caso) { return testa + MutaTesto(b, caso, RegoleMutazione()); };
    const int letti = LeggiDisegniMutati(coda, muta, 20261216, 300);
    EXPECT_GT(letti, 0);
}

namespace {
// A grid of equal square cells drawn as single lines (every shared side once), on the layer.
void GrigliaCelle(CVantrelDoc& doc, int colonne, int righe, double lato, int livello = 1)
{
    for (int r = 0; r <= righe; ++r)
        for (int c = 0; c < colonne; ++c)
            doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(c * lato, r * lato, 0), CPuntoXYZ((c + 1) * lato, r * lato, 0)),
                                     livello, false);
    for (int c = 0; c <= colonne; ++c)
        for (int r = 0; r < righe; ++r)
            doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(c * lato, r * lato, 0), CPuntoXYZ(c * lato, (r + 1) * lato, 0)),
                                     livello, false);
}

std::string SezioneDi(const std::string& testo)
{
    const size_t k = testo.find("[INTARSIO]");
    return k == std::string::npos ? std::string() : testo.substr(k);
}

// One head counts every piece of the group; the others are counted under it.
void VerificaUnGruppo(const CDatiIntarsio& d, int quanti)
{
    int teste = 0, contati = 0;
    for (INT_PTR i = 0; i < d.Pezzi.GetSize(); ++i) {
        if (d.Pezzi[i]->NumeroCopie == quanti) ++teste;
        if (d.Pezzi[i]->NumeroCopie == 0) ++contati;
        EXPECT_EQ(d.Pezzi[i]->NumeroProfilo, 1) << i;
    }
    EXPECT_EQ(teste, 1);
    EXPECT_EQ(contati, quanti - 1);
}
} // namespace

TEST_F(SezioneIntarsio, NoveTessereUgualiSalvaRiapriSalvaDaLoStessoFile)
{
    CVantrelDoc a;
    NuovoDocumentoIntarsio(a);
    GrigliaCelle(a, 3, 3, 10);
    ASSERT_EQ(a.TrovaProfiliChiusi(INTARSIO_NORMALIZZA | INTARSIO_ORDINA | INTARSIO_RIPETIZIONI, nullptr, 0.001, 0.0015,
                                   false, false, false, -1),
              10);
    ASSERT_EQ(a.datiIntarsio.Pezzi.GetSize(), 9);
    VerificaUnGruppo(a.datiIntarsio, 9);
    const std::string primo = SezioneDi(ScriviELeggiTesto(a, "nove1.qdx"));
    CVantrelDoc b;
    ASSERT_TRUE(b.LeggiDisegno(PercorsoTest("nove1.qdx")));
    VerificaUnGruppo(b.datiIntarsio, 9);
    const std::string secondo = SezioneDi(ScriviELeggiTesto(b, "nove2.qdx"));
    ASSERT_FALSE(primo.empty());
    EXPECT_EQ(secondo, primo);
    CVantrelDoc c;
    ASSERT_TRUE(c.LeggiDisegno(PercorsoTest("nove2.qdx")));
    EXPECT_EQ(SezioneDi(ScriviELeggiTesto(c, "nove3.qdx")), primo);
}

TEST_F(SezioneIntarsio, NumerazioneNonDivideIGruppiInNessunOrdine)
{
    // The workbench numbers again after each change, with the list in the last numbering's order:
    // whichever place the model has in the list, the group stays one.
    for (int posizioneModello = 0; posizioneModello < 9; ++posizioneModello)
        for (bool tieniUnici : {false, true}) {
            SCOPED_TRACE(posizioneModello);
            CDatiIntarsio d;
            for (int i = 0; i < 9; ++i) d.Pezzi.Add(ProfiloRettangolo(10.0 * (i % 3), 10.0 * (i / 3), 10.0 * (i % 3) + 10, 10.0 * (i / 3) + 10));
            CProfilo* modello = d.Pezzi[posizioneModello];
            for (int i = 0; i < 9; ++i)
                if (d.Pezzi[i] != modello) d.Pezzi[i]->Modello = modello;
            NumeraPezzi(d, tieniUnici, false);
            VerificaUnGruppo(d, 9);
            // Again on the numbered order, as the workbench does.
            NumeraPezzi(d, true, false);
            VerificaUnGruppo(d, 9);
            EXPECT_EQ(modello->NumeroCopie, 9);
            EliminaProfiliIntarsio(d.Pezzi);
        }
}

TEST_F(SezioneIntarsio, IlLivelloDeiMembriRestaNelFile)
{
    CVantrelDoc a;
    CreaIntarsio(a);
    CDatiIntarsio& d = a.datiIntarsio;
    // The third piece repeats the first but lies on another layer.
    for (INT_PTR k = 0; k < d.Pezzi[0]->GetSize(); ++k) d.Pezzi[0]->GetAt(k)->numeroLivello = 4;
    for (INT_PTR k = 0; k < d.Pezzi[2]->GetSize(); ++k) d.Pezzi[2]->GetAt(k)->numeroLivello = 7;
    ScriviELeggiTesto(a, "livelli.qdx");
    CVantrelDoc b;
    ASSERT_TRUE(b.LeggiDisegno(PercorsoTest("livelli.qdx")));
    CProfilo* primo = PezzoA(b.datiIntarsio, 0);
    CProfilo* terzo = PezzoA(b.datiIntarsio, 20);
    ASSERT_TRUE(primo && terzo);
    for (INT_PTR k = 0; k < primo->GetSize(); ++k) EXPECT_EQ(static_cast<int>(primo->GetAt(k)->numeroLivello), 4);
    for (INT_PTR k = 0; k < terzo->GetSize(); ++k) EXPECT_EQ(static_cast<int>(terzo->GetAt(k)->numeroLivello), 7);
    // So the "same layer" comparison still tells them apart.
    EXPECT_FALSE(primo->StessaForma(*terzo, 0.01, 0.015, false, false, true, false, false, nullptr));
    EXPECT_TRUE(primo->StessaForma(*terzo, 0.01, 0.015, false, false, false, false, false, nullptr));
}

// Which equal piece is the model, the order of the pieces and where each chain starts come from
// the drawing, not from the order of its entities in the file: the same drawing written in any
// order, and with its lines drawn either way, saves the same inlay.
TEST_F(SezioneIntarsio, IlRiconoscimentoNonDipendeDallOrdineDegliEnti)
{
    struct Linea
    {
        CPuntoXYZ a, b;
    };
    std::vector<Linea> linee;
    const double lato = 10;
    for (int r = 0; r <= 3; ++r)
        for (int c = 0; c < 3; ++c) linee.push_back({CPuntoXYZ(c * lato, r * lato, 0), CPuntoXYZ((c + 1) * lato, r * lato, 0)});
    for (int c = 0; c <= 3; ++c)
        for (int r = 0; r < 3; ++r) linee.push_back({CPuntoXYZ(c * lato, r * lato, 0), CPuntoXYZ(c * lato, (r + 1) * lato, 0)});
    // An island in the middle cell and a group of its own to the right.
    const std::vector<Linea> isola = {{CPuntoXYZ(12, 12, 0), CPuntoXYZ(18, 12, 0)}, {CPuntoXYZ(18, 12, 0), CPuntoXYZ(18, 18, 0)},
                                      {CPuntoXYZ(18, 18, 0), CPuntoXYZ(12, 18, 0)}, {CPuntoXYZ(12, 18, 0), CPuntoXYZ(12, 12, 0)}};
    linee.insert(linee.end(), isola.begin(), isola.end());
    const std::vector<Linea> destra = {{CPuntoXYZ(40, 0, 0), CPuntoXYZ(50, 0, 0)}, {CPuntoXYZ(50, 0, 0), CPuntoXYZ(50, 10, 0)},
                                       {CPuntoXYZ(50, 10, 0), CPuntoXYZ(40, 10, 0)}, {CPuntoXYZ(40, 10, 0), CPuntoXYZ(40, 0, 0)}};
    linee.insert(linee.end(), destra.begin(), destra.end());

    std::string atteso;
    const size_t n = linee.size();
    for (int caso = 0; caso < 6; ++caso) {
        SCOPED_TRACE(caso);
        std::vector<Linea> ordine = linee;
        if (caso == 1 || caso == 4) std::reverse(ordine.begin(), ordine.end());
        if (caso == 2 || caso == 5) std::rotate(ordine.begin(), ordine.begin() + static_cast<std::ptrdiff_t>(n / 3), ordine.end());
        if (caso == 3) std::rotate(ordine.begin(), ordine.begin() + static_cast<std::ptrdiff_t>(n - 5), ordine.end());
        if (caso >= 3)
            for (Linea& l : ordine) std::swap(l.a, l.b);
        CVantrelDoc doc;
        NuovoDocumentoIntarsio(doc);
        for (const Linea& l : ordine) doc.AggiungiEnteAlNumero(new CSegmento(l.a, l.b), 1, false);
        ASSERT_GT(doc.TrovaProfiliChiusi(INTARSIO_NORMALIZZA | INTARSIO_ORDINA | INTARSIO_RIPETIZIONI, nullptr, 0.001,
                                         0.0015, false, false, false, -1),
                  0);
        const std::string sezione = SezioneDi(ScriviELeggiTesto(doc, "ordine.qdx"));
        ASSERT_FALSE(sezione.empty());
        if (caso == 0) atteso = sezione;
        else EXPECT_EQ(sezione, atteso);
    }
}
