#include "platform/core/Programmi.h"

#include <QProcess>
#include <QStringList>

#include "platform/core/detail/QtTesto.h"

bool AvviaProgramma(const CString& programma, const std::vector<CString>& argomenti)
{
    if (programma.IsEmpty()) return false;
    QStringList lista;
    for (const CString& a : argomenti) lista << InQString(a);
    QProcess processo;
    processo.setProgram(InQString(programma));
    processo.setArguments(lista);
    processo.setStandardInputFile(QProcess::nullDevice());
    return processo.startDetached();
}
