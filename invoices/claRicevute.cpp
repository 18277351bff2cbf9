/*
 * Loads, saves and checks sales documents of table Ricevute and works out their totals from
 * RicevuteRighe. The column map kMappa drives reading, writing, comparing, copying and clearing of
 * the head. Cerca, when it finds the document, Inserisci and Aggiorna keep a snapshot and the
 * stored key, against which Aggiorna and Cambiato then work. CalcolaTotali and CalcolaTotaleIVA
 * leave the VAT summary in rstIVA, which BandaIVA shows, so one of them must run first.
 * ControllaFatture reads its documents from the database, not from the members, and leaves its
 * findings in MsgWarnings.
 */
#include "invoices/claRicevute.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/TabelleFisse.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/Dates.h"
#include "common/values/NumeroFattura.h"
#include "invoices/FiltriSdI.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace {

using R = claRicevute;

// Pairs each column with its member, and gives controllaRiga the kind of each column. A new column
// must be added here to be read, saved, compared and cleared; EsitoSdIDescr and FlDaInviareSdI are
// derived and have no entry, so Cerca and Clear set them by hand.
const MappaRecord<claRicevute> kMappa("claRicevute", "Ricevute",
                                      {
                                          {"Anno", &R::Anno},
                                          {"Tipo", &R::Tipo},
                                          {"IvaReg", &R::IvaReg},
                                          {"NumReg", &R::NumReg},
                                          {"DataReg", &R::DataReg},
                                          {"NumPN", &R::NumPN},
                                          {"CliFor", &R::CliFor},
                                          {"Mastro", &R::Mastro},
                                          {"Conto", &R::Conto},
                                          {"Partita", &R::Partita},
                                          {"Descrizione", &R::Descrizione},
                                          {"Totale", &R::Totale},
                                          {"TotaleInLettere", &R::TotaleInLettere},
                                          {"InsData", &R::InsData},
                                          {"InsUtente", &R::InsUtente},
                                          {"InsComputer", &R::InsComputer},
                                          {"Riferimento", &R::Riferimento},
                                          {"Imponibile", &R::Imponibile},
                                          {"ImportoIVA", &R::ImportoIVA},
                                          {"ImportoIVASP", &R::ImportoIVASP},
                                          {"ImportoBollo", &R::ImportoBollo},
                                          {"FlIvaSospesa", &R::FlIvaSospesa},
                                          {"FlPagamenti", &R::FlPagamenti},
                                          {"Acconto", &R::Acconto},
                                          {"ImportoR1", &R::ImportoR1},
                                          {"ImportoR2", &R::ImportoR2},
                                          {"ImportoR3", &R::ImportoR3},
                                          {"ImportoR4", &R::ImportoR4},
                                          {"ImportoR5", &R::ImportoR5},
                                          {"ScadenzaR1", &R::ScadenzaR1},
                                          {"ScadenzaR2", &R::ScadenzaR2},
                                          {"ScadenzaR3", &R::ScadenzaR3},
                                          {"ScadenzaR4", &R::ScadenzaR4},
                                          {"ScadenzaR5", &R::ScadenzaR5},
                                          {"CodPag", &R::CodPag},
                                          {"IBAN", &R::IBAN},
                                          {"CIG", &R::CIG},
                                          {"CUP", &R::CUP},
                                          {"NumDDT", &R::NumDDT},
                                          {"DataDDT", &R::DataDDT},
                                          {"FlWeb", &R::FlWeb},
                                          {"CodFiscPartecipante", &R::CodFiscPartecipante},
                                          {"CodFisc", &R::CodFisc},
                                          {"Piva", &R::Piva},
                                          {"TipoDocumentoFPA", &R::TipoDocumentoFPA},
                                          {"ProgressivoFPA", &R::ProgressivoFPA},
                                          {"IdInvioSdI", &R::IdInvioSdI},
                                          {"DataInvioSdI", &R::DataInvioSdI},
                                          {"EsitoSdI", &R::EsitoSdI},
                                          {"DataEsitoSdI", &R::DataEsitoSdI},
                                          {"DataConsegnaSdI", &R::DataConsegnaSdI},
                                          {"Provvisorio", &R::Provvisorio},
                                          {"IUV", &R::IUV},
                                          {"InvioEmail", &R::InvioEmail},
                                          {"SollecitoDaInviare", &R::SollecitoDaInviare},
                                          {"SollecitoImporto", &R::SollecitoImporto},
                                          {"SollecitiInviati", &R::SollecitiInviati},
                                          {"Travaso", &R::Travaso},
                                          {"ModData", &R::ModData},
                                          {"ModUtente", &R::ModUtente},
                                          {"ModComputer", &R::ModComputer},
                                      });

using G = RigaRicevuta;
const MappaRecord<RigaRicevuta> kMappaRighe("RigaRicevuta", "RicevuteRighe",
                                            {
                                                {"Anno", &G::Anno},
                                                {"Tipo", &G::Tipo},
                                                {"IvaReg", &G::IvaReg},
                                                {"NumReg", &G::NumReg},
                                                {"Codice", &G::Codice},
                                                {"Descrizione", &G::Descrizione},
                                                {"Importo", &G::Importo},
                                                {"StornoImporto", &G::StornoImporto},
                                                {"CodIVA", &G::CodIVA},
                                                {"NumRegA", &G::NumRegA},
                                                {"ProgressivoA", &G::ProgressivoA},
                                                {"FlEditoria", &G::FlEditoria},
                                                {"EditoriaCV", &G::EditoriaCV},
                                                {"EditoriaImporto", &G::EditoriaImporto},
                                                {"EditoriaTitolo", &G::EditoriaTitolo},
                                                {"EditoriaNote", &G::EditoriaNote},
                                                {"DataInizioPeriodo", &G::DataInizioPeriodo},
                                                {"DataFinePeriodo", &G::DataFinePeriodo},
                                                {"ProgressivoContratto", &G::ProgressivoContratto},
                                            });

// The placeholders follow the order in which chiave lists its values, and the two must change
// together. kRigheDocumento is the same condition with the alias R, for queries where a joined
// table could make the names ambiguous.
const QString kDocumento = u"Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s;
const QString kRigheDocumento = u"R.Anno = ? AND R.Tipo = ? AND R.IvaReg = ? AND R.NumReg = ?"_s;

QVariantList chiave(const QString& tipo, int ivaReg, int numReg) {
    return {Globale::Run().AnnoCorrente, tipo, ivaReg, numReg};
}

// A stored value that the member's kind cannot hold: a text where a number or a
// date is expected. A Null key column is refused too.
void controllaRiga(const db::Query& q) {
    static const QStringList chiavi{u"Anno"_s, u"Tipo"_s, u"IvaReg"_s, u"NumReg"_s};
    for (const auto& [colonna, genere] : kMappa.descrizione().colonne) {
        const QVariant v = q.value(colonna);
        if (v.isNull() || !v.isValid()) {
            if (chiavi.contains(colonna))
                throw InfrastructureError(u"Valore mancante nel campo Ricevute."_s + colonna);
            continue;
        }
        if (v.typeId() != QMetaType::QString) continue;
        const QString t = v.toString().trimmed();
        bool ok = true;
        switch (genere) {
            case Mappa::Genere::Intero:
            case Mappa::Genere::Importo:
                t.toDouble(&ok);
                break;
            case Mappa::Genere::Data:
            case Mappa::Genere::DataOra:
                ok = t.isEmpty() || q.dateTime(colonna).isValid();
                break;
            default:
                break;
        }
        if (!ok)
            throw InfrastructureError(u"Valore non valido nel campo Ricevute."_s + colonna + u": "_s + t);
    }
}

// The rate's share of a base, rounded once to the cent, halves away from zero.
Amount iva(const Amount& imponibile, const Amount& aliquota) {
    if (aliquota == Amount()) return {};
    // The rate is a percentage held scaled by Amount::Scale, hence the divisor of 100 times Scale.
    // A base of 0.25 at 22 gives 0.055 and so 0.06, and -0.25 gives -0.06.
    return Arrotondamenti::MezzoLontanoDaZero(imponibile, aliquota.raw(), 100 * Amount::Scale, 2);
}

}  // namespace

db::Connection& claRicevute::cn() const {
    return Globale::ConnessioneEnte(cn_);
}

// Returns true when the document is not found, in which case the object is cleared and has no
// snapshot, and false when it was loaded. Year 0 stands for the run's current year.
bool claRicevute::Cerca(const QString& tipo, int ivaReg, int numReg, int anno) {
    const int a = anno == 0 ? Globale::Run().AnnoCorrente : anno;
    db::Query q = cn().query(u"SELECT * FROM Ricevute WHERE "_s + kDocumento, {a, tipo, ivaReg, numReg});
    if (!q.next()) {
        Clear();
        letti_.reset();
        return true;
    }
    // The record is checked before conversion and read into a separate object, so when a value is
    // refused this object still holds what it had.
    controllaRiga(q);
    claRicevute letto;
    kMappa.leggiMembri(q, letto);
    // Trimmed before the snapshot is taken: if it were done afterwards, a value stored with
    // trailing blanks would differ from its snapshot and count as a change in Cambiato and
    // Aggiorna.
    for (QString* t : {&letto.Tipo,
                       &letto.Descrizione,
                       &letto.Riferimento,
                       &letto.TotaleInLettere,
                       &letto.CodPag,
                       &letto.IBAN,
                       &letto.CIG,
                       &letto.CUP,
                       &letto.NumDDT,
                       &letto.CodFiscPartecipante,
                       &letto.CodFisc,
                       &letto.Piva,
                       &letto.TipoDocumentoFPA,
                       &letto.IdInvioSdI,
                       &letto.EsitoSdI,
                       &letto.Provvisorio,
                       &letto.IUV,
                       &letto.InvioEmail,
                       &letto.SollecitoDaInviare,
                       &letto.SollecitiInviati,
                       &letto.Travaso,
                       &letto.InsUtente,
                       &letto.InsComputer,
                       &letto.ModUtente,
                       &letto.ModComputer})
        *t = t->trimmed();
    kMappa.copia(*this, letto);
    ricordaLetto();
    // The key as stored, kept apart from the members because a caller may change those before
    // Aggiorna.
    annoLetto_ = Anno;
    tipoLetto_ = Tipo;
    ivaRegLetto_ = IvaReg;
    numRegLetto_ = NumReg;
    EsitoSdIDescr = Condivisa::DizNotificheSdI().Item(EsitoSdI);
    FlDaInviareSdI = Condivisa::IsInviabileSdI(ProgressivoFPA, IdInvioSdI, DataConsegnaSdI, EsitoSdI);
    return false;
}

int claRicevute::MaxNumReg(const QString& tipo, int serie) const {
    return int(
        cn().scalarInt(u"SELECT MAX(NumReg) FROM Ricevute WHERE Anno = ? AND Tipo = ? AND IvaReg = ?"_s,
                       {Globale::Run().AnnoCorrente, tipo, serie}));
}

// An empty tipo or a serie of 0 drops that condition, so the latest date is taken over all types
// or series of the current year. With no document the answer is 1 January of that year, so the
// result is a valid date.
QDate claRicevute::MaxDataReg(const QString& tipo, int serie) const {
    const int anno = Globale::Run().AnnoCorrente;
    QString sql = u"SELECT MAX(DataReg) FROM Ricevute WHERE Anno = ?"_s;
    QVariantList valori{anno};
    if (!tipo.isEmpty()) {
        sql += u" AND Tipo = ?"_s;
        valori << tipo;
    }
    if (serie != 0) {
        sql += u" AND IvaReg = ?"_s;
        valori << serie;
    }
    const QVariant v = cn().scalar(sql, valori);
    const QDate d = Date::fromStored(v);
    return d.isValid() ? d : QDate(anno, 1, 1);
}

// The net of the rows, write-offs taken off, without VAT. COALESCE keeps a row whose StornoImporto
// is Null: in SQL 100 minus Null is Null, and the row would drop out of the sum.
Amount claRicevute::CalcolaTotale(const QString& tipo, int ivaReg, int numReg) const {
    const Dialect& d = cn().dialect();
    return cn().scalarAmount(u"SELECT "_s +
                                 d.sumExact(u"COALESCE(R.Importo, 0) - COALESCE(R.StornoImporto, 0)"_s) +
                                 u" FROM RicevuteRighe R WHERE "_s + kRigheDocumento,
                             chiave(tipo, ivaReg, numReg));
}

// The inner join leaves out rows whose VAT code is not in TabIvaCod. Imponibile is the sum before
// write-offs, which are returned beside it in ImportoStornato. A year of 0 means the current one.
QVector<RigaRiepilogoIVA> claRicevute::leggiRiepilogo(const QString& tipo, int ivaReg, int numReg,
                                                      int anno) const {
    const Dialect& d = cn().dialect();
    db::Query q = cn().query(
        u"SELECT R.CodIVA, T.Descrizione, T.Aliquota, T.Tipo, "_s + d.sumExact(u"R.Importo"_s) + u", "_s +
            d.sumExact(u"COALESCE(R.StornoImporto, 0)"_s) +
            u" FROM RicevuteRighe R INNER JOIN TabIvaCod T ON R.CodIVA = T.Codice WHERE "_s +
            kRigheDocumento + u" GROUP BY R.CodIVA, T.Descrizione, T.Aliquota, T.Tipo ORDER BY R.CodIVA"_s,
        anno ? QVariantList{anno, tipo, ivaReg, numReg} : chiave(tipo, ivaReg, numReg));
    QVector<RigaRiepilogoIVA> righe;
    while (q.next()) {
        RigaRiepilogoIVA r;
        r.CodIVA = q.text(0).trimmed();
        r.Descrizione = q.text(1).trimmed();
        r.Aliquota = q.amount(2);
        r.Imponibile = q.amount(4);
        r.ImportoStornato = q.amount(5);
        // The VAT is rounded once per code, on the summed base. Three rows of 0.33 at 22 make 0.99
        // and a VAT of 0.22; rounded row by row they would make 0.21.
        r.TotaleIVA = iva(r.Imponibile, r.Aliquota);
        // A code of type P repeats its whole VAT here, so TotaleIVASP is a part of TotaleIVA and
        // not an addition to it.
        r.TotaleIVASP = q.text(3).trimmed() == u"P"_s ? r.TotaleIVA : Amount();
        righe.push_back(r);
    }
    return righe;
}

Amount claRicevute::CalcolaTotaleIVA(const QString& tipo, int ivaReg, int numReg, bool flSoloSP, int anno) {
    // Emptied first so that a failed read does not leave the summary of another document behind.
    rstIVA.clear();
    rstIVA = leggiRiepilogo(tipo, ivaReg, numReg, anno);
    Amount totale;
    for (const RigaRiepilogoIVA& r : rstIVA) totale += flSoloSP ? r.TotaleIVASP : r.TotaleIVA;
    return totale;
}

// There are two possible answers: the sum of the document's rows for services of type B, or a duty
// worked out from the rows whose VAT type is E or X. The second applies when the setting is S or
// when flRicalcola asks for it.
Amount claRicevute::CalcolaImportoBollo(const QString& tipo, int ivaReg, int numReg, bool flRicalcola) const {
    const Dialect& d = cn().dialect();
    const QString modo = Globale::Abilitazioni().BolloSuFatture();
    if (!flRicalcola && modo != u"S"_s)
        return cn().scalarAmount(
            u"SELECT "_s + d.sumExact(u"R.Importo"_s) +
                u" FROM RicevuteRighe R INNER JOIN TabPrestazioni P ON R.Codice = P.Codice "
                u"WHERE "_s +
                kRigheDocumento + u" AND P.TipoPrestazione = 'B'"_s,
            chiave(tipo, ivaReg, numReg));
    const Amount esenti = cn().scalarAmount(
        u"SELECT "_s + d.sumExact(u"R.Importo"_s) +
            u" FROM RicevuteRighe R INNER JOIN TabIvaCod T ON R.CodIVA = T.Codice WHERE "_s +
            kRigheDocumento + u" AND T.Tipo IN ('E', 'X')"_s,
        chiave(tipo, ivaReg, numReg));
    // Exactly 77.47 gives no duty and 77.48 gives 2.00. Both signs are tested, so a sum of -80.00
    // also gives 2.00, with a positive sign. CalcolaTotali repeats this rule, and the two must
    // change together.
    const Amount soglia = Amount::fromCents(7747);
    return esenti > soglia || esenti < -soglia ? Amount::fromUnits(2) : Amount();
}

claRicevute::Totali claRicevute::CalcolaTotali(const QString& tipo, int ivaReg, int numReg) {
    return CalcolaTotali(tipo, ivaReg, numReg, Globale::Abilitazioni().BolloSuFatture());
}

claRicevute::Totali claRicevute::CalcolaTotali(const QString& tipo, int ivaReg, int numReg,
                                               const QString& modo) {
    // One statement: the rows by VAT code with the code's rate and kind (a code not
    // coded counts in the taxable total only), and by code the stamp services'
    // amounts, so that the total, the summary and the stamp duty come together.
    // The rows are summed first by VAT code and service, so that each code and each
    // service is looked up once per document rather than once per row; a sum of the
    // partial sums is the sum of the rows (Null only when every row's is).
    db::Connection& c = cn();
    // The text is made once per kind of database: documents are opened one after another.
    auto testo = [](const Dialect& d) {
        return u"SELECT A.CodIVA, T.Codice, T.Descrizione, T.Aliquota, T.Tipo, "_s +
               d.sumExact(u"A.Importo"_s) + u", "_s + d.sumExact(u"A.Storno"_s) + u", "_s +
               d.sumExact(u"A.Netto"_s) + u", "_s +
               d.sumExact(u"CASE WHEN P.TipoPrestazione = 'B' THEN A.Importo END"_s) +
               u" FROM ((SELECT R.CodIVA, R.Codice, "_s + d.sumExact(u"R.Importo"_s) + u" AS Importo, "_s +
               d.sumExact(u"COALESCE(R.StornoImporto, 0)"_s) + u" AS Storno, "_s +
               d.sumExact(u"COALESCE(R.Importo, 0) - COALESCE(R.StornoImporto, 0)"_s) +
               u" AS Netto FROM RicevuteRighe R WHERE "_s + kRigheDocumento +
               u" GROUP BY R.CodIVA, R.Codice) A LEFT JOIN TabIvaCod T ON A.CodIVA = T.Codice) LEFT JOIN "
               u"TabPrestazioni P ON A.Codice = P.Codice GROUP BY A.CodIVA, T.Codice, T.Descrizione, "
               u"T.Aliquota, T.Tipo ORDER BY A.CodIVA"_s;
    };
    static const QString file = testo(Dialect::of(DbKind::File)), server = testo(Dialect::of(DbKind::Server));
    const QString& sql = c.kind() == DbKind::Server ? server : file;
    db::Query q = c.query(sql, chiave(tipo, ivaReg, numReg));
    Totali t;
    Amount bolli, esenti;
    rstIVA.clear();
    while (q.next()) {
        // Both sums are taken before the test on the code, so the amounts of rows with an unknown
        // VAT code are not lost from the taxable total or from the stamp services.
        t.Imponibile += q.amount(7);
        bolli += q.amount(8);
        // T.Codice is Null when the left join found no VAT code; such a group has no rate to apply
        // and gets no line in rstIVA.
        if (q.value(1).isNull()) continue;
        const QString tipoIva = q.text(4).trimmed();
        RigaRiepilogoIVA r;
        r.CodIVA = q.text(0).trimmed();
        r.Descrizione = q.text(2).trimmed();
        r.Aliquota = q.amount(3);
        r.Imponibile = q.amount(5);
        r.ImportoStornato = q.amount(6);
        // The VAT is on the amount before write-offs, while t.Imponibile is net of them: a row of
        // 100 with 30 written off at 22 gives 22.00 of VAT, 70.00 taxable and a total of 92.00.
        r.TotaleIVA = iva(r.Imponibile, r.Aliquota);
        r.TotaleIVASP = tipoIva == u"P"_s ? r.TotaleIVA : Amount();
        if (tipoIva == u"E"_s || tipoIva == u"X"_s) esenti += r.Imponibile;
        rstIVA.push_back(r);
        t.ImportoIVA += r.TotaleIVA;
        t.ImportoIVASP += r.TotaleIVASP;
    }
    const Amount soglia = Amount::fromCents(7747);
    t.ImportoBollo = modo != u"S"_s                        ? bolli
                     : esenti > soglia || esenti < -soglia ? Amount::fromUnits(2)
                                                           : Amount();
    // ImportoBollo is not added. When it comes from the stamp services, their rows are already in
    // Imponibile.
    t.Totale = t.Imponibile + t.ImportoIVA;
    return t;
}

// With numRegAl at 0 only number numRegDal is checked, otherwise the range with both ends
// included. A tipo other than F or N sets no condition on the type. The messages stay in
// MsgWarnings for the caller, and are also shown at the end if flFrmShow asks for it.
void claRicevute::ControllaFatture(int ivaReg, int numRegDal, const QString& tipo, int numRegAl,
                                   bool flFrmShow) {
    MsgErrors.clear();
    MsgWarnings.clear();
    // Goes before the first message only: it is emptied after use, and a run without findings
    // leaves MsgWarnings empty.
    QString intestazione = u"WARNINGS:\r\n"_s;
    db::Connection& c = cn();
    const Dialect& d = c.dialect();
    const int anno = Globale::Run().AnnoCorrente;

    // Heads, their customer and their taxable total in one statement.
    QString sql =
        u"SELECT H.Tipo, H.NumReg, H.DataReg, H.CodPag, H.Descrizione, H.Piva, H.CodFisc, C.RagSoc, "
        u"C.PIVA AS PivaCliFor, C.CodFisc AS CodFiscCliFor, C.Provincia, T.Totale FROM (Ricevute H LEFT JOIN "
        u"CliFor C ON H.CliFor = C.Codice) LEFT JOIN (SELECT R.Tipo, R.NumReg, "_s +
        d.sumExact(u"COALESCE(R.Importo, 0) - COALESCE(R.StornoImporto, 0)"_s) +
        u" AS Totale FROM RicevuteRighe R WHERE R.Anno = ? AND R.IvaReg = ? GROUP BY R.Tipo, R.NumReg) T ON "
        u"H.Tipo = T.Tipo AND H.NumReg = T.NumReg WHERE H.Anno = ? AND H.IvaReg = ?"_s;
    // The first pair fills the subquery, whose placeholders come earlier in the text, and the
    // second fills the outer WHERE. Conditions appended below must add their values in the same
    // order.
    QVariantList valori{anno, ivaReg, anno, ivaReg};
    if (tipo == u"F"_s || tipo == u"N"_s) {
        sql += u" AND H.Tipo = ?"_s;
        valori << tipo;
    }
    if (numRegAl == 0) {
        sql += u" AND H.NumReg = ?"_s;
        valori << numRegDal;
    } else {
        sql += u" AND H.NumReg >= ? AND H.NumReg <= ?"_s;
        valori << numRegDal << numRegAl;
    }
    sql += u" ORDER BY H.Anno, H.IvaReg, H.NumReg"_s;

    const bool interno = Globale::Ente().FlGestFendri;
    const QString numerazione = numRegAl == 0 ? QString() : Globale::Abilitazioni().NumerazioneFatture();
    // The register's CodFat for the printed numbers, read before the documents
    // (one statement open at a time): "???" when the register is not found
    // exactly once.
    QString codFat;
    if (numRegAl != 0) {
        db::Query r = c.query(u"SELECT CodFat FROM TabIvaReg WHERE Codice = ?"_s, {ivaReg});
        int righe = 0;
        while (r.next())
            if (++righe == 1) codFat = r.text(0).trimmed();
        if (righe != 1) codFat = u"???"_s;
    }

    db::Query q = c.query(sql, valori);
    const int iTipo = q.indexOf(u"Tipo"_s), iNum = q.indexOf(u"NumReg"_s), iTot = q.indexOf(u"Totale"_s),
              iData = q.indexOf(u"DataReg"_s), iPag = q.indexOf(u"CodPag"_s),
              iDescr = q.indexOf(u"Descrizione"_s), iPiva = q.indexOf(u"Piva"_s),
              iCf = q.indexOf(u"CodFisc"_s), iRagSoc = q.indexOf(u"RagSoc"_s),
              iPivaCli = q.indexOf(u"PivaCliFor"_s), iCfCli = q.indexOf(u"CodFiscCliFor"_s),
              iProv = q.indexOf(u"Provincia"_s);
    while (q.next()) {
        const QString tipoDoc = q.text(iTipo).trimmed();
        QString elenco;
        // Made only when the body has FlGestFendri set. An invoice without payment terms is
        // reported outright, a credit note only when its description is empty as well.
        if (interno && q.text(iPag).trimmed().isEmpty() &&
            (tipoDoc == u"F"_s || q.text(iDescr).trimmed().isEmpty()))
            elenco += u" Pagamento NULLO,"_s;
        // Province EE skips the tax checks. Elsewhere the values on the document come first and
        // the customer's fill the gaps. Each value present must pass its own check, and a missing
        // one is reported only when both are missing, so either alone is enough.
        if (q.text(iProv).trimmed() != u"EE"_s) {
            QString piva = q.text(iPiva).trimmed();
            if (piva.isEmpty()) piva = q.text(iPivaCli).trimmed();
            QString cf = q.text(iCf).trimmed();
            if (cf.isEmpty()) cf = q.text(iCfCli).trimmed();
            if (!piva.isEmpty() && !Globale::ControllaPartitaIva(piva, u"IT"_s))
                elenco += u" Partita IVA ERRATA,"_s;
            if (!cf.isEmpty() && !Globale::ControllaCodiceFiscale(cf)) elenco += u" Codice Fiscale ERRATO,"_s;
            if (piva.isEmpty() && cf.isEmpty()) elenco += u" Partita IVA e Codice Fiscale NULLI,"_s;
        }
        if (q.amount(iTot) == Amount()) elenco += u" Totale Imponibile = 0,"_s;
        if (elenco.isEmpty()) continue;

        // Every finding ends with a comma. The last comma is cut and the one before it becomes "
        // e": "Pagamento NULLO, Partita IVA ERRATA, Totale Imponibile = 0," turns into "Pagamento
        // NULLO, Partita IVA ERRATA e Totale Imponibile = 0". A single finding has no comma left
        // and stays as it is.
        elenco.chop(1);
        const qsizetype virgola = elenco.lastIndexOf(u',');
        if (virgola >= 0) elenco.replace(virgola, 1, u" e"_s);
        QString msg = intestazione + u"La "_s + (tipoDoc == u"N"_s ? u"Nota di credito"_s : u"Fattura"_s);
        intestazione.clear();
        if (numRegAl == 0) {
            msg += u" selezionata"_s;
        } else {
            const qint64 numero = q.integer(iNum);
            const QString stampato = Globale::NumeroFattura(anno, numero, ivaReg, codFat, numerazione);
            msg += u" numero "_s + stampato + u" del "_s +
                   Date::fromStored(q.value(iData)).toString(u"dd/MM/yyyy"_s) + u" di "_s +
                   q.text(iRagSoc).trimmed();
        }
        msg += u" ha"_s + elenco + u"!\r\n\r\n"_s;
        MsgWarnings += msg;
    }
    // Lets go of the finished statement before a window may open, as only one is kept open at a
    // time.
    q = db::Query();
    if (flFrmShow && (!MsgErrors.isEmpty() || !MsgWarnings.isEmpty()))
        FinestraTesto::mostra(MsgErrors + u"\r\n"_s + MsgWarnings, true);
}

void claRicevute::ricordaLetto() {
    auto letto = std::make_shared<claRicevute>(*this);
    // Without this each snapshot would keep the previous one alive, and the chain would grow with
    // every save.
    letto->letti_.reset();
    letti_ = std::move(letto);
}

// The snapshot, the stored key and rstIVA are left alone; Cerca drops the snapshot itself.
void claRicevute::Clear() {
    kMappa.azzera(*this);
    EsitoSdIDescr.clear();
    FlDaInviareSdI = false;
}

void claRicevute::Inserisci() {
    db::RecordWriter w(cn(), kMappa.tabella());
    kMappa.scrivi(w, *this);
    w.insert();
    // Done after the insert, so if that raises, the earlier snapshot and key remain. From here
    // Aggiorna can follow without a Cerca.
    ricordaLetto();
    annoLetto_ = Anno;
    tipoLetto_ = Tipo;
    ivaRegLetto_ = IvaReg;
    numRegLetto_ = NumReg;
}

// Hands the snapshot's values to scrivi, so that it can tell what changed, and returns its count;
// at 0 no UPDATE is sent.
int claRicevute::Aggiorna() {
    db::RecordWriter w(cn(), kMappa.tabella());
    const QVariantMap letti = letti_ ? kMappa.valori(*letti_) : QVariantMap();
    const int n = kMappa.scrivi(w, *this, &letti);
    // The row is found by the key last read or saved, not by the members, which lets a change of
    // key be saved: with NumReg changed from 12 to 13 the update still addresses row 12.
    if (n > 0) w.update(kDocumento, {annoLetto_, tipoLetto_, ivaRegLetto_, numRegLetto_});
    ricordaLetto();
    // The new key replaces the old one, or a second Aggiorna would still look for number 12.
    annoLetto_ = Anno;
    tipoLetto_ = Tipo;
    ivaRegLetto_ = IvaReg;
    numRegLetto_ = NumReg;
    return n;
}

bool claRicevute::Cambiato() const {
    // An object without a snapshot has nothing to compare with and counts as changed.
    if (!letti_) return true;
    const QVariantMap letti = kMappa.valori(*letti_), ora = kMappa.valori(*this);
    for (auto it = ora.cbegin(); it != ora.cend(); ++it)
        if (!(letti.value(it.key()) == it.value())) return true;
    return false;
}

// The snapshot and the stored key stay this object's own, so after a copy from another document
// Cambiato and Aggiorna still work against the row this one was read from.
void claRicevute::CopiaCampi(const claRicevute& da) {
    kMappa.copia(*this, da);
}

QVariantMap claRicevute::ValoriRiga(const RigaRicevuta& riga) {
    return kMappaRighe.valori(riga);
}

// Works on the connection passed in, which hides the object's own cn(), so the row can be part of
// the caller's transaction.
void claRicevute::InserisciRiga(db::Connection& cn, const RigaRicevuta& riga) {
    db::RecordWriter w(cn, kMappaRighe.tabella());
    kMappaRighe.scrivi(w, riga);
    w.insert();
}

// Shows rstIVA as last computed. The values are pushed in the order of the column names given
// below, and the two lists must change together. The band gets its own rows, so later changes to
// rstIVA do not reach it.
GridBand claRicevute::BandaIVA(const QString& key) const {
    QVector<QVariantList> righe;
    righe.reserve(rstIVA.size());
    for (const RigaRiepilogoIVA& r : rstIVA)
        righe.push_back({r.CodIVA, r.Descrizione, QVariant::fromValue(r.Imponibile),
                         QVariant::fromValue(r.ImportoStornato), QVariant::fromValue(r.Aliquota),
                         QVariant::fromValue(r.TotaleIVA), QVariant::fromValue(r.TotaleIVASP)});
    return GridBand::inMemory(key,
                              {u"CodIVA"_s, u"Descrizione"_s, u"Imponibile"_s, u"ImportoStornato"_s,
                               u"Aliquota"_s, u"TotaleIVA"_s, u"TotaleIVASP"_s},
                              righe);
}
