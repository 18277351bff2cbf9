// The grids of the registry window written row by row, apart from the subject's
// save: the contacts of tab "Rubrica", the contracts by tender code and the
// certificates of regular contributions of tab "CIG (Contratti)". Each has its own
// toolbar; the window carries out every button itself.

#include "body/claTabIvaCod.h"
#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/Dates.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "invoices/claRicevute.h"
#include "parties/claContributiSocio.h"
#include "parties/frmCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Binds the contact, contract, certificate and member-contribution grids to the subject shown in
// txtCodice. CostruisciSchede finds the widgets and hangs the row checks on grid events, so it has
// to run before the other methods, which use the pointers it fills. Each Carica method rebuilds
// one grid from the database. The toolbar handlers add, delete or cancel rows, or pass on to a
// save method that flushes the grid, which lets the row checks refuse, and then reloads. The flag
// modificaInCorso_ is shared by the tabs: edits and new rows set it, a flush or a cancel clears
// it.
const QString kOrari = u"Orari"_s;  // the appearance of the opening-hours rows

// A toolbar without border, with the standard buttons the flags ask for.
ucoToolbar* barra(QWidget* pagina, const QString& nome) {
    // The toolbar is looked up by object name and used at once, so the form has to contain a
    // ucoToolbar with exactly this name under the given page.
    auto* t = pagina->findChild<ucoToolbar*>(nome);
    t->Border(false);
    return t;
}

// Conferma and Annulla are switched on whatever the rights are; only adding and deleting depend on
// the flags passed in.
void pulsanti(ucoToolbar* t, bool nuovo, bool elimina) {
    t->ButtonNuovo(nuovo);
    t->ButtonConferma(true);
    t->ButtonElimina(elimina);
    t->ButtonAnnulla(true);
}

}  // namespace

// The common end of the catch blocks in the save, button and row-check handlers. The text of the
// exception is read as UTF-8, so accented letters in a message survive.
void frmCliFor::ErroreImprevisto(const std::exception& e) {
    Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
}

// Has to run once the form's widgets exist and before InizializzaSchede or a Carica method, since
// both use the grid pointers set here. The grids get their columns later, at each load; the
// handlers attached here are not set again by those loads.
void frmCliFor::CostruisciSchede() {
    // Tab 4: the subject's addresses, shown only, over its list of contacts; tab 5:
    // contracts above, certificates below.
    ucoTbRubrica = barra(frmRubrica, u"ucoTbRubrica"_s);
    dbgRubrica = frmRubrica->findChild<Grid*>(u"dbgRubrica"_s);
    ucoTbCIG = barra(frmCIG, u"ucoTbCIG"_s);
    dbgCIG = frmCIG->findChild<Grid*>(u"dbgCIG"_s);
    ucoTbDURC = barra(frmCIG, u"ucoTbDURC"_s);
    dbgDURC = frmCIG->findChild<Grid*>(u"dbgDURC"_s);

    connect(ucoTbRubrica, &ucoToolbar::ButtonClick, this, &frmCliFor::ucoTbRubrica_ButtonClick);
    connect(ucoTbCIG, &ucoToolbar::ButtonClick, this, &frmCliFor::ucoTbCIG_ButtonClick);
    connect(ucoTbDURC, &ucoToolbar::ButtonClick, this, &frmCliFor::ucoTbDURC_ButtonClick);

    // These three grids share the same handlers. A changed cell marks the window as having work in
    // progress, and after each written row the pending window events are processed, so a long
    // flush still repaints.
    for (Grid* g : {dbgRubrica, dbgCIG, dbgDURC}) {
        g->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
        g->events().afterCellUpdate = [this](GridRow&, const QString&) { modificaInCorso_ = true; };
        g->events().afterRowUpdate = [](GridRow&) { QApplication::processEvents(); };
    }
    // The colour of an opening-hours row follows the original value of Tipo, not the one being
    // typed. A row of another type gets an empty appearance name, which clears the colour if the
    // row had it before.
    dbgRubrica->events().initializeRow = [](GridRow& riga, bool) {
        riga.setCellAppearance(u"Contatto"_s, u"Contatto"_s);
        riga.setAppearance(riga.original(u"Tipo"_s).toString() == u"X" ? kOrari : QString());
    };

    // Runs for a contract row about to be written, whichever path started the write. Setting
    // annulla refuses the row. The duplicate code is checked first, then the dates in pairs; a
    // pair is compared only when both dates are valid, so a missing date is not an error.
    dbgCIG->events().beforeRowUpdate = [this](GridRow& riga, bool& annulla) {
        try {
            const QString cig = riga.value(u"CIG"_s).toString().trimmed();
            if (!cig.isEmpty()) {
                // Looks for the same code on other contracts, of this subject or another. The
                // RIGHT JOIN keeps contracts whose subject has no registry row, which then show an
                // empty name. A new row has no IdCIG yet and passes 0; a stored row passes its own
                // number, so that it does not find itself.
                db::Query q = Globale::Run().cnAzienda->query(
                    u"SELECT CliFor.RagSoc FROM CliFor RIGHT JOIN ContrattiCIG ON CliFor.Codice = "
                    "ContrattiCIG.CliFor WHERE ContrattiCIG.CIG = ? AND ContrattiCIG.IdCIG <> ?"_s,
                    {cig, riga.isNew() ? 0 : riga.value(u"IdCIG"_s).toInt()});
                bool altri = false;
                // Each other contract found gets its own message, naming its subject, and the
                // question below is asked once for all of them. With three matches the user sees
                // three messages and one question.
                while (q.next()) {
                    altri = true;
                    Seams::prompt().error(u"Il CIG "_s + cig + u" è già presente per l'anagrafica "_s +
                                          q.value(0).toString());
                }
                // A shared code is allowed, but only on an explicit Yes; the default answer is No,
                // and then the row is not written.
                if (altri && Seams::prompt().message(u"Confermi il CIG multiplo?"_s, Buttons::YesNo,
                                                     Icon::Warning, {}, Answer::No) != Answer::Yes) {
                    annulla = true;
                    return;
                }
            }
            const QDate con = riga.value(u"DataCon"_s).toDate();
            const QDate sca = riga.value(u"DataSca"_s).toDate();
            const QDate dis = riga.value(u"DataDis"_s).toDate();
            // Equal dates pass: a contract signed and expiring on 31 March is accepted, one signed
            // on 1 April and expiring on 31 March is refused.
            if (con.isValid() && sca.isValid() && con > sca) {
                Seams::prompt().warning(
                    u"Attenzione: la data del contratto è successiva alla data scadenza!"_s);
                annulla = true;
                return;
            }
            if (dis.isValid() && sca.isValid() && dis > sca) {
                Seams::prompt().warning(
                    u"Attenzione: la data della disdetta è successiva alla data scadenza!"_s);
                return;
            }
            // Reached only if the earlier checks did not return. A cancellation on the day of the
            // contract itself is accepted; one a day earlier refuses the row.
            if (dis.isValid() && con.isValid() && dis < con) {
                Seams::prompt().warning(
                    u"Attenzione: la data della disdetta è precedente alla data del contratto!"_s);
                annulla = true;
            }
        } catch (const std::exception& e) {
            // If the check itself fails, for instance because the query throws, the row is refused
            // too, so no contract is written without having been checked.
            frmCliFor::ErroreImprevisto(e);
            annulla = true;
        }
    };
    // The same rule as for contracts: the certificate is refused only when both dates are present
    // and the issue date is later than the expiry.
    dbgDURC->events().beforeRowUpdate = [](GridRow& riga, bool& annulla) {
        const QDate emi = riga.value(u"DataEmi"_s).toDate();
        const QDate sca = riga.value(u"DataSca"_s).toDate();
        if (emi.isValid() && sca.isValid() && emi > sca) {
            Seams::prompt().warning(u"La data del DURC è successiva alla data scadenza!"_s);
            annulla = true;
        }
    };
    const Globale::FiltroTasto data{u"D"_s}, importo{u"NV"_s, 12, 2};
    // The lengths for CIG, CUP and NumCon (10, 15 and 9) repeat the maxLength of the columns in
    // CaricaCIG, and the 20 for CIP below repeats the one in CaricaDURC. A change to one has to be
    // made in the other as well.
    Globale::FiltraTasti(*dbgCIG, {{u"CIG"_s, {u"A"_s, 10}},
                                   {u"CUP"_s, {u"A"_s, 15}},
                                   {u"NumCon"_s, {u"NP"_s, 9}},
                                   {u"DataCon"_s, data},
                                   {u"DataSca"_s, data},
                                   {u"DataInizio"_s, data},
                                   {u"DataUltimazione"_s, data},
                                   {u"DataDis"_s, data},
                                   {u"Importo"_s, importo},
                                   {u"ImportoNetto"_s, importo},
                                   {u"ImportoLiquidato"_s, importo}});
    Globale::FiltraTasti(*dbgDURC, {{u"CIP"_s, {u"NP"_s, 20}}, {u"DataEmi"_s, data}, {u"DataSca"_s, data}});
    // Returns true for the keys treated here and false for the rest. In both cases the open editor
    // is committed first, so that the cell's pending text cannot overwrite the value set
    // afterwards.
    dbgCIG->events().keyDown = [this](int tasto, Qt::KeyboardModifiers) {
        const QString colonna = dbgCIG->activeColumn();
        GridRow riga = dbgCIG->activeRow();
        if (!riga.isValid()) return false;
        // F9 on the net amount works it out from the gross amount and the VAT code of the same
        // row.
        if (tasto == Qt::Key_F9 && colonna == u"ImportoNetto") {
            dbgCIG->commitEditor();
            CalcolaImportoNetto(riga);
            return true;
        }
        if (tasto == Qt::Key_Delete && colonna == u"CodIVA") {
            dbgCIG->commitEditor();
            // Stores a null rather than an empty text, so the row is left with no VAT code at all.
            riga.setValue(u"CodIVA"_s, QVariant());
            return true;
        }
        return false;
    };

    // Tab 2: the member's contributions below the member fields.
    dbgContributi = frmDatiProfessionali->findChild<Grid*>(u"dbgContributi"_s);
    cmdInserisciVersamento = frmDatiProfessionali->findChild<QPushButton*>(u"cmdInserisciVersamento"_s);
    // Stays hidden until CaricaContributi has found a year that can still be paid.
    cmdInserisciVersamento->hide();
    connect(cmdInserisciVersamento, &QPushButton::clicked, this, &frmCliFor::cmdInserisciVersamento_Click);
    // The activated signal comes only from a choice made by the user. Filling the combo from the
    // database therefore does not start CambioCategoriaSocio, with its messages and its new member
    // number.
    if (auto* socio = findChild<QComboBox*>(u"cmbSocio"_s))
        connect(socio, &QComboBox::activated, this, [this] { CambioCategoriaSocio(); });
    dbgContributi->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    Globale::FiltraTasti(
        *dbgContributi,
        {{u"DataPagamento"_s, {u"D"_s}}, {u"Importo"_s, {u"NV"_s, 12, 2}}, {u"Ricevuta"_s, {u"NP"_s, 10}}});
    // The four visible cells are locked on each row: a payment is not corrected in place but
    // deleted and entered again through cmdInserisciVersamento.
    dbgContributi->events().initializeRow = [](GridRow& riga, bool) {
        for (const char* k : {"Anno", "Importo", "DataPagamento", "Ricevuta"})
            riga.setCellLocked(QString::fromLatin1(k), true);
    };
    dbgContributi->events().beforeRowsDeleted = [](const QVector<GridRow>& righe, bool& annulla,
                                                   bool& domanda) {
        // Turns off the grid's own question, because the handler asks a more precise one at the
        // end.
        domanda = false;
        for (const GridRow& r : righe) {
            // One row paid in another year stops the deletion of the whole selection. A row
            // without a payment date is refused as well, since the year of an invalid date is 0.
            if (r.value(u"DataPagamento"_s).toDate().year() != Globale::Run().AnnoCorrente) {
                Seams::prompt().error(u"Impossibile eliminare il versamento riferito ad anni precedenti"_s);
                annulla = true;
                return;
            }
        }
        // Any answer but Yes cancels the deletion. Only the contribution rows go; the receipts
        // already issued for them stay.
        annulla = Seams::prompt().message(
                      u"Attenzione, la cancellazione del versamento non avrà effetto sulle "
                      "ricevute generate in precedenza. Confermi la cancellazione?"_s,
                      Buttons::YesNo, Icon::Warning, {}, Answer::No) != Answer::Yes;
    };

    // The index is the tab's position in tabCliFor, the same 4 and 5 that the Carica methods
    // enable. The results are dropped because the save methods report their own errors.
    SalvataggiTab[4] = [this] { (void)SalvaContatto(); };
    // Tab 5 holds two grids but has one save action. The certificates are saved if their active
    // row has pending changes; otherwise the call goes to the contracts. One call saves one grid,
    // not both.
    SalvataggiTab[5] = [this] {
        const GridRow durc = dbgDURC->activeRow();
        if (durc.isValid() && durc.hasChanges())
            (void)ConfermaDURC();
        else
            (void)ConfermaCIG();
    };
}

// Applies what depends on the user's rights and on the mode of the window. It needs the grids and
// toolbars found by CostruisciSchede and the rights already read into autorizzazione_.
void frmCliFor::InizializzaSchede() {
    const claAutorizzazione& a = autorizzazione_;
    dbgRubrica->setCaption({});
    GridValueList& tipi = dbgRubrica->model().valueList(u"Tipo"_s);
    // Emptied first, so that calling the method again does not list the contact types twice.
    tipi.clear();
    for (auto [codice, testo] : {std::pair{"X", "Orari"}, std::pair{"C", "Cellulare"},
                                 std::pair{"T", "Telefono"}, std::pair{"F", "Fax"}, std::pair{"E", "E-mail"}})
        tipi.add(QString::fromLatin1(codice), QString::fromUtf8(testo));
    // The contacts follow the registry's rights like the subject itself.
    pulsanti(ucoTbRubrica, a.flInserisci, a.FlElimina);
    pulsanti(ucoTbCIG, a.flInserisci, a.FlElimina);
    pulsanti(ucoTbDURC, a.flInserisci, a.FlElimina);
    // In the in-house mode the tab shows the subject's contracts, not its certificates.
    ucoTbDURC->setVisible(!ModoInterno());
    dbgDURC->setVisible(!ModoInterno());
}

// --- contacts -----------------------------------------------------------------------------------

QString frmCliFor::ControllaContatto(const QString& tipo, const QString& contatto) {
    // Returns the message to show, or an empty string when the contact is valid; SalvaContatto
    // relies on that to decide whether to go on.
    if (tipo.trimmed().isEmpty()) return u"Tipo non specificato!"_s;
    if (contatto.isEmpty()) return u"Contatto non specificato!"_s;
    // Telephone and fax have to read as a number in the current locale, blanks at the ends aside.
    // "0511234567" passes, while "051/1234567" is refused because of the slash.
    if (tipo == u"T" || tipo == u"F") {
        bool numero = false;
        (void)QLocale().toDouble(contatto.trimmed(), &numero);
        if (!numero) return u"Il contatto non contiene un numero telefonico o di fax valido!"_s;
    }
    // A contact of blanks only gets past the emptiness test above and is caught here for e-mail.
    // No other part of the address is examined.
    if (tipo == u"E" && contatto.trimmed().isEmpty())
        return u"Il contatto non contiene un indirizzo e-mail valido!"_s;
    return {};
}

void frmCliFor::CaricaContatti() {
    try {
        dbgRubrica->setBands({});
        GridBand b;
        b.key = u"CliForContatti"_s;
        b.select = u"SELECT * FROM CliForContatti WHERE CliFor = ?"_s;
        b.binds = {testoCampo("txtCodice").toInt()};
        // Descending order of the type letters gives X, T, F, E, C, so the opening hours come
        // first and the mobile numbers last.
        b.orderBy = u"Tipo DESC"_s;
        b.table = u"CliForContatti"_s;
        b.keyColumns = {u"Progressivo"_s};
        b.identityColumn = u"Progressivo"_s;
        b.columns = {GridColumn(u"Tipo"_s, u"Tipo"_s, 15).valueList(u"Tipo"_s).position(0),
                     GridColumn(u"Contatto"_s, u"Contatto"_s, 40).position(1),
                     GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).position(2)};
        // The order matters: the settings of ImpostaGrigliaContatti refer to band 0, which has to
        // exist, and they should be in place before the rows are read.
        dbgRubrica->setBands({b});
        ImpostaGrigliaContatti();
        dbgRubrica->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*dbgRubrica, 0);
        dbgRubrica->setCaption(DescrizioneSoggetto());
        tabCliFor->setTabEnabled(4, true);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

void frmCliFor::ImpostaGrigliaContatti() {
    const claAutorizzazione& a = autorizzazione_;
    // The grid is opened for editing if the user has at least one of the three rights; the next
    // line then narrows band 0 to the actual ones, in the order insert, delete, modify.
    Globale::ImpostaGriglia(*dbgRubrica, a.flInserisci || a.FlModifica || a.FlElimina);
    dbgRubrica->model().setAllowed(0, a.flInserisci, a.FlElimina, a.FlModifica);
    GridAppearance contatto;
    contatto.fontSize = 12;
    dbgRubrica->model().appearances()[u"Contatto"_s] = contatto;
    GridAppearance orari;
    orari.back = QColor(255, 128, 128);
    dbgRubrica->model().appearances()[kOrari] = orari;
}

// Saves the active contact. The checks run here and not in a row event, so a contact has to be
// saved through this method to be checked. False means that nothing was saved and the user has
// been told why.
bool frmCliFor::SalvaContatto() {
    try {
        // Brings the text of the cell still being edited into the row; without it the checks below
        // would read the old value.
        dbgRubrica->commitEditor();
        GridRow riga = dbgRubrica->activeRow();
        if (!riga.isValid()) {
            Seams::prompt().warning(u"Riga non selezionata!"_s);
            return false;
        }
        const QString tipo = riga.value(u"Tipo"_s).toString();
        const QString contatto = riga.value(u"Contatto"_s).toString();
        if (const QString no = ControllaContatto(tipo, contatto); !no.isEmpty()) {
            Seams::prompt().warning(no);
            return false;
        }
        // The same contact may not appear twice for one subject, even under another type: a number
        // already stored as telephone cannot be added as fax. The comparison uses the text as
        // typed, without trimming.
        QString sql = u"SELECT COUNT(*) FROM CliForContatti WHERE CliFor = ? AND Contatto = ?"_s;
        QVariantList valori{riga.value(u"CliFor"_s).toInt(), contatto};
        // A stored row has to leave itself out of the count, or saving it unchanged would report a
        // duplicate. A new row has no Progressivo yet. The value is appended last, to match the
        // position of its placeholder.
        if (!riga.isNew()) {
            sql += u" AND Progressivo <> ?"_s;
            valori << riga.value(u"Progressivo"_s);
        }
        if (Globale::Run().cnAzienda->scalarInt(sql, valori) > 0) {
            Seams::prompt().warning(u"Contatto già inserito!"_s);
            return false;
        }
        dbgRubrica->updateData();
        modificaInCorso_ = false;
        const GridRow dopo = dbgRubrica->activeRow();
        if (dopo.isValid() && dopo.hasChanges()) return true;
        // Reads the list again, so the new row appears with its database number and in its sorted
        // place. The buttons that Nuovo had switched off are then restored.
        CaricaContatti();
        ucoTbRubrica->ButtonEnable(u"Nuovo"_s);
        ucoTbRubrica->ButtonEnable(u"Elimina"_s);
        return true;
    } catch (const std::exception& e) {
        frmCliFor::ErroreImprevisto(e);
        return false;
    }
}

void frmCliFor::ucoTbRubrica_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Nuovo") {
            // While a new contact is open, neither another one nor a deletion can be started.
            // SalvaContatto and Annulla switch both buttons on again; a refused save leaves them
            // off.
            ucoTbRubrica->ButtonDisable(u"Elimina"_s);
            ucoTbRubrica->ButtonDisable(u"Nuovo"_s);
            GridRow r = dbgRubrica->addRow();
            if (r.isValid()) {
                // CliFor is not a visible column, yet it ties the contact to the subject: the
                // query of CaricaContatti selects by it and the duplicate check reads it.
                r.setValue(u"CliFor"_s, testoCampo("txtCodice").toInt());
                dbgRubrica->setActiveCell(r, u"Tipo"_s);
            }
            modificaInCorso_ = true;
        } else if (chiave == u"Elimina" || chiave == u"Conferma") {
            if (!dbgRubrica->activeRow().isValid()) {
                Seams::prompt().warning(u"Riga non selezionata!"_s);
                return;
            }
            if (chiave == u"Elimina")
                dbgRubrica->deleteSelected();
            else
                (void)SalvaContatto();
        } else if (chiave == u"Annulla") {
            dbgRubrica->cancelActive();
            modificaInCorso_ = false;
            ucoTbRubrica->ButtonEnable(u"Nuovo"_s);
            ucoTbRubrica->ButtonEnable(u"Elimina"_s);
        }
    } catch (const std::exception& e) {
        frmCliFor::ErroreImprevisto(e);
    }
}

// --- contracts by tender code and certificates ----------------------------------------------------

namespace {

// The subject's contracts and DURC certificates belong to the register,
// configured after the parties: the tabs write them through its service's
// writer, and show them read only in a build without it.
void registro(GridBand& b, const QString& tabella) {
    // Without the register's service the band keeps no table and no writer. The caller still gets
    // its select and columns, so the rows can be read but not written.
    ServiziContratti* contratti = Servizi::di<ServiziContratti>();
    if (!contratti) return;
    b.table = tabella;
    b.writer = contratti->ScrittoreGriglia();
}

}  // namespace

void frmCliFor::CaricaCIG() {
    try {
        // The old bands go first, so that the contracts of the previous subject do not stay on
        // show if the load fails; the catch below clears them again for the same reason.
        dbgCIG->setBands({});
        const claAutorizzazione& a = autorizzazione_;
        GridBand b;
        b.key = u"ContrattiCIG"_s;
        b.select = u"SELECT * FROM ContrattiCIG WHERE CliFor = ?"_s;
        b.binds = {testoCampo("txtCodice").toInt()};
        b.orderBy = u"DataCon DESC"_s;
        registro(b, u"ContrattiCIG"_s);
        b.keyColumns = {u"IdCIG"_s};
        b.identityColumn = u"IdCIG"_s;
        b.columns = {
            GridColumn(u"NumCon"_s, u"Numero Contratto"_s, 12).intero().maxLength(9).position(0),
            GridColumn(u"DataCon"_s, u"Data Contratto"_s, 12).data().position(1),
            GridColumn(u"DataSca"_s, u"Data Scadenza"_s, 12).data().position(2),
            GridColumn(u"CIG"_s, u"CIG"_s, 15).maxLength(10).position(3),
            GridColumn(u"CUP"_s, u"CUP"_s, 15).maxLength(15).position(4),
            GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).position(5),
            GridColumn(u"Importo"_s, u"Importo Annuale o Totale"_s, 15).importo().position(6),
            GridColumn(u"FlChiuso"_s, u"Chiuso"_s, 8).flag().position(7),
            // The tender code is shown although the layout leaves it out.
            GridColumn(u"CodiceAppalto"_s, u"Cod.Appalto"_s, 15).position(8),
        };
        dbgCIG->setBands({b});
        Globale::ImpostaGriglia(*dbgCIG, a.FlModifica);
        dbgCIG->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*dbgCIG, 0);
        dbgCIG->setCaption(u"CIG e Contratti - "_s + DescrizioneSoggetto());
        // CaricaDURC does the same. Either of the two loads is enough to open tab 5, whichever
        // comes first.
        frmCIG->setEnabled(true);
        tabCliFor->setTabEnabled(5, true);
    } catch (const std::exception& e) {
        dbgCIG->setBands({});
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

void frmCliFor::CaricaDURC() {
    try {
        dbgDURC->setBands({});
        GridBand b;
        b.key = u"DURC"_s;
        b.select = u"SELECT * FROM DURC WHERE CliFor = ?"_s;
        b.binds = {testoCampo("txtCodice").toInt()};
        b.orderBy = u"DataSca DESC"_s;
        registro(b, u"DURC"_s);
        b.keyColumns = {u"Progressivo"_s};
        b.identityColumn = u"Progressivo"_s;
        b.columns = {GridColumn(u"CIP"_s, u"Codice Identificativo Pratica"_s, 20).maxLength(20).position(0),
                     GridColumn(u"DataEmi"_s, u"Data Emissione"_s, 12).data().position(1),
                     GridColumn(u"DataSca"_s, u"Data Scadenza"_s, 12).data().position(2),
                     GridColumn(u"Descrizione"_s, u"Descrizione"_s, 60).position(3)};
        dbgDURC->setBands({b});
        Globale::ImpostaGriglia(*dbgDURC, autorizzazione_.FlModifica);
        dbgDURC->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*dbgDURC, 0);
        dbgDURC->setCaption(u"DURC - "_s + DescrizioneSoggetto());
        frmCIG->setEnabled(true);
        tabCliFor->setTabEnabled(5, true);
    } catch (const std::exception& e) {
        dbgDURC->setBands({});
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

// Fills ImportoNetto of the given row from Importo, taken as VAT included. The row is only changed
// in the grid; it still has to be confirmed.
void frmCliFor::CalcolaImportoNetto(GridRow& riga) {
    const QString codice = riga.value(u"CodIVA"_s).toString();
    // Without a VAT code there is no rate to take off, and a net amount typed by hand is left as
    // it is.
    if (codice.isEmpty()) return;
    try {
        claTabIvaCod iva(Globale::Run().cnAzienda.get());
        // An unknown code counts as a rate of 0.
        const Amount aliquota =
            iva.Cerca(codice) == claTabIvaCod::EsitoCerca::Trovato ? iva.Aliquota : Amount();
        const Amount importo = riga.value(u"Importo"_s).value<Amount>();
        const Amount cento = Amount::fromUnits(100);
        // Net = gross * 100 / (100 + rate). With 1220.00 and a rate of 22 this is 1220 * 100 / 122
        // = 1000.00; with a rate of 0 the net equals the gross.
        riga.setValue(u"ImportoNetto"_s, QVariant::fromValue(Globale::ArrotondaCentesimi(
                                             importo.mulDiv(cento, cento + aliquota, Rounding::HalfEven))));
    } catch (const std::exception&) {
        // If the calculation fails the net amount becomes zero and no message is shown, so an old
        // figure does not remain beside a new gross amount or code.
        riga.setValue(u"ImportoNetto"_s, QVariant::fromValue(Amount()));
    }
}

namespace {

// Writes a grid's pending rows; true when nothing is left unwritten.
bool scriviGriglia(Grid& g, bool& inModifica) {
    // The outcome is read from the active row: if it still has changes after the flush, it was not
    // written, for instance because beforeRowUpdate refused it. The flag of the window is cleared
    // in either case.
    g.updateData();
    inModifica = false;
    const GridRow r = g.activeRow();
    return !(r.isValid() && r.hasChanges());
}

}  // namespace

bool frmCliFor::ConfermaCIG() {
    try {
        dbgCIG->commitEditor();
        const GridRow r = dbgCIG->activeRow();
        // The question about a missing code comes last in the chain, so it is asked only for a
        // valid row of band 0 with a blank CIG, and not at all when FlCoGe is set. A No stops
        // before anything is written.
        if (r.isValid() && r.band() == 0 && r.value(u"CIG"_s).toString().trimmed().isEmpty() &&
            !Globale::Run().FlCoGe && !Seams::prompt().yes(u"Il CIG non è stato specificato: confermi?"_s))
            return false;
        // Leaves without reloading when the row was refused: CaricaCIG would rebuild the grid and
        // throw away what the user typed.
        if (!scriviGriglia(*dbgCIG, modificaInCorso_)) return false;
        CaricaCIG();
        return true;
    } catch (const std::exception& e) {
        frmCliFor::ErroreImprevisto(e);
        return false;
    }
}

// Has no question of its own, unlike the contracts; the dates are checked by the grid's
// beforeRowUpdate during the flush. The reload shows the rows in order of expiry, latest first.
bool frmCliFor::ConfermaDURC() {
    try {
        dbgDURC->commitEditor();
        if (!scriviGriglia(*dbgDURC, modificaInCorso_)) return false;
        CaricaDURC();
        return true;
    } catch (const std::exception& e) {
        frmCliFor::ErroreImprevisto(e);
        return false;
    }
}

namespace {

// The part shared by the contract and certificate toolbars. Any key other than Elimina and Annulla
// does nothing. The flag comes in by reference, so clearing it here clears the window's own.
void azioneGriglia(Grid& g, const QString& chiave, bool& inModifica) {
    if (chiave == u"Elimina") {
        if (g.activeRow().isValid()) g.deleteSelected();
    } else if (chiave == u"Annulla") {
        g.cancelActive();
        inModifica = false;
    }
}

}  // namespace

void frmCliFor::ucoTbCIG_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Nuovo") {
            const GridRow attiva = dbgCIG->activeRow();
            // A new contract is opened only when no cell is being edited and the active row has
            // nothing pending, so contracts are confirmed one at a time.
            if (dbgCIG->isEditing() || (attiva.isValid() && attiva.hasChanges())) {
                Seams::prompt().warning(
                    u"Occorre salvare i contratti/CIG non confermati prima di aggiungerne altri!"_s);
            } else {
                GridRow r = dbgCIG->addRow();
                if (r.isValid()) {
                    // The subject is set by code because the grid has no column for it; the new
                    // contract starts as open, with FlChiuso false.
                    r.setValue(u"CliFor"_s, testoCampo("txtCodice").toInt());
                    r.setValue(u"FlChiuso"_s, false);
                    dbgCIG->setActiveCell(r, u"NumCon"_s);
                }
            }
            modificaInCorso_ = true;
        } else if (chiave == u"Conferma") {
            (void)ConfermaCIG();
        } else {
            azioneGriglia(*dbgCIG, chiave, modificaInCorso_);
        }
    } catch (const std::exception& e) {
        frmCliFor::ErroreImprevisto(e);
    }
}

void frmCliFor::ucoTbDURC_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Nuovo") {
            GridRow r = dbgDURC->addRow();
            if (r.isValid()) {
                r.setValue(u"CliFor"_s, testoCampo("txtCodice").toInt());
                dbgDURC->setActiveCell(r, u"CIP"_s);
            }
            modificaInCorso_ = true;
        } else if (chiave == u"Conferma") {
            (void)ConfermaDURC();
        } else {
            azioneGriglia(*dbgDURC, chiave, modificaInCorso_);
        }
    } catch (const std::exception& e) {
        frmCliFor::ErroreImprevisto(e);
    }
}

// --- member contributions ----------------------------------------------------------------------

namespace {

QDate dataDi(const QObject* padre, const char* nome) {
    // A control that is not on the form gives an invalid date, just like an empty one, so callers
    // need a single isValid test.
    auto* d = padre->findChild<ucoData*>(QString::fromLatin1(nome));
    return d ? d->Value().toDate() : QDate();
}

}  // namespace

void frmCliFor::CaricaContributi() {
    try {
        dbgContributi->setBands({});
        GridBand b;
        b.key = u"CliForContributi"_s;
        b.select = u"SELECT * FROM CliForContributi WHERE CliFor = ?"_s;
        b.binds = {testoCampo("txtCodice").toInt()};
        b.orderBy = u"Anno DESC"_s;
        b.table = u"CliForContributi"_s;
        // Subject and year form the key, so a member has one contribution per year. There is no
        // identity column, as both values are known when the row is written.
        b.keyColumns = {u"CliFor"_s, u"Anno"_s};
        b.columns = {GridColumn(u"Anno"_s, u"Anno"_s, 8).intero().readOnly().position(0),
                     GridColumn(u"Importo"_s, u"Importo"_s, 10).importo().appearance(u"Dare"_s).position(1),
                     GridColumn(u"DataPagamento"_s, u"Data Pagamento"_s, 15).data().position(2),
                     GridColumn(u"PdcEP_Cassa"_s, u"Conto Cassa"_s, 15).hide().position(3),
                     GridColumn(u"Ricevuta"_s, u"N.Ricevuta"_s, 12).intero().position(4)};
        dbgContributi->setBands({b});
        ImpostaGrigliaContributi();
        dbgContributi->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*dbgContributi, 0);
        GridBuffer& righe = dbgContributi->model().buffer();
        // The rows are read by descending year, so the first one holds the last year paid. With no
        // rows the value is 0.
        const int ultimo = righe.fetchedTopRows() > 0 ? righe.topRow(0).value(u"Anno"_s).toInt() : 0;
        const int anno = ContributiSocio::ProssimoAnno(dataDi(this, "ucoDataIscrizione"),
                                                       dataDi(this, "ucoDataCancellazione"), ultimo,
                                                       Globale::Run().AnnoCorrente);
        // A year of 0 means there is nothing to pay, and the button is hidden. Otherwise the year
        // travels in the Tag property, where cmdInserisciVersamento_Click reads it back, so the
        // label and the year recorded agree.
        cmdInserisciVersamento->setVisible(anno != 0);
        cmdInserisciVersamento->setProperty("Tag", anno != 0 ? QVariant(anno) : QVariant());
        if (anno != 0) cmdInserisciVersamento->setText(u"Inserisci Versamento "_s + QString::number(anno));
        dbgContributi->setCaption(u"Contributi Versati da "_s + testoCampo("txtRagSoc"));
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

void frmCliFor::ImpostaGrigliaContributi() {
    Globale::ImpostaGriglia(*dbgContributi, autorizzazione_.flInserisci);
}

// Keeps the member fields in step with the category: without one, the member number and both dates
// are disabled. On a form that lacks the combo or the number field it does nothing.
void frmCliFor::CambioCategoriaSocio() {
    auto* socio = findChild<QComboBox*>(u"cmbSocio"_s);
    auto* numero = findChild<QLineEdit*>(u"txtNumSocio"_s);
    if (!socio || !numero) return;
    const bool categoria = !socio->currentData().toString().isEmpty();
    QWidget* date[] = {findChild<QWidget*>(u"ucoDataIscrizione"_s),
                       findChild<QWidget*>(u"ucoDataCancellazione"_s)};
    if (!categoria) {
        const GridBuffer& righe = dbgContributi->model().buffer();
        if (righe.isLoaded() && righe.fetchedTopRows() > 0)
            Seams::prompt().error(
                u"Attenzione, in presenza di contributi versati dal socio non è possibile non "
                "assegnare una categoria!"_s);
    }
    numero->setEnabled(categoria);
    for (QWidget* d : date)
        if (d) d->setEnabled(categoria);
    // A number is proposed only if the field is empty, so changing from one category to another
    // keeps the member's number. The proposal is the highest one in use plus one: after 41 comes
    // 42. It is only written to the field here.
    if (categoria && numero->text().isEmpty()) {
        const qint64 massimo = Globale::Run().cnAzienda->scalarInt(
            u"SELECT MAX(NumSocio) AS MaxNumSocio FROM CliFor WHERE CodSocio <> ''"_s);
        numero->setText(QString::number(massimo + 1));
    }
}

// Collects the payment step by step and writes nothing of it until Registra, near the end. Leaving
// at any question therefore records no contribution or receipt; only the registry data saved on
// the way stays saved.
void frmCliFor::cmdInserisciVersamento_Click() {
    db::Connection& cn = *Globale::Run().cnAzienda;
    Prompt& p = Seams::prompt();
    try {
        if (!dataDi(this, "ucoDataIscrizione").isValid()) {
            p.error(u"Attenzione, manca la data di iscrizione!"_s);
            return;
        }
        const int anno = cmdInserisciVersamento->property("Tag").toInt();
        const int esercizio = Globale::Run().AnnoCorrente;
        // An enabled Salva button means unsaved registry data. They have to be saved first because
        // the category is read from the database below, not from the combo. Afterwards the
        // contributions tab is brought back to the front.
        if (QAction* salva = Globale::Pulsante(Toolbar, u"Salva"_s); salva && salva->isEnabled()) {
            if (!p.yes(u"Occorre salvare i dati anagrafici prima di proseguire. Confermi?"_s)) return;
            if (!SalvaAnagrafica()) return;
            tabCliFor->setCurrentIndex(2);
        }
        if (!p.yes(u"Confermi l'inserimento del contributo per l'anno "_s + QString::number(anno) + u"?"_s))
            return;
        const int codiceSoggetto = testoCampo("txtCodice").toInt();
        const QString categoria =
            cn.scalar(u"SELECT CodSocio FROM CliFor WHERE Codice = ?"_s, {codiceSoggetto}).toString();
        ContributiSocio::Versamento v;
        v.CliFor = codiceSoggetto;
        v.Anno = anno;
        // The code of the service depends on the saved category, the year paid for and the working
        // year. The service found under it supplies the due amount and the text, so without it the
        // payment cannot go on.
        v.Codice = ContributiSocio::CodicePrestazione(categoria, anno, esercizio);
        claTabPrestazione prestazione(&cn);
        if (prestazione.Cerca(v.Codice) != claTabPrestazione::EsitoCerca::Trovato) {
            p.error(u"Attenzione, nessuna presetazione trovata col codice "_s + v.Codice);
            return;
        }
        // The payment date: one of the working year issues a receipt.
        for (;;) {
            const std::optional<QString> testo =
                p.input(u"Inserisci la data di versamento nel formato GG/MM/AAAA"_s);
            // Cancelling or confirming an empty text ends the whole entry, while a text that is
            // not a date asks again.
            if (!testo || testo->isEmpty()) return;
            const std::optional<QDate> d = Date::parse(*testo);
            if (!d) continue;
            v.Data = *d;
            // What counts is the year of payment, not the year the contribution is for. With a
            // working year of 2024, a payment dated 10 January 2024 for 2023 gets a receipt; one
            // dated 30 December 2023 is accepted only without it, and a No asks for the date
            // again.
            if (d->year() == esercizio) {
                v.ConRicevuta = true;
                break;
            }
            if (p.message(u"Attenzione, la data di pagamento non corrisponde all'esercizio in corso!\r\n"
                          "Vuoi inserire il versamento senza la ricevuta?"_s,
                          Buttons::YesNo, Icon::Warning) == Answer::Yes)
                break;
        }
        if (v.ConRicevuta) {
            // A receipt is checked against the date of the last one in its series; a text returned
            // by ControllaData is the reason for refusal and ends the entry. Payments without a
            // receipt skip this.
            const QDate ultima = claRicevute(&cn).MaxDataReg(u"R"_s, v.Serie);
            const QString no = Globale::ControllaData(
                Date::format(ultima),
                u"La data dell'ultima ricevuta inserita (Serie "_s + QString::number(v.Serie) + u") "_s, 0,
                {}, Date::format(v.Data));
            if (!no.isEmpty()) {
                p.error(no);
                return;
            }
        }
        for (;;) {
            const std::optional<QString> testo =
                p.input(u"Inserisci l'importo versato"_s, {}, Globale::TestoEuro(prestazione.Importo));
            if (!testo || testo->isEmpty()) return;
            v.Importo = Globale::ImportoDaTesto(*testo);
            // Zero and negative amounts ask again without a message. An amount below the due one
            // needs a Yes, with 30.00 against 50.00 for example; a higher one is taken without
            // question.
            if (v.Importo <= Amount()) continue;
            if (v.Importo < prestazione.Importo &&
                p.message(
                    u"Attenzione, l'importo inserito è inferiore alla quota di competenza! Vuoi continuare?"_s,
                    Buttons::YesNo, Icon::Warning) != Answer::Yes)
                continue;
            break;
        }
        if (v.ConRicevuta) {
            // The cash account is needed only for the receipt. Closing the search, or choosing an
            // entry whose Mastro is 0, ends the entry.
            const std::optional<QVariantMap> conto =
                Seams::pickers().pick(Conti::Ricerche, {{u"Tipo"_s, u"C"_s}, {u"HelpTipo"_s, u"PdcEP"_s}});
            if (!conto || conto->value(u"Mastro"_s).toInt() == 0) return;
            v.Mastro = conto->value(u"Mastro"_s).toInt();
            v.Conto = conto->value(u"Conto"_s).toInt();
            v.Partita = conto->value(u"Partita"_s).toInt();
        }
        if (!p.yes(u"Conferimi l'inserimento del versamento per l'anno "_s + QString::number(anno) +
                   u" di "_s + Globale::TestoEuro(v.Importo) + u" in data "_s + Date::format(v.Data) +
                   u"?"_s))
            return;
        v.Testo = prestazione.Descrizione;
        // The 6 is the length of the placeholder "{ANNO}". Only its first occurrence is replaced:
        // "Quota {ANNO}" for 2024 becomes "Quota 2024". A text without it stays as it is.
        if (const qsizetype i = v.Testo.indexOf(u"{ANNO}"_s); i >= 0)
            v.Testo.replace(i, 6, QString::number(anno));
        // The number returned is shown as the receipt number, so it is used only when a receipt
        // was asked for.
        const int numero = ContributiSocio::Registra(cn, v);
        if (v.ConRicevuta)
            p.info(u"Inserita Ricevuta nr. "_s + QString::number(numero) + u" Serie "_s +
                   QString::number(v.Serie) + u" del "_s + Date::format(v.Data));
        // Reads the contributions again, so the new payment appears and the button moves to the
        // next year due, or disappears.
        CaricaContributi();
    } catch (const std::exception& e) {
        frmCliFor::ErroreImprevisto(e);
    }
}
