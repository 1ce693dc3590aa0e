#include "platform/com/FinestraComponente.h"

#include <cstring>
#include <string>

#include "platform/ui/CDialog.h"
#include "platform/ui/ProvaDialoghi.h"

CString CFinestraComponente::Testo(int id) const
{
    const int n = m_f.LeggiTesto(m_f.finestra, id, nullptr, 0);
    if (n <= 0) return CString();
    std::string buffer(static_cast<size_t>(n) + 1, '\0');
    const int letti = m_f.LeggiTesto(m_f.finestra, id, buffer.data(), n + 1);
    return CString(buffer.data(), letti < n ? letti : n);
}

BOOL FinestraModaleOspite(const FinestraComponente* finestra)
{
    if (!finestra || !finestra->finestra) return FALSE;
    CFinestraComponente vista(*finestra);
    return AffidaFinestraModale(vista, finestra->idModello) ? TRUE : FALSE;
}

void FinestraModaleOspiteChiusa(UINT idModello, INT_PTR risultato)
{
    CWnd nessuna;
    FinestraModaleChiusa(nessuna, idModello, risultato);
}

namespace {

CWnd& FinestraDi(void* f) { return *static_cast<CWnd*>(f); }

void CliccaComponente(void* f, int id) { CliccaControllo(FinestraDi(f), id); }
BOOL PremiComponente(void* f, int vk, BOOL shift, BOOL ctrl, BOOL alt)
{
    return PremiTasto(FinestraDi(f), vk, shift != FALSE, ctrl != FALSE, alt != FALSE) ? TRUE : FALSE;
}
int LeggiTestoComponente(void* f, int id, char* testo, int dimensione)
{
    const CString t = TestoControllo(FinestraDi(f), id);
    if (testo && dimensione > 0) {
        const int n = t.GetLength() < dimensione - 1 ? t.GetLength() : dimensione - 1;
        std::memcpy(testo, t.GetString(), static_cast<size_t>(n));
        testo[n] = '\0';
    }
    return t.GetLength();
}
void ScriviTestoComponente(void* f, int id, const char* testo) { ImpostaTestoControllo(FinestraDi(f), id, testo); }
BOOL ScegliComponente(void* f, int id, int indice) { return ScegliVoce(FinestraDi(f), id, indice) ? TRUE : FALSE; }
BOOL ImmagineComponente(void* f, const char* percorso)
{
    return SalvaImmagineFinestra(FinestraDi(f), percorso) ? TRUE : FALSE;
}
void TerminaComponente(void* f, INT_PTR risultato)
{
    if (auto* d = dynamic_cast<CDialog*>(&FinestraDi(f))) d->EndDialog(static_cast<int>(risultato));
}
BOOL TerminataComponente(void* f)
{
    auto* d = dynamic_cast<CDialog*>(&FinestraDi(f));
    return !d || d->Terminato() ? TRUE : FALSE;
}
BOOL SelezionatoComponente(void* f, int id) { return FinestraDi(f).IsDlgButtonChecked(id) ? TRUE : FALSE; }
BOOL AbilitatoComponente(void* f, int id)
{
    CWnd* c = FinestraDi(f).GetDlgItem(id);
    return c && c->IsWindowEnabled() ? TRUE : FALSE;
}

} // namespace

void CollegaFinestreModali(BOOL (*apri)(const FinestraComponente*), void (*chiudi)(UINT, INT_PTR))
{
    if (!apri) return;
    GestoreFinestreModali g;
    g.apri = [apri](CWnd& finestra, UINT id) {
        CString titolo;
        finestra.GetWindowText(titolo);
        const FinestraComponente f{&finestra,          id,
                                   titolo.GetString(), CliccaComponente,
                                   PremiComponente,    LeggiTestoComponente,
                                   ScriviTestoComponente, ScegliComponente,
                                   ImmagineComponente, TerminaComponente,
                                   TerminataComponente, SelezionatoComponente,
                                   AbilitatoComponente};
        return apri(&f) != FALSE;
    };
    if (chiudi) g.chiudi = [chiudi](CWnd&, UINT id, INT_PTR risultato) { chiudi(id, risultato); };
    ImpostaGestoreFinestreModali(std::move(g));
}
