// A new entity made by the entity-creation command from the template (a copy
// of the file, or a copy of the template database on the server) starts with
// the rows every body needs: VAT codes of every rate and nature, payment terms
// of the electronic invoice's payment methods, the two VAT registers, the
// series of payment and collection orders and the usual causals; its charts
// of accounts are empty.

#include "body/ApriAzienda.h"
#include "body/claTabIvaCod.h"
#include "body/claTabPag.h"
#include "body/tests/Supporto.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "shell/Inizializza.h"
#include "shell/claSQLDMO.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

using namespace Qt::StringLiterals;

// The natures the shipped FatturaPA schema accepts, less the three it marks as
// no longer valid for invoices from 2021 on.
QSet<QString> natureDelloSchema() {
    QFile f(QStringLiteral(SORVANE_SOURCE_DIR "/reports/Schema_del_file_xml_FatturaPA_v1.2.2.xsd"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString xsd = QString::fromUtf8(f.readAll());
    const qsizetype inizio = xsd.indexOf(u"name=\"NaturaType\""_s);
    const QString tipo = xsd.mid(inizio, xsd.indexOf(u"</xs:simpleType>"_s, inizio) - inizio);
    QSet<QString> nature;
    auto it = QRegularExpression(u"enumeration value=\"([^\"]+)\""_s).globalMatch(tipo);
    while (it.hasNext()) nature.insert(it.next().captured(1));
    for (const QString& vecchia : {u"N2"_s, u"N3"_s, u"N6"_s}) nature.remove(vecchia);
    return nature;
}

class NuovoEnte : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override { SORVANE_REQUIRE_KIND(GetParam()); }
    void TearDown() override {
        for (const QString& n : server_) testing_db::dropServerDatabase(n);
    }

    // The entity made by the command of the run's kind, answered Yes; its connection.
    std::unique_ptr<db::Connection> creaConIlComando() {
        if (GetParam() == DbKind::File) {
            amb_.creaEnte(0);
            prompt_->answer(Answer::Yes);
            if (!Globale::ApriAzienda(3)) return nullptr;
            return std::move(Globale::Run().cnAzienda);
        }
        const db::ConnectionOptions pg = *testing_db::pgServer();
        RunState& r = Globale::Run();
        r.FlSQLServer = true;
        r.SQLServerName = pg.host + u':' + QString::number(pg.port);
        r.SQLUser = pg.user;
        r.SQLPassword = pg.password;
        const QString pid = QString::number(QCoreApplication::applicationPid());
        server_ = {u"SorvaneModelloN"_s + pid, u"SorvaneNuovoN"_s + pid};
        for (const QString& n : server_) testing_db::dropServerDatabase(n);
        db::ConnectionOptions o = pg;
        o.database = server_[0];
        CreazioneDatabase().Crea(TipoDatabase::Modello, o);
        claSQLDMO s;
        s.NomeModello = server_[0];
        prompt_->answer(Answer::Yes);
        (void)s.ControllaDB(server_[1]);
        o.database = server_[1];
        return db::Connection::open(o);
    }

    prova::Ambiente amb_;
    UseScriptedPrompt prompt_;
    QStringList server_;
};

TEST_P(NuovoEnte, StartsWithTheTemplatesRowsAndEmptyCharts) {
    auto c = creaConIlComando();
    ASSERT_TRUE(c) << prompt_->texts().join(u'|').toStdString();

    // The rates, each a normal code.
    for (const auto& [aliquota, codice] : {std::pair{22, "22"}, {10, "10"}, {5, "05"}, {4, "04"}})
        EXPECT_EQ(
            c->scalarInt(u"SELECT COUNT(*) FROM TabIvaCod WHERE Codice = ? AND Tipo = 'N' AND Aliquota = ? "
                         u"AND FlReverseCharge = 0"_s,
                         {QString::fromLatin1(codice), qint64(aliquota) * 10000}),
            1)
            << aliquota;
    // One code for each nature the schema accepts, and none it refuses; each
    // code is one the VAT-code window would save, of the type of its nature.
    const QSet<QString> attese = natureDelloSchema();
    ASSERT_EQ(attese.size(), 21);
    QSet<QString> nature;
    db::Query q = c->query(u"SELECT * FROM TabIvaCod WHERE Natura IS NOT NULL"_s);
    while (q.next()) {
        const QString natura = q.text(u"Natura"_s), tipo = q.text(u"Tipo"_s);
        EXPECT_FALSE(nature.contains(natura)) << natura.toStdString();
        nature.insert(natura);
        RigaCodiceIva r;
        r.Codice = q.text(u"Codice"_s);
        r.Descrizione = q.text(u"Descrizione"_s);
        r.Tipo = tipo;
        r.FlReverseCharge = q.flag(u"FlReverseCharge"_s);
        if (!q.value(u"Aliquota"_s).isNull()) r.Aliquota = q.amount(u"Aliquota"_s);
        EXPECT_EQ(ControllaCodiceIva(r), QString()) << r.Codice.toStdString();
        const QString tipoAtteso = natura == u"N1"                                                  ? u"X"_s
                                   : natura.startsWith(u"N2") || natura == u"N5" || natura == u"N7" ? u"S"_s
                                   : natura.startsWith(u"N3")                                       ? u"I"_s
                                   : natura == u"N4"                                                ? u"E"_s
                                                                                                    : u"N"_s;
        EXPECT_EQ(tipo, tipoAtteso) << natura.toStdString();
        EXPECT_EQ(r.FlReverseCharge, natura.startsWith(u"N6")) << natura.toStdString();
    }
    EXPECT_EQ(nature, attese);

    // A payment term for every payment method of the electronic invoice: the
    // whole amount thirty days on, paid by that method.
    const QVector<ModalitaPagamentoRiga>& modi = Globale::ModalitaPagamento();
    int termini = 0;
    for (int i = 0; i < modi.size(); ++i) {
        if (modi[i].Codice.isEmpty()) continue;
        ++termini;
        claTabPag t;
        ASSERT_EQ(t.CalcolaRate(modi[i].Codice, QDate(2026, 1, 15), Amount::fromUnits(100),
                                Amount::fromUnits(22), c.get()),
                  claTabPag::EsitoCalcolo::DaRegole)
            << modi[i].Codice.toStdString();
        ASSERT_EQ(t.Count(), 1) << modi[i].Codice.toStdString();
        EXPECT_EQ(t.Item(1).Importo, Amount::fromUnits(122));
        EXPECT_EQ(t.Item(1).Scadenza, QDate(2026, 2, 14));
        EXPECT_EQ(t.Item(1).TipEff, i);
    }
    EXPECT_EQ(termini, 23);
    EXPECT_EQ(c->scalarInt(u"SELECT COUNT(*) FROM TabPag"_s), 23);

    // The registers of purchases and sales, the series valid in every year.
    EXPECT_EQ(c->scalarInt(u"SELECT COUNT(*) FROM TabIvaReg WHERE FlagCF = 'F'"_s), 1);
    EXPECT_EQ(c->scalarInt(u"SELECT COUNT(*) FROM TabIvaReg WHERE FlagCF = 'C'"_s), 1);
    EXPECT_EQ(c->scalarInt(u"SELECT COUNT(*) FROM TabSerie WHERE AnnoIni IS NULL AND AnnoFin IS NULL"_s), 2);

    // The causals and what each serves; the invoices' and orders' ones move the
    // year's budget, so the received-invoice window offers them.
    const struct {
        const char* codice;
        int mandato, reversale, competenza;
    } causali[] = {{"FA", 0, 0, 1}, {"FV", 0, 0, 1}, {"MA", 1, 0, 1},
                   {"RI", 0, 1, 1}, {"BA", 0, 0, 0}, {"BC", 0, 0, 0}};
    for (const auto& k : causali) {
        db::Query r =
            c->query(u"SELECT * FROM TabCausali WHERE Codice = ?"_s, {QString::fromLatin1(k.codice)});
        ASSERT_TRUE(r.next()) << k.codice;
        EXPECT_FALSE(r.text(u"Descrizione"_s).isEmpty()) << k.codice;
        EXPECT_EQ(r.flag(u"FlMandato"_s), k.mandato != 0) << k.codice;
        EXPECT_EQ(r.flag(u"FlReversale"_s), k.reversale != 0) << k.codice;
        EXPECT_EQ(r.flag(u"FlMovComp"_s), k.competenza != 0) << k.codice;
        EXPECT_FALSE(r.flag(u"FlMovCassa"_s)) << k.codice;
    }

    // The charts, and so every account, are the body's.
    EXPECT_EQ(c->scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiF"_s), 0);
    EXPECT_EQ(c->scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiEP"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NuovoEnte, SORVANE_BOTH_KINDS, KindName());

}  // namespace
