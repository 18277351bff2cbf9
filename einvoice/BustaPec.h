#pragma once
// A certified-mail envelope checked before anything in it is believed: the
// envelope is S/MIME signed data (the provider's signature over the whole
// envelope), the signature verifies against the certified-mail providers'
// certificates, and the certification data it carries (daticert.xml) is read
// from the signed content only. Nothing of the envelope outside the signature
// (its From, Reply-To, display names, Subject) counts.
//
// The providers' certificates are a PEM bundle named by the installation's
// setting "Pec/FileCertificatiGestori" (a path relative to the settings file's
// folder, or absolute); a certificate of the bundle is trusted as it is (a
// provider's own certificate or a CA above it). The signer must be one of the
// bundle's certificates or be issued by one of them, and not be a certificate
// for another use (an extended key usage without e-mail protection, such as a
// client-only certificate, is refused).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class BustaPec {
  public:
    // What the signed certification data says.
    struct Certificazione {
        QString tipo;             // "posta-certificata", "avvenuta-consegna", …
        QString mittente;         // the original sender
        QString consegna;         // a delivery receipt: the address delivered to
        QString oggetto;          // the original subject
        QStringList destinatari;  // the certified recipients
    };
    struct Esito {
        bool autentica = false;  // signed, verified, with its certification data
        QString motivo;          // why not
        Certificazione dati;
        QByteArray contenuto;  // the signed MIME entity: the only part of the envelope to read
    };

    // The bundle of the installation's setting; pronta() false (with errore())
    // when the setting is missing or the file holds no certificate.
    BustaPec();
    // The bundle of that file.
    explicit BustaPec(const QString& fileCertificati);
    ~BustaPec();
    BustaPec(const BustaPec&) = delete;
    BustaPec& operator=(const BustaPec&) = delete;

    bool pronta() const { return store_ != nullptr; }
    const QString& errore() const { return errore_; }

    // Checks one whole message as fetched from the mailbox.
    Esito Verifica(const QByteArray& messaggio) const;

    // The bundle's path from the installation's settings; empty when not set.
    static QString FileCertificati();

  private:
    void carica(const QString& file);
    struct Store;
    std::unique_ptr<Store> store_;
    QString errore_;
};
