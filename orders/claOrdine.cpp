/*
 * Loads, totals, checks and numbers orders of both kinds, with one set of SQL texts whose table
 * and column names come from the record's DescrizioneOrdine. Failures are shown to the user and
 * turned into Errore, nullopt or false; NuovoNumero alone lets them through, to stop the
 * transaction it is called in. Totale and Rinumera open a transaction of their own and leave the
 * updates of headers and journal to DocumentoOrdine and Collegati::PrimaNota. Only Cerca and Clear
 * touch the public fields, so the other operations work on a record that has loaded nothing.
 */
#include "orders/claOrdine.h"

#include "orders/DocumentoOrdine.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "commitments/ServiziCollegati.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/NumToWord.h"
#include "orders/ValoriOrdini.h"
#include "shell/claAbilitazioni.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The order records' error box: "Errore: " and the description, OK only.
void mostraErrore(const std::exception& e) {
    Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::None);
}

using valori_ordini::annoCorrente;

}  // namespace

// tipo_ refers to the static description in DatiOrdine, so no copy is made and the reference stays
// valid for the record's life.
claOrdine::claOrdine(TipoOrdine tipo, db::Connection* cn) : tipo_(DatiOrdine(tipo)), cn_(cn) {}
claOrdine::~claOrdine() = default;

void claOrdine::Clear() {
    Anno = Serie = NumReg = Mastro = Conto = Partita = CliFor = 0;
    DataReg = QDate();
    Descrizione.clear();
}

claOrdine::EsitoCerca claOrdine::Cerca(int iAnno, int bSerie, int lNumReg) {
    try {
        db::Query q = Globale::ConnessioneEnte(cn_).query(
            u"SELECT Anno, Serie, NumReg, DataReg, Descrizione, Mastro, Conto, Partita, CliFor FROM "_s +
                tipo_.testa + u" WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s,
            {iAnno, bSerie, lNumReg});
        if (!q.next()) {
            Clear();
            return EsitoCerca::NonTrovato;
        }
        Anno = q.toInt(u"Anno"_s);
        Serie = q.toInt(u"Serie"_s);
        NumReg = q.toInt(u"NumReg"_s);
        DataReg = q.date(u"DataReg"_s);
        Descrizione = q.text(u"Descrizione"_s);
        Mastro = q.toInt(u"Mastro"_s);
        Conto = q.toInt(u"Conto"_s);
        Partita = q.toInt(u"Partita"_s);
        CliFor = q.toInt(u"CliFor"_s);
        return EsitoCerca::Trovato;
    } catch (const std::exception& e) {
        // The fields are emptied on an error too, so a record used for several searches does not
        // keep the previous order's data.
        Clear();
        mostraErrore(e);
        return EsitoCerca::Errore;
    }
}

std::optional<Amount> claOrdine::Totale(int iAnno, int bSerie, int lNumReg, bool Aggiorna) {
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn_);
        const Dialect& d = c.dialect();
        // COALESCE makes an empty reference count like 0; without it the comparison with NULL
        // would be neither true nor false.
        const QString negativo = u"COALESCE("_s + tipo_.rifNegativo + u", 0) <> 0"_s;
        Amount totale;
        {
            db::Query q = c.query(
                u"SELECT "_s + d.sumExact(u"CASE WHEN "_s + negativo + u" THEN 0 ELSE Importo END"_s) +
                    u", "_s + d.sumExact(u"CASE WHEN "_s + negativo + u" THEN Importo ELSE 0 END"_s) +
                    u" FROM "_s + tipo_.righe + u" WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s,
                {iAnno, bSerie, lNumReg});
            // Example for a payment order: rows of 100.00 and 50.00 without an assessment and one
            // of 30.00 with it give 150.00 - 30.00 = 120.00.
            if (q.next()) totale = q.amount(0) - q.amount(1);
        }
        if (!Aggiorna) return totale;

        // The stored columns change together or not at all, also inside a
        // caller's transaction.
        db::Transaction t(c);
        // Without a linked collection order the net equals the total.
        std::optional<Amount> netto = totale;
        {
            const QString collegata = tipo_.nettoInLettere ? u", AnnoR, SerieR, Reversale"_s : QString();
            db::Query q = c.query(u"SELECT Anno"_s + collegata + u" FROM "_s + tipo_.testa +
                                      u" WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s,
                                  {iAnno, bSerie, lNumReg});
            // No header to update: the total of the rows is still the answer, and the transaction
            // is left without a commit.
            if (!q.next()) return totale;
            if (tipo_.nettoInLettere && q.toInt(u"Reversale"_s) != 0) {
                const int annoR = q.toInt(u"AnnoR"_s), serieR = q.toInt(u"SerieR"_s),
                          reversale = q.toInt(u"Reversale"_s);
                // The key of the linked order has been copied out above, because the reset drops
                // the row before the next query runs on the same connection.
                q = db::Query();
                const std::optional<Amount> collegato =
                    claReversale(cn_).Totale(annoR, serieR, reversale, false);
                // The nested Totale has already shown its error, so no second message appears
                // here, and nothing is stored.
                if (!collegato) return std::nullopt;
                // Continuing the example, a linked collection order of 20.00 gives a net of 120.00
                // - 20.00 = 100.00. Only the words use it; the stored and returned total remains
                // 120.00.
                netto = totale - *collegato;
            }
        }
        // The posted flag is derived anew from the journal each time: one financial row pointing
        // to the order is enough to set it.
        const bool chiuso = c.scalar(u"SELECT 1 FROM PrimaNotaFin WHERE "_s + tipo_.annoPN + u" = ? AND "_s +
                                         tipo_.seriePN + u" = ? AND "_s + tipo_.numeroPN + u" = ?"_s,
                                     {iAnno, bSerie, lNumReg})
                                .isValid();
        DocumentoOrdine::ImpostaTotale(
            c, tipo_.tipo, iAnno, bSerie, lNumReg, chiuso, totale, NumToWord::ImportoInLettere(totale),
            tipo_.nettoInLettere ? std::optional<QString>(NumToWord::ImportoInLettere(*netto))
                                 : std::nullopt);
        t.commit();
        return totale;
    } catch (const std::exception& e) {
        mostraErrore(e);
        return std::nullopt;
    }
}

std::optional<int> claOrdine::MaxNumReg(int bSerie) {
    try {
        return int(Globale::ConnessioneEnte(cn_).scalarInt(
            u"SELECT MAX(NumReg) FROM "_s + tipo_.testa + u" WHERE Anno = ? AND Serie = ?"_s,
            {annoCorrente(), bSerie}));
    } catch (const std::exception& e) {
        mostraErrore(e);
        return std::nullopt;
    }
}

std::optional<QDate> claOrdine::MaxDataReg(int bSerie) {
    try {
        db::Query q = Globale::ConnessioneEnte(cn_).query(
            u"SELECT MAX(DataReg) AS MaxDataReg FROM "_s + tipo_.testa + u" WHERE Anno = ? AND Serie = ?"_s,
            {annoCorrente(), bSerie});
        // MAX without GROUP BY gives one row even for an empty series, with a NULL that is read as
        // a null date.
        return q.next() ? q.date(u"MaxDataReg"_s) : QDate();
    } catch (const std::exception& e) {
        mostraErrore(e);
        return std::nullopt;
    }
}

// Left joins keep the rows that have only one of the two references, so both maxima come from a
// single query.
std::optional<QDate> claOrdine::maxDataDocumenti(int bSerie, int lNumReg) {
    try {
        db::Query q = Globale::ConnessioneEnte(cn_).query(
            u"SELECT MAX(A.DataReg) AS MaxDataAcc, MAX(I.DataReg) AS MaxDataImp FROM "_s + tipo_.righe +
                u" R LEFT JOIN Accertamenti A ON R.AnnoA = A.Anno AND R.Accertamento = A.NumReg "
                u"LEFT JOIN Impegni I ON R.AnnoI = I.Anno AND R.Impegno = I.NumReg "
                u"WHERE R.Anno = ? AND R.Serie = ? AND R.NumReg = ?"_s,
            {annoCorrente(), bSerie, lNumReg});
        if (!q.next()) return QDate();
        const QDate acc = q.date(u"MaxDataAcc"_s), imp = q.date(u"MaxDataImp"_s);
        // The commitment date wins only when it is present and later. With an assessment of 10
        // March and a commitment of 2 April the result is 2 April; with neither, acc is returned,
        // which is null.
        return imp.isValid() && (!acc.isValid() || imp > acc) ? imp : acc;
    } catch (const std::exception& e) {
        mostraErrore(e);
        return std::nullopt;
    }
}

bool claOrdine::IsValid(int bSerie, int lNumReg, const QDate& dDataReg, QString& Msg, bool FlModifica) {
    struct Voce {
        int numero;
        QDate data;
    };
    // The order holding the number and its neighbours below and above, each read
    // through the key (year, series, number): the cost does not grow with the series.
    Voce prec{0, {}}, succ{0, {}};
    bool esiste = false;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn_);
        const QVariantList b{annoCorrente(), bSerie, lNumReg};
        const QString da =
            u"SELECT NumReg, DataReg FROM "_s + tipo_.testa + u" WHERE Anno = ? AND Serie = ? AND "_s;
        esiste = c.query(da + u"NumReg = ?"_s, b).next();
        // The strict comparisons keep the order that holds the number out of its own neighbours,
        // so changing its date is checked against the others only.
        if (db::Query q = c.query(da + u"NumReg < ? ORDER BY NumReg DESC LIMIT 1"_s, b); q.next())
            prec = {int(q.integer(0)), q.date(u"DataReg"_s)};
        if (db::Query q = c.query(da + u"NumReg > ? ORDER BY NumReg LIMIT 1"_s, b); q.next())
            succ = {int(q.integer(0)), q.date(u"DataReg"_s)};
    } catch (const std::exception& e) {
        mostraErrore(e);
        return false;
    }
    const QString fine = u"\r\n"_s;
    bool valido = true;
    if (esiste && !FlModifica) {
        Msg += tipo_.esistente + fine;
        valido = false;
    }
    // Gaps add a line but leave valido alone. With neighbours 4 and 9, number 6 yields both
    // sequence messages and is still accepted if its date fits, so a caller must read Msg even
    // when the result is true.
    if (lNumReg != prec.numero + 1) Msg += tipo_.numeroPrec + fine;
    // Equal dates pass here and in the check of the next order: several orders may be issued on
    // the same day.
    if (prec.numero != 0 && dDataReg < prec.data) {
        Msg += tipo_.dataPrec + fine;
        valido = false;
    }
    if (succ.numero != 0 && succ.numero != lNumReg + 1) Msg += tipo_.numeroSucc + fine;
    if (succ.numero != 0 && dDataReg > succ.data) {
        Msg += tipo_.dataSucc + fine;
        valido = false;
    }
    return valido;
}

int claOrdine::NuovoNumero(int bSerie) {
    const int anno = annoCorrente();
    // The counter's key holds kind, year and series, so each series of each year counts by itself.
    // The query gives the highest number in the table, from which the next one is taken.
    return int(
        db::NextNumber(Globale::ConnessioneEnte(cn_),
                       tipo_.chiave + u'/' + QString::number(anno) + u'/' + QString::number(bSerie),
                       u"SELECT MAX(NumReg) FROM "_s + tipo_.testa + u" WHERE Anno = ? AND Serie = ?"_s,
                       {anno, bSerie}, db::Counter::SeedDecides));
}

bool claOrdine::Rinumera(int Serie) {
    const bool mandati = tipo_.tipo == TipoOrdine::Mandato;
    if (claAbilitazioni().OI()) {
        Seams::prompt().error(u"Rinumerazione non consentita in presenza dei flussi OIL!"_s);
        return false;
    }
    if (Globale::Esercizio().Stato == u"H"_s) {
        Seams::prompt().error(u"Operazione non consentita sull'esercizio selezionato!"_s);
        return false;
    }
    // The question comes after the two refusals, so nobody confirms an operation that would then
    // be turned down.
    if (!Seams::prompt().yes(mandati ? u"Confermi la rinumerazione dei mandati?"_s
                                     : u"Confermi la rinumerazione delle reversali?"_s))
        return false;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn_);
        const int anno = Globale::Run().AnnoCorrente;
        db::Transaction tr(c);
        // One pass: the orders by date numbered from base + 1; what points at an
        // order by its number follows it (its rows by the database's relation).
        const auto passata = [&](int base) {
            // The numbers are collected and the query closed before the first update, since the
            // updates change the very column that the query filters, sorts and returns.
            std::vector<int> numeri;
            {
                db::Query q = c.query(u"SELECT NumReg FROM "_s + tipo_.testa +
                                          u" WHERE Anno = ? AND Serie = ? ORDER BY DataReg, NumReg"_s +
                                          c.dialect().forUpdate(),
                                      {anno, Serie});
                while (q.next()) numeri.push_back(static_cast<int>(q.integer(0)));
            }
            int n = base, scritti = 0;
            for (const int vecchio : numeri) {
                // The increment sits inside the comparison so that an order already in its place
                // still uses up its number.
                if (vecchio == ++n) continue;
                // The header moves first. The series is passed twice because only the number
                // changes.
                DocumentoOrdine::CambiaNumero(c, tipo_.tipo, anno, Serie, vecchio, Serie, n);
                Collegati::PrimaNota().RinumeraOrdine(c, mandati, anno, Serie, vecchio, n);
                // A payment order's header can name a collection order, so that link has to be
                // rewritten when collection orders change number. In the other direction there is
                // nothing to follow.
                if (!mandati) DocumentoOrdine::RinumeraReversaleCollegata(c, anno, Serie, vecchio, n);
                ++scritti;
            }
            return scritti;
        };
        // The orders will carry the numbers 1 to their count: a deleted order
        // logged under one of them has no place in the new sequence, and no log
        // entry may stay under a number an order carries. Entries above the last
        // number stay.
        if (Globale::Ente().FlCancMR) {
            const qint64 quanti = c.scalarInt(
                u"SELECT COUNT(*) FROM "_s + tipo_.testa + u" WHERE Anno = ? AND Serie = ?"_s, {anno, Serie});
            c.exec(
                u"DELETE FROM Cancellazioni WHERE Tipo = ? AND Anno = ? AND Serie = ? AND NumReg >= 1 AND "
                u"NumReg <= ?"_s,
                {tipo_.sigla, anno, Serie, quanti});
        }
        // Every order first moves out of the way of the final numbers.
        (void)passata(10'000'000);
        // After the first pass the orders hold temporary numbers, so this pass rewrites them and
        // its count covers the whole series, including orders that end with the number they had.
        const int aggiornati = passata(0);
        tr.commit();
        Seams::prompt().info(u"Aggiornati nr. "_s + QString::number(aggiornati) +
                             (mandati ? u" mandati"_s : u" reversali"_s));
        return true;
    } catch (const std::exception& e) {
        // InfrastructureError carries its text as a QString; other exceptions only have the bytes
        // of what().
        const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().message(u"Errore : "_s + (inf ? inf->text() : QString::fromLocal8Bit(e.what())),
                                Buttons::Ok, Icon::None);
        return false;
    }
}
