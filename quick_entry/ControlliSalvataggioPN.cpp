// The checks and updates around the quick entry's save: the header and order data
// checked into errors and warnings, the invoice-register marks of the earlier
// liquidations the document pays, and the save's debug log.

#include "quick_entry/DocumentoPNFatt.h"
#include "quick_entry/ValoriRigaPN.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/Dates.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "journal/claPN.h"
#include "orders/ControllaProvvisorio.h"
#include "quick_entry/FineRigaPN.h"
#include "shell/claAbilitazioni.h"

#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

using ValoriRigaPN::importo;
using ValoriRigaPN::intero;

// The counterpart account's code as the parameters name it ("M.C.P"); empty when
// none is chosen.
QString codiceConto(int m, int c, int p) {
    // Only three zeros count as no account: 3, 0, 0 still gives "3.0.0", which the callers take as
    // chosen.
    if (m == 0 && c == 0 && p == 0) return {};
    return QString::number(m) + u'.' + QString::number(c) + u'.' + QString::number(p);
}

}  // namespace

// Both strings are appended to, not reset, one CR LF line for each finding, so a caller can show
// everything at once. Most checks run on after an error; only the checks on the provvisori end
// early.
void DocumentoPNFatt::ControllaDatiRegistrazione(QString& avvisi, QString& errori) {
    auto errore = [&](const QString& m) { errori += m + kCRLF; };
    const int anno = Globale::Run().AnnoCorrente;
    if (CodCausale.trimmed().isEmpty()) errore(u"causale non selezionata"_s);
    errori += Globale::ControllaData(DataReg, u"la data di registrazione"_s, anno);
    if (!DataDoc.trimmed().isEmpty())
        avvisi += Globale::ControllaData(DataDoc, u"la data del documento"_s, 0, {}, DataReg);
    if (CliFor == 0) errore(u"anagrafica non selezionata"_s);

    const QString conti[2] = {codiceConto(MastroEP[0], ContoEP[0], PartitaEP[0]),
                              codiceConto(MastroEP[1], ContoEP[1], PartitaEP[1])};
    // A cash movement needs both slots filled, series and account alike, and an amount that isn't
    // zero. The counterpart's own account is checked only for the other documents.
    if (causale.FlMovCassa) {
        if (!SerieScelta[0] || !SerieScelta[1]) errore(u"serie non selezionata"_s);
        if (conti[0].isEmpty() || conti[1].isEmpty()) errore(u"contropartita non selezionata"_s);
        if (Tot.SaldoCassa.isZero()) errore(u"importo del movimento a zero"_s);
    } else if ((!causale.FlMandato && !causale.FlReversale) || !causale.FlMovComp || MovAnaEP ||
               Tot.FlRitenuta) {
        // The account is left unchecked only when all of these hold: a mandato or reversale,
        // FlMovComp set, MovAnaEP off and no FlRitenuta. One of them failing is enough to demand
        // all three parts of the code.
        if (MastroCF == 0 || ContoCF == 0 || PartitaCF == 0)
            errore(u"conto anagrafico/patrimoniale non inserito"_s);
    }

    claAbilitazioni& abil = Globale::Abilitazioni();
    const bool ordini = causale.FlMandato || causale.FlReversale;
    // Stops at the first chosen account that satisfies the test. With neither account chosen it is
    // false, so the T2000 and Ordinativo Informatico checks are both skipped.
    auto uno = [&](auto&& prova) {
        for (const QString& c : conti)
            if (!c.isEmpty() && prova(c)) return true;
        return false;
    };
    if (InterruttoreT2000() && ordini && uno([&](const QString& c) { return abil.T2000PdcEP(c); })) {
        if (CodBollo.trimmed().isEmpty()) errore(u"T2000: Codice Bollo non inserito"_s);
        if (CodSpese.trimmed().isEmpty()) errore(u"T2000: Codice Spese non inserito"_s);
    }

    // Emptied before any of the returns below, so that a list gathered by an earlier check can't
    // outlive a change of causale, account or flag.
    ProvvisoriRaccolti.clear();
    if (!InterruttoreOI() || !(ordini || causale.FlMovCassa) ||
        !uno([&](const QString& c) { return !abil.OI_PdcEP(c).isEmpty(); }))
        return;
    if (CodBollo.trimmed().isEmpty()) errore(u"Ordinativo Informatico: Bollo non inserito"_s);
    if (abil.OI_Spese() && causale.FlMandato && CodSpese.trimmed().isEmpty())
        errore(u"Ordinativo Informatico: Spese non inserite"_s);
    if (CodTipPag.trimmed().isEmpty()) errore(u"Ordinativo Informatico: Codice Pagamento non inserito"_s);
    // PP and DD each need their text in TestoOI; only RE goes on to the provvisori.
    const QString flag = FlagOI.trimmed();
    if (flag == u"PP" && TestoOI.trimmed().isEmpty())
        errore(u"Ordinativo Informatico: numero del CCP non inserito"_s);
    if (flag == u"DD" && TestoOI.trimmed().isEmpty())
        errore(u"Ordinativo Informatico: riferimento al documento esterno non inserito"_s);
    if (flag != u"RE") return;

    // A cash movement with neither order flag set falls on the "R" side.
    const QString tipo = causale.FlMandato ? u"M"_s : u"R"_s;
    // A receipt already settled by another order is only a warning; a failed look-up
    // has shown its message and is taken as free.
    auto controllaUsato = [&](qint32 numero) {
        QString msg;
        if (Condivisa::ControllaProvvisorio(tipo, numero, 0, 0, msg) == Condivisa::EsitoProvvisorio::Presente)
            avvisi += msg.endsWith(kCRLF) ? msg : msg + kCRLF;
    };
    // With the multiple choice on but no rows in the grid, the check falls back to the single
    // number in NumProvvisorio.
    const QVector<GridRow> righe = ProvvisoriMultipli ? Provvisori.topRows() : QVector<GridRow>();
    if (ProvvisoriMultipli && !righe.isEmpty()) {
        // A row still holding unsaved changes stops the check before anything is summed, and
        // ProvvisoriRaccolti stays empty.
        for (const GridRow& r : righe)
            if (r.hasChanges()) {
                errore(u"Ordinativo Informatico: provvisori non inseriti correttamente"_s);
                return;
            }
        Amount totale;
        QString lista;
        QVector<qint64> visti;
        for (const GridRow& r : righe) {
            const qint64 numero = r.value(u"Numero"_s).toLongLong();
            for (qint64 v : visti)
                if (v == numero)
                    errore(u"Numero di provvisorio inserito più volte: "_s + QString::number(numero));
            visti << numero;
            const Amount a = importo(r, u"Importo"_s);
            totale += a;
            // One line per provvisorio, the number and its amount split by a bar. The same text is
            // kept in ProvvisoriRaccolti and measured below.
            lista += QString::number(numero) + u'|' + a.format(2, false).trimmed() + kCRLF;
            controllaUsato(static_cast<qint32>(numero));
        }
        ProvvisoriRaccolti = lista;
        // The match is exact, with no tolerance: rows of 60 and 30 against a balance of 100 are an
        // error, and so is a difference of one cent.
        if (totale != Tot.SaldoCassa)
            errore(u"L'importo totale dei provvisori ("_s + Globale::TestoEuro(totale, false) +
                   u") non corrisponde al totale del documento"_s);
        // The limit counts the separators and line ends too. With three-digit numbers and
        // six-character amounts a line takes 12 characters, so 20 lines (240) pass and 21 (252)
        // are refused.
        if (lista.size() >= 251) errore(u"Numero di provvisori troppo elevato"_s);
        return;
    }
    // Empty text and text that isn't a number both convert to 0, and so both end as a missing
    // provvisorio.
    const qint64 numero = NumProvvisorio.trimmed().toLongLong();
    if (numero != 0)
        controllaUsato(static_cast<qint32>(numero));
    else
        errore(u"Ordinativo Informatico: provvisorio non inserito"_s);
}

// Made to be called twice: outside a transaction it asks, checks and fills LiquidazioniRegFat,
// inside one it writes what that list holds. The open transaction alone tells the two apart. False
// means the save is not to go on; the write step doesn't return it.
bool DocumentoPNFatt::AggiornaLiquidazioniRegFat() {
    db::Connection& c = cn();
    if (c.transactionDepth() > 0) {
        // The write step, inside the save's transaction: each liquidation in its own
        // savepoint of the journal's, so that a vanished one leaves nothing half written.
        for (const LiquidazioneRegFat& l : LiquidazioniRegFat) {
            // The list gives only the liquidation's keys; the invoice data come from the document
            // as it stands at writing time.
            MarcaRegFatPN m;
            m.Anno = l.Anno;
            m.NumReg = l.NumReg;
            m.CliFor = CliFor;
            m.ImpAcc = l.ImpAcc;
            m.Progressivo = l.Progressivo;
            m.NumRegFat = NumRegFat;
            m.FlRegFatIVA = FlRegFatIVA;
            m.NumDoc = NumDoc;
            m.NumProtFat = NumProtFat;
            m.DataSca = Date::parse(DataSca) ? QVariant(*Date::parse(DataSca)) : QVariant();
            // A failed mark doesn't undo the save: its message is queued for afterwards and the
            // loop goes on to the next liquidation.
            if (!claPN::MarcaLiquidazioneRegFat(c, m))
                MessaggiDopoSalva << u"Aggiornamento della liquidazione non riuscito per l'impegno "_s +
                                         QString::number(l.ImpAcc);
        }
        return true;
    }

    // The question step: nothing is written.
    LiquidazioniRegFat.clear();
    // Only a document that liquidates nothing itself but carries RA rows goes on to the question.
    // An RA total of 200 with 0 to liquidate does; 200 with 1000 to liquidate returns true at
    // once, with the list empty. Both are net sums, so +50 and -50 count as nothing.
    const QVector<GridRow> righe = ImpAcc.topRows();
    Amount sommaRA, sommaLiq;
    for (const GridRow& r : righe) {
        if (r.mark(u"ImpegnatoAccertato"_s, kMarcaTipo).toString() == u"RA")
            sommaRA += importo(r, u"ImpegnatoAccertato"_s);
        if (TipoRiga(r) == u"I") sommaLiq += importo(r, u"DaLiquidareRegistrare"_s);
    }
    if (!sommaLiq.isZero() || sommaRA.isZero()) return true;
    if (!EntePEW() || !FlRegFat) return true;
    if (!Seams::prompt().yes(u"Vuoi aggiornare le liquidazioni inserite per il registro delle fatture?"_s))
        return false;
    // With this flag off, ControllaDatiRegistrazione no longer demands the counterpart's account
    // on its behalf.
    Tot.FlRitenuta = false;
    if (TestataCambiata) TestataCambiata(u"Ritenuta"_s);
    // Yes skips just the row in question, no gives up the whole step.
    auto continuo = [](const QString& testo) { return Seams::prompt().yes(testo + u"; continuo?"_s); };
    try {
        for (const GridRow& r : righe) {
            if (TipoRiga(r) != u"I") continue;
            const int anno = intero(r.value(u"AnnoPN"_s)), numero = intero(r.value(u"NumRegPN"_s));
            const int impAcc = intero(r.value(u"ImpAcc"_s)), prog = intero(r.value(u"Progressivo"_s));
            const QString impegno = QString::number(impAcc);
            db::Query q = c.query(
                u"SELECT CliFor, TotDoc FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s, {anno, numero});
            if (!q.next()) {
                // The query is dropped before the prompt opens, so that it isn't held while the
                // user decides.
                q = db::Query();
                if (!continuo(u"Aggiornamento della liquidazione non riuscito per l'impegno "_s + impegno))
                    return false;
                continue;
            }
            const int cliFor = q.toInt(u"CliFor"_s);
            const Amount totDoc = q.amount(u"TotDoc"_s);
            q = db::Query();
            if (cliFor != CliFor) {
                if (!continuo(u"Anagrafica fornitore errata sulla liquidazione per l'impegno "_s + impegno))
                    return false;
                continue;
            }
            // The row's amount to pay must equal the whole total of the earlier document: 1000
            // against a TotDoc of 1220 brings the question.
            if (importo(r, u"DaPagareRiscuotere"_s) != totDoc) {
                if (!continuo(u"Il totale del documento ("_s + Globale::TestoEuro(totDoc, false) +
                              u") sulla liquidazione non coincide con l'impegno "_s + impegno))
                    return false;
                continue;
            }
            // The financial rows the mark goes on must exist: checked now, so that the
            // message is shown before the save's transaction opens.
            const qint64 fin = c.scalarInt(
                u"SELECT COUNT(*) FROM PrimaNotaFin WHERE Anno = ? AND NumReg = ? AND CliFor = ? AND AnnoI = "
                u"? "
                u"AND Impegno = ? AND ProgressivoI = ?"_s,
                {anno, numero, CliFor, anno, impAcc, prog});
            // Here the user gets a notice without a choice, and the row is left out.
            if (fin == 0) {
                Seams::prompt().message(
                    u"Aggiornamento della liquidazione non riuscito per l'impegno "_s + impegno, Buttons::Ok,
                    Icon::Warning);
                continue;
            }
            LiquidazioniRegFat << LiquidazioneRegFat{anno, numero, impAcc, prog};
        }
    } catch (const std::exception& e) {
        // A half-filled list would have the write step mark only some of the liquidations, so it
        // is thrown away.
        LiquidazioniRegFat.clear();
        Errori::Confine(e, u"AggiornaLiquidazioniRegFat"_s);
        return false;
    }
    return true;
}

// The name is joined without a separator, so the folder has to come with its own at the end.
QString DocumentoPNFatt::FileDebugPN() {
    return Impostazioni::cartellaDati() + u"PnFatt_debug.log"_s;
}

void DocumentoPNFatt::ScriviDebugPN(const QString& testo) {
    try {
        // "True" in any case, "1" and "-1" turn the log on; any other value, or no setting, leaves
        // it off.
        const QString v = Impostazioni::leggi(u"Options"_s, u"DebugPN"_s, u"False"_s).toString().trimmed();
        if (!(v.compare(u"True"_s, Qt::CaseInsensitive) == 0 || v == u"1" || v == u"-1")) return;
        QFile f(FileDebugPN());
        // Append creates a file that doesn't exist yet and keeps the earlier lines of one that
        // does.
        if (!f.open(QIODevice::Append | QIODevice::Text)) return;
        const QString riga = Seams::now().toString(u"dd/MM/yy hh:mm"_s) + u" - "_s + testo + u'\n';
        f.write(riga.toUtf8());
    } catch (...) {
        // The debug log never stops the save.
    }
}
