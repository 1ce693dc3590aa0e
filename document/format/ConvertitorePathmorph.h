// The outside DWG/DXF converter as a component: the class the program creates by its ProgID and
// the interface of its two conversions. The document binds it the first time a conversion asks;
// when it is not registered the conversions answer -1, which the open and the save report.
#pragma once

#include "platform/com/Unknown.h"

extern const CLSID CLSID_Pathmorph;
extern const IID IID_IConvertitorePathmorph;
constexpr const char* kProgIdPathmorph = "Pathmorph.Convertitore";

struct IConvertitorePathmorph : IUnknown
{
    // (source, native target, option word, progress callback, its context) → result code.
    virtual int ConvertiDWGDXF_QDX(const char* sorgente, const char* destinazione, int opzioni,
                                   int (*progresso)(int, void*), void* contesto) = 0;
    // (native source, target, version code, 0, 0) → 0 on success.
    virtual int ConvertiQDX_DWGDXF(const char* sorgente, const char* destinazione, int versione, int riservato1,
                                   int riservato2) = 0;

protected:
    ~IConvertitorePathmorph() = default;
};

// The converter found through the registry, created once and kept; null when it is not installed.
IConvertitorePathmorph* ConvertitorePathmorph();
// Drops the kept converter (tests that change the registry between runs).
void DimenticaConvertitorePathmorph();
