/*
 * Copies residue records from a second database into the working one, in two runs started
 * separately. ImportaResidui walks the records by kind and number inside a single transaction,
 * building for each a one-row request that DocumentoImpAcc creates and whose header is then
 * reloaded and rewritten. ImportaSaldi starts instead from the residue rows stored in the working
 * database and goes back to the file for their accounts, so it has something to post only once
 * such rows exist. vociSaldi does that matching, with contoDi and parteDi resolving account and
 * party, and logs what does not match. Both runs take the working connection and year from
 * Globale::Run().
 */
#include "imports/ResiduiKUVAS.h"

#include "commitments/DocumentoImpAcc.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "imports/TestiImportazione.h"
#include "journal/claPN.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Empty text or text that is not a whole number gives 0, because toInt returns 0 on failure; "07"
// gives 7.
int numeroIntero(const QString& s) {
    return s.trimmed().toInt();
}

// The single party whose registration code (in capitals) is the given one; 0 when none or several.
int parteUnica(db::Connection& cn, const QString& codice) {
    db::Query q = cn.query(u"SELECT Codice FROM CliFor WHERE UPPER(CodiceIscrizione) = ? ORDER BY Codice"_s,
                           {codice.trimmed().toUpper()});
    int trovato = 0, quanti = 0;
    while (q.next()) {
        trovato = q.toInt(u"Codice"_s);
        ++quanti;
    }
    // A code shared by two parties is treated like an unknown one: parties 12 and 40 with the same
    // registration code leave quanti at 2 and the result at 0, so no party is picked by chance.
    return quanti == 1 ? trovato : 0;
}

}  // namespace

// The positions are counted from 0 and the sixth and seventh characters are skipped: "u01020304"
// gives Tipo "U", Titolo 1, Categoria 2 and Capitolo 4. A code that is too short is not refused,
// since mid past the end is empty and the missing parts become 0.
ResiduiKUVAS::Capitolo ResiduiKUVAS::LeggiCapitolo(const QString& codice) {
    Capitolo c;
    c.Tipo = codice.left(1).toUpper();
    c.Titolo = numeroIntero(codice.mid(1, 2));
    c.Categoria = numeroIntero(codice.mid(3, 2));
    c.Capitolo = numeroIntero(codice.mid(7, 2));
    return c;
}

ResiduiKUVAS::Esito ResiduiKUVAS::ImportaResidui(db::Connection& origine) {
    Esito e;
    Prompt& prompt = Seams::prompt();
    const bool attivi = prompt.message(u"Vuoi importare i residui attivi?"_s, Buttons::YesNo, Icon::Question,
                                       {}, Answer::No) == Answer::Yes;
    const bool passivi = prompt.message(u"Vuoi importare i residui passivi?"_s, Buttons::YesNo,
                                        Icon::Question, {}, Answer::No) == Answer::Yes;
    db::Connection& cn = *Globale::Run().cnAzienda;
    const int anno = Globale::Run().AnnoCorrente;
    db::Transaction tr(cn);
    for (const bool impegni : {false, true}) {
        // With both questions answered No neither kind is read; the empty transaction is still
        // committed and the result is Fatto with Scritte 0.
        if (impegni ? !passivi : !attivi) continue;
        const QString tipo = impegni ? u"I"_s : u"A"_s;
        const Lato lato = impegni ? Lato::Impegni : Lato::Accertamenti;
        const QString righe = impegni ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s;
        const QString teste = impegni ? u"Impegni"_s : u"Accertamenti"_s;
        // The order by number and then rowid fixes the place of a record among those of its
        // number, and that place goes into the marker below. With another order a second run would
        // compute different markers, and could skip new records or write old ones twice.
        db::Query q = origine.query(
            u"SELECT IA_NUMERO, IA_DATA, IA_NOTE, IA_ORGANO, SIA_FOR_BEN, SIA_CAPITOLO, IA_CAPITOLOVOCE, "
            u"IA_UPB, "
            u"Importo FROM Residui WHERE IA_TIPO = ? ORDER BY IA_NUMERO, rowid"_s,
            {tipo});
        QHash<int, int> posto;  // records already read of each number
        while (q.next()) {
            const int num = q.toInt(u"IA_NUMERO"_s);
            // The second commitment record of number 15 gets "TRAVASOI15-2". The count advances
            // before the check that skips, so records after a skipped one keep the same place in a
            // later run.
            const QString chiave =
                u"TRAVASO"_s + tipo + QString::number(num) + u"-"_s + QString::number(++posto[num]);
            // The marker is looked up within the working year, so the same file read in a
            // different year is imported there as new.
            if (cn.scalarInt(u"SELECT COUNT(*) FROM "_s + righe + u" WHERE Anno = ? AND Travaso = ?"_s,
                             {anno, chiave}) > 0) {
                ++e.Saltate;
                continue;
            }
            const QString organo = q.text(u"IA_ORGANO"_s);
            const QString iscrizione = q.text(u"SIA_FOR_BEN"_s).trimmed();
            int parte = 0;
            // A record without a registration code goes on with party 0 and no log line; a code
            // that finds no single party is logged, and its row is written all the same.
            if (!iscrizione.isEmpty()) {
                parte = parteUnica(cn, iscrizione);
                if (parte == 0)
                    e.Log += u"Anagrafica non trovata: "_s + iscrizione + u"-"_s + organo +
                             TestiImportazione::kCrLf;
            }
            QString codice = q.text(u"SIA_CAPITOLO"_s).trimmed();
            // The second chapter column is a fallback, used when the first is blank.
            if (codice.isEmpty()) codice = q.text(u"IA_CAPITOLOVOCE"_s).trimmed();
            const Capitolo cap = LeggiCapitolo(codice);

            RichiestaDocumento r;
            r.Tipo = impegni ? TipoDocumento::Impegno : TipoDocumento::Accertamento;
            r.Numero = num;
            // Asked again for each record, because the first record of a number may have just
            // created the header on this same connection. With two records of number 15 and no
            // header yet, the first gets SoloRighe false and the second true.
            r.SoloRighe =
                cn.scalarInt(u"SELECT COUNT(*) FROM "_s + teste + u" WHERE Anno = ? AND NumReg = ?"_s,
                             {anno, num}) > 0;
            r.FlResiduo = true;
            r.DataReg = q.date(u"IA_DATA"_s);
            r.Descrizione = q.text(u"IA_NOTE"_s);
            r.CliFor = parte;
            r.ControllaResiduo = false;
            RigaRichiesta l;
            // An assessment gets "E" whatever letter its code starts with; a commitment keeps the
            // letter of the code.
            l.Tipo = impegni ? cap.Tipo : u"E"_s;
            l.Titolo = cap.Titolo;
            l.Categoria = cap.Categoria;
            l.Capitolo = cap.Capitolo;
            l.CodUPB = int(q.integer(u"IA_UPB"_s));
            l.Data = r.DataReg;
            l.Descrizione = r.Descrizione;
            l.Travaso = chiave;
            // The former file keeps its amounts in euro (a decimal number or its text with a dot).
            const QString testo = q.value(u"Importo"_s).toString().trimmed();
            const std::optional<Amount> importo = Amount::parseC(testo);
            // An unreadable amount ends the whole run. The return comes before the commit, so the
            // records already handled are dropped with it.
            if (!importo) {
                e.Msg = u"Importo non valido del residuo "_s + QString::number(num) + u": "_s + testo;
                return e;
            }
            l.Importo = *importo;
            r.Righe << l;
            DocumentoImpAcc d(lato, &cn);
            QString msg;
            if (!d.Crea(r, msg)) {
                e.Msg = msg;
                return e;  // the transaction rolls back: nothing of the run stays
            }
            // The header as the former accounting had it: its number there and, without a party, its name.
            if (!d.Carica(anno, num)) throw std::runtime_error("residuo appena scritto non trovato");
            // The header is rewritten after each record, so with several records of one number the
            // last one written decides its date, description, party and note.
            d.Testa.FlResiduo = true;
            d.Testa.NumRegRes = num;
            d.Testa.DataReg = r.DataReg;
            d.Testa.Descrizione = r.Descrizione;
            d.Testa.CliFor = parte;
            d.Testa.Note = parte != 0 ? QString() : u"Anagrafica: "_s + organo;
            d.RegistraModifiche = false;
            if (!d.Salva(msg)) {
                e.Msg = msg;
                return e;
            }
            ++e.Scritte;
        }
    }
    // Both kinds share this commit: a refusal among the commitments also undoes the assessments
    // written before them.
    tr.commit();
    e.Fatto = true;
    return e;
}

QString ResiduiKUVAS::DescrizioneSaldi(bool passivi) {
    return passivi ? u"Apertura saldi residui passivi"_s : u"Apertura saldi residui attivi"_s;
}

namespace {

// A record as the opening balances need it. nuovoConto holds an account's description, not its
// number, and is what contoDi searches for; conto and organo serve parteDi as names of the party.
struct Record {
    Amount importo;
    QString nuovoConto, conto, organo;
};

// The file's records of one kind and number, in the file's order.
QVector<Record> records(db::Connection& origine, const QString& tipo, int numero) {
    QVector<Record> l;
    db::Query q = origine.query(
        u"SELECT IA_IMPORTO, NUOVO_CONTO, Conto, IA_ORGANO FROM Residui WHERE IA_TIPO = ? AND IA_NUMERO = ? "
        u"ORDER BY rowid"_s,
        {tipo, numero});
    while (q.next()) {
        const QString testo = q.value(0).toString().trimmed();
        const std::optional<Amount> a = Amount::parseC(testo);
        // The list has no way to carry a refusal, so the unreadable amount is thrown. ImportaSaldi
        // does not catch it, and it ends in the handler of the calling window; an entry committed
        // earlier for the assessments stays.
        if (!a) throw InfrastructureError(u"Importo non valido del residuo "_s + QString::number(numero));
        l.push_back({*a, q.text(1).trimmed(), q.text(2).trimmed(), q.text(3).trimmed()});
    }
    return l;
}

// An account by its three numbers. CF is true when the chart marks the account as one of customers
// or suppliers, and vociSaldi then insists on a party.
struct ContoEP {
    int Mastro = 0, Conto = 0, Partita = 0;
    bool CF = false;
};

// Looks an account up by its description, leaving out chart rows whose Partita is 0. When several
// accounts share the description the lowest number wins: of 12.1.3 and 12.2.1 the first is
// returned.
std::optional<ContoEP> contoDi(db::Connection& cn, const QString& descrizione) {
    db::Query q = cn.query(
        u"SELECT Mastro, Conto, Partita, FlagCF FROM PianoDeiContiEP WHERE Partita <> 0 AND Descrizione = ? "
        u"ORDER BY Mastro, Conto, Partita"_s,
        {descrizione});
    if (!q.next()) return std::nullopt;
    return ContoEP{int(q.integer(0)), int(q.integer(1)), int(q.integer(2)), !q.text(3).trimmed().isEmpty()};
}

// The party of a residue on a customer/supplier account: the document's, else
// the first named by the record, else the first of the orders on the document.
int parteDi(db::Connection& cn, bool passivi, int anno, int numero, int parteDocumento, const Record& r) {
    // The document's own party wins over the names in the file, and the later searches run only
    // when it is 0.
    if (parteDocumento != 0) return parteDocumento;
    {
        // Unlike parteUnica, this search accepts several matches and takes the lowest code,
        // whichever condition matched: party 8 found through organo comes before party 20 found
        // through conto.
        db::Query q = cn.query(
            u"SELECT Codice FROM CliFor WHERE UPPER(CodiceIscrizione) = ? OR UPPER(RagSoc) = ? "
            u"OR UPPER(RagSoc) = ? ORDER BY Codice"_s,
            {r.conto.toUpper(), r.conto.toUpper(), r.organo.toUpper()});
        if (q.next()) return int(q.integer(0));
    }
    const QString t = passivi ? u"Mandati"_s : u"Reversali"_s;
    // One query serves both sides with different names: for commitments it reads Mandati with
    // MandatiRighe and filters on r.AnnoI and r.Impegno. Orders without a party are passed over,
    // and 0 comes back when none has one.
    db::Query q =
        cn.query(u"SELECT h.CliFor FROM "_s + t + u" h JOIN "_s + t +
                     u"Righe r ON r.Anno = h.Anno AND r.Serie = h.Serie AND r.NumReg = h.NumReg "
                     u"WHERE r."_s +
                     (passivi ? u"AnnoI = ? AND r.Impegno = ?"_s : u"AnnoA = ? AND r.Accertamento = ?"_s) +
                     u" AND h.CliFor <> 0 ORDER BY h.Anno, h.Serie, h.NumReg"_s,
                 {anno, numero});
    return q.next() ? int(q.integer(0)) : 0;
}

// A row of the journal entry still to be built; parte stays 0 when the account does not ask for a
// party.
struct Voce {
    ContoEP conto;
    int parte = 0;
    Amount importo;
};

// The rows of one side's entry, with what was left out in the log.
QVector<Voce> vociSaldi(db::Connection& cn, db::Connection& origine, bool passivi, int anno, QString& log) {
    const QString righe = passivi ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s;
    const QString teste = passivi ? u"Impegni"_s : u"Accertamenti"_s;
    const QString data = passivi ? u"DataImp"_s : u"DataAcc"_s;
    const QString importo = passivi ? u"Impegnato"_s : u"Accertato"_s;
    const QString nome = passivi ? u"Impegno "_s : u"acc. "_s;
    struct Riga {
        int numero;
        Amount importo;
        int parte;
    };
    // The rows are read in full before the matching starts, so this query is out of scope when
    // contoDi and parteDi open theirs on the same connection.
    QVector<Riga> lette;
    {
        // A row counts when its own date lies in a year before the working one and its header is
        // marked as a residue; rows dated in the working year itself are left out.
        db::Query q =
            cn.query(u"SELECT r.NumReg, r."_s + importo + u", h.CliFor FROM "_s + righe + u" r JOIN "_s +
                         teste + u" h ON h.Anno = r.Anno AND h.NumReg = r.NumReg WHERE r.Anno = ? AND "_s +
                         cn.dialect().year(u"r."_s + data) +
                         u" < ? AND h.FlResiduo <> 0 ORDER BY r.NumReg, r.Progressivo"_s,
                     {anno, anno});
        while (q.next()) lette.push_back({int(q.integer(0)), q.amount(1), int(q.integer(2))});
    }
    QVector<Voce> voci;
    for (const Riga& x : lette) {
        const QVector<Record> tutti = records(origine, passivi ? u"I"_s : u"A"_s, x.numero);
        QVector<Record> usati;
        // The first record in file order with exactly the row's amount names the account; the
        // others of that number are then ignored.
        for (const Record& r : tutti)
            if (r.importo == x.importo) {
                usati = {r};
                break;
            }
        // A commitment row may stand for several records. A row of 300 with records of 100 and 200
        // matches neither, but their sum is 300, so both are used and post 100 and 200 on their
        // own accounts. With 100 and 150 the sum is 250, and the row is logged and skipped.
        if (usati.isEmpty() && passivi && !tutti.isEmpty()) {
            Amount somma;
            for (const Record& r : tutti) somma += r.importo;
            if (somma != x.importo) {
                log += u"Impegno "_s + QString::number(x.numero) + u" con importo diverso "_s +
                       Globale::TestoEuro(x.importo) + TestiImportazione::kCrLf;
                continue;
            }
            usati = tutti;
        }
        // Reached when the file has no record of the number, or for an assessment without a record
        // of its amount, since sums are not tried on that side.
        if (usati.isEmpty()) {
            log += (passivi ? u"Impegno non trovato "_s : u"Accertamento non trovato "_s) +
                   QString::number(x.numero) + u" con importo "_s + Globale::TestoEuro(x.importo) +
                   TestiImportazione::kCrLf;
            continue;
        }
        for (const Record& r : usati) {
            const std::optional<ContoEP> conto = contoDi(cn, r.nuovoConto);
            // An unknown account stops this row but keeps its records already added: with 100 and
            // 200, and the second account missing, the 100 is still posted. The closing row is
            // summed from what was kept, so the entry stays balanced.
            if (!conto) {
                log += u"Conto non trovato - "_s + nome + QString::number(x.numero) + u" - "_s +
                       r.nuovoConto + TestiImportazione::kCrLf;
                break;  // no further records of this document
            }
            int parte = 0;
            if (conto->CF) {
                parte = parteDi(cn, passivi, anno, x.numero, x.parte, r);
                if (parte == 0) {
                    // Without a party the row could not be posted on its account: left out and listed.
                    log += u"Anagrafica non inserita - "_s + nome + QString::number(x.numero) + u" - "_s +
                           r.conto + u" - "_s + r.organo + TestiImportazione::kCrLf;
                    continue;
                }
            }
            voci.push_back({*conto, parte, r.importo});
        }
    }
    return voci;
}

void interrotto(const QString& msg) {
    Seams::prompt().error(u"Aggiornamento Prima Nota interrotto\r\n"_s + msg);
}

}  // namespace

// Handles the assessments first and then the commitments, each as its own entry. A failure on the
// second side returns with Fatto false while NumAttivo keeps the number of the entry already
// committed.
ResiduiKUVAS::EsitoSaldi ResiduiKUVAS::ImportaSaldi(db::Connection& origine) {
    EsitoSaldi e;
    Prompt& prompt = Seams::prompt();
    if (prompt.message(u"Vuoi importare i saldi relativi ai residui?"_s, Buttons::YesNo, Icon::Question, {},
                       Answer::No) != Answer::Yes)
        return e;
    db::Connection& cn = *Globale::Run().cnAzienda;
    const int anno = Globale::Run().AnnoCorrente;
    for (const bool passivi : {false, true}) {
        const QVector<Voce> voci = vociSaldi(cn, origine, passivi, anno, e.Log);
        // A side without residues to post gets no entry (it would hold only its closing row of zero).
        if (voci.isEmpty()) continue;
        claPN pn;
        claPNTesta& t = pn.Testa();
        t.Anno = anno;
        t.flNew = true;
        t.NumReg = 0;
        t.DataReg = QDate(anno, 1, 1);
        t.Causale = u"BA"_s;
        t.Descrizione = DescrizioneSaldi(passivi);
        int riga = 0;
        Amount totale;
        // Appends a row and fills it. The new row is the last one and Item counts from 1, so
        // Count() right after AddNew is its index.
        const auto aggiungi = [&](const ContoEP& c, int parte, const Amount& importo, bool dare) {
            pn.righe().AddNew();
            claPNRiga& x = pn.righe().Item(pn.righe().Count());
            x.Anno = anno;
            x.NumReg = -1;
            x.Riga = ++riga;
            x.Mastro = c.Mastro;
            x.Conto = c.Conto;
            x.Partita = c.Partita;
            x.CliFor = parte;
            x.Importo = importo;
            x.Segno = dare ? u"D"_s : u"A"_s;
            x.FlMovFin = false;
        };
        for (const Voce& v : voci) {
            // Assessments go in debit and commitments in credit, with the total on the opposite
            // side. Assessments of 100 and 250 give two "D" rows and a closing "A" row of 350.
            aggiungi(v.conto, v.parte, v.importo, !passivi);
            totale += v.importo;
        }
        aggiungi(ContoEP{31, 1, 1, false}, 0, totale, passivi);
        QString msg;
        // No transaction is open yet, so a refusal here leaves nothing of this side to undo.
        if (pn.PreparaSalva(msg) != EsitoPN::Fatto) {
            interrotto(msg);
            return e;
        }
        {
            db::Transaction tr(cn);
            // Clears what PreparaSalva may have left, so the message shown after a failed Salva is
            // its own.
            msg.clear();
            if (pn.Salva(msg, true) != EsitoPN::Fatto) {
                // Rolled back before the message appears, so the transaction is not held open
                // while the user reads it.
                tr.rollback();
                interrotto(msg);
                return e;
            }
            tr.commit();
        }
        (passivi ? e.NumPassivo : e.NumAttivo) = pn.Testa().NumReg;
        prompt.info(u"Prima Nota inserita correttamente "_s + QString::number(pn.Testa().NumReg));
    }
    // Also reached when neither side had anything to post; both numbers are then 0 and the log
    // tells what was left out.
    e.Fatto = true;
    prompt.info(u"Importazione terminata!"_s);
    return e;
}
