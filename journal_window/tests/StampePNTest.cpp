// The two prints of the journal entry window: the entry ("Stampa") and the
// payment order of the documents it pays ("OrdPag"), numbered once.

#include "common/render/ReportRenderer.h"
#include "common/report/Report.h"
#include "common/report/frmCRV.h"
#include "common/testing/TestoStampa.h"
#include "journal_window/tests/RegistrazioniPNProva.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using prova::importo;
using prova::RegistrazioniPN;

// Fixture with an invoice, the entry that pays it and an unrelated entry, all listed in the
// window's search. The tests make a row active, ask the window for a print, and check the viewer
// it returns through its title, its selection and the text of its PDF.
class StampePN : public RegistrazioniPN {
  protected:
    void SetUp() override {
        RegistrazioniPN::SetUp();
        if (IsSkipped()) return;
        // Entry 15 pays invoice 12; entry 16 is another entry of the year.
        fattura(12);
        testa(15, QDate(2024, 4, 2), u"Pagamento fattura A/12"_s);
        rigaPN(15, 1, prova::kFornitore, "D", "122", {{u"CliFor"_s, 1}});
        rigaPN(15, 2, prova::kBanca, "A", "122");
        // This link, from row 1 of entry 15 to invoice 12, is what the payment order is selected
        // on; the two accounting rows alone would not tell which document was paid.
        inserisci(u"PrimaNotaRigheRif"_s, {{u"Anno"_s, 2024},
                                           {u"NumReg"_s, 15},
                                           {u"Riga"_s, 1},
                                           {u"CliFor"_s, 1},
                                           {u"AnnoPN"_s, 2024},
                                           {u"NumRegPN"_s, 12},
                                           {u"Importo"_s, QVariant(importo("122"))}});
        // The number 4 on this entry is the highest of the year, so the next payment order has to
        // be 5.
        testa(16, QDate(2024, 4, 3), u"Giroconto estraneo"_s, {{u"NumOrdPag"_s, 4}});
        // The window is opened and searched only after the inserts, so that the list holds these
        // entries when a test looks for its row.
        finestra();
        f_->Toolbar_ButtonClick(u"Trova"_s);
    }

    // The PDF of the viewer's report, checked by qpdf, as text.
    QString pdf(frmCRV* v) {
        // Both prints of a test would go to this same file, so the text has to be read before
        // another export.
        const QString file = dir_.filePath(u"stampa.pdf"_s);
        (void)report::EsportaPdf(v->report(), file);
        QProcess q;
        q.start(u"qpdf"_s, {u"--check"_s, file});
        q.waitForFinished(60000);
        // qpdf ends with 0 only when it finds neither errors nor warnings, so a file that is
        // readable but damaged fails too.
        EXPECT_EQ(q.exitCode(), 0) << q.readAllStandardOutput().toStdString();
        QProcess t;
        // The final "-" sends the text to standard output, and -layout keeps words of one printed
        // line together, which the searches for whole phrases need.
        t.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        t.waitForFinished(60000);
        return QString::fromUtf8(t.readAllStandardOutput());
    }
    QTemporaryDir dir_;
};

TEST_P(StampePN, EntryPrint) {
    // The search alone makes no row active, and without one the print returns null instead of a
    // viewer.
    EXPECT_EQ(f_->StampaRegistrazione(), nullptr);  // no active row
    ricerca()->setActiveCell(rigaRicerca(12));
    // The caller owns the returned viewer, hence the unique_ptr.
    std::unique_ptr<frmCRV> v(f_->StampaRegistrazione());
    ASSERT_TRUE(v) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(v->windowTitle(), u"Stampa Registrazione N. 12"_s);
    EXPECT_EQ(v->report().selection(), u"{PrimaNotaTesta.Anno} = 2024 AND {PrimaNotaTesta.NumReg} = 12"_s);
    const QString testo = pdf(v.get());
    EXPECT_TRUE(testo.contains(u"Registrazione n. 12"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Fattura fornitore"_s));
    EXPECT_TRUE(testo.contains(u"122,00"_s));
    // This is the description of entry 15, which is in the same tables: its absence shows that the
    // selection really limits the data.
    EXPECT_FALSE(testo.contains(u"Pagamento fattura"_s));
    prova::ConfrontaStampaConAtteso(v->report(), u"journal_window/tests/attesi/RegistrazionePN.txt"_s);
}

TEST_P(StampePN, PaymentOrderIsNumberedOnce) {
    ricerca()->setActiveCell(rigaRicerca(15));
    std::unique_ptr<frmCRV> v(f_->StampaOrdPag());
    ASSERT_TRUE(v) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(v->windowTitle(), u"Stampa Ordine di Pagamento N. 15"_s);
    EXPECT_EQ(v->report().selection(),
              u"{PrimaNotaRigheRif.Anno} = 2024 AND {PrimaNotaRigheRif.NumReg} = 15"_s);
    // The year's highest number is 4: the entry gets 5, and the list shows it.
    const auto numero = [this] {
        // Reads the table again at each call, so it sees what the print saved and not what the
        // list shows.
        return c().scalarInt(u"SELECT NumOrdPag FROM PrimaNotaTesta WHERE Anno = 2024 AND NumReg = 15"_s);
    };
    EXPECT_EQ(numero(), 5);
    // The list was filled before the number existed; the print has to update its row as well as
    // the table.
    EXPECT_EQ(rigaRicerca(15).value(u"NumOrdPag"_s).toInt(), 5);
    const QString testo = pdf(v.get());
    EXPECT_TRUE(testo.contains(u"Ordine di Pagamento n. 5"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Fornitore Uno"_s));
    EXPECT_TRUE(testo.contains(u"A/12"_s));
    prova::ConfrontaStampaConAtteso(v->report(), u"journal_window/tests/attesi/OrdPagPN.txt"_s);
    // A second print from the same list keeps the number.
    std::unique_ptr<frmCRV> ancora(f_->StampaOrdPag());
    ASSERT_TRUE(ancora);
    EXPECT_EQ(numero(), 5);
    // With the maximum still at 5, the second print has not used up a number on any other entry
    // either.
    EXPECT_EQ(c().scalarInt(u"SELECT MAX(NumOrdPag) FROM PrimaNotaTesta"_s), 5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StampePN, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
