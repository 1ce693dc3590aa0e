// The rules the dimension-style pages apply, called without windows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dimensions/FoglioStiliQuota.h"
#include "document/CLivello.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/ui/Messaggi.h"

namespace {

constexpr WORD kUsabile = LIVELLO_SELEZIONABILE | LIVELLO_VISIBILE | LIVELLO_MODIFICABILE;

// Separators set for one test and put back after it.
struct Separatori
{
    // The initialisers save the current separators before the body sets the new ones; in the other
    // order the destructor would put back the test's own values.
    Separatori(char d, char m) : decimale(SeparatoreDecimale()), migliaia(SeparatoreMigliaia()) { ImpostaSeparatori(d, m); }
    ~Separatori() { ImpostaSeparatori(decimale, migliaia); }
    char decimale, migliaia;
};

// A document's layers with the given flags.
struct Livelli
{
    explicit Livelli(std::vector<int> numeri)
    {
        for (int n : numeri) Aggiungi(n, kUsabile);
    }
    // The array holds a pointer to each layer while possesso owns it. Growing the vector moves the
    // owners, not the layers, so earlier pointers stay good.
    void Aggiungi(int numero, WORD flag)
    {
        CString nome;
        nome.Format("L%i", numero);
        possesso.push_back(std::make_unique<CLivello>(numero, nome, 0, 0, 0, flag));
        array.Add(possesso.back().get());
    }
    std::vector<std::unique_ptr<CLivello>> possesso;
    CArrayLivelli array;
};

// Reads the chosen field as a double so that one table can check real and whole-number fields
// alike; the int values convert exactly.
double Campo(const CStileQuota& s, CampoStileQuota c)
{
    switch (c) {
    case CampoStileQuota::AltezzaCaratteri: return s.altezzaCaratteri;
    case CampoStileQuota::ScalaMisure: return s.scalaMisure;
    case CampoStileQuota::Decimali: return s.decimali;
    case CampoStileQuota::AltezzaFreccia: return s.altezzaFreccia;
    case CampoStileQuota::CodiceDiametro: return s.codiceDiametro;
    case CampoStileQuota::CodiceGradi: return s.codiceGradi;
    case CampoStileQuota::CodicePrimi: return s.codicePrimi;
    case CampoStileQuota::CodiceSecondi: return s.codiceSecondi;
    case CampoStileQuota::DistanzaTesto: return s.distanzaTesto;
    case CampoStileQuota::DistanzaAccorcia: return s.distanzaAccorcia;
    }
    return 0;
}

} // namespace

TEST(RegoleFoglioStiliQuota, TestiScrittiNeiCampi)
{
    Separatori sep(',', '.');
    struct Caso
    {
        CampoStileQuota campo;
        const char* testo;
        double atteso;
    };
    // Spaces are dropped even inside a number, so " 1 2,5 " gives 12.5. A blank box means not set:
    // -9999 for reals and for the decimal count, 2 for a symbol code. Codes are held within 0 to
    // 255, so 300 gives 255, -5 gives 0 and a number too long for an int still gives 255.
    const Caso casi[] = {
        {CampoStileQuota::AltezzaCaratteri, "", -9999.0},
        {CampoStileQuota::AltezzaCaratteri, "2,5", 2.5},
        {CampoStileQuota::AltezzaCaratteri, " 1 2,5 ", 12.5},
        {CampoStileQuota::ScalaMisure, "   ", -9999.0},
        {CampoStileQuota::ScalaMisure, "0,001", 0.001},
        {CampoStileQuota::AltezzaFreccia, "3,75", 3.75},
        {CampoStileQuota::DistanzaTesto, "", -9999.0},
        {CampoStileQuota::DistanzaAccorcia, "2", 2.0},
        {CampoStileQuota::Decimali, " 4 ", 4},
        {CampoStileQuota::Decimali, "", -9999},
        {CampoStileQuota::CodiceDiametro, "", 2},
        {CampoStileQuota::CodiceDiametro, " 64 ", 64},
        {CampoStileQuota::CodiceGradi, "300", 255},
        {CampoStileQuota::CodicePrimi, "-5", 0},
        {CampoStileQuota::CodiceSecondi, "99999999999999", 255},
    };
    for (const Caso& c : casi) {
        CStileQuota s;
        // Cleared first, so the 1 checked below must come from the write; a blank text counts as
        // an edit too.
        s.modificato = 0;
        ScriviCampoStileQuota(s, c.campo, c.testo);
        EXPECT_DOUBLE_EQ(Campo(s, c.campo), c.atteso) << "\"" << c.testo << "\"";
        EXPECT_EQ(s.modificato, 1) << "\"" << c.testo << "\"";
    }
}

TEST(RegoleFoglioStiliQuota, CampiMostratiSoloQuandoDefiniti)
{
    Separatori sep('.', ',');
    CStileQuota s;
    s.altezzaCaratteri = 2.5;
    s.scalaMisure = 0.0125;
    s.decimali = 0;
    // In a symbol code 2 stands for not set, so the box stays blank instead of showing 2.
    s.codiceDiametro = 2;
    s.codiceGradi = 34;
    // DistanzaAccorcia is shown only while this flag is defined, so it has to be set for the "2"
    // below.
    s.accorciaLinee = 1;
    s.distanzaAccorcia = 2.0;
    s.distanzaTesto = -9999.0;
    EXPECT_EQ(TestoCampoStileQuota(s, CampoStileQuota::AltezzaCaratteri), CString("2.5"));
    EXPECT_EQ(TestoCampoStileQuota(s, CampoStileQuota::ScalaMisure), CString("0.0125"));
    // No decimals is shown as 0, unlike a not-set count.
    EXPECT_EQ(TestoCampoStileQuota(s, CampoStileQuota::Decimali), CString("0"));
    EXPECT_EQ(TestoCampoStileQuota(s, CampoStileQuota::CodiceDiametro), CString(""));
    EXPECT_EQ(TestoCampoStileQuota(s, CampoStileQuota::CodiceGradi), CString("34"));
    EXPECT_EQ(TestoCampoStileQuota(s, CampoStileQuota::DistanzaAccorcia), CString("2"));
    EXPECT_EQ(TestoCampoStileQuota(s, CampoStileQuota::DistanzaTesto), CString(""));
    s.decimali = STILE_INTERO_NON_DEFINITO;
    EXPECT_EQ(TestoCampoStileQuota(s, CampoStileQuota::Decimali), CString(""));
    s.distanzaAccorcia = STILE_REALE_NON_DEFINITO;
    EXPECT_EQ(TestoCampoStileQuota(s, CampoStileQuota::DistanzaAccorcia), CString(""));
    s.distanzaAccorcia = 2.0;
    s.accorciaLinee = STILE_FLAG_NON_DEFINITO;
    EXPECT_EQ(TestoCampoStileQuota(s, CampoStileQuota::DistanzaAccorcia), CString(""));

    // What a box shows reads back to the same field.
    CStileQuota t;
    t.altezzaCaratteri = 3.125;
    t.scalaMisure = 0.001;
    t.decimali = 0;
    t.codicePrimi = 39;
    for (CampoStileQuota c : {CampoStileQuota::AltezzaCaratteri, CampoStileQuota::ScalaMisure, CampoStileQuota::Decimali,
                              CampoStileQuota::CodicePrimi}) {
        // Written into a copy, so t stays the reference. Each pass goes from number to text to
        // number and must lose no digits, as with 3.125.
        CStileQuota copia(t);
        ScriviCampoStileQuota(copia, c, TestoCampoStileQuota(t, c));
        EXPECT_DOUBLE_EQ(Campo(copia, c), Campo(t, c));
    }
}

TEST(RegoleFoglioStiliQuota, CaselleEPassiDeiCodici)
{
    EXPECT_EQ(StatoCasellaQuota(2), static_cast<int>(BST_INDETERMINATE));
    EXPECT_EQ(StatoCasellaQuota(0), static_cast<int>(BST_UNCHECKED));
    EXPECT_EQ(StatoCasellaQuota(1), static_cast<int>(BST_CHECKED));
    // The two conversions are not inverses: a not-set 2 is shown as the third state, but that
    // state reads back as 0.
    EXPECT_EQ(ValoreCasellaQuota(static_cast<int>(BST_INDETERMINATE)), 0);
    EXPECT_EQ(ValoreCasellaQuota(static_cast<int>(BST_CHECKED)), 1);
    EXPECT_EQ(ValoreCasellaQuota(static_cast<int>(BST_UNCHECKED)), 0);

    // The up arrow sends a negative delta.
    const int passi[][3] = {{127, -1, 127}, {126, -1, 127}, {32, 1, 32}, {33, 1, 32},
                            {64, -1, 65},   {0, -1, 32},    {500, 1, 127}, {40, -5, 45}};
    // The step is subtracted from the code and the result held in 32 to 127: 40 with -5 gives 45,
    // and 33 with 1 gives 32. Codes that start outside the range are brought into it: 0 with -1
    // gives 32, and 500 with 1 gives 127.
    for (const auto& p : passi) EXPECT_EQ(PassoCodiceSimbolo(p[0], p[1]), p[2]) << p[0] << " " << p[1];
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int. Plain
    // int arithmetic would overflow on these two values, yet the answer must still be 127.
    EXPECT_EQ(PassoCodiceSimbolo(2147483647, -2147483647 - 1), 127);
}

TEST(RegoleFoglioStiliQuota, LivelloAssenteTogliLaSpunta)
{
    Livelli doc({0, 3, 5});
    doc.Aggiungi(-5, kUsabile);
    doc.Aggiungi(9, LIVELLO_VISIBILE); // not selectable
    CStileQuota s;
    // Off, so that each row is judged by its own layer; when it is on, row 0 decides for them all.
    s.livelloUnico = 0;
    s.modificato = 0;
    const int uso[5] = {1, 1, 1, 0, 1};
    // One case per row: missing, present, not set, present but unticked, and not selectable. Layer
    // 5 in row 3 shows that the selection is found even when the row has no tick.
    const int numeri[5] = {7, 3, STILE_INTERO_NON_DEFINITO, 5, 9};
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        s.usaLivello[r] = uso[r];
        s.livello[r] = numeri[r];
    }
    RigheLivelliQuota righe;
    righe.Carica(s, &doc.array);
    // Layer -5 is left out although it has the usable flags: its negative number keeps it off the
    // list.
    EXPECT_EQ(righe.Disponibili(), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(righe.Uso(0), 0);       // layer 7 missing
    EXPECT_EQ(righe.Selezione(0), 0); // the first layer
    EXPECT_EQ(righe.Uso(1), 1);
    EXPECT_EQ(righe.Selezione(1), 1);
    EXPECT_EQ(righe.Uso(2), 1); // not set: blank, kept
    EXPECT_EQ(righe.Selezione(2), -1);
    EXPECT_EQ(righe.Selezione(3), 2);
    EXPECT_EQ(righe.Uso(4), 0); // layer 9 cannot be selected
    EXPECT_EQ(s.modificato, 0);

    // Without a layer list nothing is compared.
    RigheLivelliQuota senza;
    senza.Carica(s, nullptr);
    EXPECT_EQ(senza.Uso(0), 1);
    EXPECT_EQ(senza.Selezione(0), -1);
}

TEST(RegoleFoglioStiliQuota, UgualePerTuttiPropagaUsoELivello)
{
    Livelli doc({0, 1, 2});
    CStileQuota s;
    s.livelloUnico = 1;
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        s.usaLivello[r] = 0;
        s.livello[r] = 1;
    }
    RigheLivelliQuota righe;
    righe.Carica(s, &doc.array);
    // Cleared after Carica, so the 1 checked later comes from CambiaUso.
    s.modificato = 0;
    // Ticks a row other than row 0, to show that the value spreads from whichever row was clicked.
    righe.CambiaUso(s, GRUPPO_QUOTA_ANGOLARE, static_cast<int>(BST_CHECKED));
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        EXPECT_EQ(righe.Uso(r), 1);
        EXPECT_EQ(s.usaLivello[r], 1);
    }
    EXPECT_EQ(s.modificato, 1);
    righe.CambiaLivello(s, GRUPPO_QUOTA_ETICHETTA, 2);
    for (int r = 0; r < GRUPPI_QUOTA; ++r) EXPECT_EQ(s.livello[r], 2);

    // Without it only the row moves; setting it again gives row 0 to every row.
    righe.CambiaUguale(s, static_cast<int>(BST_UNCHECKED));
    EXPECT_EQ(s.livelloUnico, 0);
    righe.CambiaUso(s, 0, static_cast<int>(BST_UNCHECKED));
    righe.CambiaLivello(s, 0, 0);
    EXPECT_EQ(s.usaLivello[0], 0);
    EXPECT_EQ(s.usaLivello[1], 1);
    EXPECT_EQ(s.livello[0], 0);
    EXPECT_EQ(s.livello[4], 2);
    // A click into the third state counts as unchecked.
    righe.CambiaUso(s, 3, static_cast<int>(BST_INDETERMINATE));
    EXPECT_EQ(s.usaLivello[3], 0);
    // Row 0 now holds no tick and layer 0, while row 4 still holds layer 2 from before. This
    // overwrites the other rows, in the style and in righe alike.
    righe.CambiaUguale(s, static_cast<int>(BST_CHECKED));
    EXPECT_EQ(s.livelloUnico, 1);
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        EXPECT_EQ(s.usaLivello[r], 0);
        EXPECT_EQ(s.livello[r], 0);
        EXPECT_EQ(righe.Selezione(r), 0);
    }
    // Rows out of range are ignored.
    righe.CambiaUso(s, 5, static_cast<int>(BST_CHECKED));
    // With the shared setting on, an accepted write would have spread its layer to every row, so
    // row 0 would show it.
    righe.CambiaLivello(s, -1, 1);
    EXPECT_EQ(s.livello[0], 0);
}

TEST(RegoleFoglioStiliQuota, AperturaConUgualePerTuttiSegueLaPrimaRiga)
{
    Livelli doc({0, 1});
    CStileQuota s;
    s.livelloUnico = 1;
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        s.usaLivello[r] = 1;
        s.livello[r] = 1;
    }
    s.livello[0] = 7; // row 0 loses its tick, and with it every row
    RigheLivelliQuota righe;
    // Loading writes to the style here: the ticks set to 1 above come back as 0 in s as well as in
    // the rows.
    righe.Carica(s, &doc.array);
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        EXPECT_EQ(righe.Uso(r), 0);
        EXPECT_EQ(s.usaLivello[r], 0);
    }
}
