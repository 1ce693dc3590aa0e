/*
 * Packs the texts into numbered mail messages and starts the mail client once for each, in order.
 * Bodies are filled first and subjects written in a second pass, because each subject names the
 * total.
 */
#include "paramset/windows/MailTesti.h"

#include "platform/core/Programmi.h"

namespace {

CString RigheTesto(const VoceTesto& v, int lingua)
{
    CString righe;
    righe.Format("1:%s \n%d:%s \n \n", v.italiano.GetString(), lingua, v.traduzione.GetString());
    return righe;
}

} // namespace

std::vector<MessaggioMail> ComponiMail(const std::vector<VoceTesto>& voci, int lingua)
{
    std::vector<CString> corpi;
    int nelCorpo = 0;
    for (const VoceTesto& v : voci) {
        // A new body starts for the first text, after one hundred, or when this text would pass
        // the length limit: 250 short texts give bodies of 100, 100 and 50. The empty test comes
        // first because back() needs an element.
        const CString righe = RigheTesto(v, lingua);
        // A text longer than a whole body still goes, alone.
        if (corpi.empty() || nelCorpo == kTestiPerMail || corpi.back().GetLength() + righe.GetLength() > kMassimoCorpoMail) {
            corpi.emplace_back();
            nelCorpo = 0;
        }
        corpi.back() += righe;
        ++nelCorpo;
    }
    std::vector<MessaggioMail> messaggi;
    const int totale = static_cast<int>(corpi.size());
    for (int m = 0; m < totale; ++m) {
        CString oggetto;
        oggetto.Format("[ZEVTRAD] Lang=%d (Mail %d/%d)", lingua, m + 1, totale);
        messaggi.push_back({oggetto, corpi[m]});
    }
    return messaggi;
}

bool InviaMail(const std::vector<MessaggioMail>& messaggi, const CString& destinatario)
{
    for (const MessaggioMail& m : messaggi) {
        std::vector<CString> argomenti{"--subject", m.oggetto, "--body", m.corpo};
        // An address, never an option of the client.
        if (!destinatario.IsEmpty() && destinatario[0] != '-') argomenti.push_back(destinatario);
        if (!AvviaProgramma("xdg-email", argomenti)) return false;
    }
    // Also the result for no messages at all; OnMail returns earlier in that case.
    return true;
}
