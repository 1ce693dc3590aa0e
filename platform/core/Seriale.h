// The Win32 serial-port calls, on termios. "COM1".."COM8" stay the names the program uses;
// a table maps each to a device of this system, by default the n-th standard port (/dev/ttyS<n-1>).
// Failures set GetLastError; FormatMessage gives its text.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/FileSystem.h"
#include "platform/core/WinTypes.h"

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD INFINITE = 0xFFFFFFFFu;

constexpr LONG ERROR_GEN_FAILURE = 31;
constexpr LONG ERROR_NOT_SUPPORTED = 50;
constexpr LONG ERROR_BUSY = 170;

constexpr BYTE NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4;
constexpr BYTE ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;
constexpr DWORD DTR_CONTROL_DISABLE = 0, DTR_CONTROL_ENABLE = 1, DTR_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_DISABLE = 0, RTS_CONTROL_ENABLE = 1, RTS_CONTROL_HANDSHAKE = 2, RTS_CONTROL_TOGGLE = 3;

struct DCB
{
    DWORD DCBlength = sizeof(DCB);
    DWORD BaudRate = 0;
    DWORD fBinary : 1;
    DWORD fParity : 1;
    DWORD fOutxCtsFlow : 1;
    DWORD fOutxDsrFlow : 1;
    DWORD fDtrControl : 2;
    DWORD fDsrSensitivity : 1;
    DWORD fTXContinueOnXoff : 1;
    DWORD fOutX : 1;
    DWORD fInX : 1;
    DWORD fErrorChar : 1;
    DWORD fNull : 1;
    DWORD fRtsControl : 2;
    DWORD fAbortOnError : 1;
    DWORD fDummy2 : 17;
    WORD wReserved = 0;
    WORD XonLim = 0;
    WORD XoffLim = 0;
    BYTE ByteSize = 8;
    BYTE Parity = NOPARITY;
    BYTE StopBits = ONESTOPBIT;
    char XonChar = 0x11;
    char XoffChar = 0x13;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
    WORD wReserved1 = 0;
    DCB()
        : fBinary(1), fParity(0), fOutxCtsFlow(0), fOutxDsrFlow(0), fDtrControl(0), fDsrSensitivity(0),
          fTXContinueOnXoff(0), fOutX(0), fInX(0), fErrorChar(0), fNull(0), fRtsControl(0), fAbortOnError(0), fDummy2(0)
    {
    }
};
using LPDCB = DCB*;

struct COMMCONFIG
{
    DWORD dwSize = sizeof(COMMCONFIG);
    WORD wVersion = 1;
    WORD wReserved = 0;
    DCB dcb;
    DWORD dwProviderSubType = 1;
    DWORD dwProviderOffset = 0;
    DWORD dwProviderSize = 0;
    char wcProviderData[1] = {0};
};
using LPCOMMCONFIG = COMMCONFIG*;

struct COMSTAT
{
    DWORD flags = 0;
    DWORD cbInQue = 0;
    DWORD cbOutQue = 0;
};
using LPCOMSTAT = COMSTAT*;

// The device that stands for "COM<numero>" (1-based); an empty path restores the standard port.
void ImpostaDispositivoSeriale(int numero, const char* percorso);
CString DispositivoSeriale(int numero);

// Only "COM<n>" names open; the open is exclusive (a second open fails with ERROR_SHARING_VIOLATION).
HANDLE CreateFile(const char* fileName, DWORD access, DWORD shareMode, void* security, DWORD creation,
                  DWORD flags, HANDLE templateFile);
BOOL CloseHandle(HANDLE h);
BOOL GetCommState(HANDLE h, LPDCB dcb);
// 1.5 stop bits and fewer than 5 data bits do not exist on this system: ERROR_INVALID_PARAMETER.
BOOL SetCommState(HANDLE h, LPDCB dcb);
// The port's settings as it was opened (9600-8-N-1 for a port that cannot be opened).
BOOL GetDefaultCommConfig(const char* name, LPCOMMCONFIG config, LPDWORD size);
BOOL ClearCommError(HANDLE h, LPDWORD errors, LPCOMSTAT stat);
BOOL ReadFile(HANDLE h, void* buffer, DWORD toRead, LPDWORD read, void* overlapped);
BOOL WriteFile(HANDLE h, const void* buffer, DWORD toWrite, LPDWORD written, void* overlapped);

// Waits up to `millisecondi` for bytes to read; false on time-out or a line that hung up
// (then it still waits, so a reader looping on it never spins).
bool AttendiDatiSeriale(HANDLE h, DWORD millisecondi);

constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
// The system's text for the errors this layer sets (FORMAT_MESSAGE_FROM_SYSTEM); returns its length.
DWORD FormatMessage(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer, DWORD size,
                    void* arguments);
