/*
 * Turns the characters of an installed typeface into a stroke-font file. Converti measures the
 * capital "I" to get the scale, creates a temporary font, fills it through ConvertiCarattere,
 * adjusts the spacing and only then puts it in place of the target. Each outline is built from
 * segments and exploded curves, and is written either as it stands or as the centre line found by
 * the registered engine. The spacing passes work on the finished glyphs of the temporary file,
 * reading and rewriting them. Esc ends the work between characters, and motivoFallimento tells the
 * caller why nothing was produced.
 */
#include "text/import/ConversioneTTF.h"

#include <cmath>
#include <memory>
#include <vector>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CCurva.h"
#include "entities/CSegmento.h"
#include "geometry/ClassificazionePunti.h"
#include "geometry/Percorsi.h"
#include "integration/Traduzione.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/ContorniGlifi.h"
#include "profiles/CProfilo.h"
#include "text/fonts/CFileFont.h"
#include "text/fonts/ContornoGlifo.h"

namespace {
constexpr int TASTO_ESC = 0x1B;
constexpr double ALTEZZA_NORMALIZZATA = 100.0;
constexpr double PASSO_MINIMO = 0.0002;

MotoreLineaCentrale& MotoreCorrente()
{
    static MotoreLineaCentrale motore = nullptr;
    return motore;
}

// The closed contours of a glyph chained into profiles and handed to the Voronoi engine.
int LineaCentraleVoronoiGlifo(const CArrayEnti& contorni, double angolo, CArrayEnti& uscita)
{
    CVantrelDoc doc(false, false, false, false, true, true);
    auto* livello = new CLivello(1, "", 0xFFFFFF, 1, 0, 0x8B);
    doc.livelli.Add(livello);
    doc.livelloCorrente = livello;
    for (INT_PTR i = 0; i < contorni.GetSize(); ++i)
        if (CEnte* c = contorni[i]->Clona()) {
            if (!doc.AggiungiEnte(c)) continue;
        }
    CArrayProfili profili;
    doc.OrdinaProfili(profili, false, livello, nullptr, true);
    CArrayProfili chiusi;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        if (profili[i]->Chiuso) chiusi.Add(profili[i]);
        else delete profili[i];
    }
    // Every pointer has by now been passed to chiusi or deleted, so the array is just emptied.
    profili.RemoveAll();
    if (chiusi.GetSize() == 0) return -1;
    const int n = doc.LineaCentraleVoronoi(chiusi, angolo, uscita);
    for (INT_PTR i = 0; i < chiusi.GetSize(); ++i) delete chiusi[i];
    return n;
}

// vuota tells an empty list apart from a real box that happens to have no size.
CQuadrotto EstensioneLista(const CArrayEnti& enti, bool& vuota)
{
    CQuadrotto q;
    vuota = true;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        const CQuadrotto r = enti[i]->Estensione();
        if (vuota) {
            q = r;
            vuota = false;
        } else {
            q.xmin = std::min(q.xmin, r.xmin);
            q.ymin = std::min(q.ymin, r.ymin);
            q.xmax = std::max(q.xmax, r.xmax);
            q.ymax = std::max(q.ymax, r.ymax);
        }
    }
    return q;
}

bool Scala(CEnte* e, double k)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaScalaTrasformazione(&t, k, k);
    return e->Trasforma(t);
}

// The glyph's shape for the pair spacing: the second list's chords when it has entities.
void FormaGlifo(CFileFont& font, int codice, double passo, CArrayEnti& forma, double* avanzamento,
                CArrayEnti* primo, CArrayEnti* secondo)
{
    CArrayEnti l1, l2;
    font.LeggiCarattere(codice, avanzamento, &l1, &l2, nullptr);
    CConversioneTTF::CopiaConCorde(l2.GetSize() > 0 ? l2 : l1, forma, passo);
    if (primo) {
        for (INT_PTR i = 0; i < l1.GetSize(); ++i) primo->Add(l1[i]);
        l1.RemoveAll();
    }
    if (secondo) {
        for (INT_PTR i = 0; i < l2.GetSize(); ++i) secondo->Add(l2[i]);
        l2.RemoveAll();
    }
    EliminaTuttiEnti(l1);
    EliminaTuttiEnti(l2);
}
} // namespace

void RegistraMotoreLineaCentrale(MotoreLineaCentrale motore) { MotoreCorrente() = motore; }
// Falls back to the Voronoi engine, so the result can be called without a null test, and
// registering null brings that engine back.
MotoreLineaCentrale MotoreLineaCentraleRegistrato() { return MotoreCorrente() ? MotoreCorrente() : LineaCentraleVoronoiGlifo; }

// The high bit says that the key is down now, the low bit that it was pressed since the last
// query. A query uses up the low bit.
bool CConversioneTTF::EscPremuto() { return (GetAsyncKeyState(TASTO_ESC) & 0x8001) != 0; }

// The destination owns everything added to it. Chords leave only arcs and circles approximated,
// with passo setting how finely they are split.
void CConversioneTTF::CopiaConCorde(const CArrayEnti& sorgente, CArrayEnti& destinazione, double passo)
{
    for (INT_PTR i = 0; i < sorgente.GetSize(); ++i) {
        CEnte* e = sorgente[i];
        if (!e) continue;
        if (e->Tipo() == ENTE_ARCO || e->Tipo() == ENTE_CERCHIO) e->DividiInSegmentiPasso(destinazione, passo);
        else if (CEnte* c = e->Clona()) destinazione.Add(c);
    }
}

// Returns -1.0 when Esc stops it, otherwise the outline height of the last character, or 0 if that
// one has no outline. The font file is opened or created even when scrivi is false, and Converti
// depends on this to create it with the right pitch.
double CConversioneTTF::ConvertiCarattere(const char* percorso, int primo, int ultimo, CDC* dc, double tolleranza,
                                          double parametroAngolo, double scala, bool scrivi, bool piatto,
                                          bool lineaCentraleForma, double passo)
{
    MAT2 identita{};
    identita.eM11.value = 1;
    identita.eM22.value = 1;
    if (scrivi) Avanzamento(0, primo, ultimo), Avanzamento(1, primo, 0);
    CFileFont font(percorso, passo);
    // Discards an Esc pressed before the conversion began, which would otherwise stop it at the
    // first character.
    EscPremuto();
    double risultato = 0;
    for (int c = primo; c <= ultimo; ++c) {
        if (EscPremuto()) return -1.0;
        ElaboraMessaggi();
        MostraCarattere(c);
        CArrayEnti glifo;
        GLYPHMETRICS gm{};
        std::vector<PuntoGlifo> punti;
        // The first call asks only for the size. A blank such as the space has size 0 and leaves
        // the glyph empty, but it is still written below, so it keeps its advance.
        const DWORD dimensione = GetGlyphOutline(dc, static_cast<UINT>(c), GGO_NATIVE, &gm, 0, nullptr, &identita);
        if (dimensione != GDI_ERROR && dimensione > 0) {
            std::vector<unsigned char> buffer(dimensione);
            if (GetGlyphOutline(dc, static_cast<UINT>(c), GGO_NATIVE, &gm, dimensione, buffer.data(), &identita) != GDI_ERROR)
                LeggiContornoNativo(buffer.data(), dimensione, punti);
        }
        auto segmento = [&](double x1, double y1, double x2, double y2) {
            auto s = std::make_unique<CSegmento>(x1 * scala, y1 * scala, 0.0, x2 * scala, y2 * scala, 0.0);
            if (s->Tipo() == ENTE_SEGMENTO) AggiungiAllaLista(glifo, std::move(s));
        };
        auto tratto = [&](const std::vector<double>& controllo) {
            std::vector<double> tabulati;
            // A curve needs two points, that is four values. With fewer, or when the library
            // refuses the run, the chord between its ends takes its place and the contour stays
            // joined.
            if (!TabulaTratto(controllo, tolleranza, tabulati) || tabulati.size() < 4) {
                const size_t n = controllo.size();
                segmento(controllo[0], controllo[1], controllo[n - 2], controllo[n - 1]);
                return;
            }
            // Every tabulated point is taken, however many the library gives.
            std::vector<CPuntoXYZ> p;
            for (size_t k = 0; k + 1 < tabulati.size(); k += 2) p.emplace_back(tabulati[k], tabulati[k + 1], 0.0);
            CCurva curva(p.data(), static_cast<int>(p.size()), 1, false, tolleranza, 1.0, 5, true);
            CArrayEnti pezzi;
            curva.EsplodiInEnti(pezzi);
            // Taking the pieces from last to first and inverting each one turns the whole chain
            // round; doing only one of the two would leave the pieces no longer meeting end to
            // start.
            for (INT_PTR k = pezzi.GetSize(); k-- > 0;) {
                CEnte* e = pezzi[k];
                e->Inverti();
                GeometriaEnte& g = e->geometria;
                // Scaling comes after tabulation, so the tolerance applies in the outline's own
                // units whatever the final size. The fields are written directly, so Ricalcola
                // must follow; a piece left with type 0 is dropped.
                g.x1 *= scala, g.y1 *= scala, g.x2 *= scala, g.y2 *= scala;
                g.xc *= scala, g.yc *= scala, g.raggio *= scala;
                e->Ricalcola();
                if (e->Tipo() == 0) delete e;
                else glifo.Add(e);
            }
        };
        PercorriContorno(punti, segmento, tratto);
        bool vuoto = true;
        const CQuadrotto estensione = EstensioneLista(glifo, vuoto);
        if (scrivi) {
            bool scritto = false;
            if (!piatto && !glifo.IsEmpty())
                scritto = LineaCentraleGlifo(font, c, glifo, gm.gmBlackBoxY, scala, parametroAngolo,
                                             lineaCentraleForma, gm.gmCellIncX * scala, passo);
            // Reached for flat fonts, empty glyphs and any character whose centre line fails, so
            // such a character gets its plain outline instead of being left out.
            if (!scritto) {
                Anteprima(glifo);
                font.ScriviCarattere(c, gm.gmCellIncX * scala, &glifo, nullptr, nullptr, 0.0);
            }
        }
        risultato = vuoto ? 0.0 : estensione.Altezza();
        EliminaTuttiEnti(glifo);
        if (scrivi && c != ' ') Avanzamento(1, c, 0);
    }
    return risultato;
}

bool CConversioneTTF::LineaCentraleGlifo(CFileFont& font, int codice, CArrayEnti& glifo, double altezzaBox,
                                         double scala, double parametroAngolo, bool forma, double avanzamento,
                                         double passo)
{
    if (altezzaBox <= 0 || scala <= 0) return false;
    // Brings every glyph box to a height of 100 for the engine. A box of 80 at scale 0.5 is 40
    // high, so k = 2.5, and the result is later scaled by 1 / 2.5 = 0.4.
    const double k = ALTEZZA_NORMALIZZATA / (altezzaBox * scala);
    CArrayEnti normalizzati, uscita;
    for (INT_PTR i = 0; i < glifo.GetSize(); ++i)
        if (CEnte* c = glifo[i]->Clona()) {
            if (Scala(c, k)) normalizzati.Add(c);
            else delete c;
        }
    const int n = MotoreLineaCentraleRegistrato()(normalizzati, 180.0 - parametroAngolo, uscita);
    EliminaTuttiEnti(normalizzati);
    if (n <= 0) {
        EliminaTuttiEnti(uscita);
        if (n == -2) AfxMessageBox(TraduciTesto("Voronoi non costruibile!"));
        else if (n == -1) AfxMessageBox(TraduciTesto("Profilo errato!"));
        return false;
    }
    CArrayEnti tenuti;
    for (INT_PTR i = 0; i < uscita.GetSize(); ++i) {
        CEnte* e = uscita[i];
        if (!Scala(e, 1.0 / k)) {
            delete e;
            continue;
        }
        // With forma the centre line is kept in plan only, with every depth set to 0.
        if (forma) {
            e->geometria.ImpostaZ(0, 0, 0);
            e->Ricalcola();
        }
        tenuti.Add(e);
    }
    uscita.RemoveAll();
    Anteprima(tenuti);
    (void)passo;
    const bool scritto = font.ScriviCarattere(codice, avanzamento, &tenuti, nullptr, nullptr, 0.0);
    EliminaTuttiEnti(tenuti);
    return scritto;
}

// Two passes are needed, because no advance can be written before the widest is known: 10 and 14
// both become 14. A missing code counts as 0 in the first pass and is skipped in the second.
// Glyphs are written back without a pair table.
bool CConversioneTTF::SpaziaturaFissa(const char* percorso, int primo, int ultimo)
{
    CFileFont font(percorso, false);
    if (!font.Aperto()) return false;
    double massimo = 0;
    for (int c = primo; c <= ultimo; ++c) {
        double a = 0;
        font.LeggiCarattere(c, &a, nullptr, nullptr, nullptr);
        massimo = std::max(massimo, a);
    }
    for (int c = primo; c <= ultimo; ++c) {
        CArrayEnti l1, l2;
        if (font.LeggiCarattere(c, nullptr, &l1, &l2, nullptr)) font.ScriviCarattere(c, massimo, &l1, &l2, nullptr, 0.0);
        EliminaTuttiEnti(l1);
        EliminaTuttiEnti(l2);
    }
    return true;
}

// Compares every shape with every other, so the work grows with the square of the range. Codes
// index a table of 256 entries, so primo and ultimo must stay within 0 to 255. Stopping with Esc
// leaves the glyphs done so far already rewritten, which is why Converti runs it on the temporary
// file.
bool CConversioneTTF::SpaziaturaAutomatica(const char* percorso, int primo, int ultimo, double passo)
{
    CFileFont font(percorso, false);
    if (!font.Aperto()) return false;
    Avanzamento(0, primo, ultimo);
    Avanzamento(1, primo, 0);
    for (int c = primo; c <= ultimo; ++c) {
        if (EscPremuto()) return false;
        Avanzamento(1, c, 0);
        double ac = 0;
        CArrayEnti l1, l2, forma;
        FormaGlifo(font, c, passo, forma, &ac, &l1, &l2);
        Anteprima(l1);
        double tabella[256] = {};
        for (int j = primo; j <= ultimo; ++j) {
            CArrayEnti formaJ;
            FormaGlifo(font, j, passo, formaJ, nullptr, nullptr, nullptr);
            double m = 1e300;
            for (INT_PTR x = 0; x < forma.GetSize(); ++x)
                for (INT_PTR y = 0; y < formaJ.GetSize(); ++y)
                    m = std::min(m, DistanzaOrizzontaleElementi(forma[x]->geometria, formaJ[y]->geometria, 0.5));
            // The smallest gap is taken back as a negative correction: with an advance of 10, a
            // gap of 3 gives -3, while a gap of 12 exceeds the advance and gives 0. When either
            // shape is empty m stays at 1e300, which also gives 0.
            tabella[j] = std::fabs(m) > ac ? 0.0 : -m;
            EliminaTuttiEnti(formaJ);
        }
        // Advance and geometry go back as they were read and only the table is new, so later
        // rounds still compare the same shapes.
        font.ScriviCarattere(c, ac, &l1, &l2, tabella, 0.0);
        EliminaTuttiEnti(l1);
        EliminaTuttiEnti(l2);
        EliminaTuttiEnti(forma);
    }
    return true;
}

// On failure motivoFallimento is 1 for Esc, 2 when "I" gives no usable height, 3 when a font or
// the temporary file cannot be used, and 4 when the result cannot be put in place.
bool CConversioneTTF::Converti(const char* faccia, const char* destinazione, int spaziatura, double H, int primo,
                               int ultimo, double tolleranza, double p, bool grassetto, bool corsivo, bool piatto)
{
    motivoFallimento = 0;
    CDC dc;
    CFont font;
    if (!dc.CreateCompatibleDC(nullptr) ||
        !font.CreateFont(-96, 0, 0, 0, grassetto ? 700 : 400, corsivo ? 1 : 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, faccia)) {
        motivoFallimento = 3;
        return false;
    }
    CFont* vecchio = dc.SelectObject(&font);
    const CString temporaneo = NomeFileTemporaneo(nullptr, "f3d");
    bool risultato = false;
    const double h = ConvertiCarattere(temporaneo, 'I', 'I', &dc, tolleranza, p, 1.0, false, true, lineaCentrale, 0.0);
    if (h < 0) {
        motivoFallimento = 1;
    } else if (h < PASSO_MINIMO) {
        // A face whose "I" has no outline gives no scale.
        motivoFallimento = 2;
    } else {
        Avanzamento(2, 0, 0);
        // Makes "I" as tall as H: measured 72 with H = 10, the scale is 10 / 72, about 0.139. With
        // H near 0 the capital becomes 1 high.
        const double s = std::fabs(H) >= PASSO_MINIMO ? std::fabs(H / h) : std::fabs(1 / h);
        // The measuring run made the file with pitch 0, and an existing file keeps its own pitch.
        // It has to go so that the next call can create it anew with pitch H.
        DeleteFile(temporaneo);
        double r = ConvertiCarattere(temporaneo, ' ', ' ', &dc, tolleranza, p, s, false, piatto, lineaCentrale, H);
        bool aperto = GetFileAttributes(temporaneo) != INVALID_FILE_ATTRIBUTES;
        if (r == -1.0) motivoFallimento = 1;
        else if (!aperto) motivoFallimento = 3;
        else {
            r = ConvertiCarattere(temporaneo, primo, ultimo, &dc, tolleranza, p, s, true, piatto, lineaCentrale, H);
            if (r < 0) motivoFallimento = 1;
        }
        if (motivoFallimento == 0) {
            bool spaziato = true;
            if (spaziatura == SPAZIATURA_FISSA) spaziato = SpaziaturaFissa(temporaneo, primo, ultimo);
            else if (spaziatura == SPAZIATURA_AUTOMATICA) spaziato = SpaziaturaAutomatica(temporaneo, primo, ultimo, tolleranza);
            if (!spaziato) motivoFallimento = EscPremuto() ? 1 : 3;
        }
        if (motivoFallimento == 0) {
            // The finished font is copied beside the target and renamed over it.
            const CString accanto = CString(destinazione) + ".nuovo~";
            // Copying into the target's folder first keeps the rename on one volume, so a failed
            // copy leaves the old font as it was.
            if (CopyFile(temporaneo, accanto, FALSE) && MoveFileEx(accanto, destinazione, MOVEFILE_REPLACE_EXISTING)) {
                risultato = true;
            } else {
                DeleteFile(accanto);
                motivoFallimento = 4;
                MostraUltimoErrore();
            }
        }
        Avanzamento(3, 0, 0);
    }
    DeleteFile(temporaneo);
    // The font is destroyed before the device context, and GDI cannot delete a font that is still
    // selected, so the former one goes back first.
    dc.SelectObject(vecchio);
    return risultato;
}
