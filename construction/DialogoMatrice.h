// The rectangular array's settings: directions, repetitions, spacing modes, distances, mirrors,
// turn, collision check and automatic rapids, kept in the section "Matrice".
#pragma once

#include "ui/DialogoBase.h"

constexpr UINT IDD_MATRICE = 886;
constexpr int IDC_MATRICE_SU = 1103;
constexpr int IDC_MATRICE_DESTRA = 1104;
constexpr int IDC_MATRICE_GIU = 1105;
constexpr int IDC_MATRICE_SINISTRA = 1106;
constexpr int IDC_MATRICE_INVERTI = 1022;
constexpr int IDC_MATRICE_MIRROR_OX = 1101;
constexpr int IDC_MATRICE_MIRROR_OY = 1102;
constexpr int IDC_MATRICE_MIRROR_VX = 1108;
constexpr int IDC_MATRICE_MIRROR_VY = 1109;
constexpr int IDC_MATRICE_RAPIDI = 1110;
constexpr int IDC_MATRICE_COLLISIONE = 1107;
constexpr int IDC_MATRICE_RIPETIZIONI_X = 1003;
constexpr int IDC_MATRICE_RIPETIZIONI_Y = 1005;
constexpr int IDC_MATRICE_DISTANZA_X = 1004;
constexpr int IDC_MATRICE_DISTANZA_Y = 1129;
constexpr int IDC_MATRICE_ANGOLO = 1007;
// Keep the three ids of each spacing group consecutive and in this order: the dialog adds the mode
// to the first one, and subtracts it from a clicked id to get the mode back.
constexpr int IDC_MATRICE_PASSO_X = 1297;
constexpr int IDC_MATRICE_QUADROTTO_X = 1298;
constexpr int IDC_MATRICE_INCASTRO_X = 1299;
constexpr int IDC_MATRICE_PASSO_Y = 1300;
constexpr int IDC_MATRICE_QUADROTTO_Y = 1301;
constexpr int IDC_MATRICE_INCASTRO_Y = 1302;

class CDialogoMatrice : public CDialogoBase
{
public:
    explicit CDialogoMatrice(CWnd* pParent = nullptr);

    // Bit mask: 1 up, 2 right, 4 down, 8 left.
    int direzioni = 0;
    int mirrorOX = 0;
    int mirrorOY = 0;
    int mirrorVX = 0;
    int mirrorVY = 0;
    int ripetizioniX = 0;
    int ripetizioniY = 0;
    double angolo = 0;
    // 0 for "Passo", 1 for "Distanza Quadrotto", 2 for "Incastro"; the setters never leave both
    // axes at 2.
    int passoX = 0;
    int passoY = 0;
    double distanzaX = 0;
    double distanzaY = 0;
    int collisione = 0;
    int rapidi = 0;
    // Set it before opening the dialog: it shows and checks the rapids box. A click on that box
    // changes it, so it may differ afterwards.
    bool rapidiAbilitati = false;

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void AggiornaAbilitazioni();
    void ImpostaPassoX(int modo);
    void ImpostaPassoY(int modo);
};
