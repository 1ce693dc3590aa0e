// dxflib's writer with its values formatted the same way (reals as "%.16f" without the zeros that
// end them, one digit kept after the point) into one buffer that goes to the file in large blocks:
// dxflib's own writer formats through streams and flushes the file after every real.
#pragma once

#include <memory>
#include <string>

#include <dl_writer_ascii.h>

namespace pathmorph {

class ScrittoreDxf final : public DL_WriterA
{
public:
    // The file is made (or emptied) here; Aperto says whether it could be.
    ScrittoreDxf(const char* percorso, DL_Codes::version versione);
    ~ScrittoreDxf() override;
    ScrittoreDxf(const ScrittoreDxf&) = delete;
    ScrittoreDxf& operator=(const ScrittoreDxf&) = delete;

    bool Aperto() const { return m_fd >= 0; }
    // Writes what the buffer holds and closes the file; false when any write failed.
    bool Chiudi();

    void dxfReal(int gc, double value) const override;
    void dxfInt(int gc, int value) const override;
    void dxfHex(int gc, int value) const override;
    void dxfString(int gc, const char* value) const override;
    void dxfString(int gc, const std::string& value) const override;

    // The text dxflib's writer gives a real, here for the tests.
    static std::size_t FormattaReale(double valore, char* uscita);

private:
    void Codice(int gc) const;
    void Riga(const char* testo, std::size_t n) const;
    void Svuota() const;
    void Scrivi(const char* p, std::size_t n) const;

    int m_fd = -1;
    std::unique_ptr<char[]> m_dati;
    mutable std::size_t m_usati = 0;
    mutable bool m_fallito = false;
};

// Exports through dxflib's own writer instead, for the tests that compare the two files.
void ImpostaScrittoreDxflib(bool dxflib);
bool ScriviConDxflib();

} // namespace pathmorph
