#pragma once
// A certificate of a body with its representative and a few payees, the lines
// of the files a writer made, and the cells of a record as (code, value) pairs.

#include "common/testing/ScriptedPrompt.h"
#include "withholding/claCU.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <utility>

namespace prova {

using namespace Qt::StringLiterals;

// A day at midnight.
inline QDateTime giorno(int a, int m, int g) {
    return QDateTime(QDate(a, m, g), QTime(0, 0));
}

inline Amount euro(qint64 centesimi) {
    return Amount::fromCents(centesimi);
}

// A body sending its own file, and no checks standing in the way.
inline void corpo(claCU& cu) {
    cu.CodiceFiscale = u"80012345678"_s;
    cu.Denominazione = u"COMUNE DI PROVA"_s;
    cu.Comune = u"PROVA"_s;
    cu.Provincia = u"PV"_s;
    cu.Indirizzo = u"VIA ROMA 1"_s;
    cu.Cap = u"27100"_s;
    cu.Telefono = u"0382123456"_s;
    cu.email = u"ragioneria@comune.prova.it"_s;
    cu.RappCodiceFiscale = u"RSSMRA70A01F205X"_s;
    cu.RappCognome = u"ROSSI"_s;
    cu.RappNome = u"MARIO"_s;
    cu.RappCarica = 1;
    cu.CodiceAttivita = u"841100"_s;
    cu.DataFirma = QDate(2025, 3, 10);
    cu.Verifica = [](claCU&, int) { return QString(); };
}

// A professional, resident, paid 1234,50 with 246,90 withheld.
inline claCUDettaglio& professionista(claCU& cu, const QString& cf = u"BNCLRA80B41L219K"_s) {
    claCUDettaglio& d = cu.Dettagli.Item(cu.Dettagli.AddNew());
    d.CodiceFiscale = cf;
    d.Cognome = u"BIANCHI"_s;
    d.Nome = u"LAURA"_s;
    d.Sesso = u"F"_s;
    d.DataNascita = QDate(1980, 2, 1);
    d.ComuneNascita = u"TORINO"_s;
    d.ProvinciaNascita = u"TO"_s;
    d.Comune = u"MILANO"_s;
    d.Provincia = u"MI"_s;
    d.CodiceComune = u"F205"_s;
    d.Causale = u"A"_s;
    d.Anno = 2024;
    d.ImportoLordo = euro(123450);
    d.ImponibileRA = euro(123450);
    d.ImportoRA = euro(24690);
    return d;
}

// A company payee.
inline claCUDettaglio& societa(claCU& cu, const QString& cf = u"01234567890"_s) {
    claCUDettaglio& d = cu.Dettagli.Item(cu.Dettagli.AddNew());
    d.CodiceFiscale = cf;
    d.Denominazione = u"STUDIO ASSOCIATO VERDI"_s;
    d.Comune = u"PAVIA"_s;
    d.Provincia = u"PV"_s;
    d.CodiceComune = u"G388"_s;
    d.Causale = u"A"_s;
    d.Anno = 2024;
    d.ImportoLordo = euro(50000);
    return d;
}

inline QByteArray leggi(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The records of a CU file without their CR LF, each checked to be 1900 bytes.
inline QList<QByteArray> record(const QString& file) {
    const QByteArray tutto = leggi(file);
    QList<QByteArray> out;
    for (qsizetype p = 0; p + 1900 <= tutto.size(); p += 1900) out.append(tutto.mid(p, 1898));
    return tutto.size() % 1900 == 0 ? out : QList<QByteArray>();
}

// The columns of a record, 1-based.
inline QByteArray colonne(const QByteArray& r, int da, int a) {
    return r.mid(da - 1, a - da + 1);
}

using Celle = QList<std::pair<QByteArray, QByteArray>>;
inline Celle celle(const QByteArray& r) {
    Celle out;
    for (int p = 90; p + 23 <= 1889; p += 24) {
        const QByteArray c = r.mid(p - 1, 24);
        if (c.trimmed().isEmpty()) break;
        out.append({c.left(8), c.mid(8)});
    }
    return out;
}
inline QByteArray valore(const Celle& c, const char* codice) {
    for (const auto& [k, v] : c)
        if (k == codice) return v;
    return {};
}
inline bool ha(const Celle& c, const char* codice) {
    for (const auto& [k, v] : c)
        if (k == codice) return true;
    return false;
}
inline QList<QByteArray> codici(const Celle& c) {
    QList<QByteArray> out;
    for (const auto& [k, v] : c) out.append(k);
    return out;
}

}  // namespace prova
