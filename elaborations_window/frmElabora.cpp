#include "elaborations_window/frmElabora.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "elaborations/AiutiElaborazioni.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "ui_frmElabora.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

struct PulsanteFrame {
    const char16_t* chiave;
    const char16_t* immagine;
    const char16_t* tooltip;  // null: the mode's tooltip
    int diritto;              // the kinds of Globale::AggiungiPulsante
};

// The window's toolbar: key (also the caption), image, tooltip, the right it is added with.
constexpr PulsanteFrame kPulsanti[] = {
    {u"Annulla", u"Annulla", u"Annulla le modifiche apportate", 2},
    {u"Calcola", u"Test", nullptr, 0},
    {u"Elabora", u"Elabora", nullptr, 1},
    {u"Salva", u"Salva", u"", 0},
    {u"Dividi", u"Nuovo", u"", 1},
    {u"Espandi", u"Espandi", u"Espandi tutte le righe", 5},
    {u"Raggruppa", u"Raggruppa", u"Raggruppa tutte le righe", 5},
};

}  // namespace

frmElabora::frmElabora(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::frmElabora>()) {
    ui_->setupUi(this);
    // Every page hidden at load; each mode shows its own.
    for (int i = 0; i < ui_->tabElabora->count(); ++i) ui_->tabElabora->setTabVisible(i, false);
    ui_->Toolbar->setVisible(false);
}

frmElabora::~frmElabora() = default;

bool frmElabora::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) flOk = false;
    return QWidget::event(e);
}

bool frmElabora::diritto(int tipo) const {
    switch (tipo) {
        case 0:
            return autorizzazione_.FlVisualizza;
        case 1:
            return autorizzazione_.flInserisci;
        case 2:
            return autorizzazione_.FlModifica;
        default:
            return true;
    }
}

QAction* frmElabora::Pulsante(const QString& chiave) const {
    return Globale::Pulsante(ui_->Toolbar, chiave);
}

void frmElabora::MostraPulsante(const QString& chiave, bool visibile) {
    QAction* a = Pulsante(chiave);
    if (!a) return;
    int tipo = 5;
    for (const PulsanteFrame& p : kPulsanti)
        if (chiave == QStringView(p.chiave)) tipo = p.diritto;
    a->setVisible(visibile && diritto(tipo));
}

QString frmElabora::DataReg() const {
    return ui_->ucoDataReg->Text();
}

void frmElabora::AbilitaOpzioni(bool abilita) {
    ui_->fraOpzioni->setEnabled(abilita);
}

void frmElabora::setElaborazione(int elaborazione) {
    const ModoElabora* m = ModoDellaTabella(elaborazione);
    if (!m) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        elaborazione_ = elaborazione;
        const RunState& run = Globale::Run();
        autorizzazione_ = claAutorizzazione::Crea();
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, QString::fromUtf16(m->voceDiritti),
                                       run.UtenteCorrente.Gruppo);

        // ImpostaFinestra: the seven buttons, then all but Annulla hidden.
        if (ui_->Toolbar->actions().isEmpty()) {
            for (const PulsanteFrame& p : kPulsanti) {
                const QString k = QString::fromUtf16(p.chiave);
                QString tip = p.tooltip ? QString::fromUtf16(p.tooltip) : QString();
                if (k == u"Calcola"_s) tip = QString::fromUtf16(m->tipCalcola);
                if (k == u"Elabora"_s) tip = QString::fromUtf16(m->tipElabora);
                QAction* a = Globale::AggiungiPulsante(ui_->Toolbar, k, k, QString::fromUtf16(p.immagine),
                                                       tip, autorizzazione_, p.diritto);
                connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
            }
        }
        for (const char16_t* k : {u"Calcola", u"Elabora", u"Salva", u"Espandi", u"Raggruppa", u"Dividi"})
            MostraPulsante(QString::fromUtf16(k), false);
        ui_->Toolbar->setVisible(true);
        Globale::ImpostaAspettoForm(this);
        Globale::CentraForm(this);

        const QString titolo = QString::fromUtf16(m->titolo);
        setWindowTitle(titolo);
        for (int i = 0; i < ui_->tabElabora->count(); ++i) ui_->tabElabora->setTabVisible(i, false);
        for (const PaginaModo& p : m->pagine) {
            ui_->tabElabora->setTabVisible(p.pagina, true);
            ui_->tabElabora->setTabText(p.pagina, QString::fromUtf16(p.didascalia));
        }
        if (!m->pagine.empty()) ui_->tabElabora->setCurrentIndex(m->pagine.front().pagina);

        const GestoreModo* g = RegistroModi::gestore(elaborazione);
        if (!g) {
            QApplication::restoreOverrideCursor();
            AbilitaOpzioni(false);
            Seams::prompt().warning(titolo + u": funzione non disponibile in questa versione."_s);
            return;
        }
        const bool ok = !g->imposta || g->imposta(*this);
        if (g->calcola) MostraPulsante(u"Calcola"_s, true);
        if (const PulsantiModo* altri = RegistroModi::pulsanti(elaborazione)) {
            MostraPulsante(u"Dividi"_s, bool(altri->dividi));
            MostraPulsante(u"Espandi"_s, bool(altri->espandi));
            MostraPulsante(u"Raggruppa"_s, bool(altri->espandi));
        }
        if (!ok) AbilitaOpzioni(false);
        MostraPulsante(u"Elabora"_s, ok && g->elabora);
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"frmElabora.Elaborazione"_s);
    }
    QApplication::restoreOverrideCursor();
}

void frmElabora::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Annulla"_s) {
            Annulla();
            return;
        }
        const GestoreModo* g = RegistroModi::gestore(elaborazione_);
        if (!g) return;
        if (chiave == u"Elabora"_s && g->elabora) g->elabora(*this);
        if (chiave == u"Calcola"_s && g->calcola) g->calcola(*this);
        if (const PulsantiModo* altri = RegistroModi::pulsanti(elaborazione_)) {
            if (chiave == u"Dividi"_s && altri->dividi) altri->dividi(*this);
            if ((chiave == u"Espandi"_s || chiave == u"Raggruppa"_s) && altri->espandi)
                altri->espandi(*this, chiave == u"Espandi"_s);
        }
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"frmElabora.Toolbar"_s);
    }
}

void frmElabora::Annulla() {
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString tag = w->property("Tag").toString();
        if (tag == u"CMB"_s) {
            if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(-1);
        } else if (tag == u"BL"_s) {
            if (auto* d = qobject_cast<CampoMascherato*>(w))
                d->Text(QString());
            else if (auto* l = qobject_cast<QLineEdit*>(w))
                l->clear();
        }
    }
    for (Grid* g : findChildren<Grid*>()) g->cancelActive();
}
