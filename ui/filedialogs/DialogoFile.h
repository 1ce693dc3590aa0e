// The program's ordinary file dialog: the standard one, centred on its owner, with the touch
// pad bound to it and opened by a click into the file-name box.
#pragma once

#include "platform/ui/CEdit.h"
#include "platform/ui/CFileDialog.h"
#include "ui/TouchPad.h"

class CDialogoFile;

// The file-name box: a click opens the touch pad at it once the box has handled the click.
class CEditNomeFile : public CEdit
{
public:
    CTouchPad* m_pTouchPad = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CDialogoFile : public CFileDialog
{
    DECLARE_DYNAMIC(CDialogoFile)
public:
    CDialogoFile(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                 DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                 CWnd* pParentWnd = nullptr);
    ~CDialogoFile() override;

    static UINT_PTR ProceduraHook(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);

    // Each dialog keeps its own pad and name box, so a dialog opened from another one is safe.
    CTouchPad m_TouchPad;
    CEditNomeFile m_NomeFile;
};
