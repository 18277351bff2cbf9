/*
 * Carries out the calls on the intermediary's web service and turns their failures into messages
 * and a bool. The reading and reporting calls need AttivaWebService first, which opens a session
 * on Client2C; each then runs through chiamaServizio, where the service's exceptions end. InvioFPA
 * and EsitoFPA use a send client made for the single call by clienteInvio, and drop Client2C when
 * they finish. The service version read on the way decides which variant of a call is used. The
 * library check of claFPA is also here, and both send operations go through it before they make a
 * client.
 */
#include "einvoice/claFPA_WS.h"

#include "common/db/Parametri.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/values/FiltriInput.h"
#include "einvoice/claFPA.h"
#include "einvoice/claFPAPAssiva.h"
#include "shell/claAbilitazioni.h"

#include <zip.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const QString kNonAbilitato = u"Servizio non abilitato in questa versione!"_s;

// The send client reports some failures as ordinary text instead of an exception, so its answers
// pass through here before they are used as a name or an identifier. The match is case sensitive
// and looks at the start only.
bool iniziaErrore(const QString& t) {
    return t.startsWith(u"Errore"_s);
}

// The upload name as the service gave it, without any folder part and kept to
// the characters of a file name; empty when nothing is left.
QString nomeSicuro(const QString& nome) {
    QString n = nome;
    // The later of the two separators wins: in "in/x\a.zip" they stand at 2 and 4, so the cut
    // leaves "a.zip". With neither, both searches give -1 and the name stays whole.
    const qsizetype barra = std::max(n.lastIndexOf(u'/'), n.lastIndexOf(u'\\'));
    if (barra >= 0) n = n.mid(barra + 1);
    n = Condivisa::FiltraCaratteri(n, u"FN"_s);
    // These two names would point to the folder itself or its parent instead of a file in it. The
    // empty result makes InvioFPA stop with a message.
    if (n == u"."_s || n == u".."_s) return {};
    return n;
}

// A zip holding the file at its root; the library's reason when it cannot be made.
QString zippa(const QString& zip, const QString& file) {
    int codice = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codice);
    if (!z) {
        zip_error_t ze;
        // With no archive opened there is no handle to ask for the reason, so the text is built
        // from the code that zip_open left.
        zip_error_init_with_code(&ze, codice);
        const QString e = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return e;
    }
    QString errore;
    // The source only refers to the file: its bytes are read when zip_close runs, so the file must
    // stay in place until then.
    zip_source_t* s = zip_source_file(z, QFile::encodeName(file).constData(), 0, -1);
    if (!s || zip_file_add(z, QFileInfo(file).fileName().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
        // A source belongs to the archive only once zip_file_add has succeeded; until then it must
        // be freed here. The reason is copied before zip_discard, which frees the archive that
        // holds it.
        if (s) zip_source_free(s);
        errore = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        return errore;
    }
    // The zip is written at this point, so an unreadable source or a full disk shows up here. A
    // failed zip_close leaves the archive open, hence the discard. An empty return value means
    // success.
    if (zip_close(z) != 0) {
        errore = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
    }
    return errore;
}

QString testoData(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}

}  // namespace

claFPA_WS::claFPA_WS() {
    // Without a connection to the entity's database the settings are not read and the three modes
    // keep their false defaults.
    if (!Parametri::connessioneEnte()) return;
    claAbilitazioni a;
    const QString cfg = a.FatturaPA_Cfg();
    // A plain substring search: a longer tag such as "SdiPecServer" is enough to turn the mode on.
    flSdiPec = cfg.contains(u"SdiPec"_s);
    flAreaTest = cfg.contains(u"SdiAreaTest"_s);
    flSoap = a.FatturaPA_2C_SOAP();
}

claFPA_WS::~claFPA_WS() = default;

// The message joins number and text, for example "Errore : 0 Servizio web non attivato"; the
// number 0 is the one this code gives to errors it raises itself.
void claFPA_WS::erroreComune(const ErroreServizioWebFPA& e, const QString& titolo, bool icona) const {
    const QString t = u"Errore : "_s + QString::number(e.numero()) + u' ' + e.testo();
    Seams::prompt().message(t, Buttons::Ok, icona ? Icon::Critical : Icon::None, titolo);
}

bool claFPA_WS::chiamaServizio(const QString& titolo, bool icona, const std::function<void()>& chiamata) {
    try {
        // Thrown inside the try so that a missing client is reported the same way as a service
        // failure. Exceptions of other types pass through to the caller.
        if (!Client2C) throw ErroreServizioWebFPA(0, u"Servizio web non attivato"_s);
        chiamata();
        return true;
    } catch (const ErroreServizioWebFPA& e) {
        erroreComune(e, titolo, icona);
        return false;
    }
}

bool claFPA_WS::soapNonAbilitato() const {
    if (flSoap) Seams::prompt().error(kNonAbilitato);
    return flSoap;
}

// True does not prove that a client exists: SOAP mode answers true without making one. The
// certified-mailbox mode answers false with no message. FpaWsCliente and FpaWsPwdS must be filled
// by the caller beforehand, since the constructor leaves them empty.
bool claFPA_WS::AttivaWebService() {
    if (flSdiPec) return false;
    if (flSoap) return true;
    try {
        auto* s = Servizi::di<ServizioWebFPA>();
        if (!s) throw ErroreServizioWebFPA(0, u"Manca la libreria 'Ombrelis'"_s);
        Client2C = s->NuovoClienteServizio();
        FpaWsVersione = Client2C->Versione();
        // Test area and account are handed over before the session is opened, so that the session
        // starts with them.
        Client2C->AreaTest(flAreaTest);
        Client2C->Account(FpaWsCliente, FpaWsPwdS);
        Client2C->Sessione();
        return true;
    } catch (const ErroreServizioWebFPA& e) {
        // A client whose session failed is not kept.
        Client2C.reset();
        // This one error number is shown as the reading service being inactive, without its
        // number; the others get the common numbered message.
        if (e.numero() == kErroreArgomentoNonValido)
            Seams::prompt().error(u"Attenzione, servizio di lettura fatture al momento non attivo!\n\n"_s +
                                  e.testo());
        else
            erroreComune(e, u"AttivaWebService"_s, true);
        return false;
    }
}

bool claFPA_WS::GetFatture(QList<FatturaRicevutaWS>& result, int Anno, int, int StatoProtocollo,
                           int StatoRegistrazione) {
    // SOAP mode counts as a success with nothing read: result keeps what the caller put in it.
    if (flSoap) return true;
    return chiamaServizio(u"GetFatture"_s, true, [&] {
        QDate dal, al;
        // For 2024 the bounds passed are the first of January 2024 and the first of January 2025.
        // With a year of zero or less both dates stay null.
        if (Anno > 0) {
            dal = QDate(Anno, 1, 1);
            al = QDate(Anno + 1, 1, 1);
        }
        if (FpaWsVersione >= u"1.0.0.2"_s) Client2C->ElencoEsteso(true);
        result = Client2C->Fatture(
            QString(), dal, al, StatoProtocollo,
            FpaWsVersione < u"1.0.0.3"_s ? std::nullopt : std::optional<int>(StatoRegistrazione));
    });
}

bool claFPA_WS::GetFattura(double IdSdi, const QString& CodiceUfficio, QByteArray& result) {
    if (flSoap) return true;
    return chiamaServizio(u"GetFattura"_s, true,
                          [&] { result = Client2C->FileFattura(CodiceUfficio, IdSdi); });
}

// There is no test of SOAP mode here or in GetEsito: when no client was made, chiamaServizio shows
// that the service is not active and the answer is false.
bool claFPA_WS::GetFattura2(double IdSdi, const QString& CodiceUfficio, FatturaScaricataWS& result,
                            bool flDisimbustata) {
    return chiamaServizio(u"GetFattura2"_s, true,
                          [&] { result = Client2C->Fattura(CodiceUfficio, IdSdi, flDisimbustata); });
}

bool claFPA_WS::GetEsito(double IdSdi, const QString& CodiceUfficio, const QString& IdEsito,
                         QByteArray& result) {
    return chiamaServizio(u"GetEsito"_s, true,
                          [&] { result = Client2C->FileEsito(CodiceUfficio, IdSdi, IdEsito); });
}

bool claFPA_WS::SetProtocollo(const claFPAPAssiva& f) {
    // SOAP mode sends nothing: saying so rather than reporting a success.
    if (soapNonAbilitato()) return false;
    return chiamaServizio(QString(), false, [&] {
        Client2C->Protocollo(f.CodiceUfficio, double(f.IdSdi), f.NumFat, f.NumProt, f.DataProt, f.NumReg,
                             f.DataReg);
    });
}

bool claFPA_WS::CreaEsitoCommittente(const claFPAPAssiva& f, const QString& Esito, const QString& Note) {
    if (soapNonAbilitato()) return false;
    return chiamaServizio(u"CreaEsitoCommittente"_s, true, [&] {
        // Only the exact code "EC01" is sent as 1, the acceptance; any other text is sent as 0.
        Client2C->EsitoCommittente(f.CodiceUfficio, double(f.IdSdi), Esito == u"EC01"_s ? 1 : 0, Note);
    });
}

bool claFPA_WS::ResetData() {
    if (soapNonAbilitato()) return false;
    return chiamaServizio(QString(), false, [&] { Client2C->ResetAreaTest(); });
}

// The value -1 is a known "unknown outcome" with a text of its own, distinct from values outside
// the list.
QString claFPA_WS::EsitoDescrizione(int s) {
    switch (s) {
        case 0:
            return u"La fattura è in attesa della creazione dell'esito da parte della PA"_s;
        case 1:
            return u"La PA ha creato un esito di accettazione per la fattura"_s;
        case 2:
            return u"La PA ha creato un esito di rifiuto per la fattura"_s;
        case 3:
            return u"La PA ha creato un esito per la fattura, ma è stato scartato dallo Sdi"_s;
        case 4:
            return u"Lo Sdi ha inviato un avviso di decorrenza termini per la fattura"_s;
        case 5:
            return u"La PA ha creato esiti diversi per singola fattura (lotto di fatture)"_s;
        case -1:
            return u"Esito sconosciuto"_s;
        default:
            return u"*** esito non previsto ***"_s;
    }
}

// Outside SOAP mode the code is the number itself, so 4 gives "4"; in SOAP mode 4 gives
// "DecorrenzaTermini". Values 5 and -1 have a description but no SOAP name, and give an empty
// string.
QString claFPA_WS::EsitoCodice(int s) const {
    if (!flSoap) return QString::number(s);
    switch (s) {
        case 0:
            return u"InAttesaEsito"_s;
        case 1:
            return u"EsitoAccettazione"_s;
        case 2:
            return u"EsitoRifiuto"_s;
        case 3:
            return u"EsitoScartato"_s;
        case 4:
            return u"DecorrenzaTermini"_s;
        default:
            return {};
    }
}

QString claFPA_WS::ArchiviazioneDescrizione(int s) {
    switch (s) {
        case 0:
            return u"Documento non ancora conservato"_s;
        case 1:
            return u"Eseguito il pacchetto di versamento"_s;
        case 2:
            return u"Eseguita la ricevuta di versamento"_s;
        case 3:
            return u"Documento conservato"_s;
        default:
            return u"*** stato non previsto ***"_s;
    }
}

// This numbering differs from that of EsitoDescrizione: here 0 is acceptance and 1 refusal, there
// 1 is acceptance and 2 refusal. A value of one must not be passed to the other.
QString claFPA_WS::TipoEsitoFatturaDescrizione(int t) {
    switch (t) {
        case 0:
            return u"Notifica esito committente di accettazione"_s;
        case 1:
            return u"Notifica esito committente di rifiuto"_s;
        case 2:
            return u"Scarto esito committente"_s;
        case 3:
            return u"Notifica di decorrenza termini"_s;
        case 4:
            return u"Metadati Invio Fattura"_s;
        default:
            return u"*** esito non previsto ***"_s;
    }
}

// The send client on the account, after a service client made only to read the
// version.
std::unique_ptr<ClienteInvioWebFPA> claFPA_WS::clienteInvio() {
    // Throws when the service is missing, so callers invoke it inside their try. It replaces any
    // client that AttivaWebService had left in Client2C.
    auto* s = Servizi::di<ServizioWebFPA>();
    if (!s) throw ErroreServizioWebFPA(0, u"Manca la libreria 'Ombrelis'"_s);
    Client2C = s->NuovoClienteServizio();
    // Callers choose between the older and newer send calls on this version, so it must be read
    // before they go on.
    FpaWsVersione = Client2C->Versione();
    std::unique_ptr<ClienteInvioWebFPA> invio = s->NuovoClienteInvio();
    if (flAreaTest) invio->AreaTest(true);
    invio->Account(FpaWsCliente, FpaWsPwdS);
    return invio;
}

bool claFPA_WS::InvioFPA(const QString& PathName, const QString& PartitaIva, QString& IdSdi,
                         QString& DataSdi) {
    if (soapNonAbilitato()) return false;
    {
        // The checks show their own messages, so a refusal here returns without adding another.
        claFPA verifica;
        if (!claFPA::ControllaCryptDLL() || !verifica.ControllaOmbrelis()) return false;
    }
    // The zip lives in a folder of its own, readable by this user only, removed
    // with it whatever happens.
    std::unique_ptr<QTemporaryDir> cartella;
    std::unique_ptr<ClienteInvioWebFPA> invio;
    bool esito = false;
    try {
        invio = clienteInvio();
        const QString nome = invio->NomeUpload();
        if (iniziaErrore(nome)) {
            Seams::prompt().error(u"Errore durante l'invio del file:\n"_s + nome);
        } else if (const QString file = nomeSicuro(nome); file.isEmpty()) {
            Seams::prompt().error(u"Errore durante l'invio del file:\nNome di upload non valido: "_s + nome);
        } else {
            cartella = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/sorvane-fpa-XXXXXX"_s);
            // The first failure fills errore and the later steps are skipped, so the message names
            // the step that really stopped the work.
            QString errore = cartella->isValid() ? QString() : cartella->errorString();
            const QString zip = cartella->isValid() ? cartella->filePath(file) : QString();
            if (errore.isEmpty() && !QFileInfo(PathName).isFile())
                errore = u"File non trovato: "_s + PathName;
            if (errore.isEmpty()) errore = zippa(zip, PathName);
            if (!errore.isEmpty()) {
                Seams::prompt().error(u"Errore durante la creazione del file zippato:\n"_s + errore);
            } else if (const QString r = invio->Upload(nome, zip); iniziaErrore(r)) {
                Seams::prompt().error(u"Errore durante l'upload del file zippato:\n"_s + r);
            } else if (FpaWsVersione < u"1.0.0.2"_s) {
                if (!flAggLibOmbrix) {
                    Seams::prompt().info(u"Attenzione: occorre aggiornare la libreria Ombrix!"_s);
                    flAggLibOmbrix = true;
                }
                // The older call answers with a list: the identifier first, then the date as text.
                // The VAT number is passed only on this path.
                const QStringList l = invio->RegistraInvio(nome, u"IT"_s, PartitaIva, true);
                const QString primo = l.value(0);
                // An empty list gives an empty first item, which does not begin with "Errore";
                // without the second test it would be taken as a send with no identifier.
                if (iniziaErrore(primo) || l.isEmpty()) {
                    Seams::prompt().error(u"Errore durante l'invio della fattura al portale (1):\n"_s +
                                          primo);
                } else {
                    IdSdi = primo;
                    DataSdi = l.value(1);
                    esito = true;
                }
            } else {
                const RisultatoInvioWS r2 = invio->RegistraInvio2(nome, true, 0, {});
                if (r2.Successo) {
                    IdSdi = r2.IdSdi;
                    // The newer call gives a real date, turned into text because DataSdi is a
                    // string on both paths.
                    DataSdi = testoData(r2.DataSdi);
                    esito = true;
                } else {
                    Seams::prompt().error(u"Errore durante l'invio della fattura al portale (2):\n"_s +
                                          r2.Errori.join(QString()));
                }
            }
        }
    } catch (const ErroreServizioWebFPA& e) {
        erroreComune(e, QString(), false);
    }
    // Reached after success and after a service error alike. The folder goes first, once the
    // upload has finished with the zip; an object used for a send must be activated again before a
    // reading call.
    cartella.reset();
    invio.reset();
    Client2C.reset();
    return esito;
}

bool claFPA_WS::EsitoFPA(const QString& IdSdi, const QString& NomeFileFatturaPA, QString& EsitoSdI,
                         std::optional<QDate>& DataEsitoSdI, std::optional<QDate>& DataConsegnaSdI,
                         bool flMsg) {
    if (soapNonAbilitato()) return false;
    {
        claFPA verifica;
        if (!verifica.ControllaOmbrelis()) return false;
    }
    bool esito = false;
    // Emptied before the request, so a failed one does not leave the text of an earlier invoice.
    TestoEsiti.clear();
    try {
        std::unique_ptr<ClienteInvioWebFPA> invio = clienteInvio();
        if (FpaWsVersione < u"1.0.0.2"_s) {
            const QStringList l = invio->Notifiche(IdSdi, QString());
            if (iniziaErrore(l.value(0))) {
                Seams::prompt().error(u"Errore durante la richiesta al WS:\n"_s + l.value(0));
            } else {
                // The older list is flat, six items to a notification. With twelve items the text
                // takes 1, 2, 3 and 5, then 7, 8, 9 and 11; value() gives an empty string where
                // the last group is short. This path fills only TestoEsiti and leaves the three
                // results as the caller passed them.
                for (qsizetype i = 0; i < l.size(); i += 6) {
                    for (int k : {1, 2, 3, 5}) TestoEsiti += l.value(i + k) + u'\n';
                    TestoEsiti += QString(40, u'-') + u'\n';
                }
                if (flMsg) Seams::prompt().info(TestoEsiti);
                esito = true;
            }
        } else {
            const RisultatoNotificheWS r = invio->Notifiche2(NomeFileFatturaPA, QString(), IdSdi, true, true);
            if (!r.Successo) {
                Seams::prompt().error(u"Errore durante la richiesta al WS (2):\n"_s + r.Errore);
            } else {
                // Cleared only once the service has answered, so a refused request keeps the
                // caller's earlier values.
                EsitoSdI.clear();
                DataEsitoSdI.reset();
                DataConsegnaSdI.reset();
                for (const NotificaWS& n : r.Notifiche) {
                    TestoEsiti += u"Tipo messaggio: "_s + n.Tipo + u" ("_s + n.Descrizione + u") del "_s +
                                  n.Data.toString(u"dd/MM/yyyy HH:mm:ss"_s) + u'\n' + n.Testo + u'\n' +
                                  u"Nome file: "_s + n.NomeFile + u"\n\n"_s;
                    const bool consegna = n.Tipo == u"RC"_s || n.Tipo == u"AT"_s;
                    // The first notification with a type that is not blank sets the outcome; later
                    // ones only add text and, if still lacking, the delivery date. If
                    // "NE_ACCETTAZIONE" of the 10th comes before "RC" of the 8th, the outcome is
                    // "EA" of the 10th and the delivery date the 8th.
                    if (EsitoSdI.trimmed().isEmpty()) {
                        EsitoSdI = n.Tipo == u"NE_RIFIUTO"_s        ? u"ER"_s
                                   : n.Tipo == u"NE_ACCETTAZIONE"_s ? u"EA"_s
                                                                    : n.Tipo;
                        DataEsitoSdI = n.Data.date();
                        if (EsitoSdI == u"RC"_s || EsitoSdI == u"AT"_s) DataConsegnaSdI = n.Data.date();
                    }
                    if (consegna && !DataConsegnaSdI) DataConsegnaSdI = n.Data.date();
                }
                // Without messages, an answer with no notifications is still a success, and the
                // caller recognises it by the empty EsitoSdI.
                if (!flMsg) {
                    esito = true;
                } else if (!TestoEsiti.isEmpty()) {
                    Seams::prompt().info(TestoEsiti);
                    esito = true;
                } else {
                    Seams::prompt().info(u"Attenzione, in attesa di esito dal sistema di interscambio ..."_s);
                }
            }
        }
    } catch (const ErroreServizioWebFPA& e) {
        erroreComune(e, QString(), false);
    }
    Client2C.reset();
    return esito;
}

namespace {
// The deadline reminders were shown once in this run.
struct PromemoriaOmbrelis {
    bool mostrato = false;
};
}  // namespace

// False only when the service is missing or its version cannot be read. An outdated library brings
// at most a warning and still gives true.
bool claFPA::ControllaOmbrelis() {
    auto* s = Servizi::di<ServizioWebFPA>();
    if (!s) {
        Seams::prompt().error(u"Manca la libreria 'Ombrelis'"_s);
        return false;
    }
    QString versione;
    try {
        versione = s->NuovoClienteServizio()->Versione();
    } catch (const ErroreServizioWebFPA& e) {
        Seams::prompt().error(u"Manca la libreria 'Ombrelis'\n\n"_s + e.testo());
        return false;
    }
    // A service that gives no version is treated as the oldest, so it falls under the update
    // warning.
    if (versione.isEmpty()) versione = u"1.0.0.0"_s;
    if (versione < u"1.0.0.4"_s) {
        const QDate oggi = Seams::today();
        const QDate limite(2025, 6, 30), avviso(2025, 5, 31);
        const QString base = u"La libreria 'Ombrelis' non è aggiornata ("_s + versione + u')';
        // From the deadline on, the warning appears at each check; before it, at most once in a
        // run.
        if (oggi >= limite) {
            Seams::prompt().warning(base);
        } else if (!Globale::Run().parte<PromemoriaOmbrelis>().mostrato) {
            bool mostra = oggi >= avviso;
            if (!mostra) {
                // About one run in five before the notice date.
                std::mt19937 g(static_cast<unsigned>(oggi.daysTo(avviso)));
                mostra = qRound64(std::uniform_real_distribution<double>(0, 1)(g) * 1000) % 5 == 1;
            }
            if (mostra) {
                Seams::prompt().warning(
                    base +
                    u". Si avvisa che l'aggiornamento dovrà essere effettuato entro e non oltre il 30 giugno "
                    u"2025 per continuare ad utilizzare l'integrazione col portale del conservatore "
                    u"correttamente."_s);
                // Marked only after a reminder was really shown, so a check that stayed silent
                // does not use up the one for this run.
                Globale::Run().parte<PromemoriaOmbrelis>().mostrato = true;
            }
        }
        return true;
    }
    FpaWsVersione = versione;
    return true;
}
