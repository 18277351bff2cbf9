// The rows of an invoice: the row check and its messages, credit-note signs, the
// head's totals after each written row, the split-payment rules, the look-ups by
// key; the instalments ("Calcola", the terms' text, the save's checks); the
// water-consumption calculator.

#include "charts/ucoPdcEP.h"
#include "common/widgets/ucoData.h"
#include "invoices_window/frmFattureCalcRiga.h"
#include "invoices_window/tests/FattureProva.h"
#include "parties/ucoCliFor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

using prova::euro;

// Drives the invoices window against a real database and checks both what the user is told and
// what is stored. The fixture adds two VAT codes, one service and a split-payment customer to the
// base data, then gives its suites one route: store a document, open it from the list, write rows
// through the grid, read the rows and the head back with SQL. The helpers share the window, the
// connection and the queue of prompt answers kept by the base fixture, so an answer must be queued
// before the action that asks for it.
class RigheProva : public prova::FattureProva {
  protected:
    // A skip raised in the base SetUp ends only that function, so this one has to look for it
    // before it touches the connection.
    void SetUp() override {
        FattureProva::SetUp();
        if (IsSkipped()) return;
        // Rates and prices are stored in ten-thousandths: 220000 is 22% here, and the service's
        // 15000 below is the 1,50 that the calculator shows.
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, FlEditoria) VALUES "
            u"('22', 'Iva 22%', 'N', 220000, 0)"_s);
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, FlEditoria) VALUES "
            u"('SP', 'Iva 22% scissione', 'P', 220000, 0)"_s);
        // The service carries two VAT codes, the plain one and the split-payment one; which of
        // them reaches a row depends on the customer.
        c().exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, Importo, CodIVA, CodIVASP) VALUES "
            u"('ACQ', 'Acqua', 15000, '22', 'SP')"_s);
        // From here on customer 20 is under split payment, while customer 10 serves as the one
        // without it.
        c().exec(u"UPDATE CliFor SET FlSplitPayment = 1 WHERE Codice = 20"_s);
    }
    // Looked up through the current window at each call, so after a second apriDocumento the row
    // helpers work on the newer document.
    Grid* righe() { return finestra_->dbgElencoPrestazioni(); }
    // Opens a stored document of register 3 from the list.
    ::frmFatture& apriDocumento(const QString& tipo, int numero, int cliFor) {
        documento(tipo, numero, QDate(2025, 5, 25), cliFor, Amount());
        ::frmFatture& f = apri();
        apriDalElenco(f, numero);
        utente::attendi();
        return f;
    }
    // A row typed and written: true when the grid wrote it.
    bool riga(const QString& codice, const char* importo, const QString& iva = u"22"_s,
              const QVariantMap& altri = {}) {
        // The cells are written with their events, as typing would do, and the row check runs only
        // at updateRow. A refused row stays pending, so a caller has to correct it or call
        // cancelActive before going on to another row.
        GridRow r = righe()->addRow();
        (void)r.write(u"Codice"_s, codice, GridWrite::WithEvents);
        (void)r.write(u"Descrizione"_s, u"Servizio "_s + codice, GridWrite::WithEvents);
        (void)r.write(u"Importo"_s, QVariant::fromValue(euro(importo)), GridWrite::WithEvents);
        (void)r.write(u"CodIVA"_s, iva, GridWrite::WithEvents);
        for (auto it = altri.cbegin(); it != altri.cend(); ++it)
            (void)r.write(it.key(), it.value(), GridWrite::WithEvents);
        righe()->setActiveCell(r);
        return righe()->model().buffer().updateRow(r);
    }
    // The amounts come back in row order and as stored, so a sign changed by the row check shows
    // here.
    QList<Amount> importi(const QString& tipo, int numero) {
        QList<Amount> out;
        db::Query q = c().query(
            u"SELECT Importo FROM RicevuteRighe WHERE Tipo = ? AND NumReg = ? ORDER BY Progressivo"_s,
            {tipo, numero});
        while (q.next()) out << q.amount(0);
        return out;
    }
    // The column name is joined into the SQL because a name can't be a bound parameter; pass
    // literals only. With no matching head the result is a zero amount, the same as a stored zero.
    Amount testa(const char* colonna, const QString& tipo, int numero) {
        db::Query q = c().query(u"SELECT "_s + QString::fromLatin1(colonna) +
                                    u" FROM Ricevute WHERE Anno = 2025 AND Tipo = ? AND NumReg = ?"_s,
                                {tipo, numero});
        return q.next() ? q.amount(0) : Amount();
    }
};

// An empty subclass gives these tests a suite name of their own on the shared fixture.
class frmFattureRighe : public RigheProva {};

TEST_P(frmFattureRighe, TheRowCheckSignsCreditNotesAndKeepsTheInvoicePositive) {
    ::frmFatture& f = apriDocumento(u"N"_s, 42, 10);
    ASSERT_EQ(f.stato(), ::frmFatture::Stato::Modifica);
    EXPECT_TRUE(riga(u"A1"_s, "100"));
    EXPECT_TRUE(riga(u"A2"_s, "-100"));
    // On a credit note the sign typed doesn't matter: 100 is turned to -100 and -100 stays as it
    // is.
    EXPECT_EQ(importi(u"N"_s, 42), (QList<Amount>{euro("-100"), euro("-100")}));

    ::frmFatture& g = apriDocumento(u"F"_s, 43, 10);
    EXPECT_TRUE(riga(u"A1"_s, "80"));
    EXPECT_TRUE(riga(u"A2"_s, "-30"));
    // After each written row the head holds the document's totals.
    EXPECT_EQ(testa("Imponibile", u"F"_s, 43), euro("50"));
    // 80 - 30 leaves 50 taxable; 22% of it is 11, and the total is 61.
    EXPECT_EQ(testa("ImportoIVA", u"F"_s, 43), euro("11"));
    EXPECT_EQ(testa("Totale", u"F"_s, 43), euro("61"));
    EXPECT_FALSE(c().scalar(u"SELECT TotaleInLettere FROM Ricevute WHERE Tipo = 'F' AND NumReg = 43"_s)
                     .toString()
                     .isEmpty());
    GridRow ottanta = righe()->model().buffer().topRow(0);
    // Emptied first, so that the message read below can only come from this update.
    prompt_->clear();
    (void)ottanta.write(u"Importo"_s, QVariant::fromValue(euro("29.99")), GridWrite::WithEvents);
    // 29.99 - 30 would bring the invoice to -0.01. The refused value stays in the pending row
    // until the next write replaces it with 30, which gives exactly 0 and is accepted.
    EXPECT_FALSE(righe()->model().buffer().updateRow(ottanta));
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, la riga contiene errori:\r\nL'Importo complessivo della fattura è inferiore a 0"_s);
    (void)ottanta.write(u"Importo"_s, QVariant::fromValue(euro("30")), GridWrite::WithEvents);
    EXPECT_TRUE(righe()->model().buffer().updateRow(ottanta));
    EXPECT_EQ(testa("Imponibile", u"F"_s, 43), Amount());

    // The write-off of a VAT extraction: two cents at most; missing fields listed.
    EXPECT_TRUE(riga(u"A3"_s, "10", u"22"_s, {{u"StornoImporto"_s, QVariant::fromValue(euro("0.02"))}}));
    EXPECT_FALSE(riga(u"A4"_s, "10", u"22"_s, {{u"StornoImporto"_s, QVariant::fromValue(euro("0.03"))}}));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la riga contiene errori:\r\nL'importo stornato non è corretto"_s);
    righe()->cancelActive();
    // Both missing fields are reported in a single message, one per line. The code's line has no
    // hint after it because the services table still holds a row.
    EXPECT_FALSE(riga(QString(), "10", QString()));
    EXPECT_EQ(prompt_->last(), u"Attenzione, la riga contiene errori:\r\nManca il Codice\r\nManca l'IVA"_s);
    (void)g;
}

TEST_P(frmFattureRighe, SplitPaymentRulesAndTheLookUpsByKey) {
    // A split-payment customer with a plain VAT code.
    apriDocumento(u"F"_s, 42, 20);
    EXPECT_FALSE(riga(u"A1"_s, "100", u"22"_s));
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, la riga contiene errori:\r\nAttenzione, Il Cliente ha attivato l'IVA Split Payment!"_s);
    // The refused row is dropped here, otherwise it would still be pending when the next one is
    // added.
    righe()->cancelActive();
    // F9 on the service: the service's split-payment code.
    Seams::pickers().add(u"frmTabPrestazioni"_s, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        // The picker is handed the partial code already in the cell, and what it returns replaces
        // it.
        EXPECT_EQ(a.value(u"Codice"_s).toString(), u"AC"_s);
        return QVariantMap{{u"Codice"_s, u"ACQ"_s},
                           {u"Descrizione"_s, u"Acqua"_s},
                           {u"Importo"_s, QVariant::fromValue(euro("1.5"))},
                           {u"CodIVA"_s, u"22"_s},
                           {u"CodIVASP"_s, u"SP"_s},
                           {u"EditoriaImporto"_s, QVariant::fromValue(Amount())}};
    });
    GridRow r = righe()->addRow();
    (void)r.write(u"Codice"_s, u"AC"_s, GridWrite::WithEvents);
    righe()->setActiveCell(r, u"Codice"_s);
    // The key press names no target, so the grid needs the focus for F9 to reach it.
    righe()->view()->setFocus();
    utente::premi(Qt::Key_F9);
    EXPECT_EQ(r.value(u"Codice"_s).toString(), u"ACQ"_s);
    // The pick offers both 22 and SP; customer 20 is under split payment, so the row takes SP and
    // passes the check that refused 22 above.
    EXPECT_EQ(r.value(u"CodIVA"_s).toString(), u"SP"_s);
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"Importo"_s)), euro("1.5"));
    EXPECT_TRUE(righe()->model().buffer().updateRow(r));
    // 22% of 1.5 is 0.33, kept in the head's split-payment column.
    EXPECT_EQ(testa("ImportoIVASP", u"F"_s, 42), euro("0.33"));
    EXPECT_TRUE(finestra_->findChild<QWidget*>(u"txtIVASP"_s)->isVisible());

    // A customer without split payment and a split-payment code: the question; No
    // cancels with nothing more said.
    apriDocumento(u"F"_s, 43, 10);
    prompt_->clear();
    prompt_->answer(Answer::No);
    EXPECT_FALSE(riga(u"A1"_s, "100", u"SP"_s));
    // The whole list of texts is compared, not just the last one, which proves that no error
    // message follows the No.
    EXPECT_EQ(
        prompt_->texts(),
        QStringList{
            u"Attenzione, riga documento con IVA Split Payment ma il Cliente non è abilitato, confermi?"_s});
    righe()->cancelActive();

    // F10: nothing without the parameter, then the message for a row without service.
    GridRow vuota = righe()->addRow();
    righe()->setActiveCell(vuota, u"Codice"_s);
    prompt_->clear();
    finestra_->CalcolaConsumi();
    EXPECT_TRUE(prompt_->texts().isEmpty());
    // The parameter is added with the window already open and F10 obeys it at once, so it can't be
    // a value read only at opening.
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('FatturazioneAcquedotto', '1')"_s);
    righe()->view()->setFocus();
    utente::premi(Qt::Key_F10);
    EXPECT_EQ(prompt_->last(),
              u"Occorre selezionare la prestazione prima di procedere col calcolo dei consumi!"_s);
}

// F9 on the service of a row whose description the user typed: the service's
// code, price and VAT, the typed description kept. A body with no services yet
// is told, with the missing code, where services are made.
TEST_P(frmFattureRighe, TheServicePickKeepsATypedDescriptionAndAnEmptyTableSaysWhereServicesAreMade) {
    apriDocumento(u"F"_s, 42, 20);
    Seams::pickers().add(u"frmTabPrestazioni"_s, [](const QVariantMap&) -> std::optional<QVariantMap> {
        return QVariantMap{{u"Codice"_s, u"ACQ"_s},
                           {u"Descrizione"_s, u"Acqua"_s},
                           {u"Importo"_s, QVariant::fromValue(euro("1.5"))},
                           {u"CodIVA"_s, u"22"_s},
                           {u"CodIVASP"_s, u"SP"_s},
                           {u"EditoriaImporto"_s, QVariant::fromValue(Amount())}};
    });
    // The first row has a description before the pick and keeps it; the second has none and takes
    // the service's.
    for (const auto& [scritta, attesa] :
         {std::pair{u"Canone di marzo"_s, u"Canone di marzo"_s}, std::pair{QString(), u"Acqua"_s}}) {
        SCOPED_TRACE(scritta.toStdString());
        GridRow r = righe()->addRow();
        if (!scritta.isEmpty()) (void)r.write(u"Descrizione"_s, scritta, GridWrite::WithEvents);
        righe()->setActiveCell(r, u"Codice"_s);
        righe()->view()->setFocus();
        utente::premi(Qt::Key_F9);
        EXPECT_EQ(r.value(u"Codice"_s).toString(), u"ACQ"_s);
        EXPECT_EQ(r.value(u"Descrizione"_s).toString(), attesa);
        EXPECT_EQ(GridBuffer::amountOf(r.value(u"Importo"_s)), euro("1.5"));
        // Customer 20 makes this a check of the VAT code too: without the picked SP the row would
        // be refused.
        EXPECT_TRUE(righe()->model().buffer().updateRow(r));
    }

    // With the table empty the same missing code gets a longer message. The row uses SP so that
    // the split-payment rule adds nothing to it.
    c().exec(u"DELETE FROM TabPrestazioni"_s);
    prompt_->clear();
    EXPECT_FALSE(riga(QString(), "10", u"SP"_s));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la riga contiene errori:\r\nManca il Codice\r\n(le prestazioni si inseriscono in "
              u"Tabelle, \"Tabella Prestazioni per Ricevute/Fatture\", colonna \"Codice\")"_s);
    righe()->cancelActive();
}

// TEST_P bodies run only through an instantiation; this one repeats the suite for each kind in the
// shared list.
INSTANTIATE_TEST_SUITE_P(Kinds, frmFattureRighe, SORVANE_BOTH_KINDS, KindName());

class Scadenze : public RigheProva {};

// The document is worth 1000 plus 220 of VAT. Calcola divides the taxable part by the instalments
// plus one, drops the cents and leaves the rest, VAT included, in the deposit: for 3, 1000 / 4 =
// 250 and 1220 - 750 = 470.
TEST_P(Scadenze, CalcolaSplitsTheTotalAndTheSaveChecksThePayments) {
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('ScadenzarioManuale', '1')"_s);
    ::frmFatture& f = apriDocumento(u"F"_s, 42, 10);
    ASSERT_TRUE(riga(u"A1"_s, "1000"));
    auto testo = [&](const char* nome) { return f.findChild<QLineEdit*>(QString::fromLatin1(nome))->text(); };
    struct Caso {
        std::optional<QString> risposta;
        QString acconto, rata;
        int rate;
    };
    // Answers that are not a whole number in range end up as two instalments: 333 twice, and 1220
    // - 666 = 554 as the deposit.
    const Caso casi[] = {{u"3"_s, u"470,00"_s, u"250,00"_s, 3},
                         {u"2.5"_s, u"554,00"_s, u"333,00"_s, 2},  // 1000 / 3 = 333.33: 333
                         {u"0"_s, u"554,00"_s, u"333,00"_s, 2},
                         {u"6"_s, u"554,00"_s, u"333,00"_s, 2},
                         {u"abc"_s, u"554,00"_s, u"333,00"_s, 2},
                         {u""_s, u"554,00"_s, u"333,00"_s, 2}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.risposta.value_or(u"-"_s).toStdString());
        prompt_->type(caso.risposta);
        f.cmbCalcola_Click();
        EXPECT_EQ(testo("txtAcconto"), caso.acconto);
        EXPECT_EQ(testo("txtImportoR_0"), caso.rata);
        // The boxes are numbered from 0, so the last of three is R_2 and the last of two is R_1.
        EXPECT_EQ(testo(caso.rate == 3 ? "txtImportoR_2" : "txtImportoR_1"), caso.rata);
        EXPECT_EQ(testo("txtImportoR_3"), u"0"_s);
    }
    EXPECT_TRUE(f.findChild<QCheckBox*>(u"chkPagamenti"_s)->isChecked());
    // Instalments without their due dates are refused, then saved with them.
    auto* cassa = f.findChild<::ucoPdcEP*>(u"ucoPdcEP"_s);
    // The account is set before the first save; between the attempts below only dates and amounts
    // change.
    cassa->Mastro = cassa->Conto = cassa->Partita = 1;
    prompt_->clear();
    EXPECT_FALSE(f.SalvaDocumento());
    // This message breaks its lines with \n, while the row check uses \r\n; the comparison is
    // exact, so the two can't be swapped.
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la riga contiene errori:\nLa data di scadenza della rata è obbligatoria"_s);
    // Only the two instalments with an amount get a date, and that is enough for the save to pass
    // in the end.
    f.findChild<ucoData*>(u"txtScadenza_0"_s)->Text(u"30/06/2025"_s);
    f.findChild<ucoData*>(u"txtScadenza_1"_s)->Text(u"31/07/2025"_s);
    // 554 + 333 + 300 makes 1187 against a total of 1220, so the save is refused until the 333 is
    // back.
    f.findChild<QLineEdit*>(u"txtImportoR_1"_s)->setText(u"300,00"_s);
    EXPECT_FALSE(f.SalvaDocumento());
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, la riga contiene errori:\nLa somma dei pagamenti non corrisponde al totale documento"_s);
    f.findChild<QLineEdit*>(u"txtImportoR_1"_s)->setText(u"333,00"_s);
    EXPECT_TRUE(f.SalvaDocumento());
    EXPECT_EQ(testa("Acconto", u"F"_s, 42), euro("554"));
    // The columns count from 1 and the boxes from 0: ImportoR2 holds what txtImportoR_1 shows.
    EXPECT_EQ(testa("ImportoR2", u"F"_s, 42), euro("333"));
    EXPECT_EQ(c().scalarInt(u"SELECT FlPagamenti FROM Ricevute WHERE NumReg = 42"_s) != 0, true);
}

TEST_P(Scadenze, TheTermsTextOfTheDocument) {
    // The amount due is taxable plus VAT less split-payment VAT: 1000 + 220 - 0 here, 1000 + 220 -
    // 220 in the next call. The single instalment falls on the document's own date.
    EXPECT_EQ(::frmFatture::TestoScadenze(u"XX"_s, QDate(2024, 3, 15), euro("1000"), euro("220"), Amount()),
              u"Rata Nr 1 Rim.Diretta € 1.220,00 15/03/2024\r\n"_s);
    // With split payment the customer pays the VAT net of it.
    EXPECT_EQ(
        ::frmFatture::TestoScadenze(u"XX"_s, QDate(2024, 3, 15), euro("1000"), euro("220"), euro("220")),
        u"Rata Nr 1 Rim.Diretta € 1.000,00 15/03/2024\r\n"_s);
    // Terms flagged FlAvvenuto give no text at all, and neither does an empty code.
    c().exec(u"INSERT INTO TabPag (Codice, Descrizione, FlAvvenuto) VALUES ('PAG', 'Pagato', 1)"_s);
    EXPECT_EQ(::frmFatture::TestoScadenze(u"PAG"_s, QDate(2024, 3, 15), euro("1000"), euro("220"), Amount()),
              QString());
    EXPECT_EQ(::frmFatture::TestoScadenze(QString(), QDate(2024, 3, 15), euro("1000"), euro("220"), Amount()),
              QString());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Scadenze, SORVANE_BOTH_KINDS, KindName());

// The fixture has the same name as the dialog it tests and hides it inside this namespace, so the
// dialog must be written with a leading ::.
class frmFattureCalcRiga : public RigheProva {};

TEST_P(frmFattureCalcRiga, ReadingsPriceAndTheDescriptionReadBack) {
    ::frmFattureCalcRiga calc;
    auto campo = [&](const char* n) { return calc.findChild<QLineEdit*>(QString::fromLatin1(n)); };
    calc.CodPrestazione = u"ACQ"_s;
    calc.Carica();
    EXPECT_EQ(campo("txtImportoUnitario")->text(), u"1,50"_s);
    // At the keyboard: the readings, each box computes when it is left.
    calc.show();
    // The dialog has to be on screen before its boxes can take the focus and the typed keys.
    utente::attendi();
    campo("txtLetturaPrecedente")->setFocus();
    utente::digita(u"120"_s);
    utente::premi(Qt::Key_Tab);
    utente::digita(u"150"_s);
    // Leaving the second reading starts the computation: 150 - 120 = 30, and 30 x 1,50 = 45. The
    // Tab before it relies on the current reading coming right after the previous one in the tab
    // order.
    utente::premi(Qt::Key_Tab);
    EXPECT_EQ(campo("txtConsumo")->text(), u"30"_s);
    EXPECT_EQ(calc.Imponibile, euro("45"));
    EXPECT_TRUE(campo("txtConsumo")->isReadOnly());
    utente::clicca(calc.findChild<QPushButton*>(u"cmdOK"_s));
    // This text is also the calculator's storage: the readings are parsed back out of it below, so
    // a change of wording must be made in the writing and the reading together.
    const QString descrizione = u"Acqua Lettura precedente 120 - Lettura attuale 150 - Consumo 30 x 1,50"_s;
    EXPECT_EQ(calc.Descrizione, descrizione);

    // Opened again on that row: the readings come back.
    ::frmFattureCalcRiga ancora;
    ancora.CodPrestazione = u"ACQ"_s;
    ancora.Descrizione = descrizione;
    ancora.Carica();
    EXPECT_EQ(ancora.findChild<QLineEdit*>(u"txtLetturaPrecedente"_s)->text(), u"120"_s);
    EXPECT_EQ(ancora.Imponibile, euro("45"));
    // A current reading below the previous one: asked; Yes gives a negative consumption.
    ancora.findChild<QLineEdit*>(u"txtLetturaAttuale"_s)->setText(u"100"_s);
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(ancora.Calcola());
    EXPECT_EQ(ancora.findChild<QLineEdit*>(u"txtConsumo"_s)->text(), u"-20"_s);
    EXPECT_EQ(ancora.Imponibile, euro("-30"));
    prompt_->answer(Answer::No);
    ancora.findChild<QLineEdit*>(u"txtLetturaAttuale"_s)->setText(u"110"_s);
    // A No makes Calcola return false and keep the last accepted amount: -30 stays, not the -15
    // that 110 would give.
    EXPECT_FALSE(ancora.Calcola());
    EXPECT_EQ(ancora.Imponibile, euro("-30"));
    ancora.cmdAnnulla_Click();
    // Cancelling empties the description, even though this one was loaded from a row.
    EXPECT_TRUE(ancora.Descrizione.isEmpty());
}

TEST_P(frmFattureCalcRiga, AConsumptionAtAFourDecimalPriceIsStoredExactly) {
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('FatturazioneAcquedotto', '1')"_s);
    ::frmFatture& f = apriDocumento(u"F"_s, 42, 10);
    // The hook stands in for the user at the dialog, filling the boxes and confirming. It must be
    // set before CalcolaConsumi, which calls it.
    f.apriCalcolatore_ = [](::frmFattureCalcRiga& calc) {
        calc.findChild<QLineEdit*>(u"txtImportoUnitario"_s)->setText(u"0,8765"_s);
        calc.findChild<QLineEdit*>(u"txtConsumo"_s)->setText(u"12"_s);
        calc.cmdOK_Click();
    };
    // The service code goes in before the calculator is called, since a row without one gets only
    // a message.
    GridRow r = righe()->addRow();
    (void)r.write(u"Codice"_s, u"ACQ"_s, GridWrite::WithEvents);
    (void)r.write(u"CodIVA"_s, u"22"_s, GridWrite::WithEvents);
    righe()->setActiveCell(r, u"Codice"_s);
    f.CalcolaConsumi();
    // With a consumption typed directly and no readings, the description leaves the readings out.
    // The price is the one typed, not the service's 1,50.
    EXPECT_EQ(r.value(u"Descrizione"_s).toString(), u"Acqua Consumo 12 x 0,8765"_s);
    ASSERT_TRUE(righe()->model().buffer().updateRow(r));
    // 12 x 0,8765 = 10.518; rounding to cents would store 10.52 in the row, and the head has to
    // keep the third decimal as well.
    EXPECT_EQ(importi(u"F"_s, 42), QList<Amount>{euro("10.518")});
    EXPECT_EQ(testa("Imponibile", u"F"_s, 42), euro("10.518"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmFattureCalcRiga, SORVANE_BOTH_KINDS, KindName());

}  // namespace
