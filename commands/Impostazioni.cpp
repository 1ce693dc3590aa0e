// The engine's settings from the profile, the status prompt and the idle-time live values.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "commands/CGestoreComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/SimboliRisorse.h"
#include "commands/VistaComandi.h"
#include "document/ChiaviOpzioni.h"
#include "document/CVantrelDoc.h"
#include "geometry/FormatoNumeri.h"
#include "integration/Traduzione.h"
#include "platform/ui/CWinApp.h"
#include "ui/DescrizioneValore.h"

namespace {

constexpr int ID_RAGGIO_TANGENZA = 32819;

// Without an application object the default is returned, so the readers built on this one work
// before the application exists.
CString LeggiTesto(const char* sezione, const char* chiave, const char* predefinito)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(sezione, chiave, predefinito) : CString(predefinito);
}

int LeggiIntero(const char* sezione, const char* chiave, int predefinito)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(sezione, chiave, predefinito)) : predefinito;
}

// An empty text reads as 0 without going through TestoInNumero. This is also how the keys whose
// default is "" get their value when the profile lacks them.
double LeggiReale(const char* sezione, const char* chiave, const char* predefinito)
{
    const CString t = LeggiTesto(sezione, chiave, predefinito);
    return t.IsEmpty() ? 0 : TestoInNumero(t);
}

// For integers that the profile keeps as text. atoi gives 0 when the text does not begin with a
// number.
int LeggiInteroTesto(const char* sezione, const char* chiave, const char* predefinito)
{
    const CString t = LeggiTesto(sezione, chiave, predefinito);
    return t.IsEmpty() ? 0 : std::atoi(t);
}

void ScriviTesto(const char* sezione, const char* chiave, const char* valore)
{
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString(sezione, chiave, valore);
}

// %g writes six significant digits, so 12.3456789 is stored as 12.3457.
void ScriviReale(const char* sezione, const char* chiave, double valore)
{
    CString t;
    t.Format("%g", valore);
    ScriviTesto(sezione, chiave, t);
}

// Stored as text, to be read back with LeggiInteroTesto; ScriviIntero goes with LeggiIntero. A key
// has to keep to one of the two pairs.
void ScriviInteroTesto(const char* sezione, const char* chiave, int valore)
{
    CString t;
    t.Format("%i", valore);
    ScriviTesto(sezione, chiave, t);
}

void ScriviIntero(const char* sezione, const char* chiave, int valore)
{
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(sezione, chiave, valore);
}

// Ties a profile key to a member of ImpostazioniAttacchi. Reading and writing walk the same table,
// so a new row is enough to have a field both loaded and saved.
struct CampoReale
{
    const char* chiave;
    double ImpostazioniAttacchi::*campo;
    const char* predefinito;
};

constexpr CampoReale kRealiAttacchi[] = {
    {"Entrata", &ImpostazioniAttacchi::Entrata, "10"},       {"Percentuale", &ImpostazioniAttacchi::Percentuale, "50"},
    {"Uscita", &ImpostazioniAttacchi::Uscita, "10"},         {"Sovra", &ImpostazioniAttacchi::Sovra, "0"},
    {"Angolo", &ImpostazioniAttacchi::Angolo, "0"},          {"PassoX", &ImpostazioniAttacchi::PassoX, "0"},
    {"PassoY", &ImpostazioniAttacchi::PassoY, "0"},          {"Angolo1", &ImpostazioniAttacchi::Angolo1, "0"},
    {"Angolo2", &ImpostazioniAttacchi::Angolo2, "0"},        {"Angolo3", &ImpostazioniAttacchi::Angolo3, "0"},
    {"Angolo4", &ImpostazioniAttacchi::Angolo4, "90"},       {"Tallone1", &ImpostazioniAttacchi::Tallone1, "0"},
    {"Tallone2", &ImpostazioniAttacchi::Tallone2, "0"},      {"RaggioMinimo", &ImpostazioniAttacchi::RaggioMinimo, "1"},
    {"LaccioA", &ImpostazioniAttacchi::LaccioA, "0"},        {"LaccioB", &ImpostazioniAttacchi::LaccioB, "0"},
    {"Larghezza", &ImpostazioniAttacchi::Larghezza, ""},     {"DisAttacco", &ImpostazioniAttacchi::DisAttacco, ""},
    {"DisUscita", &ImpostazioniAttacchi::DisUscita, ""},
};

struct CampoIntero
{
    const char* chiave;
    int ImpostazioniAttacchi::*campo;
    const char* predefinito;
};

constexpr CampoIntero kInteriAttacchi[] = {
    {"Laccio", &ImpostazioniAttacchi::Laccio, "0"},   {"CianfrinoPar", &ImpostazioniAttacchi::CianfrinoPar, "2048"},
    {"Cianfrino", &ImpostazioniAttacchi::Cianfrino, "1"}, {"Multi", &ImpostazioniAttacchi::Multi, ""},
    {"MultiE", &ImpostazioniAttacchi::MultiE, ""},
};

bool ComandoSelezione(int id) { return id >= 32886 && id <= 32888; }

} // namespace

// Loads the settings into the members, replacing values out of range with defaults where a range
// is checked. The tolerances and the last group of options have their own readers, which can also
// be called alone.
void CGestoreComandi::LeggiImpostazioni()
{
    ToleranzaSpline = LeggiReale("SPline", "Tolleranza", "0.01");
    TipoSpline = LeggiIntero("Spline", "Tipo", 1);
    // A type outside the four known ones reads as the default.
    if (TipoSpline < 0 || TipoSpline > 3) TipoSpline = 1;
    // Only a stored 1 turns this on; another number counts as off.
    SplineAutomatica = LeggiIntero("Spline", "Automatica", 1) == 1;
    PuntiSpline = LeggiIntero("Spline", "Punti", 100);
    for (const CampoReale& c : kRealiAttacchi) Attacchi.*c.campo = LeggiReale("Attacchi", c.chiave, c.predefinito);
    for (const CampoIntero& c : kInteriAttacchi) Attacchi.*c.campo = LeggiInteroTesto("Attacchi", c.chiave, c.predefinito);
    // The same rule as for the spline type: outside 1 to 6 the value becomes 1, so a stored 0 or 7
    // both read as 1.
    if (Attacchi.Cianfrino < 1 || Attacchi.Cianfrino > 6) Attacchi.Cianfrino = 1;
    Attacchi.CianfrinoInt = LeggiTesto("Attacchi", "CianfrinoInt", "");
    DMin = LeggiReale("", "DMin", "1");
    DMax = LeggiReale("", "DMax", "100");
    LeggiTolleranze();
    LeggiImpostazioniAttacchi();
    // Called last, so that the buttons are refreshed from values already loaded. The frame may
    // leave this callback empty.
    if (CorniceComandi().aggiornaPulsantiAttacchi) CorniceComandi().aggiornaPulsantiAttacchi();
}

void CGestoreComandi::ScriviImpostazioniCianfrino()
{
    ScriviInteroTesto("Attacchi", "CianfrinoPar", Attacchi.CianfrinoPar);
    ScriviTesto("Attacchi", "CianfrinoInt", Attacchi.CianfrinoInt);
}

// Saves what LeggiImpostazioni reads by itself, together with LivelloAttacchi. The values from
// LeggiTolleranze, MaxEntiTracciati and AbilitaPuntiImp are not written here.
void CGestoreComandi::ScriviImpostazioni()
{
    ScriviReale("SPline", "Tolleranza", ToleranzaSpline);
    ScriviIntero("Spline", "Tipo", TipoSpline);
    ScriviIntero("Spline", "Automatica", SplineAutomatica ? 1 : 0);
    ScriviIntero("Spline", "Punti", PuntiSpline);
    for (const CampoReale& c : kRealiAttacchi) ScriviReale("Attacchi", c.chiave, Attacchi.*c.campo);
    for (const CampoIntero& c : kInteriAttacchi) ScriviInteroTesto("Attacchi", c.chiave, Attacchi.*c.campo);
    ScriviImpostazioniCianfrino();
    // Written as "1" or "0" because LeggiImpostazioniAttacchi compares the text with "1".
    ScriviTesto("Attacchi", "LivelloAttacchi", LivelloAttacchi ? "1" : "0");
    ScriviReale("", "DMin", DMin);
    ScriviReale("", "DMax", DMax);
}

// Sections, keys and defaults come from ChiaviOpzioni. DistMin is the distance under which
// VerificaContinuita takes two ends as joined.
void CGestoreComandi::LeggiTolleranze()
{
    const auto reale = [](const ChiaveTesto& k) { return LeggiReale(k.sezione, k.chiave, k.assente); };
    AlfaMax = reale(ChiaviOpzioni::AlfaMax);
    AlfaMin = reale(ChiaviOpzioni::AlfaMin);
    DistMax = reale(ChiaviOpzioni::DistMax);
    DistMin = reale(ChiaviOpzioni::DistMin);
    LenMax = reale(ChiaviOpzioni::LenMax);
    LenMin = reale(ChiaviOpzioni::LenMin);
    NumDivisioni = LeggiIntero("", ChiaviOpzioni::NumDivisioni.chiave, ChiaviOpzioni::NumDivisioni.assente);
    ArchiEllisse = LeggiIntero("", ChiaviOpzioni::ArchiEllisse.chiave, ChiaviOpzioni::ArchiEllisse.assente);
}

// The result is the value of AbilitaPuntiImp, not a sign that the reading succeeded.
bool CGestoreComandi::LeggiImpostazioniAttacchi()
{
    const ChiaveTesto& livello = ChiaviOpzioni::LivelloAttacchi;
    LivelloAttacchi = LeggiTesto(livello.sezione, livello.chiave, livello.assente) == "1";
    MaxEntiTracciati = LeggiIntero("", ChiaviOpzioni::MaxEntiTracciati.chiave, ChiaviOpzioni::MaxEntiTracciati.assente);
    AbilitaPuntiImp = LeggiIntero("", ChiaviOpzioni::AbilitaPuntiImp.chiave, ChiaviOpzioni::AbilitaPuntiImp.assente) != 0;
    return AbilitaPuntiImp;
}

bool CGestoreComandi::ChiediAngoloQuota()
{
    CDescrizioneValore dialogo;
    return dialogo.ChiediRealeConId(61544, 0, &AngoloQuota, 61544);
}

// A text that is neither null nor empty replaces the remembered one; null or empty just asks for
// the last. UltimoTesto2 does the same with a memory of its own.
CString CGestoreComandi::UltimoTesto(const char* testo)
{
    if (testo && *testo) TestoMemoria = testo;
    return TestoMemoria;
}

CString CGestoreComandi::UltimoTesto2(const char* testo)
{
    if (testo && *testo) TestoMemoria2 = testo;
    return TestoMemoria2;
}

// Looks up the symbol of a command id in a header file. The parsed list stays in a static cache
// that is rebuilt when the path, the time or the size of the file changes. A file that is absent
// or too large, or an id that is not listed, gives an empty string.
CString SimboloComando(const std::string& percorso, int id)
{
    struct Memoria
    {
        std::string percorso;
        std::filesystem::file_time_type ora{};
        // The largest possible value cannot equal the size of an accepted file, so the first call
        // is sure to load the list.
        std::uintmax_t dimensione = static_cast<std::uintmax_t>(-1);
        std::map<int, CString> simboli;
    };
    static Memoria memoria;
    // Larger files are not a symbol list.
    constexpr std::uintmax_t kMassimo = 8u << 20;
    std::error_code ec;
    const auto dimensione = std::filesystem::file_size(percorso, ec);
    if (ec || dimensione > kMassimo) return CString();
    const auto ora = std::filesystem::last_write_time(percorso, ec);
    if (ec) return CString();
    if (memoria.percorso != percorso || memoria.ora != ora || memoria.dimensione != dimensione) {
        memoria = Memoria{percorso, ora, dimensione, {}};
        if (FILE* f = std::fopen(percorso.c_str(), "rb")) {
            char riga[1024];
            while (std::fgets(riga, sizeof riga, f)) {
                const size_t n = std::strlen(riga);
                // Lines are read by fixed columns: "#define" at 0, the name in the 32 characters
                // from 8, the number from 40. A line of 40 characters or fewer has no number to
                // read.
                if (n <= 40 || std::strncmp(riga, "#define", 7) != 0) continue;
                errno = 0;
                char* fine = nullptr;
                const long numero = std::strtol(riga + 40, &fine, 10);
                // Skips a line without digits at column 40 and a number that does not fit 32 bits.
                // errno is cleared before strtol, since a successful call leaves an old ERANGE in
                // place.
                if (fine == riga + 40 || errno == ERANGE || numero < INT32_MIN || numero > INT32_MAX) continue;
                CString simbolo(riga + 8, 32);
                simbolo.Trim();
                // emplace keeps the entry already there, so when two symbols share a number the
                // first in the file wins.
                memoria.simboli.emplace(static_cast<int>(numero), simbolo);
            }
            std::fclose(f);
        }
    }
    auto it = memoria.simboli.find(id);
    return it == memoria.simboli.end() ? CString() : it->second;
}

// Builds the prompt for the current command and step, hands it to the frame and clears
// TestoDaAggiornare. Until something sets that flag again, further calls return an empty string
// and leave the status line alone.
CString CGestoreComandi::TestoStato()
{
    if (!Comando || !TestoDaAggiornare) return CString();
    CString testo = TraduciStringa(static_cast<UINT>(Comando));
    // Only the part before the line break belongs in the prompt.
    const int a = testo.Find('\n');
    if (a >= 0) testo = testo.Left(a);
    const CString simbolo = SimboloComando("resource.h", Comando);
    if (!simbolo.IsEmpty()) {
        CString t;
        t.Format("(%s) %s", simbolo.GetString(), testo.GetString());
        testo = t;
    }
    const int tipo = TipoPasso();
    // Gives a word for the first three steps: 0, 1 and 2 steps done map to strings 61452, 61453
    // and 61454. Later steps get none.
    auto ordinale = [&](int dati) -> CString {
        if (dati >= 0 && dati <= 2) return TraduciStringa(61452 + dati);
        return CString();
    };
    if (tipo == PASSO_PUNTO_LIBERO || tipo == PASSO_PUNTO) {
        testo += ":";
        testo += " " + ordinale(PassiDati());
        testo += " " + TraduciStringa(61448);
    } else if (tipo == PASSO_ENTE) {
        testo += ": " + TraduciStringa(61451);
        // A command with a single step needs no ordinal.
        testo += " " + (PassoIniziale == 0 ? CString() : ordinale(PassiDati()));
        // The low 12 bits hold the entity kinds the step accepts. A step of 0x8006 leaves 6, that
        // is bits 2 and 4, and adds strings 61455 and 61458; with all 12 bits set one general word
        // stands for the whole list.
        const int maschera = Passi[IndicePasso] & 0xFFF;
        if (maschera == 0xFFF) {
            testo += " " + TraduciStringa(61449);
        } else {
            static const struct { int bit; UINT id; } kParole[] = {
                {1, 61448}, {2, 61455}, {0x80, 62853}, {0x10, 61456}, {4, 61458},
                {8, 61459}, {0x200, 62722}, {0x20, 62851}, {0x100, 62852},
            };
            for (const auto& p : kParole)
                if (maschera & p.bit) testo += " " + TraduciStringa(p.id);
        }
    }
    if (CorniceComandi().testoStato) CorniceComandi().testoStato(testo);
    TestoDaAggiornare = false;
    return testo;
}

// Limits the time that idle passes spend on counting. A count longer than 2 ms puts the next one
// off by ten times its cost, so 30 ms of counting is followed by a pause of 300 ms. A change of
// document is counted at once.
void CGestoreComandi::RicontaSelezione(CVantrelDoc& doc)
{
    using Orologio = std::chrono::steady_clock;
    // One put off asks for its own idle pass when it falls due: the loop runs no idle work of itself.
    if (const Orologio::time_point adesso = Orologio::now(); &doc == documentoContato && adesso < prossimoConteggio) {
        // Rounded up, because a pass that came a fraction of a millisecond early would find the
        // count not yet due and be put off again.
        const auto attesa = std::chrono::ceil<std::chrono::milliseconds>(prossimoConteggio - adesso);
        if (CWinApp* app = AfxGetApp()) app->RichiediInattivita(static_cast<DWORD>(attesa.count()));
        return;
    }
    const Orologio::time_point inizio = Orologio::now();
    doc.AggiornaSelezione(false);
    const Orologio::time_point fine = Orologio::now();
    const Orologio::duration costo = fine - inizio;
    // After a cheap count the due time is already reached, so the next pass counts again.
    prossimoConteggio = costo > std::chrono::milliseconds(2) ? fine + costo * 10 : fine;
    documentoContato = &doc;
}

// Refreshes during idle time whatever the current command shows live. The order of the tests
// matters: the Navigator comes before the snap modes, so it keeps its own value under them too.
// The snap and selection branches return early; the others end by drawing the preview again.
void CGestoreComandi::ValoriCorrenti()
{
    if (NavigatoreAttivo()) {
        if (Comando == 33061) ValoreNavigatoreTangente();
    } else if (Comando == ID_RAGGIO_TANGENZA) {
        EnteVivo();
    } else if (BasePunto == BP_AUTOMATICO || BasePunto == BP_GRAVITATO) {
        // Repeats the last cursor position, so that the snap search runs again although the mouse
        // is still.
        if (Vista) MuoviCursore(Vista, PuntoCursore, true);
        return;
    } else if (ComandoSelezione(Comando)) {
        CVantrelDoc* doc = Vista ? Vista->GetDocument() : Documento;
        if (!doc) return;
        const int prima = doc->contaSelezionati;
        RicontaSelezione(*doc);
        // Stops when nothing has changed since the values were last shown. Comparing prima with
        // selezioneNota as well catches a count that was altered elsewhere between two passes.
        if (doc == documentoSelezioneNota && doc->contaSelezionati == prima && prima == selezioneNota) return;
        documentoSelezioneNota = doc;
        selezioneNota = doc->contaSelezionati;
        if (doc->contaSelezionati > 0) {
            TestoValore = TraduciStringa(32999);
            ValoreCorrente = doc->contaSelezionati;
        } else {
            // With nothing selected, the width and height of the drawing are shown in place of the
            // count.
            const CQuadrotto q = doc->IngombroTotale(false);
            TestoValore.Format("[X]=%s [Y]=%s", FormattaNumero(q.Larghezza(), true).GetString(),
                               FormattaNumero(q.Altezza(), true).GetString());
            ValoreCorrente = 0;
        }
        return;
    } else if ((Comando == 33070 || Comando == 33071) && (BasePunto == BP_FINE_ENTE || BasePunto == BP_META_ENTE)) {
        EnteVivo();
    }
    DisegnaAnteprima(Vista, true, false);
}

// Looks for the entity under the point of a step and stores it in EntiPasso when it differs from
// the one there. It only erases the old preview; ValoriCorrenti draws the new one after it
// returns.
void CGestoreComandi::EnteVivo()
{
    CVantrelDoc* doc = Documento;
    const int i = Comando == ID_RAGGIO_TANGENZA ? PassoIniziale : IndicePasso;
    // The indices are tested before Passi is read, since both are -1 when no step is set.
    if (!doc || IndicePasso < 0 || i < 0 || !(Passi[i] & PASSO_PUNTO)) return;
    CPuntoXYZ punto = PuntiPasso[i];
    const CQuadrotto visibile = Vista ? Vista->RettangoloVisibile() : CQuadrotto();
    // Blocks are masked out of the filter, so the search asks for the other kinds only.
    CEnte* e = doc->CercaEnte(punto, Vista ? &visibile : nullptr, FiltroTipi & ~ENTE_BLOCCO, 1, false, LivelloRicerca(),
                              FiltroColore != 0, false, 0, 0, -1);
    // Leaving here when the entity is the same avoids erasing and redrawing the preview at each
    // idle pass.
    if (e == EntiPasso[i]) return;
    // The picture follows the entity: erased with the old one, drawn with the new one.
    DisegnaAnteprima(nullptr, true, true);
    EntiPasso[i] = e;
}
