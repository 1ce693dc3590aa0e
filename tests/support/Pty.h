// A pseudo-terminal pair standing in for a serial line: the program opens the slave as "COM<n>",
// the test writes and reads the tablet's side on the master.
#pragma once

#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <unistd.h>

#include "platform/core/Seriale.h"

class LineaFinta
{
public:
    explicit LineaFinta(int porta = 2) : m_porta(porta)
    {
        char nome[256] = {};
        if (::openpty(&m_master, &m_slave, nome, nullptr, nullptr) == 0) {
            m_nome = nome;
            ImpostaDispositivoSeriale(m_porta, nome);
        }
    }
    ~LineaFinta()
    {
        ImpostaDispositivoSeriale(m_porta, nullptr);
        ChiudiMaster();
        if (m_slave >= 0) ::close(m_slave);
    }
    LineaFinta(const LineaFinta&) = delete;
    LineaFinta& operator=(const LineaFinta&) = delete;

    bool Valida() const { return m_master >= 0; }
    const std::string& Nome() const { return m_nome; }
    int Slave() const { return m_slave; }
    void Scrivi(const std::string& byte) const
    {
        if (m_master >= 0) (void)!::write(m_master, byte.data(), byte.size());
    }
    std::string Leggi() const
    {
        std::string s;
        char b[256];
        const int f = ::fcntl(m_master, F_GETFL);
        ::fcntl(m_master, F_SETFL, f | O_NONBLOCK);
        for (ssize_t n; (n = ::read(m_master, b, sizeof b)) > 0;) s.append(b, static_cast<size_t>(n));
        ::fcntl(m_master, F_SETFL, f);
        return s;
    }
    void ChiudiMaster()
    {
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }

private:
    int m_porta;
    int m_master = -1;
    int m_slave = -1;
    std::string m_nome;
};
