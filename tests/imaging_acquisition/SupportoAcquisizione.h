// What the acquisition tests share: a drawing with its view, a clean registry, cameras whose
// frames are picture files of one colour, and pictures written to the test folder.
#pragma once

#include <memory>

#include "commands_catalogue/SupportoCatalogo.h"
#include "imaging/acquisition/CAcquisizione.h"
#include "imaging/acquisition/Camere.h"
#include "imaging/image/CxImageZev.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

// A picture file of w x h in one colour, in the test folder.
CString FileTinta(const char* nome, int w, int h, COLORREF colore);

class ConAcquisizione : public ConCatalogo
{
protected:
    void SetUp() override;
    void TearDown() override;
    void Scrivi(const char* sezione, const char* chiave, const char* valore);
    void ScriviIntero(const char* sezione, const char* chiave, int valore);
    int Intero(const char* sezione, const char* chiave, int predefinito);
    CString Testo(const char* sezione, const char* chiave, const char* predefinito = "");
    // "CamB" (blue, disabled), "uEye XS", "Vuota" (no sizes) and "CamA" (red), in that order.
    std::shared_ptr<CEnumeratoreCamereFile> camere;
    MessaggiRegistrati messaggi;
};
