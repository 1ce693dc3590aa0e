/*
 * Draws, measures, copies, moves and restyles a dimension entity. A dimension holds line and arrow
 * entities in membri, laid-out characters and frames in etichetta, the source text items in testi
 * and the arrow positions in punti. Moving or restyling goes back to those sources: arrows are
 * deleted and placed again by PosizionaFrecce, and the label is emptied and laid out again from
 * the text items. Both testi and punti work through a cursor that loads one current item, so loops
 * rewind it before or after use. Geometry changes end with Ricalcola, which has to come after the
 * last change.
 */
#include <cmath>
#include <new>

#include "dimensions/CQuota.h"
#include "dimensions/TestiQuota.h"
#include "document/CLivello.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/DisegnoClippato.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/gdi/CDC.h"

namespace {
// The Diverso tests answer whether an incoming style value is a real change: it must be set and
// must differ from the current one. An empty string or an undefined marker means "leave as it is",
// so a partly filled style touches only the settings it carries.
bool TestoDiverso(const CString& nuovo, const CString& attuale) { return !nuovo.IsEmpty() && nuovo != attuale; }
bool FlagDiverso(int nuovo, int attuale) { return nuovo != STILE_FLAG_NON_DEFINITO && nuovo != attuale; }
bool InteroDiverso(int nuovo, int attuale) { return nuovo > STILE_INTERO_NON_DEFINITO && nuovo != attuale; }
bool RealeDiverso(double nuovo, double attuale) { return nuovo > STILE_REALE_NON_DEFINITO && nuovo != attuale; }
// The Impostato tests ask only whether a value is set. ApplicaStile uses them to choose between
// the incoming value and the current one.
bool FlagImpostatoQuota(int v) { return v != STILE_FLAG_NON_DEFINITO; }
bool InteroImpostato(int v) { return v > STILE_INTERO_NON_DEFINITO; }
bool RealeImpostato(double v) { return v > STILE_REALE_NON_DEFINITO; }

// Uses whatever pen the caller has selected in the DC. Segments, arcs and circles are drawn; an
// entity of another type is skipped silently.
void DisegnaMembro(CEnte* e, CDC* pDC, const CScala& scala)
{
    const GeometriaEnte& g = e->geometria;
    const CRect* client = &scala.Client();
    double x1, y1, x2, y2;
    switch (g.tipo) {
    case ENTE_SEGMENTO:
        scala.MondoASchermo(g.x1, g.y1, &x1, &y1);
        scala.MondoASchermo(g.x2, g.y2, &x2, &y2);
        DisegnaLineaClippata(x1, y1, x2, y2, client, pDC);
        break;
    case ENTE_ARCO:
    case ENTE_CERCHIO:
        scala.MondoASchermo(g.xc, g.yc, &x1, &y1);
        // The radius can carry a sign, so its absolute value is scaled to screen size. A full
        // circle is passed as equal start and end angles, 0 and 0.
        DisegnaCerchioClippato(x1, y1, std::fabs(g.raggio) * scala.Scala(), g.tipo == ENTE_ARCO ? g.angolo1 : 0,
                               g.tipo == ENTE_ARCO ? g.angolo2 : 0, client, pDC);
        break;
    default:
        break;
    }
}

// Draws a cross of fixed screen size, because its arm comes from Marcatore() and not from world
// units. A centre on or beyond the client border draws nothing, even if an arm would reach inside.
void CroceQuota(CDC* pDC, const CScala& scala, double wx, double wy)
{
    int x, y;
    scala.MondoASchermoIntero(wx, wy, &x, &y);
    const CRect& r = scala.Client();
    if (x <= r.left || x >= r.right || y <= r.top || y >= r.bottom) return;
    const int s = scala.Marcatore();
    pDC->MoveTo(x - s - 1, y);
    pDC->LineTo(x + s, y);
    pDC->MoveTo(x, y - s - 1);
    pDC->LineTo(x, y + s);
}
} // namespace

void CQuota::Disegna(CDC* pDC, const CScala& scala)
{
    if (cancellato || !pDC) return;
    // The pen object lives for the whole method, since both the members and the label pieces are
    // drawn with it.
    CPenna penna;
    // Highlighting is ignored while a file preview is being drawn. The line style needs the
    // CEnte:: prefix because CQuota has its own stile, the dimension style, which hides it.
    if (!evidenziato || AnteprimaFileInCorso)
        penna.CreaESeleziona(pDC, CEnte::stile, spessore * scala.FattorePenna(), colore);
    else
        penna.CreaPredefinita(pDC, PENNA_COMPOSTI);
    for (INT_PTR i = 0; i < membri.GetSize(); ++i)
        if (membri[i]) DisegnaMembro(membri[i], pDC, scala);
    for (INT_PTR i = 0; i < etichetta.GetSize(); ++i) {
        CEnte* e = etichetta[i];
        if (!e) continue;
        if (e->geometria.tipo == ENTE_TESTO) {
            // Plain-text characters stand in for glyphs: they draw themselves in the dimension's pen.
            e->CopiaAttributi(this);
            // The highlight state is set explicitly, so that a text character follows the
            // dimension when it is selected or released.
            e->evidenziato = evidenziato;
            e->Disegna(pDC, scala);
        } else {
            DisegnaMembro(e, pDC, scala);
        }
    }
}

// Marks the two measured points. The last parameter is not used.
void CQuota::DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool)
{
    if (cancellato || !pDC) return;
    CroceQuota(pDC, scala, geometria.x1, geometria.y1);
    CroceQuota(pDC, scala, geometria.x2, geometria.y2);
}

bool CQuota::PuntoIniziale(CPuntoXYZ& p)
{
    p = Punto1();
    return true;
}

bool CQuota::PuntoMedio(CPuntoXYZ& p)
{
    // The middle point is the dimension's own position, not a midpoint calculated from the two
    // measured points.
    p = Posizione();
    return true;
}

bool CQuota::PuntoFinale(CPuntoXYZ& p)
{
    p = Punto2();
    return true;
}

bool CQuota::PuntoSuEnte(CPuntoXYZ& p)
{
    // The incoming value of p is not read: the answer is the first measured point, wherever the
    // caller was pointing.
    p = Punto1();
    return true;
}

// Makes a deep copy owned by the caller, or returns null when the dimension object cannot be
// allocated. The fields are copied by hand, so a new CQuota field has to be added here too or
// clones will lose it.
CEnte* CQuota::Clona()
{
    CQuota* q = new (std::nothrow) CQuota;
    if (!q) return nullptr;
    // Assigns only the CEnte part. Members and label pieces are cloned one by one below, because
    // sharing their pointers would give the same entities two owners.
    static_cast<CEnte&>(*q) = *this;
    q->allineamento = allineamento;
    q->altezzaTesto = altezzaTesto;
    q->angoloTesto = angoloTesto;
    q->testoCentrato = testoCentrato;
    q->misura = misura;
    q->testo = testo;
    q->frecceInvertite = frecceInvertite;
    q->larghezzaTesto = larghezzaTesto;
    q->tipo = tipo;
    q->stile.Applica(stile);
    for (INT_PTR i = 0; i < membri.GetSize(); ++i) {
        // Null entries and failed clones are left out, so indexes in the copy may not match those
        // in the source.
        CEnte* c = membri[i] ? membri[i]->Clona() : nullptr;
        if (c) q->membri.Add(c);
    }
    for (INT_PTR i = 0; i < etichetta.GetSize(); ++i) {
        CEnte* c = etichetta[i] ? etichetta[i]->Clona() : nullptr;
        if (c) q->etichetta.Add(c);
    }
    // Carica(i) loads item i into the current fields and returns false past the end, which stops
    // the loop. It moves the source's own cursors, so they are rewound before returning.
    for (int i = 0; punti.Carica(i); ++i) q->punti.Aggiungi(punti.x, punti.y, punti.angolo);
    for (int i = 0; testi.Carica(i); ++i) q->testi.Aggiungi(testi.corrente, testi.automaticoCorrente, testi.visibileCorrente);
    punti.AzzeraCursore();
    testi.AzzeraCursore();
    return q;
}

// Breaks the dimension into loose entities by appending clones of its members and label pieces to
// enti; the dimension itself is unchanged. The step parameter is not used, so arcs and circles
// stay whole.
bool CQuota::DividiInSegmentiPasso(CArrayEnti& enti, double)
{
    for (CArrayEnti* a : {&membri, &etichetta}) {
        for (INT_PTR i = 0; i < a->GetSize(); ++i) {
            CEnte* c = a->GetAt(i) ? a->GetAt(i)->Clona() : nullptr;
            if (!c) continue;
            // The pieces take the dimension's attributes, so they keep its look once they stand
            // alone.
            c->CopiaAttributi(this);
            c->geometria.flag = 0;
            enti.Add(c);
        }
    }
    return true;
}

// Returns the signed distance of the member closest in absolute value: distances of 5, -2 and 3
// give -2. Label pieces are not considered. With no other entity, or no member near enough, the
// result is 1e300 and vicino stays null.
double CQuota::DistanzaDaEnte(CEnte* altro, CEnte** vicino)
{
    if (vicino) *vicino = nullptr;
    double migliore = 1e300, risultato = 1e300;
    if (!altro) return risultato;
    for (INT_PTR i = 0; i < membri.GetSize(); ++i) {
        CEnte* m = membri[i];
        // The box test takes the best distance so far, so members that cannot improve on it are
        // dropped before the exact calculation.
        if (!m || !m->ingombro.Interseca(altro->ingombro, migliore)) continue;
        // An entity with parts of its own does the measuring itself, so that its parts are taken
        // into account.
        const double d = altro->haSottoEnti ? altro->DistanzaDaEnte(m) : m->DistanzaDaEnte(altro);
        if (std::fabs(d) < migliore) {
            migliore = std::fabs(d);
            risultato = d;
            // Reports the whole dimension and not the single member, so a caller picks the
            // dimension as one object.
            if (vicino) *vicino = this;
        }
    }
    return risultato;
}

// Applies the transformation to the lines, the measured points, the arrow positions and the texts,
// then rebuilds arrows and label from them. With testoVuoto the label is laid out with an empty
// string, for a quick preview, while the stored text items keep their strings.
bool CQuota::Trasforma(Trasformazione t, bool testoVuoto)
{
    // The loop runs backwards because RemoveAt shifts the later entries down. Arrows are deleted,
    // not transformed, since PosizionaFrecce makes them again further on.
    for (INT_PTR i = membri.GetSize() - 1; i >= 0; --i) {
        CEnte* m = membri[i];
        if (m && GruppoMembro(m) == MEMBRO_FRECCIA) {
            delete m;
            membri.RemoveAt(i);
        } else if (m) {
            m->Trasforma(t);
        }
    }
    TrasformaXY(t, &geometria.x1, &geometria.y1);
    TrasformaXY(t, &geometria.x2, &geometria.y2);
    TrasformaXY(t, &geometria.xc, &geometria.yc);
    // The transformed position is kept aside because laying out each text item moves the
    // dimension's position to that item.
    const double px = geometria.xc, py = geometria.yc;

    // Has to be read before angoloTesto changes, as the comparison with rovescioDopo decides
    // whether the justification is swapped.
    const bool rovescioPrima = TestoRovesciato(NormalizzaAngolo(angoloTesto));
    const double a = angoloTesto + t.angolo;
    // The rotation is added first, then the direction vector is mirrored and turned back into an
    // angle. For example 30 degrees with specchioX -1 and specchioY 1 gives the vector (-0.866,
    // 0.5), which is 150 degrees. The angles are in radians.
    angoloTesto = NormalizzaAngolo(std::atan2(std::sin(a) * t.specchioY, std::cos(a) * t.specchioX));
    const bool rovescioDopo = TestoRovesciato(angoloTesto);

    // The arrow positions must be transformed before PosizionaFrecce runs, or the new arrows would
    // land at the old place.
    punti.AzzeraCursore();
    while (punti.Successivo()) punti.TrasformaCorrente(t);
    PosizionaFrecce();

    // Without text items (a dimension made without text) the frame has nothing to be rebuilt from:
    // it moves with the rest.
    if (stile.raddrizza == 0 || testi.Conta() == 0) {
        // Here the existing label pieces are moved as they are, and the text items are moved along
        // with them so that a later layout starts from the right place.
        for (INT_PTR i = 0; i < etichetta.GetSize(); ++i)
            if (etichetta[i]) etichetta[i]->Trasforma(t);
        testi.AzzeraCursore();
        while (testi.Successivo()) testi.TrasformaCorrente(t);
    } else {
        // The old pieces go first, since ImpaginaTesti is called once per item and the label has
        // to be built up from nothing.
        SvuotaEtichetta();
        // The low four bits of allineamento hold the justification and the high four are kept.
        // When the text flips over, values 1 and 2 change places so that it stays on the same side
        // of its point: 0x21 becomes 0x22.
        const int giustifica = allineamento & 0x0F;
        if ((giustifica == 1 || giustifica == 2) && rovescioPrima != rovescioDopo)
            allineamento = static_cast<BYTE>((allineamento & 0xF0) | (giustifica == 1 ? 2 : 1));
        // The loop uses testo as working storage for ImpaginaTesti, so the original is saved for
        // the preview case.
        const CString testoPrima = testo;
        testi.AzzeraCursore();
        while (testi.Successivo()) {
            testi.TrasformaCorrente(t);
            // Position, width, height and text are loaded into the dimension's own fields because
            // ImpaginaTesti takes its input from there.
            ImpostaPosizione(testi.corrente.x, testi.corrente.y);
            larghezzaTesto = testi.corrente.larghezza;
            altezzaTesto = testi.corrente.altezza;
            testo = testoVuoto ? CString() : testi.visibileCorrente;
            ImpaginaTesti(0);
        }
        // The text given to a preview without text is not the dimension's.
        if (testoVuoto) testo = testoPrima;
        // Puts back the dimension's position after the last text item has left its own there.
        ImpostaPosizione(px, py);
    }
    Ricalcola();
    return true;
}

// Merges a partly filled style into this dimension and updates what depends on it. All comparisons
// are made against the old style, so they must come before stile.Applica(s), while the rebuilding
// of arrows and label must come after it. The return value says whether the dimension was changed;
// the style is merged even when it is false.
bool CQuota::ApplicaStile(const CStileQuota& s)
{
    bool cambiato = false;
    const int genere = Genere();

    // Layer.
    CLivello* livelloNuovo = nullptr;
    if (s.livelloUnico == 1) {
        // With a single layer for all kinds, slot 0 is applied whenever it is set, even if its
        // number equals the current one.
        if (InteroImpostato(s.livello[0])) livelloNuovo = s.puntatoreLivello[0];
    } else {
        // Otherwise the layer comes from the slot of this dimension's group, and a group outside
        // the table leaves the layer alone.
        const int k = GruppoStile();
        if (k >= 0 && k < GRUPPI_QUOTA && InteroDiverso(s.livello[k], stile.livello[k]))
            livelloNuovo = s.puntatoreLivello[k];
    }
    if (livelloNuovo) {
        // Moving to a layer also takes over its colour, line style and thickness. A null layer
        // pointer skips the whole step.
        numeroLivello = livelloNuovo->numero;
        colore = livelloNuovo->colore;
        CEnte::stile = livelloNuovo->stile;
        spessore = livelloNuovo->spessore;
        cambiato = true;
    }

    // Any of these settings changes the size or place of the characters, so the label must be laid
    // out again even if the wording stays the same.
    bool impagina = TestoDiverso(s.fileFont, stile.fileFont) || TestoDiverso(s.fileSimboli, stile.fileSimboli) ||
                    RealeDiverso(s.altezzaCaratteri, stile.altezzaCaratteri) ||
                    InteroDiverso(s.allineamentoVerticale, stile.allineamentoVerticale) ||
                    FlagDiverso(s.raddrizza, stile.raddrizza) || RealeDiverso(s.distanzaTesto, stile.distanzaTesto);

    // Number texts. The new texts are stored here and laid out below with the new style, so
    // that a change of number format together with one of the fonts or sizes shows both.
    std::vector<bool> rifatti(static_cast<size_t>(testi.Conta()), false);
    if (genere != QUOTA_ETICHETTA && genere != QUOTA_ANGOLARE &&
        (RealeDiverso(s.scalaMisure, stile.scalaMisure) || InteroDiverso(s.decimali, stile.decimali) ||
         FlagDiverso(s.usaDiametro, stile.usaDiametro) || FlagDiverso(s.codiceDiametro, stile.codiceDiametro))) {
        // The style is not merged yet, so each setting is taken from the incoming style if set
        // there and from the current one otherwise.
        const double scala = RealeImpostato(s.scalaMisure) ? s.scalaMisure : stile.scalaMisure;
        const int decimali = InteroImpostato(s.decimali) ? s.decimali : stile.decimali;
        const int usaDiametro = FlagImpostatoQuota(s.usaDiametro) ? s.usaDiametro : stile.usaDiametro;
        const int codice = FlagImpostatoQuota(s.codiceDiametro) ? s.codiceDiametro : stile.codiceDiametro;
        for (int i = 0; testi.Carica(i); ++i) {
            // A text that differs from its automatic version was edited by hand and is kept. An
            // item with value 0 has no measure to format.
            if (testi.visibileCorrente != testi.automaticoCorrente || testi.corrente.valore == 0) continue;
            CString nuovo = FormattaMisuraQuota(testi.corrente.valore * scala, decimali);
            // Keeps the bare number, because Format writes into nuovo and cannot also read from
            // it. Code 200 with number 50 gives "%200%50".
            CString numero = nuovo;
            // A circle measured across always carries its diameter sign.
            if (genere == QUOTA_CERCHIO || (usaDiametro == 1 && genere == QUOTA_DIAMETRO))
                nuovo.Format("%%%i%%%s", codice, static_cast<const char*>(numero));
            else if (usaDiametro == 1 && genere == QUOTA_RAGGIO)
                nuovo = "R" + numero;
            // Keeps a repeat prefix: in "4X 12" the X is at index 1, so Left(3) gives "4X " and
            // the new number follows it. An X in first place is not a prefix, as no count precedes
            // it.
            const int x = testi.visibileCorrente.Find('X');
            if (x > 0) nuovo = testi.visibileCorrente.Left(x + 2) + nuovo;
            // Width and height are still the old ones here. The item is marked in rifatti so that
            // the layout step below stores the new size.
            testi.ImpostaTesto(i, nuovo, testi.corrente.larghezza, testi.corrente.altezza);
            rifatti[static_cast<size_t>(i)] = true;
        }
        impagina = true;
    }

    // Decided now because the merge would make old and new values equal; the arrows themselves are
    // rebuilt after it.
    const bool frecce = RealeDiverso(s.altezzaFreccia, stile.altezzaFreccia) || TestoDiverso(s.fileFreccia, stile.fileFreccia);

    // Extension lines.
    if (genere != QUOTA_ETICHETTA && genere != QUOTA_DIAMETRO &&
        (RealeDiverso(s.distanzaAccorcia, stile.distanzaAccorcia) || FlagDiverso(s.accorciaLinee, stile.accorciaLinee))) {
        // The change in length to apply to lines that are already drawn, not the new gap itself. A
        // positive value shortens them and a negative one gives length back.
        double d;
        // Getting here with the flag unset or unchanged means the gap itself changed, so it is
        // set. Going from gap 2 to 3 gives 1; switching shortening off at gap 2 gives -2;
        // switching it on gives the full gap.
        if (!FlagImpostatoQuota(s.accorciaLinee) || s.accorciaLinee == stile.accorciaLinee)
            // Lines that are not shortened stay whole whatever the gap.
            d = stile.accorciaLinee != 0 ? s.distanzaAccorcia - stile.distanzaAccorcia : 0;
        else if (s.accorciaLinee == 0)
            d = -stile.distanzaAccorcia;
        else
            d = RealeImpostato(s.distanzaAccorcia) ? s.distanzaAccorcia : stile.distanzaAccorcia;
        for (INT_PTR i = membri.GetSize() - 1; i >= 0; --i) {
            CEnte* m = membri[i];
            const int g = GruppoMembro(m);
            if (!m || (g != MEMBRO_LINEA && g != MEMBRO_BASE)) continue;
            // Ricalcola runs only for members that AccorciaElemento reports as changed.
            if (m->geometria.Modifica([&](auto& el) { return AccorciaElemento(&el, d, 1); })) m->Ricalcola();
        }
        cambiato = true;
    }

    // Angular text.
    if (genere == QUOTA_ANGOLARE &&
        (FlagDiverso(s.usaGradi, stile.usaGradi) || FlagDiverso(s.primiSecondi, stile.primiSecondi) ||
         FlagDiverso(s.codiceGradi, stile.codiceGradi) || FlagDiverso(s.codicePrimi, stile.codicePrimi) ||
         FlagDiverso(s.codiceSecondi, stile.codiceSecondi)) &&
        testi.Carica(0) && testi.visibileCorrente == testi.automaticoCorrente && testi.corrente.valore != 0) {
        // The condition above has loaded item 0, so only the first text of an angular dimension is
        // rewritten, and only if it was not edited by hand.
        const int usaGradi = FlagImpostatoQuota(s.usaGradi) ? s.usaGradi : stile.usaGradi;
        const int primiSecondi = FlagImpostatoQuota(s.primiSecondi) ? s.primiSecondi : stile.primiSecondi;
        const int codiceGradi = FlagImpostatoQuota(s.codiceGradi) ? s.codiceGradi : stile.codiceGradi;
        const int codicePrimi = FlagImpostatoQuota(s.codicePrimi) ? s.codicePrimi : stile.codicePrimi;
        const int codiceSecondi = FlagImpostatoQuota(s.codiceSecondi) ? s.codiceSecondi : stile.codiceSecondi;
        const double valore = testi.corrente.valore;
        CString nuovo;
        // Degrees, minutes and seconds are written as whole numbers, each followed by its symbol
        // code between percent signs: 30.5 is split into 30, 30 and 0.
        if (usaGradi == 1 && primiSecondi == 1) {
            int g, p, sec;
            GradiPrimiSecondi(valore, g, p, sec);
            nuovo.Format("%i%%%i%% %i%%%i%% %i%%%i%%", g, codiceGradi, p, codicePrimi, sec, codiceSecondi);
        } else if (usaGradi == 1) {
            // Rounds to one decimal: 30.26 becomes 302.6, then 303, then 30.3. The %g format drops
            // a trailing zero, so 30.0 shows as 30.
            nuovo.Format("%g%%%i%%", Arrotonda(valore * 10) / 10.0, codiceGradi);
        } else {
            nuovo.Format("%g", Arrotonda(valore * 10) / 10.0);
        }
        // Format writes a dot, which is exchanged for the program's decimal separator afterwards.
        nuovo.Replace('.', SeparatoreDecimale());
        testi.ImpostaTesto(0, nuovo, testi.corrente.larghezza, testi.corrente.altezza);
        if (!rifatti.empty()) rifatti[0] = true;
        impagina = true;
    }
    testi.AzzeraCursore();

    // From here on stile holds the new values, which the arrow and label rebuilding below depends
    // on.
    stile.Applica(s);

    if (frecce) {
        // Old arrows are removed backwards, then placed again with the new size and shape.
        for (INT_PTR i = membri.GetSize() - 1; i >= 0; --i) {
            if (membri[i] && GruppoMembro(membri[i]) == MEMBRO_FRECCIA) {
                delete membri[i];
                membri.RemoveAt(i);
            }
        }
        PosizionaFrecce();
        Ricalcola();
        cambiato = true;
    }

    // A dimension made without text has no items to lay out again: its frame stays.
    if (impagina && testi.Conta() > 0) {
        // As in Trasforma, the layout of each item overwrites the position, so it is saved here
        // and restored after the loop.
        const double px = geometria.xc, py = geometria.yc;
        SvuotaEtichetta();
        for (int i = 0; testi.Carica(i); ++i) {
            ImpostaPosizione(testi.corrente.x, testi.corrente.y);
            testo = testi.visibileCorrente;
            ImpaginaTesti(0);
            // Only rewritten items store the text and size as they stand after the layout; the
            // others keep what they had.
            if (i < static_cast<int>(rifatti.size()) && rifatti[static_cast<size_t>(i)])
                testi.ImpostaTesto(i, testo, larghezzaTesto, altezzaTesto);
        }
        testi.AzzeraCursore();
        ImpostaPosizione(px, py);
        cambiato = true;
    }
    if (cambiato) Ricalcola();
    return cambiato;
}
