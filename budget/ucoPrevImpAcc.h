#pragma once
// One line of the availability pop-up: the forecast, variations, total forecast,
// committed (or assessed) amount and availability of one account of the financial
// chart, optionally in one responsibility centre and one budget unit, up to a date.
// Each panel keeps its own engine and the account it last computed, so that its
// host can tell whether the figures shown are still those of the account asked.

#include "common/values/Amount.h"

#include <QFrame>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class claGestFin;

class ucoPrevImpAcc : public QFrame {
    Q_OBJECT
  public:
    explicit ucoPrevImpAcc(QWidget* parent = nullptr);
    ~ucoPrevImpAcc() override;

    // The account of the figures ("E" or "U", Voce 0 for a chapter), CdR and UPB
    // 0 for none, and the period limits as dates typed "dd/mm/yyyy" (empty: none).
    QString Tipo;
    int Titolo = 0;
    int Categoria = 0;
    int Capitolo = 0;
    int Voce = 0;
    int CodCdR = 0;
    qint32 CodUPB = 0;
    QString DataIni;
    QString DataFin;

    // Computes and shows the figures of the account above; a failed computation
    // leaves the panel empty.
    void Elabora();
    // Empties the caption and the five boxes (labels and colours stay).
    void Clear();

    bool Enabled() const;
    void Enabled(bool abilitato);
    void Border(bool bordo);
    QString Caption() const;
    void Caption(const QString& testo);

    // Whether the panel holds the figures of the account in its fields (set by
    // Elabora, dropped by Dimentica): its host skips a computation only then.
    bool Calcolato() const { return calcolato_; }
    void Dimentica() { calcolato_ = false; }

  Q_SIGNALS:
    // A property of the panel changed ("Enabled", "Border").
    void ProprietaCambiata(const QString& nome);

  private:
    QLabel* lblCaption_;
    QLabel* lblImpAcc_ = nullptr;
    QLineEdit* txtPrevisione_;
    QLineEdit* txtVariazioni_;
    QLineEdit* txtPrevisioneTotale_;
    QLineEdit* txtImpAcc_;
    QLineEdit* txtDisponibilita_;
    std::unique_ptr<claGestFin> gestFin_;  // made on first use
    bool calcolato_ = false;
};
