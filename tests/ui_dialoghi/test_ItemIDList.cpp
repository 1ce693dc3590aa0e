// Item lists over paths: built, joined, compared; a missing item gives an error, not a throw.
#include <gtest/gtest.h>

#include "support/Messaggi.h"
#include "ui/ItemIDList.h"

// Builds item lists from paths and checks them by value: a copy equals its source, and joining the
// root with a list gives that list back. Failure is kept inside the object as an invalid state
// with an error text, which the caller has to ask for.
TEST(ItemIDList, DaPercorso)
{
    const CString cartella = CartellaTest();
    CItemIDList l(cartella);
    ASSERT_TRUE(l.Valido());
    CString atteso = cartella;
    // Percorso gives no trailing slash, so the expected folder must lose its own.
    atteso.TrimRight('/');
    EXPECT_EQ(l.Percorso(), atteso);
    EXPECT_EQ(l.NomeVisualizzato(), atteso.Mid(atteso.ReverseFind('/') + 1));
    CItemIDList copia(l);
    EXPECT_EQ(copia, l);
    EXPECT_EQ(CItemIDList("/").Percorso(), "/");
    EXPECT_EQ(CItemIDList("/").NomeVisualizzato(), "/");
    EXPECT_EQ(CItemIDList("/") + l, l);
    EXPECT_NE(CItemIDList("/"), l);
}

TEST(ItemIDList, ElementoMancante)
{
    MessaggiRegistrati messaggi;
    CItemIDList l("/non/esiste/proprio");
    EXPECT_FALSE(l.Valido());
    EXPECT_EQ(l.Errore(), "ParseDisplayName failed!");
    EXPECT_TRUE(l.Percorso().IsEmpty());
    EXPECT_FALSE(l.MostraErrore());
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "ParseDisplayName failed!");
    // An invalid operand makes the joined list invalid too.
    EXPECT_FALSE((CItemIDList("/") + l).Valido());
    EXPECT_FALSE(CItemIDList(nullptr).Valido());
}
