/*
 * Marks a block of steps to repeat: one class serves as start and end step, told apart by inizio,
 * and only the start step is built with points. That list drives the extents, drawing, writing and
 * transformation. A step built from a list has its points deleted by EliminaEnti, while a clone
 * borrows the same pointers and merely drops them.
 */
#include "wire/CFiloStepCopia.h"

#include "geometry/CScala.h"
#include "platform/core/ScrittoreTesto.h"
#include "wire/PassiPunto.h"

CFiloStepCopia::CFiloStepCopia(bool inizioBlocco, const CArrayEnti* lista) : inizio(inizioBlocco)
{
    tipo = PASSO_COPIA;
    nome = inizio ? NomePassoFilo(33555, "Copia") : NomePassoFilo(33556, "Fine copia");
    if (inizio && lista)
        for (INT_PTR i = 0; i < lista->GetSize(); ++i) enti.Add(lista->GetAt(i));
    Ricalcola();
}

bool CFiloStepCopia::Inserisci(CQuadrotto& area, CArrayPassi& sequenza, CObArray*, bool accoda)
{
    // Appending is the one way in; otherwise step, area and sequence stay unchanged.
    if (!accoda) return false;
    area.Unisci(ingombro);
    posizione = 0;
    sequenza.Add(this);
    return true;
}

CFiloStep* CFiloStepCopia::Clona(bool profondo)
{
    auto* c = new CFiloStepCopia(inizio, nullptr);
    // The points are shared, never cloned: the clone leaves them to the step it came from.
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) c->enti.Add(enti[i]);
    c->CopiaBase(*this);
    c->condivisi = true;
    // The constructor ran with no points, so the extents are worked out again now that the list is
    // filled.
    c->Ricalcola();
    return c;
}

bool CFiloStepCopia::SostituisciEnte(CEnte* vecchio, CEnte* nuovo)
{
    bool fatto = false;
    // No early exit: an entity listed twice is replaced in both places.
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (enti[i] == vecchio) {
            enti[i] = nuovo;
            fatto = true;
        }
    return fatto;
}

void CFiloStepCopia::Trasforma(Trasformazione t)
{
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) enti[i]->Trasforma(t);
    Ricalcola();
}

void CFiloStepCopia::RaccogliEnti(CArrayEnti& xy, CArrayEnti*)
{
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) xy.Add(enti[i]);
}

void CFiloStepCopia::Ricalcola()
{
    ingombro = CQuadrotto();
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) ingombro.Unisci(enti[i]->Estensione());
}

bool CFiloStepCopia::ScriviStep(CScrittoreTesto& file, int livello, int n)
{
    CString riga = nome;
    riga.Replace('\r', ' ');
    riga.Replace('\n', ' ');
    if (!inizio) return file.Scrivi("Step%i=8,%s\n", n, riga.GetString());
    // With n 3, two points and the name A, this writes Step3=7,2,A and the loop adds EnteXY0 and
    // EnteXY1.
    bool ok = file.Scrivi("Step%i=7,%i,%s\n", n, static_cast<int>(enti.GetSize()), riga.GetString());
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CString chiave;
        chiave.Format("    EnteXY%i=", static_cast<int>(i));
        // ScriviEnte stands before ok so that the remaining points are still attempted after one
        // fails.
        ok = ScriviEnte(file, chiave, enti[i], livello) && ok;
    }
    return ok;
}

bool CFiloStepCopia::Disegna(CDC* dc, const CScala& scala, CPuntoXYZ&, CPuntoXYZ&, bool, double)
{
    if (dc)
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) enti[i]->Disegna(dc, scala);
    return true;
}

void CFiloStepCopia::EliminaEnti()
{
    if (!condivisi)
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) delete enti[i];
    enti.RemoveAll();
}
