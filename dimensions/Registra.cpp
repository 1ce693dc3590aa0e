#include "dimensions/Registra.h"

#include <cmath>

#include "dimensions/CQuota.h"
#include "document/EntiComposti.h"
#include "dimensions/RecordQuota.h"

namespace {

// A repeated scaling multiplies the measure scale, so that the texts keep telling the drawing's
// scaled lengths.
void ScalaStileQuota(CEnte* ente, double fattore)
{
    CQuota* quota = ente && ente->IsKindOf(RUNTIME_CLASS(CQuota)) ? static_cast<CQuota*>(ente) : nullptr;
    if (!quota || !(fattore > 0) || !std::isfinite(fattore)) return;
    if (quota->stile.scalaMisure <= STILE_REALE_NON_DEFINITO) return;
    CStileQuota scala;
    scala.AnnullaTutti();
    scala.scalaMisure = quota->stile.scalaMisure * fattore;
    quota->ApplicaStile(scala);
}

} // namespace

void RegistraQuote()
{
    EntiComposti().scalaStileQuota = ScalaStileQuota;
    RegistraRecordQuote();
}
