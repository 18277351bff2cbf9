// The pickers of the entry rows: account, party, financial account, commitment
// account and VAT code, each writing its choice into the row with what follows
// from it; and the budget pop-up beside the window.

#include "body/claEsercizio.h"
#include "body/frmTabIvaCod.h"
#include "budget/frmPrevImpAcc.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "journal_window/CelleRipartizione.h"
#include "journal_window/DocumentoPN.h"
#include "journal_window/frmDettaglio.h"
#include "shell/claAbilitazioni.h"
#include "ui_frmDettaglio.h"

using namespace Qt::StringLiterals;

namespace {

// A missing key and a blank value both give an empty string, so the callers can test isEmpty for
// "the picker returned no such value".
QString testoScelta(const QVariantMap& m, const QString& k) {
    return m.value(k).toString().trimmed();
}

// The row as it was before a picker, put back when the picker fails half way.
class CopiaRiga {
  public:
    // Takes the values at once, in the order of chiavi(); ripristina writes them back by the same
    // index. r_ is a copy of the row handle, which still addresses the same grid row.
    explicit CopiaRiga(GridRow r) : r_(r) {
        for (const QString& k : chiavi()) valori_ << r.value(k);
    }
    void ripristina() {
        const QStringList& k = chiavi();
        for (qsizetype i = 0; i < k.size(); ++i) r_.setValue(k[i], valori_[i]);
    }

  private:
    // A column that a picker changes has to be in this list, or a failed look-up leaves its new
    // value in the row. The list is built once, so both loops see the same order.
    static const QStringList& chiavi() {
        static const QStringList k =
            DocumentoPN::ColonneRighe() +
            QStringList{u"DesPdcEP"_s, u"DesPdcF"_s, u"DesCliFor"_s, u"DesImpCoGe"_s};
        return k;
    }
    GridRow r_;
    QVariantList valori_;
};

// The picker's result and the row use the same five names, so the financial account is copied key
// by key.
const QStringList kFinanziario = {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s};

}  // namespace

// Settles the search text first, then sends the request to the picker of the column. The column
// name is compared without regard to case; an unknown one returns without touching the row or the
// focus.
void frmDettaglio::ApriRicercaDettaglio(GridRow riga, const QString& colonna) {
    if (!riga.isValid()) return;
    const QString k = colonna.toLower();
    // What is typed in a description cell is only the search text: the editor is
    // closed without storing it, and the picker gets it.
    Grid& g = *ui_->dbgRighe;
    if (g.isEditing() && g.activeRow() == riga &&
        g.activeColumn().compare(colonna, Qt::CaseInsensitive) == 0) {
        // Read before discardEditor, which drops the text.
        const QString digitato = g.editorText();
        g.discardEditor();
        // Text typed in a cell that is not a description, such as codiva, is dropped with the
        // editor and does not become a search text.
        if (k.startsWith(u"des")) testoDigitato_ = digitato.trimmed();
    }
    // Text confirmed in the cell a moment ago (Enter, or the click on the button
    // that closed the editor) is the search text.
    if (testoDigitato_.isEmpty() && colonnaInAttesa_.compare(colonna, Qt::CaseInsensitive) == 0)
        testoDigitato_ = digitatoInAttesa_;
    // Consumed here whichever column is opened, so the waiting text cannot be used again for a
    // later picker.
    digitatoInAttesa_.clear();
    colonnaInAttesa_.clear();
    // Empties testoDigitato_ on each way out, the early return for an unknown column included.
    // Left filled, the text would become the search text of the next picker.
    struct Azzera {
        QString& t;
        ~Azzera() { t.clear(); }
    } azzera{testoDigitato_};
    CopiaRiga copia(riga);
    try {
        if (k == u"despdcep")
            ricercaContoEP(riga);
        else if (k == u"desclifor")
            ricercaCliFor(riga);
        else if (k == u"despdcf")
            ricercaPdcF(riga);
        else if (k == u"desimpcoge")
            ricercaImpCoGe(riga);
        else if (k == u"codiva")
            ricercaCodIVA(riga);
        else
            return;
    } catch (const std::exception& e) {
        // A look-up that fails leaves the row as it was.
        copia.ripristina();
        Errori::Confine(e, u"ApriRicercaDettaglio"_s);
    }
    ui_->dbgRighe->setFocus();
}

// The search text: what was typed in the description while its code is empty.
void frmDettaglio::testoRicerca(QVariantMap& argomenti, const GridRow& r, const QString& codice,
                                const QString& cella) const {
    const QString t = testoDigitato_.isEmpty() ? CellePN::testo(r, cella) : testoDigitato_;
    // With Partita 0 and "banca" typed, the picker gets Ricerca = "banca". With Partita 12 the
    // cell's text describes the account already chosen, so the picker opens without a search text.
    if (CellePN::intero(r, codice) == 0 && !t.isEmpty()) argomenti[u"Ricerca"_s] = t;
}

// Writes the account first, then what depends on it: financial account, sign, party, commitment
// mark and activity. Each refusal comes before the first setValue, so a cancelled choice leaves
// the row untouched.
void frmDettaglio::ricercaContoEP(GridRow& r) {
    QVariantMap a{{u"HelpTipo"_s, u"PdcEP"_s}};
    testoRicerca(a, r, u"Partita"_s, u"DesPdcEP"_s);
    const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
    if (!s || testoScelta(*s, u"Flag"_s).isEmpty()) return;
    const QString flagCF = testoScelta(*s, u"FlagCF"_s), flag = testoScelta(*s, u"Flag"_s);
    const QString flagCFRiga = CellePN::testo(r, u"FlagCF"_s);

    // The party row of the VAT registration changes its kind only when confirmed.
    if (doc_.FlIVA && CellePN::intero(r, u"CliForIVA"_s) > 0 && flagCF != flagCFRiga) {
        // The message names the kind the row has now, not the kind of the account just picked.
        const QString tipo = flagCFRiga == u"C" ? u"Clienti"_s : u"Fornitori"_s;
        if (Seams::prompt().message(
                u"Attenzione, il conto selezionato non è un conto "_s + tipo + u". Confermi?"_s,
                Buttons::YesNo, Icon::Warning) != Answer::Yes)
            return;
    }

    const int mastro = s->value(u"Mastro"_s).toInt(), conto = s->value(u"Conto"_s).toInt(),
              partita = s->value(u"Partita"_s).toInt();
    // Mastro 4, Conto 1, Partita 12 and description "Cassa" give "4.1.12 - Cassa".
    r.setValue(u"DesPdcEP"_s,
               u"%1.%2.%3 - "_s.arg(mastro).arg(conto).arg(partita) + s->value(u"Descrizione"_s).toString());
    r.setValue(u"Mastro"_s, mastro);
    r.setValue(u"Conto"_s, conto);
    r.setValue(u"Partita"_s, partita);
    r.setValue(u"FlagCF"_s, flagCF);
    r.setValue(u"Flag"_s, flag);

    // The row gets the document's answer, not the account's raw flag, and ricercaPdcF later opens
    // only on a row where this value is true.
    const bool movFin = doc_.MovimentoFinanziario(s->value(u"FlMovFin"_s).toBool());
    r.setValue(u"FlMovFin"_s, movFin);
    if (movFin && doc_.FlVarRes) r.setValue(u"FlVarRes"_s, true);

    // The account's own financial account, or none.
    r.setValue(u"DesPdcF"_s, QString());
    const bool conFinanziario = !testoScelta(*s, u"Tipo"_s).isEmpty();
    // Without a Tipo in the choice all five codes become null, so the financial account of the
    // previous choice does not stay on the row.
    for (const QString& k : kFinanziario) r.setValue(k, conFinanziario ? s->value(k) : QVariant());

    // Flag R sets the sign to A and flag C sets it to D; with another flag the row keeps the sign
    // it had.
    if (flag == u"R")
        r.setValue(u"Segno"_s, u"A"_s);
    else if (flag == u"C")
        r.setValue(u"Segno"_s, u"D"_s);

    if (flagCF.isEmpty()) {
        r.setValue(u"DesCliFor"_s, QString());
        r.setValue(u"CliFor"_s, QVariant());
    } else if (!Globale::Run().FlCoGe) {
        r.setValue(u"CodIVA"_s, QVariant());
    }

    if (s->value(u"FlOrdine"_s).toBool() && Globale::Abilitazioni().ImpegniCoGe()) {
        // The column is shown for the whole grid, while the mark enables this row alone:
        // ricercaImpCoGe refuses a row without it.
        doc_.Righe.setColumnHidden(0, u"DesImpCoGe"_s, false);
        r.setMark(u"DesImpCoGe"_s, DocumentoPN::kMarcaImpCoGe, true);
    }

    if (Globale::Esercizio().GestSep) {
        if (flag == u"C" || flag == u"R") {
            // 0 means that there is no default activity; the row then keeps its CodSep.
            const int attivita = Globale::AttivitaDefault(doc_.Righe.valueList(u"TabSep"_s));
            if (attivita != 0) r.setValue(u"CodSep"_s, attivita);
        } else {
            r.setValue(u"CodSep"_s, QVariant());
        }
    }
    dbgRighe_InitializeRow(r, true);

    if (Globale::Abilitazioni().ControllaPreventivoEconomico() && (flag == u"C" || flag == u"R")) {
        // A pop-up already loaded is hidden before mostraPreventivo fills it with the new account.
        // Caricata can return null, and then there is nothing to hide.
        if (frmPrevImpAcc* p = frmPrevImpAcc::Caricata()) p->hide();
        mostraPreventivo(r, false);
    }
}

void frmDettaglio::ricercaCliFor(GridRow& r) {
    // Only on a row without an account or on a customers' or suppliers' account.
    const bool senzaConto = CellePN::testo(r, u"DesPdcEP"_s).isEmpty();
    if (!senzaConto && CellePN::testo(r, u"FlagCF"_s).isEmpty()) return;
    QVariantMap a{{u"HelpTipo"_s, u"Help"_s}};
    testoRicerca(a, r, u"CliFor"_s, u"DesCliFor"_s);
    const std::optional<QVariantMap> s = Anagrafiche::ScegliCliFor(a);
    if (!s || s->value(u"Codice"_s).toInt() == 0) return;
    r.setValue(u"DesCliFor"_s, s->value(u"RagSocExt"_s).toString());
    r.setValue(u"CliFor"_s, s->value(u"Codice"_s).toInt());
    r.setValue(u"CodPag"_s, s->value(u"CodPag"_s));
    // A row without an account takes the party's, and shows it.
    const int mastro = s->value(u"Mastro"_s).toInt(), conto = s->value(u"Conto"_s).toInt(),
              partita = s->value(u"Partita"_s).toInt();
    // All three codes must be present: 4, 1, 0 is not a complete account and leaves the row
    // without one. senzaConto was read before the row was changed.
    if (senzaConto && mastro != 0 && conto != 0 && partita != 0) {
        r.setValue(u"Mastro"_s, mastro);
        r.setValue(u"Conto"_s, conto);
        r.setValue(u"Partita"_s, partita);
        r.setValue(u"DesPdcEP"_s, QString());
    }
    dbgRighe_InitializeRow(r, true);
}

void frmDettaglio::ricercaPdcF(GridRow& r) {
    if (!r.value(u"FlMovFin"_s).toBool()) return;
    QVariantMap a{{u"HelpTipo"_s, u"PdcF"_s}};
    testoRicerca(a, r, u"Capitolo"_s, u"DesPdcF"_s);
    const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
    if (!s || testoScelta(*s, u"Tipo"_s).isEmpty()) return;
    r.setValue(u"DesPdcF"_s, QString());
    for (const QString& k : kFinanziario) r.setValue(k, s->value(k));
    dbgRighe_InitializeRow(r, true);
}

void frmDettaglio::ricercaImpCoGe(GridRow& r) {
    if (r.mark(u"DesImpCoGe"_s, DocumentoPN::kMarcaImpCoGe).toBool() != true) return;
    // Only cost and revenue accounts.
    QVariantMap a{{u"HelpTipo"_s, u"PdcEP"_s}, {u"Tipo"_s, u"E"_s}};
    testoRicerca(a, r, u"ImpPartita"_s, u"DesImpCoGe"_s);
    const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
    // Partita 0 counts as no choice, so the commitment account already on the row stays.
    if (!s || s->value(u"Partita"_s).toInt() == 0) return;
    r.setValue(u"DesImpCoGe"_s, QString());
    r.setValue(u"ImpMastro"_s, s->value(u"Mastro"_s).toInt());
    r.setValue(u"ImpConto"_s, s->value(u"Conto"_s).toInt());
    r.setValue(u"ImpPartita"_s, s->value(u"Partita"_s).toInt());
    dbgRighe_InitializeRow(r, true);
    if (Globale::Abilitazioni().ControllaPreventivoEconomico()) {
        if (frmPrevImpAcc* p = frmPrevImpAcc::Caricata()) p->hide();
        mostraPreventivo(r, true);
    }
}

void frmDettaglio::ricercaCodIVA(GridRow& r) {
    // Not on a party row.
    if (!CellePN::testo(r, u"FlagCF"_s).isEmpty()) return;
    const std::optional<QVariantMap> s = Seams::pickers().pick(TabelleFiscali::SceltaIvaCod);
    if (s && !testoScelta(*s, u"Codice"_s).isEmpty()) r.setValue(u"CodIVA"_s, testoScelta(*s, u"Codice"_s));
}

// --- the budget pop-up ------------------------------------------------------------------

void frmDettaglio::MostraPreventivoConto() {
    mostraPreventivo(ui_->dbgRighe->activeRow(), false);
}

void frmDettaglio::MostraPreventivoImpegno() {
    mostraPreventivo(ui_->dbgRighe->activeRow(), true);
}

// Shows nothing for an invalid row or one whose description is empty. The account and commitment
// variants read different columns of the same row.
void frmDettaglio::mostraPreventivo(const GridRow& r, bool impegno) {
    if (!r.isValid()) return;
    frmPrevImpAcc& p = frmPrevImpAcc::Istanza();
    p.Descrizione = CellePN::testo(r, impegno ? u"DesImpCoGe"_s : u"DesPdcEP"_s);
    if (p.Descrizione.isEmpty()) return;
    // A commitment account is passed with flag C; the row's own Flag belongs to its main account.
    p.Flag = impegno ? u"C"_s : CellePN::testo(r, u"Flag"_s);
    p.Mastro = CellePN::intero(r, impegno ? u"ImpMastro"_s : u"Mastro"_s);
    p.Conto = CellePN::intero(r, impegno ? u"ImpConto"_s : u"Conto"_s);
    p.Partita = CellePN::intero(r, impegno ? u"ImpPartita"_s : u"Partita"_s);
    p.show();
    p.DisplayPrevPN();
    // Showing the pop-up can take the activation, so it is given back to the entry window, where
    // the user goes on typing.
    window()->activateWindow();
}
