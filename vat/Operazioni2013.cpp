/*
 * Gathers one year's journal entries into the documents of a list. Two queries are read whole
 * first, the entry heads with party and register, then the VAT sums per entry; the loop joins them
 * by entry number and hands each document to AddDoc. Entries coded 13 take a separate path, with
 * their amount read from the journal rows instead of the VAT rows. A warning skips its entry and
 * the loop goes on, while a refusal by AddDoc ends the run before SalvaTabella.
 */
#include "vat/Operazioni2013.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "vat/ElenchiIva.h"
#include "vat/FineRiga.h"
#include "vat/claElencoIva2013.h"

#include <QCoreApplication>
#include <QHash>
#include <QVector>

using namespace Qt::StringLiterals;

namespace {

struct Testa {
    qint32 NumReg = 0;
    QString TipProt, FlagCF;
    bool anagrafica = false;
    qint32 CliFor = 0;
    QString CodFisc, Piva, Provincia;
    bool FlNoElencoCF = false;
    bool registro = false;  // the entry's register row exists
    bool FlElencoCF = false;
    int CodDL78 = 0;
};

// The VAT sums of one entry. The tax includes the non-deductible part; codes flagged FlOIINE add
// only their taxable amount, to nonEsposta.
struct Importi {
    Amount imponibile, imposta, nonEsposta;
};

// Builds the exclusion text, one line per reason. A missing register gives no reason, because
// entries coded 13 are read even without one.
QString motivi(const Testa& t) {
    QString m;
    if (t.registro && !t.FlElencoCF)
        m += u"Registro IVA escluso dalla comunicazione delle operazioni IVA rilevanti"_s + kCrLf;
    m += Iva::MotivoCodiceDL78(t.CodDL78);
    if (t.FlNoElencoCF)
        m += u"Anagrafica esclusa dalla comunicazione delle operazioni IVA rilevanti"_s + kCrLf;
    return m;
}

}  // namespace

namespace Iva {

bool CaricaOperazioni2013(claElencoIva2013& elenco, int Anno, bool flRaggruppa, QStringList& avvisi) {
    db::Connection& c = Globale::ConnessioneEnte();
    QVector<Testa> teste;
    {
        db::Query q = c.query(
            u"SELECT T.NumReg, T.TipProt, T.FlagCF, T.CodDL78, C.Codice AS CodCliFor, C.CodFisc, C.PIVA, "
            u"C.Provincia, C.FlNoElencoCF, R.Codice AS CodReg, R.FlElencoCF "
            u"FROM (PrimaNotaTesta T LEFT JOIN CliFor C ON C.Codice = T.CliFor) "
            u"LEFT JOIN TabIvaReg R ON R.Codice = T.RegIVA "
            u"WHERE T.Anno = ? AND ((T.RegIVA IS NOT NULL AND T.RegIVA <> 0) OR T.CodDL78 = 13) "
            u"ORDER BY T.NumReg"_s,
            {Anno});
        while (q.next()) {
            Testa t;
            t.NumReg = qint32(q.integer(0));
            t.TipProt = q.text(1);
            t.FlagCF = q.text(2);
            t.CodDL78 = int(q.integer(3));
            // The LEFT JOIN leaves this column null when no party matches, so null is tested apart
            // from the number read next.
            t.anagrafica = !q.value(4).isNull();
            t.CliFor = qint32(q.integer(4));
            t.CodFisc = q.text(5);
            t.Piva = q.text(6);
            t.Provincia = q.text(7);
            t.FlNoElencoCF = q.integer(8) != 0;
            t.registro = !q.value(9).isNull();
            t.FlElencoCF = q.integer(10) != 0;
            teste.append(std::move(t));
        }
    }
    QHash<qint32, Importi> importi;
    {
        db::Query q = c.query(
            u"SELECT I.NumReg, K.FlOIINE, SUM(I.Imponibile), SUM(I.Imposta), SUM(I.Indetraibile) "
            u"FROM PrimaNotaIVA I INNER JOIN TabIvaCod K ON K.Codice = I.CodIVA "
            u"WHERE I.Anno = ? AND (K.FlNoDL78 = 0 OR K.FlNoDL78 IS NULL) GROUP BY I.NumReg, K.FlOIINE"_s,
            {Anno});
        while (q.next()) {
            // Rows come grouped by flag, so an entry can return several and the sums must
            // accumulate. With 100 plus 22 of tax on a plain code and 50 on a flagged one, the
            // entry ends with 100, 22 and 50.
            Importi& i = importi[qint32(q.integer(0))];
            if (q.integer(1) != 0)
                i.nonEsposta += q.amount(2);
            else {
                i.imponibile += q.amount(2);
                i.imposta += q.amount(3) + q.amount(4);
            }
        }
    }

    int n = 0;
    for (const Testa& t : teste) {
        if (++n % 256 == 0) QCoreApplication::processEvents();
        const QString numero = QString::number(t.NumReg);
        if (!t.anagrafica) {
            avvisi << u"Attenzione, anagrafica mancante sul movimento di PrimaNota n. "_s + numero;
            continue;
        }
        const QString nota = motivi(t);
        if (t.CodDL78 == 13) {
            db::Query q = c.query(
                u"SELECT R.Importo, R.Segno, C.Codice, C.Provincia, C.CodFisc, C.PIVA FROM PrimaNotaRighe R "
                u"INNER JOIN CliFor C ON C.Codice = R.CliFor WHERE R.Anno = ? AND R.NumReg = ? ORDER BY R.Riga"_s,
                {Anno, t.NumReg});
            // Only the first row, by row number, that has a party is used.
            if (!q.next()) continue;
            const Amount importo = q.amount(0);
            const QString segno = q.text(1);
            const qint32 parte = qint32(q.integer(2));
            const QString provincia = q.text(3), cf = q.text(4), piva = q.text(5);
            q = db::Query();
            const Amount zero;
            // Refuses a negative debit or a positive credit: 5000 on "D" and -5000 on "A" both
            // pass.
            if ((importo < zero && segno == u"D"_s) || (importo > zero && segno == u"A"_s)) {
                avvisi
                    << u"Attenzione, non è possibile comunicare operazioni passive senza fattura! (PrimaNota n. "_s +
                           numero + u')';
                continue;
            }
            const Amount assoluto = importo < zero ? -importo : importo;
            // Compared without sign: exactly 3600 is accepted, 3599.99 is not. A zero amount,
            // which passes the sign test, stops here.
            if (assoluto < Amount::fromUnits(3600)) {
                avvisi << u"Attenzione, l'importo delle operazioni senza fattura NON devono essere inferiori "
                          u"a € 3.600 "
                          u"al lordo dell'IVA! (PrimaNota n. "_s +
                              numero + u')';
                continue;
            }
            // The party is the one of the journal row, not of the head, and the whole amount goes
            // in the first amount with the other two at zero.
            if (!elenco.AddDoc(4, parte, provincia, cf, piva, assoluto, Amount(), Amount(), nota,
                               flRaggruppa))
                return false;
            continue;
        }
        // An entry with no counted VAT rows gets zero amounts and is still added.
        const Importi imp = importi.value(t.NumReg);
        const bool cliente = t.FlagCF == u"C"_s;
        int tipoDoc;
        Amount imponibile = imp.imponibile, imposta = imp.imposta;
        // Type "N" documents carry their amounts without sign, since the type tells them apart:
        // -100 and -22 for a customer become 100 and 22 with type 3.
        if (t.TipProt == u"N"_s) {
            tipoDoc = cliente ? 3 : 2;
            if (imponibile < Amount()) imponibile = -imponibile;
            if (imposta < Amount()) imposta = -imposta;
        } else {
            tipoDoc = cliente ? 0 : 1;
        }
        if (!elenco.AddDoc(tipoDoc, t.CliFor, t.Provincia, t.CodFisc, t.Piva, imponibile, imposta,
                           imp.nonEsposta, nota, flRaggruppa))
            return false;
    }
    if (!elenco.SalvaTabella()) return false;
    // The table is already saved here, so false can come with saved rows. The list of warnings is
    // not cleared on entry: lines left in it by the caller also give false.
    return avvisi.isEmpty();
}

}  // namespace Iva
