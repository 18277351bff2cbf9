#include "charts/tests/EnteProva.h"
#include "common/run/Anagrafiche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Grid.h"
#include "einvoice/claFPAAllegati.h"
#include "lookups/claDocumento.h"
#include "lookups/frmDocumenti.h"
#include "lookups/ucoDocumenti.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Records what the desktop was asked to open.
struct DesktopDiProva : DesktopOpener {
    QStringList aperti;
    bool open(const QString& p) override {
        aperti << p;
        return true;
    }
};

class Allegati : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // QTemporaryDir gives its path without a final slash, so one is added. The root is set
        // before the archive folder is asked for on the next line.
        Globale::Run().CartellaRadice = radice_.path() + u'/';
        archivio_ = Documenti::Cartella();
        sorgente_ = radice_.filePath(u"contratto.pdf"_s);
        scrivi(sorgente_, "PDF");
    }
    // The flag outlives the test that sets it. Resetting it here works even when an ASSERT ends
    // that test early, because GoogleTest still runs TearDown.
    void TearDown() override { Condivisa::FlBrenvik() = false; }
    static void scrivi(const QString& percorso, const QByteArray& dati) {
        QFile f(percorso);
        // ASSERT leaves only this helper, not the test that called it; it also requires the
        // function to return void.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }
    static QByteArray leggi(const QString& percorso) {
        QFile f(percorso);
        // A missing file reads as empty, so a comparison with "PDF" fails instead of stopping the
        // test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    claDocumento documento(const QString& codice = {}, int cliFor = 0) {
        claDocumento d;
        d.Codice = codice;
        d.CliFor = cliFor;
        d.DocPathName = archivio_;
        return d;
    }
    qint64 righe() { return ente_->c().scalarInt(u"SELECT COUNT(*) FROM Documenti"_s); }
    std::unique_ptr<prova::EnteProva> ente_;
    // GoogleTest builds a new fixture object for each test, so each has its own folder, removed
    // with the object.
    QTemporaryDir radice_;
    // The tests append the document number directly to archivio_, so it has to end with a
    // separator.
    QString archivio_, sorgente_;
};

// The empty subclasses give each group its own suite name, which TEST_P and the instantiations at
// the end refer to.
class claDocumentoNuovo : public Allegati {};
class ucoDocumentiKinds : public Allegati {};
class frmDocumentiKinds : public Allegati {};

TEST_P(claDocumentoNuovo, NumbersAndStoresCopies) {
    UseScriptedPrompt prompt;
    claDocumento d = documento(u"2025I15"_s);
    d.Descrizione = u"  Contratto  "_s;
    // An empty name is filled in by Nuovo from the source file, while a name already present is
    // kept. That is why it is cleared before each further call.
    QString nome;
    ASSERT_EQ(d.Nuovo(sorgente_, {}, nome), claDocumento::EsitoNuovo::Aggiunto);
    EXPECT_EQ(d.IdDocumento, 1);
    EXPECT_EQ(nome, u"contratto.pdf"_s);
    EXPECT_EQ(leggi(archivio_ + u"1"_s), QByteArray("PDF"));
    // The same file twice: two rows, two copies.
    nome.clear();
    ASSERT_EQ(d.Nuovo(sorgente_, {}, nome), claDocumento::EsitoNuovo::Aggiunto);
    EXPECT_EQ(d.IdDocumento, 2);
    EXPECT_TRUE(QFile::exists(archivio_ + u"2"_s));
    EXPECT_EQ(ente_->c().scalar(u"SELECT Descrizione FROM Documenti WHERE IdDocumento = 2"_s).toString(),
              u"Contratto"_s);

    // A stored file left in the folder by a deleted row is never overwritten.
    ente_->c().exec(u"DELETE FROM Documenti"_s);
    // With rows and counter both gone, numbering starts over. Files 1 and 2 remain from the copies
    // above and 3 is written next, so the first number without a file is 4.
    ente_->c().exec(u"DELETE FROM Numeratori"_s);
    scrivi(archivio_ + u"3"_s, "VECCHIO");
    nome.clear();
    ASSERT_EQ(d.Nuovo(sorgente_, {}, nome), claDocumento::EsitoNuovo::Aggiunto);
    EXPECT_EQ(d.IdDocumento, 4);
    EXPECT_EQ(leggi(archivio_ + u"3"_s), QByteArray("VECCHIO"));

    // Copies to another owner get new numbers and keep name and subject.
    ente_->c().exec(u"UPDATE Documenti SET CliFor = 9"_s);
    ASSERT_TRUE(d.Copia(u"2025I15"_s, u"2026I1"_s));
    EXPECT_EQ(ente_->c().scalarInt(u"SELECT COUNT(*) FROM Documenti WHERE Codice = '2026I1' AND CliFor = 9 "
                                   "AND NomeFile = 'contratto.pdf'"_s),
              1);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

TEST_P(claDocumentoNuovo, SiblingEditionNumbersByYear) {
    Condivisa::FlBrenvik() = true;
    claDocumento d = documento(u"2025A1"_s);
    QString nome;
    ASSERT_EQ(d.Nuovo(sorgente_, {}, nome), claDocumento::EsitoNuovo::Aggiunto);
    // The number is the year followed by five digits: 2025 * 100000 + 1 = 202500001.
    EXPECT_EQ(d.IdDocumento, 202500001);
    nome.clear();
    ASSERT_EQ(d.Nuovo(sorgente_, {}, nome), claDocumento::EsitoNuovo::Aggiunto);
    EXPECT_EQ(d.IdDocumento, 202500002);
}

TEST_P(claDocumentoNuovo, FailuresLeaveNoRow) {
    UseScriptedPrompt prompt;
    claDocumento d = documento(u"2025I15"_s);
    QString nome;
    EXPECT_EQ(d.Nuovo(radice_.filePath(u"manca.pdf"_s), {}, nome), claDocumento::EsitoNuovo::Errore);
    EXPECT_EQ(prompt->last(), u"Attenzione: file "_s + radice_.filePath(u"manca.pdf"_s) + u" non trovato!"_s);
    // The copy fails (no such folder): no row is written.
    d.DocPathName = radice_.filePath(u"nessuna/cartella/"_s);
    EXPECT_EQ(d.Nuovo(sorgente_, {}, nome), claDocumento::EsitoNuovo::Errore);
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s));
    EXPECT_EQ(righe(), 0);
    // The file dialog cancelled: nothing, silently.
    prompt->clear();
    EXPECT_EQ(d.Nuovo({}, {}, nome), claDocumento::EsitoNuovo::Annullato);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

TEST_P(ucoDocumentiKinds, CountsDeletesAndHandsOnAttachments) {
    UseScriptedPrompt prompt;
    QString nome;
    // Both documents belong to subject 7, but only the second has a code; counting and deleting
    // treat them differently further on.
    claDocumento propri = documento({}, 7);
    ASSERT_EQ(propri.Nuovo(sorgente_, {}, nome), claDocumento::EsitoNuovo::Aggiunto);
    claDocumento registrato = documento(u"2025I15"_s, 7);
    nome = u"../x"_s;
    ASSERT_EQ(registrato.Nuovo(sorgente_, {}, nome), claDocumento::EsitoNuovo::Aggiunto);

    ucoDocumenti u;
    u.Apri();  // no procedure
    EXPECT_EQ(prompt->last(), u"Gestione documenti: procedura non definita!"_s);
    u.Procedura = u"mnuImpegni"_s;
    // With neither code nor subject, no document belongs to the control.
    u.Apri();
    EXPECT_EQ(u.TotDoc, 0);
    u.CliFor = 7;
    u.Apri();
    // Selecting by subject also counts the document that has a code, hence 2, although Elimina at
    // the end removes just one of them.
    EXPECT_EQ(u.TotDoc, 2);
    EXPECT_EQ(u.cmdDocumenti->text(), u"2"_s);
    EXPECT_TRUE(u.cmdDocumenti->isEnabled());

    // The attachments of the record, copied into the temporary folder by name only.
    QTemporaryDir temp;
    qputenv("Temp", temp.path().toUtf8());
    // With the subject at zero the selection rests on the code alone, which leaves one attachment
    // of the two.
    u.CliFor = 0;
    u.Codice = u"2025I15"_s;
    claFPAAllegati allegati;
    ASSERT_TRUE(u.GetAllegati(allegati));
    qunsetenv("Temp");
    ASSERT_EQ(allegati.Count(), 1);
    // The attachment keeps its name as entered, while the path uses only the last part: "../x" is
    // written as "x" inside the temporary folder.
    EXPECT_EQ(allegati.Item(1).NomeAllegato, u"../x"_s);
    EXPECT_EQ(allegati.Item(1).PathName, temp.path() + u"/x"_s);
    EXPECT_EQ(leggi(temp.path() + u"/x"_s), QByteArray("PDF"));
    u.Codice = u"2024I1"_s;
    claFPAAllegati nessuno;
    // Finding no documents still counts as success; the empty list is what tells the caller.
    EXPECT_TRUE(u.GetAllegati(nessuno));
    EXPECT_EQ(nessuno.Count(), 0);

    // Deleting a subject's documents removes only those without a code and keeps the files.
    u.Codice.clear();
    u.CliFor = 7;
    u.Elimina();
    EXPECT_EQ(righe(), 1);
    // Elimina also clears the subject, leaving the control without an owner, so the second call
    // below finds nothing to delete.
    EXPECT_EQ(u.CliFor, 0);
    EXPECT_FALSE(u.cmdDocumenti->isEnabled());
    EXPECT_TRUE(QFile::exists(archivio_ + u"1"_s));
    u.Elimina();  // no owner: nothing
    EXPECT_EQ(righe(), 1);
}

TEST_P(frmDocumentiKinds, ListsOpensAndDeletes) {
    UseScriptedPrompt prompt;
    Seams::pickers().add(Anagrafiche::CercaCliFor, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        // Answers for whatever code it is asked about, so subject 12 of the document must appear
        // in the grid as "12 - Alfa Srl".
        return QVariantMap{{u"RagSocExt"_s, u"%1 - Alfa Srl"_s.arg(a.value(u"Codice"_s).toInt())}};
    });
    auto desktop = std::make_unique<DesktopDiProva>();
    // Ownership moves to Seams on the next line; this plain pointer is only for reading the record
    // and must not be used once the desktop is replaced.
    DesktopDiProva* aperto = desktop.get();
    Seams::setDesktop(std::move(desktop));
    QString nome;
    claDocumento d = documento(u"2025I15"_s, 12);
    ASSERT_EQ(d.Nuovo(sorgente_, {}, nome), claDocumento::EsitoNuovo::Aggiunto);
    nome.clear();
    ASSERT_EQ(d.Nuovo(sorgente_, {}, nome), claDocumento::EsitoNuovo::Aggiunto);

    frmDocumenti f;
    f.Codice = u"2025I15"_s;
    f.Procedura = u"mnuImpegni"_s;
    f.DocPathName = archivio_;
    f.Apri();
    EXPECT_EQ(f.windowTitle(), u"Documenti (2025I15)"_s);
    // No catalogue here, so no rights were read: a user with every right.
    f.Autorizza() = claAutorizzazione();
    f.Apri();
    ASSERT_EQ(f.griglia->model().buffer().topRowCount(), 2);
    GridRow r = f.griglia->model().buffer().topRow(0);
    EXPECT_EQ(r.value(u"DesCliFor"_s).toString(), u"12 - Alfa Srl"_s);

    QTemporaryDir temp;
    qputenv("Temp", temp.path().toUtf8());
    f.dbgDocumenti_DoubleClickRow(r);
    qunsetenv("Temp");
    // The stored file is called "1", but the desktop receives a copy under the document's own
    // name.
    EXPECT_EQ(aperto->aperti, QStringList{temp.path() + u"/contratto.pdf"_s});

    // A document whose stored file is there: asked, then row and file go.
    f.griglia->setActiveCell(r);
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(f.Toolbar_ButtonClick(u"Elimina"_s));
    EXPECT_EQ(prompt->last(), u"Confermi l'eliminazione del documento?"_s);
    EXPECT_EQ(righe(), 1);
    EXPECT_FALSE(QFile::exists(archivio_ + u"1"_s));
    // One whose stored file was removed by hand: deleted without a question.
    QFile::remove(archivio_ + u"2"_s);
    prompt->clear();
    // The row is fetched again from the buffer: after the deletion the first one is document 2.
    f.griglia->setActiveCell(f.griglia->model().buffer().topRow(0));
    ASSERT_TRUE(f.Toolbar_ButtonClick(u"Elimina"_s));
    EXPECT_TRUE(prompt->texts().isEmpty());
    EXPECT_EQ(righe(), 0);

    // Export of a list: each file under its name, inside the folder.
    nome = u"../x"_s;
    ASSERT_EQ(f.Nuovo(sorgente_, {}, nome), claDocumento::EsitoNuovo::Aggiunto);
    // Adding through the window also refreshes its list, with no further call to Apri.
    EXPECT_EQ(f.griglia->model().buffer().topRowCount(), 1);
    QTemporaryDir uscita;
    f.Esporta(uscita.path());
    EXPECT_EQ(QDir(uscita.path()).entryList(QDir::Files), QStringList{u"x"_s});
    // Both replacements are global and would otherwise stay in force for the tests that follow.
    Seams::setDesktop(nullptr);
    Seams::setPickers(nullptr);
}

// Each suite needs its own instantiation to get its parameters; every test then runs once per
// database kind.
INSTANTIATE_TEST_SUITE_P(Tipi, claDocumentoNuovo, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Tipi, ucoDocumentiKinds, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Tipi, frmDocumentiKinds, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
