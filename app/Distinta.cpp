/*
 * Builds the area list of a drawing's blocks. RigheDistinta gathers the blocks EnteSelezionato
 * yields and sorts them, AreaNettaBlocco measures the first of each name, and RigaDistinta formats
 * the result. The measuring works on clones placed in a temporary document, so the block's own
 * members are not moved.
 */
#include "app/Distinta.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"
#include "profiles/CProfilo.h"

double AreaNettaBlocco(CBlocco& blocco)
{
    CVantrelDoc temporaneo;
    temporaneo.OnNewDocument();
    temporaneo.annulla.SetEnabled(false);
    CArrayEnti* membri = blocco.SottoEnti();
    for (INT_PTR i = 0; membri && i < membri->GetSize(); ++i)
        if (CEnte* e = (*membri)[i]) temporaneo.AggiungiEnte(e->Clona());
    CArray<CProfilo*, CProfilo*> profili;
    temporaneo.OrdinaProfili(profili, false, nullptr, nullptr, false);
    std::vector<CProfilo*> chiusi;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        // The profiles belong to this function: open ones are freed at once, closed ones after the
        // sum, since each nesting test reads the others.
        if (profili[i]->Chiuso) chiusi.push_back(profili[i]);
        else delete profili[i];
    }
    double area = 0;
    for (CProfilo* p : chiusi) {
        CPuntoXYZ inizio;
        int profondita = 0;
        if (p->PuntoIniziale(inizio))
            for (CProfilo* altro : chiusi)
                if (altro != p && std::fabs(altro->Area) > std::fabs(p->Area) && altro->ContienePunto(inizio)) ++profondita;
        // A 100 x 100 outline around a 50 x 50 one around a 10 x 10 one gives depths 0, 1 and 2:
        // 10000 - 2500 + 100 = 7600.
        area += (profondita % 2 == 0 ? 1 : -1) * std::fabs(p->Area);
    }
    for (CProfilo* p : chiusi) delete p;
    return area;
}

CString RigaDistinta(const CString& nome, double areaMm2)
{
    // Rounds to thousandths of a square metre: 1234567 mm² gives 1235, split into 1 and 235 and
    // printed as 0000001235 with no decimal point.
    const long long millesimi = std::llround(areaMm2 / 1000000.0 * 1000.0);
    const long long intero = millesimi / 1000, resto = std::llabs(millesimi % 1000);
    char riga[80];
    std::snprintf(riga, sizeof riga, "%-16.16s%07lld%03lld\n", nome.GetString(), intero, resto);
    return riga;
}

std::vector<CString> RigheDistinta(CVantrelDoc& documento)
{
    std::vector<CBlocco*> blocchi;
    for (CEnte* e = documento.EnteSelezionato(true, 512, false, -1); e; e = documento.EnteSelezionato(false, 512, false, -1))
        if (auto* b = dynamic_cast<CBlocco*>(e)) blocchi.push_back(b);
    std::stable_sort(blocchi.begin(), blocchi.end(),
                     [](CBlocco* a, CBlocco* b) { return std::strcmp(a->nome.GetString(), b->nome.GetString()) < 0; });
    std::vector<CString> righe;
    for (size_t i = 0; i < blocchi.size(); ++i) {
        // Equal names are neighbours after the sort, and its stability lets the block met first
        // supply the area.
        if (i > 0 && blocchi[i]->nome == blocchi[i - 1]->nome) continue;
        righe.push_back(RigaDistinta(blocchi[i]->nome, AreaNettaBlocco(*blocchi[i])));
    }
    return righe;
}
