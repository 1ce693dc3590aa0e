#include "platform/core/Valuta.h"

#include <QLocale>

#include "platform/core/detail/QtTesto.h"

CString FormattaValuta(double valore) { return DaQString(QLocale().toCurrencyString(valore)); }
