// The account description and the commitment picker of an invoice line, over
// the charts' look-ups and the search window as the picker seam gives them.

#include "common/run/DescrizioneConto.h"
#include "common/run/Ricerche.h"
#include "common/run/Seams.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/DescrizioniConti.h"
#include "einvoice/tests/FatturaDiProva.h"
#include "einvoice_window/AiutiFatturaPA.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using prova_fpa::imp;

// Stands in for the search windows for as long as the object lives. The second lambda captures
// this, so the object must stay where it was built and outlive any search made through the seam.
struct Pickers_ {
    // What the latest commitment search was asked. Each search overwrites it, so after a loop it
    // describes the last case.
    QVariantMap chiesto;
    // Read when the search runs, not when the picker is added, so a test can change it between
    // calls.
    Amount residuo;
    Pickers_() {
        auto p = std::make_unique<Pickers>();
        p->add(Conti::CercaPdcF, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            // Account 1.2.3 alone exists. The type is echoed and not tested, so this look-up,
            // asked for 1.2.3, would not refuse a wrong type: that refusal has to come from the
            // code under test.
            if (a.value(u"Titolo"_s).toInt() == 1 && a.value(u"Categoria"_s).toInt() == 2 &&
                a.value(u"Capitolo"_s).toInt() == 3)
                return QVariantMap{{u"DescrizioneExt"_s, a.value(u"Tipo"_s).toString() + u" 1.2.3 Conto"_s}};
            return std::nullopt;
        });
        p->add(Conti::Ricerche, [this](const QVariantMap& a) -> std::optional<QVariantMap> {
            chiesto = a;
            return QVariantMap{{u"NumReg"_s, 15},
                               {u"Progressivo"_s, 88},
                               {u"DataReg"_s, QDate(2024, 2, 3)},
                               {u"Residuo"_s, QVariant::fromValue(residuo)},
                               {u"Tipo"_s, u"U"_s},
                               {u"Titolo"_s, 1},
                               {u"Categoria"_s, 2},
                               {u"Capitolo"_s, 3},
                               {u"Voce"_s, 0}};
        });
        Seams::setPickers(std::move(p));
    }
    // Withdraws the pickers, whose lambda would otherwise keep a dangling this.
    ~Pickers_() { Seams::setPickers(nullptr); }
};

}  // namespace

TEST(AiutiFatturaPA, AccountDescription) {
    Pickers_ p;
    const struct {
        const char* tipo;
        const char* codice;
        const char* atteso;
    } casi[] = {
        {"U", "U 1.2.3.0", "U 1.2.3 Conto"},
        {"U", "E 1.2.3.0", "*** Conto non trovato ***"},  // an income account asked as expenditure
        {"E", "E 1.2.9.0", "*** Conto non trovato ***"},  // no such account
        {"X", "U 1.2.3.0", "*** Conto non trovato ***"},
        {"U", "U 1.2.x.0", "*** Conto non trovato ***"},
    };
    for (const auto& c : casi) {
        // Starts as true so that a failed look-up has to clear it; a function that left it alone
        // would fail the check on the flag.
        bool trovato = true;
        EXPECT_EQ(
            Globale::DescrizioneConto(QString::fromLatin1(c.tipo), QString::fromLatin1(c.codice), trovato),
            QString::fromLatin1(c.atteso))
            << c.codice;
        EXPECT_EQ(trovato, QString::fromLatin1(c.atteso) != u"*** Conto non trovato ***"_s) << c.codice;
    }
}

// The boundary is inclusive: for a line of 100.00 a residue of 99.99 is refused and 100.00 is
// enough. The credit line of -20.00 is accepted with 5.00 left.
TEST(AiutiFatturaPA, CommitmentMustCoverThePositiveLine) {
    Pickers_ p;
    UseScriptedPrompt prompt;
    const struct {
        const char* totale;
        const char* residuo;
        bool accettato;
    } casi[] = {{"100.00", "99.99", false}, {"100.00", "100.00", true}, {"-20.00", "5.00", true}};
    for (const auto& c : casi) {
        // A new line each round, so the empty IN_ImpAcc after a refusal shows that the refused
        // commitment was not written into it.
        claFPADettaglio r;
        r.IN_TipoImpAcc = u"I"_s;
        r.PrezzoTotale = imp(c.totale);
        p.residuo = imp(c.residuo);
        prompt->clear();
        EXPECT_EQ(
            Globale::CercaImpAccDettaglio(r, u"15"_s, QDate(2024, 3, 10), true, false, true, 7, u"F10"_s),
            c.accettato)
            << c.totale;
        if (!c.accettato) {
            EXPECT_EQ(prompt->texts(),
                      QStringList{u"L'importo non è sufficiente a coprire il totale del dettaglio!"_s});
            EXPECT_EQ(r.IN_ImpAcc, QString());
            continue;
        }
        // The link is made from Progressivo 88, while the description below uses NumReg 15 with
        // DataReg; exchanging the two numbers would show here.
        EXPECT_EQ(r.IN_ImpAcc, u"DP88"_s);
        EXPECT_EQ(r.IN_DesImpAcc, u"I15 03/02/2024"_s);
        EXPECT_EQ(r.IN_Conto, u"U 1.2.3.0"_s);
        EXPECT_EQ(r.IN_DesConto, u"U 1.2.3 Conto"_s);
    }
    // What the search window was asked: payment-order commitments (F10 with a
    // causal issuing orders), competence only, up to the registration date.
    EXPECT_EQ(p.chiesto.value(u"HelpTipo"_s).toString(), u"ImpegniLQ"_s);
    EXPECT_EQ(p.chiesto.value(u"FlagResiduo"_s).toString(), u"N"_s);
    EXPECT_EQ(p.chiesto.value(u"NumReg"_s).toInt(), 15);
    // The date travels as day/month/year text, so QDate(2024, 3, 10) must arrive as 10/03/2024.
    EXPECT_EQ(p.chiesto.value(u"DataMax"_s).toString(), u"10/03/2024"_s);
    EXPECT_EQ(p.chiesto.value(u"CliFor"_s).toInt(), 7);
}
