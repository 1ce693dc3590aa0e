/*
 * Holds the ownership, arrow placing, extents and kind lookups of a dimension. Members and label
 * entities sit in two owned arrays, emptied by the destructor. PosizionaFrecce walks the stored
 * points and has AggiungiFreccia append a transformed copy of the style's arrow block for each.
 * Ricalcola does not run by itself when members are added, so it must follow any change for the
 * box and the validity to be right.
 */
#include "dimensions/CQuota.h"

#include <cmath>

#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(CQuota, CEnte, 2)

CQuota::CQuota()
{
    geometria.flag = 0;
    Ricalcola();
}

CQuota::CQuota(const CStileQuota* stileDato)
{
    geometria.flag = 0;
    geometria.tipo = 0;
    if (stileDato) stile.Applica(*stileDato);
}

CQuota::~CQuota()
{
    SvuotaMembri();
    SvuotaEtichetta();
}

void CQuota::SvuotaMembri() { EliminaTuttiEnti(membri); }

void CQuota::SvuotaEtichetta() { EliminaTuttiEnti(etichetta); }

void CQuota::AggiungiMembro(CEnte* membro, int gruppo)
{
    if (!membro) return;
    // The group replaces whatever the entity had in its flags word, which GruppoMembro later reads
    // back.
    membro->geometria.flag = gruppo;
    membri.Add(membro);
}

void CQuota::AggiungiFreccia(double x, double y, double angolo)
{
    CArrayEnti* blocco = stile.bloccoFreccia.SottoEnti();
    if (!blocco) return;
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, 0, 0);
    ImpostaDestinazioneTrasformazione(&t, x, y);
    ImpostaAngoloTrasformazione(&t, angolo);
    // The block is drawn around its own origin, the pivot, so one factor for both axes sizes it
    // without distorting it.
    ImpostaScalaTrasformazione(&t, stile.altezzaFreccia, stile.altezzaFreccia);
    for (INT_PTR i = 0; i < blocco->GetSize(); ++i) {
        CEnte* originale = blocco->GetAt(i);
        CEnte* copia = originale ? originale->Clona() : nullptr;
        if (!copia) continue;
        copia->geometria.flag = MEMBRO_FRECCIA;
        copia->Trasforma(t);
        membri.Add(copia);
    }
}

void CQuota::PosizionaFrecce()
{
    punti.AzzeraCursore();
    while (punti.Successivo()) AggiungiFreccia(punti.x, punti.y, punti.angolo);
}

void CQuota::Ricalcola()
{
    CQuadrotto estensione;
    for (INT_PTR i = 0; i < membri.GetSize(); ++i)
        if (CEnte* e = membri.GetAt(i)) estensione.Unisci(e->Estensione());
    for (INT_PTR i = 0; i < etichetta.GetSize(); ++i)
        if (CEnte* e = etichetta.GetAt(i)) estensione.Unisci(e->Estensione());
    ingombro = estensione;
    geometria.xmin = estensione.xmin;
    geometria.ymin = estensione.ymin;
    geometria.xmax = estensione.xmax;
    geometria.ymax = estensione.ymax;
    // Written as "within the limit" so that a NaN extent fails the comparison and makes the
    // dimension invalid as well.
    const bool valida = std::fabs(estensione.xmin) <= LIMITE_INGOMBRO_QUOTA &&
                        std::fabs(estensione.ymin) <= LIMITE_INGOMBRO_QUOTA &&
                        std::fabs(estensione.xmax) <= LIMITE_INGOMBRO_QUOTA &&
                        std::fabs(estensione.ymax) <= LIMITE_INGOMBRO_QUOTA;
    if (valida) {
        ImpostaTipo(ENTE_QUOTA);
        haSottoEnti = true;
    } else {
        geometria.tipo = 0;
    }
}

int CQuota::GruppoStileDiGenere(int genere)
{
    switch (genere) {
    case QUOTA_RAGGIO:
    case QUOTA_DIAMETRO:
        return GRUPPO_QUOTA_RAGGIO;
    case QUOTA_ANGOLARE:
        return GRUPPO_QUOTA_ANGOLARE;
    case QUOTA_SERIE:
    case QUOTA_PROGRESSIVA:
        return GRUPPO_QUOTA_CATENA;
    case QUOTA_ETICHETTA:
        return GRUPPO_QUOTA_ETICHETTA;
    // Circle, linear and closed curve kinds share the linear group, as does an unknown value.
    default:
        return GRUPPO_QUOTA_LINEARE;
    }
}

int CQuota::GruppoStile() const { return GruppoStileDiGenere(Genere()); }

int CQuota::NumeroGenere(int genere)
{
    // The sub-kind is masked off first: 0x95 gives 9, while 0xA0 gives 10 and so 0.
    const int n = (genere & 0xF0) >> 4;
    return n >= 1 && n <= 9 ? n : 0;
}

int CQuota::GruppoMembro(const CEnte* membro) { return membro ? membro->geometria.flag : 0; }

