/*
 * Keeps the arrow points in three parallel arrays, with the point at the cursor also copied into
 * x, y and angolo. Callers step with Successivo or Carica, which fill the copy, then change it
 * through TrasformaCorrente or InvertiCorrente, which store it back. The arrays must keep equal
 * lengths, since Conta looks at xs alone.
 */
#include "dimensions/CPuntiQuota.h"

#include <cmath>

#include "geometry/RegoleNumeriche.h"

void CPuntiQuota::Aggiungi(double px, double py, double pangolo)
{
    xs.push_back(px);
    ys.push_back(py);
    angoli.push_back(pangolo);
}

bool CPuntiQuota::Successivo()
{
    // Parking the cursor at Conta() makes further calls fail too, until it is reset.
    if (cursore + 1 >= Conta()) {
        cursore = Conta();
        return false;
    }
    return Carica(cursore + 1);
}

bool CPuntiQuota::Carica(int i)
{
    if (i < 0 || i >= Conta()) return false;
    cursore = i;
    x = xs[i];
    y = ys[i];
    angolo = angoli[i];
    return true;
}

void CPuntiQuota::Scrivi()
{
    if (!CursoreValido()) return;
    xs[cursore] = x;
    ys[cursore] = y;
    angoli[cursore] = angolo;
}

void CPuntiQuota::TrasformaCorrente(const Trasformazione& t)
{
    TrasformaXY(t, &x, &y);
    const double a = angolo + t.angolo;
    // Mirroring scales the direction's cosine and sine: π/6 with specchioX -1 becomes 5π/6.
    angolo = NormalizzaAngolo(std::atan2(std::sin(a) * t.specchioY, std::cos(a) * t.specchioX));
    Scrivi();
}

void CPuntiQuota::InvertiCorrente()
{
    angolo = NormalizzaAngolo(angolo + M_PI);
    Scrivi();
}

bool CPuntiQuota::ImpostaPunto(int i, double px, double py)
{
    if (i < 0 || i >= Conta()) return false;
    xs[i] = px;
    ys[i] = py;
    if (i == cursore) {
        x = px;
        y = py;
    }
    return true;
}

void CPuntiQuota::Rimuovi()
{
    if (!CursoreValido()) return;
    xs.erase(xs.begin() + cursore);
    ys.erase(ys.begin() + cursore);
    angoli.erase(angoli.begin() + cursore);
}

void CPuntiQuota::Svuota()
{
    xs.clear();
    ys.clear();
    angoli.clear();
    cursore = -1;
}
