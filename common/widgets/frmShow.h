#pragma once
// The text window: a long text (lists of errors, check results, logs) in a
// scrollable box, read-only or editable.

#include <QDialog>

class QPlainTextEdit;

class frmShow : public QDialog {
    Q_OBJECT
  public:
    explicit frmShow(QWidget* parent = nullptr);
    // The text shown; reading gives it as the user left it.
    QString Text() const;
    void setText(const QString& testo);
    // The box refuses editing (the text can still be selected and copied).
    void setLocked(bool bloccato);
    QPlainTextEdit* txtShow() const { return txt_; }

  private:
    QPlainTextEdit* txt_;
};
