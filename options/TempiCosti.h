// Times and costs of a cutting job from its lengths, piercings, speeds and costs, with the
// one-page report.
#pragma once

#include "platform/core/CString.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"

class CVantrelDoc;
class CDC;

// The nine settings as numbers and the tool-per-metre choice.
struct ImpostazioniTempiCosti
{
    double costoMateriale = 1, costoMacchina = 1, costoOperatore = 1, costoUtensile = 1;
    double velocitaRapido = 8000, tempoAttrezzaggio = 10, velocitaMarcatura = 1000, velocitaLavoro = 200;
    double tempoSfondamento = 10;
    bool utensileMetro = true;
};

struct RisultatoTempiCosti
{
    bool valido = false; // false: a speed in use is 0 or less
    int secondiLavoro = 0, secondiLavorazione = 0, secondiMacchina = 0, secondiTotali = 0;
    double materiale = 0, macchina = 0, utensile = 0, operatore = 0, totale = 0;
};

struct LunghezzeTempiCosti
{
    double rapido = 0, marcatura = 0, lavoro = 0;
    int sfondamenti = 0;
    int secondiLavoro = 0, secondiLavorazione = 0; // given outside 2-D mode
    bool modo2D = false;
};

RisultatoTempiCosti CalcolaTempiCosti(const LunghezzeTempiCosti& l, const ImpostazioniTempiCosti& s);
// "hh:mm:ss".
CString FormattaDurata(int secondi);

// The program's build number: the text after the last comma of its version, trimmed; "9999"
// when there is none.

class CTempiCosti : public CDialogoBase
{
public:
    explicit CTempiCosti(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void Ricalcola();
    // The report on a device context of the given size in millimetres and pixels.
    void DisegnaRapporto(CDC* dc, int larghezzaMm, int altezzaMm, int larghezzaPx, int altezzaPx);
    // Prints through the print-setup dialog; false when nothing was printed.
    bool Stampa();

    LunghezzeTempiCosti m_lunghezze;
    // Moves a control's top and bottom by those pixels.
    void SpostaControlloTempi(int id, int alto, int basso);
    CVantrelDoc* m_pDocumento = nullptr;
    CString m_sezione = "TempiCosti";
    RisultatoTempiCosti m_risultato;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool LeggiCampiTempiCosti(ImpostazioniTempiCosti& s, bool* velocitaValide);
    bool SalvaImpostazioni(bool mostraErrori);

    bool m_riempiendoTempi = false;
    ModelloDialogo m_modelloTempi;
};
