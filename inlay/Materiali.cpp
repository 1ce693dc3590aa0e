// Materials of recognised pieces: the names carried over from the texts written in their regions.
#include <algorithm>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CTesto.h"
#include "geometry/RegoleNumeriche.h"
#include "inlay/Riconoscimento.h"
#include "integration/Traduzione.h"
#include "profiles/CProfilo.h"
#include "text/entity/CTestoDWG.h"

// Gives recognised pieces their material, kept as a name followed by its colour, so "A" in pure
// red reads A<RGB(255,0,0)>. The material can come from texts drawn inside a piece, from the
// matching piece of an earlier list, or from the closed region around the piece's reference point.
// The three ways treat an existing material differently: texts turn a differing one into the error
// material, carrying over skips pieces that have a name or material, and regions replace it. The
// order in which they are called therefore matters.
CString MaterialeColore(const char* nome, COLORREF colore)
{
    CString m;
    m.Format("%s<RGB(%i,%i,%i)>", nome ? nome : "", static_cast<int>(colore & 0xFF),
             static_cast<int>((colore >> 8) & 0xFF), static_cast<int>((colore >> 16) & 0xFF));
    return m;
}

namespace {
// The point lies in one of the piece's islands: a text written there names the island's piece.
bool InIsolaDelPezzo(const CProfilo* pezzo, const CArray<CProfilo*, CProfilo*>& contorni, const CPuntoXYZ& punto)
{
    for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
        CProfilo* c = contorni[i];
        // The box is tested first as the cheaper check. Only closed contours directly contained in
        // this piece count.
        if (c->Contenitore == pezzo && c->Chiuso && c->Ingombro.ContienePunto(punto, 0.0002) && c->ContienePunto(punto))
            return true;
    }
    return false;
}
} // namespace

void MaterialiDaTesti(CVantrelDoc& doc, CArray<CProfilo*, CProfilo*>& pezzi, const CArray<CProfilo*, CProfilo*>& contorni)
{
    // Distinct texts in the order met; the position of a text here decides its colour.
    std::vector<CString> nomi;
    const CString errore = MaterialeColore(TraduciTesto("errore"), RGB(255, 0, 0));
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        if (!l || !l->Selezionabile(doc.livelloCorrente)) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (!e || e->Cancellato()) continue;
            CString testo;
            if (auto* t = dynamic_cast<CTesto*>(e)) testo = t->testo;
            else if (auto* d = dynamic_cast<CTestoDWG*>(e)) testo = d->testoSemplice;
            else continue;
            // Trimmed and in capitals, so " oak" and "OAK" are one material with one colour.
            testo.Trim(" \t\r\n");
            testo.MakeUpper();
            if (testo.IsEmpty()) continue;
            size_t k = 0;
            while (k < nomi.size() && nomi[k] != testo) ++k;
            if (k == nomi.size()) nomi.push_back(testo);
            // The first text gets colour 1, the fifteenth 15, the sixteenth 0, and the seventeenth
            // starts again at 1.
            const CString materiale = MaterialeColore(testo, TabellaColori16[(k + 1) % 16]);
            // The centre of the text's extents decides which piece it belongs to, even if the
            // writing runs over the edge.
            const CPuntoXYZ sonda(e->ingombro.CentroX(), e->ingombro.CentroY(), 0);
            for (INT_PTR p = 0; p < pezzi.GetSize(); ++p) {
                CProfilo* pezzo = pezzi[p];
                if (!pezzo->Chiuso || !pezzo->Ingombro.ContienePunto(sonda, 0.0002) || !pezzo->ContienePunto(sonda) ||
                    InIsolaDelPezzo(pezzo, contorni, sonda))
                    continue;
                // Repeating the same material is fine; a different one, even one present before
                // this call, gives the red error material.
                if (pezzo->TestoAggiuntivo.IsEmpty()) pezzo->TestoAggiuntivo = materiale;
                else if (pezzo->TestoAggiuntivo != materiale) pezzo->TestoAggiuntivo = errore;
            }
        }
    }
}

void RiportaMateriali(const CListaProfiliIntarsio& vecchi, CArray<CProfilo*, CProfilo*>& nuovi)
{
    for (INT_PTR i = 0; i < vecchi.GetSize(); ++i) {
        const CProfilo* o = vecchi[i];
        const CQuadrotto& q = o->Ingombro;
        // Half the smaller side of the old piece limits the sum of three distances: centroid, top
        // left and bottom right corner. For a 100 x 40 piece the limit is 20, so a shift of 5 (sum
        // 15) matches and one of 7 (sum 21) does not.
        double soglia = std::min(q.xmax - q.xmin, q.ymax - q.ymin) / 2;
        CProfilo* scelto = nullptr;
        for (INT_PTR k = 0; k < nuovi.GetSize(); ++k) {
            CProfilo* n = nuovi[k];
            // A piece that has received a name or material is taken and cannot be matched by a
            // later old piece.
            if (!n->NomeProfilo.IsEmpty() || !n->TestoAggiuntivo.IsEmpty()) continue;
            const CQuadrotto& r = n->Ingombro;
            const double somma = Distanza3D(n->Baricentro, o->Baricentro) +
                                 Distanza3D(CPuntoXYZ(r.xmin, r.ymax, 0), CPuntoXYZ(q.xmin, q.ymax, 0)) +
                                 Distanza3D(CPuntoXYZ(r.xmax, r.ymin, 0), CPuntoXYZ(q.xmax, q.ymin, 0));
            if (somma < soglia) {
                scelto = n;
                // The limit shrinks to the best sum so far, which leaves the closest new piece
                // chosen.
                soglia = somma;
            }
        }
        if (scelto) {
            scelto->NomeProfilo = o->NomeProfilo;
            scelto->TestoAggiuntivo = o->TestoAggiuntivo;
        }
    }
}

CString NomeColoreRegione(int k)
{
    // The k-th region's colour index counts down from 13; its name is that colour's.
    static const char* const nomi[16] = {"Nero",  "Blu scuro",    "Verde",  "Verde acqua",  "Bordeaux", "Viola",
                                         "Verde oliva", "Grigio chiaro", "Grigio", "Blu", "Verde limone", "Azzurro",
                                         "Rosso", "Fucsia",       "Giallo", "Bianco"};
    static const UINT id[16] = {61460, 61461, 61462, 61463, 61464, 61465, 61466, 61467,
                                61468, 61469, 61470, 61471, 61533, 61534, 61535, 61536};
    // Beyond 16 the colours repeat, so the number goes into the name: region 17 shares the colour
    // of region 1 but stays a distinct material.
    if (k > 16) {
        CString t;
        t.Format("%s%i", TraduciTesto("Colore").GetString(), k);
        return t;
    }
    const int c = IndiceColoreRegione(k);
    CString t = TraduciStringa(id[c]);
    // The built-in name is used when the string table gives nothing for the id; both tables must
    // keep the same order.
    return t.IsEmpty() ? TraduciTesto(nomi[c]) : t;
}

// The remainder of a negative number is negative in C++, hence the added 16: k = 1 gives 13, k =
// 14 gives 0 and k = 15 gives 15.
int IndiceColoreRegione(int k) { return ((14 - k) % 16 + 16) % 16; }

void MaterialiDaRegioni(CArray<CProfilo*, CProfilo*>& pezzi, const CArray<CProfilo*, CProfilo*>& regioni)
{
    // Regions are numbered by their place among the closed ones of depth 1, so skipped regions use
    // up no colour.
    std::vector<CProfilo*> disegno;
    for (INT_PTR i = 0; i < regioni.GetSize(); ++i)
        if (regioni[i]->Profondita == 1 && regioni[i]->Chiuso) disegno.push_back(regioni[i]);
    std::vector<CString> materiali;
    for (size_t k = 0; k < disegno.size(); ++k)
        materiali.push_back(MaterialeColore(NomeColoreRegione(static_cast<int>(k) + 1),
                                            TabellaColori16[IndiceColoreRegione(static_cast<int>(k) + 1)]));
    for (INT_PTR p = 0; p < pezzi.GetSize(); ++p) {
        CProfilo* pezzo = pezzi[p];
        // Only this point is tested, not the whole piece; a piece whose point lies in no region
        // keeps its material.
        const CPuntoXYZ& sonda = pezzo->PuntoRiferimento;
        // A later region holding the point replaces an earlier one's material.
        for (size_t k = 0; k < disegno.size(); ++k)
            if (disegno[k]->Ingombro.ContienePunto(sonda, 0.0002) && disegno[k]->ContienePunto(sonda))
                pezzo->TestoAggiuntivo = materiali[k];
    }
}
