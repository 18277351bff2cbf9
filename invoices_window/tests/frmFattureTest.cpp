// The invoices window's frame: what the rights, the year, the mail servers and the
// in-house mode leave on the toolbars and tabs; the opening on an empty list; a
// new invoice or credit note with its number and date from the register, at the
// keyboard; a command whose step fails.

#include "common/widgets/ComboColonne.h"
#include "common/widgets/ucoData.h"
#include "invoices_window/tests/FattureProva.h"
#include "lookups/ucoIvaReg.h"
#include "parties/ucoCliFor.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class frmFatture : public prova::FattureProva {
  protected:
    // Rights of the signed-in user (not an administrator) on the invoices item.
    void diritti(bool stampa) {
        RunState& r = Globale::Run();
        r.UtenteCorrente.FlAdmin = false;
        r.UtenteCorrente.FlAutorizza = true;
        r.cnDitte->exec(u"DELETE FROM Procedure WHERE Procedura = 'mnuFatture'"_s);
        r.cnDitte->exec(u"INSERT INTO Procedure (Procedura, Administrator) VALUES ('mnuFatture', 0)"_s);
        r.cnDitte->exec(
            u"INSERT INTO ProcedureUtenti (Procedura, Utente, Azienda, FlVisualizza, FlInserisci, "
            u"FlModifica, "
            u"FlElimina, FlStampa) VALUES ('mnuFatture', 'anna', 0, 1, 1, 1, 1, ?)"_s,
            {stampa ? 1 : 0});
    }
    QStringList visibili(const QStringList& chiavi) {
        QStringList v;
        for (const QString& k : chiavi)
            if (finestra_->pulsante(k)->isVisible()) v << k;
        return v;
    }
};

const QStringList kTutti = {u"Trova"_s,   u"Nuovo"_s,     u"Elimina"_s,  u"Salva"_s,
                            u"Annulla"_s, u"Anteprima"_s, u"Excel"_s,    u"ExportPelmora"_s,
                            u"Email"_s,   u"Pec"_s,       u"Solleciti"_s};

TEST_P(frmFatture, RightsYearServersAndModeDecideTheButtonsAndTabs) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QStringList nascosti;
    };
    // The lack of a right comes last: the rights row stays for the cases after it.
    const Caso casi[] = {
        {"outside the in-house mode", [] {}, {u"ExportPelmora"_s, u"Solleciti"_s}},
        {"in-house mode", [] { Globale::Ente().FlGestFendri = true; }, {}},
        {"closed year",
         [] {
             Globale::Ente().FlGestFendri = true;
             Globale::Esercizio().Stato = u"C"_s;
         },
         {u"Nuovo"_s, u"Elimina"_s, u"Salva"_s}},
        {"no SMTP server",
         [] {
             Globale::Ente().FlGestFendri = true;
             Globale::Ente().SmtpServer.clear();
         },
         {u"Email"_s, u"Solleciti"_s}},
        {"no PEC server",
         [] {
             Globale::Ente().FlGestFendri = true;
             Globale::Ente().PecServer.clear();
         },
         {u"Pec"_s, u"Solleciti"_s}},
        {"no print right",
         [this] {
             Globale::Ente().FlGestFendri = true;
             diritti(false);
         },
         {u"Anteprima"_s, u"Excel"_s, u"ExportPelmora"_s, u"Email"_s, u"Pec"_s, u"Solleciti"_s}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        enteDiProva();
        caso.prepara();
        ::frmFatture& f = apri();
        QStringList attesi = kTutti;
        for (const QString& k : caso.nascosti) attesi.removeAll(k);
        EXPECT_EQ(visibili(kTutti), attesi);
        // The electronic invoice's button waits for a list row that asks for it.
        EXPECT_FALSE(f.pulsante(u"FPA"_s)->isVisible());
        // The in-house tabs are the administrators'.
        const bool interna = Globale::Ente().FlGestFendri;
        const bool schedeInterne = interna && Globale::Run().UtenteCorrente.FlAdmin;
        for (int t = 2; t <= 4; ++t) EXPECT_EQ(schede()->isTabVisible(t), schedeInterne) << t;
        EXPECT_FALSE(schede()->isTabVisible(5));
        // The customer the window is opened with counts only in the in-house mode.
        f.CliForCod(10);
        EXPECT_EQ(f.findChild<::ucoCliFor*>(u"ucoCliForRicerche"_s)->Codice, interna ? 10 : 0);
    }
}

TEST_P(frmFatture, OpensOnAnEmptyListAndStartsDocumentsAtTheKeyboard) {
    documento(u"F"_s, 7, QDate(2025, 3, 1), 10, Amount());
    ::frmFatture& f = apri();
    EXPECT_EQ(f.stato(), ::frmFatture::Stato::Ricerca);
    EXPECT_EQ(schede()->currentIndex(), 0);
    EXPECT_EQ(f.dbgRicerche()->model().buffer().topRowCount(), 0);
    EXPECT_EQ(f.dbgRicerche()->caption(), QString());
    f.Toolbar_ButtonClick(u"Trova"_s);
    utente::attendi();
    EXPECT_EQ(f.dbgRicerche()->caption(), u"Trovati n. 1 documenti"_s);

    auto* tipi = f.findChild<ComboColonne*>(u"cmbTipoDocumentoFPA"_s);
    EXPECT_EQ(tipi->righe(), 17);
    f.voce(u"Fattura"_s)->trigger();
    utente::attendi();
    EXPECT_EQ(f.stato(), ::frmFatture::Stato::Nuovo);
    EXPECT_FALSE(schede()->isTabEnabled(0));
    EXPECT_EQ(Globale::ValoreColonnaCombo(tipi, u"Codice"_s).toString(), u"TD01"_s);
    EXPECT_TRUE(tipi->isEnabled());
    EXPECT_EQ(f.findChild<QLineEdit*>(u"txtIBAN"_s)->text(), Globale::Ente().IBAN);
    // The default register has the focus: leaving it numbers and dates the invoice.
    auto* registro = f.findChild<::ucoIvaReg*>(u"ucoIvaReg"_s);
    ASSERT_EQ(registro->Codice(), u"3"_s);
    registro->combo()->setFocus();
    utente::premi(Qt::Key_Tab);
    EXPECT_EQ(f.findChild<QLineEdit*>(u"txtNReg"_s)->text(), u"42"_s);
    EXPECT_EQ(f.findChild<ucoData*>(u"ucoDataReg"_s)->Text(), u"02/06/2025"_s);
    EXPECT_FALSE(registro->Enabled());
    EXPECT_EQ(utente::fuoco(), f.findChild<ucoData*>(u"ucoDataReg"_s)->casella());
    utente::digita(u"01/06/2025"_s);
    utente::premi(Qt::Key_Tab);
    utente::premi(Qt::Key_Tab);

    // Annulla always leads back to the list.
    f.Toolbar_ButtonClick(u"Annulla"_s);
    EXPECT_EQ(f.stato(), ::frmFatture::Stato::Ricerca);
    EXPECT_TRUE(schede()->isTabEnabled(0));
    f.voce(u"NA"_s)->trigger();
    EXPECT_EQ(f.Tipo(), u"N"_s);
    EXPECT_EQ(Globale::ValoreColonnaCombo(tipi, u"Codice"_s).toString(), u"TD04"_s);
    EXPECT_FALSE(tipi->isEnabled());

    Globale::Run().FlFPA123 = true;
    EXPECT_EQ(apri().findChild<ComboColonne*>(u"cmbTipoDocumentoFPA"_s)->righe(), 19);
}

TEST_P(frmFatture, InAnotherYearANewDocumentTakesTheRegistersLastDate) {
    oggi(QDate(2026, 1, 10));
    ::frmFatture& f = apri();
    auto* registro = f.findChild<::ucoIvaReg*>(u"ucoIvaReg"_s);
    for (const auto& [codice, data] :
         {std::pair{u"3"_s, u"20/05/2025"_s}, std::pair{u"4"_s, u"01/01/2025"_s}}) {
        f.voce(u"Fattura"_s)->trigger();
        registro->Codice(codice);
        f.ucoIvaReg_LostFocus();
        EXPECT_EQ(f.findChild<ucoData*>(u"ucoDataReg"_s)->Text(), data) << codice.toStdString();
        f.Toolbar_ButtonClick(u"Annulla"_s);
    }
}

TEST_P(frmFatture, ASaveStepThatFailsEndsTheCommandWithOneError) {
    ::frmFatture& f = apri();
    f.voce(u"Fattura"_s)->trigger();
    f.ucoIvaReg_LostFocus();
    ASSERT_TRUE(f.findChild<::ucoCliFor*>(u"ucoCliFor"_s)->Cerca(10));
    // The document tables are gone: writing the header fails, and so would the
    // rows' reload that comes after it.
    c().exec(u"DROP TABLE RicevuteRighe"_s);
    c().exec(u"DROP TABLE Ricevute"_s);
    prompt_->clear();
    f.Toolbar_ButtonClick(u"Salva"_s);
    ASSERT_EQ(prompt_->shown().size(), 1u) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(prompt_->last().startsWith(u"Si è verificato un errore: "_s));
    EXPECT_EQ(f.stato(), ::frmFatture::Stato::Nuovo);
    EXPECT_EQ(f.NumRegCaricato(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmFatture, SORVANE_BOTH_KINDS, KindName());

}  // namespace
