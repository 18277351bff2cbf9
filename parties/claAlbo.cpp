/*
 * Keeps the fees and payments of the separate Albo database in step with the accounting: it
 * records, cancels and marks them, and lists the MAV payments not yet taken over. Records are
 * named by references, a tag followed by the row number, such as "Albo57" or "Mav57". The
 * constructor opens db_, which the methods share and test before use. Most operations run inside
 * esegui, which turns a missing connection or an exception into an empty answer with the reason in
 * MsgErr; the writing ones commit one transaction.
 */
#include "parties/claAlbo.h"

#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "common/db/ApriDb.h"
#include "common/db/Parametri.h"
#include "common/run/ChiamateEsterne.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kNonAperto =
    u"Impossibile aprire il database Albo per l'aggiornamento delle quote!\n"
    u"Aprire la procedura 'Strumenti->Quote->Generazione Quote' e impostare il percorso corretto."_s;

const QString kQuotaPagata =
    u"Attenzione, cancellazione annullata: l'accertamento è collegato ad una quota su Albo "
    u"che risulta pagata!"_s;

// The number of a reference: the numeric value of the text after its tag.
qint64 numeroRiferimento(const QString& riferimento, qsizetype lunghezzaTag) {
    return static_cast<qint64>(std::trunc(Parametri::NumeroIniziale(riferimento.mid(lunghezzaTag))));
}

// A question about a collection that cannot be linked to its fee; true on Yes.
bool confermaSenzaCollegamento(const QString& motivo) {
    return Seams::prompt().message(u"Attenzione, la riscossione è collegata ad una quota "_s + motivo +
                                       u"! Confermi ugualmente la registrazione?\n"
                                       u"Confermando la registrazione la riscossione non sarà collegata a "
                                       u"nussun pagamento in Albo!"_s,
                                   Buttons::YesNo, Icon::Critical, {}, Answer::No) == Answer::Yes;
}

// The declared width of a text column of the register database, 0 when it has none.
int larghezzaColonnaAlbo(db::Connection& c, const QString& tabella, const QString& colonna) {
    db::Query q = c.query(u"PRAGMA table_info("_s + Dialect::identifier(tabella) + u')');
    static const QRegularExpression misura(u"\\(\\s*(\\d+)\\s*\\)"_s);
    while (q.next())
        if (q.text(u"name"_s).compare(colonna, Qt::CaseInsensitive) == 0) {
            const auto m = misura.match(q.text(u"type"_s));
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        }
    return 0;
}

}  // namespace

claAlbo::claAlbo() {
    apri(Globale::Ente().DbAlboPath);
}

claAlbo::claAlbo(const QString& percorso) {
    apri(percorso);
}

// The catch is needed because a destructor is noexcept: an exception leaving it would end the
// program.
claAlbo::~claAlbo() {
    try {
        db_.reset();
    } catch (...) {
        // Closing errors are of no use to anybody.
    }
}

void claAlbo::apri(const QString& percorso) {
    // A true result is the failure case. db_ is then left empty, which is the mark the other
    // methods test, so the object can still be used and its calls just fail.
    if (Globale::ApriDbAccess(percorso, db_)) {
        db_.reset();
        MsgErr = kNonAperto;
        Seams::prompt().error(kNonAperto);
    }
}

// Runs an operation on the open database and gives its text; an empty text means it did not
// succeed. MsgErr is cleared first, so it speaks of the latest call. An operation that refuses by
// itself sets MsgErr and returns an empty text.
QString claAlbo::esegui(const std::function<QString()>& operazione) {
    ChiamateEsterne::inizia("Albo");
    MsgErr.clear();
    if (!db_) {
        MsgErr = kNonAperto;
        return {};
    }
    try {
        return operazione();
    } catch (const std::exception& e) {
        const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
        // The program's own errors carry a ready text; for other exceptions, what() is read in the
        // local 8-bit encoding.
        MsgErr = inf ? inf->text() : QString::fromLocal8Bit(e.what());
        Fiscali::ErroreComune(e);
        return {};
    }
}

// Tells whether Importo still fits into the fee, without changing anything. With 100 due and 60
// paid, 40 gives Libera and 41 gives GiaPagata. No value at all means that the database is not
// open or the reading failed, which is not the same as NonTrovata.
std::optional<claAlbo::StatoQuota> claAlbo::LeggiStatoQuota(const QString& Travaso, Amount Importo) {
    if (!db_) return std::nullopt;
    std::optional<StatoQuota> stato;
    (void)esegui([&]() -> QString {
        db::Query q =
            db_->query(u"SELECT ip_quotaEuro, quota_pagataEuro FROM quote_dovute WHERE progressivo = ?"_s,
                       {numeroRiferimento(Travaso, 4)});
        if (!q.next())
            stato = StatoQuota::NonTrovata;
        else if (q.amount(u"quota_pagataEuro"_s) + Importo > q.amount(u"ip_quotaEuro"_s))
            stato = StatoQuota::GiaPagata;
        else
            stato = StatoQuota::Libera;
        // The real answer leaves through the captured variable; this text only satisfies esegui's
        // signature and is thrown away.
        return u"-"_s;
    });
    return stato;
}

// Every state but NonTrovata gets the "already paid" wording, so ask only when the state is not
// Libera.
bool claAlbo::ConfermaSenzaCollegamento(StatoQuota stato) {
    return confermaSenzaCollegamento(stato == StatoQuota::NonTrovata ? u"non trovata su Albo"_s
                                                                     : u"su Albo che risulta già pagata"_s);
}

// Checks, asks if needed, then records. "Albo0" means that the user accepts a collection without a
// link, 0 standing in place of a payment number. An empty text means a "No" or a failure; after a
// "No", MsgErr is empty too, since the successful reading cleared it.
QString claAlbo::AggiornaQuoteAlbo(const QString& Travaso, const QDate& DataPagamento,
                                   const QString& Descrizione, Amount Importo) {
    const std::optional<StatoQuota> stato = LeggiStatoQuota(Travaso, Importo);
    if (!stato) return {};
    if (*stato != StatoQuota::Libera) return ConfermaSenzaCollegamento(*stato) ? u"Albo0"_s : QString();
    return RegistraRiscossione(Travaso, DataPagamento, Descrizione, Importo);
}

// Writes the payment and updates its fee, without asking the user anything. The answer names the
// new payment, not the fee: a collection on "Albo12" stored as payment 57 gives "Albo57", the
// reference that CancellaQuotePagateAlbo expects.
QString claAlbo::RegistraRiscossione(const QString& Travaso, const QDate& DataPagamento,
                                     const QString& Descrizione, Amount Importo) {
    return esegui([&]() -> QString {
        const qint64 n = numeroRiferimento(Travaso, 4);
        QString collegio;
        QVariant matricola, anno, tipoPagamento;
        bool trovata = false;
        Amount dovuto, pagato;
        {
            db::Query q = db_->query(
                u"SELECT cd_tip_collegio, cd_matr, cd_ann_comp, cd_tip_pagamento, ip_quotaEuro, "
                u"quota_pagataEuro "
                u"FROM quote_dovute WHERE progressivo = ?"_s,
                {n});
            if (q.next()) {
                trovata = true;
                collegio = q.text(u"cd_tip_collegio"_s);
                matricola = q.value(u"cd_matr"_s);
                anno = q.value(u"cd_ann_comp"_s);
                tipoPagamento = q.value(u"cd_tip_pagamento"_s);
                dovuto = q.amount(u"ip_quotaEuro"_s);
                pagato = q.amount(u"quota_pagataEuro"_s);
            }
        }
        // The same test as in LeggiStatoQuota, made again because this method can be called by
        // itself and the fee may have changed while the user was being asked. Here a misfit is a
        // refusal with a message, not a question.
        if (!trovata || pagato + Importo > dovuto) {
            MsgErr = u"Attenzione, la riscossione è collegata ad una quota "_s +
                     (trovata ? u"su Albo che risulta già pagata"_s : u"non trovata su Albo"_s) + u"! ("_s +
                     Travaso + u')';
            return {};
        }

        QString causale = Descrizione;
        // Cuts the text to the declared width: with 50, a description of 60 characters loses its
        // last 10. SQLite does not enforce such widths, so the cut has to be made here.
        if (const int w = larghezzaColonnaAlbo(*db_, u"quote_pagate"_s, u"Causale"_s); w > 0)
            causale.truncate(w);
        // Payment, fee total and member flag are committed together, so that a failure halfway
        // cannot leave a payment without its amount in the fee.
        db::Transaction t(*db_);
        db::RecordWriter r(*db_, u"quote_pagate"_s);
        // Member, year and kind are copied from the fee. link_dovuto is what later ties the
        // payment to it: the cancellation and the "is it paid" checks rely on that column.
        r.set(u"cd_tip_collegio"_s, collegio)
            .set(u"cd_matr"_s, matricola)
            .set(u"cd_ann_comp"_s, anno)
            .set(u"cd_tip_pagamento"_s, tipoPagamento)
            .set(u"dt_versamento"_s, DataPagamento)
            .set(u"ip_incassatoEuro"_s, QVariant::fromValue(Importo))
            .set(u"ip_versatoEuro"_s, QVariant::fromValue(Importo))
            .set(u"Causale"_s, causale)
            .set(u"fl_travaso"_s, true)
            .set(u"link_dovuto"_s, n);
        const qint64 pagamento = r.insert(u"progressivo"_s);
        // COALESCE is needed because Null plus an amount is Null in SQL, and a first payment would
        // be lost. CancellaQuotePagateAlbo undoes these same columns, so a change here needs its
        // counterpart there.
        db_->exec(
            u"UPDATE quote_dovute SET quota_pagataEuro = COALESCE(quota_pagataEuro, 0) + ?, "
            u"data_pagamento = ?, cd_status = '4', link_manuale = ? WHERE progressivo = ?"_s,
            {QVariant::fromValue(Importo), DataPagamento, true, n});
        // The member's flag of payments to publish, by kind of member.
        QString membri, chiave;
        if (collegio == u"C") {
            membri = u"ragioniere"_s, chiave = u"cd_matr"_s;
        } else if (collegio == u"A") {
            membri = u"associati"_s, chiave = u"cd_gruppo"_s;
        } else if (collegio == u"P") {
            membri = u"praticante"_s, chiave = u"cd_matr"_s;
        }
        // A kind other than C, A or P leaves the table name empty, and then no member is flagged.
        // For "A" the fee's cd_matr is compared with cd_gruppo.
        if (!membri.isEmpty())
            db_->exec(u"UPDATE "_s + membri + u" SET fl_web = ? WHERE "_s + chiave + u" = ?"_s,
                      {true, matricola});
        t.commit();
        return u"Albo"_s + QString::number(pagamento);
    });
}

// Undoes RegistraRiscossione. It takes the reference of a payment and gives back that of the fee:
// "Albo57" linked to fee 12 gives "Albo12". A payment without a link gives its own number back.
QString claAlbo::CancellaQuotePagateAlbo(const QString& Travaso) {
    return esegui([&]() -> QString {
        const qint64 n = numeroRiferimento(Travaso, 4);
        db::Transaction t(*db_);
        QVariant dovuta;
        Amount incassato;
        {
            // Link and amount must be read before the row is deleted, since they say which fee to
            // reduce and by how much.
            db::Query q = db_->query(
                u"SELECT ip_incassatoEuro, link_dovuto FROM quote_pagate WHERE progressivo = ?"_s, {n});
            if (q.next()) {
                dovuta = q.value(u"link_dovuto"_s);
                incassato = q.amount(u"ip_incassatoEuro"_s);
            }
        }
        // Null covers both a payment without a fee and a payment that was not found; in either
        // case no fee is touched.
        const bool collegata = !dovuta.isNull();
        if (collegata)
            db_->exec(
                u"UPDATE quote_dovute SET quota_pagataEuro = COALESCE(quota_pagataEuro, 0) - ?, "
                u"data_pagamento = NULL, cd_status = '0', link_manuale = ? WHERE progressivo = ?"_s,
                {QVariant::fromValue(incassato), false, dovuta});
        db_->exec(u"DELETE FROM quote_pagate WHERE progressivo = ?"_s, {n});
        t.commit();
        return u"Albo"_s + QString::number(collegata ? db::Query::integerFrom(dovuta) : n);
    });
}

// Clears the mark of a taken-over MAV payment, so that LeggiPagamentiMAV lists it again.
// AggiornaQuotaPagataTravasata sets the mark. The reference comes back in the form "Mav" plus
// number whether or not a row matched.
QString claAlbo::AggiornaQuotePagateMAV(const QString& Travaso) {
    return esegui([&]() -> QString {
        const qint64 n = numeroRiferimento(Travaso, 3);
        db::Transaction t(*db_);
        db_->exec(u"UPDATE quote_pagate SET fl_travaso = ? WHERE progressivo = ?"_s, {false, n});
        t.commit();
        return u"Mav"_s + QString::number(n);
    });
}

QString claAlbo::AggiornaQuotaTravasata(const QString& Travaso) {
    return esegui([&]() -> QString {
        const qint64 n = numeroRiferimento(Travaso, 4);
        db::Transaction t(*db_);
        // exec gives the number of rows changed; 0 means there is no such fee, which is reported
        // in MsgErr and not shown to the user.
        if (db_->exec(u"UPDATE quote_dovute SET fl_travaso = -1 WHERE progressivo = ?"_s, {n}) == 0) {
            t.rollback();
            MsgErr = u"Attenzione, quota non trovata su Albo! ("_s + Travaso + u')';
            return {};
        }
        t.commit();
        return u"Albo"_s + QString::number(n);
    });
}

// Marks many fees in one go. The result and rifiuti run parallel to travasi: if the second of
// three fees is missing, the result is {"Albo1", "", "Albo3"} and rifiuti has a text at the second
// place only. If the whole run fails, both come back empty, so compare the sizes before indexing.
std::vector<QString> claAlbo::AggiornaQuoteTravasate(const QStringList& travasi, QStringList& rifiuti) {
    std::vector<QString> fatte;
    rifiuti.clear();
    (void)esegui([&]() -> QString {
        // Collected in local lists and handed over after the final commit, so that a failing
        // commit does not report fees as marked.
        std::vector<QString> risposte;
        QStringList motivi;
        db::Transaction t(*db_);
        for (const QString& travaso : travasi) {
            const qint64 n = numeroRiferimento(travaso, 4);
            // A fee the register refuses leaves the others marked.
            try {
                // An inner transaction for the single fee, inside the one around the whole run.
                db::Transaction riga(*db_);
                const bool trovata =
                    db_->exec(u"UPDATE quote_dovute SET fl_travaso = -1 WHERE progressivo = ?"_s, {n}) != 0;
                // Committed before the answers are added: if the commit throws, the catch adds the
                // one entry for this fee, and the lists stay aligned with travasi.
                riga.commit();
                risposte.push_back(trovata ? u"Albo"_s + QString::number(n) : QString());
                motivi << (trovata ? QString()
                                   : u"Attenzione, quota non trovata su Albo! ("_s + travaso + u')');
            } catch (const InfrastructureError& e) {
                // Only InfrastructureError is handled per fee; any other exception reaches esegui
                // and ends the whole run.
                Fiscali::ErroreComune(e);
                risposte.push_back({});
                motivi << e.text();
            }
        }
        t.commit();
        fatte = std::move(risposte);
        rifiuti = std::move(motivi);
        return u"-"_s;
    });
    return fatte;
}

// Deletes a fee unless a payment is linked to it. A fee that is no longer there counts as deleted
// and gives the same answer, so a repeated request does no harm.
QString claAlbo::CancellaQuoteDovuteAlbo(const QString& Travaso) {
    return esegui([&]() -> QString {
        const qint64 n = numeroRiferimento(Travaso, 4);
        db::Transaction t(*db_);
        if (db_->scalarInt(u"SELECT COUNT(*) FROM quote_dovute WHERE progressivo = ?"_s, {n}) > 0) {
            // One linked payment is enough to refuse, whatever its amount. The refusal is shown to
            // the user and also kept in MsgErr.
            if (db_->scalarInt(u"SELECT COUNT(*) FROM quote_pagate WHERE link_dovuto = ?"_s, {n}) > 0) {
                t.rollback();
                MsgErr = kQuotaPagata;
                Seams::prompt().error(kQuotaPagata);
                return {};
            }
            db_->exec(u"DELETE FROM quote_dovute WHERE progressivo = ?"_s, {n});
        }
        t.commit();
        // A successful deletion closes the database, so a further call on this object finds it not
        // open. A refusal leaves it open.
        db_.reset();
        return u"Albo"_s + QString::number(n);
    });
}

// True as soon as one payment is linked to the fee, even for part of the amount. No value means
// that the question could not be answered, and must not be read as "not paid".
std::optional<bool> claAlbo::QuotaDovutaPagata(const QString& Travaso) {
    if (!db_) return std::nullopt;
    std::optional<bool> pagata;
    (void)esegui([&]() -> QString {
        pagata = db_->scalarInt(u"SELECT COUNT(*) FROM quote_pagate WHERE link_dovuto = ?"_s,
                                {numeroRiferimento(Travaso, 4)}) > 0;
        return u"-"_s;
    });
    return pagata;
}

// Marks a MAV payment as taken over, which removes it from the next LeggiPagamentiMAV. The
// reference has the three-letter tag, and the number is that of the payment, not of the fee.
QString claAlbo::AggiornaQuotaPagataTravasata(const QString& Travaso) {
    return esegui([&]() -> QString {
        const qint64 n = numeroRiferimento(Travaso, 3);
        db::Transaction t(*db_);
        if (db_->exec(u"UPDATE quote_pagate SET fl_travaso = ? WHERE progressivo = ?"_s, {true, n}) == 0) {
            t.rollback();
            MsgErr = u"Attenzione, pagamento MAV non trovato su Albo! ("_s + Travaso + u')';
            return {};
        }
        t.commit();
        return u"Mav"_s + QString::number(n);
    });
}

namespace {

// The columns of a table of the register database, lowercase; empty when the
// database has no such table.
QStringList colonneDi(db::Connection& c, const QString& tabella) {
    QStringList out;
    db::Query q = c.query(u"PRAGMA table_info("_s + Dialect::identifier(tabella) + u')');
    while (q.next()) out << q.text(u"name"_s).toLower();
    return out;
}

}  // namespace

// Lists the MAV payments not yet taken over, by payment date. An empty list means there are none;
// no value means failure, with the reason in MsgErr. It does not use esegui, whose answer is a
// text, and so repeats its checks and its error handling.
std::optional<std::vector<claAlbo::PagamentoMAV>> claAlbo::LeggiPagamentiMAV(const QDate& dal,
                                                                             const QDate& al) {
    MsgErr.clear();
    if (!db_) {
        MsgErr = kNonAperto;
        return std::nullopt;
    }
    try {
        // What the reading needs of the register, named when missing.
        const std::vector<std::pair<QString, QStringList>> richieste{
            {u"quote_pagate"_s,
             {u"progressivo"_s, u"cd_matr"_s, u"cd_tip_collegio"_s, u"ds_supporto_mav"_s, u"dt_versamento"_s,
              u"ip_incassatoeuro"_s, u"link_dovuto"_s, u"fl_travaso"_s}},
            {u"praticante"_s, {u"cd_matr"_s, u"cd_fiscale"_s, u"ds_cognome"_s, u"ds_nome"_s}},
            {u"ragioniere"_s, {u"cd_matr"_s, u"cd_fiscale"_s, u"ds_cognome"_s, u"ds_nome"_s}},
            {u"associati"_s, {u"cd_gruppo"_s, u"cd_fiscale"_s, u"ds_descrizione"_s}},
        };
        bool accredito = false;
        // The structure is checked first, so the user reads which table or column is missing and
        // not a plain SQL error. colonneDi gives lowercase names, so the names required above must
        // be lowercase too, as in ip_incassatoeuro.
        for (const auto& [tabella, colonne] : richieste) {
            const QStringList presenti = colonneDi(*db_, tabella);
            if (presenti.isEmpty()) {
                MsgErr = u"Attenzione, nel database dell'Albo manca la tabella "_s + tabella + u'!';
                return std::nullopt;
            }
            for (const QString& k : colonne)
                if (!presenti.contains(k)) {
                    MsgErr =
                        u"Attenzione, nel database dell'Albo manca la colonna "_s + tabella + u'.' + k + u'!';
                    return std::nullopt;
                }
            // The crediting date is optional: where the column is missing, the query selects NULL
            // under the same name and the reading below needs no second form.
            if (tabella == u"quote_pagate"_s) accredito = presenti.contains(u"dt_accredito"_s);
        }
        // The LEFT JOINs keep payments whose member is not found. All three member tables are
        // joined on the same number, whatever the kind of member, so several may match one
        // payment; cd_tip_collegio decides further down which columns count.
        QString sql =
            u"SELECT q.progressivo, q.cd_matr, q.cd_tip_collegio, q.ds_supporto_mav, q.dt_versamento, "_s +
            (accredito ? u"q.dt_accredito"_s : u"NULL"_s) +
            u" AS dt_accredito, q.ip_incassatoEuro, q.link_dovuto, "
            u"p.cd_fiscale AS cfP, p.ds_cognome AS cognomeP, p.ds_nome AS nomeP, "
            u"r.cd_fiscale AS cfC, r.ds_cognome AS cognomeC, r.ds_nome AS nomeC, "
            u"a.cd_fiscale AS cfA, a.ds_descrizione AS descrizioneA "
            u"FROM ((quote_pagate q LEFT JOIN ragioniere r ON r.cd_matr = q.cd_matr) "
            u"LEFT JOIN praticante p ON p.cd_matr = q.cd_matr) "
            u"LEFT JOIN associati a ON a.cd_gruppo = q.cd_matr "
            u"WHERE COALESCE(q.fl_travaso, 0) = 0 AND q.ds_supporto_mav IS NOT NULL "
            u"AND TRIM(q.ds_supporto_mav) <> ''"_s;
        QVariantList b;
        // An invalid date leaves that end of the period open. Each condition adds its value to b
        // at the same moment, which keeps the values in the order of the question marks.
        if (dal.isValid()) {
            sql += u" AND q.dt_versamento >= ?"_s;
            b << dal;
        }
        if (al.isValid()) {
            // The whole last day, whatever time a payment carries.
            sql += u" AND q.dt_versamento < ?"_s;
            b << al.addDays(1);
        }
        sql += u" ORDER BY q.dt_versamento, q.progressivo"_s;
        std::vector<PagamentoMAV> out;
        db::Query q = db_->query(sql, b);
        while (q.next()) {
            PagamentoMAV p;
            p.Progressivo = q.integer(q.indexOf(u"progressivo"_s));
            p.cd_matr = q.text(u"cd_matr"_s);
            p.cd_tip_collegio = q.text(u"cd_tip_collegio"_s).trimmed();
            p.ds_supporto_mav = q.text(u"ds_supporto_mav"_s);
            p.dt_versamento = q.value(u"dt_versamento"_s).toDate();
            const QVariant accreditata = q.value(u"dt_accredito"_s);
            // Without a crediting date the payment date stands in for it.
            p.DataAccredito = accreditata.isNull() ? p.dt_versamento : accreditata.toDate();
            p.ip_incassatoEuro = q.amount(u"ip_incassatoEuro"_s);
            // 0 stands for a payment that is linked to no fee.
            p.link_dovuto = q.isNull(u"link_dovuto"_s) ? 0 : q.integer(q.indexOf(u"link_dovuto"_s));
            // Picks the tax code and name from the table that fits the kind of member. Another
            // kind leaves these three fields unset, but the payment is still listed.
            if (p.cd_tip_collegio == u"P") {
                p.CodiceFiscale = q.text(u"cfP"_s);
                p.Denominazione = q.text(u"cognomeP"_s) + u' ' + q.text(u"nomeP"_s);
                p.Categoria = u"Praticante"_s;
            } else if (p.cd_tip_collegio == u"C") {
                p.CodiceFiscale = q.text(u"cfC"_s);
                p.Denominazione = q.text(u"cognomeC"_s) + u' ' + q.text(u"nomeC"_s);
                p.Categoria = u"Professionista"_s;
            } else if (p.cd_tip_collegio == u"A") {
                p.CodiceFiscale = q.text(u"cfA"_s);
                p.Denominazione = q.text(u"descrizioneA"_s);
                p.Categoria = u"Società"_s;
            }
            out.push_back(std::move(p));
        }
        return out;
    } catch (const std::exception& e) {
        const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
        // The same choice of text as in esegui; here the error is recorded under the method's
        // name.
        MsgErr = inf ? inf->text() : QString::fromLocal8Bit(e.what());
        Errori::Registra(e, u"claAlbo.LeggiPagamentiMAV"_s);
        return std::nullopt;
    }
}
