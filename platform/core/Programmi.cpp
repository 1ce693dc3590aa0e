#include "platform/core/Programmi.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <utility>

#include "platform/core/detail/QtTesto.h"

namespace {
AttesaProcesso& AttesaCorrente()
{
    static AttesaProcesso attesa;
    return attesa;
}

QStringList ListaArgomenti(const std::vector<CString>& argomenti)
{
    QStringList lista;
    for (const CString& a : argomenti) lista << InQString(a);
    return lista;
}

// One slice of a wait: short enough for the windows to stay responsive.
constexpr int kFettaAttesa = 20;
} // namespace

bool AvviaProgramma(const CString& programma, const std::vector<CString>& argomenti)
{
    if (programma.IsEmpty()) return false;
    QProcess processo;
    processo.setProgram(InQString(programma));
    processo.setArguments(ListaArgomenti(argomenti));
    processo.setStandardInputFile(QProcess::nullDevice());
    return processo.startDetached();
}

AttesaProcesso ImpostaAttesaProcesso(AttesaProcesso attesa) { return std::exchange(AttesaCorrente(), std::move(attesa)); }

struct CProcessoEsterno::Dati
{
    QProcess processo;
    bool avviato = false;
    bool terminato = false;
    bool caduto = false;
    int codice = -1;
    CString errore;
};

CProcessoEsterno::CProcessoEsterno() : m_dati(std::make_unique<Dati>()) {}

CProcessoEsterno::~CProcessoEsterno()
{
    if (InEsecuzione()) Ferma();
}

bool CProcessoEsterno::Avvia(const CString& programma, const std::vector<CString>& argomenti, const CString& cartellaLavoro)
{
    if (InEsecuzione()) Ferma();
    m_dati = std::make_unique<Dati>();
    Dati& d = *m_dati;
    if (programma.IsEmpty()) {
        d.errore = "no program";
        return false;
    }
    d.processo.setProgram(InQString(programma));
    d.processo.setArguments(ListaArgomenti(argomenti));
    if (!cartellaLavoro.IsEmpty()) d.processo.setWorkingDirectory(InQString(cartellaLavoro));
    d.processo.setStandardInputFile(QProcess::nullDevice());
    // Its output is not read: letting it fill a pipe would stall the child.
    d.processo.setStandardOutputFile(QProcess::nullDevice());
    d.processo.setStandardErrorFile(QProcess::nullDevice());
    d.processo.start();
    if (!d.processo.waitForStarted(-1)) {
        d.errore = DaQString(d.processo.errorString());
        d.terminato = true;
        return false;
    }
    d.avviato = true;
    return true;
}

bool CProcessoEsterno::InEsecuzione() const { return m_dati->avviato && !m_dati->terminato; }

void CProcessoEsterno::Concludi()
{
    Dati& d = *m_dati;
    if (d.terminato) return;
    d.terminato = true;
    d.caduto = d.caduto || d.processo.exitStatus() == QProcess::CrashExit;
    d.codice = d.caduto ? -1 : d.processo.exitCode();
}

bool CProcessoEsterno::Attendi(int millisecondi, const std::function<bool()>& continua)
{
    Dati& d = *m_dati;
    if (!d.avviato) return d.terminato;
    int trascorsi = 0;
    while (!d.terminato) {
        const int fetta = millisecondi < 0 ? kFettaAttesa : std::min(kFettaAttesa, millisecondi - trascorsi);
        if (d.processo.waitForFinished(fetta) || d.processo.state() == QProcess::NotRunning) {
            Concludi();
            break;
        }
        trascorsi += fetta;
        if (const AttesaProcesso& attesa = AttesaCorrente()) attesa();
        if (continua && !continua()) {
            Ferma();
            break;
        }
        if (millisecondi >= 0 && trascorsi >= millisecondi) break;
    }
    return d.terminato;
}

void CProcessoEsterno::Ferma()
{
    Dati& d = *m_dati;
    if (!InEsecuzione()) return;
    d.caduto = true;
    d.processo.terminate();
    if (!d.processo.waitForFinished(1000)) {
        d.processo.kill();
        d.processo.waitForFinished(-1);
    }
    Concludi();
}

bool CProcessoEsterno::Terminato() const { return m_dati->terminato; }
bool CProcessoEsterno::Caduto() const { return m_dati->caduto; }
int CProcessoEsterno::CodiceUscita() const { return m_dati->terminato && !m_dati->caduto ? m_dati->codice : -1; }
CString CProcessoEsterno::Errore() const { return m_dati->errore; }

int EseguiEAttendi(const CString& programma, const std::vector<CString>& argomenti, const CString& cartellaLavoro)
{
    CProcessoEsterno processo;
    if (!processo.Avvia(programma, argomenti, cartellaLavoro)) return -1;
    processo.Attendi();
    return processo.Caduto() ? -2 : processo.CodiceUscita();
}
