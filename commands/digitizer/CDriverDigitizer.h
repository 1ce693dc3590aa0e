// A digitizer tablet on a serial port: its settings in the registry, its read loop on the reader
// thread and the readings it passes to the main window as command 1025.
#pragma once

#include <atomic>
#include <functional>

#include "commands/digitizer/CodaTestDigitizer.h"
#include "commands/digitizer/DecodificaDigitizer.h"
#include "commands/digitizer/LetturaDigitizer.h"
#include "commands/digitizer/ParametriComm.h"
#include "platform/core/CMutex.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class CDriverDigitizer : public CObject
{
public:
    CDriverDigitizer();
    // Stores the settings.
    ~CDriverDigitizer() override;

    // The read loop (reader thread); runs until the port pointer is cleared. Always 0.
    virtual int CicloLettura() { return 0; }
    // User-interface thread: returns once a started loop has ended.
    void FermaLettura();
    // Before the thread starts: the port the loop reads and the window it posts to.
    void PreparaLettura(HANDLE* porta, HWND principale);
    // The thread could not start: no loop to wait for.
    void AnnullaLettura();
    static UINT EseguiLettura(void* driver);

    void AttivaTest(CodaTestDigitizer* coda) { m_test = coda; }
    void DisattivaTest() { m_test = nullptr; }
    bool InTest() const { return m_test.load() != nullptr; }

    void LeggiImpostazioni();
    void ScriviImpostazioni();
    // Scales a raw reading and passes it on unless the filter drops it.
    void SegnalaPunto(char tasto, double x, double y);

    CString m_sNomeDispositivo;
    ParametriComm m_Parametri;
    ParametriComm m_ParametriDefault;
    double ScalaX = 1.0, ScalaY = 1.0, OrigineX = 0.0, OrigineY = 0.0;
    WORD m_nBitmap = 0;
    CString m_sTasti[4];
    CString m_sInfo;

protected:
    using Decodifica = std::function<void(const char*, std::size_t, digitizer::EventiDigitizer&)>;
    // The loop every model runs with its decoder; `inizio` (under the port lock) may write to the tablet.
    int Ciclo(const Decodifica& decodifica, const std::function<void(HANDLE)>& inizio = {});
    void Consegna(const digitizer::EventiDigitizer& eventi);
    digitizer::ScalaDigitizer Scala() const { return {ScalaX, ScalaY, OrigineX, OrigineY}; }
    void ImpostaModello(const char* nome, int parita, int handShake, int bit, double scala, WORD bitmap,
                        const UINT tasti[4], const char* info);

private:
    void Passa(const LetturaDigitizer& l, bool ancheInTest);

    char m_cTastoPrecedente = '1';
    double m_dXPrecedente = 0.0, m_dYPrecedente = 0.0;
    std::atomic<CodaTestDigitizer*> m_test{nullptr};
    HANDLE* m_pPorta = nullptr;
    HWND m_hPrincipale = nullptr;
    CMutex m_LockPorta;
    CMutex m_LockStato;
    bool m_bTerminato = true;
};

class CDigitizerCoopmes : public CDriverDigitizer
{
public:
    CDigitizerCoopmes();
    int CicloLettura() override;
};
class CDigitizerNeolt : public CDriverDigitizer
{
public:
    CDigitizerNeolt();
    int CicloLettura() override;
};
class CDigitizerSummaBinario : public CDriverDigitizer
{
public:
    CDigitizerSummaBinario();
    int CicloLettura() override;
};
class CDigitizerWintrax : public CDriverDigitizer
{
public:
    CDigitizerWintrax();
    int CicloLettura() override;
};
class CDigitizerWacom : public CDriverDigitizer
{
public:
    CDigitizerWacom();
    int CicloLettura() override;
};
class CDigitizerSummaAscii : public CDriverDigitizer
{
public:
    CDigitizerSummaAscii();
    int CicloLettura() override;
};

// Pictures of the tablets shown in the digitizer dialog.
constexpr WORD IDB_DIGITIZER_NEOLT = 574;
constexpr WORD IDB_DIGITIZER_SUMMA = 569;
constexpr WORD IDB_DIGITIZER_WACOM = 570;
