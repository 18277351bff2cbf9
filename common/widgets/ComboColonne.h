#pragma once
// A combo whose drop-down is a table of several named columns (a code and its
// description, for instance). The box shows the value of one column of the
// selected entry (the first, unless told otherwise).
//
//     auto* cmb = new ComboColonne(this);
//     cmb->setColonne({"Codice", "Descrizione"});
//     cmb->aggiungiRiga({1, "Registro vendite"});
//     Globale::ImpostaCombo(cmb, false, true);
//     if (Globale::SelezionaCombo(cmb, "Codice", 1) == EsitoSelezione::NonTrovato) ...
//     QVariant descrizione = Globale::ValoreColonnaCombo(cmb, "Descrizione");

#include <QComboBox>
#include <QStringList>
#include <QVariant>

class QStandardItemModel;
class QTableView;

class ComboColonne : public QComboBox {
    Q_OBJECT
  public:
    explicit ComboColonne(QWidget* parent = nullptr);

    // Sets the columns (and drops the entries).
    void setColonne(const QStringList& nomi);
    QStringList colonne() const { return colonne_; }
    // Index of the first column of that name; -1 when absent.
    int colonna(const QString& nome) const;
    // The column shown in the box.
    void setColonnaTesto(int colonna);

    void aggiungiRiga(const QVariantList& valori);
    void svuota();
    int righe() const;
    QVariant valore(int riga, int colonna) const;

    QTableView* tabella() const { return vista_; }

  private:
    QStandardItemModel* modello_;
    QTableView* vista_;
    QStringList colonne_;
};

enum class [[nodiscard]] EsitoSelezione{Selezionato, NonTrovato};

namespace Globale {
// The standard look of a multi-column combo: list font and alternate row colours of
// the grids, column headers in the grids' header colours when intestazioni is set;
// the user may type a text of his own only with testoLibero.
void ImpostaCombo(ComboColonne* combo, bool testoLibero, bool intestazioni);
// Selects the first entry whose column holds the value. NonTrovato (no such column or
// value) leaves the selection as it was.
EsitoSelezione SelezionaCombo(ComboColonne* combo, const QString& colonna, const QVariant& valore);
// The value of a column in the selected entry; empty when nothing is selected or
// there is no such column.
QVariant ValoreColonnaCombo(const ComboColonne* combo, const QString& colonna);
}  // namespace Globale
