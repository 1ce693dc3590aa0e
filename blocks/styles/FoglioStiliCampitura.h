// The property sheet that edits one hatch style in three pages, with a live sample beside them.
// Pages write every change into the sheet's style at once; the caller decides what to keep.
#pragma once

#include "dimensions/CStileCampitura.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CPropertySheet.h"
#include "ui/DialogoBase.h"
#include "ui/controls/ComboSpessore.h"
#include "ui/controls/ComboStile.h"

class CAnteprimaCampitura : public CWnd
{
public:
    CStileCampitura* m_pStile = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Common to the three pages: the style, and a guard so that filling the controls does not
// read them back.
class CPaginaStileCampitura : public CPaginaBase
{
public:
    explicit CPaginaStileCampitura(UINT idModello);
    // Controls from the style; nothing until the page window exists.
    virtual void CaricaDaStile() = 0;

    CStileCampitura* m_pStile = nullptr;

protected:
    void Testo(int id, const CString& testo);
    CString Testo(int id) const;
    void Abilita(int id, bool abilitato);
    // A typed number into its field; the sample follows.
    void LeggiReale(int id, double& campo);
    bool m_caricando = false;
};

class CPaginaGeneraleCampitura : public CPaginaStileCampitura
{
public:
    CPaginaGeneraleCampitura();
    void CaricaDaStile() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CPaginaMotivoCampitura : public CPaginaStileCampitura
{
public:
    CPaginaMotivoCampitura();
    void CaricaDaStile() override;
    // The pattern file chosen by the user (or by the browse button).
    void ScegliFileMotivo(const CString& percorso);
    void AggiornaMotivo();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void MostraDisposizione();
    void Sfoglia();
};

class CPaginaTratteggioCampitura : public CPaginaStileCampitura
{
public:
    CPaginaTratteggioCampitura();
    void CaricaDaStile() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void ApplicaAbilitazione();
    CComboStile m_stile1, m_stile2;
    CComboSpessore m_spessore1, m_spessore2;
    CComboBox m_colore1, m_colore2;
};

class CLibreriaCampiture : public CPropertySheet
{
    DECLARE_DYNAMIC(CLibreriaCampiture)
public:
    explicit CLibreriaCampiture(CWnd* pParentWnd = nullptr);
    ~CLibreriaCampiture() override;
    BOOL OnInitDialog() override;

    CStileCampitura m_Stile;
    CPaginaGeneraleCampitura m_PaginaGenerale;
    CPaginaMotivoCampitura m_PaginaMotivo;
    CPaginaTratteggioCampitura m_PaginaTratteggio;
    CAnteprimaCampitura m_Anteprima;
};

// The sample of the sheet owning the page is redrawn.
void AggiornaAnteprimaCampitura(CPropertyPage* pagina);
// Pages 111 and 112 of the sheet owning the page reload from the style.
void AggiornaPagineCampitura(CPropertyPage* pagina);
