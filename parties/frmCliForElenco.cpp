// The subject list of the registry window (tab "Ricerca"): its query and filters,
// its loading and caption, its layout, its events and its export.

#include "body/claEnte.h"
#include "common/db/Catalogo.h"
#include "common/excel/Esportazione.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/FiltriInput.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/Grid.h"
#include "parties/frmCliFor.h"
#include "parties/ucoCatCF.h"
#include "shell/claAbilitazioni.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A name pattern: the text anywhere in the column, its wildcards taken literally.
QString contiene(const QString& testo) {
    // The text is escaped for LIKE here, so a condition that binds this value must end with
    // Dialect::likeEscape(), as the two in ComponiQueryElenco do. An empty text would give "%%",
    // which matches every non-null value; the callers test for empty first.
    return u'%' + Dialect::likeLiteral(testo) + u'%';
}

// The columns the list shows outside the in-house mode, in their order of display
// (their positions kept in their tags).
QVector<GridColumn> colonneElenco(bool categorie, bool soci) {
    // The position goes into the tag and is not the index in the vector: Codice and
    // CodiceIscrizione share position 0, so from there on the tag is one less than the index.
    auto col = [](const char* k, const QString& caption, int width, int pos) {
        GridColumn c(QString::fromLatin1(k), caption, width);
        c.tag = pos;
        return c;
    };
    QVector<GridColumn> c{
        col("Codice", u"Cod."_s, 8, 0),
        col("CodiceIscrizione", u"Cod.Iscr."_s, 10, 0),
        col("Categoria", u"Cat."_s, 5, 1),
        col("Progressivo", u"Progr."_s, 8, 2).alignment(Qt::AlignLeft | Qt::AlignVCenter),
        col("RagSoc", u"Ragione Sociale"_s, 30, 3),
        col("Presso", u"Presso"_s, 30, 4),
        col("Indirizzo", u"Indirizzo"_s, 30, 5),
        col("Localita", u"Località"_s, 30, 6),
        col("Cap", u"Cap"_s, 6, 7).alignment(Qt::AlignCenter),
        col("Provincia", u"Prov."_s, 6, 8).alignment(Qt::AlignCenter),
        col("Telefono", u"Telefono"_s, 20, 9),
        col("Cellulare", u"Cellulare"_s, 20, 10),
        col("Fax", u"Fax"_s, 20, 11),
        col("email", u"E-Mail"_s, 30, 12),
        col("PEC", u"Pec"_s, 30, 13),
        col("PIVA", u"Partita IVA"_s, 15, 14),
        col("CodFisc", u"Codice Fiscale"_s, 15, 15),
        col("CodSocio", u"Qualifica Socio"_s, 12, 16).hide(!soci),
        col("DataIscrizione", u"Data Iscr."_s, 12, 17).data().hide(!soci),
        col("DataCancellazione", u"Data Canc."_s, 12, 18).data().hide(!soci),
    };
    // These are vector indexes, not tags: 13 is email (tag 12), 14 is PEC and 17 is CodSocio. A
    // column inserted above shifts them all. The appearance "Blu" is registered by
    // ImpostaGrigliaElenco.
    c[13].appearanceName = c[14].appearanceName = u"Blu"_s;
    if (soci) c[17].valueListKey = u"CodSocio"_s;
    // With categories the list shows category and progressive, else the code.
    c[0].hidden = categorie;
    c[2].hidden = c[3].hidden = !categorie;
    return c;
}

}  // namespace

// Builds the list's query in separate clauses, shared by CaricaGriglia and EsportaElenco so that
// the export follows the same filters as the screen. The values are bound by position: each "?"
// added to the where clause needs its value appended to valori in the same order. The marca text
// is put on both sides of the table name, in the from clause only.
frmCliFor::ClausoleElenco frmCliFor::ComponiQueryElenco(const QString& marca) const {
    const Dialect& d = Globale::ConnessioneEnte().dialect();
    const QString simile = d.likeNoCase(u"RagSoc"_s, u"?"_s) + Dialect::likeEscape();
    ClausoleElenco q;
    q.select = u"SELECT CliFor.*, NULL AS DataScadenza, NULL AS DataInizio, NULL AS GGScadenza"_s;
    q.from = u"FROM "_s + marca + u"CliFor"_s + marca;
    // An always-true start, so that each filter below can simply append its own " AND ...".
    q.where = u"WHERE 1=1"_s;
    q.order = u"ORDER BY RagSoc"_s;
    // The order matters: the value for simile goes in first, then FiltroRagSocLocalita receives
    // the same list for its own values, and its text follows in the clause. The parentheses keep
    // both parts together as one condition against the other filters.
    auto nome = [&](const QString& testo) {
        q.where += u" AND ("_s + simile;
        q.valori << contiene(testo);
        q.where += FiltroRagSocLocalita(testo, q.valori) + u')';
    };
    // A search text in ricerca_ takes the place of the name, category and fiscal code fields and
    // of flEP. The filters after this block apply in both cases.
    if (!ricerca_.isEmpty()) {
        const QString progressivo = ricerca_.mid(2);
        bool numero = false;
        const qint64 codice = ricerca_.toLongLong(&numero);
        // "1250" looks for the subject with code 1250. Digits too long for 64 bits leave numero
        // false, and the text is then searched as a name.
        if (Condivisa::SoloCifre(ricerca_) && numero) {
            q.where += u" AND CliFor.Codice = ?"_s;
            q.valori << codice;
        } else if (ricerca_.size() > 2 && ricerca_.at(1) == u'.' && Condivisa::SoloCifre(progressivo)) {
            // "3.125" looks for category "3" and progressive 125. The size test asks for something
            // after the dot, so "3." is searched as a name.
            q.where += u" AND Categoria = ? AND Progressivo = ?"_s;
            q.valori << ricerca_.left(1) << progressivo.toLongLong();
        } else {
            nome(ricerca_);
        }
    } else {
        if (!txtRagSocR->text().isEmpty()) nome(txtRagSocR->text());
        if (!ucoCatCFR->Codice().isEmpty()) {
            q.where += u" AND Categoria = ?"_s;
            q.valori << ucoCatCFR->Codice();
        }
        if (!txtCodFiscR->text().isEmpty()) {
            q.where += u" AND "_s + d.likeNoCase(u"CodFisc"_s, u"?"_s) + Dialect::likeEscape();
            q.valori << contiene(txtCodFiscR->text());
        }
        if (flEP) q.where += u" AND CuCodiceEP <> ''"_s;
    }
    // The comparison with '' also drops the rows whose CodSocio is null, since in SQL it is not
    // true for them.
    if (chkSoloSoci->isChecked() && gestioneSoci())
        q.where += u" AND CodSocio <> '' AND DataCancellazione IS NULL"_s;
    if (!ModoInterno() && !chkCessati->isChecked()) {
        // The comparison is strict: a subject whose DataFine is today is already left out, one
        // ending tomorrow is still listed.
        q.where += u" AND (DataFine IS NULL OR DataFine > ?)"_s;
        q.valori << Seams::clock().today();
    }
    const RunState& r = Globale::Run();
    // Either flag is enough, the one of the run or the one of the current user.
    if (Globale::Ente().CodCliente == u"ZAPU" && (r.FlSoloEntrate || r.UtenteCorrente.FlSoloEntrate))
        q.where += u" AND Categoria = '3'"_s;
    // Called last, on clauses that already hold the common filters and their values, so whatever
    // it appends comes after them.
    if (ModoInterno()) ComponiQueryInterna(q);
    return q;
}

// Reloads the list with the current filters and tries to return to the subject that was active. An
// infrastructure error is shown to the user here and does not reach the caller.
void frmCliFor::CaricaGriglia() {
    Clessidra c;
    try {
        // Read before setBands replaces the rows, since the active row is lost with them.
        const int attivo = codiceAttivo();
        if (txtRagSocR->text().isEmpty() && ricerca_.isEmpty() && dbCloud()) {
            dbgCliFor->setBands({});
            return;  // on a cloud database the list waits for a name (or a caller's search)
        }
        const ClausoleElenco q = ComponiQueryElenco();
        GridBand b;
        b.key = u"CliFor"_s;
        b.select = q.select + u' ' + q.from + u' ' + q.where;
        b.binds = q.valori;
        // The code breaks ties, so subjects with the same name keep a fixed order. The band does
        // not use q.order, which serves the export.
        b.orderBy = u"RagSoc, Codice"_s;
        b.table = u"CliFor"_s;
        b.keyColumns = {u"Codice"_s};
        // PreparaNuovo relies on allowAdd: it adds the new subject to this list as a row.
        b.allowAdd = b.allowDelete = b.allowUpdate = true;
        // The columns are described in their order of display.
        const bool interno = ModoInterno();
        b.columns =
            interno ? ColonneGrigliaCliFor() : colonneElenco(Globale::Ente().FlCategorieCF, gestioneSoci());
        // The old count does not describe the new rows; it stays empty until whenCounted delivers
        // the next one.
        conteggioElenco_.clear();
        dbgCliFor->setBands({b});
        ImpostaGrigliaElenco();
        dbgCliFor->load(Globale::ConnessioneEnte());
        if (attivo != 0) {
            GridBuffer& buf = dbgCliFor->model().buffer();
            // Only the rows fetched so far are searched: a subject further down a long list is not
            // made active again.
            for (int i = 0; i < buf.fetchedTopRows(); ++i) {
                GridRow r = buf.topRow(i);
                if (r.isValid() && r.value(u"Codice"_s).toInt() == attivo) {
                    dbgCliFor->setActiveCell(r);
                    break;
                }
            }
        }
        // Over a long list the count is read once the first screen is shown, as the
        // grid reads it.
        dbgCliFor->whenCounted([this, q] {
            // It needs its own handler for the same reason: the outer one no longer covers a call
            // made later.
            try {
                const int righe = dbgCliFor->model().topRowCount();
                if (ModoInterno()) {
                    conteggioElenco_ = righe > 0 ? u"Trovate %1 anagrafiche"_s.arg(righe) : QString();
                    AggiornaTitoloElenco();
                    if (righe > 0) ScriviTotaliElenco(q);
                    return;
                }
                dbgCliFor->setCaption(u"Trovate nr. %1 anagrafiche"_s.arg(righe));
            } catch (const InfrastructureError& e) {
                Seams::prompt().message(u"Errore: "_s + e.text(), Buttons::Ok, Icon::None);
            }
        });
    } catch (const InfrastructureError& e) {
        // The wait cursor is lifted while the message is open and set again afterwards, so the
        // number of override cursors is unchanged when c goes out of scope.
        QApplication::restoreOverrideCursor();
        Seams::prompt().message(u"Errore: "_s + e.text(), Buttons::Ok, Icon::None);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void frmCliFor::ImpostaGrigliaElenco() {
    // The layout is set once per window, while the value list below is rebuilt at each load.
    if (!layoutFatto_) {
        layoutFatto_ = true;
        Globale::ImpostaGriglia(*dbgCliFor, false);
        auto& aspetti = dbgCliFor->model().appearances();
        aspetti.insert(u"Blu"_s, GridAppearance{QColor(Qt::blue), {}, {}, 0, {}, {}});
        GridAppearance bianco;
        bianco.back = QColor(Qt::white);
        aspetti.insert(u"Bianco"_s, bianco);
        // The in-house caption carries the counts: it is never cleared here.
        if (!ModoInterno()) dbgCliFor->setCaption({});
    }
    GridValueList& stato = dbgCliFor->model().valueList(u"Stato"_s);
    // Emptied first, or each reload would add the same entries again.
    stato = GridValueList();
    stato.add(QString(), QString());
    if (ModoInterno()) {
        stato.add(u"B"_s, u"Bloccato"_s);
        stato.add(u"A"_s, u"Allertato"_s);
        stato.add(u"C"_s, u"Cessato"_s);
        stato.add(u"T"_s, u"Trattativa"_s);
    }
}

void frmCliFor::dbgCliFor_AfterRowActivate(GridRow&) {
    AggiornaTitoloElenco();
    dbgCliFor->view()->setFocus();
    // With nuovo_ set, the fields belong to the subject being added: PreparaNuovo sets it before
    // adding its row, and SalvaAnagrafica reloads the list before writing. Showing the active row
    // then would overwrite what was typed.
    if (!nuovo_ && !daChiamante_) MostraAnagrafica(0);
    if (caricata_ && isVisible()) ImpostaFocus();
}

void frmCliFor::dbgCliFor_DoubleClick(GridRow& riga) {
    // The cell is checked first because the columns of colonneElenco do not include DataChiamata.
    // If ApriChiamate returns false, the double click chooses the subject as on any other cell.
    if (ModoInterno() && riga.hasCell(u"DataChiamata"_s) && dbgCliFor->activeColumn() == u"DataChiamata" &&
        riga.value(u"DataChiamata"_s).toDate().isValid() && ApriChiamate(riga.value(u"Codice"_s).toInt()))
        return;
    ScegliAnagrafica();
}

bool frmCliFor::dbgCliFor_KeyDown(int tasto, Qt::KeyboardModifiers) {
    if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
        ScegliAnagrafica();
        return true;
    }
    if (tasto == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

void frmCliFor::dbgCliFor_ClickCell(const QModelIndex& indice) {
    if (!indice.isValid()) return;
    const GridRow r = dbgCliFor->activeRow();
    if (!r.isValid() || dbgCliFor->activeColumn() != u"email") return;
    // Trimmed so that a cell holding only blanks does not open an empty message.
    const QString indirizzo = r.value(u"email"_s).toString().trimmed();
    if (!indirizzo.isEmpty()) Seams::desktop().open(u"mailto:"_s + indirizzo);
}

void frmCliFor::filtro_Invio() {
    // A search text left here would take precedence in ComponiQueryElenco, and the fields just
    // filled in would be ignored.
    ricerca_.clear();
    CaricaGriglia();
}

void frmCliFor::EsportaElenco() {
    // The load state is tested before the count, so a list still waiting for a name gets the
    // warning without being counted.
    if (!dbgCliFor->model().buffer().isLoaded() || dbgCliFor->model().topRowCount() == 0) {
        Seams::prompt().warning(u"Nessuna anagrafica selezionata!"_s);
        return;
    }
    if (ModoInterno()) {
        ServiziInterna* i = Servizi::di<ServiziInterna>();
        if (!i) {
            Seams::prompt().warning(u"Excel: funzione non disponibile in questa versione."_s);
            return;
        }
        i->EsportaStatisticaExcel(dbgCliFor->model(), modoVista_);
        return;
    }
    try {
        Clessidra c;
        // The marked table name ends up in q.from, which only EsportaExcel receives; the date
        // check below writes its own FROM and takes just the conditions and values.
        const ClausoleElenco q = ComponiQueryElenco(u"^"_s);
        db::Query righe = Globale::ConnessioneEnte().query(
            u"SELECT RagSoc, DataNascita, DataFine FROM CliFor "_s + q.where, q.valori);
        QString errori;
        while (righe.next()) {
            const QDate nascita = righe.date(u"DataNascita"_s);
            const QDate fine = righe.date(u"DataFine"_s);
            // A missing date is not valid and passes; a year such as 202 is reported.
            if (nascita.isValid() && nascita.year() < 1800)
                errori += u"Attenzione, data di nascita errata per "_s + righe.text(u"RagSoc"_s) + u"\r\n"_s;
            if (fine.isValid() && fine.year() < 1800)
                errori +=
                    u"Attenzione, data di cessazione errata per "_s + righe.text(u"RagSoc"_s) + u"\r\n"_s;
        }
        // All the wrong dates are gathered first and shown together, and nothing is exported until
        // they are corrected.
        if (!errori.isEmpty()) {
            FinestraTesto::mostra(u"Prima di procedere occorre correggere i seguenti dati:\r\n"_s + errori,
                                  true);
            return;
        }
        // Every column of the subjects, in name order.
        QStringList colonne;
        QHash<QString, TipoColonna> tipi;
        if (const Catalogo::Tabella* t = Catalogo::table(u"CliFor"_s))
            for (const Catalogo::Colonna& col : t->columns) {
                colonne << col.name;
                if (col.isAmount()) tipi.insert(col.name.toLower(), TipoColonna::Importo);
            }
        // Sorted while the entries are still plain names; the loop below turns each one into an
        // SQL expression.
        std::sort(colonne.begin(), colonne.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        // Each header keeps the column's own name on both kinds of database.
        for (QString& col : colonne) col = Dialect::identifier(col) + u" AS \""_s + col + u'"';
        Globale::EsportaExcel(u"SELECT "_s + colonne.join(u", "_s), q.from, q.where, q.order,
                              u"Anagrafiche"_s, tipi, q.valori);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmCliFor.EsportaElenco"_s);
    }
}
