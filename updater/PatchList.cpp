#include "updater/PatchList.h"

#include "common/run/DllCalls.h"
#include "common/run/FilePrivati.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/security/Manifesto.h"
#include "shell/Aggiornamenti.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <memory>
#include <stdexcept>

#include <pwd.h>
#include <unistd.h>

namespace modGlobale {

namespace {
std::function<QString(const QString&)>& cerca() {
    static std::function<QString(const QString&)> f;
    return f;
}
QString titoloProgramma() {
    return QCoreApplication::applicationName();
}

// The private copy of the patch folder that the run uses: removed when the next
// list is read, and when the program ends.
struct CopiaPatch {
    QString cartella;
    ~CopiaPatch() {
        if (!cartella.isEmpty()) QDir(cartella).removeRecursively();
    }
};
std::unique_ptr<CopiaPatch>& copiaCorrente() {
    static std::unique_ptr<CopiaPatch> c;
    return c;
}

// Copies the file rel of the folder origine into the folder copia, with its
// modification time (the installer compares it with the installed file's). A
// file that is not in the folder is not copied: the checks that follow, or the
// step that needs it, say so.
void copiaNellaCartella(const QString& origine, const QString& copia, const QString& rel) {
    const QString da = origine + u'/' + rel;
    const QString a = copia + u'/' + rel;
    const QFileInfo fi(da);
    if (!fi.exists() || QFileInfo::exists(a)) return;
    if (!fi.isFile()) throw std::runtime_error((QStringLiteral("non è un file: ") + rel).toStdString());
    if (!QDir().mkpath(QFileInfo(a).absolutePath()) || !QFile::copy(da, a))
        throw std::runtime_error((QStringLiteral("copia non riuscita: ") + rel).toStdString());
    QFile f(a);
    if (f.open(QIODevice::ReadWrite)) f.setFileTime(fi.lastModified(), QFileDevice::FileModificationTime);
}

// Copies into a new owner-only folder every file of the patch folder that the
// run reads: the list, the manifest and its signature, the files the manifest
// lists, and those the list names. Its path.
QString copiaPrivata(const QString& origine) {
    auto copia = std::make_unique<CopiaPatch>();
    copia->cartella = FilePrivati::CreaCartellaTemporanea(QDir::tempPath(), QStringLiteral("Sorvane-patch-"));
    const QString c = copia->cartella;
    for (const QString& n : {QStringLiteral("PatchList.txt"), Manifesto::kNome, Manifesto::kFirma,
                             QStringLiteral("AggZRV.db"), QStringLiteral("Ditte.db")})
        copiaNellaCartella(origine, c, n);
    // The files of the manifest read from the copy: the same bytes the check reads.
    QFile m(c + u'/' + Manifesto::kNome);
    if (m.open(QIODevice::ReadOnly)) {
        const Manifesto::Esito letto = Manifesto::Leggi(m.readAll());
        if (letto.ok)
            for (const auto& [rel, digest] : letto.contenuto.file) copiaNellaCartella(origine, c, rel);
    }
    copiaCorrente() = std::move(copia);
    return c;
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
    if (chiave == QStringLiteral("TitleForm"))
        p.TitleForm = valore;
    else if (chiave == QStringLiteral("AppName"))
        p.AppName = valore;
    else if (chiave == QStringLiteral("Version"))
        p.Version = valore;
    else if (chiave == QStringLiteral("App"))
        p.App = valore;
    else if (chiave == QStringLiteral("SourceDatabase"))
        p.SourceDatabase = valore;
    else if (chiave == QStringLiteral("File")) {
        const auto rel = PercorsoRelativo(valore);
        if (!rel)
            throw std::invalid_argument((QStringLiteral("percorso non consentito: ") + valore).toStdString());
        p.File << *rel;
    }
}

bool LeggiPatchList(const QString& cartella) {
    PatchList p;
    p.CartellaOrigine = cartella;
    while (p.CartellaOrigine.endsWith(u'/') && p.CartellaOrigine.size() > 1) p.CartellaOrigine.chop(1);
    copiaCorrente().reset();
    try {
        // The folder is read once, into a private copy, and only the copy is
        // used from here on: a file changed in the folder after the check
        // reaches nothing.
        p.CartellaPatch = copiaPrivata(p.CartellaOrigine);
        QFile f(p.CartellaPatch + QStringLiteral("/PatchList.txt"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw std::runtime_error(f.errorString().toStdString());
        QTextStream in(&f);
        while (!in.atEnd()) LeggiRigaPatchList(p, in.readLine());
        // The files the list names, into the copy as well.
        if (!p.SourceDatabase.isEmpty())
            if (const auto rel = PercorsoRelativo(p.SourceDatabase))
                copiaNellaCartella(p.CartellaOrigine, p.CartellaPatch, *rel);
        for (const QString& rel : p.File)
            copiaNellaCartella(p.CartellaOrigine, p.CartellaPatch, rel.mid(rel.lastIndexOf(u'/') + 1));
        // The program is named, never given as a path: its name alone chooses
        // the settings and the program folder the files are installed in.
        if (!p.App.isEmpty() && !NomeProgrammaValido(p.App))
            throw std::invalid_argument(
                (QStringLiteral("programma non consentito: App=") + p.App).toStdString());
        if (p.SourceDatabase.size() > 0 && !PercorsoRelativo(p.SourceDatabase))
            throw std::invalid_argument(
                (QStringLiteral("percorso non consentito: ") + p.SourceDatabase).toStdString());
    } catch (const std::exception& e) {
        Seams::prompt().message(
            QStringLiteral("Errore sul file <PatchList.txt>:\n0 - ") + QString::fromUtf8(e.what()),
            Buttons::Ok, Icon::None, titoloProgramma());
        return false;
    }

    p.CartellaProgramma = CartellaApplicazione(p.App);
    // A patch that names no program has no program path to miss.
    if (p.CartellaProgramma.isEmpty() && !p.App.trimmed().isEmpty())
        Seams::prompt().message(
            QStringLiteral("Path dell'applicazione non trovato!\nI files di aggiornamento "
                           "saranno copiati solo nel percorso corrispondente al database "
                           "in uso."),
            Buttons::Ok, Icon::None, titoloProgramma());
    p.CartellaRadice = p.App.isEmpty() ? QString() : DllCalls::GetDBParentDir(p.App, 1);
    if (p.CartellaRadice.isEmpty()) p.CartellaRadice = p.CartellaProgramma;
    p.CartellaDatabase =
        p.CartellaRadice.isEmpty() ? QString() : p.CartellaRadice + QStringLiteral("Database/");
    if (!p.SourceDatabase.isEmpty())
        p.SourceDatabasePath = p.CartellaPatch + u'/' + *PercorsoRelativo(p.SourceDatabase);
    Patch() = p;
    return true;
}

bool NomeProgrammaValido(const QString& nome) {
    if (nome.isEmpty() || nome == u"." || nome == u".." || nome.startsWith(u'~') || nome.startsWith(u'-'))
        return false;
    for (QChar c : nome)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) return false;
    return true;
}

QString UtenteSistema() {
    if (const passwd* pw = getpwuid(getuid())) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

bool VerificaPatch(const QString& nomeImpostazioni, bool senzaFirma, QString* riga) {
    const PatchList& p = Patch();
    if (senzaFirma) {
        if (riga)
            *riga = QStringLiteral(
                        "Attenzione: patch applicata senza verifica della firma (--senza-firma) "
                        "dall'utente ") +
                    UtenteSistema() + QStringLiteral(" il ") +
                    Seams::now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        return true;
    }
    const QString prima = Impostazioni::nomeProgramma();
    Impostazioni::setNomeProgramma(nomeImpostazioni.isEmpty() ? prima : nomeImpostazioni);
    const QString chiave = Aggiornamenti::ChiavePubblica();
    Impostazioni::setNomeProgramma(prima);
    const Manifesto::Esito m = Manifesto::VerificaCartella(p.CartellaPatch, chiave);
    QString motivo = m.errore;
    if (m.ok && m.contenuto.prodotto != p.App)
        motivo = QStringLiteral("la patch è di un altro prodotto (") + m.contenuto.prodotto + u')';
    else if (m.ok &&
             Aggiornamenti::ChiaveVersione(m.contenuto.versione) != Aggiornamenti::ChiaveVersione(p.Version))
        motivo = QStringLiteral("la versione firmata (") + m.contenuto.versione +
                 QStringLiteral(") non è quella della patch (") + p.Version + u')';
    if (m.ok && motivo.isEmpty()) {
        // Every file the run reads from the folder is one the signature covers.
        QStringList usati{QStringLiteral("PatchList.txt")};
        for (const QString& n : {QStringLiteral("AggZRV.db"), QStringLiteral("Ditte.db")})
            if (QFileInfo::exists(p.CartellaPatch + u'/' + n)) usati << n;
        if (!p.SourceDatabase.isEmpty()) usati << *PercorsoRelativo(p.SourceDatabase);
        for (const QString& f : p.File) usati << f.mid(f.lastIndexOf(u'/') + 1);
        for (const QString& u : usati)
            if (m.contenuto.file.count(u) == 0) {
                motivo = QStringLiteral("file non compreso nel manifesto: ") + u;
                break;
            }
    }
    if (motivo.isEmpty()) return true;
    Seams::prompt().message(QStringLiteral("Attenzione, la patch non è firmata correttamente: ") + motivo +
                                QStringLiteral("\nAggiornamento non eseguito."),
                            Buttons::Ok, Icon::Critical, titoloProgramma());
    return false;
}

QString CartellaApplicazione(const QString& nome) {
    if (nome.trimmed().isEmpty()) return {};
    // The program beside the updater, or one on the search path.
    QString trovato = cerca()
                          ? cerca()(nome)
                          : QStandardPaths::findExecutable(
                                nome, {QCoreApplication::applicationDirPath(),
                                       QCoreApplication::applicationDirPath() + QStringLiteral("/../main")});
    if (trovato.isEmpty() && !cerca()) trovato = QStandardPaths::findExecutable(nome);
    if (trovato.isEmpty()) return {};
    if (!cerca()) trovato = QFileInfo(trovato).absolutePath();
    if (!trovato.endsWith(u'/')) trovato += u'/';
    return trovato;
}

void setCercaApplicazione(std::function<QString(const QString&)> f) {
    cerca() = std::move(f);
}

}  // namespace modGlobale
