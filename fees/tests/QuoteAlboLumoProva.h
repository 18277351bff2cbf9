#pragma once
// The member-register imports of fees over an entity of either kind, year 2024:
// the customers' account 3.1.1, the revenue account 6.2.1 and the council's
// account 7.2.1 (no budget chapters), the service "QA" on them and the service
// "QB" whose revenue account 6.3.1 is not in the chart; the committed CSV files
// of fees/tests/dati.

#include "common/grid/GridSource.h"
#include "common/testing/ScriptedPrompt.h"
#include "fees/QuoteAlboLumo.h"
#include "fees/tests/QuoteProva.h"
#include "journal/claPN.h"

namespace prova {

// Over the fee entity (QuoteProva) or a base that extends it (the windows' tests).
template <class Base>
class QuoteAlboLumoProvaSu : public Base {
  protected:
    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped()) return;
        this->conto(6, 2, 1, u"R"_s, {}, false);
        this->conto(7, 2, 1, u"R"_s, {}, false);
        for (const auto& [codice, partita] : {std::pair{u"QA"_s, 1}, std::pair{u"QB"_s, 3}})
            this->c().exec(
                u"INSERT INTO TabPrestazioni (Codice, Descrizione, Mastro, Conto, Partita, MastroCF, "
                u"ContoCF, "
                u"PartitaCF) VALUES (?, 'Quota', 6, ?, 1, 3, 1, 1)"_s,
                {codice, partita == 1 ? 2 : 3});
    }

    static QString dati(const QString& nome) {
        return QStringLiteral(SORVANE_SOURCE_DIR "/fees/tests/dati/") + nome;
    }
    // A load of a committed file with the given options.
    QuoteAlboLumo::EsitoCarica carica(QuoteAlboLumo& q, const QString& nome, OpzioniQuoteAlboLumo o = {},
                                      const FiltriQuoteAlboLumo& f = {}) {
        return q.CaricaFileQuote(f, o, [&](QString& file) {
            file = dati(nome);
            return true;
        });
    }
    static ParametriQuoteAlboLumo parametri() {
        ParametriQuoteAlboLumo p;
        p.DataSca = QDate(2024, 3, 31);
        p.MastroCN = 7;
        p.ContoCN = 2;
        p.PartitaCN = 1;
        return p;
    }
    // A cell of the work set by row and column name.
    static QVariant cella(const QuoteAlboLumo& q, int riga, const QString& colonna) {
        return q.Elenco()->rows().at(riga).value(QuoteAlboLumo::Colonne().indexOf(colonna));
    }
    static QString importo(const QuoteAlboLumo& q, int riga, const QString& colonna) {
        const QVariant v = cella(q, riga, colonna);
        return v.isNull() ? QString() : db::Query::amountFrom(v).toString();
    }
    // The account rows of the journal as "NumReg Riga Mastro.Conto.Partita Segno Importo CliFor".
    QStringList righePN() {
        QStringList out;
        db::Query q = this->c().query(
            u"SELECT NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, COALESCE(CliFor, 0) AS CliFor "
            u"FROM PrimaNotaRighe ORDER BY NumReg, Riga"_s);
        while (q.next())
            out << QString::number(q.toInt(u"NumReg"_s)) + u' ' + QString::number(q.toInt(u"Riga"_s)) + u' ' +
                       QString::number(q.toInt(u"Mastro"_s)) + u'.' + QString::number(q.toInt(u"Conto"_s)) +
                       u'.' + QString::number(q.toInt(u"Partita"_s)) + u' ' + q.text(u"Segno"_s) + u' ' +
                       q.amount(u"Importo"_s).toString() + u' ' + QString::number(q.toInt(u"CliFor"_s));
        return out;
    }
    // A stored entry of the journal with its customer row and one credit row.
    void registrazione(int cliFor, const QString& travaso, const Amount& totale, const Amount& avere) {
        claPN pn;
        pn.flNoLog = true;
        claPNTesta& t = pn.Testa();
        t.Anno = 2024;
        t.flNew = true;
        t.DataReg = QDate(2024, 1, 5);
        t.Descrizione = u"Quota"_s;
        t.CliFor = cliFor;
        t.Travaso = travaso;
        t.TotDoc = totale;
        const auto riga = [&](int n, int m, int co, const QString& segno, const Amount& imp) -> claPNRiga& {
            claPNRiga& x = pn.righe().Item(pn.righe().AddNew());
            x.Anno = 2024;
            x.NumReg = -1;
            x.Riga = n;
            x.Mastro = m;
            x.Conto = co;
            x.Partita = 1;
            x.Segno = segno;
            x.Importo = imp;
            return x;
        };
        riga(1, 3, 1, u"D"_s, totale).CliFor = cliFor;
        riga(2, 6, 2, u"A"_s, avere);
        if (avere != totale) riga(3, 7, 2, u"A"_s, totale - avere);
        QString msg;
        ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    }
    void cliente(int codice, const QString& ragSoc, const QString& codFisc, const QString& email = {}) {
        this->c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, email) VALUES (?, ?, ?, ?)"_s,
                       {codice, ragSoc, codFisc, email.isEmpty() ? QVariant() : QVariant(email)});
    }
};

using QuoteAlboLumoProva = QuoteAlboLumoProvaSu<QuoteProva>;

}  // namespace prova
