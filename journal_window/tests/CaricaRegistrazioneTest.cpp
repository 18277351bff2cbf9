// Loading a stored journal entry: headless into the entry (rows, VAT rows
// rebuilt, the allocation rows of the five tabs with the linked documents'
// current data), then into the window (header, tabs, toolbar).

#include "common/run/Servizi.h"
#include "journal_window/CaricamentoPN.h"
#include "journal_window/RicercaPN.h"
#include "journal_window/SalvataggioRegistrazione.h"
#include "journal_window/tests/RegistrazioniPNProva.h"
#include "orders/ServiziOrdiniRegistrati.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using namespace Qt::StringLiterals;
using prova::importo;
using prova::RegistrazioniPN;

// The rows are written straight into the tables, so loading is tested without relying on the save;
// only the round-trip test goes through SalvaRegistrazione. The helpers turn bands into text or
// amounts for comparison.
class CaricaRegistrazione : public RegistrazioniPN {
  protected:
    // Entry 15: a purchase invoice with its VAT row, a cost-centre share, a due
    // date, and two financial rows: commitment 7 paid by payment order 3, and an
    // assessment that no longer exists.
    void registrazioneCompleta() {
        fattura(15);
        rigaIVA(15, u"22"_s, "22", "100", "22");
        quotaCdC(15, "100");
        scadenza(15, QDate(2024, 4, 30), "122");
        // Creates the documents that the first financial row below points to; their current data
        // is read when the entry is loaded.
        impegnoEMandato();
        // One stored row carries both links, so loading splits it: the commitment goes to RigheImp
        // and the payment order to RigheMR, each with 100.
        inserisci(u"PrimaNotaFin"_s, {{u"Anno"_s, 2024},
                                      {u"NumReg"_s, 15},
                                      {u"Riga"_s, 1},
                                      {u"CliFor"_s, 1},
                                      {u"AnnoI"_s, 2024},
                                      {u"Impegno"_s, 7},
                                      {u"ProgressivoI"_s, 1},
                                      {u"AnnoM"_s, 2024},
                                      {u"SerieM"_s, 1},
                                      {u"Mandato"_s, 3},
                                      {u"Importo"_s, QVariant(importo("100"))}});
        // Assessment 99 is never inserted, so this row has a link with nothing behind it.
        inserisci(u"PrimaNotaFin"_s, {{u"Anno"_s, 2024},
                                      {u"NumReg"_s, 15},
                                      {u"Riga"_s, 2},
                                      {u"AnnoA"_s, 2024},
                                      {u"Accertamento"_s, 99},
                                      {u"ProgressivoA"_s, 1},
                                      {u"Importo"_s, QVariant(importo("5"))}});
    }
    // Commitment 7 of 1,000 on chapter U 1.1.1 and payment order 3 of series 1.
    void impegnoEMandato() {
        inserisci(u"Impegni"_s, {{u"Anno"_s, 2024},
                                 {u"NumReg"_s, 7},
                                 {u"DataReg"_s, QDate(2024, 1, 2)},
                                 {u"Descrizione"_s, u"Acquisto arredi"_s},
                                 {u"CliFor"_s, 1},
                                 {u"FlResiduo"_s, 0}});
        // The link needs head and row: AnnoI, Impegno and ProgressivoI of the financial row match
        // Anno, NumReg and Progressivo here.
        inserisci(u"ImpegniRighe"_s, {{u"Anno"_s, 2024},
                                      {u"NumReg"_s, 7},
                                      {u"Progressivo"_s, 1},
                                      {u"Tipo"_s, u"U"_s},
                                      {u"Titolo"_s, 1},
                                      {u"Categoria"_s, 1},
                                      {u"Capitolo"_s, 1},
                                      {u"Voce"_s, 0},
                                      {u"DataImp"_s, QDate(2024, 1, 2)},
                                      {u"Impegnato"_s, QVariant(importo("1000"))}});
        // A payment order is identified by year, series and number, matched by AnnoM, SerieM and
        // Mandato. No amount is given here, so the one shown after loading cannot come from this
        // head.
        inserisci(u"Mandati"_s, {{u"Anno"_s, 2024},
                                 {u"Serie"_s, 1},
                                 {u"NumReg"_s, 3},
                                 {u"DataReg"_s, QDate(2024, 3, 5)},
                                 {u"Descrizione"_s, u"Pagamento arredi"_s},
                                 {u"CliFor"_s, 1},
                                 {u"Mastro"_s, 15},
                                 {u"Conto"_s, 1},
                                 {u"Partita"_s, 1}});
    }
    // A band's rows as texts of the given columns (amounts in plain form).
    static QStringList banda(DocumentoPN& d, const char* b, const QStringList& colonne) {
        // Only Importo and Liquidato are read as amounts; the other columns are compared as the
        // text of their value. Another amount column passed in would be compared in whatever form
        // the cell holds it.
        QStringList out;
        for (GridRow r : d.BandaRipartizione(QString::fromLatin1(b)).topRows()) {
            QStringList v;
            for (const QString& k : colonne)
                v << (k == u"Importo" || k == u"Liquidato" ? GridBuffer::amountOf(r.value(k)).toPlain()
                                                           : r.value(k).toString());
            out << v.join(u'|');
        }
        return out;
    }
    // Reads a cell as an Amount, so checks do not depend on how the value is held in the row.
    static Amount quanto(GridRow r, const char* k) {
        return GridBuffer::amountOf(r.value(QString::fromLatin1(k)));
    }
};

TEST_P(CaricaRegistrazione, EntryWithEveryTabHeadless) {
    registrazioneCompleta();
    DocumentoPN& d = doc();
    // Loading reports its result and shows its messages through the prompt, so the prompt's texts
    // are added to a failure.
    ASSERT_EQ(CaricamentoPN::CaricaRegistrazione(d, 2024, 15), CaricamentoPN::Esito::Caricata)
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(d.Testa.NumReg, 15);
    EXPECT_TRUE(d.FlIVA);
    EXPECT_EQ(d.FlagCFRegistro, u"F"_s);
    // Each text is the account, the side and the amount; the order of the rows is checked as well.
    EXPECT_EQ(righe(), (QStringList{u"60.1.1 D %1"_s.arg(importo("100").toPlain()),
                                    u"30.1.1 D %1"_s.arg(importo("22").toPlain()),
                                    u"20.1.1 A %1"_s.arg(importo("122").toPlain())}));
    // The VAT rows come from the rows' codes, the balances from the rows.
    EXPECT_EQ(righeIVA(), QStringList{u"22 %1/%2/%3/%3"_s.arg(importo("100").toPlain(),
                                                              importo("22").toPlain(), Amount().toPlain())});
    // Debits 100 + 22 equal the credit of 122.
    EXPECT_TRUE(d.SaldoPN.isZero());
    EXPECT_TRUE(d.SaldoIVA.isZero());
    EXPECT_EQ(d.Righe.topRows().first().value(u"FlagCF"_s).toString(), QString());
    // Only the supplier's row is marked; the cost row above has an empty flag.
    EXPECT_EQ(d.Righe.topRows().last().value(u"FlagCF"_s).toString(), u"F"_s);

    // No flag is stored with the test data: each one is on because rows for its tab were found.
    EXPECT_TRUE(d.flCdC && d.flScadenze && d.flImpegni && d.flAccertamenti && d.flCassa);
    EXPECT_FALSE(d.flPagamenti);
    ASSERT_EQ(d.RigheCdC.topRows().size(), 1);
    EXPECT_EQ(d.RigheCdC.topRows().first().value(u"CodCdC1"_s).toInt(), 4);
    EXPECT_EQ(quanto(d.RigheCdC.topRows().first(), "Importo"), importo("100"));
    ASSERT_EQ(d.RigheEC.topRows().size(), 1);
    const GridRow ec = d.RigheEC.topRows().first();
    EXPECT_EQ(ec.value(u"DesCliFor"_s).toString(), u"1 - Fornitore Uno"_s);
    EXPECT_EQ(ec.value(u"Partita"_s).toInt(), 15);
    EXPECT_EQ(ec.value(u"DataSca"_s).toDate(), QDate(2024, 4, 30));

    // The commitment with its current residue (1,000 less the 100 liquidated).
    ASSERT_EQ(d.RigheImp.topRows().size(), 1);
    const GridRow imp = d.RigheImp.topRows().first();
    EXPECT_EQ(imp.value(u"NumReg"_s).toString(), u"7"_s);
    EXPECT_EQ(imp.value(u"Descrizione"_s).toString(), u"Acquisto arredi"_s);
    EXPECT_EQ(imp.value(u"CliForImp"_s).toInt(), 1);
    EXPECT_EQ(imp.value(u"DataReg"_s).toDate(), QDate(2024, 1, 2));
    EXPECT_EQ(imp.value(u"Tipo"_s).toString(), u"U"_s);
    EXPECT_EQ(quanto(imp, "Liquidato"), importo("100"));
    // Right after loading the two amounts are equal; LiquidatoOld keeps the stored one apart from
    // Liquidato.
    EXPECT_EQ(quanto(imp, "LiquidatoOld"), importo("100"));
    EXPECT_EQ(quanto(imp, "Disponibile"), importo("900"));
    // The row refers to a commitment that already exists, not to one to be created on saving.
    EXPECT_FALSE(imp.value(u"FlNuovo"_s).toBool());
    // An assessment no longer there: empty description and zero amounts.
    ASSERT_EQ(d.RigheAcc.topRows().size(), 1);
    const GridRow acc = d.RigheAcc.topRows().first();
    EXPECT_EQ(acc.value(u"NumReg"_s).toString(), u"99"_s);
    EXPECT_TRUE(acc.value(u"Descrizione"_s).toString().isEmpty());
    EXPECT_TRUE(quanto(acc, "Disponibile").isZero());
    // The 5 is the amount of the entry's own financial row, so it is known even when the
    // assessment is gone.
    EXPECT_EQ(quanto(acc, "Registrato"), importo("5"));
    // The payment order of the same financial row.
    ASSERT_EQ(d.RigheMR.topRows().size(), 1);
    const GridRow mr = d.RigheMR.topRows().first();
    EXPECT_EQ(mr.value(u"TipoMR"_s).toString(), u"M"_s);
    EXPECT_EQ(mr.value(u"NumReg"_s).toString(), u"3"_s);
    EXPECT_EQ(mr.value(u"Serie"_s).toInt(), 1);
    EXPECT_EQ(mr.value(u"Descrizione"_s).toString(), u"Pagamento arredi"_s);
    EXPECT_EQ(mr.value(u"Mastro"_s).toInt(), 15);
    // The amount comes from the financial row, while description and account come from the payment
    // order's head.
    EXPECT_EQ(quanto(mr, "Importo"), importo("100"));

    // Without due dates in the year the open items are left out.
    Globale::Esercizio().GestEC = false;
    // Loads into the same document on purpose: the bands must be emptied first, or the rows of the
    // first load would show up again.
    ASSERT_EQ(CaricamentoPN::CaricaRegistrazione(d, 2024, 15), CaricamentoPN::Esito::Caricata);
    // The due date is still in its table; the year's setting alone keeps it out.
    EXPECT_FALSE(d.flScadenze);
    EXPECT_TRUE(d.RigheEC.topRows().isEmpty());
    // One row and not two: the second load replaced the first.
    EXPECT_EQ(d.RigheImp.topRows().size(), 1);

    // The next check compares the whole list of prompts, so earlier messages must go.
    prompt_->clear();
    // Entry 16 was never inserted, so this takes the path of a missing entry: one message and no
    // exception.
    EXPECT_EQ(CaricamentoPN::CaricaRegistrazione(d, 2024, 16), CaricamentoPN::Esito::NonCaricata);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Impossibile caricare l'articolo di Prima Nota!"_s});
}

TEST_P(CaricaRegistrazione, WindowShowsTheEntryInConsultation) {
    registrazioneCompleta();
    // Prepares three edge cases in one go: a credit note type, a reference number of 0, and a
    // reason code that does not exist.
    c().exec(u"UPDATE PrimaNotaTesta SET TipProt = 'N', NumRif = '0', Causale = 'ZZ' WHERE NumReg = 15"_s);
    ::frmPN& f = finestra();
    apri(15);
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Consultazione);
    // The unknown reason code only gives a warning; the entry is loaded all the same.
    EXPECT_TRUE(prompt_->texts().contains(u"Attenzione, causale non codificata!"_s))
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(w<QLineEdit>("txtNumReg")->text(), u"15"_s);
    EXPECT_EQ(w<QLineEdit>("txtDescrizione")->text(), u"Fattura fornitore"_s);
    EXPECT_EQ(w<QLineEdit>("txtNumDoc")->text(), u"A/12"_s);
    EXPECT_TRUE(w<QCheckBox>("chkIVA")->isChecked());
    // The option follows the stored type 'N'.
    EXPECT_TRUE(w<QRadioButton>("optIVA_2")->isChecked());  // "Nota di Credito"
    // A stored 0 means no reference and is shown as an empty field, not as "0".
    EXPECT_TRUE(w<QLineEdit>("txtNumRif")->text().isEmpty());
    EXPECT_EQ(f.CliFor(), 1);
    QTabWidget* t = w<QTabWidget>("tabPN");
    EXPECT_EQ(t->currentIndex(), 0);  // the search stays shown
    // The entry has data for every kind of allocation, so no tab is left out.
    for (int i = 0; i <= 7; ++i) EXPECT_TRUE(t->isTabEnabled(i)) << "tab " << i;
    // In consultation the header can be read but not typed in.
    EXPECT_FALSE(w<QWidget>("frmGenerale")->isEnabled());
}

// An entry is locked by either of two marks in its head: printed in the journal book, or
// transferred from elsewhere. One of them is enough.
TEST_P(CaricaRegistrazione, LockedEntriesCannotBeChanged) {
    struct Caso {
        const char* nome;
        // Head columns set on top of the usual ones; empty for the plain entry.
        QVariantMap testa;
        bool modificabile;
    };
    const Caso casi[] = {
        {"plain", {}, true},
        {"printed in the journal book", {{u"FlStampa"_s, 1}}, false},
        {"transferred from the member register", {{u"Travaso"_s, u"Lumo1"_s}}, false},
    };
    // Incremented before use, so the cases are entries 41, 42 and 43 and do not collide in the
    // shared database.
    int numero = 40;
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        testa(++numero, QDate(2024, 5, 2), QString::fromLatin1(k.nome), k.testa);
        finestra();
        apri(numero);
        // Changing and deleting are locked together, while printing stays available for every
        // case.
        for (const char* p : {"Modifica", "Elimina"})
            EXPECT_EQ(pulsante(p)->isEnabled(), k.modificabile) << p;
        EXPECT_TRUE(pulsante("Stampa")->isEnabled());
        // Uses isHidden, which reads the label's own state; isVisible would also be false whenever
        // a parent or its tab is not shown.
        EXPECT_EQ(!w<QLabel>("lblTravaso")->isHidden(), k.testa.contains(u"Travaso"_s));
    }
}

// Goes the whole way round: builds an entry in memory, saves it, finds it with the window's
// search, loads it into a second document and compares the two.
TEST_P(CaricaRegistrazione, ASavedEntryIsFoundAndLoadedAsItWasSaved) {
    // The save has the payment order's total recomputed by the orders.
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<ServiziOrdiniRegistrati>());
    // The bands below refer to commitment 7 and order 3 as existing documents, so these must be
    // stored before the save.
    impegnoEMandato();
    // Cost-centre shares need both settings: the account has to allow them, and the year has to
    // manage them.
    c().exec(u"UPDATE PianoDeiContiEP SET FlMovCdC = 1 WHERE Mastro = 60"_s);
    Globale::Esercizio().GestCdC = true;
    registrazioneIVA("F");
    // The chapter U 1.1.1 given here is the one of commitment 7, so the row and the commitment
    // agree.
    riga(prova::kCosto, "D", "100.00", "22",
         {{u"FlMovFin"_s, true},
          {u"Tipo"_s, u"U"_s},
          {u"Titolo"_s, 1},
          {u"Categoria"_s, 1},
          {u"Capitolo"_s, 1},
          {u"Voce"_s, 0}});
    riga(prova::kFornitore, "A", "122.00");
    ASSERT_TRUE(riuscita()) << prompt_->texts().join(u" | "_s).toStdString();
    claPNTesta& t = doc().Testa;
    t.DataReg = QDate(2024, 3, 1);
    t.Descrizione = u"Fattura arredi"_s;
    t.CliFor = 1;
    t.RegIVA = 2;
    t.FlagCF = u"F"_s;
    t.TipProt = u"F"_s;
    t.NumProt = 8;
    t.DataProt = QDate(2024, 3, 1);
    // Builds a band of one row from named values, placed in the order given by
    // ColonneRipartizione. A column not named gets an invalid QVariant, and a name that is not a
    // column is dropped without notice, so check the spelling when adding one.
    auto imposta = [this](const QString& chiave, const QVariantMap& v) {
        QVariantList riga;
        for (const QString& k : DocumentoPN::ColonneRipartizione(chiave)) riga << v.value(k);
        doc().ImpostaRipartizione(chiave, {riga});
    };
    // Rows alone are not enough: the flags say which allocations the entry has, and they are
    // checked again after loading.
    doc().flCdC = doc().flScadenze = doc().flImpegni = doc().flCassa = true;
    // The share covers the cost row in full: same account, same side, 100.
    imposta(u"RigheCdC"_s, {{u"Mastro"_s, 60},
                            {u"Conto"_s, 1},
                            {u"Partita"_s, 1},
                            {u"CodCdC1"_s, 4},
                            {u"CodCdC2"_s, 0},
                            {u"CodCdC3"_s, 0},
                            {u"Segno"_s, u"D"_s},
                            {u"Importo"_s, QVariant(importo("100"))}});
    // The open item matches the supplier's row, 122 on the credit side.
    imposta(u"RigheEC"_s, {{u"CliFor"_s, 1},
                           {u"Anno"_s, 2024},
                           {u"Partita"_s, 31},
                           {u"DataSca"_s, QDate(2024, 4, 30)},
                           {u"Segno"_s, u"A"_s},
                           {u"Importo"_s, QVariant(importo("122"))}});
    // With FlNuovo false the save links to commitment 7 by its number instead of adding one.
    imposta(u"RigheImp"_s, {{u"Tipo"_s, u"U"_s},
                            {u"Titolo"_s, 1},
                            {u"Categoria"_s, 1},
                            {u"Capitolo"_s, 1},
                            {u"Voce"_s, 0},
                            {u"FlNuovo"_s, false},
                            {u"NumReg"_s, u"7"_s},
                            {u"Progressivo"_s, 1},
                            {u"CliFor"_s, 1},
                            {u"Liquidato"_s, QVariant(importo("100"))}});
    imposta(u"RigheMR"_s, {{u"TipoMR"_s, u"M"_s},
                           {u"FlNuovo"_s, false},
                           {u"NumReg"_s, u"3"_s},
                           {u"Anno"_s, 2024},
                           {u"Serie"_s, 1},
                           {u"CliFor"_s, 1},
                           {u"Importo"_s, QVariant(importo("100"))}});
    const EsitoSalvaRegistrazione e = SalvaRegistrazione(doc());
    // On failure shows both the message returned by the save and those sent to the prompt.
    ASSERT_EQ(e.esito, EsitoPN::Fatto)
        << e.Msg.toStdString() << prompt_->texts().join(u" | "_s).toStdString();

    // Found by its number, as the window's search does.
    CriteriRicercaPN criteri;
    // Uses the number returned by the save, so the test does not depend on how numbers are
    // assigned.
    criteri.NumReg = e.NumReg;
    // The statement depends on the database's dialect, and its values are passed separately as
    // parameters.
    const RicercaPN::Interrogazione q = RicercaPN::Componi(criteri, 2024, c().dialect());
    db::Query trovate = c().query(q.select, q.valori);
    ASSERT_TRUE(trovate.next());
    // Exactly one row: a join in the search that repeated the entry would fail here.
    EXPECT_FALSE(trovate.next());

    // A new document, so nothing left over from the one that was saved can make the comparison
    // pass.
    DocumentoPN caricata;
    ASSERT_EQ(CaricamentoPN::CaricaRegistrazione(caricata, 2024, e.NumReg), CaricamentoPN::Esito::Caricata);
    // Compares cells as plain text; that is enough because the columns chosen below hold no
    // amounts.
    auto righeDi = [](GridBuffer& b, const QStringList& colonne) {
        QStringList out;
        for (GridRow r : b.topRows()) {
            QStringList v;
            for (const QString& k : colonne) v << r.value(k).toString();
            out << v.join(u'|');
        }
        return out;
    };
    const QStringList conti{u"Mastro"_s, u"Conto"_s,    u"Partita"_s, u"Segno"_s,
                            u"CodIVA"_s, u"FlMovFin"_s, u"Tipo"_s,    u"Capitolo"_s};
    EXPECT_EQ(righeDi(caricata.Righe, conti), righeDi(doc().Righe, conti));
    const QStringList iva{u"CodIVA"_s};
    EXPECT_EQ(righeDi(caricata.RigheIVA, iva), righeDi(doc().RigheIVA, iva));
    EXPECT_EQ(caricata.Testa.TotIVA, doc().Testa.TotIVA);
    // Taxable 100 plus tax 22.
    EXPECT_EQ(caricata.Testa.TotDoc, importo("122"));
    const struct {
        const char* banda;
        QStringList colonne;
    } bande[] = {
        {"RigheCdC", {u"Mastro"_s, u"CodCdC1"_s, u"Segno"_s, u"Importo"_s}},
        {"RigheEC", {u"CliFor"_s, u"Partita"_s, u"DataSca"_s, u"Segno"_s, u"Importo"_s}},
        {"RigheImp", {u"NumReg"_s, u"Progressivo"_s, u"Liquidato"_s}},
        // An existing order's amount is the engine's to set from the order's rows.
        {"RigheMR", {u"TipoMR"_s, u"NumReg"_s, u"Serie"_s, u"Anno"_s}},
    };
    for (const auto& b : bande) {
        SCOPED_TRACE(b.banda);
        EXPECT_EQ(banda(caricata, b.banda, b.colonne), banda(doc(), b.banda, b.colonne));
        // Two empty bands would also be equal, so the row must be shown to be there.
        EXPECT_EQ(banda(caricata, b.banda, b.colonne).size(), 1);
    }
    EXPECT_TRUE(caricata.flCdC && caricata.flScadenze && caricata.flImpegni && caricata.flCassa);
}

// In a paid document the open items band lists the entries that pay it, instead of its due dates.
TEST_P(CaricaRegistrazione, APaidDocumentShowsTheEntriesThatPayIt) {
    documentoPagato();
    // Turns on the payment order print before the window is created. Entry 21, opened later with
    // the same setting, still has no button, so the setting alone does not show it.
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('StampaOrdinePagamento', '1')"_s);
    ::frmPN& f = finestra();
    apri(20);
    ASSERT_EQ(f.modo(), ::frmPN::Modo::Consultazione);
    const QVector<GridRow> righe = f.documento().RigheEC.topRows();
    ASSERT_EQ(righe.size(), 1);
    // Entry 21 pays 50 of document 20; the row carries the paying entry's number, not that of the
    // document.
    EXPECT_EQ(righe.first().value(u"NumReg"_s).toInt(), 21);
    EXPECT_EQ(quanto(righe.first(), "Importo"), importo("50"));
    EXPECT_TRUE(w<QTabWidget>("tabPN")->isTabEnabled(4));
    EXPECT_TRUE(pulsante("OrdPag")->isVisible());
    // An unpaid document has neither.
    apri(21);
    // The same window is used again: tab and button shown for entry 20 must be withdrawn when
    // another entry is opened.
    EXPECT_FALSE(w<QTabWidget>("tabPN")->isTabEnabled(4));
    EXPECT_FALSE(pulsante("OrdPag")->isVisible());
}

// Loading and searching are repeated on both kinds of database, as their SQL and stored value
// types may differ.
INSTANTIATE_TEST_SUITE_P(Kinds, CaricaRegistrazione, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
