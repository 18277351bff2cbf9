#pragma once
// The two messages of the cloud ERP export (a customer, an invoice or credit
// note) with their fields in the order the ERP takes them, the answer items
// it gives back and the texts made of them.
//
// On the wire (our own form; the names below are this program's) a message is
// one JSON object whose members come in the order of the fields:
//
//   customer  {"DatiGenerali": {"CodiceMittente", "Operazione", "BusinessPartner",
//               "CategoriaPartner", "Raggruppamento", "NumeroEsterno", "Nome1",
//               "Nome2", "TermineRicerca1", "TermineRicerca2", "Via", "Cap",
//               "Citta", "Paese", "Regione", "Lingua", "ClasseCliente",
//               "NumeriFiscali": [{"Numero", "Categoria"}, ...]},
//              "DatiSocieta": {"Societa", "CondizioniPagamento", "Indicatore",
//               "ContoRiconciliazione", "Chiave"}}
//   invoice   {"Testata": {"CodiceMittente", "CodiceInterfaccia", "NumeroDocumento",
//               "Societa", "TipoDocumento", "DataDocumento", "DataRegistrazione",
//               "Riferimento", "Valuta"},
//              "Rate": [{"Posizione", "BusinessPartner", "Testo", "Importo",
//               "ImportoDivisaLocale", "TipoVoce", "Scadenza", "Riferimento"}, ...],
//              "Righe": [{"Posizione", "ContoRicavo", "Testo", "Importo",
//               "ImportoDivisaLocale", "OrdineInterno", "CentroCosto", "CodiceIva",
//               "ImportoIva", "Libero", "InizioCompetenza", "FineCompetenza",
//               "Riferimento"}, ...]}
//   answer    {"Esiti": [{"ReturnCode", "Messaggio", "Chiave"}, ...]}
//
// Every value is a text; dates "yyyy-mm-dd", amounts as ImportoSap4H writes them.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace Sap4H {

struct NumeroFiscale {
    QString Numero, Categoria;
};

struct MessaggioCliente {
    // General data.
    QString CodiceMittente = QStringLiteral("SY09");
    QString Operazione;  // "C" create, "M" change
    QString BusinessPartner;
    QString CategoriaPartner = QStringLiteral("2");
    QString Raggruppamento;
    QString NumeroEsterno;
    QString Nome1, Nome2, TermineRicerca1;
    QString TermineRicerca2 = QStringLiteral("Fendri");
    QString Via, Cap, Citta, Paese, Regione;
    QString Lingua = QStringLiteral("I");
    QString ClasseCliente;
    std::vector<NumeroFiscale> NumeriFiscali;
    void AggiungiNumeroFiscale(const QString& numero, const QString& categoria) {
        NumeriFiscali.push_back({numero, categoria});
    }
    // Company data.
    QString Societa = QStringLiteral("1940");
    QString CondizioniPagamento;
    QString Indicatore = QStringLiteral("B");
    QString ContoRiconciliazione;
    QString Chiave = QStringLiteral("Z02");

    QByteArray Json() const;
    static std::optional<MessaggioCliente> DaJson(const QByteArray& json);
};

struct VoceRata {
    QString Posizione, BusinessPartner, Testo, Importo, ImportoDivisaLocale;
    QString TipoVoce = QStringLiteral("B");
    QString Scadenza, Riferimento;
};

struct VoceRiga {
    QString Posizione, ContoRicavo, Testo, Importo, ImportoDivisaLocale, OrdineInterno, CentroCosto,
        CodiceIva, ImportoIva, Libero, InizioCompetenza, FineCompetenza, Riferimento;
};

struct MessaggioFattura {
    QString CodiceMittente = QStringLiteral("SY09");
    QString CodiceInterfaccia = QStringLiteral("ID03");
    QString NumeroDocumento;
    QString Societa = QStringLiteral("1940");
    QString TipoDocumento;  // "G7" invoice, "G8" credit note
    QString DataDocumento, DataRegistrazione, Riferimento;
    QString Valuta = QStringLiteral("EUR");
    std::vector<VoceRata> Rate;
    std::vector<VoceRiga> Righe;
    // A new item at the end of its list, numbered on from the items before it.
    VoceRata& NuovaRata();
    VoceRiga& NuovaRiga();

    QByteArray Json() const;
    static std::optional<MessaggioFattura> DaJson(const QByteArray& json);
};

// One item of an answer: return code ("000", "002" accepted, "001" rejected),
// message, key (business partner of a customer, ERP number of a document).
struct VoceRisposta {
    QString ReturnCode, Messaggio, Chiave;
};
QByteArray RispostaJson(const std::vector<VoceRisposta>& voci);
// The items of an answer; none when the text is not an answer of this form.
std::optional<std::vector<VoceRisposta>> LeggiRisposta(const QByteArray& json);

// The answer text of the log: one line per item, each ended by a line end; a
// customer's "code|key|message", a document's "code|message|key".
QString TestoRisposta(const std::vector<VoceRisposta>& voci, bool perCliente);

// What a customer's answer says: the return code and key of the first item,
// replaced by those of an item with "001"; success with "000"/"002" unless a
// change (XD02) comes back with another partner than the stored one.
struct EsitoCliente {
    QString codice, chiave;
    bool riuscito = false;
    bool partnerDiverso = false;
};
EsitoCliente ValutaCliente(const std::vector<VoceRisposta>& voci, const QString& azione,
                           const QString& partnerPrecedente);
// What a document's answer says: the first item's code, its key as the ERP
// number with "000"/"002"; success when that number is the one sent.
struct EsitoDocumento {
    QString codice, numeroErp;
    bool riuscito = false;
};
EsitoDocumento ValutaDocumento(const std::vector<VoceRisposta>& voci, const QString& numeroInviato);

}  // namespace Sap4H
