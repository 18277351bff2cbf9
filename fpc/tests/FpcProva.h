/*
 * Builds an SQLite file in a temporary directory, so that the code under test can open it by path
 * while a test goes on editing it through its own connection. Creating the object makes the schema
 * and the lookup rows; the helpers then add rows under ids chosen by the caller, and those ids are
 * the link between the tables. No foreign key is declared, so the schema accepts an enrolment for
 * a person who was never added. Cases the helpers don't cover are set afterwards with plain SQL on
 * c().
 */
#pragma once
// A continuing-education database for the tests: a database file made from SQL
// with the tables and columns the program reads (booleans 0 / -1), and helpers
// that add a person with an address, a service enrolment, an event edition and
// an event enrolment.

#include "common/db/Db.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace prova {

// Each object has a directory of its own, so two tests don't see one another's rows, and the file
// goes away with the object.
class FpcProva {
  public:
    FpcProva() {
        percorso_ = dir_.filePath(QStringLiteral("FPC.mdb"));
        db_ = db::Connection::open(db::ConnectionOptions::sqlite(percorso_, true));
        // The statements run in list order, which puts the inserts after the tables they fill.
        // Payment type 1 leads to account 1.5.1 and type 2 to 9.9.9; the helpers write type 1, so
        // a test that wants the other account has to update the row.
        for (const char* sql : {
                 "CREATE TABLE Servizi (IDServizio INTEGER PRIMARY KEY, Descrizione TEXT)",
                 "CREATE TABLE ServiziQuote (IDQuotaServizio INTEGER PRIMARY KEY, CodContabilita TEXT)",
                 "CREATE TABLE LC_TipiPagamentoCliente (IDTipoPagamentoCliente INTEGER PRIMARY KEY, "
                 "CodContabilita TEXT)",
                 "CREATE TABLE ServiziIscritti (IDIscrizioneServizio INTEGER PRIMARY KEY, IDServizio "
                 "INTEGER, "
                 "IDPersona INTEGER, IDQuotaServizio INTEGER, IDTipoPagamentoCliente INTEGER, "
                 "DurataIscrizione INTEGER, flgRinnovo INTEGER DEFAULT 0, DataInserimento TEXT, "
                 "DataPagamento TEXT, "
                 "DataInizioServizio TEXT, FlgPagato INTEGER DEFAULT 0, Quota NUMERIC, "
                 "CodTipoFatturazioneFendri INTEGER, flgDatoTrasferitoInContabilita INTEGER DEFAULT 0, "
                 "CodiceRicevutaContabilita TEXT)",
                 "CREATE TABLE Edizioni (IDEdizione INTEGER PRIMARY KEY, TitoloEdizione TEXT, CodEdizioneRag "
                 "TEXT)",
                 "CREATE TABLE Lezioni (IDEdizione INTEGER, DataLezione TEXT)",
                 "CREATE TABLE EdizioneIscritti (IDEdizione INTEGER, IDPersona INTEGER, "
                 "IDTipoPagamentoCliente INTEGER, flgPrenotazione INTEGER DEFAULT 0, "
                 "flgDatoTrasferitoInContabilita INTEGER DEFAULT 0, EuroQuotaIscrizione NUMERIC, "
                 "DataIscrizione TEXT, FlgConfermaPagamento INTEGER DEFAULT 0, DataConfermaPagamento TEXT, "
                 "CodTipoFatturazioneFendri INTEGER, flgFatturaSplitPayment INTEGER DEFAULT 0, "
                 "flgDatiFatturazioneAlternativi INTEGER DEFAULT 0, Intestazione TEXT, Presso TEXT, "
                 "CodiceFiscale TEXT, PartitaIVA TEXT, Indirizzo TEXT, Cap TEXT, Localita TEXT, Comune TEXT, "
                 "Prov TEXT, flgPersonaGiuridica INTEGER DEFAULT 0, PagoPAIuv TEXT, "
                 "FatturaElettronicaCodiceDestinatario TEXT, FatturaElettronicaPec TEXT, "
                 "PRIMARY KEY (IDEdizione, IDPersona))",
                 "CREATE TABLE Persone (IDPersona INTEGER PRIMARY KEY, Cognome TEXT, Nome TEXT, "
                 "TitoloOnEsteso TEXT, CodiceFiscale TEXT, PartitaIVA TEXT, Email TEXT, PEC1 TEXT)",
                 "CREATE TABLE EMail (ID INTEGER, Tabella TEXT, NumProgressivo INTEGER, EMail TEXT)",
                 "CREATE TABLE Indirizzi (IDIndirizzo INTEGER PRIMARY KEY, ID INTEGER, Tabella TEXT, "
                 "CodTipoIndirizzo TEXT, Presso TEXT, Indirizzo TEXT, Cap TEXT, Comune TEXT, Prov TEXT, "
                 "Nazione TEXT, CodiceFiscale TEXT, PartitaIVA TEXT, flgFatturazionePredefinito INTEGER "
                 "DEFAULT 0, "
                 "FatturaElettronicaCodiceDestinatario TEXT, FatturaElettronicaPec TEXT)",
                 "CREATE TABLE L_IndirizzoTipi (CodTipoIndirizzo TEXT PRIMARY KEY, Ordine INTEGER)",
                 "CREATE TABLE Mailing (IDPersona INTEGER, IDMailing INTEGER, CodTipoIndirizzoPredefinito "
                 "TEXT)",
                 "INSERT INTO L_IndirizzoTipi VALUES ('RES', 1), ('UFF', 2)",
                 "INSERT INTO LC_TipiPagamentoCliente VALUES (1, '1.5.1'), (2, '9.9.9')",
             })
            db_->exec(QString::fromUtf8(sql));
    }
    const QString& percorso() const { return percorso_; }
    // Usable until chiudi(): after that the pointer is null, and neither this nor the helpers that
    // write through it may be called.
    db::Connection& c() { return *db_; }
    // Drops the connection but not the file: percorso() still names it and it can be opened again
    // from there.
    void chiudi() { db_.reset(); }

    // A person with a residence address.
    void persona(int id, const QString& cognome, const QString& nome, const QString& cf,
                 const QString& piva = {}) {
        c().exec(
            QStringLiteral("INSERT INTO Persone (IDPersona, Cognome, Nome, TitoloOnEsteso, CodiceFiscale, "
                           "PartitaIVA) VALUES (?, ?, ?, 'Dott.', ?, ?)"),
            {id, cognome, nome, cf, piva});
        // The address belongs to its person through the pair ID and Tabella. IDIndirizzo is left
        // out, so SQLite numbers it, and flgFatturazionePredefinito keeps its default 0, which
        // tells this row from the one written by indirizzoFatturazione().
        c().exec(
            QStringLiteral("INSERT INTO Indirizzi (ID, Tabella, CodTipoIndirizzo, Indirizzo, Cap, Comune, "
                           "Prov) VALUES (?, 'Persone', 'RES', 'Via Roma 1', '00100', 'Roma', 'RM')"),
            {id});
    }
    // Adds a second address next to the residence, flagged -1 as the default for invoicing. The
    // one number passed fills both PartitaIVA and CodiceFiscale.
    void indirizzoFatturazione(int persona, const QString& presso, const QString& piva) {
        c().exec(
            QStringLiteral("INSERT INTO Indirizzi (ID, Tabella, CodTipoIndirizzo, Presso, Indirizzo, Cap, "
                           "Comune, Prov, PartitaIVA, CodiceFiscale, flgFatturazionePredefinito) "
                           "VALUES (?, 'Persone', 'UFF', ?, 'Via Po 2', '10100', 'Torino', 'TO', ?, ?, -1)"),
            {persona, presso, piva, piva});
    }
    // A service enrolment of service 1 ("Abbonamento"), fee in cents.
    void servizio(int id, int persona, const QVariant& quota, const QDate& pagamento, int tipoFatt = 1,
                  bool pagato = true) {
        // OR IGNORE lets every call share service 1 and quota 1: from the second call on, these
        // two inserts do nothing instead of failing on the key.
        c().exec(QStringLiteral("INSERT OR IGNORE INTO Servizi VALUES (1, 'Abbonamento')"));
        c().exec(QStringLiteral("INSERT OR IGNORE INTO ServiziQuote VALUES (1, 'QUO')"));
        // Start date and duration are fixed, so a test that needs another period updates
        // DataInizioServizio. With payment 2025-03-02 the row gets insertion 2025-03-01 09:00:00
        // and payment 2025-03-02 10:30:00. The paid flag comes from pagato alone, not from the
        // date, so an unpaid row can still carry a payment date.
        c().exec(
            QStringLiteral("INSERT INTO ServiziIscritti (IDIscrizioneServizio, IDServizio, IDPersona, "
                           "IDQuotaServizio, IDTipoPagamentoCliente, DurataIscrizione, DataInserimento, "
                           "DataPagamento, DataInizioServizio, FlgPagato, Quota, CodTipoFatturazioneFendri) "
                           "VALUES (?, 1, ?, 1, 1, 12, ?, ?, '2025-01-01 00:00:00', ?, ?, ?)"),
            {id, persona, pagamento.addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 09:00:00"),
             pagamento.isValid() ? QVariant(pagamento.toString(Qt::ISODate) + QStringLiteral(" 10:30:00"))
                                 : QVariant(),
             pagato ? -1 : 0, quota, tipoFatt});
    }
    // servizio goes into CodEdizioneRag, the edition's counterpart of the quota's CodContabilita.
    // An empty list of dates gives an edition without lessons.
    void edizione(int id, const QString& titolo, const QString& servizio, const QVector<QDate>& lezioni) {
        c().exec(QStringLiteral("INSERT INTO Edizioni VALUES (?, ?, ?)"), {id, titolo, servizio});
        for (const QDate& d : lezioni)
            c().exec(QStringLiteral("INSERT INTO Lezioni VALUES (?, ?)"),
                     {id, d.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")});
    }
    // Unlike servizio(), the date alone decides the payment: a valid one also sets the
    // confirmation flag to -1, an invalid one leaves 0 and a null date. The key is edition plus
    // person, so a person can be enrolled just once in an edition.
    void iscrizione(int edizione, int persona, qint64 quota, const QDate& pagamento, int tipoFatt = 1) {
        c().exec(QStringLiteral(
                     "INSERT INTO EdizioneIscritti (IDEdizione, IDPersona, IDTipoPagamentoCliente, "
                     "EuroQuotaIscrizione, DataIscrizione, FlgConfermaPagamento, "
                     "DataConfermaPagamento, CodTipoFatturazioneFendri) VALUES (?, ?, 1, ?, ?, ?, ?, ?)"),
                 {edizione, persona, quota, pagamento.addDays(-2).toString(Qt::ISODate),
                  pagamento.isValid() ? -1 : 0,
                  pagamento.isValid() ? QVariant(pagamento.toString(Qt::ISODate)) : QVariant(), tipoFatt});
    }

  private:
    // Declared first because members are destroyed in reverse order: the connection closes before
    // the directory holding its file is removed.
    QTemporaryDir dir_;
    QString percorso_;
    std::unique_ptr<db::Connection> db_;
};

}  // namespace prova
