#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

#include "platform/com/DispatchDriver.h"
#include "platform/com/ServerCom.h"
#include "platform/com/ServiziOspite.h"
#include "support/Messaggi.h"

namespace {

// A small dispatch object that records what reaches it.
class CRegistratore final : public IDispatch
{
public:
    HRESULT QueryInterface(REFIID iid, void** o) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *o = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *o = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++riferimenti; }
    ULONG Release() override { return --riferimenti; }
    HRESULT GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* nomi, UINT n, LCID, DISPID* id) override
    {
        static const NomeDispatch tabella[] = {{"Unisci", 7}, {"Valore", 8}};
        return CercaNomiDispatch(tabella, 2, nomi, n, id);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* r, EXCEPINFO*, UINT* argErr) override
    {
        CArgomentiDispatch a(p, flags);
        if (FAILED(a.Controlla())) return a.Controlla();
        if (id == 8) {
            if (flags & DISPATCH_PROPERTYPUT) {
                valore = TestoSicuroArg(a.ValorePut());
                return S_OK;
            }
            r->vt = VT_BSTR;
            r->bstrVal = AllocaBstr(valore);
            return S_OK;
        }
        CString unito;
        for (UINT i = 0; i < a.Conteggio(); ++i) {
            CString t;
            const HRESULT hr = a.Testo(i, t, argErr);
            if (FAILED(hr)) return hr;
            unito += t;
        }
        a.RestituisciTesto(0, "scritto");
        r->vt = VT_BSTR;
        r->bstrVal = AllocaBstr(unito);
        return S_OK;
    }
    static CString TestoSicuroArg(const VARIANT* v)
    {
        CVariant t;
        if (!v || FAILED(VariantChangeType(&t, v, 0, VT_BSTR))) return CString();
        return TestoDaBstr(t.bstrVal);
    }
    ULONG riferimenti = 1;
    CString valore;
};

} // namespace

TEST(Dispatch, NomiSenzaRiguardoAMaiuscole)
{
    CRegistratore o;
    CDispatchDriver d(&o, false);
    for (const char* nome : {"Unisci", "UNISCI", "unisci", "uNiScI"}) {
        DISPID id = 0;
        EXPECT_EQ(d.CercaId(nome, &id), S_OK) << nome;
        EXPECT_EQ(id, 7);
    }
    DISPID id = 0;
    EXPECT_EQ(d.CercaId("Unisc", &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST(Dispatch, ArgomentiUltimoPrimoERiferimenti)
{
    CRegistratore o;
    CDispatchDriver d(&o, false);
    BSTR uscita = AllocaBstr("primo");
    CVariant a = CVariant::RiferimentoTesto(&uscita);
    CVariant b = CVariant::Testo("-secondo");
    CVariant c = CVariant::Intero(3);
    CVariant r;
    ASSERT_EQ(d.ChiamaMetodo("unisci", &r, {a, b, c}), S_OK);
    EXPECT_EQ(r.ComeTesto(), "primo-secondo3");
    EXPECT_EQ(TestoDaBstr(uscita), "scritto");
    SysFreeString(uscita);

    // The raw block: rgvarg[0] is the last argument.
    CVariant args[2] = {CVariant::Testo("Z"), CVariant::Testo("A")};
    DISPPARAMS p{args, nullptr, 2, 0};
    CVariant r2;
    ASSERT_EQ(o.Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &p, &r2, nullptr, nullptr), S_OK);
    EXPECT_EQ(r2.ComeTesto(), "AZ");
}

TEST(Dispatch, ProprietaPutConArgomentoNominato)
{
    CRegistratore o;
    CDispatchDriver d(&o, false);
    ASSERT_EQ(d.ScriviProprieta("VALORE", CVariant::Doppio(2.5)), S_OK);
    CVariant r;
    ASSERT_EQ(d.LeggiProprieta("valore", &r), S_OK);
    EXPECT_EQ(r.ComeTesto(), "2.5");
    // Named arguments other than the put value are refused.
    CVariant arg = CVariant::Testo("x");
    DISPID nome = 5;
    DISPPARAMS p{&arg, &nome, 1, 1};
    CVariant r2;
    EXPECT_EQ(o.Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &p, &r2, nullptr, nullptr), DISP_E_NONAMEDARGS);
}

TEST(Com, CreazioneFallitaConCodiciDocumentati)
{
    MessaggiRegistrati messaggi;
    CLSID clsid{};
    const std::u16string ignoto = TestoOle("Nessuno.Componente");
    EXPECT_EQ(CLSIDFromProgID(ignoto.c_str(), &clsid), CO_E_CLASSSTRING);
    const std::u16string traversale = TestoOle("CLSID\\x");
    EXPECT_EQ(CLSIDFromProgID(traversale.c_str(), &clsid), CO_E_CLASSSTRING);

    GUID g{};
    ASSERT_TRUE(LeggiGuid("{11111111-2222-3333-4444-555555555555}", &g));
    void* o = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(g, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &o), CO_E_NOTINITIALIZED);
    EXPECT_EQ(o, nullptr);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    EXPECT_EQ(CoCreateInstance(g, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &o), REGDB_E_CLASSNOTREG);

    // Registered, but the library is relative, missing, a folder or not a library.
    const CString cartella = CartellaTest();
    const CString nonLibreria = cartella + "finto.so";
    FILE* f = std::fopen(nonLibreria, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a library", f);
    std::fclose(f);
    const DescrizioneClasse classe{&g, "Prova.Classe", "Prova"};
    struct Caso { CString percorso; HRESULT atteso; };
    const Caso casi[] = {
        {cartella + "manca.so", CO_E_DLLNOTFOUND},
        {cartella, CO_E_DLLNOTFOUND},
        {nonLibreria, CO_E_ERRORINDLL},
    };
    for (const Caso& c : casi) {
        ASSERT_EQ(RegistraClasse(classe, c.percorso), S_OK);
        EXPECT_EQ(PercorsoServerRegistrato(g), c.percorso);
        const std::u16string progId = TestoOle("prova.classe");
        ASSERT_EQ(CLSIDFromString(progId.c_str(), &clsid), S_OK);
        EXPECT_TRUE(IsEqualGUID(clsid, g));
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown, &o), c.atteso)
            << c.percorso.GetString();
        EXPECT_EQ(o, nullptr);
    }
    EXPECT_EQ(RegistraClasse(classe, "relativo/lib.so"), SELFREG_E_CLASS);
    EXPECT_EQ(RegistraLibreriaComponente("relativo/lib.so"), CO_E_DLLNOTFOUND);
    ASSERT_EQ(CancellaRegistrazioneClasse(classe), S_OK);
    EXPECT_EQ(PercorsoServerRegistrato(g), "");
    const std::u16string progId = TestoOle("Prova.Classe");
    EXPECT_EQ(CLSIDFromProgID(progId.c_str(), &clsid), CO_E_CLASSSTRING);
    CoUninitialize();
    EXPECT_TRUE(messaggi.Mostrati().empty());
}
