/*
 * Puts a table with named columns behind a combo box and finds or reads entries by column name.
 * Each cell keeps its value twice, as it came under UserRole and as text under DisplayRole, so the
 * text shown can change while valore still returns the original. The columns must be set before
 * rows are added, because setColonne empties the model and aggiungiRiga builds as many cells as
 * there are columns. The functions in Globale work on a filled combo: one gives it the look of the
 * grids, the others select an entry or read the selected one.
 */
#include "common/widgets/ComboColonne.h"

#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

ComboColonne::ComboColonne(QWidget* parent)
    : QComboBox(parent), modello_(new QStandardItemModel(this)), vista_(new QTableView(this)) {
    vista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista_->verticalHeader()->hide();
    vista_->setShowGrid(false);
    vista_->horizontalHeader()->setStretchLastSection(true);
    setModel(modello_);
    // The combo takes ownership of the view and uses it as its drop-down list.
    setView(vista_);
}

void ComboColonne::setColonne(const QStringList& nomi) {
    colonne_ = nomi;
    modello_->clear();
    modello_->setColumnCount(int(nomi.size()));
    modello_->setHorizontalHeaderLabels(nomi);
    setCurrentIndex(-1);
}

int ComboColonne::colonna(const QString& nome) const {
    // An exact match wins over an earlier one that differs in case: with the columns codice and
    // Codice, asking for Codice gives 1, not 0.
    for (int i = 0; i < colonne_.size(); ++i)
        if (colonne_[i] == nome) return i;
    // Column names of a query come back in the case the database keeps them
    // (the server kind folds unquoted names to lower case): a column asked by
    // its name in the schema is found whatever the case.
    for (int i = 0; i < colonne_.size(); ++i)
        if (colonne_[i].compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void ComboColonne::setColonnaTesto(int colonna) {
    setModelColumn(colonna);
}

void ComboColonne::aggiungiRiga(const QVariantList& valori) {
    QList<QStandardItem*> riga;
    for (int i = 0; i < modello_->columnCount(); ++i) {
        auto* item = new QStandardItem;
        // A row shorter than the columns is filled up with empty values; values beyond the last
        // column are ignored.
        const QVariant v = i < valori.size() ? valori[i] : QVariant();
        item->setData(v, Qt::UserRole);
        item->setData(v.toString(), Qt::DisplayRole);
        riga << item;
    }
    // QComboBox selects the first entry added to an empty list by itself, so the index is
    // remembered and put back. currentIndexChanged may be emitted on the way, unless the caller
    // blocks the combo's signals.
    const int prima = currentIndex();
    modello_->appendRow(riga);
    // Adding an entry never selects it.
    if (currentIndex() != prima) setCurrentIndex(prima);
}

// Removes the entries but keeps the columns and their headers, unlike setColonne.
void ComboColonne::svuota() {
    modello_->removeRows(0, modello_->rowCount());
    setCurrentIndex(-1);
}

int ComboColonne::righe() const {
    return modello_->rowCount();
}

QVariant ComboColonne::valore(int riga, int colonna) const {
    const QStandardItem* item = modello_->item(riga, colonna);
    // A row or column out of range has no item and gives an empty value.
    return item ? item->data(Qt::UserRole) : QVariant();
}

namespace {
bool stessoValore(const QVariant& a, const QVariant& b) {
    // A null equals only another null. Other values compare by their text, so the number 1 finds
    // "1" but not "01".
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}
}  // namespace

namespace Globale {

// Call it once the entries are in, since the column widths are computed from the rows present. A
// standard exception raised here is shown to the user and does not reach the caller; the steps
// already done stay.
void ImpostaCombo(ComboColonne* combo, bool testoLibero, bool intestazioni) {
    if (!combo) return;
    try {
        const GridLook look = GridLook::leggi();
        QHeaderView* h = combo->tabella()->horizontalHeader();
        h->setVisible(intestazioni);
        if (intestazioni) {
            QPalette ph = h->palette();
            // A colour missing from the settings is invalid and leaves the one the palette already
            // has.
            if (look.head.fore.isValid()) ph.setColor(QPalette::ButtonText, look.head.fore);
            if (look.head.back.isValid()) ph.setColor(QPalette::Button, look.head.back);
            h->setPalette(ph);
        }
        // The font is set before the columns are measured, as their width depends on it.
        combo->tabella()->setFont(look.even.font);
        ImpostaAspettoControllo(combo);
        combo->setEditable(testoLibero);
        combo->tabella()->setAlternatingRowColors(true);
        QPalette p = combo->tabella()->palette();
        // Rows count from 0, so the first entry takes the even colour and the second the odd one.
        if (look.even.back.isValid()) p.setColor(QPalette::Base, look.even.back);
        if (look.odd.back.isValid()) p.setColor(QPalette::AlternateBase, look.odd.back);
        combo->tabella()->setPalette(p);
        // The same for every combo: the list is as wide as its columns need.
        combo->tabella()->resizeColumnsToContents();
        // The width of the closed box follows its minimum contents length, not the longest entry,
        // so long descriptions do not stretch the window.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
    }
}

EsitoSelezione SelezionaCombo(ComboColonne* combo, const QString& colonna, const QVariant& valore) {
    if (!combo) return EsitoSelezione::NonTrovato;
    const int c = combo->colonna(colonna);
    if (c < 0) return EsitoSelezione::NonTrovato;
    for (int r = 0; r < combo->righe(); ++r) {
        // Stops at the first match, so among duplicates the later entries are never chosen. A null
        // value finds the first entry whose cell is null.
        if (stessoValore(combo->valore(r, c), valore)) {
            combo->setCurrentIndex(r);
            return EsitoSelezione::Selezionato;
        }
    }
    return EsitoSelezione::NonTrovato;
}

QVariant ValoreColonnaCombo(const ComboColonne* combo, const QString& colonna) {
    if (!combo || combo->currentIndex() < 0) return {};
    const int c = combo->colonna(colonna);
    if (c < 0) return {};
    return combo->valore(combo->currentIndex(), c);
}

}  // namespace Globale
