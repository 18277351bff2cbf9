#pragma once
// The main window: the area of the child windows, the status panels and the
// progress bar of long operations. The menu tree and toolbar hang on it.

#include <QMainWindow>
#include <QVector>

class QLabel;
class QMdiArea;
class QProgressBar;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kPannelli = 8;

    explicit frmMain(QWidget* parent = nullptr);

    QMdiArea* area() const { return mdi_; }
    // 0..100 shows the progress bar at that value; negative hides it.
    void Percentuale(int valore);
    void ImpostaPannello(int indice, const QString& testo);
    QString Pannello(int indice) const;
    QProgressBar* barraAvanzamento() const { return progress_; }

private:
    QMdiArea* mdi_;
    QProgressBar* progress_;
    QVector<QLabel*> pannelli_;
};
