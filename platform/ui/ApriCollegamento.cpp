#include "platform/ui/ApriCollegamento.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/core/detail/QtTesto.h"

namespace {

ApritoreCollegamenti& Apritore()
{
    static ApritoreCollegamenti a;
    return a;
}

QUrl UrlDi(const CString& indirizzo)
{
    const QString testo = InQString(indirizzo).trimmed();
    if (testo.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(testo);
    return QUrl(testo, QUrl::StrictMode);
}

} // namespace

bool CollegamentoAmmesso(const CString& indirizzo)
{
    const QUrl url = UrlDi(indirizzo);
    if (!url.isValid()) return false;
    const QString schema = url.scheme().toLower();
    if (schema == "http" || schema == "https") return !url.host().isEmpty();
    return schema == "mailto" || schema == "file";
}

bool ApriCollegamento(const CString& indirizzo)
{
    if (!CollegamentoAmmesso(indirizzo)) return false;
    if (Apritore()) return Apritore()(indirizzo);
    return QDesktopServices::openUrl(UrlDi(indirizzo));
}

ApritoreCollegamenti ImpostaApritoreCollegamenti(ApritoreCollegamenti apritore)
{
    ApritoreCollegamenti prima = std::move(Apritore());
    Apritore() = std::move(apritore);
    return prima;
}
