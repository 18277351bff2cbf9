/*
 * Offers the ways to cut a full name into surname and first name as radio buttons, with two text
 * boxes for the result. Carica builds the buttons together with cognomi_ and nomi_, and a button's
 * index picks its pair in both lists, so the three have to stay in step. A choice passes through
 * scegli into the person and the boxes, and OK writes the boxes back.
 */
#include "common/widgets/frmScegli.h"

#include "common/values/claConvertiNomi.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmScegli::frmScegli(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmScegli"));
    auto* layout = new QVBoxLayout(this);

    lblCodiceFiscale = new QLabel(this);
    lblCodiceFiscale->setObjectName(QStringLiteral("lblCodiceFiscale"));
    layout->addWidget(lblCodiceFiscale);

    auto* campi = new QFormLayout;
    txtCognome = new QLineEdit(this);
    txtCognome->setObjectName(QStringLiteral("txtCognome"));
    txtNome = new QLineEdit(this);
    txtNome->setObjectName(QStringLiteral("txtNome"));
    campi->addRow(QStringLiteral("Cognome"), txtCognome);
    campi->addRow(QStringLiteral("Nome"), txtNome);
    layout->addLayout(campi);

    fraScegli = new QGroupBox(QStringLiteral("Possibili scelte"), this);
    fraScegli->setObjectName(QStringLiteral("fraScegli"));
    scelte_ = new QVBoxLayout(fraScegli);
    auto* salta = new QRadioButton(QStringLiteral("Salta"), fraScegli);
    salta->setObjectName(QStringLiteral("Option1_0"));
    scelte_->addWidget(salta);
    Option1.push_back(salta);
    // toggled also fires for the button being switched off, so only the one switched on acts.
    connect(salta, &QRadioButton::toggled, this, [this](bool on) {
        if (on) scegli(0);
    });
    layout->addWidget(fraScegli);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmScegli::cmdOK_Click);
    layout->addWidget(cmdOK);
}

void frmScegli::showEvent(QShowEvent* e) {
    // Filled on the first show only; showing the same window again keeps what was typed. After a
    // change of person, Carica has to be called directly.
    if (!caricato_) Carica();
    QDialog::showEvent(e);
}

void frmScegli::Carica() {
    caricato_ = true;
    // The caption is read here, so strFormCaption has to be set before the first show.
    setWindowTitle(QStringLiteral("Scelta del cognome e nome ") + strFormCaption);

    // Buttons of an earlier use go; "Salta" stays.
    while (Option1.size() > 1) delete Option1.takeLast();
    // Index 0 holds an empty pair for "Salta", so choosing it clears both names.
    cognomi_ = QStringList{QString()};
    nomi_ = QStringList{QString()};
    if (!Dati_) return;
    lblCodiceFiscale->setText(Dati_->CodiceFiscale());

    const QStringList parole = Dati_->Nomi();
    // Words A, B and C give two splits: A with B C, then A B with C. A single word gives none, and
    // only "Salta" remains.
    for (qsizetype i = 1; i < parole.size(); ++i) {
        const QString cognome = parole.mid(0, i).join(u' ').trimmed();
        const QString nome = parole.mid(i).join(u' ').trimmed();
        cognomi_ << cognome;
        nomi_ << nome;
        auto* b =
            new QRadioButton(QStringLiteral("&%1 Cognome: %2 Nome: %3").arg(i).arg(cognome, nome), fraScegli);
        b->setObjectName(QStringLiteral("Option1_%1").arg(i));
        scelte_->addWidget(b);
        Option1.push_back(b);
        const int indice = int(i);
        connect(b, &QRadioButton::toggled, this, [this, indice](bool on) {
            if (on) scegli(indice);
        });
    }
    // Two buttons mean a single possible split. Checking it fires toggled, so scegli fills the
    // boxes and the person right away.
    if (Option1.size() == 2) Option1[1]->setChecked(true);
    adjustSize();
}

// Writes to the person at once, before OK is pressed.
void frmScegli::scegli(int indice) {
    if (!Dati_ || indice < 0 || indice >= cognomi_.size()) return;
    Dati_->setCognome(cognomi_[indice]);
    Dati_->setNome(nomi_[indice]);
    txtCognome->setText(cognomi_[indice]);
    txtNome->setText(nomi_[indice]);
}

void frmScegli::cmdOK_Click() {
    if (Dati_) {
        // The boxes are the last word, so a name typed by hand replaces the chosen split.
        Dati_->setCognome(txtCognome->text());
        Dati_->setNome(txtNome->text());
    }
    accept();
}
