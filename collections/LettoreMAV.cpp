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

// The SHA-256 of the flow's records: each line without its trailing blanks,
// blank lines left out, joined by LF. The same flow gives the same print
// whatever its line ends (CRLF, LF, CR) and trailing blanks.
QByteArray improntaRecord(const QByteArray& dati) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    qsizetype inizio = 0;
    const qsizetype n = dati.size();
    bool primo = true;
    while (inizio < n) {
        qsizetype fine = inizio;
        while (fine < n && dati[fine] != '\r' && dati[fine] != '\n') ++fine;
        qsizetype ultimo = fine;
        while (ultimo > inizio && (dati[ultimo - 1] == ' ' || dati[ultimo - 1] == '\t')) --ultimo;
        if (ultimo > inizio) {
            if (!primo) h.addData(QByteArrayView("\n"));
            h.addData(QByteArrayView(dati.constData() + inizio, ultimo - inizio));
            primo = false;
        }
        inizio = fine + 1;
    }
    return h.result().toHex();
}

}  // namespace

QString TracciatoNonCompatibile() {
    return u"Il file selezionato non sembra compatibile col tracciato MAV!"_s;
}

LetturaCBI LeggiFileCBI(const QString& percorso) {
    LetturaCBI out;
    QFile f(percorso);
    if (QFileInfo(percorso).size() > kDimensioneMassimaCBI) {
        out.errore = u"Il file "_s + percorso + u" supera la dimensione massima di 256 MB!"_s;
        return out;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        out.errore = u"Impossibile aprire il file "_s + percorso + u": "_s + f.errorString();
        return out;
    }
    const QByteArray dati = f.read(kDimensioneMassimaCBI + 1);
    if (dati.size() > kDimensioneMassimaCBI) {
        out.errore = u"Il file "_s + percorso + u" supera la dimensione massima di 256 MB!"_s;
        return out;
    }
    return LeggiDatiCBI(dati, percorso);
}

LetturaCBI LeggiDatiCBI(const QByteArray& dati, const QString& nome) {
    LetturaCBI out;
    out.nome = nome;
    out.impronta = improntaRecord(dati);
    out.improntaFile = QCryptographicHash::hash(dati, QCryptographicHash::Sha256).toHex();
    if (dati.size() > kDimensioneMassimaCBI) {
        out.errore = u"Il file "_s + nome + u" supera la dimensione massima di 256 MB!"_s;
        return out;
    }
    PagamentoCBI corrente;
    QString supporto;
    bool aperto = false;  // a record of the current payment was read
    qsizetype inizio = 0, indice = 0;
    const qsizetype n = dati.size();
    while (inizio < n) {
        // One line: up to CR, LF or CRLF.
        qsizetype fine = inizio;
        while (fine < n && dati[fine] != '\r' && dati[fine] != '\n') ++fine;
        const qsizetype riga = indice + 1;
        if (fine - inizio > kLunghezzaMassimaCBI) {
            out = LetturaCBI{};
            out.errore = dove(nome, riga) + u": record più lungo di "_s +
                         QString::number(kLunghezzaMassimaCBI) + u" caratteri!"_s;
            return out;
        }
        const QString grezzo = QString::fromLatin1(dati.constData() + inizio, fine - inizio);
        // CRLF is one line end, a lone CR or LF another.
        inizio = fine + (fine + 1 < n && dati[fine] == '\r' && dati[fine + 1] == '\n' ? 2 : 1);
        const qsizetype questo = indice++;

        const QString r = Condivisa::FiltraCaratteri(grezzo, u"ASCII2"_s);
        if (r.trimmed().isEmpty()) continue;
        const QString tipo = colonne(r, 2, 3);
        if (tipo == u"IM") {
            supporto = colonne(r, 20, 39);
        } else if (tipo == u"14") {
            aperto = true;
            corrente.DataPagamento = dataDelRecord(colonne(r, 11, 16), false, nome, riga, out.avvisi);
            const QString cifre = colonne(r, 34, 46);
            if (Condivisa::SoloCifre(cifre) && cifre.trimmed().size() == cifre.size())
                corrente.Importo = Amount::fromCents(cifre.toLongLong());
            else
                out.avvisi << dove(nome, riga) + u": importo non valorizzato correttamente!"_s;
            corrente.CodiceDebitore = colonne(r, 98, 113).trimmed();
        } else if (tipo == u"30") {
            aperto = true;
            corrente.Nome = colonne(r, 11, 70).trimmed();
            corrente.CodiceFiscale = colonne(r, 71, 86).trimmed();
        } else if (tipo == u"50") {
            aperto = true;
            corrente.Descrizione = r.mid(10).trimmed();
        } else if (tipo == u"51") {
            aperto = true;
            corrente.DataAccertamento = dataDelRecord(colonne(r, 21, 26), false, nome, riga, out.avvisi);
            const QString numero = colonne(r, 27, 32).trimmed();
            corrente.NumeroAccertamento = Condivisa::SoloCifre(numero) ? numero.toInt() : 0;
        } else if (tipo == u"70" || tipo == u"EF") {
            if (tipo == u"70")
                corrente.DataAccredito = dataDelRecord(colonne(r, 52, 59), true, nome, riga, out.avvisi);
            if (aperto || tipo == u"70") {
                corrente.MAV = supporto;
                corrente.RecordSeguente = int(questo + 1);
                out.pagamenti.push_back(std::move(corrente));
            }
            corrente = PagamentoCBI{};
            aperto = false;
        } else if (tipo != u"16" && tipo != u"20" && tipo != u"40" && tipo != u"59") {
            // Nothing of a file of another layout is kept.
            out = LetturaCBI{};
            out.errore = TracciatoNonCompatibile() + u"\r\n"_s + dove(nome, riga);
            return out;
        }
    }
    return out;
}

}  // namespace Riscossioni
