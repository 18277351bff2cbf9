/*
 * Turns customer and invoice messages into JSON and back, and reads the ERP's replies to decide
 * whether a sending succeeded. Writing goes through Oggetto and lista(), which join ready-made
 * pieces of text so that the fields keep their order; reading goes through oggetto() and t(),
 * which use Qt's parser. A reply passes from LeggiRisposta() to ValutaCliente() or
 * ValutaDocumento() for the verdict and to TestoRisposta() for a readable text. The readers refuse
 * a message whose main sections are missing, but take a missing field as empty. The functions
 * share no state beyond the message they work on.
 */
#include "inhouse/billing/MessaggiSap4H.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace Sap4H {

namespace {

// A JSON object written member by member, in the order they are added (the
// order of the message's fields).
class Oggetto {
  public:
    // Qt does the quoting and escaping: the value is put in a one-element array and the two
    // brackets are cut off. For a"b the array is ["a\"b"] and "a\"b" remains. An empty value is
    // still written, as "".
    Oggetto& testo(const char* nome, const QString& valore) {
        return grezzo(nome,
                      QJsonDocument(QJsonArray{valore}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
    }
    // json goes in unchanged, so it must already be valid JSON, such as the result of json() or
    // lista(); nome is not escaped either. A QJsonObject could not do this job, because it sorts
    // its members by name.
    Oggetto& grezzo(const char* nome, const QByteArray& json) {
        if (!corpo_.isEmpty()) corpo_ += ',';
        corpo_ += '"' + QByteArray(nome) + "\":" + json;
        return *this;
    }
    // Returns a new array of bytes, so it can end a chain begun on a temporary Oggetto. With no
    // members added the result is {}.
    QByteArray json() const { return '{' + corpo_ + '}'; }

  private:
    QByteArray corpo_;
};

// The comma goes before each element but the first, so no elements give [].
QByteArray lista(const std::vector<QByteArray>& voci) {
    QByteArray out = "[";
    for (size_t i = 0; i < voci.size(); ++i) out += (i ? "," : "") + voci[i];
    return out + ']';
}

// A missing member and one that is not a string both come back empty. A return code sent as the
// number 0 instead of "000" is therefore read as empty and does not count as a success.
QString t(const QJsonObject& o, const char* nome) {
    return o.value(QLatin1String(nome)).toString();
}

// Gives nothing for text that does not parse and for valid JSON whose outermost value is not an
// object, such as a bare array.
std::optional<QJsonObject> oggetto(const QByteArray& json) {
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(json, &e);
    if (e.error != QJsonParseError::NoError || !d.isObject()) return std::nullopt;
    return d.object();
}

}  // namespace

// The innermost parts are built first, since each is placed as finished text into the one around
// it. The order of the calls is the order of the fields in the message, so moving one changes what
// is sent. A field added here must be added to DaJson() too, or it is lost when the message is
// read back.
QByteArray MessaggioCliente::Json() const {
    std::vector<QByteArray> numeri;
    for (const NumeroFiscale& n : NumeriFiscali)
        numeri.push_back(Oggetto().testo("Numero", n.Numero).testo("Categoria", n.Categoria).json());
    const QByteArray generali = Oggetto()
                                    .testo("CodiceMittente", CodiceMittente)
                                    .testo("Operazione", Operazione)
                                    .testo("BusinessPartner", BusinessPartner)
                                    .testo("CategoriaPartner", CategoriaPartner)
                                    .testo("Raggruppamento", Raggruppamento)
                                    .testo("NumeroEsterno", NumeroEsterno)
                                    .testo("Nome1", Nome1)
                                    .testo("Nome2", Nome2)
                                    .testo("TermineRicerca1", TermineRicerca1)
                                    .testo("TermineRicerca2", TermineRicerca2)
                                    .testo("Via", Via)
                                    .testo("Cap", Cap)
                                    .testo("Citta", Citta)
                                    .testo("Paese", Paese)
                                    .testo("Regione", Regione)
                                    .testo("Lingua", Lingua)
                                    .testo("ClasseCliente", ClasseCliente)
                                    .grezzo("NumeriFiscali", lista(numeri))
                                    .json();
    const QByteArray societa = Oggetto()
                                   .testo("Societa", Societa)
                                   .testo("CondizioniPagamento", CondizioniPagamento)
                                   .testo("Indicatore", Indicatore)
                                   .testo("ContoRiconciliazione", ContoRiconciliazione)
                                   .testo("Chiave", Chiave)
                                   .json();
    return Oggetto().grezzo("DatiGenerali", generali).grezzo("DatiSocieta", societa).json();
}

// Both sections must be present as objects. Below that level reading is lenient: absent fields
// become empty strings, and a missing NumeriFiscali is read as an empty list.
std::optional<MessaggioCliente> MessaggioCliente::DaJson(const QByteArray& json) {
    const std::optional<QJsonObject> o = oggetto(json);
    if (!o || !o->value(u"DatiGenerali"_s).isObject() || !o->value(u"DatiSocieta"_s).isObject())
        return std::nullopt;
    const QJsonObject g = o->value(u"DatiGenerali"_s).toObject(), s = o->value(u"DatiSocieta"_s).toObject();
    MessaggioCliente m;
    m.CodiceMittente = t(g, "CodiceMittente");
    m.Operazione = t(g, "Operazione");
    m.BusinessPartner = t(g, "BusinessPartner");
    m.CategoriaPartner = t(g, "CategoriaPartner");
    m.Raggruppamento = t(g, "Raggruppamento");
    m.NumeroEsterno = t(g, "NumeroEsterno");
    m.Nome1 = t(g, "Nome1");
    m.Nome2 = t(g, "Nome2");
    m.TermineRicerca1 = t(g, "TermineRicerca1");
    m.TermineRicerca2 = t(g, "TermineRicerca2");
    m.Via = t(g, "Via");
    m.Cap = t(g, "Cap");
    m.Citta = t(g, "Citta");
    m.Paese = t(g, "Paese");
    m.Regione = t(g, "Regione");
    m.Lingua = t(g, "Lingua");
    m.ClasseCliente = t(g, "ClasseCliente");
    for (const QJsonValue& v : g.value(u"NumeriFiscali"_s).toArray())
        m.AggiungiNumeroFiscale(t(v.toObject(), "Numero"), t(v.toObject(), "Categoria"));
    m.Societa = t(s, "Societa");
    m.CondizioniPagamento = t(s, "CondizioniPagamento");
    m.Indicatore = t(s, "Indicatore");
    m.ContoRiconciliazione = t(s, "ContoRiconciliazione");
    m.Chiave = t(s, "Chiave");
    return m;
}

// Instalments and rows share one numbering. The new entry is added before counting, so the first
// gets 1; two instalments followed by a row are numbered 1, 2 and 3. The reference leads to the
// stored entry, which the caller then fills in.
VoceRata& MessaggioFattura::NuovaRata() {
    Rate.emplace_back();
    Rate.back().Posizione = QString::number(Rate.size() + Righe.size());
    return Rate.back();
}

// Takes its number from the same total as NuovaRata(), so the order in which the two are called
// decides the positions.
VoceRiga& MessaggioFattura::NuovaRiga() {
    Righe.emplace_back();
    Righe.back().Posizione = QString::number(Rate.size() + Righe.size());
    return Righe.back();
}

// Posizione is written as stored and not counted again here. Invoices without instalments or rows
// still carry "Rate" and "Righe" as empty arrays, which DaJson() requires.
QByteArray MessaggioFattura::Json() const {
    const QByteArray testata = Oggetto()
                                   .testo("CodiceMittente", CodiceMittente)
                                   .testo("CodiceInterfaccia", CodiceInterfaccia)
                                   .testo("NumeroDocumento", NumeroDocumento)
                                   .testo("Societa", Societa)
                                   .testo("TipoDocumento", TipoDocumento)
                                   .testo("DataDocumento", DataDocumento)
                                   .testo("DataRegistrazione", DataRegistrazione)
                                   .testo("Riferimento", Riferimento)
                                   .testo("Valuta", Valuta)
                                   .json();
    std::vector<QByteArray> rate, righe;
    for (const VoceRata& r : Rate)
        rate.push_back(Oggetto()
                           .testo("Posizione", r.Posizione)
                           .testo("BusinessPartner", r.BusinessPartner)
                           .testo("Testo", r.Testo)
                           .testo("Importo", r.Importo)
                           .testo("ImportoDivisaLocale", r.ImportoDivisaLocale)
                           .testo("TipoVoce", r.TipoVoce)
                           .testo("Scadenza", r.Scadenza)
                           .testo("Riferimento", r.Riferimento)
                           .json());
    for (const VoceRiga& r : Righe)
        righe.push_back(Oggetto()
                            .testo("Posizione", r.Posizione)
                            .testo("ContoRicavo", r.ContoRicavo)
                            .testo("Testo", r.Testo)
                            .testo("Importo", r.Importo)
                            .testo("ImportoDivisaLocale", r.ImportoDivisaLocale)
                            .testo("OrdineInterno", r.OrdineInterno)
                            .testo("CentroCosto", r.CentroCosto)
                            .testo("CodiceIva", r.CodiceIva)
                            .testo("ImportoIva", r.ImportoIva)
                            .testo("Libero", r.Libero)
                            .testo("InizioCompetenza", r.InizioCompetenza)
                            .testo("FineCompetenza", r.FineCompetenza)
                            .testo("Riferimento", r.Riferimento)
                            .json());
    return Oggetto()
        .grezzo("Testata", testata)
        .grezzo("Rate", lista(rate))
        .grezzo("Righe", lista(righe))
        .json();
}

// The head must be an object and both lists must be arrays, though they may be empty. Positions
// are kept as they arrive and are not renumbered.
std::optional<MessaggioFattura> MessaggioFattura::DaJson(const QByteArray& json) {
    const std::optional<QJsonObject> o = oggetto(json);
    if (!o || !o->value(u"Testata"_s).isObject() || !o->value(u"Rate"_s).isArray() ||
        !o->value(u"Righe"_s).isArray())
        return std::nullopt;
    const QJsonObject h = o->value(u"Testata"_s).toObject();
    MessaggioFattura m;
    m.CodiceMittente = t(h, "CodiceMittente");
    m.CodiceInterfaccia = t(h, "CodiceInterfaccia");
    m.NumeroDocumento = t(h, "NumeroDocumento");
    m.Societa = t(h, "Societa");
    m.TipoDocumento = t(h, "TipoDocumento");
    m.DataDocumento = t(h, "DataDocumento");
    m.DataRegistrazione = t(h, "DataRegistrazione");
    m.Riferimento = t(h, "Riferimento");
    m.Valuta = t(h, "Valuta");
    for (const QJsonValue& v : o->value(u"Rate"_s).toArray()) {
        const QJsonObject r = v.toObject();
        // The values are matched by place and not by name. As they are all strings, two swapped
        // entries would still compile and fill the wrong fields. An element that is not an object
        // becomes an entry of empty strings.
        m.Rate.push_back({t(r, "Posizione"), t(r, "BusinessPartner"), t(r, "Testo"), t(r, "Importo"),
                          t(r, "ImportoDivisaLocale"), t(r, "TipoVoce"), t(r, "Scadenza"),
                          t(r, "Riferimento")});
    }
    for (const QJsonValue& v : o->value(u"Righe"_s).toArray()) {
        const QJsonObject r = v.toObject();
        m.Righe.push_back({t(r, "Posizione"), t(r, "ContoRicavo"), t(r, "Testo"), t(r, "Importo"),
                           t(r, "ImportoDivisaLocale"), t(r, "OrdineInterno"), t(r, "CentroCosto"),
                           t(r, "CodiceIva"), t(r, "ImportoIva"), t(r, "Libero"), t(r, "InizioCompetenza"),
                           t(r, "FineCompetenza"), t(r, "Riferimento")});
    }
    return m;
}

// Writes the form that LeggiRisposta() reads, with the entries under "Esiti" in the order given.
QByteArray RispostaJson(const std::vector<VoceRisposta>& voci) {
    std::vector<QByteArray> v;
    for (const VoceRisposta& r : voci)
        v.push_back(Oggetto()
                        .testo("ReturnCode", r.ReturnCode)
                        .testo("Messaggio", r.Messaggio)
                        .testo("Chiave", r.Chiave)
                        .json());
    return Oggetto().grezzo("Esiti", lista(v)).json();
}

// An empty "Esiti" is a valid reply and gives an empty list, distinct from the missing result that
// stands for an unreadable one.
std::optional<std::vector<VoceRisposta>> LeggiRisposta(const QByteArray& json) {
    const std::optional<QJsonObject> o = oggetto(json);
    if (!o || !o->value(u"Esiti"_s).isArray()) return std::nullopt;
    std::vector<VoceRisposta> voci;
    for (const QJsonValue& v : o->value(u"Esiti"_s).toArray()) {
        // One element that is not an object rejects the whole reply, so no verdict is drawn from
        // part of it.
        if (!v.isObject()) return std::nullopt;
        const QJsonObject r = v.toObject();
        voci.push_back({t(r, "ReturnCode"), t(r, "Messaggio"), t(r, "Chiave")});
    }
    return voci;
}

// Customers and documents differ only in the order of the last two fields: code 000, key K1 and
// message ok give 000|K1|ok for a customer and 000|ok|K1 otherwise. Each line, the last included,
// ends with a line break.
QString TestoRisposta(const std::vector<VoceRisposta>& voci, bool perCliente) {
    QString out;
    for (const VoceRisposta& v : voci)
        out += (perCliente ? v.ReturnCode + u'|' + v.Chiave + u'|' + v.Messaggio
                           : v.ReturnCode + u'|' + v.Messaggio + u'|' + v.Chiave) +
               u"\r\n"_s;
    return out;
}

EsitoCliente ValutaCliente(const std::vector<VoceRisposta>& voci, const QString& azione,
                           const QString& partnerPrecedente) {
    EsitoCliente e;
    // The first entry sets the code and key, and a later one replaces them only if its code is
    // 001. So 000 followed by 001 ends as 001, while 000 followed by 002 stays 000 and 001
    // followed by 000 stays 001.
    for (size_t i = 0; i < voci.size(); ++i)
        if (i == 0 || voci[i].ReturnCode == u"001"_s) {
            e.codice = voci[i].ReturnCode;
            e.chiave = voci[i].Chiave;
        }
    if (e.codice == u"000"_s || e.codice == u"002"_s) {
        // For XD02 the key returned must be the partner already known: with 100 on record, 100
        // succeeds, while 200 sets partnerDiverso and the sending does not count as successful.
        // Other actions accept the key as it comes. Only partnerPrecedente is trimmed.
        e.partnerDiverso = azione == u"XD02"_s && e.chiave != partnerPrecedente.trimmed();
        e.riuscito = !e.partnerDiverso;
    }
    return e;
}

// Only the first entry counts, unlike for customers. An empty reply gives the result as first
// constructed.
EsitoDocumento ValutaDocumento(const std::vector<VoceRisposta>& voci, const QString& numeroInviato) {
    EsitoDocumento e;
    if (voci.empty()) return e;
    e.codice = voci.front().ReturnCode;
    if (e.codice == u"000"_s || e.codice == u"002"_s) {
        e.numeroErp = voci.front().Chiave;
        // An accepted code is not enough: the number returned must be exactly the one sent. The
        // test for empty keeps a reply without a number from passing when numeroInviato is empty
        // too.
        e.riuscito = !e.numeroErp.isEmpty() && e.numeroErp == numeroInviato;
    }
    return e;
}

}  // namespace Sap4H
