// The receipts' posting window driven at the keyboard, and the orders the postings
// make as the treasury reads them (lists, XML flow, T2000 export).

#include "common/run/Ricerche.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ucoData.h"
#include "invoices/ContabilizzaRicevute.h"
#include "invoices/tests/ContabilizzazioneProva.h"
#include "invoices_window/frmContRic.h"
#include "invoices_window/tests/CatalogoDiProva.h"
#include "lookups/ucoSerie.h"
#include "treasury/claDistinta.h"
#include "treasury/claOI.h"
#include "treasury/claT2000.h"
#include "treasury/tests/FlussoProva.h"
#include "updater/CreazioneDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace prova;
namespace {

// The window driven at the keyboard, by a user who may post receipts.
class frmContRic : public RicevuteProvaBase {
  protected:
    void SetUp() override {
        ApplicazioneDiProva();
        RicevuteProvaBase::SetUp();
        if (IsSkipped()) return;
        // The pair 1, 0 gives the right to insert but not to modify, which the test reads back
        // from the toolbar buttons.
        CatalogoConDiritti(dir_, {{"mnuRicCont", 1, 0}});
        // The series has to exist, since the test selects code 1 in ucoSerie.
        c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
    }
    static QAction* pulsante(QWidget& w, const QString& chiave) {
        return Globale::Pulsante(w.findChild<QToolBar*>(u"Toolbar"_s), chiave);
    }
    QTemporaryDir dir_;
};

TEST_P(frmContRic, APassiveOneReceiptRangeIsPaidWithTheOrderNumberTyped) {
    // The 3 and the P are the same values numPNR() gets at the end to find this receipt's posting.
    ricevuta(4, {{"1000.00", "SPE"}}, 3, u"P"_s);
    ::frmContRic w;
    // Switches the window to its payment side, where the labels speak of payment orders (Mandato)
    // instead of collection orders.
    w.setProperty("RicevutePassive", true);
    w.resize(1366, 768);
    w.show();
    EXPECT_EQ(w.windowTitle(), u"Contabilizza Ricevute Passive"_s);
    EXPECT_EQ(w.findChild<QLabel*>(u"lblSerie"_s)->text(), u"Serie Mandati"_s);
    EXPECT_EQ(w.findChild<QLabel*>(u"lblNumRev"_s)->text(), u"Mandato N."_s);
    // Rights of the item: may insert, may not modify.
    EXPECT_TRUE(pulsante(w, u"Conferma"_s)->isVisible());
    EXPECT_FALSE(pulsante(w, u"Annulla"_s)->isVisible());

    auto* dal = w.findChild<QLineEdit*>(u"txtDalN"_s);
    auto* al = w.findChild<QLineEdit*>(u"txtAlN"_s);
    auto* ord = w.findChild<QLineEdit*>(u"txtNumRev"_s);
    auto* serie = w.findChild<QLineEdit*>(u"txtSerie"_s);
    // The letter is dropped and the 6 finds the field full, leaving 345. The two backspaces that
    // follow reduce it to 3, the value ricevuta() was given.
    QTest::keyClicks(serie, u"3a456"_s);
    EXPECT_EQ(serie->text(), u"345"_s);  // digits only, at most 3
    QTest::keyClick(serie, Qt::Key_Backspace);
    QTest::keyClick(serie, Qt::Key_Backspace);
    QTest::keyClicks(dal, u"4x"_s);
    EXPECT_EQ(dal->text(), u"4"_s);
    EXPECT_TRUE(ord->isHidden());
    QTest::keyClicks(al, u"4"_s);
    EXPECT_TRUE(ord->isVisible());
    QTest::keyClicks(ord, u"31"_s);
    // Without an upper bound the range is no longer one receipt, so the order number is hidden and
    // emptied, and has to be typed again below.
    QTest::keyClick(al, Qt::Key_Backspace);
    EXPECT_TRUE(ord->isHidden());
    EXPECT_TRUE(ord->text().isEmpty());
    QTest::keyClicks(al, u"4"_s);
    QTest::keyClicks(ord, u"31"_s);
    w.findChild<ucoSerie*>(u"ucoSerie"_s)->Codice(1);
    w.findChild<ucoData*>(u"ucoAllaData"_s)->Text(u"10/03/2025"_s);
    prompt_->answer(Answer::Yes);
    pulsante(w, u"Conferma"_s)->trigger();
    EXPECT_EQ(prompt_->last(), u"Aggiornamento Prima Nota completato"_s)
        << prompt_->texts().join(u'|').toStdString();
    // A passive receipt is paid, so its order is looked for among the Mandati.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Mandati WHERE Serie = 1 AND NumReg = 31"_s), 1);
    // The entry is dated 1 March although the range was closed at 10 March: the end of the range
    // is a filter and does not date the posting.
    EXPECT_EQ(c().scalar(u"SELECT DataReg FROM PrimaNotaTesta"_s).toDate(), QDate(2025, 3, 1));
    EXPECT_TRUE(w.findChild<QPlainTextEdit*>(u"txtMsg"_s)->toPlainText().startsWith(u"Registrazione nr."_s));
    EXPECT_GT(numPNR(4, 3, u"P"_s), 0);
}

// The orders a posting makes, and what the treasury reads of them.
class OrdiniContabilizzati : public RicevuteProvaBase {
  protected:
    // The stored total of an order of series 1 and the signed sum of its rows, as "stored/rows".
    QString totali(const QString& testa, int numero) {
        // Rows tied to the opposite side count as negative: an Accertamento in a payment order, an
        // Impegno in a collection order. So a row of 20 with an Impegno lowers a collection order
        // by 20, while a null or zero there adds 20.
        const QString meno = testa == u"Mandati"_s ? u"Accertamento"_s : u"Impegno"_s;
        const QString chiave = u" WHERE Anno = 2025 AND Serie = 1 AND NumReg = ?"_s;
        const Amount stored = c().scalarAmount(u"SELECT Totale FROM "_s + testa + chiave, {numero});
        // Table and column names cannot be bound as parameters, so they are joined into the text;
        // the order number is bound.
        const Amount righe = c().scalarAmount(u"SELECT SUM(CASE WHEN "_s + meno + u" IS NULL OR "_s + meno +
                                                  u" = 0 THEN Importo ELSE -Importo END) FROM "_s + testa +
                                                  u"Righe"_s + chiave,
                                              {numero});
        return stored.toPlain() + u'/' + righe.toPlain();
    }
    // Gives the highest number of the series, which is the order just made only when called right
    // after its posting and before the next one.
    int numero(const QString& testa, int serie) {
        return int(
            conta(u"SELECT MAX(NumReg) FROM "_s + testa + u" WHERE Anno = 2025 AND Serie = ?"_s, {serie}));
    }
    // Deletes before inserting, so a parameter set twice keeps one row. An empty note is stored as
    // NULL.
    void parametro(const QString& p, const QString& valore, const QString& nota = {}) {
        c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = ?"_s, {p});
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES (?, ?, ?)"_s,
                 {p, valore, nota.isEmpty() ? QVariant() : QVariant(nota)});
    }
    // The amount field of the first record of a T2000 file, by the layout's field table.
    static QString campoT2000(const QString& file, claT2000::Tracciato t, const QString& nome) {
        QFile f(file);
        // Returns a text no amount can equal, so the failed comparison itself says what went
        // wrong; the same goes for a field not in the layout.
        if (!f.open(QIODevice::ReadOnly)) return u"<nessun file>"_s;
        const QByteArray r = f.readAll().left(400);
        claT2000 x;
        // Fields have fixed widths and no separators, so a field starts at the sum of the lengths
        // before it: after fields of 5 and 3 bytes the next begins at byte 8.
        int inizio = 0;
        for (const claT2000Campo& k : x.Campi(t)) {
            if (k.ID() == nome) return QString::fromLatin1(r.mid(inizio, k.Lun));
            inizio += k.Lun;
        }
        return u"<nessun campo>"_s;
    }
};

// An invoice with VAT and a receipt make collection orders, a passive receipt a
// payment order: each stores the total its rows make, and the treasury list that
// holds them, its XML flow and the T2000 export carry it.
TEST_P(OrdiniContabilizzati, EveryOrderStoresItsTotalForTheTreasury) {
    c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI) VALUES (1, 'Cassa', 'CA')"_s);
    parametro(u"OI"_s, u"1"_s, u"<NumerazioneIntesa><Destinazione>LIBERA"_s);
    // The account 15.1.1 in the parameter names is the one the treasury list below is created on
    // (Mastro 15, Conto 1, Partita 1).
    parametro(u"ABI_PdcEP_15.1.1"_s, u"03069"_s);
    parametro(u"OI_PdcEP_15.1.1"_s, u"0012345"_s);
    parametro(u"OI_Ente"_s, u"Comune di Prova"_s);
    parametro(u"T2000CIST"_s, u"3069"_s);
    parametro(u"T2000CENT"_s, u"1234567"_s);
    parametro(u"T2000CABI"_s, u"03069"_s);
    c().exec(
        u"UPDATE CliFor SET Indirizzo = 'Via Roma 1', Cap = '00100', Localita = 'Roma', Provincia = 'RM', "
        u"CodFisc = 'RSSMRA80A01H501U' WHERE Codice = 1"_s);

    // With 22% VAT the rows make 1220.00 and 21.96, hence the 1241.96 expected of this order.
    documento(1, {{"1000.00"}, {"18.00", "22", "AL"}}, incassata);
    ScelteContabilizzaFatture sf = scelte();
    sf.TipPagOI = 1;
    ASSERT_TRUE(posta(sf)) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    // Read before the receipt is posted, because that posting adds a higher number to the same
    // table and series.
    const int fattura = numero(u"Reversali"_s, 1);
    EXPECT_EQ(conta(u"SELECT TipPag FROM Reversali WHERE NumReg = ?"_s, {fattura}), 1);
    ricevuta(12, {{"60.00"}, {"20.00", "AL"}});
    ScelteContabilizzaRicevute sr = scelteR();
    sr.TipPagOI = 1;
    sr.CodBollo = u"1"_s;
    ASSERT_TRUE(postaR(sr)) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    const int ricevuta12 = numero(u"Reversali"_s, 1);
    // The negative row is deducted from the payment: 1000.00 less 200.00 gives an order of 800.00.
    ricevuta(4, {{"1000.00", "SPE"}, {"-200.00", "SRV"}}, 3, u"P"_s);
    ScelteContabilizzaRicevute sp = scelteR(true);
    sp.TipPagOI = 1;
    sp.CodBollo = u"1"_s;
    ASSERT_TRUE(postaR(sp)) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();
    const int mandato = numero(u"Mandati"_s, 1);

    const struct {
        QString testa;
        int serie, numero;
        Amount totale;
    } ordini[] = {{u"Reversali"_s, 1, fattura, imp("1241.96")},
                  {u"Reversali"_s, 1, ricevuta12, imp("80")},
                  {u"Mandati"_s, 1, mandato, imp("800")}};
    claDistinta lista;
    c().exec(u"UPDATE Ente SET RagSoc = 'Comune di Prova', CodFisc = '80012345678'"_s);
    // List 12 of type 0 must exist before the loop attaches the orders to it.
    c().exec(
        u"INSERT INTO Distinte (Anno, Serie, Tipo, NumReg, DataReg, Mastro, Conto, Partita) "
        u"VALUES (2025, 1, 0, 12, ?, 15, 1, 1)"_s,
        {QDate(2025, 3, 10)});
    for (const auto& o : ordini) {
        // Names the order in a failure message, as all three go through the same lines.
        SCOPED_TRACE(o.testa.toStdString() + ' ' + std::to_string(o.numero));
        // Compares both halves at once, for example "800.00/800.00", so a wrong stored total and
        // wrong rows are both caught.
        EXPECT_EQ(totali(o.testa, o.numero).toStdString(),
                  (o.totale.toPlain() + u'/' + o.totale.toPlain()).toStdString());
        ASSERT_EQ(o.testa == u"Mandati"_s ? lista.AggiornaMandato(2025, o.serie, o.numero, 0, 12)
                                          : lista.AggiornaReversale(2025, o.serie, o.numero, 0, 12),
                  claDistinta::EsitoLegame::Eseguito);
        // The T2000 record of the order carries the amount.
        const QString file = run_->dir.filePath(u"T2000_%1_%2.txt"_s.arg(o.testa).arg(o.numero));
        claT2000 t;
        const bool m = o.testa == u"Mandati"_s;
        ASSERT_EQ(m ? t.EsportaMandato(file, o.serie, o.numero, false, true)
                    : t.EsportaReversale(file, o.serie, o.numero, false, true),
                  claT2000::Esito::Scritto)
            << prompt_->texts().join(u'|').toStdString();
        // The amount is expected as a whole number, without a decimal separator, filled with zeros
        // on the left to 15 digits.
        EXPECT_EQ(campoT2000(file, m ? claT2000::M0 : claT2000::R0, m ? u"IMAN"_s : u"IREV"_s).toStdString(),
                  u"%1"_s.arg(o.totale.raw() / 100, 15, 10, QChar(u'0')).toStdString());
    }
    // The two collection orders together: 1241.96 plus 80.00. The payment order is totalled apart
    // by TotM().
    EXPECT_EQ(lista.TotR(2025, 1, 0, 12).toPlain(), u"1321.96"_s);
    EXPECT_EQ(lista.ContaR, 2);
    EXPECT_EQ(lista.TotM(2025, 1, 0, 12).toPlain(), u"800.00"_s);

    // The list's XML flow (the stamp-duty exemption of the orders named, as the user does).
    for (const char* t : {"Reversali", "Mandati"})
        c().exec(u"UPDATE "_s + QString::fromLatin1(t) + u" SET Note = 'Esente per legge'"_s);
    prompt_->clear();
    claOI oi;
    ASSERT_TRUE(oi.GeneraFlusso(claOI::Distinta, 1, 0, 12, claOI::Inserimento))
        << prompt_->texts().join(u'|').toStdString();
    // The file name is built from oi after GeneraFlusso() has run, since it includes the
    // identifier of that flow.
    const prova::FlussoLetto f(oi.PathFlussi() + oi.identificativo_flusso + u".xml"_s);
    ASSERT_TRUE(f) << f.errore.toStdString();
    EXPECT_EQ(f.verifica(), QString());
    EXPECT_EQ(f.uno(u"//reversale[numero_reversale=%1]/importo_reversale"_s.arg(fattura)), u"1241.96"_s);
    EXPECT_EQ(f.uno(u"//reversale[numero_reversale=%1]/importo_reversale"_s.arg(ricevuta12)), u"80.00"_s);
    EXPECT_EQ(f.uno(u"//mandato[numero_mandato=%1]/importo_mandato"_s.arg(mandato)), u"800.00"_s);
}

// An invoice collected in instalments puts its down payment on the cash account
// and in its collection order, spread over the revenue and VAT in proportion;
// the rest stays open on the customer. Without a down payment there is no order.
TEST_P(OrdiniContabilizzati, AnInvoiceCollectedInInstalmentsCollectsItsDownPayment) {
    // Builds the setup function documento() takes. It applies incassata first and then adds the
    // instalments on top. The text pointer is captured, not copied, so pass string literals.
    const auto rate = [](const char* acconto) {
        return [acconto](claRicevute& t) {
            incassata(t);
            t.FlPagamenti = true;
            t.Acconto = imp(acconto);
            const Amount resto = imp("1220") - t.Acconto;
            t.ImportoR1 = resto.mulDiv(1, 2, Rounding::HalfAwayFromZero);
            // The second instalment is what remains and not another half, so the two always add up
            // to the rest: 750.00 splits into 375.00 twice, and an odd cent would not be lost.
            t.ImportoR2 = resto - t.ImportoR1;
            t.ScadenzaR1 = QDate(2025, 4, 30);
            t.ScadenzaR2 = QDate(2025, 5, 31);
        };
    };
    documento(1, {{"1000.00"}}, rate("470"));
    documento(2, {{"1000.00"}}, rate("0"));
    // One run posts both invoices, so the single order found below must come from the one with a
    // down payment.
    ASSERT_TRUE(posta(scelte())) << prompt_->texts().join(u'|').toStdString() << messaggi_.toStdString();

    const int prima = numPN(1);
    // The customer is debited the full 1220.00 and credited the 470.00 paid, which goes to cash.
    // Debits and credits both come to 1690.00.
    EXPECT_EQ(righe(prima), (QStringList{u"10.1.1 D 1220.00"_s, u"10.1.1 A 470.00"_s, u"15.1.1 D 470.00"_s,
                                         u"70.1.1 A 1000.00"_s, u"30.1.2 A 220.00"_s}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 1);
    const int rev = numero(u"Reversali"_s, 1);
    EXPECT_EQ(totali(u"Reversali"_s, rev), u"470.00/470.00"_s);
    QStringList importi;
    db::Query q =
        c().query(u"SELECT Importo FROM ReversaliRighe WHERE NumReg = ? ORDER BY Progressivo"_s, {rev});
    while (q.next()) importi << q.amount(0).toPlain();
    // 470.00 is shared as 1000 to 220: 470 x 1000 / 1220 is 385.25 after rounding, and the VAT
    // part is the remaining 84.75, so the rows still add up to the order.
    EXPECT_EQ(importi, (QStringList{u"385.25"_s, u"84.75"_s}));
    // The whole document is assessed; the instalments stay open on the customer.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Accertato) FROM AccertamentiRighe"_s).toPlain(), u"2440.00"_s);
    // The open amount is the invoice less its down payment: 1220.00 minus 470.00.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Importo) FROM PrimaNotaScad WHERE NumReg = ? AND Segno = 'D'"_s,
                               {prima})
                  .toPlain(),
              u"750.00"_s);

    // No down payment: no collection rows and no order.
    const int seconda = numPN(2);
    // The customer's debit equals revenue plus VAT, and the cash account 15.1.1 does not appear.
    EXPECT_EQ(righe(seconda),
              (QStringList{u"10.1.1 D 1220.00"_s, u"70.1.1 A 1000.00"_s, u"30.1.2 A 220.00"_s}));
    EXPECT_EQ(
        conta(u"SELECT COUNT(*) FROM PrimaNotaFin WHERE NumReg = ? AND Reversale IS NOT NULL"_s, {seconda}),
        0);
}

// GoogleTest needs an instantiation for each parameterised suite, so a new fixture in this file
// needs its own line here.
INSTANTIATE_TEST_SUITE_P(Kinds, frmContRic, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, OrdiniContabilizzati, SORVANE_BOTH_KINDS, KindName());

}  // namespace
