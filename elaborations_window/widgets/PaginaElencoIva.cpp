/*
 * Builds the extra-data page of mode 17 and runs its steps through the three handlers registered
 * at the end. Set-up turns the "Elabora" button off and refuses an unsuitable body or year. The
 * calculation fills a new builder and the totals, turns the button on only if it succeeded, then
 * goes on to the print. The last step writes the chosen file from that same builder, so elenco_
 * and totali_ carry the result between steps and the calculation has to come first.
 */
#include "elaborations_window/widgets/PaginaElencoIva.h"

#include "body/claEnte.h"
#include "common/report/LavoroStampa.h"
#include "common/report/frmCRV.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/ucoData.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ControlliPagine.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "vat/ElenchiIva.h"
#include "vat/claElencoIVA.h"
#include "vat/widgets/FinestraElenco.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kModoElencoIva = 17;

// Letters and digits only, at most 16: a fiscal code or a VAT number.
void codiceFiscale(QLineEdit* e) {
    e->setMaxLength(16);
    // The validator matches the whole text, so a space or a dash can't be typed, while the star
    // still allows an empty field. As a child of the field it is deleted with it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[A-Za-z0-9]*"_s), e));
}

// Closes its window after the window's first paint.
class ChiusuraDopoDisegno : public QObject {
  public:
    // Being a child of the window it watches, the filter needs no other owner and goes away with
    // it.
    explicit ChiusuraDopoDisegno(QWidget* finestra) : QObject(finestra), finestra_(finestra) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == finestra_ && e->type() == QEvent::Paint && !chiesta_) {
            chiesta_ = true;
            // An event filter runs before the window has handled the paint, so the close is queued
            // and happens once control is back in the event loop. With the window as context, the
            // call is dropped if the window is destroyed first. chiesta_ keeps later paints from
            // queueing a second close.
            QTimer::singleShot(0, finestra_, &QWidget::close);
        }
        // False lets the paint go on to the window; true would swallow it and nothing would be
        // drawn.
        return false;
    }

  private:
    QWidget* finestra_;
    bool chiesta_ = false;
};

}  // namespace

PaginaElencoIva::PaginaElencoIva(QWidget* parent) : QWidget(parent) {
    setObjectName(u"fraElencoIva"_s);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout();
    txtCodFisc = new QLineEdit(this);
    txtCodFisc->setObjectName(u"txtCodFisc"_s);
    codiceFiscale(txtCodFisc);
    g->addWidget(etichettaCampo(u"Codice Fiscale del Soggetto Obbligato (se diverso dal contribuente)"_s,
                                txtCodFisc, this),
                 0, 0);
    g->addWidget(txtCodFisc, 0, 1);
    chkImpegno = new QCheckBox(u"Impegno a trasmettere in via telematica"_s, this);
    chkImpegno->setObjectName(u"chkImpegno"_s);
    g->addWidget(chkImpegno, 1, 0, 1, 2);
    v->addLayout(g);

    fraIntermediario = new QGroupBox(u"Intermediario per la trasmissione telematica"_s, this);
    fraIntermediario->setObjectName(u"fraIntermediario"_s);
    auto* gi = new QGridLayout(fraIntermediario);
    txtCodFiscIntermediario = new QLineEdit(fraIntermediario);
    txtCodFiscIntermediario->setObjectName(u"txtCodFiscIntermediario"_s);
    codiceFiscale(txtCodFiscIntermediario);
    ucoDataImpegno = new ucoData(fraIntermediario);
    ucoDataImpegno->setObjectName(u"ucoDataImpegno"_s);
    gi->addWidget(etichettaCampo(u"Codice Fiscale dell'intermediario che effettua la trasmissione"_s,
                                 txtCodFiscIntermediario, fraIntermediario),
                  0, 0);
    gi->addWidget(txtCodFiscIntermediario, 0, 1);
    gi->addWidget(etichettaCampo(u"Data dell'impegno a trasmettere"_s, ucoDataImpegno, fraIntermediario), 1,
                  0);
    gi->addWidget(ucoDataImpegno, 1, 1);
    optPredisposto_0 = new QRadioButton(u"Comunicazione predisposta dal contribuente"_s, fraIntermediario);
    optPredisposto_0->setObjectName(u"optPredisposto_0"_s);
    optPredisposto_1 =
        new QRadioButton(u"Comunicazione predisposta da chi effettua l'invio"_s, fraIntermediario);
    optPredisposto_1->setObjectName(u"optPredisposto_1"_s);
    // Radio buttons under the same parent exclude each other, so starting with one checked means
    // that there is always a choice to read.
    optPredisposto_0->setChecked(true);
    gi->addWidget(optPredisposto_0, 2, 0, 1, 2);
    gi->addWidget(optPredisposto_1, 3, 0, 1, 2);
    // The toggled signal comes only on a change, so the state that matches the unchecked box has
    // to be set by hand here.
    fraIntermediario->setEnabled(false);
    v->addWidget(fraIntermediario);
    connect(chkImpegno, &QCheckBox::toggled, fraIntermediario, &QWidget::setEnabled);

    auto* gp = new QGridLayout();
    lblPercorso = new QLabel(this);
    lblPercorso->setObjectName(u"lblPercorso"_s);
    gp->addWidget(new QLabel(u"Percorso del file"_s, this), 0, 0);
    gp->addWidget(lblPercorso, 0, 1);
    v->addLayout(gp);
    lblIVA = new QPlainTextEdit(this);
    lblIVA->setObjectName(u"lblIVA"_s);
    lblIVA->setReadOnly(true);
    v->addWidget(lblIVA, 1);
}

// Defined here because the header only declares claElencoIVA, and unique_ptr needs the full type
// to delete it.
PaginaElencoIva::~PaginaElencoIva() = default;

PaginaElencoIva* PaginaElencoIva::DellaFinestra(frmElabora& f) {
    QWidget* tab = f.findChild<QWidget*>(u"tabElencoIva"_s);
    if (!tab) return nullptr;
    // Later calls must get the same page back: a second one would have an empty elenco_ and lose
    // the calculation.
    if (auto* p = tab->findChild<PaginaElencoIva*>()) return p;
    auto* p = new PaginaElencoIva(tab);
    // The page takes the tab's room in place of its spacer.
    QLayout* l = tab->layout();
    while (l->count() > 0) delete l->takeAt(0);
    l->addWidget(p);
    Globale::ImpostaAspettoForm(p);
    return p;
}

bool PaginaElencoIva::Imposta(frmElabora& f) {
    // The file is written from the builder that the calculation leaves behind, so the button stays
    // off until there is one.
    if (QAction* a = f.Pulsante(u"Elabora"_s)) a->setEnabled(false);
    lblIVA->clear();
    // An empty answer means that the list may be made; otherwise it is the text to show, and 2006
    // is the first year allowed.
    const QString rifiuto = Iva::RifiutoElenco(
        2006, u"Attenzione, l'elenco Clienti e Fornitori è previsto a partire dal 2006!"_s);
    if (rifiuto.isEmpty()) return true;
    Seams::prompt().error(rifiuto);
    // The window goes once it has been put on the screen: closed before, its
    // opener would wait for it in vain.
    f.setAttribute(Qt::WA_DeleteOnClose);
    f.installEventFilter(new ChiusuraDopoDisegno(&f));
    return false;
}

void PaginaElencoIva::CalcolaElencoIvaCF(frmElabora& f) {
    bool riuscito = false;
    try {
        // Lives only inside the try block, so it has ended before the catch shows its message.
        Clessidra c;
        // Each run starts from a new builder, so nothing gathered by an earlier calculation is
        // carried over.
        elenco_ = std::make_unique<claElencoIVA>();
        // The chain stops at the first failure: nothing is gathered into a builder that was not
        // created, and no summary is added after a failed gathering.
        riuscito = elenco_->creata() &&
                   ElencoIva::CaricaElencoIvaCF(*elenco_, Globale::Run().AnnoCorrente, totali_) &&
                   elenco_->AddRiepilogo();
    } catch (const std::exception& e) {
        Errori::Registra(e, u"CalcolaElencoIvaCF"_s);
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().message(u"Errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())), Buttons::Ok,
                                Icon::None);
        riuscito = false;
    }
    // A failed run also turns the button off again after an earlier good one, whose builder may
    // already have been replaced.
    if (QAction* a = f.Pulsante(u"Elabora"_s)) a->setEnabled(riuscito);
    if (!riuscito) return;
    StampaElencoIvaCF();
}

void PaginaElencoIva::StampaElencoIvaCF() {
    bool tutti = true;
    // The question is put only for years before 2008. For 2007, any answer but Yes makes tutti
    // false; for 2008 nothing is asked and it stays true.
    if (Globale::Run().AnnoCorrente < 2008)
        tutti = Seams::prompt().message(ElencoIva::DomandaClientiSenzaPartitaIva(), Buttons::YesNo,
                                        Icon::Question) == Answer::Yes;
    const Stampe::EsitoStampa esito = Stampe::EseguiStampa(ElencoIva::LavoroElencoIvaCF(totali_, tutti),
                                                           Stampe::Destinazione::Anteprima, {}, window());
    // The viewer is kept only if the print ran. visore_ is a QPointer, so it becomes null by
    // itself when the viewer is destroyed.
    if (esito.eseguita) visore_ = esito.visore;
}

// False means that the work stopped before the builder was run. True means that it ran, whatever
// its outcome, which is shown in lblIVA.
bool PaginaElencoIva::GeneraFileElencoIvaCF() {
    const int anno = Globale::Run().AnnoCorrente;
    const QString obbligato = txtCodFisc->text().trimmed();
    if (!obbligato.isEmpty()) {
        Seams::prompt().warning(
            u"Attenzione, il Codice Fiscale del Soggetto Obbligato è necessario solo se diverso da quello "
            u"del "
            u"contribuente!"_s);
        if (!Globale::ControllaCodiceFiscale(obbligato)) {
            Seams::prompt().message(u"Il Codice Fiscale del Soggetto Obbligato è errato!"_s, Buttons::Ok,
                                    Icon::None);
            return false;
        }
    }
    // The lambda accepts only the year after the list's: with anno 2007, 2008 passes while 2007
    // and 2009 do not. No value returned ends the work before a file is asked for.
    const std::optional<Iva::Impegno> impegno =
        Iva::LeggiImpegno(chkImpegno, txtCodFiscIntermediario, ucoDataImpegno, optPredisposto_0,
                          [anno](int a) { return a == anno + 1; });
    if (!impegno) return false;
    // The proposed name is the body's fiscal code, an underscore and the year, so for 2007 it ends
    // in "_2007.ecf".
    const std::optional<QString> scelto = Seams::files().saveFile(
        u"Salva con nome"_s, Globale::Ente().CodFisc + u'_' + QString::number(anno) + u".ecf"_s,
        u"File ECF (*.ecf)"_s);
    if (!scelto || scelto->isEmpty()) return false;
    lblPercorso->setText(*scelto);
    if (!elenco_) return false;
    bool riuscito = false;
    {
        // The inner block ends this object before the outcome is presented.
        Clessidra c;
        riuscito = elenco_->Elabora(*scelto, obbligato, txtCodFiscIntermediario->text().trimmed(),
                                    impegno->tipo, impegno->data);
    }
    Iva::EsitoElaborazione(riuscito, elenco_->MsgErr, lblIVA);
    return true;
}

void PaginaElencoIva::RegistraModo() {
    // The handlers capture nothing and look the page up from the window they are given, so each
    // window works on its own page. Without the tab, set-up answers false and the other two do
    // nothing.
    RegistroModi::registra(kModoElencoIva, {[](frmElabora& f) {
                                                PaginaElencoIva* p = DellaFinestra(f);
                                                return p && p->Imposta(f);
                                            },
                                            [](frmElabora& f) {
                                                if (PaginaElencoIva* p = DellaFinestra(f))
                                                    p->CalcolaElencoIvaCF(f);
                                            },
                                            [](frmElabora& f) {
                                                if (PaginaElencoIva* p = DellaFinestra(f))
                                                    p->GeneraFileElencoIvaCF();
                                            }});
}
