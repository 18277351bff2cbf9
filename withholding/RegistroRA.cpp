/*
 * Turns one Filtro into the register's SQL and into the filters of its two print jobs, and checks
 * and totals the rows. Condizione writes the WHERE clause and Select wraps it in the full query,
 * while FiltriStampa restates the dates, payment state, collaboration type and party as print
 * conditions for LavoroElenco and LavoroCertificati. A change to one of these selections has to be
 * made in both places, or screen and paper will disagree. The functions keep no state between
 * calls; bound values travel in the list the caller passes.
 */
#include "withholding/RegistroRA.h"

#include "common/db/Db.h"
#include "common/values/Valori.h"

#include <QDateTime>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace RegistroRA {

namespace {

Amount importo(const QString& testo) {
    return Globale::ImportoDaTesto(testo);
}

QString data(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}

}  // namespace

// Values are appended in the order their question marks appear in the text, so each condition and
// its value must be added together. The list is not cleared first.
QString Condizione(const Filtro& f, QVariantList& valori) {
    QString w = u" WHERE PrimaNotaTesta.FlRitenuta <> 0"_s;
    if (f.Dal.isValid()) {
        w += u" AND PrimaNotaTesta.DataReg >= ?"_s;
        valori << QDateTime(f.Dal, QTime(0, 0));
    }
    if (f.Al.isValid()) {
        // The whole day: a registration stored with a time still counts.
        w += u" AND PrimaNotaTesta.DataReg < ?"_s;
        // The bound is the following midnight, excluded: an end date of 31/03/2024 binds
        // 01/04/2024 00:00.
        valori << QDateTime(f.Al.addDays(1), QTime(0, 0));
    }
    if (f.DaPagare) {
        w += u" AND PrimaNotaTesta.DataPagRA IS NULL"_s;
        // An unpaid document has no month of payment: a chosen month leaves no row.
        if (f.Mese > 0) w += u" AND 1<>1"_s;
    } else {
        // Half-open range: year 2024 with month 12 runs from 01/12/2024 up to, but not including,
        // 01/01/2025.
        QDate da(f.Anno, 1, 1), a(f.Anno + 1, 1, 1);
        if (f.Mese > 0) {
            da = QDate(f.Anno, f.Mese, 1);
            a = da.addMonths(1);
        }
        w += u" AND PrimaNotaTesta.DataPagRA >= ? AND PrimaNotaTesta.DataPagRA < ?"_s;
        valori << QDateTime(da, QTime(0, 0)) << QDateTime(a, QTime(0, 0));
    }
    if (f.CollProf) {
        w += u" AND PrimaNotaTesta.CollProf = ?"_s;
        valori << *f.CollProf;
    }
    if (f.CliFor) {
        w += u" AND PrimaNotaTesta.CliFor = ?"_s;
        valori << *f.CliFor;
    }
    // Yields no rows but keeps the columns. The earlier placeholders stay in the text, so the
    // values already bound still match.
    if (f.Caricamento) w += u" AND 1<>1"_s;
    return w;
}

// The left joins keep a document whose party or collaboration type has no matching record; the
// joined columns, IRAP included, are then null.
QString Select(const Filtro& f, QVariantList& valori) {
    return u"SELECT PrimaNotaTesta.*, TabCollProf.IRAP, CliFor.RagSoc, CliFor.Presso, CliFor.Indirizzo, "
           u"CliFor.Cap, CliFor.Localita, CliFor.Provincia, CliFor.Nazione, CliFor.Telefono, "
           u"CliFor.Cellulare, "
           u"CliFor.Fax, CliFor.CodFisc, CliFor.Piva, CliFor.Email, CliFor.PEC "
           u"FROM (PrimaNotaTesta LEFT JOIN CliFor ON PrimaNotaTesta.CliFor = CliFor.Codice) "
           u"LEFT JOIN TabCollProf ON PrimaNotaTesta.CollProf = TabCollProf.Codice"_s +
           Condizione(f, valori) + u" ORDER BY PrimaNotaTesta.Anno, PrimaNotaTesta.NumReg"_s;
}

// The join to PrimaNotaFin uses only year and number, so a registration with several financial
// rows would repeat its mandate rows without DISTINCT.
QString SelectMandati() {
    return u"SELECT DISTINCT PrimaNotaFin.Anno AS AnnoFin, PrimaNotaFin.NumReg AS NumRegFin, "
           u"PrimaNotaFin.CliFor AS CliForFin, MandatiRighe.Importo, Mandati.Anno, Mandati.Serie, "
           u"Mandati.NumReg, "
           u"Mandati.DataReg, Mandati.SerieR, Mandati.Reversale "
           u"FROM PrimaNotaFin INNER JOIN (MandatiRighe INNER JOIN Mandati ON MandatiRighe.Anno = "
           u"Mandati.Anno "
           u"AND MandatiRighe.Serie = Mandati.Serie AND MandatiRighe.NumReg = Mandati.NumReg) "
           u"ON PrimaNotaFin.Anno = MandatiRighe.AnnoPN AND PrimaNotaFin.NumReg = MandatiRighe.NumRegPN "
           u"WHERE MandatiRighe.NumReg IS NOT NULL AND MandatiRighe.Impegno IS NOT NULL "
           u"AND PrimaNotaFin.Impegno IS NOT NULL AND Mandati.CliFor = PrimaNotaFin.CliFor"_s;
}

// Returns the messages joined together, empty when nothing is wrong. Blank dates are not checked.
QString ControllaRiga(const TestiRiga& r, int anno) {
    const Amount doc = importo(r.TotDoc), iva = importo(r.TotIVA), ns = importo(r.TotNS),
                 esenti = importo(r.TotEsenti), cassa = importo(r.TotCassa),
                 analitiche = importo(r.TotSpeseAnalitiche), imp = importo(r.TotImpRA);
    // With a document of 1268.80, IVA 228.80 and cassa 40.00, the expected base is 1000.00 and the
    // parts add back to 1268.80. A base of 980.00 fails both comparisons.
    const Amount atteso = doc - iva - ns - esenti - cassa - analitiche;
    const Amount calcolato = iva + cassa + imp + ns + esenti + analitiche;
    QString righe;
    // When the parts sum to zero this comparison is skipped, so a row with no breakdown passes.
    if (!calcolato.isZero() && calcolato != doc)
        righe += u"I dati relativi alla R.A. non coincidono col totale del documento calcolato!\r\n"_s;
    if (!imp.isZero() && imp != atteso)
        righe += u"I dati relativi alla R.A. non coincidono con l'importo della Ritenuta inserita!\r\n"_s;
    if (!r.DataPagRA.trimmed().isEmpty())
        righe += Globale::ControllaData(r.DataPagRA, u"La data di pagamento"_s, anno);
    if (!r.DataVerRA.trimmed().isEmpty())
        righe += Globale::ControllaData(r.DataVerRA, u"La data di versamento"_s, 0, r.DataPagRA);
    return righe;
}

// For 1234.56 at 8.5 the division gives 1.0494, and multiplying by 100 gives 104.94.
Amount IrapRiga(const Amount& imponibile, const Amount& aliquota) {
    // imponibile x aliquota / 100 at cents: computed a hundred times smaller at the
    // four decimals of an amount, so the one rounding falls on the cents.
    return imponibile.mulDiv(aliquota.raw(), 100'000'000, Rounding::HalfAwayFromZero) * 100;
}

// IRAP is rounded on each row before summing: two rows of 10.05 at 8.5 give 0.85 + 0.85 = 1.70,
// where their sum would give 1.71. Absent amounts count as zero, and a row without a rate adds no
// IRAP.
Totali CalcolaTotali(const QVector<RigaTotali>& righe) {
    Amount ra, reg, com, irap;
    for (const RigaTotali& r : righe) {
        ra += r.TotRA.value_or(Amount());
        reg += r.TotAddReg.value_or(Amount());
        com += r.TotAddCom.value_or(Amount());
        if (r.IRAP) irap += IrapRiga(r.TotImpRA.value_or(Amount()), *r.IRAP);
    }
    return {ra + reg + com, irap};
}

std::vector<FiltroStampa> FiltriStampa(const Filtro& f) {
    using C = FiltroStampa::Confronto;
    std::vector<FiltroStampa> v{{u"PrimaNotaTesta.FlRitenuta"_s, true}};
    if (f.Dal.isValid()) v.push_back({u"PrimaNotaTesta.DataReg"_s, f.Dal, C::DaIn});
    if (f.Al.isValid()) v.push_back({u"PrimaNotaTesta.DataReg"_s, f.Al, C::FinoA});
    if (f.DaPagare) {
        v.push_back({u"PrimaNotaTesta.DataPagRA"_s, {}, C::Vuoto});
        // An unpaid document has no month of payment.
        if (f.Mese > 0) v.push_back({u"PrimaNotaTesta.DataPagRA"_s, {}, C::NonVuoto});
    } else {
        QDate da(f.Anno, 1, 1), a(f.Anno, 12, 31);
        if (f.Mese > 0) {
            da = QDate(f.Anno, f.Mese, 1);
            // Here the end is the last day itself, unlike the SQL bound: February 2024 ends on
            // 29/02/2024.
            a = da.addMonths(1).addDays(-1);
        }
        v.push_back({u"PrimaNotaTesta.DataPagRA"_s, da, C::DaIn});
        v.push_back({u"PrimaNotaTesta.DataPagRA"_s, a, C::FinoA});
    }
    if (f.CollProf) v.push_back({u"PrimaNotaTesta.CollProf"_s, *f.CollProf});
    if (f.CliFor) v.push_back({u"PrimaNotaTesta.CliFor"_s, int(*f.CliFor)});
    return v;
}

LavoroStampa LavoroElenco(const Filtro& f) {
    LavoroStampa l;
    l.layout = u"RAPeriodo"_s;
    l.titolo = u"Elenco Ritenute Erariali"_s;
    l.filtri = FiltriStampa(f);
    l.formule[u"Intestazione"_s] = Stampe::Letterale(Intestazione(f.Mese, f.Anno));
    l.formule[u"Periodo"_s] = Stampe::Letterale(Periodo(f.Dal, f.Al));
    return l;
}

LavoroStampa LavoroCertificati(const Filtro& f) {
    LavoroStampa l;
    l.layout = u"Certificati"_s;
    l.titolo = u"Certificati"_s;
    l.filtri = FiltriStampa(f);
    // The year goes in as bare digits, not through Stampe::Letterale as the texts of LavoroElenco
    // do.
    l.formule[u"Anno"_s] = QString::number(f.Anno);
    return l;
}

// A month outside 1 to 12 gives an empty string, which also guards the array index.
QString NomeMese(int mese) {
    static const char* const mesi[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                       "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
    return mese >= 1 && mese <= 12 ? QString::fromLatin1(mesi[mese - 1]) : QString();
}

QString Intestazione(int mese, int anno) {
    QString t = u"ELENCO RITENUTE ERARIALI E IRAP"_s;
    if (mese > 0) t += u" - "_s + NomeMese(mese).toUpper();
    return t + u' ' + QString::number(anno);
}

// Either end may be missing; with only the end date the text keeps its two leading spaces.
QString Periodo(const QDate& dal, const QDate& al) {
    QString t;
    if (dal.isValid()) t = u"Dal "_s + data(dal);
    if (al.isValid()) t += u"  Al "_s + data(al);
    return t;
}

// "cu2025" becomes "cu2025.txt" and "cu2025.TXT" is kept, while a blank name or another extension,
// as in "cu.2025", gives nullopt.
std::optional<QString> NomeFileCU(const QString& nome) {
    const QString n = nome.trimmed();
    if (n.isEmpty()) return std::nullopt;
    if (n.endsWith(u".txt"_s, Qt::CaseInsensitive)) return n;
    // A name ending in a dot also has an empty suffix, so it is excluded separately; otherwise
    // "cu." would become "cu..txt".
    if (QFileInfo(n).suffix().isEmpty() && !n.endsWith(u'.')) return n + u".txt"_s;
    return std::nullopt;
}

}  // namespace RegistroRA
