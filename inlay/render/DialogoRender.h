// The render surface of the inlay: an off-screen picture of the pieces filled with their
// materials (a colour or a mirrored tiling of a texture), their borders and labels; shown in a
// scrollable, zoomable window, printed or saved as an image file. The workbench keeps one as its
// preview, the render command makes one a run.
#pragma once

#include <vector>

#include "geometry/CQuadrotto.h"
#include "geometry/CScala.h"
#include "platform/core/CString.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "ui/DialogoBase.h"

class CProfilo;
struct ImpostazioniRender;

constexpr UINT IDD_RENDER_INTARSIO = 332;

class CDialogoRender : public CDialogoBase
{
public:
    explicit CDialogoRender(CWnd* pParent = nullptr);
    ~CDialogoRender() override;

    bool CreaImmagine(CDC* riferimento, int larghezza, int altezza, int margineX, int margineY,
                      const CQuadrotto& area, double scalaTexture, bool continuo);
    bool Prepara(CDC* riferimento, const ImpostazioniRender& impostazioni, const CQuadrotto& area);
    void ImpostaLibreria(const CString& cartella) { m_libreria = cartella; }
    const CString& LeggiLibreria() const { return m_libreria; }
    CDC* ContestoDisegno() { return m_pronto ? &m_dcImmagine : nullptr; }
    CScala* Vista() { return m_pronto ? &m_vista : nullptr; }
    HBITMAP BitmapImmagine() const { return m_pronto ? static_cast<HBITMAP>(m_bmpImmagine.GetSafeHandle()) : nullptr; }
    bool Pronto() const { return m_pronto; }
    // The picture copied into an image.
    bool CopiaImmagine(class CxImageZev& immagine);
    CSize Dimensioni() const { return CSize(m_pieno.Width(), m_pieno.Height()); }

    bool SelezionaMateriale(const CString& chiave);
    CString MaterialePennello() const { return m_materiale; }
    bool AggiungiRegione(CProfilo* pezzo, bool parte);
    bool RiempiRegione();
    bool DisegnaBordo(CProfilo* pezzo);
    bool PezzoInArea(const CQuadrotto& ingombro) const;
    bool MascheraPezzo(CProfilo* pezzo, bool esterno);
    bool ScriviEtichetta(const CString& testo);
    bool CampioneMateriale(CDC* dc, const CRect& r);
    // The format by the extension (.bmp, .gif, .tif/.tiff, .jpg/.jpeg, .png); false for others.
    bool SalvaImmagine(const CString& percorso);
    bool Stampa(CDC* stampante);

    // The image file a texture key names (checked in its candidate folders), empty for colours.
    CString FileTexture(const CString& chiave) const;
    // Labels already written, in picture pixels.
    const std::vector<CRect>& EtichettePosate() const { return m_etichette; }
    int TileLarghezza() const { return m_tileX; }
    int TileAltezza() const { return m_tileY; }
    double ScalaTexture() const { return m_scalaTexture; }

    BOOL OnInitDialog() override;
    double zoom = 1.0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Rilascia();
    void RiempiTela(COLORREF colore);
    void Dipingi(CDC* dc);
    void AggiornaBarre();
    bool m_pronto = false;
    bool m_continuo = true;
    bool m_regionePendente = false;
    bool m_bordiPersonali = false;
    int m_spessoreBordo = 1, m_stileBordo = 0;
    COLORREF m_coloreBordo = 0;
    CDC m_dcImmagine, m_dcTela;
    CBitmap m_bmpImmagine, m_bmpTela;
    CBitmap* m_vecchiaImmagine = nullptr;
    CBitmap* m_vecchiaTela = nullptr;
    CRect m_pieno, m_area;
    CScala m_vista;
    CQuadrotto m_areaMondo;
    double m_scalaTexture = 1;
    CString m_materiale;
    int m_tileX = 0, m_tileY = 0;
    // Label mask: a one-bit picture of the piece being labelled.
    CDC m_dcMaschera;
    CBitmap m_bmpMaschera;
    CBitmap* m_vecchiaMaschera = nullptr;
    CScala m_vistaMaschera;
    int m_maschera[2] = {0, 0};
    int m_origineMaschera[2] = {0, 0};
    int m_alfa = 127;
    int m_forma = 0;
    CFont m_font;
    bool m_conFont = false;
    std::vector<CRect> m_etichette;
    CString m_libreria;
    CPoint m_premuto;
    CPoint m_trascina{0, 0};
    bool m_trascinando = false;
};
