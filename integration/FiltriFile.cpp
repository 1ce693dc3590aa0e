// The file kinds of the program's file dialogs, and the converter of foreign drawings.
// The order of the entries is fixed: callers map the chosen index back to the file kind.
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"

namespace {

// Only the words of a label pass through here. The patterns are appended by the callers, so a
// translation cannot change which files a dialog matches.
CString T(const char* testo) { return TraduciTesto(CString(testo), ""); }

// The entries of the open dialog by their number (1..14).
CString VoceApri(int numero)
{
    // Each entry is a description and its patterns, both closed by a bar, so entries can simply be
    // joined. Number 2 has no entry and gives empty text, like any number out of range.
    switch (numero) {
    case 1: return "Vantrel (*.qdx)|*.qdx|";
    case 3: return "Autocad (dwg,dxf)|*.dxf;*.dwg|";
    case 4: return T("Icone") + " (def,dff)|*.def;*.dff|";
    case 5: return "Postscript (*.eps)|*.eps|";
    case 6: return T("Formato HPGL") + " (*.plt)|*.plt|";
    case 7: return "Iges 2D (*.igs)|*.igs|";
    case 8: return T("File DSTV") + " (*.cnp)|*.cnp;*.nc;*.nc1|";
    case 9: return T("Punti scansione") + " (*.pnt)|*.pnt|";
    case 10: return T("Punti scansione") + " (*.shp)|*.shp|";
    case 11: return T("Punti scansione") + " (csv,dat)|*.csv;*.dat|";
    case 12: return "Saberline (*.kvr)|*.kvr|";
    case 13: return "Windows Meta File (wmf,emf)|*.wmf;*.emf|";
    case 14: return T("Tutti i file") + " (*.*)|*.*|";
    default: return CString();
    }
}

// The versions a drawing is written in: DXF only, the converter has no DWG writer. They lead the
// list, so that the entry chosen is still the file type index less one.
CString VersioniAutocad()
{
    // The pattern is the same in each entry, so only the chosen index tells the versions apart:
    // filter index 4 is position 3 here, "2004".
    static const char* const versioni[] = {"12", "14", "2000", "2004", "2007", "2010"};
    CString filtro;
    for (const char* v : versioni) {
        CString voce;
        voce.Format("Autocad %s (R) (*.dxf)|*.dxf|", v);
        filtro += voce;
    }
    return filtro;
}

// The converter answers a 16-bit number; other kinds are read as one where they convert.
int Risultato16(const VARIANT& v)
{
    // A Boolean shares its storage with the 16-bit integer, so VARIANT_TRUE is answered as -1, not
    // 1.
    switch (v.vt) {
    case VT_I2:
    case VT_BOOL:
        return v.iVal;
    case VT_I4:
        // Only the low 16 bits are kept: 40000 becomes -25536 and 65536 becomes 0.
        return static_cast<SHORT>(v.lVal);
    case VT_UI1:
        return v.bVal;
    default: {
        // Unlike the cast above, this conversion fails on a value outside 16 bits, and the answer
        // is then 0.
        CVariant convertito;
        if (SUCCEEDED(VariantChangeType(&convertito, &v, 0, VT_I2))) return convertito.iVal;
        return 0;
    }
    }
}

} // namespace

CString CComponentiEsterni::FiltroApri(bool soloNativi)
{
    CString filtro = VoceApri(1);
    if (soloNativi) return filtro + "|";
    // The dialog's index is not the entry number: with 2 absent, index 2 is entry 3 and index 13
    // is entry 14. The last bar closes the whole list.
    for (int n = 3; n <= 14; ++n) filtro += VoceApri(n);
    return filtro + "|";
}

CString CComponentiEsterni::FiltroImporta()
{
    CString filtro;
    // Entries 8, 12 and 13 are left out, so the index has its own mapping: index 7 is entry 9 and
    // index 10 is entry 14.
    for (int n : {1, 3, 4, 5, 6, 7, 9, 10, 11, 14}) filtro += VoceApri(n);
    return filtro + "|";
}

CString CComponentiEsterni::FiltroSalvaDXFDWG(bool versioni)
{
    // Without the versions only the closing bar remains, a list with no entries.
    return (versioni ? VersioniAutocad() : CString()) + "|";
}

CString CComponentiEsterni::FiltroEsporta() { return VersioniAutocad() + "|"; }

CString CComponentiEsterni::FiltroImmagini(bool ridotto)
{
    CString filtro = T("Tutti i file") + " (*.*)|*.*|";
    filtro += "Bitmap Windows (*.bmp)|*.bmp|";
    filtro += "Bitmap Jpeg (*.jpg)|*.jpg|";
    filtro += "Bitmap TIFF (*.tif)|*.tif|";
    filtro += "Portable Network Graphcis (*.png)|*.png|";
    filtro += "Bitmap TARGA (*.tga)|*.tga|";
    // The longer list only adds at the end, so indexes 1 to 6 mean the same kinds in both forms.
    if (!ridotto) {
        filtro += "Bitmap Compuserve (*.gif)|*.gif|";
        filtro += "Paintbrush (*.pcx)|*.pcx|";
        filtro += "Multi-image Network Graphic (*.mng)|*.mng|";
        filtro += "Windows Metafile (*.wmf)|*.wmf|";
    }
    return filtro + "|";
}

// An answer of 0 covers a missing converter, a failed call and a 0 from the converter itself; the
// caller cannot tell them apart.
int CComponentiEsterni::LeggiFile(const char* origine, const char* destinazione, bool flag)
{
    if (!m_bFile2QDX || !m_pDispFile2QDX) return 0;
    ImpostaCursoreAttesa(true);
    CString sorgente = origine ? origine : "";
    if (flag) sorgente = "#" + sorgente;
    // IDispatch takes arguments last first, so the member receives the source and then the
    // destination. With the flag set, "a.dxf" arrives as "#a.dxf".
    CVariant argomenti[2] = {CVariant::Testo(destinazione ? destinazione : ""), CVariant::Testo(sorgente)};
    DISPPARAMS parametri{argomenti, nullptr, 2, 0};
    CVariant risultato;
    EXCEPINFO eccezione{};
    SospendiAggiornamenti(false);
    const HRESULT hr = m_pDispFile2QDX->Invoke(m_idLeggiFile, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                               &parametri, &risultato, &eccezione, nullptr);
    // Drawing resumes before the error is shown, so the views can repaint while the message box is
    // open.
    SospendiAggiornamenti(true);
    MostraErroreCOM("FILE2QDX", hr, &eccezione);
    // The record's strings are released only after the message has used them.
    LiberaExcepInfo(&eccezione);
    ImpostaCursoreAttesa(false);
    return FAILED(hr) ? 0 : Risultato16(risultato);
}

// A profile setting picks one of two converter members. The one used when it is not 0 takes the
// path alone, so primo and secondo then have no effect.
int CComponentiEsterni::GeneraIcona(const char* percorso, bool primo, bool secondo)
{
    if (!m_bFile2QDX || !m_pDispFile2QDX) return 0;
    ImpostaCursoreAttesa(true);
    CWinApp* app = AfxGetApp();
    // Without an application object the setting counts as 0 and the four-argument member is
    // called.
    const int vetro = app ? static_cast<int>(app->GetProfileInt("", "GeneraDFFVetro", 0)) : 0;
    const char* p = percorso ? percorso : "";
    CVariant risultato;
    EXCEPINFO eccezione{};
    HRESULT hr;
    SospendiAggiornamenti(false);
    if (vetro != 0) {
        CVariant argomento = CVariant::Testo(p);
        DISPPARAMS parametri{&argomento, nullptr, 1, 0};
        hr = m_pDispFile2QDX->Invoke(m_idGeneraIconaVetro, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parametri,
                                     &risultato, &eccezione, nullptr);
    } else {
        // The member's order is path, flag, 0, flag: stored last first.
        CVariant argomenti[4] = {CVariant::Intero(secondo ? 0 : 1), CVariant::Lungo(0),
                                 CVariant::Intero(primo ? 0 : 1), CVariant::Testo(p)};
        // Both flags are sent inverted: primo true and secondo false reach the member as path, 0,
        // 0, 1.
        DISPPARAMS parametri{argomenti, nullptr, 4, 0};
        hr = m_pDispFile2QDX->Invoke(m_idGeneraIconaVantrel, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                     &parametri, &risultato, &eccezione, nullptr);
    }
    SospendiAggiornamenti(true);
    MostraErroreCOM("FILE2QDX", hr, &eccezione);
    LiberaExcepInfo(&eccezione);
    ImpostaCursoreAttesa(false);
    // As in LeggiFile, a failed call and a converter answer of 0 look alike to the caller.
    return FAILED(hr) ? 0 : Risultato16(risultato);
}
