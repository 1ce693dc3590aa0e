#include <QDir>
#include <gtest/gtest.h>

#include "platform/core/detail/QtTesto.h"

#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "ui/filedialogs/DialogoFile.h"

namespace {

CPoint Centro(const CWnd& w)
{
    CRect r;
    w.GetWindowRect(&r);
    return r.CenterPoint();
}

TEST(DialogoFile, CentredOnItsOwnerWithItsOwnPadAndNameBoxEvenWhenNested)
{
    CProfiloApplicazione profilo("Vantrel");
    profilo.SetRegistryKey("ProvaDialogoFile");
    profilo.WriteProfileInt("", "EnableTouchPad", 1);
    ModelloDialogo m;
    m.x = 40;
    m.y = 30;
    m.cx = 500;
    m.cy = 300;
    m.stile = WS_POPUP | WS_CAPTION;
    CDialog proprietario;
    ASSERT_TRUE(proprietario.CreateIndirect(m, nullptr));
    proprietario.ShowWindow(SW_SHOW);

    CDialogoFile esterno(FALSE, "qdx", "disegno.qdx", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Disegni|*.qdx||",
                         &proprietario);
    const CString cartella = CartellaTest();
    esterno.m_ofn.lpstrInitialDir = cartella.GetString();
    DialoghiRegistrati dialoghi;
    bool internoVisto = false;
    dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
        auto& d = dynamic_cast<CDialogoFile&>(w);
        const CPoint c = Centro(d), atteso = Centro(proprietario);
        EXPECT_LE(std::abs(c.x - atteso.x), 2);
        EXPECT_LE(std::abs(c.y - atteso.y), 2);
        EXPECT_EQ(d.m_TouchPad.m_pProprietario, &d);
        EXPECT_EQ(d.m_NomeFile.m_hWnd, d.GetDlgItem(IDC_FD_NOMEFILE)->m_hWnd);
        // A click into the name box asks the pad to open there (switched on, it reads its layout).
        EXPECT_FALSE(d.m_TouchPad.m_bAbilitato);
        ClicMouse(d.m_NomeFile, CPoint(3, 3));
        EXPECT_TRUE(d.m_TouchPad.m_bAbilitato);
        {
            // A second file dialog opened from this one has its own state.
            CDialogoFile interno(TRUE, "dxf", nullptr, OFN_HIDEREADONLY, "DXF|*.dxf||", &d);
            dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& wi) {
                auto& di = dynamic_cast<CDialogoFile&>(wi);
                EXPECT_EQ(di.m_TouchPad.m_pProprietario, &di);
                EXPECT_NE(di.m_NomeFile.m_hWnd, nullptr);
                internoVisto = true;
                di.EndDialog(IDCANCEL);
            });
            EXPECT_EQ(interno.DoModal(), IDCANCEL);
        }
        // The outer dialog's name box is still its own after the inner one closed.
        EXPECT_EQ(d.m_NomeFile.m_hWnd, d.GetDlgItem(IDC_FD_NOMEFILE)->m_hWnd);
        CString nome;
        d.GetDlgItemText(IDC_FD_NOMEFILE, nome);
        EXPECT_EQ(nome, CString("disegno.qdx"));
        // OK with the typed name saves into the initial folder.
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(esterno.DoModal(), IDOK);
    EXPECT_TRUE(internoVisto);
    EXPECT_EQ(QDir::cleanPath(InQString(esterno.GetPathName())), QDir::cleanPath(InQString(cartella + "/disegno.qdx")));
    EXPECT_EQ(esterno.m_NomeFile.m_hWnd, nullptr); // unsubclassed when the dialog went
    proprietario.DestroyWindow();
}

} // namespace
