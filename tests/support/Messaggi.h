// Scripted message boxes and sounds for tests: answers are queued, every text shown is kept.
#pragma once

#include <deque>
#include <vector>

#include "platform/core/Hooks.h"

class MessaggiRegistrati
{
public:
    MessaggiRegistrati();
    ~MessaggiRegistrati();
    MessaggiRegistrati(const MessaggiRegistrati&) = delete;
    MessaggiRegistrati& operator=(const MessaggiRegistrati&) = delete;

    // The next box answers this; with no answer queued, a box answers its default button.
    void Rispondi(int risposta) { m_risposte.push_back(risposta); }
    // The answers queued and not taken, forgotten.
    void DimenticaRisposte() { m_risposte.clear(); }
    const std::vector<RichiestaMessaggio>& Mostrati() const { return m_mostrati; }
    std::vector<CString> Testi() const;
    const std::vector<Suono>& Suoni() const { return m_suoni; }
    void Svuota() { m_mostrati.clear(); m_suoni.clear(); }

private:
    std::deque<int> m_risposte;
    std::vector<RichiestaMessaggio> m_mostrati;
    std::vector<Suono> m_suoni;
    GestoreMessaggi m_precedenteMessaggi;
    GestoreSuoni m_precedenteSuoni;
};

// Folder of the running test executable, emptied when it ends.
CString CartellaTest();
