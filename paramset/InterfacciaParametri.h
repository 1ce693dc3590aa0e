// The dual interface of the parameters component as early-bound clients see it. Its functions
// follow IDispatch's in the order of the member table: a property's get, then its let.
#pragma once

#include "platform/com/BStr.h"
#include "platform/com/Unknown.h"

extern const IID IID__Parametri;

// An optional argument that is omitted arrives as a variant holding the "not found" error (or
// as a null pointer); results go through the last pointer, which must not be null.
struct _Parametri : IDispatch
{
    virtual HRESULT get_Programma(BSTR* risultato) = 0;
    virtual HRESULT put_Programma(BSTR* valore) = 0;
    virtual HRESULT LeggiParametroStringa(BSTR Chiave, VARIANT Default, BSTR* risultato) = 0;
    virtual HRESULT ScriviParametroStringa(BSTR Variabile, BSTR Valore) = 0;
    virtual HRESULT CurrentUser(VARIANT* NoFendra) = 0;
    virtual HRESULT LocalMachine(VARIANT* NoFendra) = 0;
    virtual HRESULT get_Sezione(BSTR* risultato) = 0;
    virtual HRESULT put_Sezione(BSTR* valore) = 0;
    virtual HRESULT get_ModoDebug(VARIANT_BOOL* risultato) = 0;
    virtual HRESULT put_ModoDebug(VARIANT_BOOL* valore) = 0;
    virtual HRESULT LeggiParametro(BSTR* Variabile, VARIANT* Default, VARIANT* risultato) = 0;
    virtual HRESULT ScriviParametro(BSTR* Variabile, VARIANT* Valore, VARIANT* risultato) = 0;
    virtual HRESULT Push() = 0;
    virtual HRESULT Pop() = 0;
    virtual HRESULT RegistraDocumento(BSTR Estensione, BSTR Gruppo, BSTR Shell, short IdIcona) = 0;
    virtual HRESULT PercorsoTemp(BSTR* risultato) = 0;
    virtual HRESULT PercorsoPellor(BSTR* risultato) = 0;
    virtual HRESULT FileTemporaneo(BSTR* Prefisso, BSTR* risultato) = 0;
    virtual HRESULT get_Lingua(short* risultato) = 0;
    virtual HRESULT put_Lingua(short valore) = 0;
    virtual HRESULT CambiaLingua(VARIANT_BOOL* risultato) = 0;
    virtual HRESULT GestionePercorsi(VARIANT_BOOL* risultato) = 0;
    virtual HRESULT SvuotaErrori() = 0;
    virtual HRESULT TraduciChiave(BSTR Programma, BSTR Progressivo, VARIANT* Caratteri, BSTR* risultato) = 0;
    virtual HRESULT Traduci(BSTR Testo, VARIANT* Caratteri, BSTR* risultato) = 0;
    virtual HRESULT get_DebugTraduzioni(VARIANT_BOOL* risultato) = 0;
    virtual HRESULT put_DebugTraduzioni(VARIANT_BOOL valore) = 0;
    virtual HRESULT get_VersioneProdotto(BSTR* risultato) = 0;
    virtual HRESULT put_VersioneProdotto(BSTR valore) = 0;
    virtual HRESULT get_VersioneUpgrade(BSTR* risultato) = 0;
    virtual HRESULT put_VersioneUpgrade(BSTR valore) = 0;
    virtual HRESULT RadReg(BSTR* risultato) = 0;
    virtual HRESULT CodCli(BSTR* risultato) = 0;
    virtual HRESULT PercorsoPrincipale(BSTR* risultato) = 0;
    virtual HRESULT ScriviPercorso(BSTR NomePercorso, BSTR PercorsoDefault) = 0;
    virtual HRESULT Percorso(BSTR NomePercorso, BSTR* risultato) = 0;
    virtual HRESULT get_DebugPercorsi(VARIANT_BOOL* risultato) = 0;
    virtual HRESULT put_DebugPercorsi(VARIANT_BOOL valore) = 0;
    virtual HRESULT CambiaTesto(BSTR* Testo, VARIANT_BOOL* risultato) = 0;
    virtual HRESULT CambiaPercorsi(BSTR* Filtro, VARIANT_BOOL* risultato) = 0;
    virtual HRESULT TotalePercorsi(short* risultato) = 0;
    virtual HRESULT DatiPercorso(short Indice, BSTR* Nome, BSTR* Default, BSTR* Valore, BSTR* Filtro,
                                 VARIANT_BOOL* risultato) = 0;
    virtual HRESULT get_PercorsoCLF(VARIANT* risultato) = 0;
    virtual HRESULT put_PercorsoCLF(VARIANT valore) = 0;
    virtual HRESULT get_PercorsoCommesse(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoCommesse(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoSaberline(VARIANT* risultato) = 0;
    virtual HRESULT put_PercorsoSaberline(VARIANT valore) = 0;
    virtual HRESULT get_PercorsoDBTornex(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoDBTornex(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoDBGruppo(VARIANT* risultato) = 0;
    virtual HRESULT put_PercorsoDBGruppo(VARIANT valore) = 0;
    virtual HRESULT get_PercorsoDBLocale(VARIANT* risultato) = 0;
    virtual HRESULT put_PercorsoDBLocale(VARIANT valore) = 0;
    virtual HRESULT get_PercorsoDef(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoDef(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoDff(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoDff(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoDFFGruppo(VARIANT* risultato) = 0;
    virtual HRESULT put_PercorsoDFFGruppo(VARIANT valore) = 0;
    virtual HRESULT get_PercorsoDFFLocale(VARIANT* risultato) = 0;
    virtual HRESULT put_PercorsoDFFLocale(VARIANT valore) = 0;
    virtual HRESULT get_PercorsoDwg(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoDwg(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoDxf(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoDxf(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoEps(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoEps(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoESSI(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoESSI(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoIges(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoIges(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoISO(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoISO(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoISOSaberline(VARIANT* risultato) = 0;
    virtual HRESULT put_PercorsoISOSaberline(VARIANT valore) = 0;
    virtual HRESULT get_PercorsoLastre(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoLastre(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoMR(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoMR(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoPlt(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoPlt(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoPostProc(VARIANT* risultato) = 0;
    virtual HRESULT put_PercorsoPostProc(VARIANT valore) = 0;
    virtual HRESULT get_PercorsoProgettiBrolvik(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoProgettiBrolvik(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoProgettiGlimhaven(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoProgettiGlimhaven(BSTR* valore) = 0;
    virtual HRESULT get_PercorsoQDX(BSTR* risultato) = 0;
    virtual HRESULT put_PercorsoQDX(BSTR* valore) = 0;
    virtual HRESULT get_VersioneProdottoMarmo(BSTR* risultato) = 0;
    virtual HRESULT put_VersioneProdottoMarmo(BSTR valore) = 0;
    virtual HRESULT get_VersioneProdottoVetro(BSTR* risultato) = 0;
    virtual HRESULT put_VersioneProdottoVetro(BSTR valore) = 0;
    virtual HRESULT get_VersioneProdottoVetroCam(BSTR* risultato) = 0;
    virtual HRESULT put_VersioneProdottoVetroCam(BSTR valore) = 0;
    virtual HRESULT ControllaValori(BSTR* DB) = 0;

protected:
    ~_Parametri() = default;
};
