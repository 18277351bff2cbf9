// The detail reports of commitments and assessments on a small entity: the
// grouping checks and formulas, the figures each group prints (to the cent), the
// link clauses of the assessments, the residues of the liquidations report and
// the tender codes compared as literals.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_financial/DettaglioImpAcc.h"
#include "reports_financial/tests/StampeFinanziarieProva.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const Conto kCancelleria{u"U"_s, 1, 1, 1, 1};
const Conto kUtenze{u"U"_s, 1, 1, 1, 2};
const Conto kContributi{u"E"_s, 1, 1, 1, 1};

// Two centres, two expense items and one revenue item with their forecasts of
// 2025; commitments and assessments of 2025 on both centres, a residue of a
// commitment of 2024, and liquidations of 2024 and 2025.
class DettaglioImpAcc : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        gestCdR_ = Globale::Esercizio().GestCdR;
        Globale::Esercizio().GestCdR = true;
        Globale::Ente().RagSoc = u"Ordine di Prova"_s;
        for (const auto& [k, d] : {std::pair{kCancelleria, u"Cancelleria"_s}, std::pair{kUtenze, u"Utenze"_s},
                                   std::pair{kContributi, u"Contributi"_s}})
            c().exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
                u"VALUES (?, ?, ?, ?, ?, ?, 'A')"_s,
                {k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce, d});
        c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (1, 'Direzione'), (2, 'Segreteria')"_s);
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (7, 'Rossi Srl')"_s);
        previsione(kCancelleria, 1, E(100000));
        previsione(kCancelleria, 2, E(50000));
        previsione(kUtenze, 1, E(80000));
        previsione(kContributi, 1, E(200000));
        testa(u"Impegni"_s, 2025, 1, QDate(2025, 2, 10), u"Carta"_s, false, 0, u"AB'12"_s);
        riga(u"ImpegniRighe"_s, 2025, 1, 1, kCancelleria, 1, QDate(2025, 2, 10), E(12050));
        riga(u"ImpegniRighe"_s, 2025, 1, 2, kCancelleria, 2, QDate(2025, 2, 10), E(7950));
        testa(u"Impegni"_s, 2025, 2, QDate(2025, 3, 15), u"Luce"_s, false, 0, u"X\"Y"_s);
        riga(u"ImpegniRighe"_s, 2025, 2, 1, kUtenze, 1, QDate(2025, 3, 15), E(30025));
        // The commitment of 2024 and its residue in 2025.
        testa(u"Impegni"_s, 2024, 9, QDate(2024, 11, 5), u"Toner"_s, false, 0, {});
        riga(u"ImpegniRighe"_s, 2024, 9, 1, kCancelleria, 1, QDate(2024, 11, 5), E(5000));
        testa(u"Impegni"_s, 2025, 3, QDate(2024, 11, 5), u"Toner residuo"_s, true, 9, {});
        riga(u"ImpegniRighe"_s, 2025, 3, 1, kCancelleria, 1, QDate(2024, 11, 5), E(4000));
        testa(u"Accertamenti"_s, 2025, 1, QDate(2025, 1, 20), u"Quote iscritti"_s, false, 0, {});
        riga(u"AccertamentiRighe"_s, 2025, 1, 1, kContributi, 1, QDate(2025, 1, 20), E(150000));
        testa(u"Accertamenti"_s, 2025, 2, QDate(2025, 1, 25), u"Quote sezione"_s, false, 0, {});
        riga(u"AccertamentiRighe"_s, 2025, 2, 1, kContributi, 2, QDate(2025, 1, 25), E(25000));
        liquidazione(2025, 1, QDate(2025, 4, 10), u"Pagamento carta"_s, 2025, 1, 1, E(10000));
        liquidazione(2025, 2, QDate(2025, 5, 12), u"Saldo toner"_s, 2025, 3, 1, E(4000));
        liquidazione(2024, 5, QDate(2024, 12, 1), u"Acconto toner"_s, 2024, 9, 1, E(1000));
    }
    void TearDown() override {
        Globale::Esercizio().GestCdR = gestCdR_;
        ente_.reset();
    }
    db::Connection& c() { return ente_->c(); }

    void previsione(const Conto& k, int cdr, Amount importo) {
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, "
            u"Importo) "
            u"VALUES (2025, ?, ?, ?, ?, ?, ?, 0, ?)"_s,
            {k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce, cdr, importo});
    }
    void testa(const QString& tabella, int anno, int numero, const QDate& data, const QString& descrizione,
               bool residuo, int numRegRes, const QVariant& cig) {
        const bool impegni = tabella == u"Impegni";
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, NumReg, DataReg, Descrizione, FlResiduo, NumRegRes, CliFor, FlChiuso"_s +
                     (impegni ? u", CIG) VALUES (?, ?, ?, ?, ?, ?, 7, ?, ?)"_s
                              : u") VALUES (?, ?, ?, ?, ?, ?, 7, ?)"_s),
                 impegni ? QVariantList{anno, numero, data, descrizione, residuo, numRegRes, false, cig}
                         : QVariantList{anno, numero, data, descrizione, residuo, numRegRes, false});
    }
    void riga(const QString& tabella, int anno, int numero, int progressivo, const Conto& k, int cdr,
              const QDate& data, Amount importo) {
        const bool impegni = tabella == u"ImpegniRighe";
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, "
                     u"FlChiuso, "_s +
                     (impegni ? u"DataImp, Impegnato"_s : u"DataAcc, Accertato"_s) +
                     u") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"_s,
                 {anno, numero, progressivo, k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce, cdr, false,
                  data, importo});
    }
    void liquidazione(int anno, int numero, const QDate& data, const QString& descrizione, int annoI,
                      int impegno, int progressivo, Amount importo) {
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (?, ?, ?, ?)"_s,
                 {anno, numero, data, descrizione});
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, CliFor, AnnoI, Impegno, ProgressivoI) "
            u"VALUES (?, ?, 1, ?, 7, ?, ?, ?)"_s,
            {anno, numero, importo, annoI, impegno, progressivo});
    }

    // The options of a report as the window gives them at load: competence,
    // the budget forecast printed.
    static OpzioniStampa opzioni(int nome) {
        OpzioniStampa o;
        o.Nome = nome;
        o.Anno = 2025;
        o.spunte = {{u"optCompetenza"_s, true}, {u"optResidui"_s, false}, {u"chkDettIA_5"_s, true}};
        return o;
    }

    // The job run to a PDF file and read back.
    QStringList stampa(const EsitoCostruttore& e) {
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        const QString file = dir_.filePath(u"stampa.pdf"_s);
        QFile::remove(file);
        LavoroStampa l = e.lavoro;
        l.titolo = u"Stampa di prova"_s;
        EXPECT_TRUE(Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file).eseguita)
            << prompt_->texts().join(u" | "_s).toStdString();
        return prova::RighePdf(file, prova::SostituzioniDelGiorno());
    }

    std::unique_ptr<prova::EnteProva> ente_;
    bool gestCdR_ = false;
    QTemporaryDir dir_;
    UseScriptedPrompt prompt_;
};

TEST_P(DettaglioImpAcc, impegniPerCentroConITotaliDiOgniGruppo) {
    OpzioniStampa o = opzioni(::DettaglioImpAcc::kImpegni);
    o.scelte[u"cmbRaggruppa1"_s] = u"Centro di Responsabilità"_s;
    const EsitoCostruttore e = ::DettaglioImpAcc::StampaImpegniDettaglio(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    const auto& f = e.lavoro.formuleFacoltative;
    EXPECT_EQ(f.at(u"HeadRaggruppamento"_s), u"\"Raggruppati per CdR/Articolo\""_s);
    EXPECT_EQ(f.at(u"Raggruppamento1"_s), u"ToText({PianoDeiContiF.zero},0)"_s);
    EXPECT_EQ(f.at(u"Raggruppamento2"_s), u"ToText({TmpBilFin.CodCdR},0)"_s);
    EXPECT_EQ(f.at(u"DescrizioneRaggruppamento2"_s), u"{TabCdr.Descrizione}"_s);
    EXPECT_EQ(f.at(u"Raggruppamento"_s), u"ToText({TmpBilFin.CodCdR},0)+'.'+{@CodPdcF}"_s);
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"GH4b"_s));
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"GF2"_s));
    EXPECT_EQ(e.lavoro.sezioniSoppresse.count(u"GH4c"_s), 0u);
    const QStringList righe = stampa(e);
    // Centre 1: 120,50 on Cancelleria and 300,25 on Utenze; centre 2: 79,50.
    EXPECT_TRUE(trovaRiga(righe, u"Totale 1 - Direzione"_s).endsWith(u"420,75"_s))
        << righe.join(u'\n').toStdString();
    EXPECT_TRUE(trovaRiga(righe, u"Totale 2 - Segreteria"_s).endsWith(u"79,50"_s));
    EXPECT_TRUE(trovaRiga(righe, u"Totale generale"_s).endsWith(u"500,25"_s));
    // The residue of 2024 is not a competence commitment.
    EXPECT_TRUE(trovaRiga(righe, u"2025/3"_s).isEmpty());
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/ImpegniDettaglio.txt"_s);
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();
}

TEST_P(DettaglioImpAcc, soloIContiSenzaLaPrevisione) {
    // The window's defaults: no forecast; the selection is the item formula.
    OpzioniStampa o = opzioni(::DettaglioImpAcc::kImpegni);
    o.spunte[u"chkDettIA_5"_s] = false;
    const EsitoCostruttore e = ::DettaglioImpAcc::StampaImpegniDettaglio(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(e.lavoro.formuleFacoltative.at(u"FlPrevisione"_s), u"False"_s);
    ASSERT_EQ(e.lavoro.filtri.size(), 1u);
    EXPECT_EQ(e.lavoro.filtri[0].campo, u"@FormulaImpegni"_s);
    EXPECT_EQ(e.lavoro.formule.at(u"FormulaImpegni"_s),
              u"{Impegni.Anno} = 0 OR ({Impegni.Anno} = 2025 AND {Impegni.FlResiduo}=False)"_s);
    const QStringList righe = stampa(e);
    EXPECT_TRUE(trovaRiga(righe, u"Previsione"_s).isEmpty()) << righe.join(u'\n').toStdString();
    EXPECT_TRUE(trovaRiga(righe, u"Totale U 1.1.1.1"_s).endsWith(u"200,00"_s));
    EXPECT_TRUE(trovaRiga(righe, u"Totale generale"_s).endsWith(u"500,25"_s));
    // Only the accounts that have commitments of the year.
    o.spunte[u"chkDettIA_3"_s] = true;
    const EsitoCostruttore m = ::DettaglioImpAcc::StampaImpegniDettaglio(o, ModoCostruttore::Anteprima);
    EXPECT_TRUE(m.lavoro.formule.at(u"FormulaImpegni"_s).startsWith(u"({Impegni.Anno} = 2025"_s));
}

TEST_P(DettaglioImpAcc, iControlliDeiRaggruppamenti) {
    const QString cdr = u"Centro di Responsabilità"_s, art = u"Articolo"_s;
    const struct {
        int nome;
        QString r1, r2, r3, messaggio;
        Icon icona;
    } casi[] = {
        {69,
         {},
         cdr,
         {},
         u"Attenzione, occorre selezionare il primo raggruppamento prima di selezionare il secondo"_s,
         Icon::Warning},
        {68,
         {},
         cdr,
         {},
         u"Attenzione, occorre selezionare il primo raggruppamento prima di selezionare il secondo"_s,
         Icon::Critical},
        {69,
         cdr,
         {},
         art,
         u"Attenzione, occorre selezionare i primi due raggruppamenti prima di selezionare il terzo"_s,
         Icon::Warning},
        {68,
         cdr,
         {},
         art,
         u"Attenzione, occorre selezionare i primi due raggruppamenti prima di selezionare il terzo"_s,
         Icon::Critical},
        {69, cdr, cdr, {}, u"Attenzione, i raggruppamenti non possono essere uguali"_s, Icon::Warning},
        {68, cdr, art, cdr, u"Attenzione, i raggruppamenti non possono essere uguali"_s, Icon::Warning},
    };
    for (const auto& k : casi) {
        OpzioniStampa o = opzioni(k.nome);
        for (const auto& [n, v] : {std::pair{u"cmbRaggruppa1"_s, k.r1}, std::pair{u"cmbRaggruppa2"_s, k.r2},
                                   std::pair{u"cmbRaggruppa3"_s, k.r3}})
            if (!v.isEmpty()) o.scelte[n] = v;
        prompt_->clear();
        c().exec(u"DROP TABLE IF EXISTS TmpBilFin"_s);
        const EsitoCostruttore e =
            k.nome == 69 ? ::DettaglioImpAcc::StampaImpegniDettaglio(o, ModoCostruttore::Anteprima)
                         : ::DettaglioImpAcc::StampaAccertamentiDettaglio(o, ModoCostruttore::Anteprima);
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
        ASSERT_EQ(prompt_->shown().size(), 1u);
        EXPECT_EQ(prompt_->last(), k.messaggio);
        EXPECT_EQ(prompt_->shown().back().icon, k.icona);
        // Nothing computed.
        EXPECT_FALSE(c().tableExists(u"TmpBilFin"_s));
    }
    // One level, the item: its own heading; three levels.
    LavoroStampa l;
    ::DettaglioImpAcc::ImpostaRaggruppamenti(l, {art, {}, {}});
    EXPECT_EQ(l.formuleFacoltative.at(u"HeadRaggruppamento"_s), u"\"Raggruppati per Articolo\""_s);
    EXPECT_EQ(l.formuleFacoltative.at(u"Raggruppamento"_s), u"{@CodPdcF}"_s);
    l = {};
    ::DettaglioImpAcc::ImpostaRaggruppamenti(l, {u"Unità Previsionale di Base"_s, cdr, art});
    EXPECT_EQ(l.formuleFacoltative.at(u"HeadRaggruppamento"_s), u"\"Raggruppati per UPB/CdR/Articolo\""_s);
    EXPECT_EQ(l.formuleFacoltative.at(u"Raggruppamento"_s),
              u"ToText({TmpBilFin.CodUPB},0)+'.'+ToText({TmpBilFin.CodCdR},0)+'.'+{@CodPdcF}"_s);
    EXPECT_TRUE(l.sezioniSoppresse.empty());
}

TEST_P(DettaglioImpAcc, accertamentiConIlCentroCollegatoAlBilancio) {
    OpzioniStampa o = opzioni(::DettaglioImpAcc::kAccertamenti);
    o.scelte[u"cmbRaggruppa1"_s] = u"Centro di Responsabilità"_s;
    o.scelte[u"ucoCdRDettaglio"_s] = 1;
    const EsitoCostruttore e = ::DettaglioImpAcc::StampaAccertamentiDettaglio(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    const QString voci = e.lavoro.formule.at(u"FormulaAccertamenti"_s);
    EXPECT_TRUE(voci.contains(u" AND {AccertamentiRighe.CodCdR}={TmpBilFin.CodCdR}"_s)) << voci.toStdString();
    EXPECT_TRUE(e.lavoro.formule.at(u"FormulaConti"_s).contains(u" AND {TmpBilFin.CodCdR} = 1"_s));
    const QStringList righe = stampa(e);
    EXPECT_TRUE(trovaRiga(righe, u"Totale 1 - Direzione"_s).endsWith(u"1.500,00"_s))
        << righe.join(u'\n').toStdString();
    EXPECT_TRUE(trovaRiga(righe, u"Totale 2 - Segreteria"_s).isEmpty());
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/AccertamentiDettaglio.txt"_s);

    // The commitments with a centre chosen: no link clause.
    o = opzioni(::DettaglioImpAcc::kImpegni);
    o.scelte[u"ucoCdRDettaglio"_s] = 1;
    const EsitoCostruttore i = ::DettaglioImpAcc::StampaImpegniDettaglio(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(i.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_FALSE(i.lavoro.formule.at(u"FormulaImpegni"_s).contains(u"{TmpBilFin.CodCdR}"_s));
}

TEST_P(DettaglioImpAcc, ilCigELetteraleNonTestoDiFormula) {
    const struct {
        QString cig, numero, escluso;
    } casi[] = {{u"AB'12"_s, u"2025/1"_s, u"2025/2"_s}, {u"X\"Y"_s, u"2025/2"_s, u"2025/1"_s}};
    for (const auto& [cig, numero, escluso] : casi) {
        OpzioniStampa o = opzioni(::DettaglioImpAcc::kImpegni);
        o.testi[u"txtCIG_0"_s] = cig;
        o.spunte[u"chkDettIA_3"_s] = true;
        const EsitoCostruttore e = ::DettaglioImpAcc::StampaImpegniDettaglio(o, ModoCostruttore::Anteprima);
        ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        EXPECT_TRUE(e.lavoro.formule.at(u"FormulaImpegni"_s)
                        .contains(u" AND {Impegni.CIG} = "_s + ::DettaglioImpAcc::LetteraleApice(cig)));
        const QStringList righe = stampa(e);
        EXPECT_FALSE(trovaRiga(righe, numero).isEmpty()) << righe.join(u'\n').toStdString();
        EXPECT_TRUE(trovaRiga(righe, escluso).isEmpty()) << righe.join(u'\n').toStdString();
    }
    EXPECT_EQ(::DettaglioImpAcc::LetteraleApice(u"AB'12"_s), u"'AB''12'"_s);
}

TEST_P(DettaglioImpAcc, liquidazioniDeiResiduiSoloDegliAnniPrecedenti) {
    OpzioniStampa o = opzioni(::DettaglioImpAcc::kLiquidazioni);
    QStringList righe = stampa(::DettaglioImpAcc::StampaImpegniDettaglioLiq(o, ModoCostruttore::Anteprima));
    EXPECT_FALSE(trovaRiga(righe, u"10/04/2025 2025/1 Pagamento carta"_s).isEmpty())
        << righe.join(u'\n').toStdString();
    EXPECT_TRUE(trovaRiga(righe, u"Totale generale"_s).endsWith(u"100,00"_s));
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/ImpegniDettaglioLiq.txt"_s);

    o.spunte[u"optCompetenza"_s] = false;
    o.spunte[u"optResidui"_s] = true;
    const EsitoCostruttore e = ::DettaglioImpAcc::StampaImpegniDettaglioLiq(o, ModoCostruttore::Anteprima);
    EXPECT_EQ(e.lavoro.formuleFacoltative.at(u"FlCompetenza"_s), u"False"_s);
    righe = stampa(e);
    // The residue's liquidation of 2025, and that of 2024 through the residue of 2025.
    EXPECT_FALSE(trovaRiga(righe, u"12/05/2025 2025/2 Saldo toner"_s).isEmpty())
        << righe.join(u'\n').toStdString();
    EXPECT_FALSE(trovaRiga(righe, u"01/12/2024 2024/5 Acconto toner"_s).isEmpty());
    EXPECT_TRUE(trovaRiga(righe, u"10/04/2025"_s).isEmpty());
    EXPECT_TRUE(trovaRiga(righe, u"Totale generale"_s).endsWith(u"50,00"_s));
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/ImpegniDettaglioLiqResidui.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DettaglioImpAcc, SORVANE_BOTH_KINDS, KindName());

}  // namespace
