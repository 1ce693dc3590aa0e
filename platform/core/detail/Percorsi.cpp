#include "platform/core/detail/Percorsi.h"

#include <QFile>

#include <unistd.h>

#include <vector>

#include "platform/core/detail/QtTesto.h"

namespace percorsi {

bool SeparatoreWin(char c) { return c == '/' || c == '\\'; }

std::string Nativo(const char* percorso)
{
    if (!percorso) return {};
    std::string testo(percorso);
    for (char& c : testo)
        if (c == '\\') c = '/';
    bool soloAscii = true;
    for (const char c : testo)
        if (static_cast<unsigned char>(c) >= 0x80) soloAscii = false;
    if (soloAscii) return testo;
    return QFile::encodeName(InQString(testo.c_str())).toStdString();
}

CString DaNativo(const char* nativo)
{
    if (!nativo) return CString();
    bool soloAscii = true;
    for (const char* p = nativo; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) soloAscii = false;
    if (soloAscii) return CString(nativo);
    return DaQString(QFile::decodeName(QByteArray(nativo)));
}

std::string Assoluto(const std::string& nativo)
{
    std::string completo = nativo;
    if (completo.empty() || completo[0] != '/') {
        std::vector<char> cartella(4096);
        const char* corrente = getcwd(cartella.data(), cartella.size());
        completo = std::string(corrente ? corrente : "/") + "/" + completo;
    }
    std::vector<std::string> parti;
    size_t inizio = 0;
    while (inizio <= completo.size()) {
        size_t fine = completo.find('/', inizio);
        if (fine == std::string::npos) fine = completo.size();
        const std::string parte = completo.substr(inizio, fine - inizio);
        if (parte == "..") {
            if (!parti.empty()) parti.pop_back();
        } else if (!parte.empty() && parte != ".") {
            parti.push_back(parte);
        }
        inizio = fine + 1;
    }
    std::string risultato;
    for (const auto& p : parti) risultato += "/" + p;
    if (risultato.empty()) risultato.push_back('/');
    // A trailing separator names a folder: keep it.
    if (risultato.size() > 1 && !completo.empty() && completo.back() == '/') risultato += '/';
    return risultato;
}

CString NomeFile(const char* percorso)
{
    if (!percorso) return CString();
    const char* ultimo = percorso;
    for (const char* p = percorso; *p; ++p)
        if (SeparatoreWin(*p)) ultimo = p + 1;
    return CString(ultimo);
}

CString TitoloFile(const char* nome)
{
    CString n(nome);
    const int punto = n.ReverseFind('.');
    return punto > 0 ? n.Left(punto) : n;
}

} // namespace percorsi
