#include "common/run/claLogModifiche.h"

#include "common/db/NomiCampi.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"

#include <QRegularExpression>

namespace {

bool campoAudit(const QString& campo) {
    return campo.compare(QStringLiteral("InsData"), Qt::CaseInsensitive) == 0 ||
           campo.compare(QStringLiteral("InsUtente"), Qt::CaseInsensitive) == 0 ||
           campo.compare(QStringLiteral("InsComputer"), Qt::CaseInsensitive) == 0;
}

db::Connection& ente() {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
    return *c;
}

// An amount as the program writes it in texts: no grouping, a comma and only
// the decimals it has (10; 12,5; 0,0001).
QString testoImporto(Amount a) {
    QString t = a.toPlain(4);
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t.replace(u'.', u',');
}

QString testoData(const QDateTime& dt) {
    return dt.time() == QTime(0, 0)
               ? Date::format(dt.date())
               : Date::format(dt.date()) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

QString claLogModifiche::Riga(const QString& campo, const QString& valore) {
    return u'<' + campo + u'>' + valore + QStringLiteral("</") + campo + QStringLiteral(">\r\n");
}

QString claLogModifiche::RigaVariata(const QString& campo, const QString& vecchio, const QString& nuovo) {
    return u'<' + campo + u'>' + vecchio + QStringLiteral("<NEW>") + nuovo + QStringLiteral("</NEW></") +
           campo + QStringLiteral(">\r\n");
}

QString claLogModifiche::testo(const QString& campo, const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return {};
    for (const QString& i : importi_) {
        if (i.compare(campo, Qt::CaseInsensitive) == 0) return testoImporto(db::Query::amountFrom(v));
    }
    if (v.typeId() == QMetaType::QDateTime) return testoData(v.toDateTime());
    if (v.typeId() == QMetaType::QDate) return Date::format(v.toDate());
    const QString t = v.toString();
    // Dates of the file kind come back as their stored text (only a text of that
    // shape is matched against the pattern).
    static const QRegularExpression data(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    if (t.size() == 19 && t.at(4) == u'-' && t.at(10) == u' ' && data.match(t).hasMatch()) {
        const QDateTime dt = Date::fromStoredDateTime(t);
        if (dt.isValid()) return testoData(dt);
    }
    return t;
}

claLogModifiche::Record claLogModifiche::leggiRecord(const QString& sql, const QVariantList& valori) const {
    Record r;
    db::Query q = ente().query(sql, valori);
    for (int i = 0; i < q.columnCount(); ++i) r.campi << NomiCampi::proprio(q.columnName(i), sql);
    while (q.next()) {
        QVariantList riga;
        for (int i = 0; i < r.campi.size(); ++i) riga << q.value(i);
        r.righe << riga;
    }
    return r;
}

bool claLogModifiche::Leggi(const QString& sSelect, const QString& Procedura, const QString& Operazione,
                            const QVariantList& valori, const QStringList& importi) {
    if (Operazione != QStringLiteral("I") && Operazione != QStringLiteral("M") &&
        Operazione != QStringLiteral("C")) {
        Seams::prompt().error(QStringLiteral("Attenzione, tipo operazione LogModifiche mancante o errata!"));
        return false;
    }
    try {
        select_ = sSelect;
        valori_ = valori;
        procedura_ = Procedura;
        operazione_ = Operazione;
        importi_ = importi;
        const QString sql =
            Operazione == QStringLiteral("I") ? sSelect + QStringLiteral(" AND 1=0 ") : sSelect;
        prima_ = leggiRecord(sql, valori);
        letto_ = true;
        if (Operazione != QStringLiteral("I") && prima_.righe.size() != 1) {
            Seams::prompt().error(
                QStringLiteral("Anagrafica non trovata per l'aggiornamento! (claVAnagrafica)"));
            return false;
        }
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().message(QStringLiteral("Errore : ") + e.text(), Buttons::Ok, Icon::None);
        return false;
    }
}

bool claLogModifiche::Aggiungi(const QString& sSelect, const QVariantList& valori) {
    if (!letto_) {
        Seams::prompt().error(
            QStringLiteral("Attenzione, occorre prima leggere il record da verificare! (claLogModifiche)"));
        return false;
    }
    try {
        QString sql = select_;
        QVariantList binds = valori_;
        if (operazione_ == QStringLiteral("I")) {
            if (sSelect.isEmpty()) {
                Seams::prompt().error(QStringLiteral(
                    "Attenzione, manca la stringa di selezione del record inserito! (claLogModifiche)"));
                return false;
            }
            sql = sSelect;
            binds = valori;
        }
        const Record dopo = leggiRecord(sql, binds);
        QString variazioni;
        if (dopo.righe.size() > 1) {
            Seams::prompt().error(QStringLiteral("Attenzione: anagrafica non trovata! (claLogModifiche)"));
        } else if (dopo.righe.size() == 1 && operazione_ == QStringLiteral("M") && prima_.righe.size() == 1) {
            const bool contratti = procedura_.compare(QStringLiteral("contratti"), Qt::CaseInsensitive) == 0;
            bool variato = false;
            for (int i = 0; i < prima_.campi.size(); ++i) {
                const QString& campo = prima_.campi[i];
                if (campoAudit(campo)) continue;
                const QString vecchio = testo(campo, prima_.righe[0][i]);
                // The same select read twice: the column is at the same place.
                int j = i < dopo.campi.size() && dopo.campi[i] == campo ? i : -1;
                for (int k = 0; k < dopo.campi.size() && j < 0; ++k) {
                    if (dopo.campi[k].compare(campo, Qt::CaseInsensitive) == 0) j = k;
                }
                const QString nuovo = j >= 0 ? testo(campo, dopo.righe[0][j]) : QString();
                if (vecchio.trimmed() != nuovo.trimmed()) {
                    variazioni += RigaVariata(campo, vecchio, nuovo);
                    variato = true;
                } else if (contratti &&
                           (campo.compare(QStringLiteral("Progressivo"), Qt::CaseInsensitive) == 0 ||
                            campo.compare(QStringLiteral("CliFor"), Qt::CaseInsensitive) == 0)) {
                    variazioni += Riga(campo, vecchio);
                }
            }
            if (!variato) variazioni.clear();
        } else if (dopo.righe.size() == 1 && operazione_ == QStringLiteral("I")) {
            for (int i = 0; i < dopo.campi.size(); ++i) {
                if (!campoAudit(dopo.campi[i]))
                    variazioni += Riga(dopo.campi[i], testo(dopo.campi[i], dopo.righe[0][i]));
            }
        } else if (dopo.righe.isEmpty() && operazione_ == QStringLiteral("C") && prima_.righe.size() == 1) {
            for (int i = 0; i < prima_.campi.size(); ++i) {
                if (!campoAudit(prima_.campi[i])) {
                    variazioni += Riga(prima_.campi[i], testo(prima_.campi[i], prima_.righe[0][i]));
                }
            }
        }
        if (!variazioni.isEmpty()) {
            db::RecordWriter w(ente(), QStringLiteral("LogModifiche"));
            w.set(QStringLiteral("Procedura"), procedura_)
                .set(QStringLiteral("Operazione"), operazione_)
                .set(QStringLiteral("Variazioni"), variazioni)
                .set(QStringLiteral("InsData"), Seams::now())
                .set(QStringLiteral("InsUtente"), Globale::Run().UtenteCorrente.Nome)
                .set(QStringLiteral("InsComputer"), Seams::workstation().name())
                .insert();
        }
        letto_ = false;
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().message(QStringLiteral("Errore : ") + e.text(), Buttons::Ok, Icon::None);
        return false;
    }
}
