// The revenue statistics of the vendor's management: the contracts of a period
// with their forecasts, written to a table of this run and exported to a workbook.

#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/excel/Esportazione.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/TestoEuro.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/contracts/RoutineInterne.h"

#include <QCursor>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

// A date cell: Null for no date.
QVariant data(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

// Reads a date from what the caller passes: a date or a date and time is taken as such, and any
// other value is read as dd/MM/yyyy text. Text in another form gives an invalid date, which
// StatisticaContratti refuses and StatisticaFatture replaces with a bound of the fiscal year.
QDate data(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().trimmed(), u"dd/MM/yyyy"_s);
}

// Underscores, because the result becomes part of an unquoted column name as well as of the
// export's name: 5 March 2024 gives 05_03_2024.
QString dmy(const QDate& d) {
    return d.toString(u"dd_MM_yyyy"_s);
}

// Any other code, the empty one included, gives an empty text. StatisticaFatture repeats this
// mapping as a CASE in its SQL, so a new state has to be added in both places.
QString statoCliente(const QString& s) {
    if (s == u"C") return u"Cessato"_s;
    if (s == u"A") return u"Allertato"_s;
    if (s == u"B") return u"Bloccato"_s;
    return {};
}

// The hourglass while a run works, where there is a screen to show it on.
struct Cursore {
    // Null when the application has no GUI or there is no application object. It is settled once,
    // so that the constructor and the destructor take the same branch.
    const bool schermo = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    Cursore() {
        if (schermo) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    // Override cursors are stacked, so each one set needs its own restore. Doing it here covers
    // the early returns and the exceptions of the two statistics.
    ~Cursore() {
        if (schermo) QGuiApplication::restoreOverrideCursor();
    }
};

// Recreates the run's TmpStatistica with the columns given (name and type).
void CreaTmpStatistica(db::Connection& c, const QVector<QPair<QString, QString>>& colonne) {
    // Dropping a table that does not exist fails, as on the first run, and that failure is
    // ignored. If the drop failed for another reason and the table is still there, the CREATE
    // below reports it.
    try {
        c.exec(u"DROP TABLE TmpStatistica"_s);
    } catch (const std::exception&) {
        // No table yet: nothing to drop.
    }
    // The names go into the statement unquoted, so each must be a valid bare identifier, the ones
    // built from dates included.
    QStringList campi;
    for (const auto& [nome, tipo] : colonne) campi << nome + u' ' + tipo;
    c.exec(u"CREATE TEMP TABLE TmpStatistica ("_s + campi.join(u", "_s) + u')');
}

}  // namespace

// Works out for each contract the revenue of the period and the forecasts for the six years after
// it. Gives the text to show the user: the reason of a stop, or the summary of the counts and
// excluded amounts. It is empty when there is no temporary connection.
QString claFendriFatt::StatisticaContratti(const QVariant& DataInizio, const QVariant& DataFine) {
    Cursore cursore;
    const QDate dal = data(DataInizio), al = data(DataFine);
    if (!dal.isValid() || !al.isValid()) return u"Attenzione, manca il periodo di riferimento"_s;
    // Equal dates pass: they make a period of one day.
    if (dal > al) return u"Periodo non corretto!"_s;
    db::Connection* cp = Globale::Run().cnTmp();
    if (!cp) return {};
    db::Connection& c = *cp;
    const Dialect& d = c.dialect();
    // The year of the period's start is the reference for the whole calculation: the contracts
    // read, the yearly days and the forecast years depend on it, even if the period ends in a
    // later year.
    const int Y = dal.year();
    const QDate YS(Y, 1, 1), YE(Y, 12, 31);
    const QString colPeriodo = u"RicavoDal"_s + dmy(dal) + u"Al"_s + dmy(al);
    const QString testo = d.columnType(FieldType::Text, 255), importo = d.columnType(FieldType::Currency),
                  intero = d.columnType(FieldType::Long), giorno = d.columnType(FieldType::DateTime);
    // The order matters: each row's values are bound by position, so a column added here needs its
    // value at the same place in the list v below.
    QVector<QPair<QString, QString>> colonne = {{u"Stato"_s, testo},
                                                {u"Categoria"_s, testo},
                                                {u"RagioneSociale"_s, testo},
                                                {u"NumeroIscritti"_s, intero},
                                                {u"Localita"_s, testo},
                                                {u"Provincia"_s, testo},
                                                {u"Regione"_s, testo},
                                                {u"Prestazione"_s, testo},
                                                {u"DescrizioneContratto"_s, testo},
                                                {u"Applicativo"_s, testo},
                                                {u"MacroRagg"_s, testo},
                                                {u"DataContratto"_s, giorno},
                                                {u"DataInizio"_s, giorno},
                                                {u"DataFine"_s, giorno},
                                                {u"DataInstallazione"_s, testo},
                                                {u"GiorniContratto"_s, intero},
                                                {u"DeltaInGG"_s, intero},
                                                {colPeriodo, importo},
                                                {u"CanoneDaContratto"_s, importo}};
    // For a period starting in 2024 these are Previsione2025 to Previsione2029. The column
    // Previsione9999 that follows takes the sixth year, 2030.
    for (int a = Y + 1; a <= Y + 5; ++a) colonne.push_back({u"Previsione"_s + QString::number(a), importo});
    colonne.push_back({u"Previsione9999"_s, importo});
    colonne.push_back({u"Annotazioni"_s, testo});
    CreaTmpStatistica(c, colonne);
    QStringList nomi, segni;
    for (const auto& col : colonne) {
        nomi << col.first;
        segni << u"?"_s;
    }
    const QString inserisci =
        u"INSERT INTO TmpStatistica ("_s + nomi.join(u", "_s) + u") VALUES ("_s + segni.join(u", "_s) + u')';

    // The answer does more than keep the contracts not installed: it also changes the test that
    // leaves a contract out of the period, further down.
    const bool nonInstallati =
        Seams::prompt().message(u"Vuoi includere anche i contratti non ancora installati?"_s, Buttons::YesNo,
                                Icon::Question) == Answer::Yes;
    // Contracts that ended before the period but within its year are still read, as the limit is 1
    // January. The order by customer name also serves the customer count, which compares each row
    // with the one before.
    db::Query q = c.query(
        u"SELECT Contratti.CliFor, Contratti.Progressivo, Contratti.Prestazione, Contratti.Descrizione, "
        "Contratti.Prezzo, Contratti.DataContratto, Contratti.DataInizio, Contratti.DataFine, "
        "Contratti.DataInstallazione, CliFor.Codice, CliFor.RagSoc, CliFor.Localita, CliFor.Provincia, "
        "CliFor.Stato, CliFor.Iscritti, TabCategorieCF.Descrizione, TabRegioni.Descrizione, "
        "TabPrestazioni.Codice, TabPrestazioni.TipoPrestazione"
        " FROM ((((Contratti"
        " LEFT JOIN TabPrestazioni ON Contratti.Prestazione = TabPrestazioni.Codice)"
        " LEFT JOIN CliFor ON Contratti.CliFor = CliFor.Codice)"
        " LEFT JOIN TabCategorieCF ON CliFor.Categoria = TabCategorieCF.Codice)"
        " LEFT JOIN TabProvince ON CliFor.Provincia = TabProvince.SiglaProvincia)"
        " LEFT JOIN TabRegioni ON TabProvince.CodRegione = TabRegioni.CodRegione"
        " WHERE Contratti.DataFine >= ? AND TabPrestazioni.TipoPrestazione IN ('M', 'E', 'R')"
        " ORDER BY CliFor.RagSoc, Contratti.Progressivo"_s,
        {YS});
    int nClienti = 0, nContratti = 0;
    Amount maiInstallati, installatiDopo;
    qint64 clientePrec = -1;
    while (q.next()) {
        const Amount prezzo = q.amount(4);
        const QDate dataContratto = q.date(5), inizio = q.date(6), fine = q.date(7);
        QDate inst = q.date(8);
        // An installation in another year does not count as a date of this one. The contract's
        // date then decides: with Y 2024, a contract of 2022 installed in 2022 counts from
        // 01/01/2024, while one of 2024 installed in 2025 is treated as not installed.
        if (inst.isValid() && inst.year() != Y) inst = {};
        if (!inst.isValid()) {
            if (dataContratto.isValid() && dataContratto.year() >= Y) {
                // Added before the skip, so the summary reports the amount whether these contracts
                // are included or left out.
                maiInstallati = maiInstallati + prezzo;
                if (!nonInstallati) continue;
            } else {
                // A contract from an earlier year, or without a date, is taken as running since
                // the start of the year.
                inst = YS;
            }
        }
        const QDate fineEff = fine < al ? fine : al;
        // Both ends count, hence the 1. Without the contracts not installed, the days run from the
        // installation to the earlier of contract end and period end: installed on 01/07 with the
        // period ending on 30/06 gives 0, and the contract is left out. With them, this first
        // value only tests that the contract is not dated after the period; a missing contract
        // date gives 1 and passes.
        qint64 delta = nonInstallati ? 1 + dataContratto.daysTo(al) : 1 + inst.daysTo(fineEff);
        if (delta <= 0) {
            installatiDopo = installatiDopo + prezzo;
            continue;
        }
        // The value above was only the test, so the real days are counted now. A contract not
        // installed gets 0 days, hence no revenue in the period, but its forecasts are still
        // filled.
        if (nonInstallati) delta = inst.isValid() ? 1 + inst.daysTo(fineEff) : 0;
        ++nContratti;
        // The days the price is spread over: the whole year, or the part of it the contract covers
        // when it ends before 31 December. With Y 2024 and a contract from 01/03/2023 to
        // 30/06/2024 they are 182; a period ending on 31/03/2024 has 91 of them, so a price of
        // 1200 gives 600.
        qint64 giorni = YS.daysInYear();
        if (fine < YE) giorni = 1 + (inizio > YS ? inizio : YS).daysTo(fine);
        const qint64 cliente = q.integer(0);
        // The customer is checked when the code changes from the previous counted row, which is
        // enough since the same code joins to the same record. A stop here leaves before the
        // export, with the rows written so far still in the table.
        if (cliente != clientePrec) {
            ++nClienti;
            clientePrec = cliente;
            if (q.value(9).isNull())
                return u"Attenzione, elaborazione interrotta: anagrafica non trovata! ("_s +
                       QString::number(cliente) + u") su Contratto "_s + q.text(2) + u' ' + q.text(3) +
                       u" Progr:"_s + QString::number(q.integer(1));
        }
        if (q.value(17).isNull())
            return u"Attenzione, elaborazione interrotta: prestazione non trovata ["_s + q.text(2) + u"]!"_s;
        const QString tipo = q.text(18), prest = q.text(2);
        // The product and family of the contract: from its contents, "All Inclusive"
        // as soon as two contents belong to different families.
        QString prodotto, famiglia;
        // One contract may have several contents, each with its own product. They are read
        // separately because joining them to the main query would repeat the contract's row and
        // its price.
        db::Query contenuti = c.query(
            u"SELECT TabCoContenuti.Applicativo FROM ContrattiContenuti LEFT JOIN TabCoContenuti ON "
            "ContrattiContenuti.Contenuto = TabCoContenuti.Contenuto WHERE ProgressivoContratti = ?"_s,
            {q.integer(1)});
        // Still true after the loop when the contract has no contents, which is how the fallback
        // below is chosen.
        bool primo = true;
        while (contenuti.next()) {
            QString p, f;
            Globale::ProdottoFamiglia(p, f, tipo, contenuti.text(0));
            if (primo) {
                prodotto = p;
                famiglia = f;
                // Contents of one family keep the product of the first one read, even if their
                // products differ. Once the families differ, further contents cannot change the
                // result.
                primo = false;
            } else if (f != famiglia) {
                prodotto = famiglia = u"All Inclusive"_s;
                break;
            }
        }
        if (primo) {
            // Without contents the type alone decides. If that gives neither product nor family,
            // service codes starting with MD are listed as Backup.
            Globale::ProdottoFamiglia(prodotto, famiglia, tipo, {});
            if (prodotto.isEmpty() && famiglia.isEmpty() && prest.startsWith(u"MD"))
                prodotto = famiglia = u"Backup"_s;
        }
        // The share of the price for gg days, rounded to the cent. It serves both the period's
        // revenue and the partial forecasts, so both use the same daily rate.
        auto quota = [&](qint64 gg) {
            return Globale::ArrotondaCentesimi(prezzo.mulDiv(gg, giorni, Rounding::HalfAwayFromZero));
        };
        // Same order as colonne. The installation date is written as text, since its column is a
        // text one, and is empty when the contract has none or was treated as having none.
        QVariantList v = {statoCliente(q.text(13)),
                          q.text(15),
                          q.text(10),
                          q.value(14),
                          q.text(11),
                          q.text(12),
                          q.text(16),
                          prest,
                          q.text(3),
                          prodotto,
                          famiglia,
                          data(dataContratto),
                          data(inizio),
                          data(fine),
                          inst.isValid() ? inst.toString(u"dd/MM/yyyy"_s) : QString(),
                          giorni,
                          delta,
                          QVariant::fromValue(quota(delta)),
                          QVariant::fromValue(prezzo)};
        QString note;
        // Six turns for the five named years and Previsione9999. With Y 2024, a price of 1200 and
        // an end on 30/06/2026, 2025 gets 1200, 2026 gets 1200 x 181 / 366 = 593.44, and the later
        // years stay empty.
        for (int a = Y + 1; a <= Y + 6; ++a) {
            if (fine.year() < a) {
                v << QVariant();
                continue;
            }
            // An end on 31 December is a full year and takes the whole price below. Only the year
            // in which the contract ends can come here, so the note has at most one entry.
            if (fine.year() == a && !(fine.month() == 12 && fine.day() == 31)) {
                const qint64 gg = 1 + QDate(a, 1, 1).daysTo(fine);
                v << QVariant::fromValue(quota(gg));
                note += u"["_s + QString::number(gg) + u" giorni per Previsione"_s +
                        (a == Y + 6 ? u"9999"_s : QString::number(a)) + u']';
            } else {
                v << QVariant::fromValue(prezzo);
            }
        }
        v << note;
        c.exec(inserisci, v);
    }
    // Reached only when no contract stopped the run, so a workbook is not exported from a partial
    // table.
    Globale::EsportaTabellaExcel(u"TmpStatistica"_s,
                                 u"StatisticaContratti_Dal_"_s + dmy(dal) + u"_Al_"_s + dmy(al), u"*"_s);
    // The label of the not installed amount changes with the answer: "Esclusi" is put before it
    // only when those contracts were left out.
    return u"[Statistica Pelmora] - Elaborati Clienti:"_s + QString::number(nClienti) + u" Contratti:"_s +
           QString::number(nContratti) + u"\n"_s + (nonInstallati ? QString() : u"Esclusi "_s) +
           u"Mai Installati:"_s + Globale::TestoEuro(maiInstallati) + u"\n"_s +
           u"Esclusi Installati dopo:"_s + Globale::TestoEuro(installatiDopo);
}

// Lists the invoice lines of the period, plus the conservation lines of earlier years with the
// share that falls in it. The lines are checked and totalled before any is written; the result is
// the text for the user, empty when there is no temporary connection.
QString claFendriFatt::StatisticaFatture(const QVariant& DataInizio, const QVariant& DataFine) {
    Cursore cursore;
    const int anno = Globale::Run().AnnoCorrente;
    QDate dal = data(DataInizio), al = data(DataFine);
    // Each missing date is replaced on its own by the bound of the current fiscal year. A start
    // alone in a later year therefore ends up after the default end and is refused below.
    if (!dal.isValid()) dal = QDate(anno, 1, 1);
    if (!al.isValid()) al = QDate(anno, 12, 31);
    if (dal > al) return u"Periodo non corretto!"_s;
    db::Connection* cp = Globale::Run().cnTmp();
    if (!cp) return {};
    db::Connection& c = *cp;
    const Dialect& d = c.dialect();
    const int Y = dal.year();
    // A conservation line is spread over ten calendar years, its own included, so the oldest that
    // still has a share in Y is from Y - 9: for 2024, the lines from 01/01/2015.
    const QDate da(Y - 9, 1, 1);
    const QString colPeriodo = u"RicavoDal"_s + dmy(dal) + u"Al"_s + dmy(al);
    const QString testo = d.columnType(FieldType::Text, 255), importo = d.columnType(FieldType::Currency),
                  intero = d.columnType(FieldType::Long), giorno = d.columnType(FieldType::DateTime);
    static const char16_t* const mesi[] = {u"Gennaio",   u"Febbraio", u"Marzo",    u"Aprile",
                                           u"Maggio",    u"Giugno",   u"Luglio",   u"Agosto",
                                           u"Settembre", u"Ottobre",  u"Novembre", u"Dicembre"};
    const QString anno4 = QString::number(Y);
    QVector<QPair<QString, QString>> colonne = {{u"Stato"_s, testo},
                                                {u"Categoria"_s, testo},
                                                {u"RagioneSociale"_s, testo},
                                                {u"NumeroIscritti"_s, intero},
                                                {u"Localita"_s, testo},
                                                {u"Provincia"_s, testo},
                                                {u"Regione"_s, testo},
                                                {u"TipoRegistro"_s, testo},
                                                {u"TipoDocumento"_s, testo},
                                                {u"DataDocumento"_s, giorno},
                                                {u"NumeroDocumento"_s, intero},
                                                {u"Prestazione"_s, testo},
                                                {u"DescrizioneRiga"_s, testo},
                                                {u"Applicativo"_s, testo},
                                                {u"MacroRagg"_s, testo},
                                                {u"PdC"_s, testo},
                                                {u"DescrizionePdC"_s, testo},
                                                {u"GiorniContratto"_s, intero},
                                                {u"DeltaInGG"_s, intero},
                                                {colPeriodo, importo},
                                                {u"Totale"_s + anno4, importo}};
    for (const char16_t* m : mesi) colonne.push_back({QString::fromUtf16(m) + anno4, importo});
    // A memo, because a conservation line gets one row of notes for each year worked out, up to
    // ten, which can exceed the 255 characters of the text columns.
    colonne.push_back({u"Annotazioni"_s, d.columnType(FieldType::Memo)});
    CreaTmpStatistica(c, colonne);

    // The lines of the ten years up to the period's end, with their customer.
    const QString righe =
        u" FROM (((((RicevuteRighe"
        " LEFT JOIN Ricevute ON RicevuteRighe.Anno = Ricevute.Anno AND RicevuteRighe.Tipo = Ricevute.Tipo"
        " AND RicevuteRighe.IvaReg = Ricevute.IvaReg AND RicevuteRighe.NumReg = Ricevute.NumReg)"
        " LEFT JOIN TabPrestazioni ON RicevuteRighe.Codice = TabPrestazioni.Codice)"
        " LEFT JOIN CliFor ON Ricevute.CliFor = CliFor.Codice)"
        " LEFT JOIN TabCategorieCF ON CliFor.Categoria = TabCategorieCF.Codice)"
        " LEFT JOIN TabProvince ON CliFor.Provincia = TabProvince.SiglaProvincia)"
        " LEFT JOIN TabRegioni ON TabProvince.CodRegione = TabRegioni.CodRegione"
        " WHERE Ricevute.DataReg >= ? AND Ricevute.DataReg <= ?"_s;
    // The same lines with only their document, service and customer, for the
    // checks and the counts.
    const QString righeBase =
        u" FROM ((RicevuteRighe"
        " LEFT JOIN Ricevute ON RicevuteRighe.Anno = Ricevute.Anno AND RicevuteRighe.Tipo = Ricevute.Tipo"
        " AND RicevuteRighe.IvaReg = Ricevute.IvaReg AND RicevuteRighe.NumReg = Ricevute.NumReg)"
        " LEFT JOIN TabPrestazioni ON RicevuteRighe.Codice = TabPrestazioni.Codice)"
        " LEFT JOIN CliFor ON Ricevute.CliFor = CliFor.Codice"
        " WHERE Ricevute.DataReg >= ? AND Ricevute.DataReg <= ?"_s;
    // The lines that count: those of the period, and the conservation lines before it.
    const QString contano =
        u" AND (Ricevute.DataReg >= ? OR COALESCE(TabPrestazioni.TipoPrestazione, '') = 'F')"_s;
    // The COALESCE keeps a missing type usable under NOT: with a plain NULL both the test and its
    // negation would be unknown, and the line would drop out of both totals.
    const QString mer = u"COALESCE(TabPrestazioni.TipoPrestazione, '') IN ('M', 'E', 'R')"_s;
    // The values are bound by position: v serves the two dates of the WHERE in righe and
    // righeBase, and vc adds the one that contano brings.
    const QVariantList v = {da, al}, vc = {da, al, dal};

    // 1. One pass over the lines for the stops (a line's service or a counted
    // document's customer unknown) and the counts and totals; the stops' details
    // are read only when there is one.
    const QString importoDi = u"RicevuteRighe.Importo"_s;
    // The same condition as contano without the leading AND, for use inside the CASEs. Each use
    // adds a placeholder, to be matched in the list of values.
    const QString conta = u"(Ricevute.DataReg >= ? OR COALESCE(TabPrestazioni.TipoPrestazione, '') = 'F')"_s;
    const QString documento = u"Ricevute.Tipo || '/' || Ricevute.NumReg || '/' || Ricevute.IvaReg"_s;
    // The seven dal belong to the SELECT, four through conta and three in the sums, and come
    // before the da and al of the WHERE. The first sum looks at all ten years, as a line with an
    // unknown service cannot be told to be a conservation line or not.
    db::Query t = c.query(
        u"SELECT SUM(CASE WHEN TabPrestazioni.Codice IS NULL THEN 1 ELSE 0 END), SUM(CASE WHEN "_s + conta +
            u" AND CliFor.Codice IS NULL THEN 1 ELSE 0 END), SUM(CASE WHEN "_s + conta +
            u" THEN 1 ELSE 0 END), COUNT(DISTINCT CASE WHEN "_s + conta +
            u" THEN Ricevute.CliFor END), COUNT(DISTINCT CASE WHEN "_s + conta + u" THEN "_s + documento +
            u" END), SUM(CASE WHEN Ricevute.DataReg >= ? AND "_s + mer + u" THEN "_s + importoDi +
            u" END), SUM(CASE WHEN Ricevute.DataReg >= ? AND NOT "_s + mer + u" THEN "_s + importoDi +
            u" END), SUM(CASE WHEN Ricevute.DataReg < ? AND "
            "COALESCE(TabPrestazioni.TipoPrestazione, '') = 'F' THEN "_s +
            importoDi + u" END)"_s + righeBase,
        {dal, dal, dal, dal, dal, dal, dal, da, al});
    // An aggregate without GROUP BY gives one row even when no line matches, so the result needs
    // no test.
    t.next();
    if (t.integer(0) > 0) {
        db::Query q = c.query(
            u"SELECT RicevuteRighe.Codice"_s + righeBase + u" AND TabPrestazioni.Codice IS NULL"_s, v);
        q.next();
        return u"Attenzione, elaborazione interrotta: prestazione non trovata ["_s + q.text(0) + u"]!"_s;
    }
    if (t.integer(1) > 0) {
        db::Query k = c.query(u"SELECT Ricevute.CliFor, Ricevute.Tipo, Ricevute.NumReg, Ricevute.IvaReg"_s +
                                  righeBase + contano + u" AND CliFor.Codice IS NULL"_s,
                              vc);
        k.next();
        return u"Attenzione, elaborazione interrotta: anagrafica non trovata! ("_s +
               QString::number(k.integer(0)) + u") su "_s + k.text(1) + u'/' + QString::number(k.integer(2)) +
               u'/' + QString::number(k.integer(3));
    }
    // These counts take in the period's M, E and R lines too, although such lines are not written
    // to the table.
    const qint64 nRighe = t.integer(2), nClienti = t.integer(3), nDocumenti = t.integer(4);
    // The first two split the period's lines by type, with conservation lines in the second at
    // their full amount and not at their share. The third has the full amount of the conservation
    // lines before the period.
    const Amount nonEsportato = t.amount(5), esportato = t.amount(6), precedente = t.amount(7);

    // 3. The rows of the period's other lines, in one statement: the line's
    // amount in the period, the year's total and its month's column.
    QStringList nomi;
    for (const auto& col : colonne) nomi << col.first;
    // Thirteen values, matching the first thirteen columns of the table and nCampi below. Step 4
    // also relies on the registration date being at position 9, counted from 0.
    const QString campiRiga =
        u"CASE CliFor.Stato WHEN 'C' THEN 'Cessato' WHEN 'A' THEN 'Allertato' WHEN 'B' THEN 'Bloccato' ELSE "
        u"'' END,"
        " TabCategorieCF.Descrizione, CliFor.RagSoc, CliFor.Iscritti, CliFor.Localita, CliFor.Provincia,"
        " TabRegioni.Descrizione, CASE WHEN Ricevute.IvaReg = 1 THEN 'N' ELSE 'PA' END, Ricevute.Tipo,"
        " Ricevute.DataReg, Ricevute.NumReg, RicevuteRighe.Codice, RicevuteRighe.Descrizione"_s;
    // The six NULLs stand for the product, family, two account columns and two day counts. Step 5
    // fills the first four; the day counts concern only conservation lines. The amount then
    // appears twice, for the period and for the year's total.
    QString select = u"SELECT "_s + campiRiga +
                     u", NULL, NULL, NULL, NULL, NULL, NULL, RicevuteRighe.Importo, RicevuteRighe.Importo"_s;
    // No ELSE, so the amount lands in the column of its month and the other eleven stay empty.
    for (int m = 1; m <= 12; ++m)
        select += u", CASE WHEN "_s + d.month(u"Ricevute.DataReg"_s) + u" = "_s + QString::number(m) +
                  u" THEN RicevuteRighe.Importo END"_s;
    select += u", ''"_s;
    // The F lines are left to step 4, which has to work out their share row by row. The added dal
    // narrows the ten years of righe to the period.
    c.exec(
        u"INSERT INTO TmpStatistica ("_s + nomi.join(u", "_s) + u") "_s + select + righe +
            u" AND Ricevute.DataReg >= ? AND COALESCE(TabPrestazioni.TipoPrestazione, '') <> 'F' AND NOT "_s +
            mer,
        {da, al, dal});

    // 4. The conservation lines, spread over their ten years up to Y.
    db::BulkInsert nuove(c, u"TmpStatistica"_s, nomi);
    db::Query f = c.query(u"SELECT "_s + campiRiga + u", RicevuteRighe.Importo"_s + righe +
                              u" AND COALESCE(TabPrestazioni.TipoPrestazione, '') = 'F'"_s,
                          v);
    const int nCampi = 13;
    while (f.next()) {
        QVariantList r;
        for (int i = 0; i < nCampi; ++i) r << f.value(i);
        const QDate dataReg = f.date(9);
        // Puts the date as read by the query's own date access in place of the raw value, so the
        // column gets a proper date.
        r[9] = data(dataReg);
        const Amount totale = f.amount(nCampi);
        const int annoRiga = dataReg.year();
        // The spread starts on 1 January of the line's year, whatever the day of registration. For
        // a line of 2023 it runs to 31/12/2032 and has 3653 days.
        qint64 restanti = 1 + QDate(annoRiga, 1, 1).daysTo(QDate(annoRiga + 9, 12, 31));
        Amount resto = totale, quota;
        qint64 giorni = 0, ultimiGiorni = 0;
        QString note;
        // Each year takes its part of what is left over the days left, so rounding differences
        // pass to the later years. A line of 3653.00 from 2023 gives 365.00 for that year, leaving
        // 3288.00 over 3288 days; a period of January to March 2024 then gets 91.00. Only the
        // share of Y is kept for the row, while the earlier ones serve to reduce the remainder and
        // appear in the note.
        for (int a = annoRiga; a <= Y; ++a) {
            // Kept before the year is subtracted, since the row shows the days that the last share
            // was divided by.
            ultimiGiorni = restanti;
            const QDate inizio = a == Y ? dal : QDate(a, 1, 1), fine = a == Y ? al : QDate(a, 12, 31);
            giorni = 1 + inizio.daysTo(fine);
            quota = resto.mulDiv(giorni, restanti, Rounding::HalfAwayFromZero);
            note += u"Anno="_s + QString::number(a) + u" TotGG="_s + QString::number(restanti) +
                    u" TotImpo="_s + Globale::TestoEuro(resto) + u" GG="_s + QString::number(giorni) +
                    u" Impo="_s + Globale::TestoEuro(quota) + u"\r\n"_s;
            // The whole year is taken off even when the period covers part of it.
            restanti -= QDate(a, 1, 1).daysInYear();
            resto = resto - quota;
        }
        // Four empty places for step 5, then the days left, the days of the period, the share and
        // the full amount, in the order of colonne.
        r << QVariant() << QVariant() << QVariant() << QVariant() << ultimiGiorni << giorni
          << QVariant::fromValue(quota) << QVariant::fromValue(totale);
        for (int m = 1; m <= 12; ++m) r << (dataReg.month() == m ? QVariant::fromValue(totale) : QVariant());
        r << note;
        for (const QVariant& x : r) nuove.value(x);
        nuove.endRow();
    }
    // Must come before step 5, which reads the services from this table and updates its rows.
    nuove.finish();

    // 5. Product, family and revenue account of each service listed.
    QStringList servizi;
    // The codes are collected first and the query ends with the loop, so the table is not being
    // read while the updates change it.
    for (db::Query s = c.query(u"SELECT DISTINCT Prestazione FROM TmpStatistica"_s); s.next();)
        servizi << s.text(0);
    for (const QString& codice : servizi) {
        claTabPrestazione p;
        // A service not found leaves its four columns empty and does not stop the run.
        if (p.Cerca(codice) != claTabPrestazione::EsitoCerca::Trovato) continue;
        QString prodotto, famiglia;
        // Here the product comes from the service itself, so all its lines get the same one;
        // StatisticaContratti takes it from the contents of each contract.
        Globale::ProdottoFamiglia(prodotto, famiglia, p.TipoPrestazione, p.Applicativo);
        c.exec(
            u"UPDATE TmpStatistica SET Applicativo = ?, MacroRagg = ?, PdC = ?, DescrizionePdC = ? "
            "WHERE Prestazione = ?"_s,
            {prodotto, famiglia, p.CodicePelmora, p.DescrizionePelmora, codice});
    }

    Globale::EsportaTabellaExcel(u"TmpStatistica"_s,
                                 u"StatisticaFatture_Dal_"_s + dmy(dal) + u"_Al_"_s + dmy(al), u"*"_s);
    // The total adds the exported and not exported amounts, which together are all the lines of
    // the period. The earlier conservation lines are shown apart and are not part of it.
    return u"[Statistica Fatture] - Elaborati Clienti:"_s + QString::number(nClienti) + u"\n Documenti:"_s +
           QString::number(nDocumenti) + u"\n RigheDocumento:"_s + QString::number(nRighe) +
           u"\nImponibile esportato (escluso Man+CS+ConsRGP):"_s + Globale::TestoEuro(esportato) +
           u"\nImponibile non esportato (Man+CS+ConsRGP):"_s + Globale::TestoEuro(nonEsportato) +
           u"\nImponibile Precedente:"_s + Globale::TestoEuro(precedente) + u"\n\nTOTALE IMPONIBILE: "_s +
           Globale::TestoEuro(esportato + nonEsportato) +
           u"\n\nATTENZIONE, togliere le Note Credito/Fatture che non sono di competenza!"_s;
}
