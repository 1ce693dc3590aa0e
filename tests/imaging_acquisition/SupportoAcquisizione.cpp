/*
 * Gives the acquisition tests a known starting state and takes it down again. Setup puts cameras
 * backed by one-colour bitmaps into the shared enumerator, which the code under test reads, and
 * teardown empties it. The remaining helpers reach settings through the application's profile
 * calls.
 */
#include "SupportoAcquisizione.h"

#include "imaging/acquisition/ProgrammaCattura.h"
#include "platform/ui/CWinApp.h"

CString FileTinta(const char* nome, int w, int h, COLORREF colore)
{
    CxImageZev im;
    im.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
    for (long x = 0; x < w; ++x)
        for (long y = 0; y < h; ++y) im.SetPixelColor(x, y, colore);
    const CString percorso = CartellaTest() + nome;
    im.Save(percorso, CXIMAGE_FORMAT_BMP);
    return percorso;
}

void ConAcquisizione::SetUp()
{
    SvuotaRegistroSoftware();
    ConCatalogo::SetUp();
    // CamA's sizes are unsorted and repeat 640 x 480 to exercise sorting and merging; its 64 x 48
    // picture matches none of them, so a fallback to the camera's own size shows.
    camere = std::make_shared<CEnumeratoreCamereFile>(std::vector<CEnumeratoreCamereFile::Voce>{
        {{"CamB", {{320, 240}}}, FileTinta("camb.bmp", 32, 24, RGB(0, 0, 255))},
        {{"uEye XS", {{100, 100}}}, FileTinta("ueye.bmp", 10, 10, RGB(0, 255, 0))},
        {{"Vuota", {}}, FileTinta("vuota.bmp", 10, 10, RGB(0, 255, 0))},
        {{"CamA", {{640, 480}, {1280, 720}, {640, 480}, {320, 240}}}, FileTinta("cama.bmp", 64, 48, RGB(255, 0, 0))},
    });
    EnumeratoreCamere() = camere;
    // Must follow the registry clearing above, which would wipe this entry.
    ScriviIntero("WebCam\\CamB", "Abilita", 0);
}

void ConAcquisizione::TearDown()
{
    if (doc) doc->sfondo.Acquisizione.reset();
    EnumeratoreCamere() = nullptr;
    // Test lambdas stored here capture locals by reference, so they must not outlive the test.
    CVantrelDoc::Apertura().scegliFileImmagine = nullptr;
    ConCatalogo::TearDown();
}

void ConAcquisizione::Scrivi(const char* sezione, const char* chiave, const char* valore)
{
    AfxGetApp()->WriteProfileString(sezione, chiave, valore);
}

void ConAcquisizione::ScriviIntero(const char* sezione, const char* chiave, int valore)
{
    AfxGetApp()->WriteProfileInt(sezione, chiave, valore);
}

int ConAcquisizione::Intero(const char* sezione, const char* chiave, int predefinito)
{
    // The cast brings a default of -1 back as -1 from an unsigned result.
    return static_cast<int>(AfxGetApp()->GetProfileInt(sezione, chiave, predefinito));
}

CString ConAcquisizione::Testo(const char* sezione, const char* chiave, const char* predefinito)
{
    return AfxGetApp()->GetProfileString(sezione, chiave, predefinito);
}
