#include "shell/frmOpzioni.h"

#include "common/run/Seams.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmOpzioni::frmOpzioni(Globale::OpzioniConnessione& opzioni, QWidget* parent) : QDialog(parent), o_(opzioni) {
    setObjectName(QStringLiteral("frmOpzioni"));
    setWindowTitle(QStringLiteral("Opzioni di Connessione al Database"));
    auto* l = new QVBoxLayout(this);

    auto* riga = new QHBoxLayout;
    auto* lblPercorso = new QLabel(QStringLiteral("Percorso del &database"), this);
    txtPercorso = new QLineEdit(this);
    txtPercorso->setObjectName(QStringLiteral("txtPercorso"));
    txtPercorso->setToolTip(
        QStringLiteral("Specificare la cartella contenete il database. Se risiede su di un server "
                       "utilizzare \\\\server\\percorso"));
    lblPercorso->setBuddy(txtPercorso);
    cmdCerca = new QPushButton(QStringLiteral("&Cerca"), this);
    cmdCerca->setObjectName(QStringLiteral("cmdCerca"));
    cmdCerca->setToolTip(QStringLiteral("Attiva la finestra di dialogo per la ricerca del database"));
    riga->addWidget(lblPercorso);
    riga->addWidget(txtPercorso, 1);
    riga->addWidget(cmdCerca);
    l->addLayout(riga);
    if (!o_.ConPercorso) {
        lblPercorso->hide();
        txtPercorso->hide();
        cmdCerca->hide();
    }

    chkSQLServer = new QCheckBox(QStringLiteral("Connessione a SQL Server"), this);
    chkSQLServer->setObjectName(QStringLiteral("chkSQLServer"));
    QFont grassetto = chkSQLServer->font();
    grassetto.setBold(true);
    chkSQLServer->setFont(grassetto);
    l->addWidget(chkSQLServer);
    frmSQLServer = new QGroupBox(QStringLiteral("Parametri di Connessione a SQL Server"), this);
    frmSQLServer->setObjectName(QStringLiteral("frmSQLServer"));
    auto* f = new QFormLayout(frmSQLServer);
    txtSQLServerName = new QLineEdit(frmSQLServer);
    txtSQLServerName->setObjectName(QStringLiteral("txtSQLServerName"));
    txtSQLServerName->setMaxLength(50);
    txtSQLUser = new QLineEdit(frmSQLServer);
    txtSQLUser->setObjectName(QStringLiteral("txtSQLUser"));
    txtSQLUser->setMaxLength(63);  // the server's longest role name
    txtSQLPassword = new QLineEdit(frmSQLServer);
    txtSQLPassword->setObjectName(QStringLiteral("txtSQLPassword"));
    txtSQLPassword->setEchoMode(QLineEdit::Password);
    // No limit of the box: a longer password than the server login's longest is
    // refused with a message rather than cut in silence.
    f->addRow(QStringLiteral("SQL Server"), txtSQLServerName);
    f->addRow(QStringLiteral("User ID"), txtSQLUser);
    f->addRow(QStringLiteral("Password"), txtSQLPassword);
    // The reports' reader login: the prints' queries run on a session of its own.
    txtSQLUserLettura = new QLineEdit(frmSQLServer);
    txtSQLUserLettura->setObjectName(QStringLiteral("txtSQLUserLettura"));
    txtSQLUserLettura->setMaxLength(63);
    txtSQLPasswordLettura = new QLineEdit(frmSQLServer);
    txtSQLPasswordLettura->setObjectName(QStringLiteral("txtSQLPasswordLettura"));
    txtSQLPasswordLettura->setEchoMode(QLineEdit::Password);
    txtSQLPasswordLettura->setMaxLength(128);
    f->addRow(QStringLiteral("User ID delle stampe"), txtSQLUserLettura);
    f->addRow(QStringLiteral("Password delle stampe"), txtSQLPasswordLettura);
    if (!o_.ConPercorso) {  // the server updater: its own login only
        f->setRowVisible(txtSQLUserLettura, false);
        f->setRowVisible(txtSQLPasswordLettura, false);
    }
    l->addWidget(frmSQLServer);
    // What the server asks when it wants a password this workstation lacks.
    lblRichiesta = new QLabel(o_.RichiestaPassword, this);
    lblRichiesta->setObjectName(QStringLiteral("lblRichiesta"));
    lblRichiesta->setWordWrap(true);
    lblRichiesta->setVisible(!o_.RichiestaPassword.isEmpty());
    l->addWidget(lblRichiesta);

    auto* pulsanti = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Registra le opzioni di configurazione e chiude la finestra"));
    cmdOK->setDefault(true);
    cmdApplica = new QPushButton(QStringLiteral("&Applica"), this);
    cmdApplica->setObjectName(QStringLiteral("cmdApplica"));
    cmdApplica->setToolTip(QStringLiteral("Registra le opzioni di configurazione"));
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setToolTip(QStringLiteral("Chiude la finestra di dialogo senza modificare le impostazioni"));
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdApplica);
    pulsanti->addWidget(cmdAnnulla);
    l->addLayout(pulsanti);

    // Load.
    o_.FlSelDatabase = true;
    txtPercorso->setText(o_.Percorso);
    txtPercorso->selectAll();
    chkSQLServer->setChecked(o_.FlSQLServer);
    txtSQLServerName->setText(o_.SQLServerName);
    txtSQLUser->setText(o_.SQLUser);
    txtSQLPassword->setText(o_.SQLPassword);
    txtSQLUserLettura->setText(o_.SQLUserLettura);
    txtSQLPasswordLettura->setText(o_.SQLPasswordLettura);
    aggiornaSQL();
    cmdApplica->setEnabled(!o_.ConPercorso);
    if (!o_.RichiestaPassword.isEmpty() && o_.FlSQLServer) {
        txtSQLPassword->setFocus();
        txtSQLPassword->selectAll();
    }

    connect(chkSQLServer, &QCheckBox::toggled, this, [this] { aggiornaSQL(); });
    connect(txtPercorso, &QLineEdit::textChanged, this, [this] { cmdApplica->setEnabled(true); });
    connect(cmdCerca, &QPushButton::clicked, this, [this] { Cerca(); });
    connect(cmdApplica, &QPushButton::clicked, this, [this] { Applica(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { OK(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { Annulla(); });
}

void frmOpzioni::aggiornaSQL() {
    frmSQLServer->setEnabled(chkSQLServer->isChecked());
    cmdCerca->setEnabled(!chkSQLServer->isChecked());
    // The server's catalogue needs no file.
    txtPercorso->setEnabled(!chkSQLServer->isChecked());
}

void frmOpzioni::Cerca() {
    const auto scelto = Seams::files().openFile(QStringLiteral("Cerca Database"), txtPercorso->text(),
                                                QStringLiteral("Database (*.db)"));
    const QString nome = scelto.value_or(txtPercorso->text());
    if (nome.contains(QStringLiteral("/Ditte.db"), Qt::CaseInsensitive)) {
        txtPercorso->setText(nome);
    } else {
        Seams::prompt().warning(
            QStringLiteral("Il percorso indicato non è corretto!\n"
                           "Il percorso deve fare riferimento al database 'Ditte'."));
    }
    txtPercorso->setFocus();
}

bool frmOpzioni::Applica() {
    o_.Percorso = txtPercorso->text();
    o_.FlSQLServer = chkSQLServer->isChecked();
    o_.SQLServerName = txtSQLServerName->text();
    o_.SQLUser = txtSQLUser->text();
    o_.SQLPassword = txtSQLPassword->text();
    o_.SQLUserLettura = txtSQLUserLettura->text();
    o_.SQLPasswordLettura = txtSQLPasswordLettura->text();
    const bool ok = o_.Applica();
    if (!ok) {
        const QString trimmed = o_.Percorso.trimmed();
        if (!o_.FlSQLServer) {
            if (o_.ConPercorso && (trimmed.isEmpty() || !QFileInfo(trimmed).isFile()))
                txtPercorso->setFocus();
        } else if (o_.SQLServerName.trimmed().isEmpty()) {
            txtSQLServerName->setFocus();
        } else if (o_.SQLUser.trimmed().isEmpty()) {
            txtSQLUser->setFocus();
        } else if (o_.LetturaRifiutata) {
            // The reports' login refused: its password is typed again.
            txtSQLPasswordLettura->setFocus();
            txtSQLPasswordLettura->selectAll();
        } else {
            // Refused by its length or by the server: the password is typed again.
            txtSQLPassword->setFocus();
            txtSQLPassword->selectAll();
        }
    }
    return ok;
}

void frmOpzioni::OK() {
    if (Applica()) accept();
}

void frmOpzioni::Annulla() {
    o_.FlSelDatabase = false;
    QDialog::reject();
}

void frmOpzioni::reject() {
    // The close box leaves FlSelDatabase true: the start-up checks the settings
    // again and shows the window again while they are incomplete.
    if (chiusuraDaBox_)
        QDialog::reject();
    else
        Annulla();
}

void frmOpzioni::closeEvent(QCloseEvent* e) {
    chiusuraDaBox_ = true;
    QDialog::closeEvent(e);
    chiusuraDaBox_ = false;
}

void installaFinestraOpzioni(QWidget* parent) {
    Globale::setFinestraOpzioni([parent](Globale::OpzioniConnessione& o) {
        frmOpzioni f(o, parent);
        f.exec();
    });
}
