// The invoices list: its filters and totals, the row it stands on after a
// rebuild, the exchange-system state boxes and bulk items, the rows' marks; the
// invoice and list prints, read back from their PDF files.

#include "common/render/ReportRenderer.h"
#include "common/report/ImpostazioniStampa.h"
#include "common/report/Report.h"
#include "common/report/frmCRV.h"
#include "common/run/Settings.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ucoData.h"
#include "invoices_window/tests/FattureProva.h"
#include "parties/ucoCliFor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using prova::euro;

// Fills the document table, searches from the invoices window and checks the grid, totals, bulk
// items, marks and prints against those documents. Documents are written straight to the database,
// so they appear in the list after the next search. The window must be opened with apri() before
// the helpers that read it. Those helpers share the grid's buffer and read it afresh at each call,
// which keeps them valid after a rebuild. The print fixture exports the report of the current
// viewer to a PDF and reads its text with the programs qpdf and pdftotext.
class ElencoProva : public prova::FattureProva {
  protected:
    // A document of the working year's register 3 with the columns given.
    void doc(const QString& tipo, int numero, const QDate& data, int cliFor, QVariantMap altri = {}) {
        // The year is taken from the date, so a document dated 30 December 2024 is stored under
        // 2024 without further columns.
        QVariantMap v{{u"Anno"_s, data.year()}, {u"Tipo"_s, tipo},
                      {u"IvaReg"_s, 3},         {u"NumReg"_s, numero},
                      {u"DataReg"_s, data},     {u"CliFor"_s, cliFor},
                      {u"NumPN"_s, 0},          {u"Descrizione"_s, u"Servizi"_s}};
        // Inserting under a key already there replaces its value, so altri can override a default
        // as well as add a column, as NumPN = 5 does.
        for (auto it = altri.cbegin(); it != altri.cend(); ++it) v.insert(it.key(), it.value());
        QStringList colonne, segni;
        QVariantList valori;
        // Names, placeholders and values are gathered in the same pass, so the nth value always
        // belongs to the nth column.
        for (auto it = v.cbegin(); it != v.cend(); ++it) {
            colonne << it.key();
            segni << u"?"_s;
            // An Amount is bound as its raw integer. The test on the exact type keeps other values
            // that might convert to an Amount, such as a plain number, as they are.
            valori << (it.value().canConvert<Amount>() && it.value().typeId() == qMetaTypeId<Amount>()
                           ? QVariant(qint64(it.value().value<Amount>().raw()))
                           : it.value());
        }
        c().exec(u"INSERT INTO Ricevute ("_s + colonne.join(u", "_s) + u") VALUES ("_s + segni.join(u", "_s) +
                     u')',
                 valori);
    }
    // Wraps the amount as an Amount, the type that doc() recognises and turns into its stored
    // form.
    static QVariant importo(const char* testo) { return QVariant::fromValue(euro(testo)); }

    GridBuffer& righe() { return finestra_->dbgRicerche()->model().buffer(); }
    // The numbers come in the order of the grid, so comparing them checks the sorting too.
    QList<int> numeri() {
        QList<int> n;
        for (const GridRow& r : righe().topRows()) n << r.value(u"NumReg"_s).toInt();
        return n;
    }
    // Finds the first row with this number, whatever its kind. Where an invoice and a credit note
    // share a number, the kind has to be tested as well. With no match the result is a default
    // row.
    GridRow riga(int numero) {
        for (const GridRow& r : righe().topRows())
            if (r.value(u"NumReg"_s).toInt() == numero) return r;
        return {};
    }
    QCheckBox* casella(const char* nome) {
        return finestra_->findChild<QCheckBox*>(QString::fromLatin1(nome));
    }
    // The label is read without a check, so the name must be one that the window has.
    QString etichetta(const char* nome) {
        return finestra_->findChild<QLabel*>(QString::fromLatin1(nome))->text();
    }
    // The events that are pending after the click are handled before returning, so the caller can
    // read the new list.
    void trova() {
        finestra_->Toolbar_ButtonClick(u"Trova"_s);
        utente::attendi();
    }
    // The electronic invoice switched on, with the web-service channel.
    void fatturaElettronica(const QString& cliente) {
        // The tests call this before apri(), so that the window finds the settings when it opens.
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('FatturaPA', '1')"_s);
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('FatturaPA_Cfg', 'AttivaWS')"_s);
        // The account decides what the bulk item offers: with one it sends, with an empty one it
        // generates files.
        Globale::Ente().FpaWsCliente = cliente;
    }
};

class CercaDocumenti : public ElencoProva {};

TEST_P(CercaDocumenti, TrovaListsBothKindsWithNetTotalsAndTheKindFilter) {
    doc(u"F"_s, 1, QDate(2025, 2, 1), 10,
        {{u"Imponibile"_s, importo("100")}, {u"ImportoIVA"_s, importo("22")}, {u"Totale"_s, importo("122")}});
    doc(u"N"_s, 2, QDate(2025, 2, 2), 10,
        {{u"Imponibile"_s, importo("-50")},
         {u"ImportoIVA"_s, importo("-11")},
         {u"Totale"_s, importo("-61")}});
    // No amounts are given, so the document counts in the caption but adds nothing to the totals.
    doc(u"F"_s, 3, QDate(2025, 2, 3), 20);
    doc(u"F"_s, 4, QDate(2024, 12, 30), 20);  // another year
    ::frmFatture& f = apri();
    // Opening the window does not search: the grid and its caption stay empty until the user asks.
    EXPECT_EQ(righe().topRowCount(), 0);
    EXPECT_EQ(f.dbgRicerche()->caption(), QString());
    // Enter in a date box runs the search.
    auto* al = f.findChild<ucoData*>(u"txtDataAl"_s);
    al->casella()->setFocus();
    utente::digita(u"31/12/2025"_s);
    utente::premi(Qt::Key_Return);
    utente::attendi();
    EXPECT_EQ(f.dbgRicerche()->caption(), u"Trovati n. 3 documenti"_s);
    // Document 4 is dated before the upper bound typed, yet it is left out, as it belongs to 2024.
    EXPECT_EQ(numeri(), (QList<int>{1, 2, 3}));
    // Credit notes are stored with negative amounts, so a plain sum gives the net: 122 - 61 = 61
    // in total, 22 - 11 = 11 of VAT and 100 - 50 = 50 of taxable amount.
    EXPECT_EQ(f.TotaliElenco().TotDoc, euro("61"));
    EXPECT_EQ(f.TotaliElenco().TotIva, euro("11"));
    EXPECT_EQ(etichetta("txtTotaleR"), u"€ 61,00"_s);
    EXPECT_EQ(etichetta("txtTotImponibileR"), u"€ 50,00"_s);
    EXPECT_FALSE(f.QueryPagamenti().isEmpty());
    EXPECT_EQ(riga(2).value(u"TipoDoc"_s).toString(), u"Nota di credito"_s);
    EXPECT_EQ(riga(1).value(u"DesCliFor"_s).toString().contains(u"Rossi Srl"_s), true);

    // Index 1 of the box is credit notes: document 2 alone remains and the total becomes its own
    // -61.00.
    f.findChild<QComboBox*>(u"cmbTipo"_s)->setCurrentIndex(1);
    trova();
    EXPECT_EQ(numeri(), (QList<int>{2}));
    EXPECT_EQ(etichetta("txtTotaleR"), u"€ -61,00"_s);
}

TEST_P(CercaDocumenti, TheCigBoxesSelectCustomersNotDocuments) {
    doc(u"F"_s, 1, QDate(2025, 3, 1), 10, {{u"CIG"_s, u"Z111111111"_s}});
    // Document 2 has no CIG itself but the same customer as document 1, which makes it the row
    // that tells a choice of customers from a choice of documents.
    doc(u"F"_s, 2, QDate(2025, 3, 2), 10);
    doc(u"F"_s, 3, QDate(2025, 3, 3), 20, {{u"CIG"_s, u""_s}});
    Globale::Ente().FlGestFendri = true;  // the boxes are the in-house mode's, shown in debug
    Globale::Run().FlDebug = true;
    apri();
    struct Caso {
        bool con, senza;
        QList<int> attesi;
    };
    // Customer 10 has a CIG on one document, so both of its documents answer to the first box, and
    // customer 20 answers to the second. With both boxes ticked a customer would need to be of
    // both sorts, so the list is empty.
    const Caso casi[] = {
        {true, false, {1, 2}}, {false, true, {3}}, {true, true, {}}, {false, false, {1, 2, 3}}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(testing::Message() << caso.con << caso.senza);
        // Both boxes are set in each case, because the window stays open and they would keep the
        // state of the case before.
        casella("chkSoloCIG")->setChecked(caso.con);
        casella("chkSenzaCIG")->setChecked(caso.senza);
        trova();
        EXPECT_EQ(numeri(), caso.attesi);
    }
    // The flag belongs to the run and not to the window, so it is turned off again at the end.
    Globale::Run().FlDebug = false;
}

TEST_P(CercaDocumenti, RemindersListEarlierYearsByDateAndRefuseOpening) {
    doc(u"F"_s, 9, QDate(2025, 1, 10), 10, {{u"SollecitoDaInviare"_s, u"1° sollecito"_s}});
    // A higher number with an earlier date: sorting by number would put it after 9, sorting by
    // date puts it first.
    doc(u"F"_s, 30, QDate(2024, 11, 5), 10, {{u"SollecitoDaInviare"_s, u"2° sollecito"_s}});
    doc(u"F"_s, 2, QDate(2025, 2, 1), 10);
    Globale::Ente().FlGestFendri = true;
    ::frmFatture& f = apri();
    casella("chkSollecitiDaInviare")->setChecked(true);
    trova();
    // Document 2 has no reminder to send and is left out, while the one of 2024 is listed although
    // the working year is 2025.
    EXPECT_EQ(numeri(), (QList<int>{30, 9}));
    f.dbgRicerche()->setActiveCell(riga(9));
    f.dbgRicerche_DblClick();
    EXPECT_TRUE(
        prompt_->texts().contains(u"Operazione non consentita con selezione dei solleciti da inviare!"_s));
    // The double click has left the window in its search state: the document was not opened.
    EXPECT_EQ(f.stato(), ::frmFatture::Stato::Ricerca);
}

TEST_P(CercaDocumenti, AfterADeletionTheListStandsOnThePreviousNumber) {
    // The number also serves as the day, so dates and numbers rise together.
    for (int n : {11, 12, 13}) doc(u"F"_s, n, QDate(2025, 4, n), 10);
    doc(u"N"_s, 12, QDate(2025, 4, 20), 10);  // same number, other kind
    ::frmFatture& f = apri();
    trova();
    f.dbgRicerche()->setActiveCell(riga(13));
    // The search rebuilds the rows, so the active one has to be found again by its document.
    trova();  // a refresh keeps the document
    EXPECT_EQ(f.dbgRicerche()->activeRow().value(u"NumReg"_s).toInt(), 13);
    // riga(12) could return the credit note, so the loop looks at the kind as well.
    for (const GridRow& r : righe().topRows())
        if (r.value(u"NumReg"_s).toInt() == 12 && r.value(u"Tipo"_s).toString() == u"F")
            f.dbgRicerche()->setActiveCell(r);
    // The answer is queued first, since the deletion asks for a confirmation while the button is
    // being handled.
    prompt_->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    utente::attendi();
    const GridRow attiva = f.dbgRicerche()->activeRow();
    ASSERT_TRUE(attiva.isValid());
    // The list moves to invoice 11 and not to credit note 12, although that one has the very
    // number of the document deleted.
    EXPECT_EQ(attiva.value(u"NumReg"_s).toInt(), 11);
    EXPECT_EQ(attiva.value(u"Tipo"_s).toString(), u"F"_s);
    EXPECT_EQ(f.dbgRicerche()->caption(), u"Trovati n. 3 documenti"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CercaDocumenti, SORVANE_BOTH_KINDS, KindName());

class ElencoFatture : public ElencoProva {
  protected:
    QAction* voce(const char* k) { return finestra_->voce(QString::fromLatin1(k)); }
};

TEST_P(ElencoFatture, TheSdiBoxesUntickEachOtherAndOfferTheBulkItems) {
    // With an account set, the bulk item is the one that sends, as its text shows further down.
    fatturaElettronica(u"WS01"_s);
    // 1 never sent; 2 sent without outcome; 3 sent, not delivered (an outcome still to update).
    doc(u"F"_s, 1, QDate(2025, 3, 1), 20);
    doc(u"F"_s, 2, QDate(2025, 3, 2), 20, {{u"IdInvioSdI"_s, u"555"_s}});
    doc(u"F"_s, 3, QDate(2025, 3, 3), 20, {{u"IdInvioSdI"_s, u"556"_s}, {u"EsitoSdI"_s, u"MC"_s}});
    apri();
    trova();
    // No state box is ticked yet, so neither bulk item is offered even though electronic invoicing
    // is on.
    EXPECT_FALSE(voce("InvioMassivo")->isVisible());
    EXPECT_FALSE(voce("EsitoMassivo")->isVisible());
    // Ticking a box searches at once (a space bar on the focused box).
    casella("chkStatoSDI_0")->setFocus();
    utente::premi(Qt::Key_Space);
    utente::attendi();
    EXPECT_EQ(numeri(), (QList<int>{1}));
    EXPECT_TRUE(voce("InvioMassivo")->isVisible());
    EXPECT_EQ(voce("InvioMassivo")->text(), u"Invio massivo a SdI"_s);
    EXPECT_FALSE(voce("EsitoMassivo")->isVisible());

    // A change made by the program must act like the user's click: it unticks the first box,
    // searches, and swaps the bulk item for sending with the one for outcomes.
    casella("chkStatoSDI_2")->setChecked(true);
    utente::attendi();
    EXPECT_FALSE(casella("chkStatoSDI_0")->isChecked());
    EXPECT_EQ(numeri(), (QList<int>{2}));
    EXPECT_FALSE(voce("InvioMassivo")->isVisible());
    EXPECT_TRUE(voce("EsitoMassivo")->isVisible());

    // "Doc. con esito SDI da aggiornare" waits for Trova.
    casella("chkStatoSDI_3")->setChecked(true);
    utente::attendi();
    // The list is still that of the box before, which shows that this tick has not searched.
    EXPECT_EQ(numeri(), (QList<int>{2}));
    trova();
    // Document 2 has no outcome at all and document 3 has MC, which may still change, so both are
    // waiting for an update.
    EXPECT_EQ(numeri(), (QList<int>{2, 3}));

    // Two ticks in a row: the second has to undo the first, and the list belongs to the last box
    // ticked.
    casella("chkStatoSDI_1")->setChecked(true);
    casella("chkStatoSDI_4")->setChecked(true);
    utente::attendi();
    for (const char* k : {"chkStatoSDI_0", "chkStatoSDI_1", "chkStatoSDI_2", "chkStatoSDI_3"})
        EXPECT_FALSE(casella(k)->isChecked()) << k;
    EXPECT_EQ(numeri(), QList<int>{3});
}

TEST_P(ElencoFatture, WithoutAWebServiceAccountTheBulkItemGeneratesFiles) {
    fatturaElettronica(QString());
    doc(u"F"_s, 1, QDate(2025, 3, 1), 20);
    apri();
    trova();
    // Here the item is offered without ticking a state box, unlike the one that sends.
    EXPECT_TRUE(voce("InvioMassivo")->isVisible());
    EXPECT_EQ(voce("InvioMassivo")->text(), u"Gen. massiva XML"_s);
    // The item's data tells the action behind the text, so a change of wording would not hide a
    // wrong action.
    EXPECT_EQ(voce("InvioMassivo")->data().toString(), u"XML"_s);
}

TEST_P(ElencoFatture, RowsAreMarkedByTheirStateAndColumnsShowWhenNeeded) {
    doc(u"F"_s, 1, QDate(2025, 3, 1), 20, {{u"EsitoSdI"_s, u"NS"_s}, {u"IdInvioSdI"_s, u"9"_s}});
    // The code is stored with a trailing blank and still has to get the colour of MC.
    doc(u"F"_s, 2, QDate(2025, 3, 2), 20, {{u"EsitoSdI"_s, u"MC "_s}, {u"IdInvioSdI"_s, u"10"_s}});
    // This document is both posted and sent, so it shows which of the two images comes first: the
    // one of the journal.
    doc(u"F"_s, 3, QDate(2025, 3, 3), 20, {{u"NumPN"_s, 5}, {u"IdInvioSdI"_s, u"11"_s}});
    // The one document with a stamp amount. Whether it is in the list decides whether that column
    // is shown.
    doc(u"F"_s, 4, QDate(2025, 3, 4), 20, {{u"ImportoBollo"_s, importo("2")}});
    ::frmFatture& f = apri();
    // An upper bound of 3 keeps document 4 out, so no listed row needs the stamp column.
    f.findChild<QLineEdit*>(u"txtNumRegFin"_s)->setText(u"3"_s);
    trova();
    GridModel& m = f.dbgRicerche()->model();
    EXPECT_TRUE(m.columnHidden(0, u"ImportoBollo"_s));
    // The mark holds the colour as text, so it is compared with the colour's name, here #ffc0c0.
    EXPECT_EQ(riga(1).mark(u"Totale"_s, u"Colore"_s).toString(), QColor(255, 192, 192).name());
    EXPECT_EQ(riga(2).mark(u"Descrizione"_s, u"Colore"_s).toString(), QColor(255, 192, 128).name());
    EXPECT_FALSE(riga(3).mark(u"Totale"_s, u"Colore"_s).isValid());
    const auto immagine = [&](int n) {
        // QIcon has no comparison of its own. Copies of one icon share their cache key, so equal
        // keys mean the same image.
        return riga(n).mark(u"NumReg"_s, u"Immagine"_s).value<QIcon>().cacheKey();
    };
    EXPECT_EQ(immagine(3), Globale::ListaImmagini().immagine(u"PrimaNota"_s).cacheKey());
    EXPECT_EQ(immagine(1), Globale::ListaImmagini().immagine(u"FatturaPA"_s).cacheKey());

    // Without the bound document 4 is listed again and brings the stamp column back.
    f.findChild<QLineEdit*>(u"txtNumRegFin"_s)->clear();
    trova();
    EXPECT_FALSE(m.columnHidden(0, u"ImportoBollo"_s));
    EXPECT_EQ(m.buffer().band(0).columns.front().key, u"Anno"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElencoFatture, SORVANE_BOTH_KINDS, KindName());

class StampeFatture : public ElencoProva {
  protected:
    void SetUp() override {
        ElencoProva::SetUp();
        // As a skip in the base SetUp does not end this one, the insert below must not be reached.
        if (IsSkipped()) return;
        // The service that rigaDoc() names. Its description is what the list's print shows among
        // the services' totals.
        c().exec(u"INSERT INTO TabPrestazioni (Codice, Descrizione) VALUES ('P1', 'Consulenza')"_s);
    }
    // Year 2025 and register 3 are fixed, as in doc(), so kind and number are enough to find the
    // heading.
    void rigaDoc(const QString& tipo, int numero, const char* importoRiga, const QString& codIva = u"22"_s) {
        c().exec(
            u"INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Codice, Descrizione, CodIVA, Importo) "
            u"VALUES (2025, ?, 3, ?, 'P1', 'Assistenza annuale', ?, ?)"_s,
            {tipo, numero, codIva, qint64(euro(importoRiga).raw())});
    }
    // The PDF of the last preview, checked by qpdf, as text; compared with the
    // expected lines of its print when they are named.
    QString pdf(const QString& atteso = {}) {
        // With no viewer open the result is an empty text, so a check that looks for words fails
        // and does not crash.
        frmCRV* v = finestra_->visore();
        if (!v) return {};
        // The same file is written again at each call, so a test has to use the text before it
        // makes the next PDF.
        const QString file = dir_.filePath(u"stampa.pdf"_s);
        (void)report::EsportaPdf(v->report(), file);
        QProcess q;
        q.start(u"qpdf"_s, {u"--check"_s, file});
        q.waitForFinished(60000);
        // qpdf ends with 0 when it finds neither errors nor warnings. Otherwise its report becomes
        // the text of the failure.
        EXPECT_EQ(q.exitCode(), 0) << q.readAllStandardOutput().toStdString();
        if (!atteso.isEmpty()) prova::ConfrontaPdfConAtteso(file, atteso);
        QProcess t;
        // -layout keeps the words of a printed line together, and "-" sends the text to the
        // standard output, read below as UTF-8.
        t.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        t.waitForFinished(60000);
        return QString::fromUtf8(t.readAllStandardOutput());
    }
    // If no row matches, the active row stays as it was, so the document has to be in the list
    // already.
    void seleziona(int numero, const QString& tipo) {
        for (const GridRow& r : righe().topRows())
            if (r.value(u"NumReg"_s).toInt() == numero && r.value(u"Tipo"_s).toString() == tipo)
                finestra_->dbgRicerche()->setActiveCell(r);
    }
    void TearDown() override {
        // The viewers the previews left open.
        QList<QPointer<frmCRV>> visori;
        // The viewers are collected before any is deleted, because deleting a window while going
        // through the list could leave pointers to windows already gone.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<frmCRV*>(w)) visori << v;
        // A QPointer becomes null when its object is destroyed, so a viewer that went away with
        // another one is not deleted twice.
        for (const QPointer<frmCRV>& v : visori) delete v.data();
        ElencoProva::TearDown();
    }
    QTemporaryDir dir_;
};

TEST_P(StampeFatture, AnInvoiceAndACreditNotePrintTheirHeadingAndNumber) {
    // The issuer named at the top, and the VAT summary with one line per rate.
    if (c().scalarInt(u"SELECT COUNT(*) FROM Ente"_s) == 0)
        c().exec(u"INSERT INTO Ente (VersioneDB) VALUES (1)"_s);
    // An UPDATE changes nothing in an empty table, which is why a row is added above when there is
    // none.
    c().exec(
        u"UPDATE Ente SET RagSoc = 'Ordine dei Medici di Prova', Indirizzo = 'Via Roma 1', Cap = '00100', "
        u"Localita = 'Roma', Provincia = 'RM', CodFisc = '80012345678', Piva = '01234567890'"_s);
    c().exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('22', 'Ordinaria', 'I', ?), "
        u"('10', 'Ridotta', 'I', ?)"_s,
        {qint64(euro("22").raw()), qint64(euro("10").raw())});
    // The amounts agree with the two rows below: 100 at 22% and 50 at 10% give 22 + 5 = 27 of VAT
    // on 150, 177 in all.
    doc(u"F"_s, 7, QDate(2025, 3, 1), 10,
        {{u"Totale"_s, importo("177")}, {u"Imponibile"_s, importo("150")}, {u"ImportoIVA"_s, importo("27")}});
    rigaDoc(u"F"_s, 7, "100");
    rigaDoc(u"F"_s, 7, "50", u"10"_s);
    doc(u"N"_s, 8, QDate(2025, 3, 2), 10, {{u"Totale"_s, importo("-61")}});
    ::frmFatture& f = apri();
    // The list has not been filled yet, so there is no document to print and the call has to
    // refuse.
    EXPECT_FALSE(f.StampaDocumento(true));  // no active row
    trova();
    seleziona(7, u"F"_s);
    ASSERT_TRUE(f.StampaDocumento(true)) << prompt_->texts().join(u" | "_s).toStdString();
    // Year, register, number and kind are all in the selection. Without the kind, an invoice and a
    // credit note with the same number would print together.
    EXPECT_EQ(
        f.visore()->report().selection(),
        u"{Ricevute.Anno} = 2025 AND {Ricevute.IvaReg} = 3 AND {Ricevute.NumReg} = 7 AND {Ricevute.Tipo} = "
        u"\"F\""_s);
    QString testo = pdf(u"invoices_window/tests/attesi/Fattura.txt"_s);
    EXPECT_TRUE(testo.contains(u"Fattura n. 7 del 01/03/2025"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Assistenza annuale"_s));
    EXPECT_TRUE(testo.contains(u"177,00"_s));
    EXPECT_TRUE(testo.contains(u"Rossi Srl"_s));
    EXPECT_TRUE(testo.contains(u"Ordine dei Medici di Prova"_s));
    EXPECT_TRUE(testo.contains(u"P.IVA 01234567890"_s));

    seleziona(8, u"N"_s);
    ASSERT_TRUE(f.StampaDocumento(true));
    testo = pdf(u"invoices_window/tests/attesi/NotaDiAccredito.txt"_s);
    EXPECT_TRUE(testo.contains(u"Nota di Accredito n. 8"_s)) << testo.toStdString();
    EXPECT_FALSE(testo.contains(u"Fattura n."_s));
    // The window's kind has followed the row printed, from F to N.
    EXPECT_EQ(f.Tipo(), u"N"_s);
}

TEST_P(StampeFatture, SplitPaymentNeedsItsFormulaAndZeroCopiesPrintOne) {
    doc(u"F"_s, 7, QDate(2025, 3, 1), 20,
        {{u"ImportoIVASP"_s, importo("22")}, {u"Totale"_s, importo("122")}});
    ::frmFatture& f = apri();
    trova();
    seleziona(7, u"F"_s);
    // The shipped layout has the formula: it holds the amount.
    ASSERT_TRUE(f.StampaDocumento(true));
    // The formula's value is itself a quoted text, so the quotation marks are part of what is
    // compared.
    EXPECT_EQ(f.visore()->report().formula(u"TotaleIVASP"_s), u"\"22,00\""_s);
    EXPECT_TRUE(pdf().contains(u"22,00"_s));

    // A user's layout without it stops the print.
    QFile shipped(u":/reports/Fatture.json"_s);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QString testo = QString::fromUtf8(shipped.readAll());
    // The formula is removed here and its uses are replaced below, so the layout remains complete
    // apart from the formula that the print asks for.
    testo.replace(u"\"TotaleIVASP\": \"\\\"\\\"\","_s, QString());
    testo.replace(u"{@TotaleIVASP}"_s, u"\\\"\\\""_s);
    // If the shipped layout were written differently, the replacements would find nothing. This
    // stops the test before it checks a layout that still has the formula.
    ASSERT_FALSE(testo.contains(u"TotaleIVASP"_s));
    const QString cartella = Globale::Run().CartellaReport;
    Globale::Run().CartellaReport = dir_.path() + u'/';
    QFile proprio(dir_.filePath(u"Fatture.json"_s));
    ASSERT_TRUE(proprio.open(QIODevice::WriteOnly));
    proprio.write(testo.toUtf8());
    // Closing writes out what is still buffered, so the print reads the whole layout.
    proprio.close();
    EXPECT_FALSE(f.StampaDocumento(true));
    // The viewer of the earlier preview is not returned either: after a refused print there is
    // none.
    EXPECT_EQ(f.visore(), nullptr);
    EXPECT_TRUE(prompt_->texts().contains(
        u"Attenzione, occorre adeguare il tracciato di stampa della fattura per l'IVA con scissione di pagamento!"_s));
    // The folder is a setting of the run, so it is put back before the direct print is prepared.
    Globale::Run().CartellaReport = cartella;

    // The direct print takes the invoices' copies, 0 counting as one.
    const std::optional<LavoroStampa> l = f.LavoroDocumento();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->chiaveCopie, u"NumeroCopieFatture"_s);
    // The 0 is written under the key that the print job itself gives, so the setting read below is
    // surely the same one.
    Impostazioni::scrivi(u"ImpostazioniStampa"_s, l->chiaveCopie, u"0"_s);
    EXPECT_EQ(ImpostazioniStampa::NumeroCopie(l->chiaveCopie, l->copieOrdine), 1);
}

TEST_P(StampeFatture, TheListPrintsItsFiltersAsTypedAndNothingBeforeASearch) {
    // Quotation marks and braces have a meaning in the report's formulas, as the selection of the
    // invoice print shows. The name holds both, to prove that it is printed as text.
    c().exec(u"UPDATE CliFor SET RagSoc = ? WHERE Codice = 10"_s, {u"Rossi \"Bar\" {x} // nota"_s});
    doc(u"F"_s, 4, QDate(2025, 3, 1), 10, {{u"Totale"_s, importo("10")}});
    doc(u"F"_s, 5, QDate(2025, 3, 2), 10, {{u"Totale"_s, importo("20")}});
    rigaDoc(u"F"_s, 5, "20");
    doc(u"N"_s, 6, QDate(2025, 3, 3), 10, {{u"Totale"_s, importo("-5")}});
    doc(u"F"_s, 7, QDate(2025, 4, 1), 20, {{u"Totale"_s, importo("70")}});
    ::frmFatture& f = apri();
    // No search has been made, so there is no list to print: no viewer opens and no job is
    // prepared.
    f.StampaElenco();
    EXPECT_EQ(f.visore(), nullptr);
    EXPECT_FALSE(f.LavoroElenco());

    f.findChild<ucoData*>(u"txtDataAl"_s)->Text(u"31/03/2025"_s);
    // The lower bound removes document 4 and the date removes document 7, which leaves 5 and 6.
    f.findChild<QLineEdit*>(u"txtNumReg"_s)->setText(u"5"_s);
    trova();
    f.StampaElenco();
    ASSERT_NE(f.visore(), nullptr) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(f.visore()->windowTitle(), u"Elenco fatture"_s);
    // Each filter adds a blank and its own words, hence the blank at the start.
    EXPECT_EQ(f.LavoroElenco()->parametri.at(u"Sottotitolo"_s).toString(), u" Al 31/03/2025 Dal num. 5"_s);
    QString testo = pdf(u"invoices_window/tests/attesi/ElencoFatture.txt"_s);
    EXPECT_TRUE(testo.contains(u"Al 31/03/2025 Dal num. 5"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Nota di credito"_s));
    EXPECT_FALSE(testo.contains(u"70,00"_s));      // after the date
    EXPECT_TRUE(testo.contains(u"Consulenza"_s));  // the services' totals
    EXPECT_TRUE(testo.contains(u"Rossi \"Bar\" {x} // nota"_s));

    // Credit notes only, one customer: the name prints as typed.
    f.findChild<QComboBox*>(u"cmbTipo"_s)->setCurrentIndex(1);
    // The customer is looked up by code, and the check stops the test if the code is not found, as
    // the list would then not be filtered by customer.
    ASSERT_TRUE(f.findChild<::ucoCliFor*>(u"ucoCliForRicerche"_s)->Cerca(10));
    trova();
    f.StampaElenco();
    ASSERT_NE(f.visore(), nullptr);
    testo = pdf(u"invoices_window/tests/attesi/ElencoNoteDiCredito.txt"_s);
    EXPECT_TRUE(testo.contains(u"Anagrafica: 10 - Rossi \"Bar\" {x} // nota"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Nota di credito"_s));
    // 20,00 is the amount of invoice 5, which the filter on credit notes has removed.
    EXPECT_FALSE(testo.contains(u"20,00"_s));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StampeFatture, SORVANE_BOTH_KINDS, KindName());

}  // namespace
