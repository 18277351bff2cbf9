/*
 * Drives claFPA_WS through its JSON client against a loopback peer, and checks what the peer
 * received, what the user was told and what was left on disk. The ServizioWeb fixture joins the
 * parts: test run, scripted prompt, peer, registered service and a temporary folder of its own. A
 * test sets the peer's answers, makes the call, then reads back the operations, bodies and
 * messages. The peer's corpo returns the first request of an operation, so a test that repeats one
 * sees the earliest body.
 */
#include "common/net/Rete.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "einvoice/ServizioWebFPAJson.h"
#include "einvoice/claFPAPAssiva.h"
#include "einvoice/claFPA_WS.h"
#include "einvoice/tests/IntermediarioDiProva.h"

#include <gtest/gtest.h>

#include <zip.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <map>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The names inside a zip held in memory.
QStringList nomiZip(const QByteArray& dati) {
    QStringList nomi;
    zip_error_t e;
    zip_error_init(&e);
    // The zero leaves the buffer with the caller: libzip reads straight from dati, which must stay
    // alive until the archive is closed.
    zip_source_t* s = zip_source_buffer_create(dati.constData(), zip_uint64_t(dati.size()), 0, &e);
    zip_t* z = s ? zip_open_from_source(s, ZIP_RDONLY, &e) : nullptr;
    // Bytes that are no zip give a name that no expected list holds, so the comparison fails with
    // a readable text.
    if (!z) return {u"<non è uno zip>"_s};
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        nomi << QString::fromUtf8(zip_get_name(z, i, 0));
    // Closing also releases the source that the open took over; the names were copied into
    // QStrings before.
    zip_close(z);
    return nomi;
}

// The order of the members matters. The peer comes before uso, which needs its address, and as
// members are destroyed in reverse, the registration goes before the server stops. The temporary
// folder is created, and the old TMPDIR read, before the constructor's body changes the variable.
struct ServizioWeb {
    testing_run::RunDiProva run{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    UseScriptedPrompt prompt;
    prova::Intermediario peer;
    Servizi::InUso<ServizioWebFPA> uso{std::make_shared<ServizioWebFPAJson>(peer.url())};
    QTemporaryDir temp;
    // qgetenv gives an empty array both for an unset variable and for an empty one; this flag
    // tells them apart when the value is put back.
    bool tmpImpostata = qEnvironmentVariableIsSet("TMPDIR");
    QByteArray tmpPrima = qgetenv("TMPDIR");
    QString fattura;

    ServizioWeb() {
        QFile catalogo(Globale::Run().DbPath);
        (void)catalogo.open(QIODevice::WriteOnly);
        // The peer's certificate comes from a test authority that the system does not know, so its
        // file is named in the installation's settings. The sync writes it to disk before a client
        // reads it.
        QSettings s(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat);
        s.setValue(u"Rete/FileCA"_s, QString::fromStdString(peer.ca().fileCA()));
        s.sync();
        // On Unix the temporary path follows TMPDIR. Pointing it at a folder used by nothing else
        // lets tempVuota take any entry there as a leftover of the send.
        qputenv("TMPDIR", temp.path().toUtf8());
        // The invoice lies in the run's folder and not in temp, where it would itself count as a
        // leftover.
        fattura = run.dir.filePath(u"IT01234567890_00001.xml"_s);
        QFile f(fattura);
        (void)f.open(QIODevice::WriteOnly);
        f.write("<fattura/>");
    }
    // The environment belongs to the whole process, so without this the next test would inherit a
    // folder that is gone. The body runs before the members are destroyed, so the variable is back
    // before temp is removed.
    ~ServizioWeb() {
        if (tmpImpostata)
            qputenv("TMPDIR", tmpPrima);
        else
            qunsetenv("TMPDIR");
    }
    // Each call gives a separate object with the same account. Tests that need a mode, such as
    // flAreaTest or flSoap, set it before the first request.
    claFPA_WS nuovo() const {
        claFPA_WS ws;
        ws.FpaWsCliente = u"ente"_s;
        ws.FpaWsPwdS = u"s3greta"_s;
        return ws;
    }
    // Nothing of the send's zip is left in the temporary folder.
    bool tempVuota() const {
        return QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty();
    }
};

}  // namespace

TEST(claFPA_WS, SendWithTheSendResult) {
    ServizioWeb t;
    [[maybe_unused]] auto& peer = t.peer;
    auto& prompt = t.prompt;
    [[maybe_unused]] const QString& fattura = t.fattura;
    claFPA_WS ws;
    ws.FpaWsCliente = u"ente"_s;
    ws.FpaWsPwdS = u"s3greta"_s;
    QString id, data;
    ASSERT_TRUE(ws.InvioFPA(fattura, u"01234567890"_s, id, data)) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(id, u"987654");
    // The service answers 2025-06-02; the caller gets the day first.
    EXPECT_EQ(data, u"02/06/2025");
    EXPECT_EQ(peer.operazioni(),
              QStringList({u"versione"_s, u"versione"_s, u"nomeUpload"_s, u"upload"_s, u"registraInvio2"_s}));
    // The account travels in the Authorization header only.
    EXPECT_EQ(peer.autorizzazione(), "Basic " + QByteArray("ente:s3greta").toBase64().toStdString());
    const QJsonObject up = peer.corpo(u"upload"_s);
    EXPECT_EQ(up.value(u"nome").toString(), u"IT01234567890_00001.zip");
    // The content travels as base64 text. The zip has the name given by the service, its single
    // entry that of the invoice file.
    EXPECT_EQ(nomiZip(QByteArray::fromBase64(up.value(u"contenuto").toString().toLatin1())),
              QStringList{u"IT01234567890_00001.xml"_s});
    EXPECT_FALSE(up.value(u"areaTest").toBool());
    EXPECT_TRUE(t.tempVuota());
    // The client is released by the time the send returns, even after a success.
    EXPECT_EQ(ws.Client2C, nullptr);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();

    // Errors of the result joined; the zip gone after the failure too.
    peer.imposta("registraInvio2", R"({"successo":false,"errori":["A","B"]})");
    // The two errors are joined with nothing between them, hence AB. The 2 in brackets goes with
    // registraInvio2; the older call reports 1.
    EXPECT_FALSE(ws.InvioFPA(fattura, u"01234567890"_s, id, data));
    EXPECT_EQ(prompt->last(), u"Errore durante l'invio della fattura al portale (2):\nAB");
    EXPECT_TRUE(t.tempVuota());
}

TEST(claFPA_WS, OldLibraryRegistersWithCountryAndRemindsOnce) {
    ServizioWeb t;
    [[maybe_unused]] auto& peer = t.peer;
    auto& prompt = t.prompt;
    [[maybe_unused]] const QString& fattura = t.fattura;
    // The peer has no default answer for registraInvio and would reply 404, so both the version
    // and that answer are set here.
    peer.imposta("versione", R"({"versione":"1.0.0.1"})");
    peer.imposta("registraInvio", R"({"risposta":["555","01/06/2025"]})");
    claFPA_WS ws = t.nuovo();
    ws.flAreaTest = true;
    QString id, data;
    ASSERT_TRUE(ws.InvioFPA(fattura, u"01234567890"_s, id, data)) << prompt->texts().join(u'|').toStdString();
    // The second send uses the same object on purpose: the count further down must still find one
    // reminder.
    ASSERT_TRUE(ws.InvioFPA(fattura, u"01234567890"_s, id, data));
    EXPECT_EQ(id, u"555");
    // The older answer is an array of identifier and date, and this date already has the day
    // first, so it comes back unchanged.
    EXPECT_EQ(data, u"01/06/2025");
    const QJsonObject r = peer.corpo(u"registraInvio"_s);
    EXPECT_EQ(r.value(u"paese").toString(), u"IT");
    EXPECT_EQ(r.value(u"partitaIva").toString(), u"01234567890");
    EXPECT_TRUE(r.value(u"areaTest").toBool());
    EXPECT_EQ(prompt->texts().count(u"Attenzione: occorre aggiornare la libreria Ombrix!"_s), 1);
    EXPECT_TRUE(prompt->texts().contains(u"La libreria 'Ombrelis' non è aggiornata (1.0.0.1)"_s));

    // A refusal has the same shape as a success: the array then holds one item, the error text,
    // and only the content tells them apart.
    peer.imposta("registraInvio", R"({"risposta":["Errore: partita IVA"]})");
    EXPECT_FALSE(ws.InvioFPA(fattura, u"01234567890"_s, id, data));
    EXPECT_EQ(prompt->last(), u"Errore durante l'invio della fattura al portale (1):\nErrore: partita IVA");
}

TEST(claFPA_WS, UploadNameFromTheService) {
    ServizioWeb t;
    [[maybe_unused]] auto& peer = t.peer;
    auto& prompt = t.prompt;
    [[maybe_unused]] const QString& fattura = t.fattura;
    // "Errore" refuses before anything is zipped or uploaded.
    peer.imposta("nomeUpload", R"({"nome":"Errore x"})");
    claFPA_WS ws = t.nuovo();
    QString id, data;
    // The service has no separate error field here, so a name that starts with "Errore" is read as
    // a refusal. The match respects case, as the next send shows.
    EXPECT_FALSE(ws.InvioFPA(fattura, u"01234567890"_s, id, data));
    EXPECT_EQ(prompt->last(), u"Errore durante l'invio del file:\nErrore x");
    EXPECT_FALSE(peer.operazioni().contains(u"upload"_s));
    EXPECT_TRUE(t.tempVuota());

    // Lower case is a name; a folder part in it stays out of the path.
    peer.imposta("nomeUpload", R"({"nome":"../../errore x.zip"})");
    EXPECT_TRUE(ws.InvioFPA(fattura, u"01234567890"_s, id, data)) << prompt->texts().join(u'|').toStdString();
    // The name goes back to the service exactly as it was given, folder parts included. The
    // refused send uploaded nothing, so this is the first upload recorded.
    EXPECT_EQ(peer.corpo(u"upload"_s).value(u"nome").toString(), u"../../errore x.zip");
    EXPECT_TRUE(t.tempVuota());
    // With its folder parts the name would lead out of the temporary folder, so an empty temp
    // alone would not prove enough; the run's folder is searched for a stray zip as well.
    EXPECT_TRUE(QDir(t.run.dir.path()).entryList({u"*.zip"_s}).isEmpty());

    // The upload refused; the service unreachable: the common box, nothing left.
    peer.imposta("nomeUpload", R"({"nome":"a.zip"})");
    // This refusal comes with status 200 and is known by its text, so it gets the upload's own
    // message. The 401 below is a failure of the call itself and shows the status with the errore
    // field.
    peer.imposta("upload", R"({"risposta":"Errore quota"})");
    EXPECT_FALSE(ws.InvioFPA(fattura, u"01234567890"_s, id, data));
    EXPECT_EQ(prompt->last(), u"Errore durante l'upload del file zippato:\nErrore quota");
    peer.imposta("upload", R"({"errore":"non autorizzato"})", 401);
    EXPECT_FALSE(ws.InvioFPA(fattura, u"01234567890"_s, id, data));
    EXPECT_EQ(prompt->last(), u"Errore : 401 non autorizzato");
    EXPECT_FALSE(prompt->last().contains(u"s3greta"_s));
    EXPECT_TRUE(t.tempVuota());
}

TEST(claFPA_WS, NotificationsDecideTheOutcome) {
    ServizioWeb t;
    [[maybe_unused]] auto& peer = t.peer;
    auto& prompt = t.prompt;
    [[maybe_unused]] const QString& fattura = t.fattura;
    // notifiche is the raw JSON array of the answer, the rest what must come out of it. An invalid
    // QDate means that no date is expected.
    struct Caso {
        const char* notifiche;
        QString esito;
        QDate data, consegna;
    };
    // In the first row the later acceptance changes neither outcome nor dates: RC, both on the
    // 10th. In the fourth the refusal wins over the delivery that follows it: ER dated the 15th,
    // with delivery on the 16th. A rejection, NS, has no delivery date, while AT counts its own
    // day as both.
    const Caso casi[] = {
        {R"([{"data":"2025-01-10T08:00:00","tipo":"RC"},{"data":"2025-01-20T08:00:00","tipo":"NE_ACCETTAZIONE"}])",
         u"RC"_s, QDate(2025, 1, 10), QDate(2025, 1, 10)},
        {R"([{"data":"2025-01-10T08:00:00","tipo":"NS"}])", u"NS"_s, QDate(2025, 1, 10), QDate()},
        {R"([{"data":"2025-01-12T08:00:00","tipo":"AT"}])", u"AT"_s, QDate(2025, 1, 12), QDate(2025, 1, 12)},
        {R"([{"data":"2025-01-15T08:00:00","tipo":"NE_RIFIUTO"},{"data":"2025-01-16T08:00:00","tipo":"RC"}])",
         u"ER"_s, QDate(2025, 1, 15), QDate(2025, 1, 16)},
        {R"([])", QString(), QDate(), QDate()},
    };
    for (const Caso& c : casi) {
        peer.imposta("notifiche2", std::string(R"({"successo":true,"notifiche":)") + c.notifiche + "}");
        claFPA_WS ws = t.nuovo();
        // The outputs start with values that no row expects, so the empty list proves that they
        // are cleared and not just left alone.
        QString esito = u"XX"_s;
        std::optional<QDate> data = QDate(2000, 1, 1), consegna = QDate(2000, 1, 1);
        ASSERT_TRUE(ws.EsitoFPA(u"987654"_s, QString(), esito, data, consegna, false)) << c.notifiche;
        EXPECT_EQ(esito, c.esito) << c.notifiche;
        // value_or makes an empty optional and an invalid date equal, so either form passes as no
        // date.
        EXPECT_EQ(data.value_or(QDate()), c.data) << c.notifiche;
        EXPECT_EQ(consegna.value_or(QDate()), c.consegna) << c.notifiche;
    }
    EXPECT_EQ(peer.corpo(u"notifiche2"_s).value(u"idSdi").toString(), u"987654");

    // Shown: none yet is the waiting message and false; a refusal is shown.
    claFPA_WS ws = t.nuovo();
    QString esito;
    std::optional<QDate> data, consegna;
    // The peer still holds the empty list of the last row. With the final argument false that was
    // a success without outcome; with true the same answer gives a message and false.
    EXPECT_FALSE(ws.EsitoFPA(u"987654"_s, QString(), esito, data, consegna, true));
    EXPECT_EQ(prompt->last(), u"Attenzione, in attesa di esito dal sistema di interscambio ...");
    peer.imposta("notifiche2", R"({"successo":false,"errore":"sconosciuto"})");
    EXPECT_FALSE(ws.EsitoFPA(u"987654"_s, QString(), esito, data, consegna, true));
    EXPECT_EQ(prompt->last(), u"Errore durante la richiesta al WS (2):\nsconosciuto");
}

TEST(claFPA_WS, ServiceClientCalls) {
    ServizioWeb t;
    [[maybe_unused]] auto& peer = t.peer;
    auto& prompt = t.prompt;
    [[maybe_unused]] const QString& fattura = t.fattura;
    peer.imposta("versione", R"({"versione":"1.0.0.3"})");
    peer.imposta("fatture", R"({"fatture":[{"codiceUfficio":"UFABCD","idSdi":4711,"nomeFile":"IT1_A.xml",
        "statoEsiti":5,"corpi":[{"numeroFattura":"7","dataFattura":"2024-03-01","importo":12.5}],
        "esiti":[{"idEsito":"E1","tipoEsito":3,"dataEsito":"2024-03-16T08:30:00","nomeFile":"IT1_A_DT_001.xml",
        "testo":"Decorrenza termini"},{"idEsito":"E2","tipoEsito":4,"nomeFile":"IT1_A_MT_001.xml"}]}]})");
    claFPA_WS ws = t.nuovo();
    ASSERT_TRUE(ws.AttivaWebService());
    EXPECT_EQ(ws.FpaWsVersione, u"1.0.0.3");
    QList<FatturaRicevutaWS> l;
    ASSERT_TRUE(ws.GetFatture(l, 2024, 0, 0, 2));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].IdSdi, 4711);
    // value(0) gives a default record when the list is empty, so a lost body fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(l[0].Corpi.value(0).DataFattura, QDate(2024, 3, 1));
    // The outcomes with their text; one without it has none.
    ASSERT_EQ(l[0].Esiti.size(), 2);
    EXPECT_EQ(l[0].Esiti[0].TipoEsito, 3);
    EXPECT_EQ(l[0].Esiti[0].DataEsito, QDateTime(QDate(2024, 3, 16), QTime(8, 30)));
    EXPECT_EQ(l[0].Esiti[0].Testo, u"Decorrenza termini"_s);
    EXPECT_EQ(l[0].Esiti[1].NomeFile, u"IT1_A_MT_001.xml"_s);
    EXPECT_TRUE(l[0].Esiti[1].Testo.isEmpty());
    QJsonObject q = peer.corpo(u"fatture"_s);
    EXPECT_EQ(q.value(u"dal").toString(), u"2024-01-01");
    // The year 2024 with no months given is asked for up to the first day of 2025, not the last of
    // 2024.
    EXPECT_EQ(q.value(u"al").toString(), u"2025-01-01");
    // The default of -1 keeps a missing field from passing as a number. It matters most for the
    // buyer outcome below, where the expected value is 0.
    EXPECT_EQ(q.value(u"statoRegistrazione").toInt(-1), 2);
    EXPECT_TRUE(q.value(u"elencoEsteso").toBool());

    // The references in their order; a buyer outcome other than EC01 refuses.
    claFPAPAssiva p;
    p.CodiceUfficio = u"UFABCD"_s;
    p.IdSdi = 4711;
    p.NumFat = u"7"_s;
    p.NumReg = u"PN12"_s;
    p.DataReg = QDate(2025, 6, 1);
    ASSERT_TRUE(ws.SetProtocollo(p));
    q = peer.corpo(u"protocollo"_s);
    EXPECT_EQ(q.value(u"numeroRegistrazione").toString(), u"PN12");
    EXPECT_EQ(q.value(u"dataRegistrazione").toString(), u"2025-06-01");
    // No protocol date was set on p; the check accepts an empty field as well as an absent one.
    EXPECT_EQ(q.value(u"dataProtocollo").toString(), QString());
    peer.imposta("esitoCommittente", "{}");
    ASSERT_TRUE(ws.CreaEsitoCommittente(p, u"EC02"_s, u"no"_s));
    EXPECT_EQ(peer.corpo(u"esitoCommittente"_s).value(u"esito").toInt(-1), 0);

    // The service's invalid-argument failure: not active.
    peer.imposta("sessione", R"({"codice":2147942487,"errore":"parametro"})", 500);
    // A second object is needed, because ws was already activated with the earlier answer.
    claFPA_WS altro = t.nuovo();
    EXPECT_FALSE(altro.AttivaWebService());
    EXPECT_EQ(prompt->last(), u"Attenzione, servizio di lettura fatture al momento non attivo!\n\nparametro");
    // No client: the common box.
    EXPECT_FALSE(altro.SetProtocollo(p));
    // The failed activation left altro without a client. The 0 stands where an HTTP status would
    // be, and only the start of the message is pinned.
    EXPECT_TRUE(prompt->last().startsWith(u"Errore : 0 "_s));
}

TEST(claFPA_WS, ModesAndDescriptions) {
    ServizioWeb t;
    [[maybe_unused]] auto& peer = t.peer;
    auto& prompt = t.prompt;
    [[maybe_unused]] const QString& fattura = t.fattura;
    claFPA_WS ws = t.nuovo();
    // A code without a name comes back as its number here, but as an empty text in SOAP mode, as
    // checked below; only the description says that it is not foreseen.
    EXPECT_EQ(ws.EsitoCodice(7), u"7");
    EXPECT_EQ(claFPA_WS::EsitoDescrizione(7), u"*** esito non previsto ***");
    EXPECT_EQ(claFPA_WS::ArchiviazioneDescrizione(3), u"Documento conservato");

    // Mailbox: no client, no message.
    ws.flSdiPec = true;
    EXPECT_FALSE(ws.AttivaWebService());
    EXPECT_TRUE(prompt->texts().isEmpty());

    // SOAP: what would send says so and answers false; nothing is called.
    claFPA_WS soap = t.nuovo();
    soap.flSoap = true;
    EXPECT_EQ(soap.EsitoCodice(7), QString());
    EXPECT_EQ(soap.EsitoCodice(2), u"EsitoRifiuto");
    EXPECT_TRUE(soap.AttivaWebService());
    EXPECT_FALSE(soap.SetProtocollo(claFPAPAssiva()));
    EXPECT_EQ(prompt->last(), u"Servizio non abilitato in questa versione!");
    // EC01 is the outcome that means acceptance, so the refusal here comes from the mode and not
    // from the value.
    EXPECT_FALSE(soap.CreaEsitoCommittente(claFPAPAssiva(), u"EC01"_s, {}));
    QString id, data;
    EXPECT_FALSE(soap.InvioFPA(fattura, u"1"_s, id, data));
    QList<FatturaRicevutaWS> l;
    // Reading differs from sending in this mode: it succeeds with an empty list, so a caller
    // cannot tell it from a period without invoices.
    EXPECT_TRUE(soap.GetFatture(l, 2024, 0, 0, 0));
    EXPECT_TRUE(l.isEmpty());
    // Covers the whole test: the codes, the mailbox mode and the SOAP mode must all have left the
    // peer without a single request.
    EXPECT_TRUE(peer.operazioni().isEmpty());
}

TEST(claFPA_WS, NoServiceRegistered) {
    ServizioWeb t;
    [[maybe_unused]] auto& peer = t.peer;
    auto& prompt = t.prompt;
    [[maybe_unused]] const QString& fattura = t.fattura;
    // Registers a null service over the one of the fixture. Being declared after t, it is
    // withdrawn first, while the fixture's own registration is still in place.
    Servizi::InUso<ServizioWebFPA> nessuno(nullptr);
    claFPA_WS ws = t.nuovo();
    QString id, data;
    EXPECT_FALSE(ws.InvioFPA(fattura, u"1"_s, id, data));
    EXPECT_EQ(prompt->last(), u"Manca la libreria 'Ombrelis'");
}
