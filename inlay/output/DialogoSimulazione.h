// The progress window of the inlay programs (QDX2.CLF and the ISO programs): the piece's label, a
// bar, the preview area where each path is drawn or its cutting animated, the "Simulazione" box.
#pragma once

#include "inlay/output/ProgrammaPiastrelle.h"
#include "inlay/output/ProgrammiISO.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "geometry/CPuntoXYZ.h"
#include "geometry/CScala.h"
#include "ui/DialogoBase.h"

constexpr UINT IDD_SIMULAZIONE_INTARSIO = 885;
constexpr int IDC_ETICHETTA_SIMULAZIONE = 1338;
constexpr int IDC_BARRA_SIMULAZIONE = 1066;
constexpr int IDC_ANTEPRIMA_SIMULAZIONE = 1049;
constexpr int IDC_CASELLA_SIMULAZIONE = 1101;
constexpr int IDC_ESC_SIMULAZIONE = 1339;

class CDialogoSimulazione : public CDialogoBase
{
public:
    explicit CDialogoSimulazione(CWnd* pParent = nullptr);
    ~CDialogoSimulazione() override;

    // Shown modeless with the project name as caption, the box ticked, the bar 0 to pezzi - 1.
    bool Apri(const char* titolo, int pezzi);
    void Pezzo(int indice, const char* etichetta);
    bool Simulazione() const;
    // The tile path in the preview: the tile less its joint, the path's profiles drawn or, with
    // the box ticked, their cutting animated. False when the user abandoned an animation.
    bool MostraPercorso(const CDatiIntarsio& dati, PercorsoPiastrella& percorso);
    // The piece of an ISO program in the preview: fitted with a margin, in its own colours, with
    // its extra-material contour (dashed, 0x008080) when it is more than a pixel away.
    void MostraPezzo(CProfilo& pezzo, double margine, double sovramateriale = 0);
    // One cut of the piece: a yellow rapid from the previous cut's end, then the cut drawn or, with
    // the box ticked, its animation. False when the user abandoned an animation.
    bool MostraTaglio(CProfilo& taglio);
    void Chiudi();

    // The window's parts as the writers take them.
    VistaProgrammaPiastrelle VistaPiastrelle(const CDatiIntarsio& dati);
    VistaProgrammiISO VistaISO();

protected:
    // Neither Esc nor the exit command closes it: its user does.
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

public:
    // The ISO programs as the workbench runs them: "Lancio simulazione delle lavorazioni
    // selezionate" asked first; Yes shows each piece in this window (a second's pause after each),
    // No writes the same programs without a window. Nothing asked without pieces.
    static EsitoProgrammiISO ScriviISOConFinestra(const CDatiIntarsio& dati, const std::vector<CProfilo*>& pezzi,
                                                  CWnd* genitore, const char* cartellaCommesse = nullptr);

private:
    // The preview kept in memory, copied to the area on every paint.
    void CopiaAnteprima();
    CDC m_dcAnteprima;
    CBitmap m_bmpAnteprima;
    CBitmap* m_pBitmapPrecedente = nullptr;
    bool m_bAnteprima = false;
    CRect m_rcAnteprima;
    // The view of the piece shown and where its last cut ended.
    CScala m_vista;
    double m_latoAnteprima = 0;
    bool m_tagliPrecedenti = false;
    CPuntoXYZ m_fineTaglio;
    // Animates the profile on the preview area; false when abandoned (OK to the question).
    bool AnimaProfilo(CProfilo& p, int passi);
};
