/*
 * Updates a file installation from a patch folder and then passes on to the patch installer.
 * Carica loads the patch list, opens the definitions and finds the installation through the
 * settings; the entry it adds to the list shares its row number with radici_. EseguiAggiornamento
 * takes the root of the selected row and runs an AggiornamentoFile over it. patchInSospeso_ tells
 * the caller whether the installer should follow, and AggiornaDaPatch joins the two windows on it.
 */
#include "updater/frmQuadrel.h"

#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "updater/PatchList.h"
#include "updater/frmPatch.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

frmQuadrel::frmQuadrel(const QString& nomeImpostazioni, QWidget* parent)
    : FinestraAggiornamento(QStringLiteral("frmQuadrel"), QStringLiteral("blue"), parent),
      nomeImpostazioni_(nomeImpostazioni.trimmed()) {
    if (nomeImpostazioni_.isEmpty()) nomeImpostazioni_ = QStringLiteral("Sorvane");
    path_ = QCoreApplication::applicationDirPath();
    nomeProgramma = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();

    QMenu* mnuFile = CreaMenuFile();
    mnuFileAggiorna = mnuFile->addAction(QStringLiteral("&Aggiorna"));
    mnuFileAggiornaRelaz = mnuFile->addAction(QStringLiteral("Aggiorna tutte le relazioni"));
    mnuFileEsci = AggiungiEsci(mnuFile);

    lblDatabase = new QLabel(QStringLiteral("&Percorso Database"), this);
    lstDatabase = new QListWidget(this);
    lstDatabase->setObjectName(QStringLiteral("lstDatabase"));
    lblDatabase->setBuddy(lstDatabase);
    lstDatabase->setMaximumHeight(60);
    cmdAggiorna = new QPushButton(QStringLiteral("Aggiorna"), this);
    cmdAggiorna->setObjectName(QStringLiteral("cmdAggiorna"));
    cmdAggiorna->setDefault(true);
    txtRiepilogo = CreaRiepilogo(riepilogo_);
    corpo->addWidget(lblDatabase);
    corpo->addWidget(lstDatabase);
    corpo->addWidget(cmdAggiorna);
    corpo->addWidget(txtRiepilogo, 1);
    resize(640, 480);

    connect(lstDatabase, &QListWidget::itemSelectionChanged, this, [this] { selezione(); });
    connect(lstDatabase, &QListWidget::itemDoubleClicked, this, [this] { EseguiAggiornamento(); });
    connect(cmdAggiorna, &QPushButton::clicked, this, [this] { EseguiAggiornamento(); });
    connect(mnuFileAggiorna, &QAction::triggered, this, [this] {
        // The flag is set before the call because EseguiAggiornamento copies it into the options
        // of the run.
        aggiornaTutteRelazioni = false;
        EseguiAggiornamento();
    });
    connect(mnuFileAggiornaRelaz, &QAction::triggered, this, [this] {
        aggiornaTutteRelazioni = true;
        EseguiAggiornamento();
    });
}

frmQuadrel::~frmQuadrel() = default;

// Trailing slashes are cut so that the path is kept in one form: "/tmp/agg//" becomes "/tmp/agg".
// A lone "/" is left alone, since cutting it would leave an empty path.
void frmQuadrel::setPath(const QString& cartella) {
    path_ = cartella;
    while (path_.size() > 1 && path_.endsWith(u'/')) path_.chop(1);
    pathDalChiamante_ = true;
}

void frmQuadrel::Riepilogo(const QString& testo, bool nuovaRiga) {
    riepilogo_.Riepilogo(testo, nuovaRiga);
}

// The entry that rebuilds all relations is not switched here; with nothing selected it ends at the
// first check of EseguiAggiornamento.
void frmQuadrel::selezione() {
    const bool scelta = !lstDatabase->selectedItems().isEmpty();
    cmdAggiorna->setEnabled(scelta);
    mnuFileAggiorna->setEnabled(scelta);
}

// Both ways of returning false leave patchInSospeso_ false, so no installer follows. Missing or
// unopenable definitions return true instead: the window opens with its list and button off, and
// the patch stays pending, so the installer can still follow when it is closed.
bool frmQuadrel::Carica() {
    patchInSospeso_ = CaricaPatch(path_, nomeImpostazioni_, senzaFirma, riepilogo_);
    if (!patchInSospeso_) return false;
    const auto& p = modGlobale::Patch();
    // The definitions of the private copy the patch list was read from.
    const QString definizioni = p.CartellaPatch + QStringLiteral("/AggZRV.db");
    if (!QFileInfo(definizioni).isFile()) {
        Seams::prompt().message(QStringLiteral("Database mancante"));
        lstDatabase->setEnabled(false);
        cmdAggiorna->setEnabled(false);
        mnuFileAggiorna->setEnabled(false);
        return true;
    }
    lstDatabase->setEnabled(false);
    mnuFileAggiorna->setEnabled(false);
    cmdAggiorna->setEnabled(false);
    try {
        db::ConnectionOptions o = db::ConnectionOptions::sqlite(definizioni);
        o.readOnly = true;
        definizioni_ = db::Connection::open(o);

        setWindowTitle(QStringLiteral("Aggiornamento Database ") + nomeImpostazioni_);
        const QString prima = Impostazioni::nomeProgramma();
        Impostazioni::setNomeProgramma(nomeImpostazioni_);
        QString posizione =
            Impostazioni::leggi(QStringLiteral("DbSection"), QStringLiteral("DbPath")).toString();
        const QString server =
            Impostazioni::leggi(QStringLiteral("DbSection"), QStringLiteral("SQLServer"), QStringLiteral("0"))
                .toString();
        utente_ = Impostazioni::leggi(QStringLiteral("Options"), QStringLiteral("Utente")).toString();
        Impostazioni::setNomeProgramma(prima);
        // Without a stored path the application's folder is tried first, then the root folder of
        // the patch. If both are empty, posizione stays empty and no entry is added.
        if (posizione.isEmpty()) {
            const QString app = modGlobale::CartellaApplicazione(nomeImpostazioni_);
            posizione = !app.isEmpty()               ? app + QStringLiteral("Database/")
                        : p.CartellaRadice.isEmpty() ? QString()
                                                     : p.CartellaRadice + QStringLiteral("Database/");
        }
        // A path that ends in a slash must be a folder holding at least one file; another path
        // must itself be a file.
        const bool esiste = posizione.endsWith(u'/') ? QFileInfo(posizione).isDir() &&
                                                           !QDir(posizione).entryList(QDir::Files).isEmpty()
                                                     : QFileInfo(posizione).isFile();
        // The root is what comes before the first "/DATABASE", in whatever case, with its slash.
        // For "C:/Sorvane/Database/x.db" d is 10, and left(11) gives "C:/Sorvane/".
        const qsizetype d = posizione.toUpper().indexOf(QStringLiteral("/DATABASE"));
        if (!posizione.isEmpty() && esiste && d >= 0) {
            prodotti_ << QStringLiteral("Sorvane");
            radici_ << posizione.left(d + 1);
            lstDatabase->addItem(QStringLiteral("Sorvane") + QStringLiteral("-(") + radici_.last() + u')');
        }
        bool ok = false;
        // A number other than zero marks a server installation, which this window refuses. The
        // default "0" and text that is not a number pass as a file installation.
        const double sql = server.trimmed().toDouble(&ok);
        if (ok && sql != 0) {
            Seams::prompt().message(
                QStringLiteral(
                    "Attenzione, questo aggiornamento non è abilitato alla versione per SQLServer!"),
                Buttons::Ok, Icon::Critical);
            patchInSospeso_ = false;
            return false;
        }
        if (lstDatabase->count() > 0) {
            lstDatabase->clearSelection();
            lstDatabase->setEnabled(true);
            if (lstDatabase->count() == 1) {
                lstDatabase->item(0)->setSelected(true);
                cmdAggiorna->setEnabled(true);
                mnuFileAggiorna->setEnabled(true);
            }
        }
    } catch (const std::exception&) {
        definizioni_.reset();
    }
    return true;
}

std::optional<EsitoRun> frmQuadrel::EseguiAggiornamento() {
    const auto scelti = lstDatabase->selectedItems();
    if (scelti.isEmpty() || !definizioni_) return std::nullopt;
    // Relies on prodotti_, radici_ and the list being filled together in Carica; an entry added to
    // one alone would shift the roots.
    const QString radice = radici_.value(lstDatabase->row(scelti.first()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AggiornamentoFile run(*definizioni_, riepilogo_);
    run.opzioni.versionePatch = modGlobale::Patch().Version;
    run.opzioni.edizione = modGlobale::Patch().AppName;
    run.opzioni.utente = utente_;
    run.opzioni.aggiornaTutteRelazioni = aggiornaTutteRelazioni;
    const EsitoRun esito = run.EseguiAggiornamento(radice);
    // A run can cancel the installer but not bring it back: once cleared, the flag stays so
    // through later runs of this window.
    if (!run.patchInSospeso) patchInSospeso_ = false;
    const int e = SalvaRiepilogo();
    // Clearing the selection turns the button off through selezione, so another run needs a new
    // choice.
    lstDatabase->clearSelection();
    selezione();
    QApplication::restoreOverrideCursor();
    Q_UNUSED(e);
    return esito;
}

int frmQuadrel::SalvaRiepilogo() {
    return FinestraAggiornamento::SalvaRiepilogo(path_, nomeProgramma, riepilogo_);
}

void AggiornaDaPatch(const QString& cartellaPatch, QWidget* parent) {
    bool patch = false;
    QString path;
    {
        // The block destroys the updater's window, and with it its connection to the definitions,
        // before the installer opens. Flag and folder are therefore copied out first.
        frmQuadrel w(QString(), parent);
        w.setPath(cartellaPatch);
        if (w.Carica()) w.exec();
        patch = w.patchInSospeso();
        path = w.Path();
    }
    if (!patch) return;
    frmPatch p(frmPatch::Variante::File, parent);
    p.strPath = path;
    p.programmaInEsecuzione = QCoreApplication::applicationFilePath();
    p.Carica();
    p.exec();
}
