/*
 * Carries each node call as a JSON object sent by POST to the configured address plus the
 * operation name. Each method starts from corpo(), adds its own fields and passes the result to
 * chiama, which sends it and checks the HTTP status and then the answer's esito. Lettura reads the
 * answer strictly: a missing or mistyped field raises an ErroreNodo naming the call and the field.
 * Load, cancel and rectify take a KO back as text, while the calls that answer data let it be
 * thrown.
 */
#include "pagopa/ClienteNodoHttp.h"

#include "common/net/ClienteHttp.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "comms/JsonBag.h"
#include "comms/JsonConverter.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kSezione = u"PagoPA"_s;

QString impostazione(const QString& chiave) {
    // Trimmed so that a setting made only of spaces counts as not set in the isEmpty tests of
    // chiama.
    return Impostazioni::leggi(kSezione, chiave).toString().trimmed();
}

QString testoData(const QDate& d) {
    // An invalid date becomes an empty text. ClienteNodo stops one before a rectification or a day
    // report, but not before a load, which then sends dataScadenza empty.
    return d.toString(u"yyyy-MM-dd"_s);
}

// The members of one answer object, each read or refused naming the call and
// the member.
class Lettura {
  public:
    Lettura(QString chiamata, JsonDizionario::Rif d) : chiamata_(std::move(chiamata)), d_(std::move(d)) {}

    // Marked noreturn so that the readers below can end on it without returning a value.
    [[noreturn]] void errore(const QString& campo, const QString& motivo) const {
        throw ErroreNodo(chiamata_ + u": il campo '"_s + campo + u"' "_s + motivo);
    }
    QVariant valore(const QString& campo) const {
        // An absent field and a JSON null are refused alike; a text that is present but empty
        // passes.
        if (!d_ || !d_->Exists(campo) || JsonConverter::IsNull(d_->Item(campo))) errore(campo, u"manca"_s);
        return d_->Item(campo);
    }
    QString testo(const QString& campo) const {
        const QVariant v = valore(campo);
        if (v.typeId() != QMetaType::QString) errore(campo, u"non è un testo"_s);
        return v.toString();
    }
    // A date "yyyy-MM-dd" (or, when vuota, an empty text: no date).
    QDate data(const QString& campo, bool vuota = false) const {
        const QString t = testo(campo);
        // vuota excuses only an empty text: the field must still be there and be a text.
        if (vuota && t.isEmpty()) return {};
        // Impossible days fail as well as wrong layouts: "2025-02-30" is refused.
        const QDate d = QDate::fromString(t, u"yyyy-MM-dd"_s);
        if (!d.isValid()) errore(campo, u"non è una data"_s);
        return d;
    }
    // The same as the records' text "dd/mm/yyyy" (empty for none).
    QString testoData(const QString& campo, bool vuota = false) const {
        // "2025-05-20" becomes "20/05/2025"; the null date of an allowed empty text becomes an
        // empty text again.
        return data(campo, vuota).toString(u"dd/MM/yyyy"_s);
    }
    // The amount must already be in cents: 1250 is read as 1250, while 12.5 is refused and never
    // rounded.
    qint64 centesimi(const QString& campo) const {
        const QVariant v = valore(campo);
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            // Whole numbers only, and only those a double holds exactly.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 9007199254740992.0)
                return qint64(d);
        } else if (v.typeId() == QMetaType::QString) {
            // A number too long for a double stays its own text.
            bool ok = false;
            // Also accepts a whole number sent in quotes. Letters, decimals or a value beyond 64
            // bits leave ok false and end in the error below.
            const qint64 n = v.toString().toLongLong(&ok);
            if (ok) return n;
        }
        errore(campo, u"non è un importo in centesimi"_s);
    }
    JsonLista::Rif lista(const QString& campo) const {
        const JsonLista::Rif l = JsonConverter::Lista(valore(campo));
        if (!l) errore(campo, u"non è un elenco"_s);
        return l;
    }
    Lettura voce(const JsonLista::Rif& l, int i, const QString& campo) const {
        // at() needs i within the list, so callers loop below Count(). The new Lettura carries the
        // call's name along, which keeps errors inside an item traceable to their call.
        const JsonDizionario::Rif d = JsonConverter::Dizionario(l->Voci().at(i));
        if (!d) errore(campo, u"non è un elenco di oggetti"_s);
        return Lettura(chiamata_, d);
    }

  private:
    QString chiamata_;
    JsonDizionario::Rif d_;
};

Lettura leggiRisposta(const QString& chiamata, const QByteArray& corpo) {
    QVariant radice;
    try {
        radice = JsonConverter::LeggiTestoJson(QString::fromUtf8(corpo));
    } catch (const ErroreComms&) {
        // Translated because ClienteNodo catches only ErroreNodo; an ErroreComms would escape its
        // handlers and leave no text in UltimoErrore().
        throw ErroreNodo(chiamata + u": risposta del nodo non leggibile"_s);
    }
    const JsonDizionario::Rif d = JsonConverter::Dizionario(radice);
    // Valid JSON that is not an object, such as a bare list, is refused with the same message.
    if (!d) throw ErroreNodo(chiamata + u": risposta del nodo non leggibile"_s);
    return Lettura(chiamata, d);
}

RecordReportNodo recordReport(const Lettura& r) {
    RecordReportNodo x;
    x.CanalePagamento = r.testo(u"canalePagamento"_s);
    x.Causale = r.testo(u"causale"_s);
    x.CodiceFiscalePagatore = r.testo(u"codiceFiscalePagatore"_s);
    x.CodiceRiferimento = r.testo(u"codiceRiferimento"_s);
    x.DataPagamento = r.testoData(u"dataPagamento"_s);
    x.DataRegistrazione = r.testoData(u"dataRegistrazione"_s);
    // The one field of a record that may be empty, for a payment not yet settled. A fault in any
    // other field throws, so a single bad record fails the whole report and no partial list is
    // returned.
    x.DataRegolamento = r.testoData(u"dataRegolamento"_s, true);
    x.IdFlussoRiversamento = r.testo(u"idFlussoRiversamento"_s);
    x.IdRiscossione = r.testo(u"idRiscossione"_s);
    x.IUV = r.testo(u"iuv"_s);
    x.ImportoCentesimi = r.centesimi(u"importo"_s);
    x.NomePagatore = r.testo(u"nomePagatore"_s);
    x.TipoRiferimento = r.testo(u"tipoRiferimento"_s);
    return x;
}

QList<RecordReportNodo> records(const Lettura& r) {
    const JsonLista::Rif l = r.lista(u"record"_s);
    // Checked before the memory is reserved. A report of exactly 100000 records passes; one more
    // refuses it whole, without cutting it short.
    if (l->Count() > ClienteNodo::kMaxRecordReport)
        throw ErroreNodo(
            u"reportGiornaliero: il report supera i %1 record"_s.arg(ClienteNodo::kMaxRecordReport));
    QList<RecordReportNodo> out;
    out.reserve(l->Count());
    for (int i = 0; i < l->Count(); ++i) out << recordReport(r.voce(l, i, u"record"_s));
    return out;
}

}  // namespace

ClienteNodoHttp::ClienteNodoHttp() : http_(std::make_unique<ClienteHttp>()) {}
// Defined here, where ClienteHttp is a complete type, as unique_ptr needs in order to destroy it.
ClienteNodoHttp::~ClienteNodoHttp() = default;

namespace {

// One call: the answer read and its esito checked. A KO answers its text
// through ko (null: raised as the error).
Lettura chiama(ClienteHttp& http, const QString& operazione, const JsonBag& corpo, bool test, QString* ko) {
    // In test mode the address, user and password all come from the keys ending in "Test", with no
    // fallback to the normal ones, so a test call cannot reach the production address by a missing
    // setting. The timeout key is shared.
    const QString suffisso = test ? u"Test"_s : QString();
    QString base = impostazione(u"IndirizzoNodo"_s + suffisso);
    while (base.endsWith(u'/')) base.chop(1);
    if (base.isEmpty())
        throw ErroreNodo(operazione + u": indirizzo del nodo PagoPA non impostato (PagoPA/IndirizzoNodo"_s +
                         suffisso + u')');
    RichiestaHttp q;
    q.metodo = u"POST"_s;
    q.indirizzo = base + u'/' + operazione;
    q.attesaSecondi = Impostazioni::leggi(kSezione, u"AttesaNodoSecondi"_s, 60).toInt();
    // toInt gives 0 for a text that is not a number, so a bad setting ends up at 60 seconds too.
    if (q.attesaSecondi <= 0) q.attesaSecondi = 60;
    q.intestazioni << std::pair{QByteArray("Content-Type"), QByteArray("application/json")}
                   << std::pair{QByteArray("Accept"), QByteArray("application/json")};
    const QString utente = impostazione(u"UtenteNodo"_s + suffisso);
    const QString memorizzata = impostazione(u"PasswordNodo"_s + suffisso);
    // With neither user nor password set, no Authorization header is sent. With either one set,
    // the stored password must decrypt, or the call stops before anything goes out.
    if (!utente.isEmpty() || !memorizzata.isEmpty()) {
        const Segreti::Lettura l = Segreti::DecifraInstallazione(memorizzata);
        if (l.esito != Segreti::Esito::Letto)
            throw ErroreNodo(operazione + u": "_s +
                             Segreti::Messaggio(l, u"PagoPA/PasswordNodo"_s + suffisso));
        q.intestazioni << std::pair{QByteArray("Authorization"),
                                    "Basic " + (utente + u':' + l.testo).toUtf8().toBase64()};
    }
    q.corpo = corpo.JSON().toUtf8();
    const RispostaHttp r = http.Esegui(q);
    if (!r.ok) throw ErroreNodo(operazione + u": errore di connessione al nodo PagoPA: "_s + r.errore);
    // The body of such an answer is not read: a KO is recognised only under a 2xx status.
    if (r.stato < 200 || r.stato >= 300)
        throw ErroreNodo(operazione + u": errore durante la richiesta http (stato %1)"_s.arg(r.stato));
    Lettura a = leggiRisposta(operazione, r.corpo);
    const QString esito = a.testo(u"esito"_s);
    if (esito == u"OK"_s) return a;
    // The comparison is exact, so "ok" in small letters is an error and not a success.
    if (esito != u"KO"_s) a.errore(u"esito"_s, u"non è OK né KO"_s);
    const QString testo = a.testo(u"errore"_s);
    // The prefix does not disturb callers that look for the node's words, since they search within
    // the text. When ko is given, an empty reason is replaced below, because an empty ko means
    // success to the caller.
    if (!ko) throw ErroreNodo(operazione + u": "_s + testo);
    *ko = testo.isEmpty() ? operazione + u": rifiutata dal nodo"_s : testo;
    return a;
}

}  // namespace

// The fields common to all calls, read afresh from the setters' values each time, so a changed
// service code applies from the next call.
JsonBag ClienteNodoHttp::corpo() const {
    JsonBag b;
    b.setItem(u"codiceEnte"_s, codiceEnte());
    b.setItem(u"codiceServizio"_s, codiceServizio());
    b.setItem(u"idApplicazione"_s, idApplicazione());
    b.setItem(u"test"_s, test());
    return b;
}

QString ClienteNodoHttp::caricaPosizione(const PosizioneDaCaricare& p) {
    JsonBag b = corpo();
    b.setItem(u"codiceRiferimento"_s, p.CodiceRiferimento);
    b.setItem(u"tipoRiferimento"_s, p.TipoRiferimento);
    b.setItem(u"numeroAvviso"_s, p.NumeroAvviso);
    b.setItem(u"causale"_s, p.Causale);
    // Sent as whole cents: 12.50 euro goes out as 1250.
    b.setItem(u"importo"_s, qlonglong(p.ImportoCentesimi));
    b.setItem(u"dataScadenza"_s, testoData(p.DataScadenza));
    b.setItem(u"email"_s, p.Email);
    b.setItem(u"personaGiuridica"_s, p.PersonaGiuridica);
    b.setItem(u"codiceFiscale"_s, p.CodiceFiscale);
    b.setItem(u"denominazione"_s, p.Denominazione);
    b.setItem(u"numeroCivico"_s, p.NumeroCivico);
    b.setItem(u"indirizzo"_s, p.Indirizzo);
    b.setItem(u"localita"_s, p.Localita);
    b.setItem(u"provincia"_s, p.Provincia);
    b.setItem(u"cap"_s, p.Cap);
    b.setItem(u"codiceNazione"_s, p.CodiceNazione);
    b.setItem(u"nazione"_s, p.Nazione);
    QString ko;
    // The answer itself is not needed. ko stays empty on OK, and that empty text is what
    // ClienteNodo::esito takes as done.
    chiama(*http_, u"caricaPosizione"_s, b, test(), &ko);
    return ko;
}

QString ClienteNodoHttp::annullaPosizione(const QString& iuv) {
    JsonBag b = corpo();
    b.setItem(u"iuv"_s, iuv);
    QString ko;
    // A position already revoked comes back here as KO text and is not thrown;
    // ClienteNodo::AnnullaPosizione then counts it as cancelled.
    chiama(*http_, u"annullaPosizione"_s, b, test(), &ko);
    return ko;
}

QString ClienteNodoHttp::rettificaPosizione(const QString& iuv, const QString& causale, const QDate& scadenza,
                                            qint64 centesimi, const QStringList& altro) {
    JsonBag b = corpo();
    b.setItem(u"iuv"_s, iuv);
    b.setItem(u"causale"_s, causale);
    b.setItem(u"dataScadenza"_s, testoData(scadenza));
    b.setItem(u"importo"_s, qlonglong(centesimi));
    // Added even when altro is empty, so the field is part of every rectification.
    const JsonBag::Rif l = b.AddNewArray(u"altro"_s);
    for (const QString& a : altro) l->setItem(JsonBag::Null(), a);
    QString ko;
    chiama(*http_, u"rettificaPosizione"_s, b, test(), &ko);
    return ko;
}

PosizioneNodo ClienteNodoHttp::leggiPosizione(const QString& iuv) {
    JsonBag b = corpo();
    b.setItem(u"iuv"_s, iuv);
    // No ko is passed: the return value is a position and has no room for a refusal, so a KO is
    // thrown.
    const Lettura r = chiama(*http_, u"leggiPosizione"_s, b, test(), nullptr);
    PosizioneNodo p;
    // Taken from the answer, not copied from the argument.
    p.IUV = r.testo(u"iuv"_s);
    const JsonLista::Rif l = r.lista(u"dettagli"_s);
    for (int i = 0; i < l->Count(); ++i) p.Dettagli << r.voce(l, i, u"dettagli"_s).testo(u"testo"_s);
    return p;
}

QList<RecordReportNodo> ClienteNodoHttp::reportGiornaliero(const QDate& giorno, int ora, int ore) {
    JsonBag b = corpo();
    b.setItem(u"giorno"_s, testoData(giorno));
    b.setItem(u"oraInizio"_s, ora);
    b.setItem(u"numeroOre"_s, ore);
    return records(chiama(*http_, u"reportGiornaliero"_s, b, test(), nullptr));
}

QList<RecordReportNodo> ClienteNodoHttp::LeggiReport(const QByteArray& risposta) {
    // Reads a report body already at hand, with no exchange and no look at its esito. The record
    // rules and the size limit are those of a live call.
    return records(leggiRisposta(u"reportGiornaliero"_s, risposta));
}

QList<RiversamentoNodo> ClienteNodoHttp::richiestaRiversamento(const QString& avviso) {
    JsonBag b = corpo();
    b.setItem(u"numeroAvviso"_s, avviso);
    // "flusso di riversamento non presente" arrives as a KO and is thrown from here;
    // ClienteNodo::RichiestaRiversamento turns it into an empty list.
    const Lettura r = chiama(*http_, u"richiestaRiversamento"_s, b, test(), nullptr);
    const JsonLista::Rif l = r.lista(u"riversamenti"_s);
    QList<RiversamentoNodo> out;
    for (int i = 0; i < l->Count(); ++i) {
        const Lettura v = r.voce(l, i, u"riversamenti"_s);
        // Unlike in the day report, the settlement date may not be empty here: a transfer without
        // one fails the whole call.
        out << RiversamentoNodo{v.data(u"dataRegolamento"_s), v.testo(u"idFlusso"_s)};
    }
    return out;
}
