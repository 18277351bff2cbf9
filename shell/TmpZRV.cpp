#include "shell/TmpZRV.h"

#include "common/db/Catalogo.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "shell/claAbilitazioni.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace Globale {

namespace {

bool tmpPronto = false;

void creaModelloMancante(db::Connection& cn) {
    const QStringList esistenti = db::tabelleTemporanee(cn);
    for (const Catalogo::Tabella* t : Catalogo::workTables())
        if (!esistenti.contains(t->name, Qt::CaseInsensitive)) db::creaTabellaLavoro(cn, t->name);
}

}  // namespace

bool CreaTmpZRV() {
    for (;;) {
        try {
            if (db::Connection* cn = Run().cnAzienda.get()) creaModelloMancante(*cn);
            tmpPronto = true;
            return true;
        } catch (const std::exception& e) {
            const Answer a = Seams::prompt().message(
                QStringLiteral("Si è verificato un errore: \n") + QString::fromUtf8(e.what()),
                Buttons::RetryCancel, Icon::Critical);
            if (a != Answer::Retry) return false;
        }
    }
}

bool CopiaModello(const QString& file, const QString& destinazione) {
    QString sorgente = Run().CartellaRadice + file;
    if (!QFileInfo::exists(sorgente)) sorgente = QCoreApplication::applicationDirPath() + u'/' + file;
    QFile::remove(destinazione);
    QFile f(sorgente);
    if (!f.copy(destinazione)) {
        Seams::prompt().message(QStringLiteral("Errore : ") + f.errorString(), Buttons::Ok, Icon::None);
        return false;
    }
    // A copy takes the template's rights; an entity's database is its owner's only.
    FilePrivati::RendiPrivato(destinazione);
    return true;
}

bool TmpZRVLinks() {
    RunState& r = Run();
    Progress& avanzamento = Seams::progress();
    int passo = 1;
    bool fallito = false;
    try {
        // Step 1: the entity connection, whose temporary tables are the work area.
        db::Connection* cn = r.cnAzienda.get();
        if (!cn) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
        // Step 3: the work tables of the previous opening disappear.
        passo = 3;
        for (const QString& t : db::tabelleTemporanee(*cn)) {
            db::eliminaTabellaTemporanea(*cn, t);
            avanzamento.keepAlive();
        }
        r.FlLinkAzienda = false;
        // The print environment then makes each report's tables itself.
        if (Abilitazioni().SqlServerTmpTabelleADO()) {
            avanzamento.setPercent(-1);
            return false;
        }
        // Step 4: the template's work tables. The entity's tables need no link:
        // the work tables live in the entity's own session.
        passo = 4;
        const auto modello = Catalogo::workTables();
        for (qsizetype i = 0; i < modello.size(); ++i) {
            avanzamento.setPercent(static_cast<int>(std::lround((i * 100.0 + 100.0) / modello.size())));
            db::creaTabellaLavoro(*cn, modello[i]->name);
            avanzamento.keepAlive();
        }
        r.FlLinkAzienda = true;
        // A link the server ended is opened again silently: the new session gets
        // the template's work tables again, empty, as at this opening.
        cn->allaRiapertura([](db::Connection& c) {
            for (const Catalogo::Tabella* t : Catalogo::workTables()) db::creaTabellaLavoro(c, t->name);
        });
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("TmpZRVLinks(%1)\nSi è verificato un errore: ").arg(passo) +
                              QString::fromUtf8(e.what()));
        fallito = true;
    }
    avanzamento.setPercent(-1);
    return fallito;
}

void ChiudiTmpZRV() {
    RunState& r = Run();
    tmpPronto = false;
    r.FlLinkAzienda = false;
    db::Connection* cn = r.cnAzienda.get();
    if (!cn || r.FlDebug) return;
    try {
        for (const QString& t : db::tabelleTemporanee(*cn)) db::eliminaTabellaTemporanea(*cn, t);
    } catch (const std::exception& e) {
        qWarning("Tabelle di lavoro non eliminate: %s", e.what());
    }
}

}  // namespace Globale
