#pragma once
// The economic budget of one account of the economic chart, as one panel: budget,
// allocated, posted and what is still available. The figures come from the
// ledgers' services; a build without them shows the caption and no figures.

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;

class ucoPrevPN : public QFrame {
    Q_OBJECT
  public:
    explicit ucoPrevPN(QWidget* parent = nullptr);

    QString Flag;  // "C" cost, "R" revenue
    int Mastro = 0;
    int Conto = 0;
    int Partita = 0;

    void Caption(const QString& testo);
    QString Caption() const;
    void Clear();
    // Computes and shows the figures of the account; errors leave the boxes empty.
    void Elabora();

  private:
    QLineEdit* casella(const QString& nome, const QString& etichetta, int colonna);

    QLabel* lblCaption_;
    QLineEdit* txtPreventivato_;
    QLineEdit* txtStanziato_;
    QLineEdit* txtRegistrato_;
    QLineEdit* txtDisponibilita_;
};
