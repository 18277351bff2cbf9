#pragma once
// One natural person's data derived from the fiscal code and the full name:
// sex and date of birth decoded from the code, municipality and province of
// birth and cadastral codes from the municipalities database, and the split of a
// full name into surname and first name by the first-name letters of the code.
// It neither computes nor checks fiscal codes.

#include "common/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class claConvertiNomi {
  public:
    claConvertiNomi();
    ~claConvertiNomi();

    const QString& CognomeNome() const { return CognomeNome_; }
    void setCognomeNome(const QString& v) { CognomeNome_ = v; }

    // Stores the code and decodes sex and date of birth from it. A value longer
    // than 16 characters loses its blanks first. Codes of namesakes (letters in
    // the digit places) are not translated back: they give no date.
    const QString& CodiceFiscale() const { return CodiceFiscale_; }
    void setCodiceFiscale(const QString& v);

    const QString& Cognome() const { return Cognome_; }
    void setCognome(const QString& v) { Cognome_ = v; }
    const QString& Nome() const { return Nome_; }
    void setNome(const QString& v) { Nome_ = v; }
    const QString& Sesso() const { return Sesso_; }
    void setSesso(const QString& v) { Sesso_ = v; }
    const QString& ComuneNascita() const { return ComuneNascita_; }
    void setComuneNascita(const QString& v) { ComuneNascita_ = v; }
    const QString& ProvinciaNascita() const { return ProvinciaNascita_; }
    void setProvinciaNascita(const QString& v) { ProvinciaNascita_ = v; }
    // A null date when unknown.
    const QDate& DataNascita() const { return DataNascita_; }
    void setDataNascita(const QDate& v) { DataNascita_ = v; }

    // "EE" when the place of birth is a foreign state (its code begins with Z), else "ITA".
    QString StatoNascita() const;

    // Splits the full name into words and, where it can, into surname and first
    // name (two words: first and second; more: the fewest surname words whose
    // remaining words give the first-name letters of the code). The code given
    // here is stored without decoding. Returns the words (also kept in Nomi), or
    // nullopt after an error, which is shown.
    std::optional<QStringList> Converti(const std::optional<QString>& varNomeCompleto = std::nullopt,
                                        const std::optional<QString>& varCodiceFiscale = std::nullopt);

    // Municipality and province of birth from the cadastral code of the fiscal code.
    void CalcolaNascita();

    // The cadastral code of a municipality by its name (exact first, then as the
    // beginning of exactly one name), or the empty text.
    QString TrovaCodiceComune(const QString& Comune);

    // Splits a text at its widest run of blanks (four down to one) into surname and name.
    void setCognomeSpaziNome(const QString& myStringa);

    const QStringList& Nomi() const { return Nomi_; }

    // Forgets the person's data (names, code, birth data, the split words) and
    // keeps the database: one converter serves one person after another.
    void Azzera();

    // Opens the municipalities database ItaliaComuni.db of that folder; a missing
    // or unreadable file leaves the look-ups without results, silently.
    void setDbPath(const QString& cartella);
    bool DatabaseAperto() const { return cn_ != nullptr; }

    // The first-name letters of a text by the consonant and vowel rule of fiscal codes.
    static QString LettereNome(const QString& testo);

  private:
    QString CognomeNome_, CodiceFiscale_, Cognome_, Nome_, Sesso_, ComuneNascita_, ProvinciaNascita_;
    QDate DataNascita_;
    QStringList Nomi_;
    std::unique_ptr<db::Connection> cn_;
};
