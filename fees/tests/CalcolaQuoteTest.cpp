// The fee work set computed from the registry: orders and colleges billed per
// enrolled member, members by their four flags and the category, the total
// and its label.

#include "common/testing/ScriptedPrompt.h"
#include "fees/InsiemeQuote.h"
#include "fees/tests/QuoteProva.h"

using namespace Qt::StringLiterals;
using prova::cent;
using prova::euro;

namespace {

using CalcolaQuote = prova::QuoteProva;

struct Atteso {
    int cliFor;
    std::optional<int> iscritti;
    Amount importo, importoCN;
};

void confronta(const InsiemeQuote& q, const std::vector<Atteso>& attesi) {
    const std::vector<RigaQuota> righe = q.Righe();
    ASSERT_EQ(righe.size(), attesi.size());
    for (size_t i = 0; i < righe.size(); ++i) {
        SCOPED_TRACE(attesi[i].cliFor);
        EXPECT_EQ(righe[i].CliFor, attesi[i].cliFor);
        EXPECT_EQ(righe[i].Iscritti, attesi[i].iscritti);
        EXPECT_EQ(righe[i].Importo, attesi[i].importo);
        EXPECT_EQ(righe[i].ImportoCN, attesi[i].importoCN);
        // What the computation does not fill stays Null.
        EXPECT_FALSE(righe[i].Causale || righe[i].ImportoAgg || righe[i].DataSca || righe[i].Progressivo ||
                     righe[i].Travaso || righe[i].Accertamento);
    }
}

TEST_P(CalcolaQuote, OrdersPerMemberMembersByFlagAndTheTotal) {
    soggetto(1, u"Ordine senza iscritti"_s, true);
    soggetto(2, u"Ordine di dieci"_s, true, 10);
    soggetto(3, u"Iscritto"_s, false, {}, true);
    soggetto(4, u"Nessun albo"_s, false);  // none of the four flags: no row
    soggetto(5, u"Elenco speciale"_s, false, {}, false, true);
    soggetto(6, u"Praticante"_s, false, {}, false, false, true);
    soggetto(7, u"Ordine vuoto"_s, true, 0);

    UseScriptedPrompt prompt;
    InsiemeQuote q;
    EXPECT_EQ(q.EtichettaTotale(), u"Totale Quote"_s);
    ParametriCalcoloQuote p{{}, u"50,00"_s, true, u"20,00"_s};
    q.CalcolaQuote(p);
    confronta(q, {{1, std::nullopt, {}, {}},
                  {2, 10, euro(500), euro(200)},
                  {3, std::nullopt, euro(50), euro(20)},
                  {5, std::nullopt, euro(50), euro(20)},
                  {6, std::nullopt, euro(50), euro(20)},
                  {7, 0, {}, {}}});
    EXPECT_EQ(q.Totale(), euro(910));
    EXPECT_EQ(q.EtichettaTotale(), u"Totale Quote 6"_s);
    EXPECT_EQ(q.TestoTotale(), u"€ 910,00"_s);
    EXPECT_TRUE(q.Righe()[1].FlOrdine.value_or(false));
    EXPECT_FALSE(q.Righe()[2].FlOrdine.value_or(true));

    // Without the council box the share is 0 though typed; a text that is no
    // number counts 0; a category keeps only its subjects.
    c().exec(u"UPDATE CliFor SET Categoria = 'ODC' WHERE Codice IN (2, 3, 5)"_s);
    q.CalcolaQuote({u"ODC"_s, u"12,345"_s, false, u"20,00"_s});
    confronta(
        q, {{2, 10, cent(12350), {}}, {3, std::nullopt, cent(1235), {}}, {5, std::nullopt, cent(1235), {}}});
    EXPECT_EQ(q.EtichettaTotale(), u"Totale Quote 3"_s);
    // Fees with an amount say nothing.
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();
    q.CalcolaQuote({u"ODC"_s, u"cinquanta"_s, true, u"x"_s});
    confronta(q, {{2, 10, {}, {}}, {3, std::nullopt, {}, {}}, {5, std::nullopt, {}, {}}});
    // Every fee nought: the run says the fee per member is missing.
    EXPECT_EQ(prompt->last(),
              u"Attenzione, le quote calcolate sono tutte pari a zero: manca l'Importo Quota (la quota per "
              u"iscritto)!"_s);
}

// A run that computes no fee, or only nought ones, says why and names the
// subjects or the category that lack what.
TEST_P(CalcolaQuote, ARunWithNothingToChargeSaysWhatIsMissing) {
    const QString dove =
        u"(si indica nell'Anagrafica Clienti e Fornitori, scheda \"Dati Professionali\": \"Iscritto "
        u"all'Albo\", \"Iscritto all'Elenco Speciale\", \"Iscritto Registro Praticanti\" o "
        u"\"Collegio/Ordine\" con \"Nr. Iscritti\")"_s;
    soggetto(3, u"Rossi Mario"_s, false, {}, false, false, false, u"A"_s);  // in the category, no register
    soggetto(4, u"Bianchi Anna"_s, false, {}, false, false, false, u"A"_s);
    soggetto(5, u"Iscritto altrove"_s, false, {}, true, false, false, u"B"_s);
    soggetto(6, u"Collegio senza numero"_s, true, {}, false, false, false, u"C"_s);
    const struct {
        const char* caso;
        QString categoria;
        QString atteso;
    } casi[] = {
        {"a category nobody has", u"Z"_s,
         u"Attenzione, nessuna quota calcolata: nessuna anagrafica della categoria Z!\r\n(la categoria di "
         u"un'anagrafica si sceglie nell'Anagrafica Clienti e Fornitori, scheda \"Dettagli\", campo "
         u"\"Categoria\")"_s},
        {"a category whose subjects are not enrolled", u"A"_s,
         u"Attenzione, nessuna quota calcolata: nessuna anagrafica della categoria A è iscritta all'Albo, "
         u"all'Elenco Speciale o al Registro Praticanti, né è un Collegio/Ordine!\r\n"_s +
             dove +
             u"\r\nAnagrafiche della categoria A non iscritte:\r\n3 - Rossi Mario\r\n4 - Bianchi Anna"_s},
        {"a college without its number of members", u"C"_s,
         u"Attenzione, le quote calcolate sono tutte pari a zero: i Collegi/Ordini non hanno il \"Nr. "
         u"Iscritti\"!\r\n"_s +
             dove + u"\r\n6 - Collegio senza numero"_s},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(k.caso);
        UseScriptedPrompt prompt;
        InsiemeQuote q;
        EXPECT_TRUE(q.CalcolaQuote({k.categoria, u"50"_s, false, {}}));
        EXPECT_EQ(prompt->texts(), QStringList{k.atteso});
    }
}

TEST_P(CalcolaQuote, AnEmptyRegistryGivesAnEmptyWorkSetAndTheBareLabel) {
    soggetto(4, u"Nessun albo"_s, false);
    UseScriptedPrompt prompt;
    InsiemeQuote q;
    q.AggiungiRiga({});
    EXPECT_TRUE(q.CalcolaQuote({{}, u"50"_s, true, u"20"_s}));
    EXPECT_TRUE(q.Vuoto());
    EXPECT_EQ(q.Totale(), Amount());
    EXPECT_EQ(q.TestoTotale(), QString());
    EXPECT_EQ(q.EtichettaTotale(), u"Totale Quote"_s);
    EXPECT_TRUE(prompt->last().endsWith(u"non iscritte:\r\n4 - Nessun albo"_s))
        << prompt->last().toStdString();

    // A registry that cannot be read: the message, and no rows.
    c().exec(u"ALTER TABLE CliFor RENAME TO CliForAltrove"_s);
    prompt->clear();
    EXPECT_FALSE(q.CalcolaQuote({{}, u"50"_s, true, u"20"_s}));
    ASSERT_EQ(prompt->texts().size(), 1);
    EXPECT_TRUE(prompt->texts().front().startsWith(u"Si è verificato un errore: "_s))
        << prompt->texts().front().toStdString();
    EXPECT_TRUE(q.Vuoto());
}

INSTANTIATE_TEST_SUITE_P(Tipi, CalcolaQuote, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
