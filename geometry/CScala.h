// World-to-device mapping of one drawing surface, with its zoom and pan.
#pragma once

#include "geometry/CQuadrotto.h"
#include "platform/core/CRect.h"

constexpr double SCALA_MASSIMA = 300000;
constexpr double SCALA_MINIMA = 1e-6;

// Dynamic, never archived.
class CScala : public CObject
{
    DECLARE_DYNAMIC(CScala)

public:
    CScala();
    CScala(double origineX, double origineY, double scala);
    CScala(const CScala& s);
    CScala& operator=(const CScala& s) = default;
    ~CScala() override = default;

    void CopiaVista(const CScala& s);
    void Reimposta();

    void MondoASchermo(double x, double y, double* sx, double* sy) const;
    void MondoASchermoIntero(double x, double y, int* sx, int* sy) const;
    void MondoASchermoDaPunto(const CPuntoXYZ& p, double* sx, double* sy) const;
    void MondoASchermoInteroDaPunto(const CPuntoXYZ& p, int* sx, int* sy) const;
    CPuntoXYZ MondoASchermoInPunto(double x, double y) const;
    CPuntoXYZ PuntoMondoASchermo(const CPuntoXYZ& p) const;
    void SchermoAMondo(int sx, int sy, double* x, double* y) const;
    void SchermoAMondoXY(int sx, int sy, double* x, double* y) const { SchermoAMondo(sx, sy, x, y); }
    CPuntoXYZ SchermoAMondoInPunto(int sx, int sy) const;
    CPuntoXYZ PuntoSchermoAMondo(int sx, int sy) const { return SchermoAMondoInPunto(sx, sy); }

    void Trasla(const CPuntoXYZ& da, const CPuntoXYZ& a);
    void TraslaSchermo(int x1, int y1, int x2, int y2);
    void TraslaMondo(double dx, double dy);
    void CentraSu(const CPuntoXYZ& p);
    BOOL Zoom(double fattore);
    void ZoomFinestraSchermo(int x1, int y1, int x2, int y2);
    void ZoomFinestra(const CPuntoXYZ& p1, const CPuntoXYZ& p2);
    BOOL RiduciSuPunto(const CPuntoXYZ& p);
    BOOL RiduciSuPuntoIntero(int x, int y);
    void ImpostaScala(double scala);
    void ImpostaEstensione(const CQuadrotto& r);
    void ImpostaFinestra(const CRect& r, BOOL adatta);
    void CalcolaMarcatore(const CRect& r);
    void AggiornaAreaVisibile();
    void SalvaVista();
    void ScambiaVista();

    double OrigineX() const { return m_origineX; }
    double OrigineY() const { return m_origineY; }
    double Scala() const { return m_scala; }
    double Margine() const { return m_margine; }
    void ImpostaMargine(double m) { m_margine = m; }
    int Marcatore() const { return m_marcatore; }
    void ImpostaMarcatore(int m) { m_marcatore = m; }
    int FattorePenna() const { return m_fattorePenna; }
    void ImpostaFattorePenna(int f) { m_fattorePenna = f; }
    const CRect& Client() const { return m_client; }
    const CQuadrotto& FinestraMondo() const { return m_finestra; }
    const CQuadrotto& AreaVisibile() const { return m_visibile; }

private:
    void CentroClient(int* cx, int* cy) const;
    void RicentraSuFinestra();

    double m_salvataOrigineX = 0;
    double m_salvataOrigineY = 0;
    double m_salvataScala = 1;
    CQuadrotto m_salvataFinestra;
    CQuadrotto m_salvataVisibile;
    CRect m_salvataClient{0, 0, 0, 0};
    int m_salvatoMarcatore = 5;
    double m_origineX = 0;
    double m_origineY = 0;
    double m_scala = 1;
    double m_margine = 0.05;
    int m_marcatore = 5;
    int m_fattorePenna = 1;
    CRect m_client{0, 0, 0, 0};
    CQuadrotto m_finestra;
    CQuadrotto m_visibile;
};
