// Scanners. The program's scanner connection keeps the shape it had with TWAIN (choose a source,
// acquire a number of pages, one picture per page handed to the main window as command 1029),
// while the pictures come from SANE: a worker thread reads each page whole and only posts the
// command; ESC cancels and no partial picture is delivered.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CxImageZev;
struct MSG;

constexpr UINT ID_IMMAGINE_SCANNER = 1029;

class CTwain
{
public:
    explicit CTwain(HWND genitore = nullptr);
    virtual ~CTwain();
    CTwain(const CTwain&) = delete;
    CTwain& operator=(const CTwain&) = delete;

    // Opens the scanner library for the window that receives the pictures; true when it is open.
    bool Inizializza(HWND finestra);
    // Cancels a running scan, waits for it and closes the library; false when nothing was open.
    bool Rilascia();
    // The sources there are (SANE device names).
    std::vector<CString> Sorgenti();
    // The default source: the one stored under "WebCam\Twain" "Sorgente" when it is listed, else
    // the first listed; with it the stored "Origine" (the device's "source" option: flatbed,
    // feeder...). Grabs take it without asking.
    bool SorgentePredefinita();
    // The selection window: every device with each value of its "source" option, the stored one
    // preselected; the choice is stored. Cancelled: false, the default source stays chosen.
    virtual bool SelezionaSorgente();
    // The values of a device's "source" option (empty when it has none or cannot be opened).
    std::vector<CString> Origini(const CString& sorgente);
    const CString& Origine() const { return m_origine; }
    // Starts reading numero pages (at least one) from the chosen source; false when no source is
    // chosen, it cannot be opened or a scan already runs.
    bool Acquisisci(int numero);
    // Stops the running scan; the page being read is dropped.
    void Annulla();
    // A message of the program's thread: ESC while a scan runs cancels it (true: taken).
    bool ElaboraMessaggio(const MSG* messaggio);
    // Waits for the running scan to end (tests and closing); true when none runs.
    bool Attendi(int millisecondi);

    bool ManagerCaricato() const { return m_caricato; }
    bool ManagerAperto() const { return m_caricato; }
    bool SorgenteScelta() const { return !m_sorgente.IsEmpty(); }
    bool SorgenteAbilitata() const { return m_inCorso.load(); }
    const CString& NomeSorgente() const { return m_sorgente; }
    void ImpostaSorgente(const CString& nome) { m_sorgente = nome; }
    // The SANE status of the last failed step (0: none), and its text.
    int UltimoCodice() const { return m_ultimoCodice.load(); }
    CString UltimoErrore() const;

protected:
    // One page read whole (on the worker thread).
    virtual void ImmagineRicevuta(std::unique_ptr<CxImageZev> immagine) = 0;
    HWND Genitore() const { return m_genitore; }

private:
    void Lavora(CString sorgente, CString origine, int numero);
    void Unisci();

    HWND m_genitore = nullptr;
    bool m_caricato = false;
    CString m_sorgente;
    CString m_origine;
    std::thread m_lavoro;
    std::atomic<bool> m_inCorso{false};
    std::atomic<bool> m_annullato{false};
    std::atomic<int> m_ultimoCodice{0};
    std::mutex m_maniglia; // guards the open device handle against a concurrent cancel
    void* m_dispositivo = nullptr;
};

class CScannerTwain : public CTwain
{
public:
    CScannerTwain() = default;
    ~CScannerTwain() override;
    // The last picture received, handed over (null when none arrived since the last call).
    std::unique_ptr<CxImageZev> PrendiImmagine();
    int ImmaginiRicevute() const { return m_ricevute.load(); }
    // Set by the frame while the camera configuration dialog is open: 1029 then goes to it.
    bool Calibrazione = false;

protected:
    void ImmagineRicevuta(std::unique_ptr<CxImageZev> immagine) override;

private:
    std::mutex m_protezione;
    std::unique_ptr<CxImageZev> m_ricevuta;
    std::atomic<int> m_ricevute{0};
};

// The main frame's scanner connection, for the program's whole life.
CScannerTwain& ScannerCornice();

// A page of SANE data into a picture: grey or colour, 1, 8 or 16 bits a sample, rows from the top.
// Null when the format is not one of those or the data is short.
std::unique_ptr<CxImageZev> ImmagineDaPaginaSane(int formato, int profondita, int larghezza, int byteRiga,
                                                 int righe, const std::vector<unsigned char>& dati);
