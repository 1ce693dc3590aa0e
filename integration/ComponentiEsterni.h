// The program's one bridge to the automation components it works with: the parameters
// component, the converter, the management and the tools components. Members are called by
// name through IDispatch; every call has a fixed answer when its component is missing.
#pragma once

#include <functional>
#include <vector>

#include "platform/com/Com.h"
#include "platform/core/CString.h"
#include "platform/registry/Registry.h"

// Records of the tools component's operations; defined with those operations.
struct MacchinaMateriale;
struct SequenzaUtensili;
struct RigaMaterialeSpessore;
struct MaterialeAcquisito;

class CComponentiEsterni
{
public:
    CComponentiEsterni();
    ~CComponentiEsterni();
    CComponentiEsterni(const CComponentiEsterni&) = delete;
    CComponentiEsterni& operator=(const CComponentiEsterni&) = delete;

    // ---- Generic callers ----
    // Method without arguments answering text. Null dispatch: empty text; missing member or
    // failed call: the default.
    CString ChiamaStringa(IDispatch* dispatch, const char* nome, const char* predefinito);
    // Method with one text argument (none when empty) answering an automation Boolean;
    // true only for VARIANT_TRUE.
    bool ChiamaBooleano(IDispatch* dispatch, const char* nome, const char* argomento);
    // Property put and get by name through AutoWrap. Failures are shown and answered as an
    // error result; the program goes on.
    HRESULT ScriviProprieta(IDispatch* dispatch, const char* nome, VARIANT valore);
    // The caller clears the answer; VT_EMPTY after a failure.
    VARIANT LeggiProprieta(IDispatch* dispatch, const char* nome);
    // Call by name with `conteggio` VARIANTs given last first, as IDispatch expects.
    HRESULT AutoWrap(int tipo, VARIANT* risultato, IDispatch* dispatch, LPCOLESTR nome, int conteggio, ...);
    HRESULT AutoWrapArgomenti(int tipo, VARIANT* risultato, IDispatch* dispatch, LPCOLESTR nome,
                              const VARIANT* argomenti, int conteggio);
    // The dispatch error text under a label, in a message box; nothing for S_OK.
    void MostraErroreCOM(const char* etichetta, HRESULT hr, EXCEPINFO* eccezione);
    // The text MostraErroreCOM shows for hr (without the label); empty for 0.
    static CString TestoErroreCOM(HRESULT hr, const EXCEPINFO* eccezione);
    // Wide text to a Windows-1252 copy from the task allocator (the caller frees it).
    static HRESULT ConvertiInAnsi(LPCOLESTR testo, char** ansi);
    // Management component: updates the assemblies of a job-order file; the file name answered.
    CString AggiornaAssiemi(const char* file);

    // ---- Parameters component services ----
    CString RadReg();
    CString Percorso(const char* nome);
    void ScriviPercorso(const char* nome, const char* cartella);
    CString TraduciChiave(const char* programma, const char* chiave);
    // radice 0 means HKEY_CURRENT_USER.
    CString LeggiRegistro(const char* predefinito, const char* nomeValore, const char* sottochiave,
                          bool sottoRadice, bool crea, HKEY radice = nullptr);
    bool ScriviRegistro(const char* valore, const char* nomeValore, const char* sottochiave);
    bool CambiaLingua();
    bool CambiaPercorsi();
    bool CambiaTesto();
    void InformazioniSu();

    // ---- Text translation (defined with the translation functions) ----
    CString Traduci(const CString& testo, const CString& secondo, bool* trovato);

    // ---- File-type filters and the file converter ----
    // The filters need no component: they are static, usable before the object exists.
    static CString FiltroApri(bool soloNativi);
    static CString FiltroImporta();
    static CString FiltroSalvaDXFDWG(bool versioni);
    static CString FiltroEsporta();
    static CString FiltroImmagini(bool ridotto);
    int LeggiFile(const char* origine, const char* destinazione, bool flag);
    int GeneraIcona(const char* percorso, bool primo, bool secondo);

    // ---- Tools component ----
    bool VerificaStrumenti();
    int GestioneTabelle();
    void GestioneUtensili(const char* testo);
    void GestioneSequenze(const char* testo);
    bool SceltaMacchinaMateriale(MacchinaMateriale* dati);
    bool SceltaUtensile(LONG valore, LONG* classe, CString* codiceUtensile);
    // capacita: how many elements each of the record's arrays holds.
    bool SceltaSequenzaUtensili(SequenzaUtensili* dati, int capacita);
    bool LeggiUtensileVelocita(const char* codiceUtensile, double* diametro, bool giaUsato);
    bool TabellaMaterialeSpessore(RigaMaterialeSpessore* riga);
    bool AcquisisciMateriale(const char* testo, MaterialeAcquisito* dati);
    bool LeggiProprietaIntera(const char* componente, const char* membro, LONG* valore, bool mostraErrori);
    bool LeggiProprietaReale(const char* componente, const char* membro, double* valore, bool mostraErrori);
    bool LeggiProprietaSingola(const char* componente, const char* membro, float* valore, bool mostraErrori);
    bool LeggiProprietaTesto(const char* componente, const char* membro, CString* valore, bool mostraErrori);
    bool LeggiProprietaBooleana(const char* componente, const char* membro, bool* valore, bool mostraErrori);
    VARIANT LeggiProprietaStrumenti(const char* membro);
    // ---- end of Tools component ----

    // ---- Management component ----
    bool SceltaMateriale(CString* codice, CString* descrizione, CString* fileParametri);
    CString AcquisizioneMateriale(const char* testo1, const char* testo2, double numero1, double numero2,
                                  double quadrottoMinimoX, double quadrottoMinimoY, double area,
                                  double* spessore, double areaTra);
    bool MagazzinoLastre(CString* fileLastra, CString* fileCommessa);
    bool ApriCommessa(const char* commessa);
    CString GestioneLastre(CString* fileCommessa);
    CString IconeLastreCommessa(CString* commessa, bool scegli, bool* listaIcone, const char* codice, bool prefisso);
    CString VediOrdiniCommesse();
    CString ElencoCommesse();
    bool GestioneNesting(const char* testo, bool nesting);
    bool GestioneCommessa(const char* commessa);
    bool EsportaDff(const char* fileQdx, const char* fileDff);
    // ---- end of Management component ----

    // Fields, in the order the object keeps them.
    CLSID m_clsidParametri{};
    CLSID m_clsidFile2QDX{};
    CLSID m_clsidTornex{};
    CLSID m_clsidStrumenti{};
    IDispatch* m_pDispParametri = nullptr;
    IDispatch* m_pDispFile2QDX = nullptr;
    IDispatch* m_pDispTornex = nullptr;
    IDispatch* m_pDispStrumenti = nullptr;
    IUnknown* m_pUnkParametri = nullptr;
    IUnknown* m_pUnkFile2QDX = nullptr;
    IUnknown* m_pUnkTornex = nullptr;
    IUnknown* m_pUnkStrumenti = nullptr;
    DISPID m_idGeneraIconaVantrel = DISPID_UNKNOWN;
    DISPID m_idGeneraIconaVetro = DISPID_UNKNOWN;
    DISPID m_idLeggiFile = DISPID_UNKNOWN;
    CString m_strRadice;
    bool m_bParametri = false;
    bool m_bTornex = false;
    bool m_bFile2QDX = false;
    bool m_bStrumenti = false;
    CString m_strLingua;

    // Creates a component's object; CoCreateInstance unless a test replaced it.
    using CreatoreComponente = std::function<HRESULT(REFCLSID clsid, DWORD contesto, IUnknown** oggetto)>;
    static CreatoreComponente ImpostaCreatoreComponente(CreatoreComponente creatore);

private:
    bool m_bOleAttivo = false;
    HRESULT CreaComponente(REFCLSID clsid, DWORD contesto, IUnknown** oggetto);
    // Looks one name up with the user's default locale.
    static HRESULT CercaId(IDispatch* dispatch, const char* nome, DISPID* id);
};

extern CComponentiEsterni* g_pComponentiEsterni;

// false suspends the views' redrawing, true resumes it and updates every view once when a
// redraw was asked meanwhile. One flag: a second suspend is no deeper hold.
void SospendiAggiornamenti(bool riprendi);
// Suspends when not suspended yet; true when it did (the caller then resumes).
bool SospendiAggiornamentiSeLiberi();
// Asked by the views before drawing: true while suspended, and then a redraw is owed.
bool AggiornamentiSospesi();

// Keeps redrawing suspended for a scope (a call that may show an outside form, a long replay);
// inside another hold it leaves the resume to that one.
class CSospensioneAggiornamenti
{
public:
    CSospensioneAggiornamenti() : m_bPresa(SospendiAggiornamentiSeLiberi()) {}
    ~CSospensioneAggiornamenti()
    {
        if (m_bPresa) SospendiAggiornamenti(true);
    }
    CSospensioneAggiornamenti(const CSospensioneAggiornamenti&) = delete;
    CSospensioneAggiornamenti& operator=(const CSospensioneAggiornamenti&) = delete;

private:
    bool m_bPresa;
};
