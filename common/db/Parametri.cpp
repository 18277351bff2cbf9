/*
 * Reads and writes rows of Abilitazioni by parameter name and turns their texts into numbers and
 * switches. The three database operations share one pattern: richiedi picks the connection, the
 * work runs inside a try block, and an exception becomes a message plus an empty or false result.
 * Interruttore and Intero both rest on NumeroIniziale, while TestoValore prepares what
 * ScriviParametro stores.
 */
#include "common/db/Parametri.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <cmath>

namespace Parametri {

namespace {

void mostraErrore(const char* operazione, const QString& testo) {
    Seams::prompt().message(QString::fromLatin1(operazione) + QStringLiteral(": Errore \n") + testo,
                            Buttons::Ok, Icon::None);
}

// The given connection wins over the entity's. With neither it throws, so it must be called inside
// the caller's try block to end as a message.
db::Connection& richiedi(db::Connection* cn) {
    if (cn) return *cn;
    if (db::Connection* e = connessioneEnte()) return *e;
    throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
}

}  // namespace

db::Connection* connessioneEnte() {
    return Globale::Run().cnAzienda.get();
}

Lettura LeggiParametro(const QString& parametro, db::Connection* dbAdoPrec, bool flNote) {
    Lettura r;
    try {
        db::Connection& cn = richiedi(dbAdoPrec);
        db::Query q = cn.query(QStringLiteral("SELECT Valore, Note FROM Abilitazioni WHERE Parametro = ?"),
                               {parametro});
        if (!q.next()) return r;
        // Both texts are taken before the second next(), which moves the query off this row.
        const QString valore = q.text(0);
        const QString note = q.text(1);
        if (q.next()) return r;  // a name held by two rows reads as missing
        // With flNote both Valore and Note of the result carry the note.
        r.Valore = flNote ? note : valore;
        r.Note = note;
        r.Trovato = true;
    } catch (const std::exception& e) {
        mostraErrore("LeggiParametro", QString::fromUtf8(e.what()));
        return Lettura{};
    }
    return r;
}

bool ScriviParametro(const QString& parametro, const QVariant& valore, const std::optional<QString>& note,
                     db::Connection* cnDato) {
    try {
        db::Connection& cn = richiedi(cnDato);
        db::Transaction t(cn);
        // An empty note counts as no note, so this function cannot blank an existing one.
        const bool conNota = note && !note->isEmpty();
        // The count chooses between INSERT and UPDATE, within the same transaction as the write.
        // If several rows hold the name, the UPDATE changes them all.
        const qint64 righe = cn.scalarInt(
            QStringLiteral("SELECT COUNT(*) FROM Abilitazioni WHERE Parametro = ?"), {parametro});
        const QString testo = TestoValore(valore);
        if (righe == 0) {
            cn.exec(QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES (?, ?, ?)"),
                    {parametro, testo, conNota ? *note : QStringLiteral(".")});
        } else if (conNota) {
            cn.exec(QStringLiteral("UPDATE Abilitazioni SET Valore = ?, Note = ? WHERE Parametro = ?"),
                    {testo, *note, parametro});
        } else {
            // No note given: the row keeps the note it has ("." where it has none).
            cn.exec(
                QStringLiteral("UPDATE Abilitazioni SET Valore = ?, Note = COALESCE(NULLIF(Note, ''), '.') "
                               "WHERE Parametro = ?"),
                {testo, parametro});
        }
        t.commit();
        return true;
    } catch (const std::exception& e) {
        mostraErrore("ScriviParametro", QString::fromUtf8(e.what()));
        return false;
    }
}

// Unlike ScriviParametro it sets one column only. The placeholder "-" goes into Valore only when a
// new row is made for a note; a new row made for a value names no Note.
bool InserisciParametro(const QString& parametro, const QString& valore, db::Connection* dbAdoPrec,
                        bool flNote) {
    try {
        db::Connection& cn = richiedi(dbAdoPrec);
        db::Transaction t(cn);
        const qint64 righe = cn.scalarInt(
            QStringLiteral("SELECT COUNT(*) FROM Abilitazioni WHERE Parametro = ?"), {parametro});
        if (righe == 0) {
            if (flNote)
                cn.exec(
                    QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES (?, '-', ?)"),
                    {parametro, valore});
            else
                cn.exec(QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore) VALUES (?, ?)"),
                        {parametro, valore});
        } else {
            cn.exec(flNote ? QStringLiteral("UPDATE Abilitazioni SET Note = ? WHERE Parametro = ?")
                           : QStringLiteral("UPDATE Abilitazioni SET Valore = ? WHERE Parametro = ?"),
                    {valore, parametro});
        }
        t.commit();
        return true;
    } catch (const std::exception& e) {
        mostraErrore("InserisciParametro", QString::fromUtf8(e.what()));
        return false;
    }
}

// "  -12.5abc" gives -12.5, ".5" gives 0.5 and "12,5" gives 12, because a comma ends the number. A
// blank after the sign also ends it, so "- 5" gives 0.
double NumeroIniziale(const QString& testo) {
    qsizetype i = 0;
    const qsizetype n = testo.size();
    while (i < n && testo[i].isSpace()) ++i;
    QString num;
    if (i < n && (testo[i] == u'-' || testo[i] == u'+')) num += testo[i++];
    bool cifre = false;
    while (i < n && testo[i].isDigit()) {
        num += testo[i++];
        cifre = true;
    }
    if (i < n && testo[i] == u'.') {
        num += testo[i++];
        while (i < n && testo[i].isDigit()) {
            num += testo[i++];
            cifre = true;
        }
    }
    // A lone sign or point is not a number. Without this flag, num could be non-empty and still
    // hold no digit.
    if (!cifre) return 0;
    return num.toDouble();
}

bool Interruttore(const QString& valore) {
    return NumeroIniziale(valore) != 0;
}

// "2.5" gives 2 and "3.5" gives 4.
int Intero(const QString& valore) {
    const double v = NumeroIniziale(valore);
    // The bound comes before the cast because converting a double outside the range of int is
    // undefined. It is symmetric, so -2147483648 reads as 0 too.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return static_cast<int>(std::nearbyint(v));  // the default rounding mode: halves to even
}

QString TestoValore(const QVariant& valore) {
    if (valore.typeId() == qMetaTypeId<Amount>()) {
        QString t = valore.value<Amount>().toPlain(4);
        // Zeros are cut only after a point, or 100 would become 1. A plain 12.5000 ends as 12,5,
        // and 12.0000 loses its point as well and ends as 12.
        if (t.contains(u'.')) {
            while (t.endsWith(u'0')) t.chop(1);
            if (t.endsWith(u'.')) t.chop(1);
        }
        return t.replace(u'.', u',');
    }
    if (!valore.isValid() || valore.isNull()) return {};
    return valore.toString();
}

}  // namespace Parametri
