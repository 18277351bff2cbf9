/*
 * Checks a correction, then carries it through journal, orders and document in one transaction.
 * Controlla loads the document into doc_ and reports; SalvaModifica reloads it, changes the party
 * first and the row's accounts second, while SalvaModificaLiquidazione changes only a party and
 * leaves doc_ alone. Helpers refuse by throwing Stop, which unwinds the transaction before the
 * user is told anything. Each step adds a line to Log, which concludi writes once the commit has
 * succeeded. The private methods rely on anno_, and modificaConti also on vecchio_ and
 * controllaTotali_, being set beforehand.
 */
#include "commitments/ModificaImpAcc.h"

#include "body/ErroreComune.h"
#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "charts/claPdcEP.h"
#include "commitments/CelleImpAcc.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/ServiziCollegati.h"
#include "commitments/claAccRiga.h"
#include "commitments/claImpRiga.h"
#include "common/db/Db.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <QSet>
#include <QVector>

using namespace Qt::StringLiterals;

namespace {

using celle_impacc::kCrLf;

// A number as the log writes it: one blank before a positive number.
QString str(qint64 n) {
    // 12 becomes " 12" and 0 becomes " 0", while -3 stays "-3".
    return n < 0 ? QString::number(n) : u" "_s + QString::number(n);
}

// One row of PrimaNotaFin: the entry, the row in it, its present party and its amount.
struct RigaFin {
    int NumReg = 0, Riga = 0, CliFor = 0;
    Amount Importo;
};

// Copies the whole result before returning, so callers can update the same journal rows while they
// loop with no query still open on them. The SQL must select NumReg, Riga, CliFor and Importo.
QVector<RigaFin> righeFin(db::Connection& c, const QString& sql, const QVariantList& valori) {
    QVector<RigaFin> r;
    db::Query q = c.query(sql, valori);
    while (q.next())
        r.push_back({q.toInt(u"NumReg"_s), q.toInt(u"Riga"_s), q.toInt(u"CliFor"_s), q.amount(u"Importo"_s)});
    return r;
}

}  // namespace

// The document works on the same connection as the direct queries, so its save falls inside the
// transaction opened here. The connection must outlive this object.
ModificaImpAcc::ModificaImpAcc(Lato lato, db::Connection& c)
    : lato_(lato), d_(DatiLato(lato)), c_(c), doc_(lato, &c) {}

// Missing accounts refuse at once through Errore, while missing centres and lack of availability
// pile up in Problemi. The document it loads stays in doc_, and carica later uses its stamp.
ModificaImpAcc::Verifica ModificaImpAcc::Controlla(const DatiModifica& d) {
    Verifica v;
    anno_ = Globale::Run().AnnoCorrente;
    if (!doc_.Carica(anno_, d.NumReg)) {
        v.Errore = d_.nome + QString::number(d.NumReg) + u" inesistente"_s;
        return v;
    }
    const claEsercizio& es = Globale::Esercizio();
    const bool riga = d.Progressivo > 0;
    // An invalid row, when the number is not in the document, makes the availability check below
    // be skipped.
    const GridRow r = riga ? doc_.Riga(d.Progressivo) : GridRow();
    if (riga) {
        if (d.Tipo.isEmpty() || d.Capitolo == 0) {
            v.Errore = u"Inserire il Piano dei Conti finanziario!"_s;
            return v;
        }
        if (d.Partita == 0) {
            v.Errore = u"Inserire il Piano dei Conti economico/patrimoniale!"_s;
            return v;
        }
        if (es.GestCdR && d.CodCdR == 0) v.Problemi += u"Inserire il Centro di Responsabilità!"_s + kCrLf;
        if (es.GestUPB && d.CodUPB == 0) v.Problemi += u"Inserire l'Unità Previsionale di Base!"_s + kCrLf;
        // Documents marked FlResiduo are not checked for availability.
        if (!doc_.Testa.FlResiduo && r.isValid()) {
            // A null code counts as 0, so a row without a centre matches a correction whose CodCdR
            // is 0.
            const auto intero = [&](const QString& k) {
                return r.value(k).isNull() ? 0 : r.value(k).toInt();
            };
            const Amount importo = GridBuffer::amountOf(r.value(doc_.colonnaImporto()));
            // The amount the row already holds counts only while it stays on the
            // same account, centre and unit; a moved row is checked in full.
            const bool stesso = r.value(u"Tipo"_s).toString() == d.Tipo && intero(u"Titolo"_s) == d.Titolo &&
                                intero(u"Categoria"_s) == d.Categoria &&
                                intero(u"Capitolo"_s) == d.Capitolo && intero(u"Voce"_s) == d.Voce &&
                                (!es.GestCdR || intero(u"CodCdR"_s) == d.CodCdR) &&
                                (!es.GestUPB || intero(u"CodUPB"_s) == d.CodUPB);
            const QDate data = r.value(doc_.colonnaData()).toDate();
            claGestFin gf;
            // For a row of 100, the last argument is 100 if it stays where it is and zero if it
            // moves.
            const QString disp =
                gf.ControllaPrevImpAcc(importo, d.Tipo, d.Titolo, d.Categoria, d.Capitolo, d.Voce,
                                       data.isValid() ? data.toString(u"dd/MM/yyyy"_s) : QString(), d.CodCdR,
                                       d.CodUPB, stesso ? importo : Amount());
            // Adds the line end only when the text lacks one, so that each finding ends with CR LF
            // whichever form comes back.
            if (!disp.isEmpty()) v.Problemi += disp.endsWith(kCrLf) ? disp : disp + kCrLf;
        }
    }
    // What the row (the document) liquidated needs a party.
    Amount liquidato;
    // Index 2 is the liquidated (registered) stage. A header correction adds it up over the top
    // rows of the document, a row correction takes its own row alone.
    if (riga)
        liquidato = GridBuffer::amountOf(r.value(d_.importi[2]));
    else
        for (const GridRow& x : doc_.Righe.topRows())
            liquidato += GridBuffer::amountOf(x.value(d_.importi[2]));
    // Having no party is accepted as long as nothing is liquidated. Otherwise this is a refusal,
    // and the findings are dropped because a refusal leaves nothing to confirm.
    if (d.CliForNuovo == 0 && liquidato > Amount()) {
        v.Errore = u"Inserire l'Anagrafica"_s;
        v.Problemi.clear();
    }
    return v;
}

void ModificaImpAcc::carica(int NumReg) {
    const bool tenuto = !doc_.FlNuovo && doc_.Testa.Anno == anno_ && doc_.Testa.NumReg == NumReg;
    // Taken before Carica replaces the held copy. Putting it back makes the save compare against
    // the copy the checks read, so a change stored between check and confirmation is noticed
    // instead of being hidden by this second reading.
    const qint64 letta = doc_.Revisione();
    if (!doc_.Carica(anno_, NumReg)) throw Stop{d_.nome + QString::number(NumReg) + u" inesistente"_s};
    if (tenuto) doc_.ImpostaRevisione(letta);
}

void ModificaImpAcc::salvaDocumento() {
    QString msg;
    // Thrown rather than returned, so that the callers need no test and the journal and order
    // changes already made are undone too.
    if (!doc_.SalvaCorrezione(msg)) throw Stop{msg};
}

// Changes the party of a single journal row. The calls that replace the party of a whole entry
// pass row 0 and do not come through here.
void ModificaImpAcc::cliForPN(int NumReg, int Riga, int vecchio, int nuovo, const QString& tipo, int numDoc) {
    // The Stop is empty because the journal routine has already told the user why it refused.
    if (!Collegati::ModificaPnCliFor(NumReg, Riga, vecchio, nuovo, true, tipo, numDoc)) throw Stop{};
    riga(u"Aggiornata l'anagrafica sulla registrazione di PrimaNota nr. "_s + str(NumReg) + u" ("_s +
         QString::number(Riga) + u")"_s);
}

// Returns false after a refusal or an exception, with the transaction rolled back and the held
// document emptied, so the next correction starts from a fresh reading.
bool ModificaImpAcc::SalvaModifica(const DatiModifica& d) {
    Log.clear();
    anno_ = Globale::Run().AnnoCorrente;
    try {
        // Declared inside the try, so it is destroyed, and an uncommitted correction rolled back,
        // before a catch block opens a message. No lock is then held while the user reads.
        db::Transaction t(c_);
        // The old party comes from the table, with the dialect's locking clause, because
        // modificaCliFor needs it to find the journal rows that still carry it.
        db::Query testa = c_.query(u"SELECT CliFor FROM "_s + d_.testa + u" WHERE Anno = ? AND NumReg = ?"_s +
                                       c_.dialect().forUpdate(),
                                   {anno_, d.NumReg});
        // A missing header gives 0 here and is refused by carica just below.
        const int vecchio = testa.next() ? testa.toInt(u"CliFor"_s) : 0;
        // Assigning an empty query lets go of the result before the other statements run on this
        // connection.
        testa = db::Query();
        carica(d.NumReg);
        const bool cliForCambiato = vecchio != d.CliForNuovo;
        if (cliForCambiato) modificaCliFor(d, vecchio);
        if (d.Progressivo > 0) {
            db::Query r = c_.query(u"SELECT Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB FROM "_s +
                                       d_.righe + u" WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
                                   {anno_, d.NumReg, d.Progressivo});
            if (r.next()) {
                const claEsercizio& es = Globale::Esercizio();
                const bool contoCambiato = r.text(u"Tipo"_s) != d.Tipo || r.toInt(u"Titolo"_s) != d.Titolo ||
                                           r.toInt(u"Categoria"_s) != d.Categoria ||
                                           r.toInt(u"Capitolo"_s) != d.Capitolo ||
                                           r.toInt(u"Voce"_s) != d.Voce;
                // Centre and unit count as changed only if the year manages them, so a leftover
                // code in a year without them does not start a rewrite.
                const bool cdrCambiato = es.GestCdR && r.toInt(u"CodCdR"_s) != d.CodCdR;
                const bool upbCambiato = es.GestUPB && r.toInt(u"CodUPB"_s) != d.CodUPB;
                // The stored accounts are kept aside because the journal and cost-centre rows
                // still carry them: modificaConti searches by the old values and writes the new
                // ones.
                DatiModifica vecchia;
                vecchia.Tipo = r.text(u"Tipo"_s);
                vecchia.Titolo = r.toInt(u"Titolo"_s);
                vecchia.Categoria = r.toInt(u"Categoria"_s);
                vecchia.Capitolo = r.toInt(u"Capitolo"_s);
                vecchia.Voce = r.toInt(u"Voce"_s);
                vecchia.CodCdR = r.toInt(u"CodCdR"_s);
                vecchia.CodUPB = r.toInt(u"CodUPB"_s);
                r = db::Query();
                if (contoCambiato || cdrCambiato || upbCambiato) {
                    vecchio_ = vecchia;
                    // When only the centre or the unit changes, this is false and modificaConti
                    // accepts journal rows that do not add up to the financial row.
                    controllaTotali_ = cliForCambiato || contoCambiato;
                    modificaConti(d);
                }
            }
        }
        t.commit();
    } catch (const Stop& s) {
        // What the held document took in was rolled back with the rest.
        doc_.Nuovo();
        dici(s);
        return false;
    } catch (const std::exception& e) {
        doc_.Nuovo();
        Fiscali::ErroreComune(e);
        return false;
    }
    // Reached only after the commit, so a correction that was rolled back is neither logged nor
    // announced as done.
    concludi();
    return true;
}

// Journal entries go first, then the orders, then the header. For a header correction, the entry
// already replaced is handed to ordini so that it is not replaced twice.
void ModificaImpAcc::modificaCliFor(const DatiModifica& d, int vecchio) {
    const bool testa = d.Progressivo == 0;
    // 1. The journal financial rows of the record (of the row, or carrying the old party).
    QString sql = u"SELECT NumReg, Riga, CliFor, Importo FROM PrimaNotaFin WHERE Anno = ? AND "_s +
                  d_.annoRif + u" = ? AND "_s + d_.numRif + u" = ?"_s;
    QVariantList valori{anno_, anno_, d.NumReg};
    if (testa) {
        // Under a header, rows with a party of their own are left alone: only those that still
        // have the old one are selected.
        sql += u" AND CliFor = ?"_s;
        valori << vecchio;
    } else {
        sql += u" AND "_s + d_.progRif + u" = ?"_s;
        valori << d.Progressivo;
    }
    sql += u" ORDER BY NumReg, Riga"_s;
    // Stays 0 for a row correction, where each journal row is changed by itself.
    int entrata = 0;
    for (const RigaFin& f : righeFin(c_, sql, valori)) {
        if (testa) {
            // The party of the whole entry is replaced at once: one entry only.
            if (!Collegati::ModificaPnCliFor(f.NumReg, 0, f.CliFor, d.CliForNuovo, true, {}, 0)) throw Stop{};
            riga(u"Aggiornata l'anagrafica sulla registrazione di PrimaNota nr. "_s + str(f.NumReg) +
                 u" ("_s + QString::number(f.Riga) + u")"_s);
            entrata = f.NumReg;
            break;
        }
        cliForPN(f.NumReg, f.Riga, f.CliFor, d.CliForNuovo);
    }
    // 2., 3. The orders of the record: its own side's first.
    const bool primaReversali = lato_ == Lato::Accertamenti;
    ordini(primaReversali, d, vecchio, entrata);
    ordini(!primaReversali, d, vecchio, entrata);
    // 4. The header.
    doc_.Testa.CliFor = d.CliForNuovo;
    salvaDocumento();
    riga(u"Aggiornata l'anagrafica sull'"_s + (lato_ == Lato::Impegni ? u"Impegno"_s : u"Accertamento"_s) +
         u" nr."_s + str(d.NumReg));
}

// Gives the new party to the orders of one kind that refer to the record, and to the journal
// entries tied to them. It runs once for payment and once for collection orders, since rows of
// either kind can point to either side.
void ModificaImpAcc::ordini(bool reversali, const DatiModifica& d, int vecchio, int entrata) {
    const QString testaOrd = reversali ? u"Reversali"_s : u"Mandati"_s;
    const QString righeOrd = testaOrd + u"Righe"_s;
    QString sql = u"SELECT DISTINCT Anno, Serie, NumReg FROM "_s + righeOrd + u" WHERE Anno = ? AND "_s +
                  d_.annoRif + u" = ? AND "_s + d_.numRif + u" = ?"_s;
    QVariantList valori{anno_, anno_, d.NumReg};
    // Without a row number, orders on any row of the record are taken.
    if (d.Progressivo != 0) {
        sql += u" AND "_s + d_.progRif + u" = ?"_s;
        valori << d.Progressivo;
    }
    struct Ordine {
        int Anno, Serie, NumReg;
    };
    // The list is read in full and the query closed by the inner block before the loop starts to
    // update orders.
    QVector<Ordine> elenco;
    {
        db::Query q = c_.query(sql + u" ORDER BY Anno, Serie, NumReg"_s, valori);
        while (q.next()) elenco.push_back({q.toInt(u"Anno"_s), q.toInt(u"Serie"_s), q.toInt(u"NumReg"_s)});
    }
    for (const Ordine& o : elenco) {
        // a. An order that also settles other records is not changed.
        db::Query tutte = c_.query(u"SELECT "_s + d_.annoRif + u", "_s + d_.numRif + u" FROM "_s + righeOrd +
                                       u" WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s,
                                   {o.Anno, o.Serie, o.NumReg});
        while (tutte.next()) {
            // While commitment 12 is corrected, an order with rows for 12 and 15 stops here. The
            // whole correction is lost, including orders already changed in earlier rounds.
            if (tutte.toInt(d_.annoRif) != anno_ || tutte.toInt(d_.numRif) != d.NumReg) {
                throw Stop{u"Attenzione, l'"_s + (lato_ == Lato::Impegni ? u"Impegno"_s : u"Accertamento"_s) +
                           u" è presente in "_s + (reversali ? u"una Reversale"_s : u"un Mandato"_s) +
                           u" contenente diversi Impegni/Accertamenti!"_s + kCrLf +
                           u"Impossibile modificarlo!"_s};
            }
        }
        tutte = db::Query();
        // b. The order's party.
        parteOrdine(reversali, o.Anno, o.Serie, o.NumReg, d.CliForNuovo);
        // c. The journal entries that pay (collect) the order.
        const QString l = reversali ? u"R"_s : u"M"_s;
        // The letter picks the reference columns: AnnoM, SerieM and Mandato for a payment order,
        // AnnoR, SerieR and Reversale for a collection order.
        const QVector<RigaFin> fin =
            righeFin(c_,
                     u"SELECT NumReg, Riga, CliFor, Importo FROM PrimaNotaFin WHERE Anno = ? AND Anno"_s + l +
                         u" = ? AND Serie"_s + l + u" = ? AND "_s +
                         (reversali ? u"Reversale"_s : u"Mandato"_s) + u" = ? ORDER BY NumReg, Riga"_s,
                     {anno_, o.Anno, o.Serie, o.NumReg});
        // With an old party, the first entry found is replaced as a whole, unless modificaCliFor
        // has already done it. An order with no entry needs nothing more.
        if (vecchio != 0) {
            if (fin.isEmpty() || fin.first().NumReg == entrata) continue;
            const RigaFin& f = fin.first();
            if (!Collegati::ModificaPnCliFor(f.NumReg, 0, f.CliFor, d.CliForNuovo, true, l, o.NumReg))
                throw Stop{};
            riga(u"Aggiornata l'anagrafica sulla registrazione di PrimaNota nr. "_s + str(f.NumReg) +
                 u" ("_s + QString::number(f.Riga) + u")"_s);
        } else {
            // With no old party to replace, each row is given the new one separately.
            for (const RigaFin& f : fin) cliForPN(f.NumReg, f.Riga, f.CliFor, d.CliForNuovo);
        }
    }
}

void ModificaImpAcc::parteOrdine(bool reversali, int anno, int serie, int numReg, int cliFor) {
    // The flag is turned round: the called routine takes true for a payment order, while reversali
    // is true for a collection order.
    if (!Collegati::ImpostaAnagraficaOrdine(c_, !reversali, anno, serie, numReg, cliFor)) throw Stop{};
    riga((reversali ? u"Aggiornata la Reversale n."_s : u"Aggiornato il Mandato n."_s) + str(numReg) +
         u" Serie "_s + str(serie));
}

// Finds the journal rows by the old accounts in vecchio_, writes the new ones, and compares totals
// to be sure the right rows were found. Only then does it change the document's row and have its
// stored totals worked out again.
void ModificaImpAcc::modificaConti(const DatiModifica& d) {
    const claEsercizio& es = Globale::Esercizio();
    const bool impegni = lato_ == Lato::Impegni;
    const DatiModifica& v = vecchio_;
    claPdcEP ep;
    // Whether the new economic account takes cost-centre movements. An account that is not found
    // counts as one that does not.
    const bool epCdC =
        ep.Cerca(d.Mastro, d.Conto, d.Partita, &c_) == claPdcEP::EsitoCerca::Trovato && ep.FlMovCdC;
    // Commitments look for cost-centre rows even if the new account takes none, because the old
    // rows must then be deleted. Assessments look only when the new account takes them.
    const bool centri = impegni ? (es.GestCdC || es.GestCdR || es.GestUPB)
                                : (es.GestCdC && (es.GestCdR || es.GestUPB) && epCdC);
    // 1. Each financial row on the row, with the journal rows of its entry.
    const QVector<RigaFin> fin = righeFin(
        c_,
        u"SELECT NumReg, Riga, CliFor, Importo FROM PrimaNotaFin WHERE Anno = ? AND "_s + d_.annoRif +
            u" = ? AND "_s + d_.numRif + u" = ? AND "_s + d_.progRif + u" = ? ORDER BY NumReg, Riga"_s,
        {anno_, anno_, d.NumReg, d.Progressivo});
    for (const RigaFin& f : fin) {
        // T is the net of the journal rows and C that of the cost-centre rows. Both start again at
        // zero for each financial row and are compared with its amount.
        Amount T, C;
        struct RigaPN {
            int Riga, Mastro, Conto, Partita;
            QString Segno;
            Amount Importo;
        };
        QVector<RigaPN> righe;
        {
            db::Query q = c_.query(
                u"SELECT Riga, Mastro, Conto, Partita, Segno, Importo FROM PrimaNotaRighe WHERE Anno = ? AND "
                u"NumReg = ? AND FlMovFin <> 0 AND Tipo = ? AND Titolo = ? AND Categoria = ? AND Capitolo = "
                u"? "
                u"AND Voce = ? ORDER BY Riga"_s +
                    c_.dialect().forUpdate(),
                {anno_, f.NumReg, v.Tipo, v.Titolo, v.Categoria, v.Capitolo, v.Voce});
            while (q.next())
                righe.push_back({q.toInt(u"Riga"_s), q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s),
                                 q.toInt(u"Partita"_s), q.text(u"Segno"_s), q.amount(u"Importo"_s)});
        }
        // Suppose a commitment has financial rows of 100 and 50 in one entry, over debit rows of
        // 100 and 50. The first round moves the 100 and stops. If the financial account changes,
        // the second round's query no longer finds that row and takes the 50.
        for (const RigaPN& r : righe) {
            const bool dare = r.Segno == u"D";
            const bool avere = r.Segno == u"A";
            // Commitments add debits and subtract credits, assessments the reverse. For a
            // commitment of 100, a debit of 120 gives 120 and a credit of 20 brings it to 100.
            if (impegni ? dare : avere) T = T + r.Importo;
            if (impegni ? avere : dare) T = T - r.Importo;
            if (centri) {
                // The cost-centre rows of the journal row: commitments find them by
                // the row's old economic account, assessments by the new one.
                QString sql =
                    u"SELECT Riga, Segno, Importo FROM PrimaNotaCdC WHERE Anno = ? AND NumReg = ? AND Mastro "
                    u"= ? "
                    u"AND Conto = ? AND Partita = ?"_s;
                QVariantList valori{anno_, f.NumReg};
                if (impegni)
                    valori << r.Mastro << r.Conto << r.Partita;
                else
                    valori << d.Mastro << d.Conto << d.Partita;
                // The filters use the old centre and unit, which the cost-centre rows still carry
                // at this point.
                if (es.GestCdR) {
                    sql += u" AND CodCdR = ?"_s;
                    valori << v.CodCdR;
                }
                if (es.GestUPB) {
                    sql += u" AND CodUPB = ?"_s;
                    valori << v.CodUPB;
                }
                struct RigaCdC {
                    int Riga;
                    QString Segno;
                    Amount Importo;
                };
                QVector<RigaCdC> cdc;
                {
                    db::Query q = c_.query(sql + u" ORDER BY Riga"_s + c_.dialect().forUpdate(), valori);
                    while (q.next())
                        cdc.push_back({q.toInt(u"Riga"_s), q.text(u"Segno"_s), q.amount(u"Importo"_s)});
                }
                for (const RigaCdC& x : cdc) {
                    // Only commitments get here with an account that takes no cost centres. The
                    // deleted rows do not count in C, and the comparison of C below is off in that
                    // case.
                    if (!epCdC) {
                        Collegati::PrimaNota().EliminaRigaCdC(c_, anno_, f.NumReg, x.Riga);
                        continue;
                    }
                    // Each cost-centre row counts with its own share of the journal row.
                    if (x.Segno == (impegni ? u"D"_s : u"A"_s)) C = C + x.Importo;
                    if (x.Segno == (impegni ? u"A"_s : u"D"_s)) C = C - x.Importo;
                    // Only the parts to be changed are filled in. Assessment rows were found by
                    // the new economic account, so just their centre and unit are set.
                    RipartizioneRigaPN quota;
                    if (es.GestCdR) quota.CodCdR = d.CodCdR;
                    if (es.GestUPB) quota.CodUPB = d.CodUPB;
                    if (impegni) quota.ContoEconomico = ContoRigaPN{{}, d.Mastro, d.Conto, d.Partita};
                    Collegati::PrimaNota().ImpostaRigaCdC(c_, anno_, f.NumReg, x.Riga, quota);
                }
            }
            // The rows were copied before the loop, so moving one off the old account does not
            // disturb the walk.
            Collegati::PrimaNota().ImpostaContoRiga(
                c_, anno_, f.NumReg, r.Riga,
                ContoRigaPN{ContoRigaPN::ContoFinanziario{d.Tipo, d.Titolo, d.Categoria, d.Capitolo, d.Voce},
                            d.Mastro, d.Conto, d.Partita});
            // Commitments: the rows that make up the financial row's amount, no more.
            if (impegni && T == f.Importo) break;
        }
        // If the amount is 100 and the rows found add up to 60, the wrong rows may have been
        // touched, so everything is undone. No rows at all leave T at zero and stop here too,
        // unless the amount is zero.
        if (controllaTotali_ && T != f.Importo) {
            throw Stop{
                u"Attenzione: impossibile determinare le righe da modificare sulla registrazione n. "_s +
                QString::number(f.NumReg) + kCrLf + u"Modifica annullata!"_s};
        }
        bool controllaCentri = es.GestCdC && epCdC;
        if (!impegni) {
            // Assessments check by the economic account recorded on the financial row.
            db::Query q = c_.query(
                u"SELECT Mastro, Conto, Partita FROM PrimaNotaFin WHERE Anno = ? AND NumReg = ? AND Riga = ?"_s,
                {anno_, f.NumReg, f.Riga});
            claPdcEP epF;
            // q.next() is tested first, so the columns are read only if the row exists.
            controllaCentri = q.next() && es.GestCdC && (es.GestCdR || es.GestUPB) &&
                              epF.Cerca(q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s), q.toInt(u"Partita"_s),
                                        &c_) == claPdcEP::EsitoCerca::Trovato &&
                              epF.FlMovCdC;
        }
        if (controllaCentri && C != f.Importo) {
            throw Stop{
                u"Attenzione: impossibile determinare i centri di costo da modificare sulla registrazione n. "_s +
                QString::number(f.NumReg) + kCrLf + u"Modifica annullata!"_s};
        }
        // Holds the values to write, and hides the list of the same name inside the loop body. The
        // party is set for assessments only.
        RipartizioneRigaPN fin;
        if (es.GestCdR) fin.CodCdR = d.CodCdR;
        if (es.GestUPB) fin.CodUPB = d.CodUPB;
        if (!impegni) fin.CliFor = d.CliForNuovo;
        Collegati::PrimaNota().ImpostaRigaFin(c_, anno_, f.NumReg, f.Riga, fin);
        riga((impegni ? u"Aggiornata la registrazione di PrimaNota nr."_s
                      : u"Aggiornata la registrazione di PrimaNota nr. "_s) +
             str(f.NumReg) + u" ("_s + QString::number(f.Riga) + u")"_s);
    }
    // 2. The row itself.
    GridRow conto = doc_.Riga(d.Progressivo);
    // From here on the change goes through the held document, so its stale-copy check covers the
    // row as well.
    if (!conto.isValid()) throw Stop{d_.nome + QString::number(d.NumReg) + u" inesistente"_s};
    (void)conto.setValue(u"Tipo"_s, d.Tipo);
    (void)conto.setValue(u"Titolo"_s, d.Titolo);
    (void)conto.setValue(u"Categoria"_s, d.Categoria);
    (void)conto.setValue(u"Capitolo"_s, d.Capitolo);
    (void)conto.setValue(u"Voce"_s, d.Voce);
    // A code of 0 means none and is stored as null.
    if (es.GestCdR) (void)conto.setValue(u"CodCdR"_s, d.CodCdR != 0 ? QVariant(d.CodCdR) : QVariant());
    if (es.GestUPB) (void)conto.setValue(u"CodUPB"_s, d.CodUPB != 0 ? QVariant(d.CodUPB) : QVariant());
    salvaDocumento();
    riga((impegni ? u"Aggiornato l'Impegno n."_s : u"Aggiornato l'Accertamento n."_s) + str(d.NumReg));
    // 3. Its stored totals.
    std::unique_ptr<RigaImpAcc> r;
    if (impegni)
        r = std::make_unique<claImpRiga>();
    else
        r = std::make_unique<claAccRiga>();
    // Comes after the save because it receives only the keys of the row, not the held document
    // with its new values.
    const RigaImpAcc::EsitoElabora e = r->Elabora(anno_, d.NumReg, d.Progressivo, true);
    if (e == RigaImpAcc::EsitoElabora::Incoerente) {
        // Shown as a warning with the text of the calculation, yet it undoes the correction like
        // any other refusal. The Errore outcome below carries no text.
        throw Stop{r->MsgErr, true};
    }
    if (e == RigaImpAcc::EsitoElabora::Errore) throw Stop{};
}

// Corrects the party of one journal row and of the orders that settle it. If the party is already
// the new one, no row is touched.
bool ModificaImpAcc::SalvaModificaLiquidazione(const DatiLiquidazione& d) {
    Log.clear();
    anno_ = Globale::Run().AnnoCorrente;
    try {
        db::Transaction t(c_);
        db::Query l =
            c_.query(u"SELECT CliFor FROM PrimaNotaFin WHERE Anno = ? AND NumReg = ? AND Riga = ?"_s,
                     {anno_, d.NumRegPN, d.Riga});
        const int cliForL = l.next() ? l.toInt(u"CliFor"_s) : 0;
        l = db::Query();
        if (cliForL != d.CliForNuovo) {
            // The journal row is changed before the orders are examined, which is why
            // ordiniLiquidazione must accept the new party beside the old one.
            cliForPN(d.NumRegPN, d.Riga, cliForL, d.CliForNuovo);
            ordiniLiquidazione(false, d, cliForL);
            ordiniLiquidazione(true, d, cliForL);
        }
        t.commit();
    } catch (const Stop& s) {
        dici(s);
        return false;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
    concludi();
    return true;
}

// Narrower than ordini: an order is taken only if one of its rows names both this row of the
// record and this journal entry.
void ModificaImpAcc::ordiniLiquidazione(bool reversali, const DatiLiquidazione& d, int cliForL) {
    const QString testaOrd = reversali ? u"Reversali"_s : u"Mandati"_s;
    const QString righeOrd = testaOrd + u"Righe"_s;
    struct Ordine {
        int Anno, Serie, NumReg;
    };
    QVector<Ordine> elenco;
    {
        db::Query q =
            c_.query(u"SELECT DISTINCT Anno, Serie, NumReg FROM "_s + righeOrd + u" WHERE Anno = ? AND "_s +
                         d_.annoRif + u" = ? AND "_s + d_.numRif + u" = ? AND "_s + d_.progRif +
                         u" = ? AND AnnoPN = ? AND NumRegPN = ? ORDER BY Anno, Serie, NumReg"_s,
                     {anno_, anno_, d.NumReg, d.Progressivo, d.AnnoPN, d.NumRegPN});
        while (q.next()) elenco.push_back({q.toInt(u"Anno"_s), q.toInt(u"Serie"_s), q.toInt(u"NumReg"_s)});
    }
    for (const Ordine& o : elenco) {
        // The left join keeps order rows without a journal entry, so their record is still
        // checked. It matches on the entry, not on its row, so an order row comes back once for
        // each financial row of that entry and every party in it is tested.
        db::Query tutte = c_.query(
            u"SELECT "_s + righeOrd + u"."_s + d_.annoRif + u" AS AnnoRif, "_s + righeOrd + u"."_s +
                d_.numRif + u" AS NumRif, PrimaNotaFin.CliFor FROM "_s + righeOrd +
                u" LEFT JOIN PrimaNotaFin ON ("_s + righeOrd + u".NumRegPN = PrimaNotaFin.NumReg) AND ("_s +
                righeOrd + u".AnnoPN = PrimaNotaFin.Anno) WHERE "_s + righeOrd + u".Anno = ? AND "_s +
                righeOrd + u".Serie = ? AND "_s + righeOrd + u".NumReg = ?"_s,
            {o.Anno, o.Serie, o.NumReg});
        while (tutte.next()) {
            const int parte = tutte.toInt(u"CliFor"_s);
            // With old party 7 and new party 9, rows with 7 or 9 pass, since the corrected row
            // already has 9, and a row with 5 stops the correction.
            if (tutte.toInt(u"AnnoRif"_s) != anno_ || tutte.toInt(u"NumRif"_s) != d.NumReg ||
                (parte != cliForL && parte != d.CliForNuovo)) {
                throw Stop{u"Attenzione, l'Impegno è presente "_s +
                           (reversali ? u"nella Reversale "_s : u"nel Mandato "_s) +
                           QString::number(o.NumReg) + u" contenente diversi Impegni/Accertamenti!"_s +
                           kCrLf + u"Impossibile modificarlo!"_s};
            }
        }
        tutte = db::Query();
        parteOrdine(reversali, o.Anno, o.Serie, o.NumReg, d.CliForNuovo);
        const QString l = reversali ? u"R"_s : u"M"_s;
        // Each row passes its own current party as the old one, because some may already have the
        // new party.
        for (const RigaFin& f :
             righeFin(c_,
                      u"SELECT NumReg, Riga, CliFor, Importo FROM PrimaNotaFin WHERE Anno = ? AND Anno"_s +
                          l + u" = ? AND Serie"_s + l + u" = ? AND "_s +
                          (reversali ? u"Reversale"_s : u"Mandato"_s) + u" = ? ORDER BY NumReg, Riga"_s,
                      {anno_, o.Anno, o.Serie, o.NumReg}))
            cliForPN(f.NumReg, f.Riga, f.CliFor, d.CliForNuovo);
    }
}

// Called from the catch blocks, when the transaction is already closed. An empty text means the
// user has been told, so no second message appears.
void ModificaImpAcc::dici(const Stop& s) {
    if (s.errore.isEmpty()) return;
    if (s.avviso)
        Seams::prompt().warning(s.errore);
    else
        Seams::prompt().error(s.errore);
}

// The side decides under which log heading the collected lines are stored.
void ModificaImpAcc::concludi() {
    Globale::ScriviLog(lato_ == Lato::Impegni ? Globale::LogImpegni : Globale::LogAccertamenti, Log);
    Seams::prompt().info(u"Modifiche registrate correttamente"_s);
}
