// The parameters component's class: settings in the registry, declared folders, the texts
// database and translation, reached by programs through its dispatch interface by name.
#pragma once

#include <atomic>
#include <vector>

#include "paramset/DatabaseTesti.h"
#include "paramset/InterfacciaParametri.h"
#include "platform/registry/Registry.h"

extern const CLSID CLSID_Parametri;
constexpr const char* kProgIdParametri = "ZEVparamset.Parametri";
constexpr const char* kNomeComponente = "ZEVparamset";
constexpr const char* kTitoloKelpmont = "ZEVparamset - Kelpmont.txt";
constexpr int kVersioneMaggiore = 1;
constexpr int kVersioneMinore = 0;

// Identifiers of the dual interface: methods 0x60030000 + n, properties 0x68030000 + n.
constexpr DISPID IdMetodo(int n) { return 0x60030000 + n; }
constexpr DISPID IdProprieta(int n) { return 0x68030000 + n; }

// One declared folder.
struct TipoPercorsi
{
    CString Nome;
    CString Default;
    CString DefaultV;
    SHORT Rif = -1;
    CString Filtro;
};

// State shared by every object of the process and by the component's windows.
struct StatoComponente
{
    HKEY hive = nullptr;
    CString programma;
    CString sezione;
    bool noFendra = false;
    HKEY chiaveAperta = nullptr;
    bool modoDebug = false;
    bool nonScrivereDefault = false;
    struct Posto
    {
        HKEY hive = nullptr;
        CString programma;
        CString sezione;
    };
    static constexpr int kPosti = 99;
    Posto pila[kPosti + 1]; // places 1 .. 99
    int profondita = 0;
    CString radice;
    CString codiceCliente = "0";
    SHORT linguaScelta = 0;
    bool linguaCambiata = false;
    // Where the text editor's mail goes; empty: the user fills in the address.
    CString destinatarioMail;
};
StatoComponente& Stato();

class Parametri final : public _Parametri
{
public:
    // Runs the start-up; a failure the component did not foresee makes the creation fail.
    static HRESULT Crea(REFIID iid, void** oggetto);

    HRESULT QueryInterface(REFIID iid, void** oggetto) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* conteggio) override;
    HRESULT GetTypeInfo(UINT indice, LCID locale, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* nomi, UINT conteggio, LCID locale, DISPID* id) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parametri, VARIANT* risultato,
                   EXCEPINFO* eccezione, UINT* argomentoErrato) override;

    // The interface's functions, in its order; calls by name reach the same functions.
    HRESULT get_Programma(BSTR* risultato) override;
    HRESULT put_Programma(BSTR* valore) override;
    HRESULT LeggiParametroStringa(BSTR Chiave, VARIANT Default, BSTR* risultato) override;
    HRESULT ScriviParametroStringa(BSTR Variabile, BSTR Valore) override;
    HRESULT CurrentUser(VARIANT* NoFendra) override;
    HRESULT LocalMachine(VARIANT* NoFendra) override;
    HRESULT get_Sezione(BSTR* risultato) override;
    HRESULT put_Sezione(BSTR* valore) override;
    HRESULT get_ModoDebug(VARIANT_BOOL* risultato) override;
    HRESULT put_ModoDebug(VARIANT_BOOL* valore) override;
    HRESULT LeggiParametro(BSTR* Variabile, VARIANT* Default, VARIANT* risultato) override;
    HRESULT ScriviParametro(BSTR* Variabile, VARIANT* Valore, VARIANT* risultato) override;
    HRESULT Push() override;
    HRESULT Pop() override;
    HRESULT RegistraDocumento(BSTR Estensione, BSTR Gruppo, BSTR Shell, short IdIcona) override;
    HRESULT PercorsoTemp(BSTR* risultato) override;
    HRESULT PercorsoPellor(BSTR* risultato) override;
    HRESULT FileTemporaneo(BSTR* Prefisso, BSTR* risultato) override;
    HRESULT get_Lingua(short* risultato) override;
    HRESULT put_Lingua(short valore) override;
    HRESULT CambiaLingua(VARIANT_BOOL* risultato) override;
    HRESULT GestionePercorsi(VARIANT_BOOL* risultato) override;
    HRESULT SvuotaErrori() override;
    HRESULT TraduciChiave(BSTR Programma, BSTR Progressivo, VARIANT* Caratteri, BSTR* risultato) override;
    HRESULT Traduci(BSTR Testo, VARIANT* Caratteri, BSTR* risultato) override;
    HRESULT get_DebugTraduzioni(VARIANT_BOOL* risultato) override;
    HRESULT put_DebugTraduzioni(VARIANT_BOOL valore) override;
    HRESULT get_VersioneProdotto(BSTR* risultato) override;
    HRESULT put_VersioneProdotto(BSTR valore) override;
    HRESULT get_VersioneUpgrade(BSTR* risultato) override;
    HRESULT put_VersioneUpgrade(BSTR valore) override;
    HRESULT RadReg(BSTR* risultato) override;
    HRESULT CodCli(BSTR* risultato) override;
    HRESULT PercorsoPrincipale(BSTR* risultato) override;
    HRESULT ScriviPercorso(BSTR NomePercorso, BSTR PercorsoDefault) override;
    HRESULT Percorso(BSTR NomePercorso, BSTR* risultato) override;
    HRESULT get_DebugPercorsi(VARIANT_BOOL* risultato) override;
    HRESULT put_DebugPercorsi(VARIANT_BOOL valore) override;
    HRESULT CambiaTesto(BSTR* Testo, VARIANT_BOOL* risultato) override;
    HRESULT CambiaPercorsi(BSTR* Filtro, VARIANT_BOOL* risultato) override;
    HRESULT TotalePercorsi(short* risultato) override;
    HRESULT DatiPercorso(short Indice, BSTR* Nome, BSTR* Default, BSTR* Valore, BSTR* Filtro,
                         VARIANT_BOOL* risultato) override;
    HRESULT get_PercorsoCLF(VARIANT* risultato) override;
    HRESULT put_PercorsoCLF(VARIANT valore) override;
    HRESULT get_PercorsoCommesse(BSTR* risultato) override;
    HRESULT put_PercorsoCommesse(BSTR* valore) override;
    HRESULT get_PercorsoSaberline(VARIANT* risultato) override;
    HRESULT put_PercorsoSaberline(VARIANT valore) override;
    HRESULT get_PercorsoDBTornex(BSTR* risultato) override;
    HRESULT put_PercorsoDBTornex(BSTR* valore) override;
    HRESULT get_PercorsoDBGruppo(VARIANT* risultato) override;
    HRESULT put_PercorsoDBGruppo(VARIANT valore) override;
    HRESULT get_PercorsoDBLocale(VARIANT* risultato) override;
    HRESULT put_PercorsoDBLocale(VARIANT valore) override;
    HRESULT get_PercorsoDef(BSTR* risultato) override;
    HRESULT put_PercorsoDef(BSTR* valore) override;
    HRESULT get_PercorsoDff(BSTR* risultato) override;
    HRESULT put_PercorsoDff(BSTR* valore) override;
    HRESULT get_PercorsoDFFGruppo(VARIANT* risultato) override;
    HRESULT put_PercorsoDFFGruppo(VARIANT valore) override;
    HRESULT get_PercorsoDFFLocale(VARIANT* risultato) override;
    HRESULT put_PercorsoDFFLocale(VARIANT valore) override;
    HRESULT get_PercorsoDwg(BSTR* risultato) override;
    HRESULT put_PercorsoDwg(BSTR* valore) override;
    HRESULT get_PercorsoDxf(BSTR* risultato) override;
    HRESULT put_PercorsoDxf(BSTR* valore) override;
    HRESULT get_PercorsoEps(BSTR* risultato) override;
    HRESULT put_PercorsoEps(BSTR* valore) override;
    HRESULT get_PercorsoESSI(BSTR* risultato) override;
    HRESULT put_PercorsoESSI(BSTR* valore) override;
    HRESULT get_PercorsoIges(BSTR* risultato) override;
    HRESULT put_PercorsoIges(BSTR* valore) override;
    HRESULT get_PercorsoISO(BSTR* risultato) override;
    HRESULT put_PercorsoISO(BSTR* valore) override;
    HRESULT get_PercorsoISOSaberline(VARIANT* risultato) override;
    HRESULT put_PercorsoISOSaberline(VARIANT valore) override;
    HRESULT get_PercorsoLastre(BSTR* risultato) override;
    HRESULT put_PercorsoLastre(BSTR* valore) override;
    HRESULT get_PercorsoMR(BSTR* risultato) override;
    HRESULT put_PercorsoMR(BSTR* valore) override;
    HRESULT get_PercorsoPlt(BSTR* risultato) override;
    HRESULT put_PercorsoPlt(BSTR* valore) override;
    HRESULT get_PercorsoPostProc(VARIANT* risultato) override;
    HRESULT put_PercorsoPostProc(VARIANT valore) override;
    HRESULT get_PercorsoProgettiBrolvik(BSTR* risultato) override;
    HRESULT put_PercorsoProgettiBrolvik(BSTR* valore) override;
    HRESULT get_PercorsoProgettiGlimhaven(BSTR* risultato) override;
    HRESULT put_PercorsoProgettiGlimhaven(BSTR* valore) override;
    HRESULT get_PercorsoQDX(BSTR* risultato) override;
    HRESULT put_PercorsoQDX(BSTR* valore) override;
    HRESULT get_VersioneProdottoMarmo(BSTR* risultato) override;
    HRESULT put_VersioneProdottoMarmo(BSTR valore) override;
    HRESULT get_VersioneProdottoVetro(BSTR* risultato) override;
    HRESULT put_VersioneProdottoVetro(BSTR valore) override;
    HRESULT get_VersioneProdottoVetroCam(BSTR* risultato) override;
    HRESULT put_VersioneProdottoVetroCam(BSTR valore) override;
    HRESULT ControllaValori(BSTR* DB) override;


    // Registry store.
    CString Programma() const;
    void Programma(const CString& valore);
    CString Sezione() const;
    void Sezione(const CString& valore);
    CString LeggiParametroStringa(const CString& chiave, const VARIANT* predefinito);
    void ScriviParametroStringa(const CString& variabile, const CString& valore);
    void LeggiParametro(const CString& variabile, const VARIANT& predefinito, VARIANT* risultato);
    void ScriviParametro(const CString& variabile, const VARIANT& valore);
    void RegistraDocumento(const CString& estensione, const CString& gruppo, const CString& shell, SHORT idIcona);
    CString PercorsoTemp() const { return m_percorsoTemp; }
    CString PercorsoPellor();
    CString FileTemporaneo(const CString& prefisso);
    SHORT Lingua();
    void Lingua(SHORT valore);
    // Where the text editor mails corrections: the setting "DestinatarioMail" beside "Lingua",
    // else the component's own; empty: the user fills the address in.
    CString DestinatarioMail();
    CString VersioneTesto(int quale);
    void VersioneTesto(int quale, const CString& valore);

    // The language window; true when the user confirmed another language, now stored.
    bool CambiaLingua();

    // Translation.
    CString TraduciChiave(const CString& programma, const CString& progressivo, const VARIANT* caratteri);
    CString Traduci(const CString& testo, const VARIANT* caratteri);
    bool DebugTraduzioni() const { return m_debugTraduzioni; }
    void DebugTraduzioni(bool valore);
    void ControllaValori(const CString& db);

    // Folders.
    CString RadReg() const;
    CString CodCli() const;
    CString PercorsoPrincipale() const;
    void ScriviPercorso(const CString& nome, const CString& percorso);
    CString Percorso(const CString& nome);
    bool DebugPercorsi() const { return m_debugPercorsi; }
    void DebugPercorsi(bool valore);
    SHORT TotalePercorsi() const { return static_cast<SHORT>(m_totale); }
    bool DatiPercorso(SHORT indice, CString& nome, CString& predefinito, CString& valore, CString& filtro);
    // The default of a folder with its macro expanded over the whole folder table, as loaded.
    CString PredefinitoEspanso(SHORT indice) const;
    // The folder editor; true when "Applica" wrote a folder.
    bool CambiaPercorsi(const CString& filtro);

    // Operations inside the component.
    bool ApriChiave();
    void ChiudiChiave();
    CString PercorsoChiave() const;
    CString LeggiStringa(const CString& nome, const CString& predefinito);
    void ScriviStringa(const CString& nome, const CString& valore);
    void LeggiValore(const CString& nome, const VARIANT& predefinito, VARIANT* risultato);
    void ScriviValore(const CString& nome, const VARIANT& valore);
    void SelezionaClassi();
    bool ImpostaPercorsoTemp();
    bool CaricaPercorsi();
    bool AnalizzaRiga(const CString& riga, int numero);
    bool CaricaTesti();
    // The folder of the shipped database and of the user copy: the declared "Testi" folder, or the
    // user's own texts folder when the declared one is read-only (an installed program folder).
    CString CartellaTesti();
    bool ControllaFileScrivibile(const CString& percorso, bool segnalaMancante);
    void ControllaSeparatori();
    CString CercaTraduzione(const CString& testo, const CString& caratteri, bool secondo);
    void RegistraTestoMancante(const CString& riga);

private:
    Parametri() = default;
    ~Parametri();
    void Avvia();
    HRESULT Esegui(DISPID id, WORD flags, DISPPARAMS* parametri, VARIANT* risultato, UINT* argErr);
    // Runs a member's body; an error it does not foresee becomes the pending error and E_FAIL.
    template <class Corpo>
    HRESULT Protetto(Corpo&& corpo);
    // Protetto for a member with a result.
    template <class Tipo, class Corpo>
    HRESULT Risultato(Tipo* risultato, Corpo&& corpo);
    // The folder of a folder property by its identifier (0x1A down to 0x03).
    CString CartellaProprieta(int id);
    // S_OK when the folder table can resolve the name; without a declaration file only the About
    // request and "WINDOWS" can, and every other name is an automation error.
    HRESULT TabellaPercorsi(const CString& nome);
    void SelezionaHive(HKEY hive, const VARIANT* noFendra);
    bool LeggiValoreRegistro(const CString& nome, DWORD& tipo, std::vector<BYTE>& dati, bool& presente);
    void RileggiLingua();
    CString TestoLingua(CIstruzione& riga, int colonna) const;
    void ApriTesti(const CString& percorso);

    std::atomic<ULONG> m_riferimenti{1};
    CString m_errore; // description of the pending error; empty when none
    CString m_percorsoTemp;
    SHORT m_lingua = 0;
    CDatabaseTesti m_testi;
    bool m_debugTraduzioni = false;
    double m_ultimaTraduzione = 0;
    std::vector<TipoPercorsi> m_percorsi;
    int m_totale = 0;     // N
    int m_programma = 0;  // P
    bool m_debugPercorsi = false;
};

template <class Corpo>
HRESULT Parametri::Protetto(Corpo&& corpo)
{
    try {
        corpo();
        return S_OK;
    } catch (const ErroreDatabase& e) {
        m_errore.Format("%d %s", e.Numero(), e.what());
    } catch (const std::exception& e) {
        m_errore = e.what();
    }
    return E_FAIL;
}

// Messages of the component: one OK button and the given icon.
void MostraMessaggio(const CString& testo, const char* titolo = kNomeComponente, UINT icona = 0);
// Windows-1252 helpers shared by the parts of the component.
CString Maiuscolo(CString testo);
CString Rifilato(CString testo);
// Doubled separators collapsed, native separators, a trailing one added.
void NormalizzaCartella(CString& cartella);
// What the macro "<DOCUMENTI>" of the declaration file stands for: the user's documents folder
// (the home folder without one), with its separator.
CString CartellaDocumentiDichiarazioni();
// The built-in folder "Pellor" when nothing is stored: the user's data folder, with its separator.
CString CartellaPellorPredefinita();
// The given locale item (decimal or thousands separator) of the user.
CString InfoLocale(SHORT elemento);
// A value as text; one that does not convert gives empty text.
CString TestoSicuro(const VARIANT& valore);
// Reads a leading whole number as the component's 16-bit conversions do; 0 when there is none.
SHORT LeggiIntero16(const CString& testo);
