#include "common/run/Seams.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/ScriptedPrompt.h"

#include <gtest/gtest.h>
#include <QTcpSocket>

namespace {

TEST(Seams, UnattendedPromptAnswersByPolicyAndLogs) {
    QStringList log;
    UnattendedPrompt decline(UnattendedPrompt::Policy::Decline, [&](const QString& l) { log << l; });
    EXPECT_EQ(decline.message(QStringLiteral("Continuare?"), Buttons::YesNo), Answer::No);
    EXPECT_EQ(decline.message(QStringLiteral("Errore"), Buttons::RetryCancel), Answer::Cancel);
    EXPECT_FALSE(decline.input(QStringLiteral("Password"), {}, {}, true));
    UnattendedPrompt dflt(UnattendedPrompt::Policy::DefaultButton, [&](const QString& l) { log << l; });
    EXPECT_EQ(dflt.message(QStringLiteral("Salvare?"), Buttons::YesNoCancel, Icon::Question, {}, Answer::No),
              Answer::No);
    EXPECT_EQ(dflt.message(QStringLiteral("Salvare?"), Buttons::YesNo), Answer::Yes);
    // Both prompts append to the same list: three entries from decline, the refused input among
    // them, and two from dflt. So log[0] is the very first question.
    ASSERT_EQ(log.size(), 5);
    EXPECT_TRUE(log[0].contains(QStringLiteral("Continuare?")) && log[0].endsWith(QStringLiteral("-> No")));
}

TEST(Seams, ScriptedPromptAndFixedClock) {
    UseScriptedPrompt p;
    p->answer(Answer::Yes);
    EXPECT_TRUE(Seams::prompt().yes(QStringLiteral("Procedere?")));
    EXPECT_EQ(p->last(), QStringLiteral("Procedere?"));
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 4, 3), QTime(9, 0))));
    EXPECT_EQ(Seams::today(), QDate(2025, 4, 3));
    // A null clock brings the system's back; without this the date of 2025 would remain for
    // whatever runs next in the process.
    Seams::setClock(nullptr);
    EXPECT_EQ(Seams::today(), QDate::currentDate());
    Seams::pickers().add(QStringLiteral("Conto"), [](const QVariantMap& a) {
        return std::optional<QVariantMap>(
            QVariantMap{{QStringLiteral("Codice"), a.value(QStringLiteral("x"))}});
    });
    EXPECT_EQ(Seams::pickers()
                  .pick(QStringLiteral("Conto"), {{QStringLiteral("x"), 7}})
                  ->value(QStringLiteral("Codice")),
              7);
    EXPECT_FALSE(Seams::pickers().pick(QStringLiteral("Nessuno")));
}

// Sends the text in one go and gathers the reply until a second passes with no new data or the
// connection closes. A failed connection gives an empty string.
std::string talk(int port, const std::string& send) {
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!s.waitForConnected(3000)) return {};
    s.write(send.data(), qint64(send.size()));
    s.waitForBytesWritten(3000);
    QByteArray all;
    while (s.waitForReadyRead(1000)) all += s.readAll();
    return all.toStdString();
}

TEST(LoopbackServers, HttpAndSmtpAnswer) {
    loopback::HttpServer http([](const loopback::HttpRequest& r) {
        return loopback::HttpResponse{200, "echo:" + r.body, {{"Content-Type", "text/plain"}}};
    });
    const std::string reply =
        talk(http.port(), "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\nabc");
    EXPECT_NE(reply.find("200"), std::string::npos);
    EXPECT_NE(reply.find("echo:abc"), std::string::npos);
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.requests()[0].path, "/x");

    loopback::SmtpServer smtp;
    // A line of text starting with a dot travels with the dot doubled, and a lone dot ends the
    // message, so "..riga" must be stored as ".riga".
    talk(smtp.port(),
         "EHLO me\r\nMAIL FROM:<a@b.it>\r\nRCPT TO:<c@d.it>\r\nDATA\r\nSubject: "
         "x\r\n\r\n..riga\r\n.\r\nQUIT\r\n");
    ASSERT_EQ(smtp.messages().size(), 1u);
    EXPECT_EQ(smtp.messages()[0].from, "a@b.it");
    EXPECT_EQ(smtp.messages()[0].to.at(0), "c@d.it");
    EXPECT_NE(smtp.messages()[0].data.find("\r\n.riga"), std::string::npos);
}

}  // namespace
