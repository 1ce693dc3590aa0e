// The drag list: entities the engine owns while a group is dragged, its rotation and mirror
// signs, and the reference point by which "Centra" holds the group.
#include "commands/CGestoreComandi.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"

namespace {
// The attribute that can forbid turning a block. VerificaRuotabile() reads it, and a stored 0
// blocks both rotation and mirroring of the whole group.
constexpr int ATTRIBUTO_RUOTABILE = -28;
constexpr int ID_IMPORTA_SCANSIONE = 33889;
} // namespace

// The list owns its entities and layer copies, so both are deleted here before the pointers are
// dropped. The count, the extents and the reference points describe those entities and are reset
// with them. An entity that has passed to another owner must leave ListaTrascinamento before this
// call, or it is deleted twice.
void CGestoreComandi::SvuotaTrascinamento()
{
    for (INT_PTR i = 0; i < ListaTrascinamento.GetSize(); ++i) delete ListaTrascinamento[i];
    ListaTrascinamento.RemoveAll();
    for (INT_PTR i = 0; i < LivelliTrascinamento.GetSize(); ++i) delete LivelliTrascinamento[i];
    LivelliTrascinamento.RemoveAll();
    EntiTrascinati = 0;
    IngombroTrascinamento.Azzera();
    PuntiRiferimento.RemoveAll();
    IndiceRiferimento = -1;
}

// Takes ownership of ente. The mark decides what CreaLivelliTrascinamento() does later: entities
// with a negative mark are skipped there, and 0 or more lets a missing layer be created. A null
// entity is ignored.
void CGestoreComandi::AggiungiATrascinamentoPunti(CEnte* ente, int marca)
{
    if (!ente) return;
    ente->marca = marca;
    ListaTrascinamento.Add(ente);
    // A compound entity can count for more than one, so this total may exceed the size of the
    // list.
    EntiTrascinati += ente->ContaEnti();
    IngombroTrascinamento.Unisci(ente->Estensione(), true);
    // During this command the keyboard point follows the centre of the entity being added. With
    // several entities the last one added wins.
    if (Comando == ID_IMPORTA_SCANSIONE) {
        const CPuntoXYZ c(ente->geometria.xc, ente->geometria.yc);
        PuntoTastiera[0] = c.x;
        PuntoTastiera[1] = c.y;
    }
}

void CGestoreComandi::AggiungiATrascinamento(CEnte* ente, bool copia)
{
    // Both marks are negative, so entities added this way do not cause layers to be created in the
    // document.
    AggiungiATrascinamentoPunti(ente, copia ? -1 : -2);
}

void CGestoreComandi::RaccogliPuntiRiferimento(CEnte* ente)
{
    if (!AbilitaPuntiImp || !ente) return;
    // A compound entity gives only the ends of its members, at whatever depth they are nested. Its
    // own start and end are not asked for.
    if (CArrayEnti* membri = ente->SottoEnti()) {
        for (INT_PTR i = 0; i < membri->GetSize(); ++i) RaccogliPuntiRiferimento((*membri)[i]);
        return;
    }
    CPuntoXYZ p;
    if (ente->HaPuntoIniziale() && ente->PuntoIniziale(p)) AggiungiPuntoRiferimento(p);
    if (ente->HaPuntoFinale() && ente->PuntoFinale(p)) AggiungiPuntoRiferimento(p);
}

void CGestoreComandi::AggiungiPuntoRiferimento(CPuntoXYZ punto)
{
    if (!AbilitaPuntiImp) return;
    // The first of several near points stays. With a point at x = 10 in the list, one at 10.0001
    // on the same y is dropped and one at 10.0003 is added. This keeps stepping from stopping
    // twice where two entities join.
    for (INT_PTR i = 0; i < PuntiRiferimento.GetSize(); ++i)
        if (PuntiRiferimento[i].DistanzaPiana(punto) < 0.0002) return;
    PuntiRiferimento.Add(punto);
}

int CGestoreComandi::PreparaTrascinamento()
{
    // The old points go even when the feature is off, so ScegliPuntoRiferimento() then finds none
    // and uses the centre of the extents.
    PuntiRiferimento.RemoveAll();
    if (!AbilitaPuntiImp) return 0;
    if (ModoTrascinamento) {
        for (INT_PTR i = 0; i < ListaTrascinamento.GetSize(); ++i) RaccogliPuntiRiferimento(ListaTrascinamento[i]);
        return static_cast<int>(PuntiRiferimento.GetSize());
    }
    if (Documento)
        for (CEnte* e = Documento->EnteSelezionato(true, TUTTI_I_TIPI, true, -1); e;
             e = Documento->EnteSelezionato(false, 0, false, 0))
            RaccogliPuntiRiferimento(e);
    // The selection may have fewer points than last time. An index past the end becomes -1,
    // meaning no point chosen yet, while one still in range is kept.
    if (IndiceRiferimento >= PuntiRiferimento.GetSize()) IndiceRiferimento = -1;
    return IndiceRiferimento;
}

// Starts a drag from a neutral state, so earlier rotation and mirroring do not carry over. Without
// a base, BaseTrascinamentoData is false and choice 0 in ScegliPuntoRiferimento() looks for
// another point.
void CGestoreComandi::ImpostaTrascinamento(BYTE modo, const CPuntoXYZ* base)
{
    ModoTrascinamento = modo;
    RotazioneTrascinamento = 0;
    SegnoX = SegnoY = 1;
    BaseTrascinamentoData = base != nullptr;
    BaseTrascinamento = base ? *base : CPuntoXYZ();
}

// True means the movement is refused, after a message to the user; callers must stop on it. One
// block with the attribute at 0 is enough to refuse the whole group.
bool CGestoreComandi::VerificaRuotabile()
{
    for (INT_PTR i = 0; i < ListaTrascinamento.GetSize(); ++i) {
        CEnte* e = ListaTrascinamento[i];
        // Starts at 1 so that only a 0 really read from the block refuses. A negative result from
        // the read counts as no restriction.
        int valore = 1;
        if (e->Tipo() == ENTE_BLOCCO && e->LeggiAttributoIntero(ATTRIBUTO_RUOTABILE, valore) >= 0 && valore == 0) {
            AfxMessageBox(TraduciTesto("Pezzo non ruotabile"), MB_OK | MB_ICONSTOP);
            return true;
        }
    }
    return false;
}

void CGestoreComandi::RuotaTrascinamento(double angolo, bool assoluto)
{
    if (VerificaRuotabile()) return;
    if (assoluto) {
        // An absolute angle also drops any mirroring, so the group stands exactly at that angle.
        RotazioneTrascinamento = angolo;
        SegnoX = SegnoY = 1;
    } else {
        // One mirror reverses the sense of rotation and two restore it. With SegnoX = -1 and
        // SegnoY = 1, a turn of 30 adds -30; with both at -1 it adds 30.
        RotazioneTrascinamento += SegnoX * angolo * SegnoY;
    }
}

void CGestoreComandi::SpecchiaTrascinamento(double fattoreX, double fattoreY)
{
    if (VerificaRuotabile()) return;
    // Only the sign of the factor counts, and zero is taken as positive. Mirroring twice on the
    // same axis brings the sign back to 1.
    SegnoX = static_cast<short>(SegnoX * (fattoreX < 0 ? -1 : 1));
    SegnoY = static_cast<short>(SegnoY * (fattoreY < 0 ? -1 : 1));
}

// Makes copies owned by the drag list, and the caller keeps its own layers. The old copies are
// deleted before livelli is read, so livelli must not be LivelliTrascinamento itself.
void CGestoreComandi::CopiaLivelliTrascinamento(const CArray<CLivello*, CLivello*>& livelli)
{
    for (INT_PTR i = 0; i < LivelliTrascinamento.GetSize(); ++i) delete LivelliTrascinamento[i];
    LivelliTrascinamento.RemoveAll();
    // A layer keeps its switches (visible, selectable, editable, printed) as the drawing opened
    // gives them; only what marks its entities for this session is dropped.
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        const CLivello* l = livelli[i];
        auto* copia = new CLivello(l->numero, l->nome, l->colore, l->spessore, l->stile, l->flag);
        copia->AzzeraMarche();
        LivelliTrascinamento.Add(copia);
    }
}

void CGestoreComandi::CreaLivelliTrascinamento()
{
    if (!Documento) return;
    bool aggiunto = false;
    for (INT_PTR i = 0; i < ListaTrascinamento.GetSize(); ++i) {
        const CEnte* e = ListaTrascinamento[i];
        // Only entities with a mark of 0 or more whose layer number the document lacks go on. If
        // the dragged layers do not hold that number either, no layer is made.
        if (!e || e->marca < 0 || Documento->TrovaLivello(e->numeroLivello)) continue;
        for (INT_PTR k = 0; k < LivelliTrascinamento.GetSize(); ++k) {
            const CLivello* l = LivelliTrascinamento[k];
            if (l->numero != e->numeroLivello) continue;
            // The document gets its own copy, because SvuotaTrascinamento() deletes the ones in
            // LivelliTrascinamento.
            CLivello* nuovo = new CLivello(l->numero, l->nome, l->colore, l->spessore, l->stile, l->flag);
            Documento->livelli.Add(nuovo);
            Documento->annulla.InsertNew(nuovo);
            aggiunto = true;
            break;
        }
    }
    if (aggiunto && EntiComposti().riempiComboLivelli) EntiComposti().riempiComboLivelli(Documento);
}

void CGestoreComandi::ScegliPuntoRiferimento(int scelta, bool usaLista, bool passo)
{
    if (Comando != ID_CENTRA || !Documento) return;
    const CQuadrotto q = usaLista ? IngombroTrascinamento : Documento->ingombroSelezione;
    // The centre of the extents is the answer whenever no branch below finds a better point.
    CPuntoXYZ p = q.Centro();
    const int conta = static_cast<int>(PuntiRiferimento.GetSize());
    switch (scelta) {
    case 0:
        // In the list the given base comes first, then the centre of a lone entity. In the
        // document only a single selected block supplies its own centre.
        if (usaLista) {
            if (BaseTrascinamentoData) p = BaseTrascinamento;
            else if (ListaTrascinamento.GetSize() == 1)
                p = CPuntoXYZ(ListaTrascinamento[0]->geometria.xc, ListaTrascinamento[0]->geometria.yc);
        } else if (Documento->contaSelezionati == 1) {
            for (INT_PTR l = 0; l < Documento->livelli.GetSize(); ++l)
                for (INT_PTR j = 0; j < Documento->livelli[l]->enti.GetSize(); ++j) {
                    CEnte* e = Documento->livelli[l]->enti[j];
                    if (e->Evidenziato() && !e->Cancellato() && e->Tipo() == ENTE_BLOCCO)
                        p = CPuntoXYZ(e->geometria.xc, e->geometria.yc);
                }
        }
        break;
    case 10:
    case 11:
        if (conta == 0) {
            if (scelta == 11) Beep(500, 100);
            break;
        }
        // Stepping wraps at both ends. With 4 points, index 3 and choice 10 give 4, which becomes
        // 0; index 0 and choice 11 give -1, which becomes 3. Without passo the current point is
        // kept, unless the index is out of range.
        if (passo) IndiceRiferimento += scelta == 10 ? 1 : -1;
        if (IndiceRiferimento < 0) IndiceRiferimento = scelta == 10 ? 0 : conta - 1;
        if (IndiceRiferimento >= conta) IndiceRiferimento = 0;
        p = PuntiRiferimento[IndiceRiferimento];
        break;
    default:
        if (scelta >= 1 && scelta <= 9) {
            // A numeric keypad: 1 lower left … 9 upper right.
            const int colonna = (scelta - 1) / 3, riga = (scelta - 1) % 3;
            // The choices climb one column before moving right: 2 gives colonna 0 and riga 1, the
            // middle of the left edge, and 4 gives colonna 1 and riga 0, the middle of the bottom
            // edge.
            p.x = colonna == 0 ? q.xmin : colonna == 1 ? q.CentroX() : q.xmax;
            p.y = riga == 0 ? q.ymin : riga == 1 ? q.CentroY() : q.ymax;
        }
        break;
    }
    PuntiPasso[1] = p;
    PuntoRiferimento = scelta;
    // Both points get the same y, so the displacement between them runs along x only. SoloY does
    // the same for x.
    if (SoloX) PuntiPasso[0].y = PuntiPasso[1].y;
    else if (SoloY) PuntiPasso[0].x = PuntiPasso[1].x;
}

void CGestoreComandi::CambiaRiferimento(bool avanti) { ScegliPuntoRiferimento(avanti ? 10 : 11, ModoTrascinamento != 0, true); }
