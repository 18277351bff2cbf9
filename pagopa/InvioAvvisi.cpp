/*
 * Mails or publishes payment notices for a chosen set of positions, one at a time.
 * InviaPubblicaAvvisi turns away a second run, marks its own as going and hands over to esegui,
 * which asks the user's questions, gathers the position ids and loops over them. In the loop a
 * position either goes to PubblicazioneAvvisi or has its PDF written by GeneraAvviso and mailed by
 * InviaEmail, which stores the outcome and then pauses. The two run flags are shared by all
 * instances, and since the pause runs an event loop, Interrompi or a second start can arrive while
 * a run is going.
 */
#include "pagopa/InvioAvvisi.h"

#include "common/db/Db.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "comms/claEmail.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPaCfg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

// File-wide rather than per object, so the limit of one run holds across every InvioAvvisi
// instance. They are plain bools without locking: the reentrancy they cover is that of calls
// arriving through the event loop.
bool inCorso = false;
bool interrompi = false;

// Clears the run's flag however the run ends.
struct Corsa {
    Corsa() {
        inCorso = true;
        // A stop request left over from before must not end the new run at its first position, so
        // it is cleared on entry as well as on exit.
        interrompi = false;
    }
    ~Corsa() {
        inCorso = false;
        interrompi = false;
    }
};

// The setting is compared trimmed and in upper case. "E" means email and "P" means PEC, while "T"
// satisfies both conEmail and conPec; with another value both are false and no recipient is found.
bool conEmail(const claPagoPaCfg& cfg) {
    const QString t = cfg.PagoPaTipoEmail.trimmed().toUpper();
    return t == u"E"_s || t == u"T"_s;
}
bool conPec(const claPagoPaCfg& cfg) {
    const QString t = cfg.PagoPaTipoEmail.trimmed().toUpper();
    return t == u"P"_s || t == u"T"_s;
}

}  // namespace

InvioAvvisi::InvioAvvisi(db::Connection& c, claPagoPaCfg& cfg, LogPagoPA& log)
    : c_(c), cfg_(cfg), log_(log) {}

bool InvioAvvisi::InCorso() {
    return inCorso;
}

void InvioAvvisi::Interrompi() {
    // Ignored when no run is going. During one it merely raises the flag, which esegui reads at
    // the head of its loop, so the position in hand is completed first.
    if (inCorso) interrompi = true;
}

// Waits the configured seconds after a sent mail, and returns at once when the setting is zero or
// negative.
void InvioAvvisi::pausa() {
    if (cfg_.PagoPaSmtpTimerSecondi <= 0) return;
    // The window keeps answering while the pause lasts.
    const qint64 durata = qint64(cfg_.PagoPaSmtpTimerSecondi) * 1000;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < durata) {
        QEventLoop attesa;
        // The wait is cut into slices of at most 200 ms, the last one shortened to what remains: a
        // pause of 1 second takes about five. The timer is tied to the local loop, so it cannot
        // fire on a loop already destroyed.
        QTimer::singleShot(int(std::min<qint64>(durata - t.elapsed(), 200)), Qt::PreciseTimer, &attesa,
                           &QEventLoop::quit);
        attesa.exec();
    }
}

// Builds the message from the configuration and the position, picks the recipients, sends, and
// stores the outcome only after a successful sending. The recipient list is settled in steps whose
// order matters: the debtor's own addresses, then the debug address in their place, then TestEmail
// in place of either.
bool InvioAvvisi::InviaEmail(const PosizioneAvviso& p, const QString& Allegato, const QString& AllegatoBis,
                             const QString& TestEmail, const QString& Oggetto,
                             const QStringList& AltriAllegati) {
    claEmail posta;
    posta.Account.Mittente = cfg_.PagoPaAccountEmail;
    posta.Account.Server = cfg_.PagoPaSmtpServer;
    posta.Account.User = cfg_.PagoPaSmtpUser;
    posta.Account.Password = cfg_.PagoPaSmtpPassword;
    posta.Account.Porta = cfg_.PagoPaSmtpPort > 0 ? cfg_.PagoPaSmtpPort : 0;
    // STARTTLS or implicit SSL: either way the mail goes only over TLS.
    posta.Account.SSL = cfg_.PagoPaSmtpSSL != 0 || cfg_.PagoPaSmtpTLS != 0;
    posta.flAggiornamentiAutomatici = Globale::Run().FlAutomatici;

    claEmail::Messaggio m;
    m.NomeMittente = cfg_.PagoPaAccount;
    m.Allegati << Allegato;
    if (!AllegatoBis.isEmpty()) m.Allegati << AllegatoBis;
    m.Allegati << AltriAllegati;
    m.Oggetto = !Oggetto.isEmpty() ? Oggetto : u"Avviso PagoPA N. "_s + p.NumeroAvviso;
    m.Corpo = cfg_.PagoPaCorpoEmail;
    m.Html = m.Corpo.toLower().contains(u"<html>"_s);
    // With "T" and both addresses filled in, the debtor gets one message with two recipients, not
    // two messages.
    if (conEmail(cfg_) && !p.email.trimmed().isEmpty()) m.A.append({p.Denominazione, p.email.trimmed()});
    if (conPec(cfg_) && !p.PEC.trimmed().isEmpty()) m.A.append({p.Denominazione, p.PEC.trimmed()});
    // Checked before the debug and test replacements, so a debtor with no usable address is
    // refused even when the mail would have gone to a test address.
    if (m.A.isEmpty()) {
        Seams::prompt().error(u"Nessun indirizzo di posta elettronica trovato per il debitore "_s +
                              p.Denominazione + u"!"_s);
        return false;
    }
    if (Impostazioni::leggi(u"Options"_s, u"Debug"_s, false).toBool()) {
        // The per-user debug switch sends to the configured test address only.
        const QString prova = Impostazioni::leggi(kSezioneTestEmail, kChiaveTestEmail).toString().trimmed();
        if (prova.isEmpty()) {
            Seams::prompt().error(u"Modalità debug: indirizzo email di test non configurato ("_s +
                                  kSezioneTestEmail + u'/' + kChiaveTestEmail + u")!"_s);
            return false;
        }
        log_.AggLog(u"Modalità debug: l'avviso di "_s + p.Denominazione + u" è inviato a "_s + prova);
        m.A = {{p.Denominazione, prova}};
    }
    // Comes after the debug block so that an address typed for this test wins over the configured
    // one.
    if (!TestEmail.isEmpty()) m.A = {{QString(), TestEmail}};
    if (!cfg_.PagoPaEmailCC.trimmed().isEmpty()) m.CC << cfg_.PagoPaEmailCC.trimmed();

    // A failed sending returns before the outcome is stored and before the pause, so the position
    // keeps its unsent mark and a later run on the flow takes it again.
    if (!posta.InviaMessaggio(m, p.Denominazione)) return false;
    // A test sending normally leaves no trace on the position; flNoTastoInvia makes it count like
    // a real one.
    if (TestEmail.isEmpty() || flNoTastoInvia) {
        QString riga = u"Invio effettuato il "_s + Seams::now().toString(u"dd/MM/yyyy HH:mm:ss"_s) + u" ->"_s;
        // Lists the addresses really used, after any replacement, so the stored line shows where
        // the mail went.
        for (const auto& a : std::as_const(m.A)) riga += u' ' + a.second;
        RegistraEsitoAvviso(c_, p.IdPagoPaRiga, false, riga);
    }
    pausa();
    return true;
}

// The public entry: checks, sets the run flag and turns any standard exception from esegui into a
// message and false.
bool InvioAvvisi::InviaPubblicaAvvisi(bool Pubblica, bool Test, const SceltaAvvisi& scelta) {
    if (inCorso) {
        Seams::prompt().error(u"Invio o pubblicazione degli avvisi già in corso!"_s);
        return false;
    }
    if (scelta.tipo == SceltaAvvisi::Tipo::Nessuna) {
        Seams::prompt().error(u"Nessuna riga selezionata!"_s);
        return false;
    }
    // Created after the refusals above. If it came earlier, a refused second call would clear the
    // flags of the run still going when its own guard was destroyed.
    Corsa corsa;
    try {
        return esegui(Pubblica, Test, scelta);
    } catch (const std::exception& e) {
        // An exception can leave the loop with the progress display still showing; a massimo of 0
        // hides it.
        if (Progresso) Progresso(0, 0);
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}

// Does the run in three stages: the questions on the mail's content, the choice and confirmation
// of the positions, then the loop. Returning false before the loop means that nothing was sent or
// published.
bool InvioAvvisi::esegui(bool Pubblica, bool Test, const SceltaAvvisi& scelta) {
    // The members outlive a run, so the subject and attachments composed for the previous one must
    // not slip into this one.
    oggetto_.clear();
    altriAllegati_.clear();
    PubblicazioneAvvisi pubblicazione(c_, cfg_, log_);
    pubblicazione.Regole = Regole;
    pubblicazione.flImportaPDsftp = flImportaPDsftp;
    pubblicazione.OPI = OPI;
    pubblicazione.ServerInterno = ServerInterno;
    if (Pubblica && !pubblicazione.Prepara()) return false;

    if (!Pubblica) {
        const Answer a = Seams::prompt().message(
            u"Vuoi modificare le informazioni per l'invio con la posta elettronica?"_s, Buttons::YesNo,
            Icon::Question);
        if (a == Answer::Yes) {
            QString oggetto, corpo = cfg_.PagoPaCorpoEmail;
            QStringList allegati;
            // Closing the compose window, or having none set, gives up the whole run instead of
            // going on with the standard text.
            if (!ComponiEmail || !ComponiEmail(oggetto, corpo, allegati)) return false;
            oggetto_ = oggetto;
            altriAllegati_ = allegati;
            // A blank or unchanged body asks nothing. On a changed one, Cancel ends the run, No
            // goes on with the configured body, and Yes makes the new body the configured one,
            // which InviaEmail then reads from cfg_.
            if (!corpo.trimmed().isEmpty() && corpo != cfg_.PagoPaCorpoEmail) {
                const Answer b = Seams::prompt().message(u"Confermi il testo del messaggio modificato?"_s,
                                                         Buttons::YesNoCancel, Icon::Question);
                if (b == Answer::Cancel) return false;
                if (b == Answer::Yes) {
                    (void)cfg_.Load(true, &c_);
                    // Set after Load, since reading the configuration again afterwards could put
                    // the old body back before it is saved.
                    cfg_.PagoPaCorpoEmail = corpo;
                    if (SalvaConfigurazione)
                        (void)SalvaConfigurazione(cfg_);
                    else
                        (void)cfg_.Save(&c_);
                }
            }
        } else if (flOggettoEmail &&
                   Seams::prompt().message(u"Vuoi inserire l'oggetto dell'email da inviare?"_s,
                                           Buttons::YesNo, Icon::Question) == Answer::Yes) {
            const std::optional<QString> o =
                Seams::prompt().input(u"Inserire l'oggetto dell'email"_s, u"pagoPA"_s);
            if (!o || o->isEmpty()) return false;
            oggetto_ = *o;
        }
    }

    // The notices hold the debtors' data: without a folder given, the work folder
    // is in a new owner-only folder of the system's temporary folder, never one
    // another user or run may have made.
    const QString base = CartellaTemporanea.isEmpty()
                             ? FilePrivati::CreaCartellaTemporanea(QDir::tempPath(), u"AvvisiPagoPA_"_s)
                             : CartellaTemporanea;
    const QString lavoro = QDir(base).filePath(QString::number(scelta.IdPagoPA));
    QDir().mkpath(lavoro);
    // Removed at the end when empty (kept when notices are still in it).
    struct Pulizia {
        QString lavoro, base;
        bool privata;
        // rmdir removes only an empty folder, so leftover notices stay. The inner folder goes
        // first, otherwise the private base would not be empty; a base given by the caller is left
        // alone.
        ~Pulizia() {
            QDir().rmdir(lavoro);
            if (privata) QDir().rmdir(base);
        }
    } pulizia{lavoro, base, CartellaTemporanea.isEmpty()};

    const QString azione = Pubblica ? u"la pubblicazione"_s : u"l'invio"_s;
    QList<long> righe;
    // singola turns off the progress display and the question whether to continue after an error.
    // soloNuove skips positions already sent or published; it is set for a whole flow only, so
    // rows picked by hand are processed again.
    bool singola = false, soloNuove = false;
    QString testEmail;
    switch (scelta.tipo) {
        case SceltaAvvisi::Tipo::Selezione:
            if (!Seams::prompt().yes(u"Confermi "_s + azione + u" ai "_s +
                                     QString::number(scelta.Righe.size()) + u" nominativi selezionati?"_s))
                return false;
            righe = scelta.Righe;
            break;
        case SceltaAvvisi::Tipo::Posizione:
            singola = true;
            // mid on an empty list gives an empty list, so a choice without rows simply has
            // nothing to process.
            righe = scelta.Righe.mid(0, 1);
            if (!Pubblica && Test) {
                const std::optional<QString> t =
                    Seams::prompt().input(u"Inserisci l'indirizzo email di test"_s);
                if (!t || t->trimmed().isEmpty() || !Condivisa::ControllaEmail(*t)) {
                    Seams::prompt().error(u"Email errata o non inserita!"_s);
                    return false;
                }
                testEmail = t->trimmed();
            } else if (!Seams::prompt().yes(
                           Pubblica
                               ? u"Confermi la pubblicazione dell'avviso PagoPA per il singolo debitore "
                                 u"selezionato?"_s
                               : u"Confermi l'invio dell'avviso PagoPA al singolo debitore selezionato?"_s)) {
                return false;
            }
            break;
        case SceltaAvvisi::Tipo::Flusso:
            if (!Seams::prompt().yes(u"Confermi "_s + azione +
                                     u" degli avvisi PagoPA per il flusso selezionato?"_s))
                return false;
            righe = PosizioniFlusso(c_, scelta.IdPagoPA);
            soloNuove = true;
            break;
        case SceltaAvvisi::Tipo::Nessuna:
            return false;
    }

    const int massimo = int(righe.size());
    if (!singola && Progresso) Progresso(0, massimo);
    // Empty until the first debtor without an address turns up. The question is asked once and its
    // answer then serves the rest of the run.
    std::optional<Answer> stampa;
    bool completato = true;
    int fatti = 0;
    for (const long id : std::as_const(righe)) {
        if (interrompi) {
            completato = false;
            break;
        }
        if (!singola && Progresso) Progresso(std::min(++fatti, massimo), massimo);
        PosizioneAvviso p;
        if (!LeggiPosizioneAvviso(c_, id, p)) continue;
        if (soloNuove && (Pubblica ? p.flPubblicato : p.flInviato)) continue;
        if (Pubblica) {
            // Only the Interrompi outcome ends the run; after any other one the loop goes on with
            // the next position.
            if (pubblicazione.Pubblica(p, lavoro, GeneraAvviso) == PubblicazioneAvvisi::Esito::Interrompi) {
                completato = false;
                break;
            }
            continue;
        }
        // The same conditions InviaEmail uses to fill its recipients. They must stay alike, or a
        // position taken as having an address here would be refused there.
        const bool indirizzo =
            (conEmail(cfg_) && !p.email.trimmed().isEmpty()) || (conPec(cfg_) && !p.PEC.trimmed().isEmpty());
        if (!indirizzo && !stampa) {
            stampa = Seams::prompt().message(
                u"Vuoi stampare gli avvisi dei debitori senza indirizzo email/PEC direttamente sulla "
                u"stampante "
                u"predefinita?"_s,
                Buttons::YesNoCancel, Icon::Question);
            if (*stampa == Answer::Cancel) {
                completato = false;
                break;
            }
        }
        const QString file = QDir(lavoro).filePath(u"AvvisoPagoPA_"_s + p.IUV + u".pdf"_s);
        QString motivo;
        // The third argument asks for printing, true only for a debtor without an address after a
        // Yes. A notice that cannot be made is reported and the run goes on with the next
        // position.
        if (!GeneraAvviso || !GeneraAvviso(p, file, !indirizzo && stampa == Answer::Yes, motivo)) {
            Seams::prompt().error(u"Avviso non inviato per il debitore "_s + p.Denominazione + u"!"_s +
                                  (motivo.isEmpty() ? QString() : u"\r\n"_s + motivo));
            continue;
        }
        if (!indirizzo) continue;
        if (!InviaEmail(p, file, {}, testEmail, oggetto_, altriAllegati_) && !singola &&
            Seams::prompt().message(
                u"Si è verificato un errore durante l'invio degli avvisi! Vuoi continuare?"_s, Buttons::YesNo,
                Icon::Warning) == Answer::No) {
            completato = false;
            break;
        }
    }
    if (completato) Seams::prompt().info(u"Invio terminato"_s);
    // Reached after an interrupted loop as well as after a full one.
    pubblicazione.Chiudi();
    if (!singola && Progresso) Progresso(0, 0);
    return completato;
}

}  // namespace PagoPA
