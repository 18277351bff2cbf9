// The electronic invoice of a document of the invoices window: its making from
// the document (sender, recipient, body, payments, references, lines, VAT
// summary), the send progressive, the sending to the exchange system through the
// e-invoicing service, the outcome requests and the copy of the recipient's fiscal
// data from the file back into the document. These routines need no window: the
// window's commands call them and then refresh what they show.

#include "body/claEnte.h"
#include "body/claTabIvaCod.h"
#include "body/claTabPag.h"
#include "body/claTabPrestazione.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/Dates.h"
#include "common/values/NumeroFattura.h"
#include "common/values/TestoEtichettato.h"
#include "einvoice/claFPA.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices_window/ChiamateInvioSdI.h"
#include "invoices_window/frmFatture.h"
#include "parties/claCliFor.h"
#include "shell/Inizializza.h"
#include "shell/claAbilitazioni.h"

#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString kNonDisponibile = u"Fattura elettronica: funzione non disponibile in questa versione."_s;
const QString kNessunaFattura = u"Non esiste nessuna fattura con i parametri forniti!"_s;

// The e-invoicing services; null after saying so when this build has none.
ServiziFatturaElettronica* servizi() {
    ServiziFatturaElettronica* s = Servizi::di<ServiziFatturaElettronica>();
    if (!s) Seams::prompt().warning(kNonDisponibile);
    return s;
}

QString numeroStampato(int anno, int numReg, int ivaReg) {
    return Globale::NumeroFattura(Globale::ConnessioneEnte(), anno, numReg, ivaReg,
                                  Globale::Abilitazioni().NumerazioneFatture());
}

// Credit notes hold negative amounts; the electronic invoice carries them positive.
Amount conSegno(const Amount& a, bool nota) {
    return nota ? -a : a;
}

// The value of a tagged field, empty when the tag is absent.
QString tag(const QString& testo, const char* nome) {
    QString v;
    if (!Condivisa::LeggiTag(testo, QString::fromLatin1(nome), v)) return {};
    return v.trimmed();
}

std::optional<QDate> comeData(const QString& testo) {
    return testo.trimmed().isEmpty() ? std::nullopt : Date::parse(testo.trimmed());
}

// The payment mode of an instalment's effect type.
QString modalitaPagamento(int tipEff) {
    switch (tipEff) {
        case 0:
        case 3:
            return u"MP05"_s;
        case 1:
            return u"MP12"_s;
        case 2:
            return u"MP13"_s;
        default:
            break;
    }
    const auto& m = Globale::ModalitaPagamento();
    if (tipEff >= 0 && tipEff < m.size() && !m[tipEff].Codice.isEmpty()) return m[tipEff].Codice;
    if (tipEff >= 4 && tipEff <= 26) return u"MP"_s + QString::number(tipEff - 3).rightJustified(2, u'0');
    return {};
}

// A text cut to the declared width of its column of Ricevute.
QString taglia(const char* colonna, const QString& testo) {
    return Chiamate::TagliaColonnaRicevute(colonna, testo);
}

bool inviato(const claRicevute& d) {
    return !d.IdInvioSdI.trimmed().isEmpty();
}

QString riferimento(const claRicevute& d) {
    return u" (Rif. "_s + d.Tipo + u'/' + QString::number(d.NumReg) + u'/' + QString::number(d.IvaReg) + u')';
}

ContoServizioFPA conto() {
    const claEnte& e = Globale::Ente();
    return {e.FpaWsCliente, e.FpaWsPwdS};
}

// A VAT code, read once per run of a routine.
class CodiciIva {
  public:
    const claTabIvaCod* trova(const QString& codice) {
        auto it = codici_.find(codice);
        if (it == codici_.end()) {
            claTabIvaCod c;
            const claTabIvaCod::EsitoCerca e = c.Cerca(codice);
            if (e == claTabIvaCod::EsitoCerca::Errore)
                throw InfrastructureError(u"Lettura del codice IVA "_s + codice + u" non riuscita"_s);
            it = codici_.insert(codice,
                                e == claTabIvaCod::EsitoCerca::Trovato ? std::optional(c) : std::nullopt);
        }
        return it->has_value() ? &**it : nullptr;
    }

  private:
    QHash<QString, std::optional<claTabIvaCod>> codici_;
};

enum class Reazione { Invio, Aggiornamento };

}  // namespace

QString frmFatture::PercorsoFatturaPA(int progressivo) {
    ServiziFatturaElettronica* s = Servizi::di<ServiziFatturaElettronica>();
    if (!s || progressivo <= 0) return {};
    claFPA f;
    f.Anno = Globale::Run().AnnoCorrente;
    f.ProgressivoInvio = progressivo;
    const QString cartella = s->PathAttive(f);
    const QString invio = s->GetInvio(f);
    if (cartella.isEmpty() || invio.isEmpty()) return {};
    return cartella + u"IT"_s + Globale::Ente().CodFisc + u'_' + invio + u".xml"_s;
}

namespace {

// A party's province as the file's seat takes it: two letters in capitals; any
// other text (a town's name, a foreign mark) is left out rather than making the
// file fail its schema.
QString provinciaSede(const QString& provincia) {
    const QString p = provincia.trimmed().toUpper();
    const bool sigla =
        p.size() == 2 && p.at(0) >= u'A' && p.at(0) <= u'Z' && p.at(1) >= u'A' && p.at(1) <= u'Z';
    return sigla ? p : QString();
}

// The sender: the body's data, with its register data under the general ledger
// and its office code otherwise.
void ImpostaMittente(claFPA& fpa, const RunState& run, const claEnte& ente) {
    fpa.Mittente_Denominazione = ente.RagSoc;
    fpa.Mittente_Indirizzo = ente.Indirizzo;
    fpa.Mittente_Comune = ente.Localita;
    fpa.Mittente_CAP = ente.Cap;
    fpa.Mittente_Provincia = provinciaSede(ente.Provincia);
    fpa.Mittente_CodiceFiscale = ente.CodFisc;
    fpa.Mittente_PartitaIVA = ente.Piva;
    fpa.Mittente_RegimeFiscale = ente.RegimeFiscaleFPA;
    fpa.Mittente_Telefono = ente.Telefono;
    fpa.Mittente_Fax = ente.Fax;
    fpa.Mittente_Email = ente.email;
    if (run.FlCoGe) {
        fpa.Mittente_UfficioREA = ente.UfficioFPA;
        fpa.Mittente_NumeroREA = ente.NumeroReaFPA;
        fpa.Mittente_CapitaleSociale = ente.CapitaleFPA;
        fpa.Mittente_SocioUnico = ente.SocioUnico;
        fpa.Mittente_Liquidazione = false;
    } else {
        fpa.Mittente_CodiceUfficio = ente.CodiceUfficioFPA;
    }
}

// The head of the document, read into d; in the in-house billing an invoice
// whose IBAN differs from the body's or that has no payment goes on only when
// the user says so. False when it is not read or the user stops.
bool LeggiTestata(claRicevute& d, const QString& Tipo, int IvaReg, int NumReg, const QString& numero,
                  const claEnte& ente) {
    Prompt& p = Seams::prompt();
    if (d.Cerca(Tipo, IvaReg, NumReg)) {
        p.error(u"Errore nella lettura del documento "_s + numero);
        return false;
    }
    if (ente.FlGestFendri && d.Tipo == u"F"_s) {
        if (d.IBAN != ente.IBAN &&
            p.message(u"Attenzione, l'IBAN "_s + d.IBAN + u" del Mittente su Fattura "_s + numero +
                          u" è diverso da quello dell'Anagrafica Ente! Continuo?"_s,
                      Buttons::YesNo, Icon::Question, {}, Answer::Yes) == Answer::No)
            return false;
        if (d.CodPag.trimmed().isEmpty() &&
            p.message(u"Attenzione, Pagamento mancante su Fattura "_s + numero + u"! Continuo?"_s,
                      Buttons::YesNo, Icon::Question, {}, Answer::Yes) == Answer::No)
            return false;
    }
    return true;
}

// The recipient, from the document's party; false after saying why it cannot be.
bool ImpostaDestinatario(claFPA& fpa, const claRicevute& d, const QString& numero, const RunState& run) {
    Prompt& p = Seams::prompt();
    claCliFor cf;
    if (cf.Cerca(d.CliFor) != claCliFor::EsitoCerca::Trovato) {
        p.error(u"Anagrafica non trovata! ("_s + QString::number(d.CliFor) + u") su Fattura "_s + numero);
        return false;
    }
    const bool estero = cf.Provincia == u"EE"_s;
    fpa.Destinatario_Denominazione = cf.RagSoc;
    fpa.Destinatario_Indirizzo = cf.Indirizzo;
    fpa.Destinatario_Comune = cf.Localita;
    fpa.Destinatario_CAP = cf.Cap;
    if (!Globale::ControllaCodiceFiscale(cf.CodFisc)) {
        if (!estero) {
            p.error(u"Attenzione: il codice fiscale del destinatario non è corretto!"_s);
            return false;
        }
        p.warning(
            u"Attenzione: il codice fiscale del destinatario non è corretto! Per identifivi IVA esteri "
            u"occorre "
            u"utilizzare il campo Partita IVA"_s);
    }
    fpa.Destinatario_CodiceFiscale = cf.CodFisc;
    fpa.Destinatario_PartitaIVA = cf.Piva;
    fpa.Destinatario_CodiceUfficio = cf.CodiceUfficioFPA;
    const QString codiceSDI = cf.CodiceSDI.trimmed();
    if (!codiceSDI.isEmpty() && codiceSDI.size() != 7) {
        p.error(u"Il codice SDI dell'anagrafica ha una lunghezza errata!"_s);
        return false;
    }
    if (!estero) {
        fpa.Destinatario_CodiceSDI =
            run.FatturaPATuttiClienti && (cf.FlInvioAdE || codiceSDI.isEmpty()) ? u"0000000"_s : cf.CodiceSDI;
    } else {
        fpa.Destinatario_Nazione = cf.IdPaese.toUpper();
        fpa.Destinatario_CodiceSDI = fpa.Destinatario_Nazione == u"SM"_s ? u"2R4GTO8"_s : u"XXXXXXX"_s;
    }
    if (!cf.FlInvioAdE) fpa.Destinatario_PEC = cf.PecFattura.isEmpty() ? cf.PEC : cf.PecFattura;
    const QString cfg = Globale::Abilitazioni().FatturaPA_Cfg();
    if (cfg.contains(u"CognomeNome"_s)) {
        fpa.Destinatario_Cognome = cf.Cognome;
        fpa.Destinatario_Nome = cf.Nome;
    }
    // The seat's province is written wherever the party has one ("EE", abroad, is
    // left out by the writer).
    fpa.Destinatario_Provincia = estero ? cf.Provincia : provinciaSede(cf.Provincia);
    return true;
}

// The document body's head data and its payments; false when the instalments
// cannot be computed.
bool ImpostaCorpo(claFPADocumento& doc, const claRicevute& d, const QString& numero, bool nota) {
    doc.TipoDocumento = d.TipoDocumentoFPA;
    doc.NumeroDocumento = numero;
    doc.DataDocumento = d.DataReg;
    doc.ImportoTotale = conSegno(d.Totale, nota);
    doc.Causale = d.Descrizione;
    doc.NumeroDDT = d.NumDDT;
    doc.DataDDT = d.DataDDT;

    // Payments: the instalments leave out the split-payment VAT.
    if (!d.CodPag.trimmed().isEmpty()) {
        claTabPag pag;
        const bool trovato = pag.Cerca(d.CodPag.trimmed()) == claTabPag::EsitoCerca::Trovato;
        const bool avvenuto = trovato && pag.FlAvvenuto;
        if (pag.CalcolaRate(d.CodPag.trimmed(), d.DataReg, d.Imponibile, d.ImportoIVA - d.ImportoIVASP) ==
            claTabPag::EsitoCalcolo::Errore)
            return false;
        for (claTabPagRiga& r : pag) {
            claFPAPagamento& pg = doc.Pagamenti.Item(doc.Pagamenti.AddNew());
            pg.ImportoPagamento = conSegno(r.Importo, nota);
            pg.ModalitaPagamento = modalitaPagamento(r.TipEff);
            if (!avvenuto) {
                pg.DataScadenza = r.Scadenza;
                pg.IBAN = d.IBAN;
            }
        }
        if (avvenuto)
            doc.CondizioniPagamento = u"TP03"_s;
        else if (pag.Count() == 1)
            doc.CondizioniPagamento = u"TP02"_s;
        else if (pag.Count() > 1)
            doc.CondizioniPagamento = u"TP01"_s;
    }
    return true;
}

// References: the contract of the CIG, else the tagged order or linked invoice,
// else the reference text as the job code; and the self-invoice's tax regime.
void ImpostaRiferimenti(claFPA& fpa, claFPADocumento& doc, const claRicevute& d, const claEnte& ente,
                        db::Connection& c) {
    if (!d.CIG.trimmed().isEmpty()) {
        claFPAContratto& k = doc.Contratti.Item(doc.Contratti.AddNew());
        k.RifContratto = u"Non definito"_s;
        if (!ente.FlGestFendri) {
            db::Query q = c.query(u"SELECT NumCon, DataCon FROM ContrattiCIG WHERE CliFor = ? AND CIG = ?"_s,
                                  {d.CliFor, d.CIG});
            if (q.next()) {
                if (q.integer(u"NumCon"_s) > 0) k.RifContratto = QString::number(q.integer(u"NumCon"_s));
                if (q.date(u"DataCon"_s).isValid()) k.DataContratto = q.date(u"DataCon"_s);
            }
        }
        k.CIG = d.CIG;
        k.CUP = d.CUP;
    } else if (!d.Riferimento.trimmed().isEmpty()) {
        claFPAContratto& k = doc.Contratti.Item(doc.Contratti.AddNew());
        const QString ordine = tag(d.Riferimento, "2.1.2.2");
        const QString collegata = tag(d.Riferimento, "2.1.6.2");
        if (!ordine.isEmpty()) {
            k.TipoContratto = 1;
            k.RifContratto = ordine;
            if (const auto dt = comeData(tag(d.Riferimento, "2.1.2.3"))) k.DataContratto = *dt;
        } else if (!collegata.isEmpty()) {
            k.TipoContratto = 2;
            k.RifContratto = collegata;
        } else {
            k.RifContratto = u"Non definito"_s;
            k.CodiceCommessaConvenzione = d.Riferimento;
        }
    }
    fpa.RegimeFiscaleAutofattura = tag(d.Riferimento, "RegimeFiscaleAutofattura");
}

// The reference every line carries, from the document's reference text.
struct RiferimentoRighe {
    bool vsConfOrd = false;
    QString tipoDato, testoRif;
    std::optional<Amount> numeroRif;
    QString dataRif;
    bool dataRifErrata = false;
};

RiferimentoRighe LeggiRiferimentoRighe(const claRicevute& d) {
    RiferimentoRighe rif;
    const bool conRiferimento = !d.Riferimento.trimmed().isEmpty();
    rif.vsConfOrd = conRiferimento && !d.CIG.trimmed().isEmpty();
    if (conRiferimento) {
        QString v;
        if (Condivisa::LeggiTag(d.Riferimento, u"2.2.1.16.1"_s, v)) rif.tipoDato = v.trimmed();
        if (Condivisa::LeggiTag(d.Riferimento, u"2.2.1.16.2"_s, v)) rif.testoRif = v.trimmed();
        if (Condivisa::LeggiTag(d.Riferimento, u"2.2.1.16.3"_s, v)) {
            rif.numeroRif = Amount::parseIt(v.trimmed());
            if (!rif.numeroRif) rif.numeroRif = Amount::parseC(v.trimmed());
        }
        if (Condivisa::LeggiTag(d.Riferimento, u"2.2.1.16.4"_s, v)) {
            if (const auto dt = comeData(v))
                rif.dataRif = Date::format(*dt);
            else
                rif.dataRifErrata = true;
        }
    }
    return rif;
}

// A row of the document, with its service's tagged e-invoice data (null: no
// such service).
struct Riga {
    QString descrizione, codIva;
    Amount importo;
    std::optional<QString> datiFPA;
    QString tipoPrestazione;
};

// The rows are read whole before the VAT codes are looked up: no statement
// stays open under another.
QVector<Riga> LeggiRighe(db::Connection& c, int anno, const claRicevute& d) {
    QVector<Riga> righe;
    db::Query q = c.query(
        u"SELECT R.Descrizione, R.Importo, R.StornoImporto, R.CodIVA, P.Codice, P.DatiFPA, "
        u"P.TipoPrestazione FROM "
        u"RicevuteRighe R "
        u"LEFT JOIN TabPrestazioni P ON R.Codice = P.Codice WHERE R.Anno = ? AND R.Tipo = ? AND R.NumReg "
        u"= ? "
        u"AND R.IvaReg = ? ORDER BY R.Progressivo"_s,
        {anno, d.Tipo, d.NumReg, d.IvaReg});
    while (q.next())
        righe.push_back({q.text(0), q.text(3), q.amount(1) - q.amount(2),
                         q.text(4).isEmpty() ? std::nullopt : std::optional(q.text(5)), q.text(6)});
    return righe;
}

// The lines of the document, their total in totaleRighe; false after saying
// why when a VAT code is missing or there is no line.
bool ImpostaDettagli(claFPADocumento& doc, const claRicevute& d, bool nota, const QString& numero, int anno,
                     db::Connection& c, const claEnte& ente, CodiciIva& codici, Amount& totaleRighe) {
    Prompt& p = Seams::prompt();
    const RiferimentoRighe rif = LeggiRiferimentoRighe(d);
    const QVector<Riga> righe = LeggiRighe(c, anno, d);
    // In the in-house billing a service billed for a period says it in the line's
    // text; whether it is follows from its kind (asked once per kind).
    QHash<QString, bool> perPeriodo;
    auto fatturataPerPeriodo = [&](const QString& tipo) {
        auto it = perPeriodo.find(tipo);
        if (it == perPeriodo.end()) {
            claTabPrestazione pr;
            pr.TipoPrestazione = tipo;
            try {
                pr.ImpostaCampiFendri();
            } catch (...) {
            }
            it = perPeriodo.insert(tipo, pr.FlPeriodoPelmora);
        }
        return *it;
    };
    int n = 0;
    for (const Riga& riga : righe) {
        const claTabIvaCod* iva = codici.trova(riga.codIva);
        if (!iva) {
            p.error(u"Codice IVA inesistente per il documento "_s + numero);
            return false;
        }
        // The new line is the last: taken by position (a key is looked for
        // through every line before it).
        doc.Dettagli.AddNew();
        claFPADettaglio& r = doc.Dettagli.Item(doc.Dettagli.Count());
        r.NumeroLinea = ++n;
        r.Descrizione = riga.descrizione;
        r.PrezzoTotale = conSegno(riga.importo, nota);
        r.PrezzoUnitario = r.PrezzoTotale.toDouble();
        r.AliquotaIVA = iva->Aliquota;
        if (iva->Tipo != u"N"_s)
            r.Natura = frmFatture::NaturaIVA(iva->Tipo, iva->FlReverseCharge, iva->Natura);
        if (rif.vsConfOrd) {
            r.TipoDato = u"VsConfOrd"_s;
            r.RiferimentoTesto = d.Riferimento.left(60);
        }
        if (!rif.tipoDato.isEmpty()) r.TipoDato = rif.tipoDato;
        if (!rif.testoRif.isEmpty()) r.RiferimentoTesto = rif.testoRif;
        if (rif.numeroRif) r.RiferimentoNumero = *rif.numeroRif;
        if (!rif.dataRif.isEmpty()) r.RiferimentoData = rif.dataRif;
        if (rif.dataRifErrata) p.error(u"Attenzione, data del riferimento non corretta!"_s);
        if (riga.datiFPA) {
            r.DataInizioPeriodo = tag(*riga.datiFPA, "2.2.1.7");
            r.DataFinePeriodo = tag(*riga.datiFPA, "2.2.1.8");
            r.RiferimentoAmministrazione = tag(*riga.datiFPA, "2.2.1.15");
            if (ente.FlGestFendri && fatturataPerPeriodo(riga.tipoPrestazione)) {
                const std::optional<QDate> dal = comeData(r.DataInizioPeriodo);
                const std::optional<QDate> al = comeData(r.DataFinePeriodo);
                if (dal && al)
                    r.Descrizione += u" dal "_s + dal->toString(u"dd/MM/yyyy"_s) + u" al "_s +
                                     al->toString(u"dd/MM/yyyy"_s);
            }
        }
        totaleRighe += r.PrezzoTotale;
    }
    if (n == 0) {
        p.error(u"Nessun dettaglio per il documento "_s + numero);
        return false;
    }
    return true;
}

// The VAT summary and the stamp duty, checked against the document's totals;
// false after saying why when they cannot be made or do not match.
bool ImpostaRiepilogoIva(claFPADocumento& doc, claRicevute& d, bool nota, const QString& numero,
                         CodiciIva& codici, const Amount& totaleRighe) {
    Prompt& p = Seams::prompt();
    (void)d.CalcolaTotaleIVA(d.Tipo, d.IvaReg, d.NumReg, false);
    doc.ImportoBollo = d.CalcolaImportoBollo(d.Tipo, d.IvaReg, d.NumReg, false);
    if (d.rstIVA.isEmpty()) {
        p.error(u"Nessun dettaglio IVA per il documento "_s + numero);
        return false;
    }
    Amount totaleRiepilogo;
    for (const RigaRiepilogoIVA& v : d.rstIVA) {
        const claTabIvaCod* iva = codici.trova(v.CodIVA);
        if (!iva) {
            p.error(u"Codice IVA inesistente per il documento "_s + numero);
            return false;
        }
        claFPADettaglioIVA& r = doc.DettagliIVA.Item(doc.DettagliIVA.AddNew());
        r.AliquotaIVA = iva->Aliquota;
        r.ImponibileImporto = conSegno(v.Imponibile - v.ImportoStornato, nota);
        r.Imposta = conSegno(v.TotaleIVA, nota);
        // Deferred VAT is due when the customer pays; split payment is paid by the
        // customer to the State.
        r.Esigibilita = d.FlIvaSospesa ? u"D"_s : u"I"_s;
        if (iva->Tipo != u"N"_s) {
            r.Natura = frmFatture::NaturaIVA(iva->Tipo, iva->FlReverseCharge, iva->Natura);
            r.RiferimentoNormativo = iva->Descrizione;
            if (iva->Tipo == u"P"_s) r.Esigibilita = u"S"_s;
        }
        totaleRiepilogo += r.ImponibileImporto + r.Imposta;
    }
    if (conSegno(d.Imponibile, nota) != totaleRighe || conSegno(d.Totale, nota) != totaleRiepilogo) {
        p.error(u"I totali calcolati non corrispondono per il documento "_s + numero);
        return false;
    }
    return true;
}

}  // namespace

bool frmFatture::GeneraFatturaPA(int IvaReg, const QString& Tipo, int NumReg, bool flSilenzioso,
                                 bool flNuovoProgressivo) {
    Prompt& p = Seams::prompt();
    if (!ElaborazioneConsentita()) return false;
    // Nothing is taken (no progressive) when the writer is not there.
    ServiziFatturaElettronica* s = servizi();
    if (!s) return false;
    const RunState& run = Globale::Run();
    const claEnte& ente = Globale::Ente();
    const int anno = run.AnnoCorrente;
    db::Connection& c = Globale::ConnessioneEnte();

    claFPA fpa;
    fpa.Anno = anno;
    ImpostaMittente(fpa, run, ente);

    const QString numero = numeroStampato(anno, NumReg, IvaReg);
    claRicevute d;
    if (!LeggiTestata(d, Tipo, IvaReg, NumReg, numero, ente)) return false;
    const bool nota = d.Tipo == u"N"_s;
    // A document generated before keeps its progressive (and its file is
    // rewritten), unless a new transmission needs a new one.
    const bool nuovo = d.ProgressivoFPA <= 0 || flNuovoProgressivo;
    if (!nuovo) fpa.ProgressivoInvio = d.ProgressivoFPA;

    if (!ImpostaDestinatario(fpa, d, numero, run)) return false;
    claFPADocumento& doc = fpa.Documenti.Item(fpa.Documenti.AddNew());
    if (!ImpostaCorpo(doc, d, numero, nota)) return false;
    ImpostaRiferimenti(fpa, doc, d, ente, c);
    CodiciIva codici;
    Amount totaleRighe;
    if (!ImpostaDettagli(doc, d, nota, numero, anno, c, ente, codici, totaleRighe)) return false;
    if (!ImpostaRiepilogoIva(doc, d, nota, numero, codici, totaleRighe)) return false;
    if (nuovo) fpa.ProgressivoInvio = claEnte::NuovoProgressivoFPA(c);

    // Layout 1.1 for documents and runs up to 2016.
    const int versione = d.DataReg.year() <= 2016 && Seams::today().year() <= 2016 ? 1 : 2;
    if (!s->GeneraFattura(fpa, nuovo, flSilenzioso, versione)) {
        if (!fpa.Errori.isEmpty()) p.error(u"Si sono verificati i seguenti errori:\n"_s + fpa.Errori);
        return false;
    }
    // A document generated again keeps its progressive: nothing to write then.
    if (fpa.ProgressivoInvio != d.ProgressivoFPA)
        DocumentoRicevuta::ImpostaProgressivoFPA(c, anno, d.Tipo, d.IvaReg, d.NumReg, fpa.ProgressivoInvio);
    return true;
}

namespace {

// The checks of a document against its electronic-invoice file, read into f; false
// after the check's message (or the reader's own) when one fails.
bool ControllaFile(ServiziFatturaElettronica& s, const claRicevute& d, claFPA& f, Reazione reazione) {
    Prompt& p = Seams::prompt();
    const bool invio = reazione == Reazione::Invio;
    if (d.ProgressivoFPA == 0) {
        p.error(invio ? u"Occorre generare la fattura elettronica prima dell'invio!"_s
                      : u"Occorre generare la fattura elettronica prima dell'aggiornamento!"_s +
                            riferimento(d));
        return false;
    }
    const QString percorso = frmFatture::PercorsoFatturaPA(d.ProgressivoFPA);
    if (percorso.isEmpty() || !QFileInfo(percorso).isFile()) {
        p.error(u"Il file xml della fattura non esiste! ("_s + percorso + u')');
        return false;
    }
    f.Anno = d.Anno;
    if (!s.CaricaFattura(f, percorso, false, false)) return false;
    if (f.Documenti.Count() == 0) {
        p.error(u"Il numero del documento non corrisponde a quello della fattura elettronica!"_s);
        return false;
    }
    claFPADocumento& doc = f.Documenti.Item(1);
    claCliFor cf;
    if (cf.Cerca(d.CliFor) == claCliFor::EsitoCerca::Errore)
        throw InfrastructureError(u"Lettura dell'anagrafica "_s + QString::number(d.CliFor) +
                                  u" non riuscita"_s);
    const QString cfXml = f.Destinatario_CodiceFiscale.trimmed(),
                  pivaXml = f.Destinatario_PartitaIVA.trimmed();
    if ((!cfXml.isEmpty() && cfXml != cf.CodFisc.trimmed()) ||
        (!pivaXml.isEmpty() && pivaXml != cf.Piva.trimmed())) {
        const QString m =
            u"Il codice fiscale/partita iva dell'anagrafica non corrisponde a quello della fattura elettronica!"_s;
        if (invio) {
            // A self-invoice's file names the supplier as sender and the body as recipient.
            static const QStringList scambiati = {u"TD17"_s, u"TD18"_s, u"TD19"_s};
            if (!scambiati.contains(doc.TipoDocumento)) {
                p.error(m);
                return false;
            }
        } else if (p.message(m + u"\nConfermi l'aggiornamento della fattPA "_s + riferimento(d) + u'?',
                             Buttons::YesNo, Icon::Question) == Answer::No) {
            return false;
        }
    }
    if (f.ProgressivoInvio != d.ProgressivoFPA) {
        p.error(u"Il progressivo di invio non corrisponde a quello della fattura elettronica!"_s);
        return false;
    }
    if (doc.NumeroDocumento != numeroStampato(d.Anno, d.NumReg, d.IvaReg)) {
        p.error(u"Il numero del documento non corrisponde a quello della fattura elettronica!"_s);
        return false;
    }
    if (doc.ImportoTotale != conSegno(d.Totale, d.Tipo == u"N"_s)) {
        p.error(u"L'importo del documento non corrisponde a quello della fattura elettronica!"_s);
        return false;
    }
    return true;
}

}  // namespace

bool frmFatture::InviaSdI(int IvaReg, const QString& Tipo, int NumReg) {
    Prompt& p = Seams::prompt();
    ServiziFatturaElettronica* s = servizi();
    if (!s) return false;
    claRicevute d;
    if (d.Cerca(Tipo, IvaReg, NumReg)) {
        p.error(kNessunaFattura);
        return false;
    }
    if (d.ProgressivoFPA == 0) {
        p.error(u"Occorre generare la fattura elettronica prima dell'invio!"_s);
        return false;
    }
    // Any identifier counts as sent, numeric or not.
    if (inviato(d) &&
        p.message(u"Attenzione, il documento è già stato inviato allo SdI. Vuoi effettuare un nuovo invio?"_s,
                  Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::No)
        return false;
    // The exchange system refuses a file name it has received before: a rejected
    // document goes again under a new progressive, its old file kept.
    const bool nuovoProgressivo = inviato(d) && d.FlDaInviareSdI;
    if (!GeneraFatturaPA(IvaReg, Tipo, NumReg, true, nuovoProgressivo)) {
        p.error(u"Attenzione, elaborazione XML interrotta"_s);
        return false;
    }
    if (d.Cerca(Tipo, IvaReg, NumReg)) {
        p.error(kNessunaFattura);
        return false;
    }
    claFPA f;
    if (!ControllaFile(*s, d, f, Reazione::Invio)) return false;
    // Through the queue of calls, with no transaction open: the send, then its
    // identifier and date on the document, written by the call.
    const std::vector<Chiamate::Esito> esiti = Chiamate::InviaFatturaSdI(
        Globale::ConnessioneEnte(), Tipo, IvaReg, NumReg, d.Anno, PercorsoFatturaPA(d.ProgressivoFPA));
    return !esiti.empty() && esiti.front().stato == Chiamate::Stato::Eseguita;
}

bool frmFatture::RecuperaEsitoSdI(int IvaReg, const QString& Tipo, int NumReg, bool flMostra) {
    Prompt& p = Seams::prompt();
    if (!ElaborazioneConsentita()) return false;
    ServiziFatturaElettronica* s = servizi();
    if (!s) return false;
    claRicevute d;
    if (d.Cerca(Tipo, IvaReg, NumReg)) {
        p.error(kNessunaFattura);
        return false;
    }
    if (!inviato(d)) {
        p.error(u"Attenzione, il documento non è stato inviato allo SdI!"_s);
        return false;
    }
    const std::optional<EsitoFatturaPA> esito = s->EsitoFPA(conto(), d.IdInvioSdI.trimmed(), flMostra);
    if (!esito) return false;
    d.EsitoSdI = taglia("EsitoSdI", esito->Esito.trimmed());
    d.DataEsitoSdI = comeData(esito->DataEsito).value_or(QDate());
    if (const auto consegna = comeData(esito->DataConsegna)) d.DataConsegnaSdI = *consegna;
    d.Aggiorna();
    return true;
}

bool frmFatture::AggiornaDatiFiscaliFattura(int IvaReg, const QString& Tipo, int NumReg) {
    Prompt& p = Seams::prompt();
    ServiziFatturaElettronica* s = servizi();
    if (!s) return false;
    claRicevute d;
    if (d.Cerca(Tipo, IvaReg, NumReg)) {
        p.error(kNessunaFattura);
        return false;
    }
    claFPA f;
    if (!ControllaFile(*s, d, f, Reazione::Aggiornamento)) return false;
    const QString rif = riferimento(d);
    const QString cfXml = f.Destinatario_CodiceFiscale.trimmed(),
                  pivaXml = f.Destinatario_PartitaIVA.trimmed();
    if ((!d.Piva.trimmed().isEmpty() || !d.CodFisc.trimmed().isEmpty()) &&
        (d.Piva.trimmed() != pivaXml || d.CodFisc.trimmed() != cfXml) &&
        p.message(u"Attenzione, Codice Fiscale ["_s + d.CodFisc + u"] e/o PartitaIVA ["_s + d.Piva +
                      u"] già valorizzati per la fattura "_s + rif +
                      u"\nConfermando verranno sovrascritti con "
                      u"Codice Fiscale ["_s +
                      cfXml + u"] e PartitaIVA ["_s + pivaXml +
                      u"] memorizzati su file .XML, altrimenti resteranno invariati. Confermi?"_s,
                  Buttons::YesNo, Icon::Question) == Answer::No)
        return false;
    claCliFor cf;
    const claCliFor::EsitoCerca trovato = cf.Cerca(d.CliFor);
    if (trovato == claCliFor::EsitoCerca::Errore)
        throw InfrastructureError(u"Lettura dell'anagrafica "_s + QString::number(d.CliFor) +
                                  u" non riuscita"_s);
    if (trovato == claCliFor::EsitoCerca::NonTrovato) {
        p.error(u"Non esiste nessun cliente per la fattura "_s + rif + u'!');
        return false;
    }
    const QString diff = ConfrontaDatiFiscali(pivaXml, cfXml, cf.Piva.trimmed(), cf.CodFisc.trimmed());
    if (!diff.isEmpty()) p.error(u"Attenzione, "_s + rif + u"\n*** CliFor ***\n"_s + diff);
    if (Globale::Run().AnnoCorrente == 2015) {
        db::Connection& c = Globale::ConnessioneEnte();
        if (c.tableExists(u"CliForStorico"_s)) {
            db::Query q = c.query(
                u"SELECT Piva, CodFisc FROM CliForStorico WHERE Codice = ? AND Anno = ? AND Mese = ?"_s,
                {d.CliFor, d.Anno, d.DataReg.month()});
            if (q.next()) {
                const QString st =
                    ConfrontaDatiFiscali(pivaXml, cfXml, q.text(0).trimmed(), q.text(1).trimmed());
                if (!st.isEmpty()) p.error(u"Attenzione, "_s + rif + u"\n*** STORICO ***\n"_s + st);
            } else {
                p.error(u"Cliente mai inviato a Pelmora per la fattura "_s + rif + u'!');
            }
        }
    }
    d.Piva = taglia("Piva", pivaXml);
    d.CodFisc = taglia("CodFisc", cfXml);
    d.Aggiorna();
    return true;
}

QString frmFatture::TestoStatoSdI(const claRicevute& d) {
    QString t;
    if (!d.IdInvioSdI.isEmpty()) t = u"IdSdI: "_s + d.IdInvioSdI + u" del "_s + Date::format(d.DataInvioSdI);
    if (!d.EsitoSdI.isEmpty()) t += u'\n' + d.EsitoSdIDescr + u" del "_s + Date::format(d.DataEsitoSdI);
    if (d.DataConsegnaSdI.isValid()) t += u"\nConsegnata il "_s + Date::format(d.DataConsegnaSdI);
    return t;
}
