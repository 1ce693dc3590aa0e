#include "support/Messaggi.h"

MessaggiRegistrati::MessaggiRegistrati()
{
    m_precedenteMessaggi = ImpostaGestoreMessaggi([this](const RichiestaMessaggio& r) {
        m_mostrati.push_back(r);
        if (m_risposte.empty()) return RispostaPredefinita(r.tipo);
        const int risposta = m_risposte.front();
        m_risposte.pop_front();
        return risposta;
    });
    m_precedenteSuoni = ImpostaGestoreSuoni([this](const Suono& s) { m_suoni.push_back(s); });
}

MessaggiRegistrati::~MessaggiRegistrati()
{
    ImpostaGestoreMessaggi(std::move(m_precedenteMessaggi));
    ImpostaGestoreSuoni(std::move(m_precedenteSuoni));
}

std::vector<CString> MessaggiRegistrati::Testi() const
{
    std::vector<CString> testi;
    for (const auto& m : m_mostrati) testi.push_back(m.testo);
    return testi;
}
