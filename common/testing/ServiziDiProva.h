/*
 * Implements the service interfaces with structs whose answers a test sets from outside. Most
 * overrides pass their call to a std::function member and, when it is empty, give a neutral answer
 * such as false, 0, an empty value or nullopt. Others append the call to a public list or counter
 * that the test reads afterwards, and a few have a fixed answer. The functions run inside the call
 * itself, so whatever they capture must live as long as the service is in use. Some overrides drop
 * arguments before calling the function, so a test cannot see those.
 */
#pragma once
// Services of the subsystems for tests: each does what the test gives it and
// nothing otherwise. Register one for the length of a test with
// Servizi::InUso<Interfaccia> uso(std::make_shared<...>()).

#include "common/run/FontiValueList.h"
#include "common/run/ServiziSottosistemi.h"

#include <QStringList>
#include <functional>
#include <map>
#include <set>

namespace testing_servizi {

// The check before each call is needed because calling an empty std::function throws
// std::bad_function_call. In the bool methods the && does it: an empty function gives false
// without being called.
struct Shell : ServiziShell {
    std::function<bool()> aggiornaPostazione;
    std::function<bool(bool)> controllaAggiornamenti;
    std::function<bool(const QString&)> accesso;
    std::function<void()> regoleEnte, regoleAnno;
    bool AggiornaPostazione() override { return aggiornaPostazione && aggiornaPostazione(); }
    void MostraFinestraPrincipale(bool) override {}
    bool ControllaAggiornamenti(bool daMenu) override {
        return controllaAggiornamenti && controllaAggiornamenti(daMenu);
    }
    // Unlike its neighbours this one succeeds when no function is set, so tests that do not care
    // about the login get past it.
    bool Accesso(const QString& proposto) override { return !accesso || accesso(proposto); }
    void RegoleEnte() override {
        if (regoleEnte) regoleEnte();
    }
    void RegoleAnno() override {
        if (regoleAnno) regoleAnno();
    }
};

// An unset choice answers Annullato, so the code under test takes its cancelled path unless the
// test supplies another outcome.
struct Ente : ServiziEnte {
    std::function<EsitoScelta()> sceltaEnte, sceltaEsercizio;
    std::function<QVector<VoceCodice>()> pagamenti;
    std::function<void(Interruttori&)> completaInterruttori;
    EsitoScelta SceltaEnte() override { return sceltaEnte ? sceltaEnte() : EsitoScelta::Annullato; }
    EsitoScelta SceltaEsercizio() override {
        return sceltaEsercizio ? sceltaEsercizio() : EsitoScelta::Annullato;
    }
    QVector<VoceCodice> Pagamenti() override { return pagamenti ? pagamenti() : QVector<VoceCodice>{}; }
    // The function gets the caller's own object by reference and may change it in place; when
    // unset, the switches stay as the caller passed them.
    void CompletaInterruttori(Interruttori& i) override {
        if (completaInterruttori) completaInterruttori(i);
    }
};

// Every argument reaches the function here, so a test can tell tables, codes and types apart.
// Unset, the check answers false, the list is empty and the two synchronisations do nothing.
struct Tabelle : ServiziTabelle {
    std::function<QVector<VoceCodice>(const QString&, bool)> tabelleCodici;
    std::function<bool(const QString&, int)> ctrlTabellaSincro;
    std::function<void(const QString&, const QVariant&)> sincronizzaTabella;
    std::function<void()> sincronizzaMovimenti;
    QVector<VoceCodice> TabelleCodici(const QString& t, bool tutte) override {
        return tabelleCodici ? tabelleCodici(t, tutte) : QVector<VoceCodice>{};
    }
    bool CtrlTabellaSincro(const QString& t, int tipo) override {
        return ctrlTabellaSincro && ctrlTabellaSincro(t, tipo);
    }
    void SincronizzaTabella(const QString& t, const QVariant& codice) override {
        if (sincronizzaTabella) sincronizzaTabella(t, codice);
    }
    void SincronizzaMovimenti() override {
        if (sincronizzaMovimenti) sincronizzaMovimenti();
    }
};

// Reads table CliFor as the value lists do by default.
struct ClientiFornitori : ServiziCliFor {
    std::function<void()> svuota, aggiorna;
    // This read and the signature below have no function to set: both go to the connection passed
    // in, so a test controls them through the rows of its database.
    QVector<VoceCliFor> CliFor(db::Connection& c) override { return Globale::CliForDaTabella(c); }
    QByteArray FirmaCliFor(db::Connection& c) override { return Globale::FirmaCliForDaTabella(c); }
    // This struct keeps no cache of its own; the two cache calls only tell the test that they were
    // made.
    void SvuotaCacheCliFor() override {
        if (svuota) svuota();
    }
    void AggiornaCacheCliFor() override {
        if (aggiorna) aggiorna();
    }
    std::function<bool()> aggiornaIscritti;
    bool AggiornaIscrittiKUVAS() override { return aggiornaIscritti && aggiornaIscritti(); }
    // The member-register web service: each call False unless the test gives it.
    std::function<bool(const QString&, const claVendamoPagamento&, const QString&, QString&)>
        inserisciPagamento;
    std::function<bool(const QString&, const QString&, bool)> aggiornaPagamentoContabilizzato;
    std::function<bool(const QString&, const QString&, Amount)> eliminaPagamento;
    std::function<bool(const QString&, const QString&, qint32)> eliminaQuotaContabilizzata;
    // id is an output: the function may fill it through the reference. When unset, the call
    // returns false and id keeps its former value.
    bool InserisciPagamento(const QString& cf, const claVendamoPagamento& p, const QString& t,
                            QString& id) override {
        return inserisciPagamento && inserisciPagamento(cf, p, t, id);
    }
    bool AggiornaPagamentoContabilizzato(const QString& cf, const QString& t, bool abbuono) override {
        return aggiornaPagamentoContabilizzato && aggiornaPagamentoContabilizzato(cf, t, abbuono);
    }
    bool EliminaPagamento(const QString& cf, const QString& t, Amount importo) override {
        return eliminaPagamento && eliminaPagamento(cf, t, importo);
    }
    bool EliminaQuotaContabilizzata(const QString& cf, const QString& t, qint32 clifor) override {
        return eliminaQuotaContabilizzata && eliminaQuotaContabilizzata(cf, t, clifor);
    }
    // The registry's writes: nothing written unless the test gives them.
    std::function<int(db::Connection&)> aggiornaProvince;
    std::function<void(db::Connection&, int, int, int, int)> impostaConto;
    int AggiornaProvinceCliFor(db::Connection& c) override {
        return aggiornaProvince ? aggiornaProvince(c) : 0;
    }
    void ImpostaContoCliFor(db::Connection& c, int cliFor, int mastro, int conto, int partita) override {
        if (impostaConto) impostaConto(c, cliFor, mastro, conto, partita);
    }
};

// The three rebuild calls share one function, fatto, which receives the name of the method called.
// A test that appends the names to a list can therefore check both which rebuilds ran and in what
// order.
struct Bilanci : ServiziBilanci {
    std::function<void(const char*)> fatto;
    void ElaboraPrimaNotaRighe() override { chiama("ElaboraPrimaNotaRighe"); }
    void RielaboraAnagrafichePN() override { chiama("RielaboraAnagrafichePN"); }
    void RielaboraScadenzario() override { chiama("RielaboraScadenzario"); }
    std::function<std::optional<PreventivoEconomicoConto>(const QString&, int, int, int, int)> preventivo;
    std::optional<PreventivoEconomicoConto> ControllaPreventivoEconomico(const QString& flag, int mastro,
                                                                         int conto, int partita,
                                                                         int numReg) override {
        return preventivo ? preventivo(flag, mastro, conto, partita, numReg) : std::nullopt;
    }
    std::function<std::optional<SaldoContoEconomico>(int, int, int, int)> saldo;
    // Only mastro, conto, partita and anno reach saldo. The two dates, the string and the last
    // number are dropped, so calls that differ only in those get the same arguments.
    std::optional<SaldoContoEconomico> SaldoConto(int mastro, int conto, int partita, int anno, const QDate&,
                                                  const QDate&, const QString&, int) override {
        return saldo ? saldo(mastro, conto, partita, anno) : std::nullopt;
    }

  private:
    // The names passed here are string literals, so fatto may keep the pointer after the call.
    void chiama(const char* n) {
        if (fatto) fatto(n);
    }
};

// Two overloads share the name CaricaFattura and have separate functions: carica serves the one
// that returns a FatturaRicevuta, caricaFPA the one that fills a claFPA. Setting one leaves the
// other at its neutral answer.
struct FatturaElettronica : ServiziFatturaElettronica {
    std::function<QString(int)> cartella;
    std::function<std::optional<FatturaRicevuta>(const QString&)> carica;
    QString CartellaFatturePassive(int anno) override { return cartella ? cartella(anno) : QString(); }
    std::optional<FatturaRicevuta> CaricaFattura(const QString& f) override {
        return carica ? carica(f) : std::nullopt;
    }
    // The posting windows' calls: each does what the test gives it, else nothing.
    std::function<bool(claFPA&)> cerca, salva, protocollo;
    std::function<std::optional<ScelteFatturaRicevuta>(claFPA&, const ImpostazioniFatturaRicevuta&)> scelta;
    // The invoice is passed by non-const reference, so cerca can fill it as well as report whether
    // it was found; salva and protocollo can change it likewise.
    bool CercaFattura(claFPA& f) override { return cerca && cerca(f); }
    std::optional<ScelteFatturaRicevuta> SceltaFatturaRicevuta(
        QWidget*, claFPA& f, const ImpostazioniFatturaRicevuta& i) override {
        return scelta ? scelta(f, i) : std::nullopt;
    }
    bool SalvaFattura(claFPA& f) override { return salva && salva(f); }
    bool SetProtocollo(claFPA& f) override { return protocollo && protocollo(f); }
    // The sheets asked for: year, identifier, path, reload.
    QStringList schede;
    void SchedaFPA(int anno, const QString& id, const QString& percorso, bool ricarica) override {
        // The flag is written as a number: year 2024, id "7", path "/tmp/a.xml" and a reload give
        // "2024|7|/tmp/a.xml|1", and without the reload the last field is 0.
        schede << QStringLiteral("%1|%2|%3|%4").arg(anno).arg(id, percorso).arg(ricarica);
    }
    // There is no function for the report: it fails on every call and leaves the string argument
    // untouched.
    bool StampaReport(claFPA&, QString&) override { return false; }
    // The writer's calls: each does what the test gives it, else nothing.
    std::function<bool(claFPA&, bool, bool, int)> genera;
    std::function<QString(const claFPA&)> invio, attive, passive;
    bool GeneraFattura(claFPA& f, bool nuovo, bool silenzioso, int versione) override {
        return genera && genera(f, nuovo, silenzioso, versione);
    }
    QString GetInvio(const claFPA& f) override { return invio ? invio(f) : QString(); }
    QString PathAttive(const claFPA& f) override { return attive ? attive(f) : QString(); }
    QString PathPassive(const claFPA& f) override { return passive ? passive(f) : QString(); }
    // The reader of issued files and the web service: each does what the test
    // gives it, else fails.
    std::function<bool(claFPA&, const QString&)> caricaFPA;
    // The two flags are not passed on, so caricaFPA sees only the invoice to fill and the file
    // name.
    bool CaricaFattura(claFPA& f, const QString& file, bool, bool) override {
        return caricaFPA && caricaFPA(f, file);
    }
    std::function<std::optional<InvioFatturaPA>(const QString&, const QString&)> invioFPA;
    std::function<std::optional<EsitoFatturaPA>(const QString&, bool)> esitoFPA;
    // The service account is dropped here and in EsitoFPA, so a test cannot check which account
    // was used.
    std::optional<InvioFatturaPA> InvioFPA(const ContoServizioFPA&, const QString& file,
                                           const QString& piva) override {
        return invioFPA ? invioFPA(file, piva) : std::nullopt;
    }
    std::optional<EsitoFatturaPA> EsitoFPA(const ContoServizioFPA&, const QString& id, bool mostra) override {
        return esitoFPA ? esitoFPA(id, mostra) : std::nullopt;
    }
};

// Records the orders added; the file chosen is the one the test gives.
struct Tesoreria : ServiziTesoreria {
    std::optional<QString> file;
    QStringList proposti, aggiunti;  // the names proposed; "M|R file serie numero"
    // The proposed name is recorded before the answer, so it is there even when no file is given.
    // While file is unset the caller gets nullopt; once set, the same name is returned on every
    // call.
    std::optional<QString> TrovaNomeFile(const QString& proposto) override {
        proposti << proposto;
        return file;
    }
    // Both kinds of order go into the one list, which keeps their relative order. File "f.xml",
    // series 1 and number 25 give "M f.xml 1 25" here and "R f.xml 1 25" below; the remaining
    // arguments are not recorded.
    bool AggiungiMandato(const QString& f, int serie, int numero, int) override {
        aggiunti << QStringLiteral("M %1 %2 %3").arg(f).arg(serie).arg(numero);
        return true;
    }
    bool AggiungiReversale(const QString& f, int serie, int numero, int, bool) override {
        aggiunti << QStringLiteral("R %1 %2 %3").arg(f).arg(serie).arg(numero);
        return true;
    }
    int ripresi = 0;  // calls of RiprendiFlussiOI
    void RiprendiFlussiOI() override { ++ripresi; }
};

// Records the cost centres whose course budget was opened (dotted code, blank, description).
struct BudgetCorsi : ServiziBudgetCorsi {
    QStringList aperti;
    void ApriCdC(int cdc1, int cdc2, int cdc3, const QString& descrizione) override {
        // Codes 1, 2 and 0 with description "Corso" give "1.2.0 Corso".
        aperti << QStringLiteral("%1.%2.%3 %4").arg(cdc1).arg(cdc2).arg(cdc3).arg(descrizione);
    }
};

// PagoPA payments: the payments found by IUV are those the test gives; the
// payments updated are recorded and accepted unless the test refuses them.
struct PagoPA : ServiziPagoPA {
    std::map<QString, int> versamenti;  // IUV -> payment
    QStringList richieste;              // "avviso|IUV" asked
    QVector<int> aggiornati;
    bool aggiornaRiesce = true;
    void AggiornamentiAutomatici(const QStringList&) override {}
    void ImpostaPagoPA() override {}
    // The row check passes on every call and is not recorded.
    bool ControllaPagoPaRiga(int, bool) override { return true; }
    // The id is recorded before the answer, so aggiornati also holds the updates refused with
    // aggiornaRiesce set to false.
    bool AggiornaPagoPaVersamenti(int id) override {
        aggiornati << id;
        return aggiornaRiesce;
    }
    // Only the IUV decides the result; the notice number is just recorded. With versamenti holding
    // "RF01" -> 12, asking for "A1" and "RF01" records "A1|RF01" and returns 12. An unknown IUV is
    // recorded too and returns 0, so 0 cannot serve as the id of a test payment.
    int TrovaIdPagoPaVersamento(const QString& avviso, const QString& iuv) override {
        richieste << avviso + QLatin1Char('|') + iuv;
        const auto it = versamenti.find(iuv);
        return it == versamenti.end() ? 0 : it->second;
    }
    std::set<int> cancellate;  // positions reported as withdrawn
    // Only the row id is looked up; the second argument plays no part.
    bool PosizioneCancellata(int IdPagoPaRiga, int) override { return cancellate.count(IdPagoPaRiga) > 0; }
};

// Collections posting of PagoPA payments: records each hand-off ("flow|account|
// series|settlement flow|date|IUV|provisional") and answers esito.
struct Riscossioni : ServiziRiscossioni {
    QStringList richieste;
    bool esito = true;
    bool RiscuotiPagoPA(int IdPagoPA, const QString& Conto, int Serie, const QString& IdentificativoFlusso,
                        const QDate& DataContabile, const QString& IUV, int Provvisorio) override {
        // The fields follow the parameter order, with the date in ISO form: 5, "100", 2, "FL1", 1
        // March 2024, "IUV9" and 0 give "5|100|2|FL1|2024-03-01|IUV9|0". An invalid date leaves
        // its field empty but keeps the separators, so the positions do not shift. The hand-off is
        // recorded whatever esito says.
        richieste << QStringList{QString::number(IdPagoPA),
                                 Conto,
                                 QString::number(Serie),
                                 IdentificativoFlusso,
                                 DataContabile.toString(Qt::ISODate),
                                 IUV,
                                 QString::number(Provvisorio)}
                         .join(QLatin1Char('|'));
        return esito;
    }
};

}  // namespace testing_servizi
