// The received-invoice window's commands around the exchange system and the
// protocol: the references sent back to the web service ("Aggiorna"), the
// protocol registration ("Protocollo": a document-protocol service or the
// external program), the buyer's outcome, the notifications and their view, the
// annotations and the invoice report.

#include "common/db/Db.h"
#include "common/report/Report.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/FiltriInput.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/Grid.h"
#include "comms/claXML.h"
#include "einvoice/ChiamateFatturaPA.h"
#include "einvoice/ProtocolloFPA.h"
#include "einvoice/claFPA_WS.h"
#include "einvoice_window/Annotazioni.h"
#include "einvoice_window/TestoCella.h"
#include "einvoice_window/frmFPA.h"
#include "einvoice_window/widgets/ProtocolloAutomatico.h"
#include "einvoice_window/widgets/StampaFatturaPA.h"
#include "shell/claAbilitazioni.h"
#include "ui_frmFPA.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <exception>

using namespace Qt::StringLiterals;
using TabelleFattura::kDocumento;
using TabelleFattura::kEsiti;

namespace {

// Shown when righeInSospeso reports edits still uncommitted: Aggiorna and CaricaEsiti both stop
// with it before they change the record or the rows.
const QString kSistemare =
    u"Occorre sistemare le segnalazioni di errore prima di procedere con la conferma!"_s;
const QString kRiferimentiNonRiusciti = u"Attenzione, aggiornamento riferimenti contabili non riuscito!"_s;
const QString kNonCaricata = u"Fattura PA non caricata!"_s;

// Last stop for exceptions in the commands: the catch blocks turn them into a message here, so
// they do not travel on into Qt's signal delivery.
void erroreImprevisto(const std::exception& e) {
    Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
}

// A question whose preselected answer is No.
bool siConNo(const QString& domanda) {
    // The last argument preselects No, so that pressing Enter by habit changes nothing; any answer
    // other than Yes counts as No.
    return Seams::prompt().message(domanda, Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes;
}

// The web-service client on the transmission's account, activated; null when
// the activation failed (the client has said why).
std::unique_ptr<claFPA_WS> servizioAttivo(const claFPA& f) {
    // The account goes in before AttivaWebService, which has to run with it. The caller owns the
    // client returned and lets it go after its one use, so nothing stays activated in the window
    // between two commands.
    auto ws = std::make_unique<claFPA_WS>();
    ws->FpaWsCliente = f.FpaWsCliente;
    ws->FpaWsPwdS = f.FpaWsPwdS;
    if (!ws->AttivaWebService()) return nullptr;
    return ws;
}

}  // namespace

// --- set-up of the commands' parts ----------------------------------------------------------

void frmFPA::impostaComandi() {
    // Inside the class the bare name ProtocolloAutomatico is the method below, so the leading ::
    // is needed to reach the type. The callback set next is how a number given later by the
    // external program comes back into the grid.
    protocollo_ = std::make_unique<::ProtocolloAutomatico>(this);
    protocollo_->AggiornaRiferimenti = [this](const QString& n, const QDate& d) { aggiornaProtocollo(n, d); };
    // The drop-down items of "SchedaFPA" and "Notifica".
    const auto tendina = [this](const QString& chiave, std::initializer_list<QAction*> voci) {
        // A toolbar without this button is accepted: its items then get neither a menu nor a
        // connection.
        QAction* a = Globale::Pulsante(ui_->Toolbar, chiave);
        if (!a) return;
        auto* menu = new QMenu(this);
        for (QAction* v : voci) {
            menu->addAction(v);
            // The item's object name is the key menuClick branches on, so renaming an action in
            // the form means changing menuClick and eDaTendina too.
            connect(v, &QAction::triggered, this, [this, v] { menuClick(v->objectName()); });
        }
        a->setMenu(menu);
        // MenuButtonPopup keeps the button's own click as a command of its own and opens the menu
        // from the arrow beside it.
        if (auto* b = qobject_cast<QToolButton*>(ui_->Toolbar->widgetForAction(a)))
            b->setPopupMode(QToolButton::MenuButtonPopup);
    };
    tendina(u"SchedaFPA"_s, {ui_->Report});
    tendina(u"Notifica"_s, {ui_->Accettazione, ui_->Rifiuto});

    // The annotations box, when the e-invoicing options ask for it.
    ui_->txtAnnotazioni->setVisible(false);
    // The option is looked for as a piece of the configuration text, not as a whole field. The
    // call with false acts like a loss of focus on the still empty box and so puts the placeholder
    // in; the event filter is installed after it.
    if (Globale::Abilitazioni().FatturaPA_Cfg().contains(u"Annotazioni"_s)) {
        ui_->txtAnnotazioni->setVisible(true);
        ui_->txtAnnotazioni->setProperty("Tag", u"OK"_s);
        txtAnnotazioni_Focus(false);
        ui_->txtAnnotazioni->installEventFilter(this);
    }
}

// Tells the keys of the drop-down items from those of the toolbar buttons. The three names are the
// ones menuClick handles and have to stay in step with it.
bool frmFPA::eDaTendina(const QString& chiave) {
    return chiave == u"Report"_s || chiave == u"Accettazione"_s || chiave == u"Rifiuto"_s;
}

// Runs a drop-down item by its object name. The results are dropped because the methods called
// show their own messages; an unknown key does nothing.
void frmFPA::menuClick(const QString& chiave) {
    try {
        if (chiave == u"Report"_s) {
            // StampaReport takes the PDF path by reference, so an empty variable is handed over
            // and its content is not used afterwards.
            QString pdf;
            (void)StampaReport(false, 0, pdf);
        } else if (chiave == u"Accettazione"_s || chiave == u"Rifiuto"_s) {
            (void)NotificaEsito(chiave == u"Accettazione"_s);
        }
    } catch (const std::exception& e) {
        erroreImprevisto(e);
    }
}

// Pending edits committed; true when some stay uncommitted (a row check refused them).
bool frmFPA::righeInSospeso() {
    // commitEditor comes first so that a cell still being typed in reaches the buffer before
    // updateAll writes it. Both tests are needed: updateAll may report a refusal, and hasChanges
    // catches rows left pending even when it does not.
    GridBuffer& b = ui_->dbgFPA->model().buffer();
    (void)ui_->dbgFPA->commitEditor();
    return !b.updateAll() || b.hasChanges();
}

// --- references sent back ------------------------------------------------------------------

bool frmFPA::inviaRiferimenti() {
    // Only an invoice listed by the web service has references kept there.
    if (!fpa_->flFatturaPA_WS) return true;
    // A failed activation and a refused SetProtocollo both come out as false; Aggiorna and
    // Protocollo put their own message on it. What is sent is the record in fpa_, so callers fill
    // it first.
    const std::unique_ptr<claFPA_WS> ws = servizioAttivo(*fpa_);
    return ws && ws->SetProtocollo(fpa_->FatturaPA_Passiva);
}

// Copies the references of each confirmed document into the invoice record and sends the record to
// the service. Returns false as soon as a check or a sending fails, true when the loop gets to its
// end, even if the user declined every question.
bool frmFPA::Aggiorna() {
    if (!fpa_) return false;
    if (righeInSospeso()) {
        // Edits a row check refused are no update done.
        Seams::prompt().error(kSistemare);
        return false;
    }
    // A reference, not a copy: what is written here stays in fpa_ even when the sending fails. One
    // record serves all the documents, so with two confirmed documents the registration of the
    // second replaces that of the first, after the first has been sent.
    claFPAPAssiva& rec = fpa_->FatturaPA_Passiva;
    for (auto& pd : fpa_->Documenti) {
        const claFPADocumento& d = *pd;
        const bool senzaNumReg = d.NumReg.trimmed().isEmpty();
        // A document is empty when number and date are missing for both protocol and registration;
        // one of the four is enough to go on.
        if (d.IN_NumProt.trimmed().isEmpty() && !d.IN_DataProt.isValid() && senzaNumReg &&
            !d.DataReg.isValid()) {
            // In the economico case an empty document is passed over; otherwise it ends the
            // command. With three documents and the second one empty, the first has already been
            // sent and the third is not reached.
            if (economico()) continue;
            Seams::prompt().error(u"Non sono stati inseriti dati per l'aggiornamento della registrazione!"_s);
            return false;
        }
        // The registration number decides the wording: without it the question speaks of the
        // protocol. A No goes on to the next document without touching the record.
        if (!Seams::prompt().yes(u"Vuoi aggiornare i riferimenti "_s +
                                 (senzaNumReg ? u"del protocollo"_s : u"della registrazione contabile"_s) +
                                 u" per la conservazione sostitutiva?"_s))
            continue;
        // The registration data follow the document without a further question, while a protocol
        // number already in the record is replaced after a confirmation. With "12" in the record
        // and "15" in the document the user is asked, and No keeps "12"; an empty record takes
        // "15" at once.
        rec.NumReg = d.NumReg;
        rec.DataReg = d.DataReg;
        if (rec.NumProt.isEmpty())
            rec.NumProt = d.IN_NumProt;
        else if (rec.NumProt != d.IN_NumProt && siConNo(u"Vuoi aggiornare il numero di protocollo?"_s))
            rec.NumProt = d.IN_NumProt;
        // Same rule for the date, except that a document without a valid date leaves the record's
        // date alone and asks nothing.
        if (!rec.DataProt.isValid()) {
            if (d.IN_DataProt.isValid()) rec.DataProt = d.IN_DataProt;
        } else if (d.IN_DataProt.isValid() && d.IN_DataProt != rec.DataProt &&
                   siConNo(u"Vuoi aggiornare la data del protocollo?"_s)) {
            rec.DataProt = d.IN_DataProt;
        }
        // A failed sending ends the loop: documents after this one are neither asked about nor
        // sent.
        if (!inviaRiferimenti()) {
            Seams::prompt().error(kRiferimentiNonRiusciti);
            return false;
        }
    }
    return true;
}

// --- protocol -----------------------------------------------------------------------------------

bool frmFPA::Protocollo() {
    // Gets a protocol number from the configured service, writes it in the grid row and in the
    // invoice record, then sends it back to the web service. True does not prove that a number was
    // given; ProtocollaStampa therefore looks at the record's NumProt afterwards.
    if (!fpa_) return false;
    claAbilitazioni& a = Globale::Abilitazioni();
    enum class Servizio { Datagraph, Sistematica, Maggioli };
    Servizio s;
    // The first service configured wins, in the order Datagraph, Sistematica, Maggioli; the
    // external program is the choice when none of the three is set.
    if (!a.DatagraphWS().isEmpty())
        s = Servizio::Datagraph;
    else if (!a.SistematicaWS().isEmpty())
        s = Servizio::Sistematica;
    else if (!a.MaggioliWS().isEmpty())
        s = Servizio::Maggioli;
    else {
        // The external program may answer later through aggiornaProtocollo, so true here means
        // handed on and the record has no new number yet.
        ProtocolloAutomatico();
        return true;
    }
    // 1.
    if (!flOperazioniMultiple && !siConNo(u"Confermi la protocollazione della fattura PA?"_s)) return false;
    // 2.
    QString numero, indirizzo;
    QDate data;
    bool ok = false;
    {
        // The inner block limits the wait object to the service call, so it is gone before a later
        // message waits for the user.
        Clessidra attesa;
        ok = s == Servizio::Datagraph     ? Globale::ProtocollaDatagraph(*fpa_, numero, data)
             : s == Servizio::Sistematica ? Globale::ProtocollaSistematica(*fpa_, numero, data, indirizzo)
                                          : Globale::ProtocollaMaggioli(*fpa_, numero, data);
    }
    // No number means nothing to write: the button stays as it was and the record is not touched.
    if (!ok || numero.trimmed().isEmpty()) return true;
    // 3.
    mostraPulsante(u"Protocollo"_s, false);
    // Sistematica is the one service that also fills indirizzo; it replaces whatever text the
    // annotations box held.
    if (s == Servizio::Sistematica) ui_->txtAnnotazioni->setPlainText(indirizzo);
    // 4.
    GridBuffer& b = ui_->dbgFPA->model().buffer();
    if (b.topRowCount() > 0) {
        GridRow doc = b.topRow(0);
        bool numerico = false;
        const qint64 n = numero.trimmed().toLongLong(&numerico);
        // A Datagraph number is padded with zeros to seven digits when it is all numeric: 123
        // becomes 0000123, while 12345678 stays whole. Other answers, such as 12/A, go in as they
        // are.
        doc.setValue(u"IN_NumProt"_s,
                     s == Servizio::Datagraph && numerico ? u"%1"_s.arg(n, 7, 10, QChar(u'0')) : numero);
        // An invalid date empties the cell, so that an older date does not stay beside the new
        // number.
        doc.setValue(u"IN_DataProt"_s, data.isValid() ? QVariant(data) : QVariant());
        (void)b.updateRow(doc);
    }
    claFPAPAssiva& rec = fpa_->FatturaPA_Passiva;
    // The record takes the number as the service gave it, without the padding of the grid cell. It
    // has to be filled before inviaRiferimenti, which sends this record.
    rec.NumProt = numero;
    rec.DataProt = data;
    // 5.
    if (inviaRiferimenti()) return true;
    // By now the number is already in the row and in the record: the message and the false concern
    // the sending back. In a batch the false makes ProtocollaStampa stop.
    Seams::prompt().error(s == Servizio::Maggioli
                              ? u"Attenzione, aggiornamento protocollo/riferimenti contabili non riuscito!"_s
                              : kRiferimentiNonRiusciti);
    return false;
}

void frmFPA::ProtocolloAutomatico() {
    try {
        // Consegna hands over the invoice file. No value means nothing more to do here; with 0 the
        // "Aggiorna" button appears, provided the invoice came from the web service and its
        // archiving state is "0".
        const std::optional<int> r = protocollo_->Consegna(PathName);
        if (!r) return;
        if (*r == 0 && fpa_ && fpa_->flFatturaPA_WS && fpa_->FatturaPA_Passiva.StatoArchiviazione == u"0"_s)
            mostraPulsante(u"Aggiorna"_s, true);
    } catch (const std::exception& e) {
        erroreImprevisto(e);
    }
}

// The external program's answer: the first document row takes the number and,
// when given, the date; the row is written by the grid's next update.
void frmFPA::aggiornaProtocollo(const QString& numero, const QDate& data) {
    GridBuffer& b = ui_->dbgFPA->model().buffer();
    // With no document row there is nowhere to put the answer, and it is dropped.
    if (b.topRowCount() == 0) return;
    GridRow doc = b.topRow(0);
    doc.setValue(u"IN_NumProt"_s, numero);
    // Without a valid date the date already in the row stays, whereas Protocollo empties it.
    if (data.isValid()) doc.setValue(u"IN_DataProt"_s, data);
}

// Shows the "Protocollo" button when the first document has no protocol number and some means of
// giving one exists, a service or the external program.
void frmFPA::DisponiControlli() {
    try {
        // Starts as true, so a window with no invoice or no documents counts as not protocolled.
        // Item counts from 1: Item(1) is the first document.
        bool senzaProtocollo = true;
        if (fpa_ && fpa_->Documenti.Count() > 0)
            senzaProtocollo = fpa_->Documenti.Item(1).IN_NumProt.trimmed().isEmpty();
        bool servizio = false;
        if (senzaProtocollo) {
            claAbilitazioni& a = Globale::Abilitazioni();
            // protocollo_ is tested before use because it is null until impostaComandi has run.
            servizio = !a.DatagraphWS().isEmpty() || !a.SistematicaWS().isEmpty() ||
                       !a.MaggioliWS().isEmpty() || (protocollo_ && protocollo_->ProgrammaAttivo());
        }
        mostraPulsante(u"Protocollo"_s, senzaProtocollo && servizio);
    } catch (const std::exception&) {
        // Each step passes over its own failure.
    }
}

// --- buyer outcome and notifications -------------------------------------------------------

bool frmFPA::NotificaEsito(bool Accettazione) {
    // Sends or creates the buyer's outcome. An invoice from the web service goes through the queue
    // of calls; for the others a notification is created from a metadata file the user picks.
    if (!fpa_ || fpa_->IDFatturaPA.isEmpty()) {
        Seams::prompt().error(kNonCaricata);
        return false;
    }
    // EC01 and EC02 are the exchange system's codes for acceptance and refusal. Acceptance goes
    // out with an empty reason.
    QString esito = u"EC01"_s, motivo;
    if (!Accettazione) {
        // A cancelled input becomes an empty text and so ends like a blank reason: a refusal does
        // not leave without one.
        motivo = Seams::prompt().input(u"Inserire il motivo del rifiuto"_s).value_or(QString());
        if (motivo.trimmed().isEmpty()) {
            Seams::prompt().error(u"Occorre inseire il motivo del rifiuto!"_s);
            return false;
        }
        esito = u"EC02"_s;
    }
    if (fpa_->flFatturaPA_WS) {
        if (!Seams::prompt().yes(u"Confermi l'invio della notifica di "_s +
                                 (Accettazione ? u"accettazione"_s : u"rifiuto"_s) + u"?"_s))
            return false;
        // Through the queue of calls: written, then made with no transaction open;
        // a program stopped during the call leaves it in the list to be checked.
        const std::vector<Chiamate::Esito> esiti = Chiamate::InviaEsitoCommittente(
            Globale::ConnessioneEnte(), fpa_->FatturaPA_Passiva, esito, motivo);
        // One invoice is sent, so the first outcome is the one looked at. The button is hidden
        // after a call carried out, which keeps the same notification from being sent again from
        // here.
        if (!esiti.empty() && esiti.front().stato == Chiamate::Stato::Eseguita) {
            mostraPulsante(u"Notifica"_s, false);
            return true;
        }
        // An empty list has no error text to add, so front() is read after the test for it.
        Seams::prompt().error(u"Errore durante l'invio della notifica!"_s +
                              (esiti.empty() ? QString() : u"\r\n"_s + esiti.front().errore));
        return false;
    }
    try {
        const QString id = fpa_->IDFatturaPA;
        // The invoice's identifier narrows the choice to its own metadata: for ABC_1 the dialog
        // offers ABC_1_MT_*.xml. Closing it without a choice returns false with no message.
        const std::optional<QString> file =
            Seams::files().openFile(u"Apri il file dei Metadati"_s, QString(),
                                    u"Fattura PA Metadati ("_s + id + u"_MT_*.xml "_s + id + u"_MT_*.XML)"_s);
        if (!file || file->isEmpty()) return false;
        if (fpa_->EsitoFPA(*file, esito, motivo)) return true;
        Seams::prompt().error(u"Errore imprevisto durante la creazione della notifica!"_s);
    } catch (const std::exception& e) {
        erroreImprevisto(e);
    }
    return false;
}

bool frmFPA::CaricaEsiti() {
    if (!fpa_ || fpa_->IDFatturaPA.isEmpty()) {
        Seams::prompt().error(kNonCaricata);
        return false;
    }
    // Outcomes are fetched from the web service; for an invoice from elsewhere there is nothing to
    // fetch, and that is no failure.
    if (!fpa_->flFatturaPA_WS) return true;
    try {
        const std::unique_ptr<claFPA_WS> ws = servizioAttivo(*fpa_);
        if (!ws) return false;
        const claFPAPAssiva& rec = fpa_->FatturaPA_Passiva;
        FatturaScaricataWS scaricata;
        // IdSdi is held as a whole number and passed as a double, which is exact up to 2^53.
        if (!ws->GetFattura2(double(rec.IdSdi), rec.CodiceUfficio, scaricata, false)) {
            Seams::prompt().error(u"Errore durante il caricamento degli esiti!"_s);
            return false;
        }
        GridBuffer& b = ui_->dbgFPA->model().buffer();
        if (b.topRowCount() == 0) return false;
        // Pending edits are settled before the outcome rows are replaced and b.requery() reads the
        // grid again.
        if (righeInSospeso()) {
            Seams::prompt().error(kSistemare);
            return false;
        }
        // The active row may be an outcome or another child row, so the loop climbs to its
        // document. With no document found, the first row of the grid gives the ProgressivoInvio.
        GridRow attiva = ui_->dbgFPA->activeRow();
        while (attiva.isValid() && attiva.band() != kDocumento) attiva = attiva.parent();
        const QString invio =
            TestoCella((attiva.isValid() ? attiva : b.topRow(0)).value(u"ProgressivoInvio"_s));
        // The band's rows are work rows: replaced whole, in one transaction.
        db::Connection& c = Globale::ConnessioneEnte();
        {
            db::Transaction t(c);
            // Old rows go out and new ones come in before a single commit, so repeating the
            // command does not double the outcomes. Identifier and file name are cut to 200
            // characters, and a missing date is bound as a null of date-time type.
            c.exec(u"DELETE FROM TmpEsiti WHERE ProgressivoInvio = ?"_s, {invio});
            for (const EsitoRicevutoWS& e : scaricata.Fattura.Esiti)
                c.exec(
                    u"INSERT INTO TmpEsiti (ProgressivoInvio, IdEsito, TipoEsito, DataEsito, ContenutoEsito, "
                    u"NomeFile) VALUES (?, ?, ?, ?, ?, ?)"_s,
                    {invio, e.IdEsito.left(200), e.TipoEsito,
                     e.DataEsito.isValid() ? QVariant(e.DataEsito)
                                           : QVariant(QMetaType::fromType<QDateTime>()),
                     e.Testo, e.NomeFile.left(200)});
            t.commit();
        }
        // The grid is read again after the commit so that it sees the new rows. The document is
        // then looked up by its ProgressivoInvio instead of through the row held from before the
        // reload.
        b.requery();
        mostraColonna(kEsiti, u"NomeFile"_s, true);
        AggiornaRighe();
        // The band shown, on its first row.
        for (GridRow doc : b.topRows()) {
            if (TestoCella(doc.value(u"ProgressivoInvio"_s)) != invio) continue;
            ui_->dbgFPA->expand(doc);
            const QVector<GridRow> esiti = doc.children(kEsiti);
            if (!esiti.isEmpty()) ui_->dbgFPA->setActiveCell(esiti.first());
        }
        return true;
    } catch (const std::exception& e) {
        erroreImprevisto(e);
        return false;
    }
}

// Finds the notification type between two underscores of the file name and gives its style sheet:
// ABC_1_MC_001.xml contains _MC_ and gives MC_v1.0.xsl. If more than one type matches, the later
// one in the list wins; with none the result is empty.
QString frmFPA::FoglioNotifica(const QString& nomeFile) {
    static const char16_t* const tipi[] = {u"MT", u"NS", u"RC", u"MC", u"SE", u"NE", u"DT", u"EC"};
    QString foglio;
    for (const char16_t* t : tipi) {
        const QString tipo = QString::fromUtf16(t);
        if (nomeFile.contains(u'_' + tipo + u'_')) foglio = tipo + u"_v1.0.xsl"_s;
    }
    return foglio;
}

void frmFPA::VisualizzaNotifica() {
    try {
        const GridRow r = ui_->dbgFPA->activeRow();
        // Works on an outcome row; on any other band the command does nothing.
        if (!r.isValid() || r.band() != kEsiti || !fpa_) return;
        const std::unique_ptr<claFPA_WS> ws = servizioAttivo(*fpa_);
        if (!ws) {
            Seams::prompt().error(u"Errore nella inizializzazione del WebServerice!"_s);
            return;
        }
        const claFPAPAssiva& rec = fpa_->FatturaPA_Passiva;
        QByteArray dati;
        if (!ws->GetEsito(double(rec.IdSdi), rec.CodiceUfficio, TestoCella(r.value(u"IdEsito"_s)).trimmed(),
                          dati))
            return;
        if (dati.isEmpty()) return;
        // The name comes from the service: kept to a plain file name, in a folder
        // of this window's own.
        const QString nome = TestoCella(r.value(u"NomeFile"_s));
        const QString locale = Condivisa::FiltraCaratteri(QFileInfo(nome).fileName(), u"FN"_s);
        // After the filtering an empty name, "." or ".." would stand for a folder and not for a
        // file, so there is nothing to write.
        if (locale.isEmpty() || locale == u"."_s || locale == u".."_s) return;
        // Made on the first notification viewed and used again for the next ones of this window.
        if (cartellaNotifiche_.isEmpty())
            cartellaNotifiche_ = FilePrivati::CreaCartellaTemporanea(QDir::tempPath(), u"notifiche-"_s);
        const QString file = cartellaNotifiche_ + u'/' + locale;
        FilePrivati::ScriviFile(file, dati);
        const QString pagina = file + u".htm"_s;
        const QString foglio = FoglioNotifica(nome);
        // PercorsoFileStampa takes name and extension apart, so the last four characters are cut:
        // MC_v1.0.xsl is passed as MC_v1.0 and .xsl. An empty path leads to the warning without
        // trying the transformation.
        const QString xsl =
            foglio.isEmpty() ? QString() : Globale::PercorsoFileStampa(foglio.chopped(4), u".xsl"_s);
        if (xsl.isEmpty() || !claXML().Transformation(file, xsl, pagina))
            Seams::prompt().warning(u"Attenzione, creazione della visualizzazione non riuscita!"_s);
        (void)Seams::desktop().open(pagina);
    } catch (const std::exception& e) {
        erroreImprevisto(e);
    }
}

// --- annotations and report ----------------------------------------------------------------

void frmFPA::txtAnnotazioni_Focus(bool entrata) {
    // Swaps the placeholder for an empty box on entry and puts it back, in italics, when the box
    // is left blank. Text typed by the user keeps its font, since that case returns before
    // setFont.
    QPlainTextEdit* box = ui_->txtAnnotazioni;
    QFont f = box->font();
    if (entrata) {
        if (box->toPlainText().trimmed() == Annotazioni::kSegnaposto) box->clear();
        f.setItalic(false);
    } else if (box->toPlainText().trimmed().isEmpty()) {
        box->setPlainText(Annotazioni::kSegnaposto);
        f.setItalic(true);
    } else {
        return;
    }
    box->setFont(f);
}

// With modo 0 the annotations are read into the window, with any other value they are written to
// the file. The file is found from the passive-invoice folder and the invoice's identifier.
bool frmFPA::FileAnnotazioni(int modo) {
    if (!fpa_) return false;
    try {
        const QString file = Annotazioni::Percorso(fpa_->PathPassive(), fpa_->IDFatturaPA);
        QPlainTextEdit* box = ui_->txtAnnotazioni;
        if (modo == 0) {
            QFont f = box->font();
            if (const std::optional<Annotazioni::Lette> l = Annotazioni::Leggi(file)) {
                // The description is replaced when the file holds one, and its background is made
                // slightly darker than the annotations box so that the replaced text can be told
                // apart.
                if (l->descrizione) {
                    ui_->txtDescrizione->setText(*l->descrizione);
                    QPalette p = ui_->txtDescrizione->palette();
                    p.setColor(QPalette::Base, box->palette().color(QPalette::Base).darker(110));
                    ui_->txtDescrizione->setPalette(p);
                }
                box->setPlainText(l->testo);
                f.setItalic(false);
                box->setFont(f);
            } else if (flEnteAnnotazioni_) {
                // With no annotations read, the institution's template is proposed if its option
                // is on; otherwise the box is left as it is.
                box->setPlainText(Annotazioni::Modello());
                f.setItalic(false);
                box->setFont(f);
                box->setMinimumHeight(110);
            }
            return true;
        }
        Annotazioni::Scrivi(file, box->toPlainText(), ui_->txtDescrizione->text(),
                            ui_->txtDescrizione->property("Tag").toString());
        return true;
    } catch (const std::exception& e) {
        erroreImprevisto(e);
        return false;
    }
}

bool frmFPA::StampaReport(bool Stampa, int NumeroCopie, QString& ExportPDF) {
    if (!fpa_) return false;
    try {
        Clessidra attesa;
        GridBuffer& b = ui_->dbgFPA->model().buffer();
        if (b.topRowCount() > 0) {
            // The placeholder is no annotation: it is turned into an empty text so that it is not
            // printed as a note.
            const QString note = ui_->txtAnnotazioni->toPlainText() == Annotazioni::kSegnaposto
                                     ? QString()
                                     : ui_->txtAnnotazioni->toPlainText();
            const Annotazioni::CampiReport c =
                Annotazioni::PerReport(note, ui_->txtDescrizione->text(), flEnteAnnotazioni_);
            GridRow doc = b.topRow(0);
            doc.setValue(u"Nota"_s, c.Nota);
            // The separate fields are filled under the institution's option; without it the note
            // alone goes to the row.
            if (flEnteAnnotazioni_) {
                doc.setValue(u"DescrizioneBis"_s, c.DescrizioneBis);
                doc.setValue(u"Area"_s, c.Area);
                doc.setValue(u"Capitolo"_s, c.Capitolo);
                doc.setValue(u"Pagamento"_s, c.Pagamento);
                doc.setValue(u"DataPagamento"_s, c.DataPagamento);
                doc.setValue(u"Commissioni"_s, c.Commissioni);
            }
            // The report's own fields: no row check concerns them.
            flDatiReg_ = true;
            // flDatiReg_ has to be true for this write alone. It is lowered straight after it and
            // again in the catch below; left raised, it would carry the exemption over to the
            // user's own edits.
            const bool scritta = b.updateRow(doc);
            flDatiReg_ = false;
            if (!scritta) return false;
        }
        return StampaFatturaPA::StampaReport(*fpa_, Stampa, qint16(NumeroCopie), ExportPDF, this);
    } catch (const std::exception& e) {
        flDatiReg_ = false;
        erroreImprevisto(e);
        return false;
    }
}
