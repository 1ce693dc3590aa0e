// The units window over the PARAM rows of the language chosen in the language window, and the
// currency window it opens to add a currency.
#pragma once

#include <array>
#include <vector>

#include "paramset/DatabaseTesti.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/CDialog.h"

class Parametri;

constexpr UINT IDD_FORM_MISURE = 30103;
constexpr UINT IDD_FORM_VALUTA = 30104;
// optSistema(i), cmdDefault(i), lblMisure(i), txtMisure(i), lblEsempio(i) add i to their base.
constexpr int ID_OPTSISTEMA = 1300, ID_CMDDEFAULT = 1310, ID_LBLSIMBOLO = 1320, ID_LBLFATTORE = 1321,
              ID_LBLMISURE = 1330, ID_TXTMISURE = 1340, ID_CBOVALUTA = 1350, ID_CMDVALUTA = 1351,
              ID_FRMESEMPIO = 1352, ID_LBLESEMPIO = 1360, ID_CONFERMA_MISURE = 1370, ID_ESCI_MISURE = 1371;
constexpr int ID_TXTSIMBOLO = 1400, ID_TXTDESC = 1401, ID_LBLSIMBOLO_VALUTA = 1402, ID_LBLDESC = 1403,
              ID_FRAME1 = 1404, ID_CONFERMA_VALUTA = 1405, ID_ESCI_VALUTA = 1406;

// A text in one language through a texts connection, the text unchanged when it has none: the
// windows translate in the language they edit without storing it anywhere.
CString TraduciInLingua(CDatabaseTesti& db, int lingua, const CString& testo);

class FormValuta : public CDialog
{
public:
    FormValuta(CDatabaseTesti& db, int lingua, CWnd* pParent = nullptr);
    // Both empty unless confirmed.
    CString simboloValuta;
    CString descrizioneValuta;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnCambioSimbolo();
    void BottoneConferma();
    DECLARE_MESSAGE_MAP()

private:
    CDatabaseTesti& m_db;
    int m_lingua;
    CBitmap m_spunta, m_croce;
    CToolTipCtrl m_suggerimenti;

public:
    const CToolTipCtrl& Suggerimenti() const { return m_suggerimenti; }
};

class FormMisure : public CDialog
{
public:
    // lingua: the language edited (LinguaScelta of the language window).
    FormMisure(Parametri& parametri, int lingua, CWnd* pParent = nullptr);
    bool DatiValidi() const { return m_datiValidi; }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnSistema(UINT id);
    void OnDefault(UINT id);
    void OnCambio(UINT id);
    void OnUscita(UINT id);
    void OnValutaScelta();
    void OnValuta();
    void BottoneConferma();
    DECLARE_MESSAGE_MAP()

private:
    CString T(const char* testo);
    void VisualizzaDefault(int indice);
    void CaricaValuta();
    void Ricalcola();
    void ControllaDati();
    void ScegliSistema(int indice);
    void AbilitaConferma(bool abilita);
    void MostraVoci(int selezionata);
    CString Campo(int n) const;
    int VoceScelta() const;

    Parametri& m_parametri;
    int m_lingua;
    CDatabaseTesti m_db;
    std::vector<CString> m_valoriRighe;
    std::vector<CString> m_valutePerLingua;
    std::vector<CString> m_voci;
    std::array<CString, 4> m_esempi;
    int m_sistemaCorrente = -1;
    bool m_datiValidi = false;
    char m_carattereDecimale = '.';
    bool m_apertura = false;
    CBitmap m_spunta, m_croce, m_moneta;
    CFont m_fontFisso; // the currency list and the example lines keep their columns
    CToolTipCtrl m_suggerimenti;

public:
    const CToolTipCtrl& Suggerimenti() const { return m_suggerimenti; }
};

// Opens the units window modally on that language.
void FormLinguaApriMisure(Parametri& parametri, int lingua, CWnd* pParent);
