#pragma once
// The economic budget of one account of the economic chart, as one panel:
// forecast, allocated, posted and what is still available. The figures come from
// the ledgers' services; a build without them shows the caption and no figures.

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

    // Computes and shows the figures of the account; a box whose figure cannot be
    // had keeps its text.
    void Elabora();
    // Empties the caption and the four boxes; their colours stay.
    void Clear();
    bool Enabled() const;
    void Enabled(bool abilitato);
    // A single-line frame around the panel, or none.
    void Border(bool bordo);
    void Caption(const QString& testo);
    QString Caption() const;

  Q_SIGNALS:
    // A property of the panel changed ("Enabled", "Border").
    void ProprietaCambiata(const QString& nome);

  private:
    QLabel* lblCaption_;
    QLineEdit* txtPrevisione_;
    QLineEdit* txtStanziato_;
    QLineEdit* txtRegistrato_;
    QLineEdit* txtDisponibilita_;
};
