/*
 * Decides whether a message is a genuine certified mail envelope and extracts its certification
 * data. A constructor loads the providers' certificates through carica; when that fails, store_
 * stays empty and Verifica answers with the reason kept in errore_. Verifica checks the signature,
 * then who signed, then reads daticert.xml, and stops at the first step that fails with a reason
 * in motivo. The data are read from the bytes that the signature check gave out, not from the raw
 * message.
 */
#include "einvoice/BustaPec.h"
#include "einvoice/BusteFirmate.h"

#include "common/excel/ZipXml.h"
#include "common/net/Rete.h"

#include <gmime/gmime.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <vector>

using namespace Qt::StringLiterals;

// Owns one reference to each certificate in the list, while the X509_STORE holds references of its
// own, so both are released. The list is kept beside the store because the signer is compared with
// its entries one by one.
struct BustaPec::Store {
    X509_STORE* s = nullptr;
    std::vector<X509*> certificati;  // the bundle's own certificates
    ~Store() {
        for (X509* x : certificati) X509_free(x);
        X509_STORE_free(s);
    }
};

namespace {

using BusteFirmate::Bio;
using BusteFirmate::Cms;

// The certification data among the signed parts (not inside a carried message).
GMimePart* daticert(GMimeObject* o) {
    // A null object is accepted, since a content that cannot be parsed gives no root.
    if (!o) return nullptr;
    if (GMIME_IS_MULTIPART(o)) {
        GMimeMultipart* mp = GMIME_MULTIPART(o);
        for (int i = 0; i < g_mime_multipart_get_count(mp); ++i)
            if (GMimePart* p = daticert(g_mime_multipart_get_part(mp, i))) return p;
        return nullptr;
    }
    // An attached message is neither a multipart nor a plain part for GMime, so it ends in the
    // null below and a daticert.xml inside it is not taken. The pointer returned is borrowed and
    // lives as long as the tree.
    if (GMIME_IS_PART(o)) {
        const char* nome = g_mime_part_get_filename(GMIME_PART(o));
        if (nome && QString::fromUtf8(nome).compare(u"daticert.xml"_s, Qt::CaseInsensitive) == 0)
            return GMIME_PART(o);
    }
    return nullptr;
}

// Walks down one child element per name, so "intestazione/mittente" takes two steps; a missing
// step gives an empty string, the same as an empty element.
QString testoPercorso(xmlNode* base, const char* percorso) {
    xmlNode* n = base;
    for (const QByteArray& passo : QByteArray(percorso).split('/')) {
        n = ZipXml::figlio(n, passo.constData());
        if (!n) return {};
    }
    // The library returns an allocated copy, which must be released with xmlFree.
    xmlChar* c = xmlNodeGetContent(n);
    const QString t = QString::fromUtf8(reinterpret_cast<const char*>(c)).trimmed();
    xmlFree(c);
    return t;
}

// Gives the subject on one line for the messages. Leaving out the MSB escape keeps accented
// letters as UTF-8: "à" would otherwise read \C3\A0.
QString nomeCertificato(X509* x) {
    Bio b(BIO_new(BIO_s_mem()));
    X509_NAME_print_ex(b.get(), X509_get_subject_name(x), 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
    char* buf = nullptr;
    const long n = BIO_get_mem_data(b.get(), &buf);
    // Copies the text, as the buffer belongs to the BIO and goes away with it.
    return QString::fromUtf8(buf, qsizetype(n));
}

// Why a signer whose signature verified is still not a provider's: empty when
// it is one of the bundle's own certificates, or is issued by one of them and
// is not meant for another use (an extended key usage, when it has one, lists
// e-mail protection or any purpose). The providers' certificates often carry
// no key usage at all, so its absence is no reason.
QString firmatarioNonAmmesso(X509* firmatario, const std::vector<X509*>& elenco) {
    for (X509* x : elenco)
        if (X509_cmp(x, firmatario) == 0) return {};
    bool emesso = false;
    // X509_check_issued only compares names and identifiers, which a namesake could share;
    // X509_verify proves that the issuer's key really signed the certificate. Both must hold for
    // the same entry.
    for (X509* x : elenco)
        if (X509_check_issued(x, firmatario) == X509_V_OK &&
            X509_verify(firmatario, X509_get0_pubkey(x)) == 1)
            emesso = true;
    const QString nome = nomeCertificato(firmatario);
    if (!emesso) return u"firmatario non emesso da un gestore dell'elenco: "_s + nome;
    if ((X509_get_extension_flags(firmatario) & EXFLAG_XKUSAGE) != 0 &&
        (X509_get_extended_key_usage(firmatario) & (XKU_SMIME | XKU_ANYEKU)) == 0)
        return u"certificato del firmatario per un altro uso (non per la posta): "_s + nome;
    return {};
}

}  // namespace

BustaPec::BustaPec() {
    const QString file = FileCertificati();
    if (file.isEmpty()) {
        errore_ =
            u"certificati dei gestori di posta certificata non impostati "
            u"(Pec/FileCertificatiGestori nelle impostazioni dell'installazione)"_s;
        return;
    }
    carica(file);
}

BustaPec::BustaPec(const QString& fileCertificati) {
    carica(fileCertificati);
}

BustaPec::~BustaPec() = default;

QString BustaPec::FileCertificati() {
    const QString ini = Rete::FileImpostazioniInstallazione();
    if (ini.isEmpty() || !QFileInfo::exists(ini)) return {};
    const QString v =
        QSettings(ini, QSettings::IniFormat).value(u"Pec/FileCertificatiGestori"_s).toString().trimmed();
    if (v.isEmpty()) return {};
    // A relative path counts from the folder of the settings file, not from the working directory.
    return QFileInfo(v).isAbsolute() ? v : QFileInfo(ini).dir().filePath(v);
}

void BustaPec::carica(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        errore_ = u"certificati dei gestori di posta certificata non leggibili ("_s + file + u"): "_s +
                  f.errorString();
        return;
    }
    const QByteArray pem = f.readAll();
    ERR_clear_error();
    auto s = std::make_unique<Store>();
    s->s = X509_STORE_new();
    Bio in(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    int quanti = 0;
    while (X509* x = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
        // The certificate goes into the list whether or not the store took it: the store adds a
        // reference of its own, and the one returned by the read must be freed by Store.
        if (X509_STORE_add_cert(s->s, x) == 1) ++quanti;
        s->certificati.push_back(x);
    }
    ERR_clear_error();  // the end of the bundle reads as an error
    if (quanti == 0) {
        errore_ = u"nessun certificato nel file dei gestori di posta certificata ("_s + file + u')';
        return;
    }
    // A provider's own certificate listed in the bundle is a trust anchor; the
    // providers' certificates carry no common key usage for mail signing (who
    // signed is checked after the signature, firmatarioNonAmmesso).
    X509_STORE_set_flags(s->s, X509_V_FLAG_PARTIAL_CHAIN);
    // CMS_verify would otherwise ask for the S/MIME signing purpose; a purpose set on the store
    // takes precedence.
    X509_STORE_set_purpose(s->s, X509_PURPOSE_ANY);
    // Assigned only at the end, so a non-null store_ means that at least one certificate was
    // loaded.
    store_ = std::move(s);
}

BustaPec::Esito BustaPec::Verifica(const QByteArray& messaggio) const {
    Esito e;
    if (!store_) {
        e.motivo = errore_;
        return e;
    }
    ERR_clear_error();
    Bio in(BIO_new_mem_buf(messaggio.constData(), int(messaggio.size())));
    BIO* staccato = nullptr;
    // For a multipart/signed message the signed text comes back separately in staccato; for an
    // opaque one it is inside the CMS and staccato stays null.
    Cms cms(SMIME_read_CMS(in.get(), &staccato));
    Bio contenutoStaccato(staccato);
    // An encrypted S/MIME message parses as CMS too, so the type must be signed data before going
    // on.
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
        ERR_clear_error();
        e.motivo = u"messaggio senza firma S/MIME del gestore"_s;
        return e;
    }
    Bio uscita(BIO_new(BIO_s_mem()));
    // With no flags set, the content digest, the signature and the certificate chain are all
    // checked, and the signed content is written to uscita.
    if (CMS_verify(cms.get(), nullptr, store_->s, contenutoStaccato.get(), uscita.get(), 0) != 1) {
        const QString m = BusteFirmate::MotiviLibreria();
        e.motivo = u"firma del gestore non verificata"_s + (m.isEmpty() ? QString() : u" ("_s + m + u')');
        return e;
    }
    // The signature verifies under the bundle; who signed must be a provider.
    {
        // The signers are known only after a successful CMS_verify. All of them must be admitted,
        // and the first refusal ends the loop. The certificates still belong to the CMS, so only
        // the stack itself is freed.
        STACK_OF(X509)* firmatari = CMS_get0_signers(cms.get());
        QString rifiuto = firmatari && sk_X509_num(firmatari) > 0 ? QString() : u"firmatario assente"_s;
        for (int i = 0; rifiuto.isEmpty() && i < sk_X509_num(firmatari); ++i)
            rifiuto = firmatarioNonAmmesso(sk_X509_value(firmatari, i), store_->certificati);
        sk_X509_free(firmatari);
        ERR_clear_error();
        if (!rifiuto.isEmpty()) {
            e.motivo = u"firma del gestore non ammessa ("_s + rifiuto + u')';
            return e;
        }
    }
    char* buf = nullptr;
    const long n = BIO_get_mem_data(uscita.get(), &buf);
    e.contenuto = QByteArray(buf, qsizetype(n));

    // A static initialiser runs once, even when several threads arrive together.
    static const bool gmime = [] {
        g_mime_init();
        return true;
    }();
    (void)gmime;
    GMimeStream* st = g_mime_stream_mem_new_with_buffer(e.contenuto.constData(), size_t(e.contenuto.size()));
    GMimeParser* p = g_mime_parser_new_with_stream(st);
    GMimeObject* radice = g_mime_parser_construct_part(p, nullptr);
    g_object_unref(p);
    g_object_unref(st);
    GMimePart* dc = daticert(radice);
    // The part points into the tree, so its content is copied out before the root is released.
    const QByteArray xml = dc ? BusteFirmate::ContenutoParte(dc) : QByteArray();
    if (radice) g_object_unref(radice);
    if (xml.isEmpty()) {
        e.motivo = u"dati di certificazione (daticert.xml) assenti nella busta firmata"_s;
        return e;
    }
    const ZipXml::Documento doc = ZipXml::Analizza(xml, nullptr);
    xmlNode* r = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!r || xmlStrcmp(r->name, BAD_CAST "postacert") != 0) {
        e.motivo = u"dati di certificazione (daticert.xml) non leggibili"_s;
        return e;
    }
    // Trimmed and lower-cased, so "Accettazione" is stored as "accettazione"; without the
    // attribute the type stays empty.
    if (xmlChar* t = xmlGetProp(r, BAD_CAST "tipo")) {
        e.dati.tipo = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed().toLower();
        xmlFree(t);
    }
    e.dati.mittente = testoPercorso(r, "intestazione/mittente");
    e.dati.oggetto = testoPercorso(r, "intestazione/oggetto");
    // There is one element for each recipient, and testoPercorso gives back a single text, so the
    // children are walked here.
    if (xmlNode* intestazione = ZipXml::figlio(r, "intestazione"))
        for (xmlNode* n = intestazione->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST "destinatari") == 0) {
                xmlChar* c = xmlNodeGetContent(n);
                e.dati.destinatari << QString::fromUtf8(reinterpret_cast<const char*>(c)).trimmed();
                xmlFree(c);
            }
    e.dati.consegna = testoPercorso(r, "dati/consegna");
    // Set last, after every check. The content may already be filled when a later step fails, so
    // this flag alone tells that the envelope was accepted.
    e.autentica = true;
    return e;
}
