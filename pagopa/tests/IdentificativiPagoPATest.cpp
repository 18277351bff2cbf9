// The IUV and notice number of a position, the day's progressive shared by the
// workstations, and the creditor's reference with its uniqueness.

#include "common/testing/ScriptedPrompt.h"
#include "common/testing/SessioniInsieme.h"
#include "pagopa/IUVPagoPA.h"
#include "pagopa/IdentificativiPagoPA.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa/tests/PagoPAProva.h"

#include <QSet>

using namespace Qt::StringLiterals;
using prova::euro;

namespace pagopa_prova {

using PagoPA::ServizioCorrente;

// The IUV joins management code, two-digit year, day of the year, six-digit progressive and check
// digits. For 5 March 2025, day 31 + 28 + 5 = 64, that is 01 25 064 000042 40. With auxiliary
// digit 3 the application code goes in front, giving 17 characters instead of 15.
TEST(IdentificativiPagoPA, IUVAndNoticeNumberFromServiceDayAndProgressive) {
    struct Caso {
        const char* gestionale;
        const char* aux;
        const char* applicazione;
        QDate giorno;
        int progressivo;
        const char* iuv;
        const char* avviso;
    };
    // Check digits worked by hand: 0010125064000042 mod 93 = 40, 3070125064000042 mod 93 = 4.
    const Caso casi[] = {
        {"01", "0", "01", QDate(2025, 3, 5), 42, "012506400004240", "001012506400004240"},
        {"01", "3", "07", QDate(2025, 3, 5), 42, "07012506400004204", "307012506400004204"},
        // Aux "" or "1" counts as "0"; an empty application code as "01".
        {"01", "", "01", QDate(2025, 3, 5), 42, "012506400004240", "001012506400004240"},
        {"01", "1", "", QDate(2025, 3, 5), 42, "012506400004240", "001012506400004240"},
        // 31/12 of a leap year is day 366 (0010224366000001 mod 93 = 79); 1/1 is day 001
        // (0010225001000001 mod 93 = 78).
        {"02", "0", "01", QDate(2024, 12, 31), 1, "022436600000179", "001022436600000179"},
        {"02", "0", "01", QDate(2025, 1, 1), 1, "022500100000178", "001022500100000178"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.iuv);
        // The raw settings go through Da() first, which applies the defaults for the auxiliary
        // digit and the application code; CalcolaIUV then works on the corrected values.
        const ServizioCorrente s =
            ServizioCorrente::Da(u"1234567"_s, QString::fromLatin1(k.gestionale), QString::fromLatin1(k.aux),
                                 QString::fromLatin1(k.applicazione));
        const PagoPA::IdentificativiPosizione id = PagoPA::CalcolaIUV(s, k.giorno, k.progressivo);
        EXPECT_EQ(id.IUV, QString::fromLatin1(k.iuv));
        EXPECT_EQ(id.NumeroAvviso, QString::fromLatin1(k.avviso));
        // Both forms reach 18 characters: 1 + 2 + 15 with auxiliary digit 0, where the application
        // code is added in the notice, and 1 + 17 with 3, where the IUV already holds it.
        EXPECT_EQ(id.NumeroAvviso.size(), 18);
        // The way back must work for both lengths: in 07012506400004204 the management code is the
        // 01 after the application code.
        EXPECT_EQ(PagoPA::IdGestionaleDaIUV(id.IUV), QString::fromLatin1(k.gestionale));
    }
}

// 93 × 107 leaves no remainder and must still give two digits, and a remainder of 5 needs its
// leading zero.
TEST(IdentificativiPagoPA, CheckDigitsAreTheRemainderModulo93InTwoDigits) {
    EXPECT_EQ(PagoPA::CifreControllo(93LL * 107), u"00"_s);
    EXPECT_EQ(PagoPA::CifreControllo(93LL * 107 + 5), u"05"_s);
    // The greatest 16-digit number, exactly: 9999999999999999 mod 93 = 9.
    EXPECT_EQ(PagoPA::CifreControllo(9999999999999999LL), u"09"_s);
}

// The service code is brought to exactly seven characters: ABC gets four blanks and a nine-digit
// code loses its last two. An auxiliary digit of 9 falls back to 0, and an empty application code
// to 01.
TEST(IdentificativiPagoPA, TheCurrentServiceIsPaddedCutAndDefaulted) {
    const ServizioCorrente s = ServizioCorrente::Da(u"ABC"_s, u"05"_s, u"9"_s, QString());
    EXPECT_EQ(s.CodServizio, u"ABC    "_s);
    EXPECT_EQ(s.AuxDigit, u"0"_s);
    EXPECT_EQ(s.ApplicationCode, u"01"_s);
    EXPECT_EQ(ServizioCorrente::Da(u"123456789"_s, u"05"_s, u"3"_s, u"07"_s).CodServizio, u"1234567"_s);
}

// The time takes the place of the progressive: 14:07:09 becomes 140709, found after the 2 + 2 + 3
// characters of code, year and day. Two positions made in the same second would therefore get the
// same IUV.
TEST(IdentificativiPagoPA, SpontaneousPositionsTakeTheTimeOfDay) {
    const ServizioCorrente s = ServizioCorrente::Da(u"1234567"_s, u"01"_s, u"0"_s, u"01"_s);
    const auto id = PagoPA::CalcolaIUVOrario(s, QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(id.IUV, PagoPA::CalcolaIUV(s, QDate(2025, 3, 5), 140709).IUV);
    EXPECT_EQ(id.IUV.mid(7, 6), u"140709"_s);
}

TEST(IdentificativiPagoPA, ReferencesOfEveryForm) {
    using O = PagoPA::OpzioniRiferimento;
    struct Caso {
        O o;
        const char* riga;
        const char* atteso;
    };
    // By default the row's own reference is ignored. The second flag joins it to the identifier
    // with a bar, and the third reverses their order but changes nothing by itself. The first flag
    // uses the row's reference alone, or identifier and year when it is empty. Blanks are removed
    // inside the text as well, so a tab in the middle disappears.
    const Caso casi[] = {
        {O{}, "", "1234-2025-A15-A16"},
        {O{}, "R-9", "1234-2025-A15-A16"},
        {O{false, true, false}, " R-9 ", "R-9|1234"},
        {O{false, true, true}, " R-9 ", "1234|R-9"},
        {O{false, false, true}, "", "1234-2025-A15-A16"},
        {O{true, false, false}, " R\t-9 ", "R-9"},
        {O{true, false, false}, "", "1234-2025"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.atteso);
        EXPECT_EQ(PagoPA::ComponiRiferimento(1234, 2025, {15, 16}, QString::fromUtf8(k.riga), k.o),
                  QString::fromLatin1(k.atteso));
    }
    EXPECT_EQ(PagoPA::RiferimentoSpontanea(7, u"F-1"_s), u"7|F-1"_s);
    // The stored form is cut to 35 characters, which matters for the uniqueness test further down.
    EXPECT_EQ(PagoPA::RiferimentoMemorizzato(QString(40, u'9')), QString(35, u'9'));
}

// Adds a small generation to the database fixture, so that the tests can exercise the day's
// counter as a real run does: reserve the numbers, then store the flow and its positions.
class IdentificativiPagoPADb : public prova::PagoPAProva {
  protected:
    // A generation: a flow of the day with n positions numbered from the day's progressive.
    int genera(db::Connection& cn, const QDate& giorno, int n, int& idFlusso) {
        // Reserves n consecutive numbers in one call and gets the first. Zero means that the day
        // has no room left, and the return comes before any insert, so nothing is stored. The
        // tests call this inside a transaction, which keeps the reservation and the rows together.
        const int primo = PagoPA::ProgressivoGiorno(cn, giorno, n);
        if (primo == 0) return 0;
        idFlusso = PagoPA::NuovoId(cn, PagoPA::Identificativo::IdPagoPA);
        cn.exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) VALUES (?, 'I', 'I', ?, 0)"_s,
                {idFlusso, QDateTime(giorno, QTime(10, 0))});
        const ServizioCorrente s = ServizioCorrente::Da(u"1234567"_s, u"01"_s, u"0"_s, u"01"_s);
        // The row identifiers are also taken as one block, so id0 + i and primo + i advance
        // together in the loop.
        const int id0 = PagoPA::NuovoId(cn, PagoPA::Identificativo::IdPagoPaRiga, n);
        for (int i = 0; i < n; ++i) {
            const auto id = PagoPA::CalcolaIUV(s, giorno, primo + i);
            cn.exec(
                u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Progressivo, IUV, NumeroAvviso, Importo, "
                u"flRiscosso, flDaCancellare, flStornato, flPubblicato, flInviato) "
                u"VALUES (?, ?, ?, ?, ?, 100, 0, 0, 0, 0, 0)"_s,
                {id0 + i, idFlusso, primo + i, id.IUV, id.NumeroAvviso});
        }
        return primo;
    }
};

// Three positions take 1 to 3, so the next run starts at 4 and uses 4 and 5. The following day
// starts again at 1.
TEST_P(IdentificativiPagoPADb, TheDaysProgressiveFollowsTheDaysPositionsAndRestartsNextDay) {
    const QDate oggi(2025, 3, 5);
    int f = 0;
    {
        db::Transaction t(c());
        EXPECT_EQ(genera(c(), oggi, 3, f), 1);
        t.commit();
    }
    {
        db::Transaction t(c());
        EXPECT_EQ(genera(c(), oggi, 2, f), 4);
        t.commit();
    }
    {
        db::Transaction t(c());
        EXPECT_EQ(genera(c(), oggi.addDays(1), 1, f), 1);
        t.commit();
    }
    // Positions of the day stored before the counter existed seed it.
    const QDate altro(2025, 4, 1);
    c().exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) VALUES (900, 'I', 'I', ?, 0)"_s,
             {QDateTime(altro, QTime(8, 0))});
    posizione(900, 900, euro(1));
    // The highest progressive stored for that day is 41, so the first number given out must be 42.
    c().exec(u"UPDATE PagoPaRighe SET Progressivo = 41 WHERE IdPagoPaRiga = 900"_s);
    db::Transaction t(c());
    EXPECT_EQ(PagoPA::ProgressivoGiorno(c(), altro), 42);
}

// The progressive has six digits in the IUV, so 999999 is the last that fits. Starting from
// 999998, one more position is accepted and the next is refused.
TEST_P(IdentificativiPagoPADb, TheLastProgressiveOfTheDayStopsTheGenerationWithNothingStored) {
    const QDate oggi(2025, 3, 5);
    c().exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) VALUES (900, 'I', 'I', ?, 0)"_s,
             {QDateTime(oggi, QTime(8, 0))});
    posizione(900, 900, euro(1));
    c().exec(u"UPDATE PagoPaRighe SET Progressivo = 999998 WHERE IdPagoPaRiga = 900"_s);
    int f = 0;
    {
        db::Transaction t(c());
        EXPECT_EQ(genera(c(), oggi, 1, f), 999999);
        t.commit();
    }
    {
        // This block has no commit: the refusal returned before any insert, and leaving the block
        // ends the transaction.
        db::Transaction t(c());
        EXPECT_EQ(genera(c(), oggi, 1, f), 0);  // the caller shows kMsgProgressivoMassimo and rolls back
    }
    // The two rows are the prepared position and the one numbered 999999; the refused run added
    // neither a flow nor a position.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 2);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA"_s), 2);
    EXPECT_EQ(PagoPA::kMsgProgressivoMassimo, u"Numero di progressivo massimo raggiunto su PagoPaRighe!"_s);
}

// Two sessions with eight runs of three positions give 2 × 8 × 3 = 48 numbers. A shared number
// would lower the count of distinct values.
TEST_P(IdentificativiPagoPADb, TwoConnectionsGeneratingAtOnceNeverShareAProgressive) {
    const db::ConnectionOptions o = c().options();
    constexpr int generazioni = 8;
    const int errori = prova::SessioniInsieme(o, 2, [&](db::Connection& cn, int) {
        for (int i = 0; i < generazioni; ++i) {
            // The transaction covers both the reservation and the inserts, so the other session
            // cannot come between a number being taken and its position being stored.
            db::Transaction t(cn);
            int f = 0;
            genera(cn, QDate(2025, 3, 5), 3, f);
            t.commit();
        }
        return 0;
    });
    ASSERT_EQ(errori, 0);
    EXPECT_EQ(conta(u"SELECT COUNT(DISTINCT Progressivo) FROM PagoPaRighe"_s), 2 * generazioni * 3);
    // With 48 distinct numbers counted from 1, a highest value of 48 also shows that none was
    // skipped.
    EXPECT_EQ(conta(u"SELECT MAX(Progressivo) FROM PagoPaRighe"_s), 2 * generazioni * 3);
}

TEST_P(IdentificativiPagoPADb, AReferenceEqualInItsStoredCharactersIsNotUnique) {
    // Eight characters of prefix and 32 sevens make 40, five more than are stored.
    const QString quaranta = u"1-2025-A"_s + QString(32, u'7');
    ASSERT_EQ(quaranta.size(), 40);
    ::claPagoPA p;
    QString msg;
    EXPECT_TRUE(PagoPA::RiferimentoUnivoco(p, quaranta, msg));
    posizione(1, 0, euro(1), {}, {}, PagoPA::RiferimentoMemorizzato(quaranta));
    // The two references differ just in their last five characters, beyond the stored 35. Compared
    // in full they would look different, but in the table they would be equal.
    const QString altra = quaranta.left(35) + u"88888"_s;
    EXPECT_FALSE(PagoPA::RiferimentoUnivoco(p, altra, msg));
    // The message shows the reference as it was given, with its 40 characters, and not the
    // shortened form used in the comparison.
    EXPECT_EQ(msg, u"Attenzione, il codice riferimento non è univoco "_s + altra + u"!"_s);
    EXPECT_TRUE(PagoPA::RiferimentoUnivoco(p, u"2-2025-A1"_s, msg));
}

// The configuration is filled in memory and not loaded. The services are put in slots 1 and 3,
// leaving a gap, so the search must not stop at an empty slot.
TEST_P(IdentificativiPagoPADb, TheServiceOfAnIUVIsFoundByTheManagementCodeItCarries) {
    UseScriptedPrompt prompt;
    ::claPagoPaCfg k;
    k.PagoPaCodServizio = u"7000001"_s;
    k.PagoPaIdGestionale = u"01"_s;
    k.PagoPaIdApplicazione = u"APP-BASE"_s;
    k.Servizi[1] = {u"7000003"_s, u"03"_s, u"07"_s, u"3"_s, u"APP-3"_s, false, {}, 0, u"SPO"_s};
    // The application identifier is a single blank, which must count as missing: the service is
    // found but cannot be used.
    k.Servizi[3] = {u"7000005"_s, u"05"_s, u"01"_s, u"0"_s, u" "_s, false, {}, 0, u"AGG"_s};
    PagoPA::LogPagoPA log;
    struct Caso {
        const char* iuv;
        bool esito;
        const char* gestionale;
        const char* servizio;
        const char* messaggio;
    };
    const Caso casi[] = {
        {"012506400004240", true, "01", "7000001", nullptr},    // 15 characters: positions 1-2
        {"07032506400004204", true, "03", "7000003", nullptr},  // 17: positions 3-4
        {"0101250640000424", true, "01", "7000001", nullptr},   // any other length: 3-4
        {"092506400004240", false, "09", nullptr,
         "Attenzione, codice servizio non valido per lo IUV 092506400004240"},
        {"052506400004240", false, "05", "7000005",
         "Attenzione, IdApplicazione non valido per lo IUV 052506400004240"},
        {"", false, "", nullptr, "Attenzione, codice servizio non valido per lo IUV "},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.iuv);
        prompt->clear();
        // The service starts from a value that no case expects, so a result left untouched by the
        // search would be noticed wherever a service is compared.
        QString gestionale, servizio = u"?"_s, applicazione;
        EXPECT_EQ(PagoPA::CercaServizioIUV(k, log, QString::fromLatin1(caso.iuv), gestionale, servizio,
                                           applicazione),
                  caso.esito);
        EXPECT_EQ(gestionale, QString::fromLatin1(caso.gestionale));
        // The service is compared just where one is expected. It is filled even in the failing
        // case 05, where the service exists and its application identifier does not.
        if (caso.servizio) {
            EXPECT_EQ(servizio, QString::fromLatin1(caso.servizio));
        }
        if (caso.messaggio)
            EXPECT_EQ(prompt->last(), QString::fromUtf8(caso.messaggio));
        else
            EXPECT_TRUE(prompt->texts().isEmpty());
    }

    // The generation's service chosen by its code.
    ServizioCorrente s;
    QString msg;
    // Picking a service by its code copies the management code, auxiliary digit and application
    // code from its slot, here the values given to Servizi[1] above.
    ASSERT_TRUE(PagoPA::ScegliServizio(k, u"7000003"_s, s, msg));
    EXPECT_EQ(s.IdGestionale, u"03"_s);
    EXPECT_EQ(s.AuxDigit, u"3"_s);
    EXPECT_EQ(s.ApplicationCode, u"07"_s);
    EXPECT_FALSE(PagoPA::ScegliServizio(k, u"7000009"_s, s, msg));
    EXPECT_EQ(msg, u"Attenzione, codice servizio non previso 7000009!"_s);
}

// A clock that moves on by half a second at each reading.
class OrologioCheAvanza : public Clock {
  public:
    explicit OrologioCheAvanza(QDateTime da) : t_(std::move(da)) {}
    // Returns the time before moving it, so the first reading is the starting time itself. As each
    // reading moves on, code that waits for a new second by reading the clock again does get
    // there.
    QDateTime now() const override {
        const QDateTime t = t_;
        t_ = t_.addMSecs(500);
        return t;
    }

  private:
    // Mutable because now() is const in the interface, while this clock has to change at each
    // reading.
    mutable QDateTime t_;
};

// The first call starts at 14:07:09, whose IUV is already stored, so it must move on to 14:07:10.
// The second call cannot rely on the table, because the first IUV was not stored; the value kept
// in precedente makes it go on to 14:07:11.
TEST_P(IdentificativiPagoPADb, SpontaneousIUVsFromTheTimeOfDayAreUniqueAcrossRuns) {
    const QDateTime inizio(QDate(2025, 3, 5), QTime(14, 7, 9));
    const ServizioCorrente s = ServizioCorrente::Da(u"1234567"_s, u"01"_s, u"0"_s, u"01"_s);
    // A previous run stored the IUV of 14:07:09.
    posizione(1, 0, euro(1), PagoPA::CalcolaIUVOrario(s, inizio).IUV);
    Seams::setClock(std::make_unique<OrologioCheAvanza>(inizio));
    QString precedente;
    const auto primo = PagoPA::IUVSpontaneo(c(), s, precedente);
    const auto secondo = PagoPA::IUVSpontaneo(c(), s, precedente);
    // The test clock is removed before the checks, so it does not stay in place for the tests that
    // follow.
    Seams::setClock(nullptr);
    EXPECT_EQ(primo.IUV.mid(7, 6), u"140710"_s);
    EXPECT_EQ(secondo.IUV.mid(7, 6), u"140711"_s);
    EXPECT_EQ(precedente, u"140711"_s);
}

// Just the tests that use the database are repeated for both kinds; the plain ones above work on
// values alone.
INSTANTIATE_TEST_SUITE_P(Tipi, IdentificativiPagoPADb, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace pagopa_prova
