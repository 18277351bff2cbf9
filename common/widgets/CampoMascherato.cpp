#include "common/widgets/CampoMascherato.h"

#include "common/values/Cp1252.h"
#include "common/values/FiltriInput.h"
#include "common/widgets/Aspetto.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

CampoMascherato::CampoMascherato(const QString& nome, const QString& modo, int intere, int decimali,
                                 QWidget* parent)
    : QWidget(parent), casella_(new QLineEdit(this)), modo_(modo), intere_(intere), decimali_(decimali) {
    casella_->setObjectName(nome);
    casella_->installEventFilter(this);
    setFocusProxy(casella_);
    setMinimumHeight(casella_->sizeHint().height());
    resize(casella_->sizeHint());
    Globale::ImpostaAspettoControllo(casella_);
}

void CampoMascherato::Clear() {
    casella_->clear();
}
QString CampoMascherato::Text() const {
    return casella_->text();
}
void CampoMascherato::Text(const QString& testo) {
    casella_->setText(testo);
}
bool CampoMascherato::Enabled() const {
    return casella_->isEnabled();
}
void CampoMascherato::Enabled(bool abilitato) {
    casella_->setEnabled(abilitato);
}

void CampoMascherato::BackColor(const QColor& colore) {
    QPalette p = casella_->palette();
    p.setColor(QPalette::Base, colore);
    casella_->setPalette(p);
}

QColor CampoMascherato::backColor() const {
    return casella_->palette().color(QPalette::Base);
}

void CampoMascherato::coloreNormale() {
    BackColor(QApplication::palette(casella_).color(QPalette::Base));
}

void CampoMascherato::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The box keeps its height and takes the control's full width.
    casella_->setGeometry(0, 0, width(), casella_->height());
}

int CampoMascherato::codiceTasto(int k) {
    switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Delete:
            return 46;
        default:
            break;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    return k;
}

bool CampoMascherato::tasto(QKeyEvent* ke) {
    int codice = codiceTasto(ke->key());
    int shift = 0;
    if (ke->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (ke->modifiers() & Qt::ControlModifier) shift |= 2;
    if (ke->modifiers() & Qt::AltModifier) shift |= 4;
    Q_EMIT KeyDown(codice, shift);
    if (codice == 0) return true;

    // Character keys (and Backspace) pass the filter; the others edit as usual. A
    // character outside the code page never fits a date or an amount.
    if (Globale::FiltraTasto(casella_, ke, modo_, intere_, decimali_) == EsitoTasto::NonCarattere)
        return false;
    Q_EMIT Change();
    return true;
}

bool CampoMascherato::eventFilter(QObject* o, QEvent* e) {
    if (o == casella_) {
        switch (e->type()) {
            case QEvent::KeyPress:
                return tasto(static_cast<QKeyEvent*>(e));
            case QEvent::FocusIn:
                entrata();
                QTimer::singleShot(0, casella_, [c = casella_] { c->selectAll(); });
                casella_->selectAll();
                break;
            case QEvent::FocusOut:
                uscita();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(o, e);
}

namespace Globale {

EsitoTasto FiltraTasto(QLineEdit* casella, const QKeyEvent* ke, const QString& modo, int intere,
                       int decimali) {
    int carattere = 0;
    if (ke->key() == Qt::Key_Backspace)
        carattere = 8;
    else if (!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !ke->text().isEmpty() &&
             ke->text().at(0).unicode() >= 32)
        carattere = Cp1252::code(ke->text().at(0));
    else
        return EsitoTasto::NonCarattere;
    if (carattere < 0) return EsitoTasto::Scartato;
    ControllaTasto(carattere, casella->text(), modo, intere, decimali, casella->cursorPosition(),
                   int(casella->selectedText().size()));
    if (carattere == 8)
        casella->backspace();
    else if (carattere > 0)
        casella->insert(Cp1252::decode(QByteArray(1, char(carattere))));
    return EsitoTasto::Filtrato;
}

}  // namespace Globale
