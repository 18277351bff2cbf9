/*
 * Sends customers and documents to the ERP through the persistent call queue and records what came
 * back. InviaCliente and InviaDocumento pack everything into a JSON row, and esegui commits that
 * row, runs it and returns the answer items. For each of the two kinds there is a function that
 * sends, one that writes the outcome to the database, and one that does so when a user confirms an
 * interrupted send. These work from the row and the answer alone, so they need nothing from the
 * memory of the code that queued the call. RegistraChiamateSap4H must run before a send, since it
 * ties these functions to the kind names.
 */
#include "inhouse/billing/ChiamateSap4H.h"

#include "common/db/Db.h"
#include "inhouse/billing/ClienteErp.h"
#include "inhouse/billing/claFendriFatt.h"
#include "invoices/DocumentoRicevuta.h"
#include "parties/claCliFor.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

using namespace Qt::StringLiterals;

namespace Sap4H {

// These names are both written to the queued row and used for registration, so a row finds its
// functions by them. Renaming one would orphan the rows already queued under the old name.
const QString kChiamataCliente = u"Sap4HCliente"_s;
const QString kChiamataDocumento = u"Sap4HDocumento"_s;

namespace {

constexpr int kLunghezzaTravaso = 255;
const QString kConfermato = u"Invio confermato dall'utente"_s;

// The registration number travels as text, because a JSON number is commonly held as a double,
// which is exact only up to 2^53. The reverse function below reads it back with toLongLong, and a
// missing key gives 0 or an empty text there.
QJsonObject chiave(const ChiaveDocumento& d) {
    return {{u"anno"_s, d.anno},
            {u"tipo"_s, d.tipo},
            {u"ivaReg"_s, d.ivaReg},
            {u"numReg"_s, QString::number(d.numReg)}};
}
ChiaveDocumento chiave(const QJsonObject& o) {
    return {o.value(u"anno"_s).toInt(), o.value(u"tipo"_s).toString(), o.value(u"ivaReg"_s).toInt(),
            o.value(u"numReg"_s).toString().toLongLong()};
}

// Cuts at 255 characters from the right, so whatever must survive has to stand at the front or be
// fitted in beforehand, as registraDocumento does.
void travasoDocumento(db::Connection& c, const ChiaveDocumento& d, const QString& travaso) {
    DocumentoRicevuta::ImpostaTravaso(c, int(d.anno), d.tipo, int(d.ivaReg), int(d.numReg),
                                      travaso.left(kLunghezzaTravaso));
}

// The client of the current export, or one made from the settings for this call.
template <class F>
bool conCliente(F&& invia, QString& errore) {
    // A client already open for an export is used again. Otherwise one is built that lives only
    // for this call, and not at all if reading the settings reports an error. False means that no
    // answer came, with the reason in errore.
    if (ClienteErp* c = ClienteCorrente()) return invia(*c);
    QString erroreSegreto;
    const Impostazioni imp = Impostazioni::Leggi(&erroreSegreto);
    if (!erroreSegreto.isEmpty()) {
        errore = erroreSegreto;
        return false;
    }
    ClienteErpHttps c(imp);
    return invia(c);
}

// The outcome of a call whose answer came: done or refused by the ERP, the
// answer items kept in the row for the records and the caller.
Chiamate::Risultato risultato(bool riuscito, const std::vector<VoceRisposta>& voci, const QString& testo) {
    const QString json = QString::fromUtf8(RispostaJson(voci));
    if (riuscito) return Chiamate::Fatto(json);
    // A refusal keeps the answer's JSON as well, because the recording functions read the items
    // from it. A blank answer text is replaced, so that the refusal always has a reason.
    return {Chiamate::Risultato::Come::Rifiutato, json,
            testo.trimmed().isEmpty() ? u"ReturnCode non valorizzato"_s : testo.trimmed()};
}

// Only sends and judges; the connection is left unnamed because nothing is written here. An
// unreadable message or a failed send is refused without answer items, which registraCliente then
// takes as nothing to store.
Chiamate::Risultato inviaCliente(db::Connection&, const Chiamate::Riga& r) {
    const std::optional<MessaggioCliente> m =
        MessaggioCliente::DaJson(r.dati.value(u"messaggio"_s).toString().toUtf8());
    if (!m) return Chiamate::Rifiutato(u"Messaggio del cliente non leggibile"_s);
    std::vector<VoceRisposta> voci;
    QString errore;
    if (!conCliente([&](ClienteErp& c) { return c.InviaCliente(*m, voci, errore); }, errore))
        return Chiamate::Rifiutato(errore);
    const EsitoCliente e = ValutaCliente(voci, r.dati.value(u"azione"_s).toString(),
                                         r.dati.value(u"partnerPrecedente"_s).toString());
    return risultato(e.riuscito, voci, TestoRisposta(voci, true));
}

// Runs on the stored answer, accepted or refused, and judges it again with the same action and
// previous partner as inviaCliente, so both reach the same verdict.
void registraCliente(db::Connection& c, const Chiamate::Riga& r, const Chiamate::Risultato& esito) {
    const std::optional<std::vector<VoceRisposta>> voci = LeggiRisposta(esito.risposta.toUtf8());
    if (!voci) return;  // no answer came: nothing to store
    const QJsonObject& d = r.dati;
    const QString azione = d.value(u"azione"_s).toString();
    const EsitoCliente e = ValutaCliente(*voci, azione, d.value(u"partnerPrecedente"_s).toString());
    const qint32 codice = d.value(u"codice"_s).toInt();
    if (e.riuscito) {
        // XD01 adds a new row holding the partner the ERP returned in e.chiave. Other actions
        // change only RagSocSap, in the row whose Id was put in the call data.
        if (azione == u"XD01"_s) {
            const QDate inizio = QDate::fromString(d.value(u"dataInizioExport"_s).toString(), Qt::ISODate);
            db::RecordWriter w(c, u"SapCliFor4H"_s);
            w.set(u"Codice"_s, codice)
                .set(u"CodFisc"_s, d.value(u"codFisc"_s).toString())
                .set(u"Piva"_s, d.value(u"piva"_s).toString())
                .set(u"RagSoc"_s, d.value(u"ragSoc"_s).toString())
                .set(u"RagSocSap"_s, d.value(u"ragSocSap"_s).toString())
                .set(u"CodiceSap"_s, d.value(u"codiceSap"_s).toString())
                .set(u"MastroSap"_s, d.value(u"mastroSap"_s).toString())
                .set(u"BusinessPartner"_s, e.chiave);
            // An export date that was not set was stored as an empty text and reads back as
            // invalid; the column is then left out of the insert.
            if (inizio.isValid()) w.set(u"DataInizioExport"_s, QDateTime(inizio, QTime(0, 0)));
            w.insert();
        } else {
            c.exec(u"UPDATE SapCliFor4H SET RagSocSap = ? WHERE Id = ?"_s,
                   {d.value(u"ragSocSap"_s).toString(), d.value(u"idRiga"_s).toString().toLongLong()});
        }
    }
    // The customer's outcome text is written for success and refusal alike.
    const QString esitoCliente = claFendriFatt::EsitoInvio(TestoRisposta(*voci, true), kLunghezzaTravaso);
    claCliFor::ImpostaTravaso(c, int(codice), esitoCliente);
    // When a refusal's text does not carry the mark itself, the document gets it, in front of the
    // text the caller supplied: "ABC" becomes "<ERRORE>ABC".
    if (!e.riuscito && !esitoCliente.contains(u"<ERRORE>"_s))
        travasoDocumento(c, chiave(d.value(u"documento"_s).toObject()),
                         u"<ERRORE>"_s + d.value(u"travasoDocumento"_s).toString());
}

Chiamate::Risultato inviaDocumento(db::Connection&, const Chiamate::Riga& r) {
    const std::optional<MessaggioFattura> m =
        MessaggioFattura::DaJson(r.dati.value(u"messaggio"_s).toString().toUtf8());
    if (!m) return Chiamate::Rifiutato(u"Messaggio del documento non leggibile"_s);
    std::vector<VoceRisposta> voci;
    QString errore;
    if (!conCliente([&](ClienteErp& c) { return c.InviaFattura(*m, voci, errore); }, errore))
        return Chiamate::Rifiutato(errore);
    // The answer is judged against the document number in the message that was sent.
    return risultato(ValutaDocumento(voci, m->NumeroDocumento).riuscito, voci, TestoRisposta(voci, false));
}

void registraDocumento(db::Connection& c, const Chiamate::Riga& r, const Chiamate::Risultato& esito) {
    const std::optional<std::vector<VoceRisposta>> voci = LeggiRisposta(esito.risposta.toUtf8());
    if (!voci) return;
    const QJsonObject& d = r.dati;
    const std::optional<MessaggioFattura> m =
        MessaggioFattura::DaJson(d.value(u"messaggio"_s).toString().toUtf8());
    // A message that can no longer be read counts as a failure, since there is no number to judge
    // the answer by.
    const bool riuscito = m && ValutaDocumento(*voci, m->NumeroDocumento).riuscito;
    // The failure mark and the partner stay whole: the record gives way.
    const QString testa = riuscito ? QString() : u"<ERRORE>"_s;
    const QString coda = u"<BP>"_s + d.value(u"partner"_s).toString() + u"</BP>"_s;
    // With a failure and partner "1000123", testa takes 8 characters and coda 16, so the record is
    // given a limit of 231 out of 255. The qMax keeps that limit from going negative when the
    // partner is very long.
    const QString record = claFendriFatt::EsitoInvio(
        TestoRisposta(*voci, false), qMax(0, kLunghezzaTravaso - int(testa.size() + coda.size())));
    travasoDocumento(c, chiave(d.value(u"documento"_s).toObject()), testa + record + coda);
}

// A send interrupted after it left, confirmed made by the user who checked the
// ERP: the records of an accepted answer, with the partner the user read there
// (a change keeps the stored one).
QString clienteConfermato(db::Connection& c, const Chiamate::Riga& r, const QString& risposta) {
    // For XD01 the user has to supply the partner; for other actions the typed text is ignored. A
    // returned text is a complaint, and nothing has been written; an empty one means the records
    // were handed on.
    const QString bp = r.dati.value(u"azione"_s).toString() == u"XD01"_s
                           ? risposta.trimmed()
                           : r.dati.value(u"partnerPrecedente"_s).toString();
    if (bp.isEmpty()) return u"Indicare il Business Partner che il sistema ERP ha assegnato al cliente."_s;
    // The confirmation is dressed as an answer item and goes through registraCliente, so it
    // follows the same path as a real answer.
    registraCliente(c, r, Chiamate::Fatto(QString::fromUtf8(RispostaJson({{u"002"_s, kConfermato, bp}}))));
    return {};
}

// The user's text is not needed: the item is built with the number from the stored message, which
// is the one registraDocumento checks against.
QString documentoConfermato(db::Connection& c, const Chiamate::Riga& r, const QString&) {
    const std::optional<MessaggioFattura> m =
        MessaggioFattura::DaJson(r.dati.value(u"messaggio"_s).toString().toUtf8());
    if (!m) return u"Messaggio del documento non leggibile"_s;
    registraDocumento(
        c, r,
        Chiamate::Fatto(QString::fromUtf8(RispostaJson({{u"000"_s, kConfermato, m->NumeroDocumento}}))));
    return {};
}

DocumentoChiamata documentoChiamata(const ChiaveDocumento& d) {
    return {d.tipo, d.anno, d.ivaReg, int(d.numReg)};
}

EsitoInvio esegui(db::Connection& c, const QString& tipo, const QJsonObject& dati,
                  const ChiaveDocumento& doc) {
    qint64 id = 0;
    {
        // The row is committed in its own transaction before the call leaves, so a record of the
        // send survives an interruption.
        db::Transaction t(c);
        id = Chiamate::Accoda(c, tipo, dati, documentoChiamata(doc));
        t.commit();
    }
    const std::vector<Chiamate::Esito> esiti = EseguiCodaChiamate(c, {id});
    EsitoInvio out;
    if (esiti.empty()) {
        out.errore = u"Chiamata al servizio ERP non eseguita"_s;
        return out;
    }
    const Chiamate::Esito& e = esiti.front();
    // A refusal with readable items still sets risposta and leaves errore empty, so the caller
    // must judge voci itself. The error text is passed on only when there is no readable answer.
    if (std::optional<std::vector<VoceRisposta>> voci = LeggiRisposta(e.risposta.toUtf8())) {
        out.risposta = true;
        out.voci = std::move(*voci);
    } else {
        out.errore = e.errore;
    }
    return out;
}

}  // namespace

// The keys here are the ones registraCliente and clienteConfermato read back, so a change to one
// must be made on both sides. The row id goes as text, like the registration number.
EsitoInvio InviaCliente(db::Connection& c, const InvioCliente& i) {
    const QJsonObject dati{{u"messaggio"_s, QString::fromUtf8(i.messaggio.Json())},
                           {u"codice"_s, i.codice},
                           {u"azione"_s, i.azione},
                           {u"partnerPrecedente"_s, i.partnerPrecedente},
                           {u"idRiga"_s, QString::number(i.idRiga)},
                           {u"codFisc"_s, i.codFisc},
                           {u"piva"_s, i.piva},
                           {u"ragSoc"_s, i.ragSoc},
                           {u"ragSocSap"_s, i.ragSocSap},
                           {u"codiceSap"_s, i.codiceSap},
                           {u"mastroSap"_s, i.mastroSap},
                           {u"dataInizioExport"_s, i.dataInizioExport.toString(Qt::ISODate)},
                           {u"documento"_s, chiave(i.documento)},
                           {u"travasoDocumento"_s, i.travasoDocumento}};
    return esegui(c, kChiamataCliente, dati, i.documento);
}

// The partner is stored beside the message because registraDocumento writes it between the BP
// tags.
EsitoInvio InviaDocumento(db::Connection& c, const InvioDocumento& i) {
    const QJsonObject dati{{u"messaggio"_s, QString::fromUtf8(i.messaggio.Json())},
                           {u"partner"_s, i.partner},
                           {u"documento"_s, chiave(i.documento)}};
    return esegui(c, kChiamataDocumento, dati, i.documento);
}

}  // namespace Sap4H

void RegistraChiamateSap4H() {
    Chiamate::TipoChiamata cliente;
    cliente.nome = Sap4H::kChiamataCliente;
    cliente.descrizione = u"Invio anagrafica cliente al sistema ERP"_s;
    cliente.esegui = Sap4H::inviaCliente;
    cliente.registra = Sap4H::registraCliente;
    cliente.confermata = Sap4H::clienteConfermato;
    // It may be left empty for a change because clienteConfermato then uses the stored partner.
    cliente.domandaConferma =
        u"Business Partner che il sistema ERP ha assegnato al cliente (vuoto per una modifica):"_s;
    Chiamate::RegistraTipo(cliente);
    // No question is set for documents, as documentoConfermato ignores the user's reply.
    Chiamate::TipoChiamata documento;
    documento.nome = Sap4H::kChiamataDocumento;
    documento.descrizione = u"Invio documento al sistema ERP"_s;
    documento.esegui = Sap4H::inviaDocumento;
    documento.registra = Sap4H::registraDocumento;
    documento.confermata = Sap4H::documentoConfermato;
    Chiamate::RegistraTipo(documento);
}
