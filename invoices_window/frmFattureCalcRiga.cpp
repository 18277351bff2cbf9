/*
 * Turns two meter readings, or a consumption typed by hand, and a unit price into a taxable amount
 * and a text for the invoice row. The caller sets CodPrestazione and Descrizione and calls Carica,
 * which fills the fields; from then on the fields are the source, and Calcola reads them again
 * when one of the four inputs loses focus and once more on OK. The text written by cmdOK_Click
 * uses the labels that Carica searches for, so the two must change together.
 */
#include "invoices_window/frmFattureCalcRiga.h"

#include "body/claTabPrestazione.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "ui_frmFattureCalcRiga.h"

#include <QEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

// The whole number that follows a label in a text (blanks skipped; it stops at the
// first character that is not part of a number); nullopt without the label.
std::optional<qint32> numeroDopo(const QString& testo, const QString& etichetta) {
    const qsizetype i = testo.indexOf(etichetta);
    if (i < 0) return std::nullopt;
    qsizetype p = i + etichetta.size();
    while (p < testo.size() && testo[p] == u' ') ++p;
    qsizetype fine = p;
    if (fine < testo.size() && testo[fine] == u'-') ++fine;
    while (fine < testo.size() && testo[fine].isDigit()) ++fine;
    bool ok = false;
    const qint32 n = testo.mid(p, fine - p).toInt(&ok);
    // A label with no digits after it gives 0, not nullopt, so Carica still writes a 0 in the
    // field.
    return ok ? std::optional<qint32>(n) : std::optional<qint32>(0);
}

// A price as the field shows it: two decimals, four when it has them.
QString testoPrezzo(const Amount& a) {
    // The raw value counts ten-thousandths: 12500 divides by 100 and shows as 1.25 with two
    // decimals, while 12345 does not and shows all four.
    return a.format(a.raw() % 100 == 0 ? 2 : 4, false);
}

// Empty or unreadable text gives 0, which Calcola takes as a missing reading.
qint32 intero(const QString& testo) {
    return testo.trimmed().toInt();
}

}  // namespace

frmFattureCalcRiga::frmFattureCalcRiga(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::frmFattureCalcRiga>()) {
    ui_->setupUi(this);
    const auto letture = QRegularExpression(u"-?[0-9]{0,9}"_s);
    ui_->txtLetturaPrecedente->setValidator(new QRegularExpressionValidator(letture, this));
    ui_->txtLetturaAttuale->setValidator(new QRegularExpressionValidator(letture, this));
    ui_->txtConsumo->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,8}"_s), this));
    ui_->txtImportoUnitario->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,12}([,.][0-9]{0,4})?"_s), this));
    for (QLineEdit* e :
         {ui_->txtLetturaPrecedente, ui_->txtLetturaAttuale, ui_->txtConsumo, ui_->txtImportoUnitario})
        e->installEventFilter(this);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &frmFattureCalcRiga::cmdOK_Click);
    connect(ui_->cmdAnnulla, &QPushButton::clicked, this, &frmFattureCalcRiga::cmdAnnulla_Click);
    Globale::ImpostaAspettoForm(this);
    Clear();
}

frmFattureCalcRiga::~frmFattureCalcRiga() = default;

void frmFattureCalcRiga::Clear() {
    for (QLineEdit* e : {ui_->txtLetturaPrecedente, ui_->txtLetturaAttuale, ui_->txtConsumo,
                         ui_->txtImportoUnitario, ui_->txtImponibile})
        e->clear();
    letturaPrecedente_ = letturaAttuale_ = consumo_ = 0;
    prezzo_ = Amount();
    Imponibile = Amount();
}

void frmFattureCalcRiga::Carica() {
    claTabPrestazione p;
    // A code that is not found leaves the price field and the service text as they were.
    if (p.Cerca(CodPrestazione) == claTabPrestazione::EsitoCerca::Trovato) {
        descrizioneServizio_ = p.Descrizione;
        prezzo_ = p.Importo;
        ui_->txtImportoUnitario->setText(testoPrezzo(prezzo_));
    }
    if (!Descrizione.isEmpty()) {
        if (const auto n = numeroDopo(Descrizione, u"Lettura precedente"_s))
            ui_->txtLetturaPrecedente->setText(QString::number(*n));
        if (const auto n = numeroDopo(Descrizione, u"Lettura attuale"_s))
            ui_->txtLetturaAttuale->setText(QString::number(*n));
        if (const auto n = numeroDopo(Descrizione, u"Consumo"_s))
            ui_->txtConsumo->setText(QString::number(*n));
    }
    (void)Calcola();
}

bool frmFattureCalcRiga::Calcola() {
    const qint32 precedente = intero(ui_->txtLetturaPrecedente->text());
    const qint32 attuale = intero(ui_->txtLetturaAttuale->text());
    qint32 consumo = intero(ui_->txtConsumo->text());
    // Zero stands for a missing reading. With 120 and 150 a typed consumption is replaced by 30,
    // and at a price of 1.25 the taxable amount becomes 37.50.
    if (precedente != 0 && attuale != 0) {
        // A confirmed reversal goes on with a negative consumption: 150 followed by 120 gives -30,
        // and so a negative amount.
        if (attuale < precedente &&
            !Seams::prompt().yes(u"La lettura precedente è superiore a quella attuale, confermi?"_s)) {
            // After a refusal the members and Imponibile keep the values of the previous
            // computation, because they are assigned only further down.
            ui_->txtLetturaPrecedente->setFocus();
            return false;
        }
        consumo = attuale - precedente;
        ui_->txtConsumo->setText(QString::number(consumo));
    }
    letturaPrecedente_ = precedente;
    letturaAttuale_ = attuale;
    consumo_ = consumo;
    // Typing a consumption is refused while a reading gives it.
    ui_->txtConsumo->setReadOnly(precedente != 0 || attuale != 0);
    const QString prezzo = ui_->txtImportoUnitario->text().trimmed();
    // An empty or unreadable price counts as zero.
    prezzo_ = prezzo.isEmpty() ? Amount() : Amount::parseIt(prezzo).value_or(Amount());
    // Four-decimal arithmetic: never rounded to the cent.
    Imponibile = prezzo_ * qint64(consumo);
    MostraImponibile();
    return true;
}

void frmFattureCalcRiga::MostraImponibile() {
    ui_->txtImponibile->setText(Imponibile.format(4, false));
}

void frmFattureCalcRiga::cmdOK_Click() {
    // A refused reading keeps the dialog open with Descrizione unchanged.
    if (!Calcola()) return;
    QString d = descrizioneServizio_ + u' ';
    // Readings 120 and 150 at 1,25 give "Lettura precedente 120 - Lettura attuale 150 - Consumo 30
    // x 1,25" after the service text; a reading of zero is left out.
    if (letturaPrecedente_ != 0) d += u"Lettura precedente "_s + ui_->txtLetturaPrecedente->text() + u" - "_s;
    if (letturaAttuale_ != 0) d += u"Lettura attuale "_s + ui_->txtLetturaAttuale->text() + u" - "_s;
    d += u"Consumo "_s + ui_->txtConsumo->text() + u" x "_s + ui_->txtImportoUnitario->text();
    Descrizione = d.trimmed();
    accept();
}

void frmFattureCalcRiga::cmdAnnulla_Click() {
    Descrizione.clear();
    reject();
}

bool frmFattureCalcRiga::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) (void)Calcola();
    return QDialog::eventFilter(o, e);
}
