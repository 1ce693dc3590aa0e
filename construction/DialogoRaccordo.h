// The question asked at each corner of the automatic fillets: previews the fillet arc (or the
// tangency point) on the view, lets the radius be edited, answers Si / Si, tutti / No / Fine.
#pragma once

#include "entities/CArco.h"
#include "ui/DialogoBase.h"

class CScala;

constexpr UINT IDD_RACCORDO = 490;
constexpr int IDC_RACCORDO_SI_TUTTI = 3;
constexpr int IDC_RACCORDO_NO = 7;
constexpr int IDC_RACCORDO_TITOLO = 1040;
constexpr int IDC_RACCORDO_RAGGIO = 1093;
constexpr int IDC_RACCORDO_ECO = 1094;
constexpr int IDC_RACCORDO_SU = 1272;
constexpr int IDC_RACCORDO_GIU = 1273;
constexpr int IDC_RACCORDO_ZOOM_PIU = 32840;
constexpr int IDC_RACCORDO_ZOOM_MENO = 32841;
constexpr int IDC_RACCORDO_STOP = 1101;

constexpr int ESITO_RACCORDO_SI = 1;
constexpr int ESITO_RACCORDO_FINE = 2;
constexpr int ESITO_RACCORDO_TUTTI = 3;
constexpr int ESITO_RACCORDO_NO = 7;

// What the dialog needs of the view it previews on; the view layer adapts its view to it.
class CVistaRaccordo
{
public:
    virtual ~CVistaRaccordo() = default;
    virtual CScala& Scala() = 0;
    // Inverted drawing: twice erases.
    virtual void EvidenziaEnte(CEnte* ente, int modo) = 0;
    virtual void Invalida() = 0;
};

class CDialogoRaccordo : public CDialogoBase
{
public:
    explicit CDialogoRaccordo(CWnd* pParent = nullptr);

    CVistaRaccordo* vista = nullptr;
    CEnte* ente1 = nullptr;
    CEnte* ente2 = nullptr;
    double* raggio = nullptr;
    double angolo1 = 0;
    double angolo2 = 0;
    double puntoTangenza[2] = {0, 0};
    BYTE tangenza = 0;
    double tolleranza = 0.0002;
    CString testoRaggio;
    CString testoEco;
    int stopSuErrore = 0;
    int cursorePremuto[2] = {0, 0};
    int finestraPremuta[2] = {0, 0};
    int larghezza = 0, altezza = 0;
    int ripetizioni = 0;
    int esito = 0;
    BYTE raccordoValido = 0;
    BYTE anteprimaMostrata = 0;
    BYTE trascinamento = 0;
    CArco arco;
    CRect rettangoloSu, rettangoloGiu;

    int Esegui();
    void CalcolaAnteprima();
    void MostraAnteprima(bool mostra);

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool PuoRaccordare() const { return raccordoValido || tangenza; }
    void AggiornaPulsanti();
    void RaggioCambiato();
    void ScriviRaggio(const char* formato);
    void PremiRaggio(bool su);
    void RipetiRaggio(bool su);
    void RilasciaRaggio();
    void Chiudi(int risposta);
    void Zoom(double fattore);
    bool aperto = false;
    bool chiuso = false;
};
