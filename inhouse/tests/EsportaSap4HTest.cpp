// The cloud ERP export against the ERP on loopback HTTPS: the values of the
// customer and invoice messages, the answers and what they store, the run
// errors of the transport, a send interrupted before its answer was stored,
// the debug mode, and the check of the previous ERP's customer list.

#include "common/run/CodaChiamate.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "inhouse/ServiziInternaRegistrati.h"
#include "inhouse/billing/ChiamateSap4H.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/tests/ErpDiProva.h"
#include "inhouse/tests/InternaProva.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Needs neither a database nor the ERP: the functions are called directly, with just the run's
// clock and user name set, because EsitoInvio writes both into its text.
TEST(MessaggiSap4H, AmountsRecordsAndAnswers) {
    testing_run::RunDiProva run;
    Globale::Run().UtenteCorrente.Nome = u"ROSSI"_s;
    const struct {
        const char* importo;
        const char* segno;
        const char* atteso;
    } importi[] = {{"1234.5", "-", "1234.50-"},
                   {"-0.5", "", "0.50"},
                   {"1000000", "", "1000000.00"},
                   {"-80", "", "80.00"}};
    // The sign comes from the second argument alone and goes after the digits; the amount's own
    // minus is dropped. So "1234.5" with "-" gives "1234.50-", while "-80" with an empty sign
    // gives "80.00". Two decimals and no thousands separator in either case.
    for (const auto& i : importi)
        EXPECT_EQ(claFendriFatt::ImportoSap4H(euro(i.importo), QString::fromLatin1(i.segno)),
                  QString::fromLatin1(i.atteso))
            << i.importo;
    // The line end closing the answer is removed before the text goes between the Esito tags, and
    // the result stays whole because it fits in the 255 characters given as the limit.
    const QString breve = claFendriFatt::EsitoInvio(u"002|BP1|ok\r\n"_s, 255);
    EXPECT_TRUE(breve.startsWith(
        u"<DataInvio>2025-06-02 09:00</DataInvio><Esito>002|BP1|ok</Esito><Utente>ROSSI</Utente>"_s))
        << breve.toStdString();
    // Three hundred characters plus the tags exceed 255, so the text is cut at the front: the
    // closing CurMachine tag survives and the opening DataInvio tag is lost. Code that reads a
    // stored outcome cannot count on finding its beginning.
    const QString lungo = claFendriFatt::EsitoInvio(QString(300, u'x'), 255);
    EXPECT_EQ(lungo.size(), 255);
    EXPECT_TRUE(lungo.endsWith(u"</CurMachine>"_s));
    EXPECT_FALSE(lungo.startsWith(u"<DataInvio>"_s));

    using Sap4H::VoceRisposta;
    // The fields of an item are code, text and number, in that order. The order matters below,
    // where the same items are written out in two layouts.
    const std::vector<VoceRisposta> voci{{u"002"_s, u"Esiste"_s, u"BP7"_s},
                                         {u"001"_s, u"Errore"_s, u"BP9"_s}};
    // With true the number comes before the text ("002|BP7|Esiste"), with false after it
    // ("002|Esiste|BP7"). Other tests here look for the first layout in a customer's Travaso and
    // the second in the box of a refused document.
    EXPECT_EQ(Sap4H::TestoRisposta(voci, true), u"002|BP7|Esiste\r\n001|BP9|Errore\r\n"_s);
    EXPECT_EQ(Sap4H::TestoRisposta(voci, false), u"002|Esiste|BP7\r\n001|Errore|BP9\r\n"_s);
    // An item with "001" wins over the first.
    const Sap4H::EsitoCliente c = Sap4H::ValutaCliente(voci, u"XD01"_s, {});
    EXPECT_EQ(c.codice, u"001"_s);
    EXPECT_FALSE(c.riuscito);
    // The last argument is the partner already known for the customer. "BP7 " with a trailing
    // space still matches "BP7", so padding does not count as a different partner; "BP8" against
    // "BP7" on the next line sets partnerDiverso.
    EXPECT_TRUE(Sap4H::ValutaCliente({{u"000"_s, {}, u"BP7"_s}}, u"XD02"_s, u"BP7 "_s).riuscito);
    EXPECT_TRUE(Sap4H::ValutaCliente({{u"000"_s, {}, u"BP8"_s}}, u"XD02"_s, u"BP7"_s).partnerDiverso);
    // An answer without items is a failure: success has to be stated by the ERP and is not assumed
    // from silence.
    EXPECT_FALSE(Sap4H::ValutaCliente({}, u"XD01"_s, {}).riuscito);
    // A document succeeds when the code is good and the number returned is the one sent. "002"
    // with 12 passes, "000" with 13 fails on the number, and "001" with 12 fails on the code
    // although the number matches.
    EXPECT_TRUE(Sap4H::ValutaDocumento({{u"002"_s, {}, u"12"_s}}, u"12"_s).riuscito);
    EXPECT_FALSE(Sap4H::ValutaDocumento({{u"000"_s, {}, u"13"_s}}, u"12"_s).riuscito);
    EXPECT_FALSE(Sap4H::ValutaDocumento({{u"001"_s, {}, u"12"_s}}, u"12"_s).riuscito);
    // Text that is not JSON and JSON whose "Esiti" is not a list are both unreadable answers,
    // which is a different result from a readable answer with no items.
    EXPECT_FALSE(Sap4H::LeggiRisposta("<html>no</html>"));
    EXPECT_FALSE(Sap4H::LeggiRisposta(R"({"Esiti":"no"})"));
}

// A vendor's entity with its VAT code, payment terms (one and two
// instalments) and a service, the ERP on loopback.
class EsportaSap4H : public InternaKinds {
  protected:
    void SetUp() override {
        InternaKinds::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // lines below would go on and use a connection that may not be there.
        if (IsSkipped()) return;
        RegistraServiziInterna();
        Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, run_.dir.filePath(u"Dati"_s));
        Impostazioni::scrivi(u"Interna"_s, u"CartellaSap"_s, run_.dir.path());
        Globale::Run().AziendaCorrenteTesto = u"1"_s;
        Globale::Run().UtenteCorrente.Nome = u"ROSSI"_s;
        // Writes the address, the credentials and the trusted CA into the settings, so it has to
        // run before an export. The default wait of 10 seconds is shortened by the test of the
        // slow answer.
        erp_.Usa();
        db::RecordWriter(c(), u"TabIvaCod"_s)
            .set(u"Codice"_s, u"22"_s)
            .set(u"Descrizione"_s, u"Iva 22%"_s)
            .set(u"Tipo"_s, u"N"_s)
            .set(u"Aliquota"_s, QVariant::fromValue(euro("22")))
            .insert();
        // BB30 is paid in one instalment and BB60 in two. Instalment r falls due after 30 * r days
        // and carries 100 or 50 per cent, so a BB60 document of 366.00 splits into two of 183.00.
        for (const auto& [codice, rate] : {std::pair{"BB30", 1}, std::pair{"BB60", 2}}) {
            db::RecordWriter(c(), u"TabPag"_s)
                .set(u"Codice"_s, QString::fromLatin1(codice))
                .set(u"Descrizione"_s, u"Bonifico"_s)
                .insert();
            for (int r = 1; r <= rate; ++r)
                db::RecordWriter(c(), u"TabPagSca"_s)
                    .set(u"Codice"_s, QString::fromLatin1(codice))
                    .set(u"Riga"_s, r)
                    .set(u"TipSca"_s, 0)
                    .set(u"Giorni"_s, 30 * r)
                    .set(u"PercRata"_s, QVariant::fromValue(euro(rate == 1 ? "100" : "50")))
                    .set(u"PercIVA"_s, QVariant::fromValue(euro(rate == 1 ? "100" : "50")))
                    .insert();
        }
        // DatiFPA carries the cost centre after its tag; the invoice test expects the same
        // 1234567890 in CentroCosto of the line.
        db::RecordWriter(c(), u"TabPrestazioni"_s)
            .set(u"Codice"_s, u"PRE"_s)
            .set(u"Descrizione"_s, u"Prestazione"_s)
            .set(u"TipoPrestazione"_s, u"P"_s)
            .set(u"DatiFPA"_s, u"<BBSEG.KOSTL>1234567890"_s)
            .insert();
    }
    // Blanks the folder and the host so that they do not stay set after the test. An empty host is
    // enough to make an export stop before its first question, as the end of
    // TransportErrorsAreRunErrors shows.
    void TearDown() override {
        Impostazioni::scrivi(u"Interna"_s, u"CartellaSap"_s, QString());
        Impostazioni::scrivi(u"Interna"_s, u"Sap4HHost"_s, QString());
    }

    // The same value fills Piva and CodFisc, which is why an Italian customer is expected to send
    // two fiscal numbers. The address stays that of Pavia for foreign customers too, so their
    // postcode and region show what the export replaces.
    void cliente(int codice, const QString& ragSoc, const QString& provincia, const QString& paese,
                 const QString& piva, const QString& codPag = u"BB30"_s) {
        db::RecordWriter(c(), u"CliFor"_s)
            .set(u"Codice"_s, codice)
            .set(u"RagSoc"_s, ragSoc)
            .set(u"Provincia"_s, provincia)
            .set(u"IdPaese"_s, paese)
            .set(u"Piva"_s, piva)
            .set(u"CodFisc"_s, piva)
            .set(u"Indirizzo"_s, u"Via Roma 1"_s)
            .set(u"Cap"_s, u"27100"_s)
            .set(u"Localita"_s, u"Pavia"_s)
            .set(u"CodPag"_s, codPag)
            .insert();
    }
    // A document of register 4, lines of 100.00 at 22% (negative for a credit note).
    void documento(const QString& tipo, int numero, int cliFor, const QString& piva, int righe = 1,
                   const QString& codPag = u"BB30"_s, const QDate& data = QDate(2025, 3, 10)) {
        // A credit note is stored with negative amounts, in the totals as in the lines. One line
        // gives 122, 100 and 22 for total, taxable and VAT; three lines give 366, 300 and 66, and
        // type "N" turns them all negative.
        const int s = tipo == u"N"_s ? -1 : 1;
        auto e = [&](int n) { return QVariant::fromValue(Amount::fromUnits(s * n)); };
        db::RecordWriter(c(), u"Ricevute"_s)
            .set(u"Anno"_s, data.year())
            .set(u"Tipo"_s, tipo)
            .set(u"IvaReg"_s, 4)
            .set(u"NumReg"_s, numero)
            .set(u"DataReg"_s, QDateTime(data, QTime(0, 0)))
            .set(u"CliFor"_s, cliFor)
            .set(u"CodFisc"_s, piva)
            .set(u"Piva"_s, piva)
            .set(u"CodPag"_s, codPag)
            .set(u"Totale"_s, e(122 * righe))
            .set(u"Imponibile"_s, e(100 * righe))
            .set(u"ImportoIVA"_s, e(22 * righe))
            .insert();
        // The lines share the service code and differ by the number at the end of the description,
        // which lets a test tell which line became which item of the message.
        for (int r = 1; r <= righe; ++r)
            db::RecordWriter(c(), u"RicevuteRighe"_s)
                .set(u"Anno"_s, data.year())
                .set(u"Tipo"_s, tipo)
                .set(u"IvaReg"_s, 4)
                .set(u"NumReg"_s, numero)
                .set(u"Codice"_s, u"PRE"_s)
                .set(u"Descrizione"_s, u"Assistenza riga "_s + QString::number(r))
                .set(u"CodIVA"_s, u"22"_s)
                .set(u"Importo"_s, e(100))
                .insert();
    }
    // The export of every document of March 2025, its opening answers given.
    void esporta(bool fatture = true, const QVariant& dal = QDate(2025, 3, 1)) {
        // These answers join those the test has already queued, so a test that expects a further
        // question queues one more Yes before calling. As all of them are Yes, their order makes
        // no difference.
        prompt_->answer(Answer::Yes)
            .answer(Answer::Yes)
            .answer(Answer::Yes);  // mode, only errors, confirmation
        claFendriFatt f(&c());
        // The empty return is expected even when the run ends in an error: failures are shown in a
        // box, so tests look at the last box of the prompt and not at this value.
        EXPECT_EQ(f.EsportaSap4H(dal, QDate(2025, 3, 31), fatture, {}, {}, {}), QString());
        warnings_ = f.Warnings;
    }
    QString testi() { return prompt_->texts().join(u"\n|"_s); }
    // Finds the row by number and type alone, without year or register, so a test must not reuse a
    // number within the same type.
    QString travaso(int numero, const QString& tipo = u"F"_s) {
        return c()
            .scalar(u"SELECT Travaso FROM Ricevute WHERE NumReg = ? AND Tipo = ?"_s, {numero, tipo})
            .toString();
    }
    // The folder "1" matches the AziendaCorrenteTesto given in SetUp. A file that cannot be opened
    // reads as empty text, so a test that needs to prove a log was not written checks for the file
    // itself.
    QString log(const QString& nome) {
        QFile f(Globale::Run().CartellaRadice + u"Sap4Hana/1/"_s + nome);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    int righeCoda() { return int(c().scalarInt(u"SELECT COUNT(*) FROM CodaChiamate"_s)); }
    // Every box of the run, the messages the ERP received, the log and what was stored, as one text.
    QString esito() {
        // Each box is written as icon, buttons and default button before its text, with -1 when
        // there is no default. A changed default answer therefore shows up in the comparison as
        // clearly as a changed wording.
        QString t = u"== boxes\n"_s;
        for (const ScriptedPrompt::Shown& s : prompt_->shown())
            t += QString::number(int(s.icon)) + u'/' + QString::number(int(s.buttons)) + u'/' +
                 QString::number(s.predefinita ? int(*s.predefinita) : -1) + u' ' + s.text + u'\n';
        t += u"== received\n"_s;
        // Sign-in calls are left out, so this section holds just the customer and document
        // messages, in the order they were received.
        for (const loopback::HttpRequest& r : erp_.richieste())
            if (r.path != "/oauth/token")
                t += QString::fromStdString(r.path) + u' ' + QString::fromStdString(r.body) + u'\n';
        t +=
            u"== log\n"_s + log(u"Sap4Hana.log"_s) + u"== Warnings\n"_s + warnings_ + u"\n== SapCliFor4H\n"_s;
        // Both queries have an ORDER BY because the text is compared as a whole: rows coming back
        // in another order would fail the comparison with no change in the data.
        db::Query q = c().query(
            u"SELECT Codice, CodFisc, Piva, RagSoc, RagSocSap, CodiceSap, MastroSap, BusinessPartner "
            u"FROM SapCliFor4H ORDER BY Id"_s);
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < 8; ++i) v << q.value(i).toString();
            t += v.join(u'|') + u'\n';
        }
        t += u"== Travaso\n"_s;
        db::Query r = c().query(u"SELECT Tipo, NumReg, Travaso FROM Ricevute ORDER BY Tipo, NumReg"_s);
        while (r.next())
            t += r.text(u"Tipo"_s) + QString::number(r.integer(u"NumReg"_s)) + u' ' + r.text(u"Travaso"_s) +
                 u'\n';
        return t;
    }

    prova::ErpDiProva erp_;
    // Filled by esporta(), or by hand in a test that runs the export itself; esito() and the
    // search for the secret read it afterwards.
    QString warnings_;
};

TEST_P(EsportaSap4H, TheMessagesOfCustomersInvoicesAndCreditNotes) {
    cliente(7, u"Studio Alfa"_s, u"PV"_s, u"IT"_s, u"01234567897"_s);
    const QString lungo =
        u"Bianchi Rossi Verdi Neri Gialli Bruni Marroni Celesti Viola Azzurri Grigi Rosa Arancio Blu"_s;
    // Ninety characters are chosen to overflow the two name fields of 40: the message can hold 80,
    // so the test sees both the cut between the fields and the loss of the last ten.
    ASSERT_EQ(lungo.size(), 90);
    cliente(8, lungo, u"PV"_s, u"IT"_s, u"02345678904"_s);
    cliente(9, u"Studio Titano"_s, u"EE"_s, u"SM"_s, u"12345"_s);
    documento(u"F"_s, 1, 7, u"01234567897"_s);
    documento(u"N"_s, 2, 7, u"01234567897"_s);
    documento(u"F"_s, 3, 8, u"02345678904"_s, 3, u"BB60"_s);
    documento(u"F"_s, 4, 9, u"12345"_s);
    prompt_->answer(Answer::Yes)
        .answer(Answer::Yes)
        .answer(Answer::Yes)
        .answer(Answer::Yes);  // San Marino: no fiscal code
    claFendriFatt f(&c());
    EXPECT_EQ(f.EsportaSap4H(QDate(2025, 3, 1), QDate(2025, 3, 31), true, 1, 4, {}), QString());
    // The confirmation is the third box, after the mode and the errors question, and repeats the
    // dates and the number range passed above, so the user sees what is about to be sent.
    EXPECT_TRUE(
        prompt_->texts()[2].endsWith(u"dal 01/03/2025 al 31/03/2025\r\n Dal Numero 1\r\n Al Numero 4?"_s))
        << testi().toStdString();
    EXPECT_TRUE(prompt_->last().startsWith(u"Esportazione completata per Clienti 3\r\n4 documenti"_s))
        << testi().toStdString();

    // Three customers for four documents: the one with two documents once.
    const auto clienti = erp_.clienti();
    // Stops the test here if the count is wrong, since the indexes below would otherwise go past
    // the end. The order follows the documents: customer 7 from documents 1 and 2, then 8, then 9.
    ASSERT_EQ(clienti.size(), 3u);
    const Sap4H::MessaggioCliente& alfa = clienti[0];
    EXPECT_EQ(alfa.Operazione, u"C"_s);
    // The external number is the prefix 005111 followed by the customer code on four digits, so 7
    // becomes 0051110007. That leaves no room for codes above 9999, which the export refuses.
    EXPECT_EQ(alfa.NumeroEsterno, u"0051110007"_s);
    EXPECT_EQ(alfa.ClasseCliente, u"CNAZ"_s);
    EXPECT_EQ(alfa.Raggruppamento, u"CNAZ"_s);
    EXPECT_EQ(alfa.Nome1, u"STUDIO ALFA"_s);
    EXPECT_EQ(alfa.Regione, u"PV"_s);
    ASSERT_EQ(alfa.NumeriFiscali.size(), 2u);
    EXPECT_EQ(alfa.NumeriFiscali[0].Numero + u'/' + alfa.NumeriFiscali[0].Categoria, u"IT01234567897/IT0"_s);
    EXPECT_EQ(alfa.NumeriFiscali[1].Categoria, u"IT1"_s);
    EXPECT_EQ(alfa.CondizioniPagamento, u"C30F"_s);
    EXPECT_EQ(alfa.ContoRiconciliazione, u"0173000000"_s);
    EXPECT_EQ(alfa.Societa + alfa.Indicatore + alfa.Chiave, u"1940BZ02"_s);
    // The expected parts are computed from the abbreviated, upper-case name, as the export does.
    // The length is checked again because a shorter result would no longer fill both fields, and
    // the two checks below would prove little.
    const QString nome = claFendriFatt::AbbreviaRagSoc(lungo.toUpper());
    ASSERT_EQ(nome.size(), 90);
    EXPECT_EQ(clienti[1].Nome1, nome.left(40));
    EXPECT_EQ(clienti[1].Nome2, nome.mid(40, 40).trimmed());
    const Sap4H::MessaggioCliente& titano = clienti[2];
    // For a customer abroad the stored postcode 27100 is replaced by "0", the province "EE"
    // becomes an empty region, and class and account change. One fiscal number is left of the two,
    // prefixed with the country as SM12345.
    EXPECT_EQ(titano.Cap, u"0"_s);
    EXPECT_EQ(titano.Regione, QString());
    EXPECT_EQ(titano.ClasseCliente, u"CEUE"_s);
    EXPECT_EQ(titano.ContoRiconciliazione, u"0173006000"_s);
    ASSERT_EQ(titano.NumeriFiscali.size(), 1u);
    EXPECT_EQ(titano.NumeriFiscali[0].Numero + u'/' + titano.NumeriFiscali[0].Categoria, u"SM12345/SM0"_s);

    const auto fatture = erp_.fatture();
    ASSERT_EQ(fatture.size(), 4u);
    const Sap4H::MessaggioFattura& fattura = fatture[0];
    EXPECT_EQ(fattura.CodiceMittente + fattura.CodiceInterfaccia + fattura.TipoDocumento + fattura.Valuta,
              u"SY09ID03G7EUR"_s);
    EXPECT_EQ(fattura.DataDocumento, u"2025-03-10"_s);
    // The reference is the document's year followed by the number sent, so the same number in two
    // years gives two different references.
    EXPECT_EQ(fattura.Riferimento, u"2025"_s + fattura.NumeroDocumento);
    ASSERT_EQ(fattura.Rate.size(), 1u);
    ASSERT_EQ(fattura.Righe.size(), 1u);
    // Instalments and lines carry opposite signs and the message balances: 122.00 - 100.00 - 22.00
    // = 0. For the credit note below each sign is reversed, -122.00 + 100.00 + 22.00, so changing
    // the sign on one side would unbalance both.
    EXPECT_EQ(fattura.Rate[0].Importo, u"122.00"_s);
    EXPECT_EQ(fattura.Rate[0].BusinessPartner, u"BP0051110007"_s);
    // 10 March 2025 plus the 30 days of BB30 gives 9 April: the days are counted from the document
    // date and the due date is not moved to the end of the month.
    EXPECT_EQ(fattura.Rate[0].Scadenza, u"2025-04-09"_s);
    EXPECT_TRUE(fattura.Rate[0].Testo.startsWith(u"Fattura Nr. "_s));
    EXPECT_EQ(fattura.Righe[0].Importo, u"100.00-"_s);
    EXPECT_EQ(fattura.Righe[0].ImportoIva, u"22.00-"_s);
    EXPECT_EQ(fattura.Righe[0].CodiceIva, u"V8"_s);
    EXPECT_EQ(fattura.Righe[0].CentroCosto, u"1234567890"_s);
    EXPECT_EQ(fattura.Righe[0].ContoRicavo, u"0400100160"_s);
    EXPECT_EQ(fattura.Righe[0].Testo, u"ASSISTENZA RIGA 1"_s);
    const Sap4H::MessaggioFattura& nota = fatture[1];
    EXPECT_EQ(nota.TipoDocumento, u"G8"_s);
    EXPECT_TRUE(nota.Rate[0].Testo.startsWith(u"Nota Credito Nr. "_s));
    EXPECT_EQ(nota.Rate[0].Importo + u' ' + nota.Righe[0].Importo + u' ' + nota.Righe[0].ImportoIva,
              u"122.00- 100.00 22.00"_s);
    // Two instalments and three lines: items 1-2 then 3-5.
    const Sap4H::MessaggioFattura& tre = fatture[2];
    ASSERT_EQ(tre.Rate.size(), 2u);
    ASSERT_EQ(tre.Righe.size(), 3u);
    EXPECT_EQ(tre.Rate[0].Posizione + tre.Rate[1].Posizione, u"12"_s);
    EXPECT_EQ(tre.Righe[0].Posizione + tre.Righe[1].Posizione + tre.Righe[2].Posizione, u"345"_s);
    // Three lines make 3 * 122.00 = 366.00, and half of it falls on the second instalment.
    EXPECT_EQ(tre.Rate[1].Importo, u"183.00"_s);

    // What the answers stored.
    EXPECT_EQ(c().scalar(u"SELECT BusinessPartner FROM SapCliFor4H WHERE Codice = 7"_s).toString(),
              u"BP0051110007"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM SapCliFor4H"_s), 3);
    // The partner is added after the outcome text, outside the part that EsitoInvio limits in
    // length, so a long answer cannot push it out.
    EXPECT_TRUE(travaso(1).endsWith(u"</CurMachine><BP>BP0051110007</BP>"_s)) << travaso(1).toStdString();
    EXPECT_TRUE(travaso(1).contains(u"<Esito>000|Documento registrato|"_s));
    EXPECT_TRUE(c().scalar(u"SELECT Travaso FROM CliFor WHERE Codice = 7"_s)
                    .toString()
                    .contains(u"002|BP0051110007|"_s));
    // After a run that went well the queue must hold nothing pending; each call left over is
    // reported with its type, which says what was not closed.
    for (const Chiamate::Voce& v : Chiamate::InSospeso(c())) ADD_FAILURE() << v.tipo.toStdString();
    // Three customers and four documents went out with a single token, so it is kept between calls
    // and not requested for each message.
    EXPECT_EQ(erp_.tokenRilasciati(), 1);  // one sign-in for the run
    const QString registro = log(u"Sap4Hana.log"_s);
    EXPECT_TRUE(
        registro.contains(u"[InvioAnagrafica] |XD01|BP0051110007|002|BP0051110007|Cliente registrato"_s));
    EXPECT_TRUE(registro.startsWith(u"02/06/25 09:00 - ---"_s)) << registro.left(40).toStdString();

    // Again over the same period: asked, No by default; the customers now go as changes.
    prompt_->clear();
    prompt_->answer(Answer::Yes)
        .answer(Answer::Yes)
        .answer(Answer::Yes)
        .answer(Answer::Yes)
        .answer(Answer::Yes);
    claFendriFatt g(&c());
    (void)g.EsportaSap4H(QDate(2025, 3, 1), QDate(2025, 3, 31), false, {}, {},
                         {u""_s, u"Ricevute.CliFor = ?"_s, {7}});
    ASSERT_GE(prompt_->shown().size(), 3u);
    EXPECT_EQ(prompt_->shown()[2].text,
              u"Attenzione, esportazione già effettuata dal 01/03/2025, Vuoi continuare?"_s);
    EXPECT_EQ(prompt_->shown()[2].predefinita, Answer::No);
    ASSERT_EQ(erp_.clienti().size(), 4u);
    // The partner stored by the first run turns the creation "C" into a change "M", which must
    // name that partner. Were it not stored, the second run would create the customer again.
    EXPECT_EQ(erp_.clienti()[3].Operazione, u"M"_s);
    EXPECT_EQ(erp_.clienti()[3].BusinessPartner, u"BP0051110007"_s);
    EXPECT_EQ(erp_.fatture().size(), 4u);  // only the customers
}

TEST_P(EsportaSap4H, TheErpAnswersAndWhatTheyStore) {
    cliente(7, u"Studio Alfa"_s, u"PV"_s, u"IT"_s, u"01234567897"_s);
    cliente(8, u"Studio Beta"_s, u"PV"_s, u"IT"_s, u"02345678904"_s);
    documento(u"F"_s, 1, 7, u"01234567897"_s);
    documento(u"F"_s, 2, 8, u"02345678904"_s);
    // "000" with another number: the document fails, the run asks to go on.
    erp_.suFattura([](const QByteArray&) {
        return std::vector<Sap4H::VoceRisposta>{{u"000"_s, u"Ok"_s, u"999"_s}};
    });
    erp_.suCliente([](const QByteArray& corpo) {
        // The optional can be used without a check: the server has already read the same body and
        // answers 400 before reaching this function when it cannot.
        const auto m = Sap4H::MessaggioCliente::DaJson(corpo);
        if (m->NumeroEsterno.endsWith(u"0008"_s))
            return std::vector<Sap4H::VoceRisposta>{{u"001"_s, u"Partita IVA errata"_s, {}}};
        return std::vector<Sap4H::VoceRisposta>{{u"002"_s, u"Ok"_s, u"BP7"_s}};
    });
    prompt_->answer(Answer::Yes);  // go on after the first document
    esporta();
    EXPECT_TRUE(testi().contains(
        u"Attenzione, errore in invio fattura \r\n000|Ok|999\r\nVuoi continuare con la prossima fattura?"_s))
        << testi().toStdString();
    // The error mark goes in front while the partner stays at the end, because customer 7 had been
    // accepted before its document failed.
    EXPECT_TRUE(travaso(1).startsWith(u"<ERRORE><DataInvio>"_s)) << travaso(1).toStdString();
    EXPECT_TRUE(travaso(1).endsWith(u"<BP>BP7</BP>"_s));
    // "001" on the second customer: its message, the stop, its document marked, no partner stored.
    EXPECT_TRUE(prompt_->last().startsWith(u"[ErroreAnag] 001||Partita IVA errata"_s))
        << testi().toStdString();
    EXPECT_FALSE(testi().contains(u"Esportazione completata"_s));
    // A refused customer leaves no row here, so a later run will not take it for one the ERP
    // already knows. The refusal itself is kept in the customer's Travaso, checked below.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM SapCliFor4H WHERE Codice = 8"_s), 0);
    EXPECT_TRUE(travaso(2).startsWith(u"<ERRORE>"_s));
    EXPECT_TRUE(c().scalar(u"SELECT Travaso FROM CliFor WHERE Codice = 8"_s)
                    .toString()
                    .contains(u"001||Partita IVA errata"_s));
    EXPECT_EQ(erp_.fatture().size(), 1u);
    // The refused calls are listed, as refused: never made again by themselves.
    const auto sospese = Chiamate::InSospeso(c());
    // The order shows how the run proceeds: customer 7, its document, then customer 8. The
    // document of customer 7 was refused first, then customer 8, and the second document was not
    // sent at all.
    ASSERT_EQ(sospese.size(), 2u);
    EXPECT_EQ(sospese[0].tipo, Sap4H::kChiamataDocumento);
    EXPECT_EQ(sospese[1].tipo, Sap4H::kChiamataCliente);
    EXPECT_EQ(sospese[1].stato, Chiamate::Stato::Fallita);
}

TEST_P(EsportaSap4H, TransportErrorsAreRunErrors) {
    cliente(7, u"Studio Alfa"_s, u"PV"_s, u"IT"_s, u"01234567897"_s);
    documento(u"F"_s, 1, 7, u"01234567897"_s);
    // The cases run in order on the same server and keep what they set on it, so each one must
    // undo or replace what the previous case left behind.
    const struct {
        const char* caso;
        std::function<void(prova::ErpDiProva&)> imposta;
        QString messaggio;
    } casi[] = {
        {"token refused", [](prova::ErpDiProva& e) { e.rifiutaToken(true); },
         u"Autenticazione al servizio ERP non riuscita (HTTP 401)"_s},
        {"not the answer", [](prova::ErpDiProva& e) { e.rispostaGrezza(200, "<html>manutenzione</html>"); },
         u"Risposta del servizio ERP non leggibile (HTTP 200"_s},
        {"status 503", [](prova::ErpDiProva& e) { e.rispostaGrezza(503, "{}"); },
         u"Il servizio ERP ha risposto con HTTP 503"_s},
        {"over the cap",
         [](prova::ErpDiProva& e) {
             // Ten bytes over the cap with status 200, so neither the status nor the connection is
             // at fault. The message expected is "rifiutata" and not "non leggibile", which tells
             // the size limit from a failure to read the text.
             e.rispostaGrezza(200, std::string(size_t(Sap4H::ClienteErpHttps::kLimiteRisposta) + 10, ' '));
         },
         u"Risposta del servizio ERP rifiutata (HTTP 200"_s},
        {"slow",
         [](prova::ErpDiProva& e) {
             // Status 0 removes the fixed text of the previous case, so the server would give its
             // normal answer; the delay of 2.5 seconds is then the one cause of the error.
             e.rispostaGrezza(0, {});
             e.ritardo(std::chrono::milliseconds(2500));
         },
         u"Servizio ERP non raggiunto"_s},
    };
    // Writes the settings again with a wait of one second, shorter than the delay of the slow
    // case, so that case ends by timeout without making the test wait ten seconds.
    erp_.Usa(1);
    for (const auto& caso : casi) {
        caso.imposta(erp_);
        prompt_->clear();
        esporta();
        EXPECT_TRUE(prompt_->last().startsWith(u"Si è verificato un errore: "_s) &&
                    prompt_->last().contains(caso.messaggio))
            << caso.caso << ": " << testi().toStdString();
        // Nothing may be stored after a transport error, neither partner nor outcome. It also
        // means the next case finds the customer and the document as they were at the start.
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM SapCliFor4H"_s), 0) << caso.caso;
        EXPECT_EQ(travaso(1), QString()) << caso.caso;
        erp_.rifiutaToken(false);
    }
    // Nothing ever reached the endpoints with a refused token.
    EXPECT_EQ(erp_.richieste()[0].path, "/oauth/token");
    // The requests of all the cases are in one list. A run that went on after the 401 would have
    // its customer message in second place; what is found there is another call.
    EXPECT_NE(erp_.richieste()[1].path, "/http/AnagraficheClienti") << "sent without a token";

    // No host: refused before the first question.
    Impostazioni::scrivi(u"Interna"_s, u"Sap4HHost"_s, QString());
    prompt_->clear();
    claFendriFatt f(&c());
    (void)f.EsportaSap4H(QDate(2025, 3, 1), QDate(2025, 3, 31), true, {}, {}, {});
    // One box in all: the missing host is reported before any question, and no answer was queued
    // for this run.
    ASSERT_EQ(prompt_->shown().size(), 1u);
    EXPECT_TRUE(prompt_->last().startsWith(u"Manca l'indirizzo del servizio ERP"_s));
}

TEST_P(EsportaSap4H, ASendStoppedBeforeItsAnswerIsListedAndNotMadeAgain) {
    cliente(7, u"Studio Alfa"_s, u"PV"_s, u"IT"_s, u"01234567897"_s);
    documento(u"F"_s, 1, 7, u"01234567897"_s);
    // The program stops between the answer and its records (a failure injected there).
    Chiamate::TipoChiamata tipo = *Chiamate::Tipo(Sap4H::kChiamataCliente);
    tipo.registra = [](db::Connection&, const Chiamate::Riga&, const Chiamate::Risultato&) {
        throw std::runtime_error("programma interrotto");
    };
    Chiamate::RegistraTipo(tipo);
    esporta();
    // Puts the real call types back. The one that throws would otherwise stay registered for the
    // confirmation below and for the tests that follow.
    RegistraChiamateSap4H();
    // This is the state that matters: the ERP has received the customer while the database knows
    // nothing of it, so sending again could create it twice.
    EXPECT_EQ(erp_.clienti().size(), 1u);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM SapCliFor4H"_s), 0);
    auto sospese = Chiamate::InSospeso(c());
    ASSERT_EQ(sospese.size(), 1u);
    EXPECT_TRUE(sospese[0].daVerificare);
    EXPECT_EQ(Chiamate::DescriviStato(sospese[0]), u"Esito da verificare"_s);
    EXPECT_EQ(Chiamate::DescriviTipo(sospese[0].tipo), u"Invio anagrafica cliente al sistema ERP"_s);
    // The next start does not send it again by itself.
    (void)EseguiCodaChiamateAllAvvio(c());
    EXPECT_EQ(erp_.clienti().size(), 1u);
    EXPECT_EQ(Chiamate::InSospeso(c()).size(), 1u);
    // The user finds the customer on the ERP and confirms it with its partner.
    EXPECT_FALSE(Chiamate::Conferma(c(), sospese[0].id).isEmpty());
    EXPECT_EQ(Chiamate::Conferma(c(), sospese[0].id, u"BP77"_s), QString());
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
    EXPECT_EQ(c().scalar(u"SELECT BusinessPartner FROM SapCliFor4H WHERE Codice = 7"_s).toString(),
              u"BP77"_s);
    EXPECT_TRUE(
        c().scalar(u"SELECT Travaso FROM CliFor WHERE Codice = 7"_s).toString().contains(u"002|BP77|"_s));
}

TEST_P(EsportaSap4H, DebugModeSendsNothingAndTheSecretIsNeverLogged) {
    cliente(7, u"Studio Alfa"_s, u"PV"_s, u"IT"_s, u"01234567897"_s);
    documento(u"F"_s, 1, 7, u"01234567897"_s);
    // Must be set back to "False" right after the run, because the definitive run further down
    // needs to send for real.
    Impostazioni::scrivi(u"Options"_s, u"Debug"_s, u"True"_s);
    esporta();
    Impostazioni::scrivi(u"Options"_s, u"Debug"_s, u"False"_s);
    EXPECT_TRUE(prompt_->texts()[0].startsWith(
        u"Attenzione, sei in modalità DEBUG. I dati NON verranno aggiornati."_s));
    // Not even a token is requested in debug mode, and no row enters the queue, so nothing is left
    // that a later start could send.
    EXPECT_TRUE(erp_.richieste().empty());
    EXPECT_EQ(righeCoda(), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM SapCliFor4H"_s), 0);
    EXPECT_EQ(travaso(1), QString());
    // A new customer has no partner: its document stops there.
    EXPECT_TRUE(prompt_->last().startsWith(u"Business Partner non valorizzato!"_s)) << testi().toStdString();
    // The message that was not sent is written in a log of its own. The normal log must not exist
    // at this point, or a trial run could be taken for a real one.
    const QString debug = log(u"Sap4Hana_debug.log"_s);
    EXPECT_TRUE(debug.contains(
        u"[DEBUG] Messaggio cliente non inviato: {\"DatiGenerali\":{\"CodiceMittente\":\"SY09\""_s));
    EXPECT_FALSE(QFile::exists(Globale::Run().CartellaRadice + u"Sap4Hana/1/Sap4Hana.log"_s));

    // A definitive run: the secret is in no log, no Warnings and no row of the queue.
    esporta();
    const QString segreto = QString::fromLatin1(prova::ErpDiProva::kClientSecret);
    // These two checks give weight to the search that follows: without a document sent and rows in
    // the queue, not finding the secret would prove nothing.
    EXPECT_EQ(erp_.fatture().size(), 1u);
    EXPECT_GT(righeCoda(), 0);
    for (const QString& testo : {log(u"Sap4Hana.log"_s), debug, warnings_, testi()})
        EXPECT_FALSE(testo.contains(segreto));
    // Searching for the first 20 characters also finds a secret stored in part. That stretch has
    // no LIKE wildcard, whereas the whole secret contains an underscore, which would match any
    // character.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CodaChiamate WHERE Dati LIKE ?"_s,
                            {u"%"_s + segreto.left(20) + u"%"_s}),
              0);
    EXPECT_FALSE(Impostazioni::leggi(u"Interna"_s, u"Sap4HClientSecret"_s).toString().contains(segreto));
    // Typed in the clear, it is read and stored encrypted.
    Impostazioni::scrivi(u"Interna"_s, u"Sap4HClientSecret"_s, segreto);
    // The reading has to come before the check below, since it is Leggi that replaces the clear
    // text in the settings with the encrypted one.
    EXPECT_EQ(Sap4H::Impostazioni::Leggi().ClientSecret, segreto);
    EXPECT_FALSE(Impostazioni::leggi(u"Interna"_s, u"Sap4HClientSecret"_s).toString().contains(segreto));
}

TEST_P(EsportaSap4H, TheStopsOfTheCustomerChecks) {
    cliente(10000, u"Studio Grande"_s, u"PV"_s, u"IT"_s, u"01234567897"_s);
    documento(u"F"_s, 1, 10000, u"01234567897"_s);
    esporta();
    EXPECT_TRUE(prompt_->last().startsWith(u"Errore codice cliente > 9999\r\n\r\nStudio Grande|10000|"_s))
        << testi().toStdString();
    // The same customer is changed in place and the document is pointed to its new code. Code 7
    // passes the first check, so the run now reaches the one on the country, with "EE" and a
    // country that is not foreseen.
    c().exec(u"UPDATE CliFor SET Codice = 7, Provincia = 'EE', IdPaese = 'ES' WHERE Codice = 10000"_s);
    c().exec(u"UPDATE Ricevute SET CliFor = 7"_s);
    prompt_->clear();
    esporta();
    EXPECT_TRUE(prompt_->last().startsWith(u"IDPaese del cliente non previsto"_s)) << testi().toStdString();
    // Three rows of the customer stop it; two are accepted.
    c().exec(u"UPDATE CliFor SET Provincia = 'PV', IdPaese = 'IT'"_s);
    // The three rows share the customer code and differ by fiscal code and SAP code, as if the
    // customer had been exported each time with other data.
    for (int i = 0; i < 3; ++i)
        db::RecordWriter(c(), u"SapCliFor4H"_s)
            .set(u"Codice"_s, 7)
            .set(u"CodFisc"_s, QString::number(i))
            .set(u"CodiceSap"_s, u"X"_s + QString::number(i))
            .insert();
    prompt_->clear();
    esporta(false);
    EXPECT_TRUE(prompt_->last().startsWith(u"Attenzione, cliente esportato con CF e/o Piva diversi!"_s))
        << testi().toStdString();
    c().exec(u"DELETE FROM SapCliFor4H WHERE CodFisc = '2'"_s);
    prompt_->clear();
    esporta(false);
    EXPECT_TRUE(prompt_->last().startsWith(u"Esportazione completata per Clienti 1"_s))
        << testi().toStdString();
    EXPECT_TRUE(erp_.fatture().empty());
    // Customers only, yet a document without lines still stops the run.
    c().exec(u"DELETE FROM RicevuteRighe"_s);
    c().exec(u"DELETE FROM SapCliFor4H WHERE CodiceSap LIKE 'X%'"_s);
    prompt_->clear();
    // The run just completed marked the period as exported, so one question more is asked and
    // esporta() alone would be an answer short.
    prompt_->answer(Answer::Yes);  // the period already exported
    esporta(false);
    EXPECT_TRUE(prompt_->last().startsWith(u"Documento senza righe"_s)) << testi().toStdString();
}

TEST_P(EsportaSap4H, TheCheckOfThePreviousErpListSummarisesEveryMismatch) {
    // The two tables keep the partner under different names, BusinessPartner for what was sent and
    // Cliente for the list. Codice is a fixed 1, as the comparison goes by CodiceSap.
    auto riga = [&](const char* tabella, const char* codice, const char* bp) {
        db::RecordWriter w(c(), QString::fromLatin1(tabella));
        w.set(u"CodiceSap"_s, QString::fromLatin1(codice));
        if (QByteArray(tabella) == "SapCliFor4H")
            w.set(u"Codice"_s, 1).set(u"BusinessPartner"_s, QString::fromLatin1(bp));
        else
            w.set(u"Cliente"_s, QString::fromLatin1(bp));
        w.insert();
    };
    riga("SapCliFor4H", "0051110001", "100");
    riga("SapCliFor4H", "0051110002", "200");
    riga("SapCliFor4H", "0051110003", "300");
    riga("SapCliFor4HClientiItaliani", "0051110001", "100");
    riga("SapCliFor4HClientiItaliani", "0051110002", "201");
    riga("SapCliFor4HClientiItaliani", "0051110003", "301");
    riga("SapCliFor4HClientiItaliani", "0051110004", "400");  // not sent: nothing to compare
    // Its last digits are those of 0051110003, so a match on the end of the number alone would
    // compare 999 with 300 and report a third mismatch.
    riga("SapCliFor4HClientiItaliani", "0061110003", "999");  // not a customer number
    prompt_->answer(Answer::Yes);
    claFendriFatt f(&c());
    EXPECT_EQ(f.ImportaClientiSap4H(), QString());
    // Two boxes, the question and one summary, however many mismatches there are. Each line gives
    // the partner of the list first and the stored one second: 201 <> 200.
    ASSERT_EQ(prompt_->shown().size(), 2u);
    EXPECT_EQ(
        prompt_->last(),
        u"Business Partner diversi da quelli dell'elenco clienti (2):\r\n0051110002: 201 <> 200\r\n0051110003: 301 <> 300"_s);
    // The check reports and does not correct: the stored partner is still 200 after the mismatch
    // with 201 was shown.
    EXPECT_EQ(
        c().scalar(u"SELECT BusinessPartner FROM SapCliFor4H WHERE CodiceSap = '0051110002'"_s).toString(),
        u"200"_s);
}

// A whole run against the boxes, messages, log and rows it gave when the
// export was written: customers of both countries, a ceased split-payment
// customer whose document holds other codes, a credit note, two instalments.
TEST_P(EsportaSap4H, TheWholeOutputOfARun) {
    cliente(7, u"Studio Alfa"_s, u"PV"_s, u"IT"_s, u"01234567897"_s);
    cliente(8, u"Studio Chiuso"_s, u"PV"_s, u"IT"_s, u"02345678904"_s);
    cliente(9, u"Studio Titano"_s, u"EE"_s, u"SM"_s, u"12345"_s);
    c().exec(u"UPDATE CliFor SET Stato = 'C', FlSplitPayment = ? WHERE Codice = 8"_s, {true});
    documento(u"F"_s, 1, 7, u"01234567897"_s);
    documento(u"N"_s, 2, 7, u"01234567897"_s);
    // The VAT number differs from the one of customer 8, which is what makes the document hold
    // other codes than its customer.
    documento(u"F"_s, 3, 8, u"03456789019"_s, 2, u"BB60"_s);
    documento(u"F"_s, 4, 9, u"12345"_s);
    // Mode, only errors, confirmation, the three boxes of the ceased customer, San Marino's code.
    for (int i = 0; i < 7; ++i) prompt_->answer(Answer::Yes);
    claFendriFatt f(&c());
    EXPECT_EQ(f.EsportaSap4H(QDate(2025, 3, 1), QDate(2025, 3, 31), true, 1, 4, {}), QString());
    // The export is called directly because it needs seven answers and a number range, so the
    // warnings must be copied here or esito() would write that section empty.
    warnings_ = f.Warnings;
    // Wording, order and layout all count in this comparison. It can be exact because the run's
    // clock and user are fixed; a deliberate change to a box, a message or a log line needs the
    // expected text updated with it.
    prova::ConfrontaTestoConAtteso(esito(), u"inhouse/tests/attesi/EsportaSap4HRun.txt"_s);
}

// Runs each TEST_P above once for each database kind of the macro; without it the parameterised
// tests would have no parameters to run with.
INSTANTIATE_TEST_SUITE_P(Kinds, EsportaSap4H, SORVANE_BOTH_KINDS, KindName());

}  // namespace
