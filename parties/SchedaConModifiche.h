#pragma once
// A page that another subsystem fills into a tab of the customer window and that
// holds an edit of its own (the in-house contract tab). When the tab is left or
// the window closed, the window asks the page whether an edit is pending; on the
// user's "Yes" it runs the tab's save (frmCliFor::SalvataggiTab), on "No" the
// page drops the edit.

#include <QWidget>

class SchedaConModifiche {
  public:
    virtual ~SchedaConModifiche() = default;
    virtual bool ModificheInSospeso() const = 0;
    virtual void ScartaModifiche() = 0;

    // The one filled into a page, if any.
    static SchedaConModifiche* di(QWidget* pagina) {
        if (!pagina) return nullptr;
        for (QWidget* w : pagina->findChildren<QWidget*>())
            if (auto* s = dynamic_cast<SchedaConModifiche*>(w)) return s;
        return nullptr;
    }
};
