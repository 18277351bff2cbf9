// The window of the communication of VAT-relevant operations, driven at the
// keyboard: its refusals at opening, "Calcola" over the year's entries, the
// commitment checks of "Elabora", the file and the print.

#include "body/claEnte.h"
#include "charts/tests/FinestraProva.h"
#include "common/db/Db.h"
#include "common/report/frmCRV.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Aspetto.h"
#include "shell/widgets/RegistroFinestre.h"
#include "vat/claElencoIvaDL78.h"
#include "vat/frmElencoIvaDL78.h"
#include "vat/frmIvaPeriodo.h"
#include "vat/tests/ElencoProva.h"
#include "vat/tests/FinestraElencoProva.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

using prova::clicca;
using prova::pulsante;

// Builds a 2011 archive with one sales and one purchase register, opens the window by its
// registered name and works it through simulated keys and toolbar clicks. Entries written straight
// to the database by testa() feed "Calcola", whose list is then printed or written to a file.
// Messages are read back from the recording prompt, so a test clears it before the step it wants
// to judge. Entries have to be in place before "Calcola", and answers or a chosen file before the
// click that asks for them.
class frmElencoIvaDL78Test : public prova::FinestraProva {
  protected:
    void SetUp() override {
        FinestraProva::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested again
        // here before the database is touched.
        if (IsSkipped()) return;
        prova::enteValido();
        Globale::Run().AnnoCorrente = 2011;
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep, FlElencoCF) "
            u"VALUES (1, 'Vendite', 'C', 0, ?)"_s,
            {true});
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep, FlElencoCF) "
            u"VALUES (2, 'Acquisti', 'F', 0, ?)"_s,
            {true});
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, CodEsclusione) VALUES ('22', 'Aliquota 22%', 0)"_s);
        // apri() creates the window by name, which works only once the VAT windows are registered.
        RegistraFinestreIva();
    }
    void TearDown() override {
        // Removes the file chooser a test may have installed, so that it does not reach the next
        // test.
        Seams::setFiles(nullptr);
        FinestraProva::TearDown();
    }
    std::unique_ptr<frmElencoIvaDL78> apri() {
        return prova::apriFinestraElenco<frmElencoIvaDL78>(u"frmElencoIvaDL78"_s);
    }
    // Writes one entry, a header and a single VAT line at code 22, with the same day as
    // registration, protocol and document date. Register 1 makes the party a customer, any other
    // register a supplier, which matches the two registers of SetUp. A contract of 0 is stored as
    // NULL, meaning no contract.
    void testa(qint32 num, const QDate& data, int reg, qint32 cliFor, const QString& numDoc,
               const Amount& imp, qint32 contratto = 0) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, DataDoc, RegIVA, FlagCF, CliFor, "
            u"TipProt, NumDoc, Contratto, FlStampa, FlProvvis, FlIvaSospesa) "
            u"VALUES (2011, ?, ?, ?, ?, ?, ?, ?, 'F', ?, ?, 0, 0, 0)"_s,
            {num, data, data, data, reg, reg == 1 ? u"C"_s : u"F"_s, cliFor, numDoc,
             contratto ? QVariant(contratto) : QVariant()});
        // The tax is 22 cents for each whole unit of the taxable amount: 1500 units give 33000
        // cents, that is 330.00. Pass whole units, because the division by Scale comes first.
        c().exec(
            u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) "
            u"VALUES (2011, ?, '22', ?, ?)"_s,
            {num, QVariant::fromValue(imp),
             QVariant::fromValue(Amount::fromCents(imp.raw() / Amount::Scale * 22))});
    }
    QTemporaryDir dir_;
};

TEST_P(frmElencoIvaDL78Test, RefusesToOpenBefore2010OrWithoutVatManagement) {
    struct Caso {
        int anno;
        const char16_t* gestione;
        const char16_t* messaggio;
    };
    // Each case breaks one condition only: 2009 still has VAT management, and the case without
    // management uses the valid year 2011. Comparing the full list of messages also proves that
    // the other refusal stays silent.
    for (const Caso& k :
         {Caso{2009, u"M", u"Attenzione, l'elenco Clienti e Fornitori è previsto a partire dal 2010!"},
          Caso{2011, u"", u"Attenzione, la gestione IVA non è attivata!"}}) {
        Globale::Run().AnnoCorrente = k.anno;
        Globale::Ente().GestIVA = QString::fromUtf16(k.gestione);
        prompt->clear();
        auto f = apri();
        ASSERT_TRUE(f);
        // Lets the events posted at opening run before the messages and the visibility are
        // checked.
        QApplication::processEvents();
        EXPECT_EQ(prompt->texts(), QStringList{QString::fromUtf16(k.messaggio)});
        EXPECT_FALSE(f->isVisible());
    }
}

// Follows one list from calculation to print, with each step relying on the state left by the one
// before. Five entries are recorded, but the three purchases under contract 4 have to come out as
// a single operation.
TEST_P(frmElencoIvaDL78Test, CalculationCommitmentAndFileAtTheKeyboard) {
    const QString cf15 = u"RSSMRA85T10A562"_s;
    c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA) VALUES (1, 'Mario Rossi', 'RSSMRA85T10A562S', '')"_s);
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA) VALUES (2, 'Estero', ?, '')"_s, {cf15});
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA) VALUES (3, 'Fornitore', ?, ?)"_s,
             {prova::partitaIva(3), prova::partitaIva(3)});
    c().exec(u"INSERT INTO ContrattiCIG (IdCIG, CliFor, Importo) VALUES (4, 3, ?)"_s,
             {QVariant::fromValue(Amount::fromUnits(2000))});
    testa(1, QDate(2011, 2, 1), 1, 1, u"1"_s, Amount::fromUnits(4000));
    testa(2, QDate(2011, 2, 2), 1, 2, u"2"_s, Amount::fromUnits(4000));
    for (int i = 0; i < 3; ++i)
        testa(10 + i, QDate(2011, 3 + i, 1), 2, 3, u"A"_s + QString::number(i), Amount::fromUnits(1500), 4);

    auto f = apri();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), u"Elenco IVA Clienti e Fornitori (DL 78/2010)"_s);
    EXPECT_TRUE(pulsante(*f, u"Calcola"_s)->isVisible());
    for (const QString& k : {u"Stampa"_s, u"Elabora"_s, u"Conferma"_s})
        EXPECT_FALSE(pulsante(*f, k)->isVisible());

    clicca(*f, u"Calcola"_s);
    ASSERT_NE(f->Elenco(), nullptr);
    const auto& op = f->Elenco()->Operazioni();
    ASSERT_EQ(op.size(), 3) << prompt->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(op[0].TipoRecord, u"1"_s);  // no VAT number, 16 characters
    EXPECT_EQ(op[1].TipoRecord, u"3"_s);  // 15 characters
    EXPECT_EQ(op[2].TipoRecord, u"2"_s);  // the three invoices of the contract
    // The joined operation carries the number of its last invoice, 10 + 2 = 12, and the sum of the
    // taxable amounts, 3 x 1500 = 4500, without the tax. The contract total is also 4500, the
    // invoiced sum and not the 2000 stored in ContrattiCIG.
    EXPECT_EQ(op[2].NumReg, 12);
    EXPECT_EQ(op[2].TotaleImporto, Amount::fromUnits(4500));
    EXPECT_EQ(op[2].TotaleContratto, Amount::fromUnits(4500));
    EXPECT_TRUE(pulsante(*f, u"Stampa"_s)->isVisible());
    EXPECT_TRUE(pulsante(*f, u"Elabora"_s)->isVisible());
    EXPECT_FALSE(pulsante(*f, u"Conferma"_s)->isVisible());

    // The commitment: the frame follows the box; the date must be of the next year.
    auto* impegno = f->findChild<QCheckBox*>(u"chkImpegno"_s);
    auto* cornice = f->findChild<QGroupBox*>(u"frmPresentatore"_s);
    EXPECT_FALSE(cornice->isEnabled());
    // Space on the focused box toggles it as a user would, so the handler that enables the frame
    // is exercised too.
    impegno->setFocus();
    QTest::keyClick(impegno, Qt::Key_Space);
    EXPECT_TRUE(cornice->isEnabled());
    auto* data0 = f->findChild<QWidget*>(u"ucoDataImpegno"_s)->findChild<QLineEdit*>();
    ASSERT_NE(data0, nullptr);
    data0->setFocus();
    QTest::keyClicks(data0, u"15/12/2011"_s);
    QTest::keyClick(data0, Qt::Key_Tab);
    // Types into whatever widget Tab has reached, so this step depends on the tab order: the box
    // after the date must be the one for the fiscal code.
    QTest::keyClicks(QApplication::focusWidget(), u"RSSMRA85T10A562S"_s);
    prompt->clear();
    clicca(*f, u"Elabora"_s);
    EXPECT_EQ(prompt->texts(), QStringList{u"La data dell'impegno a trasmettere è errata!"_s});

    data0->setFocus();
    // Selects the refused date so that the new one replaces it. The fiscal code typed earlier is
    // kept and is not entered again.
    QTest::keyClick(data0, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(data0, u"15/02/2012"_s);
    const QString file = dir_.filePath(u"elenco.ecf"_s);
    // Must be installed before "Elabora" is clicked, since it supplies the path of the file to
    // write.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    prompt->clear();
    clicca(*f, u"Elabora"_s);
    // The party of 15 characters is a non-resident one without registry data.
    EXPECT_EQ(prompt->texts(), QStringList{u"Rilevati errori durante l'elaborazione"_s});
    EXPECT_TRUE(
        f->findChild<QPlainTextEdit*>(u"txtIVA"_s)->toPlainText().contains(u"NON RESIDENTE [Estero]"_s));
    const QList<QByteArray> l = prova::righe(file);
    ASSERT_EQ(l.size(), 5);
    // The 30 characters end with the data typed in the frame: the 16 of the fiscal code come
    // first, and the last eight, 15022012, are the date 15/02/2012 without separators.
    EXPECT_EQ(prova::campo(l[0], 270, 30), "RSSMRA85T10A562S00000115022012");

    // The print without the excluded operations.
    prompt->answer(Answer::No);
    // The answer No must already be waiting here, because the click asks its question before it
    // returns.
    clicca(*f, u"Stampa"_s);
    ASSERT_NE(f->visore(), nullptr) << prompt->texts().join(u" | "_s).toStdString();
    prova::ConfrontaStampaConAtteso(qobject_cast<frmCRV*>(f->visore())->report(),
                                    u"vat/tests/attesi/ElencoIvaDL78.txt"_s);
    delete f->visore();
}

// Runs the tests above once for each kind; without an instantiation the TEST_P bodies would not
// run.
INSTANTIATE_TEST_SUITE_P(Kinds, frmElencoIvaDL78Test, SORVANE_BOTH_KINDS, KindName());

}  // namespace
