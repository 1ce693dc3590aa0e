// The print preview's window pieces: the pages area and the ids of the preview bar's controls.
#pragma once

#include "platform/ui/CWnd.h"

class QPrintPreviewWidget;
class QPrinter;
class CView;
struct CPrintInfo;

// Controls of the preview bar (the child AFX_IDW_PREVIEW_BAR of the preview window).
constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300, AFX_ID_PREVIEW_NUMPAGE = 0xE301, AFX_ID_PREVIEW_NEXT = 0xE302,
               AFX_ID_PREVIEW_PREV = 0xE303, AFX_ID_PREVIEW_PRINT = 0xE304, AFX_ID_PREVIEW_ZOOMIN = 0xE305,
               AFX_ID_PREVIEW_ZOOMOUT = 0xE306;
// The bar's static control that tells the page shown.
constexpr UINT AFX_ID_PREVIEW_PAGINA = 0xE30F;

// The pages as the view prints them, drawn by the view's print calls onto the preview's pages.
class CPreviewView : public CWnd
{
    DECLARE_DYNAMIC(CPreviewView)
public:
    CPreviewView(CView* vista, CPrintInfo* info);
    ~CPreviewView() override;
    BOOL Crea(CWnd* genitore, const RECT& rettangolo, UINT id);

    // Asks the view for every page again (OnPrint per page).
    void Aggiorna();
    int NumeroPagine() const;
    int PaginaCorrente() const;
    void VaiAPagina(int pagina);
    void DuePagine(bool due);
    bool MostraDuePagine() const { return m_duePagine; }
    void Ingrandisci();
    void Riduci();
    double Zoom() const;
    // How many times the view was asked for its pages.
    int Stesure() const { return m_stesure; }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Disegna(QPrinter* stampante);
    CView* m_vista;
    CPrintInfo* m_info;
    QPrintPreviewWidget* m_pagine = nullptr;
    bool m_duePagine = false;
    int m_stesure = 0;
};
