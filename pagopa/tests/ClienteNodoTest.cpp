// The node's web-service client against the tests' node on loopback HTTPS: the
// values a load carries, the node's own refusals, failed exchanges, the day
// report and transfers, bad answers, the support functions' version gates and
// the refusal of any call inside an open transaction; and the node's receipts
// and transfers against the official schemas the program ships.

#include "common/db/Db.h"
#include "common/net/Rete.h"
#include "common/report/FileProgramma.h"
#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "pagopa/ClienteNodoHttp.h"
#include "pagopa/ConnessioneNodo.h"
#include "pagopa/tests/NodoDiProva.h"
#include "pagopa/tests/PagoPAProva.h"
#include "shell/Aggiornamenti.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A position of a natural person, notice "3" + IUV.
PosizioneDaCaricare posizioneDaCaricare(const QString& iuv, qint64 centesimi = 12345) {
    PosizioneDaCaricare p;
    // The reference takes the last four digits of the IUV, so positions loaded together need IUVs
    // that differ there. 01250000000123457 gives RIF-3457, the value the day-report test expects.
    p.CodiceRiferimento = u"RIF-"_s + iuv.right(4);
    p.TipoRiferimento = u"TARI"_s;
    p.NumeroAvviso = u"3"_s + iuv;
    p.Causale = u"Tassa rifiuti 2025 rata unica"_s;
    p.ImportoCentesimi = centesimi;
    p.DataScadenza = QDate(2025, 7, 31);
    p.Email = u"mario.rossi@example.org"_s;
    p.PersonaGiuridica = false;
    p.CodiceFiscale = u"RSSMRA80A01H501U"_s;
    p.Denominazione = u"Mario Rossi"_s;
    p.NumeroCivico = u"12/B"_s;
    // The quotes, ampersand and angle brackets here and the accented letter in the next value
    // would come back changed if a step of the exchange escaped or encoded text wrongly. The first
    // test compares the whole position, so it would notice.
    p.Indirizzo = u"Via \"Roma\" & Piazza <Duomo>"_s;
    p.Localita = u"Forlì"_s;
    p.Provincia = u"FC"_s;
    p.Cap = u"47121"_s;
    p.CodiceNazione = u"IT"_s;
    p.Nazione = u"Italia"_s;
    return p;
}

// Three 17-digit IUVs that differ in the last digit: they give the distinct references RIF-3456,
// RIF-3457 and RIF-3458.
const QString kIuv1 = u"01250000000123456"_s;
const QString kIuv2 = u"01250000000123457"_s;
const QString kIuv3 = u"01250000000123458"_s;

// A run pointed at a node of its own, with the support functions' version kept.
struct AmbienteNodo : testing_run::RunDiProva {
    prova::NodoDiProva nodo;
    UseScriptedPrompt prompt;
    QString versione = Condivisa::VersioneLibreria();
    // The base and the members are built before this body runs, so the node is pointed to when the
    // run's settings already exist.
    AmbienteNodo() { nodo.Usa(); }
    ~AmbienteNodo() { Condivisa::setVersioneLibreria(versione); }

    // Builds a new client at every call. UltimoErrore() belongs to the client, so a test that
    // reads it after a call has to keep the pointer, while one that needs just the returned value
    // or text can use a temporary. The four values set here are the context the first test reads
    // back from the node.
    std::unique_ptr<ClienteNodo> cliente(bool test = false) const {
        auto c = ClienteNodo::Nuovo();
        c->setCodiceEnte(u"80012345678"_s);
        c->setCodiceServizio(u"0000001"_s);
        c->setIdApplicazione(u"APP01"_s);
        c->setTest(test);
        return c;
    }
    void carica(const QString& iuv, qint64 centesimi = 12345) const {
        QString errore;
        // ASSERT_TRUE leaves this helper, not the test that called it: the failure is recorded and
        // the caller goes on with its next line.
        ASSERT_TRUE(cliente()->CaricaPosizione(posizioneDaCaricare(iuv, centesimi), errore))
            << errore.toStdString();
    }
};

}  // namespace

TEST(ClienteNodo, ALoadArrivesWithItsSeventeenValuesAndASecondOneNamesTheNodeWords) {
    AmbienteNodo a;
    // The amount is above 2,147,483,647, so a step that cut it to a signed 32-bit integer would
    // make the comparison with the stored position fail.
    const PosizioneDaCaricare p = posizioneDaCaricare(kIuv1, qint64(3000000000));  // 30,000,000.00
    auto c = a.cliente(true);
    // Starts with text in it, so that the emptiness checked after the load shows that a success
    // clears the caller's string.
    QString errore = u"prima"_s;
    ASSERT_TRUE(c->CaricaPosizione(p, errore)) << errore.toStdString();
    EXPECT_TRUE(errore.isEmpty());
    ASSERT_TRUE(a.nodo.Posizione(kIuv1).has_value());
    EXPECT_EQ(*a.nodo.Posizione(kIuv1), p);
    EXPECT_EQ(a.nodo.UltimoContesto(), (QJsonObject{{u"codiceEnte"_s, u"80012345678"_s},
                                                    {u"codiceServizio"_s, u"0000001"_s},
                                                    {u"idApplicazione"_s, u"APP01"_s},
                                                    {u"test"_s, true}}));

    // The same position again repeats both the IUV and the creditor's reference, which is why the
    // node's two error names are expected together in one text.
    EXPECT_FALSE(c->CaricaPosizione(p, errore));
    EXPECT_TRUE(errore.contains(u"IuvNonUnivoco"_s) &&
                errore.contains(u"ChiaveRiferimentoCreditoreNonUnivoco"_s))
        << errore.toStdString();
    EXPECT_TRUE(ClienteNodo::PosizioneGiaPresente(errore));
    // The refusal reaches the caller twice, through the output parameter and as the client's last
    // error, and the two texts have to be the same.
    EXPECT_EQ(c->UltimoErrore(), errore);
}

TEST(ClienteNodo, CancelRectifyAndFetchAPosition) {
    AmbienteNodo a;
    a.carica(kIuv1);
    auto c = a.cliente();
    EXPECT_TRUE(c->AnnullaPosizione(kIuv1)) << c->UltimoErrore().toStdString();
    EXPECT_TRUE(a.nodo.Annullata(kIuv1));
    // The second cancel is answered "risulta già revocata": it counts as done.
    EXPECT_TRUE(c->AnnullaPosizione(kIuv1));
    // A true result does not imply an empty last error: the node's words stay there, and
    // GiaRevocata recognises this outcome from them.
    EXPECT_TRUE(ClienteNodo::GiaRevocata(c->UltimoErrore())) << c->UltimoErrore().toStdString();
    // kIuv2 has not been loaded yet at this point. Moving its load above this line would turn the
    // expected refusal into a successful cancel.
    EXPECT_FALSE(c->AnnullaPosizione(kIuv2));
    EXPECT_TRUE(c->UltimoErrore().contains(u"non trovata"_s));

    a.carica(kIuv2);
    const int prima = int(a.nodo.Operazioni().size());
    // 36 characters is one more than the longest description the client sends; the 35 of the next
    // call go through. Date and amount are ordinary, so the length is what gets refused.
    EXPECT_FALSE(c->RettificaPosizione(kIuv2, QString(36, u'x'), QDate(2025, 9, 30), 500));
    EXPECT_EQ(a.nodo.Operazioni().size(), prima);  // refused before it was sent
    // Twelve digits of cents, far beyond 32 bits. The same value comes back below as cents from
    // the node's position and as 9999999999.99 in the text details, where the last two digits are
    // the decimals.
    ASSERT_TRUE(c->RettificaPosizione(kIuv2, QString(35, u'y'), QDate(2025, 9, 30), qint64(999999999999)))
        << c->UltimoErrore().toStdString();
    EXPECT_EQ(a.nodo.Posizione(kIuv2)->Causale, QString(35, u'y'));
    EXPECT_EQ(a.nodo.Posizione(kIuv2)->ImportoCentesimi, qint64(999999999999));
    EXPECT_EQ(a.nodo.Posizione(kIuv2)->DataScadenza, QDate(2025, 9, 30));

    const PosizioneNodo letta = c->LeggiPosizione(kIuv2);
    EXPECT_EQ(letta.IUV, kIuv2);
    EXPECT_EQ(letta.Dettagli, (QStringList{u"Causale: "_s + QString(35, u'y'), u"Importo: 9999999999.99"_s,
                                           u"Stato: attiva"_s}));
    // Reading a position has no false to return, so an IUV the node does not hold ends in an
    // exception, unlike the refused cancel above.
    EXPECT_THROW(c->LeggiPosizione(kIuv3), ErroreNodo);
}

TEST(ClienteNodo, AFailedExchangeIsAnErrorNeverASuccess) {
    AmbienteNodo a;
    // One second of waiting against the 2500 ms delay of the "lenta" case: the client gives up
    // before the node answers. Raising this to three seconds would let that exchange succeed.
    Impostazioni::scrivi(u"PagoPA"_s, u"AttesaNodoSecondi"_s, 1);
    // One way for an exchange to fail: prepara sets up the fault, atteso is a piece of the error
    // text it has to produce.
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QString atteso;
    };
    const Caso casi[] = {
        {"500", [&] { a.nodo.RispondiStato(500); }, u"errore durante la richiesta http"_s},
        {"lenta", [&] { a.nodo.Ritarda(2500); }, u"errore di connessione al nodo PagoPA"_s},
        {"oltre il limite", [&] { a.nodo.RispostaDiByte(qint64(33) * 1024 * 1024); },
         u"errore di connessione al nodo PagoPA"_s},
        {"certificato sconosciuto",
         [&] {
             // The settings hold the path of the CA file, and the client uses it after this lambda
             // has returned; static keeps the object behind that file alive until then. Its CA is
             // not the one of the node's certificate, so the TLS connection is refused.
             static const loopback::CertificatiDiProva altra;
             // The temporary QSettings writes its changes out when it is destroyed at the end of
             // the statement, before the client is created.
             QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
                 .setValue(u"Rete/FileCA"_s, QString::fromStdString(altra.fileCA()));
         },
         u"errore di connessione al nodo PagoPA"_s},
        {"senza indirizzo", [&] { Impostazioni::scrivi(u"PagoPA"_s, u"IndirizzoNodo"_s, QString()); },
         u"PagoPA/IndirizzoNodo"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // Usa() and the three zero values undo the fault of the case before. Without them a
        // leftover status 500 would answer the slow case, and its expected text would not appear.
        a.nodo.Usa();
        a.nodo.RispondiStato(0);
        a.nodo.Ritarda(0);
        a.nodo.RispostaDiByte(0);
        k.prepara();
        QString errore;
        EXPECT_FALSE(a.cliente()->CaricaPosizione(posizioneDaCaricare(kIuv1), errore));
        // A failure of the exchange starts with the operation's name in lower case. The version
        // test further down expects the method's name, CaricaPosizione, for a load stopped before
        // it is sent.
        EXPECT_TRUE(errore.startsWith(u"caricaPosizione: "_s) && errore.contains(k.atteso))
            << errore.toStdString();
        // The report has to throw: an empty list is its regular answer for a day without payments,
        // so a failure returned that way would pass for an empty day.
        EXPECT_THROW(a.cliente()->ReportGiornaliero(QDate(2025, 6, 2), 0), ErroreNodo);
    }
}

TEST(ClienteNodo, ADayReportAnswersItsRecordsAndTransfersTheirFlows) {
    AmbienteNodo a;
    a.carica(kIuv1, 10000);
    a.carica(kIuv2, 2050);
    a.carica(kIuv3, 3000000000);
    // One object serves all three payments, and what is set for one stays for the next: the third
    // still carries the name and tax code given for the second.
    prova::PagamentoDiProva p;
    p.IUV = kIuv1;
    a.nodo.Paga(p);
    p.IUV = kIuv2;
    // 23:59 here and 00:00 for the third payment are the two ends of the day. Both must be counted
    // in 2 June and neither in a neighbouring day.
    p.DataOra = QDateTime(QDate(2025, 6, 2), QTime(23, 59));
    p.NomePagatore = u"Anna Bianchi"_s;
    p.CodiceFiscalePagatore = u"BNCNNA85B41F205X"_s;
    a.nodo.Paga(p);
    p.IUV = kIuv3;
    p.DataOra = QDateTime(QDate(2025, 6, 2), QTime(0, 0));
    a.nodo.Paga(p);
    p.IUV = kIuv1;  // another day
    // kIuv3 is left out of the transfer on purpose of the checks below, which need one paid
    // position with no settlement date and no flow.
    a.nodo.Riversa(u"2025-06-03PSPPROVA01-0001"_s, QDate(2025, 6, 3), {kIuv1, kIuv2});

    auto c = a.cliente();
    // The records come in the order the payments were made, not by time of day: the one paid at
    // 00:00 was made last and is found at index 2.
    const QList<RecordReportNodo> r = c->ReportGiornaliero(QDate(2025, 6, 2), 0);
    ASSERT_EQ(r.size(), 3);
    RecordReportNodo atteso;
    atteso.CanalePagamento = u"97735020584_01"_s;
    atteso.Causale = u"Tassa rifiuti 2025 rata unica"_s;
    atteso.CodiceFiscalePagatore = u"BNCNNA85B41F205X"_s;
    atteso.CodiceRiferimento = u"RIF-3457"_s;
    // Dates leave the client as day/month/year text, while the node's JSON writes them as
    // 2025-06-02, as the record in the next test shows.
    atteso.DataPagamento = u"02/06/2025"_s;
    atteso.DataRegistrazione = u"02/06/2025"_s;
    // This date and the flow identifier after it come from the transfer, not from the payment;
    // they are filled because Riversa ran before the report was asked for.
    atteso.DataRegolamento = u"03/06/2025"_s;
    atteso.IdFlussoRiversamento = u"2025-06-03PSPPROVA01-0001"_s;
    atteso.IdRiscossione = u"RIC00000002"_s;
    atteso.IUV = kIuv2;
    atteso.ImportoCentesimi = 2050;
    atteso.NomePagatore = u"Anna Bianchi"_s;
    atteso.TipoRiferimento = u"TARI"_s;
    EXPECT_EQ(r.at(1), atteso);
    EXPECT_EQ(r.at(2).ImportoCentesimi, qint64(3000000000));
    EXPECT_TRUE(r.at(2).DataRegolamento.isEmpty());
    // Hour 23 with a length of one hour takes in just the 23:59 payment. With hour 0 and no
    // length, as above, the whole day is returned.
    EXPECT_EQ(c->ReportGiornaliero(QDate(2025, 6, 2), 23, 1).size(), 1);
    EXPECT_TRUE(c->ReportGiornaliero(QDate(2025, 6, 1), 0).isEmpty());

    // The request is made by notice number, which is "3" followed by the IUV, not by the bare IUV.
    EXPECT_EQ(c->RichiestaRiversamento(u"3"_s + kIuv2),
              (QList<RiversamentoNodo>{{QDate(2025, 6, 3), u"2025-06-03PSPPROVA01-0001"_s}}));
    EXPECT_TRUE(c->RichiestaRiversamento(u"3"_s + kIuv3).isEmpty());
    // An empty list alone does not say why it is empty; the last error tells that the node has no
    // transfer for this notice.
    EXPECT_TRUE(ClienteNodo::RiversamentoNonPresente(c->UltimoErrore()));
}

TEST(ClienteNodo, ABadAnswerIsAnErrorNamingTheCallAndTheField) {
    // A complete record that is accepted as it stands. The cases below each spoil one thing in it
    // or around it, so a refusal can be put down to that change.
    const QByteArray buono =
        R"({"canalePagamento":"C","causale":"x","codiceFiscalePagatore":"F","codiceRiferimento":"R",)"
        R"("dataPagamento":"2025-06-02","dataRegistrazione":"2025-06-02","dataRegolamento":"",)"
        R"("idFlussoRiversamento":"","idRiscossione":"1","iuv":"I","importo":123456789012345,)"
        R"("nomePagatore":"N","tipoRiferimento":"T"})";
    auto report = [](const QByteArray& record) { return R"({"esito":"OK","record":[)" + record + "]}"; };
    // Proves the starting record good before it is altered. Without this check, an error in the
    // record itself could make the later refusals meaningless.
    ASSERT_EQ(ClienteNodoHttp::LeggiReport(report(buono)).value(0).ImportoCentesimi, qint64(123456789012345));

    struct Caso {
        const char* nome;
        QByteArray risposta;
        QString campo;
    };
    QByteArray senzaIuv = buono;
    senzaIuv.replace(R"("iuv":"I",)", "");
    const Caso casi[] = {
        {"manca un campo", report(senzaIuv), u"'iuv' manca"_s},
        {"importo non numerico", report(QByteArray(buono).replace("123456789012345", "\"12,50\"")),
         u"'importo' non è un importo"_s},
        {"importo con decimali", report(QByteArray(buono).replace("123456789012345", "12.5")),
         u"'importo' non è un importo"_s},
        {"data che non è una data",
         report(
             QByteArray(buono).replace(R"("dataPagamento":"2025-06-02")", R"("dataPagamento":"2025-02-30")")),
         u"'dataPagamento' non è una data"_s},
        {"record non oggetto", report("1"), u"'record' non è un elenco di oggetti"_s},
        {"json rotto", "{\"esito\":", u"risposta del nodo non leggibile"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        try {
            ClienteNodoHttp::LeggiReport(k.risposta);
            ADD_FAILURE() << "accepted";
        } catch (const ErroreNodo& e) {
            // The text has to begin with the operation and name the field or the fault, so that a
            // bad answer can be traced from the message alone.
            EXPECT_TRUE(e.testo().startsWith(u"reportGiornaliero: "_s)) << e.testo().toStdString();
            EXPECT_TRUE(e.testo().contains(k.campo)) << e.testo().toStdString();
        }
    }

    QByteArray molti = R"({"esito":"OK","record":[)";
    // The loop includes the limit itself, so it adds one record too many: 100001. The records are
    // empty objects that would fail for a missing field if they were read, so the expected text
    // shows that the count is checked first.
    for (int i = 0; i <= ClienteNodo::kMaxRecordReport; ++i) molti += (i ? "," : "") + QByteArray("{}");
    molti += "]}";
    try {
        ClienteNodoHttp::LeggiReport(molti);
        ADD_FAILURE() << "accepted";
    } catch (const ErroreNodo& e) {
        EXPECT_TRUE(e.testo().contains(u"100000 record"_s)) << e.testo().toStdString();
    }
}

TEST(ClienteNodo, TheSupportFunctionsVersionGatesEachCall) {
    AmbienteNodo a;
    // The minimum version depends on the current day, so the test moves the clock; 19 and 20 May
    // 2025 are the two sides of the change.
    auto oggi = [](const QDate& d) {
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(d, QTime(9, 0))));
    };
    Condivisa::setVersioneLibreria(u"1.0.1.6"_s);
    oggi(QDate(2025, 5, 19));
    QString errore;
    EXPECT_TRUE(a.cliente()->CaricaPosizione(posizioneDaCaricare(kIuv1), errore)) << errore.toStdString();
    oggi(QDate(2025, 5, 20));
    EXPECT_FALSE(a.cliente()->CaricaPosizione(posizioneDaCaricare(kIuv2), errore));
    EXPECT_EQ(errore, u"La libreria 'Tovaline' non è aggiornata (1.0.1.6)"_s);
    // The refused load must not have reached the node, whatever the text returned to the caller.
    EXPECT_FALSE(a.nodo.Posizione(kIuv2).has_value());
    // Cancelling asks for less, and no newer version from that day.
    EXPECT_TRUE(a.cliente()->AnnullaPosizione(kIuv1));
    // Once the user has refused the installation the check gives no reason: the
    // load still fails, with a reason of its own.
    Globale::Run().FlLibreriaRifiutata = true;
    EXPECT_FALSE(a.cliente()->CaricaPosizione(posizioneDaCaricare(kIuv2), errore));
    EXPECT_TRUE(errore.startsWith(u"CaricaPosizione: "_s)) << errore.toStdString();
    // Put back before the next load, so that the version again decides the outcome.
    Globale::Run().FlLibreriaRifiutata = false;

    // Parts are compared as numbers.
    Condivisa::setVersioneLibreria(u"1.0.10.0"_s);
    EXPECT_TRUE(a.cliente()->CaricaPosizione(posizioneDaCaricare(kIuv2), errore)) << errore.toStdString();
    Condivisa::setVersioneLibreria(u"1.0.1.15"_s);
    QString messaggio;
    EXPECT_FALSE(ClienteNodo::ControllaVersione(ClienteNodo::Uso::AvvisoPdf, messaggio));
    oggi(QDate(2025, 5, 19));
    EXPECT_TRUE(ClienteNodo::ControllaVersione(ClienteNodo::Uso::AvvisoPdf, messaggio));
}

TEST(ClienteNodo, TheNodeReceiptsAndTransfersValidateAgainstTheShippedSchemas) {
    AmbienteNodo a;
    a.carica(kIuv1, 3000000000);
    // One cent, written 0.01, beside an amount of thirty million: the smallest and a very large
    // value both have to fit the schema's amount format.
    a.carica(kIuv2, 1);
    prova::PagamentoDiProva p;
    p.IUV = kIuv1;
    const QString r1 = a.nodo.Paga(p);
    p.IUV = kIuv2;
    // Markup characters in a name must be escaped in the receipt for it to validate, and read back
    // unescaped at the end of the test.
    p.NomePagatore = u"Ditta <Alfa> & Figli"_s;
    const QString r2 = a.nodo.Paga(p);
    const QString t = a.nodo.Riversa(u"2025-06-03PSPPROVA01-0001"_s, QDate(2025, 6, 3), {kIuv1, kIuv2});

    QTemporaryDir dir;
    QStringList schemi{u"paForNode.xsd"_s, u"FlussoRiversamento_1_0_4.xsd"_s};
    for (const QString& s : schemi) {
        // section() with 0 and -2 drops what follows the last dot, since the extension is passed
        // apart: paForNode.xsd becomes paForNode.
        const QString origine = Globale::PercorsoFileStampa(s.section(u'.', 0, -2), u".xsd"_s);
        ASSERT_FALSE(origine.isEmpty()) << s.toStdString();
        ASSERT_TRUE(QFile::copy(origine, dir.filePath(s)));
    }
    EXPECT_EQ(FileProgramma::Verifica(dir.path()), QStringList());

    // Returns an empty string when the document validates, otherwise what xmllint wrote as errors.
    // If xmllint is not installed, waitForFinished returns false and the text is not empty, so the
    // checks that want a valid document fail instead of passing unnoticed.
    auto valida = [&](const QString& documento, const QString& schema) {
        QFile f(dir.filePath(u"doc.xml"_s));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(documento.toUtf8());
        // Closing flushes the text to disk; xmllint is another process and would otherwise read a
        // partial or empty file.
        f.close();
        QProcess x;
        x.start(u"xmllint"_s,
                {u"--noout"_s, u"--nonet"_s, u"--schema"_s, dir.filePath(schema), f.fileName()});
        if (!x.waitForFinished(30000)) return QStringLiteral("xmllint non terminato");
        return x.exitCode() == 0 ? QString() : QString::fromUtf8(x.readAllStandardError());
    };
    for (const QString& r : {r1, r2}) EXPECT_EQ(valida(r, u"paForNode.xsd"_s), QString());
    EXPECT_EQ(valida(t, u"FlussoRiversamento_1_0_4.xsd"_s), QString());
    // The check is real: a receipt without its amount does not pass.
    QString rotta = r1;
    rotta.replace(u"<paymentAmount>30000000.00</paymentAmount>"_s, QString());
    // The replacement does nothing if the amount is written differently. This check keeps the next
    // one from running on an intact receipt.
    EXPECT_NE(rotta, r1);
    EXPECT_NE(valida(rotta, u"paForNode.xsd"_s), QString());

    // The day-report record is the receipt's fields.
    const QJsonObject rec = prova::NodoDiProva::RecordDaRicevuta(r2);
    EXPECT_EQ(rec.value(u"nomePagatore").toString(), u"Ditta <Alfa> & Figli"_s);
    // The receipt's 0.01 has to return as the integer 1, in cents.
    EXPECT_EQ(rec.value(u"importo").toInteger(), 1);
    EXPECT_EQ(prova::NodoDiProva::RecordDaRicevuta(r1).value(u"importo").toInteger(), qint64(3000000000));
}

namespace pagopa_prova {

// The refusal of node calls inside an open transaction of the entity connection.
class ClienteNodoTransazione : public prova::PagoPAProva {};

TEST_P(ClienteNodoTransazione, NoNodeCallGoesOutWhileTheEntityHasATransactionOpen) {
    // Settings of the test's own, and an installation folder for its CA setting.
    testing_run::ImpostazioniDiProva impostazioni;
    Globale::Run().CartellaRadice = impostazioni.dir.path() + u'/';
    Globale::Run().FlSQLServer = true;
    UseScriptedPrompt prompt;
    prova::NodoDiProva nodo;
    nodo.Usa();
    ClienteNodoHttp cliente;
    NodoPagoPA area;
    // No port or account is given: the upload below has to be refused before it would need them.
    area.Connessione.Server = u"localhost"_s;
    {
        db::Transaction t(c());
        QString errore;
        EXPECT_FALSE(cliente.CaricaPosizione(::posizioneDaCaricare(kIuv1), errore));
        EXPECT_TRUE(errore.contains(u"CaricaPosizione"_s) && errore.contains(u"transazione aperta"_s))
            << errore.toStdString();
        EXPECT_THROW(cliente.ReportGiornaliero(QDate(2025, 6, 2), 0), ErroreNodo);
        // The exchange area follows the same rule as the web service, but reports it through false
        // and the connection's last error.
        EXPECT_FALSE(area.NodoUploadFile(u"a.txt"_s, u"Forniture/Importazione/a.txt"_s));
        EXPECT_TRUE(area.Connessione.UltimoErrore.contains(u"NodoUploadFile"_s));
        t.rollback();
    }
    // Checked on the node's side: refusing after the request had gone out would give the same
    // errors above but leave an operation here.
    EXPECT_TRUE(nodo.Operazioni().isEmpty());
    QString errore;
    // The same client now succeeds, so the node was reachable all along and the open transaction
    // was the cause of the refusals.
    EXPECT_TRUE(cliente.CaricaPosizione(::posizioneDaCaricare(kIuv1), errore)) << errore.toStdString();
}

// Runs the test once for each database kind; the last argument turns the kind into the suffix of
// the test's name.
INSTANTIATE_TEST_SUITE_P(Tipi, ClienteNodoTransazione, SORVANE_BOTH_KINDS,
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace pagopa_prova
