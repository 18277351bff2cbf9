/*
 * Gives the export tests a small installation of their own, in which the exporters run on a real
 * database and write real files. SetUp lays it out in a fixed order: settings file, folders and
 * database file, clock, fiscal code, registrations. A test then fills the tables with the writers,
 * calls an exporter, and reads back the marks with esportato() and the files with righe() and
 * files(). The clock, the settings file and the run state are shared by the whole process, so
 * TearDown puts the first two back for the tests that follow.
 */
#pragma once
// An entity for the exports to the member registers: the data root in a scratch
// folder (the entity's PagoPA folders below it), a fixed clock, the body's fiscal
// code, the exports' kinds of call and the mail sender registered, and short
// writers for positions with their assessment parts and for payments.

#include "body/claEnte.h"
#include "common/net/Rete.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/values/Cp1252.h"
#include "comms/claEmail.h"
#include "pagopa/EsportazioniAlbo.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa/tests/PagoPAProva.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace prova {

class EsportazioniProva : public PagoPAProva {
  protected:
    void SetUp() override {
        PagoPAProva::SetUp();
        // A skip in the base's SetUp ends that function alone, so it has to be asked for here
        // before working on a connection that may not exist.
        if (IsSkipped()) return;
        ASSERT_TRUE(dir_.isValid());
        Impostazioni::setFile(dir_.filePath(QStringLiteral("Sorvane.ini")));
        RunState& r = Globale::Run();
        // The root ends in a slash, unlike dir_.path().
        r.CartellaRadice = dir_.path() + u'/';
        // The folder has to exist first: opening a file for writing creates the file but not the
        // folders above it.
        QDir(dir_.path()).mkpath(QStringLiteral("Database"));
        r.DbPath = dir_.filePath(QStringLiteral("Database/Ditte.db"));
        QFile(r.DbPath).open(QIODevice::WriteOnly);  // the installation's key is made with it
        // File names, marks and waiting windows in the tests are worked out from this moment.
        // Moving it means recalculating them: a payment of 9 March is eleven days old because
        // today is the 20th.
        adesso(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        Globale::Ente().CodFisc = QStringLiteral("80012345678");
        PagoPA::RegistraChiamateEsportazioni();
        Comms::RegistraInvioEmail();
    }
    // GoogleTest calls this also after a SetUp that skipped or failed, so the steps must work when
    // nothing was set. The base goes last, the reverse of SetUp.
    void TearDown() override {
        Seams::setClock(nullptr);
        Impostazioni::setFile(QString());
        PagoPAProva::TearDown();
    }
    // Can be called again within a test to move time on; the new clock replaces the one before.
    void adesso(const QDateTime& t) { Seams::setClock(std::make_unique<FixedClock>(t)); }
    void parametro(const QString& nome, const QString& valore, const QString& nota) {
        // Deleting first keeps one row for the name, so a test can call this again to change a
        // setting. The note is replaced as a whole, not added to.
        c().exec(QStringLiteral("DELETE FROM Abilitazioni WHERE Parametro = ?"), {nome});
        c().exec(QStringLiteral("INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES (?, ?, ?)"),
                 {nome, valore, nota});
    }
    // The notice area of the configuration.
    void areaAvvisi(const QString& server, int porta, const QString& utente, const QString& password) {
        // Loads the configuration before changing it, so that saving writes back the other
        // settings as they were.
        claPagoPaCfg cfg;
        (void)cfg.Load(true, &c());
        cfg.PagoPaFtpServerAvv = server;
        cfg.PagoPaFtpPortAvv = porta;
        cfg.PagoPaFtpUserAvv = utente;
        cfg.PagoPaFtpPasswordAvv = password;
        (void)cfg.Save(&c());
    }
    // Assessment numReg collecting position riga, one part per (reference, amount).
    void parti(int numReg, int riga, const QVector<std::pair<QString, Amount>>& p) {
        // The year is fixed at 2024, so within a test numReg alone tells the assessments apart,
        // and their parts are tied to it by the same number.
        c().exec(QStringLiteral("INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, FlChiuso, "
                                "IdPagoPaRiga) VALUES (2024, ?, ?, 'Q', 0, ?)"),
                 {numReg, QDate(2024, 1, 10), riga});
        // Numbers the parts from 1 in the order given. The reference goes into Travaso, where the
        // exports look for texts such as "Lumo A1".
        int k = 0;
        for (const auto& [travaso, importo] : p)
            c().exec(QStringLiteral(
                         "INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, "
                         "Categoria, Capitolo, Voce, DataAcc, Accertato, Registrato, Riscosso, Versato, "
                         "FlChiuso, Travaso) VALUES (2024, ?, ?, 'E', 1, 2, 3, 0, ?, ?, 0, 0, 0, 0, ?)"),
                     {numReg, ++k, QDate(2024, 1, 10), v(importo), travaso});
    }
    // Payment id on position riga, paid on the day given, with its reference and
    // settlement flow.
    void pagato(int id, int riga, const Amount& importo, const QDate& data, const QString& idFlusso = {}) {
        // The texts follow from the id: payment 2 has IUV2, notice number 32 and, below, reference
        // RIF2. The expected rows in the tests rely on this.
        versamento(id, 1, riga, importo, QStringLiteral("IUV%1").arg(id), QStringLiteral("3%1").arg(id));
        // An empty flow is stored as NULL, which makes the payment one "without a flow" that has
        // to wait for its window. The commission of 150 cents is the "€ 1,50" of the reports.
        c().exec(
            QStringLiteral("UPDATE PagoPaVersamenti SET DataPagamento = ?, IdentificativoFlusso = ?, "
                           "CodiceRiferimento = ?, CodiceFiscale = 'RSSMRA80A01H501U', Denominazione = "
                           "'Rossi Mario', Causale = 'Quota', TipoDebitore = 'F', CanalePagamento = 'PSP', "
                           "ImportoCommissione = ? WHERE IdPagoPaVersamento = ?"),
            {data, idFlusso.isEmpty() ? QVariant() : QVariant(idFlusso), QStringLiteral("RIF%1").arg(id),
             v(Amount::fromCents(150)), id});
    }
    // The mark as yyyy-MM-dd, or a null string when the column is NULL, which is what the tests
    // compare with QString().
    QString esportato(int id) {
        const QDate d = c().scalar(QStringLiteral("SELECT DataEsportazione FROM PagoPaVersamenti WHERE "
                                                  "IdPagoPaVersamento = ?"),
                                   {id})
                            .toDate();
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }
    // Decodes from code page 1252, where the euro sign is a single byte. The empty piece after the
    // final line end is dropped, so "a\r\nb\r\n" gives two lines; a missing file gives an empty
    // list, as an empty one does.
    static QStringList righe(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList r = Cp1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
        if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
        return r;
    }
    // Ends in a slash, so a file name can be added directly; a nested folder such as
    // "AlboLumo/DaInviare" works too.
    QString cartella(const QString& sotto) const {
        return dir_.path() + QStringLiteral("/PagoPA/1/") + sotto + u'/';
    }
    // Lists plain files by name. Subfolders are left out, so "DaInviare" does not count among the
    // reports of "AlboLumo".
    QStringList files(const QString& sotto) const {
        return QDir(cartella(sotto)).entryList(QDir::Files, QDir::Name);
    }

    // One folder for each test, removed with its contents when the fixture is destroyed, after
    // TearDown.
    QTemporaryDir dir_;
    PagoPA::LogPagoPA log_;
};

}  // namespace prova
