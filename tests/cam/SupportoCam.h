// Cutting jobs drawn for the cutting-program tests: cut outlines with their leads, markings and
// rapids in the "Attacchi" colours, and the text a writer produced.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../document/SupportoDocumento.h"
#include "cam/CRapidiAutomatici.h"
#include "document/CLivello.h"
#include "document/ImpostazioniGriglia.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "support/Messaggi.h"
#include "support/Rs274.h"

constexpr COLORREF CAM_ENTRATA = 0x00FF00;  // index 10
constexpr COLORREF CAM_USCITA = 0x000080;   // index 4
constexpr COLORREF CAM_RAPIDO = 0x800000;   // index 1
constexpr COLORREF CAM_MARCATURA = 0xFFFFFF; // index 15
constexpr COLORREF CAM_TAGLIO = 0x0000FF;   // index 12

// The file's text with "\r\n" read back as "\n".
inline std::string LeggiTestoCam(const CString& percorso)
{
    QFile f(QString::fromLocal8Bit(static_cast<const char*>(percorso)));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    std::string s = f.readAll().toStdString();
    std::string t;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) t += s[i];
    return t;
}

// What the writer put into a fresh file.
inline std::string ScrittoCam(const std::function<void(CScrittoreTesto*)>& scrivi)
{
    const CString percorso = CartellaTest() + "/prova.clf";
    CScrittoreTesto file;
    EXPECT_TRUE(file.Apri(percorso));
    scrivi(&file);
    EXPECT_TRUE(file.Chiudi());
    return LeggiTestoCam(percorso);
}

// Where the pictures of the dialogs go: the build folder's "cam-artefatti", made when missing.
inline CString ImmagineCam(const char* nome)
{
    const QString cartella = QString(VANTREL_CARTELLA_BUILD) + "/cam-artefatti";
    QDir().mkpath(cartella);
    return CString((cartella + "/" + nome).toLocal8Bit().constData());
}

// A golden file of tests/data/cam; VANTREL_AGGIORNA_ORO=1 rewrites it from the output.
inline void ConfrontaOro(const std::string& nome, const std::string& testo)
{
    const char* dati = std::getenv("VANTREL_TEST_DATA");
    ASSERT_TRUE(dati);
    const std::string percorso = std::string(dati) + "/cam/" + nome;
    if (std::getenv("VANTREL_AGGIORNA_ORO")) {
        QFile f(QString::fromStdString(percorso));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo.data(), static_cast<qint64>(testo.size()));
    }
    QFile f(QString::fromStdString(percorso));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << percorso;
    EXPECT_EQ(f.readAll().toStdString(), testo) << nome;
}

// The judge of the part that falls out (giudice_parte.py): rs274's canonical moves swept by the
// torch of that radius must cut out the part, its outlines combined even-odd. Its exit code (0
// the part as drawn, -1 when it did not answer) and what it said.
struct GiudizioParte
{
    int codice = -1;
    std::string testo;
};

// One judge for the whole test program, as python and shapely take longer to start than most
// judgements: each question one line of arguments split by tabs, each answer one line, the exit
// code first. It stops when its input closes.
class GiudiceInServizio : public ::testing::Environment
{
public:
    static GiudizioParte Chiedi(const QStringList& argomenti)
    {
        GiudizioParte g;
        QProcess*& p = Processo();
        if (p && p->state() != QProcess::Running) {
            delete p;
            p = nullptr;
        }
        if (!p) {
            p = new QProcess;
            p->start("/usr/bin/python3", {VANTREL_GIUDICE_PARTE, "--serie"});
            if (!p->waitForStarted(20000)) {
                g.testo = "the judge did not start: " + p->errorString().toStdString();
                return g;
            }
        }
        p->write((argomenti.join('\t') + '\n').toUtf8());
        while (!p->canReadLine())
            if (!p->waitForReadyRead(120000)) {
                g.testo = "the judge did not answer: " + p->readAllStandardError().toStdString();
                p->kill();
                p->waitForFinished(10000);
                return g;
            }
        std::string riga = p->readLine().toStdString();
        while (!riga.empty() && riga.back() == '\n') riga.pop_back();
        const size_t spazio = riga.find(' ');
        g.codice = std::atoi(riga.substr(0, spazio).c_str());
        g.testo = spazio == std::string::npos ? "" : riga.substr(spazio + 1);
        return g;
    }
    void TearDown() override
    {
        QProcess*& p = Processo();
        if (!p) return;
        p->closeWriteChannel();
        if (!p->waitForFinished(20000)) p->kill();
        p->waitForFinished(10000);
        delete p;
        p = nullptr;
    }

private:
    static QProcess*& Processo()
    {
        static QProcess* p = nullptr;
        return p;
    }
};
inline ::testing::Environment* const giudiceInServizio = ::testing::AddGlobalTestEnvironment(new GiudiceInServizio);

// Rings written for the judge: "anello" lines, each followed by its "x y" lines.
inline void ScriviAnelliGiudice(const QString& percorso, const std::vector<std::vector<std::pair<double, double>>>& anelli)
{
    QFile f(percorso);
    f.open(QIODevice::WriteOnly);
    for (const auto& an : anelli) {
        f.write("anello\n");
        for (const auto& [x, y] : an) f.write(QString("%1 %2\n").arg(x, 0, 'f', 6).arg(y, 0, 'f', 6).toUtf8());
    }
}

// The judge's verdict on those canonical moves and the part; the picture goes to immagine. Within
// zona (areas where the kerf may limit the part and the user was told) material left on the part
// is forgiven, and with macchina (a kerf 0 program the machine compensates) a cut into it too.
inline GiudizioParte GiudicaParteTagliata(const std::string& canonico,
                                          const std::vector<std::vector<std::pair<double, double>>>& parte,
                                          double raggio, const QString& immagine,
                                          const std::vector<std::vector<std::pair<double, double>>>& zona = {},
                                          bool macchina = false)
{
    const QString base = QString::fromLocal8Bit(CartellaTest().GetString());
    QFile mosse(base + "/canonico.txt");
    mosse.open(QIODevice::WriteOnly);
    mosse.write(canonico.data(), static_cast<qint64>(canonico.size()));
    mosse.close();
    ScriviAnelliGiudice(base + "/parte.txt", parte);
    QStringList argomenti{"--canonico", mosse.fileName(), "--parte", base + "/parte.txt",
                          "--raggio", QString::number(raggio, 'g', 12), "--tolleranza", "0.02"};
    if (!zona.empty()) {
        ScriviAnelliGiudice(base + "/zona.txt", zona);
        argomenti << "--zona" << base + "/zona.txt";
        if (macchina) argomenti << "--macchina";
    }
    if (!immagine.isEmpty()) argomenti << "--immagine" << immagine;
    return GiudiceInServizio::Chiedi(argomenti);
}

class DisegnoCam : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaCam");
        PreparaLivelli(doc, 3);
        doc.annulla.New(&doc, nullptr);
        Visualizzazione().indiciAttacchi[0] = 10;
        Visualizzazione().indiciAttacchi[1] = 4;
        Visualizzazione().indiciAttacchi[2] = 1;
        Visualizzazione().indiciAttacchi[3] = 15;
        CRapidiAutomatici::chiediKerf = [this](double& k) {
            k = kerf;
            return !annullaKerf;
        };
    }
    void TearDown() override
    {
        CRapidiAutomatici::chiediKerf = nullptr;
        CRapidiAutomatici::chiediSpessore = nullptr;
        if (doc.annulla.IsOpen()) doc.annulla.Close();
    }

    // The drawing so far closed in its own step; what follows is the command's step.
    void NuovoPasso()
    {
        doc.annulla.Close();
        doc.annulla.New(&doc, nullptr);
    }
    // Every drawn entity gone, leads, rapids and checks too.
    void Svuota()
    {
        for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
            CLivello* livello = doc.livelli[l];
            if (livello->numero == LIVELLO_ASSI) continue;
            for (INT_PTR i = livello->enti.GetSize() - 1; i >= 0; --i)
                if (!livello->enti[i]->Cancellato()) doc.EliminaEnte(livello->enti[i]);
        }
        NuovoPasso();
    }
    CEnte* Segmento(double x1, double y1, double x2, double y2, COLORREF colore, int livello = 0)
    {
        auto* s = new CSegmento(CPuntoXYZ(x1, y1), CPuntoXYZ(x2, y2));
        s->numeroLivello = livello;
        EXPECT_TRUE(doc.AggiungiEnteNelSuoLivello(s));
        s->colore = colore;
        if (colore != CAM_RAPIDO) disegnati.push_back(SegmentoDisegnato(x1, y1, x2, y2));
        return s;
    }
    CEnte* Arco(double xc, double yc, double r, double a1, double a2, COLORREF colore, int livello = 0)
    {
        auto* a = new CArco(xc, yc, 0, r, a1, a2);
        a->numeroLivello = livello;
        EXPECT_TRUE(doc.AggiungiEnteNelSuoLivello(a));
        a->colore = colore;
        if (colore != CAM_RAPIDO) disegnati.push_back(ArcoDisegnato(xc, yc, r, a1, a2));
        return a;
    }
    // A clockwise square cut of side s from the middle of its left edge, a lead-in from the left
    // and a lead-out leaving after an overlap of 1.
    void TaglioQuadrato(double x, double y, double s, int livello = 0)
    {
        const double m = y + s / 2;
        CEnte* entrata = Segmento(x - 3, m, x, m, CAM_ENTRATA, livello);
        entrata->ImpostaAttributoIntero(-15, 1);
        entrata->ImpostaAttributoIntero(-18, 1);
        entrata->ImpostaAttributoReale(-19, 3);
        Segmento(x, m, x, y + s, CAM_TAGLIO, livello);
        Segmento(x, y + s, x + s, y + s, CAM_TAGLIO, livello);
        Segmento(x + s, y + s, x + s, y, CAM_TAGLIO, livello);
        Segmento(x + s, y, x, y, CAM_TAGLIO, livello);
        Segmento(x, y, x, m + 1, CAM_TAGLIO, livello);
        CEnte* uscita = Segmento(x, m + 1, x - 2, m + 3, CAM_USCITA, livello);
        uscita->ImpostaAttributoIntero(-16, 1);
    }
    // A square hole led in and out from its own inside, as a hole in a plate must be.
    void ForoQuadrato(double x, double y, double s, int livello = 0)
    {
        const double m = y + s / 2;
        CEnte* entrata = Segmento(x + s / 2, m, x, m, CAM_ENTRATA, livello);
        entrata->ImpostaAttributoIntero(-15, 1);
        entrata->ImpostaAttributoIntero(-18, 1);
        entrata->ImpostaAttributoReale(-19, s / 2);
        Segmento(x, m, x, y + s, CAM_TAGLIO, livello);
        Segmento(x, y + s, x + s, y + s, CAM_TAGLIO, livello);
        Segmento(x + s, y + s, x + s, y, CAM_TAGLIO, livello);
        Segmento(x + s, y, x, y, CAM_TAGLIO, livello);
        Segmento(x, y, x, m + 1, CAM_TAGLIO, livello);
        CEnte* uscita = Segmento(x, m + 1, x + 2, m + 3, CAM_USCITA, livello);
        uscita->ImpostaAttributoIntero(-16, 1);
    }

    CProfiloApplicazione profilo{"Vantrel"};
    CVantrelDoc doc;
    MessaggiRegistrati messaggi;
    double kerf = 0;
    bool annullaKerf = false;
    // What the helpers drew to be cut (leads, cuts and markings; not the rapids).
    std::vector<TrattoDisegno> disegnati;
};
