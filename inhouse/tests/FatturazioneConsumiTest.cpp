// The usage billing: the contract look-ups, the elaboration of the provider's
// usage rows into the work table and the invoices made from it. The
// transaction check of the fixture is on: every box comes before or after the
// run's transaction.

#include "common/db/TabelleLavoro.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/tests/InternaProva.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// It lies in the working year, 2025. The elaboration refuses a registration date of another year,
// as one of the cases below shows.
const QDate kDataReg(2025, 3, 1);

// The tests follow the two steps of usage billing. Usage rows and contracts are turned into
// TmpFattNamirial by the elaboration, then the lines not excluded become invoices and the outcome
// is stamped back on the usage rows. The helpers write the input of the first step and read the
// results of either.
class Consumi : public InternaKinds {
  protected:
    void SetUp() override {
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('22', 'IVA 22', ?, 'N')"_s,
            {QVariant::fromValue(Amount::fromUnits(22))});
        c().exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('RD', 'Rimessa diretta')"_s);
        c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, CodFat) VALUES (3, 'Vendite PA', '')"_s);
        // DatiFPA decides how a service is matched: the T inside VPA meets the TipoRiga of the
        // usage rows, and the category inside S100 supplies the first word of the text written to
        // DatiXml.
        for (auto [codice, tipo, dati] : {std::tuple{"CFPA", "F", ""},
                                          {"VPA", "G", "<TipoRigaFN>T</TipoRigaFN>"},
                                          {"S100", "1", "<Categoria>Dravenz</Categoria>"}})
            db::RecordWriter(c(), u"TabPrestazioni"_s)
                .set(u"Codice"_s, QString::fromLatin1(codice))
                .set(u"Descrizione"_s, QString::fromLatin1(codice))
                .set(u"TipoPrestazione"_s, QString::fromLatin1(tipo))
                .set(u"CodIVA"_s, u"22"_s)
                .set(u"DatiFPA"_s, QString::fromLatin1(dati))
                .insert();
    }
    // A customer ready to be invoiced, with its fiscal code and VAT number.
    void cliente(int codice, const QString& cf, const QString& piva = {}, const QString& codPag = u"RD"_s) {
        // The base helper inserts the row that the update then completes, so it has to come first.
        // The town set here later appears at the end of the federation's invoice text.
        InternaKinds::cliente(codice);
        c().exec(
            u"UPDATE CliFor SET CodFisc = ?, PIVA = ?, CodPag = ?, CodiceUfficioFPA = 'UF1', "
            "Localita = 'Roma' WHERE Codice = ?"_s,
            {cf, piva, codPag, codice});
    }
    // The contract runs from 2024 to 2026 and so covers the registration date and the usage months
    // of the tests. The note is written only when given, because a Null note is a case of its own
    // for the exclusion filter.
    qint64 contratto(int cliFor, const QString& prest, const char* prezzo, const QString& note = {}) {
        const qint64 id =
            InternaKinds::contratto(cliFor, 1, prest, euro(prezzo), QDate(2024, 1, 1), QDate(2026, 12, 31));
        if (!note.isEmpty()) c().exec(u"UPDATE Contratti SET Note = ? WHERE Id = ?"_s, {note, id});
        return id;
    }
    int cig(int cliFor, const QString& codice) {
        return int(db::RecordWriter(c(), u"ContrattiCIG"_s)
                       .set(u"CliFor"_s, cliFor)
                       .set(u"CIG"_s, codice)
                       .set(u"FlChiuso"_s, false)
                       .insert(u"IdCIG"_s));
    }
    // A usage row of the provider; the columns given as name/value pairs.
    qint64 uso(const QString& tipo, int anno, int mese, const QVariantMap& colonne) {
        db::RecordWriter w(c(), u"FatturazioneNamirial"_s);
        w.set(u"Tipo"_s, tipo).set(u"Anno"_s, anno).set(u"Mese"_s, mese);
        // A column not named in the map is not set, which is how the tests obtain rows without a
        // quantity or a channel.
        for (auto it = colonne.begin(); it != colonne.end(); ++it) w.set(it.key(), it.value());
        return w.insert(u"Id"_s);
    }
    QVariantMap fattPA(const QString& cf, qint64 quantita, const QString& canale = u"DIRETTA"_s) {
        return {{u"CodiceFiscale"_s, cf},
                {u"Quantita"_s, quantita},
                {u"TipoFatturazione"_s, canale},
                {u"RagSoc"_s, u"Ente "_s + cf}};
    }
    // The type picks the usage rows: 0 goes with the rows of kind F, 1 with P and 2 with S. Year
    // and month are left unset, so rows of different months and years enter one run unless a test
    // asks for the monthly form.
    claFendriFatt elaborazione(int tipo) {
        claFendriFatt f;
        f.DataReg = kDataReg;
        f.TipoFatt = tipo;
        f.FlSoloDaF = true;
        f.FlExcOPI = true;
        return f;
    }
    struct Linea {
        bool escludi;
        qint32 codice;
        double quantita;
        Amount totale;
        QString descrizione, note;
    };
    // The lines are copied out in the order of their ID, so no query on the work table stays open
    // when a test goes on to write.
    std::vector<Linea> linee() {
        std::vector<Linea> r;
        db::Query q = c().query(
            u"SELECT flEscludi, Codice, Quantita, ImportoTotale, DescrizioneFattura, Note FROM "
            u"TmpFattNamirial "
            "ORDER BY ID"_s);
        while (q.next())
            r.push_back({q.flag(u"flEscludi"_s), qint32(q.integer(u"Codice"_s)), q.real(u"Quantita"_s),
                         q.amount(u"ImportoTotale"_s), q.text(u"DescrizioneFattura"_s), q.text(u"Note"_s)});
        return r;
    }
    // A Null number comes back as an empty text. A test that must prove a row untouched therefore
    // asks the database value for isNull instead.
    QString numero(qint64 id) {
        return c().scalar(u"SELECT NumeroFattura FROM FatturazioneNamirial WHERE Id = ?"_s, {id}).toString();
    }
    qint64 conta(const QString& tabella) { return c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella); }
};

TEST_P(Consumi, FindsTheContractOfAFiscalCodeOrSaysWhyNot) {
    // Two customers share both codes and have the same service, so the search finds two contracts
    // and can't choose: the message reports CF=2 and no customer is returned.
    cliente(1, u"80000000001"_s, u"01234567890"_s);
    cliente(2, u"80000000001"_s, u"01234567890"_s);
    contratto(1, u"S100"_s, "1");
    contratto(2, u"S100"_s, "1");
    cliente(3, u"80000000003"_s, u"03"_s);
    // The note marks this contract as ended. It no longer counts, and the message says so besides
    // giving CF=0.
    contratto(3, u"S100"_s, "1", u"rinnovo <Disdetto> dal 2024"_s);
    cliente(4, u"80000000004"_s, u"04"_s);
    contratto(4, u"S100"_s, "2");
    // Of the two contracts of customer 4, this one, with price 3, must be returned, together with
    // its own row number.
    const qint64 alto = contratto(4, u"S100"_s, "3");
    // A failed search returns a text made of the number of contracts found, the fiscal code and
    // the VAT number. The last case shows that an empty code and a blank one match nobody, and
    // that the blank is reported as it was given.
    struct Caso {
        QString cf, piva, atteso;
        qint32 cliFor;
        Amount prezzo;
        qint64 riga;
    } casi[] = {
        {u"80000000001"_s, u"01234567890"_s, u"<Errore>CF=2|80000000001|01234567890"_s, 0, {}, 0},
        {u"80000000003"_s, u"03"_s, u"<Errore><Cessato/Scaduto/Sospeso>CF=0|80000000003|03"_s, 0, {}, 0},
        {u"80000000004"_s, u"04"_s, QString(), 4, euro("3"), alto},
        {QString(), u" "_s, u"<Errore>CF=0|| "_s, 0, {}, 0},
    };
    claFendriFatt f;
    f.DataReg = kDataReg;
    for (const Caso& k : casi) {
        // The outputs start from values that no case expects, so a failed search that forgot to
        // reset the price or the row would be noticed.
        qint32 cliFor = 0, riga = 9;
        Amount prezzo = euro("9");
        EXPECT_EQ(f.TrovaContratto(k.cf, k.piva, u"S100"_s, cliFor, prezzo, riga), k.atteso)
            << k.cf.toStdString();
        EXPECT_EQ(cliFor, k.cliFor);
        EXPECT_EQ(prezzo, k.prezzo);
        EXPECT_EQ(riga, k.riga);
    }
    // A note that excludes from usage billing among other text; a Null note kept.
    c().exec(u"UPDATE Contratti SET Note = 'vedi <esclusoconsumi> 2025' WHERE CliFor = 1"_s);
    // The function returns a condition to append to an existing WHERE. The count of 1 is the
    // contract of customer 2: a plain NOT LIKE on its Null note would be neither true nor false
    // and would drop it.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Contratti WHERE CliFor IN (1, 2)"_s +
                            claFendriFatt::IsContrattoEsclusoSql()),
              1);
    // A customer with nothing to invoice gives a zero amount, although a SUM over no rows is Null
    // in SQL.
    EXPECT_EQ(f.TotaleDaFatturare(0, u"X"_s), Amount());
}

TEST(ConsumiRoutine, DatesAndAmountsForTheTexts) {
    // The result is the last day of the month. 2024 is a leap year and gives 29 February; 2100 is
    // not, being a century not divisible by 400, and gives 28.
    EXPECT_EQ(claFendriFatt::EncDate(2024, 2).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(claFendriFatt::EncDate(2100, 2).toDate(), QDate(2100, 2, 28));
    EXPECT_EQ(claFendriFatt::EncDate(2025, 4).toDate(), QDate(2025, 4, 30));
    // A month outside 1 to 12 gives a null value, so bad usage rows can be recognised instead of
    // sliding into the next year.
    EXPECT_TRUE(claFendriFatt::EncDate(2024, 13).isNull());
    EXPECT_TRUE(claFendriFatt::EncDate(2024, 0).isNull());
    // Text for SQL needs a point and two decimals, unlike the comma used in the invoice
    // descriptions.
    EXPECT_EQ(claFendriFatt::FormattaImportoSql(euro("1234.5")), u"1234.50"_s);
    QString lista;
    // A message is added once and closed with a line end. B is left out because the other list
    // already contains it, even inside a longer text, and an empty message adds nothing.
    claFendriFatt::AggiungiMessaggio(lista, u"A"_s);
    claFendriFatt::AggiungiMessaggio(lista, u"A"_s);
    claFendriFatt::AggiungiMessaggio(lista, u"B"_s, u"xBx"_s);
    claFendriFatt::AggiungiMessaggio(lista, QString());
    EXPECT_EQ(lista, u"A\r\n"_s);
}

TEST_P(Consumi, ElaborationChecksItsInputsAndLeavesThePreviousWorkTable) {
    cliente(1, u"80000000001"_s);
    contratto(1, u"CFPA"_s, "0.5");
    uso(u"F"_s, 2025, 1, fattPA(u"80000000001"_s, 10));
    // A good run first, so that there is a line in the work table whose survival can be checked
    // after each refusal.
    claFendriFatt prima = elaborazione(0);
    ASSERT_EQ(prima.ElaboraFattureNamirial().toStdString(), "");
    ASSERT_EQ(linee().size(), 1u);
    // Each case is wrong in one respect: no type, no date, a date of another year, a monthly run
    // without its month, and a price update asked for type 1.
    struct Caso {
        int tipo;
        QDate data;
        bool mensile, aggPrezzo;
        int mese;
        QString atteso;
    } casi[] = {
        {-1, kDataReg, false, false, 0, u"Manca il tipo di Fatturazione!"_s},
        {0, QDate(), false, false, 0, u"Manca la Data di Registrazione!"_s},
        {0, QDate(2024, 3, 1), false, false, 0,
         u"Attenzione, la Data di Registrazione non appartiene all'esercizio in corso!"_s},
        {0, kDataReg, true, false, 0, u"Manca periodo (Anno e/o Mese)!"_s},
        {1, kDataReg, true, true, 1, u"Scelta non consentita!"_s},
    };
    for (const Caso& k : casi) {
        prompt_->clear();
        claFendriFatt f = elaborazione(k.tipo);
        f.DataReg = k.data;
        f.FlMensile = k.mensile;
        f.FlAggPrezzo = k.aggPrezzo;
        // The year is filled in for every case, so in the monthly one it is the month 0 that is
        // missing.
        f.Anno = 2025;
        f.Mese = k.mese;
        // The caller gets the same text that the box shows. The work table still has its line, so
        // the checks come before it is emptied.
        EXPECT_EQ(f.ElaboraFattureNamirial(), k.atteso);
        EXPECT_EQ(prompt_->last(), k.atteso);
        EXPECT_EQ(linee().size(), 1u);
    }
}

TEST_P(Consumi, FattPAGathersMonthsIntoOneLineAndMarksBadRows) {
    cliente(1, u"80000000001"_s, u"01234567890"_s);
    contratto(1, u"CFPA"_s, "0.5");
    // January and February belong to one customer at one price: 10 + 20 = 30 units at 0.50 make
    // 15.00, and the text covers the two months as one period.
    uso(u"F"_s, 2025, 1, fattPA(u"80000000001"_s, 10));
    uso(u"F"_s, 2025, 2, fattPA(u"80000000001"_s, 20));
    // A fiscal code of nine characters is the same code with two zeros in front.
    cliente(2, u"00123456789"_s);
    contratto(2, u"CFPA"_s, "1");
    // The code has lost its leading zeros, as happens when it passes through a number. The
    // elaboration restores them before looking for the contract, or this row would end in error.
    uso(u"F"_s, 2024, 2, fattPA(u"123456789"_s, 3));
    // Bad rows, each of a customer of its own: no fiscal code, no month, no quantity.
    cliente(3, u"80000000003"_s);
    contratto(3, u"CFPA"_s, "1");
    cliente(4, u"80000000004"_s);
    contratto(4, u"CFPA"_s, "1");
    uso(u"F"_s, 2025, 1, fattPA(QString(), 5));
    // Month 13 has no last day, so no period can be written for the row.
    uso(u"F"_s, 2025, 13, fattPA(u"80000000003"_s, 5));
    QVariantMap senzaQuantita = fattPA(u"80000000004"_s, 0);
    // Removing the key leaves the quantity Null, which is a different case from a quantity of
    // zero.
    senzaQuantita.remove(u"Quantita"_s);
    uso(u"F"_s, 2025, 3, senzaQuantita);
    claFendriFatt f = elaborazione(0);
    ASSERT_EQ(f.ElaboraFattureNamirial().toStdString(), "");
    const auto l = linee();
    int buone = 0;
    for (const auto& x : l) {
        // Counting the good lines, and not just checking one, is what proves that the two months
        // were gathered: two separate lines would give 2.
        if (x.codice == 1 && !x.escludi) {
            ++buone;
            EXPECT_EQ(x.quantita, 30.0);
            EXPECT_EQ(x.totale, euro("15"));
            EXPECT_EQ(x.descrizione,
                      u"Fatture in conservazione dal 01/01/2025 al 28/02/2025 - Numero Fatture: 30 "
                      "al costo unitario di Euro 0,50"_s);
        }
        if (x.codice == 2) {
            EXPECT_FALSE(x.escludi) << x.note.toStdString();
            EXPECT_TRUE(x.descrizione.contains(u"al 29/02/2024"_s)) << x.descrizione.toStdString();
            // Two zeros were put in front, but the note about it appears once.
            EXPECT_EQ(x.note.count(u"Aggiunto '0'"_s), 1);
        }
    }
    EXPECT_EQ(buone, 1);
    // One gathered line for customer 1, one for customer 2 and the three bad rows, which stay
    // visible in the work table instead of being dropped.
    ASSERT_EQ(l.size(), 5u);
    // The rows without fiscal code, with no month, or no quantity are lines in error.
    int errori = 0;
    for (const auto& x : l)
        if (x.note.startsWith(u"<Errore>"_s)) {
            ++errori;
            EXPECT_TRUE(x.escludi);
        }
    EXPECT_EQ(errori, 3);
}

TEST_P(Consumi, VersaDWithoutDirectBillingAndSmallDravenzTotalsAreExcluded) {
    cliente(1, u"80000000001"_s);
    contratto(1, u"VPA"_s, "0.2");
    // The map is reused for the second row, so what is not overwritten below, such as the unit
    // price and the kind of row, is common to both.
    QVariantMap v = fattPA(u"80000000001"_s, 10, u"DIRETTA"_s);
    v[u"TipoRiga"_s] = u"T"_s;
    v[u"ImportoUnitario"_s] = QVariant::fromValue(euro("0.2"));
    v[u"ImportoTotale"_s] = QVariant::fromValue(euro("2"));
    v[u"Servizio"_s] = u"Transazioni DIRETTA"_s;
    uso(u"P"_s, 2025, 1, v);
    // The two rows name the service differently but still share customer, kind and price. They
    // join in one line of 10 + 20 = 30, and that line is excluded.
    v[u"Servizio"_s] = u"Transazioni"_s;
    v[u"Quantita"_s] = 20;
    v[u"ImportoTotale"_s] = QVariant::fromValue(euro("4"));
    uso(u"P"_s, 2025, 2, v);
    prompt_->answer(Answer::No);  // the customer code is not written back
    claFendriFatt f = elaborazione(1);
    ASSERT_EQ(f.ElaboraFattureNamirial().toStdString(), "");
    auto l = linee();
    ASSERT_EQ(l.size(), 1u);  // one customer, kind and price: one line
    EXPECT_TRUE(l[0].escludi);
    EXPECT_EQ(l[0].quantita, 30.0);

    // Dravenz: 4.99 still to invoice for the tender code and grouping key.
    cliente(5, u"80000000005"_s, u"05"_s);
    // 10 units at 0.499 make 4.99, and 10 at 1 make 10.00 for the other customer. The smallest
    // total to invoice lies between the two.
    const qint64 k = contratto(5, u"S100"_s, "0.499");
    c().exec(u"UPDATE Contratti SET IdCIG = ? WHERE Id = ?"_s, {cig(5, u"Z123"_s), k});
    cliente(6, u"80000000006"_s, u"06"_s);
    contratto(6, u"S100"_s, "1");
    // Rows of this kind carry the fiscal code and the name in columns of their own, CodiceFiscale1
    // and ragsoc2, so fattPA can't build them.
    for (auto [cf, quantita] : {std::pair{"80000000005", 10}, {"80000000006", 10}})
        uso(u"S"_s, 2025, 3,
            {{u"CodiceFiscale1"_s, QString::fromLatin1(cf)},
             {u"Prestazione"_s, u"S100"_s},
             {u"Quantita"_s, quantita},
             {u"TipoFatturazione"_s, u"DIRETTA"_s},
             {u"ragsoc2"_s, u"Uff. 1"_s}});
    claFendriFatt d = elaborazione(2);
    ASSERT_EQ(d.ElaboraFattureNamirial().toStdString(), "");
    l = linee();
    // Two lines and not three: a successful run replaces the lines of the one before, even when
    // that was of another type.
    ASSERT_EQ(l.size(), 2u);
    for (const auto& x : l) {
        // Customer 5 alone is excluded, and its line keeps the total of 4.99, so the user can see
        // what was left out.
        EXPECT_EQ(x.escludi, x.codice == 5) << x.codice << x.note.toStdString();
        EXPECT_EQ(x.totale, x.codice == 5 ? euro("4.99") : euro("10"));
    }
    // The tender code is taken from the contract and written back to the usage row.
    EXPECT_EQ(c().scalar(u"SELECT CIG FROM FatturazioneNamirial WHERE CliFor = 5"_s).toString(), u"Z123"_s);
    // The category is in capitals and the office follows without its dot and blank: "Uff. 1"
    // becomes Uff1.
    EXPECT_EQ(c().scalar(u"SELECT DatiXml FROM FatturazioneNamirial WHERE CliFor = 6"_s).toString(),
              u"DRAVENZ Uff1"_s);
}

TEST_P(Consumi, InvoicesTheLinesAndStampsTheUsageRows) {
    cliente(1, u"80000000001"_s);
    const qint64 a = contratto(1, u"CFPA"_s, "1");
    c().exec(u"UPDATE Contratti SET IdCIG = ? WHERE Id = ?"_s, {cig(1, u"CIG0000001"_s), a});
    // The customer codes as the monthly price update leaves them.
    auto conCliFor = [](QVariantMap m, int cliFor) {
        m[u"CliFor"_s] = cliFor;
        return m;
    };
    const qint64 r1 = uso(u"F"_s, 2025, 1, conCliFor(fattPA(u"80000000001"_s, 10), 1));
    QVariantMap x = fattPA(u"80000000001"_s, 4, u"ESCLUSO"_s);
    x[u"ImportoUnitario"_s] = QVariant::fromValue(euro("0.7"));  // a line of its own, excluded by its channel
    const qint64 escluso = uso(u"F"_s, 2025, 1, conCliFor(x, 1));
    cliente(2, u"80000000002"_s);
    contratto(2, u"CFPA"_s, "2");
    const qint64 r2 = uso(u"F"_s, 2025, 1, conCliFor(fattPA(u"80000000002"_s, 5), 2));
    claFendriFatt e = elaborazione(0);
    ASSERT_EQ(e.ElaboraFattureNamirial().toStdString(), "");
    // The customer's second tender code: a line of its own.
    db::Transaction t(c());
    // The billable line of customer 1 is copied under another tender code. Adding 100 to the ID
    // avoids a clash with the existing lines, and the condition on flEscludi leaves out the line
    // excluded by its channel.
    c().exec(
        u"INSERT INTO TmpFattNamirial (ID, flEscludi, Codice, RagSoc, CodiceFiscale, CIG, Quantita, "
        "ImportoUnitario, ImportoTotale, CodIVA, DescrizioneFattura, Prestazione, TipoFatturazione) "
        "SELECT ID + 100, flEscludi, Codice, RagSoc, CodiceFiscale, 'CIG0000002', Quantita, ImportoUnitario, "
        "ImportoTotale, CodIVA, 'Seconda', Prestazione, TipoFatturazione FROM TmpFattNamirial WHERE Codice = "
        "1 "
        "AND flEscludi = ?"_s,
        {false});
    // The change must be committed before the invoices are made, because the fixture objects to a
    // box shown while a transaction is open and the next call shows one.
    t.commit();

    // A stop at the second head (customer 2 has no payment term): nothing stays.
    c().exec(u"UPDATE CliFor SET CodPag = NULL WHERE Codice = 2"_s);
    claFendriFatt g;
    // The run fails after it has begun to write invoices, so the counts that follow prove a full
    // rollback: no heads, no rows, no stamped usage and no number range.
    EXPECT_EQ(g.GeneraFattureNamirial(3, kDataReg, u"F"_s, {}, 0),
              u"Attenzione, Cliente Cliente 2 senza codice di pagamento!"_s);
    EXPECT_EQ(conta(u"Ricevute"_s), 0);
    EXPECT_EQ(conta(u"RicevuteRighe"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM FatturazioneNamirial WHERE NumeroFattura IS NOT NULL"_s),
              0);
    EXPECT_EQ(g.MinNumRegN(), 0);
    EXPECT_EQ(g.MaxNumRegN(), 0);

    c().exec(u"UPDATE CliFor SET CodPag = 'RD' WHERE Codice = 2"_s);
    // The same object is used again after its failure. Numbers 1 to 3 show that the failed run
    // used up no number and left nothing behind in the object.
    ASSERT_EQ(g.GeneraFattureNamirial(3, kDataReg, u"F"_s, u"Consumi"_s, 0).toStdString(), "");
    // Two invoices for customer 1, one for each tender code, and one for customer 2.
    EXPECT_EQ(conta(u"Ricevute"_s), 3);
    EXPECT_EQ(g.MinNumRegN(), 1);
    EXPECT_EQ(g.MaxNumRegN(), 3);
    EXPECT_EQ(g.NrCliFor(), 1);  // the last head's customer has one usage row
    // Customer 1 has two invoices. Its usage row must carry the number of the first, which comes
    // from the elaboration, and not that of the line added by hand.
    const qint64 primo = c().scalarInt(u"SELECT MIN(NumReg) FROM Ricevute WHERE CliFor = 1"_s);
    EXPECT_EQ(numero(r1), QString::number(primo));
    // A row left out while others are invoiced is stamped with this text in place of a number.
    // When the whole table is excluded, as in the next test, the text is different.
    EXPECT_EQ(numero(escluso), u"ESCLUSO manuale"_s);
    EXPECT_EQ(numero(r2), QString::number(c().scalarInt(u"SELECT NumReg FROM Ricevute WHERE CliFor = 2"_s)));
    // 5 units at 2.00 make 10.00, plus 22% VAT of 2.20.
    EXPECT_EQ(c().scalarAmount(u"SELECT Totale FROM Ricevute WHERE CliFor = 2"_s), euro("12.20"));
    EXPECT_EQ(c().scalar(u"SELECT DataFattura FROM FatturazioneNamirial WHERE Id = ?"_s, {r2}).toDate(),
              kDataReg);
    // The line added without a contract line writes no contract into its row.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE ProgressivoContratto IS NULL"_s), 1);
}

TEST_P(Consumi, AWorkTableAllExcludedClosesTheKindsUsageRows) {
    cliente(1, u"80000000001"_s);
    contratto(1, u"CFPA"_s, "1");
    // The channel of this row excludes it, so the work table has one line and nothing to invoice.
    const qint64 r = uso(u"F"_s, 2025, 1, fattPA(u"80000000001"_s, 10, u"VADRE"_s));
    // A row of another kind that the elaboration did not take in; closing the first kind must not
    // touch it.
    const qint64 altro = uso(u"P"_s, 2025, 1, fattPA(u"80000000001"_s, 10));
    claFendriFatt e = elaborazione(0);
    ASSERT_EQ(e.ElaboraFattureNamirial().toStdString(), "");
    ASSERT_TRUE(linee().at(0).escludi);
    claFendriFatt g;
    // Having nothing to invoice is not an error: the call returns an empty text and still stamps
    // the usage row with ESCLUSO and the registration date.
    ASSERT_EQ(g.GeneraFattureNamirial(3, kDataReg, u"F"_s, {}, 0).toStdString(), "");
    EXPECT_EQ(conta(u"Ricevute"_s), 0);
    EXPECT_EQ(numero(r), u"ESCLUSO"_s);
    EXPECT_EQ(c().scalar(u"SELECT DataFattura FROM FatturazioneNamirial WHERE Id = ?"_s, {r}).toDate(),
              kDataReg);
    // The value is read directly because the helper would turn a Null into an empty text and hide
    // a number written as blank.
    EXPECT_TRUE(
        c().scalar(u"SELECT NumeroFattura FROM FatturazioneNamirial WHERE Id = ?"_s, {altro}).isNull());
    EXPECT_EQ(g.MaxNumRegN(), 0);
}

TEST_P(Consumi, ThePriceUpdateCompletesTheRowsWithoutPricesAfterItsQuestions) {
    c().exec(
        u"INSERT INTO TabCategorieCF (Codice, Descrizione, DescrizioneBreve) VALUES ('9', 'Ordini', 'OPI')"_s);
    cliente(1, u"80000000001"_s);  // an order of the federation, its contract without a price
    c().exec(u"UPDATE CliFor SET Categoria = '9' WHERE Codice = 1"_s);
    contratto(1, u"CFPA"_s, "0");
    cliente(2, u"80000000002"_s);
    contratto(2, u"CFPA"_s, "0.5");
    QVariantMap opi = fattPA(u"80000000001"_s, 10);
    // The channel is missing on purpose, so the update has to work it out. The second customer's
    // row already has one, which must be kept.
    opi.remove(u"TipoFatturazione"_s);
    const qint64 r1 = uso(u"F"_s, 2025, 1, opi);
    const qint64 r2 = uso(u"F"_s, 2025, 1, fattPA(u"80000000002"_s, 10));
    // The monthly price update needs the federation's customers included, hence FlExcOPI false
    // against the default of the helper. The whole set-up is in one place because the test runs it
    // twice and must ask the same thing both times.
    auto aggiorna = [&] {
        claFendriFatt f = elaborazione(0);
        f.FlExcOPI = false;
        f.FlMensile = true;
        f.FlAggPrezzo = true;
        f.Anno = 2025;
        f.Mese = 1;
        return f.ElaboraFattureNamirial();
    };
    prompt_->answer(Answer::Yes);  // the update confirmed
    ASSERT_EQ(aggiorna().toStdString(), "");
    EXPECT_EQ(prompt_->last(), u"Sono stati aggiornati 2 records di FatturazioneNamirial"_s);
    // The first row has a contract at zero, so its 0.9 can't come from there, and 10 units give 9.
    // The second takes 0.5 from its contract and gives 5.
    struct Atteso {
        qint64 id;
        const char* canale;
        const char* unitario;
        const char* totale;
    } attesi[] = {{r1, "VADRE", "0.9", "9"}, {r2, "DIRETTA", "0.5", "5"}};
    for (const Atteso& a : attesi) {
        db::Query q = c().query(
            u"SELECT CliFor, TipoFatturazione, ImportoUnitario, ImportoTotale, DatiXml FROM "
            u"FatturazioneNamirial "
            "WHERE Id = ?"_s,
            {a.id});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(0), a.id == r1 ? 1 : 2);
        EXPECT_EQ(q.text(1), QString::fromLatin1(a.canale));
        EXPECT_EQ(q.amount(2), euro(a.unitario));
        EXPECT_EQ(q.amount(3), euro(a.totale));
        // The mark at the start of DatiXml records that the prices were filled in by the update.
        EXPECT_TRUE(q.text(4).startsWith(u"<AggPrezzo>"_s));
    }
    // The federation's line: excluded, its text naming the category and the town.
    for (const auto& l : linee())
        if (l.codice == 1) {
            EXPECT_TRUE(l.escludi);
            EXPECT_TRUE(l.descrizione.endsWith(u" - OPI Roma"_s)) << l.descrizione.toStdString();
            EXPECT_FALSE(l.note.contains(u"OPI diverso"_s)) << l.note.toStdString();
        }
    // Asked again: the rows already updated are named first; No ends the run.
    prompt_->clear();
    prompt_->answer(Answer::No);
    // Declining is not a failure, so the result is empty, and the single box shown proves that the
    // run went no further.
    EXPECT_EQ(aggiorna(), QString());
    ASSERT_EQ(prompt_->shown().size(), 1u);
    EXPECT_TRUE(prompt_->last().startsWith(
        u"Attenzione, l'aggiornamento dei prezzi unitario e totale è già stato"_s));
}

TEST_P(Consumi, ADatabaseErrorMidRunRollsBackAndKeepsThePreviousWorkTable) {
    cliente(1, u"80000000001"_s);
    contratto(1, u"CFPA"_s, "1");
    uso(u"F"_s, 2025, 1, fattPA(u"80000000001"_s, 10));
    claFendriFatt prima = elaborazione(0);
    // This run leaves one line for customer 1. It is the content that must still be there after
    // the failure.
    ASSERT_EQ(prima.ElaboraFattureNamirial().toStdString(), "");
    cliente(5, u"80000000005"_s, u"05"_s);
    contratto(5, u"S100"_s, "1");
    QVariantMap d{{u"CodiceFiscale1"_s, u"80000000005"_s},
                  {u"Prestazione"_s, u"S100"_s},
                  {u"Quantita"_s, 10},
                  {u"TipoFatturazione"_s, u"DIRETTA"_s}};
    // This row has no name, so the trigger lets it through. It is written back before the failure
    // and serves to prove that the change is undone.
    const qint64 primo = uso(u"S"_s, 2025, 3, d);
    d[u"RagSoc"_s] = u"GUASTO"_s;
    uso(u"S"_s, 2025, 3, d);
    // The second row cannot be written back.
    if (GetParam() == DbKind::File) {
        // SQLite can raise the error inside the trigger itself. The ABORT undoes the statement but
        // leaves the transaction open, so undoing the rest is up to the run.
        c().exec(
            u"CREATE TRIGGER guasto BEFORE UPDATE ON FatturazioneNamirial WHEN OLD.RagSoc = 'GUASTO' "
            "BEGIN SELECT RAISE(ABORT, 'guasto'); END"_s);
    } else {
        // PostgreSQL needs a function for the trigger. RETURN NEW matters for the other rows: a
        // BEFORE trigger that returned Null would silently skip their update.
        c().exec(
            u"CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN IF OLD.RagSoc = 'GUASTO' THEN "
            "RAISE EXCEPTION 'guasto'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        c().exec(
            u"CREATE TRIGGER guasto BEFORE UPDATE ON FatturazioneNamirial FOR EACH ROW EXECUTE FUNCTION "
            "guasto()"_s);
    }
    claFendriFatt f = elaborazione(2);
    // The database error doesn't leave the call as an exception. It comes back as text, and the
    // same text is shown in a box, which the fixture accepts only outside the transaction.
    const QString esito = f.ElaboraFattureNamirial();
    EXPECT_TRUE(esito.startsWith(u"Si è verificato un errore: "_s)) << esito.toStdString();
    EXPECT_EQ(prompt_->last(), esito);
    const auto l = linee();
    // The line is that of the earlier run, for customer 1 and not 5, so the emptying of the work
    // table was rolled back together with the new lines.
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].codice, 1);
    // The customer code written on the first row is gone too: work table and usage rows change
    // together or not at all.
    EXPECT_TRUE(c().scalar(u"SELECT CliFor FROM FatturazioneNamirial WHERE Id = ?"_s, {primo}).isNull());
}

TEST_P(Consumi, TheJune2016CorrectionRewritesTheRowAndTotalsOnceAndLogsIt) {
    cliente(1, u"80000000001"_s);
    // The header is stored without totals, so the ones checked later can come only from the
    // correction. The line agrees with its text: 120 units at 0.90 are 108.
    auto fattura = [&](int numero) {
        db::RecordWriter(c(), u"Ricevute"_s)
            .set(u"Anno"_s, 2016)
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 3)
            .set(u"NumReg"_s, numero)
            .set(u"CliFor"_s, 1)
            .set(u"DataReg"_s, QDate(2016, 7, 5))
            .insert();
        db::RecordWriter(c(), u"RicevuteRighe"_s)
            .set(u"Anno"_s, 2016)
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 3)
            .set(u"NumReg"_s, numero)
            .set(u"CodIVA"_s, u"22"_s)
            .set(u"Importo"_s, QVariant::fromValue(euro("108")))
            .set(u"Descrizione"_s,
                 u"Fatture in conservazione dal 01/06/2016 al 30/06/2016 - Numero Fatture: "
                 u"120 al costo unitario di Euro 0,90"_s)
            .insert(u"Progressivo"_s);
    };
    fattura(5);
    QVariantMap u = fattPA(u"80000000001"_s, 20);
    // The usage row names its invoice as year and padded number: 2016/005 is invoice 5 of 2016.
    u[u"NumeroFattura"_s] = u"2016/005"_s;
    uso(u"F"_s, 2016, 6, u);
    QTemporaryDir dir;
    const QString log = dir.filePath(u"Namirial Giugno2016.txt"_s);
    claFendriFatt f;
    // Register 0 is refused before anything is read, so the valid call that follows starts from
    // unchanged data.
    EXPECT_EQ(f.DecrementaFattureNamirial(0, dir.path()), u"Registro IVA non corretto!"_s);
    ASSERT_EQ(f.DecrementaFattureNamirial(3, dir.path()).toStdString(), "");
    EXPECT_EQ(prompt_->last(), u"fine aggiornamento"_s);
    db::Query r = c().query(u"SELECT Descrizione, Importo FROM RicevuteRighe WHERE NumReg = 5"_s);
    ASSERT_TRUE(r.next());
    // The 20 units of June are taken off: 120 - 20 = 100, and the period now ends on 31 May. The
    // price is expected without its leading zero, so a search for this text must use ",90".
    EXPECT_EQ(r.text(0),
              u"Fatture in conservazione fino al 31/05/2016 - Numero Fatture: 100 al costo unitario "
              u"di Euro ,90"_s);
    EXPECT_EQ(r.amount(1), euro("90"));
    // The query is released before the next statements, so that its open result doesn't get in
    // their way.
    r = db::Query();
    // 100 units at 0.90 make 90.00, and with 22% VAT the total is 109.80.
    EXPECT_EQ(c().scalarAmount(u"SELECT Imponibile FROM Ricevute WHERE NumReg = 5"_s), euro("90"));
    EXPECT_EQ(c().scalarAmount(u"SELECT Totale FROM Ricevute WHERE NumReg = 5"_s), euro("109.80"));
    // The correction works on documents of 2016, but the working year of the run must still be
    // 2025 afterwards.
    EXPECT_EQ(Globale::Run().AnnoCorrente, 2025);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(file.readAll());
    // A log line is separated by tabs and gives the units taken off, the new amount with a comma,
    // and the new text.
    EXPECT_TRUE(testo.contains(u"20\timp\t90,00\tFatture in conservazione fino al 31/05/2016"_s))
        << testo.toStdString();
    // The file is closed because the correction runs again on the same path and the log is later
    // deleted, which Windows refuses while it is open.
    file.close();

    // Again: the row is already corrected.
    prompt_->clear();
    // Running twice is allowed: the call succeeds, and a box names invoice 5 as already changed
    // instead of taking off another 20 units.
    ASSERT_EQ(f.DecrementaFattureNamirial(3, dir.path()).toStdString(), "");
    EXPECT_TRUE(prompt_->texts().join(u"|"_s).contains(u"Attenzione! Riga fattura già modificata!5"_s));

    // An invoice missing from the register: nothing changes, no file.
    QFile::remove(log);
    // This row points to invoice 7, which is not in the register, while invoice 6, added next,
    // does exist.
    u[u"NumeroFattura"_s] = u"2016/007"_s;
    uso(u"F"_s, 2016, 6, u);
    fattura(6);
    c().exec(
        u"UPDATE RicevuteRighe SET Descrizione = ? WHERE NumReg = 6"_s,
        {u"Fatture in conservazione dal 01/06/2016 al 30/06/2016 - Numero Fatture: 50 al costo unitario di "
         u"Euro 0,90"_s});
    // The first usage row is moved to invoice 6, so the run has one good correction and one that
    // can't be made. The good one must not go through alone.
    c().exec(
        u"UPDATE FatturazioneNamirial SET NumeroFattura = '2016/006' WHERE NumeroFattura = '2016/005'"_s);
    // The message turns the number round, from 2016/007 in the usage row to 007/2016.
    EXPECT_EQ(f.DecrementaFattureNamirial(3, dir.path()),
              u"Attenzione, fattura 007/2016 (registro 3) non trovata: nessuna modifica effettuata!"_s);
    EXPECT_FALSE(QFile::exists(log));
    // The amount is still 108, so the missing invoice stopped the correction of the other one as
    // well.
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM RicevuteRighe WHERE NumReg = 6"_s), euro("108"));
}

// Every TEST_P of this fixture runs on the file database and on the server. The function supplies
// the suffix of the test name, so a failure shows which of the two it belongs to.
INSTANTIATE_TEST_SUITE_P(Kinds, Consumi, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
