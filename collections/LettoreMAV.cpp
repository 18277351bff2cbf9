#include "collections/LettoreMAV.h"

#include "common/values/Dates.h"
#include "common/values/FiltriInput.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Riscossioni {

namespace {

// Columns `da`..`a` (from 1) of a record; shorter records give what they hold.
QString colonne(const QString& r, int da, int a) {
    return r.mid(da - 1, a - da + 1);
}

QString dove(const QString& nome, qsizetype riga) {
    return u"File "_s + nome + u", riga "_s + QString::number(riga);
}

// A date written DDMMYY (or YYYYMMDD), valid only as a date; a text not made of
// digits leaves a warning.
QDate dataDelRecord(const QString& testo, bool annoPrima, const QString& nome, qsizetype riga,
                    QStringList& avvisi) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return {};
    if (!Condivisa::SoloCifre(t)) {
        avvisi << dove(nome, riga) + u": data non valorizzata correttamente!"_s;
        return {};
    }
    QString scritta;
    if (annoPrima) {
        if (t.size() != 8) return {};
        scritta = t.mid(6, 2) + u'/' + t.mid(4, 2) + u'/' + t.left(4);
    } else {
        if (t.size() != 6) return {};
        scritta = t.left(2) + u'/' + t.mid(2, 2) + u'/' + t.mid(4, 2);
    }
    return Date::parse(scritta).value_or(QDate());
}

// The reader of one flow, fed its bytes in pieces of any size: the lines (up
// to CR, LF or CRLF) parsed as they end, the two prints taken on the way, so
// that a file is never held whole.
class LettoreCBI {
  public:
    // `analizza` false: only the prints are taken (a flow refused for its size).
    LettoreCBI(const QString& nome, bool analizza) : nome_(nome), analizza_(analizza) { out_.nome = nome; }
    // The next bytes of the flow; false once it is refused (the reading is over).
    bool aggiungi(QByteArrayView pezzo);
    // What was read; the prints of the records and of the bytes.
    LetturaCBI fine();

  private:
    bool chiudiRiga();
    bool record(const QString& r, qsizetype questo);
    bool rifiuta(const QString& errore) {
        out_ = LetturaCBI{};
        out_.errore = errore;
        rifiutato_ = true;
        return false;
    }

    const QString nome_;
    const bool analizza_;
    LetturaCBI out_;
    bool rifiutato_ = false;
    QByteArray riga_;       // the line not ended yet
    bool dopoCR_ = false;   // the last byte was a CR: an LF next is the same line end
    qsizetype indice_ = 0;  // the records seen, blank ones too
    QCryptographicHash record_{QCryptographicHash::Sha256}, byte_{QCryptographicHash::Sha256};
    bool primoRecord_ = true;
    PagamentoCBI corrente_;
    QString supporto_;
    bool aperto_ = false;  // a record of the current payment was read
};

bool LettoreCBI::aggiungi(QByteArrayView pezzo) {
    if (rifiutato_) return false;
    byte_.addData(pezzo);
    qsizetype i = 0;
    const qsizetype n = pezzo.size();
    while (i < n) {
        if (dopoCR_ && pezzo[i] == '\n') ++i;
        dopoCR_ = false;
        qsizetype fine = i;
        while (fine < n && pezzo[fine] != '\r' && pezzo[fine] != '\n') ++fine;
        riga_.append(pezzo.sliced(i, fine - i));
        if (analizza_ && riga_.size() > kLunghezzaMassimaCBI)
            return rifiuta(dove(nome_, indice_ + 1) + u": record più lungo di "_s +
                           QString::number(kLunghezzaMassimaCBI) + u" caratteri!"_s);
        if (fine == n) break;
        dopoCR_ = pezzo[fine] == '\r';
        i = fine + 1;
        if (!chiudiRiga()) return false;
    }
    return true;
}

// The line read: into the print of the records (without its trailing blanks,
// blank lines left out, joined by LF: the same whatever its line ends), then
// parsed.
bool LettoreCBI::chiudiRiga() {
    qsizetype ultimo = riga_.size();
    while (ultimo > 0 && (riga_[ultimo - 1] == ' ' || riga_[ultimo - 1] == '\t')) --ultimo;
    if (ultimo > 0) {
        if (!primoRecord_) record_.addData(QByteArrayView("\n"));
        record_.addData(QByteArrayView(riga_.constData(), ultimo));
        primoRecord_ = false;
    }
    const qsizetype questo = indice_++;
    bool ok = true;
    if (analizza_) ok = record(Condivisa::FiltraCaratteri(QString::fromLatin1(riga_), u"ASCII2"_s), questo);
    riga_.clear();
    return ok;
}

bool LettoreCBI::record(const QString& r, qsizetype questo) {
    const qsizetype riga = questo + 1;
    if (r.trimmed().isEmpty()) return true;
    QStringList& avvisi = out_.avvisi;
    const QString tipo = colonne(r, 2, 3);
    PagamentoCBI& corrente = corrente_;
    if (tipo == u"IM") {
        supporto_ = colonne(r, 20, 39);
    } else if (tipo == u"14") {
        aperto_ = true;
        corrente.DataPagamento = dataDelRecord(colonne(r, 11, 16), false, nome_, riga, avvisi);
        const QString cifre = colonne(r, 34, 46);
        if (Condivisa::SoloCifre(cifre) && cifre.trimmed().size() == cifre.size())
            corrente.Importo = Amount::fromCents(cifre.toLongLong());
        else
            avvisi << dove(nome_, riga) + u": importo non valorizzato correttamente!"_s;
        corrente.CodiceDebitore = colonne(r, 98, 113).trimmed();
    } else if (tipo == u"30") {
        aperto_ = true;
        corrente.Nome = colonne(r, 11, 70).trimmed();
        corrente.CodiceFiscale = colonne(r, 71, 86).trimmed();
    } else if (tipo == u"50") {
        aperto_ = true;
        corrente.Descrizione = r.mid(10).trimmed();
    } else if (tipo == u"51") {
        aperto_ = true;
        corrente.DataAccertamento = dataDelRecord(colonne(r, 21, 26), false, nome_, riga, avvisi);
        const QString numero = colonne(r, 27, 32).trimmed();
        corrente.NumeroAccertamento = Condivisa::SoloCifre(numero) ? numero.toInt() : 0;
    } else if (tipo == u"70" || tipo == u"EF") {
        if (tipo == u"70")
            corrente.DataAccredito = dataDelRecord(colonne(r, 52, 59), true, nome_, riga, avvisi);
        if (aperto_ || tipo == u"70") {
            corrente.MAV = supporto_;
            corrente.RecordSeguente = int(questo + 1);
            out_.pagamenti.push_back(std::move(corrente));
        }
        corrente = PagamentoCBI{};
        aperto_ = false;
    } else if (tipo != u"16" && tipo != u"20" && tipo != u"40" && tipo != u"59") {
        // Nothing of a file of another layout is kept.
        return rifiuta(TracciatoNonCompatibile() + u"\r\n"_s + dove(nome_, riga));
    }
    return true;
}

LetturaCBI LettoreCBI::fine() {
    if (!rifiutato_ && !riga_.isEmpty()) (void)chiudiRiga();
    if (rifiutato_) return std::move(out_);
    out_.impronta = record_.result().toHex();
    out_.improntaFile = byte_.result().toHex();
    if (!analizza_) out_.errore = u"Il file "_s + nome_ + u" supera la dimensione massima di 256 MB!"_s;
    return std::move(out_);
}

}  // namespace

QString TracciatoNonCompatibile() {
    return u"Il file selezionato non sembra compatibile col tracciato MAV!"_s;
}

LetturaCBI LeggiFileCBI(const QString& percorso) {
    LetturaCBI out;
    QFile f(percorso);
    const QString troppo = u"Il file "_s + percorso + u" supera la dimensione massima di 256 MB!"_s;
    if (QFileInfo(percorso).size() > kDimensioneMassimaCBI) {
        out.errore = troppo;
        return out;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        out.errore = u"Impossibile aprire il file "_s + percorso + u": "_s + f.errorString();
        return out;
    }
    // Read a block at a time: the file is never held whole.
    LettoreCBI lettore(percorso, true);
    QByteArray blocco(1 << 20, Qt::Uninitialized);
    qint64 letti = 0;
    for (;;) {
        const qint64 n = f.read(blocco.data(), blocco.size());
        if (n < 0) {
            out.errore = u"Impossibile leggere il file "_s + percorso + u": "_s + f.errorString();
            return out;
        }
        if (n == 0) break;
        letti += n;
        if (letti > kDimensioneMassimaCBI) {
            out.errore = troppo;
            return out;
        }
        if (!lettore.aggiungi(QByteArrayView(blocco.constData(), n))) break;
    }
    return lettore.fine();
}

LetturaCBI LeggiDatiCBI(const QByteArray& dati, const QString& nome) {
    LettoreCBI lettore(nome, dati.size() <= kDimensioneMassimaCBI);
    (void)lettore.aggiungi(dati);
    return lettore.fine();
}

}  // namespace Riscossioni
