// Laying a closed profile on a stable base: one already standing is left alone, an open chain is
// refused, a rectangle turned by 30 degrees comes back onto a side with the background.
#include "SupportoCostruzioni.h"
#include "construction/Allineamento.h"
#include "entities/CSegmento.h"
#include "support/Messaggi.h"

namespace {

class Allineamento : public Costruzioni
{
protected:
    void TearDown() override
    {
        ServiziAllineamento() = {};
        Costruzioni::TearDown();
    }
    // The corners of a 100 × 40 rectangle turned about the origin, as four segments.
    CEnte* Rettangolo(double gradi)
    {
        const double a = gradi * M_PI / 180, c = std::cos(a), s = std::sin(a);
        const double x[4] = {0, 100, 100, 0}, y[4] = {0, 0, 40, 40};
        CEnte* primo = nullptr;
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            auto* seg = new CSegmento(x[i] * c - y[i] * s, x[i] * s + y[i] * c, 0, x[j] * c - y[j] * s,
                                      x[j] * s + y[j] * c, 0);
            doc.AggiungiEnte(seg);
            if (!primo) primo = seg;
        }
        return primo;
    }
};

} // namespace

TEST_F(Allineamento, GiaInPiedi)
{
    CEnte* e = Rettangolo(0);
    const std::string prima = Dump(doc);
    MessaggiRegistrati messaggi;
    EXPECT_TRUE(doc.AllineaProfiloAllaBase(e, CPuntoXYZ(50, 0, 0), 0.01));
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST_F(Allineamento, ProfiloApertoENessunEnte)
{
    auto* a = new CSegmento(0, 0, 0, 10, 0, 0);
    doc.AggiungiEnte(a);
    doc.AggiungiEnte(new CSegmento(10, 0, 0, 10, 10, 0));
    const std::string prima = Dump(doc);
    MessaggiRegistrati messaggi;
    EXPECT_FALSE(doc.AllineaProfiloAllaBase(a, CPuntoXYZ(5, 0, 0), 0.01));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(messaggi.Testi()[0].Find("Profilo aperto"), -1);
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_FALSE(doc.AllineaProfiloAllaBase(nullptr, CPuntoXYZ(), 0.01));
}

// A rectangle turned by 30 degrees is laid on a side: the search moves its base point along the
// envelope from pass to pass and takes no direction from the member closing back on it.
TEST_F(Allineamento, RettangoloRuotato)
{
    for (double gradi : {30.0, 10.0, 60.0, 135.0, -20.0, 200.0}) {
        SCOPED_TRACE(gradi);
        CEnte* e = Rettangolo(gradi);
        double angoloSfondo = 0;
        int rotazioni = 0;
        ServiziAllineamento().ruotaSfondo = [&](CVantrelDoc&, const CPuntoXYZ&, double a) {
            angoloSfondo = a;
            ++rotazioni;
        };
        MessaggiRegistrati messaggi;
        const size_t prima = Presenti(doc).size();
        const bool fatto = doc.AllineaProfiloAllaBase(e, CPuntoXYZ(0, 0, 0), 0.01);
        for (const CString& t : messaggi.Testi()) ADD_FAILURE() << static_cast<const char*>(t);
        ASSERT_TRUE(fatto);
        const std::vector<CEnte*> ora = Presenti(doc);
        ASSERT_EQ(ora.size(), prima + 4);
        // The copy lies on a side: its lowest segment is horizontal.
        double yMin = 1e9;
        for (size_t i = prima; i < ora.size(); ++i)
            yMin = std::min({yMin, ora[i]->geometria.y1, ora[i]->geometria.y2});
        int orizzontaliInBasso = 0;
        for (size_t i = prima; i < ora.size(); ++i)
            orizzontaliInBasso +=
                std::fabs(ora[i]->geometria.y1 - yMin) < 1e-6 && std::fabs(ora[i]->geometria.y2 - yMin) < 1e-6;
        EXPECT_EQ(orizzontaliInBasso, 1);
        // The background turned by the same angle, a multiple of 90 degrees away from the turn.
        EXPECT_EQ(rotazioni, 1);
        const double resto = std::remainder(angoloSfondo * 180 / M_PI + gradi, 90);
        EXPECT_NEAR(resto, 0, 1e-6);
        for (CEnte* x : Presenti(doc)) doc.EliminaEnte(x);
    }
}
