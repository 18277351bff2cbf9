#include "common/db/CopiaTabella.h"

#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/db/NomiCampi.h"
#include "common/run/Errors.h"

#include <vector>

using namespace Qt::StringLiterals;

int CopiaTabella(db::Connection& da, db::Connection& a, const QString& Tabella,
                 const CondizioneCopia& Condizione, const QStringList& Chiave,
                 const TranscodificaCopia& Transcodifica) {
    const QString t = Dialect::identifier(Tabella);
    QStringList colonne;
    {
        db::Query q = a.query(u"SELECT * FROM "_s + t + u" WHERE 1 = 0"_s);
        // Names as written in the schema: the server gives them in lower case.
        for (const QString& n : q.columnNames()) colonne << NomiCampi::proprio(n);
    }
    std::vector<QVariantList> righe;
    {
        db::Query q = da.query(
            u"SELECT * FROM "_s + t + (Condizione.sql.isEmpty() ? QString() : u" WHERE "_s + Condizione.sql),
            Condizione.valori);
        QVector<int> indici;
        for (const QString& c : colonne) {
            const int i = q.indexOf(c);
            if (i < 0)
                throw InfrastructureError(u"Il campo "_s + c + u" non esiste nella tabella "_s + Tabella +
                                          u" d'origine"_s);
            indici << i;
        }
        while (q.next()) {
            QVariantList r;
            r.reserve(indici.size());
            for (int i : indici) r << q.value(i);
            righe.push_back(std::move(r));
        }
    }
    QVector<int> chiave;
    for (const QString& k : Chiave) {
        int i = 0;
        while (i < colonne.size() && colonne[i].compare(k, Qt::CaseInsensitive) != 0) ++i;
        if (i == colonne.size())
            throw InfrastructureError(u"Il campo "_s + k + u" non esiste nella tabella "_s + Tabella);
        chiave << i;
    }
    QStringList nomi, segnaposti, imposta, dove;
    for (const QString& c : colonne) {
        nomi << Dialect::identifier(c);
        segnaposti << u"?"_s;
        imposta << Dialect::identifier(c) + u" = ?"_s;
    }
    for (int i : chiave) dove << Dialect::identifier(colonne[i]) + u" = ?"_s;
    const QString inserisci = u"INSERT INTO "_s + t + u" ("_s + nomi.join(u", "_s) + u") VALUES ("_s +
                              segnaposti.join(u", "_s) + u")"_s;
    const QString aggiorna =
        u"UPDATE "_s + t + u" SET "_s + imposta.join(u", "_s) + u" WHERE "_s + dove.join(u" AND "_s);
    for (QVariantList& r : righe) {
        if (Transcodifica) Transcodifica(colonne, r);
        if (!chiave.isEmpty()) {
            QVariantList b = r;
            for (int i : chiave) b << r[i];
            if (a.exec(aggiorna, b) > 0) continue;
        }
        a.exec(inserisci, r);
    }
    return int(righe.size());
}
