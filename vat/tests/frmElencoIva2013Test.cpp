// The window of the communication of VAT-relevant operations in the 2013 layout,
// driven at the keyboard: its refusal before 2012, "Calcola" with its warnings and
// then with the entries mended, the checks of "Elabora" and the file.

#include "body/claEnte.h"
#include "charts/tests/FinestraProva.h"
#include "common/db/Db.h"
#include "common/report/frmCRV.h"
#include "common/run/FinestraTesto.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "shell/widgets/RegistroFinestre.h"
#include "vat/claElencoIva2013.h"
#include "vat/frmElencoIva2013.h"
#include "vat/frmIvaPeriodo.h"
#include "vat/tests/ElencoProva.h"
#include "vat/tests/FinestraElencoProva.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

using prova::clicca;
using prova::pulsante;

class frmElencoIva2013Test : public prova::FinestraProva {
  protected:
    // Party 1 has a fiscal code and an empty VAT number and serves the operations without invoice;
    // party 2 has both and serves the credit note. Register 1 is flagged for the list through
    // FlElencoCF. The year is set to 2013 here, and a test that needs another one changes it
    // before calling apri().
    void SetUp() override {
        FinestraProva::SetUp();
        if (IsSkipped()) return;
        prova::enteValido();
        Globale::Ente().CodAteco = u"841100"_s;
        Globale::Run().AnnoCorrente = 2013;
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep, FlElencoCF) "
            u"VALUES (1, 'Vendite', 'C', 0, ?)"_s,
            {true});
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, CodEsclusione) VALUES ('22', 'Aliquota 22%', 0)"_s);
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Provincia) VALUES (1, 'Rossi', ?, '', 'PV')"_s,
            {u"RSSMRA85T10A562S"_s});
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Provincia) VALUES (2, 'Ditta', ?, ?, 'PV')"_s,
            {prova::partitaIva(2), prova::partitaIva(2)});
        RegistraFinestreIva();
    }
    // The file chooser is replaced for the whole process, so it is put back before the base cleans
    // up.
    void TearDown() override {
        Seams::setFiles(nullptr);
        FinestraProva::TearDown();
    }
    // The window takes its starting state from the globals, so year, activity code and debug flag
    // must be set before this call.
    std::unique_ptr<frmElencoIva2013> apri() {
        return prova::apriFinestraElenco<frmElencoIva2013>(u"frmElencoIva2013"_s);
    }
    // An operation without invoice: its first journal row with the party.
    void senzaFattura(qint32 num, const Amount& importo, const QString& segno) {
        // The head names no VAT register, which sets it apart from the invoice entries. Both rows
        // are tied by NumReg, so each call in a test needs its own number. The tests use 'D' for
        // an accepted operation and 'A' for one that is reported as passive.
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, CodDL78, FlStampa, FlProvvis, "
            u"FlIvaSospesa) VALUES (2013, ?, '2013-03-01', 1, 13, 0, 0, 0)"_s,
            {num});
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, CliFor, Segno, Importo) VALUES (2013, ?, 1, 1, ?, ?)"_s,
            {num, segno, QVariant::fromValue(importo)});
    }
    QTemporaryDir dir_;
};

TEST_P(frmElencoIva2013Test, RefusesToOpenBefore2012) {
    Globale::Run().AnnoCorrente = 2011;
    auto f = apri();
    ASSERT_TRUE(f);
    // Lets events queued during the opening run before the messages and the visibility are read.
    QApplication::processEvents();
    // The whole list is compared, so the warning must appear exactly once and alone. The window
    // object still exists afterwards; it is just not shown.
    EXPECT_EQ(
        prompt->texts(),
        QStringList{u"Attenzione, l'elenco Clienti e Fornitori è previsto per i dati a partire dal 2012!"_s});
    EXPECT_FALSE(f->isVisible());
}

TEST_P(frmElencoIva2013Test, CalculationChecksAndFileAtTheKeyboard) {
    // 359999 cents is 3599.99, one cent under the 3,600 limit. The second entry is well above it
    // and is wrong only for its sign.
    senzaFattura(1, Amount::fromCents(359999), u"D"_s);
    senzaFattura(2, Amount::fromUnits(5000), u"A"_s);
    // A customer's credit note registered with negative amounts.
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, RegIVA, FlagCF, CliFor, TipProt, FlStampa, "
        u"FlProvvis, FlIvaSospesa) VALUES (2013, 3, '2013-04-01', 1, 'C', 2, 'N', 0, 0, 0)"_s);
    c().exec(
        u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) VALUES (2013, 3, '22', ?, ?)"_s,
        {QVariant::fromValue(Amount::fromUnits(-1000)), QVariant::fromValue(Amount::fromUnits(-220))});

    auto f = apri();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), u"Elenco IVA Clienti e Fornitori (Versione 2013)"_s);
    EXPECT_EQ(f->findChild<QLineEdit*>(u"mskAttivita"_s)->text(), u"841100"_s);
    // The file check button is there but hidden, because the debug flag is off.
    EXPECT_FALSE(f->findChild<QWidget*>(u"cmdControllaFile"_s)->isVisible());
    QStringList testi;
    // Collects the texts that would otherwise open in a window. The function refers to the local
    // list, so it is removed again below once the second calculation is done.
    FinestraTesto::imposta([&](const QString& t, bool) { testi << t; });
    clicca(*f, u"Calcola"_s);
    // Both warnings must arrive in a single text, one line per entry.
    ASSERT_EQ(testi.size(), 1);
    EXPECT_EQ(
        testi[0],
        u"Attenzione, l'importo delle operazioni senza fattura NON devono essere inferiori a € 3.600 al "
        u"lordo dell'IVA! (PrimaNota n. 1)\r\n"
        u"Attenzione, non è possibile comunicare operazioni passive senza fattura! (PrimaNota n. 2)\r\n"_s);
    // After a calculation with warnings there is nothing to print, and Calcola stays enabled so
    // that the user can mend the entries and try again.
    EXPECT_FALSE(pulsante(*f, u"Stampa"_s)->isVisible());
    EXPECT_TRUE(pulsante(*f, u"Calcola"_s)->isEnabled());

    // Exactly 3600 is now accepted, so the limit itself is allowed. Together with the 3599.99
    // above this fixes the boundary to the cent.
    c().exec(u"UPDATE PrimaNotaRighe SET Importo = ? WHERE NumReg = 1"_s,
             {QVariant::fromValue(Amount::fromUnits(3600))});
    c().exec(u"DELETE FROM PrimaNotaRighe WHERE NumReg = 2"_s);
    c().exec(u"DELETE FROM PrimaNotaTesta WHERE NumReg = 2"_s);
    clicca(*f, u"Calcola"_s);
    FinestraTesto::imposta({});
    ASSERT_NE(f->Elenco(), nullptr);
    const auto& r = f->Elenco()->Righe();
    // Two entries are left and each gives one row: first the operation without invoice, then the
    // credit note.
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].Quadro, u"SA"_s);
    EXPECT_EQ(r[0].SA003, Amount::fromUnits(3600));
    // The credit note was registered as -1000 and -220; the list carries it as one document with
    // the positive amounts 1000 and 220.
    EXPECT_EQ(r[1].FA005, 1);
    EXPECT_EQ(r[1].FA015, Amount::fromUnits(1000));
    EXPECT_EQ(r[1].FA016, Amount::fromUnits(220));
    // A successful calculation locks the button and the grouping option it was made with, and
    // brings up Elabora.
    EXPECT_FALSE(pulsante(*f, u"Calcola"_s)->isEnabled());
    EXPECT_FALSE(f->findChild<QCheckBox*>(u"chkRaggruppa"_s)->isEnabled());
    EXPECT_TRUE(pulsante(*f, u"Elabora"_s)->isVisible());

    // The commitment date must be after the fiscal year; the activity code is required.
    auto* impegno = f->findChild<QCheckBox*>(u"chkImpegno"_s);
    impegno->setFocus();
    QTest::keyClick(impegno, Qt::Key_Space);
    // The date control is a composite widget; the keys have to reach the line edit inside it.
    auto* data = f->findChild<QWidget*>(u"ucoDataImpegno"_s)->findChild<QLineEdit*>();
    ASSERT_NE(data, nullptr);
    data->setFocus();
    // The last day of the fiscal year is still refused, while 1 January 2014, typed further down,
    // passes: the date must be strictly later than the year.
    QTest::keyClicks(data, u"31/12/2013"_s);
    // Emptied before each click, so the comparison of the whole list covers the messages of that
    // click alone.
    prompt->clear();
    clicca(*f, u"Elabora"_s);
    EXPECT_EQ(prompt->texts(), QStringList{u"La data dell'impegno a trasmettere è errata!"_s});
    data->setFocus();
    // Selecting everything first makes the typed date replace the old one instead of being added
    // to it.
    QTest::keyClick(data, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(data, u"01/01/2014"_s);
    auto* intermediario = f->findChild<QLineEdit*>(u"txtCodFiscIntermediario"_s);
    intermediario->setFocus();
    QTest::keyClicks(intermediario, u"RSSMRA85T10A562S"_s);
    auto* attivita = f->findChild<QLineEdit*>(u"mskAttivita"_s);
    attivita->setFocus();
    QTest::keyClick(attivita, Qt::Key_A, Qt::ControlModifier);
    // Date and intermediary are valid by now, so the emptied activity code is the only thing left
    // to refuse.
    QTest::keyClick(attivita, Qt::Key_Delete);
    prompt->clear();
    clicca(*f, u"Elabora"_s);
    EXPECT_EQ(prompt->texts(), QStringList{u"Il codice dell'Attività non è valido!"_s});
    QTest::keyClicks(attivita, u"841100"_s);

    const QString file = dir_.filePath(u"elenco.ecf"_s);
    // Answers the file dialog with this path, so that no real dialog blocks the test.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    prompt->clear();
    clicca(*f, u"Elabora"_s);
    EXPECT_EQ(prompt->texts(), QStringList{u"Elaborazione terminata correttamente"_s});
    const QList<QByteArray> l = prova::righe(file, 1898);
    ASSERT_EQ(l.size(), 5);
    // The date typed as 01/01/2014 reaches the second record as 01012014, without separators.
    EXPECT_EQ(prova::campo(l[1], 592, 10), "1 01012014");

    // The print of the list.
    clicca(*f, u"Stampa"_s);
    ASSERT_NE(f->visore(), nullptr) << prompt->texts().join(u" | "_s).toStdString();
    prova::ConfrontaStampaConAtteso(qobject_cast<frmCRV*>(f->visore())->report(),
                                    u"vat/tests/attesi/ElencoIva2013.txt"_s);
    // Deleted only after the comparison, because the report being compared is obtained from this
    // viewer.
    delete f->visore();
}

// In debug, "Controlla File" reads a written file into a read-only grid; the
// computed list stays in TmpECF for the print and the next file.
TEST_P(frmElencoIva2013Test, FileCheckKeepsTheComputedList) {
    senzaFattura(1, Amount::fromUnits(4000), u"D"_s);
    // The flag is needed only while the window opens. It is switched off at once, and the button
    // must still be visible afterwards.
    Globale::Run().FlDebug = true;
    auto f = apri();
    Globale::Run().FlDebug = false;
    ASSERT_TRUE(f);
    auto* controlla = f->findChild<QPushButton*>(u"cmdControllaFile"_s);
    ASSERT_TRUE(controlla->isVisible());
    clicca(*f, u"Calcola"_s);
    const QString file = dir_.filePath(u"elenco.ecf"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    clicca(*f, u"Elabora"_s);
    ASSERT_TRUE(QFile::exists(file)) << prompt->texts().join(u" | "_s).toStdString();

    QTest::mouseClick(controlla, Qt::LeftButton);
    EXPECT_EQ(prompt->last(), u"Elaborazione terminata!"_s);
    // The rows read back go to TmpFileECF, a table of their own, and the calculated row in TmpECF
    // is still there. Both hold the single entry of 4000.
    EXPECT_EQ(c().scalarAmount(u"SELECT SA003 FROM TmpFileECF"_s), Amount::fromUnits(4000));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpECF"_s), 1);
    // The rows read back, in a grid the user reads and cannot change.
    QWidget* letto = nullptr;
    // The dialog is searched for among the top-level windows by name, and must be visible, so that
    // a hidden one is not taken for it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == u"dlgFileLetto"_s) letto = w;
    ASSERT_NE(letto, nullptr);
    EXPECT_EQ(letto->windowTitle(), u"Controlla File"_s);
    auto* g = letto->findChild<Grid*>(u"dbgFileLetto"_s);
    ASSERT_NE(g, nullptr);
    GridBuffer& b = g->model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);
    const GridRow r = b.topRow(0);
    EXPECT_EQ(r.value(u"Quadro"_s).toString(), u"SA"_s);
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"SA003"_s)), Amount::fromUnits(4000));
    // Samples the section, an amount and the note: none of these cells may be edited.
    for (const char16_t* k : {u"Quadro", u"SA003", u"Nota"})
        EXPECT_FALSE(g->canEdit(r, QString::fromUtf16(k))) << QString::fromUtf16(k).toStdString();
    letto->close();
}

// "Elabora" with the intermediary's fiscal code refused stops before anything;
// a changed activity code is kept in the body's settings even when the file
// then cannot be written.
TEST_P(frmElencoIva2013Test, IntermediaryRefusedAndTheActivityCodeKept) {
    senzaFattura(1, Amount::fromUnits(4000), u"D"_s);
    auto f = apri();
    ASSERT_TRUE(f);
    clicca(*f, u"Calcola"_s);
    auto* impegno = f->findChild<QCheckBox*>(u"chkImpegno"_s);
    impegno->setFocus();
    QTest::keyClick(impegno, Qt::Key_Space);
    auto* intermediario = f->findChild<QLineEdit*>(u"txtCodFiscIntermediario"_s);
    intermediario->setFocus();
    // This differs from the code accepted in the other test only in its last letter, the check
    // character, so the refusal comes from the check and not from the length or the shape.
    QTest::keyClicks(intermediario, u"RSSMRA85T10A562X"_s);
    auto* attivita = f->findChild<QLineEdit*>(u"mskAttivita"_s);
    attivita->setFocus();
    QTest::keyClick(attivita, Qt::Key_End);
    // End followed by Shift and Home selects the whole text backwards, and the new code then
    // replaces it.
    QTest::keyClick(attivita, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(attivita, u"841200"_s);
    prompt->clear();
    clicca(*f, u"Elabora"_s);
    EXPECT_EQ(prompt->texts(), QStringList{u"Il Codice Fiscale dell'Intermediario è errato!"_s});
    // The new code is already typed in the window, but the refusal comes before it is saved, so
    // the body still has the old one.
    EXPECT_EQ(Globale::Ente().CodAteco, u"841100"_s);

    // Without the commitment: the code saved, then the file refused.
    impegno->setFocus();
    // A second press of the space bar clears the box that the first one had ticked.
    QTest::keyClick(impegno, Qt::Key_Space);
    intermediario->setFocus();
    QTest::keyClick(intermediario, Qt::Key_End);
    QTest::keyClick(intermediario, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(intermediario, Qt::Key_Delete);
    // The subfolder is never created, so the file cannot be written there.
    const QString file = dir_.filePath(u"manca/elenco.ecf"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    prompt->clear();
    clicca(*f, u"Elabora"_s);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(prompt->texts().contains(u"Elaborazione terminata correttamente"_s))
        << prompt->texts().join(u" | "_s).toStdString();
    // The code is checked both in memory and in the table: it is saved before the file is written,
    // and the failure does not undo it.
    EXPECT_EQ(Globale::Ente().CodAteco, u"841200"_s);
    EXPECT_EQ(c().scalar(u"SELECT CodAteco FROM Ente"_s).toString(), u"841200"_s);
}

// Each test of the window runs for both database kinds, with the kind shown in the test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, frmElencoIva2013Test, SORVANE_BOTH_KINDS, KindName());

}  // namespace
