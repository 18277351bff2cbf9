// The Scadenzario tab: due dates or payment references of the entry's parties.
//
// The band EC holds one row per party item to allocate; RigheEC holds the rows
// that allocate them, in the due-date shape (item year and number, due date)
// when the year keeps due dates, else in the payment-reference shape (the
// registration paid and what is paid of it).

#include "body/claEsercizio.h"
#include "body/claTabPag.h"
#include "common/db/Db.h"
#include "common/db/Parametri.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "common/values/FiltriInput.h"
#include "journal/VociCollezione.h"
#include "journal_window/DocumentoPN.h"
#include "journal_window/SenzaEventi.h"

using namespace Qt::StringLiterals;

namespace {

// The number a cell's text begins with, 0 otherwise.
int numeroCella(const QVariant& v) {
    return Parametri::Intero(v.toString());
}

// An amount cell rounded to cents, as typed amounts are read.
Amount centesimiCella(const QVariant& v) {
    return GridBuffer::amountOf(v).rounded(2, Rounding::HalfAwayFromZero);
}

// The cell may hold a date, a timestamp or text. Only the first two carry their own validity;
// anything else has to parse as a date.
bool dataValida(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate().isValid();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().isValid();
    return Date::parse(v.toString()).has_value();
}

// A row's values in the order of the band's columns.
QVariantList inOrdine(const QStringList& colonne, const QVariantMap& valori) {
    QVariantList v;
    // A column with no value gets an empty QVariant, and a value whose key is not a column is
    // dropped, so callers may give only the keys they know.
    for (const QString& k : colonne) v << valori.value(k);
    return v;
}

}  // namespace

// Turns the party items into rows of EC numbered from 1 and, for a new entry, proposes the RigheEC
// rows that allocate them, linked by Riga. The rows are collected in local lists first, so an
// exception while reading leaves both bands as they were.
void DocumentoPN::RiempiScadenzario(claPNRigheEC& partite) {
    try {
        const int anno = Globale::Run().AnnoCorrente;
        const bool scadenze = Globale::Esercizio().GestEC;
        const QStringList colonneEC = ColonneRipartizione(u"EC"_s);
        const QStringList colonneRighe = ColonneRipartizione(u"RigheEC"_s);
        GridValueList& listaRiga = RigheEC.valueList(u"Riga"_s);
        GridValueList& listaCliFor = RigheEC.valueList(u"CliFor"_s);
        listaRiga.clear();
        listaCliFor.clear();

        // The proposed rows start from the document date when there is one, and
        // take the document number as item number when it is a short number.
        const QDate dataRif = Testa.DataDoc.isValid() ? Testa.DataDoc : Testa.DataReg;
        const QString numDoc = Testa.NumDoc.trimmed();
        // At most nine digits are accepted, which always fit an int: "1234" gives item 1234, while
        // "12/A" or a ten-digit number falls back to the year.
        const int partita = numDoc.size() < 10 && Condivisa::SoloCifre(numDoc) ? numDoc.toInt() : anno;

        QVector<QVariantList> righeEC, proposte;
        claCliFor cf;
        claTabPag pag;
        for (claPNRigaEC& p : voci(partite)) {
            if (cf.Cerca(p.CliFor, cn_) == claCliFor::EsitoCerca::Errore)
                throw InfrastructureError(u"Lettura dell'anagrafica non riuscita"_s,
                                          QString::number(p.CliFor));
            if (pag.Cerca(p.CodPag, cn_) == claTabPag::EsitoCerca::Errore)
                throw InfrastructureError(u"Lettura del pagamento non riuscita"_s, p.CodPag);
            const int riga = int(righeEC.size()) + 1;
            // Copied now because pag is used again below to compute the instalments.
            const QString codPag = pag.Codice;
            righeEC << inOrdine(colonneEC, {{u"Riga"_s, riga},
                                            {u"DesCliFor"_s, cf.RagSocExt},
                                            {u"CliFor"_s, p.CliFor},
                                            {u"Segno"_s, p.Segno},
                                            {u"DaRipartire"_s, QVariant(p.Importo)},
                                            {u"Ripartito"_s, QVariant(Amount())},
                                            {u"CodPag"_s, codPag}});
            listaRiga.add(QString::number(riga), QString::number(riga));
            if (!listaCliFor.textOf(p.CliFor)) listaCliFor.add(p.CliFor, cf.RagSocExt);
            // A stored entry has its own allocation rows, so only the EC side is built for it.
            if (!flNuovo) continue;

            const QVariantMap base{{u"Riga"_s, riga}, {u"CliFor"_s, p.CliFor}, {u"Segno"_s, p.Segno}};
            auto proponi = [&](QVariantMap v) {
                // The link, party and sign are inserted last and replace any such key in v, so a
                // proposal stays tied to the item it comes from.
                for (auto it = base.begin(); it != base.end(); ++it) v.insert(it.key(), it.value());
                proposte << inOrdine(colonneRighe, v);
            };
            if (scadenze && !p.CodPag.isEmpty()) {
                // One row per instalment of the payment terms (an unknown term gives
                // one instalment of the whole amount on the reference date).
                pag.RemoveAll();
                (void)pag.CalcolaRate(p.CodPag, dataRif, p.Importo, Amount(), cn_);
                for (claTabPagRiga& rata : pag)
                    proponi({{u"Anno"_s, anno},
                             {u"Partita"_s, partita},
                             {u"Importo"_s, QVariant(rata.Importo)},
                             {u"DataSca"_s, rata.Scadenza},
                             {u"TipSca"_s, rata.TipSca},
                             {u"TipEff"_s, rata.TipEff},
                             {u"CodPag"_s, codPag}});
            } else if (scadenze) {
                proponi({{u"Anno"_s, anno},
                         {u"Partita"_s, partita},
                         {u"Importo"_s, QVariant(p.Importo)},
                         {u"DataSca"_s, Testa.DataReg}});
            } else if (!p.Importo.isZero()) {
                // A zero amount gets no proposal in this shape. A row for only part of the
                // document is proposed without a registration: CalcolaRipartitoScadenze does not
                // count it until NumRegPN is filled, so its item stays open.
                QVariantMap v{{u"Importo"_s, QVariant(p.Importo)}};
                // The entry pays its own document in full: the row refers to itself.
                if (p.Importo == p.ImpDoc) {
                    v.insert(u"AnnoPN"_s, anno);
                    // A new entry has no number to refer to yet, so -1 stands for the entry
                    // itself; being other than 0, it passes the tests on NumRegPN in
                    // CalcolaRipartitoScadenze and ControllaRigaScadenza.
                    v.insert(u"NumRegPN"_s, -1);
                }
                proponi(v);
            }
        }
        ImpostaRipartizione(u"EC"_s, righeEC);
        if (flNuovo) ImpostaRipartizione(u"RigheEC"_s, proposte);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"RiempiScadenzario"_s);
    }
    CalcolaRipartitoScadenze();
}

// Matches each EC row to the RigheEC rows with the same Riga, writes their sum in Ripartito,
// passes each amount to the party totals and gathers what is still to allocate in SaldoEC.
void DocumentoPN::CalcolaRipartitoScadenze() {
    try {
        SaldoEC = Amount();
        // The loops below add to these totals, so they start from zero at each call; otherwise a
        // recalculation would count the same rows twice.
        for (auto& p : CliFors) p->Partite = Amount();
        // The references view has no rows that allocate anything.
        const bool conRighe = RigheEC.colIndex(0, u"Riga"_s) >= 0;
        const bool riferimenti = RigheEC.colIndex(0, u"NumRegPN"_s) >= 0;
        const QVector<GridRow> da = EC.topRows();
        const QVector<GridRow> righe = conRighe ? RigheEC.topRows() : QVector<GridRow>();

        // Rows loaded with a stored entry carry no link: each takes its party's
        // first row to allocate.
        {
            // The block limits the silence on RigheEC to the writing of the links; the events are
            // back before the amounts are computed.
            SenzaEventi quiete(RigheEC);
            for (GridRow x : righe) {
                if (!x.value(u"Riga"_s).toString().trimmed().isEmpty()) continue;
                const int cliFor = numeroCella(x.value(u"CliFor"_s));
                for (const GridRow& e : da)
                    if (numeroCella(e.value(u"CliFor"_s)) == cliFor) {
                        // With two items for the same party, numbered 1 and 2, an unlinked row
                        // goes to 1. A row whose party has no item stays unlinked and counts for
                        // nothing below.
                        x.setValue(u"Riga"_s, e.value(u"Riga"_s));
                        if (!RigheEC.updateRow(x)) throw std::runtime_error("Impossibile collegare la riga");
                        break;
                    }
            }
        }

        SenzaEventi quieteEC(EC);
        for (GridRow e : da) {
            const int riga = numeroCella(e.value(u"Riga"_s));
            const int cliFor = numeroCella(e.value(u"CliFor"_s));
            const QString segno = e.value(u"Segno"_s).toString();
            Amount ripartito;
            for (const GridRow& x : righe) {
                if (numeroCella(x.value(u"Riga"_s)) != riga) continue;
                // A row linked to the item but naming another party is reported and left out, so
                // its amount stays open on the item.
                if (numeroCella(x.value(u"CliFor"_s)) != cliFor) {
                    Seams::prompt().warning(u"Attenzione, le Anagrafiche specificate non corrispondono!"_s);
                    continue;
                }
                const Amount importo = centesimiCella(x.value(u"Importo"_s));
                if (riferimenti) {
                    // A reference row without a registration number allocates nothing yet.
                    if (numeroCella(x.value(u"NumRegPN"_s)) == 0) continue;
                    ripartito += importo;
                    AggiornaTotaliAnagrafica(cliFor, {}, importo);
                } else {
                    const QString segnoRiga = x.value(u"Segno"_s).toString();
                    // The same sign adds and the opposite one subtracts: on a D item of 100.00,
                    // rows D 60.00 and A 10.00 give 50.00 allocated and leave 50.00 open.
                    ripartito += segnoRiga == segno ? importo : -importo;
                    // The party total counts D as positive whatever the item's sign, so an A row
                    // of 60.00 on an A item adds 60.00 to Ripartito but passes -60.00 here.
                    AggiornaTotaliAnagrafica(cliFor, {}, segnoRiga == u"D" ? importo : -importo);
                }
            }
            e.setValue(u"Ripartito"_s, QVariant(ripartito));
            if (!EC.updateRow(e)) throw std::runtime_error("Impossibile aggiornare le partite da ripartire");
            SaldoEC += GridBuffer::amountOf(e.value(u"DaRipartire"_s)) - ripartito;
        }
    } catch (const std::exception& e) {
        // The tab stays red until the amounts are computed again without error.
        SaldoEC = Amount::fromUnits(-1);
        Errori::Confine(e, u"CalcolaRipartitoScadenze"_s);
    }
    segnala();
}

// Gathers the errors of the row into one message, so the user sees them together, and refuses the
// row if there is at least one.
DocumentoPN::EsitoRiga DocumentoPN::ControllaRigaScadenza(GridRow riga) {
    if (!(flNuovo || flModifica) || !riga.isValid()) return EsitoRiga::Accettata;
    const auto v = [&](const char16_t* k) { return riga.value(QString::fromUtf16(k)); };
    const bool riferimenti = riga.hasCell(u"NumRegPN"_s);
    QString m;
    if (numeroCella(v(u"Riga")) == 0) m += u"Manca il riferimento alla riga del partitario\r\n"_s;
    if (numeroCella(v(u"CliFor")) == 0) m += u"Anagrafica non selezionata\r\n"_s;
    const Amount importo = centesimiCella(v(u"Importo"));
    if (!riferimenti) {
        if (numeroCella(v(u"Anno")) == 0 || numeroCella(v(u"Partita")) == 0)
            m += u"Anno o partita di riferimento mancanti\r\n"_s;
        if (!dataValida(v(u"DataSca"))) m += u"La data della scadenza non è corretta\r\n"_s;
    } else {
        if (numeroCella(v(u"AnnoPN")) == 0 || numeroCella(v(u"NumRegPN")) == 0)
            m += u"Registrazione di riferimento mancante\r\n"_s;
        const Amount saldo = centesimiCella(v(u"Saldo"));
        // With a balance of 100.00, 120.00 is refused and so is -20.00; with a balance of -100.00,
        // both -120.00 and 20.00 are. The amount must therefore have the sign of the balance and
        // not go past it.
        if ((importo > Amount() && importo > saldo) || (importo < Amount() && importo < saldo))
            m += u"L'importo è superiore al saldo disponibile\r\n"_s;
    }
    if (importo.isZero()) m += u"Manca l'importo\r\n"_s;
    if (m.isEmpty()) return EsitoRiga::Accettata;
    Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + m);
    return EsitoRiga::Rifiutata;
}

// Follows the references backwards: it finds the rows that name this entry as the registration
// paid and shows them read-only in place of the allocation rows. The result is false when there
// are none or after an error.
bool DocumentoPN::CaricaRiferimentiPagamento() {
    flRiferimenti = true;
    try {
        CreaGrigliaRigheEC();
        QVector<QVariantList> righe;
        db::Query q = cn().query(
            u"SELECT PrimaNotaRigheRif.Anno, PrimaNotaRigheRif.NumReg, PrimaNotaRigheRif.Importo, "
            u"PrimaNotaTesta.Descrizione FROM PrimaNotaTesta INNER JOIN PrimaNotaRigheRif ON "
            u"(PrimaNotaTesta.NumReg = PrimaNotaRigheRif.NumReg) AND (PrimaNotaTesta.Anno = "
            u"PrimaNotaRigheRif.Anno) "
            u"WHERE PrimaNotaRigheRif.AnnoPN = ? AND PrimaNotaRigheRif.NumRegPN = ? "
            u"ORDER BY PrimaNotaRigheRif.Anno, PrimaNotaRigheRif.NumReg"_s,
            {Globale::Run().AnnoCorrente, Testa.NumReg});
        while (q.next())
            righe << QVariantList{q.integer(u"Anno"_s), q.integer(u"NumReg"_s),
                                  QVariant(q.amount(u"Importo"_s)), q.text(u"Descrizione"_s)};
        if (righe.isEmpty()) return false;
        // Computed while RigheEC still has the shape made by CreaGrigliaRigheEC; the band set
        // below has no Riga column to link by.
        CalcolaRipartitoScadenze();

        // Read-only rows under the window's layout of the tab's rows.
        const QStringList colonne = {u"Anno"_s, u"NumReg"_s, u"Importo"_s, u"Descrizione"_s};
        const QVector<GridColumn> aspetto = AspettoRipartizione.value(u"RigheEC"_s);
        GridBand b = GridBand::inMemory(u"RigheEC"_s, colonne, righe);
        for (const QString& k : colonne) {
            auto it = std::find_if(aspetto.begin(), aspetto.end(), [&](const GridColumn& g) {
                return g.key.compare(k, Qt::CaseInsensitive) == 0;
            });
            GridColumn g = it != aspetto.end() ? *it : GridColumn(k);
            if (k == u"Importo") g.importo();
            b.columns << g.readOnly();
        }
        b.allowAdd = b.allowDelete = b.allowUpdate = false;
        RigheEC.setBands({b});
        RigheEC.load(nullptr);
        return true;
    } catch (const std::exception& e) {
        Errori::Registra(e, u"CaricaRiferimentiPagamento"_s);
        return false;
    }
}
