/*
 * Keeps the amounts and states derived from PagoPA payments in step with the rows they come from.
 * The main path starts at one payment: its posted amount is summed from the collection-order rows,
 * its position is summed again from its payments, then its flow takes a state from those of its
 * payments. Each step reads from the tables what the one before wrote, so their order matters. The
 * single updates open no transaction and leave undoing to the caller; the full run opens one for
 * each payment.
 */
#include "pagopa/claPagoPA.h"

#include "common/db/DopoTransazione.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/run/TabelleFisse.h"
#include "common/values/TestoEtichettato.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QVariant v(const Amount& a) {
    return QVariant::fromValue(a);
}

// Width of a stored reference.
constexpr int kLunghezzaRiferimento = 35;

}  // namespace

db::Connection& claPagoPA::cn() const {
    return Globale::ConnessioneEnte();
}

// MsgErr is set before the unattended test, so a silent run can still read why a call failed. A
// later refusal overwrites it.
void claPagoPA::rifiuta(const QString& testo) {
    MsgErr = testo;
    if (flAggiornamentiAutomatici || Globale::Run().FlAutomatici) return;
    // Nothing is shown while the caller's rows are locked: the message waits for
    // the end of its transaction (at once outside any).
    db::Connection* c = Globale::Run().cnAzienda.get();
    // The text is captured by value: the message may run after this method has returned, when the
    // caller's string is gone.
    auto mostra = [testo] { Seams::prompt().message(testo, Buttons::Ok, Icon::Critical); };
    if (c)
        db::DopoTransazione(*c, mostra);
    else
        mostra();
}

void claPagoPA::errore(const std::exception& e) {
    rifiuta(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
}

bool claPagoPA::nonDisponibile() {
    // The sibling product keeps its postings in tables this system does not have.
    rifiuta(u"PagoPA: funzione non disponibile in questa versione."_s);
    return false;
}

// With 100.00 paid, rows for 100.00 give R, rows for 60.00 give E, and rows for 120.00 are refused
// before anything is written. A false from the two later updates comes after the payment's own
// UPDATE, so the caller must roll back to keep the three tables in agreement.
bool claPagoPA::AggiornaPagoPaVersamenti(int IdPagoPaVersamento) {
    MsgErr.clear();
    const QString id = QString::number(IdPagoPaVersamento);
    try {
        if (Condivisa::FlBrenvik()) return nonDisponibile();
        db::Connection& c = cn();
        Amount registrato;
        if (!Globale::Run().FlSoloPagoPA)
            registrato = c.scalarAmount(u"SELECT "_s + c.dialect().sumExact(u"Importo"_s) +
                                            u" FROM ReversaliRighe WHERE IdPagoPaVersamento = ?"_s,
                                        {IdPagoPaVersamento});
        Amount pagato;
        int riga = 0, flusso = 0;
        {
            // The forUpdate clause asks for a lock on the payment's row until the caller's
            // transaction ends. The block closes the query before the updates use the same
            // connection.
            db::Query q = c.query(
                u"SELECT ImportoPagato, IdPagoPaRiga, IdPagoPA FROM PagoPaVersamenti WHERE IdPagoPaVersamento = ?"_s +
                    c.dialect().forUpdate(),
                {IdPagoPaVersamento});
            if (!q.next()) {
                rifiuta(
                    u"Attenzione, registrazione annullata: non è stata trovata nessuna riscossione PagoPA con ID "_s +
                    id + u"!"_s);
                return false;
            }
            pagato = q.amount(0);
            riga = int(q.integer(1));
            flusso = int(q.integer(2));
        }
        if (pagato < registrato) {
            rifiuta(
                u"Attenzione, registrazione annullata: l'importo riscosso (reversali) è maggiore "
                u"dell'importo "
                u"effettivamente incassato da PagoPA con ID "_s +
                id + u"!"_s);
            return false;
        }
        c.exec(u"UPDATE PagoPaVersamenti SET ImportoPN = ?, Stato = ? WHERE IdPagoPaVersamento = ?"_s,
               {v(registrato), registrato == pagato ? u"R"_s : u"E"_s, IdPagoPaVersamento});
        // A payment without a position skips this step, but its flow is still updated. The flow
        // comes last because its state is read from the Stato just written.
        if (riga > 0 && !AggiornaPagoPaRiscosso(riga)) return false;
        return AggiornaStatoPagoPaVersamenti(flusso);
    } catch (const InfrastructureError& e) {
        errore(e);
        return false;
    }
}

// For payments R, R and E the first range finds the E, which sorts before R, and the flow becomes
// E. A flow without payments finds nothing in either range and becomes C.
bool claPagoPA::AggiornaStatoPagoPaVersamenti(int IdPagoPA) {
    try {
        db::Connection& c = cn();
        // Whether one payment is not settled, not how many: a flow read payment by
        // payment asks this after each, and a count would read the whole flow each
        // time. The two ranges of the flow's index skip its settled payments, which a
        // long posting run makes more of at each payment.
        const qint64 altri = c.scalarInt(
            u"SELECT CASE WHEN EXISTS (SELECT 1 FROM PagoPaVersamenti WHERE IdPagoPA = ? AND Stato < 'R') OR "
            u"EXISTS (SELECT 1 FROM PagoPaVersamenti WHERE IdPagoPA = ? AND Stato > 'R') THEN 1 ELSE 0 END"_s,
            {IdPagoPA, IdPagoPA});
        c.exec(u"UPDATE PagoPA SET Stato = ? WHERE IdPagoPA = ?"_s, {altri == 0 ? u"C"_s : u"E"_s, IdPagoPA});
        return true;
    } catch (const InfrastructureError& e) {
        errore(e);
        return false;
    }
}

// False has two meanings: the flow has no positions, which sets no message, or the database
// failed, which leaves its text in MsgErr. An empty flow with flWS 0 keeps its row and state, and
// the answer is still false.
bool claPagoPA::AggiornaStatoPagoPaRighe(int IdPagoPA) {
    try {
        db::Connection& c = cn();
        if (c.scalarInt(u"SELECT COUNT(*) FROM PagoPaRighe WHERE IdPagoPA = ?"_s, {IdPagoPA}) == 0) {
            c.exec(u"DELETE FROM PagoPA WHERE flWS <> 0 AND IdPagoPA = ?"_s, {IdPagoPA});
            return false;
        }
        // COALESCE makes a null CodWS count as not published; compared directly, a null would not
        // satisfy the <> and the flow could become P too early.
        const qint64 daPubblicare = c.scalarInt(
            u"SELECT COUNT(*) FROM PagoPaRighe WHERE IdPagoPA = ? AND COALESCE(CodWS, '') <> 'P'"_s,
            {IdPagoPA});
        c.exec(u"UPDATE PagoPA SET Stato = ? WHERE flWS <> 0 AND IdPagoPA = ?"_s,
               {daPubblicare == 0 ? u"P"_s : u"E"_s, IdPagoPA});
        return true;
    } catch (const InfrastructureError& e) {
        errore(e);
        return false;
    }
}

// Sums afresh and adds nothing to the old figure, so running it twice gives the same result. For
// an amount of 100.00, payments of 60.00 and 40.00 set flRiscosso to 1; with only the 60.00 it
// goes back to 0. An overpaid position counts as collected too.
bool claPagoPA::AggiornaPagoPaRiscosso(int IdPagoPaRiga) {
    try {
        db::Connection& c = cn();
        Amount riscosso, registrato;
        {
            db::Query q = c.query(u"SELECT "_s + c.dialect().sumExact(u"ImportoPagato"_s) + u", "_s +
                                      c.dialect().sumExact(u"ImportoPN"_s) +
                                      u" FROM PagoPaVersamenti WHERE IdPagoPaRiga = ?"_s,
                                  {IdPagoPaRiga});
            if (q.next()) {
                riscosso = q.amount(0);
                registrato = q.amount(1);
            }
        }
        // Fully collected, the position is no longer to be cancelled; otherwise its
        // mark stays as it is.
        const int scritte = c.exec(
            u"UPDATE PagoPaRighe SET ImportoRiscosso = ?, ImportoPN = ?, "
            u"flRiscosso = CASE WHEN Importo <= ? THEN 1 ELSE 0 END, "
            u"flDaCancellare = CASE WHEN Importo <= ? THEN 0 ELSE flDaCancellare END "
            u"WHERE IdPagoPaRiga = ?"_s,
            {v(riscosso), v(registrato), v(riscosso), v(riscosso), IdPagoPaRiga});
        if (scritte == 0) {
            rifiuta(
                u"Attenzione, registrazione annullata: non è stata trovata nessuna posizione debitoria "
                u"PagoPA "
                u"con ID "_s +
                QString::number(IdPagoPaRiga) + u"!"_s);
            return false;
        }
        return true;
    } catch (const InfrastructureError& e) {
        errore(e);
        return false;
    }
}

// Zero also stands for a database error. Only the error sets MsgErr, and it is not cleared first,
// so a caller that must tell the cases apart clears it beforehand.
int claPagoPA::TrovaIdPagoPaRiga(const QString& NumeroAvviso, bool& flRiscosso) {
    flRiscosso = false;
    try {
        db::Query q = cn().query(u"SELECT IdPagoPaRiga, flRiscosso FROM PagoPaRighe WHERE NumeroAvviso = ?"_s,
                                 {NumeroAvviso});
        if (!q.next()) return 0;
        const int id = int(q.integer(0));
        const bool riscosso = q.integer(1) != 0;
        if (q.next()) return 0;
        flRiscosso = riscosso;
        return id;
    } catch (const InfrastructureError& e) {
        errore(e);
        return 0;
    }
}

// The IUV is not a second attempt: a notice number that matches nothing gives 0 without trying it,
// and one made only of blanks counts as given.
int claPagoPA::TrovaIdPagoPaVersamento(const QString& NumeroAvviso, const QString& IUV) {
    try {
        const bool perAvviso = !NumeroAvviso.isEmpty();
        db::Query q =
            cn().query(perAvviso ? u"SELECT IdPagoPaVersamento FROM PagoPaVersamenti WHERE NumeroAvviso = ?"_s
                                 : u"SELECT IdPagoPaVersamento FROM PagoPaVersamenti WHERE IUV = ?"_s,
                       {perAvviso ? NumeroAvviso : IUV});
        if (!q.next()) return 0;
        const int id = int(q.integer(0));
        return q.next() ? 0 : id;  // a payment made twice is not one payment
    } catch (const InfrastructureError& e) {
        errore(e);
        return 0;
    }
}

bool claPagoPA::TrovaCodiceRiferimento(const QString& CodiceRiferimento) {
    try {
        return cn().scalarInt(u"SELECT COUNT(*) FROM PagoPaRighe WHERE CodiceRiferimento = ?"_s,
                              {CodiceRiferimento.trimmed()}) > 0;
    } catch (const InfrastructureError& e) {
        errore(e);
        return false;
    }
}

bool claPagoPA::ControllaCodiceRiferimento(const QString& CodiceRiferimento) {
    const QString rif = CodiceRiferimento.trimmed();
    // A longer reference would be stored cut, and two that differ only after the
    // cut would become one: it is refused instead.
    if (rif.size() > kLunghezzaRiferimento) {
        rifiuta(u"Attenzione, il codice riferimento "_s + rif + u" supera i "_s +
                QString::number(kLunghezzaRiferimento) + u" caratteri!"_s);
        return false;
    }
    MsgErr.clear();
    const bool usato = TrovaCodiceRiferimento(rif);
    // TrovaCodiceRiferimento returns false on an error too; without this test a failed lookup
    // would read as an unused reference.
    if (!MsgErr.isEmpty()) return false;
    if (usato) {
        rifiuta(u"Attenzione, il codice riferimento non è univoco "_s + rif + u"!"_s);
        return false;
    }
    return true;
}

// With flDaCancellare false nothing is written and the call is a plain question. A position
// already marked answers false, so asking to mark it a second time does not succeed. Two matching
// rows are refused as well.
bool claPagoPA::ControllaPagoPaRiga(int IdPagoPaRiga, bool flDaCancellare) {
    try {
        db::Connection& c = cn();
        bool puo = false;
        {
            db::Query q = c.query(
                u"SELECT PagoPaRighe.flDaCancellare, PagoPaRighe.flStornato, PagoPaRighe.DataCancellazione, "
                u"PagoPaRighe.ImportoRiscosso, PagoPaRighe.Importo FROM PagoPA INNER JOIN PagoPaRighe ON "
                u"PagoPA.IdPagoPA = PagoPaRighe.IdPagoPA WHERE PagoPA.Stato = 'P' AND PagoPaRighe.IdPagoPaRiga = ?"_s +
                    c.dialect().forUpdate(),
                {IdPagoPaRiga});
            if (q.next()) {
                puo = q.integer(0) == 0 && q.integer(1) == 0 && q.value(2).isNull() &&
                      q.amount(3) < q.amount(4);
                if (q.next()) puo = false;
            }
        }
        if (puo && flDaCancellare)
            c.exec(u"UPDATE PagoPaRighe SET flDaCancellare = 1 WHERE IdPagoPaRiga = ?"_s, {IdPagoPaRiga});
        return puo;
    } catch (const InfrastructureError& e) {
        errore(e);
        return false;
    }
}

// The tag name is the management code followed by DataReg, so each service has its own date within
// one text. A missing tag, an unreadable date or one in a year after Anno leads to the payments.
QDate claPagoPA::GetDataRegistrazione(int Anno, const QString& IdGestionale) {
    try {
        QString valore;
        if (Condivisa::LeggiTag(claAbilitazioni().PagoPaWS(), IdGestionale + u"DataReg"_s, valore)) {
            const QDate d = QDate::fromString(valore.trimmed(), u"dd/MM/yyyy"_s);
            if (d.isValid() && d.year() <= Anno) return d;
        }
        // A 15-character IUV starting 0712 has code 07, and so has a 17-character one starting
        // 0107. The year is a half-open range, its first day included and the next year's
        // excluded, so a time of day on the last day does not drop a payment.
        db::Connection& c = cn();
        const Dialect& d = c.dialect();
        // The service's management code: the first two characters of a 15-character
        // IUV, the third and fourth of a longer one.
        db::Query q = c.query(
            u"SELECT MAX(DataRegistrazione) FROM PagoPaVersamenti WHERE DataRegistrazione >= ? "
            u"AND DataRegistrazione < ? AND (CASE WHEN LENGTH(IUV) = 15 THEN "_s +
                d.substring(u"IUV"_s, u"1"_s, u"2"_s) + u" ELSE "_s + d.substring(u"IUV"_s, u"3"_s, u"2"_s) +
                u" END) = ?"_s,
            {QDate(Anno, 1, 1), QDate(Anno + 1, 1, 1), IdGestionale});
        // MAX returns one row even when no payment matches; that case arrives as a null date, not
        // as a missing row.
        return q.next() ? q.date(0) : QDate();
    } catch (const InfrastructureError& e) {
        errore(e);
        return {};
    }
}

// Changes one tag inside the whole text and stores the text again. Tag name and date format have
// to match what GetDataRegistrazione reads. A refusal by ScriviTag returns false without setting
// MsgErr.
bool claPagoPA::SetDataRegistrazione(const QDate& DataRegistrazione, const QString& IdGestionale) {
    try {
        claAbilitazioni a;
        QString testo = a.PagoPaWS();
        if (!Condivisa::ScriviTag(testo, IdGestionale + u"DataReg"_s,
                                  DataRegistrazione.toString(u"dd/MM/yyyy"_s)))
            return false;
        return a.PagoPaWS(testo);
    } catch (const InfrastructureError& e) {
        errore(e);
        return false;
    }
}

// Takes each payment's ImportoPN as stored and does not sum the collection-order rows again;
// AggiornaVersamenti does that. The LEFT JOIN keeps positions without payments, whose sums become
// 0, so old figures on them are reset. Payments of 20.00 and 30.00 on an amount of 50.00 set
// flRiscosso to 1.
bool claPagoPA::AggiornaPD(bool flProgressBar) {
    try {
        Progress& p = Seams::progress();
        if (flProgressBar) {
            p.setStatus(0, u"Aggiornamento posizioni debitorie e versamenti"_s);
            p.setPercent(0);
        }
        // Every position at once from the sums of its payments (a position without
        // payments has collected nothing): what the update of one position does,
        // for all of them.
        cn().exec(
            u"UPDATE PagoPaRighe SET ImportoRiscosso = s.Riscosso, ImportoPN = s.Registrato, "
            u"flRiscosso = CASE WHEN PagoPaRighe.Importo <= s.Riscosso THEN 1 ELSE 0 END, "
            u"flDaCancellare = CASE WHEN PagoPaRighe.Importo <= s.Riscosso THEN 0 ELSE "
            u"PagoPaRighe.flDaCancellare END "
            u"FROM (SELECT r.IdPagoPaRiga AS Id, COALESCE(SUM(v.ImportoPagato), 0) AS Riscosso, "
            u"COALESCE(SUM(v.ImportoPN), 0) AS Registrato FROM PagoPaRighe r LEFT JOIN PagoPaVersamenti v ON "
            u"v.IdPagoPaRiga = r.IdPagoPaRiga GROUP BY r.IdPagoPaRiga) s WHERE PagoPaRighe.IdPagoPaRiga = s.Id"_s);
        if (flProgressBar) {
            p.setPercent(100);
            p.keepAlive();
            p.setPercent(-1);
            p.setStatus(0, QString());
        }
        return true;
    } catch (const InfrastructureError& e) {
        errore(e);
        return false;
    }
}

bool claPagoPA::AggiornaVersamenti() {
    // Each AggiornaPagoPaVersamenti clears MsgErr, so the first failure is kept apart and put back
    // at the end.
    QString primo;
    try {
        db::Connection& c = cn();
        struct Versamento {
            int id, riga;
            QString iuv;
        };
        // The list is read in full first, so that its query is not open on the connection while
        // the loop runs transactions and updates.
        std::vector<Versamento> versamenti;
        {
            db::Query q = c.query(
                u"SELECT IdPagoPaVersamento, IdPagoPaRiga, IUV FROM PagoPaVersamenti ORDER BY IdPagoPaVersamento"_s);
            while (q.next()) versamenti.push_back({int(q.integer(0)), int(q.integer(1)), q.text(2)});
        }
        for (const Versamento& x : versamenti) {
            // Declared outside the transaction's block, so the warnings are shown when its locks
            // are gone.
            QStringList troppe;
            {
                // One payment at a time: its link and its update stand or fall together.
                db::Transaction t(c);
                if (x.riga <= 0 && !x.iuv.isEmpty()) {
                    std::vector<int> righe;
                    {
                        db::Query q =
                            c.query(u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE IUV = ?"_s, {x.iuv});
                        while (q.next() && righe.size() < 2) righe.push_back(int(q.integer(0)));
                    }
                    // The link is written before the update below, which reads IdPagoPaRiga back
                    // from the table to find the position to sum. With no position or several the
                    // payment stays unlinked and is still updated; several give a warning, not a
                    // failure.
                    if (righe.size() == 1)
                        c.exec(u"UPDATE PagoPaVersamenti SET IdPagoPaRiga = ? WHERE IdPagoPaVersamento = ?"_s,
                               {righe.front(), x.id});
                    else if (righe.size() > 1)
                        troppe << u"Attenzione, troppe posizioni debitorie per lo IUV "_s + x.iuv;
                }
                // Leaving the block without a commit undoes the link as well; the loop then goes
                // on with the next payment.
                if (AggiornaPagoPaVersamenti(x.id)) {
                    t.commit();
                } else if (primo.isEmpty()) {
                    primo = MsgErr;
                }
            }
            if (!flAggiornamentiAutomatici && !Globale::Run().FlAutomatici)
                for (const QString& m : troppe) Seams::prompt().warning(m);
        }
    } catch (const InfrastructureError& e) {
        // Errors outside the single update, such as reading the list or writing a link, end the
        // run. Payments already committed stay.
        errore(e);
        return false;
    }
    MsgErr = primo;
    return primo.isEmpty();
}

// IdPagoPaRata, when above 0, is used in place of IdPagoPaRiga. No row, several rows and an error
// also give false, so false does not prove the position live.
bool claPagoPA::PosizioneCancellata(int IdPagoPaRiga, int IdPagoPaRata) {
    try {
        db::Query q =
            IdPagoPaRata > 0
                ? cn().query(u"SELECT flStornato, CodCancellazione FROM PagoPaRighe WHERE IdPagoPaRata = ?"_s,
                             {IdPagoPaRata})
                : cn().query(u"SELECT flStornato, CodCancellazione FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s,
                             {IdPagoPaRiga});
        if (!q.next()) return false;
        const bool ritirata = q.integer(0) != 0 || q.text(1) == u"C"_s;
        return q.next() ? false : ritirata;
    } catch (const InfrastructureError& e) {
        errore(e);
        return false;
    }
}

// CodAzienda is only tested for being empty and does not enter the path. With root /dati, open
// entity 12 and Cartella Avvisi the result is /dati/PagoPA/12/Avvisi/, ending in a slash so that a
// file name can be appended.
QString claPagoPA::GetPathName(const QString& CodAzienda, const QString& Cartella) {
    if (CodAzienda.isEmpty()) {
        rifiuta(u"Attenzione, codice ente non configurato!"_s);
        return {};
    }
    QString percorso = Globale::Run().CartellaRadice;
    if (percorso.isEmpty()) percorso = Impostazioni::cartellaDati();
    if (!percorso.endsWith(u'/')) percorso += u'/';
    // The open entity's folder, whatever code is passed.
    percorso += u"PagoPA/"_s + QString::number(Globale::Run().AziendaCorrente) + u'/';
    if (!Cartella.trimmed().isEmpty()) percorso += Cartella.trimmed() + u'/';
    QDir().mkpath(percorso);
    return percorso;
}
