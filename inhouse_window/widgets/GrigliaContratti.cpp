/*
 * Shows contracts in a grid under a toolbar, and runs the yearly revaluation and the renewal
 * proposals on them. Toolbar clicks arrive in Pulsante; reading goes through
 * CaricaGrigliaContratti, which builds a band from the user's query or from the standard selection
 * and hands it to Carica. Carica replaces the grid's content, sets the buttons to match and ends
 * any editing. Two locks decide what can be typed: InizializzaRiga opens or closes single cells by
 * the contract rules, and Modifica opens the whole grid only between "Modifica" and "Salva" or
 * "Annulla".
 */
#include "inhouse_window/widgets/GrigliaContratti.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/security/claAutorizzazione.h"
#include "common/values/TestoEuro.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridDefs.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "inhouse/billing/QueryProposte.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/contracts/RegoleContratto.h"
#include "inhouse/contracts/RigaContratti.h"
#include "inhouse/contracts/RoutineInterne.h"
#include "inhouse_window/frmProposte.h"
#include "inhouse_window/widgets/PannelloFatturazione.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The columns left unlocked by colonneContratti and given a key filter in the constructor. A key
// added here also needs a rule in InizializzaRiga, or its cells stay open on every row.
const QStringList kColonneModificabili = {u"Rivalutazione"_s, u"PropPrezzo1"_s, u"PropPrezzo2"_s};

// Nessuno gives an empty name, which InizializzaRiga passes on as "no appearance of its own".
QString aspetto(Interna::Aspetto a) {
    switch (a) {
        case Interna::Aspetto::Dare:
            return u"Dare"_s;
        case Interna::Aspetto::Avere:
            return u"Avere"_s;
        case Interna::Aspetto::Reverse:
            return u"Reverse"_s;
        case Interna::Aspetto::Nessuno:
            break;
    }
    return {};
}

// Keeps a missing proposal apart from a proposal of zero: null stays nullopt, so the row rule can
// tell the two cases apart.
std::optional<Amount> importoFacoltativo(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return GridBuffer::amountOf(v);
}

// A background colour as a named appearance of the grid (rows and cells refer
// to appearances by name).
QString aspettoColore(Grid& g, const QColor& colore) {
    // The name carries the colour's hex code, so rows of one colour share one entry: pure red is
    // "Sfondo#ff0000", added the first time and only looked up afterwards.
    const QString nome = u"Sfondo"_s + colore.name();
    if (!g.model().appearances().contains(nome)) {
        GridAppearance a;
        a.back = colore;
        g.model().appearances().insert(nome, a);
    }
    return nome;
}

// Builds the columns anew for each load, so changes made to a loaded band do not carry over. The
// keys are the names that InizializzaRiga reads and writes, so renaming one means changing both
// places.
QVector<GridColumn> colonneContratti() {
    auto euro = [](const QString& k, const QString& c, int w) {
        GridColumn col(k, c, w);
        col.importo();
        col.euro = true;
        return col;
    };
    // With no caption given, the key is the heading: data("DataFine") is headed "DataFine".
    auto data = [](const QString& k, const QString& c = {}) {
        return GridColumn(k, c.isEmpty() ? k : c, 12).data();
    };
    auto flag = [](const QString& k, const QString& c, bool nascosta = false) {
        GridColumn col(k, c, 5);
        col.format = GridFormat::Flag;
        col.hidden = nascosta;
        return col;
    };
    GridColumn stato(u"Stato"_s, u"Stato"_s, 5);
    stato.valueList(u"StatoCF"_s);
    GridColumn prestazione(u"Prestazione"_s, u"Prestazione"_s, 20);
    prestazione.valueList(u"TabPrestazioni"_s);
    GridColumn prop1 = euro(u"PropPrezzo1"_s, u"Prz 3 anni"_s, 10);
    prop1.zeroBlank = true;
    GridColumn prop2 = euro(u"PropPrezzo2"_s, u"Prz 5 anni"_s, 10);
    prop2.zeroBlank = true;
    // The percentages, the total, the installation year and PercIstat are filled row by row in
    // InizializzaRiga. The appearance named here is the starting one; the row rule sets its own on
    // each percentage cell.
    GridColumn perc1 = GridColumn(u"PropPerc1"_s, u"%"_s, 7).importo();
    perc1.appearanceName = u"Dare"_s;
    GridColumn perc2 = GridColumn(u"PropPerc2"_s, u"%"_s, 7).importo();
    perc2.appearanceName = u"Dare"_s;
    GridColumn totale = euro(u"Totale"_s, u"Totale"_s, 10);
    totale.appearanceName = u"Avere"_s;
    GridColumn percIstat = GridColumn(u"PercIstat"_s, u"PercIstat"_s, 7).importo();
    percIstat.hidden = true;
    GridColumn annoIstat(u"AnnoIstat"_s, u"Anno ISTAT"_s, 5);
    annoIstat.format = GridFormat::Intero;
    QVector<GridColumn> v = {
        GridColumn(u"DescrizioneCategoria"_s, u"Categoria"_s, 20),
        GridColumn(u"RagSoc"_s, u"Anagrafica"_s, 40), GridColumn(u"Localita"_s, u"Località"_s, 26), stato,
        flag(u"FlIstat"_s, u"ISTAT"_s), euro(u"Prezzo"_s, u"Prezzo"_s, 10), prop1, perc1, prop2, perc2,
        data(u"DataContratto"_s), data(u"DataInizio"_s), data(u"DataFine"_s), data(u"DataInstallazione"_s),
        GridColumn(u"AnnoInstallazione"_s, u"AnnoInst"_s, 10),
        GridColumn(u"Descrizione"_s, u"Descrizione Riga"_s, 40), annoIstat,
        euro(u"Rivalutazione"_s, u"Rivalutaz."_s, 10),
        // The selection names the renewal's date DataRinnovo.
        GridColumn(u"DataRinnovo"_s, u"Data Rinnovo"_s, 12), flag(u"FlNoArrotIstat"_s, u"NoArr"_s), totale,
        GridColumn(u"Note"_s, u"Note"_s, 40), GridColumn(u"InvioEmail"_s, u"Invio Email"_s, 40),
        GridColumn(u"Email"_s, u"Email"_s, 30), GridColumn(u"PEC"_s, u"PEC"_s, 30),
        GridColumn(u"CIG"_s, u"CIG"_s, 15), GridColumn(u"CUP"_s, u"CUP"_s, 15),
        data(u"DataCessazione"_s, u"Cessazione"_s), GridColumn(u"Contratto"_s, u"Contratto"_s, 5),
        GridColumn(u"Riferimento"_s, u"Riferimenti Conferme d'Ordine"_s, 50), prestazione,
        GridColumn(u"CodicePrestazione"_s, u"Codice Prestazione"_s, 8),
        flag(u"FlAlboCo"_s, u"AlboCo"_s, true), flag(u"FlAlbo"_s, u"Albo"_s, true), percIstat};
    // Every column starts read-only: the row rule opens the cells that may change.
    for (GridColumn& c : v)
        if (!kColonneModificabili.contains(c.key)) c.locked = true;
    return v;
}

// The terms of an ORDER BY clause, split at the commas outside brackets and quotes.
QStringList terminiOrdine(QString ordine) {
    // CaricaGrigliaContratti turns each term into a column, so a cut in the wrong place would
    // break the statement. "ORDER BY A.Nome, COALESCE(A.X, 0)" gives two terms, "A.Nome" and
    // "COALESCE(A.X, 0)", because the second comma is met at bracket level 1.
    ordine = ordine.trimmed();
    if (ordine.startsWith(u"ORDER BY"_s, Qt::CaseInsensitive)) ordine = ordine.mid(8);
    QStringList termini;
    QString t;
    int livello = 0;
    bool testo = false;
    for (const QChar ch : ordine) {
        // A doubled quote inside a literal flips the flag twice, so the literal is still open
        // after it. Brackets within a literal are not counted.
        if (ch == u'\'')
            testo = !testo;
        else if (!testo && ch == u'(')
            ++livello;
        else if (!testo && ch == u')')
            --livello;
        if (!testo && livello == 0 && ch == u',') {
            termini << t.trimmed();
            t.clear();
            continue;
        }
        t += ch;
    }
    // The last term has no comma after it, so it is added here. An empty clause gives an empty
    // list.
    if (!t.trimmed().isEmpty()) termini << t.trimmed();
    return termini;
}

// A box of the frames: numbers of up to two integer digits and two decimals.
QLineEdit* casellaNumerica(const QString& nome, QObject* filtro) {
    // The box has no limit of its own: the digits are counted key by key in the eventFilter of the
    // object passed as filter.
    auto* e = new QLineEdit;
    e->setObjectName(nome);
    e->installEventFilter(filtro);
    return e;
}

// Reads Italian notation: dots are dropped as thousands separators and the comma becomes the
// decimal point, so "1.234,5" is parsed as "1234.5". Text that cannot be parsed gives a default
// Amount and no message.
Amount importoCasella(const QLineEdit* e) {
    QString t = e->text().trimmed();
    t.replace(u'.', QString()).replace(u',', u'.');
    return Amount::parseC(t).value_or(Amount{});
}

}  // namespace

GrigliaContratti::GrigliaContratti(QWidget* parent) : GrigliaContratti(claAutorizzazione{}, parent) {}

// Builds the widgets, then the grid's handlers, then the layout, and connects the toolbar last.
// The three rights taken here are what Modifica later combines with the band's own permissions.
GrigliaContratti::GrigliaContratti(const claAutorizzazione& diritti, QWidget* parent)
    : QWidget(parent),
      inserisci_(diritti.flInserisci),
      modifica_(diritti.FlModifica),
      elimina_(diritti.FlElimina) {
    setObjectName(u"pnlContratti"_s);
    ucoTbFendriContratti_ = new ucoToolbar;
    ucoTbFendriContratti_->setObjectName(u"ucoTbFendriContratti"_s);
    const QStringList pulsanti = {u"Elabora"_s,  u"Posta"_s, u"Pec"_s,     u"Excel"_s, u"Trova"_s,
                                  u"Modifica"_s, u"Salva"_s, u"Annulla"_s, u"Test"_s};
    for (const QString& p : pulsanti) ucoTbFendriContratti_->ButtonCustomAdd(p, p);
    // These wait for a state that makes them useful: Carica enables the first three when there are
    // rows, Modifica the last two while editing is on.
    for (const QString& p : {u"Posta"_s, u"Pec"_s, u"Excel"_s, u"Salva"_s, u"Annulla"_s})
        ucoTbFendriContratti_->ButtonDisable(p);
    if (!modifica_) ucoTbFendriContratti_->ButtonDisable(u"Modifica"_s);

    txtAnnoISTAT_ = new QLineEdit;
    txtAnnoISTAT_->setObjectName(u"txtAnnoISTAT"_s);
    // Proposes the year before the working year, so working year 2025 starts with "2024". Elabora
    // reads the box again at each run, so the user may change it.
    txtAnnoISTAT_->setText(QString::number(Globale::Run().AnnoCorrente - 1));
    txtISTAT_ = casellaNumerica(u"txtISTAT"_s, this);
    chkAggISTAT_ = new QCheckBox(u"Agg Prezzo (Prezzo+Rivalutazione)"_s);
    chkAggISTAT_->setObjectName(u"chkAggISTAT"_s);
    fraIstat_ = new QGroupBox(u"ISTAT"_s);
    fraIstat_->setObjectName(u"fraIstat"_s);
    auto* li = new QHBoxLayout(fraIstat_);
    auto etichetta = [](const QString& testo, QWidget* w) {
        auto* l = new QLabel(testo);
        l->setBuddy(w);
        return l;
    };
    li->addWidget(etichetta(u"Anno"_s, txtAnnoISTAT_));
    li->addWidget(txtAnnoISTAT_);
    li->addWidget(etichetta(u"%"_s, txtISTAT_));
    li->addWidget(txtISTAT_);
    li->addWidget(chkAggISTAT_);

    txtPerc1_ = casellaNumerica(u"txtPerc1"_s, this);
    txtPerc2_ = casellaNumerica(u"txtPerc2"_s, this);
    ucoDataCtrl_ = new ucoData;
    ucoDataCtrl_->setObjectName(u"ucoDataCtrl"_s);
    frmProposte_ = new QGroupBox;
    frmProposte_->setObjectName(u"fraPercProposte"_s);
    auto* lp = new QHBoxLayout(frmProposte_);
    lp->addWidget(txtPerc1_);
    lp->addWidget(txtPerc2_);
    lp->addWidget(etichetta(u"Data Controllo"_s, ucoDataCtrl_));
    lp->addWidget(ucoDataCtrl_);

    dbgContratti_ = new Grid;
    dbgContratti_->setObjectName(u"dbgContratti"_s);
    Globale::ImpostaGriglia(*dbgContratti_, false);
    GridEvents& ev = dbgContratti_->events();
    ev.initializeRow = [this](GridRow& r, bool) { InizializzaRiga(r); };
    // Runs before a row is written. The revaluation is checked with the lock that InizializzaRiga
    // put on its cell; a returned text is shown, and cancel stops the write.
    ev.beforeRowUpdate = [](GridRow& r, bool& cancel) {
        const QString errore = Interna::ErroreRigaGrigliaContratti(!r.isCellLocked(u"Rivalutazione"_s),
                                                                   r.value(u"Rivalutazione"_s));
        if (!errore.isEmpty()) {
            Seams::prompt().message(errore, Buttons::Ok, Icon::Warning);
            cancel = true;
        }
    };
    ev.afterRowUpdate = [this](GridRow&) { Globale::AggiornaGriglia(*dbgContratti_); };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    // The row's customer in the customers window; the grid read again after it.
    ev.doubleClickRow = [this](GridRow& r) {
        // The key is read before the customer's window opens, because the reload below replaces
        // the rows and r can no longer be relied on afterwards.
        const qint64 id = r.value(u"Progressivo"_s).toLongLong();
        // When ApriCliFor returns false there is no reload, and the grid keeps its rows and
        // position.
        if (!Globale::ApriCliFor(r.value(u"CliFor"_s).toString())) return;
        CaricaGrigliaContratti();
        Grid& g = *dbgContratti_;
        // Looks for the same contract among the new rows and makes it active again. If the reload
        // no longer selects it, no row is activated here.
        for (int i = 0; i < g.model().rowCount(); ++i) {
            GridRow riga = g.model().rowAt(g.model().index(i, 0));
            if (riga.isValid() && riga.value(u"Progressivo"_s).toLongLong() == id) {
                g.setActiveCell(riga);
                break;
            }
        }
    };
    QHash<QString, Globale::FiltroTasto> filtri;
    for (const QString& k : kColonneModificabili) filtri.insert(k, {u"NVNP"_s, 12, 2});
    Globale::FiltraTasti(*dbgContratti_, filtri);

    proposte_ = new frmProposte;
    // The frame asks for the control date when it needs it, so it gets what the box holds at that
    // moment and not a copy from construction time.
    proposte_->DataCtrl = [this] { return ucoDataCtrl_->Value(); };
    proposte_->TipoScelto = [this](int i) { TipoLettera(i); };

    auto* riquadri = new QHBoxLayout;
    riquadri->addWidget(fraIstat_);
    riquadri->addWidget(frmProposte_);
    riquadri->addStretch();
    // The widgets above were created without a parent. Adding them to this layout makes them
    // children of this widget, which then deletes them.
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ucoTbFendriContratti_);
    l->addLayout(riquadri);
    l->addWidget(proposte_);
    l->addWidget(dbgContratti_, 1);

    connect(ucoTbFendriContratti_, &ucoToolbar::ButtonClick, this, [this](const QString& chiave) {
        // An exception must not leave a slot and pass through Qt's signal code, so whatever
        // derives from std::exception is handed to Errori here.
        try {
            Pulsante(chiave);
        } catch (const std::exception& e) {
            Errori::Confine(e, u"GrigliaContratti"_s);
        }
    });
}

// Filters typing in the three percentage boxes. Returning true swallows the key, so the box itself
// only handles keys that FiltraTasto reports as not being characters, and shortcuts with Ctrl or
// Alt, which are let through before the check.
bool GrigliaContratti::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (o == txtISTAT_ || o == txtPerc1_ || o == txtPerc2_)) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        return Globale::FiltraTasto(static_cast<QLineEdit*>(o), k, u"NV"_s, 2, 2) != EsitoTasto::NonCarattere;
    }
    return QWidget::eventFilter(o, e);
}

// Reads the grid again from the start. With a letter kind chosen the rows come from the frame's
// query text, otherwise from a statement composed here; both share the same band, key and writer.
// Without a company connection the grid is left as it is.
void GrigliaContratti::CaricaGrigliaContratti() {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    GridBand b;
    b.key = u"Contratti"_s;
    b.table = u"Contratti"_s;
    b.keyColumns = {u"Progressivo"_s};
    // Written through the contracts' owner, which moves each line's change stamp.
    b.writer = Interna::ScrittoreGrigliaContratti();
    // Contracts are neither added nor deleted from this grid. Modifica checks these two flags as
    // well as the user's rights, so the rights alone cannot open them.
    b.allowAdd = b.allowDelete = false;
    b.columns = colonneContratti();
    if (proposte_->Tipo() >= 0) {
        // The user's query, read whole in a read-only transaction.
        std::optional<Interna::RigheQuery> r = proposte_->LeggiContratti();
        if (r) {
            b.source = std::make_shared<Interna::ContrattiGridSource>(*c, r->colonne, std::move(r->righe));
            b.hideUnlisted = false;
        }
        // When the query was refused or could not be read, r is empty, and Carica gets no band:
        // the grid is emptied and the letter buttons go off, so old rows cannot be mailed by
        // mistake.
        Carica(r ? std::optional<GridBand>(std::move(b)) : std::nullopt, true);
        return;
    }
    // No letter kind: the proposals' selection without a kind's conditions (the
    // stop markers still apply), with the contract's number and service code. Its
    // order terms become columns of their own, so that the grid reads it a page
    // at a time by key.
    try {
        Interna::FiltriProposta f;
        f.Tipo.clear();
        f.DataCtrl = ucoDataCtrl_->Value().toDate();
        Interna::QueryContratti q =
            Interna::ComponiQueryContratti(*c, f, Globale::Run().AnnoCorrente, Seams::clock().today());
        q.Select += u", Contratti.Contratto, Contratti.Prestazione"_s;
        // Each term is selected under a numbered name, and the order uses those names. With terms
        // A.Nome and A.Id the selection gains ", A.Nome AS OrdineGriglia0, A.Id AS OrdineGriglia1"
        // and the order is "OrdineGriglia0, OrdineGriglia1".
        QStringList ordine;
        for (const QString& t : terminiOrdine(q.Order)) {
            ordine << u"OrdineGriglia"_s + QString::number(ordine.size());
            q.Select += u", "_s + t + u" AS "_s + ordine.back();
        }
        // The statement is put together without its ORDER BY, because the grid receives the order
        // separately in orderBy.
        b.select = q.Select + q.Join + q.Where;
        b.orderBy = ordine.join(u", "_s);
        Carica(std::move(b), false);
    } catch (const std::exception& e) {
        // A failure while composing or loading is told to the user, and the grid is then emptied
        // so that it does not show a partial result.
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        Carica(std::nullopt, false);
    }
}

// Every load ends here. No band means "show nothing"; lettera tells whether the rows come from a
// letter kind, which decides the caption and the mailing buttons.
void GrigliaContratti::Carica(std::optional<GridBand> b, bool lettera) {
    Clessidra clessidra;
    // Old rows and caption go first, so a load that fails below cannot leave them standing.
    dbgContratti_->setBands({});
    dbgContratti_->setCaption({});
    if (b) {
        dbgContratti_->setBands({*b});
        GridModel& m = dbgContratti_->model();
        for (const VoceCodice& v : Globale::CaricaStatiCliFor())
            m.valueList(u"StatoCF"_s).add(v.Codice, v.Descrizione);
        // The value lists are named by the columns and filled before the load, so that the codes
        // find their descriptions when the rows appear.
        Globale::CaricaValueListPrestazioni(m.valueList(u"TabPrestazioni"_s));
        Globale::ImpostaGriglia(*dbgContratti_, false);
        dbgContratti_->load(*Globale::Run().cnAzienda);
        // The band is new and has the default visibility of its columns, so the choice for the
        // current kind must be applied again.
        ColonneProposta();
    }
    const bool righe = b && dbgContratti_->model().bandCount() > 0 && dbgContratti_->model().rowCount() > 0;
    if (righe && lettera) dbgContratti_->setCaption(proposte_->Didascalia());
    // Excel needs only rows; Posta and Pec also need a letter kind. The standard selection with
    // ten rows therefore enables Excel alone, and an empty result disables all three.
    for (const QString& p : {u"Excel"_s, u"Posta"_s, u"Pec"_s}) {
        if (righe && (lettera || p == u"Excel"))
            ucoTbFendriContratti_->ButtonEnable(p);
        else
            ucoTbFendriContratti_->ButtonDisable(p);
    }
    // A load always ends editing, also when it follows a run of Elabora or finds nothing.
    Modifica(false);
}

// Called by the grid for each row it initializes. It gathers the cells into a plain structure,
// lets InizializzaRigaContratto decide, and puts the results back as values, locks and colours.
// The rules themselves belong in that function, not here.
void GrigliaContratti::InizializzaRiga(GridRow& r) {
    Interna::CelleContratto c;
    c.Stato = r.value(u"Stato"_s).toString().trimmed();
    c.TipoPrestazione = r.value(u"TipoPrestazione"_s).toString().trimmed();
    c.Prezzo = GridBuffer::amountOf(r.value(u"Prezzo"_s));
    c.Rivalutazione = GridBuffer::amountOf(r.value(u"Rivalutazione"_s));
    c.PropPrezzo1 = importoFacoltativo(r.value(u"PropPrezzo1"_s));
    c.PropPrezzo2 = importoFacoltativo(r.value(u"PropPrezzo2"_s));
    c.DataContratto = r.value(u"DataContratto"_s).toDate();
    c.DataInizio = r.value(u"DataInizio"_s).toDate();
    c.DataFine = r.value(u"DataFine"_s).toDate();
    c.DataInstallazione = r.value(u"DataInstallazione"_s).toDate();
    c.FlIstat = r.value(u"FlIstat"_s).toInt() != 0;
    // The days to the contract's end as the selection counts them.
    if (const QVariant gg = r.value(u"GGScadenza"_s); gg.isValid() && !gg.isNull())
        c.GGScadenza = int(std::lround(gg.toDouble()));
    const Interna::RigaContratto s = Interna::InizializzaRigaContratto(c, Globale::Run().AnnoCorrente);
    // A missing amount is shown as an empty cell, not as zero.
    auto mostra = [&](const QString& k, const std::optional<Amount>& v) {
        r.show(k, v ? QVariant::fromValue(*v) : QVariant());
    };
    r.show(u"Totale"_s, QVariant::fromValue(s.Totale));
    r.setCellAppearance(u"Totale"_s, u"Avere"_s);
    mostra(u"PropPerc1"_s, s.PropPerc1);
    mostra(u"PropPerc2"_s, s.PropPerc2);
    r.setCellAppearance(u"PropPerc1"_s, aspetto(s.AspettoPerc1));
    r.setCellAppearance(u"PropPerc2"_s, aspetto(s.AspettoPerc2));
    // Both proposal prices open or close together. The closed case sets an empty appearance
    // explicitly, so a row initialized again after a change does not keep the "Reverse" look.
    for (const QString& k : {u"PropPrezzo1"_s, u"PropPrezzo2"_s}) {
        r.setCellLocked(k, !s.ProposteModificabili);
        r.setCellAppearance(k, s.ProposteModificabili ? u"Reverse"_s : QString());
    }
    // beforeRowUpdate reads this lock back to know whether the revaluation was open to the user.
    r.setCellLocked(u"Rivalutazione"_s, !s.RivalutazioneModificabile);
    mostra(u"PercIstat"_s, s.PercIstat);
    // An invalid colour means the rule asks for none, and the row's appearance is not touched.
    if (s.Sfondo.isValid()) r.setAppearance(aspettoColore(*dbgContratti_, s.Sfondo));
    if (s.ColoreInstallazione.isValid())
        r.setCellAppearance(u"DataInstallazione"_s, aspettoColore(*dbgContratti_, s.ColoreInstallazione));
    r.show(u"AnnoInstallazione"_s, s.AnnoInstallazione);
}

void GrigliaContratti::Modifica(bool attiva) {
    // Only the changes asked for with "Modifica" are taken, ended by "Salva" or "Annulla".
    // Rows follow the window's rights, as far as the rows' source takes them.
    const GridBand* b = dbgContratti_->model().bandCount() > 0 ? &dbgContratti_->model().band(0) : nullptr;
    // Each permission needs the request and the user's right; adding and deleting also need a band
    // that allows them. With the bands built here only changes to existing rows can result.
    dbgContratti_->model().setAllowed(0, attiva && inserisci_ && b && b->allowAdd,
                                      attiva && elimina_ && b && b->allowDelete, attiva && modifica_);
    if (attiva) {
        ucoTbFendriContratti_->ButtonDisable(u"Modifica"_s);
        ucoTbFendriContratti_->ButtonEnable(u"Salva"_s);
        ucoTbFendriContratti_->ButtonEnable(u"Annulla"_s);
    } else {
        // Leaving the editing state gives "Modifica" back only to users who have the right.
        if (modifica_)
            ucoTbFendriContratti_->ButtonEnable(u"Modifica"_s);
        else
            ucoTbFendriContratti_->ButtonDisable(u"Modifica"_s);
        ucoTbFendriContratti_->ButtonDisable(u"Salva"_s);
        ucoTbFendriContratti_->ButtonDisable(u"Annulla"_s);
    }
}

void GrigliaContratti::ColonneProposta() {
    // The user can choose a kind before anything is loaded, when there are no columns to change
    // yet.
    if (dbgContratti_->model().bandCount() == 0) return;
    // Kind 0 is the renewal proposal: it shows the proposal prices, their percentages and the
    // renewal date, and hides the end date DataCessazione. Any other value does the reverse.
    const bool proposta = tipoLettera_ == 0;
    for (const QString& k :
         {u"PropPrezzo1"_s, u"PropPerc1"_s, u"PropPrezzo2"_s, u"PropPerc2"_s, u"DataRinnovo"_s})
        dbgContratti_->model().setColumnHidden(0, k, !proposta);
    dbgContratti_->model().setColumnHidden(0, u"DataCessazione"_s, proposta);
    dbgContratti_->applyColumns();
}

// Called by the frame when a kind is chosen; a negative index means none. The columns change at
// once, but the rows stay those of the last load until "Trova".
void GrigliaContratti::TipoLettera(int indice) {
    tipoLettera_ = indice;
    const bool lettera = indice >= 0;
    for (const QString& p : {u"Posta"_s, u"Pec"_s}) ucoTbFendriContratti_->ButtonVisible(p);
    fraIstat_->setEnabled(!lettera);
    ColonneProposta();
}

// Kind 0 recalculates the renewal proposals, any other value runs the ISTAT revaluation. Errors
// from both are caught here and shown as a critical message, so they do not reach the handler in
// the constructor.
void GrigliaContratti::Elabora() {
    Prompt& p = Seams::prompt();
    try {
        if (tipoLettera_ == 0) {
            ElaboraProposte(p);
            return;
        }
        bool ok = false;
        const int anno = txtAnnoISTAT_->text().trimmed().toInt(&ok);
        // Empty text, letters and "0" all stop here, before any question is asked.
        if (!ok || anno <= 0) {
            p.message(u"Attenzione, inserire l'anno ISTAT!"_s, Buttons::Ok, Icon::Warning);
            return;
        }
        ElaboraIstat(p, anno);
    } catch (const std::exception& e) {
        p.message(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok,
                  Icon::Critical);
    }
}

void GrigliaContratti::ElaboraProposte(Prompt& p) {
    const QString domanda =
        u"Attenzione, le Proposte di Rinnovo verranno ricalcolate sui contratti (senza ISTAT) in scadenza a "
        u"6 "
        "mesi (eventuali correzioni manuali verranno perse!).\r\n*** DA LUGLIO 2018 VERRANNO AGGIORNATI "
        "ANCHE I CONTRATTI CON ISTAT E CON SCADENZA INFINITA (31/12/9999)! ***\r\nConfermi?"_s;
    if (p.message(domanda, Buttons::YesNo, Icon::Question) != Answer::Yes) return;
    QString esito;
    {
        // The inner block ends the hourglass before the result message opens.
        Clessidra c;
        esito = claFendriFatt().AggiornaProposteFendri(importoCasella(txtPerc1_), importoCasella(txtPerc2_),
                                                       ucoDataCtrl_->Value());
    }
    // An empty text means success; anything else is the reason to show. The grid is read again in
    // both cases.
    if (!esito.isEmpty())
        p.message(esito, Buttons::Ok, Icon::Warning);
    else
        p.message(u"Aggiornamento completato!"_s, Buttons::Ok, Icon::Information);
    CaricaGrigliaContratti();
}

void GrigliaContratti::ElaboraIstat(Prompt& p, int anno) {
    // The price form cannot be undone: the old price is lost once the revaluation is added.
    const QString annoLavoro = QString::number(Globale::Run().AnnoCorrente);
    // Read once, so the question the user confirms and the update that runs refer to the same
    // choice.
    const bool prezzo = chkAggISTAT_->isChecked();
    const QString domanda =
        prezzo ? u"Confermi l'aggiornamento del <PREZZO> sui Contratti dell'anno "_s + annoLavoro +
                     u"?\r\n(Attenzione, non sarà possibile ripristinare il prezzo di partenza!)"_s
               : u"Confermi l'aggiornamento della <Rivalutazione ISTAT> sui Contratti dell'anno "_s +
                     annoLavoro +
                     u"?(Attenzione, non sarà possibile ripristinare le modifiche manuali apportate alla "
                     "rivalutazione ISTAT!)"_s;
    if (p.message(domanda, Buttons::YesNo, Icon::Question) != Answer::Yes) return;
    // Declared outside the hourglass block because its totals are read for the message after the
    // run.
    claFendriFatt f;
    QString esito;
    {
        Clessidra c;
        esito = f.AggiornaISTAT(anno, importoCasella(txtISTAT_), prezzo);
    }
    if (!esito.isEmpty()) {
        p.message(esito, Buttons::Ok, Icon::Warning);
    } else {
        // The last figure is the rounded total minus the exact one: 1.000,00 against 1.000,40
        // gives -0,40, so it is negative when rounding lowered the sum.
        p.message(u"Rivalutazione ISTAT aggiornata su "_s + QString::number(f.NrCliFor()) + u" Clienti!\r"_s +
                      u"Rivalutazione Totale: "_s + Globale::TestoEuro(f.IstatImp(), false) + u"\r"_s +
                      u"Rivalutazione Totale Arrotondata: "_s + Globale::TestoEuro(f.IstatArr(), false) +
                      u"\r"_s + u"[Arrotondamento = "_s +
                      Globale::TestoEuro(f.IstatArr() - f.IstatImp(), false) + u"]"_s,
                  Buttons::Ok, Icon::None);
        // The invoicing panel of the same window prints after a run.
        if (auto* pannello = window()->findChild<PannelloFatturazione*>()) pannello->AbilitaStampa();
    }
    CaricaGrigliaContratti();
}

// Receives the keys under which the constructor added the buttons. Exceptions are left to the
// caller's try block.
void GrigliaContratti::Pulsante(const QString& chiave) {
    if (chiave == u"Elabora") {
        Elabora();
    } else if (chiave == u"Excel") {
        Globale::EsportaGriglia(dbgContratti_->model(), 0, this);
    } else if (chiave == u"Trova") {
        CaricaGrigliaContratti();
    } else if ((chiave == u"Posta" || chiave == u"Pec") && proposte_->Tipo() >= 0) {
        // The two buttons differ only in the flag passed. The grid is read again afterwards, to
        // show what the contracts hold after sending.
        proposte_->InviaProposte(chiave == u"Pec", *dbgContratti_);
        CaricaGrigliaContratti();
    } else if (chiave == u"Modifica") {
        // Needs an active row as well as the right; without either, the click does nothing.
        if (modifica_ && dbgContratti_->activeRow().isValid()) Modifica(true);
    } else if (chiave == u"Salva") {
        // The order matters: the open editor is closed first so that its value reaches the row,
        // then the row is written. If either step is refused, editing stays on and the user can
        // correct the value.
        if (dbgContratti_->isEditing() && !dbgContratti_->commitEditor()) return;
        if (!dbgContratti_->updateData()) return;
        Modifica(false);
    } else if (chiave == u"Annulla") {
        // First the text still in the editor is dropped, then the changes already made to the
        // active row, and only then is the grid closed to editing.
        dbgContratti_->discardEditor();
        dbgContratti_->cancelActive();
        Modifica(false);
    }
}
