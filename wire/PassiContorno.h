// The contour steps: the cylindrical cut (one contour, upright wire) and the taper cut (a lower
// XY and an upper UV contour whose members are paired by index). Both hold the point steps
// attached to them as sub-steps, in contour order.
#pragma once

#include <utility>
#include <vector>

#include "profiles/CProfilo.h"
#include "wire/CFiloStep.h"

// What the two contour steps share: sub-steps, the XY contour and its side, the offset.
class CFiloStepContorno : public CFiloStep
{
public:
    ~CFiloStepContorno() override;

    bool Inserisci(CQuadrotto& area, CArrayPassi& sequenza, CObArray* cambiati, bool accoda) override;
    void AggiungiSottoPasso(CFiloStep* passo) override;
    void ImpostaProprietario(CFiloStep* passo) override;
    void RaccogliSottoPassi(CArrayPassi& lista) override;
    void CediSottoPassi(CFiloStep* altro) override;
    int NumeroPausa(int n) override;
    bool InvertiVelocita() override;
    bool Compensato() override;
    bool Distanza(CPuntoXYZ punto, double& distanza) override;
    void Trasforma(Trasformazione t) override;
    void ImpostaQuotaUV(double z) override;
    bool Coincide(CFiloStep* altro) override;
    void EliminaEnti() override;
    bool Disegna(CDC* dc, const CScala& scala, CPuntoXYZ& xy, CPuntoXYZ& uv, bool mostraOffset,
                 double spessore) override;

    // The flag word of every pause sub-step's points: the negated pause number, and back.
    void MarcaPause();
    void SmarcaPause();

    // The UV contour; null for the cylindrical step.
    virtual CProfilo* ContornoUV() { return nullptr; }

    CArrayPassi sottoPassi;
    double lato = 1;
    double offset = 0;
    CProfilo contorno;

protected:
    CFiloStepContorno(int tipo, int velocita, const CString& nome);
    // The sub-steps' lines with their SubEnte lines, then the machining.
    bool ScriviSottoPassiELavorazione(CScrittoreTesto& file, int livello);
    // Free point steps of the sequence (of one kind, or all with 0) try to attach to this step.
    void AgganciaLiberi(CQuadrotto& area, CArrayPassi& sequenza, CObArray* cambiati, int soloTipo);
    // Reverses a contour; a go-to point that ends up last moves to the first place.
    static void InvertiContorno(CProfilo& c);
    // Deep clones: the members are replaced by their clones and the sub-steps re-bound to them.
    void ClonaMembri(CFiloStepContorno& clone, bool profondo);
    // A compensated copy takes clones of the sub-steps whose every point has its offset copy in
    // the copy's contours; the pairs are (own point, offset point).
    void RilegaSottoPassiCompensati(CFiloStepContorno& copia, const std::vector<std::pair<CEnte*, CEnte*>>& coppie);
};

class CFiloStepCilindrico : public CFiloStepContorno
{
public:
    CFiloStepCilindrico(int flagVelocita, const CString& nome);
    // From a selection: the side by the signed distance of the side point.
    CFiloStepCilindrico(const CPuntoXYZ& puntoLato, const CArrayEnti& enti, int velocita);

    CFiloStep* Clona(bool profondo) override;
    bool RimuoviSottoPasso(CFiloStep* passo) override;
    void RaccogliEnti(CArrayEnti& xy, CArrayEnti* uv) override;
    bool Dividi(const CPuntoXYZ* punto, CEnte* xy, CEnte** uv, CObArray* cambiati) override;
    bool InvertiLatoOffset(int quale) override;
    bool InvertiProfilo(int quale) override;
    bool Concorde() override { return true; }
    CFiloStep* Compensa(double distanza, bool opzione) override;
    void Ricalcola() override;
    bool ScriviStep(CScrittoreTesto& file, int livello, int n) override;
};

class CFiloStepConico : public CFiloStepContorno
{
public:
    CFiloStepConico(int flagVelocita, const CString& nome);
    CFiloStepConico(const CPuntoXYZ& latoXY, const CPuntoXYZ& latoUV, const CArrayEnti& entiXY,
                    const CArrayEnti& entiUV, int velocita);

    CProfilo* ContornoUV() override { return &contornoUV; }
    bool Inserisci(CQuadrotto& area, CArrayPassi& sequenza, CObArray* cambiati, bool accoda) override;
    CFiloStep* Clona(bool profondo) override;
    bool RimuoviSottoPasso(CFiloStep* passo) override;
    void RaccogliEnti(CArrayEnti& xy, CArrayEnti* uv) override;
    bool Dividi(const CPuntoXYZ* punto, CEnte* xy, CEnte** uv, CObArray* cambiati) override;
    bool InvertiLatoOffset(int quale) override;
    bool InvertiProfilo(int quale) override;
    bool Concorde() override { return contorno.GetSize() == contornoUV.GetSize(); }
    CFiloStep* Compensa(double distanza, bool opzione) override;
    void Ricalcola() override;
    bool ScriviStep(CScrittoreTesto& file, int livello, int n) override;
    void Accoppia(CObArray* cambiati, bool sincronizzati) override;

    double latoUV = 1;
    CProfilo contornoUV;
};

// The pairing tolerance: 0.001, or 0.0001 when the nesting settings say inches.
double TolleranzaAccoppiamento();

// Splits member i of the contour at the length l from its start: two clones, the first ending
// and the second starting there; the old member gets bit 1 and goes to cambiati with the pieces
// (deleted when there is no list). False when l is not inside the member.
bool SpezzaMembroFilo(CProfilo& contorno, INT_PTR i, double l, CObArray* cambiati);
// The same split of one entity into the pieces a and b, the contour left as it is.
bool SpezzaEnteFilo(CEnte* membro, double l, CEnte*& a, CEnte*& b, CObArray* cambiati);
// The length from the member's start to the point's projection on it; -1 when off it.
double LunghezzaAlPunto(CEnte* membro, const CPuntoXYZ& p);
