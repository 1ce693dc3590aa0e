// Mutated drawings full of block groups, started from files the writer makes, never crash or
// hang the reader.
#include <gtest/gtest.h>

#include "support/DisegniMutati.h"
#include "support/Mutazioni.h"

#include <random>
#include <string>

#include "Disegni.h"
#include "blocks/hatch/CCampitura.h"
#include "integration/Traduzione.h"

namespace {
// Builds one valid drawing out of many kinds of block, writes it to text, and hands that text to
// LeggiDisegniMutati together with Muta, which damages a copy using a generator passed in by the
// caller. The drawing mixes block table entries, nested blocks, references, an ellipse block and a
// hatch, so that damage can fall on many record forms. The assertions cover the base text and the
// count that comes back; what a damaged copy turns into is not compared.
std::string Muta(const std::string& base, std::mt19937& caso)
{
    // Static, so the list is built once and not at every call. It mixes separators, numeric
    // extremes and whole record lines, so that damage can spoil a field or open, close or announce
    // a group in the wrong place.
    static const RegoleMutazione regole{
        {",", "\r\n", "-", "0", "9", "99999999999", "-2147483648", "1e308", "nan", "\"", "98,", "98,3\r\n", "7,",
         "70,", "71,", "8,", "50,", "15,", "42,", "{++P}", "7,X,1,0,0,0,1,1\r\n", "8,X\r\n",
         "50,COD,0,0,0,1,1,0,0,16,1,1,1,\"\"\r\n", "15,0,0,1e300,1,0,0,360,1,0,1,1\r\n", "99,", "0\r\n", "11,", "12,", "13,", "13\r\n", "98,2147483647\r\n",
         "200,1,4,1,0,0,Sospeso\r\n", "2147483647"},
        5, 64, 0};
    return MutaTesto(base, caso, regole);
}
} // namespace

TEST(FuzzBlocchi, FileMutatiNonRomponoIlLettore)
{
    Disegno d;
    CBlocco* definizione = NuovoBlocco("COD", 1, 1);
    d.Metti(definizione, LIVELLO_BLOCCHI);
    CBlocco* pezzo = NuovoBlocco("P", 0, 0);
    pezzo->tipoBlocco = BLOCCO_PEZZO;
    pezzo->ImpostaAttributoIntero(ATTRIBUTO_QUANTITA, 2);
    d.Metti(pezzo, LIVELLO_BLOCCHI);
    CBlocco* esterno = NuovoBlocco("E, 1", 2, 2);
    esterno->modoProfilo = true;
    esterno->tipoBlocco = BLOCCO_VENTOSA;
    esterno->nomeTipo = "Ventosa";
    esterno->fileLibreria = "lib.qdx";
    CBlocco* interno = NuovoBlocco("I", 0, 0);
    interno->AggiungiEnte(new CCerchio(1, 1, 0, 3));
    interno->ImpostaAttributoIntero(ATTRIBUTO_COLORE_DA_BLOCCO, 3);
    // Cloned before any code is set: the definition keeps none, and only the copies carry COD.
    CBlocco* riferimento = static_cast<CBlocco*>(definizione->Clona());
    riferimento->codice = "COD";
    interno->AggiungiEnte(riferimento);
    interno->Ricalcola();
    esterno->AggiungiEnte(interno);
    esterno->ImpostaAttributoStringa(ATTRIBUTO_CENTRA_INSERIMENTO, "s");
    esterno->Ricalcola();
    d.Metti(esterno, 1);
    CBlocco* istanza = static_cast<CBlocco*>(definizione->Clona());
    istanza->codice = "COD";
    istanza->nome = "i, 2";
    d.Metti(istanza, 2);
    CBlocco* ellisse = NuovoBlocco("El", 3, 4);
    // Relies on the ellipse attribute ids being consecutive, with ATTRIBUTO_ELLISSE_FINE the
    // lowest and ATTRIBUTO_ELLISSE_ASSE_X the highest.
    for (int id = ATTRIBUTO_ELLISSE_FINE; id <= ATTRIBUTO_ELLISSE_ASSE_X; ++id) ellisse->ImpostaAttributoReale(id, 5 + id);
    d.Metti(ellisse, 2);
    // A hatch with an attribute, inside a block.
    auto* campitura = new CCampitura;
    auto* quadrato = new CProfilo;
    quadrato->Add(new CSegmento(0, 0, 0, 10, 0, 0));
    quadrato->Add(new CSegmento(10, 0, 0, 10, 10, 0));
    quadrato->Add(new CSegmento(10, 10, 0, 0, 10, 0));
    quadrato->Add(new CSegmento(0, 10, 0, 0, 0, 0));
    quadrato->Ricalcola(0.0002);
    campitura->contorni.Add(quadrato);
    campitura->stileCampitura.tipoCampitura = CAMPITURA_LINEE;
    campitura->stileCampitura.angolo1 = 45;
    campitura->stileCampitura.distanza1 = 2;
    campitura->AnnidaProfili();
    campitura->Calcola();
    campitura->ImpostaAttributoIntero(5, 1);
    CBlocco* conCampitura = NuovoBlocco("H", 5, 5);
    conCampitura->AggiungiEnte(campitura);
    conCampitura->Ricalcola();
    d.Metti(conCampitura, 1);
    const std::string base = ScriviDisegno(d.doc, "base.qdx");
    ASSERT_FALSE(base.empty());
    // Makes sure the base really holds a record 11 with one attribute announced before it, since
    // otherwise that combination would go untested unnoticed.
    ASSERT_NE(base.find("\r\n98,1\r\n11,"), std::string::npos);

    const int letti = LeggiDisegniMutati(base, Muta, 20261214, 400);
    EXPECT_GT(letti, 0);
}
