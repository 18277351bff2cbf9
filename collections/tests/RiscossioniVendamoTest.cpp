// The payments and write-offs of the member-register web service on loopback
// read into TmpAccRiscVD, matched with the assessment rows of their fees, and
// posted: the marks of the service made only after the posting's commit, and a
// payment posted once whatever the service answered to its mark.

#include "body/claEnte.h"
#include "collections/ElaboraRiscossioni.h"
#include "collections/RiscossioniVendamo.h"
#include "collections/tests/RiscossioniProva.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Servizi.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "parties/claVendamo.h"
#include "parties/tests/PeerVendamo.h"
#include "shell/claAbilitazioni.h"

#include <string>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// The member behind every fee served by the fixture. Its fiscal code is the one SetUp writes on
// customer 1, which is how a payment can lead back to a payer in the registry.
const char* kRossi =
    R"({"Data":{"RegistryId":101,"RegistryCategory":"Professionisti","PersonalData":{"PhysicalPerson":)"
    R"({"GeneralData":{"LastName":"Rossi","Name":"Mario","FiscalCode":"RSSMRA80A01H501U"}}}}})";

// A payment (or write-off) of the service: id, date, method, amount and its shares (fee id, kind, amount).
struct Quota {
    // The fee id: it has to equal the number in the Travaso of an assessment row for the share to
    // find that row.
    int id;
    const char* tipo;
    // Whole euros, written to the JSON as they are: 50 is read back as 50.00.
    int importo;
};
// The abbuono flag changes only the name and value of the date: ReductionDate 2024-05-20 instead
// of PaymentDate 2024-04-02. AccountingDate is written in both cases. The texts are not escaped,
// so they must contain no quotes or backslashes.
std::string pagamentoVendamo(int id, const char* metodo, int totale, std::initializer_list<Quota> quote,
                             bool abbuono = false) {
    std::string q;
    for (const Quota& x : quote)
        q += std::string(q.empty() ? "" : ",") + R"({"Id":)" + std::to_string(x.id) +
             R"(,"PaymentContribution":")" + x.tipo + R"(","Amount":)" + std::to_string(x.importo) + "}";
    return std::string(R"({"Id":)") + std::to_string(id) +
           (abbuono ? R"(,"ReductionDate":"2024-05-20")" : R"(,"PaymentDate":"2024-04-02")") +
           R"(,"AccountingDate":"2024-04-03","PaymentMethod":")" + metodo +
           R"(","Description":"Quote Rossi","TotalAmount":)" + std::to_string(totale) +
           R"(,"SharedItems":[)" + q + "]}";
}
// Pages is always 1, so all the items must fit in this one answer. For write-offs the list is
// named Reductions, so abbuoni here has to agree with the abbuono flag given to the items.
std::string pagina(const std::vector<std::string>& voci, bool abbuoni = false) {
    std::string s;
    for (const std::string& v : voci) s += (s.empty() ? "" : ",") + v;
    return std::string(R"({"Data":{"Pages":1,"Items":{")") + (abbuoni ? "Reductions" : "Payments") +
           R"(":[)" + s + "]}}}";
}

class RiscossioniVendamo : public prova::RiscossioniProva {
  protected:
    void SetUp() override {
        // Opened before the base SetUp, which already writes AnnoCorrente into Globale::Run(), and
        // closed last in TearDown.
        run_.emplace();
        RiscossioniProva::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the code
        // below would use c() with no ente_ behind it.
        if (IsSkipped()) return;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        installazione_.emplace(peer_);
        // The same number 1 comes back as EndPoint in the parameter and as WsEndPoint in the
        // credentials; the three have to agree for the client to reach the peer.
        installazione_->indirizzi(1);
        Globale::Ente().CodFisc = u"80012345678"_s;
        ASSERT_TRUE(claAbilitazioni().ScriviParametro(u"Vendamo"_s, u"1"_s, u"<IdEnte>E42<EndPoint>1"_s));
        // Saves the credentials for later: leggi() builds its own claVendamo and sets nothing on
        // it, so it depends on what is stored here.
        claVendamo v;
        v.IdEnte = u"E42"_s;
        v.WsEndPoint = 1;
        v.WsUser = u"utente"_s;
        v.WsPassword = u"segreta"_s;
        ASSERT_TRUE(v.AggiornaCredenziali());
        // Comes before any posting, since the tests expect a request to the service for each
        // payment they post.
        Riscossioni::RegistraMarcheVendamo();
        c().exec(u"UPDATE CliFor SET CodFisc = 'RSSMRA80A01H501U' WHERE Codice = 1"_s);
        peer_.imposta("GET /registries/101", 200, kRossi);
        // Fees 11 and 12 are instalments, while 13 below is a late-payment fee under a different
        // JSON key. An assessment for 13 therefore needs tipo 2 in accertamentoDellaQuota().
        for (int id : {11, 12})
            peer_.imposta("GET /quotes/" + std::to_string(id), 200,
                          R"({"Data":{"QuoteInstalment":{"Id":)" + std::to_string(id) +
                              R"(,"PaymentContribution":"Contributo annuale","RegistryId":101}}})");
        peer_.imposta("GET /quotes/13", 200,
                      R"({"Data":{"LatePayment":{"Id":13,"PaymentContribution":"Contributo di mora",)"
                      R"("RegistryId":101}}})");
        // The default answer accepts every mark; a test that wants a refusal sets this path again.
        peer_.imposta("POST /payments/accounting", 200, R"({"Data":true})");
        // What the posting needs: the orders' services, the cash account and the revenue chapter.
        ordini_ =
            std::make_unique<Servizi::InUso<ServiziOrdini>>(std::make_shared<ServiziOrdiniRegistrati>());
        // Account 1.1.1 becomes the cash account; scegliTutto() names it as the one that receives
        // the money.
        c().exec(u"UPDATE PianoDeiContiEP SET FlCassa = 1 WHERE Mastro = 1"_s);
        // The revenue account points to E/3/1/1/0, the same chapter accertamento() writes on its
        // rows. The chapter and its 2024 budget follow, so the three inserts must keep the same
        // key.
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, Tipo, Titolo, "
            u"Categoria, "
            u"Capitolo, Voce, FlMovFin) VALUES (7, 1, 1, 'Ricavi quote', 'R', 'E', 3, 1, 1, 0, 1)"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('E', 3, 1, 1, 0, 'Quote', 'A')"_s);
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2024, 'E', 3, 1, 1, 0, ?, ?)"_s,
            {QVariant::fromValue(eur(10000)), QVariant::fromValue(eur(10000))});
    }
    void TearDown() override {
        // The services and the peer's installation go before the base class drops the database,
        // and run_ goes after it, the reverse of SetUp. After a skip these members are empty and
        // resetting them does nothing.
        ordini_.reset();
        installazione_.reset();
        RiscossioniProva::TearDown();
        run_.reset();
    }
    // An assessment of payer 1 whose rows the fee import wrote for fee `quota`.
    void accertamentoDellaQuota(int numReg, int quota, std::initializer_list<std::pair<qint64, qint64>> righe,
                                int tipo = 1) {
        // Writes the rows with a generic Travaso, which the update at the end replaces with the
        // fee's reference.
        accertamento(numReg, 1, righe);
        // The entry that recorded each row (described "Acc.").
        int progressivo = 0;
        for (const auto& [registrato, riscosso] : righe) {
            // Counts on across calls, so every entry gets its own number. After the setup pn_ is
            // the highest number used, and a test can find the entries posted later with NumReg >
            // pn_.
            ++pn_;
            // Has to follow the numbering of accertamento(), which also starts at 1 in list order,
            // because the PrimaNotaFin row below finds the assessment row by it.
            ++progressivo;
            c().exec(
                u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2024, ?, ?, 'Acc.')"_s,
                {pn_, QDate(2024, 3, 1)});
            c().exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
                u"CliFor) "
                u"VALUES (2024, ?, 1, 2, 1, 1, 'D', ?, 1)"_s,
                {pn_, QVariant::fromValue(eur(registrato))});
            // The credit on the revenue account equals the debit on the payer's account, so each
            // entry balances.
            c().exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) "
                u"VALUES (2024, ?, 2, 7, 1, 1, 'A', ?)"_s,
                {pn_, QVariant::fromValue(eur(registrato))});
            c().exec(
                u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Accertamento, CliFor, AnnoA, ProgressivoA, "
                u"Importo) "
                u"VALUES (2024, ?, 1, ?, 1, 2024, ?, ?)"_s,
                {pn_, numReg, progressivo, QVariant::fromValue(eur(registrato))});
        }
        // All rows of the assessment get the same reference, which is what lets one share be split
        // among them. Fee 13 with tipo 2 gives VendmQ<ID>13<Tipo>2.
        c().exec(u"UPDATE AccertamentiRighe SET Accertato = Registrato, Travaso = ? WHERE NumReg = ?"_s,
                 {u"VendmQ<ID>"_s + QString::number(quota) + u"<Tipo>"_s + QString::number(tipo), numReg});
    }
    // Gives the number of work-table rows written, not of payments, or no value when the reading
    // fails. A new reading replaces the rows of the previous one.
    std::optional<int> leggi(const Riscossioni::FiltriVendamo& f = {}) {
        claVendamo v;
        return Riscossioni::CalcolaRiscossioniVendamo(c(), v, 2024, f);
    }
    // The rows of the work table: "ID/IdDettaglio NumReg.Progressivo DaRiscuotere Riscosso [note]".
    QStringList righe() {
        QStringList out;
        db::Query q = c().query(
            u"SELECT ID, IdDettaglio, NumReg, Progressivo, Incassato, DaRiscuotere, Riscosso, Nota, "
            u"FlAbbuono "
            u"FROM TmpAccRiscVD ORDER BY ID, IdDettaglio, Progressivo"_s);
        // A NULL amount prints as "-", so an amount not yet set can be told from 0.00.
        const auto imp = [&](const char* k) {
            return q.isNull(QString::fromLatin1(k)) ? u"-"_s : q.amount(QString::fromLatin1(k)).toPlain();
        };
        // Three amounts are printed: Incassato, DaRiscuotere and Riscosso. In "501/1 10.1 50.00
        // 15.00 -" the share is 50.00, 15.00 of it falls on row 10.1 and Riscosso is still unset.
        // A share with no assessment shows only the dot.
        while (q.next())
            out << QStringLiteral("%1/%2 %3.%4 %5 %6 %7%8%9")
                       .arg(q.text(u"ID"_s), q.text(u"IdDettaglio"_s), q.text(u"NumReg"_s),
                            q.text(u"Progressivo"_s))
                       .arg(imp("Incassato"), imp("DaRiscuotere"), imp("Riscosso"))
                       .arg(q.value(u"FlAbbuono"_s).toBool() ? u" abbuono"_s : QString())
                       .arg(q.text(u"Nota"_s).isEmpty() ? QString() : u" ["_s + q.text(u"Nota"_s) + u"]"_s);
        return out;
    }
    // Every row chosen for posting, on the payer's account, for its assigned or written-off amount.
    Riscossioni::DatiContabilizzazione scegliTutto(bool abbuoni = false) {
        // For payments Riscosso is still NULL after the reading and is filled from DaRiscuotere.
        // For write-offs it already holds the amount to write off, while DaRiscuotere holds what
        // the row has open, so copying it would write off the whole row.
        c().exec(abbuoni
                     ? u"UPDATE TmpAccRiscVD SET FlContabilizza = 1, Mastro = 2, Conto = 1, Partita = 1"_s
                     : u"UPDATE TmpAccRiscVD SET FlContabilizza = 1, Riscosso = DaRiscuotere, Mastro = 2, "
                       u"Conto = 1, Partita = 1, DescrizioneR = 'Quota'"_s);
        Riscossioni::DatiContabilizzazione d;
        d.modo = 14;
        d.Abbuoni = abbuoni;
        // Differs from every date in the service's answers, so a test can tell whether this date
        // or the service's was used. Tests that want the service's date clear it.
        d.DataRisc = QDate(2024, 4, 10);
        d.Serie = 1;
        d.Mastro = d.Conto = d.Partita = 1;
        // Summed after the update above. A test that changes a row's Riscosso afterwards has to
        // correct this total too.
        d.Riscosso = c().scalarAmount(u"SELECT SUM(Riscosso) FROM TmpAccRiscVD"_s);
        return d;
    }
    std::vector<std::string> marche() const {
        std::vector<std::string> v;
        // Keeps the order in which the peer received the requests. The recorded path carries the
        // /api prefix, which the paths given to imposta() leave out.
        for (const auto& r : peer_.richieste())
            if (r.path == "/api/payments/accounting") v.push_back(r.body);
        return v;
    }
    qint64 conta(const QString& sql) { return c().scalarInt(sql); }
    int pn_ = 0;

    std::optional<testing_run::RunDiProva> run_;
    prova::PeerVendamo peer_;
    std::optional<prova::InstallazioneVendamo> installazione_;
    std::unique_ptr<Servizi::InUso<ServiziOrdini>> ordini_;
    UsaControlloTransazioni controlloTransazioni_;
};

TEST_P(RiscossioniVendamo, SharesAreSplitOnTheRowsOfTheirFee) {
    accertamentoDellaQuota(10, 11, {{30, 0}, {70, 0}});  // one fee, two rows: 50 -> 15 + 35
    accertamentoDellaQuota(20, 12, {{100, 0}});          // annual fee
    accertamentoDellaQuota(21, 13, {{10, 0}}, 2);        // late-payment fee
    peer_.imposta(
        "GET /payments", 200,
        pagina({pagamentoVendamo(501, "MAV", 50, {{11, "Contributo annuale", 50}}),
                pagamentoVendamo(502, "BONIFICO BANCARIO", 110,
                                 {{12, "Contributo annuale", 100}, {13, "Contributo di mora", 10}}),
                // a fee the import never wrote: its share alone, the next share still read
                pagamentoVendamo(503, "MAV", 25,
                                 {{14, "Contributo annuale", 5}, {11, "Contributo annuale", 20}})}));
    // The service knows fee 14 but no assessment refers to it, so the share fails on the missing
    // assessment and not on the service's answer.
    peer_.imposta(
        "GET /quotes/14", 200,
        R"({"Data":{"QuoteInstalment":{"Id":14,"PaymentContribution":"Contributo annuale","RegistryId":101}}})");
    // Two rows for 501, two for 502, one for the unmatched share of 503 and two for its other
    // share: 7. That last share of 20 is split 30 to 70 again, into 6 and 14.
    ASSERT_EQ(leggi(), 7) << prompt_->texts().join(u'\n').toStdString();
    const QString nonTrovato =
        u"Rossi Mario - Professionisti - Accertamento non trovato!\r\nImporto=€ 5,00\r\nID=503"
        u"\r\n\r\n"_s;
    EXPECT_EQ(righe(), (QStringList{u"501/1 10.1 50.00 15.00 -"_s, u"501/1 10.2 50.00 35.00 -"_s,
                                    u"502/1 20.1 100.00 100.00 -"_s, u"502/2 21.1 10.00 10.00 -"_s,
                                    u"503/1 . 5.00 5.00 - ["_s + nonTrovato + u"]"_s,
                                    u"503/2 10.1 20.00 6.00 -"_s, u"503/2 10.2 20.00 14.00 -"_s}));
    // The credit date of the payment, its payment date; the payer of a share with no row.
    EXPECT_EQ(c().scalar(u"SELECT DataVers FROM TmpAccRiscVD WHERE ID = 501 AND Progressivo = 1"_s).toDate(),
              QDate(2024, 4, 3));
    EXPECT_EQ(c().scalar(u"SELECT DataPag FROM TmpAccRiscVD WHERE ID = 501 AND Progressivo = 1"_s).toDate(),
              QDate(2024, 4, 2));
    // The row has no assessment to take a customer from, so the payer must come from the member's
    // data.
    EXPECT_EQ(conta(u"SELECT CliFor FROM TmpAccRiscVD WHERE ID = 503 AND IdDettaglio = 1"_s), 1);

    // "mav" only: the transfer is skipped.
    Riscossioni::FiltriVendamo mav;
    mav.Metodo = 4;
    // The two rows of 502 drop out, leaving 5 of 7.
    ASSERT_EQ(leggi(mav), 5);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TmpAccRiscVD WHERE ID = 502"_s), 0);
}

TEST_P(RiscossioniVendamo, AnAnswerThatIsNotJsonGivesTheClientsMessageAndNoRows) {
    peer_.imposta("GET /payments", 200, "<html>guasto</html>");
    // False only for an optional without a value: a reading that succeeded with zero rows would
    // fail this check.
    EXPECT_FALSE(leggi());
    EXPECT_FALSE(prompt_->texts().isEmpty());
    // Compares whole messages, so it rules out an empty message among those shown.
    EXPECT_FALSE(prompt_->texts().contains(QString())) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TmpAccRiscVD"_s), 0);
    // A payment whose member is refused: the client's message, the reading stopped.
    accertamentoDellaQuota(10, 11, {{50, 0}});
    peer_.imposta("GET /payments", 200,
                  pagina({pagamentoVendamo(501, "MAV", 50, {{11, "Contributo annuale", 50}})}));
    // Replaces the answer set in SetUp. Payment and assessment are both in order, so only the
    // member's data can stop this reading.
    peer_.imposta("GET /registries/101", 500, R"({"Message":"guasto"})");
    EXPECT_FALSE(leggi());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TmpAccRiscVD"_s), 0);
}

TEST_P(RiscossioniVendamo, PaymentsArePostedOnceAndMarkedAfterTheCommit) {
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (3, 'Altro Mario', 'VRDLCU80A01H501X')"_s);
    accertamentoDellaQuota(10, 11, {{50, 0}});
    accertamentoDellaQuota(20, 12, {{100, 0}});
    peer_.imposta("GET /payments", 200,
                  pagina({pagamentoVendamo(501, "MAV", 50, {{11, "Contributo annuale", 50}}),
                          pagamentoVendamo(502, "MAV", 100, {{12, "Contributo annuale", 100}})}));
    ASSERT_EQ(leggi(), 2);

    // The second payment is collected beyond what its row holds: the save
    // refuses the run, nothing is posted and the service hears nothing.
    Riscossioni::DatiContabilizzazione d = scegliTutto();
    // Row 20.1 holds 100, so 130 is 30 too much.
    c().exec(u"UPDATE TmpAccRiscVD SET Riscosso = ? WHERE ID = 502"_s, {QVariant::fromValue(eur(130))});
    // 50 + 130, so the total still agrees with the rows and the excess on the row is what remains
    // to be refused.
    d.Riscosso = eur(180);
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), d));
    EXPECT_TRUE(marche().empty());
    // Not even a queued call may remain, or the service could be told later of a payment that was
    // never posted.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate"_s), 0);
    // Leaves out the entries written by the fixture, all described 'Acc.'. Payment 501 was valid,
    // yet it is not posted either: the run is posted whole or not at all.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Descrizione <> 'Acc.'"_s), 0);

    // Posted: one entry on the credit date, its orders carry the references,
    // each payment marked once, and only after the commit.
    d = scegliTutto();
    // With no date given, the credit date of each payment is used, which adds a question and so
    // needs a second Yes below.
    d.DataRisc = {};
    // Drops the messages of the refused run, so that first() below is the first question of this
    // one.
    prompt_->clear();
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    Riscossioni::EsitoElaborazione esito;
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), d, &esito))
        << prompt_->texts().join(u'\n').toStdString();
    EXPECT_EQ(
        prompt_->texts().first(),
        u"I movimenti saranno registrati con la data di accredito contenuta nel flusso dati; confermi?"_s);
    EXPECT_EQ(c().scalar(u"SELECT DataReg FROM PrimaNotaTesta WHERE Descrizione <> 'Acc.'"_s).toDate(),
              QDate(2024, 4, 3));
    // The order row carries the payment's id after VendmP, while the assessment rows carry the
    // fee's id after VendmQ.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe WHERE Travaso = 'VendmP<ID>501'"_s), 1);
    const std::vector<std::string> m = marche();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NE(m[0].find("\"Id\":501"), std::string::npos) << m[0];
    EXPECT_NE(m[0].find("\"TipoPagamento\":\"Pagamento\""), std::string::npos) << m[0];
    // The calls stay in the queue table after the service has accepted them, both with state 2.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate WHERE Stato = 2"_s), 2);

    // Read again: both are known as posted, with their order.
    ASSERT_EQ(leggi(), 2);
    EXPECT_TRUE(righe().first().endsWith(u"[Incasso già contabilizzato!\r\nID=501\r\nReversale 1\r\n\r\n]"_s))
        << righe().first().toStdString();
}

TEST_P(RiscossioniVendamo, ARefusedMarkIsToldAndThePaymentIsNotPostedAgain) {
    accertamentoDellaQuota(10, 11, {{50, 0}});
    peer_.imposta("GET /payments", 200,
                  pagina({pagamentoVendamo(501, "MAV", 50, {{11, "Contributo annuale", 50}})}));
    // Refuses the mark while GET /payments goes on listing the payment, as it would for one never
    // marked.
    peer_.imposta("POST /payments/accounting", 500, R"({"Message":"non disponibile"})");
    ASSERT_EQ(leggi(), 1);
    Riscossioni::DatiContabilizzazione d = scegliTutto();
    prompt_->answer(Answer::Yes);
    Riscossioni::EsitoElaborazione esito;
    // The posting still succeeds: the mark is sent after the commit, so its refusal cannot undo
    // the entry. The failure is reported in esito and kept on the pending call.
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), d, &esito));
    EXPECT_TRUE(esito.messaggi.contains(u"VendmP<ID>501"_s)) << esito.messaggi.toStdString();
    const std::vector<Chiamate::Voce> sospese = Chiamate::InSospeso(c());
    ASSERT_EQ(sospese.size(), 1u);
    EXPECT_TRUE(sospese.front().errore.contains(u"VendmP<ID>501"_s)) << sospese.front().errore.toStdString();
    // The payment is recognised from what was posted locally, without relying on the mark the
    // service refused.
    ASSERT_EQ(leggi(), 1);
    EXPECT_TRUE(righe().first().contains(u"Incasso già contabilizzato!"_s));
}

TEST_P(RiscossioniVendamo, AWriteOffReducesTheAssessmentOnItsDateAndIsMarkedAsAReduction) {
    accertamentoDellaQuota(10, 11, {{80, 0}});
    // Write-offs are read from the same path as payments; both flags are set so that the date and
    // the list name are those of reductions.
    peer_.imposta("GET /payments", 200,
                  pagina({pagamentoVendamo(601, "MAV", 20, {{11, "Contributo annuale", 20}}, true)}, true));
    Riscossioni::FiltriVendamo f;
    f.Abbuoni = true;
    ASSERT_EQ(leggi(f), 1);
    // Of the row's 80.00, 20.00 is to be written off, and Riscosso is already filled by the
    // reading.
    EXPECT_EQ(righe(), QStringList{u"601/1 10.1 20.00 80.00 20.00 abbuono"_s});
    // No credit date is kept, although the JSON carries an AccountingDate; the entry below takes
    // the ReductionDate instead.
    EXPECT_TRUE(c().scalar(u"SELECT DataVers FROM TmpAccRiscVD"_s).isNull());

    Riscossioni::DatiContabilizzazione d = scegliTutto(true);
    d.DataRisc = {};
    d.Serie = 0;
    d.Partita = 0;
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), d)) << prompt_->texts().join(u'\n').toStdString();
    EXPECT_EQ(c().scalar(u"SELECT DataReg FROM PrimaNotaTesta WHERE Descrizione <> 'Acc.'"_s).toDate(),
              QDate(2024, 5, 20));
    // Debits count as plus and credits as minus over the entries numbered after the fixture's, so
    // a zero sum means that what was posted balances.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(CASE WHEN Segno = 'D' THEN Importo ELSE -Importo END) "
                               u"FROM PrimaNotaRighe WHERE NumReg > ?"_s,
                               {pn_}),
              Amount());
    // No money comes in with a write-off, so no collection order is issued.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 0);
    // The assessment row holds 20.00 less.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Registrato) FROM AccertamentiRighe WHERE NumReg = 10"_s),
              eur(60));
    const std::vector<std::string> m = marche();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NE(m[0].find("\"Id\":601"), std::string::npos) << m[0];
    EXPECT_NE(m[0].find("\"TipoPagamento\":\"Riduzione\""), std::string::npos) << m[0];
}

// Runs each test once per database kind; the check at the start of the base SetUp can skip a kind.
INSTANTIATE_TEST_SUITE_P(Kinds, RiscossioniVendamo, SORVANE_BOTH_KINDS, KindName());

}  // namespace
