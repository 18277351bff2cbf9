#include "journal/PartiteAperte.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"

#include <QVector>

using namespace Qt::StringLiterals;

namespace PartiteAperte {

namespace {

const QString kRitenutaVersata =
    u"Attenzione, la partita fa riferimento ad una Ritenuta d'Acconto già versata!"_s;
constexpr qint64 kNumeroRitenutaVersata = -2147121503;

// A date that holds no day: null or the zero day 30/12/1899.
bool vuota(const QDate& d) {
    return !d.isValid() || d <= QDate(1899, 12, 30);
}

struct RigaPartita {
    int Anno = 0;
    qint32 NumReg = 0;
    qint64 Riga = 0;
    QString Segno;
    Amount Importo;
    bool FlChiuso = false;
    QDate DataReg, DataDoc, DataPagRA, DataVerRA;
    bool FlRitenuta = false;
};

// The item's rows with their entries' headers, in one fixed order: entry date,
// year, number, row. The rows are locked until the caller's transaction ends.
QVector<RigaPartita> leggi(db::Connection& c, qint32 CliFor, qint32 Partita, int Anno, qint32 CodChiuso) {
    QString sql =
        u"SELECT s.Anno, s.NumReg, s.Riga, s.Segno, s.Importo, s.FlChiuso, t.DataReg, t.DataDoc, "
        u"t.FlRitenuta, t.DataPagRA, t.DataVerRA FROM PrimaNotaScad s LEFT JOIN PrimaNotaTesta t "
        u"ON t.Anno = s.Anno AND t.NumReg = s.NumReg WHERE s.CliFor = ? AND s.Partita = ?"_s;
    QVariantList binds{CliFor, Partita};
    if (Anno != 0) {
        sql += u" AND s.Anno = ?"_s;
        binds << Anno;
    }
    if (CodChiuso != 0) {
        sql += u" AND s.CodChiuso = ?"_s;
        binds << CodChiuso;
    }
    sql += u" ORDER BY t.DataReg, s.Anno, s.NumReg, s.Riga"_s;
    // Only the due-date rows are locked: the header of a row may be missing.
    if (const QString blocco = c.dialect().forUpdate(); !blocco.isEmpty()) sql += blocco + u" OF s"_s;

    QVector<RigaPartita> righe;
    db::Query q = c.query(sql, binds);
    while (q.next()) {
        RigaPartita r;
        r.Anno = q.toInt(u"Anno"_s);
        r.NumReg = q.toInt(u"NumReg"_s);
        r.Riga = q.integer(u"Riga"_s);
        r.Segno = q.text(u"Segno"_s);
        r.Importo = q.amount(u"Importo"_s);
        r.FlChiuso = q.flag(u"FlChiuso"_s);
        r.DataReg = q.date(u"DataReg"_s);
        r.DataDoc = q.date(u"DataDoc"_s);
        r.FlRitenuta = q.flag(u"FlRitenuta"_s);
        r.DataPagRA = q.date(u"DataPagRA"_s);
        r.DataVerRA = q.date(u"DataVerRA"_s);
        righe << r;
    }
    return righe;
}

void scriviChiusura(db::Connection& c, const RigaPartita& r, bool chiuso, qint32 codice) {
    c.exec(
        u"UPDATE PrimaNotaScad SET FlChiuso = ?, CodChiuso = ? WHERE Anno = ? AND NumReg = ? AND Riga = ?"_s,
        {chiuso ? 1 : 0, codice, r.Anno, r.NumReg, r.Riga});
}

qint32 codiceSuccessivo(db::Connection& c, qint32 CliFor) {
    return static_cast<qint32>(c.scalarInt(
               u"SELECT MAX(CodChiuso) AS MaxCodChiuso FROM PrimaNotaScad WHERE CliFor = ?"_s, {CliFor})) +
           1;
}

}  // namespace

EsitoPartita ElaboraPartita(qint32 CliFor, qint32 Partita, int Anno, qint32 CodChiuso, QString& MsgErr) {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        // Balance, payment date and its document date, and whether the last row
        // read is closed: they carry over when a closing starts again.
        Amount T;
        QDate P, E;
        bool C = false;
        for (;;) {
            const QVector<RigaPartita> righe = leggi(c, CliFor, Partita, Anno, CodChiuso);
            if (righe.isEmpty()) return EsitoPartita::Elaborata;
            for (const RigaPartita& r : righe) {
                // A payment followed by a row of another document: the payment
                // date no longer belongs to a single document.
                if (!vuota(E) && !vuota(r.DataDoc) && r.DataDoc != E) P = E = QDate();
                if (r.Segno == u"D"_s) {
                    T += r.Importo;
                    P = r.DataReg;
                    if (!vuota(r.DataDoc)) E = r.DataDoc;
                } else if (r.Segno == u"A"_s) {
                    T -= r.Importo;
                }
                C = r.FlChiuso;
            }

            if (T.isZero() && !C) {
                const qint32 K = codiceSuccessivo(c, CliFor);
                bool ricomincia = false;
                for (const RigaPartita& r : righe) {
                    scriviChiusura(c, r, true, K);
                    // A withholding-tax entry takes the item's payment date. Without
                    // a payment date the row closes as it is: writing the zero day
                    // would leave it without one and the closing would never end.
                    if (r.FlRitenuta && vuota(r.DataPagRA) && !vuota(P)) {
                        c.exec(u"UPDATE PrimaNotaTesta SET DataPagRA = ? WHERE Anno = ? AND NumReg = ?"_s,
                               {P, r.Anno, r.NumReg});
                        ricomincia = true;
                        break;
                    }
                }
                if (!ricomincia) return EsitoPartita::Elaborata;
                continue;
            }

            if (C && !T.isZero()) {
                for (const RigaPartita& r : righe) {
                    if (r.FlRitenuta && !vuota(r.DataVerRA)) {
                        MsgErr =
                            kRitenutaVersata + u" ("_s + QString::number(kNumeroRitenutaVersata) + u")\r\n"_s;
                        return EsitoPartita::Rifiutata;
                    }
                    scriviChiusura(c, r, false, 0);
                }
            }
            return EsitoPartita::Elaborata;
        }
    } catch (const InfrastructureError& e) {
        MsgErr = e.text() + u"\r\n"_s;
        return EsitoPartita::Rifiutata;
    }
}

qint32 MaxPartita(qint32 CliFor, int Anno) {
    try {
        QString sql = u"SELECT MAX(Partita) AS MaxPartita FROM PrimaNotaScad WHERE CliFor = ?"_s;
        QVariantList binds{CliFor};
        if (Anno != 0) {
            sql += u" AND Anno = ?"_s;
            binds << Anno;
        }
        return static_cast<qint32>(Globale::ConnessioneEnte().scalarInt(sql, binds));
    } catch (const InfrastructureError& e) {
        Errori::Registra(e, u"MaxPartita"_s);
        return 0;
    }
}

void UnisciPartita(qint32 CliFor, qint32 Partita, qint32 NuovaPartita, int Anno) {
    QString sql = u"UPDATE PrimaNotaScad SET Partita = ? WHERE CliFor = ? AND FlChiuso = 0 AND Partita = ?"_s;
    QVariantList binds{NuovaPartita, CliFor, Partita};
    if (Anno != 0) {
        sql += u" AND Anno = ?"_s;
        binds << Anno;
    }
    Globale::ConnessioneEnte().exec(sql, binds);
}

std::optional<qint32> NewCodChiuso(qint32 CliFor) {
    try {
        return codiceSuccessivo(Globale::ConnessioneEnte(), CliFor);
    } catch (const InfrastructureError& e) {
        Errori::Registra(e, u"NewCodChiuso"_s);
        return std::nullopt;
    }
}

}  // namespace PartiteAperte
