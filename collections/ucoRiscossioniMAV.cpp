// The readings of the MAV modes of the collections page: mode 9 from the member
// register's database, mode 10 from a bank's CBI MAV file.

#include "body/claEnte.h"
#include "collections/LettoreMAV.h"
#include "collections/RiscossioniAlbo.h"
#include "collections/RiscossioniMAV.h"
#include "collections/ucoRiscossioni.h"
#include "collections/widgets/ErrorePagina.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/Grid.h"
#include "elaborations_window/frmElabora.h"
#include "parties/claAlbo.h"
#include "ui_ucoRiscossioni.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// A message shown with the normal pointer.
void avvisa(const QString& testo, Icon icona) {
    // Qt keeps override cursors as a stack, so the pop here needs the push that follows the
    // message: without it the caller's wait pointer would be lost for the rest of the reading.
    QApplication::restoreOverrideCursor();
    Seams::prompt().message(testo, Buttons::Ok, icona);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

}  // namespace

void ucoRiscossioni::nessunaRiga(const QString& avviso) {
    // The page keeps no data.
    ui->dbgRisc->setBands({});
    avvisa(avviso, Icon::Warning);
}

bool ucoRiscossioni::CalcolaRiscossioniAlbo() {
    // Tested before the page is touched: with an empty path, or one that is missing or a folder,
    // the grid and the total keep what they showed.
    const QString percorso = Globale::Ente().DbAlboPath.trimmed();
    if (percorso.isEmpty() || !QFileInfo(percorso).isFile()) {
        Seams::prompt().error(u"Attenzione, percorso dell'Albo non definito o inesistente!"_s);
        return false;
    }
    azzeraTotale();
    try {
        Clessidra clessidra;
        ui->dbgRisc->setBands({});
        // Declared outside the inner block, which ends the life of the claAlbo object before the
        // work on the entity's own connection begins. An empty optional means a failed reading,
        // while an empty list goes on to the calculation.
        std::optional<std::vector<claAlbo::PagamentoMAV>> pagamenti;
        QString errore;
        {
            claAlbo registro(percorso);
            if (!registro.Aperto()) return false;
            pagamenti = registro.LeggiPagamentiMAV(ui->ucoDataRicIni->Value().toDate(),
                                                   ui->ucoDataRicFin->Value().toDate());
            // Copied while registro is still alive, because the message is shown after the block
            // has destroyed it.
            errore = registro.MsgErr;
        }
        if (!pagamenti) {
            avvisa(u"Si è verificato un errore: "_s + errore, Icon::Critical);
            return false;
        }
        db::Connection& cn = *Globale::Run().cnAzienda;
        const int righe = Riscossioni::CalcolaRiscossioniAlbo(cn, Globale::Run().AnnoCorrente, *pagamenti);
        // Finding nothing is a completed reading, so it returns true; false is left for failures.
        if (righe == 0) {
            nessunaRiga(u"Non esistono MAV da importare!"_s);
            return true;
        }
        abilitaDopoLettura(true);
        CaricaGriglia();
        return true;
    } catch (const std::exception& e) {
        Riscossioni::MostraErrorePagina(e, u"ucoRiscossioni.CalcolaRiscossioniAlbo"_s);
        return false;
    }
}

bool ucoRiscossioni::CalcolaRiscossioniMAV() {
    azzeraTotale();
    try {
        db::Connection& cn = *Globale::Run().cnAzienda;
        ui->dbgRisc->setBands({});
        db::creaTabellaLavoro(cn, u"TmpAccRiscMAV"_s);
        QString file;
        // The grid is already empty when the file is asked for, so a cancelled choice leaves the
        // page with no rows. Clessidra is created after the dialog, not before it.
        if (!Condivisa::ScegliFileTXT(file, u"Apri il file contenente i gli incassi MAV"_s)) return false;
        Clessidra clessidra;
        const Riscossioni::LetturaCBI lettura = Riscossioni::LeggiFileCBI(file);
        if (!lettura.ok()) {
            avvisa(lettura.errore, Icon::Critical);
            return false;
        }
        // A file already posted is not read again.
        file_ = {};
        // file_ has just been cleared, so a refusal here cannot leave the previous file's name and
        // fingerprint on the page. A value returned is the text to show; no value lets the reading
        // go on.
        if (std::optional<QString> fatto =
                Riscossioni::FileGiaContabilizzato(cn, lettura.impronta, lettura.improntaFile)) {
            avvisa(*fatto, Icon::Warning);
            return false;
        }
        // The name is kept without its folder, beside the fingerprint that was compared above.
        file_ = {QFileInfo(file).fileName(), lettura.impronta};
        Riscossioni::FiltriMAV f;
        f.Dal = ui->ucoDataRicIni->Value().toDate();
        f.Al = ui->ucoDataRicFin->Value().toDate();
        f.perCodiceIscrizione = Globale::Ente().CodCliente.trimmed() == u"KUVAS"_s;
        const Riscossioni::EsitoMAV esito =
            Riscossioni::CalcolaRiscossioniMAV(cn, Globale::Run().AnnoCorrente, lettura, f);
        // The values read wrong and the payments left out, in the text window.
        QString elenco = lettura.avvisi.isEmpty() ? QString() : lettura.avvisi.join(u"\r\n"_s) + u"\r\n"_s;
        elenco += esito.scartati;
        // Shown before the row count is looked at, so that a file whose payments were left out one
        // and all still tells why before the message that there is nothing to import.
        if (!elenco.isEmpty()) {
            QApplication::restoreOverrideCursor();
            FinestraTesto::mostra(elenco, true);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        if (esito.righe == 0) {
            nessunaRiga(u"Non esistono movimenti da importare!"_s);
            return true;
        }
        abilitaDopoLettura(true);
        // Calcola stays on: another file may be read.
        if (frmElabora* fe = finestra())
            if (QAction* a = fe->Pulsante(u"Calcola"_s)) a->setEnabled(true);
        CaricaGriglia();
        return true;
    } catch (const std::exception& e) {
        Riscossioni::MostraErrorePagina(e, u"ucoRiscossioni.CalcolaRiscossioniMAV"_s);
        return false;
    }
}
