/*
 * Carries what the previous year left open on commitments and assessments into the current year as
 * residues. CalcolaResidui fills Elenco from the source that Modo selects (another entity's
 * connection for 20, the sibling database for 3, otherwise the current entity) and marks the rows
 * that already have a residue. The rows left ticked then go to ElaboraResidui, which re-reads the
 * source documents and posts them in one transaction, or to ImportaResiduiZBK, which writes the
 * sibling's list as it stands. RP and RA in the list have to stay in step with the ticks. The
 * connection in origine_ is opened for a calculation or a run and closed again when it ends.
 */
#include "elaborations/RiportoResidui.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/claAccRiga.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpRiga.h"
#include "commitments/claImpegno.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/db/TotaliCapitolo.h"
#include "common/grid/GridBuffer.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/run/Settings.h"
#include "common/values/TestoEuro.h"
#include "elaborations/AiutiElaborazioni.h"
#include "elaborations/Fratello.h"
#include "elaborations/MovimentiEnte.h"
#include "shell/Connessioni.h"

#include <QHash>
#include <QSet>
#include <utility>

using namespace Qt::StringLiterals;

// --- the list --------------------------------------------------------------------------------

void ElencoResidui::Importa(size_t i, bool importa) {
    RigaResiduo& r = Righe.at(i);
    // The total moves only when the flag really changes: ticking a ticked row of 100.00 again
    // would count it twice. This is also what lets SegnaResiduiEsistentiZBK untick the same row
    // more than once.
    if (r.FlImporta == importa) return;
    r.FlImporta = importa;
    if (importa)
        totale(r) += r.DaPagareRiscuotere;
    else
        totale(r) -= r.DaPagareRiscuotere;
}

void ElencoResidui::Seleziona() {
    // Summing again from zero makes the result independent of which rows were ticked before. Rows
    // marked as existing are ticked too; ElaboraResidui then asks about them one by one, unless
    // AggResidui is set.
    RP = RA = Amount();
    for (RigaResiduo& r : Righe) {
        r.FlImporta = true;
        totale(r) += r.DaPagareRiscuotere;
    }
}

void ElencoResidui::Deseleziona() {
    for (RigaResiduo& r : Righe) r.FlImporta = false;
    RP = RA = Amount();
}

void ElencoResidui::Svuota() {
    // The rows and both totals go together, because Importa adjusts the totals by differences and
    // would carry an old balance into the next list.
    Righe.clear();
    RP = RA = Amount();
}

// --- computation -----------------------------------------------------------------------------

namespace {

// One client code in one year: calcolaLato then reads the current entity's documents numbered
// below 20000 and leaves the higher ones out.
bool zapu2008() {
    return Globale::Ente().CodCliente == u"ZAPU"_s && annoCorrenteElaborazione() == 2008;
}

// Whatever is not "I" counts as an assessment, so the kind has to be written exactly, without
// blanks or lower case.
const DescrizioneLato& latoDelTipo(const QString& tipo) {
    return DatiLato(tipo == u"I" ? Lato::Impegni : Lato::Accertamenti);
}

// Makes null, empty and blank text compare equal, and ignores blanks at either end.
QString testoDi(const QVariant& v) {
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

RiportoResidui::RiportoResidui() = default;
RiportoResidui::~RiportoResidui() = default;

// Leaves the open connection in origine_. The ApriOrigine hook, when set, takes the place of the
// normal opening altogether. Whoever calls this has to reset origine_ once the reading is over.
bool RiportoResidui::apriOrigine() {
    if (ApriOrigine) return ApriOrigine(EnteOrigine, origine_);
    return Globale::ApriConnessioneAzienda(EnteOrigine, origine_);
}

db::Connection& RiportoResidui::sorgente() {
    // In mode 20 apriOrigine must have succeeded first: with origine_ empty the reads would go to
    // the current entity, whose document numbers mean something else.
    if (Modo == 20 && origine_) return *origine_;
    return Globale::ConnessioneEnte();
}

// Opens the origin and makes sure the account translation table exists. The table belongs to the
// current entity, not to the origin. On success origine_ stays open, because calcolaLato reads
// through it next.
bool RiportoResidui::CreaTransPdcF() {
    if (EnteOrigine == 0) {
        Seams::prompt().warning(u"Occorre selezionare l'Ente da cui importare i residui!"_s);
        return false;
    }
    if (!apriOrigine()) return false;
    try {
        TranscodificaPdcF::CreaTabella(Globale::ConnessioneEnte());
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"RiportoResidui.CreaTransPdcF"_s);
        return false;
    }
}

// Finds the local party whose Travaso holds the sibling's code, compared as text. MIN settles the
// choice when several parties have the same one. A failed query is shown to the user and gives 0,
// which the list treats as no party.
int RiportoResidui::CercaCliForTravaso(int codice) {
    try {
        return int(Globale::ConnessioneEnte().scalarInt(u"SELECT MIN(Codice) FROM CliFor WHERE Travaso = ?"_s,
                                                        {QString::number(codice)}));
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"RiportoResidui.CercaCliForTravaso"_s);
        return 0;
    }
}

// One grouped read of the previous year's headers with their row totals: the
// rows to carry, their amounts and the total of the side.
void RiportoResidui::calcolaLato(bool impegni, const QString& stampa, QStringList& esclusi) {
    // The places used in importi are 0 for committed, 2 for liquidated and 4 for paid; for
    // assessments the same places hold accrued, registered and collected.
    const DescrizioneLato& d = DatiLato(impegni ? Lato::Impegni : Lato::Accertamenti);
    db::Connection& src = sorgente();
    const Dialect& di = src.dialect();
    const int anno = annoCorrenteElaborazione();
    const bool mode20 = Modo == 20;
    QString sql = u"SELECT h.NumReg, h.NumRegRes, h.DataReg, h.CliFor, h.Descrizione, h.Stato, "_s +
                  di.sumExact(u"r."_s + d.importi[0]) + u", "_s + di.sumExact(u"r."_s + d.importi[2]) +
                  u", "_s + di.sumExact(u"r."_s + d.importi[4]);
    // Appended after the three sums, so that columns 0 to 8 keep their places in both forms of the
    // query; the party's fields become 9, 10 and 11. The same fields have to be repeated in the
    // GROUP BY below.
    if (mode20) sql += u", c.RagSoc, c.CodFisc, c.Piva"_s;
    sql += u" FROM "_s + d.testa + u" h LEFT JOIN "_s + d.righe +
           u" r ON r.Anno = h.Anno AND r.NumReg = h.NumReg"_s;
    if (mode20) sql += u" LEFT JOIN CliFor c ON c.Codice = h.CliFor"_s;
    sql += u" WHERE h.Anno = ?"_s;
    if (!mode20 && zapu2008()) sql += u" AND h.NumReg < 20000"_s;
    sql += u" GROUP BY h.NumReg, h.NumRegRes, h.DataReg, h.CliFor, h.Descrizione, h.Stato"_s;
    if (mode20) sql += u", c.RagSoc, c.CodFisc, c.Piva"_s;
    sql += u" ORDER BY h.NumReg"_s;

    Amount& totale = impegni ? Elenco.RP : Elenco.RA;
    QVector<int> elencati;
    {
        db::Query q = src.query(sql, {anno - 1});
        while (q.next()) {
            // i is committed, l liquidated and p paid, each summed over the rows of the document.
            const Amount i = q.amount(6), l = q.amount(7), p = q.amount(8);
            const QString stato = q.text(5);
            const bool p_ = stato == u"P"_s;
            // State P stays open while the committed amount is not fully liquidated; in other
            // states a positive document counts only for what was liquidated and not paid. With
            // 100 committed, 60 liquidated and 60 paid, a P document is listed and another is not.
            // The clauses with the signs turned round cover negative documents, such as a
            // commitment of -100 with nothing liquidated.
            const bool elenca = (p_ && i > Amount() && l < i) || (i < Amount() && i < l) ||
                                (l > Amount() && p < l) || (l < Amount() && l < p);
            // Called before the filter, so that a long stretch of documents that are not listed
            // also gives the hook its turn.
            if (ServiEventi) ServiEventi();
            if (!elenca) continue;
            RigaResiduo r;
            r.TipoImpAcc = impegni ? u"I"_s : u"A"_s;
            r.NumReg = int(q.integer(0));
            // A document that is itself a residue goes on under its first number: 10003 with
            // NumRegRes 15 is listed with 15, while an ordinary document 40 with NumRegRes 0 is
            // listed with 40. The later search for existing residues relies on this number.
            r.NumRegRes = q.integer(1) != 0 ? int(q.integer(1)) : r.NumReg;
            r.DataReg = q.date(2);
            r.CliFor = int(q.integer(3));
            r.Descrizione = q.text(4);
            r.Stato = stato;
            r.ImpegnatoAccertato = i;
            r.LiquidatoRegistrato = l;
            r.PagatoRiscosso = p;
            // The same choice by state that riportaRighe makes row by row. With 100 committed, 60
            // liquidated and 50 paid, state P carries 50 and another state carries 10. The two
            // must stay alike, since postaRiga compares the posted total with this amount.
            r.DaPagareRiscuotere = p_ ? i - p : l - p;
            if (mode20 && r.CliFor != 0) {
                // The party of the same code here must be the origin's.
                QVariant qui[3];
                {
                    db::Query c = Globale::ConnessioneEnte().query(
                        u"SELECT RagSoc, CodFisc, Piva FROM CliFor WHERE Codice = ?"_s, {r.CliFor});
                    // When the code does not exist here the three values stay null, so a filled
                    // field of the origin is enough to make the party count as different.
                    if (c.next())
                        for (int k = 0; k < 3; ++k) qui[k] = c.value(k);
                }
                bool diversa = false;
                // A null field of the origin is not compared, so it cannot make a difference by
                // itself. The others are compared without outer blanks: "ROSSI " equals "ROSSI".
                for (int k = 0; k < 3; ++k)
                    if (!q.value(9 + k).isNull() && testoDi(q.value(9 + k)) != testoDi(qui[k]))
                        diversa = true;
                if (diversa) {
                    Seams::prompt().warning((impegni ? u"Attenzione, l'anagrafica sull'Impegno "_s
                                                     : u"Attenzione, l'anagrafica sull'Accertamento "_s) +
                                            QString::number(r.NumReg) +
                                            u" è inesistente oppure diversa da quella d'origine!\r\n"
                                            u"Procedere alla correzione manuale."_s);
                    // The row stays in the list without a party, and postaRiga takes the party
                    // from the list, so the residue is written with none rather than with somebody
                    // else's.
                    r.CliFor = 0;
                }
            }
            totale += r.DaPagareRiscuotere;
            elencati << r.NumReg;
            Elenco.Righe.push_back(std::move(r));
        }
    }
    // Without a stamp the diagnostic is off, and nothing is written to the previous year's rows.
    if (stampa.isEmpty()) return;
    // The diagnostic: the rows of the year still open that no listed document holds.
    db::Connection& c = Globale::ConnessioneEnte();
    // The listed documents are stamped first, so that the query below can find the remaining open
    // rows by the missing stamp.
    for (const int n : elencati)
        DocumentoImpAcc::TimbraElabora(c, impegni ? Lato::Impegni : Lato::Accertamenti, anno - 1, n, stampa);
    // The null test is needed because in SQL a null Elabora compared with <> gives no match, and
    // rows that were never stamped would drop out of the report.
    db::Query q = c.query(u"SELECT NumReg, "_s + d.dataRiga + u", "_s + d.importi[0] + u" FROM "_s + d.righe +
                              u" WHERE Anno = ? AND FlChiuso = 0 AND (Elabora IS NULL OR Elabora <> ?) "
                              u"ORDER BY NumReg, Progressivo"_s,
                          {anno - 1, stampa});
    while (q.next())
        esclusi << (impegni ? u"Impegno "_s : u"Accertamento "_s) + QString::number(q.integer(0)) +
                       u" del "_s + q.date(1).toString(u"dd/MM/yyyy"_s) +
                       (impegni ? u" Impegnato "_s : u" Accertato "_s) + Globale::TestoEuro(q.amount(2));
}

// Builds the list and marks what was carried before. True means that the calculation went through,
// even with nothing to carry. The questions come before the list is emptied, so a refusal leaves
// the previous list as it was.
bool RiportoResidui::CalcolaResidui() {
    if (!Impegni && !Accertamenti) {
        Seams::prompt().info(u"Selezionare il tipo di residuo da elaborare!"_s);
        return false;
    }
    // Has to come before the reading: this is what opens the origin that sorgente hands to
    // calcolaLato.
    if (Modo == 20 && !CreaTransPdcF()) return false;
    const int anno = annoCorrenteElaborazione();
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        for (const bool impegni : {true, false}) {
            if (!(impegni ? Impegni : Accertamenti)) continue;
            const QString t = impegni ? u"Impegni"_s : u"Accertamenti"_s;
            // Asked separately for each selected side, because the year may already hold residues
            // of one kind and none of the other.
            if (c.scalarInt(u"SELECT COUNT(*) FROM "_s + t + u" WHERE FlResiduo <> 0 AND Anno = ?"_s,
                            {anno}) > 0 &&
                Seams::prompt().message(u"Attenzione, esistono già "_s +
                                            (impegni ? u"Residui Passivi"_s : u"Residui Attivi"_s) +
                                            u" inseriti in questo esercizio. Continuo?"_s,
                                        Buttons::YesNo, Icon::Warning) != Answer::Yes) {
                origine_.reset();
                return false;
            }
        }
        // The diagnostic of what was left out (this entity's previous year only).
        const bool debug = Modo == 2 && Impostazioni::leggi(u"Options"_s, u"Debug"_s).toBool();
        // The stamp goes down to the millisecond, so that rows stamped by an earlier calculation
        // are not taken for rows of this one. An empty stamp turns the diagnostic off in
        // calcolaLato.
        const QString stampa = debug ? Seams::now().toString(u"yyyyMMddhhmmsszzz"_s) : QString();
        Elenco.Svuota();
        QStringList esclusi;
        // The sibling is read through its own opener and has no diagnostic; esclusi stays empty
        // here.
        if (Modo == 3) {
            std::unique_ptr<DbFratello> f =
                ApriFratello ? ApriFratello(PercorsoZBK) : ApriDbFratello(PercorsoZBK);
            if (!f) return false;  // told by the opener
            calcolaFratello(*f);
        } else {
            if (Impegni) calcolaLato(true, stampa, esclusi);
            if (Accertamenti) calcolaLato(false, stampa, esclusi);
        }
        // The marking below reads the current entity, so the origin can be closed here, before
        // further dialogs. ElaboraResidui opens it again for itself.
        origine_.reset();
        if (!esclusi.isEmpty()) {
            const QString testo =
                u"Impegni e accertamenti esclusi: \r\n"_s + esclusi.join(u"\r\n"_s) + u"\r\n"_s;
            if (MostraTesto)
                MostraTesto(testo);
            else
                Seams::prompt().info(testo);
        }
        Calcolato = true;
        // The sibling list needs its own marking: there one document may fill several list rows,
        // and the amounts have to be compared as well. An empty list has nothing to mark and
        // counts as success.
        if (!Elenco.vuoto()) return Modo == 3 ? SegnaResiduiEsistentiZBK() : SegnaResiduiEsistenti();
        return true;
    } catch (const std::exception& e) {
        // An exception may leave half a side in the list. Once it is emptied, ElaboraResidui and
        // ImportaResiduiZBK refuse to start on it.
        Elenco.Svuota();
        origine_.reset();
        mostraErroreElaborazione(e, u"RiportoResidui.CalcolaResidui"_s);
        return false;
    }
}

// Finds the listed documents that already have a residue this year by original number and date,
// unticks them and notes the residue's number for postaRiga. Amounts are not compared, so a
// residue whose amount has changed is still recognised.
bool RiportoResidui::SegnaResiduiEsistenti() {
    const int anno = annoCorrenteElaborazione();
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        // One reading per side of the residues already in the year, by origin.
        QHash<QString, int> esistenti[2];
        for (int k = 0; k < 2; ++k) {
            db::Query q = c.query(u"SELECT NumRegRes, DataReg, CliFor, NumReg FROM "_s +
                                      (k == 0 ? u"Impegni"_s : u"Accertamenti"_s) +
                                      u" WHERE Anno = ? AND NumRegRes IS NOT NULL ORDER BY NumReg DESC"_s,
                                  {anno});
            while (q.next()) {
                // Two keys are stored for a residue, without and with the party: number 15 of 2
                // March 2007 for party 42 gives "15|2007-03-02" and "15|2007-03-02|42". A lookup
                // can then use either from the same reading.
                const QString chiave = QString::number(q.integer(0)) + u'|' + q.date(1).toString(Qt::ISODate);
                // Read from the highest number down: the first found is the lowest.
                esistenti[k][chiave] = int(q.integer(3));
                // Later assignments replace earlier ones: if 12 and then 9 come under one key, 9
                // remains.
                esistenti[k][chiave + u'|' + QString::number(q.integer(2))] = int(q.integer(3));
            }
        }
        const bool perParte = Globale::Ente().CodCliente == u"ZAPU"_s;
        for (size_t i = 0; i < Elenco.Righe.size(); ++i) {
            RigaResiduo& r = Elenco.Righe[i];
            // The key uses NumRegRes and the original date because postaRiga writes exactly these
            // two into the header of a residue.
            QString chiave = QString::number(r.NumRegRes) + u'|' + r.DataReg.toString(Qt::ISODate);
            // A list row without a party falls back to the short key, since a key ending in 0
            // would miss a residue that does have one.
            if (perParte && r.CliFor != 0) chiave += u'|' + QString::number(r.CliFor);
            const auto& mappa = esistenti[r.TipoImpAcc == u"I" ? 0 : 1];
            const auto it = mappa.find(chiave);
            if (it == mappa.end()) continue;
            // Unticking goes through Importa so that the total drops too. With FlEsistente set,
            // postaRiga loads document NumRegNew instead of creating another.
            Elenco.Importa(i, false);
            r.FlEsistente = true;
            r.NumRegNew = *it;
        }
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"RiportoResidui.SegnaResiduiEsistenti"_s);
        return false;
    }
}

// --- the sibling product (mode 3) --------------------------------------------------------------

namespace {

// The sibling keeps its amounts as numbers or as their text with a dot; empty counts as 0.
Amount importoFratello(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return Amount();
    // Real numbers are converted directly; going through their text could bring in an exponent or
    // stray digits.
    if (v.typeId() == QMetaType::Double) return Amount::fromReal(v.toDouble());
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return Amount();
    // Text that is not an amount stops the whole calculation. Taken as 0, it would silently change
    // the residue or leave the row out.
    const std::optional<Amount> a = Amount::parseC(t);
    if (!a) throw InfrastructureError(u"Importo non valido nel database di Brenvik: "_s + t);
    return *a;
}

QDate dataFratello(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    // The first ten characters drop a time part: "2008-05-31 00:00:00" gives 31 May 2008.
    // Unreadable text gives an invalid date, which calcolaFratello tests for DataRes.
    return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
}

// Null and text that is not a number both give 0, which the callers read as absent.
int interoFratello(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}

// Checked before the rows are read, because campo gives an empty value for a missing column and
// the amounts would then quietly count as 0. Names are compared without regard to case, as campo
// does.
void richiediColonne(DbFratello& f, const QString& tabella, const QStringList& colonne) {
    const QStringList presenti = f.Colonne(tabella);
    for (const QString& c : colonne)
        if (!presenti.contains(c, Qt::CaseInsensitive))
            throw InfrastructureError(u"Colonna "_s + c + u" mancante nella tabella "_s + tabella +
                                      u" del database di Brenvik"_s);
}

// The row's value of a column named in any case.
QVariant campo(const QVariantMap& r, const QString& colonna) {
    // The exact name is tried first, being a direct lookup; the scan over the whole row is for a
    // database that spells its columns in another case. A column found in neither way gives an
    // invalid value.
    const auto it = r.constFind(colonna);
    if (it != r.constEnd()) return *it;
    for (auto i = r.constBegin(); i != r.constEnd(); ++i)
        if (i.key().compare(colonna, Qt::CaseInsensitive) == 0) return *i;
    return {};
}

}  // namespace

// The sibling's open rows, each joined to its header (by number and kind), in
// the order of kind and number: one list row per row with a residue.
void RiportoResidui::calcolaFratello(DbFratello& f) {
    richiediColonne(
        f, u"ImpAcc"_s,
        {u"Tipo"_s, u"NumReg"_s, u"NumRes"_s, u"DataReg"_s, u"DataRes"_s, u"CliFor"_s, u"Descr1"_s});
    richiediColonne(f, u"ImpAccRighe"_s,
                    {u"Tipo"_s, u"NumReg"_s, u"Importo"_s, u"Chiuso"_s, u"ImportoVar"_s, u"ImportoLiq"_s,
                     u"ImportoOrd"_s});
    const std::vector<QVariantMap> teste = f.Righe(u"ImpAcc"_s);
    // Headers by kind and number, such as "I|25". The value is the position in teste.
    QHash<QString, size_t> perChiave;
    for (size_t i = 0; i < teste.size(); ++i) {
        const QString k = campo(teste[i], u"Tipo"_s).toString().trimmed() + u'|' +
                          QString::number(interoFratello(campo(teste[i], u"NumReg"_s)));
        // With two headers of the same kind and number the first one read is kept.
        if (!perChiave.contains(k)) perChiave.insert(k, i);
    }
    // Both pointers lead into teste and righe, which therefore must not grow or go away while
    // unite is in use.
    struct Unita {
        const QVariantMap* testa;
        const QVariantMap* riga;
    };
    const std::vector<QVariantMap> righe = f.Righe(u"ImpAccRighe"_s);
    std::vector<Unita> unite;
    for (const QVariantMap& r : righe) {
        // A null Chiuso is left out like a closed row: a row has to say 0 to count as open.
        if (campo(r, u"Chiuso"_s).isNull() || interoFratello(campo(r, u"Chiuso"_s)) != 0) continue;
        const auto it = perChiave.constFind(campo(r, u"Tipo"_s).toString().trimmed() + u'|' +
                                            QString::number(interoFratello(campo(r, u"NumReg"_s))));
        // A row without a header has no date, party or description to carry, so it is passed over.
        if (it == perChiave.constEnd()) continue;
        unite.push_back({&teste[*it], &r});
    }
    // Rows of one header must end up next to each other, because ImportaResiduiZBK starts a new
    // document whenever the number changes. The stable sort keeps the sibling's own order among
    // them.
    std::stable_sort(unite.begin(), unite.end(), [](const Unita& a, const Unita& b) {
        const QString ta = campo(*a.testa, u"Tipo"_s).toString(), tb = campo(*b.testa, u"Tipo"_s).toString();
        if (ta != tb) return ta < tb;
        return interoFratello(campo(*a.testa, u"NumReg"_s)) < interoFratello(campo(*b.testa, u"NumReg"_s));
    });
    for (const Unita& u : unite) {
        const QVariantMap& t = *u.testa;
        const QVariantMap& r = *u.riga;
        const QString tipo = campo(r, u"Tipo"_s).toString().trimmed();
        const bool impegni = tipo == u"I"_s;
        if (!(impegni ? Impegni : Accertamenti)) continue;
        const Amount importo = importoFratello(campo(r, u"Importo"_s));
        const Amount impegnato = importoFratello(campo(r, u"ImportoVar"_s)) + importo;
        // An assessment has no separate liquidated amount, so Importo stands in for it. A
        // commitment with Importo 100, ImportoVar 20, ImportoLiq 80 and ImportoOrd 50 shows 120
        // committed and a residue of 80 - 50 = 30; an assessment with Importo 100 and ImportoOrd
        // 60 leaves 40.
        const Amount liquidato = impegni ? importoFratello(campo(r, u"ImportoLiq"_s)) : importo;
        const Amount pagato = importoFratello(campo(r, u"ImportoOrd"_s));
        const Amount residuo = liquidato - pagato;
        // Negative residues are kept; only settled rows are dropped.
        if (residuo.isZero()) continue;
        RigaResiduo x;
        x.TipoImpAcc = tipo;
        const int numRes = interoFratello(campo(t, u"NumRes"_s));
        // A sibling document that was already a residue goes on under its original number. In this
        // mode NumReg itself holds that number, and it is written to, and searched in, NumRegRes.
        x.NumReg = numRes != 0 ? numRes : interoFratello(campo(t, u"NumReg"_s));
        const QDate dataRes = dataFratello(campo(t, u"DataRes"_s));
        // The date follows the same rule as the number, but is decided on its own: an original
        // date that is missing or unreadable gives way to the header's date.
        x.DataReg = dataRes.isValid() ? dataRes : dataFratello(campo(t, u"DataReg"_s));
        const int parte = interoFratello(campo(t, u"CliFor"_s));
        x.CliFor = parte != 0 ? CercaCliForTravaso(parte) : 0;
        x.Descrizione = campo(t, u"Descr1"_s).toString();
        x.ImpegnatoAccertato = impegnato;
        x.LiquidatoRegistrato = liquidato;
        x.PagatoRiscosso = pagato;
        x.DaPagareRiscuotere = residuo;
        (impegni ? Elenco.RP : Elenco.RA) += residuo;
        // The account is not filled in here, since the sibling's is not translated. It has to be
        // given in the list before ImportaResiduiZBK accepts the row.
        Elenco.Righe.push_back(std::move(x));
    }
}

bool RiportoResidui::SegnaResiduiEsistentiZBK() {
    const int anno = annoCorrenteElaborazione();
    // A sibling document of several rows became one residue holding them all:
    // the residue is compared with the sum of its document's rows in the list.
    const auto chiave = [](const RigaResiduo& r) {
        // The parts that make list rows belong to one document: kind, original number, date and
        // party.
        return r.TipoImpAcc + u'|' + QString::number(r.NumReg) + u'|' + r.DataReg.toString(Qt::ISODate) +
               u'|' + QString::number(r.CliFor);
    };
    QHash<QString, Amount> documento;
    // Ticked and unticked rows are summed alike. Two rows of 30 and 20 give 50, the amount their
    // single residue must have to be recognised.
    for (const RigaResiduo& r : Elenco.Righe) documento[chiave(r)] += r.DaPagareRiscuotere;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        for (size_t i = 0; i < Elenco.Righe.size(); ++i) {
            RigaResiduo& r = Elenco.Righe[i];
            const bool impegni = r.TipoImpAcc == u"I"_s;
            const Amount atteso = documento.value(chiave(r));
            QString sql = u"SELECT NumReg FROM "_s + (impegni ? u"Impegni"_s : u"Accertamenti"_s) +
                          u" WHERE Anno = ? AND NumRegRes = ? AND DataReg = ?"_s;
            QVariantList v{anno, r.NumReg, r.DataReg};
            // Without a party in the list the search does not look at it, so a residue to which a
            // party was added by hand is still found.
            if (r.CliFor != 0) {
                sql += u" AND CliFor = ?"_s;
                v << r.CliFor;
            }
            // The numbers are gathered first, so that the query is closed before the documents are
            // computed.
            QVector<int> trovati;
            {
                db::Query q = c.query(sql + u" ORDER BY NumReg"_s, v);
                while (q.next()) trovati << int(q.integer(0));
            }
            for (const int n : trovati) {
                Amount totale;
                if (impegni) {
                    claImpegno t;
                    (void)t.Elabora(anno, n, false);
                    totale = t.Impegnato;
                } else {
                    claAccertamento t;
                    (void)t.Elabora(anno, n, false);
                    totale = t.Accertato;
                }
                // A residue with the same references but another amount is not taken for this
                // document, and the row stays as it was. If several residues match, the loop goes
                // on and the highest number is the one noted.
                if (totale != atteso) continue;
                Elenco.Importa(i, false);
                r.FlEsistente = true;
                r.NumRegNew = n;
            }
        }
        return true;
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"RiportoResidui.SegnaResiduiEsistentiZBK"_s);
        return false;
    }
}

// Writes the ticked rows of the sibling list as new residues, one header for consecutive rows of
// the same number and one row for each list row. Existing residues are not updated here. Either
// everything is committed or nothing is.
bool RiportoResidui::ImportaResiduiZBK() {
    if (!Calcolato || Elenco.vuoto()) return false;
    Prompt& p = Seams::prompt();
    // Unticked rows need no account. Capitolo 0 is what marks an account not yet chosen.
    for (const RigaResiduo& r : Elenco.Righe)
        if (r.FlImporta && r.Conto.Capitolo == 0) {
            p.warning(
                u"Attenzione, occorre specificare il Piano dei Conti Finanziario e l'Anagrafica per ogni "
                u"residuo da importare!"_s);
            return false;
        }
    if (!p.yes(u"Confermi la generazione dei Residui importati?"_s)) return false;
    const int anno = annoCorrenteElaborazione();
    const claEsercizio& es = Globale::Esercizio();
    // Errors inside the transaction are only noted here and shown after it has ended, so that no
    // dialog waits while it is open.
    QString errore;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        db::Transaction t(c);
        // The header being filled of each kind (0 commitments, 1 assessments),
        // its sibling number, and the next row number of the kind.
        std::unique_ptr<DocumentoImpAcc> doc[2];
        int numero[2] = {0, 0}, prossimo[2] = {0, 0};
        int scritti = 0;
        // Saves the pending document of kind k, if there is one, and clears its place; having
        // nothing pending counts as success. It serves both at a change of number and at the end
        // of the list.
        const auto salva = [&](int k) {
            if (!doc[k]) return true;
            std::unique_ptr<TestaImpAcc> n;
            if (k == 0)
                n = std::make_unique<claImpegno>();
            else
                n = std::make_unique<claAccertamento>();
            // The number is read at the moment of saving, so that it follows the documents saved
            // earlier in this run. Two headers numbered when created could get the same one.
            doc[k]->Testa.NumReg = (Globale::Ente().FlNumRes ? n->MaxNumRegRes() : n->MaxNumReg()) + 1;
            QString msg;
            const bool ok = doc[k]->Salva(msg, true);
            // Cleared whatever the outcome, so that the closing calls do not save the same
            // document again.
            doc[k].reset();
            if (!ok) {
                errore = msg;
                return false;
            }
            if (dopoResiduo) dopoResiduo(++scritti);
            return true;
        };
        for (const RigaResiduo& r : Elenco.Righe) {
            if (!r.FlImporta) continue;
            const bool impegni = r.TipoImpAcc == u"I"_s;
            const int k = impegni ? 0 : 1;
            // The pending document is kept per kind. Rows I 12, I 12, I 15 give two commitments,
            // the first with two rows, and assessments in the list do not interrupt them.
            if (!doc[k] || numero[k] != r.NumReg) {
                // salva has already put its message in errore; leaving the loop leads to the
                // rollback.
                if (!salva(k)) break;
                doc[k] = std::make_unique<DocumentoImpAcc>(impegni ? Lato::Impegni : Lato::Accertamenti, &c);
                doc[k]->Nuovo();
                TestataImpAcc& h = doc[k]->Testa;
                h.Anno = anno;
                h.NumRegRes = r.NumReg;
                h.DataReg = r.DataReg;
                h.FlResiduo = true;
                h.Descrizione = r.Descrizione;
                h.CliFor = r.CliFor;
                // With state P, next year's calculation will carry the committed amount less the
                // paid one, not just what was liquidated.
                h.Stato = u"P"_s;
                numero[k] = r.NumReg;
            }
            // Leaving the loop with errore set undoes the documents already saved as well.
            if (es.GestCdR && CodCdR == 0) {
                errore = u"Occorre selezionare il Centro di Responsabilità da assegnare all'elaborazione!"_s;
                break;
            }
            if (es.GestUPB && r.CodUPB == 0) {
                errore = u"Occorre selezionare l'Unità Previsionale di Base!"_s;
                break;
            }
            const DescrizioneLato& d = latoDelTipo(r.TipoImpAcc);
            GridRow riga = doc[k]->AggiungiRiga();
            // Read once per kind and then counted on in memory, because the rows of a pending
            // document are not yet in the table. With 340 as the highest, the rows take 341, 342
            // and so on.
            if (prossimo[k] == 0)
                prossimo[k] = (impegni ? static_cast<const TestaImpAcc&>(claImpegno())
                                       : static_cast<const TestaImpAcc&>(claAccertamento()))
                                  .MaxProgressivo() +
                              1;
            (void)riga.setValue(u"Progressivo"_s, prossimo[k]++);
            if (es.GestCdR) (void)riga.setValue(u"CodCdR"_s, CodCdR);
            if (es.GestUPB) (void)riga.setValue(u"CodUPB"_s, r.CodUPB);
            (void)riga.setValue(u"Tipo"_s, r.Conto.Tipo);
            (void)riga.setValue(u"Titolo"_s, r.Conto.Titolo);
            (void)riga.setValue(u"Categoria"_s, r.Conto.Categoria);
            (void)riga.setValue(u"Capitolo"_s, r.Conto.Capitolo);
            (void)riga.setValue(u"Voce"_s, r.Conto.Voce);
            (void)riga.setValue(d.dataRiga, r.DataReg);
            // The first three amounts take the whole residue, so the new row starts as fully
            // liquidated.
            for (int i = 0; i < 3; ++i)
                (void)riga.setValue(d.importi[i], QVariant::fromValue(r.DaPagareRiscuotere));
        }
        // The last document of either kind is still pending when the list ends. The second is
        // saved only if the first went well.
        if (errore.isEmpty()) (void)(salva(0) && salva(1));
        if (errore.isEmpty())
            t.commit();
        else
            t.rollback();
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"RiportoResidui.ImportaResiduiZBK"_s);
        return false;
    }
    if (!errore.isEmpty()) {
        p.error(errore);
        return false;
    }
    p.info(u"Importazione residui completata correttamente"_s);
    // Emptying the list and clearing Calcolato keeps the same residues from being imported twice.
    Elenco.Svuota();
    Calcolato = false;
    return true;
}

// --- posting ---------------------------------------------------------------------------------

struct RiportoResidui::Esecuzione {
    bool simulazione = false;
    // Empty unless the run updates existing residues. It is written into Elabora of the rows
    // posted, and pulisci treats carried rows without it as left over.
    QString stampa;
    int anno = 0;
    // The first two let the run go on, so that further problems come up in the same pass, but they
    // bar the commit. interrotta ends the run at once.
    bool erroriAbbinamento = false, duplicati = false, interrotta = false;
    Amount totImpegni, totAccertamenti;
    // Messages found during the run, shown after it ends.
    std::vector<std::pair<QString, Icon>> messaggi;
    // Rows written by this run, per side: "NumReg/Progressivo".
    QSet<QString> scritte[2];
    // The next row number of each side: the year's highest plus one, read once
    // inside the transaction and counted on by the rows this run adds.
    int prossimoProgressivo[2] = {0, 0};
    // Assessments updated in place: their closed flag is recomputed after the commit.
    QVector<int> accertamentiAggiornati;
    int scritti = 0;

    // Keeps the message instead of showing it, because the transaction is open at this point, and
    // makes the loop in ElaboraResidui stop.
    void ferma(const QString& testo, Icon icona) {
        messaggi.emplace_back(testo, icona);
        interrotta = true;
    }
};

// A previous-year row, or a group of them, to carry.
struct RiportoResidui::Sorgente {
    // Variants, so that a null stays distinct from 0 until riportaRighe decides. AnnoComp is
    // filled for commitments and Travaso for assessments.
    QVariant CodCdR, CodUPB, AnnoComp;
    ContoPdcF Conto;
    QString Travaso, Descrizione;
    QDate Data;
    Amount importi[4];  // committed, liquidated, ordered, paid (the side's names)
};

namespace {

// For example "10003/57". The number alone would not do, since a document has several rows.
QString chiaveRiga(int numReg, int progressivo) {
    return QString::number(numReg) + u'/' + QString::number(progressivo);
}

}  // namespace

// The previous year's rows of residue r to carry: each by itself, or summed
// per account, centre, unit and competence year (transfer key) when grouped.
std::vector<RiportoResidui::Sorgente> RiportoResidui::sorgentiDi(const RigaResiduo& r, int precedente,
                                                                 bool& raggruppa) {
    const bool impegni = r.TipoImpAcc == u"I"_s;
    const DescrizioneLato& d = latoDelTipo(r.TipoImpAcc);
    db::Connection& src = sorgente();
    std::vector<Sorgente> sorgenti;
    const qint64 numRighe = src.scalarInt(
        u"SELECT COUNT(*) FROM "_s + d.righe + u" WHERE Anno = ? AND NumReg = ?"_s, {precedente, r.NumReg});
    // A single row is not grouped even when grouping is on, so it keeps its own description and
    // date, which a group loses.
    raggruppa = Raggruppa && numRighe > 1;
    {
        const Dialect& di = src.dialect();
        QString sql;
        if (raggruppa) {
            // Null and empty transfer keys must fall into one group. The same expression stands in
            // the SELECT and in the GROUP BY, as SQL requires.
            const QString extra = impegni ? u"AnnoComp"_s : di.nullToEmpty(u"Travaso"_s);
            sql = u"SELECT CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, Voce, "_s + extra +
                  u" AS Extra"_s;
            // Both forms of the query keep the same first twelve columns, with the amounts at 8 to
            // 11, so that one loop can read either.
            for (const int k : {0, 2, 3, 4}) sql += u", "_s + di.sumExact(d.importi[k]);
            sql +=
                u" FROM "_s + d.righe +
                u" WHERE Anno = ? AND NumReg = ? GROUP BY CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, "
                u"Voce, "_s +
                extra;
        } else {
            sql = u"SELECT CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, Voce, "_s +
                  (impegni ? u"AnnoComp"_s : u"Travaso"_s) + u" AS Extra"_s;
            for (const int k : {0, 2, 3, 4}) sql += u", "_s + d.importi[k];
            // Description and date exist for single rows only and come last, as columns 12 and 13.
            sql += u", Descrizione, "_s + d.dataRiga + u" FROM "_s + d.righe +
                   u" WHERE Anno = ? AND NumReg = ? ORDER BY Progressivo"_s;
        }
        db::Query q = src.query(sql, {precedente, r.NumReg});
        while (q.next()) {
            Sorgente s;
            s.CodCdR = q.value(0);
            s.CodUPB = q.value(1);
            s.Conto = {q.text(2), int(q.integer(3)), int(q.integer(4)), int(q.integer(5)), int(q.integer(6))};
            if (impegni)
                s.AnnoComp = q.value(7);
            else
                s.Travaso = q.text(7);
            for (int k = 0; k < 4; ++k) s.importi[k] = q.amount(8 + k);
            if (!raggruppa) {
                s.Descrizione = q.text(12);
                s.Data = q.date(13);
            } else {
                // A group has no date of its own. The last day of the previous year keeps it
                // before the current year, which is how pulisci tells carried rows from new ones.
                s.Data = QDate(precedente, 12, 31);
            }
            sorgenti.push_back(std::move(s));
        }
    }
    return sorgenti;
}

// The residue's rows from its sources: an existing row of the same key updated,
// else a new one numbered after the year's highest. False when the run stops.
bool RiportoResidui::riportaRighe(Esecuzione& x, const RigaResiduo& r, DocumentoImpAcc& doc, bool esistente,
                                  const std::vector<Sorgente>& sorgenti, bool raggruppa,
                                  QSet<int>& scritteQui, QVector<int>& aggiornate, Amount& totale) {
    const bool impegni = r.TipoImpAcc == u"I"_s;
    const DescrizioneLato& d = latoDelTipo(r.TipoImpAcc);
    const claEsercizio& es = Globale::Esercizio();
    TestataImpAcc& t = doc.Testa;
    const bool statoP = r.Stato == u"P"_s;
    const int lato_i = impegni ? 0 : 1;
    for (const Sorgente& s : sorgenti) {
        // The places here are those of Sorgente, where 3 is paid, not those of the table. A row
        // with 100 committed, 60 liquidated and 50 paid carries 50 in state P and 10 in another
        // state; its liquidated part is 10 either way.
        const Amount carico = statoP ? s.importi[0] - s.importi[3] : s.importi[1] - s.importi[3];
        const Amount liquidato = s.importi[1] - s.importi[3];
        // A settled row writes nothing and adds nothing to the total. If an existing residue still
        // has a row for it, that row stays unstamped and is left to pulisci.
        if (carico.isZero()) continue;
        int cdr = 0, upb = 0;
        if (es.GestCdR) {
            // The centre of the source row comes first and the selected one fills a gap.
            cdr = int(db::Query::integerFrom(s.CodCdR));
            if (cdr == 0) cdr = CodCdR;
            if (cdr == 0) {
                x.ferma(u"Occorre selezionare il Centro di Responsabilità da assegnare all'elaborazione!"_s,
                        Icon::Critical);
                return false;
            }
        }
        if (es.GestUPB) {
            // Here the order is the other way round: the unit selected for the run wins, then the
            // one on the list row, then the source's own.
            upb = CodUPB != 0 ? CodUPB : r.CodUPB != 0 ? r.CodUPB : int(db::Query::integerFrom(s.CodUPB));
            if (upb == 0) {
                x.ferma(u"Occorre selezionare l'Unità Previsionale di Base!"_s, Icon::Critical);
                return false;
            }
        }
        // The account written here: the source's, or its translation (mode 20).
        ContoPdcF conto = s.Conto;
        // An account without a translation does not end the run: later rows are still tried, the
        // commit is barred, and postaRiga skips its check of the total, which would come out
        // short.
        if (Modo == 20 && !Transcodifica.TranscodificaConto(s.Conto, conto, true)) {
            x.erroriAbbinamento = true;
            continue;
        }
        // An existing residue's row of the same account, centre, unit (transfer key).
        GridRow riga;
        int indice = -1;
        // A new document is not searched, so two source rows on the same account become two rows
        // of the residue.
        if (esistente) {
            const QVector<GridRow> righe = doc.Righe.topRows();
            for (int k = 0; k < righe.size(); ++k) {
                const GridRow& g = righe[k];
                if (g.value(u"Tipo"_s).toString() != conto.Tipo ||
                    g.value(u"Titolo"_s).toInt() != conto.Titolo ||
                    g.value(u"Categoria"_s).toInt() != conto.Categoria ||
                    g.value(u"Capitolo"_s).toInt() != conto.Capitolo ||
                    g.value(u"Voce"_s).toInt() != conto.Voce)
                    continue;
                // Centre and unit are compared only when the source row has its own. One that was
                // filled in from the selection must not keep an existing row from being found.
                if (db::Query::integerFrom(s.CodCdR) != 0 && cdr != 0 && g.value(u"CodCdR"_s).toInt() != cdr)
                    continue;
                if (db::Query::integerFrom(s.CodUPB) != 0 && upb != 0 && g.value(u"CodUPB"_s).toInt() != upb)
                    continue;
                // For assessments the transfer key tells apart rows of the same account.
                if (!impegni && testoDi(g.value(u"Travaso"_s)) != s.Travaso.trimmed()) continue;
                riga = g;
                indice = k;
                break;
            }
        }
        // A row written once in this run must not be hit again, since its amounts would be
        // replaced, not added. Two ungrouped source rows of 30 and 20 on one account would leave
        // 20 instead of 50; grouped, they arrive here as a single 50. scritteQui covers the
        // current list row and x.scritte the earlier ones.
        if (indice >= 0) {
            const bool giaScritta =
                scritteQui.contains(indice) ||
                x.scritte[lato_i].contains(chiaveRiga(t.NumReg, riga.value(u"Progressivo"_s).toInt()));
            if (giaScritta) {
                x.messaggi.emplace_back(
                    u"Attenzione, sono stati riscontrati più residui con lo stesso riferimento (Numero e "
                    u"Anno del "
                    u"residuo) sull'"_s +
                        (impegni ? u"Impegno "_s : u"Accertamento "_s) + QString::number(t.NumReg) + u'/' +
                        QString::number(t.Anno),
                    Icon::Critical);
                x.duplicati = true;
            }
            aggiornate << indice;
        } else {
            riga = doc.AggiungiRiga();
            // Counts on the new row being the last of the top rows.
            indice = int(doc.Righe.topRows().size()) - 1;
            // A reference into the run's state, so that the count continues with the next
            // document. The highest number is read once per side, when the first new row is
            // needed.
            int& prossimo = x.prossimoProgressivo[lato_i];
            if (prossimo == 0)
                prossimo = (impegni ? static_cast<const TestaImpAcc&>(claImpegno())
                                    : static_cast<const TestaImpAcc&>(claAccertamento()))
                               .MaxProgressivo() +
                           1;
            (void)riga.setValue(u"Progressivo"_s, prossimo++);
        }
        scritteQui.insert(indice);
        if (es.GestCdR) (void)riga.setValue(u"CodCdR"_s, cdr);
        // A unit already on an existing row is respected unless AggUPB asks for it to be replaced.
        if (es.GestUPB && (db::Query::integerFrom(riga.value(u"CodUPB"_s)) == 0 || AggUPB))
            (void)riga.setValue(u"CodUPB"_s, upb);
        (void)riga.setValue(u"Tipo"_s, conto.Tipo);
        (void)riga.setValue(u"Titolo"_s, conto.Titolo);
        (void)riga.setValue(u"Categoria"_s, conto.Categoria);
        (void)riga.setValue(u"Capitolo"_s, conto.Capitolo);
        (void)riga.setValue(u"Voce"_s, conto.Voce);
        (void)riga.setValue(u"Descrizione"_s, s.Descrizione);
        (void)riga.setValue(d.dataRiga, s.Data);
        (void)riga.setValue(d.importi[0], QVariant::fromValue(carico));
        (void)riga.setValue(d.importi[1], QVariant::fromValue(liquidato));
        (void)riga.setValue(d.importi[2], QVariant::fromValue(liquidato));
        (void)riga.setValue(d.importi[3], QVariant::fromValue(Amount()));
        (void)riga.setValue(d.importi[4], QVariant::fromValue(Amount()));
        // Left untouched when the rows are carried singly. For a run of 2009, a competence year of
        // 2010 is kept, while 2009 and earlier become null.
        if (impegni && raggruppa) {
            // A competence year not after the current one means nothing any more.
            const int comp = int(db::Query::integerFrom(s.AnnoComp));
            (void)riga.setValue(u"AnnoComp"_s, comp > x.anno ? QVariant(comp) : QVariant());
        }
        // Written back so that a later run can match this row by the same key.
        if (!impegni) (void)riga.setValue(u"Travaso"_s, s.Travaso);
        (void)riga.setValue(u"Elabora"_s, x.stampa);
        totale += carico;
    }
    return true;
}

// Posts one list row: reads the source header, loads or creates the residue, carries the rows,
// saves, recomputes what was updated and finally checks the total. The order matters, since a new
// number is known only after the save. False stops the whole run.
bool RiportoResidui::postaRiga(Esecuzione& x, const RigaResiduo& r, bool /*aggiorna*/) {
    const bool impegni = r.TipoImpAcc == u"I"_s;
    const DescrizioneLato& d = latoDelTipo(r.TipoImpAcc);
    const int precedente = x.anno - 1;
    db::Connection& c = Globale::ConnessioneEnte();
    db::Connection& src = sorgente();

    QVariantMap testa;
    {
        db::Query q = src.query(u"SELECT * FROM "_s + d.testa + u" WHERE Anno = ? AND NumReg = ?"_s,
                                {precedente, r.NumReg});
        // The document is gone since the list was calculated. The row is passed over without a
        // message and the run goes on.
        if (!q.next()) return true;
        // Copied into a map so that the query is closed before the residue is loaded and saved.
        // The fields particular to a side are read only for that side, as the other table is not
        // asked for them.
        for (const char16_t* k : {u"NumReg", u"NumRegRes", u"DataReg", u"Delibera", u"Descrizione", u"Note"})
            testa[QString::fromUtf16(k)] = q.value(QString::fromUtf16(k));
        if (impegni) {
            testa[u"CIG"_s] = q.value(u"CIG"_s);
            testa[u"IdCIG"_s] = q.value(u"IdCIG"_s);
        } else {
            testa[u"Iscritti"_s] = q.value(u"Iscritti"_s);
            testa[u"IdPagoPaRiga"_s] = q.value(u"IdPagoPaRiga"_s);
            testa[u"IUV"_s] = q.value(u"IUV"_s);
        }
    }

    DocumentoImpAcc doc(impegni ? Lato::Impegni : Lato::Accertamenti, &c);
    // If the marked residue can no longer be loaded, the row is posted as a new document.
    bool esistente = r.FlEsistente && doc.Carica(x.anno, r.NumRegNew);
    if (!esistente) {
        doc.Nuovo();
        doc.Testa.Anno = x.anno;
    }
    // The debt position the residue had before this run, needed below to decide whether it may be
    // replaced. A new residue has none, hence 0.
    const int q0 =
        esistente && !impegni
            ? int(c.scalarInt(u"SELECT IdPagoPaRiga FROM Accertamenti WHERE Anno = ? AND NumReg = ?"_s,
                              {x.anno, r.NumRegNew}))
            : 0;
    TestataImpAcc& t = doc.Testa;
    const int numRegRes = db::Query::integerFrom(testa[u"NumRegRes"_s]) != 0
                              ? int(db::Query::integerFrom(testa[u"NumRegRes"_s]))
                              : r.NumReg;
    t.NumRegRes = numRegRes;
    t.DataReg = testa[u"DataReg"_s].toDate();
    t.FlResiduo = true;
    t.Delibera = testoDi(testa[u"Delibera"_s]);
    t.Descrizione = testa[u"Descrizione"_s].toString();
    t.Note = testa[u"Note"_s].toString();
    // Taken from the list and not from the source header, because calcolaLato may have cleared a
    // party that differs between the two entities.
    t.CliFor = r.CliFor;
    t.Stato = u"P"_s;
    if (impegni) {
        t.CIG = testa[u"CIG"_s].toString();
        t.IdCIG = int(db::Query::integerFrom(testa[u"IdCIG"_s]));
    } else {
        t.Iscritti = int(db::Query::integerFrom(testa[u"Iscritti"_s]));
    }

    // The rows to carry.
    bool raggruppa = false;
    const std::vector<Sorgente> sorgenti = sorgentiDi(r, precedente, raggruppa);
    const int lato_i = impegni ? 0 : 1;
    Amount totale;
    // Rows of the document written by this list row (by their place in the rows).
    QSet<int> scritteQui;
    QVector<int> aggiornate;  // indices of the updated existing rows
    if (!riportaRighe(x, r, doc, esistente, sorgenti, raggruppa, scritteQui, aggiornate, totale))
        return false;

    if (!esistente) {
        // The residue's number: the year's highest residue number (from 10000 when
        // the body numbers residues apart) or the highest number, plus one, read
        // now inside the transaction, so that it sees the residues of this run.
        std::unique_ptr<TestaImpAcc> n;
        if (impegni)
            n = std::make_unique<claImpegno>();
        else
            n = std::make_unique<claAccertamento>();
        // An existing residue skips this and keeps its number, which journal entries may already
        // refer to.
        t.NumReg = (Globale::Ente().FlNumRes ? n->MaxNumRegRes() : n->MaxNumReg()) + 1;
    }
    QString msg;
    if (!doc.Salva(msg, true)) {
        x.ferma(msg, Icon::Critical);
        return false;
    }
    const int numero = doc.Testa.NumReg;
    {
        const QVector<GridRow> righe = doc.Righe.topRows();
        // Noted after the save, when the document number is final. A later list row that leads to
        // the same residue will find these keys in riportaRighe.
        for (const int k : scritteQui)
            if (k < righe.size())
                x.scritte[lato_i].insert(chiaveRiga(numero, righe[k].value(u"Progressivo"_s).toInt()));
        // The rows updated in place are recomputed from the current year's journal and orders.
        for (const int k : aggiornate) {
            // riportaRighe has put zero in the last two amounts and only the carried part in the
            // liquidated ones, so without this step the current year's activity would be missing
            // from the row.
            const int prog = righe[k].value(u"Progressivo"_s).toInt();
            if (impegni) {
                claImpRiga ri;
                (void)ri.Elabora(x.anno, numero, prog, true);
            } else {
                claAccRiga ri;
                (void)ri.Elabora(x.anno, numero, prog, true);
            }
        }
    }
    // The header follows its rows, as it has to see their recomputed amounts. An assessment is
    // only noted here and done after the commit.
    if (!aggiornate.isEmpty()) {
        if (impegni) {
            claImpegno ti;
            (void)ti.Elabora(x.anno, numero, true);
        } else {
            x.accertamentiAggiornati << numero;
        }
    }
    if (!impegni) {
        // The debt position: the previous year's, unless withdrawn, and never over a newer one.
        int p = int(db::Query::integerFrom(testa[u"IdPagoPaRiga"_s]));
        QString iuv = testoDi(testa[u"IUV"_s]);
        // A higher identifier counts as newer: with 12 on the residue and 9 on the source nothing
        // changes, with 9 and 12 the source's position is taken over.
        if (q0 <= p) {
            if (p > 0) {
                ServiziPagoPA* sp = Servizi::di<ServiziPagoPA>();
                // When the service is not available the position is carried as it is, since its
                // withdrawal cannot be checked.
                if (sp && sp->PosizioneCancellata(p, 0)) {
                    p = 0;
                    iuv.clear();
                }
            }
            DocumentoImpAcc::ImpostaPosizioneResiduo(c, x.anno, numero, p, iuv);
        }
    }
    // The rows are read again when posting, so this catches a source document that changed after
    // the list was calculated. The check is dropped after a failed translation, because the rows
    // passed over are missing from the total.
    if (!x.erroriAbbinamento && totale != r.DaPagareRiscuotere) {
        x.ferma(u"Attenzione, si è verifdicato un errore sul calcolo delle somme da riportare per "_s +
                    (impegni ? u"l'impegno selezionato!"_s : u"l'accertamento selezionato!"_s),
                Icon::Critical);
        return false;
    }
    (impegni ? x.totImpegni : x.totAccertamenti) += totale;
    ++x.scritti;
    if (dopoResiduo) dopoResiduo(x.scritti);
    return true;
}

// The carried rows this run did not write go, unless they were used since.
bool RiportoResidui::pulisci(Esecuzione& x) {
    db::Connection& c = Globale::ConnessioneEnte();
    const Dialect& di = c.dialect();
    const int y = x.anno;
    const QString limite = Globale::Ente().FlNumRes && y == 2008 ? u" AND NumReg < 20000"_s : QString();
    for (const bool impegni : {true, false}) {
        const DescrizioneLato& d = DatiLato(impegni ? Lato::Impegni : Lato::Accertamenti);
        struct Stale {
            int numReg, prog;
            QString conto;
        };
        std::vector<Stale> righe;
        {
            // Picks the rows dated before the current year, under a residue header, that lack this
            // run's stamp. The null test keeps in the rows that no run has stamped. It makes sense
            // only after the whole list has been posted; earlier, rows still waiting for their
            // turn would be picked too.
            db::Query q =
                c.query(u"SELECT NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce FROM "_s +
                            d.righe + u" WHERE Anno = ? AND "_s + di.year(d.dataRiga) +
                            u" < ? AND (Elabora IS NULL OR Elabora <> ?) AND NumReg IN (SELECT NumReg "
                            u"FROM "_s +
                            d.testa + u" WHERE Anno = ?"_s + limite + u" AND FlResiduo <> 0)"_s,
                        {y, y, x.stampa, y});
            while (q.next())
                righe.push_back({int(q.integer(0)), int(q.integer(1)),
                                 q.text(2) + u' ' + QString::number(q.integer(3)) + u'.' +
                                     QString::number(q.integer(4)) + u'.' + QString::number(q.integer(5)) +
                                     u'.' + QString::number(q.integer(6))});
        }
        const QString nome =
            impegni ? u"Il dettaglio dell'Impegno nr. "_s : u"Il dettaglio dell'Accertamento nr. "_s;
        for (const Stale& s : righe) {
            // A journal entry refers to the row by year, number and row number, and would be left
            // pointing at nothing. One such row stops the run, and everything it did is rolled
            // back.
            if (c.scalarInt(u"SELECT COUNT(*) FROM PrimaNotaFin WHERE "_s + d.annoRif + u" = ? AND "_s +
                                d.numRif + u" = ? AND "_s + d.progRif + u" = ?"_s,
                            {y, s.numReg, s.prog}) > 0) {
                x.ferma(nome + QString::number(s.numReg) +
                            u" dovrebbe essere cancellato ma è movimentato in "
                            u"primanota! ("_s +
                            s.conto + u')',
                        Icon::None);
                return false;
            }
            bool libera = false;
            if (impegni) {
                claImpRiga ri;
                (void)ri.Elabora(y, s.numReg, s.prog, false);
                // What had been liquidated in earlier years does not count as use. Liquidato 40
                // with LiquidatoPrec 40 leaves the row free; 55 against 40 means 15 were
                // liquidated this year, and the row must stay.
                libera = ri.Ordinato.isZero() && (ri.Liquidato - ri.LiquidatoPrec).isZero() &&
                         ri.ContaM == 0 && ri.ContaR == 0;
            } else {
                claAccRiga ri;
                (void)ri.Elabora(y, s.numReg, s.prog, false);
                libera = ri.Riscosso.isZero() && (ri.Registrato - ri.RegistratoPrec).isZero() &&
                         ri.ContaM == 0 && ri.ContaR == 0;
            }
            if (!libera) {
                x.ferma(nome + QString::number(s.numReg) + u" dovrebbe essere cancellato ma è stato "_s +
                            (impegni ? u"Liquidato/Ordinato! ("_s : u"Registrato/Riscosso! ("_s) + s.conto +
                            u')',
                        Icon::None);
                return false;
            }
            DocumentoImpAcc::EliminaRiga(c, impegni ? Lato::Impegni : Lato::Accertamenti, y, s.numReg,
                                         s.prog);
        }
        QVector<int> teste;
        {
            // Looks for headers left without a carried row, so it has to follow the deletion of
            // the rows above.
            db::Query q = c.query(
                u"SELECT NumReg FROM "_s + d.testa +
                    u" WHERE Anno = ? AND FlResiduo <> 0 AND NumReg NOT IN (SELECT NumReg FROM "_s + d.righe +
                    u" WHERE Anno = ? AND "_s + di.year(d.dataRiga) + u" < ?"_s + limite + u')',
                {y, y, y});
            while (q.next()) teste << int(q.integer(0));
        }
        for (const int n : teste) {
            bool vuota;
            if (impegni) {
                claImpegno ti;
                (void)ti.Elabora(y, n, false);
                // Such a header may still hold rows dated in the current year, so it is deleted
                // only if its amounts are zero as well.
                vuota = ti.Impegnato.isZero() && ti.Liquidato.isZero() && ti.LiquidatoPrec.isZero();
            } else {
                claAccertamento ti;
                (void)ti.Elabora(y, n, false);
                vuota = ti.Accertato.isZero() && ti.Registrato.isZero() && ti.RegistratoPrec.isZero();
            }
            if (vuota)
                DocumentoImpAcc::EliminaDocumento(c, impegni ? Lato::Impegni : Lato::Accertamenti, y, n);
        }
    }
    return true;
}

// Copies the other entity's movements after the residues. Declining the question is not a failure:
// it returns true and ElaboraResidui finishes normally. The origin is opened only after the
// consent and is closed on success and on error.
bool RiportoResidui::passoMovimenti(int anno) {
    MovimentiEnte m;
    m.dopoTabella = dopoTabellaMovimenti;
    if (!m.Chiedi(anno)) return true;
    if (!apriOrigine()) return false;
    // Each copied row's account through TransPdcF; one missing here keeps only its side.
    const TranscodificaCopia conto = [this](const QStringList& colonne, QVariantList& v) {
        int k[5];
        const char16_t* nomi[] = {u"Tipo", u"Titolo", u"Categoria", u"Capitolo", u"Voce"};
        for (int i = 0; i < 5; ++i) {
            k[i] = -1;
            for (int j = 0; j < colonne.size() && k[i] < 0; ++j)
                if (colonne[j].compare(QString::fromUtf16(nomi[i]), Qt::CaseInsensitive) == 0) k[i] = j;
            // A table that lacks one of the five account columns is copied with its values
            // unchanged.
            if (k[i] < 0) return;
        }
        const ContoPdcF origine{v[k[0]].toString(), v[k[1]].toInt(), v[k[2]].toInt(), v[k[3]].toInt(),
                                v[k[4]].toInt()};
        ContoPdcF nuovo;
        if (!Transcodifica.TranscodificaConto(origine, nuovo, false)) nuovo = {origine.Tipo, 0, 0, 0, 0};
        v[k[1]] = nuovo.Titolo;
        v[k[2]] = nuovo.Categoria;
        v[k[3]] = nuovo.Capitolo;
        v[k[4]] = nuovo.Voce;
    };
    try {
        m.Esegui(*origine_, Globale::ConnessioneEnte(), anno, conto);
    } catch (const std::exception& e) {
        origine_.reset();
        mostraErroreElaborazione(e, u"RiportoResidui.ElaboraResidui"_s);
        return false;
    }
    origine_.reset();
    return true;
}

// Runs the posting in three stages: questions, one transaction, then messages and follow-up work.
// A simulation does the same posting and is rolled back at the end, so it returns false even when
// no problem was found; its result is in the messages.
bool RiportoResidui::ElaboraResidui(bool Simulazione) {
    if (Elenco.vuoto()) return false;
    Esecuzione x;
    x.simulazione = Simulazione;
    x.anno = annoCorrenteElaborazione();
    Prompt& p = Seams::prompt();
    if (!Simulazione) {
        if (!p.yes(u"Confermi la generazione del riporto dei Residui?"_s)) return false;
        if (AggResidui) {
            if (!p.yes(u"I residui esistenti verranno aggiornati automaticamente: confermi?"_s)) return false;
            // Set only for an update of existing residues, the one case in which pulisci runs and
            // needs to recognise the rows of this run.
            x.stampa = Seams::now().toString(u"yyyyMMddhhmmsszzz"_s);
        }
    }
    // What the run will do with each row, asked before the transaction opens.
    std::vector<char> posta(Elenco.Righe.size(), 0);
    for (size_t i = 0; i < Elenco.Righe.size(); ++i) {
        const RigaResiduo& r = Elenco.Righe[i];
        // With AggResidui the unticked rows are posted too. SegnaResiduiEsistenti unticks what
        // already exists, and those are the very rows to update; left out, they would stay
        // unstamped and fall to pulisci.
        if (!r.FlImporta && !AggResidui) continue;
        if (r.FlEsistente && !AggResidui &&
            !p.yes(
                u"Attenzione, esiste già un residuo registrato nell'esercizio con gli stessi riferimenti.\r\n"
                u"Vuoi aggiornare il residuo selezionato?"_s))
            continue;
        posta[i] = 1;
    }
    // Opened again because CalcolaResidui closed it after building the list.
    if (Modo == 20 && !apriOrigine()) return false;
    ElaborazioneAvviata = true;

    bool fatto = false;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        {
            // One guard for the whole run: the engine's own guards of each residue
            // open no savepoint inside it (any failure undoes the whole run).
            db::Transaction t(c, db::Transaction::Nesting::Joined);
            // The chapter totals are rebuilt once at the end rather than kept at
            // each residue (whose rows count in none, a residue head being left out).
            TotaliCapitolo::Rinvio totali(c);
            DocumentoImpAcc::SvuotaTravasoRighe(c, x.anno - 1);
            for (size_t i = 0; i < Elenco.Righe.size() && !x.interrotta; ++i) {
                // A false result comes with interrotta already set, which is what bars the commit
                // below.
                if (posta[i] && !postaRiga(x, Elenco.Righe[i], true)) break;
                if ((i + 1) % 10 == 0 && ServiEventi) ServiEventi();
            }
            // The result can be ignored, because a row that cannot be deleted sets interrotta,
            // tested on the next line. A simulation has no stamp and must not get here.
            if (!x.interrotta && !Simulazione && AggResidui) (void)pulisci(x);
            if (!x.interrotta && !x.erroriAbbinamento && !x.duplicati && !Simulazione) {
                // The chapter totals are closed before the commit, so that they are stored or
                // undone together with the residues.
                totali.Chiudi();
                t.commit();
                fatto = true;
            } else {
                t.rollback();
            }
        }
        origine_.reset();
        // Done after the transaction has ended, and after a rollback too, so that a failed run
        // does not take these additions with it.
        Transcodifica.SalvaAggiunte();
        for (const auto& [testo, icona] : x.messaggi) p.message(testo, Buttons::Ok, icona);
        // A run stopped for another reason has shown its own message and does not lead to the
        // translation grid.
        if (x.erroriAbbinamento && !x.interrotta) {
            p.warning(
                u"Attenzione: la procedura ha rilevato errori nell'abbinamento del piano dei conti. Premere "
                u"OK per "
                u"visualizzare la griglia di transcodifica."_s);
            if (MostraTranscodifica) MostraTranscodifica();
        }
        if (!fatto) return false;
        // The closed flag of the assessments updated in place (it may ask about
        // their debt position), now that nothing is open.
        for (const int n : x.accertamentiAggiornati) {
            claAccertamento a;
            (void)a.Elabora(x.anno, n, true);
        }
        // Emptied as soon as the residues are committed, so that a second run cannot post them
        // again. This holds even if the movements that follow fail and the method returns false.
        Elenco.Svuota();
        // The residues are committed: the other entity's movements of the year
        // before follow, by their own questions and transaction.
        if (Modo == 20 && !passoMovimenti(x.anno)) return false;
        p.info(u"Riporto residui completato correttamente\r\nTotale Accertamenti "_s +
               Globale::TestoEuro(x.totAccertamenti) + u"\r\nTotale Impegni "_s +
               Globale::TestoEuro(x.totImpegni));
        return true;
    } catch (const std::exception& e) {
        origine_.reset();
        // A second failure here is dropped on purpose, so that the user is shown the error that
        // ended the run.
        try {
            Transcodifica.SalvaAggiunte();
        } catch (const std::exception&) {
        }
        mostraErroreElaborazione(e, u"RiportoResidui.ElaboraResidui"_s);
        return false;
    }
}
