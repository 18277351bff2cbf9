// Prints and exports of the commitments and assessments windows: the preview of
// the record in the editor (or its PDF by the financial reports), the workbook of
// the last search with every row, and the CSV of the searched assessments with
// their totals for the members' fees.

#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "commitments/ServiziCollegati.h"
#include "commitments/frmImpAcc.h"
#include "commitments/ucoImpAcc.h"
#include "common/excel/Esportazione.h"
#include "common/excel/frmExport.h"
#include "common/report/NomiLayout.h"
#include "common/report/frmCRV.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "shell/frmMain.h"
#include "ui_frmImpAcc.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

// An output column's caption, quoted so that both kinds keep its case and blanks
// (captions are the program's own texts).
QString alias(const QString& nome) {
    // A quote inside the caption would close the quoted name early and break the statement.
    Q_ASSERT(!nome.contains(u'"'));
    return u"\""_s + nome + u"\""_s;
}

// For example, Impegni.Anno with the name Anno gives Impegni.Anno AS "Anno".
QString colonna(const QString& fonte, const QString& nome) {
    return fonte + u" AS "_s + alias(nome);
}

}  // namespace

// Has two routes: the PDF goes through Collegati and returns null, the preview returns its viewer.
// Null also comes back without an active row or after a reported error, so a caller cannot read it
// as failure.
frmCRV* frmImpAcc::StampaScheda(bool PDF) {
    const bool impegni = lato_.commitments;
    const GridRow r = editor_->ActiveRow();
    if (!r.isValid()) {
        // The assessments' layout is looked for all the same, naming it when missing.
        if (!impegni) {
            bool personalizzato = false;
            (void)Globale::PercorsoReport(NomiLayout::AccertamentoSingolo, personalizzato);
        }
        return nullptr;
    }
    // The number is the editor's document, not the active row's NumReg, which on a journal row is
    // that entry's number.
    const int numero = editor_->NumReg();
    try {
        if (PDF) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            if (impegni) {
                // With a journal row active its number goes along with the commitment's; from the
                // other bands 0 is passed.
                const int liquidazione = r.band() == ucoImpAcc::PrimaNota ? r.value(u"NumReg"_s).toInt() : 0;
                (void)Collegati::StampaImpegni(numero, liquidazione);
            } else {
                (void)Collegati::StampaAccertamenti(numero);
            }
            QGuiApplication::restoreOverrideCursor();
            return nullptr;
        }
    } catch (const std::exception& e) {
        // Override cursors are stacked, so the one set before the call has to be removed on this
        // path as well, and before the message appears.
        QGuiApplication::restoreOverrideCursor();
        Fiscali::ErroreComune(e);
        return nullptr;
    }
    LavoroStampa l;
    l.layout = impegni ? NomiLayout::ImpegnoSingolo : NomiLayout::AccertamentoSingolo;
    // Set just when the year does not manage centres. The formula's name differs in case between
    // the two sides, CdR and CDR.
    if (!Globale::Esercizio().GestCdR) l.formule = {{impegni ? u"CdR"_s : u"CDR"_s, u"\"\""_s}};
    const QString t = lato_.dati.testa;
    // Numbering is by year, so the number identifies a record only together with the year.
    l.filtri = {{t + u".Anno"_s, Globale::Run().AnnoCorrente}, {t + u".NumReg"_s, numero}};
    l.tabelle = impegni ? 57 : 58;
    l.documento = numero;
    l.didascalia =
        (impegni ? u"Stampa Impegno N. "_s : u"Stampa Accertamento N. "_s) + QString::number(numero);
    return Stampe::EseguiStampa(l, Stampe::Destinazione::Anteprima, {}, frmMain::Corrente(), false).visore;
}

// Exports what the last search selected, from the stored condizioni_ and valori_. Filters changed
// since then have no effect until a new search.
void frmImpAcc::EsportaElenco() {
    const bool impegni = lato_.commitments;
    // Before a first search condizioni_ is empty and would restrict nothing, so an empty list has
    // to stop here.
    if (ui_->dbgRicerca->model().buffer().topRowCount() == 0) {
        Seams::prompt().warning(impegni ? u"Nessun Impegno selezionato!"_s
                                        : u"Nessun Accertamento selezionato!"_s);
        return;
    }
    const DescrizioneLato& d = lato_.dati;
    const QString t = d.testa + u"."_s;
    const QString r = d.righe + u"."_s;
    // The order of this list is the order of the selected columns. The captions are also the keys
    // of tipi below, so a caption that is renamed must be renamed there too.
    QStringList c{colonna(t + u"Anno"_s, u"Anno"_s),
                  colonna(t + u"NumReg"_s, parola()),
                  colonna(t + u"FlResiduo"_s, u"Residuo"_s),
                  colonna(t + u"NumRegRes"_s, parola() + u" Residuo"_s),
                  colonna(t + u"DataReg"_s, u"Data Reg"_s),
                  colonna(u"CliFor.RagSoc"_s, impegni ? u"Beneficiario"_s : u"Debitore"_s)};
    // The tax code is given for assessments only, and the enrolment code for a single customer
    // code.
    if (!impegni) {
        c << colonna(u"CliFor.CodFisc"_s, u"CodiceFiscale"_s);
        if (Globale::Ente().CodCliente == u"KUVAS")
            c << colonna(u"CliFor.CodiceIscrizione"_s, u"CodiceIscrizione"_s);
    }
    c << colonna(t + u"Descrizione"_s, u"Descrizione"_s) << colonna(t + u"Note"_s, u"Note"_s)
      << colonna(t + u"FlChiuso"_s, u"Chiuso"_s) << colonna(t + u"NumDel"_s, u"Delibera"_s)
      << colonna(t + u"DataDel"_s, u"Data Delibera"_s) << colonna(t + u"Determinazione"_s, u"Determina"_s);
    if (impegni)
        c << colonna(t + u"DataIni"_s, u"Competenza Dal"_s) << colonna(t + u"DataFin"_s, u"Competenza Al"_s);
    c << colonna(r + u"CodCdR"_s, u"CdR"_s) << colonna(r + u"CodUPB"_s, u"CodUPB"_s);
    for (const QString& k : {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s})
        c << colonna(r + k, k);
    c << colonna(r + u"Descrizione"_s, u"Descrizione Riga"_s) << colonna(r + d.dataRiga, u"Data Riga"_s);
    QHash<QString, TipoColonna> tipi;
    // The two Competenza captions exist on commitments only; for assessments their entries match
    // no column.
    for (const QString& k :
         {u"Data Reg"_s, u"Data Delibera"_s, u"Competenza Dal"_s, u"Competenza Al"_s, u"Data Riga"_s})
        tipi.insert(k, TipoColonna::Data);
    // These are positions in d.importi: the amount at position 1 is put last, after 0, 2, 3 and 4.
    // Each is registered as an amount under its own column name.
    for (int i : {0, 2, 3, 4, 1}) {
        c << colonna(r + d.importi[i], d.importi[i]);
        tipi.insert(d.importi[i], TipoColonna::Importo);
    }
    // Every searched record, once per row (a record without rows once).
    const QString da = u"FROM (^"_s + d.testa + u"^ LEFT JOIN ^"_s + d.righe + u"^ ON ("_s + t +
                       u"NumReg = "_s + r + u"NumReg) AND ("_s + t + u"Anno = "_s + r +
                       u"Anno)) LEFT JOIN ^CliFor^ ON CliFor.Codice = "_s + t + u"CliFor"_s;
    // The values in valori_ fill the question marks of condizioni_ in order, so the two must be
    // passed as the search left them. Sorting by Progressivo last keeps a record's rows together.
    Globale::EsportaExcel(u"SELECT "_s + c.join(u", "_s), da, condizioni_,
                          u"ORDER BY "_s + t + u"Anno, "_s + t + u"NumReg, "_s + r + u"Progressivo"_s,
                          plurale(), tipi, valori_);
}

// Unlike EsportaElenco, this reads the filter boxes as they are now, and leaves the state filter
// out. It sums the rows of the grouped assessments in the query itself.
void frmImpAcc::EsportaQuote() {
    db::Connection& cn = *Globale::Run().cnAzienda;
    const Dialect& dl = cn.dialect();
    // The year is the first question mark and the first value. Condizioni extends the text and the
    // list together, so their order has to stay the same.
    QString where = u" WHERE Accertamenti.Anno = ?"_s;
    QVariantList valori{Globale::Run().AnnoCorrente};
    Condizioni(where, valori, true);
    // A carried-over assessment under its number of origin.
    const QString x =
        u"(CASE WHEN Accertamenti.FlResiduo <> 0 THEN Accertamenti.NumRegRes ELSE Accertamenti.NumReg END)"_s;
    // An assessment with FlResiduo set, NumReg 12 and NumRegRes 5 is shown as 5; without the flag
    // it is 12. The expression x is repeated in GROUP BY because a grouped query can select only
    // grouped expressions and aggregates. The left joins keep assessments that have no rows or no
    // party.
    const QString sql =
        u"SELECT Accertamenti.Anno AS "_s + alias(u"Anno"_s) + u", "_s + x + u" AS "_s +
        alias(u"Accertamento"_s) + u", Accertamenti.FlResiduo AS "_s + alias(u"Residuo"_s) +
        u", Accertamenti.DataReg AS "_s + alias(u"DataReg"_s) + u", Accertamenti.DataSca AS "_s +
        alias(u"DataSca"_s) + u", CliFor.CodFisc AS "_s + alias(u"CodiceFiscale"_s) +
        u", CliFor.RagSoc AS "_s + alias(u"Debitore"_s) + u", Accertamenti.Descrizione AS "_s +
        alias(u"Descrizione"_s) + u", "_s + dl.sumExact(u"AccertamentiRighe.Accertato"_s) + u" AS "_s +
        alias(u"ImportoTotale"_s) + u", "_s + dl.sumExact(u"AccertamentiRighe.Registrato"_s) + u" AS "_s +
        alias(u"ImportoRegistrato"_s) + u", "_s + dl.sumExact(u"AccertamentiRighe.Riscosso"_s) + u" AS "_s +
        alias(u"ImportoRiscosso"_s) +
        u" FROM (Accertamenti LEFT JOIN AccertamentiRighe ON (Accertamenti.NumReg = "
        u"AccertamentiRighe.NumReg) "
        u"AND (Accertamenti.Anno = AccertamentiRighe.Anno)) LEFT JOIN CliFor ON CliFor.Codice = "
        u"Accertamenti.CliFor"_s +
        where + u" GROUP BY Accertamenti.Anno, "_s + x +
        u", Accertamenti.FlResiduo, Accertamenti.DataReg, Accertamenti.DataSca, CliFor.CodFisc, "
        u"CliFor.RagSoc, "
        u"Accertamenti.Descrizione ORDER BY Accertamenti.DataReg, CliFor.RagSoc"_s;
    frmExport f(this);
    // The keys are the aliases given in the query and have to match them.
    const QHash<QString, TipoColonna> tipi{{u"ImportoTotale"_s, TipoColonna::Importo},
                                           {u"ImportoRegistrato"_s, TipoColonna::Importo},
                                           {u"ImportoRiscosso"_s, TipoColonna::Importo},
                                           {u"DataReg"_s, TipoColonna::Data},
                                           {u"DataSca"_s, TipoColonna::Data}};
    // If the grid is not loaded, the export dialog is not opened.
    if (!f.CaricaGriglia(sql, tipi, valori)) return;
    f.TipoExport = 1;
    f.exec();
}
