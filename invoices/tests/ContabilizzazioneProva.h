/*
 * Builds a small entity in a test database and runs the posting of invoices and receipts on it
 * through the journal, orders and parties services. SetUp stores the chart, chapters, codes and
 * customer; a test then adds documents with documento or ricevuta and posts them with posta or
 * postaR, which keep the run's messages in messaggi_. The outcome is read back from the tables as
 * short texts and counts that are easy to compare. Globale::Ente and Globale::Esercizio are shared
 * by the whole process, so they are set anew before a test and cleared after it.
 */
#pragma once
// An entity database of either kind, year 2025, for the posting of sales
// documents: a small chart (customers, revenue, VAT, cash), the revenue and VAT
// chapters with their budget, VAT codes (ordinary, split payment, half
// non-deductible, publishing), services, a customer, and writers of document
// heads and rows. Every prompt shown while a transaction is open fails the test.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/run/Servizi.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/testing/TestDb.h"
#include "invoices/ContabilizzaFatture.h"
#include "invoices/ContabilizzaRicevute.h"
#include "invoices/claRicevute.h"
#include "journal/ServiziGiornale.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "parties/widgets/ServiziAnagrafiche.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace prova {

using namespace Qt::StringLiterals;

// Takes literals that are valid amounts with a dot, such as "-200.00"; the parsed value is used
// without asking whether there is one.
inline Amount imp(const char* t) {
    return *Amount::parseC(QString::fromLatin1(t));
}
// Wraps an amount so that it can stand beside numbers and texts in a list of SQL binds.
inline QVariant v(const Amount& a) {
    return QVariant::fromValue(a);
}

class ContabilizzazioneProva : public ::testing::TestWithParam<DbKind> {
  protected:
    // The kind is checked before anything is built, so a skipped test has no database. A derived
    // SetUp has to ask IsSkipped() after calling this one.
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
        Globale::Ente() = claEnte();
        Globale::Esercizio() = claEsercizio();
        // Each InUso holds its service in use for as long as the object lives. These are the
        // implementations of the orders, parties and journal modules, so a posting test also goes
        // through their checks and writes.
        ordini_ =
            std::make_unique<Servizi::InUso<ServiziOrdini>>(std::make_shared<ServiziOrdiniRegistrati>());
        anagrafiche_ =
            std::make_unique<Servizi::InUso<ServiziCliFor>>(std::make_shared<ServiziAnagrafiche>());
        giornale_ = std::make_unique<Servizi::InUso<ServiziPrimaNota>>(std::make_shared<ServiziGiornale>());
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        // The accounts: customers (ledger 10) and a customers' account without the flag
        // (ledger 11), two revenue accounts (ledger 70), sales VAT (ledger 30), cash (ledger 15).
        conto(10, 1, 1, "A", "C", false);
        // Differs from 10.1.1 in the ledger and the missing flag alone, so a test can show what
        // the flag decides.
        conto(11, 1, 1, "A", "", false);
        conto(70, 1, 1, "R", "", true);
        conto(70, 1, 2, "R", "", true);
        conto(30, 1, 2, "P", "", false);
        // The last argument sets FlCassa, which makes this the account that receipts and collected
        // invoices are paid into.
        conto(15, 1, 1, "A", "", false, true);
        // Chapter 3 is the one the services name and chapter 4 the one for VAT. Both get 1000000
        // in Importo and in ImpCassa, far more than the tests here post, so the budget does not
        // get in their way.
        for (int capitolo : {3, 4}) {
            c().exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
                u"VALUES ('E', 1, 2, ?, 0, 'Cap', 'A')"_s,
                {capitolo});
            c().exec(
                u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
                u"VALUES (2025, 'E', 1, 2, ?, 0, ?, ?)"_s,
                {capitolo, v(Amount::fromUnits(1000000)), v(Amount::fromUnits(1000000))});
        }
        // The two publishing values are stored as 4 and 30 for a publishing code and as 0 for the
        // others.
        auto codice = [&](const char* cod, const char* tipo, int aliquota, int indetraibile,
                          bool editoria = false) {
            c().exec(
                u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, Indetraibile, FlEditoria, "
                u"EditoriaAliquota, EditoriaRF) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {QString::fromLatin1(cod), u"IVA "_s + QString::fromLatin1(cod), QString::fromLatin1(tipo),
                 v(Amount::fromUnits(aliquota)), v(Amount::fromUnits(indetraibile)), editoria ? 1 : 0,
                 v(Amount::fromUnits(editoria ? 4 : 0)), v(Amount::fromUnits(editoria ? 30 : 0))});
        };
        // 22 and SP have the same rate and differ in type; 50 is 22 with half of the tax
        // non-deductible; ED has rate 0 and carries its rate in the publishing columns.
        codice("22", "N", 22, 0);
        codice("SP", "P", 22, 0);
        codice("50", "N", 22, 50);
        codice("ED", "N", 0, 0, true);
        // Services on the two revenue accounts, the first tied to a revenue chapter.
        for (const auto& [cod, partita] : {std::pair{"SRV", 1}, {"AL", 2}})
            c().exec(
                u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, Mastro, Conto, Partita, "
                u"Tipo, "
                u"Titolo, Categoria, Capitolo, Voce) VALUES (?, 'Servizio', 'S', 70, 1, ?, 'E', 1, 2, 3, 0)"_s,
                {QString::fromLatin1(cod), partita});
        // Code 1 is the party that documento and ricevuta put on their documents; its account in
        // the registry is 10.1.1.
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Mastro, Conto, Partita) VALUES (1, 'Rossi Srl', 10, 1, 1)"_s);
        claEnte& e = Globale::Ente();
        e.GestIVA = u"M"_s;
        // Points the entity's VAT at account 30.1.2 and chapter E 1.2.4. Both were stored above,
        // and these numbers have to change together with them.
        e.MastroPdcIva = 30, e.ContoPdcIva = 1, e.PartitaPdcIva = 2;
        e.TipoPdcIva = u"E"_s, e.TitoloPdcIva = 1, e.CategoriaPdcIva = 2, e.CapitoloPdcIva = 4,
        e.VocePdcIva = 0;
    }
    // Runs after a skipped SetUp too, when the pointers are still empty and reset() does nothing.
    // The journal and orders services are released before the database, and the database before
    // the run state.
    void TearDown() override {
        Globale::Ente() = claEnte();
        Globale::Esercizio() = claEsercizio();
        giornale_.reset();
        ordini_.reset();
        ente_.reset();
        run_.reset();
    }
    // The connection belongs to ente_, so it can be used from SetUp until TearDown releases it.
    db::Connection& c() { return ente_->c(); }
    qint64 conta(const QString& sql, const QVariantList& binds = {}) { return c().scalarInt(sql, binds); }

    // An empty flagCF is stored as NULL, not as an empty text. The second parameter is called c_
    // because a parameter named c would hide the function c() that the body calls.
    void conto(int m, int c_, int p, const char* natura, const char* flagCF, bool movFin,
               bool cassa = false) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
            u"FlCassa, "
            u"FlIva, FlMovCdC) VALUES (?, ?, ?, 'Conto', ?, ?, ?, ?, 0, 0)"_s,
            {m, c_, p, QString::fromLatin1(natura),
             *flagCF ? QVariant(QString::fromLatin1(flagCF)) : QVariant(), movFin ? 1 : 0, cassa ? 1 : 0});
    }

    // One row of a document: amount, VAT code, service, write-off, and for the
    // publishing trade the copies and their price.
    struct Riga {
        const char* importo;
        const char* codIVA = "22";
        const char* codice = "SRV";
        const char* storno = "0";
        // Any number other than 0 makes the row a publishing one, with these copies and the price
        // below.
        int copie = 0;
        const char* prezzo = "0";
    };
    // A document of customer 1 on register 1 with its rows; its totals are those
    // of its rows. altro changes the head before it is stored.
    void documento(int numReg, std::initializer_list<Riga> righe,
                   const std::function<void(claRicevute&)>& altro = {}, const QDate& data = QDate(2025, 3, 1),
                   const QString& tipo = u"F"_s) {
        claRicevute t;
        t.Anno = 2025;
        t.Tipo = tipo;
        t.IvaReg = 1;
        t.NumReg = numReg;
        t.DataReg = data;
        t.CliFor = 1;
        t.Descrizione = u"Fattura %1"_s.arg(numReg);
        // Runs after the defaults, so it can override them, and before the insert, so the change
        // is stored. It must leave year, type, register and number alone: the rows and the update
        // of the totals use the arguments of documento, not the head.
        if (altro) altro(t);
        t.Inserisci();
        for (const Riga& x : righe) {
            RigaRicevuta r;
            r.Anno = 2025;
            r.Tipo = tipo;
            r.IvaReg = 1;
            r.NumReg = numReg;
            r.Importo = imp(x.importo);
            r.StornoImporto = imp(x.storno);
            r.CodIVA = QString::fromLatin1(x.codIVA);
            r.Codice = QString::fromLatin1(x.codice);
            r.Descrizione = u"Riga"_s;
            r.FlEditoria = x.copie != 0;
            r.EditoriaCV = x.copie;
            r.EditoriaImporto = imp(x.prezzo);
            claRicevute::InserisciRiga(c(), r);
        }
        // The totals are worked out from the stored rows, so this has to follow the loop; the head
        // was inserted without them and is completed by the update.
        const claRicevute::Totali k = claRicevute().CalcolaTotali(tipo, 1, numReg);
        c().exec(
            u"UPDATE Ricevute SET Imponibile = ?, ImportoIVA = ?, ImportoIVASP = ?, Totale = ? "
            u"WHERE Anno = 2025 AND Tipo = ? AND IvaReg = 1 AND NumReg = ?"_s,
            {v(k.Imponibile), v(k.ImportoIVA), v(k.ImportoIVASP), v(k.Totale), tipo, numReg});
    }
    // Collected on the cash account of ledger 15.
    static void incassata(claRicevute& t) { t.Mastro = 15, t.Conto = 1, t.Partita = 1; }

    // The choices of a run up to 10/03/2025, registered that day, series 1.
    static ScelteContabilizzaFatture scelte(const QString& tipo = u"Fatture"_s) {
        // The dates are texts, as in the choices themselves. The default document date, 1 March,
        // lies inside the range. The result is a copy that a test may change before posting.
        ScelteContabilizzaFatture s;
        s.Tipo = tipo;
        s.DallaData = u"01/01/2025"_s;
        s.AllaData = u"10/03/2025"_s;
        s.DataReg = u"10/03/2025"_s;
        s.Serie = 1;
        return s;
    }
    // Runs the posting, answering the confirmation with Yes.
    bool posta(const ScelteContabilizzaFatture& s) {
        // The answer has to be queued before the run, which asks while Esegui works. The messages
        // are copied out because the run object ends with this function.
        prompt_->answer(Answer::Yes);
        ContabilizzaFatture run(s);
        const bool ok = run.Esegui();
        messaggi_ = run.Messaggi();
        return ok;
    }

    // The account rows of entry num as "M.C.P Segno Importo".
    QStringList righe(int num) {
        // The order by Riga is part of what tests compare. A debit of 60.00 on the cash account
        // reads "15.1.1 D 60.00"; an entry that does not exist gives an empty list.
        QStringList out;
        db::Query q = c().query(
            u"SELECT Mastro, Conto, Partita, Segno, Importo FROM PrimaNotaRighe WHERE Anno = 2025 AND NumReg "
            u"= ? "
            u"ORDER BY Riga"_s,
            {num});
        while (q.next())
            out << u"%1.%2.%3 %4 %5"_s.arg(q.toInt(u"Mastro"_s))
                       .arg(q.toInt(u"Conto"_s))
                       .arg(q.toInt(u"Partita"_s))
                       .arg(q.text(u"Segno"_s), q.amount(u"Importo"_s).toPlain());
        return out;
    }
    // Gives 0 for a document not yet posted. The register is not part of the search, which suits
    // documento, as it writes on register 1 only.
    int numPN(int numReg, const QString& tipo = u"F"_s) {
        return int(conta(u"SELECT NumPN FROM Ricevute WHERE Anno = 2025 AND Tipo = ? AND NumReg = ?"_s,
                         {tipo, numReg}));
    }
    // Rows of every table the run writes.
    QString conteggi() {
        // Meant to be taken before and after a run and compared as one text. It sees rows added or
        // removed and documents marked as posted, not changed values. Mandati and the commitments
        // are not counted, so a test on passive receipts queries them itself.
        QStringList out;
        for (const char* t : {"PrimaNotaTesta", "PrimaNotaRighe", "PrimaNotaFin", "Accertamenti",
                              "AccertamentiRighe", "Reversali", "ReversaliRighe"})
            out << QString::fromLatin1(t) + u'=' +
                       QString::number(conta(u"SELECT COUNT(*) FROM "_s + QString::fromLatin1(t)));
        out << u"NumPN=%1"_s.arg(conta(u"SELECT COUNT(*) FROM Ricevute WHERE NumPN > 0"_s));
        return out.join(u' ');
    }

    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<EnteProva> ente_;
    std::unique_ptr<Servizi::InUso<ServiziOrdini>> ordini_;
    std::unique_ptr<Servizi::InUso<ServiziCliFor>> anagrafiche_;
    std::unique_ptr<Servizi::InUso<ServiziPrimaNota>> giornale_;
    UseScriptedPrompt prompt_;
    // A plain member, like the prompt, so it is in place before SetUp opens the database.
    UsaControlloTransazioni controlloTransazioni_;
    // Filled by posta and postaR with the messages of their last run; a run built by hand in a
    // test does not touch it.
    QString messaggi_;
};

// The receipts' fixture: a service on an expense chapter for passive receipts,
// receipts and assessment rows to collect.
class RicevuteProvaBase : public ContabilizzazioneProva {
  protected:
    void SetUp() override {
        ContabilizzazioneProva::SetUp();
        // A skip in the base SetUp ends that function alone. Without this return the next lines
        // would use ente_, which is still empty.
        if (IsSkipped()) return;
        // A service on an expense account of chapter U 1.2.5 for passive receipts.
        conto(60, 1, 1, "C", "", true);
        // A second customers' account, used by accertamento so that a test can tell the account of
        // an entry from that of the registry.
        conto(10, 1, 2, "A", "C", false);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('U', 1, 2, 5, 0, 'Cap', 'A')"_s);
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2025, 'U', 1, 2, 5, 0, ?, ?)"_s,
            {v(Amount::fromUnits(1000000)), v(Amount::fromUnits(1000000))});
        c().exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, Mastro, Conto, Partita, "
            u"Tipo, "
            u"Titolo, Categoria, Capitolo, Voce) VALUES ('SPE', 'Spesa', 'S', 60, 1, 1, 'U', 1, 2, 5, 0)"_s);
    }
    // One row of a receipt: a service, or an assessment row collected.
    struct RigaR {
        const char* importo;
        const char* codice = "SRV";
        // Zero in both means a service row. To collect an assessment pass an empty codice as well,
        // as in {"100.00", "", 5, 1}, or the default SRV would remain.
        int acc = 0, prog = 0;
    };
    // Receipt num of series serie, collected on the cash account.
    void ricevuta(int num, std::initializer_list<RigaR> righe, int serie = 3, const QString& tipo = u"R"_s,
                  const QString& iuv = {}) {
        // The series goes into IvaReg, the field that holds the VAT register on an invoice. Unlike
        // documento, this stores no totals in the head.
        claRicevute t;
        t.Anno = 2025;
        t.Tipo = tipo;
        t.IvaReg = serie;
        t.NumReg = num;
        t.DataReg = QDate(2025, 3, 1);
        t.CliFor = 1;
        t.Mastro = 15, t.Conto = 1, t.Partita = 1;
        t.IUV = iuv;
        t.Inserisci();
        for (const RigaR& x : righe) {
            RigaRicevuta r;
            r.Anno = 2025;
            r.Tipo = tipo;
            r.IvaReg = serie;
            r.NumReg = num;
            r.Importo = imp(x.importo);
            r.Codice = QString::fromLatin1(x.codice);
            r.NumRegA = x.acc;
            r.ProgressivoA = x.prog;
            r.Descrizione = u"Riga"_s;
            claRicevute::InserisciRiga(c(), r);
        }
    }
    static ScelteContabilizzaRicevute scelteR(bool passive = false) {
        // Serie is the series of the orders, not of the receipts, which ricevuta puts on series 3.
        // SerieRicevute, DalN and AlN are left at their defaults for the tests that narrow the
        // range.
        ScelteContabilizzaRicevute s;
        s.RicevutePassive = passive;
        s.DallaData = u"01/01/2025"_s;
        s.AllaData = u"10/03/2025"_s;
        s.DataReg = u"10/03/2025"_s;
        s.Serie = 1;
        return s;
    }
    bool postaR(const ScelteContabilizzaRicevute& s) {
        prompt_->answer(Answer::Yes);
        ContabilizzaRicevute run(s);
        const bool ok = run.Esegui();
        messaggi_ = run.Messaggi();
        return ok;
    }
    int numPNR(int num, int serie = 3, const QString& tipo = u"R"_s) {
        return int(conta(u"SELECT NumPN FROM Ricevute WHERE Tipo = ? AND IvaReg = ? AND NumReg = ?"_s,
                         {tipo, serie, num}));
    }
    // An assessment of 2025 with one row of 500.00 on chapter E 1.2.3, registered by
    // entry 90 + num on the customer's second account (not the one of the registry).
    void accertamento(int num) {
        c().exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor, FlChiuso) VALUES (2025, "
            u"?, ?, "
            u"'A', 1, 0)"_s,
            {num, QDate(2025, 2, 1)});
        // Registrato is the ceiling for what receipts can collect: 150.00 passes, 600.00 is
        // refused.
        c().exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, "
            u"DataAcc, Accertato, Registrato) VALUES (2025, ?, 1, 'E', 1, 2, 3, 0, ?, ?, ?)"_s,
            {num, QDate(2025, 2, 1), v(imp("500")), v(imp("500"))});
        // Assessment 5 gets entry 95 and assessment 7 entry 97, so calls with different numbers do
        // not collide.
        const int pn = 90 + num;
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2025, ?, ?, 'Fattura')"_s,
            {pn, QDate(2025, 2, 1)});
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
            u"CliFor) "
            u"VALUES (2025, ?, 1, 10, 1, 2, 'D', ?, 1)"_s,
            {pn, v(imp("500"))});
        // This row ties the entry to row 1 of the assessment. It is the way from a collected
        // assessment back to the customer's account, so without it the account 10.1.2 could not be
        // traced.
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, CliFor, AnnoA, Accertamento, ProgressivoA, "
            u"Importo) "
            u"VALUES (2025, ?, 1, 1, 2025, ?, 1, ?)"_s,
            {pn, num, v(imp("500"))});
    }
};

}  // namespace prova
