/*
 * Shows the counts of a drawing and, on "Calcola", measures its profiles and derives perimeter,
 * area and weight. Calcola gets the profiles from the document, MisuraProfili sums them with holes
 * taken off, and the Mostra methods and CalcolaPeso divide the stored sums by the chosen unit. The
 * three unit members are indexes into the divisor tables; while one is negative its unit has not
 * been loaded, so nothing is shown with it and nothing is written back. Thickness and specific
 * weight are also kept in the document, and the destructor saves units and texts in the profile.
 */
#include "options/Statistiche.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "document/CVantrelDoc.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "options/PaginaOpzioni.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "profiles/CProfilo.h"

namespace {

constexpr int IDC_ST_APERTI = 1055, IDC_ST_CHIUSI = 1056, IDC_ST_PERIMETRO = 1057, IDC_ST_AREA = 1058,
              IDC_ST_PESO = 1061, IDC_ST_SPESSORE = 1135, IDC_ST_PESO_SPECIFICO = 1238, IDC_ST_UNITA_PERIMETRO = 1239,
              IDC_ST_UNITA_AREA = 1240, IDC_ST_UNITA_PESO = 1241, IDC_ST_CALCOLA = 4, IDC_ST_3D = 3;

// Indexed by the selection of the unit combos, so each table must keep the order of the strings
// OnInitDialog adds. The area divisors are squares of lengths: an area of 5000000 under the second
// entry, 1e6, shows 5.
constexpr double kDivisoriPerimetro[4] = {1, 10, 1000, 1000000};
constexpr double kDivisoriArea[3] = {1, 1e6, 1e12};
constexpr double kDivisoriPeso[4] = {1, 10, 100, 1000};

// The id of the value control is also the key under which its text is found in m_testi.
struct RigaConteggio
{
    int valore, etichetta;
    const char* testo;
};
constexpr RigaConteggio kConteggi[] = {
    {1049, 1242, "Punti"},     {1050, 1243, "Segmenti"}, {1051, 1244, "Rette"},    {1052, 1245, "Archi"},
    {1053, 1246, "Cerchi"},    {1054, 1247, "Curve"},    {1059, 1248, "Quote"},    {1060, 1249, "Blocchi"},
    {1062, 1259, "Campiture"}, {1063, 1260, "Testi"},    {1033, 1338, "Lato (X)"}, {1034, 1339, "Lato (Y)"},
    {1064, 1261, "Lunghezze"},
};
struct RigaMisura
{
    int valore, etichetta;
    const char* testo;
};
// Calcola enables these labels by their numbers, 1250 to 1256, so a number changed here must be
// changed there too.
constexpr RigaMisura kMisure[] = {{IDC_ST_APERTI, 1250, "Profili Aperti"}, {IDC_ST_CHIUSI, 1251, "Profili Chiusi"},
                                  {IDC_ST_PERIMETRO, 1252, "Perimetro"},    {IDC_ST_AREA, 1253, "Area"},
                                  {IDC_ST_SPESSORE, 1254, "Spessore"},      {IDC_ST_PESO_SPECIFICO, 1255, "Peso specifico"},
                                  {IDC_ST_PESO, 1256, "Peso"}};

ModelloDialogo ModelloStatistiche()
{
    ModelloDialogo m = CreaModelloDialogo(236, "Statistiche", 330, 250, STILE_DIALOGO_MODALE);
    int y = 7;
    for (const RigaConteggio& r : kConteggi) {
        AggiungiVisibile(m, "Static", r.testo, r.etichetta, 7, y, 60, 8, 0);
        AggiungiVisibile(m, "Static", "", r.valore, 70, y, 90, 8, 0);
        y += 12;
    }
    AggiungiVisibile(m, "Static", "(n) = Enti selezionati", IDC_STATIC, 7, y + 4, 150, 8, 0);
    y = 7;
    for (const RigaMisura& r : kMisure) {
        AggiungiVisibile(m, "Static", r.testo, r.etichetta, 170, y + 2, 60, 8, 0);
        // These two are typed by the user and feed CalcolaPeso; the other measures are results and
        // get plain text controls.
        if (r.valore == IDC_ST_SPESSORE || r.valore == IDC_ST_PESO_SPECIFICO)
            AggiungiVisibile(m, "Edit", "", r.valore, 232, y, 50, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
        else AggiungiVisibile(m, "Static", "", r.valore, 232, y + 2, 50, 8, 0);
        y += 16;
    }
    const DWORD combo = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    // The multipliers 2, 3 and 6 are the positions of perimeter, area and weight in kMisure, which
    // places each combo beside its row (39, 55 and 103). Reordering that table means changing
    // them.
    AggiungiVisibile(m, "ComboBox", "", IDC_ST_UNITA_PERIMETRO, 285, 7 + 2 * 16, 40, 80, combo);
    AggiungiVisibile(m, "ComboBox", "", IDC_ST_UNITA_AREA, 285, 7 + 3 * 16, 40, 80, combo);
    AggiungiVisibile(m, "ComboBox", "", IDC_ST_UNITA_PESO, 285, 7 + 6 * 16, 40, 80, combo);
    AggiungiVisibile(m, "Button", "Calcola", IDC_ST_CALCOLA, 170, 130, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "3D", IDC_ST_3D, 225, 130, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "OK", IDOK, 210, 228, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 270, 228, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

CComboBox& ComboStatistiche(CWnd& d, int id) { return *static_cast<CComboBox*>(d.GetDlgItem(id)); }

CString ConSeparatore(const char* formato, double v)
{
    CString t;
    t.Format(formato, v);
    return DecimaleInMostra(t);
}

} // namespace

// Holes are subtracted by flipping the sign of a profile once for each closed profile around it.
// An outline of 100 with a hole of 20 and an island of 5 inside the hole gets the signs +, - and
// +, so the area is 85. The caller's array is left in the new order, largest first.
MisureProfili MisuraProfili(CArray<CProfilo*, CProfilo*>& profili)
{
    MisureProfili m;
    const INT_PTR n = profili.GetSize();
    // Largest first: a containing profile always comes before what it contains.
    std::vector<CProfilo*> ordine(profili.GetData(), profili.GetData() + n);
    // The areas are compared without their sign, and profiles of equal area keep their former
    // order.
    std::stable_sort(ordine.begin(), ordine.end(),
                     [](const CProfilo* a, const CProfilo* b) { return std::fabs(a->Area) > std::fabs(b->Area); });
    for (INT_PTR i = 0; i < n; ++i) profili[i] = ordine[static_cast<size_t>(i)];
    std::vector<int> segno(static_cast<size_t>(n), 1);
    std::vector<CPuntoXYZ> inizio(static_cast<size_t>(n));
    std::vector<bool> haInizio(static_cast<size_t>(n));
    // Read after the sorting, so that an index means the same profile in all the arrays.
    for (INT_PTR i = 0; i < n; ++i) haInizio[static_cast<size_t>(i)] = profili[i]->PuntoIniziale(inizio[static_cast<size_t>(i)]);
    // Candidates for lying inside a profile: those whose left edge falls within its extents,
    // found by a binary search rather than a walk over every later profile.
    std::vector<std::pair<double, INT_PTR>> perSinistra(static_cast<size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) perSinistra[static_cast<size_t>(i)] = {profili[i]->Ingombro.xmin, i};
    std::sort(perSinistra.begin(), perSinistra.end());
    for (INT_PTR i = 0; i < n; ++i) {
        CProfilo* p = profili[i];
        if (p->Chiuso) {
            ++m.chiusi;
            // The sign is final by now: only profiles earlier in the order can flip it, and they
            // have all been handled.
            m.area += segno[static_cast<size_t>(i)] * std::fabs(p->Area);
            // The index -1 sorts before any real one, so profiles whose left edge coincides with
            // this one's are found as well.
            auto da = std::lower_bound(perSinistra.begin(), perSinistra.end(), std::make_pair(p->Ingombro.xmin, INT_PTR(-1)));
            for (auto it = da; it != perSinistra.end() && it->first <= p->Ingombro.xmax; ++it) {
                const INT_PTR j = it->second;
                // Skips the profile itself and those before it, which are at least as large and
                // already counted.
                if (j <= i) continue;
                CProfilo* q = profili[j];
                // The comparison of extents rules out most candidates before the test on the
                // outline itself. After it the starting point alone decides, and a profile without
                // one is never flipped.
                if (q->Area == 0 || !p->Ingombro.ContieneQuadrotto(q->Ingombro, 0)) continue;
                if (haInizio[static_cast<size_t>(j)] && p->ContienePunto(inizio[static_cast<size_t>(j)]))
                    segno[static_cast<size_t>(j)] = -segno[static_cast<size_t>(j)];
            }
        } else {
            ++m.aperti;
        }
        // Open and closed profiles both add to the perimeter, and holes add to it as well instead
        // of being subtracted.
        m.perimetro += p->Perimetro;
    }
    return m;
}

CStatistiche::CStatistiche(CWnd* pParent) : CDialogoBase(236, pParent)
{
    m_modelloStatistiche = ModelloStatistiche();
    m_modelloInMemoria = &m_modelloStatistiche;
}

CStatistiche::~CStatistiche()
{
    // Only what this opening loaded is written back.
    if (CProfiloApplicazione* app = ProfiloApplicazione()) {
        if (m_msPerimetro >= 0) app->WriteProfileInt("Statistiche", "msPerimetro", m_msPerimetro);
        if (m_msArea >= 0) app->WriteProfileInt("Statistiche", "msArea", m_msArea);
        if (m_msPeso >= 0) app->WriteProfileInt("Statistiche", "msPeso", m_msPeso);
        if (m_testiCaricati) {
            app->WriteProfileString("Statistiche", "PesoSpecifico", m_testi[IDC_ST_PESO_SPECIFICO]);
            app->WriteProfileString("Statistiche", "Spessore", m_testi[IDC_ST_SPESSORE]);
        }
    }
    LiberaProfili();
}

// The dialog owns the profiles. Emptying the array after the deletions lets Calcola fill it again
// and keeps the destructor from deleting them twice.
void CStatistiche::LiberaProfili()
{
    for (INT_PTR i = 0; i < m_profili.GetSize(); ++i) delete m_profili[i];
    m_profili.RemoveAll();
}

BOOL CStatistiche::OnInitDialog()
{
    m_riempiendoStatistiche = true;
    CDialogoBase::OnInitDialog();
    for (const RigaConteggio& r : kConteggi) {
        // A count without text keeps its row but shows the label disabled.
        const CString& t = m_testi[r.valore];
        SetDlgItemText(r.valore, t);
        GetDlgItem(r.etichetta)->EnableWindow(!t.IsEmpty());
    }
    for (const RigaMisura& r : kMisure) GetDlgItem(r.etichetta)->EnableWindow(FALSE);
    for (const char* s : {"X1", "X10", "X1000", "X1000000"}) ComboStatistiche(*this, IDC_ST_UNITA_PERIMETRO).AddString(s);
    for (const char* s : {"X1\xB2", "X1000\xB2", "X1000000\xB2"}) ComboStatistiche(*this, IDC_ST_UNITA_AREA).AddString(s);
    for (const char* s : {"X1", "X10", "X100", "X1000"}) ComboStatistiche(*this, IDC_ST_UNITA_PESO).AddString(s);
    // These controls have no meaning before there are profiles; Calcola enables them once it has
    // some, most of them only if one is closed.
    for (int id : {IDC_ST_UNITA_PERIMETRO, IDC_ST_UNITA_AREA, IDC_ST_UNITA_PESO, IDC_ST_SPESSORE, IDC_ST_PESO_SPECIFICO, IDC_ST_3D})
        GetDlgItem(id)->EnableWindow(FALSE);
    TraduciDialogo(this);
    m_riempiendoStatistiche = false;
    return TRUE;
}

void CStatistiche::Calcola()
{
    // Not enabled again here, so the calculation runs once for each opening of the dialog.
    GetDlgItem(IDC_ST_CALCOLA)->EnableWindow(FALSE);
    LiberaProfili();
    if (!m_pDocumento) return;
    m_pDocumento->OrdinaProfili(m_profili, true, nullptr, nullptr, false);
    if (m_profili.GetSize() == 0) return;
    m_misure = MisuraProfili(m_profili);
    // Filling the two edit fields sends change notifications. Without the flag the first would
    // start CalcolaPeso while the thickness field was still empty.
    m_riempiendoStatistiche = true;
    if (m_misure.aperti > 0) {
        SetDlgItemInt(IDC_ST_APERTI, static_cast<UINT>(m_misure.aperti), TRUE);
        GetDlgItem(1250)->EnableWindow(TRUE);
    }
    if (m_misure.chiusi > 0) {
        SetDlgItemInt(IDC_ST_CHIUSI, static_cast<UINT>(m_misure.chiusi), TRUE);
        GetDlgItem(1251)->EnableWindow(TRUE);
        SetDlgItemText(IDC_ST_AREA, ConSeparatore("%.3f", m_misure.area / 1e6));
    }
    GetDlgItem(IDC_ST_UNITA_PERIMETRO)->EnableWindow(TRUE);
    GetDlgItem(1252)->EnableWindow(TRUE);
    m_msPerimetro = LeggiProfiloIntero("Statistiche", "msPerimetro", 2);
    // An index outside the table, possible in a stored setting, falls back to the default before
    // it is used.
    if (m_msPerimetro < 0 || m_msPerimetro > 3) m_msPerimetro = 2;
    ComboStatistiche(*this, IDC_ST_UNITA_PERIMETRO).SetCurSel(m_msPerimetro);
    // Area and weight exist only for closed profiles. With open ones alone their units stay
    // unloaded, and the destructor does not write them back.
    if (m_misure.chiusi > 0) {
        for (int id : {IDC_ST_3D, IDC_ST_UNITA_AREA, IDC_ST_UNITA_PESO, IDC_ST_SPESSORE, IDC_ST_PESO_SPECIFICO, 1253, 1254,
                       1255, 1256})
            GetDlgItem(id)->EnableWindow(TRUE);
        m_msArea = LeggiProfiloIntero("Statistiche", "msArea", 1);
        if (m_msArea < 0 || m_msArea > 2) m_msArea = 1;
        m_msPeso = LeggiProfiloIntero("Statistiche", "msPeso", 0);
        if (m_msPeso < 0 || m_msPeso > 3) m_msPeso = 0;
        ComboStatistiche(*this, IDC_ST_UNITA_AREA).SetCurSel(m_msArea);
        ComboStatistiche(*this, IDC_ST_UNITA_PESO).SetCurSel(m_msPeso);
        // The drawing's own values come first; a negative specific weight or a thickness below
        // 0.0002 counts as not set, and the last text saved in the profile is used instead.
        CString peso, spessore;
        if (m_pDocumento->pesoSpecifico >= 0) peso = ConSeparatore("%.8g", m_pDocumento->pesoSpecifico);
        else peso = LeggiProfiloStringa("Statistiche", "PesoSpecifico", "");
        if (m_pDocumento->spessoreMateriale >= 0.0002) spessore = ConSeparatore("%.8g", m_pDocumento->spessoreMateriale);
        else spessore = LeggiProfiloStringa("Statistiche", "Spessore", "");
        SetDlgItemText(IDC_ST_PESO_SPECIFICO, peso);
        SetDlgItemText(IDC_ST_SPESSORE, spessore);
        m_testi[IDC_ST_PESO_SPECIFICO] = peso;
        m_testi[IDC_ST_SPESSORE] = spessore;
        m_testiCaricati = true;
        GetDlgItem(IDC_ST_3D)->SetFocus();
        m_riempiendoStatistiche = false;
        CalcolaPeso();
        MostraArea();
    }
    m_riempiendoStatistiche = false;
    MostraPerimetro();
}

void CStatistiche::CalcolaPeso()
{
    // The test on the area unit covers the weight unit too, since Calcola loads the two together.
    if (!m_pDocumento || m_msArea < 0) return;
    CString testoSpessore, testoPeso;
    GetDlgItemText(IDC_ST_SPESSORE, testoSpessore);
    GetDlgItemText(IDC_ST_PESO_SPECIFICO, testoPeso);
    // Kept even if the text cannot be evaluated, because the destructor saves the texts as they
    // were typed.
    m_testi[IDC_ST_SPESSORE] = testoSpessore;
    m_testi[IDC_ST_PESO_SPECIFICO] = testoPeso;
    double spessore = 0, peso = 0;
    if (!ValutaEspressione(testoSpessore, &spessore, false, SeparatoreDecimale()) ||
        !ValutaEspressione(testoPeso, &peso, false, SeparatoreDecimale()))
        return;
    // The drawing keeps the values, so it has changed when they do.
    if (m_pDocumento->pesoSpecifico != peso || m_pDocumento->spessoreMateriale != spessore) {
        m_pDocumento->pesoSpecifico = peso;
        m_pDocumento->spessoreMateriale = spessore;
        m_pDocumento->SetModifiedFlag(TRUE);
    }
    // The area is taken in its chosen unit before the product, so the weight depends on both
    // combos: an area of 2000000 under 1e6 is 2, and with thickness 10 and specific weight 7.8 the
    // weight is 156, or 15.6 under the divisor 10.
    const double area = m_misure.area / kDivisoriArea[m_msArea];
    m_dPeso = spessore * peso * area / kDivisoriPeso[m_msPeso];
    SetDlgItemText(IDC_ST_PESO, FormattaNumeroDecimali(m_dPeso, 6, true, false));
}

void CStatistiche::MostraArea()
{
    if (m_msArea < 0) return;
    SetDlgItemText(IDC_ST_AREA, ConSeparatore("%.3f", m_misure.area / kDivisoriArea[m_msArea]));
}

void CStatistiche::MostraPerimetro()
{
    if (m_msPerimetro < 0) return;
    // With the third unit, divisor 1000, a perimeter of 12500 is shown as 12.500.
    SetDlgItemText(IDC_ST_PERIMETRO, ConSeparatore("%.3f", m_misure.perimetro / kDivisoriPerimetro[m_msPerimetro]));
}

BOOL CStatistiche::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if (!m_riempiendoStatistiche) {
        if (id == IDC_ST_CALCOLA && codice == BN_CLICKED) {
            Calcola();
            return TRUE;
        }
        if (id == IDC_ST_3D && codice == BN_CLICKED) return TRUE;
        if ((id == IDC_ST_SPESSORE || id == IDC_ST_PESO_SPECIFICO) && codice == EN_CHANGE) {
            CalcolaPeso();
            return TRUE;
        }
        if (codice == CBN_SELCHANGE) {
            // The new index goes into the member first, because the methods called next read the
            // divisor through it and the destructor saves it.
            const int k = ComboStatistiche(*this, id).GetCurSel();
            if (k < 0) return TRUE;
            if (id == IDC_ST_UNITA_PERIMETRO) {
                m_msPerimetro = k;
                MostraPerimetro();
            } else if (id == IDC_ST_UNITA_AREA) {
                m_msArea = k;
                MostraArea();
                // The weight follows the area's unit at once rather than staying stale.
                CalcolaPeso();
            } else if (id == IDC_ST_UNITA_PESO) {
                m_msPeso = k;
                CalcolaPeso();
            }
            return TRUE;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}
