/*
 * Reads drilled-character descriptions from text lines and finds the round drilling marks in drawn
 * glyphs. The text side fills a DescrizioneForature, which must hold its records before
 * ApplicaAvvicinamenti can add pair entries to them. The drawing side chains entities into
 * profiles inside a document, lets TrovaSegniTondi pick at most two marks, and turns each mark
 * into a point at or near its centre. The registered metafile importer and the folder setting are
 * process-wide state kept behind small accessors.
 */
#include "text/import/CaratteriForati.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/LettoreTesto.h"

namespace {
constexpr int COLONNA_VALORE = 10;
constexpr int COLONNA_FORO_Y = 16;
constexpr int COLONNA_FORO_X = 28;

bool IniziaCon(const CString& riga, const char* testo) { return std::strncmp(riga, testo, std::strlen(testo)) == 0; }

// The number at a column; 0 when the line is shorter (columns are bounded by the line).
double NumeroAColonna(const CString& riga, int colonna)
{
    if (colonna >= riga.GetLength()) return 0;
    return std::strtod(static_cast<const char*>(riga) + colonna, nullptr);
}

// The number after a label anywhere in the line; false when the label is absent.
bool NumeroDopo(const CString& riga, const char* etichetta, double& valore)
{
    const int i = riga.Find(etichetta);
    if (i < 0) return false;
    valore = std::strtod(static_cast<const char*>(riga) + i + std::strlen(etichetta), nullptr);
    return true;
}

CString Ripulito(CString s)
{
    s.Trim(" \t\r\n\b");
    return s;
}
} // namespace

// A record is a "Lettera :" line, a size line and three hole lines at fixed offsets from it.
// Results are appended to d, and each record stores the index of its font in d.fonts.
void LeggiDescrizioneForature(const std::vector<CString>& righe, DescrizioneForature& d)
{
    CString nome, ultimoNome;
    int fontCorrente = 0;
    for (size_t i = 0; i < righe.size(); ++i) {
        const CString& riga = righe[i];
        if (IniziaCon(riga, "NomeFNT :")) {
            nome = riga.GetLength() > COLONNA_VALORE ? Ripulito(riga.Mid(COLONNA_VALORE)) : CString();
            // Forgetting the last name makes the next complete record open a new font entry even
            // when the same name comes twice, since its height may differ.
            ultimoNome.Empty();
            continue;
        }
        if (!IniziaCon(riga, "Lettera :")) continue;
        CCarattereForato c;
        c.codice = riga.GetLength() > COLONNA_VALORE ? static_cast<unsigned char>(riga[COLONNA_VALORE]) : 0;
        // The size line and the three hole lines must all be there.
        if (i + 4 >= righe.size()) continue;
        const CString& misure = righe[i + 1];
        double dimensione = 0;
        if (!NumeroDopo(misure, "Altezza :", c.altezza) || !NumeroDopo(misure, "Larghezza :", c.larghezza) ||
            !NumeroDopo(misure, "Spazio :", c.spazio) || !NumeroDopo(misure, "DimTTF :", dimensione))
            continue;
        c.dimensione = static_cast<int>(dimensione);
        for (int k = 0; k < 3; ++k) {
            c.foroY[k] = NumeroAColonna(righe[i + 2 + k], COLONNA_FORO_Y);
            c.foroX[k] = NumeroAColonna(righe[i + 2 + k], COLONNA_FORO_X);
        }
        // The index moves only once the record is accepted. After a dropped record the scan goes
        // on from the very next line, so a "Lettera :" line among those that follow is still
        // found.
        i += 4;
        if (nome != ultimoNome) {
            CString voce;
            voce.Format("%s (%s)", static_cast<const char*>(nome),
                        static_cast<const char*>(FormattaNumeroDecimali(c.altezza, -1, true, false)));
            d.fonts.push_back(voce);
            fontCorrente = static_cast<int>(d.fonts.size()) - 1;
            ultimoNome = nome;
        }
        c.font = fontCorrente;
        d.caratteri.push_back(std::move(c));
    }
}

// The pair's characters are at columns 0 and 1 and the value starts at column 3. With width 10,
// space 2 and "AV 0.1" the entry is 10 - 12 * 0.1 = 8.8; a line with no value gives 0 and so the
// full width. Records of every font with that code are changed, and a later line for the same pair
// replaces the earlier one.
void ApplicaAvvicinamenti(const std::vector<CString>& righe, DescrizioneForature& d)
{
    for (const CString& r : righe) {
        const CString riga = Ripulito(r);
        if (riga.GetLength() < 2) continue;
        const unsigned char c1 = static_cast<unsigned char>(riga[0]), c2 = static_cast<unsigned char>(riga[1]);
        const double v = std::fabs(NumeroAColonna(riga, 3));
        for (CCarattereForato& c : d.caratteri)
            if (c.codice == c1) c.tabella[c2] = c.larghezza - (c.larghezza + c.spazio) * v;
    }
}

// Lines are appended to righe, and one left empty after its line ends are cut is added too,
// because the description reader counts lines by position.
bool LeggiRigheFile(const char* percorso, std::vector<CString>& righe)
{
    CLettoreTesto file;
    if (!file.Apri(percorso)) return false;
    char riga[1024];
    while (file.LeggiRiga(riga, 1023)) {
        CString r = riga;
        // A longer line goes on in the next read, as a line of its own.
        while (!r.IsEmpty() && (r.Right(1) == "\n" || r.Right(1) == "\r")) r.Truncate(r.GetLength() - 1);
        righe.push_back(r);
    }
    return true;
}

// The pointers returned still belong to profili and are good only until those profiles are freed.
// Open and null profiles are left out before sorting, and the stable sort keeps the given order
// among equal sizes.
std::vector<CProfilo*> TrovaSegniTondi(const CArrayProfili& profili, const CriteriSegnoTondo& criteri)
{
    std::vector<CProfilo*> ordinati;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i)
        if (profili[i] && profili[i]->Chiuso) ordinati.push_back(profili[i]);
    std::stable_sort(ordinati.begin(), ordinati.end(), [](CProfilo* a, CProfilo* b) {
        return a->Ingombro.LatoMaggiore() < b->Ingombro.LatoMaggiore();
    });
    std::vector<CProfilo*> segni;
    // Both operands are integers, so a nominal size of 29 gives the same limit as 25, namely 5.
    const double limiteAltezza = criteri.dimensioneNominale / 5;
    for (CProfilo* p : ordinati) {
        if (segni.size() >= 2) break;
        if (p->GetSize() <= criteri.membriMinimi) continue;
        bool corti = true;
        for (INT_PTR k = 0; k < p->GetSize() && corti; ++k) {
            CEnte* e = p->GetAt(k);
            // Arcs may have any length; one longer member of another kind rules the profile out.
            if (e->Tipo() != ENTE_ARCO && e->geometria.lunghezza > criteri.lunghezzaMassima) corti = false;
        }
        if (!corti) continue;
        const CQuadrotto& q = p->Ingombro;
        // Roundness is judged by two tests: the barycentre must lie less than 1 from the centre of
        // the extents, and width and height must differ by less than 1.
        const double dx = p->Baricentro.x - q.CentroX(), dy = p->Baricentro.y - q.CentroY();
        if (std::sqrt(dx * dx + dy * dy) >= 1.0) continue;
        if (std::fabs(q.Larghezza() - q.Altezza()) >= 1.0) continue;
        if (q.Altezza() >= limiteAltezza) continue;
        segni.push_back(p);
    }
    return segni;
}

#include <memory>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CPunto.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {
// The closed and open profiles that a list of entities forms (copies in a document of their own).
void ProfiliDiEnti(const CArrayEnti& enti, CVantrelDoc& doc, CArrayProfili& profili)
{
    auto* livello = new CLivello(1, "", 0xFFFFFF, 1, 0, 0x8B);
    doc.livelli.Add(livello);
    doc.livelloCorrente = livello;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (CEnte* c = enti[i]->Clona()) doc.AggiungiEnte(c);
    doc.OrdinaProfili(profili, false, livello, nullptr, true);
}

void LiberaProfili(CArrayProfili& profili)
{
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) delete profili[i];
    profili.RemoveAll();
}

// A static inside the function is ready at its first use, so registration works even from another
// file's static initialisers.
ImportatoreMetafile& ImportatoreCorrente()
{
    static ImportatoreMetafile importatore = nullptr;
    return importatore;
}
} // namespace

int PuntiVezzani(const CArrayEnti& piano, int dimensione, double f, CArrayEnti& pieno)
{
    CVantrelDoc doc(false, false, false, false, true, true);
    CArrayProfili profili;
    ProfiliDiEnti(piano, doc, profili);
    CQuadrotto E;
    bool vuoto = true;
    for (INT_PTR i = 0; i < piano.GetSize(); ++i) {
        const CQuadrotto r = piano[i]->Estensione();
        // The first entity sets the box outright; otherwise the default box would be merged in and
        // could stretch it.
        if (vuoto) E = r, vuoto = false;
        E.xmin = std::min(E.xmin, r.xmin), E.ymin = std::min(E.ymin, r.ymin);
        E.xmax = std::max(E.xmax, r.xmax), E.ymax = std::max(E.ymax, r.ymax);
    }
    CriteriSegnoTondo criteri = SEGNI_VEZZANI;
    criteri.dimensioneNominale = dimensione;
    int aggiunti = 0;
    for (CProfilo* segno : TrovaSegniTondi(profili, criteri)) {
        const double x = segno->Ingombro.CentroX(), y = segno->Ingombro.CentroY();
        // The shift grows with the distance from the middle, up to f / 2 at the edge. With width
        // 20, centre 10, f = 2 and x = 18, the pin goes to 18 - 2 * 8 / 20 = 17.2. A box without
        // width or height leaves that coordinate alone, which avoids a division by zero.
        const double px = E.Larghezza() > 0 ? x - f * (x - E.CentroX()) / E.Larghezza() : x;
        const double py = E.Altezza() > 0 ? y - f * (y - E.CentroY()) / E.Altezza() : y;
        pieno.Add(new CPunto(px, py, 0.0));
        ++aggiunti;
    }
    // The marks point into profili, so it can be freed only after the loop.
    LiberaProfili(profili);
    return aggiunti;
}

// Changes the document it is given. The colour filter runs over all layers, but profiles are
// formed from the current layer only. With no marks found, glifo and avanzamento are left as they
// were.
int GlifoCaggiati(CVantrelDoc& doc, int dimensione, CArrayEnti& glifo, double& avanzamento)
{
    // Only dark drawing stays.
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
        CLivello* livello = doc.livelli[l];
        // Going backwards keeps the indices still to visit right if a removal shortens the list.
        for (INT_PTR i = livello->enti.GetSize(); i-- > 0;) {
            CEnte* e = livello->enti[i];
            const COLORREF c = e->colore;
            const int massimo = std::max({static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                          static_cast<int>((c >> 16) & 0xFF)});
            if (massimo > 64 && !e->Cancellato()) doc.EliminaEnte(e);
        }
    }
    CArrayProfili profili;
    doc.OrdinaProfili(profili, false, doc.livelloCorrente, nullptr, true);
    CriteriSegnoTondo criteri = SEGNI_CAGGIATI;
    criteri.dimensioneNominale = dimensione;
    const std::vector<CProfilo*> segni = TrovaSegniTondi(profili, criteri);
    for (CProfilo* s : segni) glifo.Add(new CPunto(s->Ingombro.CentroX(), s->Ingombro.CentroY(), 0.0));
    const int numero = static_cast<int>(segni.size());
    if (numero == 1 || numero == 2) {
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
            CProfilo* p = profili[i];
            // A mark is already in glifo as a point, so its outline must not be added as well.
            if (std::find(segni.begin(), segni.end(), p) != segni.end()) continue;
            std::unique_ptr<CProfilo> copia(p->Clona());
            if (!copia) continue;
            copia->MakeUp(true, true, true, 0.1, false, 2e-6, true);
            for (INT_PTR k = 0; k < copia->GetSize(); ++k) glifo.Add(copia->GetAt(k));
            // The entities now belong to glifo; the copy is emptied so that its destruction does
            // not touch them.
            copia->RemoveAll();
        }
        CQuadrotto q;
        bool vuoto = true;
        for (INT_PTR i = 0; i < glifo.GetSize(); ++i) {
            const GeometriaEnte& g = glifo[i]->geometria;
            // A point counts by its coordinates alone, so the box and the advance depend only on
            // where its centre lies.
            const CQuadrotto r = glifo[i]->Tipo() == ENTE_PUNTO ? CQuadrotto(g.xc, g.yc, g.xc, g.yc) : glifo[i]->Estensione();
            if (vuoto) q = r, vuoto = false;
            q.xmin = std::min(q.xmin, r.xmin), q.ymin = std::min(q.ymin, r.ymin);
            q.xmax = std::max(q.xmax, r.xmax), q.ymax = std::max(q.ymax, r.ymax);
        }
        const Trasformazione t = TraslazioneTrasformazione(q.xmin, q.ymin, 0, 0);
        for (INT_PTR i = 0; i < glifo.GetSize(); ++i) glifo[i]->Trasforma(t);
        avanzamento = q.xmax - q.xmin;
    }
    // Profiles hold the document's entities: only the arrays are freed.
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) profili[i]->RemoveAll();
    LiberaProfili(profili);
    return numero;
}

// The last registration wins, and until the first one the getter returns null.
void RegistraImportatoreMetafile(ImportatoreMetafile importatore) { ImportatoreCorrente() = importatore; }
ImportatoreMetafile ImportatoreMetafileRegistrato() { return ImportatoreCorrente(); }

namespace {
// Without an application profile (tools, tests) the folder is kept for the run.
CString& CartellaCaggiatiSenzaProfilo()
{
    // Allocated and not freed, so it stays usable while other static objects are being destroyed
    // at exit.
    static auto* cartella = new CString();
    return *cartella;
}
} // namespace

CString CartellaCaggiati()
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p ? p->GetProfileString("ImportTTF", "CartellaCaggiati", "") : CartellaCaggiatiSenzaProfilo();
}

// Writes where CartellaCaggiati reads, so section and key must stay the same in both. Without a
// profile a null folder is stored as an empty one.
void ImpostaCartellaCaggiati(const char* cartella)
{
    if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileString("ImportTTF", "CartellaCaggiati", cartella);
    else CartellaCaggiatiSenzaProfilo() = cartella ? cartella : "";
}
