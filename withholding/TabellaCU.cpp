/*
 * Fills the work table TmpCU from two sources. Stampa copies the details of a claCU into it and
 * then hands a print job to the callback cu.MostraStampa. Leggi goes the other way: LeggiFile
 * splits and checks a CU text file, its H records become rows through destinazione and salva, and
 * ScriviRighe stores them. Values and columns are matched by position alone, so a column list and
 * the code that fills it must change together. Both paths call claCU::CreaTmpCU before inserting.
 */
#include "withholding/TabellaCU.h"

#include "common/db/Db.h"
#include "common/report/NomiLayout.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/values/Cp1252.h"
#include "withholding/TracciatiCU.h"
#include "withholding/claCU.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <optional>

using namespace Qt::StringLiterals;

namespace TabellaCU {
namespace {

// An invalid date becomes an empty QVariant, so a missing date reaches the insert as no value.
QVariant data(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

}  // namespace

// The table is made and filled before the year is checked, so a false return can leave the new
// rows in TmpCU.
bool Stampa(claCU& cu, int Anno, db::Connection& c) {
    if (!claCU::CreaTmpCU(c)) return false;
    {
        // The chain of values further down follows this list one for one: a column added here
        // needs its value at the same place there. The inner block ends the insert object's life
        // before the print is asked for.
        db::BulkInsert ins(c, u"TmpCU"_s,
                           {u"Progressivo"_s,
                            u"ECodiceFiscale"_s,
                            u"EDenominazione"_s,
                            u"EComune"_s,
                            u"EProvincia"_s,
                            u"ECAP"_s,
                            u"EIndirizzo"_s,
                            u"ETelefono"_s,
                            u"EEmail"_s,
                            u"ECodiceAttivita"_s,
                            u"ECodiceFiscaleRapp"_s,
                            u"ECognomeRapp"_s,
                            u"ENomeRapp"_s,
                            u"DataFirma"_s,
                            u"PCodiceFiscale"_s,
                            u"PCognome"_s,
                            u"PNome"_s,
                            u"PDenominazione"_s,
                            u"PSesso"_s,
                            u"PDataNascita"_s,
                            u"PComuneNascita"_s,
                            u"PProvinciaNascita"_s,
                            u"PComune"_s,
                            u"PProvincia"_s,
                            u"flSoggettoNonResidente"_s,
                            u"CategorieParticolari"_s,
                            u"EventiEccezionali"_s,
                            u"Annotazioni"_s,
                            u"Causale"_s,
                            u"Anno"_s,
                            u"Codice"_s,
                            u"ImportoLordo"_s,
                            u"ImportoNS"_s,
                            u"ImponibileRA"_s,
                            u"ImportoRA"_s,
                            u"ImportoRI"_s,
                            u"ImportoINPS"_s,
                            u"ImportoINPS_Ente"_s,
                            u"ImportoINPS_Dovuto"_s,
                            u"ImportoINPS_Versato"_s,
                            u"ImportoSpese"_s,
                            u"CodiceFiscaleEP"_s,
                            u"DenominazioneEP"_s,
                            u"CodiceEP"_s,
                            u"CodiceAziendaEP"_s,
                            u"CodiceCategoriaEP"_s,
                            u"TipoRapportoEP"_s});
        // Progressivo counts from 1 in the order of cu.Dettagli.
        int n = 0;
        for (const auto& p : cu.Dettagli) {
            const claCUDettaglio& d = *p;
            // The issuer's fields are repeated on each row, so a row carries the whole
            // certificate. Cognome and Nome are cut to 30 characters; the other texts are passed
            // uncut.
            ins.integer(++n)
                .text(cu.CodiceFiscale)
                .text(cu.Denominazione)
                .text(cu.Comune)
                .text(cu.Provincia)
                .text(cu.Cap)
                .text(cu.Indirizzo)
                .text(cu.Telefono)
                .text(cu.email)
                .text(cu.CodiceAttivita)
                .text(cu.RappCodiceFiscale)
                .text(cu.RappCognome)
                .text(cu.RappNome)
                .value(data(cu.DataFirma))
                .text(d.CodiceFiscale)
                .text(d.Cognome.left(30))
                .text(d.Nome.left(30))
                .text(d.Denominazione)
                .text(d.Sesso)
                .value(data(d.DataNascita))
                .text(d.ComuneNascita)
                .text(d.ProvinciaNascita)
                .text(d.Comune)
                .text(d.Provincia)
                .flag(d.flSoggettoNonResidente)
                .text(d.CatParticolari)
                .text(d.EventiEcz)
                .text(d.Annotazioni)
                .text(d.Causale)
                .integer(d.Anno)
                .integer(d.Codice)
                .amount(d.ImportoLordo)
                .amount(d.ImportoNS)
                .amount(d.ImponibileRA)
                .amount(d.ImportoRA)
                .amount(d.ImportoRI)
                .amount(d.ImportoINPS)
                .amount(d.ImportoINPS_Ente)
                .amount(d.ImportoINPS_Dovuto)
                .amount(d.ImportoINPS_Versato)
                .amount(d.ImportoSpese)
                .text(d.CodiceFiscaleEP)
                .text(d.DenominazioneEP)
                .text(d.CodiceEP)
                .text(d.CodiceAziendaEP)
                .text(d.CodiceCategoriaEP)
                .text(d.TipoRapportoEP);
            ins.endRow();
        }
        // Called once after the last row, also when there are no details.
        ins.finish();
    }
    // Anno is the income year and the layout belongs to the year after, hence the limits lowered
    // by one: layouts 2015 to 2025 accept Anno 2014 to 2024.
    if (Anno < TracciatiCU::kPrimoAnno - 1 || Anno > TracciatiCU::kUltimoAnno - 1) {
        Seams::prompt().error(u"Esercizio non previsto!"_s);
        return false;
    }
    LavoroStampa l;
    // Income year 2023 asks for the layout "CU2024".
    l.layout = u"CU%1"_s.arg(Anno + 1);
    l.titolo = u"Stampa Certificazione Unica RA"_s;
    // MostraStampa is a callback that may be unset; calling it empty would throw, so that case
    // ends with a message.
    if (!cu.MostraStampa) {
        Seams::prompt().error(
            u"Funzione non ancora disponibile in questa versione: stampa della Certificazione Unica"_s);
        return false;
    }
    cu.MostraStampa(l);
    return true;
}

namespace {

// Where a cell of record H goes in TmpCU.
enum class Genere { Testo, Importo, Byte };
// colonna must be one of kColonne, because salva turns it into a position in the row.
struct Destinazione {
    QString colonna;
    Genere genere;
};

// The column for a cell code in the given layout year. A code without a column gives nullopt, and
// the reader then drops the cell without an error.
std::optional<Destinazione> destinazione(const QString& codice, int anno) {
    // Codes with one meaning in every layout year; they are looked up first, so a code placed here
    // hides the tables by year.
    static const QHash<QString, Destinazione> comuni = {
        {u"AU001001"_s, {u"Causale"_s, Genere::Testo}},
        {u"AU001004"_s, {u"ImportoLordo"_s, Genere::Importo}},
        {u"AU001005"_s, {u"ImportoNS_RC"_s, Genere::Importo}},
        {u"AU001006"_s, {u"Codice"_s, Genere::Byte}},
        {u"AU001007"_s, {u"ImportoNS"_s, Genere::Importo}},
        {u"AU001008"_s, {u"ImponibileRA"_s, Genere::Importo}},
        {u"AU001009"_s, {u"ImportoRA"_s, Genere::Importo}},
        {u"AU001010"_s, {u"ImportoRI"_s, Genere::Importo}},
    };
    // AU001031 is left out here because its column changes again after 2016.
    static const QHash<QString, Destinazione> dal2016 = {
        {u"AU001020"_s, {u"ImportoSpese"_s, Genere::Importo}},
        {u"AU001029"_s, {u"CodiceFiscaleEP"_s, Genere::Testo}},
        {u"AU001030"_s, {u"DenominazioneEP"_s, Genere::Testo}},
        {u"AU001032"_s, {u"CodiceAziendaEP"_s, Genere::Testo}},
        {u"AU001033"_s, {u"CodiceCategoriaEP"_s, Genere::Testo}},
        {u"AU001034"_s, {u"ImportoINPS_Ente"_s, Genere::Importo}},
        {u"AU001035"_s, {u"ImportoINPS"_s, Genere::Importo}},
        {u"AU001038"_s, {u"ImportoINPS_Dovuto"_s, Genere::Importo}},
        {u"AU001039"_s, {u"ImportoINPS_Versato"_s, Genere::Importo}},
    };
    // The 2015 layout uses some of the same codes for other amounts: AU001020 is ImportoINPS_Ente
    // here and ImportoSpese from 2016.
    static const QHash<QString, Destinazione> del2015 = {
        {u"AU001020"_s, {u"ImportoINPS_Ente"_s, Genere::Importo}},
        {u"AU001021"_s, {u"ImportoINPS"_s, Genere::Importo}},
        {u"AU001022"_s, {u"ImportoSpese"_s, Genere::Importo}},
    };
    if (auto i = comuni.constFind(codice); i != comuni.cend()) return *i;
    // 2015 ends here either way, so a code known only from 2016, such as AU001029, gives nullopt
    // instead of a wrong column.
    if (anno == 2015) {
        if (auto i = del2015.constFind(codice); i != del2015.cend()) return *i;
        return std::nullopt;
    }
    // Layout 2016 puts this cell in CodiceEP, later ones in TipoRapportoEP.
    if (codice == u"AU001031"_s)
        return Destinazione{anno == 2016 ? u"CodiceEP"_s : u"TipoRapportoEP"_s, Genere::Testo};
    if (auto i = dal2016.constFind(codice); i != dal2016.cend()) return *i;
    return std::nullopt;
}

// The order of the values in a Riga and of the columns in the insert. PCodiceFiscale must stay
// first: the reader writes the fiscal code at index 0.
const QStringList kColonne = {
    u"PCodiceFiscale"_s,   u"Causale"_s,        u"ImportoLordo"_s,       u"ImportoNS_RC"_s,
    u"Codice"_s,           u"ImportoNS"_s,      u"ImponibileRA"_s,       u"ImportoRA"_s,
    u"ImportoRI"_s,        u"ImportoSpese"_s,   u"CodiceFiscaleEP"_s,    u"DenominazioneEP"_s,
    u"CodiceEP"_s,         u"TipoRapportoEP"_s, u"CodiceAziendaEP"_s,    u"CodiceCategoriaEP"_s,
    u"ImportoINPS_Ente"_s, u"ImportoINPS"_s,    u"ImportoINPS_Dovuto"_s, u"ImportoINPS_Versato"_s};

}  // namespace

const QStringList& Colonne() {
    return kColonne;
}

namespace {

// Sizes of the text columns the read-back fills.
int dimensione(const QString& colonna) {
    // A column not listed counts as 0 characters, so a new Testo column in destinazione needs its
    // size here or salva refuses every non-empty value.
    static const QHash<QString, int> d = {{u"PCodiceFiscale"_s, 16},  {u"Causale"_s, 2},
                                          {u"CodiceFiscaleEP"_s, 11}, {u"DenominazioneEP"_s, 100},
                                          {u"CodiceEP"_s, 1},         {u"TipoRapportoEP"_s, 2},
                                          {u"CodiceAziendaEP"_s, 50}, {u"CodiceCategoriaEP"_s, 1}};
    return d.value(colonna, 0);
}

// Keeps the message as a QString beside what(), so LeggiFile can show it without converting it
// back.
class Errore : public std::runtime_error {
  public:
    explicit Errore(const QString& t) : std::runtime_error(t.toStdString()), testo(t) {}
    QString testo;
};

// Checks one complete field by its kind and puts it at its column's position in the row. codice
// and numero, the line counted from 1, serve the messages only.
void salva(Riga& riga, const Destinazione& dest, const QString& valore, const QString& codice, int numero) {
    const QString& colonna = dest.colonna;
    const qsizetype i = kColonne.indexOf(colonna);
    switch (dest.genere) {
        case Genere::Importo: {
            // A dot is refused whatever parseIt makes of the text, so "1.234,00" is never taken as
            // an amount.
            const std::optional<Amount> a = Amount::parseIt(valore);
            if (!a || valore.contains(u'.'))
                throw Errore(u"riga %1, campo %2: \"%3\" non è un importo"_s.arg(numero).arg(codice, valore));
            riga[i] = QVariant::fromValue(a->raw());
            break;
        }
        case Genere::Byte: {
            // An empty text, "-1" and "256" are all refused; 0 and 255 still pass.
            bool ok = false;
            const int v = valore.toInt(&ok);
            if (!ok || v < 0 || v > 255)
                throw Errore(u"riga %1, campo %2: \"%3\" non è un codice"_s.arg(numero).arg(codice, valore));
            riga[i] = v;
            break;
        }
        case Genere::Testo:
            // The length is that of the decoded text without outer blanks: a Causale of three
            // characters is refused, not cut.
            if (valore.size() > dimensione(colonna))
                throw Errore(u"riga %1, campo %2: \"%3\" è più lungo di %4 caratteri"_s.arg(numero)
                                 .arg(codice, valore)
                                 .arg(dimensione(colonna)));
            riga[i] = valore;
            break;
    }
}

// The rows of the H records of the file's lines.
QList<Riga> righe(const QList<QByteArray>& linee) {
    // Two passes: the first checks the length of every line and finds the layout year, the second
    // needs that year to know what each cell code means.
    int anno = 0;
    for (qsizetype n = 0; n < linee.size(); ++n) {
        const QByteArray& l = linee[n];
        // The lines arrive without CR LF, so a record of 1900 bytes counts 1898 here.
        if (l.size() != TracciatiCU::kLunghezzaRecord - 2)
            throw Errore(
                u"riga %1: è lunga %2 caratteri invece di 1898 (record di 1900 byte)"_s.arg(n + 1).arg(
                    l.size()));
        // The first A record alone decides the year; later ones are checked for length only.
        if (l.startsWith('A') && anno == 0) {
            // Columns 16 to 20: "CUR25" gives 2025. Without "CUR" the year becomes 0, and with
            // unreadable digits 2000, so both fall to the range check.
            const QByteArray codice = l.mid(15, 5);
            const int a = codice.startsWith("CUR") ? codice.mid(3).toInt() + 2000 : 0;
            if (a < TracciatiCU::kPrimoAnno || a > TracciatiCU::kUltimoAnno)
                throw Errore(
                    u"riga %1: fornitura \"%2\" non prevista"_s.arg(n + 1).arg(QString::fromLatin1(codice)));
            anno = a;
        }
    }
    // An empty file ends here too, as it has no lines at all.
    if (anno == 0) throw Errore(u"il file non ha il record A della fornitura"_s);

    // Codes and blanks are ASCII: the bytes are read as they stand and only the
    // values are decoded.
    QList<Riga> out;
    for (qsizetype n = 0; n < linee.size(); ++n) {
        const QByteArray& l = linee[n];
        // The other record types have passed the length check and are otherwise ignored.
        if (!l.startsWith('H')) continue;
        const int numero = int(n + 1);
        // Columns 26 to 41, where TracciatiCU writes the payee's code; the blanks that fill it up
        // are kept.
        const QString cf = Cp1252::decode(l.mid(25, 16));
        // The row being filled. It joins the result only when the next one starts or the record
        // ends.
        std::optional<Riga> aperta;
        QByteArray codicePrima, valorePrimo;
        // Stores the field gathered so far. A value may run over several cells, so it is decoded
        // and trimmed only once it is complete.
        auto chiudiCampo = [&]() {
            if (codicePrima.isEmpty() || !aperta) return;
            const QString codice = QString::fromLatin1(codicePrima);
            if (const auto d = destinazione(codice, anno))
                salva(*aperta, *d, Cp1252::decode(valorePrimo).trimmed(), codice, numero);
        };
        // p is a column counted from 1. Cells are 24 wide, 8 of code and 16 of value, so the loop
        // sees 75 of them, the last at columns 1866 to 1889.
        for (int p = 90; p + 23 <= l.size(); p += 24) {
            const QByteArrayView cella = QByteArrayView(l).sliced(p - 1, 24);
            // The cells stand without gaps, so the first blank one ends the record.
            if (cella.trimmed().isEmpty()) break;
            const QByteArrayView codice = cella.first(8);
            const QByteArrayView valore = cella.sliced(8);
            // A repeated code whose value starts with "+" continues the field: 16 characters from
            // the first cell and up to 15 from each further one.
            if (codice == codicePrima && valore.startsWith('+')) {
                valorePrimo += valore.sliced(1);
                continue;
            }
            // The finished field must be stored before a new row may open, or it would land in the
            // wrong row.
            chiudiCampo();
            // This code opens a row, so an H record holding it twice gives two rows.
            if (codice == "AU001001") {
                if (aperta) out.append(*aperta);
                aperta = Riga(kColonne.size());
            }
            // A record that starts with another code still gets its row.
            if (!aperta) aperta = Riga(kColonne.size());
            (*aperta)[0] = cf;
            // Own copies, because valorePrimo grows with the continuation cells.
            codicePrima = codice.toByteArray();
            valorePrimo = valore.toByteArray();
        }
        // The last field has no following cell to close it.
        chiudiCampo();
        if (aperta) out.append(*aperta);
    }
    return out;
}

}  // namespace

// Whatever fails below is thrown as Errore and becomes one text with the file's name in front;
// errore is left alone on success.
std::optional<Righe> LeggiFile(const QString& file, QString& errore) {
    try {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) throw Errore(f.errorString());
        const QByteArray tutto = f.readAll();
        // readAll cannot report a failure itself, so a broken read would pass for a shorter file
        // without this check.
        if (f.error() != QFileDevice::NoError) throw Errore(f.errorString());
        QList<QByteArray> linee = tutto.split('\n');
        // The LF that ends the last line leaves an empty piece after the split; kept, it would be
        // refused as a line without CR.
        if (!linee.isEmpty() && linee.last().isEmpty()) linee.removeLast();
        for (qsizetype i = 0; i < linee.size(); ++i) {
            if (!linee[i].endsWith('\r'))
                throw Errore(u"riga %1: non termina con ritorno a capo e nuova riga"_s.arg(i + 1));
            linee[i].chop(1);
        }
        return righe(linee);
    } catch (const Errore& e) {
        errore = u"Errore sul file "_s + QFileInfo(file).fileName() + u"\n"_s + e.testo;
        return std::nullopt;
    }
}

// The old table is replaced even when righe is empty. Every row must have as many values as
// kColonne; cells the file lacked are empty QVariants.
bool ScriviRighe(db::Connection& c, const Righe& righe) {
    if (!claCU::CreaTmpCU(c)) return false;
    db::BulkInsert ins(c, u"TmpCU"_s, kColonne);
    for (const Riga& r : righe) {
        for (const QVariant& v : r) ins.value(v);
        ins.endRow();
    }
    ins.finish();
    return true;
}

// The file is read and checked in full before the database is touched, so a refused file leaves
// TmpCU as it was.
void Leggi(const QString& file, db::Connection& c) {
    Prompt& prompt = Seams::prompt();
    if (!QFileInfo(file).isFile()) {
        prompt.error(u"Il file non esiste!"_s);
        return;
    }
    QString errore;
    const std::optional<Righe> lette = LeggiFile(file, errore);
    if (!lette) {
        prompt.error(errore);
        return;
    }
    if (!ScriviRighe(c, *lette)) return;
    prompt.message(u"Elaborazione terminata!"_s, Buttons::Ok, Icon::None);
}

}  // namespace TabellaCU
