// The hide tracer that the character workbench's "Edge" hands its extracted borders to. The
// tracer belongs to the images subsystem, which registers it; until then "Edge" stops after the
// borders and says so.
#pragma once

#include <functional>

#include "platform/core/CString.h"

class CZevBitmap;

struct RichiestaTracciaBordi
{
    int impostazioni[3] = {110, 8, 20}; // the tracer's three settings
    CString file;                       // the temporary file the trace goes to
    int limite = 200000;
    int modo = 2;
    CString nome = "TraceHide";
};

// True when the trace was written.
using TracciatoreBordi = std::function<bool(CZevBitmap& bordi, const RichiestaTracciaBordi& richiesta)>;
TracciatoreBordi& TracciatoreBordiRegistrato();
