#pragma once
// The list of the body's fiscal years in an editable grid with its toolbar:
// the year choice (modes 0 and 1) and the years table of the body settings
// (mode 2). Enforces the rules on years and their switches.

#include "common/security/claAutorizzazione.h"
#include "common/values/Amount.h"

#include <QSet>
#include <QWidget>

class Grid;
class GridRow;
class QToolBar;

class ucoEsercizi : public QWidget {
    Q_OBJECT
  public:
    explicit ucoEsercizi(QWidget* parent = nullptr);

    void Apri();
    // True when the host must stay open (the user kept pending changes).
    bool Chiudi();
    void SelEsercizio();
    void Caption(const QString& testo);
    QString Caption() const;
    void Tipo(int tipo) { tipo_ = tipo; }
    void Border(int bordo);

    void Toolbar_ButtonClick(const QString& chiave);
    Grid* griglia() const { return dbgEsercizi_; }
    QToolBar* barra() const { return Toolbar_; }

  Q_SIGNALS:
    void DblClick(int Anno);

  private:
    void colonne();
    QString bloccato(const QString& colonna, int anno) const;

    int tipo_ = 0;
    QToolBar* Toolbar_;
    Grid* dbgEsercizi_;
    claAutorizzazione aut_;
    bool creditoCambiato_ = false;
    Amount creditoIVA_;  // the credit of the current year's row just changed
    int annoNuovo_ = 0;  // the year of a row being inserted
};
