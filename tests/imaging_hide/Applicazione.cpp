// The dialogs run on offscreen widgets.
#include <QApplication>

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

// Fontconfig keeps the patterns of Qt's font fallback for the process's life; once enough dialog
// texts have been laid out LeakSanitizer reports them at exit. Not the program's memory.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
