// The CSV import of contracts: headers recognised without blanks and case, a
// required column missing, the row checks naming the file row with nothing
// written, a broken quote refused by the loader, and the replace questions all
// asked before the write.

#include "common/run/FinestraTesto.h"
#include "common/testing/ScriptedPrompt.h"
#include "registers/ImportaCIG.h"
#include "registers/tests/ContrattiProva.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// Captures both channels through which the import speaks: the text window into finestra_,
// questions and messages into the scripted prompt.
class ImportaCIG : public prova::ContrattiProva {
  protected:
    void SetUp() override {
        prova::ContrattiProva::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this check the code
        // would go on to c() with no entity built.
        if (IsSkipped()) return;
        parte(10, "Alfa Srl", "01234567897");
        parte(11, "Beta Spa", "09876543217");
        parte(12, "Beta Due", "09876543217");  // the same code on two parties
        // The lambda holds this fixture's address, so TearDown has to remove it before the fixture
        // is destroyed. Texts are appended, so several windows in one import all stay visible.
        FinestraTesto::imposta([this](const QString& t, bool) { finestra_ += t; });
    }
    void TearDown() override { FinestraTesto::imposta({}); }
    void parte(int codice, const char* nome, const char* cf) {
        db::RecordWriter(c(), u"CliFor"_s)
            .set(u"Codice"_s, codice)
            .set(u"RagSoc"_s, QString::fromUtf8(nome))
            .set(u"CodFisc"_s, QString::fromLatin1(cf))
            .insert();
    }
    // Every call rewrites the same cig.csv, the name the refusal message quotes. The QFile is
    // closed when it goes out of scope, so the text is on disk before the importer opens it.
    QString file(const QString& testo) {
        const QString p = dir_.filePath(u"cig.csv"_s);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo.toUtf8());
        return p;
    }
    qint64 contratti() { return c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCIG"_s); }

    QTemporaryDir dir_;
    QString finestra_;
    UseScriptedPrompt prompt_;
};

TEST_P(ImportaCIG, HeadersAndWrite) {
    // "Numero Contratto" and "cig" must match despite the blank and the lower case. Amounts use
    // the Italian form, so 1.000,50 is read back as 1000.50, and the date is day first.
    const QString f = file(
        u"Numero Contratto;cig;CodiceFiscale;Importo Netto;ImportoLordo;CodIVA;DataContratto\n"
        u"12;A000000001;01234567897;1.000,50;1.220,61;22;15/03/2024\n"_s);
    prompt_->answer(Answer::Yes);
    const auto r = ImportaCIGdaCSV::Importa(c(), f);
    EXPECT_EQ(r.esito, ImportaCIGdaCSV::Esito::Importato) << prompt_->last().toStdString();
    // CliFor is expected to be 10, the party whose fiscal code is in the file: the supplier is
    // looked up by that code.
    db::Query q = c().query(
        u"SELECT NumCon, CliFor, ImportoNetto, Importo, CodIVA, DataCon FROM ContrattiCIG "
        u"WHERE CIG = 'A000000001'"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 12);
    EXPECT_EQ(q.integer(1), 10);
    EXPECT_EQ(q.amount(2), euro("1000.50"));
    EXPECT_EQ(q.amount(3), euro("1220.61"));
    EXPECT_EQ(q.text(4), u"22"_s);
    EXPECT_EQ(q.date(5), QDate(2024, 3, 15));
}

TEST_P(ImportaCIG, RefusedFilesWriteNothing) {
    // Row numbers count the header as row 1, so the first contract is "Riga 2". The cases are a
    // missing column, a CIG of 11 characters, a fiscal code shared by two parties, a CUP of 16
    // characters, an unclosed quote and a fourth value under three headers.
    const struct {
        QString testo;
        QStringList attesi;  // parts of the message or of the text window
    } casi[] = {
        {u"CIG;ImportoNetto\nA000000001;10\n"_s,
         {u"Attenzione, [cig.csv] il tracciato del file non corrisponde al formato richiesto!\r\n"
          u"Manca il campo CodiceFiscale\r\n"_s}},
        {u"CIG;CodiceFiscale;ImportoNetto\nA0000000011;01234567897;10\n"_s,
         {u"ATTENZIONE: il file contiene errori bloccanti!\r\n\r\nRiga 2\r\nCIG non valido!\r\n"_s}},
        {u"CIG;CodiceFiscale;ImportoNetto\nA000000001;01234567897;10\nA000000002;09876543217;10\n"_s,
         {u"Riga 3\r\nFornitore non trovato per codice fiscale 09876543217\r\n"_s}},
        {u"CIG;CodiceFiscale;ImportoNetto;CUP\nA000000001;01234567897;10;1234567890123456\n"_s,
         {u"Riga 2\r\nCampo CUP troppo lungo"_s}},
        {u"CIG;CodiceFiscale;ImportoNetto\nA000000001;01234567897;10\nA000000002;\"0123;10\n"_s,
         {u"il tracciato del file non corrisponde al formato richiesto!"_s, u"riga 3"_s}},
        {u"CIG;CodiceFiscale;ImportoNetto\nA000000001;01234567897;10;99\n"_s,
         {u"il tracciato del file non corrisponde al formato richiesto!"_s, u"Alla riga 2"_s}},
    };
    for (const auto& k : casi) {
        // Both channels are emptied, otherwise a message from the previous case could satisfy this
        // one.
        finestra_.clear();
        prompt_->clear();
        const auto r = ImportaCIGdaCSV::Importa(c(), file(k.testo));
        EXPECT_EQ(r.esito, ImportaCIGdaCSV::Esito::Rifiutato) << k.testo.toStdString();
        const QString visto = finestra_ + prompt_->last();
        for (const QString& a : k.attesi) EXPECT_TRUE(visto.contains(a)) << visto.toStdString();
        // In the third and fifth cases the first contract row is good, so a count of 0 also proves
        // that a file is refused whole. The database is shared by the loop, and a row written by
        // one case would fail the later ones too.
        EXPECT_EQ(contratti(), 0) << k.testo.toStdString();
    }
}

TEST_P(ImportaCIG, ReplaceQuestionsBeforeAnyWrite) {
    contratto(u"A000000001"_s, 10, euro("100"));
    contratto(u"A000000002"_s, 10, euro("200"));
    const QString f = file(
        u"CIG;CodiceFiscale;ImportoNetto;ImportoLordo\n"
        u"A000000001;01234567897;50;500\nA000000002;01234567897;60;600\n"_s);
    // The first Yes answers the question that precedes the replacements, No keeps A000000001 and
    // the last Yes replaces A000000002.
    prompt_->answer(Answer::Yes).answer(Answer::No).answer(Answer::Yes);
    const auto r = ImportaCIGdaCSV::Importa(c(), f);
    EXPECT_EQ(r.esito, ImportaCIGdaCSV::Esito::Importato);
    const QStringList t = prompt_->texts();
    // An ASSERT, because the next checks index t[1] and t[2].
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[1],
              u"Il CIG A000000001 è già presente per il fornitore Alfa Srl: vuoi sostituire i dati presenti "
              u"in archivio?"_s);
    EXPECT_TRUE(t[2].startsWith(u"Il CIG A000000002 "_s));
    // Importo takes the gross column: the refused contract keeps 100 instead of 500, the accepted
    // one goes from 200 to 600. The count of 2 below shows a replacement adds no row.
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM ContrattiCIG WHERE CIG = 'A000000001'"_s), euro("100"));
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM ContrattiCIG WHERE CIG = 'A000000002'"_s), euro("600"));
    EXPECT_EQ(contratti(), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImportaCIG, SORVANE_BOTH_KINDS, KindName());

}  // namespace
