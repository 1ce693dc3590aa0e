// The statistics dialog: the counts the view's command fills in, and on "Calcola" the open and
// closed profiles of the drawing, their perimeter, the enclosed area (holes subtracted, islands
// added back) and a weight from a thickness and a specific weight.
#pragma once

#include <map>

#include "platform/core/CArray.h"
#include "profiles/CProfilo.h"
#include "platform/core/CString.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"

class CProfilo;
class CVantrelDoc;

struct MisureProfili
{
    int aperti = 0;
    int chiusi = 0;
    double area = 0;      // drawing units squared
    double perimetro = 0; // drawing units
};

// The measures of the given profiles (Ricalcola done): each closed profile counted with the sign
// its depth inside the larger closed profiles gives. The array is reordered by area, largest first.
MisureProfili MisuraProfili(CArray<CProfilo*, CProfilo*>& profili);

class CStatistiche : public CDialogoBase
{
public:
    explicit CStatistiche(CWnd* pParent = nullptr);
    ~CStatistiche() override;

    BOOL OnInitDialog() override;
    void Calcola();
    void CalcolaPeso();
    void MostraArea();
    void MostraPerimetro();

    CVantrelDoc* m_pDocumento = nullptr;
    // Value texts by field id (1049..1054, 1059, 1060, 1062, 1063, 1033, 1034, 1064), set before running.
    std::map<int, CString> m_testi;
    MisureProfili m_misure;
    double m_dPeso = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void LiberaProfili();

    CArray<CProfilo*, CProfilo*> m_profili;
    int m_msPerimetro = -1, m_msArea = -1, m_msPeso = -1; // -1: not loaded during this opening
    bool m_testiCaricati = false;
    bool m_riempiendoStatistiche = false;
    ModelloDialogo m_modelloStatistiche;
};
