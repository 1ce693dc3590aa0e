// The inlay block a document owns: the options of the last piece recognition, the tile and parquet
// values, the project name, the pieces and the outer contours (profiles the block owns), and the
// inlay milling values of the registry section "Intarsio".
#pragma once

#include "platform/core/CArray.h"
#include "platform/core/CString.h"

class CProfilo;

// A list of profiles the block owns (an untyped array below: the profiles are not known here).
using CListaProfiliIntarsio = CTypedPtrArray<CPtrArray, CProfilo*>;

// Option bits of CDatiIntarsio::Parametri.
constexpr int INTARSIO_DISTINGUE_COLORE = 0x1;
constexpr int INTARSIO_DISTINGUE_LIVELLO = 0x2;
constexpr int INTARSIO_ENTI_SELEZIONATI = 0x4;
constexpr int INTARSIO_NORMALIZZA = 0x8;
constexpr int INTARSIO_SPECULARI = 0x10;
constexpr int INTARSIO_RIPETIZIONI = 0x20;
constexpr int INTARSIO_PROFILI_APERTI = 0x40;
constexpr int INTARSIO_ORDINA = 0x80;
constexpr int INTARSIO_PULIZIA = 0x100;
constexpr int INTARSIO_IN_VENA = 0x200;
constexpr int INTARSIO_LATO_MINIMO = 0x400;
constexpr int INTARSIO_PIASTRELLE = 0x800;
constexpr int INTARSIO_TIENI_BITMAP = 0x1000;
constexpr int INTARSIO_COLORI_AUTOMATICI = 0x2000;
constexpr int INTARSIO_MASCHIO_FEMMINA = 0x4000;
constexpr int INTARSIO_DISCONTINUITA = 0x8000;
constexpr int INTARSIO_ESPLODE_BLOCCHI = 0x10000;
constexpr int INTARSIO_ESPLODE_CAMPITURE = 0x20000;

// Numbers of the contours in the file start here; pieces count from 1.
constexpr int INTARSIO_PRIMO_CONTORNO = 10000;
// The member attribute holding the design entity's number in tile mode.
constexpr int ATTRIBUTO_DISEGNO_INTARSIO = -200;

struct CDatiIntarsio
{
    CDatiIntarsio() = default;
    // The lists own their profiles: a block is never copied.
    CDatiIntarsio(const CDatiIntarsio&) = delete;
    CDatiIntarsio& operator=(const CDatiIntarsio&) = delete;

    int Parametri = 0;
    int ColorePiastrella = 0xFFFF;
    int OriginePiastrella = 2;
    double FugaPiastrella = 0;
    double BiselloPiastrella = 0;
    double Incastro = 0;
    double Inclinazione = 45.0;
    double LarghezzaListelli = 0;
    double PiastrellaX = 0;
    double PiastrellaY = 0;
    double ProfiliPiastrella = 0;
    double AngoloPiastrella = 0;
    CListaProfiliIntarsio Contorni;
    CListaProfiliIntarsio Pezzi;
    double Tolleranza = 0.0002;
    CString NomeDisegno;
    CString NomeProgetto;
    double ScalaX = 1.0;
    double ScalaY = 1.0;
    int LivelloDisegno = -1;

    // The milling values (registry only, never in the drawing).
    double fresD = 0, fresDX = 0, fresDY = 0, fresDZ = 0, fresZLavoro = 0;
    float fresAvanzamento = 0;
    double fresDistanzaAttacco = 0, fresLunghezzaLavoro = 0;
    // Tools 1 to 3: diameter, depth, feed, speed (feeds and speeds single precision, as the
    // parquet tooling keeps them).
    double dt[3] = {};
    double zt[3] = {};
    float ft[3] = {};
    float st[3] = {};
    double distanzaEntrata = 0, distanzaUscita = 0, angoloAttacco = 0, sovramateriale = 0;
    double zLavoro = 0, zSicurezza = 0;

    bool Vuoto() const { return Pezzi.GetSize() == 0 && Contorni.GetSize() == 0; }
    // Every value back to a new document's, the lists left as they are (their owner frees them).
    void ValoriIniziali()
    {
        Parametri = 0;
        ColorePiastrella = 0xFFFF;
        OriginePiastrella = 2;
        FugaPiastrella = BiselloPiastrella = Incastro = 0;
        Inclinazione = 45.0;
        LarghezzaListelli = PiastrellaX = PiastrellaY = ProfiliPiastrella = AngoloPiastrella = 0;
        Tolleranza = 0.0002;
        NomeDisegno.Empty();
        NomeProgetto.Empty();
        ScalaX = ScalaY = 1.0;
        LivelloDisegno = -1;
        fresD = fresDX = fresDY = fresDZ = fresZLavoro = 0;
        fresAvanzamento = 0;
        fresDistanzaAttacco = fresLunghezzaLavoro = 0;
        for (int i = 0; i < 3; ++i) {
            dt[i] = zt[i] = 0;
            ft[i] = st[i] = 0;
        }
        distanzaEntrata = distanzaUscita = angoloAttacco = sovramateriale = 0;
        zLavoro = zSicurezza = 0;
    }
};
