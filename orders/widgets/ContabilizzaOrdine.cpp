#include "orders/widgets/ContabilizzaOrdine.h"

#include "body/ErroreComune.h"
#include "body/claEsercizio.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "common/widgets/Clessidra.h"
#include "journal/claPN.h"
#include "orders/claOrdine.h"

using namespace Qt::StringLiterals;

bool ContabilizzaOrdine(TipoOrdine tipo, int Serie, int NumReg, const QString& DataReg,
                        const ContoContabilizzazione& conto) {
    const bool mandato = tipo == TipoOrdine::Mandato;
    const int anno = Globale::Run().AnnoCorrente;
    try {
        claMandato m;
        claReversale r;
        claOrdine& ordine = mandato ? static_cast<claOrdine&>(m) : r;
        if (ordine.Cerca(anno, Serie, NumReg) != claOrdine::EsitoCerca::Trovato) return false;
        const std::optional<Amount> totale = ordine.Totale(anno, Serie, NumReg, false);
        if (!totale) return false;

        // 1. The date and the account, every fault on its line.
        QString msg;
        const std::optional<QDate> data = Date::parse(DataReg.trimmed());
        if (!data)
            msg += u"data di registrazione non corretta\r\n"_s;
        else if (ordine.DataReg.isValid() && *data < ordine.DataReg)
            msg += mandato
                       ? u"la data di registrazione non può essere precedente a quella del Mandato\r\n"_s
                       : u"la data di registrazione non può essere precedente a quella della Reversale\r\n"_s;
        if (conto.Mastro == 0 || conto.Conto == 0 || conto.Partita == 0)
            msg += u"conto anagrafico/patrimoniale non inserito\r\n"_s;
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

        Clessidra clessidra;
        claPN pn;
        claPNTesta& t = pn.Testa();
        t.Anno = anno;
        t.flNew = true;
        t.NumReg = 0;
        t.DataReg = *data;
        t.DataDoc = ordine.DataReg;
        t.NumDoc = QString::number(NumReg);
        t.Causale.clear();
        t.Descrizione = ordine.Descrizione;
        t.FlProvvis = false;
        t.TotIVA = Amount();
        t.TotDoc = *totale;

        // The cash account moves the money, the party account takes the other side.
        const QString segnoCassa = mandato ? u"A"_s : u"D"_s;
        const QString segnoParte = mandato ? u"D"_s : u"A"_s;
        const bool anagrafico = conto.FlagCF == u"C"_s || conto.FlagCF == u"F"_s;
        auto riga = [&](int n, int mastro, int conto_, int partita, int cliFor, const QString& segno) {
            claPNRiga& rg = pn.righe().Item(pn.righe().AddNew());
            rg.Anno = anno;
            rg.NumReg = -1;
            rg.Riga = n;
            rg.Mastro = mastro;
            rg.Conto = conto_;
            rg.Partita = partita;
            rg.CliFor = cliFor;
            rg.Segno = segno;
            rg.Importo = *totale;
            rg.CodIVA.clear();
            rg.FlMovFin = false;
        };
        riga(1, ordine.Mastro, ordine.Conto, ordine.Partita, 0, segnoCassa);
        const int cliForParte = anagrafico ? ordine.CliFor : 0;
        riga(2, conto.Mastro, conto.Conto, conto.Partita, cliForParte, segnoParte);

        if (cliForParte != 0 && Globale::Esercizio().GestEC) {
            claPNRigaEC& ec = pn.RigheEC().Item(pn.RigheEC().AddNew());
            ec.CliFor = ordine.CliFor;
            ec.Anno = anno;
            ec.Partita = t.NumDoc.toInt();
            ec.Riga = 1;
            ec.DataSca = *data;
            ec.Importo = *totale;
            ec.Segno = segnoParte;
            ec.CodPag.clear();
        }

        claPNRigaF& f = pn.RigheF().Item(pn.RigheF().AddNew());
        f.Anno = anno;
        f.Riga = 1;
        f.Importo = *totale;
        if (mandato) {
            f.AnnoM = anno;
            f.SerieM = Serie;
            f.Mandato = NumReg;
            f.NuovoM.clear();
        } else {
            f.AnnoR = anno;
            f.SerieR = Serie;
            f.Reversale = NumReg;
            f.NuovoR.clear();
        }
        f.DataReg = *data;
        f.Descrizione = ordine.Descrizione;
        f.CliFor = ordine.CliFor;
        f.MastroCF = conto.Mastro;
        f.ContoCF = conto.Conto;
        f.PartitaCF = conto.Partita;
        f.Mastro = ordine.Mastro;
        f.Conto = ordine.Conto;
        f.Partita = ordine.Partita;

        QString esito;
        if (pn.Salva(esito, false) == EsitoPN::Fallito) {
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
