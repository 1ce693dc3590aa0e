// A path cut into folder, name and extension as the document's file commands cut it: at the last
// "\", "/" or ":".
#pragma once

#include "platform/core/CString.h"

struct PartiPercorso
{
    CString cartella; // drive and folder, with the trailing separator
    CString nome;
    CString estensione; // with the dot
};

inline PartiPercorso DividiPercorso(const CString& percorso)
{
    PartiPercorso p;
    int taglio = -1;
    for (int i = percorso.GetLength() - 1; i >= 0; --i)
        if (percorso[i] == '\\' || percorso[i] == '/' || percorso[i] == ':') {
            taglio = i;
            break;
        }
    p.cartella = percorso.Left(taglio + 1);
    const CString resto = percorso.Mid(taglio + 1);
    const int punto = resto.ReverseFind('.');
    p.nome = punto >= 0 ? resto.Left(punto) : resto;
    if (punto >= 0) p.estensione = resto.Mid(punto);
    return p;
}
