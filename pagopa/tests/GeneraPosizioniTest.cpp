// The debt-position generator: its checks before any question and every
// question with no transaction open, the grouping of a plain list, the earlier
// years' line of one body, the assessments linked, the flow's name and
// progressive, the postal flow's limits that undo the whole run; on either kind.
#include "common/net/Rete.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ServerFtp.h"
#include "common/testing/StampaValori.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/tests/AreaNodoProva.h"
#include "pagopa/tests/GeneraPosizioniProva.h"

#include <zip.h>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

using prova::kCfA;
using prova::kCfB;

// Gives the suite its name and leaves all set-up to the base fixture. Inside this namespace the
// bare name means the fixture, so the generator under test has to be written
// PagoPA::GeneraPosizioni.
class GeneraPosizioni : public prova::GeneraPosizioniProva {};

// The fractional amounts used below, such as 20.5 and 120.5, are exact in binary, so the
// comparisons do not depend on how a double is rounded.
Amount euroDecimali(double v) {
    return Amount::fromReal(v);
}

// A case starts from the valid parameters of generatore() and spoils one thing, so the message
// shown can be tied to that one check.
TEST_P(GeneraPosizioni, ChecksComeInOrderAndNothingIsWrittenWhenOneStops) {
    UsaControlloTransazioni controllo;
    riga(kCfA, euroDecimali(10), u"Quota"_s);
    // The callback receives the new generator, but it can also reach the fixture's list and table
    // through the captured this, which is why the loop below restores those two.
    struct Caso {
        const char* nome;
        std::function<void(PagoPA::GeneraPosizioni&)> imposta;
        QString messaggio;  // the first message shown
        bool conferma;      // the confirmation is asked (answered No)
    };
    // The dates sit on both sides of the limit. With today at 02/06/2025, 11/06 is nine days ahead
    // and is refused, while 12/06 is ten days ahead and gets as far as the confirmation. The
    // two-space reference shows that blanks count as missing, and 31/02 is a well-formed string
    // that is no calendar date.
    const Caso casi[] = {
        {"year 2024 on a 2025 date", [this](auto&) { lista().Anno = 2024; },
         u"Non è consentita la generazione di posizioni debitorie al di fuori dell'anno solare di competenza!"_s,
         false},
        {"a row in error", [this](auto&) { c().exec(u"UPDATE tmpPD SET flErr = 1"_s); },
         u"Occorre correggere gli errori rilevati sulle posizioni debitorie!"_s, false},
        {"no end of validity", [](auto& g) { g.P.DataFineValidita.clear(); },
         u"Attenzione, data di fine validità non impostata."_s, false},
        {"end of validity not a date", [](auto& g) { g.P.DataFineValidita = u"31/02/2025"_s; },
         u"Data di fine validità non valida!"_s, false},
        {"end of validity today + 9", [](auto& g) { g.P.DataFineValidita = u"11/06/2025"_s; },
         u"Data di fine validità non coerente!"_s, false},
        {"end of validity today + 10", [](auto& g) { g.P.DataFineValidita = u"12/06/2025"_s; },
         u"Confermi la generazione del flusso PagoPA?"_s, true},
        {"no kind of reference", [](auto& g) { g.P.TipoRiferimento = u"  "_s; },
         u"Tipo di riferimento non indicato!"_s, false},
        {"forced due date missing", [](auto& g) { g.P.ForzaDataSca = true; },
         u"Occorre inserire una data di scadenza per le posizioni debitorie sprovviste!"_s, false},
        {"grouped without causal", [](auto& g) { g.P.Raggruppa = true; },
         u"Occorre inserire la causale per le posizioni debitorie raggruppate!"_s, false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // The first two cases change the shared list and the tmpPD rows, not their own generator.
        // Without this reset the 2024 year or the error flag would stop the later cases with the
        // wrong message.
        lista().Anno = 2025;
        c().exec(u"UPDATE tmpPD SET flErr = 0"_s);
        prompt_->clear();
        auto g = generatore();
        caso.imposta(*g);
        // An answer is queued just for the case that reaches the confirmation. The result is false
        // either way: a failed check and a refused confirmation both end the run.
        if (caso.conferma) prompt_->answer(Answer::No);
        EXPECT_FALSE(g->GeneraPosizioniDebitorie());
        // Exactly one text must appear. For a failing check this proves that the confirmation was
        // not asked as well; for the accepted date that one text is the confirmation itself.
        ASSERT_EQ(prompt_->shown().size(), 1u) << prompt_->texts().join(u'|').toStdString();
        EXPECT_EQ(prompt_->shown()[0].text, caso.messaggio);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA"_s), 0);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 0);
    }
    // The warnings of the list and a past forced date ask, and No ends.
    lista().flAnomalie = true;
    // The year and the error flag are valid again here, because the last cases of the loop touched
    // just their own generators. The anomaly flag is therefore the one thing left to ask about.
    auto g = generatore();
    prompt_->clear();
    prompt_->answer(Answer::No);
    EXPECT_FALSE(g->GeneraPosizioniDebitorie());
    EXPECT_TRUE(prompt_->last().startsWith(u"Attenzione: la procedura ha rilevato anomalie"_s));
}

// Grouping joins neighbouring rows with the same fiscal code, not all rows of a debtor. The order
// A, A, B, A therefore gives three positions: 10 + 20.50 = 30.50 for the first run, then 30, then
// 40.
TEST_P(GeneraPosizioni, AGroupedListMakesOnePositionPerRunOfAFiscalCodeAndLinksItsAssessments) {
    UsaControlloTransazioni controllo;
    // The rows below refer to these assessments by number, so they must exist before the
    // generation can link them.
    for (int n : {1, 2, 3, 4}) accertamento({.numReg = n});
    riga(kCfA, euroDecimali(10), u"Quota 1"_s, 1);
    riga(kCfA, euroDecimali(20.5), u"Quota 2"_s, 2);
    riga(kCfB, euroDecimali(30), u"Quota 3"_s, 3);
    // The same debtor as the first two rows, but after another one: this row starts a new position
    // and does not add to the first.
    riga(kCfA, euroDecimali(40), u"Quota 4"_s, 4);
    auto g = generatore();
    // Grouping needs a causal of its own; without one the run stops at the check seen in the
    // previous test.
    g->P.Raggruppa = true;
    g->P.Causale = u"Quote raggruppate"_s;
    ASSERT_TRUE(genera(*g)) << prompt_->texts().join(u'|').toStdString();
    // The third field counts positions, not list rows: four rows make three positions, hence 3.
    // The 01 after the date is the flow's progressive within the day.
    EXPECT_EQ(g->NomeFlusso, u"1234567.7654321.3.20250602.01.INS.N001"_s);

    // The description is a QVariant so that a position without one, stored as null, can be told
    // from one with an empty text.
    struct Atteso {
        Amount importo;
        QString causale;
        QVariant descrizione;
        QString tipo;
        int nr;
    };
    // Just the run of two rows takes the common causal and lists its rows as details, one per line
    // with its amount. A run of one row keeps its own causal and has no description. The
    // 16-character code is typed CF and the 11-digit one PI.
    const QVector<Atteso> attesi = {
        {euroDecimali(30.5), u"Quote raggruppate"_s, u"Quota 1 (€ 10,00)\r\nQuota 2 (€ 20,50)\r\n"_s, u"CF"_s,
         2},
        {euroDecimali(30), u"Quota 3"_s, QVariant(), u"PI"_s, 1},
        {euroDecimali(40), u"Quota 4"_s, QVariant(), u"CF"_s, 1},
    };
    // Ordering by identifier returns the positions in the order in which the list produced them,
    // which the expected values rely on.
    db::Query q = c().query(
        u"SELECT IdPagoPaRiga, Importo, Causale, Descrizione, TipoDebitore, NrAccertamenti, IUV, "
        u"NumeroAvviso, "
        u"CodiceRiferimento, CodWS, DataScadenza, TipoRiferimento FROM PagoPaRighe ORDER BY IdPagoPaRiga"_s);
    QStringList iuv;
    for (const Atteso& a : attesi) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.amount(1), a.importo);
        EXPECT_EQ(q.text(2), a.causale);
        // A null column is turned into an empty QVariant first, otherwise q.text() would hide the
        // difference between null and empty.
        EXPECT_EQ(q.value(3).isNull() ? QVariant() : QVariant(q.text(3)), a.descrizione);
        EXPECT_EQ(q.text(4), a.tipo);
        EXPECT_EQ(q.integer(5), a.nr);
        EXPECT_EQ(q.text(6).size(), 17);
        // With auxiliary digit 3 the notice number is that digit in front of the 17-character IUV,
        // 18 characters in all.
        EXPECT_EQ(q.text(7), u"3"_s + q.text(6));
        EXPECT_TRUE(q.text(9).isEmpty());
        EXPECT_EQ(q.date(10), QDate(2025, 7, 31));
        EXPECT_EQ(q.text(11), u"CONTRIBUTO"_s);
        iuv << q.text(6);
    }
    EXPECT_FALSE(q.next());
    // Drops the finished query so that it is not kept while the statements below run on the same
    // connection.
    q = db::Query();
    // Each assessment carries its position's IUV and identifier.
    const auto iuvDi = [&](int n) {
        return c().scalar(u"SELECT IUV FROM Accertamenti WHERE Anno = 2025 AND NumReg = ?"_s, {n}).toString();
    };
    // Assessments 1 and 2 were grouped, so they share the first IUV; 3 and 4 follow their own
    // positions.
    EXPECT_EQ(iuvDi(1), iuv[0]);
    EXPECT_EQ(iuvDi(2), iuv[0]);
    EXPECT_EQ(iuvDi(3), iuv[1]);
    EXPECT_EQ(iuvDi(4), iuv[2]);
    // The join asks for the identifier and the IUV to match on the same position, so a count of 4
    // shows that no assessment mixes the two.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti a INNER JOIN PagoPaRighe r ON r.IdPagoPaRiga = "
                    u"a.IdPagoPaRiga AND r.IUV = a.IUV"_s),
              4);
    EXPECT_EQ(c().scalar(u"SELECT Stato FROM PagoPA"_s).toString(), u"I"_s);
    EXPECT_EQ(c().scalar(u"SELECT InsUtente FROM PagoPA"_s).toString(), u"mario"_s);

    // The file is in "Forniture", its archive waits in "DaInviare", its upload in the outbox.
    ::claPagoPA p;
    const QString forniture = p.GetPathName(u"1234567"_s, u"Forniture"_s);
    EXPECT_TRUE(QFile::exists(forniture + g->NomeFlusso));
    EXPECT_TRUE(QFile::exists(forniture + u"DaInviare/"_s + g->NomeFlusso));
    // The length is 2002 bytes for each of the three positions, 6006 in total, with nothing before
    // or after them.
    EXPECT_EQ(QFile(forniture + g->NomeFlusso).size(), 3 * 2002);
    // generatore() turns the sending off, so the upload stays queued with state 0.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate WHERE Tipo = 'PagoPaFlusso' AND Stato = 0"_s), 1);

    // A second flow of the day; an assessment already linked undoes the run.
    c().exec(u"DELETE FROM tmpPD"_s);
    // This row has no assessment. It makes a flow of one position, and the day's progressive moves
    // on to 02.
    riga(kCfB, euroDecimali(5), u"Altra"_s);
    auto g2 = generatore();
    ASSERT_TRUE(genera(*g2));
    EXPECT_EQ(g2->NomeFlusso, u"1234567.7654321.1.20250602.02.INS.N001"_s);
    // The earlier row is still in tmpPD, so this run holds one row that could be stored and one
    // whose assessment the first flow has already linked.
    riga(kCfB, euroDecimali(5), u"Gia collegato"_s, 1);
    auto g3 = generatore();
    EXPECT_FALSE(genera(*g3));
    // The refusal takes the good row's position with it: two flows remain, with 3 + 1 = 4
    // positions.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA"_s), 2);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 4);
}

// riga() writes 2025 in the Anno column of every row, so the years told apart here can come just
// from the text of the causals.
TEST_P(GeneraPosizioni, EarlierYearsOfOneBodyMakeTheFirstLineOfTheDescription) {
    riga(kCfA, euroDecimali(50), u"Quota 2012"_s);
    riga(kCfA, euroDecimali(30), u"Quota 2013"_s);
    riga(kCfA, euroDecimali(120), u"Quota 2025"_s);
    riga(kCfA, euroDecimali(7), u"Diritti"_s);  // no year: a line of its own
    auto g = generatore();
    // The line for earlier years belongs to one body, so the generator is given that body's
    // customer code.
    g->EnteCodiceCliente = u"KELMA"_s;
    g->P.Raggruppa = true;
    g->P.Causale = u"Quote"_s;
    ASSERT_TRUE(genera(*g)) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 1);
    // The merged line changes the description, not the sum: 50 + 30 + 120 + 7 = 207.
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM PagoPaRighe"_s), euroDecimali(207));
    // 2012 and 2013 are folded into one line of 50 + 30 = 80, placed first. The current year and
    // the row without a year keep their own text and order.
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PagoPaRighe"_s).toString(),
              u"ANNI PRECEDENTI (€ 80,00)\r\nQuota 2025 (€ 120,00)\r\nDiritti (€ 7,00)\r\n"_s);
}

TEST_P(GeneraPosizioni, APostalFlowsLimitsUndoTheWholeRun) {
    UsaControlloTransazioni controllo;
    // 13 detail lines: the writer refuses the position, nothing remains.
    for (int i = 1; i <= 13; ++i) riga(kCfA, euroDecimali(i), u"Rata %1"_s.arg(i));
    auto g = generatore();
    g->P.Raggruppa = true;
    g->P.Causale = u"Quote"_s;
    g->P.DaPostalizzare = true;
    // genera() has already answered Yes, so the refusal comes during the writing and not from the
    // opening checks. The three empty tables below therefore show an undo, not a run that never
    // began.
    EXPECT_FALSE(genera(*g));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate"_s), 0);
    EXPECT_TRUE(prompt_->texts().contains(u"Numero di dettagli maggiore di 12 per Rossi Mario"_s))
        << prompt_->texts().join(u'|').toStdString();

    // A detail line of 35 characters is accepted, one of 36 refused.
    c().exec(u"DELETE FROM tmpPD"_s);
    // 26 letters, one space and the eight characters of "(120,50)" make exactly 35, the longest
    // line accepted.
    riga(kCfA, euroDecimali(120.5), QString(26, u'c'));  // "ccc… (120,50)": 35
    // The nation is written ITA and not ITALIA, which is what brings up the extra question. The
    // row has the same debtor, so both rows form one position.
    riga(kCfA, euroDecimali(1), u"Altro"_s, 0, u"ITA"_s);
    prompt_->clear();
    // Two answers are queued for this run, this one for the nation and the one genera() adds for
    // the confirmation. Both are Yes, so their order does not matter.
    prompt_->answer(Answer::Yes);  // "ITALIA" where missing, asked before the transaction
    // The generator that was refused above is used again with the same parameters: a failed run
    // does not prevent a later one.
    ASSERT_TRUE(genera(*g)) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Nazione FROM PagoPaRighe"_s).toString(), u"ITALIA"_s);
    // The fixture's counter does not restart when tmpPD is emptied. The thirteen deleted rows had
    // 1 to 13, so the long causal is row 14. One more letter makes 27 + 1 + 8 = 36.
    c().exec(u"UPDATE tmpPD SET Causale = ? WHERE ID = 14"_s, {QString(27, u'c')});
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(genera(*g));
    EXPECT_TRUE(prompt_->texts().join(u'|').contains(
        u"Attenzione: la lunghezza della causale di dettaglio eccede 35 caratteri necessari per la "
        u"postalizzazione!"_s));
    // The one flow left is that of the accepted run; the refused one added nothing.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA"_s), 1);
}

// The ninety-nine flows stored for the day make the next progressive 100. Two digits are a minimum
// width, so the name grows to three and neither cuts the number nor starts again.
TEST_P(GeneraPosizioni, TheHundredthFlowOfADayIsNumberedOneHundred) {
    for (int i = 1; i <= 99; ++i)
        c().exec(
            u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, NomeFile, flWS) "
            u"VALUES (?, 'I', 'I', ?, ?, ?, 0)"_s,
            {i, QDate(2025, 6, 2).startOfDay(), i, u"F.%1.INS.N001"_s.arg(i)});
    riga(kCfA, euroDecimali(10), u"Quota"_s);
    auto g = generatore();
    ASSERT_TRUE(genera(*g));
    EXPECT_EQ(g->NomeFlusso, u"1234567.7654321.1.20250602.100.INS.N001"_s);
    // The name is also built directly, with values that cannot be confused: 25 positions and
    // progressive 1, which is padded to 01.
    EXPECT_EQ(PagoPA::NomeFlussoInserimento(false, u"1234567"_s, u"7654321"_s, 25, QDate(2025, 3, 5), 1),
              u"1234567.7654321.25.20250305.01.INS.N001"_s);
    // The other form starts with WS, pads the service with blanks to seven characters and, for
    // this count of 0, leaves the count field empty, hence the two dots in a row.
    EXPECT_EQ(PagoPA::NomeFlussoInserimento(true, u"B"_s, u"S"_s, 0, QDate(2025, 3, 5), 2),
              u"WS.B.S      ..20250305.02.INS.N001"_s);
}

// The two views describe the same debt: 60 + 40 by assessment and 33 + 33 + 34 by instalment, both
// 100. A position is made from each instalment, yet the link goes back to the assessments.
TEST_P(GeneraPosizioni, TheInstalmentViewMakesOnePositionPerInstalmentSharingTheDebtorsGroup) {
    for (int n : {1, 2}) accertamento({.numReg = n});
    riga(kCfA, euroDecimali(60), u"Quota 1"_s, 1);
    riga(kCfA, euroDecimali(40), u"Quota 2"_s, 2);
    ASSERT_TRUE(lista().CreaTmpRate());
    for (int i = 1; i <= 3; ++i)
        c().exec(
            u"INSERT INTO tmpRate (DataScadenza, Importo, Causale, CodiceFiscale, Denominazione, Nazione) "
            u"VALUES (?, ?, ?, ?, 'Rossi Mario', 'ITALIA')"_s,
            {QDate(2025, 6 + i, 30), qint64(Amount::fromUnits(i == 3 ? 34 : 33).raw()),
             u"Quote - Rata %1"_s.arg(i), kCfA});
    // This flag makes the generator take its positions from tmpRate; without it the two rows of
    // tmpPD would be used.
    lista().flRateizzazione = true;
    auto g = generatore();
    ASSERT_TRUE(genera(*g)) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 3);
    // The three positions share one group identifier, which is what ties the instalments of a
    // debtor together.
    EXPECT_EQ(conta(u"SELECT COUNT(DISTINCT IdPagoPaRata) FROM PagoPaRighe WHERE IdPagoPaRata IS NOT NULL"_s),
              1);
    // Each instalment counts both assessments, since it pays a part of the two together.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE NrAccertamenti = 2"_s), 3);
    EXPECT_EQ(c().scalar(u"SELECT Causale FROM PagoPaRighe ORDER BY IdPagoPaRiga"_s).toString(),
              u"Quote - Rata 1"_s);
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Importo) FROM PagoPaRighe"_s), euroDecimali(100));
    // Both assessments carry the mark of instalments and the debtor's group.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti a WHERE a.IUV = 'RATEIZZATO' AND a.IdPagoPaRata = "
                    u"(SELECT MAX(IdPagoPaRata) FROM PagoPaRighe)"_s),
              2);
}

using prova::AreaDiProva;

// The upload comes after the commit, so a refusal by the node cannot undo the positions. The run
// still succeeds, and the flow waits in the outbox with its archive.
TEST_P(GeneraPosizioni, TheFlowGoesToTheNodeAfterTheCommitAndARefusedUploadWaitsForReinvia) {
    UsaControlloTransazioni controllo;
    AreaDiProva area;
    riga(kCfA, euroDecimali(10), u"Quota"_s);
    auto g = generatore();
    // generatore() switches the sending off; here the run has to try it by itself.
    g->EseguiInvio = true;
    // The area has no insertion folder yet: the upload is refused after the commit.
    ASSERT_TRUE(genera(*g)) << prompt_->texts().join(u'|').toStdString();
    const QString nome = g->NomeFlusso;
    EXPECT_TRUE(prompt_->last().startsWith(u"Errore durante l'invio del flusso al servizio Plug & Pay!"_s))
        << prompt_->last().toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Stato FROM PagoPA"_s).toString(), u"I"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 1);
    ::claPagoPA p;
    const QString daInviare = p.GetPathName(u"1234567"_s, u"Forniture/DaInviare"_s);
    EXPECT_TRUE(QFile::exists(daInviare + nome));
    std::vector<Chiamate::Voce> sospese = Chiamate::InSospeso(c());
    ASSERT_EQ(sospese.size(), 1u);
    EXPECT_EQ(sospese[0].tipo, PagoPA::kChiamataPagoPaFlusso);
    EXPECT_EQ(sospese[0].doc.tipo, u"PP"_s);
    // The outbox entry carries the flow's identifier as its document number, which links it to the
    // flow that is sent again below.
    EXPECT_EQ(sospese[0].doc.numero, g->IdPagoPA);
    QFile log(PagoPA::LogPagoPA::Percorso());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(u"Errore durante l'invio del flusso al servizio Plug & Pay!"_s));

    // "Reinvia" once the folder is there: one upload, one entry named as the flow.
    QDir(area.radice()).mkpath(u"Forniture/Importazione"_s);
    // The refused attempt may already have been counted by the server, so the check at the end is
    // made against this starting value and not against zero.
    const int prima = area.ftp.conta("STOR");
    EXPECT_TRUE(PagoPA::ReinviaFlusso(c(), g->IdPagoPA));
    EXPECT_EQ(area.voci(u"/Forniture/Importazione/"_s + nome), QStringList{nome});
    // The waiting copy goes away once the upload has succeeded; until then it is what can be sent
    // again.
    EXPECT_FALSE(QFile::exists(daInviare + nome));
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
    // Asking again for a flow already sent succeeds without a second upload: the count stays at
    // one more than before.
    EXPECT_TRUE(PagoPA::ReinviaFlusso(c(), g->IdPagoPA));
    EXPECT_EQ(area.ftp.conta("STOR"), prima + 1);
}

// With the sending off, the run ends as if the program had stopped between commit and upload. The
// outbox entry alone must be enough for the next start to finish the work.
TEST_P(GeneraPosizioni, AFlowCommittedBeforeAStopIsSentByTheNextStartIntoItsServicesFolder) {
    AreaDiProva area;
    // Enabling the further services puts the service code in front of the node's path, so the
    // folder made below is under ABC.
    configura(u"ABC"_s, true);
    QDir(area.radice()).mkpath(u"ABC/Forniture/Importazione"_s);
    riga(kCfA, euroDecimali(10), u"Quota"_s);
    auto g = generatore();
    // The generator is prepared with the default service, so it has to be moved to the one just
    // configured.
    g->P.Servizio = u"ABC"_s;
    ASSERT_TRUE(genera(*g)) << prompt_->texts().join(u'|').toStdString();  // stopped before the upload
    EXPECT_EQ(area.ftp.conta("STOR"), 0);
    const std::vector<Chiamate::Esito> esiti = EseguiCodaChiamateAllAvvio(c());
    ASSERT_EQ(esiti.size(), 1u);
    EXPECT_EQ(esiti[0].stato, Chiamate::Stato::Eseguita) << esiti[0].errore.toStdString();
    EXPECT_EQ(esiti[0].risposta, u"/ABC/Forniture/Importazione/"_s + g->NomeFlusso);
    EXPECT_EQ(area.voci(u"/ABC/Forniture/Importazione/"_s + g->NomeFlusso), QStringList{g->NomeFlusso});
    // A second start finds nothing to do, and the single STOR below confirms that the flow was not
    // sent twice.
    EXPECT_TRUE(EseguiCodaChiamateAllAvvio(c()).empty());
    EXPECT_EQ(area.ftp.conta("STOR"), 1);
}

// Runs each test on both kinds of database, since locking and undo may differ between them.
INSTANTIATE_TEST_SUITE_P(Tipi, GeneraPosizioni, ::testing::Values(DbKind::File, DbKind::Server),
                         ::testing::PrintToStringParamName());

}  // namespace
