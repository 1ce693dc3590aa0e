// Block types: five built in, the user's own in "BloTip.txt" (a count line, then "number,description"
// lines). The user's copy in the settings folder is read first and is the one written, whole or not
// at all; the copy in the program folder only seeds it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"

class CTipiBlocco : public CDialogoBase
{
public:
    explicit CTipiBlocco(CWnd* pParent = nullptr);

    // The built-in types, then the file's lines, sorted by number; false without an application.
    static bool Leggi(std::vector<CString>& tipi);
    // The user's copy; false (after the message) when it cannot be written.
    static bool Scrivi(const std::vector<CString>& tipi);
    static void Ordina(std::vector<CString>& tipi);
    // Splits at the first comma; false without a comma or with it first.
    static bool Scomponi(const CString& riga, int& numero, CString& descrizione);
    // The file's text: lines appended to tipi / the text of the lines numbered above 0.
    static void LeggiTesto(const std::string& testo, std::vector<CString>& tipi);
    static std::string TestoFile(const std::vector<CString>& tipi);
    static CString PercorsoUtente();
    static CString PercorsoInstallato();

    BOOL OnInitDialog() override;
    void OnOK() override;
    const std::vector<CString>& Tipi() const { return m_tipi; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void LeggiCampi(int& numero, CString& descrizione);
    void ConfermaModifica();
    void OnSelezione();
    void OnAggiungi();
    void OnElimina();
    int PosizioneDi(int indiceTipo) const;

    std::vector<CString> m_tipi;
    int m_modifica = -1; // list position of the line being edited
    bool m_riempiendoTipi = false;
    ModelloDialogo m_modelloTipi;
};
