#pragma once
// The proposals frame of the contracts tab: the kind of letter, the filters of
// the default selection, the tagged text in which the user sees and may rewrite
// the selection query (in four tags) and the letter's paragraphs, the test and
// copy-folder boxes, and the send command over the contracts grid. The query
// the user typed is read only as one SELECT in a read-only transaction; the
// mailing reads the chosen contracts again by their key.

#include "inhouse/billing/QueryProposte.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class Grid;
namespace Ui {
class frmProposte;
}

class frmProposte : public QWidget {
    Q_OBJECT
  public:
    explicit frmProposte(QWidget* parent = nullptr);
    ~frmProposte() override;

    // The kind chosen: 0 "Proposta", 1 "Scheda CIG", 2 "Testo libero"; -1 none.
    int Tipo() const;
    QString LetteraTipo() const;
    // Chooses a kind as its option's click does: the text box emptied and the
    // default text of the kind written.
    void ScegliTipo(int indice);
    // The default tagged text of the chosen kind, appended to the box.
    void ImpostaTestoProposta();
    // The rows of the four query tags of the box (nullopt after the message
    // when the query is refused or fails), and the grid caption of their summary.
    std::optional<Interna::RigheQuery> LeggiContratti();
    QString Didascalia();
    // The send command over the grid's rows and their selection ("Posta": false,
    // "Pec": true).
    void InviaProposte(bool flPec, Grid& griglia);

    // The reference date of the days to expiry (the tab's "Data Controllo").
    std::function<QVariant()> DataCtrl;
    // Called with the kind chosen.
    std::function<void(int)> TipoScelto;

  private:
    QString query(const QString& tag, bool avvisa);
    std::unique_ptr<Ui::frmProposte> ui_;
};
