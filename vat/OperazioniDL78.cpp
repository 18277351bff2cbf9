/*
 * Gathers one year's VAT entries into operations of a list, choosing for each its record type, key
 * date and number, signs and contract total. testeDellAnno reads the heads and merges their VAT
 * sums, contrattiDelleTeste adds the contract totals, and CaricaOperazioniDL78 then walks the
 * heads. Credit notes need a further query for the invoice they refer to, run inside that walk, so
 * the heads must be in memory by then. Problems skip an entry and let the walk continue, a refused
 * operation ends it, and AggOperazioni runs last, on a complete list.
 */
#include "vat/OperazioniDL78.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "vat/ElenchiIva.h"
#include "vat/FineRiga.h"
#include "vat/claElencoIvaDL78.h"

#include <QCoreApplication>
#include <QHash>
#include <QVector>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One entry with what the walk needs from other tables already resolved. anagrafica false means
// that no party was found, and the two codes are then empty.
struct TestaDL78 {
    qint32 NumReg = 0;
    QDate DataReg;
    bool nota = false;     // TipProt "N": a credit note
    bool cliente = false;  // FlagCF "C"
    bool anagrafica = false;
    qint32 CliFor = 0;
    QString CodFisc, Piva;
    bool FlElencoCF = false;
    int CodDL78 = 0;
    qint32 Contratto = 0;
    QString NumDoc, NumRif;
    qint64 DataRif = 0;
    Amount imponibile, imposta;  // over the VAT rows whose code the communication counts
};

}  // namespace
// Moved as bytes when the list of entries grows.
Q_DECLARE_TYPEINFO(TestaDL78, Q_RELOCATABLE_TYPE);
namespace {

// The totals of one contract over its entries: latest registration date, highest entry number and
// summed taxable amount.
struct Contratto {
    QDate ultimaData;
    qint32 ultimoNumero = 0;
    Amount imponibile;
};

// The reference date of a credit note, kept as a day count from 30/12/1899.
QDate daGiorno(qint64 giorno) {
    // Day 0 stands for no date and gives an invalid QDate, which the caller tests. Day 1 is
    // 31/12/1899 and day 40179 is 1/1/2010.
    return giorno == 0 ? QDate() : QDate(1899, 12, 30).addDays(giorno);
}

// Needs no test for a missing register: the heads are read only with a register code, and a code
// not found counts as excluded.
QString motiviEsclusioneDL78(const TestaDL78& t) {
    QString m;
    if (!t.FlElencoCF)
        m += u"Registro IVA escluso dalla comunicazione delle operazioni IVA rilevanti"_s + kCrLf;
    m += Iva::MotivoCodiceDL78(t.CodDL78);
    return m;
}

// Accepts a text only if the whole of it, spaces at the ends aside, is a 32-bit number: " 12 "
// gives 12, while "12/A", an empty text or a number too large gives nullopt.
std::optional<qint32> intero(const QString& s) {
    bool ok = false;
    const qint32 n = s.trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

}  // namespace

namespace {

// The year's entries on a VAT register, with their party's codes, their
// register's flag and their VAT rows summed.
QVector<TestaDL78> testeDellAnno(db::Connection& c, int Anno) {
    // Every read is taken whole before the next statement (the server kind reads
    // one statement at a time on a connection). The parties and the registers are
    // read once each, not with every entry.
    struct Parte {
        QString CodFisc, Piva;
    };
    QHash<qint32, Parte> parti;
    {
        db::Query q = c.query(u"SELECT Codice, CodFisc, PIVA FROM CliFor"_s);
        while (q.next()) parti.insert(qint32(q.integer(0)), {q.text(1), q.text(2)});
    }
    QHash<qint32, bool> registri;
    {
        db::Query q = c.query(u"SELECT Codice, FlElencoCF FROM TabIvaReg"_s);
        while (q.next()) registri.insert(qint32(q.integer(0)), q.integer(1) != 0);
    }
    // The year's VAT rows of the codes the communication counts, as plain rows
    // (no look-up of an entry's rows one by one): summed into each entry below,
    // in entry order. A missing amount counts as zero.
    struct RigaIva {
        qint32 NumReg;
        Amount imponibile, imposta;
    };
    std::vector<RigaIva> righeIva;
    {
        db::Query q = c.query(
            u"SELECT I.NumReg, I.Imponibile, COALESCE(I.Imposta, 0) + COALESCE(I.Indetraibile, 0) "
            u"FROM PrimaNotaIVA I INNER JOIN TabIvaCod K ON K.Codice = I.CodIVA "
            u"WHERE I.Anno = ? AND (K.FlNoDL78 = 0 OR K.FlNoDL78 IS NULL)"_s,
            {Anno});
        while (q.next()) righeIva.push_back({qint32(q.integer(0)), q.amount(1), q.amount(2)});
    }
    const auto perNumero = [](const RigaIva& a, const RigaIva& b) { return a.NumReg < b.NumReg; };
    // The merge below needs the rows in ascending entry number, and the query does not ask for an
    // order. The sort is skipped when they already come that way.
    if (!std::is_sorted(righeIva.cbegin(), righeIva.cend(), perNumero))
        std::stable_sort(righeIva.begin(), righeIva.end(), perNumero);
    // The entries, in entry order.
    QVector<TestaDL78> teste;
    teste.reserve(qsizetype(righeIva.size()));  // most entries have one VAT row
    {
        db::Query q = c.query(
            u"SELECT NumReg, DataReg, CASE WHEN TipProt = 'N' THEN 1 ELSE 0 END, "
            u"CASE WHEN FlagCF = 'C' THEN 1 ELSE 0 END, CliFor, NumDoc, NumRif, DataRif, CodDL78, Contratto, "
            u"RegIVA FROM PrimaNotaTesta WHERE Anno = ? AND RegIVA IS NOT NULL AND RegIVA <> 0 "
            u"ORDER BY NumReg"_s,
            {Anno});
        // This position only moves forward across the heads, so both sides must be in entry order.
        // With rows of entries 3, 5, 5, 9 and heads 5 and 9, row 3 is passed over, both rows of 5
        // are summed and the position waits on 9. Rows passed over belong to entries without a
        // register, which the row query does not filter out.
        auto iva = righeIva.cbegin();
        while (q.next()) {
            TestaDL78 t;
            t.NumReg = qint32(q.integer(0));
            t.DataReg = q.date(1);
            // The two texts are compared by the database, exactly as they stand.
            t.nota = q.integer(2) != 0;
            t.cliente = q.integer(3) != 0;
            t.CliFor = qint32(q.integer(4));
            t.NumDoc = q.text(5);
            t.NumRif = q.text(6);
            t.DataRif = q.integer(7);
            t.CodDL78 = int(q.integer(8));
            t.Contratto = qint32(q.integer(9));
            const auto parte = parti.constFind(t.CliFor);
            t.anagrafica = parte != parti.constEnd();
            if (t.anagrafica) {
                t.CodFisc = parte->CodFisc;
                t.Piva = parte->Piva;
            }
            // A register code not in the table reads as false, so the entry gets the register's
            // exclusion reason.
            t.FlElencoCF = registri.value(qint32(q.integer(10)), false);
            while (iva != righeIva.cend() && iva->NumReg < t.NumReg) ++iva;
            for (; iva != righeIva.cend() && iva->NumReg == t.NumReg; ++iva) {
                t.imponibile += iva->imponibile;
                t.imposta += iva->imposta;
            }
            teste.append(std::move(t));
        }
    }
    return teste;
}

// The contracts of the year's entries, over every year, and their amounts:
// read only when an entry of the year has one.
void contrattiDelleTeste(db::Connection& c, const QVector<TestaDL78>& teste,
                         QHash<qint32, Contratto>& contratti, QHash<qint32, Amount>& importiContratto) {
    // When no entry has a contract both maps stay empty, which is harmless because the walk looks
    // them up only for a contract other than 0.
    const bool conContratti =
        std::any_of(teste.cbegin(), teste.cend(), [](const TestaDL78& t) { return t.Contratto != 0; });
    if (conContratti) {
        // The inner joins leave out a contract whose entries have no counted VAT rows; the walk
        // must expect not to find it. There is no filter on the year: 2000 in one year and 1500 in
        // the next give 3500.
        db::Query q = c.query(
            u"SELECT T.Contratto, MAX(T.DataReg) AS UltimaData, MAX(T.NumReg) AS UltimoNumero, "
            u"SUM(I.Imponibile) AS Imp FROM (PrimaNotaTesta T INNER JOIN PrimaNotaIVA I "
            u"ON I.Anno = T.Anno AND I.NumReg = T.NumReg) INNER JOIN TabIvaCod K ON K.Codice = I.CodIVA "
            u"WHERE T.Contratto IS NOT NULL AND T.Contratto <> 0 AND (K.FlNoDL78 = 0 OR K.FlNoDL78 IS NULL) "
            u"GROUP BY T.Contratto"_s);
        while (q.next()) {
            Contratto k;
            k.ultimaData = q.date(1);
            k.ultimoNumero = qint32(q.integer(2));
            k.imponibile = q.amount(3);
            contratti.insert(qint32(q.integer(0)), k);
        }
    }
    if (conContratti) {
        db::Query q = c.query(u"SELECT IdCIG, Importo FROM ContrattiCIG"_s);
        while (q.next()) importiContratto.insert(qint32(q.integer(0)), q.amount(1));
    }
}

}  // namespace

namespace Iva {

// Each entry ends in one of three ways: added, skipped with a line in problemi, or skipped
// silently when it is a credit note on an invoice dated before 2010.
bool CaricaOperazioniDL78(claElencoIvaDL78& elenco, int Anno, QStringList& problemi) {
    db::Connection& c = Globale::ConnessioneEnte();

    const QVector<TestaDL78> teste = testeDellAnno(c, Anno);
    QHash<qint32, Contratto> contratti;
    QHash<qint32, Amount> importiContratto;
    contrattiDelleTeste(c, teste, contratti, importiContratto);

    // Passed as the invoice date by the operations that carry no invoice reference.
    const std::optional<QDate> nessunaData;
    int n = 0;
    for (const TestaDL78& t : teste) {
        if (++n % 256 == 0) QCoreApplication::processEvents();
        const auto numero = [&t] { return QString::number(t.NumReg); };
        if (!t.anagrafica) {
            problemi << u"Attenzione, anagrafica mancante sul movimento di PrimaNota n. "_s + numero();
            continue;
        }
        const QString ragioni = motiviEsclusioneDL78(t);

        // The key starts as the entry's own date and number. Entries of a contract found in the
        // map take the contract's instead, so that they all share one key.
        QDate dataChiave = t.DataReg;
        qint32 numeroChiave = t.NumReg;
        Amount totaleContratto;
        bool diContratto = false;
        if (t.Contratto != 0) {
            const auto k = contratti.constFind(t.Contratto);
            if (k != contratti.constEnd() && k->ultimaData.isValid()) {
                diContratto = true;
                dataChiave = k->ultimaData;
                numeroChiave = k->ultimoNumero;
                // The larger of the invoiced total and the contract's recorded amount: 2500
                // invoiced on a contract of 10000 gives 10000. A contract with no recorded amount
                // counts as a default Amount.
                totaleContratto = std::max(k->imponibile, importiContratto.value(t.Contratto));
            }
        }

        Amount totImporto = t.imponibile, totImposta = t.imposta;

        QString tipo;
        // The record type follows the identifiers: "2" with a VAT number, "1" for a customer with
        // only a tax code of 11 or 16 characters, "3" otherwise. Only the length of the tax code
        // is checked, so a supplier without a VAT number is always "3".
        if (t.Piva.trimmed().isEmpty()) {
            const qsizetype l = t.CodFisc.trimmed().size();
            tipo = t.cliente && (l == 11 || l == 16) ? u"1"_s : u"3"_s;
        } else {
            tipo = u"2"_s;
        }
        const bool cliente = t.cliente;
        const int tipologia = cliente ? 1 : 2;

        bool esito = true;
        if (t.nota) {
            const QDate dataRif = daGiorno(t.DataRif);
            if (!dataRif.isValid()) {
                problemi
                    << u"Attenzione, riferimenti alla fattura MANCANTI su nota di credito - PrimaNota n. "_s +
                           numero();
                continue;
            }
            // A credit note recorded with positive amounts is turned negative, 100 and 22 becoming
            // -100 and -22; one already negative is left as it is.
            if (totImporto > Amount() && totImposta > Amount()) {
                totImporto = -totImporto;
                totImposta = -totImposta;
            }
            // Comes before the invoice search, so that an older reference, such as 31/12/2009, is
            // left out without being reported as wrong.
            if (dataRif.year() < 2010) continue;
            // The range runs from the day to the next one, excluded, so a document date with a
            // time of day still matches. The year is not filtered, as the invoice may belong to
            // another; if several match, the earliest by year and entry number is taken.
            db::Query f = c.query(
                u"SELECT NumReg, DataReg, TotDoc, TotIVA FROM PrimaNotaTesta WHERE TipProt = 'F' AND CliFor "
                u"= ? "
                u"AND NumDoc = ? AND DataDoc >= ? AND DataDoc < ? ORDER BY Anno, NumReg"_s,
                {t.CliFor, t.NumRif, dataRif, dataRif.addDays(1)});
            if (!f.next()) {
                problemi
                    << u"Attenzione, riferimenti alla fattura ERRATI su nota di credito - PrimaNota n. "_s +
                           numero();
                continue;
            }
            const qint32 numFattura = qint32(f.integer(0));
            const QDate dataFattura = f.date(1);
            const Amount totDoc = f.amount(2), totIva = f.amount(3);
            // Closes the result before the list is called; the values needed are already copied.
            f = db::Query();
            // What counts is the year the invoice was registered, not its document date. In the
            // same year the note takes the invoice's date and number as its key, or the
            // contract's, and keeps its negative amounts.
            if (dataFattura.year() == Anno) {
                esito = elenco.AddOperazione(tipo, diContratto ? numeroChiave : numFattura, t.CliFor,
                                             t.CodFisc, t.Piva, diContratto ? dataChiave : dataFattura,
                                             t.NumDoc, totImporto, totImposta, tipologia, ragioni, Amount(),
                                             0, nessunaData, 0, Amount(), Amount(), QString());
            } else {
                // The references of this record are passed as numbers, so both the note's and the
                // invoice's number must be plain integers; "15/B" is reported as a problem.
                const std::optional<qint32> nv = intero(t.NumDoc), nf = intero(t.NumRif);
                if (!nv || !nf) {
                    problemi
                        << u"Attenzione, riferimenti alla fattura ERRATI su nota di credito - PrimaNota n. "_s +
                               numero();
                    continue;
                }
                // An invoice of another year makes a record of its own, under the note's date and
                // number: type "2" becomes "4", the others "5". The sign is turned back, -100
                // going in as 100, and the last argument gives the direction, "D" for a customer
                // and "C" for a supplier. The invoice's taxable amount is its total less the tax:
                // 1220 - 220 = 1000.
                esito = elenco.AddOperazione(tipo == u"2"_s ? u"4"_s : u"5"_s, t.NumReg, t.CliFor, t.CodFisc,
                                             t.Piva, t.DataReg, t.NumDoc, -totImporto, -totImposta, tipologia,
                                             ragioni, totaleContratto, *nv, dataRif, *nf, totDoc - totIva,
                                             totIva, cliente ? u"D"_s : u"C"_s);
            }
        } else {
            esito = elenco.AddOperazione(tipo, numeroChiave, t.CliFor, t.CodFisc, t.Piva, dataChiave,
                                         t.NumDoc, totImporto, totImposta, tipologia, ragioni,
                                         totaleContratto, 0, nessunaData, 0, Amount(), Amount(), QString());
        }
        // Stops at the first refusal, so problemi then holds only the problems met up to that
        // entry.
        if (!esito) return false;
    }
    if (!problemi.isEmpty()) return false;
    return elenco.AggOperazioni();
}

}  // namespace Iva
