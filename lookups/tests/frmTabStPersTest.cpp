/*
 * Checks the table of custom prints from the stored report name to the finished page. A plain test
 * covers how a name becomes a path; the window tests then cover row validation and the preview,
 * which takes the active row and looks for its layout in Globale::Run().CartellaReport. That
 * folder is a temporary one, set with a trailing slash before the window is built.
 */
#include "charts/tests/FinestraProva.h"
#include "common/report/frmCRV.h"
#include "common/testing/TestoStampa.h"
#include "lookups/frmTabStPers.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

using frmTabStPersTest = prova::FinestraProva;

// Names are judged after ".." is resolved: "sotto/../../x.json" climbs one level above the folder
// and is refused, although it starts inside it. A backslash counts as a separator as well. Refusal
// is an empty path.
TEST(frmTabStPers, ReportNamesStayInsideTheReportsFolder) {
    const QString cartella = u"/dati/Reports/"_s;
    const struct {
        const char* nome;
        const char* file;  // empty: refused
    } casi[] = {
        {"Mio.json", "/dati/Reports/Mio.json"},
        {"sotto/Mio.json", "/dati/Reports/sotto/Mio.json"},
        {"../Ditte.db", ""},
        {"sotto/../../x.json", ""},
        {"/etc/passwd", ""},
        {"..\\x.json", ""},
        {"", ""},
    };
    for (const auto& k : casi)
        EXPECT_EQ(frmTabStPers::PercorsoReport(cartella, QString::fromLatin1(k.nome)),
                  QString::fromLatin1(k.file))
            << k.nome;
}

TEST_P(frmTabStPersTest, RowChecksAndAMissingFile) {
    c().exec(u"INSERT INTO TabStPers (Report, Tipo, Descrizione) VALUES ('Manca.json', 'C', 'Mia')"_s);
    QTemporaryDir report;
    Globale::Run().CartellaReport = report.path() + u'/';
    frmTabStPers f;
    // Left blank on purpose: both missing fields must be listed in one message, one line each.
    GridRow nuova = f.griglia->addRow();
    EXPECT_FALSE(f.griglia->model().updateRow(nuova));
    EXPECT_EQ(prompt->last(),
              u"Attenzione, la riga contiene errori:\nè necessario indicare il nome del report!\nil tipo è "
              u"obbligatorio!\n"_s);
    f.griglia->setActiveCell(nuova);
    f.Toolbar_ButtonClick(u"Elimina"_s);  // only drops the row being typed
    ASSERT_EQ(f.griglia->model().topRowCount(), 1);

    f.griglia->setActiveCell(f.griglia->model().topRow(0));
    // The row is valid but its file was not created, so the preview gives null and an error
    // message, and the row stays.
    EXPECT_EQ(f.Anteprima(), nullptr);
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s));
    EXPECT_EQ(prompt->shown().back().icon, Icon::Critical);
    EXPECT_EQ(f.griglia->model().topRowCount(), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabStPers"_s), 1);
}

// A custom print runs the user's own layout from the reports folder.
TEST_P(frmTabStPersTest, ACustomPrintRunsTheUsersLayout) {
    c().exec(u"INSERT INTO TabStPers (Report, Tipo, Descrizione) VALUES ('Mia.json', 'C', 'Elenco mio')"_s);
    c().exec(u"INSERT INTO TabStPers (Report, Tipo, Descrizione) VALUES ('Altra.json', 'C', 'Altra')"_s);
    QTemporaryDir report;
    Globale::Run().CartellaReport = report.path() + u'/';
    QFile file(report.filePath(u"Mia.json"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The layout's query does not depend on the chosen row, so the detail prints twice:
    // "Altra.json - Altra", then "Mia.json - Elenco mio".
    file.write(
        R"({"title": "Mia", "source": {"sql": "SELECT Report, Descrizione FROM TabStPers ORDER BY Report"},
        "sections": [
          {"name": "PH", "kind": "pageHeader", "height": 6, "items": [{"value": "\"Stampe personalizzate\""}]},
          {"name": "D", "kind": "detail", "height": 5,
           "items": [{"value": "{TabStPers.Report} & \" - \" & {TabStPers.Descrizione}"}]}]})");
    file.close();
    frmTabStPers f;
    // Picked by name, because the row's position depends on the grid's order.
    for (const GridRow& r : f.griglia->model().buffer().topRows())
        if (r.value(u"Report"_s).toString() == u"Mia.json") f.griglia->setActiveCell(r);
    // The caller owns the preview; declared after the window, it is destroyed first.
    std::unique_ptr<frmCRV> v(f.Anteprima());
    ASSERT_TRUE(v) << prompt->texts().join(u" | "_s).toStdString();
    prova::ConfrontaStampaConAtteso(v->report(), u"lookups/tests/attesi/StampaPersonalizzata.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Tipi, frmTabStPersTest, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
