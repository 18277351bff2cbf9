// Replacing the customer or supplier of a stored entry: links, account rows,
// header and due dates change together, or nothing changes.

#include "body/claEsercizio.h"
#include "common/testing/ScriptedPrompt.h"
#include "journal/claPN.h"
#include "journal/tests/GiornaleProva.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

class ModificaPnCliFor : public prova::GiornaleProva {
  protected:
    void SetUp() override {
        GiornaleProva::SetUp();
        if (IsSkipped()) return;
        Globale::Esercizio().GestEC = true;
        // A supplier invoice of supplier 10: cost 100 in debit, supplier 100 in
        // credit, liquidated on commitment 7, due date of 100 in credit.
        testata(5, QDate(2024, 3, 1));
        c().exec(u"UPDATE PrimaNotaTesta SET CliFor = 10 WHERE NumReg = 5"_s);
        rigaConto(5, 1, 5, u"D"_s, euro(100));
        rigaConto(5, 2, 2, u"A"_s, euro(100), 10);
        rigaFin(5, 1, u"I"_s, 7, euro(100), 10);
        scadenza(5, 10, 1, u"A"_s, euro(100));
    }
    // How many rows of the table of entry 5 carry the party.
    qint64 di(const QString& tabella, int cliFor) {
        return conta(u"SELECT COUNT(*) FROM "_s + tabella + u" WHERE NumReg = 5 AND CliFor = ?"_s, {cliFor});
    }
    ~ModificaPnCliFor() override { Globale::Esercizio().GestEC = false; }
};

TEST_P(ModificaPnCliFor, LinkRowsHeaderAndDueDatesChangeTogether) {
    UseScriptedPrompt prompt;
    claPN pn;
    EXPECT_TRUE(pn.ModificaPnCliFor(5, 0, 10, 20, false, u""_s, 0));
    for (const char* t : {"PrimaNotaFin", "PrimaNotaRighe", "PrimaNotaTesta", "PrimaNotaScad"}) {
        EXPECT_EQ(di(QString::fromLatin1(t), 20), 1) << t;
        EXPECT_EQ(di(QString::fromLatin1(t), 10), 0) << t;
    }
    EXPECT_TRUE(prompt->shown().empty());

    // A payment entry: payment-order link of 100, the supplier debited 100.
    testata(6, QDate(2024, 3, 2));
    rigaConto(6, 1, 2, u"D"_s, euro(100), 20);
    rigaConto(6, 2, 1, u"A"_s, euro(100));
    rigaFin(6, 1, u"M"_s, 3, euro(100), 20);
    scadenza(6, 20, 1, u"D"_s, euro(100));
    EXPECT_TRUE(pn.ModificaPnCliFor(6, 0, 20, 30, false, u"M"_s, 3));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE NumReg = 6 AND CliFor = 30"_s), 1);
    // The header of entry 6 had no party: it keeps none.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg = 6 AND CliFor IS NULL"_s), 1);
}

TEST_P(ModificaPnCliFor, AmountsThatDoNotAgreeChangeNothing) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char16_t* dove;
    };
    const Caso casi[] = {
        {"an extra row of the old party", [this] { rigaConto(5, 3, 2, u"A"_s, euro(50), 10); }, u"dettaglio"},
        {"due dates of another amount", [this] { scadenza(5, 10, 2, u"A"_s, euro(30)); }, u"scadenzario"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        c().exec(u"DELETE FROM PrimaNotaRighe WHERE Riga = 3"_s);
        c().exec(u"DELETE FROM PrimaNotaScad WHERE Partita = 2"_s);
        caso.prepara();
        UseScriptedPrompt prompt;
        claPN pn;
        EXPECT_FALSE(pn.ModificaPnCliFor(5, 0, 10, 20, false, u""_s, 0));
        EXPECT_EQ(prompt->last(),
                  u"Attenzione, impossibile determinare l'anagrafica da modificare sulla registrazione ("_s +
                      QString::fromUtf16(caso.dove) + u") nr. 5"_s);
        for (const char* t : {"PrimaNotaFin", "PrimaNotaRighe", "PrimaNotaTesta", "PrimaNotaScad"})
            EXPECT_EQ(di(QString::fromLatin1(t), 20), 0) << t;
    }
}

TEST_P(ModificaPnCliFor, WithoutAnOldPartyOnlyTheLinksChange) {
    UseScriptedPrompt prompt;
    rigaFin(5, 2, u"I"_s, 8, euro(40));
    claPN pn;
    // No link given and no old party: the links without one.
    EXPECT_TRUE(pn.ModificaPnCliFor(5, 0, 0, 20, false, u""_s, 0));
    EXPECT_EQ(conta(u"SELECT CliFor FROM PrimaNotaFin WHERE NumReg = 5 AND Riga = 2"_s), 20);
    // One link given: that one only.
    EXPECT_TRUE(pn.ModificaPnCliFor(5, 1, 0, 30, false, u""_s, 0));
    EXPECT_EQ(conta(u"SELECT CliFor FROM PrimaNotaFin WHERE NumReg = 5 AND Riga = 1"_s), 30);
    EXPECT_EQ(conta(u"SELECT CliFor FROM PrimaNotaFin WHERE NumReg = 5 AND Riga = 2"_s), 20);
    EXPECT_EQ(di(u"PrimaNotaRighe"_s, 10), 1);
    EXPECT_EQ(di(u"PrimaNotaTesta"_s, 10), 1);
    EXPECT_EQ(di(u"PrimaNotaScad"_s, 10), 1);
}

TEST_P(ModificaPnCliFor, WithoutDueDatesManagedTheyAreNotCompared) {
    UseScriptedPrompt prompt;
    Globale::Esercizio().GestEC = false;
    scadenza(5, 10, 2, u"A"_s, euro(30));
    claPN pn;
    EXPECT_TRUE(pn.ModificaPnCliFor(5, 0, 10, 20, false, u""_s, 0));
    EXPECT_EQ(di(u"PrimaNotaScad"_s, 10), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModificaPnCliFor, SORVANE_BOTH_KINDS, KindName());

}  // namespace
