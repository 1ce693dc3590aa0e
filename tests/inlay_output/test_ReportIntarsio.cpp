// The inlay report: what it lists and in which order, every printed value and the totals as
// tables; page metrics, page counts and the fit warning; and the whole report from the workbench's
// button into a PDF whose page count pdfinfo reads, page 1 kept as a picture.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>

#include "SupportoUscite.h"
#include "dimensions/OpzioniQuotatura.h"
#include "document/CLivello.h"
#include "inlay/Intarsio.h"
#include "inlay/output/DialogoParametriStampa.h"
#include "inlay/output/ReportIntarsio.h"
#include "inlay/workbench/AiutiUscite.h"
#include "inlay/workbench/BancoIntarsio.h"
#include "inlay/workbench/DialogoIntarsio.h"
#include "platform/gdi/Stampante.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

class ReportIntarsio : public AmbienteIntarsio
{
protected:
    void SetUp() override
    {
        AmbienteIntarsio::SetUp();
        NuovoDocumentoIntarsio(doc);
        CDatiIntarsio& d = doc.datiIntarsio;
        d.Parametri = INTARSIO_RIPETIZIONI;
        // A square in walnut three times (a model and two repetitions), a maple strip kept
        // unique, a square without material holding a round island.
        CProfilo* modello = Pezzo(ProfiloRettangolo(0, 0, 100, 100), "Q", 1, 3, "Noce<RGB(1,2,3)>", 3);
        Pezzo(ProfiloRettangolo(110, 0, 210, 100), "Q", 1, 0, "Noce<RGB(1,2,3)>", 3)->Modello = modello;
        Pezzo(ProfiloRettangolo(220, 0, 320, 100), "Q", 1, 0, "Noce<RGB(1,2,3)>", 3)->Modello = modello;
        Pezzo(ProfiloRettangolo(0, 200, 200, 250), "Striscia", 2, -1, "Acero<RGB(9,9,9)>", 3);
        CProfilo* forato = Pezzo(ProfiloRettangolo(300, 200, 350, 250), "Forato", 3, 1, "", 1);
        auto* isola = new CProfilo;
        isola->Add(new CCerchio(CPuntoXYZ(325, 225, 0), 10));
        isola->Ricalcola(0.0002);
        isola->Contenitore = forato;
        d.Contorni.Add(isola);
        for (int i = 0; i < d.Pezzi.GetSize(); ++i) {
            VoceAlberoIntarsio v;
            v.indice = i;
            banco.voci.push_back(v);
        }
        copie.Crea(d);
    }
    CProfilo* Pezzo(CProfilo* p, const char* nome, int marca, int quantita, const char* materiale, int figura)
    {
        p->NomeProfilo = nome;
        p->NumeroProfilo = marca;
        p->NumeroCopie = quantita;
        p->TestoAggiuntivo = materiale;
        p->CodiceFigura = figura;
        doc.datiIntarsio.Pezzi.Add(p);
        return p;
    }
    std::vector<CString> Nomi(const CReportIntarsio& r) const
    {
        std::vector<CString> v;
        for (CProfilo* p : r.Lista()) v.push_back(p->NomeProfilo);
        return v;
    }

    CVantrelDoc doc;
    CBancoIntarsio banco{doc.datiIntarsio, &doc};
    CCopieScalate copie;
};

} // namespace

TEST_F(ReportIntarsio, ListaOrdineEFiltri)
{
    struct Caso
    {
        bool uguali, perMateriale, soloSpuntati;
        std::vector<CString> attesi;
    };
    // Ticked: the strip only.
    banco.voci[3].spuntata = true;
    for (const Caso& c : {Caso{true, true, false, {"Forato", "Striscia", "Q"}},
                          Caso{true, false, false, {"Q", "Striscia", "Forato"}},
                          // Without the equal-pieces filter the model is met once per repetition.
                          Caso{false, false, false, {"Q", "Q", "Q", "Striscia", "Forato"}},
                          Caso{true, true, true, {"Striscia"}}}) {
        doc.datiIntarsio.Parametri = c.uguali ? INTARSIO_RIPETIZIONI : 0;
        CReportIntarsio r(doc.datiIntarsio, banco, copie);
        OpzioniReport o;
        o.ordinaMateriale = c.perMateriale;
        o.soloSpuntati = c.soloSpuntati;
        r.Prepara(o);
        EXPECT_EQ(Nomi(r), c.attesi) << c.uguali << c.perMateriale << c.soloSpuntati;
        EXPECT_EQ(r.PezziDaStampare(), c.uguali ? 3 : 5);
    }
    CReportIntarsio r(doc.datiIntarsio, banco, copie);
    // Walnut, maple and the empty one as "(Trasparente)".
    EXPECT_EQ(r.MaterialiDelBanco(), 3);
}

TEST_F(ReportIntarsio, ValoriRigheETotali)
{
    CReportIntarsio r(doc.datiIntarsio, banco, copie);
    OpzioniReport o;
    o.orienta = false;
    r.Prepara(o);
    ASSERT_EQ(Nomi(r), (std::vector<CString>{"Forato", "Striscia", "Q"}));
    struct Atteso
    {
        const char* titolo;
        std::vector<const char*> valori;
        const char* marca;
    };
    const Atteso attesi[] = {
        // No material: an empty letter and name, no header; the island's ring and hole count.
        {"Forato (3)", {"Forato (3)", "1", ") ", "0.263 u", "0.002 u\xB2", "0.003 u\xB2", "N\xB0 Marca: 3"}, "3"},
        {"Striscia (2)",
         {"Striscia (2)", "1 (Rettangolo)", "A) Acero", "0.500 u", "0.010 u\xB2", "0.010 u\xB2", "N\xB0 Marca: 2"},
         "[A2]"},
        {"Q (1)",
         {"Q (1)", "3 (Quadrato)", "B) Noce", "0.400 u (1.200 u)", "0.010 u\xB2 (0.030 u\xB2)", "0.010 u\xB2 (0.030 u\xB2)",
          "N\xB0 Marca: 1"},
         "B1"},
    };
    for (size_t i = 0; i < 3; ++i) {
        CProfilo& p = *r.Lista()[i];
        const ValoriPezzoReport v = r.Valori(p);
        const std::vector<RigaCellaReport> righe = r.Righe(p, v);
        ASSERT_EQ(righe.size(), attesi[i].valori.size()) << attesi[i].titolo;
        for (size_t k = 0; k < righe.size(); ++k) EXPECT_EQ(righe[k].valore, attesi[i].valori[k]) << attesi[i].titolo << k;
        EXPECT_EQ(r.EtichettaMarca(p, v), attesi[i].marca);
        r.AggiungiTotali(p, v);
    }
    const std::vector<RigaMaterialiReport> righe = r.RigheMateriali();
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(righe[0].lettera, "A)");
    EXPECT_EQ(righe[0].nome, "Acero");
    EXPECT_EQ(righe[0].lunghezza, "    0.500 m");
    EXPECT_EQ(righe[1].nome, "Noce");
    EXPECT_EQ(righe[1].lunghezza, "    1.200 m");
    EXPECT_EQ(righe[1].netta, "    0.030 m\xB2");
    // "Nessun materiale" last, without a letter.
    EXPECT_EQ(righe[2].lettera, "");
    EXPECT_EQ(righe[2].nome, "Nessun materiale");
    EXPECT_EQ(righe[2].lunghezza, "    0.263 m");
    EXPECT_EQ(r.RigaTotali().lunghezza, "    1.963 m ");
    // Without areas the area columns stay empty.
    o.aree = false;
    r.Prepara(o);
    EXPECT_TRUE(r.RigaTotali().netta.IsEmpty());
    EXPECT_EQ(r.Righe(*r.Lista()[2], r.Valori(*r.Lista()[2])).size(), 5u);
}

TEST_F(ReportIntarsio, NomiFormeEQuote)
{
    struct Caso
    {
        int figura;
        double lato2;
        const char* nome;
    };
    for (const Caso& c : {Caso{0, 10, "Profilo aperto"}, Caso{1, 10, ""}, Caso{2, 10, "Cerchio"},
                          Caso{3, 10.0001, "Quadrato"}, Caso{3, 10.0003, "Rettangolo"}, Caso{4, 10, "Piastrella"},
                          Caso{5, 10, ""}, Caso{6, 10, "Triangolo isoscele"}, Caso{7, 10, "Triangolo rettangolo"},
                          Caso{8, 10, "Parallelogramma"}, Caso{9, 10, "Rombo"}, Caso{10, 10, "Trapezio rettangolo"},
                          Caso{11, 10, "Trapezio"}, Caso{12, 10, ""}, Caso{13, 10, "Triangolo scaleno"}}) {
        CProfilo* p = ProfiloRettangolo(0, 0, 10, c.lato2);
        p->CodiceFigura = c.figura;
        EXPECT_EQ(NomeFormaReport(*p, false), c.nome) << c.figura;
        EXPECT_EQ(NomeFormaReport(*p, true), "Piastrella");
        p->EliminaEnti();
        delete p;
    }
    struct Quota
    {
        double v;
        const char* testo;
    };
    for (const Quota& q : {Quota{100, "100"}, Quota{12.34, "12.3"}, Quota{0.04, "0"}, Quota{99.96, "100"},
                           Quota{7.5, "7.5"}})
        EXPECT_EQ(QuotaReport(q.v), q.testo) << q.v;
}

TEST_F(ReportIntarsio, MetrichePagineEAvviso)
{
    // 210 mm printable at 10 pixels a millimetre, margins of 10 mm, two columns: cells 95 mm wide.
    OpzioniReport o;
    o.colonne = 2;
    o.righe = 6;
    o.testo = 0;
    MetricheReport m = CalcolaMetricheReport(2100, 2970, 210, 297, o);
    EXPECT_EQ(m.cw, 950);
    EXPECT_EQ(m.w, 20);  // 2 mm
    EXPECT_EQ(m.d, m.ch); // the drawing area a square of the cell's height
    EXPECT_EQ(m.e, 2);
    o.testo = 2;
    EXPECT_EQ(CalcolaMetricheReport(2100, 2970, 210, 297, o).w, 40);

    struct Caso
    {
        int pezzi, materiali, righe, colonne;
        bool perMateriale, profili, elenco;
        const char* testo;
        int pagine;
    };
    for (const Caso& c : {Caso{25, 2, 6, 2, false, true, true, "3 + 1", 4}, Caso{23, 2, 6, 2, true, true, false, "3", 3},
                          Caso{23, 2, 6, 2, true, false, true, "1", 1}, Caso{5, 1, 0, 2, false, true, true, "", 1},
                          Caso{12, 0, 6, 2, false, true, false, "1", 1}}) {
        OpzioniReport p;
        p.righe = c.righe;
        p.colonne = c.colonne;
        p.ordinaMateriale = c.perMateriale;
        p.profili = c.profili;
        p.materiali = c.elenco;
        EXPECT_EQ(TestoPagineReport(c.pezzi, c.materiali, p), c.testo) << c.pezzi << " " << c.righe;
        EXPECT_EQ(PagineReport(c.pezzi, c.materiali, p), c.pagine) << c.pezzi;
    }
    EXPECT_TRUE(AvvisoAdattamentoReport(200, 287, 1, 2));
    EXPECT_FALSE(AvvisoAdattamentoReport(200, 287, 6, 2));
    EXPECT_FALSE(AvvisoAdattamentoReport(200, 287, 0, 2));
}

namespace {

int PagineDelPdf(const CString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QString::fromLocal8Bit(pdf.GetString())});
    if (!p.waitForFinished(20000)) return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QImage PrimaPaginaDelPdf(const CString& pdf, const char* nome)
{
    const QString radice = QString::fromLocal8Bit(CString(VANTREL_CARTELLA_BUILD).GetString()) + "/" + nome;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-png", "-r", "90", "-f", "1", "-l", "1", "-singlefile",
                                         QString::fromLocal8Bit(pdf.GetString()), radice});
    if (!p.waitForFinished(20000)) return {};
    return QImage(radice + ".png");
}

} // namespace

TEST_F(ReportIntarsio, DalBancoAlPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo missing";
    // A recognised drawing: three equal squares, one holed, and a strip.
    CVantrelDoc disegno;
    NuovoDocumentoIntarsio(disegno);
    AggiungiRettangolo(disegno, 0, 0, 0, 100, 100);
    AggiungiRettangolo(disegno, 0, 110, 0, 210, 100);
    AggiungiRettangolo(disegno, 0, 220, 0, 320, 100);
    AggiungiRettangolo(disegno, 0, 330, 0, 430, 100);
    AggiungiRettangolo(disegno, 0, 360, 30, 400, 70);
    AggiungiRettangolo(disegno, 0, 0, 150, 300, 180);
    ASSERT_GT(disegno.TrovaProfiliChiusi(INTARSIO_ORDINA | INTARSIO_RIPETIZIONI, nullptr, 0.001, 0.0015, false, false,
                                         false, -1),
              0);
    CDatiIntarsio& d = disegno.datiIntarsio;
    d.NomeProgetto = "Pavimento";
    for (INT_PTR i = 0; i < d.Pezzi.GetSize(); ++i)
        d.Pezzi[i]->TestoAggiuntivo = d.Pezzi[i]->Ingombro.xmin < 320 ? "Noce<RGB(150,100,50)>" : "Acero<RGB(240,220,170)>";
    struct Caso
    {
        bool profili, materiali;
        const char* righe;
        bool automatica;
    };
    for (const Caso& c : {Caso{true, true, "6", false}, Caso{false, true, "6", false}, Caso{true, false, "1", false},
                          Caso{true, false, "6", true}}) {
        const CString pdf = CartellaTest() + "/report.pdf";
        QFile::remove(QString::fromLocal8Bit(pdf.GetString()));
        int attese = -1;
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
            CliccaControllo(w, IDC_INT_REPORT);
            CliccaControllo(w, IDCANCEL);
        });
        // The printer setup opens with the options.
        dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
            auto& p = dynamic_cast<CPrintDialog&>(w);
            p.StampaSuPdf(pdf);
            p.EndDialog(IDOK);
        });
        dialoghi.Registra(IDD_PARAMETRI_STAMPA_INTARSIO, [&](CWnd& w) {
            auto& s = static_cast<CDialogoParametriStampa&>(w);
            EXPECT_EQ(TestoControllo(s, IDC_PSI_STAMPANTE), "PDF");
            if (s.IsDlgButtonChecked(IDC_PSI_PROFILI) != (c.profili ? BST_CHECKED : BST_UNCHECKED))
                CliccaControllo(s, IDC_PSI_PROFILI);
            if (s.IsDlgButtonChecked(IDC_PSI_MATERIALI) != (c.materiali ? BST_CHECKED : BST_UNCHECKED))
                CliccaControllo(s, IDC_PSI_MATERIALI);
            ImpostaTestoControllo(s, IDC_PSI_RIGHE, c.righe);
            CliccaControllo(s, c.automatica ? IDC_PSI_QUOTA_AUTOMATICA : IDC_PSI_QUOTA_SEMPLICE);
            // Unticking the pieces disables the grid.
            EXPECT_EQ(s.GetDlgItem(IDC_PSI_RIGHE)->IsWindowEnabled() != FALSE, c.profili);
            attese = PagineReport(s.pezziDaStampare, s.materiali, s.Opzioni());
            CliccaControllo(s, IDOK);
        });
        // The automatic dimensioning's options, its whole-drawing and title-block choices hidden.
        bool quotatura = false;
        dialoghi.Registra(IDD_QUOTATURA_AUTOMATICA, [&](CWnd& w) {
            quotatura = true;
            CliccaControllo(w, IDOK);
        });
        // The user's journal is left as it was (the dimensioning has a document of its own).
        const int passi = disegno.annulla.NumeroPassi(), indice = disegno.annulla.IndiceAnnulla();
        CDialogoIntarsio banco(d, &disegno);
        banco.DoModal();
        EXPECT_EQ(quotatura, c.automatica);
        EXPECT_EQ(disegno.annulla.NumeroPassi(), passi);
        EXPECT_EQ(disegno.annulla.IndiceAnnulla(), indice);
        ASSERT_GT(attese, 0);
        EXPECT_EQ(PagineDelPdf(pdf), attese) << c.profili << c.materiali;
        if (c.profili && (c.materiali || c.automatica)) {
            const QImage pagina = PrimaPaginaDelPdf(pdf, c.automatica ? "inlay_report_quote" : "inlay_report");
            ASSERT_FALSE(pagina.isNull());
            // Something black was printed on the white page.
            int neri = 0;
            for (int y = 0; y < pagina.height(); y += 2)
                for (int x = 0; x < pagina.width(); x += 2)
                    if (qGray(pagina.pixel(x, y)) < 64) ++neri;
            EXPECT_GT(neri, 100);
        }
    }
    // The choices are kept.
    EXPECT_EQ(ProfiloIntarsio().GetProfileString("IntarsioStampa", "Righe", ""), "6");
    EXPECT_EQ(ProfiloIntarsio().GetProfileInt("IntarsioStampa", "QuotaAutomatica", 0), 1u);
}

TEST_F(ReportIntarsio, PiastrelleNelPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo missing";
    // A tile cut along its diagonal into a pair of materials, and half a tile with a round island.
    CVantrelDoc posa;
    NuovoDocumentoIntarsio(posa);
    CDatiIntarsio& d = posa.datiIntarsio;
    d.Parametri = INTARSIO_PIASTRELLE | INTARSIO_RIPETIZIONI;
    constexpr COLORREF tile = 0x00FFFF;
    d.ColorePiastrella = static_cast<int>(tile);
    d.PiastrellaX = d.PiastrellaY = 100;
    d.FugaPiastrella = 2;
    d.BiselloPiastrella = 1;
    d.OriginePiastrella = 3;
    auto pezzo = [&](CProfilo* p, const char* nome, int marca, int quantita, const char* materiale) {
        p->NomeProfilo = nome;
        p->NumeroProfilo = marca;
        p->NumeroCopie = quantita;
        p->TestoAggiuntivo = materiale;
        p->PuntoRiferimento = CPuntoXYZ(p->Ingombro.CentroX(), p->Ingombro.CentroY(), 0);
        d.Pezzi.Add(p);
        return p;
    };
    CProfilo* sotto = pezzo(PezzoColorato({{CPuntoXYZ(0, 0, 0), tile}, {CPuntoXYZ(100, 0, 0), 0x00FF00}, {CPuntoXYZ(0, 100, 0), tile}}),
                            "Sotto", 1, 1, "Marmo<RGB(1,2,3)>");
    CProfilo* sopra = pezzo(PezzoColorato({{CPuntoXYZ(100, 0, 0), tile}, {CPuntoXYZ(100, 100, 0), tile}, {CPuntoXYZ(0, 100, 0), 0x00FF00}}),
                            "Sopra", 2, 0, "Ardesia<RGB(9,9,9)>");
    // The pair: the listed piece names its partner, which is not listed itself.
    sotto->Modello = sopra;
    CProfilo* meta = pezzo(PezzoColorato({{CPuntoXYZ(100, 0, 0), tile}, {CPuntoXYZ(150, 0, 0), 0x00FF00},
                                          {CPuntoXYZ(150, 100, 0), tile}, {CPuntoXYZ(100, 100, 0), tile}}),
                           "Meta", 3, 2, "Marmo<RGB(1,2,3)>");
    auto* isola = new CProfilo;
    isola->Add(new CCerchio(CPuntoXYZ(125, 50, 0), 10));
    isola->Ricalcola(0.0002);
    isola->Contenitore = meta;
    d.Contorni.Add(isola);
    CBancoIntarsio b(d, &posa);
    for (int i = 0; i < d.Pezzi.GetSize(); ++i) {
        VoceAlberoIntarsio v;
        v.indice = i;
        b.voci.push_back(v);
    }
    CCopieScalate c;
    c.Crea(d);
    CReportIntarsio r(d, b, c);
    OpzioniReport o;
    o.righe = 4;
    o.biancoNero = false;
    o.soloPiastrelle = true;
    r.Prepara(o);
    ASSERT_EQ(r.Lista().size(), 2u);
    EXPECT_EQ(r.RigaMateriale(*r.Lista()[0]), "A) Ardesia\nB) Marmo");
    const CString pdf = CartellaTest() + "/piastrelle.pdf";
    CDCStampante dc;
    ASSERT_TRUE(dc.CreaPdf(pdf, 210, 297, 150));
    int pezzi = 0;
    ASSERT_TRUE(StampaPagineReport(dc, r, "Posa", [&](int) { return ++pezzi > 0; }));
    dc.DeleteDC();
    EXPECT_EQ(PagineDelPdf(pdf), 2);
    // Stopped (Esc and Yes) at the first cell: the page begun is ended, no materials page.
    {
        const CString fermato = CartellaTest() + "/piastrelle_fermato.pdf";
        CDCStampante dc2;
        ASSERT_TRUE(dc2.CreaPdf(fermato, 210, 297, 150));
        r.Prepara(o);
        EXPECT_FALSE(StampaPagineReport(dc2, r, "Posa", [](int) { return false; }));
        dc2.DeleteDC();
        EXPECT_EQ(PagineDelPdf(fermato), 1);
    }
    const ValoriPezzoReport v = r.Valori(*r.Lista()[1]);
    EXPECT_EQ(v.forma, "Piastrella");
    ASSERT_FALSE(PrimaPaginaDelPdf(pdf, "inlay_report_piastrelle").isNull());
}

// A turned piece is dimensioned in a document of its own whose journal keeps nothing of the run;
// the lead-in layer hidden, the piece's members on the current layer with their marks cleared.
TEST_F(ReportIntarsio, QuotaturaInDocumentoTemporaneo)
{
    std::unique_ptr<CProfilo> girato(ProfiloRettangolo(0, 0, 120, 40));
    for (INT_PTR i = 0; i < girato->GetSize(); ++i) girato->GetAt(i)->marca = 0xC;
    CVantrelDoc temporaneo;
    PreparaDocumentoQuotaturaReport(temporaneo, *girato);
    EXPECT_FALSE(temporaneo.annulla.Abilitato());
    auto enti = [&](bool marcati) {
        INT_PTR n = 0;
        for (INT_PTR i = 0; i < temporaneo.livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < temporaneo.livelli[i]->enti.GetSize(); ++j)
                if (!marcati || temporaneo.livelli[i]->enti[j]->marca != 0) ++n;
        return n;
    };
    CVantrelDoc vuoto;
    vuoto.disegnoModello = false;
    vuoto.OnNewDocument();
    INT_PTR propri = 0;
    for (INT_PTR i = 0; i < vuoto.livelli.GetSize(); ++i) propri += vuoto.livelli[i]->enti.GetSize();
    EXPECT_EQ(enti(false), propri + 4);
    EXPECT_EQ(enti(true), 0);
    const CLivello* sistema = nullptr;
    for (INT_PTR i = 0; i < temporaneo.livelli.GetSize() && !sistema; ++i)
        if (temporaneo.livelli[i]->numero < 0) sistema = temporaneo.livelli[i];
    ASSERT_NE(sistema, nullptr);
    EXPECT_EQ(sistema->flag & LIVELLO_VISIBILE, 0);
    // The original's members stay its own.
    EXPECT_EQ(girato->GetSize(), 4);
    EXPECT_EQ(girato->GetAt(0)->marca, 0xC);
    // A step opened around the dimensioning (as a command would) records nothing.
    temporaneo.annulla.New(&temporaneo, nullptr);
    temporaneo.QuotaturaAutomatica(OpzioniQuotatura{}, false, 0.0002);
    temporaneo.annulla.Close();
    EXPECT_GT(enti(false), propri + 4);
    EXPECT_EQ(temporaneo.annulla.NumeroPassi(), 0);
    EXPECT_FALSE(temporaneo.annulla.CanUndo());
    girato->EliminaEnti();
}

// The small inlay drawing the program's own tests open: three equal squares, a holed one and a
// strip, recognised, with walnut and maple; written as the program writes it.
TEST_F(ReportIntarsio, DisegnoConIntarsioDiProva)
{
    CVantrelDoc disegno;
    NuovoDocumentoIntarsio(disegno);
    AggiungiRettangolo(disegno, 1, 0, 0, 100, 100);
    AggiungiRettangolo(disegno, 1, 110, 0, 210, 100);
    AggiungiRettangolo(disegno, 1, 220, 0, 320, 100);
    AggiungiRettangolo(disegno, 1, 330, 0, 430, 100);
    AggiungiRettangolo(disegno, 1, 360, 30, 400, 70);
    AggiungiRettangolo(disegno, 1, 0, 150, 300, 180);
    ASSERT_GT(disegno.TrovaProfiliChiusi(INTARSIO_ORDINA | INTARSIO_RIPETIZIONI, nullptr, 0.001, 0.0015, false, false,
                                         false, -1),
              0);
    CDatiIntarsio& d = disegno.datiIntarsio;
    d.NomeProgetto = "Pavimento";
    for (INT_PTR i = 0; i < d.Pezzi.GetSize(); ++i)
        d.Pezzi[i]->TestoAggiuntivo = d.Pezzi[i]->Ingombro.xmin < 320 ? "Noce<RGB(150,100,50)>" : "Acero<RGB(240,220,170)>";
    // Numbered again after the materials, as the workbench does.
    NumeraPezzi(d, true, true);
    const CString percorso = CartellaTest() + "/intarsio.qdx";
    ASSERT_TRUE(disegno.ScriviDisegno(percorso, 0, true));
    std::string testo = LeggiFileUscita(percorso);
    ASSERT_NE(testo.find("[INTARSIO]"), std::string::npos);
    const std::string golden = GoldenUscita("intarsio.qdx", testo);
    if (golden.empty()) GTEST_SKIP() << "no test data folder";
    EXPECT_EQ(testo, golden);
    // Read back, the same six pieces with their materials.
    CVantrelDoc letto;
    ASSERT_TRUE(letto.LeggiDisegno(percorso));
    EXPECT_EQ(letto.datiIntarsio.Pezzi.GetSize(), d.Pezzi.GetSize());
    // Written again, the inlay section is the same.
    const CString ancora = CartellaTest() + "/intarsio_ancora.qdx";
    ASSERT_TRUE(letto.ScriviDisegno(ancora, 0, true));
    const std::string secondo = LeggiFileUscita(ancora);
    EXPECT_EQ(secondo.substr(secondo.find("[INTARSIO]")), testo.substr(testo.find("[INTARSIO]")));
}

// Every caption of the print parameters fits its control: an average character is four dialog
// units across (a little more for proportional fonts whose capitals are wide), a group box's title
// starts past its frame, a combo keeps room for its arrow; no control leaves the dialog.
TEST(ParametriStampaIntarsio, TestiEntranoNeiControlli)
{
    const ModelloDialogo m = ModelloParametriStampaIntarsio();
    const auto larghezzaTesto = [](const CString& t) { return (t.GetLength() * 9 + 1) / 2; };
    int controllati = 0;
    for (const ModelloControllo& c : m.controlli) {
        SCOPED_TRACE(static_cast<const char*>(c.testo));
        EXPECT_LE(c.x + c.cx, m.cx);
        EXPECT_LE(c.y + c.cy, m.cy);
        const DWORD tipo = c.stile & 0x0F;
        if (c.classe == "Button" && tipo == BS_GROUPBOX) {
            EXPECT_LE(larghezzaTesto(c.testo) + 8, c.cx);
            ++controllati;
        } else if (c.classe == "Static" && !c.testo.IsEmpty() && c.cy <= 10) {
            EXPECT_LE(larghezzaTesto(c.testo), c.cx);
            ++controllati;
        } else if (c.classe == "ComboBox") {
            for (const char* voce : {"Caratteri piccoli", "Caratteri medi", "Caratteri grandi"})
                EXPECT_LE(larghezzaTesto(voce) + 14, c.cx) << voce;
            ++controllati;
        } else if (c.id == IDC_PSI_PAGINE) {
            EXPECT_LE(larghezzaTesto("99 + 99"), c.cx);
        }
    }
    EXPECT_GE(controllati, 8);
}
