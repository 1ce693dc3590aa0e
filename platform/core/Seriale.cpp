#include "platform/core/Seriale.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

#include "platform/core/Hooks.h"

namespace {

// Linux's termios with free input and output rates (the custom-rate interface).
struct Termios2
{
    tcflag_t c_iflag, c_oflag, c_cflag, c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed, c_ospeed;
};
constexpr unsigned long LEGGI_TERMIOS2 = _IOR('T', 0x2A, Termios2);
constexpr unsigned long SCRIVI_TERMIOS2 = _IOW('T', 0x2B, Termios2);
constexpr tcflag_t BAUD_LIBERO = 0010000; // BOTHER

struct PortaSeriale
{
    int fd = -1;
};

std::mutex g_porteLock;
std::unordered_set<PortaSeriale*> g_porte;
std::map<int, CString> g_dispositivi;

struct Velocita
{
    DWORD baud;
    speed_t costante;
};
constexpr Velocita kVelocita[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},       {200, B200},
    {300, B300},     {600, B600},       {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},   {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400},
    {460800, B460800}, {921600, B921600},
};

DWORD ErroreDaErrno(int e)
{
    switch (e) {
    case ENOENT: case ENXIO: case ENODEV: return ERROR_FILE_NOT_FOUND;
    case EACCES: case EPERM: return ERROR_ACCESS_DENIED;
    case EBUSY: case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: case ENOTTY: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    default: return ERROR_GEN_FAILURE;
    }
}

bool Fallisce(DWORD errore)
{
    SetLastError(errore);
    return false;
}

// Numbers 1..255 of "COM<n>" or "\\.\COM<n>"; 0 otherwise.
int NumeroPorta(const char* nome)
{
    if (!nome) return 0;
    if (std::strncmp(nome, "\\\\.\\", 4) == 0) nome += 4;
    if ((nome[0] | 0x20) != 'c' || (nome[1] | 0x20) != 'o' || (nome[2] | 0x20) != 'm') return 0;
    int n = 0;
    const char* p = nome + 3;
    if (!*p) return 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9' || n > 255) return 0;
        n = n * 10 + (*p - '0');
    }
    return (n >= 1 && n <= 255) ? n : 0;
}

PortaSeriale* Porta(HANDLE h)
{
    auto* p = static_cast<PortaSeriale*>(h);
    std::lock_guard<std::mutex> g(g_porteLock);
    return g_porte.count(p) ? p : nullptr;
}

bool LeggiTermios(int fd, Termios2& t)
{
    if (ioctl(fd, LEGGI_TERMIOS2, &t) != 0) return Fallisce(ErroreDaErrno(errno));
    return true;
}

} // namespace

void ImpostaDispositivoSeriale(int numero, const char* percorso)
{
    std::lock_guard<std::mutex> g(g_porteLock);
    if (!percorso || !*percorso)
        g_dispositivi.erase(numero);
    else
        g_dispositivi[numero] = percorso;
}

CString DispositivoSeriale(int numero)
{
    std::lock_guard<std::mutex> g(g_porteLock);
    auto it = g_dispositivi.find(numero);
    if (it != g_dispositivi.end()) return it->second;
    CString s;
    s.Format("/dev/ttyS%d", numero - 1);
    return s;
}

HANDLE CreateFile(const char* fileName, DWORD access, DWORD shareMode, void*, DWORD creation, DWORD, HANDLE)
{
    const int n = NumeroPorta(fileName);
    if (n == 0 || creation != OPEN_EXISTING) {
        SetLastError(n == 0 ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const CString percorso = DispositivoSeriale(n);
    const int fd = ::open(static_cast<const char*>(percorso), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(ErroreDaErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // Serial ports are never shared: a second open, in this process or another, fails.
    if (shareMode == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        SetLastError(e == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ErroreDaErrno(e));
        return INVALID_HANDLE_VALUE;
    }
    Termios2 t{};
    if (ioctl(fd, LEGGI_TERMIOS2, &t) == 0) {
        t.c_iflag = 0;
        t.c_oflag = 0;
        t.c_lflag = 0;
        t.c_cflag |= CREAD | CLOCAL;
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        ioctl(fd, SCRIVI_TERMIOS2, &t);
    }
    auto* p = new PortaSeriale{fd};
    std::lock_guard<std::mutex> g(g_porteLock);
    g_porte.insert(p);
    return p;
}

BOOL CloseHandle(HANDLE h)
{
    auto* p = static_cast<PortaSeriale*>(h);
    {
        std::lock_guard<std::mutex> g(g_porteLock);
        if (!g_porte.erase(p)) return Fallisce(ERROR_INVALID_HANDLE);
    }
    ::close(p->fd);
    delete p;
    return TRUE;
}

BOOL GetCommState(HANDLE h, LPDCB dcb)
{
    PortaSeriale* p = Porta(h);
    if (!p || !dcb) return Fallisce(ERROR_INVALID_HANDLE);
    Termios2 t{};
    if (!LeggiTermios(p->fd, t)) return FALSE;
    DCB d;
    if ((t.c_cflag & CBAUD) == BAUD_LIBERO) {
        d.BaudRate = t.c_ospeed;
    } else {
        d.BaudRate = 0;
        for (const Velocita& v : kVelocita)
            if (v.costante == (t.c_cflag & CBAUD)) d.BaudRate = v.baud;
    }
    switch (t.c_cflag & CSIZE) {
    case CS5: d.ByteSize = 5; break;
    case CS6: d.ByteSize = 6; break;
    case CS7: d.ByteSize = 7; break;
    default: d.ByteSize = 8; break;
    }
    if (!(t.c_cflag & PARENB))
        d.Parity = NOPARITY;
    else if (t.c_cflag & CMSPAR)
        d.Parity = (t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    else
        d.Parity = (t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    d.fParity = d.Parity != NOPARITY;
    d.StopBits = (t.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    const bool rtscts = (t.c_cflag & CRTSCTS) != 0;
    d.fOutxCtsFlow = rtscts;
    d.fOutxDsrFlow = rtscts;
    d.fDtrControl = rtscts ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
    d.fRtsControl = rtscts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    d.fOutX = (t.c_iflag & IXON) != 0;
    d.fInX = (t.c_iflag & IXOFF) != 0;
    d.XonChar = static_cast<char>(t.c_cc[VSTART]);
    d.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
    *dcb = d;
    return TRUE;
}

BOOL SetCommState(HANDLE h, LPDCB dcb)
{
    PortaSeriale* p = Porta(h);
    if (!p || !dcb) return Fallisce(ERROR_INVALID_HANDLE);
    if (dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > SPACEPARITY ||
        (dcb->StopBits != ONESTOPBIT && dcb->StopBits != TWOSTOPBITS) || dcb->BaudRate == 0)
        return Fallisce(ERROR_INVALID_PARAMETER);
    Termios2 t{};
    if (!LeggiTermios(p->fd, t)) return FALSE;
    t.c_cflag &= ~(CBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag &= ~(CBAUD << 16); // input rate (IBSHIFT): the same as the output rate
    t.c_cflag |= CREAD | CLOCAL;
    speed_t costante = 0;
    for (const Velocita& v : kVelocita)
        if (v.baud == dcb->BaudRate) costante = v.costante;
    if (costante) {
        t.c_cflag |= costante;
        t.c_ispeed = t.c_ospeed = dcb->BaudRate;
    } else {
        t.c_cflag |= BAUD_LIBERO;
        t.c_ispeed = t.c_ospeed = dcb->BaudRate;
    }
    static constexpr tcflag_t kBit[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= kBit[dcb->ByteSize - 5];
    switch (dcb->Parity) {
    case ODDPARITY: t.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: t.c_cflag |= PARENB; break;
    case MARKPARITY: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case SPACEPARITY: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (dcb->StopBits == TWOSTOPBITS) t.c_cflag |= CSTOPB;
    if (dcb->fOutxCtsFlow || dcb->fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (dcb->fOutX) t.c_iflag |= IXON;
    if (dcb->fInX) t.c_iflag |= IXOFF;
    t.c_cc[VSTART] = static_cast<cc_t>(dcb->XonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(dcb->XoffChar);
    if (ioctl(p->fd, SCRIVI_TERMIOS2, &t) != 0) return Fallisce(ErroreDaErrno(errno));
    // Modem lines are best effort: a pseudo-terminal has none.
    int linee = 0;
    if (dcb->fDtrControl == DTR_CONTROL_ENABLE) linee |= TIOCM_DTR;
    if (dcb->fRtsControl == RTS_CONTROL_ENABLE) linee |= TIOCM_RTS;
    if (linee) ioctl(p->fd, TIOCMBIS, &linee);
    return TRUE;
}

BOOL GetDefaultCommConfig(const char* name, LPCOMMCONFIG config, LPDWORD size)
{
    const int n = NumeroPorta(name);
    if (!config || (size && *size < sizeof(COMMCONFIG))) {
        if (size) *size = sizeof(COMMCONFIG);
        return Fallisce(ERROR_INSUFFICIENT_BUFFER);
    }
    if (n == 0) return Fallisce(ERROR_FILE_NOT_FOUND);
    if (::access(static_cast<const char*>(DispositivoSeriale(n)), F_OK) != 0) return Fallisce(ErroreDaErrno(errno));
    COMMCONFIG c;
    c.dcb.BaudRate = 9600;
    c.dcb.ByteSize = 8;
    c.dcb.Parity = NOPARITY;
    c.dcb.StopBits = ONESTOPBIT;
    c.dcb.fDtrControl = DTR_CONTROL_ENABLE;
    c.dcb.fRtsControl = RTS_CONTROL_ENABLE;
    *config = c;
    if (size) *size = sizeof(COMMCONFIG);
    return TRUE;
}

BOOL ClearCommError(HANDLE h, LPDWORD errors, LPCOMSTAT stat)
{
    PortaSeriale* p = Porta(h);
    if (!p) return Fallisce(ERROR_INVALID_HANDLE);
    int attesa = 0;
    if (ioctl(p->fd, FIONREAD, &attesa) != 0) return Fallisce(ErroreDaErrno(errno));
    if (errors) *errors = 0;
    if (stat) {
        *stat = COMSTAT{};
        stat->cbInQue = static_cast<DWORD>(std::max(attesa, 0));
    }
    return TRUE;
}

BOOL ReadFile(HANDLE h, void* buffer, DWORD toRead, LPDWORD read, void*)
{
    if (read) *read = 0;
    PortaSeriale* p = Porta(h);
    if (!p || (!buffer && toRead)) return Fallisce(ERROR_INVALID_HANDLE);
    const ssize_t n = ::read(p->fd, buffer, toRead);
    if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) return TRUE;
        return Fallisce(errno == EIO ? ERROR_READ_FAULT : ErroreDaErrno(errno));
    }
    if (read) *read = static_cast<DWORD>(n);
    return TRUE;
}

BOOL WriteFile(HANDLE h, const void* buffer, DWORD toWrite, LPDWORD written, void*)
{
    if (written) *written = 0;
    PortaSeriale* p = Porta(h);
    if (!p || (!buffer && toWrite)) return Fallisce(ERROR_INVALID_HANDLE);
    const ssize_t n = ::write(p->fd, buffer, toWrite);
    if (n < 0) return Fallisce(errno == EIO ? ERROR_WRITE_FAULT : ErroreDaErrno(errno));
    if (written) *written = static_cast<DWORD>(n);
    return TRUE;
}

bool AttendiDatiSeriale(HANDLE h, DWORD millisecondi)
{
    PortaSeriale* p = Porta(h);
    const auto inizio = std::chrono::steady_clock::now();
    auto resto = [&] {
        const auto passati = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inizio);
        return std::max<long long>(0, static_cast<long long>(millisecondi) - passati.count());
    };
    if (p) {
        pollfd f{p->fd, POLLIN, 0};
        const int r = ::poll(&f, 1, static_cast<int>(std::min<DWORD>(millisecondi, 0x7FFFFFFF)));
        int attesa = 0;
        if (r > 0 && (f.revents & POLLIN) && ioctl(p->fd, FIONREAD, &attesa) == 0 && attesa > 0) return true;
        if (r == 0) return false;
    }
    // A line that hung up (or no port) reports at once: wait out the time anyway.
    std::this_thread::sleep_for(std::chrono::milliseconds(resto()));
    return false;
}

namespace {

CString TestoErrore(DWORD codice)
{
    switch (codice) {
    case 0: return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND: return "The system cannot find the path specified.";
    case ERROR_TOO_MANY_OPEN_FILES: return "The system cannot open the file.";
    case ERROR_ACCESS_DENIED: return "Access is denied.";
    case ERROR_INVALID_HANDLE: return "The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY: return "Not enough storage is available to process this command.";
    case ERROR_WRITE_FAULT: return "The system cannot write to the specified device.";
    case ERROR_READ_FAULT: return "The system cannot read from the specified device.";
    case ERROR_GEN_FAILURE: return "A device attached to the system is not functioning.";
    case ERROR_SHARING_VIOLATION: return "The process cannot access the file because it is being used by another process.";
    case ERROR_NOT_SUPPORTED: return "The request is not supported.";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case ERROR_INSUFFICIENT_BUFFER: return "The data area passed to a system call is too small.";
    default: {
        CString s;
        s.Format("Error %lu.", static_cast<unsigned long>(codice));
        return s;
    }
    }
}

} // namespace

DWORD FormatMessage(DWORD flags, const void*, DWORD messageId, DWORD, char* buffer, DWORD size, void*)
{
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const CString testo = TestoErrore(messageId) + "\r\n";
    const DWORD n = std::min<DWORD>(static_cast<DWORD>(testo.GetLength()), size - 1);
    std::memcpy(buffer, static_cast<const char*>(testo), n);
    buffer[n] = 0;
    return n;
}
