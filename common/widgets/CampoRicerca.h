#pragma once
// The button look-up: a text box that shows the chosen record and a "...." button
// over its right end that opens a search. Every account, cost-centre and party
// picker of the windows is one of these; a member says what its search does, what
// clearing empties and whether the text it holds stands for a choice.
//
//     class ucoX : public CampoRicerca {
//       public:
//         ucoX(QWidget* p) : CampoRicerca(u"txtX"_s, u"cmbX"_s, p) {}
//         void Clear() override { ...; pulisciTesto(); }
//       protected:
//         void Cerca() override { ...seam...; if (chosen) mostraScelta(text); else Clear(); }
//         bool conservaTesto() const override { return codice_ != 0; }
//     };
//
// The button and F9 in the text box run the search (so does Enter on a typed text
// that stands for no choice yet: it becomes the search's text), then raise AfterClick; an
// error of the search is shown ("Si è verificato un errore: ") and AfterClick is
// not raised. Delete runs Cancella (Clear unless the member adds to it) and raises
// AfterClick. Leaving the text box while it holds a text that stands for nothing
// runs testoAbbandonato, which erases the text. Disabled, neither the button nor
// the keys act.

#include <QWidget>

class QLineEdit;
class QPushButton;

class CampoRicerca : public QWidget {
    Q_OBJECT
  public:
    CampoRicerca(const QString& nomeTesto, const QString& nomePulsante, QWidget* parent = nullptr);

    // Empties the control (the member's fields with it) and makes the text editable.
    virtual void Clear() = 0;

    QString Text() const;
    // Whether the button is enabled; the write enables or disables text box and
    // button together.
    bool Enabled() const;
    void Enabled(bool abilitato);

    // The search as the button runs it: the member's search, then AfterClick.
    void Ricerca();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QLineEdit* casella() const { return testo_; }
    QPushButton* pulsante() const { return pulsante_; }

  Q_SIGNALS:
    void AfterClick();

  protected:
    // The member's search: fills the control from a choice, or clears it. May throw.
    virtual void Cerca() = 0;
    // Whether the text box's text stands for a choice (so leaving keeps it).
    virtual bool conservaTesto() const = 0;
    // The Delete key, before AfterClick.
    virtual void Cancella() { Clear(); }
    // Leaving the text box with a text that stands for nothing: the text is erased.
    virtual void testoAbbandonato();

    // Shows a choice's text, read-only.
    void mostraScelta(const QString& testo);
    // Empties the text box and makes it editable.
    void pulisciTesto();

    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

  private:
    QLineEdit* testo_;
    QPushButton* pulsante_;
};
