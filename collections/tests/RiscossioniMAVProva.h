#pragma once
// What the MAV tests share: the entity of RiscossioniProva made ready to post
// (a revenue chapter with its budget, the order engine, the cash account), the
// fiscal codes of its two customers, and the fee assessments of the member
// register ("Albo" + the fee's number on their rows).

#include "body/claEnte.h"
#include "collections/ElaboraRiscossioni.h"
#include "collections/tests/RiscossioniProva.h"
#include "common/run/Servizi.h"
#include "common/testing/ControlloTransazioni.h"
#include "orders/ServiziOrdiniRegistrati.h"

namespace prova {

// Valid fiscal codes: customer 1 (Rossi Mario), customer 2 (Bianchi Srl), nobody.
inline const QString kCfRossi = u"RSSMRA85T10A562S"_s;
inline const QString kCfBianchi = u"BNCLGU70A01H501Y"_s;
inline const QString kCfNessuno = u"VRDGPP80B02F205B"_s;

class RiscossioniMAVProva : public RiscossioniProva {
  protected:
    void SetUp() override {
        RiscossioniProva::SetUp();
        if (IsSkipped()) return;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        ordini_ =
            std::make_unique<Servizi::InUso<ServiziOrdini>>(std::make_shared<ServiziOrdiniRegistrati>());
        c().exec(u"UPDATE PianoDeiContiEP SET FlCassa = 1 WHERE Mastro = 1"_s);
        c().exec(u"UPDATE CliFor SET CodFisc = ? WHERE Codice = 1"_s, {kCfRossi});
        c().exec(u"UPDATE CliFor SET CodFisc = ?, Mastro = 2, Conto = 1, Partita = 1 WHERE Codice = 2"_s,
                 {kCfBianchi});
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('E', 3, 1, 1, 0, 'Quote', 'A')"_s);
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2024, 'E', 3, 1, 1, 0, ?, ?)"_s,
            {QVariant::fromValue(eur(10000)), QVariant::fromValue(eur(10000))});
    }
    void TearDown() override {
        Globale::Ente() = claEnte();
        RiscossioniProva::TearDown();
    }
    // Amounts in cents.
    static Amount cent(qint64 c) { return Amount::fromCents(c); }
    // The rows of an assessment carry the reference of fee `quota`, and the
    // journal entry `numRegPN` recorded its first row.
    void dellaQuota(int numReg, int quota, int numRegPN) {
        c().exec(u"UPDATE AccertamentiRighe SET Travaso = ?, Accertato = Registrato WHERE NumReg = ?"_s,
                 {u"Albo"_s + QString::number(quota), numReg});
        const int cliFor = c().scalarInt(u"SELECT CliFor FROM Accertamenti WHERE NumReg = ?"_s, {numReg});
        registrazione(numRegPN, numReg, 1, cliFor, 1);
        // The entry records what the assessment holds.
        const QVariant registrato = QVariant::fromValue(
            c().scalarAmount(u"SELECT SUM(Registrato) FROM AccertamentiRighe WHERE NumReg = ?"_s, {numReg}));
        c().exec(u"UPDATE PrimaNotaRighe SET Importo = ? WHERE NumReg = ?"_s, {registrato, numRegPN});
        c().exec(u"UPDATE PrimaNotaFin SET Importo = ? WHERE NumReg = ?"_s, {registrato, numRegPN});
    }
    // The work rows as "Progressivo DaRiscuotere Incassato CliFor".
    QStringList righe(const QString& ordine = u"ID"_s) {
        QStringList out;
        db::Query q = c().query(u"SELECT * FROM TmpAccRiscMAV ORDER BY "_s + ordine);
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.toInt(u"Progressivo"_s))
                       .arg(q.isNull(u"DaRiscuotere"_s) ? u"-"_s : q.amount(u"DaRiscuotere"_s).toPlain())
                       .arg(q.amount(u"Incassato"_s).toPlain())
                       .arg(q.toInt(u"CliFor"_s));
        return out;
    }
    QStringList note() {
        QStringList out;
        db::Query q = c().query(u"SELECT Nota FROM TmpAccRiscMAV ORDER BY ID"_s);
        while (q.next()) out << q.text(u"Nota"_s);
        return out;
    }
    // Every row with an amount chosen for posting on the payer's account 2.1.1.
    void scegliTutto() {
        c().exec(
            u"UPDATE TmpAccRiscMAV SET FlContabilizza = 1, Riscosso = DaRiscuotere, Mastro = 2, Conto = 1, "
            u"Partita = 1, DescrizioneR = 'Quota' WHERE DaRiscuotere IS NOT NULL AND NumReg IS NOT NULL"_s);
    }
    Riscossioni::DatiContabilizzazione dati(int modo, Amount totale, QDate data = QDate(2024, 4, 10)) {
        Riscossioni::DatiContabilizzazione d;
        d.modo = modo;
        d.DataRisc = data;
        d.Serie = 1;
        d.Mastro = d.Conto = d.Partita = 1;
        d.Riscosso = totale;
        return d;
    }

    std::unique_ptr<Servizi::InUso<ServiziOrdini>> ordini_;
    UsaControlloTransazioni controlloTransazioni_;
};

}  // namespace prova
