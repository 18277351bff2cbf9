/*
 * Brings members, trainees and companies from the register database into the party registry, and
 * turns their fees due into rows of the fee work set. The three public imports share esegui, which
 * asks for confirmation, reads the subjects into memory and passes them one at a time to
 * importaSoggetto. That method finds or writes the registry record and takes the fee rows from
 * righeQuote, which relies on the fees caricaQuote holds for one class at a time. ImportaQuoteAlbo
 * adds the fees of a single subject whose registry code is known.
 */
#include "fees/ImportaAlbo.h"

#include "commitments/claAccRiga.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/TestoEuro.h"
#include "fees/TestiQuote.h"
#include "parties/claCliFor.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

// For these editions a member's registration number comes from nr_sezione. The member query names
// that column only for them, so a register without it can still be read.
const QStringList& EdizioniAlboSezionate() {
    static const QStringList chiavi = {u"alboingegneri"_s, u"alboarchitetti"_s, u"alboagronomi"_s,
                                       u"albogeologi"_s};
    return chiavi;
}

// The trainees' list is shorter than the members': an edition missing here numbers its trainees by
// cd_matr and leaves the Settori of an existing record alone.
const QStringList& EdizioniAlboPraticantiSezionate() {
    static const QStringList chiavi = {u"alboagronomi"_s, u"albogeologi"_s};
    return chiavi;
}

// One subject of the register as the imports read it.
struct ImportazioneAlbo::Soggetto {
    QString classe;  // "C", "P", "A"
    // cd_matr for members and trainees, cd_gruppo for companies. It is compared with
    // quote_dovute.cd_matr, so it identifies a subject only together with its class.
    qint64 chiave = 0;
    bool elenco = false;
    int nrAlbo = 0;
    QString nome;     // surname and name, or the company's name, trimmed
    QString codFisc;  // cd_fiscale as read
    bool azienda = false;
    claCliFor campi;  // the fields to write
};

namespace {

QString tronca(const QString& s, int n) {
    return s.left(n);
}

}  // namespace

ImportazioneAlbo::ImportazioneAlbo(InsiemeQuote& quote, db::Connection& albo, QString appAlbo,
                                   OpzioniImportaAlbo opzioni, db::Connection* cn)
    : quote_(quote), albo_(albo), appAlbo_(std::move(appAlbo)), o_(std::move(opzioni)), cn_(cn) {}

// F1 and F2, with the filters of the fee rows themselves.
QString ImportazioneAlbo::filtriQuote(QVariantList& valori) const {
    // Appends conditions and their values in step. Placeholders are positional, so the caller must
    // have added the values of earlier placeholders already and must add later ones afterwards. A
    // due date, when given, replaces the year filter rather than adding to it.
    QString sql;
    if (!o_.QuoteContabilizzate) sql += u" AND COALESCE(qd.fl_travaso, 0) = 0"_s;
    if (o_.Scadenza) {
        sql += u" AND qd.dt_scadenza = ?"_s;
        valori << *o_.Scadenza;
    } else {
        sql += u" AND qd.cd_ann_comp = ?"_s;
        valori << QString::number(o_.Anno);
    }
    return sql;
}

// Reads the fees of a whole class in one query and groups them by subject key, so a run over many
// subjects does not query the register for each. Further calls for the same class return at once,
// until esegui clears classeCaricata_ or another class is loaded.
void ImportazioneAlbo::caricaQuote(const QString& classe) {
    if (classeCaricata_ == classe) return;
    fees_.clear();
    QVariantList valori{classe};
    QString sql =
        u"SELECT DISTINCT qd.progressivo AS qd_progressivo, qd.cd_matr AS qd_matr, "
        u"qd.dt_scadenza AS qd_scadenza, qd.ip_quotaEuro AS qd_importo, qp.* "
        u"FROM quote_dovute qd LEFT JOIN quote_param qp ON qp.cd_anno = CAST(qd.cd_ann_comp AS INTEGER) "
        u"AND qp.tipo = qd.tipo WHERE qd.cd_tip_collegio = ?"_s;
    sql += filtriQuote(valori);
    // The join is a left one, so a fee without a quote_param row has nulls here. COALESCE makes it
    // count as a member's fee, while the trainee and company branches leave it out.
    if (classe == u"C")
        sql += u" AND COALESCE(qp.fl_praticante, 0) = 0 AND COALESCE(qp.fl_stp, 0) = 0"_s;
    else if (classe == u"P")
        sql += u" AND COALESCE(qp.fl_praticante, 0) <> 0"_s;
    else
        sql += u" AND COALESCE(qp.fl_stp, 0) <> 0"_s;
    if (!o_.QuoteRiscosse) sql += u" AND COALESCE(qd.quota_pagataEuro, 0) = 0"_s;
    if (o_.Importo) {
        sql += u" AND qd.ip_quotaEuro = ?"_s;
        valori << QVariant::fromValue(*o_.Importo);
    }
    // The second sort key places rows with the same progressivo next to each other, which the
    // duplicate check in righeQuote depends on.
    sql += u" ORDER BY qd.cd_matr, qd.progressivo"_s;
    db::Query q = albo_.query(sql, valori);
    // The column is looked for first because qp.* returns whatever the register's quote_param has.
    // Without it, or with a null reduced amount, quotaAgevolata stays unset and the ordinary
    // council share applies.
    const bool agevolata = q.hasColumn(u"fl_quota_agevolata_cn"_s);
    while (q.next()) {
        QuotaAlbo f;
        f.progressivo = q.integer(u"qd_progressivo"_s);
        f.scadenza = q.date(u"qd_scadenza"_s);
        f.importo = q.amount(u"qd_importo"_s);
        f.elenco = q.flag(u"fl_elenco"_s);
        f.nrAlbo = q.integer(u"nr_albo"_s);
        f.mora = q.flag(u"fl_mora"_s);
        f.quotaCN = q.amount(u"quota_nazionaleEuro"_s);
        if (agevolata && q.flag(u"fl_quota_agevolata_cn"_s) && !q.isNull(u"qa_quotaEuro"_s))
            f.quotaAgevolata = q.amount(u"qa_quotaEuro"_s);
        f.maxRata = q.integer(u"max_rata"_s);
        fees_[q.integer(u"qd_matr"_s)].push_back(f);
    }
    classeCaricata_ = classe;
}

// Builds the fee rows of one subject without touching the work set; CliFor and DesCliFor are left
// for the caller to fill. An empty vector means the subject has no fees to import and the run may
// go on, while nullopt means stop.
std::optional<std::vector<RigaQuota>> ImportazioneAlbo::righeQuote(const QString& classe, qint64 chiave,
                                                                   bool elenco, int nrAlbo,
                                                                   const QString& ragSoc) {
    std::vector<RigaQuota> righe;
    if (classe == u"C" && !(elenco ? o_.Elenco : o_.Albo)) return std::nullopt;
    caricaQuote(classe);
    const auto it = fees_.constFind(chiave);
    if (it == fees_.constEnd()) return righe;
    qint64 precedente = -1;
    for (const QuotaAlbo& f : *it) {
        // Members' fees must belong to the same list, register or special, as the subject. The
        // register number excludes a fee only when both sides have one: for a subject with number
        // 2, a fee with 0 is kept and a fee with 3 is skipped.
        if (classe == u"C" && (f.elenco != elenco || (nrAlbo > 0 && f.nrAlbo != 0 && f.nrAlbo != nrAlbo)))
            continue;
        // A fee that matches two differing quote_param rows comes back twice despite the DISTINCT.
        // Taking both would charge it twice, and nothing tells which parameters apply, so the
        // import stops.
        if (f.progressivo == precedente) {
            Seams::prompt().error(u"Attenzione, errore nella selezione quote! (666)"_s);
            return std::nullopt;
        }
        precedente = f.progressivo;
        claAccRiga riga;
        // The key is the same "Albo" + progressivo that the posting uses for the fee. The search
        // is made even when the register shows the fee as not posted, because its mark can be
        // missing although the assessment exists.
        if (riga.CercaTravaso(o_.Anno, u"Albo"_s + QString::number(f.progressivo)) ==
            claAccRiga::EsitoCerca::Trovato) {
            Seams::prompt().error(u"Attenzione: esiste già l'accertamento n. "_s +
                                  QString::number(riga.NumReg) + u" per la quota di "_s + ragSoc);
            return std::nullopt;
        }
        RigaQuota r;
        r.FlOrdine = false;
        r.DataSca = f.scadenza.isValid() ? std::optional<QDate>(f.scadenza) : std::nullopt;
        r.Progressivo = static_cast<int>(f.progressivo);
        // The amount is split between the college and the national council only when asked, and
        // not for a late-payment fee, which goes entirely to Importo.
        if (o_.QuotaCN && !f.mora) {
            Amount quota = f.quotaAgevolata.value_or(f.quotaCN);
            // Each register row is one instalment, so it carries one part of the yearly share. A
            // share of 100.00 in 4 instalments gives 25.00 each; in 3 it gives 33.33, and 33.33 x
            // 3 = 99.99 differs from 100.00, so the import stops rather than lose a cent.
            if (f.maxRata > 1) {
                const Amount rata = quota.dividedBy(f.maxRata, Rounding::HalfAwayFromZero)
                                        .rounded(2, Rounding::HalfAwayFromZero);
                if (rata * f.maxRata != quota) {
                    Seams::prompt().error(
                        u"Non riesco a determinare la rateizzazione per la quota al Consiglio Nazionale!"_s);
                    return std::nullopt;
                }
                quota = rata;
            }
            // Keeps the college's part from going negative. With a fee of 150.00 and a share of
            // 25.00 the row gets 125.00 and 25.00; a fee equal to the share is accepted and leaves
            // Importo at 0.
            if (f.importo < quota) {
                Seams::prompt().error(u"Attenzione, l'importo della quota da importare ("_s +
                                      Globale::TestoEuro(f.importo) +
                                      u") è inferiore alla quota del Consiglio Nazionale ("_s +
                                      Globale::TestoEuro(quota) + u")!"_s);
                return std::nullopt;
            }
            r.Importo = f.importo - quota;
            r.ImportoCN = quota;
        } else {
            r.Importo = f.importo;
            r.ImportoCN = Amount();
        }
        righe.push_back(r);
    }
    return righe;
}

bool ImportazioneAlbo::ImportaQuoteAlbo(const QString& classe, qint64 chiave, bool elenco, int codice,
                                        int nrAlbo) {
    try {
        claCliFor cf;
        (void)cf.Cerca(codice, cn_);
        const auto righe = righeQuote(classe, chiave, elenco, nrAlbo, cf.RagSoc);
        // righeQuote has finished checking all the fees before the first one is added, so a
        // refusal leaves the work set as it was. Rows are appended to those already there, since
        // this path does not initialise the set.
        if (!righe) return false;
        for (RigaQuota r : *righe) {
            r.CliFor = codice;
            r.DesCliFor = cf.RagSoc;
            quote_.AggiungiRiga(r);
        }
        return true;
    } catch (const std::exception& e) {
        TestiQuote::MostraErroreImportazione(e);
        return false;
    }
}

// Handles one subject: look-up by tax code, questions to the user, fee check, save, then fee rows.
// Fine ends the whole run, Salta leaves out just this subject together with its fees, and Avanti
// goes on to the next.
ImportazioneAlbo::Esito ImportazioneAlbo::importaSoggetto(const Soggetto& s) {
    if (Log) Log(u"Importazione in corso: "_s + s.nome);
    db::Connection& c = Globale::ConnessioneEnte(cn_);

    QList<int> trovati;
    {
        db::Query q =
            s.azienda
                ? c.query(u"SELECT Codice FROM CliFor WHERE DataFine IS NULL AND CodFisc = ?"_s, {s.codFisc})
                : c.query(
                      u"SELECT Codice FROM CliFor WHERE CodFisc = ? AND DataFine IS NULL AND "
                      u"(Note IS NULL OR Note = '' OR UPPER(Note) NOT LIKE '%NOAGGALBO%')"_s,
                      {s.codFisc});
        while (q.next()) trovati << q.toInt(u"Codice"_s);
    }
    // Sorted here, not by the statement: an ORDER BY Codice lets the server, whose plan was
    // cached while the registry was still empty, walk the key index and filter every row,
    // so each look-up grows with the members already imported.
    std::sort(trovati.begin(), trovati.end());

    claCliFor cf;
    // A subject not found is created whatever the options say. One that exists is rewritten only
    // with Aggiorna; otherwise its record is just read, to give the fee rows their code and name.
    const bool scrivi = trovati.isEmpty() || o_.Aggiorna;
    QString ragSoc;
    if (!scrivi) {
        (void)cf.Cerca(trovati.first(), cn_);
        ragSoc = cf.RagSoc;
    } else if (!trovati.isEmpty()) {
        auto chiedi = [](const QString& testo) {
            // Cancel is the default answer and ends the run; No skips the subject before its fees
            // are looked at.
            return Seams::prompt().message(testo, Buttons::YesNoCancel, Icon::Question, {}, Answer::Cancel);
        };
        if (trovati.size() > 1) {
            const Answer a = chiedi(u"Troppe anagrafiche trovate per "_s + s.nome + u" - "_s + s.codFisc +
                                    u"\nConfermi l'aggiornamento?"_s);
            if (a == Answer::Cancel) return Esito::Fine;
            if (a == Answer::No) return Esito::Salta;
        }
        (void)cf.Cerca(trovati.last(), cn_);
        // A company's stored name was cut to RagSocLen when written, so the register's name is cut
        // the same way before comparing. With a limit of 60, a name of 80 characters would
        // otherwise be reported as different at every update.
        const QString nomeConfronto = s.azienda && cf.RagSocLen > 0 ? s.nome.left(cf.RagSocLen) : s.nome;
        if (nomeConfronto != cf.RagSoc.trimmed()) {
            const Answer a =
                chiedi(u"Anagrafica non corrisponente: \n"_s + s.nome + (s.azienda ? u" "_s : QString()) +
                       u" [Albo] \n"_s + cf.RagSoc.trimmed() + u" [Sorvane]\nConfermi l'aggiornamento?"_s);
            if (a == Answer::Cancel) return Esito::Fine;
            if (a == Answer::No) return Esito::Salta;
        }
    }

    if (scrivi) {
        const bool nuovo = trovati.isEmpty();
        // A new record starts from blank fields. An existing one keeps what Cerca read, so a field
        // not assigned below survives the update.
        if (nuovo) cf.Clear();
        const claCliFor& n = s.campi;
        cf.TitoloOnorifico = n.TitoloOnorifico;
        cf.RagSoc = cf.RagSocLen > 0 ? n.RagSoc.left(cf.RagSocLen) : n.RagSoc;
        cf.Indirizzo = n.Indirizzo;
        cf.Cap = tronca(n.Cap, 5);
        cf.Localita = n.Localita;
        cf.Provincia = tronca(n.Provincia, 2);
        cf.Telefono = tronca(n.Telefono, 30);
        // esegui reads no fax or VAT number for trainees. Copying the empty fields would erase
        // what the registry already holds, hence the exception here and for Piva.
        if (s.classe != u"P") cf.Fax = tronca(n.Fax, 30);
        cf.FlPersonaFisica = !s.azienda;
        cf.CodFisc = tronca(n.CodFisc, 16);
        if (s.classe != u"P") cf.Piva = tronca(n.Piva, 11);
        cf.email = tronca(n.email, 100);
        cf.PEC = tronca(n.PEC, 100);
        cf.FlIscrittoAlbo = n.FlIscrittoAlbo;
        cf.FlIscrittoElenco = n.FlIscrittoElenco;
        cf.FlIscrittoPraticanti = n.FlIscrittoPraticanti;
        cf.NumIscrizione = n.NumIscrizione;
        // For trainees a null Settori means the edition has no sections, and the stored value is
        // kept. Members always take the register's value; companies never do.
        if (!s.azienda && (s.classe == u"C" || !n.Settori.isNull())) cf.Settori = n.Settori;
        // An empty option leaves the category alone. The progressive number is reset only on a
        // real change, so a repeated import does not renumber a record already in that category.
        if (!o_.Categoria.isEmpty() && o_.Categoria != cf.Categoria.trimmed()) {
            cf.Categoria = o_.Categoria;
            cf.Progressivo = 0;  // the save takes the category's next number
        }
        ragSoc = cf.RagSoc;
        // The fees are checked before anything is written: a stop leaves the subject unwritten.
        std::optional<std::vector<RigaQuota>> righe;
        if (o_.Quote) {
            righe = righeQuote(s.classe, s.chiave, s.elenco, s.nrAlbo, ragSoc);
            if (!righe) return Esito::Fine;
        }
        if (cf.Aggiorna(nuovo, nuovo ? 0 : cf.Codice, cn_) != claCliFor::EsitoAggiorna::Scritto)
            return Esito::Fine;
        // Rows are added only once the save has succeeded, because a new subject has no cf.Codice
        // to put in them before that.
        if (righe)
            for (RigaQuota r : *righe) {
                r.CliFor = cf.Codice;
                r.DesCliFor = ragSoc;
                quote_.AggiungiRiga(r);
            }
        return Esito::Avanti;
    }

    if (o_.Quote) {
        const auto righe = righeQuote(s.classe, s.chiave, s.elenco, s.nrAlbo, ragSoc);
        if (!righe) return Esito::Fine;
        for (RigaQuota r : *righe) {
            r.CliFor = cf.Codice;
            r.DesCliFor = ragSoc;
            quote_.AggiungiRiga(r);
        }
    }
    return Esito::Avanti;
}

// Runs one import for class "C", "P" or "A". Returns true when the list was worked through to its
// end, even if subjects were skipped or none was found, and false on a refusal, a stop or an
// exception.
bool ImportazioneAlbo::esegui(const QString& classe) {
    const bool membri = classe == u"C";
    // An unset Parola means no search by word, whereas one that is set but blank is refused: its
    // pattern would match any text.
    if (membri && o_.Quote && o_.Parola && o_.Parola->trimmed().isEmpty()) {
        Seams::prompt().warning(u"Attenzione, parola da ricercare non specificata!"_s);
        return false;
    }
    if (membri && o_.Quote && o_.QuoteContabilizzate &&
        Seams::prompt().message(
            u"Attenzione, è stata attivata l'opzione per importare anche le quote già contabilizzate: confermi?"_s,
            Buttons::YesNo, Icon::Question) != Answer::Yes)
        return false;
    const QString chi = membri           ? u"degli Iscritti"_s
                        : classe == u"P" ? u"dei Praticanti"_s
                                         : u"delle Società tra Professionisti"_s;
    if (Seams::prompt().message(u"Confermi l'importazione "_s + chi +
                                    (o_.Quote ? u" e delle quote"_s : QString()) + u" da Albo?"_s,
                                Buttons::YesNo, Icon::Question) != Answer::Yes)
        return false;

    // Comes after the questions, so answering No keeps the rows of an earlier import. Clearing
    // classeCaricata_ makes the run read the fees again even for the class loaded last.
    quote_.InizializzaQuote();
    classeCaricata_.clear();
    const bool sezionata = EdizioniAlboSezionate().contains(appAlbo_);
    const bool praticantiSezionati = EdizioniAlboPraticantiSezionate().contains(appAlbo_);
    const bool soloIS = o_.SoloIscritti || o_.EdizioneEconomica;
    try {
        QVariantList valori;
        QString sql;
        if (membri) {
            QString campi =
                u"r.cd_matr, r.ds_cognome, r.ds_nome, r.cd_classe, r.fl_iscritto_elenco, r.nr_albo, "
                u"r.nr_collegio, r.nr_elenco, r.Settori, r.fl_recapito, r.ds_ind_studio, r.cd_cap_studio, "
                u"r.ds_comune_studio, r.cd_sg_prov_studio, r.nr_tl_studio, r.nr_fax_studio, r.ds_ind_res, "
                u"r.cd_cap_res, r.ds_comune_res, r.cd_sg_prov_res, r.nr_tl_res, r.nr_fax_res, r.cd_fiscale, "
                u"r.cd_partita_iva, r.ds_internet, r.ds_legalmail, r.dt_iscrizione, r.cd_titolo, "
                u"r.cd_stato_attuale, r.cd_stato_elenco, t.titolo AS titolo_titolo"_s;
            if (sezionata) campi += u", r.nr_sezione"_s;
            // The join yields a member once for each matching fee, and DISTINCT brings that back
            // to one row. Here the fees decide who is imported, so the filter on current status
            // applies only in the other branch.
            if (o_.SoloConQuote) {
                sql = u"SELECT DISTINCT "_s + campi +
                      u" FROM (ragioniere r INNER JOIN quote_dovute qd ON r.cd_matr = qd.cd_matr) "
                      u"LEFT JOIN titolo t ON r.cd_titolo = t.cd_titolo WHERE qd.cd_tip_collegio = 'C'"_s;
                sql += filtriQuote(valori);
                if (o_.Parola) {
                    sql += u" AND LOWER(qd.Causale) LIKE ?"_s + Dialect::likeEscape();
                    valori << u"%"_s + Dialect::likeLiteral(o_.Parola->toLower()) + u"%"_s;
                }
            } else {
                sql = u"SELECT "_s + campi +
                      u" FROM ragioniere r LEFT JOIN titolo t ON r.cd_titolo = t.cd_titolo WHERE 1=1"_s;
                if (soloIS) sql += u" AND (r.cd_stato_attuale = 'IS' OR r.cd_stato_elenco = 'IS')"_s;
            }
            if (o_.Albo) sql += u" AND COALESCE(r.fl_iscritto_elenco, 0) = 0"_s;
            if (o_.Elenco) sql += u" AND COALESCE(r.fl_iscritto_elenco, 0) <> 0"_s;
            sql += u" ORDER BY r.dt_iscrizione"_s;
        } else {
            // Table and column names cannot be bound as values, so they are picked from fixed
            // texts by class.
            const QString tab = classe == u"P" ? u"praticante"_s : u"associati"_s;
            const QString chiave = classe == u"P" ? u"cd_matr"_s : u"cd_gruppo"_s;
            const QString stato = classe == u"P" ? u"cd_stato_corr"_s : u"cd_stato_attuale"_s;
            if (o_.SoloConQuote) {
                sql = u"SELECT DISTINCT s.* FROM "_s + tab + u" s INNER JOIN quote_dovute qd ON s."_s +
                      chiave + u" = qd.cd_matr WHERE qd.cd_tip_collegio = ?"_s;
                valori << classe;
                sql += filtriQuote(valori);
            } else {
                // Without the restriction to current members the status must still be filled in:
                // an empty one fails the test, and so does a null, because comparing it gives no
                // true result.
                sql = u"SELECT * FROM "_s + tab + u" s WHERE s."_s + stato +
                      (soloIS ? u" = 'IS'"_s : u" <> ''"_s);
            }
            sql += u" ORDER BY s.dt_iscrizione"_s;
        }

        // The subjects are collected first and the query goes out of scope before the loop below,
        // which queries the same register connection again for the fees.
        std::vector<Soggetto> soggetti;
        {
            db::Query q = albo_.query(sql, valori);
            while (q.next()) {
                Soggetto s;
                s.classe = classe;
                claCliFor& n = s.campi;
                s.codFisc = q.text(u"cd_fiscale"_s);
                n.CodFisc = s.codFisc;
                n.email = q.text(u"ds_internet"_s);
                n.PEC = q.text(u"ds_legalmail"_s);
                if (membri) {
                    s.chiave = q.integer(u"cd_matr"_s);
                    s.elenco = q.flag(u"fl_iscritto_elenco"_s);
                    s.nrAlbo = q.toInt(u"nr_albo"_s);
                    s.nome = (q.text(u"ds_cognome"_s) + u' ' + q.text(u"ds_nome"_s)).trimmed();
                    n.TitoloOnorifico = q.text(u"titolo_titolo"_s);
                    const QString recapito = q.text(u"fl_recapito"_s).trimmed();
                    // The option 1 forces the office address, and 0 follows the member's own
                    // choice, where blank or "1" means the office. With option 0 and fl_recapito
                    // "2" the suffix is _res, so all six contact fields come from the residence
                    // columns, such as ds_ind_res.
                    const bool studio =
                        o_.Recapito == 1 || (o_.Recapito == 0 && (recapito.isEmpty() || recapito == u"1"));
                    const QString suf = studio ? u"_studio"_s : u"_res"_s;
                    n.Indirizzo = q.text(u"ds_ind"_s + suf);
                    n.Cap = q.text(u"cd_cap"_s + suf);
                    n.Localita = q.text(u"ds_comune"_s + suf);
                    n.Provincia = q.text(u"cd_sg_prov"_s + suf);
                    n.Telefono = q.text(u"nr_tl"_s + suf);
                    n.Fax = q.text(u"nr_fax"_s + suf);
                    n.Piva = q.text(u"cd_partita_iva"_s);
                    n.FlIscrittoAlbo = !s.elenco;
                    n.FlIscrittoElenco = s.elenco;
                    // Outside the sectioned editions each list has its own numbering, so the
                    // column depends on which list the member is in.
                    n.NumIscrizione = sezionata ? q.toInt(u"nr_sezione"_s)
                                                : q.toInt(s.elenco ? u"nr_elenco"_s : u"nr_collegio"_s);
                    n.Settori = q.text(u"Settori"_s);
                } else if (classe == u"P") {
                    s.chiave = q.integer(u"cd_matr"_s);
                    s.nrAlbo = q.toInt(u"nr_albo"_s);
                    s.nome = (q.text(u"ds_cognome"_s) + u' ' + q.text(u"ds_nome"_s)).trimmed();
                    n.TitoloOnorifico = q.text(u"cd_sesso"_s) == u"M" ? u"Egregio"_s : u"Gentile"_s;
                    n.Indirizzo = q.text(u"ds_ind_res"_s);
                    n.Cap = q.text(u"cd_cap_res"_s);
                    n.Localita = q.text(u"ds_com_res"_s);
                    n.Provincia = q.text(u"cd_prov_res"_s);
                    n.Telefono = q.text(u"ds_tel_res"_s);
                    n.FlIscrittoPraticanti = true;
                    n.NumIscrizione = praticantiSezionati ? q.toInt(u"nr_sezione"_s) : q.toInt(u"cd_matr"_s);
                    n.Settori = praticantiSezionati ? q.text(u"Sezione"_s) : QString();
                } else {
                    s.azienda = true;
                    s.chiave = q.integer(u"cd_gruppo"_s);
                    s.nome = q.text(u"ds_descrizione"_s).trimmed();
                    n.TitoloOnorifico = u"Spettabile"_s;
                    n.Indirizzo = q.text(u"ds_indirizzo"_s);
                    n.Cap = q.text(u"cd_cap"_s);
                    n.Localita = q.text(u"ds_localita"_s);
                    n.Provincia = q.text(u"cd_provincia"_s);
                    n.Telefono = q.text(u"nr_telefono"_s);
                    n.Fax = q.text(u"nr_fax"_s);
                    n.Piva = q.text(u"cd_iva"_s);
                    n.FlIscrittoAlbo = true;
                    n.NumIscrizione = q.toInt(u"nr_sezione"_s);
                }
                n.RagSoc = s.azienda ? q.text(u"ds_descrizione"_s)
                                     : q.text(u"ds_cognome"_s) + u' ' + q.text(u"ds_nome"_s);
                soggetti.push_back(std::move(s));
            }
        }

        for (const Soggetto& s : soggetti) {
            // Only companies have their tax code checked here. The check runs when the loop
            // reaches the company, so subjects before it have been handled already.
            if (s.azienda &&
                (s.codFisc.trimmed().isEmpty() || !Globale::ControllaCodiceFiscale(s.codFisc.trimmed()))) {
                Seams::prompt().error(
                    u"Attenzione: codice fiscale errato o non inserito su Albo per la STP ["_s + s.nome +
                    u']');
                quote_.InizializzaQuote();
                return false;
            }
            // A stop discards the fee rows gathered for all subjects, not just this one. Registry
            // records saved for earlier subjects are not undone here.
            if (importaSoggetto(s) == Esito::Fine) {
                quote_.InizializzaQuote();
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        quote_.InizializzaQuote();
        TestiQuote::MostraErroreImportazione(e);
        return false;
    }
}

bool ImportazioneAlbo::ImportaIscrittiAlbo() {
    return esegui(u"C"_s);
}

bool ImportazioneAlbo::ImportaPraticantiAlbo() {
    return esegui(u"P"_s);
}

// Companies come from the table associati, and their cd_gruppo is what quote_dovute holds in
// cd_matr for class "A".
bool ImportazioneAlbo::ImportaSTPAlbo() {
    return esegui(u"A"_s);
}
