// Bounds-checked little-endian reading of a byte buffer, and writing into one.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/core/WinTypes.h"

namespace immagine {

class Lettore
{
public:
    Lettore(const BYTE* dati, std::size_t n) : m_dati(dati), m_n(dati ? n : 0) {}

    bool Ok() const { return m_ok; }
    std::size_t Posizione() const { return m_pos; }
    std::size_t Restanti() const { return m_pos <= m_n ? m_n - m_pos : 0; }
    const BYTE* Corrente() const { return m_dati + m_pos; }
    bool Vai(std::size_t pos)
    {
        if (pos > m_n) return m_ok = false;
        m_pos = pos;
        return true;
    }
    bool Salta(std::size_t n) { return n <= Restanti() ? Vai(m_pos + n) : (m_ok = false); }
    BYTE U8()
    {
        if (Restanti() < 1) { m_ok = false; return 0; }
        return m_dati[m_pos++];
    }
    WORD U16()
    {
        if (Restanti() < 2) { m_ok = false; m_pos = m_n; return 0; }
        const WORD v = static_cast<WORD>(m_dati[m_pos] | (m_dati[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    DWORD U32()
    {
        if (Restanti() < 4) { m_ok = false; m_pos = m_n; return 0; }
        const DWORD v = static_cast<DWORD>(m_dati[m_pos]) | (static_cast<DWORD>(m_dati[m_pos + 1]) << 8) |
                        (static_cast<DWORD>(m_dati[m_pos + 2]) << 16) | (static_cast<DWORD>(m_dati[m_pos + 3]) << 24);
        m_pos += 4;
        return v;
    }
    LONG I32() { return static_cast<LONG>(U32()); }
    bool Leggi(void* dest, std::size_t n)
    {
        if (n > Restanti()) { m_ok = false; return false; }
        std::memcpy(dest, m_dati + m_pos, n);
        m_pos += n;
        return true;
    }

private:
    const BYTE* m_dati;
    std::size_t m_n;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

class Scrittore
{
public:
    explicit Scrittore(std::vector<BYTE>& dati) : m_dati(dati) {}
    void U8(BYTE v) { m_dati.push_back(v); }
    void U16(WORD v)
    {
        m_dati.push_back(static_cast<BYTE>(v));
        m_dati.push_back(static_cast<BYTE>(v >> 8));
    }
    void U32(DWORD v)
    {
        for (int i = 0; i < 4; ++i) m_dati.push_back(static_cast<BYTE>(v >> (8 * i)));
    }
    void I32(LONG v) { U32(static_cast<DWORD>(v)); }
    void Scrivi(const void* p, std::size_t n)
    {
        const BYTE* b = static_cast<const BYTE*>(p);
        m_dati.insert(m_dati.end(), b, b + n);
    }
    void Zeri(std::size_t n) { m_dati.insert(m_dati.end(), n, 0); }
    std::size_t Dimensione() const { return m_dati.size(); }
    // Overwrites 4 bytes already written.
    void CorreggiU32(std::size_t pos, DWORD v)
    {
        for (int i = 0; i < 4; ++i) m_dati[pos + static_cast<std::size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
    }

private:
    std::vector<BYTE>& m_dati;
};

} // namespace immagine
