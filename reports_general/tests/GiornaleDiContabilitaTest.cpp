// The journal book print: the job the options give (page continuation, carried
// totals, the checks), its print on a small year of entries, and the lock of
// the printed entries, written after the print and only on the entries it
// selected, which a journal window holding an older copy cannot undo.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "journal/claPN.h"
#include "journal/claPNRighe.h"
#include "parties/ChiamateAnagrafiche.h"
#include "reports_general/StampaGiornale.h"
#include "reports_general/tests/StampeGeneraliProva.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class GiornaleDiContabilita : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        RegistraChiamateAnagrafiche();
        Globale::Ente().RagSoc = u"Ordine degli Ingegneri"_s;
        Globale::Ente().CodFisc = u"80012345678"_s;
        db::Connection& c = ente_->c();
        const struct {
            int m, co, p;
            const char16_t *descrizione, *flag;
        } conti[] = {{1, 1, 1, u"Cassa", u"A"},
                     {2, 1, 1, u"Debiti v/fornitori", u"P"},
                     {4, 1, 1, u"Quote associative", u"R"},
                     {5, 1, 1, u"Spese postali", u"C"}};
        for (const auto& k : conti)
            c.exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin, FlCassa, "
                u"FlIva, FlMovCdC) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0)"_s,
                {k.m, k.co, k.p, QString::fromUtf16(k.descrizione), QString::fromUtf16(k.flag)});
        // Entries 1-9 in January, 100,00 each; 10-14 in February.
        for (int n = 1; n <= 9; ++n) entry(n, QDate(2025, 1, n), u"Spesa gennaio"_s, 5, 2, euro("100"));
        entry(10, QDate(2025, 2, 3), u"Quota Rossi"_s, 1, 4, euro("250.50"));
        entry(11, QDate(2025, 2, 4), u"Quota Bianchi"_s, 1, 4, euro("250.50"));
        entry(12, QDate(2025, 2, 5), u"Francobolli"_s, 5, 1, euro("12.34"));
        entry(13, QDate(2025, 2, 6), u"Raccomandate"_s, 5, 2, euro("7.05"));
        entry(14, QDate(2025, 2, 7), u"Pagamento fornitore"_s, 2, 1, euro("107.05"));
    }
    void TearDown() override { ente_.reset(); }

    // A balanced entry: `importo` debit on ledger `dare`, credit on ledger `avere`.
    void entry(int n, const QDate& data, const QString& descrizione, int dare, int avere,
               const Amount& importo) {
        db::Connection& c = ente_->c();
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, FlStampa, FlProvvis, RegIVA) "
            u"VALUES (2025, ?, ?, ?, 0, 0, 0)"_s,
            {n, data, descrizione});
        riga(n, 1, dare, u"D"_s, importo);
        riga(n, 2, avere, u"A"_s, importo);
    }
    void riga(int n, int r, int mastro, const QString& segno, const Amount& importo) {
        ente_->c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) "
            u"VALUES (2025, ?, ?, ?, 1, 1, ?, ?)"_s,
            {n, r, mastro, segno, QVariant::fromValue(importo)});
    }
    static OpzioniStampa opzioni(std::map<QString, QString> testi, std::map<QString, bool> spunte = {}) {
        OpzioniStampa o;
        o.Nome = 12;
        o.didascalia = u"Stampa Giornale di Contabilità"_s;
        o.Anno = 2025;
        o.testi = std::move(testi);
        o.spunte = std::move(spunte);
        return o;
    }
    EsitoCostruttore costruisci(const OpzioniStampa& o) {
        return StampeGenerali::StampaGiornaleDiContabilita(o, ModoCostruttore::Anteprima);
    }
    QStringList bloccate() {
        QStringList n;
        db::Query q =
            ente_->c().query(u"SELECT NumReg FROM PrimaNotaTesta WHERE FlStampa <> 0 ORDER BY NumReg"_s);
        while (q.next()) n << QString::number(q.toInt(u"NumReg"_s));
        return n;
    }
    // Runs the job to a PDF as the print window's tail does; its lines.
    QStringList stampa(const LavoroStampa& l) {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"giornale.pdf"_s);
        const Stampe::EsitoStampa e = Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file);
        EXPECT_TRUE(e.eseguita) << prompt_->last().toStdString();
        return e.eseguita ? prova::RighePdf(file) : QStringList();
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    UsaControlloTransazioni controlloTransazioni_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(GiornaleDiContabilita, AnInstalmentGoesOnFromTheLastPageWithTheCarriedTotals) {
    // Enough entries for a second page, which opens with the totals carried.
    for (int n = 15; n <= 40; ++n) entry(n, QDate(2025, 2, 10), u"Quota"_s, 1, 4, euro("10"));
    EsitoCostruttore e = costruisci(opzioni({{u"txtNpag"_s, u"57"_s}, {u"txtDataDal_4"_s, u"01/02/2025"_s}},
                                            {{u"chkSaldiPrec"_s, true}}));
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    const LavoroStampa& l = e.lavoro;
    EXPECT_EQ(l.layout, u"GiornaleDiContabilita"_s);
    EXPECT_EQ(l.formule.at(u"NPagina"_s), u" PageNumber + 57"_s);
    // Plain decimal text, not the workstation's form of an amount.
    EXPECT_EQ(l.formule.at(u"SaldoInAnnoDare"_s), u"if pagenumber = 1  Then 900.00"_s);
    EXPECT_EQ(l.formule.at(u"SaldoInAnnoAvere"_s), u"if pagenumber = 1  Then 900.00"_s);
    EXPECT_EQ(l.formule.at(u"DarePrec"_s), u"900.00"_s);
    EXPECT_EQ(l.formule.at(u"Intestazione"_s), u"\"Ordine degli Ingegneri - COD.FISCALE 80012345678\""_s);
    EXPECT_FALSE(l.sezioniSoppresse.at(u"PHb"_s));
    EXPECT_EQ(Stampe::SelezioneFiltri(l.layout, l.filtri),
              u"{PrimaNotaTesta.Anno} = 2025 AND {PrimaNotaTesta.DataReg} >= DateValue(\"01/02/2025\")"_s);
    EXPECT_FALSE(l.dopoStampa);
    // Page 1 is 2025/58 and opens with the carried totals (900,00); page 2
    // carries them with page 1's rows; the last page ends with the period's own
    // totals (627,44 + 26 x 10,00 = 887,44 each side) and the running ones.
    prova::ConfrontaConAtteso(stampa(l), u"reports_general/tests/attesi/GiornaleDiContabilita.txt"_s);
    EXPECT_TRUE(bloccate().isEmpty());

    // Without carried totals: both zero, the band of the carried totals hidden;
    // the first instalment of the year starts at page 0 + 1.
    EsitoCostruttore primo = costruisci(opzioni({{u"txtNpag"_s, u"0"_s}, {u"txtNumRegDal"_s, u"10"_s}}));
    ASSERT_EQ(primo.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(primo.lavoro.formule.at(u"SaldoInAnnoDare"_s), u"0"_s);
    EXPECT_TRUE(primo.lavoro.sezioniSoppresse.at(u"PHb"_s));
    EXPECT_EQ(Stampe::SelezioneFiltri(primo.lavoro.layout, primo.lavoro.filtri),
              u"{PrimaNotaTesta.Anno} = 2025 AND {PrimaNotaTesta.NumReg} >= 10"_s);
    const QStringList righe = stampa(primo.lavoro);
    ASSERT_GT(righe.size(), 1);
    EXPECT_TRUE(righe[0].endsWith(u"Anno/Pagina: 2025/1"_s)) << righe[0].toStdString();
}

TEST_P(GiornaleDiContabilita, TheChecksRefuseThePrintAndLockNothing) {
    // No last page.
    EXPECT_EQ(costruisci(opzioni({{u"txtNpag"_s, u""_s}})).tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, impossibile aprire il report:\nOccorre specificare l'ultimo numero di pagina "
              u"registrato!\n"_s);

    // A provisional entry in the period: a warning without the lock, a refusal with it.
    ente_->c().exec(u"UPDATE PrimaNotaTesta SET FlProvvis = -1 WHERE NumReg = 11"_s);
    const auto periodo =
        std::map<QString, QString>{{u"txtNpag"_s, u"3"_s}, {u"txtDataDal_4"_s, u"01/02/2025"_s}};
    EXPECT_EQ(costruisci(opzioni(periodo)).tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(prompt_->last(), u"Attenzione, esistono registrazioni provvisorie nel periodo selezionato!"_s);
    EXPECT_EQ(costruisci(opzioni(periodo, {{u"chkLock"_s, true}})).tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Attenzione, esistono registrazioni provvisorie nel periodo selezionato!"_s);
    ente_->c().exec(u"UPDATE PrimaNotaTesta SET FlProvvis = 0"_s);

    // Entries before the start unbalanced by one cent.
    riga(3, 3, 5, u"D"_s, euro("0.01"));
    EXPECT_EQ(costruisci(opzioni(periodo, {{u"chkSaldiPrec"_s, true}, {u"chkLock"_s, true}})).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Attenzione, le registrazioni presentano uno sbilancio fra Dare e Avere!"_s);

    // The lock question answered No.
    ente_->c().exec(u"DELETE FROM PrimaNotaRighe WHERE NumReg = 3 AND Riga = 3"_s);
    prompt_->answer(Answer::No);
    EXPECT_EQ(costruisci(opzioni(periodo, {{u"chkLock"_s, true}})).tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, bloccando le registrazioni non sarà più possibile effettuare alcuna modifica. "
              u"Confermi?"_s);
    EXPECT_TRUE(bloccate().isEmpty());
}

TEST_P(GiornaleDiContabilita, TheLockCoversThePrintedEntriesOnlyAndAStaleSaveIsRefused) {
    // Entry 12 as the journal writes it, which a journal window loads before
    // the book is printed.
    ente_->c().exec(u"DELETE FROM PrimaNotaRighe WHERE NumReg = 12"_s);
    ente_->c().exec(u"DELETE FROM PrimaNotaTesta WHERE NumReg = 12"_s);
    {
        claPN nuova;
        nuova.Testa().flNew = true;
        nuova.Testa().NumReg = 12;
        nuova.Testa().DataReg = QDate(2025, 2, 5);
        nuova.Testa().Descrizione = u"Francobolli"_s;
        for (const auto& [m, segno] : {std::pair{5, u"D"_s}, std::pair{1, u"A"_s}}) {
            claPNRiga& r = nuova.righe().Item(nuova.righe().AddNew());
            r.Riga = nuova.righe().Count();
            r.Mastro = m;
            r.Conto = 1;
            r.Partita = 1;
            r.Segno = segno;
            r.Importo = euro("12.34");
        }
        QString msg;
        ASSERT_EQ(nuova.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    }
    claPN finestra;
    ASSERT_EQ(finestra.Carica(2025, 12), EsitoPN::Fatto);

    prompt_->answer(Answer::Yes);
    EsitoCostruttore e = costruisci(opzioni({{u"txtNpag"_s, u"4"_s}, {u"txtNumRegDal"_s, u"10"_s}},
                                            {{u"chkSaldiPrec"_s, true}, {u"chkLock"_s, true}}));
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    ASSERT_TRUE(e.lavoro.dopoStampa);
    // Nothing is locked until the report has been laid out.
    EXPECT_TRUE(bloccate().isEmpty());
    (void)stampa(e.lavoro);
    EXPECT_EQ(bloccate(), (QStringList{u"10"_s, u"11"_s, u"12"_s, u"13"_s, u"14"_s}));

    // The window's copy is stale: its save is refused and the entry stays locked.
    finestra.Testa().Descrizione = u"Francobolli e buste"_s;
    QString msg;
    EXPECT_EQ(finestra.Salva(msg), EsitoPN::Fallito);
    EXPECT_TRUE(msg.contains(u"la registrazione nr.12 è stata modificata"_s)) << msg.toStdString();
    EXPECT_EQ(
        ente_->c().scalarInt(u"SELECT FlStampa FROM PrimaNotaTesta WHERE Anno = 2025 AND NumReg = 12"_s), -1);
    EXPECT_EQ(
        ente_->c().scalar(u"SELECT Descrizione FROM PrimaNotaTesta WHERE Anno = 2025 AND NumReg = 12"_s),
        u"Francobolli"_s);

    // A print that fails to lay out locks nothing.
    ente_->c().exec(u"UPDATE PrimaNotaTesta SET FlStampa = 0"_s);
    LavoroStampa guasto = e.lavoro;
    guasto.formule[u"NPagina"_s] = u"{PrimaNotaTesta.Inesistente}"_s;
    QTemporaryDir dir;
    EXPECT_FALSE(Stampe::EseguiStampa(guasto, Stampe::Destinazione::Pdf, dir.filePath(u"x.pdf"_s)).eseguita);
    EXPECT_TRUE(bloccate().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, GiornaleDiContabilita, SORVANE_BOTH_KINDS, KindName());

}  // namespace
