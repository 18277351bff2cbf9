// The F24 flows of the member register: the reading with its tolerance and
// duplicates, the posting of a whole flow through the real journal save with the
// register's mark made after the commit, and the correction of a suspended
// payment. The register is a database file beside the entity's.

#include "body/claEsercizio.h"
#include "charts/ucoPdcEP.h"
#include "collections/ChiamateF24.h"
#include "collections/ElaboraF24.h"
#include "collections/FlussiF24.h"
#include "collections/tests/RiscossioniProva.h"
#include "collections/ucoRiscossioni.h"
#include "collections/widgets/RegistraRiscossioni.h"
#include "common/report/LavoroStampa.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Ricerche.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/InputUtente.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "elaborations_window/frmElabora.h"
#include "invoices_window/tests/CatalogoDiProva.h"
#include "lookups/widgets/RegistraTabelle.h"
#include "orders/ServiziOrdiniRegistrati.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// Runs the F24 cycle over two databases, the entity's and a member register made as a file in a
// temporary folder. Payments and fees are written first; leggi matches them into TmpAccRiscF24,
// scegliTutto chooses the rows, and the posting turns them into journal entries, collection orders
// and a mark on the flow in the register. A new reading remakes the work rows, so they must be
// chosen again after it. The last groups move a suspended payment onto fees and repeat the path
// from the page. Payments are given in cents, fees in whole euros.
Amount cent(qint64 c) {
    return Amount::fromCents(c);
}

class F24Prova : public prova::RiscossioniProva {
  protected:
    // The database folder is set before FileRegistroF24 is asked for the register's path. The
    // outbox kind is registered before any posting, which needs it to mark the flow.
    void SetUp() override {
        RiscossioniProva::SetUp();
        if (IsSkipped()) return;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        Globale::Run().CartellaDatabase = cartella_.path() + u'/';
        RegistraChiamateF24();
        ordini_ =
            std::make_unique<Servizi::InUso<ServiziOrdini>>(std::make_shared<ServiziOrdiniRegistrati>());
        // Makes 1.1.1, the counter-account that dati gives, a cash account.
        c().exec(u"UPDATE PianoDeiContiEP SET FlCassa = 1 WHERE Mastro = 1"_s);
        // The provincial order of Milan, the party of every payment with an order code ending in MI.
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Categoria, Provincia, Mastro, Conto, Partita) "
            u"VALUES (3, 'Ordine di Milano', '1', 'MI', 2, 1, 1)"_s);
        conto(3, 1, u"Ricavi quote"_s, u"R"_s, {});
        conto(3, 2, u"Interessi attivi"_s, u"R"_s, {});
        conto(3, 3, u"Partite sospese"_s, u"R"_s, {});
        conto(4, 1, u"Restituzioni"_s, u"C"_s, {});
        conto(5, 1, u"Debiti verso ordini"_s, u"P"_s, u"F"_s);
        capitolo(u"E"_s, 1, 1, 1, u"Quote"_s, 1, {});
        capitolo(u"E"_s, 1, 4, 6, u"Interessi di mora"_s, 2, {});
        capitolo(u"E"_s, 4, 4, 1, u"Partite sospese F24"_s, 3, u"U"_s);
        capitolo(u"U"_s, 7, 1, 1, u"Restituzione partite sospese"_s, 1, {}, 4);
        registro_ = db::Connection::open(db::ConnectionOptions::sqlite(Riscossioni::FileRegistroF24(), true));
        // The credit date has a table of its own, so a flow can exist without one. Contributi has
        // no key: a second row for a year would stand beside the first, not replace it.
        for (const char* t : {
                 "CREATE TABLE F24Flusso (CodFlusso TEXT PRIMARY KEY, FlElaborato INTEGER, DataFornitura "
                 "TEXT)",
                 "CREATE TABLE F24Dettaglio (IDDettaglio INTEGER PRIMARY KEY, CodFlusso TEXT, CodiceCausale "
                 "TEXT, CodOrdine TEXT, Anno INTEGER, CodiceFiscale TEXT, IDAnagrafica INTEGER, "
                 "ImportoDebito "
                 "NUMERIC, ImportoCredito NUMERIC, Note TEXT, DataBonifico TEXT)",
                 "CREATE TABLE F24Accredito (CodFlusso TEXT, DataFinalizzazione TEXT)",
                 "CREATE TABLE Contributi (Anno INTEGER, Quota NUMERIC)",
                 "CREATE TABLE Anagrafica (IDAnagrafica INTEGER PRIMARY KEY, Cognome TEXT, Nome TEXT, "
                 "Denominazione TEXT, NumIscrizione TEXT, CodiceFiscale TEXT, CodOrdine TEXT, flEsterno "
                 "INTEGER "
                 "DEFAULT 0, flPraticante INTEGER DEFAULT 0)",
             })
            registro_->exec(QString::fromLatin1(t));
        // The fee of 2024 is 100.00 unless a test replaces it; the amounts paid are judged against
        // it.
        contributo(2024, 10000);
    }
    // The register is closed before its folder goes away. GestEC is global state, so it is put
    // back to false lest it carry over into the next test.
    void TearDown() override {
        registro_.reset();
        Globale::Esercizio().GestEC = false;
        ordini_.reset();
        RiscossioniProva::TearDown();
    }

    // A chapter with its budget; `pdg` names the twin chapter (the first of its
    // side at title `titoloPdG`).
    void capitolo(const QString& tipo, int titolo, int categoria, int cap, const QString& descrizione,
                  int partita, const QString& pdg, int mastro = 3) {
        // Conto is fixed at 1 and the party account at 5.1.1, so mastro 3 and partita 2 give
        // account 3.1.2. With an empty pdg all five twin columns are bound as NULL; otherwise they
        // read pdg, 7, 1, 1, 0.
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura, "
            u"Mastro, "
            u"Conto, Partita, CFMastro, CFConto, CFPartita, PdGTipo, PdGTitolo, PdGCategoria, PdGCapitolo, "
            u"PdGVoce) VALUES (?, ?, ?, ?, 0, ?, 'A', ?, 1, ?, 5, 1, 1, ?, ?, ?, ?, ?)"_s,
            {tipo, titolo, categoria, cap, descrizione, mastro, partita, pdg.isEmpty() ? QVariant() : pdg,
             pdg.isEmpty() ? QVariant() : 7, pdg.isEmpty() ? QVariant() : 1, pdg.isEmpty() ? QVariant() : 1,
             pdg.isEmpty() ? QVariant() : 0});
        // The budget of 100000 is far above any amount posted here, for competence and cash alike.
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2024, ?, ?, ?, ?, 0, ?, ?)"_s,
            {tipo, titolo, categoria, cap, QVariant::fromValue(eur(100000)),
             QVariant::fromValue(eur(100000))});
    }
    void contributo(int anno, qint64 centesimi) {
        registro_->exec(u"INSERT INTO Contributi (Anno, Quota) VALUES (?, ?)"_s, {anno, centesimi / 100.0});
    }
    void flusso(const QString& codice, QDate accredito = QDate(2024, 5, 20)) {
        // FlElaborato 0 means still to be posted; the mark made after the posting turns it into
        // -1.
        registro_->exec(u"INSERT INTO F24Flusso (CodFlusso, FlElaborato, DataFornitura) VALUES (?, 0, ?)"_s,
                        {codice, QDate(2024, 5, 10)});
        // An invalid date leaves the flow without a credit row.
        if (accredito.isValid())
            registro_->exec(u"INSERT INTO F24Accredito (CodFlusso, DataFinalizzazione) VALUES (?, ?)"_s,
                            {codice, accredito});
    }
    // The fiscal code is built from the payment's ID and not from the member: payments 3 and 4 of
    // member 3 carry CF3 and CF4. The duplicate check is thus tested on IDAnagrafica. An empty
    // iscritto is stored as NULL, a payment without its member.
    void pagamento(qint64 id, const QString& flusso, qint64 centesimi, QVariant iscritto, int anno = 2024,
                   const QString& ordine = u"ORDMI"_s) {
        registro_->exec(
            u"INSERT INTO F24Dettaglio (IDDettaglio, CodFlusso, CodiceCausale, CodOrdine, Anno, "
            u"CodiceFiscale, "
            u"IDAnagrafica, ImportoDebito, ImportoCredito, DataBonifico) VALUES (?, ?, 'QRTN', ?, ?, ?, ?, "
            u"?, 0, "
            u"?)"_s,
            {id, flusso, ordine, anno, QStringLiteral("CF%1").arg(id), iscritto, centesimi / 100.0,
             QDate(2024, 5, 15)});
    }
    // An open fee of the party, rows on E 1.1.1.0, with the journal entry that
    // recorded it on the party's account.
    void quota(int numReg, std::initializer_list<qint64> righe) {
        // The number is also the day of February, so fees sort by date as they do by number, and
        // numReg has to be a valid day of that month.
        c().exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo, DataReg, Descrizione, CliFor) "
            u"VALUES (2024, ?, 0, ?, ?, 3)"_s,
            {numReg, QDate(2024, 2, numReg), QStringLiteral("Quote %1").arg(numReg)});
        // Keeps the journal numbers of the fees apart from their assessment numbers: fee 11 is
        // recorded by entry 111.
        const int entry = 100 + numReg;
        // The description 'Acc.' is how the tests leave these entries out when they count those
        // made by a posting.
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2024, ?, ?, 'Acc.')"_s,
            {entry, QDate(2024, 2, numReg)});
        int progressivo = 0;
        for (const qint64 e : righe) {
            ++progressivo;
            // Progressivo is numReg * 10 plus the row, so row 1 of fee 2 is 21; the numbers stay
            // distinct for up to ten rows a fee. Riscosso 0 leaves the whole amount open.
            c().exec(
                u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                u"Capitolo, "
                u"Voce, Registrato, Accertato, Riscosso) VALUES (2024, ?, ?, 'E', 1, 1, 1, 0, ?, ?, 0)"_s,
                {numReg, numReg * 10 + progressivo, QVariant::fromValue(eur(e)),
                 QVariant::fromValue(eur(e))});
            c().exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
                u"CliFor) "
                u"VALUES (2024, ?, ?, 2, 1, 1, 'D', ?, 3)"_s,
                {entry, progressivo, QVariant::fromValue(eur(e))});
            // Ties the journal row to its assessment row through AnnoA and ProgressivoA, with the
            // same progressive as above.
            c().exec(
                u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Accertamento, CliFor, AnnoA, ProgressivoA, "
                u"Importo) VALUES (2024, ?, ?, ?, 3, 2024, ?, ?)"_s,
                {entry, progressivo, numReg, numReg * 10 + progressivo, QVariant::fromValue(eur(e))});
        }
    }
    // True does not mean that rows were read: with no flow left to import the reading shows a
    // message and still succeeds.
    bool leggi() {
        int righe = 0;
        return Riscossioni::CalcolaRiscossioniF24(c(), 2024, {}, &righe);
    }
    // The work rows, one line each: Progressivo > 0 as "A<NumReg>", else "S"; amounts.
    QStringList lavoro(const QString& flusso = {}) {
        QStringList out;
        // Descending Progressivo puts matched rows before suspended ones, and the later of two
        // fees first: A2 comes before A1. The WHERE clause and its parameter are added together,
        // so placeholders and values agree in number.
        db::Query q = c().query(u"SELECT * FROM TmpAccRiscF24 "_s +
                                    (flusso.isEmpty() ? QString() : u"WHERE CodFlusso = ? "_s) +
                                    u"ORDER BY CodFlusso, Progressivo DESC"_s,
                                flusso.isEmpty() ? QVariantList{} : QVariantList{flusso});
        while (q.next())
            out << QStringLiteral("%1 %2 R%3 I%4 S%5%6")
                       .arg(q.text(u"CodFlusso"_s),
                            q.integer(u"Progressivo"_s) > 0 ? u"A"_s + q.text(u"NumReg"_s) : u"S"_s,
                            q.amount(u"Riscosso"_s).toPlain(), q.amount(u"Interessi"_s).toPlain(),
                            q.amount(u"SaldoF24"_s).toPlain(),
                            q.flag(u"FLSospesi"_s) ? u" sospeso: "_s + q.text(u"Descrizione"_s) : QString());
        return out;
    }
    // Every row of the flow chosen on the payer's account, as the page's grid does.
    void scegliTutto() {
        // Sets all rows again, so it also restores those a test has just unselected or set to
        // NULL.
        c().exec(u"UPDATE TmpAccRiscF24 SET FlContabilizza = 1, Mastro = 2, Conto = 1, Partita = 1"_s);
    }
    // Riscosso is 1.00 whatever the flow holds: it need not match, as the entry posted for the
    // mixed flow comes to 201.00 from the work rows.
    Riscossioni::DatiContabilizzazione dati(const QString& flusso, int modo = 11) {
        Riscossioni::DatiContabilizzazione d;
        d.modo = modo;
        d.Flusso = flusso;
        d.DataRisc = QDate(2024, 5, 20);
        d.Serie = 3;
        d.Mastro = d.Conto = d.Partita = 1;
        d.Riscosso = eur(1);
        return d;
    }
    int elaborato(const QString& flusso) {
        return int(
            registro_->scalarInt(u"SELECT FlElaborato FROM F24Flusso WHERE CodFlusso = ?"_s, {flusso}));
    }
    qint64 conta(const QString& sql) { return c().scalarInt(sql); }

    // Declared before registro_ and so destroyed after it: the connection is closed by the time
    // the folder and the file in it are removed.
    QTemporaryDir cartella_;
    std::unique_ptr<db::Connection> registro_;
    std::unique_ptr<Servizi::InUso<ServiziOrdini>> ordini_;
    UsaControlloTransazioni controlloTransazioni_;
};

// --- the reading -----------------------------------------------------------------------------

class FlussiF24 : public F24Prova {};

TEST_P(FlussiF24, TheToleranceAndTheDuplicatesOfAMember) {
    quota(1, {1000});
    flusso(u"F1"_s);
    // The limit is 100.00 + 10.00 + 1.00 = 111.00, and a payment exactly on it is accepted. What
    // exceeds the fee becomes interest.
    pagamento(1, u"F1"_s, 11100, 1);  // the quota, its ten per cent and 1.00: good, 11.00 interest
    flusso(u"F2"_s);
    // 111.01 is past the limit, so the whole payment is suspended and none of it is split off as
    // interest.
    pagamento(2, u"F2"_s, 11101, 2);  // one cent more
    flusso(u"F3"_s);
    pagamento(3, u"F3"_s, 10000, 3);  // twice in one flow: both refused
    pagamento(4, u"F3"_s, 10000, 3);
    flusso(u"F4"_s);
    // Across flows the first payment keeps its match, in F4, and the second is suspended, in F5;
    // within F3 neither is kept.
    pagamento(40, u"F4"_s, 10000, 4);  // in two flows: only the later one
    flusso(u"F5"_s);
    pagamento(50, u"F5"_s, 10000, 4);
    flusso(u"F6"_s);
    pagamento(60, u"F6"_s, 10000, {});  // no member
    ASSERT_TRUE(leggi()) << prompt_->texts().join(u'\n').toStdString();
    // SaldoF24 is the money of the row, fee plus interest: 100.00 + 11.00 = 111.00 for F1. A
    // suspended row carries its full amount in both Riscosso and SaldoF24.
    EXPECT_EQ(
        lavoro(),
        (QStringList{
            u"F1 A1 R100.00 I11.00 S111.00"_s,
            u"F2 S R111.01 I0.00 S111.01 sospeso: Flusso F2 - CF CF2 - ID 2 - Importo riscosso diverso da "
            u"€ 100,00"_s,
            u"F3 S R100.00 I0.00 S100.00 sospeso: Flusso F3 - CF CF3 - ID 3 - Quota già riscossa per lo "
            u"stesso periodo"_s,
            u"F3 S R100.00 I0.00 S100.00 sospeso: Flusso F3 - CF CF4 - ID 4 - Quota già riscossa per lo "
            u"stesso periodo"_s,
            u"F4 A1 R100.00 I0.00 S100.00"_s,
            u"F5 S R100.00 I0.00 S100.00 sospeso: Flusso F5 - CF CF50 - ID 50 - Quota già riscossa per lo "
            u"stesso periodo"_s,
            u"F6 S R100.00 I0.00 S100.00 sospeso: Flusso F6 - CF CF60 - ID 60 - Anagrafica non trovata su "
            u"Trelisco"_s,
        }));
    EXPECT_EQ(
        c().scalar(u"SELECT DescrizioneR FROM TmpAccRiscF24 WHERE CodFlusso = 'F1'"_s).toString(),
        u"Contabilizzazione Flusso F24 'F1' - ORDMI - Importo di € 111,00 (di cui interessi € 11,00)"_s);
    // The mark is "F24/" and the payment's ID. It is carried on to the commitment, and the
    // correction is posted under the same mark.
    EXPECT_EQ(c().scalar(u"SELECT Travaso FROM TmpAccRiscF24 WHERE CodFlusso = 'F2'"_s).toString(),
              u"F24/2"_s);
    // Suspended money goes to E 4.4.1, the chapter with a twin, and not to the fees' chapter.
    EXPECT_EQ(c().scalar(u"SELECT Capitolo FROM TmpAccRiscF24 WHERE CodFlusso = 'F2'"_s).toInt(), 1);
    EXPECT_EQ(c().scalar(u"SELECT Titolo FROM TmpAccRiscF24 WHERE CodFlusso = 'F2'"_s).toInt(), 4);
}

TEST_P(FlussiF24, AGroupIsSpreadInDateOrderWithTheInterestOnTheFirstRow) {
    // The row from the set-up has to go first, or 2024 would have two fees, 100.00 and 60.00.
    registro_->exec(u"DELETE FROM Contributi"_s);
    contributo(2024, 6000);  // tolerance 7.00
    quota(1, {100});
    quota(2, {50});
    flusso(u"F1"_s);
    pagamento(1, u"F1"_s, 6000, 1);
    // 65.00 is within 60.00 + 7.00, so the payment is good and 65.00 - 60.00 = 5.00 is interest.
    pagamento(2, u"F1"_s, 6500, 2);  // 5.00 of interest: a group of 120.00 + 5.00
    // Credited next year: its good line is left to that year, its bad line stays.
    flusso(u"F2"_s, QDate(2025, 1, 10));
    pagamento(3, u"F2"_s, 6000, 3);
    // 90.00 is past the limit of 67.00, so this payment is suspended and appears even though its
    // flow is credited in 2025.
    pagamento(4, u"F2"_s, 9000, 4);
    ASSERT_TRUE(leggi()) << prompt_->texts().join(u'\n').toStdString();
    // The group's 120.00 fills fee 1, the older, with 100.00 and puts the other 20.00 on fee 2,
    // which keeps 30.00 open. The interest of 5.00 stays whole on fee 1.
    EXPECT_EQ(lavoro(), (QStringList{
                            u"F1 A2 R20.00 I0.00 S20.00"_s,
                            u"F1 A1 R100.00 I5.00 S105.00"_s,
                            u"F2 S R90.00 I0.00 S90.00 sospeso: Flusso F2 - CF CF4 - ID 4 - Importo riscosso "
                            u"diverso da € 60,00"_s,
                        }));
    // The two rows together give back what was paid: 60.00 + 65.00 = 105.00 + 20.00.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(SaldoF24) FROM TmpAccRiscF24 WHERE CodFlusso = 'F1'"_s),
              eur(125));
}

TEST_P(FlussiF24, ShortAndUnmatchedGroupsAndTheErrorsThatStopTheReading) {
    quota(1, {50});
    flusso(u"F1"_s);
    pagamento(1, u"F1"_s, 10000, 1);  // 100 against 50 open: short
    ASSERT_TRUE(leggi());
    const QString nota = c().scalar(u"SELECT Nota FROM TmpAccRiscF24"_s).toString();
    EXPECT_TRUE(nota.startsWith(
        u"ORDINE DI ORDMI - Accertamento non trovato o non sufficiente a coprire l'importo riscosso!\r\n"
        u"Importo=€ 100,00"_s))
        << nota.toStdString();
    // A short fee is not collected in part: the row stays at 0, not at the 50.00 available, and
    // its note tells why.
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM TmpAccRiscF24"_s), Amount());

    // Without any assessment row the outcome differs from a short one: the payment becomes a
    // suspended row of 100.00 that can be posted.
    c().exec(u"DELETE FROM AccertamentiRighe"_s);
    ASSERT_TRUE(leggi());
    EXPECT_EQ(lavoro(),
              QStringList{u"F1 S R100.00 I0.00 S100.00 sospeso: Flusso F24 'F1' - ORDMI - Importo di "
                          u"€ 100,00 - Accertamento non trovato!"_s});

    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QString messaggio;
    };
    // The cases build on each other and must run in this order: the second and third first undo
    // the trouble of the case before, then cause their own.
    const std::vector<Caso> casi{
        {"province", [&] { pagamento(2, u"F1"_s, 10000, 2, 2024, u"ORDRM"_s); },
         u"Anagrafica non trovata per la provincia di RM"_s},
        {"two parties",
         [&] {
             registro_->exec(u"DELETE FROM F24Dettaglio WHERE IDDettaglio = 2"_s);
             c().exec(
                 u"INSERT INTO CliFor (Codice, RagSoc, Categoria, Provincia) VALUES (4, 'Altro', '1', 'MI')"_s);
         },
         u"Anagrafica ambigua (multipla) per la provincia di MI"_s},
        {"quota",
         [&] {
             // The second party for MI must go, or the reading would still stop on the ambiguous
             // party and never show the missing fee.
             c().exec(u"DELETE FROM CliFor WHERE Codice = 4"_s);
             pagamento(5, u"F1"_s, 10000, 5, 2023);
         },
         u"Non esiste il contributo per l'anno 2023 nella tabella contributi!"_s},
        {"table", [&] { registro_->exec(u"DROP TABLE Contributi"_s); },
         u"Il database Trelisco non ha la tabella Contributi!"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        k.prepara();
        prompt_->clear();
        EXPECT_FALSE(leggi());
        EXPECT_EQ(prompt_->last(), k.messaggio);
    }
    // Nothing to read.
    registro_->exec(u"UPDATE F24Flusso SET FlElaborato = -1"_s);
    // The last case dropped this table. It can stay empty, since with all flows marked there is no
    // payment whose year needs a fee.
    registro_->exec(u"CREATE TABLE Contributi (Anno INTEGER, Quota NUMERIC)"_s);
    prompt_->clear();
    EXPECT_TRUE(leggi());
    EXPECT_EQ(prompt_->texts(), QStringList{u"Non esistono FlussiF24 da importare!"_s});
}

// --- the posting -----------------------------------------------------------------------------

class ElaboraF24 : public F24Prova {
  protected:
    // A flow of a matched payment with interest (ID 1) and a suspended one (ID 2).
    void flussoMisto() {
        // The flow holds 111.00 + 90.00 = 201.00. Payment 2 is suspended for being below the fee
        // of 100.00: the reading refuses too little as well as too much.
        quota(1, {1000});
        flusso(u"F1"_s);
        pagamento(1, u"F1"_s, 11100, 1);
        pagamento(2, u"F1"_s, 9000, 2);
        ASSERT_TRUE(leggi()) << prompt_->texts().join(u'\n').toStdString();
        scegliTutto();
    }
};

TEST_P(ElaboraF24, AFlowIsPostedWholeAndMarkedAfterTheCommit) {
    flussoMisto();
    prompt_->answer(Answer::Yes);
    Riscossioni::EsitoElaborazione esito;
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioniF24(c(), dati(u"F1"_s), &esito))
        << prompt_->texts().join(u'\n').toStdString();
    EXPECT_EQ(prompt_->texts(), QStringList{u"Confermi la generazione delle scritture contabili?"_s});
    // The register is read through the test's own connection, so this is the value really stored
    // there by the call made after the posting.
    EXPECT_EQ(elaborato(u"F1"_s), -1);
    // State 2 is that of a call carried out; the flow needs one call, not one per payment.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate WHERE Stato = 2"_s), 1);

    // One entry for the party, one collection order: the fee, the interest, the clearing money.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Descrizione <> 'Acc.'"_s), 1);
    // The cash row takes the flow's whole money: 100.00 fee + 11.00 interest + 90.00 suspended =
    // 201.00.
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM PrimaNotaRighe WHERE Riga = 1 AND Mastro = 1"_s),
              cent(20100));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 1);
    EXPECT_EQ(c().scalar(u"SELECT Note FROM Reversali"_s).toString(), u"F1"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe"_s), 3);
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM AccertamentiRighe WHERE NumReg = 1"_s), eur(100));
    // The interest as a new assessment on E 1.4.6.0, collected at once.
    EXPECT_EQ(
        c().scalarAmount(u"SELECT SUM(Riscosso) FROM AccertamentiRighe WHERE Titolo = 1 AND Categoria = 4 "
                         u"AND Capitolo = 6"_s),
        eur(11));
    // The clearing money on E 4.4.1.0 paired with a commitment on its twin.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Riscosso) FROM AccertamentiRighe WHERE Titolo = 4"_s), eur(90));
    // The commitment carries the payment's mark, which ties it to payment 2 for a later
    // correction.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Impegnato) FROM ImpegniRighe WHERE Tipo = 'U' AND Titolo = 7 "
                               u"AND Travaso = 'F24/2'"_s),
              eur(90));
    EXPECT_EQ(
        conta(u"SELECT COUNT(*) FROM ImpegniRighe i INNER JOIN AccertamentiRighe a ON a.Anno = i.PdGAnno "
              u"AND a.NumReg = i.PdGNumReg AND a.Progressivo = i.PdGProgressivo WHERE a.Titolo = 4"_s),
        1);

    // The print of the flow's collection order.
    static int argc = 1;
    // QApplication keeps references to argc and argv, so they must live as long as it does; hence
    // the statics. One application serves the whole process and is made here if no other test has.
    static char nome[] = "sorvane_collections";
    static char* argv[] = {nome, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    QString motivo;
    const std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(
        Riscossioni::LavoroReversali(2024, 3, esito.primaReversale, esito.ultimaReversale), motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*r, u"collections/tests/attesi/ReversaleF24.txt"_s);

    // Read again, the flow is gone.
    prompt_->clear();
    EXPECT_TRUE(leggi());
    EXPECT_EQ(prompt_->texts(), QStringList{u"Non esistono FlussiF24 da importare!"_s});
}

TEST_P(ElaboraF24, AFlowNotWholeIsRefusedAndARefusedSaveLeavesItUnmarked) {
    flussoMisto();
    // An unselected row may hold 0 or NULL, and a plain SQL comparison with NULL is not true, so
    // both have to be recognised as not chosen.
    for (const char* caso : {"0", "NULL"}) {
        SCOPED_TRACE(caso);
        scegliTutto();
        c().exec(u"UPDATE TmpAccRiscF24 SET FlContabilizza = "_s + QString::fromLatin1(caso) +
                 u" WHERE FLSospesi = 1"_s);
        prompt_->clear();
        prompt_->answer(Answer::Yes);
        EXPECT_FALSE(Riscossioni::ElaboraRiscossioniF24(c(), dati(u"F1"_s)));
        EXPECT_EQ(prompt_->last(),
                  u"Attenzione, è obbligatorio contabilizzare tutto il flusso contemporaneamente!"_s);
    }
    // The shares short of the flow's money.
    scegliTutto();
    // SaldoF24 stays at 90.00 while the share drops to 50.00: 100.00 + 11.00 + 50.00 = 161.00
    // against 201.00. This check comes before the question, as the single message shows.
    c().exec(u"UPDATE TmpAccRiscF24 SET Riscosso = ? WHERE FLSospesi = 1"_s, {QVariant::fromValue(eur(50))});
    prompt_->clear();
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioniF24(c(), dati(u"F1"_s)));
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Attenzione, occorre contabilizzare per l'importo complessivo del flusso!"_s});
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioniF24(c(), dati({})));
    EXPECT_EQ(prompt_->last(), u"Attenzione, occorre selezionare la riga del flusso da contabilizzare!"_s);

    // More than the fee holds: the save refuses, nothing is written, no mark.
    ASSERT_TRUE(leggi());
    scegliTutto();
    // SaldoF24 is raised with Riscosso (2000.00 + 11.00 of interest = 2011.00), so the check on
    // the flow's total passes and the refusal comes from the save, the fee holding 1000.00.
    c().exec(u"UPDATE TmpAccRiscF24 SET Riscosso = ?, SaldoF24 = ? WHERE Progressivo > 0"_s,
             {QVariant::fromValue(eur(2000)), QVariant::fromValue(eur(2011))});
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioniF24(c(), dati(u"F1"_s)));
    EXPECT_TRUE(prompt_->last().startsWith(u"Aggiornamento Prima Nota interrotto"_s))
        << prompt_->last().toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Descrizione <> 'Acc.'"_s), 0);
    // No call may be left in the outbox, or it could later mark a flow that was never posted.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate"_s), 0);
    EXPECT_EQ(elaborato(u"F1"_s), 0);
}

TEST_P(ElaboraF24, AFlowPostedButUnmarkedIsOnlyMarked) {
    flussoMisto();
    // The register cannot be written at the posting: the mark stays among the calls to make.
    QFile::rename(Riscossioni::FileRegistroF24(), Riscossioni::FileRegistroF24() + u".via"_s);
    prompt_->answer(Answer::Yes);
    Riscossioni::EsitoElaborazione esito;
    // The posting succeeds although its mark fails: the entry is already committed, and the failed
    // call is reported in esitiChiamate.
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioniF24(c(), dati(u"F1"_s), &esito));
    QFile::rename(Riscossioni::FileRegistroF24() + u".via"_s, Riscossioni::FileRegistroF24());
    ASSERT_EQ(esito.esitiChiamate.size(), 1u);
    EXPECT_NE(esito.esitiChiamate.front().stato, Chiamate::Stato::Eseguita);
    EXPECT_EQ(elaborato(u"F1"_s), 0);
    // The call is kept in the outbox, not yet carried out.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate WHERE Stato <> 2"_s), 1);

    // The register still says 0, so the reading offers the posted flow again.
    ASSERT_TRUE(leggi());
    scegliTutto();
    prompt_->clear();
    // No answer is prepared because no question may be asked: the flow is recognised as posted,
    // the mark is made and the run counts as successful.
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioniF24(c(), dati(u"F1"_s)));
    EXPECT_EQ(prompt_->texts(), QStringList{u"Attenzione, il flusso risulta già contabilizzato!"_s});
    EXPECT_EQ(elaborato(u"F1"_s), -1);
    // Still one entry, so the second run has written nothing in the journal.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Descrizione <> 'Acc.'"_s), 1);
}

// --- the correction --------------------------------------------------------------------------

class CorrezioneF24 : public F24Prova {
  protected:
    // Payment 2 of 120.00 without its member posted suspended, then two fees of 80 and 50.
    void sospeso() {
        flusso(u"F1"_s);
        // The payment has no member, so it is suspended whole; there is also no open fee yet at
        // this point.
        pagamento(2, u"F1"_s, 12000, {});
        ASSERT_TRUE(leggi());
        scegliTutto();
        prompt_->answer(Answer::Yes);
        ASSERT_TRUE(Riscossioni::ElaboraRiscossioniF24(c(), dati(u"F1"_s)))
            << prompt_->texts().join(u'\n').toStdString();
        // The fees come after the posting, so it could not use them. Numbers 11 and 12 stay clear
        // of the assessment that the posting itself creates for the suspended money.
        quota(11, {80});
        quota(12, {50});
        // The fiscal code CF2 is the one that pagamento gives to payment 2.
        registro_->exec(
            u"INSERT INTO Anagrafica (IDAnagrafica, Cognome, Nome, NumIscrizione, CodiceFiscale, "
            u"CodOrdine) VALUES (7, 'Rossi', 'Anna', '123', 'CF2', 'ORDMI')"_s);
        prompt_->clear();
    }
};

TEST_P(CorrezioneF24, TheIdIsCheckedBeforeAnyConnection) {
    // With the register gone, a check made after opening it would show another message than the
    // one expected.
    QFile::remove(Riscossioni::FileRegistroF24());
    // Zero, text that is no number and an empty box are refused alike.
    for (const QString& id : {u"0"_s, u"abc"_s, u""_s}) {
        prompt_->clear();
        EXPECT_FALSE(Riscossioni::CalcolaCorrezioneF24(c(), 2024, id, QDate(2024, 6, 1)));
        EXPECT_EQ(prompt_->texts(), QStringList{u"Occorre indicare un ID da correggere!"_s});
    }
}

TEST_P(CorrezioneF24, ASuspendedPaymentIsMovedOntoEveryOpenFee) {
    sospeso();
    // Bound to its member through the search, in the register.
    Seams::pickers().add(Conti::Ricerche, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        EXPECT_EQ(a.value(u"HelpTipo"_s).toString(), u"AnagraficaCNO"_s);
        return QVariantMap{{u"ID"_s, 7}, {u"Descrizione"_s, u"Rossi Anna"_s}, {u"CodiceFiscale"_s, u"CF2"_s}};
    });
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(Riscossioni::CalcolaCorrezioneF24(c(), 2024, u"2"_s, QDate(2024, 6, 1)))
        << prompt_->texts().join(u'\n').toStdString();
    // The member is stored in the register during the reading, before the correction is posted.
    EXPECT_EQ(registro_->scalarInt(u"SELECT IDAnagrafica FROM F24Dettaglio WHERE IDDettaglio = 2"_s), 7);
    EXPECT_EQ(
        c().scalar(u"SELECT DescrizioneR FROM TmpAccRiscF24 ORDER BY NumReg"_s).toString(),
        u"CPO DI Ordine di Milano - Correzione Flusso F24 per: 'Rossi Anna' - n. 123 per l'anno 2024 - ID 2"_s);
    // The 120.00 needs both fees, 80.00 on the first and 40.00 on the second, hence two rows.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TmpAccRiscF24"_s), 2);

    scegliTutto();
    prompt_->clear();
    prompt_->answer(Answer::Yes).answer(Answer::Ok);
    // In mode 16 Flusso holds the mark of the payment, not the code of the flow.
    Riscossioni::DatiContabilizzazione d = dati(u"F24/2"_s, 16);
    ASSERT_TRUE(Riscossioni::ElaboraCorrezioneF24(c(), d)) << prompt_->texts().join(u'\n').toStdString();
    EXPECT_EQ(prompt_->last(), u"Elaborazione terminata"_s);
    // No cash: the counter-account row is 0; both fees collected, the commitment for their total.
    EXPECT_EQ(
        c().scalarAmount(
            u"SELECT Importo FROM PrimaNotaRighe WHERE Mastro = 1 AND NumReg = (SELECT MAX(NumReg) FROM "
            u"PrimaNotaTesta)"_s),
        Amount());
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM AccertamentiRighe WHERE NumReg = 11"_s), eur(80));
    // 120.00 - 80.00 leaves 40.00 for the later fee, whose other 10.00 stays open.
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM AccertamentiRighe WHERE NumReg = 12"_s), eur(40));
    // Order 1 belongs to the first posting, so the correction's order is number 2.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ReversaliRighe WHERE NumReg = 2"_s), 3);

    // A commitment paid cannot be corrected.
    c().exec(u"UPDATE ImpegniRighe SET Pagato = 1"_s);
    prompt_->clear();
    EXPECT_FALSE(Riscossioni::CalcolaCorrezioneF24(c(), 2024, u"2"_s, QDate(2024, 6, 1)));
    EXPECT_EQ(prompt_->last(), u"L'impegno n. 1 risulta già pagato!"_s);
}

// --- the page ------------------------------------------------------------------------------

class PaginaF24 : public F24Prova {
  protected:
    // The application comes first because the page's widgets need it. The series 3 added here is
    // the one the page is expected to propose for a flow.
    void SetUp() override {
        testing_app::assicuraApplicazione();
        F24Prova::SetUp();
        if (IsSkipped()) return;
        prova::CatalogoConDiritti(dir_, {{"mnuRiscossioni", 1, 1}});
        RegistraRiscossioni();
        RegistraContiTabelle();
        c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (3, 'Riscossioni F24')"_s);
    }
    static QAction* pulsante(::frmElabora& f, const QString& k) {
        return Globale::Pulsante(f.findChild<QToolBar*>(u"Toolbar"_s), k);
    }
    // Clicks the button's widget instead of triggering the action, so the press takes the same way
    // as a user's. The action has to be on the toolbar, or there is no widget to click.
    static void premi(::frmElabora& f, const QString& k) {
        utente::clicca(f.findChild<QToolBar*>(u"Toolbar"_s)->widgetForAction(pulsante(f, k)));
    }
    QTemporaryDir dir_;
};

// Mode 11 at the page: the reading chooses the rows with the party's account,
// the flow's row gives the page its date, series and amount, and the posting
// reads the flows again.
TEST_P(PaginaF24, AFlowReadAndPostedFromThePage) {
    quota(1, {1000});
    flusso(u"F1"_s);
    pagamento(1, u"F1"_s, 11100, 1);
    pagamento(2, u"F1"_s, 9000, 2);
    ::frmElabora f;
    f.setElaborazione(11);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), u"Importa Flussi F24 da Trelisco"_s);
    ASSERT_TRUE(pulsante(f, u"Calcola"_s)->isVisible());
    ASSERT_TRUE(pulsante(f, u"Calcola"_s)->isEnabled());
    premi(f, u"Calcola"_s);
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();
    // The test does not call scegliTutto: the two rows must have been chosen, with the party's
    // account, by the page itself.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TmpAccRiscF24 WHERE FlContabilizza = 1 AND Partita = 1"_s), 2);
    Grid& g = ucoRiscossioni::Di(f).Griglia();
    GridBuffer& b = g.model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);
    // Making the flow's row active is what fills the amount, 111.00 + 90.00, and the date, series
    // and flow that Dati returns.
    g.setActiveCell(b.topRow(0));
    EXPECT_EQ(f.findChild<QLabel*>(u"lblRiscosso"_s)->text(), u"€ 201,00"_s) << g.activeRow().band();
    auto* conto = f.findChild<::ucoPdcEP*>(u"ucoPdcEP"_s);
    // The counter-account is not given by the flow, so it is set by hand before Dati is read.
    conto->Mastro = conto->Conto = conto->Partita = 1;
    const Riscossioni::DatiContabilizzazione d = ucoRiscossioni::Di(f).Dati();
    EXPECT_EQ(d.Flusso, u"F1"_s);
    EXPECT_EQ(d.DataRisc, QDate(2024, 5, 20));
    EXPECT_EQ(d.Serie, 3);

    // The answers follow the order of the prompts: the confirmation, the journal's message, the
    // print refused, then the message of the reading that follows the posting.
    prompt_->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::No).answer(Answer::Ok);
    premi(f, u"Elabora"_s);
    EXPECT_EQ(prompt_->last(), u"Non esistono FlussiF24 da importare!"_s)
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(elaborato(u"F1"_s), -1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 1);

    // Mode 16: Enter in the ID box reads the correction; an ID of 0 is refused there.
    ::frmElabora k;
    k.setElaborazione(16);
    k.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&k));
    auto* id = k.findChild<QLineEdit*>(u"txtF24ID"_s);
    ASSERT_TRUE(id->isVisible());
    prompt_->clear();
    // The box needs the focus before the keys are sent; Return alone starts the reading, without
    // the toolbar.
    id->setFocus();
    QTest::keyClicks(id, u"0"_s);
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Occorre indicare un ID da correggere!"_s});
}

// The kind changes the entity's database; the register is an SQLite file in both runs.
INSTANTIATE_TEST_SUITE_P(Kinds, PaginaF24, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Kinds, FlussiF24, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraF24, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Kinds, CorrezioneF24, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
