// The commitment and assessment document without a window: creation from code
// with the row rules, the numbering, a loaded document changed and saved, and
// the deletion, on both kinds of database.

#include "body/claEnte.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/tests/ImpAccProva.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/SessioniInsieme.h"
#include "shell/claAbilitazioni.h"

#include <vector>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// Each test runs once per kind of database. The connection c() and the helpers testa, riga and
// mandato, which store records directly, come from the base class.
class DocumentoImpAccTest : public prova::ImpAccProva {
  protected:
    // Stores the 2025 forecast of account 1/1/1/1 for one type. This is the account that richiesta
    // uses, so the amount given here is the ceiling its rows are measured against.
    void previsione(const QString& tipo, qint64 importo) {
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2025, ?, 1, 1, 1, 1, ?, 0)"_s,
            {tipo, QVariant::fromValue(euro(importo))});
    }
    // Builds the smallest complete request: a header and one row on account 1/1/1/1, both dated 1
    // March 2025. The row's type letter follows the document, U for a commitment and E for an
    // assessment. Tests then replace or remove single parts to reach the rule they check.
    static RichiestaDocumento richiesta(TipoDocumento tipo, qint64 importo, bool residuo = false) {
        RichiestaDocumento r;
        r.Tipo = tipo;
        r.DataReg = QDate(2025, 3, 1);
        r.Descrizione = u"Fornitura"_s;
        r.FlResiduo = residuo;
        RigaRichiesta l;
        l.Tipo = tipo == TipoDocumento::Impegno ? u"U"_s : u"E"_s;
        l.Titolo = l.Categoria = l.Capitolo = l.Voce = 1;
        l.Data = r.DataReg;
        l.Importo = euro(importo);
        r.Righe << l;
        return r;
    }
    // Counts the whole table without a condition on year or number, so tests that share it between
    // cases compare with a count taken before.
    int conta(const QString& tabella) { return int(c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella)); }
};

// The cases run one after the other on the same database, so what an earlier case stored is still
// there for the next.
TEST_P(DocumentoImpAccTest, RowRulesOfARequestFromCode) {
    previsione(u"U"_s, 100);
    previsione(u"E"_s, 100);
    struct Caso {
        const char* nome;
        TipoDocumento tipo;
        qint64 importo;
        bool residuo;
        bool senzaConto;
        QString messaggio;  // empty: created; otherwise the start of the refusal
    };
    // Both forecasts are 100. The first commitment of 80 is created and leaves 20, so the next one
    // of 150 is refused. The same 150 passes on a carried-over commitment and on an assessment,
    // which is not held to its forecast here. The last row asks for just 10, and its refusal names
    // the missing account.
    const Caso casi[] = {
        {"commitment within availability", TipoDocumento::Impegno, 80, false, false, {}},
        {"commitment above availability", TipoDocumento::Impegno, 150, false, false,
         u"L'importo inserito è superiore al residuo disponibile"_s},
        {"carried-over commitment: no availability", TipoDocumento::Impegno, 150, true, false, {}},
        {"assessment above its forecast", TipoDocumento::Accertamento, 150, false, false, {}},
        {"row without account", TipoDocumento::Impegno, 10, false, true,
         u"Manca il conto della contabilità finanziaria\r\n"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        const bool impegno = k.tipo == TipoDocumento::Impegno;
        const QString testa = impegno ? u"Impegni"_s : u"Accertamenti"_s;
        // Taken anew for each case, because accepted requests stay in the tables.
        const int prima = conta(testa), righePrima = conta(testa + u"Righe"_s);
        RichiestaDocumento r = richiesta(k.tipo, k.importo, k.residuo);
        // Clearing the type alone is enough to leave the row without a valid account.
        if (k.senzaConto) r.Righe[0].Tipo.clear();
        DocumentoImpAcc d(impegno ? Lato::Impegni : Lato::Accertamenti);
        QString msg;
        const auto fatto = d.Crea(r, msg);
        if (k.messaggio.isEmpty()) {
            // Has to be an ASSERT: the lines below dereference the result.
            ASSERT_TRUE(fatto) << msg.toStdString();
            EXPECT_EQ(conta(testa), prima + 1);
            EXPECT_EQ(fatto->progressivi.size(), 1);
            // Reading the amount back by the returned number and row number also proves that those
            // keys address the row just written.
            EXPECT_EQ(
                c().scalarAmount(u"SELECT "_s + (impegno ? u"Impegnato"_s : u"Accertato"_s) + u" FROM "_s +
                                     testa + u"Righe WHERE Anno = 2025 AND NumReg = ? AND Progressivo = ?"_s,
                                 {fatto->documento.Numero, fatto->progressivi[0]}),
                euro(k.importo));
        } else {
            EXPECT_FALSE(fatto);
            // The texts of the table are the start of the refusal, since the engine can add
            // details after them.
            EXPECT_TRUE(msg.startsWith(k.messaggio)) << msg.toStdString();
            // A refused request writes nothing.
            EXPECT_EQ(conta(testa), prima);
            EXPECT_EQ(conta(testa + u"Righe"_s), righePrima);
        }
    }
}

// The rows of one save on the same account are checked together: each within
// the availability, together above it, they are refused; the figure at a date
// holds only the rows up to that date.
TEST_P(DocumentoImpAccTest, RowsOfOneAccountAreCheckedTogether) {
    // One forecast of 100 serves the three cases. The accepted case comes last, so the two refused
    // ones are both measured against the full amount.
    previsione(u"U"_s, 100);
    struct Caso {
        const char* nome;
        std::vector<std::pair<QDate, qint64>> righe;
        bool accettato;
    };
    const QDate marzo(2025, 3, 1), aprile(2025, 4, 1);
    // In the first case 60 + 60 = 120 exceeds 100, although each row alone would pass. In the
    // second the April row is listed before the March one: at the March date the total is just 60,
    // so the refusal has to come from the April figure, which must include a row that follows it
    // in the list. In the third 30 + 60 = 90 fits.
    const Caso casi[] = {
        {"two rows of one date above it", {{marzo, 60}, {marzo, 60}}, false},
        {"two rows of two dates above it", {{aprile, 60}, {marzo, 60}}, false},
        {"two rows within it", {{aprile, 30}, {marzo, 60}}, true},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // The request is used for its header; its row of 0 is dropped and replaced by those of the
        // case.
        RichiestaDocumento r = richiesta(TipoDocumento::Impegno, 0);
        r.Righe.clear();
        for (const auto& [data, importo] : k.righe) {
            RigaRichiesta l = richiesta(TipoDocumento::Impegno, importo).Righe[0];
            l.Data = data;
            r.Righe << l;
        }
        const int prima = conta(u"ImpegniRighe"_s);
        DocumentoImpAcc d(Lato::Impegni);
        QString msg;
        const auto fatto = d.Crea(r, msg);
        // Compared as a bool so that one line covers both outcomes, with the engine's message
        // shown when they differ.
        EXPECT_EQ(bool(fatto), k.accettato) << msg.toStdString();
        if (!k.accettato) {
            EXPECT_TRUE(msg.startsWith(u"L'importo inserito è superiore al residuo disponibile"_s))
                << msg.toStdString();
            // The whole save is refused: the first row is not stored either, even though it fits
            // on its own.
            EXPECT_EQ(conta(u"ImpegniRighe"_s), prima);
        } else {
            EXPECT_EQ(conta(u"ImpegniRighe"_s), prima + int(k.righe.size()));
        }
    }
}

// Document numbers and row numbers run separately. The stored document 7 has one row with number
// 3, and the test follows both sequences through four requests.
TEST_P(DocumentoImpAccTest, NumbersOfNewDocumentsAndRowsAddedToAStoredOne) {
    testa(u"Impegni"_s, 2025, 7);
    riga(u"ImpegniRighe"_s, 2025, 7, 3, euro(10));
    DocumentoImpAcc d(Lato::Impegni);
    QString msg;
    // The highest stored number plus one.
    auto fatto = d.Crea(richiesta(TipoDocumento::Impegno, 10, true), msg);
    ASSERT_TRUE(fatto) << msg.toStdString();
    // Document 7 is the highest stored, so the new one is 8. Its row becomes 4 and not 1, because
    // row numbers continue after the highest in the table, across documents.
    EXPECT_EQ(fatto->documento.Numero, 8);
    EXPECT_EQ(fatto->progressivi, QVector<int>{4});
    EXPECT_EQ(c().scalar(u"SELECT InsUtente FROM Impegni WHERE NumReg = 8"_s).toString(),
              Globale::Run().UtenteCorrente.Nome);

    // A number asked for is kept when free and refused when taken.
    RichiestaDocumento r = richiesta(TipoDocumento::Impegno, 10, true);
    // The refused request must not use up a row number either; the numbers checked at the end
    // depend on that.
    r.Numero = 7;
    EXPECT_FALSE(d.Crea(r, msg));
    EXPECT_EQ(msg, u"Attenzione: Numero di Registrazione già inserita!"_s);
    r.Numero = 20;
    fatto = d.Crea(r, msg);
    ASSERT_TRUE(fatto);
    EXPECT_EQ(fatto->documento.Numero, 20);

    // Rows added to a stored document keep its header.
    r = richiesta(TipoDocumento::Impegno, 5, true);
    // With SoloRighe the number names the document to extend, so the 7 refused above as a new
    // number is right here.
    r.SoloRighe = true;
    r.Numero = 7;
    r.Righe << r.Righe[0];
    fatto = d.Crea(r, msg);
    ASSERT_TRUE(fatto) << msg.toStdString();
    EXPECT_EQ(fatto->documento.Numero, 7);
    // Row 4 went to document 8 and row 5 to document 20, so the two added rows get 6 and 7, in the
    // order of the request.
    EXPECT_EQ(fatto->progressivi, (QVector<int>{6, 7}));
    // The stored row 3 and the two new ones.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ImpegniRighe WHERE NumReg = 7"_s), 3);
    // The request carries the description Fornitura, but the stored header keeps its own.
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 7"_s).toString(), u"T"_s);
}

// New rows go to the table a block at a time: every row keeps its own number and
// values across the blocks, those with a value that others lack too.
TEST_P(DocumentoImpAccTest, ManyNewRowsKeepEachItsOwnValues) {
    // The residue flag keeps the availability out of the test, as no forecast is stored for these
    // rows.
    RichiestaDocumento r = richiesta(TipoDocumento::Impegno, 1, true);
    r.Righe.clear();
    for (int i = 0; i < 120; ++i) {
        RigaRichiesta l = richiesta(TipoDocumento::Impegno, i + 1, true).Righe[0];
        // Rows 0, 7, 14 and so on up to 119 have a Travaso and their neighbours do not, so rows
        // with different sets of values are mixed within the same save.
        if (i % 7 == 0) l.Travaso = u"T%1"_s.arg(i);
        l.Descrizione = u"Riga %1"_s.arg(i);
        r.Righe << l;
    }
    DocumentoImpAcc d(Lato::Impegni);
    QString msg;
    const auto fatto = d.Crea(r, msg);
    ASSERT_TRUE(fatto) << msg.toStdString();
    ASSERT_EQ(fatto->progressivi.size(), 120);
    // Sorted by row number, the stored rows must come in the order of the request: row i has
    // amount i + 1 and description Riga i. A value shifted to a neighbour would show at once.
    db::Query q = c().query(
        u"SELECT Progressivo, Impegnato, Descrizione, Travaso FROM ImpegniRighe WHERE NumReg = ? ORDER BY "
        u"Progressivo"_s,
        {fatto->documento.Numero});
    int i = 0;
    for (; q.next(); ++i) {
        EXPECT_EQ(q.integer(0), fatto->progressivi[i]);
        EXPECT_EQ(q.amount(1), euro(i + 1)) << i;
        EXPECT_EQ(q.text(2), u"Riga %1"_s.arg(i));
        // A null column and an empty string compare equal as QString, so this says that no Travaso
        // of another row got in.
        EXPECT_EQ(q.text(3), i % 7 == 0 ? u"T%1"_s.arg(i) : QString()) << i;
    }
    // The loop ends quietly if rows are missing, so the count has to be checked after it.
    EXPECT_EQ(i, 120);
}

// Header, changed row and deleted row are all modified in memory first; the single call of Salva
// has to write the three together.
TEST_P(DocumentoImpAccTest, ALoadedDocumentChangedAndSaved) {
    testa(u"Accertamenti"_s, 2025, 4);
    riga(u"AccertamentiRighe"_s, 2025, 4, 1, euro(10));
    riga(u"AccertamentiRighe"_s, 2025, 4, 2, euro(20));
    DocumentoImpAcc d(Lato::Accertamenti);
    ASSERT_TRUE(d.Carica(2025, 4));
    EXPECT_FALSE(d.FlNuovo);
    ASSERT_EQ(d.Righe.topRowCount(), 2);
    d.Testa.Descrizione = u"Canoni"_s;
    GridRow prima = d.Righe.topRow(0);
    (void)prima.setValue(u"Accertato"_s, QVariant::fromValue(euro(15)));
    // setValue changes the row object; updateRow is the step that hands the change to the
    // document's grid.
    ASSERT_TRUE(d.Righe.updateRow(prima));
    ASSERT_TRUE(d.Righe.deleteRows({d.Righe.topRow(1)}));
    QString msg;
    ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Accertamenti WHERE NumReg = 4"_s).toString(), u"Canoni"_s);
    EXPECT_EQ(
        c().scalarAmount(u"SELECT Accertato FROM AccertamentiRighe WHERE NumReg = 4 AND Progressivo = 1"_s),
        euro(15));
    EXPECT_EQ(conta(u"AccertamentiRighe"_s), 1);
    // After the save the grid in memory must agree with the table: the deleted row is gone from
    // both.
    EXPECT_EQ(d.Righe.topRowCount(), 1);
    // A number that is not stored gives false rather than an empty document reported as loaded.
    EXPECT_FALSE(d.Carica(2025, 99));
}

// Two sessions load the same document: the second save is refused, nothing of
// it written, and goes through once the document is loaded again.
TEST_P(DocumentoImpAccTest, ADocumentSavedByAnotherSessionSinceItsLoadIsNotWrittenOver) {
    testa(u"Impegni"_s, 2025, 4, true);  // carried over: no availability check
    riga(u"ImpegniRighe"_s, 2025, 4, 1, euro(10));
    // Two documents on the same connection stand for the two sessions. What matters is that both
    // load before either saves, so the second holds an outdated state when its turn comes.
    DocumentoImpAcc primo(Lato::Impegni), secondo(Lato::Impegni);
    ASSERT_TRUE(primo.Carica(2025, 4));
    ASSERT_TRUE(secondo.Carica(2025, 4));
    primo.Testa.Descrizione = u"Primo"_s;
    QString msg;
    ASSERT_TRUE(primo.Salva(msg)) << msg.toStdString();
    secondo.Testa.Descrizione = u"Secondo"_s;
    // The second session changes a row as well as the header, so that the checks below can tell a
    // full refusal from a partial write.
    GridRow r = secondo.Righe.topRow(0);
    (void)r.setValue(u"Impegnato"_s, QVariant::fromValue(euro(7)));
    ASSERT_TRUE(secondo.Righe.updateRow(r));
    EXPECT_FALSE(secondo.Salva(msg));
    EXPECT_TRUE(msg.startsWith(u"Attenzione, l'impegno nr.4 è stato modificato da "_s)) << msg.toStdString();
    EXPECT_TRUE(msg.endsWith(u" dopo il caricamento: ricaricarlo prima di salvare."_s)) << msg.toStdString();
    // The description is the first session's and the amount is still the original 10, not 7:
    // neither part of the refused save reached the tables.
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 4"_s).toString(), u"Primo"_s);
    EXPECT_EQ(c().scalarAmount(u"SELECT Impegnato FROM ImpegniRighe WHERE NumReg = 4"_s), euro(10));
    // The refusal leaves the user's text in memory.
    EXPECT_EQ(secondo.Testa.Descrizione, u"Secondo"_s);

    // Loading again replaces what was in memory, so the description has to be entered once more
    // before the save.
    ASSERT_TRUE(secondo.Carica(2025, 4));
    secondo.Testa.Descrizione = u"Secondo"_s;
    ASSERT_TRUE(secondo.Salva(msg)) << msg.toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 4"_s).toString(), u"Secondo"_s);
    // Saves from code on the stored document move the stamp as well.
    RichiestaDocumento altre = richiesta(TipoDocumento::Impegno, 0);
    altre.SoloRighe = true;
    altre.Numero = 4;
    altre.FlResiduo = true;
    altre.Righe[0].Importo = euro(1);
    // The load must come before Crea below, otherwise it would already see the new state and the
    // last save would rightly pass.
    ASSERT_TRUE(primo.Carica(2025, 4));
    DocumentoImpAcc codice(Lato::Impegni);
    ASSERT_TRUE(codice.Crea(altre, msg)) << msg.toStdString();
    primo.Testa.Descrizione = u"Primo"_s;
    // Crea added just a row and left the header's text alone, yet the earlier load counts as
    // outdated.
    EXPECT_FALSE(primo.Salva(msg));
}

// The order stored here takes 4 of the 10 of row 1. A partial use is enough to block the deletion
// of the whole document.
TEST_P(DocumentoImpAccTest, DeletionIsRefusedWhileAnOrderPointsAtARow) {
    testa(u"Impegni"_s, 2025, 5);
    riga(u"ImpegniRighe"_s, 2025, 5, 1, euro(10));
    mandato(1, QDate(2025, 2, 1), {{2025, 5, 1, euro(4)}});
    DocumentoImpAcc d(Lato::Impegni);
    ASSERT_TRUE(d.Carica(2025, 5));
    QString msg;
    EXPECT_FALSE(d.Elimina(msg));
    EXPECT_EQ(msg, u"L'Impegno contiene riferimenti ad altri documenti, impossibile cancellarlo!"_s);
    EXPECT_EQ(conta(u"ImpegniRighe"_s), 1);

    // Removing the order's rows lifts the refusal; its header can stay, since the link to the
    // commitment is held by the rows.
    c().exec(u"DELETE FROM MandatiRighe"_s);
    ASSERT_TRUE(d.Elimina(msg)) << msg.toStdString();
    EXPECT_EQ(conta(u"Impegni"_s), 0);
    EXPECT_EQ(conta(u"ImpegniRighe"_s), 0);
    // After a deletion the object is a new document again and no longer stands for the stored one.
    EXPECT_TRUE(d.FlNuovo);
}

// An assessment linked to a PagoPA debt position is not deleted, by any caller.
TEST_P(DocumentoImpAccTest, AnAssessmentLinkedToPagoPAIsNotDeleted) {
    testa(u"Accertamenti"_s, 2025, 6);
    riga(u"AccertamentiRighe"_s, 2025, 6, 1, euro(10));
    // The link is the IUV column of the header, which is set directly because the test needs no
    // real debt position.
    c().exec(u"UPDATE Accertamenti SET IUV = '01234567890123456' WHERE NumReg = 6"_s);
    DocumentoImpAcc d(Lato::Accertamenti);
    ASSERT_TRUE(d.Carica(2025, 6));
    QString msg;
    EXPECT_FALSE(d.Elimina(msg));
    EXPECT_EQ(msg,
              u"Attenzione, l'Accertamento è collegato ad una posizione debitoria PagoPA e non può essere "
              u"eliminato!"_s);
    // Both header and row must survive, so the refusal comes before anything is deleted.
    EXPECT_EQ(conta(u"Accertamenti"_s), 1);
    EXPECT_EQ(conta(u"AccertamentiRighe"_s), 1);

    // With the IUV back to null the same loaded document can be deleted, so the check reads the
    // stored value at the time of the call.
    c().exec(u"UPDATE Accertamenti SET IUV = NULL WHERE NumReg = 6"_s);
    msg.clear();
    ASSERT_TRUE(d.Elimina(msg)) << msg.toStdString();
    EXPECT_EQ(conta(u"Accertamenti"_s), 0);
}

// A row's deletion refusals, asked of the document before any question: a row
// an order points at, and an assessment's row from the member register or its
// web service.
TEST_P(DocumentoImpAccTest, TheRefusalsOfARowsDeletion) {
    // Two rows in one document, with an order pointing at the first, show that the check looks at
    // the single row.
    testa(u"Impegni"_s, 2025, 5);
    riga(u"ImpegniRighe"_s, 2025, 5, 1, euro(10));
    riga(u"ImpegniRighe"_s, 2025, 5, 2, euro(10));
    mandato(1, QDate(2025, 2, 1), {{2025, 5, 1, euro(4)}});
    DocumentoImpAcc d(Lato::Impegni);
    ASSERT_TRUE(d.Carica(2025, 5));
    QString msg;
    EXPECT_FALSE(d.RigaEliminabile(1, msg));
    EXPECT_EQ(msg, u"La riga contiene riferimenti ad altri documenti, impossibile cancellarla!"_s);
    msg.clear();
    EXPECT_TRUE(d.RigaEliminabile(2, msg)) << msg.toStdString();
    // Row 2 could go alone, but the document cannot: one row in use is enough to hold it.
    EXPECT_FALSE(d.Eliminabile(msg));

    testa(u"Accertamenti"_s, 2025, 3);
    riga(u"AccertamentiRighe"_s, 2025, 3, 1, euro(10));
    // One case is a stored Travaso, the two settings and the expected refusal, where an empty text
    // means that the row may be deleted.
    struct Caso {
        const char* travaso;
        bool albo, vendamo;
        QString rifiuto;
    };
    // The %1 is filled with the name of the origin, so two refusals share this sentence.
    const QString intero =
        u"La riga è stata generata da %1: occorre procedere con la cancellazione dell'intero "
        u"Accertamento!"_s;
    // A refusal needs both the prefix in Travaso and its own setting switched on: Albo5 is refused
    // with albo and allowed without it. VendmQ7 and VendmA7 differ in the letter after the prefix
    // and get different messages. A row with no origin is allowed even with both settings on.
    const std::vector<Caso> casi{
        {"Albo5", true, false, intero.arg(u"Albo"_s)},
        {"Albo5", false, false, {}},
        {"VendmQ7", false, true, intero.arg(u"Vendamo"_s)},
        {"VendmQ7", false, false, {}},
        {"VendmA7", false, true,
         u"La riga è stata generata da Vendamo: occorre procedere con la cancellazione dell'abbuono dalla "
         u"primanota!"_s},
        {"", true, true, {}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.travaso) + (k.albo ? " albo" : "") + (k.vendamo ? " vendamo" : ""));
        // No condition is needed: the table holds the single row stored above.
        c().exec(u"UPDATE AccertamentiRighe SET Travaso = ?"_s, {QString::fromLatin1(k.travaso)});
        Globale::Ente().FlAggAlbo = k.albo;
        ASSERT_TRUE(Globale::Abilitazioni().Vendamo(k.vendamo ? u"1"_s : QString()));
        // A new document is loaded for each case, after the row and the settings have been
        // changed.
        DocumentoImpAcc a(Lato::Accertamenti);
        ASSERT_TRUE(a.Carica(2025, 3));
        msg.clear();
        EXPECT_EQ(a.RigaEliminabile(1, msg), k.rifiuto.isEmpty());
        // An allowed row must leave the message empty, which is why it is cleared before the call.
        EXPECT_EQ(msg, k.rifiuto);
    }
    // These settings are global and outlive the test, so they are put back for the tests that
    // follow.
    Globale::Ente().FlAggAlbo = false;
    (void)Globale::Abilitazioni().Vendamo(QString());
}

// The deletion's register call comes before its transaction: a refusal leaves
// everything; otherwise the paired rows of the other side go or are unlinked as
// the caller asked, a paired header left without amount with them.
TEST_P(DocumentoImpAccTest, TheRegisterIsCalledBeforeTheDeletionsTransaction) {
    // Stores a carried-over header with one row of 10, on either side.
    const auto documento = [&](const QString& tabella, int numero) {
        testa(tabella, 2025, numero, true);
        riga(tabella + u"Righe"_s, 2025, numero, 1, euro(10));
    };
    // The pairing is kept on the assessment's row, which names year, number and row of the
    // commitment: here 2025, 3 and 1.
    const auto accoppia = [&](int accertamento) {
        c().exec(
            u"UPDATE AccertamentiRighe SET PdGAnno = 2025, PdGNumReg = 3, PdGProgressivo = 1 "
            u"WHERE NumReg = ?"_s,
            {accertamento});
    };
    // The last three numbers are what must remain: commitments, assessments and assessment rows
    // still linked.
    struct Caso {
        const char* nome;
        bool registro;  // the register's answer
        bool eliminaGemelli;
        int impegni, accertamenti, legati;  // left afterwards
    };
    // When the register refuses, the three counts stay at 1. With twins deleted nothing remains.
    // With twins only unlinked the assessment survives, but its link is null, so the last count is
    // 0.
    const Caso casi[] = {
        {"register refuses", false, true, 1, 1, 1},
        {"twins deleted with the document", true, true, 0, 0, 0},
        {"twins only unlinked", true, false, 0, 1, 0},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // The cases reuse numbers 3 and 8, so the tables are emptied first, rows before their
        // headers.
        for (const QString& t : {u"ImpegniRighe"_s, u"Impegni"_s, u"AccertamentiRighe"_s, u"Accertamenti"_s})
            c().exec(u"DELETE FROM "_s + t);
        documento(u"Impegni"_s, 3);
        documento(u"Accertamenti"_s, 8);
        accoppia(8);
        DocumentoImpAcc d(Lato::Impegni);
        ASSERT_TRUE(d.Carica(2025, 3));
        // Starts at -1 so that a register that was not called cannot be mistaken for one called at
        // depth 0.
        int transazioni = -1;
        DocumentoImpAcc::Eliminazione come;
        come.EliminaGemelli = k.eliminaGemelli;
        // Runs inside Elimina and notes the transaction depth at that moment. A register that
        // answers by an outside call cannot be rolled back, so it has to be asked while no
        // transaction is open.
        come.Registro = [&] {
            transazioni = c().transactionDepth();
            return k.registro;
        };
        QString msg;
        // The deletion succeeds exactly when the register agrees.
        EXPECT_EQ(d.Elimina(msg, come), k.registro);
        EXPECT_EQ(transazioni, 0);
        EXPECT_EQ(conta(u"Impegni"_s), k.impegni);
        // Every commitment here has one row, so the same number holds for headers and rows.
        EXPECT_EQ(conta(u"ImpegniRighe"_s), k.impegni);
        EXPECT_EQ(conta(u"Accertamenti"_s), k.accertamenti);
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM AccertamentiRighe WHERE PdGNumReg IS NOT NULL"_s),
                  k.legati);
    }
}

// The editor's grid writes through the document it holds: a row changed, added
// or deleted is saved by the document (rows only, the header as stored), a
// share of a commitment row on the row's transaction; a document saved
// elsewhere since the editor's load is refused with the engine's message and
// nothing written; tables the document does not own are refused.
TEST_P(DocumentoImpAccTest, TheEditorsGridWritesThroughTheHeldDocument) {
    testa(u"Impegni"_s, 2025, 5, true);  // carried over: no availability check
    riga(u"ImpegniRighe"_s, 2025, 5, 1, euro(10));
    DocumentoImpAcc d(Lato::Impegni);
    ASSERT_TRUE(d.Carica(2025, 5));
    // The writer belongs to the document and is kept for the whole test, also after d is loaded
    // again further down.
    GridWriter& w = *d.ScrittoreEditore();
    // Keys, and the table name in the first update, are in lower case on purpose: the writer must
    // match names whatever their case.
    const QVariantMap riga1{{u"anno"_s, 2025}, {u"numreg"_s, 5}, {u"progressivo"_s, 1}};
    w.update(c(), u"impegnirighe"_s, riga1, {{u"impegnato"_s, QVariant::fromValue(euro(12))}});
    EXPECT_EQ(c().scalarAmount(u"SELECT Impegnato FROM ImpegniRighe WHERE NumReg = 5 AND Progressivo = 1"_s),
              euro(12));
    (void)w.insert(c(), u"ImpegniRighe"_s,
                   {{u"Anno"_s, 2025},
                    {u"NumReg"_s, 5},
                    {u"Progressivo"_s, 2},
                    {u"Tipo"_s, u"U"_s},
                    {u"Impegnato"_s, QVariant::fromValue(euro(3))}},
                   {});
    EXPECT_EQ(conta(u"ImpegniRighe"_s), 2);
    (void)w.insert(c(), u"ImpegniRigheCdC"_s,
                   {{u"Anno"_s, 2025},
                    {u"NumReg"_s, 5},
                    {u"Progressivo"_s, 2},
                    {u"Riga"_s, 1},
                    {u"Importo"_s, QVariant::fromValue(euro(3))}},
                   {});
    // The share refers to row 2, which was inserted just before and must already be stored.
    EXPECT_EQ(conta(u"ImpegniRigheCdC"_s), 1);
    // The row deleted goes with its shares.
    w.remove(c(), u"ImpegniRighe"_s, {{u"Anno"_s, 2025}, {u"NumReg"_s, 5}, {u"Progressivo"_s, 2}});
    EXPECT_EQ(conta(u"ImpegniRighe"_s), 1);
    EXPECT_EQ(conta(u"ImpegniRigheCdC"_s), 0);
    // The document in memory has followed the insertion and the deletion, and is back to one row.
    ASSERT_EQ(d.Righe.topRowCount(), 1);

    // Another session saves the header: the editor's next row is refused.
    DocumentoImpAcc altro(Lato::Impegni);
    // The other document loads the state left by the editor's writes, so its own save passes and
    // makes d outdated.
    ASSERT_TRUE(altro.Carica(2025, 5));
    altro.Testa.Descrizione = u"Altrove"_s;
    QString msg;
    ASSERT_TRUE(altro.Salva(msg)) << msg.toStdString();
    // Written with try and catch because the text of the exception matters too. A call that
    // returns normally reaches ADD_FAILURE.
    try {
        w.update(c(), u"ImpegniRighe"_s, riga1, {{u"Impegnato"_s, QVariant::fromValue(euro(99))}});
        ADD_FAILURE() << "a stale document was written";
    } catch (const InfrastructureError& e) {
        EXPECT_TRUE(e.message().startsWith(u"Attenzione, l'impegno nr.5 è stato modificato da "_s))
            << e.text().toStdString();
    }
    // The amount is still 12 from the first update, so 99 was not written.
    EXPECT_EQ(c().scalarAmount(u"SELECT Impegnato FROM ImpegniRighe WHERE NumReg = 5"_s), euro(12));
    // Read again, the editor's row goes through.
    ASSERT_TRUE(d.Carica(2025, 5));
    // The same call as the refused one, now accepted because the load brought d up to date.
    w.update(c(), u"ImpegniRighe"_s, riga1, {{u"Impegnato"_s, QVariant::fromValue(euro(99))}});
    EXPECT_EQ(c().scalarAmount(u"SELECT Impegnato FROM ImpegniRighe WHERE NumReg = 5"_s), euro(99));
    // The row's save has left the header as the other session stored it.
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 5"_s).toString(), u"Altrove"_s);

    // Tables of another side or document, and the header, are not the grid's to write.
    DocumentoImpAcc acc(Lato::Accertamenti);
    // An assessment's writer refuses the commitment rows and, in the next check, their shares,
    // both by table name.
    EXPECT_THROW(acc.ScrittoreEditore()->update(c(), u"ImpegniRighe"_s, riga1, {{u"Descrizione"_s, u"X"_s}}),
                 InfrastructureError);
    EXPECT_THROW(acc.ScrittoreEditore()->remove(c(), u"ImpegniRigheCdC"_s, riga1), InfrastructureError);
    EXPECT_THROW(w.remove(c(), u"MandatiRighe"_s, riga1), InfrastructureError);
    // The header is refused even to the commitment's own writer, with a valid key: the grid writes
    // rows and shares, and the header goes through Salva.
    EXPECT_THROW(
        w.update(c(), u"Impegni"_s, {{u"Anno"_s, 2025}, {u"NumReg"_s, 5}}, {{u"Descrizione"_s, u"X"_s}}),
        InfrastructureError);
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 5"_s).toString(), u"Altrove"_s);
}

// The editor's check of one row as the user leaves it, on both sides: the
// engine's rules in the editor's order, with the editor's own.
TEST_P(DocumentoImpAccTest, TheEditorsRowCheck) {
    // No case saves its row, so each one is measured against the full forecast of 100.
    previsione(u"U"_s, 100);
    previsione(u"E"_s, 100);
    // messaggio holds what refuses the row, while domanda holds a question raised on a row that is
    // valid. eseguito is the amount already liquidated or collected.
    struct Caso {
        const char* nome;
        Lato lato;
        qint64 importo;
        QDate data;
        QVariant annoComp;
        bool residuo;
        qint64 eseguito;
        QString messaggio;  // the lines refusing the row, empty: accepted
        QString domanda;    // the availability an accepted assessment asks to confirm
        bool perfezionato;
    };
    const QString oltreImp = u"Il totale liquidato supera l'importo impegnato\r\n"_s;
    // With an availability of 100, 150 is refused on a commitment, accepted on a residue and
    // turned into a question on an assessment. Lowering to 30 with 50 already liquidated is
    // refused for ordinary commitments and residues alike. A competence year of 2026 is accepted
    // and sets Perfezionato, while 2025, the current year, is an error. A row dated February fails
    // against a header dated 1 March.
    const Caso casi[] = {
        {"commitment within availability", Lato::Impegni, 80, QDate(2025, 3, 1), {}, false, 0, {}, {}, false},
        {"commitment above availability",
         Lato::Impegni,
         150,
         QDate(2025, 3, 1),
         {},
         false,
         0,
         u"L'importo inserito è superiore al residuo disponibile"_s,
         {},
         false},
        {"a later competence year", Lato::Impegni, 80, QDate(2025, 3, 1), 2026, false, 0, {}, {}, true},
        {"the current competence year",
         Lato::Impegni,
         80,
         QDate(2025, 3, 1),
         2025,
         false,
         0,
         u"Anno di competenza errato!\r\n"_s,
         {},
         false},
        {"a row date before the header's",
         Lato::Impegni,
         80,
         QDate(2025, 2, 1),
         {},
         false,
         0,
         u"La data della riga"_s,
         {},
         false},
        {"an empty date takes the header's", Lato::Impegni, 80, {}, {}, false, 0, {}, {}, false},
        {"lowered below the liquidated",
         Lato::Impegni,
         30,
         QDate(2025, 3, 1),
         {},
         false,
         50,
         oltreImp,
         {},
         false},
        {"a residue above the availability",
         Lato::Impegni,
         150,
         QDate(2025, 3, 1),
         {},
         true,
         0,
         {},
         {},
         false},
        {"a residue below its liquidated",
         Lato::Impegni,
         30,
         QDate(2025, 3, 1),
         {},
         true,
         50,
         oltreImp,
         {},
         false},
        {"assessment above its forecast",
         Lato::Accertamenti,
         150,
         QDate(2025, 3, 1),
         {},
         false,
         0,
         {},
         u"L'importo inserito è superiore al residuo disponibile"_s,
         false},
        {"assessment of 0",
         Lato::Accertamenti,
         0,
         QDate(2025, 3, 1),
         {},
         false,
         0,
         u"Manca l'importo Accertato\r\n"_s,
         {},
         false},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        DocumentoImpAcc d(k.lato);
        // The row is added in memory only; the check works on it without a stored document.
        GridRow r = d.AggiungiRiga();
        (void)r.setValue(u"Tipo"_s, k.lato == Lato::Impegni ? u"U"_s : u"E"_s);
        for (const QString& col : {u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s})
            (void)r.setValue(col, 1);
        (void)r.setValue(d.colonnaData(), k.data.isValid() ? QVariant(k.data) : QVariant());
        (void)r.setValue(d.colonnaImporto(), QVariant::fromValue(euro(k.importo)));
        (void)r.setValue(d.lato().importi[2], QVariant::fromValue(euro(k.eseguito)));
        // On a residue the amount already carried out is also put in the column at position 1,
        // beside the one at position 2.
        if (k.residuo) (void)r.setValue(d.lato().importi[1], QVariant::fromValue(euro(k.eseguito)));
        if (k.annoComp.isValid()) (void)r.setValue(u"AnnoComp"_s, k.annoComp);
        DocumentoImpAcc::ContestoRiga contesto;
        // The header's date is passed in the context, as the check has to compare the row with the
        // header the user is editing.
        contesto.DataTesta = QDate(2025, 3, 1);
        contesto.Residuo = k.residuo;
        DocumentoImpAcc::EsitoRigaEditore esito;
        QString msg;
        const bool valida = d.ControllaRigaEditore(r, contesto, msg, esito);
        EXPECT_EQ(valida, k.messaggio.isEmpty()) << msg.toStdString();
        EXPECT_TRUE(msg.startsWith(k.messaggio)) << msg.toStdString();
        // Every text starts with the empty one, so startsWith alone would let an unexpected
        // question pass; comparing the two isEmpty results closes that gap.
        EXPECT_TRUE(esito.Domanda.startsWith(k.domanda) && esito.Domanda.isEmpty() == k.domanda.isEmpty())
            << esito.Domanda.toStdString();
        EXPECT_EQ(esito.Perfezionato, k.perfezionato);
        // The check also completes the row: a date left empty is filled with the header's.
        if (!k.data.isValid()) {
            EXPECT_EQ(r.value(d.colonnaData()).toDate(), QDate(2025, 3, 1));
        }
        // The refused competence year is not left in the row but set back to null.
        if (k.annoComp == 2025) {
            EXPECT_TRUE(r.value(u"AnnoComp"_s).isNull());
        }
    }
}

// Four sessions save new headers at once as the editor's header save does (the
// number left to the save), with a pause between each number and its insert:
// every side's numbers are distinct and consecutive, none refused.
TEST_P(DocumentoImpAccTest, SessionsSavingNewHeadersAtOnceGetDistinctConsecutiveNumbers) {
    // Each session needs a connection of its own, opened with the same options as the test's, so
    // that they really compete for the numbers.
    const db::ConnectionOptions opzioni = c().options();
    constexpr int kSessioni = 4, kDocumenti = 150;
    // The pause holds a session between taking its number and inserting the header. Without it the
    // interval would be so short that two sessions might seldom meet in it.
    DocumentoImpAcc::ImpostaPausaDopoNumero(5);
    const int errori = prova::SessioniInsieme(opzioni, kSessioni, [&](db::Connection& cn, int s) {
        int falliti = 0;
        for (int i = 0; i < kDocumenti; ++i)
            for (const Lato lato : {Lato::Impegni, Lato::Accertamenti}) {
                // The connection is passed explicitly; otherwise the sessions would not each work
                // on their own.
                DocumentoImpAcc d(lato, &cn);
                d.Testa.DataReg = QDate(2025, 3, 1);
                d.Testa.Descrizione = u"Sessione "_s + QString::number(s);
                d.Testa.Stato = u"P"_s;
                QString msg;
                // NumReg is not set before the save, so a positive value afterwards is the one the
                // save has assigned.
                if (!d.Salva(msg) || d.Testa.NumReg <= 0) {
                    ADD_FAILURE() << msg.toStdString();
                    ++falliti;
                }
            }
        return falliti;
    });
    // The pause is a static setting and would slow down later tests if it were left on.
    DocumentoImpAcc::ImpostaPausaDopoNumero(0);
    EXPECT_EQ(errori, 0);
    for (const QString& tabella : {u"Impegni"_s, u"Accertamenti"_s}) {
        SCOPED_TRACE(tabella.toStdString());
        std::vector<int> numeri;
        db::Query q = c().query(u"SELECT NumReg FROM "_s + tabella + u" ORDER BY NumReg"_s);
        while (q.next()) numeri.push_back(int(q.integer(0)));
        // Four sessions with 150 documents make 600 headers on each side.
        ASSERT_EQ(numeri.size(), size_t(kSessioni * kDocumenti));
        // Sorted, position 0 must hold 1 and position 599 must hold 600. With the count already
        // fixed, a duplicate or a gap breaks this at the first wrong number.
        for (size_t i = 0; i < numeri.size(); ++i) ASSERT_EQ(numeri[i], int(i) + 1);
    }
}

// The editor's proposal at "new" is the number the save would take; residues
// numbered apart start at 10000 and leave the ordinary numbering alone.
TEST_P(DocumentoImpAccTest, TheProposedNumberIsTheOneTheSaveTakes) {
    // With nothing stored for the year the proposal is 1.
    EXPECT_EQ(DocumentoImpAcc::NumeroProposto(c(), Lato::Impegni, 2025, false), 1);
    // Numbers set by hand are kept, and they leave gaps on purpose: the next proposal is 8, after
    // the highest, and not 1 or 4.
    for (const int n : {3, 7}) {
        DocumentoImpAcc d(Lato::Impegni);
        d.Testa.NumReg = n;
        d.Testa.DataReg = QDate(2025, 3, 1);
        QString msg;
        ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
    }
    EXPECT_EQ(DocumentoImpAcc::NumeroProposto(c(), Lato::Impegni, 2025, false), 8);
    // The assessments count on their own, so the commitments just saved do not move their number.
    EXPECT_EQ(DocumentoImpAcc::NumeroProposto(c(), Lato::Accertamenti, 2025, false), 1);
    // With this setting residues get a numbering of their own, which begins at 10000.
    Globale::Ente().FlNumRes = true;
    EXPECT_EQ(DocumentoImpAcc::NumeroProposto(c(), Lato::Impegni, 2025, true), 10000);
    DocumentoImpAcc r(Lato::Impegni);
    r.Testa.FlResiduo = true;
    r.Testa.DataReg = QDate(2024, 12, 1);
    QString msg;
    ASSERT_TRUE(r.Salva(msg)) << msg.toStdString();
    // The save gives the residue the number that was proposed just before.
    EXPECT_EQ(r.Testa.NumReg, 10000);
    EXPECT_EQ(DocumentoImpAcc::NumeroProposto(c(), Lato::Impegni, 2025, true), 10001);
    // The stored 10000 is now the highest number, yet the ordinary proposal must remain 8:
    // residues are left out when looking for the highest.
    EXPECT_EQ(DocumentoImpAcc::NumeroProposto(c(), Lato::Impegni, 2025, false), 8);
    DocumentoImpAcc o(Lato::Impegni);
    o.Testa.DataReg = QDate(2025, 3, 2);
    ASSERT_TRUE(o.Salva(msg)) << msg.toStdString();
    // An ordinary save confirms it, taking 8 as proposed.
    EXPECT_EQ(o.Testa.NumReg, 8);
    // Global setting, restored for the tests that follow.
    Globale::Ente().FlNumRes = false;
}

// Runs the whole suite on both kinds of database, with the kind in each test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, DocumentoImpAccTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
