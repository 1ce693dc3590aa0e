// Dimension builders and editors over the dimension entity.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "construction/OpzioniQuota.h"
#include "dimensions/CQuota.h"
#include "dimensions/CStileQuota.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "platform/core/Hooks.h"
#include "ui/InserimentoTesto.h"

namespace {

// Builds dimension entities for the document and edits existing ones. Each builder takes the
// current style, lets a CQuota factory construct the entity and hands it to Aggiungi, which uses a
// group number to index the style's layer settings. Edits run through Modifica, which changes a
// clone and swaps it in for the original. A successful edit therefore returns a different entity,
// and the pointer the caller passed in must no longer be used. A null result means that nothing
// was added or replaced.
constexpr int GRUPPO_LINEARE = 0, GRUPPO_RAGGIO = 1, GRUPPO_ANGOLARE = 2, GRUPPO_CATENA = 3, GRUPPO_ETICHETTA = 4;

constexpr UINT IDS_NON_ACCORCIO = 61684, IDS_NON_ELIMINO = 61686, IDS_SPAZIO_INSUFFICIENTE = 61687,
               IDS_NON_INVERTO = 61683, IDS_NON_SPOSTO_TESTO = 61685;

// The style's layer for the group; a number no layer in use carries is reported, not passed over.
CQuota* Aggiungi(CVantrelDoc& doc, const CStileQuota* stile, CQuota* quota, int gruppo)
{
    // Takes ownership before the layer check, so the early return destroys the dimension instead
    // of leaking it.
    std::unique_ptr<CQuota> q(quota);
    // Without a style both values fall back to 0, which also skips the layer check below.
    const int modo = stile ? stile->usaLivello[gruppo] : 0;
    const int numero = stile ? stile->livello[gruppo] : 0;
    // Only mode 1 has its layer number verified; with another mode the number goes to the document
    // unchecked.
    if (modo == 1 && !doc.TrovaLivello(numero)) {
        CString testo;
        // The space after \xE8 ends the hex escape; a hex digit placed directly there would be
        // read as part of it.
        testo.Format("Il livello %d delle quote non esiste o \xE8 sospeso!", numero);
        MessaggioDaIdPredefinito(0, testo, MB_ICONEXCLAMATION);
        return nullptr;
    }
    return static_cast<CQuota*>(doc.AggiungiEMostraNelLivello(q.release(), modo, numero));
}

CQuota* ComeQuota(CEnte* e)
{
    // Null, entities of another type and deleted ones all give null. The type test must come
    // before the cast.
    return e && e->Tipo() == ENTE_QUOTA && !e->Cancellato() ? static_cast<CQuota*>(e) : nullptr;
}

// The edit on a copy that replaces the dimension; a refusal shows its message (when it has one).
CQuota* Modifica(CVantrelDoc& doc, CEnte* ente, UINT messaggio, const char* testo,
                 const std::function<bool(CQuota&)>& modifica)
{
    // An unsuitable entity is refused silently; the message below appears only when the clone or
    // the edit itself fails.
    CQuota* quota = ComeQuota(ente);
    if (!quota) return nullptr;
    // Working on a clone means an edit that fails halfway leaves the original untouched, and the
    // unique_ptr discards the partial result.
    std::unique_ptr<CEnte> copia(quota->Clona());
    if (!copia || copia->Tipo() != ENTE_QUOTA || !modifica(static_cast<CQuota&>(*copia))) {
        if (messaggio) MessaggioDaIdPredefinito(messaggio, testo, MB_ICONEXCLAMATION);
        return nullptr;
    }
    // Both extents are joined before the swap, while the original can still be read, so the update
    // covers where the dimension was and where it is now.
    CQuadrotto area = quota->Estensione();
    area.Unisci(copia->Estensione());
    // The copy goes in first: a refusal leaves the dimension.
    CQuota* nuova = static_cast<CQuota*>(copia.release());
    if (!doc.AggiungiEnteNelSuoLivello(nuova)) return nullptr;
    doc.EliminaEnte(quota);
    // The null sender means no view is skipped, not even the one where the edit began.
    doc.UpdateAllViews(nullptr, 1, area);
    return nuova;
}

} // namespace

CQuota* CVantrelDoc::CreaQuotaDueEnti(CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2, CPuntoXYZ punto2,
                                      CPuntoXYZ posizione, double angolo, const OpzioniQuota& o)
{
    const CStileQuota* stile = StileQuotaCorrente();
    return Aggiungi(*this, stile,
                    CQuota::CQuotaDueEnti(stile, ente1, punto1, ente2, punto2, posizione, o.sottoTipo, o.orientamento,
                                          o.allineamento, o.frecceInvertite, o.testoCentrato, angolo, o.senzaTesto,
                                          o.altezzaTesto, o.larghezzaTesto),
                    GRUPPO_LINEARE);
}

// Shares the linear group with the two-entity builder, so both follow the same layer setting of
// the style.
CQuota* CVantrelDoc::CreaQuotaEnte(CEnte* ente, CPuntoXYZ posizione, double angolo, const OpzioniQuota& o)
{
    const CStileQuota* stile = StileQuotaCorrente();
    return Aggiungi(*this, stile,
                    CQuota::CQuotaEnte(stile, ente, posizione, o.sottoTipo, o.orientamento, o.allineamento,
                                       o.frecceInvertite, o.testoCentrato, angolo, o.senzaTesto, o.altezzaTesto,
                                       o.larghezzaTesto),
                    GRUPPO_LINEARE);
}

namespace {

// Common path for radius and diameter: only the diametro flag differs, and both use the radius
// group's layer.
CQuota* QuotaRaggio(CVantrelDoc& doc, CEnte* ente, CPuntoXYZ posizione, bool diametro, double angolo,
                    const OpzioniQuota& o)
{
    const CStileQuota* stile = StileQuotaCorrente();
    return Aggiungi(doc, stile,
                    CQuota::CQuotaRaggio(stile, ente, posizione, diametro, o.sottoTipo, o.orientamento, o.allineamento,
                                         o.frecceInvertite, o.testoCentrato, angolo, o.senzaTesto, o.altezzaTesto,
                                         o.larghezzaTesto),
                    GRUPPO_RAGGIO);
}

constexpr int MAX_ELEMENTI_CATENA = 2999;

// Common path for serial and progressive chains, told apart by progressiva. The options for
// inverted arrows, centred text and text size are not passed on, so they have no effect here.
CQuota* QuotaCatena(CVantrelDoc& doc, bool progressiva, CEnte** enti, const CPuntoXYZ* punti, int quanti,
                    CPuntoXYZ posizione, double angolo, const OpzioniQuota& o)
{
    // Points are mandatory, while enti may be null. The accepted range is 2 to 2999 elements.
    if (quanti < 2 || quanti > MAX_ELEMENTI_CATENA || !punti) return nullptr;
    // The constructor reads the position at index 0 and the elements after it.
    std::vector<CPuntoXYZ> dati(punti, punti + quanti);
    // With points A, B, C and quanti 3 the array becomes posizione, A, B, C, so the elements
    // occupy indices 1 to 3.
    dati.insert(dati.begin(), posizione);
    // Slot 0 stays null to keep each entity at the same index as its point; when enti is null,
    // every slot stays null.
    std::vector<CEnte*> elementi(quanti + 1, nullptr);
    if (enti) std::copy(enti, enti + quanti, elementi.begin() + 1);
    const CStileQuota* stile = StileQuotaCorrente();
    return Aggiungi(doc, stile,
                    CQuota::CQuotaCatena(stile, progressiva, elementi.data(), dati.data(), 1, quanti, o.sottoTipo,
                                         o.orientamento, o.allineamento, angolo, o.senzaTesto),
                    GRUPPO_CATENA);
}

} // namespace

CQuota* CVantrelDoc::CreaQuotaRaggio(CEnte* ente, CPuntoXYZ posizione, double angolo, const OpzioniQuota& o)
{
    return QuotaRaggio(*this, ente, posizione, false, angolo, o);
}

CQuota* CVantrelDoc::CreaQuotaDiametro(CEnte* ente, CPuntoXYZ posizione, double angolo, const OpzioniQuota& o)
{
    return QuotaRaggio(*this, ente, posizione, true, angolo, o);
}

// Takes no angle, and the subtype and orientation in the options are not used for this kind.
CQuota* CVantrelDoc::CreaQuotaAngolare(CEnte* ente1, CEnte* ente2, CPuntoXYZ posizione, const OpzioniQuota& o)
{
    const CStileQuota* stile = StileQuotaCorrente();
    return Aggiungi(*this, stile,
                    CQuota::CQuotaAngolare(stile, ente1, ente2, posizione, o.allineamento, o.frecceInvertite,
                                           o.testoCentrato, o.senzaTesto, o.altezzaTesto, o.larghezzaTesto),
                    GRUPPO_ANGOLARE);
}

CQuota* CVantrelDoc::CreaQuotaSeriale(CEnte** enti, const CPuntoXYZ* punti, int quanti, CPuntoXYZ posizione,
                                      double angolo, const OpzioniQuota& o)
{
    return QuotaCatena(*this, false, enti, punti, quanti, posizione, angolo, o);
}

CQuota* CVantrelDoc::CreaQuotaProgressiva(CEnte** enti, const CPuntoXYZ* punti, int quanti, CPuntoXYZ posizione,
                                          double angolo, const OpzioniQuota& o)
{
    return QuotaCatena(*this, true, enti, punti, quanti, posizione, angolo, o);
}

CQuota* CVantrelDoc::CreaQuotaEtichetta(const CPuntoXYZ* punti, int quanti, const char* testo, double angolo,
                                        const OpzioniQuota& o)
{
    // At least two points are needed; unlike the chain builders there is no upper limit here. A
    // null text is accepted and becomes an empty string.
    if (quanti < 2 || !punti) return nullptr;
    const CStileQuota* stile = StileQuotaCorrente();
    return Aggiungi(*this, stile,
                    CQuota::CQuotaEtichetta(stile, punti, quanti, testo ? testo : "", o.sottoTipo, o.orientamento,
                                            o.allineamento, angolo, o.nonAllungare, o.senzaTesto, o.altezzaTesto,
                                            o.larghezzaTesto),
                    GRUPPO_ETICHETTA);
}

// Differs from SpostaQuota only in the second argument to Sposta. Both pass message 0, so a
// refused move shows nothing.
CQuota* CVantrelDoc::TraslaQuota(CEnte* quota, CPuntoXYZ punto)
{
    return Modifica(*this, quota, 0, nullptr, [&](CQuota& q) { return q.Sposta(punto, true, false); });
}

CQuota* CVantrelDoc::SpostaQuota(CEnte* quota, CPuntoXYZ punto)
{
    return Modifica(*this, quota, 0, nullptr, [&](CQuota& q) { return q.Sposta(punto, false, false); });
}

CQuota* CVantrelDoc::AccorciaQuota(CPuntoXYZ pick, CEnte* quota, double distanza)
{
    // Capturing by reference is sound here because Modifica runs the lambda before it returns.
    return Modifica(*this, quota, IDS_NON_ACCORCIO, "Impossibile accorciare le linee di questa quota!",
                    [&](CQuota& q) { return q.AccorciaLinee(&pick, distanza); });
}

CQuota* CVantrelDoc::EliminaQuota(CEnte* quota, CPuntoXYZ pick)
{
    return Modifica(*this, quota, IDS_NON_ELIMINO, "Impossibile eliminare una linea da questa quota!",
                    [&](CQuota& q) { return q.EliminaLinea(pick); });
}

CQuota* CVantrelDoc::AggiungiAQuota(CEnte* quota, CEnte* ente, CPuntoXYZ punto)
{
    return Modifica(*this, quota, IDS_SPAZIO_INSUFFICIENTE, "Spazio insufficiente per aggiungere questa quota!",
                    [&](CQuota& q) {
                        // The given point counts only when there is no entity; otherwise the
                        // points come from the entity.
                        if (!ente) return q.AggiungiQuota(punto);
                        CPuntoXYZ p;
                        // An entity with no start point contributes its centre. If it has no
                        // centre either, the edit fails and the message appears.
                        if (!ente->PuntoIniziale(p)) return ente->Centro(p) && q.AggiungiQuota(p);
                        bool fatto = q.AggiungiQuota(p);
                        // The call stands left of || so the end point is tried even when the start
                        // was accepted. If the start gives false and the end true, the result is
                        // true: one added point is enough.
                        if (ente->PuntoFinale(p)) fatto = q.AggiungiQuota(p) || fatto;
                        return fatto;
                    });
}

CQuota* CVantrelDoc::InvertiFrecceQuota(CEnte* quota)
{
    return Modifica(*this, quota, IDS_NON_INVERTO, "Impossibile invertire le frecce di questa quota!",
                    [](CQuota& q) { return q.InvertiFrecce(); });
}

CQuota* CVantrelDoc::SpostaTestoQuota(CEnte* quota, CPuntoXYZ pick, CPuntoXYZ posizione, bool centra)
{
    // pick selects which text to move, looked up on the copy, while posizione is its destination.
    return Modifica(*this, quota, IDS_NON_SPOSTO_TESTO, "Impossibile spostare il testo di questa quota!",
                    [&](CQuota& q) { return q.SpostaTesto(posizione, q.TestoVicino(pick), centra, false); });
}

CQuota* CVantrelDoc::ModificaTestoQuota(CEnte* quota, CPuntoXYZ pick)
{
    // Checked ahead of Modifica's own test so that no dialog opens for an entity that cannot be
    // edited.
    CQuota* q = ComeQuota(quota);
    if (!q) return nullptr;
    CString automatico, visibile;
    q->LeggiTestoVicino(pick, automatico, visibile);
    CInserimentoTesto dialogo;
    dialogo.m_strPredefinito = automatico;
    dialogo.m_strTesto = visibile;
    // Cancelling returns null just as a refusal does, so callers cannot tell the two apart.
    if (dialogo.DoModal() != IDOK) return nullptr;
    const CString nuovo = dialogo.m_strTesto;
    // The same pick is used for reading and writing, so the change targets the text shown in the
    // dialog. The lambda always reports success: confirming replaces the dimension even if the
    // text was left unchanged.
    return Modifica(*this, quota, 0, nullptr, [&](CQuota& c) {
        c.ModificaTestoVicino(pick, nuovo, false);
        return true;
    });
}
