// The tender-code look-up over the contracts register: the party's open
// contracts newest first, the single one chosen when asked, a choice made at the
// keyboard, and a typed code that belongs to no contract.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/ComboColonne.h"
#include "parties/ucoCIG.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The suite carries the control's name; the control itself is ::ucoCIG here.
class ucoCIG : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        testing_app::assicuraApplicazione();
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // Party 5: contracts of 2023 and 2024 and a closed one; party 6: one contract.
        contratto(5, u"Z000000023"_s, u"CUP2023"_s, QDate(2023, 5, 1), false, 11);
        contratto(5, u"Z000000024"_s, u"CUP2024"_s, QDate(2024, 2, 1), false, 12);
        contratto(5, u"Z0000000CH"_s, u"CUPCH"_s, QDate(2024, 9, 1), true, 13);
        contratto(6, u"Z000000066"_s, u"CUP66"_s, QDate(2024, 3, 1), false, 14);
    }
    void contratto(int cliFor, const QString& cig, const QString& cup, const QDate& data, bool chiuso,
                   int numero) {
        ente_->c().exec(
            u"INSERT INTO ContrattiCIG (CIG, CUP, CliFor, FlChiuso, NumCon, DataCon, DataSca) VALUES (?, ?, "
            u"?, "
            u"?, ?, ?, ?)"_s,
            {cig, cup, cliFor, chiuso ? 1 : 0, numero, data, QDate(data.year() + 1, 12, 31)});
    }
    int id(const QString& cig) {
        return int(ente_->c().scalarInt(u"SELECT IdCIG FROM ContrattiCIG WHERE CIG = ?"_s, {cig}));
    }
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(ucoCIG, OpenContractsNewestFirstAndTheOnlyOneChosen) {
    ::ucoCIG c;
    c.CIG(u"TYPED"_s);
    c.Apri(5);
    ASSERT_EQ(c.ListCount(), 2);
    EXPECT_EQ(c.lista()->itemText(0), u"Z000000024"_s);
    EXPECT_EQ(c.lista()->itemText(1), u"Z000000023"_s);
    EXPECT_EQ(c.Text(), u"TYPED"_s);  // the typed code stays
    EXPECT_EQ(c.IdCIG, 0);
    // With the closed contracts the list shows their expiry and closed flag; with
    // the number, the number is the text.
    c.Apri(5, true, false, true);
    EXPECT_EQ(c.ListCount(), 3);
    EXPECT_EQ(c.lista()->itemText(0), u"13"_s);
    auto* lista = static_cast<ComboColonne*>(c.lista());
    EXPECT_EQ(lista->colonne(),
              (QStringList{u"IdCIG"_s, u"CIG"_s, u"CUP"_s, u"DataCIG"_s, u"NumCon"_s, u"DataCon"_s,
                           u"Descrizione"_s, u"CliFor"_s, u"DataScadenza"_s, u"FlChiuso"_s}));
    EXPECT_EQ(lista->valore(0, 9), QVariant(true));
    EXPECT_EQ(lista->valore(0, 8).toString(), u"31/12/2025"_s);
    QAbstractItemModel* m = lista->tabella()->model();
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), u"Num.Contratto"_s);
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), u"Data CIG"_s);
    EXPECT_TRUE(lista->tabella()->isColumnHidden(0));
    EXPECT_TRUE(lista->tabella()->isColumnHidden(7));
    EXPECT_FALSE(lista->tabella()->isColumnHidden(1));
    c.SelezionaIdCIG(id(u"Z0000000CH"_s));
    EXPECT_EQ(c.FlChiuso(), QVariant(true));
    c.Clear();
    EXPECT_EQ(c.FlChiuso(), QVariant());
    c.Apri(5);
    EXPECT_EQ(lista->colonne().size(), 8);

    QSignalSpy cambi(&c, &::ucoCIG::Change);
    c.Apri(5, false, true);  // two open contracts: nothing chosen
    EXPECT_EQ(c.IdCIG, 0);
    c.Apri(6, false, true);
    EXPECT_EQ(c.IdCIG, id(u"Z000000066"_s));
    EXPECT_EQ(c.Text(), u"Z000000066"_s);
    EXPECT_EQ(c.CUP(), u"CUP66"_s);
    EXPECT_EQ(c.CliFor, 6);
    EXPECT_EQ(cambi.count(), 1);
    EXPECT_EQ(c.FlChiuso(), QVariant());  // opened without the closed contracts
    // Opened again, the contract chosen stays chosen, silently.
    c.Apri(6);
    EXPECT_EQ(c.IdCIG, id(u"Z000000066"_s));
    EXPECT_EQ(cambi.count(), 1);
    c.ClearAll();
    EXPECT_EQ((std::tuple{c.IdCIG, c.Text(), c.ListCount()}), (std::tuple{0, QString(), 0}));
}

TEST_P(ucoCIG, ChosenAtTheKeyboardAndTypedOver) {
    QWidget finestra;
    auto* c = new ::ucoCIG(&finestra);
    // The host loads the party's contracts when the list is opened.
    QObject::connect(c, &::ucoCIG::Apertura, c, [c] { c->Apri(5); });
    finestra.show();
    c->casella()->setFocus();
    utente::attendi();
    utente::premi(Qt::Key_F4);  // drops the list down: the host is asked first
    ASSERT_EQ(c->ListCount(), 2);
    utente::premi(Qt::Key_End, Qt::ControlModifier);  // the oldest open contract, last of the list
    utente::premi(Qt::Key_Return);
    EXPECT_EQ(c->IdCIG, id(u"Z000000023"_s));
    EXPECT_EQ(c->Text(), u"Z000000023"_s);
    EXPECT_EQ(c->CIG(), u"Z000000023"_s);
    EXPECT_EQ(c->CUP(), u"CUP2023"_s);

    // A code typed over it belongs to no contract.
    c->casella()->setFocus();
    c->casella()->selectAll();
    utente::digita(u"Z999"_s);
    EXPECT_EQ(c->IdCIG, 0);
    EXPECT_EQ(c->Text(), u"Z999"_s);
    EXPECT_EQ(c->CUP(), QString());

    // Typing keeps to ten characters in upper case, from the eleventh on refused.
    c->casella()->selectAll();
    utente::digita(u"z12345678abcd"_s);
    EXPECT_EQ(c->Text(), u"Z12345678A"_s);

    // Delete clears the choice and raises Change.
    utente::premi(Qt::Key_F4);
    utente::premi(Qt::Key_Home);
    utente::premi(Qt::Key_Return);
    ASSERT_EQ(c->IdCIG, id(u"Z000000024"_s));
    QSignalSpy cambi(c, &::ucoCIG::Change);
    c->casella()->setFocus();
    utente::premi(Qt::Key_Delete);
    EXPECT_EQ(c->IdCIG, 0);
    EXPECT_EQ(c->lista()->currentIndex(), -1);
    EXPECT_GE(cambi.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ucoCIG, SORVANE_BOTH_KINDS, KindName());

}  // namespace
