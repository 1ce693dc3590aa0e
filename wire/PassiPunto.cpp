/*
 * Places point steps on contour steps, and copies, compares, draws and writes them. Inserisci
 * chooses the candidates and calls the virtual DividiPasso; once a contour accepts, the point step
 * becomes its sub-step and proprietario points back to it, otherwise it may enter the sequence on
 * its own. Entities are held by plain pointers: a shallow clone shares them with its source, a
 * deep one has its own, and EliminaEnti deletes them for every holder.
 */
#include "wire/PassiPunto.h"

#include <cmath>

#include "document/MessaggiDocumento.h"
#include "platform/core/ScrittoreTesto.h"
#include "wire/DisegnoFilo.h"

namespace {
// The name ends a one-line record, so a line break in it would split the record; each CR and LF
// becomes a space, and CR LF gives two.
CString NomeSuUnaRigaPunto(const CString& nome)
{
    CString r = nome;
    r.Replace('\r', ' ');
    r.Replace('\n', ' ');
    return r;
}

CPuntoXYZ CentroPunto(CEnte* e)
{
    CPuntoXYZ p;
    if (e) e->Centro(p);
    return p;
}

bool StessiPunti(CEnte* a, CEnte* b)
{
    if (!a || !b) return a == b;
    return CentroPunto(a).Uguale(CentroPunto(b));
}
} // namespace

CString NomePassoFilo(UINT id, const char* predefinito) { return TestoDaId(id, predefinito); }

CFiloStepPunto::CFiloStepPunto(int tipoPasso, int velocitaPasso, const CString& nomePasso)
{
    tipo = tipoPasso;
    velocita = velocitaPasso;
    nome = nomePasso;
}

// Both fields are tested because one entity may serve as XY and UV. The old entity is not deleted
// here.
bool CFiloStepPunto::SostituisciEnte(CEnte* vecchio, CEnte* nuovo)
{
    bool sostituito = false;
    if (puntoXY == vecchio) {
        puntoXY = nuovo;
        sostituito = true;
    }
    if (puntoUV == vecchio) {
        puntoUV = nuovo;
        sostituito = true;
    }
    return sostituito;
}

void CFiloStepPunto::Trasforma(Trasformazione t)
{
    if (puntoXY) puntoXY->Trasforma(t);
    // A shared entity would otherwise be transformed twice.
    if (puntoUV && puntoUV != puntoXY) puntoUV->Trasforma(t);
    // The stored position follows the whole transform, not only its move.
    TrasformaXY(t, &punto.x, &punto.y);
    Ricalcola();
}

void CFiloStepPunto::RaccogliEnti(CArrayEnti& xy, CArrayEnti* uv)
{
    if (puntoXY) xy.Add(puntoXY);
    // Without a uv list both points go into xy, so an entity used for both appears there twice.
    if (puntoUV) (uv ? *uv : xy).Add(puntoUV);
}

bool CFiloStepPunto::Libero(CFiloStep** p)
{
    if (p) *p = proprietario;
    return proprietario == nullptr;
}

void CFiloStepPunto::ImpostaQuotaUV(double z)
{
    if (puntoUV) puntoUV->geometria.ImpostaZc(-z);
}

void CFiloStepPunto::Ricalcola()
{
    if (!puntoXY) {
        ingombro = CQuadrotto();
        return;
    }
    const CPuntoXYZ a = CentroPunto(puntoXY);
    ingombro = CQuadrotto(a, puntoUV ? CentroPunto(puntoUV) : a);
}

bool CFiloStepPunto::DividiPasso(CFiloStep& passo, CObArray* cambiati)
{
    // Dividi gets the address of a local copy, so a refusal leaves puntoUV and haUV as they were;
    // on success the step takes back whatever pointer the copy holds.
    CEnte* uv = puntoUV;
    if (!passo.Dividi(&punto, puntoXY, &uv, cambiati)) return false;
    puntoUV = uv;
    haUV = puntoUV != nullptr;
    return true;
}

// With accoda the accepting step is replaced by its divided clone, and a point nobody accepts is
// appended, so the answer is true. Without it the step is divided in place, and false means this
// point was not added anywhere.
bool CFiloStepPunto::Inserisci(CQuadrotto& area, CArrayPassi& sequenza, CObArray* cambiati, bool accoda)
{
    // Candidates: the nearest contour step, or every step in sequence order.
    INT_PTR vicino = -1;
    if (CercaVicino()) {
        double migliore = 0;
        for (INT_PTR i = 0; i < sequenza.GetSize(); ++i) {
            CFiloStep* s = sequenza[i];
            double d = 0;
            if (s == this || !s->Distanza(punto, d)) continue;
            // The strict comparison keeps the earlier step when two are equally near.
            if (vicino < 0 || d < migliore) {
                vicino = i;
                migliore = d;
            }
        }
    }
    const INT_PTR da = CercaVicino() ? vicino : 0;
    // The range is half open: a nearest step at index 4 gives 4 to 5, one try with no fallback to
    // the next nearest; no candidate gives -1 and the loop does not run.
    const INT_PTR a = CercaVicino() ? (vicino < 0 ? -1 : vicino + 1) : sequenza.GetSize();
    bool agganciato = false;
    for (INT_PTR i = da; i >= 0 && i < a && !agganciato; ++i) {
        CFiloStep* s = sequenza[i];
        if (s == this) continue;
        if (accoda) {
            CFiloStep* clone = s->Clona(false);
            if (!clone) continue;
            if (!DividiPasso(*clone, cambiati)) {
                delete clone;
                continue;
            }
            s->stato |= STATO_SOSTITUITO;
            if (cambiati) {
                cambiati->Add(s);
                cambiati->Add(clone);
            }
            sequenza[i] = clone;
            s = clone;
        } else if (!DividiPasso(*s, cambiati)) {
            continue;
        }
        s->AggiungiSottoPasso(this);
        proprietario = s;
        s->Ricalcola();
        area.Unisci(s->ingombro);
        agganciato = true;
    }
    if (agganciato) return true;
    if (!accoda) return false;
    posizione = 0;
    sequenza.Add(this);
    return true;
}

bool CFiloStepPunto::Disegna(CDC* dc, const CScala& scala, CPuntoXYZ& xy, CPuntoXYZ& uv, bool mostraOffset,
                             double spessore)
{
    // An attached point draws nothing here and leaves xy and uv alone. For a free one they come in
    // as the wire's last position and go out as this point, ready for the next step.
    if (proprietario || !puntoXY) return false;
    PennaFilo penna(dc, velocita);
    const CPuntoXYZ pxy = CentroPunto(puntoXY);
    if (!xy.Uguale(pxy)) LineaFilo(dc, scala, xy, pxy);
    xy = pxy;
    const CPuntoXYZ puv = puntoUV ? CentroPunto(puntoUV) : pxy;
    if (!uv.Uguale(puv)) LineaFilo(dc, scala, uv, puv);
    uv = puv;
    if (puntoUV) {
        PennaFilo filo(dc, velocita, true);
        LineaFilo(dc, scala, pxy, puv);
        ScriviInclinazioneFilo(dc, scala, spessore, pxy, puv);
    }
    return true;
}

bool CFiloStepPunto::Coincide(CFiloStep* altro)
{
    auto* p = dynamic_cast<CFiloStepPunto*>(altro);
    if (!p || p == this || p->tipo != tipo || p->haUV != haUV) return false;
    if (!puntoXY || !p->puntoXY) return false;
    // The swapped pair matches too: XY at A with UV at B equals XY at B with UV at A. When both UV
    // points are null only the first test can hold.
    return (StessiPunti(puntoXY, p->puntoXY) && StessiPunti(puntoUV, p->puntoUV)) ||
           (StessiPunti(puntoXY, p->puntoUV) && StessiPunti(puntoUV, p->puntoXY));
}

void CFiloStepPunto::EliminaEnti()
{
    // An entity used as both points is deleted once, and the pointers are cleared so a second call
    // does nothing.
    if (puntoUV != puntoXY) delete puntoUV;
    delete puntoXY;
    puntoXY = puntoUV = nullptr;
}

CString CFiloStepPunto::CampiStep(bool) const
{
    CString r;
    r.Format(",%.15g,%.15g", punto.x, punto.y);
    return r;
}

bool CFiloStepPunto::ScriviStep(CScrittoreTesto& file, int livello, int n)
{
    const CString nomeRiga = NomeSuUnaRigaPunto(nome);
    if (n < 0)
        return file.Scrivi("    SubStep=%i,%i%s,%s\n", TipoRecord(), CampoVelocita(), CampiStep(true).GetString(),
                           nomeRiga.GetString());
    bool ok = file.Scrivi("Step%i=%i,%i%s,%s\n", n, TipoRecord(), CampoVelocita(), CampiStep(false).GetString(),
                          nomeRiga.GetString());
    // ScriviEnte stands before && so the later lines are attempted even after a failure, while ok
    // still reports it.
    ok = ScriviEnte(file, "    EnteXY=", puntoXY, livello) && ok;
    ok = ScriviEnte(file, "    EnteUV=", puntoUV, livello) && ok;
    return ok;
}

// Overwrites the placeholder speed that Clona gives the constructor. The points must be set before
// Ricalcola, which builds the box from them.
void CFiloStepPunto::CopiaPunto(CFiloStepPunto& c, bool profondo) const
{
    c.punto = punto;
    c.haUV = haUV;
    c.velocita = velocita;
    c.puntoXY = profondo && puntoXY ? puntoXY->Clona() : puntoXY;
    c.puntoUV = profondo && puntoUV ? puntoUV->Clona() : puntoUV;
    c.CopiaBase(*this);
    c.Ricalcola();
}

// Go-to point.

CFiloStepVai::CFiloStepVai(int flagVelocita, const CString& n) : CFiloStepPunto(PASSO_VAI, VelocitaDaFlag(flagVelocita), n)
{
}

// punto keeps its default: this kind hands no position to Dividi and writes none.
CFiloStepVai::CFiloStepVai(CEnte* xy, CEnte* uv, int v) : CFiloStepPunto(PASSO_VAI, v, NomePassoFilo(61625, "Vai"))
{
    puntoXY = xy;
    puntoUV = uv;
    haUV = uv != nullptr;
    Ricalcola();
}

CFiloStep* CFiloStepVai::Clona(bool profondo)
{
    auto* c = new CFiloStepVai(0, nome);
    CopiaPunto(*c, profondo);
    return c;
}

bool CFiloStepVai::InvertiVelocita()
{
    // Swaps 1 and 2; another value becomes 1.
    velocita = velocita == 1 ? 2 : 1;
    return true;
}

bool CFiloStepVai::DividiPasso(CFiloStep& passo, CObArray* cambiati)
{
    CEnte* uv = puntoUV;
    if (!passo.Dividi(nullptr, puntoXY, &uv, cambiati)) return false;
    puntoUV = uv;
    haUV = puntoUV != nullptr;
    return true;
}

bool CFiloStepVai::Inserisci(CQuadrotto& area, CArrayPassi& sequenza, CObArray* cambiati, bool accoda)
{
    const bool fatto = CFiloStepPunto::Inserisci(area, sequenza, cambiati, accoda);
    // An attached point takes its contour's speed; a free one keeps its own.
    if (proprietario) velocita = proprietario->velocita;
    return fatto;
}

// Pause.

CFiloStepPausa::CFiloStepPausa(int flagVelocita, const CString& n)
    : CFiloStepPunto(PASSO_PAUSA, VelocitaDaFlag(flagVelocita), n)
{
}

CFiloStepPausa::CFiloStepPausa(const CPuntoXYZ& p, CEnte* xy, CEnte* uv, int numeroPausa, int v)
    : CFiloStepPunto(PASSO_PAUSA, v, NomePassoFilo(61626, "Pausa"))
{
    punto = p;
    puntoXY = xy;
    puntoUV = uv;
    haUV = uv != nullptr;
    numero = numeroPausa;
    Ricalcola();
}

CFiloStep* CFiloStepPausa::Clona(bool profondo)
{
    auto* c = new CFiloStepPausa(0, nome);
    c->numero = numero;
    CopiaPunto(*c, profondo);
    return c;
}

CString CFiloStepPausa::CampiStep(bool) const
{
    CString r;
    r.Format(",%i,%.15g,%.15g", numero, punto.x, punto.y);
    return r;
}

// With XY alone the box reaches 1 each way from punto rather than from the entity's centre: (10,
// 5) gives 9 to 11 by 4 to 6.
void CFiloStepPausa::Ricalcola()
{
    if (puntoXY && puntoUV) ingombro = CQuadrotto(CentroPunto(puntoXY), CentroPunto(puntoUV));
    else if (puntoXY) ingombro = CQuadrotto(punto.x - 1, punto.y - 1, punto.x + 1, punto.y + 1);
    else ingombro = CQuadrotto();
}

// Stop.

CFiloStepStop::CFiloStepStop(int flagVelocita, const CString& n) : CFiloStepPunto(PASSO_STOP, VelocitaDaFlag(flagVelocita), n)
{
}

CFiloStepStop::CFiloStepStop(const CPuntoXYZ& p, CEnte* xy, CEnte* uv, int v)
    : CFiloStepPunto(PASSO_STOP, v, NomePassoFilo(61627, "Stop"))
{
    punto = p;
    puntoXY = xy;
    puntoUV = uv;
    haUV = uv != nullptr;
    Ricalcola();
}

CFiloStep* CFiloStepStop::Clona(bool profondo)
{
    auto* c = new CFiloStepStop(0, nome);
    CopiaPunto(*c, profondo);
    return c;
}

// Stub.

CFiloStepStub::CFiloStepStub(int flagVelocita, const CString& n) : CFiloStepPunto(PASSO_STUB, VelocitaDaFlag(flagVelocita), n)
{
}

// Speed 1, which a save and load keep (0 would come back as 2).
CFiloStepStub::CFiloStepStub(const CPuntoXYZ& p, CEnte* xy) : CFiloStepPunto(PASSO_STUB, 1, NomePassoFilo(61628, "Stub"))
{
    punto = p;
    puntoXY = xy;
    Ricalcola();
}

CFiloStep* CFiloStepStub::Clona(bool profondo)
{
    auto* c = new CFiloStepStub(0, nome);
    CopiaPunto(*c, profondo);
    return c;
}

void CFiloStepStub::Ricalcola()
{
    CEnte* e = puntoUV ? puntoUV : puntoXY;
    if (!e) {
        ingombro = CQuadrotto();
        return;
    }
    const CPuntoXYZ p = CentroPunto(e);
    ingombro = CQuadrotto(p, p);
}

// Stubs leave xy and uv untouched, so the next step's line starts from the point before the stub.
bool CFiloStepStub::Disegna(CDC*, const CScala&, CPuntoXYZ&, CPuntoXYZ&, bool, double) { return false; }

// Synchronisation.

CFiloStepSincronismo::CFiloStepSincronismo(int flagVelocita, const CString& n)
    : CFiloStepPunto(PASSO_SINCRONISMO, VelocitaDaFlag(flagVelocita), n)
{
}

CFiloStepSincronismo::CFiloStepSincronismo(const CPuntoXYZ& p, CEnte* xy, CEnte* uv, int v)
    : CFiloStepPunto(PASSO_SINCRONISMO, v, NomePassoFilo(61629, "Sincronismo"))
{
    punto = p;
    puntoXY = xy;
    puntoUV = uv;
    haUV = uv != nullptr;
    Ricalcola();
}

CFiloStep* CFiloStepSincronismo::Clona(bool profondo)
{
    auto* c = new CFiloStepSincronismo(0, nome);
    CopiaPunto(*c, profondo);
    return c;
}

// XY and UV are divided in separate calls, so pairing has to come last, when the pieces of both
// exist. puntoUV itself is not replaced, unlike in the shared version.
bool CFiloStepSincronismo::DividiPasso(CFiloStep& passo, CObArray* cambiati)
{
    if (!passo.Dividi(&punto, puntoXY, nullptr, cambiati)) return false;
    if (puntoUV && !passo.Dividi(nullptr, puntoUV, nullptr, cambiati)) return false;
    passo.Accoppia(cambiati, false);
    return true;
}

// There is no test for an owner, so an attached synchronisation is drawn too. xy and uv are not
// moved, and without a dc the answer is still true.
bool CFiloStepSincronismo::Disegna(CDC* dc, const CScala& scala, CPuntoXYZ&, CPuntoXYZ&, bool, double)
{
    if (!puntoXY) return false;
    if (dc) {
        const bool veloce = velocita == 2;
        PennaFilo penna(dc, veloce ? 3 : 2, veloce ? LarghezzaPennaFilo() : 2 * LarghezzaPennaFilo(),
                        veloce ? RGB(255, 0, 0) : RGB(255, 255, 0));
        LineaFilo(dc, scala, CentroPunto(puntoXY), CentroPunto(puntoUV ? puntoUV : puntoXY));
    }
    return true;
}
