// The records of the ERP's batch-input files: fields written from position 1 one
// after the other, the no-data sign "/" for a field without a value, amounts with
// a comma whatever the machine's locale.

#include "body/claTabPrestazione.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "inhouse/billing/claFendriFatt.h"
#include "parties/claCliFor.h"

#include <QFile>
#include <initializer_list>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Fields without a value of the given lengths.
void vuoti(claFendriFatt& f, QString& r, int& pos, std::initializer_list<int> lunghezze) {
    // The lengths follow the record layout from left to right, and each one moves pos on. In
    // BBSEG, {10, 1, 4} starts at 34 and leaves pos at 49, where the amount goes.
    for (int l : lunghezze) f.ScriviCampo(r, claFendriFatt::kCampoVuoto, pos, l);
}

// pos is the next free position counted from 1, so a full record of 38 characters ends with pos at
// 39. The writers call this before the record goes to the file: a length added or dropped in a
// layout stops the export instead of shifting the fields. It compares the total, so the order of
// the lengths has to be kept by hand.
void completo(const QString& r, int pos, const char* nome) {
    if (pos - 1 != r.size())
        throw std::logic_error(std::string("ERP record ") + nome + " filled to " + std::to_string(pos - 1) +
                               " of " + std::to_string(r.size()));
}

// "dd/mm/yyyy" (or another date text) as "ddmmyyyy"; anything else no value.
QString dataSap(const QString& testo) {
    // Two readings are tried in turn: "05/03/2024" and "2024-03-05" both become "05032024". Text
    // already in the eight-digit form matches neither and gives the no-value sign.
    QDate d = QDate::fromString(testo.trimmed(), u"dd/MM/yyyy"_s);
    if (!d.isValid()) d = QDate::fromString(testo.trimmed(), Qt::ISODate);
    return d.isValid() ? d.toString(u"ddMMyyyy"_s) : claFendriFatt::kCampoVuoto;
}

}  // namespace

// Writes one field and moves posizione past it. The value is cut or padded with blanks to the
// field's length, and the record keeps its own length whatever the value.
void claFendriFatt::ScriviCampo(QString& record, const QString& valore, int& posizione, int lunghezza) {
    // An empty or blank value leaves a warning with its position and length, but the field is
    // still written and the export goes on.
    if (valore.trimmed().isEmpty())
        AggiungiWarning(u"Pos= "_s + QString::number(posizione) + u"|Len= "_s + QString::number(lunghezza) +
                        u'|');
    QString testo;
    // Empty and blank are different cases: an empty value becomes "/", while a value of spaces
    // leaves testo empty and so fills the field with blanks. scriviBKNA1 relies on this for its
    // name lines.
    if (valore.isEmpty() || valore == kCampoVuoto)
        testo = u"/"_s;
    else if (!valore.trimmed().isEmpty())
        testo = FiltraCaratteri(valore, false);
    // A length of zero or less takes the text's own length as it is after the filter.
    const int n = lunghezza > 0 ? lunghezza : int(testo.size());
    const int inizio = posizione - 1;
    // The part replaced and the part put in are both limited to what is left of the record, so a
    // field across the end is cut and the record does not grow.
    if (inizio >= 0 && inizio < record.size()) {
        const QString campo = testo.left(n).leftJustified(n, u' ');
        record.replace(inizio, std::min<qsizetype>(n, record.size() - inizio),
                       campo.left(record.size() - inizio));
    }
    // The position moves even when nothing was written. Fields beyond the end thus still count,
    // and completo sees the excess.
    posizione += n;
}

// The sign is taken off first and put back in front of the zeros: 12.5 gives "0000000012,50" and
// -12.5 gives "-0000000012,50". An integer part of more than ten digits is not cut and makes the
// text longer.
QString claFendriFatt::FormattaImportoSap(const Amount& importo) {
    const bool negativo = importo < Amount();
    const QString s = (negativo ? -importo : importo).toPlain(2);
    const qsizetype punto = s.indexOf(u'.');
    const QString interi = punto < 0 ? s : s.left(punto);
    const QString decimali = punto < 0 ? u"00"_s : s.mid(punto + 1).leftJustified(2, u'0');
    return (negativo ? u"-"_s : QString()) + interi.rightJustified(10, u'0') + u',' + decimali;
}

// An existing file is emptied as soon as the object is made. A failed opening raises nothing here:
// the caller asks aperto(), or the first scrivi throws.
claFendriFatt::FileSap::FileSap(const QString& percorso) : f_(std::make_unique<QFile>(percorso)) {
    (void)f_->open(QIODevice::WriteOnly | QIODevice::Truncate);
}

// Defined where QFile is a complete type, which unique_ptr needs to delete it. Destroying the
// QFile closes the file.
claFendriFatt::FileSap::~FileSap() = default;

bool claFendriFatt::FileSap::aperto() const {
    return f_->isOpen();
}

void claFendriFatt::FileSap::scrivi(const QString& record) {
    // Latin-1 takes one byte per character, so the positions counted in the QString are also the
    // byte positions in the file. A closed file and a failed write end in the same exception.
    if (!f_->isOpen() || f_->write(record.toLatin1() + "\r\n") < 0)
        throw std::runtime_error("scrittura del file " + f_->fileName().toStdString() + " non riuscita");
}

void claFendriFatt::ScriviTestataSessione(FileSap& file, const QString& sessione) {
    // The fields add up to the record: 1 + 12 + 3 + 12 + 8 + 1 + 1 = 38. A session name longer
    // than 12 characters is cut.
    QString r(38, u' ');
    int pos = 1;
    ScriviCampo(r, u"0"_s, pos, 1);
    ScriviCampo(r, sessione, pos, 12);
    ScriviCampo(r, u"401"_s, pos, 3);
    ScriviCampo(r, u"ZSZBTC"_s, pos, 12);
    ScriviCampo(r, u"00000000"_s, pos, 8);
    ScriviCampo(r, u"X"_s, pos, 1);
    ScriviCampo(r, kCampoVuoto, pos, 1);
    completo(r, pos, "BGR00");
    file.scrivi(r);
}

void claFendriFatt::ScriviRigaBBSEG(FileSap& file) {
    // The dates are converted inside BBSEG itself. The caller has to set both again before the
    // next row, because a date already converted is not recognised a second time and would be
    // written as no value.
    BBSEG.Data1 = dataSap(BBSEG.Data1);
    BBSEG.Data2 = dataSap(BBSEG.Data2);
    QString r(2693, u' ');
    int pos = 1;
    ScriviCampo(r, u"2"_s, pos, 1);
    ScriviCampo(r, u"BBSEG"_s, pos, 30);
    ScriviCampo(r, BBSEG.Chiave, pos, 2);
    vuoti(*this, r, pos, {10, 1, 4});
    // The amount is written as the text found in BBSEG, so it must already have the ERP's form;
    // ScriviRigaBBTAX instead formats its own amount.
    ScriviCampo(r, BBSEG.Importo, pos, 16);
    vuoti(*this, r, pos, {16, 16, 16});
    ScriviCampo(r, BBSEG.CodIva, pos, 2);
    vuoti(*this, r, pos, {1, 16, 16, 4});
    ScriviCampo(r, BBSEG.CdC, pos, 10);
    vuoti(*this, r, pos, {4});
    ScriviCampo(r, BBSEG.Ordine, pos, 12);
    vuoti(*this, r, pos, {10, 5, 16, 18, 4, 17, 3, 10, 6, 4, 8, 3});
    ScriviCampo(r, BBSEG.Data1, pos, 8);
    ScriviCampo(r, BBSEG.Data2, pos, 8);
    vuoti(*this, r, pos, {2});
    ScriviCampo(r, BBSEG.Assegnazione, pos, 18);
    vuoti(*this, r, pos, {3, 1});
    ScriviCampo(r, BBSEG.Testo, pos, 50);
    vuoti(*this, r, pos, {2, 16, 8, 2, 16, 16});
    ScriviCampo(r, BBSEG.CodPag, pos, 4);
    vuoti(*this, r, pos, {3, 6, 3, 6, 3, 1, 10, 4, 3});
    ScriviCampo(r, BBSEG.Flag, pos, 1);
    vuoti(*this, r, pos, {8, 1,  2,  16, 16, 11, 2,  27, 8, 2, 12, 4,  8,  3,  7,  16, 10, 1,  1,  5,
                          4, 10, 4,  4,  3,  3,  1,  8,  8, 8, 1,  18, 1,  35, 35, 35, 35, 35, 35, 10,
                          3, 3,  15, 3,  18, 2,  16, 11, 8, 1, 3,  3,  20, 1,  1,  10, 10, 1,  1});
    ScriviCampo(r, BBSEG.Conto, pos, 17);
    vuoti(*this, r, pos,
          {3,  17, 10, 10, 13, 1,  4, 16, 16, 14, 6,  3,  2,  10, 12, 8,  8,  10, 12, 4,  1,  2, 10, 24,
           2,  15, 16, 10, 16, 16, 4, 12, 12, 10, 3,  8,  1,  1,  30, 30, 30, 30, 60, 60, 8,  3, 16, 16,
           1,  1,  2,  1,  18, 2,  4, 4,  6,  5,  4,  4,  4,  10, 2,  6,  10, 4,  12, 3,  1,  9, 10, 24,
           12, 2,  4,  3,  4,  2,  4, 2,  2,  10, 10, 10, 2,  3,  9,  2,  2,  4,  3,  8,  10, 6, 4,  8,
           1,  3,  24, 1,  2,  3,  2, 2,  2,  1,  18, 18, 20, 30, 2,  2,  2,  2,  2,  5,  16, 4, 4,  6,
           10, 8,  8,  8,  8,  13, 4, 5,  13, 10, 4,  10, 10, 10, 30, 30, 5,  15, 13, 13, 20, 1, 2,  20,
           16, 1,  34, 8,  10, 10, 5, 1,  16, 8,  1,  10, 1,  26, 26, 26, 5,  5,  5,  10, 35, 1, 10, 8});
    completo(r, pos, "BBSEG");
    file.scrivi(r);
}

void claFendriFatt::ScriviRigaBBTAX(FileSap& file) {
    // The five filled fields take 51 characters and the empty ones 142, which makes 193.
    QString r(193, u' ');
    int pos = 1;
    ScriviCampo(r, u"2"_s, pos, 1);
    ScriviCampo(r, u"BBTAX"_s, pos, 30);
    ScriviCampo(r, FormattaImportoSap(BBTAX.Iva), pos, 16);
    ScriviCampo(r, CodIvaSap(BBTAX.CodIVA), pos, 2);
    ScriviCampo(r, BBTAX.Chiave, pos, 2);
    vuoti(*this, r, pos, {15, 16, 4, 16, 16, 16, 16, 16, 16, 10, 1});
    completo(r, pos, "BBTAX");
    file.scrivi(r);
}

void claFendriFatt::scriviBKNA1(FileSap& file, const claCliFor& cli, const QString& nomeSap,
                                const QString& ricerca, bool persona, bool italiano, const QString& paese,
                                const QString& codFisc, const QString& campoPiva, const QString& pivaUE) {
    QString r(1724, u' ');
    int pos = 1;
    ScriviCampo(r, u"2"_s, pos, 1);
    ScriviCampo(r, u"BKNA1"_s, pos, 30);
    ScriviCampo(r, u"Spettabile"_s, pos, 15);
    // Name lines: blank lines stay blank so that a change clears them in the ERP.
    auto riga = [&](const QString& t) { ScriviCampo(r, t.isEmpty() ? u" "_s : t, pos, 35); };
    // Both branches must write four lines of 35 characters, or the fields after them shift. A
    // person has the full name, a blank line, surname and name. Any other customer has nomeSap cut
    // in pieces: 50 characters fill one line and 15 places of the second, and the last two stay
    // blank.
    if (persona) {
        riga(nomeSap.left(35));
        riga({});
        riga(cli.Cognome);
        riga(cli.Nome);
    } else {
        for (int i = 0; i < 4; ++i) riga(nomeSap.mid(i * 35, 35));
    }
    ScriviCampo(r, ricerca, pos, 10);
    ScriviCampo(r, cli.Indirizzo, pos, 35);
    vuoti(*this, r, pos, {10});
    ScriviCampo(r, cli.Localita, pos, 35);
    ScriviCampo(r, cli.Cap, pos, 10);
    vuoti(*this, r, pos, {35, 10});
    ScriviCampo(r, paese, pos, 3);
    // A foreign customer gets the no-value sign here even when a province is stored.
    ScriviCampo(r, italiano ? cli.Provincia : kCampoVuoto, pos, 3);
    vuoti(*this, r, pos, {2, 30, 16, 31, 16, 30, 15, 14, 10, 4, 6, 10});
    ScriviCampo(r, codFisc, pos, 16);
    ScriviCampo(r, campoPiva, pos, 11);
    vuoti(*this, r, pos, {10, 1, 1, 3, 4, 7, 5, 1});
    ScriviCampo(r, u"C999"_s, pos, 4);
    vuoti(*this, r, pos, {2, 2, 10, 5, 25, 10, 25, 10, 1, 1, 1, 2, 2, 2});
    ScriviCampo(r, pivaUE, pos, 20);
    ScriviCampo(r, persona ? u"X"_s : kCampoVuoto, pos, 1);
    vuoti(*this, r, pos, {2, 10, 10, 10, 10, 10, 15, 4,  5, 6, 4, 15, 2, 2, 2, 2, 2,
                          3, 3,  3,  3,  3,  2,  4,  35, 1, 2, 2, 1,  1, 2, 2, 18});
    ScriviCampo(r, cli.CodiceUfficioFPA, pos, 18);
    vuoti(*this, r, pos,
          {1,  1,  3,  2,  3,  3,  1,  1,  1, 1,  2, 2, 2, 2,  2,  2, 132, 10, 30, 30, 1, 20, 35, 35, 35,
           35, 20, 50, 50, 50, 50, 50, 60, 9, 11, 3, 2, 8, 11, 10, 8, 7,   4,  1,  2,  2, 2,  2,  2,  1});
    completo(r, pos, "BKNA1");
    file.scrivi(r);
}

void claFendriFatt::scriviBKNB1(FileSap& file, const QString& conto, const QString& codPag) {
    QString r(778, u' ');
    int pos = 1;
    ScriviCampo(r, u"2"_s, pos, 1);
    ScriviCampo(r, u"BKNB1"_s, pos, 30);
    ScriviCampo(r, conto, pos, 10);
    ScriviCampo(r, u"071"_s, pos, 3);
    vuoti(*this, r, pos, {10, 2, 1, 10, 4, 2, 8, 2, 8});
    ScriviCampo(r, codPag, pos, 4);
    vuoti(*this, r, pos, {4, 4, 1, 3});
    ScriviCampo(r, u"N"_s, pos, 10);
    vuoti(*this, r, pos,
          {1,  10, 5, 1, 16, 1, 10, 2, 1, 12, 1, 15, 30, 1,   1, 1, 1, 1, 10, 2,  16, 8, 3, 3, 1,   1,
           10, 2,  4, 2, 7,  2, 10, 3, 1, 4,  3, 8,  31, 130, 4, 2, 2, 2, 1,  30, 2,  1, 3, 1, 241, 1});
    completo(r, pos, "BKNB1");
    file.scrivi(r);
}

void claFendriFatt::scriviBBKPF(FileSap& file, const QDate& dataReg, const QString& tipoDoc,
                                const QString& numero, const QString& riferimento) {
    QString r(367, u' ');
    int pos = 1;
    // One date fills two fields of the header. An invalid dataReg gives an empty text, which
    // ScriviCampo writes as "/" with a warning.
    const QString giorno = dataReg.toString(u"ddMMyyyy"_s);
    ScriviCampo(r, u"1"_s, pos, 1);
    ScriviCampo(r, u"FB01"_s, pos, 20);
    ScriviCampo(r, giorno, pos, 8);
    ScriviCampo(r, tipoDoc, pos, 2);
    ScriviCampo(r, u"1940"_s, pos, 4);
    ScriviCampo(r, giorno, pos, 8);
    vuoti(*this, r, pos, {2});
    ScriviCampo(r, u"EUR"_s, pos, 5);
    vuoti(*this, r, pos, {10});
    ScriviCampo(r, numero, pos, 10);
    vuoti(*this, r, pos, {8});
    ScriviCampo(r, riferimento, pos, 16);
    vuoti(*this, r, pos, {16, 25, 4, 8, 6, 1, 10, 40, 8, 4, 3, 2, 10, 50, 1, 1, 4, 13, 8, 29, 29, 1});
    completo(r, pos, "BBKPF");
    file.scrivi(r);
}

// Checks the description of an "F" service for years before 2019 and may move `fine` back by a
// year. The problems found are shown to the user and do not stop the caller.
void claFendriFatt::controllaConservazione(const claTabPrestazione& s, const QString& descrizione,
                                           QString& fine, const QString& riferimento) {
    const int anno = Globale::Run().AnnoCorrente;
    if (s.TipoPrestazione != u"F"_s || anno >= 2019) return;
    // The fixed opening has 29 characters and the date 10, hence 39. Lower case makes the
    // comparison ignore how the opening was typed.
    const QString testa = descrizione.left(39).toLower();
    QString problema;
    if (!testa.startsWith(u"fatture in conservazione dal "_s)) {
        problema = u"Descrizione errata su ConsFattPA"_s;
    } else {
        const QDate dal = QDate::fromString(testa.right(10), u"dd/MM/yyyy"_s);
        if (!dal.isValid()) {
            problema = u"Data errata su ConsFattPA"_s;
        } else if (dal.year() < anno) {
            // A start in an earlier year takes the end of the period back one year: with 2018 as
            // the current year and a start in 2017, "31/12/2018" becomes "31/12/2017". A start in
            // the current year leaves `fine` as it is.
            const QDate f = QDate::fromString(fine, u"dd/MM/yyyy"_s);
            if (!f.isValid()) throw std::runtime_error("fine del periodo non valida per la conservazione");
            fine = f.addYears(-1).toString(u"dd/MM/yyyy"_s);
        } else if (dal.year() > anno) {
            problema = u"Anno incoerente su ConsFattPA"_s;
        }
    }
    // A wrong opening, an unreadable date and a start after the current year all arrive here with
    // `fine` untouched.
    if (!problema.isEmpty())
        Seams::prompt().message(problema + u"\r\n|"_s + testa + u'|' + riferimento, Buttons::Ok, Icon::None);
}
