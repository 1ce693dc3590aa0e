//{{NO_DEPENDENCIES}}
// Ids of the test script.
#define IDD_TUTTI                       100
#define IDR_PRINCIPALE                  128
#define IDI_PROGRAMMA                   129
#define IDB_LOGO                        130
#define IDC_MANINA                      131
#define IDR_CONTESTO                    140
#define IDS_SEMPLICE                    200
#define IDS_ESCAPE                      201
#define IDS_CONCATENATA                 202
#define IDS_ACCENTI                     203
#define IDS_VUOTA                       204
#define IDS_MACRO                       205
#define IDS_ESPRESSIONE                 (IDS_SEMPLICE + 10)
#define IDC_TESTO_DESTRA                1000
#define IDC_TESTO_CENTRO                1001
#define IDC_EDIT                        1002
#define IDC_APPLICA                     1003
#define IDC_CHECK                       1004
#define IDC_AUTOCHECK                   1005
#define IDC_STATE3                      1006
#define IDC_AUTO3STATE                  1007
#define IDC_RADIO                       1008
#define IDC_AUTORADIO                   1009
#define IDC_GRUPPO                      1010
#define IDC_COMBO                       1011
#define IDC_LISTA                       1012
#define IDC_BARRA                       1013
#define IDC_ICONA                       1014
#define IDC_LISTVIEW                    1015
#define IDC_TREE                        1016
#define IDC_SLIDER                      1017
#define IDC_SPIN                        1018
#define IDC_PROGRESS                    1019
#define IDC_TAB                         1020
#define IDC_HEADER                      1021
#define IDC_SB                          1022
#define IDC_RICH                        1023
#define IDC_CLASSE_PAROLA               1024
#define IDC_IMMAGINE                    1025
#define IDC_CONTROL_CHECK               1026
#define ID_VISTA_GRIGLIA                32771
#define ID_VISTA_COLONNA                32772
#define ID_AGGIORNA                     32773
#ifndef IDC_STATIC
#define IDC_STATIC                      (-1)
#endif

// Next default values for new objects
#ifdef APSTUDIO_INVOKED
#ifndef APSTUDIO_READONLY_SYMBOLS
#define _APS_NEXT_RESOURCE_VALUE        141
#define _APS_NEXT_COMMAND_VALUE         32774
#endif
#endif
