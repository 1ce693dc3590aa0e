/*
 * Turns plain texts into formatted ones and formatted ones into simpler entities, opens the editor
 * for formatted texts, and finds the program's font folder. RegistraTestiFormattati puts the first
 * three into the catalogue's service slots, so it must run before a command relies on them. Both
 * conversions add the new entities before they delete the old one, and repaint the area of both.
 */
#include "app/TestiFormattati.h"

#include <memory>

#include "commands/catalogue/ServiziCatalogo.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CTesto.h"
#include "integration/ServiziParametri.h"
#include "platform/ui/CWinApp.h"
#include "text/dialogs/DialogoTestoDWG.h"
#include "text/entity/CTestoDWG.h"
#include "text/entity/GlifiTesto.h"

namespace {

constexpr int ENTE_TESTO_FORMATTATO = 0x800;
constexpr double PASSO_CONTORNO_TESTO = 0.1;
constexpr const char* FONT_QUOTE = "Quote.f2d";

// An old text's characters taken literally by the formatted text's code parser.
CString TestoLetterale(const CString& testo)
{
    CString r;
    for (int i = 0; i < testo.GetLength(); ++i) {
        const char c = testo[i];
        // "a{b" becomes "a\{b". The backslash is escaped too, otherwise it would join the next
        // character into a code.
        if (c == '\\' || c == '{' || c == '}') r += '\\';
        r += c;
    }
    return r;
}

// The editor of a formatted text on the caller's entity: an OK that empties the text leaves the
// entity to its owner (the editor would delete it) and answers false.
class CDialogoTestoCornice : public CDialogoTestoDWG
{
public:
    using CDialogoTestoDWG::CDialogoTestoDWG;
    // Tells an OK on an emptied text apart from an accepted edit, since both can close the dialog
    // with IDOK.
    bool svuotato = false;

protected:
    void OnOK() override
    {
        if (!m_bFormattazione) OnCambioSemplice();
        CString testo;
        m_Ricco.GetWindowText(testo);
        // The pointer has to be cleared before the base handler runs, because that handler acts on
        // the entity it points to.
        if (m_pTesto && testo.IsEmpty()) {
            svuotato = true;
            m_pTesto = nullptr;
        }
        CDialogoTestoDWG::OnOK();
    }
};

bool DialogoTestoFormattato(CEnte* ente)
{
    auto* testo = dynamic_cast<CTestoDWG*>(ente);
    if (!testo) return false;
    CDialogoTestoCornice dialogo(AfxGetMainWnd());
    dialogo.m_pTesto = testo;
    // True needs all three: closed with OK, not emptied, and the dialog still holding the entity
    // it was given.
    return dialogo.DoModal() == IDOK && !dialogo.svuotato && dialogo.m_pTesto == testo;
}

} // namespace

bool CVantrelDoc::AggiornaTesto(CEnte* ente)
{
    auto* vecchio = dynamic_cast<CTesto*>(ente);
    // The type code is tested besides the cast, so an entity derived from CTesto but carrying
    // another code is refused, as is a deleted one.
    if (!vecchio || ente->Tipo() != ENTE_TESTO || vecchio->Cancellato()) return false;
    auto nuovo = std::make_unique<CTestoDWG>(TestoLetterale(vecchio->testo));
    // A height of 10 becomes 6.35.
    nuovo->altezzaTesto = vecchio->altezza * 0.635;
    nuovo->nomeFont = vecchio->nomeFont;
    // The insertion point keeps xc and is raised by z1: with yc 20 and z1 5 it lies at y 25.
    nuovo->ImpostaInserimento(vecchio->geometria.xc, vecchio->geometria.yc + vecchio->geometria.z1);
    nuovo->colore = vecchio->colore;
    nuovo->numeroLivello = vecchio->numeroLivello;
    nuovo->allineamento = 7;
    nuovo->Ricalcola();
    // Taken while the old text is still in the drawing; the new text's extent joins it after the
    // add.
    CQuadrotto area = vecchio->Estensione();
    // The new text goes in first: a refused add leaves the old one where it was.
    CTestoDWG* aggiunto = nuovo.release();
    if (!AggiungiEnteNelSuoLivello(aggiunto)) return false;
    area.Unisci(aggiunto->Estensione());
    vecchio->Evidenzia(false);
    EliminaEnte(vecchio);
    UpdateAllViews(nullptr, 1, area);
    return true;
}

int CVantrelDoc::TestoInEnti(CEnte* ente, bool soloSelezionati, bool ridisegna)
{
    // A given entity is converted whether selected or not. Without one, the matching texts are all
    // collected first, so the replacements below do not interfere with the walk.
    std::vector<CTestoDWG*> testi;
    if (ente) {
        if (auto* t = dynamic_cast<CTestoDWG*>(ente); t && !t->Cancellato()) testi.push_back(t);
    } else {
        for (CEnte* e = EnteSelezionato(true, ENTE_TESTO_FORMATTATO, soloSelezionati, -1); e;
             e = EnteSelezionato(false, ENTE_TESTO_FORMATTATO, soloSelezionati, -1))
            if (auto* t = dynamic_cast<CTestoDWG*>(e)) testi.push_back(t);
    }
    CQuadrotto area;
    int conta = 0;
    // True only when this call opened the undo step, and so has to close it. With nothing to
    // convert, or inside a caller's step, none is opened.
    const bool passo = !testi.empty() && !annulla.IsOpen() && annulla.New(this, nullptr);
    for (CTestoDWG* t : testi) {
        area.Unisci(t->Estensione());
        CArrayEnti pezzi;
        // A text that cannot be divided stays in the drawing and is not counted.
        if (!t->DividiInSegmentiPasso(pezzi, PASSO_CONTORNO_TESTO)) continue;
        CLivello* corrente = livelloCorrente;
        // The text's own level is current while its pieces are added, and the former one is put
        // back afterwards. If the level is not found, the adds run on the current one.
        if (CLivello* l = TrovaLivello(t->numeroLivello)) livelloCorrente = l;
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
            CEnte* p = pezzi[i];
            // The slot is cleared before the piece is handed to the drawing, so the array no
            // longer refers to it.
            pezzi[i] = nullptr;
            if (!AggiungiEnteConAttributi(p)) continue;
            p->Evidenzia(true);
            area.Unisci(p->Estensione());
        }
        livelloCorrente = corrente;
        t->Evidenzia(false);
        EliminaEnte(t);
        ++conta;
    }
    if (passo && annulla.IsOpen()) annulla.Close();
    AggiornaSelezione(false);
    if (ridisegna && conta > 0) UpdateAllViews(nullptr, 1, area);
    return conta;
}

void RegistraTestiFormattati()
{
    ServiziCatalogo& s = OperazioniCatalogo();
    s.nuovoTestoDWG = [](CPuntoXYZ a, CPuntoXYZ b) -> CEnte* { return new CTestoDWG(a, b); };
    s.dialogoTestoDWG = DialogoTestoFormattato;
    // The answer is the entity passed in, not the new text; null means that nothing was replaced.
    s.aggiornaTesto = [](CVantrelDoc* d, CEnte* e) -> CEnte* { return d && d->AggiornaTesto(e) ? e : nullptr; };
    s.testoInEnti = [](CVantrelDoc* d, CEnte* e, bool selezionati, bool ridisegna) {
        return d ? d->TestoInEnti(e, selezionati, ridisegna) : 0;
    };
}

CString CartellaFontProgramma(const CString& cartellaProgramma)
{
    CString programma = cartellaProgramma;
    if (!programma.IsEmpty() && programma.Right(1) != "/") programma += "/";
    // For "/opt/v/bin" this tries "/opt/v/bin/../fonts/", then
    // "/opt/v/bin/../share/vantrel/fonts/". The first that holds the dimension font wins; an empty
    // string means neither does.
    for (const CString& c : {programma + "../fonts/", programma + "../share/vantrel/fonts/"})
        if (!TrovaFileFont(c, FONT_QUOTE).IsEmpty()) return c;
    return CString();
}

bool ImpostaCartellaFontPredefinita(const CString& cartellaProgramma)
{
    CWinApp* app = AfxGetApp();
    // A folder already stored in the profile is kept, even when the font is not in it.
    if (!app || !app->GetProfileString("Percorsi", "Font", "").IsEmpty()) return false;
    // Nothing is written either when the folder LeggiPercorso gives already holds the font. True
    // is answered only after a write.
    if (!TrovaFileFont(LeggiPercorso("Font"), FONT_QUOTE).IsEmpty()) return false;
    const CString cartella = CartellaFontProgramma(cartellaProgramma);
    if (cartella.IsEmpty()) return false;
    app->WriteProfileString("Percorsi", "Font", cartella);
    return true;
}
