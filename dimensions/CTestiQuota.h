// The text items of a dimension: one per text (one per segment of a chain), with the geometry the
// layout used, the measured value and the automatic and displayed texts.
#pragma once

#include <vector>

#include "geometry/Trasformazione.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

// The nine values of one item, in their stored order.
struct ValoriTestoQuota
{
    double x = 0, y = 0;   // position
    double x1 = 0, y1 = 0; // first point
    double x2 = 0, y2 = 0; // second point
    double larghezza = 0;
    double altezza = 0;
    double valore = 0;
};

class CTestiQuota : public CObject
{
public:
    void Aggiungi(const ValoriTestoQuota& valori, const CString& testoAutomatico, const CString& testoVisibile);
    void Aggiungi(double x, double y, double x1, double y1, double x2, double y2, double larghezza, double altezza,
                  double valore, const CString& testoAutomatico, const CString& testoVisibile);
    void AggiungiTesto(double x, double y, double x1, double y1, double x2, double y2, double larghezza,
                       double altezza, double valore, const CString& testo);
    void AzzeraCursore() { cursore = -1; }
    bool Successivo();
    bool Carica(int i);
    // Position, first and second point of the current item through the transform, written back.
    void TrasformaCorrente(const Trasformazione& t);
    // Item i's displayed text and size; its automatic text is kept.
    bool ImpostaTestoVisibile(int i, const CString& testo, double larghezza, double altezza);
    // Item i's both texts and size.
    bool ImpostaTesto(int i, const CString& testo, double larghezza, double altezza);
    int Conta() const { return static_cast<int>(elementi.size()); }
    int Cursore() const { return cursore; }
    void Rimuovi();
    void Svuota();

    // Copy of the item at the cursor.
    ValoriTestoQuota corrente;
    CString automaticoCorrente;
    CString visibileCorrente;

private:
    struct Elemento
    {
        ValoriTestoQuota valori;
        CString automatico;
        CString visibile;
    };
    bool CursoreValido() const { return cursore >= 0 && cursore < Conta(); }

    int cursore = -1;
    std::vector<Elemento> elementi;
};
