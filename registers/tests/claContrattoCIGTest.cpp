// The contract record with its participants: saved, read and saved again leaves
// both tables as they were; the checks that refuse a save; a deletion takes the
// participants with it, in the record and through the grid's writer.

#include "common/db/MappaRecord.h"
#include "common/grid/GridSource.h"
#include "registers/claContrattoCIG.h"
#include "registers/tests/ContrattiProva.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// The fixture supplies a filled document and a text snapshot of both tables. The tests save the
// document, load it into a fresh object or damage one field, then compare snapshots, messages or
// row counts. Identifiers matter throughout: a save writes them back into the document, and the
// next load, save or deletion finds its rows by them.
class claContrattoCIG : public prova::ContrattiProva {
  protected:
    // Every row of both tables, column by column, as text.
    QStringList tabelle() {
        QStringList r;
        for (const QString& t : {u"ContrattiCIG"_s, u"ContrattiCigCliFor"_s}) {
            // Sorted by the first column, because two snapshots are compared line by line and SQL
            // promises no order without it.
            db::Query q = c().query(u"SELECT * FROM "_s + t + u" ORDER BY 1"_s);
            while (q.next()) {
                QStringList riga;
                for (int i = 0; i < q.columnCount(); ++i) riga << q.value(i).toString();
                r << t + u": "_s + riga.join(u'|');
            }
        }
        return r;
    }
    DocumentoContrattoCIG completo() {
        DocumentoContrattoCIG d;
        ::claContrattoCIG& k = d.Contratto;
        // The code has 10 characters, the CUP 15 and the contract number 9 digits: the longest
        // values that the save accepts. The refusal test goes one beyond each of them.
        k.CIG = u"Z0A1B2C3D4"_s;
        k.CUP = u"J12B34000000001"_s;
        k.CliFor = 10;
        k.Descrizione = u"Pulizia degli uffici"_s;
        k.DataSca = QDate(2026, 12, 31);
        k.DataDis = QDate(2026, 9, 30);
        k.NumCon = 123456789;
        k.DataCon = QDate(2024, 1, 15);
        k.DataInizio = QDate(2024, 2, 1);
        k.Importo = euro("12200");
        k.CodIVA = u"22"_s;
        k.ImportoNetto = euro("10000");
        k.ImportoLiquidato = euro("5000.50");
        k.CodiceAppalto = u"APP-2024-0001-LOTTO-UNICO-CON-CODICE-LUNGO"_s;
        k.DataCIG = QDate(2023, 12, 1);
        k.Disdetta = u"PEC"_s;
        k.SceltaContraente = u"23"_s;
        k.RuoloCliFor = u"02"_s;
        k.IBan = u"IT60X0542811101000000123456"_s;
        // The line break inside the note must survive the round trip too.
        k.Annotazioni = u"Prima riga\r\nseconda riga"_s;
        k.flImpLiqManuale = true;
        // Parties 11 and 12 differ from the contract's own party 10, since a participant equal to
        // it is refused.
        d.Partecipanti = {{0, 11, u"01"_s, true, false}, {0, 12, QString(), true, true}};
        return d;
    }
};

TEST_P(claContrattoCIG, SavedReadAndSavedAgainLeavesEveryTableUnchanged) {
    contratto(u"ALTRO00001"_s, 3, euro("1"));  // another contract stays as it is
    // The first round fills the fields, the second leaves all but the code at their defaults, so
    // empty values make the same trip.
    for (bool pieno : {true, false}) {
        DocumentoContrattoCIG d = pieno ? completo() : DocumentoContrattoCIG();
        if (!pieno) d.Contratto.CIG = u"Z000000002"_s;  // only the code
        QString m;
        ASSERT_TRUE(d.Salva(c(), m)) << m.toStdString();
        // The save has put the new key into the document, and the load below needs it.
        ASSERT_GT(d.Contratto.IdCIG, 0);
        const QStringList prima = tabelle();
        // A fresh object holds just what Carica read, so a field lost in reading would be written
        // back empty and change the snapshot.
        DocumentoContrattoCIG letto;
        ASSERT_TRUE(letto.Carica(c(), d.Contratto.IdCIG));
        EXPECT_EQ(letto.Contratto.Annotazioni, d.Contratto.Annotazioni);
        EXPECT_EQ(letto.Partecipanti.size(), d.Partecipanti.size());
        // With its key set the document updates its rows; an insertion would show up as extra
        // lines in the snapshot.
        ASSERT_TRUE(letto.Salva(c(), m)) << m.toStdString();
        EXPECT_EQ(tabelle(), prima) << pieno;
    }
    // A participant taken out of the list is deleted with the save.
    const int id = int(c().scalarInt(u"SELECT IdCIG FROM ContrattiCIG WHERE CIG = 'Z0A1B2C3D4'"_s));
    DocumentoContrattoCIG d;
    ASSERT_TRUE(d.Carica(c(), id));
    d.Partecipanti.removeFirst();
    QString m;
    ASSERT_TRUE(d.Salva(c(), m));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCigCliFor WHERE IdCIG = ?"_s, {id}), 1);
    // An unknown key is answered with false, not with an exception.
    EXPECT_FALSE(d.Carica(c(), 999999));
}

TEST_P(claContrattoCIG, ChecksRefuseTheSaveAndWriteNothing) {
    const struct {
        // Lambdas without captures convert to this plain function pointer, so each case is one
        // change made to a valid document.
        void (*cambia)(DocumentoContrattoCIG&);
        QString messaggio;
    } casi[] = {
        {[](DocumentoContrattoCIG& d) { d.Contratto.CIG = u"   "_s; },
         u"Codice CIG non inserito correttamente!"_s},
        {[](DocumentoContrattoCIG& d) { d.Contratto.CIG = u"Z0A1B2C3D45"_s; },
         u"Il CIG ha più di 10 caratteri!"_s},
        {[](DocumentoContrattoCIG& d) { d.Contratto.CUP = u"J12B340000000012"_s; },
         u"Il CUP ha più di 15 caratteri!"_s},
        {[](DocumentoContrattoCIG& d) { d.Contratto.NumCon = 1000000000; },
         u"Il numero del contratto ha più di 9 cifre!"_s},
        {[](DocumentoContrattoCIG& d) { d.Partecipanti[0].CliFor = 0; }, u"Anagrafica non inserita!"_s},
        {[](DocumentoContrattoCIG& d) { d.Partecipanti[1].CliFor = 10; },
         u"Anagrafica già presente sul contratto!"_s},
    };
    for (const auto& k : casi) {
        // Built anew for each case, so that one damaged field does not carry over into the next.
        DocumentoContrattoCIG d = completo();
        k.cambia(d);
        QString m;
        EXPECT_FALSE(d.Salva(c(), m));
        // Compared whole: a second message caused by the same change would fail here.
        EXPECT_EQ(m, k.messaggio + u"\r\n"_s);
    }
    // Counted after all the cases, so a row written by any of the refused saves would show.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCIG"_s), 0);
}

TEST_P(claContrattoCIG, DeletionTakesTheParticipantsWithIt) {
    // Both documents have the same CIG and party and both are stored, so the deletion has to go by
    // IdCIG. Of the four participants, the two of b remain.
    DocumentoContrattoCIG a = completo(), b = completo();
    QString m;
    ASSERT_TRUE(a.Salva(c(), m));
    ASSERT_TRUE(b.Salva(c(), m));
    DocumentoContrattoCIG::Elimina(c(), a.Contratto.IdCIG);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCigCliFor"_s), 2);

    // The grid's writer: the contract row deleted in the row's transaction with
    // its participants; a participant without party refused.
    ScrittoreContrattiCIG w;
    // The writer applies the participant rule itself, for a NULL party on insertion and for party
    // 0 on update.
    EXPECT_THROW(w.insert(c(), u"ContrattiCigCliFor"_s,
                          {{u"IdCIG"_s, b.Contratto.IdCIG}, {u"CliFor"_s, QVariant()}}, u"Progressivo"_s),
                 InfrastructureError);
    EXPECT_THROW(w.update(c(), u"ContrattiCigCliFor"_s, {{u"Progressivo"_s, b.Partecipanti[0].Progressivo}},
                          {{u"CliFor"_s, 0}}),
                 InfrastructureError);
    {
        // The caller opens and commits the transaction, so the contract and its participants go
        // together.
        db::Transaction t(c());
        w.remove(c(), u"ContrattiCIG"_s, {{u"IdCIG"_s, b.Contratto.IdCIG}});
        t.commit();
    }
    // Just the contract was named in the removal; its two participants went with it.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCigCliFor"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCIG"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, claContrattoCIG, SORVANE_BOTH_KINDS, KindName());

}  // namespace

// It has its own suite name because it uses no fixture, and GoogleTest does not allow TEST and
// TEST_P to share a suite.
TEST(claContrattoCIGMappa, MatchesTheCatalogue) {
    QVector<const Mappa::Descrizione*> nostre;
    for (const Mappa::Descrizione* d : Mappa::tutte())
        if (d->classe == u"claContrattoCIG"_s || d->classe == u"claPartecipanteCIG"_s) nostre.push_back(d);
    // Without this count, a mapping that is not registered would leave a shorter list that could
    // still pass the comparison below.
    ASSERT_EQ(nostre.size(), 2);
    EXPECT_EQ(Mappa::controlla(nostre), QStringList());
}
