// The instalments of the generation list: each debtor's total split in equal
// instalments at a fixed interval, written into tmpRate, and their checks.
#include "common/db/Db.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "pagopa/ListaGenerazione.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace PagoPA {

// The total is per fiscal code, taken from all its rows in tmpPD. When external references are
// off, a constant blank replaces the column: positions stay the same for RateizzaPosizioni, and
// DISTINCT can merge a debtor's assessments into one row instead of one per reference.
QString ListaGenerazione::SqlDebitori() const {
    return u"SELECT DISTINCT tmpPD.CodiceFiscale, "_s +
           (flRiferimentiEsterni ? u"tmpPD.CodiceRiferimento"_s : u"'' AS CodiceRiferimento"_s) +
           u", tmpPD.Denominazione, tmpPD.Indirizzo, tmpPD.NumeroCivico, tmpPD.CAP, tmpPD.Localita, "
           u"tmpPD.Provincia, tmpPD.Nazione, tmpPD.Telefono, tmpPD.Email, tmpPD.PEC, tmpPD.CliFor, "
           u"tmpPDT.Totale "
           u"FROM tmpPD LEFT JOIN (SELECT CodiceFiscale, SUM(Importo) AS Totale FROM tmpPD GROUP BY "
           u"CodiceFiscale) tmpPDT ON tmpPD.CodiceFiscale = tmpPDT.CodiceFiscale "
           u"ORDER BY tmpPD.CodiceFiscale, tmpPD.Denominazione"_s;
}

// All questions come before CreaTmpRate, so cancelling any of them leaves an existing tmpRate
// untouched.
EsitoRateizza ListaGenerazione::RateizzaPosizioni() {
    Prompt& p = Seams::prompt();
    if (p.message(u"Confermi il calcolo delle rate per gli accertamenti elencati?"_s, Buttons::YesNo,
                  Icon::Question) != Answer::Yes)
        return EsitoRateizza::Annullato;

    const auto risposta = p.input(u"Inserire il numero delle rate (>1)"_s);
    if (!risposta) return EsitoRateizza::Annullato;
    // Read with Italian separators and rounded to a whole number: "3,4" gives 3. Text that is not
    // a number gives 0 and ends as cancelled, like 1.
    const int n = int(std::lround(QLocale(QLocale::Italian).toDouble(risposta->trimmed())));
    if (n <= 1) return EsitoRateizza::Annullato;

    QDate prima;
    for (;;) {
        const auto t = p.input(u"Inserire la data della prima scadenza nel formato GG/MM/AAAA"_s);
        if (!t || t->trimmed().isEmpty()) return EsitoRateizza::Annullato;
        const auto d = Date::parse(t->trimmed());
        // Unreadable text just asks again without a message; a blank answer or a cancel leaves the
        // procedure. Today is refused too, although the later checks would accept it.
        if (!d) continue;
        if (*d <= Seams::clock().today()) {
            p.error(u"La data deve essere nel futuro!"_s);
            continue;
        }
        prima = *d;
        break;
    }

    int intervallo = 0;
    for (;;) {
        const auto t = p.input(u"Inserire l'intervallo in giorni fra una scadenza e quella successiva"_s);
        if (!t) return EsitoRateizza::Annullato;
        // Text that is not a whole number reads as 0, so it gets the same message as a zero or
        // negative interval.
        intervallo = t->trimmed().toInt();
        // A past or repeated due date would be built unchecked: the interval must move forward.
        if (intervallo > 0) break;
        p.error(u"Attenzione, l'intervallo deve essere maggiore di zero!"_s);
    }

    const auto causale = p.input(u"Inserire la causale per la posizione debitoria"_s);
    // Only a cancel stops here; an empty text is accepted and the instalments are then described
    // by their number alone.
    if (!causale) return EsitoRateizza::Annullato;

    if (!CreaTmpRate()) return EsitoRateizza::Interrotto;
    try {
        // The debtors are read whole before tmpRate is written: the server kind
        // keeps one open result per connection.
        QVector<QVariantList> elenco;
        {
            auto q = c_.query(SqlDebitori());
            while (q.next()) {
                QVariantList r;
                for (int i = 0; i < q.columnCount(); ++i) r << q.value(i);
                elenco << r;
            }
        }
        db::Transaction t(c_);
        QString riferimentoPrecedente;
        for (const QVariantList& d : elenco) {
            // The columns of SqlDebitori() in order.
            const auto testo = [&](int i) { return d[i].toString(); };
            const QString riferimento = testo(1);
            // Each debtor row is compared with the one before, so a second external reference
            // anywhere in the list stops the work. With external references off, the column is
            // always blank and this never applies.
            if (!riferimentoPrecedente.isEmpty() && riferimento != riferimentoPrecedente) {
                // The transaction is closed before the message, so it is not held open while the
                // user reads. Instalments already inserted stay in tmpRate, but flRateizzazione is
                // not set.
                t.commit();
                p.error(
                    u"Attenzione, gli accertamenti da rateizzare contengono riferimenti esterni non univoci "
                    u"che "
                    u"potrebbero generare inconsistenze in fase di rendicontazione."_s);
                return EsitoRateizza::Interrotto;
            }
            riferimentoPrecedente = riferimento;
            // Column 13 is Totale, the last one of SqlDebitori(); the indexes used below depend on
            // that order as well.
            const QVector<Amount> importi = Rate(db::Query::amountFrom(d[13]), n);
            QDate scadenza = prima;
            for (int i = 1; i <= n; ++i) {
                // Counts calendar days, not months: from 10/01/2025 with an interval of 30 the
                // dates are 10/01, 09/02 and 11/03.
                if (i > 1) scadenza = scadenza.addDays(intervallo);
                c_.exec(
                    u"INSERT INTO tmpRate (DataScadenza, Importo, Causale, CodiceRiferimento, CodiceFiscale, "
                    u"Denominazione, Indirizzo, NumeroCivico, CAP, Localita, Provincia, Nazione, Telefono, "
                    u"Email, "
                    u"PEC, CliFor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    {scadenza, qint64(importi[i - 1].raw()),
                     (*causale + u" - Rata "_s + QString::number(i)).left(100),
                     flRiferimentiEsterni ? riferimento : QString(), testo(0), testo(2), testo(3), testo(4),
                     testo(5), testo(6), testo(7), testo(8), testo(9), testo(10), testo(11),
                     d[12].isNull() ? QVariant() : QVariant(int(db::Query::integerFrom(d[12])))});
            }
        }
        t.commit();
    } catch (const std::exception& e) {
        p.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return EsitoRateizza::Interrotto;
    }
    flRateizzazione = true;
    // Run after the commit, on the rows as stored, so that flErrRate is up to date before
    // Generabile() is asked.
    ControllaTutteLeRate();
    return EsitoRateizza::Costruito;
}

// Totals come from tmpPD and instalments from tmpRate, matched by fiscal code. Only codes present
// in tmpRate are checked.
QHash<QString, EsitoRate> ListaGenerazione::ControllaTutteLeRate() {
    QHash<QString, EsitoRate> esiti;
    QHash<QString, QVector<RataGriglia>> rate;
    QHash<QString, Amount> totali;
    QStringList ordine;
    auto q = c_.query(u"SELECT CodiceFiscale, SUM(Importo) AS Totale FROM tmpPD GROUP BY CodiceFiscale"_s);
    while (q.next()) totali.insert(q.text(0), q.amount(1));
    auto r = c_.query(u"SELECT CodiceFiscale, DataScadenza, Importo FROM tmpRate"_s);
    while (r.next()) {
        const QString cf = r.text(0);
        if (!rate.contains(cf)) ordine << cf;
        // Turned into text because ControllaRate takes the cells of the grid; this way stored and
        // edited instalments follow the same rules.
        rate[cf].push_back({Date::format(r.date(1)), r.amount(2).format(2, false)});
    }
    bool errori = false;
    for (const QString& cf : ordine) {
        const EsitoRate e = ControllaRate(rate.value(cf), totali.value(cf));
        // The result is accumulated separately because each ControllaRate call overwrites
        // flErrRate: if the first debtor fails and the last is right, the flag would otherwise end
        // up false.
        errori = errori || e.errore();
        esiti.insert(cf, e);
    }
    flErrRate = errori;
    return esiti;
}

}  // namespace PagoPA
