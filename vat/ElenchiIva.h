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

namespace db {
class Connection;
}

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
// The same over bare texts (with a group number per value when given).
std::vector<qsizetype> Ripetuti(const std::vector<QStringView>& valori,
                                const std::vector<int>* gruppi = nullptr);

// Whether the text is empty once trimmed, and the text without its leading and
// trailing blanks (QString::trimmed without making a string).
bool SoloSpazi(QStringView v);
QStringView SenzaSpazi(QStringView v);

// Rows inserted into a work table many at a time (db::Connection::insertRows:
// many rows a statement on the file kind, the bulk load on the server kind):
// `aggiungi` takes one row's values in the order of `colonne`, `chiudi` writes
// what is left. Inside the caller's transaction.
class ScritturaRighe {
  public:
    ScritturaRighe(db::Connection& c, const QString& tabella, QStringList colonne);
    void aggiungi(const QVariantList& riga);
    void chiudi();

  private:
    db::Connection& c_;
    QString tabella_;
    QStringList colonne_;
    int perIstruzione_;
    QVariantList valori_;
    int righe_ = 0;
};

// The heading formulas of a list's print: the body's name, its VAT number and
// tax code, the current year.
void IntestazioneStampa(LavoroStampa& l);

}  // namespace Iva
