// The economic budget window and its variations, on a 2025 entity of either kind:
// the commands by rights and rows, the row check of each mode, the defaults of a
// new row, the cost centre of an account without one, and a row typed at the
// keyboard.

#include "budget/frmPrevEC.h"
#include "budget/tests/PrevECProva.h"
#include "charts/ucoCdC.h"
#include "charts/ucoCdR.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"

#include <QAction>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

class frmPrevEC : public prova::PrevECProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        PrevECProva::SetUp();
        if (IsSkipped()) return;
        conto(60, 1, 1, u"C"_s);
        conto(61, 1, 1, u"C"_s, true);
        // The code tables as the tables' service reads them.
        tabelle->tabelleCodici = [this](const QString& t, bool) {
            QVector<VoceCodice> v;
            for (auto q = c().query(u"SELECT Codice, Descrizione FROM "_s + t + u" ORDER BY Codice"_s);
                 q.next();)
                v.append({q.value(0), q.value(1).toString()});
            return v;
        };
        // The search window: the account scelto_, or the cost centre 4.1.0.
        Seams::pickers().add(Conti::Ricerche, [this](const QVariantMap& a) -> std::optional<QVariantMap> {
            if (a.value(u"HelpTipo"_s) == u"TabCdC"_s)
                return QVariantMap{{u"CodCdC1"_s, 4},
                                   {u"CodCdC2"_s, 1},
                                   {u"CodCdC3"_s, 0},
                                   {u"Descrizione"_s, u"Segreteria"_s}};
            return QVariantMap{
                {u"Mastro"_s, scelto_}, {u"Conto"_s, 1}, {u"Partita"_s, 1}, {u"FlMovCdC"_s, scelto_ == 61}};
        });
    }
    void centri(std::initializer_list<int> codici) {
        for (int k : codici)
            c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (?, ?)"_s, {k, u"Centro %1"_s.arg(k)});
    }
    // Rights of a plain user on the window's menu item, as "VIME" letters.
    void diritti(const QString& lettere) {
        RunState& r = Globale::Run();
        r.UtenteCorrente.Nome = u"ROSSI"_s;
        r.UtenteCorrente.FlAdmin = false;
        db::Connection& d = *r.cnDitte;
        d.exec(u"DELETE FROM ProcedureUtenti"_s);
        d.exec(u"DELETE FROM Procedure"_s);
        db::RecordWriter(d, u"Procedure"_s)
            .set(u"Procedura"_s, u"mnuPrevEC"_s)
            .set(u"Descrizione"_s, u"Preventivo Economico"_s)
            .set(u"Administrator"_s, false)
            .insert();
        db::RecordWriter(d, u"ProcedureUtenti"_s)
            .set(u"Procedura"_s, u"mnuPrevEC"_s)
            .set(u"Utente"_s, u"ROSSI"_s)
            .set(u"Azienda"_s, 0)
            .set(u"FlVisualizza"_s, lettere.contains(u'V'))
            .set(u"FlInserisci"_s, lettere.contains(u'I'))
            .set(u"FlModifica"_s, lettere.contains(u'M'))
            .set(u"FlElimina"_s, lettere.contains(u'E'))
            .set(u"FlStampa"_s, true)
            .insert();
    }
    // The toolbar buttons shown, in order.
    static QStringList pulsanti(::frmPrevEC& f) {
        QStringList out;
        for (QAction* a : f.Toolbar->actions())
            if (a->isVisible()) out << a->objectName();
        return out;
    }
    // A new row from "Nuovo" with the account of the search.
    GridRow nuova(::frmPrevEC& f, int mastro) {
        f.Toolbar_ButtonClick(u"Nuovo"_s);
        GridRow r = f.dbgPrevEC->activeRow();
        EXPECT_TRUE(r.isValid() && r.isNew());
        scelto_ = mastro;
        f.dbgPrevEC->events().clickCellButton(r, u"DesPdcEP"_s);
        return r;
    }

    int scelto_ = 60;
};

TEST_P(frmPrevEC, CommandsFollowRightsAndRows) {
    const QStringList base{u"Nuovo"_s, u"Elimina"_s, u"Salva"_s, u"Annulla"_s};
    {
        ::frmPrevEC f;
        EXPECT_EQ(f.windowTitle(), u"Preventivo Economico"_s);
        EXPECT_EQ(pulsanti(f), base + QStringList{u"Crea"_s});
    }
    Globale::Esercizio().GestCdR = true;
    centri({1, 2});
    riga(2025, 60, 5, 1);
    {
        ::frmPrevEC f;
        EXPECT_EQ(pulsanti(f), base + QStringList{u"Aggiorna"_s});
        // A filter that empties the view brings "Crea" back.
        f.cmbCdR->Codice(2);
        f.ucoFiltro_Change();
        EXPECT_EQ(f.dbgPrevEC->model().topRowCount(), 0);
        EXPECT_EQ(pulsanti(f), base + QStringList{u"Crea"_s});
    }
    {
        // The variations offer no generation.
        ::frmPrevEC f(true);
        EXPECT_EQ(f.windowTitle(), u"Variazioni al Preventivo Economico"_s);
        EXPECT_EQ(pulsanti(f), base);
    }
    // Without the insert right no "Nuovo", and the grid takes no new row.
    diritti(u"VME"_s);
    {
        ::frmPrevEC f;
        EXPECT_EQ(pulsanti(f), (QStringList{u"Elimina"_s, u"Salva"_s, u"Annulla"_s, u"Aggiorna"_s}));
        EXPECT_FALSE(f.dbgPrevEC->addRow().isValid());
    }
    // Without the modify right neither saving nor generating, rows or not.
    diritti(u"VIE"_s);
    for (bool vuoto : {false, true}) {
        if (vuoto) c().exec(u"DELETE FROM PrevEC"_s);
        ::frmPrevEC f;
        EXPECT_EQ(pulsanti(f), (QStringList{u"Nuovo"_s, u"Elimina"_s})) << vuoto;
    }
}

TEST_P(frmPrevEC, BudgetRowsAndNewRowDefaults) {
    Globale::Esercizio().GestCdR = true;
    centri({3});
    ::frmPrevEC f;
    Grid& g = *f.dbgPrevEC;

    // An empty row lists what it lacks.
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    GridRow vuota = g.activeRow();
    EXPECT_EQ(vuota.value(u"CodCdR"_s).toInt(), 3);  // the only valid centre
    vuota.setValue(u"CodCdR"_s, QVariant());
    EXPECT_FALSE(g.model().updateRow(vuota));
    EXPECT_EQ(prompt->last(),
              u"Attenzione, la riga contiene errori:\r\nmanca il Conto Patrimoniale\r\nmanca "
              u"l'importo\r\nmanca il Centro di Responsabilità\r\n"_s);
    g.cancelActive();

    // A forecast of 0 beside last year's 50 is a budget line.
    GridRow r = nuova(f, 60);
    EXPECT_EQ(r.value(u"CodCdR"_s).toInt(), 3);
    EXPECT_TRUE(r.value(u"DesPdcEP"_s).toString().startsWith(u"60.1.1"_s))
        << r.value(u"DesPdcEP"_s).toString().toStdString();
    EXPECT_EQ(r.cellAppearance(u"Importo"_s), u"Avere"_s);  // a cost shows red
    scrivi(r, u"ImportoPrec"_s, QVariant::fromValue(Amount::fromUnits(50)));
    EXPECT_TRUE(g.model().updateRow(r));
    auto q = c().query(u"SELECT * FROM PrevEC"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.amount(u"Importo"_s), Amount());
    EXPECT_EQ(q.amount(u"ImportoPrec"_s), Amount::fromUnits(50));
    EXPECT_EQ(q.toInt(u"Anno"_s), 2025);
    EXPECT_EQ(q.text(u"InsUtente"_s), u"admin"_s);
    EXPECT_TRUE(q.isNull(u"ModUtente"_s));
    q = {};

    // A centre chosen as filter is given to a new row over the only valid one.
    centri({4});
    ::frmPrevEC h;
    h.cmbCdR->Codice(4);
    h.ucoFiltro_Change();
    EXPECT_EQ(nuova(h, 60).value(u"CodCdR"_s).toInt(), 4);
}

TEST_P(frmPrevEC, CostCentreOnlyForAccountsThatTakeOne) {
    Globale::Esercizio().GestCdC = true;
    Seams::pickers().add(Conti::CercaCdC, [](const QVariantMap&) -> std::optional<QVariantMap> {
        return QVariantMap{{u"DescrizioneExt"_s, u"4.1 - Segreteria"_s}};
    });
    ::frmPrevEC f;
    f.cmbCdC->Ricerca();  // the filter: cost centre 4.1
    ASSERT_FALSE(f.cmbCdC->Text().isEmpty());
    Grid& g = *f.dbgPrevEC;

    // An account without cost centres stores none, whatever the filter gave.
    GridRow r = nuova(f, 60);
    EXPECT_EQ(r.value(u"CodCdC1"_s).toInt(), 4);
    EXPECT_FALSE(r.value(u"FlMovCdC"_s).toBool());
    EXPECT_EQ(r.value(u"DesCdC"_s).toString(), QString());
    scrivi(r, u"Importo"_s, QVariant::fromValue(Amount::fromUnits(10)));
    EXPECT_TRUE(g.model().updateRow(r));
    EXPECT_EQ(
        c().scalarInt(u"SELECT COUNT(*) FROM PrevEC WHERE CodCdC1 IS NULL AND CodCdC2 IS NULL AND CodCdC3 "
                      u"IS NULL"_s),
        1);

    // One that takes them keeps the centre, and needs one.
    GridRow s = nuova(f, 61);
    EXPECT_TRUE(s.value(u"FlMovCdC"_s).toBool());
    EXPECT_EQ(s.value(u"DesCdC"_s).toString(), u"4.1 - Segreteria"_s);
    scrivi(s, u"Importo"_s, QVariant::fromValue(Amount::fromUnits(20)));
    EXPECT_TRUE(g.model().updateRow(s));
    EXPECT_EQ(
        c().scalarInt(u"SELECT COUNT(*) FROM PrevEC WHERE Mastro = 61 AND CodCdC1 = 4 AND CodCdC2 = 1"_s), 1);
}

TEST_P(frmPrevEC, VariationsNeedAnAmountAndADateOfTheYear) {
    ::frmPrevEC f(true);
    Grid& g = *f.dbgPrevEC;
    GridRow r = nuova(f, 60);
    scrivi(r, u"DataReg"_s, QDate(2025, 3, 10));
    EXPECT_FALSE(g.model().updateRow(r));
    EXPECT_EQ(prompt->last(), u"Attenzione, la riga contiene errori:\r\nmanca l'importo\r\n"_s);
    EXPECT_EQ(prompt->shown().back().icon, Icon::Warning);

    scrivi(r, u"Importo"_s, QVariant::fromValue(Amount::fromUnits(-20)));
    scrivi(r, u"DataReg"_s, QDate(2024, 12, 31));
    EXPECT_FALSE(g.model().updateRow(r));
    EXPECT_TRUE(prompt->last().contains(u"la data di Registrazione non è compresa nell'anno di competenza"_s))
        << prompt->last().toStdString();

    scrivi(r, u"DataReg"_s, QDate(2025, 3, 10));
    EXPECT_TRUE(g.model().updateRow(r));
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM PrevEcVar WHERE Anno = 2025 AND Mastro = 60"_s),
              Amount::fromUnits(-20));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevEC"_s), 0);
}

TEST_P(frmPrevEC, RowsTypedAtTheKeyboard) {
    for (bool variazioni : {false, true}) {
        SCOPED_TRACE(variazioni);
        ::frmPrevEC f(variazioni);
        f.resize(1200, 600);
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        Grid& g = *f.dbgPrevEC;
        utente::clicca(f.Toolbar->widgetForAction(Globale::Pulsante(f.Toolbar, u"Nuovo"_s)));
        GridRow r = g.activeRow();
        ASSERT_TRUE(r.isValid());
        // F9 on the account opens the search.
        g.setActiveCell(r, u"DesPdcEP"_s);
        g.view()->setFocus();
        utente::premi(Qt::Key_F9);
        EXPECT_EQ(r.value(u"Mastro"_s).toInt(), 60);
        if (variazioni) {
            g.setActiveCell(r, u"DataReg"_s);
            g.view()->setFocus();
            utente::premi(Qt::Key_F2);
            utente::digita(u"10/03/2025"_s);
            utente::premi(Qt::Key_Return);
        }
        g.setActiveCell(r, u"Importo"_s);
        g.view()->setFocus();
        utente::premi(Qt::Key_F2);
        utente::digita(u"-12,5"_s);  // the minus only where a variation may decrease
        utente::premi(Qt::Key_Return);
        utente::clicca(f.Toolbar->widgetForAction(Globale::Pulsante(f.Toolbar, u"Salva"_s)));
        const QString tabella = variazioni ? u"PrevEcVar"_s : u"PrevEC"_s;
        EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM "_s + tabella),
                  variazioni ? Amount::fromCents(-1250) : Amount::fromCents(1250));
        f.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmPrevEC, SORVANE_BOTH_KINDS, KindName());

}  // namespace
