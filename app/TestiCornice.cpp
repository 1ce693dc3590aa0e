/*
 * Formats the coordinates and the command texts the frame shows. A command's string is split at
 * its first line feed into prompt and tool tip, and only the tip is shortened.
 */
#include "app/TestiCornice.h"

#include "integration/Traduzione.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

CString TestoCoordinate(double x, double y, char separatore)
{
    const double m = std::max(std::fabs(x), std::fabs(y));
    int decimali = 4;
    // The larger magnitude sets the decimals of both axes: 123456.7 and 5 give "X 123456.700 " and
    // "Y 5.000 ". The negated test also sends a NaN in m to zero decimals.
    if (!(m <= 99999999.999)) decimali = 0;
    else if (m > 9999999.999) decimali = 1;
    else if (m > 999999.999) decimali = 2;
    else if (m > 99999.999) decimali = 3;
    // Room for the largest double, which has 309 digits before the point.
    char bx[400], by[400];
    std::snprintf(bx, sizeof bx, "X %.*f ", decimali, x);
    std::snprintf(by, sizeof by, "Y %.*f ", decimali, y);
    CString tx(bx), ty(by);
    tx.Replace('.', separatore);
    ty.Replace('.', separatore);
    while (tx.GetLength() < 14) tx += ' ';
    return tx + ty;
}

void DividiPromptSuggerimento(const CString& testo, CString& prompt, CString& suggerimento)
{
    const int a = testo.Find('\n');
    if (a < 0) {
        prompt = testo;
        suggerimento.Empty();
        return;
    }
    prompt = testo.Left(a);
    suggerimento = testo.Mid(a + 1);
}

CString SuggerimentoTagliato(const CString& suggerimento) { return suggerimento.Left(79); }

void TestiSuggerimento(UINT id, bool acquisizioneMateriali, CString& prompt, CString& suggerimento)
{
    if (id == 33924 && !acquisizioneMateriali) {
        prompt = suggerimento = TraduciTesto("Salva la vista in formato BITMAP");
    } else {
        DividiPromptSuggerimento(TraduciStringa(id), prompt, suggerimento);
    }
    suggerimento = SuggerimentoTagliato(suggerimento);
}
