// A print job: checked whole before anything is printed, then run by the one
// routine to a PDF file whose text is what the layout, the parameters, the
// formulas and the typed filters give.

#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The suite is named after the job; the job's type is ::LavoroStampa here.
class LavoroStampa : public ::testing::TestWithParam<DbKind> {
  protected:
    // Creates the table and the layout afresh for the test, then publishes them through the shared
    // run state, where the print routine finds them without being handed a connection or a folder.
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        scratch_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        ASSERT_TRUE(scratch_->available());
        auto c = scratch_->connect();
        const Dialect& d = c->dialect();
        // Column types come from the dialect, so the same statement builds the table on whichever
        // database kind the test is running against.
        c->exec(u"CREATE TABLE Mandati (Anno "_s + d.columnType(FieldType::Long) + u", Serie "_s +
                d.columnType(FieldType::Long) + u", NumReg "_s + d.columnType(FieldType::Long) +
                u", Descrizione "_s + d.columnType(FieldType::Text, 50) + u", DataReg "_s +
                d.columnType(FieldType::DateTime) + u", Totale "_s + d.columnType(FieldType::Currency) +
                u")"_s);
        // The three rows differ in number, description, date and total, so the printed line shows
        // which row a filter let through.
        const struct {
            int serie, numero;
            const char16_t* descrizione;
            QDate data;
            qint64 totale;
        } righe[] = {{1, 1, u"Affitto", QDate(2024, 1, 10), 1000000},
                     {1, 2, u"Cancelleria", QDate(2024, 2, 10), 250000},
                     {2, 3, u"Utenze", QDate(2024, 3, 10), 120000}};
        for (const auto& r : righe)
            c->exec(u"INSERT INTO Mandati VALUES (2024, ?, ?, ?, ?, ?)"_s,
                    {r.serie, r.numero, QString::fromUtf16(r.descrizione), r.data,
                     QVariant::fromValue(Amount::fromUnits(r.totale))});
        // The connection is moved, not copied: c is empty from here on, so the table must be
        // created and filled before this line.
        Globale::Run().cnAzienda = std::move(c);
        Globale::Run().AnnoCorrente = 2024;
        // QTemporaryDir::path() gives no trailing separator, so it is added here.
        Globale::Run().CartellaReport = cartella_.path() + u'/';
        QFile f(cartella_.filePath(u"Elenco.json"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The layout uses one parameter, {?Intestazione}, and declares one formula, Firma. The
        // refusal cases below depend on it having no others: adding Ufficio or Totale here would
        // make those jobs valid.
        f.write(R"({"title": "Elenco", "source": {"sql": "SELECT * FROM Mandati ORDER BY NumReg",
                                              "columns": {"Mandati.DataReg": "date"}},
            "formulas": {"Firma": "\"\""},
            "sections": [
              {"name": "PH", "kind": "pageHeader", "height": 6,
               "items": [{"value": "{?Intestazione}"}]},
              {"name": "D", "kind": "detail", "height": 5,
               "items": [{"value": "\"Mandato \" & ToText({Mandati.NumReg}, 0) & \" \" & {Mandati.Descrizione}"}]},
              {"name": "RF", "kind": "reportFooter", "height": 5, "items": [{"value": "{@Firma}"}]}]})");
    }
    // The run state outlives the fixture. Releasing the connection here closes the test's use of
    // the database before scratch_ is destroyed, and the next test starts from cleared values.
    void TearDown() override {
        Globale::Run().cnAzienda.reset();
        Globale::Run().AnnoCorrente = 0;
        Globale::Run().CartellaReport.clear();
    }

    // The job run to a PDF: its text, or "" when nothing was written.
    QString pdf(const ::LavoroStampa& l) {
        const QString file = cartella_.filePath(u"stampa.pdf"_s);
        // A test may call this more than once with the same path; a PDF left by an earlier job
        // would otherwise be read as the output of a refused one.
        QFile::remove(file);
        const Stampe::EsitoStampa esito = Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file);
        // Checked both ways: a job reported as done must leave a file, and a refused one must
        // leave none.
        EXPECT_EQ(esito.eseguita, QFile::exists(file));
        if (!QFile::exists(file)) return {};
        QProcess t;
        // Needs the pdftotext program on the search path; the final "-" sends the text to standard
        // output. If it cannot start, the text is empty and the comparisons of printed lines fail.
        t.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        t.waitForFinished(60000);
        return QString::fromUtf8(t.readAllStandardOutput());
    }
    static ::LavoroStampa elenco() {
        ::LavoroStampa l;
        l.layout = u"Elenco"_s;
        l.parametri = {{u"Intestazione"_s, u"Comune di Prova"_s}};
        // A formula's value is an expression, so literal text carries its own inner quotes; they
        // do not appear in the print.
        l.formule = {{u"Firma"_s, u"\"Il tesoriere\""_s}};
        return l;
    }
    // Reduces the text to its non-blank lines with runs of spaces collapsed, so that the padding
    // added by -layout does not affect the comparison.
    static QStringList righe(const QString& testo) {
        QStringList out;
        for (const QString& r : testo.split(u'\n'))
            if (!r.trimmed().isEmpty()) out << r.simplified();
        return out;
    }

    UseScriptedPrompt prompt_;
    QTemporaryDir cartella_;
    std::unique_ptr<testing_db::ScratchDb> scratch_;
};

TEST_P(LavoroStampa, TheJobPrintsItsLayoutWithItsValuesAndTypedFilters) {
    ::LavoroStampa l = elenco();
    // The filters combine: series 1 keeps rows 1 and 2, the date limit of 1 February drops row 2
    // (10 February) but keeps row 1 (10 January), and the description agrees with row 1.
    l.filtri = {{u"Mandati.Serie"_s, 1},
                {u"Mandati.DataReg"_s, QDate(2024, 2, 1), FiltroStampa::Confronto::FinoA},
                {u"Mandati.Descrizione"_s, u"Affitto"_s}};
    EXPECT_EQ(righe(pdf(l)), (QStringList{u"Comune di Prova"_s, u"Mandato 1 Affitto"_s, u"Il tesoriere"_s}));
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();

    // A formula the layout may lack is set where it has it and left out otherwise.
    l = elenco();
    l.formule.clear();
    l.formuleFacoltative = {{u"Firma"_s, u"\"Il sindaco\""_s}, {u"NonPrevista"_s, u"1"_s}};
    // An amount filter takes an Amount, built from the same units as the inserted row; 120000
    // matches row 3 alone.
    l.filtri = {{u"Mandati.Totale"_s, QVariant::fromValue(Amount::fromUnits(120000))}};
    EXPECT_EQ(righe(pdf(l)), (QStringList{u"Comune di Prova"_s, u"Mandato 3 Utenze"_s, u"Il sindaco"_s}));
}

TEST_P(LavoroStampa, AJobWithAnUndeclaredItemOrAWronglyTypedFilterIsRefusedAndPrintsNothing) {
    struct Caso {
        const char* nome;
        // Applied to a fresh valid job, it spoils one thing only, so the expected message can have
        // no other cause.
        std::function<void(::LavoroStampa&)> cambia;
        QString messaggio;
    };
    const QString pre = u"Attenzione, stampa \"Elenco\" non eseguita: "_s;
    const Caso casi[] = {
        {"undeclared parameter", [](::LavoroStampa& l) { l.parametri[u"Ufficio"_s] = u"Ragioneria"_s; },
         pre + u"il report non prevede il parametro \"Ufficio\""_s},
        {"undeclared formula", [](::LavoroStampa& l) { l.formule[u"Totale"_s] = u"1"_s; },
         pre + u"il report non prevede la formula \"Totale\""_s},
        {"text for a number",
         [](::LavoroStampa& l) {
             // Series 1 exists, but the text "1" is not converted to a number to find it.
             l.filtri = {{u"Mandati.Serie"_s, u"1"_s}};
         },
         pre + u"il valore del filtro sul campo \"Mandati.Serie\" non è del tipo del campo"_s},
        {"number for a date",
         [](::LavoroStampa& l) {
             l.filtri = {{u"Mandati.DataReg"_s, 20240101}};
         },
         pre + u"il valore del filtro sul campo \"Mandati.DataReg\" non è del tipo del campo"_s},
        {"plain number for an amount",
         [](::LavoroStampa& l) {
             // A bare integer is refused for a currency field, unlike the Amount accepted in the
             // test above.
             l.filtri = {{u"Mandati.Totale"_s, 12}};
         },
         pre + u"il valore del filtro sul campo \"Mandati.Totale\" non è del tipo del campo"_s},
        {"unknown field",
         [](::LavoroStampa& l) {
             l.filtri = {{u"Mandati.Inesistente"_s, 1}};
         },
         pre + u"il campo \"Mandati.Inesistente\" del filtro non esiste"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // Messages accumulate in the prompt, so they are cleared for the count below to concern
        // this case alone.
        prompt_->clear();
        ::LavoroStampa l = elenco();
        k.cambia(l);
        EXPECT_EQ(pdf(l), QString());
        // Exactly one message per refusal; stopping here also keeps last() from being asked for a
        // message that was not given.
        ASSERT_EQ(prompt_->texts().size(), 1);
        EXPECT_EQ(prompt_->last(), k.messaggio);
    }

    // A layout found nowhere: the lookup's own message names the file.
    prompt_->clear();
    ::LavoroStampa l = elenco();
    l.layout = u"Sconosciuto"_s;
    EXPECT_EQ(pdf(l), QString());
    ASSERT_EQ(prompt_->texts().size(), 1);
    EXPECT_TRUE(prompt_->last().contains(u"Sconosciuto.json"_s)) << prompt_->last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, LavoroStampa, SORVANE_BOTH_KINDS, KindName());

}  // namespace
