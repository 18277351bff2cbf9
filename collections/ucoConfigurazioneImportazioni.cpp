/*
 * Shows the import parameters in an in-memory grid and lets their accounts be replaced one at a
 * time through a picker. Di finds or creates the page in the elaboration window,
 * CaricaConfigurazioneImportazioni rebuilds the rows from the entries read, and ScegliValore hands
 * the picked account to ImpostaConfigurazione and refreshes the clicked row. The columns are
 * read-only, so a value changes through its button and not by typing.
 */
#include "collections/ucoConfigurazioneImportazioni.h"

#include "collections/ConfigurazioneImportazioni.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"
#include "elaborations_window/frmElabora.h"
#include "ui_ucoConfigurazioneImportazioni.h"

#include <QLayout>

using namespace Qt::StringLiterals;

ucoConfigurazioneImportazioni::ucoConfigurazioneImportazioni(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ucoConfigurazioneImportazioni>()) {
    ui->setupUi(this);
    dbgIACR_ = ui->dbgIACR;
    dbgIACR_->events().clickCellButton = [this](GridRow& r, const QString& k) {
        if (k.compare(u"Valore"_s, Qt::CaseInsensitive) == 0) ScegliValore(r);
    };
    dbgIACR_->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
}

ucoConfigurazioneImportazioni::~ucoConfigurazioneImportazioni() {
    // The grid is unbound while the page's members still exist, before ui and the child widgets
    // are destroyed.
    dbgIACR_->setBands({});
}

Grid& ucoConfigurazioneImportazioni::Griglia() const {
    return *dbgIACR_;
}

ucoConfigurazioneImportazioni& ucoConfigurazioneImportazioni::Di(frmElabora& finestra) {
    if (auto* p = finestra.findChild<ucoConfigurazioneImportazioni*>()) return *p;
    // The page of the elaboration window that holds the list of mode 15.
    auto* tab = finestra.findChild<QWidget*>(u"tabRatei"_s);
    // The tab becomes the Qt parent and so deletes the page; later calls find this child and do
    // not make a second one. The tab's layout has to exist by now.
    auto* p = new ucoConfigurazioneImportazioni(tab);
    tab->layout()->addWidget(p);
    return *p;
}

namespace {

// The list of the mappings, in memory.
GridBand banda(const QVector<QVariantList>& righe) {
    GridBand b = GridBand::inMemory(u"Parametri"_s, {u"Parametro"_s, u"Valore"_s, u"Descrizione"_s}, righe);
    b.allowAdd = b.allowDelete = false;
    b.columns = {GridColumn(u"Parametro"_s, u"Parametro"_s, 30).readOnly().appearance(u"Grassetto"_s),
                 GridColumn(u"Valore"_s, u"Valore"_s, 30).readOnly().button(),
                 GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).readOnly()};
    return b;
}

}  // namespace

void ucoConfigurazioneImportazioni::PreparaGrigliaParametri() {
    dbgIACR_->setBands({banda({})});
    dbgIACR_->setCaption(u"Parametri di configurazione"_s);
    dbgIACR_->setVisible(true);
}

void ucoConfigurazioneImportazioni::CaricaConfigurazioneImportazioni() {
    PreparaGrigliaParametri();
    std::vector<Riscossioni::VoceConfigurazione> voci;
    (void)Riscossioni::CaricaConfigurazioneImportazioni(voci);
    // What was read stays in the list, also after a failed read.
    QVector<QVariantList> righe;
    for (const Riscossioni::VoceConfigurazione& v : voci)
        righe.push_back({v.Parametro, v.Valore, v.Descrizione});
    dbgIACR_->setBands({banda(righe)});
    dbgIACR_->load();
}

void ucoConfigurazioneImportazioni::ScegliValore(GridRow& r) {
    try {
        const QString parametro = r.value(u"Parametro"_s).toString();
        const QVariantMap a = Riscossioni::RicercaConfigurazione(parametro);
        // An empty map means there is nothing to search for this parameter, so no picker opens.
        if (a.isEmpty()) return;
        const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
        // A cancelled pick, or an empty result from ImpostaConfigurazione, leaves the row as it
        // was; the focus returns to the grid in both cases.
        if (s) {
            if (const std::optional<Riscossioni::VoceConfigurazione> v =
                    Riscossioni::ImpostaConfigurazione(parametro, *s)) {
                // Written already: the row shows it as stored.
                r.show(u"Valore"_s, v->Valore);
                r.show(u"Descrizione"_s, v->Descrizione);
            }
        }
        dbgIACR_->setFocus();
    } catch (const std::exception& e) {
        // An InfrastructureError supplies its own text; other exceptions are shown through what(),
        // read as UTF-8.
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().error(u"Si è verificato un errore: "_s +
                              (ie ? ie->text() : QString::fromUtf8(e.what())));
    }
}
