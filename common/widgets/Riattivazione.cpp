/*
 * Calls a routine when a window becomes active, through an event filter that the window owns as
 * its child. Windows without an MDI frame are followed by their own activation event, framed ones
 * by the signal of the area.
 */
#include "common/widgets/Riattivazione.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Watches its window: activation as a top-level window, and once shown inside
// the main area, the area's activation of the window's frame.
class Osservatore : public QObject {
  public:
    Osservatore(QWidget* finestra, std::function<void()> routine)
        : QObject(finestra), finestra_(finestra), routine_(std::move(routine)) {
        finestra->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != finestra_) return false;
        auto* cornice = qobject_cast<QMdiSubWindow*>(finestra_->parentWidget());
        if (e->type() == QEvent::WindowActivate && !cornice) routine_();
        // The frame is looked up at show time, because a window may be put into the area after the
        // filter was installed. The flag keeps later shows from connecting again, which would run
        // the routine twice per activation.
        if (e->type() == QEvent::Show && !collegata_ && cornice && cornice->mdiArea()) {
            collegata_ = true;
            connect(cornice->mdiArea(), &QMdiArea::subWindowActivated, this,
                    [this, cornice](QMdiSubWindow* w) {
                        if (w == cornice) routine_();
                    });
        }
        return false;
    }

  private:
    QWidget* finestra_;
    std::function<void()> routine_;
    bool collegata_ = false;
};

}  // namespace

namespace Globale {

void QuandoRiattivata(QWidget* finestra, std::function<void()> routine) {
    new Osservatore(finestra, std::move(routine));
}

}  // namespace Globale
