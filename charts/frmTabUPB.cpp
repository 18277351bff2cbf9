/*
 * Edits one of two similar tables, TabUPB or TabFO, with tipo_ choosing between them throughout.
 * The constructor sets names and captions and calls Carica, which builds the single band, hooks
 * the row check and loads the rows. Before a deletion, rigaEliminabile searches the tables that
 * may hold the row's code.
 */
#include "charts/frmTabUPB.h"

#include "body/ErroreComune.h"
#include "body/UtilizzoCodici.h"
#include "body/claEsercizio.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"

using namespace Qt::StringLiterals;

// tipo_ has to be set in the initialiser list, because the body and Carica, called from it,
// already choose by it.
frmTabUPB::frmTabUPB(Tipo tipo, QWidget* parent) : FinestraTabella(parent), tipo_(tipo) {
    const bool upb = tipo_ == Tipo::UPB;
    setObjectName(upb ? u"frmTabUPB"_s : u"frmTabFO"_s);
    griglia->setObjectName(upb ? u"dbgTabUPB"_s : u"dbgTabFO"_s);
    if (upb)
        prepara(u"Tabella Unità Previsionali di Base"_s, u"mnuTabUPB"_s, u"TabUPB"_s);
    else
        prepara(u"Tabella Funzioni-Obiettivo"_s, u"mnuTabFO"_s, u"TabFO"_s);
    pulsantiStandard(upb ? "Inserisci una nuova UPB" : "Inserisci una nuova Funzione-Obiettivo",
                     "Elimina la riga selezionata");
    Carica();
}

void frmTabUPB::Carica() {
    const bool upb = tipo_ == Tipo::UPB;
    GridModel& m = griglia->model();
    Globale::CaricaValueListEsercizi(m.valueList(u"Anno"_s));
    GridBand b;
    b.key = upb ? u"TabUPB"_s : u"TabFO"_s;
    // The band key doubles as the table name, so renaming it would change both the query and the
    // table the band is tied to.
    b.select = u"SELECT * FROM "_s + b.key;
    b.table = b.key;
    b.keyColumns = {u"Codice"_s};
    b.identityColumn = u"Codice"_s;
    if (upb) {
        Globale::CaricaValueList(m.valueList(u"TabCdR"_s), u"TabCdR"_s);
        // Without GestCdR the centre's column is still shown but cannot be edited.
        b.columns = {
            GridColumn(u"Descrizione"_s, {}, 40).position(0),
            GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 40)
                .valueList(u"TabCdR"_s)
                .readOnly(!Globale::Esercizio().GestCdR)
                .position(1),
            GridColumn(u"AnnoIni"_s, u"Anno Iniz."_s, 10).valueList(u"Anno"_s).position(2),
            GridColumn(u"AnnoFin"_s, u"Anno Fin."_s, 10).valueList(u"Anno"_s).position(3),
        };
    } else {
        b.orderBy = u"Descrizione"_s;
        b.columns = {
            GridColumn(u"Descrizione"_s, {}, 70).position(0),
            GridColumn(u"AnnoIni"_s, u"Anno Iniz."_s, 10).valueList(u"Anno"_s).position(1),
            GridColumn(u"AnnoFin"_s, u"Anno Fin."_s, 10).valueList(u"Anno"_s).position(2),
        };
    }
    griglia->setBands({b});
    impostaGriglia();
    griglia->setCaption(QString());
    griglia->events().beforeRowUpdate = [this](GridRow& r, bool& cancel) {
        dbgTab_BeforeRowUpdate(r, cancel);
    };
    try {
        if (Globale::Run().cnAzienda) griglia->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*griglia, 0);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

void frmTabUPB::dbgTab_BeforeRowUpdate(GridRow& r, bool& cancel) {
    // A description of blanks alone counts as missing.
    if (!r.value(u"Descrizione"_s).toString().trimmed().isEmpty()) return;
    Seams::prompt().warning(u"Attenzione, la riga contiene errori:\nla descrizione è obbligatoria!\n"_s);
    cancel = true;
}

bool frmTabUPB::rigaEliminabile(const GridRow& riga) {
    using U = Tabelle::Utilizzo;
    // Nine tables name a unit, among them TabCdC and TabCausaliRighe, which the cost centre and
    // causal windows edit. A further table that stores the code has to be added here, or a unit
    // used only there could be deleted.
    static const QVector<U> unita = {
        U{u"ImpegniRighe"_s, u"CodUPB"_s},    U{u"AccertamentiRighe"_s, u"CodUPB"_s},
        U{u"PrevFinGest"_s, u"CodUPB"_s},     U{u"PrevFinGestVar"_s, u"CodUPB"_s},
        U{u"PrevEC"_s, u"CodUPB"_s},          U{u"PrimaNotaFin"_s, u"CodUPB"_s},
        U{u"PrimaNotaCdC"_s, u"CodUPB"_s},    U{u"TabCdC"_s, u"CodUPB"_s},
        U{u"TabCausaliRighe"_s, u"CodUPB"_s},
    };
    // Function-objectives are searched under their own column, CodFO, and in two tables only.
    static const QVector<U> funzioni = {U{u"ImpegniRighe"_s, u"CodFO"_s}, U{u"PrimaNotaFin"_s, u"CodFO"_s}};
    try {
        if (!Tabelle::CodiceUtilizzato(tipo_ == Tipo::UPB ? unita : funzioni, riga.original(u"Codice"_s)))
            return true;
        Seams::prompt().error(u"Impossibile eliminare la riga: Codice utilizzato!"_s);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
    // A database error ends here too, so a row whose use could not be checked is not deleted.
    return false;
}
