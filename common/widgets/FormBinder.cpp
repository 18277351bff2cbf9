/*
 * Moves values between a record, keyed by column name, and the controls of a window, and reports
 * changes to them. The constructor finds each control, settles its type and connects its change
 * signal; daRecord then writes the record into the controls through scrivi, and aRecord reads it
 * back through leggi. The lists campi_, controlli_ and tipi_ run in parallel, so one index names
 * the same field in all three.
 */
#include "common/widgets/FormBinder.h"

#include "common/db/Catalogo.h"
#include "common/run/Errors.h"
#include "common/values/Amount.h"
#include "common/values/Dates.h"
#include "common/values/Valori.h"
#include "common/widgets/Caselle.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoValuta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

// The form becomes the parent, so the binder is destroyed with it. The controls must exist before
// this runs: one not found by its object name, or of a class collega does not know, ends the
// construction with an exception.
FormBinder::FormBinder(QWidget* form, QVector<CampoLegato> campi, const QString& tabella)
    : QObject(form), campi_(std::move(campi)), tabella_(tabella) {
    for (const CampoLegato& c : campi_) {
        auto* w = form->findChild<QWidget*>(c.controllo);
        if (!w) throw InfrastructureError(QStringLiteral("Controllo assente nella finestra"), c.controllo);
        controlli_ << w;
        tipi_ << tipo(c);
        collega(w);
    }
}

// The catalogue's type wins over the one declared in the field: a Currency column is an amount
// even if declared as text. The declared type serves when no table is given or the column is not
// in it.
TipoCampo FormBinder::tipo(const CampoLegato& c) const {
    const Catalogo::Colonna* col = tabella_.isEmpty() ? nullptr : Catalogo::column(tabella_, c.colonna);
    if (!col) return c.tipo;
    switch (col->type) {
        case FieldType::Currency:
            return TipoCampo::Importo;
        case FieldType::DateTime:
            return TipoCampo::Data;
        case FieldType::Boolean:
            return TipoCampo::Flag;
        case FieldType::Byte:
        case FieldType::Integer:
        case FieldType::Long:
        case FieldType::BigInt:
        case FieldType::AutoIncrement:
            return TipoCampo::Intero;
        default:
            return TipoCampo::Testo;
    }
}

void FormBinder::cambiato() {
    // While daRecord is filling the controls their signals arrive here too, and carica_ keeps them
    // from counting as changes.
    if (!carica_ && modifica_) modifica_();
}

// Any change of the value counts, typed or made by the window's own code.
void FormBinder::collega(QWidget* w) {
    if (auto* m = qobject_cast<CampoMascherato*>(w))
        connect(m->casella(), &QLineEdit::textChanged, this, &FormBinder::cambiato);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        connect(e, &QLineEdit::textChanged, this, &FormBinder::cambiato);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        connect(p, &QPlainTextEdit::textChanged, this, &FormBinder::cambiato);
    else if (auto* k = qobject_cast<QCheckBox*>(w))
        connect(k, &QCheckBox::toggled, this, &FormBinder::cambiato);
    else if (auto* b = qobject_cast<QComboBox*>(w))
        connect(b, &QComboBox::currentIndexChanged, this, &FormBinder::cambiato);
    else
        throw InfrastructureError(QStringLiteral("Controllo non collegabile"), w->objectName());
}

// Case is ignored here, while daRecord and aRecord use the column name exactly as declared for the
// record's key. Null when no field has the column.
QWidget* FormBinder::controllo(const QString& colonna) const {
    for (int i = 0; i < campi_.size(); ++i)
        if (campi_[i].colonna.compare(colonna, Qt::CaseInsensitive) == 0) return controlli_[i];
    return nullptr;
}

// The control's class decides first; the field's type matters only for controls that hold plain
// text.
QVariant FormBinder::leggi(QWidget* w, TipoCampo t) const {
    QString testo;
    if (auto* v = qobject_cast<ucoValuta*>(w)) return QVariant::fromValue(v->Value());
    if (auto* d = qobject_cast<ucoData*>(w)) return d->Value().toDate();
    if (auto* k = qobject_cast<QCheckBox*>(w)) return k->isChecked();
    if (auto* b = qobject_cast<QComboBox*>(w)) {
        // Nothing chosen gives an invalid value, which aRecord skips: the record keeps what it had
        // for that column.
        if (b->currentIndex() < 0) return {};
        const QVariant dato = b->currentData();
        // An item with data gives its data, typically the key; an item without gives the text
        // shown.
        return dato.isValid() ? dato : QVariant(b->currentText());
    }
    if (auto* m = qobject_cast<CampoMascherato*>(w))
        testo = m->Text();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        testo = e->text();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        testo = p->toPlainText();
    switch (t) {
        case TipoCampo::Importo:
            return QVariant::fromValue(Globale::ImportoDaTesto(testo));
        case TipoCampo::Intero:
            // A text that is not a whole number, such as "12a" or an empty one, gives 0.
            return testo.trimmed().toInt();
        case TipoCampo::Flag:
            return !testo.trimmed().isEmpty() && testo.trimmed() != u"0";
        case TipoCampo::Data:
            // A text that is not a date gives a null QDate. That is still a valid QVariant, so
            // aRecord stores it, unlike an empty combo.
            return Date::parse(testo).value_or(QDate());
        case TipoCampo::Testo:
            break;
    }
    return testo;
}

void FormBinder::scrivi(QWidget* w, TipoCampo t, const QVariant& v) {
    QString testo;
    switch (t) {
        case TipoCampo::Importo:
            // A null amount shows as an empty field, not as zero.
            testo = v.isValid() && !v.isNull() ? v.value<Amount>().format() : QString();
            break;
        case TipoCampo::Data:
            testo = v.toDate().isValid() ? Date::format(v.toDate()) : QString();
            break;
        default:
            testo = v.toString();
    }
    if (auto* k = qobject_cast<QCheckBox*>(w)) {
        k->setChecked(v.toBool());
    } else if (auto* b = qobject_cast<QComboBox*>(w)) {
        // The value is sought among the items' data first and then among their texts, the same
        // order of preference as in leggi. Null or not found gives -1, which clears the choice.
        int i = v.isNull() ? -1 : b->findData(v);
        if (i < 0 && !v.isNull()) i = b->findText(testo);
        b->setCurrentIndex(i);
    } else if (auto* m = qobject_cast<CampoMascherato*>(w)) {
        m->Text(testo);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        Globale::ImpostaTesto(e, testo);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(testo);
    }
}

void FormBinder::daRecord(const QVariantMap& record) {
    carica_ = true;
    // A column missing from the record gives a null value, so its control is emptied rather than
    // left with the previous record's content.
    for (int i = 0; i < campi_.size(); ++i) scrivi(controlli_[i], tipi_[i], record.value(campi_[i].colonna));
    carica_ = false;
}

void FormBinder::aRecord(QVariantMap& record) const {
    for (int i = 0; i < campi_.size(); ++i) {
        const QVariant v = leggi(controlli_[i], tipi_[i]);
        // Only bound columns are written; the other keys of the caller's record stay untouched.
        if (v.isValid()) record.insert(campi_[i].colonna, v);
    }
}

QVariantMap FormBinder::record() const {
    // Starting from an empty map, a combo with nothing chosen leaves its column out altogether.
    QVariantMap r;
    aRecord(r);
    return r;
}
