#include "platform/istanza/CanaleIstanza.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>

#include <cstdlib>

CString PercorsoCanaleIstanza(const char* nome)
{
    const char* cartella = std::getenv("XDG_RUNTIME_DIR");
    if (!cartella || *cartella != '/' || !nome || !*nome) return CString();
    struct stat s {};
    // Only the user's own private folder: nobody else can place or read the socket.
    if (::stat(cartella, &s) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != ::getuid() || (s.st_mode & 077) != 0)
        return CString();
    CString p(cartella);
    if (p.Right(1) != "/") p += "/";
    return p + nome + ".sock";
}

bool InviaAIstanza(const char* nome, const std::string& dati, int attesaMs)
{
    const CString percorso = PercorsoCanaleIstanza(nome);
    if (percorso.IsEmpty() || dati.size() > CCanaleIstanza::kMassimoByte) return false;
    QLocalSocket s;
    s.connectToServer(QString::fromLocal8Bit(percorso.GetString()));
    if (!s.waitForConnected(attesaMs)) return false;
    if (s.write(dati.data(), static_cast<qint64>(dati.size())) != static_cast<qint64>(dati.size())) return false;
    s.flush();
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(attesaMs)) return false;
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(attesaMs);
    return true;
}

struct CCanaleIstanza::Stato
{
    QLocalServer server;
    std::function<void(const std::string&)> ricevuto;
};

CCanaleIstanza::CCanaleIstanza() = default;

CCanaleIstanza::~CCanaleIstanza() { Chiudi(); }

bool CCanaleIstanza::InAscolto() const { return m_stato && m_stato->server.isListening(); }

void CCanaleIstanza::Chiudi()
{
    if (!m_stato) return;
    m_stato->server.close();
    m_stato.reset();
}

bool CCanaleIstanza::Ascolta(const char* nome, std::function<void(const std::string&)> ricevuto)
{
    Chiudi();
    const CString percorso = PercorsoCanaleIstanza(nome);
    if (percorso.IsEmpty()) return false;
    m_stato = std::make_unique<Stato>();
    m_stato->ricevuto = std::move(ricevuto);
    QLocalServer& server = m_stato->server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a run that died is taken over.
    QLocalServer::removeServer(QString::fromLocal8Bit(percorso.GetString()));
    if (!server.listen(QString::fromLocal8Bit(percorso.GetString()))) {
        m_stato.reset();
        return false;
    }
    Stato* stato = m_stato.get();
    QObject::connect(&server, &QLocalServer::newConnection, &server, [stato] {
        while (QLocalSocket* s = stato->server.nextPendingConnection()) {
            // Only the same user may speak to the program.
            struct ucred credenziali {};
            socklen_t lunghezza = sizeof credenziali;
            if (::getsockopt(static_cast<int>(s->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credenziali, &lunghezza) != 0 ||
                credenziali.uid != ::getuid()) {
                s->abort();
                s->deleteLater();
                continue;
            }
            auto* dati = new std::string;
            QObject::connect(s, &QLocalSocket::readyRead, s, [s, dati] {
                const QByteArray b = s->readAll();
                if (dati->size() + static_cast<std::size_t>(b.size()) > kMassimoByte) {
                    dati->assign(kMassimoByte + 1, '\0');
                    s->abort();
                    return;
                }
                dati->append(b.constData(), static_cast<std::size_t>(b.size()));
            });
            QObject::connect(s, &QLocalSocket::disconnected, s, [s, dati, stato] {
                const QByteArray resto = s->readAll();
                if (dati->size() + static_cast<std::size_t>(resto.size()) <= kMassimoByte) {
                    dati->append(resto.constData(), static_cast<std::size_t>(resto.size()));
                    if (stato->ricevuto) stato->ricevuto(*dati);
                }
                delete dati;
                s->deleteLater();
            });
        }
    });
    return true;
}
