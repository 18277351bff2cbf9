/*
 * Builds and colours the grid of the figure panels: caption in row 0, labels in row 1, boxes in
 * row 2. A panel calls Prepara once, then Casella for each column, then Aspetto; Colora can follow
 * whenever the figures change.
 */
#include "budget/widgets/PannelloCifre.h"

#include "common/widgets/Aspetto.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace PannelloCifre {

QLabel* Prepara(QFrame* pannello, int caselle) {
    pannello->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* g = new QGridLayout(pannello);
    g->setContentsMargins(4, 2, 4, 4);
    g->setVerticalSpacing(1);
    auto* l = new QLabel(pannello);
    l->setObjectName(u"lblCaption"_s);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    g->addWidget(l, 0, 0, 1, caselle);
    return l;
}

QLineEdit* Casella(QFrame* pannello, const QString& nome, const QString& etichetta, int colonna,
                   QLabel** lbl) {
    auto* l = new QLabel(etichetta, pannello);
    auto* e = new QLineEdit(pannello);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumWidth(110);
    // The cast is unchecked and relies on Prepara having given the panel its QGridLayout.
    auto* g = static_cast<QGridLayout*>(pannello->layout());
    g->addWidget(l, 1, colonna);
    g->addWidget(e, 2, colonna);
    if (lbl) *lbl = l;
    return e;
}

void Aspetto(QFrame* pannello) {
    // QLabel derives from QFrame, so labels have to be let back in when frames are left out.
    for (QWidget* w : pannello->findChildren<QWidget*>())
        if (!qobject_cast<QFrame*>(w) || qobject_cast<QLabel*>(w)) Globale::ImpostaAspettoControllo(w);
}

void Colora(std::initializer_list<QLineEdit*> caselle, const QColor& colore) {
    for (QLineEdit* e : caselle) {
        // Changing a copy of the box's own palette keeps its other colours.
        QPalette p = e->palette();
        p.setColor(QPalette::Text, colore);
        e->setPalette(p);
    }
}

}  // namespace PannelloCifre
