#include "shell/Installazione.h"

#include "common/DatabaseMaker.h"
#include "common/FilePrivati.h"
#include "common/Seams.h"
#include "common/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace Installazione {

namespace {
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

QString NuovaPassword() {
    static const QString lettere = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");
    static const QString cifre = QStringLiteral("23456789");
    const QString tutti = lettere + cifre;
    auto* r = QRandomGenerator::system();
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
        if (!QFileInfo::exists(ditte)) {
            const QString password = NuovaPassword();
            DatabaseMakers::get().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(ditte, true),
                                       password);
            Seams::prompt().message(
                QStringLiteral("È stato creato l'archivio delle aziende in ") + ditte +
                    QStringLiteral(".\nPassword del primo amministratore: ") + password +
                    QStringLiteral(
                        "\nAnnotarla ora: non sarà più mostrata e andrà cambiata al primo accesso."),
                Buttons::Ok, Icon::Information, QStringLiteral("Prima installazione"));
        }
        if (!QFileInfo::exists(modello))
            DatabaseMakers::get().Crea(TipoDatabase::Modello, db::ConnectionOptions::sqlite(modello, true));
        if (!QFileInfo::exists(comuni)) {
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
