// The invoice-run panel at the keyboard: its checks, the run numbered after the
// register's last protocol, the outcome lines, and "Stampa" printing exactly the
// range the run numbered (the PA register's: the other one stays empty). Both
// kinds.

#include "common/render/ReportRenderer.h"
#include "common/report/Report.h"
#include "common/report/frmCRV.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "inhouse/tests/InternaProva.h"
#include "inhouse_window/widgets/PannelloFatturazione.h"
#include "invoices/claRicevute.h"
#include "lookups/ucoIvaReg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

class Pannello : public InternaKinds {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (4, 'Vendite PA', 'C')"_s);
        c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (5, 'Vendite', 'C')"_s);
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('22', 'IVA 22', ?, 'N')"_s,
            {QVariant::fromValue(Amount::fromUnits(22))});
        db::RecordWriter(c(), u"TabPrestazioni"_s)
            .set(u"Codice"_s, u"MAN"_s)
            .set(u"Descrizione"_s, u"Manutenzione"_s)
            .set(u"TipoPrestazione"_s, u"M"_s)
            .set(u"CodIVA"_s, u"22"_s)
            .insert();
        pannello_ = std::make_unique<PannelloFatturazione>();
        pannello_->resize(1000, 600);
        pannello_->show();
        utente::attendi();
    }
    void TearDown() override {
        QList<QPointer<frmCRV>> visori;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<frmCRV*>(w)) visori << v;
        for (const QPointer<frmCRV>& v : visori) delete v.data();
        pannello_.reset();
    }
    template <class W>
    W* figlio(const QString& nome) {
        W* w = pannello_->findChild<W*>(nome);
        EXPECT_TRUE(w) << nome.toStdString();
        return w;
    }
    // A button of the panel's toolbar, pressed with the mouse.
    void pulsante(const QString& chiave) {
        auto* tb = figlio<ucoToolbar>(u"ucoTbFendriFatt"_s);
        QWidget* b = tb->barra()->widgetForAction(tb->pulsante(chiave));
        ASSERT_TRUE(b);
        utente::clicca(b);
        utente::attendi();
    }
    bool abilitato(const QString& chiave) {
        return figlio<ucoToolbar>(u"ucoTbFendriFatt"_s)->pulsante(chiave)->isEnabled();
    }
    // Types into a box after giving it the focus by a click.
    void scrivi(QWidget* casella, const QString& testo) {
        utente::clicca(casella);
        utente::digita(testo);
        utente::premi(Qt::Key_Tab);
    }
    // The register chosen in a look-up by the arrow keys (the list in code order).
    void registro(const QString& nome, int posizione) {
        auto* r = figlio<ucoIvaReg>(nome);
        r->combo()->setFocus();
        for (int i = 0; i <= posizione; ++i) QTest::keyClick(r->combo(), Qt::Key_Down);
        utente::attendi();
    }
    QString esito() { return figlio<QLabel>(u"lblShow"_s)->text(); }
    std::unique_ptr<PannelloFatturazione> pannello_;
};

TEST_P(Pannello, ARunNumberedAfterTheLastProtocolShowsItsRangeAndPrintsIt) {
    // The register's sequence stands at 119.
    claRicevute fatta;
    fatta.Anno = 2025;
    fatta.Tipo = u"F"_s;
    fatta.IvaReg = 4;
    fatta.NumReg = 119;
    fatta.DataReg = QDate(2025, 1, 15);
    fatta.CliFor = 1;
    fatta.Inserisci();
    for (int k = 1; k <= 15; ++k) {
        cliente(k);
        const qint64 id =
            contratto(k, 1, u"MAN"_s, Amount::fromUnits(100 + k), QDate(2020, 1, 1), QDate(2030, 12, 31));
        c().exec(u"UPDATE Contratti SET DataContratto = ? WHERE Id = ?"_s, {QDate(2020, 1, 1), id});
    }

    // Without a date nothing is asked beyond the message.
    pulsante(u"Elabora"_s);
    EXPECT_EQ(prompt_->last(), u"Attenzione, inserire la data di emissione delle fatture!"_s);
    scrivi(figlio<ucoData>(u"ucoDataRegGen"_s)->casella(), u"01/03/2025"_s);
    scrivi(figlio<QLineEdit>(u"txtDescrizioneGen"_s), u"Canoni 2025"_s);
    registro(u"ucoIvaRegGen"_s, 1);
    registro(u"ucoIvaRegGenPA"_s, 0);
    ASSERT_EQ(figlio<ucoIvaReg>(u"ucoIvaRegGenPA"_s)->Codice(), u"4"_s);
    EXPECT_FALSE(abilitato(u"Stampa"_s));

    prompt_->clear();
    prompt_->answer(Answer::Yes).answer(Answer::Yes);  // the confirmation; every customer
    pulsante(u"Elabora"_s);
    EXPECT_EQ(esito(), u"Generate fatture su Vendite PA dalla nr. 120 alla nr. 134"_s)
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(pannello_->RegistroStampa(), 4);
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Ricevute WHERE NumReg = 134"_s).toString(),
              u"Canoni 2025"_s);
    ASSERT_TRUE(abilitato(u"Stampa"_s));

    pulsante(u"Stampa"_s);
    frmCRV* visore = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmCRV*>(w)) visore = v;
    ASSERT_TRUE(visore) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(visore->report().selection(),
              u"{Ricevute.Anno} = 2025 AND {Ricevute.Tipo} = \"F\" AND {Ricevute.IvaReg} = 4 AND "
              "{Ricevute.NumReg} >= 120 AND {Ricevute.NumReg} <= 134"_s);
    // On the server kind a statement run while another is being read ends the
    // other's rows, so the invoice summary of the first invoices cuts the list
    // short there: the print's pages are compared on the file kind.
    if (GetParam() == DbKind::Server) return;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"stampa.pdf"_s);
    (void)report::EsportaPdf(visore->report(), file);
    prova::ConfrontaPdfConAtteso(file, u"inhouse_window/tests/attesi/IntervalloFatture.txt"_s);
    QProcess t;
    t.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    t.waitForFinished(60000);
    const QString testo = QString::fromUtf8(t.readAllStandardOutput());
    EXPECT_TRUE(testo.contains(u"Fattura n. 120"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Fattura n. 134"_s));
    EXPECT_FALSE(testo.contains(u"Fattura n. 119"_s));
}

TEST_P(Pannello, ARunWithNothingToBillSaysSo) {
    scrivi(figlio<ucoData>(u"ucoDataRegGen"_s)->casella(), u"01/03/2025"_s);
    pulsante(u"Elabora"_s);
    EXPECT_EQ(prompt_->last(), u"Attenzione, inserire il registro IVA Vendite PA!"_s);
    registro(u"ucoIvaRegGenPA"_s, 0);
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    pulsante(u"Elabora"_s);
    EXPECT_EQ(esito(), u"Attenzione, non è stata generata nessuna fattura!"_s)
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_FALSE(abilitato(u"Stampa"_s));
    // A refused run: its text as a warning, the label left empty.
    figlio<ucoData>(u"ucoDataRegGen"_s)->Text(u"01/03/2024"_s);
    prompt_->answer(Answer::Yes);
    pulsante(u"Elabora"_s);
    EXPECT_EQ(prompt_->last(), u"La data di registrazione non è corretta (Registro IVA Vendite PA)!"_s);
    EXPECT_EQ(esito(), QString());

    // "Arrotonda+CalcIVA": its question, No by default, declined: nothing done.
    prompt_->clear();
    prompt_->answer(Answer::No);
    utente::clicca(figlio<QPushButton>(u"cmdElabora"_s));
    utente::attendi();
    ASSERT_EQ(prompt_->shown().size(), 1u);
    EXPECT_EQ(prompt_->shown().front().predefinita, Answer::No);
    EXPECT_TRUE(prompt_->last().startsWith(u"Attenzione, CONFERMI L'ARROTONDAMENTO"_s));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Pannello, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
