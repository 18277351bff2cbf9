#pragma once
// The economic/patrimonial account look-up: a text box with the chosen account and
// a button that opens the account search. The same public fields carry the
// filters of a search and the chosen account, so after a choice its Flag, FlagCF,
// FlMovFin and FlMovRes filter the next search unless the host resets them (in
// its AfterClick handler) or the user clears the control.

#include "common/widgets/CampoRicerca.h"

#include <QVariantList>

class ucoPdcEP : public CampoRicerca {
    Q_OBJECT
  public:
    explicit ucoPdcEP(QWidget* parent = nullptr);

    int Mastro = 0;
    int Conto = 0;
    int Partita = 0;  // 0: nothing chosen
    // Filter: "C" cash accounts, "P" balance-sheet, "E" income-statement, empty any.
    QString Tipo;
    // After a choice: the tied financial account.
    QString TipoF;
    int Titolo = 0;
    int Categoria = 0;
    int Capitolo = 0;
    int Voce = 0;
    QString Flag;        // nature filter ("P", "R", "C", "AR", "PC", "AC", "PR"); the chosen one's
    QString FlagCF;      // "C", "F", "CF" or empty; the chosen one's
    bool FlIva = false;  // filter: VAT accounts only (a choice keeps it)
    bool FlCassa = false;
    bool FlMovFin = false;
    bool FlMovRes = false;
    bool FlMovCdC = false;
    // An extra condition of the search's statement: program text, never a user's,
    // with ? placeholders whose values are SqlWhereAggValori.
    QString SqlWhereAgg;
    QVariantList SqlWhereAggValori;

    // Empties text and every field and makes the text editable.
    void Clear() override;
    using CampoRicerca::Text;
    // Shows a text; a non-empty one locks the text box (a stored account shown by
    // the host), an empty one leaves it editable.
    void Text(const QString& testo);
    // "Mastro.Conto.Partita".
    QString Codice() const;

  Q_SIGNALS:
    // The text box's text changed, by the user or by the program.
    void Change();

  protected:
    void Cerca() override;
    bool conservaTesto() const override { return Partita != 0; }
};
