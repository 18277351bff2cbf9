/*
 * Turns the receipts of an external member register (its MoviCassa table) into proposed
 * collections in TmpAccRiscKUVAS, and deletes receipts from that register. A reading walks the
 * receipts by date; for each it settles the parts, accounts and payer, then looks for an
 * assessment to collect and writes one row per part, with notes on what did not match. Deletion
 * has two ways: at once through CancellaRicevuta, or as a queued call that marcaRicevutaKUVAS adds
 * and cancellaRegistro carries out later on its own connection. RegistraMarcheRicevute must have
 * run before the queued way can work.
 */
#include "collections/RicevuteKUVAS.h"

#include "collections/ElaboraRiscossioni.h"
#include "collections/RiscossioniVendamo.h"
#include "collections/ValoriRiscossioni.h"
#include "common/db/ApriDb.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/claUtility.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Riscossioni {

// Written in CodaChiamate.Tipo and used to register the handler and to spot duplicates, so a
// changed text would no longer match calls already queued.
const QString kAlboEsternoCancellaRicevuta = u"AlboEsternoCancellaRicevuta"_s;

namespace {

// Holds the one shared connection to the external register, created empty on first use and reached
// through RegistroEsterno and ImpostaRegistroEsterno.
std::unique_ptr<db::Connection>& registro() {
    static std::unique_ptr<db::Connection> c;
    return c;
}

// A message of the database layer without the password the text may hold.
QString senzaSegreti(QString testo, const QString& stringa) {
    // Works in two passes: the password taken from the connection string is blanked wherever it
    // stands, then any "password=" pair left in the text, so that "Password = abc;" becomes
    // "password=***;".
    QString password;
    (void)Condivisa::SenzaPassword(Condivisa::ConPassword(stringa), &password);
    // The test is needed because QString::replace with an empty search text would put the
    // asterisks between all the characters.
    if (!password.isEmpty()) testo.replace(password, u"***"_s);
    testo.replace(
        QRegularExpression(u"password\\s*=\\s*[^;\\s]*"_s, QRegularExpression::CaseInsensitiveOption),
        u"password=***"_s);
    return testo;
}

// The accounts of one mapping value.
struct ContoFinanziario {
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    // The chapter alone decides: a default-built account has Capitolo 0 and counts as not
    // configured.
    bool valido() const { return Capitolo != 0; }
};
struct ContoEP {
    int Mastro = 0, Conto = 0, Partita = 0;
    bool valido() const { return Partita != 0; }
};
// An empty code, a "-" or one whose parts overflow gives an account that is not valido(), so the
// caller writes a note on the row and the reading goes on.
ContoFinanziario contoFinanziario(const QString& codice) {
    ContoFinanziario f;
    if (codice.trimmed().isEmpty() || codice.trimmed() == u"-"_s) return f;
    claUtility u;
    try {
        u.ScomponiPdcF(codice);
    } catch (const claUtility::Overflow&) {
        return f;
    }
    f.Tipo = u.Tipo;
    f.Titolo = u.Titolo;
    f.Categoria = u.Categoria;
    f.Capitolo = u.Capitolo;
    f.Voce = u.Voce;
    return f;
}
// Same rule as contoFinanziario, with Partita as the deciding part.
ContoEP contoEP(const QString& codice) {
    ContoEP e;
    if (codice.trimmed().isEmpty() || codice.trimmed() == u"-"_s) return e;
    claUtility u;
    try {
        u.ScomponiPdcEP(codice);
    } catch (const claUtility::Overflow&) {
        return e;
    }
    e.Mastro = u.Mastro;
    e.Conto = u.Conto;
    e.Partita = u.Partita;
    return e;
}

// A part of a split receipt: its amount and revenue chapter.
struct Parte {
    Amount importo;
    ContoFinanziario conto;
};

// The payer as far as it was found. CliFor may be -1, the party used for receipts without a member
// code, so test it against 0 and never with "greater than 0".
struct PagatoreRicevuta {
    int CliFor = 0;  // 0: none
    // nota says why no payer was found; it stays empty when the search met several candidates.
    QString RagSoc, RagSocExt, nota;
};

// One reading, used once: esegui loads the seal and card rules into the fields, then calls parti
// and ricevuta for each receipt. The two connections are only referenced and must outlive it.
class LetturaRicevuteKUVAS {
  public:
    LetturaRicevuteKUVAS(db::Connection& c, db::Connection& e, int anno) : c_(c), e_(e), anno_(anno) {}
    std::optional<int> esegui(const QDate& dal, const QDate& al);

  private:
    std::optional<std::vector<Parte>> parti(const Amount& a);
    PagatoreRicevuta pagatore(const QString& codice);
    bool carica(PagatoreRicevuta& p, const CondizioneCliFor& condizione, bool& trovati);
    void ricevuta(db::Query& q, int posizione, const std::vector<Parte>& parti);

    // c_ is the entity's database, with the parties, assessments and work table; e_ is the
    // external register, which this class only reads.
    db::Connection& c_;
    db::Connection& e_;
    const int anno_;
    // An amount of zero means that the rule is not in use.
    Amount sigillo_, tessera_;
    QString notaSigillo_, notaTessera_;
    int righe_ = 0;
};

// The rule of a receipt whose amount is the seal's or the card's; no parts for
// any other receipt (nullopt: a rule that cannot be read, told).
std::optional<std::vector<Parte>> LetturaRicevuteKUVAS::parti(const Amount& a) {
    std::vector<Parte> out;
    QString nota;
    // The zero tests keep a receipt of 0.00 from matching a rule that is not in use. When both
    // rules have the same amount, the seal's is taken.
    if (!sigillo_.isZero() && a == sigillo_)
        nota = notaSigillo_;
    else if (!tessera_.isZero() && a == tessera_)
        nota = notaTessera_;
    else
        return out;
    // Empty pieces are dropped, so a trailing "|" adds no part. An empty rule gives no parts at
    // all and the receipt is then treated as undivided.
    const QStringList voci = nota.split(u'|', Qt::SkipEmptyParts);
    if (voci.size() > kPartiMassime)
        throw InfrastructureError(u"la regola di divisione della ricevuta ha più di "_s +
                                  QString::number(kPartiMassime) + u" parti"_s);
    for (const QString& v : voci) {
        QString conto, importo;
        if (!Condivisa::LeggiTag(v, u"Conto"_s, conto)) {
            Seams::prompt().error(nota + u": tag del conto non trovato!"_s);
            return std::nullopt;
        }
        if (!Condivisa::LeggiTag(v, u"Importo"_s, importo)) {
            Seams::prompt().error(nota + u"Ricevuta per sigillo: tag dell'importo non trovato!"_s);
            return std::nullopt;
        }
        // The parts' amounts come from the rule alone and are not compared with the receipt's
        // total here.
        out.push_back({Globale::ImportoDaTesto(importo.trimmed()), contoFinanziario(conto.trimmed())});
    }
    return out;
}

// One try of the payer search: true when it found one or several (several: no payer).
bool LetturaRicevuteKUVAS::carica(PagatoreRicevuta& p, const CondizioneCliFor& condizione, bool& trovati) {
    claCliFor cf;
    const claCliFor::EsitoCercaMulti e = cf.CercaMulti({}, {}, {}, condizione, false, &c_);
    // A false sends pagatore on to its next try; a true ends the search, even when several parties
    // matched and p is left without a payer.
    if (e.Risultato == -1) return false;
    trovati = true;
    if (e.Risultato != 0) return true;
    // A member of a firm ("X_...") stands for its firm ("XX_..."), when the
    // register has exactly one with its reference.
    if (cf.CodiceIscrizione.mid(1, 1) == u"_"_s && !cf.Travaso.trimmed().isEmpty()) {
        db::Query q =
            c_.query(u"SELECT Codice, CodiceIscrizione FROM CliFor WHERE Travaso = ?"_s, {cf.Travaso});
        QVector<int> studi;
        while (q.next())
            if (q.text(u"CodiceIscrizione"_s).mid(2, 1) == u"_"_s) studi << q.toInt(u"Codice"_s);
        // With exactly one firm, Cerca loads it over the member in cf, and the lines below copy
        // the firm. With none or several, cf still holds the member, who stays the payer.
        if (studi.size() == 1 && cf.Cerca(studi.front(), &c_) != claCliFor::EsitoCerca::Trovato) return true;
    }
    p.CliFor = cf.Codice;
    p.RagSoc = cf.RagSoc;
    p.RagSocExt = cf.RagSocExt;
    return true;
}

// Tries from the strictest match to the loosest and stops at the first that answers: the code as
// written, the register's identifier kept in Travaso, then the member's present code. Only when
// all fail is the "not found" note set.
PagatoreRicevuta LetturaRicevuteKUVAS::pagatore(const QString& codice) {
    PagatoreRicevuta p;
    if (codice.isEmpty()) {
        claCliFor cf;
        // A receipt without a member code goes to party -1, if the entity has it.
        if (cf.Cerca(-1, &c_) == claCliFor::EsitoCerca::Trovato) {
            p.CliFor = -1;
            p.RagSoc = cf.RagSoc;
            p.RagSocExt = cf.RagSocExt;
        } else {
            p.nota = u"Codice iscrizione non presente su Albo"_s + kCR;
        }
        return p;
    }
    bool trovati = false;
    if (carica(p, {u" AND CodiceIscrizione = ?"_s, {codice}}, trovati)) return p;
    // The register's member of that code, when it is the only one: its identifier.
    {
        db::Query q = e_.query(u"SELECT ID FROM AngIscritti WHERE CodiceIscrizione = ? OR Codice = ?"_s,
                               {codice, codice});
        // Two rows are enough to know that the code is not unique, so the reading stops there.
        QVariantList ids;
        while (q.next() && ids.size() < 2) ids << q.value(u"ID"_s);
        if (ids.size() == 1 &&
            carica(p, {u" AND (CodiceIscrizione = ? OR Travaso = ?)"_s, {codice, ids.front().toString()}},
                   trovati))
            return p;
    }
    // The most recently changed member that had the code, also as an earlier one.
    {
        // Serves a member whose code has changed: a receipt with the old code "B12" finds the row
        // with "B12" as CodiceIscrizionePrecedente, and the party is then sought as "B12" or as
        // the present code.
        db::Query q = e_.query(
            u"SELECT CodiceIscrizione FROM AngIscritti WHERE CodiceIscrizione = ? OR Codice = ? "
            u"OR CodiceIscrizionePrecedente = ? ORDER BY DataOraUltimoAgg DESC"_s,
            {codice, codice, codice});
        if (q.next() && carica(p,
                               {u" AND (CodiceIscrizione = ? OR CodiceIscrizione = ?)"_s,
                                {codice, q.text(u"CodiceIscrizione"_s)}},
                               trovati))
            return p;
    }
    p.nota = u"Anagrafica non trovata su Sorvane ("_s + codice + u")"_s + kCR;
    return p;
}

// The map's keys become the column names and are joined into the SQL as they are, so they must
// come from the program and never from data; the values are bound. Columns without a key are left
// to the table's defaults.
void scriviRigaKUVAS(db::Connection& c, const QVariantMap& riga) {
    QStringList colonne, segni;
    QVariantList valori;
    for (auto i = riga.begin(); i != riga.end(); ++i) {
        colonne << i.key();
        segni << u"?"_s;
        valori << i.value();
    }
    c.exec(u"INSERT INTO TmpAccRiscKUVAS ("_s + colonne.join(u", "_s) + u") VALUES ("_s +
               segni.join(u", "_s) + u")"_s,
           valori);
}

// Settles once what holds for the whole receipt (accounts, payer, year, residue), then for each
// part looks for an assessment and writes a row. posizione is the receipt's place in the reading,
// from 1.
void LetturaRicevuteKUVAS::ricevuta(db::Query& q, int posizione, const std::vector<Parte>& parti) {
    const QString contropartita = q.text(u"Contropartita"_s).trimmed();
    const QString tipoPagamento = q.text(u"TipoPagamento"_s).trimmed();
    ContoFinanziario finanziario;
    ContoEP anagrafico, cassa;
    claUtility u;
    if (!contropartita.isEmpty()) {
        finanziario = contoFinanziario(u.TrovaConfigurazione(u"Contropartita"_s, contropartita, true));
        anagrafico = contoEP(u.TrovaConfigurazione(u"ContoAnagrafico"_s, contropartita, true));
    }
    if (!tipoPagamento.isEmpty()) cassa = contoEP(u.TrovaConfigurazione(u"Pagamento"_s, tipoPagamento, true));
    const PagatoreRicevuta p = pagatore(q.text(u"Conto"_s).trimmed());

    const QString numeroRicevuta = q.text(u"Ricevuta"_s);
    const QString descrizione = q.text(u"Descrizione"_s);
    // Riferimento is the one column the register may lack; the others read here are checked by
    // esegui beforehand.
    const QString riferimento =
        q.hasColumn(u"Riferimento"_s) ? q.text(u"Riferimento"_s).trimmed() : QString();
    const int annoRif = q.isNull(u"AnnoRiferimento"_s) ? 0 : q.toInt(u"AnnoRiferimento"_s);
    const int anno = annoRif != 0 ? annoRif : anno_;
    // An earlier reference year makes a residue whatever the letter says: with anno_ 2024, a
    // receipt of 2023 marked "C" is one. Without a reference year the letter decides, and anything
    // but "C", an empty text too, means residue.
    const bool residuo = anno < anno_ || q.text(u"CompetenzaResiduo"_s).trimmed() != u"C"_s;
    const QString descrizioneR = p.RagSoc + u" - "_s + descrizione + u" - Ricevuta "_s + numeroRicevuta;

    std::vector<Parte> voci = parti;
    // An undivided receipt becomes a single part with the whole amount and the account of its
    // Contropartita, so one loop serves both cases.
    if (voci.empty()) voci.push_back({q.amount(u"Importo"_s), finanziario});
    for (const Parte& parte : voci) {
        const Amount A = parte.importo;
        // The texts are cut to a fixed length before writing; the full receipt number still
        // appears in the notes.
        QVariantMap w{{u"ID"_s, q.value(u"ID"_s)},
                      {u"Ricevuta"_s, numeroRicevuta.left(20)},
                      {u"Descrizione"_s, descrizione.left(255)},
                      {u"DataVers"_s, q.value(u"Data"_s)},
                      {u"DescrizioneR"_s, descrizioneR.left(255)},
                      {u"FlResiduo"_s, residuo}};
        if (anagrafico.valido()) {
            w.insert(u"Mastro"_s, anagrafico.Mastro);
            w.insert(u"Conto"_s, anagrafico.Conto);
            w.insert(u"Partita"_s, anagrafico.Partita);
        }
        QString notaCassa;
        if (cassa.valido()) {
            w.insert(u"MastroC"_s, cassa.Mastro);
            w.insert(u"ContoC"_s, cassa.Conto);
            w.insert(u"PartitaC"_s, cassa.Partita);
        } else {
            notaCassa = u"Conto dell'incasso non configurato!"_s + kCR;
        }

        // The assessment rows the receipt may collect: by its reference, or the
        // payer's of that amount; always of the year and with a payer.
        QString sql =
            u"SELECT a.Anno, a.NumReg, a.NumRegRes, a.DataReg, a.CliFor, r.Travaso, r.Progressivo, r.Tipo, "
            u"r.Titolo, r.Categoria, r.Capitolo, r.Voce, r.CodCdR, r.CodUPB, "
            u"COALESCE(r.Registrato, 0) - COALESCE(r.Riscosso, 0) AS DaRiscuotere "
            u"FROM Accertamenti a INNER JOIN AccertamentiRighe r ON r.Anno = a.Anno AND r.NumReg = a.NumReg "
            u"WHERE a.CliFor IS NOT NULL AND a.Anno = ?"_s;
        // The values are appended in the same order as the "?" marks added to sql; a new condition
        // must extend both together.
        QVariantList b{anno_};
        bool cerca = true;
        // A reference decides alone: payer, amount and residue are not asked of the assessment,
        // and differences come out as notes further down. A reference that is not a number becomes
        // 0.
        if (!riferimento.isEmpty()) {
            sql += u" AND r.Progressivo = ?"_s;
            b << riferimento.toLongLong();
        } else if (p.CliFor != 0) {
            sql += u" AND a.CliFor = ?"_s;
            b << p.CliFor;
            if (annoRif > 2000) {
                // The upper bound is the first day of the next year, left out, so a DataReg with a
                // time on 31 December is still taken.
                sql += u" AND a.DataReg >= ? AND a.DataReg < ?"_s;
                b << QDate(annoRif, 1, 1) << QDate(annoRif + 1, 1, 1);
            }
            sql += residuo ? u" AND a.FlResiduo <> ?"_s : u" AND a.FlResiduo = ?"_s;
            b << false;
            // Without a reference only rows whose open amount equals the part's exactly are
            // candidates; a partial payment finds none here.
            sql += u" AND COALESCE(r.Registrato, 0) - COALESCE(r.Riscosso, 0) = ?"_s;
            b << QVariant::fromValue(A);
        } else {
            // With neither reference nor payer there is nothing to search by, and the part goes on
            // as one without an assessment.
            cerca = false;
        }
        std::optional<QVariantMap> primo;
        Amount Z;
        if (cerca) {
            db::Query a = c_.query(sql + u" ORDER BY a.DataReg, a.NumReg, r.DataAcc, r.Progressivo"_s, b);
            while (a.next()) {
                // Z adds up the open amounts of all the rows found, while only the first, the
                // oldest by DataReg, is proposed. Two open rows of 50.00 for a receipt of 50.00
                // give a Z of 100.00 and so the A < Z case.
                Z += a.amount(u"DaRiscuotere"_s);
                if (primo) continue;
                primo = QVariantMap{};
                for (const char* k :
                     {"Anno", "NumReg", "NumRegRes", "DataReg", "CliFor", "Travaso", "Progressivo", "Tipo",
                      "Titolo", "Categoria", "Capitolo", "Voce", "CodCdR", "CodUPB"})
                    primo->insert(QString::fromLatin1(k), a.value(QString::fromLatin1(k)));
                primo->insert(u"DaRiscuotere"_s, QVariant::fromValue(a.amount(u"DaRiscuotere"_s)));
            }
        }
        w.insert(u"Incassato"_s, QVariant::fromValue(A));
        w.insert(u"Riscosso"_s, QVariant::fromValue(A));
        QString nota;
        if (primo) {
            // DaRiscuotere is held back because its value depends on the comparison of A with Z
            // below.
            for (auto i = primo->begin(); i != primo->end(); ++i)
                if (i.key() != u"DaRiscuotere"_s) w.insert(i.key(), i.value());
            w[u"Travaso"_s] = primo->value(u"Travaso"_s).toString().left(20);
            // With an assessment found the row is proposed for posting even when notes are added;
            // without one, a note is enough to leave it out.
            w.insert(u"FlContabilizza"_s, true);
            w.insert(u"FlNuovo"_s, false);
            nota = notaCassa;
            const Amount daRiscuotere = primo->value(u"DaRiscuotere"_s).value<Amount>();
            // Can differ only for an assessment found by reference, since the other search already
            // asks for this payer. The tests are exclusive, so a different payer hides any
            // difference in the amounts.
            if (primo->value(u"CliFor"_s).toInt() != p.CliFor) {
                nota += u"L'anagrafica dell'accertamento non corrisponde a quella della riscossione!"_s + kCR;
            } else if (Z.isZero()) {
                nota += u"L'accertamento risulta già incassato!"_s + kCR;
            } else if (A < Z) {
                nota += u"L'importo da riscuotere è maggiore dell'importo incassato ("_s +
                        Globale::TestoEuro(A, false) + u")"_s + kCR;
                Amount assegnato;
                w.insert(u"DaRiscuotere"_s,
                         QVariant::fromValue(RipartizioneProporzionale(daRiscuotere, A, Z, assegnato)));
            } else if (A > Z) {
                nota += u"L'importo da riscuotere è minore dell'importo incassato ("_s +
                        Globale::TestoEuro(A, false) + u")"_s + kCR;
            } else {
                w.insert(u"DaRiscuotere"_s, QVariant::fromValue(daRiscuotere));
            }
            nota += p.nota;
        } else {
            // No assessment: the posting records one for a receipt of the year.
            w.insert(u"Progressivo"_s, -posizione);
            // A negative number stands in for the missing assessment row: the third receipt gets
            // -3. The parts of a split receipt share it.
            w.insert(u"DaRiscuotere"_s, QVariant::fromValue(A));
            if (p.CliFor != 0)
                w.insert(u"CliFor"_s, p.CliFor);
            else
                nota = u"Ricevuta="_s + numeroRicevuta + kCR + p.nota;
            if (parte.conto.valido()) {
                w.insert(u"Tipo"_s, parte.conto.Tipo);
                w.insert(u"Titolo"_s, parte.conto.Titolo);
                w.insert(u"Categoria"_s, parte.conto.Categoria);
                w.insert(u"Capitolo"_s, parte.conto.Capitolo);
                w.insert(u"Voce"_s, parte.conto.Voce);
            } else {
                nota += u"Conto finanziario non configurato! "_s + contropartita + kCR;
            }
            nota += notaCassa;
            w.insert(u"CodUPB"_s, 1);
            w.insert(u"FlNuovo"_s, !residuo);
            if (residuo)
                nota += p.RagSocExt + u" - Residuo non trovato!"_s + kCR + u"Ricevuta="_s + numeroRicevuta +
                        kCR + p.nota;
            // Posted by default only with nothing to report: payer known, both accounts
            // configured, not a residue. In debug mode it is not proposed at all.
            w.insert(u"FlContabilizza"_s, nota.trimmed().isEmpty() && !Globale::Run().FlDebug);
        }
        if (!nota.isEmpty()) w.insert(u"Nota"_s, nota);
        scriviRigaKUVAS(c_, w);
        // Counts rows, not receipts: one split in two adds 2.
        ++righe_;
    }
}

// Returns the number of rows written, 0 when the period has no receipts, or nullopt when it
// stopped on an error already shown to the user.
std::optional<int> LetturaRicevuteKUVAS::esegui(const QDate& dal, const QDate& al) {
    claAbilitazioni abil;
    sigillo_ = Globale::ImportoDaTesto(abil.RicevutaSigillo().trimmed());
    // Both rules are read from abil.Note, each right after its own amount was asked for; keep this
    // order, or one rule could be taken for the other.
    notaSigillo_ = abil.Note;
    tessera_ = Globale::ImportoDaTesto(abil.RicevutaTessera().trimmed());
    notaTessera_ = abil.Note;

    // Checked before the work table is touched, so a register without these tables leaves the
    // previous proposal as it was.
    for (const char* t : {"MoviCassa", "AngIscritti"})
        if (!Globale::EsisteTabella(e_, QString::fromLatin1(t))) {
            Seams::prompt().error(u"Attenzione, la tabella "_s + QString::fromLatin1(t) +
                                  u" non esiste sull'albo esterno!"_s);
            return std::nullopt;
        }
    db::creaTabellaLavoro(c_, u"TmpAccRiscKUVAS"_s);
    // The condition that is true for every row lets each date bound be added as a plain AND; an
    // invalid date adds none.
    QString sql = u"SELECT * FROM MoviCassa WHERE 1 = 1"_s;
    QVariantList b;
    if (dal.isValid()) {
        sql += u" AND Data >= ?"_s;
        b << QDateTime(dal, QTime(0, 0));
    }
    if (al.isValid()) {
        sql += u" AND Data <= ?"_s;
        b << QDateTime(al, QTime(23, 59));
    }
    db::Query q = e_.query(sql + u" ORDER BY Data"_s, b);
    int posizione = 0;
    while (q.next()) {
        ++posizione;
        // The columns are the same for all the rows, so a missing one stops the reading at the
        // first receipt, before any row is written.
        for (const char* k : {"ID", "Ricevuta", "Data", "Importo", "Contropartita", "TipoPagamento", "Conto",
                              "Descrizione", "AnnoRiferimento", "CompetenzaResiduo"})
            if (!q.hasColumn(QString::fromLatin1(k))) {
                Seams::prompt().error(u"Attenzione, la colonna "_s + QString::fromLatin1(k) +
                                      u" non esiste nella tabella MoviCassa dell'albo esterno!"_s);
                return std::nullopt;
            }
        const std::optional<std::vector<Parte>> p = parti(q.amount(u"Importo"_s));
        if (!p) return std::nullopt;
        ricevuta(q, posizione, *p);
        // Lets the window answer during a long reading. Event handlers run here with q still open,
        // so they must not touch the register connection or the work table.
        QCoreApplication::processEvents();
    }
    return righe_;
}

// Queues the deletion of a row's receipt and returns the call's result from Accoda, or 0 when
// there is nothing to queue: no ID, a receipt the user keeps, or a call already waiting.
qint64 marcaRicevutaKUVAS(db::Connection& c, const QVariantMap& riga) {
    const QVariant id = riga.value(u"ID"_s);
    if (id.isNull() || !id.isValid()) return 0;
    // Asked before the run: the receipts the user keeps have no call.
    if (riga.value(u"Conserva"_s).toBool()) return 0;
    const QJsonObject dati{{u"id"_s, id.toLongLong()}, {u"ricevuta"_s, riga.value(u"Ricevuta"_s).toString()}};
    // The parts of a split receipt carry the same ID and number, so the second one finds the call
    // of the first and adds none. The match is on the exact compact JSON text: adding a field to
    // dati changes it.
    db::Query gia = c.query(u"SELECT Id FROM CodaChiamate WHERE Tipo = ? AND Stato = 0 AND Dati = ?"_s,
                            {kAlboEsternoCancellaRicevuta,
                             QString::fromUtf8(QJsonDocument(dati).toJson(QJsonDocument::Compact))});
    if (gia.next()) return 0;
    return Chiamate::Accoda(c, kAlboEsternoCancellaRicevuta, dati,
                            DocumentoChiamata{u"PN"_s, Globale::Run().AnnoCorrente, 0, 0});
}

// Opens a connection of its own, since the queue may run when the shared one is not set. A missing
// connection string is a refusal, a failed opening counts as not reached, and a receipt already
// gone is still reported as done.
Chiamate::Risultato cancellaRegistro(db::Connection&, const Chiamate::Riga& r) {
    const QString ricevuta = r.dati.value(u"ricevuta"_s).toString();
    std::unique_ptr<db::Connection> e;
    const QString stringa = claAbilitazioni().ExtAlboConnectionString();
    if (stringa.trimmed().isEmpty())
        return Chiamate::Rifiutato(u"Ricevuta "_s + ricevuta +
                                   u": connection string dell'albo esterno non impostata"_s);
    if (!ApriRegistroEsterno(e, stringa))
        return Chiamate::NonRaggiunto(u"Ricevuta "_s + ricevuta + u": albo esterno non raggiungibile"_s);
    db::Transaction t(*e);
    e->exec(u"DELETE FROM MoviCassa WHERE ID = ?"_s, {r.dati.value(u"id"_s).toVariant()});
    t.commit();
    return Chiamate::Fatto(ricevuta);
}

}  // namespace

// c is closed first, so after a failure it is empty and never the earlier connection. Errors are
// shown here, with the password blanked; callers only need the result.
bool ApriRegistroEsterno(std::unique_ptr<db::Connection>& c, const QString& stringa) {
    c.reset();
    try {
        std::optional<db::ConnectionOptions> o = Condivisa::OpzioniDaStringa(Condivisa::ConPassword(stringa));
        if (!o) throw InfrastructureError(u"Stringa di connessione non valida"_s);
        // Opened for writing because receipts are also deleted through it.
        o->readOnly = false;
        c = db::Connection::open(*o);
        return true;
    } catch (const std::exception& e) {
        // The program's own errors carry their text as a QString; for the others what() is read as
        // UTF-8.
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().error(u"Si è verificato un errore durante l'apertura della connessione: "_s +
                              senzaSegreti(ie ? ie->text() : QString::fromUtf8(e.what()), stringa));
        return false;
    }
}

// Null until a connection is set. The pointer is only lent and is no longer valid after the next
// ImpostaRegistroEsterno.
db::Connection* RegistroEsterno() {
    return registro().get();
}
// Takes ownership and closes the connection held before; a null one just closes it.
void ImpostaRegistroEsterno(std::unique_ptr<db::Connection> c) {
    registro() = std::move(c);
}

std::optional<int> CalcolaRicevuteAlbo(db::Connection& c, db::Connection& esterno, int anno, const QDate& dal,
                                       const QDate& al) {
    // A new reader for each run, so the row count starts from 0 and the rules are read again.
    return LetturaRicevuteKUVAS(c, esterno, anno).esegui(dal, al);
}

// Deletes all the receipts in one go, each logged first with its fields. An ID no longer in the
// register is skipped without a log line, and the result is true even then.
bool CancellaRicevuta(db::Connection& c, db::Connection& esterno, const QVector<qint64>& ids) {
    db::Transaction tc(c);
    db::Transaction te(esterno);
    for (qint64 id : ids) {
        db::Query q = esterno.query(u"SELECT * FROM MoviCassa WHERE ID = ?"_s, {id});
        if (!q.next()) continue;
        // What is deleted stays written.
        QStringList campi;
        for (const char* k :
             {"ID", "Ricevuta", "Data", "Importo", "Contropartita", "TipoPagamento", "Conto", "Descrizione"})
            campi << QString::fromLatin1(k) + u'=' + q.value(QString::fromLatin1(k)).toString();
        Globale::ScriviLog(Globale::LogAltro,
                           u"Cancellazione ricevuta albo esterno: "_s + campi.join(u"; "_s));
        esterno.exec(u"DELETE FROM MoviCassa WHERE ID = ?"_s, {id});
    }
    // The log first: a receipt is never gone from the register without its record.
    tc.commit();
    // If this second commit fails, the log tells of a deletion that did not take place, but the
    // receipts are still in the register.
    te.commit();
    return true;
}

// Both halves go together: marcaRicevutaKUVAS queues calls of the type that cancellaRegistro
// handles, and without the type registered they would have no handler.
void RegistraMarcheRicevute() {
    // Harmless to repeat: the delete of a receipt already gone deletes nothing.
    Chiamate::RegistraTipo({kAlboEsternoCancellaRicevuta,
                            u"Cancellazione ricevuta su albo esterno"_s,
                            true,
                            cancellaRegistro,
                            {}});
    RegistraMarcaSorgente(13, marcaRicevutaKUVAS);
}

// Sets the account on all the rows with that number, so on every part of a split receipt. The
// number must be as stored, cut to 20 characters; a longer one matches nothing. Nota and
// FlContabilizza keep their values.
void ImpostaContoIncasso(db::Connection& c, const QString& ricevuta, int mastro, int conto, int partita) {
    c.exec(u"UPDATE TmpAccRiscKUVAS SET MastroC = ?, ContoC = ?, PartitaC = ? WHERE Ricevuta = ?"_s,
           {mastro, conto, partita, ricevuta});
}

}  // namespace Riscossioni
