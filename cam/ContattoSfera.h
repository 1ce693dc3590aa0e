// The contact geometry of a sole machine's ball tool: a contact position turned into the
// machine's X and Y, every axis held inside its limits, and the contact the clamped axes reach.
#pragma once

struct CDatiSuole;
class CProfilo;

class CContattoSfera
{
public:
    CContattoSfera() = default;
    virtual ~CContattoSfera() = default;

    // The constants of machine 0 or 1 of the soles data; always true.
    bool Carica(const CDatiSuole& suole, int macchina);
    // p, y and z in and out, X and Y out; the limit code (0 none, 1/3 X, 2/4 Y, 6 Z, 5 X+Y, 7 X+Z,
    // 8 Z+Y, 9 all).
    short AssiDaContatto(double* p, double* y, double* z, double* X, double* Y) const;
    // The contact (p, y) and its angle that the axes reach; always true.
    bool ContattoDaAssi(double X, double Y, double* p, double* y, double* gammaPrimo) const;
    // The height of a side profile (segments by increasing x) at x, its end heights outside it.
    static double QuotaProfilo(CProfilo& profilo, double x);

    double a = 0, b = 0, c = 0, l1 = 0, e = 0;
    double diametro = 0, raggioSfera = 0, diametroSfera = 0;
    double R = 0, alfa0 = 0;
    double l3 = 0, m4 = 0, l2 = 0, beta0 = 0, k = 0, r = 0;
    double maxX = 0, maxY = 0, maxZ = 0, minX = 0, minY = 0, minZ = 0;

private:
    void AssiSenzaLimiti(double p, double y, double& X, double& Y) const;
};
