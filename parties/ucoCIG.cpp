#include "parties/ucoCIG.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include "ui_ucoCIG.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
enum Ruolo { kId = Qt::UserRole, kCIG, kCUP, kCliFor };
}  // namespace

void ListaContratti::showPopup() {
    if (primaDiAprire) primaDiAprire();
    QComboBox::showPopup();
}

ucoCIG::ucoCIG(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::ucoCIG>()) {
    ui_->setupUi(this);
    auto* lista = ui_->cmbCIG;
    lista_ = lista;
    lista_->setCompleter(nullptr);
    casella_ = lista_->lineEdit();
    casella_->setObjectName(u"txtCIG"_s);
    casella_->setMaxLength(20);
    setMinimumHeight(lista_->sizeHint().height());
    setFocusProxy(lista_);
    lista->primaDiAprire = [this] { Q_EMIT Apertura(); };
    connect(casella_, &QLineEdit::textEdited, this, &ucoCIG::casella_TextEdited);
    connect(lista_, &QComboBox::activated, this, &ucoCIG::scegli);
}

void ucoCIG::casella_TextEdited() {
    // A code typed by hand belongs to no contract of the register.
    IdCIG = 0;
    CliFor = 0;
    cigScelto_.clear();
    cupScelto_.clear();
    Q_EMIT Change();
}

ucoCIG::~ucoCIG() = default;

// The host calls Apri from its Apertura handler: Apri itself raises nothing but
// the Change of a single contract chosen, or the two would call each other
// without end.
void ucoCIG::Apri(int codiceCliFor, bool MostraNumero, bool SelezionaUnica, bool AncheChiusi, bool ModoCUP) {
    modoCUP_ = ModoCUP;
    const QString testo = casella_->text();
    const QSignalBlocker blocco(lista_);
    lista_->clear();
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT IdCIG, CIG, CUP, NumCon, CliFor FROM ContrattiCIG WHERE CliFor = ?"_s +
            (AncheChiusi ? QString() : u" AND FlChiuso = 0"_s) + u" ORDER BY DataCon DESC, IdCIG DESC"_s,
        {codiceCliFor});
    while (q.next()) {
        const QString cig = q.text(1).trimmed(), cup = q.text(2).trimmed();
        // A contract without the code this mode shows is not offered.
        QString voce = ModoCUP ? cup : cig;
        if (voce.isEmpty()) continue;
        if (MostraNumero) voce = QString::number(q.integer(3)) + u" - "_s + voce;
        lista_->addItem(voce);
        const int i = lista_->count() - 1;
        lista_->setItemData(i, int(q.integer(0)), kId);
        lista_->setItemData(i, cig, kCIG);
        lista_->setItemData(i, cup, kCUP);
        lista_->setItemData(i, int(q.integer(4)), kCliFor);
    }
    q = db::Query();
    lista_->setCurrentIndex(-1);
    casella_->setText(testo);
    if (SelezionaUnica && lista_->count() == 1) scegli(0);
}

void ucoCIG::scegli(int indice) {
    if (indice < 0 || indice >= lista_->count()) return;
    IdCIG = lista_->itemData(indice, kId).toInt();
    CliFor = lista_->itemData(indice, kCliFor).toInt();
    cigScelto_ = lista_->itemData(indice, kCIG).toString();
    cupScelto_ = lista_->itemData(indice, kCUP).toString();
    {
        const QSignalBlocker blocco(lista_);
        lista_->setCurrentIndex(indice);
        casella_->setText(modoCUP_ ? cupScelto_ : cigScelto_);
    }
    Q_EMIT Change();
}

void ucoCIG::ClearAll() {
    const QSignalBlocker blocco(lista_);
    lista_->clear();
    casella_->clear();
    IdCIG = 0;
    CliFor = 0;
    cigScelto_.clear();
    cupScelto_.clear();
}

QString ucoCIG::Text() const {
    return casella_->text().trimmed();
}

void ucoCIG::CIG(const QString& codice) {
    casella_->setText(codice);
}

QString ucoCIG::CIG() const {
    return IdCIG != 0 || modoCUP_ ? cigScelto_ : Text();
}

void ucoCIG::CUP(const QString& codice) {
    if (!modoCUP_) {
        Seams::prompt().warning(u"Assegnazione errata al CUP!"_s);
        return;
    }
    casella_->setText(codice);
}

QString ucoCIG::CUP() const {
    return modoCUP_ ? Text() : cupScelto_;
}

bool ucoCIG::Enabled() const {
    return lista_->isEnabled();
}

void ucoCIG::Enabled(bool abilitato) {
    lista_->setEnabled(abilitato);
}

int ucoCIG::ListCount() const {
    return lista_->count();
}
