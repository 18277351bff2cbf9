// The contract line of the customer window's contract tab: the save's checks in
// their order, the save and its change log read back, the order reference, a
// failure after the line is written leaving nothing, the renewal proposal, the
// deletion by an ordinary user and by an administrator, and the help-desk
// renewal row. The transaction check of the fixture is on: no question may come
// while rows are locked.

#include "common/values/TestoEuro.h"
#include "inhouse/contracts/RegoleContratto.h"
#include "inhouse/tests/InternaProva.h"

using namespace Qt::StringLiterals;
using Interna::CampoContratto;
using Interna::DettaglioContratto;

namespace {

// The rules get the day as an argument, so the results don't depend on the clock. It lies in 2025,
// the year salva() passes as the current one.
const QDate kOggi(2025, 6, 15);

// Seeds what a save looks up: two customers, two services of different type and two contents. Each
// test starts from dettaglio() and changes only what it is about.
class RegoleContratto : public InternaKinds {
  protected:
    // The base set-up runs first, and when it has skipped the test nothing is seeded. The user's
    // name matters: a save writes it to ModUtente, and the message about a line changed elsewhere
    // names it.
    void SetUp() override {
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        cliente(1);
        cliente(2);
        // The types decide behaviour further on: a price under 50 raises a question for MAN (type
        // M) and none for PRO (type P).
        for (const auto& [codice, tipo] : {std::pair{u"MAN"_s, u"M"_s}, {u"PRO"_s, u"P"_s}})
            db::RecordWriter(c(), u"TabPrestazioni"_s)
                .set(u"Codice"_s, codice)
                .set(u"Descrizione"_s, u"Servizio "_s + codice)
                .set(u"TipoPrestazione"_s, tipo)
                .insert();
        for (const auto& [codice, nome] :
             {std::pair{u"CONT"_s, u"Contabilità"_s}, {u"PROT"_s, u"Protocollo"_s}})
            db::RecordWriter(c(), u"TabCoContenuti"_s)
                .set(u"Contenuto"_s, codice)
                .set(u"Descrizione"_s, nome)
                .insert();
    }
    // A maintenance line as the tab's "Crea" presets it, with one content.
    static DettaglioContratto dettaglio() {
        // The values are chosen so that the line saves without a message: the price is above 50,
        // the description names the one content, and no installation date, ISTAT year or closed
        // CIG is set. A change here can set off a question in tests that expect none.
        DettaglioContratto d;
        d.CliFor = 1;
        d.TestoPrestazione = u"Servizio MAN"_s;
        d.Prestazione = u"MAN"_s;
        d.Numero = u"1"_s;
        d.DataContratto = d.DataInizio = QDate(2020, 1, 1);
        d.DataFine = QDate(9999, 12, 31);
        d.Descrizione = u"Manutenzione: Contabilità"_s;
        d.Riferimento = u"Ordine 12/2020"_s;
        d.FlRaggruppa = true;
        // Four decimals, so that a price rounded to cents on the way to the database would show
        // when read back.
        d.Prezzo = euro("1200.1234");
        d.PrezzoLicenza = euro("300");
        // The blanks around the text are meant: the stored value is checked to be trimmed.
        d.Protocollo = u" 5/2020 "_s;
        // Codes and names go together: the code is what ContrattiContenuti stores, the name is
        // what the save looks for in the description. A test that changes one must change the
        // other.
        d.Contenuti = {u"CONT"_s};
        d.NomiContenuti = {u"Contabilità"_s};
        return d;
    }
    // The detail saved as the tab saves a line it has just read (its stamp as stored).
    Interna::EsitoSalvataggio salva(DettaglioContratto d, qint32 progressivo = 0) {
        // Zero means a new line. For an existing one the stored stamp is read just before the
        // save, so the check against changes made elsewhere passes. A test that needs an outdated
        // stamp must call SalvaContratto itself.
        if (progressivo)
            d.Revisione =
                c().scalarInt(u"SELECT Revisione FROM Contratti WHERE Progressivo = ?"_s, {progressivo});
        return Interna::SalvaContratto(c(), d, progressivo, 2025, kOggi);
    }
    // The table name is joined into the SQL as it is, so it must be one of the tests' own
    // literals, not data.
    qint64 conta(const QString& tabella) { return c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella); }
};

// Every case starts from a valid detail and spoils it. Several spoil two fields at once, and the
// single message expected then proves which of the two checks runs first.
TEST_P(RegoleContratto, RefusesInTheCheckOrderWithNothingWritten) {
    // "campo" is the field the save reports back with the refusal. "risposta" is empty where the
    // save just shows a message; where it asks, it holds the reply that stops the save.
    struct Caso {
        const char* nome;
        std::function<void(DettaglioContratto&)> guasta;
        QString messaggio;
        CampoContratto campo;
        std::optional<Answer> risposta;
    };
    const std::vector<Caso> casi = {
        {"combo vuoto",
         [](auto& d) {
             // The number is missing as well, yet only the service is reported: the service check
             // comes before the number's.
             d.TestoPrestazione.clear();
             d.Numero.clear();
         },
         u"Occorre inserire la Prestazione"_s,
         CampoContratto::Prestazione,
         {}},
        {"prestazione ignota",
         [](auto& d) {
             // The text is still filled in, so this gets past the empty check and fails on the
             // code, which is not in TabPrestazioni. The missing number is again not reported.
             d.Prestazione = u"XXX"_s;
             d.Numero.clear();
         },
         u"Prestazione mancante o non codificata"_s,
         CampoContratto::Prestazione,
         {}},
        {"numero zero",
         [](auto& d) { d.Numero = u"0"_s; },
         u"Occorre inserire il numero del Contratto"_s,
         CampoContratto::Numero,
         {}},
        {"numero non numerico",
         [](auto& d) {
             // Text that is not a number gets the same message as 0. The contract date is missing
             // too and stays unreported, so the number is checked before the date.
             d.Numero = u"a1"_s;
             d.DataContratto = {};
         },
         u"Occorre inserire il numero del Contratto"_s,
         CampoContratto::Numero,
         {}},
        {"data contratto",
         [](auto& d) {
             // With the description empty as well, the message about the date shows that the date
             // is checked first.
             d.DataContratto = {};
             d.Descrizione.clear();
         },
         u"Occorre inserire la data del Contratto"_s,
         CampoContratto::DataContratto,
         {}},
        {"descrizione",
         [](auto& d) { d.Descrizione = u"  "_s; },
         u"Occorre inserire la descrizione!"_s,
         CampoContratto::Descrizione,
         {}},
        {"inizio mancante",
         [](auto& d) { d.DataInizio = {}; },
         u"Occorre inserire la data di inizio contratto"_s,
         CampoContratto::DataInizio,
         {}},
        {"fine oltre cinque anni", [](auto& d) { d.DataFine = QDate(2031, 12, 31); },
         u"La data fine contratto comprende 6!"_s, CampoContratto::DataFine, Answer::Cancel},
        {"fine prima dell'esercizio", [](auto& d) { d.DataFine = QDate(2024, 12, 31); },
         u"La data fine contratto è inferiore all'esercizio in corso!"_s, CampoContratto::DataFine,
         Answer::Cancel},
        {"installazione prima del contratto", [](auto& d) { d.DataInstallazione = QDate(2019, 5, 1); },
         u"Attenzione, la data installazione è antecedente alla data contratto, confermi?"_s,
         CampoContratto::DataInstallazione, Answer::No},
        {"anno ISTAT oltre l'esercizio",
         [](auto& d) {
             // The ISTAT year is set together with its flag; 2026 is beyond the year 2025 in use.
             d.FlISTAT = true;
             d.AnnoIstat = u"2026"_s;
         },
         u"Anno ISTAT non valorizzato correttamente!"_s,
         CampoContratto::AnnoIstat,
         {}},
        {"prezzo sotto 50", [](auto& d) { d.Prezzo = euro("49"); },
         u"Attenzione, confermi il prezzo inferiore a 50€?"_s, CampoContratto::Prezzo, Answer::No},
        {"CIG chiuso", [](auto& d) { d.CigChiuso = true; }, u"Attenzione, confermi il CIG chiuso?"_s,
         CampoContratto::CIG, Answer::No},
        {"contenuto non descritto", [](auto& d) { d.Descrizione = u"Manutenzione"_s; },
         u"Attenzione, i flags contenuti del contratto [Contabilità] non corrispondono alla sua descrizione, "
         "confermi?"_s,
         CampoContratto::Descrizione, Answer::No},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        prompt_->clear();
        // An answer is prepared only for the cases that ask; the others must end on a plain
        // message.
        if (k.risposta) prompt_->answer(*k.risposta);
        DettaglioContratto d = dettaglio();
        k.guasta(d);
        const Interna::EsitoSalvataggio r = salva(d);
        EXPECT_FALSE(r.Salvato);
        EXPECT_EQ(r.Campo, k.campo);
        // The whole list is compared, so a second message after the first refusal would fail the
        // case too.
        EXPECT_EQ(prompt_->texts(), QStringList{k.messaggio});
    }
    // Counted once after all the cases: neither the plain refusals nor the questions answered with
    // No or Cancel left a line or a reference behind.
    EXPECT_EQ(conta(u"Contratti"_s), 0);
    EXPECT_EQ(conta(u"ContrattiRiferimenti"_s), 0);
}

TEST_P(RegoleContratto, SavesTheLineWithItsLogContentsAndReferenceAndReadsItBack) {
    // 31/12/9999 passes the end checks; no question for a line as preset.
    const Interna::EsitoSalvataggio r = salva(dettaglio());
    ASSERT_TRUE(r.Salvato) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(prompt_->texts().isEmpty());
    db::Query q = c().query(u"SELECT * FROM Contratti WHERE Progressivo = ?"_s, {r.Progressivo});
    ASSERT_TRUE(q.next());
    // A new line carries the same value in Id and Progressivo, and that value is what the save
    // hands back.
    EXPECT_EQ(q.integer(u"Id"_s), r.Progressivo);
    EXPECT_EQ(q.toInt(u"Contratto"_s), 1);
    // dettaglio() sets no type: the M is that of the service MAN in TabPrestazioni.
    EXPECT_EQ(q.text(u"TipoPrestazione"_s), u"M"_s);
    EXPECT_EQ(q.amount(u"Prezzo"_s), euro("1200.1234"));
    EXPECT_EQ(q.date(u"DataFine"_s), QDate(9999, 12, 31));
    // What the user left empty is stored as NULL, not as an empty text or a zero.
    EXPECT_TRUE(q.isNull(u"DataInstallazione"_s));
    EXPECT_TRUE(q.isNull(u"AnnoIstat"_s));
    EXPECT_TRUE(q.isNull(u"IdCIG"_s));
    EXPECT_EQ(q.text(u"Protocollo"_s), u"5/2020"_s);
    EXPECT_TRUE(q.flag(u"FlRaggruppa"_s));
    // The line holds only the number of its reference; the text is in ContrattiRiferimenti. The
    // first reference of a customer gets 1.
    EXPECT_EQ(q.integer(u"ID_Riferimento"_s), 1);
    EXPECT_EQ(c().scalar(u"SELECT Contenuto FROM ContrattiContenuti WHERE ProgressivoContratti = ?"_s,
                         {r.Progressivo})
                  .toString(),
              u"CONT"_s);
    EXPECT_EQ(c().scalar(u"SELECT Operazione FROM LogModifiche WHERE Procedura = 'Contratti'"_s).toString(),
              u"I"_s);

    // A second line of contract 1: the same reference text re-used, a new text
    // numbered after the highest; contents replaced as a whole.
    DettaglioContratto altra = dettaglio();
    altra.Contenuti = {u"PROT"_s};
    altra.NomiContenuti = {u"Protocollo"_s};
    altra.Descrizione = u"Manutenzione: Protocollo"_s;
    const Interna::EsitoSalvataggio seconda = salva(altra);
    ASSERT_TRUE(seconda.Salvato);
    EXPECT_EQ(conta(u"ContrattiRiferimenti"_s), 1);
    altra.Riferimento = u"Ordine 3/2025"_s;
    altra.Contenuti.clear();
    altra.NomiContenuti.clear();
    // Given a progressivo, the save updates that line instead of adding one. The changed reference
    // text becomes reference 2, since "Ordine 12/2020" already holds 1.
    ASSERT_TRUE(salva(altra, seconda.Progressivo).Salvato);
    EXPECT_EQ(
        c().scalarInt(u"SELECT ID_Riferimento FROM Contratti WHERE Progressivo = ?"_s, {seconda.Progressivo}),
        2);
    // The line had PROT before. Saving with an empty list removes it, so the stored contents
    // follow the detail exactly.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiContenuti WHERE ProgressivoContratti = ?"_s,
                            {seconda.Progressivo}),
              0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM LogModifiche WHERE Operazione = 'M'"_s), 1);
    // There are two lines but both bear number 1, so the next contract is 2: the proposal follows
    // the numbers in use, not the count of lines.
    EXPECT_EQ(Interna::ProssimoNumeroContratto(c(), 1), 2);

    // A new line typed with the number of contract 1 takes its dates and reference.
    const auto esistente = Interna::CercaNumeroContratto(c(), 1, 1);
    ASSERT_TRUE(esistente.has_value());
    EXPECT_EQ(esistente->DataInizio, QDate(2020, 1, 1));
    EXPECT_EQ(esistente->Riferimento, u"Ordine 12/2020"_s);
    // The number is looked up within the customer: 9 is unknown for customer 1, and contract 1
    // doesn't exist for customer 2.
    EXPECT_FALSE(Interna::CercaNumeroContratto(c(), 1, 9).has_value());
    EXPECT_FALSE(Interna::CercaNumeroContratto(c(), 2, 1).has_value());
}

// Both halves save a price of 49. With MAN the question comes and Yes lets the save go on; with
// PRO, whose type is P, no question is raised.
TEST_P(RegoleContratto, PriceUnderFiftyIsAskedOnlyForAYearlyFee) {
    DettaglioContratto d = dettaglio();
    d.Prezzo = euro("49");
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(salva(d).Salvato);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Attenzione, confermi il prezzo inferiore a 50€?"_s});
    prompt_->clear();
    d.Prestazione = u"PRO"_s;
    d.Numero = u"2"_s;
    EXPECT_TRUE(salva(d).Salvato);
    EXPECT_TRUE(prompt_->texts().isEmpty());
}

// The trigger stops the insertion of a content, which comes after the contract line has been
// written. The save must then undo everything it did, so its writes have to stay in one
// transaction. dettaglio() must keep at least one content or the trigger would not fire.
TEST_P(RegoleContratto, AFailureAfterTheLineIsWrittenLeavesNothing) {
    // SQLite takes the failing statement inside the trigger itself, while PostgreSQL needs a
    // function for the trigger to call. Both raise the same text, so the checks below are shared.
    if (GetParam() == DbKind::File) {
        c().exec(
            u"CREATE TRIGGER guasto BEFORE INSERT ON ContrattiContenuti "
            "BEGIN SELECT RAISE(ABORT, 'contenuto bloccato'); END"_s);
    } else {
        c().exec(
            u"CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN "
            "RAISE EXCEPTION 'contenuto bloccato'; END $$ LANGUAGE plpgsql"_s);
        c().exec(
            u"CREATE TRIGGER guasto BEFORE INSERT ON ContrattiContenuti FOR EACH ROW EXECUTE FUNCTION guasto()"_s);
    }
    EXPECT_FALSE(salva(dettaglio()).Salvato);
    ASSERT_EQ(prompt_->texts().size(), 1);
    // The database's own text is shown to the user after a fixed beginning; both parts are checked
    // because the rest differs by database.
    EXPECT_TRUE(prompt_->last().startsWith(u"Si è verificato un errore: "_s))
        << prompt_->last().toStdString();
    EXPECT_TRUE(prompt_->last().contains(u"contenuto bloccato"_s));
    // The log is among the tables checked: a save that was undone must not leave a record of
    // itself either.
    for (const QString& t :
         {u"Contratti"_s, u"ContrattiContenuti"_s, u"ContrattiRiferimenti"_s, u"LogModifiche"_s})
        EXPECT_EQ(conta(t), 0) << t.toStdString();
}

TEST_P(RegoleContratto, ARenewalProposalSavedAsProposedClosesWithoutAQuestion) {
    // Ending 31/12/2025 with a 3-year proposal of 820 and a 5-year one of 1300.
    DettaglioContratto d = dettaglio();
    d.DataFine = QDate(2025, 12, 31);
    const qint32 p = salva(d).Progressivo;
    ASSERT_GT(p, 0);
    // Writes the two proposals straight into the table, without going through a save. PropPrezzo1
    // is the 3-year price and PropPrezzo2 the 5-year one. The next salva() reads the stamp again,
    // so it isn't refused.
    auto proponi = [&] {
        c().exec(u"UPDATE Contratti SET PropPrezzo1 = ?, PropPrezzo2 = ? WHERE Progressivo = ?"_s,
                 {QVariant::fromValue(euro("820")), QVariant::fromValue(euro("1300")), p});
    };
    proponi();
    prompt_->clear();
    // All three values match the first proposal: the start is the day after 31/12/2025, the end is
    // three years after it, and the price is 820. The save therefore closes the renewal by itself
    // and empties both proposals, not only the one accepted.
    d.DataInizio = QDate(2026, 1, 1);
    d.DataFine = QDate(2028, 12, 31);
    d.Prezzo = euro("820");
    ASSERT_TRUE(salva(d, p).Salvato);
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(colonna(p, u"PropPrezzo1"_s), Amount());
    EXPECT_EQ(colonna(p, u"PropPrezzo2"_s), Amount());

    // Back to the proposal with only the price differing: asked, and the
    // proposal stays open when its closing is refused.
    c().exec(u"UPDATE Contratti SET DataInizio = ?, DataFine = ? WHERE Progressivo = ?"_s,
             {QDate(2020, 1, 1), QDate(2025, 12, 31), p});
    proponi();
    d.Prezzo = euro("800");
    // Two questions are expected in this order: Yes goes on despite the price of 800 against 820,
    // and No refuses to close the proposal.
    prompt_->answer(Answer::Yes).answer(Answer::No);
    ASSERT_TRUE(salva(d, p).Salvato);
    const QStringList attesi = {
        u"Attenzione, il prezzo non corrisponde all'importo della proposta (€ 820,00) per i 3 anni! Continuare?"_s,
        u"Confermi la chiusura della proposta di rinnovo sul contratto selezionato (con parametri diversi da "
        "quelli proposti)?"_s};
    EXPECT_EQ(prompt_->texts(), attesi);
    // The second No concerns only the proposal: the line itself is saved at 800 while the 820
    // stays on offer.
    EXPECT_EQ(colonna(p, u"PropPrezzo1"_s), euro("820"));
    EXPECT_EQ(colonna(p, u"Prezzo"_s), euro("800"));

    // A start that does not follow the new end: stopped at the first question.
    prompt_->clear();
    // The proposal is still open at 820. Both the start and the price of 810 differ from it, but
    // only the question about the start appears, so that check comes first and a No ends the save
    // there.
    d.DataInizio = QDate(2026, 2, 1);
    d.Prezzo = euro("810");
    prompt_->answer(Answer::No);
    const Interna::EsitoSalvataggio r = salva(d, p);
    EXPECT_FALSE(r.Salvato);
    EXPECT_EQ(r.Campo, CampoContratto::DataInizio);
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Attenzione, la data inizio contratto non corrisponde alla poposta di rinnovo "
                          "(01/01/2026). Continuare?"_s});

    // A line deleted meanwhile is not written again.
    c().exec(u"DELETE FROM Contratti WHERE Progressivo = ?"_s, {p});
    prompt_->clear();
    EXPECT_FALSE(salva(d, p).Salvato);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la riga contratto non è più selezionata, non è stato possibile aggiornarla"_s);
}

// A copy read before another workstation changed the line (a run writing
// through the contracts' owner) is not saved over: the change stamp's message,
// nothing written; read again, it saves. Every save moves the stamp.
TEST_P(RegoleContratto, ACopyReadBeforeAChangeElsewhereIsRefused) {
    const Interna::EsitoSalvataggio primo = salva(dettaglio());
    ASSERT_TRUE(primo.Salvato);
    const qint32 p = primo.Progressivo;
    DettaglioContratto copia = dettaglio();
    // The stamp is the one the first save returned. The copy is passed to SalvaContratto directly
    // because salva() would replace it with the stored stamp and hide the conflict.
    copia.Revisione = primo.Revisione;
    copia.Descrizione = u"Manutenzione: Contabilità e Protocollo"_s;
    {
        // A second connection to the same database plays the other workstation. The user's name is
        // switched for the time of the change, since the update records it, and is put back to
        // mario before the next save.
        auto altra = db::Connection::open(c().options());
        Globale::Run().UtenteCorrente.Nome = u"bianchi"_s;
        // The update runs in the caller's transaction and must be committed here; otherwise the
        // first connection would not see the new stamp.
        db::Transaction t(*altra);
        ASSERT_TRUE(Interna::AggiornaContrattoProgressivo(
            *altra, p, {{u"Rivalutazione"_s, QVariant::fromValue(euro("12"))}}));
        t.commit();
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
    }
    prompt_->clear();
    EXPECT_FALSE(Interna::SalvaContratto(c(), copia, p, 2025, kOggi).Salvato);
    ASSERT_EQ(prompt_->texts().size(), 1);
    // Only the beginning and the end are compared, because the moment of the change stands between
    // them and differs at every run.
    EXPECT_TRUE(prompt_->last().startsWith(
        u"Attenzione, la riga contratto nr. 1 è stata modificata da bianchi il "_s))
        << prompt_->last().toStdString();
    EXPECT_TRUE(prompt_->last().endsWith(u" dopo il caricamento: ricaricarla prima di salvare."_s));
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Contratti WHERE Progressivo = ?"_s, {p}).toString(),
              u"Manutenzione: Contabilità"_s);
    // The refused save left the other workstation's revaluation in place, as well as the old
    // description.
    EXPECT_EQ(colonna(p, u"Rivalutazione"_s), euro("12"));

    // Read again: saved, by its user, with the stamp moved on.
    const qint64 letta = c().scalarInt(u"SELECT Revisione FROM Contratti WHERE Progressivo = ?"_s, {p});
    copia.Revisione = letta;
    const Interna::EsitoSalvataggio secondo = Interna::SalvaContratto(c(), copia, p, 2025, kOggi);
    ASSERT_TRUE(secondo.Salvato) << prompt_->texts().join(u" | "_s).toStdString();
    // One save moves the stamp by exactly one, and the value returned is the stored one, so a
    // window can save again without reading the line anew.
    EXPECT_EQ(secondo.Revisione, letta + 1);
    db::Query q =
        c().query(u"SELECT Descrizione, Revisione, ModUtente FROM Contratti WHERE Progressivo = ?"_s, {p});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"Descrizione"_s), copia.Descrizione);
    EXPECT_EQ(q.integer(u"Revisione"_s), letta + 1);
    // The line now names mario as the last user, in place of bianchi.
    EXPECT_EQ(q.text(u"ModUtente"_s), u"mario"_s);
}

TEST_P(RegoleContratto, ComparesWithAProposalByPriceAndEnd) {
    const QDate fine(2025, 3, 31);
    // The old end is 31/3/2025, so a 3-year proposal ends on 31/3/2028 and a 5-year one on
    // 31/3/2030. OK means that price and end both match, DS that only the end differs, PZ only the
    // price, KO both. A proposal of 0 counts as none and gives an empty result, whatever the other
    // values are.
    struct Caso {
        const char* prezzo;
        QDate fineNuova;
        const char* proposta;
        int anni;
        QString esito;
    } casi[] = {{"100", QDate(2028, 3, 31), "100", 3, u"OK"_s},
                {"100", QDate(2029, 3, 31), "100", 3, u"DS"_s},
                {"90", QDate(2030, 3, 31), "100", 5, u"PZ"_s},
                {"90", QDate(2029, 3, 31), "100", 3, u"KO"_s},
                {"90", QDate(2029, 3, 31), "0", 3, QString()}};
    for (const Caso& k : casi)
        EXPECT_EQ(
            Interna::ConfrontaProposta(euro(k.prezzo), fine, k.fineNuova, euro(k.proposta), k.anni, kOggi),
            k.esito)
            << k.prezzo << " " << k.anni;
    // 29 February in a common year is the 28th.
    EXPECT_EQ(Interna::Anniversario(QDate(2024, 2, 29), 2025), QDate(2025, 2, 28));
}

// The third argument of EliminaContratto tells whether the user is an administrator. The same
// contract is tried both ways, so the first attempt must leave it whole.
TEST_P(RegoleContratto, DeletionOfALineWithInvoicesNeedsAnAdministrator) {
    const qint32 p = salva(dettaglio()).Progressivo;
    ASSERT_GT(p, 0);
    // The invoices' heads: their change stamps move when the link goes.
    c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Vendite', 'C')"_s);
    // The heads start with stamp 4 so that the move to 5 can be checked after the deletion.
    for (int i = 0; i < 2; ++i)
        db::RecordWriter(c(), u"Ricevute"_s)
            .set(u"Anno"_s, 2025)
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 1)
            .set(u"NumReg"_s, i + 1)
            .set(u"CliFor"_s, 1)
            .set(u"Revisione"_s, 4)
            .insert();
    // One row for each invoice, both tied to the contract through ProgressivoContratto.
    for (int i = 0; i < 2; ++i)
        db::RecordWriter(c(), u"RicevuteRighe"_s)
            .set(u"Anno"_s, 2025)
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 1)
            .set(u"NumReg"_s, i + 1)
            .set(u"ProgressivoContratto"_s, p)
            .insert();
    prompt_->clear();
    // The ordinary user gets a plain message: no question is asked and there is nothing to
    // confirm.
    EXPECT_FALSE(Interna::EliminaContratto(c(), p, false, 2025));
    EXPECT_EQ(
        prompt_->texts(),
        QStringList{u"Impossibile annullare il Contratto selezionato perchè ha generato delle Fatture!"_s});
    EXPECT_EQ(conta(u"Contratti"_s), 1);

    prompt_->clear();
    // The administrator is asked twice, first about the invoices and then because the line, open
    // from 2020 to 9999, is active in 2025. Both need a Yes.
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(Interna::EliminaContratto(c(), p, true, 2025));
    ASSERT_EQ(prompt_->texts().size(), 2);
    EXPECT_TRUE(prompt_->texts()[0].startsWith(
        u"Atttenzione, il Contratto selezionato ha generato delle Fatture!"_s));
    EXPECT_EQ(prompt_->texts()[1],
              u"Attenzione, il Contratto è attivo nell'anno in corso!\n\n"
              "Confermi la cancellazione del Contratto selezionato?"_s);
    // The invoice rows stay and only lose their link to the contract. Each head's stamp goes from
    // 4 to 5 even though the change is in its row.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE ProgressivoContratto IS NULL"_s), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute WHERE Revisione = 5"_s), 2);
    // The reference goes too, because no other line used it. The log is not in this list: it keeps
    // the deletion, as checked next.
    for (const QString& t : {u"Contratti"_s, u"ContrattiContenuti"_s, u"ContrattiRiferimenti"_s})
        EXPECT_EQ(conta(t), 0) << t.toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM LogModifiche WHERE Operazione = 'C'"_s), 1);
}

// Both lines are saved with the same reference text and so share one row of ContrattiRiferimenti.
// Deleting the first must not take the reference from the second.
TEST_P(RegoleContratto, DeletionKeepsAReferenceAnotherLineUses) {
    const qint32 a = salva(dettaglio()).Progressivo;
    ASSERT_TRUE(salva(dettaglio()).Salvato);
    prompt_->clear();
    prompt_->answer(Answer::No);
    EXPECT_FALSE(Interna::EliminaContratto(c(), a, false, 2025));
    EXPECT_EQ(conta(u"Contratti"_s), 2);
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(Interna::EliminaContratto(c(), a, false, 2025));
    EXPECT_EQ(conta(u"Contratti"_s), 1);
    EXPECT_EQ(conta(u"ContrattiRiferimenti"_s), 1);
}

TEST_P(RegoleContratto, TheRenewalRowIsUpdatedNeverAdded) {
    // The renewal table bears the year in its name, so the test creates the one that goes with
    // kOggi.
    c().exec(
        u"CREATE TABLE Rinnovi2025 (CliFor INTEGER, ElencoProcedure VARCHAR(255), Anni SMALLINT, "
        "DataScadenza DATE, DataComunicazioneInterna DATE, Localita VARCHAR(255), Note TEXT)"_s);
    c().exec(u"INSERT INTO Rinnovi2025 (CliFor) VALUES (1)"_s);
    Interna::RinnovoHD r;
    r.ElencoProcedure = u"Contabilità, Protocollo"_s;
    // The years are text in the record and a number in the table; further down they are read back
    // as 3.
    r.Anni = u"3"_s;
    r.Localita = u"Trento"_s;
    // The start falls in 2025, so the three years run from 2025 to 2027 and the expiry proposed is
    // 31/12/2027. The internal communication gets the day passed in.
    Interna::ProponiDateRinnovo(r, QDate(2025, 1, 1), 2025, kOggi);
    EXPECT_EQ(r.DataScadenza, QDate(2027, 12, 31));
    EXPECT_EQ(r.DataComunicazioneInterna, kOggi);
    Interna::RinnovoHD fuori = r;
    // Emptied so that the date is proposed anew. With a start in 2024 the three years are counted
    // from 2026, which gives 31/12/2028.
    fuori.DataScadenza = {};
    Interna::ProponiDateRinnovo(fuori, QDate(2024, 1, 1), 2025, kOggi);
    EXPECT_EQ(fuori.DataScadenza, QDate(2028, 12, 31));

    prompt_->answer(Answer::No);
    EXPECT_FALSE(Interna::ConfermaRinnovo(c(), 1, r, kOggi));
    // After a No the row is as it was: Anni is still NULL.
    EXPECT_TRUE(c().scalar(u"SELECT Anni FROM Rinnovi2025 WHERE CliFor = 1"_s).isNull());
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(Interna::ConfermaRinnovo(c(), 1, r, kOggi));
    EXPECT_EQ(c().scalarInt(u"SELECT Anni FROM Rinnovi2025 WHERE CliFor = 1"_s), 3);
    db::Query q = c().query(u"SELECT * FROM Rinnovi2025 WHERE CliFor = 1"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.date(u"DataScadenza"_s), QDate(2027, 12, 31));
    EXPECT_EQ(q.text(u"Localita"_s), u"Trento"_s);

    prompt_->clear();
    prompt_->answer(Answer::Yes);
    // Customer 2 has no renewal row. The call still returns true, but the user is told that
    // nothing was updated, and the table keeps its single row.
    EXPECT_TRUE(Interna::ConfermaRinnovo(c(), 2, r, kOggi));
    EXPECT_EQ(prompt_->last(), u"Nessuna riga di rinnovo per il cliente: nessun aggiornamento."_s);
    EXPECT_EQ(conta(u"Rinnovi2025"_s), 1);
}

TEST_P(RegoleContratto, TheTabListsWhatWasInvoicedThisYearOnEachLine) {
    // Without a renewal table of this year or the last the lines still load.
    DettaglioContratto d = dettaglio();
    // Contents are cleared together with their names, and the description is shortened to match;
    // with a content left, the save would ask about the description.
    d.Contenuti.clear();
    d.NomiContenuti.clear();
    d.Descrizione = u"Manutenzione"_s;
    const qint32 meno = salva(d).Progressivo;  // 1200,1234 invoiced 1000 this year
    d.Numero = u"2"_s;
    d.Prezzo = euro("100");
    const qint32 piu = salva(d).Progressivo;  // 100 invoiced 150
    d.Numero = u"3"_s;
    d.Prestazione = u"PRO"_s;
    const qint32 altro = salva(d).Progressivo;  // not a yearly fee
    ASSERT_GT(altro, 0);
    int riga = 0;
    // Adds an invoice head and one row tied to the contract line. riga numbers the invoices from 1
    // in the order of the calls, and the NumFatt values expected below depend on that order.
    auto fattura = [&](qint32 progressivo, int anno, const char* importo) {
        ++riga;
        db::RecordWriter(c(), u"Ricevute"_s)
            .set(u"Anno"_s, anno)
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 1)
            .set(u"NumReg"_s, riga)
            .set(u"DataReg"_s, QDate(anno, 2, 1))
            .set(u"CliFor"_s, 1)
            .insert();
        db::RecordWriter(c(), u"RicevuteRighe"_s)
            .set(u"Anno"_s, anno)
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 1)
            .set(u"NumReg"_s, riga)
            .set(u"Importo"_s, QVariant::fromValue(euro(importo)))
            .set(u"ProgressivoContratto"_s, progressivo)
            .insert();
    };
    fattura(meno, 2025, "1000");
    fattura(meno, 2024, "5000");  // another year: not counted
    fattura(piu, 2025, "150");
    fattura(altro, 2025, "10");
    db::Query q =
        c().query(Interna::SelectContrattiCliente(c(), kOggi) + u" ORDER BY Contratto"_s, {2025, 1, 1});
    const struct {
        // 1000 is below the price of 1200.1234 and gives ">>"; 150 is above 100 and gives "<<".
        // The 10 on the PRO line gets no flag, as it isn't a yearly fee. The numbers skip 2
        // because that went to the invoice of 2024.
        const char* impo;
        QString flag;
        int numero;
    } attesi[] = {{"1000", u">>"_s, 1}, {"150", u"<<"_s, 3}, {"10", QString(), 4}};
    for (const auto& a : attesi) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.amount(u"ImpoFatt"_s), euro(a.impo));
        EXPECT_EQ(q.text(u"FlagFatt"_s), a.flag);
        EXPECT_EQ(q.integer(u"NumFatt"_s), a.numero);
        // The services were seeded without DatiFPA, so the category falls back to the default.
        EXPECT_EQ(q.text(u"CategoriaFPA"_s), u"Fendri"_s);
    }
    // One row for each contract line: the invoice of 2024 adds none to the first line.
    EXPECT_FALSE(q.next());
}

// Parameterised tests run only once they are instantiated; each one above is repeated for the
// database kinds listed here.
INSTANTIATE_TEST_SUITE_P(Tipi, RegoleContratto, SORVANE_BOTH_KINDS, KindName());

}  // namespace
