#pragma once
// The invoices window over an entity database of either kind: a catalogue with
// the user's rights, the body's settings, the customer registers, two customers
// (a company and a public body with one open contract) and a journal entry that
// holds protocol 41 of register 3. Today is 2 June 2025 unless a test moves it.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Grid.h"
#include "invoices/claRicevute.h"
#include "invoices_window/frmFatture.h"
#include "updater/CreazioneDatabase.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QTabWidget>

namespace prova {

// An amount written with the decimal point, as the tests give them.
inline Amount euro(const char* testo) {
    return *Amount::parseC(QString::fromLatin1(testo));
}

class FattureProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        using namespace Qt::StringLiterals;
        SORVANE_REQUIRE_KIND(GetParam());
        testing_app::assicuraApplicazione();
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
        RunState& r = Globale::Run();
        r.UtenteCorrente.Nome = u"anna"_s;
        r.UtenteCorrente.FlAdmin = true;
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                                 u"Prova.2025!"_s);
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        enteDiProva();
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, FlDefault) VALUES (1, 'Acquisti', 'F', 0)"_s);
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, FlDefault) VALUES (3, 'Vendite', 'C', 1)"_s);
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, FlDefault) VALUES (4, 'Vendite bis', 'C', 0)"_s);
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, SoggettoFPA) VALUES (10, 'Rossi Srl', 0)"_s);
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, SoggettoFPA) VALUES (20, 'Comune di Prova', 1)"_s);
        c().exec(
            u"INSERT INTO ContrattiCIG (CIG, CUP, CliFor, FlChiuso, NumCon, DataCon) VALUES (?, ?, 20, 0, 1, ?)"_s,
            {u"Z000000020"_s, u"CUP20"_s, QDate(2025, 1, 10)});
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, RegIVA, NumProt, DataProt) VALUES (2025, 1, "
            u"?, "
            u"3, 41, ?)"_s,
            {QDate(2025, 5, 20), QDate(2025, 5, 20)});
    }
    void TearDown() override {
        finestra_.reset();
        Globale::Ente() = claEnte();
        Globale::Esercizio() = claEsercizio();
    }

    // The body's settings and an open year, as every test starts with them.
    static void enteDiProva() {
        using namespace Qt::StringLiterals;
        Globale::Ente() = claEnte();
        claEnte& e = Globale::Ente();
        e.GestIVA = u"S"_s;
        e.SmtpServer = u"smtp.ente.it"_s;
        e.PecServer = u"pec.ente.it"_s;
        e.IBAN = u"IT60X0542811101000000123456"_s;
        e.CodiceUfficioFPA = u"UFF123"_s;
        Globale::Esercizio() = claEsercizio();
        Globale::Esercizio().Stato = u"A"_s;
    }

    db::Connection& c() { return ente_->c(); }
    // Today for the program.
    void oggi(const QDate& d) { Seams::setClock(std::make_unique<FixedClock>(QDateTime(d, QTime(9, 0)))); }

    // The window as the menu opens it, at the size of a small screen.
    frmFatture& apri() {
        finestra_.reset();
        finestra_ = std::make_unique<frmFatture>();
        finestra_->resize(1366, 768);
        finestra_->show();
        utente::attendi();
        return *finestra_;
    }

    // A stored document of register 3 of the working year.
    void documento(const QString& tipo, int numero, const QDate& data, int cliFor, const Amount& bollo,
                   int numPN = 0, int ivaReg = 3) {
        claRicevute d;
        d.Anno = 2025;
        d.Tipo = tipo;
        d.IvaReg = ivaReg;
        d.NumReg = numero;
        d.DataReg = data;
        d.CliFor = cliFor;
        d.Descrizione = QStringLiteral("Servizi di maggio");
        d.ImportoBollo = bollo;
        d.NumPN = numPN;
        d.Inserisci();
    }

    // Opens the listed document of that number, as a double click on its row does.
    void apriDalElenco(frmFatture& f, int numero) {
        using namespace Qt::StringLiterals;
        f.Toolbar_ButtonClick(u"Trova"_s);
        GridBuffer& b = f.dbgRicerche()->model().buffer();
        for (const GridRow& r : b.topRows())
            if (r.value(u"NumReg"_s).toInt() == numero) {
                f.dbgRicerche()->setActiveCell(r);
                f.dbgRicerche_DblClick();
                return;
            }
        ADD_FAILURE() << "no listed document " << numero;
    }

    QAction* pulsante(const char* chiave) { return finestra_->pulsante(QString::fromLatin1(chiave)); }
    QWidget* controllo(const char* nome) { return finestra_->findChild<QWidget*>(QString::fromLatin1(nome)); }
    QTabWidget* schede() { return finestra_->findChild<QTabWidget*>(QStringLiteral("TabRicFatt")); }

    testing_run::RunDiProva run_;
    std::unique_ptr<EnteProva> ente_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<frmFatture> finestra_;
};

}  // namespace prova
