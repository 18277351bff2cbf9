/*
 * Reads receipts and payments from registers outside the entity's database, shows them in the
 * collections page and posts the chosen ones. Modes 13 and 14 follow one path: the set-up prepares
 * the controls, the reading fills the grid, and elabora posts through the routine registered
 * elsewhere, then reads the source again. Mode 13 needs an external register connection, which its
 * reading opens and leaves in a shared place for the posting and for the deletion of receipts.
 * Mode 15 has a set-up and nothing else, and is reached also from a button of mode 13.
 */
#include "collections/widgets/RiscossioniRegistri.h"

#include "collections/RicevuteKUVAS.h"
#include "collections/Riscossioni.h"
#include "collections/RiscossioniVendamo.h"
#include "collections/ucoConfigurazioneImportazioni.h"
#include "collections/ucoRiscossioni.h"
#include "collections/widgets/ErrorePagina.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "parties/claCliFor.h"
#include "parties/claVendamo.h"
#include "shell/claAbilitazioni.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

template <class T>
T* controllo(ucoRiscossioni& p, const char* nome) {
    // Looks the control up among the page's children by object name. The result is null when name
    // or type does not match, and the callers use it unchecked, so the names written here must
    // follow those of the form.
    return p.findChild<T*>(QString::fromLatin1(nome));
}
QDate data(ucoRiscossioni& p, const char* nome) {
    return controllo<ucoData>(p, nome)->Value().toDate();
}

// Elabora of a source's mode: the registered posting of the chosen rows; after
// a posting the registration date is emptied and the source read again, after
// a failed one the grid is bound again to the rows as they stand.
void elabora(frmElabora& f, void (*calcola)(frmElabora&)) {
    ucoRiscossioni& p = ucoRiscossioni::Di(f);
    const Riscossioni::Contabilizzazione& posting = Riscossioni::ContabilizzazioneRegistrata();
    // With no posting routine registered, or when updateData refuses, the page stays as it is and
    // nothing is read again.
    if (!posting || !p.Griglia().updateData()) return;
    if (!posting(p.Dati())) {
        p.CaricaGriglia();
        return;
    }
    controllo<ucoData>(p, "ucoDataRisc")->Text(QString());
    p.Griglia().setBands({});
    // Enabled before the new reading, because that reading may end early, with an error or with no
    // rows, and the user must still be able to start another.
    if (QAction* a = f.Pulsante(u"Calcola"_s)) a->setEnabled(true);
    calcola(f);
}

// --- mode 14 -------------------------------------------------------------------------------

bool impostaVendamo(frmElabora& f) {
    ucoRiscossioni& p = ucoRiscossioni::Di(f);
    p.Imposta(14);
    QComboBox* metodi = controllo<QComboBox>(p, "cmbTipoPagamentoVD");
    metodi->clear();
    // The blank first entry carries 0, the value that stands for no choice of method; the other
    // entries carry their method's code as item data, which calcolaVendamo reads back.
    metodi->addItem(QString(), 0);
    claVendamo v;
    for (int m : Riscossioni::MetodiPagamentoVendamo()) metodi->addItem(v.GetTipoPagamentoVD(m), m);
    metodi->setCurrentIndex(0);
    // The mode opens even when the service is not active: the reason is shown and the set-up still
    // returns true.
    if (!v.flAttivo && !v.MsgErr.isEmpty())
        Seams::prompt().error(u"ATTENZIONE: Vendamo non configurato correttamente: "_s + v.MsgErr);
    return true;
}

void calcolaVendamo(frmElabora& f) {
    ucoRiscossioni& p = ucoRiscossioni::Di(f);
    Riscossioni::FiltriVendamo filtri;
    filtri.Dal = data(p, "ucoDataRicIni");
    filtri.Al = data(p, "ucoDataRicFin");
    filtri.Abbuoni = controllo<QCheckBox>(p, "chkImportaAbbuoni")->isChecked();
    filtri.IncludiContabilizzati = controllo<QCheckBox>(p, "chkContabilizzati")->isChecked();
    QComboBox* metodi = controllo<QComboBox>(p, "cmbTipoPagamentoVD");
    // Index 0 is the blank entry and -1 an empty box; both give 0.
    filtri.Metodo = metodi->currentIndex() > 0 ? metodi->currentData().toInt() : 0;
    p.azzeraTotale();
    // The reading has three outcomes: no value ends without a further message here, 0 gives the
    // warning, and a positive count fills the grid.
    std::optional<int> righe;
    try {
        claVendamo v;
        Clessidra c;
        p.Griglia().setBands({});
        righe = Riscossioni::CalcolaRiscossioniVendamo(*Globale::Run().cnAzienda, v,
                                                       Globale::Run().AnnoCorrente, filtri);
    } catch (const std::exception& e) {
        Riscossioni::MostraErrorePagina(e, u"CalcolaRiscossioniVendamo"_s);
        return;
    }
    if (!righe) return;
    if (*righe == 0) {
        Seams::prompt().warning(u"Non sono stati trovati "_s +
                                (filtri.Abbuoni ? u"abbuoni"_s : u"incassi"_s) + u" da importare!"_s);
        return;
    }
    p.CaricaGriglia();
    p.abilitaDopoLettura(true);
    // The three filters are locked once their rows are in the grid, so that what the controls show
    // keeps matching what was read.
    for (const char* k : {"cmbTipoPagamentoVD", "chkContabilizzati", "chkImportaAbbuoni"})
        controllo<QWidget>(p, k)->setEnabled(false);
}

// --- mode 13 -------------------------------------------------------------------------------

bool impostaRicevute(frmElabora& f) {
    ucoRiscossioni& p = ucoRiscossioni::Di(f);
    p.Imposta(13);
    // "Configurazione": the mappings of the import, in a window of their own.
    QPushButton* config = controllo<QPushButton>(p, "cmdConfigKUVAS");
    // The mode may be set up more than once on the same page. The property marks the button as
    // connected; without it a second set-up would add a second handler and one click would ask for
    // the mode 15 window twice.
    if (!config->property("collegato").toBool()) {
        config->setProperty("collegato", true);
        QObject::connect(config, &QPushButton::clicked, &f, [&f] {
            if (ServiziElaborazioni* s = Servizi::di<ServiziElaborazioni>()) (void)s->Elaborazione(&f, 15);
        });
    }
    return true;
}

void calcolaRicevute(frmElabora& f) {
    ucoRiscossioni& p = ucoRiscossioni::Di(f);
    Prompt& prompt = Seams::prompt();
    const QString stringa = claAbilitazioni().ExtAlboConnectionString();
    if (stringa.trimmed().isEmpty()) {
        prompt.error(u"Non è stata eseguito l'inserimento della connection string per l'albo esterno!"_s);
        return;
    }
    p.Griglia().setCaption(QString());
    // The register's members into the registry first (kept also when the reading fails).
    QLineEdit* ricerca = controllo<QLineEdit>(p, "txtRicercaCF");
    (void)claCliFor().AggiornaIscrittiKUVAS([ricerca](const QString& nome) { ricerca->setText(nome); });
    std::unique_ptr<db::Connection> esterno;
    // A failed opening returns before the shared register is replaced, so a connection left by an
    // earlier reading stays in place.
    if (!Riscossioni::ApriRegistroEsterno(esterno, stringa)) return;
    Riscossioni::ImpostaRegistroEsterno(std::move(esterno));
    // The register stays open for the posting and the grid while the page lives.
    if (!p.property("registroAperto").toBool()) {
        p.setProperty("registroAperto", true);
        // Connected once for the page, however many readings replace the register. When the page
        // is destroyed the shared register becomes null, the state the deletion callback tests
        // for.
        QObject::connect(&p, &QObject::destroyed, [] { Riscossioni::ImpostaRegistroEsterno(nullptr); });
    }
    p.azzeraTotale();
    std::optional<int> righe;
    try {
        Clessidra c;
        p.Griglia().setBands({});
        // The external register is read through the shared place and no longer through esterno,
        // which gave up its connection with the move above.
        righe = Riscossioni::CalcolaRicevuteAlbo(*Globale::Run().cnAzienda, *Riscossioni::RegistroEsterno(),
                                                 Globale::Run().AnnoCorrente, data(p, "ucoDataRicIni"),
                                                 data(p, "ucoDataRicFin"));
    } catch (const std::exception& e) {
        Riscossioni::MostraErrorePagina(e, u"CalcolaRicevuteAlbo"_s);
        return;
    }
    if (!righe) return;
    // The grid was emptied before the reading, so with no receipts it stays empty and the buttons
    // are not switched to their state after a reading.
    if (*righe == 0) {
        prompt.warning(u"Non esistono ricevute da importare!"_s);
        return;
    }
    p.CaricaGriglia();
    // A new reading may follow: Calcola stays on.
    p.abilitaDopoLettura(true);
    if (QAction* a = f.Pulsante(u"Calcola"_s)) a->setEnabled(true);
}

// --- mode 15 -------------------------------------------------------------------------------

bool impostaConfigurazione(frmElabora& f) {
    f.MostraPulsante(u"Salva"_s, true);
    ucoConfigurazioneImportazioni::Di(f).CaricaConfigurazioneImportazioni();
    return true;
}

}  // namespace

void RegistraRiscossioniRegistri() {
    Riscossioni::RegistraMarcheVendamo();
    Riscossioni::RegistraMarcheRicevute();

    GestoreModo kv;
    kv.imposta = impostaRicevute;
    kv.calcola = calcolaRicevute;
    kv.elabora = [](frmElabora& f) { elabora(f, calcolaRicevute); };
    RegistroModi::registra(13, std::move(kv));
    RegistroModi::registraPulsanti(
        13, {[](frmElabora& f) { ucoRiscossioni::Di(f).DividiRiga(); },
             [](frmElabora& f, bool espandi) { ucoRiscossioni::Di(f).Espandi(espandi); }});
    // The grid's deletion of a receipt: a direct call on the user's command.
    Riscossioni::RegistraCancellazioneRicevuta([](const QVector<qint64>& ids) {
        db::Connection* esterno = Riscossioni::RegistroEsterno();
        // Without an open register, before the first reading or once the page is gone, the
        // deletion is refused.
        if (!esterno) return false;
        try {
            return Riscossioni::CancellaRicevuta(*Globale::Run().cnAzienda, *esterno, ids);
        } catch (const std::exception& e) {
            Riscossioni::MostraErrorePagina(e, u"CancellaRicevuta"_s);
            return false;
        }
    });

    GestoreModo vd;
    vd.imposta = impostaVendamo;
    vd.calcola = calcolaVendamo;
    vd.elabora = [](frmElabora& f) { elabora(f, calcolaVendamo); };
    RegistroModi::registra(14, std::move(vd));
    RegistroModi::registraPulsanti(
        14, {{}, [](frmElabora& f, bool espandi) { ucoRiscossioni::Di(f).Espandi(espandi); }});

    // Mode 15 writes each mapping as it is chosen: no Calcola, no Elabora.
    GestoreModo cfg;
    cfg.imposta = impostaConfigurazione;
    RegistroModi::registra(15, std::move(cfg));
}
