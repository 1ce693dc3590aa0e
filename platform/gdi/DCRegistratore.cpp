#include "platform/gdi/DCRegistratore.h"

#include <QImage>

#include "platform/gdi/detail/ContestoDC.h"

CDCRegistratore::CDCRegistratore(int larghezza, int altezza, bool disegna)
{
    larghezza = std::max(1, larghezza);
    altezza = std::max(1, altezza);
    if (disegna) {
        m_immagine = std::make_unique<QImage>(larghezza, altezza, QImage::Format_RGB32);
        m_immagine->fill(0xFFFFFFFFu);
        CreaSuImmagine(m_immagine.get());
    } else {
        CreaSchermo();
        if (m_contesto) {
            m_contesto->larghezza = larghezza;
            m_contesto->altezza = altezza;
        }
    }
    ImpostaRegistro(&m_record);
}

CDCRegistratore::~CDCRegistratore() { DeleteDC(); }

void CDCRegistratore::ImpostaStampa(bool stampa)
{
    if (m_contesto) m_contesto->stampa = stampa;
}

int CDCRegistratore::Conta(TipoRecordDC tipo) const
{
    int n = 0;
    for (const RecordDC& r : m_record) n += r.tipo == tipo;
    return n;
}

std::vector<const RecordDC*> CDCRegistratore::DiTipo(TipoRecordDC tipo) const
{
    std::vector<const RecordDC*> v;
    for (const RecordDC& r : m_record)
        if (r.tipo == tipo) v.push_back(&r);
    return v;
}
