/*
 * Keeps a dimension's text items in a list with a cursor, plus a public copy of the item at the
 * cursor that callers read in place of the list. Carica fills that copy; text and size changes go
 * to the list first and then to the copy if they concern the current item. To visit the items,
 * reset the cursor and call Successivo until it returns false.
 */
#include "dimensions/CTestiQuota.h"

void CTestiQuota::Aggiungi(const ValoriTestoQuota& valori, const CString& testoAutomatico,
                           const CString& testoVisibile)
{
    elementi.push_back({valori, testoAutomatico, testoVisibile});
}

void CTestiQuota::Aggiungi(double x, double y, double x1, double y1, double x2, double y2, double larghezza,
                           double altezza, double valore, const CString& testoAutomatico,
                           const CString& testoVisibile)
{
    Aggiungi(ValoriTestoQuota{x, y, x1, y1, x2, y2, larghezza, altezza, valore}, testoAutomatico, testoVisibile);
}

void CTestiQuota::AggiungiTesto(double x, double y, double x1, double y1, double x2, double y2, double larghezza,
                                double altezza, double valore, const CString& testo)
{
    Aggiungi(x, y, x1, y1, x2, y2, larghezza, altezza, valore, testo, testo);
}

bool CTestiQuota::Successivo()
{
    // Past the last item the cursor parks at Conta(), off the list, so a TrasformaCorrente or
    // Rimuovi after a finished loop touches no stored item.
    if (cursore + 1 >= Conta()) {
        cursore = Conta();
        return false;
    }
    return Carica(cursore + 1);
}

bool CTestiQuota::Carica(int i)
{
    if (i < 0 || i >= Conta()) return false;
    cursore = i;
    corrente = elementi[i].valori;
    automaticoCorrente = elementi[i].automatico;
    visibileCorrente = elementi[i].visibile;
    return true;
}

void CTestiQuota::TrasformaCorrente(const Trasformazione& t)
{
    TrasformaXY(t, &corrente.x, &corrente.y);
    TrasformaXY(t, &corrente.x1, &corrente.y1);
    TrasformaXY(t, &corrente.x2, &corrente.y2);
    // With the cursor off the list the copy has still been transformed, but there is no item to
    // write it back to.
    if (!CursoreValido()) return;
    ValoriTestoQuota& v = elementi[cursore].valori;
    v.x = corrente.x;
    v.y = corrente.y;
    v.x1 = corrente.x1;
    v.y1 = corrente.y1;
    v.x2 = corrente.x2;
    v.y2 = corrente.y2;
}

bool CTestiQuota::ImpostaTestoVisibile(int i, const CString& testo, double larghezza, double altezza)
{
    if (i < 0 || i >= Conta()) return false;
    elementi[i].visibile = testo;
    elementi[i].valori.larghezza = larghezza;
    elementi[i].valori.altezza = altezza;
    // The copy would otherwise keep showing the old text and size.
    if (i == cursore) Carica(i);
    return true;
}

bool CTestiQuota::ImpostaTesto(int i, const CString& testo, double larghezza, double altezza)
{
    if (i < 0 || i >= Conta()) return false;
    elementi[i].automatico = testo;
    return ImpostaTestoVisibile(i, testo, larghezza, altezza);
}

void CTestiQuota::Rimuovi()
{
    if (!CursoreValido()) return;
    // The cursor keeps its index, which now belongs to the item that followed, and the copy holds
    // the removed item until the next Carica.
    elementi.erase(elementi.begin() + cursore);
}

void CTestiQuota::Svuota()
{
    elementi.clear();
    cursore = -1;
}
