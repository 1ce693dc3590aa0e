// Stand-ins of the three outside components the inlay export hands its pieces to, served by one
// library named as the management component's ("libZEVtornex.so"), for the program tests only:
// - "zevfile2qdx.modleggifile": GeneraIconaVantrel makes a DFF icon of a native drawing in the
//   folder the settings name ("PercorsoDFF"), under a code it stores as "Codice";
// - "ZEVQDXDff.modleggifile": EsportaDff makes the DFF file of a native drawing;
// - "zevtornex.Modtornex": Aggiorna_AssiemiProdotti takes a job file (".int") and keeps a copy of
//   it, of its bitmap and of its pieces' DFF files in the folder the settings name
//   ("PercorsoCommessaProva"), and answers the job's name in pCo_Nome_File_Commessa.
// The DFF files are a "DFF6.0" head, a text of what the component was given, zeros to 512 bytes.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "platform/com/ServerCom.h"
#include "platform/com/ServiziOspite.h"

// C linkage keeps the plain names a loader looks up, and default visibility exports them even if
// the library is built with hidden symbols.
#define ESPORTA_PROVA extern "C" __attribute__((visibility("default")))

namespace {

const CLSID CLSID_File2QdxProva = {0x7c1f0a10, 0x52b3, 0x4d1e, {0x9a, 0x61, 0x20, 0x4e, 0x11, 0x8b, 0x30, 0x01}};
const CLSID CLSID_QdxDffProva = {0x7c1f0a10, 0x52b3, 0x4d1e, {0x9a, 0x61, 0x20, 0x4e, 0x11, 0x8b, 0x30, 0x02}};
const CLSID CLSID_TornexProva = {0x7c1f0a10, 0x52b3, 0x4d1e, {0x9a, 0x61, 0x20, 0x4e, 0x11, 0x8b, 0x30, 0x03}};

// The position in this table is the key to everything else: entry i is served by g_fabbriche[i],
// whose components carry m_tipo equal to i. A new class has to take the same place in both arrays,
// and the loop in DllGetClassObject has to count it.
const DescrizioneClasse kClassi[] = {
    {&CLSID_File2QdxProva, "zevfile2qdx.modleggifile", "Prova - lettore di disegni"},
    {&CLSID_QdxDffProva, "ZEVQDXDff.modleggifile", "Prova - esportazione DFF"},
    {&CLSID_TornexProva, "zevtornex.Modtornex", "Prova - gestionale"},
};

constexpr const char* kRadice = "SOFTWARE\\Fendra";

// Reads a text setting of the current user below kRadice; an empty or null subkey means kRadice
// itself. A missing key and a missing value both give an empty string, so callers cannot tell them
// from a setting left blank.
CString LeggiValore(const char* sottochiave, const char* nome)
{
    const ServiziRegistro& reg = RegistroProcesso();
    CString chiave = kRadice;
    if (sottochiave && *sottochiave) chiave += CString("\\") + sottochiave;
    HKEY h = nullptr;
    if (reg.RegOpenKeyEx(HKEY_CURRENT_USER, chiave, 0, KEY_READ, &h) != ERROR_SUCCESS) return CString();
    char valore[1024] = {};
    // One byte less than the zeroed buffer, so the text is terminated even if it was stored
    // without its final zero.
    DWORD lunghezza = sizeof valore - 1;
    const LONG esito = reg.RegQueryValueEx(h, nome, nullptr, nullptr, reinterpret_cast<LPBYTE>(valore), &lunghezza);
    reg.RegCloseKey(h);
    return esito == ERROR_SUCCESS ? CString(valore) : CString();
}

// Creates the key when it is missing. The caller is not told of a failure; a later read then finds
// the old value or nothing.
void ScriviValore(const char* sottochiave, const char* nome, const CString& valore)
{
    const ServiziRegistro& reg = RegistroProcesso();
    const CString chiave = CString(kRadice) + "\\" + sottochiave;
    HKEY h = nullptr;
    DWORD disposizione = 0;
    if (reg.RegCreateKeyEx(HKEY_CURRENT_USER, chiave, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h,
                           &disposizione) != ERROR_SUCCESS)
        return;
    reg.RegSetValueEx(h, nome, 0, REG_SZ, reinterpret_cast<const BYTE*>(valore.GetString()),
                      static_cast<DWORD>(valore.GetLength() + 1));
    reg.RegCloseKey(h);
}

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string,
// which the callers treat as an empty file.
std::string LeggiTutto(const CString& percorso)
{
    std::ifstream f(percorso.GetString(), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool ScriviTutto(const CString& percorso, const std::string& dati)
{
    std::ofstream f(percorso.GetString(), std::ios::binary | std::ios::trunc);
    f << dati;
    return static_cast<bool>(f);
}

// ReverseFind gives -1 when a separator is absent, so the larger of the two is the last separator
// of either kind. With none at all, Mid(0) returns the whole text.
CString NomeSenzaCartella(const CString& percorso)
{
    const int barra = std::max(percorso.ReverseFind('/'), percorso.ReverseFind('\\'));
    return percorso.Mid(barra + 1);
}

// An empty folder stays empty, so callers can still see that the setting is missing; adding "/"
// would turn it into the root folder.
CString ConSeparatore(CString cartella)
{
    if (!cartella.IsEmpty() && cartella.Right(1) != "/") cartella += "/";
    return cartella;
}

// The search moves on by one character, so overlapping finds are counted too. A pattern starting
// with a newline, such as "\n2,", matches at line starts but not on the very first line.
int Conta(const std::string& testo, const std::string& cosa)
{
    int n = 0;
    for (size_t p = testo.find(cosa); p != std::string::npos; p = testo.find(cosa, p + 1)) ++n;
    return n;
}

// A DFF file of ours: the signature, the description, zeros up to 512 bytes.
std::string FileDff(const std::string& descrizione)
{
    // The head takes 7 bytes and the text at most 400, so the resize always pads and never cuts.
    std::string d = "DFF6.0\n" + descrizione.substr(0, 400);
    d.resize(512, '\0');
    return d;
}

// One class plays all three components, and m_tipo says which. A caller turns a name into a number
// with GetIDsOfNames and passes it to Invoke, where the same number means different things for
// different types. The private destructor leaves Release as the way to end an object.
class CComponenteProva final : public IDispatch
{
public:
    // The module stays locked for as long as the object lives, so the library is not reported as
    // free to unload under it.
    explicit CComponenteProva(int tipo) : m_tipo(tipo) { BloccaModulo(); }

    HRESULT QueryInterface(REFIID iid, void** oggetto) override
    {
        if (!oggetto) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *oggetto = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *oggetto = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_riferimenti; }
    ULONG Release() override
    {
        // The count is copied first, because after the delete the member can no longer be read.
        const ULONG n = --m_riferimenti;
        if (n == 0) delete this;
        return n;
    }
    HRESULT GetTypeInfoCount(UINT* conteggio) override
    {
        // No type information is offered, so callers have to go through GetIDsOfNames.
        if (conteggio) *conteggio = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* nomi, UINT conteggio, LCID, DISPID* id) override
    {
        // The numbers must agree with the tests on id in Invoke, and the counts passed below with
        // the lengths of these arrays.
        static const NomeDispatch lettore[] = {{"GeneraIconaVantrel", 1}, {"GeneraIconaVetro", 2}, {"LeggiFile", 3}};
        static const NomeDispatch dff[] = {{"EsportaDff", 1}};
        static const NomeDispatch gestionale[] = {{"Aggiorna_AssiemiProdotti", 1}, {"pCo_Nome_File_Commessa", 2}};
        switch (m_tipo) {
        case 0: return CercaNomiDispatch(lettore, 3, nomi, conteggio, id);
        case 1: return CercaNomiDispatch(dff, 1, nomi, conteggio, id);
        default: return CercaNomiDispatch(gestionale, 2, nomi, conteggio, id);
        }
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parametri, VARIANT* risultato, EXCEPINFO* eccezione,
                   UINT* argomentoErrato) override
    {
        CArgomentiDispatch a(parametri, flags);
        if (FAILED(a.Controlla())) return a.Controlla();
        auto rispondi = [&](const CVariant& v) {
            // A caller that wants no result may pass null.
            if (risultato) VariantCopy(risultato, &v);
        };
        if (m_tipo == 0) {
            // LeggiFile answers 0 without looking at its arguments. The other two names share the
            // code below.
            if (id == 3) {
                rispondi(CVariant::Intero(0));
                return S_OK;
            }
            CString disegno;
            if (HRESULT hr = a.Testo(0, disegno, argomentoErrato); FAILED(hr)) return hr;
            // The second argument is optional and read for GeneraIconaVantrel alone. The file
            // shows it inverted: 0 is written as "Primo=1", while 1 or no argument gives
            // "Primo=0".
            SHORT primo = 1;
            if (id == 1 && a.Conteggio() > 1) a.Intero(1, primo, argomentoErrato);
            const CString cartella = ConSeparatore(LeggiValore("", "PercorsoDFF"));
            if (cartella.IsEmpty()) return RiempiEccezione(eccezione, "File2QDX", "PercorsoDFF missing");
            CString codice = NomeSenzaCartella(disegno);
            // The extension goes whatever its case: "Anta.QDX" gives the code "ICONA Anta" and the
            // file "ICONA Anta.dff".
            if (codice.Right(4).CompareNoCase(".qdx") == 0) codice = codice.Left(codice.GetLength() - 4);
            codice = "ICONA " + codice;
            const std::string testo = LeggiTutto(disegno);
            std::ostringstream d;
            // The settings are read again at each call, so a test can change them between two
            // icons. Those missing appear as empty values.
            d << "Descrizione=" << LeggiValore("File2QDX\\1.0", "Descrizione").GetString()
              << "\nMateriale=" << LeggiValore("File2QDX", "Materiale").GetString()
              << "\nSpessore=" << LeggiValore("File2QDX", "Spessore").GetString()
              << "\nDisegno=" << NomeSenzaCartella(disegno).GetString() << "\nPrimo=" << (primo == 0 ? 1 : 0)
              << "\nSegmenti=" << Conta(testo, "\n2,") << "\n";
            if (!ScriviTutto(cartella + codice + ".dff", FileDff(d.str())))
                return RiempiEccezione(eccezione, "File2QDX", "cannot write the icon");
            // Stored after the file is written, so a failed write leaves the previous code in
            // place.
            ScriviValore("File2QDX\\1.0", "Codice", codice);
            rispondi(CVariant::Intero(1));
            return S_OK;
        }
        if (m_tipo == 1) {
            CString qdx, dff;
            if (HRESULT hr = a.Testo(0, qdx, argomentoErrato); FAILED(hr)) return hr;
            if (HRESULT hr = a.Testo(1, dff, argomentoErrato); FAILED(hr)) return hr;
            const std::string testo = LeggiTutto(qdx);
            // Looking backwards from position 0 can match only at the start, so this asks whether
            // the text begins with the mark. An unreadable file gives an empty text and is refused
            // in the same way.
            if (testo.rfind("*** MIRKOL", 0) != 0) return RiempiEccezione(eccezione, "QDXDff", "not a drawing");
            std::ostringstream d;
            // "Prof" is counted wherever it occurs, also inside longer words.
            d << "Profili=" << Conta(testo, "Prof") << "\nSegmenti=" << Conta(testo, "\n2,") << "\n";
            if (!ScriviTutto(dff, FileDff(d.str()))) return RiempiEccezione(eccezione, "QDXDff", "cannot write");
            rispondi(CVariant::Booleano(true));
            return S_OK;
        }
        if (id == 2) {
            // Gives the name left by the last job this object took, empty before the first. Other
            // kinds of access succeed and change nothing.
            if (flags & DISPATCH_PROPERTYGET) {
                rispondi(CVariant::Testo(m_nomeCommessa));
                return S_OK;
            }
            return S_OK;
        }
        CString file;
        if (HRESULT hr = a.Testo(0, file, argomentoErrato); FAILED(hr)) return hr;
        const CString destinazione = ConSeparatore(LeggiValore("", "PercorsoCommessaProva"));
        if (destinazione.IsEmpty()) return RiempiEccezione(eccezione, "Tornex", "PercorsoCommessaProva missing");
        const std::string testo = LeggiTutto(file);
        ScriviTutto(destinazione + NomeSenzaCartella(file), testo);
        // What is left keeps its final separator, so names can be appended directly:
        // "/tmp/job/a.int" gives "/tmp/job/".
        const CString cartella = file.Left(file.GetLength() - NomeSenzaCartella(file).GetLength());
        std::istringstream righe(testo);
        std::string riga;
        while (std::getline(righe, riga)) {
            // getline drops the newline only. A carriage return left in place would become part of
            // the bitmap's path.
            if (!riga.empty() && riga.back() == '\r') riga.pop_back();
            // The rest of the line is the path of the bitmap. The copy has a fixed name, so a
            // later line of this kind would overwrite it.
            if (riga.rfind("1,", 0) == 0) ScriviTutto(destinazione + "commessa.bmp", LeggiTutto(riga.substr(2).c_str()));
            if (riga.rfind("4,\"", 0) == 0) {
                // Takes the text between the first two quotes: in 4,"A12",7 the closing quote is
                // at 6, so 6 - 3 = 3 characters give A12. Its file A12.DFF is looked for beside
                // the job file.
                const std::string marca = riga.substr(3, riga.find('"', 3) - 3);
                const CString dff = (marca + ".DFF").c_str();
                ScriviTutto(destinazione + dff, LeggiTutto(cartella + dff));
            }
        }
        // Kept in the object, so the caller has to ask this same component for
        // pCo_Nome_File_Commessa after the call.
        m_nomeCommessa = "Commessa " + NomeSenzaCartella(file);
        rispondi(CVariant::Booleano(true));
        return S_OK;
    }

private:
    ~CComponenteProva() { SbloccaModulo(); }
    int m_tipo;
    CString m_nomeCommessa;
    // Starts at 1, the reference held by the creator until it calls Release.
    std::atomic<ULONG> m_riferimenti{1};
};

// The type is a template argument because the factory takes a bare function, with no room for a
// further value.
template <int Tipo> HRESULT CreaProva(REFIID iid, void** oggetto)
{
    // Lack of memory becomes a result code, since no exception may cross a COM call.
    auto* c = new (std::nothrow) CComponenteProva(Tipo);
    if (!c) return E_OUTOFMEMORY;
    const HRESULT hr = c->QueryInterface(iid, oggetto);
    // Gives up the creator's reference. After a successful query the caller's one remains; after a
    // refused interface this destroys the object.
    c->Release();
    return hr;
}

CFabbricaClasse g_fabbriche[] = {CFabbricaClasse(&CreaProva<0>), CFabbricaClasse(&CreaProva<1>),
                                 CFabbricaClasse(&CreaProva<2>)};

} // namespace

ESPORTA_PROVA HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* oggetto)
{
    if (!oggetto) return E_POINTER;
    *oggetto = nullptr;
    HRESULT hr = S_OK;
    // The host's own request is tried before the classes; when it is recognised, its result is
    // final.
    if (RichiestaCollegamentoOspite(clsid, iid, oggetto, &hr)) return hr;
    for (int i = 0; i < 3; ++i)
        if (clsid == *kClassi[i].clsid) return g_fabbriche[i].QueryInterface(iid, oggetto);
    return CLASS_E_CLASSNOTAVAILABLE;
}

ESPORTA_PROVA HRESULT DllRegisterServer()
{
    // The address of a function in this library leads to the library's own path, wherever it was
    // loaded from.
    const CString percorso = PercorsoModulo(reinterpret_cast<const void*>(&DllRegisterServer));
    for (const DescrizioneClasse& c : kClassi)
        if (HRESULT hr = RegistraClasse(c, percorso); FAILED(hr)) return hr;
    return S_OK;
}

ESPORTA_PROVA HRESULT DllUnregisterServer()
{
    // Goes through the whole table and reports success whatever the single removals did.
    for (const DescrizioneClasse& c : kClassi) CancellaRegistrazioneClasse(c);
    return S_OK;
}

// S_FALSE asks the host to keep the library loaded while the module is in use.
ESPORTA_PROVA HRESULT DllCanUnloadNow() { return ModuloInUso() ? S_FALSE : S_OK; }
