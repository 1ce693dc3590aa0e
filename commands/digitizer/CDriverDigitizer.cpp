/*
 * Runs the read loop of a serial tablet on a reader thread and turns its bytes into readings for
 * the program. Each model's constructor sets its defaults and loads the stored settings; its
 * CicloLettura keeps the decoder state and hands the decoder to Ciclo. From there bytes become
 * events, Consegna routes them, and Passa stores a reading and announces it. PreparaLettura must
 * come before the thread starts, and FermaLettura before the port is closed. The port pointer and
 * the end flag are shared between the threads, each under its own lock.
 */
#include "commands/digitizer/CDriverDigitizer.h"

#include <cmath>
#include <vector>

#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWnd.h"

using namespace digitizer;

namespace {

// How long the loop waits on an idle port before it looks at the stop request again.
constexpr DWORD kAttesaPorta = 50;
// Limits one read, not the stream: with 10000 bytes waiting, 8192 are read now and the rest on the
// next turn.
constexpr DWORD kMassimoLettura = 8192;

// The translated string-table entry; the program's own text where the table lacks it.
CString Testo(UINT id, const char* predefinito)
{
    CString s = TraduciStringa(id);
    return s.IsEmpty() ? TraduciTesto(predefinito) : s;
}

CString Reale(double v)
{
    // Six decimals are kept, so a scale of 0.0508000000002032 is stored as 0.050800.
    CString s(FormattaC("%f", v).c_str());
    return s;
}

} // namespace

CDriverDigitizer::CDriverDigitizer() = default;

CDriverDigitizer::~CDriverDigitizer() { ScriviImpostazioni(); }

// Sets the defaults first and then lets LeggiImpostazioni replace them with stored values, since
// that method falls back on what is already in the fields. The name must be set before it too, as
// it selects the profile section. The bit count is kept less 4: 7 becomes 3 and 8 becomes 4.
void CDriverDigitizer::ImpostaModello(const char* nome, int parita, int handShake, int bit, double scala, WORD bitmap,
                                      const UINT tasti[4], const char* info)
{
    m_sNomeDispositivo = nome;
    m_ParametriDefault = ParametriComm{1, 10, 0, parita, handShake, bit - 4};
    m_Parametri = m_ParametriDefault;
    ScalaX = ScalaY = scala;
    m_nBitmap = bitmap;
    static const struct
    {
        UINT id;
        const char* testo;
    } kTesti[] = {{62797, "OK"}, {62798, "Aggiorna"}, {62799, "Origine"}, {62769, "Annulla"}, {62795, "Tasto ESC"}, {62796, "Tasto FINE"}};
    // An id absent from the table, such as 0, leaves its label empty, and so does a null tasti.
    for (int i = 0; i < 4; ++i)
        for (const auto& t : kTesti)
            if (tasti && tasti[i] == t.id) m_sTasti[i] = Testo(t.id, t.testo);
    m_sInfo = info ? info : "";
    LeggiImpostazioni();
}

void CDriverDigitizer::LeggiImpostazioni()
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    // Without a profile the model's defaults stay in force.
    if (!profilo) return;
    const char* sezione = m_sNomeDispositivo;
    const ParametriComm& d = m_ParametriDefault;
    ParametriComm letti;
    letti.Porta = static_cast<std::int32_t>(profilo->GetProfileInt(sezione, "Port", d.Porta));
    letti.BaudRate = static_cast<std::int32_t>(profilo->GetProfileInt(sezione, "BaudRate", d.BaudRate));
    letti.Stop = static_cast<std::int32_t>(profilo->GetProfileInt(sezione, "Stop", d.Stop));
    letti.Parita = static_cast<std::int32_t>(profilo->GetProfileInt(sezione, "Parity", d.Parita));
    letti.HandShake = static_cast<std::int32_t>(profilo->GetProfileInt(sezione, "HandShake", d.HandShake));
    letti.Bit = static_cast<std::int32_t>(profilo->GetProfileInt(sezione, "Bit", d.Bit));
    m_Parametri = LimitaParametri(letti, d);
    auto reale = [&](const char* chiave, double& valore) {
        // The present value serves as the default, so a missing entry leaves the scale or origin
        // as it was, to six decimals.
        const double v = LeggiDoubleC(profilo->GetProfileString(sezione, chiave, Reale(valore)));
        // An infinite or NaN entry is ignored; it would spoil each coordinate computed with it.
        if (std::isfinite(v)) valore = v;
    };
    reale("ScalaX", ScalaX);
    reale("ScalaY", ScalaY);
    reale("OrigineX", OrigineX);
    reale("OrigineY", OrigineY);
}

void CDriverDigitizer::ScriviImpostazioni()
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    // A driver that was never given a model has no name, hence no section to write to; the
    // destructor comes through here as well.
    if (!profilo || m_sNomeDispositivo.IsEmpty()) return;
    const char* sezione = m_sNomeDispositivo;
    profilo->WriteProfileInt(sezione, "Port", m_Parametri.Porta);
    profilo->WriteProfileInt(sezione, "BaudRate", m_Parametri.BaudRate);
    profilo->WriteProfileInt(sezione, "Stop", m_Parametri.Stop);
    profilo->WriteProfileInt(sezione, "Parity", m_Parametri.Parita);
    profilo->WriteProfileInt(sezione, "HandShake", m_Parametri.HandShake);
    profilo->WriteProfileInt(sezione, "Bit", m_Parametri.Bit);
    profilo->WriteProfileString(sezione, "ScalaX", Reale(ScalaX));
    profilo->WriteProfileString(sezione, "ScalaY", Reale(ScalaY));
    profilo->WriteProfileString(sezione, "OrigineX", Reale(OrigineX));
    profilo->WriteProfileString(sezione, "OrigineY", Reale(OrigineY));
}

void CDriverDigitizer::PreparaLettura(HANDLE* porta, HWND principale)
{
    // The port lock is still held when the state lock is taken below. This is the one place that
    // holds both, so code that needs both must keep this order or risk a deadlock.
    CSingleLock p(&m_LockPorta, TRUE);
    m_pPorta = porta;
    m_hPrincipale = principale;
    // A loop is now due: a stop from here on waits for it to end.
    CSingleLock s(&m_LockStato, TRUE);
    m_bTerminato = false;
}

// Undoes PreparaLettura: with the end flag true again, a later FermaLettura returns at once
// instead of waiting for a loop that never ran.
void CDriverDigitizer::AnnullaLettura()
{
    {
        CSingleLock p(&m_LockPorta, TRUE);
        m_pPorta = nullptr;
    }
    CSingleLock s(&m_LockStato, TRUE);
    m_bTerminato = true;
}

// Asks the loop to end by clearing the port pointer, then polls the end flag every 10 ms. It must
// not be called from the reader thread, which would wait for itself. When no loop was prepared the
// flag is already true and it returns at once.
void CDriverDigitizer::FermaLettura()
{
    {
        // The loop holds the port lock only around each read, so this wait is short.
        CSingleLock p(&m_LockPorta, TRUE);
        m_pPorta = nullptr;
    }
    for (;;) {
        {
            CSingleLock s(&m_LockStato, TRUE);
            if (m_bTerminato) return;
        }
        Sleep(10);
    }
}

// Thread entry point: the argument must be a CDriverDigitizer pointer, and the virtual call picks
// the model's loop.
UINT CDriverDigitizer::EseguiLettura(void* driver)
{
    return static_cast<UINT>(static_cast<CDriverDigitizer*>(driver)->CicloLettura());
}

int CDriverDigitizer::Ciclo(const Decodifica& decodifica, const std::function<void(HANDLE)>& inizio)
{
    {
        CSingleLock s(&m_LockStato, TRUE);
        m_bTerminato = false;
    }
    std::vector<char> dati(kMassimoLettura);
    EventiDigitizer eventi;
    bool primo = true;
    for (;;) {
        HANDLE h = nullptr;
        DWORD letti = 0;
        {
            CSingleLock p(&m_LockPorta, TRUE);
            // A cleared pointer is the stop request; an empty handle behind it ends the loop too.
            // The pointer is read again on each turn, so a stop is noticed after one idle wait at
            // most plus any decoding under way.
            if (!m_pPorta || !*m_pPorta) break;
            h = *m_pPorta;
            // Runs once, before the first read, while the lock guarantees that the port has not
            // been withdrawn.
            if (primo && inizio) inizio(h);
            primo = false;
            COMSTAT stato;
            DWORD errori = 0;
            // Asks only for bytes that have already arrived, so that ReadFile has no reason to
            // wait while the port lock is held. If the query fails, letti stays 0 and the loop
            // goes on to the idle wait.
            if (ClearCommError(h, &errori, &stato) && stato.cbInQue > 0)
                ReadFile(h, dati.data(), std::min(stato.cbInQue, kMassimoLettura), &letti, nullptr);
        }
        if (letti == 0) {
            // The port stays open until the loop has ended, so it may be waited on outside the lock.
            AttendiDatiSeriale(h, kAttesaPorta);
            continue;
        }
        // Decoding and delivery happen outside the port lock, so FermaLettura can clear the
        // pointer meanwhile; the batch in hand is still delivered.
        eventi.clear();
        decodifica(dati.data(), letti, eventi);
        Consegna(eventi);
    }
    CSingleLock s(&m_LockStato, TRUE);
    // The last step of the loop, because FermaLettura returns as soon as it sees this flag and its
    // caller may then close the port.
    m_bTerminato = true;
    return 0;
}

void CDriverDigitizer::Passa(const LetturaDigitizer& l, bool ancheInTest)
{
    // Stored before the message is posted, so the reading is in place when the main window handles
    // the command.
    RecordDigitizerApplicazione().Scrivi(l);
    // The atomic pointer is read once: the user-interface thread may clear it between the check
    // and the call.
    CodaTestDigitizer* test = m_test;
    if (test && !ancheInTest)
        test->MostraPunto(l.TastoDigitizer, l.PuntoDigitizerX, l.PuntoDigitizerY);
    else if (m_hPrincipale)
        ::PostMessage(m_hPrincipale, WM_COMMAND, ID_PUNTO_DIGITIZER, 0);
}

void CDriverDigitizer::Consegna(const EventiDigitizer& eventi)
{
    for (const EventoDigitizer& e : eventi) {
        switch (e.tipo) {
        case EventoDigitizer::Riga:
            // Raw records serve the test list only; outside a test they are dropped.
            if (CodaTestDigitizer* test = m_test) test->AggiungiRiga(e.riga);
            break;
        case EventoDigitizer::Punto: Passa({e.x, e.y, e.tasto}, e.comandoAncheInTest); break;
        case EventoDigitizer::Grezzo: SegnalaPunto(e.tasto, e.x, e.y); break;
        }
    }
}

// Runs on the filter state kept in the driver, which therefore outlives a single loop. The state
// is copied back even when the reading is refused, because a jump must still move the reference.
// FiltraPunto replaces x and y with scaled values, and those are what Passa receives.
void CDriverDigitizer::SegnalaPunto(char tasto, double x, double y)
{
    FiltroPunti f{m_cTastoPrecedente, m_dXPrecedente, m_dYPrecedente};
    const bool passa = FiltraPunto(f, Scala(), tasto, x, y);
    m_cTastoPrecedente = f.tastoPrecedente;
    m_dXPrecedente = f.xPrecedente;
    m_dYPrecedente = f.yPrecedente;
    if (passa) Passa({x, y, tasto}, false);
}

// ---- the six models ----

CDigitizerCoopmes::CDigitizerCoopmes()
{
    static const UINT tasti[4] = {62799, 0, 62797, 0};
    // With the scale of 0.1 a raw 1234 becomes 123.4.
    ImpostaModello("Coopmes '88", EVENPARITY, 2, 7, 0.1, 0, tasti, "Zucor; Benson 6201");
}

int CDigitizerCoopmes::CicloLettura()
{
    // The state lives as long as the loop, so a restarted loop begins with no half-read field and
    // no offset. Scala() is called for each batch, which lets a changed scale act from the next
    // one.
    StatoCoopmes stato;
    return Ciclo([&](const char* b, std::size_t n, EventiDigitizer& e) { DecodificaCoopmes(stato, Scala(), b, n, e); });
}

CDigitizerNeolt::CDigitizerNeolt()
{
    static const UINT tasti[4] = {0, 62798, 0, 62797};
    ImpostaModello("MX DIGIT 2000 - Neolt", EVENPARITY, 2, 7, 1.0, IDB_DIGITIZER_NEOLT, tasti, nullptr);
}

int CDigitizerNeolt::CicloLettura()
{
    StatoNeolt stato;
    // This decoder takes no scale and its points skip the filter, so ScalaX and the other three
    // fields do not affect them.
    return Ciclo([&](const char* b, std::size_t n, EventiDigitizer& e) { DecodificaNeolt(stato, b, n, e); });
}

CDigitizerSummaBinario::CDigitizerSummaBinario()
{
    static const UINT tasti[4] = {62797, 62769, 62795, 62796};
    // The scale turns a raw 1000 into about 50.8.
    ImpostaModello("Summagraphics - MM BINARY 5", ODDPARITY, 1, 8, 0.0508000000002032, IDB_DIGITIZER_SUMMA, tasti,
                   "Summagraphics MM (Binary); SummaSketch III");
}

int CDigitizerSummaBinario::CicloLettura()
{
    StatoSummaBinario stato;
    // The tablet starts sending once asked with 0x40.
    return Ciclo([&](const char* b, std::size_t n, EventiDigitizer& e) { DecodificaSummaBinario(stato, b, n, e); },
                 [](HANDLE h) {
                     // Sent under the port lock as the first action of each loop, so a restarted
                     // loop asks again.
                     const char avvio = 0x40;
                     DWORD scritti = 0;
                     WriteFile(h, &avvio, 1, &scritti, nullptr);
                 });
}

CDigitizerWintrax::CDigitizerWintrax() { ImpostaModello("Wintrax", NOPARITY, 2, 7, 1.0, 0, nullptr, nullptr); }

int CDigitizerWintrax::CicloLettura()
{
    StatoWintrax stato;
    // As with Neolt, the points go out without the user's scale or origin.
    return Ciclo([&](const char* b, std::size_t n, EventiDigitizer& e) { DecodificaWintrax(stato, b, n, e); });
}

CDigitizerWacom::CDigitizerWacom()
{
    static const UINT tasti[4] = {62797, 62769, 62795, 62796};
    // The scale of 0.02 turns a raw 5000 into 100.
    ImpostaModello("Wacom", ODDPARITY, 2, 8, 0.02, IDB_DIGITIZER_WACOM, tasti, nullptr);
}

int CDigitizerWacom::CicloLettura()
{
    StatoWacom stato;
    // The decoder yields raw points; scale, origin and filter are applied later in SegnalaPunto.
    return Ciclo([&](const char* b, std::size_t n, EventiDigitizer& e) { DecodificaWacom(stato, b, n, e); });
}

CDigitizerSummaAscii::CDigitizerSummaAscii()
{
    ImpostaModello("Summagraphics - MM ASCI CR", NOPARITY, 2, 7, 1.0, 0, nullptr, nullptr);
}

int CDigitizerSummaAscii::CicloLettura()
{
    StatoSummaAscii stato;
    // The scale goes to the decoder because these points do not pass through SegnalaPunto.
    return Ciclo([&](const char* b, std::size_t n, EventiDigitizer& e) { DecodificaSummaAscii(stato, Scala(), b, n, e); });
}
