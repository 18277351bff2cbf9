/*
 * Drives the window that updates the databases of a server installation. Carica picks the source
 * of the definitions, a patch folder or the ones built into the program, then ControllaConnessione
 * reads the server settings, keeps server, user and password in the window and opens those
 * definitions. EseguiAggiornamento depends on both steps: it copies that state into an
 * AggiornamentoServer and runs it. Settings are read under a global program name, so reading them
 * means switching to this window's name and putting the former one back. riepilogo_ is shared by
 * the text box, the run and the saved log.
 */
#include "updater/frmMainSQL.h"

#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/Versione.h"
#include "shell/Connessioni.h"
#include "shell/CustodiaPassword.h"
#include "shell/frmOpzioni.h"
#include "updater/Definizioni.h"
#include "updater/PatchList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace AggiornatoreSQL {

frmMain::frmMain(const QString& nomeImpostazioni, QWidget* parent)
    : FinestraAggiornamento(QStringLiteral("frmMain"), QStringLiteral("blue"), parent),
      nomeImpostazioni_(nomeImpostazioni.trimmed()) {
    // A name that is blank after the trim falls back here, so the settings switches further down
    // have a name to work with.
    if (nomeImpostazioni_.isEmpty()) nomeImpostazioni_ = QStringLiteral("AggZRV-SQL");
    cartella = QCoreApplication::applicationDirPath();
    nomeProgramma = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    setWindowTitle(QStringLiteral("Aggiornamento Database Sorvane"));

    QMenu* mnuFile = CreaMenuFile();
    mnuFileAggiorna = mnuFile->addAction(QStringLiteral("&Aggiorna"));
    mnuConnessione = mnuFile->addAction(QStringLiteral("&Connessione"));
    mnuFileEsci = AggiungiEsci(mnuFile);

    lblSQLServer = new QLabel(this);
    QFont b = lblSQLServer->font();
    b.setBold(true);
    lblSQLServer->setFont(b);
    chkAggRel = new QCheckBox(QStringLiteral("Aggiorna Relazioni"), this);
    chkCancRel = new QCheckBox(QStringLiteral("Cancella Relazioni"), this);
    chkAggRel->setFont(b);
    chkCancRel->setFont(b);
    // What the two boxes do and what to press, on the window itself.
    lblIstruzioni = new QLabel(
        QStringLiteral("Aggiorna Relazioni: elimina e crea di nuovo tutte le relazioni fra le tabelle, "
                       "anche quelle non cambiate.\n"
                       "Cancella Relazioni: elimina le relazioni fra le tabelle senza crearle di nuovo "
                       "(chiede conferma; solo su indicazione dell'assistenza).\n"
                       "Per un aggiornamento normale lasciare vuote le due caselle e premere "
                       "\"Aggiorna\" (Invio)."),
        this);
    lblIstruzioni->setWordWrap(true);
    lblIstruzioni->setObjectName(QStringLiteral("lblIstruzioni"));
    cmdAggiorna = new QPushButton(QStringLiteral("Aggiorna"), this);
    cmdAggiorna->setDefault(true);
    // Stays off until ControllaConnessione has found usable server settings. The menu entry looks
    // at this same state, so the button is the single switch for starting a run.
    cmdAggiorna->setEnabled(false);
    txtRiepilogo = CreaRiepilogo(riepilogo_);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblSQLServer, chkAggRel, chkCancRel, lblIstruzioni, cmdAggiorna})
        corpo->addWidget(w);
    // The stretch factor 1 gives the extra height of a resized window to the log.
    corpo->addWidget(txtRiepilogo, 1);
    lblSQLServer->setObjectName(QStringLiteral("lblSQLServer"));
    chkAggRel->setObjectName(QStringLiteral("chkAggRel"));
    chkCancRel->setObjectName(QStringLiteral("chkCancRel"));
    cmdAggiorna->setObjectName(QStringLiteral("cmdAggiorna"));
    resize(640, 480);

    connect(cmdAggiorna, &QPushButton::clicked, this, [this] { EseguiAggiornamento(); });
    connect(mnuFileAggiorna, &QAction::triggered, this, [this] {
        // The menu action itself is not disabled, so it asks the button: without usable settings
        // the entry does nothing.
        if (cmdAggiorna->isEnabled()) EseguiAggiornamento();
    });
    connect(mnuConnessione, &QAction::triggered, this, [this] {
        const QString prima = Impostazioni::nomeProgramma();
        // The dialog runs inside the switch, so settings reached through Impostazioni while it is
        // open fall under this window's name. The former name comes back only after exec has
        // returned.
        Impostazioni::setNomeProgramma(nomeImpostazioni_);
        const Globale::ImpostazioniServer s = Globale::LeggiImpostazioniServer();
        Globale::OpzioniConnessione o;
        o.ConPercorso = false;
        o.FlSQLServer = true;
        o.SQLServerName = s.SQLServerName;
        o.SQLUser = s.SQLUser;
        o.SQLPassword = s.SQLPassword;
        frmOpzioni w(o, this);
        w.exec();
        Impostazioni::setNomeProgramma(prima);
        // Called whatever way the dialog was closed: it reads the settings again, sets the button
        // accordingly and reopens the definitions.
        ControllaConnessione();
    });
}

frmMain::~frmMain() = default;

void frmMain::Riepilogo(const QString& testo, bool nuovaRiga) {
    riepilogo_.Riepilogo(testo, nuovaRiga);
}

// Sets senzaPatch_ before ControllaConnessione, which reads it to choose the definitions. The
// result of that check is not passed on: with unusable settings the window still opens, button
// off, so that the Connessione entry can be used to correct them. False comes back only when
// CaricaPatch does not load a patch.
bool frmMain::Carica() {
    // No patch beside the program: the databases are made or brought to the
    // schema built into the program; there is nothing to install after.
    if (!cartellaDalChiamante && !QFileInfo::exists(cartella + QStringLiteral("/PatchList.txt"))) {
        patchInSospeso_ = false;
        senzaPatch_ = true;
        lblPatch->setText(QStringLiteral("Sorvane ") + Versione::Programma());
        ControllaConnessione();
        return true;
    }
    patchInSospeso_ = CaricaPatch(cartella, nomeImpostazioni_, senzaFirma, riepilogo_);
    if (!patchInSospeso_) return false;
    ControllaConnessione();
    return true;
}

// True means that the server settings are usable, not that the definitions were opened: a failed
// open leaves definizioni_ null and the button on, and EseguiAggiornamento then reports it. On
// false the server, user, password and definitions of an earlier call stay as they were, with the
// button off.
bool frmMain::ControllaConnessione() {
    cmdAggiorna->setEnabled(false);
    const QString prima = Impostazioni::nomeProgramma();
    Impostazioni::setNomeProgramma(nomeImpostazioni_);
    Globale::ImpostazioniServer s = Globale::LeggiImpostazioniServer({}, {});
    // PasswordAccesso is not reached when ControllaImpostazioni refuses. Both run under the
    // updater's settings name, so the result is held in pronte and the name is restored before the
    // early return.
    const bool pronte = ControllaImpostazioni(s) && PasswordAccesso(s);
    Impostazioni::setNomeProgramma(prima);
    if (!pronte) return false;
    cmdAggiorna->setEnabled(true);
    server_ = s.SQLServerName.trimmed();
    utente_ = s.SQLUser.trimmed();
    password_ = s.SQLPassword;
    lblSQLServer->setText(QStringLiteral("Server=") + server_ + QStringLiteral("  Utente=") + utente_);
    try {
        if (senzaPatch_) {
            definizioni_ = Definizioni::ApriIncorporate();
        } else {
            // Read from the private copy of the patch folder once the folder is loaded.
            const QString& copia = modGlobale::Patch().CartellaPatch;
            db::ConnectionOptions o = db::ConnectionOptions::sqlite((copia.isEmpty() ? cartella : copia) +
                                                                    QStringLiteral("/AggZRV.db"));
            o.readOnly = true;
            definizioni_ = db::Connection::open(o);
        }
    } catch (const std::exception&) {
        // A null pointer is the signal for EseguiAggiornamento. The reset also matters on a second
        // call from the Connessione entry, when the connection of the first call would otherwise
        // stay in use.
        definizioni_.reset();
    }
    return true;
}

// Without definitions it logs the error, saves the log and returns Interrotto before a run is
// built. Otherwise the outcome is the run's own, and the log is saved for an interrupted run as
// well as for a completed one.
std::optional<EsitoRun> frmMain::EseguiAggiornamento() {
    if (!definizioni_) {
        Riepilogo(QStringLiteral("Errore: ") + QString::number(kErroreDefinizioni), true);
        Riepilogo(QStringLiteral("Database mancante: ") + cartella + QStringLiteral("/AggZRV.db"), true);
        Riepilogo(QStringLiteral("\nAggiornamento interrotto!"), true);
        SalvaRiepilogo();
        return EsitoRun::Interrotto;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AggiornamentoServer run(*definizioni_, riepilogo_);
    run.server = server_;
    run.utente = utente_;
    run.password = password_;
    run.chkAggRel = chkAggRel->isChecked();
    run.chkCancRel = chkCancRel->isChecked();
    if (senzaPatch_) {
        // Without a patch no list has been read, so the version is the program's own and the
        // edition keeps its default.
        run.opzioni.versionePatch = Versione::Programma();
    } else {
        run.opzioni.versionePatch = modGlobale::Patch().Version;
        run.opzioni.edizione = modGlobale::Patch().AppName;
    }
    const QString prima = Impostazioni::nomeProgramma();
    Impostazioni::setNomeProgramma(nomeImpostazioni_);
    // Leggi receives the stored text together with the full key it was stored under. When it
    // yields no value the run gets an empty password and still starts.
    run.passwordAmministratore =
        CustodiaPassword::Leggi(
            Impostazioni::leggi(QStringLiteral("DbSection"), QStringLiteral("PasswordAmministratore"))
                .toString(),
            QStringLiteral("DbSection/PasswordAmministratore"))
            .value_or(QString());
    run.ruoloProgramma =
        Impostazioni::leggi(QStringLiteral("DbSection"), QStringLiteral("RuoloProgramma")).toString();
    QString backup =
        Impostazioni::leggi(QStringLiteral("DbSection"), QStringLiteral("BackupPath")).toString();
    Impostazioni::setNomeProgramma(prima);
    if (backup.isEmpty()) backup = Impostazioni::cartellaDati() + QStringLiteral("Backup/");
    // The run is given a folder that ends in a slash: a setting of "D:/copie" becomes "D:/copie/",
    // while the default already has it.
    if (!backup.endsWith(u'/')) backup += u'/';
    run.cartellaBackup = backup;
    const EsitoRun esito = run.EseguiAggiornamento();
    SalvaRiepilogo();
    QApplication::restoreOverrideCursor();
    return esito;
}

// Hides the base class function of the same name, hence the qualified call at the end, whose
// result is passed on unchanged.
int frmMain::SalvaRiepilogo() {
    // The run log goes to the updater's data folder: the program folder is not
    // the user's to write.
    const QString prima = Impostazioni::nomeProgramma();
    Impostazioni::setNomeProgramma(nomeImpostazioni_);
    const QString dati = Impostazioni::cartellaDati();
    Impostazioni::setNomeProgramma(prima);
    return FinestraAggiornamento::SalvaRiepilogo(dati, nomeProgramma, riepilogo_);
}

}  // namespace AggiornatoreSQL
