/*
 * Gives windows their common look: control styles from two stored options, position on screen,
 * toolbar buttons and their images. ImpostaAspettoForm reads the options once and passes them to
 * ImpostaAspettoControllo for every descendant widget. AggiungiPulsante takes its image from the
 * one list held by ListaImmagini and stores the key by which Pulsante later finds the button. An
 * image set through imposta goes before the drawn or style ones, but reaches just the buttons
 * added afterwards.
 */
#include "common/widgets/Aspetto.h"

#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/widgets/ComboColonne.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>

OpzioniControlli OpzioniControlli::leggi() {
    auto valore = [](const char* chiave) {
        bool ok = false;
        const int v =
            Impostazioni::leggi(QStringLiteral("Options"), QString::fromLatin1(chiave), QStringLiteral("1"))
                .toString()
                .trimmed()
                .toInt(&ok);
        // Text that is no number, or lies outside 0 to 255, counts as 1, as does a missing entry:
        // 0 stays 0, 300 becomes 1.
        return ok && v >= 0 && v <= 255 ? v : 1;
    };
    OpzioniControlli o;
    o.ControlStyle = valore("ControlStyle");
    o.ControlBorder = valore("ControlBorder");
    return o;
}

namespace {

// A padlock: the shackle over a golden body with its keyhole, at 16 and 32 pixels.
QIcon lucchetto() {
    QIcon icona;
    for (const int lato : {16, 32}) {
        QPixmap p(lato, lato);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        // The measures below are on a 16-unit grid; at 32 pixels u is 2, so the 11 by 7.5 body
        // becomes 22 by 15.
        const qreal u = lato / 16.0;
        g.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.6 * u));
        g.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: 180 * 16 draws the upper half of the ellipse,
        // ending at y = 6 where the two lines take over. The body is painted afterwards and covers
        // their lower ends.
        g.drawArc(QRectF(4.5 * u, 1.5 * u, 7 * u, 9 * u), 0, 180 * 16);
        g.drawLine(QPointF(4.5 * u, 6 * u), QPointF(4.5 * u, 8 * u));
        g.drawLine(QPointF(11.5 * u, 6 * u), QPointF(11.5 * u, 8 * u));
        g.setPen(QPen(QColor(0x80, 0x60, 0x00), u));
        g.setBrush(QColor(0xE8, 0xB8, 0x30));
        g.drawRoundedRect(QRectF(2.5 * u, 7.5 * u, 11 * u, 7.5 * u), 1.2 * u, 1.2 * u);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0x50, 0x38, 0x00));
        g.drawEllipse(QPointF(8 * u, 10.5 * u), 1.2 * u, 1.2 * u);
        g.drawRect(QRectF(7.5 * u, 11 * u, u, 2.5 * u));
        g.end();
        icona.addPixmap(p);
    }
    return icona;
}

}  // namespace

QIcon ImmaginiPN16::immagine(const QString& chiave) const {
    // The order matters: an image set by imposta hides a built-in one even if that was already
    // cached in proprie_.
    if (auto it = icone_.find(chiave); it != icone_.end()) return *it;
    if (auto it = proprie_.find(chiave); it != proprie_.end()) return *it;
    // Pixmaps and the style need an application; nothing is cached here, so a later call can still
    // succeed.
    if (!qApp) return {};
    if (chiave == QStringLiteral("Lock")) return *proprie_.insert(chiave, lucchetto());
    // Images of the desktop's style for the standard keys, until the main window
    // sets its own.
    static const QHash<QString, QStyle::StandardPixmap> standard = {
        {QStringLiteral("Nuovo"), QStyle::SP_FileIcon},
        {QStringLiteral("Conferma"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("Elimina"), QStyle::SP_TrashIcon},
        {QStringLiteral("Annulla"), QStyle::SP_DialogCancelButton},
        {QStringLiteral("Salva"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("Indietro"), QStyle::SP_ArrowBack},
        {QStringLiteral("Stampa"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("Fonts"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("Colori"), QStyle::SP_DesktopIcon},
        {QStringLiteral("Cerca"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("Chiudi"), QStyle::SP_DialogCloseButton},
    };
    if (auto it = standard.find(chiave); it != standard.end())
        return *proprie_.insert(chiave, qApp->style()->standardIcon(*it));
    return {};
}

void ImmaginiPN16::imposta(const QString& chiave, const QIcon& icona) {
    icone_.insert(chiave, icona);
}

bool ImmaginiPN16::contiene(const QString& chiave) const {
    // A key set through imposta counts even with a null icon; for others the image is looked up,
    // and thereby made and cached if it is a known one.
    return icone_.contains(chiave) || !immagine(chiave).isNull();
}

namespace Globale {

void ImpostaAspettoControllo(QWidget* controllo) {
    ImpostaAspettoControllo(controllo, OpzioniControlli::leggi());
}

void ImpostaAspettoControllo(QWidget* c, const OpzioniControlli& o) {
    if (!c) return;
    // Only the exact value 1 turns an effect on, so 0 and 2 both give flat controls and no border.
    const bool tridimensionale = o.ControlStyle == 1;
    const bool bordo = o.ControlBorder == 1;
    // 1. Text boxes.
    if (auto* t = qobject_cast<QLineEdit*>(c)) t->setFrame(bordo);
    if (auto* s = qobject_cast<QAbstractSpinBox*>(c)) s->setFrame(bordo);
    // 2. Framed labels.
    if (auto* l = qobject_cast<QLabel*>(c); l && l->frameShape() != QFrame::NoFrame)
        l->setFrameShadow(tridimensionale ? QFrame::Sunken : QFrame::Plain);
    // 3, 4. Combos; the multi-column one also takes the border.
    if (auto* m = qobject_cast<ComboColonne*>(c)) m->setFrame(bordo);
    // 5. Check boxes, option buttons and frames take the window's back colour.
    if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c) || qobject_cast<QGroupBox*>(c)) {
        if (auto* g = qobject_cast<QGroupBox*>(c)) g->setFlat(!tridimensionale);
        const QWidget* finestra = c->window();
        if (finestra && finestra != c) {
            QPalette p = c->palette();
            p.setColor(QPalette::Window, finestra->palette().color(QPalette::Window));
            c->setPalette(p);
        }
    }
    // 6. Tabs: tabbed dialog for three-dimensional controls, else property pages.
    if (auto* tab = qobject_cast<QTabWidget*>(c)) tab->setDocumentMode(!tridimensionale);
}

void ImpostaAspettoForm(QWidget* form) {
    if (!form) return;
    const OpzioniControlli o = OpzioniControlli::leggi();
    const auto figli = form->findChildren<QWidget*>();
    for (QWidget* w : figli) {
        // A control that throws is passed over, so the remaining ones are still styled.
        try {
            ImpostaAspettoControllo(w, o);
        } catch (...) {
        }
    }
}

void CentraForm(QWidget* form) {
    if (!form) return;
    QWidget* daMuovere = form;
    QSize libero;
    QPoint origine;
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(form);
    // A form shown inside an MDI area has the subwindow as parent, and that frame must move, not
    // the form within it. Its position is relative to the viewport, so origine stays 0, 0.
    if (!sub && form->parentWidget()) sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (sub && sub->mdiArea()) {
        daMuovere = sub;
        libero = sub->mdiArea()->viewport()->size();
    } else {
        QMainWindow* principale = nullptr;
        // With several visible main windows the last in the list counts. The form itself is
        // excluded, so a main window centres on another one or on the screen.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMainWindow*>(w); m && m != form && m->isVisible()) principale = m;
        if (principale) {
            libero = principale->frameGeometry().size();
            origine = principale->frameGeometry().topLeft();
        } else if (const QScreen* s = form->screen()) {
            libero = s->availableGeometry().size();
            origine = s->availableGeometry().topLeft();
        }
    }
    const QSize dimensione = daMuovere->frameGeometry().size();
    // 1000 free and 600 wide give 200; a form of 1200 would give -100 and starts at 0, keeping its
    // top left corner in the area. Without a screen libero is -1 by -1, which also ends at 0.
    const int sinistra = std::max(0, (libero.width() - dimensione.width()) / 2);
    const int alto = std::max(0, (libero.height() - dimensione.height()) / 2);
    daMuovere->move(origine + QPoint(sinistra, alto));
}

ImmaginiPN16& ListaImmagini() {
    static ImmaginiPN16 lista;
    return lista;
}

QString Didascalia14(const QString& testo) {
    // Nuovo gets nine blanks; a longer text is cut to 14 characters.
    return testo.left(14).leftJustified(14, u' ');
}

QAction* AggiungiPulsante(QToolBar* barra, const QString& chiave, const QString& didascalia,
                          const QString& chiaveImmagine, const QString& tooltip, const claAutorizzazione& a,
                          int tipo) {
    if (!barra) return nullptr;
    try {
        QAction* azione =
            barra->addAction(ListaImmagini().immagine(chiaveImmagine), Didascalia14(didascalia));
        azione->setObjectName(chiave);
        azione->setData(chiave);
        azione->setToolTip(tooltip);
        bool visibile = false;
        // A button the user may not use is still added, merely hidden, so Pulsante finds it in
        // either case. Types 0 to 4 and 6 follow one permission each, 5 is shown to everybody, and
        // an unknown type stays hidden.
        switch (tipo) {
            case 0:
                visibile = a.FlVisualizza;
                break;
            case 1:
                visibile = a.flInserisci;
                break;
            case 2:
                visibile = a.FlModifica;
                break;
            case 3:
                visibile = a.FlElimina;
                break;
            case 4:
                visibile = a.FlStampa;
                break;
            case 5:
                visibile = true;
                break;
            case 6:
                visibile = a.FlAdministrator;
                break;
            default:
                visibile = false;
                break;
        }
        azione->setVisible(visibile);
        return azione;
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
        return nullptr;
    }
}

QAction* Pulsante(QToolBar* barra, const QString& chiave) {
    if (!barra) return nullptr;
    const auto azioni = barra->actions();
    // Compared by data, not caption; an action without data reads as empty text, so an empty key
    // would match a separator.
    for (QAction* a : azioni)
        if (a->data().toString() == chiave) return a;
    return nullptr;
}

}  // namespace Globale

namespace Condivisa {

bool EsisteFont(const QString& nome) {
    if (nome.trimmed().isEmpty()) return false;
    // Names must match whole apart from case; surrounding blanks in nome are not trimmed for the
    // comparison.
    const QStringList famiglie = QFontDatabase::families();
    for (const QString& f : famiglie)
        if (f.compare(nome, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace Condivisa
