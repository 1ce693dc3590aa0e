/*
 * Keeps a combo's list in order of use and copies it to and from numbered profile values.
 * LoadHistory with a section sets the section and prefix that the other methods build their value
 * names from, so it comes first; without a section AddString acts as the plain combo's and
 * SaveHistory does nothing. Reading stops at the first empty value, so the numbering must have no
 * gaps, and SaveHistory rewrites it from 0 and clears what follows.
 */
#include "ui/filedialogs/HistoryCombo.h"

#include "platform/core/InfoFile.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/ui/CRecentFileList.h"

IMPLEMENT_DYNAMIC(CHistoryCombo, CComboBox)

namespace {

// Value names are read and deleted up to this index at most.
constexpr int ULTIMO_INDICE = 999;

} // namespace

CHistoryCombo::CHistoryCombo(BOOL bAllowSortStyle) : m_bAllowSortStyle(bAllowSortStyle) {}

CHistoryCombo::~CHistoryCombo() = default;

BOOL CHistoryCombo::PreCreateWindow(CREATESTRUCT& cs)
{
    // This serves a window created by the class itself; a control taken over from a dialog is
    // handled in PreSubclassWindow.
    if (!m_bAllowSortStyle) cs.style &= ~static_cast<LONG>(CBS_SORT);
    return CComboBox::PreCreateWindow(cs);
}

void CHistoryCombo::PreSubclassWindow()
{
    // A sorted list would lose the order of use.
    if (!m_bAllowSortStyle && (GetStyle() & CBS_SORT)) ModifyStyle(CBS_SORT, 0);
    CComboBox::PreSubclassWindow();
}

CString CHistoryCombo::ChiaveVoce(int indice) const
{
    CString k;
    k.Format("%s%d", m_sKeyPrefix.GetString(), indice);
    return k;
}

// With prefix "Folder" and no name of its own, the current text is kept under "Folder", which
// cannot clash with "Folder0", "Folder1" and on.
CString CHistoryCombo::ChiaveCorrente() const
{
    if (!m_sKeyCurItem.IsEmpty()) return m_sKeyCurItem;
    if (m_sKeyPrefix.IsEmpty()) return "Last";
    return m_sKeyPrefix;
}

CString CHistoryCombo::LoadHistory(LPCTSTR lpszSection, LPCTSTR lpszKeyPrefix, BOOL bSaveRestoreLastCurrent,
                                   LPCTSTR lpszKeyCurItem)
{
    // A refused call leaves the section and prefix of an earlier load in force.
    if (!lpszSection || !*lpszSection || !lpszKeyPrefix || !*lpszKeyPrefix) return CString();
    m_sSection = lpszSection;
    m_sKeyPrefix = lpszKeyPrefix;
    m_sKeyCurItem = lpszKeyCurItem ? lpszKeyCurItem : "";
    m_bSaveRestoreLastCurrent = bSaveRestoreLastCurrent;
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return CString();
    for (int i = 0; i < m_nMaxHistoryItems; ++i) {
        const CString voce = profilo->GetProfileString(m_sSection, ChiaveVoce(i), "");
        if (voce.IsEmpty()) break;
        // A missing path is passed over without ending the loop, so later entries still load; the
        // next SaveHistory closes the gap it leaves.
        if (m_bCheckAccess && !PercorsoEsiste(voce)) continue;
        // The base method appends and so keeps the stored order; this class's AddString would put
        // each entry on top and reverse it.
        CComboBox::AddString(voce);
    }
    CString corrente;
    if (m_bSaveRestoreLastCurrent) {
        corrente = profilo->GetProfileString(m_sSection, ChiaveCorrente(), "");
        if (!corrente.IsEmpty()) {
            const int i = FindStringExact(-1, corrente);
            // A text no longer in the list can be shown only by the styles with an edit field; a
            // drop-down list keeps its selection, though the text is still returned.
            if (i >= 0)
                SetCurSel(i);
            else if ((GetStyle() & 0x3) == CBS_DROPDOWN || (GetStyle() & 0x3) == CBS_SIMPLE)
                SetWindowText(corrente);
        }
    }
    return corrente;
}

CString CHistoryCombo::LoadHistory(CRecentFileList* pListMRU, BOOL bSelectMostRecent)
{
    if (!pListMRU) return CString();
    for (int i = 0; i < pListMRU->GetSize(); ++i) {
        const CString nome = (*pListMRU)[i];
        if (!nome.IsEmpty()) CComboBox::AddString(nome);
    }
    if (bSelectMostRecent && GetCount() > 0) SetCurSel(0);
    CString testo;
    GetWindowText(testo);
    return testo;
}

int CHistoryCombo::AddString(LPCTSTR lpszString)
{
    if (m_sSection.IsEmpty() || m_sKeyPrefix.IsEmpty()) return CComboBox::AddString(lpszString);
    CString testo(lpszString ? lpszString : "");
    testo.Trim();
    if (testo.IsEmpty()) return -1;
    // The new copy goes in first and the search runs from the end down to 1, so it is spared and
    // deletions do not shift entries still to be checked. Adding "B" to A, b, C gives B, A, b, C
    // and then B, A, C.
    InsertString(0, testo);
    // The older copy goes, whatever its letter case.
    for (int i = GetCount() - 1; i >= 1; --i) {
        CString voce;
        GetLBText(i, voce);
        if (voce.CompareNoCase(testo) == 0) DeleteString(static_cast<UINT>(i));
    }
    TogliEccedenti();
    SetCurSel(0);
    return 0;
}

void CHistoryCombo::TogliEccedenti()
{
    while (GetCount() > std::max(m_nMaxHistoryItems, 0)) DeleteString(static_cast<UINT>(GetCount() - 1));
}

void CHistoryCombo::CancellaValoriDa(int inizio)
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return;
    for (int i = std::max(inizio, 0); i <= ULTIMO_INDICE; ++i) {
        const CString chiave = ChiaveVoce(i);
        if (profilo->GetProfileString(m_sSection, chiave, "").IsEmpty()) break;
        // A null value deletes the entry instead of storing an empty one.
        profilo->WriteProfileString(m_sSection, chiave, nullptr);
    }
}

void CHistoryCombo::SaveHistory(BOOL bAddCurrentItemToHistory)
{
    if (m_sSection.IsEmpty()) return;
    // This comes before the count and the writing, because it may reorder the list and drop an
    // entry.
    if (bAddCurrentItemToHistory) AddCurrentText(TRUE);
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return;
    // Exactly the limit: the list never holds more.
    const int quante = std::min(GetCount(), std::max(m_nMaxHistoryItems, 0));
    for (int i = 0; i < quante; ++i) {
        CString voce;
        GetLBText(i, voce);
        profilo->WriteProfileString(m_sSection, ChiaveVoce(i), voce);
    }
    // With 3 entries listed and 5 stored, 0 to 2 are overwritten and 3 and 4 deleted; otherwise
    // the old tail would come back at the next load.
    CancellaValoriDa(quante);
    if (m_bSaveRestoreLastCurrent) {
        CString testo;
        GetWindowText(testo);
        profilo->WriteProfileString(m_sSection, ChiaveCorrente(), testo);
    }
}

void CHistoryCombo::EmptyHistory(BOOL bDeleteRegistryEntries)
{
    ResetContent();
    if (m_sSection.IsEmpty() || !bDeleteRegistryEntries) return;
    CancellaValoriDa(0);
    if (CProfiloApplicazione* profilo = ProfiloApplicazione())
        profilo->WriteProfileString(m_sSection, ChiaveCorrente(), nullptr);
}

void CHistoryCombo::SetHistoryLimit(int nMaxItems)
{
    // Only the list shrinks here; stored values beyond the limit stay until SaveHistory runs.
    m_nMaxHistoryItems = std::max(nMaxItems, 0);
    TogliEccedenti();
}

int CHistoryCombo::AddCurrentText(BOOL bIgnoreEmpty)
{
    CString testo;
    GetWindowText(testo);
    testo.Trim();
    // Even with bIgnoreEmpty false, an empty text is added only when there is no section, since
    // AddString otherwise refuses it.
    if (testo.IsEmpty() && bIgnoreEmpty) return -1;
    return AddString(testo);
}
