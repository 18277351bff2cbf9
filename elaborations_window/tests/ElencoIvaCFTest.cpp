// Mode 17 of the elaboration window at the keyboard and mouse: refused before
// 2006 (the window closes), the list of 2007 computed and printed without the
// customers lacking a VAT number, the commitment date checked against the next
// year, and the file written under the proposed name.

#include "common/report/frmCRV.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/ucoData.h"
#include "elaborations_window/tests/ProvaElaboraIva.h"
#include "elaborations_window/widgets/PaginaElencoIva.h"
#include "vat/claElencoIVA.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

using namespace Qt::StringLiterals;
using prova::campo;
using prova::cent;
using prova::v;

namespace {

// The file dialog answered with the name it proposes, in a folder of the test.
class NomeProposto : public FileChooser {
  public:
    explicit NomeProposto(QString cartella) : cartella_(std::move(cartella)) {}
    // Only saveFile gives an answer. The other three return an empty optional, so a path obtained
    // through them cannot enter a test unnoticed.
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> saveFile(const QString&, const QString& proposto, const QString&) override {
        proposti << proposto;
        return cartella_ + u'/' + proposto;
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    inline static QStringList proposti;

  private:
    QString cartella_;
};

// Fixture of the year 2007, on the side of 2008 where private customers are asked about and the
// file lists customers by VAT number. The test of the refusal sets its own year instead.
class ElencoIvaCF : public prova::ElaboraIva {
  protected:
    int anno() const override { return anno_; }
    void TearDown() override {
        // The chooser installed by a test answers with this fixture's temporary folder, which goes
        // away with the fixture; it is taken out before the base class cleans up.
        Seams::setFiles(nullptr);
        ElaboraIva::TearDown();
    }
    // Books one VAT document as a header and one VAT row sharing the key (2007, num). The number
    // also serves as the day of March, so it must stay within 1..31 and be unique. Register 2
    // makes the party a supplier ('F'), another register a customer ('C').
    void documento(int num, int reg, qint32 cliFor, qint64 imponibile) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, DataDoc, RegIVA, FlagCF, CliFor, "
            u"TipProt, FlStampa, FlProvvis, FlIvaSospesa) VALUES (2007, ?, ?, ?, ?, ?, ?, ?, 'F', 0, 0, 0)"_s,
            {num, QDate(2007, 3, num), QDate(2007, 3, num), QDate(2007, 3, num), reg,
             reg == 2 ? u"F"_s : u"C"_s, cliFor});
        // The base is in cents and the tax is a fifth of it by integer division: 70000 gives
        // 14000. Code 'N' has to be created by the test with codice().
        c().exec(
            u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) VALUES (2007, ?, 'N', ?, ?)"_s,
            {num, v(cent(imponibile)), v(cent(imponibile / 5))});
    }
    int anno_ = 2007;
    QTemporaryDir cartella_;
};

TEST_P(ElencoIvaCF, RefusedBefore2006AndTheWindowCloses) {
    Globale::Run().AnnoCorrente = 2005;
    // On the heap and behind a QPointer because the refused window destroys itself: the pointer
    // turns null at that moment, which is what the test waits for below.
    QPointer<::frmElabora> f = new ::frmElabora;
    f->setElaborazione(17);
    f->show();
    // Shown, then closed and gone.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Attenzione, l'elenco Clienti e Fornitori è previsto a partire dal 2006!"_s});
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }));
    // Deleting null does nothing, so this matters only when the wait above failed and the window
    // is still there.
    delete f.data();
}

TEST_P(ElencoIvaCF, ComputedPrintedAndWrittenAtTheKeyboard) {
    // Without a WHERE, so register 1 of the customers and register 2 of the supplier both carry
    // the flag.
    c().exec(u"UPDATE TabIvaReg SET FlElencoCF = 1"_s);
    codice(u"N"_s, u"Imponibile 20%"_s, 0, u"N"_s);
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA) VALUES (1, 'Alfa Srl', ?, ?)"_s,
             {prova::partitaIva(1), prova::partitaIva(1)});
    c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA) VALUES (2, 'Mario Rossi', 'RSSMRA85T10A562S', '')"_s);
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA) VALUES (3, 'Beta Spa', ?, ?)"_s,
             {prova::partitaIva(3), prova::partitaIva(3)});
    // Party 1 gets two documents, to show that amounts are summed; party 2, who has a tax code but
    // no VAT number, gets one; party 3 is the supplier.
    documento(1, 1, 1, 100000);
    documento(2, 1, 1, 50050);
    documento(3, 1, 2, 20000);
    documento(4, 2, 3, 70000);

    ::frmElabora f;
    mostra(f, 17);
    EXPECT_EQ(f.windowTitle(), u"Elenco IVA Clienti e Fornitori"_s);
    QAction* elabora = f.Pulsante(u"Elabora"_s);
    ASSERT_TRUE(elabora->isVisible());
    // Elabora is shown but stays off until the totals have been calculated; it is checked again
    // after Calcola.
    EXPECT_FALSE(elabora->isEnabled());
    EXPECT_EQ(f.Pulsante(u"Calcola"_s)->toolTip(), u"Calcola i totali IVA Clienti e Fornitori"_s);
    PaginaElencoIva* p = PaginaElencoIva::DellaFinestra(f);
    ASSERT_NE(p, nullptr);

    // Before 2008 the print asks; No leaves the private customer out.
    prompt_->answer(Answer::No);
    clicca(f, u"Calcola"_s);
    ASSERT_NE(p->visore(), nullptr) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(prompt_->last(), ElencoIva::DomandaClientiSenzaPartitaIva());
    EXPECT_TRUE(elabora->isEnabled());
    // Customers with a VAT number: 100000 + 50050 = 150050. The private customer's 20000 is kept
    // in a total of its own even though the answer was No. The supplier's figure is the tax, 70000
    // / 5 = 14000.
    EXPECT_EQ(p->Totali().ImponibileIvaSI_C, cent(150050));
    EXPECT_EQ(p->Totali().ImponibileIvaSP_C, cent(20000));
    EXPECT_EQ(p->Totali().ImportoIvaSI_F, cent(14000));
    prova::ConfrontaStampaConAtteso(qobject_cast<frmCRV*>(p->visore())->report(),
                                    u"elaborations_window/tests/attesi/ElencoIvaCF.txt"_s);
    // The viewer is a window of its own. It is removed and the elaboration window made active
    // again, since the typing that follows needs the keyboard focus there.
    delete p->visore();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));

    // The commitment: the frame follows the box; the date must be of 2008.
    QCheckBox* impegno = p->chkImpegno;
    EXPECT_FALSE(p->fraIntermediario->isEnabled());
    // Clicked 6 pixels from the left edge, at half height, to hit the box itself even when the
    // widget is wider than its text.
    utente::clicca(impegno, QPoint(6, impegno->height() / 2));
    EXPECT_TRUE(p->fraIntermediario->isEnabled());
    QLineEdit* data = p->ucoDataImpegno->findChild<QLineEdit*>();
    ASSERT_NE(data, nullptr);
    utente::clicca(data);
    utente::digita(u"15/12/2007"_s);
    // Clicking the next field also takes the focus away from the date, which ends its editing
    // before Elabora is pressed.
    utente::clicca(p->txtCodFiscIntermediario);
    utente::digita(u"RSSMRA85T10A562S"_s);
    Seams::setFiles(std::make_unique<NomeProposto>(cartella_.path()));
    prompt_->clear();
    clicca(f, u"Elabora"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"La data dell'impegno a trasmettere è errata!"_s});
    EXPECT_TRUE(NomeProposto::proposti.isEmpty());

    utente::clicca(data);
    // Selects the refused date first, so that the new one replaces it instead of being added to
    // it.
    utente::premi(Qt::Key_A, Qt::ControlModifier);
    utente::digita(u"15/02/2008"_s);
    prompt_->clear();
    clicca(f, u"Elabora"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Elaborazione terminata correttamente"_s})
        << p->lblIVA->toPlainText().toStdString();
    ASSERT_EQ(NomeProposto::proposti, QStringList{u"01234567897_2007.ecf"_s});
    const QString file = cartella_.filePath(u"01234567897_2007.ecf"_s);
    EXPECT_EQ(p->lblPercorso->text(), file);
    const QList<QByteArray> l = prova::righe(file);
    ASSERT_GE(l.size(), 4);
    EXPECT_EQ(campo(l[0], 266, 4), "2007");
    EXPECT_EQ(campo(l[0], 278, 16), "RSSMRA85T10A562S");
    // Nine characters: a 1 followed directly by the commitment date as ddmmyyyy, so 15/02/2008
    // reads 15022008.
    EXPECT_EQ(campo(l[0], 299, 9), "115022008");
    // Before 2008 the file lists the customers by VAT number: the private one is out.
    QByteArray clienti, fornitori;
    // The first character tells the kind of record, '1' for customers and '2' for suppliers. Each
    // kind is joined into one array, so the checks do not depend on the order of the records.
    for (const QByteArray& r : l) {
        if (r.at(0) == '1') clienti += r;
        if (r.at(0) == '2') fornitori += r;
    }
    EXPECT_TRUE(clienti.contains("CL003001" + prova::partitaIva(1).toLatin1()));
    // The same code was typed as the intermediary's and does stand in the first record; looking
    // only at the customer records keeps that occurrence out of the check.
    EXPECT_FALSE(clienti.contains("RSSMRA85T10A562S"));
    EXPECT_TRUE(fornitori.contains(prova::partitaIva(3).toLatin1()));
    // The obligated subject's code: first the warning, then its check.
    utente::clicca(p->txtCodFisc);
    // Differs from the valid code used above only in the last letter, the check character (X for
    // S), so it has the right length and form and fails on the check alone.
    utente::digita(u"RSSMRA85T10A562X"_s);
    prompt_->clear();
    clicca(f, u"Elabora"_s);
    EXPECT_EQ(
        prompt_->texts(),
        (QStringList{u"Attenzione, il Codice Fiscale del Soggetto Obbligato è necessario solo se diverso da "
                     u"quello del contribuente!"_s,
                     u"Il Codice Fiscale del Soggetto Obbligato è errato!"_s}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElencoIvaCF, SORVANE_BOTH_KINDS, KindName());

}  // namespace
