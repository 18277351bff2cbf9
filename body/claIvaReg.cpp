#include "body/claIvaReg.h"

#include "body/ErroreComune.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

namespace {

const QString kEsistente = QStringLiteral("numero di protocollo esistente");

}  // namespace

db::Connection& claIvaReg::cn() {
    return Globale::ConnessioneEnte(cn_);
}

claIvaReg::EsitoCerca claIvaReg::Cerca(int codice) {
    Codice = 0;
    Descrizione.clear();
    FlagCF.clear();
    try {
        auto q = cn().query(
            QStringLiteral("SELECT Codice, Descrizione, FlagCF FROM TabIvaReg WHERE Codice = ?"), {codice});
        if (!q.next()) return EsitoCerca::NonTrovato;
        Codice = q.toInt(QStringLiteral("Codice"));
        Descrizione = q.text(QStringLiteral("Descrizione"));
        FlagCF = q.text(QStringLiteral("FlagCF"));
        return EsitoCerca::Trovato;
    } catch (const InfrastructureError&) {
        return EsitoCerca::Errore;
    }
}

qint64 claIvaReg::LastNumProt(int Anno, int Registro) {
    qint64 p = 0;
    try {
        p = cn().scalarInt(
            QStringLiteral("SELECT MAX(NumProt) FROM PrimaNotaTesta WHERE Anno = ? AND RegIVA = ?"),
            {Anno, Registro});
        const qint64 d = cn().scalarInt(
            QStringLiteral(
                "SELECT MAX(N) FROM (SELECT MAX(NumReg) AS N FROM Ricevute WHERE Anno = ? AND Tipo = 'F' "
                "AND IvaReg = ? UNION ALL SELECT MAX(NumReg) AS N FROM Ricevute WHERE Anno = ? AND "
                "Tipo = 'N' AND IvaReg = ?) M"),
            {Anno, Registro, Anno, Registro});
        return std::max(p, d);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return p;
    }
}

QDate claIvaReg::LastDataProt(int Anno, int Registro) {
    const QDate inizio(Anno, 1, 1);
    QDate p;
    try {
        // The journal's and the receipts' latest dates in one reading, each
        // through its own index; either missing counts as the first of the year.
        // Read at every confirmation of a registration, so the year and the
        // register (two numbers) are written into a text kept prepared: the server
        // plans it once per register, where bound values would have it planned
        // again at each of its first runs (planning costs several times the read).
        auto q = cn().queryPrepared(
            QStringLiteral(
                "SELECT (SELECT MAX(DataProt) FROM PrimaNotaTesta WHERE Anno = %1 AND RegIVA = %2) AS P, "
                "(SELECT MAX(M.D) FROM (SELECT MAX(DataReg) AS D FROM Ricevute WHERE Anno = %1 AND "
                "Tipo = 'F' AND IvaReg = %2 UNION ALL SELECT MAX(DataReg) AS D FROM Ricevute WHERE "
                "Anno = %1 AND Tipo = 'N' AND IvaReg = %2) M) AS D")
                .arg(QString::number(Anno), QString::number(Registro)));
        QDate d;
        if (q.next()) {
            p = q.date(QStringLiteral("P"));
            d = q.date(QStringLiteral("D"));
        }
        if (!p.isValid()) p = inizio;
        if (!d.isValid()) d = inizio;
        return std::max(p, d);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return p;
    }
}

qint64 claIvaReg::LastNumProtNoIva(int Anno) {
    try {
        return cn().scalarInt(
            QStringLiteral(
                "SELECT MAX(NumProt) FROM PrimaNotaTesta WHERE Anno = ? AND (RegIVA IS NULL OR RegIVA = 0)"),
            {Anno});
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return 0;
    }
}

qint64 claIvaReg::ProssimoNumProt(int Anno, int Registro) {
    db::Connection& c = cn();
    db::ensureCounterTable(c);
    const QString chiave = QStringLiteral("ProtocolloIVA/%1/%2").arg(Anno).arg(Registro);
    // The heads without register are numbered after the highest stored one, so
    // the number of a deleted last head comes again; the counter only keeps two
    // sessions from taking the same number.
    if (Registro == 0)
        return db::NextNumber(c, chiave,
                              QStringLiteral("SELECT MAX(NumProt) FROM PrimaNotaTesta WHERE Anno = ? AND "
                                             "(RegIVA IS NULL OR RegIVA = 0)"),
                              {Anno}, db::Counter::SeedDecides);
    // The seed is the larger of the two sides of the sequence.
    return db::NextNumber(
        c, chiave,
        QStringLiteral(
            "SELECT MAX(N) FROM (SELECT MAX(NumProt) AS N FROM PrimaNotaTesta WHERE Anno = ? AND RegIVA = ? "
            "UNION ALL SELECT MAX(NumReg) AS N FROM Ricevute WHERE Anno = ? AND Tipo = 'F' AND IvaReg = ? "
            "UNION ALL SELECT MAX(NumReg) AS N FROM Ricevute WHERE Anno = ? AND Tipo = 'N' AND IvaReg = ?) "
            "M"),
        {Anno, Registro, Anno, Registro, Anno, Registro});
}

db::Istruzione claIvaReg::LetturaProtVicini(int Anno, int Registro, qint64 N, qint64 NumFat) {
    // Only the neighbours of N are read, through the indexes of the protocol
    // (year, register, number) and of the documents (year, type, register,
    // number), in one statement: the cost does not grow with the register. Its
    // rows, by kind: 0 an entry holding N (its number), 1 and 2 the journal's
    // previous and next protocol, 3 a document holding N, 4 and 5 the previous and
    // next invoice or credit note (the invoice being saved, NumFat, left out of
    // the previous ones).
    static const QString kVicini = [] {
        const QString protocollo =
            QStringLiteral("FROM PrimaNotaTesta WHERE Anno = ? AND RegIVA = ? AND NumProt ");
        QString sql = QStringLiteral("SELECT 0 AS K, NumReg AS N, DataProt AS D ") + protocollo +
                      QStringLiteral(
                          "= ? UNION ALL SELECT K, N, D FROM (SELECT 1 AS K, NumProt AS N, DataProt "
                          "AS D ") +
                      protocollo +
                      QStringLiteral(
                          "< ? ORDER BY NumProt DESC LIMIT 1) P UNION ALL SELECT K, N, D FROM (SELECT "
                          "2 AS K, NumProt AS N, DataProt AS D ") +
                      protocollo + QStringLiteral("> ? ORDER BY NumProt LIMIT 1) S");
        for (const char* tipo : {"F", "N"}) {
            const QString documenti = QStringLiteral(
                                          "FROM Ricevute WHERE Anno = ? AND Tipo = '%1' AND IvaReg = ? "
                                          "AND NumReg ")
                                          .arg(QLatin1StringView(tipo));
            sql += QStringLiteral(" UNION ALL SELECT 3 AS K, NumReg AS N, DataReg AS D ") + documenti +
                   QStringLiteral(
                       "= ? UNION ALL SELECT K, N, D FROM (SELECT 4 AS K, NumReg AS N, DataReg AS D ") +
                   documenti +
                   QStringLiteral(
                       "< ? AND NumReg <> ? ORDER BY NumReg DESC LIMIT 1) P%1 UNION ALL SELECT K, N, "
                       "D FROM (SELECT 5 AS K, NumReg AS N, DataReg AS D ")
                       .arg(QLatin1StringView(tipo)) +
                   documenti +
                   QStringLiteral("> ? ORDER BY NumReg LIMIT 1) S%1").arg(QLatin1StringView(tipo));
        }
        return sql;
    }();
    QVariantList b{Anno, Registro, N, Anno, Registro, N, Anno, Registro, N};
    for (int k = 0; k < 2; ++k)
        b << Anno << Registro << N << Anno << Registro << N << NumFat << Anno << Registro << N;
    return {kVicini, b};
}

bool claIvaReg::ProtIsValid(int Anno, int Registro, qint64 N, const QDate& DataProt, bool Nuovo,
                            qint64 NumReg, qint64 NumFat, QString& Msg) {
    bool valido = true;
    qint64 prev = 0, next = 0;
    QDate dataPrev, dataNext;
    auto aggiungi = [&Msg](const QString& m) { Msg += m + u'\n'; };
    try {
        const db::Istruzione lettura = LetturaProtVicini(Anno, Registro, N, NumFat);
        auto q = cn().query(lettura.sql, lettura.binds);
        int uguali = 0;
        bool stessa = false;
        qint64 documentiUguali = 0, docPrev = 0, docNext = 0;
        QDate dataDocPrev, dataDocNext;
        while (q.next()) {
            const qint64 n = q.integer(QStringLiteral("N"));
            switch (q.integer(QStringLiteral("K"))) {
                case 0:
                    ++uguali;
                    stessa = stessa || n == NumReg;
                    break;
                case 1:
                    prev = n;
                    dataPrev = q.date(QStringLiteral("D"));
                    break;
                case 2:
                    next = n;
                    dataNext = q.date(QStringLiteral("D"));
                    break;
                case 3:
                    ++documentiUguali;
                    break;
                case 4:
                    if (n > docPrev) {
                        docPrev = n;
                        dataDocPrev = q.date(QStringLiteral("D"));
                    }
                    break;
                default:
                    if (docNext == 0 || n < docNext) {
                        docNext = n;
                        dataDocNext = q.date(QStringLiteral("D"));
                    }
                    break;
            }
        }
        // Every entry holding N counts but one, and that one too when it is
        // another entry or the save is new.
        if (uguali > 0) {
            const int esistenti = uguali - 1 + ((Nuovo || (NumReg != 0 && !stessa)) ? 1 : 0);
            for (int k = 0; k < esistenti; ++k) aggiungi(kEsistente);
            if (esistenti > 0) valido = false;
        }
        // A document holding N counts for a new save, unless it is the invoice being saved.
        if (Nuovo && (NumFat == 0 || N != NumFat) && documentiUguali > 0) {
            for (qint64 k = 0; k < documentiUguali; ++k) aggiungi(kEsistente);
            valido = false;
        }
        // The documents' previous number when above the journal's.
        if (docPrev > prev) {
            prev = docPrev;
            dataPrev = dataDocPrev;
        }
        // The documents' next number only when the journal has none, and not when
        // that next is the invoice being saved.
        if (next == 0 && docNext != 0 && (NumFat == 0 || docNext != NumFat)) {
            next = docNext;
            dataNext = dataDocNext;
        }
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
    if (N != prev + 1) aggiungi(QStringLiteral("il numero di protocollo non è in sequenza col precedente"));
    if (dataPrev.isValid() && DataProt < dataPrev) {
        aggiungi(QStringLiteral("la data di protocollo non è in sequenza con la precedente"));
        valido = false;
    }
    if (next != 0 && next != N + 1)
        aggiungi(QStringLiteral("il numero di protocollo non è in sequenza col successivo"));
    if (dataNext.isValid() && DataProt > dataNext) {
        aggiungi(QStringLiteral("la data di protocollo non è in sequenza con la successiva"));
        valido = false;
    }
    return valido;
}

bool claIvaReg::DocIsValid(int Anno, const QString& FlagCF_, qint64 CliFor, const QString& NumDoc,
                           const QDate&, bool Nuovo, qint64 NumReg, QString& Msg) {
    bool valido = true;
    try {
        auto q =
            cn().query(QStringLiteral("SELECT NumReg FROM PrimaNotaTesta WHERE Anno = ? AND FlagCF = ? AND "
                                      "CliFor = ? AND NumDoc = ?"),
                       {Anno, FlagCF_, CliFor, NumDoc});
        bool primo = true;
        while (q.next()) {
            const qint64 reg = q.integer(QStringLiteral("NumReg"));
            if ((reg != NumReg && NumReg != 0) || Nuovo || !primo) {
                Msg += QStringLiteral(
                           "numero di documento già inserito nell'esercizio per la stessa anagrafica (reg.") +
                       QString::number(reg) + QStringLiteral(")\n");
                valido = false;
            }
            primo = false;
        }
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
    return valido;
}

bool claIvaReg::RegistroMovimentato(int Registro) {
    try {
        if (cn().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta WHERE RegIVA = ?"),
                           {Registro}) > 0)
            return true;
        return cn().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ricevute WHERE IvaReg = ?"), {Registro}) >
               0;
    } catch (const InfrastructureError&) {
        return true;
    }
}
