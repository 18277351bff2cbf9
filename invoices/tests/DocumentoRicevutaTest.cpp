// The sales document engine, invoices and receipts alike: a save, a load and a
// save again leave every table as it was (but the save's stamps); a save from a stale copy is refused
// and the other session's change stays; sessions creating documents at once get
// distinct consecutive numbers; a document naming an unknown party, payment
// term or VAT code is refused with nothing written; a renumbered document keeps
// its rows and a number another document holds is refused. Both kinds.

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/testing/SessioniInsieme.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices/tests/RicevuteProva.h"
#include "journal/ServiziGiornale.h"

namespace {

using namespace Qt::StringLiterals;
using prova::importo;

// Each test goes through DocumentoRicevuta and then checks the tables with its own queries or a
// second object, so a wrong state kept in memory cannot hide a wrong write.
class DocumentoRicevutaTest : public prova::RicevuteProva {
  protected:
    void SetUp() override {
        RicevuteProva::SetUp();
        if (IsSkipped()) return;
        // This name is stamped on the saves and comes back in the text that refuses a stale copy.
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        // testa names party 10 and, for invoices, payment term RD. Both must exist, or the
        // creation of a document would be refused as it is for unknown codes.
        cliente(10, u"Rossi"_s, u"01234567897"_s);
        c().exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('RD', 'Rimessa diretta')"_s);
    }
    // The two kinds: an invoice and a receipt, each with the rows it would have.
    struct Caso {
        // The side selects the rules of the engine, while tipo and serie are part of the key the
        // document is stored under.
        LatoRicevuta lato;
        QString tipo;
        int serie;
    };
    // The invoice has to stay first: the tests on invoice rules take it with casi().first().
    static QVector<Caso> casi() {
        return {{LatoRicevuta::Fatture, u"F"_s, 1}, {LatoRicevuta::Ricevute, u"R"_s, 2}};
    }

    // The number is left unset, so the engine assigns the next free one. A payment term is given
    // to the invoice alone.
    claRicevute testa(const Caso& k) {
        claRicevute t;
        t.Tipo = k.tipo;
        t.IvaReg = k.serie;
        t.DataReg = QDate(2025, 3, 1);
        t.CliFor = 10;
        t.Descrizione = u"Servizi di marzo"_s;
        t.Mastro = 1;
        t.Conto = 2;
        t.Partita = 3;
        t.IBAN = u"IT60X0542811101000000123456"_s;
        if (k.lato == LatoRicevuta::Fatture) t.CodPag = u"RD"_s;
        return t;
    }
    // With VAT the invoice comes to 100.00 + 22.00 + 50.50 + 5.05 = 177.55. The receipt's rows
    // have no VAT code and sum to 150.50.
    QVector<RigaRicevuta> righe(const Caso& k) {
        RigaRicevuta a, b;
        a.Codice = u"SRV"_s;
        a.Descrizione = u"Servizio"_s;
        a.Importo = importo("100.00");
        b.Codice = u"SRV"_s;
        b.Descrizione = u"Altro servizio"_s;
        b.Importo = importo("50.50");
        if (k.lato == LatoRicevuta::Fatture) {
            a.CodIVA = u"22"_s;
            b.CodIVA = u"10"_s;
        }
        return {a, b};
    }
    // On failure the test is marked with the engine's message and 0 is returned, which is no
    // document number, so callers compare the result with the number they expect.
    int crea(const Caso& k) {
        DocumentoRicevuta d(k.lato);
        QString msg;
        const std::optional<int> n = d.Crea(testa(k), righe(k), msg);
        EXPECT_TRUE(n.has_value()) << msg.toStdString();
        return n.value_or(0);
    }
    // Every row of the document tables as text, but the save's stamps: who
    // changed the document, when, and the count of its saves.
    std::string tabelle() {
        // The fixed order makes two calls comparable as plain text. Progressivo is in the text
        // too, so a save that stored the same rows again under new values would show. NULL and an
        // empty text look the same here.
        QStringList t;
        for (const QString& sql : {u"SELECT * FROM Ricevute ORDER BY Anno, Tipo, IvaReg, NumReg"_s,
                                   u"SELECT * FROM RicevuteRighe ORDER BY Progressivo"_s}) {
            db::Query q = c().query(sql);
            while (q.next()) {
                QStringList r;
                // Columns that start with Mod, and Revisione, change at a save by design and would
                // make any comparison fail. Names are matched and written without regard to case.
                for (int i = 0; i < q.columnCount(); ++i)
                    if (!q.columnName(i).startsWith(u"Mod"_s, Qt::CaseInsensitive) &&
                        q.columnName(i).compare(u"Revisione"_s, Qt::CaseInsensitive) != 0)
                        r << q.columnName(i).toLower() + u'=' + q.value(i).toString();
                t << r.join(u'|');
            }
        }
        return t.join(u'\n').toStdString();
    }
};

TEST_P(DocumentoRicevutaTest, ASaveALoadAndASaveAgainLeaveEveryTableAsItWas) {
    for (const Caso& k : casi()) {
        SCOPED_TRACE(k.tipo.toStdString());
        const int n = crea(k);
        // Numbers run separately for each type and series, so the receipt starts from 1 as well,
        // although the invoice is already stored.
        ASSERT_EQ(n, 1);
        const std::string prima = tabelle();
        // A new object, so what is saved again comes from the tables and not from the memory of
        // the one that created the document.
        DocumentoRicevuta d(k.lato);
        ASSERT_TRUE(d.Carica(k.tipo, k.serie, n));
        EXPECT_EQ(d.Righe.topRows().size(), 2);
        EXPECT_EQ(d.Testa.Totale, k.lato == LatoRicevuta::Fatture ? importo("177.55") : importo("150.50"));
        QString msg;
        ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
        EXPECT_EQ(tabelle(), prima);
        // A change, then a load and a save of what it wrote: nothing moves again.
        d.Testa.Riferimento = u"Contratto 7"_s;
        (void)d.Righe.topRows().first().setValue(u"Importo"_s, QVariant::fromValue(importo("120.00")));
        // The same object saves a second time without a new load, so a save has to refresh the
        // stamps it holds; otherwise its own earlier save would make it stale.
        ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
        const std::string cambiate = tabelle();
        // Guards the other comparisons: if tabelle missed real changes, the equalities would prove
        // nothing.
        EXPECT_NE(cambiate, prima);
        DocumentoRicevuta e(k.lato);
        ASSERT_TRUE(e.Carica(k.tipo, k.serie, n));
        EXPECT_EQ(e.Testa.Riferimento, u"Contratto 7"_s);
        // With the first row at 120.00 the invoice is 120.00 + 26.40 + 50.50 + 5.05 = 201.95, and
        // the receipt 120.00 + 50.50 = 170.50. The totals have to follow the rows at a save.
        EXPECT_EQ(e.Testa.Totale, k.lato == LatoRicevuta::Fatture ? importo("201.95") : importo("170.50"));
        ASSERT_TRUE(e.Salva(msg)) << msg.toStdString();
        EXPECT_EQ(tabelle(), cambiate);
    }
}

TEST_P(DocumentoRicevutaTest, ASaveFromAStaleCopyIsRefusedAndTheOtherSessionsChangeStays) {
    // A second connection to the same database plays the other session; an object given no
    // connection works on the default one.
    auto seconda = db::Connection::open(c().options());
    for (const Caso& k : casi()) {
        SCOPED_TRACE(k.tipo.toStdString());
        const int n = crea(k);
        DocumentoRicevuta uno(k.lato), due(k.lato, seconda.get());
        ASSERT_TRUE(uno.Carica(k.tipo, k.serie, n));
        // Both copies have to be loaded before either is saved, or the second would not be stale.
        ASSERT_TRUE(due.Carica(k.tipo, k.serie, n));
        uno.Testa.IBAN = u"IT02L1234512345123456789012"_s;
        QString msg;
        ASSERT_TRUE(uno.Salva(msg)) << msg.toStdString();
        // The two sessions change different fields, and the save is refused all the same: the
        // check is on the whole document, not field by field.
        due.Testa.Descrizione = u"Altra descrizione"_s;
        EXPECT_FALSE(due.Salva(msg));
        // The moment of the other save stands in the middle of the message and cannot be foreseen,
        // so the text is checked by its start and its end.
        const QString atteso =
            u"Attenzione, il documento nr."_s + QString::number(n) + u" è stato modificato da mario il "_s;
        EXPECT_TRUE(msg.startsWith(atteso)) << msg.toStdString();
        EXPECT_TRUE(msg.endsWith(u" dopo il caricamento: ricaricarlo prima di salvare."_s))
            << msg.toStdString();
        DocumentoRicevuta letto(k.lato);
        ASSERT_TRUE(letto.Carica(k.tipo, k.serie, n));
        EXPECT_EQ(letto.Testa.IBAN, u"IT02L1234512345123456789012"_s);
        EXPECT_EQ(letto.Testa.Descrizione, u"Servizi di marzo"_s);
        // Loaded again, the second session saves.
        ASSERT_TRUE(due.Carica(k.tipo, k.serie, n));
        due.Testa.Descrizione = u"Altra descrizione"_s;
        ASSERT_TRUE(due.Salva(msg)) << msg.toStdString();
        ASSERT_TRUE(letto.Carica(k.tipo, k.serie, n));
        EXPECT_EQ(letto.Testa.IBAN, u"IT02L1234512345123456789012"_s);
        EXPECT_EQ(letto.Testa.Descrizione, u"Altra descrizione"_s);
    }
}

TEST_P(DocumentoRicevutaTest, SessionsCreatingDocumentsAtOnceGetDistinctConsecutiveNumbers) {
    const db::ConnectionOptions opzioni = c().options();
    constexpr int kSessioni = 2, kDocumenti = 200;
    // Holds each save for a moment once it has its number, so the sessions overlap where two could
    // take the same one. The setting is static and lasts beyond this test, hence the return to 0
    // after the sessions end.
    DocumentoRicevuta::ImpostaPausaDopoNumero(2);
    const int errori = prova::SessioniInsieme(opzioni, kSessioni, [&](db::Connection& cn, int s) {
        int falliti = 0;
        for (int i = 0; i < kDocumenti; ++i)
            for (const Caso& k : casi()) {
                // Each document is a new object on the session's own connection. It has no rows
                // and no number, so Salva has to assign one, and a number that stays at 0 counts
                // as a failure.
                DocumentoRicevuta d(k.lato, &cn);
                d.Testa.Tipo = k.tipo;
                d.Testa.IvaReg = k.serie;
                d.Testa.DataReg = QDate(2025, 3, 1);
                d.Testa.CliFor = 10;
                d.Testa.Mastro = 1;
                d.Testa.Descrizione = u"Sessione "_s + QString::number(s);
                QString msg;
                if (!d.Salva(msg) || d.Testa.NumReg <= 0) {
                    ADD_FAILURE() << msg.toStdString();
                    ++falliti;
                }
            }
        return falliti;
    });
    DocumentoRicevuta::ImpostaPausaDopoNumero(0);
    EXPECT_EQ(errori, 0);
    for (const Caso& k : casi()) {
        SCOPED_TRACE(k.tipo.toStdString());
        std::vector<int> numeri;
        db::Query q = c().query(u"SELECT NumReg FROM Ricevute WHERE Tipo = ? ORDER BY NumReg"_s, {k.tipo});
        while (q.next()) numeri.push_back(int(q.integer(0)));
        // Each session creates 200 documents of either type, so each type ends with 2 x 200 = 400.
        ASSERT_EQ(numeri.size(), size_t(kSessioni * kDocumenti));
        // In ascending order the number at position i must be i + 1; a repeated number or a gap
        // breaks this at the first place where it occurs.
        for (size_t i = 0; i < numeri.size(); ++i) ASSERT_EQ(numeri[i], int(i) + 1);
    }
}

TEST_P(DocumentoRicevutaTest, UnknownPartyPaymentTermOrVatCodeIsRefusedWithNothingWritten) {
    struct Errato {
        const char* nome;
        // Spoils one thing in a head and rows that are otherwise valid, so the message can have no
        // other cause.
        std::function<void(claRicevute&, QVector<RigaRicevuta>&)> guasta;
        QString riga;
    };
    const QVector<Errato> errati{
        {"party", [](claRicevute& t, QVector<RigaRicevuta>&) { t.CliFor = 99; },
         u"Anagrafica non trovata! (99)"_s},
        {"payment term", [](claRicevute& t, QVector<RigaRicevuta>&) { t.CodPag = u"XX"_s; },
         u"Attenzione, pagamento mancante"_s},
        {"VAT code", [](claRicevute&, QVector<RigaRicevuta>& r) { r[1].CodIVA = u"Q9"_s; },
         u"Codice IVA non trovato Q9"_s},
    };
    // The invoice is used because its document has both a payment term and VAT codes.
    const Caso fattura = casi().first();
    for (const Errato& e : errati) {
        SCOPED_TRACE(e.nome);
        // Built anew for each case, so the damage of one does not reach the next.
        claRicevute t = testa(fattura);
        QVector<RigaRicevuta> r = righe(fattura);
        e.guasta(t, r);
        DocumentoRicevuta d(fattura.lato);
        QString msg;
        EXPECT_FALSE(d.Crea(t, r, msg).has_value());
        EXPECT_EQ(msg, e.riga);
        // The unknown VAT code is on the second row, so zero in both tables also shows that
        // neither the head nor the valid first row stays behind.
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute"_s), 0);
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe"_s), 0);
    }
    // The receipt's own lines, in its form.
    DocumentoRicevuta d(LatoRicevuta::Ricevute);
    // With just the date set, the message has to list everything that is missing, one line each,
    // and not stop at the first.
    d.Testa.DataReg = QDate(2025, 3, 1);
    QString msg;
    EXPECT_FALSE(d.Salva(msg));
    EXPECT_EQ(
        msg,
        u" Manca la Descrizione\r\n Manca il l'Anagrafica Clienti/Fornitori\r\n Manca il Conto Cassa\r\n"_s);
}

TEST_P(DocumentoRicevutaTest, ARenumberedDocumentKeepsItsRowsAndATakenNumberIsRefused) {
    for (const Caso& k : casi()) {
        SCOPED_TRACE(k.tipo.toStdString());
        ASSERT_EQ(crea(k), 1);
        ASSERT_EQ(crea(k), 2);
        DocumentoRicevuta d(k.lato);
        ASSERT_TRUE(d.Carica(k.tipo, k.serie, 1));
        // Number 2 belongs to the other document created above. The refused save leaves the object
        // usable, and it then moves to 7 without a new load.
        d.Testa.NumReg = 2;
        QString msg;
        EXPECT_FALSE(d.Salva(msg));
        EXPECT_EQ(msg, d.lato().giaInserito);
        d.Testa.NumReg = 7;
        ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
        // After a renumbering the object has to remember the new number as the loaded one, since
        // its later save or deletion starts from there.
        EXPECT_EQ(d.NumeroCaricato(), 7);
        EXPECT_EQ(
            c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE Tipo = ? AND NumReg = 7"_s, {k.tipo}),
            2);
        EXPECT_EQ(
            c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE Tipo = ? AND NumReg = 1"_s, {k.tipo}),
            0);
        // A typed number is kept; the next one from the save follows the highest.
        EXPECT_EQ(DocumentoRicevuta::NumeroProposto(c(), k.lato, k.tipo, 2025, k.serie), 8);
        EXPECT_EQ(crea(k), 8);
        // Deleted with its rows.
        ASSERT_TRUE(d.Elimina(msg)) << msg.toStdString();
        EXPECT_EQ(
            c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE Tipo = ? AND NumReg = 7"_s, {k.tipo}),
            0);
    }
}

// The invoice's own rules, met by a creator from code as by the window: the VAT
// register and a period whose settlement is printed as final. Nothing is
// written when refused.
TEST_P(DocumentoRicevutaTest, AnInvoiceFromCodeMeetsTheInvoiceRules) {
    Servizi::InUso<ServiziPrimaNota> giornale{std::make_shared<ServiziGiornale>()};
    const Caso fattura = casi().first();
    struct Regola {
        const char* nome;
        std::function<void(claRicevute&)> prepara;
        QString riga;  // empty: created
    };
    const QVector<Regola> regole{
        {"no VAT register", [](claRicevute& t) { t.IvaReg = 0; }, u"Manca il Registro IVA"_s},
        {"settlement printed",
         [this](claRicevute&) {
             // The invoice is dated 1 March. By quarters it falls in period 1, which this row
             // marks as printed; the last case marks period 2, and there the invoice is created.
             Globale::Ente().GestIVA = u"T"_s;
             c().exec(
                 u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, CodSep, FlStampa) VALUES (2025, 'T', 1, 0, 1)"_s);
         },
         u"Attenzione, la liquidazione IVA è già stata stampata in definitivo per il periodo indicato!"_s},
        {"settlement of another quarter printed",
         [this](claRicevute&) {
             Globale::Ente().GestIVA = u"T"_s;
             c().exec(
                 u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, CodSep, FlStampa) VALUES (2025, 'T', 2, 0, 1)"_s);
         },
         {}},
    };
    for (const Regola& r : regole) {
        SCOPED_TRACE(r.nome);
        // Clears what the previous case left behind. It has to come before prepara, which may
        // store a settlement and change GestIVA.
        c().exec(u"DELETE FROM TotaleIVA"_s);
        Globale::Ente().GestIVA.clear();
        claRicevute t = testa(fattura);
        r.prepara(t);
        // Counted for each case, because one that is accepted adds a document.
        const qint64 prima = c().scalarInt(u"SELECT COUNT(*) FROM Ricevute"_s);
        DocumentoRicevuta d(fattura.lato);
        QString msg;
        const std::optional<int> n = d.Crea(t, righe(fattura), msg);
        if (r.riga.isEmpty()) {
            EXPECT_TRUE(n.has_value()) << msg.toStdString();
            continue;
        }
        EXPECT_FALSE(n.has_value());
        EXPECT_EQ(msg, r.riga);
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute"_s), prima);
    }
    // The entity is global, so the quarterly setting of the last case is taken back here.
    Globale::Ente().GestIVA.clear();
}

// An invoice sent to the exchange system (and not rejected) is neither
// renumbered nor deleted; a posted one is not deleted.
TEST_P(DocumentoRicevutaTest, AnInvoiceSentToTheExchangeSystemKeepsItsNumberAndStays) {
    const Caso fattura = casi().first();
    ASSERT_EQ(crea(fattura), 1);
    // Records the sending directly in the tables, so it has to come before the load that lets the
    // object see it.
    ASSERT_TRUE(DocumentoRicevuta::ImpostaInvioSdI(c(), 2025, u"F"_s, 1, 1, u"12345"_s, QDate(2025, 3, 2)));
    DocumentoRicevuta d(fattura.lato);
    ASSERT_TRUE(d.Carica(u"F"_s, 1, 1));
    d.Testa.NumReg = 5;
    QString msg;
    EXPECT_FALSE(d.Salva(msg));
    EXPECT_EQ(msg, DocumentoRicevuta::MessaggioInviataSdI());
    // The number is put back first, so the refusal that follows is about the deletion and not
    // about the changed number.
    d.Testa.NumReg = 1;
    // The same text is expected a second time; without clearing it, a deletion that refused in
    // silence would pass.
    msg.clear();
    EXPECT_FALSE(d.Elimina(msg));
    EXPECT_EQ(msg, DocumentoRicevuta::MessaggioInviataSdI());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute WHERE NumReg = 1"_s), 1);

    // Takes the sending away and sets an entry number, leaving the posting as the sole reason to
    // refuse. No condition is needed, as the table holds one document, but the object has to be
    // loaded again to see the change.
    c().exec(u"UPDATE Ricevute SET IdInvioSdI = NULL, NumPN = 8"_s);
    ASSERT_TRUE(d.Carica(u"F"_s, 1, 1));
    msg.clear();
    EXPECT_FALSE(d.Elimina(msg));
    EXPECT_EQ(msg, u"Non è possibile cancellare un documento contabilizzato!"_s);
    // Rejected by the exchange system and not posted: renumbered and deleted.
    c().exec(u"UPDATE Ricevute SET IdInvioSdI = '12345', EsitoSdI = 'NS', NumPN = 0"_s);
    ASSERT_TRUE(d.Carica(u"F"_s, 1, 1));
    d.Testa.NumReg = 5;
    ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
    ASSERT_TRUE(d.Elimina(msg)) << msg.toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute"_s), 0);
}

// Runs every TEST_P above once for each kind of database, with the kind in the test's name. SetUp
// receives the kind as its parameter.
INSTANTIATE_TEST_SUITE_P(Kinds, DocumentoRicevutaTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
