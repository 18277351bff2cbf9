/*
 * Turns reviewed enrolments of the continuing-education database into receipts and invoices of the
 * accounting company, then marks those enrolments as billed. ImportaDatiFPC drives the run: checks
 * and confirmation, group values stored on their documents, a planning pass that may ask
 * questions, then one transaction that writes parties, documents and queued calls. Each row
 * travels as a Piano, filled by the planning pass and read by the writing pass. The marks run
 * after the commit, through the call queue and marca, because they go to another database.
 * RegistraChiamateFPC ties the queued call type to marca.
 */
#include "fpc/ImportaFPC.h"

#include "body/claEnte.h"
#include "body/claIvaReg.h"
#include "body/claTabIvaCod.h"
#include "body/claTabPrestazione.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/Valori.h"
#include "fpc/FonteFPC.h"
#include "fpc/RigaFPC.h"
#include "fpc/TestiFPC.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices/LatoRicevuta.h"
#include "invoices/claRicevute.h"
#include "journal/ControlliPN.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QJsonObject>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Cuts a text to the width the catalogue gives for the column. A column the catalogue doesn't
// know, or one with no positive size, leaves the text whole.
QString taglia(const char* tabella, const char* colonna, const QString& testo) {
    const Catalogo::Colonna* c = Catalogo::column(QString::fromLatin1(tabella), QString::fromLatin1(colonna));
    return c && c->size > 0 ? testo.left(c->size) : testo;
}

// A stop inside the transaction: its message is shown after the rollback.
// The writable opening of the continuing-education database that the marks of
// one import share while the import runs them: one opening for the run instead
// of one per mark. A mark of another database, or one run with no import in
// progress (the pending-calls list), opens its own.
class AperturaMarche {
  public:
    // Makes this opening the current one even when Apri throws: c_ then stays null, Corrente
    // returns null, and marca falls back to an opening of its own. The previous current object is
    // remembered, so openings can nest.
    explicit AperturaMarche(const QString& percorso) : percorso_(percorso), precedente_(corrente_) {
        try {
            c_ = FonteFPC::Apri(percorso, true);
        } catch (const std::exception&) {
            // Each mark opens by itself and fails with its own reason.
        }
        corrente_ = this;
    }
    // Puts the previous opening back. The body runs before the members are destroyed, so corrente_
    // has already moved on when the connection in c_ closes.
    ~AperturaMarche() { corrente_ = precedente_; }
    AperturaMarche(const AperturaMarche&) = delete;
    AperturaMarche& operator=(const AperturaMarche&) = delete;
    // The paths are compared as text, so two spellings of the same path count as different
    // databases. The pointer is borrowed: it stays valid while the AperturaMarche object lives.
    static db::Connection* Corrente(const QString& percorso) {
        return corrente_ && corrente_->c_ && corrente_->percorso_ == percorso ? corrente_->c_.get() : nullptr;
    }

  private:
    inline static AperturaMarche* corrente_ = nullptr;
    QString percorso_;
    AperturaMarche* precedente_;
    std::unique_ptr<db::Connection> c_;
};

// Thrown by ferma from the writing pass and caught in ImportaDatiFPC. It doesn't derive from
// std::exception, so a handler for that type alone would let it through.
struct Interruzione {
    QString messaggio;
};

// What the first pass decides for a document row, before the transaction.
struct Piano {
    // A copy of the table row, not a reference. scriviDocumento puts the new document number in
    // this copy, and the closing warnings read it from here.
    RigaFPC riga;
    DatiFatturazione dati;
    int codiceParte = 0;      // an existing party; 0: found again or created inside the transaction
    bool nuovaParte = false;  // the user asked for a new party
    QDate data;
    QString riferimento;  // the document's Travaso
    // invoices
    QString codice, descrizioneServizio, codIva;
    // Filled by importiFattura for invoices. A receipt leaves them at zero, since its single line
    // takes the row's own Importo.
    Amount imponibile, storno, iva, bollo;
    QString codiceBollo, descrizioneBollo, codIvaBollo;
    QString avviso;  // the VAT extraction's difference, "%1" for the invoice's number
};

// The accounting reference written back to the enrolment.
QString riferimentoContabile(const QString& tipoFatt, int numero, int serie, const QDate& data) {
    // Type "2" is an invoice and gives, for number 15 of 2024, "Ft.15-2024"; the other types give
    // "Ric.15/1-2024" for series 1. marca later compares this text with the one stored on a
    // service enrolment, so it has to be built the same way for the same document.
    if (tipoFatt == u"2") return u"Ft."_s + QString::number(numero) + u'-' + QString::number(data.year());
    return u"Ric."_s + QString::number(numero) + u'/' + QString::number(serie) + u'-' +
           QString::number(data.year());
}

// Builds the text of the main document line. With a personaEventi template the line starts from
// the enrolment's description, and the template is added when the bill goes to someone other than
// the participant (FlFatturareA). Without a template it starts from the service's description and
// the participant follows in brackets, either for that same flag or for the mortu case. The result
// is cut to the column last, so a long description loses its end, which is where the participant
// stands.
QString descrizioneRiga(const Piano& p, const QString& personaEventi, bool mortu) {
    const RigaFPC& r = p.riga;
    const QString partecipante = (r.TitoloOnorifico + u' ' + r.CognomeNome).trimmed();
    QString d;
    if (!personaEventi.isEmpty()) {
        d = r.Descrizione;
        if (p.dati.FlFatturareA) {
            // The 11 is the length of "%%Persona%%" and must change with it. The first occurrence
            // is replaced: "per %%Persona%%" with participant "Alfa" gives "per Alfa".
            const qsizetype i = personaEventi.indexOf(u"%%Persona%%"_s);
            const QString testo = i < 0 ? QString() : QString(personaEventi).replace(i, 11, partecipante);
            d += u' ' + testo;
        }
    } else {
        d = p.descrizioneServizio;
        if (mortu || p.dati.FlFatturareA) d += u" ("_s + partecipante + u")"_s;
    }
    return taglia("RicevuteRighe", "Descrizione", d);
}

// The enrolment's state in the continuing-education database: empty when it may
// be marked, else the stop's text.
QString controllaIscrizione(db::Connection& fpc, const RigaFPC& r) {
    // A service enrolment has its own id, while an event enrolment is identified by edition and
    // person together. marca selects its row by the same keys, so both must agree on which record
    // is meant.
    db::Query q = r.Tipo == u"S" ? fpc.query(
                                       u"SELECT flgDatoTrasferitoInContabilita FROM ServiziIscritti "
                                       u"WHERE IDIscrizioneServizio = ?"_s,
                                       {r.IDIscrizioneServizio})
                                 : fpc.query(
                                       u"SELECT flgDatoTrasferitoInContabilita FROM EdizioneIscritti "
                                       u"WHERE IDEdizione = ? AND IDPersona = ?"_s,
                                       {r.ID, r.IDPersona});
    const QString inizio = r.Tipo == u"S" ? u"Attenzione, il servizio ["_s : u"Attenzione, l'evento ["_s;
    const QString testo = inizio + r.Descrizione + u"] per l'anagrafica ["_s + r.CognomeNome;
    if (!q.next()) return testo + u"] non trovato!"_s;
    // Any non-zero value counts as already billed; marca writes -1. An enrolment whose document
    // was written but whose mark failed still reads zero here, so it passes and scrivi can mark it
    // again.
    if (q.integer(0) != 0) return testo + u"] è già stato contabilizzato!"_s;
    return {};
}

}  // namespace

namespace {

using Stop = std::optional<QString>;  // the text of a stop (empty: shown already), or nothing to go on

// One import of the reviewed enrolments: what its steps share.
class ImportazioneFPC {
  public:
    explicit ImportazioneFPC(const ParametriImportaFPC& p) : p_(p) {}

    // The checks of the rows and the parameters, and the confirmation.
    bool controlla(const QVector<RigaFPC>& tutte);
    // The group rows' series, register and description given to their
    // documents, stored; the document rows read back in the order of the run.
    Stop documenti(QVector<RigaFPC>& tutte, QVector<RigaFPC>& documenti);
    // The settings the documents follow (stamp duty, VAT write-off, descriptions).
    void leggiAbilitazioni();
    // First pass, with no transaction open: the billing data read again, the
    // questions, the checks that need no number, the amounts.
    Stop pianifica(const QVector<RigaFPC>& documenti, QVector<Piano>& piani);
    // The import, in one transaction; nothing is asked or shown inside it.
    void scrivi(QVector<Piano>& piani, QString& log, QVector<qint64>& chiamate,
                QVector<ImportaFPC::Gruppo>& stampe);

  private:
    Stop piano(FonteFPC& fonte, db::Connection& fpc, const RigaFPC& r, Piano& pn);
    Stop parteDi(const DatiFatturazione& d, const RigaFPC& r, Piano& pn);
    Stop importiFattura(const RigaFPC& r, const claTabPrestazione& servizio, Piano& pn);
    int scriviParte(const Piano& pn, QHash<QString, int>& create);
    int scriviDocumento(Piano& pn, int cliFor, QHash<QString, QDate>& ultime, QString& log);

    // Held by reference: the caller's parameters must outlive this object. ImportaDatiFPC keeps
    // the object local to the call, which satisfies this.
    const ParametriImportaFPC& p_;
    Prompt& prompt_ = Seams::prompt();
    db::Connection& c_ = *Globale::Run().cnAzienda;
    const int anno_ = Globale::Run().AnnoCorrente;
    const claEnte& ente_ = Globale::Ente();
    const bool mortu_ = ente_.CodCliente == u"MORTU";
    QString modoBollo_, servizioBollo_, personaEventi_;
    bool differenza_ = false;
    // Dates already put to the printed-VAT check, so that many documents of the same day cause one
    // check and not one per row.
    QSet<QDate> ivaControllata_;
    // One document engine per side serves every document of the run (each
    // Crea starts a new document).
    std::unique_ptr<DocumentoRicevuta> docRicevute_, docFatture_;
};

// Row and parameter errors are gathered into one message, so the user sees them together. The
// payment checks that follow stop one at a time, and the final confirmation comes last. Nothing
// has been written when this returns false.
bool ImportazioneFPC::controlla(const QVector<RigaFPC>& tutte) {
    QString righe;
    // Checked here when one date is given for the whole run. Without it the date comes from the
    // rows, and piano checks the year row by row.
    if (p_.DataDocumenti.isValid())
        righe +=
            Globale::ControllaData(TestiFPC::giorno(p_.DataDocumenti), u"La data di registrazione"_s, anno_,
                                   p_.UltimaData.isValid() ? TestiFPC::giorno(p_.UltimaData) : QString());
    if (p_.Partita == 0) righe += u"Occorre specificare il conto anagrafico"_s + TestiFPC::kCrLf;
    // Group rows don't become documents, so a table holding nothing but group rows counts as
    // empty.
    const bool vuota =
        std::none_of(tutte.cbegin(), tutte.cend(), [](const RigaFPC& r) { return !r.gruppo(); });
    if (vuota) righe += u"Non esistono documenti elaborati"_s + TestiFPC::kCrLf;
    if (std::any_of(tutte.cbegin(), tutte.cend(), [](const RigaFPC& r) { return r.FlErrore; }))
        righe +=
            u"Occorre correggere gli errori rilevati prima di effettuare l'importazione"_s + TestiFPC::kCrLf;
    if (!righe.isEmpty()) {
        prompt_.warning(u"Attenzione, la riga contiene errori:"_s + TestiFPC::kCrLf + righe);
        return false;
    }

    // Payment data and confirmation.
    const bool unaScelta = p_.DocDaIncassare || p_.DocIncassati;
    // Payment data and the kind of document they apply to go together. This stops a payment code
    // or IBAN with no kind chosen; the next test stops the opposite case, a kind chosen with
    // neither code nor IBAN.
    if ((!p_.CodPag.isEmpty() || p_.AggiungiIBAN) && !unaScelta) {
        prompt_.error(
            u"Attenzione: nessun tipo di documento selezionato per le informazioni sul pagamento!"_s);
        return false;
    }
    if (p_.CodPag.isEmpty() && !p_.AggiungiIBAN && unaScelta) {
        prompt_.error(u"Attenzione: nessun pagamento o IBAN selezionato!"_s);
        return false;
    }
    // An IBAN without a payment code is allowed, but after a warning whose default answer is No.
    if (p_.AggiungiIBAN && p_.CodPag.isEmpty() &&
        prompt_.message(
            u"Attenzione: non è possibile visualizzare l'IBAN sulla fattura elettronica in assenza di "
            u"una modalità di pagamento. Continuo?"_s,
            Buttons::YesNo, Icon::Warning, {}, Answer::No) != Answer::Yes)
        return false;
    return prompt_.yes(u"Confermi l'importazione dei documenti elaborati?"_s);
}

Stop ImportazioneFPC::documenti(QVector<RigaFPC>& tutte, QVector<RigaFPC>& documenti) {
    // The user edits series, register and description on the group row, so those three values
    // overwrite the ones on the documents belonging to it. Rows outside a group keep their own.
    for (const RigaFPC& g : tutte) {
        if (!g.gruppo()) continue;
        for (RigaFPC& r : tutte)
            if (!r.gruppo() && r.delGruppo(g)) {
                r.Serie = g.Serie;
                r.IvaReg = g.IvaReg;
                r.Descrizione = g.Descrizione;
            }
    }
    try {
        // The copied values must reach the table, because the documents are read back from it just
        // below. This transaction is separate from the one in scrivi: if the import stops later,
        // these changes stay stored.
        db::Transaction t(c_);
        for (const RigaFPC& r : tutte)
            if (!r.gruppo()) TabellaFPC::Aggiorna(c_, r);
        t.commit();
    } catch (const std::exception& e) {
        return u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
    }
    // Type, series and register lead the sort, so documents sharing a numbering are written one
    // after another. Within them the date comes next, payment or registration date as chosen,
    // unless alphabetical order is asked for. Numbers are handed out in this order.
    documenti = TabellaFPC::Leggi(
        c_, u"TipoFatturazione, Serie, IvaReg, "_s +
                (p_.Alfabetico ? QString() : (p_.DataPagamento ? u"DataPag, "_s : u"DataReg, "_s)) +
                u"CognomeNome, RagSoc, Progressivo"_s);
    documenti.erase(
        std::remove_if(documenti.begin(), documenti.end(), [](const RigaFPC& r) { return r.gruppo(); }),
        documenti.end());
    return std::nullopt;
}

void ImportazioneFPC::leggiAbilitazioni() {
    claAbilitazioni abil;
    modoBollo_ = abil.BolloSuFatture();
    servizioBollo_ = abil.BolloSuFatturePrestazione;
    differenza_ = abil.DifferenzaScorporoIVA();
    personaEventi_ = abil.PersonaEventiFPC();
}

// The billing data are loaded once and serve all rows. The first row that gives a stop ends the
// pass, and since no document has been written yet there is nothing to undo. The connection closes
// on return, before the writing pass begins.
Stop ImportazioneFPC::pianifica(const QVector<RigaFPC>& documenti, QVector<Piano>& piani) {
    std::unique_ptr<db::Connection> fpc = FonteFPC::Apri(p_.Percorso);
    FonteFPC fonte;
    fonte.Carica(*fpc);
    for (const RigaFPC& r : documenti) {
        Piano pn;
        pn.riga = r;
        if (const Stop s = piano(fonte, *fpc, r, pn)) return s;
        piani.append(pn);
    }
    return std::nullopt;
}

// Fills the plan of one row. The order matters: the party is settled from the billing data just
// read, the date must be known before the VAT check, and the service must be found before the
// invoice amounts can be worked out.
Stop ImportazioneFPC::piano(FonteFPC& fonte, db::Connection& fpc, const RigaFPC& r, Piano& pn) {
    const bool ricevuta = r.ricevuta();
    const int alternativa = r.Intestatario == 3 ? r.ID : 0;
    // On failure this returns an empty text, which is still a stop: ImportaDatiFPC then shows just
    // its general interruption message. To go on, a step has to return std::nullopt.
    if (!fonte.LeggiDatiFatturazione(r.IDPersona, r.TipoFatturazione, alternativa, r.Tipo == u"E" ? r.ID : 0))
        return QString();
    pn.dati = fonte.Dati;
    if (const Stop s = parteDi(pn.dati, r, pn)) return s;

    // The date given for the run wins over the row's own dates.
    pn.data = p_.DataDocumenti.isValid() ? p_.DataDocumenti : (p_.DataPagamento ? r.DataPag : r.DataReg);
    // An unset QDate has year 0, so a row lacking the chosen date is stopped here as well.
    if (pn.data.year() != anno_)
        return u"Attenzione, la data di registrazione ("_s + TestiFPC::giorno(pn.data) +
               u") non è coerente con l'anno di competenza!"_s;
    // The date is put in the set before the check, and a positive result ends the run, so a date
    // found in the set has already passed.
    if (p_.ElaboraFatture && !ivaControllata_.contains(pn.data)) {
        ivaControllata_.insert(pn.data);
        if (ControlliPN::ControllaIvaStampata(pn.data)) return QString();
    }
    // The key that ties a document to its enrolment: "FPC12" for service enrolment 12, "FPC7/45"
    // for edition 7 and person 45. The slash keeps the two forms apart. It is stored in Travaso,
    // where scrivi looks for it on later runs, so changing the format would hide documents already
    // issued.
    pn.riferimento =
        u"FPC"_s + (r.Tipo == u"S" ? QString::number(r.IDIscrizioneServizio)
                                   : QString::number(r.ID) + u'/' + QString::number(r.IDPersona));

    const QString stato = controllaIscrizione(fpc, r);
    if (!stato.isEmpty()) return stato;

    // Receipts are numbered by Serie and invoices by IvaReg. Zero means not chosen, and without
    // the right one there is no numbering to write into.
    if (ricevuta && r.Serie == 0) return u"Attenzione: Serie non definita per ["_s + r.Descrizione + u"]"_s;
    if (!ricevuta && r.IvaReg == 0)
        return u"Attenzione: Registro IVA non definito per ["_s + r.Descrizione + u"]"_s;

    claTabPrestazione servizio;
    if (servizio.Cerca(r.Prestazione.trimmed()) != claTabPrestazione::EsitoCerca::Trovato)
        return u"Attenzione, prestazione '"_s + r.Prestazione + u"' non inserita in tabella!"_s;
    pn.codice = servizio.Codice;
    pn.descrizioneServizio = servizio.Descrizione;
    if (!ricevuta) return importiFattura(r, servizio, pn);
    return std::nullopt;
}

// The billing data's checks and the party: found by fiscal code, VAT number or
// reference, exactly one.
Stop ImportazioneFPC::parteDi(const DatiFatturazione& d, const RigaFPC& r, Piano& pn) {
    const bool ricevuta = r.ricevuta();
    const QString fatturareA = d.FlFatturareA ? u" [Fatturare a "_s + d.RagSoc + u"]"_s : QString();
    // A missing name stops both kinds of document. A receipt also needs the fiscal code, while an
    // invoice without a VAT number is left to the user, with No as the default.
    if (d.CognomeNome.isEmpty())
        return u"Attenzione: anagrafica non trovata o indirizzo non inserito correttamente su FPC ("_s +
               r.CognomeNome + u")"_s;
    if (ricevuta && d.CodiceFiscale.isEmpty())
        return u"Attenzione: Codice Fiscale non inserito su FPC ("_s + r.CognomeNome + u")"_s + fatturareA;
    if (!ricevuta && d.PartitaIVA.isEmpty() &&
        prompt_.message(u"Attenzione: emissione fattura con Partita IVA non inserita su FPC ("_s +
                            d.CognomeNome + u")"_s + fatturareA + TestiFPC::kCrLf + u"Continuo?"_s,
                        Buttons::YesNo, Icon::Information, {}, Answer::No) != Answer::Yes)
        return QString();

    claCliFor cf;
    // A match with a blank name is treated as no match: codiceParte stays 0 and the party is
    // settled in scriviParte.
    if (cf.CercaMulti(d.CodiceFiscale, d.PartitaIVA, QString::number(r.IDPersona)).trovato() &&
        !cf.RagSoc.trimmed().isEmpty()) {
        const QString nome = !d.RagSoc.isEmpty() ? d.RagSoc : d.CognomeNome;
        pn.codiceParte = cf.Codice;
        // The question is asked when the stored name is neither equal to nor contained in the new
        // one. Stored "ALFA" against "ALFA SRL" passes silently; stored "ALFA SRL" against "ALFA"
        // asks. With No the found party is kept, and scriviParte later updates it with the new
        // data, name included.
        if (cf.RagSoc != nome && !nome.contains(cf.RagSoc) &&
            prompt_.message(cf.RagSoc + TestiFPC::kCrLf + nome + TestiFPC::kCrLf +
                                u"Le anagrafiche trovate hanno lo stesso CF o P.IVA ma la denominazione "
                                u"diversa: creo una nuova anagrafica?"_s,
                            Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes) {
            pn.codiceParte = 0;
            // Tells a deliberate new party from one merely not found. Both have code 0, but this
            // flag makes scriviParte skip the parties created earlier in the run.
            pn.nuovaParte = true;
        }
    }
    return std::nullopt;
}

// An invoice's taxable amount, VAT, write-off and stamp duty.
Stop ImportazioneFPC::importiFattura(const RigaFPC& r, const claTabPrestazione& servizio, Piano& pn) {
    // A row with no amount is worked out as zero.
    const Amount A = r.Importo.value_or(Amount());
    if (servizio.CodIVA.isEmpty())
        return u"Attenzione: Codice IVA non definito per la prestazione ["_s + servizio.DescrizioneExt +
               u"]"_s;
    claTabIvaCod iva;
    if (iva.Cerca(servizio.CodIVA) != claTabIvaCod::EsitoCerca::Trovato)
        return u"Attenzione: Codice IVA non definito per la prestazione ["_s + servizio.DescrizioneExt +
               u"]"_s;
    const Amount aliquota = iva.Aliquota;
    Amount N = A, S, V;
    // The rate is held as a percentage in scaled units, so dividing by 100 times the scale turns
    // it into a fraction: 22 becomes 0.22.
    auto ivaDi = [&](Amount base) {
        return Arrotondamenti::MezzoLontanoDaZero(base, aliquota.raw(), qint64(100) * Amount::Scale);
    };
    if (p_.ScorporaIva) {
        // The event's amount includes VAT, so the taxable part is A × 100 / (100 + rate), rounded
        // to the cent. At 22%, 100.00 gives 81.97, and VAT on that is 18.03, which adds up again
        // to 100.00.
        N = Globale::ArrotondaCentesimi(
            A.mulDiv(Amount::fromUnits(100), Amount::fromUnits(100) + aliquota, Rounding::HalfEven));
        V = ivaDi(N);
        // Rounding can make taxable plus VAT miss the event's amount. At 22%, 100.07 gives 82.02
        // and 18.04, in all 100.06, so S is -0.01. The sign is invoice minus event.
        S = (N + V) - A;
        if (!S.isZero()) {
            QString m = u"Attenzione, la fattura %1 presenta una differenza fra importo evento € "_s +
                        A.format(2) + u" e importo fattura € "_s + (N + V).format(2) +
                        u" dovuto allo scorporo dell'IVA"_s;
            // The notice is kept in both cases. When the setting is off, S goes back to zero, so
            // the invoice line carries no write-off and the difference stays in the total.
            if (differenza_)
                m += TestiFPC::kCrLf + u"La differenza di € "_s + S.format(2) +
                     u" è stata stornata dall'importo della fattura."_s;
            else
                S = Amount();
            pn.avviso = m;
        }
    } else {
        V = aliquota.isZero() ? Amount() : ivaDi(A);
    }
    const bool esente = iva.Tipo == u"E" || iva.Tipo == u"X";
    // Stamp duty concerns VAT types "E" and "X" with a taxable amount above 77.47: exactly 77.47
    // has none, 77.48 has it. The comparison uses N, the amount without VAT.
    const bool bollo = esente && N > Amount::fromCents(7747) && !modoBollo_.isEmpty();
    // The 2.00 charge is added to the invoice in mode "A" when the row isn't paid yet. In the
    // other cases C is zero and no stamp line is written.
    const Amount C =
        bollo && modoBollo_ == u"A" && r.Pagato.trimmed() != u"S" ? Amount::fromUnits(2) : Amount();
    pn.imponibile = N;
    pn.storno = S;
    pn.iva = V;
    pn.bollo = C;
    pn.codIva = servizio.CodIVA;
    // Split payment changes the VAT code of the line and nothing else: the amounts above were
    // worked out with the service's ordinary code.
    if (r.FlSplitPayment) {
        if (servizio.CodIVASP.trimmed().isEmpty())
            return u"Attenzione, codice IVA Split Payment non presente sulla prestazione relativa "
                   u"all'evento ["_s +
                   r.Descrizione + u"] per l'anagrafica ["_s + r.CognomeNome + u"]!"_s;
        pn.codIva = servizio.CodIVASP;
    }
    // The stamp service is looked up just when a charge is due, so a wrong setting doesn't stop
    // runs that don't need it. It must be of type "B"; code, text and VAT code are copied for the
    // second line.
    if (C > Amount()) {
        claTabPrestazione sb;
        if (sb.Cerca(servizioBollo_) != claTabPrestazione::EsitoCerca::Trovato)
            return u"Attenzione, il codice della prestazione definito per il cacolo automatico del "
                   u"bollo "
                   u"non esiste!"_s;
        if (sb.TipoPrestazione != u"B")
            return u"Attenzione, la prestazione definita per il cacolo automatico del bollo non è "
                   u"corretta!"_s;
        pn.codiceBollo = sb.Codice;
        pn.descrizioneBollo = sb.Descrizione;
        pn.codIvaBollo = sb.CodIVA;
    }
    return std::nullopt;
}

// Leaves the writing pass from any depth. The exception unwinds through scrivi before its commit
// is reached, so the documents, parties and queued calls of the run fall together.
[[noreturn]] void ferma(const QString& m) {
    throw Interruzione{m};
}

void ImportazioneFPC::scrivi(QVector<Piano>& piani, QString& log, QVector<qint64>& chiamate,
                             QVector<ImportaFPC::Gruppo>& stampe) {
    db::Transaction t(c_);
    // The documents of earlier imports, by their enrolment's key.
    QHash<QString, QPair<int, QDate>> emessi;
    {
        // Inserting an existing key in a QHash replaces its value, so with rows sorted by year the
        // latest year wins when a key occurs more than once.
        db::Query q = c_.query(
            u"SELECT Travaso, NumReg, DataReg FROM Ricevute WHERE Travaso LIKE 'FPC%' ORDER BY Anno"_s);
        while (q.next()) emessi.insert(q.text(0), {int(q.integer(1)), q.date(2)});
    }
    QHash<QString, int> create;    // the parties created by this run, by fiscal code, VAT number, reference
    QHash<QString, QDate> ultime;  // the latest document date by kind and series
    docRicevute_ = std::make_unique<DocumentoRicevuta>(LatoRicevuta::Ricevute);
    docFatture_ = std::make_unique<DocumentoRicevuta>(LatoRicevuta::Fatture);
    for (Piano& pn : piani) {
        // A reference into the plan, so the number set by scriviDocumento is still there after
        // this pass.
        RigaFPC& r = pn.riga;
        const bool ricevuta = r.ricevuta();
        const QString tipo = ricevuta ? u"R"_s : u"F"_s;
        const int serie = ricevuta ? r.Serie : r.IvaReg;
        int numero = 0;

        // A document of this enrolment written by an earlier import whose mark
        // failed: marked again, not billed twice.
        const auto gia = emessi.constFind(pn.riferimento);
        if (gia != emessi.cend()) {
            numero = gia->first;
            // The stored date replaces the planned one, so the reference below carries the year
            // the document was issued in. This branch touches neither the party nor the print
            // ranges.
            pn.data = gia->second;
            log += u"Documento nr. "_s + QString::number(numero) + u" già emesso per ["_s + r.CognomeNome +
                   u"]: iscrizione contrassegnata"_s + TestiFPC::kCrLf;
        } else {
            numero = scriviDocumento(pn, scriviParte(pn, create), ultime, log);
            // Keeps one range per billing type and series for printing. Numbers 41, 42 and 43 of a
            // series end as Dal 41 and Al 43.
            auto g = std::find_if(stampe.begin(), stampe.end(), [&](const ImportaFPC::Gruppo& x) {
                return x.TipoFatturazione == r.TipoFatturazione && x.Serie == serie;
            });
            if (g == stampe.end())
                stampe.append({r.TipoFatturazione, serie, numero, numero});
            else {
                g->Dal = std::min(g->Dal, numero);
                g->Al = std::max(g->Al, numero);
            }
        }

        // The mark of the enrolment, made after the commit.
        const QString contabile = riferimentoContabile(r.TipoFatturazione, numero, serie, pn.data);
        // Everything marca needs, since it may run later from the pending list without the plan.
        // The key names are read back there, and a missing one would turn into 0 or an empty text
        // instead of an error.
        const QJsonObject dati{{u"percorso"_s, p_.Percorso},
                               {u"tipo"_s, r.Tipo},
                               {u"iscrizione"_s, r.IDIscrizioneServizio},
                               {u"edizione"_s, r.ID},
                               {u"persona"_s, r.IDPersona},
                               {u"riferimento"_s, contabile},
                               {u"descrizione"_s, r.Descrizione},
                               {u"anagrafica"_s, r.CognomeNome}};
        // Queued on the connection that holds the open transaction, so a document and the request
        // to mark its enrolment are committed or dropped together.
        chiamate << Chiamate::Accoda(c_, ImportaFPC::kTipoChiamata, dati, {tipo, anno_, serie, numero});
    }
    t.commit();
}

// The party of a document written: the one found, one an earlier row of this
// run created for the same addressee, or a new one. Its code.
int ImportazioneFPC::scriviParte(const Piano& pn, QHash<QString, int>& create) {
    const RigaFPC& r = pn.riga;
    const DatiFatturazione& d = pn.dati;
    claCliFor cf;
    bool nuovo = true;
    int codice = pn.codiceParte;
    // A party created by an earlier row of this run is the same addressee.
    const QStringList chiavi{u"CF:"_s + d.CodiceFiscale.trimmed(), u"PI:"_s + d.PartitaIVA.trimmed(),
                             u"TR:"_s + QString::number(r.IDPersona)};
    // The prefixes are three characters long, so a longer key has a real value behind it;
    // otherwise two addressees with no VAT number would match on a bare "PI:". The fiscal code is
    // tried first, then the VAT number, then the person's id. Two rows with the same fiscal code
    // thus share the party the first one created.
    if (codice == 0 && !pn.nuovaParte)
        for (const QString& k : chiavi)
            if (k.size() > 3 && create.contains(k)) {
                codice = create.value(k);
                break;
            }
    QString categoriaPrima;
    if (codice != 0) {
        // Loads the whole record before changing it, so fields not assigned below keep their
        // stored values. A party that can no longer be found stops the run.
        if (cf.Cerca(codice) != claCliFor::EsitoCerca::Trovato)
            ferma(u"Attenzione: anagrafica ("_s + cf.RagSocExt + u") non trovata su "_s +
                  Impostazioni::nomeProgramma());
        nuovo = false;
        categoriaPrima = cf.Categoria.trimmed();
    }
    // A party entering the category takes the next progressive number in it. One already there
    // keeps its number, so repeated imports don't renumber it. For a new party the earlier
    // category is empty.
    if (!p_.Categoria.isEmpty() && p_.Categoria != categoriaPrima) {
        cf.Categoria = p_.Categoria;
        cf.Progressivo = int(cf.MaxProgressivo(p_.Categoria) + 1);
    }
    auto colonna = [](const char* col, const QString& v, bool trim = true) {
        const QString s = taglia("CliFor", col, v);
        return trim ? s.trimmed() : s;
    };
    cf.RagSoc = colonna("RagSoc", !d.RagSoc.isEmpty() ? d.RagSoc : d.CognomeNome, false);
    // An Italian fiscal code of 16 characters belongs to a person; companies use 11 digits. With
    // another length, surname and first name are left as they are.
    if (d.CodiceFiscale.size() == 16) {
        cf.Cognome = colonna("Cognome", d.Cognome, false);
        cf.Nome = colonna("Nome", d.Nome, false);
    }
    cf.TitoloOnorifico = colonna("TitoloOnorifico", d.TitoloAnagrafica, false);
    cf.Presso = colonna("Presso", d.Presso);
    cf.Indirizzo = colonna("Indirizzo", d.Indirizzo);
    cf.Cap = colonna("Cap", d.Cap);
    cf.Localita = colonna("Localita", d.Comune);
    cf.Provincia = colonna("Provincia", d.Prov);
    cf.Nazione = colonna("Nazione", d.Nazione);
    cf.CodFisc = colonna("CodFisc", d.CodiceFiscale);
    cf.Piva = colonna("Piva", d.PartitaIVA);
    cf.email = colonna("email", d.Email);
    cf.PEC = colonna("PEC", d.Pec1);
    cf.FlPersonaFisica = d.FlPersonaFisica;
    cf.Mastro = p_.Mastro;
    cf.Conto = p_.Conto;
    cf.Partita = p_.Partita;
    cf.Travaso = colonna("Travaso", d.Riferimento, false);
    const QString dest = d.CodiceDestinatario.trimmed();
    // Recipient codes of electronic invoices have 6 characters for public offices and 7 for other
    // recipients. The field not used is cleared, so a party that changes kind doesn't keep both.
    if (dest.size() == 6) {
        cf.CodiceUfficioFPA = colonna("CodiceUfficioFPA", dest.toUpper(), false);
        cf.CodiceSDI.clear();
    } else {
        cf.CodiceSDI = colonna("CodiceSDI", dest.toUpper(), false);
        cf.CodiceUfficioFPA.clear();
    }
    cf.PecFattura = colonna("PecFattura", d.PecFattura, false);
    // True when there is no electronic address at all: no invoice PEC, and a recipient code that
    // is empty or "0000000". With "0000000" and a PEC it is false.
    cf.FlInvioAdE = d.PecFattura.trimmed().isEmpty() && (dest.isEmpty() || dest == u"0000000");
    if (cf.Aggiorna(nuovo, nuovo ? 0 : codice) != claCliFor::EsitoAggiorna::Scritto)
        ferma(u"Attenzione: anagrafica non aggiornata ("_s + cf.RagSoc + u")"_s);
    // The keys are recorded after Aggiorna has succeeded, with the code cf then holds. A key
    // already present keeps its first party.
    if (nuovo)
        for (const QString& k : chiavi)
            if (k.size() > 3 && !create.contains(k)) create.insert(k, cf.Codice);
    return cf.Codice;
}

// The document of a row, after the date check against the last of its series
// or register; its number, the row updated with it.
int ImportazioneFPC::scriviDocumento(Piano& pn, int cliFor, QHash<QString, QDate>& ultime, QString& log) {
    RigaFPC& r = pn.riga;
    const DatiFatturazione& d = pn.dati;
    const bool ricevuta = r.ricevuta();
    const QString tipo = ricevuta ? u"R"_s : u"F"_s;
    const int serie = ricevuta ? r.Serie : r.IvaReg;
    // The last document of the series or register may not be later. Read once
    // per series; the run's own documents then move it on.
    const QString chiaveSerie = tipo + QString::number(serie);
    if (!ultime.contains(chiaveSerie))
        ultime.insert(chiaveSerie, ricevuta ? claRicevute().MaxDataReg(u"R"_s, serie)
                                            : claIvaReg().LastDataProt(anno_, serie));
    const QDate ultima = ultime.value(chiaveSerie);
    const QString descrUltima =
        ricevuta ? u"La data dell'ultima ricevuta inserita (Serie "_s + QString::number(serie) + u") "_s
                 : u"La data dell'ultima fattura inserita (Registro "_s + QString::number(serie) + u") "_s;
    // A series with no documents yet gives an unset date and skips the check.
    if (ultima.isValid()) {
        const QString riga = Globale::ControllaData(TestiFPC::giorno(ultima), descrUltima, anno_, {},
                                                    TestiFPC::giorno(pn.data));
        if (!riga.isEmpty()) ferma(riga);
    }

    claRicevute testa;
    testa.Tipo = tipo;
    testa.IvaReg = serie;
    testa.DataReg = pn.data;
    // A receipt always carries the row's collection account. An invoice gets it when the row is
    // marked paid.
    if (ricevuta || r.Pagato == u"S") {
        testa.Mastro = r.Mastro;
        testa.Conto = r.Conto;
        testa.Partita = r.Partita;
        testa.Provvisorio = r.Provvisorio;
    }
    testa.Descrizione = DocumentoRicevuta::TagliaColonna("Descrizione", r.Descrizione);
    testa.CliFor = cliFor;
    testa.NumPN = 0;
    testa.Travaso = DocumentoRicevuta::TagliaColonna("Travaso", pn.riferimento);
    testa.CodFiscPartecipante =
        DocumentoRicevuta::TagliaColonna("CodFiscPartecipante", d.CodFiscPartecipante);
    testa.IUV = r.IUV;
    QVector<RigaRicevuta> righe;
    RigaRicevuta principale;
    principale.Codice = pn.codice;
    principale.Descrizione = descrizioneRiga(pn, personaEventi_, mortu_);
    if (ricevuta) {
        principale.Importo = r.Importo.value_or(Amount());
        righe << principale;
    } else {
        testa.TipoDocumentoFPA = u"TD01"_s;
        // A row with an account entry counts as collected. The two options choose which invoices
        // get the payment code, and the IBAN is added for the same invoices when asked.
        const bool incassata = r.Partita != 0;
        if ((p_.DocDaIncassare && !incassata) || (p_.DocIncassati && incassata)) {
            testa.CodPag = p_.CodPag;
            if (p_.AggiungiIBAN) testa.IBAN = ente_.IBAN;
        }
        principale.Importo = pn.imponibile;
        principale.StornoImporto = pn.storno;
        principale.CodIVA = pn.codIva;
        righe << principale;
        if (pn.bollo > Amount()) {
            RigaRicevuta b;
            b.Codice = pn.codiceBollo;
            b.Descrizione = pn.descrizioneBollo;
            b.Importo = pn.bollo;
            b.CodIVA = pn.codIvaBollo;
            righe << b;
        }
    }
    DocumentoRicevuta& doc = ricevuta ? *docRicevute_ : *docFatture_;
    QString msg;
    // Crea gives the document number, or nothing together with a message. That message becomes the
    // text of the stop.
    const std::optional<int> n = doc.Crea(testa, righe, msg);
    if (!n) ferma(msg);
    const int numero = *n;
    // Qt treats an unset date as earlier than a set one, so the first document of an empty series
    // also moves the limit.
    if (pn.data > ultima) ultime.insert(chiaveSerie, pn.data);
    if (ricevuta)
        log += u"Inserita Ricevuta nr. "_s + QString::number(numero) + u" Serie "_s + QString::number(serie) +
               u" del "_s + TestiFPC::giorno(pn.data) + TestiFPC::kCrLf;
    else
        log += u"Inserita Fattura nr. "_s + QString::number(numero) + u" Registro "_s +
               QString::number(serie) + u" del "_s + TestiFPC::giorno(pn.data) + TestiFPC::kCrLf;
    // The number goes back to the plan's row and to its table record. The table update belongs to
    // the open transaction, so a later stop takes it back too.
    r.NumReg = numero;
    TabellaFPC::Aggiorna(c_, r);
    return numero;
}

}  // namespace

// Returns true once the documents are committed, even if some marks then failed: those are
// reported separately. Log and Stampe are emptied first and filled at the end, so after a stop
// they hold nothing from this or an earlier run.
bool ImportaFPC::ImportaDatiFPC(const ParametriImportaFPC& p) {
    Log.clear();
    Stampe.clear();
    Prompt& prompt = Seams::prompt();
    db::Connection& c = *Globale::Run().cnAzienda;
    ImportazioneFPC imp(p);

    QVector<RigaFPC> tutte = TabellaFPC::Leggi(c);
    if (!imp.controlla(tutte)) return false;

    // Common end of a stopped run: the specific text if there is one, then the general notice. It
    // returns false so that callers can return its result directly.
    auto interrotta = [&](const QString& messaggio) {
        if (!messaggio.isEmpty()) prompt.error(messaggio);
        prompt.error(u"Importazione interrotta!"_s);
        return false;
    };
    QVector<RigaFPC> documenti;
    if (const Stop s = imp.documenti(tutte, documenti)) return interrotta(*s);

    imp.leggiAbilitazioni();
    QVector<Piano> piani;
    try {
        if (const Stop s = imp.pianifica(documenti, piani)) return interrotta(*s);
    } catch (const std::exception& e) {
        return interrotta(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }

    QString log;
    QVector<qint64> chiamate;
    QVector<Gruppo> stampe;
    // The dialogs for a stop open in the handlers, when scrivi's transaction object has already
    // been destroyed by the unwinding.
    try {
        imp.scrivi(piani, log, chiamate, stampe);
    } catch (const Interruzione& i) {
        return interrotta(i.messaggio);
    } catch (const std::exception& e) {
        return interrotta(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }

    // The marks, now that the documents are committed.
    std::vector<Chiamate::Esito> esiti;
    {
        // The braces limit the shared opening to the run of the queue, so the connection is closed
        // before the failure messages and warnings wait for the user.
        AperturaMarche apertura(p.Percorso);
        esiti = EseguiCodaChiamate(c, std::vector<qint64>(chiamate.cbegin(), chiamate.cend()));
    }
    Chiamate::AvvisaFallite(esiti);

    bool silenzio = false;
    // These notices wait until now because they quote the document number, put in place of "%1",
    // and that is known only after writing. Cancel on one skips the rest.
    for (const Piano& pn : piani) {
        if (silenzio) break;
        if (pn.avviso.isEmpty()) continue;
        silenzio =
            prompt.message(pn.avviso.arg(pn.riga.NumReg) + TestiFPC::kCrLf +
                               u"(Premere ANNULLA per non visualizzare altri messaggi sulla differenze di "
                               u"storno IVA)"_s,
                           Buttons::OkCancel, Icon::Warning) == Answer::Cancel;
    }
    Log = log;
    Stampe = stampe;
    prompt.info(u"Importazione terminata correttamente"_s);
    return true;
}

namespace {

// Carries out one queued mark from its stored data. A missing enrolment or one already marked is
// refused, while an exception leaves the function without a commit.
Chiamate::Risultato marca(db::Connection&, const Chiamate::Riga& riga) {
    const QJsonObject& d = riga.dati;
    const QString percorso = d.value(u"percorso"_s).toString();
    // Declared before the transaction, so it is destroyed after it: the transaction ends while its
    // connection is still open. It stays null when the import's shared opening is used.
    std::unique_ptr<db::Connection> propria;
    db::Connection* fpc = AperturaMarche::Corrente(percorso);
    if (!fpc) {
        propria = FonteFPC::Apri(percorso, true);
        fpc = propria.get();
    }
    const bool servizio = d.value(u"tipo"_s).toString() == u"S";
    const QString riferimento = d.value(u"riferimento"_s).toString();
    db::Transaction t(*fpc);
    // Events have no reference column in this query, so NULL fills the second place and both forms
    // can be read in the same way.
    db::Query q = servizio ? fpc->query(
                                 u"SELECT flgDatoTrasferitoInContabilita, CodiceRicevutaContabilita "
                                 u"FROM ServiziIscritti WHERE IDIscrizioneServizio = ?"_s,
                                 {d.value(u"iscrizione"_s).toInt()})
                           : fpc->query(
                                 u"SELECT flgDatoTrasferitoInContabilita, NULL FROM EdizioneIscritti "
                                 u"WHERE IDEdizione = ? AND IDPersona = ?"_s,
                                 {d.value(u"edizione"_s).toInt(), d.value(u"persona"_s).toInt()});
    const QString testo = (servizio ? u"Attenzione, il servizio ["_s : u"Attenzione, l'evento ["_s) +
                          d.value(u"descrizione"_s).toString() + u"] per l'anagrafica ["_s +
                          d.value(u"anagrafica"_s).toString();
    if (!q.next()) return Chiamate::Rifiutato(testo + u"] non trovato!"_s);
    const bool marcato = q.integer(0) != 0;
    const QString codice = q.text(1);
    // Drops the read query before the update on the same connection. The flag and the reference
    // have to be copied out before this.
    q = db::Query();
    if (marcato) {
        // This call's own mark, made by an attempt whose answer was lost.
        if (servizio ? codice == riferimento : false) return Chiamate::Fatto(riferimento);
        return Chiamate::Rifiutato(testo + u"] è già stato contabilizzato!"_s);
    }
    // The service's mark and its reference are set by one statement, so a marked service carries
    // the reference that the test above needs to recognise a repeated call. For an event just the
    // flag is set.
    if (servizio)
        fpc->exec(
            u"UPDATE ServiziIscritti SET flgDatoTrasferitoInContabilita = -1, CodiceRicevutaContabilita = ? "
            u"WHERE IDIscrizioneServizio = ?"_s,
            {riferimento, d.value(u"iscrizione"_s).toInt()});
    else
        fpc->exec(
            u"UPDATE EdizioneIscritti SET flgDatoTrasferitoInContabilita = -1 "
            u"WHERE IDEdizione = ? AND IDPersona = ?"_s,
            {d.value(u"edizione"_s).toInt(), d.value(u"persona"_s).toInt()});
    t.commit();
    return Chiamate::Fatto(riferimento);
}

}  // namespace

// Links the type name that scrivi passes to Accoda with the function that carries it out; the two
// places must use the same constant.
void RegistraChiamateFPC() {
    // Not repeatable by itself: an event enrolment keeps no reference, so a mark
    // found set cannot be told from another workstation's.
    Chiamate::RegistraTipo(
        {ImportaFPC::kTipoChiamata, u"Iscrizione contabilizzata su FPC"_s, false, marca, {}});
}
