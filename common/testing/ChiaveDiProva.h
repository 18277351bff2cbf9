#pragma once
// A key pair made for a test, that signs as the maker signs what the download
// area publishes, and the signed manifest of a patch folder.

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

class ChiaveDiProva {
  public:
    ChiaveDiProva();
    ~ChiaveDiProva();
    // The public key in PEM, as the setting "Aggiornamenti/ChiavePubblica" holds it.
    QString pem() const;
    QByteArray firma(const QByteArray& dati) const;
    std::string firma(const std::string& dati) const;
    // Writes the manifest of every file of the folder and its signature into it.
    void firmaCartella(const QString& cartella, const QString& prodotto, const QString& versione) const;

  private:
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> k_;
};
