#include "platform/camera/TelecamereSistema.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QCoreApplication>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMutex>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cstring>

#include "platform/core/detail/QtTesto.h"
#include "platform/image/CxImage.h"

namespace {

// Qt Multimedia needs the application object; without one (a tool, a test without Qt) no camera.
bool MultimediaDisponibile() { return QCoreApplication::instance() != nullptr; }

} // namespace

std::vector<TelecameraSistema> ElencaTelecamereSistema()
{
    std::vector<TelecameraSistema> elenco;
    if (!MultimediaDisponibile()) return elenco;
    for (const QCameraDevice& c : QMediaDevices::videoInputs()) {
        TelecameraSistema t;
        t.nome = DaQString(c.description());
        for (const QCameraFormat& f : c.videoFormats()) t.dimensioni.emplace_back(f.resolution().width(), f.resolution().height());
        elenco.push_back(std::move(t));
    }
    return elenco;
}

struct CTelecameraSistema::Dati
{
    QCamera camera;
    QMediaCaptureSession sessione;
    QVideoSink destinazione;
    mutable QMutex guardia;
    QVideoFrame ultimo; // the newest frame, from the backend's thread
    bool inPausa = false;
    int larghezza = 0, altezza = 0;

    explicit Dati(const QCameraDevice& dispositivo) : camera(dispositivo) {}
};

CTelecameraSistema::CTelecameraSistema(std::unique_ptr<Dati> dati) : d(std::move(dati)) {}

CTelecameraSistema::~CTelecameraSistema()
{
    if (!d) return;
    QObject::disconnect(&d->destinazione, nullptr, nullptr, nullptr);
    d->camera.stop();
}

std::unique_ptr<CTelecameraSistema> CTelecameraSistema::Apri(const CString& nome, int larghezza, int altezza)
{
    if (!MultimediaDisponibile()) return nullptr;
    const QString cercato = InQString(nome);
    for (const QCameraDevice& c : QMediaDevices::videoInputs()) {
        if (c.description() != cercato) continue;
        auto dati = std::make_unique<Dati>(c);
        QCameraFormat scelto;
        for (const QCameraFormat& f : c.videoFormats())
            if (f.resolution() == QSize(larghezza, altezza) && (scelto.isNull() || f.maxFrameRate() > scelto.maxFrameRate()))
                scelto = f;
        if (!scelto.isNull()) dati->camera.setCameraFormat(scelto);
        const QSize usata = dati->camera.cameraFormat().resolution();
        dati->larghezza = usata.width();
        dati->altezza = usata.height();
        dati->sessione.setCamera(&dati->camera);
        dati->sessione.setVideoSink(&dati->destinazione);
        Dati* p = dati.get();
        QObject::connect(
            &dati->destinazione, &QVideoSink::videoFrameChanged, &dati->destinazione,
            [p](const QVideoFrame& f) {
                QMutexLocker blocco(&p->guardia);
                if (p->inPausa || !f.isValid()) return;
                p->ultimo = f;
                p->larghezza = f.width();
                p->altezza = f.height();
            },
            Qt::DirectConnection);
        return std::unique_ptr<CTelecameraSistema>(new CTelecameraSistema(std::move(dati)));
    }
    return nullptr;
}

bool CTelecameraSistema::Avvia()
{
    {
        QMutexLocker blocco(&d->guardia);
        d->inPausa = false;
    }
    d->camera.start();
    return d->camera.error() == QCamera::NoError;
}

bool CTelecameraSistema::Pausa()
{
    {
        QMutexLocker blocco(&d->guardia);
        d->inPausa = true;
    }
    d->camera.stop();
    return true;
}

void CTelecameraSistema::Ferma()
{
    Pausa();
    QMutexLocker blocco(&d->guardia);
    d->ultimo = QVideoFrame();
}

bool CTelecameraSistema::UltimoFotogramma(CxImage& immagine) const
{
    QVideoFrame f;
    {
        QMutexLocker blocco(&d->guardia);
        f = d->ultimo;
    }
    if (!f.isValid()) return false;
    const QImage q = f.toImage().convertToFormat(QImage::Format_RGB888);
    if (q.isNull() || q.width() <= 0 || q.height() <= 0) return false;
    if (!immagine.Create(static_cast<DWORD>(q.width()), static_cast<DWORD>(q.height()), 24)) return false;
    // The picture's rows run from the bottom, its pixels blue, green, red.
    for (int y = 0; y < q.height(); ++y) {
        const uchar* da = q.constScanLine(y);
        BYTE* a = immagine.GetBits(static_cast<DWORD>(q.height() - 1 - y));
        if (!a) return false;
        for (int x = 0; x < q.width(); ++x) {
            a[3 * x] = da[3 * x + 2];
            a[3 * x + 1] = da[3 * x + 1];
            a[3 * x + 2] = da[3 * x];
        }
    }
    return true;
}

int CTelecameraSistema::Larghezza() const
{
    QMutexLocker blocco(&d->guardia);
    return d->larghezza;
}

int CTelecameraSistema::Altezza() const
{
    QMutexLocker blocco(&d->guardia);
    return d->altezza;
}

std::vector<ControlloTelecamera> CTelecameraSistema::Controlli() const
{
    const QCamera& c = d->camera;
    std::vector<ControlloTelecamera> v;
    v.push_back({ControlloTelecamera::CompensazioneEsposizione, "Compensazione esposizione (EV)", -4, 4,
                 c.exposureCompensation()});
    if (c.maximumExposureTime() > 0)
        v.push_back({ControlloTelecamera::TempoEsposizione, "Tempo di esposizione (s)", c.minimumExposureTime(),
                     c.maximumExposureTime(), c.exposureMode() == QCamera::ExposureManual ? c.manualExposureTime() : 0});
    if (c.maximumIsoSensitivity() > 0)
        v.push_back({ControlloTelecamera::SensibilitaIso, "Sensibilit\xe0 ISO", static_cast<double>(c.minimumIsoSensitivity()),
                     static_cast<double>(c.maximumIsoSensitivity()), static_cast<double>(c.manualIsoSensitivity())});
    if (c.isWhiteBalanceModeSupported(QCamera::WhiteBalanceManual))
        v.push_back({ControlloTelecamera::TemperaturaColore, "Temperatura colore (K)", 1000, 10000,
                     c.whiteBalanceMode() == QCamera::WhiteBalanceManual ? static_cast<double>(c.colorTemperature()) : 0});
    if (c.maximumZoomFactor() > c.minimumZoomFactor())
        v.push_back({ControlloTelecamera::Zoom, "Zoom", c.minimumZoomFactor(), c.maximumZoomFactor(), c.zoomFactor()});
    return v;
}

void CTelecameraSistema::Imposta(ControlloTelecamera::Tipo tipo, double valore)
{
    QCamera& c = d->camera;
    switch (tipo) {
    case ControlloTelecamera::CompensazioneEsposizione: c.setExposureCompensation(static_cast<float>(valore)); break;
    case ControlloTelecamera::TempoEsposizione:
        if (valore > 0) c.setManualExposureTime(static_cast<float>(valore));
        else c.setAutoExposureTime();
        break;
    case ControlloTelecamera::SensibilitaIso:
        if (valore > 0) c.setManualIsoSensitivity(static_cast<int>(valore));
        else c.setAutoIsoSensitivity();
        break;
    case ControlloTelecamera::TemperaturaColore:
        if (valore > 0) c.setColorTemperature(static_cast<int>(valore));
        else c.setWhiteBalanceMode(QCamera::WhiteBalanceAuto);
        break;
    case ControlloTelecamera::Zoom: c.setZoomFactor(static_cast<float>(valore)); break;
    }
}
