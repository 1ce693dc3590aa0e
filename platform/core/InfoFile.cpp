#include "platform/core/InfoFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/core/detail/Percorsi.h"
#include "platform/core/detail/QtTesto.h"

bool PercorsoEsiste(const char* percorso) { return percorso && QFileInfo::exists(InQString(percorso)); }

bool EUnaCartella(const char* percorso) { return percorso && QFileInfo(InQString(percorso)).isDir(); }

bool FileLeggibile(const char* percorso) { return percorso && QFileInfo(InQString(percorso)).isReadable(); }

bool FileScrivibile(const char* percorso) { return percorso && QFileInfo(InQString(percorso)).isWritable(); }

std::string NomeNelFileSystem(const char* percorso) { return percorsi::Nativo(percorso ? percorso : ""); }

bool ApribileInLettura(const char* percorso)
{
    QFile file(InQString(percorso ? percorso : ""));
    return percorso && *percorso && file.open(QIODevice::ReadOnly);
}

std::time_t UltimaModifica(const char* percorso)
{
    const QFileInfo info(InQString(percorso ? percorso : ""));
    return info.exists() ? static_cast<std::time_t>(info.lastModified().toSecsSinceEpoch()) : 0;
}

CString DestinazioneCollegamento(const char* percorso)
{
    const QFileInfo info(InQString(percorso ? percorso : ""));
    return info.isSymLink() ? DaQString(info.symLinkTarget()) : CString();
}

CString NomeCanonico(const char* percorso)
{
    const QFileInfo info(InQString(percorso ? percorso : ""));
    if (!info.exists()) return CString();
    return DaQString(QFileInfo(info.canonicalFilePath()).fileName());
}

bool ScriviFileAtomico(const char* percorso, const void* dati, std::size_t dimensione)
{
    if (!percorso || !*percorso) return false;
    QSaveFile file(InQString(percorso));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const auto n = static_cast<qint64>(dimensione);
    if (n > 0 && file.write(static_cast<const char*>(dati), n) != n) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

CString PercorsoCartellaUtente(CartellaUtente quale)
{
    const QString cartella = QStandardPaths::writableLocation(
        quale == CartellaUtente::Immagini ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation);
    // As xdg-user-dir answers: a documents folder that is not there is the home folder.
    if (quale == CartellaUtente::Documenti && !QFileInfo(cartella).isDir()) return DaQString(QDir::homePath());
    return DaQString(cartella);
}

std::vector<FileTrovato> FileDellaCartella(const char* cartella, const char* modello)
{
    std::vector<FileTrovato> trovati;
    QDir d(InQString(cartella ? cartella : ""));
    d.setNameFilters({InQString(modello ? modello : "")});
    d.setFilter(QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : d.entryInfoList()) {
        const CString n = DaQString(f.fileName());
        trovati.push_back(FileTrovato{n, f.suffix().isEmpty() ? n : DaQString(f.completeBaseName())});
    }
    return trovati;
}
