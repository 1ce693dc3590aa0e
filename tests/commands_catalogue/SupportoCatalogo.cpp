/*
 * Builds the drawing and view that the catalogue tests run on, and lets a test state its dialog
 * answers up front as strings. Avvia queues one handler per answer before it starts the command,
 * so the replies are in place when a dialog opens. A test takes a list with Presenti before an
 * execution and hands it to Nuovi afterwards to learn what was added.
 */
#include "SupportoCatalogo.h"

#include <algorithm>
#include <memory>

#include "platform/ui/CWinApp.h"
#include "support/Livelli.h"
#include "ui/ModelliDialoghiCondivisi.h"

std::vector<CEnte*> Presenti(CVantrelDoc* d)
{
    std::vector<CEnte*> v;
    for (INT_PTR i = 0; i < d->livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < d->livelli[i]->enti.GetSize(); ++j)
            if (!d->livelli[i]->enti[j]->Cancellato()) v.push_back(d->livelli[i]->enti[j]);
    return v;
}

void RispondiDialoghi(DialoghiRegistrati& dialoghi, const std::vector<std::string>& risposte)
{
    for (const std::string& r : risposte) {
        dialoghi.RegistraProssimo([r](CWnd& w) {
            if (r.empty()) {
                CliccaControllo(w, IDCANCEL);
                return;
            }
            if (w.GetDlgItem(IDC_FORMULA)) {
                ImpostaTestoControllo(w, IDC_FORMULA, r.c_str());
            } else {
                size_t inizio = 0;
                // Stops after six rows or when the text runs out: "0|90|20" fills rows 0 to 2,
                // because the last find gives npos, fine becomes the size 7 and inizio 8.
                for (int riga = 0; riga < 6 && inizio <= r.size(); ++riga) {
                    const size_t fine = std::min(r.find('|', inizio), r.size());
                    ImpostaTestoControllo(w, kRigheDescrizioneFinestra[riga].formula, r.substr(inizio, fine - inizio).c_str());
                    inizio = fine + 1;
                }
            }
            CliccaControllo(w, IDOK);
        });
    }
}

void ConCatalogo::SetUp()
{
    RegistraCatalogo();
    ASSERT_NE(a.cornice, nullptr);
    AfxGetApp()->WriteProfileInt("", "LineeInfinite", 1);
    v = a.NuovoDisegno();
    ASSERT_NE(v, nullptr);
    doc = v->GetDocument();
    PreparaLivelli(*doc, 2);
}

void ConCatalogo::TearDown() { AfxGetApp()->WriteProfileString("", "LineeInfinite", nullptr); }

void ConCatalogo::Avvia(int id, const std::vector<std::string>& risposte)
{
    DialoghiRegistrati dialoghi;
    RispondiDialoghi(dialoghi, risposte);
    G().AvviaComando(id);
}

std::vector<CEnte*> ConCatalogo::Nuovi(const std::vector<CEnte*>& prima) const
{
    std::vector<CEnte*> dopo = Presenti(doc), nuovi;
    // Entities are matched by pointer, so one erased and then restored by undo does not count as
    // new.
    for (CEnte* e : dopo)
        if (std::find(prima.begin(), prima.end(), e) == prima.end()) nuovi.push_back(e);
    return nuovi;
}
