// The registry store: selection, key paths, typed values, the save stack and the members on it.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "paramset/Parametri.h"
#include "platform/com/ServiziOspite.h"
#include "platform/core/Hooks.h"

StatoComponente& Stato()
{
    static StatoComponente s;
    return s;
}

void MostraMessaggio(const CString& testo, const char* titolo, UINT icona)
{
    MessageBox(nullptr, testo, titolo ? titolo : kNomeComponente, MB_OK | icona);
}

CString Maiuscolo(CString testo) { return testo.MakeUpper(); }
CString Rifilato(CString testo) { return testo.Trim(); }

CString InfoLocale(SHORT elemento)
{
    const int dimensione = GetLocaleInfo(LOCALE_USER_DEFAULT, static_cast<LCTYPE>(elemento), nullptr, 0);
    if (dimensione <= 0) return CString();
    std::vector<char> buffer(static_cast<size_t>(dimensione) + 1, '\0');
    const int letti = GetLocaleInfo(LOCALE_USER_DEFAULT, static_cast<LCTYPE>(elemento), buffer.data(), dimensione);
    if (letti <= 0) return CString();
    return CString(buffer.data());
}

CString TestoSicuro(const VARIANT& valore)
{
    CVariant testo;
    if (FAILED(VariantChangeType(&testo, &valore, 0, VT_BSTR))) return CString();
    return TestoDaBstr(testo.bstrVal);
}

SHORT LeggiIntero16(const CString& testo)
{
    CString t = Rifilato(testo);
    errno = 0;
    char* fine = nullptr;
    const double d = LeggiDoubleC(t, &fine);
    if (fine == t.GetString() || std::isnan(d)) return 0;
    const double r = std::nearbyint(d);
    if (r < -32768 || r > 32767) return 0;
    return static_cast<SHORT>(r);
}

namespace {

VARTYPE TipoBase(const VARIANT& v)
{
    return static_cast<VARTYPE>(v.vt & ~VT_BYREF);
}

bool TipoAmmesso(VARTYPE vt)
{
    return vt == VT_I2 || vt == VT_I4 || vt == VT_R4 || vt == VT_R8 || vt == VT_BSTR || vt == VT_BOOL;
}

constexpr DWORD kMassimoTesto = 255;

} // namespace

CString Parametri::PercorsoChiave() const
{
    const StatoComponente& s = Stato();
    const CString base = s.noFendra ? CString() : "SOFTWARE" + s.radice;
    if (!s.programma.IsEmpty()) {
        CString r = base + "\\" + s.programma;
        if (!s.sezione.IsEmpty()) r += "\\" + s.sezione;
        return r;
    }
    if (!base.IsEmpty()) return s.sezione.IsEmpty() ? base : base + "\\" + s.sezione;
    return s.sezione;
}

void Parametri::ChiudiChiave()
{
    StatoComponente& s = Stato();
    if (s.chiaveAperta) RegistroProcesso().RegCloseKey(s.chiaveAperta);
    s.chiaveAperta = nullptr;
}

bool Parametri::ApriChiave()
{
    ChiudiChiave();
    StatoComponente& s = Stato();
    const CString percorso = PercorsoChiave();
    const ServiziRegistro& reg = RegistroProcesso();
    if (s.hive) {
        HKEY h = nullptr;
        DWORD disposizione = 0;
        char classe[1] = {'\0'};
        if (reg.RegCreateKeyEx(s.hive, percorso, 0, classe, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h,
                               &disposizione)
                == ERROR_SUCCESS
            && h) {
            s.chiaveAperta = h;
            return true;
        }
        if (reg.RegOpenKeyEx(s.hive, percorso, 0, KEY_READ, &h) == ERROR_SUCCESS && h) {
            s.chiaveAperta = h;
            return true;
        }
    }
    MostraMessaggio("Error opening key " + percorso);
    return false;
}

// Size and type of a stored value without reading past any buffer; the data when present.
bool Parametri::LeggiValoreRegistro(const CString& nome, DWORD& tipo, std::vector<BYTE>& dati, bool& presente)
{
    presente = false;
    dati.clear();
    const ServiziRegistro& reg = RegistroProcesso();
    HKEY h = Stato().chiaveAperta;
    DWORD dimensione = 0;
    tipo = REG_NONE;
    LONG esito = reg.RegQueryValueEx(h, nome, nullptr, &tipo, nullptr, &dimensione);
    if (esito != ERROR_SUCCESS) return esito == ERROR_FILE_NOT_FOUND;
    if (dimensione > 1u << 20) return false;
    dati.resize(dimensione);
    esito = reg.RegQueryValueEx(h, nome, nullptr, &tipo, dati.empty() ? nullptr : dati.data(), &dimensione);
    if (esito != ERROR_SUCCESS) return false;
    dati.resize(dimensione);
    presente = true;
    return true;
}

void Parametri::LeggiValore(const CString& nome, const VARIANT& predefinito, VARIANT* risultato)
{
    VariantClear(risultato);
    if (!ApriChiave()) {
        MostraMessaggio("ERROR! Cannot read variables : key is not open!", kNomeComponente, MB_ICONERROR);
        ChiudiChiave();
        return;
    }
    CVariant def;
    VariantCopyInd(&def, &predefinito);
    const VARTYPE vt = def.vt;
    if (!TipoAmmesso(vt)) {
        MostraMessaggio("ERROR! Variable : " + nome + "\nRegistry can handle only Integer, Long, Single and String.",
                        kNomeComponente, MB_ICONEXCLAMATION);
        ChiudiChiave();
        return;
    }
    DWORD tipo = 0;
    std::vector<BYTE> dati;
    bool presente = false;
    const bool letto = LeggiValoreRegistro(nome, tipo, dati, presente);
    StatoComponente& s = Stato();
    if (presente) {
        bool accettato = false;
        VARIANT r;
        VariantInit(&r);
        r.vt = vt;
        switch (vt) {
        case VT_I2:
            if ((accettato = tipo == REG_BINARY && dati.size() == 2))
                r.iVal = static_cast<SHORT>(dati[0] | (dati[1] << 8));
            break;
        case VT_I4:
        case VT_R4:
            if ((accettato = tipo == REG_DWORD && dati.size() == 4)) {
                const DWORD d = static_cast<DWORD>(dati[0]) | (static_cast<DWORD>(dati[1]) << 8)
                              | (static_cast<DWORD>(dati[2]) << 16) | (static_cast<DWORD>(dati[3]) << 24);
                if (vt == VT_I4) r.lVal = static_cast<LONG>(d);
                else std::memcpy(&r.fltVal, &d, 4);
            }
            break;
        case VT_R8:
            if ((accettato = tipo == REG_BINARY && dati.size() == 8)) {
                ULONGLONG q = 0;
                for (int i = 7; i >= 0; --i) q = (q << 8) | dati[static_cast<size_t>(i)];
                std::memcpy(&r.dblVal, &q, 8);
            }
            break;
        case VT_BOOL:
            if ((accettato = tipo == REG_BINARY && dati.size() == 1)) r.boolVal = dati[0] > 0 ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_BSTR:
            if ((accettato = tipo == REG_SZ)) {
                // A text stored longer than the store allows is cut, never replaced.
                std::string t(dati.begin(), dati.end());
                const size_t fine = t.find('\0');
                if (fine != std::string::npos) t.resize(fine);
                if (t.size() > kMassimoTesto) t.resize(kMassimoTesto);
                r.bstrVal = AllocaBstr(t.c_str());
            }
            break;
        default:
            break;
        }
        if (accettato) {
            *risultato = r;
        } else {
            VariantClear(&r);
            MostraMessaggio("ERROR! Variable " + nome + "\n type mismatch.", kNomeComponente, MB_ICONEXCLAMATION);
        }
        ChiudiChiave();
        return;
    }
    if (!letto) {
        // The value is there but could not be read: leave it alone.
        MostraMessaggio("ERROR! Variable " + nome + "\n type mismatch.", kNomeComponente, MB_ICONEXCLAMATION);
        ChiudiChiave();
        return;
    }
    if (s.modoDebug) {
        MostraMessaggio("WARNING! Variable invalid : " + nome + "\nin " + PercorsoChiave(), kNomeComponente,
                        MB_ICONEXCLAMATION);
    } else if (!s.nonScrivereDefault) {
        ScriviValore(nome, def);
        VariantCopy(risultato, &def);
        ChiudiChiave();
        return;
    }
    // An empty value of the default's type.
    risultato->vt = vt;
    if (vt == VT_BSTR) risultato->bstrVal = SysAllocStringLen(nullptr, 0);
    ChiudiChiave();
}

CString Parametri::LeggiStringa(const CString& nome, const CString& predefinito)
{
    if (!ApriChiave()) {
        MostraMessaggio("ERROR! Cannot read variables : key is not open!", kNomeComponente, MB_ICONERROR);
        ChiudiChiave();
        return CString();
    }
    DWORD tipo = 0;
    std::vector<BYTE> dati;
    bool presente = false;
    const bool letto = LeggiValoreRegistro(nome, tipo, dati, presente);
    CString risultato;
    if (presente && (tipo == REG_SZ || tipo == REG_EXPAND_SZ)) {
        std::string t(dati.begin(), dati.end());
        const size_t fine = t.find('\0');
        if (fine != std::string::npos) t.resize(fine);
        if (t.size() > kMassimoTesto) t.resize(kMassimoTesto);
        risultato = CString(t.c_str());
    } else if (presente || !letto) {
        // Another kind of value under this name: reported, never overwritten.
        MostraMessaggio("ERROR! Variable " + nome + "\n type mismatch.", kNomeComponente, MB_ICONEXCLAMATION);
    } else if (Stato().modoDebug) {
        MostraMessaggio("WARNING! Variable invalid :" + nome + "\nin " + PercorsoChiave(), kNomeComponente,
                        MB_ICONEXCLAMATION);
    } else if (!Stato().nonScrivereDefault && !predefinito.IsEmpty()) {
        ScriviStringa(nome, predefinito);
        risultato = predefinito;
    }
    ChiudiChiave();
    return risultato;
}

void Parametri::ScriviValore(const CString& nome, const VARIANT& valore)
{
    if (!ApriChiave()) {
        MostraMessaggio("ERROR! Cannot write variables : key is not open!", kNomeComponente, MB_ICONERROR);
        ChiudiChiave();
        return;
    }
    CVariant v;
    VariantCopyInd(&v, &valore);
    const ServiziRegistro& reg = RegistroProcesso();
    HKEY h = Stato().chiaveAperta;
    BYTE dati[8] = {};
    switch (TipoBase(v)) {
    case VT_I2:
        dati[0] = static_cast<BYTE>(v.iVal & 0xFF);
        dati[1] = static_cast<BYTE>((v.iVal >> 8) & 0xFF);
        reg.RegSetValueEx(h, nome, 0, REG_BINARY, dati, 2);
        break;
    case VT_I4:
    case VT_R4: {
        DWORD d = 0;
        if (v.vt == VT_I4) d = static_cast<DWORD>(v.lVal);
        else std::memcpy(&d, &v.fltVal, 4);
        for (int i = 0; i < 4; ++i) dati[i] = static_cast<BYTE>((d >> (8 * i)) & 0xFF);
        reg.RegSetValueEx(h, nome, 0, REG_DWORD, dati, 4);
        break;
    }
    case VT_R8: {
        ULONGLONG q = 0;
        std::memcpy(&q, &v.dblVal, 8);
        for (int i = 0; i < 8; ++i) dati[i] = static_cast<BYTE>((q >> (8 * i)) & 0xFF);
        reg.RegSetValueEx(h, nome, 0, REG_BINARY, dati, 8);
        break;
    }
    case VT_BOOL:
        dati[0] = v.boolVal ? 1 : 0;
        reg.RegSetValueEx(h, nome, 0, REG_BINARY, dati, 1);
        break;
    case VT_BSTR: {
        const CString testo = TestoDaBstr(v.bstrVal);
        if (static_cast<DWORD>(testo.GetLength()) > kMassimoTesto) {
            MessageBeep(MB_OK);
            MostraMessaggio("ERROR! String parameters maximum lenght is 255!", kNomeComponente, MB_ICONEXCLAMATION);
            break;
        }
        reg.RegSetValueEx(h, nome, 0, REG_SZ, reinterpret_cast<const BYTE*>(testo.GetString()),
                          static_cast<DWORD>(testo.GetLength() + 1));
        break;
    }
    default:
        MostraMessaggio("ERROR! Registry can handle only Integer, Long, Single and String.", kNomeComponente,
                        MB_ICONEXCLAMATION);
        break;
    }
    ChiudiChiave();
}

void Parametri::ScriviStringa(const CString& nome, const CString& valore)
{
    if (!ApriChiave()) {
        MostraMessaggio("ERROR! Cannot write variables : key is not open!", kNomeComponente, MB_ICONERROR);
        ChiudiChiave();
        return;
    }
    if (static_cast<DWORD>(valore.GetLength()) > kMassimoTesto) {
        MessageBeep(MB_OK);
        MostraMessaggio("ERROR! String parameters maximum lenght is 255!", kNomeComponente, MB_ICONERROR);
    } else {
        RegistroProcesso().RegSetValueEx(Stato().chiaveAperta, nome, 0, REG_SZ,
                                         reinterpret_cast<const BYTE*>(valore.GetString()),
                                         static_cast<DWORD>(valore.GetLength() + 1));
    }
    ChiudiChiave();
}

CString Parametri::Programma() const { return Stato().programma; }
void Parametri::Programma(const CString& valore)
{
    StatoComponente& s = Stato();
    s.programma = valore;
    s.sezione.Empty();
    s.noFendra = false;
}
CString Parametri::Sezione() const { return Stato().sezione; }
void Parametri::Sezione(const CString& valore) { Stato().sezione = valore; }

void Parametri::SelezionaHive(HKEY hive, const VARIANT* noFendra)
{
    StatoComponente& s = Stato();
    s.hive = hive;
    s.programma.Empty();
    s.sezione.Empty();
    bool flag = false;
    if (noFendra) {
        CVariant b;
        if (SUCCEEDED(VariantChangeType(&b, noFendra, 0, VT_BOOL))) flag = b.boolVal != 0;
    }
    s.noFendra = flag;
}

HRESULT Parametri::CurrentUser(VARIANT* noFendra)
{
    return Protetto([&] { SelezionaHive(HKEY_CURRENT_USER, noFendra); });
}

HRESULT Parametri::LocalMachine(VARIANT* noFendra)
{
    return Protetto([&] { SelezionaHive(HKEY_LOCAL_MACHINE, noFendra); });
}

void Parametri::SelezionaClassi()
{
    StatoComponente& s = Stato();
    s.hive = HKEY_CLASSES_ROOT;
    s.programma.Empty();
    s.sezione.Empty();
    s.noFendra = true;
}

CString Parametri::LeggiParametroStringa(const CString& chiave, const VARIANT* predefinito)
{
    return LeggiStringa(chiave, predefinito ? TestoSicuro(*predefinito) : CString());
}

void Parametri::ScriviParametroStringa(const CString& variabile, const CString& valore) { ScriviStringa(variabile, valore); }
void Parametri::LeggiParametro(const CString& variabile, const VARIANT& predefinito, VARIANT* risultato)
{
    LeggiValore(variabile, predefinito, risultato);
}
void Parametri::ScriviParametro(const CString& variabile, const VARIANT& valore) { ScriviValore(variabile, valore); }

HRESULT Parametri::Push()
{
    return Protetto([] {
        StatoComponente& s = Stato();
        ++s.profondita;
        if (s.profondita > StatoComponente::kPosti) {
            MostraMessaggio("ERROR! Push without Pop somewhere", kNomeComponente, MB_ICONERROR);
            return;
        }
        s.pila[s.profondita] = {s.hive, s.programma, s.sezione};
    });
}

HRESULT Parametri::Pop()
{
    return Protetto([] {
        StatoComponente& s = Stato();
        if (s.profondita <= 0) return;
        // A save refused by a full stack restores nothing; its depth is only given back.
        if (s.profondita <= StatoComponente::kPosti) {
            const StatoComponente::Posto& p = s.pila[s.profondita];
            s.hive = p.hive;
            s.programma = p.programma;
            s.sezione = p.sezione;
        }
        --s.profondita;
    });
}

void Parametri::RegistraDocumento(const CString& estensione, const CString& gruppo, const CString& shell, SHORT idIcona)
{
    StatoComponente& s = Stato();
    const bool noFendraPrima = s.noFendra;
    Push();
    SelezionaClassi();
    Sezione(estensione);
    ScriviStringa("", gruppo);
    Sezione(gruppo + "\\CLID");
    ScriviStringa("", "");
    if (idIcona >= 0) {
        Sezione(gruppo + "\\shell\\open\\command");
        ScriviStringa("", "\"" + shell + "\" \"%1\"");
    }
    Sezione(gruppo + "\\DefaultIcon");
    CString icona = shell;
    if (idIcona >= 0) icona.AppendFormat(",%d", idIcona);
    ScriviStringa("", icona);
    Pop();
    // The restored selection addresses the keys it addressed before.
    s.noFendra = noFendraPrima;
}

CString Parametri::PercorsoPellor() { return Percorso("Pellor"); }

CString Parametri::FileTemporaneo(const CString& prefisso)
{
    const CString modello = m_percorsoTemp + prefisso.Left(3).SpanExcluding("/\\") + "XXXXXX.tmp";
    std::vector<char> buffer(modello.GetString(), modello.GetString() + modello.GetLength() + 1);
    const int fd = mkstemps(buffer.data(), 4);
    if (fd < 0) return CString();
    close(fd);
    return CString(buffer.data());
}

SHORT Parametri::Lingua()
{
    Push();
    CurrentUser(nullptr);
    Programma("");
    Sezione("");
    CVariant risultato;
    LeggiValore("Lingua", CVariant::Testo("1"), &risultato);
    m_lingua = LeggiIntero16(TestoSicuro(risultato));
    if (m_lingua < 1) m_lingua = 3;
    Pop();
    return m_lingua;
}

void Parametri::Lingua(SHORT valore)
{
    m_lingua = valore;
    Push();
    CurrentUser(nullptr);
    Programma("");
    Sezione("");
    CString testo;
    testo.Format("%d", valore);
    ScriviValore("Lingua", CVariant::Testo(testo));
    Pop();
}

namespace {
struct VersioneRegistro
{
    const char* nome;
    bool macchina;
};
constexpr VersioneRegistro kVersioni[] = {
    {"Version", true},
    {"Upgrade", true},
    {"VersioneProdottoMarmo", true},
    {"VersioneProdottoVetro", true},
    {"VersioneProdottoVetroCam", false},
};
} // namespace

CString Parametri::VersioneTesto(int quale)
{
    const VersioneRegistro& v = kVersioni[quale];
    Push();
    if (v.macchina) {
        CVariant no = CVariant::Booleano(false);
        LocalMachine(&no);
    } else {
        Programma("");
        Sezione("");
    }
    StatoComponente& s = Stato();
    const bool prima = s.nonScrivereDefault;
    const CString r = LeggiStringa(v.nome, "");
    s.nonScrivereDefault = prima;
    Pop();
    return r;
}

void Parametri::VersioneTesto(int quale, const CString& valore)
{
    const VersioneRegistro& v = kVersioni[quale];
    Push();
    if (v.macchina) {
        CVariant no = CVariant::Booleano(false);
        LocalMachine(&no);
    } else {
        Programma("");
        Sezione("");
    }
    ScriviStringa(v.nome, valore);
    Pop();
}
