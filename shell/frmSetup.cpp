/*
 * Edits the looks of the grids on a working copy and stores them on request. The constructor
 * copies the current options into righe_, shows them as sample rows of a grid fed by an in-memory
 * SQLite table, and fills the border lists. Toolbar commands change the RigaSetup of the active
 * row, and ridisegna repaints it. Nothing reaches the settings until Salva, which writes the rows,
 * check boxes and lists and then runs Globale::Inizializza. The Tipo of a row ties together its
 * entry in righe_, its grid row, its named appearance and its setting names.
 */
#include "shell/frmSetup.h"

#include "ui_frmSetup.h"

#include "common/db/Db.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "shell/Inizializza.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QLabel>

namespace {

// System colours have the top bit set, so the same bits read as a signed number are negative:
// 0x8000000D becomes -2147483635.
constexpr qint32 sistema(quint32 v) {
    return static_cast<qint32>(v);
}
constexpr qint32 kEvidenziato = sistema(0x8000000D);  // selection highlight
constexpr qint32 kCornice = sistema(0x80000006);      // window frame
constexpr qint32 kTestoPulsanti = sistema(0x80000012);
constexpr qint32 kSfondoFinestra = sistema(0x8000000F);  // this window's own back colour

// Stored colour value of a colour chosen in the dialog.
qint32 valoreColore(const QColor& c) {
    // Red goes in the lowest byte and blue in the third, the reverse of the usual RRGGBB. Red 255,
    // green 255, blue 192 gives 0xC0FFFF, or 12648447. Alpha is dropped, so the result cannot be
    // negative and be taken for a system colour.
    return qint32(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// A value that gives no valid colour is shown with the palette's colour for that role. The stored
// value stays as it is; just the display and the starting colour of the dialog use the substitute.
QColor coloreDi(qint32 valore, QPalette::ColorRole ruolo) {
    const QColor c = GridLook::colore(valore);
    return c.isValid() ? c : QApplication::palette().color(ruolo);
}

const QString kOptions = QStringLiteral("Options");

}  // namespace

frmSetup::frmSetup(QWidget* parent) : QDialog(parent), ui(new Ui::frmSetup) {
    ui->setupUi(this);
    // getFont returns a font even when the user cancels, so the ok flag decides and not the font.
    sceltaFont = [this](const QFont& f) -> std::optional<QFont> {
        bool ok = false;
        const QFont scelto = QFontDialog::getFont(&ok, f, this);
        return ok ? std::optional<QFont>(scelto) : std::nullopt;
    };
    // getColor has no such flag: cancelling yields an invalid colour.
    sceltaColore = [this](const QColor& c) -> std::optional<QColor> {
        const QColor scelto = QColorDialog::getColor(c, this);
        return scelto.isValid() ? std::optional<QColor>(scelto) : std::nullopt;
    };

    Globale::ImpostaAspettoForm(this);
    Globale::CentraForm(this);

    // Toolbar.
    const claAutorizzazione sempre;
    struct Comando {
        const char *chiave, *immagine, *tooltip;
    };
    for (const Comando& c : {Comando{"Font", "Fonts", "Seleziona il font"},
                             Comando{"Sfondo", "Colori", "Seleziona il colore di sfondo"},
                             Comando{"Carattere", "Colori", "Seleziona il colore del carattere"},
                             Comando{"Default", "Indietro", "Ripristina le caratteristiche di base"},
                             Comando{"Salva", "Salva", "Salva le impostazioni configurate"}}) {
        const QString chiave = QString::fromUtf8(c.chiave);
        QAction* a = Globale::AggiungiPulsante(ui->Toolbar, chiave, chiave, QString::fromUtf8(c.immagine),
                                               QString::fromUtf8(c.tooltip), sempre, 5);
        // The key is captured by value, because the loop's string no longer exists when the button
        // is pressed.
        if (a) connect(a, &QAction::triggered, this, [this, chiave] { Toolbar_ButtonClick(chiave); });
    }
    ui->Toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui->Toolbar->setIconSize(QSize(16, 16));

    // The five sample rows, with the looks the program holds now.
    const OpzioniInterfaccia& o = Globale::Opzioni();
    auto riga = [](const char* tipo, const char* descrizione, const char* prefisso, qint32 fore, qint32 back,
                   const OpzioniInterfaccia::Carattere& f) {
        return RigaSetup{QString::fromUtf8(tipo),
                         QString::fromUtf8(descrizione),
                         QString::fromUtf8(prefisso),
                         fore,
                         back,
                         f.Nome,
                         f.Dimensione,
                         f.Grassetto};
    };
    // RigaD takes the "Even" settings and RigaP the "Odd" ones. The table of names in Salva pairs
    // them the same way; changing one side alone would swap the two looks at each save.
    righe_ = {
        riga("RigaC", "Intestazione Griglia", "C", o.GridCaptionForeColor, o.GridCaptionBackColor,
             o.GridCaptionFont),
        riga("RigaH", "Intestazione Colonne", "H", o.GridHeadForeColor, o.GridHeadBackColor, o.GridHeadFont),
        riga("RigaD", "Griglia Riga Dispari", "D", o.GridForeColorEven, o.GridBackColorEven, o.GridFontEven),
        riga("RigaP", "Griglia Riga Pari", "P", o.GridForeColorOdd, o.GridBackColorOdd, o.GridFontOdd),
        riga("RigaA", "Griglia Cella Attiva", "A", o.GridActiveCellForeColor, o.GridActiveCellBackColor,
             o.GridActiveCellFont),
    };

    try {
        // The connection is a member, so the in-memory table, which disappears when its connection
        // closes, lasts as long as the window.
        memoria_ = db::Connection::open(db::ConnectionOptions::sqlite(QStringLiteral(":memory:"), true));
        memoria_->exec(QStringLiteral("CREATE TABLE Setup (Ordine INTEGER, Tipo TEXT, Descrizione TEXT)"));
        for (int i = 0; i < righe_.size(); ++i)
            memoria_->exec(QStringLiteral("INSERT INTO Setup (Ordine, Tipo, Descrizione) VALUES (?, ?, ?)"),
                           {i, righe_[i].Tipo, righe_[i].Descrizione});
        GridBand b;
        b.key = QStringLiteral("Setup");
        b.select = QStringLiteral("SELECT Ordine, Tipo, Descrizione FROM Setup");
        // Ordine is the index in righe_, which keeps the sequence C, H, D, P, A; sorting on Tipo
        // would put the active cell first.
        b.orderBy = QStringLiteral("Ordine");
        b.columns = {GridColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 40)};
        b.allowAdd = b.allowDelete = b.allowUpdate = false;
        Grid* g = ui->dbgSetup;
        g->setBands({b});
        g->setCaption(QStringLiteral("Setup Colori e Caratteri"));
        g->setEditable(false);
        // At this point ridisegna just registers the appearances, as its loop over the rows needs
        // a loaded model. They must exist under their Tipo before load, where initializeRow gives
        // the rows those names.
        for (const RigaSetup& r : righe_) ridisegna(r);
        g->events().initializeRow = [](GridRow& r, bool) {
            r.setAppearance(r.value(QStringLiteral("Tipo")).toString());
        };
        g->load(*memoria_);
    } catch (...) {
        // A sample that cannot be drawn leaves the settings usable.
    }

    // Check boxes and the border lists.
    ui->chkControlStyle->setChecked(o.ControlStyle == 1);
    ui->chkBorderStyle->setChecked(o.ControlBorder == 1);
    // Same sequence as the array of lists further down: the two are matched by index, so a new
    // border setting must take the same place in both.
    const QVector<int> correnti = {o.GridBorder,    o.GridBorderCaption, o.GridBorderHeader,
                                   o.GridBorderRow, o.GridBorderCell,    o.GridRowConnector};
    const auto liste = listeBordi();
    for (QComboBox* l : liste) {
        l->clear();
        // The number is the value stored, kept as item data and independent of the position:
        // "Linea" is the fourth item but stands for 5.
        const std::pair<const char*, int> voci[] = {{"Default", 0}, {"Nessuno", 1}, {"Puntini", 2},
                                                    {"Linea", 5},   {"Rilievo", 7}, {"Concavo", 6}};
        for (const auto& [testo, valore] : voci) l->addItem(QString::fromUtf8(testo), valore);
    }
    // The lists are named one by one because listeBordi returns them in the order findChildren
    // meets them, which need not match the values above.
    const QComboBox* ordine[] = {ui->cmbGridBorder,    ui->cmbGridBorderCaption, ui->cmbGridBorderHeader,
                                 ui->cmbGridBorderRow, ui->cmbGridBorderCell,    ui->cmbGridRowConnector};
    for (int i = 0; i < 6; ++i) {
        QComboBox* l = const_cast<QComboBox*>(ordine[i]);
        // A list left without a selection makes Salva refuse until the user picks an item.
        l->setCurrentIndex(l->findData(correnti[i]));  // -1: another value, no item selected
    }
}

frmSetup::~frmSetup() {
    delete ui;
}

// Tag is a dynamic property set in the .ui file. A border list without it would be neither filled
// by the constructor nor checked by Salva.
QVector<QComboBox*> frmSetup::listeBordi() const {
    QVector<QComboBox*> l;
    for (QComboBox* c : findChildren<QComboBox*>())
        if (c->property("Tag").toString() == QStringLiteral("BORDER")) l << c;
    return l;
}

// The pointer refers to an element of righe_ and stays good because the vector is not resized
// after the constructor. An unknown type gives nullptr.
const frmSetup::RigaSetup* frmSetup::riga(const QString& tipo) const {
    for (const RigaSetup& r : righe_)
        if (r.Tipo == tipo) return &r;
    return nullptr;
}

// An unknown type leaves the active cell where it was.
void frmSetup::selezionaRiga(const QString& tipo) {
    Grid* g = ui->dbgSetup;
    for (int i = 0; i < g->model().topRowCount(); ++i) {
        GridRow r = g->model().topRow(i);
        if (r.value(QStringLiteral("Tipo")).toString() == tipo)
            g->setActiveCell(r, QStringLiteral("Descrizione"));
    }
}

frmSetup::RigaSetup* frmSetup::rigaAttiva() {
    const GridRow r = ui->dbgSetup->activeRow();
    if (!r.isValid()) return nullptr;
    // The cast is sound because righe_ itself is not const; it lets the toolbar commands change
    // the element in place.
    return const_cast<RigaSetup*>(riga(r.value(QStringLiteral("Tipo")).toString()));
}

void frmSetup::ridisegna(const RigaSetup& r) {
    GridAppearance a;
    a.fore = coloreDi(r.ForeColor, QPalette::Text);
    a.back = coloreDi(r.BackColor, QPalette::Base);
    a.fontName = r.FontName;
    // The sample shows whole points while the row keeps the exact size: 8.25 is drawn as 8, but
    // Salva writes 8.25.
    a.fontSize = qRound(r.FontSize);
    a.bold = r.FontBold;
    ui->dbgSetup->model().appearances().insert(r.Tipo, a);
    for (int i = 0; ui->dbgSetup->model().isLoaded() && i < ui->dbgSetup->model().topRowCount(); ++i) {
        GridRow g = ui->dbgSetup->model().topRow(i);
        if (g.value(QStringLiteral("Tipo")).toString() != r.Tipo) continue;
        // The row normally carries this name already, so it is cleared and set again to apply the
        // look just replaced under it.
        g.setAppearance(QString());
        g.setAppearance(r.Tipo);
    }
}

// "Salva" comes first because it needs no active row. The other commands act on the active sample
// row and do nothing without one, and a cancelled dialog returns before the row is touched.
void frmSetup::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == QStringLiteral("Salva")) {
        Salva();
        return;
    }
    RigaSetup* r = rigaAttiva();
    if (!r) return;
    if (chiave == QStringLiteral("Font")) {
        QFont f(r->FontName);
        f.setPointSizeF(r->FontSize);
        f.setBold(r->FontBold);
        const auto scelto = sceltaFont(f);
        if (!scelto) return;
        r->FontName = scelto->family();
        // pointSizeF is -1 for a font sized in pixels; the previous size is then kept.
        r->FontSize = scelto->pointSizeF() > 0 ? scelto->pointSizeF() : r->FontSize;
        r->FontBold = scelto->bold();
    } else if (chiave == QStringLiteral("Sfondo")) {
        const auto scelto = sceltaColore(coloreDi(r->BackColor, QPalette::Base));
        if (!scelto) return;
        // The chosen colour is stored as a fixed RGB value, so a system colour confirmed in the
        // dialog no longer follows the system.
        r->BackColor = valoreColore(*scelto);
    } else if (chiave == QStringLiteral("Carattere")) {
        const auto scelto = sceltaColore(coloreDi(r->ForeColor, QPalette::Text));
        if (!scelto) return;
        r->ForeColor = valoreColore(*scelto);
    } else if (chiave == QStringLiteral("Default")) {
        // The two heading rows get 9 point bold and system colours; the other three get 8 point
        // normal. The literals below are in blue-green-red order: 0xC0FFFF is a pale yellow and
        // 0xC0FFC0 a pale green.
        const bool intestazione = r->Tipo == QStringLiteral("RigaC") || r->Tipo == QStringLiteral("RigaH");
        r->FontName = QStringLiteral("MS Sans Serif");
        r->FontSize = intestazione ? 9 : 8;
        r->FontBold = intestazione;
        if (intestazione) {
            r->ForeColor = kEvidenziato;
            r->BackColor = kSfondoFinestra;
        } else if (r->Tipo == QStringLiteral("RigaA")) {
            r->ForeColor = kTestoPulsanti;
            r->BackColor = 0xC0FFFF;
        } else {
            r->ForeColor = kCornice;
            r->BackColor = r->Tipo == QStringLiteral("RigaP") ? 0xC0FFC0 : 0xFFFFFF;
        }
    } else {
        // An unknown key changes nothing, so there is nothing to redraw.
        return;
    }
    ridisegna(*r);
}

bool frmSetup::Salva() {
    // Every list must have a choice before anything is written, so that a refused
    // save leaves the stored settings as they were.
    for (QComboBox* l : listeBordi()) {
        if (l->currentIndex() >= 0) continue;
        QString nome = l->objectName();
        // The message names the list by the label whose buddy it is, the text the user sees, and
        // falls back on the object name.
        for (QLabel* lbl : findChildren<QLabel*>())
            if (lbl->buddy() == l) nome = lbl->text();
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: nessun valore scelto in \"") + nome +
                              QStringLiteral("\""));
        return false;
    }
    // Override cursors are stacked, so each way out below has to restore this one, before the
    // error message in the failing case.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto scrivi = [](const QString& chiave, const QString& valore) {
        Impostazioni::scrivi(kOptions, chiave, valore);
    };
    struct Chiavi {
        const char *fore, *back, *nome, *dimensione, *grassetto;
    };
    // Setting names by row type. Each Tipo present in righe_ needs an entry, since the lookup of a
    // missing one would give null names.
    const QHash<QString, Chiavi> chiavi = {
        {QStringLiteral("RigaC"),
         {"GridCaptionForeColor", "GridCaptionBackColor", "GridCaptionFontName", "GridCaptionFontSize",
          "GridCaptionFontBold"}},
        {QStringLiteral("RigaH"),
         {"GridHeadForeColor", "GridHeadBackColor", "GridHeadFontName", "GridHeadFontSize",
          "GridHeadFontBold"}},
        {QStringLiteral("RigaD"),
         {"GridForeColorEven", "GridBackColorEven", "GridFontNameEven", "GridFontSizeEven",
          "GridFontBoldEven"}},
        {QStringLiteral("RigaP"),
         {"GridForeColorOdd", "GridBackColorOdd", "GridFontNameOdd", "GridFontSizeOdd", "GridFontBoldOdd"}},
        {QStringLiteral("RigaA"),
         {"GridActiveCellForeColor", "GridActiveCellBackColor", "GridActiveCellFontName",
          "GridActiveCellFontSize", "GridActiveCellFontBold"}},
    };
    try {
        for (const RigaSetup& r : righe_) {
            // On a const hash the operator returns a copy; binding it to a const reference keeps
            // that copy alive for the loop's body.
            const Chiavi& k = chiavi[r.Tipo];
            // Colours are written as signed decimal numbers, so a system colour is stored with its
            // minus sign.
            scrivi(QString::fromLatin1(k.fore), QString::number(r.ForeColor));
            scrivi(QString::fromLatin1(k.back), QString::number(r.BackColor));
            scrivi(QString::fromLatin1(k.nome), r.FontName);
            scrivi(QString::fromLatin1(k.dimensione), QString::number(r.FontSize));
            // Bold is stored as the words True and False, unlike the check boxes below, which are
            // stored as 1 and 0.
            scrivi(QString::fromLatin1(k.grassetto),
                   r.FontBold ? QStringLiteral("True") : QStringLiteral("False"));
        }
        scrivi(QStringLiteral("ControlStyle"),
               ui->chkControlStyle->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        scrivi(QStringLiteral("ControlBorder"),
               ui->chkBorderStyle->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        const std::pair<const char*, QComboBox*> bordi[] = {{"GridBorder", ui->cmbGridBorder},
                                                            {"GridBorderCaption", ui->cmbGridBorderCaption},
                                                            {"GridBorderHeader", ui->cmbGridBorderHeader},
                                                            {"GridBorderRow", ui->cmbGridBorderRow},
                                                            {"GridBorderCell", ui->cmbGridBorderCell},
                                                            {"GridRowConnector", ui->cmbGridRowConnector}};
        for (const auto& [chiave, lista] : bordi)
            scrivi(QString::fromLatin1(chiave), QString::number(lista->currentData().toInt()));
        // It runs after the last write, so that the initialisation finds the complete set, and
        // inside the try, so that its failure is reported as a failed save.
        Globale::Inizializza();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}
