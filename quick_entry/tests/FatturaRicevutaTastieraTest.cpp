// A received e-invoice posted through the quick entry of a body whose VAT
// purchases account is not set yet: the invoice's rows are read into the detail,
// the VAT row is given its account at the keyboard (its cell's search), the rows
// are confirmed with the detail's "Conferma" and "Salva" writes the entry.

#include "quick_entry/tests/PNFattProva.h"

#include "common/run/Ricerche.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/testing/InputUtente.h"
#include "common/testing/ServiziDiProva.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "common/widgets/ucoToolbar.h"
#include "einvoice/claFPA.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>

namespace {

using namespace Qt::StringLiterals;

class FatturaRicevutaTastiera : public prova::PNFatt {
  protected:
    void SetUp() override {
        prova::PNFatt::SetUp();
        if (IsSkipped()) return;
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, Indetraibile) VALUES "
            u"('22', 'Ordinaria', 'N', 220000, 0)"_s);
        // The VAT chapter and its account exist, but the body's settings do not name them.
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin, FlIva) "
            u"VALUES "
            u"(31, 1, 1, 'IVA su acquisti', 'A', 1, 1)"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura, "
            u"Mastro, Conto, Partita) VALUES ('U', 7, 1, 1, 0, 'IVA su acquisti', 'C', NULL, NULL, NULL)"_s);
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo) VALUES "
            u"(2024, 'U', 7, 1, 1, 0, 1000000000)"_s);
        c().exec(u"UPDATE PianoDeiContiEP SET FlMovFin = 1 WHERE Mastro = 60"_s);
        c().exec(u"UPDATE PianoDeiContiF SET Mastro = 60, Conto = 1, Partita = 1 WHERE Capitolo = 3"_s);
        c().exec(
            u"INSERT INTO TabCausali (Codice, Descrizione, FlMovComp, FlMovRes, FlMandato, FlReversale, "
            u"FlMovCassa) VALUES ('FA', 'Fattura di acquisto', 1, 0, 0, 0, 0)"_s);
        servizi_->scelta = [](claFPA& f, const ImpostazioniFatturaRicevuta&) {
            f.IDFatturaPA = u"IT01234567897_00001"_s;
            f.Mittente_IN_CliFor = 1;
            claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
            d.TipoDocumento = u"TD01"_s;
            d.NumeroDocumento = u"F7"_s;
            d.DataDocumento = QDate(2024, 3, 1);
            claFPADettaglio& l = d.Dettagli.Item(d.Dettagli.AddNew());
            l.PrezzoTotale = Amount::fromUnits(100);
            l.TotaleCalcolato = Amount::fromUnits(122);
            l.AliquotaIVA = Amount::fromUnits(22);
            l.IN_TipoImpAcc = u"I"_s;
            l.IN_flNuovo = true;
            l.IN_Conto = u"U 1.2.3.0"_s;
            l.IN_CodIva = u"22"_s;
            claFPADettaglioIVA& v = d.DettagliIVA.Item(d.DettagliIVA.AddNew());
            v.ImponibileImporto = Amount::fromUnits(100);
            v.Imposta = Amount::fromUnits(22);
            v.Esigibilita = u"I"_s;
            ScelteFatturaRicevuta s;
            s.flConferma = true;
            s.Causale = u"FA"_s;
            s.DataReg = QDate(2024, 3, 12);
            s.FlIva = true;
            s.Descrizione = u"Fattura F7"_s;
            s.IvaReg = 2;
            return std::optional<ScelteFatturaRicevuta>(s);
        };
        servizi_->cerca = [](claFPA& f) {
            f.FatturaPA_Passiva.NomeFile = u"/tmp/IT01234567897_00001.xml"_s;
            return true;
        };
        servizi_->salva = [](claFPA&) { return true; };
        parametro(u"FatturaPA"_s, u"1"_s);
    }
    void TearDown() override {
        Seams::pickers().add(Conti::Ricerche,
                             [](const QVariantMap&) { return std::optional<QVariantMap>(); });
        prova::PNFatt::TearDown();
    }
    Grid* griglia() { return w<Grid>("dbgImpAcc"); }
    // A toolbar's button (the window's, or the detail's own bar), clicked.
    static void clicca(const char* chiave, QWidget* barra) {
        QToolBar* tb = qobject_cast<QToolBar*>(barra);
        if (!tb) tb = barra->findChild<QToolBar*>();
        QAction* a = Globale::Pulsante(tb, QString::fromLatin1(chiave));
        ASSERT_NE(a, nullptr) << chiave;
        utente::clicca(tb->widgetForAction(a));
    }
    // A click on a cell of a row of the detail, by its column's key.
    void cliccaCella(const GridRow& r, const QString& chiave) {
        QTreeView* v = griglia()->view();
        const QModelIndex i = r.index(chiave);
        ASSERT_TRUE(i.isValid()) << chiave.toStdString();
        v->scrollTo(i);
        // On the line of the row that shows the column.
        const QRect q = v->visualRect(i);
        const int linee = std::max(1, i.data(GridModel::LinesRole).toInt());
        const int linea = r.buffer()->lineOfColumn(r.band(), r.buffer()->colIndex(r.band(), chiave));
        utente::clicca(v->viewport(),
                       QPoint(q.center().x(), q.top() + (2 * linea - 1) * q.height() / (2 * linee)));
    }

    std::shared_ptr<testing_servizi::FatturaElettronica> servizi_ =
        std::make_shared<testing_servizi::FatturaElettronica>();
    Servizi::InUso<ServiziFatturaElettronica> uso_{servizi_};
};

// The VAT row comes in without an account, saying where the body's account is
// set, and "Salva" names it; given its financial account (F9 on its cell) but
// not yet its economic one, "Conferma" leaves it in editing and "Salva" names
// it with what it lacks and how to confirm it; given the economic account too
// and confirmed, the entry is saved with both new commitments.
TEST_P(FatturaRicevutaTastiera, TheVatRowTakesItsAccountAndTheConfirmedRowsAreSaved) {
    Seams::pickers().add(Conti::Ricerche, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        if (a.value(u"HelpTipo"_s).toString() == u"PdcEP")
            return QVariantMap{{u"Mastro"_s, 31},   {u"Conto"_s, 1},
                               {u"Partita"_s, 1},   {u"FlMovFin"_s, true},
                               {u"Flag"_s, u"A"_s}, {u"DescrizioneExt"_s, u"31.1.1 - IVA su acquisti"_s}};
        if (a.value(u"HelpTipo"_s).toString() != u"PdcF") return std::nullopt;
        return QVariantMap{{u"Tipo"_s, u"U"_s},
                           {u"Titolo"_s, 7},
                           {u"Categoria"_s, 1},
                           {u"Capitolo"_s, 1},
                           {u"Voce"_s, 0},
                           {u"Natura"_s, u"C"_s},
                           {u"DescrizioneExt"_s, u"U 7.1.1 - IVA su acquisti"_s}};
    });
    finestra();
    f_->resize(1366, 768);
    f_->show();
    QApplication::setActiveWindow(f_.get());
    QToolBar* barra = f_->findChild<QToolBar*>(u"Toolbar"_s);
    clicca("FatturaPA", barra);
    ASSERT_EQ(f_->modo(), ::frmPNFatt::Modo::Inserimento) << prompt_->texts().join(u'|').toStdString();
    ASSERT_EQ(f_->documento().ImpAcc.topRowCount(), 2);
    GridRow iva = f_->documento().ImpAcc.topRow(1);
    EXPECT_EQ(GridBuffer::amountOf(iva.value(u"ImpegnatoAccertato"_s)), Amount::fromUnits(22));
    const QString dove =
        u"(si impostano in Tabelle, Anagrafica Ente, scheda \"Dati Generali\", riquadro "
        u"\"Gestione IVA\": \"Conto Patrimoniale IVA acquisti\" e \"Conto Finanziario IVA "
        u"acquisti\")"_s;
    EXPECT_EQ(iva.value(u"Errori"_s).toString(),
              u"conto finanziario non selezionato \r\n"_s + dove + u"\r\n"_s);

    // The header of the purchases register, as the user fills it.
    (void)Globale::SelezionaCombo(w<ComboColonne>("cmbIvaReg"), u"Codice"_s, 2);
    w<QLineEdit>("txtNumProt")->setText(u"1"_s);
    w<QLineEdit>("txtAnnoRif")->setText(u"2024"_s);

    // "Salva" names the VAT row and what it lacks.
    prompt_->clear();
    clicca("Salva", barra);
    EXPECT_EQ(f_->modo(), ::frmPNFatt::Modo::Inserimento);
    EXPECT_TRUE(prompt_->last().contains(u"di 22,00):\r\nconto finanziario non selezionato \r\n"_s + dove))
        << prompt_->last().toStdString();

    // The financial account with F9 on its cell; the chapter brings no economic
    // account, so "Conferma" leaves the row in editing with what it lacks.
    cliccaCella(iva, u"DesPdcF"_s);
    utente::premi(Qt::Key_F9);
    EXPECT_EQ(iva.value(u"Capitolo"_s).toInt(), 1) << prompt_->texts().join(u'|').toStdString();
    clicca("Conferma", w<ucoToolbar>("ucoToolbarImpAcc"));
    EXPECT_TRUE(iva.hasChanges());
    prompt_->clear();
    clicca("Salva", barra);
    EXPECT_EQ(f_->modo(), ::frmPNFatt::Modo::Inserimento);
    const QString rifiuto = prompt_->last();
    EXPECT_TRUE(rifiuto.contains(u"impegni/accertamenti non confermati\r\n- riga (Impegno"_s))
        << rifiuto.toStdString();
    EXPECT_TRUE(rifiuto.contains(u"di 22,00): conto economico/patrimoniale non selezionato\r\n"_s))
        << rifiuto.toStdString();
    EXPECT_TRUE(rifiuto.contains(u"(una riga si conferma con \"Conferma\" sulla barra del dettaglio"_s))
        << rifiuto.toStdString();

    // The economic account likewise, then "Conferma" and "Salva".
    cliccaCella(iva, u"DesPdcEP"_s);
    utente::premi(Qt::Key_F9);
    EXPECT_EQ(iva.value(u"Partita"_s).toInt(), 1) << prompt_->texts().join(u'|').toStdString();
    prompt_->answer(Answer::No);  // not into the invoice register
    clicca("Conferma", w<ucoToolbar>("ucoToolbarImpAcc"));
    EXPECT_FALSE(iva.hasChanges()) << DocumentoPNFatt::ErroriRiga(iva).toStdString() << " | "
                                   << prompt_->texts().join(u'|').toStdString();
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    clicca("Salva", barra);
    ASSERT_EQ(f_->modo(), ::frmPNFatt::Modo::Salvato) << prompt_->texts().join(u'|').toStdString();
    const int numReg = int(c().scalarInt(u"SELECT MAX(NumReg) FROM PrimaNotaTesta"_s));
    db::Query q = c().query(
        u"SELECT r.Capitolo, r.Titolo, f.Importo FROM PrimaNotaFin f JOIN ImpegniRighe r ON r.Anno = "
        u"f.AnnoI AND r.NumReg = f.Impegno AND r.Progressivo = f.ProgressivoI WHERE f.NumReg = ? ORDER BY "
        u"r.Titolo"_s,
        {numReg});
    QStringList visti;
    while (q.next()) visti << u"%1.%2 %3"_s.arg(q.integer(1)).arg(q.integer(0)).arg(q.amount(2).toString());
    EXPECT_EQ(visti, (QStringList{u"1.3 100"_s, u"7.1 22"_s}));
}

INSTANTIATE_TEST_SUITE_P(Tipi, FatturaRicevutaTastiera, SORVANE_BOTH_KINDS, KindName());

}  // namespace
