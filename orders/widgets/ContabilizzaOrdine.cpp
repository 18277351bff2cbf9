/*
 * Loads the order and its total, checks the typed date and the chosen account, asks for
 * confirmation and hands a filled ContabilizzazioneOrdine to the journal service, which does the
 * writing. Each of these steps can end the call with false, and nothing is passed to the journal
 * before the user's yes. Standard exceptions go to ErroreComune and also come out as false.
 */
#include "orders/widgets/ContabilizzaOrdine.h"

#include "body/ErroreComune.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Dates.h"
#include "common/widgets/Clessidra.h"
#include "orders/claOrdine.h"

using namespace Qt::StringLiterals;

bool ContabilizzaOrdine(TipoOrdine tipo, int Serie, int NumReg, const QString& DataReg,
                        const ContoContabilizzazione& conto) {
    const bool mandato = tipo == TipoOrdine::Mandato;
    const int anno = Globale::Run().AnnoCorrente;
    try {
        claMandato m;
        claReversale r;
        // Only one of the two objects is used; the cast gives both branches the base type, so
        // ordine refers to the local itself and the rest is written once.
        claOrdine& ordine = mandato ? static_cast<claOrdine&>(m) : r;
        if (ordine.Cerca(anno, Serie, NumReg) != claOrdine::EsitoCerca::Trovato) return false;
        const std::optional<Amount> totale = ordine.Totale(anno, Serie, NumReg, false);
        if (!totale) return false;

        // 1. The date and the account, every fault on its line.
        QString msg;
        const std::optional<QDate> data = Date::parse(DataReg.trimmed());
        // The comparison with the order's date needs a readable date, and is skipped when the
        // order has no valid date of its own.
        if (!data)
            msg += u"data di registrazione non corretta\r\n"_s;
        else if (ordine.DataReg.isValid() && *data < ordine.DataReg)
            msg += mandato
                       ? u"la data di registrazione non può essere precedente a quella del Mandato\r\n"_s
                       : u"la data di registrazione non può essere precedente a quella della Reversale\r\n"_s;
        if (conto.Mastro == 0 || conto.Conto == 0 || conto.Partita == 0)
            msg += u"conto anagrafico/patrimoniale non inserito\r\n"_s;
        // Past this return data holds a value, because an unreadable date has already put a line
        // in msg.
        if (!msg.isEmpty()) {
            Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + msg);
            return false;
        }
        // An entry of the year is dated in the year.
        if (data->year() != anno) {
            Seams::prompt().warning(u"La data indicata non appartiene al "_s + QString::number(anno) +
                                    u"!"_s);
            return false;
        }
        if (!Seams::prompt().yes(u"Confermi la contabilizzazione?"_s)) return false;

        ServiziPrimaNota* giornale = Servizi::di<ServiziPrimaNota>();
        if (!giornale) {
            Seams::prompt().warning(
                u"Contabilizzazione dell'ordine: funzione non disponibile in questa versione."_s);
            return false;
        }
        Clessidra clessidra;
        ContabilizzazioneOrdine o;
        o.Mandato = mandato;
        o.Anno = anno;
        o.Serie = Serie;
        o.NumReg = NumReg;
        o.DataReg = *data;
        // An order of 10 March posted on 15 March carries 15 March in DataReg and 10 March here.
        o.DataDoc = ordine.DataReg;
        o.Descrizione = ordine.Descrizione;
        o.Totale = *totale;
        o.Mastro = ordine.Mastro;
        o.Conto = ordine.Conto;
        o.Partita = ordine.Partita;
        o.CliFor = ordine.CliFor;
        o.MastroCF = conto.Mastro;
        o.ContoCF = conto.Conto;
        o.PartitaCF = conto.Partita;
        o.FlagCF = conto.FlagCF;

        QString esito;
        if (!giornale->ContabilizzaOrdine(o, esito)) {
            // A refusal with an empty esito ends without a message; on success the same text
            // follows the confirmation.
            if (!esito.isEmpty()) Seams::prompt().error(u"Aggiornamento Prima Nota interrotto\r\n"_s + esito);
            return false;
        }
        Seams::prompt().info(u"Prima Nota aggiornata correttamente\r\n"_s + esito);
        return true;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
}
