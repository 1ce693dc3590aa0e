// The interpreter's windows (trace, progress) and the dialog run on offscreen widgets.
#include <QApplication>

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }
