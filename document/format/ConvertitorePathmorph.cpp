/*
 * Finds the outside DWG/DXF converter through its ProgID, creates it at the first request and
 * keeps it in one static pointer that both public functions share. A failed lookup or creation
 * leaves that pointer null, so the next request tries again. Callers get no reference of their
 * own, and forgetting the converter releases it.
 */
#include "document/format/ConvertitorePathmorph.h"

#include <string>

#include "platform/com/BStr.h"
#include "platform/com/Com.h"

const CLSID CLSID_Pathmorph = {0x5B1D7E30, 0x9A42, 0x4C6F, {0x8E, 0x13, 0x2D, 0x70, 0x4B, 0x9F, 0x61, 0xA8}};
const IID IID_IConvertitorePathmorph = {0x5B1D7E31, 0x9A42, 0x4C6F, {0x8E, 0x13, 0x2D, 0x70, 0x4B, 0x9F, 0x61, 0xA8}};

namespace {

IConvertitorePathmorph*& Tenuto()
{
    static IConvertitorePathmorph* convertitore = nullptr;
    return convertitore;
}

} // namespace

IConvertitorePathmorph* ConvertitorePathmorph()
{
    if (Tenuto()) return Tenuto();
    CoInitialize(nullptr);
    CLSID clsid{};
    const std::u16string nome = TestoOle(kProgIdPathmorph);
    void* oggetto = nullptr;
    if (SUCCEEDED(CLSIDFromProgID(nome.c_str(), &clsid)) &&
        SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IConvertitorePathmorph, &oggetto)))
        Tenuto() = static_cast<IConvertitorePathmorph*>(oggetto);
    CoUninitialize();
    return Tenuto();
}

void DimenticaConvertitorePathmorph()
{
    if (Tenuto()) Tenuto()->Release();
    Tenuto() = nullptr;
}
