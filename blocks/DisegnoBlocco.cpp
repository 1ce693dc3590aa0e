// How a block shows on screen and in previews: members with the block's highlight, piece fills
// and arrows, the labels of fixtures and pieces, tiny blocks as one pixel, the fitted preview.
#include <cmath>

#include "blocks/CBlocco.h"
#include "document/EntiComposti.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Frecce.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "integration/Sfondo.h"

namespace {
// A null entity or one that is not a block gives null, so callers test only the result.
CBlocco* ComeBloccoDisegno(CEnte* e) { return dynamic_cast<CBlocco*>(e); }

// The selection colours of the drawing replaced by those of highlighted blocks while it draws.
class ColoriComposti
{
public:
    // The whole selection pen is saved before the body replaces two of its colours. For a nested
    // highlighted block the saved value is the already replaced pen, and the inner object puts
    // that one back.
    ColoriComposti() : salvata(Impostazioni().selezione)
    {
        ImpostazioniEnti& s = Impostazioni();
        s.selezione.colore1 = s.composti.colore1;
        s.selezione.colore2 = s.composti.colore2;
    }
    // The end of the object's scope decides when the selection colours return, so whatever must
    // draw with the usual ones belongs after that scope.
    ~ColoriComposti() { Impostazioni().selezione = salvata; }
    // A copy would restore the pen a second time, at a moment of its own.
    ColoriComposti(const ColoriComposti&) = delete;
    ColoriComposti& operator=(const ColoriComposti&) = delete;

private:
    ImpostazioniPenna salvata;
};

// The words are keys handed to TraduciTesto when the label is drawn; a type outside the four
// fixtures gives an empty word.
const char* ParolaTipo(int tipo)
{
    switch (tipo) {
    case BLOCCO_VENTOSA: return "Ventosa";
    case BLOCCO_BATTUTA: return "Battuta";
    case BLOCCO_MORSETTO: return "Morsetto";
    case BLOCCO_MARCATURA: return "Marcatura";
    default: return "";
    }
}

// The point goes through the view but the size stays in pixels, so marks do not grow with the
// zoom: a diameter of 6 gives a radius of 3, and 0 gives the default radius of 2.
void DisegnaMarca(CDC* pDC, const CScala& scala, const MarcaAnteprima& m)
{
    int x = 0, y = 0;
    scala.MondoASchermoIntero(m.punto.x, m.punto.y, &x, &y);
    const int r = m.diametro > 0 ? m.diametro / 2 : 2;
    CPenna penna(pDC, STILE_CONTINUO, 1, m.penna);
    CPennello pennello(pDC, m.pennello);
    pDC->Ellipse(x - r, y - r, x + r, y + r);
}

bool Vicini(const CPuntoXYZ& a, const CPuntoXYZ& b) { return a.DistanzaPiana(b) <= TOLLERANZA_BLOCCO; }

double AngoloGradi(const CPuntoXYZ& da, const CPuntoXYZ& a)
{
    return NormalizzaAngolo(std::atan2(a.y - da.y, a.x - da.x)) * 180 / PI_GRECO;
}

// Segments in member order, nested blocks included.
void RaccogliSegmenti(CBlocco* b, CArrayEnti& segmenti)
{
    // A nested block's segments enter the list at the block's own place, since MarcheAngoli takes
    // neighbours in the list as consecutive sides.
    for (INT_PTR i = 0; i < b->enti.GetSize(); ++i) {
        CEnte* e = b->enti[i];
        if (!e) continue;
        if (CBlocco* n = ComeBloccoDisegno(e))
            RaccogliSegmenti(n, segmenti);
        else if (e->Tipo() == ENTE_SEGMENTO)
            segmenti.Add(e);
    }
}

} // namespace

// True means that nothing is left for the caller to draw: the block is deleted, has no geometry
// type, or has just been drawn as one pixel.
bool CBlocco::DisegnaSePiccolo(CDC* pDC, const CScala& scala)
{
    if (cancellato || geometria.tipo == 0) return true;
    // Both sides must fall below two pixels. Extents of 30 by 10 at scale 0.05 measure 1.5 by 0.5
    // pixels and become a dot; at scale 0.1 the width is 3 pixels and the members are drawn.
    if (ingombroEnti.Larghezza() * scala.Scala() >= 2 || ingombroEnti.Altezza() * scala.Scala() >= 2) return false;
    int x = 0, y = 0;
    scala.MondoASchermoIntero(ingombroEnti.CentroX(), ingombroEnti.CentroY(), &x, &y);
    pDC->SetPixel(x, y, colore);
    return true;
}

// Draws members first and labels last, so the text lies over the lines. The highlighted branch
// also sets the flag on the members and adds the arrow of a piece.
void CBlocco::Disegna(CDC* pDC, const CScala& scala)
{
    if (DisegnaSePiccolo(pDC, scala)) return;
    CBlocco* definizione = ComeBloccoDisegno(proprietario);
    // The piece treatment of fills and arrow needs more than the type: a layer number that is not
    // negative and an owner that is itself a block with members.
    const bool pezzo = Pezzo() && numeroLivello >= 0 && definizione && definizione->enti.GetSize() > 0;
    bool disegnaCampiture = true;
    if (pezzo) {
        disegnaCampiture = LeggiProfiloIntero("Verifiche", "RiempimentoBlocco", 1) != 0;
        if (disegnaCampiture) {
            const auto riempimento =
                static_cast<COLORREF>(LeggiProfiloIntero("TaglioLastra", "RiempimentoIcone", 0));
            // The colour is set on the fill entities themselves, so it stays with them after this
            // drawing. Fills inside nested blocks are not reached from here.
            for (INT_PTR i = 0; i < enti.GetSize(); ++i)
                if (enti[i] && enti[i]->Tipo() == ENTE_CAMPITURA) enti[i]->ImpostaColore(riempimento);
        }
    }
    // Leaves out null members, and fills only for a piece whose fill setting is 0; other blocks
    // keep their fills whatever the setting.
    auto daDisegnare = [&](CEnte* e) { return e && (disegnaCampiture || !pezzo || e->Tipo() != ENTE_CAMPITURA); };
    const bool evidenza = Evidenziato() && !AnteprimaFileInCorso;
    if (evidenza) {
        {
            // The inner braces end this object before the arrow and the labels, which therefore
            // see the ordinary settings again.
            ColoriComposti composti;
            for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
                CEnte* e = enti[i];
                if (!daDisegnare(e)) continue;
                // The flag goes on the member before it draws, so a nested block takes the
                // highlighted branch of its own Disegna.
                e->Evidenzia(true);
                e->Disegna(pDC, scala);
            }
        }
        // A nested piece gets no arrow of its own; the outer one carries it.
        if (pezzo && !annidato) {
            const ImpostazioniEnti& s = Impostazioni();
            const double dimensione = s.dimensioneFont;
            double x = 0, y = 0;
            scala.MondoASchermo(ingombro.CentroX(), ingombro.CentroY(), &x, &y);
            // Makes room for the name drawn at the same centre by lifting the arrow, more so the
            // steeper it stands. With a font size of 12 the lift is 12 pixels for a horizontal
            // direction and 12 + 6 = 18 for a vertical one.
            if (Visualizzazione().nomeBlocco != 0)
                y -= dimensione + std::fabs(std::sin(DirezioneAsseX()) * dimensione) / 2;
            DisegnaSimboloFreccia(pDC, Arrotonda(x), Arrotonda(y), DirezioneAsseX(), dimensione / 2,
                                  s.verifiche.colore1, s.verifiche.colore2, s.verifiche.spessore);
        }
    } else {
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
            CEnte* e = enti[i];
            if (!daDisegnare(e)) continue;
            // Clears the flag that an earlier highlighted drawing left on the member.
            e->Evidenzia(false);
            e->Disegna(pDC, scala);
        }
    }
    DisegnaEtichette(pDC, scala, evidenza ? Impostazioni().composti.colore2 : Impostazioni().verifiche.colore1);
}

// Highlighting is switched off on the members so that the given colour shows. Returns 0 when
// DisegnaSePiccolo has settled the block, 1 when the members were drawn.
int CBlocco::DisegnaConColore(CDC* pDC, const CScala& scala, COLORREF c)
{
    if (DisegnaSePiccolo(pDC, scala)) return 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!e) continue;
        e->Evidenzia(false);
        e->DisegnaConColore(pDC, scala, c);
    }
    DisegnaEtichette(pDC, scala, c);
    return 1;
}

// Works as DisegnaConColore does, but draws no labels.
int CBlocco::DisegnaConSpessore(CDC* pDC, const CScala& scala, int s)
{
    if (DisegnaSePiccolo(pDC, scala)) return 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!e) continue;
        e->Evidenzia(false);
        e->DisegnaConSpessore(pDC, scala, s);
    }
    return 1;
}

// End marks make sense only for an open profile, so a closed or empty one draws nothing.
void CBlocco::DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette)
{
    if (modoProfilo && !enti.Chiuso && enti.GetSize() > 0) enti.DisegnaEstremi(pDC, scala, etichette);
}

// Builds the name and the number apart, then joins them by the display mode. Name "A(3)" with
// number 3 and repetition 2 gives "A" in mode 1, "(3.2)" in mode 2 and "A(3.2)" in mode 3. Without
// a number, mode 3 gives "A ()".
CString CBlocco::TestoEtichetta()
{
    CString testo = nome, numero;
    const int n = enti.NumeroProfilo;
    if (n >= 1) {
        numero.Format("(%i)", n);
        // The plain "(3)" is taken out of the name before the repetition changes the number's
        // text; otherwise mode 3 would show the number twice.
        testo.Replace(numero, "");
        int ripetizione = 0;
        // The repetition replaces the plain number only if it can be read, is stored as an integer
        // and is above zero.
        if (LeggiAttributoIntero(ATTRIBUTO_NUMERO_RIPETIZIONI, ripetizione) >= 0 &&
            TipoAttributo(ATTRIBUTO_NUMERO_RIPETIZIONI) == ATTRIBUTO_INTERO && ripetizione > 0)
            numero.Format("(%i.%i)", n, ripetizione);
    } else {
        numero = "()";
    }
    switch (Visualizzazione().nomeBlocco) {
    case 2: return numero;
    case 3: return testo + (n < 1 ? " " : "") + numero;
    default: return testo;
    }
}

CString CBlocco::TestoDimensioni()
{
    CString testo;
    // The casts are needed because a CString object cannot be passed as such through a variable
    // argument list.
    testo.Format("(%s;%s)", static_cast<const char*>(FormattaNumero(ingombro.Larghezza(), true)),
                 static_cast<const char*>(FormattaNumero(ingombro.Altezza(), true)));
    return testo;
}

// Fixtures get a cross at the insertion point with text above and below; other blocks get one
// centred line. The device settings changed here are put back at the end.
void CBlocco::DisegnaEtichette(CDC* pDC, const CScala& scala, COLORREF c)
{
    const int modo = Visualizzazione().nomeBlocco;
    // A nested block is left to its parent's label. Raster modes other than plain copying draw no
    // text either.
    if (nome.Find("{Q++}") >= 0 || modo == 0 || annidato || AnteprimaFileInCorso || pDC->GetROP2() != R2_COPYPEN)
        return;
    const ImpostazioniEnti& s = Impostazioni();
    const int modoSfondo = pDC->SetBkMode(TRANSPARENT);
    const COLORREF coloreTesto = pDC->SetTextColor(c);
    CFont* fontPrecedente = s.fontEtichette ? pDC->SelectObject(s.fontEtichette) : nullptr;
    if (Fissaggio()) {
        int x = 0, y = 0;
        scala.MondoASchermoIntero(geometria.xc, geometria.yc, &x, &y);
        const int h = scala.Marcatore();
        {
            CPenna penna(pDC, Evidenziato() ? PENNA_SELEZIONE : PENNA_VERIFICHE);
            pDC->MoveTo(x - h, y);
            // LineTo leaves out its last pixel, so the extra one makes both arms equal: with h = 4
            // the line covers x - 4 to x + 4.
            pDC->LineTo(x + h + 1, y);
            pDC->MoveTo(x, y - h);
            pDC->LineTo(x, y + h + 1);
        }
        const UINT allineamento = pDC->SetTextAlign(TA_BOTTOM | TA_CENTER);
        // For fixtures the mode is read as bits: 1 puts the name above, 2 the type word and
        // position below, 3 both.
        if (modo & 1) pDC->TextOut(x, y - h, nome);
        if (modo & 2) {
            CString testo;
            testo.Format("%s (%s;%s)", static_cast<const char*>(TraduciTesto(ParolaTipo(tipoBlocco))), testoX,
                         testoY);
            pDC->SetTextAlign(TA_TOP | TA_CENTER);
            pDC->TextOut(x, y + h, testo);
        }
        pDC->SetTextAlign(allineamento);
    } else {
        CQuadrotto q = ingombro;
        if (Pezzo()) {
            CPuntoXYZ riferimento = enti.PuntoRiferimento;
            // A piece whose first member is a block takes its label position from that inner
            // block's reference point.
            if (enti.GetSize() > 0)
                if (CBlocco* primo = ComeBloccoDisegno(enti[0])) riferimento = primo->enti.PuntoRiferimento;
            // Only the copy moves, until its centre lies on the reference point. Extents 0 to 10
            // with centre 5 and a reference at x = 3 shift by -2, to -2 to 8.
            q.Trasla(riferimento.x - q.CentroX(), riferimento.y - q.CentroY());
        }
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        scala.MondoASchermoIntero(q.xmin, q.ymax, &x1, &y1);
        scala.MondoASchermoIntero(q.xmax, q.ymin, &x2, &y2);
        CRect r(x1, y1, x2, y2);
        r.NormalizeRect();
        // DT_NOCLIP lets a name wider than the block show whole, and DT_NOPREFIX keeps an
        // ampersand in the name as a character.
        pDC->DrawText(TestoEtichetta(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    }
    if (fontPrecedente) pDC->SelectObject(fontPrecedente);
    pDC->SetTextColor(coloreTesto);
    pDC->SetBkMode(modoSfondo);
}

// Places the arrow at the insertion point and in white, where Disegna uses the centre of the
// extents and the configured colours.
void CBlocco::DisegnaSimbolo(CDC* pDC, const CScala& scala)
{
    if (!Pezzo()) return;
    const ImpostazioniEnti& s = Impostazioni();
    int x = 0, y = 0;
    scala.MondoASchermoIntero(geometria.xc, geometria.yc, &x, &y);
    DisegnaSimboloFreccia(pDC, x, y, DirezioneAsseX(), s.dimensioneFont / 2.0, 0xFFFFFF, 0xFFFFFF,
                          s.verifiche.spessore);
}

// Marks right angles between consecutive segments: green where the sides follow the axes, red with
// a dark yellow outline where the corner is turned.
void CBlocco::MarcheAngoli(std::vector<MarcaAnteprima>& marche)
{
    CArrayEnti segmenti;
    RaccogliSegmenti(this, segmenti);
    const INT_PTR n = segmenti.GetSize();
    if (n < 2) return;
    for (INT_PTR i = 0; i < n; ++i) {
        const GeometriaEnte& a = segmenti[i]->geometria;
        // The remainder brings the last segment back to the first, so a closed outline gets its
        // final corner too.
        const GeometriaEnte& b = segmenti[(i + 1) % n]->geometria;
        const CPuntoXYZ fineA(a.x2, a.y2), inizioB(b.x1, b.y1);
        // Only an end meeting the next start counts; two neighbours drawn in opposite directions
        // give no mark.
        if (!Vicini(fineA, inizioB)) continue;
        const double direzioneA = AngoloGradi(CPuntoXYZ(a.x1, a.y1), fineA);
        const double direzioneB = AngoloGradi(inizioB, CPuntoXYZ(b.x2, b.y2));
        // The remainder folds the difference into -90 to 90, so left and right turns look alike:
        // directions 0 and 270 differ by 270, which folds to -90 and passes as 90.
        const double tra = std::fabs(std::remainder(direzioneB - direzioneA, 180.0));
        if (std::fabs(tra - 90) > 0.01) continue;
        // Distance of the side from the nearest axis direction: 180 degrees gives 0, 30 degrees
        // gives 30.
        const double scarto = std::fabs(std::remainder(direzioneA, 90.0));
        MarcaAnteprima m;
        m.punto = fineA;
        if (scarto <= 0.01) {
            m.penna = 0x008000;
            m.pennello = 0x00FF00;
        } else {
            m.penna = 0x008080;
            m.pennello = 0x0000FF;
        }
        marche.push_back(m);
    }
}

// Marks the ends of segments and arcs that touch the extents, green at a corner and yellow along a
// side.
void CBlocco::MarcheBordo(std::vector<MarcaAnteprima>& marche)
{
    // A block that only wraps another is looked through one level; the extents compared stay those
    // of the outer block.
    CBlocco* sorgente = this;
    if (enti.GetSize() == 1)
        if (CBlocco* unico = ComeBloccoDisegno(enti[0])) sorgente = unico;
    const CQuadrotto& q = ingombro;
    auto controlla = [&](const CPuntoXYZ& p) {
        // Adds up the sides touched. In extents 0 to 100 by 0 to 50, point (0, 50) touches two and
        // is a corner, (40, 50) touches one, and (40, 20) none and is dropped.
        const int lati = (std::fabs(p.x - q.xmin) <= TOLLERANZA_BLOCCO) + (std::fabs(p.x - q.xmax) <= TOLLERANZA_BLOCCO) +
                         (std::fabs(p.y - q.ymin) <= TOLLERANZA_BLOCCO) + (std::fabs(p.y - q.ymax) <= TOLLERANZA_BLOCCO);
        if (lati == 0) return;
        MarcaAnteprima m;
        m.punto = p;
        m.diametro = 6;
        m.penna = lati >= 2 ? 0x008000 : 0x008080;
        m.pennello = lati >= 2 ? 0x00FF00 : 0x00FFFF;
        marche.push_back(m);
    };
    for (INT_PTR i = 0; i < sorgente->enti.GetSize(); ++i) {
        CEnte* e = sorgente->enti[i];
        if (!e || (e->Tipo() != ENTE_SEGMENTO && e->Tipo() != ENTE_ARCO)) continue;
        CPuntoXYZ p;
        if (e->PuntoIniziale(p)) controlla(p);
        if (e->PuntoFinale(p)) controlla(p);
    }
}

CScala ScalaAnteprima(const CQuadrotto& estensione, const CRect& client)
{
    CRect finestra = client;
    finestra.InflateRect(2, 2);
    CScala scala;
    scala.ImpostaEstensione(estensione);
    scala.ImpostaFinestra(finestra, TRUE);
    scala.CalcolaMarcatore(finestra);
    return scala;
}

// Background, block, dotted frame and marks go down in this order, each over the one before. The
// view is fitted to ingombroEnti, while the frame shows ingombro.
void CBlocco::DisegnaAnteprima(CDC* pDC, const CRect& client, int marche, CScala* scalaUscita)
{
    DisegnaSfondo(pDC, client, FALSE);
    CScala scala = ScalaAnteprima(ingombroEnti, client);
    Disegna(pDC, scala);
    if (marche != MARCHE_ANTEPRIMA_NESSUNA) {
        {
            CPenna puntinata(pDC, STILE_PUNTINATO, 1, Impostazioni().verifiche.colore1);
            ingombro.Disegna(pDC, scala);
        }
        std::vector<MarcaAnteprima> elenco;
        // The two kinds are bits and can be asked for together; the border marks then lie over the
        // corner marks.
        if (marche & MARCHE_ANTEPRIMA_ANGOLI) MarcheAngoli(elenco);
        if (marche & MARCHE_ANTEPRIMA_BORDI) MarcheBordo(elenco);
        for (const MarcaAnteprima& m : elenco) DisegnaMarca(pDC, scala, m);
    }
    if (scalaUscita) *scalaUscita = scala;
}
