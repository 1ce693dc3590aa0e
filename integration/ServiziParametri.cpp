/*
 * Turns logical folder names such as "CLF" or "Immagini" into usable paths and keeps the user's
 * last choice for them. With the integration object a name goes by automation call to the
 * parameters component; without it, PercorsoCartella reads the registry itself. LeggiPercorso puts
 * the folder remembered in the application profile in front of that answer, and SalvaPercorso
 * stores it there. A second group of helpers decides whether a folder belongs to the installation,
 * so that data files are written elsewhere. The registry members share m_strRadice, replaced by
 * the program's own root while it is empty.
 */
#include "integration/ServiziParametri.h"

#include <string>

#include "geometry/Percorsi.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziSistema.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/core/InfoFile.h"
#include "platform/ui/CWinApp.h"

namespace {

// Turns null into an empty text, so that the string building and comparisons below get a valid
// pointer.
const char* Testo(const char* t) { return t ? t : ""; }

// Calls a member by name with text arguments (given first first); the result in *risultato.
HRESULT ChiamaConTesti(IDispatch* dispatch, const char* nome, std::initializer_list<const char*> argomenti,
                       VARIANT* risultato)
{
    // The member is looked up by name on each call, so a component without it fails here and
    // nothing is invoked.
    std::u16string nomeOle = TestoOle(nome);
    LPOLESTR nomi[1] = {nomeOle.data()};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, nomi, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    std::vector<CVariant> valori;
    // For {"a", "b"} the vector holds b, then a. The parameter block only points into it, so it
    // has to live until Invoke returns.
    valori.reserve(argomenti.size());
    // Stored last first, as Invoke expects.
    for (auto it = argomenti.end(); it != argomenti.begin();) valori.push_back(CVariant::Testo(Testo(*--it)));
    DISPPARAMS parametri{valori.empty() ? nullptr : valori.data(), nullptr, static_cast<UINT>(valori.size()), 0};
    EXCEPINFO eccezione{};
    hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parametri, risultato, &eccezione,
                          nullptr);
    // The exception record is released before the result is known, so the failing path needs no
    // cleanup of its own.
    LiberaExcepInfo(&eccezione);
    return hr;
}

} // namespace

// ---- Members of the integration object ----

CString CComponentiEsterni::RadReg() { return ChiamaStringa(m_pDispParametri, "RadReg", "SOFTWARE\\Fendra"); }

// Any failure gives the program folder: the caller always gets a usable folder.
CString CComponentiEsterni::Percorso(const char* nome)
{
    // Both the flag and the dispatch pointer are needed; the pointer alone does not count as a
    // working component.
    if (!m_bParametri || !m_pDispParametri) return PercorsoProgramma();
    CVariant risultato;
    if (FAILED(ChiamaConTesti(m_pDispParametri, "Percorso", {Testo(nome)}, &risultato))) return PercorsoProgramma();
    return NormalizzaPercorso(risultato.ComeTesto());
}

// Hands the component a new folder for the name. Here a missing component is told to the user,
// while Percorso silently falls back.
void CComponentiEsterni::ScriviPercorso(const char* nome, const char* cartella)
{
    if (!m_bParametri || !m_pDispParametri) {
        AfxMessageBox("Missing function 'ScriviPercorso' in Kelpmont");
        return;
    }
    CVariant risultato;
    ChiamaConTesti(m_pDispParametri, "ScriviPercorso", {Testo(nome), Testo(cartella)}, &risultato);
}

// Empty stands for a missing component and for a failed call alike, so a caller cannot tell these
// from an empty translation.
CString CComponentiEsterni::TraduciChiave(const char* programma, const char* chiave)
{
    if (!m_bParametri || !m_pDispParametri) return CString();
    CVariant risultato;
    if (FAILED(ChiamaConTesti(m_pDispParametri, "TraduciChiave", {Testo(programma), Testo(chiave)}, &risultato)))
        return CString();
    return risultato.ComeTesto();
}

// Without the component's root the program's own root is used, so that settings never land
// in the hive's top key.
static CString RadiceEffettiva(const CString& radice) { return radice.IsEmpty() ? RadiceRegistro() : radice; }

// With sottoRadice false the path is empty and sottochiave alone names the key, counted from the
// hive. A null radice means the current user's hive, and crea also stores the default when the
// value is missing.
CString CComponentiEsterni::LeggiRegistro(const char* predefinito, const char* nomeValore, const char* sottochiave,
                                          bool sottoRadice, bool crea, HKEY radice)
{
    const CString percorso = sottoRadice ? RadiceEffettiva(m_strRadice) : CString();
    return LeggiRegistroStringa(percorso, Testo(predefinito), Testo(nomeValore), Testo(sottochiave), crea,
                                radice ? radice : HKEY_CURRENT_USER);
}

// The text comes first and the value's name second. The write goes to the current user's hive, so
// a value that LeggiRegistro reads from another hive is not changed by it.
bool CComponentiEsterni::ScriviRegistro(const char* valore, const char* nomeValore, const char* sottochiave)
{
    return ScriviRegistroStringa(RadiceEffettiva(m_strRadice), Testo(valore), Testo(nomeValore), Testo(sottochiave));
}

bool CComponentiEsterni::CambiaLingua()
{
    if (!ChiamaBooleano(m_pDispParametri, "CambiaLingua", "")) return false;
    // The component has stored the choice by itself, so the cached language is read again. When no
    // value is there, "1" is used and also written.
    m_strLingua = LeggiRegistro("1", "Lingua", "", true, true, HKEY_CURRENT_USER);
    return true;
}

bool CComponentiEsterni::CambiaPercorsi()
{
    if (!ChiamaBooleano(m_pDispParametri, "CambiaPercorsi", "Vantrel,Brolvik,Larkwheel")) return false;
    // The folders remembered by SalvaPercorso are forgotten: the new declarations count.
    const CString chiave = RadiceEffettiva(m_strRadice) + "\\Vantrel\\Percorsi";
    // The key is emptied first, because RegDeleteKey refuses a key that still has subkeys. The
    // results are not looked at: a key that never existed is as good as a deleted one.
    RegDeleteTree(HKEY_CURRENT_USER, chiave);
    RegDeleteKey(HKEY_CURRENT_USER, chiave);
    return true;
}

bool CComponentiEsterni::CambiaTesto() { return ChiamaBooleano(m_pDispParametri, "CambiaTesto", ""); }

void CComponentiEsterni::InformazioniSu()
{
    // The request travels as if it were a folder name, for instance "INFORMAZIONISU,Vantrel,12"
    // for build 12. The component reacts to the text, and the folder answered is dropped.
    CString richiesta;
    richiesta.Format("INFORMAZIONISU,%s,%s", "Vantrel", LeggiBuild().GetString());
    Percorso(richiesta);
}

// ---- Folder helpers ----

bool CartellaDellInstallazione(const char* cartella)
{
    // An unset program folder must stop here: as an empty prefix it would match every folder.
    const CString programma = PercorsoProgramma();
    if (programma.IsEmpty()) return false;
    CString c = NormalizzaPercorso(cartella);
    // The closing separator keeps the comparison on whole names: "/opt/v/bin2/" does not begin
    // with "/opt/v/bin/".
    if (!c.IsEmpty() && c.Right(1) != "/") c += "/";
    // The program's folder, and the libraries' folder beside it or below it.
    CString sopra = programma.Left(programma.GetLength() - 1);
    // From "/opt/v/bin/" the last separator is cut, then the last name, which leaves "/opt/v/" and
    // so "/opt/v/lib/" and "/opt/v/lib64/".
    sopra = sopra.Left(sopra.ReverseFind('/') + 1);
    for (const CString& installata : {programma, sopra + "lib/", sopra + "lib64/"})
        if (c.Left(installata.GetLength()) == installata) return true;
    return false;
}

bool PreparaCartella(const char* cartella)
{
    const CString c = Testo(cartella);
    // Relative paths are refused, as they would depend on the working directory.
    if (c.IsEmpty() || c[0] != '/') return false;
    if (EUnaCartella(c)) return true;
    // Never made inside the installation: a folder missing there is a fault of the installation.
    if (CartellaDellInstallazione(c)) return false;
    return CreaCartelle(c);
}

// programmaPredefinito counts only without the integration object, since Percorso has its own
// fallback. The registry value is "Percorso" plus the name, such as "PercorsoCLF", and reading it
// creates nothing.
CString PercorsoCartella(const char* nome, bool programmaPredefinito)
{
    const CString n = Testo(nome);
    if (g_pComponentiEsterni) return g_pComponentiEsterni->Percorso(n);
    // The machine-wide folders of the installation.
    static const char* const macchina[] = {"Coni", "Immagini", "Report", "ImmaginiBrolvik", "Utensili", "Pellor"};
    HKEY radice = HKEY_CURRENT_USER;
    for (const char* m : macchina)
        if (n == m) radice = HKEY_LOCAL_MACHINE;
    const CString predefinito = programmaPredefinito ? PercorsoProgramma() : CString();
    return NormalizzaPercorso(LeggiRegistroStringa(RadiceRegistro(), predefinito, "Percorso" + n, "", false, radice));
}

CString LeggiPercorso(const char* nome)
{
    // The declared folder is worked out first because it is the default of the profile entry, and
    // the whole answer when there is no application object.
    const CString predefinito = PercorsoCartella(nome, true);
    CWinApp* app = AfxGetApp();
    if (!app) return predefinito;
    return NormalizzaPercorso(app->GetProfileString("Percorsi", Testo(nome), predefinito));
}

CString SalvaPercorso(const char* nome, const char* percorso)
{
    const CString cartella = CartellaDiPercorso(Testo(percorso));
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString("Percorsi", Testo(nome), cartella);
    return cartella;
}

CString CartellaParametriche() { return LeggiPercorso("Parametriche"); }
CString SalvaCartellaParametriche(const char* percorso) { return SalvaPercorso("Parametriche", percorso); }
CString CartellaImmagini() { return PercorsoCartella("Immagini", true); }
CString CartellaDBTornex() { return PercorsoCartella("DBTornex", true); }

CString PercorsoFileDBTornex(const char* nome, bool scrittura)
{
    CString cartella = CartellaDBTornex();
    // An empty answer is treated like the program folder, which leads on to the user's copy below.
    if (cartella.IsEmpty()) cartella = PercorsoProgramma();
    if (!cartella.IsEmpty() && cartella.Right(1) != "/" && cartella.Right(1) != "\\") cartella += "/";
    if (!cartella.IsEmpty() && !CartellaDellInstallazione(cartella)) return cartella + Testo(nome);
    CString dati = CartellaDiSistema(CartellaSistema::Dati);
    if (!dati.IsEmpty() && dati.Right(1) != "/") dati += "/";
    const CString utente = dati + Testo(nome);
    // A write goes to the user's folder even before a file is there; a read does so only once the
    // file exists.
    if (scrittura || PercorsoEsiste(utente)) return utente;
    if (!cartella.IsEmpty())
        for (const CString& installato : {cartella + Testo(nome), PercorsoProgramma() + "../share/vantrel/" + Testo(nome)})
            if (PercorsoEsiste(installato)) return installato;
    // With no copy found the user's path is still answered, so the caller must expect that the
    // file may not exist.
    return utente;
}

namespace {
CString CartellaConSeparatore(const char* nome)
{
    CString cartella = PercorsoCartella(nome, false);
    cartella.Trim();
    // An empty folder stays empty; adding the separator would turn "not declared" into the root
    // folder.
    if (!cartella.IsEmpty() && cartella.Right(1) != "/" && cartella.Right(1) != "\\") cartella += "/";
    return cartella;
}
} // namespace

CString LeggiPercorsoTemporaneo()
{
    CString cartella = CartellaDiSistema(CartellaSistema::Temporanea);
    if (!cartella.IsEmpty() && cartella.Right(1) != "/" && cartella.Right(1) != "\\") cartella += "/";
    return cartella;
}

CString LeggiPercorsoCLF() { return CartellaConSeparatore("CLF"); }
CString LeggiPercorsoPostProc() { return CartellaConSeparatore("PostProc"); }

CString LeggiPercorsoDFF()
{
    CString cartella = PercorsoCartella("DFF", true);
    cartella.Trim();
    if (!cartella.IsEmpty() && cartella.Right(1) != "/" && cartella.Right(1) != "\\") cartella += "/";
    return cartella;
}

CString ChiaveApplicazioneDaRadice(const char* radice)
{
    const CString r = Testo(radice);
    // "SOFTWARE\Fendra" becomes "Fendra": eight letters match and the text from index 9 on is
    // kept.
    if (r.GetLength() >= 8 && r.Left(8).CompareNoCase("Software") == 0) return r.Mid(9);
    return r;
}
