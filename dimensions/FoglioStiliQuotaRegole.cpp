/*
 * Turns the dimension-style sheet's box texts, check states and spin steps into style values and
 * back, and keeps the five layer rows in step with the style. Empty text becomes a not-set value
 * on reading, and not-set values become empty text on showing, so an untouched box survives the
 * round trip. RigheLivelliQuota holds its own copy of the row flags and layer numbers: Carica
 * fills it from the style, and the later changes write both the copy and the style. Carica has to
 * run first, because the changes and Selezione work on what it loaded.
 */
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "dimensions/FoglioStiliQuota.h"
#include "geometry/FormatoNumeri.h"
#include "platform/ui/Messaggi.h"

namespace {

constexpr int kCodiceMinimo = 32;
constexpr int kCodiceMassimo = 127;

// The leading integer of a trimmed text, bounded to int; 0 when there is none.
long LeggiIntero(const CString& testo)
{
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would turn
    // a good number into a limit.
    errno = 0;
    const long v = std::strtol(testo.GetString(), nullptr, 10);
    if (errno == ERANGE) return v < 0 ? -2147483647L : 2147483647L;
    // Where long is 64 bits wide, a value can exceed int without ERANGE; this clamp keeps the
    // callers' casts to int exact.
    return std::clamp(v, -2147483647L, 2147483647L);
}

CString Intero(int v)
{
    CString t;
    t.Format("%i", v);
    return t;
}

BYTE CodiceDaTesto(const char* testo) { return static_cast<BYTE>(LeggiCodiceSimboloQuota(testo)); }

} // namespace

double LeggiNumeroCampoQuota(const char* testo)
{
    CString t(testo ? testo : "");
    // Inner spaces go too, so "1 250" is read as 1250.
    t.Remove(' ');
    if (t.IsEmpty()) return STILE_REALE_NON_DEFINITO;
    return TestoInNumero(t);
}

int LeggiInteroCampoQuota(const char* testo)
{
    CString t(testo ? testo : "");
    t.Trim();
    if (t.IsEmpty()) return STILE_INTERO_NON_DEFINITO;
    return static_cast<int>(LeggiIntero(t));
}

int LeggiCodiceSimboloQuota(const char* testo)
{
    CString t(testo ? testo : "");
    t.Trim();
    if (t.IsEmpty()) return STILE_FLAG_NON_DEFINITO;
    // The field is one byte: a typed 300 must not wrap round to 44.
    return static_cast<int>(std::clamp(LeggiIntero(t), 0L, 255L));
}

CString TestoCampoStileQuota(const CStileQuota& s, CampoStileQuota campo)
{
    switch (campo) {
    case CampoStileQuota::AltezzaCaratteri:
        // Zero and the negative not-set value both leave the box empty.
        return s.altezzaCaratteri > 0 ? FormattaNumero(s.altezzaCaratteri, true) : CString();
    case CampoStileQuota::ScalaMisure:
        return s.scalaMisure > 0 ? FormattaNumeroDecimali(s.scalaMisure, -1, true, false) : CString();
    case CampoStileQuota::Decimali:
        // No decimals is a real choice: only the not-set value leaves the box empty.
        return s.decimali >= 0 ? Intero(s.decimali) : CString();
    case CampoStileQuota::AltezzaFreccia:
        return s.altezzaFreccia > 0 ? FormattaNumero(s.altezzaFreccia, true) : CString();
    case CampoStileQuota::CodiceDiametro:
        return s.codiceDiametro != STILE_FLAG_NON_DEFINITO ? Intero(s.codiceDiametro) : CString();
    case CampoStileQuota::CodiceGradi:
        return s.codiceGradi != STILE_FLAG_NON_DEFINITO ? Intero(s.codiceGradi) : CString();
    case CampoStileQuota::CodicePrimi:
        return s.codicePrimi != STILE_FLAG_NON_DEFINITO ? Intero(s.codicePrimi) : CString();
    case CampoStileQuota::CodiceSecondi:
        return s.codiceSecondi != STILE_FLAG_NON_DEFINITO ? Intero(s.codiceSecondi) : CString();
    case CampoStileQuota::DistanzaTesto:
        return s.distanzaTesto > 0 ? FormattaNumero(s.distanzaTesto, true) : CString();
    case CampoStileQuota::DistanzaAccorcia:
        // The distance shows when the shortening flag is 0 or 1; a not-set flag hides it even if a
        // positive distance is stored.
        return s.accorciaLinee != STILE_FLAG_NON_DEFINITO && s.distanzaAccorcia > 0
                   ? FormattaNumero(s.distanzaAccorcia, true)
                   : CString();
    }
    return CString();
}

void ScriviCampoStileQuota(CStileQuota& s, CampoStileQuota campo, const char* testo)
{
    switch (campo) {
    case CampoStileQuota::AltezzaCaratteri: s.altezzaCaratteri = LeggiNumeroCampoQuota(testo); break;
    case CampoStileQuota::ScalaMisure: s.scalaMisure = LeggiNumeroCampoQuota(testo); break;
    case CampoStileQuota::Decimali: s.decimali = LeggiInteroCampoQuota(testo); break;
    case CampoStileQuota::AltezzaFreccia: s.altezzaFreccia = LeggiNumeroCampoQuota(testo); break;
    case CampoStileQuota::CodiceDiametro: s.codiceDiametro = CodiceDaTesto(testo); break;
    case CampoStileQuota::CodiceGradi: s.codiceGradi = CodiceDaTesto(testo); break;
    case CampoStileQuota::CodicePrimi: s.codicePrimi = CodiceDaTesto(testo); break;
    case CampoStileQuota::CodiceSecondi: s.codiceSecondi = CodiceDaTesto(testo); break;
    case CampoStileQuota::DistanzaTesto: s.distanzaTesto = LeggiNumeroCampoQuota(testo); break;
    case CampoStileQuota::DistanzaAccorcia: s.distanzaAccorcia = LeggiNumeroCampoQuota(testo); break;
    }
    // Set on every write, even when the text gives the value already stored.
    s.modificato = 1;
}

int ValoreCasellaQuota(int statoCasella) { return statoCasella == static_cast<int>(BST_CHECKED) ? 1 : 0; }

int StatoCasellaQuota(int valore)
{
    // Must come before the zero test, since not set is itself nonzero and would otherwise show as
    // checked.
    if (valore == STILE_FLAG_NON_DEFINITO) return static_cast<int>(BST_INDETERMINATE);
    return valore == 0 ? static_cast<int>(BST_UNCHECKED) : static_cast<int>(BST_CHECKED);
}

int PassoCodiceSimbolo(int corrente, int delta)
{
    // A positive delta lowers the code. The subtraction is done in long long so that extreme
    // values cannot overflow before the clamp: 127 with delta -1 gives 128, held at 127, and a
    // not-set 2 with delta 1 gives 1, raised to 32.
    const long long v = static_cast<long long>(corrente) - delta;
    return static_cast<int>(std::clamp<long long>(v, kCodiceMinimo, kCodiceMassimo));
}

void RigheLivelliQuota::Carica(CStileQuota& stile, const CArrayLivelli* livelli)
{
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        m_uso[r] = stile.usaLivello[r];
        m_numero[r] = stile.livello[r];
    }
    m_uguale = stile.livelloUnico;
    m_disponibili.clear();
    m_conLivelli = livelli != nullptr;
    if (livelli) {
        for (INT_PTR i = 0; i < livelli->GetSize(); ++i) {
            const CLivello* l = livelli->GetAt(i);
            if (l && l->numero >= 0 && l->Selezionabile(nullptr)) m_disponibili.push_back(l->numero);
        }
        // A layer this document lacks cannot be used: the combo falls back to the first layer.
        for (int r = 0; r < GRUPPI_QUOTA; ++r) {
            // A not-set number has no layer to look for, and with no usable layers there is
            // nothing to check against, so the row keeps its flag.
            if (m_numero[r] == STILE_INTERO_NON_DEFINITO || m_disponibili.empty()) continue;
            if (std::find(m_disponibili.begin(), m_disponibili.end(), m_numero[r]) == m_disponibili.end())
                m_uso[r] = 0;
        }
    }
    // Runs after the layer check so that a flag cleared there is what spreads. With equal rows,
    // row 0 wins: the first pass copies its flag to all the others, and the later passes change
    // nothing.
    for (int r = 0; r < GRUPPI_QUOTA; ++r) PropagaUso(stile, r);
}

void RigheLivelliQuota::PropagaUso(CStileQuota& stile, int riga)
{
    // Only 1 ties the rows together; 0 and not set both leave them independent.
    if (m_uguale != 1) return;
    for (int r = 0; r < GRUPPI_QUOTA; ++r) {
        m_uso[r] = m_uso[riga];
        stile.usaLivello[r] = m_uso[riga];
    }
}

void RigheLivelliQuota::CambiaUso(CStileQuota& stile, int riga, int statoCasella)
{
    if (!ValidaRiga(riga)) return;
    m_uso[riga] = ValoreCasellaQuota(statoCasella);
    stile.usaLivello[riga] = m_uso[riga];
    PropagaUso(stile, riga);
    stile.modificato = 1;
}

void RigheLivelliQuota::CambiaLivello(CStileQuota& stile, int riga, int numero)
{
    if (!ValidaRiga(riga)) return;
    m_numero[riga] = numero;
    stile.livello[riga] = numero;
    // The number spreads just as the use flag does, to the rows and the style alike, so equal rows
    // share one layer.
    if (m_uguale == 1) {
        for (int r = 0; r < GRUPPI_QUOTA; ++r) {
            m_numero[r] = numero;
            stile.livello[r] = numero;
        }
    }
    stile.modificato = 1;
}

void RigheLivelliQuota::CambiaUguale(CStileQuota& stile, int statoCasella)
{
    // Stored before the calls below, which spread row 0 only when they find it equal to 1.
    // Clearing the box leaves the rows with the values they have.
    m_uguale = ValoreCasellaQuota(statoCasella);
    if (m_uguale == 1) {
        // Row 0 is the model for the others. Its flag is turned back into a check state because
        // CambiaUso expects one, and a not-set flag becomes unchecked.
        CambiaUso(stile, 0, m_uso[0] == 1 ? static_cast<int>(BST_CHECKED) : static_cast<int>(BST_UNCHECKED));
        CambiaLivello(stile, 0, m_numero[0]);
    }
    stile.livelloUnico = m_uguale;
    stile.modificato = 1;
}

int RigheLivelliQuota::Selezione(int riga) const
{
    if (!ValidaRiga(riga) || m_disponibili.empty()) return -1;
    if (m_numero[riga] == STILE_INTERO_NON_DEFINITO) return -1;
    const auto it = std::find(m_disponibili.begin(), m_disponibili.end(), m_numero[riga]);
    // A number missing from the list selects the first entry without altering the stored number:
    // with layers 0, 3 and 7, number 7 gives index 2 and number 5 gives index 0.
    return it == m_disponibili.end() ? 0 : static_cast<int>(it - m_disponibili.begin());
}
