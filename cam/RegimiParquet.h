// The parquet tooling: the shaped and flat tools and the machining values of a parquet export,
// their button captions, and the dialog (template 1003) that edits a copy of them. The inlay
// export options copy the document's inlay settings into `valori`, run the dialog, and copy them
// back only on OK.
#pragma once

#include "platform/core/CString.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"
#include "ui/controls/PulsanteImmagine.h"

// One shaped tool; feed and rotation are single precision.
struct FormaUtensileParquet
{
    double D = 0, Z = 0;
    float F = 0, S = 0;
};

struct UtensilePiattoParquet
{
    double X = 0, Y = 0, Z = 0, D = 0, ZLavoro = 0;
    float F = 0;
    double distanzaAttacco = 0, lunghezzaLavoro = 0;
};

struct ValoriRegimiParquet
{
    // Maschio, Piatto, Femmina.
    FormaUtensileParquet forme[3];
    UtensilePiattoParquet piatto;
    double distanzaEntrata = 0, distanzaUscita = 0, angoloAttacco = 0;
    double sovramateriale = 0, zLavoro = 0, zSicurezza = 0;
    double incastro = 0, inclinazioneMassima = 45;
    // Shown in the heading only.
    double spessore = 0;
};

// The buttons of the dialog, in the order of their captions.
inline constexpr int kPulsantiRegimiParquet[11] = {1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1362, 1363, 1029};

// The caption of a button (numbers with trailing zeros removed, names translated); empty for an
// id that is not one of the dialog's buttons.
CString DidascaliaRegimiParquet(const ValoriRegimiParquet& valori, int id);

// Edits the button's values through its form; false (values unchanged) when the form is cancelled.
bool ModificaRegimiParquet(ValoriRegimiParquet& valori, int id);

class CDialogoRegimiParquet : public CDialogoBase
{
public:
    explicit CDialogoRegimiParquet(CWnd* pParent = nullptr);
    ~CDialogoRegimiParquet() override;

    ValoriRegimiParquet valori;

    BOOL OnInitDialog() override;
    void AggiornaPulsanti();
    // The shaped tool 0-2 edited; its caption refreshed on OK.
    bool ModificaForma(int forma);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CPulsanteImmagine m_pulsanti[11];
    ModelloDialogo m_modelloRegimi;
};
