#include "platform/gdi/ApplicazioneGrafica.h"

#include <QGuiApplication>

CApplicazioneGrafica::CApplicazioneGrafica(int& argc, char** argv)
{
    if (!QCoreApplication::instance()) m_applicazione = new QGuiApplication(argc, argv);
}

CApplicazioneGrafica::~CApplicazioneGrafica() { delete static_cast<QGuiApplication*>(m_applicazione); }
