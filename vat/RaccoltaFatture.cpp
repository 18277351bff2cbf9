// The gathering of the invoice-data communication: the journal heads of the
// period with a VAT register, their VAT rows summed per code, each line checked
// into TmpFatture. A document's reasons of exclusion are gathered over all its
// codes before its lines are written, so that every line of it carries them.

#include "body/claEnte.h"
#include "body/claTabIvaCod.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "vat/FineRiga.h"
#include "vat/claIva2017.h"

#include <QHash>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Somma {
    QString codice;
    Amount imponibile, imposta, impostaSP;
};

// The nature of a code, by its kind and the date the fiscal year was chosen.
QString natura(const claTabIvaCod& t, bool dopoNovembre2020) {
    if (t.Tipo == u"N"_s) return t.FlReverseCharge ? (dopoNovembre2020 ? u"N6.9"_s : u"N6"_s) : t.Natura;
    if (t.Tipo == u"E"_s) return t.Codice == u"N5"_s ? u"N5"_s : u"N4"_s;
    if (t.Tipo == u"X"_s) return u"N1"_s;
    if (t.Tipo == u"I"_s) return dopoNovembre2020 ? t.Natura : u"N3"_s;
    if (t.Tipo == u"S"_s) return dopoNovembre2020 ? t.Natura : u"N2"_s;
    return t.Natura;
}

// One head read with its party and register, by column.
struct RigaTestaFattura {
    const std::vector<QVariant>& v;
    const QVariant& value(int i) const { return v[std::size_t(i)]; }
    QString text(int i) const { return v[std::size_t(i)].toString(); }
    qint64 integer(int i) const { return db::Query::integerFrom(v[std::size_t(i)]); }
    Amount amount(int i) const { return db::Query::amountFrom(v[std::size_t(i)]); }
};

// A stop of the gathering: its message, shown once the work table's rows are settled.
struct Fine {
    QString testo;
};

}  // namespace

namespace Iva {

// The first and last month of the chosen period; a stop when no period is chosen.
static std::pair<int, int> mesiScelti(const SceltaFatture& s) {
    if (s.Trimestrale) {
        if (s.Opzione < 0 || s.Opzione > 3) throw Fine{u"Errore nella selezione del periodo!"_s};
        return {3 * s.Opzione + 1, 3 * s.Opzione + 3};
    }
    if (s.Opzione < 0 || s.Opzione > 1) throw Fine{u"Errore nella selezione del periodo!"_s};
    return s.Opzione == 0 ? std::pair{1, 6} : std::pair{7, 12};
}

namespace {

// The VAT rows of the period summed per head and code.
QHash<qint32, std::vector<Somma>> sommeIva(db::Connection& c, const QString& filtro,
                                           const QVariantList& binds) {
    QHash<qint32, std::vector<Somma>> somme;
    {
        db::Query q = c.query(
            u"SELECT I.NumReg, I.CodIVA, SUM(I.Imponibile), SUM(I.Imposta), SUM(I.Indetraibile), "
            u"SUM(I.ImpostaSP) FROM PrimaNotaIVA I INNER JOIN PrimaNotaTesta T ON T.Anno = I.Anno AND "
            u"T.NumReg = I.NumReg WHERE "_s +
                filtro + u" GROUP BY I.NumReg, I.CodIVA ORDER BY I.NumReg, I.CodIVA"_s,
            binds);
        while (q.next())
            somme[qint32(q.integer(0))].push_back(
                {q.text(1), q.amount(2), q.amount(3) + q.amount(4), q.amount(5)});
    }
    return somme;
}

// The VAT codes, each read once.
class CodiciIva {
  public:
    explicit CodiciIva(db::Connection& c) : c_(c) {}
    const std::optional<claTabIvaCod>& operator()(const QString& cod) {
        auto it = codici_.find(cod);
        if (it == codici_.end()) {
            claTabIvaCod t(&c_);
            std::optional<claTabIvaCod> v;
            const auto esito = t.Cerca(cod);
            if (esito == claTabIvaCod::EsitoCerca::Errore)
                throw InfrastructureError(u"Lettura del codice IVA "_s + cod + u" non riuscita"_s);
            if (esito == claTabIvaCod::EsitoCerca::Trovato) v = t;
            it = codici_.insert(cod, v);
        }
        return *it;
    }

  private:
    db::Connection& c_;
    QHash<QString, std::optional<claTabIvaCod>> codici_;
};

// 3. The heads of the period with their party and register, read whole first:
// the server kind keeps one result open per connection.
std::vector<std::vector<QVariant>> teste(db::Connection& c, const QString& filtro,
                                         const QVariantList& binds) {
    std::vector<std::vector<QVariant>> teste;
    {
        db::Query q = c.query(
            u"SELECT T.NumReg, T.DataProt, T.DataDoc, T.NumDoc, T.TotDoc, T.FlagCF, T.FlIvaSospesa, "
            u"T.FlSplitPayment, T.CodTipoDoc, T.TipProt, C.Codice, C.RagSoc, C.Cognome, C.Nome, "
            u"C.CodFisc, "
            u"C.PIVA, C.IdPaese, C.Indirizzo, C.Localita, C.Provincia, C.FlNoElencoCF, R.FlElencoCF "
            u"FROM (PrimaNotaTesta T LEFT JOIN CliFor C ON C.Codice = T.CliFor) LEFT JOIN TabIvaReg "
            u"R ON "
            u"R.Codice = T.RegIVA WHERE "_s +
                filtro + u" ORDER BY T.NumReg"_s,
            binds);
        while (q.next()) {
            std::vector<QVariant> r(std::size_t(q.columnCount()));
            q.values(r.data());
            teste.push_back(std::move(r));
        }
    }
    return teste;
}

// c. e. The reasons of exclusion of the whole document; nullopt when one of
// its VAT codes is missing (the error kept).
std::optional<QString> motiviEsclusione(const RigaTestaFattura& q, const std::vector<Somma>& righe,
                                        CodiciIva& cercaCodice, QStringList& errori, const QString& n) {
    QString motivi;
    if (q.integer(21) == 0)
        motivi += u"Registro IVA escluso dalla comunicazione dell'elenco fatture IVA"_s + kCrLf;
    if (q.integer(20) != 0)
        motivi += u"Anagrafica esclusa dalla comunicazione dell'elenco fatture IVA"_s + kCrLf;
    bool mancante = false, escluso = false;
    for (const Somma& r : righe) {
        const auto& t = cercaCodice(r.codice);
        if (!t) {
            mancante = true;
            break;
        }
        if (t->FlNoComIVA) escluso = true;
    }
    if (mancante) {
        errori << u"Attenzione, codice IVA mancante sul movimento di PrimaNota n. "_s + n;
        return std::nullopt;
    }
    if (escluso) motivi += u"Codice IVA escluso dalla comunicazione dell'elenco fatture IVA"_s + kCrLf;
    return motivi;
}

// One line of a document for the work table, from its head and its VAT code's
// sum. f.-j.
claIva2017::DocumentoFattura documento(const RigaTestaFattura& q, const Somma& r, const claTabIvaCod& cod,
                                       const QString& motivi, bool fe16, Dizionario& ue,
                                       QStringList& errori) {
    const qint32 numReg = qint32(q.integer(0));
    const QString n = QString::number(numReg);
    const QDate dataProt = q.value(1).toDate();
    const QDate dataDoc = q.value(2).toDate();
    const bool vendita = q.text(5) == u"C"_s;
    const QString paese = q.text(16).trimmed().toUpper();
    claIva2017::DocumentoFattura d;
    d.NumReg = numReg;
    d.DataReg = dataProt;
    d.CliFor = qint32(q.integer(10));
    d.Denominazione = q.text(11);
    d.Cognome = q.text(12);
    d.Nome = q.text(13);
    d.CodiceFiscale = q.text(14);
    d.PartitaIVA = q.text(15);
    d.IdPaese = q.text(16);
    d.Indirizzo = q.text(17);
    d.Comune = q.text(18);
    d.Provincia = q.text(19);
    d.NumDoc = q.text(3);
    d.TotDoc = q.amount(4);
    d.ImponibileImporto = r.imponibile;
    d.Imposta = r.imposta;
    // f.
    d.Aliquota = cod.Aliquota;
    d.Detraibile = Amount::fromUnits(100) - cod.Indetraibile;
    d.EsigibilitaIVA = q.integer(6) != 0 ? u"D"_s : u"I"_s;
    d.Natura = natura(cod, fe16);
    // g. h.
    if (vendita) {
        d.TipoOperazione = 1;
        d.TipoDocumento = 1;
        if (cod.Tipo == u"P"_s) {
            d.EsigibilitaIVA = u"S"_s;
            d.Imposta += r.impostaSP;
        }
    } else {
        d.TipoOperazione = 2;
        d.TipoDocumento = 1;
        if (!paese.isEmpty() && ue.Exists(paese)) {
            const QString tipoDoc = q.text(8).trimmed().toUpper();
            if (tipoDoc == u"IB"_s)
                d.TipoDocumento = 10;
            else if (tipoDoc == u"IS"_s)
                d.TipoDocumento = 11;
            else {
                const QString e =
                    u"Acquisto Intrastat: tipo fattura non definito sul movimento di PrimaNota n. "_s + n;
                if (!errori.contains(e)) errori << e;
            }
        }
        if (q.integer(7) != 0) d.EsigibilitaIVA = u"S"_s;
    }
    // i.
    if (q.text(9).trimmed() == u"N"_s) {
        d.TipoDocumento = 4;
        if (d.ImponibileImporto > Amount() && d.Imposta > Amount()) {
            d.ImponibileImporto = -d.ImponibileImporto;
            d.Imposta = -d.Imposta;
        }
    }
    // j.
    if (!dataDoc.isValid()) throw Fine{u"Data del documento non presente sulla registrazione "_s + n + u'!'};
    d.DataDoc = dataDoc;
    d.MotivoEsclusione = motivi;
    return d;
}

}  // namespace

bool RaccogliFatture(claIva2017& iva, const SceltaFatture& s, QStringList& errori) {
    Prompt& p = Seams::prompt();
    try {
        // 2. The period.
        const auto [primo, ultimo] = mesiScelti(s);
        const QDate dal(s.Anno, primo, 1);
        const QDate al = QDate(s.Anno, ultimo, 1).addMonths(1);

        // 3. The heads, with their party and register.
        db::Connection& c = Globale::ConnessioneEnte();
        const QString filtro =
            u"T.Anno = ? AND T.RegIVA IS NOT NULL AND T.RegIVA <> 0 AND T.DataProt >= ? AND T.DataProt < ?"_s;
        const QVariantList binds{s.Anno, dal, al};

        const QHash<qint32, std::vector<Somma>> somme = sommeIva(c, filtro, binds);

        // 4. The work table and the body.
        if (!iva.CreaTmpFatture()) return false;
        const claEnte& ente = Globale::Ente();
        iva.DenominazioneEnte = ente.RagSoc;
        iva.CodiceFiscaleEnte = ente.CodFisc;
        iva.PartitaIvaEnte = ente.Piva;

        const bool fe16 = Globale::Run().FlFE16;
        CodiciIva cercaCodice(c);
        Dizionario& ue = Condivisa::DizPaesiUE();
        if (ue.Count() == 0) Condivisa::CaricaTabelleFisse();

        {
            const std::vector<std::vector<QVariant>> lette = teste(c, filtro, binds);
            db::Transaction t(c);  // the lines of the work table, written together
            for (const std::vector<QVariant>& h : lette) {
                const RigaTestaFattura q{h};
                Seams::progress().keepAlive();
                const qint32 numReg = qint32(q.integer(0));
                const QString n = QString::number(numReg);
                const QDate dataProt = q.value(1).toDate();
                const QDate dataDoc = q.value(2).toDate();
                // a. b.
                if (q.value(10).isNull()) {
                    errori << u"Attenzione, anagrafica mancante sul movimento di PrimaNota n. "_s + n;
                    continue;
                }
                if (dataDoc.isValid() && dataProt.isValid() && dataDoc > dataProt) {
                    errori
                        << u"Attenzione, la data del protocollo è antecedente la data di registrazione sul movimento di PrimaNota n. "_s +
                               n;
                    continue;
                }
                // c. e. The reasons of exclusion of the whole document.
                const std::vector<Somma>& righe = somme[numReg];
                const std::optional<QString> motivi = motiviEsclusione(q, righe, cercaCodice, errori, n);
                if (!motivi) continue;

                for (const Somma& r : righe) {
                    const claIva2017::DocumentoFattura d =
                        documento(q, r, *cercaCodice(r.codice), *motivi, fe16, ue, errori);
                    // k.
                    iva.aggiungiDocumento(d, s.DatoAssente, s.EscludiAltriDatiIdentificativi);
                }
            }
            t.commit();
        }
        return true;
    } catch (const Fine& f) {
        p.error(f.testo);
        return false;
    } catch (const std::exception& e) {
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        p.error(u"Errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())));
        return false;
    }
}

bool GeneraComunicazioneFatture(claIva2017& iva, const SceltaFatture& s) {
    Prompt& p = Seams::prompt();
    QStringList errori;
    if (!RaccogliFatture(iva, s, errori)) return false;
    try {
        const int ultimo = mesiScelti(s).second;
        const claEnte& ente = Globale::Ente();

        // 6. The collected errors end the run.
        if (!errori.isEmpty()) {
            FinestraTesto::mostra(errori.join(kCrLf) + kCrLf);
            return false;
        }

        // 7. The control print.
        if (!s.Rettifica && p.yes(u"Vuoi effettuare la stampa di controllo?"_s)) {
            const bool anche = p.message(u"Vuoi stampare anche le fatture escluse dalla comunicazione?"_s,
                                         Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes;
            iva.StampaFatture(s.Anno, !anche);
        }

        // 8. The files.
        return iva.ComunicazioneFatture(s.Anno, ente.GestIVA, ultimo, s.Rettifica,
                                        s.EscludiAltriDatiIdentificativi);
    } catch (const Fine& f) {
        p.error(f.testo);
        return false;
    } catch (const std::exception& e) {
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        p.error(u"Errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())));
        return false;
    }
}

}  // namespace Iva
