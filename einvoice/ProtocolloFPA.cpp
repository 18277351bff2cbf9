/*
 * Registers a received invoice with one of three external protocol systems and hands back the
 * protocol number and date. The Globale functions build a short-lived client, whose
 * ProtocollaFatturaPA first runs crea() to load account and settings, then sends values taken from
 * the claFPA. For Datagraph the order matters: login gives the token, uploads give the file
 * identifiers, and these go into the Segnatura file that is finally registered. Oggetto,
 * IdMittente and NomeMittente are shared by the clients so that they describe an invoice alike.
 * Failures reach the caller as false, mostly after a message, and the output arguments are written
 * only after the service has accepted the registration.
 */
#include "einvoice/ProtocolloFPA.h"

#include "common/db/Parametri.h"
#include "common/net/Rete.h"
#include "common/run/FilePrivati.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/security/Segreti.h"
#include "common/values/TestoEtichettato.h"
#include "einvoice/DescrizioneTipoDocumento.h"
#include "einvoice/FunzioneNonDisponibile.h"
#include "shell/claAbilitazioni.h"

#include <libxml/tree.h>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The services' test area: the entity's e-invoicing settings hold "SdiAreaTest".
bool areaTest() {
    // The connection is tested first, so the settings are not queried without an entity
    // connection.
    return Parametri::connessioneEnte() && claAbilitazioni().FatturaPA_Cfg().contains(u"SdiAreaTest"_s);
}

// A missing ini path, a missing file and an absent key all give an empty string, so callers test
// only for empty. The part of the key before the slash is the ini group:
// "Protocollo/HostDatagraph" is HostDatagraph in section [Protocollo].
QString impostazioneInstallazione(const QString& chiave) {
    const QString ini = Rete::FileImpostazioniInstallazione();
    if (ini.isEmpty() || !QFileInfo::exists(ini)) return {};
    return QSettings(ini, QSettings::IniFormat).value(chiave).toString().trimmed();
}

// A secret stored in a parameter's note; an older form is rewritten encrypted.
// nullopt after saying why it cannot be read.
std::optional<QString> segreto(const QString& memorizzato, const QString& dove,
                               const std::function<void(const QString&)>& riscrivi) {
    // Nothing stored is not a failure: the caller gets an engaged, empty string and no message,
    // while nullopt is kept for a value that exists but cannot be read.
    if (memorizzato.isEmpty()) return QString();
    const Segreti::Lettura l = Segreti::DecifraInstallazione(memorizzato);
    if (l.esito != Segreti::Esito::Letto) {
        Seams::prompt().error(Segreti::Messaggio(l, dove));
        return std::nullopt;
    }
    // Runs only after a successful read, so an unreadable value is never overwritten. The callback
    // receives the encrypted text and decides where it is stored, because one client keeps the
    // password in a tag and another uses the whole note.
    if (l.daRiscrivere || !Segreti::IsCifrato(memorizzato)) riscrivi(Segreti::CifraInstallazione(l.testo));
    return l.testo;
}

// A null library and one older than the minimum are treated alike, with the same message.
bool controllaLibreria(LibreriaProtocollo* s, const QString& minimo) {
    if (s && !(s->Versione() < minimo)) return true;
    // Nothing is downloaded: the user is told the library is missing or old.
    Seams::prompt().error(u"Manca la libreria 'Tovaline' oppure non è aggiornata."_s);
    return false;
}

void erroreComune(const ErroreProtocollo& e) {
    Seams::prompt().error(u"Si è verificato un errore: "_s + QString::number(e.numero) + u' ' + e.testo);
}

// The outcome of a registration; an error of the service, or any other failure
// on the way, is shown and gives false.
template <class Registrazione>
bool conErroreComune(Registrazione&& registrazione) {
    // ErroreProtocollo does not derive from std::exception, so it needs its own handler. Standard
    // exceptions have no service number and are shown with 0; any other thrown type passes
    // through.
    try {
        return registrazione();
    } catch (const ErroreProtocollo& e) {
        erroreComune(e);
        return false;
    } catch (const std::exception& e) {
        erroreComune({0, QString::fromUtf8(e.what())});
        return false;
    }
}

// Adds a child element and returns it, so calls can be nested to build a path. The text goes in as
// a separate text node because the content argument of xmlNewChild expects "&" to be escaped
// already; this way a name such as "Rossi & C." is escaped when the tree is written. Empty text
// leaves an empty element.
xmlNode* figlio(xmlNode* padre, const char* nome, const QString& testo = {}) {
    xmlNode* n = xmlNewChild(padre, nullptr, BAD_CAST nome, nullptr);
    if (!testo.isEmpty()) {
        const QByteArray u = testo.toUtf8();
        xmlAddChild(n, xmlNewTextLen(BAD_CAST u.constData(), int(u.size())));
    }
    return n;
}
void attributo(xmlNode* n, const char* nome, const QString& valore) {
    // The temporary UTF-8 buffer lives until the end of this statement, which is enough because
    // libxml2 copies the value.
    xmlNewProp(n, BAD_CAST nome, BAD_CAST valore.toUtf8().constData());
}

}  // namespace

namespace ProtocolloFPA {

// Collections here count from 1. Only consecutive repeats are dropped: CIGs A, A, B, A give A, B,
// A. An empty CIG is skipped without changing the last one added, so A, empty, A gives A once.
QString Oggetto(claFPA& f) {
    if (f.Documenti.Count() == 0) return {};
    claFPADocumento& d = f.Documenti.Item(1);
    QString t = u"Fattura elettronica - documento n. "_s + d.NumeroDocumento + u" del "_s +
                d.DataDocumento.toString(u"dd/MM/yyyy"_s);
    QString ultimo;
    for (int i = 1; i <= d.Contratti.Count(); ++i) {
        const QString cig = d.Contratti.Item(i).CIG;
        if (cig.isEmpty() || cig == ultimo) continue;
        t += u" - CIG "_s + cig;
        ultimo = cig;
    }
    return t;
}

QString IdMittente(const claFPA& f) {
    return f.Mittente_CodiceFiscale.isEmpty() ? f.Mittente_PartitaIVA : f.Mittente_CodiceFiscale;
}

QString NomeMittente(const claFPA& f) {
    return f.Mittente_Denominazione.isEmpty() ? f.Mittente_Nome + u' ' + f.Mittente_Cognome
                                              : f.Mittente_Denominazione;
}

// Builds the XML tree in memory, dumps it and writes it into the given folder. Attachments must be
// uploaded beforehand, since their identifiers are read from Extra. On failure the path is empty
// and errore holds the reason; errore is not cleared on success, so the caller passes it in empty.
QString ScriviSegnatura(claFPA& f, qint64 idFile, const QString& cartella, QString& errore) {
    if (f.Documenti.Count() == 0) {
        errore = u"Nessun documento"_s;
        return {};
    }
    claFPADocumento& d = f.Documenti.Item(1);
    xmlDoc* doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNode* s = xmlNewDocNode(doc, nullptr, BAD_CAST "Segnatura", nullptr);
    // From here the document owns the whole tree, so the single xmlFreeDoc below releases every
    // node.
    xmlDocSetRootElement(doc, s);
    attributo(s, "xmlns:xsd", u"http://www.w3.org/2001/XMLSchema"_s);
    attributo(s, "xmlns:xsi", u"http://www.w3.org/2001/XMLSchema-instance"_s);
    attributo(s, "noNamespaceSchemaLocation", u"WSDocArea.xsd"_s);
    xmlNode* in = figlio(s, "Intestazione");
    figlio(in, "Oggetto", Oggetto(f));
    figlio(figlio(in, "Identificatore"), "Flusso", u"E"_s);
    xmlNode* p = figlio(figlio(in, "Mittente"), "Persona");
    attributo(p, "id", IdMittente(f));
    figlio(p, "Nome", f.Mittente_Nome);
    // A company has no surname, so its name goes into Cognome while Nome stays empty.
    figlio(p, "Cognome", f.Mittente_Cognome.isEmpty() ? f.Mittente_Denominazione : f.Mittente_Cognome);
    figlio(p, "CodiceFiscale", f.Mittente_CodiceFiscale);
    attributo(figlio(p, "IndirizzoTelematico", f.Mittente_Email), "tipo", u"smtp"_s);
    xmlNode* ind = figlio(p, "IndirizzoPostaleItem");
    figlio(ind, "Toponimo");
    figlio(ind, "Denominazione", f.Mittente_Indirizzo);
    figlio(ind, "Civico", f.Mittente_NumeroCivico);
    figlio(ind, "CAP", f.Mittente_CAP);
    figlio(ind, "Comune", f.Mittente_Comune);
    figlio(ind, "Provincia", f.Mittente_Provincia);
    xmlNode* de = figlio(s, "Descrizione");
    xmlNode* documento = figlio(de, "Documento");
    attributo(documento, "id", QString::number(idFile));
    attributo(documento, "nome", f.PathNameOriginale);
    figlio(documento, "DescrizioneDocumento", Condivisa::DescrizioneTipoDocumento(d.TipoDocumento));
    if (d.Allegati.Count() > 0) {
        xmlNode* allegati = figlio(de, "Allegati");
        for (int i = 1; i <= d.Allegati.Count(); ++i) {
            const claFPAAllegato& a = d.Allegati.Item(i);
            // Extra holds the identifier given by the upload. An attachment without one was not
            // sent to the service and must not be listed, as the service would have no file to
            // match.
            if (a.Extra.isEmpty()) continue;
            xmlNode* x = figlio(allegati, "Documento");
            attributo(x, "id", a.Extra);
            attributo(x, "nome", a.NomeAllegato);
            figlio(x, "DescrizioneDocumento", u"Allegato"_s);
        }
    }
    // The name is precise to the minute: a call at 14:07 ends in "_1407_IdFile.xml". Two calls in
    // the same minute with the same folder would get the same path; the Datagraph client creates a
    // new folder for each registration.
    const QString file =
        QDir(cartella).filePath(Seams::now().toString(u"yyyyMMdd_HHmm"_s) + u"_IdFile.xml"_s);
    xmlChar* testo = nullptr;
    int n = 0;
    xmlDocDumpFormatMemoryEnc(doc, &testo, &n, "UTF-8", 1);
    // The array copies the dump, so the libxml2 buffer and the tree can be freed before the write,
    // and an exception from ScriviFile leaves neither allocated.
    const QByteArray dati(reinterpret_cast<const char*>(testo), n);
    xmlFree(testo);
    xmlFreeDoc(doc);
    try {
        FilePrivati::ScriviFile(file, dati);
    } catch (const std::exception& e) {
        errore = QString::fromUtf8(e.what());
        return {};
    }
    return file;
}

}  // namespace ProtocolloFPA

// --- Datagraph -------------------------------------------------------------------------------

bool claDatagraphWS::ControllaWS() {
    return controllaLibreria(Servizi::di<ServizioDatagraph>(), u"1.0.1.9"_s);
}

// Runs its body once per object. The flag is set before any check, so a failed first attempt is
// not repeated: later calls return false at once, without showing the messages again. s_ is set
// only after the password has been read, so a non-null s_ means the account has been loaded.
bool claDatagraphWS::crea() {
    if (creato_) return s_ != nullptr;
    creato_ = true;
    claAbilitazioni a;
    const QString utente = a.DatagraphWS();
    QString nota = a.Note, password, codEnte;
    Condivisa::LeggiTag(nota, u"Password"_s, password);
    Condivisa::LeggiTag(nota, u"CodEnte"_s, codEnte);
    if (utente.isEmpty() || password.isEmpty() || codEnte.isEmpty())
        Seams::prompt().error(u"Attezione, parametri del WS Datagraph non inseriti correttamente!"_s);
    // Of the three values checked above, only a missing user stops here; an empty password goes on
    // through segreto as an empty string.
    if (utente.isEmpty()) return false;
    if (!Servizi::di<ServizioDatagraph>()) {
        AvvisaFunzioneNonDisponibile(u"Protocollo Datagraph"_s);
        return false;
    }
    if (!ControllaWS()) return false;
    const std::optional<QString> chiaro =
        segreto(password, u"Abilitazioni.DatagraphWS"_s, [&](const QString& cifrato) {
            // Only the Password tag is replaced in the local copy of the note, and then the whole
            // note is stored, so CodEnte and other tags stay with it.
            Condivisa::ScriviTag(nota, u"Password"_s, cifrato);
            claAbilitazioni().InserisciParametro(u"DatagraphWS"_s, nota, nullptr, true);
        });
    if (!chiaro) return false;
    s_ = Servizi::di<ServizioDatagraph>();
    const bool test = areaTest();
    const QString host = impostazioneInstallazione(u"Protocollo/HostDatagraph"_s);
    // The host setting counts only outside the test area; the fixed path is appended to it as it
    // stands. In the test area, or with no host set, the address passed is empty.
    s_->Imposta(test, test || host.isEmpty() ? QString() : host + u"/torbal/wsproto/docareaproto.asmx"_s);
    s_->Account(utente, *chiaro, codEnte);
    return true;
}

// Each step needs the result of the one before, and the first failure ends the sequence. A failed
// attachment upload therefore stops everything before Protocolla, and no protocol number is
// requested for an incomplete set of files.
bool claDatagraphWS::ProtocollaFatturaPA(claFPA& f, QString& oProtocollo, QDate& oData) {
    return conErroreComune([&] {
        if (!crea()) return false;
        const ServizioDatagraph::Accesso acc = s_->Login();
        if (acc.codice != 0) {
            Seams::prompt().error(u"Errore durante l'accesso al WS del protocollo: \n"_s + acc.errore);
            return false;
        }
        const ServizioDatagraph::Caricamento up = s_->Upload(acc.token, f.PathNameOriginale);
        if (up.codice != 0) {
            Seams::prompt().error(u"Errore durante l'invio della fattura al sistema di protocollo: \n"_s +
                                  up.testo);
            return false;
        }
        if (f.Documenti.Count() > 0) {
            claFPADocumento& d = f.Documenti.Item(1);
            for (int i = 1; i <= d.Allegati.Count(); ++i) {
                claFPAAllegato& a = d.Allegati.Item(i);
                const QFileInfo fi(a.PathName);
                // Attachments with no path, no regular file on disk or no dot in the file name are
                // passed over without a message. Their Extra is left as it was.
                if (a.PathName.isEmpty() || !fi.isFile() || !fi.fileName().contains(u'.')) continue;
                const ServizioDatagraph::Caricamento ua = s_->Upload(acc.token, a.PathName);
                if (ua.codice != 0) {
                    Seams::prompt().error(
                        u"Errore durante l'invio dell'allegato fattura al sistema di protocollo: \n"_s +
                        ua.testo);
                    return false;
                }
                // Kept on the invoice object itself, which is how ScriviSegnatura finds the
                // identifier later.
                a.Extra = QString::number(ua.id);
            }
        }
        // The Segnatura file lives in a folder of this user's only.
        auto cartella = std::make_shared<QTemporaryDir>(QDir::tempPath() + u"/sorvane-protocollo-XXXXXX"_s);
        cartella_ = cartella;
        QString errore = cartella->isValid() ? QString() : cartella->errorString();
        if (errore.isEmpty())
            FileSegnatura = ProtocolloFPA::ScriviSegnatura(f, up.id, cartella->path(), errore);
        // Both tests are needed: when the folder could not be created, FileSegnatura is not
        // assigned and may still hold the path of an earlier registration.
        if (FileSegnatura.isEmpty() || !errore.isEmpty()) {
            Seams::prompt().error(u"Errore: "_s + errore);
            return false;
        }
        const ServizioDatagraph::Protocollo pr = s_->Protocolla(acc.token, FileSegnatura, 0);
        if (pr.codice != 0) {
            Seams::prompt().error(u"Errore durante la protocollazione della fattura: \n"_s + pr.testo);
            return false;
        }
        oProtocollo = QString::number(pr.numero);
        // The first ten characters drop any time part. Day/month/year is tried first, then the ISO
        // order: "2024-03-05T10:20:00" is cut to "2024-03-05", fails the first format and is read
        // by the second.
        const QDate d = QDate::fromString(pr.data.left(10), u"dd/MM/yyyy"_s).isValid()
                            ? QDate::fromString(pr.data.left(10), u"dd/MM/yyyy"_s)
                            : QDate::fromString(pr.data.left(10), u"yyyy-MM-dd"_s);
        // An unreadable date leaves the caller's value unchanged and the result is still true,
        // because the protocol number has already been assigned.
        if (d.isValid()) oData = d;
        return true;
    });
}

// --- Sistematica -------------------------------------------------------------------------------

bool claSistematicaWS::ControllaWS() {
    return controllaLibreria(Servizi::di<ServizioSistematica>(), u"1.0.0.7"_s);
}

// Same one-time scheme as the Datagraph client, but here the whole note is the password, with no
// tags, and a missing user returns false without a message.
bool claSistematicaWS::crea() {
    if (creato_) return s_ != nullptr;
    creato_ = true;
    claAbilitazioni a;
    const QString utente = a.SistematicaWS();
    const QString nota = a.Note;
    if (utente.isEmpty()) return false;
    if (!Servizi::di<ServizioSistematica>()) {
        AvvisaFunzioneNonDisponibile(u"Protocollo Sistematica"_s);
        return false;
    }
    if (!ControllaWS()) return false;
    const std::optional<QString> password =
        segreto(nota, u"Abilitazioni.SistematicaWS"_s, [](const QString& cifrato) {
            claAbilitazioni().InserisciParametro(u"SistematicaWS"_s, cifrato, nullptr, true);
        });
    if (!password) return false;
    s_ = Servizi::di<ServizioSistematica>();
    s_->Account(utente, *password, areaTest());
    return true;
}

bool claSistematicaWS::ProtocollaFatturaPA(claFPA& f, QString& oProtocollo, QDate& oData, QString& oViewURL) {
    return conErroreComune([&] {
        if (!crea()) return false;
        // The service's key name is the installation's, never one built in.
        const QString chiave = impostazioneInstallazione(u"Protocollo/ChiaveSistematica"_s);
        if (chiave.isEmpty()) {
            Seams::prompt().error(
                u"Chiave del servizio di protocollo Sistematica non impostata (Protocollo/ChiaveSistematica)"_s);
            return false;
        }
        // Arguments are matched by position and nearly all are strings, so a swapped pair would
        // still compile. The trim removes the joining space when postcode or town is missing:
        // "00100" with no town stays "00100".
        const ServizioSistematica::Esito e = s_->Protocolla(
            ProtocolloFPA::IdMittente(f), ProtocolloFPA::NomeMittente(f), f.Mittente_Email,
            f.Mittente_Indirizzo, (f.Mittente_CAP + u' ' + f.Mittente_Comune).trimmed(), QString(),
            ProtocolloFPA::Oggetto(f), f.IDFatturaPA, chiave, f.Invio, f.PathNameOriginale);
        if (!e.successo) {
            // The reason is asked from the service separately; if it gives none, the result is
            // false with no message.
            const QString errore = s_->Errore();
            if (!errore.isEmpty()) Seams::prompt().error(u"Errore durante la protocollazione: "_s + errore);
            return false;
        }
        oProtocollo = e.numero;
        oData = e.data;
        oViewURL = e.url;
        return true;
    });
}

// --- Maggioli -------------------------------------------------------------------------------

bool claMaggioliWS::ControllaWS() {
    return controllaLibreria(Servizi::di<ServizioMaggioli>(), u"1.0.0.9"_s);
}

bool claMaggioliWS::PersonaGiuridica(const claFPA& f) {
    // An Italian personal fiscal code has 16 characters and a company's has 11 digits. No surname
    // with an 11-digit code gives true, and so does an empty code; a surname, or a 16-character
    // code, gives false.
    return f.Mittente_Cognome.isEmpty() && f.Mittente_CodiceFiscale.size() != 16;
}

// Missing parameters are each reported but do not stop the set-up: the result depends only on
// whether a service is registered. As in the other clients, the body runs once per object.
bool claMaggioliWS::crea() {
    if (creato_) return s_ != nullptr;
    creato_ = true;
    claAbilitazioni a;
    indirizzo_ = a.MaggioliWS().trimmed();
    const QString nota = a.Note;
    if (indirizzo_.isEmpty() && !areaTest())
        Seams::prompt().error(u"Atttenzione: parametro 'URL' non presente!"_s);
    // Pairs each tag of the note with the member that receives it; the loop below reads and
    // reports them in this order, so a further parameter needs one more row.
    const std::pair<const char*, QString*> tag[] = {{"CodiceAmministrazione", &codiceAmministrazione_},
                                                    {"Utente", &utente_},
                                                    {"Ruolo", &ruolo_},
                                                    {"InCaricoA", &inCaricoA_},
                                                    {"MittenteInterno", &mittenteInterno_},
                                                    {"Classifica", &classifica_}};
    for (const auto& [nome, valore] : tag)
        if (!Condivisa::LeggiTag(nota, QString::fromLatin1(nome), *valore))
            Seams::prompt().error(u"Atttenzione: parametro '"_s + QString::fromLatin1(nome) +
                                  u"' non presente!"_s);
    s_ = Servizi::di<ServizioMaggioli>();
    if (!s_) AvvisaFunzioneNonDisponibile(u"Protocollo Maggioli"_s);
    return s_ != nullptr;
}

// Handles ErroreProtocollo itself, with its own message text, instead of using conErroreComune. A
// standard exception is not caught here and reaches Globale::ProtocollaMaggioli, which turns it
// into false. An invoice with no documents also gives false, without a message.
bool claMaggioliWS::ProtocollaFatturaPA(claFPA& f, QString& oProtocollo, QDate& oData) {
    try {
        if (!crea()) return false;
        if (f.Documenti.Count() == 0) return false;
        const claFPADocumento& d = f.Documenti.Item(1);
        s_->Imposta(indirizzo_, codiceAmministrazione_, utente_, ruolo_, u"velpa-aoo"_s);
        const ServizioMaggioli::Esito e = s_->Protocolla(
            d.DataDocumento, d.NumeroDocumento, classifica_, u"FAT"_s, ProtocolloFPA::Oggetto(f), u"A"_s,
            mittenteInterno_, inCaricoA_, u"Cartaceo"_s, ProtocolloFPA::IdMittente(f),
            ProtocolloFPA::NomeMittente(f), PersonaGiuridica(f), f.PathNameOriginale);
        const QString codice = s_->CodiceErrore(), messaggio = s_->MessaggioErrore();
        // Success is judged from the service's two error texts, read after the call: either one
        // being filled means failure, and the returned number and date are then ignored.
        if (!codice.isEmpty() || !messaggio.isEmpty()) {
            Seams::prompt().error(u"Errore durante la protocollazione: "_s + codice + u' ' + messaggio);
            return false;
        }
        oProtocollo = QString::number(e.numero);
        oData = e.data;
        return true;
    } catch (const ErroreProtocollo& e) {
        Seams::prompt().error(u"*Errore durante la protocollazione: "_s + QString::number(e.numero) + u' ' +
                              e.testo);
        return false;
    }
}

namespace Globale {

// The client is a temporary, so settings are read again at each call and the Segnatura folder is
// gone when this returns. Standard exceptions that escape the client become false.
bool ProtocollaDatagraph(claFPA& f, QString& oProtocollo, QDate& oData) {
    try {
        return claDatagraphWS().ProtocollaFatturaPA(f, oProtocollo, oData);
    } catch (const std::exception&) {
        return false;
    }
}

// A new client for each call, as above; oViewURL is filled only when the registration succeeds.
bool ProtocollaSistematica(claFPA& f, QString& oProtocollo, QDate& oData, QString& oViewURL) {
    try {
        return claSistematicaWS().ProtocollaFatturaPA(f, oProtocollo, oData, oViewURL);
    } catch (const std::exception&) {
        return false;
    }
}

bool ProtocollaMaggioli(claFPA& f, QString& oProtocollo, QDate& oData) {
    try {
        return claMaggioliWS().ProtocollaFatturaPA(f, oProtocollo, oData);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace Globale
