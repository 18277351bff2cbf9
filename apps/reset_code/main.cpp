// Issues a one-time password-reset code for a user of an installation, signed
// with the installation's reset key. The code is valid for 24 hours and once.
//
//   SorvaneCodiceReset --catalogo CATALOGUE_FILE USER
//   SorvaneCodiceReset [--impostazioni SETTINGS_NAME] USER
//
// With --catalogo the key is the one beside that file-kind catalogue. Otherwise
// the settings (those of the updaters, by name) say where the catalogue is: a
// file, or the catalogue database on the server, whose reset key only the role
// owning the databases reads (the updater's login). The key is never made here:
// without the installation's key the command stops.

#include "common/run/Errors.h"
#include "common/run/Settings.h"
#include "common/security/ChiaviInstallazione.h"
#include "shell/CodiceReset.h"
#include "shell/Connessioni.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

namespace {

QString opzione(QStringList& a, const QString& nome) {
    const int i = int(a.indexOf(nome));
    if (i < 0 || i + 1 >= a.size()) return {};
    const QString v = a.at(i + 1);
    a.remove(i, 2);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sorvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Sorvane"));
    QStringList a = QCoreApplication::arguments().mid(1);
    QString catalogo = opzione(a, QStringLiteral("--catalogo"));
    const QString nomeImpostazioni = opzione(a, QStringLiteral("--impostazioni"));
    if (a.size() != 1 || a.first().trimmed().isEmpty() || a.first().startsWith(QStringLiteral("--"))) {
        std::fputs("Uso: SorvaneCodiceReset [--catalogo ARCHIVIO_AZIENDE | --impostazioni NOME] UTENTE\n",
                   stderr);
        return 2;
    }
    try {
        QByteArray chiave;
        QString dove;
        if (catalogo.isEmpty()) {
            const Globale::ImpostazioniServer s = Globale::LeggiImpostazioniServer(nomeImpostazioni);
            if (s.FlSQLServer) {
                dove = s.SQLServerName + QStringLiteral("/SorvaneDitte");
                auto c = db::Connection::open(Globale::OpzioniServer(
                    s.SQLServerName, s.SQLUser, s.SQLPassword, QStringLiteral("SorvaneDitte")));
                // The program's login cannot read the key, by design: say so, and which settings serve.
                if (c->scalarInt(QStringLiteral("SELECT CASE WHEN has_table_privilege(?, 'SELECT') THEN 1 "
                                                "ELSE 0 END"),
                                 {ChiaviInstallazione::kTabellaReset.toLower()}) == 0) {
                    std::fprintf(
                        stderr,
                        "L'utente %s del server non legge la chiave di reimpostazione: il codice si "
                        "emette con le impostazioni del proprietario dei database, quelle "
                        "dell'aggiornamento (SorvaneCodiceReset --impostazioni AggZRV-SQL UTENTE).\n",
                        qPrintable(s.SQLUser));
                    return 1;
                }
                chiave = ChiaviInstallazione::ChiaveResetServer(*c);
            } else {
                const QString prima = Impostazioni::nomeProgramma();
                if (!nomeImpostazioni.isEmpty()) Impostazioni::setNomeProgramma(nomeImpostazioni);
                catalogo =
                    Impostazioni::leggi(QStringLiteral("DbSection"), QStringLiteral("DbPath")).toString();
                Impostazioni::setNomeProgramma(prima);
            }
        }
        if (!catalogo.isEmpty()) {
            dove = ChiaviInstallazione::PercorsoFile(ChiaviInstallazione::kFileReset, catalogo);
            chiave = ChiaviInstallazione::ChiaveResetFile(catalogo);
        }
        if (chiave.isEmpty()) {
            std::fprintf(
                stderr,
                "Chiave di reimpostazione dell'installazione non trovata (%s): il codice non può essere "
                "emesso. La chiave nasce con l'installazione; per un'installazione di una versione "
                "precedente la sposta il programma avviato dal suo amministratore.\n",
                qPrintable(dove.isEmpty() ? QStringLiteral("nessun archivio delle aziende indicato") : dove));
            return 1;
        }
        const QString codice = CodiceReset::Emetti(chiave, a.first(), QDateTime::currentDateTimeUtc());
        std::printf("%s\n", qPrintable(codice));
        return 0;
    } catch (const InfrastructureError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
