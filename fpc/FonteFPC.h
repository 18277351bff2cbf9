#pragma once
// The body's continuing-education database (a database file outside the
// program): its opening, the check that it has the tables and columns this
// program reads, and the billing data of its persons (who a document is
// addressed to, with which fiscal data), read set-based: every table the
// look-up needs is read once into memory by Carica, and LeggiDatiFatturazione
// answers from there, so that a run reads the source a fixed number of times
// whatever the number of enrolments.
//
// Boolean columns of that database hold 0 (false) and -1 (true).

#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

namespace db {
class Connection;
}

// The billing data of one person, as LeggiDatiFatturazione leaves them.
struct DatiFatturazione {
    QString CognomeNome, Cognome, Nome;
    QString RagSoc;
    QString TitoloAnagrafica, TitoloOnorifico;
    QString Presso, Indirizzo, Cap, Comune, Prov, Nazione;
    QString CodiceFiscale, PartitaIVA;
    QString Email, Pec1;
    QString Riferimento;
    QString CodiceDestinatario, PecFattura;
    QString CodFiscPartecipante;
    bool FlFatturareA = false;
    bool FlPersonaFisica = false;
    int Intestatario = 0;
};

class FonteFPC {
  public:
    // Opens the database file (read-only unless scrittura); throws
    // InfrastructureError with the driver's words when it cannot be opened.
    static std::unique_ptr<db::Connection> Apri(const QString& percorso, bool scrittura = false);

    // Empty when the database has every table and column that the chosen readings
    // need; otherwise the message naming the first table or column missing.
    static QString ControllaStruttura(db::Connection& fpc, bool servizi, bool eventi);

    // Reads the persons, their e-mails, addresses, mailing preferences and event
    // enrolments.
    void Carica(db::Connection& fpc);

    // Fills Dati for the person (the contract of the billing-data look-up): true
    // when found; on false the message has been shown and Dati is incomplete.
    // alternativa: the edition whose enrolment's own billing data are used (0
    // none); edizione: the edition of the enrolment (0 for a service).
    [[nodiscard]] bool LeggiDatiFatturazione(int IDPersona, const QString& TipoFatturazione,
                                             int alternativa = 0, int edizione = 0);
    DatiFatturazione Dati;

    // The event description of a title by the parameter DescrizioneEventiFPC.
    static QString DescrizioneEvento(const QString& titolo);

    struct Persona {
        QString Cognome, Nome, TitoloOnEsteso, CodiceFiscale, PartitaIVA, Email, PEC1;
    };
    struct Indirizzo {
        QString CodTipoIndirizzo, Presso, Indirizzo, Cap, Comune, Prov, Nazione, CodiceFiscale, PartitaIVA;
        QString CodiceDestinatario, Pec;
        bool Fatturazione = false;
        qint64 Ordine = 0;
        bool ConOrdine = false;
    };
    struct Iscrizione {
        int IDEdizione = 0, IDPersona = 0;
        bool Alternativi = false, PersonaGiuridica = false;
        QString Intestazione, Presso, CodiceFiscale, PartitaIVA, Indirizzo, Cap, Localita, Comune, Prov;
        QString CodiceDestinatario, Pec;
    };

  private:
    static qint64 chiave(int edizione, int persona) { return (qint64(edizione) << 32) | quint32(persona); }

    QHash<int, Persona> persone_;
    QHash<int, QString> email_;
    QHash<int, QVector<Indirizzo>> indirizzi_;  // in the order read (IDIndirizzo)
    QHash<int, QString> mailing_;               // the preferred address type (IDMailing 1)
    QHash<qint64, QVector<Iscrizione>> iscrizioni_;
};
