#pragma once
// What the computations and windows of the yearly lists of customers and
// suppliers (2010-2011 and 2013 layouts) share: the reasons of a head's exclusion
// code, the checks of the data before a file is written, the check of a list
// window's opening and the print's heading.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <vector>

#include <memory>

namespace db {
class Connection;
class BulkInsert;
}  // namespace db

struct LavoroStampa;

namespace Iva {

// The reason, ended by CR LF, that a head's exclusion code puts on its lines;
// empty for the codes that leave the head in the list.
QString MotivoCodiceDL78(int CodDL78);

// The refusal of a list window: VAT management must be on, and the current year
// at least `annoMinimo` (else `testoAnno`). Empty when the window may open.
QString RifiutoElenco(int annoMinimo, const QString& testoAnno);

// The errors of the parties' VAT numbers and tax codes found by the computation,
// one line each ended by CR LF; empty when there are none.
QString ErroriAnagrafiche(bool errPIVA, bool errCF);

// The errors of the body's own data a list's file cannot be written without
// (tax code, VAT number, name, town, province), one line each ended by CR LF.
QString ErroriEnte();

// The places where a text comes for the second time among texts of a list
// (equal texts of the same group), in ascending order: the values a list names
// as present more than once, each once, in the order a reading from the top finds
// them. Made for tens of thousands of values: one hash per value (which the
// caller may have kept with its rows, see HashTesto), no copies of the texts.
quint64 HashTesto(QStringView testo, int gruppo = 0);
struct VoceRipetuta {
    QStringView testo;
    quint64 hash;  // HashTesto(testo, gruppo)
    int gruppo = 0;
};
std::vector<qsizetype> Ripetuti(const std::vector<VoceRipetuta>& voci);

// The same search for a caller that keeps its values where they are: each value
// is added with its hash and its place (0, 1, 2, ... below 2^31), and `uguale(p)`
// says whether the value added at the earlier place p is the one being added; it
// is asked only when the two hashes' high halves agree. An open-addressing table
// of the first place of each value: per slot the high half of its hash, then its
// place plus one (0: a free slot), the top bit set once its second place has been
// found. Eight bytes a slot keep the table small enough to stay in the cache.
class Ripetizioni {
  public:
    // For up to `quanti` values.
    explicit Ripetizioni(std::size_t quanti) {
        std::size_t capienza = 16;
        while (capienza < 2 * quanti) capienza <<= 1;
        tabella_.assign(capienza, 0);
        maschera_ = capienza - 1;
    }
    // True when the value comes here for the second time (not for a third).
    template <class Uguale>
    bool aggiungi(quint64 hash, std::size_t posto, Uguale&& uguale) {
        constexpr quint64 kPosto = 0x7FFFFFFFu, kSecondo = 0x80000000u;
        const quint64 alto = hash >> 32 << 32;
        for (std::size_t j = std::size_t(hash) & maschera_;; j = (j + 1) & maschera_) {
            quint64& s = tabella_[j];
            if (s == 0) {
                s = alto | quint64(posto + 1);
                return false;
            }
            if ((s & ~quint64(0xFFFFFFFFu)) != alto || !uguale(std::size_t((s & kPosto) - 1))) continue;
            if (s & kSecondo) return false;
            s |= kSecondo;
            return true;
        }
    }

  private:
    std::vector<quint64> tabella_;
    std::size_t maschera_ = 0;
};
// The same over bare texts (with a group number per value when given).
std::vector<qsizetype> Ripetuti(const std::vector<QStringView>& valori,
                                const std::vector<int>* gruppi = nullptr);

// Whether the text is empty once trimmed, and the text without its leading and
// trailing blanks (QString::trimmed without making a string).
bool SoloSpazi(QStringView v);
QStringView SenzaSpazi(QStringView v);

// Rows written into a work table in bulk (db::BulkInsert: the server kind takes
// them by its bulk copy): `aggiungi` takes one row's values in the order of
// `colonne`, `chiudi` writes what is left. Inside the caller's transaction.
class ScritturaRighe {
  public:
    ScritturaRighe(db::Connection& c, const QString& tabella, const QStringList& colonne);
    ~ScritturaRighe();
    void aggiungi(const QVariantList& riga);
    void chiudi();

  private:
    std::unique_ptr<db::BulkInsert> w_;
};

// The heading formulas of a list's print: the body's name, its VAT number and
// tax code, the current year.
void IntestazioneStampa(LavoroStampa& l);

}  // namespace Iva
