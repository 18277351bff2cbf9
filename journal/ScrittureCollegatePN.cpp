// The writes that the commitments and the orders make into journal entries,
// reached through the journal's service: each on the caller's connection and
// inside the caller's transaction, so that the caller's correction is all or
// nothing with them. The journal is the one writer of its tables.
#include "common/db/Db.h"
#include "journal/ServiziGiornale.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Zero means "none" for the codes passed here and is stored as null: 0 gives null, 7 gives 7.
QVariant nulloSeZero(int v) {
    return v == 0 ? QVariant() : QVariant(v);
}

// Closes a statement on one row: its three values come last in the parameter list, in the order
// Anno, NumReg, Riga.
const QString kRiga = u" WHERE Anno = ? AND NumReg = ? AND Riga = ?"_s;

// The columns of a row's correction: a SET list and its values.
struct Colonne {
    // The two lists grow together, one placeholder per value in the same position; add through
    // aggiungi only, or values shift to the wrong columns.
    QStringList set;
    QVariantList valori;
    void aggiungi(const QString& colonna, const QVariant& v) {
        set << colonna + u" = ?"_s;
        valori << v;
    }
};

// Takes the columns by value because the row's key is appended to them. With Mastro 5 and Conto 1
// on entry 2024/12, row 3, the statement gets 5, 1, 2024, 12, 3. With no column to set nothing is
// sent, since an empty SET list is not valid SQL.
void scriviRiga(db::Connection& c, const QString& tabella, int Anno, int NumReg, int Riga, Colonne k) {
    if (k.set.isEmpty()) return;
    k.valori << Anno << NumReg << Riga;
    c.exec(u"UPDATE "_s + tabella + u" SET "_s + k.set.join(u", "_s) + kRiga, k.valori);
}

// An absent field leaves its column as it is, while a field present with zero empties it. CliFor
// counts only for a financial row and ContoEconomico only for a cost-centre row; given for the
// other kind, they are ignored.
Colonne ripartizione(const RipartizioneRigaPN& r, bool fin) {
    Colonne k;
    if (r.CodCdR) k.aggiungi(u"CodCdR"_s, nulloSeZero(*r.CodCdR));
    if (r.CodUPB) k.aggiungi(u"CodUPB"_s, nulloSeZero(*r.CodUPB));
    if (fin && r.CliFor) k.aggiungi(u"CliFor"_s, nulloSeZero(*r.CliFor));
    if (!fin && r.ContoEconomico) {
        k.aggiungi(u"Mastro"_s, r.ContoEconomico->Mastro);
        k.aggiungi(u"Conto"_s, r.ContoEconomico->Conto);
        k.aggiungi(u"Partita"_s, r.ContoEconomico->Partita);
    }
    return k;
}

// The columns of a financial row that point at an order of the kind.
struct ColonneOrdine {
    QString anno, serie, numero;
};
ColonneOrdine colonneOrdine(bool mandato) {
    if (mandato) return {u"AnnoM"_s, u"SerieM"_s, u"Mandato"_s};
    return {u"AnnoR"_s, u"SerieR"_s, u"Reversale"_s};
}

}  // namespace

void ServiziGiornale::ImpostaDescrizione(db::Connection& c, int Anno, int NumReg,
                                         const QString& Descrizione) {
    c.exec(u"UPDATE PrimaNotaTesta SET Descrizione = ? WHERE Anno = ? AND NumReg = ?"_s,
           {Descrizione, Anno, NumReg});
}

// An invalid date is written as null, which clears a payment date stored earlier.
void ServiziGiornale::ImpostaDataPagamentoRitenuta(db::Connection& c, int Anno, int NumReg,
                                                   const QDate& Data) {
    c.exec(u"UPDATE PrimaNotaTesta SET DataPagRA = ? WHERE Anno = ? AND NumReg = ?"_s,
           {Data.isValid() ? QVariant(Data) : QVariant(), Anno, NumReg});
}

// The five columns from Tipo to Voce change only when Finanziario is given, otherwise the row
// keeps them. Mastro, Conto and Partita are written in either case, so the statement has at least
// three columns.
void ServiziGiornale::ImpostaContoRiga(db::Connection& c, int Anno, int NumReg, int Riga,
                                       const ContoRigaPN& Conto) {
    Colonne k;
    if (const auto& f = Conto.Finanziario) {
        k.aggiungi(u"Tipo"_s, f->Tipo);
        k.aggiungi(u"Titolo"_s, f->Titolo);
        k.aggiungi(u"Categoria"_s, f->Categoria);
        k.aggiungi(u"Capitolo"_s, f->Capitolo);
        k.aggiungi(u"Voce"_s, f->Voce);
    }
    k.aggiungi(u"Mastro"_s, Conto.Mastro);
    k.aggiungi(u"Conto"_s, Conto.Conto);
    k.aggiungi(u"Partita"_s, Conto.Partita);
    scriviRiga(c, u"PrimaNotaRighe"_s, Anno, NumReg, Riga, k);
}

void ServiziGiornale::ImpostaRigaFin(db::Connection& c, int Anno, int NumReg, int Riga,
                                     const RipartizioneRigaPN& Ripartizione) {
    scriviRiga(c, u"PrimaNotaFin"_s, Anno, NumReg, Riga, ripartizione(Ripartizione, true));
}

void ServiziGiornale::ImpostaRigaCdC(db::Connection& c, int Anno, int NumReg, int Riga,
                                     const RipartizioneRigaPN& Ripartizione) {
    scriviRiga(c, u"PrimaNotaCdC"_s, Anno, NumReg, Riga, ripartizione(Ripartizione, false));
}

// The rows left keep their Riga, so a gap can remain in the numbering.
void ServiziGiornale::EliminaRigaCdC(db::Connection& c, int Anno, int NumReg, int Riga) {
    c.exec(u"DELETE FROM PrimaNotaCdC"_s + kRiga, {Anno, NumReg, Riga});
}

// NumRegO 0 detaches the row: year, series and number become null together, whatever AnnoO and
// SerieO hold. Only the columns of the kind chosen by Mandato change; a link to the other kind of
// order stays.
void ServiziGiornale::PuntaOrdine(db::Connection& c, int Anno, int NumReg, int Riga, bool Mandato, int AnnoO,
                                  int SerieO, int NumRegO) {
    const ColonneOrdine o = colonneOrdine(Mandato);
    const bool nessuno = NumRegO == 0;
    c.exec(u"UPDATE PrimaNotaFin SET "_s + o.anno + u" = ?, "_s + o.serie + u" = ?, "_s + o.numero +
               u" = ?"_s + kRiga,
           {nessuno ? QVariant() : QVariant(AnnoO), nessuno ? QVariant() : QVariant(SerieO),
            nessuno ? QVariant() : QVariant(NumRegO), Anno, NumReg, Riga});
}

// Moves each row that points at the old number, in whatever entry it is: with Vecchio 15 and Nuovo
// 18, rows on 2024/1/15 go to 2024/1/18. Year and series stay. Rows already on Nuovo could no
// longer be told from the moved ones, so the order of calls matters when several orders are
// renumbered.
void ServiziGiornale::RinumeraOrdine(db::Connection& c, bool Mandato, int Anno, int Serie, int Vecchio,
                                     int Nuovo) {
    const ColonneOrdine o = colonneOrdine(Mandato);
    c.exec(u"UPDATE PrimaNotaFin SET "_s + o.numero + u" = ? WHERE "_s + o.anno + u" = ? AND "_s + o.serie +
               u" = ? AND "_s + o.numero + u" = ?"_s,
           {Nuovo, Anno, Serie, Vecchio});
}
