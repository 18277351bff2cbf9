#include "lookups/frmTabCod.h"

#include "body/ErroreComune.h"
#include "body/UtilizzoCodici.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "shell/Inizializza.h"
#include "shell/claAbilitazioni.h"

#include <QAction>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

struct frmTabCod::Definizione {
    QString tipo;
    QString menu;
    QString titolo;
    QString messaggio;  // of a code in use; empty: no usage check
    QVector<Tabelle::Utilizzo> usi;
};

namespace {

const QString kUtilizzato = u"Impossibile eliminare la riga: Codice utilizzato!"_s;

QString k(const char* s) {
    return QString::fromLatin1(s);
}

bool vuoto(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

}  // namespace

namespace {
const QVector<frmTabCod::Definizione>& definizioni() {
    using U = Tabelle::Utilizzo;
    static const QVector<frmTabCod::Definizione> d = {
        {u"TabCdR"_s,
         u"mnuTabCdR"_s,
         u"Tabella Centri di Responsabilità"_s,
         u"Impossibile eliminare la riga: Centro di Responsabilità utilizzato!"_s,
         {U{u"ImpegniRighe"_s, u"CodCdR"_s}, U{u"AccertamentiRighe"_s, u"CodCdR"_s},
          U{u"PrevFinGest"_s, u"CodCdR"_s}, U{u"PrevFinGestVar"_s, u"CodCdR"_s}, U{u"PrevEC"_s, u"CodCdR"_s},
          U{u"PrimaNotaCdC"_s, u"CodCdR"_s}}},
        {u"TabSerie"_s,
         u"mnuTabSerie"_s,
         u"Tabella Serie Mandati/Reversali"_s,
         u"Impossibile eliminare la riga: Serie utilizzata!"_s,
         {U{u"Mandati"_s, u"Serie"_s}, U{u"Reversali"_s, u"Serie"_s}}},
        {u"TabTipPag"_s,
         u"mnuTabTipPag"_s,
         u"Tabella Modalità di Pagamento per Mandati"_s,
         u"Impossibile eliminare la riga: Tipo di Pagamento utilizzato!"_s,
         {U{u"Mandati"_s, u"TipPag"_s}}},
        {u"TabCategorie"_s,
         u"mnuTabCategorie"_s,
         u"Tabella Categorie Beni Mobili"_s,
         u"Impossibile eliminare la riga: Categoria utilizzata!"_s,
         {U{u"BeniMobili"_s, u"Categoria"_s}}},
        {u"TabResponsabili"_s,
         u"mnuTabResponsabili"_s,
         u"Tabella Responsabili"_s,
         u"Impossibile eliminare la riga: Responsabile utilizzato!"_s,
         {U{u"Determinazioni"_s, u"Responsabile"_s}}},
        {u"TabArticoliRegolamentoDelibere"_s,
         u"mnuTabArtRegDel"_s,
         u"Tabella Articoli del Regolamento e Delibere"_s,
         {},
         {}},
        {u"TabNote"_s, u"mnuTabNote"_s, u"Tabella Annotazioni"_s, {}, {}},
        {u"TabCategorieCF"_s,
         u"mnuTabCategorieCF"_s,
         u"Tabella Categorie Clienti e Fornitori"_s,
         u"Impossibile eliminare la riga: Categoria utilizzata!"_s,
         {U{u"CliFor"_s, u"Categoria"_s}}},
        {u"TabSep"_s,
         u"mnuTabSep"_s,
         u"Tabella Attività per Contabilità Separata"_s,
         kUtilizzato,
         {U{u"PrimaNotaRighe"_s, u"CodSep"_s}}},
        {u"TabTipVar"_s,
         u"mnuTabTipVar"_s,
         u"Tabella Numerazioni Variazioni al Preventivo Finanziario"_s,
         kUtilizzato,
         {U{u"PrevFinGestVarTesta"_s, u"CodTipVar"_s}}},
        {u"TabCoContenuti"_s,
         u"mnuTabCoContenuti"_s,
         u"Tabella Contenuti Contratti Fendri"_s,
         kUtilizzato,
         {U{u"ContrattiContenuti"_s, u"Contenuto"_s}}},
    };
    return d;
}
}  // namespace

QStringList frmTabCod::Tipi() {
    QStringList t;
    for (const Definizione& d : definizioni()) t << d.tipo;
    return t;
}

frmTabCod::frmTabCod(const QString& tipo, QWidget* parent) : FinestraTabella(parent), Tipo(tipo) {
    setObjectName(u"frmTabCod"_s);
    griglia->setObjectName(u"dbgTabCod"_s);
    for (const Definizione& d : definizioni())
        if (d.tipo == Tipo) def_ = &d;
    Carica();
}

bool frmTabCod::ha(const QString& colonna) const {
    return def_ && Catalogo::column(def_->tipo, colonna) != nullptr;
}

QString frmTabCod::chiave() const {
    return Tipo == u"TabCoContenuti" ? u"Contenuto"_s : u"Codice"_s;
}

void frmTabCod::Carica() {
    if (!def_) {
        Globale::CentraForm(this);
        return;  // an unknown table: nothing is loaded
    }
    if (Tipo == u"TabCategorieCF" && !Globale::Ente().FlCategorieCF) {
        setWindowTitle(def_->titolo);
        Globale::CentraForm(this);
        // The message names the switch, and the window, which has nothing to
        // show, closes instead of staying open as an empty frame.
        Seams::prompt().error(
            u"Attenzione, la gestione delle categorie non è attivata!\r\n(si attiva in Tabelle, Anagrafica "
            u"Ente, scheda \"Opzioni\": \"Attiva le Categorie Anagrafiche\")"_s);
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    prepara(def_->titolo, def_->menu, def_->tipo);
    oi_ = Tipo == u"TabTipPag" && Globale::Abilitazioni().OI();
    pulsantiStandard("", "");
    if (oi_ && !figlio_) {
        QAction* a = Globale::AggiungiPulsante(Toolbar, u"CreaOI"_s, u"Crea"_s, u"Nuovo"_s,
                                               u"Crea tipi per Ordinativo Informatico"_s, aut_, 1);
        connect(a, &QAction::triggered, this, [this] { Toolbar_ButtonClick(u"CreaOI"_s); });
    }
    if (Tipo == u"TabSep" && !Globale::Esercizio().GestSep)
        Seams::prompt().error(
            u"Attenzione, la contabilità separata non è stata attivata in anagrafica ente!"_s);
    try {
        creaGriglia();
        if (Globale::Run().cnAzienda) griglia->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*griglia, 0);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

void frmTabCod::creaGriglia() {
    GridModel& m = griglia->model();
    Globale::CaricaValueListEsercizi(m.valueList(u"Anno"_s));
    Globale::CaricaValueListCategorieCF(m.valueList(u"TabCategorieCF"_s));
    if (Tipo == u"TabTipPag") {
        auto& flag = m.valueList(u"Flag"_s);
        flag.add(QString(), QString());
        flag.add(u"C"_s, u"Contante"_s);
        flag.add(u"A"_s, u"Assegno"_s);
        flag.add(u"B"_s, u"Bonifico Esterno"_s);
        flag.add(u"I"_s, u"Bonifico Interno"_s);
        flag.add(u"P"_s, u"Bollettino Postale"_s);
    } else if (Tipo == u"TabCoContenuti") {
        Globale::CaricaValueListProdotti(m.valueList(u"Applicativo"_s));
        Globale::CaricaValueListTipiPrivacy(m.valueList(u"TipoPrivacy"_s));
    }
    proRataVisibile_ = Globale::Esercizio().GestSep && !Globale::Ente().GestIVA.isEmpty();

    GridBand b;
    b.key = Tipo;
    b.select = u"SELECT * FROM "_s + Tipo;
    b.table = Tipo;
    b.keyColumns = {chiave()};
    if (const auto* c = Catalogo::column(Tipo, chiave()); c && c->autoIncrement) b.identityColumn = chiave();
    const bool articoli = Tipo == u"TabArticoliRegolamentoDelibere";
    if (Tipo == u"TabCoContenuti") {
        b.columns = {
            GridColumn(u"Contenuto"_s, {}, 10).position(0),
            GridColumn(u"Descrizione"_s, {}, 100).position(1),
            GridColumn(u"Applicativo"_s, {}, 20).valueList(u"Applicativo"_s).position(2),
            GridColumn(u"Categoria"_s, {}, 30).valueList(u"TabCategorieCF"_s).position(3),
            GridColumn(u"TipoPrivacy"_s, u"Tipo Privacy"_s, 15).valueList(u"TipoPrivacy"_s).position(4),
        };
    } else if (articoli) {
        b.columns = {GridColumn(u"Descrizione"_s, {}, 50).position(0)};
    } else {
        b.columns = {GridColumn(u"Codice"_s, {}, 10).position(0),
                     GridColumn(u"Descrizione"_s, {}, 70).position(1)};
        if (ha(u"AnnoIni"_s))
            b.columns << GridColumn(u"AnnoIni"_s, u"Anno Iniz."_s, 10).valueList(u"Anno"_s).position(2)
                      << GridColumn(u"AnnoFin"_s, u"Anno Fin."_s, 10).valueList(u"Anno"_s).position(3);
    }
    if (Tipo == u"TabSerie")
        b.columns << GridColumn(u"DesPdcEP"_s, u"Conto Cassa"_s, 40).button().position(4);
    if (Tipo == u"TabSep") {
        b.columns << GridColumn(u"FlDefault"_s, u"Autom."_s, 10).flag().position(4)
                  << GridColumn(u"ProRata"_s, u"% ProRata IVA"_s, 13)
                         .percentuale()
                         .appearance(u"Avere"_s)
                         .hide(!proRataVisibile_)
                         .position(4);
    }
    if (Tipo == u"TabTipPag") {
        b.columns << GridColumn(u"Flag"_s, u"Flag"_s, 10).valueList(u"Flag"_s).position(4)
                  << GridColumn(u"FlagOI"_s, u"Cod.OI"_s, 8).readOnly().hide(!oi_).position(4)
                  << GridColumn(u"CodMR"_s, u"M/R/T"_s, 8).readOnly().hide(!oi_).position(5);
    }
    griglia->setBands({b});
    impostaGriglia();
    griglia->setCaption(QString());

    auto& ev = griglia->events();
    ev.initializeRow = [this](GridRow& r, bool reInit) { dbgTabCod_InitializeRow(r, reInit); };
    ev.afterRowInsert = [this](GridRow& r) { dbgTabCod_AfterRowInsert(r); };
    ev.beforeCellUpdate = [this](GridCellUpdate& u) { dbgTabCod_BeforeCellUpdate(u); };
    ev.afterCellUpdate = [this](GridRow& r, const QString& c) { dbgTabCod_AfterCellUpdate(r, c); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgTabCod_BeforeRowUpdate(r, cancel); };
    ev.clickCellButton = [this](GridRow& r, const QString& c) { dbgTabCod_ClickCellButton(r, c); };
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) { return dbgTabCod_KeyDown(tasto); };
    // A data error leaves a full re-read pending, carried out at the next save or
    // cancel.
    ev.error = [this](GridError& e) {
        Globale::ErroreGriglia(e);
        griglia->tag = u"Resync"_s;
    };
}

void frmTabCod::dbgTabCod_InitializeRow(GridRow& r, bool reInit) {
    riempimento_ = true;
    if (Tipo == u"TabSerie") Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
    if (Tipo == u"TabSep" && !reInit && !r.isNew()) {
        try {
            r.setValue(u"ProRata"_s,
                       QVariant::fromValue(Globale::Abilitazioni().ProRataSep(r.value(u"Codice"_s).toInt())));
        } catch (const InfrastructureError& e) {
            riempimento_ = false;
            throw;
        }
    }
    if (oi_ && !vuoto(r.value(u"FlagOI"_s)))
        if (QAction* a = Globale::Pulsante(Toolbar, u"CreaOI"_s)) a->setVisible(false);
    riempimento_ = false;
}

void frmTabCod::dbgTabCod_AfterRowInsert(GridRow& r) {
    if (Tipo == u"TabSep") r.setValue(u"FlDefault"_s, false);
}

void frmTabCod::dbgTabCod_BeforeCellUpdate(GridCellUpdate& u) {
    if (riempimento_ || u.key.compare(u"ProRata"_s, Qt::CaseInsensitive) != 0) return;
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (c && c->scalarInt(u"SELECT COUNT(*) FROM TotaleIVA WHERE Anno = ? AND FlStampa <> 0"_s,
                          {Globale::Run().AnnoCorrente}) > 0) {
        Seams::prompt().warning(
            u"In questo esercizio esistono liquidazioni IVA stampate in definitivo, modifica non autorizzata!"_s);
        u.cancel = true;
    }
}

void frmTabCod::dbgTabCod_AfterCellUpdate(GridRow& r, const QString& colonna) {
    // The pro-rata is not a column of the table: a saved activity keeps the typed
    // value at once, a new one when it is saved.
    if (colonna.compare(u"ProRata"_s, Qt::CaseInsensitive) == 0 && !r.isNew() && proRataVisibile_)
        scriviProRata(r);
}

void frmTabCod::scriviProRata(const GridRow& r) {
    const Amount p = GridBuffer::amountOf(r.value(u"ProRata"_s));
    (void)Globale::Abilitazioni().ProRataSep(r.value(u"Codice"_s).toInt(), p);
}

void frmTabCod::dbgTabCod_BeforeRowUpdate(GridRow& r, bool& cancel) {
    const bool senzaCodice = Tipo == u"TabCoContenuti"
                                 ? vuoto(r.value(u"Contenuto"_s)) || vuoto(r.value(u"Applicativo"_s))
                                 : Tipo != u"TabArticoliRegolamentoDelibere" && vuoto(r.value(u"Codice"_s));
    if (senzaCodice) {
        Seams::prompt().warning(u"Codice non inserito correttamente!"_s);
        cancel = true;
    }
    if (vuoto(r.value(u"Descrizione"_s))) {
        Seams::prompt().warning(u"Descrizione non inserita correttamente!"_s);
        cancel = true;
    }
    if (!cancel && Tipo == u"TabSep" && proRataVisibile_) scriviProRata(r);
}

void frmTabCod::dbgTabCod_ClickCellButton(GridRow& r, const QString& colonna) {
    if (colonna.compare(u"DesPdcEP"_s, Qt::CaseInsensitive) != 0 || figlio_) return;
    try {
        const auto scelto =
            Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}, {u"Tipo"_s, u"C"_s}});
        if (scelto && scelto->value(u"Partita"_s).toInt() != 0) {
            for (const char* c : {"Mastro", "Conto", "Partita"}) r.setValue(k(c), scelto->value(k(c)));
            Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
        }
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

bool frmTabCod::dbgTabCod_KeyDown(int tasto) {
    GridRow r = griglia->activeRow();
    if (tasto != Qt::Key_Delete || figlio_ || !r.isValid() || Tipo != u"TabSerie" ||
        griglia->activeColumn().compare(u"DesPdcEP"_s, Qt::CaseInsensitive) != 0 ||
        vuoto(r.value(u"DesPdcEP"_s)))
        return false;
    r.setValue(u"DesPdcEP"_s, QString());
    for (const char* c : {"Mastro", "Conto", "Partita"}) r.setValue(k(c), QVariant());
    return true;
}

bool frmTabCod::rigaEliminabile(const GridRow& riga) {
    if (!def_ || def_->usi.isEmpty()) return true;
    const QVariant codice = riga.original(chiave());
    bool usato = false;
    try {
        usato = Tabelle::CodiceUtilizzato(def_->usi, codice);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
    if (usato) Seams::prompt().error(def_->messaggio);
    return !usato;
}

std::optional<FinestraTabella::FiltroCella> frmTabCod::filtroCella(const GridRow&, const QString& colonna) {
    if (Tipo == u"TabArticoliRegolamentoDelibere") return std::nullopt;
    if (colonna.compare(u"ProRata"_s, Qt::CaseInsensitive) == 0) return FiltroCella{u"NP"_s, 2, 0};
    if (colonna.compare(u"Codice"_s, Qt::CaseInsensitive) != 0) return std::nullopt;
    const Catalogo::Colonna* c = Catalogo::column(Tipo, colonna);
    if (c && c->type == FieldType::Text) return FiltroCella{u"A"_s, c->size, 0};
    return FiltroCella{u"NP"_s, 2, 0};
}

bool frmTabCod::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == u"CreaOI") {
        CreaOI();
        return true;
    }
    return FinestraTabella::Toolbar_ButtonClick(chiave);
}

void frmTabCod::CreaOI() {
    if (!Seams::prompt().yes(u"Confermi la creazione dei tipi di pagamento per l'Ordinativo Informatico?"_s))
        return;
    try {
        db::Connection& c = *Globale::Run().cnAzienda;
        // The codes follow the highest one of the table, whatever the order of the
        // rows read; the code is a byte, so methods that would pass 255 are none
        // of them added.
        const qint64 ultimo = c.scalarInt(u"SELECT MAX(Codice) FROM TabTipPag"_s);
        const QVector<TipoPagamentoOI>& tipi = Globale::TipiPagamentoOI();
        const qint64 metodi = tipi.size();
        if (ultimo + metodi > 255) {
            Seams::prompt().error(u"Si è verificato un errore: 6 Overflow"_s);
            return;
        }
        {
            db::Transaction t(c);
            qint64 codice = ultimo;
            for (const TipoPagamentoOI& m : tipi)
                c.exec(
                    u"INSERT INTO TabTipPag (Codice, Descrizione, Flag, FlagOI, CodMR) VALUES (?, ?, ?, ?, ?)"_s,
                    {++codice, m.Descrizione, QString(), m.Codice, m.Ordini});
            t.commit();
        }
        griglia->model().requery();
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}
