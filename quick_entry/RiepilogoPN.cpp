// The summary a saved quick entry leaves: the entry and every commitment,
// assessment and order it created or updated, the print of each, the order kinds
// offered to the treasury file and to the PDF, and the earlier entries whose
// attachments the new entry takes.

#include "quick_entry/DocumentoPNFatt.h"
#include "quick_entry/ValoriRigaPN.h"

#include "body/claEsercizio.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "journal/claPN.h"
#include "shell/claAbilitazioni.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

using ValoriRigaPN::intero;

// Builds the dotted account key that T2000Riepilogo passes on, with no padding: 1, 20 and 3 give
// "1.20.3".
QString contoEP(int m, int c, int p) {
    return QString::number(m) + u'.' + QString::number(c) + u'.' + QString::number(p);
}

}  // namespace

// An unknown kind gives an empty text. LavoroRiepilogo also puts this text in the caption of the
// print.
QString DocumentoPNFatt::TestoTipoRiepilogo(const QString& tipo) {
    static const QHash<QString, QString> testi{{u"P"_s, u"Registrazione PN"_s},
                                               {u"I"_s, u"Impegno"_s},
                                               {u"L"_s, u"Liquidazione su Impegno"_s},
                                               {u"A"_s, u"Accertamento"_s},
                                               {u"Z"_s, u"Registrazione su Accertamento"_s},
                                               {u"M"_s, u"Mandato"_s},
                                               {u"R"_s, u"Reversale"_s}};
    return testi.value(tipo);
}

void DocumentoPNFatt::ImpostaRecordsetRiepilogo() {
    GridBand b = GridBand::inMemory(u"Riepilogo"_s, {u"ID"_s, u"Tipo"_s, u"NumReg"_s, u"NumRegPN"_s});
    b.keyColumns = {u"ID"_s};
    b.identityColumn = u"ID"_s;
    b.caption = u"Documenti aggiornati sulla PrimaNota finanziaria"_s;
    b.columns = {GridColumn(u"ID"_s).hide(),
                 GridColumn(u"Tipo"_s, u"Tipo"_s, 30).valueList(u"Tipo"_s).position(0),
                 GridColumn(u"NumReg"_s, u"Numero"_s, 15).intero().readOnly().position(1),
                 GridColumn(u"NumRegPN"_s).hide()};
    Riepilogo.setBands({b});
    Riepilogo.setAllowed(0, false, false, false);
    GridValueList& l = Riepilogo.valueList(u"Tipo"_s);
    // Emptied first, so that running the setup again does not list the kinds twice.
    l.clear();
    // The hash of texts has no order of its own, so this array decides the order of the list.
    for (const char16_t* k : {u"P", u"I", u"L", u"A", u"Z", u"M", u"R"})
        l.add(QString::fromUtf16(k), TestoTipoRiepilogo(QString::fromUtf16(k)));
    Riepilogo.load(nullptr);
}

// Call it once the entry is saved, when the entry and its documents have their numbers. Rows
// already in the grid stay, so successive entries add up.
void DocumentoPNFatt::AggiornaRiepilogo(claPN& pn) {
    const int numReg = pn.Testa().NumReg;
    // The rows are never edited: only this routine adds them.
    Riepilogo.setAllowed(0, true, false, true);
    // Kind and number together make the key: two links to commitment 12 give one row, while I 12
    // and L 12 are two different rows. The set lasts for one call only.
    QSet<std::pair<QString, int>> presenti;
    auto aggiungi = [&](const QString& tipo, int numero, const QVariant& numRegPN) {
        presenti.insert({tipo, numero});
        GridRow r = Riepilogo.addRow(0);
        r.setValue(u"Tipo"_s, tipo);
        r.setValue(u"NumReg"_s, numero);
        r.setValue(u"NumRegPN"_s, numRegPN);
        (void)Riepilogo.updateRow(r);
    };
    aggiungi(u"P"_s, numReg, QVariant());
    // The tests run in sequence and a later one replaces both kind and number. A link that pays
    // existing commitment 12 with new payment order 40 starts as L 12 and ends as M 40; the
    // liquidation of 12 comes from its own link.
    for (const auto& f : pn.RigheF()) {
        QString tipo;
        int numero = 0;
        if (!f->Richiesta.NuovoI.isEmpty()) {
            tipo = u"I"_s;
            numero = f->Impegno.Numero;
        } else if (f->Impegno.Numero != 0) {
            tipo = u"L"_s;
            numero = f->Impegno.Numero;
        }
        if (!f->Richiesta.NuovoA.isEmpty()) {
            tipo = u"A"_s;
            numero = f->Accertamento.Numero;
        } else if (f->Accertamento.Numero != 0) {
            tipo = u"Z"_s;
            numero = f->Accertamento.Numero;
        }
        if (!f->Richiesta.NuovoM.isEmpty()) {
            tipo = u"M"_s;
            numero = f->Mandato.Numero;
        }
        if (!f->Richiesta.NuovoR.isEmpty()) {
            tipo = u"R"_s;
            numero = f->Reversale.Numero;
        }
        // A document still without a number is left out, even when an earlier test had found
        // another number on the same link.
        if (tipo.isEmpty() || numero == 0 || presenti.contains({tipo, numero})) continue;
        aggiungi(tipo, numero, numReg);
    }
    Riepilogo.setAllowed(0, false, false, false);
}

// Only the entry, commitments and assessments have a print here; orders and an invalid row give no
// job. The filter joins the run's current year to the row's number, so the row must belong to that
// year.
std::optional<LavoroStampa> DocumentoPNFatt::LavoroRiepilogo(const GridRow& r) const {
    if (!r.isValid()) return std::nullopt;
    const QString tipo = r.value(u"Tipo"_s).toString();
    const int numero = intero(r.value(u"NumReg"_s));
    const int anno = Globale::Run().AnnoCorrente;
    LavoroStampa l;
    QString tabella;
    if (tipo == u"I" || tipo == u"L") {
        l.layout = NomiLayout::ImpegnoSingolo;
        tabella = u"Impegni"_s;
        l.tabelle = 57;
        // The formula is overridden only when GestCdR is off. Its name is written CdR for this
        // layout and CDR for the assessment one.
        if (!Globale::Esercizio().GestCdR) l.formule = {{u"CdR"_s, u"\"\""_s}};
    } else if (tipo == u"A" || tipo == u"Z") {
        l.layout = NomiLayout::AccertamentoSingolo;
        tabella = u"Accertamenti"_s;
        l.tabelle = 58;
        if (!Globale::Esercizio().GestCdR) l.formule = {{u"CDR"_s, u"\"\""_s}};
    } else if (tipo == u"P") {
        l.layout = NomiLayout::RegistrazionePN;
        tabella = u"PrimaNotaTesta"_s;
        l.tabelle = 70;
    } else {
        return std::nullopt;
    }
    l.filtri = {{tabella + u".Anno"_s, anno}, {tabella + u".NumReg"_s, numero}};
    l.documento = numero;
    l.didascalia = u"Stampa "_s + TestoTipoRiepilogo(tipo) + u" N. "_s + QString::number(numero);
    return l;
}

// In a cash transfer OrdineGirocontoPN gives the receipt order the second series. RigaOrdinePN
// uses the first one for both kinds of order, hence the test on the causal.
int DocumentoPNFatt::SerieRiepilogo(const GridRow& r) const {
    const QString tipo = r.value(u"Tipo"_s).toString();
    return tipo == u"R" && causale.FlMovCassa ? Serie[1] : Serie[0];
}

// Payment order 12 of series 1 in year 2024 gives "Mandato_12_1_2024". Other kinds give an empty
// name.
QString DocumentoPNFatt::FileT2000Riepilogo(const GridRow& r) const {
    const QString tipo = r.value(u"Tipo"_s).toString();
    if (tipo != u"M" && tipo != u"R") return {};
    return (tipo == u"M" ? u"Mandato_"_s : u"Reversale_"_s) + QString::number(intero(r.value(u"NumReg"_s))) +
           u'_' + QString::number(SerieRiepilogo(r)) + u'_' + QString::number(Globale::Run().AnnoCorrente);
}

bool DocumentoPNFatt::T2000Riepilogo(const GridRow& r) const {
    if (!r.isValid()) return false;
    const QString tipo = r.value(u"Tipo"_s).toString();
    if (tipo != u"M" && tipo != u"R") return false;
    claAbilitazioni& abil = Globale::Abilitazioni();
    if (!abil.T2000()) return false;
    // One enabled account of the two is enough, and a zero Mastro means the account is not set.
    // The accounts are those the document holds now, not data of the row.
    for (int i = 0; i < 2; ++i)
        if (MastroEP[i] != 0 && abil.T2000PdcEP(contoEP(MastroEP[i], ContoEP[i], PartitaEP[i]))) return true;
    return false;
}

bool DocumentoPNFatt::PDFRiepilogo(const GridRow& r) {
    if (!r.isValid()) return false;
    const QString tipo = r.value(u"Tipo"_s).toString();
    const QString genera = Globale::Abilitazioni().GeneraPDF();
    if (tipo == u"I" || tipo == u"L") return genera.contains(u"Impegni"_s);
    if (tipo == u"A") return genera.contains(u"Accertamenti"_s);
    return false;
}

// Gives distinct year and number pairs in the order the links first name them. The entry itself is
// skipped, and so is the -1 that RigaOrdinePN stores for an entry still being built.
QVector<std::pair<int, int>> DocumentoPNFatt::RegistrazioniCollegate(claPN& pn) {
    const int anno = pn.Testa().Anno, numReg = pn.Testa().NumReg;
    QVector<std::pair<int, int>> v;
    for (const auto& f : pn.RigheF()) {
        // The cap counts the pairs kept, not the links read.
        if (v.size() >= 100) break;
        const std::pair<int, int> k{f->AnnoPN, f->NumRegPN};
        if (k.first <= 0 || k.second <= 0 || (k.first == anno && k.second == numReg) || v.contains(k))
            continue;
        v << k;
    }
    return v;
}

// An empty result means that no file can be named, so the caller must test for it. " ABC1 " in
// folder docs gives docs/ABC1.pdf, while "../ABC1" gives nothing.
QString DocumentoPNFatt::FilePdfFattura(const QString& IDFatturaPA, const QString& cartella) {
    const QString id = IDFatturaPA.trimmed();
    // Only a plain name: no folder separator, no parent reference, nothing that
    // would make the file land outside the folder.
    if (id.isEmpty() || id.contains(u'/') || id.contains(u'\\') || id.contains(u".."_s) ||
        id.contains(u':') || id.contains(QChar(0)) || QFileInfo(id).fileName() != id)
        return {};
    return cartella + u'/' + id + u".pdf"_s;
}
