#pragma once
// The customer's licence-and-service contract: the template filled with the
// customer's data and a table of the current contract lines, numbered either by
// the internal protocol register (a hand-off to the protocol program of the
// user's desktop) or by a number the user types, the number written back to the
// listed lines. "Stampa" opens the filled copy with the desktop's program; the
// PDF form converts it with the office suite's headless converter and puts the
// PDF on the clipboard.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Connection;
}

// The hand-off to the protocol program: the request file (written first by
// the caller) is named to the program, the answer (a ".prot" file beside the
// request: the number, then the date) awaited with the window's events running.
class RichiestaProtocollo {
  public:
    virtual ~RichiestaProtocollo() = default;
    struct Risposta {
        QString Numero, Data;
    };
    // The answer to this request; none (after telling the user why) when the
    // program is not there, the user pressed Esc or the name cannot be sent.
    // The request file is removed at the end either way.
    virtual std::optional<Risposta> Richiedi(const QString& titolo, const QString& fileRichiesta) = 0;
    // Shows (true) or hides the wait notice while the answer is awaited.
    std::function<void(bool)> attesa;
};

namespace Interna {

// The local server a protocol program of that title listens on: the title and
// the desktop login, unless the setting below (section "Options") names another.
QString NomeServerProtocollo(const QString& titolo);
inline constexpr const char* kChiaveServerProtocollo = "ServerProtocollo";
// The program's window title.
inline constexpr const char* kTitoloProtocollo = "protocollo interno";

// The hand-off over a local socket to the server of NomeServerProtocollo; the
// answer looked for once a second; Esc stops the wait.
std::unique_ptr<RichiestaProtocollo> RichiestaProtocolloPredefinita();

// The settings of the PDF converter (section "Options"): the program, default
// "soffice", and the seconds it may take, default 120.
inline constexpr const char* kChiaveConvertitore = "ConvertitorePDF";
inline constexpr const char* kChiaveTempoConvertitore = "TempoConvertitorePDF";

// The contract document of a customer, with or without the PDF. Every message
// is shown here; the numbers are written in one transaction after every
// question. The path of the filled copy, or empty when none was made.
QString StampaContratto(db::Connection& c, qint32 CliFor, bool pdf, int annoLavoro,
                        RichiestaProtocollo* protocollo);

// The article before the customer's name.
QString ArticoloRagSoc(const QString& ragSoc, const QString& codiceFiscale);

}  // namespace Interna
