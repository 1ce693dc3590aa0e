// The point steps: go to a point, pause, stop, stub and synchronisation. Each refers to an XY
// point entity and an optional UV one on the wire layer, and attaches to a contour step, which
// divides its contour(s) there and keeps the point step as a sub-step.
#pragma once

#include "wire/CFiloStep.h"

// What the five point steps share; each kind says how it attaches, draws and is written.
class CFiloStepPunto : public CFiloStep
{
public:
    void ImpostaProprietario(CFiloStep* passo) override { proprietario = passo; }
    bool SostituisciEnte(CEnte* vecchio, CEnte* nuovo) override;
    void Trasforma(Trasformazione t) override;
    void RaccogliEnti(CArrayEnti& xy, CArrayEnti* uv) override;
    bool Libero(CFiloStep** p) override;
    void ImpostaQuotaUV(double z) override;
    void Ricalcola() override;
    bool Inserisci(CQuadrotto& area, CArrayPassi& sequenza, CObArray* cambiati, bool accoda) override;
    bool Disegna(CDC* dc, const CScala& scala, CPuntoXYZ& xy, CPuntoXYZ& uv, bool mostraOffset,
                 double spessore) override;
    bool Coincide(CFiloStep* altro) override;
    void EliminaEnti() override;
    bool ScriviStep(CScrittoreTesto& file, int livello, int n) override;

    // The record type of the Step line.
    virtual int TipoRecord() const = 0;
    // The fields between the speed and the name, with their leading comma.
    virtual CString CampiStep(bool sottoPasso) const;

    CPuntoXYZ punto;
    bool haUV = false;
    CEnte* puntoXY = nullptr;
    CEnte* puntoUV = nullptr;
    CFiloStep* proprietario = nullptr;

protected:
    CFiloStepPunto(int tipo, int velocita, const CString& nome);
    void CopiaPunto(CFiloStepPunto& clone, bool profondo) const;
    // Attaching: the nearest contour step (pause, stop) or the first that accepts (others).
    virtual bool CercaVicino() const { return false; }
    // Division of the chosen step at this point.
    virtual bool DividiPasso(CFiloStep& passo, CObArray* cambiati);
};

class CFiloStepVai : public CFiloStepPunto
{
public:
    // From the reader: speed flag and name.
    CFiloStepVai(int flagVelocita, const CString& nome);
    CFiloStepVai(CEnte* xy, CEnte* uv, int velocita);
    CFiloStep* Clona(bool profondo) override;
    int TipoRecord() const override { return RECORD_VAI; }
    CString CampiStep(bool sottoPasso) const override { return CString(); }
    bool Inserisci(CQuadrotto& area, CArrayPassi& sequenza, CObArray* cambiati, bool accoda) override;
    bool InvertiVelocita() override;

protected:
    bool DividiPasso(CFiloStep& passo, CObArray* cambiati) override;
};

class CFiloStepPausa : public CFiloStepPunto
{
public:
    CFiloStepPausa(int flagVelocita, const CString& nome);
    CFiloStepPausa(const CPuntoXYZ& punto, CEnte* xy, CEnte* uv, int numero, int velocita);
    CFiloStep* Clona(bool profondo) override;
    int TipoRecord() const override { return RECORD_PAUSA; }
    CString CampiStep(bool sottoPasso) const override;
    void Ricalcola() override;

    int numero = 0;

protected:
    bool CercaVicino() const override { return true; }
};

class CFiloStepStop : public CFiloStepPunto
{
public:
    CFiloStepStop(int flagVelocita, const CString& nome);
    CFiloStepStop(const CPuntoXYZ& punto, CEnte* xy, CEnte* uv, int velocita);
    CFiloStep* Clona(bool profondo) override;
    int TipoRecord() const override { return RECORD_STOP; }

protected:
    bool CercaVicino() const override { return true; }
};

class CFiloStepStub : public CFiloStepPunto
{
public:
    CFiloStepStub(int flagVelocita, const CString& nome);
    // From the commands: the XY point only (none for a stub on an entity).
    CFiloStepStub(const CPuntoXYZ& punto, CEnte* xy);
    CFiloStep* Clona(bool profondo) override;
    int TipoRecord() const override { return RECORD_STUB; }
    void Ricalcola() override;
    bool Disegna(CDC* dc, const CScala& scala, CPuntoXYZ& xy, CPuntoXYZ& uv, bool mostraOffset,
                 double spessore) override;
    bool Coincide(CFiloStep* altro) override { return false; }
};

class CFiloStepSincronismo : public CFiloStepPunto
{
public:
    CFiloStepSincronismo(int flagVelocita, const CString& nome);
    CFiloStepSincronismo(const CPuntoXYZ& punto, CEnte* xy, CEnte* uv, int velocita);
    CFiloStep* Clona(bool profondo) override;
    int TipoRecord() const override { return RECORD_SINCRONISMO; }
    bool Disegna(CDC* dc, const CScala& scala, CPuntoXYZ& xy, CPuntoXYZ& uv, bool mostraOffset,
                 double spessore) override;

protected:
    bool DividiPasso(CFiloStep& passo, CObArray* cambiati) override;
};

// The translated name of a step kind's string.
CString NomePassoFilo(UINT id, const char* predefinito);
