/*
 * Gathers fields as little-endian bytes in a 64 KiB buffer and passes them in blocks to a
 * QSaveFile, whose commit puts the new file in the target's place. Apri comes first; the typed
 * writes all end in Scrivi, which empties the buffer through Svuota when the next bytes would
 * overflow it. The write position is inizioBuffer plus the buffer's size, so VaiA only has to move
 * inizioBuffer, and the file itself seeks at the next real write. A failed write sets m_fallito,
 * which refuses later writes and makes Chiudi cancel instead of commit.
 */
#include "platform/core/ScrittoreBinario.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/FileSystem.h"
#include "platform/core/detail/Percorsi.h"

namespace {
constexpr size_t kBloccoBinario = 1 << 16;

template <typename T>
void InPiccoloFinale(T v, unsigned char* out)
{
    using U = std::make_unsigned_t<T>;
    U u;
    std::memcpy(&u, &v, sizeof u);
    // Shifting takes bytes by value, so the machine's own byte order does not matter: 0x1234 gives
    // 0x34, then 0x12.
    for (size_t i = 0; i < sizeof(U); ++i) out[i] = static_cast<unsigned char>(u >> (8 * i));
}
} // namespace

struct CScrittoreBinario::Dati
{
    QSaveFile file;
    std::vector<unsigned char> buffer; // written in blocks: a call per field would be slow
    uint64_t inizioBuffer = 0; // where the buffer's first byte goes in the file
    uint64_t lunghezza = 0; // bytes of the file so far, buffer included
};

CScrittoreBinario::CScrittoreBinario() = default;
CScrittoreBinario::~CScrittoreBinario() { Annulla(); }

bool CScrittoreBinario::Apri(const char* percorso)
{
    IgnoraSegnaleLimiteFile();
    Annulla();
    m_fallito = false;
    const std::string nativo = percorsi::Nativo(percorso);
    if (nativo.empty()) return false;
    const QString nome = QFile::decodeName(QByteArray::fromStdString(nativo));
    // The save renames a new file over the target: a device or folder there must stay as it is.
    const QFileInfo esistente(nome);
    if (esistente.exists() && !esistente.isFile()) return false;
    auto dati = std::make_unique<Dati>();
    dati->file.setFileName(nome);
    if (!dati->file.open(QIODevice::WriteOnly)) return false;
    dati->buffer.reserve(kBloccoBinario);
    // Set only once the file is open, so a failed Apri leaves Aperto false.
    m_dati = std::move(dati);
    return true;
}

bool CScrittoreBinario::Aperto() const { return m_dati != nullptr; }

bool CScrittoreBinario::Svuota()
{
    Dati& d = *m_dati;
    if (d.buffer.empty()) return true;
    const auto n = static_cast<qint64>(d.buffer.size());
    // The two positions differ only after VaiA; plain sequential writing never seeks.
    if (d.file.pos() != static_cast<qint64>(d.inizioBuffer) && !d.file.seek(static_cast<qint64>(d.inizioBuffer))) return false;
    if (d.file.write(reinterpret_cast<const char*>(d.buffer.data()), n) != n) return false;
    d.inizioBuffer += d.buffer.size();
    d.buffer.clear();
    return true;
}

bool CScrittoreBinario::Scrivi(const void* dati, size_t n)
{
    if (!m_dati || m_fallito) return false;
    Dati& d = *m_dati;
    if (d.buffer.size() + n > kBloccoBinario && !Svuota()) {
        m_fallito = true;
        return false;
    }
    const auto* p = static_cast<const unsigned char*>(dati);
    // The buffer is empty here: with even one byte waiting, 1 + 65536 exceeds the block and it was
    // emptied above. Large data can therefore go straight to the file in order.
    if (n >= kBloccoBinario) {
        if ((d.file.pos() != static_cast<qint64>(d.inizioBuffer) && !d.file.seek(static_cast<qint64>(d.inizioBuffer))) ||
            d.file.write(reinterpret_cast<const char*>(p), static_cast<qint64>(n)) != static_cast<qint64>(n)) {
            m_fallito = true;
            return false;
        }
        d.inizioBuffer += n;
    } else {
        d.buffer.insert(d.buffer.end(), p, p + n);
    }
    const uint64_t fine = d.inizioBuffer + d.buffer.size();
    // Rewriting earlier bytes must not shorten the count: after 1000 bytes, VaiA(0) and a 16-byte
    // header, fine is 16 and lunghezza stays 1000.
    if (fine > d.lunghezza) d.lunghezza = fine;
    return true;
}

bool CScrittoreBinario::ScriviU8(uint8_t v) { return Scrivi(&v, 1); }

#define VANTREL_SCRIVI_BINARIO(nome, tipo, intero)     \
    bool CScrittoreBinario::nome(tipo v)               \
    {                                                  \
        unsigned char b[sizeof(intero)];               \
        InPiccoloFinale(std::bit_cast<intero>(v), b);  \
        return Scrivi(b, sizeof b);                    \
    }
VANTREL_SCRIVI_BINARIO(ScriviI16, int16_t, int16_t)
VANTREL_SCRIVI_BINARIO(ScriviU16, uint16_t, uint16_t)
VANTREL_SCRIVI_BINARIO(ScriviI32, int32_t, int32_t)
VANTREL_SCRIVI_BINARIO(ScriviU32, uint32_t, uint32_t)
VANTREL_SCRIVI_BINARIO(ScriviF32, float, uint32_t)
VANTREL_SCRIVI_BINARIO(ScriviF64, double, uint64_t)
#undef VANTREL_SCRIVI_BINARIO

uint64_t CScrittoreBinario::Posizione() const
{
    return m_dati ? m_dati->inizioBuffer + m_dati->buffer.size() : 0;
}

uint64_t CScrittoreBinario::Lunghezza() const { return m_dati ? m_dati->lunghezza : 0; }

bool CScrittoreBinario::VaiA(uint64_t posizione)
{
    if (!m_dati || m_fallito) return false;
    Dati& d = *m_dati;
    if (posizione > d.lunghezza) return false;
    // The waiting bytes belong at the old position, so they must go out before inizioBuffer
    // changes.
    if (!Svuota()) {
        m_fallito = true;
        return false;
    }
    d.inizioBuffer = posizione;
    return true;
}

bool CScrittoreBinario::Chiudi()
{
    if (!m_dati) return false;
    bool ok = !m_fallito && Svuota();
    if (ok)
        ok = m_dati->file.commit();
    else
        m_dati->file.cancelWriting();
    m_dati.reset();
    // The outcome outlives m_dati, so Fallito still answers after closing, until the next Apri.
    m_fallito = !ok;
    return ok;
}

void CScrittoreBinario::Annulla()
{
    if (!m_dati) return;
    m_dati->file.cancelWriting();
    m_dati.reset();
}
