#include "platform/core/LettoreTesto.h"

#include <stdio_ext.h>

#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/detail/Percorsi.h"

namespace {
bool righeDalBuffer = true;
} // namespace

void ImpostaRigheDalBuffer(bool dalBuffer) { righeDalBuffer = dalBuffer; }

char* LeggiRigaTesto(char* buffer, int dimensione, std::FILE* file)
{
    int lunghezza = -1;
    return LeggiRigaTesto(buffer, dimensione, file, lunghezza);
}

namespace {
// As LeggiRigaTesto; n the characters placed before the terminator, NULs of the line counted,
// and conNul whether one is among them.
char* LeggiRigaEsatta(char* buffer, int dimensione, std::FILE* file, size_t& n, bool& conNul)
{
    n = 0;
    conNul = false;
    if (!buffer || dimensione <= 0 || !file) return nullptr;
    if (dimensione == 1) {
        buffer[0] = '\0';
        return buffer;
    }
#if defined(__GLIBC__)
    // A whole line already in the stream's buffer is taken from there as getc_unlocked takes a
    // character (moving the stream's read pointer): what fgets would copy, without its calls.
    if (char* const da = file->_IO_read_ptr; righeDalBuffer && da && file->_IO_read_end > da) {
        const size_t presenti = static_cast<size_t>(file->_IO_read_end - da);
        const size_t massimo = presenti < static_cast<size_t>(dimensione - 1) ? presenti : static_cast<size_t>(dimensione - 1);
        size_t copiati = 0;
        bool nulVisto = false;
#if defined(__SSE2__)
        // Sixteen bytes a step copied while looked at for the line's end, as long as both buffers
        // hold them: one pass over a usual record line instead of a search and a copy. NULs are
        // gathered on the way.
        const __m128i aCapo = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
        __m128i nulPrima = zero;
        for (; copiati + 16 <= massimo; copiati += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(da + copiati));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + copiati), v);
            const __m128i nul = _mm_cmpeq_epi8(v, zero);
            if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, aCapo)))) {
                const unsigned dove = static_cast<unsigned>(__builtin_ctz(m));
                n = copiati + dove + 1;
                nulVisto = (static_cast<unsigned>(_mm_movemask_epi8(nul)) & ((1u << dove) - 1)) != 0;
                break;
            }
            nulPrima = _mm_or_si128(nulPrima, nul);
        }
        nulVisto = nulVisto || _mm_movemask_epi8(nulPrima) != 0;
#endif
        if (n == 0) {
            if (const char* a = static_cast<const char*>(std::memchr(da + copiati, '\n', massimo - copiati))) {
                n = static_cast<size_t>(a - da) + 1;
                std::memcpy(buffer + copiati, da + copiati, n - copiati);
                nulVisto = nulVisto || std::memchr(da + copiati, '\0', n - 1 - copiati) != nullptr;
            }
        }
        if (n != 0) {
            file->_IO_read_ptr = da + n;
            if (n >= 2 && buffer[n - 2] == '\r') {
                buffer[n - 2] = '\n';
                buffer[n - 1] = '\0';
                --n;
            } else {
                buffer[n] = '\0';
            }
            conNul = nulVisto;
            return buffer;
        }
    }
#endif
    // One reader per file: the unlocked call copies the line straight from the stream's buffer.
    // The line may hold NULs of its own: where it ends is the last NUL in the buffer, the
    // terminator, once the buffer held none before.
    std::memset(buffer, 1, static_cast<size_t>(dimensione));
    if (!fgets_unlocked(buffer, dimensione, file)) {
        buffer[0] = '\0';
        return nullptr;
    }
    n = static_cast<size_t>(static_cast<const char*>(memrchr(buffer, '\0', static_cast<size_t>(dimensione))) - buffer);
    conNul = n > 0 && std::memchr(buffer, '\0', n) != nullptr;
    // Only the line's last characters can be a "\r\n"; a line cut just after its '\r' takes its '\n'.
    if (n >= 2 && buffer[n - 1] == '\n' && buffer[n - 2] == '\r') {
        buffer[n - 2] = '\n';
        buffer[n - 1] = '\0';
        --n;
    } else if (buffer[n - 1] == '\r') {
        const int dopo = getc_unlocked(file);
        if (dopo == '\n')
            buffer[n - 1] = '\n';
        else if (dopo != EOF)
            std::ungetc(dopo, file);
    }
    return buffer;
}
} // namespace

char* LeggiRigaTesto(char* buffer, int dimensione, std::FILE* file, int& lunghezza)
{
    size_t n = 0;
    bool conNul = false;
    char* r = LeggiRigaEsatta(buffer, dimensione, file, n, conNul);
    lunghezza = r ? static_cast<int>(n) : -1;
    return r;
}

bool CLettoreTesto::Apri(const char* percorso)
{
    Chiudi();
    m_righeDanneggiate = 0;
    m_testoDanneggiato.Empty();
    m_lineaDanneggiata = 0;
    const std::string nativo = percorsi::Nativo(percorso);
    if (nativo.empty()) return false;
    m_file = std::fopen(nativo.c_str(), "rbe");
    // A drawing is read from start to end: a larger buffer (below the size the allocator maps
    // pages for) asks the system for it in fewer calls.
    if (m_file) std::setvbuf(m_file, nullptr, _IOFBF, 1 << 16);
    // A first seek lets the stream know its place: each later ftell (the progress asks one a
    // record) is then counted, not asked of the system.
    if (m_file) std::fseek(m_file, 0, SEEK_SET);
    // One reader per file, on one thread: the stream's calls need not take its lock (the
    // record reader's ftell, fseek, fread, getc).
    if (m_file) __fsetlocking(m_file, FSETLOCKING_BYCALLER);
    return m_file != nullptr;
}

char* CLettoreTesto::LeggiRiga(char* buffer, int dimensione)
{
    int lunghezza = -1;
    return LeggiRiga(buffer, dimensione, lunghezza);
}

char* CLettoreTesto::LeggiRiga(char* buffer, int dimensione, int& lunghezza)
{
    lunghezza = -1;
    size_t n = 0;
    bool conNul = false;
    if (!LeggiRigaEsatta(buffer, dimensione, m_file, n, conNul)) return nullptr;
    if (conNul) {
        // No text line holds a NUL: the line is damaged. It ends at its first NUL, as a whole line,
        // so that what follows the NUL is not taken for the start of the next one.
        const bool intera = buffer[n - 1] == '\n';
        std::string testo;
        const auto tieni = [&testo](const char* da, size_t quanti) {
            for (size_t i = 0; i < quanti && testo.size() < static_cast<size_t>(LUNGHEZZA_TESTO_DANNEGGIATO); ++i)
                if (da[i] != '\0' && da[i] != '\n') testo.push_back(da[i]);
        };
        tieni(buffer, n);
        const size_t k = std::strlen(buffer);
        buffer[k] = '\n';
        buffer[k + 1] = '\0';
        n = k + 1;
        ++m_righeDanneggiate;
        m_lineaDanneggiata = m_contatore ? *m_contatore + 1 : 0;
        char resto[512];
        size_t m = 0;
        bool nul = false;
        for (bool fine = intera; !fine && LeggiRigaEsatta(resto, sizeof resto, m_file, m, nul);) {
            fine = m > 0 && resto[m - 1] == '\n';
            tieni(resto, m);
        }
        m_testoDanneggiato = CString(std::move(testo));
    }
    lunghezza = static_cast<int>(n);
    return buffer;
}

bool CLettoreTesto::LeggiRiga(CString& riga)
{
    riga.Empty();
    if (!m_file) return false;
    std::string testo;
    char pezzo[1024];
    bool letto = false;
    int n = 0;
    while (LeggiRiga(pezzo, sizeof pezzo, n)) {
        letto = true;
        testo.append(pezzo, static_cast<size_t>(n));
        if (!testo.empty() && testo.back() == '\n') {
            testo.pop_back();
            break;
        }
    }
    riga = CString(std::move(testo));
    return letto;
}

void CLettoreTesto::Chiudi()
{
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}
