// The report after a removal of overlaps: per kind, the entities found and those removed.
#pragma once

#include "ui/DialogoBase.h"

constexpr UINT IDD_SOVRAPPOSIZIONI = 615;
constexpr int IDC_SOVRAPPOSIZIONI_PUNTI = 1242;
constexpr int IDC_SOVRAPPOSIZIONI_SEGMENTI = 1243;
constexpr int IDC_SOVRAPPOSIZIONI_ARCHI = 1245;
constexpr int IDC_SOVRAPPOSIZIONI_CERCHI = 1246;
constexpr int IDC_SOVRAPPOSIZIONI_PUNTI_TROVATI = 1049;
constexpr int IDC_SOVRAPPOSIZIONI_PUNTI_TOLTI = 1061;
constexpr int IDC_SOVRAPPOSIZIONI_SEGMENTI_TROVATI = 1050;
constexpr int IDC_SOVRAPPOSIZIONI_SEGMENTI_TOLTI = 1051;
constexpr int IDC_SOVRAPPOSIZIONI_ARCHI_TROVATI = 1052;
constexpr int IDC_SOVRAPPOSIZIONI_ARCHI_TOLTI = 1054;
constexpr int IDC_SOVRAPPOSIZIONI_CERCHI_TROVATI = 1053;
constexpr int IDC_SOVRAPPOSIZIONI_CERCHI_TOLTI = 1055;

class CDialogoSovrapposizioni : public CDialogoBase
{
public:
    explicit CDialogoSovrapposizioni(CWnd* pParent = nullptr);
    // Points found, points removed, segments found, removed, arcs, circles.
    int conteggi[8] = {};

    BOOL OnInitDialog() override;
};
