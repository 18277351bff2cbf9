// Prints on a new installation made by the program: the layouts come from the
// program itself, the installation's report folder stays empty, and a layout
// the user puts there (general, or the entity's own) is used instead.

#include "common/run/Settings.h"
#include "common/widgets/EseguiStampa.h"
#include "journal_window/StampePN.h"
#include "journal_window/tests/RegistrazioniPNProva.h"
#include "orders/widgets/StampaOrdine.h"
#include "shell/Connessioni.h"
#include "shell/Installazione.h"
#include "updater/RegistraCreazioneDatabase.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using prova::importo;
using prova::RegistrazioniPN;

class StampeInstallazioneNuova : public RegistrazioniPN {
  protected:
    void SetUp() override {
        RegistrazioniPN::SetUp();
        if (IsSkipped()) return;
        // The program runs from a folder with no layouts beside it.
        cartellaDiPrima_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(altrove_.path()));
        // A new data folder, made by the program's own installation.
        Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, dati_.path());
        RegistraCreazioneDatabase();
        const std::optional<QString> ditte = Installazione::CreaPredefinita();
        ASSERT_TRUE(ditte) << prompt_->texts().join(u" | "_s).toStdString();
        report_ = Globale::CalcolaCartelle(*ditte).CartellaReport;
        ASSERT_TRUE(QDir(report_).exists()) << report_.toStdString();
        Globale::Run().CartellaReport = report_;
        prompt_->clear();  // the first administrator's password

        // Payment order 5 of series 1 for supplier 1, and the entry of its invoice.
        c().exec(
            u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, Descrizione, Mastro, Conto, Partita, "
            u"CliFor, "
            u"FlChiuso, FlGiroConto, Totale) VALUES (2024, 1, 5, ?, 'Saldo fattura A/12', 15, 1, 2, 1, 0, 0, ?)"_s,
            {QDate(2024, 3, 5), QVariant(importo("122"))});
        c().exec(u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo) VALUES (2024, 1, 5, ?)"_s,
                 {QVariant(importo("122"))});
        fattura(12);
    }
    void TearDown() override {
        if (!cartellaDiPrima_.isEmpty()) QDir::setCurrent(cartellaDiPrima_);
        RegistrazioniPN::TearDown();
    }

    // The text of a print job run to PDF ("" when nothing was written).
    QString pdf(const LavoroStampa& l) {
        const QString file = altrove_.filePath(u"stampa.pdf"_s);
        QFile::remove(file);
        if (!Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file).eseguita) return {};
        QProcess t;
        t.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        t.waitForFinished(60000);
        return QString::fromUtf8(t.readAllStandardOutput());
    }
    QString mandato() {
        const std::optional<LavoroStampa> l =
            LavoroStampaOrdine(TipoOrdine::Mandato, 2024, 1, 5, 59, QDate(2024, 12, 31));
        if (!l) return u"(non preparata) "_s + prompt_->texts().join(u" | "_s);
        const QString testo = pdf(*l);
        return testo.isEmpty() ? u"(non stampata) "_s + prompt_->texts().join(u" | "_s) : testo;
    }
    // The shipped order layout with another title, written in the report folder.
    void personalizza(const QString& nome, const QString& titolo) {
        QFile spedito(u":/reports/Mandati.json"_s);
        ASSERT_TRUE(spedito.open(QIODevice::ReadOnly));
        QByteArray dati = spedito.readAll();
        dati.replace("\"title\": \"Mandato di pagamento\"", "\"title\": \"" + titolo.toUtf8() + '"');
        QFile f(report_ + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }
    QStringList nellaCartella() const {
        return QDir(report_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dati_, altrove_;
    QString cartellaDiPrima_, report_;
};

TEST_P(StampeInstallazioneNuova, OrderAndEntryPrintWithTheProgramsLayouts) {
    const QString ordine = mandato();
    EXPECT_TRUE(ordine.contains(u"Mandato di pagamento"_s)) << ordine.toStdString();
    EXPECT_TRUE(ordine.contains(u"Mandato nr. 5 serie 1 del 05/03/2024"_s)) << ordine.toStdString();
    EXPECT_TRUE(ordine.contains(u"Fornitore Uno"_s));
    EXPECT_TRUE(ordine.contains(u"122,00"_s));

    const QString registrazione = pdf(StampePN::LavoroRegistrazione(2024, 12));
    EXPECT_TRUE(registrazione.contains(u"Registrazione n. 12"_s)) << registrazione.toStdString();
    EXPECT_TRUE(registrazione.contains(u"Fattura fornitore"_s));
    EXPECT_TRUE(registrazione.contains(u"122,00"_s));

    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(nellaCartella(), QStringList());
}

TEST_P(StampeInstallazioneNuova, ALayoutInTheReportFolderWinsAndABrokenOneIsReported) {
    personalizza(u"Mandati.json"_s, u"Mandato della tesoreria"_s);
    QString ordine = mandato();
    EXPECT_TRUE(ordine.contains(u"Mandato della tesoreria"_s)) << ordine.toStdString();
    EXPECT_TRUE(ordine.contains(u"Mandato nr. 5 serie 1"_s));

    // The entity's own (the fixture's entity is 1) wins over both.
    personalizza(u"Mandati1.json"_s, u"Mandato dell'ente"_s);
    ordine = mandato();
    EXPECT_TRUE(ordine.contains(u"Mandato dell'ente"_s)) << ordine.toStdString();
    EXPECT_FALSE(ordine.contains(u"Mandato della tesoreria"_s));
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();

    // A customised layout that does not parse stops the print naming the file;
    // nothing else is printed in its place.
    {
        QFile f(report_ + u"Mandati1.json"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{ \"title\": \"Mandato\", ");
    }
    EXPECT_TRUE(mandato().startsWith(u"(non stampata) "_s));
    ASSERT_EQ(prompt_->texts().size(), 1);
    EXPECT_TRUE(prompt_->last().contains(report_ + u"Mandati1.json, riga 1:"_s))
        << prompt_->last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, StampeInstallazioneNuova, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
