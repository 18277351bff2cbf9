#include "commitments/RigaImpAcc.h"

#include "commitments/DocumentoImpAcc.h"

#include "commitments/ServiziCollegati.h"
#include "commitments/TestaImpAcc.h"
#include "common/db/Db.h"
#include "common/db/DopoTransazione.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kFineRiga = u"\r\n"_s;

// The two kinds of order: header table, row table, and the columns of a journal
// financial row that reference an order of that kind.
struct Ordini {
    QString testa, righe, annoPN, seriePN, numeroPN;
};
const Ordini kMandati{u"Mandati"_s, u"MandatiRighe"_s, u"AnnoM"_s, u"SerieM"_s, u"Mandato"_s};
const Ordini kReversali{u"Reversali"_s, u"ReversaliRighe"_s, u"AnnoR"_s, u"SerieR"_s, u"Reversale"_s};

}  // namespace

RigaImpAcc::RigaImpAcc(Lato lato, std::array<Amount*, 5> importi, std::array<Amount*, 3> residui,
                       Amount* ricevute, QDate* data)
    : lato_(DatiLato(lato)), importi_(importi), residui_(residui), ricevute_(ricevute), data_(data) {}

RigaImpAcc::~RigaImpAcc() = default;

void RigaImpAcc::Clear() {
    Anno = NumReg = Progressivo = CodCdR = CodUPB = 0;
    Titolo = Categoria = Capitolo = Voce = 0;
    PdGAnno = PdGNumReg = PdGProgressivo = 0;
    Tipo.clear();
    MsgErr.clear();
    FlChiuso = false;
    for (Amount* a : importi_) *a = Amount();
    for (Amount* a : residui_) *a = Amount();
    if (ricevute_) *ricevute_ = Amount();
    *data_ = QDate();
    azzera();
}

RigaImpAcc::EsitoCerca RigaImpAcc::Cerca(int iAnno, int lNumReg, int lProgressivo) {
    Clear();
    try {
        db::Query q =
            Globale::ConnessioneEnte().query(u"SELECT "_s + colonne() + u" FROM "_s + lato_.righe +
                                                 u" WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
                                             {iAnno, lNumReg, lProgressivo});
        if (!q.next()) return EsitoCerca::NonTrovato;
        carica(q);
        return EsitoCerca::Trovato;
    } catch (const std::exception& e) {
        Clear();
        Errori::Confine(e, lato_.righe + u".Cerca"_s);
        return EsitoCerca::Errore;
    }
}

RigaImpAcc::EsitoElabora RigaImpAcc::Elabora(int iAnno, int lNumReg, int lProgressivo, bool Aggiorna,
                                             const QDate& DataFin) {
    return elaboraProtetto(iAnno, lNumReg, lProgressivo, Aggiorna, DataFin, nullptr);
}

RigaImpAcc::EsitoElabora RigaImpAcc::ElaboraDaSomme(int iAnno, int lNumReg, int lProgressivo,
                                                    const Somme& somme) {
    return elaboraProtetto(iAnno, lNumReg, lProgressivo, true, {}, &somme);
}

RigaImpAcc::SommeRighe RigaImpAcc::SommeDocumento(int iAnno, int lNumReg) const {
    return leggiSomme(iAnno, lNumReg, std::nullopt, {});
}

RigaImpAcc::SommeRighe RigaImpAcc::leggiSomme(int iAnno, int lNumReg, std::optional<int> lProgressivo,
                                              const QDate& DataFin) const {
    const Dialect& d = Globale::ConnessioneEnte().dialect();
    const bool datata = DataFin.isValid();
    // The parts' own binds: the document, the row when one is named, the date when dated.
    QVariantList chiave{iAnno, lNumReg};
    if (lProgressivo) chiave << *lProgressivo;
    if (datata) chiave << DataFin;
    // The rows of the document (of the row) under the alias, dated up to the date,
    // after the part's own conditions.
    const auto filtro = [&](const QString& alias, const QString& anno, const QString& numero,
                            const QString& progressivo, const QString& data, const QString& condizioni = {}) {
        return u" WHERE "_s + condizioni + alias + u"."_s + anno + u" = ? AND "_s + alias + u"."_s + numero +
               u" = ?"_s +
               (lProgressivo ? u" AND "_s + alias + u"."_s + progressivo + u" = ?"_s : QString()) +
               (datata ? u" AND "_s + data + u" <= ?"_s : QString()) + u" GROUP BY "_s + alias + u"."_s +
               progressivo;
    };
    const auto parte = [&](int tipo, const QString& alias, const QString& da) {
        return u"SELECT %1 AS K, %2.%3 AS P, "_s.arg(tipo).arg(alias, lato_.progRif) +
               d.sumExact(alias + u".Importo"_s) + u" AS S, COUNT(*) AS N FROM "_s + da +
               filtro(alias, lato_.annoRif, lato_.numRif, lato_.progRif, u"O.DataReg"_s);
    };
    // The heads (entries, orders) are joined only for their date: rows are never
    // stored without their head, and a join the server plans with the heads'
    // statistics of before a long run walks every head the run has written.
    // 0: liquidated (registered) by the journal's financial rows.
    QStringList parti{parte(
        0, u"F"_s,
        datata ? u"PrimaNotaFin F INNER JOIN PrimaNotaTesta O ON F.Anno = O.Anno AND F.NumReg = O.NumReg"_s
               : u"PrimaNotaFin F"_s)};
    QVariantList binds = chiave;
    // 1 and 2: ordered and paid by payment orders; 3 and 4: by collection orders.
    // Paid (paid in): the rows of orders a journal financial row settles, once
    // for every such journal row.
    for (const Ordini* o : {&kMandati, &kReversali}) {
        const int tipo = o == &kMandati ? 1 : 3;
        const QString ordini =
            datata ? o->righe + u" R INNER JOIN "_s + o->testa +
                         u" O ON R.Anno = O.Anno AND R.Serie = O.Serie AND R.NumReg = O.NumReg"_s
                   : o->righe + u" R"_s;
        parti << parte(tipo, u"R"_s, ordini)
              << parte(tipo + 1, u"R"_s,
                       ordini + u" INNER JOIN PrimaNotaFin F ON F."_s + o->annoPN + u" = R.Anno AND F."_s +
                           o->seriePN + u" = R.Serie AND F."_s + o->numeroPN + u" = R.NumReg"_s);
        binds << chiave << chiave;
    }
    if (ricevute_) {
        // 5: collected by receipts of the row's year not yet posted in the journal.
        parti << u"SELECT 5 AS K, RicevuteRighe.ProgressivoA AS P, "_s +
                     d.sumExact(u"RicevuteRighe.Importo"_s) +
                     u" AS S, COUNT(*) AS N FROM RicevuteRighe INNER JOIN Ricevute ON RicevuteRighe.Anno = "
                     u"Ricevute.Anno AND RicevuteRighe.Tipo = Ricevute.Tipo AND RicevuteRighe.IvaReg = "
                     u"Ricevute.IvaReg AND RicevuteRighe.NumReg = Ricevute.NumReg"_s +
                     filtro(u"RicevuteRighe"_s, u"Anno"_s, u"NumRegA"_s, u"ProgressivoA"_s,
                            u"Ricevute.DataReg"_s,
                            u"Ricevute.Tipo = 'R' AND COALESCE(Ricevute.NumPN, 0) = 0 AND "_s);
        binds << chiave;
    }
    SommeRighe out;
    db::Query q = Globale::ConnessioneEnte().query(parti.join(u" UNION ALL "_s), binds);
    while (q.next()) {
        if (q.value(1).isNull()) continue;
        Somme& s = out[int(q.integer(1))];
        const Amount somma = q.amount(2);
        switch (q.integer(0)) {
            case 0:
                s.giornale += somma;
                break;
            case 1:  // ordered by payment and by collection orders
            case 3:
                s.ordinato += somma;
                break;
            case 2:
                s.saldato += somma;
                s.contaM = int(q.integer(3));
                break;
            case 4:
                s.saldato += somma;
                s.contaR = int(q.integer(3));
                break;
            default:
                s.ricevute += somma;
        }
    }
    return out;
}

RigaImpAcc::EsitoElabora RigaImpAcc::elaboraProtetto(int iAnno, int lNumReg, int lProgressivo, bool Aggiorna,
                                                     const QDate& DataFin, const Somme* somme) {
    MsgErr.clear();
    if (DataFin.isValid() && Aggiorna) {
        // Amounts computed as at a date are never stored.
        Seams::prompt().error(u"Attenzione: funzione elabora in aggiornamento con data fine non corretta!"_s);
        Aggiorna = false;
    }
    try {
        return elabora(iAnno, lNumReg, lProgressivo, Aggiorna, DataFin, somme);
    } catch (const std::exception& e) {
        // Commitment rows report the error in MsgErr, for the callers that collect
        // the messages of many rows; assessment rows show it, once the caller's
        // transaction (rolled back by the error) has ended.
        if (lato_.lato == Lato::Impegni) {
            MsgErr = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()) + kFineRiga;
        } else {
            Errori::Registra(e, lato_.righe + u".Elabora"_s);
            db::DopoTransazione(Globale::ConnessioneEnte(),
                                [testo = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what())] {
                                    Seams::prompt().error(testo);
                                });
        }
        return EsitoElabora::Errore;
    }
}

RigaImpAcc::EsitoElabora RigaImpAcc::elabora(int iAnno, int lNumReg, int lProgressivo, bool Aggiorna,
                                             const QDate& DataFin, const Somme* somme) {
    db::Connection& c = Globale::ConnessioneEnte();
    const bool datata = DataFin.isValid();
    // The row stays locked from its reading to its update.
    std::optional<db::Transaction> t;
    if (Aggiorna) t.emplace(c);

    QVariantList chiave{iAnno, lNumReg, lProgressivo};
    if (datata) chiave << DataFin;
    bool vincolato = false;
    {
        db::Query q = c.query(u"SELECT FlVincolato, "_s + colonne() + u" FROM "_s + lato_.righe +
                                  u" WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s +
                                  (datata ? u" AND "_s + lato_.dataRiga + u" <= ?"_s : QString()) +
                                  (Aggiorna ? c.dialect().forUpdate() : QString()),
                              chiave);
        if (!q.next()) {
            Clear();
            return EsitoElabora::NonTrovato;
        }
        carica(q);
        vincolato = q.integer(0) != 0;
    }
    const QString numero = lato_.nome + QString::number(lNumReg);
    if (Tipo == lato_.tipoSbagliato) MsgErr = numero + lato_.testoTipo + kFineRiga;

    Amount& secondo = *importi_[2];
    Amount& terzo = *importi_[3];
    Amount& quarto = *importi_[4];
    // The row's sums, read here when the caller did not read them for the document.
    Somme lette;
    if (!somme) {
        const SommeRighe righe = leggiSomme(iAnno, lNumReg, lProgressivo, DataFin);
        if (const auto it = righe.find(lProgressivo); it != righe.end()) lette = it->second;
        somme = &lette;
    }
    secondo = *importi_[1] + somme->giornale;
    terzo = somme->ordinato;
    quarto = somme->saldato;
    ContaM = somme->contaM;
    ContaR = somme->contaR;
    if (ricevute_) {
        *ricevute_ = somme->ricevute;
        terzo = terzo + *ricevute_;
    }

    const Amount& primo = *importi_[0];
    *residui_[0] = primo - secondo;
    *residui_[1] = secondo - terzo;
    *residui_[2] = terzo - quarto;
    if (!Aggiorna) return EsitoElabora::Elaborato;

    bool chiuso;
    const int r0 = residui_[0]->sign(), r1 = residui_[1]->sign();
    if (lato_.lato == Lato::Impegni) {
        chiuso = !terzo.isZero() && !secondo.isZero() &&
                 ((primo.sign() >= 0 && r1 <= 0 && r0 <= 0) || (primo.sign() < 0 && r1 >= 0 && r0 >= 0));
        // A bound row is always closed.
        chiuso = chiuso || vincolato;
    } else {
        chiuso = !terzo.isZero() && !secondo.isZero() && r1 == 0 && r0 == 0;
    }
    DocumentoImpAcc::ImpostaTotaliRiga(c, lato_.lato, iAnno, lNumReg, lProgressivo, secondo, terzo, quarto,
                                       chiuso);
    t->commit();

    // The amounts stay stored; the checks only report, the last failing one in MsgErr.
    EsitoElabora esito = EsitoElabora::Elaborato;
    auto controllo = [&](bool fallito, const QString& testo) {
        if (!fallito) return;
        esito = EsitoElabora::Incoerente;
        MsgErr = numero + testo + kFineRiga;
    };
    controllo(!secondo.isZero() && primo < secondo, lato_.controlli[0]);
    controllo(!terzo.isZero() &&
                  ((secondo.sign() >= 0 && secondo < terzo) || (secondo.sign() < 0 && terzo < secondo) ||
                   (secondo.sign() < 0 && terzo.sign() > 0)),
              lato_.controlli[1]);
    controllo(
        !quarto.isZero() && ((terzo.sign() >= 0 && terzo < quarto) || (terzo.sign() < 0 && quarto < terzo)),
        lato_.controlli[2]);
    return esito;
}

RigaImpAcc::EsitoOrdine RigaImpAcc::elaboraOrdine(bool reversale, int iAnno, int bSerie, int lNumReg) {
    struct RigaOrdine {
        int anno, numero, progressivo;
        Amount importo;
        QVariant annoPN, numRegPN;
        QDate dataOrdine;
    };
    try {
        const Ordini& o = reversale ? kReversali : kMandati;
        std::vector<RigaOrdine> righe;
        {
            db::Query q = Globale::ConnessioneEnte().query(
                u"SELECT R."_s + lato_.annoRif + u", R."_s + lato_.numRif + u", R."_s + lato_.progRif +
                    u", R.Importo, R.AnnoPN, R.NumRegPN, O.DataReg FROM "_s + o.righe + u" R INNER JOIN "_s +
                    o.testa +
                    u" O ON R.Anno = O.Anno AND R.Serie = O.Serie AND R.NumReg = O.NumReg WHERE R.Anno = ? "
                    u"AND "
                    "R.Serie = ? AND R.NumReg = ? AND R."_s +
                    lato_.numRif + u" > 0 ORDER BY R.Progressivo"_s,
                {iAnno, bSerie, lNumReg});
            while (q.next())
                righe.push_back({int(q.integer(0)), int(q.integer(1)), int(q.integer(2)), q.amount(3),
                                 q.value(4), q.value(5), q.date(u"DataReg"_s)});
        }
        // Every row is brought up to date, with its header and its settled amount,
        // even after a row whose checks fail: stopping there would leave the
        // later rows and the headers stale.
        QString messaggi;
        bool incoerenti = false;
        // A header is brought up to date after the last of its rows that follow
        // one another, from the rows as they then stand; before the rows after
        // it, only read (what follows a row reads the header's own data).
        for (size_t i = 0; i < righe.size(); ++i) {
            const RigaOrdine& r = righe[i];
            const std::tuple<int, int, int> chiave{r.anno, r.numero, r.progressivo};
            if (fatte_ && fatte_->count(chiave)) {
                // Already recomputed in this pass from the same stored rows.
            } else if (Elabora(r.anno, r.numero, r.progressivo, true) != EsitoElabora::Elaborato) {
                incoerenti = true;
                messaggi += MsgErr;
            } else if (fatte_) {
                fatte_->insert(chiave);
            }
            const bool altreDellaTesta =
                i + 1 < righe.size() && righe[i + 1].anno == r.anno && righe[i + 1].numero == r.numero;
            // Read once for the rows of a header that follow one another: what the
            // rows write leaves the header as it is.
            const bool lettaPrima = i > 0 && righe[i - 1].anno == r.anno && righe[i - 1].numero == r.numero;
            if (altreDellaTesta) {
                if (!lettaPrima) (void)testa().Cerca(r.anno, r.numero);
            } else
                (void)testa().elabora(r.anno, r.numero, true, nullptr, reversale);
            const int annoPN = int(db::Query::integerFrom(r.annoPN));
            const int numRegPN = int(db::Query::integerFrom(r.numRegPN));
            dopoTesta(r.anno, r.numero, r.progressivo, r.dataOrdine, r.importo, annoPN, numRegPN);
            if (!r.numRegPN.isNull()) {
                RigaFinCollegata link;
                if (lato_.lato == Lato::Impegni) {
                    link.AnnoI = r.anno;
                    link.Impegno = r.numero;
                    link.ProgressivoI = r.progressivo;
                } else {
                    link.AnnoA = r.anno;
                    link.Accertamento = r.numero;
                    link.ProgressivoA = r.progressivo;
                }
                link.AnnoPN = annoPN;
                link.NumRegPN = numRegPN;
                Collegati::AggiornaSaldato(link);
            }
        }
        MsgErr = messaggi;
        return incoerenti ? EsitoOrdine::RigheIncoerenti : EsitoOrdine::Elaborato;
    } catch (const std::exception& e) {
        Errori::Registra(e, lato_.righe + (reversale ? u".ElaboraReversale"_s : u".ElaboraMandato"_s));
        return EsitoOrdine::Errore;
    }
}

void RigaImpAcc::elaboraPdG(int anno, int numReg, int progressivo, int annoTwin, int numTwin, int progTwin) {
    try {
        DocumentoImpAcc::ImpostaGemello(Globale::ConnessioneEnte(), lato_.lato, anno, numReg, progressivo,
                                        annoTwin, numTwin, progTwin);
    } catch (const std::exception& e) {
        Errori::Registra(e, lato_.righe + u".ElaboraPdG"_s);
    }
}
