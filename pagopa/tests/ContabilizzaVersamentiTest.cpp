// The check of reported payments before their posting: the states and reasons,
// the residue of the position's assessments or instalment group, the abandon of
// the whole check, the FPC refusal and the hand-off to the collections posting.

#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "pagopa/ContabilizzaVersamenti.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa/tests/PagoPAProva.h"

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

Amount centesimi(qint64 c) {
    return Amount::fromCents(c);
}

// The fixture puts a fake collections posting in the place of the real service. The fake records
// each request as text in richieste and answers with its esito, so the tests see what the check
// hands over without any posting being made.
class ContabilizzaVersamenti : public prova::PagoPAProva {
  protected:
    void SetUp() override {
        PagoPAProva::SetUp();
        // A skip raised in the base SetUp leaves only that function. Without this return the
        // insert below would still run for a database kind that is not available.
        if (IsSkipped()) return;
        // The fake is held here as well as by the guard, so that a test can read richieste and
        // change esito while the product uses the same object.
        riscossioni_ = std::make_shared<testing_servizi::Riscossioni>();
        uso_ = std::make_unique<Servizi::InUso<ServiziRiscossioni>>(riscossioni_);
        // Account 1.1.1 and series 2 come back in the requests as "|1.1.1|2|". They are the values
        // for a flow that belongs to no service with an account of its own.
        c().exec(u"INSERT INTO PagoPaCfg (PagoPaCodEnte, PagoPaPdc, PagoPaSerie) VALUES ('', '1.1.1', 2)"_s);
    }
    void TearDown() override {
        // The registration of the fake ends first, while the base fixture is still up.
        uso_.reset();
        PagoPAProva::TearDown();
    }
    // The check finds a flow by its NomeFile, which the base helper does not take, so it is
    // written afterwards. State "I" is the one from which a check may start; the tests pass
    // another state to have the flow refused.
    void flussoR(int id, const QString& nome, const QString& stato = u"I"_s) {
        flusso(id, u"R"_s, stato);
        c().exec(u"UPDATE PagoPA SET NomeFile = ? WHERE IdPagoPA = ?"_s, {nome, id});
    }
    // Assessment numReg of 2024 with one row registered and collected as given,
    // collected by position riga (or by instalment group rata).
    void accertamento(int numReg, const Amount& registrato, const Amount& riscosso, int riga, int rata = 0) {
        // A riga or rata of 0 becomes NULL, so the assessment is tied to a position or to a group,
        // not to a row numbered 0. The registration day is numReg itself, which must therefore
        // stay between 1 and 31.
        c().exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, FlChiuso, IdPagoPaRiga, "
            u"IdPagoPaRata) VALUES (2024, ?, ?, 'Q', 0, ?, ?)"_s,
            {numReg, QDate(2024, 1, numReg), riga > 0 ? QVariant(riga) : QVariant(),
             rata > 0 ? QVariant(rata) : QVariant()});
        // The residue that the check compares is Registrato less Riscosso: 40.00 registered and
        // 10.00 collected leave 30.00. Accertato takes the same amount as Registrato.
        c().exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, DataAcc, Accertato, Registrato, Riscosso, Versato, FlChiuso) VALUES (2024, ?, 1, 'E', 1, "
            u"2, 3, 0, ?, ?, ?, ?, 0, 0)"_s,
            {numReg, QDate(2024, 1, 10), v(registrato), v(registrato), v(riscosso)});
    }
    // Payment id of flow 1 on the position of its IUV, settlement flow "FL-A".
    void pagato(int id, const QString& iuv, const Amount& importo, int flussoId = 1) {
        // The position is passed as 0 on purpose: the check has to find it through the IUV and
        // write it into the payment.
        versamento(id, flussoId, 0, importo, iuv);
        // The id is also the day of February in DataPagamento, so ids must be valid days of that
        // month.
        c().exec(
            u"UPDATE PagoPaVersamenti SET IdentificativoFlusso = 'FL-A', DataPagamento = ?, "
            u"CodiceFiscale = ? WHERE IdPagoPaVersamento = ?"_s,
            {QDate(2024, 2, id), u"CF"_s + QString::number(id), id});
    }
    // Gives the state and its reason in one text: an accepted payment reads "E|", one not yet
    // checked "I|", a refused one "X|" followed by the reason.
    QString stato(int id) {
        return testo(u"SELECT Stato FROM PagoPaVersamenti WHERE IdPagoPaVersamento = ?"_s, {id}) + u"|"_s +
               testo(u"SELECT DescrizioneStato FROM PagoPaVersamenti WHERE IdPagoPaVersamento = ?"_s, {id});
    }
    // Each call builds a new checker, so nothing but the database and the log carries over from
    // one check to the next. The date 2024-03-01 is the one found again in the recorded requests.
    bool esegui(const QString& nome, const QString& idFlusso = {}, const QString& iuv = {}) {
        PagoPA::ContabilizzazioneVersamenti cv(c(), log_);
        return cv.ContabilizzaVersamenti(nome, idFlusso, QDate(2024, 3, 1), iuv, 0, false);
    }

    PagoPA::LogPagoPA log_;
    std::shared_ptr<testing_servizi::Riscossioni> riscossioni_;
    std::unique_ptr<Servizi::InUso<ServiziRiscossioni>> uso_;
};

TEST_P(ContabilizzaVersamenti, StatesAndReasonsFromTheResidueOfTheAssessments) {
    flussoR(1, u"REND.A"_s);
    // Position 10 collects two assessments with residues 30.00 and 20.00.
    posizione(10, 0, euro(50), u"IUV10"_s);
    // The residue here is 40.00 - 10.00 = 30.00. With the 20.00 of the next assessment it makes
    // exactly the 50.00 of payment 1, which neither could cover alone.
    accertamento(1, euro(40), euro(10), 10);
    accertamento(2, euro(20), Amount(), 10);
    // Position 11: an instalment of group 7, whose assessment is linked by the group.
    posizione(11, 0, euro(25), u"IUV11"_s);
    // Assessment 3 has no IdPagoPaRiga. The two rows meet only through group 7, so payment 2
    // passes only if the check also searches by instalment group.
    c().exec(u"UPDATE PagoPaRighe SET IdPagoPaRata = 7 WHERE IdPagoPaRiga = 11"_s);
    accertamento(3, euro(25), Amount(), 0, 7);
    // Position 12 collects nothing.
    posizione(12, 0, euro(5), u"IUV12"_s);
    pagato(1, u"IUV10"_s, euro(50));
    pagato(2, u"IUV11"_s, euro(25));

    UseScriptedPrompt prompt;
    EXPECT_TRUE(esegui(u"REND.A"_s));
    EXPECT_EQ(stato(1), u"E|"_s);
    EXPECT_EQ(stato(2), u"E|"_s);
    // The payment was inserted without a position; the link to position 11 is the work of the
    // check.
    EXPECT_EQ(testo(u"SELECT IdPagoPaRiga FROM PagoPaVersamenti WHERE IdPagoPaVersamento = 2"_s), u"11"_s);
    // One request covers the whole flow, although two payments were accepted. After the account
    // and the series come the identifier filter, the posting date and the IUV filter; both filters
    // are empty here.
    EXPECT_EQ(riscossioni_->richieste, QStringList{u"1|1.1.1|2||2024-03-01||0"_s});

    // A cent over the residue, a zero payment and a position without assessments.
    flussoR(2, u"REND.B"_s);
    // The first flow's payments go, while the assessments stay as they were, because the fake
    // posts nothing. Position 10 still has its residue of 50.00, so the 50.01 of payment 3 is over
    // by one cent.
    c().exec(u"DELETE FROM PagoPaVersamenti"_s);
    pagato(3, u"IUV10"_s, euro(50) + centesimi(1), 2);
    pagato(4, u"IUV11"_s, Amount(), 2);
    pagato(5, u"IUV12"_s, euro(5), 2);
    // Cleared so that the empty list expected below speaks of the second flow alone.
    riscossioni_->richieste.clear();
    EXPECT_FALSE(esegui(u"REND.B"_s));
    EXPECT_EQ(stato(3), u"X|L'importo residuo sull'accertamento è inferiore all'importo versato!"_s);
    EXPECT_EQ(stato(4), u"X|Importo versato uguale a zero!"_s);
    EXPECT_EQ(stato(5), u"X|Accertamento non trovato o importi non coerenti!"_s);
    EXPECT_TRUE(riscossioni_->richieste.isEmpty());
    EXPECT_EQ(prompt->last(),
              u"Attenzione, sono stati riscontrati errori durante l'elaborazione del flusso!"_s);
    // The flow moved from "I" to "E" with the check.
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 2"_s), u"E"_s);
}

// Payment 1 could be accepted by itself. It must still read "I|" after every case, since a failure
// on another payment or on the flow undoes the whole check.
TEST_P(ContabilizzaVersamenti, AbandonedChecksRollBackEveryPayment) {
    flussoR(1, u"REND.A"_s);
    flussoR(2, u"REND.C"_s, u"C"_s);
    // This flow already has state "E" and is of type "G"; the message expected for it is the one
    // about the type.
    flusso(3, u"G"_s, u"E"_s);
    c().exec(u"UPDATE PagoPA SET NomeFile = 'REND.G' WHERE IdPagoPA = 3"_s);
    posizione(10, 0, euro(50), u"IUV10"_s);
    accertamento(1, euro(50), Amount(), 10);
    pagato(1, u"IUV10"_s, euro(50));
    pagato(2, u"IUV-NESSUNA"_s, euro(5));  // no position has this IUV

    // The four ways to abandon, in order: a payment whose IUV has no position, a flow in a state
    // that does not allow the check, a flow of another type, and a name not found.
    const struct {
        QString nome, errore;
    } casi[] = {
        {u"REND.A"_s, u"Attenzione, errore durante la lettura della posizione debitoria - IUV IUV-NESSUNA"_s},
        {u"REND.C"_s,
         u"Attenzione, il file REND.C è già stato elaborato oppure ha uno stato non coerenente "
         u"con la funzione richiesta!"_s},
        {u"REND.G"_s, u"Attenzione, il file REND.G non è un flusso di rendicontazione!"_s},
        {u"REND.X"_s, u"Attenzione, file non trovato: REND.X"_s},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(k.nome.toStdString());
        // A new prompt for each case, so that texts() must hold exactly one message and a second
        // warning would fail the comparison.
        UseScriptedPrompt prompt;
        EXPECT_FALSE(esegui(k.nome));
        EXPECT_EQ(prompt->texts(), QStringList{k.errore});
        EXPECT_EQ(stato(1), u"I|"_s);
        EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 1"_s), u"I"_s);
    }
    EXPECT_TRUE(riscossioni_->richieste.isEmpty());
    // The log is read back from disk: the record of the cancelled check has to outlive the
    // rollback of the database.
    EXPECT_TRUE(QFile::exists(PagoPA::LogPagoPA::Percorso()));
    QFile f(PagoPA::LogPagoPA::Percorso());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(f.readAll()).contains(u"Elaborazione flusso di rendicontazione ANNULLATA!"_s));
}

TEST_P(ContabilizzaVersamenti, SelectionFromTheActiveRowAndBoundFilters) {
    UseScriptedPrompt prompt;
    // A default row stands for no active row in the list. The command stops with a message before
    // any flow exists in the database.
    EXPECT_FALSE(PagoPA::ContabilizzaSelezione(c(), log_, {}, {}, {}));
    EXPECT_EQ(prompt->texts(), QStringList{u"Nessun flusso selezionato!"_s});

    flussoR(1, u"REND.A"_s);
    posizione(10, 0, euro(50), u"IUV'10"_s);
    accertamento(1, euro(50), Amount(), 10);
    posizione(11, 0, euro(50), u"IUV11"_s);
    accertamento(2, euro(50), Amount(), 11);
    pagato(1, u"IUV'10"_s, euro(50));
    pagato(2, u"IUV11"_s, euro(50));
    // In SQL the doubled apostrophe stores FL'A-2024. A filter pasted into the statement text
    // would end the string at that apostrophe.
    c().exec(
        u"UPDATE PagoPaVersamenti SET IdentificativoFlusso = 'FL''A-2024' WHERE IdPagoPaVersamento = 1"_s);

    // A payment row with an apostrophe in both filters: only that payment.
    PagoPA::RigaVersamentiAttiva riga;
    riga.tipo = PagoPA::RigaVersamentiAttiva::Tipo::Versamento;
    riga.NomeFile = u"REND.A"_s;
    riga.IdentificativoFlusso = u"FL'A-2024"_s;
    // The filter is typed with blanks around it and is only the beginning of the stored
    // identifier. It must be trimmed and still match FL'A-2024; the request then carries the typed
    // FL'A, not the identifier of the row.
    EXPECT_TRUE(PagoPA::ContabilizzaSelezione(c(), log_, riga, u" FL'A "_s, u"IUV'10"_s));
    EXPECT_EQ(stato(1), u"E|"_s);
    EXPECT_EQ(stato(2), u"I|"_s);
    EXPECT_EQ(riscossioni_->richieste, QStringList{u"1|1.1.1|2|FL'A||IUV'10|0"_s});

    // A flow row: the whole flow, then the flow's state follows its payments.
    riga.tipo = PagoPA::RigaVersamentiAttiva::Tipo::Flusso;
    riga.IdPagoPA = 1;
    // The posting now reports a failure. The command returns false, but payment 2 keeps "E",
    // because the check is committed before the hand-off and does not depend on its outcome.
    riscossioni_->esito = false;
    EXPECT_FALSE(PagoPA::ContabilizzaSelezione(c(), log_, riga, {}, {}));
    EXPECT_EQ(stato(2), u"E|"_s);
    // With a flow row and no filters the request has both filters empty, and the date is empty
    // too, since this command passes none.
    EXPECT_EQ(riscossioni_->richieste.last(), u"1|1.1.1|2||||0"_s);
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 1"_s), u"E"_s);
}

TEST_P(ContabilizzaVersamenti, ExternalFpcServiceRefusesCollectedInvoices) {
    // Service 1 (management code 07) is an FPC service with its own account.
    UseScriptedPrompt prompt;
    c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione) VALUES (1, 'Vendite')"_s);
    claPagoPaCfg cfg;
    (void)cfg.Load(true, &c());
    cfg.PagoPaPosizioniSpontanee = u"<Abilita>1"_s;
    // The service is recognised by this code, which must equal the two characters at index 18 of
    // the file name.
    cfg.Servizi[0].IdGestionale = u"07"_s;
    cfg.Servizi[0].TipoServizio = u"FPC"_s;
    cfg.Servizi[0].Pdc = u"2.2.2"_s;
    cfg.Servizi[0].Serie = 3;
    (void)cfg.Save(&c());
    const QString nome = u"REND.1234567.2024X07.N001"_s;
    // Guards the test data: if the name were edited and 07 moved from index 18, the flow would no
    // longer belong to the service and the expectations below would mean nothing.
    ASSERT_EQ(nome.mid(18, 2), u"07"_s);
    flussoR(1, nome);
    for (int i : {10, 11}) {
        posizione(i, 0, euro(50), u"IUV"_s + QString::number(i));
        accertamento(i, euro(50), Amount(), i);
        pagato(i, u"IUV"_s + QString::number(i), euro(50));
        // Partita = 1 marks the invoice as collected, and the IUV ties it to the payment. NumReg
        // is i - 5, so payments 10 and 11 give the invoices 5 and 6 named in the reasons.
        c().exec(
            u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, Partita, IUV) VALUES (2024, 'F', 1, "
            u"?, "
            u"?, 1, ?)"_s,
            {i - 5, QDate(2024, 2, 1), u"IUV"_s + QString::number(i)});
    }
    prompt->clear();
    // The assessments would cover both payments in full; the refusal comes from the invoices
    // alone.
    EXPECT_FALSE(esegui(nome));
    EXPECT_EQ(stato(10), u"X|Fattura n. 5 già incassata"_s);
    EXPECT_EQ(stato(11), u"X|Fattura n. 6 già incassata"_s);
    EXPECT_EQ(prompt->last(),
              u"Attenzione, i versamenti selezionati non possono essere contabilizzati in quanto "
              u"appartenenti a flusso pagoPA esterno!"_s);
    EXPECT_TRUE(riscossioni_->richieste.isEmpty());

    // One invoice still open: the question, and on Yes the service's account.
    c().exec(u"UPDATE PagoPaVersamenti SET Stato = 'I', DescrizioneStato = NULL"_s);
    // Invoice 6 belongs to payment 11. Invoice 5 stays collected, so the flow now holds one
    // payment that can be posted and one that cannot.
    c().exec(u"UPDATE Ricevute SET Partita = NULL WHERE NumReg = 6"_s);
    prompt->clear();
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(esegui(nome));
    EXPECT_EQ(stato(11), u"E|"_s);
    // The question proposes No, so that confirming without reading does not post the flow.
    EXPECT_EQ(prompt->shown().back().predefinita, Answer::No);
    // Account 2.2.2 and series 3 of the service replace the general 1.1.1 and 2.
    EXPECT_EQ(riscossioni_->richieste, QStringList{u"1|2.2.2|3||2024-03-01||0"_s});
}

TEST_P(ContabilizzaVersamenti, WithoutTheCollectionsPostingThePaymentsStayReady) {
    // Withdraws the fake, so no posting service is registered. TearDown resets the same pointer
    // again, which does nothing on an empty one.
    uso_.reset();
    flussoR(1, u"REND.A"_s);
    posizione(10, 0, euro(50), u"IUV10"_s);
    accertamento(1, euro(50), Amount(), 10);
    pagato(1, u"IUV10"_s, euro(50));
    UseScriptedPrompt prompt;
    EXPECT_FALSE(esegui(u"REND.A"_s));
    EXPECT_EQ(prompt->last(),
              u"Contabilizzazione dei versamenti PagoPA: funzione non disponibile in questa versione."_s);
    // The accepted state remains, so the payment is ready for a later posting, while ImportoPN
    // stays at zero because nothing was posted.
    EXPECT_EQ(stato(1), u"E|"_s);
    EXPECT_EQ(importo(u"SELECT ImportoPN FROM PagoPaVersamenti"_s), Amount());
}

// Every test runs on both kinds of database, since the statements must give the same result on
// each.
INSTANTIATE_TEST_SUITE_P(Tipi, ContabilizzaVersamenti, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
