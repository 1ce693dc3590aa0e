#include "platform/core/LettoreTesto.h"

#include <string>

#include "platform/core/detail/Percorsi.h"

char* LeggiRigaTesto(char* buffer, int dimensione, std::FILE* file)
{
    if (!buffer || dimensione <= 0 || !file) return nullptr;
    int n = 0;
    bool letto = false;
    // One reader per file: the unlocked calls spare a lock per character.
    while (n < dimensione - 1) {
        int c = getc_unlocked(file);
        if (c == EOF) break;
        letto = true;
        if (c == '\r') {
            const int dopo = getc_unlocked(file);
            if (dopo == '\n')
                c = '\n';
            else if (dopo != EOF)
                std::ungetc(dopo, file);
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return letto || dimensione == 1 ? buffer : nullptr;
}

bool CLettoreTesto::Apri(const char* percorso)
{
    Chiudi();
    const std::string nativo = percorsi::Nativo(percorso);
    if (nativo.empty()) return false;
    m_file = std::fopen(nativo.c_str(), "rbe");
    return m_file != nullptr;
}

char* CLettoreTesto::LeggiRiga(char* buffer, int dimensione) { return LeggiRigaTesto(buffer, dimensione, m_file); }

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
