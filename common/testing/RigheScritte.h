#pragma once
// The stored rows of some tables as text, the same on both kinds, to compare a
// run's writes with the rows it is known to store: one line a row,
// "Table: value|value|...", the columns in the definitions' order and the rows
// in the order of their primary key (of every column when it has none). Dates
// are ISO dates (a time kept when it is not midnight), amounts their exact
// units, yes/no 0/1, Null "-". Left out: the columns the database numbers and
// those stamped with the clock or the machine (the insert and change stamps,
// the queue's attempt times), which no two runs share.

#include "common/db/Catalogo.h"
#include "common/db/Db.h"

#include <QStringList>

namespace prova {

inline QStringList RigheScritte(db::Connection& c, const QStringList& tabelle) {
    using namespace Qt::StringLiterals;
    static const QStringList kTimbri{u"InsData"_s,         u"InsComputer"_s,  u"ModData"_s,
                                     u"ModComputer"_s,     u"EseguitaData"_s, u"UltimoTentativo"_s,
                                     u"DataEsportazione"_s};
    QStringList out;
    for (const QString& nome : tabelle) {
        const Catalogo::Tabella* t = Catalogo::table(nome);
        if (!t) {
            out << nome + u": (tabella sconosciuta)"_s;
            continue;
        }
        QVector<const Catalogo::Colonna*> colonne;
        QStringList nomi;
        for (const Catalogo::Colonna& k : t->columns) {
            if (k.autoIncrement || kTimbri.contains(k.name, Qt::CaseInsensitive)) continue;
            colonne << &k;
            nomi << k.name;
        }
        const QStringList ordine = t->key.isEmpty() ? nomi : t->key;
        db::Query q = c.query(u"SELECT "_s + nomi.join(u", "_s) + u" FROM "_s + t->name + u" ORDER BY "_s +
                              ordine.join(u", "_s));
        while (q.next()) {
            QStringList valori;
            for (const Catalogo::Colonna* k : colonne) {
                if (q.isNull(k->name)) {
                    valori << u"-"_s;
                } else if (k->isAmount()) {
                    valori << QString::number(q.amount(k->name).raw());
                } else if (k->isDate()) {
                    const QDateTime d = q.dateTime(k->name);
                    valori << (d.time() == QTime(0, 0) ? d.date().toString(Qt::ISODate)
                                                       : d.toString(Qt::ISODate));
                } else if (k->type == FieldType::Boolean) {
                    valori << QString::number(q.flag(k->name) ? 1 : 0);
                } else if (k->type == FieldType::Single || k->type == FieldType::Double) {
                    valori << QString::number(q.real(k->name));
                } else {
                    valori << q.text(k->name);
                }
            }
            out << t->name + u": "_s + valori.join(u'|');
        }
    }
    return out;
}

}  // namespace prova
