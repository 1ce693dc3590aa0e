/*
 * Makes the settings profile before the QApplication, and deletes that application afterwards.
 */
#include <QApplication>

#include "AmbienteFilo.h"

void* CreaApplicazioneTest(int& argc, char** argv)
{
    ProfiloFilo();
    return new QApplication(argc, argv);
}
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }
