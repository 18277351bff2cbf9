/*
 * Matches the member register's MAV payments with the year's assessment rows, fills TmpAccRiscMAV
 * with the outcome and sends the register a mark for a payment once it is posted.
 * CalcolaRiscossioniAlbo first loads the payers, the assessment rows and the references already
 * posted into hash tables, then looks up the payments in memory one by one. The two halves meet in
 * the string RiferimentoMAV builds: the duplicate check looks for it on the year's collection
 * orders, and the outbox call carries it to claAlbo. RegistraRiscossioniAlbo ties that call to
 * mode 9.
 */
#include "collections/RiscossioniAlbo.h"

#include "collections/ElaboraRiscossioni.h"
#include "collections/RiscossioniMAV.h"
#include "collections/ValoriRiscossioni.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/CodaChiamate.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/TestoEuro.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace Riscossioni {

// The extern declaration in the header gives this const external linkage; without it each source
// file would see a name of its own. The registration and the queued call both use it, so they
// cannot drift apart.
const QString kAlboMavTravasato = u"AlboMavTravasato"_s;

namespace {

// A subject of the registry as the payer check reads it.
struct Soggetto {
    int Codice = 0;
    QString RagSoc;
};

// The registry by fiscal code and by VAT number, read once.
struct Anagrafiche {
    QHash<QString, QVector<Soggetto>> perCodiceFiscale, perPartitaIVA;
    // 0 when the catalogue does not have the column, which turns off the cut of the name in
    // pagatoreMAVAlbo.
    int larghezzaRagSoc = 0;
};
Anagrafiche leggiAnagrafiche(db::Connection& c) {
    Anagrafiche a;
    if (const Catalogo::Colonna* k = Catalogo::column(u"CliFor"_s, u"RagSoc"_s)) a.larghezzaRagSoc = k->size;
    db::Query q = c.query(
        u"SELECT Codice, RagSoc, CodFisc, PIVA FROM CliFor WHERE (CodFisc IS NOT NULL AND CodFisc <> '') "
        u"OR (PIVA IS NOT NULL AND PIVA <> '')"_s);
    while (q.next()) {
        const Soggetto s{q.toInt(u"Codice"_s), q.text(u"RagSoc"_s)};
        const QString cf = q.text(u"CodFisc"_s).trimmed().toUpper();
        const QString piva = q.text(u"PIVA"_s).trimmed().toUpper();
        // A list per code, so that two subjects sharing one are both kept and the payer check can
        // refuse to choose. The keys are trimmed and upper-cased just as pagatoreMAVAlbo does with
        // the payment's code; changing one side alone would lose matches.
        if (!cf.isEmpty()) a.perCodiceFiscale[cf].push_back(s);
        if (!piva.isEmpty()) a.perPartitaIVA[piva].push_back(s);
    }
    return a;
}

// The payer of a payment and the note its check leaves (empty when none).
struct PagatoreMAVAlbo {
    int codice = 0;
    QString nota;
};
// Code 0 comes with a note and means no usable payer. A code together with a note means the payer
// was found but the names differ: the payment still goes on with that payer.
PagatoreMAVAlbo pagatoreMAVAlbo(const Anagrafiche& a, const claAlbo::PagamentoMAV& p) {
    const QString cf = p.CodiceFiscale.trimmed().toUpper();
    const QString& nome = p.Denominazione;
    if (cf.isEmpty() || !Globale::ControllaCodiceFiscale(cf))
        return {0, u"Codice fiscale errato o non inserito su Albo ("_s + nome + u')'};
    // By fiscal code, then (an 11-character code) by VAT number.
    QVector<Soggetto> trovati = a.perCodiceFiscale.value(cf);
    // The VAT index is tried when the first one finds nobody, so a subject with the same 11
    // characters in both columns counts once, not twice.
    if (trovati.isEmpty() && cf.size() == 11) trovati = a.perPartitaIVA.value(cf);
    if (trovati.isEmpty()) return {0, u"Anagrafica non trovata su Sorvane ("_s + nome + u')'};
    if (trovati.size() > 1) return {0, u"Troppe anagrafiche trovate su Sorvane ("_s + nome + u')'};
    const Soggetto& s = trovati.front();
    // The registry holds a name no longer than its column, so the register's name is cut to that
    // width before the comparison: with a width of 5, "ABCDEFG" is compared as "ABCDE". The
    // comparison itself is exact, case and spaces included.
    const QString confronto = a.larghezzaRagSoc > 0 ? nome.left(a.larghezzaRagSoc) : nome;
    if (confronto != s.RagSoc)
        return {s.Codice,
                u"Anagrafica non corrispondente: Sorvane ["_s + s.RagSoc + u"]  Albo ["_s + nome + u']'};
    return {s.Codice, {}};
}

// An assessment row of the year linked to a fee due.
struct RigaAccertamentoAlbo {
    QVariant Anno, NumReg, NumRegRes, DataReg, FlResiduo, Descrizione, Travaso, Progressivo, Tipo, Titolo,
        Categoria, Capitolo, Voce, CodCdR, CodUPB;
    int CliFor = 0;
    Amount DaRiscuotere;
};
// The year's assessment rows of the register's fees, by their reference, each
// list in (Anno, NumReg, Progressivo) order.
QHash<QString, std::vector<RigaAccertamentoAlbo>> leggiAccertamenti(db::Connection& c, int anno) {
    QHash<QString, std::vector<RigaAccertamentoAlbo>> out;
    // Rows with nothing left to collect are read too: they let the caller tell an assessment
    // already collected (total zero) from one not found. The join on CliFor leaves out assessments
    // whose subject is not in the registry.
    db::Query q = c.query(
        u"SELECT a.Anno, a.NumReg, a.NumRegRes, a.DataReg, a.FlResiduo, a.Descrizione, a.CliFor, "
        u"r.Travaso, r.Progressivo, r.Tipo, r.Titolo, r.Categoria, r.Capitolo, r.Voce, r.CodCdR, r.CodUPB, "
        u"COALESCE(r.Registrato, 0) - COALESCE(r.Riscosso, 0) AS DaRiscuotere "
        u"FROM (Accertamenti a INNER JOIN AccertamentiRighe r ON r.Anno = a.Anno AND r.NumReg = a.NumReg) "
        u"INNER JOIN CliFor cf ON cf.Codice = a.CliFor "
        u"WHERE a.CliFor IS NOT NULL AND a.Anno = ? AND r.Travaso LIKE 'Albo%' "
        u"ORDER BY a.Anno, a.NumReg, r.Progressivo"_s,
        {anno});
    while (q.next()) {
        RigaAccertamentoAlbo r;
        r.Anno = q.value(u"Anno"_s);
        r.NumReg = q.value(u"NumReg"_s);
        r.NumRegRes = q.value(u"NumRegRes"_s);
        r.DataReg = q.value(u"DataReg"_s);
        r.FlResiduo = q.value(u"FlResiduo"_s);
        r.Descrizione = q.value(u"Descrizione"_s);
        r.Travaso = q.value(u"Travaso"_s);
        r.Progressivo = q.value(u"Progressivo"_s);
        r.Tipo = q.value(u"Tipo"_s);
        r.Titolo = q.value(u"Titolo"_s);
        r.Categoria = q.value(u"Categoria"_s);
        r.Capitolo = q.value(u"Capitolo"_s);
        r.Voce = q.value(u"Voce"_s);
        r.CodCdR = q.value(u"CodCdR"_s);
        r.CodUPB = q.value(u"CodUPB"_s);
        r.CliFor = q.toInt(u"CliFor"_s);
        r.DaRiscuotere = q.amount(u"DaRiscuotere"_s);
        // The key is worked out before push_back moves the row, so reading Travaso here is sound.
        out[r.Travaso.toString().trimmed()].push_back(std::move(r));
    }
    return out;
}

// The register payments already on a collection order of the year.
QSet<QString> giaContabilizzati(db::Connection& c, int anno) {
    QSet<QString> out;
    db::Query q = c.query(
        u"SELECT DISTINCT Travaso FROM ReversaliRighe WHERE Anno = ? AND Travaso LIKE 'Mav%'"_s, {anno});
    while (q.next()) out.insert(q.text(u"Travaso"_s).trimmed());
    return out;
}

}  // namespace

// Progressive 1234 gives "Mav1234". The prefix must agree with the LIKE 'Mav%' of
// giaContabilizzati, or posted payments would be offered again.
QString RiferimentoMAV(qint64 progressivo) {
    return u"Mav"_s + QString::number(progressivo);
}

int CalcolaRiscossioniAlbo(db::Connection& c, int anno, const std::vector<claAlbo::PagamentoMAV>& pagamenti) {
    // Made before the test for an empty list, so that a run without payments leaves an empty table
    // and not the rows of the run before.
    db::creaTabellaLavoro(c, u"TmpAccRiscMAV"_s);
    if (pagamenti.empty()) return 0;
    const Anagrafiche anagrafiche = leggiAnagrafiche(c);
    const QHash<QString, std::vector<RigaAccertamentoAlbo>> accertamenti = leggiAccertamenti(c, anno);
    const QSet<QString> contabilizzati = giaContabilizzati(c, anno);

    // The values go in by position, in the order of ColonneLetturaMAV(): both kinds of row below
    // must supply exactly its 24 columns, nulls included.
    db::BulkInsert ins(c, u"TmpAccRiscMAV"_s, ColonneLetturaMAV());
    qint64 id = 0;
    qint64 posizione = 0;
    for (const claAlbo::PagamentoMAV& p : pagamenti) {
        // Counts the matched payments too, so the negative Progressivo points at the payment's
        // place in the list: the third payment gets -3 even when it is the first without an
        // assessment.
        ++posizione;
        const PagatoreMAVAlbo pag = pagatoreMAVAlbo(anagrafiche, p);
        const Amount A = p.ip_incassatoEuro;
        const QString mav = p.ds_supporto_mav.left(50);
        const auto testa = [&] { ins.integer(++id).text(mav).integer(p.Progressivo); };
        // One row without assessment, with the note that says why.
        const auto senzaAccertamento = [&](const QString& motivo) {
            testa();
            ins.null().null().null().null().value(p.DataAccredito);  // Anno .. DataReg, DataVers
            ins.null().flag(false).null().integer(-posizione);
            for (int i = 0; i < 7; ++i) ins.null();
            ins.flag(false).amount(A).null().integer(pag.codice);
            ins.text(p.Denominazione + u" - "_s + p.Categoria + motivo + kCR + u"Importo="_s +
                     Globale::TestoEuro(A) + kCR + u"cd_matr="_s + p.cd_matr + kCR + u"Progressivo="_s +
                     QString::number(p.Progressivo) + kCR + u"CodMAV="_s + p.ds_supporto_mav + kCR +
                     pag.nota);
            ins.endRow();
        };
        // Tested before the search for the assessment, so a payment already posted gives its
        // single note row even when its assessment rows exist.
        if (contabilizzati.contains(RiferimentoMAV(p.Progressivo))) {
            senzaAccertamento(u" - Incasso già contabilizzato!"_s);
            continue;
        }
        if (p.link_dovuto == 0) {
            senzaAccertamento(u" - La quota pagata non ha un corrispondente 'link_dovuto'"_s);
            continue;
        }
        // Fee 57 is looked up as "Albo57", the trimmed Travaso under which leggiAccertamenti files
        // the rows.
        const auto trovate = accertamenti.constFind(u"Albo"_s + QString::number(p.link_dovuto));
        if (trovate == accertamenti.cend() || trovate->empty()) {
            senzaAccertamento(u" - Accertamento non trovato!"_s);
            continue;
        }
        Amount T, S;
        // The total needs a pass of its own because the shares below depend on it. It takes in the
        // rows of other subjects as well.
        for (const RigaAccertamentoAlbo& r : *trovate) T += r.DaRiscuotere;
        for (const RigaAccertamentoAlbo& r : *trovate) {
            QString nota;
            std::optional<Amount> quota;
            // The test on 0 keeps a payment without a payer from matching a row whose CliFor reads
            // as 0.
            if (r.CliFor != pag.codice || pag.codice == 0) {
                nota = u"L'anagrafica dell'accertamento non corrisponde a quella della riscossione!"_s + kCR;
            } else if (T.isZero()) {
                nota = u"L'accertamento risulta già incassato!"_s + kCR;
            } else if (T > A) {
                nota = u"L'importo da riscuotere è maggiore dell'importo incassato ("_s +
                       Globale::TestoEuro(A) + u')' + kCR;
                // With 100 collected against rows of 100 and 50, T is 150 and the shares are 66.67
                // and 33.33. S carries the running total from one row to the next, so it must live
                // outside the loop.
                quota = RipartizioneProporzionale(r.DaRiscuotere, A, T, S);
            } else if (T < A) {
                nota = u"L'importo da riscuotere è minore dell'importo incassato ("_s +
                       Globale::TestoEuro(A) + u')' + kCR;
            } else {
                quota = r.DaRiscuotere;
            }
            if (!pag.nota.isEmpty()) nota += pag.nota;
            testa();
            ins.value(r.Anno).value(r.NumReg).value(r.NumRegRes).value(r.DataReg).value(p.DataAccredito);
            ins.value(r.Descrizione).value(r.FlResiduo).value(r.Travaso).value(r.Progressivo);
            ins.value(r.Tipo).value(r.Titolo).value(r.Categoria).value(r.Capitolo).value(r.Voce);
            ins.value(r.CodCdR).value(r.CodUPB).flag(false).amount(A);
            // An unset share is written as null, which is not the same as a share of zero.
            if (quota)
                ins.amount(*quota);
            else
                ins.null();
            ins.integer(r.CliFor);
            if (nota.isEmpty())
                ins.null();
            else
                ins.text(nota);
            ins.endRow();
        }
    }
    ins.finish();
    return int(id);
}

void RegistraRiscossioniAlbo() {
    // Harmless to repeat: it sets a flag.
    Chiamate::RegistraTipo(
        {kAlboMavTravasato,
         u"Riscossione MAV contabilizzata su Albo"_s,
         true,
         [](db::Connection&, const Chiamate::Riga& r) {
             claAlbo registro;
             const QString fatto =
                 registro.AggiornaQuotaPagataTravasata(r.dati.value(u"travaso"_s).toString());
             // A non-empty answer from claAlbo counts as done and is kept as the outcome; an empty
             // one is a refusal, with the register's message or a general text when it left none.
             if (!fatto.isEmpty()) return Chiamate::Fatto(fatto);
             return Chiamate::Rifiutato(registro.MsgErr.isEmpty() ? u"Aggiornamento su Albo non riuscito"_s
                                                                  : registro.MsgErr);
         },
         {}});
    RegistraMarcaSorgente(9, [](db::Connection& c, const QVariantMap& r) -> qint64 {
        // Mode 10 fills the same work table with a null ProgQP; such a row has no register payment
        // to mark, so nothing is queued.
        if (r.value(u"ProgQP"_s).isNull()) return 0;
        return Chiamate::Accoda(
            c, kAlboMavTravasato,
            QJsonObject{{u"travaso"_s, RiferimentoMAV(r.value(u"ProgQP"_s).toLongLong())}},
            DocumentoChiamata{u"PN"_s, r.value(u"AnnoPN"_s).toInt(), 0, r.value(u"NumRegPN"_s).toInt()});
    });
}

}  // namespace Riscossioni
