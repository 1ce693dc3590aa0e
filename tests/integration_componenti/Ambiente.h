// The components of the integration object as fakes of this process, found by ProgID in the
// test's registry; a program folder of the test's own; an empty registry for every test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "DispatchFinto.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziSistema.h"
#include "platform/registry/Registry.h"
#include "platform/ui/CWinApp.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

// Surrounds the integration object with in-process fakes in place of real COM servers. Registra
// writes a CLSID below a ProgID and maps it to a fake; the creator installed by SetUp later
// receives that CLSID, notes the requested context and hands out the fake. The CLSIDs differ only
// in Data1, so number 3 gives a first block of 6A1D0003. Fakes and registry entries must be in
// place before Crea, because binding happens while the object is constructed.
inline GUID GuidProva(int n)
{
    GUID g{};
    LeggiGuid("{6A1D0000-0000-4000-8000-000000000000}", &g);
    g.Data1 += static_cast<DWORD>(n);
    return g;
}

class AmbienteComponenti : public ::testing::Test
{
protected:
    static constexpr const char* PARAMETRI = "ZEVparamset.Parametri";
    static constexpr const char* TORNEX = "zevtornex.Modtornex";
    static constexpr const char* FILE2QDX = "zevfile2qdx.modleggifile";
    static constexpr const char* STRUMENTI = "zevzevtools.Modtornex";

    void SetUp() override
    {
        SvuotaRegistroSoftware();
        // A ProgID left by an earlier test would make a component look registered where the test
        // expects it to be missing.
        for (const char* progId : {PARAMETRI, TORNEX, FILE2QDX, STRUMENTI}) RegDeleteTree(HKEY_CLASSES_ROOT, progId);
        cartella = CartellaTest() + "programma/";
        std::filesystem::remove_all(cartella.GetString());
        std::filesystem::create_directories(cartella.GetString());
        ImpostaCartellaSistema(CartellaSistema::Programma, cartella);
        ImpostaPercorsoProgramma();
        m_precedente = CComponentiEsterni::ImpostaCreatoreComponente(
            [this](REFCLSID clsid, DWORD contesto, IUnknown** oggetto) -> HRESULT {
                // Noted before the lookup, so refused attempts count too and a retry shows up as a
                // second entry.
                contesti[TestoGuid(clsid)].push_back(contesto);
                auto it = finti.find(TestoGuid(clsid));
                // A count of 1 refuses the first request and lets the second through. A CLSID
                // without a count starts at 0 and only sinks below it, so it is never refused.
                if (it == finti.end() || fallimentiCreazione[TestoGuid(clsid)]-- > 0) return REGDB_E_CLASSNOTREG;
                // The caller gets a counted reference, as COM would give, and owes one Release for
                // it.
                it->second->AddRef();
                *oggetto = it->second;
                return S_OK;
            });
    }
    void TearDown() override
    {
        // The object goes before the application and the creator it was built with, and while the
        // fakes it references are still alive.
        oggetto.reset();
        app.reset();
        CComponentiEsterni::ImpostaCreatoreComponente(std::move(m_precedente));
        ImpostaCartellaSistema(CartellaSistema::Programma, "");
        ImpostaPercorsoProgramma();
    }

    // The ProgID registered for a fake; with libreria, its library file beside the program.
    void Registra(const char* progId, CDispatchFinto* finto, int n, const char* libreria = nullptr)
    {
        const CString guid = TestoGuid(GuidProva(n));
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, CString(progId) + "\\CLSID", REG_SZ, guid, guid.GetLength()),
                  ERROR_SUCCESS);
        finti[guid] = finto;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // Crea runs.
        if (libreria) std::ofstream((cartella + libreria).GetString()) << "x";
    }
    // The parameters component with the registry root and language it answers at start.
    void RegistraParametri()
    {
        parametri.MembroTesto("RadReg", "SOFTWARE\\Fendra");
        Registra(PARAMETRI, &parametri, 1);
    }
    void RegistraConvertitore()
    {
        // Empty answers are enough for binding; a test that needs a result sets it later under the
        // same name, which keeps the member's id.
        for (const char* m : {"GeneraIconaVantrel", "GeneraIconaVetro", "LeggiFile"}) convertitore.Membro(m);
        Registra(FILE2QDX, &convertitore, 2);
    }
    void CreaApp()
    {
        app = std::make_unique<CWinApp>("Vantrel");
        app->SetRegistryKey("Fendra");
    }
    void Crea() { oggetto = std::make_unique<CComponentiEsterni>(); }
    std::vector<DWORD> Contesti(int n) { return contesti[TestoGuid(GuidProva(n))]; }

    CString cartella;
    CDispatchFinto parametri, convertitore, tornex, strumenti;
    // Not owned: a mapped fake must outlive the object that was given it.
    std::map<CString, CDispatchFinto*> finti;
    std::map<CString, int> fallimentiCreazione;
    std::map<CString, std::vector<DWORD>> contesti;
    std::unique_ptr<CWinApp> app;
    std::unique_ptr<CComponentiEsterni> oggetto;
    MessaggiRegistrati messaggi;

private:
    CComponentiEsterni::CreatoreComponente m_precedente;
};
