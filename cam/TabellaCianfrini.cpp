// The bevel table file "chamfer.txt": reading, order, keys and writing.
#include "cam/TabellaCianfrini.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/Percorsi.h"
#include "geometry/Testi.h"
#include "integration/ServiziSistema.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/core/InfoFile.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

namespace {

// Up to eight comma-separated reals, as a scan that stops at the first one missing; how many.
int LeggiNumeriCianfrini(const char* p, double* valori)
{
    int n = 0;
    while (n < 8) {
        int consumati = 0;
        const double v = LeggiNumeroC(p, &consumati);
        if (consumati == 0) break;
        valori[n++] = v;
        p += consumati;
        if (*p != ',') break;
        ++p;
    }
    return n;
}

int ConfrontaNumeriCianfrini(double a, double b)
{
    if (std::fabs(a - b) < 0.0002) return 0;
    return a < b ? -1 : 1;
}

// Negative: a before b.
int ConfrontaRigheTabella(const RigaCianfrino& a, const RigaCianfrino& b)
{
    if (int c = std::strcmp(a.materiale, b.materiale)) return c;
    if (int c = std::strcmp(a.intensita, b.intensita)) return c;
    if (int c = std::strcmp(a.tipo, b.tipo)) return c;
    if (int c = ConfrontaNumeriCianfrini(a.spessore, b.spessore)) return c;
    return ConfrontaNumeriCianfrini(a.angolo, b.angolo);
}

} // namespace

CString CTabellaCianfrini::PercorsoDaScrivere() { return PercorsoFileDBTornex("chamfer.txt", true); }

CString CTabellaCianfrini::Percorso() { return PercorsoFileDBTornex("chamfer.txt", false); }

int CTabellaCianfrini::LeggiTabellaCianfrini(int) { return Leggi(Percorso()); }

int CTabellaCianfrini::Leggi(const char* percorso)
{
    righe.clear();
    righeScartate = 0;
    RigaCianfrino nessuno;
    nessuno.intensita.Format("(%s)", TraduciTesto("Nessuno").GetString());
    righe.push_back(nessuno);

    // No file yet (a fresh install): an empty table, which the editor's OK then creates.
    if (!PercorsoEsiste(percorso)) {
        OrdinaTabellaCianfrini();
        return Conta();
    }
    CLettoreTesto file;
    if (EUnaCartella(percorso) || !file.Apri(percorso)) {
        CString testo;
        testo.Format("%s\n\n%s", TraduciTesto("Impossibile aprire il file").GetString(), percorso);
        MessageBox(nullptr, testo, TraduciTesto("Cianfrino"), MB_OK | MB_ICONINFORMATION);
        return Conta();
    }
    RigaCianfrino nuova;
    CString riga;
    while (file.LeggiRiga(riga)) {
        // Blanks, backspaces and line ends off both ends.
        riga.Trim(" \b\r\n\t");
        const int n = riga.GetLength();
        if (n == 0) continue;
        const char* s = riga.GetString();
        if (s[n - 1] == '"') {
            const char* separatore = std::strstr(s, "\",\"");
            if (!separatore) continue;
            const int dove = static_cast<int>(separatore - s);
            nuova.materiale = riga.Mid(1, dove - 1);
            nuova.tipo = riga.Mid(dove + 3, n - 1 - (dove + 3));
            continue;
        }
        const int primo = riga.Find('"');
        const int ultimo = riga.ReverseFind('"');
        if (primo < 0 || ultimo <= primo) continue;
        const char* virgola = std::strchr(s + ultimo, ',');
        if (!virgola) continue;
        double v[8] = {};
        const int letti = LeggiNumeriCianfrini(virgola + 1, v);
        if (letti < 7) continue;
        if (Conta() >= MASSIMO_RIGHE) {
            ++righeScartate;
            continue;
        }
        RigaCianfrino r = nuova;
        r.intensita = riga.Mid(primo + 1, ultimo - primo - 1);
        r.spessore = v[0];
        r.angolo = std::fabs(v[1]);
        r.a1 = v[2];
        r.a2 = v[3];
        r.k2a1 = v[4];
        r.k2a2 = v[5];
        r.attacco = v[6];
        r.raggio = letti >= 8 ? v[7] : 0;
        righe.push_back(r);
        // The next value line without its own name line keeps these texts, as the file's reader
        // always did.
    }
    if (righeScartate > 0) {
        CString testo;
        testo.Format("%s\n\n%s", TraduciTesto("Troppe righe nella tabella").GetString(), percorso);
        MessageBox(nullptr, testo, TraduciTesto("Cianfrino"), MB_OK | MB_ICONEXCLAMATION);
    }
    OrdinaTabellaCianfrini();
    return Conta();
}

void CTabellaCianfrini::OrdinaTabellaCianfrini()
{
    if (righe.size() < 3) return;
    // The exchange sort itself: the tolerance makes "equal" intransitive, which a library sort
    // may not be given. The table is bounded, so the quadratic pass is too.
    const size_t n = righe.size();
    for (size_t i = 1; i + 1 < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (ConfrontaRigheTabella(righe[i], righe[j]) > 0) std::swap(righe[i], righe[j]);
}

CString CTabellaCianfrini::ChiaveCianfrino(int riga) const
{
    if (riga < 0 || riga >= Conta()) return CString();
    const RigaCianfrino& r = righe[static_cast<size_t>(riga)];
    CString chiave;
    chiave.Format("%s %s %s", r.materiale.GetString(), r.intensita.GetString(), r.tipo.GetString());
    return chiave;
}

bool CTabellaCianfrini::TestoAmmesso(const CString& testo)
{
    return testo.Find('"') < 0 && testo.Find('\n') < 0 && testo.Find('\r') < 0;
}

bool CTabellaCianfrini::Scrivi(const char* percorso) const
{
    for (size_t i = 1; i < righe.size(); ++i) {
        const RigaCianfrino& r = righe[i];
        if (!TestoAmmesso(r.materiale) || !TestoAmmesso(r.intensita) || !TestoAmmesso(r.tipo)) return false;
    }
    // A data folder not made yet is made now; what cannot be made fails below.
    PreparaCartella(CartellaDiPercorso(percorso));
    CScrittoreTesto file;
    if (!file.Apri(percorso)) return false;
    for (size_t i = 1; i < righe.size(); ++i) {
        const RigaCianfrino& r = righe[i];
        file.Scrivi("\"%s\",\"%s\"\n", r.materiale.GetString(), r.tipo.GetString());
        file.Scrivi("\"%s\",%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g\n", r.intensita.GetString(), r.spessore,
                    r.angolo, r.a1, r.a2, r.k2a1, r.k2a2, r.attacco, r.raggio);
    }
    return file.Chiudi();
}
