#include "body/frmEsercizi.h"

#include "body/Esercizi.h"
#include "body/ucoEsercizi.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

frmEsercizi::frmEsercizi(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEsercizi"));
    setWindowTitle(QStringLiteral("Esercizi contabili"));
    auto* l = new QVBoxLayout(this);
    ucoEsercizi_ = new ucoEsercizi(this);
    l->addWidget(ucoEsercizi_);
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    ok->setFixedSize(0, 0);
    l->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { ucoEsercizi_->SelEsercizio(); });
    Globale::CentraForm(this);
    ucoEsercizi_->Caption(QString());
    ucoEsercizi_->Tipo(Globale::Run().AnnoCorrente == 0 ? 0 : 1);
    ucoEsercizi_->Border(0);
    ucoEsercizi_->Apri();
    connect(ucoEsercizi_, &ucoEsercizi::DblClick, this, &frmEsercizi::ucoEsercizi_DblClick);
}

void frmEsercizi::ucoEsercizi_DblClick(int Anno) {
    if (Anno < 0) {
        // "Indietro": the year stays as it is; the caller opens the entity list.
        Globale::ImpostaSwitchFatturaElettronica();
        esito_ = EsitoScelta::Indietro;
    } else {
        if (!Globale::ScegliEsercizio(Anno)) return;
        esito_ = EsitoScelta::Scelto;
    }
    chiudendo_ = true;
    accept();
}

void frmEsercizi::done(int r) {
    if (!chiudendo_ && Globale::Run().AnnoCorrente == 0) {
        const Answer a = Seams::prompt().message(
            QStringLiteral("Occorre specificare l'esercizio per potere procedere con la gestione"),
            Buttons::RetryCancel, Icon::Warning);
        Globale::ImpostaSwitchFatturaElettronica();
        if (a == Answer::Retry) return;
    }
    if (!chiudendo_) esito_ = EsitoScelta::Annullato;
    chiudendo_ = false;
    QDialog::done(r);
}

void frmEsercizi::closeEvent(QCloseEvent* e) {
    e->ignore();
    done(QDialog::Rejected);
}
