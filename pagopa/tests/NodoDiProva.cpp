/*
 * Plays the payment node for the tests, through two doors onto the same state: JSON operations
 * sent to a loopback server, and fixed-width files dropped in an exchange area and picked up by
 * ElaboraFlussi. Both load and cancel positions, which are kept by IUV. Paga then turns a position
 * into a receipt and a stored payment, Riversa ties payments to a settlement flow, and the daily
 * report and Rendiconta read those payments back. A position must be loaded before it can be paid,
 * and a payment shows its flow once Riversa has run. The mutex m_ guards the state that the
 * server's handler and the test's calls share.
 */
#include "pagopa/tests/NodoDiProva.h"

#include "common/net/Rete.h"
#include "common/run/Settings.h"

#include <zip.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace prova {

namespace {

// Serves twice when a position is loaded: as the fields a request must contain and as the ones
// copied from it, so anything else in the request is dropped. The names are also the keys
// Posizione reads and elaboraFlusso fills, and have to change together.
const QStringList kCampiPosizione = {u"codiceRiferimento"_s,
                                     u"tipoRiferimento"_s,
                                     u"numeroAvviso"_s,
                                     u"causale"_s,
                                     u"importo"_s,
                                     u"dataScadenza"_s,
                                     u"email"_s,
                                     u"personaGiuridica"_s,
                                     u"codiceFiscale"_s,
                                     u"denominazione"_s,
                                     u"numeroCivico"_s,
                                     u"indirizzo"_s,
                                     u"localita"_s,
                                     u"provincia"_s,
                                     u"cap"_s,
                                     u"codiceNazione"_s,
                                     u"nazione"_s};

// The outcome is added even when there is nothing else to say, so a handled operation does not
// give an empty object. rispondi depends on that, since it takes an empty object for an unknown
// operation.
QJsonObject ok(QJsonObject o = {}) {
    o.insert(u"esito", u"OK"_s);
    return o;
}
QJsonObject ko(const QString& errore) {
    return {{u"esito"_s, u"KO"_s}, {u"errore"_s, errore}};
}

// Cents become euro with a point and two decimals: 1234 gives "12.34" and 5 gives "0.05", thanks
// to the padding of the remainder.
QString testoImportoNodo(qint64 centesimi) {
    return u"%1.%2"_s.arg(centesimi / 100).arg(centesimi % 100, 2, 10, QChar(u'0'));
}
// The way back from testoImportoNodo, relying on its point and two decimals: "12.34" is 12 * 100 +
// 34. An empty text gives 0, which is what a payment without a receipt ends up with.
qint64 centesimi(const QString& euro) {
    const qsizetype p = euro.indexOf(u'.');
    return euro.left(p).toLongLong() * 100 + euro.mid(p + 1).toLongLong();
}

// An empty value leaves the element out altogether instead of writing an empty one.
void elemento(QXmlStreamWriter& w, const QString& nome, const QString& testo) {
    if (!testo.isEmpty()) w.writeTextElement(nome, testo);
}

// A subject of the receipt (debtor or payer).
void soggetto(QXmlStreamWriter& w, const QString& nome, bool giuridica, const QString& cf,
              const QString& denominazione, const QJsonObject& p = {}) {
    w.writeStartElement(nome);
    w.writeStartElement(u"uniqueIdentifier"_s);
    w.writeTextElement(u"entityUniqueIdentifierType"_s, giuridica ? u"G"_s : u"F"_s);
    w.writeTextElement(u"entityUniqueIdentifierValue"_s, cf);
    w.writeEndElement();
    w.writeTextElement(u"fullName"_s, denominazione);
    // The address comes from the position's fields. The payer is written without a position, so
    // these lookups give empty texts and the subject ends with its name.
    elemento(w, u"streetName"_s, p.value(u"indirizzo").toString());
    elemento(w, u"civicNumber"_s, p.value(u"numeroCivico").toString());
    elemento(w, u"postalCode"_s, p.value(u"cap").toString());
    elemento(w, u"city"_s, p.value(u"localita").toString());
    elemento(w, u"stateProvinceRegion"_s, p.value(u"provincia").toString());
    elemento(w, u"country"_s, p.value(u"codiceNazione").toString());
    elemento(w, u"e-mail"_s, p.value(u"email").toString());
    w.writeEndElement();
}

// The one file a zip archive holds (the file itself when it is not one).
QByteArray contenuto(const QString& file) {
    int errore = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &errore);
    // A file that libzip cannot open as an archive is read as it stands, so a flow may be dropped
    // in the area zipped or plain. If it cannot be read either, the result is empty and the flow
    // is later refused as such.
    if (!z) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray dati;
    zip_stat_t st;
    if (zip_get_num_entries(z, 0) > 0 && zip_stat_index(z, 0, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen_index(z, 0, 0)) {
            dati.resize(qsizetype(st.size));
            // A short read gives no data at all rather than a record cut in the middle.
            if (zip_fread(f, dati.data(), st.size) != zip_int64_t(st.size)) dati.clear();
            zip_fclose(f);
        }
    }
    // Closes the archive and frees it without trying to write anything back.
    zip_discard(z);
    return dati;
}

// A field of a fixed-width flow record: positions from 1, the "$" filler dropped.
QString campo(const QString& record, int inizio, int lunghezza) {
    // Position 1 is index 0, hence the minus one. Only the trailing filler is dropped: a "$"
    // inside the value and any trailing spaces stay, and a field made of filler alone comes back
    // empty.
    QString v = record.mid(inizio - 1, lunghezza);
    while (v.endsWith(u'$')) v.chop(1);
    return v;
}

// A value placed left-aligned (cut to the width) over a record.
void metti(QString& record, int inizio, int lunghezza, const QString& valore) {
    const QString v = valore.left(lunghezza);
    // Replaces as many characters as the value has, so the record keeps its length and the rest of
    // the field keeps its blanks. The record must already reach the field's end.
    record.replace(inizio - 1, v.size(), v);
}

QString data8(const QString& iso) {
    // "2025-03-14" becomes "20250314"; an empty date stays empty and leaves its field blank.
    return QString(iso).remove(u'-');
}

void scriviNellArea(const QString& file, const QByteArray& dati) {
    // QFile does not create missing folders, so the path is made first. A file of the same name is
    // overwritten.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(dati);
}

// A receipt of the exchange area: RICEVUTA with its values in order, then the
// discarded positions, each with its values and its error.
struct Scarto {
    // Pairs in a list rather than a map, because the elements must come out in the order given and
    // not sorted by name.
    QList<std::pair<QString, QString>> valori;
    QString errore;
};
QByteArray ricevuta(const QList<std::pair<QString, QString>>& valori, const QStringList& errori,
                    const QList<Scarto>& scarti) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(u"RICEVUTA"_s);
    for (const auto& [k, v] : valori) w.writeTextElement(k, v);
    // Shared by the receipt as a whole and by each discarded position, so errors have the same
    // structure at both levels. An empty list writes no ERRORI element.
    auto elencoErrori = [&](const QStringList& l) {
        if (l.isEmpty()) return;
        w.writeStartElement(u"ERRORI"_s);
        for (const QString& e : l) {
            w.writeStartElement(u"ERRORE"_s);
            w.writeTextElement(u"DescrizioneErrore"_s, e);
            w.writeEndElement();
        }
        w.writeEndElement();
    };
    elencoErrori(errori);
    if (!scarti.isEmpty()) {
        w.writeStartElement(u"SCARTI"_s);
        for (const Scarto& x : scarti) {
            w.writeStartElement(u"SCARTO"_s);
            for (const auto& [k, v] : x.valori) w.writeTextElement(k, v);
            elencoErrori({x.errore});
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

}  // namespace

NodoDiProva::NodoDiProva(QString codiceFiscaleEnte)
    : cfEnte_(std::move(codiceFiscaleEnte)),
      server_([this](const loopback::HttpRequest& q) { return rispondi(q); }, ca_) {}

// Sends the program's calls to this server. The test address differs by its "/test" prefix, which
// rispondi strips, so both lead to the same operations and the same positions.
void NodoDiProva::Usa() const {
    Impostazioni::scrivi(u"PagoPA"_s, u"IndirizzoNodo"_s, url());
    Impostazioni::scrivi(u"PagoPA"_s, u"IndirizzoNodoTest"_s, url() + u"/test"_s);
    // The test authority's file goes into the installation's settings so that the server's
    // certificate can be verified. The temporary QSettings writes it out when it is destroyed at
    // the end of the statement.
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca_.fileCA()));
}

QString NodoDiProva::IuvDaAvviso(const QString& avviso) {
    // A notice starting with 3 loses that one digit, any other loses three: 18 digits give an IUV
    // of 17 in the first case and of 15 in the second. This is the key under which the notice's
    // position is kept.
    return avviso.startsWith(u'3') ? avviso.mid(1) : avviso.mid(3);
}

std::optional<PosizioneDaCaricare> NodoDiProva::Posizione(const QString& iuv) const {
    std::lock_guard l(m_);
    const auto it = posizioni_.find(iuv);
    // An unknown IUV gives no value, which lets a test tell a position that was not loaded from
    // one with empty fields.
    if (it == posizioni_.end()) return std::nullopt;
    const QJsonObject& v = it->valori;
    PosizioneDaCaricare p;
    p.CodiceRiferimento = v.value(u"codiceRiferimento").toString();
    p.TipoRiferimento = v.value(u"tipoRiferimento").toString();
    p.NumeroAvviso = v.value(u"numeroAvviso").toString();
    p.Causale = v.value(u"causale").toString();
    p.ImportoCentesimi = v.value(u"importo").toInteger();
    p.DataScadenza = QDate::fromString(v.value(u"dataScadenza").toString(), u"yyyy-MM-dd"_s);
    p.Email = v.value(u"email").toString();
    p.PersonaGiuridica = v.value(u"personaGiuridica").toBool();
    p.CodiceFiscale = v.value(u"codiceFiscale").toString();
    p.Denominazione = v.value(u"denominazione").toString();
    p.NumeroCivico = v.value(u"numeroCivico").toString();
    p.Indirizzo = v.value(u"indirizzo").toString();
    p.Localita = v.value(u"localita").toString();
    p.Provincia = v.value(u"provincia").toString();
    p.Cap = v.value(u"cap").toString();
    p.CodiceNazione = v.value(u"codiceNazione").toString();
    p.Nazione = v.value(u"nazione").toString();
    return p;
}

bool NodoDiProva::Annullata(const QString& iuv) const {
    std::lock_guard l(m_);
    // An unknown IUV is answered from a default-made entry, not with an error; Posizione is the
    // call that tells whether the position exists.
    return posizioni_.value(iuv).annullata;
}

QJsonObject NodoDiProva::UltimoContesto() const {
    std::lock_guard l(m_);
    return contesto_;
}

QStringList NodoDiProva::Operazioni() const {
    std::lock_guard l(m_);
    return operazioni_;
}

QStringList NodoDiProva::Ricevute() const {
    std::lock_guard l(m_);
    return ricevute_;
}

QStringList NodoDiProva::Riversamenti() const {
    std::lock_guard l(m_);
    return riversamenti_;
}

QString NodoDiProva::Paga(const PagamentoDiProva& pagamento) {
    std::lock_guard l(m_);
    const auto it = posizioni_.find(pagamento.IUV);
    // A payment needs a loaded position; without one the result is an empty text and nothing is
    // recorded.
    if (it == posizioni_.end()) return {};
    const QJsonObject& p = it->valori;
    // The amount is the position's current one, so after a rettificaPosizione the new figure is
    // paid.
    const qint64 importo = p.value(u"importo").toInteger();
    // The counter moves just when the caller gives no id, so the first receipt numbered here is
    // RIC00000001 whatever named ones came before.
    const QString id = pagamento.IdRicevuta.isEmpty() ? u"RIC%1"_s.arg(++ricevuteFatte_, 8, 10, QChar(u'0'))
                                                      : pagamento.IdRicevuta;
    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    // Written before the start element so that the declaration lands on it. The elements inside
    // carry no namespace, and RecordDaRicevuta goes by local names.
    w.writeNamespace(u"http://pagopa-api.pagopa.gov.it/pa/paForNode.xsd"_s, u"pafn"_s);
    w.writeStartElement(u"http://pagopa-api.pagopa.gov.it/pa/paForNode.xsd"_s, u"paSendRTReq"_s);
    w.writeTextElement(u"idPA"_s, cfEnte_);
    w.writeTextElement(u"idBrokerPA"_s, cfEnte_);
    w.writeTextElement(u"idStation"_s, cfEnte_ + u"_01"_s);
    w.writeStartElement(u"receipt"_s);
    w.writeTextElement(u"receiptId"_s, id);
    w.writeTextElement(u"noticeNumber"_s, p.value(u"numeroAvviso").toString());
    w.writeTextElement(u"fiscalCode"_s, cfEnte_);
    w.writeTextElement(u"outcome"_s, u"OK"_s);
    w.writeTextElement(u"creditorReferenceId"_s, pagamento.IUV);
    w.writeTextElement(u"paymentAmount"_s, testoImportoNodo(importo));
    w.writeTextElement(u"description"_s, p.value(u"causale").toString());
    w.writeTextElement(u"companyName"_s, u"Ente di prova"_s);
    soggetto(w, u"debtor"_s, p.value(u"personaGiuridica").toBool(), p.value(u"codiceFiscale").toString(),
             p.value(u"denominazione").toString(), p);
    w.writeStartElement(u"transferList"_s);
    w.writeStartElement(u"transfer"_s);
    w.writeTextElement(u"idTransfer"_s, u"1"_s);
    w.writeTextElement(u"transferAmount"_s, testoImportoNodo(importo));
    w.writeTextElement(u"fiscalCodePA"_s, cfEnte_);
    w.writeTextElement(u"IBAN"_s, u"IT60X0542811101000000123456"_s);
    w.writeTextElement(u"remittanceInformation"_s, p.value(u"causale").toString());
    w.writeTextElement(u"transferCategory"_s, u"9/0101100IM/"_s);
    w.writeEndElement();
    w.writeEndElement();
    w.writeTextElement(u"idPSP"_s, u"PSPPROVA01"_s);
    w.writeTextElement(u"PSPCompanyName"_s, u"Banca di prova"_s);
    w.writeTextElement(u"idChannel"_s, pagamento.Canale);
    w.writeTextElement(u"channelDescription"_s, u"Canale di prova"_s);
    // The payer is written as a natural person, whatever the debtor is.
    soggetto(w, u"payer"_s, false, pagamento.CodiceFiscalePagatore, pagamento.NomePagatore);
    w.writeTextElement(u"paymentMethod"_s, u"creditCard"_s);
    w.writeTextElement(u"paymentDateTime"_s, pagamento.DataOra.toString(u"yyyy-MM-ddTHH:mm:ss"_s));
    w.writeTextElement(u"applicationDate"_s, pagamento.DataApplicazione.toString(u"yyyy-MM-dd"_s));
    w.writeStartElement(u"metadata"_s);
    // Empty references are skipped, so a receipt may have no entry at all. RecordDaRicevuta finds
    // these again by key, and the key must be written before its value.
    for (const QString& k : {u"codiceRiferimento"_s, u"tipoRiferimento"_s}) {
        if (p.value(k).toString().isEmpty()) continue;
        w.writeStartElement(u"mapEntry"_s);
        w.writeTextElement(u"key"_s, k);
        w.writeTextElement(u"value"_s, p.value(k).toString());
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();  // receipt
    w.writeEndElement();
    w.writeEndDocument();
    ricevute_ << xml;
    // One payment is kept per IUV: paying again replaces it and clears its flow, while ricevute_
    // keeps both receipts. The moment is stored beside the text because the reports select by hour
    // and by day.
    pagamenti_[pagamento.IUV] = Pagamento_{xml, pagamento.DataOra, {}, {}};
    return xml;
}

QJsonObject NodoDiProva::RecordDaRicevuta(const QString& ricevuta) {
    // Every element's text by its path below the receipt ("payer/fullName"),
    // and the metadata's entries by key.
    QMap<QString, QString> v;
    QStringList percorso;
    QString chiave;
    QXmlStreamReader r(ricevuta);
    // Stops at the end and also on a parsing error. An empty receipt therefore yields a record of
    // empty texts with amount 0, which Riversa makes use of.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // The stack holds the names of the open elements. The first two, paSendRTReq and
            // receipt, are cut off, so the payer's name is filed as "payer/fullName", while idPA,
            // just two levels deep, is passed over. If a path occurs twice the later text wins.
            percorso << r.name().toString();
        } else if (r.isEndElement()) {
            percorso.removeLast();
        } else if (r.isCharacters() && !r.isWhitespace() && percorso.size() > 2) {
            const QString p = percorso.mid(2).join(u'/');
            if (p == u"metadata/mapEntry/key"_s)
                chiave = r.text().toString();
            else if (p == u"metadata/mapEntry/value"_s)
                v[u"metadata:"_s + chiave] = r.text().toString();
            else
                v[p] = r.text().toString();
        }
    }
    // Without a payer the debtor stands in, for both the tax code and the name, so the two cannot
    // come from different subjects.
    const bool payer = v.contains(u"payer/fullName"_s);
    // The payment date is the first ten characters of the date and time: "2025-03-14T09:30:15"
    // gives "2025-03-14". The flow id is left empty, and so is the settlement date for the
    // receipts Paga writes; the reports fill in both once the payment has been settled.
    return {{u"canalePagamento"_s, v.value(u"idChannel"_s)},
            {u"causale"_s, v.value(u"description"_s)},
            {u"codiceFiscalePagatore"_s,
             v.value(payer ? u"payer/uniqueIdentifier/entityUniqueIdentifierValue"_s
                           : u"debtor/uniqueIdentifier/entityUniqueIdentifierValue"_s)},
            {u"codiceRiferimento"_s, v.value(u"metadata:codiceRiferimento"_s)},
            {u"dataPagamento"_s, v.value(u"paymentDateTime"_s).left(10)},
            {u"dataRegistrazione"_s, v.value(u"applicationDate"_s)},
            {u"dataRegolamento"_s, v.value(u"transferDate"_s)},
            {u"idFlussoRiversamento"_s, QString()},
            {u"idRiscossione"_s, v.value(u"receiptId"_s)},
            {u"iuv"_s, v.value(u"creditorReferenceId"_s)},
            {u"importo"_s, centesimi(v.value(u"paymentAmount"_s))},
            {u"nomePagatore"_s, v.value(payer ? u"payer/fullName"_s : u"debtor/fullName"_s)},
            {u"tipoRiferimento"_s, v.value(u"metadata:tipoRiferimento"_s)}};
}

QString NodoDiProva::Riversa(const QString& idFlusso, const QDate& dataRegolamento, const QStringList& iuv) {
    std::lock_guard l(m_);
    const QString ns = u"http://www.digitpa.gov.it/schemas/2011/Pagamenti/"_s;
    qint64 totale = 0;
    // The total comes from the positions, not from the receipts; an IUV with no position adds 0.
    for (const QString& i : iuv) totale += posizioni_.value(i).valori.value(u"importo").toInteger();
    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeNamespace(ns, u"pay_i"_s);
    // Here every element belongs to the namespace, unlike in the receipt, so ns has to be passed
    // on each call.
    w.writeStartElement(ns, u"FlussoRiversamento"_s);
    w.writeTextElement(ns, u"versioneOggetto"_s, u"1.0"_s);
    w.writeTextElement(ns, u"identificativoFlusso"_s, idFlusso);
    w.writeTextElement(ns, u"dataOraFlusso"_s, QDateTime(dataRegolamento, QTime(8, 0)).toString(Qt::ISODate));
    // Four characters of prefix and at most 31 of the flow id keep this reference within 35.
    w.writeTextElement(ns, u"identificativoUnivocoRegolamento"_s, u"REG-"_s + idFlusso.left(31));
    w.writeTextElement(ns, u"dataRegolamento"_s, dataRegolamento.toString(Qt::ISODate));
    w.writeStartElement(ns, u"istitutoMittente"_s);
    w.writeStartElement(ns, u"identificativoUnivocoMittente"_s);
    w.writeTextElement(ns, u"tipoIdentificativoUnivoco"_s, u"B"_s);
    w.writeTextElement(ns, u"codiceIdentificativoUnivoco"_s, u"PSPPROVA01"_s);
    w.writeEndElement();
    w.writeTextElement(ns, u"denominazioneMittente"_s, u"Banca di prova"_s);
    w.writeEndElement();
    w.writeStartElement(ns, u"istitutoRicevente"_s);
    w.writeStartElement(ns, u"identificativoUnivocoRicevente"_s);
    w.writeTextElement(ns, u"tipoIdentificativoUnivoco"_s, u"G"_s);
    w.writeTextElement(ns, u"codiceIdentificativoUnivoco"_s, cfEnte_);
    w.writeEndElement();
    w.writeTextElement(ns, u"denominazioneRicevente"_s, u"Ente di prova"_s);
    w.writeEndElement();
    w.writeTextElement(ns, u"numeroTotalePagamenti"_s, QString::number(iuv.size()));
    w.writeTextElement(ns, u"importoTotalePagamenti"_s, testoImportoNodo(totale));
    for (const QString& i : iuv) {
        // An IUV that was not paid gets an entry here, with no receipt. It still takes part in the
        // flow, and richiestaRiversamento will find it afterwards.
        Pagamento_& pg = pagamenti_[i];
        pg.idFlusso = idFlusso;
        pg.dataRegolamento = dataRegolamento;
        const QJsonObject rec = RecordDaRicevuta(pg.ricevuta);
        w.writeStartElement(ns, u"datiSingoliPagamenti"_s);
        w.writeTextElement(ns, u"identificativoUnivocoVersamento"_s, i);
        // Without a receipt there is no collection id and the IUV takes its place; in the same way
        // the outcome date below falls back to the settlement date.
        w.writeTextElement(
            ns, u"identificativoUnivocoRiscossione"_s,
            rec.value(u"idRiscossione").toString().isEmpty() ? i : rec.value(u"idRiscossione").toString());
        w.writeTextElement(ns, u"indiceDatiSingoloPagamento"_s, u"1"_s);
        w.writeTextElement(ns, u"singoloImportoPagato"_s,
                           testoImportoNodo(posizioni_.value(i).valori.value(u"importo").toInteger()));
        w.writeTextElement(ns, u"codiceEsitoSingoloPagamento"_s, u"0"_s);
        w.writeTextElement(ns, u"dataEsitoSingoloPagamento"_s,
                           rec.value(u"dataPagamento").toString().isEmpty()
                               ? dataRegolamento.toString(Qt::ISODate)
                               : rec.value(u"dataPagamento").toString());
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    riversamenti_ << xml;
    // The text is returned and remembered in any case; the file is written only when an exchange
    // area is set. Its name is the settlement day, an underscore and the flow id.
    if (!area_.isEmpty())
        scriviNellArea(area_ + u"/Riversamenti/"_s + dataRegolamento.toString(u"yyyyMMdd"_s) + u'_' +
                           idFlusso + u".xml"_s,
                       xml.toUtf8());
    return xml;
}

loopback::HttpResponse NodoDiProva::rispondi(const loopback::HttpRequest& q) {
    int ritardo = 0, stato = 0;
    qint64 byte = 0;
    {
        // The settings are copied and the lock released before the wait, so a slow answer does not
        // hold up the test's own calls. esegui takes the same lock later on.
        std::lock_guard l(m_);
        ritardo = ritardo_;
        stato = stato_;
        byte = byte_;
    }
    if (ritardo > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ritardo));
    // A forced status answers before the request is even parsed, so the operation is neither
    // carried out nor recorded. The forced size below works the same way.
    if (stato != 0) return {stato, R"({"esito":"KO","errore":"errore interno"})", {}};
    if (const qint64 n = byte; n > 0) {
        // An answer of exactly n bytes that is still valid JSON from two bytes up: for 5 it is a
        // brace, three spaces and a brace.
        std::string corpo(size_t(n), ' ');
        corpo.front() = '{';
        corpo.back() = '}';
        return {200, corpo, {{"Content-Type", "application/json"}}};
    }
    QString op = QString::fromStdString(q.path);
    // "/test/caricaPosizione" loses five characters and becomes "/caricaPosizione"; the next line
    // takes off the slash in both cases.
    if (op.startsWith(u"/test/"_s)) op = op.mid(5);
    op = op.mid(1);
    QJsonParseError pe{};
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(q.body), &pe);
    // Status 400 is for requests that are not a POST with a JSON object. A refusal by an operation
    // travels as 200 with outcome KO, so callers have to read the body.
    if (q.method != "POST" || pe.error != QJsonParseError::NoError || !d.isObject())
        return {400, R"({"esito":"KO","errore":"richiesta non valida"})", {}};
    const QJsonObject risposta = esegui(op, d.object());
    if (risposta.isEmpty()) return {404, R"({"esito":"KO","errore":"operazione sconosciuta"})", {}};
    return {200,
            QJsonDocument(risposta).toJson(QJsonDocument::Compact).toStdString(),
            {{"Content-Type", "application/json"}}};
}

QJsonObject NodoDiProva::esegui(const QString& op, const QJsonObject& c) {
    std::lock_guard l(m_);
    // Recorded before the name is recognised, so Operazioni lists unknown and refused operations
    // too, in order of arrival.
    operazioni_ << op;
    contesto_ = {{u"codiceEnte"_s, c.value(u"codiceEnte")},
                 {u"codiceServizio"_s, c.value(u"codiceServizio")},
                 {u"idApplicazione"_s, c.value(u"idApplicazione")},
                 {u"test"_s, c.value(u"test")}};
    const QString iuv = c.value(u"iuv").toString();
    if (op == u"caricaPosizione"_s) {
        // The field has to be there, but its value is not checked: an empty text passes.
        for (const QString& k : kCampiPosizione)
            if (!c.contains(k)) return ko(u"campo "_s + k + u" mancante"_s);
        const QString i = IuvDaAvviso(c.value(u"numeroAvviso").toString());
        // Cancelling sets a mark and leaves the entry in place, so the IUV of a cancelled position
        // cannot be loaded again either.
        if (posizioni_.contains(i))
            return ko(u"IuvNonUnivoco: lo IUV "_s + i +
                      u" è già presente (ChiaveRiferimentoCreditoreNonUnivoco: "_s + u"avviso "_s +
                      c.value(u"numeroAvviso").toString() + u", riferimento "_s +
                      c.value(u"codiceRiferimento").toString() + u")"_s);
        QJsonObject v;
        for (const QString& k : kCampiPosizione) v.insert(k, c.value(k));
        posizioni_.insert(i, Posizione_{v, false});
        return ok();
    }
    if (op == u"annullaPosizione"_s) {
        const auto it = posizioni_.find(iuv);
        if (it == posizioni_.end()) return ko(u"posizione "_s + iuv + u" non trovata"_s);
        // A second cancellation is refused with its own text, distinct from the one for a position
        // that was not found.
        if (it->annullata) return ko(u"la posizione "_s + iuv + u" risulta già revocata"_s);
        it->annullata = true;
        return ok();
    }
    if (op == u"rettificaPosizione"_s) {
        const auto it = posizioni_.find(iuv);
        if (it == posizioni_.end()) return ko(u"posizione "_s + iuv + u" non trovata"_s);
        // Checked before any value is touched, so a refused correction leaves the position as it
        // was. The limit of 35 applies to corrections; loading does not test the length.
        if (c.value(u"causale").toString().size() > 35) return ko(u"causale troppo lunga"_s);
        it->valori.insert(u"causale", c.value(u"causale"));
        it->valori.insert(u"dataScadenza", c.value(u"dataScadenza"));
        it->valori.insert(u"importo", c.value(u"importo"));
        return ok();
    }
    if (op == u"leggiPosizione"_s) {
        const auto it = posizioni_.find(iuv);
        if (it == posizioni_.end()) return ko(u"posizione "_s + iuv + u" non trovata"_s);
        const QJsonObject& v = it->valori;
        QJsonArray dettagli;
        dettagli << QJsonObject{{u"testo"_s, u"Causale: "_s + v.value(u"causale").toString()}}
                 << QJsonObject{{u"testo"_s,
                                 u"Importo: "_s + testoImportoNodo(v.value(u"importo").toInteger())}}
                 << QJsonObject{{u"testo"_s, u"Stato: "_s + (it->annullata ? u"annullata"_s : u"attiva"_s)}};
        return ok({{u"iuv"_s, iuv}, {u"dettagli"_s, dettagli}});
    }
    if (op == u"reportGiornaliero"_s) {
        const QDate giorno = QDate::fromString(c.value(u"giorno").toString(), u"yyyy-MM-dd"_s);
        // The window includes its first hour and excludes its end: from 9 for 2 hours takes
        // payments made at 9 and at 10.
        const int da = c.value(u"oraInizio").toInt(), ore = c.value(u"numeroOre").toInt();
        QJsonArray record;
        for (auto it = pagamenti_.cbegin(); it != pagamenti_.cend(); ++it) {
            QJsonObject r = RecordDaRicevuta(it->ricevuta);
            if (r.value(u"dataPagamento").toString() != giorno.toString(u"yyyy-MM-dd"_s)) continue;
            const int ora = it->quando.time().hour();
            if (ora < da || ora >= da + ore) continue;
            // The receipt knows nothing of the settlement, so flow and date are added from the
            // stored payment. Those not yet settled keep both fields empty.
            if (!it->idFlusso.isEmpty()) {
                r.insert(u"idFlussoRiversamento", it->idFlusso);
                r.insert(u"dataRegolamento", it->dataRegolamento.toString(u"yyyy-MM-dd"_s));
            }
            record << r;
        }
        return ok({{u"record"_s, record}});
    }
    if (op == u"richiestaRiversamento"_s) {
        const QString i = IuvDaAvviso(c.value(u"numeroAvviso").toString());
        // value() gives a copy and adds no entry, so asking about an unpaid notice leaves the
        // payments untouched. Unpaid and not yet settled get the same answer.
        const Pagamento_ pg = pagamenti_.value(i);
        if (pg.idFlusso.isEmpty()) return ko(u"flusso di riversamento non presente per l'avviso "_s + i);
        return ok({{u"riversamenti"_s, QJsonArray{QJsonObject{{u"dataRegolamento"_s,
                                                               pg.dataRegolamento.toString(u"yyyy-MM-dd"_s)},
                                                              {u"idFlusso"_s, pg.idFlusso}}}}});
    }
    // An empty object tells rispondi that the operation is unknown, and it answers 404.
    return {};
}

int NodoDiProva::ElaboraFlussi() {
    if (area_.isEmpty()) return 0;
    // The base folders, then those of the further services.
    QStringList cartelle{area_};
    // A subfolder counts as a further service when it has a Forniture folder of its own; the
    // others, such as Ricevute, are left out.
    for (const QString& d : QDir(area_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QDir(area_ + u'/' + d + u"/Forniture"_s).exists()) cartelle << area_ + u'/' + d;
    int n = 0;
    for (const QString& c : cartelle) {
        // Loads go before cancellations within a folder, so a position loaded and cancelled in the
        // same pass is found when its cancellation is read.
        for (const bool cancellazione : {false, true}) {
            const QString dir =
                c + (cancellazione ? u"/Forniture/Cancellazione"_s : u"/Forniture/Importazione"_s);
            for (const QString& f : QDir(dir).entryList(QDir::Files, QDir::Name)) {
                const QString chiave = dir + u'/' + f;
                // Files stay where they are, and the full path is what marks them as done. Running
                // again takes up new names only; a file rewritten under an old name is not read a
                // second time.
                if (elaborati_.contains(chiave)) continue;
                elaborati_ << chiave;
                // The lock is taken inside, one file at a time. The count that follows includes
                // refused flows, because it tells how many were handled and not how many were
                // accepted.
                elaboraFlusso(c, f, cancellazione);
                ++n;
            }
        }
    }
    return n;
}

void NodoDiProva::elaboraFlusso(const QString& cartella, const QString& nome, bool cancellazione) {
    std::lock_guard l(m_);
    const QString dir =
        cartella + (cancellazione ? u"/Forniture/Cancellazione/"_s : u"/Forniture/Importazione/"_s);
    const QStringList parti = nome.split(u'.');
    // The file name starts with the entity and service codes, separated by points. The service
    // code may be padded with blanks, which are trimmed; a missing part gives an empty text.
    const QString ente = parti.value(0), servizio = parti.value(1).trimmed();
    const QList<std::pair<QString, QString>> testa{
        {u"NomeFile"_s, nome}, {u"CodiceEnteCreditore"_s, ente}, {u"CodiceServizio"_s, servizio}};
    const int lunghezza = cancellazione ? 200 : 2000;
    // Latin-1 turns one byte into one character, so the length check below measures bytes. The
    // final line break leaves an empty last piece, which is dropped; an empty file is thereby left
    // with no rows and is refused.
    QStringList righe = QString::fromLatin1(contenuto(dir + nome)).split(u"\r\n"_s);
    if (!righe.isEmpty() && righe.last().isEmpty()) righe.removeLast();
    QStringList errori;
    if (righe.isEmpty()) errori << u"Flusso vuoto"_s;
    // One row of the wrong length refuses the whole flow, but the loop goes on so that the receipt
    // names all such rows, counted from 1.
    for (qsizetype i = 0; i < righe.size(); ++i)
        if (righe.at(i).size() != lunghezza)
            errori << u"Lunghezza del record errata alla riga %1"_s.arg(i + 1);
    auto accettazione = testa;
    accettazione.append({u"Esito"_s, errori.isEmpty() ? u"Accettata"_s : u"Rifiutata"_s});
    // Written for accepted and refused flows alike. A refused one stops after it, with no position
    // touched; an accepted one gets a second receipt with the counts.
    scriviNellArea(cartella + u"/Ricevute/RicevutaAccettazione_"_s + nome + u".xml"_s,
                   ricevuta(accettazione, errori, {}));
    if (!errori.isEmpty()) return;

    QList<Scarto> scarti;
    if (!cancellazione) {
        for (qsizetype i = 0; i < righe.size(); ++i) {
            const QString& r = righe.at(i);
            const QString iuv = campo(r, 116, 35);
            // Rows are stored as they are read, so this also catches an IUV repeated within the
            // same file. The row is discarded and the others go on.
            if (posizioni_.contains(iuv)) {
                scarti << Scarto{{{u"NumeroRiga"_s, QString::number(i + 1)}, {u"IUV"_s, iuv}},
                                 u"IuvNonUnivoco: lo IUV "_s + iuv + u" è già presente"_s};
                continue;
            }
            const QString cf = campo(r, 523, 35), nazione = campo(r, 720, 35);
            const QString data = campo(r, 361, 8);
            // The fields take the same keys as in caricaPosizione, so both doors give equal
            // positions. The due date is rebuilt with dashes, 20250331 becoming 2025-03-31, and a
            // tax code that is not 16 characters long marks a legal person. The country code is IT
            // for Italy or an empty country, and empty for any other.
            QJsonObject v{
                {u"codiceRiferimento"_s, campo(r, 46, 35)},
                {u"tipoRiferimento"_s, campo(r, 11, 35)},
                {u"numeroAvviso"_s, campo(r, 81, 35)},
                {u"causale"_s, campo(r, 381, 100)},
                {u"importo"_s, campo(r, 369, 12).toLongLong()},
                {u"dataScadenza"_s, data.left(4) + u'-' + data.mid(4, 2) + u'-' + data.mid(6, 2)},
                {u"email"_s, campo(r, 825, 120)},
                {u"personaGiuridica"_s, cf.size() != 16},
                {u"codiceFiscale"_s, cf},
                {u"denominazione"_s, campo(r, 558, 50)},
                {u"numeroCivico"_s, campo(r, 658, 5)},
                {u"indirizzo"_s, campo(r, 608, 50)},
                {u"localita"_s, campo(r, 668, 50)},
                {u"provincia"_s, campo(r, 718, 2)},
                {u"cap"_s, campo(r, 663, 5)},
                {u"codiceNazione"_s,
                 nazione.isEmpty() || nazione == u"ITALIA"_s || nazione == u"ITA"_s ? u"IT"_s : QString()},
                {u"nazione"_s, nazione}};
            posizioni_.insert(iuv, Posizione_{v, false});
        }
        auto pubblicazione = testa;
        // Published and discarded add up to the total: three rows with one discard give 2, 1 and
        // 3.
        pubblicazione.append({{u"NumeroPosizioniPubblicate"_s, QString::number(righe.size() - scarti.size())},
                              {u"NumeroPosizioniScartate"_s, QString::number(scarti.size())},
                              {u"NumeroTotaliPosizioni"_s, QString::number(righe.size())}});
        scriviNellArea(cartella + u"/Ricevute/RicevutaPubblicazione_"_s + nome + u".xml"_s,
                       ricevuta(pubblicazione, {}, scarti));
        return;
    }
    for (const QString& r : righe) {
        // Cancellation rows identify the position by the creditor's reference, not by IUV, so the
        // positions are searched one by one until the first with that reference.
        const QString rif = campo(r, 46, 35);
        auto it = posizioni_.begin();
        while (it != posizioni_.end() && it->valori.value(u"codiceRiferimento").toString() != rif) ++it;
        // The end has to be tested before the mark is read, since there is no entry behind it. The
        // choice of the error text below follows the same order.
        if (it == posizioni_.end() || it->annullata) {
            scarti << Scarto{{{u"CodiceRiferimentoCreditore"_s, rif}},
                             it == posizioni_.end() ? u"posizione "_s + rif + u" non trovata"_s
                                                    : u"la posizione "_s + rif + u" risulta già revocata"_s};
            continue;
        }
        it->annullata = true;
    }
    auto annullamento = testa;
    annullamento.append({{u"NumeroPosizioniCancellate"_s, QString::number(righe.size() - scarti.size())},
                         {u"NumeroPosizioniNonCancellate"_s, QString::number(scarti.size())},
                         {u"NumeroTotaliPosizioni"_s, QString::number(righe.size())}});
    scriviNellArea(cartella + u"/Ricevute/RicevutaCancellazione_"_s + nome + u".xml"_s,
                   ricevuta(annullamento, {}, scarti));
}

QString NodoDiProva::RigaRendicontazione(int progressivo, const QJsonObject& r, const QString& numeroAvviso) {
    // Starting from 1000 blanks fixes the record's length, and whatever is not placed stays blank,
    // such as positions 728 to 777. In the supply files the filler is "$" instead.
    QString riga(1000, u' ');
    const QString cf = r.value(u"codiceFiscalePagatore").toString();
    // Numbers are padded with zeros on the left to fill their field: 7 becomes 0000000007 here,
    // and an amount of 5000 cents becomes 000000005000 further down.
    metti(riga, 1, 10, u"%1"_s.arg(progressivo, 10, 10, QChar(u'0')));
    metti(riga, 11, 35, r.value(u"tipoRiferimento").toString());
    metti(riga, 46, 35, r.value(u"codiceRiferimento").toString());
    metti(riga, 81, 35, numeroAvviso);
    metti(riga, 116, 35, r.value(u"iuv").toString());
    metti(riga, 361, 8, data8(r.value(u"dataPagamento").toString()));
    metti(riga, 369, 8, data8(r.value(u"dataRegistrazione").toString()));
    metti(riga, 377, 12, u"%1"_s.arg(r.value(u"importo").toInteger(), 12, 10, QChar(u'0')));
    metti(riga, 389, 140, r.value(u"causale").toString());
    // Eleven characters are taken for a VAT number; any other length, an empty code included, is
    // marked CF.
    metti(riga, 529, 2, cf.size() == 11 ? u"PI"_s : u"CF"_s);
    metti(riga, 531, 35, cf);
    metti(riga, 566, 50, r.value(u"nomePagatore").toString());
    metti(riga, 616, 12, u"000000000000"_s);
    metti(riga, 628, 100, r.value(u"canalePagamento").toString());
    metti(riga, 778, 35, r.value(u"idFlussoRiversamento").toString());
    metti(riga, 813, 8, data8(r.value(u"dataPagamento").toString()));
    metti(riga, 821, 8, data8(r.value(u"dataRegolamento").toString()));
    return riga;
}

QString NodoDiProva::Rendiconta(const QDate& giorno, const QString& codiceEnte, const QString& codiceServizio,
                                int progressivo, const QString& cartellaServizio) {
    std::lock_guard l(m_);
    // Both codes are brought to exactly seven characters, padded with blanks or cut, which keeps
    // the name's length fixed as long as the progressive number has at most two digits.
    const QString nome = u"REND."_s + codiceEnte.leftJustified(7, u' ', true) + u'.' +
                         codiceServizio.leftJustified(7, u' ', true) + u'.' + giorno.toString(u"yyyyMMdd"_s) +
                         u'.' + u"%1"_s.arg(progressivo, 2, 10, QChar(u'0')) + u".N001"_s;
    QString testo;
    int n = 0;
    for (auto it = pagamenti_.cbegin(); it != pagamenti_.cend(); ++it) {
        // Takes the payments of the whole day, with no window of hours, whether settled or not.
        if (it->quando.date() != giorno) continue;
        QJsonObject r = RecordDaRicevuta(it->ricevuta);
        if (!it->idFlusso.isEmpty()) {
            r.insert(u"idFlussoRiversamento", it->idFlusso);
            r.insert(u"dataRegolamento", it->dataRegolamento.toString(u"yyyy-MM-dd"_s));
        }
        // The row number grows with the rows written, so skipped payments leave no gaps. The
        // notice number is looked up in the position because the record taken from the receipt
        // does not hold it.
        testo +=
            RigaRendicontazione(++n, r, posizioni_.value(it.key()).valori.value(u"numeroAvviso").toString()) +
            u"\r\n"_s;
    }
    // A day without payments still produces a file, an empty one. With no area set nothing is
    // written, but the name is returned all the same.
    if (!area_.isEmpty()) {
        const QString dir = area_ + (cartellaServizio.isEmpty() ? QString() : u'/' + cartellaServizio);
        scriviNellArea(dir + u"/Rendicontazioni/"_s + nome, testo.toLatin1());
    }
    return nome;
}

}  // namespace prova
