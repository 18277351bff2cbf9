/*
 * Prepares an isolated setting for each test and writes linked rows into it. A party and a
 * commitment come first, a journal entry then refers to both by number, and a payment order refers
 * back to the entry and its commitment. The numbers are chosen by the caller and are the only link
 * between rows, so they must agree across calls. The payments sheet is separate from the database:
 * records go in, the path of a file in a temporary folder comes out. SetUp changes process-wide
 * state, so a derived fixture has to call it and let TearDown run.
 */
#pragma once
// An entity database of either kind, year 2025, for the credit-certification
// tests: writers of parties, journal entries on commitments, orders, and the
// platform's payments sheet made as a real workbook.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/Parametri.h"
#include "common/run/Seams.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <QTemporaryDir>
#include <memory>

namespace prova {

// Meant for literals that are sure to parse: the result is dereferenced without a test.
inline Amount eur(const char* t) {
    return *Amount::parseC(QString::fromLatin1(t));
}

// One record of the sheet: progressive number, batch, invoice number, date,
// supplier code, office.
struct RecordFoglio {
    QString progressivo, lotto, numero;
    QDate data;
    // The office has a default, so a test can leave it out when listing a record.
    QString fornitore, ufficio = QStringLiteral("UFABCD");
};

class CertificazioneProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
        ASSERT_TRUE(Parametri::ScriviParametro(QStringLiteral("CertificazioneCredito"), QStringLiteral("CSP"),
                                               QStringLiteral("<Tolleranza>1")));
        Globale::Ente().CodFisc = QStringLiteral("80012345678");
        // The clock stands still at 4 July 2025, 9:05, so dates and times taken from it are the
        // same on every run.
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 7, 4), QTime(9, 5))));
    }
    void TearDown() override {
        Seams::setClock(nullptr);
        // SetUp does not replace the files seam. Clearing it here lets a test install its own
        // without having to restore it.
        Seams::setFiles(nullptr);
        Globale::Ente().CodFisc.clear();
    }
    db::Connection& c() { return ente_->c(); }

    // The name is made from the code, so party 5 is "Fornitore 5". The PIVA column is written only
    // when a value is given, while CodFisc is written in every case.
    void parte(int codice, const QString& cf, const QString& piva = {}) {
        db::RecordWriter w(c(), QStringLiteral("CliFor"));
        w.set(QStringLiteral("Codice"), codice)
            .set(QStringLiteral("RagSoc"), QStringLiteral("Fornitore %1").arg(codice));
        w.set(QStringLiteral("CodFisc"), cf);
        if (!piva.isEmpty()) w.set(QStringLiteral("PIVA"), piva);
        w.insert();
    }
    // A journal entry of 2025 registering an invoice, with one financial row on
    // commitment 2025/impegno.
    void registrazione(int numReg, int cliFor, const QString& numDoc, const QDate& dataDoc,
                       const char* totDoc, int impegno, const char* totIva = "0", bool split = false,
                       const char* totRA = "0", const QString& travaso = {}) {
        db::RecordWriter t(c(), QStringLiteral("PrimaNotaTesta"));
        t.set(QStringLiteral("Anno"), 2025).set(QStringLiteral("NumReg"), numReg);
        // Dates follow from the invoice's: one of 10 March is registered on 15 March and falls due
        // on 9 April.
        t.set(QStringLiteral("DataReg"), dataDoc.addDays(5)).set(QStringLiteral("CliFor"), cliFor);
        t.set(QStringLiteral("NumDoc"), numDoc).set(QStringLiteral("DataDoc"), dataDoc);
        t.set(QStringLiteral("DataSca"), dataDoc.addDays(30));
        t.set(QStringLiteral("TotDoc"), QVariant::fromValue(eur(totDoc)));
        t.set(QStringLiteral("TotIVA"), QVariant::fromValue(eur(totIva)));
        t.set(QStringLiteral("TotRA"), QVariant::fromValue(eur(totRA)));
        t.set(QStringLiteral("FlSplitPayment"), split).set(QStringLiteral("FlRegFat"), true);
        if (!travaso.isEmpty()) t.set(QStringLiteral("Travaso"), travaso);
        t.insert();
        db::RecordWriter f(c(), QStringLiteral("PrimaNotaFin"));
        f.set(QStringLiteral("Anno"), 2025)
            .set(QStringLiteral("NumReg"), numReg)
            .set(QStringLiteral("Riga"), 1);
        // The financial row carries the full document total, with no deduction for totIva or totRA
        // even when split is set.
        f.set(QStringLiteral("Importo"), QVariant::fromValue(eur(totDoc)))
            .set(QStringLiteral("CliFor"), cliFor);
        f.set(QStringLiteral("AnnoI"), 2025).set(QStringLiteral("Impegno"), impegno);
        // Must match the Progressivo of the single row written by impegno, otherwise the entry
        // would point to no commitment row.
        f.set(QStringLiteral("ProgressivoI"), 1);
        f.insert();
    }
    void impegno(int numReg, const QString& cig = {}) {
        c().exec(QStringLiteral("INSERT INTO Impegni (Anno, NumReg, CIG, FlResiduo) VALUES (2025, ?, ?, 0)"),
                 {numReg, cig});
        // Each commitment has one row, number 1. Both registrazione and mandato refer to that
        // number as a constant.
        c().exec(
            QStringLiteral("INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                           "Capitolo, Voce) VALUES (2025, ?, 1, 'U', 1, 1, 1, 0)"),
            {numReg});
    }
    // A payment order of 2025 paying the entry.
    void mandato(int numReg, const QDate& data, const char* importo, int numRegPN, int impegno) {
        // The order has one row for its whole amount, so Totale and Importo agree. Passing less
        // than the invoice total makes a partial payment, and a second order with another number
        // can pay the rest.
        c().exec(QStringLiteral(
                     "INSERT INTO Mandati (Anno, NumReg, Serie, DataReg, Totale) VALUES (2025, ?, 0, ?, ?)"),
                 {numReg, data, QVariant::fromValue(eur(importo))});
        c().exec(
            QStringLiteral("INSERT INTO MandatiRighe (Anno, NumReg, Serie, Importo, AnnoI, Impegno, "
                           "ProgressivoI, AnnoPN, NumRegPN) VALUES (2025, ?, 0, ?, 2025, ?, 1, 2025, ?)"),
            {numReg, QVariant::fromValue(eur(importo)), impegno, numRegPN});
    }

    // The sheet "Trasmissione Pagamenti": headings, six records of the model's
    // header (the first holding "Modello"), then the invoices.
    QString foglio(const std::vector<RecordFoglio>& record,
                   const QString& primaCella = QStringLiteral("Modello 003"),
                   const QString& nome = QStringLiteral("pagamenti.xlsx")) {
        const QString p = dir_.filePath(nome);
        lxw_workbook* wb = workbook_new(p.toUtf8().constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Trasmissione Pagamenti");
        lxw_format* fmt = workbook_add_format(wb);
        // Without a date format the cell would hold a plain serial number, with nothing to mark it
        // as a date.
        format_set_num_format(fmt, "dd/mm/yyyy");
        const char* titoli[] = {"Progressivo", "Lotto", "Numero", "Data", "Fornitore", "Ufficio"};
        for (int k = 0; k < 6; ++k) worksheet_write_string(ws, 0, lxw_col_t(k), titoli[k], nullptr);
        // A test can pass another text here to make a sheet whose first record does not hold
        // "Modello".
        worksheet_write_string(ws, 1, 0, primaCella.toUtf8().constData(), nullptr);
        // Rows count from zero: 0 has the headings, 1 to 6 the header records, and invoices start
        // at 7, which a spreadsheet shows as row 8.
        for (int r = 2; r <= 6; ++r) worksheet_write_string(ws, lxw_row_t(r), 0, "intestazione", nullptr);
        lxw_row_t riga = 7;
        for (const RecordFoglio& f : record) {
            worksheet_write_string(ws, riga, 0, f.progressivo.toUtf8().constData(), nullptr);
            worksheet_write_string(ws, riga, 1, f.lotto.toUtf8().constData(), nullptr);
            // A missing number or an invalid date leaves the cell unwritten, so a test can make
            // incomplete records.
            if (!f.numero.isEmpty())
                worksheet_write_string(ws, riga, 2, f.numero.toUtf8().constData(), nullptr);
            if (f.data.isValid()) {
                lxw_datetime d{f.data.year(), f.data.month(), f.data.day(), 0, 0, 0};
                worksheet_write_datetime(ws, riga, 3, &d, fmt);
            }
            worksheet_write_string(ws, riga, 4, f.fornitore.toUtf8().constData(), nullptr);
            worksheet_write_string(ws, riga, 5, f.ufficio.toUtf8().constData(), nullptr);
            ++riga;
        }
        // Closing writes the file and frees the workbook, so neither wb nor ws may be used
        // afterwards.
        EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
        return p;
    }

    // Declared first and so destroyed last, after the prompt and the temporary folder.
    std::unique_ptr<EnteProva> ente_;
    UseScriptedPrompt prompt_;
    QTemporaryDir dir_;
};

}  // namespace prova
