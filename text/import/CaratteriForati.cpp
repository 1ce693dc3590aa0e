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

void LeggiDescrizioneForature(const std::vector<CString>& righe, DescrizioneForature& d)
{
    CString nome, ultimoNome;
    int fontCorrente = 0;
    for (size_t i = 0; i < righe.size(); ++i) {
        const CString& riga = righe[i];
        if (IniziaCon(riga, "NomeFNT :")) {
            nome = riga.GetLength() > COLONNA_VALORE ? Ripulito(riga.Mid(COLONNA_VALORE)) : CString();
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

std::vector<CProfilo*> TrovaSegniTondi(const CArrayProfili& profili, const CriteriSegnoTondo& criteri)
{
    std::vector<CProfilo*> ordinati;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i)
        if (profili[i] && profili[i]->Chiuso) ordinati.push_back(profili[i]);
    std::stable_sort(ordinati.begin(), ordinati.end(), [](CProfilo* a, CProfilo* b) {
        return a->Ingombro.LatoMaggiore() < b->Ingombro.LatoMaggiore();
    });
    std::vector<CProfilo*> segni;
    const double limiteAltezza = criteri.dimensioneNominale / 5;
    for (CProfilo* p : ordinati) {
        if (segni.size() >= 2) break;
        if (p->GetSize() <= criteri.membriMinimi) continue;
        bool corti = true;
        for (INT_PTR k = 0; k < p->GetSize() && corti; ++k) {
            CEnte* e = p->GetAt(k);
            if (e->Tipo() != ENTE_ARCO && e->geometria.lunghezza > criteri.lunghezzaMassima) corti = false;
        }
        if (!corti) continue;
        const CQuadrotto& q = p->Ingombro;
        const double dx = p->Baricentro.x - q.CentroX(), dy = p->Baricentro.y - q.CentroY();
        if (std::sqrt(dx * dx + dy * dy) >= 1.0) continue;
        if (std::fabs(q.Larghezza() - q.Altezza()) >= 1.0) continue;
        if (q.Altezza() >= limiteAltezza) continue;
        segni.push_back(p);
    }
    return segni;
}
