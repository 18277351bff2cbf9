/*
 * Turns certificate values into the text of the telematic file and passes the larger jobs on: the
 * layouts to TracciatiCU, the print and the read-back to TabellaCU. SetCampo builds coded cells,
 * while ScriviCampo lays a value over fixed columns of a record that already has its full length.
 * The methods named after a year only fix the layout year, and those for 2015 to 2017 also fix the
 * substitute flag at false.
 */
#include "withholding/claCU.h"

#include "common/db/TabelleLavoro.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/values/Cp1252.h"
#include "withholding/TabellaCU.h"
#include "withholding/TracciatiCU.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kValore = 16;  // characters of a cell's value

void soloCp1252(const QString& valore) {
    for (const QChar c : valore)
        if (Cp1252::code(c) < 0)
            throw claCU::ErroreCampo(u"il carattere \"%1\" non è ammesso nel file"_s.arg(c));
}

}  // namespace

void claCU::ScriviCampo(QString& Record, const QString& Valore, int Posizione, int Lunghezza) {
    // A column outside the record writes nothing and raises no error.
    if (Posizione < 1 || Posizione > Record.size()) return;
    qsizetype n = Lunghezza < 1 ? Valore.size() : std::min<qsizetype>(Lunghezza, Valore.size());
    // As many characters go out as come in, so the record keeps its length and later columns stay
    // put. At column 1899 of a 1900-character record, five characters are cut to two: 1900 - 1899
    // + 1.
    n = std::min<qsizetype>(n, Record.size() - Posizione + 1);
    Record.replace(Posizione - 1, n, Valore.left(n));
}

QString claCU::SetCampo(const QString& CodiceCampo, const QString& Tipo, const QString& Valore) {
    soloCp1252(Valore);
    if (Tipo == u"AN"_s) {
        if (Valore.isEmpty()) return {};
        // Long text runs on in further cells under the same code, each opening with "+" and
        // holding 15 more characters: 40 characters split into 16, 15 and 9, so three cells.
        QString out = CodiceCampo + Valore.left(kValore).leftJustified(kValore);
        for (qsizetype i = kValore; i < Valore.size(); i += kValore - 1)
            out += CodiceCampo + (u'+' + Valore.mid(i, kValore - 1)).leftJustified(kValore);
        return out;
    }
    // Valore plays no part in the cell, so a box that is not ticked must be left out by the
    // caller.
    if (Tipo == u"CB"_s) return CodiceCampo + QString(kValore - 1, u' ') + u'1';
    const bool sinistra = Tipo == u"CF"_s || Tipo == u"PN"_s;
    const bool destra = Tipo == u"NP"_s || Tipo == u"DT"_s || Tipo == u"VP"_s || Tipo == u"VN"_s ||
                        Tipo == u"N1"_s || Tipo == u"N3"_s;
    if (!sinistra && !destra) throw ErroreCampo(u"SetCampo: tipo di campo non previsto! (%1)"_s.arg(Tipo));
    // These types have no continuation cell, so a longer value is refused; an empty one still
    // gives a cell of 16 blanks.
    if (Valore.size() > kValore)
        throw ErroreCampo(
            u"il valore \"%1\" supera i %2 caratteri della casella"_s.arg(Valore, QString::number(kValore)));
    return CodiceCampo + (sinistra ? Valore.leftJustified(kValore) : Valore.rightJustified(kValore));
}

QString claCU::Importo(const Amount& a) {
    return a.toPlain(2).replace(u'.', u',');
}

bool claCU::CreaTmpCU(db::Connection& tmpCnn) {
    // Only an InfrastructureError turns into false; other exceptions pass on to the caller.
    try {
        db::creaTabellaLavoro(tmpCnn, u"TmpCU"_s);
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromStdString(e.what()));
        return false;
    }
}

bool claCU::GeneraCU(int AnnoTracciato, const QString& FilePath, bool flSostituzione) {
    return TracciatiCU::Genera(*this, AnnoTracciato, FilePath, flSostituzione);
}

bool claCU::GeneraCU2025(const QString& FilePath, bool flSostituzione) {
    return GeneraCU(2025, FilePath, flSostituzione);
}
bool claCU::GeneraCU2024(const QString& FilePath, bool flSostituzione) {
    return GeneraCU(2024, FilePath, flSostituzione);
}
bool claCU::GeneraCU2023(const QString& FilePath, bool flSostituzione) {
    return GeneraCU(2023, FilePath, flSostituzione);
}
bool claCU::GeneraCU2022(const QString& FilePath, bool flSostituzione) {
    return GeneraCU(2022, FilePath, flSostituzione);
}
bool claCU::GeneraCU2021(const QString& FilePath, bool flSostituzione) {
    return GeneraCU(2021, FilePath, flSostituzione);
}
bool claCU::GeneraCU2020(const QString& FilePath, bool flSostituzione) {
    return GeneraCU(2020, FilePath, flSostituzione);
}
bool claCU::GeneraCU2019(const QString& FilePath, bool flSostituzione) {
    return GeneraCU(2019, FilePath, flSostituzione);
}
bool claCU::GeneraCU2018(const QString& FilePath, bool flSostituzione) {
    return GeneraCU(2018, FilePath, flSostituzione);
}
bool claCU::GeneraCU2017(const QString& FilePath) {
    return GeneraCU(2017, FilePath, false);
}
bool claCU::GeneraCU2016(const QString& FilePath) {
    return GeneraCU(2016, FilePath, false);
}
bool claCU::GeneraCU2015(const QString& FilePath) {
    return GeneraCU(2015, FilePath, false);
}

bool claCU::StampaCU(int Anno, db::Connection& tmpCnn) {
    return TabellaCU::Stampa(*this, Anno, tmpCnn);
}

void claCU::ControllaCU2016(const QString& FilePathName, db::Connection& tmpCnn) {
    TabellaCU::Leggi(FilePathName, tmpCnn);
}
