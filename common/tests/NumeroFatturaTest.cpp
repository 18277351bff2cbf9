// Printed invoice numbers: the routine and the report formula give the same text.

#include "common/report/Report.h"
#include "common/report/ReportFormula.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/values/NumeroFattura.h"

#include <gtest/gtest.h>
#include <QHash>

namespace {

// Answers field references from a table of values, and formulas and parameters with an empty
// value. A field that was not set also reads as empty, so a formula that asks for another name
// gives a wrong text rather than stopping.
class Fields : public report::Scope {
  public:
    QHash<QString, report::Value> v;
    report::Value field(const report::Node& n) override { return v.value(n.name); }
    report::Value formula(const report::Node&) override { return {}; }
    report::Value parameter(const report::Node&) override { return {}; }
    int pageNumber() const override { return 1; }
};

TEST(NumeroFattura, RoutineAndFormulaAgree) {
    struct Case {
        const char* numerazione;
        int anno;
        qint64 numero;
        const char* atteso;
    };
    // With register 2 and code PA, "S" prints 2 and "SA" prints PA. The year can matter as well:
    // "A/SA/N" gives "2024/PA/5" for 2024 but just "5" for 2012. An unknown pattern falls back to
    // year and number, and so does "a/s/n", because case counts; an empty one gives the number
    // alone.
    const Case cases[] = {
        {"A/S/N", 2024, 5, "2024/2/5"},
        {"A/SA/N", 2024, 5, "2024/PA/5"},
        {"A/SA/N", 2012, 5, "5"},
        {"N/A", 2024, 5, "5/2024"},
        {"N/A/S", 2024, 5, "5/2024/2"},
        {"N/A/SA", 2024, 5, "5/2024/PA"},
        {"A/N/SA", 2024, 5, "2024/5/PA"},
        {"N/SA", 2024, 5, "5/PA"},
        {"Fendri", 2024, 37,
         "122410003"
         "7"},
        {"Fendri", 2018, 37, "2018/37/PA"},
        {"XYZ", 2020, 5, "2020/5"},
        {"N", 2024, 1234, "1234"},
        {"", 2024, 5, "5"},
        {"a/s/n", 2020, 5, "2020/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numerazione);
        const QString num = QString::fromLatin1(c.numerazione);
        // The spaces around the code are there on purpose: both the routine and the formula have
        // to trim them.
        EXPECT_EQ(Globale::NumeroFattura(c.anno, c.numero, 2, QStringLiteral("  PA "), num), c.atteso);
        Fields f;
        // The names are those the generated formula refers to. Number, register and code reach it
        // through these fields, while the pattern and the year are given when its text is built.
        f.v[QStringLiteral("Ricevute.Anno")] = report::Value::number(qint64(c.anno));
        f.v[QStringLiteral("Ricevute.NumReg")] = report::Value::number(c.numero);
        f.v[QStringLiteral("Ricevute.IvaReg")] = report::Value::number(qint64(2));
        f.v[QStringLiteral("TabIvaReg.CodFat")] = report::Value::string(QStringLiteral("  PA "));
        const QString testo = Globale::FormulaNumeroRicevuta(c.anno, num);
        EXPECT_EQ(report::Formula::parse(testo).evaluate(f).display(), c.atteso) << testo.toStdString();
    }
}

TEST(ScegliFirma, AsksUntilTheAnswerIsInRange) {
    auto layout = std::make_shared<report::Layout>();
    // Formula texts are source code, so a constant string carries its own quotes inside the C++
    // ones.
    layout->formulas = {{QStringLiteral("Firma"), QStringLiteral("\"Originale\"")},
                        {QStringLiteral("Titolo"), QStringLiteral("\"\"")}};
    report::Report r(layout);
    // The fourth entry has an empty name and is not a choice, which leaves 1 to 3 as the valid
    // answers.
    const QVector<Globale::Firma> tre = {{QStringLiteral("Anna"), QStringLiteral("Presidente")},
                                         {QStringLiteral("Bruno"), QStringLiteral("Tesoriere")},
                                         {QStringLiteral("Carla \"C\""), QStringLiteral("Segretario")},
                                         {QString(), QStringLiteral("ignorato")}};
    UseScriptedPrompt prompt;
    // 4 is out of range and is asked again; 0 is accepted and means no signature, so the formulas
    // stay as they were.
    prompt->type(QStringLiteral("4")).type(QStringLiteral("0"));
    EXPECT_FALSE(Globale::ScegliFirma(r, tre));
    EXPECT_EQ(r.formula(QStringLiteral("Firma")), "\"Originale\"");

    prompt->type(QStringLiteral("3"));
    EXPECT_TRUE(Globale::ScegliFirma(r, tre));
    // A quote within the name is doubled, as a string in the formula language needs.
    EXPECT_EQ(r.formula(QStringLiteral("Firma")), "\"Carla \"\"C\"\"\"");
    EXPECT_EQ(r.formula(QStringLiteral("Titolo")), "\"Segretario\"");

    // The result is false although the formula was set: a lone signature is applied without a
    // question, so false does not mean that nothing changed.
    EXPECT_FALSE(Globale::ScegliFirma(r, tre.mid(1, 1)));  // one signature: set without asking
    EXPECT_EQ(r.formula(QStringLiteral("Firma")), "\"Bruno\"");

    // An answer that is not a number reads as 0: no signature, nothing asked again.
    r.setFormula(QStringLiteral("Firma"), QStringLiteral("\"Originale\""));
    // " x2" contains a digit but does not start with a number, so it too reads as 0.
    for (const char* answer : {"abc", "", " x2"}) {
        SCOPED_TRACE(answer);
        prompt->type(QString::fromLatin1(answer));
        EXPECT_FALSE(Globale::ScegliFirma(r, tre));
        EXPECT_EQ(r.formula(QStringLiteral("Firma")), "\"Originale\"");
    }
    prompt->type(QStringLiteral("2 (Bruno)"));  // read as the number it starts with
    EXPECT_TRUE(Globale::ScegliFirma(r, tre));
    EXPECT_EQ(r.formula(QStringLiteral("Titolo")), "\"Tesoriere\"");
}

TEST(ScegliFirma, ReadsTheTenSignaturesOfTheParameters) {
    testing_db::ScratchDb db(DbKind::File);
    auto c = db.connect();
    c->exec(QStringLiteral("CREATE TABLE Abilitazioni (Parametro TEXT, Valore TEXT, Note TEXT)"));
    // Numbers 3 to 9 are left out. Number 10 shares its beginning with number 1, so the lookup has
    // to match the whole name.
    for (const auto& [p, v] : {std::pair{"FirmaMandatiReversali1", "Anna"},
                               {"TitoloMandatiReversali1", "Presidente"},
                               {"FirmaMandatiReversali2", "Bruno"},
                               {"TitoloMandatiReversali2", "Tesoriere"},
                               {"FirmaMandatiReversali10", "Decimo"}}) {
        c->exec(QStringLiteral("INSERT INTO Abilitazioni VALUES (?, ?, '')"),
                {QString::fromLatin1(p), QString::fromLatin1(v)});
    }
    // FirmeMandatiReversali takes no connection and reads from this shared one.
    Globale::Run().cnAzienda = std::move(c);
    const QVector<Globale::Firma> firme = Globale::FirmeMandatiReversali();
    ASSERT_EQ(firme.size(), 10);
    EXPECT_EQ(firme[0].titolo, "Presidente");
    EXPECT_EQ(firme[1].nome, "Bruno");
    // A missing parameter gives an empty name in its place, so the list keeps ten entries and
    // number 10 stays at index 9.
    EXPECT_TRUE(firme[2].nome.isEmpty());
    EXPECT_EQ(firme[9].nome, "Decimo");

    auto layout = std::make_shared<report::Layout>();
    layout->formulas = {{QStringLiteral("Firma"), QStringLiteral("\"\"")},
                        {QStringLiteral("Titolo"), QStringLiteral("\"\"")}};
    report::Report r(layout);
    UseScriptedPrompt prompt;
    prompt->type(QStringLiteral("2"));
    EXPECT_TRUE(Globale::ScegliFirma(r));  // two before the first empty name: asked
    EXPECT_EQ(r.formula(QStringLiteral("Titolo")), "\"Tesoriere\"");
    // The shared connection would outlive the scratch database declared in this test, so it is
    // closed first.
    Globale::Run().cnAzienda.reset();
}

}  // namespace
