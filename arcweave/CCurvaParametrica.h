// Parametric object of the spline library, evaluated through PuntoInParametro and turned into a
// polyline by adaptive bisection of its parameter range. Curves ignore the second parameter.
#pragma once

#include <string>

constexpr int kTipoCurva = 11;
constexpr int kProfonditaPredefinita = 10;
// One span yields at most 2^depth + 1 parameters; the scratch list of a span holds 5,000.
constexpr int kProfonditaMassima = 12;
constexpr int kParametriPerSpan = 5000;
constexpr int kParametriPerTabulazione = 20000;
constexpr int kCampioniScostamento = 10;
constexpr int kPuntiDiScorta = 100;

class CCurvaParametrica {
public:
    CCurvaParametrica();
    CCurvaParametrica(const CCurvaParametrica&) = delete;
    CCurvaParametrica& operator=(const CCurvaParametrica&) = delete;
    virtual ~CCurvaParametrica();

    virtual int PuntoEDerivate(double u, double v, double* punto, double* du, double* dv, double* duv);
    virtual int PuntoInParametro(double u, double v, double* punto);
    virtual void Trasforma(double** m);
    // This object read as a curve in the parameter plane of altro: the (u, v) of the accepted
    // intervals' starts from t0 to t1, then that of t1, appended to us and vs from *conta on (both
    // with room for kParametriPerSpan values). Returns the new count, also left in *conta.
    virtual int TabulaAccoppiata(double passo, double t0, double t1, CCurvaParametrica* altro, int* conta, double* us,
                                 double* vs);

    // Points of three doubles from malloc (free with LiberaPunti), *conta of them; none when the
    // result cannot be allocated or the tabulation would exceed its scratch room.
    double* TabulaCurva(double passo, CCurvaParametrica* accoppiato, int* conta);
    double* TabulaBordo(double passo, double uInizio, double uFine, double vInizio, double vFine,
                        CCurvaParametrica* accoppiato, int* conta);
    static void LiberaPunti(double* punti);

    // values must hold kParametriPerSpan doubles.
    void TabulaIntervallo(double passo, double t0, double t1, int direzione, double s, int* conta, double* valori);
    void SuddividiIntervallo(int campioni, int direzione, double s, double t0, double t1, double passo,
                             const int* profondita, int maxProfondita, int* conta, double* valori);
    void CampionaIntervallo(int campioni, int direzione, double s, double t0, double t1, double* punti);
    static void VerificaScostamento(double passo, int campioni, const double* punti, int* piatto);

    int m_tipo = kTipoCurva;
    int m_accoppiato = 0;
    double m_intervalloU[2] = {0.0, 1.0};
    double m_intervalloV[2] = {0.0, 1.0};
    std::string m_nome = "*";
    CCurvaParametrica* m_oggettoAccoppiato = nullptr;
    int m_profonditaMassima = kProfonditaPredefinita;

protected:
    // What the tabulation reads of the curves that have them.
    virtual int GradoTabulazione() const { return 0; }
    virtual int PuntiRottura(const double*& rotture) const
    {
        rotture = nullptr;
        return 0;
    }

private:
    double* ValutaParametri(const double* parametri, int n, double v, int* conta);
    // The second object of the paired mode, or none when the object is tabulated by itself.
    CCurvaParametrica* OggettoAccoppiato(CCurvaParametrica* argomento) const;
    double* TabulaInAccoppiata(double passo, const double* limiti, int numeroLimiti, CCurvaParametrica* altro,
                               int* conta);
    void SuddividiAccoppiato(double t0, double t1, double passo, int profondita, int maxProfondita,
                             CCurvaParametrica* altro, int* conta, double* us, double* vs);
    void ParametriAccoppiati(double t, double* uv);
};
