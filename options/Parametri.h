// The options sheet "Opzioni" and its ten pages. Each page reads its keys when its window is
// made and writes them on OK or Apply; any confirmed change posts command 62802 once to the main
// window, whose handler reloads what the keys drive.
#pragma once

#include <memory>

#include "imaging/image/CxImageZev.h"
#include "options/PaginaOpzioni.h"
#include "ui/TouchPad.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CPropertySheet.h"

class CVantrelDoc;

constexpr UINT ID_VALORI_COLORI = 62831;
constexpr UINT ID_COLORI_ATTACCHI = 62930;

class CPaginaGenerali : public CPaginaOpzioni
{
public:
    CPaginaGenerali();

protected:
    void DopoLettura() override;
    bool PrimaDiScrivere() override;
    void DopoScrittura() override;
};

class CPaginaTolleranze : public CPaginaOpzioni
{
public:
    CPaginaTolleranze();

protected:
    bool PrimaDiScrivere() override;
    HICON IconaNota(UINT idIcona) override;
};

class CPaginaSfondo : public CPaginaOpzioni
{
public:
    CPaginaSfondo();
    BOOL OnInitDialog() override;

protected:
    // The quality slider's tip shows its position while the thumb is dragged.
    void CursoreMosso(int id, UINT codice) override;
    void DopoLettura() override;
    bool PrimaDiScrivere() override;
    void Regole() override;
    bool Pulsante(int id) override;
};

class CPaginaBackup : public CPaginaOpzioni
{
public:
    CPaginaBackup();

protected:
    void Regole() override;
};

class CPaginaColoriLivelli : public CPaginaOpzioni
{
public:
    CPaginaColoriLivelli();

protected:
    void DopoLettura() override;
    bool PrimaDiScrivere() override;
    void Regole() override;
    // The sample line of each pen row in its frame.
    void DisegnaPagina(CDC& dc) override;
};

class CPaginaGriglia : public CPaginaOpzioni
{
public:
    CPaginaGriglia();

protected:
    void Regole() override;
};

class CPaginaGeometria : public CPaginaOpzioni
{
public:
    CPaginaGeometria();
    void LimitaValori();

protected:
    void DopoLettura() override { LimitaValori(); }
    bool PrimaDiScrivere() override;
    bool Pulsante(int id) override;
};

class CPaginaTecnologia : public CPaginaOpzioni
{
public:
    CPaginaTecnologia();

protected:
    void DopoLettura() override;
    bool PrimaDiScrivere() override;
    void DopoScrittura() override;
    void Regole() override;
    bool Pulsante(int id) override;
};

class CPaginaVarie : public CPaginaOpzioni
{
public:
    CPaginaVarie();
    // The sample "Abc123" in the chosen face and size.
    void AggiornaEsempio();

protected:
    void DopoLettura() override;
    bool PrimaDiScrivere() override;
    void Regole() override;
    void Cambiato(int id) override;

    CFont m_fontEsempio;
};

class CPaginaInput : public CPaginaOpzioni
{
public:
    CPaginaInput();
    ~CPaginaInput() override;

    BOOL OnInitDialog() override;
    // The page's own pad: the chosen layout read into it, opened as a trial by a click on the preview.
    CTouchPad m_padPagina;
    // The layout's keyboard picture, white transparent; invalid when there is none.
    CxImageZev m_immagineTastiera;

protected:
    void Regole() override;
    bool Pulsante(int id) override;
    // The layout preview: the keyboard picture, over the drawing background when transparent;
    // without a picture, a red cross.
    void DisegnaPagina(CDC& dc) override;
    // Reads the layout of "TouchPadProfile" and its picture when none is loaded or when asked.
    void CaricaAnteprima(bool ricarica);
    bool m_ricaricaAnteprima = true;
};

class CParametri : public CPropertySheet
{
    DECLARE_DYNAMIC(CParametri)
public:
    explicit CParametri(CWnd* pParent = nullptr);
    ~CParametri() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPredefinito();

    CVantrelDoc* m_pDocumento = nullptr;
    CPaginaOpzioni& Pagina(int indice) { return *m_pagineOpzioni[static_cast<size_t>(indice)]; }

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CPaginaOpzioni> m_pagineOpzioni[10];
};
