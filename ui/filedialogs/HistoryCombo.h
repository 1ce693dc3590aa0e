// A combo of recently used entries kept in the application profile: "<prefix>0", "<prefix>1", ...
// most recent first, and the text that was current when it was last saved.
#pragma once

#include "platform/ui/CComboBox.h"

class CRecentFileList;

class CHistoryCombo : public CComboBox
{
    DECLARE_DYNAMIC(CHistoryCombo)
public:
    explicit CHistoryCombo(BOOL bAllowSortStyle = FALSE);
    ~CHistoryCombo() override;

    // Reads the entries of the section; answers the current text restored (empty when none).
    CString LoadHistory(LPCTSTR lpszSection, LPCTSTR lpszKeyPrefix, BOOL bSaveRestoreLastCurrent = TRUE,
                        LPCTSTR lpszKeyCurItem = nullptr);
    CString LoadHistory(CRecentFileList* pListMRU, BOOL bSelectMostRecent = TRUE);
    // Puts the trimmed text on top (an older equal entry, in any case, goes); answers 0, or -1
    // for an empty text. Without a section it is the plain combo's AddString.
    int AddString(LPCTSTR lpszString);
    void SaveHistory(BOOL bAddCurrentItemToHistory = TRUE);
    void EmptyHistory(BOOL bDeleteRegistryEntries = TRUE);
    void SetHistoryLimit(int nMaxItems);
    int AddCurrentText(BOOL bIgnoreEmpty = TRUE);
    // Only entries naming an existing file or folder are loaded.
    void SetCheckAccess(BOOL bCheckAccess) { m_bCheckAccess = bCheckAccess; }

    int GetMaxHistoryItems() const { return m_nMaxHistoryItems; }
    // The values the entries are kept under.
    CString ChiaveVoce(int indice) const;
    CString ChiaveCorrente() const;

    CString m_sSection;
    CString m_sKeyPrefix;
    CString m_sKeyCurItem;
    BOOL m_bSaveRestoreLastCurrent = TRUE;
    int m_nMaxHistoryItems = 100;
    BOOL m_bAllowSortStyle;
    BOOL m_bCheckAccess = FALSE;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    void TogliEccedenti();
    // Deletes "<prefix>inizio" and on, up to 999, stopping at the first one not there.
    void CancellaValoriDa(int inizio);
};
