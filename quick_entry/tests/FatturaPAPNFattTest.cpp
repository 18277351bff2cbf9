// A received e-invoice loaded into the quick entry: contract references, credit
// notes on commitments and on assessments with their non-deductible VAT and VAT
// rows, the split-payment warning by date, a known identifier, and the load refused
// in a closed year from the button and from the e-invoice menu's route.

#include "quick_entry/tests/PNFattProva.h"

#include "common/run/Servizi.h"
#include "common/testing/ServiziDiProva.h"
#include "einvoice/claFPA.h"
#include "journal/claPN.h"

namespace {

using namespace Qt::StringLiterals;

// Fixture for loading received e-invoices into a DocumentoPNFatt. It adds VAT codes and a VAT item
// to what the base fixture prepares. The static helpers build the invoice, the user's choices and
// a readable list of the resulting rows, so a test changes just the fields it is about before it
// calls CaricaFatturaPA.
class FatturaPAPNFatt : public prova::PNFatt {
  protected:
    void SetUp() override {
        prova::PNFatt::SetUp();
        // A skip raised in the base SetUp ends only that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped()) return;
        // Rates are stored in ten-thousandths: 220000 is 22% and 500000 is 50%. Code 2N therefore
        // splits the 22.00 of VAT on 100.00 into 11.00 non-deductible and 11.00 deductible.
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Indetraibile) VALUES "
            u"('22', 'Ordinaria', 220000, 0), ('2N', 'Metà indetraibile', 220000, 500000)"_s);
        // The load puts the deductible VAT row on this item, U 9.9.9. The setting is global, so it
        // must be in place before a load starts.
        claEnte& e = Globale::Ente();
        e.TipoPdcIVAa = u"U"_s;
        e.TitoloPdcIVAa = 9;
        e.CategoriaPdcIVAa = 9;
        e.CapitoloPdcIVAa = 9;
    }
    // One document of 100.00 at 22% on a new commitment (or assessment) of chapter U 1.2.3.
    static void fattura(claFPA& f, const QString& tipoDoc, const QString& lato, const QString& codIva,
                        const QDate& data = QDate(2024, 3, 1)) {
        f.IDFatturaPA = u"IT01234567890_00001"_s;
        // AddNew returns the index that Item takes. Numbering starts at 1, which is how the tests
        // reach the body and its lines again.
        claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
        d.TipoDocumento = tipoDoc;
        d.NumeroDocumento = u"F7"_s;
        d.DataDocumento = data;
        claFPADettaglio& l = d.Dettagli.Item(d.Dettagli.AddNew());
        // The amounts are positive for a credit note too: the load derives the sign of the rows
        // from TipoDocumento and from the side, not from these figures.
        l.PrezzoTotale = Amount::fromUnits(100);
        l.TotaleCalcolato = Amount::fromUnits(122);
        l.AliquotaIVA = Amount::fromUnits(22);
        l.IN_TipoImpAcc = lato;
        l.IN_flNuovo = true;
        l.IN_Conto = u"U 1.2.3.0"_s;
        l.IN_CodIva = codIva;
        // The VAT summary has to agree with the line: 22.00 on 100.00. A test that needs split
        // payment changes Esigibilita to "S" afterwards.
        claFPADettaglioIVA& v = d.DettagliIVA.Item(d.DettagliIVA.AddNew());
        v.ImponibileImporto = Amount::fromUnits(100);
        v.Imposta = Amount::fromUnits(22);
        v.Esigibilita = u"I"_s;
        // Three references, one of them empty and all in mixed case, let a test tell which one is
        // taken: the expected ZB2 is the last one, in capitals.
        for (const char* cig : {"zA1", "", "zB2"})
            d.Contratti.Item(d.Contratti.AddNew()).CIG = QString::fromLatin1(cig);
    }
    // The choices a user would confirm before the load. With iva true the line's row carries the
    // taxable 100.00 and the VAT gets a row of its own; with false the line carries the whole
    // 122.00.
    static ScelteFatturaRicevuta scelte(bool iva = true) {
        ScelteFatturaRicevuta s;
        s.flConferma = true;
        s.Causale = u"COMP"_s;
        s.DataReg = QDate(2024, 3, 10);
        s.FlIva = iva;
        s.Descrizione = u"Fattura F7"_s;
        return s;
    }
    // Turns the top-level rows into texts such as "I 100,00", side first, in grid order, so one
    // list comparison checks number, order, side and sign of the rows together.
    static QStringList importi(DocumentoPNFatt& d) {
        QStringList v;
        for (const GridRow& r : d.ImpAcc.topRows())
            v << r.value(u"TipoImpAcc"_s).toString() + u' ' +
                     GridBuffer::amountOf(r.value(u"ImpegnatoAccertato"_s)).format(2, false);
        return v;
    }
};

TEST_P(FatturaPAPNFatt, CreditNotesVatRowsAndContracts) {
    struct Caso {
        const char* tipoDoc;
        const char* lato;
        QStringList righe;
        Amount totDocFPA;
    };
    const Caso casi[] = {
        // The VAT row is a reversal of the deductible VAT on either side.
        {"TD04", "I", {u"I -100,00"_s, u"I -11,00"_s, u"I -11,00"_s}, Amount::fromUnits(-122)},
        {"TD04", "A", {u"A 100,00"_s, u"A 11,00"_s, u"I -11,00"_s}, Amount::fromUnits(-122)},
        {"TD01", "I", {u"I 100,00"_s, u"I 11,00"_s, u"I 11,00"_s}, Amount::fromUnits(122)},
    };
    for (const Caso& k : casi) {
        claFPA f;
        fattura(f, QString::fromLatin1(k.tipoDoc), QString::fromLatin1(k.lato), u"2N"_s);
        DocumentoPNFatt d;
        ASSERT_TRUE(d.CaricaFatturaPA(f, scelte()));
        EXPECT_EQ(importi(d), k.righe) << k.tipoDoc << k.lato;
        EXPECT_EQ(d.Tot.TotDocFPA, k.totDocFPA) << k.tipoDoc << k.lato;
        EXPECT_EQ(d.NotaCredito, QString::fromLatin1(k.tipoDoc) == u"TD04");
        EXPECT_EQ(d.CIG, u"ZB2"_s);
        EXPECT_EQ(d.NumDoc, u"F7"_s);
        EXPECT_EQ(d.Tot.IDFatturaPA, u"IT01234567890_00001"_s);
    }
    // An identifier already in the journal in another case; a document of no bodies.
    claFPA f;
    fattura(f, u"TD01"_s, u"I"_s, u"22"_s);
    // The flag alone makes the load append an underscore to the identifier. Code 22 has no
    // non-deductible share, so only two rows come out, 100 and 22.
    f.FlIDFatturaEsistente = true;
    DocumentoPNFatt d;
    ASSERT_TRUE(d.CaricaFatturaPA(f, scelte()));
    EXPECT_EQ(d.Tot.IDFatturaPA, u"IT01234567890_00001_"_s);
    EXPECT_EQ(importi(d), (QStringList{u"I 100,00"_s, u"I 22,00"_s}));
    claFPA vuota;
    DocumentoPNFatt e;
    // With no document body the load returns false and must leave the grid empty.
    EXPECT_FALSE(e.CaricaFatturaPA(vuota, scelte()));
    EXPECT_EQ(e.ImpAcc.topRowCount(), 0);
}

// A new line's row takes the cost account that comes with its item, as when the
// user picks the item: the item's own link, else its only linked account; two
// linked accounts give none. The non-deductible VAT row takes the same account and
// the invoice's activity is kept over the account's default.
TEST_P(FatturaPAPNFatt, NewLineRowTakesTheItemsCostAccount) {
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin) VALUES "
        u"(60, 2, 1, 'Altri costi', 'C', 1), (60, 3, 1, 'Costi diversi', 'C', 1)"_s);
    c().exec(u"UPDATE PianoDeiContiEP SET FlMovFin = 1 WHERE Mastro = 60 AND Conto = 1"_s);
    // Activities have to be switched on for the CodSep check further down.
    Globale::Esercizio().GestSep = true;
    struct Caso {
        const char* nome;
        const char* setup;
        const char* conto;
    };
    const Caso casi[] = {
        {"the item's own link", "UPDATE PianoDeiContiF SET Mastro = 60, Conto = 1, Partita = 1", "60.1.1"},
        {"its only linked account",
         "UPDATE PianoDeiContiEP SET Tipo = 'U', Titolo = 1, Categoria = 2, Capitolo = 3, Voce = 0 "
         "WHERE Mastro = 60 AND Conto = 2",
         "60.2.1"},
        {"two linked accounts: none",
         "UPDATE PianoDeiContiEP SET Tipo = 'U', Titolo = 1, Categoria = 2, Capitolo = 3, Voce = 0 "
         "WHERE Mastro = 60 AND Conto = 3",
         "0.0.0"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        c().exec(QString::fromLatin1(k.setup));
        claFPA f;
        fattura(f, u"TD01"_s, u"I"_s, u"2N"_s);
        // The line's activity 2 competes with the document's default 1 set below; the row is
        // expected to keep 2.
        f.Documenti.Item(1).Dettagli.Item(1).IN_Separata = 2;
        DocumentoPNFatt d;
        d.AttivitaDefault = 1;
        ASSERT_TRUE(d.CaricaFatturaPA(f, scelte()));
        const QVector<GridRow> righe = d.ImpAcc.topRows();
        // Guards the indexing below: line, non-deductible VAT and deductible VAT make three rows.
        ASSERT_EQ(righe.size(), 3);
        // The third row is left out because it belongs to the VAT item, not to the line's.
        for (int i = 0; i < 2; ++i) {  // the line's row and its non-deductible VAT
            const GridRow& r = righe[i];
            EXPECT_EQ(QStringLiteral("%1.%2.%3")
                          .arg(r.value(u"Mastro"_s).toInt())
                          .arg(r.value(u"Conto"_s).toInt())
                          .arg(r.value(u"Partita"_s).toInt()),
                      QString::fromLatin1(k.conto))
                << i;
        }
        // Of the expected accounts only "0.0.0" starts with a zero, so the activity is checked
        // only where an account was found.
        if (*k.conto != '0') {
            EXPECT_EQ(righe[0].value(u"CodSep"_s).toInt(), 2);
        }
        // Clears the item's own link, which would otherwise win over the linked accounts of the
        // next case. The links held in PianoDeiContiEP stay on purpose.
        c().exec(u"UPDATE PianoDeiContiF SET Mastro = NULL, Conto = NULL, Partita = NULL"_s);
    }
}

// The rows the load adds on its own (VAT, withholding, split payment) take the
// cost account that comes with their item, as the line rows do: without it each
// new row stops the save with "conto economico/patrimoniale non selezionato".
TEST_P(FatturaPAPNFatt, AutomaticRowsTakeTheirItemsCostAccount) {
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin) VALUES "
        u"(25, 1, 1, 'Erario c/IVA', 'A', 1), (26, 1, 1, 'Erario c/ritenute', 'P', 1), "
        u"(27, 1, 1, 'Erario c/split', 'P', 1)"_s);
    c().exec(u"UPDATE PianoDeiContiEP SET FlMovFin = 1 WHERE Mastro = 60 AND Conto = 1"_s);
    // One item for each automatic row, each with a different account, so a row that took its
    // neighbour's account would show up: VAT 25.1.1, withholding 26.1.1, split payment 27.1.1.
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura, Mastro, "
        u"Conto, Partita) VALUES ('U', 9, 9, 9, 0, 'IVA acquisti', 'D', 25, 1, 1), "
        u"('E', 9, 1, 1, 0, 'Ritenute', 'D', 26, 1, 1), ('E', 9, 2, 1, 0, 'Split payment', 'D', 27, 1, 1)"_s);
    c().exec(
        u"UPDATE PianoDeiContiF SET Mastro = 60, Conto = 1, Partita = 1 WHERE Tipo = 'U' AND Titolo = 1"_s);
    parametro(u"SplitPayment"_s, u"E 9.2.1.0"_s);
    claFPA f;
    fattura(f, u"TD01"_s, u"I"_s, u"22"_s);
    claFPADocumento& doc = f.Documenti.Item(1);
    // "S" marks the VAT as split payment, which adds an assessment for the same 22.00.
    doc.DettagliIVA.Item(1).Esigibilita = u"S"_s;
    // 20% of the taxable 100.00.
    doc.RA_ImportoRitenuta = Amount::fromUnits(20);
    doc.RA_AliquotaRitenuta = Amount::fromUnits(20);
    DocumentoPNFatt d;
    // The withholding item is read from the document, so it has to be set before the load.
    d.ContoRitenuta.Tipo = u"E"_s;
    d.ContoRitenuta.Titolo = 9;
    d.ContoRitenuta.Categoria = 1;
    d.ContoRitenuta.Capitolo = 1;
    ASSERT_TRUE(d.CaricaFatturaPA(f, scelte())) << prompt_->last().toStdString();
    QStringList righe;
    for (GridRow r : d.ImpAcc.topRows()) {
        // The mark on the amount is empty for the line and VAT rows, hence the two spaces in "I
        // 60.1.1"; withholding carries RA and split payment SP.
        righe << QStringLiteral("%1 %2 %3.%4.%5 %6")
                     .arg(r.value(u"TipoImpAcc"_s).toString(),
                          r.mark(u"ImpegnatoAccertato"_s, u"Tipo"_s).toString())
                     .arg(r.value(u"Mastro"_s).toInt())
                     .arg(r.value(u"Conto"_s).toInt())
                     .arg(r.value(u"Partita"_s).toInt())
                     .arg(GridBuffer::amountOf(r.value(u"ImpegnatoAccertato"_s)).format(2, false));
        bool annulla = false;
        // Looks for this one message only; the check may still return a different one without
        // failing the test.
        EXPECT_FALSE(d.ControllaRigaImpAcc(r, annulla).contains(u"conto economico/patrimoniale"_s))
            << righe.last().toStdString();
    }
    EXPECT_EQ(righe, (QStringList{u"I  60.1.1 100,00"_s, u"I  25.1.1 22,00"_s, u"A RA 26.1.1 20,00"_s,
                                  u"A SP 27.1.1 22,00"_s}));
}

TEST_P(FatturaPAPNFatt, SplitPaymentWarningByDateWithWithholding) {
    const QString avviso =
        u"Attenzione, il documento contiene importi IVA con esigibilità non coerente con la scissione dei "
        u"pagamenti (split payment)!"_s;
    // The two dates sit on either side of the limit. With withholding and VAT marked "I", the
    // warning is due up to 13 July 2018 and no longer from the 14th.
    for (const auto& [data, atteso] : {std::pair(QDate(2018, 7, 13), true), {QDate(2018, 7, 14), false}}) {
        claFPA f;
        fattura(f, u"TD01"_s, u"I"_s, u"22"_s, data);
        f.Documenti.Item(1).RA_ImportoRitenuta = Amount::fromUnits(20);
        // Texts pile up in the prompt, so the warning of the first date would be found again for
        // the second.
        prompt_->clear();
        // The outcome of the load is left out on purpose: only the warning and the withholding
        // flag matter here.
        DocumentoPNFatt d;
        (void)d.CaricaFatturaPA(f, scelte(false));
        EXPECT_EQ(prompt_->texts().contains(avviso), atteso) << data.toString().toStdString();
        EXPECT_TRUE(d.Tot.FlRitenuta);
    }
}

TEST_P(FatturaPAPNFatt, ClosedYearRefusedFromTheButtonAndFromTheMenuRoute) {
    auto servizi = std::make_shared<testing_servizi::FatturaElettronica>();
    // Counts how often the choices are asked for. The name hides the fixture's scelte() inside
    // this test, hence the qualified call in the lambda.
    int scelte = 0;
    servizi->cerca = [](claFPA& f) {
        f.FatturaPA_Passiva.NomeFile = u"/tmp/f.xml"_s;
        return true;
    };
    servizi->scelta = [&](claFPA&, const ImpostazioniFatturaRicevuta& i) {
        ++scelte;
        EXPECT_EQ(i.Procedura, u"mnuPNFatt"_s);
        return std::optional<ScelteFatturaRicevuta>(FatturaPAPNFatt::scelte());
    };
    // The fake service is in use for the life of this object, which must cover both routes.
    Servizi::InUso<ServiziFatturaElettronica> uso(servizi);
    RegistraFinestraPrimaNotaRapida();
    // The window's service can be looked up only once the line above has registered it.
    ServiziFinestraPrimaNotaRapida* s = Servizi::di<ServiziFinestraPrimaNotaRapida>();
    ASSERT_NE(s, nullptr);
    const QString chiuso = u"Questa procedura non può essere eseguita su un esercizio chiuso!"_s;

    Globale::Esercizio().Stato = u"C"_s;
    frmPNFatt& f = finestra();
    f.FatturaPA();
    EXPECT_EQ(prompt_->last(), chiuso);
    claFPA fpa;
    fattura(fpa, u"TD01"_s, u"I"_s, u"22"_s);
    fpa.FatturaPA_Passiva.NomeFile = u"/tmp/f.xml"_s;
    // Without this the refusal of the button would still be the last text and the menu route would
    // pass unproved.
    prompt_->clear();
    s->FatturaPA(fpa);
    EXPECT_EQ(prompt_->last(), chiuso);
    // Both routes must refuse before they ask for the choices, and the window must not enter an
    // editing state.
    EXPECT_EQ(scelte, 0);
    EXPECT_EQ(f.modo(), frmPNFatt::Modo::Inattivo);

    // An open year: the menu's route opens the window on the invoice.
    Globale::Esercizio().Stato = u"A"_s;
    prompt_->clear();
    s->FatturaPA(fpa);
    EXPECT_EQ(scelte, 1);
    frmPNFatt* aperta = nullptr;
    // The menu route opens a window of its own and returns no pointer to it, so it is searched for
    // among the visible top-level windows, leaving out the fixture's.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmPNFatt*>(w); p && p != &f && p->isVisible()) aperta = p;
    ASSERT_NE(aperta, nullptr);
    EXPECT_EQ(aperta->modo(), frmPNFatt::Modo::Inserimento);
    EXPECT_EQ(aperta->documento().NumDoc, u"F7"_s);
    EXPECT_EQ(aperta->documento().ImpAcc.topRowCount(), 2);
    // With the attribute off, closing cannot delete the window as well, so the explicit delete is
    // the only one.
    aperta->setAttribute(Qt::WA_DeleteOnClose, false);
    delete aperta;
}

// After the save: the received file kept, then for an invoice of the e-invoicing
// service not archived yet the entry's references sent, after the question.
TEST_P(FatturaPAPNFatt, ReferencesSentAfterTheSave) {
    // risposta holds no value where the question must not appear; an empty protInviato means the
    // service must not be called.
    struct Caso {
        const char* nome;
        bool servizio;
        const char* stato;
        std::optional<Answer> risposta;
        const char* numProt;  // the invoice's protocol before the call
        bool riuscito;
        const char* protInviato;  // empty: nothing sent
    };
    const Caso casi[] = {
        {"file chosen by hand: kept, nothing asked", false, "0", std::nullopt, "", true, ""},
        {"already archived: kept, nothing asked", true, "1", std::nullopt, "", true, ""},
        {"No to the question: nothing sent", true, "0", Answer::No, "", true, ""},
        {"no protocol: the document's own", true, "0", Answer::Yes, "", true, "P/9"},
        {"its protocol kept; the service fails", true, "0", Answer::Yes, "44", false, "44"},
    };
    const QString domanda =
        u"Vuoi aggiornare i riferimenti della registrazione contabile per la conservazione sostitutiva?"_s;
    const QString errore = u"Attenzione, aggiornamento riferimenti contabili non riuscito!"_s;
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        prompt_->clear();
        auto servizi = std::make_shared<testing_servizi::FatturaElettronica>();
        int salvate = 0;
        std::optional<claFPAPAssiva> inviato;
        servizi->salva = [&](claFPA&) { return ++salvate > 0; };
        servizi->protocollo = [&](claFPA& f) {
            // A copy taken at the moment of the call, so the checks see what was sent and not what
            // the invoice holds later.
            inviato = f.FatturaPA_Passiva;
            return k.riuscito;
        };
        Servizi::InUso<ServiziFatturaElettronica> uso(servizi);
        claFPA fpa;
        fattura(fpa, u"TD01"_s, u"I"_s, u"22"_s);
        fpa.Documenti.Item(1).IN_DataProt = QDate(2024, 3, 11);
        fpa.flFatturaPA_WS = k.servizio;
        fpa.FatturaPA_Passiva.StatoArchiviazione = QString::fromLatin1(k.stato);
        fpa.FatturaPA_Passiva.NumProt = QString::fromLatin1(k.numProt);
        // The answer has to be queued before the call that asks the question.
        if (k.risposta) prompt_->answer(*k.risposta);
        DocumentoPNFatt d;
        d.NumProtFat = u"P/9"_s;
        claPN pn;
        pn.Testa().NumReg = 17;
        pn.Testa().DataReg = QDate(2024, 3, 10);
        d.AggiornaRiferimentiFPA(pn, fpa);
        // The file is kept once in each case, even when the user says No or the service fails.
        EXPECT_EQ(salvate, 1);
        EXPECT_EQ(prompt_->texts().contains(domanda), k.risposta.has_value());
        // Compares the first character with the terminator, which tests for an empty string.
        EXPECT_EQ(inviato.has_value(), *k.protInviato != 0);
        if (inviato) {
            // The number is sent with a prefix: entry 17 becomes PN17.
            EXPECT_EQ(inviato->NumReg, u"PN17"_s);
            EXPECT_EQ(inviato->DataReg, QDate(2024, 3, 10));
            EXPECT_EQ(inviato->NumProt, QString::fromLatin1(k.protInviato));
            // The document's protocol date comes only with its protocol.
            EXPECT_EQ(inviato->DataProt, *k.numProt ? QDate() : QDate(2024, 3, 11));
        }
        EXPECT_EQ(prompt_->texts().contains(errore), !k.riuscito);
    }
}

// A line that liquidates an existing commitment row takes its own amount to
// liquidate (the taxable amount with VAT registration, the total without), not
// the commitment's open amount plus the line's.
TEST_P(FatturaPAPNFatt, ALineOnAnExistingCommitmentLiquidatesItsOwnAmount) {
    c().exec(u"INSERT INTO Impegni (Anno, NumReg, Descrizione, CliFor) VALUES (2024, 7, 'Fornitura', 1)"_s);
    // Stored in ten-thousandths: 12200000 is 1220.00, the same amount as in the map below.
    c().exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"Impegnato) VALUES (2024, 7, 1, 'U', 1, 2, 3, 0, 12200000)"_s);
    // Stands for the row a user picks in the commitment search; its values repeat those inserted
    // above.
    const QVariantMap scelta{{u"NumReg"_s, 7},
                             {u"Progressivo"_s, 1},
                             {u"Tipo"_s, u"U"_s},
                             {u"Titolo"_s, 1},
                             {u"Categoria"_s, 2},
                             {u"Capitolo"_s, 3},
                             {u"Voce"_s, 0},
                             {u"CliFor"_s, 1},
                             {u"DataReg"_s, QDate(2024, 2, 1)},
                             {u"Descrizione"_s, u"Fornitura"_s},
                             {u"ImpegnatoAccertato"_s, QVariant::fromValue(Amount::fromUnits(1220))},
                             {u"LiquidatoRegistrato"_s, QVariant::fromValue(Amount())},
                             {u"PagatoRiscosso"_s, QVariant::fromValue(Amount())}};
    for (const auto& [iva, atteso] : {std::pair{true, 100}, std::pair{false, 122}}) {
        SCOPED_TRACE(iva ? "with VAT registration" : "without");
        claFPA f;
        fattura(f, u"TD01"_s, u"I"_s, u"22"_s);
        claFPADettaglio& l = f.Documenti.Item(1).Dettagli.Item(1);
        l.IN_flNuovo = false;
        l.IN_ImpAcc = u"DL1"_s;
        l.IN_Ricerca = scelta;
        DocumentoPNFatt d;
        ASSERT_TRUE(d.CaricaFatturaPA(f, scelte(iva)));
        const GridRow r = d.ImpAcc.topRow(0);
        EXPECT_EQ(r.value(u"ImpAcc"_s).toInt(), 7);
        EXPECT_EQ(GridBuffer::amountOf(r.value(u"ImpegnatoAccertato"_s)), Amount::fromUnits(1220));
        // Adding the line to the open 1220.00 would give 1320.00 or 1342.00; the line's own 100.00
        // or 122.00 is expected, and the commitment's amount stays as it was.
        EXPECT_EQ(GridBuffer::amountOf(r.value(u"DaLiquidareRegistrare"_s)), Amount::fromUnits(atteso));
    }
}

// Each test runs once per kind of database, file and server.
INSTANTIATE_TEST_SUITE_P(Kinds, FatturaPAPNFatt, ::testing::Values(DbKind::File, DbKind::Server), KindName());

}  // namespace
