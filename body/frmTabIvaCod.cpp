#include "body/frmTabIvaCod.h"

#include "body/ErroreComune.h"
#include "body/ImportoCella.h"
#include "body/claTabIvaCod.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"

#include <QEventLoop>
#include <QToolBar>

namespace {

const QString kUsato = QStringLiteral("M");
const QString kAppUsato = QStringLiteral("Movimentato");

struct VoceLista {
    const char* valore;
    const char* testo;
};

void riempi(GridValueList& l, std::initializer_list<VoceLista> voci) {
    l.clear();
    for (const VoceLista& v : voci) l.add(QString::fromUtf8(v.valore), QString::fromUtf8(v.testo));
}

void listaNatura(GridValueList& l, const QString& chiave) {
    if (chiave == u"N2")
        riempi(l, {{"N2.1", "non soggette ad IVA ai sensi degli artt. da 7 a 7-septies del DPR 633/72"},
                   {"N2.2", "non soggette – altri casi"}});
    else if (chiave == u"N3")
        riempi(l, {{"N3.1", "non imponibili – esportazioni"},
                   {"N3.2", "non imponibili – cessioni intracomunitarie"},
                   {"N3.3", "non imponibili – cessioni verso San Marino"},
                   {"N3.4", "non imponibili – operazioni assimilate alle cessioni all’esportazione"},
                   {"N3.5", "non imponibili – a seguito di dichiarazioni d’intento"},
                   {"N3.6",
                    "non imponibili – altre operazioni che non concorrono alla formazione del plafond"}});
    else if (chiave == u"N6")
        riempi(l, {{"N6.1", "inversione contabile – cessione di rottami e altri materiali di recupero"},
                   {"N6.2", "inversione contabile – cessione di oro e argento puro"},
                   {"N6.3", "inversione contabile – subappalto nel settore edile"},
                   {"N6.4", "inversione contabile – cessione di fabbricati"},
                   {"N6.5", "inversione contabile – cessione di telefoni cellulari"},
                   {"N6.6", "inversione contabile – cessione di prodotti elettronici"},
                   {"N6.7", "inversione contabile – prestazioni comparto edile e settori connessi"},
                   {"N6.8", "inversione contabile – operazioni settore energetico"},
                   {"N6.9", "inversione contabile – altri casi"}});
    else
        l.clear();
}

std::optional<Amount> importo(const GridRow& r, const QString& k) {
    return Fiscali::ImportoCella(r.value(k));
}

// Cells a used code may still change.
bool modificabileSeUsato(const QString& k) {
    for (const char* c :
         {"FlNoProRata", "FlNoDL78", "CodEsclusione", "FlReverseCharge", "Natura", "DesPdcEP"})
        if (k.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

frmTabIvaCod::frmTabIvaCod(QWidget* parent, bool scelta) : FinestraTabella(parent), scelta_(scelta) {
    setObjectName(QStringLiteral("frmTabIvaCod"));
    griglia->setObjectName(QStringLiteral("dbgIVA"));
    if (scelta) setProperty("Tag", QStringLiteral("Help"));
    prepara(QStringLiteral("Tabella dei Codici IVA"), QStringLiteral("mnuTabIvaCod"),
            QStringLiteral("TabIvaCod"));
    pulsanti({{"Nuovo", "Inserisci un nuovo Codice IVA", 1},
              {"Elimina", "Elimina il codice Selezionato", 3},
              {"Salva", "Salva le modifiche apportate", 2},
              {"Annulla", "Annulla le modifiche apportate", 2}});
    if (scelta_) Toolbar->hide();
    GridModel& m = griglia->model();
    riempi(m.valueList(QStringLiteral("TabIvaTipo")), {{"N", "Normale"},
                                                       {"E", "Esente"},
                                                       {"X", "Esclusa"},
                                                       {"I", "Non Imponibile"},
                                                       {"S", "Non Soggetta"},
                                                       {"P", "Scissione Pagamenti"}});
    auto& esc = m.valueList(QStringLiteral("CodEsclusione"));
    esc.add(0, QStringLiteral(" "));
    esc.add(1, QStringLiteral("Escludi imponibile"));
    esc.add(2, QStringLiteral("Escludi imposta"));
    esc.add(3, QStringLiteral("Escludi imponibile e imposta"));
    for (const char* k : {"Natura", "N2", "N3", "N6"})
        listaNatura(m.valueList(QString::fromLatin1(k)), QString::fromLatin1(k));
    GridAppearance usato;
    usato.back = QColor(224, 224, 224);
    m.appearances()[kAppUsato] = usato;

    auto& ev = griglia->events();
    ev.initializeRow = [this](GridRow& r, bool) { inizializza(r); };
    ev.activeRowChanged = [this](GridRow& r) { preparaNatura(r); };
    ev.afterRowInsert = [](GridRow& r) {
        for (const char* k :
             {"FlOICIA", "FlOIINE", "FlEditoria", "FlNoDL78", "FlReverseCharge", "FlNoProRata"})
            r.setValue(QString::fromLatin1(k), false);
    };
    ev.beforeCellUpdate = [](GridCellUpdate& u) {
        if (u.row.tag().toString() == kUsato && !modificabileSeUsato(u.key)) {
            u.cancel = true;
            return;
        }
        if (u.key.compare(QLatin1String("Natura"), Qt::CaseInsensitive) == 0 && !u.newValue.isNull() &&
            !u.newValue.toString().isEmpty()) {
            GridValueList l;
            listaNatura(l, ListaNatura(u.row));
            if (!l.textOf(u.newValue)) u.cancel = true;
        }
    };
    ev.afterCellUpdate = [this](GridRow& r, const QString& k) {
        if (k.compare(QLatin1String("Tipo"), Qt::CaseInsensitive) == 0 ||
            k.compare(QLatin1String("FlReverseCharge"), Qt::CaseInsensitive) == 0 ||
            k.compare(QLatin1String("FlEditoria"), Qt::CaseInsensitive) == 0) {
            inizializza(r);
            preparaNatura(r);
        }
    };
    ev.beforeRowUpdate = [](GridRow& r, bool& cancel) {
        RigaCodiceIva c;
        c.Codice = r.value(QStringLiteral("Codice")).toString();
        c.Descrizione = r.value(QStringLiteral("Descrizione")).toString();
        c.Tipo = r.value(QStringLiteral("Tipo")).toString();
        c.Aliquota = importo(r, QStringLiteral("Aliquota"));
        c.Indetraibile = importo(r, QStringLiteral("Indetraibile"));
        c.FlReverseCharge = r.value(QStringLiteral("FlReverseCharge")).toBool();
        c.FlEditoria = r.value(QStringLiteral("FlEditoria")).toBool();
        c.EditoriaAliquota = importo(r, QStringLiteral("EditoriaAliquota"));
        c.EditoriaRF = importo(r, QStringLiteral("EditoriaRF"));
        const QString msg = ControllaCodiceIva(c);
        auto scrivi = [&r](const QString& k, const std::optional<Amount>& a) {
            if (!a && !r.value(k).isNull()) r.setValue(k, QVariant());
        };
        scrivi(QStringLiteral("Aliquota"), c.Aliquota);
        scrivi(QStringLiteral("Indetraibile"), c.Indetraibile);
        if (!msg.isEmpty()) {
            Seams::prompt().warning(QStringLiteral("Attenzione, la riga contiene errori:\n") + msg);
            cancel = true;
        }
    };
    ev.afterRowUpdate = [this](GridRow& r) {
        modificato_ = true;
        inizializza(r);
    };
    ev.afterRowsDeleted = [this] { modificato_ = true; };
    ev.beforeRowsDeleted = [](const QVector<GridRow>& righe, bool& cancel, bool&) {
        claTabIvaCod cod;
        for (const GridRow& r : righe)
            if (!r.isNew() && cod.CodiceMovimentato(r.original(QStringLiteral("Codice")).toString())) {
                Seams::prompt().warning(
                    QStringLiteral("Attenzione, il codice IVA è già stato utilizzato nei movimenti e non può "
                                   "essere eliminato!"));
                cancel = true;
                return;
            }
    };
    ev.clickCellButton = [](GridRow& r, const QString& k) {
        if (k.compare(QLatin1String("DesPdcEP"), Qt::CaseInsensitive) != 0) return;
        QVariantMap a{{QStringLiteral("HelpTipo"), QStringLiteral("PdcEP")}};
        if (!r.value(QStringLiteral("FlEditoria")).toBool())
            a.insert(QStringLiteral("FlagIVA"), QStringLiteral("IVA"));
        const auto scelto = Seams::pickers().pick(Conti::Ricerche, a);
        if (!scelto || scelto->value(QStringLiteral("Partita")).toInt() == 0) return;
        for (const char* c : {"Mastro", "Conto", "Partita"})
            r.setValue(QString::fromLatin1(c), scelto->value(QString::fromLatin1(c)));
        Globale::ImpostaDescrizioneConto(QStringLiteral("DesPdcEP"), r);
    };
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) {
        GridRow r = griglia->activeRow();
        if (!r.isValid()) return false;
        if ((tasto == Qt::Key_Return || tasto == Qt::Key_Enter) && scelta_) {
            Seleziona(r);
            return true;
        }
        if (tasto == Qt::Key_Delete &&
            griglia->activeColumn().compare(QLatin1String("DesPdcEP"), Qt::CaseInsensitive) == 0 &&
            !r.value(QStringLiteral("DesPdcEP")).toString().isEmpty()) {
            r.setValue(QStringLiteral("DesPdcEP"), QString());
            for (const char* c : {"Mastro", "Conto", "Partita"})
                r.setValue(QString::fromLatin1(c), QVariant());
            return true;
        }
        return false;
    };
    ev.doubleClickRow = [this](GridRow& r) {
        if (scelta_) Seleziona(r);
    };
    CaricaGriglia();
}

void frmTabIvaCod::setFlSplitPayment(bool valore) {
    splitPayment_ = valore;
    CaricaGriglia();
}

void frmTabIvaCod::CaricaGriglia() {
    Codice.clear();
    Descrizione.clear();
    Tipo.clear();
    FlEditoria = false;
    const int anno = Globale::Run().AnnoCorrente;
    GridBand b;
    b.key = QStringLiteral("TabIvaCod");
    b.select = QStringLiteral("SELECT * FROM TabIvaCod");
    if (splitPayment_) b.select += QStringLiteral(" WHERE Tipo <> 'N' OR Tipo IS NULL");
    b.table = QStringLiteral("TabIvaCod");
    b.keyColumns = {QStringLiteral("Codice")};
    b.columns = {
        GridColumn(QStringLiteral("Codice"), {}, 8).maxLength(2).position(0),
        GridColumn(QStringLiteral("Descrizione"), {}, 35).position(1),
        GridColumn(QStringLiteral("Tipo"), {}, 12).valueList(QStringLiteral("TabIvaTipo")).position(2),
        GridColumn(QStringLiteral("Aliquota"), {}, 12).importo().position(3),
        GridColumn(QStringLiteral("Indetraibile"), {}, 12).importo().position(4),
        GridColumn(QStringLiteral("CodEsclusione"), QStringLiteral("Escludi da Comunicazione Liq."), 20)
            .valueList(QStringLiteral("CodEsclusione"))
            .hide(anno < 2017)
            .position(5),
        GridColumn(QStringLiteral("FlReverseCharge"), QStringLiteral("Reverse Charge"), 8).flag().position(6),
        GridColumn(QStringLiteral("Natura"), QStringLiteral("Natura"), 10)
            .valueList(QStringLiteral("Natura"))
            .position(7),
        GridColumn(QStringLiteral("FlNoDL78"), QStringLiteral("Escludi da elenco IVA clienti/fornitori"), 20)
            .flag()
            .position(8),
        GridColumn(QStringLiteral("FlOICIA"),
                   QStringLiteral("Operaz. Imp. comprensive dell'imposta afferente"), 25)
            .flag()
            .hide(anno > 2016)
            .position(9),
        GridColumn(QStringLiteral("FlOIINE"), QStringLiteral("Operaz. Imp. con IVA non esposta in fattura"),
                   25)
            .flag()
            .hide(anno > 2016)
            .position(10),
        GridColumn(QStringLiteral("FlEditoria"), QStringLiteral("Regime IVA Editoria"), 15)
            .flag()
            .position(11),
        GridColumn(QStringLiteral("EditoriaAliquota"), QStringLiteral("% IVA Editoria"), 15)
            .importo()
            .position(12),
        GridColumn(QStringLiteral("EditoriaRF"), QStringLiteral("% Resa Forfettaria Editoria"), 15)
            .importo()
            .position(13),
        GridColumn(QStringLiteral("DesPdcEP"), QStringLiteral("Piano Dei Conti Economico/Patrimoniale"), 50)
            .button()
            .position(14),
        GridColumn(QStringLiteral("FlNoProRata"), QStringLiteral("Escludi dal calcolo pro-rata"), 20)
            .flag()
            .position(15),
    };
    griglia->setBands({b});
    impostaGriglia(scelta_);
    try {
        if (Globale::Run().cnAzienda) griglia->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*griglia, 0);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

QString frmTabIvaCod::ListaNatura(const GridRow& r) {
    const QString tipo = r.value(QStringLiteral("Tipo")).toString();
    if (tipo == u"S") return QStringLiteral("N2");
    if (tipo == u"I") return QStringLiteral("N3");
    if (r.value(QStringLiteral("FlReverseCharge")).toBool()) return QStringLiteral("N6");
    return QStringLiteral("Natura");
}

void frmTabIvaCod::preparaNatura(const GridRow& r) {
    // The column's list follows the active row, so its drop-down offers that row's natures.
    if (!r.isValid()) return;
    listaNatura(griglia->model().valueList(QStringLiteral("Natura")), ListaNatura(r));
}

void frmTabIvaCod::inizializza(GridRow& r) {
    Globale::ImpostaDescrizioneConto(QStringLiteral("DesPdcEP"), r);
    const bool editoria = r.value(QStringLiteral("FlEditoria")).toBool();
    r.setCellLocked(QStringLiteral("EditoriaAliquota"), !editoria);
    r.setCellLocked(QStringLiteral("EditoriaRF"), !editoria);
    const QString codice = r.original(QStringLiteral("Codice")).toString();
    const bool usato = !r.isNew() && !codice.isEmpty() && claTabIvaCod().CodiceMovimentato(codice);
    r.setTag(usato ? kUsato : QString());
    r.setAppearance(usato ? kAppUsato : QString());
    if (usato)
        for (const QString& k : griglia->model().columnKeys(0))
            if (!modificabileSeUsato(k)) r.setCellLocked(k, true);
    const QString tipo = r.value(QStringLiteral("Tipo")).toString();
    r.setCellLocked(QStringLiteral("FlReverseCharge"), tipo != u"N" && tipo != u"E");
    r.setCellLocked(QStringLiteral("Natura"), ListaNatura(r) == u"Natura");
    if (!usato)
        r.setCellLocked(QStringLiteral("Tipo"), !r.value(QStringLiteral("Natura")).toString().isEmpty());
}

void frmTabIvaCod::Seleziona(GridRow& r) {
    if (!r.isValid()) return;
    Codice = r.value(QStringLiteral("Codice")).toString();
    Descrizione = r.value(QStringLiteral("Descrizione")).toString();
    Tipo = r.value(QStringLiteral("Tipo")).toString();
    FlEditoria = r.value(QStringLiteral("FlEditoria")).toBool();
    close();
}

void frmTabIvaCod::Scegli() {
    // A window of its own over the one it is opened from (with a parent it would
    // be drawn inside it and never become the modal window the keyboard goes to).
    setWindowFlag(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    show();
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    while (isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
}
