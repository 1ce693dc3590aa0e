// The ISO programs of the inlay pieces: the golden program (also through rs274), the cut runs as a
// table, numbers, the lead-out after an arc, the folder kept to one component.
#include <cmath>
#include <sstream>
#include <vector>

#include "SupportoUscite.h"
#include "entities/CArco.h"
#include "geometry/RegoleNumeriche.h"
#include "inlay/output/ProgrammiISO.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/ui/CWinApp.h"
#include "support/Rs274.h"

namespace {

constexpr COLORREF ISO_VERDE = 0x00FF00;
constexpr COLORREF ISO_BLU = 0xFF0000;
constexpr COLORREF ISO_ROSSO = 0x0000FF;
constexpr COLORREF ISO_NERO = 0x000000;

// The program as LinuxCNC takes it: the machine's own M codes and the title left out, the
// separator a point, arc centres absolute.
std::string IsoPerRs274(const std::string& programma)
{
    std::ostringstream iso;
    iso << "G21 G17 G90 G90.1 G40\n";
    std::istringstream righe(programma);
    std::string riga;
    while (std::getline(righe, riga)) {
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        if (riga.empty() || riga[0] == '%' || riga.rfind("M94", 0) == 0 || riga == "M45" || riga == "M46" ||
            riga == "M47" || riga == "M48")
            continue;
        for (char& c : riga)
            if (c == ',') c = '.';
        iso << riga << "\n";
    }
    return iso.str();
}

class ProgrammiISO : public AmbienteIntarsio
{
protected:
    void SetUp() override
    {
        AmbienteIntarsio::SetUp();
        CDatiIntarsio& d = dati;
        d.NomeProgetto = "Parquet";
        d.dt[0] = 6;
        d.zt[0] = -10;
        d.ft[0] = 2000;
        d.st[0] = 18000;
        d.dt[2] = 4;
        d.zt[2] = -8;
        d.ft[2] = 1500;
        d.st[2] = 20000;
        d.fresD = 10;
        d.fresLunghezzaLavoro = 20;
        d.fresDistanzaAttacco = 5;
        d.fresDX = 1;
        d.fresDY = 2;
        d.fresDZ = -3;
        d.fresZLavoro = -4;
        d.fresAvanzamento = 3000;
        d.distanzaEntrata = 5;
        d.distanzaUscita = 5;
        d.angoloAttacco = 45;
        d.zLavoro = 1;
        d.zSicurezza = 50;
        commesse = CartellaTest() + "/commesse/";
        ::CreateDirectory(commesse, nullptr);
    }
    void TearDown() override
    {
        for (CProfilo* p : pezzi) {
            p->EliminaEnti();
            delete p;
        }
    }
    CProfilo* Pezzo(CProfilo* p, const char* nome, int marca, int quantita)
    {
        p->NomeProfilo = nome;
        p->NumeroProfilo = marca;
        p->NumeroCopie = quantita;
        pezzi.push_back(p);
        return p;
    }

    CDatiIntarsio dati;
    CString commesse;
    std::vector<CProfilo*> pezzi;
};

// A green rectangle, a piece half green half red, a piece with nothing to cut: two
// files, the third none (an old one removed); the golden is the first program.
TEST_F(ProgrammiISO, ProgrammaDiRiferimento)
{
    Pezzo(PezzoColorato({{CPuntoXYZ(10, 10, 0), ISO_VERDE},
                         {CPuntoXYZ(110, 10, 0), ISO_VERDE},
                         {CPuntoXYZ(110, 60, 0), ISO_VERDE},
                         {CPuntoXYZ(10, 60, 0), ISO_VERDE}}),
          "Listello", 12, 3);
    auto* misto = Pezzo(PezzoColorato({{CPuntoXYZ(0, 0, 0), ISO_ROSSO},
                                       {CPuntoXYZ(80, 0, 0), ISO_ROSSO},
                                       {CPuntoXYZ(80, 40, 0), ISO_VERDE},
                                       {CPuntoXYZ(0, 40, 0), ISO_VERDE}}),
                        "Misto", 7, -1);
    (void)misto;
    Pezzo(PezzoColorato({{CPuntoXYZ(0, 0, 0), ISO_NERO}, {CPuntoXYZ(10, 0, 0), ISO_NERO}, {CPuntoXYZ(0, 10, 0), ISO_NERO}}),
          "Nero", 3, 1);
    // Recognised pieces run clockwise, so that the tools keep outside them.
    for (CProfilo* p : pezzi) {
        p->Inverti(false);
        p->Ricalcola(0.0002);
    }
    const CString cartella = CartellaProgrammiISO(dati, commesse);
    ::CreateDirectory(cartella, nullptr);
    {
        CScrittoreTesto vecchio;
        ASSERT_TRUE(vecchio.Apri(cartella + NomeFileISO(3)) && vecchio.ScriviTesto("vecchio") && vecchio.Chiudi());
    }

    const EsitoProgrammiISO esito = ScriviISOIntarsio(dati, pezzi, commesse);
    EXPECT_EQ(esito.presi, 3);
    EXPECT_EQ(esito.scritti, 2);
    EXPECT_FALSE(esito.fallito);
    EXPECT_FALSE(EsisteFileUscita(cartella + NomeFileISO(3)));
    const std::string listello = LeggiFileUscita(cartella + "00000012.iso");
    EXPECT_EQ(listello, GoldenUscita("00000012.iso", listello));
    EXPECT_EQ(listello.rfind("%1 Listello (12) 3 Pezzi\r\nM94 VN42=3\r\nG0Z50\r\n", 0), 0u);
    EXPECT_NE(listello.find("\r\nG0Z50.000\r\nM46\r\nM03\r\nM02\r\n"), std::string::npos);
    const std::string misto7 = LeggiFileUscita(cartella + "00000007.iso");
    // Kept unique: one piece on the machine.
    EXPECT_NE(misto7.find("M94 VN42=1\r\n"), std::string::npos);

    SALTA_SENZA_RS274();
    for (const std::string* p : {&listello, &misto7}) {
        const EsitoRs274 e = EseguiRs274(IsoPerRs274(*p));
        EXPECT_EQ(e.codice, 0) << e.uscita << IsoPerRs274(*p);
    }
}

// Runs: all green one run from the first member; red with one black member one run wrapping round
// the end; two green stretches apart two runs; dashed or unmarked members none.
TEST_F(ProgrammiISO, CorseDiTaglio)
{
    struct Caso
    {
        std::vector<COLORREF> colori;
        int stileSecondo;
        std::vector<int> membri; // members per run
        int primo;               // index of the first member of the first run
    };
    const Caso casi[] = {
        {{ISO_VERDE, ISO_VERDE, ISO_VERDE, ISO_VERDE}, 0, {4}, 0},
        {{ISO_ROSSO, ISO_NERO, ISO_ROSSO, ISO_ROSSO}, 0, {3}, 2},
        {{ISO_VERDE, ISO_NERO, ISO_VERDE, ISO_NERO}, 0, {1, 1}, 2},
        {{ISO_VERDE, ISO_BLU, ISO_BLU, ISO_VERDE}, 0, {2, 2}, 1},
        {{ISO_NERO, ISO_VERDE, ISO_NERO, ISO_NERO}, 2, {}, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::PrintToString(c.membri));
        CProfilo* p = ProfiloRettangolo(0, 0, 10, 10);
        for (size_t i = 0; i < 4; ++i) p->GetAt(static_cast<INT_PTR>(i))->ImpostaColore(c.colori[i]);
        p->GetAt(1)->ImpostaStile(c.stileSecondo);
        std::vector<CProfilo*> corse = CorseTaglioISO(*p, 0.0002);
        std::vector<int> membri;
        for (CProfilo* r : corse) membri.push_back(static_cast<int>(r->GetSize()));
        EXPECT_EQ(membri, c.membri);
        if (!corse.empty()) {
            EXPECT_EQ(corse[0]->GetAt(0), p->GetAt(c.primo));
        }
        for (CProfilo* r : corse) delete r;
        p->EliminaEnti();
        delete p;
    }
}

// Three decimals and a comma: 12.5 as "12,5", 10 as "10"; the final safety move keeps its point.
TEST_F(ProgrammiISO, NumeriESeparatore)
{
    const char decimale = SeparatoreDecimale(), migliaia = SeparatoreMigliaia();
    ProfiloIntarsio().WriteProfileInt("", "NumDecimali", 3);
    ImpostaSeparatori(',', '.');
    dati.fresD = 0;
    dati.distanzaEntrata = dati.distanzaUscita = 0;
    dati.zSicurezza = 12.5;
    dati.dt[0] = 0;
    CProfilo* p = Pezzo(PezzoColorato({{CPuntoXYZ(0, 0, 0), ISO_VERDE},
                                       {CPuntoXYZ(10, 0, 0), ISO_VERDE},
                                       {CPuntoXYZ(10, 12.5, 0), ISO_VERDE},
                                       {CPuntoXYZ(0, 12.5, 0), ISO_VERDE}}),
                        "N", 1, 1);
    const std::string testo = TestoProgrammaISO(dati, *p).GetString();
    ImpostaSeparatori(decimale, migliaia);
    ProfiloIntarsio().WriteProfileString("", "NumDecimali", nullptr);
    EXPECT_EQ(testo.find("M47"), std::string::npos);
    EXPECT_NE(testo.find("M45\nG0Z12,5\nG0X0Y0\n"), std::string::npos) << testo;
    EXPECT_NE(testo.find("G1X10Y0F2000\n"), std::string::npos) << testo;
    EXPECT_NE(testo.find("G0Z12.500\nM46"), std::string::npos) << testo;
}

// A lead-out after an arc leaves along the contour's end tangent, so its far end lies outside the
// piece (the tangent at the arc's start would lead back into it).
TEST_F(ProgrammiISO, UscitaDopoUnArco)
{
    dati.fresD = 0;
    dati.distanzaEntrata = 0;
    dati.distanzaUscita = 5;
    dati.angoloAttacco = 0;
    // A half disc: the straight side black, the arc green, so the run is the arc alone.
    auto* p = new CProfilo;
    auto* arco = new CArco(CPuntoXYZ(50, 0, 0), 20, 0, 3.14159265358979323846);
    arco->ImpostaColore(ISO_VERDE);
    auto* base = new CSegmento(CPuntoXYZ(30, 0, 0), CPuntoXYZ(70, 0, 0));
    base->ImpostaColore(ISO_NERO);
    p->Add(arco);
    p->Add(base);
    p->Ricalcola(0.0002);
    Pezzo(p, "Arco", 1, 1);
    const std::string testo = TestoProgrammaISO(dati, *p).GetString();
    // The last line is the lead-out; its end lies outside the piece.
    std::istringstream righe(testo);
    std::string riga, ultimoG1;
    while (std::getline(righe, riga))
        if (riga.rfind("G1X", 0) == 0) ultimoG1 = riga;
    ASSERT_FALSE(ultimoG1.empty()) << testo;
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(ultimoG1.c_str(), "G1X%lfY%lf", &x, &y), 2) << ultimoG1;
    EXPECT_FALSE(p->ContienePunto(CPuntoXYZ(x, y, 0))) << testo;
}

// The project name is one folder inside the jobs' folder, whatever it holds.
TEST_F(ProgrammiISO, CartellaDelProgetto)
{
    struct Caso
    {
        const char* progetto;
        const char* cartella;
    };
    const Caso casi[] = {{"Parquet", "Parquet/"}, {"../fuori", "_fuori/"}, {"a/b\\c", "a_b_c/"}, {"..", "_/"}};
    for (const Caso& c : casi) {
        dati.NomeProgetto = c.progetto;
        EXPECT_EQ(CartellaProgrammiISO(dati, "/x/commesse"), CString("/x/commesse/") + c.cartella);
    }
    EXPECT_EQ(NomeFileISO(7), "00000007.iso");
}

} // namespace
