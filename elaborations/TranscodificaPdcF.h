#pragma once
// The transcoding of financial accounts met in another entity (TransPdcF): for
// each origin account, the account to use in this entity's chart (empty new
// levels: the origin code as it is). The kind (Tipo) never changes.
//
// TranscodificaConto translates an origin account and, asked to, remembers the
// origin codes TransPdcF lacks. Those are inserted by SalvaAggiunte in a
// transaction of their own, after the posting's has ended (committed or rolled
// back), so that a trial or a failed run leaves them behind for the user to fill.

#include <QString>
#include <vector>

namespace db {
class Connection;
}

struct ContoPdcF {
    QString Tipo;  // "E" revenue, "U" expenditure; empty = no account
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    bool vuoto() const { return Capitolo == 0; }
    bool operator==(const ContoPdcF&) const = default;
    // "Tipo Titolo.Categoria.Capitolo.Voce"
    QString testo() const;
};

struct RigaTransPdcF {
    ContoPdcF Origine;
    ContoPdcF Nuovo;  // Nuovo.Capitolo 0: none chosen
};

class TranscodificaPdcF {
  public:
    // The translated account of Origine in Destinazione: the new account of its
    // TransPdcF row when it has one, else Origine itself; true when that account
    // is in this entity's chart (read on the entity's connection, inside the
    // caller's transaction), else false and Destinazione untouched. With Aggiungi
    // an origin code without a row is remembered for SalvaAggiunte.
    bool TranscodificaConto(const ContoPdcF& Origine, ContoPdcF& Destinazione, bool Aggiungi);
    // Inserts the remembered codes (each once) in their own transaction; call it
    // with no transaction open.
    void SalvaAggiunte();
    // Creates TransPdcF in this entity's database when it is missing.
    static void CreaTabella(db::Connection& c);
    // Every row, in key order.
    static std::vector<RigaTransPdcF> Righe(db::Connection& c);
    // The new account of an origin code (the grid's choice).
    static void ImpostaNuovo(db::Connection& c, const ContoPdcF& Origine, const ContoPdcF& Nuovo);
    // The account's extended description in the chart of connection c; empty when
    // the account is not there.
    static QString Descrizione(db::Connection& c, const ContoPdcF& conto);

  private:
    std::vector<ContoPdcF> aggiunte_;
};
