// Two workstations, each on a connection of its own, hold the same stored
// document, for every kind of document a window saves with a change stamp:
// the first saves a change, the second's stale copy is refused with its owner's
// message (naming the document and who changed it), nothing of it is written
// and the first change stays; read again, the second saves. Both kinds.
//
// One row per kind of document (commitments, assessments, orders, invoices,
// receipts, parties, asset cards): an owner that gains a stamp adds its row to
// the table (how to store one, load a copy on a connection, change it and read
// the stored text back).

#include "commitments/DocumentoImpAcc.h"
#include "commitments/RichiestaDocumento.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices/tests/RicevuteProva.h"
#include "orders/DocumentoOrdine.h"
#include "parties/claCliFor.h"
#include "registers/claBeneMobile.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A workstation's copy of a document: a change of its description, its save.
struct CopiaStazione {
    // Changes only the copy held in memory; nothing reaches the database until salva is called.
    std::function<void(const QString&)> cambia;
    // True when the document was written. On a refusal the argument ends up holding the owner's
    // message, whether the owner returns it or shows it on the prompt.
    std::function<bool(QString&)> salva;
};

// The functions outlive the factory that fills them, so a factory captures its own locals by
// value. The connection is a parameter of each call, which lets one row serve both workstations.
struct CasoStazioni {
    const char* nome;
    // Stores the document on the connection; its number.
    std::function<int(db::Connection&)> crea;
    // The copy of document `numero`, loaded on the connection.
    std::function<CopiaStazione(db::Connection&, int numero)> apri;
    // The stored description of document `numero`.
    std::function<QString(db::Connection&, int numero)> descrizione;
    // The refusal's first words, for document `numero`.
    std::function<QString(int numero)> rifiuto;
};

class DueStazioni : public prova::RicevuteProva {
  protected:
    void SetUp() override {
        RicevuteProva::SetUp();
        // A skip raised in the base set-up returns only from that function, so without this test
        // the inserts below would still run.
        if (IsSkipped()) return;
        // The name the refusals must give: the expected texts of the rows contain "da mario", so
        // the two have to change together.
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        // Party 10 is the one the orders, invoices and receipts below are made out to, and RD is
        // the payment code of the invoice. Both must be there before the rows are stored.
        cliente(10, u"Rossi"_s, u"01234567897"_s);
        c().exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('RD', 'Rimessa diretta')"_s);
    }

    // One body serves commitments and assessments: the side picks the table, the name and the
    // wording, and the steps are the same.
    static CasoStazioni impegno(Lato lato) {
        const bool impegni = lato == Lato::Impegni;
        const QString tabella = impegni ? u"Impegni"_s : u"Accertamenti"_s;
        CasoStazioni k;
        k.nome = impegni ? "impegno" : "accertamento";
        // Stored with plain SQL and a fixed number. Number 5 can serve both sides because each has
        // a table of its own.
        k.crea = [tabella](db::Connection& c) {
            // Carried over from an earlier year: no availability check on its save.
            c.exec(u"INSERT INTO "_s + tabella +
                       u" (Anno, NumReg, DataReg, Descrizione, FlResiduo, FlChiuso, Stato) "
                       u"VALUES (2025, 5, ?, 'Iniziale', 1, 0, 'P')"_s,
                   {QDate(2024, 12, 10)});
            return 5;
        };
        k.apri = [lato](db::Connection& c, int n) {
            // The two functions share this one document, so what cambia sets is what salva writes.
            // The shared pointer keeps it alive as long as the copy, and can be copied, as
            // std::function requires of its captures.
            auto d = std::make_shared<DocumentoImpAcc>(lato, &c);
            // A non-fatal check, because a fatal one returns no value and would not compile in a
            // function that returns a copy.
            EXPECT_TRUE(d->Carica(2025, n));
            return CopiaStazione{[d](const QString& t) { d->Testa.Descrizione = t; },
                                 [d](QString& msg) { return d->Salva(msg); }};
        };
        k.descrizione = [tabella](db::Connection& c, int n) {
            return c
                .scalar(u"SELECT Descrizione FROM "_s + tabella + u" WHERE Anno = 2025 AND NumReg = ?"_s, {n})
                .toString();
        };
        // The expected text stops just before the moment of the change, which the test cannot
        // know. For number 5 on the commitments side it is "Attenzione, l'impegno nr.5 è stato
        // modificato da mario il ".
        k.rifiuto = [impegni](int n) {
            return (impegni ? u"Attenzione, l'impegno nr."_s : u"Attenzione, l'accertamento nr."_s) +
                   QString::number(n) + u" è stato modificato da mario il "_s;
        };
        return k;
    }

    static CasoStazioni ordine(TipoOrdine tipo) {
        const bool mandato = tipo == TipoOrdine::Mandato;
        const QString tabella = mandato ? u"Mandati"_s : u"Reversali"_s;
        CasoStazioni k;
        k.nome = mandato ? "mandato" : "reversale";
        // Made through the owner, which gives back the number of the new order; the later loads
        // use that number and not a fixed one.
        k.crea = [tipo, mandato](db::Connection& c) {
            RichiestaDocumento r;
            r.Tipo = mandato ? TipoDocumento::Mandato : TipoDocumento::Reversale;
            r.Serie = 1;
            r.DataReg = QDate(2025, 2, 1);
            r.Descrizione = u"Iniziale"_s;
            r.Mastro = r.Conto = r.Partita = 1;
            r.CliFor = 10;
            r.FlGiroConto = true;
            RigaRichiesta l;
            l.Importo = Amount::fromUnits(3);
            r.Righe << l;
            DocumentoOrdine d(tipo, &c);
            QString msg;
            const auto fatto = d.Crea(r, msg);
            EXPECT_TRUE(fatto) << msg.toStdString();
            // Zero means that the creation failed. The test checks for it before it opens a copy.
            return fatto ? fatto->documento.Numero : 0;
        };
        k.apri = [tipo](db::Connection& c, int n) {
            auto d = std::make_shared<DocumentoOrdine>(tipo, &c);
            // Year 2025 and series 1 are the key crea stores under, and descrizione repeats them:
            // change one and the others must follow.
            EXPECT_TRUE(d->Carica(2025, 1, n));
            return CopiaStazione{[d](const QString& t) { d->Testa.Descrizione = t; },
                                 [d](QString& msg) { return d->Salva(msg); }};
        };
        k.descrizione = [tabella](db::Connection& c, int n) {
            return c
                .scalar(u"SELECT Descrizione FROM "_s + tabella +
                            u" WHERE Anno = 2025 AND Serie = 1 AND NumReg = ?"_s,
                        {n})
                .toString();
        };
        // Both sentences are written out because the article and the participle change with the
        // gender: "il mandato" is "modificato", "la reversale" is "modificata".
        k.rifiuto = [mandato](int n) {
            return mandato ? u"Attenzione, il mandato nr."_s + QString::number(n) +
                                 u" è stato modificato da mario il "_s
                           : u"Attenzione, la reversale nr."_s + QString::number(n) +
                                 u" è stata modificata da mario il "_s;
        };
        return k;
    }

    // A party: its owner shows the refusal itself (the registry window's message).
    static CasoStazioni anagrafica(ScriptedPrompt& prompt) {
        // The prompt is captured by reference, so it must outlive the row. The test declares it
        // before the table of rows for that reason.
        CasoStazioni k;
        k.nome = "anagrafica";
        k.crea = [](db::Connection& c) {
            c.exec(u"INSERT INTO CliFor (Codice, RagSoc, Indirizzo) VALUES (20, 'Bianchi', 'Iniziale')"_s);
            return 20;
        };
        k.apri = [&prompt](db::Connection& c, int n) {
            // This owner is built without a connection, so load and save are each given one. The
            // save keeps a reference to it, and the connection must therefore outlive the copy.
            auto d = std::make_shared<claCliFor>();
            EXPECT_EQ(d->Cerca(n, &c), claCliFor::EsitoCerca::Trovato);
            // The address plays the part of the description for a party; crea and descrizione use
            // the same column.
            return CopiaStazione{[d](const QString& t) { d->Indirizzo = t; },
                                 [d, n, &c, &prompt](QString& msg) {
                                     // The count taken before the save tells a message of this
                                     // call from an older one. With 0 shown before and 1 after,
                                     // the last text is this refusal; with no new one, msg stays
                                     // as it was.
                                     const size_t prima = prompt.shown().size();
                                     const bool fatto =
                                         d->Aggiorna(false, n, &c) == claCliFor::EsitoAggiorna::Scritto;
                                     if (prompt.shown().size() > prima) msg = prompt.last();
                                     return fatto;
                                 }};
        };
        k.descrizione = [](db::Connection& c, int n) {
            return c.scalar(u"SELECT Indirizzo FROM CliFor WHERE Codice = ?"_s, {n}).toString();
        };
        // Ends before the name of the user, unlike the rows of the orders and of the sales
        // documents, so for a party that name is not checked.
        k.rifiuto = [](int n) {
            return u"Attenzione, l'anagrafica nr."_s + QString::number(n) + u" è stata modificata"_s;
        };
        return k;
    }

    // An asset card, by its code ("B" and the number).
    static CasoStazioni bene() {
        CasoStazioni k;
        k.nome = "bene";
        // The table works with numbers while a card is stored under a text code. The row stores
        // "B7" and returns 7, and the other functions build "B7" again from it.
        k.crea = [](db::Connection& c) {
            claBeneMobile b;
            b.Anno = 2025;
            b.Codice = u"B7"_s;
            b.Denominazione = u"Iniziale"_s;
            b.Quantita = 1;
            // True is passed for the new card here, false for the save of a loaded one in apri.
            EXPECT_EQ(b.Salva(true, &c), claBeneMobile::EsitoSalva::Salvato);
            return 7;
        };
        k.apri = [](db::Connection& c, int n) {
            // A card that is not found becomes a blank one, so the check of the code below reports
            // it and no empty optional is read.
            auto d = std::make_shared<claBeneMobile>(
                claBeneMobile::Carica(2025, u"B"_s + QString::number(n), &c).value_or(claBeneMobile()));
            EXPECT_EQ(d->Codice, u"B"_s + QString::number(n));
            return CopiaStazione{[d](const QString& t) { d->Denominazione = t; },
                                 [d, &c](QString& msg) {
                                     return d->Salva(false, &c, &msg) == claBeneMobile::EsitoSalva::Salvato;
                                 }};
        };
        k.descrizione = [](db::Connection& c, int n) {
            return c
                .scalar(u"SELECT Denominazione FROM BeniMobili WHERE Anno = 2025 AND Codice = ?"_s,
                        {u"B"_s + QString::number(n)})
                .toString();
        };
        k.rifiuto = [](int n) {
            return u"Attenzione, il bene B"_s + QString::number(n) + u" è stato modificato"_s;
        };
        return k;
    }

    // The invoice goes under type F and series 1, the receipt under type R and series 2. The
    // payment and VAT codes are set on the invoice alone.
    static CasoStazioni ricevuta(LatoRicevuta lato) {
        const bool fatture = lato == LatoRicevuta::Fatture;
        const QString tipo = fatture ? u"F"_s : u"R"_s;
        const int serie = fatture ? 1 : 2;
        CasoStazioni k;
        k.nome = fatture ? "fattura" : "ricevuta";
        k.crea = [lato, tipo, serie, fatture](db::Connection& c) {
            claRicevute t;
            t.Tipo = tipo;
            t.IvaReg = serie;
            t.DataReg = QDate(2025, 3, 1);
            t.CliFor = 10;
            t.Descrizione = u"Iniziale"_s;
            t.Mastro = 1;
            t.Conto = 2;
            t.Partita = 3;
            if (fatture) t.CodPag = u"RD"_s;
            RigaRicevuta r;
            r.Codice = u"SRV"_s;
            r.Descrizione = u"Servizio"_s;
            r.Importo = prova::importo("100.00");
            if (fatture) r.CodIVA = u"22"_s;
            DocumentoRicevuta d(lato, &c);
            QString msg;
            const std::optional<int> n = d.Crea(t, {r}, msg);
            EXPECT_TRUE(n.has_value()) << msg.toStdString();
            // A failed creation gives 0, the value the test stops on.
            return n.value_or(0);
        };
        k.apri = [lato, tipo, serie](db::Connection& c, int n) {
            auto d = std::make_shared<DocumentoRicevuta>(lato, &c);
            EXPECT_TRUE(d->Carica(tipo, serie, n));
            return CopiaStazione{[d](const QString& t) { d->Testa.Descrizione = t; },
                                 [d](QString& msg) { return d->Salva(msg); }};
        };
        // Invoices and receipts lie in the same table, so type and series must be part of the key:
        // a number alone could match a document of the other side.
        k.descrizione = [tipo, serie](db::Connection& c, int n) {
            return c
                .scalar(
                    u"SELECT Descrizione FROM Ricevute WHERE Anno = 2025 AND Tipo = ? AND IvaReg = ? AND "
                    u"NumReg = ?"_s,
                    {tipo, serie, n})
                .toString();
        };
        k.rifiuto = [](int n) {
            return u"Attenzione, il documento nr."_s + QString::number(n) +
                   u" è stato modificato da mario il "_s;
        };
        return k;
    }
};

// All eight rows run one after the other on the same database and the same prompt. What a row
// stores is still there for the next ones, and the messages are counted over the whole run.
TEST_P(DueStazioni, TheStaleCopyOfEveryDocumentAWindowSavesIsRefusedAndTheFirstSaveKept) {
    UseScriptedPrompt prompt;
    // Opened with the options of the first connection, so it reaches the same database as a
    // separate session.
    auto seconda = db::Connection::open(c().options());
    const CasoStazioni casi[] = {
        impegno(Lato::Impegni),
        impegno(Lato::Accertamenti),
        ordine(TipoOrdine::Mandato),
        ordine(TipoOrdine::Reversale),
        ricevuta(LatoRicevuta::Fatture),
        ricevuta(LatoRicevuta::Ricevute),
        anagrafica(*prompt),
        bene(),
    };
    for (const CasoStazioni& k : casi) {
        // Names the row in a failure, since every row fails at the same source lines.
        SCOPED_TRACE(k.nome);
        const int n = k.crea(c());
        // Ends the whole test, so the rows after a failed creation are not tried.
        ASSERT_NE(n, 0);
        // Both copies are loaded before either is saved. This order is what makes the second one
        // stale.
        CopiaStazione prima = k.apri(c(), n), stantia = k.apri(*seconda, n);
        QString msg;
        prima.cambia(u"Prima"_s);
        // Fatal, because without a first save the second copy would not be stale and the checks
        // below would mean nothing.
        ASSERT_TRUE(prima.salva(msg)) << msg.toStdString();
        stantia.cambia(u"Seconda"_s);
        // Emptied so that a text left by the first save cannot pass for the refusal.
        msg.clear();
        EXPECT_FALSE(stantia.salva(msg));
        EXPECT_TRUE(msg.startsWith(k.rifiuto(n))) << msg.toStdString();
        // The word is cut at its stem, so any ending after "ricaric" passes.
        EXPECT_TRUE(msg.contains(u" dopo il caricamento: ricaric"_s)) << msg.toStdString();
        // Read on the second connection: "Prima" shows both that the first save is visible outside
        // its own session and that the refused text was not stored.
        EXPECT_EQ(k.descrizione(*seconda, n), u"Prima"_s);
        // Read again on its own connection, the second workstation saves.
        CopiaStazione riletta = k.apri(*seconda, n);
        riletta.cambia(u"Seconda"_s);
        EXPECT_TRUE(riletta.salva(msg)) << msg.toStdString();
        // Checked from the first connection this time, so the second workstation's save is seen
        // across sessions too.
        EXPECT_EQ(k.descrizione(c(), n), u"Seconda"_s);
    }
    // Only the party's owner shows its refusal itself, once.
    EXPECT_EQ(prompt->shown().size(), 1u) << prompt->texts().join(u" | "_s).toStdString();
}

// Runs the test once for each value of SORVANE_BOTH_KINDS, with KindName making the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, DueStazioni, SORVANE_BOTH_KINDS, KindName());

}  // namespace
