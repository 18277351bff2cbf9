#include "vat/claElencoIvaDL78.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/Dates.h"
#include "vat/ElenchiIva.h"
#include "vat/FineRiga.h"
#include "vat/TracciatoFisso.h"

#include <QCoreApplication>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kSottoLimite = u"Importi inferiori al limite richiesto"_s;

// An amount field: truncated toward zero to whole euros, nine digits.
qint64 euro(const Amount& a) {
    return a.raw() / Amount::Scale;
}
QByteArray campoImporto(const Amount& a) {
    return Tracciato::Zeri(euro(a), 9).left(9);
}
QByteArray data8(const QDate& d) {
    return d.isValid() ? d.toString(u"ddMMyyyy"_s).toLatin1() : QByteArray();
}

// The registry data of a non-resident party.
struct AnagraficaDL78 {
    QString RagSoc;
    bool FlPersonaFisica = false;
    QString Cognome, Nome;
    QDate DataNascita;
    QString ComuneNascita, ProvinciaNascita, CodStatoNascita, Localita, CodStato, Indirizzo;
};

}  // namespace

claElencoIvaDL78::claElencoIvaDL78() : anno_(Globale::Run().AnnoCorrente) {
    creata_ = creaTabella();
}

bool claElencoIvaDL78::creaTabella() {
    try {
        db::creaTabellaLavoro(Globale::ConnessioneEnte(), u"TmpECF"_s);
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

bool claElencoIvaDL78::Azzera() {
    righe_.clear();
    indice_.clear();
    controlli_.clear();
    MsgErr.clear();
    errore_ = false;
    return creata_ = creaTabella();
}

bool claElencoIvaDL78::AddOperazione(const QString& TipoRecord, qint32 NumReg, qint32 CliFor,
                                     const QString& CodiceFiscale, const QString& PartitaIVA,
                                     const QDate& DataOperazione, const QString& NumDoc,
                                     const Amount& TotaleImporto, const Amount& TotaleImposta, int Tipologia,
                                     const QString& MotivoEsclusione, const Amount& TotaleContratto,
                                     qint32 NumNV, const std::optional<QDate>& DataFat, qint32 NumFat,
                                     const Amount& ImportoFat, const Amount& ImpostaFat,
                                     const QString& CreditoDebito) {
    // A credit note on an invoice of an earlier year is always an operation of its own.
    Operazione* r = nullptr;
    if (NumNV <= 0) {
        Chiave k{TipoRecord, NumReg, CliFor, DataOperazione.isValid() ? DataOperazione.toJulianDay() : 0,
                 Tipologia};
        // One look-up: a new key takes the next row.
        qsizetype& p = indice_[k];
        if (p > 0)
            r = &righe_[p - 1];
        else
            p = righe_.size() + 1;
    }
    if (!r) {
        righe_.append(Operazione{});
        r = &righe_.last();
    }
    r->TipoRecord = TipoRecord;
    r->NumReg = NumReg;
    r->NumDoc = (TotaleContratto == Amount() || Tipologia == 1) ? NumDoc : QString();
    r->CliFor = CliFor;
    r->CodiceFiscale = CodiceFiscale.toUpper();
    r->PartitaIVA = PartitaIVA;

    // A party's identifiers come with each of its entries: their checks are made
    // once per pair of texts.
    auto controllo = controlli_.constFind({r->CodiceFiscale, PartitaIVA});
    if (controllo == controlli_.constEnd()) {
        Controllo k;
        const QString piva = PartitaIVA.trimmed();
        if (piva.isEmpty()) {
            k.nota += u"Partita IVA mancante"_s + kCrLf;
        } else if (!Globale::ControllaPartitaIva(piva, u"IT"_s)) {
            k.nota += u"Partita IVA ERRATA"_s + kCrLf;
            k.errPIVA = true;
        }
        const QString cf = r->CodiceFiscale.trimmed();
        if (cf.isEmpty()) {
            k.nota += u"Codice Fiscale mancante"_s + kCrLf;
            k.errCF = k.errPIVA;
        } else if (!Globale::ControllaCodiceFiscale(cf)) {
            k.nota += u"Codice Fiscale ERRATO"_s + kCrLf;
            k.errCF = k.errPIVA;
        }
        k.nota = k.nota.left(200);
        controllo = controlli_.insert({r->CodiceFiscale, PartitaIVA}, k);
    }
    r->FlErrPIVA = controllo->errPIVA;
    r->FlErrCF = controllo->errCF;
    r->MotivoEsclusione = MotivoEsclusione;
    r->Nota = controllo->nota;
    r->DataOperazione = DataOperazione;
    r->Tipologia = Tipologia == 1 ? u"1"_s : u"2"_s;
    r->TotaleImporto += TotaleImporto;
    r->TotaleImposta += TotaleImposta;
    r->Totale = r->TotaleImporto + r->TotaleImposta;
    r->TotaleContratto = TotaleContratto;
    if (NumNV <= 0) {
        r->NumNV = 0;
        r->ImportoFat = r->ImpostaFat = Amount();
    } else {
        r->NumNV = NumNV;
        r->DataFat = DataFat.value_or(QDate());
        r->NumFat = NumFat;
        r->ImportoFat = ImportoFat;
        r->ImpostaFat = ImpostaFat;
        r->CreditoDebito = CreditoDebito;
    }
    return true;
}

bool claElencoIvaDL78::AggOperazioni() {
    const Amount tremila = Amount::fromUnits(3000), venticinquemila = Amount::fromUnits(25000);
    int n = 0;
    for (Operazione& r : righe_) {
        bool sotto;
        if (anno_ == 2010) {
            sotto = r.TotaleImporto < venticinquemila && r.TotaleContratto < venticinquemila &&
                    r.ImportoFat < venticinquemila;
        } else {
            const Amount limite = r.DataFat.isValid() && r.DataFat.year() == 2010 ? venticinquemila : tremila;
            sotto = r.TotaleImporto < tremila && r.TotaleContratto < tremila && r.ImportoFat < limite;
        }
        if (sotto) r.MotivoEsclusione = kSottoLimite + kCrLf + r.MotivoEsclusione;
        if ((r.FlErrCF || r.FlErrPIVA) && r.MotivoEsclusione.isEmpty()) errore_ = true;
        r.FlEscluso = !r.MotivoEsclusione.isEmpty();
        if (++n % 1024 == 0) QCoreApplication::processEvents();
    }
    try {
        scriviTabella();
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

void claElencoIvaDL78::scriviTabella() {
    db::Connection& c = Globale::ConnessioneEnte();
    // The key goes on after the rows (on the server, one build of its index).
    db::creaTabellaLavoroDaRiempire(c, u"TmpECF"_s);
    db::Transaction t(c);
    // The values go in typed, column by column, as the bulk writer takes them.
    db::BulkInsert w(
        c, u"TmpECF"_s,
        {u"Progressivo"_s,      u"TipoRecord"_s, u"NumReg"_s,          u"NumDoc"_s,       u"CliFor"_s,
         u"CodiceFiscale"_s,    u"PartitaIVA"_s, u"FlErrCF"_s,         u"FlErrPIVA"_s,    u"FlEscluso"_s,
         u"MotivoEsclusione"_s, u"Nota"_s,       u"DataOperazione"_s,  u"Tipologia"_s,    u"TotaleImporto"_s,
         u"TotaleImposta"_s,    u"Totale"_s,     u"TotaleContratto"_s, u"NumNV"_s,        u"DataFat"_s,
         u"NumFat"_s,           u"ImportoFat"_s, u"ImpostaFat"_s,      u"CreditoDebito"_s});
    qint32 progressivo = 0;
    // A text cut to its column's width, copied only when it is longer.
    auto testo = [&w](const QString& t, qsizetype larghezza) -> db::BulkInsert& {
        return t.size() > larghezza ? w.text(t.left(larghezza)) : w.text(t);
    };
    auto data = [&w](const QDate& d) -> db::BulkInsert& {
        return d.isValid() ? w.text(Date::toStored(d)) : w.null();
    };
    for (const Operazione& r : righe_) {
        w.integer(++progressivo).text(r.TipoRecord).integer(r.NumReg);
        testo(r.NumDoc, 20).integer(r.CliFor);
        testo(r.CodiceFiscale, 16);
        testo(r.PartitaIVA, 28)
            .flag(r.FlErrCF)
            .flag(r.FlErrPIVA)
            .flag(r.FlEscluso)
            .text(r.MotivoEsclusione)
            .text(r.Nota);
        data(r.DataOperazione)
            .text(r.Tipologia)
            .amount(r.TotaleImporto)
            .amount(r.TotaleImposta)
            .amount(r.Totale)
            .amount(r.TotaleContratto)
            .integer(r.NumNV);
        data(r.DataFat).integer(r.NumFat).amount(r.ImportoFat).amount(r.ImpostaFat).text(r.CreditoDebito);
        w.endRow();
    }
    w.finish();
    db::aggiungiChiaveLavoro(c, u"TmpECF"_s);
    t.commit();
}

namespace {

using Operazione = claElencoIvaDL78::Operazione;

// The registry data of the non-resident parties, read before anything is
// written: a party that is not found leaves no file (nullopt, told).
std::optional<QHash<qint32, AnagraficaDL78>> anagraficheNonResidenti(
    const QVector<const Operazione*>& incluse, const std::function<void(const QString&)>& msg) {
    QHash<qint32, AnagraficaDL78> anagrafiche;
    db::Connection& c = Globale::ConnessioneEnte();
    for (const Operazione* r : incluse) {
        if (r->TipoRecord != u"3"_s && r->TipoRecord != u"5"_s) continue;
        if (anagrafiche.contains(r->CliFor)) continue;
        db::Query q = c.query(
            u"SELECT RagSoc, FlPersonaFisica, Cognome, Nome, DataNascita, ComuneNascita, "
            u"ProvinciaNascita, "
            u"CodStatoNascita, Localita, CodStato, Indirizzo FROM CliFor WHERE Codice = ?"_s,
            {r->CliFor});
        if (!q.next()) {
            msg(u"Anagrafica non trovata! ("_s + QString::number(r->CliFor) + u')');
            return std::nullopt;
        }
        AnagraficaDL78 a;
        a.RagSoc = q.text(u"RagSoc"_s);
        a.FlPersonaFisica = q.flag(u"FlPersonaFisica"_s);
        a.Cognome = q.text(u"Cognome"_s);
        a.Nome = q.text(u"Nome"_s);
        a.DataNascita = q.date(u"DataNascita"_s);
        a.ComuneNascita = q.text(u"ComuneNascita"_s);
        a.ProvinciaNascita = q.text(u"ProvinciaNascita"_s);
        a.CodStatoNascita = q.text(u"CodStatoNascita"_s);
        a.Localita = q.text(u"Localita"_s);
        a.CodStato = q.text(u"CodStato"_s);
        a.Indirizzo = q.text(u"Indirizzo"_s);
        anagrafiche.insert(r->CliFor, a);
    }
    return anagrafiche;
}

// The heading record, whose copy closes the file too.
Tracciato::Record recordTesta(const claEnte& ente, int anno_, const QString& CodiceFiscaleIntermediario,
                              qint32 NumCAF, const QString& TipoImpegno, const QString& DataImpegno) {
    Tracciato::Record testa('0');
    testa.ascii(1, 8, "0ART2147");
    testa.ascii(9, 1, "0");
    testa.testo(33, 16, ente.CodFisc.trimmed().toUpper());
    testa.testo(49, 11, ente.Piva);
    testa.testo(60, 60, ente.RagSoc.toUpper());
    testa.testo(120, 40, ente.Localita.toUpper());
    testa.testo(160, 2, ente.Provincia.toUpper());
    testa.ascii(207, 8, "00000000");
    testa.ascii(257, 4, Tracciato::Zeri(anno_, 4));
    testa.ascii(261, 1, "0");
    testa.ascii(262, 4, "0001");
    testa.ascii(266, 4, "0001");
    testa.testo(270, 16, CodiceFiscaleIntermediario);
    if (!CodiceFiscaleIntermediario.isEmpty()) {
        testa.ascii(286, 5, Tracciato::Zeri(std::max(NumCAF, 0), 5).right(5));
        testa.testo(291, 1, TipoImpegno);
        testa.testo(292, 8, DataImpegno);
    } else {
        testa.ascii(286, 5, "00000");
        testa.ascii(291, 1, "0");
        testa.ascii(292, 8, "00000000");
    }
    return testa;
}

QByteArray indicatore(const Operazione* r) {
    return QByteArray(r->TotaleContratto > Amount() ? "2" : "1");
}

// The invoice of an operation: its date and number, or the year's last day.
void fattura(Tracciato::Record& rec, int pos, const Operazione* r) {
    if (r->NumFat > 0) {
        rec.ascii(pos, 8, data8(r->DataFat));
        rec.ascii(pos + 8, 15, QByteArray::number(r->NumFat));
    } else {
        rec.ascii(pos, 8,
                  "3112" + (r->DataFat.isValid() ? QByteArray::number(r->DataFat.year()) : QByteArray()));
    }
}

// A non-resident party's data on its record (a person or a body); what its
// registry lacks is said in MsgErr.
void nonResidente(Tracciato::Record& rec, const AnagraficaDL78& a, QString& MsgErr) {
    const QString fine = a.RagSoc + u']' + kCrLf;
    auto manca = [&](const QString& valore, const char16_t* testo) {
        if (valore.trimmed().isEmpty()) MsgErr += QString::fromUtf16(testo) + fine;
    };
    if (a.FlPersonaFisica) {
        rec.testo(2, 24, a.Cognome.toUpper());
        rec.testo(26, 20, a.Nome.toUpper());
        rec.ascii(46, 8, data8(a.DataNascita));
        rec.testo(54, 40, a.ComuneNascita.toUpper());
        rec.testo(94, 2, a.ProvinciaNascita.toUpper());
        rec.testo(96, 3, a.CodStatoNascita.toUpper());
        manca(a.Cognome, u"Cognome non inserito sull'anagrafica NON RESIDENTE [");
        manca(a.Nome, u"Nome non inserito sull'anagrafica NON RESIDENTE [");
        if (!a.DataNascita.isValid())
            MsgErr += u"Data nascita non inserita sull'anagrafica NON RESIDENTE ["_s + fine;
        manca(a.ComuneNascita, u"Comune di nascita non inserito sull'anagrafica NON RESIDENTE [");
        manca(a.ProvinciaNascita, u"Provincia di nascita non inserito sull'anagrafica NON RESIDENTE [");
        manca(a.CodStatoNascita,
              u"Codice stato estero di nascita non inserito sull'anagrafica NON RESIDENTE [");
    } else {
        rec.testo(99, 60, a.RagSoc.toUpper());
        rec.testo(159, 40, a.Localita.toUpper());
        rec.testo(199, 3, a.CodStato.toUpper());
        rec.testo(202, 40, a.Indirizzo.toUpper());
        manca(a.Localita, u"Città estera della sede legale non inserito sull'anagrafica NON RESIDENTE [");
        manca(a.Indirizzo,
              u"Indirizzo estero della sede legale non inserito sull'anagrafica NON "
              u"RESIDENTE [");
        manca(a.CodStato, u"Codice stato estero non inserito sull'anagrafica NON RESIDENTE [");
    }
}

// An operation's record, of its kind.
Tracciato::Record recordOperazione(const Operazione* r, const QHash<qint32, AnagraficaDL78>& anagrafiche,
                                   QString& MsgErr) {
    const char tipo = r->TipoRecord.isEmpty() ? ' ' : char(r->TipoRecord.at(0).toLatin1());
    Tracciato::Record rec(tipo);
    switch (tipo) {
        case '1':
            rec.testo(2, 16, r->CodiceFiscale.toUpper());
            rec.ascii(18, 8, data8(r->DataOperazione));
            rec.ascii(26, 1, indicatore(r));
            rec.ascii(27, 9, campoImporto(r->TotaleImporto + r->TotaleImposta));
            break;
        case '2':
            rec.testo(2, 11, r->PartitaIVA.toUpper());
            rec.ascii(13, 8, data8(r->DataOperazione));
            rec.testo(21, 15, r->NumDoc);
            rec.ascii(36, 1, indicatore(r));
            rec.ascii(37, 9, campoImporto(r->TotaleImporto));
            rec.ascii(46, 9, campoImporto(r->TotaleImposta));
            rec.testo(55, 1, r->Tipologia);
            break;
        case '4':
            rec.testo(2, 11, r->PartitaIVA.toUpper());
            rec.testo(13, 16, r->CodiceFiscale.toUpper());
            rec.ascii(29, 8, data8(r->DataOperazione));
            rec.testo(37, 15, r->NumDoc);
            rec.ascii(52, 9, campoImporto(r->TotaleImporto));
            rec.ascii(61, 9, campoImporto(r->TotaleImposta));
            fattura(rec, 70, r);
            rec.testo(93, 1, r->CreditoDebito);
            rec.testo(94, 1, r->CreditoDebito);
            break;
        case '3':
        case '5': {
            nonResidente(rec, anagrafiche[r->CliFor], MsgErr);
            rec.ascii(242, 8, data8(r->DataOperazione));
            rec.testo(250, 15, r->NumDoc);
            if (tipo == '3') {
                rec.ascii(265, 1, indicatore(r));
                rec.ascii(266, 9, campoImporto(r->TotaleImporto));
                rec.ascii(275, 9, campoImporto(r->TotaleImposta));
                rec.testo(284, 1, r->Tipologia);
            } else {
                rec.ascii(265, 9, campoImporto(r->TotaleImporto));
                rec.ascii(274, 9, campoImporto(r->TotaleImposta));
                fattura(rec, 283, r);
                rec.testo(306, 1, r->CreditoDebito);
                rec.testo(307, 1, r->CreditoDebito);
            }
            break;
        }
        default:
            break;
    }
    return rec;
}

}  // namespace

bool claElencoIvaDL78::Elabora(const QString& FilePath, const QString& CodiceFiscaleIntermediario,
                               qint32 NumCAF, const QString& TipoImpegno, const QString& DataImpegno) {
    MsgErr.clear();
    auto msg = [this](const QString& m) { MsgErr += m + kCrLf; };
    if (errore_) {
        msg(u"Sono stati trovati errori sulla Partita IVA e/o Codice Fiscale dei Clienti/Fornitori"_s);
        msg(u"Stampare l'elenco e correggere gli errori per procedere"_s);
    }
    MsgErr += Iva::ErroriEnte();
    const claEnte& ente = Globale::Ente();

    QVector<const Operazione*> incluse;
    for (const Operazione& r : righe_)
        if (!r.FlEscluso) incluse.append(&r);
    if (incluse.isEmpty()) msg(u"Informazioni inesistenti"_s);
    std::stable_sort(incluse.begin(), incluse.end(), [](const Operazione* a, const Operazione* b) {
        if (a->TipoRecord != b->TipoRecord) return a->TipoRecord < b->TipoRecord;
        if (a->DataOperazione != b->DataOperazione) return a->DataOperazione < b->DataOperazione;
        return a->CliFor < b->CliFor;
    });
    // The amount fields have no sign: an operation that would reach the file with
    // a negative amount is named and no file is written.
    for (const Operazione* r : incluse) {
        const bool negativo = r->TipoRecord == u"1"_s
                                  ? euro(r->TotaleImporto + r->TotaleImposta) < 0
                                  : euro(r->TotaleImporto) < 0 || euro(r->TotaleImposta) < 0;
        if (negativo) msg(u"Importo negativo non ammesso - PrimaNota n. "_s + QString::number(r->NumReg));
    }
    if (!MsgErr.isEmpty()) return false;

    try {
        const std::optional<QHash<qint32, AnagraficaDL78>> anagrafiche =
            anagraficheNonResidenti(incluse, msg);
        if (!anagrafiche) return false;

        Tracciato::File file;
        file.Apri(FilePath);
        const Tracciato::Record testa =
            recordTesta(ente, anno_, CodiceFiscaleIntermediario, NumCAF, TipoImpegno, DataImpegno);
        file.Scrivi(testa);
        for (const Operazione* r : incluse) {
            file.Scrivi(recordOperazione(r, *anagrafiche, MsgErr));
        }
        Tracciato::Record coda = testa;
        coda.ascii(1, 8, "9ART2147");
        file.Scrivi(coda);
        file.Chiudi();
        return MsgErr.isEmpty();
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}
