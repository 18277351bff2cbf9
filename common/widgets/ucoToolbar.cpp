/*
 * Wraps a QToolBar whose buttons are found by a text key, and carries out grid actions when they
 * are clicked. The Button methods that add a button go through aggiungi, which connects its click
 * to premi with the key; the others look the button up by key and do nothing when it is absent.
 * premi runs the bound grid's action for the four standard keys and "Salva", then emits
 * ButtonClick. Some paths end earlier without the signal, so a window's handler must not count on
 * one signal per click.
 */
#include "common/widgets/ucoToolbar.h"

#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolBar>

ucoToolbar::ucoToolbar(QWidget* parent) : QWidget(parent), barra_(new QToolBar(this)) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(barra_);
    barra_->setIconSize(QSize(16, 16));
    barra_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra_->setMovable(false);
    barra_->setFloatable(false);
}

void ucoToolbar::UltraGrid(Grid* griglia) {
    griglia_ = griglia;
}

QAction* ucoToolbar::pulsante(const QString& chiave) const {
    return Globale::Pulsante(barra_, chiave);
}

void ucoToolbar::aggiungi(const QString& chiave, const QString& didascalia, const QString& tooltip) {
    // A key already present is left as it is: a second call changes neither caption nor tooltip,
    // and the click is not connected twice.
    if (pulsante(chiave)) return;
    // An empty caption falls back to the key, so ButtonCustomAdd("Stampa", "") passes "Stampa" as
    // the caption.
    QAction* a = Globale::AggiungiPulsante(barra_, chiave, didascalia.isEmpty() ? chiave : didascalia, chiave,
                                           tooltip, claAutorizzazione{}, 5);
    // The key is captured by value because the argument is gone by the time of the click.
    if (a) connect(a, &QAction::triggered, this, [this, chiave] { premi(chiave); });
}

void ucoToolbar::togli(const QString& chiave) {
    if (QAction* a = pulsante(chiave)) {
        barra_->removeAction(a);
        // removeAction only takes the action off the bar. Deletion waits for the event loop, so a
        // button can be removed from a handler of its own click.
        a->deleteLater();
    }
}

void ucoToolbar::standard(bool presente, const QString& chiave, const QString& tooltip) {
    if (presente)
        aggiungi(chiave, chiave, tooltip);
    else
        togli(chiave);
}

void ucoToolbar::ButtonNuovo(bool presente) {
    standard(presente, QStringLiteral("Nuovo"), QStringLiteral("Inserisci una nuova riga"));
}
void ucoToolbar::ButtonConferma(bool presente) {
    standard(presente, QStringLiteral("Conferma"), QStringLiteral("Aggiorna le righe modificate"));
}
void ucoToolbar::ButtonElimina(bool presente) {
    standard(presente, QStringLiteral("Elimina"), QStringLiteral("Elimina la riga selezionata"));
}
void ucoToolbar::ButtonAnnulla(bool presente) {
    standard(presente, QStringLiteral("Annulla"),
             QStringLiteral("Annulla le modifiche apportate alla tabella"));
}

void ucoToolbar::ButtonTooltipText(const QString& chiave, const QString& ToolTipText) {
    if (QAction* a = pulsante(chiave)) a->setToolTip(ToolTipText);
}

void ucoToolbar::ButtonCustomAdd(const QString& chiave, const QString& Caption, const QString& ToolTipText) {
    aggiungi(chiave, Caption, ToolTipText);
}

void ucoToolbar::ButtonVisible(const QString& chiave) {
    if (QAction* a = pulsante(chiave)) a->setVisible(true);
}
void ucoToolbar::ButtonHidden(const QString& chiave) {
    if (QAction* a = pulsante(chiave)) a->setVisible(false);
}
void ucoToolbar::ButtonEnable(const QString& chiave) {
    if (QAction* a = pulsante(chiave)) a->setEnabled(true);
}
void ucoToolbar::ButtonDisable(const QString& chiave) {
    if (QAction* a = pulsante(chiave)) a->setEnabled(false);
}

bool ucoToolbar::Enabled() const {
    return barra_->isEnabled();
}
void ucoToolbar::Enabled(bool abilitata) {
    barra_->setEnabled(abilitata);
}

void ucoToolbar::Border(bool bordo) {
    barra_->setStyleSheet(bordo ? QStringLiteral("QToolBar { border: 1px solid palette(mid); }") : QString());
}

void ucoToolbar::premi(const QString& chiave) {
    // The pointer is null when no grid was bound or the grid has been destroyed; the key then goes
    // straight to ButtonClick.
    if (Grid* g = griglia_.data()) {
        try {
            const bool dati = g->model().isLoaded();
            if (chiave == QStringLiteral("Nuovo")) {
                if (dati) g->addRow(0);
            } else if (chiave == QStringLiteral("Conferma") || chiave == QStringLiteral("Salva")) {
                if (dati) {
                    // The open cell is committed before the rows are written, so that the value
                    // being typed is part of what is saved.
                    g->commitEditor();
                    g->clearActive();
                    g->updateData();
                }
            } else if (chiave == QStringLiteral("Elimina")) {
                const GridRow riga = g->activeRow();
                if (!riga.isValid()) return;
                // On a changed row the first press only drops the changes; a further press, with
                // the row now unchanged, goes on to the deletion.
                if (riga.hasChanges() || g->isEditing()) {
                    g->cancelActive();
                    return;
                }
                g->deleteSelected();
            } else if (chiave == QStringLiteral("Annulla")) {
                g->cancelActive();
            }
        } catch (const std::exception& e) {
            Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") +
                                  QString::fromUtf8(e.what()));
            // After a failed action the window gets no ButtonClick, so it does not go on as if the
            // action had succeeded.
            return;
        }
    }
    Q_EMIT ButtonClick(chiave);
}
