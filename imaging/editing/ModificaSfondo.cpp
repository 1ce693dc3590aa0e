// Edits of the background picture's pixels, each kept for undo as a full copy of the picture.
#include <cmath>
#include <algorithm>
#include <functional>
#include <new>
#include <vector>

#include "document/CLivello.h"
#include "document/CSfondo.h"
#include "document/CVantrelDoc.h"
#include "entities/CEnte.h"
#include "geometry/CPenna.h"
#include "imaging/editing/DialogoLuminosita.h"
#include "imaging/editing/Registra.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/core/WinBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CWinApp.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/DescrizioneValore.h"
#include "ui/DialogoAvanzamento.h"

namespace {

// The pixel under a drawing point, rows from the bottom; false outside the placement or with an
// empty placement or picture.
bool PixelModificaSfondo(const CxImageZev& immagine, const CPuntoXYZ& punto, long& x, long& y)
{
    // The sizes are tested as not greater than zero, which refuses a NaN as well as an empty or
    // reversed placement.
    const CQuadrotto& r = immagine.Posizionamento;
    const double larghezza = r.xmax - r.xmin, altezza = r.ymax - r.ymin;
    if (!immagine.IsValid() || !(larghezza > 0) || !(altezza > 0) || !r.ContienePunto(punto, 0)) return false;
    const long w = static_cast<long>(immagine.GetWidth()), h = static_cast<long>(immagine.GetHeight());
    // With a placement from 100 to 300 and 400 columns, a point at x 150 falls on column 50 / 200
    // * 400 = 100.
    x = static_cast<long>((punto.x - r.xmin) / larghezza * w);
    y = static_cast<long>((punto.y - r.ymin) / altezza * h);
    // The far edges belong to the last column and row.
    if (x >= w) x = w - 1;
    if (y >= h) y = h - 1;
    return x >= 0 && y >= 0;
}

RGBQUAD ColoreLivelloModificaSfondo(const CVantrelDoc& d)
{
    // Without a current layer the colour is 0, black.
    return ColorrefInRGBQuad(d.livelloCorrente ? d.livelloCorrente->colore : 0);
}

// A turned picture is rendered afresh from its unrotated copy at every turn of the drawing.
bool GirataDallaDiritta(const CSfondo& s)
{
    const CxImageZev& diritta = s.ImmagineDiritta;
    // Corners 0 and 3 both at the origin mean that no unrotated copy has been made yet;
    // RuotaSfondo uses the same test to decide when to make it.
    const auto origine = [](const CPuntoXYZ& p) { return p.x == 0 && p.y == 0; };
    // The copy must exist and the shown picture must really stand at an angle, in radians;
    // otherwise the edit has nothing to be turned back from.
    return diritta.IsValid() && !(origine(diritta.Vertici[0]) && origine(diritta.Vertici[3])) && s.Immagine.IsValid() &&
           std::fabs(s.Immagine.Angolo) > 0.0001;
}

// The edited turned picture turned back and cut, about its centre, to the unrotated copy's size:
// the next turn shows the edit instead of the picture as it was before it.
void RiportaNellaDiritta(CSfondo& s)
{
    constexpr double GRADI_PER_RADIANTE = 57.29577951308232;
    // The turn is made on a temporary, so the picture on show keeps its edited pixels. If it
    // fails, the unrotated copy stays as it was.
    CxImageZev indietro(s.Immagine);
    if (!indietro.Rotate2(static_cast<float>(-s.Immagine.Angolo * GRADI_PER_RADIANTE), nullptr, CxImage::IM_BILINEAR,
                          CxImage::OM_BACKGROUND, nullptr, true, false))
        return;
    CxImageZev& diritta = s.ImmagineDiritta;
    const long w = static_cast<long>(diritta.GetWidth()), h = static_cast<long>(diritta.GetHeight());
    // A turned picture sits in a larger box, and turning it back enlarges the box again with the
    // content in the middle. If indietro is 1400 wide and the copy 1000, dx is 200 and column 0 of
    // the copy takes column 200.
    const long dx = (static_cast<long>(indietro.GetWidth()) - w) / 2, dy = (static_cast<long>(indietro.GetHeight()) - h) / 2;
    // A palette picture could not hold the blended colours that bilinear turning produces, so the
    // copy is raised to 24 bits before it is written.
    if (diritta.GetBpp() < 24 && !diritta.IncreaseBpp(24)) return;
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) diritta.SetPixelColor(x, y, indietro.GetPixelColor(x + dx, y + dy, false));
    // The edit may have set or cleared the transparent colour, so that state goes along with the
    // pixels; the colour itself matters just when an index is set.
    diritta.SetTransIndex(s.Immagine.GetTransIndex());
    if (s.Immagine.GetTransIndex() >= 0) diritta.SetTransColor(s.Immagine.GetTransColor());
}

// The common course: snapshot, change, undo record, modified flag, views. passoProprio opens a
// step unless the caller holds one open.
void ModificaConIstantanea(CVantrelDoc& d, bool passoProprio, const std::function<void(CxImageZev&)>& modifica)
{
    // The snapshot has to be taken before the edit. The false asks for the pixels too, unlike the
    // placement snapshot of TrasformaSfondo.
    CIstantaneaSfondo* istantanea = d.annulla.Abilitato() ? new CIstantaneaSfondo(d.sfondo.Immagine, false) : nullptr;
    // Decided before the edit runs, because a callback may rebuild the picture, as PennelloSfondo
    // does, and the answer must describe the picture as it was.
    const bool girata = GirataDallaDiritta(d.sfondo);
    // RiportaNellaDiritta will overwrite the unrotated copy, so its old state is kept in the same
    // record.
    if (istantanea && girata) istantanea->TieniDiritta(d.sfondo.ImmagineDiritta);
    modifica(d.sfondo.Immagine);
    if (girata) RiportaNellaDiritta(d.sfondo);
    if (istantanea) {
        // A step already open is joined, not nested, and is left open for whoever opened it.
        const bool apri = passoProprio && !d.annulla.IsOpen();
        if (apri) d.annulla.New(&d, nullptr);
        // An accepted snapshot belongs to the undo list; a refused one is still owned here and
        // must be freed.
        if (!d.annulla.InsertReplaced(istantanea)) delete istantanea;
        if (apri) d.annulla.Close();
    }
    // From here on everything runs whatever the callback did, even nothing. A command that must
    // leave the document unmarked has to return before calling this function.
    d.SetModifiedFlag(true);
    d.UpdateAllViews(nullptr, 0);
    // The hook is an empty function until a library fills it, and calling an empty std::function
    // throws, hence the test.
    if (AfxGetMainWnd() && RilegaRegolazioneImmagine()) RilegaRegolazioneImmagine()(&d);
}

} // namespace

std::function<void(CVantrelDoc*)>& RilegaRegolazioneImmagine()
{
    // A local static is built at the first call, so code that fills the hook during its own static
    // initialisation finds it ready whatever the order. The reference returned is the slot itself,
    // to be assigned or called.
    static std::function<void(CVantrelDoc*)> rilega;
    return rilega;
}

void CVantrelDoc::RiempiSfondo(const CPuntoXYZ& punto, BYTE tolleranza)
{
    long x = 0, y = 0;
    // A click off the picture ends here, before any snapshot or modified flag. With passoProprio
    // false below, the command relies on its caller to hold the undo step open.
    if (!PixelModificaSfondo(sfondo.Immagine, punto, x, y)) return;
    const RGBQUAD colore = ColoreLivelloModificaSfondo(*this);
    ModificaConIstantanea(*this, false,
                          [&](CxImageZev& im) { im.FloodFill(x, y, colore, tolleranza, 255, false, 255); });
}

void CVantrelDoc::CambiaColoreSfondo(const CPuntoXYZ& punto, BYTE tolleranza)
{
    long x = 0, y = 0;
    if (!PixelModificaSfondo(sfondo.Immagine, punto, x, y)) return;
    // The colour to replace is read before the edit starts, since the replacement alters the very
    // pixel it was picked from.
    const RGBQUAD scelto = sfondo.Immagine.GetPixelColor(x, y, true);
    const RGBQUAD colore = ColoreLivelloModificaSfondo(*this);
    ModificaConIstantanea(*this, false, [&](CxImageZev& im) { im.SostituisciColore(scelto, colore, tolleranza, 255); });
}

void CVantrelDoc::TrasparenzaSfondo(const CPuntoXYZ& punto)
{
    long x = 0, y = 0;
    // Unlike the fill and the colour change, a miss does not end the command: a pick off the
    // picture is how the transparent colour is switched off.
    const bool dentro = PixelModificaSfondo(sfondo.Immagine, punto, x, y);
    // The pick changes pixels: kept for undo and marked as a change, in the command's step.
    ModificaConIstantanea(*this, false, [&](CxImageZev& im) {
        if (dentro) {
            RGBQUAD c = im.GetPixelColor(x, y, true);
            // The pixel was read with its alpha, which would otherwise travel along in the key
            // colour.
            c.rgbReserved = 0;
            sfondo.ColoreChiave = RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
            sfondo.ColoreChiaveAttivo = true;
            // Shades within 10 of the pick are flattened to exactly the picked colour, so they too
            // match the key that is set next.
            im.SostituisciColore(c, c, 10, 255);
            im.SetTransIndex(0);
            im.SetTransColor(c);
        } else {
            sfondo.ColoreChiaveAttivo = false;
            // An index of -1 means no transparent colour in CxImage; the other branch uses 0 to
            // switch it on.
            im.SetTransIndex(-1);
        }
    });
}

void CVantrelDoc::LuminositaContrastoSfondo(int luminosita, int contrasto)
{
    // -999 asks the values in the brightness dialog, which calls back with them; not while the
    // camera shows its live picture.
    if (luminosita == -999) {
        // The check covers just the request for the dialog; a call with real values goes straight
        // to the edit below.
        if (AcquisizioneAttiva()) return;
        CDialogoLuminosita dialogo(AfxGetMainWnd());
        // Its preview is wiped.
        if (dialogo.Esegui(this) != IDOK) UpdateAllViews(nullptr, 0);
        return;
    }
    ModificaConIstantanea(*this, true, [&](CxImageZev& im) {
        if (im.IsValid()) im.Light(luminosita, contrasto);
    });
}

void CVantrelDoc::SfondoInGrigi()
{
    ModificaConIstantanea(*this, true, [](CxImageZev& im) {
        if (im.IsValid()) im.GrayScale();
    });
}

void CVantrelDoc::SogliaSfondo(BYTE livello)
{
    ModificaConIstantanea(*this, true, [&](CxImageZev& im) {
        if (im.IsValid()) im.Threshold(livello);
    });
}

void CVantrelDoc::CompensaColoriSfondo(int guadagnoRosso, int guadagnoVerde, int guadagnoBlu, int offsetRosso,
                                       int offsetVerde, int offsetBlu)
{
    ModificaConIstantanea(*this, true, [&](CxImageZev& im) {
        if (!im.IsValid()) return;
        // A gain of 0 is neutral: 128 gives a factor of 1.5 and -64 gives 0.75. If one channel has
        // a gain all three are passed, the others at 1.
        if (guadagnoRosso || guadagnoVerde || guadagnoBlu)
            im.GammaRGB(1 + guadagnoRosso / 256.0f, 1 + guadagnoVerde / 256.0f, 1 + guadagnoBlu / 256.0f);
        // Offsets come after the gains, so they are added at full value and not scaled by them.
        if (offsetRosso || offsetVerde || offsetBlu) im.ShiftRGB(offsetRosso, offsetVerde, offsetBlu);
    });
}

void CVantrelDoc::EliminaSfondo()
{
    if (!sfondo.Presente) return;
    // True just when this call opened the step, so that a step held by the caller is not closed
    // below.
    const bool apri = !annulla.IsOpen() && annulla.New(this, nullptr);
    // The copy must be taken before Destroy further down, which leaves no pixels to keep.
    if (annulla.Abilitato()) {
        auto* istantanea = new CIstantaneaSfondo(sfondo.Immagine, false);
        if (!annulla.InsertReplaced(istantanea)) delete istantanea;
    }
    if (apri) annulla.Close();
    sfondo.Presente = false;
    sfondo.Immagine.Destroy();
    // With an empty placement PixelModificaSfondo and TracciaBordoLastra refuse to work, so no
    // later command maps points onto the deleted picture.
    sfondo.Immagine.Posizionamento.Azzera();
    SetModifiedFlag(true);
}

namespace {

// The settings section of the device the picture came from.
CString SezioneDispositivoSfondo(const CVantrelDoc& d) { return "WebCam\\" + d.sfondo.NomeDispositivo; }

// An integer of the device's section asked in the value dialog and written back; false on Cancel.
bool ChiediInteroDispositivoSfondo(const CVantrelDoc& d, const char* chiave, int predefinito, const char* descrizione,
                                   const char* titolo, int& valore)
{
    CWinApp* app = AfxGetApp();
    const CString sezione = SezioneDispositivoSfondo(d);
    // The stored value is loaded first so that the dialog starts from the last choice; it is
    // written back only after a confirmation.
    valore = app ? static_cast<int>(app->GetProfileInt(sezione, chiave, predefinito)) : predefinito;
    CDescrizioneValore dialogo;
    if (!dialogo.ChiediIntero(TraduciTesto(descrizione), 0, &valore, TraduciTesto(titolo))) return false;
    if (app) app->WriteProfileInt(sezione, chiave, valore);
    return true;
}

// The fourth byte is left out of the comparison because it may hold alpha, which says nothing
// about the colour.
bool StessoColoreSfondo(RGBQUAD a, RGBQUAD b)
{
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

} // namespace

void CVantrelDoc::PennelloSfondo(const CArray<CEnte*, CEnte*>& tratti)
{
    CxImageZev& im = sfondo.Immagine;
    const CQuadrotto& r = im.Posizionamento;
    const double larghezza = r.xmax - r.xmin, altezza = r.ymax - r.ymin;
    // Tested before the snapshot, and needed for the divisions in pixel: a refused call leaves no
    // undo record and no modified flag.
    if (!im.IsValid() || !(larghezza > 0) || !(altezza > 0)) return;
    const long w = static_cast<long>(im.GetWidth()), h = static_cast<long>(im.GetHeight());
    // Device rows count from the top.
    const auto pixel = [&](const CPuntoXYZ& p) {
        // With 400 rows over a placement of height 200 starting at 0, a point at y 50 lies 100
        // rows up, which is device row 300.
        return CPoint(Arrotonda((p.x - r.xmin) / larghezza * w), h - Arrotonda((p.y - r.ymin) / altezza * h));
    };
    ModificaConIstantanea(*this, true, [&](CxImageZev& immagine) {
        // GDI cannot draw on the picture directly, so the strokes go onto a bitmap made from it
        // and the picture is rebuilt from that. If the bitmap or the DC cannot be had, the picture
        // stays unchanged.
        HBITMAP bitmap = immagine.MakeBitmap(nullptr);
        if (!bitmap) return;
        CDC dc;
        if (!dc.CreateCompatibleDC(nullptr)) {
            ::DeleteObject(bitmap);
            return;
        }
        HGDIOBJ precedente = dc.SelectObject(static_cast<HGDIOBJ>(bitmap));
        for (INT_PTR i = 0; i < tratti.GetSize(); ++i) {
            const CEnte* e = tratti[i];
            // Null entries and entities other than segments and points are skipped without ending
            // the whole stroke.
            if (!e || (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_PUNTO)) continue;
            const GeometriaEnte& g = e->geometria;
            const bool segmento = e->Tipo() == ENTE_SEGMENTO;
            // The z of the first point is not a height here: it carries the brush radius in
            // drawing units. The z of a segment's second end is not used.
            const CPuntoXYZ da = segmento ? CPuntoXYZ(g.x1, g.y1, g.Z1()) : CPuntoXYZ(g.xc, g.yc, g.Zc());
            const CPuntoXYZ a = segmento ? CPuntoXYZ(g.x2, g.y2, 0) : da;
            // A radius of 3 on a placement 300 wide with 600 columns gives 2 * 3 / 300 * 600 = 12
            // pixels. Only the horizontal scale counts.
            const int spessore = Arrotonda(2 * da.z / larghezza * w);
            CPenna penna(&dc, STILE_CONTINUO, spessore, e->colore);
            const CPoint p1 = pixel(da), p2 = pixel(a);
            if (p1 == p2) {
                // A line of no length paints nothing: the click's dot is a disc of the pen's width.
                CBrush pieno(e->colore);
                CBrush* prima = dc.SelectObject(&pieno);
                const int raggio = spessore / 2;
                // Ellipse leaves out the right and bottom edges of its box, hence the + 1: a width
                // of 10 gives a radius of 5 and a disc reaching 5 pixels to each side.
                dc.Ellipse(p1.x - raggio, p1.y - raggio, p1.x + raggio + 1, p1.y + raggio + 1);
                // The brush must leave the DC before it is destroyed at the end of this block.
                dc.SelectObject(prima);
                continue;
            }
            dc.MoveTo(p1.x, p1.y);
            dc.LineTo(p2.x, p2.y);
        }
        // The bitmap has to be out of the DC before its bits are read and before it is deleted;
        // GDI does not delete a selected object.
        dc.SelectObject(precedente);
        immagine.CreateFromHBITMAP(bitmap);
        ::DeleteObject(bitmap);
        // The rebuilt picture keeps the colour key it had.
        if (sfondo.ColoreChiaveAttivo) {
            immagine.SetTransIndex(0);
            immagine.SetTransColor(ColorrefInRGBQuad(sfondo.ColoreChiave));
        }
        if (sfondo.Trasparente) {
            // Opacity is one value for the whole picture, so the alpha layer can be created anew
            // and filled from sfondo.Opacita.
            immagine.AlphaCreate();
            immagine.AlphaSet(AlfaOpacitaSfondo(sfondo.Opacita));
        }
    });
}

void CVantrelDoc::RifilaSfondo(COLORREF colore, int tolleranza, int lati)
{
    // A tolerance of 0 means ask: the value comes from the device's settings through the dialog.
    // Cancel ends the command.
    if (tolleranza == 0 &&
        !ChiediInteroDispositivoSfondo(*this, "Tolleranza", 40, "Tolleranza (%)", "Trim", tolleranza))
        return;
    // The sign is dropped and the upper limit is 99. A 0 confirmed in the dialog ends the command
    // before the progress window and the snapshot.
    tolleranza = std::abs(tolleranza);
    if (tolleranza == 0) return;
    if (tolleranza > 99) tolleranza = 99;
    constexpr int SEMI_RIFILA_SFONDO = 20;
    CDialogoAvanzamento avanzamento;
    avanzamento.Apri(2 * SEMI_RIFILA_SFONDO, TraduciTesto("Elaborazione"));
    const RGBQUAD riempimento = ColorrefInRGBQuad(colore);
    const BYTE t = static_cast<BYTE>(tolleranza);
    ModificaConIstantanea(*this, true, [&](CxImageZev& im) {
        if (!im.IsValid()) return;
        const long w = static_cast<long>(im.GetWidth()), h = static_cast<long>(im.GetHeight());
        // A seed already of the fill colour needs no fill of its own.
        const auto riempi = [&](long x, long y, bool sempre) {
            if (sempre || !StessoColoreSfondo(im.GetPixelColor(x, y, false), riempimento))
                im.FloodFill(x, y, riempimento, t, 255, false, 255);
        };
        for (long i = 0; i < SEMI_RIFILA_SFONDO; ++i) {
            avanzamento.Avanza(static_cast<int>(i + 1));
            // Twenty seeds are spread along the side starting at the corner: with w 2001 they fall
            // on 0, 100, up to 1900.
            const long x = (w - 1) * i / SEMI_RIFILA_SFONDO;
            // Rows count from the bottom, so bit 2 of lati selects the bottom side and bit 1 the
            // top. The corner (0, 0) is filled whatever lati says.
            if (i == 0 || (lati & 2)) riempi(x, 0, i == 0);
            if (lati & 1) riempi(x, h - 1, false);
        }
        for (long j = 0; j < SEMI_RIFILA_SFONDO; ++j) {
            avanzamento.Avanza(static_cast<int>(SEMI_RIFILA_SFONDO + j));
            const long y = (h - 1) * j / SEMI_RIFILA_SFONDO;
            // Bit 8 selects the left side and bit 4 the right one, so a lati of 15 works inwards
            // from all four sides.
            if (lati & 8) riempi(0, y, false);
            if (lati & 4) riempi(w - 1, y, false);
        }
    });
    avanzamento.Chiudi();
}

void CVantrelDoc::RimuoviOmbraSfondo()
{
    const CString etichette[4] = {TraduciTesto("Direzione X"), TraduciTesto("Direzione Y"), TraduciTesto("Tolleranza"),
                                  TraduciTesto("Intensit\xe0")};
    double valori[4] = {0, 0, 45, 5};
    CDescrizioneFinestra modulo;
    if (!modulo.Chiedi(TraduciTesto("Ombra"), 0, 0, etichette, valori, 4)) return;
    // The dialog works in reals; the fractions are cut off here, so an intensity of 0.9 becomes 0
    // and the callback then leaves the pixels alone.
    const int dx = static_cast<int>(valori[0]), dy = static_cast<int>(valori[1]);
    const int tolleranza = static_cast<int>(valori[2]), intensita = static_cast<int>(valori[3]);
    ModificaConIstantanea(*this, true, [&](CxImageZev& im) {
        if (im.IsValid() && intensita > 0)
            im.RimuoviOmbraLungo(dx, dy, static_cast<BYTE>(std::clamp(tolleranza, 0, 255)), intensita, true);
    });
}

void CVantrelDoc::FiltraStrisceSfondo()
{
    int soglia = 40;
    if (!ChiediInteroDispositivoSfondo(*this, "SogliaRgb", 40, "Soglia (%)", "Filtro (RGB)", soglia)) return;
    CxImageZev& immagine = sfondo.Immagine;
    if (!immagine.IsValid()) return;
    const long w = static_cast<long>(immagine.GetWidth()), h = static_cast<long>(immagine.GetHeight());
    std::vector<long long> somme;
    try {
        // Allocated before the edit begins, so that lack of memory ends the command with no
        // snapshot taken. The longer side times three channels is room enough for both passes.
        somme.assign(static_cast<std::size_t>(std::max(w, h)) * 3, 0);
    } catch (const std::bad_alloc&) {
        AfxMessageBox("ERROR: out of memory, cannot calculate", MB_ICONERROR);
        return;
    }
    ModificaConIstantanea(*this, true, [&](CxImageZev& im) {
        // Columns first, then rows. The row sums are taken from the picture with its columns
        // already corrected, so the two passes cannot be merged into one reading.
        for (int passo = 0; passo < 2; ++passo) {
            const bool colonne = passo == 0;
            const long n = colonne ? w : h, lungo = colonne ? h : w;
            std::fill(somme.begin(), somme.end(), 0);
            for (long k = 0; k < n; ++k)
                for (long q = 0; q < lungo; ++q) {
                    const RGBQUAD c = colonne ? im.GetPixelColor(k, q, false) : im.GetPixelColor(q, k, false);
                    somme[3 * k] += c.rgbRed;
                    somme[3 * k + 1] += c.rgbGreen;
                    somme[3 * k + 2] += c.rgbBlue;
                }
            // The largest sum a line can reach, which turns the differences below into percentages
            // independent of the picture's size.
            const double scala = double(lungo) * 255;
            // Each line is compared with those two places away, so the two outermost lines on
            // either side are left out and a picture under five lines is not filtered.
            for (long k = 2; k < n - 2; ++k)
                for (int canale = 0; canale < 3; ++canale) {
                    const double s = double(somme[3 * k + canale]);
                    const double d1 = (s - double(somme[3 * (k + 2) + canale])) * 100 / scala;
                    const double d2 = (s - double(somme[3 * (k - 2) + canale])) * 100 / scala;
                    // Only a line brighter than its surroundings passes: at 64% between neighbours
                    // at 40%, 24 + 24 = 48 exceeds a threshold of 40. At 60% the sum is exactly 40
                    // and the line stays. On an even ramp the two differences cancel out. The sums
                    // are not refreshed after a correction, so later lines are still judged by the
                    // original values.
                    if (d1 + d2 <= soglia) continue;
                    if (colonne) im.InterpolaColonna(static_cast<int>(k), canale, 2);
                    else im.InterpolaRiga(static_cast<int>(k), canale, 2);
                }
        }
    });
}
