/*
 * Looks up journal entries already stored in PrimaNotaTesta to find repeated documents, tells
 * whether a VAT period is closed by its definitive print, and checks or assigns numbers kept on
 * the entries. The list-building checks return one line of text per finding, so an empty string
 * means nothing was found. Connection, current year and VAT regime come from Globale; the
 * functions share no state of their own and can be called in any order. Database exceptions are
 * caught here, except in IvaStampataDefinitiva, which lets them reach its caller.
 */
#include "journal/ControlliPN.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/Revisione.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "einvoice/claFPA.h"
#include "journal/MessaggiPN.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString riga(int numReg, const QDate& dataReg) {
    return u"Num.Reg. "_s + QString::number(numReg) + u" del "_s + dataReg.toString(u"dd/MM/yyyy"_s) + kCR;
}

}  // namespace

namespace ControlliPN {

// Lists the entries carrying the same party, document number and document date. A NumReg of 0 or
// less excludes nothing, as for an entry not numbered yet.
QString ControllaDocumento(int CliFor, const QString& NumDoc, const QDate& DataDoc, int NumReg) {
    QString elenco;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        QString sql =
            u"SELECT NumReg, DataReg FROM PrimaNotaTesta WHERE CliFor = ? AND NumDoc = ? AND DataDoc = ?"_s;
        QVariantList valori{CliFor, NumDoc, DataDoc};
        if (NumReg > 0) {
            // NumReg restarts within a year, so the entry is left out by number and year together:
            // with 2024 current, entry 12 of 2024 is skipped while entry 12 of 2023 is still
            // listed.
            sql += u" AND (NumReg <> ? OR Anno <> ?)"_s;
            valori << NumReg << Globale::Run().AnnoCorrente;
        }
        db::Query q = c.query(sql + u" ORDER BY Anno, NumReg"_s, valori);
        while (q.next()) elenco += riga(q.toInt(u"NumReg"_s), q.date(u"DataReg"_s));
    } catch (const std::exception& e) {
        erroreDb(e);
    }
    return elenco;
}

// Reads the leading integer of a text and stops at the first other character: "12/A" gives 12,
// "-5" gives -5, "A12" and an empty text give 0.
int NumeroIniziale(const QString& testo) {
    const QString t = testo.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negativo = t[i++] == u'-';
    // Kept in 64 bits so that one more digit on a value within the 32-bit range cannot overflow
    // before the check below.
    qint64 n = 0;
    // QChar::isDigit also accepts digits of other scripts, for which subtracting '0' would give
    // nonsense; the 128 bound keeps ASCII ones only.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        n = n * 10 + (t[i].unicode() - u'0');
        if (n > std::numeric_limits<qint32>::max()) return 0;  // not a 32-bit number
    }
    return static_cast<int>(negativo ? -n : n);
}

// Greatest leading number among the party's documents, over all years when Anno is 0. The result
// is never below 0, since the search starts there and negative numbers lose to it.
int MaxNumDoc(int CliFor, int Anno) {
    int massimo = 0;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        QString sql = u"SELECT DISTINCT NumDoc FROM PrimaNotaTesta WHERE CliFor = ? AND NumDoc IS NOT NULL"_s;
        QVariantList valori{CliFor};
        if (Anno != 0) {
            sql += u" AND Anno = ?"_s;
            valori << Anno;
        }
        // The greatest number, not the greatest text: 10 comes after 9.
        db::Query q = c.query(sql, valori);
        while (q.next()) massimo = std::max(massimo, NumeroIniziale(q.text(0)));
    } catch (const std::exception& e) {
        Errori::Registra(e, u"claPNTesta.MaxNumDoc"_s);
    }
    return massimo;
}

// Finds the entries already made from this invoice and writes their references back into
// FatturaPA_Passiva. With several matches NumReg and DataReg are those of the last row read,
// whereas NumProt is filled only while empty. May also set FlIDFatturaEsistente on FPA.
QString ControllaIDFatturaPA(claFPA& FPA) {
    QString elenco;
    claFPAPAssiva& f = FPA.FatturaPA_Passiva;
    const QString numFat = f.NumFat.trimmed();
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        for (;;) {
            // At most two passes: the flag is raised only while false, and once raised it adds the
            // suffix. If it is already set on entry, only the suffixed identifier is searched.
            const QString cercato = FPA.IDFatturaPA + (FPA.FlIDFatturaEsistente ? u"_"_s : QString());
            bool ancora = false;
            db::Query q = c.query(
                u"SELECT NumReg, DataReg, NumDoc, IDFatturaPA, NumProtFat FROM PrimaNotaTesta "
                u"WHERE UPPER(IDFatturaPA) = UPPER(?) ORDER BY Anno, NumReg"_s,
                {cercato});
            while (q.next()) {
                const QString numDoc = q.text(u"NumDoc"_s).trimmed();
                const bool stessoDoc = numDoc.isEmpty() || numDoc == numFat;
                // An invoice of a file of several: only entries of its own document.
                if (f.Lotto > 0 && !stessoDoc) continue;
                // The query ignores case, so this decides whether a row really matches: same
                // identifier to the letter, or same (or missing) document number. For invoice 9
                // with identifier "ab1", a stored "AB1" on document 7 fails both, and the search
                // restarts with "ab1_".
                if (q.text(u"IDFatturaPA"_s) == cercato || stessoDoc) {
                    const int numReg = q.toInt(u"NumReg"_s);
                    elenco += riga(numReg, q.date(u"DataReg"_s));
                    f.NumReg = u"PN"_s + QString::number(numReg);
                    f.DataReg = q.date(u"DataReg"_s);
                    if (f.NumProt.isEmpty()) f.NumProt = q.text(u"NumProtFat"_s);
                } else if (!FPA.FlIDFatturaEsistente) {
                    // Another document under the same identifier in another case:
                    // the invoice is told apart by the suffix, searched again.
                    FPA.FlIDFatturaEsistente = true;
                    ancora = true;
                    break;
                }
            }
            if (!ancora) break;
        }
    } catch (const std::exception& e) {
        erroreDb(e);
    }
    return elenco;
}

// Maps the date to its period under the body's regime: monthly uses the month, quarterly turns May
// into (5 - 1) / 3 + 1 = 2. An invalid date or another regime gives false without reading the
// database.
bool IvaStampataDefinitiva(const QDate& Data) {
    const QString tipo = Globale::Ente().GestIVA;
    int periodo = 0;
    if (!Data.isValid()) return false;
    if (tipo == u"M"_s)
        periodo = Data.month();
    else if (tipo == u"T"_s)
        periodo = (Data.month() - 1) / 3 + 1;
    else
        return false;
    // Printed when the body's row of the period says so.
    return Globale::ConnessioneEnte().scalarInt(
               u"SELECT COUNT(*) FROM TotaleIVA WHERE Anno = ? AND Tipo = ? AND Periodo = ? "
               u"AND (CodSep = 0 OR CodSep IS NULL) AND FlStampa <> 0"_s,
               {Data.year(), tipo, periodo}) > 0;
}

// The interactive form of the check above: it warns when the period is printed. False also covers
// a failed read, whose error has then been shown.
bool ControllaIvaStampata(const QDate& Data) {
    bool stampata = false;
    try {
        stampata = IvaStampataDefinitiva(Data);
    } catch (const std::exception& e) {
        const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().message(u"Errore : "_s + (inf ? inf->text() : QString::fromLocal8Bit(e.what())),
                                Buttons::Ok, Icon::None);
        return false;
    }
    if (stampata)
        Seams::prompt().warning(
            u"Attenzione, la liquidazione IVA è già stata stampata in definitivo per il periodo indicato!"_s);
    return stampata;
}

// With flAggiorna it renumbers the current year's flagged entries from 1 and returns an empty
// string; without it, it writes nothing and returns the anomalies. In both modes a failure returns
// the error text instead.
QString ControllaNumRegFat(bool flAggiorna) {
    QString righe;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        // The renumbering is one transaction: read and rewritten under it, all
        // or nothing, each changed entry's stamp moved on so that a window that
        // loaded it before refuses to save the old number back.
        std::optional<db::Transaction> t;
        if (flAggiorna) t.emplace(c);
        // Entries without a number first, on both kinds.
        struct Voce {
            int NumReg;
            std::optional<int> NumRegFat;
        };
        // Rows are copied first and the query closed with its block, so the updates below do not
        // run while its result is being read.
        std::vector<Voce> voci;
        {
            db::Query q = c.query(
                u"SELECT NumReg, NumRegFat FROM PrimaNotaTesta WHERE Anno = ? AND FlRegFat <> 0 "
                u"ORDER BY CASE WHEN NumRegFat IS NULL THEN 0 ELSE 1 END, NumRegFat, DataReg, NumReg"_s,
                {anno});
            while (q.next())
                voci.push_back({q.toInt(u"NumReg"_s), q.isNull(u"NumRegFat"_s)
                                                          ? std::nullopt
                                                          : std::optional<int>(q.toInt(u"NumRegFat"_s))});
        }
        int n = 0;
        for (const Voce& v : voci) {
            ++n;
            if (flAggiorna) {
                // Only entries whose number changes are written, and only their stamp moves.
                // Stored numbers none, 1, 3 become 1, 2, 3: the first two rows are updated, the
                // third is left alone.
                if (v.NumRegFat != n)
                    c.exec(u"UPDATE PrimaNotaTesta SET NumRegFat = ?, "_s + db::kColonnaRevisione +
                               u" = COALESCE("_s + db::kColonnaRevisione +
                               u", 0) + 1 WHERE Anno = ? AND NumReg = ?"_s,
                           {n, anno, v.NumReg});
            } else if (!v.NumRegFat) {
                righe += u"Numero non inserito sulla registrazione n. "_s + QString::number(v.NumReg) + kCR;
            } else {
                // n is the number expected next. For 1, 2, 2, 5 the third row expects 3 and
                // reports 2 as double; the fourth expects 3 again and reports 3 as missing.
                if (*v.NumRegFat < n)
                    righe += u"Numero doppio "_s + QString::number(*v.NumRegFat) + kCR;
                else if (*v.NumRegFat > n)
                    righe += u"Numero inesistente "_s + QString::number(n) + kCR;
                // Counting resumes from the number found, so one gap or double does not make the
                // following rows look wrong. A wider gap is reported once, by its first number.
                n = *v.NumRegFat;
            }
        }
        if (t) t->commit();
    } catch (const std::exception& e) {
        const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
        return inf ? inf->text() : QString::fromLocal8Bit(e.what());
    }
    return flAggiorna ? QString() : righe;
}

// Draws the year's next payment order number and stores it on the entry in the same transaction.
// Returns 0 when that fails, so callers must not treat 0 as a number.
int AggiornaNumOrdPag(int Anno, int NumReg) {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        db::Transaction tr(c);
        // Two workstations printing at once never receive the same number.
        const int numero = static_cast<int>(db::NextNumber(
            c, u"NumOrdPag/"_s + QString::number(Anno),
            u"SELECT MAX(NumOrdPag) FROM PrimaNotaTesta WHERE Anno = ?"_s, {Anno}, db::Counter::SeedDecides));
        c.exec(u"UPDATE PrimaNotaTesta SET NumOrdPag = ? WHERE Anno = ? AND NumReg = ?"_s,
               {numero, Anno, NumReg});
        tr.commit();
        return numero;
    } catch (const std::exception& e) {
        erroreDb(e);
        return 0;
    }
}

}  // namespace ControlliPN
