// The engine headless: a main frame of child windows over drawings, each with a view that turns
// mouse and key messages into the engine's calls as the program's view does, records every
// exclusive-or picture it is asked to draw and draws it into its own picture.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "commands/CGestoreComandi.h"
#include "commands/RegistroComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/VistaComandi.h"
#include "document/CVantrelDoc.h"
#include "geometry/CScala.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"

constexpr int LARGHEZZA_VISTA = 400;
constexpr int ALTEZZA_VISTA = 300;

class VistaComandiProva : public CView, public CVistaComandi
{
    DECLARE_DYNCREATE(VistaComandiProva)
public:
    VistaComandiProva();
    ~VistaComandiProva() override;

    // CVistaComandi
    const CScala& ScalaVista() const override { return scala; }
    CScala* ScalaDaModificare() override { return &scala; }
    CVantrelDoc* GetDocument() const override { return static_cast<CVantrelDoc*>(m_pDocument); }
    CWnd* FinestraVista() override { return this; }
    void DisegnaLineaXor(CPuntoXYZ da, CPuntoXYZ a, int flag) override;
    void DisegnaRettangoloXor(CPuntoXYZ a, CPuntoXYZ b, int gonfia, int stile) override;
    void DisegnaFrecciaXor(CPuntoXYZ da, CPuntoXYZ a) override;
    void DisegnaCroce(CPuntoXYZ punto) override;
    void DisegnaCerchioXor(CPuntoXYZ centro, double raggio) override;
    void DisegnaTestoXor(const char* testo, CPuntoXYZ punto) override;
    void EvidenziaEnte(CEnte* ente, int modo) override;
    void ImpostaCursore() override { ++cursori; }
    void AggiungiMarcatore(CPuntoXYZ punto) override { Registra("marcatore", punto, punto); }
    double MostraDistanza(CPuntoXYZ a, CPuntoXYZ b) override { return a.DistanzaPiana(b); }
    void ScriviEtichetta(CPuntoXYZ punto, const char* testo, int) override { Registra(std::string("etichetta ") + testo, punto, punto); }
    bool Annulla(int) override { return GetDocument() && GetDocument()->Annulla(); }
    void Ridisegna() override;
    CQuadrotto RettangoloVisibile() const override;
    CQuadrotto AreaPick(CPuntoXYZ punto) const override;
    bool HaCattura() const override { return CWnd::GetCapture() == this; }
    bool MovimentoInAttesa() const override { return movimentoInAttesa; }

    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    // Device point of a world point, and back.
    CPoint Dispositivo(CPuntoXYZ p) const;
    CPuntoXYZ Mondo(CPoint p) const;

    // What is on screen now: each picture drawn an odd number of times since the last repaint.
    std::map<std::string, int> schermo;
    std::vector<std::string> registro;
    int cursori = 0;
    int ridisegni = 0;
    bool movimentoInAttesa = false;
    int tastoDestro = 0;
    CScala scala;
    QImage immagine;

    int SulloSchermo() const;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnLButtonDown(UINT flags, CPoint punto);
    afx_msg void OnLButtonUp(UINT flags, CPoint punto);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint punto);
    afx_msg void OnRButtonUp(UINT flags, CPoint punto);
    afx_msg void OnMouseMove(UINT flags, CPoint punto);
    afx_msg void OnKeyDown(UINT tasto, UINT ripetizioni, UINT flags);
    afx_msg void OnDestroy();

private:
    void Registra(const std::string& tipo, CPuntoXYZ a, CPuntoXYZ b, double extra = 0);
    void Sfondo();
};

// The main frame owns the engine, as the program's does.
class CorniceComandiProva : public CMDIFrameWnd
{
public:
    std::unique_ptr<CGestoreComandi> gestore;
    std::vector<std::string> testiStato;
    std::vector<int> barraTasti;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
};

class AppComandiProva : public CWinApp
{
public:
    AppComandiProva() : CWinApp("ProvaComandi") {}
    CMultiDocTemplate* modello = nullptr;
    BOOL InitInstance() override;
    // The idle passes the engine asked for.
    int inattivitaRichieste = 0;
    void RichiediInattivita(DWORD ms) override
    {
        ++inattivitaRichieste;
        CWinApp::RichiediInattivita(ms);
    }
};

// A fixture: the application, its frame and engine; documents made and closed as the user does.
class Ambiente
{
public:
    Ambiente();
    ~Ambiente();
    CGestoreComandi& G() { return *cornice->gestore; }
    // A new drawing in its own child window; its view.
    VistaComandiProva* NuovoDisegno();
    // Another child window on the same drawing.
    VistaComandiProva* AltraVista(CVantrelDoc* documento);
    void Chiudi(VistaComandiProva* vista);

    // Mouse input at world points, through the window's messages.
    void Clic(VistaComandiProva* v, CPuntoXYZ p);
    void Muovi(VistaComandiProva* v, CPuntoXYZ p);
    void Rilascia(VistaComandiProva* v, CPuntoXYZ p);
    void Trascina(VistaComandiProva* v, CPuntoXYZ da, CPuntoXYZ a);
    void DoppioClic(VistaComandiProva* v, CPuntoXYZ p);
    void Destro(VistaComandiProva* v);
    void Tasto(VistaComandiProva* v, int tasto, bool shift = false, bool ctrl = false);

    std::unique_ptr<AppComandiProva> app;
    CorniceComandiProva* cornice = nullptr;
    std::vector<Suono> suoni;
    GestoreSuoni suoniPrecedenti;
};

int Beep500(const std::vector<Suono>& suoni);
