#include "reports_general/frmStampeZ.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/PulsantiBarra.h"
#include "common/widgets/ucoData.h"
#include "parties/ucoCliFor.h"
#include "reports_financial/widgets/ConcludiStampa.h"
#include "ui_frmStampeZ.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// The window's reports: number, caption, page of options (-1: none).
struct ReportZ {
    int Nome;
    const char16_t* didascalia;
    int pagina;
};
const ReportZ kReport[] = {
    {18, u"Stampa Scadenzario", 3},
    {31, u"Stampa Inventario Beni Mobili", 2},
    {32, u"Stampa Ammortamenti", 2},
    {37, u"Stampa Stato Patrimoniale e Conto Economico", 1},
    {38, u"Stampa Partitari per Centro di Costo/Centro di Responsabilità", 1},
    {44, u"Stampa Bilancio per Centri di Costo", 1},
    {48, u"Stampa Tabella Categorie Beni Mobili", 2},
    {63, u"Stampa Fatture", 1},
    {70, u"Stampa Registrazioni di PrimaNota", 1},
    {75, u"Stampa Certificati Sostituti d'Imposta", 1},
    {78, u"Stampa Incassi e Pagamenti", 0},
    {83, u"Riepilogo Finanziario per Anno", 0},
    {84, u"Stampa Prospetto di Riconciliazione fra Risultato Economico e Risultato Finanziario", -1},
    {86, u"Stampa Contratti CIG - DURC - Impegni e Pagamenti", 0},
    {87, u"Esporta Impegni aperti con R.A.", 0},
    {88, u"Stampa Registro Fatture per la PA", 0},
    {89, u"Stampa Tempi Medi di Pagamento", 0},
    {90, u"Stampa Elenco Pagamenti (trasparenza nell'utilizzo delle risorse pubbliche)", 0},
    {92, u"Stampa Fatture Passive Split Payment", 0},
    {95, u"Stampa Libro Soci e Contributi", 4},
};

const ReportZ* trova(int nome) {
    for (const ReportZ& r : kReport)
        if (r.Nome == nome) return &r;
    return nullptr;
}

}  // namespace

frmStampeZ::frmStampeZ(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::frmStampeZ>()) {
    ui_->setupUi(this);
    for (int i = 0; i < ui_->tabStampa->count(); ++i) ui_->tabStampa->setTabVisible(i, false);
    ui_->tabStampa->setCurrentIndex(0);
    // Frames hidden at load: each report shows its own.
    ui_->frmScadenzario->setVisible(false);
    ui_->frmDate_1->setVisible(false);

    Globale::AggiungiPulsanti(ui_->Toolbar,
                              {{u"Annulla", u"Annulla", u"Annulla le scelte effettuate"},
                               {u"Anteprima", u"Anteprima", u"Anteprima di Stampa"},
                               {u"Esporta", u"Excel", u"Esporta in formato Excel"}},
                              claAutorizzazione{}, [this](const QString& k) { Toolbar_ButtonClick(k); });
    Globale::Pulsante(ui_->Toolbar, u"Esporta"_s)->setVisible(false);
    Globale::ImpostaAspettoForm(this);
}

frmStampeZ::~frmStampeZ() = default;

QAction* frmStampeZ::pulsante(const QString& chiave) const {
    return Globale::Pulsante(ui_->Toolbar, chiave);
}

void frmStampeZ::setNome(int nome) {
    hide();
    nome_ = nome;
    const ReportZ* r = trova(nome);
    if (!r) return;  // no page, caption or settings
    setWindowTitle(QString::fromUtf16(r->didascalia));
    if (r->pagina >= 0) {
        ui_->tabStampa->setTabVisible(r->pagina, true);
        ui_->tabStampa->setCurrentIndex(r->pagina);
    }
    if (nome == 18) {
        ui_->frmScadenzario->setVisible(true);
        ui_->frmDate_1->setVisible(true);
        ui_->optDtaSca->setChecked(true);
    }
}

OpzioniStampa frmStampeZ::Opzioni() const {
    OpzioniStampa o = Stampe::OpzioniFinestra(*this, nome_);
    for (ucoData* d : findChildren<ucoData*>()) o.testi[d->objectName()] = d->FormattedText();
    for (ucoCliFor* p : findChildren<ucoCliFor*>()) {
        o.testi[p->objectName()] = p->Text();
        o.scelte[p->objectName()] = p->Codice;
    }
    return o;
}

void frmStampeZ::annulla() {
    for (ucoData* d : findChildren<ucoData*>())
        if (d->property("Tag").toString() == u"BL") d->Clear();
    for (ucoCliFor* p : findChildren<ucoCliFor*>())
        if (p->property("Tag").toString() == u"UCO") p->Clear();
}

void frmStampeZ::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Annulla") {
            annulla();
        } else if (chiave == u"Anteprima" || chiave == u"Esporta") {
            const CostruttoreStampa* c = CostruttoriStampa::Trova(nome_);
            if (!c) {
                Seams::prompt().warning(windowTitle() + u": funzione non disponibile in questa versione."_s);
                return;
            }
            Clessidra clessidra;
            EsitoCostruttore esito =
                (*c)(Opzioni(), chiave == u"Esporta" ? ModoCostruttore::Esporta : ModoCostruttore::Anteprima);
            (void)Stampe::Concludi(esito, windowTitle(), window()->parentWidget());
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}
