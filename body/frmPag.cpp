#include "body/frmPag.h"

#include "body/ErroreComune.h"
#include "body/ImportoCella.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "common/values/FiltriInput.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoValuta.h"
#include "shell/widgets/ValueListModalita.h"

#include <QAction>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString k(const char* s) {
    return QString::fromLatin1(s);
}

// A whole number of a cell; nullopt when empty or not a number.
std::optional<int> intero(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

const Amount cento = Amount::fromUnits(100);

// Key filter of the cells being typed: mode, integer and decimal digits.
struct Filtro {
    const char* colonna;
    const char* modo;
    int intere, decimali;
};
const Filtro filtri[] = {
    {"GiornoEmi", "NP", 2, 0}, {"Riga", "NP", 2, 0},     {"GiornoFisso", "NP", 2, 0},
    {"Giorni", "NP", 4, 0},    {"PercRata", "NV", 3, 2}, {"PercIVA", "NV", 3, 2},
};

}  // namespace

frmPag::frmPag(QWidget* parent) : FinestraTabella(parent) {
    setObjectName(k("frmPag"));
    griglia->setObjectName(k("dbgPag"));
    prepara(QStringLiteral("Tabella Codici di Pagamento"), k("mnuTabPag"), k("TabPag"));
    tabelleDaCopiare_ << k("TabPagSca");
    creaSchede();
    pulsanti({{"Nuovo", "Inserisci un nuovo Pagamento", 1},
              {"Elimina", "Elimina il codice Selezionato", 3},
              {"Salva", "Salva il pagamento", 2},
              {"Annulla", "Annulla le modifiche apportate", 2},
              {"Espandi", "Espandi tutte le scadenze", 5},
              {"Raggruppa", "Raggruppa tutte le scadenze", 5},
              {"Test", "Effettua un test per il calcolo delle rate sul pagamento selezionato", 0}},
             true);
    dbgScadenze->setCaption(QString());
    if (QAction* t = Globale::Pulsante(Toolbar, k("Test"))) t->setEnabled(false);
    connect(tabTabPag, &QTabWidget::currentChanged, this, &frmPag::tabTabPag_Click);
    creaGriglie();
    collegaEventi();
    try {
        if (Globale::Run().cnAzienda) griglia->load(*Globale::Run().cnAzienda);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
    tabTabPag->setCurrentIndex(0);
}

frmPag::~frmPag() = default;

// The grid goes into the first tab; the second holds the test.
void frmPag::creaSchede() {
    layout_->removeWidget(griglia);
    tabTabPag = new QTabWidget(this);
    tabTabPag->setObjectName(k("tabTabPag"));
    layout_->addWidget(tabTabPag);
    tabTabPag->addTab(griglia, QStringLiteral("Gestione"));
    auto* test = new QWidget(tabTabPag);
    auto* vTest = new QVBoxLayout(test);
    auto* campi = new QFormLayout;
    txtDescrizione = new QLineEdit(test);
    txtDescrizione->setObjectName(k("txtDescrizione"));
    txtDescrizione->setReadOnly(true);
    txtDataRif = new ucoData(test);
    txtDataRif->setObjectName(k("txtDataRif"));
    txtImponibile = new ucoValuta(test);
    txtImponibile->setObjectName(k("txtImponibile"));
    txtImportoIVA = new ucoValuta(test);
    txtImportoIVA->setObjectName(k("txtImportoIVA"));
    campi->addRow(txtDescrizione);
    campi->addRow(QStringLiteral("Data di riferimento"), txtDataRif);
    campi->addRow(QStringLiteral("Importo (Imponibile)"), txtImponibile);
    campi->addRow(QStringLiteral("Importo IVA"), txtImportoIVA);
    vTest->addLayout(campi);
    dbgScadenze = new Grid(test);
    dbgScadenze->setObjectName(k("dbgScadenze"));
    vTest->addWidget(dbgScadenze, 1);
    tabTabPag->addTab(test, QStringLiteral("Test"));
}

void frmPag::creaGriglie() {
    GridModel& m = griglia->model();
    auto& mesi = m.valueList(k("Mesi"));
    const char* nomiMesi[] = {" ",      "Gennaio", "Febbraio",  "Marzo",   "Aprile",   "Maggio",  "Giugno",
                              "Luglio", "Agosto",  "Settembre", "Ottobre", "Novembre", "Dicembre"};
    for (int i = 0; i <= 12; ++i) mesi.add(i, QString::fromLatin1(nomiMesi[i]));
    Globale::CaricaValueListDecorrenza(m.valueList(k("TipoScadenza")));
    Globale::CaricaValueListModalitaPagamento(m.valueList(k("TipoEffetto")));

    const Qt::Alignment destra = Qt::AlignRight | Qt::AlignVCenter;
    GridBand testa;
    testa.key = k("TabPag");
    testa.caption = QStringLiteral("Pagamenti");
    testa.select = k("SELECT * FROM TabPag");
    testa.orderBy = k("Codice");
    testa.table = k("TabPag");
    testa.keyColumns = {k("Codice")};
    testa.columns = {
        GridColumn(k("Codice"), {}, 8).maxLength(10),
        GridColumn(k("Descrizione"), {}, 40).maxLength(255),
        GridColumn(k("FlAvvenuto"), QStringLiteral("Avvenuto"), 10).flag(),
        GridColumn(k("MeseNoEmi"), QStringLiteral("Mese No Emi."), 14).valueList(k("Mesi")),
        GridColumn(k("MeseEmi"), QStringLiteral("Mese Emiss."), 14).valueList(k("Mesi")),
        GridColumn(k("GiornoEmi"), QStringLiteral("Giorno Emiss."), 14).intero().alignment(destra),
    };
    GridBand regole;
    regole.key = k("TabPagSca");
    regole.caption = QStringLiteral("Scadenze");
    regole.parent = 0;
    regole.parentKeys = {k("Codice")};
    regole.childKeys = {k("Codice")};
    regole.select = k("SELECT * FROM TabPagSca");
    regole.orderBy = k("Riga");
    regole.table = k("TabPagSca");
    regole.keyColumns = {k("Codice"), k("Riga")};
    regole.rereadOnExpand = true;  // rules changed elsewhere show at the next expansion
    regole.columns = {
        GridColumn(k("Codice")).hide(),
        GridColumn(k("Riga"), {}, 8).intero(),
        GridColumn(k("TipSca"), QStringLiteral("Tipo Scad."), 14).valueList(k("TipoScadenza")),
        GridColumn(k("TipEff"), QStringLiteral("Tipo Effetto"), 14).valueList(k("TipoEffetto")),
        GridColumn(k("GiornoFisso"), QStringLiteral("Giorno Fisso"), 14).intero().alignment(destra),
        GridColumn(k("Giorni"), QStringLiteral("Giorni Scad."), 14).intero(),
        GridColumn(k("PercRata"), QStringLiteral("Rata Imp.%"), 14).percentuale(),
        GridColumn(k("PercIVA"), QStringLiteral("Rata IVA%"), 14).percentuale(),
    };
    griglia->setBands({testa, regole});
    impostaGriglia();
    griglia->setCaption(QString());

    auto& sm = dbgScadenze->model();
    Globale::CaricaValueListDecorrenza(sm.valueList(k("TipoScadenza")));
    Globale::CaricaValueListModalitaPagamento(sm.valueList(k("TipoEffetto")));
}

void frmPag::collegaEventi() {
    auto& ev = griglia->events();
    ev.activeRowChanged = [this](GridRow& r) { dbgPag_AfterRowActivate(r); };
    ev.beforeRowInsert = [this](int band, GridRow& testa, bool& cancel) {
        dbgPag_BeforeRowInsert(band, testa, cancel);
    };
    ev.afterRowInsert = [this](GridRow& r) { dbgPag_AfterRowInsert(r); };
    ev.beforeCellUpdate = [this](GridCellUpdate& u) { dbgPag_BeforeCellUpdate(u); };
    ev.afterCellUpdate = [this](GridRow& r, const QString& c) { dbgPag_AfterCellUpdate(r, c); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgPag_BeforeRowUpdate(r, cancel); };
    ev.afterRowUpdate = [this](GridRow& r) { dbgPag_AfterRowUpdate(r); };
    ev.beforeRowExpanded = [this](GridRow& r) { dbgPag_BeforeRowExpanded(r); };
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) { return dbgPag_KeyDown(tasto); };
    // Rules are added from the grid's context menu (or the Insert key).
    menuRigaFiglia(QStringLiteral("Nuova scadenza"));
}

void frmPag::tabTabPag_Click(int scheda) {
    if (QAction* t = Globale::Pulsante(Toolbar, k("Test"))) t->setEnabled(scheda == 1);
}

void frmPag::dbgPag_AfterRowActivate(const GridRow& r) {
    impostaDescrizione(r);
}

void frmPag::dbgPag_BeforeRowInsert(int band, const GridRow& testa, bool& cancel) {
    if (band != 1 || !testa.isValid()) return;
    if (testa.value(k("FlAvvenuto")).toBool() && !testa.children(1).isEmpty()) {
        Seams::prompt().error(
            QStringLiteral(
                "Attenzione, non è possibile inserire più scadenze per i pagamenti di tipo 'Avvenuto'!"),
            QStringLiteral("Zorvane"));
        cancel = true;
    }
}

void frmPag::dbgPag_AfterRowInsert(GridRow& r) {
    if (r.band() == 0) {
        r.setValue(k("FlAvvenuto"), false);
    } else {
        for (const char* c : {"TipEff", "TipSca"}) r.setValue(k(c), 0);
        r.setValue(k("PercRata"), QVariant::fromValue(Amount()));
        r.setValue(k("PercIVA"), QVariant::fromValue(Amount()));
    }
}

void frmPag::dbgPag_BeforeCellUpdate(GridCellUpdate& u) {
    const QString& c = u.key;
    if (c.compare(u"GiornoFisso", Qt::CaseInsensitive) == 0 ||
        c.compare(u"GiornoEmi", Qt::CaseInsensitive) == 0) {
        if (intero(u.newValue).value_or(0) > 31) {
            Seams::prompt().warning(QStringLiteral("Inserire il giorno fisso di scadenza (1-31)"));
            u.cancel = true;
        }
    } else if (c.compare(u"PercRata", Qt::CaseInsensitive) == 0 ||
               c.compare(u"PercIVA", Qt::CaseInsensitive) == 0) {
        const auto v = Fiscali::ImportoCella(u.newValue);
        if (!v || *v > cento) {
            Seams::prompt().warning(
                QStringLiteral("Inserire la percentuale per il calcolo dell'importo (max 100%)"));
            u.cancel = true;
        }
    }
}

void frmPag::dbgPag_AfterCellUpdate(GridRow& r, const QString& c) {
    if (c.compare(u"Codice", Qt::CaseInsensitive) == 0) {
        const QVariant v = r.value(k("Codice"));
        if (!v.isNull()) r.setValue(k("Codice"), v.toString().toUpper());
    }
}

void frmPag::dbgPag_BeforeRowUpdate(GridRow& r, bool& cancel) {
    const QString msg = ControllaRiga(r);
    if (!msg.isEmpty()) {
        Seams::prompt().warning(QStringLiteral("Attenzione, la riga contiene errori:\n") + msg);
        cancel = true;
    }
}

void frmPag::dbgPag_AfterRowUpdate(GridRow& r) {
    if (r.band() == 1) sommaPercentuali(r);
    modificato_ = true;
}

// The head is read again from the table and initialised again; its rules are read
// again by the grid (their band is read at each expansion).
void frmPag::dbgPag_BeforeRowExpanded(GridRow& r) {
    try {
        griglia->model().buffer().rereadRow(r);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

bool frmPag::dbgPag_KeyDown(int tasto) {
    if (tasto != Qt::Key_Insert || figlio_) return false;
    NuovaScadenza();
    return true;
}

QString frmPag::ControllaRiga(GridRow& r) {
    QString msg;
    if (r.band() == 0) {
        if (r.value(k("Codice")).toString().trimmed().isEmpty())
            msg += QStringLiteral("Manca il codice del pagamento\n");
        if (r.value(k("Descrizione")).toString().trimmed().isEmpty())
            msg += QStringLiteral("Manca la Descrizione del pagamento\n");
        if (intero(r.value(k("MeseNoEmi"))).value_or(0) > 0 &&
            (intero(r.value(k("MeseEmi"))).value_or(0) == 0 ||
             intero(r.value(k("GiornoEmi"))).value_or(0) == 0))
            msg += QStringLiteral("Le informazioni relative alla emissione alternativa sono incomplete\n");
    } else if (intero(r.value(k("Riga"))).value_or(0) == 0) {
        claTabPag p;
        // A failed read numbers from 1; the write then reports a clash, if any.
        r.setValue(k("Riga"), std::max(0, p.MaxRiga(r.value(k("Codice")).toString())) + 1);
    }
    return msg;
}

void frmPag::impostaDescrizione(const GridRow& r) {
    if (!r.isValid()) return;
    const GridRow testa = r.band() == 0 ? r : r.parent();
    txtDescrizione->setText(testa.isValid() ? testa.value(k("Descrizione")).toString() : QString());
}

void frmPag::sommaPercentuali(const GridRow& regola) {
    const GridRow testa = regola.parent();
    if (!testa.isValid()) return;
    impostaDescrizione(regola);
    Amount rata, iva;
    for (const GridRow& c : testa.children(1)) {
        rata += Fiscali::ImportoCella(c.value(k("PercRata"))).value_or(Amount());
        iva += Fiscali::ImportoCella(c.value(k("PercIVA"))).value_or(Amount());
    }
    if (rata != cento || iva != cento)
        Seams::prompt().error(
            QStringLiteral("Pagamento: ") + txtDescrizione->text() +
            QStringLiteral("\nAttenzione, la somma delle percentuali non corrispondono al 100%"));
}

GridRow frmPag::NuovaScadenza() {
    return NuovaRigaFiglia(1);
}

bool frmPag::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == u"Espandi" || chiave == u"Raggruppa") {
        const bool espandi = chiave == u"Espandi";
        try {
            GridModel& m = griglia->model();
            for (int i = 0; i < m.topRowCount(); ++i) griglia->expand(m.topRow(i), espandi);
        } catch (const InfrastructureError& e) {
            Fiscali::ErroreComune(e);
        }
        return true;
    }
    if (chiave == u"Test") {
        Test();
        return true;
    }
    return FinestraTabella::Toolbar_ButtonClick(chiave);
}

void frmPag::Test() {
    GridRow a = griglia->activeRow();
    if (!a.isValid()) return;
    GridRow testa = a.band() == 0 ? a : a.parent();
    try {
        if (a.band() == 0 && a.children(1).isEmpty()) return;
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return;
    }
    const Amount imponibile = Globale::ImportoDaTesto(txtImponibile->Text());
    const Amount iva = Globale::ImportoDaTesto(txtImportoIVA->Text());
    const auto data = Date::parse(txtDataRif->Text());
    if (!data || (imponibile + iva).isZero()) {
        Seams::prompt().info(QStringLiteral(
            "Attenzione, inserire l'importo ed la data di riferimento per il calcolo delle scadenze!"));
        return;
    }
    // Errors of the computation are shown by it; the instalments made before stay.
    (void)pag_.CalcolaRate(testa.value(k("Codice")).toString(), *data, imponibile, iva);
    QVector<QVariantList> rate;
    for (claTabPagRiga& rata : pag_)
        rate << QVariantList{QVariant::fromValue(rata.Importo), rata.Scadenza, rata.TipSca, rata.TipEff};
    try {
        GridBand s =
            GridBand::inMemory(k("Scadenze"), {k("Importo"), k("DataSca"), k("TipSca"), k("TipEff")}, rate);
        s.caption = QStringLiteral("Scadenze Calcolate");
        s.columns = {
            GridColumn(k("Importo"), {}, 14).importo(),
            GridColumn(k("DataSca"), QStringLiteral("Data Scad."), 12).data(),
            GridColumn(k("TipSca"), QStringLiteral("Tipo Scad."), 14).valueList(k("TipoScadenza")),
            GridColumn(k("TipEff"), QStringLiteral("Tipo Effetto"), 14).valueList(k("TipoEffetto")),
        };
        dbgScadenze->setBands({s});
        Globale::ImpostaGriglia(*dbgScadenze, false);
        dbgScadenze->load();
        dbgScadenze->setCaption(QStringLiteral("Scadenze Calcolate"));
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

std::optional<FinestraTabella::FiltroCella> frmPag::filtroCella(const GridRow&, const QString& colonna) {
    for (const Filtro& x : filtri)
        if (colonna.compare(QLatin1String(x.colonna), Qt::CaseInsensitive) == 0)
            return FiltroCella{QString::fromLatin1(x.modo), x.intere, x.decimali};
    return std::nullopt;
}
