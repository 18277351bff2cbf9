#pragma once
// The form binder: a small table that maps the controls of a window to the
// columns of its record, so that a window does not copy values in and out by hand.
//
//     FormBinder legame(this, {
//         {"txtDescrizione", "Descrizione"},
//         {"txtImporto", "Importo", TipoCampo::Importo},
//         {"chkChiuso", "FlChiuso", TipoCampo::Flag},
//     });
//     legame.onModifica([this] { modificato_ = true; });
//     legame.daRecord(record);     // record -> controls (no modification mark)
//     legame.aRecord(record);      // controls -> record
//
// Controls are found by object name under the window: QLineEdit, QPlainTextEdit,
// QCheckBox, QComboBox (the item's data, else its text), ucoValuta and ucoData
// (CampoMascherato). Every bound control reports any change of its value through
// onModifica, except while daRecord fills it. A name that the window does not have
// is a fault of the table and stops the construction.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <functional>

class QWidget;

// What a bound column holds: taken from the column catalogue when the binder names
// its table and the catalogue knows the column, else as declared in the table.
enum class TipoCampo {
    Testo,    // QString
    Importo,  // Amount
    Intero,   // int
    Flag,     // bool
    Data,     // QDate
};

struct CampoLegato {
    QString controllo;  // object name of the control
    QString colonna;    // column of the record
    TipoCampo tipo = TipoCampo::Testo;
    CampoLegato(const char* c, const char* col, TipoCampo t = TipoCampo::Testo)
        : controllo(QString::fromLatin1(c)), colonna(QString::fromLatin1(col)), tipo(t) {}
    CampoLegato(QString c, QString col, TipoCampo t = TipoCampo::Testo)
        : controllo(std::move(c)), colonna(std::move(col)), tipo(t) {}
};

class FormBinder : public QObject {
    Q_OBJECT
  public:
    // `tabella`: the record's table, whose columns give their types (may be empty).
    FormBinder(QWidget* form, QVector<CampoLegato> campi, const QString& tabella = {});

    // Fills the controls from the record's columns (absent columns empty the control).
    void daRecord(const QVariantMap& record);
    // Writes the controls into the record's columns; other columns, and the column of
    // a combo with nothing chosen, are left alone.
    void aRecord(QVariantMap& record) const;
    QVariantMap record() const;

    // Called whenever a bound control's value changes outside daRecord.
    void onModifica(std::function<void()> f) { modifica_ = std::move(f); }

    const QVector<CampoLegato>& campi() const { return campi_; }
    QWidget* controllo(const QString& colonna) const;

    // The type of a bound column: the catalogue's, else the declared one.
    TipoCampo tipo(const CampoLegato& c) const;

  private:
    void collega(QWidget* w);
    void cambiato();
    QVariant leggi(QWidget* w, TipoCampo t) const;
    void scrivi(QWidget* w, TipoCampo t, const QVariant& v);

    QVector<CampoLegato> campi_;
    QString tabella_;
    QVector<QWidget*> controlli_;
    // Each field's type, found once: the catalogue is fixed for the run.
    QVector<TipoCampo> tipi_;
    std::function<void()> modifica_;
    bool carica_ = false;
};
