// The payments of the year and the documents they paid: the average payment
// times (report 89) with the matching of an order against its party's rows one
// by one and as a running total, the marker words, the period's start, the
// partite di giro and a missing commitment; the split-payment documents
// (report 92) on what was registered and on what was paid; both printed.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/excel/LettoreExcel.h"
#include "common/report/LavoroStampa.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_general/DocumentiPagati.h"
#include "reports_general/StampaElencoPagamenti.h"
#include "reports_general/StampaTempiPagamento.h"
#include "reports_general/tests/StampeGeneraliProva.h"
#include "shell/claAbilitazioni.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
namespace G = StampeGenerali;

namespace {

// Fiscal year 2025. Parties 5 Rossi (no category), 6 Bianchi (note with
// NoElencoPagamenti), 7 Verdi (category B). Commitment 2025/1 on U 1.1.1,
// 2025/2 on the partite di giro U 9.1.1.
// Entries of 5 on 2025/1/1: 10 (60,00, invoice register, split payment with
// 10,00 VAT), 11 (40,00); 12 on 2025/2/1 (30,00); 13 (50,00, split payment).
// Orders: payment 1/1 of 100,00 without reference (-> 11 by the running total),
// collection 1/1 of 60,00 (-> 10), payment 1/4 of 40,00 on entry 11 (already
// listed), payment 1/2 with "da escludi" in its note, payment 1/3 to party 6,
// payment 1/7 of 30,00 on entry 12 (partite di giro), payment 2/125 of 50,00 on
// entry 13, payment 1/8 with "NoSplitPayment" in its note on entry 13.
class TempiPagamento : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        ente0_ = Globale::Ente();
        Globale::Ente().RagSoc = u"Ordine di Prova"_s;
        Globale::Ente().CodCliente = u"ALTRO"_s;
        FinestraTesto::imposta([this](const QString& t, bool) { testo_ += t; });
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES "
            u"('U', 1, 0, 0, 0, 'Spese correnti', 'A'), ('U', 9, 0, 0, 0, 'Partite di giro', 'D')"_s);
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Note, Categoria) VALUES (5, 'Rossi Srl', NULL, NULL), "
            u"(6, 'Bianchi Spa', 'da non pubblicare: noelencopagamenti', NULL), (7, 'Verdi Snc', NULL, 'B')"_s);
        for (const auto& [numero, titolo] : {std::pair{1, 1}, std::pair{2, 9}}) {
            c().exec(
                u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, DataReg, CliFor) VALUES (2025, ?, ?, ?, 5)"_s,
                {numero, false, QDate(2025, 1, 10)});
            c().exec(
                u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
                u"Voce, "
                u"DataImp, Impegnato) VALUES (2025, ?, 1, 'U', ?, 1, 1, 0, ?, ?)"_s,
                {numero, titolo, QDate(2025, 1, 10), Euro(1000)});
        }
        struct Registrazione {
            int numero, impegno, totale, iva;
            QDate data;
            bool regFat, split;
        };
        for (const Registrazione& r : {Registrazione{10, 1, 60, 10, QDate(2025, 1, 20), true, true},
                                       Registrazione{11, 1, 40, 0, QDate(2025, 1, 25), false, false},
                                       Registrazione{12, 2, 30, 0, QDate(2025, 2, 1), false, false},
                                       Registrazione{13, 1, 50, 0, QDate(2025, 2, 5), false, true}}) {
            c().exec(
                u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, NumDoc, DataDoc, DataSca, CliFor, "
                u"TotDoc, "
                u"TotIVA, TotCassa, TotNS, TotRA, RegIVA, FlRegFat, FlSplitPayment, Descrizione) VALUES "
                u"(2025, ?, ?, "
                u"?, ?, ?, 5, ?, ?, 0, 0, 0, 1, ?, ?, 'Fattura')"_s,
                {r.numero, r.data, u"F"_s + QString::number(r.numero), r.data.addDays(-5), r.data.addDays(30),
                 Euro(r.totale), Euro(r.iva), r.regFat, r.split});
            c().exec(
                u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, CliFor, AnnoI, Impegno, ProgressivoI, "
                u"Importo, "
                u"FlRegFat) VALUES (2025, ?, 1, 5, 2025, ?, 1, ?, ?)"_s,
                {r.numero, r.impegno, Euro(r.totale), r.regFat});
        }
        struct Ordine {
            const char* tipo;
            int serie, numero, cliFor, impegno, importo, numRegPN;
            QDate data;
            const char* note;
        };
        for (const Ordine& o : {Ordine{"Mandati", 1, 1, 5, 1, 100, 0, QDate(2025, 3, 1), ""},
                                Ordine{"Reversali", 1, 1, 5, 1, 60, 0, QDate(2025, 4, 1), ""},
                                Ordine{"Mandati", 1, 4, 5, 1, 40, 11, QDate(2025, 5, 1), ""},
                                Ordine{"Mandati", 1, 2, 5, 1, 60, 0, QDate(2025, 3, 2), "da escludi"},
                                Ordine{"Mandati", 1, 3, 6, 1, 60, 0, QDate(2025, 3, 3), ""},
                                Ordine{"Mandati", 1, 7, 5, 2, 30, 12, QDate(2025, 3, 4), ""},
                                Ordine{"Mandati", 2, 125, 5, 1, 50, 13, QDate(2025, 6, 1), ""},
                                Ordine{"Mandati", 1, 8, 5, 1, 50, 13, QDate(2025, 6, 2), "NoSplitPayment"}}) {
            const QString testa = QString::fromLatin1(o.tipo);
            c().exec(u"INSERT INTO "_s + testa +
                         u" (Anno, Serie, NumReg, DataReg, CliFor, Note) VALUES (2025, ?, ?, ?, ?, ?)"_s,
                     {o.serie, o.numero, o.data, o.cliFor,
                      *o.note ? QVariant(QString::fromLatin1(o.note)) : QVariant()});
            c().exec(
                u"INSERT INTO "_s + testa +
                    u"Righe (Anno, Serie, NumReg, AnnoI, Impegno, ProgressivoI, Importo, AnnoPN, NumRegPN) "
                    u"VALUES (2025, ?, ?, 2025, ?, 1, ?, ?, ?)"_s,
                {o.serie, o.numero, o.impegno, Euro(o.importo), o.numRegPN ? QVariant(2025) : QVariant(),
                 o.numRegPN ? QVariant(o.numRegPN) : QVariant()});
        }
    }
    void TearDown() override {
        Seams::setFiles(nullptr);
        FinestraTesto::imposta({});
        if (ente_) Globale::Ente() = ente0_;
        ente_.reset();
    }
    db::Connection& c() { return ente_->c(); }

    static OpzioniStampa opzioni(int nome = G::kTempiPagamento) {
        OpzioniStampa o;
        o.Nome = nome;
        o.Anno = 2025;
        o.spunte[u"optCalcGG_0"_s] = true;
        return o;
    }
    // The rows as "entry:party:payment date".
    QStringList righe(const QString& tabella = u"TmpTempiMediPagamento"_s) {
        QStringList r;
        for (db::Query q =
                 c().query(u"SELECT NumReg, CliFor, DataPag FROM "_s + tabella + u" ORDER BY NumReg"_s);
             q.next();)
            r << u"%1:%2:%3"_s.arg(q.integer(0))
                     .arg(q.integer(1))
                     .arg(q.date(u"DataPag"_s).toString(u"dd/MM"_s));
        return r;
    }
    QStringList tempi(const OpzioniStampa& o) {
        QString nonTrovati;
        EXPECT_TRUE(G::ElaboraTempiPagamento(c(), o, nonTrovati)) << prompt_->last().toStdString();
        EXPECT_TRUE(nonTrovati.isEmpty()) << nonTrovati.toStdString();
        return righe();
    }
    QString stampa(const EsitoCostruttore& e, const QString& atteso) {
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return {};
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        EXPECT_TRUE(r) << motivo.toStdString();
        if (!r) return {};
        const QString file = dir_.filePath(u"stampa.pdf"_s);
        QFile::remove(file);
        (void)report::EsportaPdf(*r, file);
        const QStringList l = prova::RighePdf(file, prova::SostituzioniDelGiorno());
        prova::ConfrontaConAtteso(l, u"reports_general/tests/attesi/"_s + atteso);
        return l.join(u'\n');
    }

    QTemporaryDir dir_;
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
    claEnte ente0_;
    QString testo_;
};

TEST_P(TempiPagamento, EachPaymentFindsTheDocumentItPaid) {
    // 100,00 against 60,00 and 40,00: neither alone, the running total at the
    // second; the collection order of 60,00 then takes the first; the payment on
    // entry 11 already listed leaves its row as the first payment wrote it; the
    // order marked "escludi" and the party marked in its note are left out.
    // entry 13 is taken by its first payment, the one marked only against split payment.
    EXPECT_EQ(tempi(opzioni()),
              (QStringList{u"10:5:01/04"_s, u"11:5:01/03"_s, u"12:5:04/03"_s, u"13:5:02/06"_s}));
    // The period's start drops the documents first paid before it.
    OpzioniStampa o = opzioni();
    o.testi[u"ucoDataFinDal"_s] = u"15/03/2025"_s;
    EXPECT_EQ(tempi(o), (QStringList{u"10:5:01/04"_s, u"13:5:02/06"_s}));
    // Partite di giro left out on request.
    o = opzioni();
    o.spunte[u"chkEscludiPdG"_s] = true;
    EXPECT_EQ(tempi(o), (QStringList{u"10:5:01/04"_s, u"11:5:01/03"_s, u"13:5:02/06"_s}));
    // Categories: the parties without one; a category nobody pays.
    o = opzioni();
    o.scelte[u"lstCatCF"_s] = QVariantList{0};
    EXPECT_EQ(tempi(o).size(), 4);
    o.scelte[u"lstCatCF"_s] = QVariantList{int(u'B')};
    EXPECT_TRUE(tempi(o).isEmpty());
    // Only the invoice-register documents.
    o = opzioni();
    o.spunte[u"chkSoloRegFat"_s] = true;
    EXPECT_EQ(tempi(o), QStringList{u"10:5:01/04"_s});
}

TEST_P(TempiPagamento, TwoEqualRowsOfOneOrderAreTwoPayments) {
    c().exec(
        u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, AnnoI, Impegno, ProgressivoI, Importo) VALUES "
        u"(2025, 1, 1, "
        u"2025, 1, 1, ?)"_s,
        {Euro(100)});
    int primo = 0;
    for (const G::PagamentoOrdine& p : G::LeggiPagamenti(c(), 2025, {}))
        if (p.tipo == u"Mandato" && p.serie == 1 && p.numReg == 1) ++primo;
    EXPECT_EQ(primo, 2);
}

TEST_P(TempiPagamento, WhatStopsAndWhatIsListed) {
    // No method.
    OpzioniStampa o = opzioni();
    o.spunte[u"optCalcGG_0"_s] = false;
    EXPECT_EQ(G::StampaTempiPagamento(o, ModoCostruttore::Anteprima).tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare una metodologia di calcolo!"_s);
    // A payment whose document is nowhere is listed in the text window.
    c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, CliFor) VALUES (2025, 1, 9, ?, 7)"_s,
             {QDate(2025, 7, 1)});
    c().exec(
        u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, AnnoI, Impegno, ProgressivoI, Importo) VALUES "
        u"(2025, 1, 9, "
        u"2025, 1, 1, ?)"_s,
        {Euro(15)});
    EXPECT_EQ(G::StampaTempiPagamento(opzioni(), ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(
        testo_,
        u"Non riesco a determinare la registrazione del documento relativo al Mandato n. 9 serie 1\r\n"_s);
    // A commitment that is not there stops the build.
    c().exec(u"UPDATE MandatiRighe SET Impegno = 99 WHERE NumReg = 9"_s);
    EXPECT_EQ(G::StampaTempiPagamento(opzioni(), ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Impegno non trovato!"_s);
}

TEST_P(TempiPagamento, ThePrintCountsTheDaysAndTheirWeightedAverage) {
    OpzioniStampa o = opzioni();
    o.spunte[u"chkStampaTutto"_s] = true;
    o.spunte[u"chkEscludiPdG"_s] = true;
    const QString t = stampa(G::StampaTempiPagamento(o, ModoCostruttore::Anteprima), u"TempiPagamento.txt"_s);
    // From the liquidation: entry 10 20/01 -> 01/04 is 71 days, entry 11 25/01 ->
    // 01/03 is 35, entry 13 05/02 -> 02/06 is 117; on average 74,33; weighted by
    // 60,00, 40,00 and 50,00: (71 x 60 + 35 x 40 + 117 x 50) / 150 = 76,73.
    for (const char* giorni : {" 71", " 35", " 117"}) EXPECT_TRUE(t.contains(QString::fromLatin1(giorni)));
    EXPECT_TRUE(t.contains(u"76,73"_s)) << t.toStdString();
    EXPECT_TRUE(t.contains(u"74,33"_s));
}

TEST_P(TempiPagamento, SplitPaymentOnWhatWasRegisteredOrPaid) {
    QString nonTrovati;
    // Registered: the flagged entries of the year, paid or not, no payment date.
    ASSERT_TRUE(G::ElaboraSplitPayment(c(), opzioni(G::kSplitPayment), true, nonTrovati));
    EXPECT_EQ(righe(u"TmpSplitPayment"_s), (QStringList{u"10:5:"_s, u"13:5:"_s}));
    // Paid: the documents of the payments with the first order that paid them
    // (the mark "escludi" is not this list's); the order marked NoSplitPayment
    // is passed over.
    ASSERT_TRUE(G::ElaboraSplitPayment(c(), opzioni(G::kSplitPayment), false, nonTrovati));
    EXPECT_EQ(righe(u"TmpSplitPayment"_s), (QStringList{u"10:5:02/03"_s, u"13:5:01/06"_s}));
    QStringList ordini;
    for (db::Query q = c().query(u"SELECT ManRev FROM TmpSplitPayment ORDER BY NumReg"_s); q.next();)
        ordini << q.text(u"ManRev"_s);
    EXPECT_EQ(ordini, (QStringList{u"M2(1)"_s, u"M125(2)"_s}));
    EXPECT_EQ(c().scalarAmount(u"SELECT Imponibile FROM TmpSplitPayment WHERE NumReg = 10"_s), Euro(50));
    // Printed, narrowed to the payments of the period.
    OpzioniStampa o = opzioni(G::kSplitPayment);
    o.testi[u"ucoDataFinDal"_s] = u"01/05/2025"_s;
    const QString t = stampa(G::StampaSplitPayment(o, ModoCostruttore::Anteprima), u"SplitPayment.txt"_s);
    EXPECT_TRUE(t.contains(u"M125(2)"_s));
    EXPECT_FALSE(t.contains(u"M2(1)"_s));
    EXPECT_TRUE(t.contains(u"Anno 2025 Dal 01/05/2025"_s));
}

// The payments list over the same year, with: commitment 2025/3 on three
// chapters of U 1.1 paid by order 1/20 of party 5 in one row each; orders 1/30
// and 1/31 of 01/07 to party 7 (category B, "Professionisti") with 22,00 and
// 33,00 of split-payment VAT on assessment 2025/5 (E 9.1.1.0); order 1/40 with
// two equal rows of 10,00.
class ElencoPagamenti : public TempiPagamento {
  protected:
    void SetUp() override {
        TempiPagamento::SetUp();
        if (IsSkipped()) return;
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES "
            u"('U', 1, 1, 0, 0, 'Funzionamento', 'A'), ('U', 1, 1, 1, 0, 'Cancelleria', 'A'), "
            u"('U', 1, 1, 2, 0, 'Affitti', 'A'), ('U', 1, 1, 3, 0, 'Utenze', 'A')"_s);
        c().exec(u"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('B', 'Professionisti')"_s);
        c().exec(u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, DataReg) VALUES (2025, 3, ?, ?)"_s,
                 {false, QDate(2025, 1, 10)});
        for (int capitolo = 1; capitolo <= 3; ++capitolo)
            c().exec(
                u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
                u"Voce, "
                u"Impegnato) VALUES (2025, 3, ?, 'U', 1, 1, ?, 0, ?)"_s,
                {capitolo, capitolo, Euro(1000)});
        c().exec(u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo, DataReg) VALUES (2025, 5, ?, ?)"_s,
                 {false, QDate(2025, 1, 10)});
        c().exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce) "
            u"VALUES (2025, 5, 1, 'E', 9, 1, 1, 0)"_s);
        const auto ordine = [this](int numero, int cliFor, const QDate& data, const QString& descrizione) {
            c().exec(
                u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, CliFor, Descrizione) VALUES (2025, 1, ?, ?, ?, ?)"_s,
                {numero, data, cliFor, descrizione});
        };
        const auto riga = [this](int numero, int impegno, int progressivo, int importo) {
            c().exec(
                u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, AnnoI, Impegno, ProgressivoI, Importo) "
                u"VALUES "
                u"(2025, 1, ?, 2025, ?, ?, ?)"_s,
                {numero, impegno, progressivo, Euro(importo)});
        };
        const auto iva = [this](int numero, int importo) {
            c().exec(
                u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, AnnoA, Accertamento, ProgressivoA, Importo) "
                u"VALUES "
                u"(2025, 1, ?, 2025, 5, 1, ?)"_s,
                {numero, Euro(importo)});
        };
        ordine(20, 5, QDate(2025, 7, 1), u"Spese di sede"_s);
        for (int k = 1; k <= 3; ++k) riga(20, 3, k, 10 * k);
        ordine(30, 7, QDate(2025, 7, 1), u"Parcella di luglio"_s);
        riga(30, 1, 1, 122);
        iva(30, 22);
        ordine(31, 7, QDate(2025, 7, 1), u"Parcella di agosto"_s);
        riga(31, 1, 1, 133);
        iva(31, 33);
        ordine(40, 5, QDate(2025, 7, 2), u"Due rate uguali"_s);
        riga(40, 1, 1, 10);
        riga(40, 1, 1, 10);
        ASSERT_TRUE(Globale::Abilitazioni().SplitPayment(u"E 9.1.1.0"_s));
    }
    // The line of an order as "amount|beneficiary|chapters|nature".
    QString linea(int numero) {
        db::Query q = c().query(
            u"SELECT Importo, Beneficiario, Capitolo, NaturaDellaSpesa FROM TmpElencoPagamenti WHERE NumReg = ?"_s,
            {numero});
        if (!q.next()) return {};
        return q.amount(0).format(2, false) + u'|' + q.text(1) + u'|' + q.text(2).replace(u"\r\n"_s, u";"_s) +
               u'|' + q.text(3);
    }
    int linee() { return int(c().scalarInt(u"SELECT COUNT(*) FROM TmpElencoPagamenti"_s)); }
};

TEST_P(ElencoPagamenti, OneLinePerOrderOrPerDayAndCategory) {
    OpzioniStampa o = opzioni(G::kElencoPagamenti);
    QString avvisi;
    ASSERT_TRUE(G::ElaboraElencoPagamenti(c(), o, avvisi)) << prompt_->last().toStdString();
    // Three rows on three chapters: one line, each chapter once.
    EXPECT_EQ(linea(20), u"60,00|Rossi Srl|Cancelleria;Affitti;Utenze;|Spese di sede"_s);
    // Two equal rows of one order: both.
    EXPECT_EQ(linea(40), u"20,00|Rossi Srl|Cancelleria;|Due rate uguali"_s);
    // The party marked in its note is not listed.
    EXPECT_TRUE(linea(3).isEmpty());
    // Category B grouped: one line for the day, named after the category; with a
    // generic description it is the nature of both; the VAT of each order netted.
    o.scelte[u"lstCatCF"_s] = QVariantList{int(u'B')};
    o.spunte[u"chkCalcolaNettoIvaSP"_s] = true;
    prompt_->answer(Answer::Yes).type(u"Onorari professionali"_s);
    ASSERT_TRUE(G::ElaboraElencoPagamenti(c(), o, avvisi)) << prompt_->last().toStdString();
    EXPECT_EQ(linea(30), u"200,00|Professionisti|Cancelleria;|Onorari professionali"_s);
    EXPECT_TRUE(linea(31).isEmpty());
    // Without it the nature of the last order merged.
    prompt_->answer(Answer::No);
    ASSERT_TRUE(G::ElaboraElencoPagamenti(c(), o, avvisi));
    EXPECT_EQ(linea(30), u"200,00|Professionisti|Cancelleria;|Parcella di agosto"_s);
    // Numbered in print order, 1 .. n.
    EXPECT_EQ(c().scalarInt(u"SELECT MAX(Progressivo) FROM TmpElencoPagamenti"_s), linee());
}

TEST_P(ElencoPagamenti, WhatStopsAndTheWarnings) {
    OpzioniStampa o = opzioni(G::kElencoPagamenti);
    o.spunte[u"chkCalcolaNettoIvaSP"_s] = true;
    ASSERT_TRUE(Globale::Abilitazioni().SplitPayment(u"?"_s));
    EXPECT_EQ(G::StampaElencoPagamenti(o, ModoCostruttore::Anteprima).tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Attenzione, conto IVA split payment non definito in anagrafica ente!"_s);
    ASSERT_TRUE(Globale::Abilitazioni().SplitPayment(u"E 9.1.1.0"_s));
    // VAT above the amount: the line listed, printed negative.
    c().exec(u"UPDATE MandatiRighe SET Importo = ? WHERE NumReg = 31 AND Accertamento = 5"_s, {Euro(200)});
    EXPECT_EQ(G::StampaElencoPagamenti(o, ModoCostruttore::Anteprima).tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(
        testo_,
        u"Attenzione: importo IVA SP maggiore dell'importo da pagare sul documento Numero 31 Serie 1\r\n"_s);
    EXPECT_EQ(linea(31), u"-67,00|Verdi Snc|Cancelleria;|Parcella di agosto"_s);
    // A party that is not there stops the build.
    c().exec(u"UPDATE Mandati SET CliFor = 77 WHERE NumReg = 30"_s);
    EXPECT_EQ(G::StampaElencoPagamenti(o, ModoCostruttore::Anteprima).tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Anagrafica non trovata!"_s);
}

TEST_P(ElencoPagamenti, PrintedAndExported) {
    OpzioniStampa o = opzioni(G::kElencoPagamenti);
    o.testi[u"ucoDataFinDal"_s] = u"01/07/2025"_s;
    const QString t =
        stampa(G::StampaElencoPagamenti(o, ModoCostruttore::Anteprima), u"ElencoPagamenti.txt"_s);
    EXPECT_TRUE(t.contains(u"ELENCO PAGAMENTI - 2025 - dal 01/07/2025"_s)) << t.toStdString();
    const QString file = dir_.filePath(u"pagamenti.xlsx"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    EXPECT_EQ(G::StampaElencoPagamenti(o, ModoCostruttore::Esporta).tipo, EsitoCostruttore::Tipo::Fatto);
    EXPECT_EQ(prompt_->last(), u"Esportazione terminata correttamente (4 righe inserite)"_s);
    QString errore;
    auto libro = LettoreExcel::Apri(file, &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    const FoglioExcel* f = libro->foglio(u"ElencoPagamenti"_s);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->righe, 5);
    EXPECT_EQ(f->colonne, 7);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TempiPagamento, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, ElencoPagamenti, SORVANE_BOTH_KINDS, KindName());

}  // namespace
