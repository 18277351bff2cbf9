// The export of a period's customers and invoices to the ERP's batch-input
// files: every document and its customer checked before they are written,
// SapCliFor (the customers the ERP already holds) written in one transaction
// that any stop rolls back; the files keep what was written. The run is the
// one both ERP exports share (EsportazioneSap.cpp), told how this export
// differs by DescrizioniSap.cpp; here are its records.

#include "common/db/Db.h"
#include "common/run/Seams.h"
#include "common/values/NumeroFattura.h"
#include "inhouse/billing/EsportazioneSap.h"
#include "inhouse/billing/TestiFatturazione.h"

#include <QDir>
#include <stdexcept>

using namespace Qt::StringLiterals;

Amount claFendriFatt::CalcolaTotaleIVA(int Anno, const QString& Tipo, int IvaReg, int NumReg, bool soloSP) {
    RiepilogoIVA.clear();
    try {
        claRicevute r(connessione());
        const Amount totale = r.CalcolaTotaleIVA(Tipo, IvaReg, NumReg, soloSP, Anno);
        RiepilogoIVA = r.rstIVA;
        return totale;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return {};
    }
}

// The two files opened and their session records written.
void claFendriFatt::EsportazioneSap::apriFile(const QDir& cartella) {
    if (!clienti_->aperto() || !fattureFile_->aperto())
        throw std::runtime_error("impossibile creare i file di esportazione in " +
                                 cartella.absolutePath().toStdString());
    f_.ScriviTestataSessione(*clienti_, u"X1944ANACLI"_s);
    f_.ScriviTestataSessione(*fattureFile_, u"X1944FATCLI"_s);
}

// The customer's records, written once per run; its row of SapCliFor waits for the run's end.
void claFendriFatt::EsportazioneSap::scriviCliente(const DocumentoSap& doc) {
    const QString &cf = d_.cf, &piva = d_.piva;
    scritti_.push_back({doc.CliFor, cf.left(16), piva.left(11)});
    ++nClienti_;
    QString r(51, u' ');
    int pos = 1;
    f_.ScriviCampo(r, u"1"_s, pos, 1);
    f_.ScriviCampo(r, d_.azione, pos, 20);
    f_.ScriviCampo(r, d_.codiceSap, pos, 10);
    f_.ScriviCampo(r, u"1940"_s, pos, 4);
    for (int l : {4, 2, 2}) f_.ScriviCampo(r, kCampoVuoto, pos, l);
    f_.ScriviCampo(r, d_.gruppo, pos, 4);
    f_.ScriviCampo(r, kCampoVuoto, pos, 4);
    clienti_->scrivi(r);
    f_.scriviBKNA1(*clienti_, d_.cli, d_.nomeSap, d_.ricerca, d_.persona, d_.italiano, d_.paese, cf,
                   d_.campoPiva, d_.pivaUE);
    f_.scriviBKNB1(*clienti_, d_.azione == u"XD01"_s ? d_.conto : kCampoVuoto, d_.pagSapCliente);
    sap_.push_back({d_.idSap, doc.CliFor, cf, piva, d_.cli.RagSoc, d_.nomeSap, d_.codiceSap, d_.conto});
}

// The document's header record.
void claFendriFatt::EsportazioneSap::scriviTestata(const DocumentoSap& doc) {
    const QString anno4 = QString::number(doc.DataReg.year());
    d_.numero = Globale::NumeroFattura(c_, doc.Anno, doc.NumReg, doc.IvaReg, numerazione_).trimmed();
    d_.riferimento = anno4 + d_.numero;
    f_.scriviBBKPF(*fattureFile_, doc.DataReg, doc.Tipo == u"F"_s ? u"G7"_s : u"G8"_s,
                   u"12"_s + anno4.right(2) + u"1"_s + QString::number(doc.NumReg).rightJustified(5, u'0'),
                   d_.riferimento);
}

// The customer's item: the document's amount net of split-payment VAT, its first due date.
void claFendriFatt::EsportazioneSap::scriviVoceCliente(const DocumentoSap& doc, const QString& chiave,
                                                       const Amount& importo) {
    VoceBBSEG& BBSEG = f_.BBSEG;
    BBSEG = {};
    BBSEG.Chiave = chiave;
    BBSEG.Importo = FormattaImportoSap(importo);
    BBSEG.CodIva = BBSEG.CdC = BBSEG.Ordine = BBSEG.Data1 = kCampoVuoto;
    BBSEG.Data2 = f_.PrimaScadenza(d_.codPag, doc.DataReg);
    BBSEG.Assegnazione = d_.riferimento;
    BBSEG.Testo = (doc.Tipo == u"F"_s ? u"Fattura"_s : u"Nota di Credito"_s) + u" Nr. "_s + d_.numero +
                  u" del "_s + doc.DataReg.toString(u"dd/MM/yyyy"_s);
    BBSEG.CodPag = d_.pagSap;
    BBSEG.Flag = u"N"_s;
    BBSEG.Conto = d_.codiceSap;
    f_.ScriviRigaBBSEG(*fattureFile_);
}

// The revenue item of a line.
void claFendriFatt::EsportazioneSap::scriviRiga(const VoceRiga& v) {
    VoceBBSEG& BBSEG = f_.BBSEG;
    BBSEG = {};
    BBSEG.Chiave = v.chiave;
    BBSEG.Importo = FormattaImportoSap(v.importo);
    BBSEG.CodIva = v.codIva;
    BBSEG.CdC = v.cdc;
    BBSEG.Ordine = v.ordine;
    BBSEG.Data1 = v.inizio;
    BBSEG.Data2 = v.fine;
    BBSEG.Assegnazione = BBSEG.CodPag = BBSEG.Flag = kCampoVuoto;
    BBSEG.Testo = v.rg.Descrizione;
    BBSEG.Conto = v.s.CodicePelmora.trimmed().rightJustified(10, u'0');
    f_.ScriviRigaBBSEG(*fattureFile_);
}

// The tax item of a VAT code; a split-payment code has its reverse item too.
void claFendriFatt::EsportazioneSap::scriviIva(const RigaRiepilogoIVA& r, bool splitPayment) {
    const bool negativa = r.TotaleIVA < Amount();
    f_.BBTAX = {negativa ? u"40"_s : u"50"_s, negativa ? -r.TotaleIVA : r.TotaleIVA, r.CodIVA};
    f_.ScriviRigaBBTAX(*fattureFile_);
    if (splitPayment) {
        f_.BBTAX.Chiave = negativa ? u"50"_s : u"40"_s;
        f_.ScriviRigaBBTAX(*fattureFile_);
    }
}

// SapCliFor in one transaction; a customer number held twice undoes it.
void claFendriFatt::EsportazioneSap::salvaSapCliFor() {
    db::Connection& c = c_;
    QString doppio;
    {
        db::Transaction tr(c);
        db::RecordWriter w(c, u"SapCliFor"_s);
        for (const RigaSap& r : sap_) {
            if (r.id) {
                c.exec(u"UPDATE SapCliFor SET RagSocSap = ? WHERE Id = ?"_s, {r.ragSocSap, *r.id});
                continue;
            }
            w.set(u"Codice"_s, r.codice)
                .set(u"CodFisc"_s, r.codFisc)
                .set(u"Piva"_s, r.piva)
                .set(u"RagSoc"_s, r.ragSoc)
                .set(u"RagSocSap"_s, r.ragSocSap)
                .set(u"CodiceSap"_s, r.codiceSap)
                .set(u"MastroSap"_s, r.mastroSap)
                .set(u"DataInizioExport"_s, QDateTime(dal_, QTime(0, 0)))
                .insert();
        }
        doppio = clienteDuplicato();
        if (doppio.isEmpty()) tr.commit();
    }
    if (!doppio.isEmpty()) stop(doppio);
}

QString claFendriFatt::EsportaSap(const QVariant& DataInizio, const QVariant& DataFine) {
    const DescrizioneEsportazioneSap& e = DescrizioneFileSap();
    QDate dal, al;
    if (!EsportazioneSap::LeggiPeriodo(*this, e, DataInizio, DataFine, dal, al)) return {};
    db::Connection* cp = connessione();
    if (!cp) return {};
    const SelezioneDocumenti periodo{{},
                                     u"Ricevute.DataReg >= ? AND Ricevute.DataReg < ?"_s,
                                     {QDateTime(dal, QTime(0, 0)), QDateTime(al.addDays(1), QTime(0, 0))}};
    EsportazioneSap run(*this, *cp, e);
    if (run.Prepara(dal, al, periodo)) run.Esegui();
    return {};
}
