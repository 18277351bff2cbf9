/*
 * Opens the single PagoPA window and drives the unattended run over the catalogue's entities. The
 * run works through the shared RunState: for each entity it sets the current one, opens it, logs a
 * line and, where enabled, lets a new engine do its steps. Log text gathers in one string that is
 * emptied only once written. The unattended prompt must be in place before the run starts.
 */
#include "pagopa_window/widgets/ServiziPagoPAFinestra.h"

#include "body/ApriAzienda.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/InvioEmail.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/Settings.h"
#include "comms/Condivisa.h"
#include "pagopa/MotorePagoPA.h"
#include "pagopa/widgets/ApriAnagraficaEnte.h"
#include "pagopa_window/frmPagoPA.h"
#include "shell/TmpZRV.h"
#include "shell/claAbilitazioni.h"

#include <QFile>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QPointer<frmPagoPA>& finestra() {
    // The QPointer turns null by itself when the window is destroyed, so no closing code has to
    // reset it.
    static QPointer<frmPagoPA> f;
    return f;
}

QVector<PagoPA::EnteCatalogo> entiDelCatalogo() {
    QVector<PagoPA::EnteCatalogo> out;
    db::Connection* cat = Globale::Run().cnDitte.get();
    // Without a catalogue connection the list is empty and the run has no entity to work on.
    if (!cat) return out;
    db::Query q = cat->query(u"SELECT Codice, Descrizione FROM Aziende ORDER BY Codice"_s);
    while (q.next()) out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

}  // namespace

namespace PagoPA {

QString PercorsoLogAutomatici() {
    return Impostazioni::cartellaDati() + u"AggiornamentiAutomaticiLog.txt"_s;
}

void ScriviLogAutomatici(QString& testo) {
    QFile f(PercorsoLogAutomatici());
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    f.write((testo + u'\n').toUtf8());
    testo.clear();
}

// The year and the FENDRI switch are looked for anywhere in the joined arguments. The heading
// waits in testo and reaches the file with the first write, so it is missing when every entity
// fails to open.
void CicloAutomatico::Esegui(const QStringList& argomenti) {
    RunState& r = Globale::Run();
    const QString riga = argomenti.join(u' ');
    // 1-2.
    r.AnnoCorrente = Seams::today().year();
    const qsizetype anno = riga.indexOf(u"Anno="_s);
    if (anno >= 0) {
        bool ok = false;
        // Reads exactly the four characters after "Anno=": "Anno=2024" gives 2024, while "Anno=24
        // FENDRI" reads "24 F", which is no number, and today's year stays.
        const int a = riga.mid(anno + 5, 4).toInt(&ok);
        if (ok && a > 0) r.AnnoCorrente = a;
    }
    r.AnnoCorrenteTesto = QString::number(r.AnnoCorrente);
    const bool fendri = riga.contains(u"FENDRI"_s);
    // 3-4.
    QString testo =
        u"Aggiornamenti automatici del "_s + Seams::now().toString(u"dd/MM/yyyy hh:mm:ss"_s) + u"\r\n\r\n"_s;
    // Needed only when the entities come from the default catalogue; a caller that supplies Enti
    // skips it. On failure the run ends with nothing logged.
    if (!Enti && !Globale::CreaTmpZRV()) return;
    const QVector<EnteCatalogo> enti = Enti ? Enti() : entiDelCatalogo();
    // 5.
    for (const EnteCatalogo& e : enti) {
        const QString codice = QString::number(e.Codice);
        // The try stands inside the loop so that an exception ends the work of one entity only:
        // its message goes to the log and the next entity follows.
        try {
            r.AziendaCorrente = e.Codice;
            const bool aperta = ApriEnte ? ApriEnte(e.Codice) : Globale::ApriAzienda(e.Codice);
            if (!aperta) {
                Globale::ScriviErrorLog(
                    u"Errore durante l'apertura dell'ente "_s + codice + u" - "_s + e.Descrizione,
                    Impostazioni::leggi(Condivisa::kSezioneAssistenza, Condivisa::kChiaveAssistenza)
                        .toString()
                        .trimmed(),
                    u"Aggiornamenti automatici Versamo"_s);
                continue;
            }
            if (fendri) {
                // The service account in place of the body's, in memory only.
                const AccountEmail a = InviiEmail::AccountAutomatici();
                claEnte& ente = Globale::Ente();
                ente.SmtpMittente = ente.SmtpUser = a.Mittente;
                ente.SmtpServer = a.Server;
                ente.SmtpPassword = a.Password;
                ente.SmtpPorta = 465;
                ente.SmtpSSL = true;
            }
            testo += Seams::now().toString(u"dd/MM/yy hh:mm"_s) +
                     u" - Aggiornamenti automatici per l'ente "_s + codice + u" - "_s + e.Descrizione +
                     u"\r\n"_s;
            // Written before the engine starts, so the entity's line is in the file however its
            // steps end.
            ScriviLogAutomatici(testo);
            if (!claAbilitazioni().AggiornamentiAutomatici().contains(u"Versamo"_s)) {
                // The text is normally empty by now, so this leaves a blank line after the entity;
                // if the write above failed, it is tried again.
                ScriviLogAutomatici(testo);
                continue;
            }
            r.AziendaCorrenteTesto = codice;
            r.FlAutomatici = true;
            // A new engine for each entity, so no state passes from one to the next.
            MotorePagoPA m;
            Globale::PreparaFinestraPagoPA(m);
            // Cleared after the preparation, so the log receives only the lines of the steps
            // below.
            m.Log.LogAggiornamenti.clear();
            m.AggiornamentiAutomatici(fendri);
            testo += m.Log.LogAggiornamenti + u"\r\n"_s;
        } catch (const std::exception& ex) {
            testo += u"\r\nErrore : "_s + QString::fromUtf8(ex.what());
        }
        ScriviLogAutomatici(testo);
    }
}

}  // namespace PagoPA

void ServiziPagoPAFinestra::AggiornamentiAutomatici(const QStringList& argomenti) {
    // Nobody is at the screen: a question that slips through takes its default
    // and is written to the error log, never shown.
    Seams::setPrompt(std::make_unique<UnattendedPrompt>(
        UnattendedPrompt::Policy::DefaultButton,
        [](const QString& riga) { Globale::ScriviErrorLog(u"Aggiornamenti automatici: "_s + riga); }));
    // Set before the cycle, so it already holds while the first entity is opened.
    Globale::Run().FlAutomatici = true;
    PagoPA::CicloAutomatico().Esegui(argomenti);
}

void ServiziPagoPAFinestra::ImpostaPagoPA() {
    // Without a fiscal code the entity's record is opened first.
    if (Globale::Ente().CodFisc.trimmed().isEmpty()) ApriAnagraficaEnte();
    QPointer<frmPagoPA>& f = finestra();
    if (!f) {
        f = new frmPagoPA;
        // Closing destroys the window, which empties the QPointer, and the next call creates
        // another.
        f->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Done at each call, also for a window already open, so that it follows the current entity and
    // year.
    Globale::PreparaFinestraPagoPA(f->motore());
    f->ImpostazioniIniziali();
    f->show();
}

frmPagoPA* FinestraPagoPA() {
    return finestra().data();
}

void RegistraServiziPagoPAFinestra() {
    Servizi::registra<ServiziPagoPA>(std::make_shared<ServiziPagoPAFinestra>());
}
