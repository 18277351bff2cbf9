// The second print window at the keyboard and mouse: the report numbers'
// captions, pages, frames and buttons, the state at load, the option rules
// (statements, regional grouping, detailed movements), the category list, the
// split-payment caption of report 92, the member-fee service look-up, "Annulla"
// and a number whose builder is not registered.

#include "body/claEnte.h"
#include "body/claTabPrestazione.h"
#include "charts/tests/FinestraProva.h"
#include "common/db/Db.h"
#include "reports_general/frmStampeZ.h"
#include "reports_general/widgets/RegistraStampeGenerali.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Looks a child up by its object name. EXPECT_NE is used because the ASSERT macros need a function
// returning void; a missing widget is therefore reported by name and the null pointer goes back to
// the caller.
template <class T>
T* w(QWidget& f, const char* nome) {
    T* t = f.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(t, nullptr) << nome;
    return t;
}

// The fixture has the same name as the window it tests, so the window class is written
// ::frmStampeZ throughout.
class frmStampeZ : public prova::FinestraProva {
  protected:
    void SetUp() override {
        FinestraProva::SetUp();
        // A skip raised in the base SetUp only ends that function, so it is checked again here
        // before the globals and the registry are touched.
        if (IsSkipped()) return;
        // Expected values depend on this year: the text of txtAnnoSoci_0, Opzioni().Anno, and the
        // AN or AP ending of the fee codes.
        Globale::Run().AnnoCorrente = 2025;
        RegistraStampeGenerali();
    }
    // Opens the window through the registry, so the registered factory and its handling of Nome
    // are tested too. Returns null when the registry gives no ::frmStampeZ.
    std::unique_ptr<::frmStampeZ> apri(int nome) {
        QWidget* w = RegistroFinestre::creaFinestra(u"frmStampeZ"_s, {{u"Nome"_s, nome}});
        auto* f = qobject_cast<::frmStampeZ*>(w);
        if (!f) return nullptr;
        // The unique_ptr owns the window; with delete-on-close left on, closing it would free it a
        // second time.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        QApplication::processEvents();
        return std::unique_ptr<::frmStampeZ>(f);
    }
    static void clic(QAbstractButton* b) {
        // Clicks near the left edge, where the indicator of a check box or radio button sits. The
        // centre of a widget stretched by its layout can lie beyond its label, where Qt ignores
        // the click.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        QApplication::processEvents();
    }
    // Stores a setting with its note. When the first write returns false the parameter is
    // inserted, and since the insertion takes no note, the write is repeated to add it.
    static void parametro(const QString& nome, const QString& valore, const QString& nota = {}) {
        claAbilitazioni a;
        if (!a.ScriviParametro(nome, valore, nota)) {
            ASSERT_TRUE(a.InserisciParametro(nome, valore));
            ASSERT_TRUE(a.ScriviParametro(nome, valore, nota));
        }
    }
};

// Each row of the table gives a report number, the index of its page, the window title and the
// group boxes that must show on that page.
TEST_P(frmStampeZ, EachNumberOpensItsPageFramesAndButtons) {
    const struct {
        int nome, pagina;
        const char16_t* didascalia;
        std::vector<const char*> cornici;
    } casi[] = {
        {18, 3, u"Stampa Scadenzario", {"frmScadenzario", "frmDate_1"}},
        {37, 1, u"Stampa Stato Patrimoniale e Conto Economico", {"frmEP", "frmPdcEP"}},
        {44, 1, u"Stampa Bilancio per Centri di Costo", {"frmOpzCdC"}},
        {63, 1, u"Stampa Fatture", {"fraFatture"}},
        {75, 1, u"Stampa Certificati Sostituti d'Imposta", {"frmCertificatiRA"}},
        {78, 0, u"Stampa Incassi e Pagamenti", {"frmIncassiPagamenti"}},
        {83, 0, u"Riepilogo Finanziario per Anno", {"fraRiepilogoXanno", "fraCatCF"}},
        {89,
         0,
         u"Stampa Tempi Medi di Pagamento",
         {"fraDateAnagrafica", "fraCatCF", "fraTempiMediPagamento", "fraElencoPagamenti"}},
        {95, 4, u"Stampa Libro Soci e Contributi", {"fraSoci"}},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(k.nome);
        auto f = apri(k.nome);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf16(k.didascalia));
        auto* t = w<QTabWidget>(*f, "tabStampa");
        EXPECT_EQ(t->currentIndex(), k.pagina);
        // Exactly one of the five pages may be visible, the one that is also current.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(t->isTabVisible(i), i == k.pagina) << i;
        for (const char* c : k.cornici) EXPECT_TRUE(w<QGroupBox>(*f, c)->isVisible()) << c;
        // Toolbar captions have a fixed length of 14 characters, whatever the word on the button.
        for (QAction* a : w<QToolBar>(*f, "Toolbar")->actions()) EXPECT_EQ(a->text().size(), 14);
    }
    // 63 hides the account range, 95 renames its page and sets both years.
    EXPECT_FALSE(w<QGroupBox>(*apri(63), "frmPdcEP")->isVisible());
    auto soci = apri(95);
    EXPECT_EQ(w<QTabWidget>(*soci, "tabStampa")->tabText(4), u"Soci"_s);
    EXPECT_EQ(w<QLineEdit>(*soci, "txtAnnoSoci_0")->text(), u"2025"_s);
    // 84 has no page; 87 only clears and exports; an unknown number shows nothing.
    for (int nome : {84, 9}) {
        auto n = apri(nome);
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(w<QTabWidget>(*n, "tabStampa")->isTabVisible(i));
    }
    auto e = apri(87);
    EXPECT_TRUE(e->pulsante(u"Annulla"_s)->isVisible());
    EXPECT_FALSE(e->pulsante(u"Anteprima"_s)->isVisible());
    EXPECT_TRUE(e->pulsante(u"Esporta"_s)->isVisible());
    EXPECT_FALSE(apri(37)->pulsante(u"Esporta"_s)->isVisible());
}

// Follows report 37 from its state at load: the balance sheet is ticked, and ticking either
// statement unticks the other.
TEST_P(frmStampeZ, TheStatementBoxesExcludeEachOtherAndTheCheckPrintLocksThem) {
    auto f = apri(37);
    ASSERT_TRUE(f);
    auto *sp = w<QCheckBox>(*f, "chkStatoPatrimoniale"), *ce = w<QCheckBox>(*f, "chkContoEconomico");
    auto* controllo = w<QCheckBox>(*f, "chkControllo");
    EXPECT_TRUE(sp->isChecked());
    EXPECT_FALSE(ce->isChecked());
    EXPECT_FALSE(w<QGroupBox>(*f, "frmPdcEP")->isEnabled());
    EXPECT_FALSE(w<QCheckBox>(*f, "chkMovEP")->isEnabled());
    EXPECT_TRUE(controllo->isEnabled());
    EXPECT_FALSE(w<QCheckBox>(*f, "chkAna")->isEnabled());
    clic(ce);
    EXPECT_TRUE(ce->isChecked());
    EXPECT_FALSE(sp->isChecked());
    clic(sp);
    EXPECT_FALSE(ce->isChecked());
    // Ticking the check print disables both statement boxes; the second click unticks it and frees
    // them.
    clic(controllo);
    EXPECT_FALSE(sp->isEnabled());
    EXPECT_FALSE(ce->isEnabled());
    clic(controllo);
    EXPECT_TRUE(sp->isEnabled());
    // The options the builder reads.
    const OpzioniStampa o = f->Opzioni();
    EXPECT_TRUE(o.spunta(u"chkStatoPatrimoniale"_s));
    EXPECT_FALSE(o.spunta(u"chkControllo"_s));
    EXPECT_EQ(o.Anno, 2025);
}

TEST_P(frmStampeZ, RegionalGroupingOnlyForHosepWithResiduesAndAssessments) {
    // The customer code is global state: it is set before the window opens and cleared further
    // down, so that window g can show the case without it.
    Globale::Ente().CodCliente = u"HOSEP"_s;
    auto f = apri(83);
    ASSERT_TRUE(f);
    auto* regione = w<QCheckBox>(*f, "chkRaggruppaRegione");
    auto* dettaglia = w<QCheckBox>(*f, "chkDettagliaMovimenti");
    EXPECT_FALSE(regione->isVisible());
    clic(w<QRadioButton>(*f, "optOrdinato_2"));
    EXPECT_TRUE(regione->isVisible());
    EXPECT_FALSE(dettaglia->isEnabled());
    clic(regione);
    EXPECT_TRUE(regione->isChecked());
    // Leaving this choice hides the box and unticks it as well, so no grouping stays on that the
    // user can no longer see.
    clic(w<QRadioButton>(*f, "optImpAcc_1"));
    EXPECT_FALSE(regione->isVisible());
    EXPECT_FALSE(regione->isChecked());
    // Ticking "Dettaglia i movimenti" empties and locks the date.
    clic(w<QRadioButton>(*f, "optOrdinato_0"));
    EXPECT_TRUE(dettaglia->isEnabled());
    // txtDataAl_0 is a compound widget: the text is in its inner line edit, found by type, while
    // the enabled state is read on the outer widget.
    QLineEdit* data = w<QWidget>(*f, "txtDataAl_0")->findChild<QLineEdit*>();
    ASSERT_NE(data, nullptr);
    data->setText(u"31/03/2025"_s);
    clic(dettaglia);
    EXPECT_TRUE(data->text().isEmpty());
    EXPECT_FALSE(w<QWidget>(*f, "txtDataAl_0")->isEnabled());
    Globale::Ente().CodCliente.clear();
    auto g = apri(83);
    clic(w<QRadioButton>(*g, "optOrdinato_2"));
    EXPECT_FALSE(w<QCheckBox>(*g, "chkRaggruppaRegione")->isVisible());
}

TEST_P(frmStampeZ, TheCategoryListCarriesTheFirstCharacterAndTheOthersItem) {
    // Must run before the INSERT below, as it needs the table without categories.
    EXPECT_EQ(w<QListWidget>(*apri(89), "lstCatCF")->count(), 0);  // no categories, no "Altri"
    // Inserted with F first, while the list is expected to start with Clienti, so the order of
    // insertion does not decide the order shown.
    c().exec(
        u"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('F', 'Fornitori'), ('C', 'Clienti')"_s);
    // This setting preselects categories: with F, item 1 (Fornitori) opens selected and item 0
    // (Clienti) does not.
    parametro(u"ElencoPagamentiRaggruppaCatCF"_s, u"F"_s);
    auto f = apri(90);
    auto* l = w<QListWidget>(*f, "lstCatCF");
    ASSERT_EQ(l->count(), 3);
    EXPECT_EQ(l->item(0)->text(), u"Clienti"_s);
    // An item's user data is the first character of its code as a number, 67 for C. The added last
    // item carries 0.
    EXPECT_EQ(l->item(0)->data(Qt::UserRole).toInt(), int('C'));
    EXPECT_FALSE(l->item(0)->isSelected());
    EXPECT_TRUE(l->item(1)->isSelected());
    EXPECT_EQ(l->item(2)->text(), u"Altri (senza categoria)"_s);
    EXPECT_EQ(l->item(2)->data(Qt::UserRole).toInt(), 0);
    EXPECT_EQ(w<QLabel>(*f, "lblCatCF")->text(), u"Categorie anagrafiche da raggruppare"_s);
    EXPECT_TRUE(f->pulsante(u"Esporta"_s)->isVisible());
    // "Annulla" keeps the list's choices and the tick boxes.
    f->Toolbar_ButtonClick(u"Annulla"_s);
    EXPECT_TRUE(l->item(1)->isSelected());
    EXPECT_TRUE(w<QCheckBox>(*f, "chkEscludiPdG")->isChecked());
    // The options hand over the numbers of the selected items, here only 70 for F.
    EXPECT_EQ(f->Opzioni().scelta(u"lstCatCF"_s).toList(), QVariantList{int('F')});
}

// The value is 1 both times; only the note differs. SplitReg gives the registered basis and Pagato
// the paid one. A new window is opened after each change of the setting.
TEST_P(frmStampeZ, SplitPaymentCaptionFollowsTheSettingsNote) {
    parametro(u"SplitPayment"_s, u"1"_s, u"SplitReg"_s);
    auto f = apri(92);
    EXPECT_TRUE(f->SplitSuRegistrato());
    EXPECT_EQ(w<QGroupBox>(*f, "fraDateAnagrafica")->title(),
              u"Calcolo dello split payment sul registrato"_s);
    parametro(u"SplitPayment"_s, u"1"_s, u"Pagato"_s);
    auto g = apri(92);
    EXPECT_FALSE(g->SplitSuRegistrato());
    EXPECT_EQ(w<QGroupBox>(*g, "fraDateAnagrafica")->title(), u"Calcolo dello split payment sul pagato"_s);
}

// With 2025 as the current year, code 123 gives Q123AN for 2025 and Q123AP for 2024.
TEST_P(frmStampeZ, TheMemberFeeServiceOfAYear) {
    EXPECT_EQ(::frmStampeZ::CodicePrestazioneQuota(u"123"_s, 2024), u"Q123AP"_s);
    EXPECT_EQ(::frmStampeZ::CodicePrestazioneQuota(u"123"_s, 2025), u"Q123AN"_s);
    c().exec(u"INSERT INTO TabPrestazioni (Codice, Descrizione) VALUES ('Q12AN', 'Quota annuale')"_s);
    claTabPrestazione p;
    EXPECT_TRUE(::frmStampeZ::CercaPrestazioneQuota(u"12"_s, 2025, p));
    EXPECT_EQ(p.Descrizione, u"Quota annuale"_s);
    // 2023 is an earlier year, so the look-up is for Q12AP. Only Q12AN was inserted, hence false
    // and a message naming the code.
    EXPECT_FALSE(::frmStampeZ::CercaPrestazioneQuota(u"12"_s, 2023, p));
    EXPECT_EQ(prompt->last(), u"Attenzione, nessuna presetazione trovata col codice Q12AP"_s);
}

// Takes report 48 from the toolbar button to an open viewer, which shows that a builder is
// registered for that number.
TEST_P(frmStampeZ, TheCategoriesTableOpensItsViewer) {
    auto f = apri(48);
    ASSERT_TRUE(f);
    f->Toolbar_ButtonClick(u"Anteprima"_s);
    // Checked before the search, so that a message raised instead of the preview is printed with
    // the failure.
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u" | "_s).toStdString();
    QWidget* visore = nullptr;
    // The button handler returns no viewer, so it is searched for among the top-level windows.
    // Matching by class name avoids including its header.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("frmCRV")) visore = w;
    ASSERT_NE(visore, nullptr);
    EXPECT_EQ(visore->windowTitle(), u"Stampa Tabella Categorie Beni Mobili"_s);
    // Left open, the viewer would still be found by the same search when this test runs with its
    // next parameter.
    delete visore;
}

// Runs every TEST_P above once for each value of SORVANE_BOTH_KINDS.
INSTANTIATE_TEST_SUITE_P(Kinds, frmStampeZ, SORVANE_BOTH_KINDS, KindName());

}  // namespace
