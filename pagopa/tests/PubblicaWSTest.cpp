// The web-service way: a web-service flow writes no file and is published
// after its commit, one load per position with no transaction open; a load
// refused leaves the position waiting for the next publication; a position the
// node already holds is published without a question; the flows' states; the
// support functions' version gate; on either kind, against the tests' node.
#include "common/run/Seams.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/StampaValori.h"
#include "pagopa/PubblicazioneWS.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/tests/GeneraPosizioniProva.h"
#include "pagopa/tests/NodoDiProva.h"
#include "shell/Aggiornamenti.h"

#include <QDir>

namespace {

using prova::kCfA;
using prova::kCfB;

class PubblicaWS : public prova::GeneraPosizioniProva {
  protected:
    void SetUp() override {
        GeneraPosizioniProva::SetUp();
        if (IsSkipped()) return;
        nodo_.Usa();
    }
    void TearDown() override {
        Condivisa::setVersioneLibreria(versione_);
        GeneraPosizioniProva::TearDown();
    }
    // A web-service flow of the rows of tmpPD; the node down answers No to the
    // question after its first refusal.
    int flussoWS(bool nodoGiu) {
        auto g = generatore();
        g->P.UsaWS = true;
        nodo_.RispondiStato(nodoGiu ? 503 : 0);
        prompt_->answer(Answer::Yes).answer(Answer::Ok);  // the confirmation, the flow made
        if (nodoGiu) prompt_->answer(Answer::No);
        EXPECT_TRUE(g->GeneraPosizioniDebitorie()) << prompt_->texts().join(u'|').toStdString();
        nodo_.RispondiStato(0);
        nome_ = g->NomeFlusso;
        return g->IdPagoPA;
    }
    QStringList stati(const QString& sql) {
        QStringList out;
        db::Query q = c().query(sql);
        while (q.next()) out << q.text(0);
        return out;
    }

    prova::NodoDiProva nodo_;
    QString versione_ = Condivisa::VersioneLibreria();
    QString nome_;
};

TEST_P(PubblicaWS, AWebServiceFlowIsPublishedAfterItsCommitAndWritesNoFile) {
    UsaControlloTransazioni controllo;
    riga(kCfA, Amount::fromUnits(10), u"Quota"_s, 0, u"ITA"_s);
    riga(kCfB, Amount::fromUnits(20), u"Quota"_s, 0, u"Francia"_s);
    const int id = flussoWS(true);
    EXPECT_TRUE(nome_.startsWith(u"WS.1234567.7654321.2.20250602.01"_s)) << nome_.toStdString();
    ::claPagoPA p;
    EXPECT_TRUE(QDir(p.GetPathName(u"1234567"_s, u"Forniture"_s)).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate"_s), 0);
    // The node was down: the positions wait in "I", the flow in "E".
    EXPECT_EQ(stati(u"SELECT CodWS FROM PagoPaRighe ORDER BY IdPagoPaRiga"_s), (QStringList{u"I"_s, u"I"_s}));
    EXPECT_EQ(c().scalar(u"SELECT Stato FROM PagoPA"_s).toString(), u"E"_s);

    PagoPA::PubblicazioneWS pub(c(), log_);
    prompt_->clear();
    ASSERT_TRUE(pub.PubblicaWS(id)) << prompt_->texts().join(u'|').toStdString();
    EXPECT_TRUE(prompt_->shown().empty()) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(stati(u"SELECT CodWS FROM PagoPaRighe ORDER BY IdPagoPaRiga"_s), (QStringList{u"P"_s, u"P"_s}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE DataOraPub IS NULL"_s), 0);
    EXPECT_EQ(c().scalar(u"SELECT Stato FROM PagoPA"_s).toString(), u"P"_s);
    // "ITA" goes as "IT" and is stored "ITALIA"; a country of the table goes with its code.
    const QString iuvA =
        c().scalar(u"SELECT IUV FROM PagoPaRighe WHERE CodiceFiscale = ?"_s, {kCfA}).toString();
    const QString iuvB =
        c().scalar(u"SELECT IUV FROM PagoPaRighe WHERE CodiceFiscale = ?"_s, {kCfB}).toString();
    ASSERT_TRUE(nodo_.Posizione(iuvA).has_value());
    EXPECT_EQ(nodo_.Posizione(iuvA)->CodiceNazione, u"IT"_s);
    EXPECT_EQ(nodo_.Posizione(iuvA)->Nazione, u"ITALIA"_s);
    EXPECT_FALSE(nodo_.Posizione(iuvA)->PersonaGiuridica);
    EXPECT_EQ(nodo_.Posizione(iuvA)->ImportoCentesimi, 1000);
    EXPECT_EQ(nodo_.Posizione(iuvB)->CodiceNazione, u"FR"_s);
    EXPECT_TRUE(nodo_.Posizione(iuvB)->PersonaGiuridica);
    EXPECT_EQ(c().scalar(u"SELECT Nazione FROM PagoPaRighe WHERE IUV = ?"_s, {iuvA}).toString(), u"ITALIA"_s);

    // Stopped after the load and before its answer was stored: the node already
    // holds this very position, which is published without a question.
    c().exec(u"UPDATE PagoPaRighe SET CodWS = 'I'"_s);
    prompt_->clear();
    ASSERT_TRUE(pub.PubblicaWS(0));
    EXPECT_TRUE(prompt_->shown().empty()) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(stati(u"SELECT CodWS FROM PagoPaRighe ORDER BY IdPagoPaRiga"_s), (QStringList{u"P"_s, u"P"_s}));

    // Nothing left to publish.
    EXPECT_FALSE(pub.PubblicaWS(0));
    EXPECT_EQ(prompt_->last(), u"Attenzione, nessuna posizione debitoria trovata per la pubblicazione!"_s);
}

TEST_P(PubblicaWS, AllFlowsAtOnceSetEachFlowsStateAndTheVersionGateHoldsFromItsDay) {
    QVector<int> flussi;
    for (int i = 0; i < 3; ++i) {
        c().exec(u"DELETE FROM tmpPD"_s);
        riga(kCfA, Amount::fromUnits(10 + i), u"Quota"_s);
        riga(kCfB, Amount::fromUnits(20 + i), u"Quota"_s);
        flussi << flussoWS(true);
    }
    EXPECT_EQ(stati(u"SELECT Stato FROM PagoPA ORDER BY IdPagoPA"_s), (QStringList{u"E"_s, u"E"_s, u"E"_s}));

    PagoPA::PubblicazioneWS pub(c(), log_);
    // From 20/05/2025 the library must be 1.0.2.1: 1.0.1.6 publishes nothing.
    Condivisa::setVersioneLibreria(u"1.0.1.6"_s);
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 5, 20), QTime(9, 0))));
    EXPECT_FALSE(pub.PubblicaWS(0));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE CodWS = 'P'"_s), 0);
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 5, 19), QTime(9, 0))));
    prompt_->clear();
    EXPECT_TRUE(pub.PubblicaWS(flussi[1])) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(stati(u"SELECT Stato FROM PagoPA ORDER BY IdPagoPA"_s), (QStringList{u"E"_s, u"P"_s, u"E"_s}));
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 6, 2), QTime(9, 0))));
    Condivisa::setVersioneLibreria(versione_);

    EXPECT_TRUE(pub.PubblicaWS(0)) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(stati(u"SELECT Stato FROM PagoPA ORDER BY IdPagoPA"_s), (QStringList{u"P"_s, u"P"_s, u"P"_s}));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE CodWS = 'P'"_s), 6);
}

INSTANTIATE_TEST_SUITE_P(Tipi, PubblicaWS, ::testing::Values(DbKind::File, DbKind::Server),
                         ::testing::PrintToStringParamName());

}  // namespace
