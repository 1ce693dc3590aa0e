/*
 * Gives Qt's own texts in Italian through one translator, which looks first in a small table and
 * then in Qt's catalogue. InstallaTraduzioniQt creates and installs it on the first call made
 * while an application object exists; later calls repeat that first result.
 */
#include "platform/ui/TraduzioniQt.h"

#include <cstring>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Texts of Qt's windows that its Italian catalogue leaves in English: context, source, Italian.
struct VoceTraduzioneQt
{
    const char* contesto;
    const char* testo;
    const char* italiano;
};
// An entry is used only when context and source text both match exactly.
constexpr VoceTraduzioneQt kTraduzioniQtMancanti[] = {
    {"QPrintSettingsOutput", "Double Sided Printing", "Stampa fronte/retro"},
    {"QPrintSettingsOutput", "Off", "No"},
    {"QPrintSettingsOutput", "Long side binding", "Rilegatura sul lato lungo"},
    {"QPrintSettingsOutput", "Short side binding", "Rilegatura sul lato corto"},
    {"QPrintSettingsOutput", "Pages", "Pagine"},
};

class TraduttoreQtVantrel : public QTranslator
{
public:
    bool CaricaCatalogo()
    {
        return m_catalogo.load(QLatin1String("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        if (const char* t = TraduzioneQtMancante(context, sourceText)) return QString::fromUtf8(t);
        return m_catalogo.translate(context, sourceText, disambiguation, n);
    }
    // The base class has no file loaded into itself and would report empty, although the table and
    // m_catalogo supply texts.
    bool isEmpty() const override { return false; }

private:
    QTranslator m_catalogo;
};

} // namespace

const char* TraduzioneQtMancante(const char* contesto, const char* testo)
{
    if (!contesto || !testo) return nullptr;
    for (const VoceTraduzioneQt& v : kTraduzioniQtMancanti)
        if (std::strcmp(v.contesto, contesto) == 0 && std::strcmp(v.testo, testo) == 0) return v.italiano;
    return nullptr;
}

bool InstallaTraduzioniQt()
{
    static TraduttoreQtVantrel* traduttore = nullptr;
    static bool catalogo = false;
    QCoreApplication* app = QCoreApplication::instance();
    // Nothing is created yet, so a later call can still install.
    if (!app) return false;
    if (!traduttore) {
        // Lives with the program: Qt keeps only a pointer.
        traduttore = new TraduttoreQtVantrel;
        // A catalogue that fails to load does not stop the installation: the table still works,
        // and the result only reports the failure.
        catalogo = traduttore->CaricaCatalogo();
        app->installTranslator(traduttore);
    }
    return catalogo;
}
