// The templates of the shared dialogs, built in code: controls, ids and dialog-unit rectangles.
#pragma once

#include "platform/resources/ModelliRisorse.h"

// Template ids the dialogs keep (tests and the modal hook name dialogs by them).
constexpr UINT IDD_INSERIMENTO_TESTO = 356;
constexpr UINT IDD_DESCRIZIONE_VALORE = 189;
constexpr UINT IDD_DESCRIZIONE_FINESTRA = 290;
constexpr UINT IDD_CALCOLATRICE = 197;
constexpr UINT IDD_ATTENZIONE = 785;
constexpr UINT IDD_LISTA_PULSANTI = 948;
constexpr UINT IDD_AVANZAMENTO = 685;
constexpr UINT IDD_FINESTRA_DEBUG = 883;
constexpr UINT IDD_SELEZIONE_COMMESSA = 1040;

// Control ids.
constexpr int IDC_TESTO_DESCRIZIONE = 1040;
constexpr int IDC_FORMULA = 1093;
constexpr int IDC_VALORE = 1094;
// Control ids have to differ within one dialog, not across dialogs: 1021 is also
// IDC_PRIMO_PULSANTE, and 1029 and 1338 below go by two names as well. Compare the numbers before
// putting controls from two groups into one template.
constexpr int IDC_PREDEFINITO = 1021;
constexpr int IDC_PREDEFINITO_TESTO = 4;
constexpr int IDC_CORNICE_IMMAGINE = 1113;
constexpr int IDC_FATTORE_X = 1031, IDC_FATTORE_Y = 1032, IDC_LARGHEZZA = 1033, IDC_ALTEZZA = 1034;
constexpr int IDC_MOSTRA_FATTORE_X = 1104, IDC_MOSTRA_LARGHEZZA = 1096, IDC_MOSTRA_FATTORE_Y = 1098,
              IDC_MOSTRA_ALTEZZA = 1100;
constexpr int IDC_PROPORZIONALE = 1037, IDC_OPZIONE = 1038;
constexpr int IDC_MESSAGGIO_ATTENZIONE = 33682;
constexpr int IDC_IMMAGINE = 1338;
constexpr int IDC_NON_VISUALIZZARE = 1101;
// Button n, counted from zero, has id 1021 + n. The eight ids match kMassimoPulsantiLista; a ninth
// would be 1029, the id of the list's label.
constexpr int IDC_PRIMO_PULSANTE = 1021; // 1021-1028
constexpr int IDC_ETICHETTA_LISTA = 1029;
constexpr int IDC_MESSAGGIO_AVANZAMENTO = 1029;
constexpr int IDC_BARRA_AVANZAMENTO = 1066;
constexpr int IDC_ANIMAZIONE = 1067;
constexpr int IDC_SUGGERIMENTO_ESC = 1338;
constexpr int IDC_LISTA_DEBUG = 1000;
constexpr int IDC_COMBO_COMMESSA = 1001;
constexpr UINT IDB_ATTENZIONE = 788;

// The form's rows: group box, formula field and value box of each.
struct RigaDescrizioneFinestra
{
    int gruppo;
    int formula;
    int valore;
};
// The ids follow no regular step (the last row is 1114, 1107, 1110), so they are tabulated rather
// than computed. Six entries match the row limit in CalcolaGeometriaDescrizioneFinestra.
inline constexpr RigaDescrizioneFinestra kRigheDescrizioneFinestra[6] = {
    {1106, 1105, 1104}, {1041, 1095, 1096}, {1042, 1097, 1098},
    {1043, 1099, 1100}, {1044, 1101, 1002}, {1114, 1107, 1110},
};

// Returned by value: the caller owns its copy and may change it before passing it to
// InitModalIndirect.
ModelloDialogo ModelloInserimentoTesto();
ModelloDialogo ModelloDescrizioneValore();
ModelloDialogo ModelloDescrizioneFinestra();
ModelloDialogo ModelloCalcolatrice();
ModelloDialogo ModelloAttenzione();
ModelloDialogo ModelloListaPulsanti();
ModelloDialogo ModelloAvanzamento();
ModelloDialogo ModelloFinestraDebug();
ModelloDialogo ModelloSelezioneCommessa();
