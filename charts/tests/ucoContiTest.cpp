// The account look-ups over a scripted search window.

#include "charts/ucoPdcEP.h"
#include "charts/ucoPdcF.h"
#include "common/run/Seams.h"
#include "common/testing/AppDiProva.h"
#include "common/widgets/DescrizioniConti.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The search window: records what each search passed and answers the next choice
// (nothing: closed without a choice).
struct FinestraRicerca {
    // Installs the scripted window for the life of the object. The lambda keeps this, so scelta is
    // read at each search and a test can change the answer between two searches.
    FinestraRicerca() {
        testing_app::assicuraApplicazione();
        auto p = std::make_unique<Pickers>();
        p->add(Conti::Ricerche, [this](const QVariantMap& a) -> std::optional<QVariantMap> {
            passati.push_back(a);
            return scelta;
        });
        Seams::setPickers(std::move(p));
    }
    // The installed picker points to this object and must not outlive it.
    ~FinestraRicerca() { Seams::setPickers(nullptr); }
    std::vector<QVariantMap> passati;
    std::optional<QVariantMap> scelta;
};

const QVariantMap kVoceE1234{
    {u"Tipo"_s, u"E"_s}, {u"Titolo"_s, 1},      {u"Categoria"_s, 2},           {u"Capitolo"_s, 3},
    {u"Voce"_s, 4},      {u"Natura"_s, u"B"_s}, {u"Descrizione"_s, u"Tasse"_s}};

TEST(ucoPdcF, DeleteEmptiesTheHostsFilterAndRaisesAfterClick) {
    FinestraRicerca f;
    ucoPdcF c;
    QSignalSpy dopo(&c, &ucoPdcF::AfterClick);
    c.Tipo = u"U"_s;
    c.Natura = u"A"_s;
    c.ShowCapitolo(true);
    // The Delete key in the box clears the host's filter too, and does so without opening the
    // search.
    QTest::keyClick(c.casella(), Qt::Key_Delete);
    EXPECT_EQ(c.Tipo, QString());
    EXPECT_EQ(c.Natura, QString());
    EXPECT_TRUE(c.FlCapitolo);  // the modes stay
    EXPECT_EQ(dopo.count(), 1);
    EXPECT_TRUE(f.passati.empty());
}

TEST(ucoPdcF, AChoiceIsShownLockedAndFiltersTheNextSearch) {
    FinestraRicerca f;
    ucoPdcF c;
    QSignalSpy dopo(&c, &ucoPdcF::AfterClick);
    c.Tipo = u"E"_s;
    // With no account chosen yet, the typed text travels as Ricerca.
    c.casella()->setText(u"tasse"_s);
    f.scelta = kVoceE1234;
    QTest::keyClick(c.casella(), Qt::Key_F9);
    ASSERT_EQ(f.passati.size(), 1u);
    EXPECT_EQ(f.passati[0].value(u"HelpTipo"_s), u"PdcF"_s);
    EXPECT_EQ(f.passati[0].value(u"Ricerca"_s), u"tasse"_s);
    EXPECT_EQ(f.passati[0].value(u"Tipo"_s), u"E"_s);
    EXPECT_EQ(c.Text(), u"E 1.2.3.4 - Tasse"_s);
    EXPECT_TRUE(c.casella()->isReadOnly());
    EXPECT_EQ(c.Capitolo, 3);
    // The answer held "B", but Natura serves as a filter only.
    EXPECT_EQ(c.Natura, QString());  // a choice does not set the nature
    EXPECT_EQ(dopo.count(), 1);

    // Capitolo is now 3, so the shown text is taken for a chosen account and is not sent.
    c.Ricerca();  // the chosen account is the filter; its text is no search text
    ASSERT_EQ(f.passati.size(), 2u);
    const QVariantMap& a = f.passati[1];
    EXPECT_EQ(a.value(u"Titolo"_s).toInt(), 1);
    EXPECT_EQ(a.value(u"Categoria"_s).toInt(), 2);
    EXPECT_EQ(a.value(u"Capitolo"_s).toInt(), 3);
    EXPECT_EQ(a.value(u"Voce"_s).toInt(), 4);
    EXPECT_FALSE(a.contains(u"Ricerca"_s));

    f.scelta.reset();  // closed without a choice: emptied
    c.Ricerca();
    EXPECT_EQ(c.Text(), QString());
    EXPECT_EQ(c.Tipo, QString());
    EXPECT_EQ(c.Capitolo, 0);
    EXPECT_FALSE(c.casella()->isReadOnly());
    // Three searches, three signals: the one closed without a choice counts as well.
    EXPECT_EQ(dopo.count(), 3);
}

TEST(ucoPdcF, LeavingKeepsACategoryAndErasesATypedText) {
    FinestraRicerca f;
    QFocusEvent uscita(QEvent::FocusOut);
    ucoPdcF c;
    c.ShowCategoria(true);
    // A category has Capitolo 0, the value that elsewhere means nothing chosen, so this choice
    // depends on category mode to survive the loss of focus.
    f.scelta = QVariantMap{{u"Tipo"_s, u"U"_s}, {u"Titolo"_s, 1}, {u"Categoria"_s, 5},
                           {u"Capitolo"_s, 0},  {u"Voce"_s, 0},   {u"Descrizione"_s, u"Categoria cinque"_s}};
    c.casella()->setText(u"cinque"_s);
    c.Ricerca();
    EXPECT_FALSE(f.passati[0].contains(u"Ricerca"_s));  // no search text in category mode
    EXPECT_EQ(f.passati[0].value(u"FlCategoria"_s), true);
    QCoreApplication::sendEvent(c.casella(), &uscita);
    EXPECT_EQ(c.Text(), u"U 1.5.0.0 - Categoria cinque"_s);

    // This control has neither a choice nor category mode, so the same event erases its text.
    ucoPdcF d;
    d.casella()->setText(u"cinque"_s);
    QCoreApplication::sendEvent(d.casella(), &uscita);
    EXPECT_EQ(d.Text(), QString());
    // Unlike ucoPdcEP, setting a text here does not lock the box.
    d.Text(u"U 1.5.3.1 - Spesa"_s);  // a host's text: editable, as it was
    EXPECT_FALSE(d.casella()->isReadOnly());
}

TEST(ucoPdcEP, FiltersGoToTheSearchAndAChoiceBecomesTheNextFilter) {
    FinestraRicerca f;
    ucoPdcEP c;
    // Everything set here is a filter, and all of it must reach the search although no account is
    // chosen.
    c.FlIva = true;
    c.Tipo = u"C"_s;
    c.SqlWhereAgg = u"Mastro <> ?"_s;
    c.SqlWhereAggValori = {20};
    c.Ricerca();
    ASSERT_EQ(f.passati.size(), 1u);
    // The VAT flag travels as the word "Vero" or "Falso", not as a boolean like the other flags.
    EXPECT_EQ(f.passati[0].value(u"FlagIVA"_s), u"Vero"_s);
    EXPECT_EQ(f.passati[0].value(u"Tipo"_s), u"C"_s);
    EXPECT_EQ(f.passati[0].value(u"HelpTipo"_s), u"PdcEP"_s);
    EXPECT_EQ(f.passati[0].value(u"SqlWhereAggValori"_s).toList(), QVariantList{20});
    // The extra condition lasts for one search here, because closing without a choice clears every
    // field.
    EXPECT_TRUE(c.SqlWhereAgg.isEmpty() && c.SqlWhereAggValori.isEmpty());  // closed without a choice

    ucoPdcEP d;
    QSignalSpy dopo(&d, &ucoPdcEP::AfterClick);
    d.casella()->setText(u"cancelleria"_s);
    // The answer's Tipo is that of the financial account, so "U" is expected in TipoF.
    f.scelta = QVariantMap{{u"Mastro"_s, 60},        {u"Conto"_s, 1},
                           {u"Partita"_s, 2},        {u"Flag"_s, u"C"_s},
                           {u"FlagCF"_s, QString()}, {u"FlMovFin"_s, true},
                           {u"Tipo"_s, u"U"_s},      {u"Titolo"_s, 1},
                           {u"Capitolo"_s, 7},       {u"Descrizione"_s, u"Cancelleria"_s}};
    d.Ricerca();
    EXPECT_EQ(f.passati[1].value(u"FlagIVA"_s), u"Falso"_s);
    EXPECT_EQ(f.passati[1].value(u"Ricerca"_s), u"cancelleria"_s);
    EXPECT_EQ(d.Text(), u"60.1.2 - Cancelleria"_s);
    EXPECT_EQ(d.Codice(), u"60.1.2"_s);
    EXPECT_EQ(d.TipoF, u"U"_s);
    EXPECT_EQ(d.Capitolo, 7);
    EXPECT_TRUE(d.casella()->isReadOnly());
    // Partita is 2, so the second search filters by the chosen account's Flag and FlMovFin and
    // leaves the text out.
    d.Ricerca();
    EXPECT_EQ(f.passati[2].value(u"Flag"_s), u"C"_s);
    EXPECT_EQ(f.passati[2].value(u"FlMovFin"_s), true);
    EXPECT_FALSE(f.passati[2].contains(u"Ricerca"_s));
    EXPECT_EQ(dopo.count(), 2);
}

TEST(ucoPdcEP, TextLocksWhenNotEmptyAndClearRaisesChange) {
    FinestraRicerca f;
    ucoPdcEP c;
    QSignalSpy cambi(&c, &ucoPdcEP::Change);
    // Empty over empty changes nothing, so no Change is raised: the count after the next text is
    // 1, not 2.
    c.Text(QString());
    EXPECT_FALSE(c.casella()->isReadOnly());
    // The host fills the fields itself, as for a stored account; Clear must empty these as well.
    c.Mastro = 20;
    c.Partita = 4;
    c.Flag = u"A"_s;
    c.Text(u"20.0.4 - Cassa"_s);
    EXPECT_TRUE(c.casella()->isReadOnly());
    EXPECT_EQ(cambi.count(), 1);
    c.Clear();
    // Emptying the box is itself a change of text, hence the second signal.
    EXPECT_EQ(cambi.count(), 2);
    EXPECT_EQ(c.Partita, 0);
    EXPECT_EQ(c.Flag, QString());
    EXPECT_FALSE(c.casella()->isReadOnly());

    c.casella()->setText(u"x"_s);  // a search closed without a choice empties it
    c.Ricerca();
    EXPECT_EQ(c.Text(), QString());
}

}  // namespace
