/*
 * Raises contract prices by an index percentage and prepares renewal-price proposals, with the
 * rounding and date conversion that go with billing. Both updates check their input, copy the
 * qualifying contracts into memory, then write them one by one in a single transaction, turning an
 * exception into a returned text. The index update takes two runs: the first stores the increase
 * beside the price, a later one adds it and moves the contract to the next index year. Its
 * counters and totals stay in the object for the caller to read afterwards.
 */
#include "inhouse/billing/claFendriFatt.h"

#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "inhouse/contracts/RegoleContratto.h"

#include <QDate>
#include <QDateTime>
#include <exception>

using namespace Qt::StringLiterals;

// The connection given at construction wins over the run's company connection. The result can be
// null, so callers test it before use.
db::Connection* claFendriFatt::connessione() const {
    return cn_ ? cn_ : Globale::Run().cnAzienda.get();
}

Amount claFendriFatt::ArrotondaX(Amount dNumero, Amount dArrot) {
    if (dArrot.isZero()) return Amount();
    const std::int64_t q = dNumero.raw() / dArrot.raw();  // toward zero
    if (dNumero.raw() - q * dArrot.raw() == 0) return dNumero;
    return Amount::fromRaw((q + 1) * dArrot.raw());
}

QString claFendriFatt::AggiornaISTAT(int AnnoISTAT, Amount Perc, bool AggPrezzo) {
    nrCliFor_ = nrContratti_ = 0;
    istatImp_ = istatArr_ = Amount();
    if (AnnoISTAT == 0) return u"Anno ISTAT nullo!"_s;
    // Only the computing pass asks, since the applying pass never uses Perc. The question comes
    // before the transaction opens, so no lock waits on the user.
    if (Perc.isZero() && !AggPrezzo &&
        Seams::prompt().message(u"Attenzione, confermi % ISTAT nulla?"_s, Buttons::YesNo, Icon::Question) !=
            Answer::Yes)
        return u"% ISTAT nulla!"_s;
    db::Connection* c = connessione();
    if (!c) return u"Errore: nessun ente aperto"_s;
    try {
        const auto& d = c->dialect();
        // The contracts indexed to that year, still running after it, of
        // customers that have not ceased.
        auto q = c->query(
            u"SELECT Contratti.Id, Contratti.CliFor, Contratti.Prezzo, Contratti.Rivalutazione "
            "FROM Contratti LEFT JOIN CliFor ON Contratti.CliFor = CliFor.Codice "
            "WHERE COALESCE(CliFor.Stato, '') <> 'C' AND COALESCE(Contratti.FlISTAT, 0) <> 0 "
            "AND Contratti.AnnoIstat = ? AND (Contratti.DataFine IS NULL OR "_s +
                d.year(u"Contratti.DataFine"_s) + u" > ?) ORDER BY Contratti.CliFor, Contratti.Id"_s,
            {AnnoISTAT, AnnoISTAT});
        struct Riga {
            qint64 id;
            qint64 cliFor;
            Amount prezzo, rivalutazione;
        };
        std::vector<Riga> righe;
        while (q.next())
            righe.push_back({q.integer(u"Id"_s), q.integer(u"CliFor"_s), q.amount(u"Prezzo"_s),
                             q.amount(u"Rivalutazione"_s)});
        // The rows are already copied, so the query is released before updates start on the same
        // connection.
        q = db::Query();

        db::Transaction t(*c);
        const Amount dieci = Amount::fromUnits(10), cento = Amount::fromUnits(100);
        std::optional<qint64> ultimo;
        for (const Riga& r : righe) {
            Amount rivalutazione = r.rivalutazione;
            if (AggPrezzo) {
                // Moving AnnoIstat on takes the contract out of this year's selection, so
                // repeating the applying pass for the same year does not add the increase twice.
                Interna::AggiornaRigaContratto(
                    *c, r.id,
                    {{u"Prezzo"_s, QVariant::fromValue(r.prezzo + r.rivalutazione)},
                     {u"AnnoIstat"_s, AnnoISTAT + 1}});
                istatImp_ += r.rivalutazione;
            } else {
                // The index applies to the yearly price whatever part of the year
                // the contract covers: the invoicing alone pro-rates by days.
                const Amount calcolata = r.prezzo.mulDiv(Perc, cento, Rounding::HalfEven);
                // Price 1234 at 2% gives an increase of 24.68 and 1258.68, rounded up to 1260, so
                // 26 is stored. Prezzo itself is untouched, so this pass can be repeated with
                // another percentage.
                Amount nuovo = r.prezzo + calcolata;
                istatImp_ += calcolata;
                // At zero percent the rounding is skipped; otherwise a price of 1234 would still
                // gain 6.
                if (!Perc.isZero()) nuovo = ArrotondaX(nuovo, dieci);
                rivalutazione = nuovo - r.prezzo;
                Interna::AggiornaRigaContratto(*c, r.id,
                                               {{u"Rivalutazione"_s, QVariant::fromValue(rivalutazione)}});
            }
            ++nrContratti_;
            // Counting changes of customer works only because the query orders by CliFor. The
            // empty optional makes the first row count whatever its code.
            if (ultimo != r.cliFor) {
                ++nrCliFor_;
                ultimo = r.cliFor;
            }
            // Includes the rounding, unlike istatImp_: 26 against 24.68 in the computing pass.
            // When applying, both add the stored increase.
            istatArr_ += rivalutazione;
        }
        t.commit();
        return {};
    } catch (const std::exception& e) {
        return u"Errore: "_s + QString::fromUtf8(e.what());
    }
}

QString claFendriFatt::AggiornaProposteFendri(Amount Perc1, Amount Perc2, const QVariant& DataCtrl) {
    if (Perc1.isZero() && Perc2.isZero()) return u"% di rinnovo nulle!"_s;
    QDate controllo;
    if (DataCtrl.typeId() == QMetaType::QDate)
        controllo = DataCtrl.toDate();
    else if (DataCtrl.typeId() == QMetaType::QDateTime)
        controllo = DataCtrl.toDateTime().date();
    else if (DataCtrl.typeId() == QMetaType::QString)
        controllo = QDate::fromString(DataCtrl.toString().trimmed(), u"dd/MM/yyyy"_s);
    // A missing or unreadable date falls back to today. From 01/01/2025 the query takes end dates
    // from 02/01/2025 to 02/07/2025, plus those from 01/01/9999 on, which stand for open-ended.
    if (!controllo.isValid()) controllo = Seams::clock().now().date();
    db::Connection* c = connessione();
    if (!c) return u"Errore: nessun ente aperto"_s;
    try {
        // Ending 1 to 182 days after the control date, or open-ended; with a
        // customer not blocked, alerted or ceased, and a maintenance service.
        auto q = c->query(
            u"SELECT Contratti.Id, Contratti.Prezzo, CliFor.Codice AS CodiceCF, CliFor.Stato, "
            "TabPrestazioni.Codice AS CodicePrest, TabPrestazioni.TipoPrestazione FROM Contratti "
            "LEFT JOIN CliFor ON Contratti.CliFor = CliFor.Codice "
            "LEFT JOIN TabPrestazioni ON Contratti.Prestazione = TabPrestazioni.Codice "
            "WHERE Contratti.Prezzo <> 0 AND ((Contratti.DataFine >= ? AND Contratti.DataFine < ?) OR "
            "Contratti.DataFine >= ?) ORDER BY Contratti.CliFor, Contratti.Id"_s,
            {controllo.addDays(1), controllo.addDays(183), QDate(9999, 1, 1)});
        struct Riga {
            qint64 id;
            Amount prezzo;
        };
        std::vector<Riga> righe;
        while (q.next()) {
            // The left joins return nulls for a contract whose customer or service does not exist;
            // such contracts get no proposal.
            if (q.isNull(u"CodiceCF"_s) || q.isNull(u"CodicePrest"_s)) continue;
            const QString stato = q.text(u"Stato"_s).trimmed();
            if (stato == u"A" || stato == u"B" || stato == u"C") continue;
            const QString tipo = q.text(u"TipoPrestazione"_s);
            if (tipo != u"M" && tipo != u"E" && tipo != u"R" && tipo != u"2") continue;
            righe.push_back({q.integer(u"Id"_s), q.amount(u"Prezzo"_s)});
        }
        q = db::Query();

        // Taken once, so every contract updated by this run carries the same stamp.
        const QString travaso = Seams::clock().now().toString(u"yyyy/MM/dd hh:mm:ss"_s);
        const Amount cinque = Amount::fromUnits(5), cento = Amount::fromUnits(100);
        // Price 1234 at 3% becomes 1271.02, then 1275.
        auto proposta = [&](Amount prezzo, Amount perc) {
            return ArrotondaX(prezzo + prezzo.mulDiv(perc, cento, Rounding::HalfEven), cinque);
        };
        db::Transaction t(*c);
        for (const Riga& r : righe) {
            QVariantMap valori{{u"Travaso"_s, travaso}};
            // A zero percentage leaves its column out of the update, so the proposal already
            // stored there stays.
            if (!Perc1.isZero())
                valori.insert(u"PropPrezzo1"_s, QVariant::fromValue(proposta(r.prezzo, Perc1)));
            if (!Perc2.isZero())
                valori.insert(u"PropPrezzo2"_s, QVariant::fromValue(proposta(r.prezzo, Perc2)));
            Interna::AggiornaRigaContratto(*c, r.id, valori);
        }
        t.commit();
        return {};
    } catch (const std::exception& e) {
        return u"Errore: "_s + QString::fromUtf8(e.what());
    }
}

// Text is tried day first, then as ISO: 03/04/2025 and 2025-04-03 both give 3 April. Empty or
// unreadable text gives an invalid date, which the caller must test.
QDate claFendriFatt::DataDaValore(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : QDate::fromString(t, Qt::ISODate);
}
