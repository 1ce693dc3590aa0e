// The choice of a job order from a ';'-separated list. An entry beginning with '#' is not listed:
// it blocks the entry after it, which is shown as "# entry" and cannot be confirmed.
#pragma once

#include <vector>

#include "ui/DialogoBase.h"

struct VoceCommessa
{
    CString testo; // as listed: indented by four blanks, or "# " before a blocked entry
    bool bloccata = false;
};

std::vector<VoceCommessa> VociSelezioneCommessa(const char* lista);
// The job order a listed entry stands for: its text without leading blanks.
CString CommessaDaVoce(const VoceCommessa& voce);

class CSelezioneCommessa : public CDialogoBase
{
public:
    explicit CSelezioneCommessa(CWnd* pParent = nullptr);

    // The first entry is preselected; OK on a free entry gives it; true.
    bool Chiedi(const char* lista, CString& commessa);

    std::vector<VoceCommessa> m_voci;
    CString m_strScelta;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
