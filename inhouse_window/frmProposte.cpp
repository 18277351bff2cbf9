#include "inhouse_window/frmProposte.h"

#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEtichettato.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/Grid.h"
#include "inhouse/billing/ProposteRinnovo.h"
#include "parties/ucoCatCF.h"
#include "ui_frmProposte.h"

#include <QItemSelectionModel>
#include <QSet>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

QString conteggio(qint64 n) {
    return n == 0 ? QString() : QString::number(n);
}

}  // namespace

frmProposte::frmProposte(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::frmProposte>()) {
    ui_->setupUi(this);
    if (Globale::Run().cnAzienda) ui_->ucoCatCF->Apri();
    QRadioButton* opzioni[] = {ui_->optTipo_0, ui_->optTipo_1, ui_->optTipo_2};
    for (int i = 0; i < 3; ++i)
        connect(opzioni[i], &QRadioButton::clicked, this, [this, i] { ScegliTipo(i); });
}

frmProposte::~frmProposte() = default;

int frmProposte::Tipo() const {
    if (ui_->optTipo_0->isChecked()) return 0;
    if (ui_->optTipo_1->isChecked()) return 1;
    if (ui_->optTipo_2->isChecked()) return 2;
    return -1;
}

QString frmProposte::LetteraTipo() const {
    static const QString lettere[] = {u"P"_s, u"C"_s, u"X"_s};
    const int t = Tipo();
    return t < 0 ? QString() : lettere[t];
}

void frmProposte::ScegliTipo(int indice) {
    QRadioButton* opzioni[] = {ui_->optTipo_0, ui_->optTipo_1, ui_->optTipo_2};
    opzioni[indice]->setChecked(true);
    ui_->txtParamTag->clear();
    ImpostaTestoProposta();
    if (TipoScelto) TipoScelto(indice);
}

void frmProposte::ImpostaTestoProposta() {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c || Tipo() < 0) return;
    Interna::FiltriProposta f;
    f.Tipo = LetteraTipo();
    if (DataCtrl) f.DataCtrl = DataCtrl().toDate();
    f.Categoria = ui_->ucoCatCF->Codice();
    f.ExcCategoria = ui_->chkExcCategoria->isChecked();
    f.ExcPrezzoNullo = ui_->chkExcPrezzoNullo->isChecked();
    f.ExcRinnovi = ui_->chkExcRinnovi->isChecked();
    f.Attivi = ui_->chkStatoContratti_0->isChecked();
    f.Scaduti = ui_->chkStatoContratti_1->isChecked();
    f.Cessati = ui_->chkStatoContratti_2->isChecked();
    f.ConCIG = ui_->chkConCIG->isChecked();
    f.TuttiRinnovati = ui_->chkTuttiRinnovati->isChecked();
    const QDate oggi = Seams::clock().today();
    const int anno = Globale::Run().AnnoCorrente;
    const Interna::QueryContratti q = Interna::ComponiQueryContratti(*c, f, anno, oggi);
    ui_->chkExcPrezzoNullo->setChecked(f.ExcPrezzoNullo);
    ui_->txtParamTag->setPlainText(Interna::ImpostaTestoProposta(q, f.Tipo, anno, oggi,
                                                                 ImpostazioniProposte::Leggi().LinkCondizioni,
                                                                 ui_->txtParamTag->toPlainText()));
}

QString frmProposte::query(const QString& tag, bool avvisa) {
    QString v;
    if (!Condivisa::LeggiTag(ui_->txtParamTag->toPlainText(), tag, v, true)) {
        if (avvisa) Seams::prompt().info(u"Attenzione, manca <"_s + tag + u">"_s);
        return {};
    }
    return v.trimmed();
}

std::optional<Interna::RigheQuery> frmProposte::LeggiContratti() {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return std::nullopt;
    const QString sql = query(u"QuerySelect"_s, true) + u" "_s + query(u"QueryJoin"_s, true) + u" "_s +
                        query(u"QueryWhere"_s, true) + u" "_s + query(u"QueryOrder"_s, true);
    const QString rifiuto = Interna::ControllaQuery(sql);
    if (!rifiuto.isEmpty()) {
        Seams::prompt().error(rifiuto);
        return std::nullopt;
    }
    try {
        Clessidra clessidra;
        Interna::RigheQuery r = Interna::LeggiSoloLettura(*c, sql);
        bool chiave = false;
        for (const QString& n : r.colonne) chiave |= n.compare(u"Progressivo"_s, Qt::CaseInsensitive) == 0;
        if (!chiave) {
            Seams::prompt().error(u"Attenzione, la <QuerySelect> deve contenere Contratti.Progressivo!"_s);
            return std::nullopt;
        }
        return r;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

QString frmProposte::Didascalia() {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return {};
    const Dialect& d = c->dialect();
    auto somma = [&](const QString& tipi, const QString& valore, const QString& nome) {
        return u", "_s +
               d.sumExact(u"CASE WHEN TabPrestazioni.TipoPrestazione IN ("_s + tipi + u") THEN "_s + valore +
                          u" ELSE 0 END"_s) +
               u" AS "_s + nome;
    };
    QString sql = u"SELECT COUNT(*) AS NrContratti, COUNT(DISTINCT CliFor.Codice) AS NrCliFor"_s +
                  somma(u"'M','E','R','2'"_s, u"Prezzo"_s, u"TotPrezzo"_s) +
                  somma(u"'M'"_s, u"Prezzo"_s, u"TotPrezzoM"_s) +
                  somma(u"'E'"_s, u"Prezzo"_s, u"TotPrezzoE"_s) +
                  somma(u"'R'"_s, u"Prezzo"_s, u"TotPrezzoR"_s);
    for (const QString& t : {u"M"_s, u"E"_s, u"R"_s, u"F"_s, u"G"_s})
        sql += somma(u"'"_s + t + u"'"_s, u"1"_s, u"Conta"_s + t);
    sql += u" "_s + query(u"QueryJoin"_s, false) + u" "_s + query(u"QueryWhere"_s, false);
    if (!Interna::ControllaQuery(sql).isEmpty()) return {};
    try {
        const Interna::RigheQuery r = Interna::LeggiSoloLettura(*c, sql);
        if (r.righe.isEmpty()) return {};
        const QVariantList& v = r.righe.first();
        auto intero = [&](int i) { return db::Query::integerFrom(v.at(i)); };
        auto euro = [&](int i) { return u"€ "_s + db::Query::amountFrom(v.at(i)).format(2); };
        if (intero(0) == 0) return {};
        auto conta = [&](int i) { return conteggio(intero(i)); };
        return u"NroClienti: "_s + u" "_s + QString::number(intero(1)) + u" - NroContratti:"_s + u" "_s +
               QString::number(intero(0)) + u" - TotalePrezzo: "_s + euro(2) + u"  -  [Man= "_s + euro(3) +
               u" - N° "_s + conta(6) + u"]"_s + u" [CS= "_s + euro(4) + u" - N° "_s + conta(7) + u"]"_s +
               u" [ConsRGP= "_s + euro(5) + u" - N° "_s + conta(8) + u"]"_s + u" [N° FattPA= "_s + conta(9) +
               u"]"_s + u" [N° VersaD= "_s + conta(10) + u"]"_s;
    } catch (const std::exception&) {
        return {};
    }
}

void frmProposte::InviaProposte(bool flPec, Grid& griglia) {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    ParametriProposta p;
    p.TestEmail = ui_->txtTestEmail->text().trimmed();
    if (p.TestEmail.isEmpty() && ui_->chkTestEmail->isChecked()) p.TestEmail = u"X"_s;
    p.EmailPathName = ui_->txtEmailPathName->text().trimmed();
    if (p.EmailPathName.isEmpty() && ui_->chkProtocollo->isChecked()) p.EmailPathName = u"X"_s;
    p.Tipo = LetteraTipo();
    p.ParamTag = ui_->txtParamTag->toPlainText();
    p.Fl5Anni = ui_->chk5Anni->isChecked();
    p.flAnteprima = ui_->chkAnteprima->isChecked();
    p.flPec = flPec;
    QVector<RigaProposta> righe;
    GridModel& m = griglia.model();
    // A row is chosen when any of its cells is selected, as the grid's own commands count them.
    QSet<int> scelte;
    if (QItemSelectionModel* sel = griglia.view()->selectionModel())
        for (const QModelIndex& i : sel->selectedIndexes())
            if (!i.parent().isValid()) scelte.insert(i.row());
    for (int i = 0; i < m.rowCount(); ++i) {
        const GridRow r = m.rowAt(m.index(i, 0));
        if (!r.isValid()) continue;
        righe.push_back({r.value(u"Progressivo"_s).toLongLong(), scelte.contains(i)});
    }
    ProposteFendri f(*c);
    f.Anteprima = [](const QString& testo) { FinestraTesto::mostra(testo, true); };
    (void)f.InviaPropostaMultiplaFendri(righe, p);
}
