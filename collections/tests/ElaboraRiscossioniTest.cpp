// The posting of chosen collection rows through the real journal save: one
// entry per payer run with its collection order, the run's checks, and a refused
// entry leaving nothing of the run behind.

#include "body/claEsercizio.h"
#include "collections/ElaboraRiscossioni.h"
#include "collections/RiscossioneRapida.h"
#include "collections/tests/RiscossioniProva.h"
#include "common/report/LavoroStampa.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Servizi.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/TestoStampa.h"
#include "fees/InteressiQuote.h"
#include "orders/ServiziOrdiniRegistrati.h"

#include <QApplication>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// A print lays its text out with the fonts of a running application.
void applicazione() {
    static int argc = 1;
    static char nome[] = "sorvane_collections";
    static char* argv[] = {nome, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

class ElaboraRiscossioni : public prova::RiscossioniProva {
  protected:
    void SetUp() override {
        RiscossioniProva::SetUp();
        if (IsSkipped()) return;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        ordini_ =
            std::make_unique<Servizi::InUso<ServiziOrdini>>(std::make_shared<ServiziOrdiniRegistrati>());
        c().exec(u"UPDATE PianoDeiContiEP SET FlCassa = 1 WHERE Mastro = 1"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('E', 3, 1, 1, 0, 'Quote', 'A')"_s);
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2024, 'E', 3, 1, 1, 0, ?, ?)"_s,
            {QVariant::fromValue(eur(10000)), QVariant::fromValue(eur(10000))});
    }
    void TearDown() override {
        Globale::Esercizio().GestEC = false;
        RiscossioniProva::TearDown();
    }
    // The open rows read as mode 8 reads them; the rows named chosen with their
    // amount, payer account and text.
    struct Scelta {
        int numReg;
        qint64 riscosso;
        int partita;
        QString descrizione;
    };
    void scegli(std::initializer_list<Scelta> scelte) {
        Riscossioni::CalcolaRiscossioniAccertamenti(c(), 2024, {});
        for (const Scelta& s : scelte)
            c().exec(
                u"UPDATE TmpAccRisc SET FlContabilizza = 1, Riscosso = ?, Mastro = 2, Conto = 1, Partita = "
                u"?, "
                u"DescrizioneR = ? WHERE NumReg = ?"_s,
                {QVariant::fromValue(eur(s.riscosso)), s.partita, s.descrizione, s.numReg});
    }
    Riscossioni::DatiContabilizzazione dati(qint64 totale) {
        Riscossioni::DatiContabilizzazione d;
        d.modo = 8;
        d.DataRisc = QDate(2024, 4, 10);
        d.Serie = 1;
        d.Mastro = d.Conto = d.Partita = 1;
        d.Riscosso = eur(totale);
        return d;
    }
    qint64 conta(const QString& sql) { return c().scalarInt(sql); }
    QString righe() {
        QStringList out;
        db::Query q = c().query(
            u"SELECT Mastro, Conto, Partita, Segno, Importo, CliFor FROM PrimaNotaRighe WHERE NumReg > 2 ORDER BY Riga"_s);
        while (q.next())
            out << QStringLiteral("%1.%2.%3 %4 %5 %6")
                       .arg(q.toInt(u"Mastro"_s))
                       .arg(q.toInt(u"Conto"_s))
                       .arg(q.toInt(u"Partita"_s))
                       .arg(q.text(u"Segno"_s), q.amount(u"Importo"_s).toPlain())
                       .arg(q.toInt(u"CliFor"_s));
        return out.join(u" | "_s);
    }

    std::unique_ptr<Servizi::InUso<ServiziOrdini>> ordini_;
    UsaControlloTransazioni controlloTransazioni_;
};

TEST_P(ElaboraRiscossioni, OnePayerWithTwoAccountsMakesOneEntryAndOneCollectionOrder) {
    accertamento(10, 1, {{100, 0}});
    accertamento(11, 1, {{100, 0}});
    accertamento(12, 2, {{50, 0}});  // not chosen
    registrazione(1, 10, 1, 1, 1);
    registrazione(2, 11, 1, 1, 2);
    // The fee of assessment 10 opened the member's item 2024 (a fee year).
    Globale::Esercizio().GestEC = true;
    c().exec(
        u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno) "
        u"VALUES (2024, 1, 1, 2024, ?, ?, 'D')"_s,
        {QDate(2024, 3, 31), QVariant::fromValue(eur(100))});
    c().exec(u"UPDATE AccertamentiRighe SET Accertato = Registrato"_s);
    scegli({{10, 70, 1, u"Prima quota"_s}, {11, 60, 2, u"Seconda quota"_s}});
    prompt_->answer(Answer::Yes);
    Riscossioni::EsitoElaborazione esito;
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), dati(130), &esito))
        << prompt_->texts().join(u'\n').toStdString();
    EXPECT_EQ(prompt_->texts(), QStringList{u"Confermi la generazione delle scritture contabili?"_s});

    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg > 2"_s), 1);
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PrimaNotaTesta WHERE NumReg > 2"_s).toString(),
              u"Seconda quota"_s);
    EXPECT_EQ(righe(), u"1.1.1 D 130.00 0 | 2.1.1 A 70.00 1 | 2.1.2 A 60.00 1"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe"_s), 2);
    // The payments close the items their fees opened; without one, the assessment's number.
    QStringList partite;
    db::Query q =
        c().query(u"SELECT Partita, Segno, Importo FROM PrimaNotaScad WHERE NumReg > 2 ORDER BY Partita"_s);
    while (q.next())
        partite << q.text(u"Partita"_s) + u' ' + q.text(u"Segno"_s) + u' ' + q.amount(u"Importo"_s).toPlain();
    EXPECT_EQ(partite, (QStringList{u"11 A 60.00"_s, u"2024 A 70.00"_s}));
    EXPECT_EQ(esito.primaReversale, 1);
    EXPECT_EQ(esito.ultimaReversale, 1);

    // Asked after the commit: the print of the order, the golden lines of the
    // orders' family.
    std::optional<LavoroStampa> lavoro;
    prompt_->clear();
    prompt_->answer(Answer::Ok).answer(Answer::Yes);  // the journal's messages, then the print
    Riscossioni::DopoElaborazione(dati(130), esito, [&](const LavoroStampa& l, bool) { lavoro = l; });
    EXPECT_TRUE(prompt_->texts().first().startsWith(u"Registrazione nr.3"_s))
        << prompt_->texts().first().toStdString();
    EXPECT_EQ(prompt_->last(), u"Vuoi stampare le reversali generate?"_s);
    ASSERT_TRUE(lavoro);
    applicazione();
    QString motivo;
    const std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(*lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*r, u"collections/tests/attesi/ReversaleRiscossione.txt"_s);

    // The assessment rows are collected.
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM AccertamentiRighe WHERE NumReg = 10"_s), eur(70));
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM AccertamentiRighe WHERE NumReg = 11"_s), eur(60));
}

TEST_P(ElaboraRiscossioni, ChecksStopTheRunBeforeAnythingIsWritten) {
    accertamento(10, 1, {{100, 0}});
    struct Caso {
        const char* nome;
        std::function<void(Riscossioni::DatiContabilizzazione&)> cambia;
        QString testo;
    };
    const std::vector<Caso> casi{
        {"row check", [](auto& d) { d.UltimoControllo = u"x"_s; },
         u"Attenzione, occorre inserire tutti i dati mancanti prima di procedere con la contabilizzazione!"_s},
        {"nothing", [](auto& d) { d.Riscosso = Amount(); },
         u"Attenzione, nessun Accertamento selezionato!"_s},
        {"date", [](auto& d) { d.DataRisc = {}; }, u"Attenzione, manca la data di registrazione!"_s},
        {"series", [](auto& d) { d.Serie = 0; }, u"Attenzione, manca la serie!"_s},
        {"account", [](auto& d) { d.Partita = 0; }, u"Attenzione, manca la contropartita!"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        scegli({{10, 70, 1, u"Quota"_s}});
        prompt_->clear();
        Riscossioni::DatiContabilizzazione d = dati(70);
        k.cambia(d);
        EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), d));
        EXPECT_EQ(prompt_->texts(), QStringList{k.testo});
    }
    // A chosen row with no payer account: the row check's message after the question.
    scegli({{10, 70, 0, u"Quota"_s}});
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), dati(70)));
    EXPECT_EQ(prompt_->last(), u"Attenzione, conto anagrafico non selezionato!"_s);
    // Answered No.
    scegli({{10, 70, 1, u"Quota"_s}});
    prompt_->answer(Answer::No);
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), dati(70)));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 0);
}

TEST_P(ElaboraRiscossioni, ARefusedEntryRollsTheWholeRunBack) {
    // Payer 2 gets an account so that its entry is built; its assessment row
    // is collected beyond what it holds, which the save refuses.
    c().exec(u"UPDATE CliFor SET Mastro = 2, Conto = 1, Partita = 1 WHERE Codice = 2"_s);
    accertamento(10, 1, {{100, 0}});
    accertamento(12, 2, {{50, 0}});
    scegli({{10, 70, 1, u"Uno"_s}, {12, 90, 1, u"Due"_s}});
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), dati(160)));
    EXPECT_TRUE(prompt_->last().startsWith(Riscossioni::AggiornamentoInterrotto() + u"\r\n"_s))
        << prompt_->last().toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 0);
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM AccertamentiRighe WHERE NumReg = 10"_s), Amount());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TmpAccRisc WHERE FlContabilizza = 1"_s), 2);
}

TEST_P(ElaboraRiscossioni, SourceMarksAreMadeOnlyAfterTheCommit) {
    // A source whose mark is a call of the outbox: made once the run committed,
    // never for a run rolled back.
    std::vector<QString> fatte;
    int aperte = -1;
    Chiamate::RegistraTipo({u"ProvaMarcaRiscossione"_s,
                            u"Marca di prova"_s,
                            true,
                            [&](db::Connection& cn, const Chiamate::Riga& r) {
                                aperte = cn.transactionDepth();
                                fatte.push_back(r.dati.value(u"Travaso"_s).toString());
                                return Chiamate::Fatto({});
                            },
                            {}});
    Riscossioni::RegistraMarcaSorgente(8, [](db::Connection& cn, const QVariantMap& r) {
        return Chiamate::Accoda(cn, u"ProvaMarcaRiscossione"_s,
                                QJsonObject{{u"Travaso"_s, r.value(u"Travaso"_s).toString()}},
                                DocumentoChiamata{u"PN"_s, 2024, 0, 0});
    });
    c().exec(u"UPDATE CliFor SET Mastro = 2, Conto = 1, Partita = 1 WHERE Codice = 2"_s);
    accertamento(10, 1, {{100, 0}});
    accertamento(12, 2, {{100, 0}});
    registrazione(1, 10, 1, 1, 1);
    registrazione(2, 12, 1, 2, 1);
    c().exec(u"UPDATE AccertamentiRighe SET Accertato = Registrato"_s);

    // The second payer's row collects more than its assessment holds: refused.
    scegli({{10, 70, 1, u"Uno"_s}, {12, 130, 1, u"Due"_s}});
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), dati(200)));
    EXPECT_TRUE(fatte.empty());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate"_s), 0);

    scegli({{10, 70, 1, u"Uno"_s}, {12, 50, 1, u"Due"_s}});
    prompt_->answer(Answer::Yes);
    Riscossioni::EsitoElaborazione esito;
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), dati(120), &esito)) << prompt_->last().toStdString();
    EXPECT_EQ(fatte, (std::vector<QString>{u"T10"_s, u"T12"_s}));
    EXPECT_EQ(aperte, 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg > 2"_s), 2);
    Riscossioni::RegistraMarcaSorgente(8, {});
}

TEST_P(ElaboraRiscossioni, TheExemptionCausalIsAskedUntilGivenAndCancelEndsThePosting) {
    // The bank takes part in the electronic order flow; the stamp duty is exempt.
    for (const auto& [parametro, valore] :
         {std::pair{u"OI"_s, u"1"_s}, std::pair{u"OI_PdcEP_1.1.1"_s, u"0012345"_s}})
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES (?, ?)"_s, {parametro, valore});
    accertamento(10, 1, {{100, 0}});
    registrazione(1, 10, 1, 1, 1);
    c().exec(u"UPDATE AccertamentiRighe SET Accertato = Registrato"_s);
    scegli({{10, 70, 1, u"Quota"_s}});
    Riscossioni::DatiContabilizzazione d = dati(70);
    d.Bollo = u"1"_s;
    d.TipPag = u"5"_s;
    d.FlagOI = u"CO"_s;

    prompt_->type(u""_s).type(std::nullopt);
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), d));
    EXPECT_EQ(prompt_->texts(),
              (QStringList{u"Inserisci la causale di esezione"_s, u"Inserisci la causale di esezione"_s}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg > 1"_s), 0);

    // Without a payment type the flow refuses the posting.
    d.TipPag.clear();
    prompt_->clear();
    prompt_->type(u"Art. 8"_s);
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), d));
    EXPECT_EQ(prompt_->last(), u"OIL: Pagamento non inserito!"_s);
}

// The interest on late fees matches payments to dues by open item: a fee
// collected in full before it fell due owes nothing, the collection closing the
// item the fee opened (the fee year), not one of the assessment's number.
TEST_P(ElaboraRiscossioni, AFeeCollectedInFullOwesNoInterest) {
    accertamento(10, 1, {{100, 0}});
    registrazione(1, 10, 1, 1, 1);
    c().exec(u"UPDATE AccertamentiRighe SET Accertato = Registrato"_s);
    Globale::Esercizio().GestEC = true;
    c().exec(
        u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno) "
        u"VALUES (2024, 1, 1, 2024, ?, ?, 'D')"_s,
        {QDate(2024, 5, 31), QVariant::fromValue(eur(100))});
    FiltriInteressi f;
    f.CliFor = 1;
    f.DaPagare = true;
    f.DataRiferimento = QDate(2024, 12, 31);
    const Amount tasso = Amount::fromCents(500);
    InteressiQuote interessi;
    interessi.CaricaPartite(f, tasso, &c());
    // Unpaid, the fee owes interest to the reference date.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpQuoteInteressi"_s), 1);
    scegli({{10, 100, 1, u"Quota 2024"_s}});
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), dati(100)))
        << prompt_->texts().join(u'\n').toStdString();
    interessi.CaricaPartite(f, tasso, &c());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpQuoteInteressi"_s), 0);
    ASSERT_EQ(interessi.Partite().size(), 1u);
    EXPECT_EQ(interessi.Partite().front().Pagati(), eur(100));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraRiscossioni, SORVANE_BOTH_KINDS, KindName());

}  // namespace
