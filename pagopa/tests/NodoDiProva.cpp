#include "pagopa/tests/NodoDiProva.h"

#include "common/net/Rete.h"
#include "common/run/Settings.h"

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

QJsonObject ok(QJsonObject o = {}) {
    o.insert(u"esito", u"OK"_s);
    return o;
}
QJsonObject ko(const QString& errore) {
    return {{u"esito"_s, u"KO"_s}, {u"errore"_s, errore}};
}

QString euro(qint64 centesimi) {
    return u"%1.%2"_s.arg(centesimi / 100).arg(centesimi % 100, 2, 10, QChar(u'0'));
}
qint64 centesimi(const QString& euro) {
    const qsizetype p = euro.indexOf(u'.');
    return euro.left(p).toLongLong() * 100 + euro.mid(p + 1).toLongLong();
}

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
    elemento(w, u"streetName"_s, p.value(u"indirizzo").toString());
    elemento(w, u"civicNumber"_s, p.value(u"numeroCivico").toString());
    elemento(w, u"postalCode"_s, p.value(u"cap").toString());
    elemento(w, u"city"_s, p.value(u"localita").toString());
    elemento(w, u"stateProvinceRegion"_s, p.value(u"provincia").toString());
    elemento(w, u"country"_s, p.value(u"codiceNazione").toString());
    elemento(w, u"e-mail"_s, p.value(u"email").toString());
    w.writeEndElement();
}

}  // namespace

NodoDiProva::NodoDiProva(QString codiceFiscaleEnte)
    : cfEnte_(std::move(codiceFiscaleEnte)),
      server_([this](const loopback::HttpRequest& q) { return rispondi(q); }, ca_) {}

void NodoDiProva::Usa() const {
    Impostazioni::scrivi(u"PagoPA"_s, u"IndirizzoNodo"_s, url());
    Impostazioni::scrivi(u"PagoPA"_s, u"IndirizzoNodoTest"_s, url() + u"/test"_s);
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca_.fileCA()));
}

QString NodoDiProva::IuvDaAvviso(const QString& avviso) {
    return avviso.startsWith(u'3') ? avviso.mid(1) : avviso.mid(3);
}

std::optional<PosizioneDaCaricare> NodoDiProva::Posizione(const QString& iuv) const {
    std::lock_guard l(m_);
    const auto it = posizioni_.find(iuv);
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
    if (it == posizioni_.end()) return {};
    const QJsonObject& p = it->valori;
    const qint64 importo = p.value(u"importo").toInteger();
    const QString id = pagamento.IdRicevuta.isEmpty() ? u"RIC%1"_s.arg(++ricevuteFatte_, 8, 10, QChar(u'0'))
                                                      : pagamento.IdRicevuta;
    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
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
    w.writeTextElement(u"paymentAmount"_s, euro(importo));
    w.writeTextElement(u"description"_s, p.value(u"causale").toString());
    w.writeTextElement(u"companyName"_s, u"Ente di prova"_s);
    soggetto(w, u"debtor"_s, p.value(u"personaGiuridica").toBool(), p.value(u"codiceFiscale").toString(),
             p.value(u"denominazione").toString(), p);
    w.writeStartElement(u"transferList"_s);
    w.writeStartElement(u"transfer"_s);
    w.writeTextElement(u"idTransfer"_s, u"1"_s);
    w.writeTextElement(u"transferAmount"_s, euro(importo));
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
    soggetto(w, u"payer"_s, false, pagamento.CodiceFiscalePagatore, pagamento.NomePagatore);
    w.writeTextElement(u"paymentMethod"_s, u"creditCard"_s);
    w.writeTextElement(u"paymentDateTime"_s, pagamento.DataOra.toString(u"yyyy-MM-ddTHH:mm:ss"_s));
    w.writeTextElement(u"applicationDate"_s, pagamento.DataApplicazione.toString(u"yyyy-MM-dd"_s));
    w.writeStartElement(u"metadata"_s);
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
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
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
    const bool payer = v.contains(u"payer/fullName"_s);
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
    for (const QString& i : iuv) totale += posizioni_.value(i).valori.value(u"importo").toInteger();
    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeNamespace(ns, u"pay_i"_s);
    w.writeStartElement(ns, u"FlussoRiversamento"_s);
    w.writeTextElement(ns, u"versioneOggetto"_s, u"1.0"_s);
    w.writeTextElement(ns, u"identificativoFlusso"_s, idFlusso);
    w.writeTextElement(ns, u"dataOraFlusso"_s, QDateTime(dataRegolamento, QTime(8, 0)).toString(Qt::ISODate));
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
    w.writeTextElement(ns, u"importoTotalePagamenti"_s, euro(totale));
    for (const QString& i : iuv) {
        Pagamento_& pg = pagamenti_[i];
        pg.idFlusso = idFlusso;
        pg.dataRegolamento = dataRegolamento;
        const QJsonObject rec = RecordDaRicevuta(pg.ricevuta);
        w.writeStartElement(ns, u"datiSingoliPagamenti"_s);
        w.writeTextElement(ns, u"identificativoUnivocoVersamento"_s, i);
        w.writeTextElement(
            ns, u"identificativoUnivocoRiscossione"_s,
            rec.value(u"idRiscossione").toString().isEmpty() ? i : rec.value(u"idRiscossione").toString());
        w.writeTextElement(ns, u"indiceDatiSingoloPagamento"_s, u"1"_s);
        w.writeTextElement(ns, u"singoloImportoPagato"_s,
                           euro(posizioni_.value(i).valori.value(u"importo").toInteger()));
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
    return xml;
}

loopback::HttpResponse NodoDiProva::rispondi(const loopback::HttpRequest& q) {
    if (const int ms = ritardo_.load(); ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (const int s = stato_.load(); s != 0) return {s, R"({"esito":"KO","errore":"errore interno"})", {}};
    if (const qint64 n = byte_.load(); n > 0) {
        std::string corpo(size_t(n), ' ');
        corpo.front() = '{';
        corpo.back() = '}';
        return {200, corpo, {{"Content-Type", "application/json"}}};
    }
    QString op = QString::fromStdString(q.path);
    if (op.startsWith(u"/test/"_s)) op = op.mid(5);
    op = op.mid(1);
    QJsonParseError pe{};
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(q.body), &pe);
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
    operazioni_ << op;
    contesto_ = {{u"codiceEnte"_s, c.value(u"codiceEnte")},
                 {u"codiceServizio"_s, c.value(u"codiceServizio")},
                 {u"idApplicazione"_s, c.value(u"idApplicazione")},
                 {u"test"_s, c.value(u"test")}};
    const QString iuv = c.value(u"iuv").toString();
    if (op == u"caricaPosizione"_s) {
        for (const QString& k : kCampiPosizione)
            if (!c.contains(k)) return ko(u"campo "_s + k + u" mancante"_s);
        const QString i = IuvDaAvviso(c.value(u"numeroAvviso").toString());
        if (posizioni_.contains(i))
            return ko(u"IuvNonUnivoco: lo IUV "_s + i +
                      u" è già presente (ChiaveRiferimentoCreditoreNonUnivoco)"_s);
        QJsonObject v;
        for (const QString& k : kCampiPosizione) v.insert(k, c.value(k));
        posizioni_.insert(i, Posizione_{v, false});
        return ok();
    }
    if (op == u"annullaPosizione"_s) {
        const auto it = posizioni_.find(iuv);
        if (it == posizioni_.end()) return ko(u"posizione "_s + iuv + u" non trovata"_s);
        if (it->annullata) return ko(u"la posizione "_s + iuv + u" risulta già revocata"_s);
        it->annullata = true;
        return ok();
    }
    if (op == u"rettificaPosizione"_s) {
        const auto it = posizioni_.find(iuv);
        if (it == posizioni_.end()) return ko(u"posizione "_s + iuv + u" non trovata"_s);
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
                 << QJsonObject{{u"testo"_s, u"Importo: "_s + euro(v.value(u"importo").toInteger())}}
                 << QJsonObject{{u"testo"_s, u"Stato: "_s + (it->annullata ? u"annullata"_s : u"attiva"_s)}};
        return ok({{u"iuv"_s, iuv}, {u"dettagli"_s, dettagli}});
    }
    if (op == u"reportGiornaliero"_s) {
        const QDate giorno = QDate::fromString(c.value(u"giorno").toString(), u"yyyy-MM-dd"_s);
        const int da = c.value(u"oraInizio").toInt(), ore = c.value(u"numeroOre").toInt();
        QJsonArray record;
        for (auto it = pagamenti_.cbegin(); it != pagamenti_.cend(); ++it) {
            QJsonObject r = RecordDaRicevuta(it->ricevuta);
            if (r.value(u"dataPagamento").toString() != giorno.toString(u"yyyy-MM-dd"_s)) continue;
            const int ora = it->quando.time().hour();
            if (ora < da || ora >= da + ore) continue;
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
        const Pagamento_ pg = pagamenti_.value(i);
        if (pg.idFlusso.isEmpty()) return ko(u"flusso di riversamento non presente per l'avviso "_s + i);
        return ok({{u"riversamenti"_s, QJsonArray{QJsonObject{{u"dataRegolamento"_s,
                                                               pg.dataRegolamento.toString(u"yyyy-MM-dd"_s)},
                                                              {u"idFlusso"_s, pg.idFlusso}}}}});
    }
    return {};
}

}  // namespace prova
