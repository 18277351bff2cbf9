// The closing entries of 2024 and the opening entry of 2025: the checks of each
// mode, the bad dates, the rows written, an empty pass, a save that fails, a run
// stopped half-way (by an error, or its process killed) and run again.

#include "common/testing/ControlloTransazioni.h"
#include "elaborations/ChiusuraApertura.h"
#include "elaborations/tests/BilancioProva.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// Runs corsa in a child process on a connection of its own; the child is killed
// when its run has saved `dopo` entries, its transaction open.
template <typename Corsa>
void uccisoDopo(db::Connection& c, int dopo, Corsa corsa) {
    EXPECT_EXIT(
        {
            const db::ConnectionOptions o = c.options();
            (void)Globale::Run().cnAzienda.release();
            Globale::Run().cnAzienda = db::Connection::open(o);
            ChiusuraApertura e;
            e.dopoSalvataggio = [dopo](int n) {
                if (n == dopo) std::raise(SIGKILL);
            };
            (void)corsa(e);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
}

class ElaboraChiusura : public prova::BilancioProva {
  protected:
    // The checks and the run, as the window does them; true when both entries were written.
    bool chiudi(const QString& data, ChiusuraApertura* e = nullptr) {
        ChiusuraApertura proprio;
        ChiusuraApertura& x = e ? *e : proprio;
        if (!x.ControlliChiusura()) return false;
        prompt_->answer(Answer::Yes);
        return x.ElaboraChiusura(data);
    }
};

TEST_P(ElaboraChiusura, BadDatesAreRefusedAndWriteNothing) {
    struct Caso {
        QString data;
        QString testo;
    };
    const Caso casi[] = {
        {u""_s, u"La data di registrazione non è corretta"_s},
        {u"31/02/2025"_s, u"La data di registrazione non è corretta"_s},
        {u"01/07/2025"_s, u"La data di registrazione è superiore al 30/06/2025"_s},
        {u"30/12/2024"_s, u"La data di registrazione è inferiore al 31/12/2024"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.data.toStdString());
        prompt_->clear();
        ChiusuraApertura e;
        ASSERT_TRUE(e.ControlliChiusura()) << prompt_->texts().join(u" | "_s).toStdString();
        EXPECT_FALSE(e.ElaboraChiusura(k.data));
        EXPECT_EQ(prompt_->last(), u"Elaborazione interrotta:\r\n"_s + k.testo);
        EXPECT_EQ(conta(u"BC"_s, 2024), 0);
        EXPECT_EQ(stato(2024), u"A"_s);
    }
}

TEST_P(ElaboraChiusura, TwoEntriesCloseEveryBalanceAndTheYear) {
    UsaControlloTransazioni controllo;
    ASSERT_TRUE(chiudi(u"30/06/2025"_s)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(descrizioni(u"BC"_s, 2024),
              (QStringList{u"Chiusura Conto Economico 2024"_s, u"Chiusura Stato Patrimoniale 2024"_s}));
    // Rows numbered on across the two entries; each balance off its side, one row
    // per party of the supplier account.
    QStringList r = righe(u"BC"_s, 2024);
    ASSERT_EQ(r.size(), 7);
    // The order of the rows follows the work table; the numbers are 1..3 then 4..7.
    QStringList numeri, conti;
    for (const QString& s : r) numeri << s.section(u' ', 1, 1), conti << s.section(u' ', 2);
    EXPECT_EQ(numeri, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}));
    conti.sort();
    EXPECT_EQ(conti, (QStringList{u"1 A 500 0"_s, u"2 D 150 13"_s, u"2 D 250 12"_s, u"3 A 300 0"_s,
                                  u"4 D 400 0"_s, u"5 A 100 0"_s, u"6 D 100 0"_s}));
    EXPECT_EQ(stato(2024), u"C"_s);
    EXPECT_TRUE(prompt_->last().startsWith(u"Prima Nota aggiornata correttamente\r\n"_s));
    // A second run is refused by the first check.
    prompt_->clear();
    EXPECT_FALSE(ChiusuraApertura().ControlliChiusura());
    EXPECT_EQ(prompt_->last(), u"Attenzione, esiste già una scrittura di Chiusura in questo esercizio!"_s);
}

TEST_P(ElaboraChiusura, ResultNotYetPostedIsRefused) {
    c().exec(u"DELETE FROM PrimaNotaRighe WHERE NumReg = 3"_s);
    c().exec(u"DELETE FROM PrimaNotaTesta WHERE NumReg = 3"_s);
    EXPECT_FALSE(ChiusuraApertura().ControlliChiusura());
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la procedura di chiusura automatica deve essere eseguita dopo la rilevazione "
              u"dell'Avanzo/Disavanzo economico!"_s);
}

TEST_P(ElaboraChiusura, EmptyEconomicPassWritesNothing) {
    // Costs and revenues all at zero, the patrimonial accounts not.
    c().exec(u"DELETE FROM PrimaNotaRighe WHERE NumReg IN (1, 2, 3)"_s);
    c().exec(u"DELETE FROM PrimaNotaTesta WHERE NumReg IN (1, 2, 3)"_s);
    EXPECT_FALSE(chiudi(u"31/12/2024"_s));
    EXPECT_EQ(prompt_->last(), u"Nessun saldo da elaborare!"_s);
    EXPECT_EQ(conta(u"BC"_s, 2024), 0);
    EXPECT_EQ(stato(2024), u"A"_s);
}

TEST_P(ElaboraChiusura, FailureOrStopAfterTheFirstEntryLeavesNothingAndRunsAgain) {
    UsaControlloTransazioni controllo;
    // A save refused on the patrimonial entry: an account the journal does not know.
    {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) "
            u"VALUES (7, 1, 1, 'Sparito', 'A')"_s);
        prova::BilancioProva::scrittura(2024, 5, {{7, u"D"_s, 10, 0}, {1, u"A"_s, 10, 0}});
        ChiusuraApertura e;
        ASSERT_TRUE(e.ControlliChiusura());
        c().exec(u"DELETE FROM PianoDeiContiEP WHERE Mastro = 7"_s);
        prompt_->answer(Answer::Yes);
        EXPECT_FALSE(e.ElaboraChiusura(u"31/12/2024"_s));
        EXPECT_TRUE(prompt_->last().startsWith(u"Aggiornamento Prima Nota interrotto"_s))
            << prompt_->last().toStdString();
        EXPECT_EQ(conta(u"BC"_s, 2024), 0);
        EXPECT_EQ(stato(2024), u"A"_s);
        c().exec(u"DELETE FROM PrimaNotaRighe WHERE NumReg = 5"_s);
        c().exec(u"DELETE FROM PrimaNotaTesta WHERE NumReg = 5"_s);
    }
    // The process killed after the economic entry was saved.
    uccisoDopo(c(), 1, [this](ChiusuraApertura& e) { return chiudi(u"31/12/2024"_s, &e); });
    EXPECT_EQ(conta(u"BC"_s, 2024), 0);
    EXPECT_EQ(stato(2024), u"A"_s);
    prompt_->clear();
    // A run stopped by an error after the economic entry was saved.
    {
        ChiusuraApertura e;
        e.dopoSalvataggio = [](int n) {
            if (n == 1) throw std::runtime_error("arresto");
        };
        EXPECT_FALSE(chiudi(u"31/12/2024"_s, &e));
        EXPECT_EQ(conta(u"BC"_s, 2024), 0);
        EXPECT_EQ(stato(2024), u"A"_s);
    }
    // Mode 0 is offered again and one clean run follows.
    prompt_->clear();
    ASSERT_TRUE(chiudi(u"31/12/2024"_s)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT MIN(NumReg) FROM PrimaNotaTesta WHERE Causale = 'BC'"_s), 5);
    EXPECT_EQ(c().scalarInt(u"SELECT MAX(NumReg) FROM PrimaNotaTesta WHERE Causale = 'BC'"_s), 6);
    EXPECT_EQ(righe(u"BC"_s, 2024).size(), 7);
    EXPECT_EQ(stato(2024), u"C"_s);
}

// ---------------------------------------------------------------------------

class ElaboraApertura : public prova::BilancioProva {
  protected:
    void SetUp() override {
        prova::BilancioProva::SetUp();
        if (IsSkipped()) return;
        prompt_->answer(Answer::Yes);
        ChiusuraApertura e;
        ASSERT_TRUE(e.ControlliChiusura());
        ASSERT_TRUE(e.ElaboraChiusura(u"31/12/2024"_s));
        prompt_->clear();
        Globale::Run().AnnoCorrente = 2025;
    }
    bool apri(const QString& data, ChiusuraApertura* e = nullptr) {
        ChiusuraApertura proprio;
        ChiusuraApertura& x = e ? *e : proprio;
        if (!x.ControlliApertura()) return false;
        prompt_->answer(Answer::Yes);
        return x.ElaboraApertura(data);
    }
};

TEST_P(ElaboraApertura, ReopensThePatrimonialBalancesBeforeClosing) {
    UsaControlloTransazioni controllo;
    ASSERT_TRUE(apri(u"01/01/2025"_s)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(descrizioni(u"BA"_s, 2025), QStringList{u"Apertura Stato Patrimoniale 2025"_s});
    QStringList r = righe(u"BA"_s, 2025);
    QStringList numeri, conti;
    for (const QString& s : r) numeri << s.section(u' ', 1, 1), conti << s.section(u' ', 2);
    EXPECT_EQ(numeri, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    conti.sort();
    // Supplier 12's credit of 250 reopens as a credit row; the accounts the
    // closing brought to zero come back with their balances.
    EXPECT_EQ(conti, (QStringList{u"1 D 500 0"_s, u"2 A 150 13"_s, u"2 A 250 12"_s, u"6 A 100 0"_s}));
    EXPECT_TRUE(prompt_->last().startsWith(u"Prima Nota aggiornata correttamente\r\n"_s));
    prompt_->clear();
    EXPECT_FALSE(ChiusuraApertura().ControlliApertura());
    EXPECT_EQ(prompt_->last(), u"Attenzione, esiste già una scrittura di Apertura in questo esercizio!"_s);
}

TEST_P(ElaboraApertura, BadDatesAreRefused) {
    const QString casi[][2] = {
        {u""_s, u"La data di registrazione non è corretta"_s},
        {u"31/12/2024"_s, u"La data di registrazione non è compresa nell'anno di competenza"_s},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(k[0].toStdString());
        ChiusuraApertura e;
        ASSERT_TRUE(e.ControlliApertura());
        EXPECT_FALSE(e.ElaboraApertura(k[0]));
        EXPECT_EQ(prompt_->last(), u"Elaborazione interrotta:\r\n"_s + k[1]);
        EXPECT_EQ(conta(u"BA"_s, 2025), 0);
    }
}

TEST_P(ElaboraApertura, ChecksOfThePreviousYearsClosing) {
    // Residue balances posted under the opening's causal do not stop it.
    prova::BilancioProva::scrittura(2025, 1, {{1, u"D"_s, 5, 0}, {6, u"A"_s, 5, 0}}, u"BA"_s);
    c().exec(u"UPDATE PrimaNotaTesta SET Descrizione = 'Apertura saldi residui attivi' WHERE Anno = 2025"_s);
    EXPECT_TRUE(ChiusuraApertura().ControlliApertura()) << prompt_->texts().join(u" | "_s).toStdString();
    // A closing stopped half-way names the step missing.
    c().exec(u"UPDATE Esercizi SET Stato = 'A' WHERE Anno = 2024"_s);
    EXPECT_FALSE(ChiusuraApertura().ControlliApertura());
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la chiusura del precedente esercizio non è completa: manca la "
              u"chiusura dell'esercizio 2024!"_s);
    c().exec(
        u"DELETE FROM PrimaNotaRighe WHERE Anno = 2024 AND NumReg IN (SELECT NumReg FROM PrimaNotaTesta "
        u"WHERE Anno = 2024 AND Causale = 'BC')"_s);
    c().exec(u"DELETE FROM PrimaNotaTesta WHERE Anno = 2024 AND Causale = 'BC'"_s);
    EXPECT_FALSE(ChiusuraApertura().ControlliApertura());
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, non esiste nessuna scrittura di Chiusura nel precedente esercizio!"_s);
}

TEST_P(ElaboraApertura, StopBeforeCommitLeavesNothingAndRunsAgain) {
    uccisoDopo(c(), 1, [this](ChiusuraApertura& e) { return apri(u"02/01/2025"_s, &e); });
    EXPECT_EQ(conta(u"BA"_s, 2025), 0);
    prompt_->clear();
    ChiusuraApertura e;
    e.dopoSalvataggio = [](int) { throw std::runtime_error("arresto"); };
    EXPECT_FALSE(apri(u"02/01/2025"_s, &e));
    EXPECT_EQ(conta(u"BA"_s, 2025), 0);
    ASSERT_TRUE(apri(u"02/01/2025"_s));
    EXPECT_EQ(conta(u"BA"_s, 2025), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT NumReg FROM PrimaNotaTesta WHERE Causale = 'BA' AND Anno = 2025"_s), 1);
    EXPECT_EQ(righe(u"BA"_s, 2025).size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraChiusura, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraApertura, SORVANE_BOTH_KINDS, KindName());

}  // namespace
