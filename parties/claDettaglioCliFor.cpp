/*
 * Checks a subject as typed in the window and writes it to CliFor. A save first runs
 * ControllaAnagrafica, which refuses or asks through the prompt and may change two of the texts,
 * then Scrivi, which has ValoriColonne turn the public fields into column values and inserts or
 * updates the row in one transaction. Those fields are the shared state: the write sees what the
 * checks changed, and the saved code and the new change stamp go back into them only after the
 * commit. The column tables at the top decide whether an empty text is stored as it stands or as
 * Null.
 */
#include "parties/claDettaglioCliFor.h"

#include "body/ErroreComune.h"
#include "body/ModoInterno.h"
#include "body/Sincronizzazione.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/Revisione.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Amount.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/Dates.h"
#include "common/values/Valori.h"
#include "common/values/claChekcBanca.h"
#include "common/values/claNazioni.h"
#include "parties/ValoriAnagrafiche.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kAcapo = u"\r\n"_s;
const QString kErrori = u"Attenzione, la riga contiene errori:"_s;

// Columns written with the box's text as it stands, the empty text included.
const char* const kTestiTalQuali[] = {
    "TitoloOnorifico",
    "RagSoc",
    "Presso",
    "Indirizzo",
    "Cap",
    "Localita",
    "Provincia",
    "Nazione",
    "CodStato",
    "IdPaese",
    "CodFisc",
    "PIVA",
    "Telefono",
    "Cellulare",
    "Fax",
    "email",
    "PEC",
    "Internet",
    "Banca",
    "ABI",
    "CAB",
    "IBAN",
    "BicSwift",
    "Quietanzante",
    "Note",
    "Sesso",
    "ComuneNascita",
    "CodStatoNascita",
    "CuCatParticolari",
    "CuEventiEcz",
};
// Columns written with the text, or Null when it is empty.
const char* const kTestiONull[] = {
    "Settori", "CodiceUfficioFPA", "CodiceSDI", "PecFattura", "ProvinciaNascita", "Cognome", "Nome",
};
// Written from Flag, where a missing key reads as false: a box the window does not pass is saved
// as not ticked.
const char* const kFlagDettaglio[] = {
    "FlIscrittoAlbo",  "FlIscrittoElenco", "FlIscrittoPraticanti", "FlProfessionista", "FlMod770",
    "FlPersonaFisica", "SoggettoFPA",      "FlSplitPayment",       "FlNoElencoCF",     "FlInvioAdE",
    "FlOrdine",
};
// The percentages and the decimals each box keeps: the pension fund and the INPS
// contribution have three (their boxes show "##0.000"), the others two.
struct FormatoPercentuale {
    // Both the key of the text in Testi and the name of the column written.
    const char* colonna;
    const char* formato;
};
const FormatoPercentuale kFormatiPercentuali[] = {
    {"Ritenuta", "##0.00"},
    {"INPS", "##0.000"},
    {"IVA", "##0.00"},
    {"CassaPrevidenza", "##0.000"},
};
// The order of the names in these three tables must match the order of the parts in ContoEP,
// ContoCtp and ContoF, because scriviConto pairs them by position.
const char* const kContoEP[] = {"Mastro", "Conto", "Partita"};
const char* const kContoCtp[] = {"CtpMastro", "CtpConto", "CtpPartita"};
const char* const kContoF[] = {"PdcFTipo", "PdcFTitolo", "PdcFCategoria", "PdcFCapitolo", "PdcFVoce"};

QString col(const char* c) {
    return QString::fromLatin1(c);
}

// The empty text itself, not a missing value: the data layer writes a null text
// as Null.
QVariant testoTalQuale(const QString& t) {
    // A key missing from Testi comes back as a null QString, so without this step a box that was
    // not passed would be stored as Null instead of empty text.
    return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(t);
}

using valori_anagrafiche::nullSeVuoto;

// The number a box holds (its whole part), none for an empty or non-numeric text.
std::optional<qint64> numeroCasella(const QString& testo) {
    // A typed 0 is a number and gives 0, not none; callers that need a real code test for 0
    // themselves.
    const auto a = Amount::parseIt(testo.trimmed());
    if (!a) return std::nullopt;
    return a->units();
}

QVariant numeroONull(const QString& testo) {
    const auto n = numeroCasella(testo);
    return n ? QVariant(*n) : QVariant();
}

QVariant dataCasellaONull(const QString& testo) {
    // Text that cannot be read as a date gives Null, just like an empty box.
    const auto d = Date::parse(testo.trimmed());
    return d ? QVariant(*d) : QVariant();
}

// Parts of a chosen account, or Null for each when the look-up is empty.
template <std::size_t N>
void scriviConto(QVariantHash& v, const char* const (&colonne)[N], const QVariantList& parti) {
    // A list of any length other than N counts as empty. The columns are set even then, so
    // removing an account in the window clears the stored one: an empty ContoF writes five Nulls.
    for (std::size_t i = 0; i < N; ++i)
        v.insert(col(colonne[i]), parti.size() == static_cast<qsizetype>(N)
                                      ? parti.at(static_cast<qsizetype>(i))
                                      : QVariant());
}

bool modoInterno() {
    return Globale::ModoInterno();
}

Answer domanda(const QString& testo, Icon icona = Icon::Information) {
    return Seams::prompt().message(testo, Buttons::YesNo, icona);
}

bool continua(const QString& testo) {
    // Only an explicit Yes goes on; any other answer counts as a refusal.
    return domanda(testo) == Answer::Yes;
}

// A question listing the subjects found: asks only when there are some.
bool continuaSeDoppioni(const QString& premessa, const QString& elenco) {
    return elenco.isEmpty() || continua(premessa + kAcapo + elenco + u" Continuare?"_s);
}

}  // namespace

QString claDettaglioCliFor::CercaDoppioni(const QString& valore, const QString& colonna,
                                          const QString& codice, db::Connection* cn) {
    if (valore.isEmpty()) return {};
    // Only the two identifier columns are searched: the name never reaches the
    // statement from outside, and the value is bound.
    QString colonnaSql;
    // A column other than these two gives the same empty result as a search that finds nobody.
    if (colonna.compare(u"CodFisc"_s, Qt::CaseInsensitive) == 0)
        colonnaSql = u"CodFisc"_s;
    else if (colonna.compare(u"PIVA"_s, Qt::CaseInsensitive) == 0)
        colonnaSql = u"PIVA"_s;
    else
        return {};
    QString sql =
        u"SELECT Codice, Categoria, Progressivo, RagSoc FROM CliFor WHERE "_s + colonnaSql + u" = ?"_s;
    QVariantList valori{valore};
    // An own code that is empty, not numeric or 0 leaves nobody out. ControllaAnagrafica relies on
    // this by passing an empty code for a new subject, whose typed code is not yet a row of its
    // own.
    if (const auto n = numeroCasella(codice); n && *n > 0) {
        sql += u" AND Codice <> ?"_s;
        valori << *n;
    }
    QString elenco;
    try {
        const bool categorie = Globale::Ente().FlCategorieCF;
        db::Query q = Globale::ConnessioneEnte(cn).query(sql + u" ORDER BY Codice"_s, valori);
        while (q.next()) {
            const QString categoria = q.text(u"Categoria"_s);
            // With categories on, a subject that has no category still shows its plain code.
            elenco += (categorie && !categoria.isEmpty()
                           ? categoria + u'.' + QString::number(q.integer(u"Progressivo"_s))
                           : QString::number(q.integer(u"Codice"_s))) +
                      u" - "_s + q.text(u"RagSoc"_s) + kAcapo;
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
    return elenco;
}

qint64 claDettaglioCliFor::ProgressivoProposto(const QString& categoria, bool nuovo,
                                               const QString& categoriaSalvata, qint64 progressivoSalvato,
                                               db::Connection* cn) {
    if (categoria.isEmpty()) return 0;
    // Stored as number 12 in category C, the subject gets 12 again while it stays in C; moved to
    // D, whose highest number is 7, it gets 8. A stored number of 0 counts as not assigned and
    // takes the next one too.
    qint64 n = !nuovo && categoriaSalvata == categoria ? progressivoSalvato : 0;
    // The floor at 0 makes 1 the lowest number this line can propose, even if the highest number
    // comes back negative.
    if (n == 0) n = std::max<qint64>(claCliFor().MaxProgressivo(categoria, cn), 0) + 1;
    return n;
}

// Changes made to Testi on the way stay there even when a later check refuses, so the window
// should copy IdPaese and Nazione back whatever the outcome.
claDettaglioCliFor::Esito claDettaglioCliFor::ControllaAnagrafica(db::Connection* cn) {
    Prompt& p = Seams::prompt();
    if (testo(u"RagSoc"_s).isEmpty()) {
        p.warning(kErrori + kAcapo + u"La Ragione Sociale è obbligatoria!"_s);
        return Esito::Rifiutato;
    }

    // Code and birth date: the lines of every fault in one message.
    const auto codice = numeroCasella(testo(u"Codice"_s));
    QString righe;
    if (Nuovo) {
        // The typed code is only tested for being free. Scrivi does not use it for a new subject,
        // which takes its code from NuovoCodice.
        if (codice && *codice > 0) {
            try {
                if (!Globale::ConnessioneEnte(cn)
                         .scalar(u"SELECT Codice FROM CliFor WHERE Codice = ?"_s, {*codice})
                         .isNull()) {
                    p.error(u"Attenzione, codice già esistente!"_s);
                    return Esito::Rifiutato;
                }
            } catch (const std::exception& e) {
                // If the look-up fails, nothing shows that the code is free, so the save is
                // refused.
                Fiscali::ErroreComune(e);
                return Esito::Rifiutato;
            }
        }
    } else if (!codice || *codice == 0) {
        righe += u"Manca il codice"_s + kAcapo;
    }
    // An empty birth date is allowed. Text returned by the date check joins the other lines, and a
    // righe that is not empty refuses the save.
    if (!testo(u"DataNascita"_s).isEmpty())
        righe += Globale::ControllaData(testo(u"DataNascita"_s), u"La data di nascita"_s, 0);
    if (!righe.isEmpty()) {
        p.warning(kErrori + kAcapo + righe);
        return Esito::Rifiutato;
    }

    // Only the fiscal code and VAT checks depend on this branch; the search for duplicates, the
    // IBAN and the member's date are checked for foreign subjects as well.
    if (testo(u"Provincia"_s) == u"EE"_s) {
        // A foreign subject: the country code, and no Italian checks.
        const QString idPaese = testo(u"IdPaese"_s);
        if (idPaese == u"IT"_s) {
            p.error(u"Attenzione, occorre indicare un Id Paese estero!"_s);
            // This does not refuse the save: the box is emptied, the checks go on, and the country
            // code is then written as empty text.
            Testi.insert(u"IdPaese"_s, QString());
        } else if (!idPaese.isEmpty()) {
            claNazioni nazione(cn);
            if (nazione.CercaNazione({}, idPaese)) {
                // The question comes up only when the two names differ; unless the answer is Yes,
                // the nation stays as typed.
                if (testo(u"Nazione"_s) != nazione.Descrizione &&
                    domanda(u"Vuoi assegnare la nazione in base all'Id Paese Estero indicato?"_s,
                            Icon::Question) == Answer::Yes)
                    Testi.insert(u"Nazione"_s, nazione.Descrizione);
            } else {
                // An unknown country code only warns, and is kept as typed.
                p.warning(u"Attenzione, Id Paese Estero non presente nell'elenco delle nazioni ISO"_s);
            }
        }
    } else {
        // A code that fails the check can still be saved if the user confirms; the same holds for
        // the VAT number below.
        if (!Globale::ControllaCodiceFiscale(testo(u"CodFisc"_s)) &&
            !continua(u"Attenzione, Codice Fiscale non corretto. Continuare?"_s))
            return Esito::Rifiutato;
        if (!Globale::ControllaPartitaIva(testo(u"PIVA"_s), u"IT"_s) &&
            !continua(u"Attenzione, Partita IVA non corretta. Continuare?"_s))
            return Esito::Rifiutato;
    }

    // Other subjects with the same identifiers; a new subject is compared with all.
    const QString proprio = Nuovo ? QString() : testo(u"Codice"_s);
    const QString codFisc = testo(u"CodFisc"_s), piva = testo(u"PIVA"_s);
    if (!continuaSeDoppioni(u"Attenzione, cliente già esistente con questo Codice Fiscale: "_s,
                            CercaDoppioni(codFisc, u"CodFisc"_s, proprio, cn)))
        return Esito::Rifiutato;
    if (!continuaSeDoppioni(u"Attenzione, cliente già esistente con questa Partita IVA: "_s,
                            CercaDoppioni(piva, u"PIVA"_s, proprio, cn)))
        return Esito::Rifiutato;
    // One subject's fiscal code may be stored as another's VAT number, or the reverse. Here each
    // value is therefore also looked for in the opposite column, which the two searches above do
    // not cover.
    if (Globale::Run().FlInterna || claAbilitazioni().FendriTlc()) {
        if (!continuaSeDoppioni(
                u"Attenzione, cliente già esistente con questo Codice Fiscale come Partita IVA: "_s,
                CercaDoppioni(codFisc, u"PIVA"_s, proprio, cn)))
            return Esito::Rifiutato;
        if (!continuaSeDoppioni(
                u"Attenzione, cliente già esistente con questa Partita IVA come Codice Fiscale: "_s,
                CercaDoppioni(piva, u"CodFisc"_s, proprio, cn)))
            return Esito::Rifiutato;
    }

    if (!claChekcBanca().CheckIBAN(testo(u"IBAN"_s))) return Esito::Rifiutato;

    // A date that does not parse counts as missing, since ValoriColonne would store it as Null.
    if (claAbilitazioni().GestioneSoci() && !testo(u"CodSocio"_s).isEmpty() &&
        !Date::parse(testo(u"DataIscrizione"_s).trimmed())) {
        p.error(u"Occorre indicare la data di iscrizione per i soci!"_s);
        return Esito::Rifiutato;
    }
    return Esito::Superato;
}

// Builds the row in full, not just what changed: an emptied box overwrites the stored value. The
// columns added under a condition are left out when it does not hold, so an update then leaves
// their stored values alone.
QVariantHash claDettaglioCliFor::ValoriColonne(int codice) const {
    QVariantHash v;
    v.insert(u"Codice"_s, codice);
    for (const char* c : kTestiTalQuali) v.insert(col(c), testoTalQuale(testo(col(c))));
    for (const char* c : kTestiONull) v.insert(col(c), nullSeVuoto(testo(col(c))));
    v.insert(u"NumIscrizione"_s, numeroONull(testo(u"NumIscrizione"_s)));
    // An empty box is stored as 0 here, while NumIscrizione above becomes Null.
    v.insert(u"Iscritti"_s, numeroCasella(testo(u"Iscritti"_s)).value_or(0));
    for (const char* c : kFlagDettaglio) v.insert(col(c), flag(col(c)));
    v.insert(u"CodPag"_s, nullSeVuoto(CodPag));
    // Only the first character of the shown text is kept: "2 - Altro" would be stored as "2".
    v.insert(u"CuCodiceEP"_s, testoTalQuale(testo(u"CuCodiceEP"_s).left(1)));
    v.insert(u"CuCodCatEP"_s, testoTalQuale(testo(u"CuCodCatEP"_s).left(1)));
    // Goes through a number and back to text, so leading zeros are lost ("0104" becomes "104") and
    // a text that is not a number becomes Null.
    const auto tributo = numeroCasella(testo(u"Tributo"_s));
    v.insert(u"Tributo"_s, tributo ? QVariant(QString::number(*tributo)) : QVariant());
    // 0 stands for no choice and must become Null, or the row would point to a subject coded 0.
    v.insert(u"CliForDelegato"_s, CliForDelegato != 0 ? QVariant(CliForDelegato) : QVariant());
    v.insert(u"CuCliForEP"_s, CuCliForEP != 0 ? QVariant(CuCliForEP) : QVariant());
    // CollProfScelta alone decides: a chosen 0 is written as 0, and without a choice the column is
    // Null whatever CollProf holds.
    v.insert(u"CollProf"_s, CollProfScelta ? QVariant(CollProf) : QVariant());
    for (const FormatoPercentuale& p : kFormatiPercentuali)
        v.insert(col(p.colonna),
                 QVariant::fromValue(Globale::ImportoDaTesto(testo(col(p.colonna)), col(p.formato))));
    scriviConto(v, kContoEP, ContoEP);
    scriviConto(v, kContoCtp, ContoCtp);
    scriviConto(v, kContoF, ContoF);
    // Without a category the subject's own code serves as its number: subject 345 gets Categoria
    // Null and Progressivo 345, and the number typed in the box is ignored.
    if (!Categoria.isEmpty()) {
        v.insert(u"Categoria"_s, Categoria);
        v.insert(u"Progressivo"_s, numeroCasella(testo(u"Progressivo"_s)).value_or(0));
    } else {
        v.insert(u"Categoria"_s, QVariant());
        v.insert(u"Progressivo"_s, codice);
    }
    v.insert(u"DataNascita"_s, dataCasellaONull(testo(u"DataNascita"_s)));
    v.insert(u"DataFine"_s, dataCasellaONull(testo(u"DataFine"_s)));
    if (claCliFor::EnteKUVAS())
        v.insert(u"CodiceIscrizione"_s, nullSeVuoto(testo(u"CodiceIscrizione"_s).trimmed()));
    if (modoInterno()) {
        for (const QString& c : {u"Contatto"_s, u"Rappresentante"_s, u"NoteHelpDesk"_s, u"Travaso"_s,
                                 u"Stato"_s, u"MacroCategoria"_s, u"CategoriaSt"_s})
            v.insert(c, testoTalQuale(testo(c)));
    }
    if (claAbilitazioni().GestioneSoci()) {
        v.insert(u"CodSocio"_s, nullSeVuoto(testo(u"CodSocio"_s)));
        v.insert(u"NumSocio"_s, numeroCasella(testo(u"NumSocio"_s)).value_or(0));
        v.insert(u"DataIscrizione"_s, dataCasellaONull(testo(u"DataIscrizione"_s)));
        v.insert(u"DataCancellazione"_s, dataCasellaONull(testo(u"DataCancellazione"_s)));
    }
    return v;
}

claDettaglioCliFor::Esito claDettaglioCliFor::SalvaAnagrafica(db::Connection* cn) {
    if (ControllaAnagrafica(cn) == Esito::Rifiutato) return Esito::Rifiutato;
    return Scrivi(cn);
}

// Code and stamp are kept in local variables until the commit, so a refused or failed write leaves
// Codice, Revisione and the texts as they were.
claDettaglioCliFor::Esito claDettaglioCliFor::Scrivi(db::Connection* cn) {
    int codice = 0;
    std::optional<qint64> revisione;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn);
        db::Transaction t(c);
        // The next code is taken inside the transaction, on the connection that inserts the row.
        codice = Nuovo ? static_cast<int>(claCliFor::NuovoCodice(c))
                       : static_cast<int>(numeroCasella(testo(u"Codice"_s)).value_or(0));
        if (!Nuovo) {
            // The row is found by its original code, while the code in the box is the value
            // written. With original 345 and 400 in the box, row 345 is checked and updated, and
            // becomes 400. The box's code finds the row only when no original was given.
            const int memorizzato = CodiceOriginale != 0 ? CodiceOriginale : codice;
            QString motivo;
            // Must come before the update and in its transaction: it compares the stamp the window
            // was showing with the stored one, and gives the new stamp, or none when the row was
            // saved in the meantime.
            revisione = db::ControllaRevisione(c, u"CliFor"_s, u"Codice = ?"_s, {memorizzato}, Revisione,
                                               u"l'anagrafica nr."_s + QString::number(memorizzato), motivo);
            if (!revisione) {
                // The transaction is closed before the message, so it does not stay open while the
                // user reads.
                t.rollback();
                Seams::prompt().error(motivo);
                return Esito::Rifiutato;
            }
        }
        const QVariantHash valori = ValoriColonne(codice);
        db::RecordWriter w(c, u"CliFor"_s);
        // The hash has no fixed order, which does no harm because each column is set by name.
        for (auto it = valori.cbegin(); it != valori.cend(); ++it) w.set(it.key(), it.value());
        if (Nuovo) {
            w.insert();
            // The contact refers to the subject by code, so it follows the subject's row; if it
            // fails, the catch below refuses the save and the subject is not committed either.
            if (modoInterno()) {
                // The first contact of a new subject of the in-house management.
                db::RecordWriter contatto(c, u"CliForContatti"_s);
                contatto.set(u"CliFor"_s, codice)
                    .set(u"Tipo"_s, u"X"_s)
                    .set(u"Contatto"_s, QString())
                    .set(u"Descrizione"_s, QVariant());
                contatto.insert(u"Progressivo"_s);
            }
        } else {
            w.update(u"Codice = ?"_s, {CodiceOriginale != 0 ? CodiceOriginale : codice});
        }
        t.commit();
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return Esito::Rifiutato;
    }
    Codice = codice;
    // Without the new stamp, a second save from the same window would be refused as if someone
    // else had changed the row. A new subject has no stamp to take over here.
    if (revisione) Revisione = *revisione;
    Testi.insert(u"Codice"_s, QString::number(codice));
    // Comes after the commit, so a save that failed or was refused is never copied.
    if (claSincro::CtrlTabellaSincro(u"CliFor"_s, 1)) claSincro::SincronizzaTabella(u"CliFor"_s, codice);
    return Esito::Superato;
}
