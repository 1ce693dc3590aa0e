// A resource script of about 10,000 lines: 400 dialogs of 11 controls and a table of 4,000 strings,
// for the reader's test and its benchmark.
#pragma once

#include <string>

inline std::string ScriptDiecimilaRighe()
{
    std::string script = "#include \"resource.h\"\n";
    for (int k = 0; k < 400; ++k) {
        script += std::to_string(1000 + k) + " DIALOGEX 0, 0, 200, 100\nSTYLE DS_SETFONT | WS_POPUP | WS_CAPTION\n"
                  "CAPTION \"Dialogo\"\nFONT 8, \"MS Sans Serif\", 0, 0, 0x1\nBEGIN\n";
        for (int c = 0; c < 10; ++c)
            script += "    EDITTEXT " + std::to_string(2000 + c) + ",7,7,50,14,ES_AUTOHSCROLL | NOT WS_BORDER\n";
        script += "    CONTROL \"\",3000,\"SysListView32\",LVS_REPORT | WS_BORDER | WS_TABSTOP,7,30,100,50\nEND\n";
    }
    script += "STRINGTABLE\nBEGIN\n";
    for (int k = 0; k < 4000; ++k) script += "    " + std::to_string(k + 1) + " \"Testo numero " + std::to_string(k) + "\"\n";
    script += "END\n";
    return script;
}
