/*
 * Common behaviour of the posting windows, from finding the controls by object name to running the
 * posting. Collega comes first, because the other methods use the pointers it fills without
 * testing them; Pulsanti then loads the rights and builds the toolbar. A button click reaches the
 * derived window through Toolbar_ButtonClick with the button's key. Scelte turns the boxes into
 * the choices of a posting, and Esegui runs one with its messages and busy pointer tied to this
 * window.
 */
#include "invoices_window/widgets/FinestraContabilizzazione.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/ucoData.h"
#include "invoices/FiltriSdI.h"
#include "lookups/ucoSerie.h"
#include "orders/claOrdine.h"
#include "shell/claAbilitazioni.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

FinestraContabilizzazione::FinestraContabilizzazione(QWidget* parent) : QWidget(parent, Qt::Window) {}

void FinestraContabilizzazione::Collega() {
    Toolbar_ = findChild<QToolBar*>(u"Toolbar"_s);
    txtDalN_ = findChild<QLineEdit*>(u"txtDalN"_s);
    txtAlN_ = findChild<QLineEdit*>(u"txtAlN"_s);
    txtNumRev_ = findChild<QLineEdit*>(u"txtNumRev"_s);
    txtSerie_ = findChild<QLineEdit*>(u"txtSerie"_s);
    lblNumRev_ = findChild<QLabel*>(u"lblNumRev"_s);
    lblSerie_ = findChild<QLabel*>(u"lblSerie"_s);
    ucoSerie_ = findChild<ucoSerie*>(u"ucoSerie"_s);
    ucoDallaData_ = findChild<ucoData*>(u"ucoDallaData"_s);
    ucoAllaData_ = findChild<ucoData*>(u"ucoAllaData"_s);
    ucoDataReg_ = findChild<ucoData*>(u"ucoDataReg"_s);
    txtMsg_ = findChild<QPlainTextEdit*>(u"txtMsg"_s);
    // findChild gives null for a control the form lacks, and this loop passes over it. txtMsg_,
    // txtDalN_ and txtAlN_ are used below without a test, so each form must have them.
    for (QLineEdit* t : {txtDalN_, txtAlN_, txtNumRev_, txtSerie_})
        if (t) t->installEventFilter(this);
    txtMsg_->installEventFilter(this);
    connect(txtDalN_, &QLineEdit::textChanged, this, [this] { txtNumeri_Change(); });
    connect(txtAlN_, &QLineEdit::textChanged, this, [this] { txtNumeri_Change(); });
}

void FinestraContabilizzazione::Pulsanti(const QString& voce) {
    const RunState& run = Globale::Run();
    // The rights are loaded before the buttons are made, since AggiungiPulsante receives them
    // together with the right each button asks for.
    autorizzazione_ = claAutorizzazione::Crea();
    autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, voce, run.UtenteCorrente.Gruppo);
    Toolbar_->clear();
    const struct {
        const char* chiave;
        const char* tooltip;
        int diritto;
    } pulsanti[] = {{"Annulla", "Annulla le modifiche", 2},
                    {"Conferma", "Conferma l'azienda selezionata", 1}};
    for (const auto& p : pulsanti) {
        const QString k = QString::fromLatin1(p.chiave);
        QAction* a = Globale::AggiungiPulsante(Toolbar_, k, Globale::Didascalia14(k), k,
                                               QString::fromUtf8(p.tooltip), autorizzazione_, p.diritto);
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    }
    lblNumRev_->setVisible(false);
    txtNumRev_->setVisible(false);
    // Without the OI enablement tipPagOI_ keeps its initial 0, and Scelte passes that on.
    if (Globale::Abilitazioni().OI()) tipPagOI_ = Globale::TipoPagamentoOI(u"RE"_s);
}

// The end of the range proposed: the date of the latest collection order of
// series 0, else today in the working year.
static QDate dataProposta(int anno) {
    claReversale rev;
    const std::optional<QDate> ultima = rev.MaxDataReg(0);
    const QDate oggi = Seams::clock().today();
    QDate d = ultima && ultima->isValid() ? *ultima : QDate(anno, oggi.month(), oggi.day());
    // The same day may not exist in the working year: on 29 February 2024 with working year 2023
    // the date built above is invalid, and 28 February 2023 is proposed.
    if (!d.isValid()) d = QDate(anno, oggi.month(), 28);
    return d;
}

void FinestraContabilizzazione::DateProposte(bool dataReg) {
    const qint16 anno = qint16(Globale::Run().AnnoCorrente);
    for (ucoData* d : {ucoDallaData_, ucoAllaData_, ucoDataReg_}) d->Anno = anno;
    ucoDallaData_->Text(QDate(anno, 1, 1).toString(u"dd/MM/yyyy"_s));
    const QString fine = dataProposta(anno).toString(u"dd/MM/yyyy"_s);
    ucoAllaData_->Text(fine);
    if (dataReg) ucoDataReg_->Text(fine);
}

void FinestraContabilizzazione::txtNumeri_Change() {
    const int dal = txtDalN_->text().trimmed().toInt();
    // toInt gives 0 for an empty box, so dal > 0 keeps two empty boxes from counting as one
    // number. 12 and 12 show the box, 12 and 15 hide it.
    const bool uno = NumeroOrdine() && dal > 0 && dal == txtAlN_->text().trimmed().toInt();
    lblNumRev_->setVisible(uno);
    txtNumRev_->setVisible(uno);
    // A number typed for a single document must not survive once the range is widened.
    if (!uno) txtNumRev_->clear();
}

ScelteContabilizzazione FinestraContabilizzazione::Scelte() const {
    ScelteContabilizzazione s;
    s.DallaData = ucoDallaData_->Text();
    s.AllaData = ucoAllaData_->Text();
    s.DataReg = ucoDataReg_->Text();
    s.DalN = txtDalN_->text();
    s.AlN = txtAlN_->text();
    // A hidden or blank series leaves Serie at its default. isHidden looks only at the control's
    // own state, not at whether the window is on screen.
    if (!ucoSerie_->isHidden() && !ucoSerie_->Text().trimmed().isEmpty()) s.Serie = ucoSerie_->Codice();
    // isVisible also needs the window itself to be shown; before that the number is passed as
    // empty.
    s.NumOrd = txtNumRev_->isVisible() ? txtNumRev_->text() : QString();
    s.TipPagOI = tipPagOI_;
    return s;
}

void FinestraContabilizzazione::Esegui(ContabilizzaDocumenti& run) {
    run.MostraMessaggi = [this](const QString& m) { txtMsg_->setPlainText(m); };
    // The hook below refers to this local, so it is valid only until the method returns.
    bool occupato = false;
    run.Attesa = [&occupato](bool si) {
        // Override cursors stack, so a repeated call with the same value must do nothing: true,
        // true, false gives one set and one restore.
        if (si == occupato) return;
        occupato = si;
        if (si)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    (void)run.Esegui();
}

// The number boxes take digits only, up to 9 (the receipts' series 3); the
// message area the characters of kind "A".
bool FinestraContabilizzazione::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (auto* ed = qobject_cast<QLineEdit*>(o))
            return Globale::FiltraTasto(ed, k, u"NP"_s, ed == txtSerie_ ? 3 : 9, 0) == EsitoTasto::Filtrato;
        // Keys without printable text, such as the arrows or Backspace, skip this test and go on
        // to the base class. Returning true swallows the key: a comma is refused, while letters,
        // digits, space, #, @ and the apostrophe pass.
        if (o == txtMsg_ && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            const QChar c = k->text().at(0);
            return !(c.isLetterOrNumber() || c == u' ' || c == u'#' || c == u'@' || c == u'\'');
        }
    }
    return QWidget::eventFilter(o, e);
}
