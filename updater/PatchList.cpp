#include "updater/PatchList.h"

#include "common/DllCalls.h"
#include "common/Seams.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <stdexcept>

namespace modGlobale {

namespace {
std::function<QString(const QString&)>& cerca() {
    static std::function<QString(const QString&)> f;
    return f;
}
QString titoloProgramma() {
    return QCoreApplication::applicationName();
}
}  // namespace

PatchList& Patch() {
    static PatchList p;
    return p;
}

std::optional<QString> PercorsoRelativo(const QString& percorso) {
    QString p = percorso.trimmed();
    p.replace(u'\\', u'/');
    if (p.isEmpty() || p.startsWith(u'/') || p.startsWith(u'~')) return std::nullopt;
    // A drive letter ("C:/...") is absolute as well.
    if (p.size() >= 2 && p.at(1) == u':') return std::nullopt;
    const QStringList parti = p.split(u'/', Qt::SkipEmptyParts);
    if (parti.isEmpty()) return std::nullopt;
    for (const QString& s : parti)
        if (s == QStringLiteral("..") || s == QStringLiteral(".")) return std::nullopt;
    return parti.join(u'/');
}

void LeggiRigaPatchList(PatchList& p, const QString& riga) {
    const qsizetype uguale = riga.indexOf(u'=');
    if (uguale < 0) return;
    const QString chiave = riga.left(uguale).trimmed();
    const QString valore = riga.mid(uguale + 1).trimmed();
    if (chiave == QStringLiteral("TitleForm")) p.TitleForm = valore;
    else if (chiave == QStringLiteral("AppName")) p.AppName = valore;
    else if (chiave == QStringLiteral("Version")) p.Version = valore;
    else if (chiave == QStringLiteral("App")) p.App = valore;
    else if (chiave == QStringLiteral("SourceDatabase")) p.SourceDatabase = valore;
    else if (chiave == QStringLiteral("File")) {
        const auto rel = PercorsoRelativo(valore);
        if (!rel)
            throw std::invalid_argument(
                (QStringLiteral("percorso non consentito: ") + valore).toStdString());
        p.File << *rel;
    }
}

bool LeggiPatchList(const QString& cartella) {
    PatchList p;
    p.CartellaPatch = cartella;
    while (p.CartellaPatch.endsWith(u'/') && p.CartellaPatch.size() > 1) p.CartellaPatch.chop(1);
    try {
        QFile f(p.CartellaPatch + QStringLiteral("/PatchList.txt"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw std::runtime_error(f.errorString().toStdString());
        QTextStream in(&f);
        while (!in.atEnd()) LeggiRigaPatchList(p, in.readLine());
        if (p.SourceDatabase.size() > 0 && !PercorsoRelativo(p.SourceDatabase))
            throw std::invalid_argument(
                (QStringLiteral("percorso non consentito: ") + p.SourceDatabase).toStdString());
    } catch (const std::exception& e) {
        Seams::prompt().message(QStringLiteral("Errore sul file <PatchList.txt>:\n0 - ") +
                                    QString::fromUtf8(e.what()),
                                Buttons::Ok, Icon::None, titoloProgramma());
        return false;
    }

    p.CartellaProgramma = CartellaApplicazione(p.App);
    if (p.CartellaProgramma.isEmpty())
        Seams::prompt().message(QStringLiteral("Path dell'applicazione non trovato!\nI files di aggiornamento "
                                               "saranno copiati solo nel percorso corrispondente al database "
                                               "in uso."),
                                Buttons::Ok, Icon::None, titoloProgramma());
    p.CartellaRadice = p.App.isEmpty() ? QString() : DllCalls::GetDBParentDir(p.App, 1);
    if (p.CartellaRadice.isEmpty()) p.CartellaRadice = p.CartellaProgramma;
    p.CartellaDatabase = p.CartellaRadice.isEmpty() ? QString() : p.CartellaRadice + QStringLiteral("Database/");
    if (!p.SourceDatabase.isEmpty())
        p.SourceDatabasePath = p.CartellaPatch + u'/' + *PercorsoRelativo(p.SourceDatabase);
    Patch() = p;
    return true;
}

QString CartellaApplicazione(const QString& nome) {
    if (nome.trimmed().isEmpty()) return {};
    QString trovato = cerca() ? cerca()(nome) : QStandardPaths::findExecutable(nome);
    if (trovato.isEmpty()) return {};
    if (!cerca()) trovato = QFileInfo(trovato).absolutePath();
    if (!trovato.endsWith(u'/')) trovato += u'/';
    return trovato;
}

void setCercaApplicazione(std::function<QString(const QString&)> f) {
    cerca() = std::move(f);
}

}  // namespace modGlobale
