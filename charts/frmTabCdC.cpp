/*
 * Edits the cost centres, kept in one table, as a tree of three levels. Carica builds a band per
 * level, each with its own WHERE clause on TabCdC, and passes them through livelli before the grid
 * loads. Which codes of a row are zero tells its level, so dbgTabCdC_BeforeRowUpdate writes those
 * zeros and rigaEliminabile searches for all three codes together.
 */
#include "charts/frmTabCdC.h"

#include "body/ErroreComune.h"
#include "body/UtilizzoCodici.h"
#include "body/claEsercizio.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"

using namespace Qt::StringLiterals;

namespace {

// The order matters: position b holds the code of band b, and the same order pairs with the CodCdC
// columns in rigaEliminabile.
const QStringList kCodiciCdC = {u"CdC1"_s, u"CdC2"_s, u"CdC3"_s};

}  // namespace

frmTabCdC::frmTabCdC(QWidget* parent) : FinestraAlbero(parent) {
    setObjectName(u"frmTabCdC"_s);
    griglia->setObjectName(u"dbgTabCdC"_s);
    prepara(u"Tabella Centri di Costo"_s, u"mnuTabCdC"_s, u"TabCdC"_s);
    pulsantiAlbero("Inserisci un nuovo Centro di Costo", "Elimina il Centro di Costo Selezionato",
                   "Espandi tutte le righe", "Raggruppa tutte le righe");
    Carica();
}

void frmTabCdC::Carica() {
    GridModel& m = griglia->model();
    Globale::CaricaValueListEsercizi(m.valueList(u"Anno"_s));
    GridValueList& upb = m.valueList(u"TabUPB"_s);
    // The blank entry with a null value lets a centre be left without a unit.
    upb.add(QVariant(), u" "_s);
    Globale::CaricaValueList(upb, u"TabUPB"_s);

    // The conditions do not overlap: 3/0/0 is level 1, 3/2/0 is level 2 and 3/2/5 is level 3.
    static const char* const kSelect[] = {"CdC1 <> 0 AND CdC2 = 0 AND CdC3 = 0", "CdC2 <> 0 AND CdC3 = 0",
                                          "CdC3 <> 0"};
    QVector<GridBand> bande(3);
    for (int b = 0; b < 3; ++b) {
        GridBand& banda = bande[b];
        const QString livello = u"Livello %1"_s.arg(b + 1);
        banda.key = livello;
        banda.select = u"SELECT * FROM TabCdC WHERE "_s + QString::fromLatin1(kSelect[b]);
        banda.orderBy = kCodiciCdC[b];
        banda.columns = {GridColumn(kCodiciCdC[b], livello, 20),
                         GridColumn(u"Descrizione"_s, u"Descrizione"_s, 40)};
        if (b == 2)
            banda.columns << GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 25)
                                 .valueList(u"TabUPB"_s)
                                 .hide(!Globale::Esercizio().GestUPB);
        banda.columns << GridColumn(u"AnnoIni"_s, u"Anno Iniz."_s, 10).valueList(u"Anno"_s)
                      << GridColumn(u"AnnoFin"_s, u"Anno Fin."_s, 10).valueList(u"Anno"_s);
    }
    livelli(bande, u"TabCdC"_s, kCodiciCdC, 0);
    griglia->setBands(bande);
    impostaGriglia();
    griglia->setCaption(QString());
    impostaAlbero({u"Livello 1"_s, u"Livello 2"_s, u"Livello 3"_s}, false);

    auto& ev = griglia->events();
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgTabCdC_BeforeRowUpdate(r, cancel); };
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) { return dbgTabCdC_KeyDown(tasto); };
    try {
        if (Globale::Run().cnAzienda) griglia->load(*Globale::Run().cnAzienda);
    } catch (const InfrastructureError& ex) {
        Fiscali::ErroreComune(ex);
    }
}

void frmTabCdC::dbgTabCdC_BeforeRowUpdate(GridRow& r, bool& cancel) {
    griglia->commitEditor();
    // Codes below the row's own level become 0, not null. The WHERE clause of its band then finds
    // the row at the next load, and the check below, which covers all three codes on each level,
    // lets "0" pass as filled in.
    if (r.band() == 0) r.setValue(u"CdC2"_s, 0);
    if (r.band() <= 1) r.setValue(u"CdC3"_s, 0);
    for (const QString& c : kCodiciCdC + QStringList{u"Descrizione"_s})
        if (r.value(c).toString().trimmed().isEmpty()) {
            Seams::prompt().warning(u"Codici o Descrizione non inseriti correttamente!"_s);
            cancel = true;
            return;
        }
}

bool frmTabCdC::dbgTabCdC_KeyDown(int tasto) {
    GridRow r = griglia->activeRow();
    // Delete is handled for the unit alone, a column that only the third level has; other cells
    // and locked ones leave the key unhandled.
    if (figlio_ || tasto != Qt::Key_Delete || !r.isValid() ||
        griglia->activeColumn().compare(u"CodUPB"_s, Qt::CaseInsensitive) != 0 || r.isCellLocked(u"CodUPB"_s))
        return false;
    r.setValue(u"CodUPB"_s, QVariant());
    return true;
}

bool frmTabCdC::rigaEliminabile(const GridRow& riga) {
    // The base class decides first, so the database is searched only for rows it would let go.
    if (!FinestraAlbero::rigaEliminabile(riga)) return false;
    QVariantList codice;
    // One code is not enough to name a centre: 3/0/0 and 3/2/0 share CdC1, and only the full
    // triple tells them apart.
    for (const QString& c : kCodiciCdC) codice << riga.original(c);
    try {
        // Journal, commitment and budget rows and services keep their centre.
        if (!Tabelle::CodiceUtilizzato(
                {u"PrimaNotaCdC"_s, u"ImpegniRigheCdC"_s, u"PrevEC"_s, u"TabPrestazioni"_s},
                {u"CodCdC1"_s, u"CodCdC2"_s, u"CodCdC3"_s}, codice))
            return true;
        Seams::prompt().error(u"Impossibile eliminare la riga: Codice utilizzato!"_s);
    } catch (const InfrastructureError& ex) {
        Fiscali::ErroreComune(ex);
    }
    // Reached both when the centre is in use and when the search failed: in doubt the row stays.
    return false;
}

std::optional<FinestraTabella::FiltroCella> frmTabCdC::filtroCella(const GridRow&, const QString& colonna) {
    if (kCodiciCdC.contains(colonna, Qt::CaseInsensitive)) return FiltroCella{u"NP"_s, 4, 0};
    return std::nullopt;
}
