// Deleting a loaded entry from the journal entry window: the question (No by
// default), the log line, the seven journal tables, the attachments, an engine
// refusal, and re-insertion keeping the header and the rows as a new entry.

#include "journal_window/tests/RegistrazioniPNProva.h"

#include <QLineEdit>
#include <QTabWidget>

namespace {

using namespace Qt::StringLiterals;
using prova::importo;
using prova::RegistrazioniPN;

// Compared as a whole with the prompt's text, so the accents and the \r\n must match exactly.
const QString kDomanda =
    u"La cancellazione dell'articolo eliminerà ogni informazione relativa alla PrimaNota in modo "
    u"irreversibile.\r\nConfermi la cancellazione dell'articolo di Prima Nota?"_s;

// Fills the tables, opens entry 15 in the window and leaves it in consultation, so each test
// starts with a toolbar click. Entry 16 is there to show that the deletion is limited to the
// chosen number.
class CancellaRegistrazione : public RegistrazioniPN {
  protected:
    // Entry 15 without VAT, in every table of the journal, with an attachment;
    // entry 16 beside it.
    void SetUp() override {
        RegistrazioniPN::SetUp();
        // A skip raised in the base SetUp only returns from that function; without this check the
        // inserts below would still run.
        if (IsSkipped()) return;
        testa(15, QDate(2024, 3, 1), u"Spesa di cassa"_s);
        rigaPN(15, 1, prova::kCosto, "D", "40");
        rigaPN(15, 2, prova::kCassa, "A", "40");
        const QVariantMap chiave{{u"Anno"_s, 2024}, {u"NumReg"_s, 15}};
        // Adds the key of entry 15 to a row's values, replacing any Anno or NumReg already among
        // them.
        auto con = [&](QVariantMap v) {
            for (auto it = chiave.begin(); it != chiave.end(); ++it) v[it.key()] = it.value();
            return v;
        };
        quotaCdC(15, "40");
        rigaIVA(15, u"E"_s, "0", "40", "0");
        inserisci(u"PrimaNotaRigheRif"_s, con({{u"Riga"_s, 1},
                                               {u"CliFor"_s, 1},
                                               {u"AnnoPN"_s, 2024},
                                               {u"NumRegPN"_s, 16},
                                               {u"Importo"_s, QVariant(importo("40"))}}));
        scadenza(15, QDate(2024, 4, 1), "40");
        inserisci(u"PrimaNotaFin"_s, con({{u"Riga"_s, 1}, {u"Importo"_s, QVariant(importo("40"))}}));
        // Attachments are tied to an entry by a text key made of year, "PN" and number, not by
        // Anno and NumReg columns.
        inserisci(u"Documenti"_s,
                  {{u"IdDocumento"_s, 1}, {u"NomeFile"_s, u"fattura.pdf"_s}, {u"Codice"_s, u"2024PN15"_s}});
        inserisci(u"Documenti"_s,
                  {{u"IdDocumento"_s, 2}, {u"NomeFile"_s, u"altro.pdf"_s}, {u"Codice"_s, u"2024PN16"_s}});
        testa(16, QDate(2024, 3, 2), u"Altra spesa"_s);
        finestra();
        apri(15);
        // Drops whatever was shown while opening, so the tests can compare the whole list of
        // prompts and index it from 0.
        prompt_->clear();
    }
    // The rows of entry 15 in each of the seven journal tables.
    QList<qint64> righe15() {
        QList<qint64> out;
        // The order of the names fixes the order of the counts that the tests compare with.
        for (const char* t : {"PrimaNotaTesta", "PrimaNotaRighe", "PrimaNotaCdC", "PrimaNotaIVA",
                              "PrimaNotaRigheRif", "PrimaNotaScad", "PrimaNotaFin"})
            out << c().scalarInt(u"SELECT COUNT(*) FROM "_s + QString::fromLatin1(t) +
                                 u" WHERE Anno = 2024 AND NumReg = 15"_s);
        return out;
    }
    // Counts the log lines with exactly this text, so a test can tell a missing line from a
    // repeated one.
    qint64 log(const QString& testo) {
        return c().scalarInt(u"SELECT COUNT(*) FROM Log WHERE Tipo = 5 AND Descrizione = ?"_s, {testo});
    }
    qint64 allegati(const char* chiave) {
        return c().scalarInt(u"SELECT COUNT(*) FROM Documenti WHERE Codice = ?"_s,
                             {QString::fromLatin1(chiave)});
    }
};

TEST_P(CancellaRegistrazione, NoKeepsEverythingYesDeletesEntryAndAttachments) {
    // In the order of righe15(): one head, two rows, then one row in each of the other five
    // tables. Checking this first keeps the later zeros from passing on tables that were never
    // filled.
    const QList<qint64> tutte{1, 2, 1, 1, 1, 1, 1};
    ASSERT_EQ(righe15(), tutte);
    prompt_->answer(Answer::No);
    f_->Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{kDomanda});
    EXPECT_EQ(prompt_->shown().front().buttons, Buttons::YesNo);
    EXPECT_EQ(righe15(), tutte);
    // The log line is written only once the question is answered with Yes.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Log"_s), 0);
    EXPECT_EQ(f_->modo(), ::frmPN::Modo::Consultazione);

    // After No the entry is still loaded, so the second click needs no new search.
    prompt_->answer(Answer::Yes);
    f_->Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(log(u"Attivato opzione di cancellazione PN 2024/15"_s), 1);
    EXPECT_EQ(righe15(), QList<qint64>(7, 0));
    EXPECT_EQ(allegati("2024PN15"), 0);
    // The attachment of the neighbouring entry must survive: the key is matched whole.
    EXPECT_EQ(allegati("2024PN16"), 1);
    // The list is searched again: entry 15 is gone.
    EXPECT_EQ(f_->modo(), ::frmPN::Modo::Browse);
    // Entry 16 is still stored but does not appear, because the search criteria are kept.
    EXPECT_EQ(numeri(), QList<int>{});  // the number searched was 15
    EXPECT_EQ(ricerca()->caption(), u"Trovate:0 registrazioni"_s);
}

TEST_P(CancellaRegistrazione, AnEngineRefusalKeepsEntryAttachmentsAndLog) {
    // The engine's transaction fails half-way through (the rows' table goes first:
    // it refers to the heads).
    c().exec(u"DROP TABLE RicevuteRighe"_s);
    // Without these two tables the deletion cannot complete, while the seven journal tables stay
    // readable for the checks below.
    c().exec(u"DROP TABLE Ricevute"_s);
    prompt_->answer(Answer::Yes);
    f_->Toolbar_ButtonClick(u"Elimina"_s);
    const QStringList t = prompt_->texts();
    // The question comes first and the error message second.
    ASSERT_EQ(t.size(), 2);
    EXPECT_TRUE(
        t[1].startsWith(u"Impossibile cancellare l'articolo di Prima Nota!\r\nSi è verificato un errore: "_s))
        << t[1].toStdString();
    // All the counts are as before the click: what was already deleted when the error came has
    // been rolled back.
    EXPECT_EQ(righe15(), (QList<qint64>{1, 2, 1, 1, 1, 1, 1}));
    EXPECT_EQ(allegati("2024PN15"), 1);
    // The log line records the attempt and remains even though the deletion was undone.
    EXPECT_EQ(log(u"Attivato opzione di cancellazione PN 2024/15"_s), 1);
    // The entry stays loaded, as it still exists.
    EXPECT_EQ(f_->modo(), ::frmPN::Modo::Consultazione);
}

TEST_P(CancellaRegistrazione, ReinsertionKeepsHeaderAndRowsAsANewEntry) {
    // The flag must be on beforehand, or finding it off at the end would prove nothing.
    ASSERT_TRUE(f_->documento().flCdC);
    prompt_->answer(Answer::Yes);
    f_->Toolbar_ButtonClick(u"Reinserisci"_s);
    EXPECT_EQ(log(u"Attivato opzione di reinserimento PN 2024/15"_s), 1);
    // The stored entry is really deleted; from here on its header and rows exist only in the
    // window until they are saved again.
    EXPECT_EQ(righe15(), QList<qint64>(7, 0));
    EXPECT_EQ(f_->modo(), ::frmPN::Modo::Testata);
    EXPECT_TRUE(f_->flNuovo());
    // The old number is proposed again although the entry now counts as new.
    EXPECT_EQ(w<QLineEdit>("txtNumReg")->text(), u"15"_s);
    EXPECT_EQ(w<QLineEdit>("txtDescrizione")->text(), u"Spesa di cassa"_s);
    DocumentoPN& d = f_->documento();
    // Only the account rows are carried over; the allocation bands checked below start empty.
    EXPECT_EQ(d.Righe.topRows().size(), 2);
    EXPECT_EQ(d.Testa.NumReg, 15);
    for (const char* b : {"CdC", "RigheCdC", "EC", "RigheEC", "Impegni", "RigheImp", "Accertamenti",
                          "RigheAcc", "MR", "RigheMR"})
        EXPECT_TRUE(d.BandaRipartizione(QString::fromLatin1(b)).topRows().isEmpty()) << b;
    EXPECT_FALSE(d.flCdC || d.flScadenze || d.flPagamenti || d.flImpegni || d.flAccertamenti || d.flCassa);
    QTabWidget* t = w<QTabWidget>("tabPN");
    // The tabs follow the flags: with every allocation flag off, none of these can be opened.
    for (int i = 3; i <= 7; ++i) EXPECT_FALSE(t->isTabEnabled(i)) << "tab " << i;
}

// Runs every test on both kinds of database, since the deletion and its rollback depend on the
// engine.
INSTANTIATE_TEST_SUITE_P(Kinds, CancellaRegistrazione, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
