/*
 * Fills the warning window from the customer's record and allows one visible window per customer.
 * The opener looks through the application's top-level widgets for a visible window holding the
 * same code, and builds, fills and shows a new one only if none matches. That search relies on the
 * code stored when the record is displayed.
 */
#include "inhouse_window/frmSegnalazioni.h"

#include "common/run/Errors.h"
#include "common/widgets/Aspetto.h"
#include "parties/claCliFor.h"
#include "shell/frmMain.h"
#include "ui_frmSegnalazioni.h"

#include <QApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

frmSegnalazioni::frmSegnalazioni(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::frmSegnalazioni>()) {
    ui_->setupUi(this);
    Globale::CentraForm(this);
}

frmSegnalazioni::~frmSegnalazioni() = default;

void frmSegnalazioni::Display(qint32 CliFor) {
    claCliFor cf;
    if (cf.Cerca(CliFor) != claCliFor::EsitoCerca::Trovato) return;
    cliFor_ = CliFor;
    QString banner;
    QColor colore;
    if (cf.Stato == u"C"_s) {
        banner = u"ANAGRAFICA CESSATA"_s;
        colore = QColor(192, 255, 255);
    } else if (cf.Stato == u"A"_s) {
        banner = u"ANAGRAFICA ALLERTATA"_s;
        colore = QColor(255, 192, 128);
    } else if (cf.Stato == u"B"_s) {
        banner = u"ANAGRAFICA BLOCCATA"_s;
        colore = QColor(255, 128, 128);
    }
    // Any other state leaves the colour invalid: the label keeps its palette and the text starts
    // with an empty banner line.
    if (colore.isValid()) {
        QPalette p = ui_->lblMsg->palette();
        p.setColor(QPalette::Window, colore);
        ui_->lblMsg->setPalette(p);
    }
    setWindowTitle(cf.RagSocExt);
    ui_->lblMsg->setText(banner + u"\n"_s + cf.NoteHelpDesk);
}

frmSegnalazioni* frmSegnalazioni::Aperta(qint32 CliFor) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* s = qobject_cast<frmSegnalazioni*>(w);
        // A closed window is deleted later by the event loop, so one still waiting for that must
        // not count as open.
        if (s && s->isVisible() && s->CliFor() == CliFor) return s;
    }
    return nullptr;
}

void frmSegnalazioni::Apri(qint32 CliFor) {
    if (CliFor <= 0 || Aperta(CliFor)) return;
    try {
        auto* s = new frmSegnalazioni(frmMain::Corrente());
        s->setAttribute(Qt::WA_DeleteOnClose);
        s->Display(CliFor);
        s->show();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmSegnalazioni"_s);
    }
}
