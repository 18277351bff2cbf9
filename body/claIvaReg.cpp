#include "body/claIvaReg.h"

#include "body/ErroreComune.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <vector>

namespace {

const QString kEsistente = QStringLiteral("numero di protocollo esistente");

struct Voce {
    qint64 numReg = 0;
    qint64 num = 0;
    QDate data;
};

}  // namespace

db::Connection& claIvaReg::cn() {
    return Globale::ConnessioneEnte(cn_);
}

claIvaReg::EsitoCerca claIvaReg::Cerca(int codice) {
    Codice = 0;
    Descrizione.clear();
    FlagCF.clear();
    try {
        auto q = cn().query(
            QStringLiteral("SELECT Codice, Descrizione, FlagCF FROM TabIvaReg WHERE Codice = ?"), {codice});
        if (!q.next()) return EsitoCerca::NonTrovato;
        Codice = q.toInt(QStringLiteral("Codice"));
        Descrizione = q.text(QStringLiteral("Descrizione"));
        FlagCF = q.text(QStringLiteral("FlagCF"));
        return EsitoCerca::Trovato;
    } catch (const InfrastructureError&) {
        return EsitoCerca::Errore;
    }
}

qint64 claIvaReg::LastNumProt(int Anno, int Registro) {
    qint64 p = 0;
    try {
        p = cn().scalarInt(
            QStringLiteral("SELECT MAX(NumProt) FROM PrimaNotaTesta WHERE Anno = ? AND RegIVA = ?"),
            {Anno, Registro});
        const qint64 d = cn().scalarInt(
            QStringLiteral(
                "SELECT MAX(NumReg) FROM Ricevute WHERE Anno = ? AND Tipo IN ('F', 'N') AND IvaReg = ?"),
            {Anno, Registro});
        return std::max(p, d);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return p;
    }
}

QDate claIvaReg::LastDataProt(int Anno, int Registro) {
    const QDate inizio(Anno, 1, 1);
    QDate p;
    try {
        auto q = cn().query(
            QStringLiteral("SELECT MAX(DataProt) AS D FROM PrimaNotaTesta WHERE Anno = ? AND RegIVA = ?"),
            {Anno, Registro});
        p = q.next() ? q.date(QStringLiteral("D")) : QDate();
        if (!p.isValid()) p = inizio;
        auto r = cn().query(QStringLiteral("SELECT MAX(DataReg) AS D FROM Ricevute WHERE Anno = ? AND Tipo "
                                           "IN ('F', 'N') AND IvaReg = ?"),
                            {Anno, Registro});
        QDate d = r.next() ? r.date(QStringLiteral("D")) : QDate();
        if (!d.isValid()) d = inizio;
        return std::max(p, d);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return p;
    }
}

qint64 claIvaReg::LastNumProtNoIva(int Anno) {
    try {
        return cn().scalarInt(
            QStringLiteral(
                "SELECT MAX(NumProt) FROM PrimaNotaTesta WHERE Anno = ? AND (RegIVA IS NULL OR RegIVA = 0)"),
            {Anno});
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return 0;
    }
}

qint64 claIvaReg::ProssimoNumProt(int Anno, int Registro) {
    db::Connection& c = cn();
    db::ensureCounterTable(c);
    const QString chiave = QStringLiteral("ProtocolloIVA/%1/%2").arg(Anno).arg(Registro);
    // The heads without register are numbered after the highest stored one, so
    // the number of a deleted last head comes again; the counter only keeps two
    // sessions from taking the same number.
    if (Registro == 0)
        return db::NextNumber(c, chiave,
                              QStringLiteral("SELECT MAX(NumProt) FROM PrimaNotaTesta WHERE Anno = ? AND "
                                             "(RegIVA IS NULL OR RegIVA = 0)"),
                              {Anno}, db::Counter::SeedDecides);
    // The seed is the larger of the two sides of the sequence.
    return db::NextNumber(
        c, chiave,
        QStringLiteral(
            "SELECT MAX(N) FROM (SELECT MAX(NumProt) AS N FROM PrimaNotaTesta WHERE Anno = ? AND RegIVA = ? "
            "UNION ALL SELECT MAX(NumReg) AS N FROM Ricevute WHERE Anno = ? AND Tipo IN ('F', 'N') AND "
            "IvaReg = ?) M"),
        {Anno, Registro, Anno, Registro});
}

bool claIvaReg::ProtIsValid(int Anno, int Registro, qint64 N, const QDate& DataProt, bool Nuovo,
                            qint64 NumReg, qint64 NumFat, QString& Msg) {
    bool valido = true;
    qint64 prev = 0, next = 0;
    QDate dataPrev, dataNext;
    auto aggiungi = [&Msg](const QString& m) { Msg += m + u'\n'; };
    try {
        std::vector<Voce> testate;
        {
            auto q = cn().query(
                QStringLiteral(
                    "SELECT NumReg, NumProt, DataProt FROM PrimaNotaTesta WHERE Anno = ? AND RegIVA = ? "
                    "ORDER BY NumProt"),
                {Anno, Registro});
            while (q.next())
                testate.push_back({q.integer(QStringLiteral("NumReg")), q.integer(QStringLiteral("NumProt")),
                                   q.date(QStringLiteral("DataProt"))});
        }
        if (!testate.empty()) {
            int i = 0;
            while (i < int(testate.size()) && testate[i].num <= N) ++i;
            if (i == int(testate.size())) i = int(testate.size()) - 1;
            bool incontrato = false;
            for (; i >= 0; --i) {
                const Voce& v = testate[i];
                if (v.num > N) {
                    next = v.num;
                    dataNext = v.data;
                } else if (v.num < N) {
                    prev = v.num;
                    dataPrev = v.data;
                    break;
                } else {
                    if ((v.numReg != NumReg && NumReg != 0) || Nuovo || incontrato) {
                        aggiungi(kEsistente);
                        valido = false;
                    }
                    incontrato = true;
                }
            }
        }
        std::vector<Voce> documenti;
        {
            auto q = cn().query(
                QStringLiteral(
                    "SELECT NumReg, DataReg FROM Ricevute WHERE Anno = ? AND Tipo IN ('F', 'N') AND "
                    "IvaReg = ? ORDER BY NumReg"),
                {Anno, Registro});
            while (q.next())
                documenti.push_back(
                    {0, q.integer(QStringLiteral("NumReg")), q.date(QStringLiteral("DataReg"))});
        }
        if (!documenti.empty()) {
            int i = 0;
            while (i < int(documenti.size()) && documenti[i].num <= N) ++i;
            if (i == int(documenti.size())) i = int(documenti.size()) - 1;
            for (; i >= 0; --i) {
                const Voce& v = documenti[i];
                if (NumFat != 0 && v.num == NumFat) continue;
                if (v.num > N) {
                    if (next == 0) {
                        next = v.num;
                        dataNext = v.data;
                    }
                } else if (v.num < N) {
                    if (v.num > prev) {
                        prev = v.num;
                        dataPrev = v.data;
                    }
                    break;
                } else if (Nuovo) {
                    aggiungi(kEsistente);
                    valido = false;
                }
            }
        }
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
    if (N != prev + 1) aggiungi(QStringLiteral("il numero di protocollo non è in sequenza col precedente"));
    if (dataPrev.isValid() && DataProt < dataPrev) {
        aggiungi(QStringLiteral("la data di protocollo non è in sequenza con la precedente"));
        valido = false;
    }
    if (next != 0 && next != N + 1)
        aggiungi(QStringLiteral("il numero di protocollo non è in sequenza col successivo"));
    if (dataNext.isValid() && DataProt > dataNext) {
        aggiungi(QStringLiteral("la data di protocollo non è in sequenza con la successiva"));
        valido = false;
    }
    return valido;
}

bool claIvaReg::DocIsValid(int Anno, const QString& FlagCF_, qint64 CliFor, const QString& NumDoc,
                           const QDate&, bool Nuovo, qint64 NumReg, QString& Msg) {
    bool valido = true;
    try {
        auto q =
            cn().query(QStringLiteral("SELECT NumReg FROM PrimaNotaTesta WHERE Anno = ? AND FlagCF = ? AND "
                                      "CliFor = ? AND NumDoc = ?"),
                       {Anno, FlagCF_, CliFor, NumDoc});
        bool primo = true;
        while (q.next()) {
            const qint64 reg = q.integer(QStringLiteral("NumReg"));
            if ((reg != NumReg && NumReg != 0) || Nuovo || !primo) {
                Msg += QStringLiteral(
                           "numero di documento già inserito nell'esercizio per la stessa anagrafica (reg.") +
                       QString::number(reg) + QStringLiteral(")\n");
                valido = false;
            }
            primo = false;
        }
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
    return valido;
}

bool claIvaReg::RegistroMovimentato(int Registro) {
    try {
        if (cn().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta WHERE RegIVA = ?"),
                           {Registro}) > 0)
            return true;
        return cn().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ricevute WHERE IvaReg = ?"), {Registro}) >
               0;
    } catch (const InfrastructureError&) {
        return true;
    }
}
