// The report formula language: texts that print routines set, evaluated on sample rows.

#include "common/report/ReportFormula.h"

#include <gtest/gtest.h>
#include <QHash>

using report::Formula;
using report::FormulaError;
using report::Node;
using report::Value;

namespace {

class RowScope : public report::Scope {
  public:
    // Keyed by the text between the braces, so {Impegni.Anno} is looked up as "Impegni.Anno".
    QHash<QString, Value> fields;
    // Holds formula source, not results, under the name without its @ mark.
    QHash<QString, QString> formulas;
    // Keys drop the leading ? of the reference but keep the rest, including "Pm-".
    QHash<QString, Value> params;
    int page = 1;

    Value field(const Node& n) override {
        auto it = fields.find(n.name);
        // An unknown field must throw instead of reading as null, which IsNull would accept.
        // Passing n.pos ties the error to the reference in the text.
        if (it == fields.end()) throw FormulaError(n.pos, QStringLiteral("campo sconosciuto"));
        return it.value();
    }
    // The nested text is parsed again at each reference and evaluated on this same scope, so it
    // sees the same fields, parameters and page.
    Value formula(const Node& n) override { return Formula::parse(formulas.value(n.name)).evaluate(*this); }
    // An absent parameter yields a default Value, which is null, with no error.
    Value parameter(const Node& n) override { return params.value(n.name); }
    int pageNumber() const override { return page; }
};

// The expected texts in the tests depend on these exact values, so a change here means
// recalculating the cases that read the field.
RowScope sampleRow() {
    RowScope s;
    // Lies inside the January to March range and one day before the 16/02/2024 bound that has to
    // give "No".
    s.fields[QStringLiteral("Impegni.DataReg")] = Value::date(QDate(2024, 2, 15));
    s.fields[QStringLiteral("Impegni.Anno")] = Value::number(2024);
    s.fields[QStringLiteral("Impegni.NumReg")] = Value::number(37);
    // A numeric zero, which the language must treat as equal to False.
    s.fields[QStringLiteral("Impegni.FlChiuso")] = Value::number(0);
    s.fields[QStringLiteral("Impegni.Importo")] = Value::currency(*Amount::parseC(u"1234.5"));
    s.fields[QStringLiteral("Ricevute.Anno")] = Value::number(2024);
    s.fields[QStringLiteral("Ricevute.NumReg")] = Value::number(5);
    s.fields[QStringLiteral("Ricevute.Tipo")] = Value::string(QStringLiteral("F"));
    // The padding is deliberate: "2024/PA/5" comes out only if Trim strips both ends.
    s.fields[QStringLiteral("TabIvaReg.CodFat")] = Value::string(QStringLiteral("  PA  "));
    s.fields[QStringLiteral("PrimaNotaTesta.DataProt")] = Value::date(QDate(2024, 3, 31));
    // A default Value is the null that the IsNull and Year cases rely on.
    s.fields[QStringLiteral("PrimaNotaTesta.DataPagRA")] = Value();
    s.fields[QStringLiteral("Chiamate.Motivo")] = Value::string(QStringLiteral("Richiesta xml fattura"));
    s.fields[QStringLiteral("BeniMobili.Ubicazione")] = Value::string(QStringLiteral("Sede di Roma"));
    s.fields[QStringLiteral("PianoDeiContiF.Tipo")] = Value::string(QStringLiteral("U"));
    s.fields[QStringLiteral("PianoDeiContiF.Titolo")] = Value::number(1);
    // With mask "000" this becomes "012", so the joined key is "U001012", which sorts after
    // "U001010".
    s.fields[QStringLiteral("PianoDeiContiF.Categoria")] = Value::number(12);
    s.fields[QStringLiteral("Mandati_A.CliFor")] = Value::number(44);
    // The inner quotes belong to the formula: it evaluates to the string C, which is in ['C',
    // 'R'].
    s.formulas[QStringLiteral("Tipo")] = QStringLiteral("'C'");
    s.params[QStringLiteral("Pm-Impegni.NumReg")] = Value::number(37);
    return s;
}

struct Case {
    const char* formula;
    const char* expected;  // display text of the result; "<null>" for Null
};

TEST(ReportFormula, TextsOfThePrintRoutines) {
    // Results use Italian display: "Sì" and "No", day first dates, dot for thousands and comma for
    // decimals. Adjacent literals join, so the receipt number is "12" + "24" + "1" + "00005" =
    // "1224100005". A null operand makes a comparison null, yet true OR null is still true.
    const Case cases[] = {
        // selection with a date range and a list
        {"{Impegni.Anno} = 2024 AND {Impegni.DataReg} >= datevalue(\"01/01/2024\") AND "
         "{Impegni.DataReg} <= DateValue(\"31/03/2024\") AND {@Tipo} in ['C', 'R']",
         "Sì"},
        {"{Impegni.DataReg} >= datevalue(\"16/02/2024\")", "No"},
        {"{Impegni.FlChiuso}= False AND {Impegni.NumReg}>= 30", "Sì"},
        // printed numbers
        {"Right(ToText({Ricevute.Anno},\"####\"),2)", "24"},
        {"'12' + Right(ToText({Ricevute.Anno}, '####'), 2) + '1' + ToText({Ricevute.NumReg}, '00000')",
         "122410000"
         "5"},
        {"ToText({Ricevute.Anno}, '####') + '/' + Trim({TabIvaReg.CodFat}) + '/' + ToText({Ricevute.NumReg}, "
         "0)",
         "2024/PA/5"},
        {"{PianoDeiContiF.Tipo} + ToText({PianoDeiContiF.Titolo}, \"000\") + "
         "ToText({PianoDeiContiF.Categoria}, "
         "\"000\") >= \"U001010\"",
         "Sì"},
        {"ToText({Impegni.DataReg}, 'yyyyMMdd') + ToText({Impegni.NumReg}, '0000000000')",
         "202402150000000037"},
        {"ToText({Impegni.Importo}, 2)", "1.234,50"},
        // periods and text searches
        {"Month({PrimaNotaTesta.DataProt}) In (1 To 3)", "Sì"},
        {"Month({PrimaNotaTesta.DataProt}) In (4 To 6)", "No"},
        {"InStr({Chiamate.Motivo},\"xml\") > 0", "Sì"},
        {"InStr({Chiamate.Motivo},'pdf') > 0", "No"},
        {"{BeniMobili.Ubicazione} Like 'sede*'", "Sì"},
        {"{BeniMobili.Ubicazione} Like 'Sede di R?ma'", "Sì"},
        {"{BeniMobili.Ubicazione} Like 'Roma*'", "No"},
        // nulls
        {"IsNull({PrimaNotaTesta.DataPagRA})", "Sì"},
        {"Year({PrimaNotaTesta.DataPagRA}) = 2024", "<null>"},
        {"IsNull({PrimaNotaTesta.DataPagRA}) OR Year({PrimaNotaTesta.DataPagRA}) = 2024", "Sì"},
        {" Not(IsNull({PrimaNotaTesta.DataPagRA})) AND {Impegni.Anno} = 2024", "No"},
        // conditionals and page numbers
        {"IIf(Year({Impegni.DataReg}) > 1900, {Impegni.DataReg}, {PrimaNotaTesta.DataProt})", "15/02/2024"},
        {"if {Ricevute.Tipo} = \"N\" Then \"Nota di Credito n. \" else \"Fattura n. \"", "Fattura n. "},
        {"if pagenumber = 1  Then 1500.25", "1500,25"},
        {" PageNumber + 57", "58"},
        {"\"Anno/Pagina: \" + ToText({Impegni.Anno}, '####') + \"/\" + ToText(PageNumber + 57, 0)",
         "Anno/Pagina: 2024/58"},
        {"{Mandati_A.CliFor}=44 AND {?Pm-Impegni.NumReg} = {Impegni.NumReg}", "Sì"},
        {"'l''ente' & \" \"\"x\"\"\"", "l'ente \"x\""},
        {"(10 - 4) * 2.5 / 3", "5"},
    };
    RowScope s = sampleRow();
    for (const Case& c : cases) {
        // Adds the formula text to a failure message, since all the cases share one assertion.
        SCOPED_TRACE(c.formula);
        const Value v = Formula::parse(QString::fromUtf8(c.formula)).evaluate(s);
        // Null is tested first so that it stays distinct from any displayed text.
        EXPECT_EQ(v.isNull() ? QStringLiteral("<null>") : v.display(), QString::fromUtf8(c.expected));
    }
    // The page is read from the scope during evaluation. With page 2 the condition is false and,
    // having no else branch, the numeric if gives 0.
    s.page = 2;
    EXPECT_EQ(Formula::parse(QStringLiteral("if pagenumber = 1  Then 1500.25")).evaluate(s).display(), "0");
}

TEST(ReportFormula, RefusesWhatItCannotReadWithThePosition) {
    struct Bad {
        const char* formula;
        // Counted from 1. When the text ends too early it is the length plus one: "{Impegni.Anno}
        // = " has 17 characters, so the error is at 18.
        int position;
    };
    const Bad bad[] = {
        {"{Impegni.Anno} = ", 18},               // nothing after the operator
        {"ToText({Impegni.Anno}, \"000\"", 29},  // missing parenthesis
        {"{Impegni.Anno = 3", 1},                // reference not closed
        {"'abc", 1},                             // string not closed
        {"Foo({Impegni.Anno})", 1},              // unknown function
        {"1 in 3", 3},                           // in without a list or a range
        {"{Impegni.Anno} = 2024 $", 23},         // stray character
        {"if 1 = 1 else 2", 10},                 // then missing
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.formula);
        // Only parse is called, so these errors must be found without any row data.
        try {
            (void)Formula::parse(QString::fromUtf8(b.formula));
            // Without this, a text that parses would pass the test unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const FormulaError& e) {
            EXPECT_EQ(e.position(), b.position) << e.what();
        }
    }
}

TEST(ReportFormula, EvaluationFaultsAreReportedNotGuessed) {
    RowScope s = sampleRow();
    // Unlike a null, which propagates, mismatched types, a zero divisor and a day that does not
    // exist must raise an error.
    const char* faults[] = {
        "{Ricevute.Tipo} = 3",  // text against number
        "{Impegni.NumReg} / 0",
        "DateValue(\"31/02/2024\")",
        "{Ricevute.Tipo} + 1",
    };
    for (const char* f : faults) {
        SCOPED_TRACE(f);
        // Both calls sit inside the macro, so a FormulaError from either parsing or evaluation
        // satisfies it.
        EXPECT_THROW(Formula::parse(QString::fromUtf8(f)).evaluate(s), FormulaError);
    }
}

}  // namespace
