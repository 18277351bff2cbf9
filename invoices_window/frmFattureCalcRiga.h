#pragma once
// "Calcolo consumo acquedotto": bills a metered supply on one invoice row. From
// the previous and the current reading (or a consumption typed directly) and the
// unit price of the row's service it computes the taxable amount, and writes a row
// description that records the readings, read back when the row is opened again.
// The taxable amount keeps four decimals: it is never rounded to the cent here.

#include "common/values/Amount.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmFattureCalcRiga;
}

class frmFattureCalcRiga : public QDialog {
    Q_OBJECT
  public:
    explicit frmFattureCalcRiga(QWidget* parent = nullptr);
    ~frmFattureCalcRiga() override;

    // In: the row's service code and description. Out: the new description (empty
    // when the user cancelled) and the taxable amount.
    QString CodPrestazione;
    QString Descrizione;
    Amount Imponibile;

    // Reads the service's price and the readings kept in Descrizione, then computes.
    void Carica();
    // Consumption and taxable amount from the fields; false when the user refused
    // a current reading below the previous one.
    bool Calcola();
    void Clear();

    void cmdOK_Click();
    void cmdAnnulla_Click();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void MostraImponibile();
    std::unique_ptr<Ui::frmFattureCalcRiga> ui_;
    QString descrizioneServizio_;
    qint32 letturaPrecedente_ = 0, letturaAttuale_ = 0, consumo_ = 0;
    Amount prezzo_;
};
