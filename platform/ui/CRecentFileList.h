// The recent-file list: most recent first, kept in a profile section as "File1", "File2"...
#pragma once

#include <vector>

#include "platform/core/CString.h"

class CCmdUI;

class CRecentFileList
{
public:
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen = 0);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return m_nSize; }
    // Entries of the list; empty past its end.
    CString operator[](int nIndex) const;
    int Numero() const { return static_cast<int>(m_file.size()); }
    // To the top; a path already there moves up instead of repeating (case-insensitive).
    virtual void Add(LPCTSTR lpszPathName);
    virtual void Remove(int nIndex);
    virtual void ReadList();
    virtual void WriteList();
    // Replaces the item of the first entry's command by one item per file.
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir, BOOL bAtLeastName = TRUE) const;

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nMaxDisplayLength;

protected:
    int m_nSize;
    std::vector<CString> m_file;
};
