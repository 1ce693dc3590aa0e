// The Qt box of a message box request: buttons, default button, icon and caption as the call asks.
#pragma once

#include <QMessageBox>

#include <memory>

#include "platform/core/Hooks.h"

// Each button carries its answer (IDYES, IDCANCEL...) in the property "vantrelRisposta".
std::unique_ptr<QMessageBox> CreaFinestraMessaggio(const RichiestaMessaggio& richiesta, QWidget* proprietario);
// The answer of the button pressed; a box closed without one answers as its escape button, else
// as its default.
int RispostaFinestraMessaggio(const QMessageBox& box, UINT tipo);
