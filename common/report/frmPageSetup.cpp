/*
 * Builds the margin window in code, fills it from ImpostazioniStampa::LeggiMargini and hands the
 * values to ScriviMargini when OK is pressed. Each margin box gets a validator that limits what
 * can be typed and two event filters, one selecting the text on focus and one clearing the default
 * tick. The margins stay text from load to save, with no conversion to numbers here. Cancel closes
 * the window without writing, and OK then stays false for the caller to read.
 */
#include "common/report/frmPageSetup.h"

#include "common/report/ImpostazioniStampa.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {
// A margin in centimetres: a point typed (the numeric keypad's) becomes the
// decimal comma, as the settings keep it.
class MarginValidator : public QRegularExpressionValidator {
  public:
    using QRegularExpressionValidator::QRegularExpressionValidator;
    State validate(QString& input, int& pos) const override {
        // The swap comes before the match because the pattern knows only the comma: 2.5 becomes
        // 2,5 and passes, while 2,555 is refused. It keeps the length, so pos stays right. An
        // empty box matches too.
        input.replace(u'.', u',');
        return QRegularExpressionValidator::validate(input, pos);
    }
};

// Any key typed in a margin box, accepted or not, unticks "Valori predefiniti".
class UntickOnKey : public QObject {
  public:
    UntickOnKey(QCheckBox* box, QObject* parent) : QObject(parent), box_(box) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            // Arrow and Shift keys carry no text, so moving the cursor leaves the tick alone;
            // Backspace and Delete count whatever text they carry.
            if (!k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) {
                box_->setChecked(false);
            }
        }
        return false;
    }

  private:
    QCheckBox* box_;
};

// Focus selects the whole text.
class SelectAllOnFocus : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            auto* box = static_cast<QLineEdit*>(o);
            // The selection waits for the event loop, because the box handles the focus event, and
            // the mouse click that may have caused it, after this filter: the click would clear a
            // selection made now. With box as context, the call is dropped if the box is destroyed
            // first.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
        return false;
    }
};
}  // namespace

frmPageSetup::frmPageSetup(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Imposta Pagina"));
    auto* grid = new QGridLayout(this);
    const ImpostazioniStampa::Margini m = ImpostazioniStampa::LeggiMargini();
    // A decimal: up to 12 integer digits and 2 decimals, comma as separator.
    const QRegularExpression decimal(QStringLiteral("\\d{0,12}(,\\d{0,2})?"));
    auto* filter = new SelectAllOnFocus(this);
    chkPredefinito = new QCheckBox(QStringLiteral("Valori predefiniti"), this);
    chkPredefinito->setObjectName(QStringLiteral("chkPredefinito"));
    chkPredefinito->setChecked(m.predefinito);
    auto* untick = new UntickOnKey(chkPredefinito, this);
    auto box = [&](const char* name, const QString& caption, const QString& value, int row) {
        auto* e = new QLineEdit(value, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setValidator(new MarginValidator(decimal, e));
        e->installEventFilter(filter);
        e->installEventFilter(untick);
        // Any change of a margin (typed, pasted, cut) unticks "Valori predefiniti".
        connect(e, &QLineEdit::textEdited, this, [this] { chkPredefinito->setChecked(false); });
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(e, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("cm"), this), row, 2);
        return e;
    };
    mskTop = box("mskTop", QStringLiteral("Margine Superiore:"), m.top, 0);
    mskBottom = box("mskBottom", QStringLiteral("Margine Inferiore:"), m.bottom, 1);
    mskLeft = box("mskLeft", QStringLiteral("Margine Sinistro:"), m.left, 2);
    mskRight = box("mskRight", QStringLiteral("Margine Destro:"), m.right, 3);
    grid->addWidget(chkPredefinito, 4, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &frmPageSetup::conferma);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grid->addWidget(buttons, 5, 0, 1, 3);
}

void frmPageSetup::conferma() {
    ImpostazioniStampa::Margini m;
    m.predefinito = chkPredefinito->isChecked();
    m.top = mskTop->text();
    m.bottom = mskBottom->text();
    m.left = mskLeft->text();
    m.right = mskRight->text();
    // The boxes are saved as they stand, ticked or not, so the margins reach ScriviMargini
    // together with the flag.
    ImpostazioniStampa::ScriviMargini(m);
    OK = true;
    accept();
}
