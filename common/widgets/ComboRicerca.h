#pragma once
// The combo look-up: one multi-column combo (ComboColonne) that a host loads once
// with Apri and reads through Codice and Text. Every code-table choice of the
// windows (series, registers, activities, centres, causals, categories...) is one
// of these; a member states its list and its key type, the rest is shared:
//
//   - Clear selects nothing; an empty Text means that nothing is chosen;
//   - Codice (let) selects the row whose Codice equals the value (numbers compared
//     as numbers, texts exactly, case included); no such row keeps the choice;
//   - Enabled is the inner combo's;
//   - Change is raised on a new selection and after every key stroke; Delete runs
//     Clear first (and for members that say so, Change also when the combo loses
//     the focus);
//   - the inner combo takes the control's width and height.
//
//     void ucoX::Apri() {
//         Lista l;
//         l.sql = u"SELECT Codice, Descrizione FROM TabX ORDER BY Codice"_s;
//         l.colonne = {u"Codice"_s, u"Descrizione"_s};
//         apri(l);  // errors shown as "Si è verificato un errore: ..."
//     }

#include "common/widgets/ComboColonne.h"

#include <QHash>
#include <QVariantList>
#include <QWidget>
#include <functional>

namespace db {
class Connection;
}

class ComboRicerca : public QWidget {
    Q_OBJECT
  public:
    enum class TipoCodice { Numero, Testo };

    ComboRicerca(const QString& nomeCombo, TipoCodice tipo, QWidget* parent = nullptr);

    // Selects nothing (the only row, for members that keep it chosen).
    virtual void Clear();
    QString Text() const;
    bool Enabled() const;
    void Enabled(bool abilitato);

    QSize sizeHint() const override { return combo_->sizeHint(); }
    QSize minimumSizeHint() const override { return combo_->minimumSizeHint(); }

    ComboColonne* combo() const { return combo_; }

  Q_SIGNALS:
    void Change();

  protected:
    // A list read from the database and how it is shown.
    struct Lista {
        QString sql;
        QVariantList binds;
        QStringList colonne;   // the names of the select list's columns, in order
        QStringList nascoste;  // columns not shown in the drop-down
        int colonnaTesto = 1;  // the column shown in the closed combo
        bool intestazioni = true;
        bool testoLibero = false;        // the user may type a text of his own
        bool aspettoGriglie = true;      // fonts and colours of the grids (a plain list without)
        QHash<QString, QString> titoli;  // column headings other than the names
        QHash<QString, std::function<QString(const QVariant&)>> formati;  // shown texts by column
    };

    // SELECT the columns FROM the table, only the rows valid in the working year when
    // asked, ORDER BY Codice. The table name is the member's own constant.
    static Lista tabella(const QString& nome, const QStringList& colonne, bool validiNellAnno);
    // Members gated by a switch of the working year: off, the combo is disabled and
    // false is returned (the list is left as it is); on, the combo is enabled when
    // abilita is set.
    bool cancello(bool acceso, bool abilita = true);

    // Fills the list from the statement on the connection (the entity's when null)
    // and lays it out. Throws on a database error; the list keeps what it held.
    void carica(const Lista& lista, db::Connection* cn = nullptr);
    // The same for rows held in memory (fixed lists).
    void caricaRighe(const Lista& lista, const QList<QVariantList>& righe);
    // Runs a loading step; an error is shown ("Si è verificato un errore: ...") and
    // ends it. False after an error.
    bool protetto(const std::function<void()>& passo);

    // The key of the selected row: null when nothing is selected.
    QVariant codice() const;
    qint64 codiceNumero() const;
    QString codiceTesto() const;
    // Selects the first row whose column holds the value (compared by the key type);
    // false, with the choice kept, when there is none.
    bool seleziona(const QVariant& valore, const QString& colonna = QStringLiteral("Codice"));

    // With exactly one row, loading and Clear select it.
    void setUnicaRigaScelta(bool si) { unicaRiga_ = si; }
    // Change also when the inner combo loses the focus.
    void setCambioInUscita(bool si) { cambioInUscita_ = si; }
    // The inner combo keeps its height on resize.
    void setSoloLarghezza(bool si) { soloLarghezza_ = si; }
    // The selection changed: by default Change is raised.
    virtual void selezioneCambiata();

    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

  private:
    void disponi(const Lista& lista);

    ComboColonne* combo_;
    TipoCodice tipo_;
    bool cambioInUscita_ = false;
    bool soloLarghezza_ = false;
    bool unicaRiga_ = false;
};
