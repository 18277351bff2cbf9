// Picking commitments and assessments for the quick entry's detail, headless with a
// scripted search window: the search set up by kind and causal, the amounts a
// chosen row fills, several rows at once, the checks that stop a pick, and the
// accounts taken from the account pickers.

#include "quick_entry/tests/PNFattProva.h"

#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/Seams.h"

namespace {

using namespace Qt::StringLiterals;

class CaricaImpAcc : public prova::PNFatt {
  protected:
    void SetUp() override {
        prova::PNFatt::SetUp();
        if (IsSkipped()) return;
        // Commitment 7 of 2024 with three rows on the expense chapter.
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, Descrizione, CliFor) VALUES (2024, 7, 'Fornitura', 1)"_s);
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce) "
            u"VALUES (2024, 7, 1, 'U', 1, 2, 3, 0), (2024, 7, 2, 'U', 1, 2, 3, 0), (2024, 7, 3, 'U', 1, 2, 3, 0)"_s);
    }
    void TearDown() override {
        // The search window of later tests answers nothing.
        Seams::pickers().add(Conti::Ricerche,
                             [](const QVariantMap&) { return std::optional<QVariantMap>(); });
        prova::PNFatt::TearDown();
    }
    void causale(DocumentoPNFatt& d, const char* codice) {
        d.CodCausale = QString::fromLatin1(codice);
        d.DataReg = u"10/03/2024"_s;
        ASSERT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    }
    static QVariant euro(qint64 unita) { return QVariant::fromValue(Amount::fromUnits(unita)); }
    // A row of commitment 7 as the search window gives it.
    static QVariantMap scelta(int progressivo, qint64 impegnato, qint64 liquidato, qint64 pagato) {
        return {{u"NumReg"_s, 7},
                {u"Progressivo"_s, progressivo},
                {u"Tipo"_s, u"U"_s},
                {u"Titolo"_s, 1},
                {u"Categoria"_s, 2},
                {u"Capitolo"_s, 3},
                {u"Voce"_s, 0},
                {u"CliFor"_s, 1},
                {u"DataReg"_s, QDate(2024, 2, 1)},
                {u"Descrizione"_s, u"Fornitura"_s},
                {u"ImpegnatoAccertato"_s, euro(impegnato)},
                {u"LiquidatoRegistrato"_s, euro(liquidato)},
                {u"PagatoRiscosso"_s, euro(pagato)}};
    }
    // The search window answers with this choice and keeps its arguments.
    void ricerca(std::optional<QVariantMap> s) {
        Seams::pickers().add(Conti::Ricerche, [this, s](const QVariantMap& a) {
            argomenti_ = a;
            ++ricerche_;
            return s;
        });
    }
    static QString importi(const GridRow& r) {
        QStringList out;
        for (const char* k : {"ImpegnatoAccertato", "LiquidatoRegistrato", "DaLiquidareRegistrare",
                              "PagatoRiscosso", "DaPagareRiscuotere"})
            out << GridBuffer::amountOf(r.value(QString::fromLatin1(k))).format(2, false);
        return out.join(u" / "_s);
    }
    QVariantMap argomenti_;
    int ricerche_ = 0;
};

TEST_P(CaricaImpAcc, ChosenCommitmentAndRecordedLiquidationFillTheirAmounts) {
    DocumentoPNFatt d;
    causale(d, "COMP");
    QStringList campi;
    d.TestataCambiata = [&](const QString& campo) { campi << campo; };

    GridRow r = d.NuovaRigaImpAcc();
    ricerca(scelta(1, 1000, 300, 200));
    d.CercaImpAcc(r, u"ImpAcc"_s);
    EXPECT_EQ(argomenti_.value(u"HelpTipo"_s).toString(), u"ImpegniPN"_s);
    EXPECT_EQ(argomenti_.value(u"StatoImpegno"_s).toString(), u"X"_s);
    EXPECT_EQ(argomenti_.value(u"FlagResiduo"_s).toString(), u"N"_s);
    EXPECT_EQ(argomenti_.value(u"DataMax"_s).toString(), u"10/03/2024"_s);
    EXPECT_TRUE(argomenti_.value(u"SelMulti"_s).toBool());
    EXPECT_EQ(importi(r), u"1000,00 / 300,00 / 700,00 / 200,00 / 800,00"_s);
    EXPECT_EQ(r.value(u"ImpAcc"_s).toInt(), 7);
    // The header took the party and the description.
    EXPECT_EQ(d.CliFor, 1);
    EXPECT_EQ(d.Descrizione, u"Fornitura"_s);
    EXPECT_EQ(campi, (QStringList{u"CliFor"_s, u"Descrizione"_s}));

    // A recorded liquidation of 500.00 with 120.00 still unpaid.
    GridRow l = d.NuovaRigaImpAcc();
    d.ImpostaTipoImpAcc(l, u"L"_s);
    QVariantMap liq = scelta(2, 1000, 0, 0);
    liq.insert({{u"NumRegPN"_s, 33},
                {u"AnnoPN"_s, 2024},
                {u"RigaPN"_s, 2},
                {u"Importo"_s, euro(500)},
                {u"Residuo"_s, euro(120)}});
    ricerca(liq);
    d.CercaImpAcc(l, u"ImpAcc"_s);
    EXPECT_EQ(argomenti_.value(u"HelpTipo"_s).toString(), u"ImpegniLQ"_s);
    EXPECT_TRUE(argomenti_.value(u"FlCompetenza"_s).toBool());
    // The search window is told which rows the document already holds.
    ASSERT_EQ(argomenti_.value(u"ImpAccs"_s).toList().size(), 1);
    EXPECT_EQ(argomenti_.value(u"ImpAccs"_s).toList().first().toMap().value(u"Progressivo"_s).toInt(), 1);
    EXPECT_EQ(importi(l).section(u" / "_s, 1), u"500,00 / 0,00 / 380,00 / 120,00"_s);
}

TEST_P(CaricaImpAcc, SeveralRowsChosenAtOnceFillNewRowsOfTheSameKind) {
    DocumentoPNFatt d;
    causale(d, "COMP");
    GridRow r = d.NuovaRigaImpAcc();
    d.ImpostaTipoImpAcc(r, u"I"_s);
    ricerca(QVariantMap{
        {u"SelRighe"_s, QVariantList{scelta(1, 100, 0, 0), scelta(2, 200, 0, 0), scelta(3, 300, 0, 0)}}});
    d.CercaImpAcc(r, u"ImpAcc"_s);
    const QVector<GridRow> righe = d.ImpAcc.topRows();
    ASSERT_EQ(righe.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(righe[i].value(u"Progressivo"_s).toInt(), i + 1);
        EXPECT_EQ(d.TipoRiga(righe[i]), u"I"_s);
        EXPECT_EQ(GridBuffer::amountOf(righe[i].value(u"DaLiquidareRegistrare"_s)),
                  Amount::fromUnits(100 * (i + 1)));
    }
    EXPECT_EQ(righe[0], r);
}

TEST_P(CaricaImpAcc, ChecksThatStopThePick) {
    parametro(u"BloccoDetermine"_s, u"1"_s);
    c().exec(u"INSERT INTO Determinazioni (Anno, NumReg, FlSblocca) VALUES (2024, 5, 0)"_s);
    DocumentoPNFatt d;
    causale(d, "COMP");

    // A determination not released for spending blocks; one that does not exist does not.
    GridRow r = d.NuovaRigaImpAcc();
    QVariantMap s = scelta(1, 100, 0, 0);
    s.insert({{u"AnnoD"_s, 2024}, {u"Determinazione"_s, 5}});
    EXPECT_FALSE(d.CaricaImpAcc(r, s));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, l'Impegno selezionato è collegato ad una Determinazione che richiede "
              u"l'autorizzazione alla spesa!"_s);
    EXPECT_EQ(r.value(u"ImpAcc"_s).toInt(), 0);
    s[u"Determinazione"_s] = 6;
    EXPECT_TRUE(d.CaricaImpAcc(r, s));
    EXPECT_EQ(r.value(u"ImpAcc"_s).toInt(), 7);

    // The same commitment row again: No stops, the row keeps only the number.
    GridRow doppia = d.NuovaRigaImpAcc();
    prompt_->answer(Answer::No);
    EXPECT_FALSE(d.CaricaImpAcc(doppia, scelta(1, 100, 0, 0)));
    EXPECT_EQ(prompt_->last(),
              u"La riga selezionata è già presente nel dettaglio Impegni/Accertamenti. Confermi?"_s);
    EXPECT_EQ(doppia.value(u"ImpAcc"_s).toInt(), 7);
    EXPECT_EQ(doppia.value(u"Progressivo"_s).toInt(), 0);

    // A row deleted at another workstation meanwhile leaves the row as it was.
    GridRow persa = d.NuovaRigaImpAcc();
    EXPECT_FALSE(d.CaricaImpAcc(persa, scelta(9, 100, 0, 0)));
    EXPECT_TRUE(prompt_->last().contains(u"non esiste più"_s));
    EXPECT_EQ(persa.value(u"ImpAcc"_s).toInt(), 0);

    // The number button of a row without kind opens nothing.
    GridRow senza = d.NuovaRigaImpAcc();
    senza.setValue(u"TipoImpAcc"_s, QString());
    ricerca(scelta(1, 100, 0, 0));
    d.CercaImpAcc(senza, u"ImpAcc"_s);
    EXPECT_EQ(prompt_->last(), u"Selezionare il tipo di documento"_s);
    EXPECT_EQ(ricerche_, 0);

    // A search window that fails puts the row back and shows the error.
    GridRow guasta = d.NuovaRigaImpAcc();
    guasta.setValue(u"Descrizione"_s, u"Prima"_s);
    Seams::pickers().add(Conti::Ricerche, [](const QVariantMap&) -> std::optional<QVariantMap> {
        throw InfrastructureError(u"lettura non riuscita"_s);
    });
    d.CercaImpAcc(guasta, u"ImpAcc"_s);
    EXPECT_TRUE(prompt_->last().startsWith(u"Si è verificato un errore"_s)) << prompt_->last().toStdString();
    EXPECT_EQ(guasta.value(u"Descrizione"_s).toString(), u"Prima"_s);
}

TEST_P(CaricaImpAcc, ResidueCausalFiltersByKind) {
    DocumentoPNFatt d;
    causale(d, "RES");
    GridRow r = d.NuovaRigaImpAcc();
    ricerca(std::nullopt);
    const struct {
        const char* tipo;
        const char* dataMin;
        const char* dataMax;
    } casi[] = {{"LR", "", "31/12/2023"}, {"LC", "01/01/2024", "10/03/2024"}};
    for (const auto& k : casi) {
        SCOPED_TRACE(k.tipo);
        d.ImpostaTipoImpAcc(r, QString::fromLatin1(k.tipo));
        d.CercaImpAcc(r, u"ImpAcc"_s);
        EXPECT_EQ(argomenti_.value(u"HelpTipo"_s).toString(), u"ImpegniLQ"_s);
        EXPECT_EQ(argomenti_.value(u"FlagResiduo"_s).toString(),
                  QString::fromLatin1(k.tipo) == u"LR" ? u"S"_s : u"N"_s);
        EXPECT_EQ(argomenti_.value(u"DataMin"_s).toString(), QString::fromLatin1(k.dataMin));
        EXPECT_EQ(argomenti_.value(u"DataMax"_s).toString(), QString::fromLatin1(k.dataMax));
    }
}

TEST_P(CaricaImpAcc, AccountsFromTheAccountPickers) {
    Globale::Ente().FlPdG = true;
    c().exec(u"UPDATE PianoDeiContiEP SET FlMovFin = 1 WHERE Mastro = 60"_s);
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura, "
        u"FlNoPdGAuto) "
        u"VALUES ('U', 7, 1, 1, 0, 'Ritenute', 'D', 1)"_s);
    DocumentoPNFatt d;
    causale(d, "COMP");
    GridRow r = d.NuovaRigaImpAcc();
    r.setValue(u"Nuovo"_s, true);

    // An economic account without the financial management is refused.
    ricerca(QVariantMap{{u"Mastro"_s, 20}, {u"Conto"_s, 1}, {u"Partita"_s, 1}, {u"FlMovFin"_s, false}});
    d.CercaImpAcc(r, u"DesPdcEP"_s);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, il conto selezionato non è abilitato alla gestione finanziaria"_s);
    EXPECT_EQ(r.value(u"Partita"_s).toInt(), 0);
    ricerca(QVariantMap{
        {u"Mastro"_s, 60}, {u"Conto"_s, 1}, {u"Partita"_s, 1}, {u"FlMovFin"_s, true}, {u"Flag"_s, u"C"_s}});
    d.CercaImpAcc(r, u"DesPdcEP"_s);
    EXPECT_EQ(r.value(u"Mastro"_s).toInt(), 60);

    // A partita di giro account that takes no automatic pairing: no question.
    ricerca(QVariantMap{{u"Tipo"_s, u"U"_s},
                        {u"Titolo"_s, 7},
                        {u"Categoria"_s, 1},
                        {u"Capitolo"_s, 1},
                        {u"Voce"_s, 0},
                        {u"Natura"_s, u"D"_s}});
    const auto prima = prompt_->shown().size();
    d.CercaImpAcc(r, u"DesPdcF"_s);
    EXPECT_EQ(argomenti_.value(u"Tipo"_s).toString(), u"U"_s);
    EXPECT_EQ(r.value(u"Titolo"_s).toInt(), 7);
    EXPECT_EQ(r.value(u"Natura"_s).toString(), u"D"_s);
    EXPECT_FALSE(r.value(u"FlPdG"_s).toBool());
    EXPECT_EQ(prompt_->shown().size(), prima);

    // The financial account of an existing commitment's row is not changed.
    GridRow esistente = d.NuovaRigaImpAcc();
    ricerche_ = 0;
    d.CercaImpAcc(esistente, u"DesPdcF"_s);
    EXPECT_EQ(ricerche_, 0);
}

// A chosen commitment row takes the economic account linked to its financial
// account, as a picked account does, so that its liquidation is posted on it.
TEST_P(CaricaImpAcc, ChosenCommitmentTakesTheAccountOfItsItem) {
    c().exec(u"UPDATE PianoDeiContiEP SET FlMovFin = 1 WHERE Mastro = 60"_s);
    c().exec(u"UPDATE PianoDeiContiF SET Mastro = 60, Conto = 1, Partita = 1 WHERE Capitolo = 3"_s);
    DocumentoPNFatt d;
    causale(d, "COMP");
    GridRow r = d.NuovaRigaImpAcc();
    ricerca(scelta(1, 1000, 0, 0));
    d.CercaImpAcc(r, u"ImpAcc"_s);
    EXPECT_EQ(r.value(u"ImpAcc"_s).toInt(), 7);
    EXPECT_EQ(QStringLiteral("%1.%2.%3")
                  .arg(r.value(u"Mastro"_s).toInt())
                  .arg(r.value(u"Conto"_s).toInt())
                  .arg(r.value(u"Partita"_s).toInt()),
              u"60.1.1"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CaricaImpAcc, ::testing::Values(DbKind::File, DbKind::Server), KindName());

}  // namespace
