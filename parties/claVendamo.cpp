/*
 * Exchanges register entries, fees and payments with a web service that speaks JSON. A load method
 * asks the component, keeps the parsed answer in one tree per kind of document and sets the
 * counters; a matching read method then copies one element of that tree into Anagrafica, Quota or
 * Pagamento, so the load has to come first. The methods that change data on the service take the
 * stored reference apart, send a request and report the outcome. Failed service calls show a
 * message and also leave it as the last answer, which all instances share.
 */
#include "parties/claVendamo.h"

#include "common/net/Rete.h"
#include "common/run/Errors.h"
#include "common/run/FileAccanto.h"
#include "common/run/Seams.h"
#include "common/security/Segreti.h"
#include "common/values/Cp1252.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/claNazioni.h"
#include "comms/EncUtils.h"
#include "comms/JsonBag.h"
#include "comms/JsonConverter.h"
#include "parties/ComponenteVendamo.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <array>
#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString kCrLf = u"\r\n"_s;
const QString kProblemaWS = u": si è verificato un problema durante l'accesso al WS ("_s;
const QString kImpostazioneAccess = u"Vendamo (Access)"_s;

// --- reading the answers: a wrong or missing member reads as empty, never throws ---

QVariant campo(const QVariant& v, const QString& percorso) {
    // The path is walked one member at a time: "Data/Items" takes Data from the root and then
    // Items from what was found. The first step that is not a dictionary ends the walk with an
    // invalid value, so callers can ask for a deep member without checking the levels above it.
    QVariant corrente = v;
    for (const QString& nome : percorso.split(u'/')) {
        const JsonDizionario::Rif d = JsonConverter::Dizionario(corrente);
        if (!d) return {};
        corrente = d->Item(nome);
    }
    return corrente;
}

// Anything that is not a list counts as 0, so the loops that run from 1 to conta() are simply
// skipped when the member is missing.
int conta(const QVariant& v) {
    const JsonLista::Rif l = JsonConverter::Lista(v);
    return l ? l->Count() : 0;
}

// Element i (from 1) of a list; empty when there is none.
QVariant elemento(const QVariant& v, int i) {
    const JsonLista::Rif l = JsonConverter::Lista(v);
    if (!l || i < 1 || i > l->Count()) return {};
    // Positions start at 1 in the callers and at 0 in Voci(), hence the i - 1.
    return l->Voci().at(i - 1);
}

QString testo(const QVariant& v) {
    if (!v.isValid() || JsonConverter::IsNull(v)) return {};
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        // A whole number goes through qint64 so that an identifier keeps all its digits:
        // 1234567890123456 would come out in exponent form with 15 significant digits. A value
        // such as 12.5 fails the comparison and is written by the next line.
        if (d == double(qint64(d))) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? u"True"_s : u"False"_s;
    if (v.metaType().id() == QMetaType::QString) return v.toString();
    // Lists, dictionaries and other types have no text form here and read as empty.
    return {};
}

// A text of a member as written to its subject: control characters (a NUL, a
// tab, a line end) become spaces, as the fixed-width files write them.
QString testoAnagrafica(const QVariant& v) {
    QString t = testo(v);
    for (QChar& c : t)
        if (c.unicode() < 32 || c.unicode() == 127) c = u' ';
    return t;
}

// The leading number of a text, as the program reads register numbers: "12/A" is 12.
qint64 valore(const QString& t) {
    const QString s = t.trimmed();
    qsizetype n = 0;
    if (n < s.size() && (s[n] == u'-' || s[n] == u'+')) ++n;
    while (n < s.size() && s[n].isDigit()) ++n;
    bool ok = false;
    const qint64 x = s.left(n).toLongLong(&ok);
    // Text that does not start with a number ("A12"), a sign alone and a number too large for
    // qint64 all fail the conversion and give 0. Callers cannot tell this from a real 0.
    return ok ? x : 0;
}

qint64 numeroDelServizio(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        // The limits lie just inside the range of qint64, because converting a double beyond that
        // range is undefined in C++. NaN fails both comparisons and gives 0 as well.
        return d >= -9.2e18 && d <= 9.2e18 ? qint64(d) : 0;
    }
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    return valore(testo(v));
}

bool booleano(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    if (v.metaType().id() == QMetaType::Double) return v.toDouble() != 0;
    // As text, "true" in upper or lower case and a leading number other than 0 count as true: "1"
    // and "-1" are true, while "0", "false" and an empty text are false.
    const QString t = testo(v).trimmed().toLower();
    return t == u"true"_s || (valore(t) != 0);
}

Amount importo(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Double) return Amount::fromReal(v.toDouble());
    // A text that cannot be parsed gives a default Amount instead of an error, so a missing amount
    // does not stop the reading of the other members.
    return Amount::parseC(testo(v).trimmed()).value_or(Amount());
}

// A date the service gave, or invalid (Null) for anything that is none.
QDate dataDelServizio(const QVariant& v) {
    const QString t = testo(v).trimmed();
    if (t.size() < 10) return {};
    // Only the first ten characters count, so a time after the day is dropped. Text of the right
    // length that is no real day gives an invalid date too.
    return QDate::fromString(t.left(10), u"yyyy-MM-dd"_s);
}

// An invalid date gives an empty text, as QDate::toString does.
QString dataTesto(const QDate& d) {
    return d.toString(u"yyyy-MM-dd"_s);
}

// --- settings ---

QString impostazione(const QString& chiave) {
    const QString ini = Rete::FileImpostazioniInstallazione();
    // No settings file gives the same empty text as a missing key, so callers need just one test.
    // The keys are read from the Vendamo section of the INI file.
    if (ini.isEmpty() || !QFile::exists(ini)) return {};
    return QSettings(ini, QSettings::IniFormat).value(u"Vendamo/"_s + chiave).toString().trimmed();
}

bool esadecimale(const QString& t) {
    // Two hexadecimal digits make one byte, so an odd length cannot be a cipher text. An empty
    // text is refused as well.
    if (t.isEmpty() || t.size() % 2 != 0) return false;
    for (QChar c : t)
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f')) return false;
    return true;
}

// The account in the form of older versions: ChaCha20 under the installation's
// key and nonce, with the block counter 0 or 1 (the one that gives "<WsUser>").
std::optional<QString> decifraChaCha(const QString& cifrato) {
    const QString chiave = impostazione(u"ChiaveChaCha20"_s), nonce = impostazione(u"NonceChaCha20"_s);
    // Without the key, the nonce or a well-formed cipher text there is nothing to try. The caller
    // shows the message for an empty result.
    if (chiave.isEmpty() || nonce.isEmpty() || !esadecimale(cifrato)) return std::nullopt;
    const EncUtils enc;
    // Decrypting with the wrong block counter gives meaningless text rather than an error, so the
    // expected opening tag is what tells which counter was used. An exception from the cipher ends
    // the search without trying the next counter.
    for (std::uint32_t contatore : {0u, 1u}) {
        try {
            // The cipher hands back hexadecimal digits, which are turned into bytes first and only
            // then read as UTF-8.
            const QString chiaro = QString::fromUtf8(
                QByteArray::fromHex(enc.ChaCha20(cifrato, chiave, nonce, contatore).toLatin1()));
            if (chiaro.startsWith(u"<WsUser>"_s)) return chiaro;
        } catch (const ErroreComms&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// --- code tables ---

struct Voce {
    // codice is the number used inside the program, ricevuto the spelling looked for in the
    // answers and inviato the spelling put into requests. inviato is nullptr in the tables that
    // are only read from answers, so those tables must not be passed to daCodice.
    qint32 codice;
    const char16_t* ricevuto;
    const char16_t* inviato;
};

// These numbers also drive the switch statements on Categoria. CaricaAnagraficaJson reads 1, 2, 3
// and 5 as physical persons and 4, 6, 7 and 8 as legal persons, and refuses other numbers, so a
// new entry needs a case there too.
constexpr std::array<Voce, 8> kCategorie{{{1, u"professionisti", u"Professionisti"},
                                          {2, u"elenco speciale", u"ElencoSpeciale"},
                                          {3, u"praticanti", u"Praticanti"},
                                          {4, u"stp", u"STP"},
                                          {5, u"esterni", u"Esterni"},
                                          {6, u"enti e società", u"Enti e Società"},
                                          {7, u"studi associati", u"Studi Associati"},
                                          {8, u"gruppi e commissioni", u"Gruppi e Commissioni"}}};
constexpr std::array<Voce, 4> kStatiAnagrafica{{{1, u"TO_BE_SUBSCRIBED", nullptr},
                                                {2, u"SUBSCRIBED", nullptr},
                                                {3, u"SUSPENDED", nullptr},
                                                {4, u"CANCELLED", nullptr}}};
// These are the numbers that the address order of AggiornaAnagrafica is made of. Contacts carry
// one of them too, to say which address they belong to.
constexpr std::array<Voce, 5> kRecapiti{{{1, u"RESIDENCE", nullptr},
                                         {2, u"STUDIO", nullptr},
                                         {3, u"PROFESSIONAL_DOMICILE", nullptr},
                                         {4, u"TAX_DOMICILE", nullptr},
                                         {5, u"MAILING_ADDRESS", nullptr}}};
// AggiornaAnagrafica chooses the subject's field by these numbers. Code 6 has no case there, so
// such a contact is read into the list but not copied to the subject.
constexpr std::array<Voce, 6> kContatti{{{1, u"PHONE", nullptr},
                                         {2, u"CELLPHONE", nullptr},
                                         {3, u"FAX", nullptr},
                                         {4, u"EMAIL", nullptr},
                                         {5, u"PEC", nullptr},
                                         {6, u"PEC_REGINDE", nullptr}}};
// Fee kinds have two outgoing spellings, and flDati of GetTipoQuotaVD picks one. For code 1,
// descrizione gives "Contributo annuale", used when a fee is marked as accounted, and chiave gives
// "contributo-annuale", used in searches and in the composition of a payment.
struct VoceQuota {
    qint32 codice;
    const char16_t* ricevuto;
    const char16_t* descrizione;
    const char16_t* chiave;
};
// The numbers end up in the stored fee references, as the Tipo tag of Travaso, so changing one
// would change the meaning of references already saved. Code 2 is also tested by value in
// EliminaQuotaContabilizzata, where it selects the deletion of a late payment fee.
constexpr std::array<VoceQuota, 4> kTipiQuota{
    {{1, u"CONTRIBUTO ANNUALE", u"Contributo annuale", u"contributo-annuale"},
     {2, u"CONTRIBUTO DI MORA", u"Contributo di mora", u"contributo-di-mora"},
     {3, u"NUOVA ISCRIZIONE", u"Nuova iscrizione", u"nuova-iscrizione"},
     {4, u"ALTRO", u"Altro", u"altro"}}};
constexpr std::array<Voce, 3> kStatiPagamento{
    {{1, u"PAID", u"PAID"}, {2, u"TO_PAY", u"TO_PAY"}, {3, u"EXP", u"EXP"}}};
// The spellings received and sent differ by more than case here: "BONIFICO BANCARIO" is read as 5,
// and 5 is sent as "bonifico". A received word can therefore not be sent back as it is.
constexpr std::array<Voce, 8> kTipiPagamento{{{1, u"RIMESSA DIRETTA", u"rimessa-diretta"},
                                              {2, u"CC POSTALE", u"cc-postale"},
                                              {3, u"RUOLO ESATTORIALE", u"ruolo-esattoriale"},
                                              {4, u"MAV", u"mav"},
                                              {5, u"BONIFICO BANCARIO", u"bonifico"},
                                              {6, u"DELEGA F24", u"delega"},
                                              {7, u"POS", u"pos"},
                                              {8, u"PAGOPA", u"pago-pa"}}};

// Turns a received word into its code. Only the received text is trimmed and folded, so ricevuto
// has to be stored in lower case for tables searched with minuscolo and in upper case for the
// others: " subscribed " becomes "SUBSCRIBED" and gives 2. The result 0 means no match; an unknown
// word also shows a message, an empty one does so only with messaggioSeVuoto.
template <size_t N>
qint32 daTesto(const std::array<Voce, N>& tabella, const QString& ricevuto, bool minuscolo,
               const QString& messaggio, bool messaggioSeVuoto = false) {
    const QString t = minuscolo ? ricevuto.trimmed().toLower() : ricevuto.trimmed().toUpper();
    for (const Voce& v : tabella)
        if (t == QString::fromUtf16(v.ricevuto)) return v.codice;
    if (!t.isEmpty() || messaggioSeVuoto) Seams::prompt().error(messaggio + ricevuto);
    return 0;
}

// The opposite direction of daTesto. Code 0 means nothing chosen and gives an empty text in
// silence, while a number missing from the table, such as 9, shows the message with that number
// and then gives an empty text too.
template <size_t N>
QString daCodice(const std::array<Voce, N>& tabella, qint32 codice, const QString& messaggio) {
    if (codice == 0) return {};
    for (const Voce& v : tabella)
        if (v.codice == codice) return QString::fromUtf16(v.inviato);
    Seams::prompt().error(messaggio + QString::number(codice));
    return {};
}

// One text for the whole program, created at first use. It is returned by reference so that the
// setter can assign to it.
QString& ultimaRisposta() {
    static QString r;
    return r;
}

}  // namespace

// --- creation and configuration ------------------------------------------------------

claVendamo::claVendamo() {
    // The component is not created here but at the first call of configura(), which leaves room
    // for ImpostaComponente to supply another one before that.
    leggiConfigurazione();
}

// Defined where ComponenteVendamo.h is included, since deleting the component through its
// unique_ptr needs the complete type.
claVendamo::~claVendamo() = default;

// Takes the institution code, the account and the end point from the tags in the note of the
// Vendamo parameter. An empty parameter leaves everything untouched. A missing or blank IdEnte
// sets flErr but does not stop the reading, so problems with the account are still reported.
// Standard exceptions end in a message and do not leave the constructor.
void claVendamo::leggiConfigurazione() {
    try {
        claAbilitazioni a;
        if (a.Vendamo().trimmed().isEmpty()) return;
        const QString nota = a.Note;
        QString id;
        if (!Condivisa::LeggiTag(nota, u"IdEnte"_s, id)) {
            flErr = true;
            MsgErr = u"Codice Ente non trovato in configurazione!"_s;
        } else if (id.trimmed().isEmpty()) {
            flErr = true;
            MsgErr = u"Codice Ente non valorizzato in configurazione!"_s;
        } else {
            IdEnte = id.trimmed();
            flAttivo = true;
        }
        QString access;
        if (Condivisa::LeggiTag(nota, u"Access"_s, access)) {
            std::optional<QString> chiaro;
            // Two stored forms are accepted. A text that Segreti recognises as its own is
            // decrypted by it, and any other text is tried as the older ChaCha20 form.
            // AggiornaCredenziali writes the Segreti form, so saving the credentials moves an
            // installation to it.
            if (Segreti::IsCifrato(access)) {
                const Segreti::Lettura l = Segreti::DecifraInstallazione(access);
                if (l.esito == Segreti::Esito::Letto)
                    chiaro = l.testo;
                else
                    Seams::prompt().error(Segreti::Messaggio(l, kImpostazioneAccess));
            } else {
                chiaro = decifraChaCha(access.trimmed());
                if (!chiaro)
                    Seams::prompt().error(Segreti::Messaggio(Segreti::Lettura{}, kImpostazioneAccess));
            }
            const QString piano = chiaro.value_or(QString());
            // User and password lie in one decrypted text, each after its own tag. The password is
            // looked for only once the user has been found, so at most one of these two messages
            // appears.
            if (!Condivisa::LeggiTag(piano, u"WsUser"_s, WsUser))
                Seams::prompt().error(u"Utente del servizio Vendamo non caricato correttamente!"_s);
            else if (!Condivisa::LeggiTag(piano, u"WsPassword"_s, WsPassword))
                Seams::prompt().error(u"Password del servizio Vendamo non caricata correttamente!"_s);
        }
        QString endPoint;
        // A missing tag gives 0, the end point that SetParamWS calls PROD in its warning. Text
        // without a leading number gives 0 as well.
        WsEndPoint = Condivisa::LeggiTag(nota, u"EndPoint"_s, endPoint) ? qint32(valore(endPoint)) : 0;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

// Takes ownership of the component. Clearing configurato_ makes the next configura() hand the
// parameters to the new one; with a null pointer, SetParamWS creates the default client instead.
void claVendamo::ImpostaComponente(std::unique_ptr<ComponenteVendamo> c) {
    componente_ = std::move(c);
    configurato_ = false;
}

void claVendamo::SetParamWS() {
    if (!componente_) componente_ = std::make_unique<ClienteWsVendamo>();
    QString idp, backend;
    // The number is the ending of the setting names: end point 1 reads IndirizzoIdp1 and
    // IndirizzoBackend1.
    if (WsEndPoint >= 0 && WsEndPoint <= 2) {
        const QString n = QString::number(WsEndPoint);
        idp = impostazione(u"IndirizzoIdp"_s + n);
        backend = impostazione(u"IndirizzoBackend"_s + n);
        // For end point 0 both addresses are needed. If one is missing, the other is dropped too,
        // so the component is not given half a pair. End points 1 and 2 are passed on as read,
        // without a warning.
        if (WsEndPoint == 0 && (idp.isEmpty() || backend.isEmpty())) {
            Seams::prompt().warning(u"Parametri EndPoint PROD non configurati!"_s);
            idp.clear();
            backend.clear();
        }
    } else {
        // An end point outside 0 to 2 shows this message, and the component is then configured
        // with empty addresses.
        Seams::prompt().error(u"EndPoint non corretto!"_s);
    }
    componente_->Configura(idp, backend, WsPassword, WsUser, CFEnte, IdEnte);
    // From here on configura() does nothing until ImpostaComponente clears the flag. After a
    // change of CFEnte, IdEnte, the account or WsEndPoint, SetParamWS() has to be called again for
    // the component to receive the new values.
    configurato_ = true;
}

void claVendamo::configura() {
    if (!configurato_ || !componente_) SetParamWS();
}

// Stores the IdEnte, account and end point held in this object. The note starts from the stored
// one and only three tags are written into it, so whatever else it contains is kept. Nothing is
// saved when the Vendamo parameter is empty, and the value of the parameter itself is written back
// unchanged.
bool claVendamo::AggiornaCredenziali() {
    try {
        claAbilitazioni a;
        const QString valore = a.Vendamo();
        if (valore.trimmed().isEmpty()) {
            Seams::prompt().error(u"Attenzione, parametro Vendamo non attivo!"_s);
            return false;
        }
        QString nota = a.Note;
        // User and password are joined in the tagged form that leggiConfigurazione takes apart,
        // and encrypted as one text. This happens before the note is touched, so a failure here
        // changes nothing stored.
        const QString cifrato =
            Segreti::CifraInstallazione(u"<WsUser>"_s + WsUser + u"<WsPassword>"_s + WsPassword);
        Condivisa::ScriviTag(nota, u"IdEnte"_s, IdEnte);
        Condivisa::ScriviTag(nota, u"Access"_s, cifrato);
        Condivisa::ScriviTag(nota, u"EndPoint"_s, QString::number(WsEndPoint));
        return a.ScriviParametro(u"Vendamo"_s, valore, nota);
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
    return false;
}

// --- files ---------------------------------------------------------------------------

QString claVendamo::ReadFileIntoString(const QString& strFilePath) {
    // Throws when the file cannot be opened, whatever the cause; carica() turns that into a
    // message. The decoding matches the single-byte text that carica() saves.
    QFile f(strFilePath);
    if (!f.open(QIODevice::ReadOnly)) throw InfrastructureError(u"File non trovato: "_s + strFilePath);
    return Cp1252::decode(f.readAll());
}

void claVendamo::WriteStringToFile(const QString& strFilePath, const QString& pString) {
    // Uses the same character set as ReadFileIntoString, so a text survives being written and read
    // back as long as Cp1252 has its characters.
    scriviFile(strFilePath, Cp1252::encode(pString));
}

void claVendamo::scriviFile(const QString& strFilePath, const QByteArray& dati) {
    // Written beside, owner-only from its first byte, then renamed over the old
    // file: a reader never meets half a file. A working copy of an answer, so
    // not synced to disk.
    FileAccanto f(strFilePath);
    if (!f.apri() || !f.scrivi(dati) || !f.conferma())
        throw InfrastructureError(u"Impossibile scrivere il file "_s + strFilePath, f.errore());
}

// There is one file for each kind of document and institution, so a new answer replaces the
// previous one of its kind: fees of the institution 12345678901 go to Quote_12345678901.json in
// the temporary folder.
QString claVendamo::fileRisposta(Documento doc) const {
    const QString nome = doc == Documento::Anagrafiche ? u"Anagrafiche_"_s
                         : doc == Documento::Quote     ? u"Quote_"_s
                                                       : u"Pagamenti_"_s;
    return QDir(QDir::tempPath()).filePath(nome + CFEnte + u".json"_s);
}

// --- the pattern of the calls --------------------------------------------------------

QString claVendamo::UltimaRisposta() {
    return ultimaRisposta();
}

void claVendamo::ImpostaUltimaRisposta(const QString& risposta) {
    ultimaRisposta() = risposta;
}

// The message is kept as the last answer as well as shown, so a caller that gets false can still
// find the reason through UltimaRisposta().
void claVendamo::fallisci(const QString& testo) {
    ImpostaUltimaRisposta(testo);
    Seams::prompt().error(testo);
}

void claVendamo::errore(const QString& descrizione) {
    fallisci(u"Errore: "_s + descrizione);
}

// Takes the payment's ID out of a stored reference: "VendmA<ID>77" gives "77". The ID stays text,
// and the callers turn it into a number. The test for "Vendm" also accepts the longer mark
// "VendmA", which EliminaPagamento looks at afterwards to recognise a reduction.
bool claVendamo::idPagamento(const QString& Travaso, QString& id) {
    if (!Travaso.contains(u"Vendm"_s)) {
        fallisci(u"Attenzione: riferimento al pagamento di Vendamo non corretto! ("_s + Travaso + u')');
        return false;
    }
    if (!Condivisa::LeggiTag(Travaso, u"ID"_s, id)) {
        fallisci(u"Attenzione: ID pagamento di Vendamo non trovato! ("_s + Travaso + u')');
        return false;
    }
    return true;
}

// Only the length is checked: 11 characters, as in the tax code of an Italian legal entity. The
// digits themselves are not verified.
bool claVendamo::controllaCF() {
    if (CFEnte.size() == 11) return true;
    fallisci(u"Attenzione, codice fiscale dell'Ente non inserito o non corretto!"_s);
    return false;
}

// The common path of the loads: check the tax code, get the answer's text, parse it, keep the tree
// that belongs to doc and save a copy. chiama makes the actual call and fills the three members it
// is given; its result, not the code number, decides whether the call succeeded. Every false
// return has already been reported through fallisci() or errore().
bool claVendamo::carica(Documento doc, const char* operazione,
                        const std::function<bool(qint32&, QString&, QString&)>& chiama) {
    if (!controllaCF()) return false;
    try {
        configura();
        QString testoRisposta;
        // In test mode the text comes from a file and the service is not called. Since a real load
        // leaves its own file in PathTestXP, switching flTestXP on afterwards reads that answer
        // again.
        if (flTestXP) {
            testoRisposta = ReadFileIntoString(PathTestXP);
        } else {
            codice_ = 0;
            erroreWs_.clear();
            risposta_.clear();
            if (!chiama(codice_, erroreWs_, risposta_)) {
                fallisci(QString::fromLatin1(operazione) + kProblemaWS + QString::number(codice_) + u") "_s +
                         erroreWs_);
                return false;
            }
            testoRisposta = risposta_;
        }
        // The text is parsed into a local value first, so if parsing throws, the tree of the
        // previous load stays as it was.
        const QVariant radice = JsonConverter::LeggiTestoJson(testoRisposta);
        (doc == Documento::Anagrafiche ? anagrafiche_
         : doc == Documento::Quote     ? quote_
                                       : pagamenti_) = radice;
        // A test run does not save, because it would write over a stored answer with the very text
        // it has just read, and it leaves PathTestXP alone.
        if (!flTestXP) {
            const QString file = fileRisposta(doc);
            // Single-byte text straight from the tree; the indented text is about
            // twice the answer's.
            scriviFile(file, JsonConverter::ScriviTestoJsonCp1252(radice, 2, 0, testoRisposta.size() * 2));
            PathTestXP = file;
        }
        return true;
    } catch (const ErroreComms& e) {
        errore(e.descrizione());
    } catch (const InfrastructureError& e) {
        errore(e.text());
    } catch (const std::exception& e) {
        errore(QString::fromUtf8(e.what()));
    }
    return false;
}

// Besides the error text, the raw answer of the service goes on a second line, because a refused
// request often explains itself there. It relies on codice_, erroreWs_ and risposta_ still holding
// the values of the failed call.
void claVendamo::falliscePosta(const char* operazione) {
    fallisci(QString::fromLatin1(operazione) + kProblemaWS + QString::number(codice_) + u") "_s + erroreWs_ +
             kCrLf + risposta_);
}

// The common path of the posts, with the component's method passed as a member pointer. The three
// members are emptied first so that a failure is not reported with leftovers of an earlier call.
// Success is what the component puts in riuscita. Exceptions are not caught here, so each caller
// wraps the call in its own try.
bool claVendamo::posta(const char* operazione, const QString& richiesta,
                       void (ComponenteVendamo::*metodo)(const QString&, qint32&, QString&, QString&,
                                                         bool&)) {
    configura();
    codice_ = 0;
    erroreWs_.clear();
    risposta_.clear();
    bool riuscita = false;
    ((*componente_).*metodo)(richiesta, codice_, erroreWs_, risposta_, riuscita);
    if (!riuscita) falliscePosta(operazione);
    return riuscita;
}

// --- members ---------------------------------------------------------------------------

bool claVendamo::CaricaAnagraficheWS(qint32 Pagina, qint32 CategoriaAnagrafica,
                                     const QString& CodiceFiscale) {
    // The counters and the index are emptied before the call. After a failed load CountA is
    // therefore 0, and CaricaAnagraficaJson refuses each position instead of reading an older
    // answer.
    CountA = 0;
    Pagine = 0;
    Collection.clear();
    const QString categoria =
        CategoriaAnagrafica == 0 ? QString() : GetCategoriaAnagraficaVD(CategoriaAnagrafica);
    if (!carica(Documento::Anagrafiche, "GetJsonAnagrafiche", [&](qint32& c, QString& e, QString& r) {
            return componente_->GetJsonAnagrafiche(PageSize, Pagina, categoria, {}, CodiceFiscale, {}, c, e,
                                                   r);
        }))
        return false;
    const QVariant items = campo(anagrafiche_, u"Data/Items"_s);
    CountA = conta(items);
    // The number of pages comes from the service, while CountA counts only the entries of the page
    // asked for.
    Pagine = qint32(numeroDelServizio(campo(anagrafiche_, u"Data/Pages"_s)));
    for (int i = 1; i <= CountA; ++i) {
        const QString chiave = testo(campo(elemento(items, i), u"RegistryId"_s));
        // Maps each RegistryId to its position in the list, so that an entry can be asked for by
        // ID. A number such as 1234 becomes the key "1234". If an ID is repeated, its first
        // position is kept.
        if (!Collection.contains(chiave)) Collection.insert(chiave, i);
    }
    return true;
}

bool claVendamo::CaricaAnagraficaWS(const QString& ID) {
    CountA = 0;
    Pagine = 0;
    if (!carica(Documento::Anagrafiche, "GetJsonAnagrafica", [&](qint32& c, QString& e, QString& r) {
            return componente_->GetJsonAnagrafica(qint32(valore(ID)), c, e, r);
        }))
        return false;
    // This answer holds one entry directly under Data rather than a list, so the count is set by
    // hand. CaricaAnagraficaJson(1) then reads it.
    CountA = 1;
    return true;
}

bool claVendamo::CaricaAnagraficaJson(int Item, const QString& ID) {
    // A given ID takes precedence over Item. An ID that is not in the index gives 0, which the
    // range check below refuses.
    if (!ID.trimmed().isEmpty()) Item = Collection.value(ID.trimmed(), 0);
    const QVariant dati = campo(anagrafiche_, u"Data"_s);
    QVariant m;
    if (Item >= 1 && Item <= CountA) {
        const JsonDizionario::Rif d = JsonConverter::Dizionario(dati);
        // Two shapes of answer are handled. With a single entry, RegistryId lies directly in Data
        // and Data itself is the entry; otherwise the entry is taken from Data/Items. A list of
        // one has no RegistryId at that level, so it still goes through the list.
        m = Item == 1 && CountA == 1 && d && d->Exists(u"RegistryId"_s)
                ? dati
                : elemento(campo(dati, u"Items"_s), Item);
    }
    if (!JsonConverter::Dizionario(m)) {
        flErr = true;
        MsgErr = u"Elemento non compreso nell'elenco anagrafiche ("_s + QString::number(Item) + u')';
        return false;
    }
    // A fresh object, so that no field of the entry read before can remain. It is replaced only
    // once the element has been found, which leaves the old one intact after a refused position.
    Anagrafica = claVendamoAnagrafica{};
    claVendamoAnagrafica& a = Anagrafica;
    a.ID = qint32(numeroDelServizio(campo(m, u"RegistryId"_s)));
    a.Categoria = GetCategoriaAnagrafica(testo(campo(m, u"RegistryCategory"_s)));
    a.Stato = GetStatoAnagrafica(testo(campo(m, u"RegistryStatus"_s)));
    a.NumeroIscrizione = testoAnagrafica(campo(m, u"AlboNumber"_s));
    const QVariant sezioni = campo(m, u"SectionSector"_s);
    for (int i = 1; i <= conta(sezioni); ++i) a.SezioneSettore << testo(elemento(sezioni, i));
    a.DataIscrizione = dataDelServizio(campo(m, u"SubscriptionDate"_s));
    a.DataPrimaIscrizione = dataDelServizio(campo(m, u"FirstSubscriptionDate"_s));
    a.DataAnzianita = dataDelServizio(campo(m, u"SeniorityDate"_s));
    a.DataCancellazione = dataDelServizio(campo(m, u"CancellationDate"_s));
    a.DataIscrizionePraticantato = dataDelServizio(campo(m, u"PractitionerSubscriptionDate"_s));
    a.DataInizioPraticantato = dataDelServizio(campo(m, u"PractitionerStartDate"_s));
    a.DataFinePraticantato = dataDelServizio(campo(m, u"PractitionerPraticumCompletedDate"_s));
    // The category decides which branch of PersonalData is read, so it must be known before this
    // point.
    switch (a.Categoria) {
        case 1:
        case 2:
        case 3:
        case 5: {
            a.FlPersonaFisica = true;
            const QString g = u"PersonalData/PhysicalPerson/GeneralData/"_s;
            a.Cognome = testoAnagrafica(campo(m, g + u"LastName"_s));
            a.Nome = testoAnagrafica(campo(m, g + u"Name"_s));
            // The service gives no single name for a person, so it is built surname first.
            // AggiornaAnagrafica writes it as the subject's name, and ControllaCliForAlbo compares
            // it with the local one.
            a.Denominazione = a.Cognome + u' ' + a.Nome;
            a.Sesso = testoAnagrafica(campo(m, g + u"Gender"_s));
            a.CodiceFiscale = testo(campo(m, g + u"FiscalCode"_s));
            a.PartitaIVA = testo(campo(m, g + u"VatNumber"_s));
            a.DataNascita = campo(m, g + u"BirthDate"_s);
            a.LuogoNascita = testoAnagrafica(campo(m, g + u"BirthCity"_s));
            a.ProvinciaNascita = testoAnagrafica(campo(m, g + u"BirthCityDistrict"_s));
            a.NazioneNascita = testoAnagrafica(campo(m, g + u"BirthCountry"_s));
            a.Appellativo =
                testoAnagrafica(campo(m, u"PersonalData/PhysicalPerson/OtherData/AppellativeExtended"_s));
            a.Deceduto = testo(campo(m, u"PersonalData/PhysicalPerson/DeathData/Perished"_s));
            a.DataDecesso = dataDelServizio(campo(m, u"PersonalData/PhysicalPerson/DeathData/DeathDate"_s));
            break;
        }
        case 4:
        case 6:
        case 7:
        case 8: {
            a.FlPersonaFisica = false;
            const QString g = u"PersonalData/LegalPerson/GeneralData/"_s;
            a.Denominazione = testoAnagrafica(campo(m, g + u"CompanyName"_s));
            a.CodiceFiscale = testo(campo(m, g + u"FiscalCode"_s));
            a.PartitaIVA = testo(campo(m, g + u"VatNumber"_s));
            // DataNascita holds the value as it came, not a QDate; AggiornaAnagrafica converts it.
            // A JSON null becomes an invalid date there, which suits a legal person.
            a.DataNascita = JsonConverter::Null();
            break;
        }
        default:
            // Reached with category 0, for an empty or unknown word. The entry is then only partly
            // filled, without personal data, addresses or contacts, so it must not be used after a
            // false return.
            return false;
    }
    const QVariant indirizzi = campo(m, u"Addresses"_s);
    for (int i = 1; i <= conta(indirizzi); ++i) {
        const QVariant o = elemento(indirizzi, i);
        // AddNew() gives the position of the new element and Item() the element itself, which is
        // then filled through the reference.
        claVendamoIndirizzo& x = a.Indirizzi.Item(a.Indirizzi.AddNew());
        x.TipoRecapito = GetTipoRecapito(testo(campo(o, u"Addresstype"_s)));
        x.Presso = testoAnagrafica(campo(o, u"CareOf"_s));
        x.Indirizzo = testoAnagrafica(campo(o, u"AddressLine"_s));
        x.NumeroCivico = testoAnagrafica(campo(o, u"StreetNumber"_s));
        x.Localita = testoAnagrafica(campo(o, u"City"_s));
        x.Comune = testoAnagrafica(campo(o, u"County"_s));
        x.Provincia = testoAnagrafica(campo(o, u"Province"_s));
        x.Cap = testoAnagrafica(campo(o, u"ZipCode"_s));
        x.Nazione = testoAnagrafica(campo(o, u"Nation"_s));
    }
    const QVariant contatti = campo(m, u"Contacts"_s);
    for (int i = 1; i <= conta(contatti); ++i) {
        const QVariant o = elemento(contatti, i);
        claVendamoContatto& x = a.Contatti.Item(a.Contatti.AddNew());
        // A contact has two codes: TipoRecapito says which address it goes with, TipoContatto
        // whether it is a phone, an email and so on. AggiornaAnagrafica needs both, the first for
        // the order of preference and the second for the field.
        x.TipoRecapito = GetTipoRecapito(testo(campo(o, u"ContactTypology"_s)));
        x.TipoContatto = GetTipoContatto(testo(campo(o, u"ContactType"_s)));
        x.Contatto = testoAnagrafica(campo(o, u"ContactValue"_s));
    }
    return true;
}

// Writes the entry held in Anagrafica to the local subject, so CaricaAnagraficaJson must have
// succeeded before. True means the subject was written. When the subject exists and
// flAggiornaSeEsiste is false, the result is false but Anagrafica.CodiceCF holds its code, which
// lets the caller tell this case from an error.
bool claVendamo::AggiornaAnagrafica(bool flAggiornaSeEsiste,
                                    const QList<qint32>& SequenzaAggiornamentoIndirizzo,
                                    const QString& CodCategoria) {
    try {
        // The order of preference for addresses and contacts. The default starts with the mailing
        // address (5), goes on with 3, 4 and 2, and comes to the residence (1) after them.
        const QList<qint32> ordine = SequenzaAggiornamentoIndirizzo.isEmpty()
                                         ? QList<qint32>{5, 3, 4, 2, 1, 7, 6}
                                         : SequenzaAggiornamentoIndirizzo;
        const claVendamoAnagrafica& a = Anagrafica;
        // The link between the two archives: entry 1234 gives "Vendm<ID>1234". It is saved in the
        // subject's Travaso, where later runs find it, and InserisciPagamento reads the ID back
        // from a text of this form.
        const QString riferimento = u"Vendm<ID>"_s + QString::number(a.ID);
        claCliFor s;
        // Several subjects may match: the first is updated, never a duplicate added.
        bool esiste = s.CercaMulti({}, {}, riferimento, {}, true).trovato();
        // Tax code and VAT number are tried only when the reference finds no one. A subject
        // already linked is thus found again even if its tax code has changed, and one entered by
        // hand gets its link at the first update.
        if (!esiste) esiste = s.CercaMulti(a.CodiceFiscale, a.PartitaIVA, {}, {}, true).trovato();
        if (esiste && !flAggiornaSeEsiste) {
            Anagrafica.CodiceCF = s.Codice;
            return false;
        }
        // A new subject starts from empty fields. An existing one keeps the values that are not
        // assigned below.
        if (!esiste) s.Clear();
        s.RagSoc = a.Denominazione;
        s.CodFisc = a.CodiceFiscale;
        s.Piva = a.PartitaIVA;
        s.Travaso = riferimento;
        if (!CodCategoria.trimmed().isEmpty()) s.Categoria = CodCategoria;

        const claVendamoIndirizzo* scelto = nullptr;
        // The outer loop runs over the types and the inner one over the addresses, so the
        // preferred type wins whatever the order in the answer. With a residence listed first and
        // a mailing address second, the default order takes the mailing address.
        for (qint32 tipo : ordine) {
            for (const auto& x : Anagrafica.Indirizzi)
                if (x->TipoRecapito == tipo) {
                    scelto = x.get();
                    break;
                }
            if (scelto) break;
        }
        if (scelto) {
            s.Presso = scelto->Presso;
            s.Indirizzo = scelto->Indirizzo.trimmed() + u' ' + scelto->NumeroCivico;
            // The municipality stands in when the service gives no locality.
            s.Localita = scelto->Localita.isEmpty() ? scelto->Comune : scelto->Localita;
            s.Provincia = scelto->Provincia;
            s.Cap = scelto->Cap;
            s.Nazione = scelto->Nazione;
            // "EE" in place of a province marks a foreign address, and only then is the two-letter
            // ISO country code looked up. A nation that is not found sets flErr and MsgErr but
            // does not stop the update, so flErr is worth checking even after a true result.
            if (s.Provincia == u"EE"_s) {
                claNazioni n;
                if (n.CercaNazione(scelto->Nazione)) {
                    s.IdPaese = n.CodISOA2;
                } else {
                    flErr = true;
                    MsgErr = u"Attenzione, Id Paese Estero non presente nell'elenco delle nazioni ISO ("_s +
                             a.CodiceFiscale + u')';
                }
            }
        }

        bool email = false, pec = false, cellulare = false, telefono = false, fax = false;
        // Contacts follow the same order of preference as addresses, but each field is chosen by
        // itself: the email may come from the mailing address and the phone from the residence.
        // The flags make the first contact found for a field the final one. A field for which no
        // contact arrives keeps its old value.
        for (qint32 tipo : ordine)
            for (const auto& x : Anagrafica.Contatti) {
                if (x->TipoRecapito != tipo) continue;
                auto prendi = [&](bool& preso, QString& campoSoggetto) {
                    if (preso) return;
                    campoSoggetto = x->Contatto;
                    preso = true;
                };
                switch (x->TipoContatto) {
                    case 4:
                        prendi(email, s.email);
                        break;
                    case 5:
                        prendi(pec, s.PEC);
                        break;
                    case 2:
                        prendi(cellulare, s.Cellulare);
                        break;
                    case 1:
                        prendi(telefono, s.Telefono);
                        break;
                    case 3:
                        prendi(fax, s.Fax);
                        break;
                    default:
                        break;
                }
            }

        // Comes after CodCategoria has been applied, so a category set on the entry itself
        // prevails over the one passed by the caller.
        if (a.flCategoriaCF) s.Categoria = a.CategoriaCF;
        s.FlPersonaFisica = a.FlPersonaFisica;
        s.Cognome = a.Cognome;
        s.Nome = a.Nome;
        s.Sesso = a.Sesso;
        s.ComuneNascita = a.LuogoNascita;
        s.ProvinciaNascita = a.ProvinciaNascita;
        s.DataNascita = dataDelServizio(a.DataNascita);
        // Emptied first, so that a subject born in Italy, or in a nation that is not found, does
        // not keep the code of an earlier update.
        s.CodStatoNascita.clear();
        if (a.ProvinciaNascita == u"EE"_s && !a.NazioneNascita.isEmpty()) {
            claNazioni n;
            if (n.CercaNazione(a.NazioneNascita)) s.CodStatoNascita = n.CodISON3;
        }
        // Categories 1 to 4 set exactly one of the three flags and reset the other two, so a
        // subject that moves from trainee to member loses the old flag. Categories 5 to 8 leave
        // the flags as they were.
        switch (a.Categoria) {
            case 1:
            case 4:
                s.FlIscrittoAlbo = true;
                s.FlIscrittoElenco = false;
                s.FlIscrittoPraticanti = false;
                break;
            case 2:
                s.FlIscrittoAlbo = false;
                s.FlIscrittoElenco = true;
                s.FlIscrittoPraticanti = false;
                break;
            case 3:
                s.FlIscrittoAlbo = false;
                s.FlIscrittoElenco = false;
                s.FlIscrittoPraticanti = true;
                break;
            default:
                break;
        }
        s.NumIscrizione = int(valore(a.NumeroIscrizione));
        // Each section is followed by a separator: "A" and "B" give "A; B; ". When the service
        // sends no sections, the stored ones remain.
        if (!a.SezioneSettore.isEmpty()) {
            s.Settori.clear();
            for (const QString& x : a.SezioneSettore) s.Settori += x + u"; "_s;
        }
        // The three account fields are replaced together, and only when flAggCTP asks for it;
        // otherwise an existing subject keeps its own.
        if (a.flAggCTP) {
            s.Mastro = a.Mastro;
            s.Conto = a.Conto;
            s.Partita = a.Partita;
        }
        // A new subject is passed with code 0. After the write the code is read back from s, so
        // that the caller also learns the one of a subject just added.
        if (s.Aggiorna(!esiste, esiste ? s.Codice : 0) == claCliFor::EsitoAggiorna::Scritto) {
            Anagrafica.CodiceCF = s.Codice;
            return true;
        }
        flErr = true;
        return false;
    } catch (const ErroreComms& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::number(e.numero()) + u' ' +
                              e.descrizione());
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    return false;
}

// Checks that the local subject and the service's entry for the tax code are the same. It runs a
// load of its own, so it replaces the loaded list, its counters and, when an entry is found,
// Anagrafica. With oMsgErr the findings go into that text, otherwise they are shown.
bool claVendamo::ControllaCliForAlbo(qint32 CliFor, const QString&, const QString& CodiceFiscale,
                                     QString* oMsgErr) {
    try {
        claCliFor s;
        (void)s.Cerca(CliFor);
        auto riporta = [&](const QString& t) {
            if (oMsgErr)
                *oMsgErr = t;
            else
                Seams::prompt().error(t);
        };
        // Asks for the first page, without a category and filtered by tax code, and takes the
        // first entry.
        if (!CaricaAnagraficheWS(1, 0, CodiceFiscale) || !CaricaAnagraficaJson(1)) {
            riporta(u"Attenzione, anagrafica non trovata su Vendamo! ("_s + s.RagSoc + u" - "_s +
                    CodiceFiscale + u')');
            return false;
        }
        auto testoConfronto = [&](const QString& inizio) {
            return inizio + kCrLf + s.RagSoc + u" ("_s + s.CodFisc + u") [Brenvik]"_s + kCrLf +
                   Anagrafica.Denominazione + u" ("_s + Anagrafica.CodiceFiscale + u") [Vendamo]"_s;
        };
        if (CodiceFiscale != s.CodFisc) {
            riporta(testoConfronto(
                u"Attenzione, il codice fiscale dell'anagrafica non coincide con quello su Albo! ("_s));
            return false;
        }
        QString nome = Anagrafica.Denominazione.trimmed();
        // The local name may hold only RagSocLen characters, so the service's name is cut to the
        // same length before comparing: with a limit of 40, a name of 55 characters is compared on
        // its first 40. A limit of 0 means no cut.
        if (s.RagSocLen > 0) nome = nome.left(s.RagSocLen);
        if (nome != s.RagSoc.trimmed()) {
            const QString t = testoConfronto(
                u"Attenzione, la denominazione dell'anagrafica non coincide con quello su Albo! ("_s);
            if (oMsgErr) {
                *oMsgErr = t;
                // A different name is not a refusal by itself. With oMsgErr the result is true and
                // the text is set, so the caller has to look at the text as well; without it the
                // user decides whether to go on.
                return true;
            }
            return Seams::prompt().message(t + kCrLf + u"Continuo?"_s, Buttons::YesNo, Icon::Warning) ==
                   Answer::Yes;
        }
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    return false;
}

// --- fees and payments -------------------------------------------------------------------

bool claVendamo::CaricaQuoteWS(qint16 Anno, qint32 CategoriaAnagrafica, qint32 TipoQuota,
                               qint32 StatoPagamento, qint32 TipoEmissione, qint32 Manuale,
                               qint32 MetodoPagamento, const QDate& DataScadenza, Amount Importo,
                               const QString& Descrizione, qint16 EscludiContabilizzate) {
    CountQ = CountQuote = CountMore = 0;
    Pagine = 0;
    const QString categoria = GetCategoriaAnagraficaVD(CategoriaAnagrafica);
    const QString stato = GetStatoPagamentoVD(StatoPagamento);
    const QString tipo = TipoQuota == 0 ? QString() : GetTipoQuotaVD(TipoQuota, false);
    const QString metodo = GetTipoPagamentoVD(MetodoPagamento);
    // A missing due date is passed as the first day of 1900, so the component gets a valid date in
    // each case.
    const QDate scadenza = DataScadenza.isValid() ? DataScadenza : QDate(1900, 1, 1);
    if (!carica(Documento::Quote, "GetJsonQuoteLatepayment", [&](qint32& c, QString& e, QString& r) {
            // Issue type 0 is sent as "principale" and other numbers as "supplettivo".
            // CaricaQuotaJson makes the matching translation when it reads an answer.
            return componente_->GetJsonQuoteLatepayment(
                c, e, r, Anno, categoria, stato, TipoEmissione == 0 ? u"principale"_s : u"supplettivo"_s,
                Manuale, tipo, metodo, scadenza, Importo, Descrizione, EscludiContabilizzate);
        }))
        return false;
    // Instalments and late payment fees come in two separate lists, each with positions from 1.
    // CountQ is their sum.
    CountQuote = conta(campo(quote_, u"Data/QuoteInstalments"_s));
    CountMore = conta(campo(quote_, u"Data/LatePayments"_s));
    CountQ = CountQuote + CountMore;
    return true;
}

bool claVendamo::CaricaQuotaWS(const QString& IdQuota, qint32 TipoQuota) {
    CountQ = CountQuote = CountMore = 0;
    Pagine = 0;
    const QString tipo = TipoQuota == 0 ? QString() : GetTipoQuotaVD(TipoQuota, false);
    if (!carica(Documento::Quote, "GetJsonQuotaLatePayment", [&](qint32& c, QString& e, QString& r) {
            return componente_->GetJsonQuotaLatePayment(qint32(valore(IdQuota)), tipo, c, e, r);
        }))
        return false;
    // The single fee lies directly under Data, in a member named after its kind, and is read with
    // position -1.
    CountQ = 1;
    return true;
}

bool claVendamo::CaricaQuotaJson(bool flMora, int Item) {
    const QVariant dati = campo(quote_, u"Data"_s);
    QVariant o;
    // Position -1 reads the single fee left by CaricaQuotaWS, positions from 1 read the list of
    // the chosen kind, and 0 is refused. CountQ covers both lists, so elemento() makes the finer
    // check: with 3 instalments and 1 late fee, position 2 with flMora passes this test but finds
    // no element and is refused below.
    if (Item != 0 && Item <= CountQ)
        o = Item == -1 ? campo(dati, flMora ? u"LatePayment"_s : u"QuoteInstalment"_s)
                       : elemento(campo(dati, flMora ? u"LatePayments"_s : u"QuoteInstalments"_s), Item);
    if (!JsonConverter::Dizionario(o)) {
        flErr = true;
        MsgErr = u"Elemento non compreso nell'elenco quote ("_s + QString::number(Item) + u')';
        return false;
    }
    Quota = claVendamoQuota{};
    claVendamoQuota& q = Quota;
    q.ID = testo(campo(o, u"Id"_s));
    q.flMora = flMora;
    q.Anno = qint16(numeroDelServizio(campo(o, u"Year"_s)));
    // Only "PRINCIPALE", in upper or lower case, gives 0; any other text, an empty one included,
    // gives 1.
    q.TipoEmissione = testo(campo(o, u"Issue"_s)).trimmed().toUpper() == u"PRINCIPALE"_s ? 0 : 1;
    q.Descrizione = testo(campo(o, u"Description"_s));
    q.flManuale = booleano(campo(o, u"IsManual"_s));
    q.QuotaTotale = importo(campo(o, u"TotalAmount"_s));
    // A late fee has no split of its amount and no instalment number, but names the instalment it
    // belongs to. The fields of the other kind keep the defaults of the new object.
    if (flMora) {
        q.IdQuota = testo(campo(o, u"QuoteInstalmentId"_s));
    } else {
        q.QuotaEnte = importo(campo(o, u"AgencyAmount"_s));
        q.QuotaCN = importo(campo(o, u"CouncilAmount"_s));
        q.QuotaAltro = importo(campo(o, u"AdditionalAmount"_s));
        q.Rata = qint16(numeroDelServizio(campo(o, u"InstalmentNumber"_s)));
    }
    q.MetodoPagamento = GetTipoPagamento(testo(campo(o, u"PaymentMethod"_s)));
    q.TipoQuota = GetTipoQuota(testo(campo(o, u"PaymentContribution"_s)));
    q.IdEnte = testo(campo(o, u"AgencyId"_s));
    q.IdAnagrafica = testo(campo(o, u"RegistryId"_s));
    q.CodiceFiscale = testo(campo(o, u"RegistryFiscalCode"_s));
    q.DataCreazione = dataDelServizio(campo(o, u"CreatedAt"_s));
    q.DataScadenza = dataDelServizio(campo(o, u"InstalmentExpirationDate"_s));
    // The reference to be stored with the fee: ID 55 of type 2 gives "VendmQ<ID>55<Tipo>2".
    // AggiornaQuotaContabilizzata and EliminaQuotaContabilizzata expect this mark and both tags,
    // so the form must stay the same on both sides.
    q.Travaso = u"VendmQ<ID>"_s + q.ID + u"<Tipo>"_s + QString::number(q.TipoQuota);
    return true;
}

bool claVendamo::CaricaPagamentiAbbuoniWS(qint32 Pagina, qint16 Anno, qint32 CategoriaAnagrafica,
                                          bool flAbbuono, const QDate& DataPagamentoDa,
                                          const QDate& DataPagamentoA, const QString& Descrizione,
                                          qint16 EscludiContabilizzati, const QString& IdQuota,
                                          qint32 TipoQuota) {
    CountP = CountAbb = 0;
    Pagine = 0;
    if (!controllaCF()) return false;
    // The smallest qint32 stands for no restriction to a fee, and it stays when IdQuota is blank.
    // A given ID is refused without its type, because the service keeps instalments and late fees
    // apart.
    qint32 idQuota = std::numeric_limits<qint32>::min();
    if (!IdQuota.trimmed().isEmpty()) {
        if (TipoQuota == 0) {
            fallisci(u"CaricaPagamentiAbbuoniWS: attenzione, manca il tipo contributo nella chiamata!"_s);
            return false;
        }
        idQuota = qint32(valore(IdQuota));
    }
    const QString categoria = GetCategoriaAnagraficaVD(CategoriaAnagrafica);
    const QString tipo = TipoQuota == 0 ? QString() : GetTipoQuotaVD(TipoQuota, false);
    const QDate da = DataPagamentoDa.isValid() ? DataPagamentoDa : QDate(1900, 1, 1);
    const QDate a = DataPagamentoA.isValid() ? DataPagamentoA : QDate(1900, 1, 1);
    if (!carica(Documento::Pagamenti, "GetJsonQuotePayments", [&](qint32& c, QString& e, QString& r) {
            return componente_->GetJsonQuotePayments(
                c, e, r, Anno, categoria, flAbbuono ? u"abbuono"_s : u"pagamento"_s, da, a, Descrizione,
                idQuota, tipo, EscludiContabilizzati, Pagina, PageSize);
        }))
        return false;
    // Payments and reductions are two lists of the same page, each counted by itself.
    CountP = conta(campo(pagamenti_, u"Data/Items/Payments"_s));
    CountAbb = conta(campo(pagamenti_, u"Data/Items/Reductions"_s));
    Pagine = qint32(numeroDelServizio(campo(pagamenti_, u"Data/Pages"_s)));
    return true;
}

bool claVendamo::CaricaPagamentoJson(bool flAbbuono, int Item) {
    const QVariant dati = campo(pagamenti_, u"Data"_s);
    QVariant o;
    // Each kind is checked against its own counter. Position -1 reads the single element under
    // Data and passes whatever the counters say, which EliminaPagamento relies on, since it fills
    // pagamenti_ without setting them.
    if (Item != 0 && Item <= (flAbbuono ? CountAbb : CountP))
        o = Item == -1 ? campo(dati, flAbbuono ? u"Reduction"_s : u"Payment"_s)
                       : elemento(campo(dati, flAbbuono ? u"Items/Reductions"_s : u"Items/Payments"_s), Item);
    if (!JsonConverter::Dizionario(o)) {
        flErr = true;
        MsgErr = u"Elemento non compreso nell'elenco pagamenti ("_s + QString::number(Item) + u')';
        return false;
    }
    Pagamento = claVendamoPagamento{};
    claVendamoPagamento& p = Pagamento;
    p.ID = testo(campo(o, u"Id"_s));
    p.flAbbuono = flAbbuono;
    // Only the date of the chosen kind is filled; the other stays at its default.
    if (flAbbuono)
        p.DataAbbuono = dataDelServizio(campo(o, u"ReductionDate"_s));
    else
        p.DataPagamento = dataDelServizio(campo(o, u"PaymentDate"_s));
    p.DataAccredito = dataDelServizio(campo(o, u"AccountingDate"_s));
    p.MetodoPagamento = GetTipoPagamento(testo(campo(o, u"PaymentMethod"_s)));
    p.Descrizione = testo(campo(o, u"Description"_s));
    p.ImportoTotale = importo(campo(o, u"TotalAmount"_s));
    p.DataCreazione = dataDelServizio(campo(o, u"CreatedAt"_s));
    // One payment can cover several fees. Each element names a fee, its kind and the share of the
    // amount that goes to it.
    const QVariant quote = campo(o, u"SharedItems"_s);
    for (int i = 1; i <= conta(quote); ++i) {
        const QVariant e = elemento(quote, i);
        claVendamoPagamentoDettaglio& d = p.Dettagli.Item(p.Dettagli.AddNew());
        d.IdQuota = testo(campo(e, u"Id"_s));
        d.TipoContributo = GetTipoQuota(testo(campo(e, u"PaymentContribution"_s)));
        d.Importo = importo(campo(e, u"Amount"_s));
    }
    return true;
}

// Records a payment on the service for the entry named in TravasoCF, whose "Vendm<ID>1234" gives
// RegistryId 1234. ID is assigned only on success, so after a false return the caller's text is
// unchanged.
bool claVendamo::InserisciPagamento(const claVendamoPagamento& p, const QString& TravasoCF, QString& ID) {
    try {
        QString id;
        if (!TravasoCF.contains(u"Vendm"_s)) {
            fallisci(u"Attenzione: riferimento all'anagrafica di Vendamo non corretto! ("_s + TravasoCF +
                     u')');
            return false;
        }
        if (!Condivisa::LeggiTag(TravasoCF, u"ID"_s, id)) {
            fallisci(u"Attenzione: ID anagrafica di Vendamo non trovato! ("_s + TravasoCF + u')');
            return false;
        }
        JsonBag b;
        b.Whitespace = true;
        b.setItem(u"PaymentReductionDate"_s, dataTesto(p.DataPagamento));
        // A missing accounting date is sent as an all-zero timestamp instead of an empty text.
        b.setItem(u"AccountingDate"_s,
                  p.DataAccredito.isValid() ? dataTesto(p.DataAccredito) : u"0000-00-00T00:00:00.000Z"_s);
        b.setItem(u"RegistryId"_s, valore(id));
        b.setItem(u"PaymentType"_s, u"pagamento"_s);
        b.setItem(u"PaymentMethod"_s, GetTipoPagamentoVD(p.MetodoPagamento));
        b.setItem(u"Description"_s, p.Descrizione);
        b.setItem(u"TotalAmount"_s, QVariant::fromValue(p.ImportoTotale));
        const JsonBag::Rif composizione = b.AddNewArray(u"PaymentComposition"_s);
        for (const auto& d : p.Dettagli) {
            const JsonBag::Rif o = composizione->AddNewObject(JsonBag::Null());
            o->setItem(u"Id"_s, valore(d->IdQuota));
            o->setItem(u"PaymentContribution"_s, GetTipoQuotaVD(d->TipoContributo, false));
            o->setItem(u"Amount"_s, QVariant::fromValue(d->Importo));
        }
        // Needed before the next line, because configura() is what creates the component at first
        // use. The one inside posta() then finds everything done.
        configura();
        componente_->ChiaveRichiesta(p.ChiaveRichiesta);
        if (!posta("PostJsonQuotePayment", b.JSON(), &ComponenteVendamo::PostJsonQuotePayment)) return false;
        // The new payment's ID is expected in Data. An accepted request whose answer carries no ID
        // counts as failed, because the caller would have nothing to refer to the payment by.
        const QString nuovo = testo(campo(JsonConverter::LeggiTestoJson(risposta_), u"Data"_s));
        if (nuovo.isEmpty()) {
            errore(u"il servizio non ha dato l'identificativo del pagamento"_s);
            return false;
        }
        ID = nuovo;
        return true;
    } catch (const ErroreComms& e) {
        errore(e.descrizione());
    } catch (const std::exception& e) {
        errore(QString::fromUtf8(e.what()));
    }
    return false;
}

bool claVendamo::AggiornaQuotaContabilizzata(const QString& Travaso) {
    try {
        QString id, tipo;
        if (!Travaso.contains(u"VendmQ"_s)) {
            fallisci(u"Attenzione: riferimento alla quota di Vendamo non corretto! ("_s + Travaso + u')');
            return false;
        }
        if (!Condivisa::LeggiTag(Travaso, u"ID"_s, id)) {
            fallisci(u"Attenzione: ID quota di Vendamo non trovato! ("_s + Travaso + u')');
            return false;
        }
        if (!Condivisa::LeggiTag(Travaso, u"Tipo"_s, tipo)) {
            fallisci(u"Attenzione: tipo quota di Vendamo non trovato! ("_s + Travaso + u')');
            return false;
        }
        JsonBag b;
        b.Whitespace = true;
        const JsonBag::Rif o = b.AddNewArray(u"Items"_s)->AddNewObject(JsonBag::Null());
        o->setItem(u"Id"_s, valore(id));
        // Here the kind is sent in its descriptive spelling: the reference "VendmQ<ID>55<Tipo>2"
        // gives Id 55 and "Contributo di mora".
        o->setItem(u"PaymentContribution"_s, GetTipoQuotaVD(qint32(valore(tipo)), true));
        return posta("PostJsonQuotaLatePaymentAccounting", b.JSON(),
                     &ComponenteVendamo::PostJsonQuotaLatePaymentAccounting);
    } catch (const ErroreComms& e) {
        errore(e.descrizione());
    } catch (const std::exception& e) {
        errore(QString::fromUtf8(e.what()));
    }
    return false;
}

bool claVendamo::AggiornaPagamentoContabilizzato(const QString& Travaso, bool flAbbuono) {
    try {
        QString id;
        if (!idPagamento(Travaso, id)) return false;
        JsonBag b;
        b.Whitespace = true;
        // The service takes a list of items, so a single payment is sent as a list of one.
        const JsonBag::Rif o = b.AddNewArray(u"Items"_s)->AddNewObject(JsonBag::Null());
        o->setItem(u"Id"_s, valore(id));
        o->setItem(u"TipoPagamento"_s, flAbbuono ? u"Riduzione"_s : u"Pagamento"_s);
        return posta("PostJsonQuotePaymentAccounting", b.JSON(),
                     &ComponenteVendamo::PostJsonQuotePaymentAccounting);
    } catch (const ErroreComms& e) {
        errore(e.descrizione());
    } catch (const std::exception& e) {
        errore(QString::fromUtf8(e.what()));
    }
    return false;
}

bool claVendamo::AggiornaAbbuonoContabilizzato(const QString& Travaso) {
    try {
        QString id;
        // Reductions have their own mark, so the reference of an ordinary payment is refused here,
        // unlike in idPagamento().
        if (!Travaso.contains(u"VendmA"_s)) {
            fallisci(u"Attenzione: riferimento all'abbuono di Vendamo non corretto! ("_s + Travaso + u')');
            return false;
        }
        if (!Condivisa::LeggiTag(Travaso, u"ID"_s, id)) {
            fallisci(u"Attenzione: ID abbuono di Vendamo non trovato! ("_s + Travaso + u')');
            return false;
        }
        JsonBag b;
        b.Whitespace = true;
        b.AddNewArray(u"Items"_s)->AddNewObject(JsonBag::Null())->setItem(u"Id"_s, valore(id));
        return posta("PostJsonQuotePaymentAccounting", b.JSON(),
                     &ComponenteVendamo::PostJsonQuotePaymentAccounting);
    } catch (const ErroreComms& e) {
        errore(e.descrizione());
    } catch (const std::exception& e) {
        errore(QString::fromUtf8(e.what()));
    }
    return false;
}

// Deletes a fee on the service only after reading it again and checking that it belongs to the
// subject CliFor. On the way it replaces Quota, Anagrafica and the loaded trees, and the check of
// the subject may ask the user a question.
bool claVendamo::EliminaQuotaContabilizzata(const QString& Travaso, qint32 CliFor) {
    try {
        QString id, tipoTesto;
        if (!Travaso.contains(u"VendmQ"_s)) {
            fallisci(u"Attenzione: riferimento alla quota di Vendamo non corretto! ("_s + Travaso + u')');
            return false;
        }
        if (!Condivisa::LeggiTag(Travaso, u"ID"_s, id)) {
            fallisci(u"Attenzione: ID quota di Vendamo non trovato! ("_s + Travaso + u')');
            return false;
        }
        if (!Condivisa::LeggiTag(Travaso, u"Tipo"_s, tipoTesto)) {
            fallisci(u"Attenzione: tipo quota di Vendamo non trovato! ("_s + Travaso + u')');
            return false;
        }
        const qint32 tipo = qint32(valore(tipoTesto));
        if (!CaricaQuotaWS(id, tipo)) return false;
        // Type 2 is the late payment fee, which lies in another member of the answer; -1 asks for
        // the single element that CaricaQuotaWS has just loaded.
        if (!CaricaQuotaJson(tipo == 2, -1)) {
            fallisci(MsgErr);
            return false;
        }
        if (!ControllaCliForAlbo(CliFor, Quota.IdAnagrafica, Quota.CodiceFiscale)) {
            // The check has already shown its message or had the user's answer, so only the last
            // answer is set here, without a second message.
            ImpostaUltimaRisposta(u"anagrafica non corrispondente su Vendamo"_s);
            return false;
        }
        configura();
        // The loads made above left their own results in these members. They are emptied so that a
        // failed deletion is not reported with them.
        codice_ = 0;
        erroreWs_.clear();
        risposta_.clear();
        const double numeroId = double(valore(id));
        const bool fatto =
            tipo == 2 ? componente_->DeleteJsonQuotaLatePayment(numeroId, codice_, erroreWs_, risposta_)
                      : componente_->DeleteJsonQuotaInstalment(numeroId, codice_, erroreWs_, risposta_);
        if (!fatto) falliscePosta(tipo == 2 ? "DeleteJsonQuotaLatePayment" : "DeleteJsonQuotaInstalment");
        return fatto;
    } catch (const ErroreComms& e) {
        errore(e.descrizione());
    } catch (const std::exception& e) {
        errore(QString::fromUtf8(e.what()));
    }
    return false;
}

// Deletes a payment or reduction after reading it from the service and comparing its total with
// the one the caller expects, so a wrong reference does not remove a different amount.
bool claVendamo::EliminaPagamento(const QString& Travaso, Amount ImportoTotale) {
    try {
        QString id;
        if (!idPagamento(Travaso, id)) return false;
        const bool abbuono = Travaso.contains(u"VendmA"_s);
        const qint32 numeroId = qint32(valore(id));
        configura();
        codice_ = 0;
        erroreWs_.clear();
        risposta_.clear();
        bool riuscita = false;
        componente_->GetJsonQuotePaymentId(numeroId, codice_, erroreWs_, risposta_, riuscita);
        if (!riuscita) {
            falliscePosta("GetJsonQuotePaymentId");
            return false;
        }
        // Stored directly instead of through carica(), so no copy is saved to a file and the
        // counters do not change.
        pagamenti_ = JsonConverter::LeggiTestoJson(risposta_);
        if (!CaricaPagamentoJson(abbuono, -1)) {
            fallisci(MsgErr);
            return false;
        }
        // The caller gives reductions with the opposite sign: -50.00 is expected to be 50.00 on
        // the service. Payments are compared as they are.
        const Amount atteso = abbuono ? -ImportoTotale : ImportoTotale;
        if (Pagamento.ImportoTotale != atteso) {
            fallisci(u"Attenzione: importo del pagamento di Vendamo non corrispondente! ("_s +
                     Pagamento.ImportoTotale.toPlain(2) + u')');
            return false;
        }
        // Emptied again, as the reading of the payment has just filled them and the deletion
        // reports through the same members.
        codice_ = 0;
        erroreWs_.clear();
        risposta_.clear();
        componente_->DeleteQuotaPaymentId(numeroId, codice_, erroreWs_, risposta_, riuscita);
        if (!riuscita) falliscePosta("DeleteQuotaPaymentId");
        return riuscita;
    } catch (const ErroreComms& e) {
        errore(e.descrizione());
    } catch (const std::exception& e) {
        errore(QString::fromUtf8(e.what()));
    }
    return false;
}

// --- code tables ---------------------------------------------------------------------------

qint32 claVendamo::GetCategoriaAnagrafica(const QString& t) {
    // The service has sent the last letter of "società" as the two characters
    // U+00E3 U+00A0; trimming takes the second away.
    if (t.trimmed().toLower() == u"enti e societ\u00e3"_s) return 6;
    return daTesto(kCategorie, t, true, u"Categoria anagrafica non prevista: "_s);
}

QString claVendamo::GetCategoriaAnagraficaVD(qint32 codice) {
    return daCodice(kCategorie, codice, u"Categoria anagrafica non prevista: "_s);
}

qint32 claVendamo::GetStatoAnagrafica(const QString& t) {
    return daTesto(kStatiAnagrafica, t, false, u"Stato anagrafica non previsto: "_s);
}

qint32 claVendamo::GetTipoRecapito(const QString& t) {
    // An unknown address type shows a message and gives 0. The address or contact stays in its
    // list, but the default order of AggiornaAnagrafica does not pick it.
    return daTesto(kRecapiti, t, false, u"Tipo recapito non previsto: "_s);
}

qint32 claVendamo::GetTipoContatto(const QString& t) {
    return daTesto(kContatti, t, false, u"Tipo contatto non previsto: "_s);
}

qint32 claVendamo::GetTipoQuota(const QString& t) {
    // Searched here rather than with daTesto, as the fee table has entries of another type. An
    // empty text also shows the message, where daTesto stays silent by default.
    const QString m = t.trimmed().toUpper();
    for (const VoceQuota& v : kTipiQuota)
        if (m == QString::fromUtf16(v.ricevuto)) return v.codice;
    Seams::prompt().error(u"Tipo quota non prevista: "_s + t);
    return 0;
}

QString claVendamo::GetTipoQuotaVD(qint32 Tipo, bool flDati) {
    // No kind chosen gives an empty text without a message, as in daCodice.
    if (Tipo == 0) return {};
    for (const VoceQuota& v : kTipiQuota)
        if (v.codice == Tipo) return QString::fromUtf16(flDati ? v.descrizione : v.chiave);
    Seams::prompt().error(u"Tipo quota non prevista: "_s + QString::number(Tipo));
    return {};
}

qint32 claVendamo::GetStatoPagamento(const QString& t) {
    return daTesto(kStatiPagamento, t, false, u"Stato pagamento non previsto: "_s);
}

QString claVendamo::GetStatoPagamentoVD(qint32 codice) {
    return daCodice(kStatiPagamento, codice, u"Stato pagamento non previsto: "_s);
}

qint32 claVendamo::GetTipoPagamento(const QString& t) {
    return daTesto(kTipiPagamento, t, false, u"Tipo pagamento non previsto: "_s);
}

QString claVendamo::GetTipoPagamentoVD(qint32 codice) {
    return daCodice(kTipiPagamento, codice, u"Tipo pagamento non previsto: "_s);
}
