#include "document/CIngombro.h"

#include <algorithm>

#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/DisegnoClippato.h"
#include "platform/gdi/CDC.h"

CIngombro::CIngombro(const CIngombro& altro)
    : rettangolo(altro.rettangolo), flag(altro.flag), stile(altro.stile), spessore(altro.spessore),
      colore(altro.colore), coloreSfondo(altro.coloreSfondo), nome(altro.nome)
{
}

CIngombro& CIngombro::operator=(const CIngombro& altro)
{
    if (this == &altro) return *this;
    rettangolo.xmin = altro.rettangolo.xmin;
    rettangolo.ymin = altro.rettangolo.ymin;
    rettangolo.xmax = altro.rettangolo.xmax;
    rettangolo.ymax = altro.rettangolo.ymax;
    flag = altro.flag;
    stile = altro.stile;
    spessore = altro.spessore;
    colore = altro.colore;
    coloreSfondo = altro.coloreSfondo;
    nome = altro.nome;
    return *this;
}

void CIngombro::Disegna(CDC* dc, const CScala& scala, bool corrente) const
{
    if (!dc) return;
    double x1, y1, x2, y2;
    scala.MondoASchermo(rettangolo.xmin, rettangolo.ymax, &x1, &y1);
    scala.MondoASchermo(rettangolo.xmax, rettangolo.ymin, &x2, &y2);
    const CRect* client = &scala.Client();
    if (dc->IsPrinting() && (flag & INGOMBRO_STAMPA_CROCINI)) {
        CPenna penna(dc, 0, scala.FattorePenna(), 0x000000);
        const double m = scala.Marcatore();
        const double angoli[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
        for (const auto& a : angoli) {
            DisegnaLineaClippata(a[0] - 2 * m, a[1], a[0] + 2 * m, a[1], client, dc);
            DisegnaLineaClippata(a[0], a[1] - 2 * m, a[0], a[1] + 2 * m, client, dc);
            DisegnaCerchioClippato(a[0], a[1], m, 0, 0, client, dc);
        }
        return;
    }
    // A thickness from a file may be anything: a pen wider than the window shows as one that wide.
    const double piu = static_cast<double>(client->Width()) + client->Height() + 1;
    const double richiesta = static_cast<double>(spessore) * scala.FattorePenna() * (corrente ? 2 : 1);
    const int larghezza = static_cast<int>(std::clamp(richiesta, -piu, piu));
    CPenna penna(dc, stile, larghezza, colore, coloreSfondo);
    DisegnaLineaClippata(x1, y1, x2, y1, client, dc);
    DisegnaLineaClippata(x2, y1, x2, y2, client, dc);
    DisegnaLineaClippata(x2, y2, x1, y2, client, dc);
    DisegnaLineaClippata(x1, y2, x1, y1, client, dc);
}
