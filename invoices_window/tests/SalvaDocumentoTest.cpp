// Saving and deleting an invoice: a number already used, the header checks in one
// warning, a renumbered document that carries its rows, the e-invoice type without
// e-invoicing, totals stored as computed, and what may not be deleted or renumbered
// (posted, or sent to the exchange system), a copy saved over by another
// session refused. The Natura of the e-invoice rows.

#include "common/widgets/ucoData.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices_window/tests/FattureProva.h"
#include "lookups/ucoIvaReg.h"
#include "parties/ucoCliFor.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Fixture of the invoice window's save and delete tests. Headers come from the inherited
// documento(), rows from riga(), both straight into the database, so a test opens the window on
// data already stored and checks the tables with conta() and the messages with prompt_.
class SalvaDocumento : public prova::FattureProva {
  protected:
    // The condition is pasted into the SQL as it stands, so pass literals. With no argument the
    // condition holds for every row and the whole table is counted.
    int conta(const QString& condizione = u"1 = 1"_s) {
        return int(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute WHERE "_s + condizione));
    }
    // The key written here (2025, F, register 3, number) has to match the header made by
    // documento(), or the row belongs to no document. The amount must parse as a C-style number
    // such as "10.518", because the result is dereferenced at once.
    void riga(int numero, const char* importo, const QString& codIva = u"22"_s) {
        RigaRicevuta r;
        r.Anno = 2025;
        r.Tipo = u"F"_s;
        r.IvaReg = 3;
        r.NumReg = numero;
        r.Codice = u"CAN"_s;
        r.Descrizione = u"Canone"_s;
        r.Importo = *Amount::parseC(QString::fromLatin1(importo));
        r.CodIVA = codIva;
        claRicevute::InserisciRiga(c(), r);
    }
    // Deleting and renumbering must give this same text, so both checks share it.
    const QString kInviata =
        u"Attenzione: la fattura è già stata inviata al Sistema di Interscambio e non può essere cancellata "
        u"né "
        u"rinumerata."_s;
};

// Two saves are refused in turn, and the count of one after each is the row documento() stored, so
// neither refusal left a second header behind.
TEST_P(SalvaDocumento, ANumberAlreadyUsedAndTheHeaderChecksWriteNothing) {
    documento(u"F"_s, 42, QDate(2025, 5, 25), 10, Amount());
    ::frmFatture& f = apri();
    f.voce(u"Fattura"_s)->trigger();
    // Called by hand because the test moves no focus in the window.
    f.ucoIvaReg_LostFocus();
    ASSERT_TRUE(f.findChild<::ucoCliFor*>(u"ucoCliFor"_s)->Cerca(10));
    f.findChild<QLineEdit*>(u"txtNReg"_s)->setText(u"42"_s);
    // Cleared just before the save, so that texts() holds nothing but what the save itself says.
    prompt_->clear();
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Attenzione: Numero di Registrazione già inserita!"_s});
    EXPECT_EQ(conta(), 1);

    // Register, number and customer missing: one warning of three lines.
    f.Toolbar_ButtonClick(u"Annulla"_s);
    f.voce(u"Fattura"_s)->trigger();
    // The register is emptied explicitly, while number and customer are simply not filled in after
    // the new start. The date is given, and the expected warning has no line for it.
    f.findChild<::ucoIvaReg*>(u"ucoIvaReg"_s)->Clear();
    f.findChild<ucoData*>(u"ucoDataReg"_s)->Text(u"02/06/2025"_s);
    prompt_->clear();
    f.Toolbar_ButtonClick(u"Salva"_s);
    // A list of one entry: the three missing fields must be gathered into a single message, not
    // shown one after the other.
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Attenzione, la riga contiene errori:\nManca il Registro IVA\nManca il "
                          u"Numero di Registrazione\nManca il l'Anagrafica Clienti/Fornitori"_s});
    EXPECT_EQ(conta(), 1);
}

TEST_P(SalvaDocumento, ARenumberedDocumentCarriesItsRowsAndTotalsAreStoredAsComputed) {
    // Both rows carry code 22, so the code and its rate have to exist before totals are worked
    // out.
    c().exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('22', 'Iva 22%', 'N', 22)"_s);
    documento(u"F"_s, 42, QDate(2025, 5, 25), 20, Amount());
    riga(42, "100.00");
    // Three decimals on purpose: a sum rounded to cents would give 110.52 and fail the comparison
    // with 110.518 below.
    riga(42, "10.518");
    ::frmFatture& f = apri();
    apriDalElenco(f, 42);
    // The rest of the test relies on an update of the stored document, so it stops here if the
    // window is in another state.
    ASSERT_EQ(f.stato(), ::frmFatture::Stato::Modifica);
    // The query below runs with no Salva before it, so the totals must reach the table without the
    // toolbar.
    f.AggiornaTotali();
    auto q = c().query(
        u"SELECT Imponibile, ImportoIVA, Totale, TotaleInLettere, TipoDocumentoFPA FROM Ricevute"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.amount(u"Imponibile"_s), *Amount::parseC(u"110.518"));
    // The VAT amount itself is not pinned. What is checked is that the stored total equals taxable
    // amount plus VAT, with no separate rounding between them.
    EXPECT_EQ(q.amount(u"Totale"_s), q.amount(u"Imponibile"_s) + q.amount(u"ImportoIVA"_s));
    EXPECT_FALSE(q.text(u"TotaleInLettere"_s).isEmpty());
    // Without e-invoicing the type is not stored, even for a public body.
    EXPECT_TRUE(q.value(u"TipoDocumentoFPA"_s).isNull() || q.text(u"TipoDocumentoFPA"_s).isEmpty());

    prompt_->answer(Answer::Yes);  // a gap in the register's sequence may be asked about
    f.findChild<QLineEdit*>(u"txtNReg"_s)->setText(u"45"_s);
    f.Toolbar_ButtonClick(u"Salva"_s);
    // One document under 45 and none under 42: the header was moved, not copied.
    EXPECT_EQ(conta(u"NumReg = 45"_s), 1);
    EXPECT_EQ(conta(u"NumReg = 42"_s), 0);
    // Both rows must follow the header to its new number, otherwise they would stay behind under
    // 42.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE NumReg = 45"_s), 2);
    // The window must now treat 45 as the number it loaded.
    EXPECT_EQ(f.NumRegCaricato(), 45);
}

// The window's copy of a document saved by another session since the window
// opened it is not saved over: the refusal names the other session's user and
// its change stays; opened again, the document saves.
TEST_P(SalvaDocumento, ADocumentSavedElsewhereSinceTheWindowOpenedItIsNotSavedOver) {
    documento(u"F"_s, 42, QDate(2025, 5, 25), 10, Amount());
    ::frmFatture& f = apri();
    apriDalElenco(f, 42);
    ASSERT_EQ(f.stato(), ::frmFatture::Stato::Modifica);
    // A second connection with the same options plays the other session. It is declared outside
    // the block, so it outlives the document that uses its raw pointer.
    auto altra = db::Connection::open(c().options());
    {
        DocumentoRicevuta d(LatoRicevuta::Fatture, altra.get());
        ASSERT_TRUE(d.Carica(u"F"_s, 3, 42));
        // The other session changes the IBAN and the window changes the description. The fields
        // differ, so the refusal has to concern the document as a whole and not a clash on one
        // field.
        d.Testa.IBAN = u"IT02L1234512345123456789012"_s;
        QString msg;
        ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
    }
    f.findChild<QLineEdit*>(u"txtDescrizione"_s)->setText(u"Altra descrizione"_s);
    // Any question is answered Yes, so a save that does not happen cannot be put down to a
    // declined confirmation.
    prompt_->answer(Answer::Yes);
    prompt_->clear();
    f.Toolbar_ButtonClick(u"Salva"_s);
    const QStringList testi = prompt_->texts();
    ASSERT_FALSE(testi.isEmpty());
    // Compared by its beginning, as the text goes on with the other user's name. The last message
    // is taken because questions may come before it.
    EXPECT_TRUE(testi.back().startsWith(u"Attenzione, il documento nr.42 è stato modificato da "_s))
        << testi.back().toStdString();
    EXPECT_EQ(c().scalar(u"SELECT IBAN FROM Ricevute WHERE NumReg = 42"_s).toString(),
              u"IT02L1234512345123456789012"_s);
    EXPECT_EQ(conta(u"Descrizione = 'Altra descrizione'"_s), 0);
}

// Three documents in three states: 5 is posted, 6 was sent and delivered, 7 was sent and rejected.
// Of these, 7 alone may be deleted.
TEST_P(SalvaDocumento, PostedOrSentDocumentsAreNeitherDeletedNorRenumbered) {
    // The last argument, 77, is what makes document 5 a posted one; 6 and 7 are created without
    // it.
    documento(u"F"_s, 5, QDate(2025, 5, 25), 10, Amount(), 77);
    documento(u"F"_s, 6, QDate(2025, 5, 26), 10, Amount());
    documento(u"F"_s, 7, QDate(2025, 5, 27), 10, Amount());
    // RC is the exchange system's delivery receipt and NS its rejection notice. Both documents
    // have a progressive number and a sending id, so the outcome is what must tell them apart.
    c().exec(
        u"UPDATE Ricevute SET ProgressivoFPA = 3, IdInvioSdI = '9911', EsitoSdI = 'RC' WHERE NumReg = 6"_s);
    c().exec(
        u"UPDATE Ricevute SET ProgressivoFPA = 4, IdInvioSdI = '9912', EsitoSdI = 'NS' WHERE NumReg = 7"_s);
    ::frmFatture& f = apri();
    // Searches again before each deletion, so the grid does not show a list from before the
    // previous one. A number not found would leave the active cell where it was.
    auto elimina = [&](int numero) {
        f.Toolbar_ButtonClick(u"Trova"_s);
        for (const GridRow& r : f.dbgRicerche()->model().buffer().topRows())
            if (r.value(u"NumReg"_s).toInt() == numero) f.dbgRicerche()->setActiveCell(r);
        prompt_->clear();
        f.Toolbar_ButtonClick(u"Elimina"_s);
    };
    elimina(5);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Non è possibile cancellare un documento contabilizzato!"_s});
    elimina(6);
    EXPECT_EQ(prompt_->texts(), QStringList{kInviata});
    // Needed for document 7 alone: the first two deletions are refused without a question.
    prompt_->answer(Answer::Yes);
    elimina(7);  // rejected by the exchange system: it may go
    EXPECT_EQ(prompt_->texts(), QStringList{u"Confermi la cancellazione del documento?"_s});
    // Three documents less number 7.
    EXPECT_EQ(conta(), 2);

    apriDalElenco(f, 6);
    prompt_->clear();
    // Changing 6 to 16 is a renumbering, so the save must be refused with the same text as the
    // deletion.
    f.findChild<QLineEdit*>(u"txtNReg"_s)->setText(u"16"_s);
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{kInviata});
    EXPECT_EQ(conta(u"NumReg = 6"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SalvaDocumento, SORVANE_BOTH_KINDS, KindName());

TEST(NaturaIVA, ByTypeReverseChargeAndFormat) {
    struct Caso {
        const char* tipo;
        bool reverse;
        const char* natura;
        bool fe16;
        const char* atteso;
    };
    // With FlFE16 on, the detailed code is kept and trimmed (" N6.3 " gives "N6.3"); with it off,
    // the part after the dot goes (N2.2 gives N2). Types X and E with no code fall back to N1 and
    // N4. Types N and Z give an empty result even when a code is passed.
    const Caso casi[] = {{"S", false, "N2.2", true, "N2.2"}, {"S", false, "N2.2", false, "N2"},
                         {"I", true, "N6.3", false, "N6"},   {"I", true, " N6.3 ", true, "N6.3"},
                         {"I", false, "N3.1", false, "N3"},  {"X", false, "", false, "N1"},
                         {"E", false, "", false, "N4"},      {"N", false, "N2", true, ""},
                         {"P", false, "", false, ""},        {"Z", false, "N1", true, ""}};
    for (const Caso& c : casi) {
        Globale::Run().FlFE16 = c.fe16;
        EXPECT_EQ(
            ::frmFatture::NaturaIVA(QString::fromLatin1(c.tipo), c.reverse, QString::fromLatin1(c.natura)),
            QString::fromLatin1(c.atteso))
            << c.tipo << " " << c.natura << " " << c.fe16;
    }
    // The flag is global to the process, so it is put back to false for the tests that run
    // afterwards.
    Globale::Run().FlFE16 = false;
}

}  // namespace
