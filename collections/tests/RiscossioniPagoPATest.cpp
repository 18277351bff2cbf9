// The PagoPA collections: the payments of a reporting flow matched with the
// assessments of their positions and instalment plans, the excess and the new
// spontaneous positions, and their posting through the real journal save.

#include "collections/RiscossioniPagoPA.h"
#include "collections/tests/RiscossioniMAVProva.h"
#include "common/testing/RigheScritte.h"
#include "pagopa/ServiziPagoPARegistrati.h"
#include "pagopa/claPagoPaCfg.h"

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// Turns payments set up in the database into rows of TmpAccRiscPagoPA, and those rows into journal
// entries, checking each stage. The helpers write positions, assessments and payments straight
// into their tables; calcola then fills the work table, which righe and note read back in ID
// order. The posting tests then edit that table with SQL, choosing rows and amounts, before
// ElaboraRiscossioni reads it. Positions, assessments, payments and settings must therefore be in
// place before calcola, and the answers to questions must be given to prompt_ before the call that
// asks them.
class RiscossioniPagoPA : public prova::RiscossioniMAVProva {
  protected:
    void SetUp() override {
        RiscossioniMAVProva::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it is tested here before
        // the database is touched.
        if (IsSkipped()) return;
        // Flow 1 is the one versamento puts its payments in and the one calcola starts from by
        // default.
        c().exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, NomeFile) VALUES (1, 'R', 'REND-0701.xml')"_s);
    }
    // A debt position, optionally in an instalment plan.
    void posizione(int id, int rata = 0, const QString& tipoQuota = {}) {
        // Zero for the plan and an empty quota type are stored as NULL, so the position has
        // neither. The IUV follows the id: position 5 has IUV5, the text the expected notes
        // contain.
        c().exec(
            u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPaRata, IUV, TipoQuota) VALUES (?, ?, ?, ?)"_s,
            {id, rata == 0 ? QVariant() : QVariant(rata), u"IUV"_s + QString::number(id),
             tipoQuota.isEmpty() ? QVariant() : QVariant(tipoQuota)});
    }
    // A payment of flow 1 in state "E" (cents), by Rossi unless said.
    void versamento(int id, int posizione, qint64 centesimi, qint64 pn = 0,
                    const QString& cf = prova::kCfRossi, const QString& tipoRiferimento = {}) {
        // The id is also the day of July of the payment date, so it must stay within 1 to 31.
        // Without a position the IUV is 900 plus the id, as IUV901 for payment 1, and a posted
        // amount of zero is stored as NULL. The payer's name stays Rossi Mario even when another
        // fiscal code is given.
        c().exec(
            u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, Stato, "
            u"CodiceFiscale, "
            u"Denominazione, DataPagamento, DataRegolamento, IdentificativoFlusso, ImportoPagato, ImportoPN, "
            u"IUV, "
            u"ValoriChiave, TipoRiferimento) VALUES (?, 1, ?, 'E', ?, 'Rossi Mario', ?, ?, 'FL-2024-07', ?, "
            u"?, ?, "
            u"?, ?)"_s,
            {id, posizione == 0 ? QVariant() : QVariant(posizione), cf, QDate(2024, 7, id),
             QDate(2024, 7, 10), QVariant::fromValue(cent(centesimi)),
             pn == 0 ? QVariant() : QVariant::fromValue(cent(pn)),
             u"IUV"_s + QString::number(posizione == 0 ? 900 + id : posizione),
             u"CHIAVE-"_s + QString::number(id),
             tipoRiferimento.isEmpty() ? QVariant() : QVariant(tipoRiferimento)});
    }
    // Rossi's assessment `numReg` of one row open for `euro`, on a position or a plan.
    void sulla(int numReg, qint64 euro, int posizione, int rata = 0, int giorno = 1) {
        // The amount is in euro here but in cents in versamento. The day sets both the recording
        // date in March and the due date in June, so a higher day puts the assessment later by
        // either date.
        accertamento(numReg, 1, {{euro, 0}}, QDate(2024, 3, giorno));
        c().exec(
            u"UPDATE Accertamenti SET IdPagoPaRiga = ?, IdPagoPaRata = ?, DataSca = ? WHERE NumReg = ?"_s,
            {posizione == 0 ? QVariant() : QVariant(posizione), rata == 0 ? QVariant() : QVariant(rata),
             QDate(2024, 6, giorno), numReg});
        // Makes the assessed amount equal to the recorded one on the assessment's rows, so the two
        // columns agree before the computation runs.
        c().exec(u"UPDATE AccertamentiRighe SET Accertato = Registrato WHERE NumReg = ?"_s, {numReg});
    }
    void configura(const QString& chiavi) {
        // The settings are loaded before one is changed, so that Save writes the others back with
        // the values they had.
        claPagoPaCfg cfg;
        (void)cfg.Load(true, &c());
        cfg.PagoPaPosizioniSpontanee = chiavi;
        (void)cfg.Save(&c());
    }
    // The result is the number of rows made, zero when there is nothing to post, and no value when
    // the computation is stopped. The tests tell the last two apart.
    std::optional<int> calcola(Riscossioni::AvvioPagoPA a = {1, {}, {}, {}}) {
        return Riscossioni::CalcolaRiscossioniPagoPA(c(), 2024, a);
    }
    // The rows as "NumReg DaRiscuotere Incassato [+new] [chapter]".
    QStringList righe() {
        QStringList out;
        db::Query q = c().query(u"SELECT * FROM TmpAccRiscPagoPA ORDER BY ID"_s);
        while (q.next()) {
            // A row without an assessment shows 0 as its number: "0 30.00 30.00" is a payment of
            // 30 matched with nothing.
            QString r = QStringLiteral("%1 %2 %3")
                            .arg(q.toInt(u"NumReg"_s))
                            .arg(q.amount(u"DaRiscuotere"_s).toPlain(), q.amount(u"Incassato"_s).toPlain());
            if (q.flag(u"FlNuovo"_s))
                r += u" + "_s + q.text(u"Tipo"_s) +
                     QStringLiteral("%1.%2.%3")
                         .arg(q.toInt(u"Titolo"_s))
                         .arg(q.toInt(u"Categoria"_s))
                         .arg(q.toInt(u"Capitolo"_s));
            out << r;
        }
        return out;
    }
    QStringList note() {
        QStringList out;
        db::Query q = c().query(u"SELECT Nota FROM TmpAccRiscPagoPA ORDER BY ID"_s);
        while (q.next()) out << q.text(u"Nota"_s);
        return out;
    }
};

TEST_P(RiscossioniPagoPA, PaymentsAreSharedOverTheirPositionsAssessments) {
    // Assessments are in euro, while pagato and pn, the part already posted, are in cents. An
    // empty nota means that the note is not checked, not that it must be empty.
    struct Caso {
        const char* nome;
        std::vector<std::pair<qint64, int>> accertamenti;  // euro, day
        qint64 pagato, pn;
        QStringList attese;
        QString nota;
    };
    // In the second case 100 paid covers 30 and 40, and the 30 left becomes a row of its own. In
    // the third, 60 paid against 120 open gives 60 x 40 / 120 = 20 and 60 x 80 / 120 = 40. In the
    // fourth, 100 paid less 40 posted leaves 60, although the assessment is open for 100.
    const std::vector<Caso> casi = {
        {"one row open for the payment", {{100, 1}}, 10000, 0, {u"10 100.00 100.00"_s}, {}},
        {"rows short of it: whole, and the excess a new row",
         {{30, 1}, {40, 2}},
         10000,
         0,
         {u"10 30.00 30.00"_s, u"11 40.00 40.00"_s, u"0 30.00 30.00 + 0.0.0"_s},
         u"L'importo da riscuotere è minore dell'importo da contabilizzare (€ 100,00)\r\n"_s},
        {"rows above it: in proportion",
         {{40, 1}, {80, 2}},
         6000,
         0,
         {u"10 20.00 20.00"_s, u"11 40.00 40.00"_s},
         u"L'importo da riscuotere è maggiore dell'importo incassato (€ 60,00)\r\n"_s},
        {"posted in part: the remainder", {{100, 1}}, 10000, 4000, {u"10 60.00 60.00"_s}, {}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // Cleared for each case because the same numbers are used again: position 5, payment 1 and
        // assessments from 10 up. The work table is not cleared here, so the exact comparison of
        // the rows also requires a run to replace those of the run before.
        c().exec(u"DELETE FROM AccertamentiRighe"_s);
        c().exec(u"DELETE FROM Accertamenti"_s);
        c().exec(u"DELETE FROM PagoPaVersamenti"_s);
        c().exec(u"DELETE FROM PagoPaRighe"_s);
        posizione(5);
        int n = 10;
        for (const auto& [euro, giorno] : k.accertamenti) sulla(n++, euro, 5, 0, giorno);
        versamento(1, 5, k.pagato, k.pn);
        // An optional without a value differs from any number, so a computation that stops fails
        // here too, and the prompt's texts tell why.
        ASSERT_EQ(calcola(), int(k.attese.size())) << prompt_->texts().join(u'\n').toStdString();
        EXPECT_EQ(righe(), k.attese);
        if (!k.nota.isEmpty()) {
            EXPECT_EQ(note().front(), k.nota);
        }
    }
    // The excess row tells whose it is.
    c().exec(u"DELETE FROM AccertamentiRighe"_s);
    c().exec(u"DELETE FROM Accertamenti"_s);
    c().exec(u"DELETE FROM PagoPaVersamenti"_s);
    // Position 5 is still there from the last case, so only the assessment and the payment are
    // made again. 40 paid against 30 open leaves an excess of 10 as row 2.
    sulla(10, 30, 5);
    versamento(1, 5, 4000);
    ASSERT_EQ(calcola(), 2);
    EXPECT_EQ(c().scalar(u"SELECT DescrizioneR FROM TmpAccRiscPagoPA WHERE ID = 2"_s).toString(),
              u"Eccedenza riscossione IUV IUV5 - IdFlusso FL-2024-07 da Rossi Mario ("_s + prova::kCfRossi +
                  u")"_s);
    EXPECT_EQ(note().back(), u"Rossi Mario - Eccedenza incasso \r\nImporto=€ 10,00\r\nIUV=IUV5\r\n"_s);
    // Though it has no assessment, the excess row still carries the payer's subject, code 1, which
    // is Rossi.
    EXPECT_EQ(c().scalarInt(u"SELECT CliFor FROM TmpAccRiscPagoPA WHERE ID = 2"_s), 1);
}

TEST_P(RiscossioniPagoPA, InstalmentsFillThePlansAssessmentsInDateOrder) {
    // Both positions belong to plan 77, and the assessments below name the plan and no position,
    // so the payments can reach them only through the plan.
    for (const int p : {5, 6}) posizione(p, 77);
    sulla(10, 30, 0, 77, 1);
    sulla(11, 30, 0, 77, 2);
    sulla(12, 30, 0, 77, 3);
    versamento(1, 5, 5000);
    versamento(2, 6, 4000);
    ASSERT_EQ(calcola(), 4) << prompt_->texts().join(u'\n').toStdString();
    // The first payment, 50, takes the 30 of assessment 10 and 20 of 11. The second, 40, starts
    // from the 10 left on 11 and takes the 30 of 12. What one payment uses must thus be taken off
    // before the next is shared, though nothing has been posted yet.
    EXPECT_EQ(righe(), (QStringList{u"10 30.00 30.00"_s, u"11 20.00 20.00"_s, u"11 10.00 10.00"_s,
                                    u"12 30.00 30.00"_s}));
}

TEST_P(RiscossioniPagoPA, APaymentWithoutAssessmentIsANewSpontaneousPosition) {
    // Code "TARI": the main row on chapter E 3.1.1, 5.00 fixed on E 3.1.2.
    configura(u"<Abilita>1<TARI>E 3.1.1.0|E 3.1.2.0|5,00|0||0|0||0,00||0,00| D-7 "_s);
    // The quota type must equal the code between angle brackets in the settings, since it selects
    // the chapters and the fixed amount.
    posizione(5, 0, u"TARI"_s);
    versamento(1, 5, 3000);
    ASSERT_EQ(calcola(), 2) << prompt_->texts().join(u'\n').toStdString();
    // The fixed 5 is taken out of the payment rather than added to it: 30 paid gives 25 on the
    // main chapter and 5 on the second.
    EXPECT_EQ(righe(), (QStringList{u"0 25.00 25.00 + E3.1.1"_s, u"0 5.00 5.00 + E3.1.2"_s}));
    EXPECT_EQ(note().front(),
              u"Rossi Mario - Nuova posizione spontanea\r\nImporto=€ 30,00\r\nIUV=IUV5\r\n"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT MIN(Progressivo) FROM TmpAccRiscPagoPA"_s), -1);
    // Both rows carry the resolution of the settings, which is written there with blanks around it
    // and stored without them.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpAccRiscPagoPA WHERE CliFor = 1 AND Delibera = 'D-7'"_s),
              2);

    // Without spontaneous positions a contribution is only told.
    configura(u"<Abilita>0"_s);
    c().exec(u"DELETE FROM PagoPaVersamenti"_s);
    // This payment has no position, so its IUV is IUV901, and its reference type alone marks it as
    // a contribution.
    versamento(1, 0, 3000, 0, prova::kCfRossi, u"CONTRIBUTO"_s);
    ASSERT_EQ(calcola(), 1);
    // No "+" follows the amounts: the row is kept so that the payment is seen, but it is not
    // flagged as a new assessment.
    EXPECT_EQ(righe(), QStringList{u"0 30.00 30.00"_s});
    EXPECT_EQ(note().front(),
              u"Rossi Mario - Accertamento non trovato!\r\nImporto=€ 30,00\r\nIUV=IUV901\r\n"_s);

    // A payer nobody knows: a new subject on the user's word, with the position's address.
    configura(u"<Abilita>1"_s);
    c().exec(u"DELETE FROM PagoPaVersamenti"_s);
    c().exec(u"UPDATE PagoPaRighe SET Indirizzo = 'Via Roma', NumeroCivico = '3', Localita = 'Pisa'"_s);
    // The unknown fiscal code comes with the usual name Rossi Mario, so the question below shows
    // that name: the subject is looked up by code, not by name.
    versamento(1, 5, 3000, 0, prova::kCfNessuno);
    prompt_->clear();
    // The Yes answers the question about the new subject, checked below as the first text. The No
    // is there for a further question, whose text is not checked.
    prompt_->answer(Answer::Yes).answer(Answer::No);
    ASSERT_EQ(calcola(), 1);
    EXPECT_EQ(prompt_->texts().first(), u"Anagrafica non trovata: Rossi Mario ("_s + prova::kCfNessuno +
                                            u"). Confermi la creazione della nuova anagrafica?"_s);
    const int nuovo = c().scalarInt(u"SELECT CliFor FROM TmpAccRiscPagoPA"_s);
    // Codes 1 and 2 are Rossi and Bianchi, so a code above 2 shows that a subject was created and
    // not an existing one reused.
    EXPECT_GT(nuovo, 2);
    // The street and the house number, two columns of the position, are joined in the subject's
    // single address column.
    EXPECT_EQ(c().scalar(u"SELECT Indirizzo FROM CliFor WHERE Codice = ?"_s, {nuovo}).toString(),
              u"Via Roma 3"_s);
}

TEST_P(RiscossioniPagoPA, WhatStopsOrEmptiesTheComputation) {
    // Nothing in state "E".
    EXPECT_EQ(calcola(), 0);
    // An empty result is told to the user as well as returned as zero.
    EXPECT_EQ(prompt_->last(), u"Non esistono flussi PagoPA da contabilizzare!"_s);
    // A payment with nothing left to post stops it.
    posizione(5);
    sulla(10, 100, 5);
    // The payment is still in state "E" but its 100 is already posted in full. This gives no value
    // rather than the zero of an empty flow.
    versamento(1, 5, 10000, 10000);
    EXPECT_FALSE(calcola().has_value());
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, il flusso contiene un movimento che non ha importo da contabilizzare!"_s);
    // Started by the settlement flow alone: the rows name no flow.
    c().exec(u"UPDATE PagoPaVersamenti SET ImportoPN = NULL"_s);
    // The flow's id is zero and only the settlement flow's text is given. "FL-2024" finds the
    // payment of "FL-2024-07", so a part of the identifier is enough, while "FL-2023" below finds
    // nothing.
    ASSERT_EQ(calcola({0, u"FL-2024"_s, {}, {}}), 1);
    EXPECT_EQ(c().scalar(u"SELECT NomeFile FROM TmpAccRiscPagoPA"_s).toString(), u"********************"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT IdPagoPA FROM TmpAccRiscPagoPA"_s), 0);
    EXPECT_EQ(calcola({0, u"FL-2023"_s, {}, {}}), 0);
    // A fiscal code that is not the subject's is asked about; No notes it.
    c().exec(u"UPDATE PagoPaVersamenti SET CodiceFiscale = ?"_s, {prova::kCfBianchi});
    prompt_->clear();
    prompt_->answer(Answer::No);
    // The No does not drop the payment: its row is still made, and the mismatch is written in the
    // note with both codes.
    ASSERT_EQ(calcola(), 1);
    EXPECT_EQ(note().front(), u"Il codice fiscale non corrisponde: Sorvane ["_s + prova::kCfRossi +
                                  u"]  PagoPA ["_s + prova::kCfBianchi + u"]"_s);
}

// Posted: one entry per payer, each collection carrying its payment, the rows
// without assessment recorded by the entry; the payments' posted amounts follow.
TEST_P(RiscossioniPagoPA, PostingCollectsThePaymentsAndRecordsTheNewAssessments) {
    RegistraServiziPagoPA();
    // The body takes part in PagoPA: its collection orders name their payments.
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('PagoPA', '1')"_s);
    // Each new assessment credits the revenue account tied to its chapter, so both chapters used
    // by the settings need one: 7.1.1 for chapter 1 and 7.1.2 for chapter 2.
    for (const int capitolo : {1, 2}) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, Tipo, Titolo, "
            u"Categoria, "
            u"Capitolo, Voce, FlMovFin) VALUES (7, 1, ?, 'Ricavi', 'R', 'E', 3, 1, ?, 0, 1)"_s,
            {capitolo, capitolo});
        // Only chapter 2 is added to the financial plan and the budget, because the fixture's own
        // assessments already stand on chapter 1.
        if (capitolo == 2) {
            c().exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
                u"VALUES ('E', 3, 1, 2, 0, 'Diritti', 'A')"_s);
            c().exec(
                u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
                u"VALUES (2024, 'E', 3, 1, 2, 0, ?, ?)"_s,
                {QVariant::fromValue(eur(10000)), QVariant::fromValue(eur(10000))});
        }
    }
    // The excess goes to E 3.1.1; code TARI: E 3.1.1 with 5.00 fixed on E 3.1.2.
    configura(
        u"<Abilita>1<####>E 3.1.1.0||0,00|0||0|0||0,00||0,00|<TARI>E 3.1.1.0|E 3.1.2.0|5,00|0||0|0||0,00||0,00|"_s);
    // This position has no quota type, so its excess takes the chapter of the "####" entry,
    // whereas position 6 takes the TARI one.
    posizione(5);
    sulla(10, 30, 5, 0, 1);
    sulla(11, 40, 5, 0, 2);
    // Recorded by entries 1 and 2.
    dellaQuota(10, 1, 1);
    dellaQuota(11, 2, 2);
    posizione(6, 0, u"TARI"_s);
    versamento(1, 5, 10000);
    versamento(2, 6, 3000, 0, prova::kCfBianchi);
    // Payment 1 gives three rows, 30, 40 and the excess of 30; payment 2 gives two, 25 and 5.
    ASSERT_EQ(calcola(), 5) << prompt_->texts().join(u'\n').toStdString();
    c().exec(
        u"UPDATE TmpAccRiscPagoPA SET FlContabilizza = 1, Riscosso = DaRiscuotere, Mastro = 2, Conto = 1, "
        u"Partita = 1, DescrizioneR = 'IUV ' || IUV"_s);
    // The total is left at zero because PagoPA rows are checked against their own payments, not
    // against a figure passed in. The date becomes that of the new entries.
    Riscossioni::DatiContabilizzazione d = dati(12, Amount(), QDate(2024, 7, 10));
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    Riscossioni::EsitoElaborazione esito;
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), d, &esito))
        << prompt_->texts().join(u'\n').toStdString();
    // Rossi: cash 100, his credits 30, 40 and the excess 30 recorded as a new
    // assessment; Bianchi: cash 30, credits 25 and 5, one assessment of two rows.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg > 2"_s), 2);
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Importo) FROM PrimaNotaRighe WHERE NumReg > 2 AND Mastro = 1"_s),
              eur(130));
    // Only the new assessments credit revenue: 30 of excess plus 25 and 5 make 60. Assessments 10
    // and 11 were recorded earlier, so collecting them adds none.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Importo) FROM PrimaNotaRighe WHERE NumReg > 2 AND Mastro = 7"_s),
              eur(60));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Accertamenti WHERE NumReg > 11"_s), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM AccertamentiRighe WHERE NumReg > 11"_s), 3);
    // The collected total equals the two payments, 100 and 30, so no part of either is lost or
    // counted twice.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Riscosso) FROM AccertamentiRighe"_s), eur(130));
    // Every order row names its payment, and the payments are posted whole.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ReversaliRighe WHERE IdPagoPaVersamento = 1"_s), 3);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ReversaliRighe WHERE IdPagoPaVersamento = 2"_s), 2);
    EXPECT_EQ(c().scalarAmount(u"SELECT ImportoPN FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 1"_s),
              eur(100));
    // The payment leaves state "E" once it is posted, which is why the last computation of this
    // test no longer finds it.
    EXPECT_EQ(c().scalar(u"SELECT Stato FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 2"_s).toString(),
              u"R"_s);
    // Every row the run stored, compared whole with those it is known to store.
    const QStringList scritte = prova::RigheScritte(
        c(), {u"PrimaNotaTesta"_s, u"PrimaNotaRighe"_s, u"PrimaNotaFin"_s, u"PrimaNotaScad"_s,
              u"Accertamenti"_s, u"AccertamentiRighe"_s, u"Reversali"_s, u"ReversaliRighe"_s, u"PagoPA"_s,
              u"PagoPaRighe"_s, u"PagoPaVersamenti"_s, u"TotaliCapitolo"_s});
    // Each text is a table's name and a row's columns between bars, with "-" for NULL and nothing
    // for an empty string. Amounts are in ten-thousandths: 300000 is 30.00. Gaps in the line
    // numbers, as 5 then 7 in entry 3, belong to the expected result. The chapter totals at the
    // end count new assessments only: 550000 is 30 of excess plus 25. A column added to one of
    // these tables changes its rows here.
    const QStringList attese{
        u"PrimaNotaTesta: 2024|1|2024-03-01|Acc.|-|-|-|-|-|-|-|-|-|-|-|-|0|-|-|-|-|0|-|0|-|-|-|-|-|-|0|-|-|-|0|-|-|-|-|-|-|0|0|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|0|-|-|0|-|-"_s,
        u"PrimaNotaTesta: 2024|2|2024-03-01|Acc.|-|-|-|-|-|-|-|-|-|-|-|-|0|-|-|-|-|0|-|0|-|-|-|-|-|-|0|-|-|-|0|-|-|-|-|-|-|0|0|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|0|-|-|0|-|-"_s,
        u"PrimaNotaTesta: 2024|3|2024-07-10|IUV IUV5|-|-|-|-|-|-|-|-|-|1000000|-|-|0|-|-|-|-|0|-|0|-|-|-|-|-|-|0|-|-|-|0|-|-|-|-|-|0|0|0|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|mario|-|0|-|-|0|-|-"_s,
        u"PrimaNotaTesta: 2024|4|2024-07-10|IUV IUV6|-|-|-|-|-|-|-|-|-|300000|-|-|0|-|-|-|-|0|-|0|-|-|-|-|-|-|0|-|-|-|0|-|-|-|-|-|0|0|0|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|mario|-|0|-|-|0|-|-"_s,
        u"PrimaNotaRighe: 2024|1|1|2|1|1|1|-|0|-|-|-|-|-|D|300000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|2|1|2|1|1|1|-|0|-|-|-|-|-|D|400000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|3|1|1|1|1|-|-|0|-|-|-|-|-|D|1000000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|3|2|2|1|1|1|-|0|-|-|-|-|-|A|300000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|3|3|2|1|1|1|-|0|-|-|-|-|-|A|300000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|3|4|2|1|1|1|-|0|-|-|-|-|-|D|300000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|3|5|7|1|1|-|-|1|E|3|1|1|0|A|300000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|3|7|2|1|1|1|-|0|-|-|-|-|-|A|400000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|4|1|1|1|1|-|-|0|-|-|-|-|-|D|300000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|4|2|2|1|1|2|-|0|-|-|-|-|-|A|50000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|4|3|2|1|1|2|-|0|-|-|-|-|-|D|50000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|4|4|7|1|2|-|-|1|E|3|1|2|0|A|50000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|4|6|2|1|1|2|-|0|-|-|-|-|-|A|250000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|4|7|2|1|1|2|-|0|-|-|-|-|-|D|250000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|4|8|7|1|1|-|-|1|E|3|1|1|0|A|250000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaFin: 2024|1|1|-|-|-|10|300000|-|1|-|-|-|-|-|-|-|2024|1|-|-|-|-|-|-|0"_s,
        u"PrimaNotaFin: 2024|2|1|-|-|-|11|400000|-|1|-|-|-|-|-|-|-|2024|1|-|-|-|-|-|-|0"_s,
        u"PrimaNotaFin: 2024|3|1|-|1|-|-|1000000|-|1|2|1|1|-|-|-|-|-|-|-|-|2024|1|-|-|0"_s,
        u"PrimaNotaFin: 2024|3|2|-|-|-|12|300000|1|1|2|1|1|-|-|-|-|2024|2|-|-|-|-|0|-|0"_s,
        u"PrimaNotaFin: 2024|4|1|-|-|-|13|50000|1|2|2|1|1|-|-|-|-|2024|3|-|-|-|-|0|-|0"_s,
        u"PrimaNotaFin: 2024|4|2|-|2|-|-|300000|-|2|2|1|1|-|-|-|-|-|-|-|-|2024|1|-|-|0"_s,
        u"PrimaNotaFin: 2024|4|3|-|-|-|13|250000|2|2|2|1|1|-|-|-|-|2024|4|-|-|-|-|0|-|0"_s,
        u"Accertamenti: 2024|10|-|0|2024-03-01|Quota 10|-|1|1|-|-|-|-|-|-|-|-|2024-06-01|-|-|5|-|0"_s,
        u"Accertamenti: 2024|11|-|0|2024-03-02|Quota 11|-|1|1|-|-|-|-|-|-|-|-|2024-06-02|-|-|5|-|0"_s,
        u"Accertamenti: 2024|12|-|0|2024-07-10|IUV IUV5|-|1|1||-|-|-|-|-|mario|-|-|-|-|-|-|0"_s,
        u"Accertamenti: 2024|13|-|0|2024-07-10|IUV IUV6|-|2|1||-|-|-|-|-|mario|-|-|-|-|-|-|0"_s,
        u"AccertamentiRighe: 2024|10|1|-|-|-|E|3|1|1|0|-|-|-|300000|-|300000|300000|300000|1|0|0|-|Albo1|-|-|-|-"_s,
        u"AccertamentiRighe: 2024|11|1|-|-|-|E|3|1|1|0|-|-|-|400000|-|400000|400000|400000|1|0|0|-|Albo2|-|-|-|-"_s,
        u"AccertamentiRighe: 2024|12|2|-|-|-|E|3|1|1|0|-|2024-07-10|-|300000|-|300000|300000|300000|1|0|0|-|-|-|-|-|-"_s,
        u"AccertamentiRighe: 2024|13|3|-|-|-|E|3|1|2|0|-|2024-07-10|-|50000|-|50000|50000|50000|1|0|0|-|-|-|-|-|-"_s,
        u"AccertamentiRighe: 2024|13|4|-|-|-|E|3|1|1|0|-|2024-07-10|-|250000|-|250000|250000|250000|1|0|0|-|-|-|-|-|-"_s,
        u"Reversali: 2024|1|1|2024-07-10|1000000|1|Cento/00|1|1|1|1|IUV IUV5|-|0|-|0|-|-|-|-|-|-|-|-|mario|-|0"_s,
        u"Reversali: 2024|2|1|2024-07-10|300000|2|Trenta/00|1|1|1|1|IUV IUV6|-|0|-|0|-|-|-|-|-|-|-|-|mario|-|0"_s,
        u"ReversaliRighe: 2024|1|10|1|300000|-|-|-|2024|1|2024|1|-|1"_s,
        u"ReversaliRighe: 2024|1|12|1|300000|-|-|-|2024|2|-|-|-|1"_s,
        u"ReversaliRighe: 2024|1|11|1|400000|-|-|-|2024|1|2024|2|-|1"_s,
        u"ReversaliRighe: 2024|2|13|1|50000|-|-|-|2024|3|-|-|-|2"_s,
        u"ReversaliRighe: 2024|2|13|1|250000|-|-|-|2024|4|-|-|-|2"_s,
        u"PagoPA: 1|R|C|-|-|-|-|REND-0701.xml|-|0|-"_s,
        u"PagoPaRighe: 5|-|-|-|-|-|-|-|IUV5|-|-|-|1000000|1000000|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|0|0|-|-|-|-|-|0|0|0|-|-"_s,
        u"PagoPaRighe: 6|-|-|-|-|-|-|-|IUV6|-|-|-|300000|300000|-|-|-|-|TARI|-|-|-|-|-|-|-|-|-|-|-|-|-|-|0|0|-|-|-|-|-|0|0|0|-|-"_s,
        u"PagoPaVersamenti: 1|1|5|-|-|-|-|-|IUV5|-|-|RSSMRA85T10A562S|Rossi Mario|2024-07-01|-|-|2024-07-10|1000000|-|-|FL-2024-07|CHIAVE-1|-|-|1000000|R|-|0"_s,
        u"PagoPaVersamenti: 2|1|6|-|-|-|-|-|IUV6|-|-|BNCLGU70A01H501Y|Rossi Mario|2024-07-02|-|-|2024-07-10|300000|-|-|FL-2024-07|CHIAVE-2|-|-|300000|R|-|0"_s,
        u"TotaliCapitolo: A|2024|E|3|1|1|0|-1|-1|2024-07-10|550000"_s,
        u"TotaliCapitolo: A|2024|E|3|1|2|0|-1|-1|2024-07-10|50000"_s,
    };
    // Compared as one text of many lines, so that a failure shows the lines that differ.
    EXPECT_EQ(scritte.join(u'\n').toStdString(), attese.join(u'\n').toStdString());
    // Read again, nothing is left to post.
    prompt_->clear();
    // Zero, not the stop given by a payment fully posted but still in state "E": the new state is
    // what keeps these payments out.
    EXPECT_EQ(calcola(), 0);
}

TEST_P(RiscossioniPagoPA, PostingChecksTheRowsAndThePaidTotal) {
    posizione(5);
    sulla(10, 100, 5);
    versamento(1, 5, 10000);
    ASSERT_EQ(calcola(), 1);
    // Chosen with no payer account nor assessment: every fault told, nothing written.
    c().exec(
        u"UPDATE TmpAccRiscPagoPA SET FlContabilizza = 1, Riscosso = DaRiscuotere, NumReg = NULL, "
        u"DescrizioneR = 'R1'"_s);
    // The account and the assessment are both missing, and both are named in one message: the
    // checks go on after the first fault and cancel the run at the end.
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), dati(12, Amount())));
    EXPECT_EQ(prompt_->last().toStdString(),
              u"R1: conto anagrafico non presente!\r\nR1: accertamento non presente!\r\n"
              u"Attenzione: elaborazione annullata!"_s.toStdString());
    // Less than the payments asks; more is refused. The total is the chosen rows'.
    c().exec(u"UPDATE TmpAccRiscPagoPA SET Partita = 1, Mastro = 2, Conto = 1, NumReg = 10, Riscosso = ?"_s,
             {QVariant::fromValue(eur(60))});
    prompt_->answer(Answer::No);
    // The 999 passed in has no effect: the 60 chosen is compared with the 100 paid, which gives
    // the question about a lower total. Had 999 been used, the total would have been refused as
    // higher.
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), dati(12, eur(999))));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, il totale incassato è inferiore al totale da riscuotere; continuo?"_s);
    c().exec(u"UPDATE TmpAccRiscPagoPA SET Riscosso = ?"_s, {QVariant::fromValue(eur(101))});
    // One euro above the payment is refused outright, with no question that could let it through.
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), dati(12, Amount())));
    EXPECT_EQ(prompt_->last(), u"Attenzione, il totale incassato è maggiore del totale da riscuotere!"_s);
    // A payment on two rows of one assessment row (a split) counts once.
    c().exec(u"UPDATE TmpAccRiscPagoPA SET Riscosso = ?"_s, {QVariant::fromValue(eur(100))});
    // The added row repeats the 100 of payment 1 and is not chosen for posting. The paid total
    // must stay 100: at 200, the 100 chosen would first bring the question about a lower total.
    c().exec(
        u"INSERT INTO TmpAccRiscPagoPA (ID, IdPagoPaVersamento, Progressivo, Incassato, DaRiscuotere, "
        u"FlContabilizza, FlNuovo) VALUES (2, 1, 1, ?, ?, 0, 0)"_s,
        {QVariant::fromValue(eur(100)), QVariant::fromValue(eur(100))});
    // No entry is set up in this test, so zero shows that none of the refused attempts above left
    // one behind.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 0);
    prompt_->clear();
    prompt_->answer(Answer::No);  // the confirmation: the totals passed without a question
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), dati(12, Amount())));
    // The whole list of texts is compared, not just the last, so an earlier question about the
    // totals would fail the test.
    EXPECT_EQ(prompt_->texts(), QStringList{u"Confermi la generazione delle scritture contabili?"_s});
}

// The TEST_P cases of this fixture get their parameter from here and run once for each kind, so an
// expected text has to hold for both.
INSTANTIATE_TEST_SUITE_P(Kinds, RiscossioniPagoPA, SORVANE_BOTH_KINDS, KindName());

}  // namespace
