#include "charts/tests/FinestraProva.h"
#include "lookups/frmTabStPers.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

using frmTabStPersTest = prova::FinestraProva;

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
    GridRow nuova = f.griglia->addRow();
    EXPECT_FALSE(f.griglia->model().updateRow(nuova));
    EXPECT_EQ(prompt->last(),
              u"Attenzione, la riga contiene errori:\nè necessario indicare il nome del report!\nil tipo è "
              u"obbligatorio!\n"_s);
    f.griglia->setActiveCell(nuova);
    f.Toolbar_ButtonClick(u"Elimina"_s);  // only drops the row being typed
    ASSERT_EQ(f.griglia->model().topRowCount(), 1);

    f.griglia->setActiveCell(f.griglia->model().topRow(0));
    EXPECT_EQ(f.Anteprima(), nullptr);
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s));
    EXPECT_EQ(prompt->shown().back().icon, Icon::Critical);
    EXPECT_EQ(f.griglia->model().topRowCount(), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabStPers"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Tipi, frmTabStPersTest, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
