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

char* LeggiRigaTesto(char* buffer, int dimensione, std::FILE* file, int& lunghezza)
{
    lunghezza = -1;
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
        size_t n = 0, copiati = 0;
        bool senzaNul = false;
#if defined(__SSE2__)
        // Sixteen bytes a step copied while looked at for the line's end, as long as both buffers
        // hold them: one pass over a usual record line instead of a search and a copy. NULs are
        // gathered on the way: without one before the end, the line's length is known.
        const __m128i aCapo = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
        __m128i nulPrima = zero;
        for (; copiati + 16 <= massimo; copiati += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(da + copiati));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + copiati), v);
            const __m128i nul = _mm_cmpeq_epi8(v, zero);
            if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, aCapo)))) {
                const unsigned dove = static_cast<unsigned>(__builtin_ctz(m));
                n = copiati + dove + 1;
                senzaNul = _mm_movemask_epi8(nulPrima) == 0 &&
                           (static_cast<unsigned>(_mm_movemask_epi8(nul)) & ((1u << dove) - 1)) == 0;
                break;
            }
            nulPrima = _mm_or_si128(nulPrima, nul);
        }
#endif
        if (n == 0) {
            if (const char* a = static_cast<const char*>(std::memchr(da + copiati, '\n', massimo - copiati))) {
                n = static_cast<size_t>(a - da) + 1;
                std::memcpy(buffer + copiati, da + copiati, n - copiati);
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
            if (senzaNul) lunghezza = static_cast<int>(n);
            return buffer;
        }
    }
#endif
    // One reader per file: the unlocked call copies the line straight from the stream's buffer.
    // Where the copy ends is known without scanning it (it may hold NULs of its own): at the
    // buffer's end when its last byte became the terminator, else after its first '\n', unless
    // the file ended first, and then there is no line end to turn.
    buffer[dimensione - 1] = 1;
    if (!fgets_unlocked(buffer, dimensione, file)) {
        buffer[0] = '\0';
        return nullptr;
    }
    size_t n = static_cast<size_t>(dimensione - 1);
    if (buffer[dimensione - 1] != '\0') {
        if (feof_unlocked(file) || ferror_unlocked(file)) return buffer;
        const char* a = static_cast<const char*>(std::memchr(buffer, '\n', static_cast<size_t>(dimensione - 1)));
        if (!a) return buffer;
        n = static_cast<size_t>(a - buffer) + 1;
    }
    // Only the line's last characters can be a "\r\n"; a line cut just after its '\r' takes its '\n'.
    if (n >= 2 && buffer[n - 1] == '\n' && buffer[n - 2] == '\r') {
        buffer[n - 2] = '\n';
        buffer[n - 1] = '\0';
    } else if (n >= 1 && buffer[n - 1] == '\r') {
        const int dopo = getc_unlocked(file);
        if (dopo == '\n')
            buffer[n - 1] = '\n';
        else if (dopo != EOF)
            std::ungetc(dopo, file);
    }
    return buffer;
}

bool CLettoreTesto::Apri(const char* percorso)
{
    Chiudi();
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

char* CLettoreTesto::LeggiRiga(char* buffer, int dimensione) { return LeggiRigaTesto(buffer, dimensione, m_file); }

char* CLettoreTesto::LeggiRiga(char* buffer, int dimensione, int& lunghezza)
{
    return LeggiRigaTesto(buffer, dimensione, m_file, lunghezza);
}

bool CLettoreTesto::LeggiRiga(CString& riga)
{
    riga.Empty();
    if (!m_file) return false;
    std::string testo;
    char pezzo[1024];
    bool letto = false;
    while (LeggiRigaTesto(pezzo, sizeof pezzo, m_file)) {
        letto = true;
        testo += pezzo;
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
