#include "vat/ControlliRegistri.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

using namespace Qt::StringLiterals;

namespace {

std::pair<int, int> mesi(int n) {
    if (Globale::Ente().GestIVA == u"T"_s) return {3 * n - 2, 3 * n};
    return {n, n};
}

void errore(const InfrastructureError& e) {
    Seams::prompt().error(u"Si è verificato un errore: "_s + e.text());
}

}  // namespace

namespace Iva {

bool ControllaRegistri(int Anno, int Periodo, int Registro, QString& Lacune, QString& Rilievo) {
    Lacune.clear();
    Rilievo.clear();
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const Dialect& d = c.dialect();
        const auto [m1, m2] = mesi(Periodo);
        struct Testa {
            qint64 numReg, numProt;
            int registro;
            bool conImporto, conIva;
            QString descrizione;
        };
        QVector<Testa> teste;
        {
            // One ordered read: each head with whether the year holds VAT rows of it.
            QString sql =
                u"SELECT t.NumReg, t.NumProt, t.RegIVA, t.TotDoc, g.Descrizione, CASE WHEN EXISTS (SELECT 1 "
                u"FROM "
                u"PrimaNotaIVA i WHERE i.Anno = t.Anno AND i.NumReg = t.NumReg) THEN 1 ELSE 0 END "
                u"FROM PrimaNotaTesta t LEFT JOIN TabIvaReg g ON g.Codice = t.RegIVA WHERE t.Anno = ? AND "_s +
                (Registro != 0 ? u"t.RegIVA = ?"_s : u"t.RegIVA > 0"_s) + u" AND "_s +
                d.month(u"t.DataReg"_s) + u" BETWEEN ? AND ? ORDER BY t.RegIVA, t.NumProt, t.NumReg"_s;
            QVariantList binds{Anno};
            if (Registro != 0) binds << Registro;
            binds << m1 << m2;
            db::Query q = c.query(sql, binds);
            while (q.next())
                teste << Testa{q.integer(0),          q.integer(1),      static_cast<int>(q.integer(2)),
                               !q.amount(3).isZero(), q.integer(5) != 0, q.text(4)};
        }
        if (teste.isEmpty()) return true;

        qint64 atteso = teste.front().numProt;
        int registro = teste.front().registro;
        if (atteso != 1 && Periodo > 1) {
            const auto [p1, p2] = mesi(Periodo - 1);
            const QVariant massimo =
                c.scalar(u"SELECT MAX(NumProt) FROM PrimaNotaTesta WHERE Anno = ? AND RegIVA = ? AND "_s +
                             d.month(u"DataReg"_s) + u" BETWEEN ? AND ?"_s,
                         {Anno, registro, p1, p2});
            if (!massimo.isNull() && atteso != massimo.toLongLong() + 1) {
                Rilievo = u"Attenzione: la registrazione numero "_s + QString::number(teste.front().numReg) +
                          u" ha il protocollo numero "_s + QString::number(atteso) + u" ("_s +
                          teste.front().descrizione + u") non in sequenza con il precedente ("_s +
                          QString::number(massimo.toLongLong()) + u")!"_s;
                return false;
            }
        }
        bool ok = true;
        for (const Testa& t : teste) {
            // The head's text, made only for a head that is reported.
            const auto voce = [&] {
                return u"Attenzione: la registrazione numero "_s + QString::number(t.numReg) +
                       u" protocollo numero "_s + QString::number(atteso) + u" ("_s + t.descrizione + u") "_s;
            };
            if (t.conImporto && !t.conIva) {
                Rilievo = voce() + u"non ha dettagli IVA!"_s;
                return false;
            }
            if (!t.conImporto) Seams::prompt().warning(voce() + u"ha importo pari a zero!"_s);
            if (t.registro != registro) {
                registro = t.registro;
                atteso = t.numProt;
            }
            while (atteso < t.numProt) {
                Lacune += u"n."_s + QString::number(atteso) + u" ("_s + t.descrizione + u") "_s;
                ok = false;
                ++atteso;
            }
            if (atteso == t.numProt) {
                ++atteso;
                continue;
            }
            // A number repeated or going back: the walk ends here.
            Rilievo = u"Attenzione: la registrazione numero "_s + QString::number(t.numReg) +
                      u" ha il protocollo numero "_s + QString::number(t.numProt) +
                      u" duplicato o non in sequenza!"_s;
            return false;
        }
        return ok;
    } catch (const InfrastructureError& e) {
        errore(e);
        return false;
    }
}

bool ControllaDocumentiDaContabilizzare(int Periodo, int Registro) {
    qint64 n = 0;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const auto [m1, m2] = mesi(Periodo);
        QString sql =
            u"SELECT COUNT(*) FROM Ricevute WHERE Anno = ? AND Tipo IN ('F', 'N') AND NumPN = 0 AND "_s +
            c.dialect().month(u"DataReg"_s) + u" BETWEEN ? AND ?"_s;
        QVariantList binds{Globale::Run().AnnoCorrente, m1, m2};
        if (Registro != 0) {
            sql += u" AND IvaReg = ?"_s;
            binds << Registro;
        }
        n = c.scalarInt(sql, binds);
    } catch (const InfrastructureError& e) {
        errore(e);
        return false;
    }
    if (n <= 0) return true;
    return Seams::prompt().message(u"Attenzione, ci sono "_s + QString::number(n) +
                                       u" documenti da contabilizzare nel periodo indicato!\r\nContinuo?"_s,
                                   Buttons::YesNo, Icon::Warning) == Answer::Yes;
}

}  // namespace Iva
