// The Scadenzario tab: the rows proposed from the party items and their payment
// terms, the allocated amounts and the balance, the row check, the search of the
// registration a payment pays, and the registrations that paid a document.

#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "journal/VociCollezione.h"
#include "journal_window/frmPNScadenzario.h"
#include "journal_window/tests/PNProva.h"

namespace {

using namespace Qt::StringLiterals;
using prova::importo;

// Fixture for the due-date tab. A test puts items in partite_, calls RiempiScadenzario(), then
// reads two bands back: EC holds one row per item and RigheEC the rows that allocate it. The link
// between them is Riga, the position of the item in the run. SetUp() leaves the document in the
// due-date shape, and pagamenti() switches it to the payment-reference one.
class Scadenzario : public prova::PNProva {
  protected:
    void SetUp() override {
        PNProva::SetUp();
        // A skip in the base SetUp() returns only from that function, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped()) return;
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Rossi Srl'), (2, 'Bianchi Spa')"_s);
        // Two instalments of 50% at 30 and 60 days from the invoice date.
        c().exec(
            u"INSERT INTO TabPag (Codice, Descrizione, FlAvvenuto, MeseNoEmi, MeseEmi) "
            u"VALUES ('3060', '30-60 gg', 0, 0, 0)"_s);
        // PercRata and PercIVA are both 50 on the two rows, so an item of 122 splits into 61 and
        // 61.
        for (const auto& [riga, giorni] : {std::pair{1, 30}, std::pair{2, 60}})
            c().exec(
                u"INSERT INTO TabPagSca (Codice, Riga, TipSca, TipEff, Giorni, PercRata, PercIVA) "
                u"VALUES ('3060', ?, 0, 0, ?, ?, ?)"_s,
                {riga, giorni, QVariant(importo("50")), QVariant(importo("50"))});
        // The flag comes before CreaGrigliaRigheEC() because the columns of RigheEC depend on it.
        // Changing it later needs the grid created again, as pagamenti() does.
        Globale::Esercizio().GestEC = true;
        doc().CreaGrigliaRigheEC();
        // The registration date differs from the document date on purpose: the due dates then show
        // which of the two they were counted from.
        doc().Testa.DataReg = QDate(2024, 1, 12);
        doc().Testa.DataDoc = QDate(2024, 1, 10);
    }
    db::Connection& c() { return ente_->c(); }

    // One party item of the allocation run.
    claPNRigaEC& partita(int cliFor, const char* segno, const char* imp, const char* codPag = "") {
        // Returns the item held in partite_, not a copy, so a test can still set ImpDoc on it
        // before RiempiScadenzario() reads the run. An empty codPag means no payment terms.
        claPNRigaEC& p =
            partite_.AddShort(cliFor, importo(imp), QString::fromLatin1(segno), QString::fromLatin1(codPag));
        return p;
    }
    // The rows of a band as "col=value" texts of the given columns.
    static QStringList righe(GridBuffer& b, const QStringList& colonne) {
        // An empty value still takes its place in the joined text. A blank last column therefore
        // leaves a trailing space, and two blank columns in the middle leave three spaces in a
        // row; the expected strings depend on this.
        QStringList out;
        for (GridRow r : b.topRows()) {
            QStringList v;
            for (const QString& k : colonne) {
                const QVariant x = r.value(k);
                // Amount columns are recognised by name and go through amountOf(), so 50 reads as
                // "50.00" however the cell stores it. A new amount column has to be added to this
                // list.
                v << (x.typeId() == QMetaType::QDate ? x.toDate().toString(u"dd/MM/yyyy"_s)
                      : k == u"Importo" || k == u"DaRipartire" || k == u"Ripartito" || k == u"Saldo"
                          ? GridBuffer::amountOf(x).toPlain()
                          : x.toString());
            }
            out << v.join(u' ');
        }
        return out;
    }
    // A row of the tab typed as the grid stores it.
    GridRow riga(const QVariantMap& v) {
        // The row is only filled in here. The caller stores it with updateAll() or drops it with
        // cancelRow() after checking it.
        GridRow r = doc().RigheEC.addRow(0);
        for (auto it = v.begin(); it != v.end(); ++it) r.setValue(it.key(), it.value());
        return r;
    }
    // The payment-reference shape of the year.
    void pagamenti() {
        // Replaces the shape made by SetUp(), so it has to run before any row is added or
        // proposed.
        Globale::Esercizio().GestEC = false;
        doc().CreaGrigliaRigheEC();
    }

    claPNRigheEC partite_;
};

// The item number proposed on the rows comes from the document number: "123" gives 123, while a
// number with other characters, a ten-digit one or an empty one gives 2024.
TEST_P(Scadenzario, TheInstalmentsOfThePaymentTermsAreProposedAndBalanceAtOnce) {
    struct Caso {
        const char* numDoc;
        int partita;
    };
    for (const Caso& k : {Caso{"A/12", 2024}, Caso{"1234567890", 2024}, Caso{"123", 123}, Caso{"", 2024}}) {
        SCOPED_TRACE(k.numDoc);
        doc().Testa.NumDoc = QString::fromLatin1(k.numDoc);
        // Without this each round would add one more item to the run and the two expected rows
        // would no longer be the whole list.
        partite_.RemoveAll();
        partita(1, "D", "122", "3060");
        doc().RiempiScadenzario(partite_);
        const QString p = QString::number(k.partita);
        // Counted from the document date of 10/01/2024, 30 days give 09/02 and 60 give 10/03, as
        // February has 29 days in 2024. From the registration date they would be 11/02 and 12/03.
        EXPECT_EQ(righe(doc().RigheEC, {u"Riga"_s, u"CliFor"_s, u"Anno"_s, u"Partita"_s, u"DataSca"_s,
                                        u"Segno"_s, u"Importo"_s, u"CodPag"_s}),
                  (QStringList{u"1 1 2024 "_s + p + u" 09/02/2024 D 61.00 3060"_s,
                               u"1 1 2024 "_s + p + u" 10/03/2024 D 61.00 3060"_s}));
        // The balance is what the items still have to allocate: 122 - 61 - 61 = 0.
        EXPECT_TRUE(doc().SaldoEC.isZero());
    }
    EXPECT_EQ(righe(doc().EC,
                    {u"Riga"_s, u"DesCliFor"_s, u"Segno"_s, u"DaRipartire"_s, u"Ripartito"_s, u"CodPag"_s}),
              QStringList{u"1 1 - Rossi Srl D 122.00 122.00 3060"_s});
    // The lists of the rows follow the items.
    EXPECT_EQ(doc().RigheEC.valueList(u"CliFor"_s).textOf(1), std::optional<QString>(u"1 - Rossi Srl"_s));
    // The list offers items, not rows: one entry, although two instalments point at it.
    EXPECT_EQ(doc().RigheEC.valueList(u"Riga"_s).count(), 1);
    // The party's allocated total.
    ASSERT_EQ(doc().CliFors.Count(), 1);
    EXPECT_EQ(doc().CliFors.Item(1).Partite, importo("122"));
}

// Both items fall back to a single row due on the base date, one because its code is not in TabPag
// and the other because it has none.
TEST_P(Scadenzario, AnUnknownTermOrNoneGivesOneRowOfTheWholeAmount) {
    doc().Testa.DataDoc = QDate();  // no document date: the registration date counts
    partita(1, "D", "50", "XX");
    partita(2, "A", "30");
    doc().RiempiScadenzario(partite_);
    // The trailing space is an empty CodPag: the unknown "XX" is dropped from the item too, not
    // just from its row.
    EXPECT_EQ(righe(doc().EC, {u"Riga"_s, u"CliFor"_s, u"CodPag"_s}), (QStringList{u"1 1 "_s, u"2 2 "_s}));
    EXPECT_EQ(righe(doc().RigheEC, {u"Riga"_s, u"DataSca"_s, u"Segno"_s, u"Importo"_s, u"CodPag"_s}),
              (QStringList{u"1 12/01/2024 D 50.00 "_s, u"2 12/01/2024 A 30.00 "_s}));
    // Each row covers its own item, so D 50 and A 30 both close. The two sides are not set off
    // against each other.
    EXPECT_TRUE(doc().SaldoEC.isZero());
}

// With flModifica set, RiempiScadenzario() proposes nothing: party 1 has valid terms and still
// gets no instalments. It only fills in the missing Riga of the rows already there.
TEST_P(Scadenzario, AModifiedEntryKeepsItsRowsAndLinksThemByParty) {
    doc().flNuovo = false;
    doc().flModifica = true;
    // Rows loaded with the entry carry no link.
    doc().ImpostaRipartizione(u"RigheEC"_s, {});
    // Riga is left out on purpose. The row belongs to party 2, whose item is the second of the
    // run, so the link it must receive is 2.
    riga({{u"CliFor"_s, 2},
          {u"Anno"_s, 2024},
          {u"Partita"_s, 5},
          {u"Segno"_s, u"A"_s},
          {u"DataSca"_s, QDate(2024, 3, 1)},
          {u"Importo"_s, QVariant(importo("40"))}});
    // The loaded row has to be stored before RiempiScadenzario() goes looking for rows to link.
    doc().RigheEC.updateAll();
    partita(1, "D", "100", "3060");
    partita(2, "A", "70");
    doc().RiempiScadenzario(partite_);
    EXPECT_EQ(righe(doc().RigheEC, {u"Riga"_s, u"CliFor"_s, u"Importo"_s}), QStringList{u"2 2 40.00"_s});
    EXPECT_EQ(righe(doc().EC, {u"Riga"_s, u"Ripartito"_s}), (QStringList{u"1 0.00"_s, u"2 40.00"_s}));
    // 100 left on party 1 and 30 on party 2.
    EXPECT_EQ(doc().SaldoEC, importo("130"));

    // A row of another sign counts against its item; one pointing at another
    // party's item counts nowhere and is told.
    riga({{u"Riga"_s, 2},
          {u"CliFor"_s, 2},
          {u"Anno"_s, 2024},
          {u"Partita"_s, 5},
          {u"Segno"_s, u"D"_s},
          {u"DataSca"_s, QDate(2024, 3, 1)},
          {u"Importo"_s, QVariant(importo("10.004"))}});
    // Item 1 belongs to party 1 but this row names party 2, so its 100 must leave the allocated
    // amount of both items unchanged.
    riga({{u"Riga"_s, 1},
          {u"CliFor"_s, 2},
          {u"Anno"_s, 2024},
          {u"Partita"_s, 5},
          {u"Segno"_s, u"D"_s},
          {u"DataSca"_s, QDate(2024, 3, 1)},
          {u"Importo"_s, QVariant(importo("100"))}});
    doc().RigheEC.updateAll();
    doc().CalcolaRipartitoScadenze();
    // On item 2 the A row adds 40 and the D row takes 10.004 away, which in cents leaves 30.00.
    // Item 1 stays at zero.
    EXPECT_EQ(righe(doc().EC, {u"Ripartito"_s}), (QStringList{u"0.00"_s, u"30.00"_s}));
    // 100 still open on item 1 plus 70 - 30 = 40 on item 2. An exact 140 also shows that the 0.004
    // does not leak into the balance.
    EXPECT_EQ(doc().SaldoEC, importo("140"));
    EXPECT_EQ(prompt_->last(), u"Attenzione, le Anagrafiche specificate non corrispondono!"_s);
}

// In the payment shape a row refers to a registration through AnnoPN and NumRegPN. Comparing the
// item with ImpDoc decides whether that can be filled in at once: 122 of 122 is this entry's own
// document, while 50 of 80 has to be searched for.
TEST_P(Scadenzario, APaymentRefersToItsOwnDocumentOrWaitsForOne) {
    pagamenti();
    partita(1, "D", "122").ImpDoc = importo("122");  // paid in full by the entry itself
    partita(2, "A", "50").ImpDoc = importo("80");    // a payment of another document
    partita(2, "A", "0");                            // nothing to pay: no row
    doc().RiempiScadenzario(partite_);
    // A NumRegPN of -1 marks the row that refers to the entry being written. The second row has
    // both reference columns blank, and the item of zero yields no row at all.
    EXPECT_EQ(righe(doc().RigheEC, {u"Riga"_s, u"CliFor"_s, u"AnnoPN"_s, u"NumRegPN"_s, u"Importo"_s}),
              (QStringList{u"1 1 2024 -1 122.00"_s, u"2 2   50.00"_s}));
    // The row without a registration counts nothing yet.
    EXPECT_EQ(doc().SaldoEC, importo("50"));
}

// Each case starts from one complete row and changes a few cells, so the message can only come
// from those. The errors are collected, not stopped at the first: the third case expects three
// lines in a fixed order.
TEST_P(Scadenzario, TheRowCheck) {
    const QVariantMap scadenza{{u"Riga"_s, 1},
                               {u"CliFor"_s, 1},
                               {u"Anno"_s, 2024},
                               {u"Partita"_s, 12},
                               {u"DataSca"_s, QDate(2024, 2, 9)},
                               {u"Segno"_s, u"D"_s},
                               {u"Importo"_s, QVariant(importo("61"))}};
    struct Caso {
        const char* nome;
        // Cells to overwrite in the complete row; a null QVariant empties the cell.
        QVariantMap cambia;
        QString errori;  // empty: accepted
    };
    // Two values that are present still count as missing: a CliFor of 0 is no party, and an amount
    // of 0.004 is zero once taken in cents.
    const Caso casi[] = {
        {"complete", {}, {}},
        {"without a link", {{u"Riga"_s, QVariant()}}, u"Manca il riferimento alla riga del partitario\r\n"_s},
        {"without party, item or date",
         {{u"CliFor"_s, 0}, {u"Partita"_s, QVariant()}, {u"DataSca"_s, QVariant()}},
         u"Anagrafica non selezionata\r\nAnno o partita di riferimento mancanti\r\nLa data della scadenza "
         u"non è "
         u"corretta\r\n"_s},
        {"without amount", {{u"Importo"_s, QVariant(importo("0.004"))}}, u"Manca l'importo\r\n"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // An accepted row is expected to leave last() empty, so the message of the previous case
        // has to go first.
        prompt_->clear();
        QVariantMap v = scadenza;
        for (auto it = k.cambia.begin(); it != k.cambia.end(); ++it) v[it.key()] = it.value();
        GridRow r = riga(v);
        const auto esito = doc().ControllaRigaScadenza(r);
        EXPECT_EQ(esito == DocumentoPN::EsitoRiga::Rifiutata, !k.errori.isEmpty());
        EXPECT_EQ(prompt_->last().toStdString(),
                  k.errori.isEmpty()
                      ? std::string()
                      : (u"Attenzione, la riga contiene errori:\r\n"_s + k.errori).toStdString());
        // The row under test was never stored; dropping it keeps it out of the next case.
        doc().RigheEC.cancelRow(r);
    }
    // Outside insertion and modification a row is stored as it is.
    doc().flNuovo = false;
    // An empty row would fail the checks above. It is accepted here because flNuovo is off and
    // flModifica was never set.
    EXPECT_EQ(doc().ControllaRigaScadenza(riga({})), DocumentoPN::EsitoRiga::Accettata);
}

// The limit works on the size of the amount in the direction of the balance: -120 against -100 is
// refused although it is the lower number, and -80 is accepted. Paying exactly the balance is
// allowed.
TEST_P(Scadenzario, APaymentCannotExceedTheDocumentsBalance) {
    pagamenti();
    struct Caso {
        const char *importo, *saldo;
        bool rifiutata;
    };
    for (const Caso& k : {Caso{"120", "100", true}, Caso{"-120", "-100", true}, Caso{"100", "100", false},
                          Caso{"-80", "-100", false}}) {
        SCOPED_TRACE(std::string(k.importo) + " / " + k.saldo);
        prompt_->clear();
        // Saldo is written by hand here; in use it arrives with the registration chosen in the
        // search.
        GridRow r = riga({{u"Riga"_s, 1},
                          {u"CliFor"_s, 1},
                          {u"AnnoPN"_s, 2024},
                          {u"NumRegPN"_s, 4},
                          {u"Saldo"_s, QVariant(importo(k.saldo))},
                          {u"Importo"_s, QVariant(importo(k.importo))}});
        EXPECT_EQ(doc().ControllaRigaScadenza(r) == DocumentoPN::EsitoRiga::Rifiutata, k.rifiutata);
        if (k.rifiutata) {
            EXPECT_EQ(
                prompt_->last().toStdString(),
                "Attenzione, la riga contiene errori:\r\nL'importo è superiore al saldo disponibile\r\n");
        }
        doc().RigheEC.cancelRow(r);
    }
}

TEST_P(Scadenzario, ThePageSearchesTheRegistrationAPaymentPays) {
    // The page is a widget, so the Qt application must exist before it is built.
    testing_app::assicuraApplicazione();
    pagamenti();
    frmPNScadenzario pagina(doc());
    partita(1, "D", "122").ImpDoc = importo("122");
    partita(2, "A", "50").ImpDoc = importo("80");
    doc().RiempiScadenzario(partite_);
    const QVector<GridRow> r = doc().RigheEC.topRows();
    ASSERT_EQ(r.size(), 2);

    auto pickers = std::make_unique<Pickers>();
    QVariantMap chiesto;
    // Stands in for the search window: it records what was asked and answers with a registration.
    // An empty chiesto therefore proves that no search was opened.
    pickers->add(Conti::Ricerche, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        chiesto = a;
        return QVariantMap{{u"Anno"_s, 2023},
                           {u"NumReg"_s, 41},
                           {u"Saldo"_s, QVariant(importo("50"))},
                           {u"Segno"_s, u"A"_s}};
    });
    Seams::setPickers(std::move(pickers));

    // The row of this same entry: its amount is locked and nothing is searched.
    EXPECT_TRUE(r[0].isCellLocked(u"Importo"_s));
    pagina.ApriRicercaCella(r[0], u"NumRegPN"_s);
    EXPECT_TRUE(chiesto.isEmpty());

    GridRow pagamento = r[1];
    EXPECT_FALSE(pagamento.isCellLocked(u"Importo"_s));
    // The search opens from the year cell as well as from the number cell.
    pagina.ApriRicercaCella(pagamento, u"AnnoPN"_s);
    EXPECT_EQ(chiesto.value(u"HelpTipo"_s).toString(), u"PrimaNotaPagamento"_s);
    EXPECT_EQ(chiesto.value(u"CliFor"_s).toInt(), 2);
    // Storing the row runs its check: the amount of 50 does not exceed the balance of 50 returned
    // by the search.
    ASSERT_TRUE(doc().RigheEC.updateRow(pagamento)) << prompt_->last().toStdString();
    // The chosen Anno and NumReg land in AnnoPN and NumRegPN, and Saldo is copied beside them. The
    // amount of the row stays 50.
    EXPECT_EQ(righe(doc().RigheEC, {u"AnnoPN"_s, u"NumRegPN"_s, u"Saldo"_s, u"Importo"_s, u"Segno"_s}).last(),
              u"2023 41 50.00 50.00 A"_s);
    // Now that the row has a registration it counts, and the 50 left open by the second item is
    // covered.
    EXPECT_TRUE(doc().SaldoEC.isZero());

    // Without a party the search is not opened.
    chiesto.clear();
    GridRow vuota = riga({});
    pagina.ApriRicercaCella(vuota, u"NumRegPN"_s);
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare l'Anagrafica per attivare la ricerca!"_s);
    EXPECT_TRUE(chiesto.isEmpty());
    // The picker refers to the local chiesto, so it must be removed before the test returns.
    Seams::setPickers(nullptr);
}

// Reads the references from the other end: given the open document, it lists the entries whose
// rows point at it.
TEST_P(Scadenzario, ThePaidDocumentShowsTheRegistrationsThatPaidIt) {
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2024, 7, ?, 'Fattura'), "
        u"(2024, 9, ?, 'Incasso'), (2024, 11, ?, 'Saldo')"_s,
        {QDate(2024, 1, 2), QDate(2024, 2, 2), QDate(2024, 3, 2)});
    // The reference of entry 11 is inserted before that of entry 9, so the expected order 9, 11
    // cannot come from the order of insertion.
    c().exec(
        u"INSERT INTO PrimaNotaRigheRif (Anno, NumReg, Riga, CliFor, Importo, AnnoPN, NumRegPN) VALUES "
        u"(2024, 11, 1, 1, ?, 2024, 7), (2024, 9, 1, 1, ?, 2024, 7)"_s,
        {QVariant(importo("22")), QVariant(importo("100"))});
    doc().flNuovo = false;
    doc().Testa.NumReg = 7;
    ASSERT_TRUE(doc().CaricaRiferimentiPagamento());
    EXPECT_TRUE(doc().flRiferimenti);
    // Anno and NumReg are those of the paying entry, and the description comes from its header,
    // not from the paid invoice.
    EXPECT_EQ(righe(doc().RigheEC, {u"Anno"_s, u"NumReg"_s, u"Importo"_s, u"Descrizione"_s}),
              (QStringList{u"2024 9 100.00 Incasso"_s, u"2024 11 22.00 Saldo"_s}));
    // A document nobody paid shows nothing.
    doc().Testa.NumReg = 9;
    // Entry 9 pays a document but is not paid by any. The call returns false and also clears the
    // two rows loaded for entry 7.
    EXPECT_FALSE(doc().CaricaRiferimentiPagamento());
    EXPECT_EQ(doc().RigheEC.topRowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Scadenzario, SORVANE_BOTH_KINDS, KindName());

}  // namespace
