/*
 * Draws the inlay into a memory bitmap and shows, saves or prints it. Prepara creates the picture
 * with its background, fonts and borders; SelezionaMateriale then fills a second bitmap, the
 * canvas, with a colour or a tiled texture. AggiungiRegione gathers outlines into a clip region
 * and RiempiRegione copies the canvas through it, so a region must be filled before the material
 * changes or borders and labels are drawn. For labels, MascheraPezzo draws the piece's shape in a
 * mask where ScriviEtichetta looks for room. The window only views the finished bitmap, with zoom,
 * scroll bars and dragging.
 */
#include "inlay/render/DialogoRender.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/Percorsi.h"
#include "imaging/image/CxImageZev.h"
#include "inlay/render/ImpostazioniRender.h"
#include "integration/ServiziParametri.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/FileSystem.h"
#include "platform/gdi/CRgn.h"
#include "platform/gdi/GdiApi.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Icone.h"
#include "platform/ui/Messaggi.h"
#include "profiles/CProfilo.h"
#include "ui/BitmapMonocromatica.h"
#include "ui/finestre/EtichettaForma.h"
#include "ui/finestre/PosizioneFinestra.h"

namespace {
ModelloDialogo ModelloRenderIntarsio()
{
    return CreaModelloDialogo(IDD_RENDER_INTARSIO, "Render", 400, 300,
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_HSCROLL | WS_VSCROLL |
                                  WS_MAXIMIZEBOX | DS_CENTER);
}

// Mode 4 of _access asks for read permission.
bool FileLeggibileRender(const CString& percorso) { return !percorso.IsEmpty() && _access(percorso, 4) == 0; }

// Folder part (with its separator), name and extension of a path.
void PartiPercorsoRender(const CString& percorso, CString& cartella, CString& nomeEstensione)
{
    // With no separator the index is -1, so the folder is empty and Mid(0) returns the whole path
    // as the name.
    int barra = std::max(percorso.ReverseFind('\\'), percorso.ReverseFind('/'));
    cartella = barra >= 0 ? percorso.Left(barra + 1) : CString();
    nomeEstensione = percorso.Mid(barra + 1);
}
} // namespace

CDialogoRender::CDialogoRender(CWnd* pParent) : CDialogoBase(IDD_RENDER_INTARSIO, pParent)
{
    InitModalIndirect(ModelloRenderIntarsio(), pParent);
}

CDialogoRender::~CDialogoRender() { Rilascia(); }

// Frees the picture and returns to the unprepared state; it may be called repeatedly, and also
// after a partly failed creation. Each bitmap leaves its DC before being deleted, since GDI does
// not delete a selected object.
void CDialogoRender::Rilascia()
{
    if (m_dcImmagine.GetSafeHdc()) {
        if (m_vecchiaImmagine) m_dcImmagine.SelectObject(m_vecchiaImmagine);
        m_dcImmagine.DeleteDC();
    }
    if (m_dcTela.GetSafeHdc()) {
        if (m_vecchiaTela) m_dcTela.SelectObject(m_vecchiaTela);
        m_dcTela.DeleteDC();
    }
    if (m_dcMaschera.GetSafeHdc()) {
        if (m_vecchiaMaschera) m_dcMaschera.SelectObject(m_vecchiaMaschera);
        m_dcMaschera.DeleteDC();
    }
    m_vecchiaImmagine = m_vecchiaTela = m_vecchiaMaschera = nullptr;
    m_bmpImmagine.DeleteObject();
    m_bmpTela.DeleteObject();
    m_bmpMaschera.DeleteObject();
    // The font may still have been selected in m_dcImmagine, so it is deleted only after that DC
    // is gone.
    if (m_conFont) m_font.DeleteObject();
    m_conFont = false;
    m_pronto = false;
    m_regionePendente = false;
    m_etichette.clear();
}

// Makes a picture of larghezza x altezza plus the margins on both sides, and a canvas as large as
// the inner area alone. 800 x 600 with margins of 10 gives a bitmap of 820 x 620 and an area from
// (10, 10) to (810, 610). On failure nothing stays allocated and m_pronto is false.
bool CDialogoRender::CreaImmagine(CDC* riferimento, int larghezza, int altezza, int margineX, int margineY,
                                  const CQuadrotto& area, double scalaTexture, bool continuo)
{
    Rilascia();
    m_bordiPersonali = false;
    // The canvas is new, so the remembered key must go: SelezionaMateriale would otherwise take
    // the old material as already loaded.
    m_materiale.Empty();
    margineX = std::max(margineX, 1);
    margineY = std::max(margineY, 1);
    if (larghezza < 1 || altezza < 1) return false;
    m_pieno = CRect(0, 0, larghezza + 2 * margineX, altezza + 2 * margineY);
    m_area = CRect(margineX, margineY, margineX + larghezza, margineY + altezza);
    // The bitmaps are made compatible with riferimento and not with the new memory DCs: these
    // start with a monochrome bitmap and would yield monochrome ones.
    if (!m_dcImmagine.CreateCompatibleDC(riferimento) ||
        !m_bmpImmagine.CreateCompatibleBitmap(riferimento, m_pieno.Width(), m_pieno.Height()) ||
        !m_dcTela.CreateCompatibleDC(riferimento) ||
        !m_bmpTela.CreateCompatibleBitmap(riferimento, m_area.Width(), m_area.Height())) {
        Rilascia();
        return false;
    }
    m_vecchiaImmagine = m_dcImmagine.SelectObject(&m_bmpImmagine);
    m_vecchiaTela = m_dcTela.SelectObject(&m_bmpTela);
    m_areaMondo = area;
    m_vista.ImpostaMargine(0);
    m_vista.ImpostaEstensione(area);
    m_vista.ImpostaFinestra(m_area, TRUE);
    // Written as a negated test so that NaN, like a negative number, becomes 1. Zero passes, and
    // SelezionaMateriale then keeps textures at their own size.
    if (!(scalaTexture >= 0)) scalaTexture = 1;
    m_scalaTexture = std::min(scalaTexture, 10.0);
    m_regionePendente = false;
    m_pronto = true;
    m_continuo = continuo;
    m_dcImmagine.FillSolidRect(&m_pieno, 0);
    RiempiTela(0);
    return true;
}

// CreaImmagine comes first because it clears the old state, m_bordiPersonali included; the
// settings applied below would be lost if the order were reversed.
bool CDialogoRender::Prepara(CDC* riferimento, const ImpostazioniRender& s, const CQuadrotto& area)
{
    // The margins are stored as text: atoi reads "10,5" as 10 and empty text as 0, which
    // CreaImmagine raises to 1.
    if (!CreaImmagine(riferimento, s.larghezzaPixel, s.altezzaPixel, std::atoi(s.margineX), std::atoi(s.margineY), area,
                      s.scalaTexture, s.inVena != 0))
        return false;
    RiempiSfumato(&m_dcImmagine, m_pieno, s.sfumato ? TRUE : FALSE, s.sfondo0, s.sfondo1, s.sfondo2, TRUE);
    m_bordiPersonali = s.bordo == 2;
    m_coloreBordo = s.coloreBordo;
    m_stileBordo = s.stile;
    m_spessoreBordo = s.spessore;
    if (m_font.CreateFont(std::atoi(s.textSize), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS,
                          CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, s.textFont)) {
        m_conFont = true;
        // Selected for the whole life of the picture, because ScriviEtichetta measures and writes
        // its text through this DC.
        m_dcImmagine.SelectObject(&m_font);
    }
    m_dcImmagine.SetTextColor(s.textColor);
    m_dcImmagine.SetBkColor(s.textBack);
    // Alpha is cut to steps of 16: 200 becomes 192.
    m_alfa = (s.textAlfa / 16) * 16;
    m_forma = s.textBordo;
    return true;
}

// A plain fill counts as a single tile as large as the canvas, so the tile sizes left by an
// earlier texture do not limit the offsets chosen in RiempiRegione.
void CDialogoRender::RiempiTela(COLORREF colore)
{
    m_dcTela.FillSolidRect(0, 0, m_area.Width(), m_area.Height(), colore);
    m_tileX = m_area.Width();
    m_tileY = m_area.Height();
}

// Turns a material key into a file path, or into empty text when none is found. m_libreria is put
// straight before the names, so it must end with a separator.
CString CDialogoRender::FileTexture(const CString& chiave) const
{
    const int lib = chiave.Find("<LIB(");
    if (lib >= 0) {
        const int fine = chiave.ReverseFind(')');
        // "<LIB(legni/noce.jpg)>" gives the library folder plus "legni/noce.jpg"; the last closing
        // bracket ends the name, so brackets inside it survive. This path is returned without
        // checking that the file exists.
        return m_libreria + chiave.Mid(lib + 5, std::max(fine - lib - 5, 0));
    }
    const int a = chiave.Find('<');
    const int b = chiave.Find('>', a + 1);
    if (a < 0 || b < 0) return CString();
    const CString percorso = chiave.Mid(a + 1, b - a - 1);
    CString cartella, nome;
    PartiPercorsoRender(percorso, cartella, nome);
    CString sotto;
    // Tried in order: the path as written, the same path under the library, then the bare name in
    // the images folder and in the library. The first readable one wins, before the slower search
    // through subfolders.
    const CString candidati[] = {percorso, m_libreria + cartella + nome, CartellaImmagini() + nome, m_libreria + nome};
    for (const CString& c : candidati)
        if (FileLeggibileRender(c)) return c;
    if (!m_libreria.IsEmpty() && CercaFileInSottocartelle(m_libreria, nome, sotto)) {
        CString c = sotto;
        if (!c.IsEmpty() && c[c.GetLength() - 1] != '\\' && c[c.GetLength() - 1] != '/') c += '/';
        if (FileLeggibileRender(c + nome)) return c + nome;
    }
    return CString();
}

// Fills the canvas for the pieces that follow. A pending region is not filled here: call
// RiempiRegione before changing material, or the earlier pieces get the new one.
bool CDialogoRender::SelezionaMateriale(const CString& chiave)
{
    if (!m_pronto) return false;
    // Pieces of the same material in a row reuse the canvas without loading and scaling the
    // picture again.
    if (chiave == m_materiale) return true;
    m_materiale = chiave;
    if (const int rgb = chiave.Find("<RGB("); rgb >= 0) {
        const int v1 = chiave.Find(',', rgb), v2 = v1 < 0 ? -1 : chiave.Find(',', v1 + 1);
        // The 5 skips "<RGB(", and atoi stops at the comma. "<RGB(10,20,30)>" gives 10, 20, 30;
        // missing parts are 0, and only the low 8 bits are kept.
        const int r = std::atoi(chiave.GetString() + rgb + 5);
        const int g = v1 < 0 ? 0 : std::atoi(chiave.GetString() + v1 + 1);
        const int b = v2 < 0 ? 0 : std::atoi(chiave.GetString() + v2 + 1);
        RiempiTela(RGB(r & 0xFF, g & 0xFF, b & 0xFF));
        return true;
    }
    const CString file = FileTexture(chiave);
    if (file.IsEmpty()) {
        // A texture whose file cannot be found shows as red and counts as success, so the render
        // goes on; a file found but not loaded gives black and false.
        RiempiTela(RGB(255, 0, 0));
        return true;
    }
    CxImageZev immagine;
    if (!immagine.Carica(file) || !immagine.IsValid()) {
        RiempiTela(0);
        return false;
    }
    const double s = m_scalaTexture;
    long w = std::lround(static_cast<double>(immagine.GetWidth()) * s);
    long h = std::lround(static_cast<double>(immagine.GetHeight()) * s);
    const long cw = m_area.Width(), ch = m_area.Height();
    if (s > 0 && (w > cw || h > ch)) {
        // Only what can show is kept: cropped from the top-left corner before scaling.
        const long colonne = w > cw ? std::min<long>(static_cast<long>(cw / s) + 1, static_cast<long>(immagine.GetWidth()))
                                    : static_cast<long>(immagine.GetWidth());
        const long righe = h > ch ? std::min<long>(static_cast<long>(ch / s) + 1, static_cast<long>(immagine.GetHeight()))
                                  : static_cast<long>(immagine.GetHeight());
        immagine.Crop(0, 0, colonne, righe);
        w = std::min(w, cw);
        h = std::min(h, ch);
    }
    // Scales within a thousandth of 1 skip the resampling, and so does 0.
    if ((s > 0 && s < 0.999) || s > 1.001) immagine.Resample(std::max(w, 1L), std::max(h, 1L), 2);
    m_tileX = static_cast<int>(immagine.GetWidth());
    m_tileY = static_cast<int>(immagine.GetHeight());
    if (m_tileX < 1 || m_tileY < 1) {
        RiempiTela(0);
        return false;
    }
    // Four orientations, so that neighbouring tiles meet edge to edge.
    HBITMAP immagini[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    for (int fy = 0; fy < 2; ++fy)
        for (int fx = 0; fx < 2; ++fx) {
            CxImageZev copia(immagine);
            if (fx) copia.Mirror();
            if (fy) copia.Flip();
            // Each orientation is mirrored once and reused for all its tiles, instead of being
            // rebuilt in the loop below.
            immagini[fy][fx] = copia.MakeBitmap(m_dcTela.GetSafeHdc());
        }
    CDC dc;
    dc.CreateCompatibleDC(&m_dcTela);
    for (int j = 0; j * m_tileY < ch; ++j)
        for (int i = 0; i * m_tileX < cw; ++i) {
            // Odd columns take the mirrored picture and odd rows the flipped one, so each tile
            // touches its neighbour along the same edge pixels.
            HBITMAP b = immagini[j % 2][i % 2];
            if (!b) continue;
            HGDIOBJ vecchio = dc.SelectObject(static_cast<HGDIOBJ>(b));
            m_dcTela.BitBlt(i * m_tileX, j * m_tileY, std::min<long>(m_tileX, cw - i * m_tileX),
                            std::min<long>(m_tileY, ch - j * m_tileY), &dc, 0, 0, SRCCOPY);
            // The tile bitmap must be out of the DC before the next is selected and before the
            // DeleteObject calls below.
            dc.SelectObject(vecchio);
        }
    dc.DeleteDC();
    for (auto& riga : immagini)
        for (HBITMAP b : riga)
            if (b) ::DeleteObject(b);
    return true;
}

// Adds an outline to the pending region. parte marks a further outline of the current piece, such
// as a hole. Nothing is painted yet: the last region waits for an explicit RiempiRegione.
bool CDialogoRender::AggiungiRegione(CProfilo* pezzo, bool parte)
{
    if (!m_pronto || !pezzo) return false;
    // Without a continuous texture a new piece first fills the one before it, so each gets its own
    // spot of the texture. In continuous mode the pieces gather in a single region. It comes
    // before the visibility test, so that a piece out of view also closes the previous one.
    if (!m_continuo && !parte && m_regionePendente) RiempiRegione();
    if (!pezzo->Ingombro.Interseca(m_vista.FinestraMondo(), 0.0002)) return true;
    CArrayPuntiSchermo punti;
    pezzo->PoligonoSchermo(punti, m_vista);
    // Fewer than three points enclose nothing; the piece is skipped without counting as an error.
    if (punti.GetSize() < 3) return true;
    CRgn regione;
    if (!regione.CreatePolygonRgn(punti.GetData(), static_cast<int>(punti.GetSize()), WINDING)) return false;
    // The first outline replaces the clip. Later ones are combined by XOR, which cuts a hole out
    // of the outline around it and adds an outline that lies apart.
    if (!m_regionePendente) m_dcImmagine.SelectClipRgn(&regione);
    else m_dcImmagine.SelectClipRgn(&regione, RGN_XOR);
    m_regionePendente = true;
    return true;
}

// Paints the canvas through the pending region and removes the clip. With nothing pending it does
// nothing and succeeds, so an extra call does no harm.
bool CDialogoRender::RiempiRegione()
{
    if (!m_pronto) return false;
    if (!m_regionePendente) return true;
    CRect b;
    if (m_dcImmagine.GetClipBox(&b) != NULLREGION && !b.IsRectEmpty()) {
        int x = 0, y = 0;
        if (!m_continuo) {
            // If the tile is wider than the piece, the offset stays within the first tile and no
            // joint crosses the piece: tile 500, piece 120, offsets 0 to 380. Otherwise the whole
            // canvas is available.
            const int limiteX = m_tileX > b.Width() ? m_tileX - b.Width() : m_area.Width() - b.Width();
            const int limiteY = m_tileY > b.Height() ? m_tileY - b.Height() : m_area.Height() - b.Height();
            // The remainder holds the draw to 0..32767 where rand has a wider range, and the
            // 64-bit product avoids overflow. The limit is negative when the piece is larger than
            // the canvas; max then gives 0.
            x = std::max(0, static_cast<int>(static_cast<long long>(std::rand() % 32768) * limiteX / 32767));
            y = std::max(0, static_cast<int>(static_cast<long long>(std::rand() % 32768) * limiteY / 32767));
        } else {
            // Picture and canvas are aligned at the area's corner, so the texture runs on from one
            // piece to the next.
            x = b.left - m_area.left;
            y = b.top - m_area.top;
        }
        m_dcImmagine.BitBlt(b.left, b.top, b.Width(), b.Height(), &m_dcTela, x, y, SRCCOPY);
    }
    // While a clip is set, everything drawn on the picture is cut by it, borders and labels
    // included; that is why the region has to be closed before they are drawn.
    m_dcImmagine.SelectClipRgn(nullptr);
    m_regionePendente = false;
    return true;
}

// Draws each entity of the outline, either with the pen chosen in the settings or with its own
// attributes. Call it after RiempiRegione, so that the texture does not cover the lines.
bool CDialogoRender::DisegnaBordo(CProfilo* pezzo)
{
    if (!m_pronto || !pezzo) return false;
    if (!pezzo->Ingombro.Interseca(m_vista.FinestraMondo(), 0.0002)) return true;
    // Keeps the gaps of dashed lines from being filled with the label background colour set in
    // Prepara.
    const int modo = m_dcImmagine.SetBkMode(TRANSPARENT);
    for (INT_PTR k = 0; k < pezzo->GetSize(); ++k) {
        CEnte* e = pezzo->GetAt(k);
        if (m_bordiPersonali) e->DisegnaConAttributi(&m_dcImmagine, m_vista, m_stileBordo, m_spessoreBordo, m_coloreBordo);
        else e->Disegna(&m_dcImmagine, m_vista);
    }
    m_dcImmagine.SetBkMode(modo);
    return true;
}

// True only for a box wholly inside the area, with a tolerance of 1 unit per side: on an area from
// 0 to 100, -0.5 to 100.5 passes and -1.5 does not.
bool CDialogoRender::PezzoInArea(const CQuadrotto& ingombro) const
{
    if (!m_pronto) return false;
    CQuadrotto a = m_areaMondo;
    a.xmin -= 1;
    a.ymin -= 1;
    a.xmax += 1;
    a.ymax += 1;
    return ingombro.xmin >= a.xmin && ingombro.xmax <= a.xmax && ingombro.ymin >= a.ymin && ingombro.ymax <= a.ymax;
}

// Prepares the mask for ScriviEtichetta: white where the piece is, black elsewhere. The outer
// outline must come first, since it creates the mask; the holes follow with esterno false and are
// painted black over it.
bool CDialogoRender::MascheraPezzo(CProfilo* pezzo, bool esterno)
{
    if (!m_pronto || !pezzo) return false;
    if (esterno) {
        if (m_dcMaschera.GetSafeHdc()) {
            if (m_vecchiaMaschera) m_dcMaschera.SelectObject(m_vecchiaMaschera);
            m_dcMaschera.DeleteDC();
            m_bmpMaschera.DeleteObject();
            m_vecchiaMaschera = nullptr;
        }
        int x0 = 0, y0 = 0;
        // The top-left corner on screen is xmin with ymax, because world y grows upwards and
        // screen y downwards.
        m_vista.MondoASchermoIntero(pezzo->Ingombro.xmin, pezzo->Ingombro.ymax, &x0, &y0);
        m_origineMaschera[0] = x0;
        m_origineMaschera[1] = y0;
        m_vistaMaschera = m_vista;
        // The mask is only as large as the piece's box, so its view is shifted to bring that
        // corner to pixel (0, 0).
        m_vistaMaschera.TraslaSchermo(x0, y0, 0, 0);
        m_maschera[0] = std::max(1, static_cast<int>(std::lround((pezzo->Ingombro.xmax - pezzo->Ingombro.xmin) * m_vista.Scala())));
        m_maschera[1] = std::max(1, static_cast<int>(std::lround((pezzo->Ingombro.ymax - pezzo->Ingombro.ymin) * m_vista.Scala())));
        CClientDC schermo(static_cast<CWnd*>(nullptr));
        if (!m_dcMaschera.CreateCompatibleDC(&schermo) ||
            !m_bmpMaschera.CreateBitmap(m_maschera[0], m_maschera[1], 1, 1, nullptr))
            return false;
        m_vecchiaMaschera = m_dcMaschera.SelectObject(&m_bmpMaschera);
        m_dcMaschera.FillSolidRect(0, 0, m_maschera[0], m_maschera[1], 0);
    }
    if (!m_dcMaschera.GetSafeHdc()) return false;
    CArrayPuntiSchermo punti;
    pezzo->PoligonoSchermo(punti, m_vistaMaschera);
    if (punti.GetSize() < 3) return true;
    const COLORREF c = esterno ? RGB(255, 255, 255) : 0;
    CBrush pennello(c);
    // The pen has the fill's colour, so the outline belongs to the piece when white and to the
    // hole when black.
    CPen penna(PS_SOLID, 1, c);
    CBrush* vb = m_dcMaschera.SelectObject(&pennello);
    CPen* vp = m_dcMaschera.SelectObject(&penna);
    m_dcMaschera.Polygon(punti.GetData(), static_cast<int>(punti.GetSize()));
    m_dcMaschera.SelectObject(vb);
    m_dcMaschera.SelectObject(vp);
    return true;
}

// Looks in the last mask for the place where the text covers most of the piece, trying costlier
// searches only when the cheaper ones fail. It needs MascheraPezzo to have run for this piece.
// False means that no free pixel was found or that text or mask was missing.
bool CDialogoRender::ScriviEtichetta(const CString& testo)
{
    if (!m_pronto || !m_dcMaschera.GetSafeHdc() || testo.IsEmpty()) return false;
    const CSize dim = m_dcImmagine.GetTextExtent(testo);
    const int cx = std::max<int>(dim.cx, 1), cy = std::max<int>(dim.cy, 1);
    // The bitmap leaves its DC while its bits are read, as GDI requires for GetDIBits, and goes
    // back right after.
    m_dcMaschera.SelectObject(m_vecchiaMaschera);
    CBitmapMonocromatica maschera(&m_dcMaschera, static_cast<HBITMAP>(m_bmpMaschera.GetSafeHandle()));
    m_dcMaschera.SelectObject(&m_bmpMaschera);
    if (!maschera.HaBit()) return false;
    CArray<CRect, CRect&> posate;
    for (const CRect& r : m_etichette) {
        CRect q = r;
        posate.Add(q);
    }
    // Labels already written are cleared from the mask, so places that overlap them score lower.
    // They are kept in picture coordinates; minus the mask origin brings them into the mask.
    maschera.CancellaRettangoli(posate, -m_origineMaschera[0], -m_origineMaschera[1]);
    const int W = m_maschera[0], H = m_maschera[1];
    int migliore = 0, bx = 0, by = 0;
    auto prova = [&](int x, int y, int margine) {
        const int n = maschera.ContaPixel(x - margine, y - margine, x + cx + margine, y + cy + margine);
        // The comparison is strict, so among equal places the first one tried wins; the centre is
        // tried first.
        if (n > migliore) {
            migliore = n;
            bx = x;
            by = y;
        }
    };
    prova((W - cx) / 2, (H - cy) / 2, 0);
    // A score equal to the text's whole rectangle means it fits entirely in the piece, and the
    // search ends at the centre.
    const int pieno = cx * cy;
    if (migliore < pieno) {
        const int destra = W - cx, basso = H - cy;
        // The corners and the middles of the sides, as positions of the text's own top-left
        // corner.
        const int posizioni[8][2] = {{0, 0},      {destra / 2, 0},     {0, basso / 2},     {destra, 0},
                                     {0, basso},  {destra, basso / 2}, {destra / 2, basso}, {destra, basso}};
        for (const auto& p : posizioni) prova(p[0], p[1], 0);
        // The full scan runs only if less than three quarters fits. Its step grows with the free
        // space: width 200 and text 40 give 160 / 40 + 1 = 5 pixels.
        if (migliore < 0.75 * pieno) {
            const int passoX = std::max(1, (W - cx) / cx + 1), passoY = std::max(1, (H - cy) / cy + 1);
            for (int x = 0; x < W - cx; x += passoX)
                for (int y = 0; y < H - cy; y += passoY) prova(x, y, 0);
        }
        // Around the best, on the rectangle widened by 4 pixels (nothing free: nothing to refine).
        if (migliore <= 0) return false;
        // Widening by 4 pixels adds 8 * (cx + cy) + 64 to the rectangle, so a raised score is
        // needed for a fair comparison. With a 40 x 10 text and a best of 300, a new place must
        // exceed 300 + 200 - 32 = 468 out of 864.
        migliore += 4 * (cx + cy) - 32;
        // The centre of the search is fixed here, because prova moves bx and by as it finds better
        // places.
        const int cx0 = bx, cy0 = by;
        for (int x = cx0 - cx; x <= cx0 + cx; x += std::max(1, cx / 8))
            for (int y = cy0 - cy; y <= cy0 + cy; y += std::max(1, cy / 8)) prova(x, y, 4);
    }
    if (migliore <= 0) return false;
    const int x = bx + m_origineMaschera[0], y = by + m_origineMaschera[1];
    ScriviEtichettaForma(&m_dcImmagine, x, y, testo, m_alfa, m_forma);
    // Remembered for the labels that follow on the same picture; Rilascia empties the list.
    m_etichette.emplace_back(x, y, x + cx, y + cy);
    return true;
}

// Shows the top-left part of the canvas as a sample, over black where the canvas is smaller than
// r. With no material selected it paints the button colour and returns false.
bool CDialogoRender::CampioneMateriale(CDC* dc, const CRect& r)
{
    if (!dc) return false;
    if (!m_pronto || m_materiale.IsEmpty()) {
        dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
        return false;
    }
    dc->FillSolidRect(&r, 0);
    dc->BitBlt(r.left, r.top, std::min(r.Width(), m_area.Width()), std::min(r.Height(), m_area.Height()), &m_dcTela, 0,
               0, SRCCOPY);
    return true;
}

bool CDialogoRender::SalvaImmagine(const CString& percorso)
{
    if (!m_pronto) return false;
    // The extension alone names the format: a folder name never does.
    CString cartella, nome;
    PartiPercorsoRender(percorso, cartella, nome);
    // The last point counts, and case does not: "render.v2.jpg" is saved as JPEG. A name with no
    // extension or an unknown one is refused before the picture is copied.
    const int punto = nome.ReverseFind('.');
    if (punto < 0) return false;
    CString estensione = nome.Mid(punto);
    estensione.MakeUpper();
    DWORD formato = CXIMAGE_FORMAT_UNKNOWN;
    if (estensione == ".BMP") formato = CXIMAGE_FORMAT_BMP;
    else if (estensione == ".GIF") formato = CXIMAGE_FORMAT_GIF;
    else if (estensione == ".TIF" || estensione == ".TIFF") formato = CXIMAGE_FORMAT_TIF;
    else if (estensione == ".JPG" || estensione == ".JPEG") formato = CXIMAGE_FORMAT_JPG;
    else if (estensione == ".PNG") formato = CXIMAGE_FORMAT_PNG;
    if (formato == CXIMAGE_FORMAT_UNKNOWN) return false;
    CxImageZev immagine;
    if (!CopiaImmagine(immagine)) return false;
    // GIF holds at most 256 colours, so the picture is reduced to 8 bits first.
    if (formato == CXIMAGE_FORMAT_GIF) immagine.DecreaseBpp(8, true);
    return immagine.Save(percorso, formato);
}

bool CDialogoRender::CopiaImmagine(CxImageZev& immagine)
{
    if (!m_pronto) return false;
    // The bitmap is taken out of its DC while it is converted, then selected again so that drawing
    // and painting can go on.
    m_dcImmagine.SelectObject(m_vecchiaImmagine);
    const bool fatto = immagine.CreateFromHBITMAP(static_cast<HBITMAP>(m_bmpImmagine.GetSafeHandle()));
    m_dcImmagine.SelectObject(&m_bmpImmagine);
    return fatto;
}

// Prints the picture centred on one page and as large as fits. Once printing has been attempted
// the printer DC is deleted, whatever the result, so the caller must not use it afterwards.
bool CDialogoRender::Stampa(CDC* stampante)
{
    if (!stampante || !stampante->GetSafeHdc()) {
        MessaggioDaId(62827, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!m_pronto) return false;
    const int wp = m_pieno.Width(), hp = m_pieno.Height();
    const int hs = std::max(stampante->GetDeviceCaps(HORZSIZE), 1), vs = std::max(stampante->GetDeviceCaps(VERTSIZE), 1);
    const int hr = stampante->GetDeviceCaps(HORZRES), vr = stampante->GetDeviceCaps(VERTRES);
    // Pixels per millimetre kept as real numbers: low resolutions would round them to nothing.
    const double px = static_cast<double>(hr) / hs, py = static_cast<double>(vr) / vs;
    // Ratio between vertical and horizontal density, 1 for square pixels.
    const double f = px > 0 ? py / px : 1;
    int w = 0, h = 0;
    // The side that fills the page first decides the size. A 1000 x 500 picture on a 200 x 280 mm
    // page of 2000 x 2800 pixels compares 0.2 with 0.56, so the width rules: 2000 x 1000, starting
    // 900 pixels down.
    if (static_cast<double>(hs) / wp >= static_cast<double>(vs) / (hp * f)) {
        h = vr;
        w = static_cast<int>(std::lround(static_cast<double>(wp) * vr / hp));
    } else {
        w = hr;
        h = static_cast<int>(std::lround(f * (static_cast<double>(hp) * hr / wp)));
    }
    CRect r((hr - w) / 2, (vr - h) / 2, (hr - w) / 2 + w, (vr - h) / 2 + h);
    r.DeflateRect(5, 5);
    DOCINFO di{};
    di.cbSize = sizeof di;
    bool stampato = false;
    if (stampante->StartDoc(&di) > 0 && stampante->StartPage() > 0) {
        // The picture goes out in blocks of about 128 pixels, not in one large transfer. The + 1
        // in each block size makes up for the cut in the division, so the blocks reach the far
        // edges.
        const int nx = std::max(r.Width(), wp) / 128 + 1, ny = std::max(r.Height(), hp) / 128 + 1;
        stampante->SetStretchBltMode(COLORONCOLOR);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                stampante->StretchBlt(r.left + i * (r.Width() / nx + 1), r.top + j * (r.Height() / ny + 1),
                                      r.Width() / nx + 1, r.Height() / ny + 1, &m_dcImmagine, i * (wp / nx + 1),
                                      j * (hp / ny + 1), wp / nx + 1, hp / ny + 1, SRCCOPY);
        stampante->EndPage();
        stampante->EndDoc();
        stampato = true;
    } else {
        MessaggioDaId(62828, MB_OK | MB_ICONEXCLAMATION);
    }
    stampante->DeleteDC();
    return stampato;
}

BOOL CDialogoRender::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    if (HICON icona = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(627), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)))
        SetIcon(icona, FALSE);
    m_trascina = CPoint(0, 0);
    zoom = 1.0;
    TraduciDialogo(this);
    // The saved size comes back before AggiornaBarre, which measures the client area.
    RipristinaPosizioneFinestra(this, "RenderWindow", FALSE);
    AggiornaBarre();
    return TRUE;
}

// Sets ranges and pages from the zoomed picture and the window. si.nPos stays 0 and SIF_ALL
// applies it, so each call also returns the view to the top-left corner.
void CDialogoRender::AggiornaBarre()
{
    CRect c;
    GetClientRect(&c);
    const int zw = static_cast<int>(std::lround(m_pieno.Width() * zoom)), zh = static_cast<int>(std::lround(m_pieno.Height() * zoom));
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // Bars that are not needed are greyed instead of hidden; hiding one would change the client
    // area and bring another WM_SIZE.
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMax = zw;
    si.nPage = static_cast<UINT>(std::max(c.Width(), 0));
    SetScrollInfo(SB_HORZ, &si, TRUE);
    si.nMax = zh;
    si.nPage = static_cast<UINT>(std::max(c.Height(), 0));
    SetScrollInfo(SB_VERT, &si, TRUE);
}

void CDialogoRender::Dipingi(CDC* dc)
{
    CRect c;
    GetClientRect(&c);
    dc->FillSolidRect(&c, ::GetSysColor(COLOR_BTNFACE));
    if (!m_pronto) return;
    const int zw = static_cast<int>(std::lround(m_pieno.Width() * zoom)), zh = static_cast<int>(std::lround(m_pieno.Height() * zoom));
    // During a drag the view is the bar's position plus m_trascina; the bars themselves move only
    // on release. The limit keeps the view within the picture.
    int x = std::clamp(GetScrollPos(SB_HORZ) + m_trascina.x, 0, std::max(zw - c.Width(), 0));
    int y = std::clamp(GetScrollPos(SB_VERT) + m_trascina.y, 0, std::max(zh - c.Height(), 0));
    // A picture smaller than the window is centred: 200 pixels in 300 leave 50 on each side.
    const int ox = zw < c.Width() ? (c.Width() - zw) / 2 : 0, oy = zh < c.Height() ? (c.Height() - zh) / 2 : 0;
    const int w = std::min(zw, c.Width()), h = std::min(zh, c.Height());
    dc->SetStretchBltMode(COLORONCOLOR);
    // Window pixels are divided by zoom to get picture pixels: at 0.5, position 100 and width 300
    // read from 200 for 600.
    dc->StretchBlt(ox, oy, w, h, &m_dcImmagine, static_cast<int>(x / zoom), static_cast<int>(y / zoom),
                   static_cast<int>(w / zoom), static_cast<int>(h / zoom), SRCCOPY);
}

LRESULT CDialogoRender::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        Dipingi(&dc);
        return 0;
    }
    // Dipingi fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            AggiornaBarre();
            Invalidate(FALSE);
        }
        break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const int barra = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(barra, &si);
        int pos = si.nPos;
        // The last position that still fills the page: 500 pixels in a window of 300 give 200, the
        // same limit Dipingi uses.
        const int massimo = std::max(si.nMax - static_cast<int>(si.nPage), 0);
        // The horizontal codes have the same values as the vertical ones (SB_LINELEFT is
        // SB_LINEUP), so one switch serves both bars.
        switch (LOWORD(wParam)) {
        case SB_LINEUP: --pos; break;
        case SB_LINEDOWN: ++pos; break;
        case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = massimo; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = HIWORD(wParam); break;
        default: break;
        }
        SetScrollPos(barra, std::clamp(pos, 0, massimo));
        Invalidate(FALSE);
        return 0;
    }
    case WM_LBUTTONDOWN:
        m_premuto = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        m_trascinando = true;
        // With the capture, moves and the release arrive even outside the window; otherwise the
        // drag would stay open.
        SetCapture();
        return 0;
    case WM_MOUSEMOVE:
        if (m_trascinando && (wParam & MK_LBUTTON)) {
            // Start minus current position: moving the mouse 30 pixels left gives +30, so the
            // picture follows the pointer.
            m_trascina = CPoint(m_premuto.x - GET_X_LPARAM(lParam), m_premuto.y - GET_Y_LPARAM(lParam));
            Invalidate(FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_trascinando) {
            for (int barra : {SB_HORZ, SB_VERT}) {
                SCROLLINFO si{};
                si.cbSize = sizeof si;
                si.fMask = SIF_ALL;
                GetScrollInfo(barra, &si);
                const int massimo = std::max(si.nMax - static_cast<int>(si.nPage), 0);
                // On release the offset passes into the bars, within their range, and m_trascina
                // is cleared below; left in place, it would be counted twice.
                SetScrollPos(barra, std::clamp(si.nPos + (barra == SB_HORZ ? m_trascina.x : m_trascina.y), 0, massimo));
            }
            m_trascina = CPoint(0, 0);
            m_trascinando = false;
            ReleaseCapture();
            Invalidate(FALSE);
        }
        return 0;
    case WM_KEYUP:
        // A returns to full size, D doubles and H halves. From 1 the zoom moves by powers of two,
        // never above 1 and down to 1/128, the first value under 0.01. Other keys go to the base
        // class.
        if (wParam == 'A') zoom = 1;
        else if (wParam == 'D' && zoom < 1) zoom *= 2;
        else if (wParam == 'H' && zoom > 0.01) zoom /= 2;
        else break;
        AggiornaBarre();
        Invalidate(FALSE);
        return 0;
    // Saved here because the window still exists at WM_DESTROY and its position can be read.
    case WM_DESTROY: SalvaPosizioneFinestra(this, "RenderWindow"); break;
    default: break;
    }
    return CDialogoBase::WindowProc(message, wParam, lParam);
}
