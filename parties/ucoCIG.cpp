/*
 * Lets a window pick a contract of the register by its CIG or CUP, or take a code typed by hand.
 * Before the list drops down Apertura is raised, and the host answers with Apri, which reads the
 * party's contracts and restores the former choice by key. A row becomes the choice in prendi,
 * which sets the key, the party and both codes in silence; scegli adds the Change signal. Typing
 * and the clearing methods put IdCIG back to 0, and the getters look at that key and at the CUP
 * mode to decide between the kept codes and the text in the box.
 */
#include "parties/ucoCIG.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include "ui_ucoCIG.h"

#include "body/ModoInterno.h"
#include "parties/ListaCIG.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {
// The list's columns, in order; the last two only with the closed contracts.
enum ColonnaCIG {
    // This order must match both the names given to setColonne and the values put in a row by
    // Apri, because cells are read by position: kNumCon is 4, the fifth value.
    kId,
    kCIG,
    kCUP,
    kDataCIG,
    kNumCon,
    kDataCon,
    kDescrizione,
    kCliFor,
    kDataScadenza,
    kFlChiuso
};
// The length of a CIG, to which a typed code is kept.
constexpr int kLunghezzaCIG = 10;

QString testoData(const db::Query& q, int i) {
    const QDate d = q.value(i).toDate();
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}
}  // namespace

void ListaContratti::showPopup() {
    // Calling an empty std::function throws, so a list without a hook just drops down.
    if (primaDiAprire) primaDiAprire();
    QComboBox::showPopup();
}

ucoCIG::ucoCIG(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::ucoCIG>()) {
    ui_->setupUi(this);
    auto* lista = ui_->cmbCIG;
    lista_ = lista;
    // An editable QComboBox completes typed text from its items by default, which could turn a
    // typed code into a listed one.
    lista_->setCompleter(nullptr);
    casella_ = lista_->lineEdit();
    casella_->setObjectName(u"txtCIG"_s);
    // Leaves room for a CUP; the shorter limit of a CIG depends on the mode and is kept by the
    // event filter and casella_TextEdited.
    casella_->setMaxLength(20);
    setMinimumHeight(lista_->sizeHint().height());
    setFocusProxy(lista_);
    lista->primaDiAprire = [this] { Q_EMIT Apertura(); };
    // textEdited is raised by the user's typing but not by setText, so prendi can fill the box
    // without losing the key it has just set.
    connect(casella_, &QLineEdit::textEdited, this, &ucoCIG::casella_TextEdited);
    connect(lista_, &QComboBox::activated, this, &ucoCIG::scegli);
    casella_->installEventFilter(this);
    lista_->installEventFilter(this);
}

// Typing: no character past the tenth outside CUP mode (a CUP has fifteen);
// Delete clears the choice and raises Change; leaving the box without a contract
// chosen keeps the first ten characters in upper case.
bool ucoCIG::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Delete) {
            Clear();
            Q_EMIT Change();
            return false;
        }
        // With a selection the key replaces text, so it passes; Backspace and the like carry no
        // printable character. A key typed further left in a full box also passes, and
        // casella_TextEdited cuts the excess.
        if (o == casella_ && !modoCUP_ && !k->text().isEmpty() && k->text().at(0).isPrint() &&
            !casella_->hasSelectedText() && casella_->cursorPosition() >= kLunghezzaCIG)
            return true;
    } else if (e->type() == QEvent::FocusOut && o == casella_ && !modoCUP_ && IdCIG == 0) {
        const QString t = casella_->text().left(kLunghezzaCIG).toUpper();
        if (t != casella_->text()) casella_->setText(t);
    }
    return QWidget::eventFilter(o, e);
}

void ucoCIG::casella_TextEdited() {
    // Works from the tenth character on: a pasted "ab12345678xyz" becomes "AB12345678".
    if (!modoCUP_ && casella_->text().size() > kLunghezzaCIG - 1) {
        const int cursore = casella_->cursorPosition();
        const QString t = casella_->text().left(kLunghezzaCIG).toUpper();
        if (t != casella_->text()) {
            casella_->setText(t);
            // setText moves the cursor to the end; it goes back to where the user was editing, or
            // to the end of the text if the cut made it shorter.
            casella_->setCursorPosition(std::min(cursore, int(t.size())));
        }
    }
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
    // Key and text are put aside because refilling the list and setting its index to -1 would lose
    // them.
    const int scelto = IdCIG;
    const QString testo = casella_->text();
    const QSignalBlocker blocco(lista_);
    QStringList colonne{u"IdCIG"_s,  u"CIG"_s,     u"CUP"_s,         u"DataCIG"_s,
                        u"NumCon"_s, u"DataCon"_s, u"Descrizione"_s, u"CliFor"_s};
    if (AncheChiusi) colonne << u"DataScadenza"_s << u"FlChiuso"_s;
    lista_->setColonne(colonne);
    // A column name cannot be a bound parameter, so it is joined in from two fixed words, while
    // the party's code is bound.
    const QString codice = ModoCUP ? u"CUP"_s : u"CIG"_s;
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT IdCIG, CIG, CUP, DataCIG, NumCon, DataCon, Descrizione, CliFor, DataSca, FlChiuso "
        u"FROM ContrattiCIG WHERE CliFor = ? AND "_s +
            codice + u" IS NOT NULL AND "_s + codice + u" <> ''"_s +
            (AncheChiusi ? QString() : u" AND FlChiuso = 0"_s) + u" ORDER BY "_s +
            Globale::OrdineContrattiCIG(),
        {codiceCliFor});
    while (q.next()) {
        const QString cig = q.text(1).trimmed(), cup = q.text(2).trimmed();
        // The query drops null and empty codes; this drops those made of blanks only.
        if ((ModoCUP ? cup : cig).isEmpty()) continue;
        // A null contract number stays an empty value instead of turning into 0.
        QVariantList riga{int(q.integer(0)),
                          cig,
                          cup,
                          testoData(q, 3),
                          q.value(4).isNull() ? QVariant() : QVariant(int(q.integer(4))),
                          testoData(q, 5),
                          q.text(6) + u' ',
                          int(q.integer(7))};
        if (AncheChiusi) riga << testoData(q, 8) << (q.integer(9) != 0);
        lista_->aggiungiRiga(riga);
    }
    q = db::Query();
    // The contract number wins over the CUP when both are asked for.
    colonnaTesto_ = MostraNumero ? kNumCon : ModoCUP ? kCUP : kCIG;
    lista_->setColonnaTesto(colonnaTesto_);
    // The key and the party are for the program; the codes are hidden in the
    // economic-only edition, unless in-house.
    QTableView* t = lista_->tabella();
    t->setColumnHidden(kId, true);
    t->setColumnHidden(kCliFor, true);
    const bool senzaCodici = Globale::Run().FlCoGe && !Globale::ModoInterno();
    t->setColumnHidden(kCIG, senzaCodici);
    t->setColumnHidden(kCUP, senzaCodici);
    QAbstractItemModel* m = t->model();
    m->setHeaderData(kNumCon, Qt::Horizontal, u"Num.Contratto"_s);
    m->setHeaderData(kDataCon, Qt::Horizontal, u"Data Contratto"_s);
    m->setHeaderData(kDataCIG, Qt::Horizontal, u"Data CIG"_s);
    t->resizeColumnToContents(kDescrizione);
    lista_->setCurrentIndex(-1);
    casella_->setText(testo);
    IdCIG = 0;
    CliFor = 0;
    cigScelto_.clear();
    cupScelto_.clear();
    // If the former contract is no longer listed, the key stays 0 and the restored text counts as
    // a typed code.
    if (scelto > 0) {
        for (int i = lista_->righe() - 1; i >= 0; --i)
            if (lista_->valore(i, kId).toInt() == scelto) {
                prendi(i);
                break;
            }
    }
    // Goes through scegli, so Change is raised even when that contract has just been restored
    // above.
    if (SelezionaUnica && lista_->count() == 1) scegli(0);
}

void ucoCIG::prendi(int indice) {
    IdCIG = lista_->valore(indice, kId).toInt();
    CliFor = lista_->valore(indice, kCliFor).toInt();
    cigScelto_ = lista_->valore(indice, kCIG).toString();
    cupScelto_ = lista_->valore(indice, kCUP).toString();
    const QSignalBlocker blocco(lista_);
    lista_->setCurrentIndex(indice);
    // Comes after setCurrentIndex, which writes a text of its own into the box.
    casella_->setText(lista_->valore(indice, colonnaTesto_).toString());
}

void ucoCIG::scegli(int indice) {
    if (indice < 0 || indice >= lista_->count()) return;
    prendi(indice);
    Q_EMIT Change();
}

void ucoCIG::SelezionaIdCIG(int id) {
    for (int i = lista_->righe() - 1; i >= 0; --i)
        if (lista_->valore(i, kId).toInt() == id) {
            prendi(i);
            return;
        }
}

void ucoCIG::Clear() {
    const QSignalBlocker blocco(lista_);
    // Index -1 empties an editable combo, so the text is put back: the code stays visible but now
    // counts as typed.
    const QString testo = casella_->text();
    lista_->setCurrentIndex(-1);
    casella_->setText(testo);
    IdCIG = 0;
    CliFor = 0;
    cigScelto_.clear();
    cupScelto_.clear();
}

QVariant ucoCIG::FlChiuso() const {
    if (IdCIG == 0 || lista_->colonna(u"FlChiuso"_s) < 0 || lista_->currentIndex() < 0) return {};
    return lista_->valore(lista_->currentIndex(), kFlChiuso);
}

void ucoCIG::Editable(bool modificabile) {
    casella_->setReadOnly(!modificabile);
}

void ucoCIG::ClearAll() {
    const QSignalBlocker blocco(lista_);
    lista_->svuota();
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
    // With a contract chosen the box may be showing its number, and in CUP mode it shows the CUP,
    // so the kept CIG is returned in both cases.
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
