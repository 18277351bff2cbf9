// The yearly summary by party (report 83): the work table in its summary and
// detail forms for the three views, the year columns of documents carried in,
// the party filters by category and the account filters, the recompute of the
// rows to a date, the prints of the four layouts against their expected text
// and the export of the table as a workbook.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/excel/LettoreExcel.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_financial/RiepilogoNominativo.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
namespace F = StampeFinanziarie;
using Vista = F::OpzioniRiepilogo::Vista;

namespace {

Amount Euro(qint64 euro) {
    return Amount::fromCents(euro * 100);
}

// Fiscal year 2025. Parties 7 Rossi (category A), 8 Bianchi (none), 9 Verdi (B).
// Commitments of 2025, each on one row:
//  1 of 7, registered 2013 (residue 44), state P, U 1.1.1: 1.000 committed and liquidated, 400 ordered
//  2 of 7, registered 2016, state A,  U 1.1.2: 900 committed, 700 liquidated, 400 ordered
//  3 of 8, registered 2025, no state, U 1.1.3: 500 committed and liquidated, nothing ordered
//  4 without a party, 2025,          U 1.1.1: 200 committed, liquidated and ordered
// Assessment 2025/1 of 9: 1.000 registered, collected 300 on 31/03 and 200 on 31/08.
class RiepilogoNominativo : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        ente0_ = Globale::Ente();
        Globale::Ente().RagSoc = u"Ordine di Prova"_s;
        Globale::Ente().CodCliente = u"ALTRO"_s;
        for (const auto& [codice, nome, cf, categoria] :
             {std::tuple{7, "Rossi Srl", "RSSMRA80A01H501U", "A"},
              std::tuple{8, "Bianchi Anna", "BNCNNA70B41F205X", ""},
              std::tuple{9, "Verdi Spa", "01234567890", "B"}})
            c().exec(
                u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Categoria, CodiceIscrizione) VALUES (?, ?, ?, ?, ?)"_s,
                {codice, QString::fromLatin1(nome), QString::fromLatin1(cf),
                 *categoria ? QVariant(QString::fromLatin1(categoria)) : QVariant(),
                 u"ISCR-"_s + QString::number(codice)});
        struct Impegno {
            int numero;
            QVariant cliFor;
            QDate dataReg;
            int residuo;
            const char* stato;
            int capitolo;
            int impegnato, liquidato, ordinato;
        };
        for (const Impegno& i : {Impegno{1, 7, QDate(2013, 5, 1), 44, "P", 1, 1000, 1000, 400},
                                 Impegno{2, 7, QDate(2016, 2, 1), 12, "A", 2, 900, 700, 400},
                                 Impegno{3, 8, QDate(2025, 3, 1), 0, "", 3, 500, 500, 0},
                                 Impegno{4, QVariant(), QDate(2025, 4, 1), 0, "", 1, 200, 200, 200}}) {
            c().exec(
                u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione, CliFor, "
                u"Stato) "
                u"VALUES (2025, ?, ?, ?, ?, ?, ?, ?)"_s,
                {i.numero, i.residuo, i.residuo > 0, i.dataReg, u"Spesa "_s + QString::number(i.numero),
                 i.cliFor, *i.stato ? QVariant(QString::fromLatin1(i.stato)) : QVariant()});
            c().exec(
                u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
                u"Voce, "
                u"DataImp, Impegnato, Liquidato, Ordinato) VALUES (2025, ?, 1, 'U', 1, 1, ?, 0, ?, ?, ?, ?)"_s,
                {i.numero, i.capitolo, i.dataReg, Euro(i.impegnato), Euro(i.liquidato), Euro(i.ordinato)});
        }
        c().exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo, DataReg, Descrizione, CliFor) "
            u"VALUES (2025, 1, ?, ?, 'Canone', 9)"_s,
            {false, QDate(2025, 1, 10)});
        c().exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, "
            u"DataAcc, Accertato, RegistratoPrec, Registrato, Riscosso) VALUES (2025, 1, 1, 'E', 1, 1, 1, 0, "
            u"?, "
            u"?, ?, ?, ?)"_s,
            {QDate(2025, 1, 10), Euro(1000), Euro(1000), Euro(1000), Euro(500)});
        for (const auto& [numero, data, importo] :
             {std::tuple{1, QDate(2025, 3, 31), 300}, std::tuple{2, QDate(2025, 8, 31), 200}}) {
            c().exec(u"INSERT INTO Reversali (Anno, Serie, NumReg, DataReg) VALUES (2025, 1, ?, ?)"_s,
                     {numero, data});
            c().exec(
                u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, AnnoA, Accertamento, ProgressivoA, "
                u"Importo) "
                u"VALUES (2025, 1, ?, 2025, 1, 1, ?)"_s,
                {numero, Euro(importo)});
        }
    }
    void TearDown() override {
        Seams::setFiles(nullptr);
        if (ente_) Globale::Ente() = ente0_;
        ente_.reset();
    }
    db::Connection& c() { return ente_->c(); }

    static F::OpzioniRiepilogo opzioni(Vista vista, bool accertamenti = false) {
        F::OpzioniRiepilogo o;
        o.anno = 2025;
        o.vista = vista;
        o.accertamenti = accertamenti;
        return o;
    }
    // The summary rows as "party:code:AnnoPrec:Anno1:Anno10:competence/paid:residue/paid" in euro.
    QStringList anni() {
        QStringList r;
        for (db::Query q = c().query(u"SELECT * FROM TmpRRQ ORDER BY CliFor"_s); q.next();) {
            const auto e = [&q](const char* col) {
                return q.amount(QString::fromLatin1(col)).format(0, false);
            };
            r << u"%1:%2:%3:%4:%5:%6/%7:%8/%9"_s.arg(q.integer(u"CliFor"_s))
                     .arg(q.text(u"Codice"_s), e("AnnoPrec"), e("Anno1"), e("Anno10"), e("Competenza"),
                          e("RiscossoPagatoCompetenza"), e("Residuo"), e("RiscossoPagatoResiduo"));
        }
        return r;
    }
    QStringList dettaglio() {
        QStringList r;
        for (db::Query q = c().query(u"SELECT * FROM TmpRRQ ORDER BY CliFor, NumReg"_s); q.next();)
            r << u"%1:%2:%3:%4:%5:%6"_s.arg(q.integer(u"CliFor"_s))
                     .arg(q.text(u"Denominazione"_s), q.text(u"Descrizione"_s),
                          q.amount(u"AnnoPrec"_s).format(0, false), q.amount(u"Anno5"_s).format(0, false),
                          q.amount(u"Residuo"_s).format(0, false));
        return r;
    }
    bool anniDi(const F::OpzioniRiepilogo& o) {
        QString colonne;
        return F::ElaboraRiepilogoAnni(c(), o, colonne);
    }
    static OpzioniStampa stampa(int ordinato, bool accertamenti, bool dettaglio = false) {
        OpzioniStampa s;
        s.Nome = F::kRiepilogoNominativo;
        s.Anno = 2025;
        s.didascalia = u"Riepilogo Finanziario per Anno"_s;
        s.spunte[u"optImpAcc_0"_s] = accertamenti;
        s.spunte[u"optImpAcc_1"_s] = !accertamenti;
        for (int i = 0; i < 3; ++i) s.spunte[u"optOrdinato_%1"_s.arg(i)] = i == ordinato;
        s.spunte[u"chkDettagliaMovimenti"_s] = dettaglio;
        return s;
    }
    QString testo(const EsitoCostruttore& e, const QString& atteso) {
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return {};
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        EXPECT_TRUE(r) << motivo.toStdString();
        if (!r) return {};
        const QString file = dir_.filePath(u"stampa.pdf"_s);
        QFile::remove(file);
        (void)report::EsportaPdf(*r, file);
        const QStringList righe = prova::RighePdf(file, prova::SostituzioniDelGiorno());
        prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/"_s + atteso);
        return righe.join(u'\n');
    }

    QTemporaryDir dir_;
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
    claEnte ente0_;
};

TEST_P(RiepilogoNominativo, TheSummaryByYearOfOriginInEachView) {
    // Still to pay: state P counts what is committed less what is ordered, any
    // other state what is liquidated less what is ordered; the document of 2013
    // (ten years and more back) goes to AnnoPrec, that of 2016 to Anno1; the
    // document without a party wholly ordered adds nothing.
    ASSERT_TRUE(anniDi(opzioni(Vista::DaRiscuotere))) << prompt_->last().toStdString();
    EXPECT_EQ(anni(), (QStringList{u"7:RSSMRA80A01H501U:600:300:0:0/0:1700/800"_s,
                                   u"8:BNCNNA70B41F205X:0:0:500:500/0:0/0"_s}));
    // Paid: only the documents with something ordered; no party is party 0.
    ASSERT_TRUE(anniDi(opzioni(Vista::RiscossoPagato)));
    EXPECT_EQ(anni(),
              (QStringList{u"0::0:0:200:200/200:0/0"_s, u"7:RSSMRA80A01H501U:400:400:0:0/0:1700/800"_s}));
    // Competence against residues keeps the rows whose value is nought.
    ASSERT_TRUE(anniDi(opzioni(Vista::CompetenzaResidui)));
    EXPECT_EQ(anni().size(), 3);
    // The registration code for the body that lists its members by it.
    F::OpzioniRiepilogo k = opzioni(Vista::DaRiscuotere);
    k.kuvas = true;
    ASSERT_TRUE(anniDi(k));
    EXPECT_TRUE(anni()[0].startsWith(u"7:ISCR-7:"_s));
}

TEST_P(RiepilogoNominativo, TheDetailHasOneRowPerDocument) {
    QString colonne;
    ASSERT_TRUE(F::ElaboraRiepilogoDettaglio(c(), opzioni(Vista::DaRiscuotere), colonne));
    // Five years: 2013 and 2016 are both before 2021, so AnnoPrec; the name on
    // the party's first row only.
    EXPECT_EQ(dettaglio(),
              (QStringList{u"7:Rossi Srl:Impegno n. 1 del 01/05/2013 (Residuo n. 44) - Spesa 1:600:0:1000"_s,
                           u"7::Impegno n. 2 del 01/02/2016 (Residuo n. 12) - Spesa 2:300:0:700"_s,
                           u"8:Bianchi Anna:Impegno n. 3 del 01/03/2025 - Spesa 3:0:500:0"_s}));
    EXPECT_EQ(colonne,
              u"Codice, Denominazione, Descrizione, AnnoPrec AS \"Precedente\", Anno1 AS \"2021\", Anno2 AS "
              u"\"2022\", Anno3 AS \"2023\", Anno4 AS \"2024\", Anno5 AS \"2025\""_s);
}

TEST_P(RiepilogoNominativo, CategoriesAndAccountsNarrowTheRows) {
    struct Caso {
        const char* nome;
        QVariantList categorie;
        QStringList conti;
        QString escluso;
        QList<int> parti;
    };
    const QString u111 = ComposizioneStampa::ChiaveContoF(u"U"_s, 1, 1, 1, 0);
    const QString u112 = ComposizioneStampa::ChiaveContoF(u"U"_s, 1, 1, 2, 0);
    const QString u113 = ComposizioneStampa::ChiaveContoF(u"U"_s, 1, 1, 3, 0);
    const Caso casi[] = {
        {"category A and no category", {int(u'A'), 0}, {}, {}, {7, 8}},
        {"category B only", {int(u'B')}, {}, {}, {}},
        {"two accounts", {}, {u111, u112}, {}, {0, 7}},
        {"one account excluded", {}, {}, u112, {0, 7, 8}},
        {"two accounts, one of them excluded", {}, {u111, u113}, u111, {8}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        F::OpzioniRiepilogo o = opzioni(Vista::CompetenzaResidui);
        o.categorie = k.categorie;
        o.conti = k.conti;
        o.contoEscluso = k.escluso;
        ASSERT_TRUE(anniDi(o)) << prompt_->last().toStdString();
        QList<int> parti;
        for (db::Query q = c().query(u"SELECT CliFor FROM TmpRRQ ORDER BY CliFor"_s); q.next();)
            parti << q.toInt(u"CliFor"_s);
        EXPECT_EQ(parti, k.parti);
    }
    // Party 7 with one of its two documents left: only its own amounts.
    F::OpzioniRiepilogo o = opzioni(Vista::DaRiscuotere);
    o.contoEscluso = u112;
    ASSERT_TRUE(anniDi(o));
    EXPECT_EQ(anni()[0], u"7:RSSMRA80A01H501U:600:0:0:0/0:1000/400"_s);
}

TEST_P(RiepilogoNominativo, ToADateEachRowIsRecomputed) {
    F::OpzioniRiepilogo o = opzioni(Vista::RiscossoPagato, true);
    ASSERT_TRUE(anniDi(o));
    EXPECT_EQ(anni(), QStringList{u"9:01234567890:0:0:500:1000/500:0/0"_s});
    // At 30 June the collection of August does not count.
    o.fino = QDate(2025, 6, 30);
    ASSERT_TRUE(anniDi(o));
    EXPECT_EQ(anni(), QStringList{u"9:01234567890:0:0:300:1000/300:0/0"_s});
    // Before the assessment's row was entered nothing is left.
    o.fino = QDate(2025, 1, 5);
    ASSERT_TRUE(anniDi(o));
    EXPECT_TRUE(anni().isEmpty());
    // The print says the date in its heading.
    OpzioniStampa s = stampa(0, true);
    s.testi[u"txtDataAl_0"_s] = u"30/06/2025"_s;
    const EsitoCostruttore e = F::StampaRiepilogoNominativo(s, ModoCostruttore::Anteprima);
    EXPECT_EQ(e.lavoro.formule.at(u"Intestazione"_s),
              u"\"ELENCO NOMINATIVO RISCOSSIONI SUDDIVISE PER ANNO DI COMPETENZA AL 30/06/2025\""_s);
    EXPECT_EQ(e.lavoro.formule.at(u"HAnno1"_s), u"2016"_s);
    EXPECT_EQ(anni(), QStringList{u"9:01234567890:0:0:300:1000/300:0/0"_s});
}

TEST_P(RiepilogoNominativo, AFailedFillDropsTheTableAndPrintsNothing) {
    F::OpzioniRiepilogo o = opzioni(Vista::DaRiscuotere);
    o.conti = {u"non è una chiave"_s};
    EXPECT_FALSE(anniDi(o));
    EXPECT_TRUE(prompt_->last().startsWith(u"Errore: "_s)) << prompt_->last().toStdString();
    EXPECT_FALSE(db::tabelleTemporanee(c()).contains(u"TmpRRQ"_s, Qt::CaseInsensitive));
    OpzioniStampa s = stampa(1, false);
    s.scelte[u"ucoPdcF_0"_s] = u"non è una chiave"_s;
    EXPECT_EQ(F::StampaRiepilogoNominativo(s, ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
}

TEST_P(RiepilogoNominativo, ThePrintsOfTheFourLayouts) {
    // Still to pay by year: the party's total is the sum of its row.
    const QString anni = testo(F::StampaRiepilogoNominativo(stampa(1, false), ModoCostruttore::Anteprima),
                               u"RiepilogoFinAnno.txt"_s);
    EXPECT_TRUE(anni.contains(u"ELENCO NOMINATIVO IMPEGNI DA PAGARE SUDDIVISI PER ANNO DI COMPETENZA"_s));

    const QString dett =
        testo(F::StampaRiepilogoNominativo(stampa(0, false, true), ModoCostruttore::Anteprima),
              u"DettaglioFinAnno.txt"_s);
    EXPECT_TRUE(dett.contains(u"DETTAGLIO NOMINATIVO PAGAMENTI SUDDIVISI PER ANNO DI COMPETENZA"_s));

    const QString compRes = testo(F::StampaRiepilogoNominativo(stampa(2, false), ModoCostruttore::Anteprima),
                                  u"RiepilogoFinCompRes.txt"_s);
    EXPECT_TRUE(compRes.contains(u"ELENCO NOMINATIVO USCITE SUDDIVISO PER COMPETENZA/RESIDUO"_s));

    // The regional form groups the parties by the region of their province.
    c().exec(u"INSERT INTO TabRegioni (CodRegione, Descrizione) VALUES ('12', 'Lazio')"_s);
    c().exec(
        u"INSERT INTO TabProvince (SiglaProvincia, Descrizione, CodRegione) VALUES ('RM', 'Roma', '12')"_s);
    c().exec(u"UPDATE CliFor SET Provincia = 'RM' WHERE Codice = 9"_s);
    Globale::Ente().CodCliente = u"HOSEP"_s;
    OpzioniStampa r = stampa(2, true);
    r.spunte[u"chkRaggruppaRegione"_s] = true;
    const EsitoCostruttore e = F::StampaRiepilogoNominativo(r, ModoCostruttore::Anteprima);
    EXPECT_EQ(e.lavoro.formule.at(u"TipoImpAcc"_s), u"\"A\""_s);
    const QString regioni = testo(e, u"RiepilogoFinCompResHOSEP.txt"_s);
    EXPECT_TRUE(regioni.contains(u"Lazio"_s));
    EXPECT_TRUE(regioni.contains(u"ELENCO NOMINATIVO ENTRATE SUDDIVISO PER COMPETENZA/RESIDUO"_s));
}

TEST_P(RiepilogoNominativo, ExportWritesTheSheetWithTheYearsAsHeadings) {
    const QString file = dir_.filePath(u"riepilogo.xlsx"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    EXPECT_EQ(F::StampaRiepilogoNominativo(stampa(1, false), ModoCostruttore::Esporta).tipo,
              EsitoCostruttore::Tipo::Fatto);
    EXPECT_EQ(prompt_->last(), u"Esportazione terminata correttamente (2 righe inserite)"_s);
    QString errore;
    auto libro = LettoreExcel::Apri(file, &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    const FoglioExcel* f = libro->foglio(u"DettaglioFinAnno"_s);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->righe, 3);
    EXPECT_EQ(f->cella(0, 2).testo, u"Precedente"_s);
    EXPECT_EQ(f->cella(0, 3).testo, u"2016"_s);
    EXPECT_EQ(f->cella(0, 12).testo, u"2025"_s);
    EXPECT_EQ(f->cella(1, 1).testo, u"Rossi Srl"_s);
    EXPECT_DOUBLE_EQ(f->cella(1, 2).numero, 600.0);
    EXPECT_DOUBLE_EQ(f->cella(1, 3).numero, 300.0);
    EXPECT_DOUBLE_EQ(f->cella(2, 12).numero, 500.0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RiepilogoNominativo, SORVANE_BOTH_KINDS, KindName());

}  // namespace
