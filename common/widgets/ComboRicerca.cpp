/*
 * Fills a multi-column combo from a query or from ready rows and hands out the code of the
 * selected entry. A Lista describes the list: the SQL with its bound values, the columns, and how
 * they are titled, hidden and formatted. carica reads the rows and passes them to caricaRighe,
 * which fills the combo with its signals blocked and lets disponi apply the layout. After that, a
 * change of selection comes out as Change, as do key presses and, if so configured, leaving the
 * combo. The code is found by column name, so the list needs a column called Codice.
 */
#include "common/widgets/ComboRicerca.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/widgets/Aspetto.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTableView>

using namespace Qt::StringLiterals;

ComboRicerca::ComboRicerca(const QString& nomeCombo, TipoCodice tipo, QWidget* parent)
    : QWidget(parent), combo_(new ComboColonne(this)), tipo_(tipo) {
    combo_->setObjectName(nomeCombo);
    Globale::ImpostaAspettoControllo(combo_);
    setFocusProxy(combo_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(combo_->sizeHint().height());
    resize(combo_->sizeHint().width() * 2, combo_->sizeHint().height());
    combo_->installEventFilter(this);
    connect(combo_, &QComboBox::currentIndexChanged, this, [this] { selezioneCambiata(); });
}

void ComboRicerca::Clear() {
    // With unicaRiga_ set, a list of one entry cannot be left without a selection: clearing
    // selects that entry again.
    combo_->setCurrentIndex(unicaRiga_ && combo_->righe() == 1 ? 0 : -1);
}

QString ComboRicerca::Text() const {
    return combo_->currentIndex() < 0 && !combo_->isEditable() ? QString() : combo_->currentText();
}

bool ComboRicerca::Enabled() const {
    return combo_->isEnabled();
}

void ComboRicerca::Enabled(bool abilitato) {
    combo_->setEnabled(abilitato);
}

void ComboRicerca::carica(const Lista& lista, db::Connection* cn) {
    db::Connection& c = Globale::ConnessioneEnte(cn);
    QList<QVariantList> righe;
    db::Query q = c.query(lista.sql, lista.binds);
    while (q.next()) {
        QVariantList r;
        // Query columns are matched to the list's columns by position, not by name; a column the
        // query does not return stays empty.
        for (int i = 0; i < lista.colonne.size(); ++i) r << (i < q.columnCount() ? q.value(i) : QVariant());
        righe << r;
    }
    // The combo is touched only after the last row was read, so an exception during the query
    // leaves the previous list in place.
    caricaRighe(lista, righe);
}

void ComboRicerca::caricaRighe(const Lista& lista, const QList<QVariantList>& righe) {
    {
        // Loading is no choice of the user's: the list starts with nothing selected.
        const QSignalBlocker blocco(combo_);
        combo_->setColonne(lista.colonne);
        for (const QVariantList& r : righe) combo_->aggiungiRiga(r);
        combo_->setCurrentIndex(-1);
        disponi(lista);
    }
    // Outside the block on purpose of the signals: selecting the only entry does raise Change, so
    // the window learns of the code.
    if (unicaRiga_ && combo_->righe() == 1) combo_->setCurrentIndex(0);
}

ComboRicerca::Lista ComboRicerca::tabella(const QString& nome, const QStringList& colonne,
                                          bool validiNellAnno) {
    Lista l;
    l.colonne = colonne;
    // Table and column names enter the SQL as they stand, so they must be valid identifiers; only
    // the year is bound.
    l.sql = u"SELECT "_s + colonne.join(u", "_s) + u" FROM "_s + nome;
    if (validiNellAnno) {
        const int anno = Globale::Run().AnnoCorrente;
        // A null bound is open. For 2024, a row from 2020 with no end is kept and one that ended
        // in 2023 is left out. The year is bound twice, once for each placeholder.
        l.sql += u" WHERE (AnnoIni IS NULL OR AnnoIni <= ?) AND (AnnoFin IS NULL OR AnnoFin >= ?)"_s;
        l.binds = {anno, anno};
    }
    l.sql += u" ORDER BY Codice"_s;
    return l;
}

// Switching off disables the combo whatever abilita says. When on, the combo is enabled only if
// abilita asks for it; otherwise its state stays as it was. The result tells the caller whether to
// go on.
bool ComboRicerca::cancello(bool acceso, bool abilita) {
    if (!acceso) {
        combo_->setEnabled(false);
        return false;
    }
    if (abilita) combo_->setEnabled(true);
    return true;
}

// Expects the rows to be loaded already, because the formats are applied to existing cells.
void ComboRicerca::disponi(const Lista& lista) {
    if (lista.aspettoGriglie) {
        Globale::ImpostaCombo(combo_, lista.testoLibero, lista.intestazioni);
    } else {
        combo_->tabella()->horizontalHeader()->setVisible(lista.intestazioni);
        combo_->setEditable(lista.testoLibero);
    }
    combo_->setColonnaTesto(lista.colonnaTesto);
    QTableView* t = combo_->tabella();
    // Hidden columns remain readable, so a code can be used without being shown. The others are
    // shown explicitly, which undoes what an earlier list had hidden.
    for (int i = 0; i < lista.colonne.size(); ++i)
        t->setColumnHidden(i, lista.nascoste.contains(lista.colonne[i]));
    auto* m = combo_->model();
    for (int i = 0; i < lista.colonne.size(); ++i) {
        const QString& nome = lista.colonne[i];
        if (lista.titoli.contains(nome)) m->setHeaderData(i, Qt::Horizontal, lista.titoli.value(nome));
        // The formatter reads the original value and only the displayed text is replaced, so
        // codice and seleziona still work on the unformatted one.
        if (const auto f = lista.formati.value(nome))
            for (int r = 0; r < combo_->righe(); ++r)
                m->setData(m->index(r, i), f(combo_->valore(r, i)), Qt::DisplayRole);
    }
    // Measured again because titles and formats change the widths.
    t->resizeColumnsToContents();
    combo_->setCurrentIndex(-1);
    if (lista.testoLibero) combo_->setEditText(QString());
}

// Runs a step and tells whether it completed. Only exceptions derived from std::exception are
// reported and turned into false; others pass through.
bool ComboRicerca::protetto(const std::function<void()>& passo) {
    try {
        passo();
        return true;
    } catch (const std::exception& e) {
        Errori::Confine(e, objectName());
        return false;
    }
}

QVariant ComboRicerca::codice() const {
    return Globale::ValoreColonnaCombo(combo_, u"Codice"_s);
}

qint64 ComboRicerca::codiceNumero() const {
    return db::Query::integerFrom(codice());
}

QString ComboRicerca::codiceTesto() const {
    return codice().toString();
}

// Selects the first matching entry; when there is none, the selection stays as it was and the
// result is false. Change follows only if the selected index really changes.
bool ComboRicerca::seleziona(const QVariant& valore, const QString& colonna) {
    const int c = combo_->colonna(colonna);
    if (c < 0) return false;
    for (int r = 0; r < combo_->righe(); ++r) {
        const QVariant v = combo_->valore(r, c);
        bool uguale = false;
        // As numbers, 7 and "007" are equal; in the text comparison below they are not. The
        // numeric one applies only when the column is asked for as Codice, in that spelling.
        if (tipo_ == TipoCodice::Numero && colonna == u"Codice"_s) {
            // Numbers compare as numbers; a cell that is no number equals none.
            bool okCella = false, okValore = false;
            const qlonglong a = v.toLongLong(&okCella), b = valore.toLongLong(&okValore);
            uguale = okCella && okValore && a == b;
        } else {
            // An empty cell never matches, not even an empty value.
            uguale = !v.isNull() && v.toString() == valore.toString();
        }
        if (uguale) {
            combo_->setCurrentIndex(r);
            return true;
        }
    }
    return false;
}

void ComboRicerca::selezioneCambiata() {
    Q_EMIT Change();
}

bool ComboRicerca::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == combo_) {
        if (evento->type() == QEvent::KeyPress) {
            if (static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete) {
                Clear();
                // Raised even when nothing was selected. If Clear did change the selection, Change
                // has already been raised once, so handlers must bear being called twice.
                Q_EMIT Change();
                return true;
            }
            // The filter runs before the combo handles the key, so a handler still sees the text
            // and selection from before it.
            Q_EMIT Change();
        } else if (evento->type() == QEvent::FocusOut && cambioInUscita_) {
            Q_EMIT Change();
        }
    }
    return QWidget::eventFilter(oggetto, evento);
}

void ComboRicerca::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // With soloLarghezza_ the combo keeps its own height and only follows the width.
    combo_->setGeometry(0, 0, width(), soloLarghezza_ ? combo_->height() : height());
}
