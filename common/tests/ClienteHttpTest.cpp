// The shared HTTPS client against a loopback HTTPS peer signed by a test CA,
// and against a real web server (nginx) started on loopback.

#include "common/net/ClienteHttp.h"
#include "common/net/Rete.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ServerNginx.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// A run whose installation trusts the test CA (or nothing more than the system).
struct Installazione : testing_run::RunDiProva {
    // The CA path goes into the installation's settings file, where the client looks for it. The
    // local QSettings writes it to disk when it is destroyed at the end of this body, before a
    // request can need it. A null ca writes nothing.
    explicit Installazione(const loopback::CertificatiDiProva* ca) {
        if (!ca) return;
        QSettings s(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat);
        s.setValue(u"Rete/FileCA"_s, QString::fromStdString(ca->fileCA()));
    }
};

// The response cap and the redirect count are not set here, so tests that use this request as it
// comes exercise the client's defaults.
RichiestaHttp post(const QString& indirizzo, const QByteArray& corpo) {
    RichiestaHttp r;
    r.metodo = u"POST"_s;
    r.indirizzo = indirizzo;
    r.corpo = corpo;
    r.intestazioni = {{"Content-Type", "application/json"}, {"Authorization", "Bearer xyz"}};
    return r;
}

// /sposta points at /post, which would answer 200, so a client that followed the redirect would
// show up as a success. Other paths echo the body: "2" comes back as "ricevuto 2".
loopback::HttpResponse risposte(const loopback::HttpRequest& q) {
    if (q.path == "/sposta") return {302, "", {{"Location", "/post"}}};
    if (q.path == "/grande") return {200, std::string(5000, 'x'), {}};
    return {200, "ricevuto " + q.body, {{"Content-Type", "application/json"}}};
}

}  // namespace

TEST(ClienteHttp, PeerDiLoopbackConCaDiProva) {
    loopback::CertificatiDiProva ca;
    loopback::HttpServer server(risposte, ca);
    Installazione inst(&ca);
    ClienteHttp client;

    RispostaHttp r =
        client.Esegui(post(QString::fromStdString(server.urlLocalhost()) + u"/post"_s, "{\"a\":1}"));
    ASSERT_TRUE(r.ok) << r.errore.toStdString();
    EXPECT_EQ(r.stato, 200);
    EXPECT_EQ(r.corpo, QByteArray("ricevuto {\"a\":1}"));
    EXPECT_EQ(r.tipo, QByteArray("application/json"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].headers.at("authorization"), "Bearer xyz");
    // The next request goes over the same connection.
    r = client.Esegui(post(QString::fromStdString(server.urlLocalhost()) + u"/post"_s, "2"));
    EXPECT_TRUE(r.ok) << r.errore.toStdString();
    // Two requests and one connection prove the reuse. The count is taken before the request by
    // number, whose different host may open a second connection.
    EXPECT_EQ(server.connessioni(), 1);
    // The address by number is in the certificate too.
    r = client.Esegui(post(QString::fromStdString(server.url()) + u"/post"_s, "3"));
    EXPECT_TRUE(r.ok) << r.errore.toStdString();

    struct Caso {
        const char* nome;
        QString indirizzo;
        qint64 limite;
    };
    const QString base = QString::fromStdString(server.urlLocalhost());
    // Three refusals: an address without TLS, a redirect, which is not followed by default, and
    // 5000 bytes against a cap of 1000.
    for (const Caso& c :
         {Caso{"http", u"http://127.0.0.1:1/post"_s, 0}, Caso{"redirect", base + u"/sposta"_s, 0},
          Caso{"oltre il limite", base + u"/grande"_s, 1000}}) {
        RichiestaHttp q = post(c.indirizzo, "x");
        // Zero in the table means that the default cap stays; it is not passed on as a cap of
        // zero.
        if (c.limite) q.limiteRisposta = c.limite;
        r = client.Esegui(q);
        EXPECT_FALSE(r.ok) << c.nome;
        EXPECT_TRUE(r.corpo.isEmpty()) << c.nome;
        EXPECT_FALSE(r.errore.isEmpty()) << c.nome;
    }
    // The default cap is far above a normal answer.
    r = client.Esegui(post(base + u"/grande"_s, "x"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.corpo.size(), 5000);
}

TEST(ClienteHttp, PeerNonVerificatoRifiutato) {
    loopback::CertificatiDiProva ca;
    loopback::HttpServer altroNome(risposte, ca, true);
    loopback::HttpServer buono(risposte, ca);
    {
        // Without the installation's CA file the test CA is unknown.
        Installazione inst(nullptr);
        ClienteHttp client;
        const RispostaHttp r =
            client.Esegui(post(QString::fromStdString(buono.urlLocalhost()) + u"/post"_s, "x"));
        EXPECT_FALSE(r.ok);
        // Status 0 means that no HTTP answer was read: the TLS handshake failed first.
        EXPECT_EQ(r.stato, 0);
    }
    Installazione inst(&ca);
    ClienteHttp client;
    // A certificate for another name.
    RispostaHttp r = client.Esegui(post(QString::fromStdString(altroNome.urlLocalhost()) + u"/post"_s, "x"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.stato, 0);
    // The refusal comes during the handshake, so the server has not seen the POST or its
    // Authorization header.
    EXPECT_TRUE(altroNome.requests().empty());
    // A CA file that cannot be read stops the request before anything is sent.
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/FileCA"_s, u"manca.pem"_s);
    // The client was built before the setting changed, so an error naming manca.pem shows that the
    // CA file is looked up at request time.
    r = client.Esegui(post(QString::fromStdString(buono.urlLocalhost()) + u"/post"_s, "x"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.errore.contains(u"manca.pem"_s)) << r.errore.toStdString();
    EXPECT_TRUE(buono.requests().empty());
}

TEST(ClienteHttp, ServerWebReale) {
    loopback::CertificatiDiProva ca;
    ServerNginx nginx(ca);
    ASSERT_TRUE(nginx.avviato()) << nginx.errore().toStdString();
    {
        // The block closes the file, which flushes the 5000 bytes before nginx is asked for them.
        QFile f(nginx.radice() + u"/grande.bin"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
    }
    Installazione inst(&ca);
    ClienteHttp client;
    RispostaHttp r = client.Esegui(post(nginx.indirizzo() + u"/post"_s, "{\"a\":1}"));
    ASSERT_TRUE(r.ok) << r.errore.toStdString();
    EXPECT_EQ(r.stato, 200);
    // {"a":1} is 7 bytes long; the server answers with the count it received.
    EXPECT_EQ(r.corpo, QByteArray("ricevuti 7 byte"));

    r = client.Esegui(post(nginx.indirizzo() + u"/sposta"_s, "x"));
    EXPECT_FALSE(r.ok);
    // A refused redirect still reports its status, unlike a failed handshake, which leaves 0.
    EXPECT_EQ(r.stato, 302);

    RichiestaHttp g;
    g.indirizzo = nginx.indirizzo() + u"/grande.bin"_s;
    g.limiteRisposta = 1000;
    r = client.Esegui(g);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.corpo.isEmpty());
    g.limiteRisposta = 10000;
    r = client.Esegui(g);
    EXPECT_TRUE(r.ok) << r.errore.toStdString();
    EXPECT_EQ(r.corpo.size(), 5000);

    // The updater's options follow an https redirect.
    RichiestaHttp seguito = post(nginx.indirizzo() + u"/sposta"_s, "");
    seguito.metodo = u"GET"_s;
    seguito.redirezioni = 5;
    r = client.Esegui(seguito);
    EXPECT_TRUE(r.ok) << r.errore.toStdString();
    // 200 is the status of the page at the end of the redirect; unfollowed it would be 302 as
    // above.
    EXPECT_EQ(r.stato, 200);
}
