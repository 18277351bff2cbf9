/*
 * Fetches the budget figures of one economic account from the ledgers' services and shows them in
 * four read-only boxes. The host sets Flag, Mastro, Conto and Partita, then calls Elabora, which
 * asks ControllaPreventivoEconomico, works out the availability itself and colours the boxes. When
 * the services or the figures are missing, Elabora returns before touching a box, so a host that
 * changes account calls Clear first if old figures must not remain.
 */
#include "budget/ucoPrevPN.h"

#include "budget/widgets/PannelloCifre.h"
#include "common/run/Errors.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/TestoEuro.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

ucoPrevPN::ucoPrevPN(QWidget* parent) : QFrame(parent) {
    setObjectName(u"ucoPrevPN"_s);
    using PannelloCifre::Casella;
    lblCaption_ = PannelloCifre::Prepara(this, 4);
    txtPrevisione_ = Casella(this, u"txtPrevisione"_s, u"Previsione"_s, 0);
    txtStanziato_ = Casella(this, u"txtStanziato"_s, u"Stanziato"_s, 1);
    txtRegistrato_ = Casella(this, u"txtRegistrato"_s, u"Registrato"_s, 2);
    txtDisponibilita_ = Casella(this, u"txtDisponibilita"_s, u"Disponibilità"_s, 3);
    PannelloCifre::Aspetto(this);
}

// isEnabled also depends on the parents, so this can be false after Enabled(true) while a parent
// is disabled.
bool ucoPrevPN::Enabled() const {
    return isEnabled();
}

void ucoPrevPN::Enabled(bool abilitato) {
    setEnabled(abilitato);
    Q_EMIT ProprietaCambiata(u"Enabled"_s);
}

void ucoPrevPN::Border(bool bordo) {
    setFrameStyle(bordo ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    Q_EMIT ProprietaCambiata(u"Border"_s);
}

void ucoPrevPN::Caption(const QString& testo) {
    lblCaption_->setText(testo);
}

QString ucoPrevPN::Caption() const {
    return lblCaption_->text();
}

void ucoPrevPN::Clear() {
    lblCaption_->clear();
    for (QLineEdit* e : {txtPrevisione_, txtStanziato_, txtRegistrato_, txtDisponibilita_}) e->clear();
}

void ucoPrevPN::Elabora() {
    ServiziBilanci* bilanci = Servizi::di<ServiziBilanci>();
    if (!bilanci) return;  // no ledgers in this build: the caption alone
    std::optional<PreventivoEconomicoConto> p;
    // Only InfrastructureError ends here; other exceptions reach the caller.
    try {
        p = bilanci->ControllaPreventivoEconomico(Flag, Mastro, Conto, Partita, 0);
    } catch (const InfrastructureError& e) {
        // A panel beside an entry window: its failure must not stop the entry.
        Errori::Registra(e, u"ucoPrevPN.Elabora"_s);
        return;
    }
    if (!p) return;
    // The same subtraction serves costs and revenues and may go below zero: 1000 - 200 - 300 =
    // 500, but 100 - 0 - 250 = -150.
    const Amount disponibile = p->Preventivato - p->Stanziato - p->Registrato;
    txtPrevisione_->setText(Globale::TestoEuro(p->Preventivato));
    txtStanziato_->setText(Globale::TestoEuro(p->Stanziato));
    txtRegistrato_->setText(Globale::TestoEuro(p->Registrato));
    txtDisponibilita_->setText(Globale::TestoEuro(disponibile));
    // With another Flag the figures are shown in the colour the boxes already had.
    if (Flag == u"C" || Flag == u"R")
        PannelloCifre::Colora({txtPrevisione_, txtStanziato_, txtRegistrato_, txtDisponibilita_},
                              Flag == u"C" ? QColor(Qt::red) : QColor(Qt::blue));
}
