// The ordered sequence of the drawing's profiles that the lead-in commands started with Ctrl work
// through: holes before the outline that contains them, outlines nearest the origin first.
// The profiles hold copies of the drawing's entities, so that turning a profile round leaves the
// drawing alone; the drawing's own entities are kept beside them.
#include <cmath>

#include "commands/CGestoreComandi.h"
#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "profiles/CProfilo.h"

namespace {

double DistanzaOrigine(const CProfilo* p) { return std::hypot(p->Ingombro.CentroX(), p->Ingombro.CentroY()); }

} // namespace

void CGestoreComandi::SvuotaSequenza()
{
    for (CProfilo* p : ProfiliSequenza) {
        for (INT_PTR j = 0; j < p->GetSize(); ++j) delete p->GetAt(j);
        delete p;
    }
    ProfiliSequenza.clear();
    OriginaliSequenza.clear();
}

void CGestoreComandi::CostruisciSequenzaProfili(CArray<CEnte*, CEnte*>* /*lista*/)
{
    CVantrelDoc* doc = Documento;
    if (!doc) return;
    doc->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    SvuotaSequenza();
    IndiceProfilo = 0;
    ElementoAttacco = 0;
    PosizioneAttacco = 2;
    DivisioniAttacco = 4;
    VersoPositivo = true;
    UltimoVerso = 0;
    if (LatoAttacco == 0) LatoAttacco = 1;
    PuntoPartenza = CPuntoXYZ(0, 0, 0);
    CArrayProfili profili;
    const double tolleranza = DistMin;
    const int n = doc->OrdinaProfili(profili, false, nullptr, &tolleranza, true);
    if (n <= 0) {
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) delete profili[i];
        return;
    }
    // Profiles already led in: the last one found gives the start of the next rapid.
    const ImpostazioniVisualizzazione& colori = Visualizzazione();
    const int entrata = colori.indiciAttacchi[0], uscita = colori.indiciAttacchi[1];
    for (INT_PTR i = 0; i < profili.GetSize();) {
        CProfilo* p = profili[i];
        if (p->GetSize() == 0) {
            ++i;
            continue;
        }
        CEnte* primo = p->GetAt(0);
        CEnte* ultimo = p->GetAt(p->GetSize() - 1);
        const int cp = IndiceColore16(primo->Colore()), cu = IndiceColore16(ultimo->Colore());
        CPuntoXYZ q;
        if (cp == entrata && cu == uscita) {
            if (ultimo->PuntoFinale(q)) PuntoPartenza = q;
        } else if (cp == uscita && cu == entrata) {
            if (primo->PuntoIniziale(q)) PuntoPartenza = q;
        } else {
            ++i;
            continue;
        }
        delete p;
        profili.RemoveAt(i);
    }
    // Copies of the members, so that nesting and orienting leave the drawing as it is; each
    // profile remembers the drawing's own entities through its extra data.
    std::vector<std::vector<CEnte*>> originali(static_cast<size_t>(profili.GetSize()));
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo* p = profili[i];
        p->DatoUtente = &originali[static_cast<size_t>(i)];
        for (INT_PTR j = 0; j < p->GetSize(); ++j) {
            originali[static_cast<size_t>(i)].push_back(p->GetAt(j));
            p->SetAt(j, p->GetAt(j)->Clona());
        }
    }
    if (profili.GetSize() > 0 && SequenzaProfili) {
        AnnidaProfili(profili);
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
            if (profili[i]->Profondita != 0) continue;
            CProfilo* p = profili[i];
            for (INT_PTR k = i + 1; k < profili.GetSize(); ++k) {
                CProfilo* q = profili[k];
                if (q->Profondita == 0 && DistanzaOrigine(p) > DistanzaOrigine(q)) {
                    profili[i] = q;
                    profili[k] = p;
                    p = q;
                }
            }
            // The holes of P come just before it, each one found later in front.
            INT_PTR inizio = i;
            while (inizio > 0 && profili[inizio - 1]->Contenitore == p) --inizio;
            for (INT_PTR k = i + 1; k < profili.GetSize(); ++k) {
                CProfilo* q = profili[k];
                if (q->Contenitore != p || q == p) continue;
                profili.RemoveAt(k);
                profili.InsertAt(inizio, q);
                ++i;
            }
            if (i > inizio) {
                CPuntoXYZ riferimento = p->Ingombro.BassoSinistra();
                for (INT_PTR j = inizio; j < i - 1; ++j) {
                    INT_PTR scelto = j;
                    double migliore = profili[j]->Ingombro.Centro().DistanzaPiana(riferimento);
                    for (INT_PTR k = j + 1; k < i; ++k) {
                        const double d = profili[k]->Ingombro.Centro().DistanzaPiana(riferimento);
                        if (d < migliore) {
                            migliore = d;
                            scelto = k;
                        }
                    }
                    CProfilo* h = profili[scelto];
                    profili.RemoveAt(scelto);
                    profili.InsertAt(j, h);
                    riferimento = h->Ingombro.Centro();
                }
            }
        }
    }
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo* p = profili[i];
        OriginaliSequenza.push_back(std::move(*static_cast<std::vector<CEnte*>*>(p->DatoUtente)));
        p->DatoUtente = nullptr;
        ProfiliSequenza.push_back(p);
    }
    ProfiloSuccessivo(0);
}

bool CGestoreComandi::ProfiloSuccessivo(int passo)
{
    const int n = static_cast<int>(ProfiliSequenza.size());
    if (n == 0) {
        RiavviaComando(true);
        return false;
    }
    if (IndiceProfilo < 0 || IndiceProfilo >= n) IndiceProfilo = 0;
    const int partenza = IndiceProfilo;
    auto usabile = [&](int i) {
        for (CEnte* e : OriginaliSequenza[static_cast<size_t>(i)])
            if (e->Cancellato()) return false;
        return true;
    };
    for (;;) {
        IndiceProfilo += passo;
        if (IndiceProfilo < 0) IndiceProfilo = n - 1;
        if (IndiceProfilo >= n) IndiceProfilo = 0;
        if (usabile(IndiceProfilo)) break;
        if (IndiceProfilo == partenza || passo == 0) {
            RiavviaComando(true);
            return false;
        }
    }
    CProfilo* p = ProfiliSequenza[static_cast<size_t>(IndiceProfilo)];
    if (p->Chiuso) {
        if ((VersoPositivo && p->Verso < 0) || (!VersoPositivo && p->Verso > 0)) p->Inverti(false);
        if (UltimoVerso != 0 && UltimaProfondita != p->Profondita && UltimoVerso == p->Verso) {
            p->Inverti(false);
            VersoPositivo = !VersoPositivo;
        }
        UltimoVerso = p->Verso;
        UltimaProfondita = p->Profondita;
        LatoAttacco = p->Verso;
        if (p->Profondita % 2) LatoAttacco = -LatoAttacco;
        if (p->GetSize() == 1 && p->GetAt(0)->Tipo() == ENTE_CERCHIO) LatoAttacco = -LatoAttacco;
    }
    if (ElementoAttacco > p->GetSize() - 1) {
        ElementoAttacco = 0;
        PosizioneAttacco = DivisioniAttacco / 2;
    }
    return true;
}
