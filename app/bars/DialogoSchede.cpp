/*
 * Lets the user tick which toolbar families and which of their buttons are shown, together with
 * the options for their look. OnInitDialog copies the model into a two-level tree and the option
 * buttons. Item data links each node to its place in the model: kDatoFamiglia plus the family
 * index, or kDatoPulsante plus the button index. Predefinito changes only the ticks; Conferma
 * gathers the state of the controls and hands it to the model, which may refuse it.
 */
#include "app/bars/DialogoSchede.h"

#include "integration/Traduzione.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CTreeCtrl.h"

// The model is kept by reference and the image list by pointer, so both must outlive the dialog.
CDialogoSchede::CDialogoSchede(ModelloSchede& modello, CImageList* immagini, CWnd* genitore)
    : CDialogoBase(IDD_CONFIGURA_SCHEDE, genitore), m_modello(modello), m_immagini(immagini)
{
}

BOOL CDialogoSchede::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    auto* albero = dynamic_cast<CTreeCtrl*>(GetDlgItem(IDC_ALBERO_SCHEDE));
    // This toolbar is created without WS_VISIBLE and serves just to read button identifiers and
    // styles from each family's toolbar resource.
    m_barraNascosta.Create(this, WS_CHILD, 0xE801);
    if (albero) {
        if (m_immagini && m_immagini->GetSafeHandle()) albero->SetImageList(m_immagini, TVSIL_NORMAL);
        for (size_t i = 0; i < m_modello.voci.size(); ++i) {
            const VoceScheda& v = m_modello.voci[i];
            HTREEITEM nodo = albero->InsertItem(TraduciStringa(v.famiglia.didascalia), v.famiglia.immagine,
                                                v.famiglia.immagine);
            albero->SetItemData(nodo, kDatoFamiglia + i);
            albero->SetCheck(nodo, v.visibile);
            // A toolbar that fails to load counts as having no buttons, so its family still
            // appears, without children.
            const int n = m_barraNascosta.LoadToolBar(v.famiglia.piccola) ? m_barraNascosta.GetCount() : 0;
            // The loop stops at the shorter of the toolbar and the stored flags, so neither is
            // read past its end.
            for (int b = 0; b < n && b < static_cast<int>(v.pulsanti.size()); ++b) {
                CString nome;
                // Separators get a nameless node instead of being skipped, and b stays the
                // button's position in both the toolbar and the flags.
                if (!(m_barraNascosta.GetButtonStyle(b) & TBBS_SEPARATOR)) {
                    nome = TraduciStringa(m_barraNascosta.GetItemID(b));
                    // Command strings hold a prompt and a short name divided by a newline: "Draws
                    // a line\nLine" shows "Line". A string without a newline is shown whole.
                    const int a = nome.Find('\n');
                    if (a >= 0) nome = nome.Mid(a + 1);
                }
                HTREEITEM figlio = albero->InsertItem(nome, nodo);
                albero->SetItemData(figlio, kDatoPulsante + static_cast<DWORD_PTR>(b));
                albero->SetCheck(figlio, v.pulsanti[static_cast<size_t>(b)]);
            }
        }
    }
    const ImpostazioniSchede& i = m_modello.impostazioni;
    // Each call ticks one button and clears the others in its identifier range, so the two
    // identifiers of a pair must enclose no unrelated button.
    CheckRadioButton(IDC_ICONE_PICCOLE, IDC_ICONE_GRANDI, i.LargeIcon ? IDC_ICONE_GRANDI : IDC_ICONE_PICCOLE);
    CheckRadioButton(IDC_RIGA_SINGOLA, IDC_RIGHE_MULTIPLE, i.MultiLine ? IDC_RIGHE_MULTIPLE : IDC_RIGA_SINGOLA);
    CheckRadioButton(IDC_ASPETTO_SCHEDE, IDC_ASPETTO_PULSANTI, i.Buttons ? IDC_ASPETTO_PULSANTI : IDC_ASPETTO_SCHEDE);
    CheckDlgButton(IDC_TRANSIZIONE, i.Wipe ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_COMANDO_PREDEFINITO, i.DefaultButton ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MOSTRA_TESTI, i.ShowText ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MOSTRA_ICONE, i.ShowIcon ? BST_CHECKED : BST_UNCHECKED);
    TraduciDialogo(this);
    return TRUE;
}

BOOL CDialogoSchede::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_PREDEFINITO_SCHEDE) {
            Predefinito();
            return TRUE;
        }
        // IDOK is taken along with the dialog's own button, so that it too passes through Conferma
        // and the model's check.
        if (LOWORD(wParam) == IDC_CONFERMA_SCHEDE || LOWORD(wParam) == IDOK) {
            Conferma();
            return TRUE;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

// Restores the default ticks of the families and buttons in the tree. The option buttons keep
// their state, and the model does not change until the choice is confirmed.
void CDialogoSchede::Predefinito()
{
    auto* albero = dynamic_cast<CTreeCtrl*>(GetDlgItem(IDC_ALBERO_SCHEDE));
    if (!albero) return;
    for (HTREEITEM n = albero->GetRootItem(); n; n = albero->GetNextSiblingItem(n)) {
        // The subtraction is stored unsigned, so data below the base wraps to a huge value and the
        // single upper check rejects it as well.
        const size_t i = albero->GetItemData(n) - kDatoFamiglia;
        if (i >= m_modello.voci.size()) continue;
        const VoceScheda& v = m_modello.voci[i];
        albero->SetCheck(n, v.visibilePredefinito);
        for (HTREEITEM f = albero->GetChildItem(n); f; f = albero->GetNextSiblingItem(f)) {
            const size_t b = albero->GetItemData(f) - kDatoPulsante;
            if (b < v.pulsantiPredefiniti.size()) albero->SetCheck(f, v.pulsantiPredefiniti[b]);
        }
    }
}

void CDialogoSchede::Conferma()
{
    auto* albero = dynamic_cast<CTreeCtrl*>(GetDlgItem(IDC_ALBERO_SCHEDE));
    // The ticks are gathered in a copy, so the model's own entries stay as they were while the
    // tree is read. Entries without a node keep their present values.
    std::vector<VoceScheda> voci = m_modello.voci;
    if (albero) {
        for (HTREEITEM n = albero->GetRootItem(); n; n = albero->GetNextSiblingItem(n)) {
            const size_t i = albero->GetItemData(n) - kDatoFamiglia;
            if (i >= voci.size()) continue;
            voci[i].visibile = albero->GetCheck(n) != FALSE;
            for (HTREEITEM f = albero->GetChildItem(n); f; f = albero->GetNextSiblingItem(f)) {
                const size_t b = albero->GetItemData(f) - kDatoPulsante;
                // Buttons without a node, such as those of a toolbar that did not load, keep their
                // stored flag.
                if (b < voci[i].pulsanti.size()) voci[i].pulsanti[b] = albero->GetCheck(f) != FALSE;
            }
        }
    }
    ImpostazioniSchede scelte;
    scelte.LargeIcon = IsDlgButtonChecked(IDC_ICONE_GRANDI) ? 1 : 0;
    scelte.MultiLine = IsDlgButtonChecked(IDC_RIGHE_MULTIPLE) ? 1 : 0;
    scelte.Buttons = IsDlgButtonChecked(IDC_ASPETTO_PULSANTI) ? 1 : 0;
    scelte.Wipe = IsDlgButtonChecked(IDC_TRANSIZIONE) ? 1 : 0;
    scelte.DefaultButton = IsDlgButtonChecked(IDC_COMANDO_PREDEFINITO) ? 1 : 0;
    scelte.ShowText = IsDlgButtonChecked(IDC_MOSTRA_TESTI) ? 1 : 0;
    scelte.ShowIcon = IsDlgButtonChecked(IDC_MOSTRA_ICONE) ? 1 : 0;
    // "Bisogna selezionare almeno una toolbar."
    if (!m_modello.Applica(voci, scelte)) {
        // After a refusal the dialog stays open with the ticks as the user left them, ready to be
        // corrected; it closes with IDOK only once the model has accepted.
        MessaggioDaId(62856, MB_ICONSTOP);
        return;
    }
    EndDialog(IDOK);
}
