#include "platform/core/ScrittoreTesto.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>
#include <string>

#include "platform/core/detail/Percorsi.h"

struct CScrittoreTesto::Dati
{
    QSaveFile file;
    std::string buffer; // written in blocks: one QSaveFile call per line would be slow
};

namespace {
constexpr size_t kBlocco = 1 << 16;
}

CScrittoreTesto::CScrittoreTesto() = default;

CScrittoreTesto::~CScrittoreTesto() { Annulla(); }

bool CScrittoreTesto::Apri(const char* percorso)
{
    Annulla();
    m_fallito = false;
    m_ultimo = '\0';
    const std::string nativo = percorsi::Nativo(percorso);
    if (nativo.empty()) return false;
    auto dati = std::make_unique<Dati>();
    dati->file.setFileName(QFile::decodeName(QByteArray::fromStdString(nativo)));
    if (!dati->file.open(QIODevice::WriteOnly)) return false;
    m_dati = std::move(dati);
    return true;
}

bool CScrittoreTesto::Aperto() const { return m_dati != nullptr; }

bool CScrittoreTesto::ScriviGrezzo(const char* p, size_t n)
{
    if (!m_dati || m_fallito) return false;
    m_dati->buffer.append(p, n);
    if (m_dati->buffer.size() >= kBlocco) {
        const auto scritti = m_dati->file.write(m_dati->buffer.data(), static_cast<qint64>(m_dati->buffer.size()));
        if (scritti != static_cast<qint64>(m_dati->buffer.size())) m_fallito = true;
        m_dati->buffer.clear();
    }
    return !m_fallito;
}

bool CScrittoreTesto::ScriviTesto(const char* testo)
{
    if (!testo) return !m_fallito && m_dati;
    const size_t n = std::strlen(testo);
    size_t inizio = 0;
    for (size_t i = 0; i < n; ++i) {
        if (testo[i] != '\n') continue;
        const char prima = i > 0 ? testo[i - 1] : m_ultimo;
        if (prima == '\r') continue; // already a Windows ending
        if (!ScriviGrezzo(testo + inizio, i - inizio) || !ScriviGrezzo("\r", 1)) return false;
        inizio = i;
    }
    if (!ScriviGrezzo(testo + inizio, n - inizio)) return false;
    if (n > 0) m_ultimo = testo[n - 1];
    return true;
}

bool CScrittoreTesto::ScriviV(const char* formato, va_list argomenti)
{
    if (!formato) return !m_fallito && m_dati;
    const std::string testo = FormattaCV(formato, argomenti);
    return ScriviTesto(testo.c_str());
}

bool CScrittoreTesto::Scrivi(const char* formato, ...)
{
    va_list argomenti;
    va_start(argomenti, formato);
    const bool ok = ScriviV(formato, argomenti);
    va_end(argomenti);
    return ok;
}

bool CScrittoreTesto::ScriviRiga(const char* testo)
{
    return ScriviTesto(testo) && ScriviTesto("\n");
}

bool CScrittoreTesto::Chiudi()
{
    if (!m_dati) return false;
    bool ok = !m_fallito;
    if (ok && !m_dati->buffer.empty()) {
        const auto scritti = m_dati->file.write(m_dati->buffer.data(), static_cast<qint64>(m_dati->buffer.size()));
        ok = scritti == static_cast<qint64>(m_dati->buffer.size());
    }
    if (ok)
        ok = m_dati->file.commit();
    else
        m_dati->file.cancelWriting();
    m_dati.reset();
    m_fallito = !ok;
    return ok;
}

void CScrittoreTesto::Annulla()
{
    if (!m_dati) return;
    m_dati->file.cancelWriting();
    m_dati.reset();
}
