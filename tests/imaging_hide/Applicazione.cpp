// The dialogs run on offscreen widgets: the QApplication comes with the drawing view's fixture
// (tests/commands_view/AmbienteVista.cpp), which these tests share.

// Fontconfig keeps the patterns of Qt's font fallback for the process's life; once enough dialog
// texts have been laid out LeakSanitizer reports them at exit. Not the program's memory.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
