#include "integration/Traduzione.h"

#include "platform/core/Hooks.h"

namespace {

// Accented letters are written in the program's texts as the plain letter in braces.
void SostituisciEscape(CString& t)
{
    static const struct
    {
        const char* escape;
        char lettera;
    } ESCAPE[] = {
        {"{a}", '\xE0'}, {"{e}", '\xE8'}, {"{E}", '\xE9'}, {"{i}", '\xEC'}, {"{o}", '\xF2'}, {"{u}", '\xF9'},
    };
    for (const auto& e : ESCAPE) t.Replace(e.escape, CString(e.lettera));
}

// The program's own language: escapes replaced and "\n" turned into line breaks.
CString TestoNellaLinguaDelProgramma(CString t)
{
    if (t.IsEmpty()) return t;
    if (t == "A1" || t == "A2" || t.Left(5) == "CTRL+") return t;
    SostituisciEscape(t);
    t.Replace("\\n", "\n");
    return t;
}

CString DopoUltimoACapo(const CString& t)
{
    const int p = t.ReverseFind('\n');
    return p > 0 ? t.Mid(p + 1) : t;
}

CString PrimaDelACapo(const CString& t)
{
    const int p = t.Find('\n');
    return p > 0 ? t.Left(p) : t;
}

} // namespace

CString TraduciStringa(UINT id)
{
    CString t;
    if (!CaricaStringaRisorsa(id, t)) return CString();
    return TestoNellaLinguaDelProgramma(t);
}

void TraduciStringa(CString& testo, int id) { testo = TraduciStringa(static_cast<UINT>(id)); }

CString CaricaSuggerimento(int id) { return DopoUltimoACapo(TraduciStringa(static_cast<UINT>(id))); }

CString CaricaDescrizione(int id) { return PrimaDelACapo(TraduciStringa(static_cast<UINT>(id))); }
