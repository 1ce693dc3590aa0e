// The one way the program writes text files: printf rules in the C locale, "\n" written as
// "\r\n", and the file replaced only when everything was written (temporary file in the
// same folder, renamed over the old one on Chiudi). A failed or abandoned write leaves
// the previous file as it was.
#pragma once

#include <cstdarg>
#include <initializer_list>
#include <memory>

#include "platform/core/CString.h"

class CScrittoreTesto
{
public:
    CScrittoreTesto();
    ~CScrittoreTesto(); // without Chiudi the write is abandoned
    CScrittoreTesto(const CScrittoreTesto&) = delete;
    CScrittoreTesto& operator=(const CScrittoreTesto&) = delete;

    // false when the temporary file cannot be made (missing folder, no permission).
    bool Apri(const char* percorso);
    // A part of a file written apart (on another thread) and put in with Accoda: the text stays in
    // memory; precedente is the character the part will follow in the file. false: no memory.
    bool ApriInMemoria(size_t previsti, char precedente);
    // Puts what the part in memory holds here, as if it had been written here, and empties it.
    // false, with nothing put in, when the part failed or was written after another character
    // than the one this text ends with, or when this write has failed.
    bool Accoda(CScrittoreTesto& parte);
    bool Aperto() const;
    // printf; false once any write has failed.
    bool Scrivi(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    bool ScriviV(const char* formato, va_list argomenti);
    // One record line of numbers: the code, each real as ",%.15g", each integer as ",%i", then
    // "\r\n"; the same bytes as Scrivi("<code>,%.15g,...,%i,...\n", ...) without a pass over a format.
    bool ScriviRecordNumeri(int codice, std::initializer_list<double> reali, std::initializer_list<int> interi);
    // The text as it is (its "\n" still become "\r\n").
    bool ScriviTesto(const char* testo);
    // The text and a line ending.
    bool ScriviRiga(const char* testo);
    // Records whose values are known only after what follows them: from Segna on, the text stays
    // in memory; TornaAlSegno sets what was written since aside, so that the next writes go in at
    // the mark, and RiprendiDopoSegno puts it back after them. What goes in at the mark should end
    // with a line end, as the text before the mark did. previsti: the bytes likely to be held, so
    // that the held text need not move as it grows.
    void Segna(size_t previsti = 0);
    void TornaAlSegno();
    bool RiprendiDopoSegno();
    // Replaces the target with what was written; false (and the old file kept) on any failure.
    bool Chiudi();
    // Drops what was written; the target is untouched.
    void Annulla();
    bool Fallito() const { return m_fallito; }

private:
    bool ScriviGrezzo(const char* p, size_t n);

    struct Dati;
    std::unique_ptr<Dati> m_dati;
    bool m_fallito = false;
    char m_ultimo = '\0';
};
