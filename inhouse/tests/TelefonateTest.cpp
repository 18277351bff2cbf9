// The help-desk call ledger's record and searches, and the carrying of contacts
// and calls from one customer to another. Both kinds.

#include "inhouse/AggiornaTelefonate.h"
#include "inhouse/claChiamata.h"
#include "inhouse/tests/InternaProva.h"

using namespace Qt::StringLiterals;

// The text opens with a space, hours are not padded and minutes and seconds take two digits: 3725
// = 1 × 3600 + 2 × 60 + 5 gives " 1:02:05". Zero and negative durations give an empty text instead
// of a row of zeros.
TEST(FormattaDurata, HoursMinutesSeconds) {
    for (const auto& [secondi, atteso] : {std::pair<qint64, const char*>{3725, " 1:02:05"},
                                          {5400, " 1:30:00"},
                                          {59, " 0:00:59"},
                                          {36000, " 10:00:00"},
                                          {0, ""},
                                          {-5, ""}})
        EXPECT_EQ(Telefonate::FormattaDurata(secondi), QString::fromLatin1(atteso)) << secondi;
    EXPECT_EQ(Telefonate::FormattaDurata(3725, u"."_s), u" 1.02.05"_s);
    // The two spaces before 1:30:00 are wanted: one belongs to the caption, the other is the
    // leading space of the formatted duration. With a total of 0 the whole duration part is left
    // out.
    EXPECT_EQ(Telefonate::Didascalia(3, 5400), u"Trovate 3 registrazioni - Durata:  1:30:00"_s);
    EXPECT_EQ(Telefonate::Didascalia(0, 0), u"Trovate 0 registrazioni"_s);
}

namespace {

// Runs each test on every database kind of the suite. The helpers write rows directly, so the
// searches and claChiamata are tested against data they did not produce themselves.
class Registro : public InternaKinds {
  protected:
    void SetUp() override {
        InternaKinds::SetUp();
        // A skip in the base SetUp() returns from that function only; without this test the
        // inserts below would still run for a kind that is being skipped.
        if (IsSkipped()) return;
        for (int cf : {10, 20, 30, 40}) cliente(cf);
        c().exec(
            u"INSERT INTO TabChOperatori (Operatore, Descrizione) VALUES (1, 'Mario Rossi'), "
            u"(2, 'Anna Bianchi')"_s);
        c().exec(
            u"INSERT INTO TabChContenuti (Contenuto, Descrizione) VALUES ('A', 'Assistenza'), "
            u"('B', 'Bilancio')"_s);
    }
    // A logged call (or report), linked to the customers given, without an order.
    void chiamata(int n, const QString& quando, const QString& dir, int lineaEst, int durata,
                  const QVector<int>& clienti = {}, int operatore = 1) {
        // The number n also marks the texts, which the searches rely on: call 2 has a telephone
        // ending in 552 and the reason "Motivo 2". No Stato is written, so a test that needs one
        // sets it.
        db::RecordWriter(c(), u"Chiamate"_s)
            .set(u"Chiamata"_s, n)
            .set(u"Progressivo"_s, n)
            .set(u"Direzione"_s, dir)
            .set(u"DataOraReg"_s, QDateTime::fromString(quando, u"yyyy-MM-dd HH:mm"_s))
            .set(u"Durata"_s, durata)
            .set(u"Operatore"_s, operatore)
            .set(u"LineaInterna"_s, 12)
            .set(u"LineaEsterna"_s, lineaEst)
            .set(u"Telefono"_s, u"0461 55%1"_s.arg(n))
            .set(u"Motivo"_s, u"Motivo %1"_s.arg(n))
            .insert();
        // The links are written without Ordine, so the order in which the customers are passed
        // here is not stored.
        for (int cf : clienti)
            c().exec(u"INSERT INTO ChiamateCliFor (Chiamata, CliFor) VALUES (?, ?)"_s, {n, cf});
    }
    // Gives the call numbers in the order the statement returns them, so comparing with a list
    // checks the sorting as well as the selection.
    QList<int> trovate(const Telefonate::Filtro& f) {
        const db::Istruzione s = Telefonate::Elenco(c(), f);
        db::Query q = c().query(s.sql, s.binds);
        QList<int> r;
        while (q.next()) r << q.toInt(u"Chiamata"_s);
        return r;
    }
    // Every row of the three tables, as text.
    QStringList tabelle() {
        // Each query has a fixed order, so two snapshots can be compared line by line. All columns
        // are read, Id included: a content row rewritten under another Id would show as a change.
        // NULL and an empty text look the same here.
        QStringList r;
        for (const QString& sql : {u"SELECT * FROM Chiamate ORDER BY Chiamata"_s,
                                   u"SELECT * FROM ChiamateCliFor ORDER BY Chiamata, CliFor"_s,
                                   u"SELECT * FROM ChiamateContenuti ORDER BY Id"_s}) {
            db::Query q = c().query(sql);
            while (q.next()) {
                QStringList v;
                for (int i = 0; i < q.columnCount(); ++i) v << q.value(i).toString();
                r << v.join(u'|');
            }
        }
        return r;
    }
};

}  // namespace

TEST_P(Registro, SearchesByDayOperatorCustomerAndKind) {
    chiamata(1, u"2025-03-13 18:00"_s, u"I"_s, 5, 60, {10});
    chiamata(2, u"2025-03-14 08:00"_s, u"U"_s, 5, 120, {10, 20});
    chiamata(3, u"2025-03-14 23:59"_s, u"I"_s, 5, 30, {20});
    chiamata(4, u"2025-03-15 00:00"_s, u"I"_s, 5, 30, {10});
    chiamata(5, u"2025-03-14 10:00"_s, u"I"_s, 0, 30, {10});  // between two extensions
    chiamata(6, u"2025-03-14 00:00"_s, u"R"_s, 0, 600, {10}, 2);

    Telefonate::Filtro f;
    // With no start date, call 1 is found too. Call 4 falls out at 00:00 of the 15th, while 5 and
    // 6 are missing because internal calls and reports must be asked for.
    f.Al = QDate(2025, 3, 14);
    EXPECT_EQ(trovate(f), (QList<int>{1, 2, 3})) << "the whole day of \"alla Data\", and before";
    f.Dal = QDate(2025, 3, 14);
    EXPECT_EQ(trovate(f), (QList<int>{2, 3}));
    // The result follows the time, not the number: 08:00, 10:00, 23:59 gives 2, 5, 3. The report
    // at 00:00 then comes in front of them.
    f.IncludiInterni = true;
    EXPECT_EQ(trovate(f), (QList<int>{2, 5, 3}));
    f.IncludiRapportini = true;
    EXPECT_EQ(trovate(f), (QList<int>{6, 2, 5, 3}));
    f.IncludiInterni = false;
    EXPECT_EQ(trovate(f), (QList<int>{6, 2, 3})) << "a report is never an internal call";
    f.Operatore = 1;
    EXPECT_EQ(trovate(f), (QList<int>{2, 3}));
    // The total obeys the same filter as the list: 120 seconds of call 2 plus 30 of call 3. The
    // 600 seconds of the report stay out, as it belongs to operator 2.
    EXPECT_EQ(Telefonate::TotaleDurata(c(), f), 150);

    Telefonate::Filtro cf;
    // Customer 10 is linked to calls 1, 2, 4, 5 and 6; the internal one and the report are left
    // out by default.
    cf.CliFor = 10;
    EXPECT_EQ(trovate(cf), (QList<int>{4, 2, 1})) << "a customer's calls run newest first";
    // Part of the number is enough: 552 is found at the end of call 2's telephone.
    cf.Telefono = u"552"_s;
    EXPECT_EQ(trovate(cf), (QList<int>{2}));
    // As a wildcard the % would match the telephone of each call of the customer, since they all
    // contain 55.
    cf.Telefono = u"55%"_s;
    EXPECT_TRUE(trovate(cf).isEmpty()) << "a typed % is a character, not a wildcard";
    Telefonate::Filtro m;
    // The stored text is "Motivo 3", so the search must ignore case on both kinds of database.
    m.Motivo = u"motivo 3"_s;
    EXPECT_EQ(trovate(m), (QList<int>{3}));
    // The apostrophe must arrive as data: the search finds nothing, but the statement still runs.
    m.Motivo = u"o'3"_s;
    EXPECT_TRUE(trovate(m).isEmpty());
}

TEST_P(Registro, OperatorFromTheUserName) {
    EXPECT_EQ(Telefonate::OperatoreUtente(c(), u"mario.Rossi"_s), 1) << "the part after the first dot";
    EXPECT_EQ(Telefonate::OperatoreUtente(c(), u"Bianchi"_s), 2) << "the whole name without a dot";
    // An unknown name gives no value, which callers can tell apart from an operator code. The
    // apostrophe in the next name must not break the query either.
    EXPECT_EQ(Telefonate::OperatoreUtente(c(), u"x.Verdi"_s), std::nullopt);
    EXPECT_EQ(Telefonate::OperatoreUtente(c(), u"x.O'Brien"_s), std::nullopt);
}

TEST_P(Registro, CallRoundTripKeepsEveryLinkAndRow) {
    // Three customers, one more than the window has fields for, given out of order and stored
    // without Ordine.
    chiamata(7, u"2025-03-14 09:00"_s, u"I"_s, 5, 90, {30, 10, 20});
    c().exec(u"INSERT INTO ChiamateContenuti (Chiamata, contenuto) VALUES (7, 'A'), (7, 'B')"_s);
    claChiamata k;
    ASSERT_EQ(k.Cerca(c(), 7), claChiamata::EsitoCerca::Trovato);
    ASSERT_EQ(k.CliFor.size(), 3);
    k.Stato = u"S"_s;
    EXPECT_EQ(k.Controlla(), QString());
    k.Salva(c());
    // The reference is taken after the first save because that save has just changed the state.
    const QStringList primo = tabelle();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ChiamateCliFor WHERE Chiamata = 7"_s), 3)
        << "the third customer is kept";

    // A new object, so that the values compared come from the tables and not from k.
    claChiamata l;
    ASSERT_EQ(l.Cerca(c(), 7), claChiamata::EsitoCerca::Trovato);
    EXPECT_EQ(l.CliFor, k.CliFor);
    EXPECT_EQ(l.Contenuti, (QStringList{u"A"_s, u"B"_s}));
    l.Salva(c());
    EXPECT_EQ(tabelle(), primo) << "saved again as loaded, nothing changes";

    // The two customers shown are replaced; the third stays, in the order shown.
    ASSERT_EQ(l.CliFor, (QVector<qint32>{10, 20, 30}));
    // Customer 10 moves from first to second place, 40 takes the first and 20 disappears. Sorted
    // by code the result would be 10, 30, 40, so reading back 40, 10, 30 proves that the position
    // is stored.
    l.CliFor[0] = 40;
    l.CliFor[1] = 10;
    l.Contenuti.clear();
    l.Salva(c());
    claChiamata m;
    ASSERT_EQ(m.Cerca(c(), 7), claChiamata::EsitoCerca::Trovato);
    EXPECT_EQ(m.CliFor, (QVector<qint32>{40, 10, 30}));
    EXPECT_TRUE(m.Contenuti.isEmpty()) << "a call may have no content";
    // Date and duration were not touched by the edits and must come through the saves unchanged.
    EXPECT_EQ(m.Durata, 90);
    EXPECT_EQ(m.DataOraReg, QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
}

TEST_P(Registro, ReportChecksNumberingAndDuration) {
    chiamata(41, u"2025-03-14 09:00"_s, u"I"_s, 5, 90, {10});
    // Starts without an operator. The steps below fill one gap at a time, and each expected
    // message names the next: operator, state, main customer, reason, date, duration, content.
    claChiamata r = claChiamata::NuovoRapportino(QDate(2025, 3, 14), {}, 10);
    // Captures r by reference, so each check sees the changes made just before it.
    const auto controlla = [&r] { return r.Controlla(); };
    EXPECT_EQ(controlla(), u"Occorre indicare l'operatore!"_s);
    r.Operatore = 2;
    r.Stato.clear();
    EXPECT_EQ(controlla(), u"Occorre indicare lo stato!"_s);
    r.Stato = u"I"_s;
    r.CliFor.clear();
    EXPECT_EQ(controlla(), u"Occorre indicare almeno l'anagrafica principale!"_s);
    r.CliFor = {10};
    EXPECT_EQ(controlla(), u"Occorre indicare il motivo!"_s);
    r.Motivo = u"Installazione"_s;
    r.DataOraReg = {};
    EXPECT_EQ(controlla(), u"Occorre indicare la data!"_s);
    // A report holds a day without a time, so midnight is a valid value and must not be taken for
    // a missing date.
    r.DataOraReg = QDateTime(QDate(2025, 3, 14), QTime(0, 0));
    EXPECT_EQ(controlla(), u"Occorre indicare la durata!"_s);
    // Durata is in seconds: 90 minutes are 5400, read back below and shown as " 1:30:00".
    r.Durata = 90 * 60;
    EXPECT_EQ(controlla(), u"Occorre indicare un contenuto!"_s);
    // A report takes exactly one content; two are refused with the same message as none.
    r.Contenuti = {u"A"_s, u"B"_s};
    EXPECT_EQ(controlla(), u"Occorre indicare un contenuto!"_s);
    r.Contenuti = {u"A"_s};
    EXPECT_EQ(controlla(), QString());
    // Salva() gives the number and writes it back into the object: call 41 is the highest, so the
    // report becomes 42.
    r.Salva(c());
    EXPECT_EQ(r.Chiamata, 42) << "the highest number + 1";
    claChiamata l;
    ASSERT_EQ(l.Cerca(c(), 42), claChiamata::EsitoCerca::Trovato);
    EXPECT_EQ(l.Durata, 5400);
    EXPECT_EQ(Telefonate::FormattaDurata(l.Durata), u" 1:30:00"_s);
    EXPECT_EQ(l.Direzione, u"R"_s);
    EXPECT_EQ(l.Progressivo, 0);
    EXPECT_EQ(l.Contenuti, QStringList{u"A"_s});
    // A report has no telephone; the comparison accepts both NULL and an empty text.
    EXPECT_EQ(c().scalar(u"SELECT Telefono FROM Chiamate WHERE Chiamata = 42"_s).toString(), QString());

    // Emptying the calls, links first, leaves no highest number to add 1 to.
    c().exec(u"DELETE FROM ChiamateCliFor"_s);
    c().exec(u"DELETE FROM Chiamate"_s);
    claChiamata p = claChiamata::NuovoRapportino(QDate(2025, 3, 15), 1, 20);
    p.Motivo = u"x"_s;
    p.Durata = 60;
    p.Contenuti = {u"B"_s};
    p.Salva(c());
    EXPECT_EQ(p.Chiamata, 1) << "1 on an empty ledger";
}

TEST_P(Registro, FailedSaveWritesNothing) {
    chiamata(8, u"2025-03-14 09:00"_s, u"I"_s, 5, 90, {10});
    claChiamata k;
    ASSERT_EQ(k.Cerca(c(), 8), claChiamata::EsitoCerca::Trovato);
    const QStringList prima = tabelle();
    // Links, state and contents all change, so a part that stayed written would show in the
    // snapshot.
    k.CliFor = {20, 30};
    k.Stato = u"C"_s;
    // The call had no contents; one is needed for the trigger on that table to fire.
    k.Contenuti = {u"A"_s};
    // The contents are written last: a refusal there must undo the rest.
    if (GetParam() == DbKind::File) {
        // In SQLite ABORT undoes the failing statement but leaves the transaction open, so taking
        // back the earlier writes is up to Salva().
        c().exec(
            u"CREATE TRIGGER rifiuta_contenuti BEFORE INSERT ON ChiamateContenuti "
            u"BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"_s);
    } else {
        // PostgreSQL triggers call a function, which therefore has to be created first.
        c().exec(
            u"CREATE FUNCTION rifiuta_contenuti() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
            u"'rifiutato'; END $$ LANGUAGE plpgsql"_s);
        c().exec(
            u"CREATE TRIGGER rifiuta_contenuti BEFORE INSERT ON ChiamateContenuti FOR EACH ROW "
            u"EXECUTE FUNCTION rifiuta_contenuti()"_s);
    }
    EXPECT_ANY_THROW(k.Salva(c()));
    // Reading through the same connection also shows that it still works after the failure:
    // PostgreSQL refuses queries in a transaction that has failed and was not rolled back.
    EXPECT_EQ(tabelle(), prima) << "links, contents and the call in one transaction";
}

TEST_P(Registro, MovesContactsAndCallsWithoutDuplicates) {
    const auto contatto = [this](int cf, const char* tipo, const char* testo, const char* descr) {
        db::RecordWriter(c(), u"CliForContatti"_s)
            .set(u"CliFor"_s, cf)
            .set(u"Tipo"_s, QString::fromLatin1(tipo))
            .set(u"Contatto"_s, QString::fromLatin1(testo))
            .set(u"Descrizione"_s, QString::fromLatin1(descr))
            .insert();
    };
    // Puts a customer's contacts, then its calls as "#number", into one list, so a single
    // comparison covers both.
    const auto righe = [this](int cf) {
        QStringList r;
        db::Query q = c().query(
            u"SELECT Tipo, Contatto, Descrizione FROM CliForContatti WHERE CliFor = ? "
            u"ORDER BY Progressivo"_s,
            {cf});
        while (q.next()) r << q.text(0) + u'|' + q.text(1) + u'|' + q.text(2);
        db::Query k =
            c().query(u"SELECT Chiamata FROM ChiamateCliFor WHERE CliFor = ? ORDER BY Chiamata"_s, {cf});
        while (k.next()) r << u"#"_s + k.text(0);
        return r;
    };
    contatto(10, "T", "0461 1", "Centralino");
    contatto(10, "E", "a@b.it", "Segreteria");
    // Same type and address as a contact of customer 10 but another description: the match must
    // not depend on the description.
    contatto(20, "E", "a@b.it", "gia presente");
    chiamata(1, u"2025-03-14 09:00"_s, u"I"_s, 5, 90, {10});
    chiamata(2, u"2025-03-14 10:00"_s, u"I"_s, 5, 90, {10, 30});
    const QStringList vecchio = righe(10);

    EXPECT_EQ(Interna::ChiamateCliFor(c(), 10), 2);
    // No to the calls question: the window writes nothing; a source without calls
    // copies the contacts only.
    const Interna::EsitoAggiornaTelefonate vuoto = Interna::AggiornaTelefonate(c(), 40, 20, false);
    EXPECT_TRUE(vuoto.Riuscito);
    EXPECT_EQ(vuoto.Contatti, 0);

    const Interna::EsitoAggiornaTelefonate e = Interna::AggiornaTelefonate(c(), 10, 20, true);
    ASSERT_TRUE(e.Riuscito);
    EXPECT_EQ(e.Contatti, 1) << "a contact already present is neither copied nor counted";
    EXPECT_EQ(e.Chiamate, 2);
    // The contact already there keeps its own description, while the copied one is marked with
    // "-->> " in front.
    EXPECT_EQ(righe(20),
              (QStringList{u"E|a@b.it|gia presente"_s, u"T|0461 1|-->> Centralino"_s, u"#1"_s, u"#2"_s}));
    EXPECT_EQ(righe(10), vecchio) << "the source keeps all its contacts and calls";

    // A call already linked to the destination fails after the contacts: nothing stays.
    contatto(10, "C", "333", "Cellulare");
    const QStringList nuovo = righe(20);
    const Interna::EsitoAggiornaTelefonate f = Interna::AggiornaTelefonate(c(), 10, 20, true);
    EXPECT_FALSE(f.Riuscito);
    EXPECT_EQ(righe(20), nuovo);
    // The same customer on both sides: no contact copied, the calls fail.
    EXPECT_FALSE(Interna::AggiornaTelefonate(c(), 10, 10, true).Riuscito);
    // The one extra row is the contact added above, not a copy made by the failed run.
    EXPECT_EQ(righe(10).size(), vecchio.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Registro, SORVANE_BOTH_KINDS, KindName());
