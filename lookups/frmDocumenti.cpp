/*
 * Shows the documents of one owner in an editable grid and keeps the archived files in step with
 * their rows. The owner fields are to be set before Apri, which prepares the window once and then
 * loads the list through carica; adding and copying go through claDocumento and load it again. An
 * archived file is located from DocPathName and the row's IdDocumento, while NomeFile is the name
 * its copies get.
 */
#include "lookups/frmDocumenti.h"

#include "body/ErroreComune.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"

#include <QFileIconProvider>
#include <QFileInfo>

using namespace Qt::StringLiterals;

frmDocumenti::frmDocumenti(QWidget* parent) : FinestraTabella(parent) {
    setObjectName(u"frmDocumenti"_s);
    griglia->setObjectName(u"dbgDocumenti"_s);
    DocPathName = Documenti::Cartella();
    griglia->events().initializeRow = [this](GridRow& r, bool reInit) {
        dbgDocumenti_InitializeRow(r, reInit);
    };
    griglia->events().clickCellButton = [this](GridRow& r, const QString& k) {
        dbgDocumenti_ClickCellButton(r, k);
    };
    griglia->events().doubleClickRow = [this](GridRow& r) { dbgDocumenti_DoubleClickRow(r); };
}

// Built from the public fields at each call, so a change of owner takes effect at the next load.
ProprietarioDocumenti frmDocumenti::proprietario() const {
    return {Codice, CodiceBis, CliFor};
}

void frmDocumenti::Apri() {
    // Title, rights and buttons are set up at the first call only; a later call just reads the
    // rows again.
    if (!preparata_) {
        prepara(Codice.isEmpty() ? u"Documenti"_s : u"Documenti ("_s + Codice + u')', Procedura, {});
        pulsanti({{"Nuovo", "Inserisci un nuovo documento", 1},
                  {"Elimina", "Elimina il documento selezionato", 3},
                  {"Salva", "Salva le modifiche apportate", 2},
                  {"Annulla", "Annulla le modifiche apportate", 2}});
        preparata_ = true;
    }
    carica();
}

void frmDocumenti::carica() {
    GridBand b;
    b.key = u"Documenti"_s;
    const auto s = proprietario().elenco();
    // Without an owner criterion the condition 1 = 0 gives an empty list; leaving the condition
    // out would list the documents of every owner.
    b.select = u"SELECT * FROM Documenti"_s + (s ? s->sql : u" WHERE 1 = 0"_s);
    if (s) b.binds = s->valori;
    b.orderBy = u"DataDoc, IdDocumento"_s;
    b.table = u"Documenti"_s;
    b.keyColumns = {u"IdDocumento"_s};
    b.columns = {
        GridColumn(u"DataDoc"_s, u"Data Doc."_s, 18).dataOra(),
        GridColumn(u"NomeFile"_s, u"Nome del file"_s, 30).readOnly(),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 35),
        GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, 30).readOnly().button(),
        GridColumn(u"Codice"_s, u"Codice"_s, 10).readOnly().hide(!Codice.isEmpty()),
        GridColumn(u"DataIns"_s, u"Data Ins."_s, 18).dataOra().readOnly(),
    };
    griglia->setBands({b});
    impostaGriglia();
    // The table window's own handlers (changed flag, usage check) run first; the
    // documents add the refresh of a saved row and their own delete question.
    auto& ev = griglia->events();
    // The previous handler is copied into base before the assignment replaces it. Without that
    // copy the table window's own work on a saved row would be lost.
    ev.afterRowUpdate = [this, base = ev.afterRowUpdate](GridRow& r) {
        if (base) base(r);
        dbgDocumenti_InitializeRow(r, true);
    };
    ev.beforeRowsDeleted = [this, base = ev.beforeRowsDeleted](const QVector<GridRow>& righe, bool& cancel,
                                                               bool& prompt) {
        if (base) base(righe, cancel, prompt);
        dbgDocumenti_BeforeRowsDeleted(prompt);
    };
    // New rows come only through "Nuovo", which copies the file first.
    griglia->model().setAllowed(0, false, aut_.FlElimina, aut_.FlModifica);
    griglia->setCaption(QString());
    griglia->load(Globale::ConnessioneEnte());
}

// DesCliFor is not typed in but derived: the subject's name is looked up from CliFor, and is left
// empty when that is 0 or the look-up gives nothing. It must be called again whenever CliFor
// changes.
void frmDocumenti::dbgDocumenti_InitializeRow(GridRow& r, bool) {
    const int cliFor = r.value(u"CliFor"_s).toInt();
    QString nome;
    if (cliFor != 0) {
        const auto s = Seams::pickers().pick(Anagrafiche::CercaCliFor, {{u"Codice"_s, cliFor}});
        if (s) nome = s->value(u"RagSocExt"_s).toString();
    }
    r.setValue(u"DesCliFor"_s, nome);
    static QFileIconProvider icone;
    r.setMark(u"NomeFile"_s, u"Immagine"_s, icone.icon(QFileInfo(r.value(u"NomeFile"_s).toString())));
}

void frmDocumenti::dbgDocumenti_ClickCellButton(GridRow& r, const QString& chiave) {
    if (chiave.compare(u"DesCliFor"_s, Qt::CaseInsensitive) != 0) return;
    const auto s = Anagrafiche::ScegliCliFor({{u"HelpTipo"_s, u"Help"_s}});
    const int codice = s ? s->value(u"Codice"_s).toInt() : 0;
    // A cancelled choice counts as code 0 and leaves the row's present subject alone.
    if (codice == 0) return;
    r.setValue(u"CliFor"_s, codice);
    griglia->updateData();
    dbgDocumenti_InitializeRow(r, true);
}

void frmDocumenti::dbgDocumenti_DoubleClickRow(GridRow& r) {
    try {
        // The desktop program gets a copy in the temporary folder, under the document's own name,
        // so what the user does there does not touch the archived file.
        const QString archiviato =
            Documenti::FileArchiviato(DocPathName, r.value(u"IdDocumento"_s).toLongLong());
        const auto copia = Documenti::CopiaIn(archiviato, r.value(u"NomeFile"_s).toString(),
                                              Documenti::CartellaTemporanea());
        if (!copia) throw InfrastructureError(u"Impossibile aprire il documento "_s + archiviato);
        Seams::desktop().open(*copia);
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

void frmDocumenti::dbgDocumenti_BeforeRowsDeleted(bool& displayPrompt) {
    if (senzaConferma_) displayPrompt = false;
}

void frmDocumenti::elimina() {
    GridRow r = griglia->activeRow();
    if (!r.isValid()) return;
    // On a new row or one with unsaved changes the button only drops the edits. Deleting the saved
    // row takes a second click.
    if (r.hasChanges() || r.isNew()) {
        griglia->cancelActive();
        return;
    }
    const QString archiviato = Documenti::FileArchiviato(DocPathName, r.value(u"IdDocumento"_s).toLongLong());
    const bool esiste = QFileInfo::exists(archiviato);
    // The question is asked only when the archived file exists; a row whose file is gone is
    // deleted without it.
    if (esiste && !Seams::prompt().yes(u"Confermi l'eliminazione del documento?"_s)) return;
    // deleteRows sets off the grid's delete events. The flag makes dbgDocumenti_BeforeRowsDeleted
    // switch off the grid's own prompt there, so the user does not answer twice.
    senzaConferma_ = true;
    const bool eliminata = griglia->model().deleteRows({r});
    senzaConferma_ = false;
    // The file goes last, and only if the row went: a refused deletion leaves both the row and its
    // file.
    if (eliminata && esiste) QFile::remove(archiviato);
}

bool frmDocumenti::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Nuovo") {
            QString nome;
            (void)Nuovo({}, {}, nome);
        } else if (chiave == u"Elimina") {
            elimina();
        } else {
            return FinestraTabella::Toolbar_ButtonClick(chiave);
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
    // The two keys handled here count as handled even after an error, which has already been
    // shown.
    return true;
}

claDocumento::EsitoNuovo frmDocumenti::Nuovo(const QString& PathName, const QString& NuovoCodice,
                                             QString& NomeFile) {
    claDocumento d;
    d.CliFor = CliFor;
    d.Codice = Codice;
    d.DocPathName = DocPathName;
    d.Descrizione = Descrizione;
    d.Procedura = Procedura;
    const auto esito = d.Nuovo(PathName, NuovoCodice, NomeFile);
    // Any other outcome leaves the list as it is, without a new read of the database.
    if (esito == claDocumento::EsitoNuovo::Aggiunto) carica();
    return esito;
}

bool frmDocumenti::Copia(const QString& NuovoCodice) {
    try {
        // The list as it was before the first copy is added.
        const QVector<RigaDocumento> righe = Documenti::Elenco(proprietario());
        claDocumento d;
        d.DocPathName = DocPathName;
        const bool fatto = d.Copia(righe, NuovoCodice);
        // The list is read again whatever Copia returned; only an exception skips this.
        carica();
        return fatto;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
}

// Stops at the first document that cannot be copied and shows the error. Files copied before it
// stay in TmpPath, and the caller gets no result to test.
void frmDocumenti::Esporta(const QString& TmpPath) {
    try {
        for (const RigaDocumento& d : Documenti::Elenco(proprietario())) {
            const QString archiviato = Documenti::FileArchiviato(DocPathName, d.IdDocumento);
            if (!Documenti::CopiaIn(archiviato, d.NomeFile, TmpPath))
                throw InfrastructureError(u"Impossibile copiare il documento "_s + archiviato + u" in "_s +
                                          TmpPath);
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}
