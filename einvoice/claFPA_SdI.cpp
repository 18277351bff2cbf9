#include "einvoice/claFPA_SdI.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/FiltriInput.h"
#include "common/values/TestoEtichettato.h"
#include "einvoice/BustaPec.h"
#include "einvoice/BusteFirmate.h"
#include "einvoice/ClienteImap.h"
#include "einvoice/claFPA.h"
#include "shell/claAbilitazioni.h"

#include <gmime/gmime.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStileErrore = 16;
constexpr int kSoloLog = -1;
const QString kCfg = u"FatturaPA_Cfg"_s;

void inizializzaGMime() {
    static const bool fatto = [] {
        g_mime_init();
        return true;
    }();
    (void)fatto;
}

struct Intestazione {
    qint64 uid = 0;
    QDateTime momento;  // in the zone the message was written in
    QString oggetto;    // lower case, trimmed
    QString da;         // the address of From, for the log only: nothing is decided on it
};

std::optional<Intestazione> leggiIntestazione(qint64 uid, const QByteArray& righe) {
    inizializzaGMime();
    // The fields asked for, their folded lines joined.
    QByteArray data, oggetto, da;
    QByteArray* corrente = nullptr;
    for (const QByteArray& r : righe.split('\n')) {
        const QByteArray riga = r.endsWith('\r') ? r.chopped(1) : r;
        if (riga.isEmpty()) continue;
        if ((riga.front() == ' ' || riga.front() == '\t') && corrente) {
            *corrente += ' ' + riga.trimmed();
            continue;
        }
        const qsizetype dp = riga.indexOf(':');
        const QByteArray nome = riga.left(dp).trimmed().toLower();
        corrente = nome == "date" ? &data : nome == "subject" ? &oggetto : nome == "from" ? &da : nullptr;
        if (corrente && dp >= 0) *corrente = riga.mid(dp + 1).trimmed();
    }
    GDateTime* d = data.isEmpty() ? nullptr : g_mime_utils_header_decode_date(data.constData());
    if (!d) return std::nullopt;
    Intestazione i;
    i.uid = uid;
    const int scarto = int(g_date_time_get_utc_offset(d) / G_TIME_SPAN_SECOND);
    i.momento = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(d), QTimeZone(scarto));
    g_date_time_unref(d);
    if (oggetto.contains("=?")) {
        char* t = g_mime_utils_header_decode_text(nullptr, oggetto.constData());
        i.oggetto = QString::fromUtf8(t).toLower().trimmed();
        g_free(t);
    } else {
        i.oggetto = QString::fromUtf8(oggetto).toLower().trimmed();
    }
    if (!da.isEmpty()) {
        InternetAddressList* l = internet_address_list_parse(nullptr, da.constData());
        for (int k = 0; l && k < internet_address_list_length(l); ++k) {
            InternetAddress* ia = internet_address_list_get_address(l, k);
            if (!INTERNET_ADDRESS_IS_MAILBOX(ia)) continue;
            if (const char* a = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(ia))) {
                i.da = QString::fromUtf8(a).trimmed();
                break;
            }
        }
        if (l) g_object_unref(l);
        if (i.da.isEmpty()) i.da = QString::fromUtf8(da).simplified();
    }
    return i;
}

// A MIME entity parsed from bytes (the signed content of an envelope), released
// with the object.
struct Entita {
    GMimeObject* o = nullptr;
    explicit Entita(const QByteArray& dati) {
        inizializzaGMime();
        GMimeStream* st = g_mime_stream_mem_new_with_buffer(dati.constData(), size_t(dati.size()));
        GMimeParser* p = g_mime_parser_new_with_stream(st);
        o = g_mime_parser_construct_part(p, nullptr);
        g_object_unref(p);
        g_object_unref(st);
    }
    ~Entita() {
        if (o) g_object_unref(o);
    }
    Entita(const Entita&) = delete;
    Entita& operator=(const Entita&) = delete;
};

// The first message carried inside the envelope, depth first.
GMimeMessage* primoMessaggio(GMimeObject* o) {
    if (!o) return nullptr;
    if (GMIME_IS_MESSAGE_PART(o)) return g_mime_message_part_get_message(GMIME_MESSAGE_PART(o));
    if (GMIME_IS_MULTIPART(o)) {
        GMimeMultipart* mp = GMIME_MULTIPART(o);
        for (int i = 0; i < g_mime_multipart_get_count(mp); ++i)
            if (GMimeMessage* m = primoMessaggio(g_mime_multipart_get_part(mp, i))) return m;
    }
    return nullptr;
}

// The parts with a file name, in order (not those of a further carried message).
void allegati(GMimeObject* o, QList<GMimePart*>& out) {
    if (!o) return;
    if (GMIME_IS_MULTIPART(o)) {
        GMimeMultipart* mp = GMIME_MULTIPART(o);
        for (int i = 0; i < g_mime_multipart_get_count(mp); ++i)
            allegati(g_mime_multipart_get_part(mp, i), out);
    } else if (GMIME_IS_PART(o) && g_mime_part_get_filename(GMIME_PART(o))) {
        out << GMIME_PART(o);
    }
}

// A pattern where "*" stands for any run of characters, matching the whole text
// (read without a regular expression: one is checked per address of every message).
bool somiglia(const QString& testo, const QString& modello) {
    qsizetype t = 0, m = 0, stella = -1, ripresa = 0;
    while (t < testo.size()) {
        if (m < modello.size() && modello.at(m) != u'*' && modello.at(m) == testo.at(t)) {
            ++t;
            ++m;
        } else if (m < modello.size() && modello.at(m) == u'*') {
            stella = m++;
            ripresa = t;
        } else if (stella >= 0) {
            m = stella + 1;
            t = ++ripresa;
        } else {
            return false;
        }
    }
    while (m < modello.size() && modello.at(m) == u'*') ++m;
    return m == modello.size();
}

// The number after a key: blanks are skipped, reading stops at the first
// character that is neither a digit nor a blank.
qint64 numeroDopo(const QString& testo, const QString& chiave) {
    const qsizetype p = testo.indexOf(chiave);
    if (p < 0) return 0;
    QString cifre;
    for (qsizetype i = p + chiave.size(); i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        if (c == u' ') continue;
        if (c < u'0' || c > u'9') break;
        cifre += c;
    }
    return cifre.left(18).toLongLong();
}

// The word after a key and one blank, up to the next blank.
QString parolaDopo(const QString& testo, const QString& chiave) {
    const qsizetype p = testo.indexOf(chiave);
    if (p < 0) return {};
    const QString resto = testo.mid(p + chiave.size());
    if (!resto.startsWith(u' ')) return {};
    return resto.mid(1).section(u' ', 0, 0);
}

QString tagNota(const QString& nota, const QString& tag) {
    QString v;
    return Condivisa::LeggiTag(nota, tag, v) ? v.trimmed() : QString();
}

QVariant testoONull(const QString& t, int larghezza) {
    const QString v = t.trimmed().left(larghezza);
    return v.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v);
}

}  // namespace

claFPA_SdI::claFPA_SdI() {
    const claEnte& e = Globale::Ente();
    DenominazioneEnte = e.RagSoc;
    PecUser = e.PecUser;
    PecPassword = e.PecPassword;
    claAbilitazioni ab;
    ab.LeggiParametro(kCfg);
    PecServer = tagNota(ab.Note, u"SdiPecServer"_s);
    bool ok = false;
    const int porta = tagNota(ab.Note, u"SdiPecPorta"_s).toInt(&ok);
    if (ok && porta > 0 && porta < 65536) PecPorta = porta;
    const QString starttls = tagNota(ab.Note, u"SdiPecStartTLS"_s).toLower();
    PecSSL = PecPorta != 143 && starttls != u"1"_s && starttls != u"s"_s && starttls != u"true"_s;
    if (const QString m = tagNota(ab.Note, u"SdiPecMittenti"_s); !m.isEmpty()) mittenti_ = m;
}

bool claFPA_SdI::MittenteAmmesso(const QString& indirizzo, const QString& elenco) {
    const QString a = indirizzo.trimmed().toLower();
    if (a.isEmpty()) return false;
    for (const QString& voce : elenco.split(u';', Qt::SkipEmptyParts)) {
        const QString v = voce.trimmed().toLower();
        if (!v.isEmpty() && somiglia(a, v)) return true;
    }
    return false;
}

QString claFPA_SdI::GetPathName(const QString& Cartella) {
    const RunState& r = Globale::Run();
    QString percorso = r.CartellaRadice;
    if (!percorso.endsWith(u'/')) percorso += u'/';
    try {
        percorso += u"FpaSdI/"_s;
        FilePrivati::CreaCartella(percorso);
        percorso += QString::number(r.AziendaCorrente) + u'/';
        FilePrivati::CreaCartella(percorso);
        if (!Cartella.trimmed().isEmpty()) {
            percorso += Cartella.trimmed() + u'/';
            FilePrivati::CreaCartella(percorso);
        }
    } catch (const std::exception& e) {
        if (!r.FlAutomatici)
            Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    return percorso;
}

void claFPA_SdI::AggLog(const QString& Testo, int MsgStyle, bool) {
    try {
        LogModulo::Scrivi(GetPathName() + u"FpaSdI.log"_s, Testo, LogModulo::LimiteFpaSdI);
        const RunState& r = Globale::Run();
        if (r.FlAutomatici) {
            LogAggiornamenti += Testo + u"\r\n"_s;
            if ((MsgStyle & 0xF0) == kStileErrore && MsgStyle != kSoloLog)
                Globale::ScriviErrorLog(
                    Testo + u" - "_s + DenominazioneEnte,
                    Impostazioni::leggi(u"MailAutomatici"_s, u"DestinatariAssistenza"_s).toString().trimmed(),
                    u"Errore durante gli aggiornamenti automatici"_s);
        } else if (MsgStyle != kSoloLog) {
            const Icon icona = (MsgStyle & 0xF0) == 48   ? Icon::Warning
                               : (MsgStyle & 0xF0) == 64 ? Icon::Information
                                                         : Icon::Critical;
            Seams::prompt().message(Testo, Buttons::Ok, icona);
        }
    } catch (...) {
        // The log never stops the reading.
    }
}

namespace {

// One reading of the mailbox: the connection, the envelopes' check, the folder
// of the year's files and the files recorded so far with their state.
struct LetturaPec {
    claFPA_SdI& sdi;
    ClienteImap& imap;
    db::Connection* cn;
    int anno;
    const BustaPec& verifica;
    QString mittenti;
    QString cartellaAnno;
    QHash<qint64, int> stati;
    QHash<qint64, QDate> fallite;
    QString ente;  // the body's own certified address
};

// The bare address of "Nome <indirizzo>" or of an address alone, to compare.
QString indirizzoNudo(const QString& t) {
    QString a = t.trimmed();
    const qsizetype apre = a.lastIndexOf(u'<');
    const qsizetype chiude = a.lastIndexOf(u'>');
    if (apre >= 0 && chiude > apre) a = a.mid(apre + 1, chiude - apre - 1).trimmed();
    return a.toLower();
}

// Whether a message may change something, by the subject its header gives:
// only then is it fetched whole and checked. What is done is decided on the
// signed subject.
bool daLeggere(const LetturaPec& L, const QString& s) {
    const QHash<qint64, int>& stati = L.stati;
    const QHash<qint64, QDate>& fallite = L.fallite;
    if (s.contains(u"invio file"_s)) {
        const qint64 id = numeroDopo(s, u"invio file"_s);
        if (id == 0 || !stati.contains(id) || fallite.contains(id)) return true;
    }
    if (s.contains(u"notifica decorrenza termini"_s)) {
        const qint64 id = numeroDopo(s, u"notifica decorrenza termini"_s);
        if (id == 0 || stati.value(id, -1) == 0) return true;
    }
    return somiglia(s, u"consegna*accettazione*fattura*"_s) || somiglia(s, u"consegna*scarto*fattura*"_s);
}

// A message whose file cannot be taken: its row says so (the reason is shown in
// the received-invoice list) and the reading goes on; it is read again only when
// the user asks (RiprovaLetture).
void segnaFallita(LetturaPec& L, qint64 id, const QString& nome, const QDate& giorno, const QString& motivo) {
    db::Connection* cn = L.cn;
    QHash<qint64, int>& stati = L.stati;
    QHash<qint64, QDate>& fallite = L.fallite;
    auto AggLog = [&](const QString& t, int stile = 16) { L.sdi.AggLog(t, stile); };
    AggLog(u"Lettura della fattura "_s + QString::number(id) + u" non riuscita: "_s + motivo, kSoloLog);
    db::Transaction tr(*cn);
    const qint64 presenti =
        cn->scalarInt(u"SELECT COUNT(*) FROM FpaSdi WHERE IdFpaSdi = ? AND COALESCE(LetturaFallita, 0) = 0"_s,
                      {double(id)});
    if (presenti > 0) {
        tr.rollback();
        return;
    }
    cn->exec(u"DELETE FROM FpaSdi WHERE IdFpaSdi = ?"_s, {double(id)});
    db::RecordWriter w(*cn, u"FpaSdi"_s);
    w.set(u"IdFpaSdi"_s, double(id))
        .set(u"IdSdi"_s, double(id))
        .set(u"NomeFile"_s, nome.left(255))
        .set(u"DataSdi"_s, giorno)
        .set(u"StatoEsiti"_s, 0)
        .set(u"LetturaFallita"_s, 1)
        .set(u"Avviso"_s, motivo.left(255));
    w.insert();
    tr.commit();
    stati[id] = 0;
    fallite.remove(id);
}

// The message fetched whole and its envelope checked: nullopt when it is
// refused (left unread, told in the log) or, with interrompi, when it cannot be
// fetched (the reading stops).
std::optional<BustaPec::Esito> busta(LetturaPec& L, const Intestazione& msg, bool& interrompi) {
    const QString uidTesto = QString::number(msg.uid);
    std::optional<BustaPec::Esito> esito;
    ClienteImap& imap = L.imap;
    const BustaPec& verifica = L.verifica;
    auto AggLog = [&](const QString& t, int stile = 16) { L.sdi.AggLog(t, stile); };
    QList<ClienteImap::Risposta> corpo;
    if (!imap.Fetch({msg.uid}, "UID BODY.PEEK[]", corpo) || corpo.isEmpty() ||
        corpo.front().literali.isEmpty()) {
        AggLog(imap.Errore().isEmpty() ? u"Messaggio PEC non trovato: "_s + uidTesto : imap.Errore());
        interrompi = true;
        return std::nullopt;
    }
    esito = verifica.Verifica(corpo.front().literali.front());
    // The exchange system sends the certified messages; a delivery
    // receipt certifies the delivery to it.
    const BustaPec::Certificazione& dc = esito->dati;
    const bool ricevuta = dc.tipo == u"avvenuta-consegna"_s;
    QString motivo = esito->motivo;
    if (esito->autentica) {
        const QString& certificato = ricevuta ? dc.consegna : dc.mittente;
        if (!ricevuta && dc.tipo != u"posta-certificata"_s)
            motivo = u"busta di tipo "_s + dc.tipo;
        else if (!claFPA_SdI::MittenteAmmesso(certificato, L.mittenti))
            motivo = u"mittente certificato non ammesso: "_s + certificato;
        // A delivery receipt counts only for a message the body sent; a message
        // of the exchange system only when it is certified to the body itself.
        else if (ricevuta && indirizzoNudo(dc.mittente) != L.ente)
            motivo = u"ricevuta di un messaggio di un altro mittente: "_s + dc.mittente;
        else if (!ricevuta && std::none_of(dc.destinatari.begin(), dc.destinatari.end(),
                                           [&](const QString& d) { return indirizzoNudo(d) == L.ente; }))
            motivo = u"destinatario certificato non dell'ente: "_s + dc.destinatari.join(u", "_s);
    }
    if (!motivo.isEmpty()) {
        // Left unread in the mailbox: nothing of it is taken.
        AggLog(u"Messaggio PEC rifiutato da "_s + (msg.da.isEmpty() ? u"?"_s : msg.da) + u" ("_s + motivo +
                   u"), non elaborato: "_s + uidTesto,
               kSoloLog);
        esito.reset();
    } else {
        esito->dati.oggetto =
            ((ricevuta ? u"consegna: "_s : u"posta certificata: "_s) + dc.oggetto).toLower().trimmed();
    }
    return esito;
}

// What a part of the sent message leads to: the next part, or no more parts.
enum class Parte { Prossima, Basta };

// A part of the message that sent a file: the invoice file kept (never
// replacing one received before) and its row recorded, or the reading marked
// failed; a file that cannot be written ends the reading (fine).
Parte fileRicevuto(LetturaPec& L, const Intestazione& msg, qint64 id, GMimePart* parte, bool& scritto,
                   bool& fine) {
    db::Connection* cn = L.cn;
    const int anno = L.anno;
    const QString& cartellaAnno = L.cartellaAnno;
    QHash<qint64, int>& stati = L.stati;
    QHash<qint64, QDate>& fallite = L.fallite;
    auto AggLog = [&](const QString& t, int stile = 16) { L.sdi.AggLog(t, stile); };
    // Only the file's own name, kept to safe characters: never a folder.
    QString nome = QString::fromUtf8(g_mime_part_get_filename(parte));
    nome = Condivisa::FiltraCaratteri(QFileInfo(nome.replace(u'\\', u'/')).fileName(), u"FN"_s);
    if (nome.isEmpty() || nome == u"."_s || nome == u".."_s) return Parte::Prossima;
    const QString file = cartellaAnno + nome;
    const bool metadati = somiglia(nome, u"*_*_MT_*.xml"_s);
    if (!metadati && !somiglia(nome, u"*_*.xml*"_s)) return Parte::Prossima;
    // A file received before under the same name is never replaced.
    FilePrivati::Scrittura scrittura;
    try {
        scrittura = FilePrivati::ScriviFileNuovo(file, BusteFirmate::ContenutoParte(parte));
    } catch (const std::exception& e) {
        AggLog(QString::fromUtf8(e.what()));
        if (metadati) return Parte::Prossima;
        fine = true;
        return Parte::Basta;
    }
    if (scrittura == FilePrivati::Scrittura::Diversa) {
        QString altro;
        {
            db::Query q = cn->query(u"SELECT IdFpaSdi FROM FpaSdi WHERE NomeFile = ? AND IdFpaSdi <> ?"_s,
                                    {nome, double(id)});
            if (q.next()) altro = u" dell'invio "_s + QString::number(qint64(q.real(u"IdFpaSdi"_s)));
        }
        const QString motivo = u"il file "_s + nome + u" dell'invio "_s + QString::number(id) +
                               u" non sostituisce il file "_s + file + altro +
                               u", già ricevuto con un contenuto diverso"_s;
        AggLog(u"Attenzione, "_s + motivo);
        if (metadati) return Parte::Prossima;
        segnaFallita(L, id, nome, msg.momento.date(), motivo);
        scritto = true;
        return Parte::Basta;
    }
    if (metadati) return Parte::Prossima;
    claFPA fpa;
    fpa.Anno = anno;
    fpa.flNonSostituireEstratto = true;
    QString percorso = file;
    if (!fpa.CaricaFattura(percorso, false, false, true) || fpa.Documenti.Count() == 0) {
        AggLog(u"Errore durante il caricamento della fattura "_s + file);
        const QString errori = fpa.Errori.trimmed().section(u'\n', 0, 0);
        segnaFallita(L, id, nome, msg.momento.date(),
                     errori.isEmpty() ? u"Errore durante il caricamento della fattura"_s : errori);
        scritto = true;
        return Parte::Basta;
    }
    claFPADocumento& doc = fpa.Documenti.Item(1);
    db::Transaction tr(*cn);
    // Another workstation may have recorded the file meanwhile.
    if (cn->scalarInt(u"SELECT COUNT(*) FROM FpaSdi WHERE IdFpaSdi = ? AND COALESCE(LetturaFallita, 0) = 0"_s,
                      {double(id)}) > 0) {
        tr.rollback();
        return Parte::Prossima;
    }
    // A failed reading read again takes the row's place.
    cn->exec(u"DELETE FROM FpaSdi WHERE IdFpaSdi = ?"_s, {double(id)});
    const QString mittente =
        (fpa.Mittente_Denominazione + u' ' + fpa.Mittente_Cognome + u' ' + fpa.Mittente_Nome).simplified();
    db::RecordWriter w(*cn, u"FpaSdi"_s);
    w.set(u"IdFpaSdi"_s, double(id))
        .set(u"NomeFile"_s, nome.left(255))
        .set(u"Mittente"_s, mittente.left(255))
        .set(u"CodiceFiscale"_s, testoONull(fpa.Mittente_CodiceFiscale, 28))
        .set(u"PartitaIVA"_s, testoONull(fpa.Mittente_PartitaIVA, 28))
        .set(u"Descrizione"_s, doc.Causale.left(255))
        .set(u"NumFat"_s, doc.NumeroDocumento.left(20))
        .set(u"DataFat"_s, doc.DataDocumento)
        .set(u"Importo"_s, QVariant::fromValue(doc.ImportoTotale))
        .set(u"IdSdi"_s, double(id))
        .set(u"DataSdi"_s, msg.momento.date())
        .set(u"CodiceUfficio"_s, fpa.Destinatario_CodiceUfficio.left(20))
        .set(u"StatoEsiti"_s, 0)
        .set(u"LetturaFallita"_s, 0)
        .set(u"Avviso"_s, fpa.FirmaNonVerificabile ? QVariant(claFPA::kFirmaNonVerificabile)
                                                   : QVariant(QMetaType::fromType<QString>()));
    w.insert();
    tr.commit();
    stati[id] = 0;
    fallite.remove(id);
    scritto = true;
    return Parte::Prossima;
}

// A message sending a file: the files it carries; false when the certified
// message is not in the envelope (the reading stops).
bool invioFile(LetturaPec& L, const Intestazione& msg, const BustaPec::Esito& esito, bool& scritto,
               bool& fine) {
    const QString uidTesto = QString::number(msg.uid);
    const QString& s = esito.dati.oggetto;
    QHash<qint64, int>& stati = L.stati;
    QHash<qint64, QDate>& fallite = L.fallite;
    auto AggLog = [&](const QString& t, int stile = 16) { L.sdi.AggLog(t, stile); };
    const qint64 id = numeroDopo(s, u"invio file"_s);
    if (id == 0) {
        AggLog(u"Messaggio PEC di invio fattura non conforme: "_s + uidTesto, kSoloLog);
    } else if (!stati.contains(id) || fallite.contains(id)) {
        Entita firmato(esito.contenuto);
        GMimeMessage* interno = primoMessaggio(firmato.o);
        if (!interno) {
            AggLog(u"Messaggio di posta certificata non trovato nella busta: "_s + uidTesto);
            return false;
        }
        QList<GMimePart*> parti;
        allegati(g_mime_message_get_mime_part(interno), parti);
        for (GMimePart* parte : parti)
            if (fileRicevuto(L, msg, id, parte, scritto, fine) == Parte::Basta) break;
    }
    return true;
}

// A notice that the terms have run: the file's state, when still 0.
void decorrenza(LetturaPec& L, const QString& s, const QString& uidTesto, bool& scritto) {
    db::Connection* cn = L.cn;
    QHash<qint64, int>& stati = L.stati;
    auto AggLog = [&](const QString& t, int stile = 16) { L.sdi.AggLog(t, stile); };
    const qint64 id = numeroDopo(s, u"notifica decorrenza termini"_s);
    if (id == 0) {
        AggLog(u"Messaggio PEC di invio decorrenza termini non conforme: "_s + uidTesto, kSoloLog);
    } else if (stati.value(id, -1) == 0 &&
               cn->exec(u"UPDATE FpaSdi SET StatoEsiti = 4 WHERE IdFpaSdi = ? AND StatoEsiti = 0"_s,
                        {double(id)}) > 0) {
        stati[id] = 4;
        scritto = true;
        AggLog(u"Decorrenza termini fattura "_s + QString::number(id), kSoloLog);
    }
}

// A delivery receipt of the customer's acceptance or refusal: the state of the
// one file of that name still at state 0.
void ricevuteEsito(LetturaPec& L, const QString& s, const QString& uidTesto, bool& scritto) {
    db::Connection* cn = L.cn;
    QHash<qint64, int>& stati = L.stati;
    auto AggLog = [&](const QString& t, int stile = 16) { L.sdi.AggLog(t, stile); };
    const struct {
        const char16_t* modello;
        const char16_t* chiave;
        int stato;
        const char16_t* testo;
    } ricevute[] = {
        {u"consegna*accettazione*fattura*", u"accettazione fattura", 1, u"Accettazione fattura "},
        {u"consegna*scarto*fattura*", u"scarto fattura", 2, u"Scarto fattura "},
    };
    for (const auto& r : ricevute) {
        const QString chiave = QString::fromUtf16(r.chiave);
        if (!somiglia(s, QString::fromUtf16(r.modello)) || !s.contains(chiave)) continue;
        const QString nome = parolaDopo(s, chiave);
        if (nome.isEmpty()) {
            AggLog(u"Messaggio PEC di scarto fattura non conforme: "_s + uidTesto, kSoloLog);
            continue;
        }
        QList<std::pair<double, int>> righe;
        {
            db::Query q = cn->query(
                u"SELECT IdFpaSdi, StatoEsiti FROM FpaSdi WHERE LOWER(SUBSTR(NomeFile, 1, ?)) = ?"_s,
                {int(nome.size()), nome});
            while (q.next()) righe.append({q.real(u"IdFpaSdi"_s), q.toInt(u"StatoEsiti"_s)});
        }
        if (righe.size() == 1 && righe.front().second == 0) {
            cn->exec(u"UPDATE FpaSdi SET StatoEsiti = ? WHERE IdFpaSdi = ?"_s,
                     {r.stato, righe.front().first});
            AggLog(QString::fromUtf16(r.testo) + QString::number(qint64(righe.front().first)), kSoloLog);
            stati[qint64(righe.front().first)] = r.stato;
            scritto = true;
        }
    }
}

// The headers of the messages from that day on, in the order they were sent;
// nullopt when the mailbox cannot be read (told).
std::optional<QList<Intestazione>> intestazioni(claFPA_SdI& sdi, ClienteImap& imap, const QDate& rif) {
    auto AggLog = [&](const QString& t, int stile = 16) { sdi.AggLog(t, stile); };
    QList<qint64> uid;
    QList<ClienteImap::Risposta> risposte;
    if (!imap.CercaDal(ClienteImap::DataImap(rif.day(), rif.month(), rif.year()), uid) ||
        !imap.Fetch(uid, "UID BODY.PEEK[HEADER.FIELDS (DATE SUBJECT FROM)]", risposte)) {
        AggLog(imap.Errore());
        return std::nullopt;
    }
    QList<Intestazione> messaggi;
    for (const auto& r : risposte) {
        const qint64 u = ClienteImap::UidDi(r);
        if (u <= 0 || r.literali.isEmpty()) continue;
        if (auto i = leggiIntestazione(u, r.literali.front()))
            messaggi << *i;
        else
            AggLog(u"Messaggio PEC senza data, non elaborato: "_s + QString::number(u), kSoloLog);
    }
    std::stable_sort(messaggi.begin(), messaggi.end(),
                     [](const Intestazione& a, const Intestazione& b) { return a.momento < b.momento; });

    return messaggi;
}

}  // namespace

void claFPA_SdI::LeggiFattureNotifiche() {
    ClienteImap imap;
    db::Connection* cn = nullptr;
    // The day of the last message handled is kept in the note, so that the next
    // reading starts from it. It is written once, when the reading ends in any
    // way: a reading cut off before that reads the same messages again, which
    // adds nothing twice (rows by key, notices only on state 0).
    QDate raggiunto;
    bool sospeso = false;
    auto salvaGiorno = [&] {
        if (!raggiunto.isValid() || sospeso) return;
        const QDate giorno = raggiunto;
        raggiunto = {};
        try {
            claAbilitazioni ab;
            ab.LeggiParametro(kCfg);
            QString nota = ab.Note;
            const QString testo = giorno.toString(u"dd/MM/yyyy"_s);
            if (tagNota(nota, u"SdiPecDataRif"_s) != testo &&
                (!Condivisa::ScriviTag(nota, u"SdiPecDataRif"_s, testo) || !ab.FatturaPA_Cfg(nota)))
                AggLog(u"Attenzione, errore durante l'aggiornamento del parametro 'SdiPecDataRif'!"_s);
        } catch (...) {
            AggLog(u"Attenzione, errore durante l'aggiornamento del parametro 'SdiPecDataRif'!"_s);
        }
    };
    try {
        if (Seams::today().month() <= 3) ImportaAnnoPrec();
        if (PecServer.trimmed().isEmpty() || PecUser.trimmed().isEmpty() || PecPassword.trimmed().isEmpty()) {
            AggLog(u"Attenzione, parametri PEC non configurati!"_s);
            return;
        }
        // Only messages certified to the body's own address count.
        const QString indirizzoEnte = indirizzoNudo(Globale::Ente().PecMittente);
        if (indirizzoEnte.isEmpty()) {
            AggLog(u"Attenzione, indirizzo di posta certificata dell'ente non configurato!"_s);
            return;
        }
        claAbilitazioni ab;
        QString valore = ab.LeggiParametro(kCfg);
        QString nota = ab.Note;
        if (!valore.contains(u"SdiPec"_s)) {
            AggLog(u"Attenzione, parametro 'SdiPec' non configurato!"_s);
            return;
        }
        cn = &Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        QString cartella = tagNota(nota, u"SdiPecInbox"_s);
        QString v;
        if (!Condivisa::LeggiTag(nota, u"SdiPecInbox"_s, v)) cartella = u"INBOX"_s;
        QDate rif(anno, 1, 1);
        const QDate letta = QDate::fromString(tagNota(nota, u"SdiPecDataRif"_s), u"dd/MM/yyyy"_s);
        if (letta.isValid() && letta.year() == anno) rif = letta;
        // The files whose reading failed: retried, on request, from the day of
        // the first of them.
        QHash<qint64, QDate> fallite;
        if (riprova_) {
            db::Query q = cn->query(u"SELECT IdFpaSdi, DataSdi FROM FpaSdi WHERE LetturaFallita = 1"_s);
            while (q.next()) fallite.insert(qint64(q.real(u"IdFpaSdi"_s)), q.date(u"DataSdi"_s));
            for (const QDate& d : std::as_const(fallite))
                if (d.isValid() && d.year() == anno && d < rif) rif = d;
        }
        const QString cartellaAnno = GetPathName(QString::number(anno));

        // Only envelopes signed by a certified-mail provider are read.
        const BustaPec verifica;
        if (!verifica.pronta()) {
            AggLog(u"Attenzione, "_s + verifica.errore());
            return;
        }

        if (!imap.Connetti(PecServer, PecPorta, PecSSL, PecUser, PecPassword) || !imap.Seleziona(cartella)) {
            AggLog(imap.Errore());
            return;
        }
        const std::optional<QList<Intestazione>> messaggi = intestazioni(*this, imap, rif);
        if (!messaggi) return;

        // The files recorded so far and their state: one read, so that a message
        // about a file not recorded here costs no statement. A file another
        // workstation records meanwhile is checked again before its row is added;
        // its notices are applied by that workstation's reading of the same mailbox.
        LetturaPec L{*this,        imap, cn, anno, verifica, mittenti_, cartellaAnno, {}, std::move(fallite),
                     indirizzoEnte};
        {
            db::Query q = cn->query(u"SELECT IdFpaSdi, StatoEsiti FROM FpaSdi"_s);
            while (q.next()) L.stati.insert(qint64(q.real(u"IdFpaSdi"_s)), q.toInt(u"StatoEsiti"_s));
        }
        // Whether the mode is still on is asked after each message that wrote
        // something and otherwise at most every two seconds.
        QElapsedTimer ultimoControllo;
        ultimoControllo.start();
        for (const Intestazione& msg : *messaggi) {
            const QString uidTesto = QString::number(msg.uid);
            bool scritto = false;
            bool fine = false;
            if (msg.momento.date().year() == anno) {
                rif = msg.momento.date();
                std::optional<BustaPec::Esito> esito;
                if (daLeggere(L, msg.oggetto)) {
                    bool interrompi = false;
                    esito = busta(L, msg, interrompi);
                    if (interrompi) break;
                }
                if (esito) {
                    const QString& s = esito->dati.oggetto;
                    if (s.contains(u"invio file"_s) && !invioFile(L, msg, *esito, scritto, fine)) break;
                    if (!fine && s.contains(u"notifica decorrenza termini"_s))
                        decorrenza(L, s, uidTesto, scritto);
                    if (!fine) ricevuteEsito(L, s, uidTesto, scritto);
                }
            }
            if (fine) break;
            if (scritto || ultimoControllo.elapsed() >= 2000) {
                valore = ab.LeggiParametro(kCfg);
                ultimoControllo.restart();
            }
            if (!valore.contains(u"SdiPec"_s)) {
                AggLog(u"Attenzione, parametro 'SdiPec' non configurato!"_s);
                sospeso = true;
                break;
            }
            raggiunto = rif;
        }
        imap.Chiudi();
        salvaGiorno();
    } catch (const std::exception& e) {
        salvaGiorno();
        const QString testo = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
        AggLog(testo, Globale::Run().FlAutomatici ? kStileErrore : kSoloLog);
        if (!Globale::Run().FlAutomatici) Seams::prompt().error(testo);
    }
}

void claFPA_SdI::RiprovaLetture() {
    riprova_ = true;
    LeggiFattureNotifiche();
    riprova_ = false;
}

void claFPA_SdI::AggiornaProtocollo(double IdSdi, const QString& NumProt, const QDate& DataProt) {
    Globale::ConnessioneEnte().exec(
        u"UPDATE FpaSdi SET NumProt = ?, DataProt = ? WHERE IdSdi = ?"_s,
        {NumProt.left(20), DataProt.isValid() ? QVariant(DataProt) : QVariant(QMetaType::fromType<QDate>()),
         IdSdi});
}

bool claFPA_SdI::AggiornaDatiReg(double IdSdi, const QString& NumReg, const QDate& DataReg) {
    try {
        db::Connection& cn = Globale::ConnessioneEnte();
        const qint64 n = cn.scalarInt(u"SELECT COUNT(*) FROM FpaSdi WHERE IdSdi = ?"_s, {IdSdi});
        if (n == 1) {
            cn.exec(u"UPDATE FpaSdi SET NumReg = ?, DataReg = ? WHERE IdSdi = ?"_s,
                    {NumReg.left(20),
                     DataReg.isValid() ? QVariant(DataReg) : QVariant(QMetaType::fromType<QDate>()), IdSdi});
            return true;
        }
        Seams::prompt().error(
            u"Attenzione, fattura non trovata con IdSdi "_s + QString::number(qint64(IdSdi)) +
            u". Non sono stati aggiornati i riferimento ella registrazione sulla fattura!"_s);
        return false;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}

QString claFPA_SdI::FileAnnoPrecedente(int anno) {
    const RunState& r = Globale::Run();
    QString radice = r.CartellaRadice;
    if (!radice.endsWith(u'/')) radice += u'/';
    const QString nome = QString::number(r.AziendaCorrente) + QString::number(anno - 1);
    return radice + u"Database/"_s + nome + u'/' + nome + u"32.db"_s;
}

bool claFPA_SdI::ImportaAnnoPrec() {
    const QString file = FileAnnoPrecedente(Globale::Run().AnnoCorrente);
    if (!QFile::exists(file)) return false;
    try {
        auto opzioni = db::ConnectionOptions::sqlite(file);
        opzioni.readOnly = true;
        auto vecchio = db::Connection::open(opzioni);
        db::Connection& cn = Globale::ConnessioneEnte();
        db::Transaction tr(cn);
        db::Query q = vecchio->query(u"SELECT * FROM FpaSdi"_s);
        const QStringList colonne = q.columnNames();
        QStringList attuali;
        {
            db::Query c = cn.query(u"SELECT * FROM FpaSdi WHERE 1 = 0"_s);
            attuali = c.columnNames();
        }
        auto presente = [&](const QString& col) {
            return std::any_of(attuali.begin(), attuali.end(),
                               [&](const QString& a) { return a.compare(col, Qt::CaseInsensitive) == 0; });
        };
        while (q.next()) {
            const double id = q.real(u"IdFpaSdi"_s);
            QVariantMap ora;
            bool trovata = false;
            {
                db::Query r = cn.query(u"SELECT * FROM FpaSdi WHERE IdFpaSdi = ?"_s, {id});
                if (r.next()) {
                    trovata = true;
                    for (const QString& c : r.columnNames()) ora.insert(c.toLower(), r.value(c));
                }
            }
            if (trovata && !ora.value(u"datareg"_s).isNull()) continue;  // registered: kept as it is
            db::RecordWriter w(cn, u"FpaSdi"_s);
            for (int i = 0; i < colonne.size(); ++i) {
                const QString& c = colonne.at(i);
                if (!presente(c)) continue;
                if (trovata) {
                    const QVariant attuale = ora.value(c.toLower());
                    const bool vuoto = attuale.isNull() || (attuale.typeId() == QMetaType::QString &&
                                                            attuale.toString().trimmed().isEmpty());
                    if (!vuoto || q.value(i).isNull()) continue;
                }
                w.set(c, q.value(i));
            }
            if (!trovata)
                w.insert();
            else if (!w.fields().isEmpty())
                w.update(u"IdFpaSdi = ?"_s, {id});
        }
        tr.commit();
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}
