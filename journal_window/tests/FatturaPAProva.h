#pragma once
// A received e-invoice posted from the journal entry window, over the entity of
// PNProva in the economic-only edition: the sales (1) and purchases (2) VAT
// registers, supplier 1 on the supplier account, the split-payment account, the
// e-invoicing subsystem faked, and invoices built in code.

#include "common/run/Servizi.h"
#include "common/testing/ServiziDiProva.h"
#include "einvoice/claFPA.h"
#include "journal_window/ContabilizzaFatturaPA.h"
#include "journal_window/tests/PNProva.h"
#include "shell/claAbilitazioni.h"

#include <QDate>
#include <vector>

namespace prova {

// The suites carry the engine's name; the engine is reached as Motore.
using Motore = ::ContabilizzaFatturaPA;

inline constexpr ContoProva kSplit{30, 1, 3};
// Before the split-payment rule: ordinary VAT is not told, the questions come alone.
inline const QDate kPrimaDelloSplit(2017, 6, 30);

// A line: account, price, price with VAT, VAT code, the self-invoice's VAT code
// and the cost centre.
struct Linea {
    const char* conto;
    const char* prezzo;
    const char* totale;
    const char* codIva;
    const char* codIvaA = "";
    const char* cdc = "";
};
// A VAT summary row; "S" is split payment.
struct RigaRiepilogo {
    const char* imponibile;
    const char* imposta;
    const char* esigibilita = "I";
};

class FatturaPAProva : public PNProva {
  protected:
    void SetUp() override {
        PNProva::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db::Connection& c = ente_->c();
        c.exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Vendite', 'C'), "
            u"(2, 'Acquisti', 'F')"_s);
        c.exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Mastro, Conto, Partita) VALUES (1, 'Fornitore', 20, 1, 1)"_s);
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
            u"FlIva, "
            u"FlCassa, FlOrdine) VALUES (30, 1, 3, 'IVA split', 'P', '', 0, 0, 0, 0)"_s);
        Globale::Run().FlCoGe = true;
        fe_->salva = [this](claFPA& f) {
            copie_ << f.FatturaPA_Passiva.NomeFile;
            return copiaRiuscita_;
        };
        fe_->protocollo = [this](claFPA& f) {
            const claFPAPAssiva& p = f.FatturaPA_Passiva;
            riferimenti_ << u"%1|%2|%3|%4"_s.arg(p.NumReg, p.DataReg.toString(u"dd/MM/yyyy"_s), p.NumProt,
                                                 p.DataProt.toString(u"dd/MM/yyyy"_s));
            return protocolloRiuscito_;
        };
    }

    // An invoice of supplier 1 with one document: kind, total, date, lines and
    // VAT summary.
    void fattura(const char* tipo, const char* totale, QDate data, std::initializer_list<Linea> linee,
                 std::initializer_list<RigaRiepilogo> riepilogo) {
        fpa_ = std::make_unique<claFPA>();
        fpa_->Anno = 2024;
        fpa_->IDFatturaPA = u"IT01234567890_00001"_s;
        fpa_->Mittente_IN_CliFor = 1;
        fpa_->FatturaPA_Passiva.NomeFile = u"/ricevute/IT01234567890_00001.xml"_s;
        claFPADocumento& d = documento();
        d.TipoDocumento = QString::fromLatin1(tipo);
        d.ImportoTotale = importo(totale);
        d.NumeroDocumento = u"F12"_s;
        d.DataDocumento = data;
        d.IN_NumProt = u"PG/55"_s;
        d.IN_DataProt = QDate(2024, 3, 4);
        for (const Linea& l : linee) {
            claFPADettaglio& x = d.Dettagli.Item(d.Dettagli.AddNew());
            x.IN_Conto = QString::fromLatin1(l.conto);
            x.PrezzoTotale = importo(l.prezzo);
            x.TotaleCalcolato = importo(l.totale);
            x.IN_CodIva = QString::fromLatin1(l.codIva);
            x.IN_CodIvaA = QString::fromLatin1(l.codIvaA);
            x.IN_CdC = QString::fromLatin1(l.cdc);
        }
        for (const RigaRiepilogo& r : riepilogo) {
            claFPADettaglioIVA& x = d.DettagliIVA.Item(d.DettagliIVA.AddNew());
            x.ImponibileImporto = importo(r.imponibile);
            x.Imposta = importo(r.imposta);
            x.Esigibilita = QString::fromLatin1(r.esigibilita);
        }
    }
    claFPADocumento& documento() {
        if (fpa_->Documenti.Count() == 0) fpa_->Documenti.AddNew();
        return fpa_->Documenti.Item(1);
    }

    // The choices of the received-invoice window: VAT on the purchases register,
    // the supplier account; the self-invoice on the sales register, charged to
    // the customer account, revenues on the revenue account.
    ScelteFatturaRicevuta scelte(bool autofattura = false) const {
        ScelteFatturaRicevuta s;
        s.flConferma = true;
        s.DataReg = QDate(2024, 3, 5);
        s.FlIva = true;
        s.IvaReg = 2;
        s.Descrizione = u"Fattura F12"_s;
        s.ContoCF = u"20.1.1"_s;
        s.FlAutofattura = autofattura;
        s.A_IvaReg = 1;
        s.A_ContoCF = u"10.1.1"_s;
        s.A_ContoRicavo = u"70.1.1"_s;
        return s;
    }

    ContabilizzaFatturaPA::Esito posta(const ScelteFatturaRicevuta& s) {
        ContabilizzaFatturaPA p(*fpa_, s);
        const auto esito = p.Esegui();
        numeri_ = {p.NumRegFattura(), p.NumRegAutofattura(), p.NumRegCompensazione()};
        return esito;
    }

    // The stored rows of an entry as "Mastro.Conto.Partita Segno Importo", by row number.
    QStringList righeDi(int numReg) {
        QStringList out;
        db::Query q = ente_->c().query(
            u"SELECT Mastro, Conto, Partita, Segno, Importo FROM PrimaNotaRighe "
            u"WHERE Anno = 2024 AND NumReg = ? ORDER BY Riga"_s,
            {numReg});
        while (q.next())
            out << u"%1.%2.%3 %4 %5"_s.arg(q.integer(0))
                       .arg(q.integer(1))
                       .arg(q.integer(2))
                       .arg(q.text(3))
                       .arg(q.amount(4).toPlain());
        return out;
    }
    // Debit less credit of an entry's rows.
    Amount saldo(int numReg) {
        Amount s;
        db::Query q = ente_->c().query(
            u"SELECT Segno, Importo FROM PrimaNotaRighe "
            u"WHERE Anno = 2024 AND NumReg = ?"_s,
            {numReg});
        while (q.next()) s += q.text(0) == u"D" ? q.amount(1) : -q.amount(1);
        return s;
    }
    qint64 conta(const QString& tabella) {
        return ente_->c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella);
    }

    std::shared_ptr<testing_servizi::FatturaElettronica> fe_ =
        std::make_shared<testing_servizi::FatturaElettronica>();
    Servizi::InUso<ServiziFatturaElettronica> uso_{fe_};
    std::unique_ptr<claFPA> fpa_;
    std::vector<int> numeri_;
    QStringList copie_, riferimenti_;
    bool copiaRiuscita_ = true, protocolloRiuscito_ = true;
};

}  // namespace prova
