/*
 * Seeds the database of each test with registers, parties and one causal, then offers helpers that
 * insert the records of an entry as plain SQL, so the window is checked on data it did not write
 * itself. The records of an entry belong together by Anno and NumReg, and the helpers that add
 * details to a header assume 2024. A test inserts its records first, builds the window with
 * finestra(), and only then uses the lookups by name, the search grid helpers and apri(), which
 * all work on that window.
 */
#pragma once
// Stored journal entries of 2024 over the small chart of PNProva, written
// straight into the journal tables, and the journal entry window over them:
// two VAT registers (1 sales, 2 purchases), two parties (1 with a valid fiscal
// code, 2 without), causal "FA", and the search grid read row by row.

#include "common/testing/AppDiProva.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "journal_window/frmPN.h"
#include "journal_window/tests/PNProva.h"

#include <QAction>
#include <QToolBar>
#include <memory>
#include <optional>

namespace prova {

using namespace Qt::StringLiterals;

class RegistrazioniPN : public PNProva {
  protected:
    void SetUp() override {
        PNProva::SetUp();
        // A skip in the base SetUp() returns only from that function, so it has to be tested again
        // here before ente_ is used.
        if (IsSkipped()) return;
        // Qt needs an application object before the first widget is constructed, so this comes
        // before any finestra().
        testing_app::assicuraApplicazione();
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Vendite', 'C'), "
            u"(2, 'Acquisti', 'F')"_s);
        // Party 1 sits on account 20.1.1, the one fattura() credits, and party 2 on 10.1.1.
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Mastro, Conto, Partita) VALUES "
            u"(1, 'Fornitore Uno', 'RSSMRA80A01H501U', 20, 1, 1), (2, 'Cliente Due', NULL, 10, 1, 1)"_s);
        c().exec(u"INSERT INTO TabCausali (Codice, Descrizione) VALUES ('FA', 'Fattura acquisto')"_s);
        // Set before any window exists, so a window sees it from its construction on.
        Globale::Esercizio().GestEC = true;
    }
    void TearDown() override {
        // The window goes first, while the base fixture's environment still stands. Left to the
        // member's own destruction, it would outlive PNProva::TearDown().
        f_.reset();
        PNProva::TearDown();
    }
    db::Connection& c() { return ente_->c(); }

    // A row of a table from its values by column.
    void inserisci(const QString& tabella, const QVariantMap& valori) {
        // One placeholder for each column. QMap gives keys() and values() both in ascending key
        // order, so the nth value meets the nth column: {Riga: 1, Anno: 2024} becomes (Anno, Riga)
        // VALUES (?, ?) with 2024 and 1 bound.
        QStringList segni;
        for (qsizetype i = 0; i < valori.size(); ++i) segni << u"?"_s;
        c().exec(u"INSERT INTO "_s + tabella + u" ("_s + valori.keys().join(u", "_s) + u") VALUES ("_s +
                     segni.join(u", "_s) + u")"_s,
                 valori.values());
    }
    // An entry header; altro adds or replaces columns.
    void testa(int numReg, QDate data, const QString& descrizione, const QVariantMap& altro = {},
               int anno = 2024) {
        QVariantMap v{
            {u"Anno"_s, anno},  {u"NumReg"_s, numReg}, {u"DataReg"_s, data}, {u"Descrizione"_s, descrizione},
            {u"FlStampa"_s, 0}, {u"FlRegFat"_s, 0},    {u"NumOrdPag"_s, 0}};
        // Applied last and by key, so a caller can replace even a default such as FlStampa without
        // naming a column twice in the INSERT.
        for (auto it = altro.begin(); it != altro.end(); ++it) v[it.key()] = it.value();
        inserisci(u"PrimaNotaTesta"_s, v);
    }
    // An entry's VAT row: code, rate, taxable and tax; no split payment, all deductible.
    void rigaIVA(int numReg, const QString& codice, const char* aliquota, const char* imponibile,
                 const char* imposta) {
        // The year is fixed, so a header written by testa() with another anno gets no VAT row from
        // here.
        inserisci(u"PrimaNotaIVA"_s, {{u"Anno"_s, 2024},
                                      {u"NumReg"_s, numReg},
                                      {u"CodIVA"_s, codice},
                                      {u"Aliquota"_s, QVariant(importo(aliquota))},
                                      {u"Imponibile"_s, QVariant(importo(imponibile))},
                                      {u"Imposta"_s, QVariant(importo(imposta))},
                                      {u"ImpostaSP"_s, QVariant(Amount())},
                                      {u"Indetraibile"_s, QVariant(Amount())}});
    }
    // The share of an entry's row 60.1.1 on cost centre 4.
    void quotaCdC(int numReg, const char* imp) {
        // Riga 1 on 60.1.1 in debit is the cost row that fattura() writes: after fattura(5),
        // quotaCdC(5, "100") puts the whole cost on the centre.
        inserisci(u"PrimaNotaCdC"_s, {{u"Anno"_s, 2024},
                                      {u"NumReg"_s, numReg},
                                      {u"Riga"_s, 1},
                                      {u"Mastro"_s, 60},
                                      {u"Conto"_s, 1},
                                      {u"Partita"_s, 1},
                                      {u"CodCdC1"_s, 4},
                                      {u"CodCdC2"_s, 0},
                                      {u"CodCdC3"_s, 0},
                                      {u"Segno"_s, u"D"_s},
                                      {u"Importo"_s, QVariant(importo(imp))}});
    }
    // An entry's due date owed to party 1 on item 15, open.
    void scadenza(int numReg, QDate data, const char* imp) {
        inserisci(u"PrimaNotaScad"_s, {{u"Anno"_s, 2024},
                                       {u"NumReg"_s, numReg},
                                       {u"CliFor"_s, 1},
                                       {u"Partita"_s, 15},
                                       {u"DataSca"_s, data},
                                       {u"Segno"_s, u"A"_s},
                                       {u"Importo"_s, QVariant(importo(imp))},
                                       {u"FlChiuso"_s, 0},
                                       {u"CodChiuso"_s, 0}});
    }
    // Entry 20, a document of party 1 with 50.00 paid, and entry 21 that pays it.
    void documentoPagato() {
        testa(20, QDate(2024, 4, 1), u"Fattura pagata"_s, {{u"TotPag"_s, QVariant(importo("50"))}});
        testa(21, QDate(2024, 4, 2), u"Pagamento fattura"_s);
        // Anno and NumReg are those of the paying entry, AnnoPN and NumRegPN those of the document
        // paid. The Importo of 50 has to agree with the TotPag of entry 20. The party is named
        // only here, not in either header.
        inserisci(u"PrimaNotaRigheRif"_s, {{u"Anno"_s, 2024},
                                           {u"NumReg"_s, 21},
                                           {u"Riga"_s, 1},
                                           {u"CliFor"_s, 1},
                                           {u"AnnoPN"_s, 2024},
                                           {u"NumRegPN"_s, 20},
                                           {u"Importo"_s, QVariant(importo("50"))}});
    }
    // Writes one accounting row numbered n by the caller. No recalculation runs on it, so the
    // caller has to supply rows that balance, and altro can replace any default, such as FlMovFin.
    void rigaPN(int numReg, int n, ContoProva k, const char* segno, const char* imp,
                const QVariantMap& altro = {}) {
        QVariantMap v{{u"Anno"_s, 2024},
                      {u"NumReg"_s, numReg},
                      {u"Riga"_s, n},
                      {u"Mastro"_s, k.m},
                      {u"Conto"_s, k.c},
                      {u"Partita"_s, k.p},
                      {u"Segno"_s, QString::fromLatin1(segno)},
                      {u"Importo"_s, QVariant(importo(imp))},
                      {u"FlMovFin"_s, 0},
                      {u"FlVarRes"_s, 0}};
        for (auto it = altro.begin(); it != altro.end(); ++it) v[it.key()] = it.value();
        inserisci(u"PrimaNotaRighe"_s, v);
    }
    // A purchase invoice: cost 100 with code 22, its VAT 22, the supplier 122.
    void fattura(int numReg, const QVariantMap& altro = {}) {
        QVariantMap t{{u"RegIVA"_s, 2},
                      {u"FlagCF"_s, u"F"_s},
                      {u"TipProt"_s, u"F"_s},
                      {u"NumProt"_s, 7},
                      {u"DataProt"_s, QDate(2024, 3, 1)},
                      {u"CliFor"_s, 1},
                      {u"Causale"_s, u"FA"_s},
                      {u"NumDoc"_s, u"A/12"_s}};
        // Replaces header columns only; the three rows below stay at 100, 22 and 122 whatever
        // altro holds.
        for (auto it = altro.begin(); it != altro.end(); ++it) t[it.key()] = it.value();
        testa(numReg, QDate(2024, 3, 1), u"Fattura fornitore"_s, t);
        // Debits 100 + 22 equal the credit of 122. Nothing is written to PrimaNotaIVA or
        // PrimaNotaScad: a test that needs those rows adds them with rigaIVA() and scadenza().
        rigaPN(numReg, 1, kCosto, "D", "100", {{u"CodIVA"_s, u"22"_s}});
        rigaPN(numReg, 2, kIvaAcquisti, "D", "22");
        rigaPN(numReg, 3, kFornitore, "A", "122", {{u"CliFor"_s, 1}});
    }

    ::frmPN& finestra(std::optional<claAutorizzazione> diritti = claAutorizzazione()) {
        // On a second call the new window is constructed before the old one is destroyed, and
        // references to the old one are then no longer valid.
        f_ = std::make_unique<::frmPN>(nullptr, diritti);
        // f_ owns the window. If closing it also deleted it, f_ would delete it a second time.
        f_->setAttribute(Qt::WA_DeleteOnClose, false);
        return *f_;
    }
    template <class T = QWidget>
    T* w(const char* nome) {
        // An unknown name and a control of another type both give null here. The failure is
        // recorded but does not stop the test, so the caller still receives the null pointer.
        T* t = qobject_cast<T*>(f_->controllo(QString::fromLatin1(nome)));
        EXPECT_NE(t, nullptr) << nome;
        return t;
    }
    QAction* pulsante(const char* k) {
        return Globale::Pulsante(f_->findChild<QToolBar*>(u"Toolbar"_s), QString::fromLatin1(k));
    }
    Grid* ricerca() { return w<Grid>("dbgRicerca"); }
    // The numbers of the search grid's rows, in their order.
    QList<int> numeri() {
        QList<int> out;
        GridModel& m = ricerca()->model();
        for (int i = 0; i < m.topRowCount(); ++i) out << m.topRow(i).value(u"NumReg"_s).toInt();
        return out;
    }
    GridRow rigaRicerca(int numReg) {
        GridModel& m = ricerca()->model();
        for (int i = 0; i < m.topRowCount(); ++i)
            if (m.topRow(i).value(u"NumReg"_s).toInt() == numReg) return m.topRow(i);
        // ADD_FAILURE() can be used in a function that returns a value, unlike the fatal FAIL().
        // The test goes on with an empty row.
        ADD_FAILURE() << "no search row " << numReg;
        return {};
    }
    // Searches the number, makes its row active and loads it, as a double click does.
    void apri(int numReg) {
        f_->Apri(numReg);
        // CaricaRegistrazione() takes no number, so the active row has to be set before it, and
        // the search has to come first to put that row in the grid.
        ricerca()->setActiveCell(rigaRicerca(numReg));
        f_->CaricaRegistrazione();
    }

    // Null until finestra() is called.
    std::unique_ptr<::frmPN> f_;
};

}  // namespace prova
