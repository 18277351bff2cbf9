// The collections from the member register's database: its MAV payments read
// against the fee assessments of the year, and the register told of what was
// posted through the outbox once the posting commits.

#include "collections/RiscossioniAlbo.h"
#include "collections/tests/RiscossioniMAVProva.h"
#include "common/run/CodaChiamate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// A register file made by the test: members 77 (a professional, Rossi Mario),
// 78 (a trainee without fiscal code) and company 90 (Bianchi Srl).
class Registro {
  public:
    explicit Registro(bool conAccredito = true) {
        percorso_ = dir_.filePath(u"Albo.db"_s);
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(percorso_, true));
        c->exec(
            u"CREATE TABLE quote_pagate (progressivo INTEGER PRIMARY KEY, cd_tip_collegio VARCHAR(1), "
            u"cd_matr INTEGER, ds_supporto_mav VARCHAR(50), dt_versamento DATETIME, "_s +
            (conAccredito ? u"dt_accredito DATETIME, "_s : QString()) +
            u"ip_incassatoEuro BIGINT, fl_travaso BOOLEAN DEFAULT 0, link_dovuto INTEGER)"_s);
        for (const char* t : {"ragioniere", "praticante"})
            c->exec(u"CREATE TABLE "_s + QString::fromLatin1(t) +
                    u" (cd_matr INTEGER PRIMARY KEY, cd_fiscale VARCHAR(16), ds_cognome VARCHAR(50), "
                    u"ds_nome VARCHAR(50), fl_web BOOLEAN DEFAULT 0)"_s);
        c->exec(
            u"CREATE TABLE associati (cd_gruppo INTEGER PRIMARY KEY, cd_fiscale VARCHAR(16), "
            u"ds_descrizione VARCHAR(80), fl_web BOOLEAN DEFAULT 0)"_s);
        c->exec(
            u"INSERT INTO ragioniere (cd_matr, cd_fiscale, ds_cognome, ds_nome) VALUES (77, ?, 'Rossi', 'Mario')"_s,
            {prova::kCfRossi});
        c->exec(
            u"INSERT INTO praticante (cd_matr, cd_fiscale, ds_cognome, ds_nome) VALUES (78, '', 'Verdi', 'Ugo')"_s);
        c->exec(
            u"INSERT INTO associati (cd_gruppo, cd_fiscale, ds_descrizione) VALUES (90, ?, 'Bianchi Srl')"_s,
            {prova::kCfBianchi});
    }
    // A payment of the member `matr` of kind `tipo`.
    void pagamento(int n, const QString& tipo, int matr, Amount importo, QVariant linkDovuto,
                   QDate versamento = QDate(2024, 3, 5), QString mav = u"MAV-0324"_s,
                   bool travasato = false) {
        auto c = apri();
        c->exec(
            u"INSERT INTO quote_pagate (progressivo, cd_tip_collegio, cd_matr, ds_supporto_mav, "
            u"dt_versamento, "
            u"ip_incassatoEuro, fl_travaso, link_dovuto) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {n, tipo, matr, mav, versamento, QVariant::fromValue(importo), travasato, linkDovuto});
    }
    std::unique_ptr<db::Connection> apri() {
        return db::Connection::open(db::ConnectionOptions::sqlite(percorso_));
    }
    bool travasato(int n) {
        return apri()->scalarInt(u"SELECT fl_travaso FROM quote_pagate WHERE progressivo = ?"_s, {n}) != 0;
    }
    QByteArray impronta() {
        QFile f(percorso_);
        (void)f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    const QString& percorso() const { return percorso_; }

  private:
    QTemporaryDir dir_;
    QString percorso_;
};

class RiscossioniAlbo : public prova::RiscossioniMAVProva {
  protected:
    void SetUp() override {
        RiscossioniMAVProva::SetUp();
        if (IsSkipped()) return;
        Globale::Ente().DbAlboPath = registro_.percorso();
        Globale::Ente().FlAggAlbo = true;
        Riscossioni::RegistraRiscossioniAlbo();
    }
    int calcola() {
        claAlbo a(registro_.percorso());
        const auto pagamenti = a.LeggiPagamentiMAV(QDate(2024, 1, 1), {});
        EXPECT_TRUE(pagamenti) << a.MsgErr.toStdString();
        return Riscossioni::CalcolaRiscossioniAlbo(c(), 2024,
                                                   pagamenti.value_or(std::vector<claAlbo::PagamentoMAV>{}));
    }
    Registro registro_;
};

TEST_P(RiscossioniAlbo, PaymentsAreSharedOverTheRowsOfTheirFee) {
    // Fee 5: assessment 10 of Rossi with rows open for 60 and 90 (150 > 100 paid).
    accertamento(10, 1, {{60, 0}, {90, 0}});
    dellaQuota(10, 5, 1);
    registro_.pagamento(1, u"C"_s, 77, eur(100), 5);
    // Fee 6: three rows of 10 against 10 paid: 3.33, 3.33 and the cent on the last row.
    accertamento(11, 1, {{10, 0}, {10, 0}, {10, 0}});
    dellaQuota(11, 6, 2);
    registro_.pagamento(2, u"C"_s, 77, eur(10), 6);
    // Fee 8 has no assessment this year; payment 4 names no fee; payment 5 is of
    // a trainee without fiscal code.
    registro_.pagamento(3, u"C"_s, 77, eur(25), 8);
    registro_.pagamento(4, u"A"_s, 90, eur(15), 0);
    accertamento(12, 1, {{40, 0}});
    dellaQuota(12, 7, 3);
    registro_.pagamento(5, u"P"_s, 78, eur(40), 7);
    // Never read: posted already, or without a MAV support.
    registro_.pagamento(6, u"C"_s, 77, eur(100), 5, QDate(2024, 3, 5), u"MAV-0324"_s, true);
    registro_.pagamento(7, u"C"_s, 77, eur(100), 5, QDate(2024, 3, 5), u""_s);
    const QByteArray prima = registro_.impronta();

    EXPECT_EQ(calcola(), 8);
    EXPECT_EQ(righe(), (QStringList{u"1 40.00 100.00 1"_s, u"2 60.00 100.00 1"_s, u"1 3.33 10.00 1"_s,
                                    u"2 3.33 10.00 1"_s, u"3 3.34 10.00 1"_s, u"-3 - 25.00 1"_s,
                                    u"-4 - 15.00 2"_s, u"1 - 40.00 1"_s}));
    const QStringList n = note();
    const QString maggiore = u"L'importo da riscuotere è maggiore dell'importo incassato (€ 100,00)\r\n"_s;
    EXPECT_EQ(n[0], maggiore);
    EXPECT_EQ(n[1], maggiore);
    EXPECT_TRUE(
        n[5].startsWith(u"Rossi Mario - Professionista - Accertamento non trovato!\r\nImporto=€ 25,00\r\n"
                        u"cd_matr=77\r\nProgressivo=3\r\nCodMAV=MAV-0324\r\n"_s))
        << n[5].toStdString();
    EXPECT_TRUE(
        n[6].startsWith(u"Bianchi Srl - Società - La quota pagata non ha un corrispondente 'link_dovuto'"_s));
    // The trainee's payment: unknown payer, so the row is not the payer's either.
    EXPECT_EQ(n[7],
              u"L'anagrafica dell'accertamento non corrisponde a quella della riscossione!\r\n"
              u"Codice fiscale errato o non inserito su Albo (Verdi Ugo)"_s);
    // The payment's rows share its support and credit date (dt_versamento when dt_accredito is empty).
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(DISTINCT ProgQP) FROM TmpAccRiscMAV WHERE MAV = 'MAV-0324'"_s), 5);
    EXPECT_EQ(c().scalar(u"SELECT DataVers FROM TmpAccRiscMAV WHERE ProgQP = 1"_s).toDate(),
              QDate(2024, 3, 5));
    // Reading wrote nothing to the register.
    EXPECT_EQ(registro_.impronta(), prima);
}

TEST_P(RiscossioniAlbo, ARegisterWithoutAColumnItReadsIsNamed) {
    auto r = registro_.apri();
    r->exec(u"ALTER TABLE associati DROP COLUMN ds_descrizione"_s);
    r.reset();
    claAlbo a(registro_.percorso());
    EXPECT_FALSE(a.LeggiPagamentiMAV({}, {}));
    EXPECT_EQ(a.MsgErr, u"Attenzione, nel database dell'Albo manca la colonna associati.ds_descrizione!"_s);
    // An older register without dt_accredito is read by dt_versamento.
    Registro vecchio(false);
    vecchio.pagamento(1, u"C"_s, 77, eur(100), 5, QDate(2024, 2, 7));
    claAlbo b(vecchio.percorso());
    const auto p = b.LeggiPagamentiMAV({}, {});
    ASSERT_TRUE(p) << b.MsgErr.toStdString();
    ASSERT_EQ(p->size(), 1u);
    EXPECT_EQ(p->front().DataAccredito, QDate(2024, 2, 7));
}

TEST_P(RiscossioniAlbo, PostingMarksThePaymentOnlyAfterTheCommit) {
    // The real mark, watched: the entity's transaction when it runs.
    const Chiamate::TipoChiamata vero = *Chiamate::Tipo(Riscossioni::kAlboMavTravasato);
    int aperte = -1;
    int scritte = -1;
    Chiamate::TipoChiamata osservato = vero;
    osservato.esegui = [&](db::Connection& cn, const Chiamate::Riga& r) {
        aperte = cn.transactionDepth();
        scritte = cn.scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg > 2"_s);
        return vero.esegui(cn, r);
    };
    Chiamate::RegistraTipo(osservato);
    accertamento(10, 1, {{100, 0}});
    dellaQuota(10, 5, 1);
    registro_.pagamento(1, u"C"_s, 77, eur(100), 5);
    accertamento(11, 2, {{100, 0}});
    dellaQuota(11, 6, 2);
    registro_.pagamento(2, u"A"_s, 90, eur(100), 6);
    calcola();

    // Bianchi's row collects more than its assessment holds: the save refuses the run.
    scegliTutto();
    c().exec(u"UPDATE TmpAccRiscMAV SET Riscosso = ? WHERE ProgQP = 2"_s, {QVariant::fromValue(eur(130))});
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), dati(9, eur(230))));
    EXPECT_FALSE(registro_.travasato(1));
    EXPECT_FALSE(registro_.travasato(2));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CodaChiamate"_s), 0);
    EXPECT_EQ(aperte, -1);

    scegliTutto();
    prompt_->answer(Answer::Yes);
    Riscossioni::EsitoElaborazione esito;
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), dati(9, eur(200)), &esito))
        << prompt_->last().toStdString();
    EXPECT_EQ(aperte, 0);
    EXPECT_EQ(scritte, 2);
    EXPECT_TRUE(registro_.travasato(1));
    EXPECT_TRUE(registro_.travasato(2));
    ASSERT_EQ(esito.esitiChiamate.size(), 2u);
    EXPECT_EQ(esito.esitiChiamate[0].stato, Chiamate::Stato::Eseguita);
    // The collection names the payment it comes from.
    QStringList riferimenti;
    db::Query q = c().query(u"SELECT DISTINCT Travaso FROM ReversaliRighe ORDER BY Travaso"_s);
    while (q.next()) riferimenti << q.text(u"Travaso"_s);
    EXPECT_EQ(riferimenti, (QStringList{u"Mav1"_s, u"Mav2"_s}));
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Riscosso) FROM AccertamentiRighe WHERE NumReg = 10"_s), eur(100));
    Chiamate::RegistraTipo(vero);
}

TEST_P(RiscossioniAlbo, AFailedMarkIsPendingAndThePaymentIsNotOfferedAgain) {
    accertamento(10, 1, {{100, 0}});
    dellaQuota(10, 5, 1);
    registro_.pagamento(1, u"C"_s, 77, eur(100), 5);
    calcola();
    scegliTutto();
    // The payment leaves the register between the reading and the mark.
    registro_.apri()->exec(u"UPDATE quote_pagate SET progressivo = 11 WHERE progressivo = 1"_s);
    prompt_->answer(Answer::Yes);
    Riscossioni::EsitoElaborazione esito;
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), dati(9, eur(100)), &esito))
        << prompt_->last().toStdString();
    const std::vector<Chiamate::Voce> sospese = Chiamate::InSospeso(c());
    ASSERT_EQ(sospese.size(), 1u);
    EXPECT_EQ(sospese[0].stato, Chiamate::Stato::Fallita);
    EXPECT_EQ(sospese[0].tipo, Riscossioni::kAlboMavTravasato);
    EXPECT_EQ(sospese[0].errore, u"Attenzione, pagamento MAV non trovato su Albo! (Mav1)"_s);
    // Told after the commit, with the reference left to mark.
    prompt_->clear();
    prompt_->answer(Answer::Ok).answer(Answer::Ok).answer(Answer::No);
    Riscossioni::DopoElaborazione(dati(9, eur(100)), esito, {});
    EXPECT_TRUE(prompt_->texts().join(u'\n').contains(u"(Mav1)"_s))
        << prompt_->texts().join(u'\n').toStdString();

    // Back with its number and still unmarked: offered, not to be chosen.
    registro_.apri()->exec(u"UPDATE quote_pagate SET progressivo = 1 WHERE progressivo = 11"_s);
    EXPECT_EQ(calcola(), 1);
    EXPECT_EQ(righe(), QStringList{u"-1 - 100.00 1"_s});
    EXPECT_TRUE(
        note().front().startsWith(u"Rossi Mario - Professionista - Incasso già contabilizzato!\r\n"_s))
        << note().front().toStdString();
    EXPECT_TRUE(c().scalar(u"SELECT NumReg FROM TmpAccRiscMAV"_s).isNull());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RiscossioniAlbo, SORVANE_BOTH_KINDS, KindName());

}  // namespace
