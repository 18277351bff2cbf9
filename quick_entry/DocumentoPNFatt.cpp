/*
 * Holds the state and rules of an accounting entry with its header fields, an in-memory detail
 * grid with cost-centre child rows, and a second grid of receipts. Grid handlers give new rows
 * their defaults and carry a change in one cell to the others. ImpostaCausale loads the causal
 * whose flags steer row defaults, editable cells and totals, so it has to run before rows are
 * added. CalcolaImporti folds the detail and the typed header figures into Tot, and
 * CreaDettaglioDaTotale goes the other way, turning totals into rows. Messages and questions go
 * through Seams::prompt, so the logic does not depend on a window being open.
 */
#include "quick_entry/DocumentoPNFatt.h"
#include "quick_entry/ValoriRigaPN.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claIvaReg.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "commitments/claImpegno.h"
#include "common/db/Db.h"
#include "common/grid/GridBand.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/Dates.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/Valori.h"
#include "journal_window/CalcoloIVA.h"
#include "orders/claOrdine.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using ValoriRigaPN::flag;
using ValoriRigaPN::intero;

// The columns of a band as the window lays them out; a column the layout does not
// list is hidden (amounts and flags keep their format, so values read as such).
QVector<GridColumn> colonne(const QStringList& chiavi, const QVector<GridColumn>& aspetto,
                            const QStringList& importi, const QStringList& flags,
                            const QStringList& visualizzate) {
    // The result follows the order of chiavi, then the extra layout columns, then the hidden
    // display columns. Layout keys are matched without regard to case, so a layout may spell a key
    // differently and still replace the default column.
    QVector<GridColumn> out;
    for (const QString& k : chiavi) {
        auto it = std::find_if(aspetto.begin(), aspetto.end(), [&](const GridColumn& g) {
            return g.key.compare(k, Qt::CaseInsensitive) == 0;
        });
        if (it != aspetto.end()) {
            // A column taken from the layout keeps the layout's own format. The importi and flags
            // lists are consulted only for keys the layout leaves out.
            out << *it;
            continue;
        }
        GridColumn g(k);
        if (importi.contains(k)) g.importo();
        if (flags.contains(k)) g.flag();
        out << g.hide();
    }
    // Display-only columns the layout adds (descriptions, errors); those it does not
    // add are there hidden, so the document reads and marks them alike with or
    // without a window.
    for (const GridColumn& g : aspetto)
        if (!chiavi.contains(g.key, Qt::CaseInsensitive)) out << g;
    for (const QString& k : visualizzate) {
        const bool presente = std::any_of(out.begin(), out.end(), [&](const GridColumn& g) {
            return g.key.compare(k, Qt::CaseInsensitive) == 0;
        });
        if (!presente) out << GridColumn(k).hide();
    }
    return out;
}

const QString kGruppoPdG = u"PdG"_s;

// One list serves both bands: Importo belongs to the cost-centre rows, the rest to the detail. The
// lookup in colonne is case-sensitive here, so the spelling must match ColonneImpAcc and
// ColonneRigheCdC exactly.
const QStringList kImporti = {u"ImpegnatoAccertato"_s, u"LiquidatoRegistrato"_s, u"DaLiquidareRegistrare"_s,
                              u"PagatoRiscosso"_s,     u"DaPagareRiscuotere"_s,  u"Importo"_s};
const QStringList kFlags = {u"Nuovo"_s,   u"VarRes"_s,   u"FlResiduo"_s, u"FlPdG"_s,
                            u"FlCtpCF"_s, u"FlMovCdC"_s, u"FlIva"_s};

}  // namespace

// The handlers are connected before the bands are created. They capture this, so they are valid
// only while the object stays at the same address.
DocumentoPNFatt::DocumentoPNFatt(db::Connection* cn) : cn_(cn) {
    collegaEventi();
    CreaDettaglioImpAcc();
    CreaProvvisori();
}

// Reads a VAT code through the optional cache codiciIVA_. Without a cache each call queries the
// table. The key is compared as passed, so callers should trim it first, as CalcolaImporti does.
DocumentoPNFatt::CodiceIVALetto DocumentoPNFatt::CodiceIVA(const QString& codice) {
    if (codiciIVA_) {
        const auto it = codiciIVA_->constFind(codice);
        if (it != codiciIVA_->cend()) return *it;
    }
    // A code not found reads as exempt: no type, no rate.
    CodiceIVALetto l;
    db::Query q =
        cn().query(u"SELECT Tipo, Aliquota, Indetraibile FROM TabIvaCod WHERE Codice = ?"_s, {codice});
    if (q.next()) {
        l.Tipo = q.value(0).toString().trimmed();
        l.Aliquota = q.amount(u"Aliquota"_s);
        l.Indetraibile = q.amount(u"Indetraibile"_s);
    }
    // A code that was not found is cached too, so an unknown code on many rows costs one query and
    // gives the same empty answer each time.
    if (codiciIVA_) codiciIVA_->insert(codice, l);
    return l;
}

// When interruttori_ is set it takes the place of the global setting, which is then not consulted
// at all. InterruttoreOI follows the same rule.
bool DocumentoPNFatt::InterruttoreT2000() {
    return interruttori_ ? interruttori_->T2000 : Globale::Abilitazioni().T2000();
}

bool DocumentoPNFatt::InterruttoreOI() {
    return interruttori_ ? interruttori_->OI : Globale::Abilitazioni().OI();
}

db::Connection& DocumentoPNFatt::cn() {
    return Globale::ConnessioneEnte(cn_);
}

// The list is built once and returned by reference. It defines both the data columns of the band
// and the keys handed to colonne, so a key added here reaches the grid as a hidden column even if
// the layout does not mention it.
const QStringList& DocumentoPNFatt::ColonneImpAcc() {
    static const QStringList c = {u"Riga"_s,
                                  u"Nuovo"_s,
                                  u"VarRes"_s,
                                  u"TipoImpAcc"_s,
                                  u"ImpAcc"_s,
                                  u"ImpAccRes"_s,
                                  u"NumRegPN"_s,
                                  u"RigaPN"_s,
                                  u"AnnoPN"_s,
                                  u"DataReg"_s,
                                  u"FlResiduo"_s,
                                  u"CliFor"_s,
                                  u"Progressivo"_s,
                                  u"Descrizione"_s,
                                  u"Tipo"_s,
                                  u"Titolo"_s,
                                  u"Categoria"_s,
                                  u"Capitolo"_s,
                                  u"Voce"_s,
                                  u"Natura"_s,
                                  u"FlPdG"_s,
                                  u"PdGTipo"_s,
                                  u"PdGTitolo"_s,
                                  u"PdGCategoria"_s,
                                  u"PdGCapitolo"_s,
                                  u"PdGVoce"_s,
                                  u"Mastro"_s,
                                  u"Conto"_s,
                                  u"Partita"_s,
                                  u"PdGMastro"_s,
                                  u"PdGConto"_s,
                                  u"PdGPartita"_s,
                                  u"CliForPdG"_s,
                                  u"PdGKey"_s,
                                  u"CFMastro"_s,
                                  u"CFConto"_s,
                                  u"CFPartita"_s,
                                  u"FlCtpCF"_s,
                                  u"FlMovCdC"_s,
                                  u"FlIva"_s,
                                  u"Delibera"_s,
                                  u"CIG"_s,
                                  u"IdCIG"_s,
                                  u"CUP"_s,
                                  u"AnnoComp"_s,
                                  u"Travaso"_s,
                                  u"CodSep"_s,
                                  u"CodCdR"_s,
                                  u"CodUPB"_s,
                                  u"CodIVA"_s,
                                  u"ImpegnatoAccertato"_s,
                                  u"LiquidatoRegistrato"_s,
                                  u"DaLiquidareRegistrare"_s,
                                  u"PagatoRiscosso"_s,
                                  u"DaPagareRiscuotere"_s};
    return c;
}

// ID identifies the child row, while Riga repeats the number of the detail row that owns it and is
// what ties the two bands together.
const QStringList& DocumentoPNFatt::ColonneRigheCdC() {
    static const QStringList c = {u"ID"_s, u"Riga"_s, u"CodCdC1"_s, u"CodCdC2"_s, u"CodCdC3"_s, u"Importo"_s};
    return c;
}

// Builds the detail from scratch and leaves it empty. Calling it again replaces both bands, so
// detail rows and their cost-centre rows go together.
void DocumentoPNFatt::CreaDettaglioImpAcc() {
    GridBand testa = GridBand::inMemory(u"ImpAcc"_s, ColonneImpAcc());
    testa.keyColumns = {u"Riga"_s};
    testa.columns = colonne(
        ColonneImpAcc(), AspettoImpAcc, kImporti, kFlags,
        {u"DesPdcF"_s, u"DesPdcEP"_s, u"DesPdcFPdG"_s, u"DesPdcEPPdG"_s, u"DesCliForPdG"_s, u"Errori"_s});
    if (std::any_of(AspettoImpAcc.begin(), AspettoImpAcc.end(),
                    [](const GridColumn& g) { return g.line == 2; })) {
        testa.lines = 2;
        testa.groupCaption = u"Righe"_s;
        // The partita di giro columns show on a paired row only (ImpostaRigaImpAcc).
        testa.hiddenGroups = {kGruppoPdG};
    }
    GridBand cdc = GridBand::inMemory(u"RigheCdC"_s, ColonneRigheCdC());
    cdc.keyColumns = {u"ID"_s};
    cdc.identityColumn = u"ID"_s;
    // The child band hangs from band 0 and is matched on Riga. A detail row therefore needs its
    // number before cost-centre rows can be attached to it.
    cdc.parent = 0;
    cdc.parentKeys = {u"Riga"_s};
    cdc.childKeys = {u"Riga"_s};
    cdc.columns = colonne(ColonneRigheCdC(), AspettoRigheCdC, kImporti, kFlags, {u"DesCdC"_s, u"Errori"_s});
    ImpAcc.setBands({testa, cdc});
    ImpAcc.load(nullptr);
    // Numbering restarts with the empty grid. It begins at 1 because 0 is read elsewhere as "no
    // number yet".
    rigaSuccessiva_ = 1;
}

void DocumentoPNFatt::CreaProvvisori() {
    GridBand b = GridBand::inMemory(u"Provvisori"_s, {u"ID"_s, u"Nuovo"_s, u"Numero"_s, u"Importo"_s});
    b.keyColumns = {u"ID"_s};
    b.identityColumn = u"ID"_s;
    b.caption = u"Provvisori Multipli (F9=Ins.)"_s;
    b.columns = {GridColumn(u"ID"_s).hide(), GridColumn(u"Nuovo"_s).flag().hide(),
                 GridColumn(u"Numero"_s, u"Numero"_s, 6).intero().position(1),
                 GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().position(2)};
    Provvisori.setBands({b});
    Provvisori.load(nullptr);
    // The receipts gathered earlier are dropped along with the grid, so none of them outlives the
    // rows it came from.
    ProvvisoriRaccolti.clear();
}

void DocumentoPNFatt::collegaEventi() {
    // A receipt needs its number and its amount; both are told, the row stays in edit.
    Provvisori.events().beforeRowUpdate = [](GridRow& r, bool& cancel) {
        // The messages are collected first and shown afterwards, so a row that lacks both number
        // and amount reports both in one attempt. A single message is enough to cancel the update.
        QStringList m;
        if (intero(r.value(u"Numero"_s)) == 0) m << u"Numero provvisorio non inserito!"_s;
        if (GridBuffer::amountOf(r.value(u"Importo"_s)).isZero())
            m << u"Importo del provvisorio non inserito!"_s;
        for (const QString& t : m) Seams::prompt().error(t);
        cancel = !m.isEmpty();
    };
    GridEvents& ev = ImpAcc.events();
    // A new detail row: its key and defaults.
    ev.afterRowInsert = [this](GridRow& r) {
        if (r.band() == 1) {
            // A cost-centre row proposes the part of the amount not split yet and
            // waits for the user to confirm it.
            GridRow testa = r.parent();
            // Starts from the parent's amount and subtracts the other cost-centre rows, skipping
            // the new row itself. With 1000 on the parent and siblings of 300 and 200, the new row
            // proposes 500. If the siblings already exceed the parent, the proposal is negative.
            Amount resto = GridBuffer::amountOf(testa.value(u"DaLiquidareRegistrare"_s));
            for (const GridRow& c : testa.children(1))
                if (!(c == r)) resto -= GridBuffer::amountOf(c.value(u"Importo"_s));
            r.setValue(u"Importo"_s, QVariant::fromValue(resto));
            r.setMark(u"Importo"_s, u"NuovaRiga"_s, true);
            return;
        }
        if (r.band() != 0) return;
        // A row that already carries a number keeps it. Only a zero takes the next value of the
        // counter, which is what lets NuovaRigaImpAcc repeat the same test without using up two
        // numbers.
        if (intero(r.value(u"Riga"_s)) == 0) r.setValue(u"Riga"_s, rigaSuccessiva_++);
        ImpostaRigaNuova(r);
    };
    // Numbers come only from the picker; description cells hold a chosen code's text.
    ev.beforeCellUpdate = [](GridCellUpdate& u) {
        if (u.row.band() != 0) return;
        const QString& k = u.key;
        const bool vuoto = u.newValue.toString().trimmed().isEmpty();
        if (k == u"TipoImpAcc") {
            // The kind chosen from the list: the row keeps its side as value and
            // the kind as its mark.
            const QString tipo = u.newValue.toString().trimmed();
            // "I", or any kind beginning with "L", belongs to side "I"; every other non-empty kind
            // goes to side "A". So "L" becomes "I" and "R" becomes "A". An empty choice empties
            // the side and clears the mark. CalcolaImporti compares against these two letters, so
            // other values would fall out of its totals.
            const QString lato = tipo.isEmpty()                          ? QString()
                                 : tipo.startsWith(u'L') || tipo == u"I" ? u"I"_s
                                                                         : u"A"_s;
            u.row.setMark(u"TipoImpAcc"_s, kMarcaTipo, tipo.isEmpty() ? QVariant() : QVariant(tipo));
            u.newValue = lato;
        } else if (k.compare(u"ImpAcc"_s, Qt::CaseInsensitive) == 0) {
            // The picker has to set the Numero mark on the cell before it writes the value. A
            // number that differs from the mark, or arrives without one, is cancelled, while
            // clearing the cell is allowed.
            const QVariant atteso = u.row.mark(u"ImpAcc"_s, u"Numero"_s);
            if (!vuoto && (!atteso.isValid() || atteso.toString() != u.newValue.toString())) u.cancel = true;
        } else if (k == u"DesPdcF") {
            // The description is accepted only once the row has a Capitolo, so code that fills a
            // row must write the item's codes before its text. DesPdcEP follows the same order
            // with Partita.
            u.cancel = !vuoto && intero(u.row.value(u"Capitolo"_s)) == 0;
        } else if (k == u"DesPdcEP") {
            u.cancel = !vuoto && intero(u.row.value(u"Partita"_s)) == 0;
        }
    };
    ev.afterCellUpdate = [this](GridRow& r, const QString& k) {
        if (r.band() != 0) return;
        ReazioneCella(r, k);
    };
    ev.afterRowsDeleted = [this] {
        // While seguitoSospeso_ is set, deletions trigger no follow-up. Otherwise the listener, if
        // there is one, is told before the linked items are refreshed.
        if (seguitoSospeso_) return;
        if (DettaglioCambiato) DettaglioCambiato();
        AggiornaImpAccs();
    };
    ev.beforeEnterEdit = [this](GridRow& r, const QString& k, bool& cancel) {
        if (r.band() != 0) return;
        // The grid asks whether to cancel, CellaModificabile answers whether the cell may be
        // edited, hence the negation. Cost-centre rows returned earlier and are not restricted
        // here.
        cancel = !CellaModificabile(r, k);
    };
    collegaControlli();
}

// The defaults come from causale and DataReg as they stand at the moment of insertion. Changing
// either later does not revisit rows that already exist.
void DocumentoPNFatt::ImpostaRigaNuova(GridRow& r) {
    r.setValue(u"Tipo"_s, QString());
    for (const char16_t* k : {u"Titolo", u"Categoria", u"Capitolo", u"Voce"})
        r.setValue(QString::fromUtf16(k), 0);
    for (const char16_t* k : {u"Nuovo", u"VarRes", u"FlResiduo", u"FlCtpCF"})
        r.setValue(QString::fromUtf16(k), false);
    // A registration date that cannot be parsed is skipped, and the row is created without one.
    if (const auto d = Date::parse(DataReg)) r.setValue(u"DataReg"_s, Date::toStored(*d));
    // A causal with both order flags starts the row on side "I", because FlMandato is tested
    // first. With neither flag the side is left for the user to choose.
    if (causale.FlMandato) {
        r.setValue(u"TipoImpAcc"_s, u"I"_s);
    } else if (causale.FlReversale) {
        r.setValue(u"TipoImpAcc"_s, u"A"_s);
    }
    // The side is locked only when exactly one of the two flags is set. With both set, rows of
    // either side are legitimate, so the cell has to stay open.
    if ((causale.FlMandato != causale.FlReversale) && Globale::Ente().FlSemplMR)
        r.setCellLocked(u"TipoImpAcc"_s, true);
    // A causal that moves residues but not the current year cannot create new items, so Nuovo
    // stays at the false set above.
    if (causale.FlMovRes && !causale.FlMovComp) r.setCellLocked(u"Nuovo"_s, true);
    // The year's only responsibility centre is the row's.
    if (Globale::Esercizio().GestCdR && ImpAcc.hasValueList(u"TabCdR"_s)) {
        QVector<QVariant> centri;
        // Null entries are ignored, so a list holding one blank line and one centre still counts
        // as having a single centre.
        for (const GridValueList::Item& i : ImpAcc.valueList(u"TabCdR"_s).items())
            if (!i.value.isNull()) centri << i.value;
        if (centri.size() == 1) r.setValue(u"CodCdR"_s, centri.first());
    }
}

// Refills the drop-down list for the current party. Without a party the list is emptied and false
// is returned, so entries of a previous party cannot be picked.
bool DocumentoPNFatt::CaricaListaCIG(bool ModoCUP) {
    GridValueList& lista = ImpAcc.valueList(ModoCUP ? u"CUP"_s : u"CIG"_s);
    if (CliFor == 0) {
        lista.clear();
        Seams::prompt().warning(u"Occorre selezionare l'anagrafica!"_s);
        return false;
    }
    const QVector<Globale::VoceCIG> voci = Globale::CaricaListaCIG(lista, CliFor, ModoCUP, &cn());
    // Only the CIG entries are kept, because ReazioneCella needs them to turn a chosen code into
    // its IdCIG. Loading the CUP list must not overwrite them.
    if (!ModoCUP) VociCIG = voci;
    return true;
}

// Carries a change in one detail cell over to the cells that depend on it. It is called after the
// value is stored, so it reads the row and not the typed text.
void DocumentoPNFatt::ReazioneCella(GridRow& r, const QString& k) {
    if (k == u"CIG") {
        const QString codice = r.value(k).toString().trimmed();
        for (const Globale::VoceCIG& v : VociCIG)
            if (v.Codice == codice) {
                r.setValue(u"IdCIG"_s, v.IdCIG);
                break;
            }
        return;
    }
    if (k == u"ImpegnatoAccertato") {
        // Amounts flow down only on new rows. Typing 500 on a new row sets DaLiquidareRegistrare
        // to 500 and, when the causal issues an order, DaPagareRiscuotere to 500 as well. On a row
        // tied to an existing item the three amounts are independent.
        if (!flag(r.value(u"Nuovo"_s))) return;
        const QVariant v = r.value(k);
        r.setValue(u"DaLiquidareRegistrare"_s, v);
        if (causale.FlMandato || causale.FlReversale) r.setValue(u"DaPagareRiscuotere"_s, v);
    } else if (k == u"VarRes") {
        // Under a causal that moves residues, ticking VarRes clears Nuovo, which also takes the
        // row out of the amount copying above. The two locks are released so that the cells can be
        // worked on again.
        if (causale.FlMovRes && flag(r.value(k))) {
            r.setValue(u"Nuovo"_s, false);
            r.setCellLocked(u"Nuovo"_s, false);
            r.setCellLocked(u"DaLiquidareRegistrare"_s, false);
        }
    } else if (k == u"Nuovo") {
        if (flag(r.value(u"Nuovo"_s)) && flag(r.value(u"VarRes"_s))) r.setCellDisabled(u"VarRes"_s, true);
    } else if (k == u"CodUPB") {
        // A budget unit brings its responsibility centre into an empty one.
        if (intero(r.value(k)) != 0 && Globale::Esercizio().GestCdR && intero(r.value(u"CodCdR"_s)) == 0) {
            db::Query q = cn().query(u"SELECT CodCdR FROM TabUPB WHERE Codice = ?"_s, {intero(r.value(k))});
            if (q.next() && !q.value(0).isNull() && q.integer(0) != 0) r.setValue(u"CodCdR"_s, q.integer(0));
        }
    } else if (k.compare(u"ImpAcc"_s, Qt::CaseInsensitive) == 0) {
        // Once the row has an item number, its kind and its Nuovo and VarRes flags describe that
        // item, so they are disabled. An empty or zero number leaves them as they were.
        if (!r.value(k).toString().trimmed().isEmpty() && intero(r.value(k)) != 0)
            for (const char16_t* c : {u"TipoImpAcc", u"Nuovo", u"VarRes"})
                r.setCellDisabled(QString::fromUtf16(c), true);
    }
}

// Decides from the row's present content whether a cell may enter edit. A column with no rule here
// is editable.
bool DocumentoPNFatt::CellaModificabile(const GridRow& r, const QString& k) const {
    auto testo = [&](const char16_t* c) {
        return r.hasCell(QString::fromUtf16(c)) ? r.value(QString::fromUtf16(c)).toString().trimmed()
                                                : QString();
    };
    // The kind can change only while no item description is present, since a chosen item belongs
    // to one side.
    if (k == u"TipoImpAcc") return testo(u"DesPdcF").isEmpty();
    if (k == u"DesPdcF") return intero(r.value(u"Capitolo"_s)) <= 0;
    if (k == u"DesPdcEP") return intero(r.value(u"Partita"_s)) <= 0;
    if (k == u"DesCliForPdG") return intero(r.value(u"CliForPdG"_s)) == 0;
    if (k == u"CodIVA")
        return !(GridBuffer::amountOf(r.value(u"DaLiquidareRegistrare"_s)).isZero() &&
                 !GridBuffer::amountOf(r.value(u"DaPagareRiscuotere"_s)).isZero());
    if (k == u"ImpegnatoAccertato") return flag(r.value(u"Nuovo"_s));
    // After the row has been tied to a registration number, the amount to settle can no longer be
    // edited in the cell.
    if (k == u"DaLiquidareRegistrare") return intero(r.value(u"NumRegPN"_s)) == 0;
    if (k == u"DaPagareRiscuotere") return causale.FlMandato || causale.FlReversale;
    return true;
}

// Adds a detail row from code. The insert handler normally numbers it; the test here covers a row
// that comes back without a number, so the caller gets a usable Riga in either case.
GridRow DocumentoPNFatt::NuovaRigaImpAcc() {
    GridRow r = ImpAcc.addRow(0);
    if (intero(r.value(u"Riga"_s)) == 0) r.setValue(u"Riga"_s, rigaSuccessiva_++);
    return r;
}

// --- the causal ---------------------------------------------------------------------------------

bool DocumentoPNFatt::EntePEW() {
    return Globale::Ente().CodCliente.trimmed().compare(u"PEW"_s, Qt::CaseInsensitive) == 0;
}

// The narrowed lists apply only to the PEW body and only when the causal issues one kind of order.
// Otherwise the choice depends on whether the causal moves residues.
QString DocumentoPNFatt::ListaTipoImpAcc() const {
    if (EntePEW()) {
        if (causale.FlMandato && !causale.FlReversale) return u"TipoImp"_s;
        if (causale.FlReversale && !causale.FlMandato) return u"TipoAcc"_s;
    }
    return causale.FlMovRes ? u"TipoImpAccRes"_s : u"TipoImpAcc"_s;
}

bool DocumentoPNFatt::RegistroFattureOfferto() const {
    const auto d = Date::parse(DataReg);
    // The limit date itself is included: 1 July 2014 gives true and 30 June 2014 gives false. An
    // empty or unreadable date also gives false. SplitPaymentOfferto works the same way with its
    // own date.
    return d && *d >= QDate(2014, 7, 1);
}

bool DocumentoPNFatt::SplitPaymentOfferto() const {
    const auto d = Date::parse(DataReg);
    return d && *d >= QDate(2017, 7, 1);
}

// Loads the causal named by CodCausale and applies its consequences. The previous causal and its
// two flags are cleared first, so an empty or unknown code ends as Applicata with a blank causal.
DocumentoPNFatt::EsitoCausale DocumentoPNFatt::ImpostaCausale() {
    causale = Causale();
    Bloccata = false;
    ContropartitaProposta = false;
    const QString codice = CodCausale.trimmed();
    if (!codice.isEmpty()) {
        db::Query q = cn().query(
            u"SELECT Codice, Descrizione, FlMovComp, FlMovRes, FlMandato, FlReversale, FlMovCassa, "
            u"MastroC, ContoC, PartitaC FROM TabCausali WHERE Codice = ?"_s,
            {codice});
        if (q.next()) {
            causale.Codice = q.value(0).toString();
            causale.Descrizione = q.value(1).toString();
            causale.FlMovComp = flag(q.value(2));
            causale.FlMovRes = flag(q.value(3));
            causale.FlMandato = flag(q.value(4));
            causale.FlReversale = flag(q.value(5));
            causale.FlMovCassa = flag(q.value(6));
            causale.MastroC = intero(q.value(7));
            causale.ContoC = intero(q.value(8));
            causale.PartitaC = intero(q.value(9));
        }
    }
    if (causale.Codice.isEmpty()) return EsitoCausale::Applicata;

    if (causale.FlMandato && causale.FlReversale && InterruttoreT2000()) {
        Seams::prompt().error(
            u"Attenzione, non è possibile gestire questo tipo di causale in presenza di esportazioni T2000!"_s);
        // The refusal comes before the account proposal and the template rows, so both are left
        // untouched. The causale field, however, already holds the refused causal when the caller
        // receives this result.
        return EsitoCausale::Rifiutata;
    }

    // The causal's account is proposed only when all three parts of the first counterpart are
    // zero, so an account already chosen is not replaced. It must also exist in the chart.
    // ContropartitaProposta tells the caller that the values came from here.
    if (MastroEP[0] == 0 && ContoEP[0] == 0 && PartitaEP[0] == 0) {
        claPdcEP pdc;
        if (pdc.Cerca(causale.MastroC, causale.ContoC, causale.PartitaC, &cn()) ==
            claPdcEP::EsitoCerca::Trovato) {
            MastroEP[0] = causale.MastroC;
            ContoEP[0] = causale.ContoC;
            PartitaEP[0] = causale.PartitaC;
            ContropartitaProposta = true;
        }
    }

    const auto d = Date::parse(DataReg);
    if (d && d->year() == Globale::Run().AnnoCorrente) {
        Bloccata = true;
        // The template goes only into an empty detail, so applying the causal a second time does
        // not double the rows.
        if (ImpAcc.topRowCount() == 0) inserisciModelloCausale();
    }
    return EsitoCausale::Applicata;
}

// Fills the detail with the rows stored for the causal, after asking the user. A causal without
// template rows asks nothing.
void DocumentoPNFatt::inserisciModelloCausale() {
    db::Query q = cn().query(
        u"SELECT TipoIA, flNuovo, Importo, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, "
        u"Mastro, Conto, Partita, CodSep, Descrizione FROM TabCausaliRighe WHERE Codice = ? ORDER BY Riga"_s,
        {causale.Codice});
    QVector<QVariantList> righe;
    while (q.next()) {
        QVariantList v;
        // 15 is the number of columns in the SELECT. The indexes used further down, from v[0] for
        // TipoIA to v[14] for Descrizione, depend on that column order, so a column inserted in
        // the middle shifts them all.
        for (int i = 0; i < 15; ++i) v << q.value(i);
        righe << v;
    }
    if (righe.isEmpty()) return;
    if (!Seams::prompt().yes(
            u"Vuoi inserire il dettaglio impegni e accertamenti previsto per questa causale?"_s))
        return;
    // The entry's description is replaced only after the user has agreed to the template.
    Descrizione = causale.Codice.isEmpty() ? QString() : causale.Descrizione;
    for (const QVariantList& v : righe) {
        GridRow r = NuovaRigaImpAcc();
        r.setValue(u"FlPdG"_s, false);
        r.setValue(u"TipoImpAcc"_s, v[0].toString());
        // Nuovo must be set before the amount is written. The write raises events, and
        // ReazioneCella copies the amount to the other columns only when the row is already marked
        // as new.
        r.setValue(u"Nuovo"_s, flag(v[1]));
        (void)r.write(u"ImpegnatoAccertato"_s,
                      v[2].isNull() ? QVariant(Amount()) : QVariant(GridBuffer::amountOf(v[2])),
                      GridWrite::WithEvents);
        claPdcF pdcf;
        if (pdcf.Cerca(v[3].toString(), intero(v[4]), intero(v[5]), intero(v[6]), intero(v[7]), &cn()) ==
            claPdcF::EsitoCerca::Trovato) {
            ImpostaCapitolo(r, pdcf);
        }
        const char16_t* copiati[] = {u"CodCdR", u"CodUPB", u"Mastro", u"Conto", u"Partita", u"CodSep"};
        // These positions pair with the names in copiati one by one. The values are written after
        // ImpostaCapitolo, so a non-null value in the template prevails over whatever the item
        // brought in, while a null leaves the cell as it is.
        const int indici[] = {8, 9, 10, 11, 12, 13};
        for (int i = 0; i < 6; ++i)
            if (!v[indici[i]].isNull()) r.setValue(QString::fromUtf16(copiati[i]), v[indici[i]]);
        r.setValue(u"Descrizione"_s, v[14].isNull() ? QString() : v[14].toString());
        (void)ImpAcc.updateRow(r);
    }
}

// Proposes the last date used if it falls in the working year, otherwise today on the same
// condition. When working on 2023 with a last date in 2022 and today in 2024, it returns an empty
// string and the user has to type one.
QString DocumentoPNFatt::DataRegProposta() const {
    const int anno = Globale::Run().AnnoCorrente;
    if (DataRegUltima.isValid() && DataRegUltima.year() == anno) return Date::format(DataRegUltima);
    const QDate oggi = Seams::clock().today();
    if (oggi.year() == anno) return Date::format(oggi);
    return {};
}

// Validates the text in place. A rejected date is cleared from testo, so the caller must show the
// changed text again. Blank input returns false without a message.
bool DocumentoPNFatt::ControllaDataReg(QString& testo) {
    if (testo.trimmed().isEmpty()) return false;
    const QString m =
        Globale::ControllaData(testo, u"La data di registrazione"_s, Globale::Run().AnnoCorrente);
    if (!m.isEmpty()) {
        Seams::prompt().warning(m.trimmed());
        testo.clear();
        return false;
    }
    if (Globale::Ente().FlDataRegMR) {
        // The dereference relies on ControllaData having accepted the text as a readable date, so
        // this step cannot be moved above that check.
        const QDate d = *Date::parse(testo);
        const struct {
            bool attivo;
            TipoOrdine tipo;
            QString messaggio;
        } ordini[] = {
            {causale.FlMandato, TipoOrdine::Mandato,
             u"La data è inferiore a quella dell'ultimo Mandato inserito!"_s},
            {causale.FlReversale, TipoOrdine::Reversale,
             u"La data è inferiore a quella dell'ultima Reversale inserita!"_s},
        };
        for (const auto& o : ordini) {
            if (!o.attivo) continue;
            std::unique_ptr<claOrdine> ordine;
            if (o.tipo == TipoOrdine::Mandato)
                ordine = std::make_unique<claMandato>();
            else
                ordine = std::make_unique<claReversale>();
            const std::optional<QDate> ultima = ordine->MaxDataReg(0);
            // A date before the latest order is a warning, not a refusal. If the latest order is
            // dated 10 March, 10 March passes silently and 9 March asks; OK keeps it and Cancel
            // clears the text. A causal with both flags can ask twice.
            if (ultima && ultima->isValid() && d < *ultima &&
                Seams::prompt().message(o.messaggio, Buttons::OkCancel, Icon::Warning) == Answer::Cancel) {
                testo.clear();
                return false;
            }
        }
    }
    return true;
}

// --- VAT register and invoice register ----------------------------------------------------------

DocumentoPNFatt::ProposteIVA DocumentoPNFatt::ImpostaRegistroIVA(int registro, const QString& flagCF) {
    ProposteIVA p;
    // Only a customer ("C") or supplier ("F") register leads to an invoice. If its last protocol
    // is 41, the proposal is 42 together with the date of the last one.
    if (flagCF == u"C" || flagCF == u"F") {
        p.fattura = true;
        claIvaReg reg(&cn());
        const int anno = Globale::Run().AnnoCorrente;
        p.NumProt = reg.LastNumProt(anno, registro) + 1;
        p.DataProt = reg.LastDataProt(anno, registro);
        return p;
    }
    // Any other flag counts as no register chosen. That matters only for a body that manages VAT,
    // so with GestIVA at "N" an empty proposal is returned without a message.
    if (Globale::Ente().GestIVA != u"N") {
        Seams::prompt().info(u"Attenzione, il registro IVA è obbligatorio!"_s);
        p.registroMancante = true;
    }
    return p;
}

std::optional<int> DocumentoPNFatt::ProponiNumRegFat() {
    // The number is proposed once. While the flag stays set, later calls return nothing, so a
    // number the user has changed is not overwritten by a new proposal.
    if (flNumRegFatProposto) return std::nullopt;
    claImpegno imp;
    flNumRegFatProposto = true;
    return imp.MaxNumRegFat(Globale::Run().AnnoCorrente) + 1;
}

// --- party --------------------------------------------------------------------------------------

void DocumentoPNFatt::PrendiCliFor(int codice) {
    claCliFor cf;
    // An unknown code leaves the current party as it was.
    if (cf.Cerca(codice, &cn()) != claCliFor::EsitoCerca::Trovato) return;
    CliFor = cf.Codice;
    RagSocCliFor = cf.RagSocExt;
    // With a listener attached, the follow-up of the change is left to it. Without one, the
    // party's data are applied directly, so the document works the same when no window is present.
    if (TestataCambiata)
        TestataCambiata(u"CliFor"_s);
    else
        (void)ImpostaAnagrafica();
}

DocumentoPNFatt::DatiAnagrafica DocumentoPNFatt::ImpostaAnagrafica() {
    DatiAnagrafica a;
    if (CliFor == 0) return a;
    claCliFor cf;
    if (cf.Cerca(CliFor, &cn()) != claCliFor::EsitoCerca::Trovato) return a;
    a.trovato = true;
    a.RagSoc = cf.RagSoc;
    // The party's own account is used only if no part of the account is filled in. contoPreso
    // reports this, and ImpostaContoAnagrafica then reloads the account flags so that they match
    // the new codes.
    if (MastroCF == 0 && ContoCF == 0 && PartitaCF == 0) {
        MastroCF = cf.Mastro;
        ContoCF = cf.Conto;
        PartitaCF = cf.Partita;
        a.contoPreso = true;
        (void)ImpostaContoAnagrafica();
    }
    // Tax and contribution data are passed on only for a professional. For other parties those
    // fields keep their initial values.
    a.FlProfessionista = cf.FlProfessionista;
    if (a.FlProfessionista) {
        a.Tributo = cf.Tributo;
        a.CollProf = cf.CollProf;
        a.Ritenuta = cf.Ritenuta;
        a.CassaPrevidenza = cf.CassaPrevidenza;
        a.INPS = cf.INPS;
        a.IVA = cf.IVA;
    }
    return a;
}

// Reloads the flags of the party account from the chart. They are cleared first, so an incomplete
// or unknown account leaves no flags of the previous one behind. The description is optional
// output, written only on success.
bool DocumentoPNFatt::ImpostaContoAnagrafica(QString* descrizione) {
    FlagCFConto.clear();
    FlMovResConto = false;
    if (MastroCF == 0 || ContoCF == 0 || PartitaCF == 0) return false;
    claPdcEP pdc;
    if (pdc.Cerca(MastroCF, ContoCF, PartitaCF, &cn()) != claPdcEP::EsitoCerca::Trovato) return false;
    FlagCFConto = pdc.FlagCF;
    FlMovResConto = pdc.FlMovRes;
    if (descrizione) *descrizione = pdc.DescrizioneExt;
    return true;
}

// Judges the account by FlagCFConto and FlMovResConto, so ImpostaContoAnagrafica has to run before
// it. A "C" or "F" account passes silently, one flagged only for residues needs a confirmation,
// and one with neither is refused. Refusal zeroes the account.
bool DocumentoPNFatt::ControllaContoAnagrafica() {
    const bool anagrafico = FlagCFConto == u"C" || FlagCFConto == u"F";
    if (!anagrafico && !FlMovResConto) {
        Seams::prompt().warning(
            u"Attenzione, il conto selezionato non è un conto anagrafico o un conto di residuo patrimoniale!"_s);
        MastroCF = ContoCF = PartitaCF = 0;
        FlagCFConto.clear();
        return false;
    }
    if (!anagrafico &&
        !Seams::prompt().yes(u"Attenzione, il conto selezionato non è un conto anagrafico: confermi?"_s)) {
        MastroCF = ContoCF = PartitaCF = 0;
        FlagCFConto.clear();
        FlMovResConto = false;
        return false;
    }
    return true;
}

// An empty result means that the account is incomplete, the service is unavailable or no balance
// was returned, which is different from a balance of zero. The sign is debit minus credit: 300 in
// Dare and 500 in Avere give -200.
std::optional<Amount> DocumentoPNFatt::CalcolaSaldoConto() {
    if (MastroCF == 0 || ContoCF == 0 || PartitaCF == 0) return std::nullopt;
    ServiziBilanci* bilanci = Servizi::di<ServiziBilanci>();
    if (!bilanci) return std::nullopt;
    // The balance is narrowed to the current party only for an account with a customer or supplier
    // flag; for the others 0 is passed instead.
    const int cliFor = FlagCFConto.isEmpty() ? 0 : CliFor;
    const auto s =
        bilanci->SaldoConto(MastroCF, ContoCF, PartitaCF, Globale::Run().AnnoCorrente, {}, {}, {}, cliFor);
    if (!s) return std::nullopt;
    return s->Dare - s->Avere;
}

// --- order data ---------------------------------------------------------------------------------

DocumentoPNFatt::QueryTipiPag DocumentoPNFatt::QueryTipiPagamentoIniziale() {
    // Lists the payment types that have no FlagOI. ImpostaContropartita supplies the complementary
    // query when the counterpart account calls for it.
    return {u"SELECT * FROM TabTipPag WHERE (FlagOI IS NULL OR FlagOI = '') ORDER BY Codice"_s, {}};
}

// With both switches on, the two sets are appended, T2000 first, giving seven entries. "A carico
// Ente" then appears twice, as 026 and as 2, so a selection must be recognised by its code and not
// by its label.
QVector<std::pair<QString, QString>> DocumentoPNFatt::CodiciBollo(bool t2000, bool oi) {
    QVector<std::pair<QString, QString>> c;
    if (t2000)
        c << std::pair{u"Esente da Bollo"_s, u"025"_s} << std::pair{u"A carico Cliente"_s, u"001"_s}
          << std::pair{u"A carico Ente"_s, u"026"_s} << std::pair{u"A carico Tesoriere"_s, u"027"_s};
    if (oi)
        c << std::pair{u"Esente"_s, u"1"_s} << std::pair{u"A carico Ente"_s, u"2"_s}
          << std::pair{u"A carico Cliente/Fornitore"_s, u"3"_s};
    return c;
}

// Built like CodiciBollo, but the codes are not interchangeable with it: "3" here is the supplier
// alone, there it is customer or supplier. With both switches on, "Esente" appears as 075 and as
// 1.
QVector<std::pair<QString, QString>> DocumentoPNFatt::CodiciSpese(bool t2000, bool oi) {
    QVector<std::pair<QString, QString>> c;
    if (t2000)
        c << std::pair{u"A Carico Cliente"_s, u"070"_s} << std::pair{u"Esente"_s, u"075"_s}
          << std::pair{u"A carico Ente"_s, u"077"_s};
    if (oi)
        c << std::pair{u"Esente"_s, u"1"_s} << std::pair{u"A carico Ente"_s, u"2"_s}
          << std::pair{u"A carico Fornitore"_s, u"3"_s};
    return c;
}

void DocumentoPNFatt::LeggiEsenzioni() {
    BolloEsente = SpeseEsente = Esenzione();
    claAbilitazioni& abil = Globale::Abilitazioni();
    (void)abil.LeggiParametro(u"OI"_s, nullptr, true);
    // LeggiParametro leaves its text in the shared Note field, so it is copied at once, before
    // another read can replace it. The presence of a tag is enough to activate an exemption; its
    // text may be empty.
    const QString nota = abil.Note;
    QString v;
    if (Condivisa::LeggiTag(nota, u"BolloEsente"_s, v)) BolloEsente = {true, v.trimmed()};
    v.clear();
    if (Condivisa::LeggiTag(nota, u"SpeseEsente"_s, v)) SpeseEsente = {true, v.trimmed()};
}

// Returns the payment type query to load after a counterpart account changes. An empty result
// means that the current list can stay, whatever the reason: index outside 0 and 1, no account, OI
// switched off, or an account without an OI entry.
std::optional<DocumentoPNFatt::QueryTipiPag> DocumentoPNFatt::ImpostaContropartita(int indice) {
    if (indice < 0 || indice > 1 || PartitaEP[indice] == 0) return std::nullopt;
    claAbilitazioni& abil = Globale::Abilitazioni();
    if (!abil.OI()) return std::nullopt;
    const QString conto = QString::number(MastroEP[indice]) + u'.' + QString::number(ContoEP[indice]) + u'.' +
                          QString::number(PartitaEP[indice]);
    if (abil.OI_PdcEP(conto).isEmpty()) return std::nullopt;
    // For a cash movement the side depends on the position: the first account selects "M" and the
    // second "R". FlMandato gives "M" for both.
    const bool mandato = causale.FlMandato || (causale.FlMovCassa && indice == 0);
    QueryTipiPag q{
        u"SELECT * FROM TabTipPag WHERE (FlagOI IS NOT NULL AND FlagOI <> '') "
        u"AND (CodMR = 'T' OR CodMR = ?) ORDER BY Codice"_s,
        {mandato ? u"M"_s : u"R"_s}};
    // The last query is remembered so that choosing another account with the same outcome does not
    // reload the list.
    if (UltimaQueryTipiPag && *UltimaQueryTipiPag == q) return std::nullopt;
    UltimaQueryTipiPag = q;
    return q;
}

// Works out which fields the payment type shows and which defaults it proposes, without changing
// the document. The exemptions must have been read by LeggiEsenzioni beforehand, otherwise they
// count as inactive.
DocumentoPNFatt::EffettiTipoPagamento DocumentoPNFatt::ImpostaTipoPagamento(const QString& FlagOI) const {
    EffettiTipoPagamento e;
    const QString f = FlagOI.trimmed();
    if (f == u"PP") {
        e.mostraOI = true;
        e.didascaliaOI = u"CCP"_s;
        e.lunghezzaOI = 15;
    } else if (f == u"DD") {
        e.mostraOI = true;
        e.didascaliaOI = u"Rif.Doc."_s;
        e.lunghezzaOI = 30;
    } else if (f == u"SE") {
        e.mostraStipendio = true;
    }
    if (f == u"RE" || f == u"PR") {
        e.provvisorio = true;
        e.primoBollo = true;
    }
    if (!f.isEmpty()) {
        if (BolloEsente.attiva) {
            e.primoBollo = true;
            if (!BolloEsente.testo.isEmpty()) e.nota = BolloEsente.testo;
        }
        if (SpeseEsente.attiva) {
            e.primaSpesa = true;
            // With both exemptions active and both carrying a text, this one replaces the stamp
            // duty note, because there is a single note field.
            if (!SpeseEsente.testo.isEmpty()) e.nota = SpeseEsente.testo;
        }
    }
    return e;
}

// --- the detail ---------------------------------------------------------------------------------

void DocumentoPNFatt::DuplicaRegistrazione() {
    for (GridRow r : ImpAcc.topRows())
        r.setValue(u"Descrizione"_s, r.value(u"Descrizione"_s).toString() + u' ');
    // The duplicate starts without a party. Until one is chosen, ImpostaAnagrafica returns empty
    // data and CaricaListaCIG warns.
    CliFor = 0;
}

// --- the amount calculator ----------------------------------------------------------------------

namespace {

const Amount kCento = Amount::fromUnits(100);

Amount cent(Amount a) {
    // Rounds to cents with halves going away from zero: 12.345 becomes 12.35 and -12.345 becomes
    // -12.35.
    return Arrotondamenti::MezzoLontanoDaZero(a, 2);
}

// amount x rate / (100 + rate) or / 100, in four decimals.
Amount quota(Amount a, Amount num, Amount den) {
    return a.mulDiv(num, den, Rounding::HalfAwayFromZero);
}

}  // namespace

// Clears the computed totals only. Rates, contributions, TotNS and the withholding fields stay,
// because CalcolaImporti reads them as input.
void DocumentoPNFatt::AzzeraTotali() {
    Tot.TotImp = Tot.TotIVA = Tot.TotDoc = Amount();
    Tot.TotLiquidato = Tot.TotRegistrato = Tot.TotPagare = Tot.TotRiscuotere = Amount();
    Tot.ImportoRigheIVA = Tot.TotIVASP = Tot.SaldoCassa = Tot.SaldoBis = Amount();
    Tot.Mostrati = false;
}

// Recomputes all of Tot from the detail and the header. It returns false when there are too many
// VAT codes, when an amount overflows, or when the user asks to go back and correct; the ask
// argument only enables that last question, used on saving.
bool DocumentoPNFatt::CalcolaImporti(bool ask) {
    SchedaDaSelezionare = -1;
    Totali& t = Tot;
    // What the fields held before the run (the typed totals and contributions).
    const Amount totImpDigitato = t.TotImp, totIVADigitato = t.TotIVA;
    // This must follow the two copies above. AzzeraTotali wipes the fields, and step 5 needs the
    // figures typed by the user.
    AzzeraTotali();
    CodiciIVA.clear();
    t.MostraCrea = t.MovAnaEPBloccato = t.CliForBloccato = false;
    t.OrdineAbilitato = true;
    // Amount arithmetic can throw on overflow anywhere below. If that happens before step 6,
    // Mostrati is still false, so half-computed totals are not flagged as ready to show.
    try {
        // 2. The detail (not for a cash movement).
        if (!causale.FlMovCassa) {
            const QVector<GridRow> righe = ImpAcc.topRows();
            t.CliForBloccato = !righe.isEmpty() && CliFor != 0;
            // Maps each code to its position in CodiciIVA, so codes keep the order in which they
            // first appear. Keys are trimmed: rows of 100 under "22" and 50 under "22 " share one
            // base of 150.
            QHash<QString, int> posizione;
            for (const GridRow& r : righe) {
                const Amount liq = GridBuffer::amountOf(r.value(u"DaLiquidareRegistrare"_s));
                const Amount pag = GridBuffer::amountOf(r.value(u"DaPagareRiscuotere"_s));
                if (t.FlIVA) {
                    // The untrimmed text is kept because two blanks are a value of their own: such
                    // a row counts in ImportoRigheIVA, while a truly empty code counts there only
                    // if FlIva is set.
                    const QString grezzo = r.value(u"CodIVA"_s).toString();
                    const QString codice = grezzo.trimmed();
                    if (!codice.isEmpty()) {
                        auto it = posizione.find(codice);
                        if (it == posizione.end()) {
                            // The limit is tested only when a new code turns up, so many rows
                            // under few codes are fine. The totals are cleared before leaving, so
                            // no partial sum remains.
                            if (CodiciIVA.size() >= kMaxCodiciIVA) {
                                Seams::prompt().warning(
                                    u"Attenzione, il documento contiene più di %1 codici IVA diversi: "
                                    u"il calcolo degli importi non è possibile."_s.arg(kMaxCodiciIVA));
                                AzzeraTotali();
                                CodiciIVA.clear();
                                return false;
                            }
                            it = posizione.insert(codice, int(CodiciIVA.size()));
                            CodiciIVA.push_back({codice, {}, {}, {}, {}, {}, {}});
                        }
                        CodiciIVA[*it].Base += liq;
                    } else if (grezzo == u"  " || flag(r.value(u"FlIva"_s))) {
                        t.ImportoRigheIVA += liq;
                    }
                }
                if (r.value(u"TipoImpAcc"_s).toString() == u"A") {
                    t.TotRegistrato += liq;
                    t.TotRiscuotere += pag;
                } else if (r.value(u"TipoImpAcc"_s).toString() == u"I") {
                    t.TotLiquidato += liq;
                    t.TotPagare += pag;
                }
                // One row that is not new is enough to block the field for the whole document.
                if (!flag(r.value(u"Nuovo"_s))) t.MovAnaEPBloccato = true;
            }
            // 3. The order amounts.
            if (causale.FlMandato && causale.FlReversale) {
                // A causal that issues both orders keeps two separate balances, without netting
                // them and without disabling the order.
                t.SaldoCassa = t.TotPagare;
                t.SaldoBis = t.TotRiscuotere;
            } else if (causale.FlMandato) {
                // A single order is for the net amount. Paying 1000 and collecting 200 gives 800;
                // paying 100 and collecting 200 gives -100, which disables the order. A net of
                // zero leaves it enabled.
                t.SaldoCassa = t.TotPagare - t.TotRiscuotere;
                t.OrdineAbilitato = t.SaldoCassa.sign() >= 0;
            } else if (causale.FlReversale) {
                t.SaldoCassa = t.TotRiscuotere - t.TotPagare;
                t.OrdineAbilitato = t.SaldoCassa.sign() >= 0;
            }
        }

        Amount T, V, D;
        const bool gestIVA = Globale::Ente().GestIVA != u"N";
        if (t.FlIVA) {
            // 4. Each VAT code, read once per run.
            for (TotaleCodiceIVA& c : CodiciIVA) {
                CalcoloIVA::Codice codice;
                const CodiceIVALetto letto = CodiceIVA(c.CodIVA);
                codice.Tipo = letto.Tipo;
                codice.Aliquota = letto.Aliquota;
                codice.Indetraibile = letto.Indetraibile;
                const bool normale = codice.Tipo == u"N" || codice.Tipo == u"P";
                if (normale) c.Aliquota = codice.Aliquota;
                const ImpostaIVA i =
                    CalcoloIVA::Calcola(CalcoloIVA::Regola::Calcolatore, codice, c.Base, gestIVA);
                c.Imponibile = i.Imponibile;
                c.Imposta = i.Imposta;
                c.ImpostaSP = i.ImpostaSP;
                c.Indetraibile = i.Indetraibile;
                T += c.Imponibile;
                // The non-deductible part is added to the tax, so that taxable amount plus V
                // covers the full cost. The split payment tax is summed apart and does not enter
                // V.
                V += c.Imposta + c.Indetraibile;
                t.TotIVASP += c.ImpostaSP;
            }
            // The document total is fixed before the contributions are taken out of T, so
            // separating them does not change it.
            D = T + V;
            if (!t.Minimi) {
                Amount C, P;
                if (t.PercCassaPrevidenza.sign() > 0) {
                    // Here T already contains the contribution, so it is extracted and not added.
                    // With T at 1040, no TotNS and a rate of 4, the share is 1040 x 4 / 104 = 40
                    // and T drops to 1000. The INPS step then works on the reduced T, so the order
                    // of the two matters.
                    C = cent(quota(T - t.TotNS, t.PercCassaPrevidenza, kCento + t.PercCassaPrevidenza));
                    T = T - C;
                }
                if (t.PercINPS.sign() > 0) {
                    P = cent(quota(T - t.TotNS, t.PercINPS, kCento + t.PercINPS));
                    T = T - P;
                }
                t.ImpCassaPrevidenza = C;
                t.ImpINPS = P;
            }
        } else {
            // 5. Without VAT registration.
            if (t.FlRitenuta) {
                T = totImpDigitato;
                // A contribution is computed only if its field is zero and NoAuto is off;
                // otherwise the present figure stands. Each step builds on the previous: T 1000
                // with INPS at 4% gives 40, the fund at 4% of 1040 gives 41.60, and VAT at 22% of
                // 1081.60 gives 237.95. The document total is then 1319.55.
                if (t.ImpINPS.isZero() && t.PercINPS.sign() > 0 && !t.NoAuto)
                    t.ImpINPS = cent(quota(T, t.PercINPS, kCento));
                if (t.ImpCassaPrevidenza.isZero() && t.PercCassaPrevidenza.sign() > 0 && !t.NoAuto)
                    t.ImpCassaPrevidenza = cent(quota(T + t.ImpINPS, t.PercCassaPrevidenza, kCento));
                if (!t.PercIVA.isZero() && !t.NoAuto)
                    V = cent(quota(T + t.ImpCassaPrevidenza + t.ImpINPS, t.PercIVA, kCento));
                else
                    V = totIVADigitato;
                D = T + V + t.ImpCassaPrevidenza + t.TotNS + t.ImpINPS;
            } else if (!t.IDFatturaPA.trimmed().isEmpty()) {
                // For an electronic invoice the total is given and the taxable amount is derived:
                // a total of 1220 with a typed VAT of 220 gives 1000.
                D = t.TotDocFPA;
                V = totIVADigitato;
                T = D - V;
            } else {
                V = totIVADigitato;
            }
            // Creating rows from the total is offered only where CreaDettaglioDaTotale would
            // accept it: there is a total and the detail is still empty.
            t.MostraCrea = !D.isZero() && ImpAcc.topRowCount() == 0;
        }
        // 6. The totals shown.
        t.TotImp = T;
        t.TotIVA = V;
        t.TotDoc = D;
        t.Mostrati = true;

        // Without withholding, the function ends here and the withholding fields keep their
        // earlier contents.
        if (!t.FlRitenuta) return true;
        // 7. The withholding base.
        Amount B;
        if (t.NoAuto) {
            // In manual mode the typed base is used as it is, and the withholding amount below is
            // not recalculated either.
            B = t.TotImpRA;
        } else if ((!t.SpeseAnalitiche.isZero() || !T.isZero() || !t.TotNS.isZero()) && !t.Minimi) {
            // With VAT registration T still includes TotNS, so it is taken off; in step 5 TotNS
            // was kept outside T. With T 1000, INPS 40, TotNS 50 and expenses 100, the base is 890
            // in the first case and 940 in the second.
            B = t.FlIVA ? T + t.ImpINPS - t.TotNS - t.SpeseAnalitiche : T + t.ImpINPS - t.SpeseAnalitiche;
        }
        // 8. The withholding.
        if (!t.NoAuto)
            t.TotRA = (t.PercRitenuta.sign() > 0 && !B.isZero()) ? cent(quota(B, t.PercRitenuta, kCento))
                                                                 : Amount();
        t.TotImpRA = B;
        // 9. The question of the save.
        if (ask && !B.isZero() && t.TotRA.isZero() &&
            Seams::prompt().message(u"Attenzione, il totale della ritenuta d'acconto (zero) non corrisponde "
                                    u"all'imponibile calcolato! Vuoi correggere?"_s,
                                    Buttons::YesNo, Icon::Warning) == Answer::Yes) {
            // Tells the caller which tab to open. The value returns to -1 at the start of each
            // run, so an old request does not linger.
            SchedaDaSelezionare = 1;
            return false;
        }
        return true;
    } catch (const AmountOverflow& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}

// Turns the header totals into detail rows. It refuses if rows exist, since it would add the same
// amounts again. The totals are recomputed first with the question switched off, because nothing
// is being saved.
void DocumentoPNFatt::CreaDettaglioDaTotale() {
    if (ImpAcc.topRowCount() > 0) {
        Seams::prompt().info(u"Attenzione, la registrazione contiene già un dettaglio!"_s);
        return;
    }
    (void)CalcolaImporti(false);
    // Each row as if typed: its defaults, then the amount with its reactions.
    auto riga = [&](const QString& tipo, const Amount& importo) {
        GridRow r = NuovaRigaImpAcc();
        r.setValue(u"TipoImpAcc"_s, tipo);
        // The flag has to precede the amount, because the event raised by the write fills the
        // other amount columns only on a new row.
        r.setValue(u"Nuovo"_s, true);
        (void)r.write(u"ImpegnatoAccertato"_s, importo, GridWrite::WithEvents);
        return r;
    };
    GridRow principale = riga(u"I"_s, Tot.TotDoc);
    (void)ImpAcc.updateRow(principale);
    // Without an order there is nothing to withhold from a payment, so the single row for the
    // document total is enough.
    if (!(causale.FlMandato || causale.FlReversale)) return;
    const struct {
        const Amount& importo;
        QString descrizione;
        bool ra;
    } ritenute[] = {{Tot.TotRA, u"Ritenuta Erariale"_s, true},
                    {Tot.TotAddReg, u"Addizionale Regionale"_s, false},
                    {Tot.TotAddCom, u"Addizionale Comunale"_s, false}};
    // Each non-zero withholding becomes a row on side "A". With a payment order, a total of 1220
    // and a withholding of 200, CalcolaImporti then nets the two rows to 1020 to be paid.
    for (const auto& x : ritenute) {
        if (x.importo.isZero()) continue;
        GridRow r = riga(u"A"_s, x.importo);
        r.setValue(u"Descrizione"_s, x.descrizione);
        if (x.ra) r.setMark(u"ImpegnatoAccertato"_s, u"Tipo"_s, u"RA"_s);
        // If no withholding item is configured, the row is still created with its amount and
        // description, and the item is left for the user to choose.
        if (!ContoRitenuta.Tipo.isEmpty()) {
            ImpostaCapitolo(r, ContoRitenuta);
            // The cost account that comes with the item, as when the item is picked.
            ImpostaContiDaPdcF(r);
        }
        (void)ImpAcc.updateRow(r);
    }
}
