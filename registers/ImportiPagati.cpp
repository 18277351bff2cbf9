/*
 * Computes the net amount paid on each contract by comparing three gross totals recorded under its
 * CIG: committed, liquidated and paid. Calcola opens the transaction and runs one Calcolo, which
 * first loads the register, commitments, entries and orders into hashes keyed by trimmed CIG (the
 * contracts by IdCIG), then walks the requested contracts in order. For a contract not entered by
 * hand, the paid total is capped, converted to net and written back at once. Messages and results
 * accumulate in one EsitoImportiPagati, returned after the commit. The loading must come first,
 * because the computation looks only at the hashes.
 */
#include "registers/ImportiPagati.h"

#include "common/db/Db.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/TestoEuro.h"
#include "parties/claCliFor.h"
#include "registers/ValoriRegistri.h"
#include "shell/claAbilitazioni.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using valori_registri::kCRLF;

QString X(const Amount& a) {
    return Globale::TestoEuro(a);
}

// Filled by position in leggi(), so the order of the members matters: the query returns CIG before
// CliFor, and the initialiser swaps them to fit this order.
struct Contratto {
    int IdCIG = 0, CliFor = 0;
    QString CIG;  // trimmed
    Amount Importo, ImportoNetto;
    QString CodIVA;
    // When true, the contract is neither computed nor updated, but it still appears in the result.
    bool Manuale = false;
    QDate DataCon, DataInizio, DataUltimazione;
};

// A commitment carrying a CIG with the amount of its rows that count for it.
struct Impegno {
    int Anno = 0, NumReg = 0, CliFor = 0;
    Amount Impegnato;
};

// A journal entry carrying a CIG.
struct Documento {
    int Anno = 0, NumReg = 0, CliFor = 0;
    Amount TotDoc, TotIva;
    bool Split = false;
};

// One payment or collection order on a CIG: the sum of its rows that point to a
// commitment (or an entry) of the CIG of the supplier CliFor.
struct Ordine {
    // Filled by position in LeggiOrdini, so members and initialiser must change together.
    QString Tipo;  // "Mandato " or "Reversale "
    int Anno = 0, Serie = 0, NumReg = 0, CliFor = 0;
    QDate DataReg;
    Amount Importo;
};

using PerCIG = QHash<QString, QVector<Ordine>>;

// The orders of one kind (payment or collection) whose rows point to a commitment
// or to a journal entry carrying a CIG, summed per order: one statement for all CIGs.
// Through commitments CliFor is the commitment's supplier, through entries the order's.
PerCIG LeggiOrdini(db::Connection& c, const QString& testa, const QString& tipo, bool daDocumenti,
                   const OpzioniImportiPagati& o) {
    // The rows table is named after the heading table: "Mandati" gives "MandatiRighe". Both
    // possible origins take the alias X, so the rest of the statement is the same for commitments
    // and entries.
    const QString righe = testa + u"Righe"_s;
    const QString origine = daDocumenti ? u"PrimaNotaTesta X ON X.Anno = R.AnnoPN AND X.NumReg = R.NumRegPN"_s
                                        : u"Impegni X ON X.Anno = R.AnnoI AND X.NumReg = R.Impegno"_s;
    const QString fornitore = daDocumenti ? u"T.CliFor"_s : u"X.CliFor"_s;
    // The supplier is part of the grouping. Two rows of 100 and 50 of one order, on commitments of
    // the same CIG and supplier, give one Ordine of 150; if the commitments have different
    // suppliers they give two, of 100 and 50, which a multiple CIG needs to tell its contracts
    // apart.
    QString sql = u"SELECT X.CIG, "_s + fornitore + u", T.Anno, T.Serie, T.NumReg, T.DataReg, "_s +
                  c.dialect().sumExact(u"R.Importo"_s) + u" FROM "_s + righe + u" R INNER JOIN "_s + testa +
                  u" T ON T.Anno = R.Anno AND T.Serie = R.Serie AND T.NumReg = R.NumReg INNER JOIN "_s +
                  origine + u" WHERE X.CIG IS NOT NULL AND X.CIG <> '' AND R.Anno <= ?"_s;
    // The values follow the order of the placeholders, so the date is appended only together with
    // its condition.
    QVariantList binds{o.AnnoCorrente};
    if (o.DataAl.isValid()) {
        // DataReg may carry a time: the whole cut-off day counts.
        sql += u" AND T.DataReg < ?"_s;
        binds << QDateTime(o.DataAl.addDays(1), QTime(0, 0));
    }
    sql += u" GROUP BY X.CIG, "_s + fornitore + u", T.Anno, T.Serie, T.NumReg, T.DataReg"_s +
           u" ORDER BY T.Anno, T.Serie, T.NumReg"_s;
    // CIGs that differ only by surrounding blanks end up under the same trimmed key, with their
    // orders side by side.
    PerCIG r;
    db::Query q = c.query(sql, binds);
    while (q.next())
        r[q.text(0).trimmed()].push_back({tipo, int(q.integer(2)), int(q.integer(3)), int(q.integer(4)),
                                          int(q.integer(1)), q.date(5), q.amount(6)});
    return r;
}

// Meant for a single run: a second esegui() on the same object would load again and count the
// contracts of each supplier twice in gruppi_.
class Calcolo {
  public:
    Calcolo(db::Connection& c, const OpzioniImportiPagati& o) : c_(c), o_(o) {}

    // An id not found in the register is skipped and has no entry in the result, so the result can
    // be shorter than ids.
    EsitoImportiPagati esegui(const QVector<int>& ids) {
        leggi();
        bool precedenteMultiplo = false;
        QSet<QString> bloccantiDetti;
        for (int id : ids) {
            auto it = contratti_.constFind(id);
            if (it == contratti_.constEnd()) continue;
            Contratto k = *it;
            PagatoContratto p;
            p.IdCIG = k.IdCIG;
            p.CIG = k.CIG;
            p.DataInizio = k.DataInizio;
            p.DataUltimazione = k.DataUltimazione;
            try {
                // Several contracts of one supplier on a CIG block the dataset;
                // one CIG with several suppliers is a multiple CIG.
                const QHash<int, int> gruppi = gruppi_.value(k.CIG);
                // With supplier 7 on two contracts of the CIG and supplier 9 on one, 7 gives a
                // blocking message and the CIG is also multiple. The set keeps the message to one
                // per CIG and supplier, however many listed contracts share them. The message
                // alone does not stop the computation or the writes.
                for (auto g = gruppi.constBegin(); g != gruppi.constEnd(); ++g) {
                    if (g.value() > 1 && !bloccantiDetti.contains(k.CIG + u'|' + QString::number(g.key()))) {
                        bloccantiDetti.insert(k.CIG + u'|' + QString::number(g.key()));
                        esito_.ErroriBloccanti += u"Troppi contratti inseriti per il CIG "_s + k.CIG +
                                                  u" ["_s + nomeFornitore(g.key()) + u"]"_s + kCRLF;
                    }
                }
                const bool multiplo = gruppi.size() >= 2;
                // The first multiple contract of the list always finds precedenteMultiplo false,
                // so the flag is set there and is never reset.
                if (multiplo && !precedenteMultiplo) esito_.CIGMultipli = true;
                precedenteMultiplo = multiplo;

                if (!k.Manuale) {
                    // Only an empty start date is filled, with the date of the contract; a stored
                    // one is kept.
                    if (o_.AggiornaDate && k.DataCon.isValid() && !k.DataInizio.isValid())
                        p.DataInizio = k.DataCon;
                    if (!k.CIG.isEmpty()) {
                        // Besides reporting the gap, this keeps a zero Importo out of
                        // CalcolaPagatoContratto, which divides by it. When both amounts are
                        // missing only the first is reported.
                        if (k.Importo == Amount())
                            esito_.Anomalie +=
                                u"Importo del contratto non inserito per il CIG "_s + k.CIG + kCRLF;
                        else if (k.ImportoNetto == Amount())
                            esito_.Anomalie +=
                                u"Importo al netto IVA non inserito per il CIG "_s + k.CIG + kCRLF;
                        else
                            CalcolaPagatoContratto(k, multiplo, p);
                    }
                    p.Calcolato = true;
                    // Runs for every contract not entered by hand, also when the CIG is empty or
                    // an amount is missing; the paid amount written is then the zero that p
                    // started with.
                    c_.exec(
                        u"UPDATE ContrattiCIG SET ImportoLiquidato = ?, DataInizio = ?, DataUltimazione = ? "
                        u"WHERE IdCIG = ?"_s,
                        {QVariant::fromValue(p.ImportoLiquidato), data(p.DataInizio), data(p.DataUltimazione),
                         k.IdCIG});
                }
            } catch (const std::exception& e) {
                throw std::runtime_error(("CIG " + k.CIG + u": "_s).toStdString() + e.what());
            }
            esito_.Contratti.push_back(p);
        }
        return esito_;
    }

  private:
    // An invalid date is passed as an invalid QVariant, so an absent date is not written as a real
    // one.
    static QVariant data(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

    // Gives a text in every case: empty for code 0, the bare number when the supplier is no longer
    // in the table.
    QString nomeFornitore(int codice) {
        if (codice == 0) return {};
        db::Query q =
            c_.query(u"SELECT Categoria, Progressivo, RagSoc FROM CliFor WHERE Codice = ?"_s, {codice});
        if (!q.next()) return QString::number(codice);
        return claCliFor::RagSocEstesa(codice, q.text(0), int(q.integer(1)), q.text(2), QString(), false);
    }

    // A missing date never excludes a contract. With Anno and AnnoCorrente both 2023, one starting
    // in 2024 or completed in 2022 is left out; AttiviBis moves the start limit to 2024 and leaves
    // the completion limit alone.
    bool attivo(const Contratto& k) const {
        if (!o_.Attivi) return true;
        const int y = o_.Anno + (o_.AttiviBis ? 1 : 0);
        return (!k.DataInizio.isValid() || k.DataInizio.year() <= y) &&
               (!k.DataUltimazione.isValid() || k.DataUltimazione.year() >= o_.AnnoCorrente);
    }

    // Everything the computation reads, one statement per kind for all the contracts.
    void leggi() {
        // Reads the whole register, not just the requested ids, so a contract outside the list
        // still counts when deciding whether a CIG is multiple or blocked. The active filter sees
        // the stored dates, before any filling.
        db::Query q = c_.query(
            u"SELECT IdCIG, CIG, CliFor, Importo, ImportoNetto, CodIVA, flImpLiqManuale, DataCon, "
            u"DataInizio, "
            u"DataUltimazione FROM ContrattiCIG"_s);
        while (q.next()) {
            Contratto k{int(q.integer(0)),   int(q.integer(2)), q.text(1).trimmed(), q.amount(3), q.amount(4),
                        q.text(5).trimmed(), q.integer(6) != 0, q.date(7),           q.date(8),   q.date(9)};
            contratti_.insert(k.IdCIG, k);
            if (!k.CIG.isEmpty() && attivo(k)) ++gruppi_[k.CIG][k.CliFor];
        }
        const Dialect& d = c_.dialect();
        // A commitment not marked FlResiduo counts in full; a marked one counts only the rows
        // whose DataImp falls in a year after the row's Anno. For a marked row of 2022, a DataImp
        // in 2023 counts and one in 2022 gives 0. The ELSE 0 keeps the commitment in the result,
        // so its supplier is still checked.
        q = c_.query(
            u"SELECT I.CIG, I.Anno, I.NumReg, I.CliFor, "_s +
                d.sumExact(u"CASE WHEN COALESCE(I.FlResiduo, 0) = 0 OR "_s + d.year(u"R.DataImp"_s) +
                           u" > R.Anno THEN COALESCE(R.Impegnato, 0) ELSE 0 END"_s) +
                u" FROM Impegni I INNER JOIN ImpegniRighe R ON R.Anno = I.Anno AND R.NumReg = I.NumReg "
                u"WHERE I.CIG IS NOT NULL AND I.CIG <> '' AND I.Anno <= ? "
                u"GROUP BY I.CIG, I.Anno, I.NumReg, I.CliFor ORDER BY I.Anno, I.NumReg"_s,
            {o_.AnnoCorrente});
        while (q.next())
            impegni_[q.text(0).trimmed()].push_back(
                {int(q.integer(1)), int(q.integer(2)), int(q.integer(3)), q.amount(4)});
        q = db::Query();
        // When off, the entries and their orders stay unread and the computation relies on
        // commitments alone.
        documentiAttivi_ = claAbilitazioni().CIGLiquidazione();
        if (documentiAttivi_) {
            q = c_.query(
                u"SELECT CIG, Anno, NumReg, CliFor, TotDoc, TotIva, flSplitPayment FROM PrimaNotaTesta "
                u"WHERE CIG IS NOT NULL AND CIG <> '' AND Anno <= ? ORDER BY Anno, NumReg"_s,
                {o_.AnnoCorrente});
            while (q.next())
                documenti_[q.text(0).trimmed()].push_back({int(q.integer(1)), int(q.integer(2)),
                                                           int(q.integer(3)), q.amount(4), q.amount(5),
                                                           q.integer(6) != 0});
            q = db::Query();
        }
        for (bool daDocumenti : {false, true}) {
            if (daDocumenti && !documentiAttivi_) break;
            PerCIG& dest = daDocumenti ? ordiniDocumenti_ : ordiniImpegni_;
            dest = LeggiOrdini(c_, u"Mandati"_s, u"Mandato "_s, daDocumenti, o_);
            const PerCIG rev = LeggiOrdini(c_, u"Reversali"_s, u"Reversale "_s, daDocumenti, o_);
            // Collection orders are appended after the payment orders of the same CIG, which is
            // also the order of the payments list.
            for (auto it = rev.constBegin(); it != rev.constEnd(); ++it) dest[it.key()] += it.value();
        }
    }

    // One contract's paid amount, from the figures read.
    void CalcolaPagatoContratto(const Contratto& k, bool multiplo, PagatoContratto& p) {
        QString& segnalazioni = esito_.Segnalazioni[k.CIG];
        segnalazioni.clear();
        // Each message goes to two places: bare under its CIG, and with the CIG in front in the
        // general list.
        const auto messaggio = [&](const QString& t) {
            segnalazioni += t + kCRLF;
            esito_.Anomalie += u"CIG "_s + k.CIG + u": "_s + t + kCRLF;
        };
        // On a CIG with one supplier everything counts, even a record of another supplier, which
        // only causes a message. On a multiple CIG only the contract's own records and those
        // without a supplier count: for supplier 7, records of 7 and 0 are taken and those of 9
        // skipped.
        const auto delFornitore = [&](int cliFor) { return !multiplo || cliFor == 0 || cliFor == k.CliFor; };

        Amount C;
        for (const Impegno& i : impegni_.value(k.CIG)) {
            if (!delFornitore(i.CliFor)) continue;
            const QString n = QString::number(i.NumReg) + u'/' + QString::number(i.Anno);
            if (i.CliFor != 0 && i.CliFor != k.CliFor)
                messaggio(u"l'anagrafica sull'impegno n. "_s + n +
                          u" non corrisponde a quella sul contratto!"_s);
            else if (i.CliFor == 0 && multiplo)
                messaggio(u"anagrafica non inserta sull'impegno n. "_s + n +
                          u" in presenza di CIG multiplo!"_s);
            C += i.Impegnato;
        }
        // Only a message: unlike the liquidated total below, the committed total is not reduced to
        // the contract's amount.
        if (C > k.Importo)
            messaggio(u"l'importo impegnato ("_s + X(C) + u") è superiore all'importo ("_s + X(k.Importo) +
                      u") sul contratto!"_s);

        // L is the liquidated total, which may be capped below, V its VAT, and D the same total
        // left uncapped for the split-payment test at the end.
        Amount L, V, D;
        bool S = false, primo = true;
        QVector<Ordine> ordini;
        // Entries are used only when no committed amount counts. The orders are then taken from
        // the same origin, so the paid total is always compared with the records it was reached
        // through.
        if (C == Amount() && documentiAttivi_) {
            for (const Documento& doc : documenti_.value(k.CIG)) {
                if (!delFornitore(doc.CliFor)) continue;
                const QString n = QString::number(doc.NumReg);
                if (doc.CliFor == 0 && multiplo)
                    messaggio(u"anagrafica non inserita sulla liquidazione n. "_s + n +
                              u" in presenza di CIG multiplo!"_s);
                else if (doc.CliFor != 0 && doc.CliFor != k.CliFor)
                    messaggio(u"l'anagrafica sulla liquidazione n. "_s + n +
                              u" non corrisponde a quella sul contratto!"_s);
                L += doc.TotDoc;
                V += doc.TotIva;
                D += doc.TotDoc;
                // The split-payment mark is the first document's.
                if (primo) S = doc.Split;
                primo = false;
            }
            if (L > k.Importo) {
                messaggio(u"l'importo liquidato ("_s + X(L) + u") è superiore all'importo ("_s +
                          X(k.Importo) + u") sul contratto!"_s);
                L = k.Importo;
            }
            ordini = ordiniDocumenti_.value(k.CIG);
        } else {
            ordini = ordiniImpegni_.value(k.CIG);
        }

        Amount P;
        QDate ultimo;
        for (const Ordine& m : ordini) {
            // Stricter than the filter on commitments and entries: on a multiple CIG an order
            // without a supplier is skipped too.
            if (multiplo && m.CliFor != k.CliFor) continue;
            // Collection-order rows add to the paid amount too.
            P += m.Importo;
            // The latest date among the orders taken, a candidate for the completion date.
            if (m.DataReg.isValid() && (!ultimo.isValid() || m.DataReg > ultimo)) ultimo = m.DataReg;
            if (m.Importo != Amount())
                p.Pagamenti += m.Tipo + QString::number(m.NumReg) + u'/' + QString::number(m.Serie) + u'/' +
                               QString::number(m.Anno) + u" per "_s + X(m.Importo) + kCRLF;
        }
        // The paid total cannot exceed the committed one: with 1000 committed and 1200 paid, a
        // message is given and 1000 goes on. A zero total means nothing to compare with and sets
        // no cap. L is filled only when C is zero, so at most one of the two caps applies.
        if (C > Amount() && C < P) {
            messaggio(u"l'importo impegnato ("_s + X(C) + u") è inferiore all'importo pagato ("_s + X(P) +
                      u")!"_s);
            P = C;
        }
        if (L > Amount() && L < P) {
            messaggio(u"l'importo liquidato ("_s + X(L) + u") è inferiore all'importo pagato ("_s + X(P) +
                      u")!"_s);
            P = L;
        }

        // A full payment takes the contract's net as it is, without rounding. A partial one is
        // scaled in proportion: with 1220 gross and 1000 net, 610 paid gives 610 × 1000 / 1220 =
        // 500. CodIVA is not used as a rate; it only has to be present for the proportion to be
        // applied. Without it the net stays zero and the gross is noted for the user.
        Amount N;
        if (k.Importo == P) {
            N = k.ImportoNetto;
        } else if (!k.CodIVA.isEmpty()) {
            N = Globale::ArrotondaCentesimi(P.mulDiv(k.ImportoNetto, k.Importo, Rounding::HalfEven));
        } else {
            p.NotaLordo = u"Importo pagato lordo "_s + X(P);
            p.Attenzione = true;
        }
        // Recovers a net for split-payment entries when none was found above and the entries are
        // paid exactly in full. With a contract of 2440, no CodIVA and one entry of 1220 including
        // 220 of VAT, a payment of 1220 gives 1000. The gross note and the mark set above remain.
        if (P != Amount() && D == P && N == Amount() && S) N = P - V;

        p.ImportoLiquidato = N;
        // The completion date is filled only if the contract has none and is fully paid, by gross
        // or by net. The last order's date serves, unless its year is 1900 or earlier.
        if (o_.AggiornaDate && !k.DataUltimazione.isValid() && ultimo.isValid() && ultimo.year() > 1900 &&
            (P >= k.Importo || N >= k.ImportoNetto))
            p.DataUltimazione = ultimo;
    }

    db::Connection& c_;
    // Held by reference, so the options must outlive the object; Calcola uses it within a single
    // expression.
    const OpzioniImportiPagati& o_;
    EsitoImportiPagati esito_;
    QHash<int, Contratto> contratti_;
    QHash<QString, QHash<int, int>> gruppi_;  // per CIG, contracts per supplier
    QHash<QString, QVector<Impegno>> impegni_;
    QHash<QString, QVector<Documento>> documenti_;
    PerCIG ordiniImpegni_, ordiniDocumenti_;
    bool documentiAttivi_ = false;
};

}  // namespace

EsitoImportiPagati CalcolaImportiPagati::Calcola(db::Connection& c, const QVector<int>& IdCIG,
                                                 const OpzioniImportiPagati& o) {
    // Reading and writing share one transaction. An exception from esegui() skips the commit, so
    // the contracts updated before the failing one are not kept.
    db::Transaction t(c);
    EsitoImportiPagati e = Calcolo(c, o).esegui(IdCIG);
    t.commit();
    return e;
}
