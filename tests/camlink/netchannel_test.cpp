#include "captesthelpers.h"
#include "netaddress.h"
#include "netprobe.h"
#include "netservers.h"

#include <QSignalSpy>
#include <QTest>
#include <mutex>

namespace {

// Every message any category logs while it lives.
class LogCapture {
public:
    LogCapture() { s_previous = qInstallMessageHandler(&Handler); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    static QString All()
    {
        std::lock_guard lock(s_mutex);
        return s_log.join(QLatin1Char('\n'));
    }

private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            std::lock_guard lock(s_mutex);
            s_log.append(message);
        }
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline QStringList s_log;
};

struct ProbeResult {
    NetOutcome outcome = NetOutcome::Failed;
    QString message;
};

ProbeResult Probe(const QString& address, int timeoutMs = 10000)
{
    CNetProbe probe;
    QSignalSpy finished(&probe, &CNetProbe::finished);
    probe.Start(address, timeoutMs);
    if (!finished.wait(timeoutMs + 5000))
        return {NetOutcome::Failed, QStringLiteral("no answer from the probe")};
    return {finished.at(0).at(0).value<NetOutcome>(), finished.at(0).at(1).toString()};
}

quint16 ClosedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();  // closed again when server goes
}

TEST(NetAddress, SecretsAreLeftOutOfWhatIsShown)
{
    const struct {
        const char* address;
        const char* shown;
        const char* secret;
    } cases[] = {
        {"rtsp://viewer:p%40ss@cam.local:554/live", "rtsp://cam.local:554/live", "p@ss"},
        {"http://viewer:plain@10.0.0.5/video.mjpg", "http://10.0.0.5/video.mjpg", "plain"},
        {"srt://cam:9000?mode=caller&passphrase=longsecret1", "srt://cam:9000?mode=caller&passphrase=***", "longsecret1"},
        {"udp://239.0.0.1:5000", "udp://239.0.0.1:5000", nullptr},
    };
    for (const auto& c : cases) {
        const QString address = QString::fromLatin1(c.address);
        EXPECT_EQ(DisplayAddress(address), QLatin1String(c.shown));
        const QString scrubbed = ScrubAddress(QStringLiteral("cannot open %1 (%2)").arg(address, QLatin1String(c.secret)), address);
        if (c.secret) {
            EXPECT_FALSE(scrubbed.contains(QLatin1String(c.secret))) << scrubbed.toStdString();
            EXPECT_TRUE(scrubbed.contains(QLatin1String(c.shown).left(12))) << scrubbed.toStdString();
        }
    }
}

class NetChannels : public ::testing::Test {
protected:
    void SetUp() override { UseTestChannels(QString()); }
};

// Video, or each failure in its own words.
TEST_F(NetChannels, ChecksSayWhatTheAddressGives)
{
    MjpegTestServer http;
    ASSERT_TRUE(http.Listen());
    MjpegTestServer locked;
    locked.SetUnauthorised(true);
    ASSERT_TRUE(locked.Listen());
    RtspTestServer rtsp;
    struct Case {
        QString address;
        NetOutcome outcome;
        const char* word;
    };
    QList<Case> cases{
        {http.Url(), NetOutcome::Video, ""},
        {http.Url(QStringLiteral("/nothing")), NetOutcome::NotFound, "not found"},
        {QStringLiteral("http://127.0.0.1:%1/cam").arg(ClosedPort()), NetOutcome::Refused, "refused"},
        {QStringLiteral("rtsp://127.0.0.1:%1/cam").arg(ClosedPort()), NetOutcome::Refused, "refused"},
        {locked.Url(), NetOutcome::Unauthorised, "unauthorised"},
        {http.Url(QStringLiteral("/text")), NetOutcome::NotVideo, "not a video"},
        {QStringLiteral("nosuchscheme://127.0.0.1/cam"), NetOutcome::BadAddress, "cannot be opened"},
        {QStringLiteral("http://no-such-host.invalid/cam"), NetOutcome::Unreachable, "unreachable"},
    };
    if (rtsp.Available()) {
        cases.append({rtsp.Url(), NetOutcome::Video, ""});
        cases.append({rtsp.Url(QStringLiteral("/nothing")), NetOutcome::NotFound, "not found"});
    } else {
        ADD_FAILURE() << "the RTSP server library is not installed";
    }
    for (const Case& c : cases) {
        const ProbeResult result = Probe(c.address);
        EXPECT_EQ(result.outcome, c.outcome) << c.address.toStdString() << ": " << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QLatin1String(c.word))) << result.message.toStdString();
    }
}

TEST_F(NetChannels, CredentialsStayOutOfLogsMessagesAndNames)
{
    LogCapture log;
    const QString secret = QStringLiteral("s3cr@t");
    MjpegTestServer http;
    http.RequireCredentials(QStringLiteral("viewer"), secret);
    ASSERT_TRUE(http.Listen());
    const QString good = QStringLiteral("http://viewer:s3cr%40t@127.0.0.1:%1/cam").arg(http.Port());
    const QString wrong = QStringLiteral("http://viewer:s3cr%40tX@127.0.0.1:%1/cam").arg(http.Port());
    EXPECT_EQ(Probe(good).outcome, NetOutcome::Video);
    const ProbeResult refused = Probe(wrong);
    EXPECT_EQ(refused.outcome, NetOutcome::Unauthorised);

    FrameCollector frames;
    CCapBase capture;
    const int channel = capture.AddNetChan(QStringLiteral("Yard"), good);
    const int locked = capture.AddNetChan(QStringLiteral("Gate"), wrong);
    QSignalSpy stopped(&capture, &CCapBase::chanStopped);
    frames.Attach(capture, channel);
    ASSERT_EQ(capture.PlayChan(channel), 0);
    ASSERT_TRUE(frames.WaitFrame());
    ASSERT_EQ(capture.PlayChan(locked), 0);
    ASSERT_TRUE(stopped.wait(10000));  // wrong credentials are not retried
    const QString stopMessage = stopped.at(0).at(1).toString();
    EXPECT_TRUE(stopMessage.contains(QLatin1String("unauthorised"))) << stopMessage.toStdString();

    const QString shown = QStringList{refused.message, stopMessage, capture.GetChanName(channel),
                                      capture.GetChanAddress(channel), capture.LastError(), LogCapture::All()}
                              .join(QLatin1Char('\n'));
    EXPECT_EQ(capture.GetChanAddress(channel), QStringLiteral("http://127.0.0.1:%1/cam").arg(http.Port()));
    for (const QString& part : {secret, QStringLiteral("s3cr%40t"), QStringLiteral("s3cr")})
        EXPECT_FALSE(shown.contains(part)) << shown.toStdString();
}

}  // namespace
