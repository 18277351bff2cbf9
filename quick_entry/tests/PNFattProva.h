/*
 * Builds a filled entity database for each test and gives the means to open the quick-entry window
 * and work it by its controls' names. SetUp prepares the data but opens no window: a test adds its
 * own parameters and rows, calls finestra(), and only then uses w(), pulsante() or causale(),
 * which all go through f_. Tests on the document alone can skip the window and create a
 * DocumentoPNFatt directly. The rows refer to one another by code, so changing one can alter what
 * several suites expect.
 */
#pragma once
// The quick-entry window and its document over an entity database of 2024 with
// causals of every kind, two VAT registers, two parties and a few accounts, a
// scripted prompt and every right unless a test gives others.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/ucoData.h"
#include "quick_entry/frmPNFatt.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <memory>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stand in QString's own namespace,
// the global one, and not in prova. Without it a failed comparison would not show the text in
// readable form.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace prova {

using namespace Qt::StringLiterals;

class PNFatt : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        // When this ends SetUp early, ente_ is still null. A derived SetUp must therefore check
        // IsSkipped() before it calls c().
        SORVANE_REQUIRE_KIND(GetParam());
        // Qt needs the application object before the first widget is created.
        testing_app::assicuraApplicazione();
        ente_ = std::make_unique<EnteProva>(GetParam(), 2024);
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Vendite', 'C'), "
            u"(2, 'Acquisti', 'F')"_s);
        // Causals: competence with payment orders (and a template), residues,
        // collection only, both orders, cash, and one that generates nothing.
        c().exec(
            u"INSERT INTO TabCausali (Codice, Descrizione, FlMovComp, FlMovRes, FlMandato, FlReversale, "
            u"FlMovCassa, MastroC, ContoC, PartitaC) VALUES "
            u"('COMP', 'Fattura fornitore', 1, 0, 1, 0, 0, 5, 1, 1), "
            u"('RES', 'Pagamento residui', 0, 1, 1, 0, 0, 0, 0, 0), "
            u"('REV', 'Incasso', 1, 0, 0, 1, 0, 0, 0, 0), "
            u"('MR', 'Mandato e reversale', 1, 0, 1, 1, 0, 0, 0, 0), "
            u"('CASSA', 'Giroconto cassa', 0, 0, 0, 0, 1, 0, 0, 0), "
            u"('TPL', 'Utenze', 1, 0, 1, 0, 0, 0, 0, 0), "
            u"('NULLA', 'Niente', 0, 0, 0, 0, 0, 0, 0, 0)"_s);
        c().exec(
            u"INSERT INTO TabCausaliRighe (Codice, Riga, TipoIA, flNuovo, Descrizione, Importo, Tipo, "
            u"Titolo, "
            u"Categoria, Capitolo, Voce, Mastro, Conto, Partita) VALUES "
            u"('TPL', 1, 'I', 1, 'Energia', 1000000, 'U', 1, 2, 3, 0, 6, 1, 1), "
            u"('TPL', 2, 'I', 0, 'Acqua', NULL, 'U', 9, 9, 9, 9, NULL, NULL, NULL)"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('U', 1, 2, 3, 0, 'Utenze', 'C')"_s);
        // 5.1.1 is the counterpart named by COMP, while 20.1.1 and 20.1.2 are the accounts of the
        // two parties below.
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovRes, "
            u"FlCassa) VALUES (5, 1, 1, 'Tesoreria', 'A', NULL, 0, 1), (20, 1, 1, 'Fornitori', 'P', 'F', 0, "
            u"0), "
            u"(20, 1, 2, 'Clienti', 'A', 'C', 0, 0), (30, 1, 1, 'Residui', 'P', NULL, 1, 0), "
            u"(60, 1, 1, 'Costi', 'C', NULL, 0, 0)"_s);
        // The expense chapter's forecast: 100,000.00.
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo) VALUES "
            u"(2024, 'U', 1, 2, 3, 0, 1000000000)"_s);
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Mastro, Conto, Partita) VALUES "
            u"(1, 'Alfa Srl', 20, 1, 1), (2, 'Beta Spa', 20, 1, 2)"_s);
        // These live in Globale and not in the fixture, so they are set again for every test.
        Globale::Ente().GestIVA = u"M"_s;
        Globale::Esercizio().Stato = u"A"_s;
    }
    void TearDown() override {
        // The window goes first, while the database it works on still exists. Both resets also
        // hold for a skipped test, where the pointers are null.
        f_.reset();
        ente_.reset();
    }
    db::Connection& c() { return ente_->c(); }
    // Deletes before inserting, so a second call with the same name replaces the value and leaves
    // a single row.
    void parametro(const QString& nome, const QString& valore, const QString& nota = {}) {
        c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = ?"_s, {nome});
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES (?, ?, ?)"_s,
                 {nome, valore, nota});
    }

    // Replaces any earlier window, so pointers taken from w() or pulsante() before this call are
    // no longer valid.
    frmPNFatt& finestra(std::optional<claAutorizzazione> diritti = claAutorizzazione()) {
        f_ = std::make_unique<frmPNFatt>(nullptr, diritti);
        // f_ owns the window; if closing also deleted it, it would be destroyed twice.
        f_->setAttribute(Qt::WA_DeleteOnClose, false);
        return *f_;
    }
    template <class T = QWidget>
    T* w(const char* nome) {
        // Null both for an unknown name and for a control of another type. EXPECT records the
        // failure without stopping the test.
        T* t = qobject_cast<T*>(f_->controllo(QString::fromLatin1(nome)));
        EXPECT_NE(t, nullptr) << nome;
        return t;
    }
    QAction* pulsante(const char* k) {
        return Globale::Pulsante(f_->findChild<QToolBar*>(u"Toolbar"_s), QString::fromLatin1(k));
    }
    // The causal chosen and the date typed, as the user leaves both fields.
    void causale(const char* codice, const char* data) {
        (void)Globale::SelezionaCombo(w<ComboColonne>("cmbCausali"), u"Codice"_s,
                                      QString::fromLatin1(codice));
        // The causal is already selected when the date goes in. Setting the text moves no focus,
        // so the handler that applies the causal is called by hand.
        w<ucoData>("ucoDataReg")->Text(QString::fromLatin1(data));
        f_->ucoDataReg_LostFocus();
    }

    // Members are destroyed in reverse order, so the run and the prompt outlast the database and
    // the window.
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<EnteProva> ente_;
    std::unique_ptr<frmPNFatt> f_;
};

}  // namespace prova
