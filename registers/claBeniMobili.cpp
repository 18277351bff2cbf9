/*
 * Generates, checks and lists the depreciation rows of the assets. The three runs share one joined
 * read, which leggiRiga turns into Riga records with the asset's value at the year of the run.
 * CalcolaAmmortamenti and ElaboraAmmortamenti remember the previous row and take it as an asset's
 * last when the key changes, so their ORDER BY is part of the logic: it keeps an asset's rows
 * together with the latest at the end. An exception during the database work is shown to the user
 * and becomes a false result.
 */
#include "registers/claBeniMobili.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "registers/ValoriRegistri.h"

#include <QVector>

using namespace Qt::StringLiterals;

namespace {

using valori_registri::kCRLF;

// The asset's columns the value of a year reads, after the depreciation row's.
const QString kColonneBene =
    u"b.ImportoAcq, b.Quantita, b.DataCar, b.Carico, b.DataSca, b.Scarico, b.Descrizione"_s;
// leggiRiga reads by position: these ten columns are 0 to 9 and the asset's seven follow as 10 to
// 16. A change to either list must be matched there.
const QString kColonneRiga =
    u"a.Anno, a.Codice, a.AmmAnno, a.AmmFondo, a.AmmDetrazione, a.AmmPercento, a.AmmQuota, "
    u"a.AmmPercentoAnt, a.AmmQuotaAnt, a.AmmPercentoND"_s;
const QString kUnione =
    u" FROM BeniMobiliAmmortamenti a INNER JOIN BeniMobili b ON a.Anno = b.Anno AND a.Codice = b.Codice"_s;

// One depreciation row joined to its asset, as read (empty amounts are 0).
struct Riga {
    // Anno and Codice together identify the asset; AmmAnno is the year the depreciation row
    // belongs to.
    int Anno = 0;
    QString Codice;
    int AmmAnno = 0;
    Amount AmmFondo, AmmDetrazione, AmmPercento, AmmQuota, AmmPercentoAnt, AmmQuotaAnt, AmmPercentoND;
    // Keeps an empty AmmPercentoND apart from a real 0, a difference the amount alone loses.
    bool NDVuoto = true;
    // The value at the year passed to leggiRiga, not at AmmAnno, so all rows of an asset in one
    // run carry the same value.
    Amount Valore;
    QString Descrizione;

    // The fund at the end of the row's year, which the next year's row opens with. A fund of 300,
    // a deduction of 50 and quotas of 100 and 20 give 370.
    Amount fondoFinale() const { return AmmFondo - AmmDetrazione + AmmQuota + AmmQuotaAnt; }
};

Riga leggiRiga(const db::Query& q, int anno) {
    Riga r;
    r.Anno = static_cast<int>(q.integer(0));
    r.Codice = q.text(1);
    r.AmmAnno = static_cast<int>(q.integer(2));
    r.AmmFondo = q.amount(3);
    r.AmmDetrazione = q.amount(4);
    r.AmmPercento = q.amount(5);
    r.AmmQuota = q.amount(6);
    r.AmmPercentoAnt = q.amount(7);
    r.AmmQuotaAnt = q.amount(8);
    r.NDVuoto = q.value(9).isNull();
    r.AmmPercentoND = q.amount(9);
    r.Valore = claBeniMobili::ValoreAnno(q.amount(10), q.integer(11), q.date(12), q.integer(13), q.date(14),
                                         q.integer(15), anno);
    r.Descrizione = q.text(16);
    return r;
}

void erroreMostrato(const std::exception& e) {
    Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
}

}  // namespace

// For 10.50 at 5 percent the product is 52.50, its hundredth 0.525, and the quota 0.53.
Amount claBeniMobili::QuotaAliquota(Amount valore, Amount percento) {
    // The product as an amount (four decimals), then the hundredth to cents.
    return Arrotondamenti::MezzoLontanoDaZero(valore.times(percento, Rounding::HalfEven), 1, 100, 2);
}

// With a value of 1000, a net fund of 700 and rates of 20 and 15, the full quotas are 200 and 150.
// The ordinary one fits (900), both together don't (1050), so the accelerated one is cut to 100.
// With a net fund of 900 the ordinary quota itself is cut to 100 and the accelerated one is 0.
claBeniMobili::Quote claBeniMobili::RegolaQuote(Amount valore, Amount fondoNetto, Amount percento,
                                                Amount percentoAnt) {
    const Amount o = QuotaAliquota(valore, percento);
    const Amount a = QuotaAliquota(valore, percentoAnt);
    if (valore < fondoNetto + o) return {valore - fondoNetto, Amount()};
    if (valore < fondoNetto + o + a) return {o, valore - fondoNetto - o};
    return {o, a};
}

// A quantity without a valid date is left out. Ten units at 50, with 5 loaded in 2023 and 3
// discharged in 2025, are worth 750 for 2024 and 600 for 2025.
Amount claBeniMobili::ValoreAnno(Amount importoAcq, qint64 quantita, const QDate& dataCar, qint64 carico,
                                 const QDate& dataSca, qint64 scarico, int anno) {
    qint64 q = quantita;
    if (dataCar.isValid() && dataCar.year() <= anno) q += carico;
    if (dataSca.isValid() && dataSca.year() <= anno) q -= scarico;
    return importoAcq * q;
}

bool claBeniMobili::CalcolaAmmortamenti() {
    const int y = Globale::Run().AnnoCorrente;
    if (Seams::prompt().message(
            u"Confermi la generazione degli ammortamenti per l'anno "_s + QString::number(y) + u"?"_s,
            Buttons::YesNo, Icon::Question) != Answer::Yes)
        return false;
    // Answering no here doesn't stop the run: missing rows are still generated, and those of the
    // current year keep their quotas.
    const bool ricalcola = Seams::prompt().message(u"Vuoi ricalcolare gli ammortamenti già inseriti?"_s,
                                                   Buttons::YesNo, Icon::Question) == Answer::Yes;
    QString testo;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn_);
        db::Transaction t(c);
        // Touches the rows of every asset and year, and is committed with the rest even when the
        // run ends by listing missing years.
        c.exec(u"UPDATE BeniMobiliAmmortamenti SET AmmFondo = 0 WHERE AmmFondo IS NULL"_s);

        // Changes are gathered here and written after the read is over, so the cursor never runs
        // over a table being changed.
        QVector<Riga> nuove, ricalcolate;
        db::Query q = c.query(u"SELECT "_s + kColonneRiga + u", "_s + kColonneBene + kUnione +
                              u" ORDER BY a.Anno, a.Codice, a.AmmAnno"_s);
        bool haRiga = false;
        Riga r;
        // Decides from an asset's latest row. If that is last year's and value is left, the new
        // row opens with its end fund and takes over its rates; for y = 2024 a 2023 row qualifies.
        // A row already at y, or a fund that has reached the value, adds nothing.
        const auto ultima = [&](const Riga& u) {
            const Amount e = u.fondoFinale();
            if (e < u.Valore && u.AmmAnno == y - 1) {
                Riga n;
                n.Anno = u.Anno;
                n.Codice = u.Codice;
                n.AmmAnno = y;
                n.AmmFondo = e;
                n.AmmPercento = u.AmmPercento;
                n.AmmPercentoAnt = u.AmmPercentoAnt;
                const Quote k = RegolaQuote(u.Valore, e, n.AmmPercento, n.AmmPercentoAnt);
                n.AmmQuota = k.AmmQuota;
                n.AmmQuotaAnt = k.AmmQuotaAnt;
                nuove.push_back(n);
            } else if (e < u.Valore && u.AmmAnno < y - 1 && u.AmmFondo < u.Valore) {
                // The latest row is older than last year, so there is no fund to carry: the asset
                // is only reported, and no row is made to fill the gap.
                testo += u"Manca l'ammortamento relativo all'anno "_s + QString::number(y - 1) +
                         u" per il Bene "_s + u.Codice + u" - "_s + u.Descrizione + kCRLF;
            }
        };
        while (q.next()) {
            Riga n = leggiRiga(q, y);
            if (haRiga && (n.Anno != r.Anno || n.Codice != r.Codice)) ultima(r);
            // Works from the fund and deduction stored in the row itself; the end fund of the year
            // before is not carried in again.
            if (ricalcola && n.AmmAnno == y) {
                const Quote k =
                    RegolaQuote(n.Valore, n.AmmFondo - n.AmmDetrazione, n.AmmPercento, n.AmmPercentoAnt);
                n.AmmQuota = k.AmmQuota;
                n.AmmQuotaAnt = k.AmmQuotaAnt;
                ricalcolate.push_back(n);
            }
            r = std::move(n);
            haRiga = true;
        }
        // No key change follows the last asset, so it is closed here.
        if (haRiga) ultima(r);
        q = db::Query();

        for (const Riga& n : ricalcolate)
            c.exec(
                u"UPDATE BeniMobiliAmmortamenti SET AmmQuota = ?, AmmQuotaAnt = ? "
                u"WHERE Anno = ? AND Codice = ? AND AmmAnno = ?"_s,
                {n.AmmQuota, n.AmmQuotaAnt, n.Anno, n.Codice, n.AmmAnno});
        if (!nuove.isEmpty()) {
            db::BulkInsert b(c, u"BeniMobiliAmmortamenti"_s,
                             {u"Anno"_s, u"Codice"_s, u"AmmAnno"_s, u"AmmFondo"_s, u"AmmDetrazione"_s,
                              u"AmmPercento"_s, u"AmmQuota"_s, u"AmmPercentoAnt"_s, u"AmmQuotaAnt"_s});
            for (const Riga& n : nuove) {
                // The values follow the column list given above; the deduction of a new row starts
                // at 0.
                b.integer(n.Anno).text(n.Codice).integer(n.AmmAnno).amount(n.AmmFondo).amount(Amount());
                b.amount(n.AmmPercento).amount(n.AmmQuota).amount(n.AmmPercentoAnt).amount(n.AmmQuotaAnt);
                b.endRow();
            }
            b.finish();
        }
        t.commit();
    } catch (const std::exception& e) {
        erroreMostrato(e);
        return false;
    }
    // The commit has already happened, so this false doesn't mean that nothing was written: the
    // rows of the other assets stay.
    if (!testo.isEmpty()) {
        FinestraTesto::mostra(testo, true);
        return false;
    }
    Seams::prompt().info(u"Ammortamenti calcolati correttamente"_s);
    return true;
}

bool claBeniMobili::ControllaAmmortamenti(int Anno, const QString& Codice) {
    const int y = Globale::Run().AnnoCorrente;
    QString testo;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn_);
        db::Query q = c.query(u"SELECT "_s + kColonneRiga + u", "_s + kColonneBene + kUnione +
                                  u" WHERE b.Anno = ? AND b.Codice = ? ORDER BY a.AmmAnno"_s,
                              {Anno, Codice});
        bool prima = true;
        Amount valore, fondoPrec;
        int annoPrec = 0;
        while (q.next()) {
            const Riga r = leggiRiga(q, y);
            if (prima) valore = r.Valore;
            prima = false;
            // annoPrec is 0 only before the first row, which has nothing to follow. Rows for 2021
            // and 2023 give this message at 2023.
            if (annoPrec > 0 && r.AmmAnno != annoPrec + 1)
                testo += u"La sequenza degli anni non è corretta"_s + kCRLF;
            // The carry is compared only when the previous row ended above 0, so a row after a
            // zero end fund isn't tested.
            if (fondoPrec > Amount() && fondoPrec != r.AmmFondo)
                testo +=
                    u"Il valore complessivo ammortizzato non corrisponde al riporto del fondo del bene per "
                    u"l'anno "_s +
                    QString::number(r.AmmAnno) + kCRLF;
            if (r.fondoFinale() > valore)
                testo += u"Il valore complessivo ammortizzato supera l'importo del bene per l'anno "_s +
                         QString::number(r.AmmAnno) + kCRLF;
            annoPrec = r.AmmAnno;
            fondoPrec = r.fondoFinale();
        }
        // prima still set means that no row was read: the result is false with no message.
        if (prima) return false;
    } catch (const std::exception& e) {
        erroreMostrato(e);
        return false;
    }
    if (!testo.isEmpty()) {
        Seams::prompt().warning(testo);
        return false;
    }
    return true;
}

bool claBeniMobili::ElaboraAmmortamenti(int Anno) {
    const int y = Anno != 0 ? Anno : Globale::Run().AnnoCorrente;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn_);
        db::creaTabellaLavoro(c, u"TmpAmmortamenti"_s);
        QVector<Riga> righe;
        db::Query q = c.query(u"SELECT "_s + kColonneRiga + u", "_s + kColonneBene + kUnione +
                                  u" WHERE a.AmmAnno <= ? ORDER BY a.Codice, a.Anno, a.AmmAnno"_s,
                              {y});
        bool haRiga = false;
        Riga r;
        while (q.next()) {
            Riga n = leggiRiga(q, y);
            // Stores only the last row seen of each asset; the query stops at y, so later years
            // can't take its place.
            if (haRiga && (n.Anno != r.Anno || n.Codice != r.Codice)) righe.push_back(r);
            r = std::move(n);
            haRiga = true;
        }
        if (haRiga) righe.push_back(r);
        q = db::Query();

        db::BulkInsert b(
            c, u"TmpAmmortamenti"_s,
            {u"Anno"_s, u"Codice"_s, u"Valore"_s, u"AmmAnno"_s, u"AmmPercento"_s, u"AmmQuota"_s,
             u"AmmPercentoAnt"_s, u"AmmQuotaAnt"_s, u"AmmFondo"_s, u"AmmDetrazione"_s, u"AmmPercentoND"_s});
        for (const Riga& u : righe) {
            b.integer(u.Anno).text(u.Codice).amount(u.Valore).integer(u.AmmAnno);
            // A row of the year itself shows its rates and quotas, with the fund as it stood
            // before them.
            if (u.AmmAnno == y) {
                b.amount(u.AmmPercento).amount(u.AmmQuota).amount(u.AmmPercentoAnt).amount(u.AmmQuotaAnt);
                b.amount(u.AmmFondo);
            } else {
                // An earlier year: its end fund, both quotas in it, is the fund held.
                b.amount(Amount()).amount(Amount()).amount(Amount()).amount(Amount());
                b.amount(u.fondoFinale());
            }
            b.amount(u.AmmDetrazione);
            // Passes an empty percentage on as null, so that the list can tell it from 0.
            if (u.NDVuoto)
                b.null();
            else
                b.amount(u.AmmPercentoND);
            b.endRow();
        }
        b.finish();
    } catch (const std::exception& e) {
        erroreMostrato(e);
        return false;
    }
    return true;
}
