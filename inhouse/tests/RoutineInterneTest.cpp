// The in-house shared routines: in-house mode, the service accounts, the
// colours of the customer states, the SQL pieces, the renewal table of a day,
// the contract searches and the product catalogue.

#include "body/ModoInterno.h"
#include "body/claTabPrestazione.h"
#include "common/db/ApriDb.h"
#include "common/report/Report.h"
#include "inhouse/contracts/CampiFendri.h"
#include "inhouse/contracts/RoutineInterne.h"
#include "inhouse/contracts/claContratto.h"
#include "inhouse/tests/InternaProva.h"

#include <QFile>

using namespace Qt::StringLiterals;

// All four combinations of the two flags: one of them is enough, and the mode is off only when
// both are.
TEST(ModoInterno, EitherFlagTurnsItOn) {
    testing_run::RunDiProva run;
    for (const auto& [ente, edizione, atteso] :
         {std::tuple{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}}) {
        Globale::Ente().FlGestFendri = ente;
        Globale::Run().FlInterna = edizione;
        EXPECT_EQ(Globale::ModoInterno(), atteso) << ente << edizione;
    }
}

// The same record goes through every call, so a value left over from the previous type would show
// up: each call has to set or clear all the derived fields.
TEST(CampiFendri, AccountsByTypePersonalisedAndPeriods) {
    testing_run::RunDiProva run;
    Globale::Run().AnnoCorrente = 2025;
    claTabPrestazione p;
    p.TipoPrestazione = u"M"_s;
    // A code of its own on the service takes the place of the type's accounts, and the description
    // is marked as personalised.
    p.CodiceMorvane = u"400999999"_s;
    Interna::ImpostaCampiFendri(p);
    EXPECT_EQ(p.CodiceSap4H, u"400999999"_s);
    EXPECT_EQ(p.CodicePelmora, u"400999999"_s);
    EXPECT_EQ(p.DescrizionePelmora, u"Canone manutenzione - PERSONALIZZATO"_s);
    EXPECT_TRUE(p.FlPeriodoPelmora);
    EXPECT_EQ(p.AnniPeriodoPelmora, 1);

    p.CodiceMorvane.clear();
    p.TipoPrestazione = u"F"_s;
    // For type F the period depends on the year in use: ten years in 2018, none in 2019.
    Globale::Run().AnnoCorrente = 2018;
    Interna::ImpostaCampiFendri(p);
    EXPECT_EQ(p.CodicePelmora, u"400100040"_s);
    EXPECT_TRUE(p.FlPeriodoPelmora);
    EXPECT_EQ(p.AnniPeriodoPelmora, 10);
    Globale::Run().AnnoCorrente = 2019;
    Interna::ImpostaCampiFendri(p);
    EXPECT_FALSE(p.FlPeriodoPelmora);
    EXPECT_EQ(p.AnniPeriodoPelmora, 0);

    p.TipoPrestazione = u"2"_s;
    Interna::ImpostaCampiFendri(p);
    EXPECT_TRUE(p.IsDravenz);
    EXPECT_EQ(p.CodicePelmora, u"400100230"_s);
    p.TipoPrestazione = u"B"_s;
    // The flag set by type 2 must be taken back here, as the record is the same.
    Interna::ImpostaCampiFendri(p);
    EXPECT_FALSE(p.IsDravenz);
    EXPECT_EQ(p.DescrizionePelmora,
              u"Escluso art. 15 comma 3 DPR 633/72. Imposta di bollo assolta in modo "
              "virtuale ai sensi del DM 17/06/2014"_s);

    // An unknown type names itself and leaves no account, even a personalised one.
    p.TipoPrestazione = u"Q"_s;
    p.CodiceMorvane = u"400999999"_s;
    Interna::ImpostaCampiFendri(p);
    EXPECT_TRUE(p.CodicePelmora.isEmpty());
    EXPECT_EQ(p.DescrizionePelmora, u"Tipo Prestazione [Q] non prevista"_s);
    // An empty type is not reported as unknown: accounts and description are simply left empty.
    p.TipoPrestazione.clear();
    Interna::ImpostaCampiFendri(p);
    EXPECT_TRUE(p.CodiceSap4H.isEmpty());
    EXPECT_TRUE(p.DescrizionePelmora.isEmpty());
}

TEST(ColoreStatoContratto, ByStateAndDays) {
    testing_run::RunDiProva run;
    Globale::Ente().FlGestFendri = true;
    struct Caso {
        const char* stato;
        std::optional<int> giorni;
        QColor atteso;
    };
    // States T, B and C show their own colour whatever the days given here: 30 days give one
    // colour with B and another with no state. For an empty state or A the days to the end decide,
    // with negative ones for an end already past; A without days has a colour of its own. A single
    // blank counts as an empty state.
    for (const Caso& k :
         {Caso{"T", -200, QColor(128, 255, 255)}, Caso{"B", 30, QColor(128, 128, 255)},
          Caso{"", 30, QColor(255, 224, 192)}, Caso{"C", 400, QColor(255, 128, 255)},
          Caso{"", std::nullopt, QColor(255, 255, 255)}, Caso{"", 183, QColor(192, 255, 192)},
          Caso{"A", -1, QColor(255, 128, 128)}, Caso{"", -181, QColor(255, 128, 255)},
          Caso{"A", std::nullopt, QColor(255, 255, 128)}, Caso{" ", 0, QColor(255, 224, 192)}}) {
        SCOPED_TRACE(std::string(k.stato) + " " + (k.giorni ? std::to_string(*k.giorni) : "none"));
        EXPECT_EQ(Globale::ColoreStatoContratto(QString::fromLatin1(k.stato), k.giorni), k.atteso);
    }
    // Outside in-house mode: red for any state, no colour without one.
    Globale::Ente().FlGestFendri = false;
    EXPECT_EQ(Globale::ColoreStatoContratto(u"B"_s, 30), QColor(255, 128, 128));
    EXPECT_FALSE(Globale::ColoreStatoContratto(u" "_s, 30).isValid());
}

TEST(RoutineInterne, SqlPiecesAndStates) {
    // The piece begins with a comma because it is appended to an existing list of columns. Types
    // not listed come out as "?".
    EXPECT_EQ(
        Globale::SqlTipoPrestazioneDesc(),
        u", TipoPrestazioneDesc = CASE TabPrestazioni.TipoPrestazione WHEN 'M' THEN '1-ManFendri' WHEN '2' "
        u"THEN "
        "'2-ManLumo' WHEN 'E' THEN '2-CS' WHEN 'R' THEN '3-RGP' WHEN '1' THEN '3-Consumi' WHEN 'F' THEN "
        "'4-FPA' WHEN 'G' THEN '5-VersaD' ELSE '?' END"_s);
    // With the text alone only the quoted pattern is returned, in lower case; with a field and a
    // connective it becomes a whole condition. COALESCE matters for the negative form: NOT LIKE on
    // a NULL note gives NULL and would drop the row.
    EXPECT_EQ(Globale::CondizioneLike(u"<Disdetto>"_s), u"'%<disdetto>%'"_s);
    EXPECT_EQ(Globale::CondizioneLike(u"<Disdetto>"_s, u"Contratti.Note"_s, u"AND NOT"_s),
              u" AND NOT LOWER(COALESCE(Contratti.Note, '')) LIKE '%<disdetto>%'"_s);
    const auto stati = Globale::CaricaStatiCliFor();
    ASSERT_EQ(stati.size(), 5);
    // The first state has a null code, not an empty text, and stands for a customer with nothing
    // to signal.
    EXPECT_TRUE(stati[0].Codice.isNull());
    EXPECT_EQ(stati[0].Descrizione, u"OK"_s);
    EXPECT_EQ(stati[4].Codice.toString(), u"T"_s);
    EXPECT_EQ(stati[4].Descrizione, u"Trattativa"_s);
}

TEST(RoutineInterne, ProductCatalogueIsAShippedFile) {
    testing_run::RunDiProva run;
    Globale::Ente().FlGestFendri = true;
    const QString percorso = Globale::PercorsoFileStampa(u"ProdottiInterni"_s, u".txt"_s);
    ASSERT_FALSE(percorso.isEmpty());
    EXPECT_TRUE(percorso.startsWith(QString::fromLatin1(Globale::kCartellaFileProgramma)));
    // The loader returns an error text, so an empty one means that the file was read.
    ASSERT_EQ(Globale::CaricaTabellaProdotti(), QString());
    // The two counts follow the shipped file: adding or removing a product or a privacy type there
    // means changing them here.
    ASSERT_EQ(Globale::Prodotti().size(), 36);
    ASSERT_EQ(Globale::TipiPrivacy().size(), 6);
    EXPECT_EQ(Globale::TipiPrivacy()[1].Descrizione, u"servizio 'Versamo' (con sub-Responsabile)"_s);
    // The first row of a repeated code wins; the type fills both when no product matches.
    QString prodotto, famiglia;
    Globale::ProdottoFamiglia(prodotto, famiglia, u"M"_s, u"A"_s);
    EXPECT_EQ(prodotto, Globale::Prodotti()[0].Nome);
    EXPECT_EQ(famiglia, Globale::Prodotti()[0].Famiglia);
    Globale::ProdottoFamiglia(prodotto, famiglia, u"E"_s, QString());
    EXPECT_EQ(prodotto, u"CentroServizi"_s);
    EXPECT_EQ(famiglia, u"Contabilità"_s);
    // With type M and a product that isn't found, only the family is filled in and the product
    // stays empty.
    Globale::ProdottoFamiglia(prodotto, famiglia, u"M"_s, u"?"_s);
    EXPECT_TRUE(prodotto.isEmpty());
    EXPECT_EQ(famiglia, u"CanoneManutenzione"_s);
}

// The category is worked out twice, in SQL for the lists and in C++ for a single record, and the
// two must be changed together. The texts cover a closed tag, a tag among others, one left open
// and a closing tag that comes first; where no category can be cut out, the result is Fendri.
TEST_P(InternaKinds, CategoryExpressionAgreesWithTheRecord) {
    const QStringList dati{u"<Categoria>Lumo</Categoria>"_s,
                           u""_s,
                           u"altro <Categoria>X Y</Categoria><A>1</A>"_s,
                           u"<Categoria>aperta"_s,
                           u"</Categoria> prima <Categoria>"_s,
                           u"nessuna"_s};
    for (int i = 0; i < dati.size(); ++i)
        db::RecordWriter(c(), u"TabPrestazioni"_s)
            .set(u"Codice"_s, u"S%1"_s.arg(i))
            .set(u"DatiFPA"_s, dati[i])
            .insert();
    // A service whose DatiFPA is NULL. It sorts after S0 to S5 and is the seventh result; the
    // comparison with the C++ function covers only the six texts.
    db::RecordWriter(c(), u"TabPrestazioni"_s).set(u"Codice"_s, u"SN"_s).insert();
    auto q = c().query(u"SELECT Codice, "_s + Globale::SqlCategoriaFPA(c().dialect()) +
                       u" AS CategoriaFPA FROM TabPrestazioni ORDER BY Codice"_s);
    QStringList dallaQuery;
    while (q.next()) dallaQuery << q.text(u"CategoriaFPA"_s);
    EXPECT_EQ(dallaQuery, (QStringList{u"Lumo"_s, u"Fendri"_s, u"X Y"_s, u"Fendri"_s, u"Fendri"_s,
                                       u"Fendri"_s, u"Fendri"_s}));
    for (int i = 0; i < dati.size(); ++i)
        EXPECT_EQ(claTabPrestazione::CategoriaDaDatiFPA(dati[i]), dallaQuery[i]) << dati[i].toStdString();
}

// On a day in January 2026 the table of 2025 serves as long as that of 2026 is missing; once both
// exist, the current year's is taken. With neither, the result is empty.
TEST_P(InternaKinds, RenewalTableOfTheYearOrTheOneBefore) {
    const QDate giorno(2026, 1, 10);
    EXPECT_EQ(Globale::AnnoTabellaRinnovi(c(), giorno), QString());
    c().exec(u"CREATE TABLE Rinnovi2025 (CliFor INTEGER)"_s);
    EXPECT_EQ(Globale::AnnoTabellaRinnovi(c(), giorno), u"2025"_s);
    c().exec(u"CREATE TABLE Rinnovi2026 (CliFor INTEGER)"_s);
    EXPECT_EQ(Globale::AnnoTabellaRinnovi(c(), giorno), u"2026"_s);
}

TEST_P(InternaKinds, ContractSearches) {
    cliente(7);
    prestazione(u"MAN"_s, u"M"_s);
    const QDate inizio(2025, 1, 1), fine(2025, 12, 31);
    // Lines a and b are both contract 1 of customer 7 and differ in price. Contract 2 ends in
    // March, so it drops out of a search for June.
    const qint64 a = contratto(7, 1, u"MAN"_s, euro("100"), inizio, fine);
    const qint64 b = contratto(7, 1, u"MAN"_s, euro("200"), inizio, fine);
    contratto(7, 2, u"MAN"_s, euro("300"), inizio, QDate(2025, 3, 31));
    contratto(8, 1, u"MAN"_s, euro("400"), inizio, fine);
    c().exec(
        u"INSERT INTO ContrattiRiferimenti (CliFor, ID_Riferimento, Descrizione) VALUES (7, 1, 'Ordine 12')"_s);
    c().exec(u"UPDATE Contratti SET ID_Riferimento = 1, Note = ' nota ' WHERE Id = ?"_s, {b});

    claContratto k;
    // The result is 0 when a line was loaded, the number of matches when there are several and the
    // last argument is false, and -1 when there are none. Here three lines match, so the object
    // stays empty.
    EXPECT_EQ(k.CercaMulti(7, u"MAN"_s, QVariant(), {}, false), 3);
    EXPECT_EQ(k.CliFor, 0);
    EXPECT_TRUE(k.Prestazione.isEmpty());
    // With the last argument true the first match is loaded instead of being counted among
    // several.
    EXPECT_EQ(k.CercaMulti(7, u"MAN"_s, QVariant(), {}, true), 0);
    EXPECT_EQ(k.Progressivo, a);
    // Active on a day; a further condition; a quote in the code is a value.
    EXPECT_EQ(k.CercaMulti(7, u"MAN"_s, QDate(2025, 6, 1), u" AND Contratti.Contratto = 1"_s, false), 2);
    // Customer 0 and an empty service set no limit. The added condition works on the stored
    // amounts, which are in ten-thousandths: 400 is 4000000 and passes, 200 is 2000000 and
    // doesn't.
    EXPECT_EQ(k.CercaMulti(0, QString(), QDate(2025, 6, 1), u" AND Contratti.Prezzo > 3000000"_s, false), 0);
    EXPECT_EQ(k.CliFor, 8);
    EXPECT_EQ(k.CercaMulti(7, u"MAN' OR '1'='1"_s, QVariant(), {}, true), -1);
    // Text that is not a date sets no limit on the period: contract 2 is found.
    EXPECT_EQ(k.CercaMulti(7, u"MAN"_s, u"non è una data"_s, u" AND Contratti.Contratto = 2"_s, false), 0);
    EXPECT_EQ(k.Prezzo, euro("300"));

    // Two lines of one contract stay apart.
    EXPECT_FALSE(k.Cerca(7, static_cast<qint32>(b)));
    EXPECT_EQ(k.Prezzo, euro("200"));
    EXPECT_EQ(k.Contratto, 1);
    EXPECT_EQ(k.Riferimento, u"Ordine 12"_s);
    EXPECT_EQ(k.Note, u"nota"_s);
    EXPECT_EQ(k.DataFine, fine);
    EXPECT_FALSE(k.Cerca(7, static_cast<qint32>(a)));
    EXPECT_EQ(k.Prezzo, euro("100"));
    // The object had just been filled from line b; the reference must not survive into a line that
    // has none.
    EXPECT_TRUE(k.Riferimento.isEmpty());
    EXPECT_TRUE(k.Cerca(9, 0));
    // A failed search also empties the object, so no data of the line read before remains.
    EXPECT_EQ(k.CliFor, 0);
    // The identity is never shared.
    EXPECT_ANY_THROW(c().exec(u"UPDATE Contratti SET Progressivo = ? WHERE Id = ?"_s, {a, b}));
}

TEST_P(InternaKinds, ContractLinesOfTheCustomerWindow) {
    cliente(5);
    // Today is 2 June 2025.
    contratto(5, 1, u"MAN"_s, euro("1"), QDate(2024, 1, 1), QDate(2025, 7, 2));
    contratto(5, 2, u"MAN"_s, euro("1"), QDate(2024, 1, 1), QDate(9999, 12, 31));
    contratto(5, 3, u"MAN"_s, euro("1"), QDate(2023, 1, 1), QDate(2025, 5, 1));
    contratto(5, 4, u"MAN"_s, euro("1"), QDate(2020, 1, 1), QDate(2021, 12, 31));
    // Each list is ordered from the latest end to the earliest, whatever the contract number.
    const auto r = Globale::MostraContratti(c(), 5, QString());
    EXPECT_EQ(r.Attivi, u"MAN 2 SCAD. 31/12/9999\nMAN 1 SCAD. 02/07/2025\n"_s);
    EXPECT_EQ(r.Scaduti, u"MAN 3 SCAD. 01/05/2025\nMAN 4 SCAD. 31/12/2021\n"_s);
    // Contract 1 ends in 30 days and would give a different colour; the longest-running line
    // decides.
    EXPECT_EQ(r.ColoreAttivi, QColor(192, 255, 192));   // the one ending last
    EXPECT_EQ(r.ColoreScaduti, QColor(255, 128, 255));  // the earliest-ending one
}

INSTANTIATE_TEST_SUITE_P(Kinds, InternaKinds, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

// The customer window opened on a code: as the plain window (not the picker),
// filtered on the code; nothing opened for an empty code.
TEST(RoutineInterne, ApriCliForOpensTheCustomerWindowOnTheCode) {
    testing_run::RunDiProva run;
    QVector<QVariantMap> aperture;
    // Stands in for the window: it notes the arguments it was opened with and returns nothing,
    // like a window closed without a choice.
    Seams::pickers().add(u"frmCliFor"_s, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        aperture.push_back(a);
        return std::nullopt;
    });
    EXPECT_FALSE(Globale::ApriCliFor(u"  "_s));
    EXPECT_TRUE(aperture.isEmpty());
    // The result tells that the window was opened, not that something was chosen in it.
    EXPECT_TRUE(Globale::ApriCliFor(u"1234"_s));
    ASSERT_EQ(aperture.size(), 1);
    EXPECT_EQ(aperture[0].value(u"Ricerca"_s).toString(), u"1234"_s);
    // The key is checked apart from its value, because a missing key would also read as an empty
    // text.
    EXPECT_TRUE(aperture[0].contains(u"Tag"_s));
    EXPECT_EQ(aperture[0].value(u"Tag"_s).toString(), QString());
    // The picker registered above holds a reference to the local list, so it is removed before the
    // list goes away.
    Seams::setPickers(nullptr);
}
