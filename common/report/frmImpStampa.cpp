/*
 * Lets the user choose a printer, the number of copies per document type and automatic printing,
 * starting from the stored settings. The constructor builds the widgets, then lists the printers,
 * and only then selects the stored one, because a name can be selected only once it is in the
 * list. Tipo decides what confirming means: "ImpostaStampante" writes the values to the settings,
 * while "StampaDiretta" saves nothing and just raises Conferma.
 */
#include "common/report/frmImpStampa.h"

#include "common/report/ImpostazioniStampa.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// Item data roles under which CaricaStampanti keeps each printer's model and location, for ok() to
// read back. They must differ from each other.
constexpr int kDriver = Qt::UserRole + 1;
constexpr int kPorta = Qt::UserRole + 2;
QString sez() {
    return QString::fromLatin1(ImpostazioniStampa::kSezione);
}
}  // namespace

frmImpStampa::frmImpStampa(const QString& tipo, QWidget* parent) : QDialog(parent), Tipo(tipo) {
    setWindowTitle(QStringLiteral("Impostazione Stampe"));
    auto* main = new QVBoxLayout(this);

    auto* fraStampante = new QGroupBox(QStringLiteral("Selezione Stampante"), this);
    auto* fl = new QHBoxLayout(fraStampante);
    cmbStampante = new QComboBox(fraStampante);
    cmbStampante->setObjectName(QStringLiteral("cmbStampante"));
    fl->addWidget(cmbStampante);
    main->addWidget(fraStampante);

    // Copies: digits only, at most three.
    const QRegularExpression digits(QStringLiteral("\\d{0,3}"));
    // Builds one labelled copies box in the given grid row and fills it from the settings. The key
    // must be the same one that ok() writes, or the saved number would not come back.
    auto copie = [&](QWidget* owner, QGridLayout* g, const char* name, const QString& caption,
                     const char* key, int row) {
        auto* e = new QLineEdit(owner);
        e->setObjectName(QString::fromLatin1(name));
        // Limits typing only: text put in by setText is not checked by the validator. The box owns
        // it and deletes it.
        e->setValidator(new QRegularExpressionValidator(digits, e));
        e->setText(Impostazioni::leggi(sez(), QString::fromLatin1(key)).toString());
        g->addWidget(new QLabel(caption, owner), row, 0);
        g->addWidget(e, row, 1);
        return e;
    };
    auto* docs = new QGridLayout;
    txtNCopieFatture = copie(this, docs, "txtNCopieFatture", QStringLiteral("Numero di Copie Fatture"),
                             "NumeroCopieFatture", 0);
    txtNCopieRicevute = copie(this, docs, "txtNCopieRicevute", QStringLiteral("Numero di Copie Ricevute"),
                              "NumeroCopieRicevute", 1);
    main->addLayout(docs);

    fraPnRapida = new QGroupBox(this);
    fraPnRapida->setObjectName(QStringLiteral("fraPnRapida"));
    auto* pn = new QGridLayout(fraPnRapida);
    txtNCopieMandati = copie(fraPnRapida, pn, "txtNCopieMandati", QStringLiteral("Numero di Copie Mandati"),
                             "NumeroCopieMandati", 0);
    txtNCopieReversali = copie(fraPnRapida, pn, "txtNCopieReversali",
                               QStringLiteral("Numero di Copie Reversali"), "NumeroCopieReversali", 1);
    chkStampaAuto =
        new QCheckBox(QStringLiteral("Stampa automatica documenti generati in Prima Nota"), fraPnRapida);
    chkStampaAuto->setObjectName(QStringLiteral("chkStampaAuto"));
    chkStampaAuto->setStyleSheet(QStringLiteral("color: #800000"));
    pn->addWidget(chkStampaAuto, 2, 0, 1, 2);
    main->addWidget(fraPnRapida);

    auto* buttons = new QHBoxLayout;
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdAnnulla);
    main->addLayout(buttons);
    connect(cmdOk, &QPushButton::clicked, this, &frmImpStampa::ok);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmImpStampa::annulla);

    CaricaStampanti();
    // Hides the whole group, but its boxes keep the values loaded above, so ok() still writes
    // those numbers back.
    if (Globale::Run().FlCoGe) fraPnRapida->hide();
    // The list is not editable, so a stored name that is no longer among the printers changes
    // nothing and the first printer stays selected.
    cmbStampante->setCurrentText(Impostazioni::leggi(sez(), QStringLiteral("NomeStampante")).toString());
    // Ticked only for exactly "Si", the text ok() writes; a missing or different value leaves it
    // clear.
    chkStampaAuto->setChecked(Impostazioni::leggi(sez(), QStringLiteral("StampaAuto")).toString() ==
                              QLatin1String("Si"));
    if (Tipo == QLatin1String("StampaDiretta")) {
        // Sets the starting state by hand, since the signal connected below reports later changes
        // only. With no printer installed the text is empty and Ok stays disabled.
        cmdOk->setEnabled(!cmbStampante->currentText().isEmpty());
        chkStampaAuto->hide();
        connect(cmbStampante, &QComboBox::currentTextChanged, this,
                [this](const QString& t) { cmdOk->setEnabled(!t.isEmpty()); });
    }
}

void frmImpStampa::CaricaStampanti() {
    cmbStampante->clear();
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters()) {
        cmbStampante->addItem(p.printerName());
        // count() - 1 is the item just added, so model and location stay with their own printer.
        cmbStampante->setItemData(cmbStampante->count() - 1, p.makeAndModel(), kDriver);
        cmbStampante->setItemData(cmbStampante->count() - 1, p.location(), kPorta);
    }
}

void frmImpStampa::ok() {
    if (Tipo == QLatin1String("ImpostaStampante")) {
        // Gives -1 when no printer is listed; the model and location are then saved as empty
        // strings.
        const int i = cmbStampante->findText(cmbStampante->currentText());
        ImpostazioniStampa::ScriviStampante(
            {cmbStampante->currentText(), i >= 0 ? cmbStampante->itemData(i, kDriver).toString() : QString(),
             i >= 0 ? cmbStampante->itemData(i, kPorta).toString() : QString()});
        // The numeric value of what was typed: "0" for an empty box.
        auto n = [](QLineEdit* e) { return QString::number(e->text().toInt()); };
        // Going through a number also tidies the text: "007" is stored as "7".
        Impostazioni::scrivi(sez(), QStringLiteral("NumeroCopieFatture"), n(txtNCopieFatture));
        Impostazioni::scrivi(sez(), QStringLiteral("NumeroCopieRicevute"), n(txtNCopieRicevute));
        Impostazioni::scrivi(sez(), QStringLiteral("NumeroCopieMandati"), n(txtNCopieMandati));
        Impostazioni::scrivi(sez(), QStringLiteral("NumeroCopieReversali"), n(txtNCopieReversali));
        Impostazioni::scrivi(sez(), QStringLiteral("StampaAuto"),
                             chkStampaAuto->isChecked() ? QStringLiteral("Si") : QStringLiteral("No"));
    } else if (Tipo == QLatin1String("StampaDiretta")) {
        // Tells the caller that printing was confirmed; the copies and the printer choice are not
        // written in this mode.
        Conferma = true;
    }
    // Reached for any Tipo, so an unknown one closes the dialog as accepted without saving.
    accept();
}

void frmImpStampa::annulla() {
    // Cleared before the dialog closes, so a caller that looks at Conferma afterwards finds it
    // false.
    Conferma = false;
    reject();
}
