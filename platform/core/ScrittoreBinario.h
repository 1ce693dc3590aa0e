// The binary twin of CScrittoreTesto: fixed-record files written field by field, little-endian,
// into a temporary file beside the target that replaces it only when everything was written.
// A failed or abandoned write leaves the previous file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CScrittoreBinario
{
public:
    CScrittoreBinario();
    ~CScrittoreBinario(); // without Chiudi the write is abandoned
    CScrittoreBinario(const CScrittoreBinario&) = delete;
    CScrittoreBinario& operator=(const CScrittoreBinario&) = delete;

    // false when the temporary file cannot be made (missing folder, no permission).
    bool Apri(const char* percorso);
    bool Aperto() const;
    // Each false once any write has failed.
    bool Scrivi(const void* dati, size_t n);
    bool ScriviU8(uint8_t v);
    bool ScriviI16(int16_t v);
    bool ScriviU16(uint16_t v);
    bool ScriviI32(int32_t v);
    bool ScriviU32(uint32_t v);
    bool ScriviF32(float v);
    bool ScriviF64(double v);
    // Where the next write goes, in bytes from the start.
    uint64_t Posizione() const;
    // Moves within what was written (a header rewritten once the records are known); false
    // past the end.
    bool VaiA(uint64_t posizione);
    // The bytes written so far, wherever the next write goes.
    uint64_t Lunghezza() const;
    // Replaces the target with what was written; false (and the old file kept) on any failure.
    bool Chiudi();
    // Drops what was written; the target is untouched.
    void Annulla();
    bool Fallito() const { return m_fallito; }

private:
    bool Svuota();

    struct Dati;
    std::unique_ptr<Dati> m_dati;
    bool m_fallito = false;
};
