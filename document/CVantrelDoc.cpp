#include "document/CVantrelDoc.h"

#include "entities/ImpostazioniEnti.h"
#include "platform/gdi/CFont.h"
#include "platform/registry/ProfiloApplicazione.h"

CVantrelDoc::CVantrelDoc()
{
    LeggiImpostazioni();
}

CVantrelDoc::~CVantrelDoc()
{
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) delete livelli[i];
    livelli.RemoveAll();
}

namespace {
int LeggiIntero(const char* sezione, const char* chiave, int predefinito)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p ? static_cast<int>(p->GetProfileInt(sezione, chiave, predefinito)) : predefinito;
}

void LeggiPenna(const char* sezione, ImpostazioniPenna& penna, ImpostazioniPenna predefinita)
{
    penna.colore1 = static_cast<COLORREF>(LeggiIntero(sezione, "Colore1", static_cast<int>(predefinita.colore1)));
    penna.colore2 = static_cast<COLORREF>(LeggiIntero(sezione, "Colore2", static_cast<int>(predefinita.colore2)));
    penna.stile = LeggiIntero(sezione, "Stile", predefinita.stile);
    penna.spessore = LeggiIntero(sezione, "Spessore", predefinita.spessore);
}
} // namespace

void CVantrelDoc::LeggiImpostazioni()
{
    ImpostazioniEnti& s = Impostazioni();
    LeggiPenna("Selezione", s.selezione, {0xFFFFFF, 0xFF0000, 2, 2});
    LeggiPenna("Composti", s.composti, {0xFFFFFF, 0x0000FF, 2, 2});
    LeggiPenna("Verifiche", s.verifiche, {0x00FFFF, 0x00FFFF, 0, 2});
    s.dimensioneFont = LeggiIntero("Verifiche", "FontSize", 18);
    CProfiloApplicazione* p = ProfiloApplicazione();
    s.nomeFont = p ? p->GetProfileString("Verifiche", "FontName", "Microsoft Sans Serif") : CString("Microsoft Sans Serif");
    s.dimensioniPunto = LeggiIntero("", "DimensioniPunto", 0);
    delete s.fontEtichette;
    s.fontEtichette = new CFont;
    LOGFONT lf{};
    lf.lfHeight = s.dimensioneFont;
    lf.lfWeight = 400;
    lf.lfCharSet = DEFAULT_CHARSET;
    CopiaTestoLimitato(lf.lfFaceName, s.nomeFont, LF_FACESIZE);
    s.fontEtichette->CreateFontIndirect(&lf);
}

CLivello* CVantrelDoc::TrovaLivello(int numero) const
{
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i)
        if (livelli[i]->numero == numero && !livelli[i]->Sospeso()) return livelli[i];
    return nullptr;
}

bool CVantrelDoc::AggiungiEnteAlNumero(CEnte* ente, int numero, bool rendiCorrente)
{
    CLivello* l = livelloCorrente && livelloCorrente->numero == numero ? livelloCorrente : TrovaLivello(numero);
    if (!l) {
        delete ente;
        return false;
    }
    if (!l->Aggiungi(ente, false)) return false;
    if (rendiCorrente) livelloCorrente = l;
    return true;
}

bool CVantrelDoc::AggiungiEnteAlLivello(CEnte* ente, int numero)
{
    CLivello* scelto = nullptr;
    for (INT_PTR i = livelli.GetSize() - 1; i >= 0 && !scelto; --i)
        if (livelli[i]->numero == numero && !livelli[i]->Sospeso()) scelto = livelli[i];
    for (INT_PTR i = livelli.GetSize() - 1; i >= 0 && !scelto; --i)
        if (!livelli[i]->Sospeso()) scelto = livelli[i];
    if (!scelto) {
        delete ente;
        return false;
    }
    return scelto->Aggiungi(ente, true);
}
