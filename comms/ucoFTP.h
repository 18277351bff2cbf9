#pragma once
// A control offering FTP transfers to a window: upload, folder check and folder
// creation, each on a connection of its own over the program's FTP transfer
// (TrasferimentoFtp, plain FTP, passive). Its multi-line text box fills the
// control and shows the last error; the state it reports is the server's last
// reply code (0 before a command).

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class ucoFTP;
}

class ucoFTP : public QWidget {
    Q_OBJECT
  public:
    explicit ucoFTP(QWidget* parent = nullptr);
    ~ucoFTP() override;

    // Moves nothing: false.
    bool DownloadFile(const QString& ServerFTP, const QString& UserName, const QString& Password,
                      const QString& SourceFile, const QString& DestFile, qint32 Porta = 0);
    bool UploadFile(const QString& ServerFTP, const QString& UserName, const QString& Password,
                    const QString& LocalFile, const QString& RemoteFile, qint32 Porta = 0);
    bool CheckDir(const QString& ServerFTP, const QString& UserName, const QString& Password,
                  const QString& Directory, qint32 Porta = 0);
    bool MkDir(const QString& ServerFTP, const QString& UserName, const QString& Password,
               const QString& Directory, qint32 Porta = 0);
    // The text of the text box (kept as given: the box shows CR LF as a line break).
    void Errore(const QString& Descrizione);
    QString TestoErrore() const { return testo_; }
    // The server's last reply code of the last command (0 before one).
    int Stato() const { return stato_; }

  private:
    enum class Comando { Carica, Controlla, Crea };
    bool esegui(Comando comando, const QString& server, const QString& utente, const QString& password,
                const QString& a, const QString& b, qint32 porta);
    std::unique_ptr<Ui::ucoFTP> ui_;
    int stato_ = 0;
    QString testo_;
};
