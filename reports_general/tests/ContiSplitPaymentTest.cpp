// The split-payment accounts: four records copied from the withholding
// chapters and their economic accounts, linked to one another; the refusals
// before any question and the rollback of a template without its expense twin.

#include "reports_general/ContiSplitPayment.h"
#include "reports_general/tests/CertificazioneProva.h"

using namespace Qt::StringLiterals;

namespace {

// Adds to the base fixture two withholding chapters to copy from. Chapter 3 is complete, with
// income and expense records that point to each other and an economic account for each. Chapter 5
// has the income side only and serves the failing case. The fixture bears the same name as the
// code under test, which is why calls to the latter start with "::".
class ContiSplitPayment : public prova::CertificazioneProva {
  protected:
    void SetUp() override {
        prova::CertificazioneProva::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the inserts
        // below would go on and use a connection that may not exist.
        if (IsSkipped()) return;
        contoF(u"E"_s, 3, u"Ritenute erariali"_s, 20, 1, 3, u"U"_s);
        contoF(u"U"_s, 3, u"Ritenute erariali"_s, 10, 2, 3, u"E"_s);
        contoEP(20, 1, 3, u"Erario c/ritenute"_s, u"E"_s);
        contoEP(10, 2, 3, u"Crediti v/erario"_s, u"U"_s);
        contoF(u"E"_s, 5, u"Ritenute previdenziali"_s, 20, 1, 5, {});  // no expense twin
        contoEP(20, 1, 5, u"Enti previdenziali"_s, u"E"_s);
    }
    // The parameter c_ has its underscore so as not to hide the method c(). The last argument is
    // the type of the twin chapter, which has the same number; when it is empty, the link columns
    // are not written.
    void contoF(const QString& tipo, int capitolo, const QString& d, int m, int c_, int p,
                const QString& pdg) {
        db::RecordWriter w(c(), u"PianoDeiContiF"_s);
        w.set(u"Tipo"_s, tipo).set(u"Titolo"_s, 6).set(u"Categoria"_s, 1).set(u"Capitolo"_s, capitolo);
        w.set(u"Voce"_s, 0).set(u"Descrizione"_s, d).set(u"Natura"_s, u"D"_s);
        w.set(u"Mastro"_s, m).set(u"Conto"_s, c_).set(u"Partita"_s, p).set(u"AnnoIni"_s, 2010);
        if (!pdg.isEmpty())
            w.set(u"PdGTipo"_s, pdg)
                .set(u"PdGTitolo"_s, 6)
                .set(u"PdGCategoria"_s, 1)
                .set(u"PdGCapitolo"_s, capitolo);
        w.insert();
    }
    // Partita also serves as the chapter number, so a template works only if the two agree, as in
    // 20.1.3 for chapter 3.
    void contoEP(int m, int c_, int p, const QString& d, const QString& tipo) {
        db::RecordWriter w(c(), u"PianoDeiContiEP"_s);
        w.set(u"Mastro"_s, m).set(u"Conto"_s, c_).set(u"Partita"_s, p).set(u"Descrizione"_s, d);
        w.set(u"Tipo"_s, tipo)
            .set(u"Titolo"_s, 6)
            .set(u"Categoria"_s, 1)
            .set(u"Capitolo"_s, p)
            .set(u"Voce"_s, 0);
        w.set(u"Flag"_s, u"P"_s);
        w.insert();
    }
    // Counts both charts together, so a record left in either of them changes the sum.
    qint64 righe() {
        return c().scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiF"_s) +
               c().scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiEP"_s);
    }
    ::ContiSplitPayment::Capitolo modello(int capitolo) { return {u"E"_s, 6, 1, capitolo, 0}; }
};

// Chapter 9 replaces 3 both as chapter and as Partita: 20.1.3 gives 20.1.9, packed as 200109, and
// 10.2.3 gives 10.2.9, packed as 100209. The links must point to the new twin, not back to chapter
// 3.
TEST_P(ContiSplitPayment, FourRecordsCopiedAndLinked) {
    prompt_->answer(Answer::Yes);
    const auto creato = ::ContiSplitPayment::Crea(modello(3), 9, u"IVA Split Payment"_s);
    ASSERT_TRUE(creato) << prompt_->last().toStdString();
    EXPECT_EQ(creato->Tipo, u"E"_s);
    EXPECT_EQ(creato->Capitolo, 9);
    EXPECT_EQ(prompt_->last(), u"Conti creati correttamente"_s);
    db::Query q = c().query(
        u"SELECT Tipo, Descrizione, Natura, Mastro, Conto, Partita, PdGTipo, PdGCapitolo, FlNoPdGAuto, "
        u"AnnoIni "
        u"FROM PianoDeiContiF WHERE Capitolo = 9 ORDER BY Tipo"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), u"E"_s);
    EXPECT_EQ(q.text(1), u"IVA Split Payment"_s);
    EXPECT_EQ(q.text(2), u"D"_s);  // copied
    EXPECT_EQ(q.integer(3) * 10000 + q.integer(4) * 100 + q.integer(5), 200109);
    EXPECT_EQ(q.text(6), u"U"_s);
    EXPECT_EQ(q.integer(7), 9);
    // The template does not set this flag, so a value other than zero comes from Crea and not from
    // the copy.
    EXPECT_NE(q.integer(8), 0);
    EXPECT_EQ(q.integer(9), 2010);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), u"U"_s);
    EXPECT_EQ(q.integer(3) * 10000 + q.integer(4) * 100 + q.integer(5), 100209);
    EXPECT_EQ(q.text(6), u"E"_s);
    EXPECT_EQ(q.integer(7), 9);
    // Lets go of the first result before another query is run on the same connection.
    q = db::Query();
    q = c().query(
        u"SELECT Mastro, Tipo, Capitolo, Descrizione, Flag FROM PianoDeiContiEP WHERE Partita = 9 "
        u"ORDER BY Mastro"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 10);
    EXPECT_EQ(q.text(1), u"U"_s);
    EXPECT_EQ(q.integer(2), 9);
    EXPECT_EQ(q.text(4), u"P"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 20);
    EXPECT_EQ(q.text(1), u"E"_s);
    EXPECT_EQ(q.text(3), u"IVA Split Payment"_s);

    // A second run finds the chapter used, and warns of the split-payment chapter
    // when another number is asked for.
    prompt_->clear();
    EXPECT_FALSE(::ContiSplitPayment::Crea(modello(3), 9, u"IVA Split Payment"_s));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, esiste già un conto con il capitolo indicato (IVA Split Payment)!"_s);
    // Chapter 10 is free, so this attempt gets as far as the question, and it is the No that stops
    // it.
    prompt_->answer(Answer::No);
    EXPECT_FALSE(::ContiSplitPayment::Crea(modello(3), 10, u"IVA Split Payment"_s));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, esiste già un conto Split Payment tra le partite di giro in entrata (IVA Split "
              u"Payment). Continuo?"_s);
}

TEST_P(ContiSplitPayment, RefusalsLeaveBothChartsAsTheyWere) {
    const qint64 prima = righe();
    EXPECT_FALSE(::ContiSplitPayment::Crea(std::nullopt, 9, u"IVA"_s));
    EXPECT_EQ(prompt_->last(), u"Nessun conto selezionato!"_s);
    EXPECT_FALSE(::ContiSplitPayment::Crea(modello(3), 0, u"IVA"_s));
    EXPECT_EQ(prompt_->last(), u"Nessun codice di capitolo inserito!"_s);
    prompt_->answer(Answer::No);
    EXPECT_FALSE(::ContiSplitPayment::Crea(modello(3), 9, u"IVA"_s));
    prompt_->answer(Answer::Yes);
    // The template exists and the question is answered Yes, so the failure comes only when the
    // expense twin is looked for. The unchanged count below shows that nothing stayed behind.
    EXPECT_FALSE(::ContiSplitPayment::Crea(modello(5), 9, u"IVA"_s));
    EXPECT_EQ(prompt_->last(), u"Attenzione, conto di uscita mancante!"_s);
    EXPECT_EQ(righe(), prima);

    EXPECT_EQ(::ContiSplitPayment::ControllaModello(u"Ritenute erariali"_s, 0), QString());
    EXPECT_EQ(::ContiSplitPayment::ControllaModello(u"Depositi cauzionali"_s, 0),
              u"Attenzione, il conto selezionato non è una ritenuta!"_s);
    // The capitals pass the name check, so it ignores case, and the refusal concerns the voce 2
    // instead. Only the start of the message is compared, as more text follows.
    EXPECT_TRUE(
        ::ContiSplitPayment::ControllaModello(u"RITENUTE"_s, 2)
            .startsWith(u"Attenzione, il conto selezionato corrisponde ad un sottocapitolo (voce)."_s));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContiSplitPayment, SORVANE_BOTH_KINDS, KindName());

}  // namespace
