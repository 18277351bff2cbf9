// Mode 22 of the elaboration window at the keyboard: the page opened on a party
// lists its suspended invoices at once, a quarter of "Incassate in" narrows the
// list by month in any year, a chargeability date earlier than the invoice is
// refused and an equal one written, a cleared date lists the invoice again as
// to be collected, a date in a period settled as final is written only once
// confirmed, and the print of the current year.

#include "common/report/frmCRV.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/Grid.h"
#include "elaborations_window/tests/ProvaElaboraIva.h"
#include "elaborations_window/widgets/PaginaIvaSospesa.h"
#include "journal/claPN.h"
#include "parties/ucoCliFor.h"

#include <QApplication>
#include <QCheckBox>

using namespace Qt::StringLiterals;
using prova::cent;
using prova::v;

namespace {

class IvaSospesa : public prova::ElaboraIva {
  protected:
    void SetUp() override {
        ElaboraIva::SetUp();
        if (IsSkipped()) return;
        Globale::Ente().GestIVA = u"T"_s;
        for (const auto& [codice, nome] : {std::pair{7, u"Alfa Srl"_s}, std::pair{8, u"Beta Spa"_s}})
            c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (?, ?)"_s, {codice, nome});
        entrata(2024, 1, QDate(2024, 2, 10), 7, QDate(2024, 7, 15));
        entrata(2024, 2, QDate(2024, 3, 5), 8, QDate(2024, 9, 30));
        entrata(2024, 3, QDate(2024, 4, 1), 7, QDate(2024, 10, 1));
        entrata(2024, 4, QDate(2024, 5, 2), 7, QDate());
        entrata(2023, 5, QDate(2023, 6, 1), 7, QDate(2023, 8, 1));
        entrata(2024, 6, QDate(2024, 6, 1), 7, QDate(2024, 8, 1), false);
    }
    int anno() const override { return 2024; }
    void entrata(int anno, int num, const QDate& data, int cliFor, const QDate& incasso,
                 bool sospesa = true) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, NumProt, DataDoc, RegIVA, FlagCF, "
            u"CliFor, TipProt, TotDoc, TotIVA, FlStampa, FlProvvis, FlIvaSospesa, DataIvaSospesa) "
            u"VALUES (?, ?, ?, ?, ?, ?, 1, 'C', ?, 'F', ?, ?, 0, 0, ?, ?)"_s,
            {anno, num, data, data, num, data, cliFor, v(cent(12200 * num)), v(cent(2200 * num)),
             sospesa ? 1 : 0, incasso.isValid() ? QVariant(incasso) : QVariant(QMetaType(QMetaType::QDate))});
    }
    QDate incasso(int anno, int num) {
        return c()
            .scalar(u"SELECT DataIvaSospesa FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s, {anno, num})
            .toDate();
    }
    // The grid's rows as "year/number".
    static QStringList elenco(PaginaIvaSospesa& p) {
        QStringList l;
        for (const GridRow& r : p.Righe().topRows())
            l << r.value(u"Anno"_s).toString() + u'/' + r.value(u"NumReg"_s).toString();
        return l;
    }
    static GridRow riga(PaginaIvaSospesa& p, int num) {
        for (const GridRow& r : p.Righe().topRows())
            if (r.value(u"NumReg"_s).toInt() == num) return r;
        return {};
    }
    // The date typed into the row's cell; an empty text clears it.
    static void digitaData(PaginaIvaSospesa& p, int num, const QString& testo) {
        Grid* g = p.dbgIvaS;
        g->setActiveCell(riga(p, num), u"DataIvaSospesa"_s);
        g->view()->setFocus();
        QTest::keyClick(g->view(), Qt::Key_F2);
        ASSERT_TRUE(g->isEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        if (!testo.isEmpty()) QTest::keyClicks(QApplication::focusWidget(), testo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        utente::attendi();
    }
};

TEST_P(IvaSospesa, TheJournalsServiceOpensThePageOnTheParty) {
    RegistraElaborazioni();
    QStringList elencate;
    utente::quandoModale([&](QWidget* m) {
        if (auto* p = m->findChild<PaginaIvaSospesa*>()) elencate = elenco(*p);
        m->close();
    });
    Servizi::di<ServiziElaborazioni>()->ElaborazioneIvaSospesa(nullptr, 8);
    EXPECT_EQ(elencate, QStringList{u"2024/2"_s});
}

TEST_P(IvaSospesa, OpenedOnAPartyThenNarrowedByTheQuarterOfCollection) {
    ::frmElabora f;
    f.CliForIvaS = 7;
    mostra(f, 22);
    EXPECT_EQ(f.windowTitle(), u"Registrazioni IVA in sospensione"_s);
    EXPECT_FALSE(f.findChild<QToolBar*>(u"Toolbar"_s)->isVisible());
    PaginaIvaSospesa* p = PaginaIvaSospesa::DellaFinestra(f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ucoCliForIvaS->Codice, 7);
    // Every year, by registration date; the invoice without suspended VAT is not there.
    EXPECT_EQ(elenco(*p), (QStringList{u"2023/5"_s, u"2024/1"_s, u"2024/3"_s, u"2024/4"_s}));

    // The third quarter of "Incassate in", every party: July to September of any year.
    p->ucoCliForIvaS->Clear();
    ASSERT_EQ(p->cmbPeriodoInc->count(), 4);
    p->cmbPeriodoInc->setCurrentIndex(2);
    clicca(p->ucoToolbarIvaS, u"Trova"_s);
    EXPECT_EQ(elenco(*p), (QStringList{u"2023/5"_s, u"2024/1"_s, u"2024/2"_s}));
    // Delete clears the period; the second quarter of "Registrate in".
    p->cmbPeriodoInc->setFocus();
    QTest::keyClick(p->cmbPeriodoInc, Qt::Key_Delete);
    EXPECT_EQ(p->cmbPeriodoInc->currentIndex(), -1);
    p->cmbPeriodoReg->setCurrentIndex(1);
    clicca(p->ucoToolbarIvaS, u"Trova"_s);
    EXPECT_EQ(elenco(*p), (QStringList{u"2023/5"_s, u"2024/3"_s, u"2024/4"_s}));
}

TEST_P(IvaSospesa, DatesCheckedConfirmedOnSettledPeriodsAndWritten) {
    ::frmElabora f;
    mostra(f, 22);
    PaginaIvaSospesa* p = PaginaIvaSospesa::DellaFinestra(f);
    ASSERT_NE(p, nullptr);
    clicca(p->ucoToolbarIvaS, u"Trova"_s);
    ASSERT_EQ(elenco(*p).size(), 5);

    // Earlier than the invoice: refused, the row kept in edit; Annulla gives the stored value back.
    digitaData(*p, 4, u"01/05/2024"_s);
    prompt_->clear();
    clicca(p->ucoToolbarIvaS, u"Salva"_s);
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"la data della esigibilità dell'IVA sospesa è inferiore al 02/05/2024\r\n"_s});
    EXPECT_FALSE(incasso(2024, 4).isValid());
    clicca(p->ucoToolbarIvaS, u"Annulla"_s);
    EXPECT_TRUE(riga(*p, 4).value(u"DataIvaSospesa"_s).isNull());
    // The invoice's own date is accepted.
    digitaData(*p, 4, u"02/05/2024"_s);
    clicca(p->ucoToolbarIvaS, u"Salva"_s);
    EXPECT_EQ(incasso(2024, 4), QDate(2024, 5, 2)) << prompt_->texts().join(u" | "_s).toStdString();

    // Only the invoices to be collected: a cleared date lists the invoice again.
    utente::clicca(p->chkIvaDaIncassare, QPoint(6, p->chkIvaDaIncassare->height() / 2));
    ASSERT_TRUE(p->chkIvaDaIncassare->isChecked());
    clicca(p->ucoToolbarIvaS, u"Trova"_s);
    EXPECT_TRUE(elenco(*p).isEmpty());
    utente::clicca(p->chkIvaDaIncassare, QPoint(6, p->chkIvaDaIncassare->height() / 2));
    clicca(p->ucoToolbarIvaS, u"Trova"_s);
    digitaData(*p, 1, QString());
    clicca(p->ucoToolbarIvaS, u"Salva"_s);
    EXPECT_FALSE(incasso(2024, 1).isValid());
    utente::clicca(p->chkIvaDaIncassare, QPoint(6, p->chkIvaDaIncassare->height() / 2));
    clicca(p->ucoToolbarIvaS, u"Trova"_s);
    EXPECT_EQ(elenco(*p), QStringList{u"2024/1"_s});

    // The third quarter of 2024 settled as final: moving entry 2 out of it asks.
    c().exec(u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, CodSep, FlStampa) VALUES (2024, 'T', 3, 0, 1)"_s);
    utente::clicca(p->chkIvaDaIncassare, QPoint(6, p->chkIvaDaIncassare->height() / 2));
    clicca(p->ucoToolbarIvaS, u"Trova"_s);
    const QString domanda =
        u"Attenzione, il periodo IVA è già stato liquidato in definitivo: confermi la modifica?"_s;
    digitaData(*p, 2, u"05/10/2024"_s);
    prompt_->clear();
    prompt_->answer(Answer::No);
    clicca(p->ucoToolbarIvaS, u"Salva"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{domanda});
    EXPECT_EQ(incasso(2024, 2), QDate(2024, 9, 30));
    EXPECT_TRUE(riga(*p, 2).hasChanges());
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    clicca(p->ucoToolbarIvaS, u"Salva"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{domanda});
    EXPECT_EQ(incasso(2024, 2), QDate(2024, 10, 5));
    // A period not settled asks nothing.
    digitaData(*p, 3, u"02/10/2024"_s);
    prompt_->clear();
    clicca(p->ucoToolbarIvaS, u"Salva"_s);
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(incasso(2024, 3), QDate(2024, 10, 2));
}

TEST_P(IvaSospesa, AJournalCopyLoadedBeforeTheDateIsSetIsRefusedAtItsSave) {
    claPN caricata;
    ASSERT_EQ(caricata.Carica(2024, 4), EsitoPN::Fatto);
    ::frmElabora f;
    mostra(f, 22);
    PaginaIvaSospesa* p = PaginaIvaSospesa::DellaFinestra(f);
    ASSERT_NE(p, nullptr);
    clicca(p->ucoToolbarIvaS, u"Trova"_s);
    digitaData(*p, 4, u"20/05/2024"_s);
    clicca(p->ucoToolbarIvaS, u"Salva"_s);
    ASSERT_EQ(incasso(2024, 4), QDate(2024, 5, 20)) << prompt_->texts().join(u" | "_s).toStdString();

    // The journal's copy, loaded before the date was set, would write it back to none.
    caricata.Testa().Descrizione = u"Altra descrizione"_s;
    QString msg;
    EXPECT_EQ(caricata.Salva(msg), EsitoPN::Fallito);
    EXPECT_TRUE(msg.startsWith(u"Attenzione, la registrazione nr.4 è stata modificata da "_s))
        << msg.toStdString();
    EXPECT_EQ(incasso(2024, 4), QDate(2024, 5, 20));
    // Reloaded, it saves and keeps the date.
    claPN ricaricata;
    ASSERT_EQ(ricaricata.Carica(2024, 4), EsitoPN::Fatto);
    EXPECT_EQ(ricaricata.Testa().DataIvaSospesa, QDate(2024, 5, 20));
}

TEST_P(IvaSospesa, ThePrintHoldsTheCurrentYearOnly) {
    ::frmElabora f;
    mostra(f, 22);
    PaginaIvaSospesa* p = PaginaIvaSospesa::DellaFinestra(f);
    ASSERT_NE(p, nullptr);
    clicca(p->ucoToolbarIvaS, u"Anteprima"_s);
    ASSERT_NE(p->visore(), nullptr) << prompt_->texts().join(u" | "_s).toStdString();
    prova::ConfrontaStampaConAtteso(qobject_cast<frmCRV*>(p->visore())->report(),
                                    u"elaborations_window/tests/attesi/ElencoIvaSospesa.txt"_s);
    delete p->visore();
}

INSTANTIATE_TEST_SUITE_P(Kinds, IvaSospesa, SORVANE_BOTH_KINDS, KindName());

}  // namespace
