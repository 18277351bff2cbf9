/*
 * Turns each call of the two client interfaces into one HTTP POST of a JSON object and maps the
 * JSON answer back into the interface's records. Both clients own a Canale, which keeps the
 * address, the account and the test area flag and sends them with the requests, so Account and
 * AreaTest affect only the calls made after them. Canale::chiama is the single way out: transport,
 * status and format failures leave it as ErroreServizioWebFPA. The free functions before it
 * convert dates, Base64 contents and lists. The factory methods at the end settle the address when
 * a client is made.
 */
#include "einvoice/ServizioWebFPAJson.h"

#include "common/net/ClienteHttp.h"
#include "common/net/Rete.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// A null date becomes an empty text, so its key is still sent and the service sees "no date"
// rather than a missing field.
QString testoDataIso(const QDate& d) {
    return d.isValid() ? d.toString(u"yyyy-MM-dd"_s) : QString();
}
// Only the first ten characters count, so "2024-03-05T10:20:00" gives 5 March 2024. A missing or
// malformed value gives a null date, not a failure.
QDate dataJson(const QJsonValue& v) {
    return QDate::fromString(v.toString().left(10), u"yyyy-MM-dd"_s);
}
// If the whole text is not a readable ISO date and time, its first ten characters may still give
// the day, taken at midnight. If they fail too, the result is an invalid QDateTime.
QDateTime dataOra(const QJsonValue& v) {
    QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODate);
    return t.isValid() ? t : QDateTime(dataJson(v), QTime(0, 0));
}
// Decodes strictly: one character outside Base64 fails the call, where the default decoding would
// skip it and return altered bytes. An absent value is an empty text and decodes to no bytes
// without failing.
QByteArray byte(const QJsonValue& v) {
    const auto r =
        QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r) throw ErroreServizioWebFPA(0, u"Contenuto del servizio web non leggibile"_s);
    return *r;
}
// An element that is not a text becomes an empty string instead of being dropped, so the others
// keep their positions; callers read these answers by position. A value that is not an array gives
// an empty list.
QStringList testi(const QJsonValue& v) {
    QStringList l;
    for (const QJsonValue& e : v.toArray()) l << e.toString();
    return l;
}

// Builds the record for both the listing and the single fetch. Absent keys do not fail: they leave
// empty texts, null dates and zeros.
FatturaRicevutaWS fattura(const QJsonObject& o) {
    FatturaRicevutaWS f;
    f.CodiceUfficio = o.value(u"codiceUfficio").toString();
    f.DataSdi = dataJson(o.value(u"dataSdi"));
    // Must arrive as a JSON number: an identifier sent as text would read as 0.
    f.IdSdi = o.value(u"idSdi").toDouble();
    f.Mittente = o.value(u"mittente").toString();
    f.NomeFile = o.value(u"nomeFile").toString();
    f.StatoArchiviazione = o.value(u"statoArchiviazione").toInt();
    // The fallback -1 matches the record's own default and keeps "no state given" apart from a
    // real state 0; the bodies below do the same.
    f.StatoEsiti = o.value(u"statoEsiti").toInt(-1);
    for (const QJsonValue& v : o.value(u"corpi").toArray()) {
        const QJsonObject c = v.toObject();
        CorpoFatturaWS k;
        k.DataFattura = dataJson(c.value(u"dataFattura"));
        k.DataProtocollo = dataJson(c.value(u"dataProtocollo"));
        k.DataRegistrazione = dataJson(c.value(u"dataRegistrazione"));
        k.NumeroFattura = c.value(u"numeroFattura").toString();
        k.NumeroProtocollo = c.value(u"numeroProtocollo").toString();
        k.NumeroRegistrazione = c.value(u"numeroRegistrazione").toString();
        k.StatoEsiti = c.value(u"statoEsiti").toInt(-1);
        k.Importo = c.value(u"importo").toDouble();
        f.Corpi << k;
    }
    for (const QJsonValue& v : o.value(u"esiti").toArray()) {
        const QJsonObject e = v.toObject();
        // The values are matched to the fields by position, so they must follow the order in which
        // EsitoRicevutoWS declares them.
        f.Esiti << EsitoRicevutoWS{e.value(u"idEsito").toString(), e.value(u"tipoEsito").toInt(),
                                   dataOra(e.value(u"dataEsito")), e.value(u"nomeFile").toString(),
                                   e.value(u"testo").toString()};
    }
    return f;
}

// One account's calls: POST <address>/<operation>, a JSON object each way.
class Canale {
  public:
    explicit Canale(QString base) : base_(std::move(base)) {}
    void areaTest(bool a) { areaTest_ = a; }
    void account(const QString& c, const QString& p) {
        cliente_ = c;
        password_ = p;
    }

    // Sends one operation and returns the answer's object, or throws. The failures are tested in
    // order: no exchange at all, then an HTTP status outside 200-399, then a body that is not a
    // JSON object. The body is taken by value, so adding the test area flag does not touch the
    // caller's object.
    QJsonObject chiama(const QString& operazione, QJsonObject corpo = {}) {
        corpo.insert(u"areaTest", areaTest_);
        RichiestaHttp q;
        q.metodo = u"POST"_s;
        q.indirizzo = base_ + u'/' + operazione;
        q.intestazioni << std::pair{QByteArray("Content-Type"), QByteArray("application/json")}
                       << std::pair{QByteArray("Accept"), QByteArray("application/json")};
        // The account travels in the header of each request, never in the JSON body. With neither
        // client nor password set the header is left out altogether.
        if (!cliente_.isEmpty() || !password_.isEmpty())
            q.intestazioni << std::pair{QByteArray("Authorization"),
                                        "Basic " + (cliente_ + u':' + password_).toUtf8().toBase64()};
        q.corpo = QJsonDocument(corpo).toJson(QJsonDocument::Compact);
        const RispostaHttp r = http_.Esegui(q);
        // Number 0 marks failures found on this side, as opposed to those carrying the service's
        // code or the HTTP status.
        if (!r.ok) throw ErroreServizioWebFPA(0, u"Servizio web non raggiungibile: "_s + r.errore);
        QJsonParseError pe{};
        const QJsonDocument d = QJsonDocument::fromJson(r.corpo, &pe);
        // If the parsing failed this is an empty object, so the error branch can read its keys
        // without checking first.
        const QJsonObject o = d.object();
        // The status is tested before the parse result, so an error page that is not JSON is
        // reported by its status and not as an unreadable answer.
        if (r.stato >= 400 || r.stato < 200) {
            const QString testo = o.value(u"errore").toString();
            // The service's own code wins and the HTTP status stands in for it: a 503 without a
            // JSON body throws number 503 and "Risposta HTTP 503 del servizio web". It is read as
            // 64 bits because a code such as kErroreArgomentoNonValido (2147942487) does not fit
            // an int.
            const qint64 codice = o.value(u"codice").toInteger(r.stato);
            throw ErroreServizioWebFPA(
                codice, testo.isEmpty() ? u"Risposta HTTP %1 del servizio web"_s.arg(r.stato) : testo);
        }
        // Operations whose answer is ignored pass here too, so they must still answer an object,
        // if only {}; an empty body with status 200 is a failure. At most 200 bytes of the answer
        // are quoted in the message.
        if (pe.error != QJsonParseError::NoError || !d.isObject())
            throw ErroreServizioWebFPA(0, u"Risposta del servizio web non leggibile ("_s + operazione +
                                              u"): "_s + QString::fromUtf8(r.corpo.left(200)));
        return o;
    }

  private:
    QString base_;
    QString cliente_, password_;
    bool areaTest_ = false;
    ClienteHttp http_;
};

// Client for the received invoices. Apart from the channel's settings it keeps the version once it
// is known and the choice of extended listing.
class ClienteServizio : public ClienteServizioWebFPA {
  public:
    explicit ClienteServizio(const QString& base) : c_(base) {}
    QString Versione() override {
        // Asked once per client and then kept. An empty answer is not remembered, so the next call
        // asks again.
        if (versione_.isEmpty()) versione_ = c_.chiama(u"versione"_s).value(u"versione").toString();
        return versione_;
    }
    void AreaTest(bool a) override { c_.areaTest(a); }
    void Account(const QString& cliente, const QString& password) override { c_.account(cliente, password); }
    // The answer is not used: returning without an exception is the success. No session token is
    // kept, since the later calls carry the account themselves.
    void Sessione() override { c_.chiama(u"sessione"_s); }
    // Sends nothing by itself; the choice goes out with the next Fatture call.
    void ElencoEsteso(bool a) override { esteso_ = a; }
    QList<FatturaRicevutaWS> Fatture(const QString& ufficio, const QDate& dal, const QDate& al,
                                     int statoProtocollo, std::optional<int> statoRegistrazione) override {
        QJsonObject q{{u"codiceUfficio"_s, ufficio},
                      {u"dal"_s, testoDataIso(dal)},
                      {u"al"_s, testoDataIso(al)},
                      {u"elencoEsteso"_s, esteso_},
                      {u"statoProtocollo"_s, statoProtocollo}};
        // Without a value the key is left out entirely, not sent as 0, so a service that does not
        // know this filter never sees it.
        if (statoRegistrazione) q.insert(u"statoRegistrazione", *statoRegistrazione);
        QList<FatturaRicevutaWS> l;
        for (const QJsonValue& v : c_.chiama(u"fatture"_s, q).value(u"fatture").toArray())
            l << fattura(v.toObject());
        return l;
    }
    QByteArray FileFattura(const QString& ufficio, double idSdi) override {
        return byte(
            c_.chiama(u"file"_s, {{u"codiceUfficio"_s, ufficio}, {u"idSdi"_s, idSdi}}).value(u"contenuto"));
    }
    FatturaScaricataWS Fattura(const QString& ufficio, double idSdi, bool disimbustata) override {
        const QJsonObject o = c_.chiama(
            u"fattura"_s,
            {{u"codiceUfficio"_s, ufficio}, {u"idSdi"_s, idSdi}, {u"disimbustata"_s, disimbustata}});
        // The record and the bytes come from the same answer. Contents that cannot be decoded fail
        // the whole call, so no record is returned without its file.
        return {fattura(o.value(u"fattura").toObject()), byte(o.value(u"contenuto"))};
    }
    QByteArray FileEsito(const QString& ufficio, double idSdi, const QString& idEsito) override {
        return byte(c_.chiama(u"esito"_s,
                              {{u"codiceUfficio"_s, ufficio}, {u"idSdi"_s, idSdi}, {u"idEsito"_s, idEsito}})
                        .value(u"contenuto"));
    }
    void Protocollo(const QString& ufficio, double idSdi, const QString& numFat, const QString& numProt,
                    const QDate& dataProt, const QString& numReg, const QDate& dataReg) override {
        c_.chiama(u"protocollo"_s, {{u"codiceUfficio"_s, ufficio},
                                    {u"idSdi"_s, idSdi},
                                    {u"numeroFattura"_s, numFat},
                                    {u"numeroProtocollo"_s, numProt},
                                    {u"dataProtocollo"_s, testoDataIso(dataProt)},
                                    {u"numeroRegistrazione"_s, numReg},
                                    {u"dataRegistrazione"_s, testoDataIso(dataReg)}});
    }
    void EsitoCommittente(const QString& ufficio, double idSdi, int esito, const QString& note) override {
        c_.chiama(
            u"esitoCommittente"_s,
            {{u"codiceUfficio"_s, ufficio}, {u"idSdi"_s, idSdi}, {u"esito"_s, esito}, {u"note"_s, note}});
    }
    void ResetAreaTest() override { c_.chiama(u"reset"_s); }

  private:
    Canale c_;
    QString versione_;
    bool esteso_ = false;
};

// Client for the issued invoices. The steps of a send share no state here: the caller passes the
// upload name from one to the next.
class ClienteInvio : public ClienteInvioWebFPA {
  public:
    explicit ClienteInvio(const QString& base) : c_(base) {}
    void AreaTest(bool a) override { c_.areaTest(a); }
    void Account(const QString& cliente, const QString& password) override { c_.account(cliente, password); }
    // The text is handed on as received, so a refusal beginning "Errore" comes back as the result
    // and the caller must test for it.
    QString NomeUpload() override { return c_.chiama(u"nomeUpload"_s).value(u"nome").toString(); }
    QString Upload(const QString& nome, const QString& fileZip) override {
        // The file is read whole and sent inside the JSON as Base64, which adds a third: 3 MB
        // become 4 MB of text. A file that cannot be opened fails before anything is sent.
        QFile f(fileZip);
        if (!f.open(QIODevice::ReadOnly))
            throw ErroreServizioWebFPA(0, u"File da inviare non leggibile: "_s + fileZip);
        const QByteArray zip = f.readAll();
        return c_
            .chiama(u"upload"_s, {{u"nome"_s, nome}, {u"contenuto"_s, QString::fromLatin1(zip.toBase64())}})
            .value(u"risposta")
            .toString();
    }
    QStringList RegistraInvio(const QString& nome, const QString& paese, const QString& partitaIva,
                              bool flag) override {
        return testi(
            c_.chiama(
                  u"registraInvio"_s,
                  {{u"nome"_s, nome}, {u"paese"_s, paese}, {u"partitaIva"_s, partitaIva}, {u"flag"_s, flag}})
                .value(u"risposta"));
    }
    RisultatoInvioWS RegistraInvio2(const QString& nome, bool flag, int numero,
                                    const QStringList& extra) override {
        const QJsonObject o =
            c_.chiama(u"registraInvio2"_s, {{u"nome"_s, nome},
                                            {u"flag"_s, flag},
                                            {u"numero"_s, numero},
                                            {u"extra"_s, QJsonArray::fromStringList(extra)}});
        RisultatoInvioWS r;
        // An answer without this key counts as not successful.
        r.Successo = o.value(u"successo").toBool();
        // Passing through a QVariant accepts the identifier both as a number and as a text;
        // toString on the JSON value alone would turn a number into an empty text.
        r.IdSdi = o.value(u"idSdi").toVariant().toString();
        r.DataSdi = dataJson(o.value(u"dataSdi"));
        r.Errori = testi(o.value(u"errori"));
        return r;
    }
    QStringList Notifiche(const QString& idSdi, const QString& testo) override {
        return testi(
            c_.chiama(u"notifiche"_s, {{u"idSdi"_s, idSdi}, {u"testo"_s, testo}}).value(u"risposta"));
    }
    RisultatoNotificheWS Notifiche2(const QString& nomeFile, const QString& testo, const QString& idSdi,
                                    bool flag1, bool flag2) override {
        const QJsonObject o = c_.chiama(u"notifiche2"_s, {{u"nomeFile"_s, nomeFile},
                                                          {u"testo"_s, testo},
                                                          {u"idSdi"_s, idSdi},
                                                          {u"flag1"_s, flag1},
                                                          {u"flag2"_s, flag2}});
        RisultatoNotificheWS r;
        r.Successo = o.value(u"successo").toBool();
        r.Errore = o.value(u"errore").toString();
        for (const QJsonValue& v : o.value(u"notifiche").toArray()) {
            const QJsonObject n = v.toObject();
            // Matched by position to the fields of NotificaWS, so the two orders must change
            // together.
            r.Notifiche << NotificaWS{dataOra(n.value(u"data")), n.value(u"tipo").toString(),
                                      n.value(u"descrizione").toString(), n.value(u"nomeFile").toString(),
                                      n.value(u"testo").toString()};
        }
        return r;
    }

  private:
    Canale c_;
};

}  // namespace

// Returns an empty text when there is no settings file or no such key, and leaves it to
// indirizzo() to turn that into a failure.
QString ServizioWebFPAJson::IndirizzoImpostato() {
    const QString ini = Rete::FileImpostazioniInstallazione();
    if (ini.isEmpty() || !QFileInfo::exists(ini)) return {};
    const QSettings s(ini, QSettings::IniFormat);
    return s.value(u"FatturaPA/IndirizzoServizio"_s).toString().trimmed();
}

// An address given to the constructor wins over the installation's setting. Trailing slashes are
// removed because Canale::chiama adds its own before the operation; a text made only of slashes
// ends up empty and counts as not set.
QString ServizioWebFPAJson::indirizzo() const {
    QString a = indirizzo_.isEmpty() ? IndirizzoImpostato() : indirizzo_;
    while (a.endsWith(u'/')) a.chop(1);
    if (a.isEmpty())
        throw ErroreServizioWebFPA(
            0,
            u"Indirizzo del servizio web di fatturazione elettronica non impostato (FatturaPA/IndirizzoServizio)"_s);
    return a;
}

// The address is worked out at each creation, so a changed setting reaches the next client and not
// those already made. Without an address this throws instead of returning null.
std::unique_ptr<ClienteServizioWebFPA> ServizioWebFPAJson::NuovoClienteServizio() {
    return std::make_unique<ClienteServizio>(indirizzo());
}

std::unique_ptr<ClienteInvioWebFPA> ServizioWebFPAJson::NuovoClienteInvio() {
    return std::make_unique<ClienteInvio>(indirizzo());
}
