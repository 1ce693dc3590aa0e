// Splitting, orienting and restyling profiles: members replaced by their pieces, runs of members
// cut out by mark, highlight or colour, the ends turned along the chain, and the settings of all
// members at once; also the profile's assignment.
#include <new>
#include <vector>

#include "entities/CCurva.h"
#include "profiles/CProfilo.h"

namespace {

// Palette index 0-15 of a member's colour, kept through formats that lose the exact colour.
constexpr int ATTRIBUTO_COLORE_PALETTE = -17;

// Replaces each member for which the builder gives pieces by those pieces, in place; the whole
// array is rebuilt once, so a long chain costs one pass. Returns how many members qualified.
template <class Qualifica, class Pezzi>
int SostituisciMembri(CProfilo& p, Qualifica qualifica, Pezzi pezzi)
{
    // Counted before the pieces exist, so a qualifying member that yields none stays in the chain
    // yet still adds to the result.
    int conta = 0;
    std::vector<CEnte*> nuovi;
    nuovi.reserve(static_cast<size_t>(p.GetSize()));
    bool cambiato = false;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        CEnte* e = p.GetAt(i);
        if (!e || !qualifica(e)) {
            nuovi.push_back(e);
            continue;
        }
        ++conta;
        CArrayEnti sostituti;
        pezzi(e, sostituti);
        if (sostituti.GetSize() == 0) {
            nuovi.push_back(e);
            continue;
        }
        for (INT_PTR k = 0; k < sostituti.GetSize(); ++k) nuovi.push_back(sostituti.GetAt(k));
        // The old member goes only once its pieces are in the new list; deleting it requires that
        // the profile owns its members.
        delete e;
        cambiato = true;
    }
    // The array keeps its old size until the loop above is done, so the indices stay valid while
    // members are replaced. Derived values are not refreshed here.
    if (cambiato) {
        p.SetSize(static_cast<INT_PTR>(nuovi.size()));
        for (size_t k = 0; k < nuovi.size(); ++k) p.SetAt(static_cast<INT_PTR>(k), nuovi[k]);
    }
    return conta;
}

// Both helpers answer false for a null member too, which lets OrientaDa chain its tests without
// separate null checks.
bool PuntoFinaleDi(CEnte* e, CPuntoXYZ& p) { return e && e->PuntoFinale(p); }
bool PuntoInizialeDi(CEnte* e, CPuntoXYZ& p) { return e && e->PuntoIniziale(p); }

} // namespace

// The mask is tested bit by bit against the member's type, so one call can cover several types.
// With pezzi below 1 the split goes by the step passo; otherwise passo is ignored.
int CProfilo::Discretizza(int maschera, double passo, int pezzi)
{
    return SostituisciMembri(
        *this, [maschera](CEnte* e) { return (e->Tipo() & maschera) != 0; },
        [passo, pezzi](CEnte* e, CArrayEnti& sostituti) {
            if (pezzi < 1)
                e->DividiInSegmentiPasso(sostituti, passo);
            else
                e->DividiInSegmenti(sostituti, pezzi);
        });
}

int CProfilo::EsplodiCurve()
{
    return SostituisciMembri(
        *this, [](CEnte* e) { return e->Tipo() == ENTE_CURVA; },
        [](CEnte* e, CArrayEnti& sostituti) { static_cast<CCurva*>(e)->EsplodiInEnti(sostituti); });
}

// Cuts the chain into runs of equal marks and appends one profile of clones per run, leaving the
// source members in place. With soloMarcati the runs of mark 0 are skipped. Entries already in
// uscita are kept, and the result counts only the new ones.
int CProfilo::DividiPerMarca(CArrayProfili& uscita, bool soloMarcati)
{
    const INT_PTR base = uscita.GetSize();
    CProfilo* corrente = nullptr;
    int marcaPrecedente = 0;
    bool primo = true;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        if (primo || e->marca != marcaPrecedente) {
            primo = false;
            corrente = nullptr;
            if (!soloMarcati || e->marca != 0) {
                corrente = new CProfilo;
                uscita.Add(corrente);
            }
        }
        marcaPrecedente = e->marca;
        if (corrente) {
            if (CEnte* c = e->Clona()) corrente->Add(c);
        }
    }
    const INT_PTR ultimo = uscita.GetSize() - 1;
    CEnte* inizio = PrimoEnte();
    CEnte* fine = UltimoEnte();
    // On a closed chain the start may fall inside a run. Marks 1 1 0 0 1 give three runs; the last
    // takes the first one's members behind its own, leaving 1 1 1 and 0 0. Since the end marks are
    // equal, a kept last run means the first was kept too.
    if (Chiuso && ultimo - base >= 1 && corrente && inizio && fine && inizio->marca == fine->marca) {
        CProfilo* primaCorsa = uscita.GetAt(base);
        if (corrente->Accoda(*primaCorsa)) {
            // Accoda shares the pointers, so only the emptied-out holder is deleted here; its
            // clones live on in corrente.
            delete primaCorsa;
            uscita.SetAt(base, corrente);
            uscita.RemoveAt(ultimo);
        }
    }
    for (INT_PTR k = base; k < uscita.GetSize(); ++k) uscita.GetAt(k)->Ricalcola(0.001);
    return static_cast<int>(uscita.GetSize() - base);
}

int CProfilo::DividiPerEvidenza(CArrayProfili& uscita, bool evidenza, bool soloMarcati)
{
    // Overwrites the members' marks: 0 where the highlight equals the requested state, 1
    // elsewhere. With soloMarcati the runs that come out are therefore those in the other state.
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (e) e->marca = e->Evidenziato() == evidenza ? 0 : 1;
    }
    return DividiPerMarca(uscita, soloMarcati);
}

int CProfilo::DividiPerColore(CArrayProfili& uscita, COLORREF colore, bool soloMarcati)
{
    // Same scheme as for the highlight: the requested colour gets mark 0, so soloMarcati keeps the
    // runs of other colours.
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (e) e->marca = e->Colore() == colore ? 0 : 1;
    }
    return DividiPerMarca(uscita, soloMarcati);
}

// True means that at least one index had the neighbour it needs, not that a member was turned. -1
// stands for the first or the last member.
bool CProfilo::OrientaDa(int primo, int ultimo)
{
    const INT_PTR ultimoIndice = GetUpperBound();
    bool eseguito = false;
    if (primo == -1) primo = 0;
    if (primo >= 0 && primo < ultimoIndice) {
        eseguito = true;
        CPuntoXYZ fine, a, b;
        // Turned only if its end touches neither end of the next member. From (10,0) to (0,0)
        // before a member starting at (10,0), it is reversed and then ends at (10,0).
        if (PuntoFinaleDi(GetAt(primo), fine) && PuntoInizialeDi(GetAt(primo + 1), a) &&
            PuntoFinaleDi(GetAt(primo + 1), b) && fine.DistanzaPiana(a) > TOLLERANZA_GEOMETRICA &&
            fine.DistanzaPiana(b) > TOLLERANZA_GEOMETRICA)
            GetAt(primo)->Inverti();
    }
    if (ultimo == -1) ultimo = static_cast<int>(ultimoIndice);
    if (ultimo > 0 && ultimo <= ultimoIndice) {
        eseguito = true;
        CPuntoXYZ inizio, a, b;
        if (PuntoInizialeDi(GetAt(ultimo), inizio) && PuntoFinaleDi(GetAt(ultimo - 1), a) &&
            PuntoInizialeDi(GetAt(ultimo - 1), b) && inizio.DistanzaPiana(a) > TOLLERANZA_GEOMETRICA &&
            inizio.DistanzaPiana(b) > TOLLERANZA_GEOMETRICA)
            GetAt(ultimo)->Inverti();
    }
    return eseguito;
}

void CProfilo::ColoraSegmentiInRettangolo(COLORREF colore, double tolleranza, const CQuadrotto*)
{
    // Decided by the profile's own extents: the piece's rectangle handed over by the inlay is
    // the same outline reduced by the tile gap, which would miss the sides it is meant to find.
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e || e->Tipo() != ENTE_SEGMENTO) continue;
        CPuntoXYZ a, b;
        if (!e->PuntoIniziale(a) || !e->PuntoFinale(b)) continue;
        // A common bit means both ends lie on the same side; a segment running from one side to
        // another has none and keeps its colour.
        if ((Ingombro.LatiAttraversati(a, tolleranza) & Ingombro.LatiAttraversati(b, tolleranza)) != 0)
            e->ImpostaColore(colore);
    }
}

void CProfilo::ImpostaSpessore(int spessore)
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (CEnte* e = GetAt(i)) e->ImpostaSpessore(spessore);
}

void CProfilo::ImpostaStile(int stile)
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (CEnte* e = GetAt(i)) e->ImpostaStile(stile);
}

void CProfilo::ImpostaColore(COLORREF colore)
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (CEnte* e = GetAt(i)) e->ImpostaColore(colore);
}

int CProfilo::ImpostaLivello(int livello)
{
    // Read before the loop, which overwrites the members' levels.
    const int precedente = Livello();
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (CEnte* e = GetAt(i)) e->numeroLivello = livello;
    return precedente;
}

void CProfilo::ImpostaZ(double z)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (CEnte* e = GetAt(i)) e->geometria.ImpostaZ(z, z, z);
    }
}

// Stores only the palette index, so ColoraDaAttributo can later bring back the palette colour, not
// the exact one.
void CProfilo::AttributoDaColore()
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (CEnte* e = GetAt(i)) e->ImpostaAttributoIntero(ATTRIBUTO_COLORE_PALETTE, IndiceColore16(e->Colore()), "");
}

void CProfilo::ColoraDaAttributo()
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        int indice = -1;
        if (!e || e->LeggiAttributoIntero(ATTRIBUTO_COLORE_PALETTE, indice) < 0) continue;
        // The value comes from the drawing file: anything outside the palette leaves the colour alone.
        if (indice < 0 || indice > 15) continue;
        e->ImpostaColore(TabellaColori16[indice]);
    }
}

CProfilo& CProfilo::Copia(const CProfilo& altro)
{
    // Without this test a self-assignment would replace the members by clones and leave outside
    // pointers to the old ones dangling.
    if (&altro == this) return *this;
    // Cloned before this profile's members go, in case the two share some.
    CArrayEnti cloni;
    for (INT_PTR i = 0; i < altro.GetSize(); ++i) {
        CEnte* e = altro.GetAt(i);
        if (!e) continue;
        if (CEnte* c = e->Clona()) cloni.Add(c);
    }
    // Deletes the present members, so the destination must own them.
    EliminaEnti();
    Append(cloni);
    // The derived values are taken over as they stand, without a new Ricalcola; they are as
    // current as the source's.
    Ingombro = altro.Ingombro;
    Chiuso = altro.Chiuso;
    Verso = altro.Verso;
    Profondita = altro.Profondita;
    Perimetro = altro.Perimetro;
    Area = altro.Area;
    Baricentro = altro.Baricentro;
    for (int k = 0; k < 6; ++k) Ausiliari[k] = altro.Ausiliari[k];
    NumeroCopie = altro.NumeroCopie;
    TestoAggiuntivo = altro.TestoAggiuntivo;
    NomeProfilo = altro.NomeProfilo;
    CodiceProfilo = altro.CodiceProfilo;
    NumeroProfilo = altro.NumeroProfilo;
    PuntoRiferimento = altro.PuntoRiferimento;
    CodiceFigura = altro.CodiceFigura;
    QuotaZ = altro.QuotaZ;
    AngoloIngombroMinimo = altro.AngoloIngombroMinimo;
    IngombroAusiliario = altro.IngombroAusiliario;
    return *this;
}

// The default constructor runs first, so Copia finds an empty chain to clear and the fields it
// does not assign hold their defaults.
CProfilo::CProfilo(const CProfilo& altro) : CProfilo()
{
    Copia(altro);
}
