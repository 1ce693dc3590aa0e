// The library's four exports.
#include "paramset/Parametri.h"
#include "platform/com/ServerCom.h"

namespace {
const DescrizioneClasse kClasse{&CLSID_Parametri, kProgIdParametri, "FENDRA - ZEVparamset Parametri"};
CFabbricaClasse g_fabbrica(&Parametri::Crea);
} // namespace

ESPORTA_SERVER_COM(kClasse, g_fabbrica)
