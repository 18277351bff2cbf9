/*
 * Exports the rows of a grid model to a workbook or CSV file from a small dialog that drives
 * itself. MostraExport fills the fields and runs the dialog; the first showEvent queues
 * ScegliFileEsporta, which asks for a name, calls Esporta and closes. Esporta reads the public
 * fields (UltraGrid, Colonne, RecordCount, TipoExport), so they must be set before it runs.
 * CaricaGriglia is the other way to fill them: it loads a query into a RigheQuery model that the
 * window owns and points UltraGrid at it.
 */
#include "common/excel/frmExport.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The rows of a query, shown as the grid would show them.
class RigheQuery : public QAbstractTableModel {
  public:
    QStringList nomi;
    QVector<TipoColonna> tipi;
    QVector<QVariantList> righe;

    // A flat table: a valid parent index has no children, so both counts are 0 below the top
    // level.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : righe.size(); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : nomi.size(); }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(nomi.value(s)) : QVariant();
    }
    // EditRole gives the raw value and DisplayRole the formatted text. A value that cannot be read
    // as its column's kind falls out of the switch and is shown by toString, so a Data column
    // holding text that is no date still shows that text.
    QVariant data(const QModelIndex& i, int role) const override {
        const QVariant v = righe[i.row()][i.column()];
        if (role == Qt::EditRole) return v;
        if (role != Qt::DisplayRole || v.isNull()) return {};
        switch (tipi[i.column()]) {
            case TipoColonna::Importo:
                if (auto a = Esportazione::ImportoDaValore(v)) return a->format();
                break;
            case TipoColonna::Data: {
                const QDate d = Date::fromStored(v);
                if (d.isValid()) return Date::format(d);
                break;
            }
            default:
                break;
        }
        return v.toString();
    }
};

}  // namespace

frmExport::frmExport(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Esportazione"));
    setObjectName(QStringLiteral("frmExport"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Percorso del File"), this));
    txtPercorso = new QLineEdit(this);
    txtPercorso->setObjectName(QStringLiteral("txtPercorso"));
    layout->addWidget(txtPercorso);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setVisible(false);
    layout->addWidget(ProgressBar);
    dbgExport = new QTableView(this);
    dbgExport->setObjectName(QStringLiteral("dbgExport"));
    dbgExport->setVisible(false);
    layout->addWidget(dbgExport);
    resize(480, 120);
}

// Members are destroyed before QWidget deletes its children, so righeQuery_ goes while dbgExport
// still exists; without this call the view would outlive its model.
frmExport::~frmExport() {
    // The grid lets go of the query rows before they go.
    dbgExport->setModel(nullptr);
}

// The model is filled completely before the window's fields are touched, so a query that fails
// with InfrastructureError leaves the earlier Colonne, UltraGrid and RecordCount as they were. A
// missing connection is thrown here too, and so ends in the same message and false.
bool frmExport::CaricaGriglia(const QString& sSQL, const QHash<QString, TipoColonna>& tipi,
                              const QVariantList& valori) {
    try {
        db::Connection* c = Globale::Run().cnAzienda.get();
        if (!c) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
        auto m = std::make_unique<RigheQuery>();
        db::Query q = c->query(sSQL, valori);
        for (int i = 0; i < q.columnCount(); ++i) {
            m->nomi << q.columnName(i);
            TipoColonna t = TipoColonna::Testo;
            // QHash looks keys up by exact case, hence the scan: a key "Importo" also matches a
            // column returned as "importo". Columns without a match stay Testo.
            for (auto it = tipi.begin(); it != tipi.end(); ++it) {
                if (it.key().compare(q.columnName(i), Qt::CaseInsensitive) == 0) t = it.value();
            }
            m->tipi << t;
        }
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < m->nomi.size(); ++i) r << q.value(i);
            m->righe << r;
        }
        Colonne.clear();
        for (int i = 0; i < m->nomi.size(); ++i) Colonne.push_back({i, m->nomi[i], m->tipi[i]});
        // The view takes the new model before the move below frees the previous one, so it is not
        // left on a destroyed model after a second load.
        dbgExport->setModel(m.get());
        QCoreApplication::processEvents();
        righeQuery_ = std::move(m);
        // A plain pointer into righeQuery_: valid until the next load or the end of the window.
        UltraGrid = righeQuery_.get();
        RecordCount = righeQuery_->rowCount();
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().message(QStringLiteral("Errore : ") + e.text(), Buttons::Ok, Icon::None);
        return false;
    }
}

// Gives the parent index whose children are exported; an invalid index means the top rows. With
// Band 1, an active top row has livello 0 and is itself the parent, while an active child row has
// livello 1 and its parent is returned.
QModelIndex frmExport::radiceBanda() const {
    if (Band <= 0 || !RigaAttiva.isValid()) return {};
    int livello = 0;
    for (QModelIndex p = RigaAttiva.parent(); p.isValid(); p = p.parent()) ++livello;
    // The active row is itself a row of that band: its siblings are exported.
    return livello >= Band ? QModelIndex(RigaAttiva).parent() : QModelIndex(RigaAttiva);
}

void frmExport::Esporta() {
    const QString file = txtPercorso->text();
    if (QFile::exists(file)) {
        if (Seams::prompt().message(
                QStringLiteral("Il file ") + file + QStringLiteral(" sarà cancellato. Confermi?"),
                Buttons::YesNo, Icon::Question) != Answer::Yes) {
            // FlExportHidden holds for one export: it is cleared on this refusal, after an export
            // and when the window closes.
            FlExportHidden = false;
            return;
        }
        QFile::remove(file);
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString esito;
    bool riuscita = false;
    try {
        if (!UltraGrid) throw InfrastructureError(QStringLiteral("Nessuna griglia da esportare"));
        // Works on a copy, so the default columns built below do not end up in Colonne. Those
        // defaults set just the column index and leave the other fields of ColonnaExport at their
        // initial values.
        QVector<ColonnaExport> colonne = Colonne;
        if (colonne.isEmpty()) {
            for (int i = 0; i < UltraGrid->columnCount(radiceBanda()); ++i) {
                ColonnaExport c;
                c.Colonna = i;
                colonne.push_back(c);
            }
        }
        ProgressBar->setValue(0);
        ProgressBar->setVisible(true);
        OpzioniCsv opzioni{FlSenzaVirgolette, FlConVirgolette};
        Esportazione::EsportaModello(*UltraGrid, radiceBanda(), colonne, FlExportHidden,
                                     TipoExport == 0 ? FormatoExport::Excel : FormatoExport::Csv, file,
                                     opzioni, static_cast<int>(RecordCount), [this](int p) {
                                         ProgressBar->setValue(p);
                                         Seams::progress().keepAlive();
                                     });
        riuscita = true;
    } catch (const InfrastructureError& e) {
        esito = e.text();
    }
    // Qt stacks override cursors, so this pairs with the call above the try. It comes before the
    // message box, which would otherwise open under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    ProgressBar->setVisible(false);
    FlExportHidden = false;
    if (riuscita)
        Seams::prompt().info(QStringLiteral("Esportazione terminata"));
    else
        Seams::prompt().message(QStringLiteral("Errore : ") + esito, Buttons::Ok, Icon::None);
}

// The window closes whether the user picks a file, cancels the choice or refuses the overwrite.
void frmExport::ScegliFileEsporta() {
    const bool csv = TipoExport != 0;
    const auto scelto = Seams::files().saveFile(
        QStringLiteral("Salva con nome"), txtPercorso->text(),
        csv ? QStringLiteral("File CSV (*.csv)") : QStringLiteral("File Excel (*.xlsx)"));
    if (scelto && !scelto->isEmpty()) {
        QString nome = *scelto;
        const QString estensione = csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
        // The extension is added only to a name without one: "quote" becomes "quote.xlsx" or
        // "quote.csv", while "quote.txt" stays as typed. Esporta then tests the completed name for
        // an existing file.
        if (QFileInfo(nome).suffix().isEmpty()) nome += estensione;
        txtPercorso->setText(nome);
        Esporta();
    }
    FlExportHidden = false;
    close();
}

void frmExport::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can receive more than one show event; the flag keeps a later one from starting a
    // second export.
    if (avviato_) return;
    avviato_ = true;
    // Centres by subtracting half the window from the middle of the screen: a 480 by 120 window on
    // a free area of 1920 by 1080 at the origin goes to 959-239, 539-59, that is 720, 480.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    if (Globale::Run().cnAzienda) {
        const OpzioniCsv o = Esportazione::OpzioniDaParametro(*Globale::Run().cnAzienda);
        // With an entity connection open, these values replace whatever the caller put in the two
        // flags.
        FlSenzaVirgolette = o.FlSenzaVirgolette;
        FlConVirgolette = o.FlConVirgolette;
    }
    // Zero delay puts the file choice after the show event has returned, so its dialog does not
    // run inside the event handler. Passing this as context drops the call if the window is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { ScegliFileEsporta(); });
}

namespace Globale {
// Blocks in exec until the window closes itself, so griglia must live until the call returns. Band
// keeps its default 0, which exports the top rows.
void MostraExport(const QAbstractItemModel* griglia, const QVector<ColonnaExport>& colonne, long recordCount,
                  long tipoExport, QWidget* parent) {
    if (!griglia) return;
    frmExport f(parent);
    f.UltraGrid = griglia;
    f.Colonne = colonne;
    f.RecordCount = recordCount;
    f.TipoExport = tipoExport;
    f.exec();
}
}  // namespace Globale
