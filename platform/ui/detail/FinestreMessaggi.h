// The Qt box of a message box request: buttons, default button, icon and caption as the call asks.
#pragma once

#include <QMessageBox>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "platform/core/Hooks.h"

// Each button carries its answer (IDYES, IDCANCEL...) in the property "vantrelRisposta".
std::unique_ptr<QMessageBox> CreaFinestraMessaggio(const RichiestaMessaggio& richiesta, QWidget* proprietario);
// The answer of the button pressed; a box closed without one answers as its escape button, else
// as its default.
int RispostaFinestraMessaggio(const QMessageBox& box, UINT tipo);

// While it lives, the shown windows marked by CediAiMessaggi are hidden; they are shown again
// after, those still there.
class FinestreScostate
{
public:
    FinestreScostate();
    ~FinestreScostate();
    FinestreScostate(const FinestreScostate&) = delete;
    FinestreScostate& operator=(const FinestreScostate&) = delete;

private:
    std::vector<QPointer<QWidget>> m_nascoste;
};
