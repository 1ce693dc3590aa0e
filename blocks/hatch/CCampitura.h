// The hatch: an entity that fills the region bounded by its closed profiles (inside an odd number
// of them) as its style says: pattern copies, line sets, a solid colour or an image.
#pragma once

#include "dimensions/CStileCampitura.h"
#include "entities/CEnte.h"
#include "geometry/CPuntoXYZ.h"
#include "geometry/CQuadrotto.h"
#include "platform/core/CArray.h"
#include "profiles/CProfilo.h"

class CDC;
class CScala;
class CScrittoreTesto;

using CArrayPuntiCampitura = CArray<CPuntoXYZ*, CPuntoXYZ*>;

class CCampitura : public CEnte
{
public:
    CCampitura();
    CCampitura(const CCampitura&) = delete;
    CCampitura& operator=(const CCampitura&) = delete;

    // Overrides of the entity interface.
    ~CCampitura() override;
    void Ricalcola() override;
    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) override;
    void Disegna(CDC* pDC, const CScala& scala) override;
    bool HaCentro() override { return true; }
    bool Centro(CPuntoXYZ& p) override;
    CEnte* Clona() override;
    bool Trasforma(Trasformazione t) override;
    int ImpostaStile(int s) override;
    int ImpostaSpessore(int s) override;
    COLORREF Colore() override { return colore; }
    COLORREF ImpostaColore(COLORREF c) override;
    double DistanzaDaEnte(CEnte* altro, CEnte** vicino = nullptr) override;
    int ContaEnti() override { return static_cast<int>(riempimento.GetSize()); }
    CArrayEnti* SottoEnti() override { return &riempimento; }
    CQuadrotto Estensione() override { return ingombroContorni; }

    // The fill from the boundary profiles and the style; false when the style is incomplete or
    // nothing was produced.
    bool Calcola();
    void CalcolaTratteggio();
    void CalcolaLinee(CPuntoXYZ punto, double angolo, double distanza, COLORREF coloreLinee, int spessoreLinee,
                      int stileLinee, double offset);
    void CalcolaPoligoni();
    // The repeated pattern; the pattern fill lives apart and may be missing from this build.
    void CalcolaRiempimento();

    void AnnidaProfili();
    void ImpostaInInserimento(bool valore) { inInserimento = valore; }
    bool InInserimento() const { return inInserimento; }
    void ImpostaAngolo(double gradi);
    void ImpostaOrigine(const CPuntoXYZ& punto);
    int ProfiloPiuVicino(CPuntoXYZ punto);
    bool Uguale(CCampitura& altra);
    void SvuotaRiempimento();
    void SvuotaTutto();
    // The distance DistanzaDaEnte gives, with the index of the member or fill entity.
    double DistanzaConIndice(CEnte* altro, int* indice);
    // Fill types 3 and 4 measure picking with its sign; the others as an absolute value.
    bool DistanzaConSegno() const
    {
        return stileCampitura.tipoCampitura == CAMPITURA_PIENA || stileCampitura.tipoCampitura == CAMPITURA_IMMAGINE;
    }

    // Fields.
    bool inInserimento = false;
    CArray<CPuntoXYZ, const CPuntoXYZ&> verticiPoligoni;
    CArray<int, int> contaVertici;
    CArrayEnti riempimento;
    CArrayProfili contorni;
    CQuadrotto ingombroContorni;
    bool conSottoprogrammi = false;
    CArrayProfili profiliSottoprogrammi;
    CArray<CArrayPuntiCampitura*, CArrayPuntiCampitura*> posizioniSottoprogrammi;
    int rigaMassima = 0;
    int colonnaMassima = 0;
    CStileCampitura stileCampitura;
    double tolleranzaChiusura = 0.0002;
};

// Reads a hatch record (code 11) for the document's reader; registered by RegistraCampiture.
struct ContestoRecord;
CEnte* LeggiRecordCampitura(ContestoRecord& contesto);
