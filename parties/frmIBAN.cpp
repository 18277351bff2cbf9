/*
 * Builds a dialog that splits a bank code into its parts and compares the typed check letter and
 * check digits with computed ones. The split runs when the code box loses the focus, which an
 * event filter detects. The button reads the separate boxes and not the whole code, so parts
 * corrected or typed by hand are the ones checked. claChekcBanca does the calculations.
 */
#include "parties/frmIBAN.h"

#include "common/run/Seams.h"
#include "common/values/claChekcBanca.h"
#include "common/widgets/Aspetto.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

frmIBAN::frmIBAN(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmIBAN"_s);
    setWindowTitle(u"Controllo Cin e IBAN"_s);
    auto* layout = new QFormLayout(this);
    auto casella = [&](const QString& nome, const QString& etichetta, int lunghezza) {
        auto* l = new QLineEdit(this);
        l->setObjectName(nome);
        l->setMaxLength(lunghezza);
        layout->addRow(etichetta, l);
        return l;
    };
    // 40 leaves room for a code typed in groups: 27 characters in fours take 33 with the spaces.
    txtCodice = casella(u"txtCodice"_s, u"Codice"_s, 40);
    txtStato = casella(u"txtStato"_s, u"Codice Stato"_s, 2);
    txtStato->setText(u"IT"_s);
    txtCheck = casella(u"txtCheck"_s, u"Check"_s, 2);
    txtCin = casella(u"txtCin"_s, u"Cin"_s, 1);
    txtAbi = casella(u"txtAbi"_s, u"Abi"_s, 5);
    txtCab = casella(u"txtCab"_s, u"Cab"_s, 5);
    txtCC = casella(u"txtCC"_s, u"Conto Corrente"_s, 12);
    cmdGo = new QPushButton(u"Esegui"_s, this);
    cmdGo->setObjectName(u"cmdGo"_s);
    layout->addRow(cmdGo);
    txtCodice->installEventFilter(this);
    connect(cmdGo, &QPushButton::clicked, this, &frmIBAN::cmdGo_Click);
}

void frmIBAN::showEvent(QShowEvent* e) {
    Globale::CentraForm(this);
    QDialog::showEvent(e);
}

bool frmIBAN::eventFilter(QObject* o, QEvent* e) {
    // The event is only observed: it still goes on to the base class, so the box handles its loss
    // of focus as usual.
    if (o == txtCodice && e->type() == QEvent::FocusOut) txtCodice_LostFocus();
    return QDialog::eventFilter(o, e);
}

void frmIBAN::txtCodice_LostFocus() {
    const QString codice = txtCodice->text().remove(u' ');
    const qsizetype n = codice.size();
    // The national part has 23 characters: 1 of Cin, 5 of Abi, 5 of Cab, 12 of account. Anything
    // shorter leaves the boxes as they are.
    if (n <= 22) return;
    // Positions are counted from the right, so they hold with or without the four leading
    // characters. With n = 27 the Cin is at 4, the Abi at 5, the Cab at 10 and the account at 15;
    // with n = 23 they are at 0, 1, 6 and 11.
    txtCC->setText(codice.right(12));
    txtAbi->setText(codice.mid(n - 22, 5));
    txtCab->setText(codice.mid(n - 17, 5));
    txtCin->setText(codice.mid(n - 23, 1));
    // Only the full length carries country and check digits; otherwise those two boxes keep their
    // content.
    if (n == 27) {
        txtStato->setText(codice.left(2));
        txtCheck->setText(codice.mid(2, 2));
    }
}

void frmIBAN::cmdGo_Click() {
    if (txtCC->text().size() != 12) {
        Seams::prompt().message(u"Lunghezza del C/C errata"_s, Buttons::Ok, Icon::None);
        txtCC->setFocus();
        return;
    }
    if (txtAbi->text().size() != 5 || txtCab->text().size() != 5) {
        Seams::prompt().message(u"Lunghezza Abi/Cab errate"_s, Buttons::Ok, Icon::None);
        txtAbi->setFocus();
        return;
    }
    if (txtCin->text().size() != 1) {
        Seams::prompt().message(u"Cin non inserito"_s, Buttons::Ok, Icon::None);
        txtCin->setFocus();
        return;
    }
    claChekcBanca banca;
    banca.ABI = txtAbi->text();
    banca.CAB = txtCab->text();
    banca.ContoCorrente = txtCC->text();
    banca.Paese = txtStato->text();
    const QString cin = banca.CalcolaCin();
    // banca gets the computed Cin, never the typed one, so a wrong letter in the box does not by
    // itself change the verdict on the check digits.
    banca.Cin = cin;
    const QString bban = banca.CalcolaBBAN();
    const QString check = banca.CalcolaCheckIBAN(txtStato->text(), bban);
    // A code already typed is kept; only an empty box is filled.
    if (txtCodice->text().isEmpty())
        txtCodice->setText(txtStato->text() + check + txtCin->text() + txtAbi->text() + txtCab->text() +
                           txtCC->text());
    Seams::prompt().message(txtCheck->text() == check ? u"Check digit Corretto"_s : u"Check digit Errato"_s,
                            Buttons::Ok, Icon::None);
    Seams::prompt().message(txtCin->text() == cin ? u"Cin corretto"_s : u"Cin errato"_s, Buttons::Ok,
                            Icon::None);
}
