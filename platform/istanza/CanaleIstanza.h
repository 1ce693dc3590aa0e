// The local socket through which a second start of the program hands its files to the running
// one: in the user's runtime folder (private to the user), accepted only from the same user.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/CString.h"

// The socket's path for the name, in $XDG_RUNTIME_DIR (which must be the user's own, 0700);
// empty when there is no such folder.
CString PercorsoCanaleIstanza(const char* nome);

// Sends the bytes to the instance listening under the name; true when one took them.
bool InviaAIstanza(const char* nome, const std::string& dati, int attesaMs = 2000);

class CCanaleIstanza
{
public:
    CCanaleIstanza();
    ~CCanaleIstanza();
    CCanaleIstanza(const CCanaleIstanza&) = delete;
    CCanaleIstanza& operator=(const CCanaleIstanza&) = delete;

    // At most this many bytes a request: a longer one is dropped unread.
    static constexpr std::size_t kMassimoByte = 65536;

    // Listens under the name; each complete request from the same user reaches the handler on
    // the user-interface thread. False when the socket cannot be made.
    bool Ascolta(const char* nome, std::function<void(const std::string&)> ricevuto);
    void Chiudi();
    bool InAscolto() const;

private:
    struct Stato;
    std::unique_ptr<Stato> m_stato;
};
