// The integration object with scripted tools, management and parameters components bound in.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DispatchFinto.h"
#include "integration/ComponentiEsterni.h"
#include "integration/outside/Gestionale.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "support/Messaggi.h"

// Fixture that binds two scripted components into a fresh CComponentiEsterni. The fakes are
// members of the fixture and the object merely points to them, so TearDown clears the pointers
// before it destroys the object.
class AmbienteComponenti : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_profilo.SetRegistryKey("Vantrel Test");
        componenti = std::make_unique<CComponentiEsterni>();
        componenti->m_pDispStrumenti = &strumenti;
        componenti->m_bStrumenti = true;
        componenti->m_pDispTornex = &tornex;
        componenti->m_bTornex = true;
        for (CDispatchFinto* f : {&strumenti, &tornex}) f->sospensione = [] { return AggiornamentiSospesi(); };
        // Replaces the real wait: nothing sleeps, and the pause is noted with the number of tornex
        // calls made before it.
        m_pausaPrima = ImpostaPausaComponenti([this](DWORD ms) {
            CString riga;
            riga.Format("pause %lu", static_cast<unsigned long>(ms));
            pause.push_back({tornex.chiamate.size(), riga});
        });
        // What construction showed about the absent parameters component is not these tests' business.
        messaggi.Svuota();
    }

    void TearDown() override
    {
        // Goes first, because the installed hook captures this fixture.
        ImpostaPausaComponenti(m_pausaPrima);
        componenti->m_pDispStrumenti = nullptr;
        componenti->m_bStrumenti = false;
        componenti->m_pDispTornex = nullptr;
        componenti->m_bTornex = false;
        componenti->m_pDispParametri = nullptr;
        componenti->m_bParametri = false;
        componenti.reset();
        SospendiAggiornamenti(true);
    }

    // The management component's calls with the pauses between them.
    std::vector<CString> RegistroConPause() const
    {
        std::vector<CString> righe = tornex.Registro();
        // Goes from the last pause to the first, so an insertion does not shift the places still
        // to be filled. With pauses after calls 1 and 2, the one at 2 is inserted before the one
        // at 1. The places refer to tornex.chiamate, so clear both lists together.
        for (auto it = pause.rbegin(); it != pause.rend(); ++it)
            righe.insert(righe.begin() + static_cast<std::ptrdiff_t>(it->first), it->second);
        return righe;
    }

    void TogliStrumenti()
    {
        componenti->m_pDispStrumenti = nullptr;
        componenti->m_bStrumenti = false;
    }
    void TogliTornex()
    {
        componenti->m_pDispTornex = nullptr;
        componenti->m_bTornex = false;
    }

    MessaggiRegistrati messaggi;
    CDispatchFinto strumenti;
    CDispatchFinto tornex;
    std::unique_ptr<CComponentiEsterni> componenti;
    std::vector<std::pair<size_t, CString>> pause;

private:
    CProfiloApplicazione m_profilo{"VantrelTest"};
    GestorePausa m_pausaPrima;
};

// Lets GoogleTest print a CString as quoted text in a failure message.
inline void PrintTo(const CString& testo, std::ostream* os) { *os << '"' << testo.GetString() << '"'; }

inline std::vector<CString> Righe(std::initializer_list<const char*> righe)
{
    return std::vector<CString>(righe.begin(), righe.end());
}
