#pragma once
// Free notes on a received invoice, kept beside its file in the year's folder of
// received invoices as IDFatturaPA + ".Annotazioni.txt": one quoted record, the
// text between two double quotes and CR LF. The text holds no double quote
// (each becomes an apostrophe when written) and may hold line breaks; a first
// line "<DESCRIZIONE>" + the supply's description is there when the user changed
// the description.
//
// One body, named by the installation setting "FatturaPA/CodiceFiscaleEnteAnnotazioni"
// (its fiscal code), gets a template of five tagged lines; the invoice report
// takes their values into its own fields.

#include <QString>
#include <optional>

namespace Annotazioni {

inline const QString kSegnaposto = QStringLiteral("Inserire qui eventuali annotazioni");
inline const QString kTagDescrizione = QStringLiteral("<DESCRIZIONE>");
// "<AREA>", "<CAPITOLO>", "<PAGAMENTO>", "<DATA>", "<COMMISSIONI>", each with CR LF.
QString Modello();

// Whether the body of that fiscal code is the one with the template.
bool EnteConModello(const QString& codiceFiscaleEnte);

// The annotations file of a received invoice.
QString Percorso(const QString& pathPassive, const QString& idFatturaPA);

struct Lette {
    // The description the user gave, when the text carried one.
    std::optional<QString> descrizione;
    QString testo;  // the annotations after it
};
// The notes of the file; nullopt when there is no file. Throws
// InfrastructureError when it exists and cannot be read.
std::optional<Lette> Leggi(const QString& file);

// Writes what the box and the description field hold, or deletes the file when
// the box holds nothing of the user's (blank, the placeholder or the untouched
// template) and the description is unchanged (descrizione == descrizioneCaricata).
// Throws InfrastructureError when the file cannot be written or deleted.
void Scrivi(const QString& file, const QString& testoBox, const QString& descrizione,
            const QString& descrizioneCaricata);

// The value on a tagged line: after the first occurrence of the tag (with case)
// up to the next CR LF, trimmed. fine (1-based, as the report routine counts)
// becomes the position of that CR plus one, or 0 when no CR LF follows; it is
// left alone when the tag is missing.
QString LeggiValoreTag(const QString& tag, const QString& testo, int& fine);

// The report's fields from the notes.
struct CampiReport {
    QString Nota;
    QString DescrizioneBis, Area, Capitolo, Pagamento, DataPagamento, Commissioni;
};
CampiReport PerReport(const QString& testo, const QString& descrizione, bool enteConModello);

}  // namespace Annotazioni
