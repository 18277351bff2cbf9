/*
 * Finds contract lines with SQL and copies one row into the object's fields. Both searches build
 * on the same columns and left joins, append conditions with bound values and order by
 * Progressivo, so the row loaded is the lowest-numbered match. CercaMulti also counts the rows and
 * empties the fields again when several match and the caller wants one. The results have opposite
 * senses: Cerca gives true for nothing loaded, CercaMulti gives 0 for loaded.
 */
#include "inhouse/contracts/claContratto.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The columns of a contract line with its tender code and order reference.
const QString kColonne =
    u"Contratti.*, ContrattiCIG.CIG, ContrattiRiferimenti.Descrizione AS Riferimento, ContrattiCIG.DataCon, "
    "ContrattiCIG.DataSca, ContrattiCIG.FlChiuso FROM Contratti"_s;

}  // namespace

// A left join, so a contract without a tender code still gives a row. CliFor is in the joined
// tables too, so conditions must write Contratti.CliFor.
QString claContratto::JoinContrattiToContrattiCIG() {
    return u" LEFT JOIN ContrattiCig ON Contratti.CliFor = ContrattiCig.CliFor AND Contratti.IdCIG = "
           "ContrattiCIG.IdCIG"_s;
}

QString claContratto::JoinContrattiToContrattiRiferimenti() {
    return u" LEFT JOIN ContrattiRiferimenti ON Contratti.CliFor = ContrattiRiferimenti.CliFor AND "
           "Contratti.ID_Riferimento = ContrattiRiferimenti.ID_Riferimento"_s;
}

// Without a given connection, the run's is looked up at each call rather than stored. It can be
// null, which the searches test first.
db::Connection* claContratto::connessione() const {
    return cn_ ? cn_ : Globale::Run().cnAzienda.get();
}

// Leaves the connection and the note markers alone, so the object can search again.
void claContratto::Pulisci() {
    CliFor = Progressivo = 0;
    Contratto = 0;
    Prestazione.clear();
    Descrizione.clear();
    DataContratto = DataInizio = DataFine = DataInstallazione = QDate();
    Prezzo = PrezzoLicenza = PropPrezzo1 = PropPrezzo2 = Amount();
    Note.clear();
    InvioEmail.clear();
    Protocollo.clear();
    CIG.clear();
    Riferimento.clear();
}

template <class Riga>
void claContratto::CaricaCampi(const Riga& q) {
    try {
        CliFor = static_cast<qint32>(q.integer(u"CliFor"_s));
        Contratto = static_cast<int>(q.integer(u"Contratto"_s));
        Progressivo = static_cast<qint32>(q.integer(u"Progressivo"_s));
        Prestazione = q.text(u"Prestazione"_s).trimmed();
        Descrizione = q.text(u"Descrizione"_s).trimmed();
        DataContratto = q.date(u"DataContratto"_s);
        DataInizio = q.date(u"DataInizio"_s);
        DataFine = q.date(u"DataFine"_s);
        DataInstallazione = q.date(u"DataInstallazione"_s);
        Prezzo = q.amount(u"Prezzo"_s);
        PrezzoLicenza = q.amount(u"PrezzoLicenza"_s);
        PropPrezzo1 = q.amount(u"PropPrezzo1"_s);
        PropPrezzo2 = q.amount(u"PropPrezzo2"_s);
        Note = q.text(u"Note"_s).trimmed();
        InvioEmail = q.text(u"InvioEmail"_s).trimmed();
        Protocollo = q.text(u"Protocollo"_s).trimmed();
        CIG = q.text(u"CIG"_s).trimmed();
        Riferimento = q.text(u"Riferimento"_s).trimmed();
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

bool claContratto::Cerca(qint32 codice, qint32 progressivo) {
    try {
        db::Connection* c = connessione();
        if (!c) return true;
        // kColonne ends with the FROM clause, so the joins must follow it directly.
        QString sql = u"SELECT Contratti.CliFor AS CodiceCF, "_s + kColonne + JoinContrattiToContrattiCIG() +
                      JoinContrattiToContrattiRiferimenti() + u" WHERE Contratti.CliFor = ?"_s;
        QVariantList valori{codice};
        if (progressivo != 0) {
            sql += u" AND Contratti.Progressivo = ?"_s;
            valori << progressivo;
        }
        sql += u" ORDER BY Contratti.Progressivo"_s;
        auto q = c->query(sql, valori);
        if (!q.next()) {
            Pulisci();
            return true;
        }
        CaricaCampi(q);
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

int claContratto::CercaMulti(qint32 codice, const QString& prestazione, const QVariant& data,
                             const QString& AddWhere, bool multipli) {
    try {
        db::Connection* c = connessione();
        if (!c) return -1;
        // 1=1 lets each condition start with AND. AddWhere brings no values, so it must hold no
        // placeholder, or the values below would shift.
        QString sql = u"SELECT "_s + kColonne + JoinContrattiToContrattiCIG() +
                      JoinContrattiToContrattiRiferimenti() + u" WHERE 1=1"_s + AddWhere;
        QVariantList valori;
        if (codice != 0) {
            sql += u" AND Contratti.CliFor = ?"_s;
            valori << codice;
        }
        if (!prestazione.isEmpty()) {
            sql += u" AND Contratti.Prestazione = ?"_s;
            valori << prestazione;
        }
        // Any other type, a date held as text included, gives an invalid date and so no filter by
        // day.
        const QDate giorno = data.typeId() == QMetaType::QDate       ? data.toDate()
                             : data.typeId() == QMetaType::QDateTime ? data.toDateTime().date()
                                                                     : QDate();
        // Both end days count. A line with a null start or end does not match.
        if (giorno.isValid()) {
            sql += u" AND ? >= Contratti.DataInizio AND ? <= Contratti.DataFine"_s;
            valori << giorno << giorno;
        }
        sql += u" ORDER BY Contratti.Progressivo"_s;
        auto q = c->query(sql, valori);
        if (!q.next()) {
            Pulisci();
            return -1;
        }
        // Copied before counting, since next moves past the row. Three matches without multipli
        // clear it again and return 3.
        CaricaCampi(q);
        int righe = 1;
        while (q.next()) ++righe;
        if (righe == 1 || multipli) return 0;
        Pulisci();
        return righe;
    } catch (const std::exception&) {
        Pulisci();
        return -1;
    }
}
