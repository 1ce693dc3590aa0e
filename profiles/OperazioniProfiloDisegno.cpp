// The screen polygon, drawing with temporary attributes, the fitted preview and the text records.
#include <cmath>

#include "geometry/CScala.h"
#include "integration/DisegnoImmagini.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/gdi/CDC.h"
#include "profiles/CProfilo.h"

namespace {

// Converts p to whole pixels and skips it when it equals the last vertex stored, so chords shorter
// than a pixel leave no repeated vertices. Only the last one is compared: a closing point equal to
// the first vertex stays in the list.
void AggiungiPixel(CArrayPuntiSchermo& punti, const CScala& scala, const CPuntoXYZ& p)
{
    POINT q;
    int x = 0, y = 0;
    scala.MondoASchermoIntero(p.x, p.y, &x, &y);
    q.x = x;
    q.y = y;
    const INT_PTR n = punti.GetSize();
    if (n > 0 && punti.GetAt(n - 1).x == q.x && punti.GetAt(n - 1).y == q.y) return;
    punti.Add(q);
}

// The scale that fits the profile's extents into the context's rectangle.
CScala ScalaAdattata(CProfilo& profilo, CDC* pDC)
{
    CScala scala;
    scala.ImpostaEstensione(profilo.Ingombro);
    CRect r = RettangoloDC(pDC);
    r.InflateRect(2, 2);
    scala.ImpostaFinestra(r, TRUE);
    scala.CalcolaMarcatore(r);
    return scala;
}

// A quote inside a quoted field would end it early for a reader: it is written as an apostrophe.
CString TestoCampo(const CString& testo)
{
    CString t = testo;
    t.Replace('"', '\'');
    return t;
}

} // namespace

// Appends to punti without clearing it, so the optional rectangle also covers vertices that were
// there before the call. Only the member at index 0 gives its start point; the others add just
// their end, which relies on each member starting where the previous one stops.
void CProfilo::PoligonoSchermo(CArrayPuntiSchermo& punti, const CScala& scala, CRect* rettangolo)
{
    // The allowed deviation shrinks as the scale grows: a scale of 10 gives 0.025. A scale of zero
    // or less falls back to 0.25, which avoids the division.
    const double deviazione = scala.Scala() > 0 ? 0.25 / scala.Scala() : 0.25;
    CArrayEnti corde;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        CPuntoXYZ p;
        if (e->Tipo() == ENTE_SEGMENTO) {
            if (i == 0 && e->PuntoIniziale(p)) AggiungiPixel(punti, scala, p);
            if (e->PuntoFinale(p)) AggiungiPixel(punti, scala, p);
            continue;
        }
        // Members of other types add no vertices to the polygon.
        if (e->Tipo() != ENTE_ARCO && e->Tipo() != ENTE_CERCHIO && e->Tipo() != ENTE_CURVA) continue;
        corde.RemoveAll();
        e->DividiInSegmentiPasso(corde, deviazione);
        for (INT_PTR k = 0; k < corde.GetSize(); ++k) {
            CEnte* c = corde.GetAt(k);
            if (!c) continue;
            if (i == 0 && k == 0 && c->PuntoIniziale(p)) AggiungiPixel(punti, scala, p);
            if (c->PuntoFinale(p)) AggiungiPixel(punti, scala, p);
            // The chords belong to this loop. Each one is deleted once its ends are read, and the
            // array is emptied afterwards so that it keeps no dangling pointers.
            delete c;
        }
        corde.RemoveAll();
    }
    if (rettangolo) {
        *rettangolo = CRect(0, 0, 0, 0);
        // Right and bottom are the largest coordinates themselves, not one past them: vertices
        // (10,20) and (30,25) give 10,20,30,25. With no vertices the rectangle stays all zeros.
        for (INT_PTR i = 0; i < punti.GetSize(); ++i) {
            const POINT& q = punti.GetAt(i);
            if (i == 0) {
                *rettangolo = CRect(q.x, q.y, q.x, q.y);
                continue;
            }
            if (q.x < rettangolo->left) rettangolo->left = q.x;
            if (q.x > rettangolo->right) rettangolo->right = q.x;
            if (q.y < rettangolo->top) rettangolo->top = q.y;
            if (q.y > rettangolo->bottom) rettangolo->bottom = q.y;
        }
    }
}

void CProfilo::Disegna(CDC* pDC, const CScala& scala, bool tieniEvidenza)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        const bool evidenziato = e->evidenziato;
        // The highlight is switched off only for this one drawing call; the saved state is put
        // back right after it, so the selection survives.
        if (!tieniEvidenza) e->evidenziato = false;
        e->Disegna(pDC, scala);
        e->evidenziato = evidenziato;
    }
}

void CProfilo::DisegnaColorato(CDC* pDC, const CScala& scala, COLORREF colore)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        const COLORREF vecchio = e->colore;
        e->ImpostaColore(colore);
        e->Disegna(pDC, scala);
        // Restored inside the loop, because every member may have had a different colour.
        e->colore = vecchio;
    }
}

void CProfilo::DisegnaColoreSpessore(CDC* pDC, const CScala& scala, COLORREF colore, int spessore)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        const COLORREF vecchioColore = e->colore;
        const int vecchioSpessore = e->spessore;
        e->ImpostaColore(colore);
        e->ImpostaSpessore(spessore);
        e->Disegna(pDC, scala);
        // Both attributes go back to the member's own values before the next one is handled, so
        // drawing leaves the profile unchanged.
        e->colore = vecchioColore;
        e->spessore = vecchioSpessore;
    }
}

void CProfilo::DisegnaAdattato(CDC* pDC)
{
    if (!pDC) return;
    // The scale is computed once, from Ingombro as it is now; extents not updated after an edit
    // would give a wrong fit.
    const CScala scala = ScalaAdattata(*this, pDC);
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (CEnte* e = GetAt(i)) e->Disegna(pDC, scala);
}

void CProfilo::DisegnaAnteprima(CDC* pDC, COLORREF sfondo)
{
    if (!pDC) return;
    const CRect r = RettangoloDC(pDC);
    // The background has to be filled first, or it would cover the members.
    pDC->FillSolidRect(&r, sfondo);
    DisegnaAdattato(pDC);
}

bool CProfilo::PuntoAnteprima(CDC* pDC, POINT puntoSchermo, CPuntoXYZ& punto)
{
    if (!pDC) return false;
    // Rebuilds the scale that DisegnaAdattato uses and applies it backwards. The point matches the
    // picture only if the context's rectangle and the profile's extents are the same as when it
    // was drawn.
    punto = ScalaAdattata(*this, pDC).SchermoAMondoInPunto(puntoSchermo.x, puntoSchermo.y);
    return true;
}

// Turns the points by angolo, in radians, and measures the upright box around them. The rectangle
// (0,0)-(10,5) at a quarter turn spans x from -5 to 0 and y from 0 to 10, so the sizes are 5 and
// 10 and the area is 50.
double AreaIngombroRuotato(CArrayPuntiSchermo& punti, double angolo, double& larghezza, double& altezza)
{
    larghezza = altezza = 0;
    if (punti.GetSize() == 0) return 0;
    const double c = std::cos(angolo), s = std::sin(angolo);
    int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    for (INT_PTR i = 0; i < punti.GetSize(); ++i) {
        const POINT& p = punti.GetAt(i);
        const int x = Arrotonda(p.x * c - p.y * s);
        const int y = Arrotonda(p.x * s + p.y * c);
        if (i == 0 || x < xmin) xmin = x;
        if (i == 0 || x > xmax) xmax = x;
        if (i == 0 || y < ymin) ymin = y;
        if (i == 0 || y > ymax) ymax = y;
    }
    // Widened to double before subtracting, so neither the difference nor the area can overflow an
    // int.
    larghezza = static_cast<double>(xmax) - xmin;
    altezza = static_cast<double>(ymax) - ymin;
    return larghezza * altezza;
}

void CProfilo::ScriviRecord(CScrittoreTesto* file, int livello, int gruppo)
{
    if (!file) return;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        if (gruppo <= 0) {
            e->ScriviRecord(file, livello, gruppo);
            continue;
        }
        // A positive group number is written in front of each member's record; zero or a negative
        // one takes the plain path above.
        file->Scrivi("%i,", gruppo);
        // As a group member the record carries no attribute lines.
        const int flag = e->geometria.flag;
        e->geometria.flag |= FLAG_GRUPPO;
        e->ScriviRecord(file, livello, gruppo);
        // The whole saved flag goes back, so a member that already carried FLAG_GRUPPO keeps it.
        e->geometria.flag = flag;
    }
}

// Writes one header line for the profile and then the records of its members, in order. The
// container and the model are stored by their codes, with 0 when there is none.
bool CProfilo::ScriviRecordProfilo(CScrittoreTesto* file)
{
    if (!file) return false;
    const CString nome = TestoCampo(NomeProfilo);
    const CString testo = TestoCampo(TestoAggiuntivo);
    file->Scrivi("\"%s\",\"%s\",%i,%i,%i,%i,%i,%.15g,%i,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g\n", nome.GetString(),
                 testo.GetString(), CodiceProfilo, Contenitore ? Contenitore->CodiceProfilo : 0,
                 Modello ? Modello->CodiceProfilo : 0, NumeroCopie, static_cast<int>(GetSize()), AngoloModello,
                 CodiceFigura, ParametriFigura[0], ParametriFigura[1], ParametriFigura[2], ParametriFigura[3],
                 ParametriFigura[4], ParametriFigura[5]);
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        int valore = 0;
        // The optional attribute gets a line of its own before the member's record: a value of 7
        // gives "10200,7". A negative result from the read means that no line is written.
        if (e->LeggiAttributoIntero(-200, valore) >= 0) file->Scrivi("10200,%i\n", valore);
        const int flag = e->geometria.flag;
        e->geometria.flag |= FLAG_GRUPPO;
        // The member's layer is kept: equal pieces may have to differ by it.
        e->ScriviRecord(file, e->numeroLivello, -1);
        e->geometria.flag = flag;
    }
    return !file->Fallito();
}
