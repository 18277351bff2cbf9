#pragma once
// The one input box of the date and amount controls: a line edit that fills the
// control, filters each typed key with Globale::ControllaTasto in the control's
// mode, forwards the key-down (KeyDown, whose arguments the window may change: a
// KeyCode set to 0 drops the key) and raises Change after every key press, also
// for a key the filter swallowed.

#include <QColor>
#include <QWidget>

class QKeyEvent;
class QLineEdit;

class CampoMascherato : public QWidget {
    Q_OBJECT
  public:
    void Clear();
    QString Text() const;
    void Text(const QString& testo);
    bool Enabled() const;
    void Enabled(bool abilitato);
    // Marks the field; the mark lasts until the user leaves the box.
    void BackColor(const QColor& colore);
    QColor backColor() const;

    QLineEdit* casella() const { return casella_; }

    // Wide enough for the longest text of the control's mask (a whole date, an
    // amount with all its digits and separators), and never narrower: a layout
    // column that holds only such controls keeps them readable.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Key codes as windows compare them: 13 Enter, 27 Esc, 9 Tab, 8 Backspace,
    // 46 Delete, 112.. F1..; letters and digits their upper-case character. Shift: 1
    // Shift, 2 Ctrl, 4 Alt.
    static int codiceTasto(int tastoQt);

  Q_SIGNALS:
    void Change();
    void KeyDown(int& KeyCode, int& Shift);

  protected:
    CampoMascherato(const QString& nome, const QString& modo, int intere, int decimali, QWidget* parent);
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // On entering the box (after the whole text is selected) and on leaving it.
    virtual void entrata() {}
    virtual void uscita() = 0;
    // The back colour of text boxes.
    void coloreNormale();
    // Changes the mode the typed keys are filtered in.
    void impostaModo(const QString& modo) { modo_ = modo; }

  private:
    bool tasto(class QKeyEvent* ke);
    QLineEdit* casella_;
    QString modo_;
    int intere_, decimali_;
};

enum class EsitoTasto {
    NonCarattere,  // not a character key nor Backspace: the box edits as usual
    Scartato,      // a character outside the code page: never typed
    Filtrato,      // passed through the filter (and typed, changed or swallowed)
};

namespace Globale {
// A key typed in a text box through ControllaTasto in the given mode, its result
// applied to the box (the character typed, replaced, or swallowed; Backspace).
EsitoTasto FiltraTasto(QLineEdit* casella, const QKeyEvent* tasto, const QString& modo, int intere,
                       int decimali);
}  // namespace Globale
