// The payment-order block of the XML order flow on both kinds: withholding links
// with collection orders, bank data, CIG and CUP in the description, dates and
// expenses, the beneficiary's address question; every flow read back and
// checked against the shipped schema.

#include "treasury/tests/FlussoProva.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Each test fills list 1/0/12 of a fresh entity, generates the flow and checks nodes by XPath.
// Expected values follow from the party, order and parameter rows that the base fixture and the
// test insert, so a changed default there can move them.
class FlussoMandati : public prova::FlussoProva {
  protected:
    // Payment order num of the list, with its collection order rev.
    Ordine mandato(int num, const QString& totale, QVariant tipPag = 1) {
        // Builds the values without storing them: the caller adjusts the fields and passes the
        // result to ordine(). Fields not set here keep their defaults, so the order belongs to
        // party 1504 and list 12.
        Ordine o;
        o.tabella = u"Mandati"_s;
        o.num = num;
        o.totale = totale;
        o.tipPag = tipPag;
        o.descrizione = u"Fornitura"_s;
        return o;
    }
    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failed generation it therefore still goes on to read the file, and verifica() adds
    // its own failure.
    prova::FlussoLetto genera(claOI& oi) {
        EXPECT_TRUE(generaDistinta(oi))
            << prompt->texts().join(u'|').toStdString() << finestra.join(u'|').toStdString();
        // The path depends on the identifier left in oi by the run, so it is built after
        // generating.
        prova::FlussoLetto f(file(oi));
        EXPECT_EQ(f.verifica(), QString());
        return f;
    }
};

// Two linked orders share one amount: the smaller is settled by compensation and the larger stays
// in cash and names the other. The link is stored on the payment order in both cases; the totals
// decide which side shows it in the file.
TEST_P(FlussoMandati, RitenuteECompensazioni) {
    Ordine m = mandato(7, u"1000"_s);
    // Links by number to a collection order that is added two lines below.
    m.reversale = 5;
    ordine(m);
    ordine({.num = 5, .totale = u"200"_s});
    claOI oi;
    {
        // 1000 against 200: the payment order is the larger, so it stays CASSA and lists a
        // withholding of 200.00, while the collection order becomes a stamp-exempt COMPENSAZIONE
        // without a mandato_associato node.
        const prova::FlussoLetto f = genera(oi);
        const QString r = u"//reversale/informazioni_versante"_s,
                      b = u"//mandato/informazioni_beneficiario"_s;
        EXPECT_EQ(f.uno(r + u"/tipo_riscossione"_s), u"COMPENSAZIONE"_s);
        EXPECT_EQ(f.uno(r + u"/bollo/assoggettamento_bollo"_s), u"ESENTE BOLLO"_s);
        EXPECT_EQ(f.uno(r + u"/bollo/causale_esenzione_bollo"_s), u"RITENUTE ASSOCIATE A MANDATI"_s);
        EXPECT_EQ(f.conta(r + u"/mandato_associato"_s), 0);
        EXPECT_EQ(f.uno(b + u"/tipo_pagamento"_s), u"CASSA"_s);
        EXPECT_EQ(f.uno(b + u"/ritenute/importo_ritenute"_s), u"200.00"_s);
        EXPECT_EQ(f.uno(b + u"/ritenute/numero_reversale"_s), u"5"_s);
        EXPECT_EQ(f.uno(b + u"/ritenute/progressivo_versante"_s), u"1"_s);
        // Collection orders come before payment orders.
        EXPECT_EQ(f.conta(u"/flusso_ordinativi/reversale[following-sibling::mandato]"_s), 1);
    }

    // The collection order the greater: the payment order compensates.
    c().exec(u"UPDATE Reversali SET Totale = ? WHERE NumReg = 5"_s,
             {QVariant::fromValue(Amount::fromUnits(1200))});
    prompt->answer(Answer::Yes);  // the file of the first flow is replaced
    {
        // Now 1200 against 1000, so the roles swap: the payment order compensates and loses its
        // ritenute node, and the collection order names payment order 7 instead.
        const prova::FlussoLetto f = genera(oi);
        const QString r = u"//reversale/informazioni_versante"_s,
                      b = u"//mandato/informazioni_beneficiario"_s;
        EXPECT_EQ(f.uno(b + u"/tipo_pagamento"_s), u"COMPENSAZIONE"_s);
        EXPECT_EQ(f.uno(b + u"/bollo/causale_esenzione_bollo"_s), u"RITENUTE ASSOCIATE A REVERSALI"_s);
        EXPECT_EQ(f.conta(b + u"/ritenute"_s), 0);
        EXPECT_EQ(f.uno(r + u"/tipo_riscossione"_s), u"CASSA"_s);
        EXPECT_EQ(f.uno(r + u"/mandato_associato/numero_mandato"_s), u"7"_s);
        EXPECT_EQ(f.uno(r + u"/mandato_associato/progressivo_beneficiario"_s), u"1"_s);
    }

    // A rectifying flow of the payment order alone.
    c().exec(u"UPDATE Reversali SET Totale = ? WHERE NumReg = 5"_s,
             {QVariant::fromValue(Amount::fromUnits(200))});
    // The window's texts pile up over the test, so the list is emptied for value(0) to be the
    // message of the next run.
    finestra.clear();
    // The flow holds order 7 alone, so its linked collection order 5 is missing from it and the
    // generation is refused.
    EXPECT_FALSE(oi.GeneraFlusso(claOI::Mandato, 1, 0, 7, claOI::Variazione));
    EXPECT_EQ(finestra.value(0),
              u"Il Mandato 7 è collegato alla Reversale 5 che non è presente nel flusso!\r\n"
              u"Riferimento inesistente alla Reversale collegata al Mandato 7!\r\n"
              u"\r\n... Generazione annullata!"_s);
    // A refused flow must leave no mark on the order, or the order would look as if the variation
    // had been sent.
    EXPECT_FALSE(tagOI(u"Mandati"_s, 7).contains(u"VARIAZIONE"_s));

    // The payment order in another list: no file.
    distinta(1, 0, 13);
    // Only the payment order moves to list 13. Collection order 5 stays in list 12, so the link
    // now crosses two lists.
    c().exec(u"UPDATE Mandati SET Distinta = 13 WHERE NumReg = 7"_s);
    finestra.clear();
    // Earlier flows have already run on this order, so the check is that the mark stays the same,
    // not that it is empty.
    const QString vecchio = tagOI(u"Reversali"_s, 5);
    EXPECT_FALSE(generaDistinta(oi));
    EXPECT_EQ(finestra.value(0),
              u"La Reversale 5 è collegata al Mandato 7 che è presente in un'altra Distinta!\r\n"
              u"\r\n... Generazione annullata!"_s);
    EXPECT_EQ(tagOI(u"Reversali"_s, 5), vecchio);
}

// 101 linked pairs, one past a hundred: payment order 1000 + i withholds through collection order
// i, 10 out of 100 each. The last pair, 1101 with 101, is also checked by number, because the
// count alone would not notice links attached to the wrong order.
TEST_P(FlussoMandati, PiuDiCentoRitenute) {
    for (int i = 1; i <= 101; ++i) {
        Ordine m = mandato(1000 + i, u"100"_s);
        m.reversale = i;
        ordine(m);
        ordine({.num = i, .totale = u"10"_s});
    }
    claOI oi;
    const prova::FlussoLetto f = genera(oi);
    EXPECT_EQ(f.conta(u"//mandato/informazioni_beneficiario/ritenute"_s), 101);
    EXPECT_EQ(f.uno(u"//mandato[numero_mandato=1101]//ritenute/numero_reversale"_s), u"101"_s);
}

TEST_P(FlussoMandati, DatiBancari) {
    // The IBAN splits as IT, 60, X, 05428, 11101, 000000123456: country, control digits, CIN, ABI,
    // CAB and account, the pieces expected below. Party 1506 differs just in the CIN, Y for X.
    anagrafica(1505, u"Banca giusta"_s, u"RM"_s, {}, u"IT60X0542811101000000123456"_s);
    anagrafica(1506, u"Cin sbagliato"_s, u"RM"_s, {}, u"IT60Y0542811101000000123456"_s);
    c().exec(u"UPDATE CliFor SET Banca = 'Banca Popolare', BicSwift = 'BPPIITRRXXX' WHERE Codice = 1505"_s);
    // Type 2 has the flag BO in TabTipPag and is expected to give a piazzatura block; type 4 (SE),
    // used next, gives sepa_credit_transfer.
    Ordine bo = mandato(7, u"10"_s, 2);
    bo.cliFor = 1505;
    ordine(bo);
    Ordine se = mandato(37, u"10"_s, 4);
    se.cliFor = 1505;
    // TagOI holds KEY=value lines ended by CR LF. Here ICP supplies the category purpose code.
    se.tagOI = u"ICP=SALA\r\n"_s;
    ordine(se);
    Ordine se2 = mandato(38, u"10"_s, 4);
    se2.cliFor = 1505;
    // ICP=OTHR must give no category purpose node, unlike SALA above. CRE names party 1504 as
    // effective creditor, which also replaces 1505 at the end of the end-to-end identifier.
    se2.tagOI = u"ICP=OTHR\r\nCRE=1504\r\n"_s;
    ordine(se2);
    Ordine ap = mandato(39, u"10"_s, 5);
    ap.cliFor = 1505;
    // Although a DDX text is given, the external reference expected for this order is the account
    // number taken from the party's IBAN.
    ap.tagOI = u"DDX=Altro riferimento\r\n"_s;
    ordine(ap);
    // The beneficiary's code is 1505; the end-to-end identifier names the beneficiary
    // (order 37) or the effective creditor (order 38).
    claOI oi;
    const prova::FlussoLetto f = genera(oi);
    const auto b = [](int n) { return u"//mandato[numero_mandato=%1]/informazioni_beneficiario"_s.arg(n); };
    const QString p = b(7) + u"/piazzatura/"_s;
    EXPECT_EQ(f.uno(p + u"abi_beneficiario"_s), u"05428"_s);
    EXPECT_EQ(f.uno(p + u"cab_beneficiario"_s), u"11101"_s);
    EXPECT_EQ(f.uno(p + u"numero_conto_corrente_beneficiario"_s), u"000000123456"_s);
    EXPECT_EQ(f.uno(p + u"caratteri_controllo"_s), u"60"_s);
    EXPECT_EQ(f.uno(p + u"codice_cin"_s), u"X"_s);
    EXPECT_EQ(f.uno(p + u"codice_paese"_s), u"IT"_s);
    EXPECT_EQ(f.uno(p + u"denominazione_banca_destinataria"_s), u"Banca Popolare"_s);
    EXPECT_EQ(f.uno(b(37) + u"/sepa_credit_transfer/iban"_s), u"IT60X0542811101000000123456"_s);
    EXPECT_EQ(f.uno(b(37) + u"/sepa_credit_transfer/bic"_s), u"BPPIITRRXXX"_s);
    // Built as year, order number and party code: 2025, 37, 1505.
    EXPECT_EQ(f.uno(b(37) + u"/sepa_credit_transfer/identificativo_end_to_end"_s), u"2025-37-1505"_s);
    EXPECT_EQ(f.uno(b(37) + u"/sepa_credit_transfer/identificativo_category_purpose/code"_s), u"SALA"_s);
    EXPECT_EQ(f.uno(b(38) + u"/sepa_credit_transfer/identificativo_end_to_end"_s), u"2025-38-1504"_s);
    EXPECT_EQ(f.conta(b(38) + u"//identificativo_category_purpose"_s), 0);
    EXPECT_EQ(f.uno(b(38) + u"/creditore_effettivo/anagrafica_creditore_effettivo"_s), u"Rossi Srl"_s);
    // Party 1504 is stored with a NULL IdPaese, so IT is what the flow writes when no country is
    // given.
    EXPECT_EQ(f.uno(b(38) + u"/creditore_effettivo/stato_creditore_effettivo"_s), u"IT"_s);
    EXPECT_EQ(f.uno(b(39) + u"/informazioni_aggiuntive/riferimento_documento_esterno"_s), u"000000123456"_s);
    EXPECT_EQ(f.conta(b(39) + u"/piazzatura"_s), 0);

    // A wrong CIN: the order's finding, never a guessed account.
    ordine([&] {
        // Added after the valid flow: this one order is enough to stop the whole list, though the
        // other four orders are unchanged.
        Ordine o = mandato(40, u"10"_s, 2);
        o.cliFor = 1506;
        return o;
    }());
    finestra.clear();
    EXPECT_FALSE(generaDistinta(oi));
    EXPECT_EQ(finestra.value(0),
              u"Codice IBAN non inserito o errato sull'anagrafica relativa al Mandato 40!\r\n"
              u"\r\n... Generazione annullata!"_s);
}

// Covers where the CIG in the description comes from, how the value date is written and what the
// expense codes become. The three orders share a commitment, so the differences come from the
// orders' own fields and from order 9's journal entries.
TEST_P(FlussoMandati, CausaleDateESpese) {
    c().exec(u"INSERT INTO Impegni (Anno, NumReg, DataReg, CIG) VALUES (2025, 3, ?, '1234567ABC')"_s,
             {QDate(2025, 1, 10)});
    Ordine a = mandato(7, u"10"_s);
    a.codSpese = u"1"_s;
    ordine(a);
    Ordine b = mandato(8, u"10"_s);
    // The text already mentions a CIG, in lower case, so the commitment's CIG is not put in front.
    // The accented letter is dropped in the file, leaving "cig gi scritto".
    b.descrizione = u"cig già scritto"_s;
    b.dataVal = QDate(2025, 3, 31);
    b.codSpese = u"3"_s;
    ordine(b);
    ordine(mandato(9, u"10"_s));
    for (int n : {7, 8, 9})
        c().exec(
            u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, AnnoI, Impegno, ProgressivoI, Importo) "
            u"VALUES (2025, 1, ?, 2025, 3, 1, ?)"_s,
            {n, QVariant::fromValue(Amount::fromUnits(10))});
    // Order 9's rows were liquidated by two journal entries of different CIGs: the
    // entries' CIG comes before the commitment's, the first in CIG order is kept
    // and the second is a warning.
    for (auto [pn, cig] : {std::pair{41, "7654321BBB"}, {40, "7654321AAA"}}) {
        // Entry 41 with the higher CIG goes in first, so taking the rows as inserted would give
        // 7654321BBB, not the expected 7654321AAA.
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, CIG) VALUES (2025, ?, ?)"_s,
                 {pn, QString::fromLatin1(cig)});
        c().exec(
            u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, AnnoPN, NumRegPN, Importo) VALUES (2025, 1, 9, "
            u"2025, ?, ?)"_s,
            {pn, QVariant::fromValue(Amount::fromUnits(5))});
    }
    claOI oi;
    {
        const prova::FlussoLetto f = genera(oi);
        EXPECT_EQ(f.uno(u"//mandato[numero_mandato=9]/informazioni_beneficiario/causale"_s),
                  u"CIG7654321AAA Fornitura"_s);
        // Other messages are shown in the same run, so the warning is counted by its exact text;
        // it must come once for the order, not once per row.
        int avvisi = 0;
        for (const auto& m : prompt->shown())
            if (m.text ==
                u"Attenzione, dati non corretti: sono stati inseriti più CIG sullo stesso Mandato n. 9"_s)
                ++avvisi;
        EXPECT_EQ(avvisi, 1);
        const auto b = [](int n) {
            return u"//mandato[numero_mandato=%1]/informazioni_beneficiario"_s.arg(n);
        };
        EXPECT_EQ(f.uno(b(7) + u"/causale"_s), u"CIG1234567ABC Fornitura"_s);
        EXPECT_EQ(f.uno(b(8) + u"/causale"_s), u"cig gi scritto"_s);
        // Counts cannot be negative, so a sum of 0 means that neither date is written when the
        // order has no value date.
        EXPECT_EQ(
            f.conta(b(7) + u"/data_esecuzione_pagamento"_s) + f.conta(b(7) + u"/data_scadenza_pagamento"_s),
            0);
        EXPECT_EQ(f.uno(b(8) + u"/data_esecuzione_pagamento"_s), u"2025-03-31"_s);
        EXPECT_EQ(f.uno(b(7) + u"/spese/soggetto_destinatario_delle_spese"_s), u"ESENTE"_s);
        EXPECT_EQ(f.uno(b(7) + u"/spese/causale_esenzione_spese"_s), u"."_s);
        EXPECT_EQ(f.uno(b(8) + u"/spese/soggetto_destinatario_delle_spese"_s), u"A CARICO BENEFICIARIO"_s);
        EXPECT_EQ(f.conta(b(8) + u"/spese/causale_esenzione_spese"_s), 0);
    }
    // The option DataScadenza writes the value date as the due date.
    parametro(u"OI"_s, u"S"_s, u"<DataScadenza>"_s);
    // The CIG warning comes up again before the question about the existing file, so its answer is
    // queued first.
    prompt->answer(Answer::Ok);  // order 9's second CIG
    prompt->answer(Answer::Yes);
    const prova::FlussoLetto f = genera(oi);
    EXPECT_EQ(f.uno(u"//mandato[numero_mandato=8]//data_scadenza_pagamento"_s), u"2025-03-31"_s);
}

TEST_P(FlussoMandati, RecapitoIncompletoDal5Ottobre2025) {
    // The empty last argument is stored as a NULL CAP, the one gap in an otherwise complete
    // address.
    anagrafica(1507, u"Rossi Srl"_s, u"RM"_s, {}, u"IT60X0542811101000000123456"_s, QString());
    Ordine bo = mandato(7, u"10"_s, 2);
    bo.cliFor = 1507;
    ordine(bo);
    claOI oi;
    // The clock is set to the last day without the question. The next run is dated 5 October at an
    // earlier hour, so it is the date that makes the difference.
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 10, 4), QTime(12, 0))));
    genera(oi);
    EXPECT_EQ(prompt->shown().size(), 1u);  // only "Creato il file ..."

    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 10, 5), QTime(8, 0))));
    const QString domanda =
        u"Il recapito del beneficiario Rossi Srl non è completo per il Mandato 7!\r\n"
        u"Verificare la presenza dei seguenti dati: indirizzo, località, CAP, provincia, [codice nazione] se "
        u"estero."
        u"\r\n\r\nLa tesoreria protrebbe rifiutare il pagamento. Continuo?"_s;
    prompt->clear();
    // Refusing stops the flow, and the window then gets the same finding without the question,
    // closed by the cancellation line.
    prompt->answer(Answer::No);
    EXPECT_FALSE(generaDistinta(oi));
    EXPECT_EQ(prompt->texts(), QStringList{domanda});
    EXPECT_EQ(
        finestra.value(0),
        u"Il recapito del beneficiario Rossi Srl non è completo per il Mandato 7!\r\n"
        u"Verificare la presenza dei seguenti dati: indirizzo, località, CAP, provincia, [codice nazione] se "
        u"estero.\r\n\r\n... Generazione annullata!"_s);
    prompt->clear();
    // The file written on 4 October is still there, because the refused run did not replace it,
    // hence the second answer.
    prompt->answer(Answer::Yes).answer(Answer::Yes);  // the question, then replacing the file
    EXPECT_TRUE(generaDistinta(oi));
    EXPECT_EQ(prompt->texts().value(0), domanda);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlussoMandati, SORVANE_BOTH_KINDS, KindName());

}  // namespace
