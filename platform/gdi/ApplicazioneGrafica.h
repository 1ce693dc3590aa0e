// The drawing layer started for a program without windows (a build-time tool): fonts, glyph
// outlines and pictures work while the object lives. Does nothing when an application runs already.
#pragma once

class CApplicazioneGrafica
{
public:
    CApplicazioneGrafica(int& argc, char** argv);
    ~CApplicazioneGrafica();
    CApplicazioneGrafica(const CApplicazioneGrafica&) = delete;
    CApplicazioneGrafica& operator=(const CApplicazioneGrafica&) = delete;

private:
    void* m_applicazione = nullptr;
};
