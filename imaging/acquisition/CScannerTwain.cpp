/*
 * Reads pages from a SANE device on a worker thread and turns them into 24-bit pictures that the
 * window's thread collects. A scan needs Inizializza first and then a source. Acquisisci starts
 * Lavora, which opens the device, gathers the bytes of a page and passes the finished picture to
 * the virtual ImmagineRicevuta. CScannerTwain keeps the newest picture and posts a command, on
 * which PrendiImmagine can fetch it. The threads share atomics for the running, cancelled and
 * error state, and mutexes for the device handle and the waiting picture.
 */
#include "imaging/acquisition/CScannerTwain.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <chrono>
#include <cstring>

#include "imaging/image/CxImageZev.h"
#include "integration/Traduzione.h"
#include "ui/ListaPulsanti.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Messaggi.h"

namespace {

// SANE is opened once for the process and stays open: its backends keep their state (and the
// configuration folder they read) for the process's life.
std::mutex g_saneProtezione;
// Read and written only under g_saneProtezione.
bool g_saneAperto = false;

// A failed sane_init is not remembered: the flag stays false and the next call tries again.
bool ApriSane()
{
    std::lock_guard<std::mutex> l(g_saneProtezione);
    if (!g_saneAperto) {
        SANE_Int versione = 0;
        g_saneAperto = sane_init(&versione, nullptr) == SANE_STATUS_GOOD;
    }
    return g_saneAperto;
}

// 16-bit samples come in the machine's order; the top byte is kept.
BYTE CampioneSane(const unsigned char* riga, int indice, int profondita)
{
    if (profondita == 8) return riga[indice];
    std::uint16_t v = 0;
    std::memcpy(&v, riga + 2 * indice, 2);
    // Shifting the value, not picking a byte, works in either byte order: 0xABCD gives 0xAB.
    return static_cast<BYTE>(v >> 8);
}

// The device's "source" option set to the chosen value; a value it no longer offers is left.
void ImpostaOrigineSane(SANE_Handle h, const CString& origine)
{
    // Option 0 of a SANE device holds the number of options, itself included, so the real ones run
    // from 1 to conta - 1.
    SANE_Int conta = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &conta, nullptr) != SANE_STATUS_GOOD) return;
    for (SANE_Int i = 1; i < conta; ++i) {
        const SANE_Option_Descriptor* o = sane_get_option_descriptor(h, i);
        if (!o || !o->name || std::strcmp(o->name, SANE_NAME_SCAN_SOURCE) != 0 || o->type != SANE_TYPE_STRING) continue;
        if (o->size <= 0) return;
        std::vector<char> valore(static_cast<size_t>(o->size), '\0');
        // The buffer has the size the option declares and starts as zeros. Copying at most size -
        // 1 characters keeps the last zero, so a longer name is cut but still terminated.
        std::strncpy(valore.data(), origine.GetString(), valore.size() - 1);
        sane_control_option(h, i, SANE_ACTION_SET_VALUE, valore.data(), nullptr);
        return;
    }
}

} // namespace

// Checks the layout against the data before touching a pixel, so the copy loop needs no bounds
// tests. Single-colour frames of a three-pass scan are refused, as is colour at 1 bit.
std::unique_ptr<CxImageZev> ImmagineDaPaginaSane(int formato, int profondita, int larghezza, int byteRiga, int righe,
                                                 const std::vector<unsigned char>& dati)
{
    const bool colore = formato == SANE_FRAME_RGB;
    if (!colore && formato != SANE_FRAME_GRAY) return nullptr;
    if (profondita != 1 && profondita != 8 && profondita != 16) return nullptr;
    if (colore && profondita == 1) return nullptr;
    if (larghezza <= 0 || righe <= 0 || byteRiga <= 0) return nullptr;
    const long long campioni = static_cast<long long>(larghezza) * (colore ? 3 : 1);
    // Bytes a row needs at least: 10 pixels at 1 bit take (10 + 7) / 8 = 2, and 100 colour pixels
    // at 16 bits take 300 * 2 = 600. A longer byteRiga is accepted as padding.
    const long long necessari = profondita == 1 ? (larghezza + 7) / 8 : campioni * (profondita / 8);
    if (necessari > byteRiga) return nullptr;
    // Multiplied as long long, because the product of two large ints could overflow and pass the
    // test.
    if (static_cast<long long>(byteRiga) * righe > static_cast<long long>(dati.size())) return nullptr;
    auto immagine = std::make_unique<CxImageZev>();
    if (!immagine->Create(static_cast<DWORD>(larghezza), static_cast<DWORD>(righe), 24)) return nullptr;
    for (int y = 0; y < righe; ++y) {
        const unsigned char* riga = dati.data() + static_cast<size_t>(y) * static_cast<size_t>(byteRiga);
        // The kit counts rows from the bottom.
        BYTE* d = immagine->GetBits(static_cast<DWORD>(righe - 1 - y));
        for (int x = 0; x < larghezza; ++x, d += 3) {
            BYTE r, g, b;
            // Pixels are packed from the top bit down: x = 10 is read from byte 1 with mask 0x20.
            if (profondita == 1) {
                // SANE's line art: a set bit is black.
                r = g = b = (riga[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
            } else if (colore) {
                r = CampioneSane(riga, 3 * x, profondita);
                g = CampioneSane(riga, 3 * x + 1, profondita);
                b = CampioneSane(riga, 3 * x + 2, profondita);
            } else {
                r = g = b = CampioneSane(riga, x, profondita);
            }
            // The picture stores blue first, and grey pages fill all three bytes alike.
            d[0] = b;
            d[1] = g;
            d[2] = r;
        }
    }
    return immagine;
}

CTwain::CTwain(HWND genitore)
{
    if (genitore) Inizializza(genitore);
}

// By now a derived object's part is gone, and the worker calls a pure virtual method. A derived
// class must therefore call Rilascia in its own destructor; this second call then finds nothing to
// do.
CTwain::~CTwain() { Rilascia(); }

bool CTwain::Inizializza(HWND finestra)
{
    // A second call keeps the first window, even when it is given another one.
    if (m_caricato) return true;
    m_genitore = finestra;
    m_caricato = ApriSane();
    if (!m_caricato) m_ultimoCodice = SANE_STATUS_INVAL;
    return m_caricato;
}

bool CTwain::Rilascia()
{
    if (!m_caricato) return false;
    // Cancelling first keeps the join from waiting for all the remaining pages. The window is
    // cleared only after the join, since the worker still reads it when a picture arrives.
    Annulla();
    Unisci();
    m_caricato = false;
    m_genitore = nullptr;
    m_sorgente.Empty();
    return true;
}

std::vector<CString> CTwain::Sorgenti()
{
    std::vector<CString> nomi;
    if (!m_caricato) return nomi;
    const SANE_Device** elenco = nullptr;
    // SANE_TRUE asks for local devices only. The list belongs to SANE and ends with a null
    // pointer.
    const SANE_Status s = sane_get_devices(&elenco, SANE_TRUE);
    if (s != SANE_STATUS_GOOD || !elenco) {
        m_ultimoCodice = s;
        return nomi;
    }
    for (int i = 0; elenco[i]; ++i)
        if (elenco[i]->name) nomi.emplace_back(elenco[i]->name);
    return nomi;
}

// Queries the devices anew and overwrites both the source and its origin. The stored origin is
// used only with the stored device; the fallback to the first device leaves it empty.
bool CTwain::SorgentePredefinita()
{
    const std::vector<CString> sorgenti = Sorgenti();
    CString preferita, origine;
    if (CWinApp* app = AfxGetApp()) {
        preferita = app->GetProfileString("WebCam\\Twain", "Sorgente", "");
        origine = app->GetProfileString("WebCam\\Twain", "Origine", "");
    }
    m_sorgente.Empty();
    m_origine.Empty();
    for (const CString& s : sorgenti)
        if (s == preferita) {
            m_sorgente = s;
            m_origine = origine;
        }
    if (m_sorgente.IsEmpty() && !sorgenti.empty()) m_sorgente = sorgenti.front();
    return !m_sorgente.IsEmpty();
}

std::vector<CString> CTwain::Origini(const CString& sorgente)
{
    std::vector<CString> valori;
    // While a scan runs the device is not opened a second time, so the answer is empty even for a
    // device that has origins.
    if (!m_caricato || m_inCorso.load()) return valori;
    SANE_Handle h = nullptr;
    if (sane_open(sorgente.GetString(), &h) != SANE_STATUS_GOOD) return valori;
    SANE_Int conta = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &conta, nullptr) == SANE_STATUS_GOOD)
        for (SANE_Int i = 1; i < conta; ++i) {
            const SANE_Option_Descriptor* o = sane_get_option_descriptor(h, i);
            if (!o || !o->name || std::strcmp(o->name, SANE_NAME_SCAN_SOURCE) != 0) continue;
            // The constraint is a union: string_list may be read only when the type says it is a
            // string list.
            if (o->type == SANE_TYPE_STRING && o->constraint_type == SANE_CONSTRAINT_STRING_LIST && SANE_OPTION_IS_ACTIVE(o->cap))
                for (const SANE_String_Const* v = o->constraint.string_list; v && *v; ++v) valori.emplace_back(*v);
            break;
        }
    sane_close(h);
    return valori;
}

bool CTwain::SelezionaSorgente()
{
    // A default first: it stays chosen when the window is cancelled.
    SorgentePredefinita();
    struct Voce
    {
        CString sorgente, origine;
    };
    // Kept in the same order as the buttons, so the chosen index leads straight back to the device
    // and origin. A device with two origins gives two entries; one without any gives a single
    // entry with an empty origin.
    std::vector<Voce> voci;
    for (const CString& s : Sorgenti()) {
        const std::vector<CString> origini = Origini(s);
        if (origini.empty()) voci.push_back({s, CString()});
        for (const CString& o : origini) voci.push_back({s, o});
    }
    if (voci.empty()) return false;
    CListaPulsanti lista(AfxGetMainWnd());
    for (const Voce& v : voci) lista.AggiungiPulsante(v.origine.IsEmpty() ? v.sorgente : v.sorgente + " - " + v.origine, 0);
    lista.m_strTitolo = TraduciTesto("Seleziona sorgente");
    // Must be composed exactly like the button texts, or nothing matches the preselection.
    lista.m_strPreselezionato = m_origine.IsEmpty() ? m_sorgente : m_sorgente + " - " + m_origine;
    if (lista.DoModal() != IDOK || lista.m_nScelto < 0 || lista.m_nScelto >= static_cast<int>(voci.size())) return false;
    const Voce& scelta = voci[static_cast<size_t>(lista.m_nScelto)];
    m_sorgente = scelta.sorgente;
    m_origine = scelta.origine;
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileString("WebCam\\Twain", "Sorgente", m_sorgente);
        app->WriteProfileString("WebCam\\Twain", "Origine", m_origine);
    }
    return true;
}

bool CTwain::Acquisisci(int numero)
{
    if (!m_caricato || m_sorgente.IsEmpty() || m_inCorso.load()) return false;
    // A finished worker is still joinable, and assigning a new thread over a joinable one would
    // end the program.
    Unisci();
    m_annullato = false;
    // Set here and not in the worker, so that Attendi called straight afterwards cannot take the
    // scan for finished.
    m_inCorso = true;
    // The worker gets its own copies of the strings, so a later change of source does not touch a
    // running scan.
    m_lavoro = std::thread(&CTwain::Lavora, this, m_sorgente, m_origine, numero < 1 ? 1 : numero);
    return true;
}

void CTwain::Annulla()
{
    // The flag goes first: if the worker has not published its handle yet there is nothing to
    // cancel, but its page loop sees the flag and reads nothing.
    m_annullato = true;
    std::lock_guard<std::mutex> l(m_maniglia);
    // SANE lets a scan be cancelled from another thread while it is being read.
    if (m_dispositivo) sane_cancel(static_cast<SANE_Handle>(m_dispositivo));
}

bool CTwain::ElaboraMessaggio(const MSG* messaggio)
{
    // ESC is taken only during a scan; otherwise it is left to the program's usual handling.
    if (!messaggio || !m_inCorso.load()) return false;
    if (messaggio->message == WM_KEYDOWN && messaggio->wParam == VK_ESCAPE) {
        Annulla();
        return true;
    }
    return false;
}

// Polls every 5 ms and joins the worker once it is done. On timeout the scan goes on, and with 0
// it only reports whether one is running.
bool CTwain::Attendi(int millisecondi)
{
    const auto fine = std::chrono::steady_clock::now() + std::chrono::milliseconds(millisecondi);
    while (m_inCorso.load()) {
        if (std::chrono::steady_clock::now() >= fine) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Unisci();
    return true;
}

void CTwain::Unisci()
{
    if (m_lavoro.joinable()) m_lavoro.join();
}

CString CTwain::UltimoErrore() const
{
    // The code stays until another failure overwrites it; a later successful scan does not clear
    // it.
    const int codice = m_ultimoCodice.load();
    return codice == 0 ? CString() : CString(sane_strstatus(static_cast<SANE_Status>(codice)));
}

// Body of the worker thread. It alone opens, reads and closes the device of a scan, and every way
// out clears m_inCorso last.
void CTwain::Lavora(CString sorgente, CString origine, int numero)
{
    SANE_Handle h = nullptr;
    SANE_Status s = sane_open(sorgente.GetString(), &h);
    if (s != SANE_STATUS_GOOD) {
        m_ultimoCodice = s;
        m_inCorso = false;
        return;
    }
    if (!origine.IsEmpty()) ImpostaOrigineSane(h, origine);
    {
        // Published under the lock only once the device is open and its origin set; from here on
        // Annulla can interrupt a read.
        std::lock_guard<std::mutex> l(m_maniglia);
        m_dispositivo = h;
    }
    std::vector<unsigned char> dati;
    for (int pagina = 0; pagina < numero && !m_annullato.load(); ++pagina) {
        s = sane_start(h);
        if (s != SANE_STATUS_GOOD) {
            // A feeder out of paper ends the pages; anything else is a failure.
            if (s != SANE_STATUS_NO_DOCS || pagina == 0) m_ultimoCodice = s;
            break;
        }
        // Asked after sane_start, when SANE gives the real values of the frame and not an
        // estimate.
        SANE_Parameters p{};
        s = sane_get_parameters(h, &p);
        if (s != SANE_STATUS_GOOD) {
            m_ultimoCodice = s;
            sane_cancel(h);
            break;
        }
        dati.clear();
        // lines is -1 when the height is unknown; the buffer then grows as the blocks come.
        if (p.lines > 0) dati.reserve(static_cast<size_t>(p.bytes_per_line) * static_cast<size_t>(p.lines));
        unsigned char blocco[65536];
        for (;;) {
            SANE_Int letti = 0;
            s = sane_read(h, blocco, sizeof blocco, &letti);
            if (s != SANE_STATUS_GOOD) break;
            dati.insert(dati.end(), blocco, blocco + letti);
        }
        // Ends the frame however the read loop was left, at the end of the data as well as after
        // an error.
        sane_cancel(h);
        // A cancel can arrive just as the last block is read, so the flag is tested even when the
        // page is complete.
        if (s != SANE_STATUS_EOF || m_annullato.load()) {
            if (s != SANE_STATUS_EOF) m_ultimoCodice = s;
            break; // no partial picture
        }
        // A hand scanner does not know its lines beforehand: they are what came.
        const int righe = p.lines > 0 ? p.lines : (p.bytes_per_line > 0 ? static_cast<int>(dati.size() / static_cast<size_t>(p.bytes_per_line)) : 0);
        // With an unknown height, 10050 bytes at 100 a row make 100 rows, and the 50 left over are
        // ignored.
        auto immagine = ImmagineDaPaginaSane(p.format, p.depth, p.pixels_per_line, p.bytes_per_line, righe, dati);
        if (!immagine) {
            m_ultimoCodice = SANE_STATUS_UNSUPPORTED;
            break;
        }
        ImmagineRicevuta(std::move(immagine));
    }
    {
        // Cleared before sane_close, so that Annulla can never cancel a handle already closed.
        std::lock_guard<std::mutex> l(m_maniglia);
        m_dispositivo = nullptr;
    }
    sane_close(h);
    m_inCorso = false;
}

// Stops the worker while the mutex and the picture it writes to still exist.
CScannerTwain::~CScannerTwain() { Rilascia(); }

std::unique_ptr<CxImageZev> CScannerTwain::PrendiImmagine()
{
    std::lock_guard<std::mutex> l(m_protezione);
    // Moving out leaves the member null, so a second call without a new page returns null.
    return std::move(m_ricevuta);
}

// Runs on the worker thread.
void CScannerTwain::ImmagineRicevuta(std::unique_ptr<CxImageZev> immagine)
{
    {
        std::lock_guard<std::mutex> l(m_protezione);
        // A picture nobody took yet is replaced by the newer one.
        m_ricevuta = std::move(immagine);
    }
    ++m_ricevute;
    // Posted after the picture is stored and outside the lock, without waiting for the window. If
    // two pages arrive before the first command is handled, that command takes the second page and
    // the next one finds null.
    if (Genitore()) ::PostMessage(Genitore(), WM_COMMAND, ID_IMMAGINE_SCANNER, 0);
}

CScannerTwain& ScannerCornice()
{
    // Built on first use without a window, so Inizializza must be called before it can scan.
    static CScannerTwain scanner;
    return scanner;
}
