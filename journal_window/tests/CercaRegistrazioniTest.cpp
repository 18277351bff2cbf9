// The search tab of the journal entry window: the criteria (every value bound,
// the description matched literally), the order, the caption, the columns by
// rights and by result, the pictures of the rows, and the search asked for
// during an edit.

#include "charts/ucoCausali.h"
#include "common/values/ControlliFiscali.h"
#include "common/widgets/ucoData.h"
#include "journal_window/RicercaPN.h"
#include "journal_window/tests/RegistrazioniPNProva.h"

#include <QComboBox>
#include <QLineEdit>
#include <functional>

namespace {

using namespace Qt::StringLiterals;
using prova::RegistrazioniPN;

// Fills a year with a few entries and drives the search tab as a user does: criteria go into the
// controls by name, "Trova" runs the search, and the numbers shown in the grid are read back in
// order.
class CercaRegistrazioni : public RegistrazioniPN {
  protected:
    // An empty code takes the criterion off again.
    void ui_causale(const QString& codice) { w<ucoCausali>("ucoCausaliRic")->Codice(codice); }
    void SetUp() override {
        RegistrazioniPN::SetUp();
        if (IsSkipped()) return;
        // Entries 2 and 3 share a date, so only the number can order them. Their descriptions
        // differ after "10", which tells a literal percent sign from a wildcard. Entry 1 is the
        // one marked as printed, and entry 4 the one with a causal and a VAT register.
        testa(1, QDate(2024, 1, 10), u"Fattura dell'anno"_s, {{u"CliFor"_s, 1}, {u"FlStampa"_s, 1}});
        testa(2, QDate(2024, 1, 5), u"Sconto 10% fornitore"_s, {{u"CliFor"_s, 2}});
        testa(3, QDate(2024, 1, 5), u"Sconto 10 euro"_s);
        testa(4, QDate(2024, 2, 1), u"Acquisto arredi"_s, {{u"Causale"_s, u"FA"_s}, {u"RegIVA"_s, 2}});
        // Entry 4 also has a financial row; the lists expected below still show it once.
        inserisci(u"PrimaNotaFin"_s, {{u"Anno"_s, 2024},
                                      {u"NumReg"_s, 4},
                                      {u"Riga"_s, 1},
                                      {u"AnnoI"_s, 2024},
                                      {u"Impegno"_s, 7},
                                      {u"ProgressivoI"_s, 1},
                                      {u"Importo"_s, QVariant(prova::importo("10"))}});
        // Another year's entry with a number of this year's list.
        testa(15, QDate(2023, 5, 1), u"Fattura dell'anno prima"_s, {}, 2023);
    }
};

TEST_P(CercaRegistrazioni, CriteriaOrderAndCaption) {
    ::frmPN& f = finestra();
    // campi sets the criteria of one case after all of them have been emptied, and attesi holds
    // the numbers in the order the grid must show them.
    struct Caso {
        const char* nome;
        std::function<void()> campi;
        QList<int> attesi;
    };
    auto testo = [this](const char* nome, const QString& t) { w<QLineEdit>(nome)->setText(t); };
    // As wildcards, both "10%" and "10_" would match entries 2 and 3. Matched literally, the first
    // finds only "Sconto 10% fornitore" and the second finds nothing. The search for "l'anno"
    // would also fit entry 15, which is left out because it belongs to 2023.
    const Caso casi[] = {
        {"no criteria: the year's entries by date and number", [] {}, {2, 3, 1, 4}},
        {"number zero adds nothing", [&] { testo("txtNReg", u"0"_s); }, {2, 3, 1, 4}},
        {"description with an apostrophe", [&] { testo("txtRicDescrizione", u"l'anno"_s); }, {1}},
        {"a percent sign matches itself", [&] { testo("txtRicDescrizione", u"10%"_s); }, {2}},
        {"an underscore matches itself", [&] { testo("txtRicDescrizione", u"10_"_s); }, {}},
        {"dates from and to",
         [this] {
             // Both ends are included: entries 2 and 3 fall on the first day and entry 1 on the
             // last.
             w<ucoData>("txtDataDal")->Text(u"05/01/2024"_s);
             w<ucoData>("txtDataAl")->Text(u"10/01/2024"_s);
         },
         {2, 3, 1}},
        {"an invalid date drops its condition",
         [this] { w<ucoData>("txtDataAl")->Text(u"99/99/2024"_s); },
         {2, 3, 1, 4}},
        {"causal", [this] { ui_causale(u"FA"_s); }, {4}},
        {"passive documents", [this] { w<QComboBox>("cmbRegFatRic")->setCurrentIndex(2); }, {4}},
        {"in the register", [this] { w<QComboBox>("cmbRegFatRic")->setCurrentIndex(1); }, {}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // The window is the same for all cases, so what one case typed would narrow the next one.
        for (const char* n : {"txtNReg", "txtRicDescrizione"}) testo(n, {});
        w<ucoData>("txtDataDal")->Clear();
        w<ucoData>("txtDataAl")->Clear();
        // -1 means that nothing is selected. It is not the same as the blank item at index 0,
        // which adds no condition either but changes the columns, as the next test shows.
        w<QComboBox>("cmbRegFatRic")->setCurrentIndex(-1);
        ui_causale({});
        k.campi();
        f.Toolbar_ButtonClick(u"Trova"_s);
        EXPECT_EQ(numeri(), k.attesi);
        EXPECT_EQ(ricerca()->caption(), u"Trovate:%1 registrazioni"_s.arg(k.attesi.size()));
    }
    // Another window opens number 15: the search is on the current year only.
    for (const char* n : {"txtNReg", "txtRicDescrizione"}) testo(n, {});
    // The last case leaves index 1 selected, a choice under which no entry was found, so it is
    // taken off before opening entries by number.
    w<QComboBox>("cmbRegFatRic")->setCurrentIndex(-1);
    // The number reaches the criteria field, but entry 15 exists only in 2023 and the list stays
    // empty.
    f.Apri(15);
    EXPECT_EQ(w<QLineEdit>("txtNReg")->text(), u"15"_s);
    EXPECT_TRUE(numeri().isEmpty());
    EXPECT_EQ(ricerca()->caption(), u"Trovate:0 registrazioni"_s);
    f.Apri(4);
    EXPECT_EQ(numeri(), QList<int>{4});
}

TEST_P(CercaRegistrazioni, ColumnsAndPicturesOfTheRows) {
    // The pictures on the parties depend on this check, so the test stops here if it rejects a
    // code taken as valid.
    ASSERT_TRUE(Globale::ControllaCodiceFiscale(u"RSSMRA80A01H501U"_s));
    const QStringList base{u"NumReg"_s,  u"DataReg"_s,  u"NumDoc"_s,    u"DataDoc"_s, u"Descrizione"_s,
                           u"NumProt"_s, u"DataProt"_s, u"DesCliFor"_s, u"TotDoc"_s,  u"FlProvvis"_s};
    const QStringList audit{u"InsData"_s, u"InsUtente"_s, u"InsComputer"_s,
                            u"ModData"_s, u"ModUtente"_s, u"ModComputer"_s};
    for (bool admin : {false, true}) {
        SCOPED_TRACE(admin ? "administrator" : "user");
        // The rights are set before the window is asked for and searched, because the visible
        // columns depend on them.
        Globale::Run().UtenteCorrente.FlAdmin = admin;
        ::frmPN& f = finestra();
        f.Toolbar_ButtonClick(u"Trova"_s);
        // The comparison covers the order too: the audit columns come after the base ones and only
        // for an administrator.
        EXPECT_EQ(ricerca()->model().visibleColumns(0), admin ? base + audit : base);
    }
    // Entry 1 is printed in the journal book: its number carries the padlock.
    EXPECT_TRUE(rigaRicerca(1).mark(u"NumReg"_s, u"Immagine"_s).isValid());
    EXPECT_FALSE(rigaRicerca(2).mark(u"NumReg"_s, u"Immagine"_s).isValid());
    EXPECT_EQ(rigaRicerca(1).value(u"DesCliFor"_s).toString(), u"1 - Fornitore Uno"_s);
    EXPECT_EQ(rigaRicerca(2).value(u"DesCliFor"_s).toString(), u"2 - Cliente Due"_s);
    // Entry 3 has no party, and its cell is empty rather than showing a number without a name.
    EXPECT_TRUE(rigaRicerca(3).value(u"DesCliFor"_s).toString().isEmpty());
    // Party 2 has no picture yet: the same row gets one below, once the register filter has a
    // selection.
    EXPECT_FALSE(rigaRicerca(2).mark(u"DesCliFor"_s, u"Immagine"_s).isValid());

    // The blank item of "Registro Fat." adds no condition, shows the register's
    // columns and marks the parties without a valid fiscal code.
    w<QComboBox>("cmbRegFatRic")->setCurrentIndex(0);
    f_->Toolbar_ButtonClick(u"Trova"_s);
    EXPECT_EQ(numeri(), (QList<int>{2, 3, 1, 4}));
    for (const char* k : {"NumProtFat", "DataSca", "FlRegFat", "NumRegFat", "FlRegFatIVA"})
        EXPECT_FALSE(ricerca()->model().columnHidden(0, QString::fromLatin1(k))) << k;
    EXPECT_TRUE(rigaRicerca(2).mark(u"DesCliFor"_s, u"Immagine"_s).isValid());
    EXPECT_FALSE(rigaRicerca(1).mark(u"DesCliFor"_s, u"Immagine"_s).isValid());
    // Split payment and VAT columns follow the rows found.
    EXPECT_TRUE(ricerca()->model().columnHidden(0, u"FlSplitPayment"_s));
    // Only entry 3 changes, and one row with a value is enough to bring the columns back.
    c().exec(u"UPDATE PrimaNotaTesta SET FlSplitPayment = 1, TotIVA = 220000 WHERE NumReg = 3"_s);
    // The columns are decided when a search runs, so the update shows only after a new one.
    f_->Toolbar_ButtonClick(u"Trova"_s);
    EXPECT_FALSE(ricerca()->model().columnHidden(0, u"FlSplitPayment"_s));
    EXPECT_FALSE(ricerca()->model().columnHidden(0, u"TotIVA"_s));
}

TEST_P(CercaRegistrazioni, DuringAnEditAsksOnceAndSearchesOnlyOnYes) {
    ::frmPN& f = finestra();
    // An edit can be open at either of these steps, and the question has to come up at both.
    for (::frmPN::Modo passo : {::frmPN::Modo::Testata, ::frmPN::Modo::Ripartizione}) {
        SCOPED_TRACE(passo == ::frmPN::Modo::Testata ? "header step" : "allocation step");
        if (passo == ::frmPN::Modo::Testata) {
            f.Toolbar_ButtonClick(u"Nuovo"_s);
        } else {
            // A stored entry without rows, changed: header and rows confirmed.
            apri(3);
            for (const char* k : {"Modifica", "Conferma", "Conferma"})
                f.Toolbar_ButtonClick(QString::fromLatin1(k));
        }
        // If the step were not reached there would be no edit to give up, and the checks below
        // would prove nothing.
        ASSERT_EQ(f.modo(), passo) << prompt_->texts().join(u" | "_s).toStdString();
        const QList<int> prima = numeri();
        prompt_->clear();
        prompt_->answer(Answer::No);
        // After No the window keeps its step and its list: the request for entry 4 is dropped, not
        // put off.
        f.Apri(4);
        EXPECT_EQ(prompt_->texts(),
                  QStringList{u"Vuoi annullare le modifiche apportate alla registrazione in corso?"_s});
        EXPECT_EQ(f.modo(), passo);
        EXPECT_EQ(numeri(), prima);
        prompt_->clear();
        prompt_->answer(Answer::Yes);
        f.Apri(4);
        // A single question, although both the edit and the search are involved. Back in Browse,
        // the window is ready for the next pass of the loop.
        EXPECT_EQ(prompt_->texts().size(), 1);
        EXPECT_EQ(f.modo(), ::frmPN::Modo::Browse);
        EXPECT_EQ(numeri(), QList<int>{4});
    }
}

TEST_P(CercaRegistrazioni, PaymentOfADocument) {
    documentoPagato();
    // Entry 21 is a payment and 20 is not, while 99 does not exist; a missing entry gives false
    // like one that pays nothing.
    EXPECT_TRUE(::frmPN::ControllaPagamentoDocumento(21));
    EXPECT_FALSE(::frmPN::ControllaPagamentoDocumento(20));
    EXPECT_FALSE(::frmPN::ControllaPagamentoDocumento(99));
    // The payment order button follows the active row where the body prints them.
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('StampaOrdinePagamento', '1')"_s);
    ::frmPN& f = finestra();
    f.Toolbar_ButtonClick(u"Trova"_s);
    // The button depends on the active row, so the test moves it from 21 to 20, the same two
    // entries that gave true and false above.
    ricerca()->setActiveCell(rigaRicerca(21));
    EXPECT_TRUE(pulsante("OrdPag")->isVisible());
    EXPECT_TRUE(pulsante("Stampa")->isEnabled());
    ricerca()->setActiveCell(rigaRicerca(20));
    EXPECT_FALSE(pulsante("OrdPag")->isVisible());
}

// Runs every test of the suite on both the file and the server database.
INSTANTIATE_TEST_SUITE_P(Kinds, CercaRegistrazioni, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
