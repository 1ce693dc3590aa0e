// Reading text files written on Windows or Linux line by line into fixed buffers,
// as code written for Windows text mode expects: "\r\n" arrives as "\n".
#pragma once

#include <cstdio>

#include "platform/core/CString.h"

// fgets that turns "\r\n" into "\n": at most dimensione-1 characters, the newline kept,
// a longer line continued by the next call, a last line without newline returned as it is.
// nullptr at the end of the file with nothing read.
char* LeggiRigaTesto(char* buffer, int dimensione, std::FILE* file);
// The same, and lunghezza the line's length as strlen gives it where the read saw it (a line
// taken whole from the stream's buffer without a NUL), else -1.
char* LeggiRigaTesto(char* buffer, int dimensione, std::FILE* file, int& lunghezza);
// Whether a whole line already in the stream's buffer is taken from there (the default); false
// reads every line through fgets, for tests that compare the two.
void ImpostaRigheDalBuffer(bool dalBuffer);

class CLettoreTesto
{
public:
    CLettoreTesto() = default;
    ~CLettoreTesto() { Chiudi(); }
    CLettoreTesto(const CLettoreTesto&) = delete;
    CLettoreTesto& operator=(const CLettoreTesto&) = delete;

    bool Apri(const char* percorso);
    bool Aperto() const { return m_file != nullptr; }
    // As LeggiRigaTesto.
    char* LeggiRiga(char* buffer, int dimensione);
    char* LeggiRiga(char* buffer, int dimensione, int& lunghezza);
    // The whole line without its ending; false at the end of the file.
    bool LeggiRiga(CString& riga);
    void Chiudi();
    std::FILE* File() const { return m_file; }

private:
    std::FILE* m_file = nullptr;
};
