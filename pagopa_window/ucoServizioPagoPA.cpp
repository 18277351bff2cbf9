/*
 * Backs the settings row of one payment service with the boxes of its form: the setters write
 * straight into the widgets and the getters read them back, so the widgets are the state. The
 * counter-account box differs, since it shows a description and keeps the code apart in codice_,
 * set either by program or by a search. Validators limit what is typed, while the codes are
 * checked together when Controlli is called.
 */
#include "pagopa_window/ucoServizioPagoPA.h"

#include "ui_ucoServizioPagoPA.h"

#include "common/run/DescrizioneConto.h"
#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"
#include "pagopa/claPagoPaCfg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

ContoServizioPagoPA::ContoServizioPagoPA(QWidget* parent) : CampoRicerca(u"txtPdc"_s, u"cmbPdc"_s, parent) {}

void ContoServizioPagoPA::Clear() {
    codice_.clear();
    pulisciTesto();
}

// The code is trimmed first, so a blank one counts as empty and clears the shown text. The code
// and the tag are kept whether or not the account is found, as trovato is not looked at
// afterwards.
void ContoServizioPagoPA::Codice(const QString& codice) {
    codice_ = codice.trimmed();
    casella()->setProperty("Tag", codice_);
    if (codice_.isEmpty()) {
        pulisciTesto();
        return;
    }
    bool trovato = false;
    mostraScelta(Globale::DescrizioneConto(u"C"_s, codice_, trovato));
}

// A search that returns false leaves the previous code, tag and description as they were.
void ContoServizioPagoPA::Cerca() {
    QString codice, descrizione;
    if (!Globale::CercaConto(u"C"_s, {}, codice, descrizione)) return;
    codice_ = codice;
    casella()->setProperty("Tag", codice_);
    mostraScelta(descrizione);
}

// The empty entry at position 0 stands for no kind; Tipo(v) relies on it being first when it
// accepts only positions above 0.
const QStringList& ucoServizioPagoPA::Tipi() {
    static const QStringList tipi{QString(), u"SPO"_s, u"AGG"_s, u"DTW"_s, u"FPC"_s, u"OPI"_s};
    return tipi;
}

ucoServizioPagoPA::ucoServizioPagoPA(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ucoServizioPagoPA>()) {
    ui->setupUi(this);
    ui->cmbTipo->addItems(Tipi());
    // Qt selects the first item when a box is filled, so the selection is removed again.
    ui->cmbTipo->setCurrentIndex(-1);
    // Digits only, as many as each code has.
    const struct {
        QLineEdit* casella;
        int cifre;
    } cifre[] = {
        {ui->txtCodServizio, 7}, {ui->txtIdGestionale, 2}, {ui->txtApplicationCode, 2}, {ui->txtAuxDigit, 1}};
    // For txtCodServizio the pattern becomes [0-9]{0,7}: an empty box and shorter codes pass too.
    // Validators act on typing, not on setText, so values set by program are not cut or refused
    // here. The box is the parent and deletes its validator.
    for (const auto& c : cifre)
        c.casella->setValidator(
            new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,%1}"_s.arg(c.cifre)), c.casella));
    ui->cmbTipo->installEventFilter(this);
    ui->txtCodServizio->installEventFilter(this);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
ucoServizioPagoPA::~ucoServizioPagoPA() = default;

// Returning true stops the key from reaching the combo box. The focus event is only observed: the
// signal goes out before the box handles it, and the event then continues.
bool ucoServizioPagoPA::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->cmbTipo && e->type() == QEvent::KeyPress) {
        // Ctrl+C (the key with code 3) empties the kind.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_C && (k->modifiers() & Qt::ControlModifier)) {
            ui->cmbTipo->setCurrentIndex(-1);
            return true;
        }
    }
    if (o == ui->txtCodServizio && e->type() == QEvent::FocusOut) Q_EMIT CodServizioLasciato();
    return QWidget::eventFilter(o, e);
}

QString ucoServizioPagoPA::Caption() const {
    return ui->fraServizio->title();
}
void ucoServizioPagoPA::Caption(const QString& testo) {
    ui->fraServizio->setTitle(testo);
}
bool ucoServizioPagoPA::Enabled() const {
    return ui->fraServizio->isEnabled();
}
void ucoServizioPagoPA::Enabled(bool abilitato) {
    ui->fraServizio->setEnabled(abilitato);
}
QColor ucoServizioPagoPA::ForeColor() const {
    return ui->fraServizio->palette().color(QPalette::WindowText);
}
void ucoServizioPagoPA::ForeColor(const QColor& colore) {
    QPalette p = ui->fraServizio->palette();
    p.setColor(QPalette::WindowText, colore);
    ui->fraServizio->setPalette(p);
}
QString ucoServizioPagoPA::CodiceServizo() const {
    return ui->txtCodServizio->text();
}
void ucoServizioPagoPA::CodiceServizo(const QString& v) {
    ui->txtCodServizio->setText(v);
}
QString ucoServizioPagoPA::IdGestionale() const {
    return ui->txtIdGestionale->text();
}
void ucoServizioPagoPA::IdGestionale(const QString& v) {
    ui->txtIdGestionale->setText(v);
}
QString ucoServizioPagoPA::ApplicationCode() const {
    return ui->txtApplicationCode->text();
}
void ucoServizioPagoPA::ApplicationCode(const QString& v) {
    ui->txtApplicationCode->setText(v);
}
QString ucoServizioPagoPA::AuxDigit() const {
    return ui->txtAuxDigit->text();
}
void ucoServizioPagoPA::AuxDigit(const QString& v) {
    ui->txtAuxDigit->setText(v);
}
QString ucoServizioPagoPA::IdApplicazione() const {
    return ui->txtIdApplicazione->text();
}
void ucoServizioPagoPA::IdApplicazione(const QString& v) {
    ui->txtIdApplicazione->setText(v);
}
QString ucoServizioPagoPA::Tipo() const {
    return ui->cmbTipo->currentIndex() < 0 ? QString() : ui->cmbTipo->currentText();
}
// The old selection is dropped first, so an unknown value cannot leave the former kind showing.
// The match is exact and case-sensitive: "AGG" is selected, "agg" gives the warning.
void ucoServizioPagoPA::Tipo(const QString& v) {
    ui->cmbTipo->setCurrentIndex(-1);
    if (v.isEmpty()) return;
    const int i = ui->cmbTipo->findText(v);
    if (i > 0) {
        ui->cmbTipo->setCurrentIndex(i);
        return;
    }
    Seams::prompt().warning(u"Tipo servizio non corrispondente all'elenco dei valori disponibili! "_s + v);
}
bool ucoServizioPagoPA::FlCCP() const {
    return ui->chkFlCCP->isChecked();
}
void ucoServizioPagoPA::FlCCP(bool v) {
    ui->chkFlCCP->setChecked(v);
}
QString ucoServizioPagoPA::Pdc() const {
    return ui->ucoPdc->Codice();
}
void ucoServizioPagoPA::Pdc(const QString& v) {
    ui->ucoPdc->Codice(v);
}
QString ucoServizioPagoPA::Serie() const {
    return ui->txtSerie->text();
}
void ucoServizioPagoPA::Serie(const QString& v) {
    ui->txtSerie->setText(v);
}

// Hiding leaves the selection alone, so Tipo() still returns it.
void ucoServizioPagoPA::AbilitaTipo(bool Valore) {
    ui->cmbTipo->setVisible(Valore);
    ui->lblTipo->setVisible(Valore);
}

bool ucoServizioPagoPA::Controlli(QString& MsgErr) const {
    return claPagoPaCfg::ControllaServizio(CodiceServizo(), IdGestionale(), ApplicationCode(), AuxDigit(),
                                           MsgErr);
}
