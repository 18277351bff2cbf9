/*
 * Opens and checks the continuing-education database, copies what billing needs into memory and
 * answers look-ups from that copy. The structure check comes first, since the later queries name
 * its tables and columns outright. Carica then fills hashes keyed by person, or by edition and
 * person, and LeggiDatiFatturazione combines them into Dati without touching the database again.
 * Dati is one shared result, so a caller must use or copy it before the next look-up.
 */
#include "fpc/FonteFPC.h"

#include "common/db/Db.h"
#include "common/run/Seams.h"
#include "shell/claAbilitazioni.h"

#include <QSet>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The tables and columns every reading needs, by reading.
struct Tabella {
    const char* nome;
    QStringList colonne;
};

const QVector<Tabella>& tabelleServizi() {
    static const QVector<Tabella> t{
        {"ServiziIscritti",
         {u"IDIscrizioneServizio"_s, u"IDServizio"_s, u"IDPersona"_s, u"IDQuotaServizio"_s,
          u"IDTipoPagamentoCliente"_s, u"DurataIscrizione"_s, u"flgRinnovo"_s, u"DataInserimento"_s,
          u"DataPagamento"_s, u"DataInizioServizio"_s, u"FlgPagato"_s, u"Quota"_s,
          u"CodTipoFatturazioneFendri"_s, u"flgDatoTrasferitoInContabilita"_s,
          u"CodiceRicevutaContabilita"_s}},
        {"Servizi", {u"IDServizio"_s, u"Descrizione"_s}},
        {"ServiziQuote", {u"IDQuotaServizio"_s, u"CodContabilita"_s}},
        {"LC_TipiPagamentoCliente", {u"IDTipoPagamentoCliente"_s, u"CodContabilita"_s}},
    };
    return t;
}

const QVector<Tabella>& tabelleEventi() {
    static const QVector<Tabella> t{
        {"Edizioni", {u"IDEdizione"_s, u"TitoloEdizione"_s, u"CodEdizioneRag"_s}},
        {"Lezioni", {u"IDEdizione"_s, u"DataLezione"_s}},
        {"LC_TipiPagamentoCliente", {u"IDTipoPagamentoCliente"_s, u"CodContabilita"_s}},
    };
    return t;
}

// What the billing-data look-up reads, for either reading.
const QVector<Tabella>& tabellePersone() {
    // The two FatturaElettronica columns are left out of these lists on purpose: Carica looks for
    // them itself and manages without them.
    static const QVector<Tabella> t{
        {"EdizioneIscritti",
         {u"IDEdizione"_s,
          u"IDPersona"_s,
          u"IDTipoPagamentoCliente"_s,
          u"flgPrenotazione"_s,
          u"flgDatoTrasferitoInContabilita"_s,
          u"EuroQuotaIscrizione"_s,
          u"DataIscrizione"_s,
          u"FlgConfermaPagamento"_s,
          u"DataConfermaPagamento"_s,
          u"CodTipoFatturazioneFendri"_s,
          u"flgFatturaSplitPayment"_s,
          u"flgDatiFatturazioneAlternativi"_s,
          u"Intestazione"_s,
          u"Presso"_s,
          u"CodiceFiscale"_s,
          u"PartitaIVA"_s,
          u"Indirizzo"_s,
          u"Cap"_s,
          u"Localita"_s,
          u"Comune"_s,
          u"Prov"_s,
          u"flgPersonaGiuridica"_s}},
        {"Persone",
         {u"IDPersona"_s, u"Cognome"_s, u"Nome"_s, u"TitoloOnEsteso"_s, u"CodiceFiscale"_s, u"PartitaIVA"_s,
          u"Email"_s, u"PEC1"_s}},
        {"EMail", {u"ID"_s, u"Tabella"_s, u"NumProgressivo"_s, u"EMail"_s}},
        {"Indirizzi",
         {u"IDIndirizzo"_s, u"ID"_s, u"Tabella"_s, u"CodTipoIndirizzo"_s, u"Presso"_s, u"Indirizzo"_s,
          u"Cap"_s, u"Comune"_s, u"Prov"_s, u"Nazione"_s, u"CodiceFiscale"_s, u"PartitaIVA"_s,
          u"flgFatturazionePredefinito"_s}},
        {"L_IndirizzoTipi", {u"CodTipoIndirizzo"_s, u"Ordine"_s}},
        {"Mailing", {u"IDPersona"_s, u"IDMailing"_s, u"CodTipoIndirizzoPredefinito"_s}},
    };
    return t;
}

// The condition 1 = 0 returns no row but still gives the column names. They are lower-cased, so
// callers must look them up in lower case. The table name goes straight into the SQL text and must
// come from the fixed names in this code.
QSet<QString> colonneDi(db::Connection& c, const QString& tabella) {
    QSet<QString> nomi;
    db::Query q = c.query(u"SELECT * FROM "_s + tabella + u" WHERE 1 = 0"_s);
    for (const QString& n : q.columnNames()) nomi.insert(n.toLower());
    return nomi;
}

// The table is tested before its columns, because reading the columns of a missing table would
// fail instead of giving the message. The check stops at the first thing missing.
QString controlla(db::Connection& c, const QVector<Tabella>& tabelle) {
    for (const Tabella& t : tabelle) {
        const QString nome = QString::fromLatin1(t.nome);
        if (!c.tableExists(nome))
            return u"Attenzione, tabella ["_s + nome + u"] non presente nel database FPC!"_s;
        const QSet<QString> presenti = colonneDi(c, nome);
        for (const QString& col : t.colonne)
            if (!presenti.contains(col.toLower()))
                return u"Attenzione, campo ["_s + nome + u"."_s + col + u"] non presente nel database FPC!"_s;
    }
    return {};
}

// Trimming the joined text removes the separating blank when one part is empty: "A" and "" give
// "A".
QString unisci(const QString& a, const QString& b) {
    return (a + u' ' + b).trimmed();
}

}  // namespace

std::unique_ptr<db::Connection> FonteFPC::Apri(const QString& percorso, bool scrittura) {
    db::ConnectionOptions o = db::ConnectionOptions::sqlite(percorso);
    o.readOnly = !scrittura;
    return db::Connection::open(o);
}

// The first message found wins. The person tables are checked whichever readings are chosen,
// because the look-up serves both.
QString FonteFPC::ControllaStruttura(db::Connection& fpc, bool servizi, bool eventi) {
    QString m;
    if (servizi) m = controlla(fpc, tabelleServizi());
    if (m.isEmpty() && eventi) m = controlla(fpc, tabelleEventi());
    if (m.isEmpty()) m = controlla(fpc, tabellePersone());
    return m;
}

// Must run before any look-up. The hashes are emptied first, so a second call replaces the earlier
// copy and does not add to it, which matters most for the lists of addresses and enrolments.
void FonteFPC::Carica(db::Connection& fpc) {
    persone_.clear();
    email_.clear();
    indirizzi_.clear();
    mailing_.clear();
    iscrizioni_.clear();

    db::Query p = fpc.query(
        u"SELECT IDPersona, Cognome, Nome, TitoloOnEsteso, CodiceFiscale, PartitaIVA, Email, PEC1 FROM Persone"_s);
    while (p.next())
        persone_.insert(int(p.integer(0)),
                        {p.text(1), p.text(2), p.text(3), p.text(4), p.text(5), p.text(6), p.text(7)});

    db::Query e = fpc.query(
        u"SELECT ID, EMail FROM EMail WHERE Tabella = 'Persone' AND NumProgressivo = 1 ORDER BY ID"_s);
    // The first e-mail read for a person is kept; insert alone would let a later one replace it.
    while (e.next())
        if (!email_.contains(int(e.integer(0)))) email_.insert(int(e.integer(0)), e.text(1).trimmed());

    // A database without these columns is still accepted. NULL takes the place of a missing one,
    // so the columns keep positions 12 and 13 in either case.
    const QSet<QString> colInd = colonneDi(fpc, u"Indirizzi"_s);
    const bool indDest = colInd.contains(u"fatturaelettronicacodicedestinatario"_s);
    const bool indPec = colInd.contains(u"fatturaelettronicapec"_s);
    // The left join keeps addresses whose type is not in L_IndirizzoTipi; they can still be chosen
    // as billing or preferred address. The ordering by IDIndirizzo decides which address counts as
    // first later on.
    db::Query a = fpc.query(
        u"SELECT i.ID, i.CodTipoIndirizzo, i.Presso, i.Indirizzo, i.Cap, i.Comune, i.Prov, i.Nazione, "
        u"i.CodiceFiscale, i.PartitaIVA, i.flgFatturazionePredefinito, t.Ordine, "_s +
        (indDest ? u"i.FatturaElettronicaCodiceDestinatario"_s : u"NULL"_s) + u", "_s +
        (indPec ? u"i.FatturaElettronicaPec"_s : u"NULL"_s) +
        u" FROM Indirizzi i LEFT JOIN L_IndirizzoTipi t ON t.CodTipoIndirizzo = i.CodTipoIndirizzo "
        u"WHERE i.Tabella = 'Persone' ORDER BY i.ID, i.IDIndirizzo"_s);
    while (a.next()) {
        Indirizzo r;
        r.CodTipoIndirizzo = a.text(1);
        r.Presso = a.text(2);
        r.Indirizzo = a.text(3);
        r.Cap = a.text(4);
        r.Comune = a.text(5);
        r.Prov = a.text(6);
        r.Nazione = a.text(7);
        r.CodiceFiscale = a.text(8);
        r.PartitaIVA = a.text(9);
        r.Fatturazione = a.integer(10) != 0;
        // Keeps a missing order apart from an order of zero, since the default choice passes over
        // addresses without one.
        r.ConOrdine = !a.value(11).isNull();
        r.Ordine = a.integer(11);
        r.CodiceDestinatario = a.text(12).trimmed().toUpper();
        r.Pec = a.text(13).trimmed();
        indirizzi_[int(a.integer(0))].append(r);
    }

    db::Query m = fpc.query(
        u"SELECT IDPersona, CodTipoIndirizzoPredefinito FROM Mailing WHERE IDMailing = 1 ORDER BY IDPersona"_s);
    while (m.next())
        if (!mailing_.contains(int(m.integer(0)))) mailing_.insert(int(m.integer(0)), m.text(1));

    const QSet<QString> colIsc = colonneDi(fpc, u"EdizioneIscritti"_s);
    const bool iscDest = colIsc.contains(u"fatturaelettronicacodicedestinatario"_s);
    const bool iscPec = colIsc.contains(u"fatturaelettronicapec"_s);
    db::Query s = fpc.query(
        u"SELECT IDEdizione, IDPersona, flgDatiFatturazioneAlternativi, flgPersonaGiuridica, Intestazione, "
        u"Presso, CodiceFiscale, PartitaIVA, Indirizzo, Cap, Localita, Comune, Prov, "_s +
        (iscDest ? u"FatturaElettronicaCodiceDestinatario"_s : u"NULL"_s) + u", "_s +
        (iscPec ? u"FatturaElettronicaPec"_s : u"NULL"_s) + u" FROM EdizioneIscritti"_s);
    while (s.next()) {
        Iscrizione r;
        r.IDEdizione = int(s.integer(0));
        r.IDPersona = int(s.integer(1));
        r.Alternativi = s.integer(2) != 0;
        r.PersonaGiuridica = s.integer(3) != 0;
        r.Intestazione = s.text(4);
        r.Presso = s.text(5);
        r.CodiceFiscale = s.text(6);
        r.PartitaIVA = s.text(7);
        r.Indirizzo = s.text(8);
        r.Cap = s.text(9);
        r.Localita = s.text(10);
        r.Comune = s.text(11);
        r.Prov = s.text(12);
        r.CodiceDestinatario = s.text(13).trimmed().toUpper();
        r.Pec = s.text(14).trimmed();
        // Rows are collected in a list, not overwritten, so that the look-up can refuse an
        // enrolment found twice. The key holds the edition in the upper 32 bits and the person in
        // the lower: edition 2, person 5 gives 2 * 2^32 + 5 = 8589934597.
        iscrizioni_[chiave(r.IDEdizione, r.IDPersona)].append(r);
    }
}

// Tries three sources in turn and stops at the first that applies: the enrolment's own billing
// data (Intestatario 3), the address flagged for billing (2), the default address (1). A source
// that does not apply falls through to the next, while ambiguous or missing data ends the look-up
// with a message.
bool FonteFPC::LeggiDatiFatturazione(int IDPersona, const QString& TipoFatturazione, int alternativa,
                                     int edizione) {
    // Starts from empty data, so nothing of the person looked up before remains in fields that the
    // chosen source does not set.
    Dati = DatiFatturazione();
    DatiFatturazione& d = Dati;
    const QString id = QString::number(IDPersona);

    // The enrolment's recipient code and certified e-mail are taken first, because the flagged
    // address below only fills them when they are empty. No enrolment, or more than one, is an
    // error.
    if (edizione != 0) {
        const QVector<Iscrizione> v = iscrizioni_.value(chiave(edizione, IDPersona));
        if (v.size() != 1) {
            Seams::prompt().error(u"Attenzione, dati di fatturazione non trovati su FPC ("_s + id + u")"_s);
            return false;
        }
        d.CodiceDestinatario = v.front().CodiceDestinatario;
        d.PecFattura = v.front().Pec;
    }
    // A fallback from the EMail table: posta replaces it when the person's own Email is not blank.
    d.Email = email_.value(IDPersona);

    const auto persona = persone_.constFind(IDPersona);
    // Records who attended, apart from who is billed: the person's fiscal code goes to
    // CodFiscPartecipante, while CodiceFiscale is filled from the billing data.
    auto partecipante = [&](const Persona& p) {
        d.CognomeNome = unisci(p.Cognome, p.Nome);
        d.Cognome = p.Cognome.trimmed();
        d.Nome = p.Nome.trimmed();
        d.TitoloOnorifico = p.TitoloOnEsteso;
        d.CodFiscPartecipante = p.CodiceFiscale;
    };
    auto posta = [&](const Persona& p) {
        if (!p.Email.trimmed().isEmpty()) d.Email = p.Email.trimmed();
        d.Pec1 = p.PEC1;
    };

    bool fatto = false;
    if (alternativa != 0) {
        const QVector<Iscrizione> v = iscrizioni_.value(chiave(alternativa, IDPersona));
        // The person is checked here as well because the branch below dereferences the iterator.
        if (v.size() != 1 || persona == persone_.cend()) {
            Seams::prompt().error(u"Attenzione, dati di fatturazione alternativi non trovati su FPC ("_s +
                                  id + u")"_s);
            return false;
        }
        const Iscrizione& i = v.front();
        // An enrolment without the flag is no error; the look-up goes on to the addresses.
        if (i.Alternativi) {
            partecipante(*persona);
            d.RagSoc = i.Intestazione;
            if (!i.Presso.trimmed().isEmpty()) d.Presso = i.Presso.trimmed();
            d.CodiceFiscale = i.CodiceFiscale;
            d.PartitaIVA = i.PartitaIVA;
            d.Indirizzo = i.Indirizzo;
            d.Cap = i.Cap;
            d.Prov = i.Prov;
            // Locality and municipality are joined only when they differ: "Mestre" and "Venezia"
            // give "Mestre Venezia", while "Venezia" twice gives "Venezia".
            d.Comune = i.Localita.trimmed() != i.Comune.trimmed() ? unisci(i.Localita, i.Comune)
                                                                  : i.Localita.trimmed();
            // Provisional: the length of the fiscal code can still change it at the end.
            d.FlPersonaFisica = !i.PersonaGiuridica;
            // The reference carries person and edition, for example "12 7" for person 12 in
            // edition 7. The other two sources use the person number alone.
            d.Riferimento = QString::number(i.IDPersona) + u' ' + QString::number(i.IDEdizione);
            posta(*persona);
            d.FlFatturareA = true;
            d.Intestatario = 3;
            fatto = true;
        }
    }

    // A local copy that must live until the end of the method, as fatturazione and scelto point
    // into it.
    const QVector<Indirizzo> indirizzi = indirizzi_.value(IDPersona);
    if (!fatto && TipoFatturazione == u"2" && persona != persone_.cend()) {
        QVector<const Indirizzo*> fatturazione;
        for (const Indirizzo& i : indirizzi)
            if (i.Fatturazione) fatturazione.append(&i);
        // Several flagged addresses give no rule for choosing, so the look-up fails. With none
        // flagged it goes on to the default address.
        if (fatturazione.size() > 1) {
            Seams::prompt().error(
                u"Attenzione, sono stati definiti più indirizzi di fatturazione su FPC ("_s +
                unisci(persona->Cognome, persona->Nome) + u")"_s);
            return false;
        }
        if (fatturazione.size() == 1) {
            const Indirizzo& i = *fatturazione.front();
            partecipante(*persona);
            // Here Presso holds the name to bill and goes to RagSoc; the other two sources copy it
            // to Presso.
            if (!i.Presso.trimmed().isEmpty()) d.RagSoc = i.Presso.trimmed();
            d.Indirizzo = i.Indirizzo;
            d.Cap = i.Cap;
            d.Comune = i.Comune;
            d.Prov = i.Prov;
            d.Nazione = i.Nazione;
            d.CodiceFiscale = i.CodiceFiscale;
            d.PartitaIVA = i.PartitaIVA;
            d.Riferimento = id;
            if (d.CodiceDestinatario.isEmpty()) d.CodiceDestinatario = i.CodiceDestinatario;
            if (d.PecFattura.isEmpty()) d.PecFattura = i.Pec;
            posta(*persona);
            d.FlFatturareA = true;
            d.Intestatario = 2;
            fatto = true;
        }
    }

    if (!fatto) {
        // The default address: the one of the preferred type, else the first
        // address with a street by the order of its type.
        const Indirizzo* scelto = nullptr;
        const auto preferito = mailing_.constFind(IDPersona);
        // The preferred type wins even when its address has no street; the street is required only
        // in the search by order below.
        if (preferito != mailing_.cend() && !preferito->isEmpty())
            for (const Indirizzo& i : indirizzi)
                if (i.CodTipoIndirizzo == *preferito) {
                    scelto = &i;
                    break;
                }
        if (!scelto)
            for (const Indirizzo& i : indirizzi) {
                if (i.Indirizzo.isEmpty() || !i.ConOrdine) continue;
                // The strict comparison leaves a tie to the address read first: with orders 3, 1,
                // 1 the second address is chosen.
                if (!scelto || i.Ordine < scelto->Ordine) scelto = &i;
            }
        // The person may be missing while addresses exist, so both are needed; the name in the
        // message is then empty.
        if (!scelto || persona == persone_.cend()) {
            const QString nome =
                persona != persone_.cend() ? unisci(persona->Cognome, persona->Nome) : QString();
            Seams::prompt().error(u"Attenzione, nessun indirizzo registrato su FPC ("_s + nome + u")"_s);
            return false;
        }
        const Persona& p = *persona;
        d.CognomeNome = unisci(p.Cognome, p.Nome);
        d.Cognome = p.Cognome.trimmed();
        d.Nome = p.Nome.trimmed();
        d.TitoloAnagrafica = p.TitoloOnEsteso;
        d.TitoloOnorifico = p.TitoloOnEsteso;
        if (!scelto->Presso.trimmed().isEmpty()) d.Presso = scelto->Presso.trimmed();
        // Fiscal code and VAT number come from the person here, whereas the flagged address
        // supplies its own.
        d.CodiceFiscale = p.CodiceFiscale;
        d.PartitaIVA = p.PartitaIVA;
        d.Indirizzo = scelto->Indirizzo;
        d.Cap = scelto->Cap;
        d.Comune = scelto->Comune;
        d.Prov = scelto->Prov;
        d.Nazione = scelto->Nazione;
        d.Riferimento = id;
        posta(p);
        d.FlFatturareA = false;
        d.Intestatario = 1;
    }

    // The length of the fiscal code has the last word over the branch taken: 16 characters mean a
    // natural person, 11 a legal one, which also gets its own form of address. With another length
    // both fields stay as the branch left them.
    if (d.CodiceFiscale.size() == 16) {
        d.FlPersonaFisica = true;
    } else if (d.CodiceFiscale.size() == 11) {
        d.FlPersonaFisica = false;
        d.TitoloAnagrafica = u"Spettabile"_s;
    }
    return true;
}

// Only the first placeholder is replaced. The 10 is the length of %%Evento%% (2 + 6 + 2) and must
// change with it. With the built-in text, the title Corso gives "partecipazione a 'Corso'"; a
// configured text without the placeholder gives an empty description.
QString FonteFPC::DescrizioneEvento(const QString& titolo) {
    QString modello = claAbilitazioni().DescrizioneEventiFPC();
    if (modello.isEmpty()) modello = u"partecipazione a '%%Evento%%'"_s;
    const qsizetype i = modello.indexOf(u"%%Evento%%"_s);
    if (i < 0) return {};
    return modello.replace(i, 10, titolo);
}
