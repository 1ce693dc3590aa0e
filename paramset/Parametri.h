// The parameters component's class: settings in the registry, declared folders, the texts
// database and translation, reached by programs through its dispatch interface by name.
#pragma once

#include <atomic>
#include <vector>

#include "paramset/DatabaseTesti.h"
#include "platform/com/Unknown.h"
#include "platform/registry/Registry.h"

extern const CLSID CLSID_Parametri;
extern const IID IID__Parametri;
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
};
StatoComponente& Stato();

class Parametri final : public IDispatch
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

    // Registry store.
    CString Programma() const;
    void Programma(const CString& valore);
    CString Sezione() const;
    void Sezione(const CString& valore);
    void CurrentUser(const VARIANT* noFendra);
    void LocalMachine(const VARIANT* noFendra);
    CString LeggiParametroStringa(const CString& chiave, const VARIANT* predefinito);
    void ScriviParametroStringa(const CString& variabile, const CString& valore);
    void LeggiParametro(const CString& variabile, const VARIANT& predefinito, VARIANT* risultato);
    void ScriviParametro(const CString& variabile, const VARIANT& valore);
    void Push();
    void Pop();
    void RegistraDocumento(const CString& estensione, const CString& gruppo, const CString& shell, SHORT idIcona);
    CString PercorsoTemp() const { return m_percorsoTemp; }
    CString PercorsoPellor();
    CString FileTemporaneo(const CString& prefisso);
    SHORT Lingua();
    void Lingua(SHORT valore);
    CString VersioneTesto(int quale);
    void VersioneTesto(int quale, const CString& valore);
    void SvuotaErrori() {}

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
    void SelezionaHive(HKEY hive, const VARIANT* noFendra);
    bool LeggiValoreRegistro(const CString& nome, DWORD& tipo, std::vector<BYTE>& dati, bool& presente);
    void RileggiLingua();
    CString TestoLingua(CIstruzione& riga, int colonna) const;
    void ApriTesti(const CString& percorso);

    std::atomic<ULONG> m_riferimenti{1};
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

// Messages of the component: one OK button and the given icon.
void MostraMessaggio(const CString& testo, const char* titolo = kNomeComponente, UINT icona = 0);
// Windows-1252 helpers shared by the parts of the component.
CString Maiuscolo(CString testo);
CString Rifilato(CString testo);
// Doubled separators collapsed, native separators, a trailing one added.
void NormalizzaCartella(CString& cartella);
// The given locale item (decimal or thousands separator) of the user.
CString InfoLocale(SHORT elemento);
// A value as text; one that does not convert gives empty text.
CString TestoSicuro(const VARIANT& valore);
// Reads a leading whole number as the component's 16-bit conversions do; 0 when there is none.
SHORT LeggiIntero16(const CString& testo);
