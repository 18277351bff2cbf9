// The commitment and assessment document without a window: creation from code
// with the row rules, the numbering, a loaded document changed and saved, and
// the deletion, on both kinds of database.

#include "commitments/DocumentoImpAcc.h"
#include "commitments/tests/ImpAccProva.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

class DocumentoImpAccTest : public prova::ImpAccProva {
  protected:
    void previsione(const QString& tipo, qint64 importo) {
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2025, ?, 1, 1, 1, 1, ?, 0)"_s,
            {tipo, QVariant::fromValue(euro(importo))});
    }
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
    int conta(const QString& tabella) { return int(c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella)); }
};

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
        const int prima = conta(testa), righePrima = conta(testa + u"Righe"_s);
        RichiestaDocumento r = richiesta(k.tipo, k.importo, k.residuo);
        if (k.senzaConto) r.Righe[0].Tipo.clear();
        DocumentoImpAcc d(impegno ? Lato::Impegni : Lato::Accertamenti);
        QString msg;
        const auto fatto = d.Crea(r, msg);
        if (k.messaggio.isEmpty()) {
            ASSERT_TRUE(fatto) << msg.toStdString();
            EXPECT_EQ(conta(testa), prima + 1);
            EXPECT_EQ(fatto->progressivi.size(), 1);
            EXPECT_EQ(
                c().scalarAmount(u"SELECT "_s + (impegno ? u"Impegnato"_s : u"Accertato"_s) + u" FROM "_s +
                                     testa + u"Righe WHERE Anno = 2025 AND NumReg = ? AND Progressivo = ?"_s,
                                 {fatto->documento.Numero, fatto->progressivi[0]}),
                euro(k.importo));
        } else {
            EXPECT_FALSE(fatto);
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
    previsione(u"U"_s, 100);
    struct Caso {
        const char* nome;
        std::vector<std::pair<QDate, qint64>> righe;
        bool accettato;
    };
    const QDate marzo(2025, 3, 1), aprile(2025, 4, 1);
    const Caso casi[] = {
        {"two rows of one date above it", {{marzo, 60}, {marzo, 60}}, false},
        {"two rows of two dates above it", {{aprile, 60}, {marzo, 60}}, false},
        {"two rows within it", {{aprile, 30}, {marzo, 60}}, true},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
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
        EXPECT_EQ(bool(fatto), k.accettato) << msg.toStdString();
        if (!k.accettato) {
            EXPECT_TRUE(msg.startsWith(u"L'importo inserito è superiore al residuo disponibile"_s))
                << msg.toStdString();
            EXPECT_EQ(conta(u"ImpegniRighe"_s), prima);
        } else {
            EXPECT_EQ(conta(u"ImpegniRighe"_s), prima + int(k.righe.size()));
        }
    }
}

TEST_P(DocumentoImpAccTest, NumbersOfNewDocumentsAndRowsAddedToAStoredOne) {
    testa(u"Impegni"_s, 2025, 7);
    riga(u"ImpegniRighe"_s, 2025, 7, 3, euro(10));
    DocumentoImpAcc d(Lato::Impegni);
    QString msg;
    // The highest stored number plus one.
    auto fatto = d.Crea(richiesta(TipoDocumento::Impegno, 10, true), msg);
    ASSERT_TRUE(fatto) << msg.toStdString();
    EXPECT_EQ(fatto->documento.Numero, 8);
    EXPECT_EQ(fatto->progressivi, QVector<int>{4});
    EXPECT_EQ(c().scalar(u"SELECT InsUtente FROM Impegni WHERE NumReg = 8"_s).toString(),
              Globale::Run().UtenteCorrente.Nome);

    // A number asked for is kept when free and refused when taken.
    RichiestaDocumento r = richiesta(TipoDocumento::Impegno, 10, true);
    r.Numero = 7;
    EXPECT_FALSE(d.Crea(r, msg));
    EXPECT_EQ(msg, u"Attenzione: Numero di Registrazione già inserita!"_s);
    r.Numero = 20;
    fatto = d.Crea(r, msg);
    ASSERT_TRUE(fatto);
    EXPECT_EQ(fatto->documento.Numero, 20);

    // Rows added to a stored document keep its header.
    r = richiesta(TipoDocumento::Impegno, 5, true);
    r.SoloRighe = true;
    r.Numero = 7;
    r.Righe << r.Righe[0];
    fatto = d.Crea(r, msg);
    ASSERT_TRUE(fatto) << msg.toStdString();
    EXPECT_EQ(fatto->documento.Numero, 7);
    EXPECT_EQ(fatto->progressivi, (QVector<int>{6, 7}));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ImpegniRighe WHERE NumReg = 7"_s), 3);
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 7"_s).toString(), u"T"_s);
}

// New rows go to the table a block at a time: every row keeps its own number and
// values across the blocks, those with a value that others lack too.
TEST_P(DocumentoImpAccTest, ManyNewRowsKeepEachItsOwnValues) {
    RichiestaDocumento r = richiesta(TipoDocumento::Impegno, 1, true);
    r.Righe.clear();
    for (int i = 0; i < 120; ++i) {
        RigaRichiesta l = richiesta(TipoDocumento::Impegno, i + 1, true).Righe[0];
        if (i % 7 == 0) l.Travaso = u"T%1"_s.arg(i);
        l.Descrizione = u"Riga %1"_s.arg(i);
        r.Righe << l;
    }
    DocumentoImpAcc d(Lato::Impegni);
    QString msg;
    const auto fatto = d.Crea(r, msg);
    ASSERT_TRUE(fatto) << msg.toStdString();
    ASSERT_EQ(fatto->progressivi.size(), 120);
    db::Query q = c().query(
        u"SELECT Progressivo, Impegnato, Descrizione, Travaso FROM ImpegniRighe WHERE NumReg = ? ORDER BY "
        u"Progressivo"_s,
        {fatto->documento.Numero});
    int i = 0;
    for (; q.next(); ++i) {
        EXPECT_EQ(q.integer(0), fatto->progressivi[i]);
        EXPECT_EQ(q.amount(1), euro(i + 1)) << i;
        EXPECT_EQ(q.text(2), u"Riga %1"_s.arg(i));
        EXPECT_EQ(q.text(3), i % 7 == 0 ? u"T%1"_s.arg(i) : QString()) << i;
    }
    EXPECT_EQ(i, 120);
}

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
    ASSERT_TRUE(d.Righe.updateRow(prima));
    ASSERT_TRUE(d.Righe.deleteRows({d.Righe.topRow(1)}));
    QString msg;
    ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Accertamenti WHERE NumReg = 4"_s).toString(), u"Canoni"_s);
    EXPECT_EQ(
        c().scalarAmount(u"SELECT Accertato FROM AccertamentiRighe WHERE NumReg = 4 AND Progressivo = 1"_s),
        euro(15));
    EXPECT_EQ(conta(u"AccertamentiRighe"_s), 1);
    EXPECT_EQ(d.Righe.topRowCount(), 1);
    EXPECT_FALSE(d.Carica(2025, 99));
}

// Two sessions load the same document: the second save is refused, nothing of
// it written, and goes through once the document is loaded again.
TEST_P(DocumentoImpAccTest, ADocumentSavedByAnotherSessionSinceItsLoadIsNotWrittenOver) {
    testa(u"Impegni"_s, 2025, 4, true);  // carried over: no availability check
    riga(u"ImpegniRighe"_s, 2025, 4, 1, euro(10));
    DocumentoImpAcc primo(Lato::Impegni), secondo(Lato::Impegni);
    ASSERT_TRUE(primo.Carica(2025, 4));
    ASSERT_TRUE(secondo.Carica(2025, 4));
    primo.Testa.Descrizione = u"Primo"_s;
    QString msg;
    ASSERT_TRUE(primo.Salva(msg)) << msg.toStdString();
    secondo.Testa.Descrizione = u"Secondo"_s;
    GridRow r = secondo.Righe.topRow(0);
    (void)r.setValue(u"Impegnato"_s, QVariant::fromValue(euro(7)));
    ASSERT_TRUE(secondo.Righe.updateRow(r));
    EXPECT_FALSE(secondo.Salva(msg));
    EXPECT_TRUE(msg.startsWith(u"Attenzione, l'impegno nr.4 è stato modificato da "_s)) << msg.toStdString();
    EXPECT_TRUE(msg.endsWith(u" dopo il caricamento: ricaricarlo prima di salvare."_s)) << msg.toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 4"_s).toString(), u"Primo"_s);
    EXPECT_EQ(c().scalarAmount(u"SELECT Impegnato FROM ImpegniRighe WHERE NumReg = 4"_s), euro(10));
    EXPECT_EQ(secondo.Testa.Descrizione, u"Secondo"_s);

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
    ASSERT_TRUE(primo.Carica(2025, 4));
    DocumentoImpAcc codice(Lato::Impegni);
    ASSERT_TRUE(codice.Crea(altre, msg)) << msg.toStdString();
    primo.Testa.Descrizione = u"Primo"_s;
    EXPECT_FALSE(primo.Salva(msg));
}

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

    c().exec(u"DELETE FROM MandatiRighe"_s);
    ASSERT_TRUE(d.Elimina(msg)) << msg.toStdString();
    EXPECT_EQ(conta(u"Impegni"_s), 0);
    EXPECT_EQ(conta(u"ImpegniRighe"_s), 0);
    EXPECT_TRUE(d.FlNuovo);
}

// The editor's grid writes the side's tables through the engine, and only those.
TEST_P(DocumentoImpAccTest, TheEditorsGridWritesOnlyTheSidesTables) {
    testa(u"Impegni"_s, 2025, 5);
    GridWriter& impegni = *DocumentoImpAcc::ScrittoreGriglia(Lato::Impegni);
    GridWriter& accertamenti = *DocumentoImpAcc::ScrittoreGriglia(Lato::Accertamenti);
    EXPECT_EQ(DocumentoImpAcc::ScrittoreGriglia(Lato::Impegni).get(), &impegni);
    const QVariantMap chiave{{u"Anno"_s, 2025}, {u"NumReg"_s, 5}};
    impegni.update(c(), u"impegni"_s, chiave, {{u"Descrizione"_s, u"Cancelleria"_s}});
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 5"_s).toString(), u"Cancelleria"_s);
    // A row that is gone is reported, not passed over.
    EXPECT_THROW(impegni.update(c(), u"Impegni"_s, {{u"Anno"_s, 2025}, {u"NumReg"_s, 6}},
                                {{u"Descrizione"_s, u"X"_s}}),
                 InfrastructureError);
    // Tables of another side or another document are refused, nothing written.
    EXPECT_THROW(accertamenti.update(c(), u"Impegni"_s, chiave, {{u"Descrizione"_s, u"X"_s}}),
                 InfrastructureError);
    EXPECT_THROW(accertamenti.remove(c(), u"ImpegniRigheCdC"_s, chiave), InfrastructureError);
    EXPECT_THROW(impegni.remove(c(), u"MandatiRighe"_s, chiave), InfrastructureError);
    EXPECT_THROW((void)impegni.insert(c(), u"Mandati"_s, {{u"Anno"_s, 2025}}, {}), InfrastructureError);
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM Impegni WHERE NumReg = 5"_s).toString(), u"Cancelleria"_s);
    impegni.remove(c(), u"Impegni"_s, chiave);
    EXPECT_EQ(conta(u"Impegni"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DocumentoImpAccTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
