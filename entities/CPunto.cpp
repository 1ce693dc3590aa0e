#include "entities/CPunto.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geometry/FormatoNumeri.h"
#include "platform/core/CArchive.h"
#include "platform/core/ScrittoreTesto.h"

IMPLEMENT_SERIAL(CPunto, CEnte, 2)

CPunto::CPunto()
{
    Imposta(0, 0, 0);
}

CPunto::CPunto(const CPuntoXYZ& p)
{
    Imposta(p.x, p.y, p.z);
}

CPunto::CPunto(double x, double y)
{
    Imposta(x, y, 0);
}

CPunto::CPunto(double x, double y, double z)
{
    Imposta(x, y, z);
}

CPunto::CPunto(double x, double y, double z, int decimali)
{
    Posiziona(x, y, z);
    RicalcolaCon(decimali);
}

CPunto::CPunto(const CPunto& p)
    : CEnte(p), parolaPunto(p.parolaPunto), decimaliTesti(p.decimaliTesti), etichetta(p.etichetta)
{
}

CPunto& CPunto::operator=(const CPunto& p)
{
    CEnte::operator=(p);
    etichetta = p.etichetta;
    decimaliTesti = p.decimaliTesti;
    parolaPunto = p.parolaPunto;
    return *this;
}

CPunto::~CPunto() = default;

void CPunto::Posiziona(double x, double y, double z)
{
    geometria.xc = geometria.x1 = geometria.x2 = x;
    geometria.yc = geometria.y1 = geometria.y2 = y;
    geometria.ImpostaZc(z);
    geometria.flag = 0;
}

void CPunto::Imposta(double x, double y, double z)
{
    Posiziona(x, y, z);
    Ricalcola();
}

void CPunto::ImpostaPunto(CPuntoXYZ p)
{
    Imposta(p.x, p.y, p.z);
}

void CPunto::Serialize(CArchive& ar)
{
    CEnte::Serialize(ar);
    if (ar.IsStoring()) {
        ar << geometria.xc << geometria.yc << geometria.Zc() << geometria.flag;
    } else {
        double zc = 0;
        ar >> geometria.xc >> geometria.yc >> zc >> geometria.flag;
        geometria.ImpostaZc(zc);
        Ricalcola();
    }
}

void CPunto::Ricalcola()
{
    // The setting is read only for a point that takes labels.
    if (!(std::fabs(geometria.xc) <= 1e9 && std::fabs(geometria.yc) <= 1e9)) {
        geometria.tipo = 0;
        return;
    }
    RicalcolaCon(LeggiNumDecimali());
}

void CPunto::RicalcolaCon(int decimali)
{
    if (!(std::fabs(geometria.xc) <= 1e9 && std::fabs(geometria.yc) <= 1e9)) {
        geometria.tipo = 0;
        return;
    }
    RicalcolaComeTipo(ENTE_PUNTO);
    decimaliTesti = decimali;
}

CString CPunto::TestoCoordinata(double v) const
{
    // The label keeps what fits 19 characters, whatever the number of decimals asked.
    char testo[20];
    FormattaNumeroInTesto(testo, sizeof testo, v, true, decimaliTesti);
    return CString(testo);
}

void CPunto::ScriviRecord(CScrittoreTesto* file, int livello, int)
{
    if (!file) return;
    ScriviIntestazioneAttributi(file, -1);
    if (geometria.flag != 0 || std::fabs(geometria.Zc()) > 0.0002)
        file->ScriviRecordNumeri(10, {geometria.xc, geometria.yc, geometria.Zc()},
                                 {geometria.flag, static_cast<int>(colore), livello});
    else
        file->ScriviRecordNumeri(1, {geometria.xc, geometria.yc}, {CodiceColore16(colore), livello});
    ScriviAttributi(file, -1);
}

bool CPunto::PuntoMedio(CPuntoXYZ& p)
{
    p = Punto();
    return true;
}

bool CPunto::Centro(CPuntoXYZ& p)
{
    p = Punto();
    return true;
}

bool CPunto::PuntoSuEnte(CPuntoXYZ& p)
{
    p = Punto();
    return true;
}

bool CPunto::PuntoAParametro(double, CPuntoXYZ& p)
{
    p = Punto();
    return true;
}

CEnte* CPunto::Clona()
{
    return new (std::nothrow) CPunto(*this);
}

// The point's own fields begin in CEnte's tail padding: 320 bytes, a pool size of its own.
static_assert(sizeof(void*) != 8 || sizeof(CPunto) == 168, "CPunto layout grew");
