#pragma once
// One account of the economic/patrimonial chart (table PianoDeiContiEP), found
// by its code or by the financial account tied to it.

#include <QString>
#include <QVariantMap>
#include <array>
#include <vector>

namespace db {
class Connection;
struct Istruzione;
}  // namespace db

class claPdcEP {
  public:
    int Mastro = 0;
    int Conto = 0;
    int Partita = 0;
    QString Flag;  // nature: A, P, R, C
    QString Descrizione;
    QString DescrizioneExt;  // "12.3.7 - description"
    bool FlOrdine = false;
    QString FlagCF;
    bool FlCassa = false;
    bool FlIva = false;
    bool FlMovCdC = false;
    bool FlMovFin = false;
    bool FlMovRes = false;
    QString Tipo;
    int Titolo = 0;
    int Categoria = 0;
    int Capitolo = 0;
    int Voce = 0;
    int PdGMastro = 0;
    int PdGConto = 0;
    int PdGPartita = 0;

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    // Loads the account with this code from the entity connection (or cn). Not
    // found: fields cleared. No message either way.
    [[nodiscard]] EsitoCerca Cerca(int iMastro, int iConto, int iPartita, db::Connection* cn = nullptr);
    // The accounts of these codes (mastro, conto, partita; repeats read once)
    // found on the entity connection (or cn), in few statements: those missing
    // are left out, and a failed read gives none.
    [[nodiscard]] static std::vector<claPdcEP> CercaConti(const std::vector<std::array<int, 3>>& codici,
                                                          db::Connection* cn = nullptr);
    // The reads CercaConti runs for these codes.
    static std::vector<db::Istruzione> LettureConti(const std::vector<std::array<int, 3>>& codici);

    // How many accounts are tied to a financial account; the values are the ones
    // callers have always compared with.
    enum class EsitoCercaPdcF { Uno = 0, Diversi = 1, Nessuno = 255 };
    // Uno: the one account loaded; Diversi: the first the database returns loaded;
    // Nessuno: none or the search failed, fields cleared.
    [[nodiscard]] EsitoCercaPdcF CercaPdcF(const QString& sTipo, int iTitolo, int iCategoria, int iCapitolo,
                                           int iVoce, db::Connection* cn = nullptr);

    void Clear();
    // Every field by its name, for callers that read the account by name.
    QVariantMap Valori() const;

    enum class EsitoDecodifica { Valido, NonValido };
    // Reads Mastro, Conto and Partita from a code or display text, without the
    // database; valid when all three are not zero. A master or account that does
    // not fit a byte shows "Si è verificato un errore: ..."; a sub-account above 255
    // stays 0 without a message.
    [[nodiscard]] EsitoDecodifica Decodifica(const QString& Codice);

    // "12.3.7"
    static QString CodiceConto(int mastro, int conto, int partita);
};
