// A dimension's text edited in the text dialog: OK replaces the dimension in one step, cancel
// changes nothing.
#include "../construction/SupportoCostruzioni.h"
#include "../dimensions/FontQuotaProva.h"
#include "construction/OpzioniQuota.h"
#include "dimensions/CQuota.h"
#include "dimensions/CStileQuota.h"
#include "entities/CCerchio.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/ModelliDialoghiCondivisi.h"

// Edits the text of a diameter dimension through the text dialog, first cancelled and then
// confirmed. The current style is given a test font before the dimension is created, and an undo
// step is opened after it, so the dump taken there is the state both attempts are compared with.
// Cancel must return null and leave that step empty; OK must return a new dimension carrying the
// typed text.
TEST_F(Costruzioni, ModificaTestoQuota)
{
    AmbienteFontQuota font{1.0};
    CStileQuota* stile = StileQuotaCorrente();
    stile->fileFont = font.stile.fileFont;
    stile->fileSimboli = font.stile.fileSimboli;
    stile->altezzaCaratteri = font.stile.altezzaCaratteri;
    CCerchio cerchio(CPuntoXYZ(0, 0, 0), 5.0);
    CQuota* q = doc.CreaQuotaDiametro(&cerchio, CPuntoXYZ(8, 3, 0), 0, OpzioniQuota{});
    ASSERT_NE(q, nullptr);
    doc.annulla.Close();
    doc.annulla.New(&doc, nullptr);
    const std::string prima = Dump(doc);
    CString automatico, visibile;
    // The text is read from the dimension itself, so the dialog can be checked against it without
    // fixing the number format here.
    q->LeggiTestoVicino(CPuntoXYZ(8, 3, 0), automatico, visibile);
    ASSERT_FALSE(visibile.IsEmpty());

    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_INSERIMENTO_TESTO, [](CWnd& w) { CliccaControllo(w, IDCANCEL); });
    EXPECT_EQ(doc.ModificaTestoQuota(q, CPuntoXYZ(8, 3, 0)), nullptr);
    EXPECT_EQ(Dump(doc), prima);
    EXPECT_TRUE(doc.annulla.PassoVuoto());

    dialoghi.Registra(IDD_INSERIMENTO_TESTO, [&](CWnd& w) {
        EXPECT_EQ(TestoControllo(w, IDC_FORMULA), visibile);
        ImpostaTestoControllo(w, IDC_FORMULA, "FORO");
        CliccaControllo(w, IDOK);
    });
    CQuota* nuova = doc.ModificaTestoQuota(q, CPuntoXYZ(8, 3, 0));
    ASSERT_NE(nuova, nullptr);
    // The old dimension is marked as deleted but still exists, so q can be read after the
    // replacement.
    EXPECT_TRUE(q->Cancellato());
    CString a, v;
    // The same point is used as for the edit, so the text read back is the one that was changed.
    nuova->LeggiTestoVicino(CPuntoXYZ(8, 3, 0), a, v);
    EXPECT_EQ(v, "FORO");
    AnnullaRipristina(prima);
    // The current style outlives the test, so the font set above must not remain in it.
    LiberaStileQuotaCorrente();
}
