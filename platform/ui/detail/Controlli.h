// What the control classes share with the dialog manager and the test helpers.
#pragma once

#include "platform/ui/detail/Finestra.h"

using HDC = struct HDC__*;
class QTreeWidget;

namespace ui {

// A choice in a combo's list, as the user makes it: selection, then the notifications.
void SceltaUtente(HWND combo, int indice);
// The list of a combo opened by the user (CBN_DROPDOWN); the next choice closes it.
void AperturaUtente(HWND combo);
// A click on a button as the user makes it.
void ClicPulsante(HWND pulsante);
// Asks the owner of an owner-drawn combo or list box to draw one item on a DC.
void DisegnaVoce(HWND h, UINT tipo, int indice, UINT stato, HDC dc, const RECT& rc);
// Rows of an owner-drawn list view drawn by the list's owner (WM_DRAWITEM, ODT_LISTVIEW).
void ImpostaDisegnoRighe(HWND h, QTreeWidget* albero);
// Owner-drawn tabs: the widget and the tab messages it answers (true when handled).
QWidget* CreaSchedeDisegnate(HWND h, QWidget* genitore);
bool ProceduraSchedeDisegnate(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& risultato);
// A window over a widget another window made (the header of a list view).
HWND AvvolgiWidget(QWidget* w, const char* classe, HWND genitore, int id);

} // namespace ui

namespace ui {
void RegistraClassiListe();
void RegistraClasseGriglia();
CString TestoSuggerimento(HWND h);
}
