/*
 * Reads the payments tab's filters from the window by object name and uses them both as the
 * selection of an export and as date bounds for the bank-statement page. The hooking routine has
 * to run once the window's boxes and layouts exist, because it looks them up there and then and
 * lays the date boxes it doesn't find. The export reads the filters afresh at each run, has the
 * dates confirmed, and passes a four-column model to the export window.
 */
#include "pagopa_window/widgets/ComandiRendicontazione.h"

#include "common/excel/frmExport.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "pagopa/EsportazioniAlbo.h"
#include "pagopa_window/frmPagoPA.h"
#include "pagopa_window/ucoControllaEC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace {

// A missing box, an empty text and a half-typed date such as "12/03" all give an invalid QDate, so
// callers need no separate null check.
QDate dataDi(const QLineEdit* box) {
    return box ? QDate::fromString(box->text().trimmed(), u"dd/MM/yyyy"_s) : QDate();
}

QString testoDi(const frmPagoPA& f, const QString& nome) {
    const auto* box = f.findChild<QLineEdit*>(nome);
    return box ? box->text().trimmed() : QString();
}

// A date box of the payments tab, laid at the head of its filters when the
// window has none of that name.
QLineEdit* casellaData(frmPagoPA& f, const QString& nome, const QString& didascalia, int posizione) {
    if (auto* box = f.findChild<QLineEdit*>(nome)) return box;
    auto* filtri = f.findChild<QHBoxLayout*>(u"layFiltriVersamenti"_s);
    if (!filtri) return nullptr;
    auto* box = new QLineEdit;
    box->setObjectName(nome);
    box->setMaxLength(10);
    // The validator only limits which characters can be typed: "99/99/9999" passes it and is
    // turned down later, when dataDi fails to parse it.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9/]{0,10}"_s), box));
    auto* etichetta = new QLabel(didascalia);
    etichetta->setBuddy(box);
    // Label and box take two places in the row, which is why the caller passes 0 for the first
    // date and 2 for the second. Both are created without a parent and get one through the layout.
    filtri->insertWidget(posizione, etichetta);
    filtri->insertWidget(posizione + 1, box);
    return box;
}

PagoPA::FiltriTreliscoPI filtriScheda(const frmPagoPA& f) {
    PagoPA::FiltriTreliscoPI k;
    k.Dal = dataDi(f.findChild<QLineEdit*>(u"txtDataPagDal"_s));
    k.Al = dataDi(f.findChild<QLineEdit*>(u"txtDataPagAl"_s));
    if (const auto* r = f.findChild<QRadioButton*>(u"optFiltroData_1"_s)) k.PerRegolamento = r->isChecked();
    k.CodiceFiscale = testoDi(f, u"txtCodFiscRic_2"_s);
    k.IdFlusso = testoDi(f, u"txtIdFlusso"_s);
    k.IUV = testoDi(f, u"txtIUV_Pag"_s);
    k.Causale = testoDi(f, u"txtCausale_Pag"_s);
    // Index -1 means no service is chosen; k.Servizio then keeps its default instead of taking a 0
    // from an empty currentData.
    if (const auto* s = f.findChild<QComboBox*>(u"cmbServizioRisc"_s); s && s->currentIndex() >= 0)
        k.Servizio = s->currentData().toInt();
    return k;
}

}  // namespace

void CollegaComandiRendicontazione(frmPagoPA& f) {
    f.Comandi.insert(u"EsportaPI"_s, [&f] { EsportaTreliscoPI(f); });
    if (auto* pubblicare = f.findChild<QCheckBox*>(u"chkAvvisiDaPubblicare"_s))
        QObject::connect(pubblicare, &QCheckBox::clicked, &f, [&f](bool v) {
            if (v) f.VerificaServerInterno();
        });
    QLineEdit* dal = casellaData(f, u"txtDataPagDal"_s, u"dalla data"_s, 0);
    QLineEdit* al = casellaData(f, u"txtDataPagAl"_s, u"alla data"_s, 2);
    // The statement page checks the payments within the tab's dates.
    auto* pagina = f.findChild<ucoControllaEC*>(u"ucoControllaEC"_s);
    // Without the statement page there is nothing to bound, but the command and the date boxes
    // above are already in place.
    if (!pagina) return;
    for (QLineEdit* box : {dal, al})
        if (box)
            QObject::connect(box, &QLineEdit::textChanged, pagina, [pagina, dal, al] {
                // Either box rewrites both bounds, so the page holds the pair as it stands after
                // each edit. While a date is being typed its bound is invalid. The page is the
                // connection's context object, so the lambda stops with it.
                pagina->DataPagDal = dataDi(dal);
                pagina->DataPagAl = dataDi(al);
            });
}

void EsportaTreliscoPI(frmPagoPA& f) {
    const PagoPA::FiltriTreliscoPI filtri = filtriScheda(f);
    // The filters are read before the question, so the dates confirmed are the ones the query then
    // uses.
    if (!PagoPA::ConfermaTreliscoPI(filtri.Dal, filtri.Al)) return;
    try {
        db::Connection& c = *Globale::Run().cnAzienda;
        const QVector<PagoPA::RigaTreliscoPI> righe =
            PagoPA::RigheTreliscoPI(c, PagoPA::VersamentiTreliscoPI(c, filtri));
        QStandardItemModel m(int(righe.size()), 4);
        m.setHorizontalHeaderLabels({u"CodiceFiscale"_s, u"Importo"_s, u"DataPagamento"_s, u"Anno"_s});
        for (int i = 0; i < righe.size(); ++i) {
            const PagoPA::RigaTreliscoPI& r = righe.at(i);
            m.setItem(i, 0, new QStandardItem(r.CodiceFiscale));
            m.setItem(i, 1, new QStandardItem(r.Importo));
            m.setItem(i, 2, new QStandardItem(r.DataPagamento));
            m.setItem(i, 3, new QStandardItem(QString::number(r.Anno)));
        }
        Globale::MostraExport(&m, {}, long(righe.size()), 1, &f);
    } catch (const std::exception& e) {
        Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::None);
    }
}
