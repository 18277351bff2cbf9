// The posting of member fees: the entry of a fee row (account rows, financial
// rows making one assessment, the cost-centre share, open items), write-offs,
// and the runs from the registry, the register database and the service, with
// their stops and the marks made after the commit.

#include "body/claEnte.h"
#include "common/run/CodaChiamate.h"
#include "common/testing/RigheScritte.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "fees/tests/QuoteProva.h"
#include "parties/claVendamo.h"
#include "parties/tests/PeerVendamo.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;
using prova::cent;
using prova::euro;

namespace {

// The first question of a posting run. The tests compare it whole, so a change of wording in the
// engine must be repeated here.
const QString kConfermaPrimaNota =
    u"Confermi la creazione degli Accertamenti e della PrimaNota relativi alle quote calcolate?"_s;

// Adds to the shared fixture a reader of stored rows, a builder of fee rows and a single call that
// runs a posting. Each test fills a work set, scripts the answers, posts, and then reads the
// tables directly instead of asking the engine what it did.
class CreaAccertamentiPN : public prova::QuoteProva {
  protected:
    // The rows of a query as "column=value" texts, one per row, amounts in cents.
    QStringList righe(const QString& sql, const QVariantList& binds = {}) {
        QStringList out;
        db::Query q = c().query(sql, binds);
        while (q.next()) {
            QStringList campi;
            for (int i = 0; i < q.columnCount(); ++i) {
                const QString nome = q.columnName(i);
                // The raw amount counts ten-thousandths, so dividing by 100 gives cents: 75.00 is
                // 750000 raw and prints as 7500. The choice goes by column name, so an amount
                // selected under another name would print as its plain value.
                if (nome.compare(u"Importo"_s, Qt::CaseInsensitive) == 0 ||
                    nome.compare(u"Accertato"_s, Qt::CaseInsensitive) == 0)
                    campi << QString::number(q.amount(nome).raw() / 100);
                else if (nome.startsWith(u"Data"_s, Qt::CaseInsensitive))
                    campi << q.date(nome).toString(Qt::ISODate);
                else
                    campi << q.value(i).toString();
            }
            out << campi.join(u' ');
        }
        return out;
    }
    // A row of an ordinary member, not of an order. Whatever is not passed stays unset, notably
    // DataSca, Travaso and Accertamento, which a test sets itself when its source needs them.
    // Progressivo is the fee's number in the register, from which the key "Albo" + number comes.
    static RigaQuota quota(int cliFor, const Amount& importo, const Amount& cn = {}, const Amount& agg = {},
                           std::optional<int> progressivo = std::nullopt) {
        RigaQuota r;
        r.CliFor = cliFor;
        r.DesCliFor = u"Socio "_s + QString::number(cliFor);
        r.FlOrdine = false;
        r.Importo = importo;
        r.ImportoCN = cn;
        r.ImportoAgg = agg;
        r.Progressivo = progressivo;
        return r;
    }
    // The work set is passed by reference because the run changes it: posted rows leave it, and
    // tests check what remains. The message is copied out since the engine object ends with this
    // call.
    ContabilizzazioneQuote::Esito posta(InsiemeQuote& q, SorgenteQuote s = SorgenteQuote::Calcolate,
                                        ParametriContabilizzazioneQuote p = parametri(),
                                        bool abbuoni = false) {
        ContabilizzazioneQuote crea(q, std::move(p), s, abbuoni);
        const auto esito = crea.CreaAccertamentiPN();
        messaggio_ = crea.Messaggio;
        return esito;
    }
    QString messaggio_;
};

// Member 1 owes 50 + 20 + 5, so the debit row carries 7500 cents against credits of 5000, 2000 and
// 500. Member 2 has no share: its debit is 5500 and row number 3 is skipped, since each component
// keeps its own row number. Member 3 has no amounts and must leave no entry and no assessment.
TEST_P(CreaAccertamentiPN, AFeeWithShareAndAdditionalMakesOneAssessmentOfThreeRows) {
    // The open items are kept only by a ledger that manages them, so the tests that read
    // PrimaNotaScad switch this on before posting.
    Globale::Esercizio().GestEC = true;
    for (int n = 1; n <= 3; ++n) soggetto(n, u"Socio "_s + QString::number(n), false, {}, true);
    InsiemeQuote q;
    q.AggiungiRiga(quota(1, euro(50), euro(20), euro(5)));
    q.AggiungiRiga(quota(2, euro(50), {}, euro(5)));  // additional without share
    q.AggiungiRiga(quota(3, {}, {}, {}));             // nothing to post
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    auto p = parametri();
    p.DataSca = QDate(2024, 3, 31);
    ASSERT_EQ(posta(q, SorgenteQuote::Calcolate, p), ContabilizzazioneQuote::Esito::Completata)
        << prompt->texts().join(u'|').toStdString();
    // The exact list matters: one question and one closing message, with no warning in between
    // about the member who had nothing to post.
    EXPECT_EQ(prompt->texts(), (QStringList{kConfermaPrimaNota, u"Prima Nota aggiornata correttamente"_s}));
    // A completed run empties the work set, the row without amounts included, so posting again
    // cannot repeat it.
    EXPECT_TRUE(q.Vuoto());

    EXPECT_EQ(righe(u"SELECT NumReg, Riga, Mastro, Segno, Importo, COALESCE(CliFor, 0) FROM PrimaNotaRighe "
                    u"ORDER BY 1, 2"_s),
              (QStringList{u"1 1 3 D 7500 1"_s, u"1 2 6 A 5000 0"_s, u"1 3 7 A 2000 0"_s, u"1 4 8 A 500 0"_s,
                           u"2 1 3 D 5500 2"_s, u"2 2 6 A 5000 0"_s, u"2 4 8 A 500 0"_s}));
    // The additional fee's financial row is 3 also without the share's row 2.
    EXPECT_EQ(
        righe(u"SELECT NumReg, Riga, Importo, Accertamento FROM PrimaNotaFin ORDER BY NumReg, Riga"_s),
        (QStringList{u"1 1 5000 1"_s, u"1 2 2000 1"_s, u"1 3 500 1"_s, u"2 1 5000 2"_s, u"2 3 500 2"_s}));
    EXPECT_EQ(righe(u"SELECT NumReg, CliFor, Descrizione, Delibera, DataSca FROM Accertamenti ORDER BY 1"_s),
              (QStringList{u"1 1 Quote 2024 Delibera 3/2024 2024-03-31"_s,
                           u"2 2 Quote 2024 Delibera 3/2024 2024-03-31"_s}));
    // Chapters 3, 4 and 5 take the fee, the share and the additional fee. For member 1 they add up
    // to the 7500 of the debit row, and member 2 has no row on chapter 4.
    EXPECT_EQ(righe(u"SELECT NumReg, Capitolo, Accertato FROM AccertamentiRighe ORDER BY 1, Progressivo"_s),
              (QStringList{u"1 3 5000"_s, u"1 4 2000"_s, u"1 5 500"_s, u"2 3 5000"_s, u"2 5 500"_s}));
    // One open item of fee + share, numbered by the year.
    EXPECT_EQ(
        righe(u"SELECT NumReg, CliFor, Partita, DataSca, Importo, Segno FROM PrimaNotaScad ORDER BY 1"_s),
        (QStringList{u"1 1 2024 2024-03-31 7000 D"_s, u"2 2 2024 2024-03-31 5000 D"_s}));
    // Fees computed from the registry have no outside source to mark, so nothing may be queued.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate"_s), 0);
}

// The total of 70.00 is split by terms of three instalments at 33.33 per cent. Each comes to
// 23.33, which makes 69.99, and the cent left over goes to the first: 23.34, 23.33, 23.33. The
// instalments must always add up to the amount owed.
TEST_P(CreaAccertamentiPN, WithoutADueDateThePaymentTermsGiveTheInstalments) {
    Globale::Esercizio().GestEC = true;
    soggetto(1, u"Socio 1"_s, false, {}, true);
    c().exec(
        u"INSERT INTO TabPag (Codice, Descrizione, FlAvvenuto, MeseNoEmi, MeseEmi) VALUES ('3R', 'Tre', 0, 0, 0)"_s);
    // Three instalments at 30, 60 and 90 days. The percentages are bound as Amount values, so they
    // reach the table exact and not as floating-point numbers.
    for (const int r : {1, 2, 3})
        c().exec(
            u"INSERT INTO TabPagSca (Codice, Riga, TipSca, TipEff, GiornoFisso, Giorni, PercRata, PercIVA) "
            u"VALUES ('3R', ?, 0, 1, 0, ?, ?, ?)"_s,
            {r, 30 * r, QVariant::fromValue(Amount::parseC(u"33.33"_s).value()),
             QVariant::fromValue(Amount::parseC(u"33.33"_s).value())});
    InsiemeQuote q;
    q.AggiungiRiga(quota(1, euro(50), euro(20)));
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    auto p = parametri();
    p.CodPag = u"3R"_s;
    ASSERT_EQ(posta(q, SorgenteQuote::Calcolate, p), ContabilizzazioneQuote::Esito::Completata)
        << prompt->texts().join(u'|').toStdString();
    // Sorted by due date, so the instalment with the extra cent is expected first. All three share
    // the item number 2024.
    const QStringList rate = righe(u"SELECT Partita, CodPag, Importo FROM PrimaNotaScad ORDER BY DataSca"_s);
    ASSERT_EQ(rate.size(), 3) << rate.join(u'|').toStdString();
    EXPECT_EQ(rate, (QStringList{u"2024 3R 2334"_s, u"2024 3R 2333"_s, u"2024 3R 2333"_s}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE Importo IS NULL"_s), 0);
}

// A write-off is posted as a second entry with the signs of the fee's entry and negative amounts,
// not with debit and credit swapped. A fee of 50 and a write-off of 20 therefore leave 30.00 on
// the assessment and on the cost centre alike, without a second assessment.
TEST_P(CreaAccertamentiPN, AWriteOffReversesTheFeeOnItsAssessmentAndItsCostCentreShare) {
    Globale::Esercizio().GestCdC = true;
    // The fee's credit row goes to an account of Mastro 6, and it is this flag that lets the
    // account carry cost-centre movements.
    c().exec(u"UPDATE PianoDeiContiEP SET FlMovCdC = 1 WHERE Mastro = 6"_s);
    soggetto(1, u"Socio 1"_s, false, {}, true);
    auto p = parametri();
    p.CodCdC1 = 4;
    UseScriptedPrompt prompt;
    {
        InsiemeQuote q;
        q.AggiungiRiga(quota(1, euro(50)));
        prompt->answer(Answer::Yes);
        ASSERT_EQ(posta(q, SorgenteQuote::Calcolate, p), ContabilizzazioneQuote::Esito::Completata)
            << prompt->texts().join(u'|').toStdString();
    }
    InsiemeQuote abbuoni;
    RigaQuota a = quota(1, euro(20));
    // The write-off carries its own date, and the entry must be registered on it: the query below
    // expects 2024-06-10 and not the run's registration date.
    a.DataAbb = QDate(2024, 6, 10);
    a.Causale = u"Riduzione"_s;
    // Names the assessment made by the first run, number 1 in a fresh archive. The reduction is
    // added to it as a new row.
    a.Accertamento = 1;
    abbuoni.AggiungiRiga(a);
    // Clears the texts of the first run, so that position 0 below is the question of this one.
    prompt->clear();
    prompt->answer(Answer::Yes);
    ASSERT_EQ(posta(abbuoni, SorgenteQuote::Foglio, p, true), ContabilizzazioneQuote::Esito::Completata)
        << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(
        prompt->texts().value(0),
        u"Confermi la creazione degli Accertamenti e della PrimaNota relativi agli abbuoni calcolati?"_s);
    EXPECT_EQ(righe(u"SELECT t.DataReg, r.Segno, r.Importo FROM PrimaNotaRighe r JOIN PrimaNotaTesta t ON "
                    u"t.Anno = r.Anno AND t.NumReg = r.NumReg WHERE r.NumReg = 2 ORDER BY r.Riga"_s),
              (QStringList{u"2024-06-10 D -2000"_s, u"2024-06-10 A -2000"_s}));
    // Both rows stand under assessment 1, the reduction as -2000 beside the original 5000, which
    // is not altered.
    EXPECT_EQ(righe(u"SELECT NumReg, Accertato FROM AccertamentiRighe ORDER BY Progressivo"_s),
              (QStringList{u"1 5000"_s, u"1 -2000"_s}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti"_s), 1);
    EXPECT_EQ(righe(u"SELECT NumReg, CodCdC1, Segno, Importo FROM PrimaNotaCdC ORDER BY 1"_s),
              (QStringList{u"1 4 A 5000"_s, u"2 4 A -2000"_s}));
}

// A fee of no subject: the journal's save refuses its customer row.
constexpr int kIgnoto = 0;

// Posting from the register is one transaction for the whole run, and the marks in the register
// come only after its commit. So a row that fails undoes everything, while a mark that fails
// undoes nothing: the entry stays, the message names it and its call stays pending. Of the fees 4,
// 6 and 7 asked about at the end, only 4 counts as posted, since 6 had no amounts and 7 was not in
// the run.
TEST_P(CreaAccertamentiPN, FromTheRegisterAStopLeavesNothingAndAFailedMarkIsNamed) {
    prova::AlboQuote albo;
    // Six fees in the register, the fourth of which refuses to be marked.
    albo.crea(6, 4);
    Globale::Ente().DbAlboPath = albo.percorso();
    for (int n = 1; n <= 5; ++n) soggetto(n, u"Socio "_s + QString::number(n), false, {}, true);
    // The argument is the position of the row to spoil. With 0 no row matches, because n starts
    // from 1, and all five are sound.
    const auto insieme = [&](InsiemeQuote& q, int guasta) {
        for (int n = 1; n <= 5; ++n) q.AggiungiRiga(quota(n == guasta ? kIgnoto : n, euro(50), {}, {}, n));
    };
    UseScriptedPrompt prompt;
    {
        InsiemeQuote q;
        // The third row fails after two sound ones, so the empty tables below prove that the first
        // two were undone and not merely never reached.
        insieme(q, 3);
        prompt->answer(Answer::Yes);
        EXPECT_EQ(posta(q, SorgenteQuote::Albo), ContabilizzazioneQuote::Esito::Interrotta);
        EXPECT_TRUE(messaggio_.startsWith(u"Aggiornamento Prima Nota interrotto!\r\n"_s))
            << messaggio_.toStdString();
        EXPECT_EQ(prompt->shown().back().icon, Icon::Critical);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 0);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti"_s), 0);
        // The queued calls belong to the same transaction as the entries. If they outlived the
        // rollback, fees that were never posted would be marked in the register.
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate"_s), 0);
        EXPECT_TRUE(albo.travasate().isEmpty());
        EXPECT_EQ(q.Conta(), 5);  // the work set stays for another try
    }
    // The whole run commits, then the marks are made; the register refuses fee 4.
    InsiemeQuote q;
    insieme(q, 0);
    q.AggiungiRiga(quota(1, {}, {}, {}, 6));  // nothing to post, marked all the same
    prompt->clear();
    prompt->answer(Answer::Yes);
    // The outcome is still Completata: the accounting is committed, and the refused mark is
    // reported in the message instead.
    ASSERT_EQ(posta(q, SorgenteQuote::Albo), ContabilizzazioneQuote::Esito::Completata)
        << prompt->texts().join(u'|').toStdString();
    // Six rows give five entries, the one without amounts giving none.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 5);
    EXPECT_EQ(righe(u"SELECT DISTINCT Travaso FROM AccertamentiRighe WHERE NumReg = 2"_s),
              QStringList{u"Albo2"_s});
    // The refusal of 4 does not stop the marks after it: 5 and 6 are made as well.
    EXPECT_EQ(albo.travasate(), (QList<int>{1, 2, 3, 5, 6}));
    EXPECT_TRUE(messaggio_.startsWith(u"Prima Nota aggiornata correttamente\r\n"_s))
        << messaggio_.toStdString();
    // The message must let the user find the fee by hand, so it is checked for the member, the
    // register key, the entry's year and number, and the register's own reason.
    EXPECT_TRUE(messaggio_.contains(u"4 - Socio 4 (Albo4)"_s)) << messaggio_.toStdString();
    EXPECT_TRUE(messaggio_.contains(u"Prima Nota 2024/4"_s)) << messaggio_.toStdString();
    EXPECT_TRUE(messaggio_.contains(u"quota bloccata"_s)) << messaggio_.toStdString();
    EXPECT_FALSE(messaggio_.contains(u"(Albo6)"_s)) << messaggio_.toStdString();
    // Fee 4 stays unmarked in the register; the accounting knows it posted.
    EXPECT_EQ(ContabilizzazioneQuote::QuoteAlboContabilizzate({4, 6, 7}), (std::vector<int>{4}));
    // Only the refused mark is still pending. It is in the failed state and tied to entry number
    // 4, from which it can be traced.
    const std::vector<Chiamate::Voce> sospese = Chiamate::InSospeso(c());
    ASSERT_EQ(sospese.size(), 1u);
    EXPECT_EQ(sospese[0].tipo, Chiamate::kAlboQuotaTravasata);
    EXPECT_EQ(sospese[0].stato, Chiamate::Stato::Fallita);
    EXPECT_EQ(sospese[0].doc.numero, 4);
}

// The rows a run from the register stores, compared whole with those it is
// known to store: the entries, the assessments, their open items, the chapter
// totals and the calls of the queue made after the commit.
TEST_P(CreaAccertamentiPN, ARegisterRunStoresTheKnownRows) {
    Globale::Esercizio().GestEC = true;
    prova::AlboQuote albo;
    albo.crea(3);
    Globale::Ente().DbAlboPath = albo.percorso();
    for (int n = 1; n <= 3; ++n) soggetto(n, u"Socio "_s + QString::number(n), false, {}, true);
    InsiemeQuote q;
    q.AggiungiRiga(quota(1, euro(50), euro(20), euro(5), 1));
    // An amount that is not round shows a lost cent: 49.99 is stored as 499900, and chapter 3 must
    // total 500000 + 499900 = 999900.
    q.AggiungiRiga(quota(2, cent(4999), {}, {}, 2));
    q.AggiungiRiga(quota(3, {}, {}, {}, 3));  // nothing to post, marked all the same
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    auto p = parametri();
    p.DataSca = QDate(2024, 3, 31);
    ASSERT_EQ(posta(q, SorgenteQuote::Albo, p), ContabilizzazioneQuote::Esito::Completata)
        << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(albo.travasate(), (QList<int>{1, 2, 3}));
    // Whole rows are read here, so columns that no other test looks at are held to their values
    // too.
    const QStringList scritte = prova::RigheScritte(
        c(), {u"PrimaNotaTesta"_s, u"PrimaNotaRighe"_s, u"PrimaNotaFin"_s, u"PrimaNotaScad"_s,
              u"Accertamenti"_s, u"AccertamentiRighe"_s, u"TotaliCapitolo"_s, u"CodaChiamate"_s});
    // Member 3 appears only among the queued calls, with document number 0 where the others have 1
    // and 2: its fee is marked though no entry was made. The chapter totals are one row per
    // chapter over both assessments, not one per member.
    const QStringList attese{
        u"PrimaNotaTesta: 2024|1|2024-02-01|Quote 2024|-|-|-|-|-|-|-|-|-|-|-|-|0|-|-|-|-|0|-|0|-|-|-|-|-|-|0|-|-|-|0|-|-|-|-|-|0|0|0|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|mario|-|0|-|-|0|-|-"_s,
        u"PrimaNotaTesta: 2024|2|2024-02-01|Quote 2024|-|-|-|-|-|-|-|-|-|-|-|-|0|-|-|-|-|0|-|0|-|-|-|-|-|-|0|-|-|-|0|-|-|-|-|-|0|0|0|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|mario|-|0|-|-|0|-|-"_s,
        u"PrimaNotaRighe: 2024|1|1|3|1|1|1|-|0|-|-|-|-|-|D|750000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|1|2|6|1|2|-|-|1|E|1|2|3|0|A|500000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|1|3|7|1|1|-|-|1|E|1|2|4|0|A|200000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|1|4|8|1|1|-|-|1|E|1|2|5|0|A|50000|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|2|1|3|1|1|2|-|0|-|-|-|-|-|D|499900|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaRighe: 2024|2|2|6|1|2|-|-|1|E|1|2|3|0|A|499900|-|0|-|-|-|-|-|-"_s,
        u"PrimaNotaFin: 2024|1|1|-|-|-|1|500000|1|1|3|1|1|-|-|-|-|2024|1|-|-|-|-|0|-|0"_s,
        u"PrimaNotaFin: 2024|1|2|-|-|-|1|200000|2|1|3|1|1|-|-|-|-|2024|2|-|-|-|-|0|-|0"_s,
        u"PrimaNotaFin: 2024|1|3|-|-|-|1|50000|3|1|3|1|1|-|-|-|-|2024|3|-|-|-|-|0|-|0"_s,
        u"PrimaNotaFin: 2024|2|1|-|-|-|2|499900|1|2|3|1|1|-|-|-|-|2024|4|-|-|-|-|0|-|0"_s,
        u"PrimaNotaScad: 2024|1|1|2024|2024-03-31|700000|D|0|0|-"_s,
        u"PrimaNotaScad: 2024|2|2|2024|2024-03-31|499900|D|0|0|-"_s,
        u"Accertamenti: 2024|1|-|0|2024-02-01|Quote 2024|-|1|0|Delibera 3/2024|-|-|-|-|-|mario|-|2024-03-31|-|-|-|-|0"_s,
        u"Accertamenti: 2024|2|-|0|2024-02-01|Quote 2024|-|2|0|Delibera 3/2024|-|-|-|-|-|mario|-|2024-03-31|-|-|-|-|0"_s,
        u"AccertamentiRighe: 2024|1|1|-|-|-|E|1|2|3|0|-|2024-02-01|-|500000|-|500000|0|0|0|0|0|-|Albo1|-|-|-|-"_s,
        u"AccertamentiRighe: 2024|1|2|-|-|-|E|1|2|4|0|-|2024-02-01|-|200000|-|200000|0|0|0|0|0|-|Albo1|-|-|-|-"_s,
        u"AccertamentiRighe: 2024|1|3|-|-|-|E|1|2|5|0|-|2024-02-01|-|50000|-|50000|0|0|0|0|0|-|Albo1|-|-|-|-"_s,
        u"AccertamentiRighe: 2024|2|4|-|-|-|E|1|2|3|0|-|2024-02-01|-|499900|-|499900|0|0|0|0|0|-|Albo2|-|-|-|-"_s,
        u"TotaliCapitolo: A|2024|E|1|2|3|0|-1|-1|2024-02-01|999900"_s,
        u"TotaliCapitolo: A|2024|E|1|2|4|0|-1|-1|2024-02-01|200000"_s,
        u"TotaliCapitolo: A|2024|E|1|2|5|0|-1|-1|2024-02-01|50000"_s,
        u"CodaChiamate: AlboQuotaTravasata|{\"descrizione\":\"Socio 1\",\"travaso\":\"Albo1\"}|PN|2024|0|1|2|1|-|Albo1|mario"_s,
        u"CodaChiamate: AlboQuotaTravasata|{\"descrizione\":\"Socio 2\",\"travaso\":\"Albo2\"}|PN|2024|0|2|2|1|-|Albo2|mario"_s,
        u"CodaChiamate: AlboQuotaTravasata|{\"descrizione\":\"Socio 3\",\"travaso\":\"Albo3\"}|PN|2024|0|0|2|1|-|Albo3|mario"_s,
    };
    // Joined into one text, so the order of the rows counts and a failure prints the two lists
    // line by line.
    EXPECT_EQ(scritte.join(u'\n').toStdString(), attese.join(u'\n').toStdString());
}

// Running the registry again must not charge a member twice. Members already posted are listed in
// a question: No cancels the run, and Yes posts the others only. The resolution is part of the
// comparison, so the same members can be charged again under a different one.
TEST_P(CreaAccertamentiPN, ASecondRegistryRunForTheYearLeavesOutThePostedMembers) {
    for (int n = 1; n <= 3; ++n) soggetto(n, u"Socio "_s + QString::number(n), false, {}, true);
    UseScriptedPrompt prompt;
    {
        InsiemeQuote q;
        q.AggiungiRiga(quota(1, euro(50)));
        q.AggiungiRiga(quota(2, euro(50)));
        prompt->answer(Answer::Yes);
        ASSERT_EQ(posta(q), ContabilizzazioneQuote::Esito::Completata);
    }
    InsiemeQuote q;
    // The computation knows nothing of earlier postings and offers all three members again;
    // leaving out the first two is the task of the posting.
    q.CalcolaQuote({{}, u"50"_s, false, {}});
    ASSERT_EQ(q.Conta(), 3);
    const QString domanda =
        u"Attenzione, esistono già quote contabilizzate per l'anno: le anagrafiche elencate saranno escluse. "
        u"Continuo?\r\n1 - Socio 1\r\n2 - Socio 2"_s;
    // No: nothing posted.
    prompt->clear();
    // Two answers for two questions: the confirmation, then the refusal to go on without the
    // listed members.
    prompt->answer(Answer::Yes).answer(Answer::No);
    EXPECT_EQ(posta(q), ContabilizzazioneQuote::Esito::Annullata);
    EXPECT_EQ(prompt->texts(), (QStringList{kConfermaPrimaNota, domanda}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 2);
    // Yes: only the member not posted yet; another resolution is another run.
    prompt->clear();
    // The same work set serves again, because the cancelled run left its three rows in place.
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_EQ(posta(q), ContabilizzazioneQuote::Esito::Completata);
    EXPECT_EQ(righe(u"SELECT CliFor FROM Accertamenti ORDER BY NumReg"_s),
              (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    // Computed anew because the completed run emptied the work set.
    q.CalcolaQuote({{}, u"50"_s, false, {}});
    auto p = parametri();
    p.Delibera = u"Delibera 9/2024"_s;
    prompt->clear();
    // A single answer is scripted, as no question about posted members is expected under the new
    // resolution. Three more assessments bring the count to six.
    prompt->answer(Answer::Yes);
    ASSERT_EQ(posta(q, SorgenteQuote::Calcolate, p), ContabilizzazioneQuote::Esito::Completata);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti"_s), 6);
}

// The service's source: each row committed with its mark's call, the mark
// made right after; a refused mark stops the run with the rows before it
// posted and marked.
class CreaAccertamentiPNServizio : public CreaAccertamentiPN {
  protected:
    void SetUp() override {
        // The run must exist before the base fixture starts, and TearDown ends it last for the
        // same reason.
        run_.emplace();
        CreaAccertamentiPN::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the set-up
        // would go on with no database behind it.
        if (IsSkipped()) return;
        installazione_.emplace(peer_);
        installazione_->indirizzi(1);
        Globale::Ente().CodFisc = u"80012345678"_s;
        ASSERT_TRUE(claAbilitazioni().ScriviParametro(u"Vendamo"_s, u"1"_s, u"<IdEnte>E42<EndPoint>1"_s));
        claVendamo v;
        v.IdEnte = u"E42"_s;
        v.WsEndPoint = 1;
        v.WsUser = u"utente"_s;
        v.WsPassword = u"segreta"_s;
        ASSERT_TRUE(v.AggiornaCredenziali());
    }
    void TearDown() override {
        CreaAccertamentiPN::TearDown();
        installazione_.reset();
        ente_.reset();
        run_.reset();
    }
    // Held as optionals so that SetUp and TearDown decide when they start and end. The peer is
    // declared before the installation that is built on it, and so outlives it.
    std::optional<testing_run::RunDiProva> run_;
    prova::PeerVendamo peer_;
    std::optional<prova::InstallazioneVendamo> installazione_;
};

// Here each row is its own transaction, followed at once by its call to the service. Row 3 fails
// to save, so rows 1 and 2 stay posted and marked, while 4 and 5 are not tried although they are
// sound. The second part refuses the mark itself: the entry of member 4 is already committed and
// stays, but the run stops before member 5.
TEST_P(CreaAccertamentiPNServizio, EachRowIsCommittedThenMarkedAndAStopKeepsTheRowsBefore) {
    for (int n = 1; n <= 5; ++n) soggetto(n, u"Socio "_s + QString::number(n), false, {}, true);
    // The registered call, watched: at each call no transaction is open and its
    // row's entry is stored.
    std::vector<std::pair<int, qint64>> allaChiamata;  // open transactions, entries stored
    Chiamate::TipoChiamata tipo = *Chiamate::Tipo(Chiamate::kVendamoQuotaContabilizzata);
    // The real function is copied before being replaced and captured by value. Called through
    // tipo, the watcher would call itself without end.
    const auto vera = tipo.esegui;
    tipo.esegui = [&, vera](db::Connection& cn, const Chiamate::Riga& r) {
        allaChiamata.emplace_back(cn.transactionDepth(), conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s));
        return vera(cn, r);
    };
    Chiamate::RegistraTipo(tipo);
    peer_.imposta("POST /quotes/accounting", 200, R"({"Data":true})");
    InsiemeQuote q;
    for (int n = 1; n <= 5; ++n) {
        RigaQuota r = quota(n == 3 ? kIgnoto : n, euro(50));
        // The service's key is carried by the row itself, with IDs 41 to 45 for rows 1 to 5, so
        // each request can be matched to its row.
        r.Travaso = u"VendmQ<Tipo>1</Tipo><ID>"_s + QString::number(40 + n) + u"</ID>"_s;
        q.AggiungiRiga(r);
    }
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    EXPECT_EQ(posta(q, SorgenteQuote::Vendamo), ContabilizzazioneQuote::Esito::Interrotta);
    EXPECT_TRUE(messaggio_.startsWith(u"Aggiornamento Prima Nota interrotto!\r\n"_s))
        << messaggio_.toStdString();
    EXPECT_EQ(righe(u"SELECT CliFor FROM Accertamenti ORDER BY NumReg"_s), (QStringList{u"1"_s, u"2"_s}));
    const auto richieste = peer_.richieste();
    std::vector<std::string> corpi;
    for (const auto& r : richieste)
        if (r.path == "/api/quotes/accounting") corpi.push_back(r.body);
    // Two requests, for 41 and 42 in that order: the failed row is not announced to the service.
    ASSERT_EQ(corpi.size(), 2u);
    EXPECT_NE(corpi[0].find("41"), std::string::npos) << corpi[0];
    EXPECT_NE(corpi[1].find("42"), std::string::npos) << corpi[1];
    // A depth of 0 shows that the row was committed before its call. The counts 1 and 2 show that
    // the calls alternate with the entries and are not gathered at the end.
    EXPECT_EQ(allaChiamata, (std::vector<std::pair<int, qint64>>{{0, 1}, {0, 2}}));
    // The rows posted leave the work set: a new run starts from the one that failed.
    ASSERT_EQ(q.Conta(), 3);
    // The failed row is now the first of the three left, at 50 each, hence the total of 150.
    EXPECT_EQ(q.Righe().front().CliFor, kIgnoto);
    EXPECT_EQ(q.Totale(), euro(150));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate WHERE Stato <> 2"_s), 0);
    EXPECT_EQ(righe(u"SELECT DISTINCT Travaso FROM AccertamentiRighe WHERE NumReg = 1"_s),
              QStringList{u"VendmQ<Tipo>1</Tipo><ID>41</ID>"_s});

    // A mark the service refuses: that row stays posted with its call failed, the run stops.
    InsiemeQuote altre;
    for (int n = 4; n <= 5; ++n) {
        RigaQuota r = quota(n, euro(50));
        r.Travaso = u"VendmQ<Tipo>1</Tipo><ID>"_s + QString::number(40 + n) + u"</ID>"_s;
        altre.AggiungiRiga(r);
    }
    // From here the service answers with a refusal, so the rows save properly and only their marks
    // can fail.
    peer_.imposta("POST /quotes/accounting", 400, R"({"Message":"quota chiusa"})");
    prompt->clear();
    prompt->answer(Answer::Yes);
    EXPECT_EQ(posta(altre, SorgenteQuote::Vendamo), ContabilizzazioneQuote::Esito::Interrotta);
    EXPECT_TRUE(messaggio_.startsWith(
        u"Attenzione, si è verificato un errore durante l'aggiornamento delle quote su Vendamo!"_s))
        << messaggio_.toStdString();
    EXPECT_EQ(righe(u"SELECT CliFor FROM Accertamenti ORDER BY NumReg"_s),
              (QStringList{u"1"_s, u"2"_s, u"4"_s}));
    EXPECT_EQ(Chiamate::InSospeso(c()).size(), 1u);
    // Row 4 has left the work set although its mark failed. Its entry exists, and keeping the row
    // would post it a second time on the next run.
    EXPECT_EQ(altre.Conta(), 1);
}

// Every test of the suite runs on both kinds of database, and the kind's name ends up in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Tipi, CreaAccertamentiPN, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
// The derived fixture is a suite of its own for GoogleTest and does not inherit the instantiation
// above.
INSTANTIATE_TEST_SUITE_P(Tipi, CreaAccertamentiPNServizio, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
