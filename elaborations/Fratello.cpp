/*
 * Imports the sibling product's parties from a SQLite file into this body's CliFor, all or
 * nothing. ImportaAnagraficheZBK asks the user, opens the source through DbFratello, checks its
 * columns and copies its rows into memory; then it matches each row to a party and saves it
 * through claCliFor in one transaction. Failures to open or import are shown to the user and come
 * back as null or false. The two path helpers do not touch Percorso, which the caller must set
 * before the import.
 */
#include "elaborations/Fratello.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "elaborations/AiutiElaborazioni.h"
#include "parties/claCliFor.h"

#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

class DbFratelloSQLite : public DbFratello {
  public:
    explicit DbFratelloSQLite(std::unique_ptr<db::Connection> c) : c_(std::move(c)) {}
    QStringList Colonne(const QString& tabella) override {
        QStringList l;
        db::Query q = c_->query(u"SELECT name FROM pragma_table_info(?)"_s, {tabella});
        while (q.next()) l << q.text(0);
        return l;
    }
    std::vector<QVariantMap> Righe(const QString& tabella) override {
        std::vector<QVariantMap> r;
        // A table name cannot be bound, so it is quoted as an identifier. Ordering by rowid makes
        // the import order repeatable, which matters when several rows match the same party.
        db::Query q = c_->query(u"SELECT * FROM "_s + Dialect::identifier(tabella) + u" ORDER BY rowid"_s);
        const QStringList nomi = q.columnNames();
        while (q.next()) {
            QVariantMap m;
            for (int i = 0; i < nomi.size(); ++i) m.insert(nomi[i], q.value(i));
            r.push_back(std::move(m));
        }
        return r;
    }

  private:
    std::unique_ptr<db::Connection> c_;
};

// A column that is absent and a null value both come back as an empty string.
QString testo(const QVariantMap& r, const QString& colonna) {
    const QVariant v = r.value(colonna);
    return v.isNull() ? QString() : v.toString();
}

}  // namespace

std::unique_ptr<DbFratello> ApriDbFratello(const QString& percorso) {
    try {
        // Checked first so that a wrong path or a folder gets a message naming it.
        if (!QFileInfo(percorso).isFile())
            throw InfrastructureError(u"Il file "_s + percorso + u" non esiste"_s);
        db::ConnectionOptions o = db::ConnectionOptions::sqlite(percorso);
        o.readOnly = true;
        std::unique_ptr<db::Connection> c = db::Connection::open(o);
        // A file that is not a database fails on its first read, not on opening.
        c->scalarInt(u"SELECT COUNT(*) FROM sqlite_master"_s);
        return std::make_unique<DbFratelloSQLite>(std::move(c));
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"Fratello.ApriDbFratello"_s);
        return nullptr;
    }
}

// The first non-empty path wins; an empty result means neither application has one stored.
QString LeggiPercorsoZBK() {
    for (const QString& app : {u"Quadrel32"_s, u"Brenvik"_s}) {
        QSettings s(app, app);
        const QString p = s.value(u"DbSection/DbPath"_s).toString();
        if (!p.isEmpty()) return p;
    }
    return {};
}

// Looks at the name only; whether the file can be read is found out by ApriDbFratello.
bool PercorsoZBKValido(const QString& percorso) {
    return percorso.contains(u".mdb"_s, Qt::CaseInsensitive);
}

bool AnagraficheFratello::ImportaAnagraficheZBK() {
    if (!Seams::prompt().yes(u"Confermi l'importazione delle Anagrafiche da Brenvik?"_s)) return false;
    // A null source ends the run without a message here, because ApriDbFratello has already shown
    // one; a replacement set in Apri has to tell the user itself.
    std::unique_ptr<DbFratello> f = Apri ? Apri(Percorso) : ApriDbFratello(Percorso);
    if (!f) return false;
    db::Connection& c = Globale::ConnessioneEnte();
    try {
        // The columns relied on; NumIscr is optional.
        const QStringList colonne = f->Colonne(u"CliFor"_s);
        static const QStringList kRichieste = {u"Cod"_s,
                                               u"RagSoc"_s,
                                               u"Presso"_s,
                                               u"Ind"_s,
                                               u"Cap"_s,
                                               u"Loc"_s,
                                               u"Prov"_s,
                                               u"Tel"_s,
                                               u"Fax"_s,
                                               u"CodFisc"_s,
                                               u"email"_s,
                                               u"PEC"_s,
                                               u"Piva"_s,
                                               u"FlRA"_s,
                                               u"DataNascita"_s,
                                               u"ComuneNascita"_s,
                                               u"CodStatoNascita"_s,
                                               u"Cognome"_s,
                                               u"Nome"_s,
                                               u"SoggettoFPA"_s,
                                               u"CodiceUfficioFPA"_s,
                                               u"Pag"_s,
                                               u"Note"_s};
        // Runs before the transaction starts, so a source lacking a column is refused by name with
        // nothing written.
        for (const QString& k : kRichieste)
            if (!colonne.contains(k, Qt::CaseInsensitive))
                throw InfrastructureError(u"Il campo "_s + k + u" non esiste nella tabella CliFor"_s);
        const bool numIscr = colonne.contains(u"NumIscr"_s, Qt::CaseInsensitive);
        const std::vector<QVariantMap> righe = f->Righe(u"CliFor"_s);
        // The rows are copies, so the source can be closed before the writing begins.
        f.reset();

        // Leaving this scope without reaching commit undoes every party saved so far.
        db::Transaction tr(c);
        int scritte = 0;
        for (const QVariantMap& r : righe) {
            const QString cf = testo(r, u"CodFisc"_s), piva = testo(r, u"Piva"_s),
                          ragSoc = testo(r, u"RagSoc"_s), cod = testo(r, u"Cod"_s);
            // Italian tax codes have 16 characters for persons and 11 digits for other bodies, so
            // with SoloCF a blank or a 10-character code is skipped, before it is logged.
            if (SoloCF && cf.trimmed().size() < 11) continue;
            // Keeps the log bounded: once it has reached 32001 characters it starts again from
            // empty with the next line.
            if (Log.size() >= 32001) Log.clear();
            Log += u"Importazione in corso: "_s + ragSoc + u"\r\n"_s;
            if (ServiEventi) ServiEventi();

            // The first key the row has, or its code left in Travaso.
            QString sql = u"SELECT MIN(Codice) FROM CliFor WHERE Travaso = ?"_s;
            // Values must be appended in the order of the placeholders. Only one key joins the
            // code: a row with a tax code is not also looked up by VAT number or name.
            QVariantList b{cod};
            if (!cf.isEmpty()) {
                sql += u" OR CodFisc = ?"_s;
                b << cf;
            } else if (!piva.isEmpty()) {
                sql += u" OR Piva = ?"_s;
                b << piva;
            } else if (!ragSoc.isEmpty()) {
                sql += u" OR RagSoc = ?"_s;
                b << ragSoc;
            }
            // When several parties match, the lowest code is taken; 0 stands for no match. The
            // lookup uses the connection of the transaction, so it also sees parties saved earlier
            // in this run.
            const int codice = int(c.scalarInt(sql, b));
            if (codice != 0 && !Aggiorna) continue;
            claCliFor p;
            // Loading the stored party first keeps the fields not assigned below; one that was
            // found but cannot be read aborts the whole run.
            if (codice != 0 && p.Cerca(codice, &c) != claCliFor::EsitoCerca::Trovato)
                throw InfrastructureError(u"Anagrafica "_s + QString::number(codice) + u" non letta"_s);
            // A party entering the chosen category gets the next number there, for instance 42
            // after 41; one already in it keeps its number.
            if (!Categoria.isEmpty() && p.Categoria.trimmed() != Categoria) {
                p.Categoria = Categoria;
                p.Progressivo = int(p.MaxProgressivo(Categoria, &c)) + 1;
            }
            // The stored code lets a later import find this party again even if its tax code or
            // name has changed. From here on source values replace the stored ones, empty ones
            // included.
            p.Travaso = cod;
            p.RagSoc = ragSoc;
            p.Presso = testo(r, u"Presso"_s);
            p.Indirizzo = testo(r, u"Ind"_s);
            p.Cap = testo(r, u"Cap"_s);
            p.Localita = testo(r, u"Loc"_s);
            p.Provincia = testo(r, u"Prov"_s);
            p.Telefono = testo(r, u"Tel"_s).left(20);
            p.Fax = testo(r, u"Fax"_s).left(20);
            p.CodFisc = cf;
            // An 11-digit or empty code gives false.
            p.FlPersonaFisica = cf.size() == 16;
            p.email = testo(r, u"email"_s);
            p.PEC = testo(r, u"PEC"_s);
            p.Piva = piva;
            p.FlProfessionista = r.value(u"FlRA"_s).toBool();
            p.DataNascita = r.value(u"DataNascita"_s).toDate();
            p.ComuneNascita = testo(r, u"ComuneNascita"_s);
            p.CodStatoNascita = testo(r, u"CodStatoNascita"_s);
            p.Cognome = testo(r, u"Cognome"_s);
            p.Nome = testo(r, u"Nome"_s);
            p.SoggettoFPA = r.value(u"SoggettoFPA"_s).toBool();
            p.CodiceUfficioFPA = testo(r, u"CodiceUfficioFPA"_s);
            p.Note = testo(r, u"Pag"_s) + u' ' + testo(r, u"Note"_s);
            if (numIscr) {
                const QString n = testo(r, u"NumIscr"_s).trimmed();
                bool numerico = false;
                const int v = n.toInt(&numerico);
                // "123" sets the number and the flag; "0", "12/A" or an empty text leaves both as
                // they were loaded.
                if (numerico && v > 0) {
                    p.NumIscrizione = v;
                    p.FlIscrittoAlbo = true;
                }
            }
            // A single refused save takes back the whole run, including the parties already
            // written.
            if (p.Aggiorna(codice == 0, codice, &c) != claCliFor::EsitoAggiorna::Scritto) {
                tr.rollback();
                return false;
            }
            ++scritte;
            if (dopoAnagrafica) dopoAnagrafica(scritte);
        }
        tr.commit();
    } catch (const std::exception& e) {
        // The transaction object is gone by now, so nothing stays open while the message waits for
        // the user.
        mostraErroreElaborazione(e, u"Fratello.ImportaAnagraficheZBK"_s);
        return false;
    }
    // Shown only after the commit, for the same reason.
    Seams::prompt().info(u"Importazione anagrafiche terminata correttamente"_s);
    return true;
}
