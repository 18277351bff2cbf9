// The ERP batch-input export: the field conversions, the competence periods,
// the records by position, the VAT summary of another year, and whole runs with
// their stops and their rerun over an exported period.

#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "inhouse/ServiziInternaRegistrati.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/tests/InternaProva.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// These are pure conversions called without an object. The literals are the format the import file
// relies on, so a changed expectation here means changed records in the runs tested further down.
TEST(ConversioniSap, NamesCodesAndKeys) {
    // The accented letter becomes its plain capital and the apostrophe vanishes without leaving a
    // blank. With the flag true the blanks go as well, which turns the name into one unbroken key.
    EXPECT_EQ(claFendriFatt::FiltraCaratteri(u"Società Cooperativa d'Informatica"_s, false),
              u"SOCIETA COOPERATIVA DINFORMATICA"_s);
    EXPECT_EQ(claFendriFatt::FiltraCaratteri(u"Società Cooperativa d'Informatica"_s, true),
              u"SOCIETACOOPERATIVADINFORMATICA"_s);
    // The filter may leave nothing at all, so a caller must be ready for an empty result from a
    // text that was not empty.
    EXPECT_EQ(claFendriFatt::FiltraCaratteri(u"'@#!€"_s, false), QString());
    // The abbreviations are checked on text already in capitals. DEGLI and DELLA disappear here,
    // while DI stays and, in the next case, so does DELL' before the shortened word.
    EXPECT_EQ(claFendriFatt::AbbreviaRagSoc(u"Ordine degli Ingegneri della Provincia di Roma"_s.toUpper()),
              u"ORD. ING. PROV. DI ROMA"_s);
    EXPECT_EQ(claFendriFatt::AbbreviaRagSoc(u"CONSIGLIO DELL'ORDINE DI PAVIA"_s),
              u"CONS. DELL'ORD. DI PAVIA"_s);
    // The look-up is case-sensitive: bb30 gives an empty code while BB30 gives C30F.
    EXPECT_EQ(claFendriFatt::CodPagSap(u"bb30"_s, false), QString());
    EXPECT_EQ(claFendriFatt::CodPagSap(u"BB30"_s, false), u"C30F"_s);
    EXPECT_EQ(claFendriFatt::CodPagSap(u"RD30"_s, true), u"Y000"_s);
    // Greece is accepted under both GR and EL, since VAT numbers use EL where the country code is
    // GR.
    for (const char* ue : {"ES", "DE", "GR", "EL", "LT"})
        EXPECT_TRUE(claFendriFatt::IsPaeseUE(QString::fromLatin1(ue))) << ue;
    // The piece "LT," must fail, which rules out a plain substring search in a comma-separated
    // list. Italy counts as outside because it is the home country here, and lower case is
    // refused.
    for (const char* no : {"IT", "GB", "CH", "LT,", "es"})
        EXPECT_FALSE(claFendriFatt::IsPaeseUE(QString::fromLatin1(no))) << no;
    Amount a = euro("-120.50");
    // The key and the sign are settled together: the amount is passed by reference, and -120.50
    // comes back as 120.50 with key 11. Whoever writes the amount afterwards must use the changed
    // value.
    EXPECT_EQ(claFendriFatt::ChiaveContabile(a, true, u"N"_s), u"11"_s);
    EXPECT_EQ(a, euro("120.50"));
    // The previous call made the amount positive, so it has to be set negative again before the
    // other side of the entry is tried, which gives key 40.
    a = euro("-120.50");
    EXPECT_EQ(claFendriFatt::ChiaveContabile(a, false, u"N"_s), u"40"_s);
    Amount positivo = euro("10");
    // A credit note with an amount that is already positive has no key, and the amount is left as
    // it was.
    EXPECT_EQ(claFendriFatt::ChiaveContabile(positivo, true, u"N"_s), QString());
    EXPECT_EQ(positivo, euro("10"));
    // Ten integer digits padded with zeros, a comma and two decimals make 13 characters. A minus
    // sign goes in front of the padding and makes the text one character longer.
    EXPECT_EQ(claFendriFatt::FormattaImportoSap(euro("1234.5")), u"0000001234,50"_s);
    EXPECT_EQ(claFendriFatt::FormattaImportoSap(euro("-7")), u"-0000000007,00"_s);
    // Dots are turned into slashes, and the date must also exist: 31 February gives an empty text
    // instead of rolling over into March.
    EXPECT_EQ(claFendriFatt::NormalizzaData(u"30.06.2019"_s), u"30/06/2019"_s);
    EXPECT_EQ(claFendriFatt::NormalizzaData(u"31/02/2019"_s), QString());
    QString v;
    // The marker takes one of the three blanks after DAL. The other two are skipped before the ten
    // characters are counted, otherwise the date would come out cut short.
    EXPECT_TRUE(claFendriFatt::EstraiDopo(u"CANONE DAL   01/01/2019 AL"_s, u" DAL "_s, v, 10));
    EXPECT_EQ(v, u"01/01/2019"_s);
}

TEST(ConversioniSap, AFieldWithoutValueAndTheRecordsPositions) {
    UseScriptedPrompt prompt;
    claFendriFatt f;
    QString r(60, u' ');
    // Positions count from 1, as in the warnings, while left and mid below count from 0. The first
    // field moves pos from 1 to 21 and the second from 21 to 56.
    int pos = 1;
    f.ScriviCampo(r, u"Via Roma, 1"_s, pos, 20);
    // An empty value is still written, as a slash padded to the full 35 characters, and its
    // position and length are added to Warnings. The fields after it therefore keep their places.
    f.ScriviCampo(r, QString(), pos, 35);
    EXPECT_EQ(r.left(20), u"VIA ROMA, 1"_s.leftJustified(20));
    EXPECT_EQ(r.mid(20, 35), u"/"_s.leftJustified(35));
    EXPECT_EQ(f.Warnings, u"Pos= 21|Len= 35|"_s);
    EXPECT_EQ(pos, 56);
}

TEST(PeriodoCompetenza, FromTheDescription) {
    UseScriptedPrompt prompt;
    testing_run::RunDiProva run;
    // The year is set by hand because this test runs outside the database fixture; RunDiProva is
    // declared first so that there is a run to set it on.
    Globale::Run().AnnoCorrente = 2019;
    claFendriFatt f;
    QString inizio, fine;
    // With both dates in the text they are taken as they stand. The literal is in mixed case, so
    // the search for the markers can't depend on capitals.
    EXPECT_TRUE(f.PeriodoDaDescrizione(u"F"_s, u"M"_s, true, 1, inizio, fine, 2019,
                                       u"Canone di manutenzione dal 01/01/2019 al 31/12/2019"_s, u"rif"_s,
                                       nullptr));
    EXPECT_EQ(inizio, u"01/01/2019"_s);
    EXPECT_EQ(fine, u"31/12/2019"_s);
    // With an end date alone the period starts on 1 January of the year passed in, and the dotted
    // date comes back with slashes.
    EXPECT_TRUE(f.PeriodoDaDescrizione(u"F"_s, u"M"_s, true, 1, inizio, fine, 2019,
                                       u"Assistenza fino al 30.06.2019"_s, u"rif"_s, nullptr));
    EXPECT_EQ(inizio, u"01/01/2019"_s);
    EXPECT_EQ(fine, u"30/06/2019"_s);
    // A single date after "del" is both the start and the end of the period.
    EXPECT_TRUE(f.PeriodoDaDescrizione(u"F"_s, u"Z"_s, true, 0, inizio, fine, 2019, u"Corso del 15/05/2019"_s,
                                       u"rif"_s, nullptr));
    EXPECT_EQ(inizio, u"15/05/2019"_s);
    EXPECT_EQ(fine, u"15/05/2019"_s);
    EXPECT_TRUE(prompt->shown().empty());
    // Three years that end after two: the period is dropped after its box.
    EXPECT_FALSE(f.PeriodoDaDescrizione(u"F"_s, u"E"_s, true, 3, inizio, fine, 2019,
                                        u"Servizio dal 01/01/2019 al 31/12/2020"_s, u"rif"_s, nullptr));
    // A period that doesn't add up is reported in a box and by the false result, and both outputs
    // are set to kCampoVuoto so that dates from an earlier call can't slip into the record.
    EXPECT_TRUE(prompt->last().contains(u"<Anno di FINE incoerente con periodo>"_s));
    EXPECT_EQ(inizio, claFendriFatt::kCampoVuoto);
    EXPECT_EQ(fine, claFendriFatt::kCampoVuoto);
    // A credit note of a conservation service up to 2018.
    Globale::Run().AnnoCorrente = 2018;
    EXPECT_FALSE(f.PeriodoDaDescrizione(u"N"_s, u"F"_s, true, 10, inizio, fine, 2018, u"Conservazione"_s,
                                        u"rif"_s, nullptr));
    EXPECT_TRUE(prompt->last().contains(u"<Impossibile determinare periodo su Nota Credito>"_s));
    // A service without a period: nothing.
    prompt->clear();
    // The text does contain a date, but this kind of service has no period: the call succeeds,
    // empties both outputs and shows no box.
    EXPECT_TRUE(f.PeriodoDaDescrizione(u"F"_s, u"P"_s, false, 0, inizio, fine, 2018, u"dal 01/01/2018"_s,
                                       u"rif"_s, nullptr));
    EXPECT_EQ(inizio, QString());
    EXPECT_TRUE(prompt->shown().empty());
}

// A vendor's entity with its VAT codes, payment terms and services, in the
// folder of a temporary directory for the files.
class EsportaSap : public InternaKinds {
  protected:
    // The base set-up can skip the test, and a skip inside it returns from that function alone.
    // Hence the check here, before anything is written to the database.
    void SetUp() override {
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        RegistraServiziInterna();
        Impostazioni::scrivi(u"Interna"_s, u"CartellaSap"_s, dir_.path());
        db::RecordWriter(c(), u"TabIvaCod"_s)
            .set(u"Codice"_s, u"22"_s)
            .set(u"Descrizione"_s, u"Iva 22%"_s)
            .set(u"Tipo"_s, u"N"_s)
            .set(u"Aliquota"_s, QVariant::fromValue(euro("22")))
            .insert();
        // This code has type P, against N for the 22% one. The conversion and VAT summary tests
        // depend on that difference.
        db::RecordWriter(c(), u"TabIvaCod"_s)
            .set(u"Codice"_s, u"10"_s)
            .set(u"Descrizione"_s, u"Iva 10%"_s)
            .set(u"Tipo"_s, u"P"_s)
            .set(u"Aliquota"_s, QVariant::fromValue(euro("10")))
            .insert();
        db::RecordWriter(c(), u"TabPag"_s)
            .set(u"Codice"_s, u"BB30"_s)
            .set(u"Descrizione"_s, u"Bonifico"_s)
            .insert();
        // One instalment at 30 days for the whole sum. An invoice of 10/03/2025 is therefore due
        // on 09/04/2025, the date looked for in the customer item.
        db::RecordWriter(c(), u"TabPagSca"_s)
            .set(u"Codice"_s, u"BB30"_s)
            .set(u"Riga"_s, 1)
            .set(u"TipSca"_s, 0)
            .set(u"Giorni"_s, 30)
            .set(u"PercRata"_s, QVariant::fromValue(euro("100")))
            .set(u"PercIVA"_s, QVariant::fromValue(euro("100")))
            .insert();
        // The ten digits after the KOSTL tag must turn up unchanged in the revenue item of an
        // invoice that uses this service.
        db::RecordWriter(c(), u"TabPrestazioni"_s)
            .set(u"Codice"_s, u"PRE"_s)
            .set(u"Descrizione"_s, u"Prestazione"_s)
            .set(u"TipoPrestazione"_s, u"P"_s)
            .set(u"DatiFPA"_s, u"<BBSEG.KOSTL>1234567890"_s)
            .insert();
        // A cost centre and an internal order on the same service contradict each other. An
        // invoice line with this code is what stops a run.
        db::RecordWriter(c(), u"TabPrestazioni"_s)
            .set(u"Codice"_s, u"DUE"_s)
            .set(u"Descrizione"_s, u"Due tag"_s)
            .set(u"TipoPrestazione"_s, u"P"_s)
            .set(u"DatiFPA"_s, u"<BBSEG.KOSTL>1234567890<BBSEG.AUFNR>123456789012"_s)
            .insert();
    }
    // The setting is emptied again because it is stored outside the fixture, while the directory
    // it names is deleted along with the test object.
    void TearDown() override { Impostazioni::scrivi(u"Interna"_s, u"CartellaSap"_s, QString()); }

    // The VAT number is also stored as the fiscal code, so both keys of a customer agree. The
    // payment code is the one prepared in SetUp, which the due date needs.
    void cliente(int codice, const QString& ragSoc, const QString& provincia, const QString& paese,
                 const QString& piva, const QString& indirizzo = u"Via Roma 1"_s) {
        db::RecordWriter(c(), u"CliFor"_s)
            .set(u"Codice"_s, codice)
            .set(u"RagSoc"_s, ragSoc)
            .set(u"Provincia"_s, provincia)
            .set(u"IdPaese"_s, paese)
            .set(u"Piva"_s, piva)
            .set(u"CodFisc"_s, piva)
            .set(u"Indirizzo"_s, indirizzo)
            .set(u"Localita"_s, u"Citta"_s)
            .set(u"CodPag"_s, u"BB30"_s)
            .insert();
    }
    // An invoice of register 4 with one line of 100.00 at 22%.
    void fattura(int numero, int cliFor, const QString& piva, const QDate& data,
                 const QString& prestazione = u"PRE"_s) {
        // The year comes from the date, so the key of the document follows it. The totals are
        // stored ready-made, 100 + 22 = 122, and must be kept in step with the line below if its
        // amount changes.
        db::RecordWriter(c(), u"Ricevute"_s)
            .set(u"Anno"_s, data.year())
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 4)
            .set(u"NumReg"_s, numero)
            .set(u"DataReg"_s, QDateTime(data, QTime(0, 0)))
            .set(u"CliFor"_s, cliFor)
            .set(u"CodFisc"_s, piva)
            .set(u"Piva"_s, piva)
            .set(u"CodPag"_s, u"BB30"_s)
            .set(u"Totale"_s, QVariant::fromValue(euro("122")))
            .set(u"Imponibile"_s, QVariant::fromValue(euro("100")))
            .set(u"ImportoIVA"_s, QVariant::fromValue(euro("22")))
            .insert();
        // The line is tied to its header by the same four values: year, type, register and number.
        db::RecordWriter(c(), u"RicevuteRighe"_s)
            .set(u"Anno"_s, data.year())
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 4)
            .set(u"NumReg"_s, numero)
            .set(u"Codice"_s, prestazione)
            .set(u"Descrizione"_s, u"Assistenza"_s)
            .set(u"CodIVA"_s, u"22"_s)
            .set(u"Importo"_s, QVariant::fromValue(euro("100")))
            .insert();
    }
    // Latin-1 gives one character for one byte, so the size of a string is the width of the
    // record. The empty piece after the last line end is dropped, and a file that can't be opened
    // gives an empty list.
    QStringList righe(const QString& nome) {
        QFile f(dir_.filePath(nome));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out = QString::fromLatin1(f.readAll()).split(u"\r\n"_s);
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
    // A new object for every run keeps the warnings of two runs apart; they are copied because the
    // object ends here. EsportaSap returns an empty text even for a run that stops, so the tests
    // read the outcome from the boxes.
    void esporta(const QDate& dal, const QDate& al) {
        claFendriFatt f(&c());
        EXPECT_EQ(f.EsportaSap(dal, al), QString());
        warnings_ = f.Warnings;
    }
    int sap() { return int(c().scalarInt(u"SELECT COUNT(*) FROM SapCliFor"_s)); }
    // Every box of the run (icon, buttons, default, text), the files and SapCliFor as one text.
    QString esito() {
        QString t = u"== boxes\n"_s;
        for (const ScriptedPrompt::Shown& s : prompt_->shown())
            t += QString::number(int(s.icon)) + u'/' + QString::number(int(s.buttons)) + u'/' +
                 QString::number(s.predefinita ? int(*s.predefinita) : -1) + u' ' + s.text + u'\n';
        // The order of the files is fixed because the result is compared as one text. A file that
        // was not written leaves its heading with nothing under it.
        for (const QString& nome : {u"401-1944-ANAG-CLIENTI.txt"_s, u"401-1944-FATTCLIENTI.txt"_s,
                                    u"FileFattureFendri_Debug.txt"_s}) {
            t += u"== "_s + nome + u'\n';
            for (const QString& r : righe(nome)) t += r + u'\n';
        }
        t += u"== Warnings\n"_s + warnings_ + u"\n== SapCliFor\n"_s;
        db::Query q = c().query(
            u"SELECT Codice, CodFisc, Piva, RagSoc, RagSocSap, CodiceSap, MastroSap, DataInizioExport "
            u"FROM SapCliFor ORDER BY Id"_s);
        while (q.next()) {
            QStringList v;
            // Seven columns are printed as they come, but the date goes through the typed reader
            // and ISO format, so that both database kinds give the same text.
            for (int i = 0; i < 7; ++i) v << q.value(i).toString();
            v << q.date(u"DataInizioExport"_s).toString(Qt::ISODate);
            t += v.join(u'|') + u'\n';
        }
        return t;
    }

    QTemporaryDir dir_;
    QString warnings_;
};

TEST_P(EsportaSap, CustomersAndInvoicesByPosition) {
    cliente(1, u"Ordine degli Ingegneri della Provincia di Roma"_s, u"RM"_s, u"IT"_s, u"01234567897"_s, {});
    cliente(2, u"Estudio Madrid"_s, u"EE"_s, u"ES"_s, u"B1234567"_s);
    // Customer 1 is invoiced twice, to show that its master records are written once while each
    // invoice keeps its own.
    fattura(1, 1, u"01234567897"_s, QDate(2025, 3, 10));
    fattura(2, 1, u"01234567897"_s, QDate(2025, 3, 11));
    fattura(3, 2, u"B1234567"_s, QDate(2025, 3, 12));
    prompt_->answer(Answer::Yes).answer(Answer::Yes);  // the run, and the foreign code it cannot check
    esporta(QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_TRUE(prompt_->last().startsWith(u"Esportazione completata per Clienti 2"_s))
        << prompt_->texts().join(u'|').toStdString();

    const QStringList cl = righe(u"401-1944-ANAG-CLIENTI.txt"_s), ft = righe(u"401-1944-FATTCLIENTI.txt"_s);
    // Two customers (the one invoiced twice written once), three records each.
    ASSERT_EQ(cl.size(), 1 + 2 * 3);
    ASSERT_EQ(ft.size(), 1 + 3 * 4);  // per invoice: header, customer item, one line, one tax line
    // The widths that a record may have. A field written too long or too short changes the length
    // and is caught here before the single positions are looked at.
    const QList<int> larghezze{38, 51, 1724, 778, 367, 2693, 193};
    for (const QStringList* f : {&cl, &ft})
        for (const QString& r : *f) EXPECT_TRUE(larghezze.contains(int(r.size()))) << r.size();
    EXPECT_EQ(cl[0].left(13), u"0X1944ANACLI "_s);
    // XD01 creates a customer and XD02, expected in April below, changes one already exported.
    EXPECT_EQ(cl[1].mid(1, 4), u"XD01"_s);
    // The number ends in 0001 for customer 1. The next test shows that a customer code above 9999
    // stops the run.
    EXPECT_EQ(cl[1].mid(21, 10), u"0051110001"_s);
    EXPECT_EQ(cl[1].mid(43, 4), u"C05I"_s);
    const QString& bkna1 = cl[2];
    EXPECT_EQ(bkna1.mid(46, 35).trimmed(), u"ORD. ING. PROV. DI ROMA"_s);
    // Offset 196 here is position 197 in the warning checked next, because the warnings count from
    // 1.
    EXPECT_EQ(bkna1.mid(196, 35), u"/"_s.leftJustified(35));  // an empty street
    EXPECT_TRUE(warnings_.contains(u"Pos= 197|Len= 35|"_s));
    // The Spanish customer: EU group and account, no province, EU VAT number.
    EXPECT_EQ(cl[4].mid(43, 4), u"C05S"_s);
    EXPECT_EQ(cl[5].mid(331, 3).trimmed(), u"ES"_s);
    // The province is EE in the customer table but doesn't reach the record: a foreign customer
    // gets the slash of an empty field.
    EXPECT_EQ(cl[5].mid(334, 1), u"/"_s);
    // The VAT number is stored without its country, so the export has to put ES in front of
    // B1234567.
    EXPECT_EQ(cl[5].mid(682, 20).trimmed(), u"ESB1234567"_s);
    EXPECT_EQ(cl[6].mid(31, 10).trimmed(), u"112360121"_s);
    // The invoice: header, customer item with its key and amount, the revenue item.
    EXPECT_EQ(ft[1].mid(29, 2), u"G7"_s);
    EXPECT_EQ(ft[1].mid(60, 10), u"1225100001"_s);
    EXPECT_EQ(ft[2].mid(31, 2), u"01"_s);
    // The amount takes 13 of the 16 characters and is filled with blanks on the right.
    EXPECT_EQ(ft[2].mid(48, 16), u"0000000122,00   "_s);
    EXPECT_EQ(ft[2].mid(289, 8), u"09042025"_s);  // the first due date
    EXPECT_EQ(ft[3].mid(31, 2), u"50"_s);
    // V8 is the converted form of VAT code 22, and the digits checked after it come from the KOSTL
    // tag of the service.
    EXPECT_EQ(ft[3].mid(112, 2), u"V8"_s);
    EXPECT_EQ(ft[3].mid(151, 10), u"1234567890"_s);
    EXPECT_EQ(ft[3].mid(1058, 17).trimmed(), u"0400100160"_s);
    EXPECT_EQ(ft[4].mid(31, 16), u"0000000022,00   "_s);
    EXPECT_EQ(sap(), 2);

    // Again over the same period: asked, then that period's customers as new again.
    prompt_->clear();
    // Three answers this time: the warning about the earlier export comes first, then the two
    // questions of the first run.
    prompt_->answer(Answer::Yes).answer(Answer::Yes).answer(Answer::Yes);
    esporta(QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_EQ(prompt_->texts().first(),
              u"Attenzione, l'esportazione è già stata effettuata dal 01/03/2025, Vuoi continuare?"_s);
    EXPECT_EQ(righe(u"401-1944-ANAG-CLIENTI.txt"_s)[1].mid(1, 4), u"XD01"_s);
    // A later period: the customers exported before go as changes.
    fattura(4, 1, u"01234567897"_s, QDate(2025, 4, 10));
    // One answer is enough, since the foreign customer has no invoice in April.
    prompt_->answer(Answer::Yes);
    esporta(QDate(2025, 4, 1), QDate(2025, 4, 30));
    const QStringList aprile = righe(u"401-1944-ANAG-CLIENTI.txt"_s);
    // One header and three records for customer 1. The count also shows that the file is rewritten
    // by a run and not extended.
    ASSERT_EQ(aprile.size(), 4);
    EXPECT_EQ(aprile[1].mid(1, 4), u"XD02"_s);
    EXPECT_EQ(aprile[3].mid(31, 10), u"/"_s.leftJustified(10));  // no account on a change
}

TEST_P(EsportaSap, AStopLeavesSapCliForAsItWasAndTheFilesAsWritten) {
    cliente(1, u"Studio Alfa"_s, u"PV"_s, u"IT"_s, u"01234567897"_s);
    cliente(12345, u"Studio Beta"_s, u"PV"_s, u"IT"_s, u"02345678904"_s);
    fattura(1, 1, u"01234567897"_s, QDate(2025, 3, 10));
    // The first invoice is good and the second uses the service with two tags, so the stop comes
    // when records have already been written.
    fattura(2, 1, u"01234567897"_s, QDate(2025, 3, 11), u"DUE"_s);
    prompt_->answer(Answer::Yes);
    esporta(QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_TRUE(prompt_->texts().join(u'|').contains(
        u"Atenzione, CdC e Ordine Interno inseriti entrambi su DatiFattPA della prestazione DUE"_s));
    EXPECT_EQ(prompt_->last(), u"Attenzione! Elaborazione interrotta!!"_s);
    // No customer is recorded as exported after a stop, so the next run over them sends them as
    // new again.
    EXPECT_EQ(sap(), 0);
    // The first invoice stays in the file, with its customer.
    EXPECT_EQ(righe(u"401-1944-ANAG-CLIENTI.txt"_s).size(), 4);
    // The file header and the four records of the first invoice make 5. The check allows more,
    // since the second invoice may have written something before its stop.
    EXPECT_GE(righe(u"401-1944-FATTCLIENTI.txt"_s).size(), 5);

    // The faulty invoice is removed so that the next stop can come from nothing but the customer
    // code, which has five digits.
    c().exec(u"DELETE FROM RicevuteRighe WHERE NumReg = 2"_s);
    c().exec(u"DELETE FROM Ricevute WHERE NumReg = 2"_s);
    fattura(3, 12345, u"02345678904"_s, QDate(2025, 3, 12));
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    esporta(QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_TRUE(prompt_->texts().join(u'|').contains(u"Errore codice cliente > 9999 ("_s));
    EXPECT_EQ(sap(), 0);
    // Nothing in the period: no file is touched.
    prompt_->clear();
    // No answer is prepared, because a period without invoices ends with its message before any
    // question.
    esporta(QDate(2024, 1, 1), QDate(2024, 1, 31));
    EXPECT_EQ(prompt_->last(), u"Non esistono fatture selezionate da esportare!"_s);
}

TEST_P(EsportaSap, ConversionsThatReadTheTablesAndTheVatSummaryOfAnotherYear) {
    claFendriFatt f(&c());
    c().exec(u"UPDATE TabIvaCod SET Tipo = 'P' WHERE Codice = '22'"_s);
    // The same object gives an empty code and then V8 after the update, so the table is read again
    // at each call and no old type is remembered.
    EXPECT_EQ(f.CodIvaSap(u"22"_s), QString());
    c().exec(u"UPDATE TabIvaCod SET Tipo = 'N' WHERE Codice = '22'"_s);
    EXPECT_EQ(f.CodIvaSap(u"22"_s), u"V8"_s);
    EXPECT_EQ(f.CodIvaSap(u"ZZ"_s), QString());
    // Two lines of 0.05 at 10% of a document of the year before the working one,
    // and a line whose code the table does not have.
    db::RecordWriter(c(), u"Ricevute"_s)
        .set(u"Anno"_s, 2024)
        .set(u"Tipo"_s, u"F"_s)
        .set(u"IvaReg"_s, 4)
        .set(u"NumReg"_s, 9)
        .insert();
    for (int riga : {1, 2, 3})
        db::RecordWriter(c(), u"RicevuteRighe"_s)
            .set(u"Anno"_s, 2024)
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 4)
            .set(u"NumReg"_s, 9)
            .set(u"CodIVA"_s, riga == 3 ? u"XX"_s : u"10"_s)
            .set(u"Importo"_s, QVariant::fromValue(euro("0.05")))
            .insert();
    // The tax is worked out on the sum of the lines with the same code: 0.10 at 10% is 0.01.
    // Rounding line by line would give 0.00 or 0.02. The line with code XX stays out of the
    // summary.
    EXPECT_EQ(f.CalcolaTotaleIVA(2024, u"F"_s, 4, 9, false), euro("0.01"));
    ASSERT_EQ(f.RiepilogoIVA.size(), 1);
    EXPECT_EQ(f.RiepilogoIVA[0].Imponibile, euro("0.10"));
    EXPECT_EQ(f.CalcolaTotaleIVA(2024, u"F"_s, 4, 9, true), euro("0.01"));  // a split-payment code
    // A term with two instalments: the first, and the warning.
    db::RecordWriter(c(), u"TabPagSca"_s)
        .set(u"Codice"_s, u"BB30"_s)
        .set(u"Riga"_s, 2)
        .set(u"TipSca"_s, 0)
        .set(u"Giorni"_s, 60)
        .set(u"PercRata"_s, QVariant::fromValue(euro("0")))
        .set(u"PercIVA"_s, QVariant::fromValue(euro("0")))
        .insert();
    // The second instalment carries no percentage but still counts for the warning. The due date
    // is that of the first row, 10 March plus 30 days.
    EXPECT_EQ(f.PrimaScadenza(u"BB30"_s, QDate(2025, 3, 10)), u"09/04/2025"_s);
    EXPECT_EQ(prompt_->last(), u"Ci sono più scadenze per il pagamento BB30 verrà esportata la prima!"_s);
}

// Whole runs against the files, boxes and rows they gave when the export was
// written: the customers of both countries, a ceased split-payment customer
// whose invoice holds other codes, then a later period with a change.
TEST_P(EsportaSap, TheWholeOutputOfTwoRuns) {
    cliente(1, u"Ordine degli Ingegneri della Provincia di Roma"_s, u"RM"_s, u"IT"_s, u"01234567897"_s);
    cliente(2, u"Estudio Madrid"_s, u"EE"_s, u"ES"_s, u"B1234567"_s);
    cliente(3, u"Studio Chiuso"_s, u"PV"_s, u"IT"_s, u"02345678904"_s);
    // The flag is bound as a parameter so that one statement suits both database kinds.
    c().exec(u"UPDATE CliFor SET Stato = 'C', FlSplitPayment = ? WHERE Codice = 3"_s, {true});
    fattura(1, 1, u"01234567897"_s, QDate(2025, 3, 10));
    fattura(2, 2, u"B1234567"_s, QDate(2025, 3, 11));
    // The invoice carries a VAT number different from the one in the customer table, the case of a
    // document issued before the customer's data changed.
    fattura(3, 3, u"03456789019"_s, QDate(2025, 3, 12));
    // Customer 1 comes back after two others, so writing it once can't rest on its invoices being
    // next to each other.
    fattura(4, 1, u"01234567897"_s, QDate(2025, 3, 13));
    prompt_->answer(Answer::Yes).answer(Answer::Yes);  // the run, and the foreign code it cannot check
    esporta(QDate(2025, 3, 1), QDate(2025, 3, 31));
    // The first result must be taken now: the April run rewrites the files and the boxes are
    // cleared before it.
    QString t = esito();
    fattura(5, 1, u"01234567897"_s, QDate(2025, 4, 10));
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    esporta(QDate(2025, 4, 1), QDate(2025, 4, 30));
    // The expected text holds the boxes, files and rows of both runs, so a change of wording or of
    // one field position shows up here and has to be carried into that file on purpose.
    prova::ConfrontaTestoConAtteso(t + u"==== April\n"_s + esito(),
                                   u"inhouse/tests/attesi/EsportaSapDueRun.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EsportaSap, SORVANE_BOTH_KINDS, KindName());

}  // namespace
