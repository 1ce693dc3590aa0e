// Parquet joints: marks spread through shared edges without recursion, strips and conflicts.
#include <cmath>
#include <memory>

#include "AmbienteIntarsio.h"
#include "inlay/Riconoscimento.h"

namespace {
// Strips 10 long and 1 wide stacked upwards from y = 0, each with the strip figure code.
void StrisceImpilate(CArray<CProfilo*, CProfilo*>& pezzi, int quante)
{
    for (int i = 0; i < quante; ++i) {
        CProfilo* p = ProfiloRettangolo(0, i, 10, i + 1);
        p->Chiuso = true;
        p->CodiceFigura = 8;
        pezzi.Add(p);
    }
}
constexpr int LATO_BASSO = 0, LATO_DESTRO = 1, LATO_ALTO = 2;
} // namespace

class IncastriIntarsio : public AmbienteIntarsio
{
protected:
    void TearDown() override { Libera(); }
    // The pieces freed with their members.
    void Libera()
    {
        CListaProfiliIntarsio lista;
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) lista.Add(pezzi[i]);
        pezzi.RemoveAll();
        EliminaProfiliIntarsio(lista);
    }
    CArray<CProfilo*, CProfilo*> pezzi;
};

// A long floor: the marks alternate across every shared edge, each strip's long sides opposite;
// thousands of strips chain through a work list, not the call stack.
TEST_F(IncastriIntarsio, MarcaAttraversaIListelli)
{
    struct Caso { int strisce; double larghezza; };
    for (const Caso& caso : {Caso{2, 1.0}, Caso{3, 1.0}, Caso{20000, 1.0}, Caso{3, 0.0}}) {
        SCOPED_TRACE(caso.strisce);
        Libera();
        StrisceImpilate(pezzi, caso.strisce);
        ASSERT_TRUE(MarcaIncastro(pezzi, caso.larghezza, pezzi[0]->GetAt(LATO_ALTO), 1, 0.001));
        EXPECT_EQ(pezzi[0]->GetAt(LATO_ALTO)->marca, 1);
        EXPECT_EQ(pezzi[0]->GetAt(LATO_BASSO)->marca, 0);
        EXPECT_EQ(pezzi[1]->GetAt(LATO_BASSO)->marca, -1);
        // Without a strip width only the touching member takes a mark.
        const int attesoAlto = caso.larghezza > 0 ? 1 : 0;
        for (int i = 1; i < caso.strisce; ++i) {
            if (caso.larghezza > 0) {
                ASSERT_EQ(pezzi[i]->GetAt(LATO_BASSO)->marca, -1) << i;
            }
            ASSERT_EQ(pezzi[i]->GetAt(LATO_ALTO)->marca, i == 1 || caso.larghezza > 0 ? attesoAlto : 0) << i;
            ASSERT_EQ(pezzi[i]->GetAt(LATO_DESTRO)->marca, 0) << i;
        }
    }
}

// A neighbour already holding the same mark is a conflict: false, the piece named by the error
// word, the member drawn in style 1; marking a member against its own mark fails the same way.
TEST_F(IncastriIntarsio, ConflittoDiMarche)
{
    StrisceImpilate(pezzi, 2);
    CEnte* vicino = pezzi[1]->GetAt(LATO_BASSO);
    vicino->marca = 1;
    EXPECT_FALSE(MarcaIncastro(pezzi, 1.0, pezzi[0]->GetAt(LATO_ALTO), 1, 0.001));
    EXPECT_EQ(vicino->Stile(), 1);
    EXPECT_FALSE(pezzi[1]->NomeProfilo.IsEmpty());

    CEnte* proprio = pezzi[0]->GetAt(LATO_DESTRO);
    proprio->marca = -1;
    EXPECT_FALSE(MarcaIncastro(pezzi, 1.0, proprio, 1, 0.001));
    EXPECT_EQ(proprio->Stile(), 1);
}

// The whole parquet step on strips side by side: every shared edge green on one side and red on
// the other, each strip's long sides of opposite colours, the other sides green, no marks left.
TEST_F(IncastriIntarsio, ListelliAffiancati)
{
    for (int quante : {1, 2, 5}) {
        SCOPED_TRACE(quante);
        Libera();
        StrisceImpilate(pezzi, quante);
        CArray<CProfilo*, CProfilo*> contorni;
        EXPECT_TRUE(IncastriParquet(pezzi, contorni, INTARSIO_MASCHIO_FEMMINA, 1.0, 0.001, 0.0015));
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
            CProfilo* p = pezzi[i];
            EXPECT_TRUE(p->NomeProfilo.IsEmpty());
            const COLORREF basso = p->GetAt(LATO_BASSO)->Colore(), alto = p->GetAt(LATO_ALTO)->Colore();
            EXPECT_NE(basso, alto);
            EXPECT_TRUE(basso == 0x00FF00 || basso == 0x0000FF);
            EXPECT_TRUE(alto == 0x00FF00 || alto == 0x0000FF);
            EXPECT_EQ(p->GetAt(LATO_DESTRO)->Colore(), 0x00FF00u);
            // The long sides are the strip's edges, drawn in style 2.
            EXPECT_EQ(p->GetAt(LATO_BASSO)->Stile(), 2);
            EXPECT_EQ(p->GetAt(LATO_ALTO)->Stile(), 2);
            EXPECT_EQ(p->GetAt(LATO_DESTRO)->Stile(), 0);
            for (INT_PTR k = 0; k < p->GetSize(); ++k) EXPECT_EQ(p->GetAt(k)->marca, 0);
        }
        // Shared edges: the top of one strip against the bottom of the next, by height.
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i)
            for (INT_PTR j = 0; j < pezzi.GetSize(); ++j)
                if (pezzi[j]->Ingombro.ymin > pezzi[i]->Ingombro.ymax - 0.5 &&
                    pezzi[j]->Ingombro.ymin < pezzi[i]->Ingombro.ymax + 0.5) {
                    EXPECT_NE(pezzi[i]->GetAt(LATO_ALTO)->Colore(), pezzi[j]->GetAt(LATO_BASSO)->Colore());
                }
    }
}

namespace {
// The member of the piece lying along x = x (a vertical side).
CEnte* LatoVerticale(CArray<CProfilo*, CProfilo*>& pezzi, double x)
{
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i)
        for (INT_PTR k = 0; k < pezzi[i]->GetSize(); ++k) {
            const GeometriaEnte& g = pezzi[i]->GetAt(k)->geometria;
            if (std::fabs(g.x1 - x) < 1e-9 && std::fabs(g.x2 - x) < 1e-9) return pezzi[i]->GetAt(k);
        }
    return nullptr;
}
} // namespace

// A repetition hands its marks on to its model at the offset where the sides match: the sides'
// lengths are compared within the tolerance, so a copy 0.0005 larger still matches with T = 0.001
// (the free sides take the opposite of the matched marks, red) and not with T = 0.0001 (male, green).
TEST_F(IncastriIntarsio, RipetizioniConfrontanoLeLunghezzeEntroLaTolleranza)
{
    struct Caso { double t; COLORREF atteso; };
    for (const Caso& caso : {Caso{0.001, 0x0000FF}, Caso{0.0001, 0x00FF00}}) {
        SCOPED_TRACE(caso.t);
        Libera();
        CProfilo* modello = ProfiloRettangolo(0, 0, 10, 10);
        CProfilo* copia = ProfiloRettangolo(20, 0, 30.0005, 10.0005);
        // Bottom, right, top, left: the model's right side and the copy's left side are free.
        const COLORREF coloriModello[4] = {0x00FF00, 0x000000, 0x00FF00, 0x0000FF};
        const COLORREF coloriCopia[4] = {0x00FF00, 0x00FF00, 0x0000FF, 0x000000};
        for (int k = 0; k < 4; ++k) {
            modello->GetAt(k)->ImpostaColore(coloriModello[k]);
            copia->GetAt(k)->ImpostaColore(coloriCopia[k]);
        }
        modello->Chiuso = copia->Chiuso = true;
        copia->Modello = modello;
        modello->NumeroCopie = 1;
        pezzi.Add(modello);
        pezzi.Add(copia);
        CArray<CProfilo*, CProfilo*> contorni;
        EXPECT_TRUE(IncastriParquet(pezzi, contorni, INTARSIO_MASCHIO_FEMMINA, 0, caso.t, 0.0015));
        ASSERT_NE(LatoVerticale(pezzi, 10), nullptr);
        ASSERT_NE(LatoVerticale(pezzi, 20), nullptr);
        EXPECT_EQ(LatoVerticale(pezzi, 10)->Colore(), caso.atteso);
        EXPECT_EQ(LatoVerticale(pezzi, 20)->Colore(), caso.atteso);
    }
}

// A piece wider than the strips is named by the error word; one of the strip width is not.
TEST_F(IncastriIntarsio, ListelloTroppoLargo)
{
    struct Caso { double altezza; bool errore; };
    for (const Caso& caso : {Caso{1.0, false}, Caso{1.0005, false}, Caso{2.0, true}}) {
        SCOPED_TRACE(caso.altezza);
        Libera();
        CProfilo* p = ProfiloRettangolo(0, 0, 10, caso.altezza);
        p->Chiuso = true;
        pezzi.Add(p);
        CArray<CProfilo*, CProfilo*> contorni;
        IncastriParquet(pezzi, contorni, INTARSIO_MASCHIO_FEMMINA, 1.0, 0.001, 0.0015);
        EXPECT_EQ(!pezzi[0]->NomeProfilo.IsEmpty(), caso.errore);
    }
}
