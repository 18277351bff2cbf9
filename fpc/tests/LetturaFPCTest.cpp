// The reading of the continuing-education database: fees in cents, service
// periods and groups, the lesson span of events and the question for an event
// without lessons asked once per edition, the billing address chosen, the stops
// (two invoicing addresses, a missing column) with the work table untouched,
// and the filters on dates and document kinds. Both kinds of entity database.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "fpc/FonteFPC.h"
#include "fpc/LetturaFPC.h"
#include "fpc/tests/FpcProva.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Runs a reading into TmpFPC of the entity database, from an FPC database that starts with what
// FpcProva puts there. The tests add people, services and editions through fpc_, then look both at
// the rows held by LetturaFPC and at the table.
class LetturaFPCTest : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        Globale::Ente() = claEnte();
    }
    db::Connection& c() { return ente_->c(); }
    // The condition is pasted into the SQL as it stands, so callers pass complete literal
    // conditions.
    qint64 conta(const QString& where) {
        return c().scalarInt(u"SELECT COUNT(*) FROM TmpFPC WHERE "_s + where);
    }
    // Skips the group rows and gives the person's first detail row, or nullptr. The pointer leads
    // into the rows of l, so it must not be used after l reads again or goes out of scope.
    const RigaFPC* riga(const LetturaFPC& l, int idPersona) {
        for (const RigaFPC& r : l.Righe())
            if (!r.gruppo() && r.IDPersona == idPersona) return &r;
        return nullptr;
    }

    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<prova::EnteProva> ente_;
    UsaControlloTransazioni controllo_;
    prova::FpcProva fpc_;
};

TEST_P(LetturaFPCTest, ServiceFeesInCentsWithTheirPeriodAndOneGroupPerPeriod) {
    fpc_.persona(1, u"Rossi"_s, u"Mario"_s, u"RSSMRA80A01H501U"_s);
    fpc_.persona(2, u"Bianchi"_s, u"Anna"_s, u"BNCNNA80A41H501X"_s);
    fpc_.servizio(10, 1, 12345, QDate(2025, 3, 1));
    // The fifth argument is the document kind, 1 for a receipt and 2 for an invoice; the false
    // makes the fee unpaid, read back below as "N".
    fpc_.servizio(11, 2, 5000, QDate(2025, 3, 2), 1, false);
    // Enrolment 10 keeps the start of 1 January and this one starts on 1 February, which is what
    // splits one service into two groups.
    fpc_.c().exec(
        u"UPDATE ServiziIscritti SET DataInizioServizio = '2025-02-01' WHERE IDIscrizioneServizio = 11"_s);
    fpc_.servizio(12, 2, 700, QDate(2025, 3, 3));
    // A mark of -1 means already transferred. Were enrolment 12 read, the count of detail rows
    // below would be 3.
    fpc_.c().exec(
        u"UPDATE ServiziIscritti SET flgDatoTrasferitoInContabilita = -1 WHERE IDIscrizioneServizio = 12"_s);
    UseScriptedPrompt prompt;
    LetturaFPC l;
    ASSERT_EQ(l.ElaboraDatiFPC(fpc_.percorso(), {}), LetturaFPC::Esito::Elaborato)
        << prompt->last().toStdString();
    EXPECT_TRUE(prompt->texts().isEmpty());
    const RigaFPC* r = riga(l, 1);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r->Importo, Amount::fromCents(12345));
    // 12345 cents must come out as 123,45, not as 12345 units.
    EXPECT_EQ(r->Importo->format(2), u"123,45"_s);
    EXPECT_EQ(r->DataPag, QDate(2025, 3, 1));
    EXPECT_EQ(r->DataIni, QDate(2025, 1, 1));
    EXPECT_EQ(r->DataFin, QDate(2026, 1, 1));
    EXPECT_EQ(r->Pagato, u"S"_s);
    EXPECT_EQ(r->Prestazione, u"QUO"_s);
    EXPECT_EQ(r->ContoCassa, u"1.5.1"_s);
    EXPECT_EQ(r->CognomeNome, u"Rossi Mario"_s);
    EXPECT_EQ(r->Intestatario, 1);
    EXPECT_EQ(riga(l, 2)->Pagato, u"N"_s);
    // Two periods of one service: two groups; the transferred enrolment is not read.
    EXPECT_EQ(conta(u"Flag IS NULL"_s), 2);
    EXPECT_EQ(conta(u"Flag = 'G' AND Tipo = 'S' AND ID = 1"_s), 2);
    // The column holds the raw integer of Amount, so the expected value goes through raw() and not
    // through the number of cents.
    EXPECT_EQ(c().scalarInt(u"SELECT Importo FROM TmpFPC WHERE IDIscrizioneServizio = 10"_s),
              Amount::fromCents(12345).raw());
}

TEST_P(LetturaFPCTest, EventsTakeTheirLessonSpanAndAnEditionWithoutLessonsAsksOnce) {
    for (int p = 1; p <= 4; ++p) fpc_.persona(p, u"P"_s + QString::number(p), u"N"_s, u"RSSMRA80A01H501U"_s);
    fpc_.edizione(5, u"Etica"_s, u"EVE"_s, {QDate(2025, 4, 3)});
    // The dates are out of order on purpose: the span must run from the earliest to the latest, 2
    // to 9 May. Taking the first and last as listed would end on 4 May.
    fpc_.edizione(6, u"Bilancio"_s, u"EVE"_s, {QDate(2025, 5, 2), QDate(2025, 5, 9), QDate(2025, 5, 4)});
    fpc_.edizione(7, u"Senza date"_s, u"EVE"_s, {});
    fpc_.iscrizione(5, 1, 2000, QDate(2025, 3, 1));
    fpc_.iscrizione(6, 2, 3000, QDate(2025, 3, 1));
    fpc_.iscrizione(7, 3, 4000, QDate(2025, 3, 1));
    // A second enrolment in the same edition without lessons: the question must still appear once,
    // and one answer is queued for it.
    fpc_.iscrizione(7, 4, 4000, QDate(2025, 3, 1));
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    LetturaFPC l;
    ASSERT_EQ(l.ElaboraDatiFPC(fpc_.percorso(), {}), LetturaFPC::Esito::Elaborato);
    ASSERT_EQ(
        prompt->texts(),
        QStringList{u"Attenzione, non è stato definito un calendario lezioni per l'evento [Senza date]\r\n"
                    u"Continuo?"_s});
    EXPECT_EQ(riga(l, 1)->Descrizione, u"partecipazione a 'Etica' del 03/04/2025"_s);
    EXPECT_EQ(riga(l, 2)->Descrizione, u"partecipazione a 'Bilancio' dal 02/05/2025 al 09/05/2025"_s);
    EXPECT_EQ(riga(l, 3)->Descrizione, u"partecipazione a 'Senza date'"_s);
    // With no lesson to take a date from, the start falls back to the current day as given by
    // Seams.
    EXPECT_EQ(riga(l, 3)->DataIni, Seams::today());
    // Four enrolments give three groups, because persons 3 and 4 share edition 7.
    EXPECT_EQ(conta(u"Flag = 'G' AND Tipo = 'E'"_s), 3);

    // No stops the reading and keeps the work table as the last reading left it.
    prompt->answer(Answer::No);
    // This fifth enrolment tells the outcomes apart: a table rewritten in spite of the No would
    // hold 5 rows, an emptied one 0, an untouched one 4.
    fpc_.iscrizione(7, 1, 4000, QDate(2025, 3, 1));
    EXPECT_EQ(l.ElaboraDatiFPC(fpc_.percorso(), {}), LetturaFPC::Esito::Interrotto);
    EXPECT_EQ(conta(u"Flag IS NULL"_s), 4);
}

TEST_P(LetturaFPCTest, BillingAddressesAndTheirStops) {
    fpc_.persona(1, u"Verdi"_s, u"Luca"_s, u"VRDLCU80A01H501U"_s);
    fpc_.indirizzoFatturazione(1, u"Studio Verdi"_s, u"01234567890"_s);
    // The recipient code is written in small letters to show that the reading turns it into
    // capitals.
    fpc_.c().exec(
        u"UPDATE Indirizzi SET FatturaElettronicaCodiceDestinatario = 'abc1234' WHERE Tabella = 'Persone' "
        u"AND flgFatturazionePredefinito = -1"_s);
    fpc_.servizio(10, 1, 10000, QDate(2025, 3, 1), 2);
    UseScriptedPrompt prompt;
    {
        // The block releases this connection before the full reading opens the same database and
        // before a column is renamed below.
        auto fpc = FonteFPC::Apri(fpc_.percorso());
        FonteFPC f;
        f.Carica(*fpc);
        // Kind "2" is billed to the invoicing address and kind "1" to the person. For the firm the
        // tax code becomes 01234567890, so the person's own code is kept apart as the
        // participant's.
        ASSERT_TRUE(f.LeggiDatiFatturazione(1, u"2"_s));
        EXPECT_EQ(f.Dati.Intestatario, 2);
        EXPECT_EQ(f.Dati.RagSoc, u"Studio Verdi"_s);
        EXPECT_EQ(f.Dati.CodiceFiscale, u"01234567890"_s);
        EXPECT_EQ(f.Dati.TitoloAnagrafica, u"Spettabile"_s);
        EXPECT_FALSE(f.Dati.FlPersonaFisica);
        EXPECT_TRUE(f.Dati.FlFatturareA);
        EXPECT_EQ(f.Dati.CodiceDestinatario, u"ABC1234"_s);
        EXPECT_EQ(f.Dati.CodFiscPartecipante, u"VRDLCU80A01H501U"_s);
        ASSERT_TRUE(f.LeggiDatiFatturazione(1, u"1"_s));
        EXPECT_EQ(f.Dati.Intestatario, 1);
        EXPECT_TRUE(f.Dati.FlPersonaFisica);
    }
    LetturaFPC l;
    ASSERT_EQ(l.ElaboraDatiFPC(fpc_.percorso(), {}), LetturaFPC::Esito::Elaborato);
    EXPECT_EQ(riga(l, 1)->InvioFatturaElettronica, u"ABC1234"_s);

    // A second invoicing address for the same person leaves no way to choose, so the reading stops
    // and the one row of the previous reading stays.
    fpc_.indirizzoFatturazione(1, u"Altro"_s, u"09876543210"_s);
    EXPECT_EQ(l.ElaboraDatiFPC(fpc_.percorso(), {}), LetturaFPC::Esito::Interrotto);
    EXPECT_EQ(prompt->last(),
              u"Attenzione, sono stati definiti più indirizzi di fatturazione su FPC (Verdi Luca)"_s);
    EXPECT_EQ(conta(u"Flag IS NULL"_s), 1);

    // Person 1 still has two addresses, yet the message is now about the column: the columns are
    // checked before the addresses matter.
    fpc_.c().exec(u"ALTER TABLE Servizi RENAME COLUMN Descrizione TO Titolo"_s);
    EXPECT_EQ(l.ElaboraDatiFPC(fpc_.percorso(), {}), LetturaFPC::Esito::Interrotto);
    EXPECT_EQ(prompt->last(), u"Attenzione, campo [Servizi.Descrizione] non presente nel database FPC!"_s);
}

TEST_P(LetturaFPCTest, DateAndKindFiltersAndAFeeThatIsNotWholeCents) {
    fpc_.persona(1, u"Rossi"_s, u"Mario"_s, u"RSSMRA80A01H501U"_s, u"01234567890"_s);
    fpc_.servizio(10, 1, 1000, QDate(2025, 3, 1), 1);
    // The one enrolment of kind 2, which the case with invoices alone must find.
    fpc_.servizio(11, 1, 1000, QDate(2025, 3, 2), 2);
    fpc_.servizio(12, 1, 1000, QDate(2025, 3, 3), 1);
    // Half a cent cannot be held as whole cents; the last check of this test shows what becomes of
    // the row.
    fpc_.servizio(13, 1, 1050.5, QDate(2025, 3, 4), 1);
    // Both kinds or neither means no filter, hence 4 rows. Receipts alone give 10, 12 and 13;
    // invoices alone give 11. The dates include both ends: 2 to 3 March gives 11 and 12.
    struct Caso {
        bool ricevute, fatture;
        QDate dal, al;
        qint64 righe;
    } casi[] = {
        {true, true, {}, {}, 4},
        {false, false, {}, {}, 4},
        {true, false, {}, {}, 3},
        {false, true, {}, {}, 1},
        {true, true, QDate(2025, 3, 2), QDate(2025, 3, 3), 2},
    };
    UseScriptedPrompt prompt;
    for (const Caso& k : casi) {
        OpzioniLetturaFPC o;
        o.Ricevute = k.ricevute;
        o.Fatture = k.fatture;
        o.Dal = k.dal;
        o.Al = k.al;
        LetturaFPC l;
        ASSERT_EQ(l.ElaboraDatiFPC(fpc_.percorso(), o), LetturaFPC::Esito::Elaborato);
        EXPECT_EQ(conta(u"Flag IS NULL"_s), k.righe) << k.ricevute << k.fatture;
    }
    // Read again without filters, since the last case ended on 3 March and left enrolment 13, of 4
    // March, out of the table.
    LetturaFPC l;
    ASSERT_EQ(l.ElaboraDatiFPC(fpc_.percorso(), {}), LetturaFPC::Esito::Elaborato);
    // The row is kept with a null amount instead of being rounded to 1050 or 1051 cents or
    // dropped.
    EXPECT_EQ(conta(u"IDIscrizioneServizio = 13 AND Importo IS NULL"_s), 1);
}

// Each test above runs once per database kind, and KindName makes the suffix of its name.
INSTANTIATE_TEST_SUITE_P(Kinds, LetturaFPCTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
