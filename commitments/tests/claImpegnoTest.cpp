/*
 * Tests the headers of commitments and assessments, which share TestaImpAcc: numbering, totals
 * summed from the stored row amounts, the closed flag, and the search for headers carried over
 * from another year. Documents are inserted first, then an object computes or searches, and its
 * fields and the stored columns are compared. Some state lies outside the objects: Globale::Ente()
 * changes the numbering rules, the scripted prompt answers the questions, and a registered
 * ServiziPagoPA is called when a linked assessment closes.
 */
#include "commitments/ServiziCollegati.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpegno.h"
#include "commitments/tests/ImpAccProva.h"
#include "common/db/MappaRecord.h"
#include "common/report/AmbienteStampa.h"
#include "common/run/Errors.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/ScriptedPrompt.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

TEST(claImpegno, MappingTablesFitTheCatalogue) {
    // Mappa::controlla returns the mismatches as text, so an empty list is the passing result.
    EXPECT_EQ(Mappa::controlla(Mappa::tutte()), QStringList());
}

class claImpegnoDb : public prova::ImpAccProva {};

// The numbering of both kinds of header.
TEST_P(claImpegnoDb, Numbering) {
    claImpegno imp;
    claAccertamento acc;
    // The casts give the braced list a single element type; two different pointer types could not
    // be deduced.
    for (TestaImpAcc* t : {static_cast<TestaImpAcc*>(&imp), static_cast<TestaImpAcc*>(&acc)}) {
        const QString tab = t->lato().testa;
        SCOPED_TRACE(tab.toStdString());
        claEnte& ente = Globale::Ente();
        // The settings are global: resetting them starts both passes alike, whatever ran before.
        ente = claEnte();
        EXPECT_EQ(t->MaxNumReg(), 0);
        // With no residues the result is 9999, one below 10000, the first residue number used
        // further on.
        EXPECT_EQ(t->MaxNumRegRes(), 9999);
        ente.CodCliente = u"KUVAS"_s;
        // Under this customer code an empty year starts from 2025 x 100000 instead of 0.
        EXPECT_EQ(t->MaxNumReg(), 202500000);
        ente.CodCliente.clear();

        testa(tab, 2025, 20000, true);  // residues from 20000 up are not residue numbers
        EXPECT_EQ(t->MaxNumRegRes(), 9999);
        c().exec(u"DELETE FROM "_s + tab);
        for (int n : {10000, 10001}) testa(tab, 2025, n, true);
        for (int n : {1, 57}) testa(tab, 2025, n);
        testa(tab, 2024, 90);  // another year
        // With the flag on, the two numberings are separate: 57 for ordinary headers, 10001 for
        // residues. With it off, MaxNumReg covers both and gives 10001. The 90 of 2024 would beat
        // 57 if the year were not filtered.
        ente.FlNumRes = true;
        EXPECT_EQ(t->MaxNumReg(), 57);
        EXPECT_EQ(t->MaxNumRegRes(), 10001);
        ente.FlNumRes = false;
        EXPECT_EQ(t->MaxNumReg(), 10001);
    }
    c().exec(u"DELETE FROM Impegni"_s);
    EXPECT_EQ(imp.MinNumReg(), 0);
    testa(u"Impegni"_s, 2025, -1);
    testa(u"Impegni"_s, 2025, -2);
    EXPECT_EQ(imp.MinNumReg(), -2);
}

TEST_P(claImpegnoDb, LiquidationRegistrationAndInvoiceRegisterNumbers) {
    testa(u"Impegni"_s, 2025, 7);
    testa(u"Impegni"_s, 2024, 8);
    // Register numbers are twice the entry number: 2, 4 and 6. Entry 3 is flagged as outside the
    // register, so its 6 must not become the maximum.
    auto fin = [&](int num, int numDoc, int annoI, int impegno) {
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, NumRegFat, flRegFat) VALUES (2025, ?, ?, ?)"_s,
                 {num, num * 2, num != 3});
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, NumDoc, AnnoI, Impegno) VALUES (2025, ?, 1, ?, ?, ?)"_s,
            {num, numDoc, annoI, impegno});
    };
    fin(1, 3, 2025, 7);
    fin(2, 5, 2024, 8);
    fin(3, 9, 2025, 99);  // no such commitment
    claImpegno imp;
    // A zero year or number means no filter. Of the document numbers 3, 5 and 9, the 9 is dropped
    // because its commitment does not exist, which leaves 5; the year 2025 leaves 3, and
    // commitment number 8 gives 5 again.
    EXPECT_EQ(imp.MaxLiquidazione(0, 0), 5);
    EXPECT_EQ(imp.MaxLiquidazione(2025, 0), 3);
    EXPECT_EQ(imp.MaxLiquidazione(0, 8), 5);
    EXPECT_EQ(claAccertamento().MaxRegistrazione(0, 0), 0);
    EXPECT_EQ(imp.MaxNumRegFat(2025), 4);  // entry 3 is not in the register
}

// With no service registered each call falls back in its own way: the order total is empty and
// shows a message, the settled update does nothing, and the PagoPA check answers false in silence.
// Hence one message in all.
TEST(claImpegno, ServicesOfLaterSubsystemsWhileAbsent) {
    UseScriptedPrompt prompt;
    EXPECT_FALSE(Collegati::TotaleMandato(2025, 1, 1, true).has_value());
    EXPECT_EQ(prompt->last(), u"Totale del mandato: funzione non disponibile in questa versione."_s);
    Collegati::AggiornaSaldato({});  // skipped without a word
    EXPECT_FALSE(Collegati::ControllaPagoPaRiga(1, false));
    EXPECT_EQ(prompt->shown().size(), 1u);
}

TEST_P(claImpegnoDb, NewRowNumbersFollowTheRowsAndAreNeverGivenTwice) {
    claImpegno imp;
    testa(u"Impegni"_s, 2025, 1);
    riga(u"ImpegniRighe"_s, 2025, 1, 5, euro(10));
    testa(u"Impegni"_s, 2024, 1);
    riga(u"ImpegniRighe"_s, 2024, 1, 50, euro(10));  // another year
    EXPECT_EQ(imp.MaxProgressivo(), 5);
    EXPECT_EQ(imp.NuovoProgressivo(), 6);
    // No row was inserted after the 6 was given, so the 7 shows that numbers handed out are
    // remembered and not just read from the rows.
    EXPECT_EQ(imp.NuovoProgressivo(), 7);
    EXPECT_EQ(claAccertamento().NuovoProgressivo(), 1);
}

TEST_P(claImpegnoDb, NumberingErrorRaisesInsteadOfGivingANumber) {
    // Dependent tables go first, shares before rows and rows before headers, so that no drop is
    // stopped by a reference to the table.
    for (const char* t : {"ImpegniRigheCdC", "ImpegniRighe", "Impegni", "AccertamentiRighe", "Accertamenti"})
        c().exec(u"DROP TABLE "_s + QString::fromLatin1(t));
    claImpegno imp;
    // The error has to be raised: a 0 here would read as an empty table and could lead to a number
    // already in use.
    EXPECT_THROW((void)imp.MaxNumReg(), InfrastructureError);
    EXPECT_THROW((void)imp.MinNumReg(), InfrastructureError);
    EXPECT_THROW((void)imp.MaxProgressivo(), InfrastructureError);
    EXPECT_THROW((void)claAccertamento().MaxNumReg(), InfrastructureError);
}

// Header totals are the sums of the rows' stored amounts; the closed flag follows them.
TEST_P(claImpegnoDb, ElaboraSumsTheRowsAndStoresTheClosedFlag) {
    struct Caso {
        const char* nome;
        QString tabella;
        qint64 importi[4];  // entered, second, third, fourth stage
        bool chiuso;
    };
    // The header closes when the second and third stages match the first, whatever the fourth
    // says: 1000, 1000, 1000 closes with 0 paid, while 600 of 1000 or 299 of 300 stays open.
    // Negative amounts close on the same equality.
    const Caso casi[] = {
        {"liquidated and ordered", u"Impegni"_s, {1000, 1000, 1000, 0}, true},
        {"ordered in part", u"Impegni"_s, {1000, 1000, 600, 0}, false},
        {"negative", u"Impegni"_s, {-500, -500, -500, 0}, true},
        {"assessment collected", u"Accertamenti"_s, {300, 300, 300, 0}, true},
        {"assessment collected in part", u"Accertamenti"_s, {300, 300, 299, 0}, false},
    };
    int n = 0;
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        ++n;
        testa(k.tabella, 2025, n);
        const QString righe = k.tabella + u"Righe"_s;
        // Two rows sharing the amounts, one left open.
        const Amount a = euro(k.importi[0]), b = euro(k.importi[1]), c3 = euro(k.importi[2]),
                     d = euro(k.importi[3]);
        // A single row holds the amounts, so each header total must equal the figure of that row.
        riga(righe, 2025, n, n * 10, a, QDate(2025, 1, 10), b, c3, d);
        // The flag starts as the opposite of the expected value, so the last check passes only if
        // Elabora has written it.
        c().exec(u"UPDATE "_s + k.tabella + u" SET FlChiuso = ? WHERE NumReg = ?"_s, {!k.chiuso, n});
        // The two classes name their stages differently; collecting them in one array allows a
        // single comparison after the branches.
        std::array<Amount, 4> letti;
        if (k.tabella == u"Impegni"_s) {
            claImpegno t;
            ASSERT_EQ(t.Elabora(2025, n, true), claImpegno::EsitoElabora::Elaborato);
            letti = {t.Impegnato, t.Liquidato, t.Ordinato, t.Pagato};
            // Each residue is a stage less the next one. For the case ordered in part: 1000 - 1000
            // = 0, 1000 - 600 = 400, 600 - 0 = 600.
            EXPECT_EQ(t.ResiduoImpegnato, a - b);
            EXPECT_EQ(t.ResiduoLiquidato, b - c3);
            EXPECT_EQ(t.ResiduoOrdinato, c3 - d);
            EXPECT_EQ(t.NumRighe, 1);
        } else {
            claAccertamento t;
            ASSERT_EQ(t.Elabora(2025, n, true), claAccertamento::EsitoElabora::Elaborato);
            letti = {t.Accertato, t.Registrato, t.Riscosso, t.Versato};
            EXPECT_EQ(t.ResiduoRegistrato, b - c3);
        }
        EXPECT_EQ(letti, (std::array{a, b, c3, d}));
        EXPECT_EQ(c().scalarInt(u"SELECT FlChiuso FROM "_s + k.tabella + u" WHERE NumReg = ?"_s, {n}) != 0,
                  k.chiuso);
    }
}

TEST_P(claImpegnoDb, HeaderWithoutRowsOrMissing) {
    testa(u"Impegni"_s, 2025, 1);
    c().exec(u"UPDATE Impegni SET FlChiuso = 1"_s);
    claImpegno imp;
    ASSERT_EQ(imp.Elabora(2025, 1, true), claImpegno::EsitoElabora::Elaborato);
    EXPECT_EQ(imp.NumRighe, 0);
    // All totals are zero and therefore equal, yet a header without rows does not count as closed:
    // the stored 1 goes back to 0.
    EXPECT_EQ(c().scalarInt(u"SELECT FlChiuso FROM Impegni"_s), 0);
    // A missing commitment is not computed; a missing assessment is, with zero totals.
    EXPECT_EQ(imp.Elabora(2025, 99, true), claImpegno::EsitoElabora::NonTrovato);
    claAccertamento acc;
    EXPECT_EQ(acc.Elabora(2025, 99, true), claAccertamento::EsitoElabora::Elaborato);
    EXPECT_EQ(acc.Accertato, Amount());
    // Computed from another connection: nothing is written on the entity.
    testa(u"Impegni"_s, 2025, 2);
    // Liquidated and ordered in full, this row would close the header in a normal run. The flag
    // still at 0 below shows that passing a connection prevents the writing, even with storing
    // requested.
    riga(u"ImpegniRighe"_s, 2025, 2, 1, euro(10), QDate(2025, 1, 10), euro(10), euro(10));
    ASSERT_EQ(imp.Elabora(2025, 2, true, &c()), claImpegno::EsitoElabora::Elaborato);
    EXPECT_EQ(imp.Liquidato, euro(10));
    EXPECT_EQ(c().scalarInt(u"SELECT FlChiuso FROM Impegni WHERE NumReg = 2"_s), 0);
}

// Test double for the PagoPA service. It records the calls to ControllaPagoPaRiga and answers them
// with ritirabile; the other methods do nothing or return a fixed value.
class PagoPADiProva : public ServiziPagoPA {
  public:
    void AggiornamentiAutomatici(const QStringList&) override {}
    void ImpostaPagoPA() override {}
    bool ControllaPagoPaRiga(int id, bool marca) override {
        // The plus sign tells a request to mark the position from a plain check: 77 asks, 77+
        // marks.
        chiamate << QString::number(id) + (marca ? u"+"_s : u""_s);
        return ritirabile;
    }
    bool AggiornaPagoPaVersamenti(int) override { return true; }
    int TrovaIdPagoPaVersamento(const QString&, const QString&) override { return 0; }
    bool PosizioneCancellata(int, int) override { return false; }
    // Public so that a test can change the answer between two runs.
    bool ritirabile = true;
    QStringList chiamate;
};

TEST_P(claImpegnoDb, ClosingAnAssessmentLinkedToPagoPAAsksToMarkThePosition) {
    testa(u"Accertamenti"_s, 2025, 4);
    c().exec(u"UPDATE Accertamenti SET IdPagoPaRiga = 77"_s);
    riga(u"AccertamentiRighe"_s, 2025, 4, 1, euro(300), QDate(2025, 1, 10), euro(300), euro(300));
    auto pagopa = std::make_shared<PagoPADiProva>();
    Servizi::InUso<ServiziPagoPA> uso(pagopa);
    UseScriptedPrompt prompt;
    // The answer is queued beforehand because the question is put from inside Elabora.
    prompt->answer(Answer::Yes);
    claAccertamento acc;
    ASSERT_EQ(acc.Elabora(2025, 4, true), claAccertamento::EsitoElabora::Elaborato);
    // The order matters: first the check that the position can be withdrawn, then, after the Yes,
    // the marking.
    EXPECT_EQ(pagopa->chiamate, (QStringList{u"77"_s, u"77+"_s}));
    EXPECT_EQ(prompt->last(),
              u"Attenzione, l'accertamento 4 è collegato ad una posizione debitoria PagoPA. Vuoi "
              "contrassegnare la posizione debitoria per la successiva eliminazione?"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT FlChiuso FROM Accertamenti"_s), 1);
    // Already closed: nothing is asked again; reopened and closed again: asked again.
    ASSERT_EQ(acc.Elabora(2025, 4, true), claAccertamento::EsitoElabora::Elaborato);
    // The flag stored by the first run keeps the second one quiet: the question belongs to the
    // passage from open to closed.
    EXPECT_EQ(pagopa->chiamate.size(), 2);
    c().exec(u"UPDATE Accertamenti SET FlChiuso = 0"_s);
    pagopa->ritirabile = false;
    ASSERT_EQ(acc.Elabora(2025, 4, true, nullptr, true), claAccertamento::EsitoElabora::Elaborato);
    // One call more, not two: when the check answers false, no marking follows.
    EXPECT_EQ(pagopa->chiamate.size(), 3);
    EXPECT_EQ(prompt->shown().size(), 1u);  // flNoMsg keeps back the warning
    // The assessment closes even though the position cannot be withdrawn.
    EXPECT_EQ(c().scalarInt(u"SELECT FlChiuso FROM Accertamenti"_s), 1);
}

TEST_P(claImpegnoDb, SetCIGAsksBeforeReplacingAndSetDeliberaComparesTrimmed) {
    testa(u"Impegni"_s, 2025, 3);
    c().exec(u"UPDATE Impegni SET CIG = 'OLD', CUP = 'CUP1', IdCIG = 5, Delibera = 'Art. 1  '"_s);
    claImpegno imp;
    UseScriptedPrompt prompt;
    prompt->answer(Answer::No);
    // Fatto also covers a refusal: it says that the call ended without error, not that something
    // was written.
    EXPECT_EQ(imp.SetCIG(2025, 3, u"NEW"_s, 9, u"CUP2"_s), claImpegno::EsitoScrittura::Fatto);
    EXPECT_EQ(prompt->last(),
              u"Il CIG indicato sulla registrazione NEW è diverso dal CIG indicato sull'impegno n. 3: "
              "OLD\nVuoi aggiornare il CIG sull'impegno?"_s);
    ASSERT_EQ(imp.Cerca(2025, 3), claImpegno::EsitoCerca::Trovato);
    EXPECT_EQ(imp.CIG + imp.CUP, u"OLDCUP1"_s);  // a No leaves the CUP too

    prompt->answer(Answer::Yes);
    // The CIG equals the stored one, so it raises no question and the queued Yes goes to the CUP.
    EXPECT_EQ(imp.SetCIG(2025, 3, u"OLD"_s, 9, u"CUP2"_s), claImpegno::EsitoScrittura::Fatto);
    EXPECT_EQ(prompt->shown().size(), 2u);  // only the CUP question
    EXPECT_EQ(c().scalar(u"SELECT CUP FROM Impegni"_s).toString(), u"CUP2"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT IdCIG FROM Impegni"_s), 5);  // the CIG did not change

    // Only the stored side is trimmed. It becomes equal to the first text, so nothing is written
    // and both blanks stay; the second text keeps its own blank, differs, and replaces the stored
    // one.
    EXPECT_EQ(imp.SetDelibera(2025, 3, u"Art. 1"_s), claImpegno::EsitoScrittura::Fatto);
    EXPECT_EQ(c().scalar(u"SELECT Delibera FROM Impegni"_s).toString(), u"Art. 1  "_s);
    EXPECT_EQ(imp.SetDelibera(2025, 3, u"Art. 1 "_s), claImpegno::EsitoScrittura::Fatto);
    EXPECT_EQ(c().scalar(u"SELECT Delibera FROM Impegni"_s).toString(), u"Art. 1 "_s);
    // A missing commitment is no error here.
    EXPECT_EQ(imp.SetDelibera(2025, 99, u"x"_s), claImpegno::EsitoScrittura::Fatto);
}

TEST_P(claImpegnoDb, CercaResiduoFindsTheCarriedCommitmentAlsoAfterAPrintEnvironment) {
    testa(u"Impegni"_s, 2025, 57);
    // Header 10000 of 2026 records the number 57 and the date 10/01/2025 of its origin.
    // CercaResiduo looks for that pair within the year, not for the header's own number.
    testa(u"Impegni"_s, 2026, 10000, true, QDate(2025, 1, 10), 57);
    UseScriptedPrompt prompt;
    ASSERT_TRUE(Globale::CreaAmbienteStampa(57));
    claImpegno imp;
    ASSERT_EQ(imp.CercaResiduo(2026, 57, QDate(2025, 1, 10)), claImpegno::EsitoCerca::Trovato);
    EXPECT_EQ(imp.NumReg, 10000);
    EXPECT_TRUE(imp.FlResiduo);
    // A date one day off is no match, and the failed search clears NumReg.
    EXPECT_EQ(imp.CercaResiduo(2026, 57, QDate(2025, 1, 11)), claImpegno::EsitoCerca::NonTrovato);
    EXPECT_EQ(imp.NumReg, 0);
}

// The headers carried into a year from origins (number and date): numbers close
// together and numbers far apart are found alike, and an origin matches only with
// its own date and its own year.
TEST_P(claImpegnoDb, CarriedHeadersAreFoundForNumbersCloseTogetherAndFarApart) {
    const QDate giorno(2024, 3, 1), altro(2024, 3, 2);
    int n = 0;
    // The last argument is the origin number; n merely gives the headers distinct numbers of their
    // own.
    for (int origine : {3, 5, 9000}) testa(u"Impegni"_s, 2025, ++n, true, giorno, origine);
    testa(u"Impegni"_s, 2025, ++n, true, altro, 7);   // 7 carried, from another day
    testa(u"Impegni"_s, 2026, ++n, true, giorno, 4);  // 4 carried into another year
    using O = TestaImpAcc::Origine;
    // In the first case 4 is missing because it was carried into 2026, and 7 because its date is
    // the day after. In the second, 7 is found with its own date and 9001 was not carried at all.
    // A null date matches nothing, and an empty request gives an empty set.
    const struct {
        QVector<O> cercate;
        QSet<O> riportate;
    } casi[] = {
        {{{3, giorno}, {4, giorno}, {5, giorno}, {7, giorno}}, {{3, giorno}, {5, giorno}}},
        {{{3, giorno}, {7, altro}, {9000, giorno}, {9001, giorno}},
         {{3, giorno}, {7, altro}, {9000, giorno}}},
        {{{5, QDate()}}, {}},
        {{}, {}},
    };
    for (const auto& caso : casi) EXPECT_EQ(claImpegno().CercaResidui(2025, caso.cercate), caso.riportate);
}

INSTANTIATE_TEST_SUITE_P(Kinds, claImpegnoDb, SORVANE_BOTH_KINDS, KindName());

}  // namespace
