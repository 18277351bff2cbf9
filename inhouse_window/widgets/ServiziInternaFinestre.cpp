/*
 * Links service calls that carry only a plain QWidget to the concrete in-house widgets and
 * windows. The two Prepara methods fill a page that has no such widget yet and leave the new one
 * to the page as its child; the contract methods later reach it again through SchedaContratti. The
 * utility and query exports first cast the window to FinestraUtilitaInterne and do nothing when it
 * is of another kind. The class keeps no fields here: what a call needs comes from its arguments,
 * the window's child widgets or Globale::Run().
 */
#include "inhouse_window/widgets/ServiziInternaFinestre.h"

#include "common/db/Db.h"
#include "common/excel/frmExport.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/FinestraUtilitaInterne.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/security/claAutorizzazione.h"
#include "inhouse/billing/SollecitiExcel.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse_window/frmFendri.h"
#include "inhouse_window/frmPartiTel.h"
#include "inhouse_window/frmProposte.h"
#include "inhouse_window/widgets/GrigliaContratti.h"
#include "inhouse_window/widgets/PannelloFatturazione.h"
#include "inhouse_window/widgets/SchedaConsumi.h"
#include "inhouse_window/widgets/SchedaContratti.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

bool ServiziInternaFinestre::PreparaContratti(QWidget* pagina, const claAutorizzazione& diritti) {
    if (!pagina) return false;
    // A page that already yields its tab is reported as ready, so the call can be repeated without
    // stacking a second tab.
    if (SchedaContratti::di(pagina)) return true;
    auto* l = qobject_cast<QVBoxLayout*>(pagina->layout());
    if (!l) l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new SchedaContratti(diritti, pagina));
    return true;
}

void ServiziInternaFinestre::CaricaContratti(QWidget* pagina, qint32 CliFor) {
    if (SchedaContratti* s = SchedaContratti::di(pagina)) s->CaricaContratti(CliFor);
}

bool ServiziInternaFinestre::SalvaContratto(QWidget* pagina) {
    SchedaContratti* s = SchedaContratti::di(pagina);
    // Having no tab means having nothing to save, which counts as success: a caller that stops on
    // false is not held up by it.
    return s ? s->SalvaContratto(false) : true;
}

void ServiziInternaFinestre::RinnovoHD(qint32) {
    if (SchedaContratti* s = SchedaContratti::aperta()) s->ImpostaModoRinnovo(!s->ModoRinnovo());
}

bool ServiziInternaFinestre::PreparaFatture(QWidget* pagina, int tab, const claAutorizzazione& diritti) {
    // Tabs 2, 3 and 4 are built here; another tab number, or a null page, is left to the base
    // class.
    if ((tab < 2 || tab > 4) || !pagina)
        return ServiziInternaRegistrati::PreparaFatture(pagina, tab, diritti);
    // findChild searches the whole tree under the page, so finding one of the three widgets
    // anywhere in it means the page is already filled, whichever tab is asked for.
    if (pagina->findChild<PannelloFatturazione*>() || pagina->findChild<GrigliaContratti*>() ||
        pagina->findChild<SchedaConsumi*>())
        return true;
    auto* l = qobject_cast<QVBoxLayout*>(pagina->layout());
    if (!l) l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    if (tab == 2)
        l->addWidget(new PannelloFatturazione(pagina));
    else if (tab == 3)
        l->addWidget(new GrigliaContratti(diritti, pagina));
    else
        l->addWidget(new SchedaConsumi(diritti.FlModifica, pagina));
    return true;
}

void ServiziInternaFinestre::EsportaFattureDaEmettere(QWidget* finestra) {
    SchedaConsumi::EsportaDaFatturare(u"F"_s, finestra);
}

namespace {
// The log box is emptied before the warnings are added once it holds more.
constexpr int kMassimoLog = 30000;
}  // namespace

void ServiziInternaFinestre::EseguiUtilita(QWidget* finestra, const QString& comando) {
    auto* w = dynamic_cast<FinestraUtilitaInterne*>(finestra);
    if (!w) return;
    try {
        claFendriFatt f(Globale::Run().cnAzienda.get());
        const FinestraUtilitaInterne::CampiRicerca c = w->CampiUtilita();
        // Commands other than the two exports use only the dates: they leave here with the result
        // dropped and the log untouched.
        if (comando != u"ExportS4H" && comando != u"ExportS4F") {
            (void)f.UtilitaFendri(comando, c.DataDal, c.DataAl, {}, {}, {});
            return;
        }
        w->AggiornaEsitiSdI();
        const FinestraUtilitaInterne::Istruzione d = w->DocumentiSelezionati();
        const QString esito = f.UtilitaFendri(comando, c.DataDal, c.DataAl, c.NumReg, c.NumRegFin,
                                              {d.from, d.condizione, d.valori});
        QPlainTextEdit* log = w->LogInvio();
        // A non-empty result replaces the log, while the warnings below are added after what it
        // holds.
        if (!esito.isEmpty()) {
            log->setPlainText(esito);
            w->MostraLogInvio();
        }
        if (!f.Warnings.isEmpty()) {
            w->MostraLogInvio();
            // The size is tested before adding, and a result just shown counts too: 30,001
            // characters are dropped, while 29,000 are kept and may grow past the limit until the
            // next warnings.
            if (log->toPlainText().size() > kMassimoLog) log->clear();
            log->setPlainText(log->toPlainText() + f.Warnings + u"\n"_s);
            log->moveCursor(QTextCursor::End);
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmFatture.EseguiUtilita"_s);
    }
}

void ServiziInternaFinestre::EsportaQuery(QWidget* finestra, const QString& chiave) {
    auto* w = dynamic_cast<FinestraUtilitaInterne*>(finestra);
    if (!w) return;
    const FinestraUtilitaInterne::Istruzione q = w->EsportazioneElenco(chiave);
    if (q.from.isEmpty()) {
        Seams::prompt().error(u"Non esistono fatture selezionate da esportare!"_s);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        frmExport f(finestra);
        const bool caricata = f.CaricaGriglia(q.from, {}, q.valori);
        // Qt stacks override cursors, so the one set above must be taken off again; doing it
        // before exec gives the export window its normal pointer.
        QApplication::restoreOverrideCursor();
        if (!caricata) return;
        f.TipoExport = 1;
        f.exec();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Errori::Confine(e, u"frmFatture.EsportaQuery"_s);
    }
}

void ServiziInternaFinestre::ImportaSolleciti(QWidget* finestra) {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c || !finestra) return;
    int marcati = 0;
    try {
        marcati = Interna::ImportazioneSolleciti(*c).ImportaSolleciti(
            [](const QString& testo) { FinestraTesto::mostra(testo, true); });
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return;
    }
    // With nothing marked the window's filter and list stay as the user left them.
    if (marcati == 0) return;
    auto* box = finestra->findChild<QCheckBox*>(u"chkSollecitiDaInviare"_s);
    // click() acts like the user's own click, so the handlers of the box run as well; it would
    // also untick a ticked box, hence the test before it.
    if (box && !box->isChecked()) box->click();
    if (auto* trova = finestra->findChild<QAction*>(u"Trova"_s)) trova->trigger();
}

void ServiziInternaFinestre::ImpostaTestoProposta(QWidget* finestra) {
    if (!finestra) return;
    // findChildren goes down through all levels, so each proposal form inside the window is
    // updated, and none is a valid case.
    for (frmProposte* p : finestra->findChildren<frmProposte*>()) p->ImpostaTestoProposta();
}

void ServiziInternaFinestre::ApriPartiTel(qint32 CliFor) {
    try {
        ApriPartitarioTelefonate(CliFor);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmPartiTel"_s);
    }
}

void RegistraServiziInternaFinestre() {
    Servizi::registra<ServiziInterna>(std::make_shared<ServiziInternaFinestre>());
    RegistraFinestraFendri();
}
