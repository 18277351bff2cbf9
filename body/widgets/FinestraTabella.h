#pragma once
// What the fiscal tables' editor windows share: a toolbar over one grid bound to
// a table, the rights of the window's menu item, the synchronisation flags of its
// table and the written flag; the standard commands "Nuovo", "Elimina", "Salva",
// "Annulla" and the closing question on pending changes.

#include "common/security/claAutorizzazione.h"

#include <QWidget>

class Grid;
class QToolBar;
class QVBoxLayout;

class FinestraTabella : public QWidget {
    Q_OBJECT
  public:
    explicit FinestraTabella(QWidget* parent = nullptr);

    QToolBar* Toolbar;
    Grid* griglia;

    // Runs a toolbar command; false when it is not one of the standard ones.
    virtual bool Toolbar_ButtonClick(const QString& chiave);
    bool modificato() const { return modificato_; }
    bool figlio() const { return figlio_; }
    bool padre() const { return padre_; }

  protected:
    struct Pulsante {
        const char* chiave;
        const char* tooltip;
        int diritto;  // as Globale::AggiungiPulsante
    };
    // Caption, rights of the menu item and synchronisation flags of the table
    // (empty: not synchronised). A child body's caption gets the synchronised mark.
    void prepara(const QString& titolo, const QString& procedura, const QString& tabellaSincro);
    void pulsanti(std::initializer_list<Pulsante> elenco, bool taglia14 = false);
    // The standard layout, editable unless a child body (or sola lettura), with the
    // rights of the item; errors through the shared handler.
    void impostaGriglia(bool solaLettura = false);
    void closeEvent(class QCloseEvent* e) override;

    QVBoxLayout* layout_;
    claAutorizzazione aut_;
    QString tabellaSincro_;
    QStringList tabelleDaCopiare_;  // copied to the children at closing
    bool figlio_ = false, padre_ = false, modificato_ = false;
};
