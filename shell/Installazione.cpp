/*
 * Builds the default installation piece by piece, creating just what is not on disk yet, so a
 * later run can go on from where an earlier one stopped. CreaPredefinita drives the work: folders,
 * catalogue with a generated password, template, then the municipalities database through a
 * callback that has to be set beforehand. In an interactive run the password goes to the screen;
 * otherwise it goes to a file beside the catalogue, which MostraPasswordInSospeso later shows and
 * removes.
 */
#include "shell/Installazione.h"

#include "common/db/DatabaseMaker.h"
#include "common/run/FilePrivati.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>

namespace Installazione {

namespace {
// The function-local static is constructed on first use, so setting the callback does not depend
// on the initialisation order of other globals. Until it is set it is empty and tests false.
CreaComuni& creaComuni() {
    static CreaComuni f;
    return f;
}
}  // namespace

void setCreaDatabaseComuni(CreaComuni f) {
    creaComuni() = std::move(f);
}

QString CartellaPredefinita() {
    return Impostazioni::cartellaDati();
}
QString DbPathPredefinito() {
    return CartellaPredefinita() + QStringLiteral("Database/Ditte.db");
}

namespace {

void mostraPassword(const QString& ditte, const QString& password) {
    Seams::prompt().message(
        QStringLiteral("È stato creato l'archivio delle aziende in ") + ditte +
            QStringLiteral(".\nPassword del primo amministratore: ") + password +
            QStringLiteral("\nAnnotarla ora: non sarà più mostrata e andrà cambiata al primo accesso."),
        Buttons::Ok, Icon::Information, QStringLiteral("Prima installazione"));
}

}  // namespace

QString PercorsoPasswordInSospeso(const QString& catalogo) {
    return QFileInfo(catalogo).absolutePath() + QStringLiteral("/PrimoAmministratore.txt");
}

void MostraPasswordInSospeso(const QString& catalogo) {
    // A run with nobody at the screen returns here and leaves the file for a later one.
    if (catalogo.isEmpty() || !Seams::prompt().interattivo()) return;
    const QString percorso = PercorsoPasswordInSospeso(catalogo);
    QFile f(percorso);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return;
    const QString password = QString::fromUtf8(f.readAll()).trimmed();
    f.close();
    if (!password.isEmpty()) mostraPassword(catalogo, password);
    // Removed after the message has returned, so a run that ends while the text is still on the
    // screen leaves the file in place. A blank file is removed without a message.
    QFile::remove(percorso);
}

QString NuovaPassword() {
    // I, O, 0 and 1 are left out because they are easily misread when copied by hand.
    static const QString lettere = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");
    static const QString cifre = QStringLiteral("23456789");
    const QString tutti = lettere + cifre;
    auto* r = QRandomGenerator::system();
    // A draw of letters only or digits only is thrown away whole and repeated. With 24 letters and
    // 8 digits, ten characters are all letters about 5.6 times in 100 (0.75 to the tenth power).
    for (;;) {
        QString p;
        for (int i = 0; i < 10; ++i) p += tutti[r->bounded(int(tutti.size()))];
        bool lettera = false, cifra = false;
        for (QChar c : p) (c.isDigit() ? cifra : lettera) = true;
        if (lettera && cifra) return p;
    }
}

std::optional<QString> CreaPredefinita() {
    const QString radice = CartellaPredefinita();
    const QString ditte = DbPathPredefinito();
    const QString comuni = radice + QStringLiteral("Database/ItaliaComuni.db");
    const QString modello = radice + QStringLiteral("Sorvane.db");
    try {
        // The databases hold the users' password hashes and the bodies' accounts.
        FilePrivati::CreaCartella(radice + QStringLiteral("Database"));
        if (!QDir().mkpath(radice + QStringLiteral("Reports")))
            throw std::runtime_error(("impossibile creare la cartella " + radice).toStdString());
        // The test is on the file's existence alone: an existing catalogue keeps its administrator
        // and no new password is generated.
        if (!QFileInfo::exists(ditte)) {
            const QString password = NuovaPassword();
            DatabaseMakers::get().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(ditte, true),
                                       password);
            if (Seams::prompt().interattivo()) {
                mostraPassword(ditte, password);
            } else {
                // Nobody reads the screen (an unattended start): the password is
                // kept beside the catalogue, for its owner only, until an
                // interactive run shows it. It is never written into a log.
                FilePrivati::ScriviFile(PercorsoPasswordInSospeso(ditte), password.toUtf8());
                Seams::prompt().info(
                    QStringLiteral("È stato creato l'archivio delle aziende in ") + ditte +
                        QStringLiteral(".\nLa password del primo amministratore sarà mostrata al "
                                       "primo avvio del programma con una persona allo schermo."),
                    QStringLiteral("Prima installazione"));
            }
        }
        if (!QFileInfo::exists(modello))
            DatabaseMakers::get().Crea(TipoDatabase::Modello, db::ConnectionOptions::sqlite(modello, true));
        if (!QFileInfo::exists(comuni)) {
            // Without the callback the run only logs a warning and still returns the catalogue's
            // path. The file stays missing, so a later run with the callback set makes it.
            if (creaComuni())
                creaComuni()(comuni);
            else
                qWarning("Archivio dei comuni: creazione non ancora disponibile in questa versione.");
        }
        return ditte;
    } catch (const std::exception& e) {
        Seams::prompt().error(
            QStringLiteral("Si è verificato un errore nella creazione dell'installazione in ") + radice +
            QStringLiteral(":\n") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

}  // namespace Installazione
