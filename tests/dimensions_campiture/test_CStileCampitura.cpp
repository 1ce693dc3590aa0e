// The hatch style record: defaults, folding several styles into one, completeness and the
// pattern block loaded from a drawing.
#include <gtest/gtest.h>

#include <functional>

#include "Campiture.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "platform/core/Hooks.h"

namespace {

// Unset fields hold exactly this value, so the tests compare with plain equality and no tolerance.
constexpr double NON_IMPOSTATO = STILE_CAMPITURA_REALE_NON_IMPOSTATO;

TEST(StileCampitura, DefaultUnaSerieDiLineeCompleta)
{
    CStileCampitura s;
    EXPECT_EQ(s.nomeStile, "[blank]");
    EXPECT_EQ(s.tipoCampitura, CAMPITURA_LINEE);
    EXPECT_DOUBLE_EQ(s.angolo1, 45.0);
    EXPECT_DOUBLE_EQ(s.distanza1, 5.0);
    EXPECT_EQ(s.spessore1, 1);
    EXPECT_EQ(s.stile1, 0);
    EXPECT_EQ(s.colore1, 0xFFFFFFu);
    EXPECT_EQ(s.tipoLinea2, 0);
    EXPECT_EQ(s.copiaStileLinea1, 1);
    EXPECT_DOUBLE_EQ(s.scalaMotivo, 1.0);
    EXPECT_EQ(s.coloriMotivo, 1);
    EXPECT_EQ(s.bloccoMotivo.nome, "Blocco Campitura");
    EXPECT_EQ(s.bloccoMotivo.enti.GetSize(), 0);
    EXPECT_FALSE(s.caricato);
    // A new style can be used straight away: the line type needs no file, and the origin has a
    // default.
    EXPECT_TRUE(s.Completo(true));

    CStileCampitura conNome("Mattoni");
    EXPECT_EQ(conNome.nomeStile, "Mattoni");
    EXPECT_TRUE(conNome.Completo(true));

    // ImpostaDefault keeps the name and the loaded mark.
    CStileCampitura m;
    // Moves the fields off their defaults first, so the checks after the reset cannot pass by
    // chance.
    RiempiStileMotivo(m);
    m.caricato = true;
    m.bloccoMotivo.AggiungiEnte(new CSegmento(0, 0, 0, 1, 1, 0));
    m.ImpostaDefault();
    EXPECT_EQ(m.nomeStile, "Motivo, prova");
    EXPECT_TRUE(m.caricato);
    EXPECT_EQ(m.tipoCampitura, CAMPITURA_LINEE);
    EXPECT_TRUE(m.fileMotivo.IsEmpty());
    EXPECT_EQ(m.bloccoMotivo.enti.GetSize(), 0);
    EXPECT_DOUBLE_EQ(m.quotaZ, 0);
}

TEST(StileCampitura, CopiaProfondaDelMotivo)
{
    CStileCampitura a;
    RiempiStileMotivo(a);
    a.caricato = true;
    a.bloccoMotivo.AggiungiEnte(new CSegmento(0, 0, 0, 4, 0, 0));
    a.bloccoMotivo.AggiungiEnte(new CArco(0, 0, 0, 2, 0, 1.5));
    CStileCampitura b(a);
    EXPECT_TRUE(b.caricato);
    EXPECT_EQ(b.nomeStile, a.nomeStile);
    EXPECT_DOUBLE_EQ(b.distanza2, a.distanza2);
    ASSERT_EQ(b.bloccoMotivo.enti.GetSize(), 2);
    EXPECT_NE(b.bloccoMotivo.enti[0], a.bloccoMotivo.enti[0]);
    // Emptying the source must leave the copy with its two entities; shared pointers would fail
    // here.
    a.bloccoMotivo.SvuotaEnti();
    EXPECT_EQ(b.bloccoMotivo.enti.GetSize(), 2);
}

// Folding compares two styles and unsets the fields in which they differ. The result describes
// what a group of styles has in common and can be applied to another style without disturbing the
// rest.
TEST(StileCampitura, StiliDiversiNonSonoMaiCompleti)
{
    CStileCampitura linee;
    CStileCampitura motivo;
    RiempiStileMotivo(motivo);
    ASSERT_TRUE(motivo.Completo(true));

    CStileCampitura piegato(linee);
    piegato.AnnullaDiversi(motivo);
    EXPECT_EQ(piegato.tipoCampitura, CAMPITURA_NON_IMPOSTATA);
    // Without a type nothing can be filled, so the record is incomplete even when the origin is
    // not asked for.
    EXPECT_FALSE(piegato.Completo(false));
    EXPECT_TRUE(piegato.nomeStile.IsEmpty());
    EXPECT_EQ(piegato.origineX, NON_IMPOSTATO);
    EXPECT_EQ(piegato.coloriMotivo, STILE_CAMPITURA_FLAG_NON_IMPOSTATO);
    EXPECT_EQ(piegato.disposizione, STILE_CAMPITURA_SCELTA_NON_IMPOSTATA);
    // Colours are unsigned, so the signed unset mark has to be cast before the comparison.
    EXPECT_EQ(piegato.colore1, static_cast<COLORREF>(STILE_CAMPITURA_SCELTA_NON_IMPOSTATA));
    // Equal fields stay: neither style has an image.
    EXPECT_TRUE(piegato.fileImmagine.IsEmpty());

    // Applying the folded record writes only the fields both had in common.
    CStileCampitura terzo;
    // The values differ from both folded styles, so a field written by mistake would be visible.
    terzo.tipoCampitura = CAMPITURA_PIENA;
    terzo.origineX = 99;
    terzo.colore1 = 0x0000FF;
    terzo.nomeStile = "Terzo";
    terzo.Applica(piegato);
    EXPECT_EQ(terzo.tipoCampitura, CAMPITURA_PIENA);
    EXPECT_DOUBLE_EQ(terzo.origineX, 99);
    EXPECT_EQ(terzo.colore1, 0x0000FFu);
    EXPECT_EQ(terzo.nomeStile, "Terzo");

    // A style compared with itself stays complete: the same style.
    CStileCampitura stesso(motivo);
    stesso.AnnullaDiversi(motivo);
    EXPECT_TRUE(stesso.Completo(false));
}

// Angles are compared more tightly than lengths: 0.000005 passes and 0.00002 does not, while
// lengths pass at 0.0001 and fail at 0.001.
TEST(StileCampitura, TolleranzeDelConfronto)
{
    struct Caso
    {
        const char* campo;
        // Returns a reference, so one entry serves both to set the field in one style and to read
        // it in the other.
        std::function<double&(CStileCampitura&)> valore;
        double altro;
        bool uguale;
    };
    const Caso casi[] = {
        {"angolo1", [](CStileCampitura& s) -> double& { return s.angolo1; }, 45.000005, true},
        {"angolo1", [](CStileCampitura& s) -> double& { return s.angolo1; }, 45.0001, false},
        {"angolo2", [](CStileCampitura& s) -> double& { return s.angolo2; }, 45.0001, false},
        {"angoloMotivo", [](CStileCampitura& s) -> double& { return s.angoloMotivo; }, 0.00002, false},
        {"distanza1", [](CStileCampitura& s) -> double& { return s.distanza1; }, 5.0001, true},
        {"distanza1", [](CStileCampitura& s) -> double& { return s.distanza1; }, 5.001, false},
        {"distanza2", [](CStileCampitura& s) -> double& { return s.distanza2; }, 5.0001, true},
        {"origineX", [](CStileCampitura& s) -> double& { return s.origineX; }, 0.0001, true},
        {"quotaZ", [](CStileCampitura& s) -> double& { return s.quotaZ; }, 0.001, false},
    };
    for (const Caso& c : casi) {
        CStileCampitura a, b;
        c.valore(b) = c.altro;
        // Kept before the fold, since on a match the first style must hold its own value and not
        // the other's.
        const double prima = c.valore(a);
        a.AnnullaDiversi(b);
        if (c.uguale)
            EXPECT_DOUBLE_EQ(c.valore(a), prima) << c.campo << " " << c.altro;
        else
            EXPECT_EQ(c.valore(a), NON_IMPOSTATO) << c.campo << " " << c.altro;
    }
}

// The argument of Completo says whether the origin is required too: with one origin coordinate
// unset, true fails and false passes. The other required fields depend on the type of the style.
TEST(StileCampitura, CampiRichiestiPerTipo)
{
    CStileCampitura s;
    s.origineY = NON_IMPOSTATO;
    EXPECT_FALSE(s.Completo(true));
    EXPECT_TRUE(s.Completo(false));
    s.quotaZ = NON_IMPOSTATO; // never required
    EXPECT_TRUE(s.Completo(false));
    // A line style must at least know whether it has a second series of lines; the default 0 is a
    // known answer, the unset mark is not.
    s.tipoLinea2 = STILE_CAMPITURA_SCELTA_NON_IMPOSTATA;
    EXPECT_FALSE(s.Completo(false));

    CStileCampitura motivo;
    RiempiStileMotivo(motivo);
    motivo.fileMotivo.Empty();
    EXPECT_FALSE(motivo.Completo(false));

    CStileCampitura pieno;
    pieno.tipoCampitura = CAMPITURA_PIENA;
    pieno.angolo1 = NON_IMPOSTATO; // line fields do not matter
    EXPECT_TRUE(pieno.Completo(true));
    // For a solid fill the colour is what counts, so this one unset field is enough to make it
    // incomplete.
    pieno.coloreRiempimento = static_cast<COLORREF>(STILE_CAMPITURA_SCELTA_NON_IMPOSTATA);
    EXPECT_FALSE(pieno.Completo(true));

    CStileCampitura immagine;
    immagine.tipoCampitura = CAMPITURA_IMMAGINE;
    // An image style starts with no file, and naming one completes it; the name alone is enough,
    // as no such image is created here.
    EXPECT_FALSE(immagine.Completo(false));
    immagine.fileImmagine = "foto.png";
    EXPECT_TRUE(immagine.Completo(false));
    immagine.fileImmagine.Empty();
}

// An empty file name means that the pattern is unset, so the block is left out even if it holds
// entities. Once the name is given, path and block are copied together.
TEST(StileCampitura, ApplicaCopiaMotivoSoloConIlSuoFile)
{
    CStileCampitura sorgente;
    sorgente.bloccoMotivo.AggiungiEnte(new CSegmento(0, 0, 0, 1, 0, 0));
    CStileCampitura destinazione;
    destinazione.Applica(sorgente);
    EXPECT_EQ(destinazione.bloccoMotivo.enti.GetSize(), 0);
    sorgente.fileMotivo = "m.qdx";
    destinazione.Applica(sorgente);
    EXPECT_EQ(destinazione.fileMotivo, "m.qdx");
    EXPECT_EQ(destinazione.bloccoMotivo.enti.GetSize(), 1);
    // Applying a style onto itself keeps its pattern.
    destinazione.Applica(destinazione);
    EXPECT_EQ(destinazione.bloccoMotivo.enti.GetSize(), 1);
}

// The string-table entry of the message, as the resource script holds it.
class TestoMessaggio
{
public:
    // Replaces the string loader while the object lives and keeps the previous one, which the
    // destructor puts back. It answers for one identifier and returns false for others. The %1 in
    // the text is where the path of the file goes.
    TestoMessaggio()
    {
        m_precedente = ImpostaCaricatoreStringhe([](UINT id, CString& testo) {
            if (id != 62755) return false;
            testo = "Impossibile utilizzare il file \n\"%1\"\nper la campitura in quanto non esiste o non contiene "
                    "segmenti/archi/cerchi.";
            return true;
        });
    }
    ~TestoMessaggio() { ImpostaCaricatoreStringhe(m_precedente); }

private:
    CaricatoreStringhe m_precedente;
};

// Writes a drawing in the test folder and returns its path, or an empty string when no level is
// found or the write fails; callers check for that before going on. The point is added in both
// cases, so a drawing without segments is still not empty.
CString ScriviDisegno(const char* nome, bool conSegmenti)
{
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    CLivello* livello = nullptr;
    // Takes the first level whose number is not negative and stops there.
    for (INT_PTR i = 0; i < doc.livelli.GetSize() && !livello; ++i)
        if (doc.livelli[i]->numero >= 0) livello = doc.livelli[i];
    if (!livello) return CString();
    livello->Aggiungi(new CPunto(1, 1), true);
    if (conSegmenti) {
        livello->Aggiungi(new CSegmento(0, 0, 0, 3, 0, 0), true);
        livello->Aggiungi(new CArco(0, 0, 0, 2, 0, 1.5), true);
    }
    const CString percorso = PercorsoTest(nome);
    if (!doc.ScriviDisegno(percorso, 0, true)) return CString();
    return percorso;
}

TEST(StileCampitura, CaricaBloccoAvvisaQuandoIlFileNonServe)
{
    TestoMessaggio testo;
    MessaggiRegistrati messaggi;
    const CString soloPunti = ScriviDisegno("punti.qdx", false);
    ASSERT_FALSE(soloPunti.IsEmpty());
    const CString mancante = CartellaTest() + "/manca.qdx";
    // A missing file and a drawing with nothing but a point must give the same message and the
    // same state.
    for (const CString& percorso : {mancante, soloPunti}) {
        // Cleared on each pass, so that the count of 1 below refers to this file alone.
        messaggi.Svuota();
        CStileCampitura s;
        // Something must be in the block beforehand, or its being empty after the failed load
        // would prove nothing.
        s.bloccoMotivo.AggiungiEnte(new CSegmento(0, 0, 0, 1, 0, 0));
        s.CaricaBlocco(percorso);
        EXPECT_EQ(s.bloccoMotivo.enti.GetSize(), 0) << percorso;
        // The path is kept although the load failed.
        EXPECT_EQ(s.fileMotivo, percorso);
        ASSERT_EQ(messaggi.Mostrati().size(), 1u) << percorso;
        EXPECT_EQ(messaggi.Testi()[0], "Impossibile utilizzare il file \n\"" + percorso +
                                           "\"\nper la campitura in quanto non esiste o non contiene "
                                           "segmenti/archi/cerchi.");
        // Masked because the type can carry button flags along with the icon.
        EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP));
    }
}

TEST(StileCampitura, CaricaBloccoPrendeSegmentiArchiECerchi)
{
    TestoMessaggio testo;
    MessaggiRegistrati messaggi;
    const CString percorso = ScriviDisegno("motivo.qdx", true);
    ASSERT_FALSE(percorso.IsEmpty());
    CStileCampitura s;
    s.CaricaBlocco(percorso);
    EXPECT_TRUE(messaggi.Mostrati().empty());
    EXPECT_EQ(s.fileMotivo, percorso);
    // The drawing holds a point, a segment and an arc: the point is dropped and the other two keep
    // their order.
    ASSERT_EQ(s.bloccoMotivo.enti.GetSize(), 2);
    EXPECT_EQ(s.bloccoMotivo.enti[0]->Tipo(), ENTE_SEGMENTO);
    EXPECT_EQ(s.bloccoMotivo.enti[1]->Tipo(), ENTE_ARCO);
}

} // namespace
