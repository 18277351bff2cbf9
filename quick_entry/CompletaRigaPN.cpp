// A detail row of an existing commitment or assessment completed from the journal
// rows that liquidated or registered it and are not settled yet: the header's
// party, description, party account and document; the row's link, counterpart
// account, open items and activity; the withholding, additions and split-payment
// VAT offered as new assessments; the counterpart of a residue carried to cost.

#include "quick_entry/DocumentoPNFatt.h"
#include "quick_entry/ValoriRigaPN.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/claPdcF.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/TestoEuro.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace {

using ValoriRigaPN::flag;
using ValoriRigaPN::importo;
using ValoriRigaPN::intero;
using ValoriRigaPN::testo;

// Reads a date from a cell or query value that may be a date, a date with time, or text. Null, and
// a date value that is not valid, give nullopt. For text the first ten characters are tried as
// ISO, so "2024-03-15T00:00:00" gives 15 March 2024; text such as "15/03/2024" fails that test and
// goes whole to Date::parse.
std::optional<QDate> dataCella(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    if (v.userType() == QMetaType::QDate || v.userType() == QMetaType::QDateTime)
        return v.toDate().isValid() ? std::optional(v.toDate()) : std::nullopt;
    const QString t = v.toString().trimmed();
    const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    if (iso.isValid()) return iso;
    return Date::parse(t);
}

// Builds the key that ties a held-back assessment to its source entry: year 2024 and number 17
// give "2024/17". AccertamentoDaTrattenere and SplitPaymentDaTrattenere store it as a mark and
// TrattenutaEsistente compares it as text, so its form must stay the same for all of them.
QString chiave(int anno, int numero) {
    return QString::number(anno) + u"/"_s + QString::number(numero);
}

// A column of a read journal row (the names are kept lower-cased).
QVariant v(const QVariantMap& m, const char* k) {
    // The caller may write the column name in any case. A name that was not read gives an invalid
    // QVariant, which isNull() reports just like a database null.
    return m.value(QString::fromLatin1(k).toLower());
}

}  // namespace

// The row being completed and what its open journal rows gave.
struct DocumentoPNFatt::CompletaRiga {
    CompletaRiga(GridRow& riga, bool o, QString l, QString t)
        : r(riga), ordini(o), lato(std::move(l)), tipo(std::move(t)) {}
    // A reference to the caller's row object, so this struct must not outlive it;
    // CompletaRigaImpAcc keeps both on its own stack.
    GridRow& r;
    // True when the causale has FlMandato or FlReversale. The withholding, the split payment and
    // the open items are read from the journal only then.
    bool ordini;
    QString lato, tipo;
    // totRA, totAddReg and totAddCom stay zero unless exactly one open journal row was found, and
    // a zero total later means nothing to hold back. totIvaSP can also come from Tot.TotIvaFPA,
    // without any journal row.
    Amount totRA, totAddReg, totAddCom, totIvaSP;
    QString sorgente;  // the source entry's key, "year/number"
    // sorgenteNum at 0 means no source entry; sorgente is then left empty and CollegaSorgente does
    // nothing.
    int sorgenteAnno = 0, sorgenteNum = 0, sorgenteRiga = 0;
    claPdcF contoRA;
    // Tells whether contoRA was really found; without it the new withholding assessment is created
    // with no account set.
    bool contoRAPreso = false;
    bool registroIVA = false;
    QVariantList aperte;  // the open items gathered on the row
};

// Completes one top-level row in two stages. First the open journal rows fill the header, the row
// and the totals in c, then the totals turn into offers of new assessments. The journal is skipped
// when the split-payment VAT comes from the document itself or when the row is marked Nuovo.
void DocumentoPNFatt::CompletaRigaImpAcc(GridRow r, bool daSplitPayment) {
    if (!r.isValid() || r.band() != 0) return;
    // The values are copied before anything is written, because the catch block below puts them
    // back from this copy.
    QVariantMap prima;
    for (const QString& k : ColonneImpAcc()) prima.insert(k, r.value(k));
    try {
        CompletaRiga c(r, causale.FlMandato || causale.FlReversale, testo(r, u"TipoImpAcc"_s), TipoRiga(r));
        // Both branches below take the VAT from Tot.TotIvaFPA and leave the source key empty. An
        // assessment created from them is marked with that empty key, and a later run of the same
        // kind recognises it by the same mark.
        bool cerca = true;
        if (daSplitPayment && !Tot.TotIvaFPA.isZero() && flSplitPayment && c.ordini) {
            c.totIvaSP = Tot.TotIvaFPA;
            cerca = false;
        } else if (flag(r.value(u"Nuovo"_s))) {
            c.totIvaSP = Tot.TotIvaFPA;
            cerca = false;
        }
        // A false result ends the completion here, before the row is linked to a source and before
        // any hold-back is offered.
        if (cerca && !DaRigheAperte(c)) return;
        // The key must be built before the hold-back steps, which write it on the assessments they
        // create and search for it.
        if (c.sorgenteNum != 0) c.sorgente = chiave(c.sorgenteAnno, c.sorgenteNum);
        CollegaSorgente(c);
        RitenutaDaTrattenere(c);
        AddizionaliDaTrattenere(c);
        SplitPaymentDaTrattenere(c);
        ContropartitaResiduo(c);
    } catch (const std::exception& e) {
        // A failed read leaves the row as it was.
        for (auto it = prima.cbegin(); it != prima.cend(); ++it)
            if (!GridBuffer::sameValue(r.value(it.key()), it.value())) r.setValue(it.key(), it.value());
        Errori::Confine(e, u"CompletaRigaImpAcc"_s);
    }
}

// The journal rows linked to the commitment (assessment) row and still open.
QVector<QVariantMap> DocumentoPNFatt::RigheAperteImpAcc(CompletaRiga& c) {
    GridRow& r = c.r;
    const QString& lato = c.lato;
    const QString& tipo = c.tipo;
    // Anything other than "A" is handled as a commitment, and this one test picks the three
    // linking columns of PrimaNotaFin.
    const bool impegno = lato != u"A";
    const QString anno = impegno ? u"PrimaNotaFin.AnnoI"_s : u"PrimaNotaFin.AnnoA"_s;
    const QString numero = impegno ? u"PrimaNotaFin.Impegno"_s : u"PrimaNotaFin.Accertamento"_s;
    const QString progressivo = impegno ? u"PrimaNotaFin.ProgressivoI"_s : u"PrimaNotaFin.ProgressivoA"_s;
    // The right joins keep each PrimaNotaFin row even without a TabCollProf match, in which case
    // the RA columns are null. The aliases matter because rows are stored by column name: the
    // header's CliFor and the detail's CliForFin must not overwrite each other. "WHERE 1 = 1" lets
    // each later condition be appended with AND.
    QString sql =
        u"SELECT PrimaNotaTesta.*, TabCollProf.Tipo AS TipoRA, TabCollProf.Titolo AS TitoloRA, "
        u"TabCollProf.Categoria AS CategoriaRA, TabCollProf.Capitolo AS CapitoloRA, TabCollProf.Voce "
        u"AS "
        u"VoceRA, PrimaNotaTesta.Descrizione AS PrimaNotaTestaDescrizione, PrimaNotaFin.CliFor AS "
        u"CliForFin, PrimaNotaFin.Mastro AS MastroFin, PrimaNotaFin.Conto AS ContoFin, "
        u"PrimaNotaFin.Partita "
        u"AS PartitaFin, PrimaNotaFin.Riga AS RigaFin FROM TabCollProf RIGHT JOIN (PrimaNotaTesta "
        u"RIGHT JOIN "
        u"PrimaNotaFin ON (PrimaNotaTesta.NumReg = PrimaNotaFin.NumReg) AND (PrimaNotaTesta.Anno = "
        u"PrimaNotaFin.Anno)) ON TabCollProf.Codice = PrimaNotaTesta.CollProf WHERE 1 = 1"_s;
    // Values are bound by position, so each piece of SQL text and its values have to be added
    // together and in the same order.
    QVariantList b;
    const int numRegPN = intero(r.value(u"NumRegPN"_s));
    // Narrows the search to the one journal row that the grid row is already linked to.
    auto righePN = [&] {
        sql += u" AND PrimaNotaTesta.Anno = ? AND PrimaNotaTesta.NumReg = ? AND PrimaNotaFin.Riga = ?"_s;
        b << intero(r.value(u"AnnoPN"_s)) << numRegPN << intero(r.value(u"RigaPN"_s));
    };
    const int impAccRes = intero(r.value(u"ImpAccRes"_s));
    // A residue is searched by its original number, except on the types LC and RC, which use the
    // current year's number like an ordinary row.
    const bool residuo = impAccRes > 0 && tipo != (impegno ? u"LC"_s : u"RC"_s);
    if (residuo) {
        if (numRegPN > 0) {
            righePN();
        } else {
            // Without a journal link the residue's year is taken from DataReg: a date of
            // 10/05/2022 with ImpAccRes 31 searches year 2022, number 31. A date that cannot be
            // read gives year 0, not the current year.
            const auto d = dataCella(r.value(u"DataReg"_s));
            sql += u" AND "_s + anno + u" = ? AND "_s + numero + u" = ?"_s;
            b << (d ? d->year() : 0) << impAccRes;
        }
    } else {
        // An ordinary row is searched by current year, number and progressive; a journal link,
        // when present, narrows this further instead of replacing it.
        sql += u" AND "_s + anno + u" = ? AND "_s + numero + u" = ? AND "_s + progressivo + u" = ?"_s;
        b << Globale::Run().AnnoCorrente << intero(r.value(u"ImpAcc"_s)) << intero(r.value(u"Progressivo"_s));
        if (numRegPN > 0) righePN();
    }
    // Open means not fully settled: 100 with 40 settled is returned, 100 with 100 settled is not.
    // A commitment row with amount 0 is returned even though nothing is left on it, while an
    // assessment row of 0 with 0 settled is left out.
    sql += impegno
               ? u" AND (PrimaNotaFin.Importo <> PrimaNotaFin.ImportoSaldato OR PrimaNotaFin.Importo = 0)"_s
               : u" AND PrimaNotaFin.Importo <> PrimaNotaFin.ImportoSaldato"_s;
    // With no party on the header yet, rows of any party are accepted, and TestataDaRigaAperta can
    // then take the party from the first one that has it.
    if (CliFor != 0) {
        sql += u" AND PrimaNotaFin.CliFor = ?"_s;
        b << CliFor;
    }
    QVector<QVariantMap> trovate;
    {
        db::Query q = cn().query(sql, b);
        const QStringList colonne = q.columnNames();
        while (q.next()) {
            QVariantMap m;
            // Lower-casing the names here is what allows v() to find a column however the database
            // spells it.
            for (int i = 0; i < colonne.size(); ++i) m.insert(colonne.at(i).toLower(), q.value(i));
            trovate << m;
        }
    }
    return trovate;
}

// The row completed from each open journal row; false when the user chose to
// pay (collect) one already recorded, which ends the completion.
bool DocumentoPNFatt::DaRigheAperte(CompletaRiga& c) {
    const QVector<QVariantMap> trovate = RigheAperteImpAcc(c);
    // The number of open rows is passed on because some data is only taken when a single row was
    // found. With none, the loop is skipped and the result is true, so the completion goes on with
    // zero totals.
    const int n = int(trovate.size());
    // Starts from the items already marked on the row, so those of the journal rows are added to
    // them instead of replacing them.
    c.aperte = c.r.mark(u"Riga"_s, u"RigheEC"_s).toList();
    for (const QVariantMap& t : trovate) {
        // The header comes first: DocumentoDaRigaAperta compares the document's party with CliFor,
        // which this call may just have set.
        TestataDaRigaAperta(c, t);
        // When EntePEW() holds, the question in NuovaLiquidazione is not put at all.
        if (!EntePEW() && !NuovaLiquidazione(c)) return false;
        if (!DocumentoDaRigaAperta(c, t, n)) return false;
        ScadenzeDaRigaAperta(c, t);
        AttivitaDaRigaAperta(c, t, n);
    }
    return true;
}

// The header's party, description and party account.
void DocumentoPNFatt::TestataDaRigaAperta(CompletaRiga& c, const QVariantMap& t) {
    GridRow& r = c.r;
    // A party already on the header is kept; the journal's party is taken only when there is none.
    if (CliFor == 0 && !v(t, "CliForFin").isNull()) PrendiCliFor(intero(v(t, "CliForFin")));
    // Once both the row and the header have a party, the header's party is flagged as blocked.
    // TestataCambiata may be unset, so it is tested before each call.
    if (intero(r.value(u"CliFor"_s)) != 0 && CliFor != 0) {
        Tot.CliForBloccato = true;
        if (TestataCambiata) TestataCambiata(u"CliForBloccato"_s);
    }
    if (Descrizione.trimmed().isEmpty()) {
        Descrizione = v(t, "PrimaNotaTestaDescrizione").toString();
        if (TestataCambiata) TestataCambiata(u"Descrizione"_s);
    }
    if (!v(t, "MastroFin").isNull()) {
        // The header takes the account only while all three parts are 0, so an account partly
        // filled in is left alone.
        if (MastroCF == 0 && ContoCF == 0 && PartitaCF == 0) {
            MastroCF = intero(v(t, "MastroFin"));
            ContoCF = intero(v(t, "ContoFin"));
            PartitaCF = intero(v(t, "PartitaFin"));
            (void)ImpostaContoAnagrafica();
            if (TestataCambiata) TestataCambiata(u"PdcCF"_s);
        }
        // Unlike the header, the row is overwritten at each pass: with several open rows the last
        // one that has a MastroFin decides.
        r.setValue(u"CFMastro"_s, intero(v(t, "MastroFin")));
        r.setValue(u"CFConto"_s, intero(v(t, "ContoFin")));
        r.setValue(u"CFPartita"_s, intero(v(t, "PartitaFin")));
    }
}

// A new liquidation (registration), or pay (collect) one already recorded:
// false when the user chose the latter (the search for it is opened).
bool DocumentoPNFatt::NuovaLiquidazione(CompletaRiga& c) {
    GridRow& r = c.r;
    const bool ordini = c.ordini;
    const QString& tipo = c.tipo;
    if (ordini && tipo == u"I") {
        const Answer a = Seams::prompt().message(
            u"Attenzione, sono state rilevate Liquidazioni sull'Impegno selezionato.\r\nPer "
            u"inserire "
            u"una nuova liquidazione confermare su OK, per pagare un'Impegno già liquidato "
            u"premere su "
            u"annulla"_s,
            Buttons::OkCancel, Icon::Warning);
        if (a == Answer::Cancel) {
            // The type has to be changed before the search opens on this row: LR when
            // causale.FlMovRes is set, L otherwise.
            ImpostaTipoImpAcc(r, causale.FlMovRes ? u"LR"_s : u"L"_s);
            CercaImpAcc(r, u"ImpAcc"_s, Tasto::Nessuno, true);
        }
        return false;
    }
    // This question needs FlReversale itself, whereas the one above is asked with either of the
    // two flags behind ordini.
    if (causale.FlReversale && tipo == u"A") {
        const Answer a = Seams::prompt().message(
            u"Attenzione, sono state rilevate Registrazioni sull'Accertamento "
            u"selezionato.\r\nPer "
            u"inserire una nuova registrazione confermare su OK, per riscuotere "
            u"un'Accertamento già "
            u"registrato premere su annulla"_s,
            Buttons::OkCancel, Icon::Warning);
        if (a == Answer::Cancel) {
            // The registration to collect goes into a row of its own; the list
            // offers registrations ("A").
            GridRow nuova = NuovaRigaImpAcc();
            if (nuova.isValid()) {
                ImpostaTipoImpAcc(nuova, causale.FlMovRes ? u"RR"_s : u"R"_s);
                // The handler is called by hand so that it knows the new row as the active one
                // before the search starts on it.
                if (ImpAcc.events().activeRowChanged) ImpAcc.events().activeRowChanged(nuova);
                CercaImpAcc(nuova, u"ImpAcc"_s, Tasto::Nessuno, true);
            }
        }
        return false;
    }
    return true;
}

// The document's data, its withholding and split payment; false when the user
// confirms a withholding already paid, which ends the completion.
bool DocumentoPNFatt::DocumentoDaRigaAperta(CompletaRiga& c, const QVariantMap& t, int n) {
    GridRow& r = c.r;
    const bool ordini = c.ordini;
    Amount& totRA = c.totRA;
    Amount& totAddReg = c.totAddReg;
    Amount& totAddCom = c.totAddCom;
    Amount& totIvaSP = c.totIvaSP;
    claPdcF& contoRA = c.contoRA;
    bool& contoRAPreso = c.contoRAPreso;
    bool& registroIVA = c.registroIVA;
    // The source row: the open journal row the withholding or split payment comes from.
    const auto sorgente = [&] {
        c.sorgenteAnno = intero(v(t, "Anno"));
        c.sorgenteNum = intero(v(t, "NumReg"));
        c.sorgenteRiga = intero(v(t, "RigaFin"));
    };
    const int cliForTesta = intero(v(t, "CliFor"));
    // The document's data is used only when its header has no party or has the same party as this
    // document; another party's number, date and totals are ignored.
    if (cliForTesta == 0 || cliForTesta == CliFor) {
        // Number and date fill blanks only, so what the user typed stays, and with several open
        // rows the first one that has a value supplies it.
        if (!v(t, "NumDoc").toString().isEmpty() && NumDoc.trimmed().isEmpty()) {
            NumDoc = v(t, "NumDoc").toString();
            if (TestataCambiata) TestataCambiata(u"NumDoc"_s);
        }
        if (const auto dd = dataCella(v(t, "DataDoc")); dd && DataDoc.trimmed().isEmpty()) {
            DataDoc = dd->toString(u"dd/MM/yyyy"_s);
            if (TestataCambiata) TestataCambiata(u"DataDoc"_s);
        }
        // The totals belong to the entry's header, and each of its detail rows would bring them
        // again: two open rows of an entry with TotRA 200 would add up to 400. That is why a
        // single row is required.
        if (n == 1 && cliForTesta == intero(r.value(u"CliFor"_s)) && flag(v(t, "FlRitenuta")) && ordini) {
            totRA += importo(v(t, "TotRA"));
            totAddReg += importo(v(t, "TotAddReg"));
            totAddCom += importo(v(t, "TotAddCom"));
            // The account comes from the TabCollProf columns of the join; when they are null or
            // match no account, contoRAPreso stays false.
            contoRAPreso = contoRA.Cerca(v(t, "TipoRA").toString(), intero(v(t, "TitoloRA")),
                                         intero(v(t, "CategoriaRA")), intero(v(t, "CapitoloRA")),
                                         intero(v(t, "VoceRA")), &cn()) == claPdcF::EsitoCerca::Trovato;
            // Answering no goes on with the completion, and the withholding is still offered for
            // holding back later.
            if (const auto pagata = dataCella(v(t, "DataPagRA"))) {
                if (Seams::prompt().yes(u"Il documento selezionato prevede una Ritenuta Erariale di "_s +
                                        Globale::TestoEuro(totRA) + u" già pagata in data "_s +
                                        pagata->toString(u"dd/MM/yyyy"_s) + u". Confermi?"_s))
                    return false;
            }
            sorgente();
        }
        if (n == 1 && flag(v(t, "FlSplitPayment")) && ordini) {
            registroIVA = intero(v(t, "RegIVA")) != 0;
            totIvaSP += importo(v(t, "TotIVA"));
            // The amount to pay or collect is set to the document total only if it is zero, so an
            // amount already entered is respected.
            if (importo(r.value(u"DaPagareRiscuotere"_s)).isZero())
                r.setValue(u"DaPagareRiscuotere"_s, QVariant::fromValue(importo(v(t, "TotDoc"))));
            const claEnte& e = Globale::Ente();
            // Split payment is switched off only when the document has a VAT register and the
            // row's account differs from the body's VAT account in at least one of the five parts.
            // For example, with a register, the same first four parts but Voce 3 against 2 gives
            // false. Without a register the result is true whatever the account.
            flSplitPayment = !(registroIVA && (testo(r, u"Tipo"_s) != e.TipoPdcIVAa ||
                                               intero(r.value(u"Titolo"_s)) != e.TitoloPdcIVAa ||
                                               intero(r.value(u"Categoria"_s)) != e.CategoriaPdcIVAa ||
                                               intero(r.value(u"Capitolo"_s)) != e.CapitoloPdcIVAa ||
                                               intero(r.value(u"Voce"_s)) != e.VocePdcIVAa));
            if (TestataCambiata) TestataCambiata(u"SplitPayment"_s);
            sorgente();
        }
    }
    return true;
}

// The document's open items, gathered on the row.
void DocumentoPNFatt::ScadenzeDaRigaAperta(CompletaRiga& c, const QVariantMap& t) {
    GridRow& r = c.r;
    const bool ordini = c.ordini;
    const claEsercizio& es = Globale::Esercizio();
    QVariantList& aperte = c.aperte;
    if (ordini && es.GestEC) {
        // Items are taken for the entry and the detail row's party, so other parties' items in the
        // same entry stay out.
        db::Query q = cn().query(
            u"SELECT Anno, NumReg, Riga, CliFor, Partita, Segno, Importo FROM PrimaNotaScad "
            u"WHERE Anno = "
            u"? AND NumReg = ? AND CliFor = ?"_s,
            {intero(v(t, "Anno")), intero(v(t, "NumReg")), intero(v(t, "CliForFin"))});
        while (q.next())
            aperte << QVariantMap{{u"Anno"_s, q.value(0)},
                                  {u"NumReg"_s, q.value(1)},
                                  {u"Riga"_s, q.value(2)},
                                  {u"CliFor"_s, q.value(3)},
                                  {u"Partita"_s, q.value(4)},
                                  {u"Segno"_s, q.value(5)},
                                  {u"Importo"_s, QVariant::fromValue(q.amount(6))}};
        // The mark is replaced by the whole list at each pass; c.aperte keeps what earlier rows
        // gathered.
        r.setMark(u"Riga"_s, u"RigheEC"_s, aperte);
    }
}

// The activity of the document's economic rows on the same account.
void DocumentoPNFatt::AttivitaDaRigaAperta(CompletaRiga& c, const QVariantMap& t, int n) {
    GridRow& r = c.r;
    const claEsercizio& es = Globale::Esercizio();
    // With several open rows no single activity could be chosen for the row, so CodSep is left as
    // it is.
    if (n == 1 && es.GestSep) {
        db::Query q = cn().query(
            u"SELECT CodSep FROM PrimaNotaRighe WHERE Anno = ? AND NumReg = ? AND Tipo = ? AND "
            u"Titolo = ? "
            u"AND Categoria = ? AND Capitolo = ? AND Voce = ?"_s,
            {intero(v(t, "Anno")), intero(v(t, "NumReg")), testo(r, u"Tipo"_s), intero(r.value(u"Titolo"_s)),
             intero(r.value(u"Categoria"_s)), intero(r.value(u"Capitolo"_s)), intero(r.value(u"Voce"_s))});
        // Null codes do not erase the value on the row; if several economic rows have a code, the
        // last one read stays.
        while (q.next())
            if (!q.value(0).isNull()) r.setValue(u"CodSep"_s, q.value(0));
    }
}

// The link to the source row.
void DocumentoPNFatt::CollegaSorgente(CompletaRiga& c) {
    GridRow& r = c.r;
    const int sorgenteAnno = c.sorgenteAnno, sorgenteNum = c.sorgenteNum, sorgenteRiga = c.sorgenteRiga;
    // An existing link is never replaced. A new one is written only if DocumentoDaRigaAperta
    // recorded a source, that is, for a single open row with a withholding or split payment.
    if (intero(r.value(u"NumRegPN"_s)) == 0 && sorgenteNum != 0) {
        r.setValue(u"AnnoPN"_s, sorgenteAnno);
        r.setValue(u"NumRegPN"_s, sorgenteNum);
        r.setValue(u"RigaPN"_s, sorgenteRiga);
    }
}

// A new assessment of the detail for an amount to hold back.
GridRow DocumentoPNFatt::AccertamentoDaTrattenere(CompletaRiga& c, const Amount& a, const QString& marca) {
    const QString& sorgente = c.sorgente;
    GridRow n = NuovaRigaImpAcc();
    if (!n.isValid()) return n;
    ImpostaTipoImpAcc(n, u"A"_s);
    n.setValue(u"Nuovo"_s, true);
    // Withholding passes "RA" here and gets both marks; the additions pass an empty marca and get
    // neither. The marks are in place before the amount is written, because that write fires the
    // grid's events.
    if (!marca.isEmpty()) {
        n.setMark(u"Nuovo"_s, u"Sorgente"_s, sorgente);
        n.setMark(u"ImpegnatoAccertato"_s, kMarcaTipo, marca);
    }
    (void)n.write(u"ImpegnatoAccertato"_s, QVariant::fromValue(a), GridWrite::WithEvents);
    // Called last, so the handler finds the type, the marks and the amount already on the row.
    if (ImpAcc.events().activeRowChanged) ImpAcc.events().activeRowChanged(n);
    return n;
}

// An assessment already made for the source's amount of that kind.
bool DocumentoPNFatt::TrattenutaEsistente(const CompletaRiga& c, const QString& marca) {
    const QString& sorgente = c.sorgente;
    // All three conditions count: an "RA" assessment made for "2024/17" does not stop one for
    // "2024/18", nor an "SP" one for "2024/17".
    for (GridRow a : ImpAcc.topRows())
        if (testo(a, u"TipoImpAcc"_s) == u"A" &&
            a.mark(u"ImpegnatoAccertato"_s, kMarcaTipo).toString() == marca &&
            a.mark(u"Nuovo"_s, u"Sorgente"_s).toString() == sorgente)
            return true;
    return false;
}

// The withholding to hold back, as a new assessment on the withholding's account.
void DocumentoPNFatt::RitenutaDaTrattenere(CompletaRiga& c) {
    const Amount& totRA = c.totRA;
    auto esiste = [&](const QString& marca) { return TrattenutaEsistente(c, marca); };
    auto accertamento = [&](const Amount& a, const QString& marca) {
        return AccertamentoDaTrattenere(c, a, marca);
    };
    const bool contoRAPreso = c.contoRAPreso;
    const claPdcF& contoRA = c.contoRA;
    if (!totRA.isZero()) {
        // The header's own withholding flag is cleared whenever the source has a withholding,
        // whatever the user answers next and even if the assessment already exists.
        Tot.FlRitenuta = false;
        if (TestataCambiata) TestataCambiata(u"Ritenuta"_s);
        // The check for an existing assessment runs first, so completing the row again does not
        // repeat the question.
        if (!esiste(u"RA"_s) &&
            Seams::prompt().yes(u"Attenzione, l'Impegno selezionato prevede una Ritenuta "
                                u"Erariale di "_s +
                                Globale::TestoEuro(totRA) + u".\r\nVuoi creare un nuovo Accertamento?"_s)) {
            GridRow n = accertamento(totRA, u"RA"_s);
            // If the withholding's account was not found, the assessment keeps its amount and
            // marks but no account is set on it.
            if (n.isValid() && contoRAPreso) {
                ImpostaCapitolo(n, contoRA);
            }
        }
    }
}

// The regional and municipal additions to hold back, each as a new assessment.
void DocumentoPNFatt::AddizionaliDaTrattenere(CompletaRiga& c) {
    const Amount &totAddReg = c.totAddReg, &totAddCom = c.totAddCom;
    auto accertamento = [&](const Amount& a, const QString& marca) {
        return AccertamentoDaTrattenere(c, a, marca);
    };
    const struct {
        Amount totale;
        const char16_t* nome;
    } addizionali[] = {{totAddReg, u"Regionale"}, {totAddCom, u"Comunale"}};
    // Each addition has its own question, so one can be accepted and the other declined. Only
    // amounts above zero are offered.
    for (const auto& x : addizionali)
        if (x.totale > Amount() &&
            Seams::prompt().yes(u"Attenzione, l'Impegno selezionato prevede una Addizionale "_s +
                                QString::fromUtf16(x.nome) + u" di "_s + Globale::TestoEuro(x.totale) +
                                u".\r\nVuoi creare un nuovo Accertamento?"_s))
            (void)accertamento(x.totale, {});
}

// The split-payment VAT to hold back: a new assessment, or one to pick.
void DocumentoPNFatt::SplitPaymentDaTrattenere(CompletaRiga& c) {
    GridRow& r = c.r;
    const bool ordini = c.ordini;
    const Amount& totIvaSP = c.totIvaSP;
    const bool registroIVA = c.registroIVA;
    const QString& sorgente = c.sorgente;
    auto esiste = [&](const QString& marca) { return TrattenutaEsistente(c, marca); };
    // flSplitPayment may have been switched off by DocumentoDaRigaAperta for this row's account,
    // and then nothing is offered even with VAT present.
    if (!totIvaSP.isZero() && flSplitPayment && !esiste(u"SP"_s)) {
        claAbilitazioni& ab = Globale::Abilitazioni();
        const QString parametro = ab.SplitPayment();
        QString conto2;
        // The second account is looked up in the notes only for a document with a VAT register;
        // otherwise conto2 stays empty and parametro is used.
        if (registroIVA) (void)Condivisa::LeggiTag(ab.Note, u"ContoIvaSP2"_s, conto2);
        bool scegli = false, procedi = true;
        // With a register but no second account there is no account to propose, so the user can
        // only pick an existing assessment.
        if (registroIVA && conto2.isEmpty()) {
            procedi = Seams::prompt().yes(
                u"Attenzione, l'impegno selezionato prevede la gestione dell'IVA Split "
                u"Payment per "_s +
                Globale::TestoEuro(totIvaSP) +
                u"\r\nVuoi selezionare l'accertamento per l'IVA vendite su autofattura "
                u"da trattenere?"_s);
            scegli = true;
        } else {
            // Picking is offered only for a row that is not new, with ordini and flSplitAcc both
            // set; in the other cases a new assessment is proposed.
            scegli = !flag(r.value(u"Nuovo"_s)) && ordini && flSplitAcc;
            procedi = Seams::prompt().yes(
                u"Attenzione, l'impegno selezionato prevede la trattenuta dell'IVA Split Payment per "_s +
                Globale::TestoEuro(totIvaSP) + u".\r\n"_s +
                (scegli ? u"Vuoi selezionare l'Accertamento creato per l'IVA Split Payment?"_s
                        : u"Vuoi creare un nuovo Accertamento?"_s));
        }
        if (procedi) {
            GridRow n = NuovaRigaImpAcc();
            if (n.isValid()) {
                ImpostaTipoImpAcc(n, u"A"_s);
                // Both marks are set whether the assessment is picked or created, so
                // TrattenutaEsistente finds the row next time in either case.
                n.setMark(u"Nuovo"_s, u"Sorgente"_s, sorgente);
                n.setMark(u"ImpegnatoAccertato"_s, kMarcaTipo, u"SP"_s);
                if (scegli) {
                    // A row meant for picking gets no amount here, and its Nuovo cell is locked so
                    // that it cannot be turned into a new assessment by hand.
                    n.setCellLocked(u"Nuovo"_s, true);
                } else {
                    n.setValue(u"Nuovo"_s, true);
                    (void)n.write(u"ImpegnatoAccertato"_s, QVariant::fromValue(totIvaSP),
                                  GridWrite::WithEvents);
                    claPdcF f;
                    // The account text must both decode and exist in the chart; if either fails,
                    // the row stays with its amount and no account is set.
                    if (f.Decodifica(registroIVA && !conto2.isEmpty() ? conto2 : parametro) ==
                            claPdcF::EsitoDecodifica::Valido &&
                        f.Cerca(f.Tipo, f.Titolo, f.Categoria, f.Capitolo, f.Voce, &cn()) ==
                            claPdcF::EsitoCerca::Trovato) {
                        ImpostaCapitolo(n, f);
                    }
                }
                if (ImpAcc.events().activeRowChanged) ImpAcc.events().activeRowChanged(n);
            }
        }
    }
}

// The counterpart of a residue that the year-end carried to cost (revenue).
void DocumentoPNFatt::ContropartitaResiduo(CompletaRiga& c) {
    GridRow& r = c.r;
    const QString& lato = c.lato;
    // Only a residue that still has something to liquidate or register is looked up.
    if (flag(r.value(u"FlResiduo"_s)) && !importo(r.value(u"DaLiquidareRegistrare"_s)).isZero()) {
        const auto d = dataCella(r.value(u"DataReg"_s));
        QString sql =
            u"SELECT Anno, Importo, MastroD, ContoD, PartitaD, MastroA, ContoA, PartitaA FROM "
            u"ImpAccCostiRicavi "
            u"WHERE FlContabilizza <> 0 AND CodIA = ? AND Anno = ? AND NumReg = ? AND Tipo = ? AND "
            u"Titolo = ? "
            u"AND Categoria = ? AND Capitolo = ? AND Voce = ?"_s;
        QVariantList b{lato,
                       d ? d->year() : 0,
                       intero(r.value(u"ImpAccRes"_s)),
                       testo(r, u"Tipo"_s),
                       intero(r.value(u"Titolo"_s)),
                       intero(r.value(u"Categoria"_s)),
                       intero(r.value(u"Capitolo"_s)),
                       intero(r.value(u"Voce"_s))};
        // The year of competence narrows the search on the commitment side only, and only when the
        // row has one.
        const QString annoComp = r.value(u"AnnoComp"_s).toString().trimmed();
        if (lato == u"I" && !annoComp.isEmpty()) {
            sql += u" AND AnnoComp = ?"_s;
            b << annoComp.toInt();
        }
        db::Query q = cn().query(sql, b);
        // Only the first row found is proposed; with none, the user is not asked anything.
        if (q.next()) {
            const bool costo = lato == u"I";
            if (Seams::prompt().yes(
                    u"Questo residuo è stato portato a "_s + (costo ? u"costo"_s : u"provento"_s) +
                    u" nel "_s + QString::number(q.integer(0)) + u" per "_s +
                    Globale::TestoEuro(q.amount(1)) + u". Vuoi impostare la contropartita relativa?"_s)) {
                // Index of the first of three consecutive select columns: 5 reads MastroA, ContoA
                // and PartitaA for a cost, 2 reads MastroD, ContoD and PartitaD for a revenue.
                // Changing the order of the select list would break this.
                const int base = costo ? 5 : 2;
                // The description shown for the previous account is emptied before the new codes
                // go in, and only if the grid has that cell.
                if (r.hasCell(u"DesPdcEP"_s)) r.setValue(u"DesPdcEP"_s, QString());
                r.setValue(u"Mastro"_s, int(q.integer(base)));
                r.setValue(u"Conto"_s, int(q.integer(base + 1)));
                r.setValue(u"Partita"_s, int(q.integer(base + 2)));
            }
        }
    }
}
