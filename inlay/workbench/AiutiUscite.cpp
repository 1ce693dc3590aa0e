/*
 * Makes scaled copies of an inlay's pieces and contours for the outputs, and gives those outputs
 * their material texts, thickness, white check and drawing. Crea fills both lists and then the
 * index that Rappresentante searches, so Crea has to run first. The pointers taken from the copies
 * hold until the next Crea, Svuota or the end of the object. The other functions keep no state and
 * work on the profiles they are given.
 */
#include "inlay/workbench/AiutiUscite.h"

#include <cmath>
#include <unordered_map>

#include "blocks/hatch/CCampitura.h"
#include "entities/CEnte.h"
#include "platform/core/Hooks.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"
#include "profiles/CProfilo.h"

// Each copy drops its entities before it is deleted. The index holds the same pointers, so it must
// be cleared in the same call.
void CCopieScalate::Svuota()
{
    for (auto* lista : {&pezzi, &isole}) {
        for (CProfilo* p : *lista) {
            p->EliminaEnti();
            delete p;
        }
        lista->clear();
    }
    m_ripetuti.clear();
}

// Works in two passes: everything is cloned first and the links are changed afterwards, because a
// piece can point to a contour and a contour to a piece that has not been cloned yet.
void CCopieScalate::Crea(const CDatiIntarsio& dati)
{
    Svuota();
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaScalaTrasformazione(&t, dati.ScalaX, dati.ScalaY);
    std::unordered_map<const CProfilo*, CProfilo*> copiaDi;
    auto copia = [&](const CListaProfiliIntarsio& da, std::vector<CProfilo*>& a) {
        for (INT_PTR i = 0; i < da.GetSize(); ++i) {
            CProfilo* c = da[i]->Clona();
            c->Trasforma(t);
            // The outputs read the copies' sizes: scaled like their members, the label point kept.
            c->Area *= std::fabs(dati.ScalaX * dati.ScalaY);
            TrasformaXY(t, &c->Baricentro.x, &c->Baricentro.y);
            // No single factor scales a perimeter when ScalaX and ScalaY differ, so it is summed
            // again from the members after the transform.
            c->Perimetro = 0;
            for (INT_PTR k = 0; k < c->GetSize(); ++k)
                if (CEnte* e = c->GetAt(k)) c->Perimetro += e->geometria.lunghezza;
            a.push_back(c);
            copiaDi[da[i]] = c;
        }
    };
    copia(dati.Pezzi, pezzi);
    copia(dati.Contorni, isole);
    // A link to a profile outside both lists becomes null, so no copy points back at an unscaled
    // original.
    auto rimappa = [&](CProfilo*& link) {
        if (!link) return;
        auto it = copiaDi.find(link);
        link = it != copiaDi.end() ? it->second : nullptr;
    };
    for (auto* lista : {&pezzi, &isole})
        for (CProfilo* c : *lista) {
            rimappa(c->Modello);
            rimappa(c->Contenitore);
        }
    // Runs after the remapping, so the keys are addresses of copies. A piece with count 3 and
    // model M is listed under itself and under M.
    for (CProfilo* r : pezzi) {
        if (r->NumeroCopie <= 1) continue;
        m_ripetuti[r].push_back(r);
        if (r->Modello) m_ripetuti[r->Modello].push_back(r);
    }
}

// Expects a piece from the last Crea. An original would come back unchanged, since its model's
// address is not a key here.
CProfilo* CCopieScalate::Rappresentante(CProfilo* pezzo) const
{
    // The first repeated piece that is the piece's model or shares it, in the same material.
    if (!pezzo || !pezzo->Modello) return pezzo;
    auto it = m_ripetuti.find(pezzo->Modello);
    if (it == m_ripetuti.end()) return pezzo;
    for (CProfilo* r : it->second)
        if (r != pezzo && r->TestoAggiuntivo == pezzo->TestoAggiuntivo) return r;
    return pezzo;
}

int IndiceTesto(const std::vector<CString>& testi, const CString& testo)
{
    for (size_t i = 0; i < testi.size(); ++i)
        if (testi[i] == testo) return static_cast<int>(i);
    return -1;
}

// The digits come out last first, hence the insertion at the front: 28 gives C (28 % 26 = 2), then
// B (28 / 26 = 1), so "BC". A negative number gives an empty text.
CString CodiceLettera(int n)
{
    CString s;
    if (n < 0) return s;
    // Base 26 with A as zero: one letter to Z, then BA (26) to ZZ (675), then BAA; never a
    // character past Z.
    do {
        s.Insert(0, static_cast<char>('A' + n % 26));
        n /= 26;
    } while (n > 0);
    return s;
}

CString LetteraMaterialeReport(const std::vector<CString>& chiavi, const CString& chiave)
{
    int indice = 0;
    for (const CString& k : chiavi) {
        // Pair keys do not use up a letter: with "Acero", "Acero & Noce", "Noce" the last one gets
        // B. A pair key itself is never matched and gives an empty text.
        if (k.Find('&') >= 0) continue;
        if (k == chiave) return CodiceLettera(indice);
        ++indice;
    }
    return CString();
}

CString TestoMaterialePezzo(const CProfilo& pezzo)
{
    const CProfilo* m = pezzo.Modello;
    if (m && m->TestoAggiuntivo != pezzo.TestoAggiuntivo && m->NumeroCopie == 0) {
        const CString& a = pezzo.TestoAggiuntivo;
        const CString& b = m->TestoAggiuntivo;
        // Sorting the two names gives one text for the pair, whichever of the two pieces carries
        // which material.
        return a < b ? a + " & " + b : b + " & " + a;
    }
    return pezzo.TestoAggiuntivo;
}

double SpessorePezzo(const CProfilo& pezzo, double spessoreMateriale)
{
    // The test is on the magnitude but the sign is kept: -2 returns -2, while 0.0001 falls back to
    // the material's thickness.
    return std::fabs(pezzo.Spessore) > 0.0002 ? pezzo.Spessore : spessoreMateriale;
}

// Returns at the first white member, so one call shows the message at most once.
bool RifiutaEntiBianchi(CProfilo& profilo)
{
    for (INT_PTR k = 0; k < profilo.GetSize(); ++k)
        if (profilo.GetAt(k)->Colore() == RGB(255, 255, 255)) {
            AfxMessageBox(TraduciTesto("ERRORE : ho trovato uno o pi\xF9 profili con gli enti bianchi.\n"
                                       "Il bianco \xE8 usato da Larkwheel per identificare i profili di marcatura.\n"
                                       "Non posso proseguire, bisogna cambiare colore ai profili.\n"),
                          MB_OK | MB_ICONSTOP);
            return true;
        }
    return false;
}

void DisegnaIsolePezzo(CDC* dc, CScala vista, COLORREF colore, CProfilo& pezzo, const std::vector<CProfilo*>& contorni,
                       bool colorato, bool spesso, bool offset)
{
    // The sign follows the piece's orientation: an anticlockwise piece offsets its islands by +5,
    // any other by -5.
    const double verso = pezzo.Verso == VERSO_ANTIORARIO ? -1.0 : 1.0;
    for (CProfilo* c : contorni) {
        if (c->Contenitore != &pezzo) continue;
        CProfilo* d = offset ? c->Offset(-5 * verso, 0, false, false, false) : c;
        if (!d) continue;
        for (INT_PTR k = 0; k < d->GetSize(); ++k) {
            CEnte* e = d->GetAt(k);
            if (!colorato) e->Disegna(dc, vista);
            else if (spesso) e->DisegnaConSpessore(dc, vista, 3);
            else e->DisegnaConColore(dc, vista, colore);
        }
        // Only the offset profile was made here; without offset d is the caller's own contour and
        // must not be deleted.
        if (offset) {
            d->EliminaEnti();
            delete d;
        }
    }
}

void DisegnaPezzoCampitura(CDC* dc, const CScala& vista, bool tratteggiato, CProfilo& pezzo,
                           const std::vector<CProfilo*>& isole, const Trasformazione* trasformazione)
{
    CCampitura campitura;
    // Without a transform the hatch only borrows the profiles; with one it gets clones, so the
    // caller's geometry is not moved.
    auto aggiungi = [&](CProfilo* p) {
        if (!trasformazione) {
            campitura.contorni.Add(p);
            return;
        }
        CProfilo* copia = p->Clona();
        copia->Trasforma(*trasformazione);
        campitura.contorni.Add(copia);
    };
    aggiungi(&pezzo);
    for (CProfilo* isola : isole)
        if (isola->Contenitore == &pezzo && isola->Chiuso) aggiungi(isola);
    CStileCampitura& stile = campitura.stileCampitura;
    if (tratteggiato) {
        stile.tipoCampitura = CAMPITURA_LINEE;
        stile.colore1 = RGB(192, 192, 192);
        stile.angolo1 = 45;
        const CQuadrotto& f = vista.FinestraMondo();
        stile.distanza1 = (f.ymax - f.ymin) / 50;
        campitura.ImpostaColore(RGB(192, 192, 192));
    } else {
        stile.tipoCampitura = CAMPITURA_PIENA;
        stile.colore1 = RGB(96, 96, 96);
        campitura.ImpostaColore(RGB(96, 96, 96));
    }
    campitura.Calcola();
    campitura.Ricalcola();
    campitura.Disegna(dc, vista);
    // The originals belong to the caller.
    if (!trasformazione) campitura.contorni.RemoveAll();
}
